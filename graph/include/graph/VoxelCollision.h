#pragma once

// What the collision check between models asks of the 3D packer's voxel
// code. The packing subsystem provides the implementation; the model core
// holds only this interface.

#include <cstdint>
#include <memory>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"

namespace bramesh {
class Mesh;
struct slc_data_t;
} // namespace bramesh

namespace graph {

class VoxelCollision
{
public:
    // One voxelised part; opaque to the model core.
    class Item
    {
    public:
        virtual ~Item() = default;
        std::uint16_t id = 0;
        bool fixed = false;
        bramesh::Vector3 position; // minimum corner in the checker's frame
        bramesh::Matrix4 transform = bramesh::Matrix4::identity;
    };

    virtual ~VoxelCollision() = default;

    // Voxelises the geometry under the matrix, inside the box; null when it
    // fails or was stopped.
    virtual std::shared_ptr<Item> voxelizeMesh(const std::shared_ptr<bramesh::Mesh>& mesh,
                                               const bramesh::Matrix4& matrix, const bramesh::AABB& box,
                                               float voxelSize) = 0;
    virtual std::shared_ptr<Item> voxelizeSlc(const std::shared_ptr<bramesh::slc_data_t>& data,
                                              const bramesh::Matrix4& matrix, const bramesh::AABB& box,
                                              float voxelSize) = 0;
    // Process-wide stop of voxelisation; false clears it.
    virtual void setForceStop(bool stop) = 0;
    // In a container of the given size: the flags of the candidates that a
    // voxel of item meets within the overlap range; true when any was met.
    virtual bool isCollide(const bramesh::Vector3& containerSize, float voxelSize, const Item& item,
                           const std::vector<std::shared_ptr<Item>>& candidates, const bramesh::Vector3& overlapMin,
                           const bramesh::Vector3& overlapMax, std::vector<std::uint8_t>& hits) = 0;
};

// The process-wide checker the model core asks; null (the default) means no
// collision check is available and nothing collides. Install it once at
// start-up, before the scene runs checks; not for use while a check runs.
void setVoxelCollision(std::shared_ptr<VoxelCollision> collision);
std::shared_ptr<VoxelCollision> voxelCollision();

// The checker over the 3D packer's voxels (voxelisation without fill-down,
// solid marks only, contact within one voxel).
std::shared_ptr<VoxelCollision> makePackingVoxelCollision();

} // namespace graph
