/*
 * Paints voxel layers in two passes: surface voxels take a colour from the source sampler plus a
 * type value, and infill voxels take a type value only. getSurfaceCandidateBlockData has to run
 * first for a grid, as it lists the coarse blocks close to the surface. paintLayerSurface then
 * visits just the blocks its layer crosses, while paintLayerInfill walks the whole image window. A
 * grid value of zero or less counts as inside the model. The methods keep no state of their own:
 * results travel through the caller's block data, images and layer box.
 */
#include "VoxelFieldPainter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace hlv {
namespace {

using openvdb::Coord;

const VoxelModelConfig& modelSettings(const VoxelSliceConfig& config, std::int32_t model)
{
    const auto it = config.modelConfig.find(model);
    if (it == config.modelConfig.end()) {
        throw std::runtime_error("invalid model id, " + std::to_string(model));
    }
    return it->second;
}

struct Window {
    std::int32_t loX, loY, hiX, hiY, halfX, halfY;
};

// Voxel index 0 sits at pixel pixel_x / 2, so indices can be negative while pixels cannot. With
// pixel_x = 100, index -50 lands on pixel 0 and index 49 on pixel 99. The limits are inclusive,
// and a box wholly outside the image gives a low limit above the high one, which the painting
// loops treat as empty.
Window window(const openvdb::CoordBBox& box, const VoxelSliceConfig& config)
{
    Window w;
    w.halfX = config.pixel_x / 2;
    w.halfY = config.pixel_y / 2;
    w.loX = std::max(0, box.min().x() + w.halfX);
    w.loY = std::max(0, box.min().y() + w.halfY);
    w.hiX = std::min(config.pixel_x - 1, box.max().x() + w.halfX);
    w.hiY = std::min(config.pixel_y - 1, box.max().y() + w.halfY);
    return w;
}

std::uint8_t toByte(float c)
{
    // The cast truncates, so 0.5 is added to round: 0.5 becomes 128.0 and is stored as 128. The
    // clamp comes before the cast because converting an out-of-range float to an integer is
    // undefined.
    const float v = c * 255.0f + 0.5f;
    return static_cast<std::uint8_t>(v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : v));
}

// Stored pixel of voxel pixel (x, y) moved by one stamp offset; false when
// the stamp falls outside the image.
bool stampTarget(const VoxelSliceConfig& config, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
    std::int64_t& px, std::int64_t& py)
{
    px = std::int64_t(x) + dx;
    // Rows are stored top down: with pixel_y = 100 and no offset, y = 0 goes to row 99. The sums
    // are 64-bit so that a large offset cannot wrap back into the image.
    py = std::int64_t(config.pixel_y) - 1 - (std::int64_t(y) + dy);
    return px >= 0 && px < config.pixel_x && py >= 0 && py < config.pixel_y;
}

} // namespace

void VoxelFieldPainter::setPixelSurface(const VoxelSliceConfig& config, const VoxelModelConfig& settings,
    std::int32_t x, std::int32_t y, const Vec4f& rgba, std::uint8_t value, std::uint8_t* color,
    std::int32_t colorStride, std::uint8_t* type, std::int32_t typeStride, std::int32_t& boxMinX,
    std::int32_t& boxMinY, std::int32_t& boxMaxX, std::int32_t& boxMaxY)
{
    for (const auto& [dx, dy] : settings.offset) {
        std::int64_t px = 0, py = 0;
        if (!stampTarget(config, x, y, dx, dy, px, py)) {
            continue;
        }
        std::uint8_t* out = color + py * colorStride + 4 * px;
        out[0] = toByte(rgba.x);
        out[1] = toByte(rgba.y);
        out[2] = toByte(rgba.z);
        out[3] = toByte(rgba.w);
        type[py * typeStride + px] = value;
        // The box is kept in stored, flipped rows and only grows here, so the caller sets its
        // starting values and can gather several calls in one box.
        boxMinX = std::min(boxMinX, std::int32_t(px));
        boxMinY = std::min(boxMinY, std::int32_t(py));
        boxMaxX = std::max(boxMaxX, std::int32_t(px));
        boxMaxY = std::max(boxMaxY, std::int32_t(py));
    }
}

void VoxelFieldPainter::setPixelInfill(const VoxelSliceConfig& config, const VoxelModelConfig& settings,
    std::int32_t x, std::int32_t y, std::uint8_t value, std::uint8_t* type, std::int32_t typeStride)
{
    for (const auto& [dx, dy] : settings.offset) {
        std::int64_t px = 0, py = 0;
        if (!stampTarget(config, x, y, dx, dy, px, py)) {
            continue;
        }
        std::uint8_t& t = type[py * typeStride + px];
        // Surface stamps overwrite whatever is there, while infill yields to a type already set,
        // so a surface type wins whichever pass runs first.
        if (t == 0) {
            t = value;
        }
    }
}

