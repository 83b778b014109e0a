/*
 * Turns a model into a plain triangle mesh by way of an STL file and measures whether that mesh is
 * a closed, cleanly wound solid. The two round trips gather triangles, write them to the given
 * path and read them back; the measuring function then takes such a mesh and returns its counts
 * and volume. Edges and shells are judged by vertex index, not by position, so corners must
 * already be joined when a mesh is measured.
 */
#include "PlacedStl.h"

#include <map>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include <meshkernel/SelfIntersections.h>

#include "graph/RenderSubMesh.h"

namespace graph::test {

StlFacts stlFacts(const brokenmesh::Mesh& m)
{
    StlFacts facts;
    facts.triangles = m.triangles.size();
    std::vector<std::uint32_t> parent(m.vertices.size());
    std::iota(parent.begin(), parent.end(), 0u);
    // Finds the representative vertex of a shell, halving the path on the way: with the chain 3 to
    // 2 to 1 to 0, root(3) hangs 3 on 1 and returns 0.
    const auto root = [&](std::uint32_t v) {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    // Volume about the first corner: far out, the corners' own magnitudes
    // would cancel away the digits that matter.
    const brokenmesh::Vec3 o = m.vertices.empty() ? brokenmesh::Vec3{} : m.vertices.front();
    for (const auto& t : m.triangles) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            const brokenmesh::Vec3& v = m.vertices[t[k]];
            p[k][0] = double(v.x) - o.x;
            p[k][1] = double(v.y) - o.y;
            p[k][2] = double(v.z) - o.z;
            ++directed[{t[k], t[(k + 1) % 3]}];
            // One shared vertex is enough to join, so bodies touching at a single corner count as
            // one shell.
            parent[root(t[k])] = root(t[(k + 1) % 3]);
        }
        const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        const bool repeated = t[0] == t[1] || t[1] == t[2] || t[2] == t[0];
        facts.degenerate += repeated || (n[0] == 0 && n[1] == 0 && n[2] == 0) ? 1 : 0;
        // Signed volume of the tetrahedron from the origin to this face; over a closed mesh wound
        // outward the sum is positive, and negative if wound inward.
        facts.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) +
                         p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
                         p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                        6.0;
    }
    for (const auto& [edge, uses] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        // Counts distinct directed edges: if a to b is used twice and b to a once, both entries
        // are bad, which adds 2.
        facts.badEdges += uses == 1 && back != directed.end() && back->second == 1 ? 0 : 1;
    }
    std::vector<std::uint8_t> used(m.vertices.size(), 0);
    for (const auto& t : m.triangles)
        for (std::uint32_t v : t)
            used[v] = 1;
    // A vertex in no triangle is its own root and would pass for a shell without the used check.
    for (std::uint32_t v = 0; v < parent.size(); ++v)
        facts.shells += used[v] && root(v) == v ? 1 : 0;
    std::vector<float> xyz;
    for (const auto& v : m.vertices)
        xyz.insert(xyz.end(), {v.x, v.y, v.z});
    std::vector<std::uint32_t> indices;
    for (const auto& t : m.triangles)
        indices.insert(indices.end(), t.begin(), t.end());
    facts.crossingPairs =
        meshkernel::selfIntersectingPairs(xyz.data(), m.vertices.size(), indices.data(), m.triangles.size()).size();
    return facts;
}

brokenmesh::Mesh stlRoundTrip(const RenderMesh& mesh, const QString& path)
{
    brokenmesh::Mesh out;
    for (const auto& v : mesh.vertices())
        out.vertices.push_back({v.x, v.y, v.z});
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        // An incomplete last triple is dropped: 7 indices give 2 triangles.
        for (std::size_t i = 0; i + 2 < f.size(); i += 3)
            out.triangles.push_back({f[i], f[i + 1], f[i + 2]});
    }
    brokenmesh::Mesh back;
    EXPECT_TRUE(brokenmesh::writeStl(path.toStdString(), out));
    EXPECT_TRUE(brokenmesh::readStl(path.toStdString(), back));
    return back;
}

brokenmesh::Mesh placedStlRoundTrip(const MeshModel& model, const QString& path)
{
    const bramesh::Matrix4 placement = model.realTransformedMatrix();
    const RenderMesh& mesh = *model.getModelMesh();
    brokenmesh::Mesh placed;
    for (std::uint32_t f = 0; f < mesh.facetCount(); ++f) {
        bramesh::Vector3 v[3];
        mesh.getTriangle(f, v[0], v[1], v[2]);
        const auto first = static_cast<std::uint32_t>(placed.vertices.size());
        for (const bramesh::Vector3& corner : v) {
            const bramesh::Vector3 p = placement * corner;
            placed.vertices.push_back({p.x, p.y, p.z});
        }
        // Corners are not shared here, facet 2 taking 6, 7 and 8; neighbours meet only once
        // reading back joins equal positions.
        placed.triangles.push_back({first, first + 1, first + 2});
    }
    brokenmesh::Mesh back;
    EXPECT_TRUE(brokenmesh::writeStl(path.toStdString(), placed));
    EXPECT_TRUE(brokenmesh::readStl(path.toStdString(), back));
    return back;
}

} // namespace graph::test
