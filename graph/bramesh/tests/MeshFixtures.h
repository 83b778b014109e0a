/*
 * Indexed triangle soup built in memory: makers return a RawMesh by value, meshes can be joined
 * with append, and unitNormals derives one normal per index triple from the winding.
 */
#pragma once

// Small meshes with outward winding for the mesh tests.

#include <cstdint>
#include <vector>

#include "bramesh/Vector3.h"

namespace bramesh::test {

struct RawMesh
{
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;

    void append(const RawMesh& other)
    {
        // Taken before the insert, since the other mesh's index 0 must land on the first new
        // vertex: with 4 vertices held, 0 becomes 4.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        for (std::uint32_t i : other.indices)
            indices.push_back(i + base);
    }

    std::vector<Vector3> unitNormals() const
    {
        std::vector<Vector3> n;
        // The bound f + 2 drops a trailing group of one or two indices.
        for (std::size_t f = 0; f + 2 < indices.size(); f += 3) {
            const Vector3& a = vertices[indices[f]];
            n.push_back((vertices[indices[f + 1]] - a).cross(vertices[indices[f + 2]] - a).normalisedCopy());
        }
        return n;
    }
};

// Needs lo below hi on each axis; swapping one pair would turn the winding inward.
inline RawMesh box(const Vector3& lo, const Vector3& hi)
{
    RawMesh m;
    m.vertices = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                  {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    m.indices = {0, 2, 1, 0, 3, 2,  // bottom
                 4, 5, 6, 4, 6, 7,  // top
                 0, 1, 5, 0, 5, 4,  // y = lo
                 3, 7, 6, 3, 6, 2,  // y = hi
                 0, 4, 7, 0, 7, 3,  // x = lo
                 1, 2, 6, 1, 6, 5}; // x = hi
    return m;
}

inline RawMesh tetrahedron()
{
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}};
}

} // namespace bramesh::test
