/*
 * Sorts items into groups that touch or come within one cell of each other. packItemIntersect
 * enters the items one by one into a shared container grid; a cell already marked is only a hint,
 * and the bits of the members in nearby groups then decide. An item joins the first group it
 * reaches and merges further ones into it. Groups hold indices into m_packItems, so they are valid
 * only while its order stays the same.
 */
#include "packing3D/Packing.h"

#include <algorithm>

#include "bramesh/IntroSort.h"
#include "packing3D/PackingPro.h"

namespace packing3D {

Packing::Packing(ItemList& items, float extentX, float extentY, float extentZ, float voxelSize, bool unused,
                 bool sortItems)
    : m_container(extentX, extentY, extentZ, voxelSize), m_packItems(items), m_unused(unused)
{
    // Read back from the container instead of computed again, so the index arithmetic here matches
    // its grid.
    m_numX = m_container.m_numX;
    m_numY = m_container.m_numY;
    m_numZ = m_container.m_numZ;
    m_layerCells = m_numX * m_numY;
    if (sortItems)
        bramesh::introSort(m_packItems.begin(), m_packItems.end(), &PackingPro::volumeOrder);
}

Packing::~Packing() = default;

// Computed afresh on each call, so it follows groups as they grow. An empty list gives the invalid
// box.
bramesh::AABB Packing::updateAABB(const std::vector<int>& members) const
{
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const int m : members)
        box.merge(m_packItems[std::size_t(m)]->m_aabb);
    return box;
}

// True when container cell c or one of its 26 neighbours, diagonals included, is a solid cell of
// the item. It relies on item.m_pos, which packItemIntersect must have set before.
bool Packing::isPackItemIntersect(std::int64_t c, const PackItem& item) const
{
    const std::int64_t cz = c / m_layerCells;
    const std::int64_t r = c % m_layerCells;
    const std::int64_t cy = r / m_numX;
    const std::int64_t cx = r % m_numX;
    const i32Vec3_t p = item.m_pos;
    // A coarse rejection, one cell wider than needed on the high side. With p.x = 10 and size 5 it
    // lets 9 to 16 pass; 15 can still reach solid cell 14, while 16 finds nothing in the loops
    // below.
    if (cz < p.z - 1 || cz > p.z + item.m_sizeZ + 1 || cy < p.y - 1 || cy > p.y + item.m_sizeY + 1 ||
        cx < p.x - 1 || cx > p.x + item.m_sizeX + 1)
        return false;
    const int lx = int(cx - p.x), ly = int(cy - p.y), lz = int(cz - p.z);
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

// Marks the item's solid cells in the container and puts its index into exactly one group, joining
// groups that it connects.
void Packing::setVoxelFlagIntersect(int index, const i32Vec3_t& pos, std::vector<std::vector<int>>& groups)
{
    const PackItem& item = *m_packItems[std::size_t(index)];
    const int material = PackingPro::validMaterial(item) ? item.material() : 0;
    // The low bits 3 keep the mark non-zero even for index 0 with material 0, which the occupancy
    // test below depends on. Index 5 with material 2 gives 0x50023.
    const unsigned mark = (unsigned(index) << 16) | (unsigned(material) << 4) | 3u;
    // Position in groups of the group that holds this item, -1 until one is reached.
    int own = -1;
    std::int64_t bit = 0;
    for (int z = 0; z < item.m_sizeZ; ++z)
        for (int y = 0; y < item.m_sizeY; ++y)
            for (int x = 0; x < item.m_sizeX; ++x, ++bit) {
                if (!item.getBit(bit))
                    continue;
                const int gx = pos.x + x, gy = pos.y + y, gz = pos.z + z;
                // Each axis is checked: a cell past a row's end must not
                // wrap into the next row.
                if (gx < 0 || gy < 0 || gz < 0 || gx >= m_numX || gy >= m_numY || gz >= m_numZ)
                    continue;
                const std::int64_t c = m_container.index(gx, gy, gz);
                // The mark may be this item's own, left by a neighbouring cell, and a later item
                // overwrites earlier marks. It therefore shows only that something is near, and
                // the groups are searched to find out what.
                if (m_container.m_cells[std::size_t(c)] != 0 && !groups.empty()) {
                    for (std::size_t g = 0; g < groups.size();) {
                        // The box test spares the bit lookups for distant groups; skipping own
                        // keeps a group from being merged into itself.
                        if (!updateAABB(groups[g]).intersect(item.m_aabb) || int(g) == own) {
                            ++g;
                            continue;
                        }
                        const bool touches = std::any_of(groups[g].begin(), groups[g].end(), [&](int member) {
                            return isPackItemIntersect(c, *m_packItems[std::size_t(member)]);
                        });
                        if (!touches) {
                            ++g;
                            continue;
                        }
                        if (own < 0) {
                            groups[g].push_back(index);
                            own = int(g);
                            ++g;
                        } else {
                            auto& target = groups[std::size_t(own)];
                            target.insert(target.end(), groups[g].begin(), groups[g].end());
                            // g is not advanced, because the next group moves into this slot.
                            groups.erase(groups.begin() + std::ptrdiff_t(g));
                            // Erasing a lower slot shifts the own group down. With own = 2 and g =
                            // 0, group 0 is merged into group 2, which then becomes group 1.
                            if (own > int(g))
                                --own;
                        }
                    }
                }
                m_container.m_cells[std::size_t(c)] = mark;
                m_container.m_flags[std::size_t(c)] = 1;
                // The mark spreads to the surrounding 27 cells, so that a later item one cell away
                // finds it. This needs the whole block inside the grid; a border cell marks only
                // itself.
                if (gx >= 1 && gx <= m_numX - 2 && gy >= 1 && gy <= m_numY - 2 && gz >= 1 && gz <= m_numZ - 2) {
                    for (int dz = -1; dz <= 1; ++dz)
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const std::size_t n = std::size_t(m_container.index(gx + dx, gy + dy, gz + dz));
                                m_container.m_cells[n] = mark;
                                m_container.m_flags[n] = 1;
                            }
                }
            }
    // Nothing was reached, or no solid cell lies inside the grid: the item forms a group alone.
    if (own < 0)
        groups.push_back({index});
}

bool Packing::packItemIntersect(std::vector<std::vector<int>>& groups, int span, int step, PercentCallback progress,
                                void* user)
{
    groups.clear();
    const std::size_t n = m_packItems.size();
    if (n == 0)
        return true;
    const float v = m_container.m_cellSize;
    for (std::size_t i = 0; i < n; ++i) {
        PackItem& item = *m_packItems[i];
        // The conversion drops the fraction: position 7 with cell size 2 gives cell 3.
        const i32Vec3_t pos{int(item.m_position.x / v), int(item.m_position.y / v), int(item.m_position.z / v)};
        setVoxelFlagIntersect(int(i), pos, groups);
        // Needed before the next item is entered, since isPackItemIntersect reads it for group
        // members. The current item's own group is skipped, so setting it after the call is early
        // enough.
        item.m_pos = pos;
        if (progress != nullptr) {
            // Covers the middle half of this step's span. With 4 items, span 40 and step 1 the
            // values are 55, 60, 65 and 70.
            const double value = double(i + 1) * (0.5 * span) / double(n) + (0.25 * span + double(span * step));
            progress(int(value), user);
        }
    }
    return true;
}

} // namespace packing3D
