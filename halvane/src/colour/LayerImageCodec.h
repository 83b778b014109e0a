#pragma once

// Writer of the "imgRleZlib" layer image files: a 44-byte header, then a
// zlib stream of a byte-wise run-length encoding of the raw rows.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hlv {

class SliceImageCodec {
public:
    // Encodes height x rowStride image bytes into a whole file image in
    // `out` (replaced). False on fewer than two bytes, a limit outside
    // 2..254 or a zlib error.
    bool encode(const std::uint8_t* image, int width, int height, int channels, int rowStride, int rleLimit,
        std::vector<std::uint8_t>& out);

    // The run-length stage alone: headers below 256 - L open runs, the
    // others literals. False, with `out` untouched, for n < 2 or L outside
    // 2..254.
    static bool rleEncode(const std::uint8_t* data, std::size_t n, int rleLimit, std::vector<std::uint8_t>& out);

private:
    std::vector<std::uint8_t> m_rle;
};

} // namespace hlv
