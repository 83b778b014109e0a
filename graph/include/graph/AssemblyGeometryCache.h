#pragma once

// Overlap-free meshes of assembly parts: every volume two parts of one
// assembly share goes to the part of higher priority. The cache keeps the
// cut meshes per assembly for the preview and recomputes only when a part's
// state changes, on at most one background thread in the process.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bramesh/Matrix4.h"

namespace graph {

class Model;
class ModelGroup;
class RenderMesh;

using ModelPtrs = std::vector<std::shared_ptr<Model>>;
// Only the parts whose mesh was cut; a null mesh when nothing is left.
// Meshes are in their part's own coordinates.
using AssemblyMeshes = std::map<std::shared_ptr<Model>, std::shared_ptr<RenderMesh>>;

// Throws std::runtime_error naming the part's file when a cut fails.
AssemblyMeshes resolveAssemblyMeshes(const ModelPtrs& models);

class AssemblyGeometryCache
{
public:
    struct PartState
    {
        std::shared_ptr<Model> model;
        std::shared_ptr<RenderMesh> mesh;
        std::uint64_t revision = 0;
        // Relative to the first part's translation, so a rigid move of the
        // whole assembly changes nothing.
        bramesh::Matrix4 matrix;
        int priority = 0;
        bool fullColor = false;

        bool operator==(const PartState& other) const;
    };

    struct Entry
    {
        std::vector<PartState> states;
        AssemblyMeshes meshes;
    };

    struct Pending
    {
        std::atomic<bool> ready{false};
        std::map<std::shared_ptr<ModelGroup>, Entry> results;
    };

    AssemblyGeometryCache() = default;
    ~AssemblyGeometryCache();
    AssemblyGeometryCache(const AssemblyGeometryCache&) = delete;
    AssemblyGeometryCache& operator=(const AssemblyGeometryCache&) = delete;

    static std::vector<PartState> capture(const ModelPtrs& parts);
    bool matches(const ModelPtrs& models, bool includeHidden) const;
    AssemblyMeshes cached(const ModelPtrs& models, bool includeHidden) const;
    // Computes what changed in the calling thread.
    AssemblyMeshes update(const ModelPtrs& models, bool includeHidden);
    // GUI thread: returns what is valid now and may start the one
    // background computation on snapshots of the parts.
    AssemblyMeshes updateAsync(const ModelPtrs& models);

    // For the scene: emptied when models go away, or handed over from a
    // cache prepared elsewhere.
    std::map<std::shared_ptr<ModelGroup>, Entry>& entries() { return m_entries; }
    std::shared_ptr<Pending>& pending() { return m_pending; }

private:
    std::map<std::shared_ptr<ModelGroup>, Entry> m_entries;
    std::shared_ptr<Pending> m_pending;
};

// Ends the assembly preview's hand-back of background results for the rest
// of the process; neither waits for nor interrupts a running computation.
void stopAssemblyPreviewTasks();

} // namespace graph
