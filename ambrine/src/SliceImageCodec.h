#pragma once

// Reads "imgRleZlib" layer image files (see common/VoxelMaterialImage.h).

#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace Ambrine {

class SliceImageCodec {
public:
    // Checks the header (dimensions, stride, sizes) before reading, inflates
    // the zlib stream and undoes the run-length coding. The out dimensions
    // are set once the magic matched, even when a later step fails. Images
    // wider or taller than a given maximum (0: none) are refused.
    bool decode(const uint8_t* data, size_t size, int& width, int& height, int& channels, int& stride,
                std::vector<uint8_t>& pixels, int maxWidth = 0, int maxHeight = 0);
    // Any literal code count L from 2 to 254; the output must be exactly
    // `expected` bytes.
    static bool rleDecode(const uint8_t* data, size_t size, int literalCount, int64_t expected,
                          std::vector<uint8_t>& pixels);

    // Reads a file into an RGBA8888 (4 channels) or Grayscale8 (1 channel)
    // image; on failure prints one line and leaves `image` unchanged.
    static bool readSliceImage(QImage& image, const std::string& utf8Path, int maxWidth = 0, int maxHeight = 0);

private:
    std::vector<uint8_t> m_scratch;
};

} // namespace Ambrine
