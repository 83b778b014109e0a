/*
 * Declares two classes of static functions that turn placed geometry into the bits of a PackItem.
 * Both offer the same three overloads, for one mesh, one contour model or a mixed group, and
 * return a bool while the grid goes out through the item reference. The helpers of CPUVoxelize
 * take the grid's measures in a voxinfo_t and a vector of 32-bit words by reference, so the steps
 * of one run can work on the same words.
 */
#pragma once

// Voxelisation of placed meshes, SLC contour models and groups of both into
// a pack item's grid, on the caller's thread. One process-wide stop flag
// aborts a running voxelisation.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"

namespace bramesh {
// Names are enough here because shared_ptr parameters accept incomplete types; a source file that
// looks inside a mesh or contour model has to include the full definition.
class Mesh;
struct slc_data_t;
} // namespace bramesh

namespace packing3D {

class PackItem;

struct voxinfo_t
{
    bramesh::AABB bbox;
    // Zero on each axis until filled in, so a default voxinfo_t describes a grid without cells.
    std::int32_t gridSize[3] = {0, 0, 0};
    std::uint32_t triangleCount = 0;
    bramesh::Vector3 unit;
};

using Contours = std::vector<std::vector<bramesh::Vector2>>;

class CPUVoxelize
{
public:
    // The cell size must be positive and every box axis of positive extent;
    // otherwise the grid cannot be set up and false is returned.
    static bool voxelizeMesh(const std::shared_ptr<bramesh::Mesh>& mesh, const bramesh::Matrix4& matrix,
                             const bramesh::AABB& box, const float& cellSize, std::shared_ptr<PackItem>& item,
                             bool fillDown);
    // A bare nullptr as first argument fits this overload and the mesh one equally well and does
    // not compile; pass a typed shared_ptr.
    static bool voxelizeMesh(const std::shared_ptr<bramesh::slc_data_t>& slc, const bramesh::Matrix4& matrix,
                             const bramesh::AABB& box, const float& cellSize, std::shared_ptr<PackItem>& item,
                             bool fillDown);
    // One box, one cell size and one item serve the whole group, so its members share a single
    // grid.
    static bool voxelizeMesh(const std::vector<std::shared_ptr<bramesh::Mesh>>& meshes,
                             const std::vector<std::shared_ptr<bramesh::slc_data_t>>& slcs,
                             const std::vector<bramesh::Matrix4>& matrices, const bramesh::AABB& box,
                             const float& cellSize, std::shared_ptr<PackItem>& item, bool fillDown);

    // Sets the stop flag (true: stop the running voxelisation).
    static void isForceStop(bool stop);

    static void fillZVoxel2Max(std::shared_ptr<PackItem>& item, std::vector<std::uint32_t>& bits,
                               const voxinfo_t& info);
    static void fillLayer(std::vector<std::uint32_t>& bits, const voxinfo_t& info, const Contours& contours,
                          const bramesh::Matrix4& matrix, const bramesh::Vector3& boxMin, float z);
    // Vertex positions arrive apart from the mesh and there is no matrix parameter, whereas
    // voxelizeSlcDataSub is given the matrix along with its contours.
    static bool voxelizeMeshSub(const std::shared_ptr<bramesh::Mesh>& mesh, const std::vector<bramesh::Vector3>& placed,
                                const voxinfo_t& info, std::vector<std::uint32_t>& bits,
                                std::shared_ptr<PackItem>& item, bool fillDown);
    static bool voxelizeSlcDataSub(const std::shared_ptr<bramesh::slc_data_t>& slc,
                                   const std::vector<Contours>& layers, const bramesh::Matrix4& matrix,
                                   const bramesh::Vector3& boxMin, const voxinfo_t& info,
                                   std::vector<std::uint32_t>& bits, std::shared_ptr<PackItem>& item, bool fillDown);

    // Atomic so that another thread can raise it while the voxelisation occupies its caller's.
    // Being static, it is shared by concurrent runs: a stop cannot be aimed at one of them.
    static std::atomic<bool> m_isCPUForceStop;
};

class Voxelizer
{
public:
    // fillDown is the seventh argument here but the sixth in CPUVoxelize. Neither class gives it a
    // default, so a call moved from one to the other does not compile until the extra bool is
    // added or dropped.
    static bool voxelizeMesh(const std::shared_ptr<bramesh::Mesh>& mesh, const bramesh::Matrix4& matrix,
                             const bramesh::AABB& box, const float& cellSize, std::shared_ptr<PackItem>& item,
                             bool unused, bool fillDown);
    static bool voxelizeMesh(const std::shared_ptr<bramesh::slc_data_t>& slc, const bramesh::Matrix4& matrix,
                             const bramesh::AABB& box, const float& cellSize, std::shared_ptr<PackItem>& item,
                             bool unused, bool fillDown);
    static bool voxelizeMesh(const std::vector<std::shared_ptr<bramesh::Mesh>>& meshes,
                             const std::vector<std::shared_ptr<bramesh::slc_data_t>>& slcs,
                             const std::vector<bramesh::Matrix4>& matrices, const bramesh::AABB& box,
                             const float& cellSize, std::shared_ptr<PackItem>& item, bool unused, bool fillDown);
    static void isForceStop(bool stop);
};

} // namespace packing3D
