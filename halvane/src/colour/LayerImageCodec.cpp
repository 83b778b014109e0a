/*
 * Packs raw image rows into a file image in memory: a run-length pass feeds zlib, and a fixed
 * header goes in front. `encode` drives both stages and keeps the run-length bytes in a member
 * buffer that later calls reuse, so one codec object serves one encode at a time. The header is
 * filled last, as it holds both packed sizes.
 */
#include "LayerImageCodec.h"

#include <zlib.h>

#include <cstring>

namespace hlv {
namespace {

constexpr std::size_t kHeaderSize = 44;

// Lowest byte first whatever the host's order: 300 is stored as 44, 1, 0, 0.
void putInt(std::uint8_t* at, std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    at[2] = static_cast<std::uint8_t>(v >> 16);
    at[3] = static_cast<std::uint8_t>(v >> 24);
}

} // namespace

bool SliceImageCodec::rleEncode(const std::uint8_t* data, std::size_t n, int rleLimit,
    std::vector<std::uint8_t>& out)
{
    // Packets open with two bytes, so runs (up to M) and literals (up to L) must both have room
    // for two.
    if (n < 2 || rleLimit < 2 || rleLimit > 254) {
        return false;
    }
    const std::size_t L = static_cast<std::size_t>(rleLimit);
    const std::size_t M = 256 - L;
    out.clear();
    out.reserve(n);
    std::size_t count = 2;
    std::size_t p = 2;
    bool run = data[0] == data[1];
    // `p` stands one past the pending packet. With L = 128, A B B B becomes 129 A B, then 1 B.
    const auto emit = [&] {
        if (run) {
            out.push_back(static_cast<std::uint8_t>(count - 1));
            out.push_back(data[p - 1]);
        } else {
            out.push_back(static_cast<std::uint8_t>(M + count - 1));
            out.insert(out.end(), data + (p - count), data + p);
        }
    };
    while (p < n) {
        if (run ? (count < M && data[p] == data[p - 1]) : (count < L && data[p] != data[p - 1])) {
            ++count;
            ++p;
            continue;
        }
        emit();
        if (p < n - 1) {
            count = 2;
            run = data[p] == data[p + 1];
            p += 2;
        } else {
            // A lone last byte is written as a run of one, header 0.
            count = 1;
            run = true;
            p = n;
        }
    }
    emit();
    return true;
}

bool SliceImageCodec::encode(const std::uint8_t* image, int width, int height, int channels, int rowStride,
    int rleLimit, std::vector<std::uint8_t>& out)
{
    if (!image || height < 0 || rowStride < 0) {
        return false;
    }
    const std::size_t raw = static_cast<std::size_t>(height) * static_cast<std::size_t>(rowStride);
    m_rle.reserve(raw);
    if (!rleEncode(image, raw, rleLimit, m_rle)) {
        return false;
    }
    // Worst-case size going in; compress2 replaces it with the real one.
    uLongf packed = compressBound(static_cast<uLong>(m_rle.size()));
    out.resize(packed + kHeaderSize, 0);
    if (compress2(out.data() + kHeaderSize, &packed, m_rle.data(), static_cast<uLong>(m_rle.size()),
            Z_DEFAULT_COMPRESSION) != Z_OK) {
        return false;
    }
    out.resize(kHeaderSize + packed);
    // Clears the bytes after the ten-letter name, since a reused `out` keeps old contents.
    std::memset(out.data(), 0, 16);
    std::memcpy(out.data(), "imgRleZlib", 10);
    putInt(out.data() + 16, width);
    putInt(out.data() + 20, height);
    putInt(out.data() + 24, channels);
    putInt(out.data() + 28, rowStride);
    putInt(out.data() + 32, rleLimit);
    putInt(out.data() + 36, static_cast<std::int32_t>(m_rle.size()));
    putInt(out.data() + 40, static_cast<std::int32_t>(packed));
    return true;
}

} // namespace hlv
