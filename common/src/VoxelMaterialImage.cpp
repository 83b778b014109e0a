/*
 * Writes voxel layer images to disk as run-length coded, zlib-compressed files, and writes the
 * JSON list that names them by layer. An image goes through saveVoxelMaterialImage, which has
 * encodeImageRle code its rows, packs the result and puts a fixed header in front. Both savers
 * write through QSaveFile, so a target is replaced only at commit and an earlier file survives a
 * failed write. saveVoxelResult lists just the images it finds on disk, so they must be saved
 * before it runs.
 */
#include "common/VoxelMaterialImage.h"

#include "logging/SaveFileCommit.h"
#include "logging/SliceJob.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace graph {

namespace {

const char* bit(bool b) { return b ? "1" : "0"; }

// Returns false whatever it is given, so a caller can log and leave in one return statement.
bool imageFailure(const QImage& image, const QString& path, const char* stage, const QString& error)
{
    qWarning().noquote() << "[voxel.material_image] save_failed" << "stage=" + QString(stage)
                         << "path=" + path << "format=" + QString::number(int(image.format()))
                         << "width=" + QString::number(image.width())
                         << "height=" + QString::number(image.height())
                         << "bytes_per_line=" + QString::number(image.bytesPerLine())
                         << "is_null=" + QString(image.isNull() ? "true" : "false") << "error=" + error;
    return false;
}

// Stores the least significant byte first, whatever the machine's own byte order: 1000 (0x3E8)
// becomes E8 03 00 00.
void putInt(QByteArray& out, int32_t v)
{
    char b[4];
    for (int k = 0; k < 4; ++k)
        b[k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
    out.append(b, 4);
}

} // namespace

bool ensureVoxelOutputDirectory(const QString& path, QString* error)
{
    if (error)
        error->clear();
    if (!path.isEmpty() && QDir().mkpath(path))
        return true;
    const QFileInfo target(path);
    // Climbs from the parent of the target to the nearest folder that exists, so the message shows
    // where creation got stuck. For /data/out/a/b with only /data present it tries /data/out/a,
    // /data/out, then stops at /data. The root is its own parent, which ends the loop if nothing
    // is found.
    QString ancestor = QFileInfo(target.absoluteFilePath()).absolutePath();
    while (!QFileInfo::exists(ancestor)) {
        const QString up = QFileInfo(ancestor).absolutePath();
        if (up == ancestor)
            break;
        ancestor = up;
    }
    const QFileInfo a(ancestor);
    const QString message =
        QStringLiteral("Failed to create voxel output directory: %1; absolute_path=%2; target_exists=%3; "
                       "target_is_dir=%4; ancestor=%5; ancestor_exists=%6; ancestor_is_dir=%7; "
                       "ancestor_writable=%8")
            .arg(path, target.absoluteFilePath(), bit(target.exists()), bit(target.isDir()),
                 a.absoluteFilePath(), bit(a.exists()), bit(a.isDir()), bit(a.isWritable()));
    if (error)
        *error = message;
    qWarning().noquote() << "[voxel.directory] create_failed stage=voxel_output_directory" << message;
    return false;
}

std::vector<uint8_t> encodeImageRle(const uint8_t* data, int rows, int stride, int literalCount)
{
    return encodeImageRle(data, rows, stride, literalCount, 0, rows);
}

// The output is pairs of (run length - 1, byte value), and no run crosses a row end. Length bytes
// stay below maxRun, which leaves the top literalCount values unused: with 64, runs reach 192 and
// length bytes 191. literalCount must lie in 0..255; at 256 maxRun is 0 and the loops would not
// advance. Rows outside firstRow..endRow (end excluded) are coded as zeros without being read, so
// the range must cover each row that has content.
std::vector<uint8_t> encodeImageRle(const uint8_t* data, int rows, int stride, int literalCount, int firstRow,
                                    int endRow)
{
    const int maxRun = 256 - literalCount;
    // Clamping firstRow first gives endRow a valid lower bound. Of 100 rows, 90..120 becomes
    // 90..100, and 50..20 becomes the empty range 50..50, which codes the whole image as blank.
    firstRow = std::clamp(firstRow, 0, rows);
    endRow = std::clamp(endRow, firstRow, rows);
    // A blank row codes the same every time: full runs of zeros, then the rest.
    std::vector<uint8_t> blank;
    // With stride 500 and maxRun 192 the runs are 192, 192 and 116, giving the bytes 191 0 191 0
    // 115 0.
    for (int x = 0; x < stride; x += maxRun) {
        blank.push_back(static_cast<uint8_t>(std::min(maxRun, stride - x) - 1));
        blank.push_back(0);
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(rows - (endRow - firstRow)) * blank.size() +
                static_cast<size_t>(endRow - firstRow) * 8);
    for (int y = 0; y < rows; ++y) {
        if (y < firstRow || y >= endRow) {
            out.insert(out.end(), blank.begin(), blank.end());
            continue;
        }
        const uint8_t* row = data + static_cast<size_t>(y) * stride;
        int x = 0;
        while (x < stride) {
            // Runs are of equal bytes, not pixels. Two RGBA pixels FF 00 00 FF make runs of 1, 2,
            // 2, 2 and 1 bytes, because the last byte of one pixel joins the first of the next.
            const uint8_t v = row[x];
            int run = 1;
            while (x + run < stride && run < maxRun && row[x + run] == v)
                ++run;
            out.push_back(static_cast<uint8_t>(run - 1));
            out.push_back(v);
            x += run;
        }
    }
    return out;
}

bool saveVoxelMaterialImage(const QImage& image, const QString& path)
{
    return saveVoxelMaterialImage(image, path, 0, image.height());
}

bool saveVoxelMaterialImage(const QImage& image, const QString& path, int firstRow, int endRow)
{
    if (image.isNull())
        return imageFailure(image, path, "validate", "null image");
    // The coder sees only raw rows, so just the layouts of one or four whole bytes per pixel are
    // let through.
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGBA8888 && f != QImage::Format_Indexed8 && f != QImage::Format_Grayscale8)
        return imageFailure(image, path, "validate", "unsupported image format");
    const int channels = f == QImage::Format_RGBA8888 ? 4 : 1;
    const int literals = channels == 4 ? 64 : 16;
    const std::vector<uint8_t> rle = encodeImageRle(image.constBits(), image.height(), image.bytesPerLine(), literals, firstRow, endRow);

