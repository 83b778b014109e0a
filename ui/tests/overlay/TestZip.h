#pragma once

// Zip archives written entry by entry for the download tests, including the
// kinds a safe unpacker must refuse (names with "..", absolute names,
// symbolic links), which no packing tool of ours would make.

#include <QByteArray>
#include <QList>
#include <QString>

namespace webtest {

struct ZipEntry
{
    QByteArray name;
    QByteArray data;
    bool symlink = false; // a Unix symbolic link whose target is `data`
};

bool writeZip(const QString& path, const QList<ZipEntry>& entries);

// chair.zip as the site serves it: chair/seat.stl (the Wuson model of
// assimp's test models), the macOS resource fork __MACOSX/chair/._seat.stl
// and readme.txt.
bool writeChairZip(const QString& path);

QByteArray readFile(const QString& path);

} // namespace webtest
