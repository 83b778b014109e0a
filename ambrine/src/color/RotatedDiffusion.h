#pragma once

// The rotated road of the surface error diffusion, computed sparsely. It
// gives every pixel the ink that extracting the box, rotating it, scanning
// it, rotating it back, matching the inks and writing the block back would
// give, but it only carries what decides an ink: the materials of the box,
// and the values and parts of the cells still to halftone. Rotated cells
// point at their source pixel instead of copying it, and the rotated-back
// block is sampled only where a pixel waits for an ink. The block functions
// of ErrorSufaceDiffusion stay the reference this is tested against.

#include "color/HalftoneTypes.h"
#include "color/RotationSampler.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Ambrine {

class RotatedDiffusion {
public:
    // Halftones the pixels of material 255 inside `box` (inclusive, inside
    // the raster) in a frame rotated by angleDeg, scanning in the serpentine
    // order of scanDir (0 to 3).
    void run(PixelRaster& raster, int rasterWidth, const ColorBox2i& box, int angleDeg, int scanDir);
    // The most a road holds after a part whose box is w x h pixels, at any
    // angle: the rotated block's cells and, per box pixel, its slot, its
    // result with its values, its open entry and three byte maps. The match
    // list of the open targets (a few in a thousand) is not counted.
    static uint64_t bytesFor(int w, int h);

private:
    struct Slot { // a rotated cell still to halftone, with its own values
        float values[5];
        int32_t part;
        uint8_t material;
    };
    struct Result { // the ink a target pixel receives
        int32_t cell;    // box cell of the target
        int32_t source;  // rotated cell the ink came from, -1 for white
        uint8_t material;
    };

    void rotate(const PixelRaster& raster, int rasterWidth, const ColorBox2i& box, int angleDeg);
    void scan(int scanDir);
    void prepareBack(int angleDeg);
    // The rotated cell a box cell's rotated-back sample comes from, -1 none.
    int32_t backSource(int x, int y) const;
    uint8_t materialOf(int32_t rotatedCell) const;
    bool isInk(int x, int y);
    void matchOpenTargets();
    void writeBack(PixelRaster& raster, int rasterWidth, const ColorBox2i& box);

    int m_w = 0, m_h = 0;             // the box
    int m_rw = 0, m_rh = 0;           // the rotated block
    size_t m_pending = 0;             // box pixels to halftone
    std::vector<uint8_t> m_boxMaterials;
    // Per rotated cell: >= 0 a slot; -1 fill; <= -2 the box cell -2 - value,
    // which holds no pixel to halftone.
    std::vector<int32_t> m_rotated;
    std::vector<Slot> m_slots;
    // The back rotation: per box row the columns that can sample the block.
    detail::RotationSampler m_back;
    std::vector<std::pair<int, int>> m_backRows; // lo > hi: none
    std::vector<int8_t> m_inkAt;  // per box cell: -1 not known yet, 0 no ink, 1 ink
    std::vector<uint8_t> m_used;  // per box cell: its rotated-back ink went to a target
    std::vector<Result> m_results;
    std::vector<int32_t> m_open;  // targets without an ink at their own position
    std::vector<float> m_values;  // the values each result carries, kept from part to part
};

} // namespace Ambrine