    // compressBound gives the worst-case size, so the buffer is large enough for any input.
    // compress2 then lowers packedSize to the bytes really used, and only those are written.
    uLongf packedSize = compressBound(static_cast<uLong>(rle.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rle.data(), static_cast<uLong>(rle.size()), 6) != Z_OK || packedSize == 0)
        return imageFailure(image, path, "compress", "qCompress returned no payload");

    // The header is 44 bytes: a 16-byte tag padded with zeros, then seven 4-byte integers. It
    // carries bytesPerLine because the coded rows include Qt's padding; a one-channel image 5
    // pixels wide has 8 bytes per row.
    QByteArray file;
    char magic[16] = {};
    std::memcpy(magic, "imgRleZlib", 10);
    file.append(magic, 16);
    for (int32_t v : {image.width(), image.height(), channels, int(image.bytesPerLine()), literals,
                      int32_t(rle.size()), int32_t(packedSize)})
        putInt(file, v);
    file.append(reinterpret_cast<const char*>(packed.data()), static_cast<int>(packedSize));

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return imageFailure(image, path, "open", out.errorString());
    const bool written = tes::log::writeFully(out, file);
    if (!written || out.error() != QFileDevice::NoError) {
        const QString err = QStringLiteral("stream_status=%1 file_error=%2: %3")
                                .arg(written ? 0 : 1)
                                .arg(int(out.error()))
                                .arg(out.errorString());
        tes::log::discardSaveFile(out);
        return imageFailure(image, path, "write", err);
    }
    QString reason;
    if (!tes::log::commitSaveFile(out, &reason))
        return imageFailure(image, path, "commit", reason);
    return true;
}

// The four arrays run in parallel: position i in each describes the same layer, in ascending layer
// order as the map yields them.
bool saveVoxelResult(const QString& path, const std::map<int, QStringList>& images,
                     const std::map<int, std::array<int, 4>>& boxes)
{
    QJsonArray idx, color, tmp, box;
    for (const auto& [layer, files] : images) {
        // A layer lacking either file is skipped before the first append, or the arrays would fall
        // out of step.
        if (files.size() < 2 || !QFileInfo::exists(files[0]) || !QFileInfo::exists(files[1]))
            continue;
        idx.append(layer);
        color.append(files[0]);
        tmp.append(files[1]);
        const auto it = boxes.find(layer);
        const std::array<int, 4> b = it == boxes.end() ? std::array<int, 4>{0, 0, 0, 0} : it->second;
        box.append(QJsonArray{b[0], b[1], b[2], b[3]});
    }
    QJsonObject root;
    root["img_box"] = box;
    root["img_color"] = color;
    root["img_idx"] = idx;
    root["img_tmp"] = tmp;
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    std::printf("save vdb.json start\n");
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        tes::slice::fileFailure("voxel_result", "open_result_write", path, QString(), int(out.error()),
                                out.errorString());
        std::printf("save vdb.json failed\n");
        return false;
    }
    // A short list would silently drop layer colours in the engine, so a
    // short write fails and the previous list stays in place.
    QString reason;
    // A short write skips the commit and leaves reason empty, which is why the record below falls
    // back to the file's own error text.
    if (!tes::log::writeFully(out, text) || !tes::log::commitSaveFile(out, &reason)) {
        if (const tes::slice::JobPtr job = tes::slice::activeJob()) {
            QString id;
            {
                // The id is copied under the lock and the lock released, so logRecord runs without
                // this mutex held.
                std::lock_guard<std::mutex> lock(job->mutex);
                id = job->id;
            }
            tes::slice::detail::logRecord(id, "slice.metadata_write_failed",
                                          tes::slice::fileDetails("write_voxel_result", path, QString(),
                                                                  int(out.error()),
                                                                  reason.isEmpty() ? out.errorString() : reason),
                                          false);
        }
        tes::log::discardSaveFile(out);
        std::printf("save vdb.json failed\n");
        return false;
    }
    std::printf("save vdb.json done\n");
    std::fflush(stdout);
    return true;
}

} // namespace graph