// 1 maps to 255, and 2 to 7 stand for themselves. No result may be 0, because setPixelInfill takes
// 0 as an unset pixel.
std::uint8_t VoxelFieldPainter::getSurfaceTypeValue(std::int32_t surface)
{
    if (surface == 1) {
        return 255;
    }
    if (surface >= 2 && surface <= 7) {
        return static_cast<std::uint8_t>(surface);
    }
    throw std::runtime_error("invalid surface type");
}

std::uint8_t VoxelFieldPainter::getInfillTypeValue(std::int32_t infill)
{
    switch (infill) {
    case 1:
        return 80;
    case 6:
        return 100;
    case 7:
        return 50;
    default:
        throw std::runtime_error("invalid infill type");
    }
}

void VoxelFieldPainter::getSurfaceBaseBlockSet(const openvdb::FloatGrid& grid, const openvdb::CoordBBox& box,
    const std::array<std::int32_t, 3>& bs, BlockSet& out)
{
    std::unordered_set<VoxelBlockCoord, VoxelBlockCoordHash> set;
    const std::uint64_t volume = std::uint64_t(bs[0]) * std::uint64_t(bs[1]) * std::uint64_t(bs[2]);
    // The count is only a size hint for the hash set; the max keeps the division valid when the
    // volume is 0.
    set.reserve(static_cast<std::size_t>(4 * (grid.activeVoxelCount() / std::max<std::uint64_t>(1, volume))));
    auto acc = grid.getConstAccessor();
    for (auto it = grid.cbeginValueOn(); it; ++it) {
        if (*it > 0.0f) {
            continue;
        }
        const Coord c = it.getCoord();
        bool surface = false;
        for (int dz = -1; dz <= 1 && !surface; ++dz) {
            for (int dy = -1; dy <= 1 && !surface; ++dy) {
                for (int dx = -1; dx <= 1 && !surface; ++dx) {
                    if (dx == 0 && dy == 0 && dz == 0) {
                        continue;
                    }
                    const Coord n = c.offsetBy(dx, dy, dz);
                    // One neighbour of the 26 that is outside the model is enough. Neighbours
                    // beyond the box count as outside, so a model cut off by the box has surface
                    // there too.
                    surface = !box.isInside(n) || acc.getValue(n) > 0.0f;
                }
            }
        }
        if (surface) {
            // floorDiv rounds down for negative indices: with a block size of 4, index -1 goes to
            // block -1 and index 3 to block 0. Plain division would put both in block 0.
            set.insert(VoxelBlockCoord{floorDiv(c.x(), bs[0]), floorDiv(c.y(), bs[1]), floorDiv(c.z(), bs[2])});
        }
    }
    out.assign(set.begin(), set.end());
}

// One ring of neighbours is enough because a block is at least color_thickness wide on each axis.
// A voxel within that distance of a surface voxel is therefore at most one block away. The set
// drops the blocks that neighbouring bases share.
void VoxelFieldPainter::getSurfaceCandidateBlockSet(const BlockSet& base, BlockSet& out)
{
    std::unordered_set<VoxelBlockCoord, VoxelBlockCoordHash> set;
    set.reserve(4 * base.size());
    for (const VoxelBlockCoord& b : base) {
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    set.insert(VoxelBlockCoord{b.x + dx, b.y + dy, b.z + dz});
                }
            }
        }
    }
    out.assign(set.begin(), set.end());
}

void VoxelFieldPainter::getSurfaceCandidateBlockData(const openvdb::FloatGrid* grid, const openvdb::CoordBBox& box,
    const VoxelSliceConfig& config, VoxelBlockData& out)
{
    if (!grid) {
        return;
    }
    const openvdb::Vec3d vs = grid->voxelSize();
    // Rounded up so that a block never falls short of the colour depth: a thickness of 1.0 over
    // voxels of 0.3 gives 4. The sizes are later used as divisors, so color_thickness must be
    // above zero.
    for (int a = 0; a < 3; ++a) {
        out.block_size[std::size_t(a)] =
            static_cast<std::int32_t>(std::ceil(double(config.color_thickness) / vs[a]));
    }
    BlockSet base;
    getSurfaceBaseBlockSet(*grid, box, out.block_size, base);
    getSurfaceCandidateBlockSet(base, out.blocks);
    // getLayerBlockRange does a binary search on z and needs this order. It also fixes the
    // painting order, which the hash set leaves unspecified and which matters where stamps
    // overlap.
    std::sort(out.blocks.begin(), out.blocks.end(), [](const VoxelBlockCoord& a, const VoxelBlockCoord& b) {
        return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
    });
}

