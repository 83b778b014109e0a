#pragma once

// Item intersection: items standing at fixed places in one voxel frame are
// divided into groups such that items whose voxels overlap or come within
// one cell, directly or through other items, share a group.

#include <cstdint>
#include <memory>
#include <vector>

#include "bramesh/AABB.h"
#include "packing3D/Container.h"
#include "packing3D/PackItem.h"

namespace packing3D {

class Packing
{
public:
    using ItemList = std::vector<std::shared_ptr<PackItem>>;
    using PercentCallback = void (*)(int, void*);

    // Frame extents and voxel size, model units. sortItems: volume order
    // (group indices then refer to the sorted list).
    Packing(ItemList& items, float extentX, float extentY, float extentZ, float voxelSize, bool unused,
            bool sortItems);
    ~Packing();

    // Groups of item indices, in increasing order of their first members;
    // reports trunc((i + 1) * 0.5 * span / n + 0.25 * span + span * step)
    // after each item. Always true.
    bool packItemIntersect(std::vector<std::vector<int>>& groups, int span, int step, PercentCallback progress,
                           void* user);

    void setVoxelFlagIntersect(int index, const i32Vec3_t& pos, std::vector<std::vector<int>>& groups);
    // Cell c lies on or next to a solid voxel of item.
    bool isPackItemIntersect(std::int64_t c, const PackItem& item) const;
    bramesh::AABB updateAABB(const std::vector<int>& members) const;

    std::int32_t m_numX = 0;
    std::int32_t m_numY = 0;
    std::int32_t m_numZ = 0;
    std::int32_t m_layerCells = 0;
    Container m_container;
    ItemList m_packItems;
    bool m_unused = false;
};

} // namespace packing3D
