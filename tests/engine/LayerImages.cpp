/*
 * Codes an image row by row as byte runs, packs the runs with zlib and writes them behind a small
 * header. The run coder and the header share one literalCount, derived from the channel count, so
 * a reader can tell which length bytes mean runs.
 */
#include "LayerImages.h"

#include <QFile>
#include <QImage>

#include <zlib.h>

#include <cstring>
#include <vector>

namespace enginetest {

namespace {

void put32(QByteArray& b, int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }

// Runs only: (length - 1, byte) with lengths below 256 - literalCount.
std::vector<uint8_t> runLengths(const QImage& image, int rowBytes, int literalCount)
{
    std::vector<uint8_t> out;
    // The limit is 192 for four channels and 240 for one, so 500 equal bytes in a one-channel row
    // give the length bytes 239, 239 and 19.
    const int limit = 256 - literalCount;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < rowBytes;) {
            int n = 1;
            while (x + n < rowBytes && n < limit && row[x + n] == row[x])
                ++n;
            out.push_back(uint8_t(n - 1));
            out.push_back(row[x]);
            x += n;
        }
    }
    return out;
}

} // namespace

bool writeLayerImage(const QImage& image, const QString& path)
{
    const int channels = image.format() == QImage::Format_RGBA8888 ? 4 : 1;
    const int literalCount = channels == 4 ? 64 : 16;
    // Qt pads scan lines to four bytes; this width leaves the padding out.
    const int rowBytes = image.width() * channels;
    const std::vector<uint8_t> rle = runLengths(image, rowBytes, literalCount);
    uLongf packedSize = compressBound(uLong(rle.size()));
    std::vector<uint8_t> packed(packedSize);
    // packedSize goes in as the buffer's capacity and comes back as the stream's length, which the
    // header and the append below rely on.
    if (compress2(packed.data(), &packedSize, rle.data(), uLong(rle.size()), 6) != Z_OK)
        return false;
    QByteArray b(16, '\0');
    std::memcpy(b.data(), "imgRleZlib", 10);
    put32(b, image.width());
    put32(b, image.height());
    put32(b, channels);
    put32(b, rowBytes);
    put32(b, literalCount);
    put32(b, int32_t(rle.size()));
    put32(b, int32_t(packedSize));
    b.append(reinterpret_cast<const char*>(packed.data()), int(packedSize));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

} // namespace enginetest