// Returns a half-open index range into data.blocks. With a block depth of 4, layers 0 to 3 share
// block row 0 and layer -1 falls in row -1. A layer without blocks gives two equal indices.
std::pair<std::size_t, std::size_t> VoxelFieldPainter::getLayerBlockRange(const VoxelBlockData& data, std::int32_t k)
{
    const std::int32_t kb = floorDiv(k, data.block_size[2]);
    const auto first = std::lower_bound(data.blocks.begin(), data.blocks.end(), kb,
        [](const VoxelBlockCoord& b, std::int32_t z) { return b.z < z; });
    const auto end = std::upper_bound(first, data.blocks.end(), kb,
        [](std::int32_t z, const VoxelBlockCoord& b) { return z < b.z; });
    return {static_cast<std::size_t>(first - data.blocks.begin()), static_cast<std::size_t>(end - data.blocks.begin())};
}

void VoxelFieldPainter::paintLayerSurface(const openvdb::FloatGrid* grid, const openvdb::CoordBBox& box,
    const VoxelBlockData& data, const SourceColorSampler& sampler, std::int32_t k, const VoxelSliceConfig& config,
    std::int32_t model, std::uint8_t* color, std::int32_t colorStride, std::uint8_t* type, std::int32_t typeStride,
    std::int32_t& boxMinX, std::int32_t& boxMinY, std::int32_t& boxMaxX, std::int32_t& boxMaxY)
{
    if (!grid) {
        return;
    }
    // Looked up before the block range, so a bad model id or surface setting throws even on a
    // layer that has nothing to paint.
    const VoxelModelConfig& settings = modelSettings(config, model);
    const std::uint8_t value = getSurfaceTypeValue(settings.surface);
    const auto [first, end] = getLayerBlockRange(data, k);
    if (first == end) {
        return;
    }
    const Window w = window(box, config);
    auto acc = grid->getConstAccessor();
    for (std::size_t b = first; b < end; ++b) {
        const VoxelBlockCoord& block = data.blocks[b];
        const std::int32_t sx = std::max(block.x * data.block_size[0] + w.halfX, w.loX);
        const std::int32_t sy = std::max(block.y * data.block_size[1] + w.halfY, w.loY);
        const std::int32_t ex = std::min(sx + data.block_size[0] - 1, w.hiX);
        const std::int32_t ey = std::min(sy + data.block_size[1] - 1, w.hiY);
        if (sx > ex || sy > ey) {
            continue;
        }
        for (std::int32_t y = sy; y <= ey; ++y) {
            for (std::int32_t x = sx; x <= ex; ++x) {
                // Undoes the pixel shift of window(), since the grid is read by voxel index.
                const Coord c(x - w.halfX, y - w.halfY, k);
                if (acc.getValue(c) > 0.0f) {
                    continue;
                }
                const openvdb::Vec3d p = grid->indexToWorld(c);
                Vec4f rgba{0.0f, 0.0f, 0.0f, 1.0f};
                float distance = 0.0f;
                // The blocks are only a coarse choice, so the sampled distance decides here. A
                // voxel deeper than color_thickness stays unset and is left to the infill pass.
                if (!sampler.sampleNearestWithDistance(
                        Vec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])), rgba,
                        distance) ||
                    distance > config.color_thickness) {
                    continue;
                }
                setPixelSurface(config, settings, x, y, rgba, value, color, colorStride, type, typeStride, boxMinX,
                    boxMinY, boxMaxX, boxMaxY);
            }
        }
    }
}

void VoxelFieldPainter::paintLayerInfill(const openvdb::FloatGrid* grid, const openvdb::CoordBBox& box,
    std::int32_t k, const VoxelSliceConfig& config, std::int32_t model, std::uint8_t* type, std::int32_t typeStride)
{
    if (!grid) {
        return;
    }
    const VoxelModelConfig& settings = modelSettings(config, model);
    const std::uint8_t value = getInfillTypeValue(settings.infill);
    const Window w = window(box, config);
    auto acc = grid->getConstAccessor();
    // Needs no block list: every inside voxel of the layer is offered, and setPixelInfill turns
    // down the pixels that already have a type. Neither the colour image nor the layer box is
    // touched.
    for (std::int32_t y = w.loY; y <= w.hiY; ++y) {
        for (std::int32_t x = w.loX; x <= w.hiX; ++x) {
            if (acc.getValue(Coord(x - w.halfX, y - w.halfY, k)) > 0.0f) {
                continue;
            }
            setPixelInfill(config, settings, x, y, value, type, typeStride);
        }
    }
}

} // namespace hlv
