// Which mesh-pass results go to the surface mending of local crossings and
// which stay on the voxel rebuild.
#include "LocalCrossings.h"

#include <gtest/gtest.h>

namespace {

// Builds a diagnosis that passes apart from its crossing pairs. The braces zero the counters not
// set here, such as open, non-manifold and overlapping counts, so a row can spoil one property and
// show that it alone decides.
RepairDiagnosis oneClosedShell(std::uint64_t triangles, std::uint64_t crossingPairs)
{
    RepairDiagnosis d{};
    d.triangleCount = triangles;
    d.shells = 1;
    d.intersectingPairs = crossingPairs;
    d.checks = 0x1 | 0x2 | 0x4 | 0x8 | 0x20;
    return d;
}

TEST(LocalCrossings, OnlyAFewCrossingsOfOneClosedShellAreMendedOnTheSurface)
{
    struct Row {
        const char* name;
        RepairDiagnosis after;
        bool mended;
    };
    RepairDiagnosis twoShells = oneClosedShell(5804, 10);
    twoShells.shells = 2;
    RepairDiagnosis open = oneClosedShell(5804, 10);
    open.boundaryEdges = 3;
    RepairDiagnosis nonManifold = oneClosedShell(5804, 10);
    nonManifold.nonManifoldEdges = 2;
    RepairDiagnosis overlapping = oneClosedShell(5804, 10);
    overlapping.overlappingPairs = 1;
    RepairDiagnosis reversed = oneClosedShell(5804, 10);
    // Here the set bit is the defect: 0x40 reports inconsistent winding, while the counters stay
    // as they were.
    reversed.checks |= 0x40;
    RepairDiagnosis uncounted = oneClosedShell(5804, 10);
    // The count of 10 is still there, but without bit 0x8 it must not be relied on.
    uncounted.checks &= ~0x8u;
    // The limit is one pair per twenty faces, inclusive: 2000 / 20 = 100 passes and 101 does not.
    // For 5804 faces it is 290, well above 89.
    const Row rows[] = {
        {"a scan with 89 crossing pairs among 5,804 faces", oneClosedShell(5804, 89), true},
        {"one crossing pair", oneClosedShell(36, 1), true},
        {"a twentieth of the faces in crossing pairs", oneClosedShell(2000, 100), true},
        {"more than a twentieth: cut through widely", oneClosedShell(2000, 101), false},
        {"nothing crossing: nothing to mend", oneClosedShell(5804, 0), false},
        {"shells through one another", twoShells, false},
        {"an open shell", open, false},
        {"a non-manifold shell", nonManifold, false},
        {"overlapping faces", overlapping, false},
        {"a shell wound inconsistently", reversed, false},
        {"pairs not counted", uncounted, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(tolvik::fewLocalCrossings(r.after), r.mended) << r.name;
}

} // namespace
