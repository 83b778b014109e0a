// Holes cut round a thin fold, whose rims pass within the seam stitching's
// reach of themselves: where the fold crosses the rim, two rim points
// beside its crest lie a hair apart, and a rim edge is very short. Welded,
// one such pair makes three faces meet on an edge, the rim runs in no loop
// a fill closes, and the repair refused the model or rebuilt it on voxels
// (100 times its faces). The automatic repair closes these holes on the
// surface on both roads, and still zips a rim whose close points are the
// two sides of a crack. Judged from an STL file of the result at its
// placement.
#include <string>

#include "BrokenMesh.h"
#include "PinchedRims.h"
#include "PlacedStl.h"
#include "RealWorkerTest.h"

namespace graph::test {
namespace {

TEST_F(RealWorkerTest, HoleRimsPinchedByTheStitchingAreClosedOnTheSurfaceOnBothRoads)
{
    const brokenmesh::Mesh torus = brokenmesh::creasedTorus(300, 40, 0.05f);
    const double volume = stlFacts(torus).volume;
    const struct
    {
        const char* name;
        brokenmesh::Vec3 centre; // of the hole, beside the crest at x = 52
        float radius;            // a fraction of the diagonal
        bramesh::Vector3 placement;
    } cases[] = {
        {"creased torus, hole whose rim the stitching pinches above the crest", {52, 0.2f, 0.75f}, 0.05f,
         {20, -30, 12}},
        {"creased torus, hole whose rim the stitching pinches below the crest", {52, 0.2f, -0.75f}, 0.05f,
         {-35, 15, 12}},
        {"creased torus, smaller hole whose rim the stitching pinches", {52, 0.5f, 0.5f}, 0.04f, {0, 40, 12}},
        {"creased torus, hole whose rim the stitching zips along the crest", {52, 0, 0}, 0.05f, {10, 10, 12}},
    };
    for (const auto& c : cases) {
        const brokenmesh::Mesh broken = brokenmesh::pinchedRimHole(torus, c.centre, c.radius, 0.06f);
        for (const bool voxels : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (voxels ? " / default" : " / mesh-only"));
            const auto model = autoRepaired(broken, c.name, c.placement, voxels);
            if (!model)
                continue;
            const StlFacts facts = stlFacts(placedStlRoundTrip(*model, dir->filePath("placed.stl")));
            EXPECT_EQ(facts.badEdges, 0u) << "edges not met once by their reverse";
            EXPECT_EQ(facts.degenerate, 0u);
            EXPECT_EQ(facts.shells, 1u);
            EXPECT_NEAR(facts.volume, volume, 1e-2 * volume); // outward: positive
            EXPECT_GT(double(facts.triangles), 0.95 * double(torus.triangles.size())) << "rebuilt, not mended";
            EXPECT_LT(double(facts.triangles), 1.02 * double(torus.triangles.size())) << "rebuilt, not mended";
            EXPECT_EQ(facts.crossingPairs, 0u) << "crossing or overlapping pairs";
        }
    }
}

} // namespace
} // namespace graph::test
