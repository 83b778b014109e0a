/*
 * Checks which triangle edges are drawn as lines and how a mesh is split into connected parts.
 * Small meshes are built in memory, passed to MeshEdge or MeshSplit, and judged by the counts and
 * positions that come back. Edge results are written into the sub-meshes themselves as a flat list
 * of vertex indices, two per line, so 12 edges give 24 entries. Parts come back as separate meshes
 * in a vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "MeshopsFixtures.h"
#include "bramesh/Mesh.h"
#include "graph/MeshEdge.h"

namespace graph {
namespace {

using namespace meshopstest;

// Puts the smaller index first in each pair, so the same edge stored as (3,1) or (1,3) is found as
// (1,3). Duplicates collapse here, which is why tests that count edges use the raw list size
// instead.
std::set<std::pair<std::uint32_t, std::uint32_t>> edgeSet(const RenderSubMesh& sub)
{
    std::set<std::pair<std::uint32_t, std::uint32_t>> out;
    // Comparing i + 1 with the size keeps an empty list from wrapping an unsigned subtraction.
    for (std::size_t i = 0; i + 1 < sub.edges().size(); i += 2)
        out.insert(std::minmax(sub.edges()[i], sub.edges()[i + 1]));
    return out;
}

// Same cube with separate vertices for each face.
std::shared_ptr<RenderMesh> faceSplitCube()
{
    const auto shared = cube();
    auto mesh = std::make_shared<RenderMesh>("split");
    auto sub = mesh->createSubMesh();
    const auto& f = shared->subMeshes()[0]->facets();
    for (std::size_t face = 0; face < f.size(); face += 6) { // two triangles per side
        // The map is fresh for each side, so corners are shared by its two triangles but not with
        // neighbouring sides. The first side {0,2,1,1,2,3} becomes {0,1,2,2,1,3} with four
        // vertices; the whole cube ends with 24.
        std::map<std::uint32_t, std::uint32_t> own;
        for (std::size_t k = face; k < face + 6; ++k) {
            // The current vertex count is the index the new vertex will get, so it must be read
            // before the push_back below.
            auto [it, added] = own.try_emplace(f[k], std::uint32_t(mesh->vertices().size()));
            if (added)
                mesh->vertices().push_back(shared->vertices()[f[k]]);
            sub->facets().push_back(it->second);
        }
    }
    mesh->generateNormal();
    return mesh;
}

// The angle is the one between the two triangle normals, so 0 is flat and 180 is folded shut. For
// 90 the last vertex is (0.5, 0, 1) and the normals are +z and +y; for 170 it lies almost on top
// of vertex 2.
std::shared_ptr<RenderMesh> fold(float degreesApart)
{
    // Two triangles on the edge (0,1) along x; the second turned about it.
    auto mesh = std::make_shared<RenderMesh>("fold");
    const float a = (180.0f - degreesApart) * 3.14159265f / 180.0f;
    mesh->vertices() = {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, std::cos(a), std::sin(a)}};
    // The shared edge runs 0 to 1 in the first triangle and 1 to 0 in the second, which keeps
    // their winding consistent.
    mesh->createSubMesh()->facets() = {0, 1, 2, 1, 0, 3};
    mesh->generateNormal();
    return mesh;
}

TEST(MeshEdge, DrawnEdges)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<RenderMesh> mesh;
        // Expected length of the index list, twice the number of lines: the 90 degree fold has
        // four borders and the crease, so 10.
        std::size_t indices;
    };
    auto square = std::make_shared<RenderMesh>("square");
    square->vertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    square->createSubMesh()->facets() = {0, 1, 2, 0, 2, 3};
    square->generateNormal();
    const Case cases[] = {
        {"shared cube: 12 edges, no diagonals", cube(), 24},
        {"cube with a vertex set per face: each edge twice", faceSplitCube(), 48},
        {"flat square: the border only", square, 8},
        {"fold 170 degrees apart: not drawn, two borders each side", fold(170), 8},
        {"fold 90 degrees apart: drawn", fold(90), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshEdge edges;
        EXPECT_EQ(edges.extractEdge(c.mesh, nullptr, nullptr), 0);
        EXPECT_EQ(c.mesh->subMeshes()[0]->edges().size(), c.indices);
    }
    const auto c = cube();
    MeshEdge().extractEdge(c, nullptr, nullptr);
    for (const auto& [a, b] : edgeSet(*c->subMeshes()[0])) {
        const auto d = c->vertices()[a] - c->vertices()[b];
        // Cube edges differ in one coordinate by 1; a face diagonal would sum to 2.
        EXPECT_FLOAT_EQ(std::abs(d.x) + std::abs(d.y) + std::abs(d.z), 1.0f); // an edge, not a diagonal
    }
    // The loop above has already filled the edges of this mesh. Its diagonal 0-2 is shared by two
    // coplanar triangles and must not appear.
    EXPECT_TRUE(edgeSet(*square->subMeshes()[0]).count({0, 2}) == 0);
}

// Shared with the callback, which is a plain function and cannot capture; a test clears it before
// use.
std::vector<int> s_reports;
void recordEdgeProgress(int percent, void*)
{
    s_reports.push_back(percent);
}

TEST(MeshEdge, ProgressAndEmptyInput)
{
    MeshEdge edges;
    s_reports.clear();
    EXPECT_EQ(edges.extractEdge(nullptr, recordEdgeProgress, nullptr), -1);
    EXPECT_TRUE(s_reports.empty());

    auto mesh = cube();
    mesh->createSubMesh(); // no triangles
    // Stale entries must be cleared even when the sub-mesh has no triangles to process.
    mesh->subMeshes()[1]->edges() = {1, 2};
    EXPECT_EQ(edges.extractEdge(mesh, recordEdgeProgress, nullptr), 0);
    EXPECT_TRUE(mesh->subMeshes()[1]->edges().empty());
    ASSERT_FALSE(s_reports.empty());
    EXPECT_TRUE(std::is_sorted(s_reports.begin(), s_reports.end()));
    EXPECT_EQ(s_reports.back(), 100);
    // Each step ends on its last value: 40 and 50 for the first sub-mesh,
    // 90 and 100 for the empty one.
    for (const int v : {40, 50, 90, 100})
        EXPECT_NE(std::find(s_reports.begin(), s_reports.end(), v), s_reports.end()) << v;
}

std::shared_ptr<bramesh::Mesh> toMesh(std::initializer_list<std::shared_ptr<RenderMesh>> meshes)
{
    auto out = std::make_shared<bramesh::Mesh>();
    for (const auto& m : meshes) {
        // Taken before the vertices are appended, so that it is the offset of this mesh: index 0
        // of a second cube becomes 8.
        const auto base = std::uint32_t(out->m_vertices.size());
        out->m_vertices.insert(out->m_vertices.end(), m->vertices().begin(), m->vertices().end());
        for (const auto i : m->subMeshes()[0]->facets())
            out->m_indices.push_back(base + i);
    }
    return out;
}

TEST(MeshSplit, ConnectedParts)
{
    {
        // Two disjoint cubes; the second listed first in the vertex order
        // of its triangles does not matter: parts follow the lowest vertex.
        auto mesh = toMesh({cube(1, 5, 0, 0), cube()});
        std::vector<std::shared_ptr<bramesh::Mesh>> parts;
        EXPECT_TRUE(MeshSplit().splitMesh(mesh, parts));
        ASSERT_EQ(parts.size(), 2u);
        for (const auto& p : parts) {
            EXPECT_EQ(p->m_vertices.size(), 8u);
            EXPECT_EQ(p->getTriangleSize(), 12u);
        }
        // The cube at x = 5 was given first and owns vertices 0 to 7, so it is part 0 despite its
        // larger position.
        EXPECT_FLOAT_EQ(parts[0]->m_boundingBox.min.x, 5.0f);
        EXPECT_FLOAT_EQ(parts[1]->m_boundingBox.min.x, 0.0f);
        EXPECT_EQ(parts[0]->m_indices[0], mesh->m_indices[0]); // corner order kept
    }
    {
        // Two cubes sharing one corner vertex stay one part: the input itself.
        auto mesh = toMesh({cube(), cube(1, 1, 1, 1)});
        // The second cube's corner (1,1,1), vertex 8, becomes the first's vertex 7.
        for (auto& i : mesh->m_indices)
            i = i == 8 ? 7 : (i > 8 ? i - 1 : i);
        // Indices above 8 were moved down by one, so removing this vertex keeps them in step and
        // leaves 15.
        mesh->m_vertices.erase(mesh->m_vertices.begin() + 8);
        std::vector<std::shared_ptr<bramesh::Mesh>> parts;
        MeshSplit().splitMesh(mesh, parts);
        ASSERT_EQ(parts.size(), 1u);
        // Compares pointers: an unsplit mesh is handed back, not copied, so changing the part
        // changes the input.
        EXPECT_EQ(parts[0], mesh);
    }
    {
        // Merely coincident, separate vertices make separate parts.
        auto mesh = toMesh({cube(), cube(1, 1, 1, 1)});
        // Connection is decided by shared indices, not by equal positions.
        std::vector<std::shared_ptr<bramesh::Mesh>> parts;
        MeshSplit().splitMesh(mesh, parts);
        EXPECT_EQ(parts.size(), 2u);
    }
    {
        // A vertex no triangle uses is a part of its own.
        auto mesh = toMesh({cube()});
        mesh->m_vertices.emplace_back(9, 9, 9);
        std::vector<std::shared_ptr<bramesh::Mesh>> parts;
        MeshSplit().splitMesh(mesh, parts);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[1]->m_vertices.size(), 1u);
        EXPECT_EQ(parts[1]->getTriangleSize(), 0u);
    }
}

} // namespace
} // namespace graph

namespace graph {
namespace {

TEST(MeshEdge, LoadedMeshesCarryTheirEdges)
{
    const auto box = meshopstest::loadStl("stl/prusa-shapes/box.stl");
    ASSERT_TRUE(box);
    // No extraction is requested here, so loading must already have done it.
    EXPECT_EQ(box->subMeshes()[0]->edges().size(), 24u);
}

} // namespace
} // namespace graph
