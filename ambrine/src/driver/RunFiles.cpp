#include "driver/RunFiles.h"

#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Ambrine {

namespace {

void addFile(QCryptographicHash& digest, const QString& path)
{
    digest.addData(path.toUtf8());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The size first: no two lists of files give the same byte stream.
    const QByteArray size = QByteArray::number(file.size());
    digest.addData(size);
    digest.addData(&file);
}

} // namespace

uint64_t jobSeed(const opt_data_t& options)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!options.prxPath.isEmpty()) {
        addFile(digest, options.prxPath);
    } else {
        addFile(digest, options.configPath);
        for (const opt_model_t& model : options.models)
            addFile(digest, model.path);
    }
    const QByteArray bytes = digest.result();
    uint64_t seed = 0;
    for (int i = 0; i < 8; ++i)
        seed |= uint64_t(uint8_t(bytes[i])) << (8 * i);
    return seed;
}

int removeLeftovers(const QString& outputDir, int fileCount)
{
    static const QRegularExpression leftover(QStringLiteral("^cm-(\\d+)\\.(tzl|zip\\.part|zip)$"));
    int removed = 0;
    const QDir dir(outputDir);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = leftover.match(entry.fileName());
        if (!m.hasMatch() || entry.isSymLink() || !entry.isFile())
            continue;
        bool numbered = false;
        const qlonglong number = m.captured(1).toLongLong(&numbered);
        if (m.captured(2) == QLatin1String("zip") && numbered && number < fileCount)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
        else
            PrintMgr::write_logf("remove leftover %s failed\n", entry.filePath().toUtf8().constData());
    }
    if (removed > 0)
        PrintMgr::write_logf("removed %d files of an earlier run\n", removed);
    return removed;
}

} // namespace Ambrine
