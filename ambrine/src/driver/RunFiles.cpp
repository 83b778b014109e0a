#include "driver/RunFiles.h"

#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace Ambrine {

namespace {

// Adds what a file holds, never where it lies: the same job copied to
// another folder (the GUI slices every estimate into a new one) must draw
// the same halftone. The role and the size go first, so no two lists of
// files give the same byte stream.
void addFile(QCryptographicHash& digest, const char* role, const QString& path)
{
    digest.addData(QByteArray(role) + ':');
    if (path.isEmpty()) {
        digest.addData(QByteArrayLiteral("none;"));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        digest.addData(QByteArrayLiteral("unreadable;"));
        return;
    }
    digest.addData(QByteArray::number(file.size()) + ':');
    digest.addData(&file);
}

// The image list names its images by path (in a folder of the run): the
// images' bytes and the rest of the list stand for it.
void addImageList(QCryptographicHash& digest, const QString& path)
{
    QFile file(path);
    QJsonObject list;
    if (file.open(QIODevice::ReadOnly))
        list = QJsonDocument::fromJson(file.readAll()).object();
    if (list.isEmpty()) {
        addFile(digest, "images", path);
        return;
    }
    for (const char* key : {"img_color", "img_tmp"}) {
        for (const QJsonValue& image : list.value(QLatin1String(key)).toArray())
            addFile(digest, key, image.toString());
        list.remove(QLatin1String(key));
    }
    const QByteArray rest = QJsonDocument(list).toJson(QJsonDocument::Compact);
    digest.addData(QByteArray("images:") + QByteArray::number(rest.size()) + ':' + rest);
}

void addModelOptions(QCryptographicHash& digest, const opt_model_t& model)
{
    const QString text = QStringLiteral("model:%1,%2,%3,%4,%5;")
                             .arg(model.type)
                             .arg(model.format)
                             .arg(model.surfaceColor.isValid() ? qint64(model.surfaceColor.rgba64()) : -1)
                             .arg(model.backgroundColor)
                             .arg(model.infillColor);
    digest.addData(text.toUtf8());
}

} // namespace

uint64_t jobSeed(const opt_data_t& options)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    addFile(digest, "config", options.configPath);
    addFile(digest, "job", options.prxPath);
    // The job file's models win over the model list, which is then not read.
    if (options.prxPath.isEmpty()) {
        for (const opt_model_t& model : options.models) {
            addModelOptions(digest, model);
            addFile(digest, "mesh", model.path);
        }
    }
    addFile(digest, "rgb", options.rgbPath);
    addFile(digest, "cmyk", options.cmykPath);
    addFile(digest, "table", options.tablePath);
    addFile(digest, "colorbin", options.colorbinPath);
    if (!options.vdbPath.isEmpty())
        addImageList(digest, options.vdbPath);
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
