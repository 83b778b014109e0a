/*
 * Builds layer images in memory, hands them to the halftoner as raw pointers and steers which
 * diffusion routine it runs. A test paints a LayerImages, wraps it with imagesOf, and drives a
 * Probe whose public fields pick the path. basicData supplies the job settings, and captureConsole
 * gathers console text into one string shared by the whole test program.
 */
#pragma once

// Layer images for halftoner tests and a halftoner that exposes its raster
// and lets a test choose the rotation.

#include "color/ColorConsole.h"
#include "color/ErrorSufaceDiffusion.h"
#include "color/PassInfo.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace halftone_test {

inline const std::string kEngineResources = std::string(TES_RESOURCES_DIR) + "/engine/";

struct LayerImages {
    int width = 0, height = 0, stride = 0;
    std::vector<uint8_t> colors, types;
    // Type rows are padded to a multiple of 4 bytes while colour rows are not: width 5 gives a
    // stride of 8 but 20 colour bytes per row. Index the two buffers separately.
    LayerImages(int w, int h) : width(w), height(h), stride((w + 3) / 4 * 4)
    {
        colors.assign(size_t(w) * size_t(h) * 4, 0);
        types.assign(size_t(stride) * size_t(h), 0xAB); // padding must never be read as pixels
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                types[size_t(y) * size_t(stride) + size_t(x)] = 0;
    }
    // There is no bounds check, so x and y must lie inside the image. The colour is stored low
    // byte first, which matches rgba(): rgba(1, 2, 3) is 0xFF030201 and lands as 1, 2, 3, 255.
    void set(int x, int y, uint8_t type, uint32_t rgba)
    {
        types[size_t(y) * size_t(stride) + size_t(x)] = type;
        for (int b = 0; b < 4; ++b)
            colors[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(b)] = uint8_t(rgba >> (8 * b));
    }
    uint8_t typeAt(int x, int y) const { return types[size_t(y) * size_t(stride) + size_t(x)]; }
    // Both corners are included and nothing is clipped, unlike fillDisc.
    void fillRect(int x0, int y0, int x1, int y1, uint8_t type, uint32_t rgba)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, type, rgba);
    }
    void fillDisc(int cx, int cy, int r, uint8_t type, uint32_t rgba)
    {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    set(x, y, type, rgba);
    }
};

inline uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// The result borrows the vectors' memory, so the images must outlive it. Without next, the
// next-layer pointers keep their defaults.
inline Ambrine::slcColorData_t imagesOf(const LayerImages* curr, const LayerImages* next = nullptr)
{
    Ambrine::slcColorData_t d;
    d.currColor = curr->colors.data();
    d.currType = curr->types.data();
    if (next) {
        d.nextColor = next->colors.data();
        d.nextType = next->types.data();
    }
    return d;
}

class Probe : public Ambrine::ErrorSufaceDiffusion {
public:
    using ErrorSufaceDiffusion::ErrorSufaceDiffusion;
    using ErrorDiffusion::calDistanceToOut;
    using ErrorDiffusion::layerBox;
    using ErrorDiffusion::layerIdx;
    using ErrorDiffusion::pixels;
    using ErrorDiffusion::searchSlcImgParts;

    int forcedAngle = -1; // -1: the halftoner's own random choice
    // Checked first, so it overrides forcedAngle.
    bool skipsDiffusion = false; // leave the colour pixels pending
    bool byBlocks = false; // rotated parts through the whole-block reference road

    void diffuseParts(std::vector<std::vector<int32_t>>& parts, const std::vector<Ambrine::ColorBox2i>& boxes) override
    {
        if (skipsDiffusion)
            return;
        // The qualified calls bypass virtual dispatch; a plain call would re-enter this override
        // forever.
        if (forcedAngle < 0)
            ErrorSufaceDiffusion::diffuseParts(parts, boxes);
        else
            ErrorDiffusion::diffuseParts(parts, boxes); // one diffuse call per part, in order
    }
    int diffuse(std::vector<int32_t>& part, const Ambrine::ColorBox2i& box, const Ambrine::ColorMaterialType& type,
                std::vector<int16_t>& errBuf) override
    {
        if (forcedAngle < 0)
            return ErrorSufaceDiffusion::diffuse(part, box, type, errBuf);
        // Multiples of 90 share one routine that isn't given the angle; byBlocks matters only for
        // other angles, such as 45.
        if (forcedAngle % 90 == 0)
            tmpFunction(part, box, type, errBuf);
        else if (byBlocks)
            rotatedDiffuseByBlocks(box, forcedAngle);
        else
            rotatedDiffuse(box, forcedAngle);
        return 0;
    }
};

inline Ambrine::cmBasicData_t basicData(int w, int h)
{
    Ambrine::cmBasicData_t b;
    b.pixelX = w;
    b.pixelY = h;
    b.lastLayer = 10;
    b.dpiX = 600;
    b.dpiY = 300;
    b.nozzleCnt = 8;
    b.passCntY = 2;
    b.iccRgb = kEngineResources + "rgb.icm";
    b.iccCmyk = kEngineResources + "cmyk.icc";
    b.toneTable = kEngineResources + "toneTable.txt";
    b.colorBin = kEngineResources + "rgb_cmyk.bin";
    return b;
}

// Collects the "ambrine_error:" lines of the colour half.
inline std::string& consoleLines()
{
    static std::string lines;
    return lines;
}

inline void captureConsole()
{
    consoleLines().clear();
    // The lambda captures nothing and reaches the buffer through consoleLines(), so no test object
    // has to outlive the sink.
    Ambrine::setColorConsoleSink([](const char* line) { consoleLines() += line; });
}

} // namespace halftone_test
