/*
 * Tests whether one item's solid voxels touch or overlap a set of fixed items inside a voxel
 * container. Each fixed item is stamped into the container grid grown by one cell in every
 * direction, so reading a single cell answers the contact question. The check stamps the fixed
 * items first, then walks the moving item's voxels within a given box and reads the cell under
 * each one. On a marked cell it compares against each fixed item in turn to record which ones are
 * in reach, which relies on the cell positions saved during stamping.
 */
#include "packing3D/VoxelCollideCheck.h"

#include <algorithm>
#include <cmath>

#include "packing3D/PackItem.h"

namespace packing3D {

namespace {
// Solid voxel of item within one cell of its local cell (lx, ly, lz).
bool nearSolid(const PackItem& item, int lx, int ly, int lz)
{
    // Looks at up to 27 cells, the same one-cell reach that setVoxelFlag stamps, so a cell marked
    // for an item also passes here for that item. The bounds tests let callers pass local cells
    // outside the item's grid.
    for (int dz = -1; dz <= 1; ++dz) {
        const int z = lz + dz;
        if (z < 0 || z >= item.m_sizeZ)
            continue;
        for (int dy = -1; dy <= 1; ++dy) {
            const int y = ly + dy;
            if (y < 0 || y >= item.m_sizeY)
                continue;
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = lx + dx;
                if (x >= 0 && x < item.m_sizeX && item.getBit(x, y, z))
                    return true;
            }
        }
    }
    return false;
}

int cellOf(float v, float size)
{
    // The cast drops the fraction: 7.9 with size 2 gives 3.95, so cell 3.
    return int(v / size);
}
} // namespace

voxelCollideCheck::voxelCollideCheck(float extentX, float extentY, float extentZ, float voxelSize)
    : m_container(extentX, extentY, extentZ, voxelSize)
{
    // Copies of the container's cell counts, used as loop bounds; they must keep matching the
    // container for index() to be given cells in range.
    m_numX = m_container.m_numX;
    m_numY = m_container.m_numY;
    m_numZ = m_container.m_numZ;
    m_layerCells = m_numX * m_numY;
}

voxelCollideCheck::~voxelCollideCheck() = default;

void voxelCollideCheck::insertFixedItems(std::vector<std::shared_ptr<PackItem>>& items)
{
    const float v = m_container.m_cellSize;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Null and non-fixed entries are skipped but keep their slot, so i stays the index that
        // hits uses in isCollide.
        if (!items[i] || !items[i]->m_fixed)
            continue;
        const i32Vec3_t pos{cellOf(items[i]->m_position.x, v), cellOf(items[i]->m_position.y, v),
                            cellOf(items[i]->m_position.z, v)};
        setVoxelFlag(int(i), items[i], pos);
        // isCollide subtracts m_pos to turn a container cell into this item's local cell, so it
        // has to be the same position the stamp used.
        items[i]->m_pos = pos;
    }
}

void voxelCollideCheck::setVoxelFlag(int index, std::shared_ptr<PackItem> item, const i32Vec3_t& pos)
{
    const int material = std::clamp(item->material(), 0, kMaterialRegions - 1);
    // Packs the item index from bit 16 up, the material from bit 4 up and the low two bits set.
    // Index 2 with material 1 gives 0x20013. isCollide reads only bit 0.
    const unsigned int word = (unsigned(index) << 16) | (unsigned(material) << 4) | 3u;
    // The linear index runs x fastest, then y, then z. It advances in the x loop header, so the
    // continue for an empty voxel cannot put it out of step.
    std::int64_t i = 0;
    for (int z = 0; z < item->m_sizeZ; ++z)
        for (int y = 0; y < item->m_sizeY; ++y)
            for (int x = 0; x < item->m_sizeX; ++x, ++i) {
                if (!item->getBit(i))
                    continue;
                const int gx = pos.x + x, gy = pos.y + y, gz = pos.z + z;
                for (int dz = -1; dz <= 1; ++dz) {
                    const int cz = gz + dz;
                    // Items may stick out of the container; only the part of the grown shape
                    // inside it is written.
                    if (cz < 0 || cz >= m_numZ)
                        continue;
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int cy = gy + dy;
                        if (cy < 0 || cy >= m_numY)
                            continue;
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int cx = gx + dx;
                            if (cx < 0 || cx >= m_numX)
                                continue;
                            const std::size_t c = std::size_t(m_container.index(cx, cy, cz));
                            // Where grown shapes overlap, the later item replaces the earlier
                            // word.
                            m_container.m_cells[c] = word;
                            m_container.m_flags[c] = 1;
                        }
                    }
                }
            }
}

