#include "TestZip.h"

#include <QFile>

#include <minizip/zip.h>

#include <sys/stat.h>

namespace webtest {

bool writeZip(const QString& path, const QList<ZipEntry>& entries)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        const unsigned mode = entry.symlink ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        info.external_fa = static_cast<uLong>(mode) << 16;
        const uLong madeByUnix = (3u << 8) | 20u;
        ok = ok && zipOpenNewFileInZip4_64(zf, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                           Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                           Z_DEFAULT_STRATEGY, nullptr, 0, madeByUnix, 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeChairZip(const QString& path)
{
    const QByteArray seat = readFile(QStringLiteral(TES_TEST_DATA_DIR "/stl/Wuson.stl"));
    if (seat.isEmpty())
        return false;
    return writeZip(path, {{"chair/seat.stl", seat},
                           {"__MACOSX/chair/._seat.stl", QByteArray("\0\5\26\7 resource fork", 19)},
                           {"readme.txt", "A chair seat, for the download tests.\n"}});
}

} // namespace webtest
