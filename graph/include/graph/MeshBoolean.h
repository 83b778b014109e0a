#pragma once

// Mesh Booleans for the rest of the system: render meshes placed by their
// matrices go in as operands of a boolean engine, the result comes back as
// a render mesh. One process-wide factory, installed at start-up and
// withdrawn at shutdown, gives each MeshBoolean object its own engine.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "bramesh/Matrix4.h"

namespace meshbool3d {
class Processor;
}

namespace graph {

class RenderMesh;
class RenderSubMesh;

// The operand slot of addMesh.
enum BooleanChannel : int { BooleanChannelFirst = 0, BooleanChannelSecond = 1 };

// The operation of doBoolean: 1 union, 2 intersection, 3 first minus
// second, 4 second minus first.
enum BooleanMode : int { BooleanUnion = 1, BooleanIntersection = 2, BooleanSubtractAB = 3, BooleanSubtractBA = 4 };

using BooleanOperand = std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>;

class MeshBoolean
{
public:
    // Installs the in-process engine factory; the path is not read.
    static bool init(std::string modulePath);
    // Stops the assembly preview computations, then refuses new engines;
    // live engines keep working until destroyed.
    static void uninit();

    MeshBoolean();
    ~MeshBoolean();
    MeshBoolean(const MeshBoolean&) = delete;
    MeshBoolean& operator=(const MeshBoolean&) = delete;

    // Several meshes in one channel are united before the operation.
    bool addMesh(const BooleanOperand& operand, BooleanChannel channel);
    bool doBoolean(BooleanMode mode);
    // Appends the result's points to out and its faces to one new sub-mesh.
    bool getMesh(std::shared_ptr<RenderMesh>& out);
    double resultVolume() const;
    bool hasResultVolume() const;
    // Drops all operands and the result.
    void reset();

    // target minus the placed cutter, keeping the target's sub-meshes,
    // materials, colours and texture coordinates on what survives; the cut
    // surface gets a sub-mesh of its own. An empty mesh when nothing is left,
    // null on any failure.
    static std::shared_ptr<RenderMesh> subtractForSlice(const std::shared_ptr<RenderMesh>& target,
                                                        const BooleanOperand& cutter);

    static void* s_hModule;
    static meshbool3d::Processor* (*s_meshbool3dCreate)();

private:
    meshbool3d::Processor* m_engine = nullptr;
};

} // namespace graph
