// Voxel shell clean-up: tiny bubbles dropped unless a small source part lies
// there, cavities kept, reversed faces turned, the mesh compacted.
#include "WireSupport.h"

#include "VoxelShells.h"
#include "tolvikwire/MeshShells.h"

#include "PassMeshes.h"

#include <gtest/gtest.h>

using namespace tolviktest;
using repairappearance::postprocessVoxelShells;
using repairappearance::ShellStats;

namespace {

using passtest::always;

repairwire::Mesh cubeWithBubble(float bubble)
{
    repairwire::Mesh m = box(20);
    appendBox(m, 25, 25, 25, 25 + bubble, 25 + bubble, 25 + bubble);
    return m;
}

TEST(VoxelShells, TinyBubbleTable)
{
    const float voxel[3] = {0.5f, 0.5f, 0.5f};
    repairwire::Mesh bead = box(20);
    appendBox(bead, 24.95f, 24.95f, 24.95f, 25.35f, 25.35f, 25.35f);
    const struct {
        const char* name;
        repairwire::Mesh result;
        repairwire::Mesh source;
        std::uint64_t sourceComponents;
        std::uint64_t before, after, removed, protectedParts;
    } cases[] = {
        {"bubble in the air, one source part", cubeWithBubble(0.3f), box(20), 1, 2, 1, 12, 0},
        {"bubble where a small source bead lies", cubeWithBubble(0.3f), bead, 2, 2, 2, 0, 1},
        {"bubble with no source part near it", cubeWithBubble(0.3f), [] {
             repairwire::Mesh m = box(20);
             appendBox(m, -9, -9, -9, -8.6f, -8.6f, -8.6f);
             return m;
         }(), 2, 2, 1, 12, 0},
        {"bubble as large as a voxel on one axis", [] {
             repairwire::Mesh m = box(20);
             appendBox(m, 25, 25, 25, 25.5f, 25.1f, 25.1f);
             return m;
         }(), box(20), 1, 2, 2, 0, 0},
        {"speck a voxel and a half long on the source's surface", [] {
             repairwire::Mesh m = box(20);
             appendBox(m, 20.05f, 5, 5, 20.8f, 5.1f, 5.1f);
             return m;
         }(), box(20), 1, 2, 1, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh result = c.result;
        ShellStats stats;
        ASSERT_TRUE(postprocessVoxelShells(c.source, result, voxel, c.sourceComponents, always, stats));
        EXPECT_EQ(stats.componentsBefore, c.before);
        EXPECT_EQ(stats.componentsAfter, c.after);
        EXPECT_EQ(stats.removedTriangles, c.removed);
        EXPECT_EQ(stats.protectedSourceParts, c.protectedParts);
        EXPECT_EQ(result.triangleCount(), c.result.triangleCount() - c.removed);
        if (c.removed) {
            EXPECT_EQ(result.vertexCount(), 8u); // the bubble's corners are gone
            for (float p : result.positions)
                EXPECT_LE(p, 20.0f);
        }
        EXPECT_NO_THROW(result.validate());
    }
}

TEST(VoxelShells, CavitiesReversedFacesAndNoVoxel)
{
    const float voxel[3] = {0.5f, 0.5f, 0.5f};
    repairwire::Mesh hollow = box(20);
    appendBox(hollow, 5, 5, 5, 15, 15, 15, true);
    ShellStats stats;
    repairwire::Mesh result = hollow;
    ASSERT_TRUE(postprocessVoxelShells(hollow, result, voxel, 1, always, stats));
    EXPECT_EQ(stats.retainedCavities, 1u);
    EXPECT_EQ(stats.componentsAfter, 2u);
    // The cavity rightly faces into the solid: nothing is reported reversed
    // and nothing is turned, so the result still bounds the hollow solid.
    EXPECT_EQ(stats.flippedTriangles, 0u);
    EXPECT_TRUE(graph::meshshells::Mesh(result.positions, result.indices, true).valid);

    // One face turned the wrong way: the library's orientation check finds
    // it and it is written back with corners 0, 2, 1.
    repairwire::Mesh turned = box(20);
    std::swap(turned.indices[4], turned.indices[5]);
    result = turned;
    ASSERT_TRUE(postprocessVoxelShells(turned, result, voxel, 1, always, stats));
    EXPECT_EQ(stats.flippedTriangles, 1u);
    EXPECT_TRUE(graph::meshshells::Mesh(result.positions, result.indices, true).valid);

    // A voxel size of 0 on one axis: nothing is done.
    const float flat[3] = {0.5f, 0.0f, 0.5f};
    result = cubeWithBubble(0.3f);
    stats.componentsBefore = 9;
    ASSERT_TRUE(postprocessVoxelShells(box(20), result, flat, 1, always, stats));
    EXPECT_EQ(stats.componentsBefore, 0u);
    EXPECT_TRUE(result == cubeWithBubble(0.3f));

    // A stop asked by the caller.
    result = cubeWithBubble(0.3f);
    EXPECT_FALSE(postprocessVoxelShells(box(20), result, voxel, 1, [](double f) { return f < 0.5; }, stats));
}

} // namespace

// Asked to stop at a split, the clean-up stops once the kept shells are
// counted as a split of a one-piece source, and only then: a rebuild that
// keeps one shell, a source already in pieces, or a caller that did not ask
// get the whole clean-up, the same mesh as without the question.
TEST(VoxelShells, StopsAtASplitOnlyWhereOnePieceCameApart)
{
    const float voxel[3] = {0.5f, 0.5f, 0.5f};
    repairwire::Mesh twoBlocks = box(20);
    appendBox(twoBlocks, 30, 0, 0, 50, 20, 20);
    const struct {
        const char* name;
        repairwire::Mesh result;
        std::uint64_t sourceComponents;
        bool stopAtSplit, split;
        std::uint64_t after;
    } cases[] = {
        {"one piece rebuilt as two blocks", twoBlocks, 1, true, true, 2},
        {"the same, not asked", twoBlocks, 1, false, false, 2},
        {"two pieces rebuilt as two blocks", twoBlocks, 2, true, false, 2},
        {"one piece rebuilt with a bubble dropped", cubeWithBubble(0.3f), 1, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh result = c.result;
        ShellStats stats;
        ASSERT_TRUE(postprocessVoxelShells(box(20), result, voxel, c.sourceComponents, always, stats, c.stopAtSplit));
        EXPECT_EQ(stats.splitFound, c.split);
        EXPECT_EQ(stats.componentsAfter, c.after);
        EXPECT_EQ(repairappearance::splitsOnePiece(c.sourceComponents, stats.componentsAfter),
                  c.sourceComponents == 1 && c.after > 1);
        if (c.split)
            continue;
        repairwire::Mesh whole = c.result;
        ShellStats wholeStats;
        ASSERT_TRUE(postprocessVoxelShells(box(20), whole, voxel, c.sourceComponents, always, wholeStats));
        EXPECT_EQ(result.positions, whole.positions);
        EXPECT_EQ(result.indices, whole.indices);
    }
}
