#pragma once

// One part as the packer sees it: the voxel grid plus identity, material,
// box, turn permissions, the accumulated quarter turns and its placement.
// Held by std::shared_ptr; the packer changes items in place.

#include <cstdint>
#include <string>
#include <vector>

#include "bramesh/AABB.h"
#include "graph/Types.h"
#include "packing3D/Records.h"
#include "packing3D/Voxel.h"

namespace packing3D {

class PackItem : public Voxel
{
public:
    PackItem();
    ~PackItem() override;

    // Quarter turn that keeps the bookkeeping; a 90 or 270 degree turn that
    // would make a size reach a limit (the container's cell counts) is
    // refused and changes nothing.
    bool rotate(Voxel::ROT_AXIS axis, int angle, int limitX, int limitY, int limitZ);

    void enableRotX(bool allow) { m_rotEnableX = allow ? 1 : 0; }
    void enableRotY(bool allow) { m_rotEnableY = allow ? 1 : 0; }
    void enableRotZ(bool allow) { m_rotEnableZ = allow ? 1 : 0; }
    bool isEnableRotX() const { return m_rotEnableX > 0; }
    bool isEnableRotY() const { return m_rotEnableY > 0; }

    void getPackItemXYZProject();
    // (x, y) columns holding a solid cell: the footprint in cells.
    int getProjectionXYCnt(int unused = 0) const;

    // The material as a region number.
    int material() const { return static_cast<int>(m_materialType); }

    std::uint16_t m_itemId = 0;
    std::int32_t m_rotAngle = 0;
    std::int32_t m_rotAxis = 0;
    std::int32_t m_rotEnableX = 1;
    std::int32_t m_rotEnableY = 1;
    std::int32_t m_rotEnableZ = 1;
    i32Vec3_t m_pos;
    bramesh::Matrix4 m_transform = bramesh::Matrix4::identity;
    bramesh::Vector3 m_boxSize;
    graph::MaterialType m_materialType = graph::MaterialType::Default;
    bramesh::Matrix4 m_modelMatrix = bramesh::Matrix4::identity;
    bool m_fixed = false;
    bramesh::Vector3 m_position;
    bramesh::AABB m_aabb;
    std::string m_name;
    std::vector<std::uint8_t> m_projXY;
    std::vector<std::uint8_t> m_projYZ;
    std::vector<std::uint8_t> m_projZX;
};

} // namespace packing3D
