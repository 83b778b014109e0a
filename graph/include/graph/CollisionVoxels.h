#pragma once

// The voxelised models of the last collision check, kept for the next one:
// a check after one model moved voxelises that model only. A model's voxels
// are reused only while its mesh (compared by content), matrix and box are
// bit for bit those it was voxelised from, and only from the same checker,
// so the answers are those of a full check. Models absent from a check are
// dropped. Safe to share between threads; checks through one cache run one
// at a time.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "graph/VoxelCollision.h"

namespace bramesh {
class Mesh;
} // namespace bramesh

namespace graph {

class Model;
struct CollisionInfo;

class CollisionVoxels
{
public:
    // Holds the cache for one check; while held, voxels() may be called.
    std::unique_lock<std::mutex> begin(const std::shared_ptr<VoxelCollision>& checker);
    // The voxels of the record, reused or voxelised anew; null where the
    // voxelisation failed. Each record of one check gets its own item.
    std::shared_ptr<VoxelCollision::Item> voxels(const CollisionInfo& info, float voxelSize);
    // Ends the check: what it did not ask for is dropped.
    void end();

    // Lets go of every kept item (a tray with nothing left to compare must
    // not hold its models' voxels). Never waits for a running check: that
    // one drops them when it begins, or they go with the next check.
    void release();
    // Models whose voxels are kept now.
    std::size_t kept();

    // Of the last check: models voxelised anew and models reused.
    int voxelised() const { return m_voxelised; }
    int reused() const { return m_reused; }

private:
    struct Entry
    {
        std::weak_ptr<Model> model;
        std::shared_ptr<bramesh::Mesh> mesh;
        bramesh::Matrix4 transform;
        bramesh::AABB box;
        float voxelSize = 0.0f;
        std::shared_ptr<VoxelCollision::Item> item;
    };
    bool sameMesh(const std::shared_ptr<bramesh::Mesh>& a, const std::shared_ptr<bramesh::Mesh>& b);

    std::mutex m_mutex;
    std::atomic<bool> m_drop{false};
    std::shared_ptr<VoxelCollision> m_checker;
    std::unordered_map<const Model*, Entry> m_last, m_next;
    // Mesh copies already found equal in this check (copies of one source
    // are shared within a snapshot, so each pair is compared once).
    std::map<std::pair<const bramesh::Mesh*, const bramesh::Mesh*>, bool> m_equal;
    int m_voxelised = 0, m_reused = 0;
};

} // namespace graph
