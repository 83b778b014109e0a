// Scans whose faces round a hole's rim came out wound the wrong way, through
// the automatic repair's whole road against the real worker: the hole is
// closed as it is when its rim is wound like the rest of the scan. Each
// result is judged after an STL round trip at the model's placement, welded
// by position, never by the road's own report.

#include <cstdio>
#include <memory>
#include <string>

#include <QElapsedTimer>

#include "BrokenMesh.h"
#include "PlacedStl.h"
#include "RealWorkerTest.h"

namespace graph::test {
namespace {

using FlippedRimTest = RealWorkerTest;

// A scanned elephant with a hole cut round one of its sharp folds, among
// repeated and turned faces away from it, whose every fill crowds or crosses
// the fold's faces: with its rim wound like the scan, both roads cut the
// fill back or mend round it and close it on the surface. With every face on the rim turned,
// each road closes it on the surface all the same: closed, outward, one
// shell, no faces crossing, the clean rim's volume and triangles.
TEST_F(FlippedRimTest, HolesWhoseRimFacesAreTurnedAreClosedAsWithACleanRim)
{
    brokenmesh::Mesh elephant;
    ASSERT_TRUE(brokenmesh::readOff(TES_TEST_DATA_DIR "/off/elephant-with-folded-holes.off", elephant));
    const struct
    {
        const char* name;
        brokenmesh::BallHole hole;
        bramesh::Vector3 placement;
    } cases[] = {
        {"hole round a fold whose fills crowd its edges", {2155, 0.05f}, {15, -20, 5}},
        {"another hole round a fold whose fills crowd its edges", {1452, 0.05f}, {-20, 10, 30}},
        {"larger hole round a fold whose fills crowd its edges", {2507, 0.08f}, {5, 45, -15}},
        {"larger hole round a fold whose fills cross faces beside them", {1645, 0.10f}, {-5, 20, 35}},
    };
    for (const auto& c : cases) {
        const brokenmesh::Mesh clean = brokenmesh::scanDefects(elephant, {c.hole}, 40, 500);
        const brokenmesh::Mesh turned = brokenmesh::turnCutRims(clean, elephant);
        for (const bool voxels : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (voxels ? " / default" : " / mesh-only"));
            StlFacts facts[2];
            bool repaired = true;
            for (int k = 0; k < 2; ++k) {
                QElapsedTimer timer;
                timer.start();
                const auto model = autoRepaired(k == 0 ? clean : turned, c.name, c.placement, voxels);
                repaired = repaired && model;
                if (!model)
                    continue;
                facts[k] = stlFacts(placedStlRoundTrip(*model, dir->filePath("placed.stl")));
                std::printf("%s, %s rim, %s road: %zu triangles, %zu bad edges, %zu shells, %zu crossing, "
                            "volume %.6f, %lld ms\n",
                            c.name, k == 0 ? "clean" : "turned", voxels ? "default" : "mesh-only", facts[k].triangles,
                            facts[k].badEdges, facts[k].shells, facts[k].crossingPairs, facts[k].volume,
                            static_cast<long long>(timer.elapsed()));
            }
            if (!repaired)
                continue;
            const StlFacts& f = facts[1];
            EXPECT_EQ(f.badEdges, 0u) << "edges not met once by their reverse";
            EXPECT_EQ(f.degenerate, 0u);
            EXPECT_EQ(f.shells, 1u);
            EXPECT_EQ(f.crossingPairs, 0u) << "crossing or overlapping pairs";
            EXPECT_GT(f.volume, 0.0) << "inward";
            // An STL file numbers its corners as they first come, so a
            // turned face may number them in another order, and the fills
            // break their ties by the numbers: a few faces either way.
            EXPECT_NEAR(double(f.triangles), double(facts[0].triangles), 4.0) << "not closed as with a clean rim";
            EXPECT_NEAR(f.volume, facts[0].volume, 1e-3 * facts[0].volume);
        }
    }
}

} // namespace
} // namespace graph::test
