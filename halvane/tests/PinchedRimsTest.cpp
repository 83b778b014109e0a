// The seam stitching on holes cut round a thin fold, whose rims pass within
// its reach of themselves beside the fold's crest: a rim welded to itself
// into three faces on an edge is taken back and the hole filled as it was,
// while a rim whose close points are the two sides of a crack is still
// zipped. Judged by a plain count of every edge's faces.
#include "BrokenMeshData.h"
#include "PinchedRims.h"
#include "WatertightConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace pinchedrimstest {

std::pair<std::size_t, std::size_t> openAndCrowdedEdges(const hlv::MeshData& mesh)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (const hlv::Triangle& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::size_t open = 0, crowded = 0;
    for (const auto& [edge, n] : uses) {
        open += n == 1 ? 1 : 0;
        crowded += n >= 3 ? 1 : 0;
    }
    return {open, crowded};
}

TEST(PinchedRims, ARimTheStitchingWouldPinchIsFilledAsItWasAndACrackIsStillZipped)
{
    const brokenmesh::Mesh torus = brokenmesh::creasedTorus(300, 40, 0.05f);
    const struct
    {
        brokenmesh::Vec3 centre;
        float radius;
        bool zipped; // the stitching joins the rim's close points
    } cases[] = {
        {{52, 0.2f, 0.75f}, 0.05f, false},
        {{52, 0.2f, -0.75f}, 0.05f, false},
        {{52, 0.5f, 0.5f}, 0.04f, false},
        {{52, 0, 0}, 0.05f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hole at z = " << c.centre.z << ", radius " << c.radius);
        hlv::MeshData mesh = hlvtest::meshDataOf(brokenmesh::pinchedRimHole(torus, c.centre, c.radius, 0.06f));
        hlv::WatertightConfig config;
        config.normalOrientationVoxelRatio = 0.01f;
        hlv::WatertightConverter converter(config);
        const std::uint64_t rim = converter.diagnose(mesh).boundaryEdges;
        ASSERT_TRUE(converter.convert(mesh));
        if (c.zipped) {
            EXPECT_LT(converter.lastDiagnosis.boundaryEdges, rim);
        } else {
            EXPECT_EQ(converter.lastDiagnosis.boundaryEdges, rim) << "the rim welded to itself";
        }
        const auto [open, crowded] = openAndCrowdedEdges(mesh);
        EXPECT_EQ(open, 0u);
        EXPECT_EQ(crowded, 0u) << "edges of three or more faces";
    }
}

} // namespace pinchedrimstest
