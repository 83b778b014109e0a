// The model core's collision checker over the 3D packer's voxel code.

#include <utility>

#include "graph/VoxelCollision.h"
#include "packing3D/PackItem.h"
#include "packing3D/VoxelCollideCheck.h"
#include "packing3D/Voxelizer.h"

namespace graph {

namespace {

// Carries a packer PackItem behind the model core's Item type. The id, role and place live in the
// base fields, and they reach the voxels only when voxels() is called.
class PackedItem : public VoxelCollision::Item
{
public:
    explicit PackedItem(std::shared_ptr<packing3D::PackItem> voxels) : m_voxels(std::move(voxels)) {}

    // The voxels with this item's id, role and place.
    const std::shared_ptr<packing3D::PackItem>& voxels() const
    {
        // The method is const but writes through the pointer into the shared PackItem. What it
        // returns is that same object and not a copy, so fetch it again after changing a base
        // field, or the packer sees the old place.
        m_voxels->m_itemId = id;
        m_voxels->m_fixed = fixed;
        m_voxels->m_position = position;
        m_voxels->m_transform = transform;
        return m_voxels;
    }

private:
    std::shared_ptr<packing3D::PackItem> m_voxels;
};

class PackingVoxelCollision : public VoxelCollision
{
public:
    std::shared_ptr<Item> voxelizeMesh(const std::shared_ptr<bramesh::Mesh>& mesh, const bramesh::Matrix4& matrix,
                                       const bramesh::AABB& box, float voxelSize) override
    {
        auto voxels = std::make_shared<packing3D::PackItem>();
        // When voxelising fails, a stop request included, the partly filled PackItem is dropped
        // and the caller gets null.
        if (!packing3D::Voxelizer::voxelizeMesh(mesh, matrix, box, voxelSize, voxels, true, false))
            return failed();
        return finish(std::move(voxels), box);
    }

    std::shared_ptr<Item> voxelizeSlc(const std::shared_ptr<bramesh::slc_data_t>& data, const bramesh::Matrix4& matrix,
                                      const bramesh::AABB& box, float voxelSize) override
    {
        auto voxels = std::make_shared<packing3D::PackItem>();
        // The same function name as for meshes; the type of data selects the overload for slices.
        if (!packing3D::Voxelizer::voxelizeMesh(data, matrix, box, voxelSize, voxels, true, false))
            return failed();
        return finish(std::move(voxels), box);
    }

    // The call is static, so a stop request is not tied to this checker object. It reaches the
    // Voxelizer that all instances share.
    void setForceStop(bool stop) override { packing3D::Voxelizer::isForceStop(stop); }

    bool isCollide(const bramesh::Vector3& containerSize, float voxelSize, const Item& item,
                   const std::vector<std::shared_ptr<Item>>& candidates, const bramesh::Vector3& overlapMin,
                   const bramesh::Vector3& overlapMax, std::vector<std::uint8_t>& hits) override
    {
        // Sized and zeroed before the first return, so the caller can index hits by candidate even
        // when the answer is false.
        hits.assign(candidates.size(), 0);
        const auto* tested = dynamic_cast<const PackedItem*>(&item);
        if (tested == nullptr)
            return false;
        std::vector<std::shared_ptr<packing3D::PackItem>> fixedItems;
        fixedItems.reserve(candidates.size());
        for (const auto& c : candidates) {
            // dynamic_cast gives null both for a null pointer and for an item of another class, so
            // one test covers both. Skipping such an entry would shift the index of each later
            // candidate against hits.
            const auto* packed = dynamic_cast<const PackedItem*>(c.get());
            // A foreign or missing item takes its place in the list unmarked.
            fixedItems.push_back(packed != nullptr ? packed->voxels() : std::make_shared<packing3D::PackItem>());
        }
        packing3D::voxelCollideCheck check(containerSize.x, containerSize.y, containerSize.z, voxelSize);
        std::vector<int> reached;
        const bool hit = check.isCollide(tested->voxels(), fixedItems, overlapMin, overlapMax, reached);
        // Bounded by both lengths, and any nonzero mark becomes 1. With three candidates and
        // reached holding 0 and 5, hits ends as 0, 1, 0.
        for (std::size_t k = 0; k < reached.size() && k < hits.size(); ++k)
            hits[k] = reached[k] != 0 ? 1 : 0;
        return hit;
    }

private:
    static std::shared_ptr<Item> failed()
    {
        // No stale request may hit the next voxelisation.
        packing3D::Voxelizer::isForceStop(false);
        return nullptr;
    }

    static std::shared_ptr<Item> finish(std::shared_ptr<packing3D::PackItem> voxels, const bramesh::AABB& box)
    {
        // The box is stored first, so it is already in place when getFreeDegree2() runs. Both
        // happen before the item is handed out.
        voxels->m_aabb = box;
        voxels->getFreeDegree2();
        return std::make_shared<PackedItem>(std::move(voxels));
    }
};

} // namespace

// The checker class is local to its source file, so this factory is how other code obtains one,
// and callers depend on the VoxelCollision interface alone.
std::shared_ptr<VoxelCollision> makePackingVoxelCollision()
{
    return std::make_shared<PackingVoxelCollision>();
}

} // namespace graph
