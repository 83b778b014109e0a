#pragma once

// The name rules of the save-to-local dialog, apart for its tests: a task
// name holds none of the forbidden name characters and at most 63 bytes of
// UTF-8, and it is free in a folder when neither <name> nor <name>.tsk
// exists there.

#include <QDir>
#include <QString>

namespace savename {

constexpr int kMaxBytes = 63;

// Drops whole characters from the end (a surrogate pair is one) until the
// UTF-8 form has at most maxBytes bytes.
QString truncateUtf8(const QString& text, int maxBytes);
// Trims, removes the forbidden characters, then cuts to 63 bytes.
QString sanitizeSaveName(QString text);
bool isFree(const QDir& folder, const QString& name);
// The name when free, else the first free name_1, name_2, ... with the
// name cut so the whole stays within 63 bytes.
QString availableSaveName(const QDir& folder, const QString& name);
// The saved project's name, else the single model's file name, else the
// tray's name (or "task") with the time stamp "_yyyyMMdd_HHmmss".
QString defaultSaveName();

} // namespace savename
