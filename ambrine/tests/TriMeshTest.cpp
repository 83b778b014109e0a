/*
 * Checks how a triangle soup becomes an indexed mesh: TriMeshData welds equal points in the
 * caller's vector and links faces across shared edges, then TriMesh takes over the welded points.
 * The tests therefore build the data before the mesh. Expected indices follow the order in which
 * points first appear in the soup.
 */
#include "TriMesh.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ambrine;

TEST(TriMesh, WeldsSharedEdgeAndPairsFaces)
{
    // Second triangle listed as the new point, then the shared two.
    std::vector<Point3i32> soup = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}};
    TriMeshData data(soup, 0xff0000ffu);
    // The constructor shrinks the vector it is given: six corners become four points, and (10, 10,
    // 0), first met fourth, gets index 3.
    ASSERT_EQ(soup.size(), 4u);
    const auto& g = data.groups.at(0);
    ASSERT_EQ(g.faces.size(), 2u);
    EXPECT_EQ(g.faces[0], (Triple{0, 1, 2}));
    EXPECT_EQ(g.faces[1], (Triple{3, 2, 1}));
    // The shared edge 1-2 lies opposite the first vertex of both faces, and the neighbour shows up
    // in slot 0 of each.
    EXPECT_EQ(g.adjacents[0].groups[0], 0);
    EXPECT_EQ(g.adjacents[0].faces[0], 1);
    EXPECT_EQ(g.adjacents[1].faces[0], 0);
    EXPECT_EQ(g.adjacents[0].groups[1], tri_adjacent_t::kEmpty);
    ASSERT_EQ(g.materials.size(), 1u);
    EXPECT_EQ(g.materials[0].color, 0xff0000ffu);
}

TEST(TriMesh, SameDirectionEdgeIsNotAdjacent)
{
    // Welded, the faces are (0, 1, 2) and (3, 1, 2). Both run from 1 to 2, so their windings
    // disagree and they are not linked.
    std::vector<Point3i32> soup = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}};
    TriMeshData data(soup, 0);
    EXPECT_EQ(data.groups[0].adjacents[0].groups[0], tri_adjacent_t::kEmpty);
    EXPECT_EQ(data.groups[0].adjacents[1].groups[0], tri_adjacent_t::kEmpty);
}

TEST(TriMesh, TetrahedronHasThreeNeighboursPerFaceAndArea)
{
    Point3i32 a{0, 0, 0}, b{100, 0, 0}, c{0, 100, 0}, d{0, 0, 100};
    // Each of the six edges is used once in each direction, as pairing needs.
    std::vector<Point3i32> soup = {a, c, b, a, b, d, a, d, c, b, c, d};
    TriMeshData data(soup, 0);
    auto shared = std::make_shared<TriMeshData>(std::move(data));
    TriMesh mesh(soup, shared);
    EXPECT_TRUE(soup.empty());
    for (const auto& adj : shared->groups[0].adjacents)
        for (int s = 0; s < 3; ++s)
            EXPECT_NE(adj.groups[s], tri_adjacent_t::kEmpty);
    // Three right-angled faces of 5000 plus the slanted one of about 8660.25, whose sides are 100
    // * sqrt(2) long.
    const double expected = 3 * 5000.0 + 0.5 * std::sqrt(3.0) * 100 * 100 * 2 / 2;
    EXPECT_NEAR(mesh.getSurfaceArea(), expected, 1e-6);
    EXPECT_EQ(mesh.box[1].z, 100);
}

TEST(TriMesh, EmptyMeshAndScaleTruncation)
{
    std::vector<Point3i32> none;
    auto data = std::make_shared<TriMeshData>(none, 0);
    TriMesh empty(none, data);
    // With no points to shrink it, the lower corner keeps the largest int.
    EXPECT_EQ(empty.box[0].x, 2147483647);
    EXPECT_EQ(empty.getSurfaceArea(), 0.0);

    std::vector<Point3i32> soup = {{3, 0, 0}, {-3, 0, 0}, {0, 3, 0}, {7, 7, 7}};
    TriMeshData d2(soup, 0); // the seventh-style trailing vertex is dropped
    EXPECT_EQ(d2.groups[0].faces.size(), 1u);
    TriMesh m(soup, std::make_shared<TriMeshData>(std::move(d2)));
    m.scale(0.5f, 0.5f, 1.0f);
    // 1.5 becomes 1 and -1.5 becomes -1: scaling truncates toward zero, where flooring would give
    // -2.
    EXPECT_EQ(m.vertices[0].x, 1);
    EXPECT_EQ(m.vertices[1].x, -1);
}
