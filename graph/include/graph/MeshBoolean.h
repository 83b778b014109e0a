#pragma once

// What the model core asks of the mesh-operations subsystem: the Boolean
// subtraction the overlap-free assembly meshes are cut with, and the
// feature-edge extraction of the edge display modes. That subsystem installs
// its engine at start-up; until it does (and after shutdown) there is none.

#include <memory>
#include <utility>
#include <vector>

#include "bramesh/Matrix4.h"

namespace graph {

class RenderMesh;
class RenderSubMesh;

class MeshBooleanEngine
{
public:
    virtual ~MeshBooleanEngine() = default;
    // The part of target outside tool (placed by its matrix in the target's
    // coordinates), keeping the target's colours, coordinates, colour
    // indices and materials; a mesh without facets when nothing remains;
    // null when the subtraction fails. May run on a worker thread.
    virtual std::shared_ptr<RenderMesh> subtractForSlice(
        const std::shared_ptr<RenderMesh>& target,
        const std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>& tool) = 0;
};

class MeshBoolean
{
public:
    MeshBoolean() = delete;

    // Null when no engine is installed or it was shut down, when either
    // mesh has no vertices, or when the engine fails.
    static std::shared_ptr<RenderMesh> subtractForSlice(
        const std::shared_ptr<RenderMesh>& target,
        const std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>& tool);
    // Installs the engine (null removes it).
    static void init(std::shared_ptr<MeshBooleanEngine> engine);
    // Program end: runs the shutdown hook (the assembly preview's stop),
    // then refuses further subtractions.
    static void uninit();
    static void setShutdownHook(void (*hook)());
};

class MeshEdgeExtractor
{
public:
    virtual ~MeshEdgeExtractor() = default;
    // Fills the sub-mesh's edge list with pairs of vertex indices.
    virtual void getEdge(RenderSubMesh& subMesh) = 0;
};

} // namespace graph
