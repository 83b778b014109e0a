// The worker's rebuild call follows its surface-only call on the same
// library handle and the same part, and starts from what that call made:
// the welded, mended and hole-filled mesh, its diagnosis and its pair
// search. The old road, a rebuild call on a fresh handle that does all of
// it again, is kept here as the yardstick: both must give the same status,
// report and bytes. Each output is also judged on its own: closed and
// consistently wound, outward, free of self-intersections (CGAL), of the
// intended volume and of the expected triangle count.
#include "WorkerSupport.h"

#include "halvane/halvane.h"

#include <BrokenMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Named: the tests are built as one unit with the other tests' own
// helpers.
namespace sharedsurface {

using namespace tolviktest;

repairwire::Mesh toWire(const brokenmesh::Mesh& b, const brokenmesh::Mesh* more = nullptr, float shift = 0.0f)
{
    repairwire::Mesh m;
    for (const brokenmesh::Mesh* part : {&b, more}) {
        if (!part)
            continue;
        const auto base = static_cast<std::uint32_t>(m.positions.size() / 3);
        const float dx = part == more ? shift : 0.0f;
        for (const auto& v : part->vertices)
            m.positions.insert(m.positions.end(), {v.x + dx, v.y, v.z});
        for (const auto& t : part->triangles)
            m.indices.insert(m.indices.end(), {base + t[0], base + t[1], base + t[2]});
    }
    return m;
}

struct Call {
    int status = -1;
    std::string message;
    RepairPartReport report{};
    repairwire::Mesh mesh;
};

class Handle {
public:
    Handle() : handle_(repair_pipeline_init()) {}
    ~Handle() { repair_pipeline_deinit(handle_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // The worker's two calls: surface only with the pair counts, then the
    // rebuild without them (checkFlags as given).
    Call surface(const repairwire::Mesh& m) { return run(m, 0, 0.0f, 0x08); }
    Call rebuild(const repairwire::Mesh& m, float voxel, std::uint32_t checkFlags = 0)
    {
        return run(m, 1, voxel, checkFlags);
    }

private:
    Call run(const repairwire::Mesh& m, std::uint32_t rebuildMode, float voxel, std::uint32_t checkFlags)
    {
        RepairMeshView view{};
        view.positions = m.positions.data();
        view.vertexCount = m.positions.size() / 3;
        view.indices = m.indices.data();
        view.triangleCount = m.indices.size() / 3;
        view.partId = 3;
        RepairPipelineInput input{};
        input.structSize = sizeof(RepairPipelineInput);
        input.abiVersion = 1;
        input.meshes = &view;
        input.meshCount = 1;
        RepairPipelineOptions options{};
        options.structSize = sizeof(RepairPipelineOptions);
        options.rebuildMode = rebuildMode;
        for (float& v : options.voxelSpacing)
            v = voxel;
        options.checkFlags = checkFlags;
        options.timeBudgetMs = 600000;
        RepairPipelineResult result{};
        result.structSize = sizeof(RepairPipelineResult);
        Call call;
        call.status = repair_pipeline_process(handle_, &input, &options, &result);
        call.message = result.message;
        if (call.status == 0 && result.partCount == 1 && result.reports && result.parts) {
            call.report = result.reports[0];
            const RepairMeshView& out = result.parts[0];
            call.mesh.positions.assign(out.positions, out.positions + 3 * out.vertexCount);
            call.mesh.indices.assign(out.indices, out.indices + 3 * out.triangleCount);
        }
        return call;
    }

    RepairPipelineHandle* handle_;
};

void expectSame(const Call& shared, const Call& fresh)
{
    EXPECT_EQ(shared.status, fresh.status);
    EXPECT_EQ(shared.message, fresh.message);
    EXPECT_EQ(std::memcmp(&shared.report, &fresh.report, sizeof(RepairPartReport)), 0) << "reports differ";
    EXPECT_TRUE(shared.mesh.positions == fresh.mesh.positions) << "positions differ";
    EXPECT_TRUE(shared.mesh.indices == fresh.mesh.indices) << "triangles differ";
}

// Closed with every directed edge met once by its reverse, and the signed
// volume (positive: wound outward).
bool closedAndConsistent(const repairwire::Mesh& m, double& volume)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    volume = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            ++directed[{m.indices[t + k], m.indices[t + (k + 1) % 3]}];
            for (int c = 0; c < 3; ++c)
                p[k][c] = m.positions[3 * m.indices[t + k] + c];
        }
        volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) +
                   p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
                   p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                  6.0;
    }
    bool ok = !directed.empty();
    for (const auto& [edge, uses] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        ok = ok && uses == 1 && back != directed.end() && back->second == 1;
    }
    return ok;
}

double volumeOf(const repairwire::Mesh& m)
{
    double v = 0;
    closedAndConsistent(m, v);
    return v;
}

double unionOfBalls(double r, double d)
{
    const double lens = d < 2 * r ? M_PI * (4 * r + d) * (2 * r - d) * (2 * r - d) / 12.0 : 0.0;
    return 2 * (4.0 / 3.0) * M_PI * r * r * r - lens;
}

struct Case {
    std::string name;
    repairwire::Mesh mesh;
    float voxel;
    double volume;    // of the intended solid
    double tolerance; // relative
    bool rebuilt;     // mending the surface leaves crossings: the rebuild runs
};

