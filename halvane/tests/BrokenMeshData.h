#pragma once

// The broken-mesh fixtures' meshes as the repair core's own mesh data.

#include "BrokenMesh.h"
#include "MeshData.h"

namespace hlvtest {

inline hlv::MeshData meshDataOf(const brokenmesh::Mesh& m)
{
    hlv::MeshData out;
    for (const auto& v : m.vertices) {
        out.addVertex(v.x, v.y, v.z);
    }
    for (const auto& t : m.triangles) {
        out.addTriangle(t[0], t[1], t[2]);
    }
    return out;
}

} // namespace hlvtest
