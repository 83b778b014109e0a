// A scanned elephant with a hole cut round one of its sharp folds, whose
// every fill crowds the fold's edges, among repeated and turned faces away
// from it: with every face on the hole's rim turned, the repair closes it
// on the surface into the very mesh it makes of the same scan with its rim
// wound like the rest. Faces turned away from a rim are left to the steps
// after the fills, as before.

#include "RepairPipeline.h"
#include "RimWinding.h"
#include "TestSupport.h"

#include "BrokenMesh.h"
#include "BrokenMeshData.h"

#include <gtest/gtest.h>


namespace {

using hlv::MeshData;

bool sameMesh(const MeshData& a, const MeshData& b)
{
    if (a.vertices.size() != b.vertices.size() || a.triangles.size() != b.triangles.size()) {
        return false;
    }
    for (std::size_t v = 0; v < a.vertices.size(); ++v) {
        if (!(a.vertices[v] == b.vertices[v])) {
            return false;
        }
    }
    for (std::size_t t = 0; t < a.triangles.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            if (a.triangles[t].indices[k] != b.triangles[t].indices[k]) {
                return false;
            }
        }
    }
    return true;
}

const brokenmesh::BallHole kHoles[] = {{2155, 0.05f}, {1452, 0.05f}, {2507, 0.08f}};

brokenmesh::Mesh elephant()
{
    brokenmesh::Mesh m;
    EXPECT_TRUE(brokenmesh::readOff(TES_TEST_DATA_DIR "/off/elephant-with-folded-holes.off", m));
    return m;
}

// The pipeline's surface road; false where it rebuilt on voxels or failed.
bool mendedOnTheSurface(const MeshData& input, MeshData& out)
{
    hlv::RepairConfig config;
    config.voxelParams.voxelSizeFraction = 0.02f;
    hlv::RepairPipeline pipeline(config);
    pipeline.keepFinishedSolids = true;
    hlvtest::LogCapture log;
    return pipeline.repair(input, out).status == 0 &&
        log.has(hlv::LogLevel::Info, "Input mended on its surface into a finished solid; kept without a voxel rebuild");
}

} // namespace

TEST(RimWinding, HolesWithTurnedRimsAreMendedAsWithCleanRims)
{
    const brokenmesh::Mesh scan = elephant();
    for (const brokenmesh::BallHole& hole : kHoles) {
        SCOPED_TRACE(hole.centre);
        const brokenmesh::Mesh clean = brokenmesh::scanDefects(scan, {hole}, 40, 500);
        MeshData fromClean, fromTurned;
        ASSERT_TRUE(mendedOnTheSurface(hlvtest::meshDataOf(clean), fromClean));
        ASSERT_TRUE(mendedOnTheSurface(hlvtest::meshDataOf(brokenmesh::turnCutRims(clean, scan)), fromTurned))
            << "rebuilt on voxels or refused";
        EXPECT_TRUE(sameMesh(fromTurned, fromClean)) << "not the clean rim's mesh";
    }
}

TEST(RimWinding, OnlyFacesTurnedAgainstTheirSheetBesideARimAreTurned)
{
    const brokenmesh::Mesh scan = elephant();
    // Turned faces only away from the rims (every 500th one): none is turned.
    MeshData apart = hlvtest::meshDataOf(brokenmesh::scanDefects(scan, {kHoles[0]}, 1 << 30, 500));
    const MeshData before = apart;
    EXPECT_EQ(hlv::detail::turnReversedRimFaces(apart), 0u);
    EXPECT_TRUE(sameMesh(apart, before));
    // The hole's rim turned: exactly its faces are turned back.
    const brokenmesh::Mesh holed = brokenmesh::scanDefects(scan, {kHoles[2]}, 1 << 30, 1 << 30);
    const brokenmesh::Mesh turned = brokenmesh::turnCutRims(holed, scan);
    std::size_t onRim = 0;
    for (std::size_t t = 0; t < holed.triangles.size(); ++t) {
        onRim += holed.triangles[t] != turned.triangles[t] ? 1 : 0;
    }
    ASSERT_GT(onRim, 20u);
    MeshData back = hlvtest::meshDataOf(turned);
    EXPECT_EQ(hlv::detail::turnReversedRimFaces(back), onRim);
    EXPECT_TRUE(sameMesh(back, hlvtest::meshDataOf(holed)));
    // The scan as it came, with holes of its own: nothing to turn.
    MeshData asItCame = hlvtest::meshDataOf(scan);
    EXPECT_EQ(hlv::detail::turnReversedRimFaces(asItCame), 0u);
}
