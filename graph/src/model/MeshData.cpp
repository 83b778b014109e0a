/*
 * Read-only checks over a MeshData: its triangle count, color use, index ranges, finite positions
 * and whether its surface is closed. They walk the sub-meshes or the shared vertex array and stop
 * at the first failure. Only checkPositionsFinite leaves a trace, by printing and noting a load
 * fault.
 */
#include <graph_model/MeshData.h>

#include <graph_model/LoadNotes.h>
#include <graph_model/StlFormat.h>

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace graph::model {

std::size_t MeshData::facetCount() const
{
    std::size_t n = 0;
    for (const SubMeshData& s : subMeshes) {
        n += s.facets.size() / 3;
    }
    return n;
}

// Relies on the order of the color mode values. A mesh without sub-meshes counts as uniform.
bool MeshData::isUniform() const
{
    for (const SubMeshData& s : subMeshes) {
        if (s.colorMode >= kColorPerVertex) {
            return false;
        }
    }
    return true;
}

bool MeshData::indicesValid() const
{
    // An empty list passes, so sub-meshes without UVs or colors are valid.
    auto within = [](const std::vector<std::uint32_t>& idx, std::size_t n) {
        for (std::uint32_t i : idx) {
            if (i >= n) {
                return false;
            }
        }
        return true;
    };
    for (const SubMeshData& s : subMeshes) {
        if (s.facets.size() % 3 != 0 || !within(s.facets, vertices.size()) || !within(s.coordsIndices, coords.size())
            || !within(s.colorIndices, colors.size())) {
            return false;
        }
    }
    return true;
}

bool positionsFinite(const MeshData& mesh, const bramesh::Matrix4& placement)
{
    const auto finite = [](const bramesh::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    for (const bramesh::Vector3& p : mesh.vertices) {
        if (!finite(p)) {
            return false;
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!std::isfinite(placement[r][c])) {
                return false;
            }
        }
    }
    // Finite positions can still overflow once placed.
    if (!(placement == bramesh::Matrix4::identity)) {
        // A coordinate of 1e38 scaled by 10 exceeds the float range of about 3.4e38. The identity
        // needs no second pass.
        for (const bramesh::Vector3& p : mesh.vertices) {
            if (!finite(placePoint(placement, p))) {
                return false;
            }
        }
    }
    return true;
}

bool checkPositionsFinite(const MeshData& mesh, const bramesh::Matrix4& placement)
{
    if (positionsFinite(mesh, placement)) {
        return true;
    }
    std::printf("Model refused: positions that are not finite numbers (NaN or infinite)\n");
    noteLoadFault(LoadFault::NonFiniteCoordinates);
    return false;
}

// Compares indices, not positions: a closed shape whose triangles do not share vertex indices
// fails.
bool isManifoldAndOriented(const MeshData& mesh)
{
    // Directed edge -> uses; an oriented manifold uses each directed edge
    // once and its reverse once.
    std::unordered_map<std::uint64_t, int> edges;
    std::size_t triangles = 0;
    for (const SubMeshData& s : mesh.subMeshes) {
        for (std::size_t i = 0; i + 2 < s.facets.size(); i += 3) {
            ++triangles;
            for (int k = 0; k < 3; ++k) {
                const std::uint64_t a = s.facets[i + k], b = s.facets[i + (k + 1) % 3];
                if (a == b) {
                    return false;
                }
                // Packs the edge into one key, so 1 -> 2 is 0x0000000100000002. A second use means
                // neighbours wound in opposite senses or too many triangles on that edge.
                if (++edges[a << 32 | b] > 1) {
                    return false;
                }
            }
        }
    }
    // Without this an empty mesh would pass, having no edge to fail on.
    if (triangles == 0) {
        return false;
    }
    for (const auto& [key, uses] : edges) {
        // Swapping the halves gives the reverse edge; on an open border it is absent. A closed
        // tetrahedron has 12 directed edges in 6 such pairs.
        if (edges.find((key << 32) | (key >> 32)) == edges.end()) {
            return false;
        }
    }
    return true;
}

} // namespace graph::model