bool voxelCollideCheck::isCollide(std::shared_ptr<PackItem> item, std::vector<std::shared_ptr<PackItem>>& fixedItems,
                                  const bramesh::Vector3& low, const bramesh::Vector3& high, std::vector<int>& hits)
{
    insertFixedItems(fixedItems);
    // Sized before the null test, so the caller gets one entry per fixed item on every return
    // path.
    hits.assign(fixedItems.size(), 0);
    if (!item)
        return false;
    const float v = m_container.m_cellSize;
    const int ix = cellOf(item->m_position.x, v), iy = cellOf(item->m_position.y, v), iz = cellOf(item->m_position.z, v);
    // Every start rounds down and every end up, so contacts in a partial
    // first row or top layer count.
    auto range = [&](float lo, float hi, int origin, int size, int& start, int& end) {
        // Converts a world interval to local cells, end exclusive, clamped to the item's grid.
        // With v = 2, lo = 5, hi = 9, origin 1 and size 10, start is 2 - 1 = 1 and end is 5 - 1 =
        // 4, so cells 1 to 3 are visited.
        start = std::max(int(std::floor(lo / v)) - origin, 0);
        end = std::min(int(std::ceil(hi / v)) - origin, size);
    };
    int x0, x1, y0, y1, z0, z1;
    range(low.x, high.x, ix, item->m_sizeX, x0, x1);
    range(low.y, high.y, iy, item->m_sizeY, y0, y1);
    range(low.z, high.z, iz, item->m_sizeZ, z0, z1);
    if (z0 >= z1)
        return false;
    const std::int64_t degreeSize = item->freeDegreeSize();
    std::size_t reachedCount = 0;
    bool hit = false;
    for (int z = z0; z < z1; ++z) {
        const int gz = iz + z;
        for (int y = y0; y < y1; ++y) {
            const int gy = iy + y;
            for (int x = x0; x < x1; ++x) {
                const std::int64_t vi = (std::int64_t(z) * item->m_sizeY + y) * item->m_sizeX + x;
                // The size test covers items whose degree array is shorter than their grid, or
                // empty.
                if (vi >= degreeSize || item->freeDegree(vi) != kSolidDegree)
                    continue;
                const int gx = ix + x;
                if (gx < 0 || gy < 0 || gz < 0 || gx >= m_numX || gy >= m_numY || gz >= m_numZ)
                    continue;
                const unsigned int word = m_container.m_cells[std::size_t(m_container.index(gx, gy, gz))];
                if ((word & 1u) == 0)
                    continue;
                hit = true;
                // A cell keeps only its last marker; every fixed item within
                // one cell is looked up directly.
                for (std::size_t k = 0; k < fixedItems.size(); ++k) {
                    // Items already hit are passed over, so reachedCount counts each fixed item
                    // once.
                    if (hits[k] != 0 || !fixedItems[k] || !fixedItems[k]->m_fixed)
                        continue;
                    const PackItem& f = *fixedItems[k];
                    if (nearSolid(f, gx - f.m_pos.x, gy - f.m_pos.y, gz - f.m_pos.z)) {
                        hits[k] = 1;
                        ++reachedCount;
                    }
                }
            }
            // Once each entry has been hit, further cells cannot change the result. A null or
            // non-fixed entry is never counted, so with one in the list the scan runs to the end.
            if (reachedCount > 0 && reachedCount == fixedItems.size())
                return true;
        }
    }
    return hit;
}

} // namespace packing3D
