/*
 * Builds small meshes and pre-filled interface structs for the tests. A Mesh owns its vectors,
 * while view() and input() store bare pointers, so the Mesh and the view array must outlive the
 * call that reads them, and the Mesh must not grow once view() is taken. The helpers for options
 * and input zero every field they do not fill.
 */
#pragma once

#include "halvane/halvane.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace apitest {

// A plain mesh the tests build their parts from.
struct Mesh {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertexCount() const { return std::uint32_t(positions.size() / 3); }
    std::uint64_t triangleCount() const { return indices.size() / 3; }
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
};

// Unit cube at (x0, y0, z0) with outward triangles; 8 vertices, 12 triangles.
inline Mesh cube(float x0 = 0.0f, float y0 = 0.0f, float z0 = 0.0f, float size = 1.0f)
{
    Mesh m;
    // Bits 0, 1 and 2 of i pick the far side in x, y and z, so vertex 5 is (x0 + size, y0, z0 +
    // size).
    for (int i = 0; i < 8; ++i) {
        m.positions.push_back(x0 + ((i & 1) ? size : 0.0f));
        m.positions.push_back(y0 + ((i & 2) ? size : 0.0f));
        m.positions.push_back(z0 + ((i & 4) ? size : 0.0f));
    }
    const std::uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
        {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) {
        m.addTriangle(f[0], f[1], f[2]);
    }
    return m;
}

inline void append(Mesh& to, const Mesh& from)
{
    // Taken before the positions grow, or the appended indices would point past the new vertices.
    const std::uint32_t base = to.vertexCount();
    to.positions.insert(to.positions.end(), from.positions.begin(), from.positions.end());
    for (std::uint32_t i : from.indices) {
        to.indices.push_back(base + i);
    }
}

inline RepairMeshView view(const Mesh& m, std::uint64_t id = 1)
{
    RepairMeshView v{};
    v.partId = id;
    v.positions = m.positions.data();
    v.vertexCount = m.vertexCount();
    v.indices = m.indices.data();
    v.triangleCount = m.triangleCount();
    return v;
}

inline RepairPipelineOptions options(std::uint32_t action = 0)
{
    RepairPipelineOptions o{};
    o.structSize = sizeof(RepairPipelineOptions);
    o.action = action;
    return o;
}

inline RepairPipelineInput input(const RepairMeshView* views, std::uint32_t count)
{
    RepairPipelineInput in{};
    in.structSize = sizeof(RepairPipelineInput);
    in.abiVersion = 1;
    in.meshes = views;
    in.meshCount = count;
    return in;
}

inline RepairPipelineResult result()
{
    RepairPipelineResult r;
    // A field that a call leaves unwritten keeps this pattern and cannot pass for zero. structSize
    // is set afterwards because the fill overwrites it.
    std::memset(&r, 0x5A, sizeof(r));
    r.structSize = sizeof(RepairPipelineResult);
    return r;
}

} // namespace apitest
