/*
 * Builds the same triangle list twice, once through CGAL::Euler::add_face and once through
 * addTriangle, and demands identical halfedge connectivity down to the element numbers. cases()
 * makes the lists, build() runs one of them through either path, and expectSameMesh() compares the
 * two results. Equality covers which triangles were refused as well as the finished mesh. A last
 * test counts taken and refused triangles, so that the random lists keep exercising both outcomes.
 */
#include "../src/TriangleFaceBuild.h"

#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/Euler_operations.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Mesh = CGAL::Surface_mesh<CGAL::Epick::Point_3>;
using Triangle = std::array<std::uint32_t, 3>;

struct Built
{
    Mesh mesh;
    std::vector<bool> added; // per triangle: whether the mesh took it
};

// Builds the triangles over vertexCount vertices either through the
// library's general face insertion or through addTriangle.
Built build(std::size_t vertexCount, const std::vector<Triangle>& triangles, bool general)
{
    Built out;
    // Vertices go in first and in order, so a triangle's corner numbers serve directly as vertex
    // indices. The points all lie on one line, which is enough because only connectivity is
    // compared.
    for (std::size_t v = 0; v < vertexCount; ++v)
        out.mesh.add_vertex(CGAL::Epick::Point_3(double(v), 0, 0));
    for (const Triangle& t : triangles) {
        const Mesh::Vertex_index a(t[0]), b(t[1]), c(t[2]);
        // Each triangle meets the mesh its predecessors left, so list order is part of the case.
        // Both calls answer null_face() for a triangle they refuse.
        const auto f = general ? CGAL::Euler::add_face(std::array{a, b, c}, out.mesh)
                               : meshkernel::detail::addTriangle(out.mesh, a, b, c);
        out.added.push_back(f != Mesh::null_face());
    }
    return out;
}

// The whole connectivity, element by element: which halfedge each vertex and
// face names, and every halfedge's next, previous, target and face.
void expectSameMesh(const Built& want, const Built& got)
{
    // The refusals and counts are compared before the loops, which use the wanted mesh's indices
    // to read the other mesh and so need both to be of equal size.
    ASSERT_EQ(want.added, got.added);
    const Mesh &w = want.mesh, &g = got.mesh;
    ASSERT_EQ(w.number_of_vertices(), g.number_of_vertices());
    ASSERT_EQ(w.number_of_halfedges(), g.number_of_halfedges());
    ASSERT_EQ(w.number_of_faces(), g.number_of_faces());
    ASSERT_EQ(w.number_of_removed_edges(), g.number_of_removed_edges());
    for (const auto v : w.vertices())
        ASSERT_EQ(w.halfedge(v), g.halfedge(v)) << "vertex " << v;
    // Sources need no check of their own: a halfedge's source is the target of its opposite, and
    // the opposite follows from the index.
    for (const auto h : w.halfedges()) {
        ASSERT_EQ(w.next(h), g.next(h)) << "halfedge " << h;
        ASSERT_EQ(w.prev(h), g.prev(h)) << "halfedge " << h;
        ASSERT_EQ(w.target(h), g.target(h)) << "halfedge " << h;
        ASSERT_EQ(w.face(h), g.face(h)) << "halfedge " << h;
    }
    for (const auto f : w.faces())
        ASSERT_EQ(w.halfedge(f), g.halfedge(f)) << "face " << f;
}

