#pragma once

// The engine's halftoner: serpentine Floyd-Steinberg over each colour part,
// choosing per pixel the ink with the greatest accumulated amount. Most parts
// are halftoned in a copy of their box rotated by a random angle, which
// breaks up the regular worm patterns of plain error diffusion; the inks then
// return to the raster by a one-to-one nearest matching.

#include "color/ErrorDiffusion.h"
#include "color/RotatedDiffusion.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ambrine {

// A rectangular copy of raster pixels.
struct ImageBlock {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 5;
    int32_t originX = 0;
    int32_t originY = 0;
    std::vector<float> values;     // width * height * channels, row-major
    std::vector<uint8_t> materials; // material code per cell
    std::vector<int32_t> partIds;  // part of the cell's pixel, -1 none
};

class ErrorSufaceDiffusion : public ErrorDiffusion {
public:
    ErrorSufaceDiffusion(const cmBasicData_t& basic, const cmInkControl_t& ink);
    ~ErrorSufaceDiffusion() override;

    int diffuse(std::vector<int32_t>& part, const ColorBox2i& box, const ColorMaterialType& type,
                std::vector<int16_t>& errBuf) override;
    void diffuseParts(std::vector<std::vector<int32_t>>& parts, const std::vector<ColorBox2i>& boxes) override;
    int32_t getThreshold(int32_t value) override;

    // 0 to 359, from the halftoner's angle generator.
    int getRandomAngle();
    // Halftones the box in place, without rotation.
    void tmpFunction(std::vector<int32_t>& part, const ColorBox2i& box, const ColorMaterialType& type,
                     std::vector<int16_t>& errBuf);
    // Halftones the box in a frame rotated by angleDeg.
    void rotatedDiffuse(const ColorBox2i& box, int angleDeg);
    // The same through whole blocks (extract, rotate, scan, rotate back,
    // match, write back): slower, kept as the reference of rotatedDiffuse.
    void rotatedDiffuseByBlocks(const ColorBox2i& box, int angleDeg);

    // --- block machinery of the rotated road; functions of their arguments ---
    static ImageBlock extractBlock(const PixelRaster& raster, int rasterWidth, const ColorBox2i& box);
    static ImageBlock rotateBlockNearest(const ImageBlock& block, int angleDeg, float fill);
    static ImageBlock rotateBackAndCrop(const ImageBlock& rotated, int angleDeg, int width, int height, int originX,
                                        int originY, float fill);
    static void assignNearestInk(ImageBlock& extracted, const ImageBlock& rotatedBack);
    static void writeBlockToPixels(const ImageBlock& block, PixelRaster& raster, int rasterWidth);
    static void enclosingSize(int width, int height, float radians, int& outWidth, int& outHeight);
    // The same three steps into caller-owned blocks, reusing their buffers.
    static void extractBlockInto(const PixelRaster& raster, int rasterWidth, const ColorBox2i& box,
                                 ImageBlock& out);
    static void rotateBlockNearestInto(const ImageBlock& block, int angleDeg, float fill, ImageBlock& out);
    static void rotateBackAndCropInto(const ImageBlock& rotated, int angleDeg, int width, int height, int originX,
                                      int originY, float fill, ImageBlock& out);

private:
    void diffuseWith(std::vector<int32_t>& part, const ColorBox2i& box, int angle, RotatedDiffusion& road);

    ImageBlock m_extracted, m_rotated, m_back; // scratch of the block road
    RotatedDiffusion m_road;
    std::vector<std::unique_ptr<RotatedDiffusion>> m_roads; // one per thread
};

} // namespace Ambrine
