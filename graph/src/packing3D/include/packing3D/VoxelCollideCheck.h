#pragma once

// Whether one pack item comes within one cell of fixed pack items standing
// in one common frame, inside a region. One checker serves one test.

#include <memory>
#include <vector>

#include "bramesh/Vector3.h"
#include "packing3D/Container.h"
#include "packing3D/Records.h"

namespace packing3D {

class PackItem;

class voxelCollideCheck
{
public:
    // Extents of the frame and the voxel size, model units.
    voxelCollideCheck(float extentX, float extentY, float extentZ, float voxelSize);
    ~voxelCollideCheck();

    // Marks the fixed items, then looks up the item's solid voxels (its
    // free-degree solid marks) inside [low, high]. hits gets one entry per
    // fixed item: 1 when the item comes within one cell of it. True when
    // any was reached. Cells outside the frame take no part.
    bool isCollide(std::shared_ptr<PackItem> item, std::vector<std::shared_ptr<PackItem>>& fixedItems,
                   const bramesh::Vector3& low, const bramesh::Vector3& high, std::vector<int>& hits);
    void insertFixedItems(std::vector<std::shared_ptr<PackItem>>& items);
    void setVoxelFlag(int index, std::shared_ptr<PackItem> item, const i32Vec3_t& pos);

    std::int32_t m_numX = 0;
    std::int32_t m_numY = 0;
    std::int32_t m_numZ = 0;
    std::int32_t m_layerCells = 0;
    Container m_container;
};

} // namespace packing3D