std::vector<Case> cases()
{
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(20000);
    const double torusVolume = volumeOf(toWire(torus));
    brokenmesh::Options options;
    options.holes = 6;
    brokenmesh::Manifest manifest;
    std::vector<Case> list;
    list.push_back({"holed torus", toWire(brokenmesh::breakMesh(torus, brokenmesh::Holes, options, manifest)), 1.0f,
                    torusVolume, 0.005, false});
    list.push_back({"torus with every defect",
                    toWire(brokenmesh::breakMesh(torus, brokenmesh::AllDefects, options, manifest)), 1.0f,
                    torusVolume, 0.03, true});
    list.push_back({"holed torus with duplicates and flipped patches",
                    toWire(brokenmesh::breakMesh(torus,
                                                 brokenmesh::Holes | brokenmesh::DuplicateFaces |
                                                     brokenmesh::FlippedPatches,
                                                 options, manifest)),
                    1.0f, torusVolume, 0.005, false});
    // The worker's benchmark shape, smaller: two crossing spheres, one holed.
    const brokenmesh::Mesh holed = brokenmesh::holedSphere(60, 20.0f, 12);
    const brokenmesh::Mesh whole = brokenmesh::holedSphere(60, 20.0f, 0);
    list.push_back({"crossing spheres, one holed", toWire(holed, &whole, 20.0f), 0.5f, unionOfBalls(20.0, 20.0),
                    0.02, true});
    return list;
}

void judge(const Case& c, const Call& call, std::size_t surfaceTriangles)
{
    SCOPED_TRACE(c.name);
    ASSERT_EQ(call.status, 0) << call.message;
    double volume = 0;
    EXPECT_TRUE(closedAndConsistent(call.mesh, volume));
    EXPECT_GT(volume, 0) << "wound inward";
    EXPECT_NEAR(volume, c.volume, c.tolerance * c.volume);
    EXPECT_TRUE(cgalClosedSolid(call.mesh));
    EXPECT_EQ(call.report.voxelRebuilt, c.rebuilt ? 1u : 0u);
    const std::size_t triangles = call.mesh.indices.size() / 3;
    if (c.rebuilt)
        EXPECT_GT(triangles, surfaceTriangles / 4) << "a rebuild as coarse as its voxels";
    else
        EXPECT_EQ(triangles, surfaceTriangles) << "a finished solid keeps the surface repair's triangles";
}

TEST(SharedSurface, RebuildAfterTheSurfaceCallMatchesAFreshRebuild)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Call fresh;
        {
            Handle h;
            fresh = h.rebuild(c.mesh, c.voxel);
        }
        Handle h;
        const Call surface = h.surface(c.mesh);
        ASSERT_EQ(surface.status, 0) << surface.message;
        const Call shared = h.rebuild(c.mesh, c.voxel);
        expectSame(shared, fresh);
        judge(c, shared, surface.mesh.indices.size() / 3);
    }
}

// The rebuild call may ask for the pair counts itself: the surface call's
// diagnosis carries them, so they are handed on as counted.
TEST(SharedSurface, PairCountsAskedByTheRebuildCallAreTheSame)
{
    const Case c = cases()[3];
    Call fresh;
    {
        Handle h;
        fresh = h.rebuild(c.mesh, c.voxel, 0x08);
    }
    Handle h;
    ASSERT_EQ(h.surface(c.mesh).status, 0);
    const Call shared = h.rebuild(c.mesh, c.voxel, 0x08);
    expectSame(shared, fresh);
    EXPECT_GT(shared.report.before.intersectingPairs, 0u);
}

// What was prepared belongs to one part as it stood: another part, the same
// buffer changed in place, or a call in between all start afresh.
TEST(SharedSurface, AnotherOrChangedPartStartsAfresh)
{
    const std::vector<Case> list = cases();
    const Case& torus = list[1];
    const Case& spheres = list[3];
    Call freshSpheres, freshTorus;
    {
        Handle h;
        freshSpheres = h.rebuild(spheres.mesh, spheres.voxel);
        freshTorus = h.rebuild(torus.mesh, torus.voxel);
    }
    {
        SCOPED_TRACE("another part");
        Handle h;
        ASSERT_EQ(h.surface(torus.mesh).status, 0);
        expectSame(h.rebuild(spheres.mesh, spheres.voxel), freshSpheres);
    }
    {
        SCOPED_TRACE("changed in place");
        repairwire::Mesh moved = torus.mesh;
        Handle h;
        ASSERT_EQ(h.surface(moved).status, 0);
        moved.positions[0] += 0.25f;
        Call freshMoved;
        {
            Handle fresh;
            freshMoved = fresh.rebuild(moved, torus.voxel);
        }
        expectSame(h.rebuild(moved, torus.voxel), freshMoved);
    }
    {
        SCOPED_TRACE("a call in between");
        Handle h;
        ASSERT_EQ(h.surface(torus.mesh).status, 0);
        ASSERT_EQ(h.rebuild(spheres.mesh, spheres.voxel).status, 0);
        expectSame(h.rebuild(torus.mesh, torus.voxel), freshTorus);
    }
}

} // namespace sharedsurface