// A closed latitude-longitude sphere with one point per pole.
std::vector<Triangle> sphere(int rings, int columns, std::size_t& vertexCount)
{
    // Vertex 0 is the first pole, then come rings - 1 rows of columns vertices, then the last
    // pole. With 12 rings and 16 columns, at(2, 3) is 1 + 16 + 3 = 20, at(1, 16) wraps to at(1, 0)
    // = 1, and the last pole is 177, making 178 vertices.
    auto at = [&](int r, int c) -> std::uint32_t {
        if (r == 0)
            return 0;
        if (r == rings)
            return std::uint32_t(1 + (rings - 1) * columns);
        return std::uint32_t(1 + (r - 1) * columns + c % columns);
    };
    std::vector<Triangle> out;
    for (int r = 0; r < rings; ++r)
        for (int c = 0; c < columns; ++c) {
            // Each cell gives two triangles, except beside a pole, where one of them would name
            // the pole twice and is left out. Twelve rings of 16 columns give 16 + 10 * 32 + 16 =
            // 352.
            if (r != rings - 1)
                out.push_back({at(r, c), at(r + 1, c), at(r + 1, c + 1)});
            if (r != 0)
                out.push_back({at(r, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    vertexCount = std::size_t(2 + (rings - 1) * columns);
    return out;
}

struct Case
{
    std::string name;
    std::size_t vertexCount;
    std::vector<Triangle> triangles;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// case.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The seeds are fixed, so both callers, the parameterised suite and the soup count, get the same
// lists.
std::vector<Case> cases()
{
    std::vector<Case> out;
    std::size_t n = 0;
    const auto ball = sphere(12, 16, n);
    out.push_back({"SphereInOrder", n, ball});
    std::mt19937 random(7);
    for (int k = 0; k < 4; ++k) {
        // Shuffled faces meet as separate patches that must be relinked.
        auto shuffled = ball;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        out.push_back({"SphereShuffled" + std::to_string(k), n, shuffled});
    }
    auto holed = ball;
    // The cut comes before the shuffle, so the 20 missing triangles are neighbours in the ordered
    // list and leave 332 with open borders.
    holed.erase(holed.begin() + 40, holed.begin() + 60);
    std::shuffle(holed.begin(), holed.end(), random);
    out.push_back({"OpenSphereShuffled", n, holed});
    out.push_back({"Box",
                   8,
                   {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}}});
    // The first two triangles use edge 0-1 in opposite directions; the third asks for 0 to 1
    // again, which the first already holds.
    out.push_back({"ThreeTrianglesOnOneEdge", 5, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}});
    out.push_back({"DuplicateAndReversedTriangle", 4, {{0, 1, 2}, {0, 1, 2}, {2, 1, 0}, {0, 2, 3}}});
    // The first two triangles touch only at vertex 0, the third joins them, and the last closes
    // the fan around that vertex.
    out.push_back({"BowTieThenBridge", 7, {{0, 1, 2}, {0, 3, 4}, {0, 2, 3}, {0, 4, 5}, {0, 5, 6}, {0, 6, 1}}});
    out.push_back({"CollapsedTriangle", 3, {{0, 0, 1}, {0, 1, 2}}});
    // Random soups over few vertices: wrong windings, non-manifold edges and
    // corners, faces refused half-way through.
    for (int seed = 0; seed < 40; ++seed) {
        // Each soup has its own generator, so its content does not depend on the other cases. The
        // vertex count runs from 5 to 10; seed 7, for example, gives 6. Corners are drawn
        // independently, so a triangle may name one vertex twice.
        std::mt19937 soupRandom(std::uint32_t(100 + seed));
        const std::size_t count = 5 + std::size_t(seed % 6);
        std::uniform_int_distribution<std::uint32_t> corner(0, std::uint32_t(count - 1));
        std::vector<Triangle> soup;
        for (int t = 0; t < 40; ++t)
            soup.push_back({corner(soupRandom), corner(soupRandom), corner(soupRandom)});
        out.push_back({"Soup" + std::to_string(seed), count, soup});
    }
    return out;
}

class TriangleFaceBuild : public ::testing::TestWithParam<Case>
{
};

TEST_P(TriangleFaceBuild, BuildsTheMeshTheGeneralInsertionBuilds)
{
    const Case& c = GetParam();
    const Built want = build(c.vertexCount, c.triangles, true);
    const Built got = build(c.vertexCount, c.triangles, false);
    expectSameMesh(want, got);
}

// GoogleTest needs the returned names to be unique and made of letters, digits and underscores,
// which binds every name given in cases().
INSTANTIATE_TEST_SUITE_P(Meshes, TriangleFaceBuild, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// The soups are only worth their keep when they reach the refusals and the
// relinking; make sure some triangles are refused and some taken.
TEST(TriangleFaceBuildCases, SoupsMixTakenAndRefusedTriangles)
{
    int taken = 0, refused = 0;
    for (const Case& c : cases()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (c.name.rfind("Soup", 0) != 0)
            continue;
        for (const bool added : build(c.vertexCount, c.triangles, false).added)
            ++(added ? taken : refused);
    }
    // The 40 soups hold 1600 triangles together, so each outcome must make up more than a
    // sixteenth of them.
    EXPECT_GT(taken, 100);
    EXPECT_GT(refused, 100);
}

} // namespace
