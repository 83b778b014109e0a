/*
 * Turns a run-length-coded, zlib-compressed layer image into pixels and a QImage. Control runs
 * from readSliceImage, which loads the whole file, to decode, which checks the header and inflates
 * the rest into m_scratch, and on to rleDecode, which expands that buffer into rows. Malformed
 * input comes back as false, while lack of memory throws.
 */
#include "SliceImageCodec.h"

#include "EngineHooks.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <zlib.h>

#include <cstring>
#include <limits>
#include <new>

namespace Ambrine {

namespace {

// 16 bytes of magic and seven 32-bit fields: 16 + 7 * 4 = 44. The zlib stream starts right behind
// them.
constexpr size_t kHeaderSize = 44;

// Builds the value byte by byte, lowest first, so host byte order and alignment play no part: 00
// 01 00 00 reads as 256.
int32_t readInt(const uint8_t* p)
{
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(p[k]) << (8 * k);
    return static_cast<int32_t>(v);
}

} // namespace

// A control byte below runLimit repeats the next byte c + 1 times; a higher one copies c -
// runLimit + 1 bytes as they stand. With literalCount 128 the limit is 128, so 02 07 gives 07 07
// 07 and 81 05 06 gives 05 06.
bool SliceImageCodec::rleDecode(const uint8_t* data, size_t size, int literalCount, int64_t expected,
                                std::vector<uint8_t>& pixels)
{
    if (literalCount < 2 || literalCount > 254 || expected < 0)
        return false;
    pixels.clear();
    pixels.reserve(static_cast<size_t>(expected));
    const int runLimit = 256 - literalCount;
    size_t pos = 0;
    while (pos < size) {
        const int c = data[pos++];
        if (c < runLimit) {
            if (pos >= size)
                return false;
            if (static_cast<int64_t>(pixels.size()) + c + 1 > expected)
                return false;
            pixels.insert(pixels.end(), static_cast<size_t>(c) + 1, data[pos++]);
        } else {
            const size_t n = static_cast<size_t>(c - runLimit) + 1;
            // Comparing with size - pos cannot wrap, since pos never passes size here.
            if (n > size - pos || static_cast<int64_t>(pixels.size() + n) > expected)
                return false;
            pixels.insert(pixels.end(), data + pos, data + pos + n);
            pos += n;
        }
    }
    // Output that ends early fails too; the checks above only stop it from growing too long.
    return static_cast<int64_t>(pixels.size()) == expected;
}

bool SliceImageCodec::decode(const uint8_t* data, size_t size, int& width, int& height, int& channels,
                             int& stride, std::vector<uint8_t>& pixels, int maxWidth, int maxHeight)
{
    // The size test has to come first, as strncmp and the field reads below rely on 44 readable
    // bytes.
    if (size < kHeaderSize || std::strncmp(reinterpret_cast<const char*>(data), "imgRleZlib", 16) != 0)
        return false;
    width = readInt(data + 16);
    height = readInt(data + 20);
    channels = readInt(data + 24);
    stride = readInt(data + 28);
    const int literals = readInt(data + 32);
    const uint32_t rleLength = static_cast<uint32_t>(readInt(data + 36));
    const uint32_t zipLength = static_cast<uint32_t>(readInt(data + 40));
    // The header is outside input: no image is built over rows shorter than
    // a row needs, and no size is trusted before it is checked.
    if (width <= 0 || height <= 0 || channels <= 0 || stride <= 0)
        return false;
    // Widened to 64 bits first, so the product of two large header values cannot wrap and pass.
    if (static_cast<int64_t>(width) * channels > stride)
        return false;
    const int64_t expected = static_cast<int64_t>(height) * stride;
    if (expected > std::numeric_limits<int32_t>::max())
        return false;
    if (kHeaderSize + static_cast<uint64_t>(zipLength) > size)
        return false;
    if (rleLength > 2 * static_cast<uint64_t>(expected))
        return false; // longer than any coding of the image
    if (maxWidth > 0 && width > maxWidth)
        return false;
    if (maxHeight > 0 && height > maxHeight)
        return false;
    // Deflate expands at most 1032 to 1 (plus the stream's few framing bytes),
    // and a two-byte run yields at most 254 pixel bytes: both bound what the
    // file can hold before anything of the claimed size is allocated.
    if (rleLength > 1032 * static_cast<uint64_t>(zipLength) + 64)
        return false;
    if (static_cast<uint64_t>(expected) > 127 * static_cast<uint64_t>(rleLength) + 127)
        return false;
    m_scratch.resize(rleLength);
    uLongf inflated = rleLength;
    // zlib reports Z_OK for a stream shorter than the buffer as well, so the inflated length is
    // compared separately.
    if (uncompress(m_scratch.data(), &inflated, data + kHeaderSize, zipLength) != Z_OK || inflated != rleLength)
        return false;
    return rleDecode(m_scratch.data(), rleLength, literals, expected, pixels);
}

bool SliceImageCodec::readSliceImage(QImage& image, const std::string& utf8Path, int maxWidth, int maxHeight)
{
    QFile file(QString::fromStdString(utf8Path));
    if (!file.open(QIODevice::ReadOnly)) {
        enginePrintf("fs failed\n");
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        enginePrintf("read file buf failed\n");
        return false;
    }
    SliceImageCodec codec;
    int w = 0, h = 0, ch = 0, stride = 0;
    std::vector<uint8_t> pixels;
    if (!codec.decode(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()), w, h,
                      ch, stride, pixels, maxWidth, maxHeight)) {
        enginePrintf("decode file failed\n");
        return false;
    }
    QImage::Format format;
    if (ch == 4)
        format = QImage::Format_RGBA8888;
    else if (ch == 1)
        format = QImage::Format_Grayscale8;
    else {
        enginePrintf("image channel error: %d\n", ch);
        return false;
    }
    // The inner QImage only borrows the memory of pixels, which dies on return; copy() gives the
    // result its own.
    image = QImage(pixels.data(), w, h, stride, format).copy();
    // A copy the system has no memory for is null, not a damaged file.
    if (image.isNull() && w > 0 && h > 0)
        throw std::bad_alloc();
    return true;
}

} // namespace Ambrine
