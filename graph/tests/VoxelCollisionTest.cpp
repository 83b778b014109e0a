// The installed collision checker over the 3D packer's voxels.

#include <gtest/gtest.h>

#include "bramesh/Mesh.h"
#include "graph/VoxelCollision.h"

namespace {

// Corners 0 to 3 form the bottom face and 4 to 7 the top, with the minimum corner at the origin.
// The twelve triangles are wound so that their normals point outwards.
std::shared_ptr<bramesh::Mesh> cube(float size)
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    mesh->m_vertices = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0},
                        {0, 0, size}, {size, 0, size}, {size, size, size}, {0, size, size}};
    mesh->m_indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                       1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    return mesh;
}

bramesh::Matrix4 shift(float x)
{
    // Arguments go row by row, which puts the x translation at the end of the first row.
    return bramesh::Matrix4(1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

} // namespace

TEST(VoxelCollision, InstallerHoldsTheChecker)
{
    graph::setVoxelCollision(nullptr);
    EXPECT_EQ(graph::voxelCollision(), nullptr);
    auto checker = graph::makePackingVoxelCollision();
    graph::setVoxelCollision(checker);
    EXPECT_EQ(graph::voxelCollision(), checker);
    // The installed checker is global, so it is taken out again before other tests run.
    graph::setVoxelCollision(nullptr);
    EXPECT_EQ(graph::voxelCollision(), nullptr);
}

TEST(VoxelCollision, CubesCollideWithinOneVoxel)
{
    auto checker = graph::makePackingVoxelCollision();
    const float voxel = 0.2f;
    struct Case { float gap; bool collide; };
    // The cubes first touch, then stand half a voxel apart (0.1 against 0.2), then five voxels
    // apart. Closeness below one voxel still counts as a collision.
    for (const Case c : {Case{0.0f, true}, Case{0.1f, true}, Case{1.0f, false}}) {
        // Frame origin at the union's minimum corner; extents plus two voxels.
        const float second = 2.0f + c.gap;
        auto a = checker->voxelizeMesh(cube(2), bramesh::Matrix4::identity, bramesh::AABB({0, 0, 0}, {2, 2, 2}), voxel);
        // The matrix and the box must describe the same place: both put the cube's minimum corner
        // at x = second.
        auto b = checker->voxelizeMesh(cube(2), shift(second),
                                       bramesh::AABB({second, 0, 0}, {second + 2, 2, 2}), voxel);
        ASSERT_TRUE(a && b);
        a->id = 0;
        b->id = 1;
        b->fixed = true;
        // Matches the minimum corner of the box that b was voxelised with.
        b->position = {second, 0, 0};
        std::vector<std::uint8_t> hits;
        // For gap 1 the second cube starts at 3, so the extents are 5.4 x 2.4 x 2.4. The list
        // holds one obstacle, and hits comes back with one entry for it.
        const bool hit = checker->isCollide({second + 2 + 2 * voxel, 2 + 2 * voxel, 2 + 2 * voxel}, voxel, *a, {b},
                                            {0, 0, 0}, {second + 2, 2, 2}, hits);
        EXPECT_EQ(hit, c.collide) << "gap " << c.gap;
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0] != 0, c.collide);
    }
    // A stop request fails the voxelisation and is cleared.
    checker->setForceStop(true);
    EXPECT_EQ(checker->voxelizeMesh(cube(2), bramesh::Matrix4::identity, bramesh::AABB({0, 0, 0}, {2, 2, 2}), voxel),
              nullptr);
    // The same arguments succeed now, so the stop request lasted for a single call.
    EXPECT_NE(checker->voxelizeMesh(cube(2), bramesh::Matrix4::identity, bramesh::AABB({0, 0, 0}, {2, 2, 2}), voxel),
              nullptr);
}
