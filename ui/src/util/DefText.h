#pragma once

// A text of the "def" context that a widget translates itself; the catalogue
// test finds such texts by this call.

#include <QCoreApplication>
#include <QString>

namespace tes {

inline QString defText(const char* text) { return QCoreApplication::translate("def", text); }

} // namespace tes
