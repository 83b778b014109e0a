// The repair's surface road (a mesh mended, its holes filled in place and
// its shells turned outward, kept without a rebuild when that is a finished
// solid) against the plain road it must match step for step: its own weld,
// edges counted afresh after each step, overlapping and crossing pairs
// searched one after the other. Generated broken meshes, each defect alone
// and mixed, small and above the size where edge counts split across cores;
// every result also judged from outside (closed, outward, no
// self-intersection, volume, triangle count). The winding verdict kept from
// turning against a fresh plan of the turned mesh. And the edge counts on
// all cores against a plain count, whatever the number of cores.
#include "EdgeCounter.h"
#include "MeshInspector.h"
#include "RepairPipeline.h"
#include "RepairShapes.h"
#include "ShellOrientation.h"
#include "SurfaceMending.h"
#include "TestSupport.h"
#include "WatertightConverter.h"

#include "BrokenMesh.h"
#include "BrokenMeshData.h"

#include "meshkernel/SelfIntersections.h"

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

using hlv::MeshData;

// Named: the test sources are compiled in batches.
namespace surfaceroadtest {

// Undirected edge uses counted in an ordered map.
std::map<std::pair<std::uint32_t, std::uint32_t>, int> plainEdgeUses(const MeshData& mesh)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (const hlv::Triangle& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    return uses;
}

std::pair<std::size_t, std::size_t> plainOpenAndCrowded(const MeshData& mesh)
{
    std::size_t open = 0, crowded = 0;
    for (const auto& [edge, n] : plainEdgeUses(mesh)) {
        open += n == 1 ? 1 : 0;
        crowded += n >= 3 ? 1 : 0;
    }
    return {open, crowded};
}

// The surface road as it ran before its passes were shared: a weld of its
// own, fresh edge counts, the finished-solid test with its own edge count
// and two pair searches.
bool plainSurfaceRoad(const MeshData& input, MeshData& output)
{
    MeshData mesh;
    mesh.vertices = input.vertices;
    mesh.triangles = input.triangles;
    hlv::mendWeldedCopy(mesh);
    if (plainOpenAndCrowded(mesh).first != 0) {
        hlv::WatertightConfig config;
        config.skipVertexMerge = true;
        config.enableNormalOrientation = false;
        config.purgeSmallShellsAfterOrientation = false;
        hlv::WatertightConverter converter(config);
        converter.convert(mesh);
        if (mesh.triangles.empty() || plainOpenAndCrowded(mesh).first != 0) {
            return false;
        }
    }
    hlv::orientShells(mesh);
    const auto [open, crowded] = plainOpenAndCrowded(mesh);
    if (open != 0 || crowded != 0 || hlv::misorientedFaces(mesh) != 0
        || hlv::MeshInspector::detectOverlappingTriangles(mesh, nullptr, 0) != 0
        || hlv::MeshInspector::detectCrossingPairs(mesh, nullptr) != 0) {
        return false;
    }
    output = std::move(mesh);
    return true;
}

double volumeOf(const MeshData& m)
{
    double v = 0;
    for (const hlv::Triangle& t : m.triangles) {
        const hlv::Vec3f &a = m.vertices[t.indices[0]], &b = m.vertices[t.indices[1]], &c = m.vertices[t.indices[2]];
        v += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1])
                 + double(a[1]) * (double(b[2]) * c[0] - double(b[0]) * c[2])
                 + double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]))
            / 6.0;
    }
    return v;
}

// From outside: every directed edge met once by its reverse (positions
// joined exactly), positive volume near the intact solid's, no pair of
// faces crossing, about the input's face count.
void judge(const MeshData& out, double intendedVolume, std::size_t inputTriangles)
{
    std::map<std::array<float, 3>, std::uint32_t> ids;
    std::vector<std::uint32_t> id(out.vertices.size());
    for (std::size_t v = 0; v < id.size(); ++v) {
        const std::array<float, 3> p{out.vertices[v][0], out.vertices[v][1], out.vertices[v][2]};
        id[v] = ids.emplace(p, static_cast<std::uint32_t>(ids.size())).first->second;
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (const hlv::Triangle& t : out.triangles) {
        for (int k = 0; k < 3; ++k) {
            ++directed[{id[t.indices[k]], id[t.indices[(k + 1) % 3]]}];
        }
    }
    std::size_t bad = 0;
    for (const auto& [edge, n] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        bad += n == 1 && back != directed.end() && back->second == 1 ? 0 : 1;
    }
    EXPECT_EQ(bad, 0u) << "directed edges not met once by their reverse";
    const double volume = surfaceroadtest::volumeOf(out);
    EXPECT_GT(volume, 0.0) << "faces inward";
    EXPECT_NEAR(volume, intendedVolume, 0.002 * intendedVolume);
    std::vector<float> xyz;
    for (const hlv::Vec3f& p : out.vertices) {
        xyz.insert(xyz.end(), {p[0], p[1], p[2]});
    }
    std::vector<std::uint32_t> indices;
    for (const hlv::Triangle& t : out.triangles) {
        indices.insert(indices.end(), {t.indices[0], t.indices[1], t.indices[2]});
    }
    EXPECT_TRUE(meshkernel::selfIntersectingPairs(xyz.data(), out.vertices.size(), indices.data(),
        out.triangles.size())
                    .empty());
    const double slack = std::max(4.0, 0.02 * double(inputTriangles));
    EXPECT_LE(std::abs(double(out.triangles.size()) - double(inputTriangles)), slack);
}

void appendMesh(MeshData& to, const MeshData& from, bool inward)
{
    const auto base = static_cast<std::uint32_t>(to.vertices.size());
    for (const hlv::Vec3f& p : from.vertices) {
        to.addVertex(p);
    }
    for (const hlv::Triangle& t : from.triangles) {
        to.addTriangle(base + t.indices[0], base + t.indices[inward ? 2 : 1], base + t.indices[inward ? 1 : 2]);
    }
}

// A band with a half twist: one sheet that no turning winds consistently.
MeshData moebius(int segments)
{
    MeshData m;
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / segments, h = 0.5 * a;
        for (int side : {-1, 1}) {
            const double r = 3.0 + side * 0.5 * std::cos(h);
            m.addVertex(float(r * std::cos(a)), float(r * std::sin(a)), float(side * 0.5 * std::sin(h)));
        }
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = 2 * i, b = 2 * i + 1;
        // The last quad meets the first one upside down.
        const bool seam = i + 1 == segments;
        const std::uint32_t c = seam ? 1 : 2 * (i + 1), d = seam ? 0 : 2 * (i + 1) + 1;
        m.addTriangle(a, c, b);
        m.addTriangle(b, c, d);
    }
    return m;
}

struct Case {
    const char* name;
    std::size_t triangles;
    unsigned defects;
    bool surfaceRoad; // mending and filling in place make it a finished solid
};

} // namespace surfaceroadtest

using namespace surfaceroadtest;

TEST(SurfaceRoad, SharedPassesGiveThePlainRoadsMeshOverBrokenMeshes)
{
    // Self-intersections need the rebuild; every other defect, alone or
    // mixed, is mended on the surface.
    const unsigned mendable = brokenmesh::AllDefects & ~unsigned(brokenmesh::SelfIntersections);
    const std::vector<Case> cases = {
        {"holes", 20000, brokenmesh::Holes, true},
        {"flipped patches and holes", 20000, brokenmesh::Holes | brokenmesh::FlippedPatches, true},
        {"duplicates", 20000, brokenmesh::DuplicateFaces, true},
        {"fins", 20000, brokenmesh::Fins, true},
        {"cracks", 20000, brokenmesh::Cracks, true},
        {"every mendable defect", 20000, mendable, true},
        {"self-intersections", 20000, brokenmesh::SelfIntersections, false},
        {"every defect", 20000, brokenmesh::AllDefects, false},
        {"holes, 200k", 200000, brokenmesh::Holes, true},
        {"every mendable defect, 200k", 200000, mendable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const brokenmesh::Mesh closed = brokenmesh::wavyTorus(c.triangles);
        brokenmesh::Manifest manifest;
        const MeshData input = hlvtest::meshDataOf(brokenmesh::breakMesh(closed, c.defects, brokenmesh::Options(), manifest));
        const double intendedVolume = surfaceroadtest::volumeOf(hlvtest::meshDataOf(closed));

        MeshData plain;
        const bool plainMended = plainSurfaceRoad(input, plain);
        ASSERT_EQ(plainMended, c.surfaceRoad);

        // Coarse voxels and no watertight stage keep a rebuild quick; the
        // surface road never reaches either.
        hlv::RepairConfig config;
        config.voxelParams.voxelSizeFraction = 0.02f;
        config.skipWatertight = true;
        hlv::RepairPipeline pipeline(config);
        pipeline.keepFinishedSolids = true;
        MeshData out;
        hlvtest::LogCapture log;
        ASSERT_EQ(pipeline.repair(input, out).status, 0);
        const bool mended =
            log.has(hlv::LogLevel::Info, "Input mended on its surface into a finished solid; kept without a voxel rebuild");
        ASSERT_EQ(mended, c.surfaceRoad);
        if (!c.surfaceRoad) {
            EXPECT_EQ(pipeline.levelSet != nullptr, true) << "rebuilt";
            continue;
        }
        ASSERT_EQ(out.vertices.size(), plain.vertices.size());
        ASSERT_EQ(out.triangles.size(), plain.triangles.size());
        bool same = true;
        for (std::size_t v = 0; v < out.vertices.size() && same; ++v) {
            same = out.vertices[v] == plain.vertices[v];
        }
        for (std::size_t t = 0; t < out.triangles.size() && same; ++t) {
            for (int k = 0; k < 3; ++k) {
                same = same && out.triangles[t].indices[k] == plain.triangles[t].indices[k];
            }
        }
        EXPECT_TRUE(same) << "the shared passes changed the mesh";
        judge(out, intendedVolume, input.triangles.size());
    }
}

// Holes cut across the folds of a scanned elephant, among repeated and
// turned faces: no fill of a hole's own rim keeps clear of the fold (the
// fills repeated a face or crossed the fold's faces), so the hole is closed
// a ring or more wider, on the surface all the same.
TEST(SurfaceRoad, HolesAcrossFoldsAreClosedOnTheSurface)
{
    brokenmesh::Mesh elephant;
    ASSERT_TRUE(brokenmesh::readOff(TES_TEST_DATA_DIR "/off/elephant-with-folded-holes.off", elephant));
    for (const std::uint32_t centre : {347u, 2535u}) {
        SCOPED_TRACE(centre);
        const MeshData input = hlvtest::meshDataOf(
            brokenmesh::scanDefects(elephant, {{centre, 0.04f}, {2551, 0.03f}}, 40, 500));
        MeshData out;
        ASSERT_TRUE(plainSurfaceRoad(input, out)) << "left open, crowded, turned, crossing or overlapping";
        // The elephant mended without these holes.
        EXPECT_NEAR(surfaceroadtest::volumeOf(out), 0.045996, 1e-2 * 0.045996);
    }
}

// Large holes cut round sharp folds of the scanned elephant, whose fills
// crowd the edges of the fold's faces. Round the first (29 % of the faces)
// the surface is far finer than the fill: cutting the fill back takes many
// faces but little of the scan's area, and closes the hole on the surface.
// The second's region cannot be cut out with simple rims: the log says why
// the fill was left as it was.
TEST(SurfaceRoad, LargeHolesWhoseFillsCrowdAFoldAreCutBackWithinTheirBounds)
{
    brokenmesh::Mesh elephant;
    ASSERT_TRUE(brokenmesh::readOff(TES_TEST_DATA_DIR "/off/elephant-with-folded-holes.off", elephant));
    const std::string crowded = "Stage 2: a fill that left crowded edges or overlapping faces ";
    {
        const MeshData input =
            hlvtest::meshDataOf(brokenmesh::scanDefects(elephant, {{838, 0.15f}}, 1 << 30, 1 << 30));
        hlvtest::LogCapture log;
        MeshData out;
        ASSERT_TRUE(plainSurfaceRoad(input, out)) << "left open, crowded, turned, crossing or overlapping";
        EXPECT_TRUE(log.hasPrefix(hlv::LogLevel::Info, crowded + "cut back: "));
    }
    {
        const MeshData input =
            hlvtest::meshDataOf(brokenmesh::scanDefects(elephant, {{609, 0.11f}}, 1 << 30, 1 << 30));
        hlvtest::LogCapture log;
        MeshData out;
        plainSurfaceRoad(input, out);
        EXPECT_TRUE(log.hasPrefix(hlv::LogLevel::Info, crowded + "not cut back: the region round it has no simple rims"));
    }
}

TEST(SurfaceRoad, TurningKeepsTheVerdictAFreshPlanGives)
{
    struct Mesh {
        std::string name;
        MeshData mesh;
        bool nested; // shells tested for lying inside others: planned again
    };
    std::vector<Mesh> meshes;
    const unsigned kinds[] = {brokenmesh::Holes, brokenmesh::FlippedFaces, brokenmesh::FlippedPatches,
        brokenmesh::DuplicateFaces, brokenmesh::Fins, brokenmesh::Cracks, brokenmesh::SelfIntersections,
        brokenmesh::AllDefects};
    for (const unsigned kind : kinds) {
        for (const bool mended : {false, true}) {
            brokenmesh::Manifest manifest;
            MeshData m = hlvtest::meshDataOf(
                brokenmesh::breakMesh(brokenmesh::wavyTorus(20000), kind, brokenmesh::Options(), manifest));
            if (mended) {
                hlv::mendWeldedCopy(m);
            }
            meshes.push_back({"defects " + std::to_string(kind) + (mended ? ", mended" : ""), std::move(m), false});
        }
    }
    const MeshData ball = hlvtest::icosphere(3, 1.0f), big = hlvtest::icosphere(3, 2.0f),
                   apart = hlvtest::icosphere(3, 1.0f, hlv::Vec3f(5, 0, 0));
    {
        MeshData m;
        appendMesh(m, ball, true);
        meshes.push_back({"inside-out ball", std::move(m), false});
    }
    {
        MeshData m;
        appendMesh(m, ball, false);
        appendMesh(m, apart, true);
        meshes.push_back({"two balls apart, one inside out", std::move(m), false});
    }
    {
        MeshData m;
        appendMesh(m, big, true);
        appendMesh(m, ball, false);
        meshes.push_back({"hollow ball, both shells wrong", std::move(m), true});
    }
    {
        MeshData m = moebius(40);
        meshes.push_back({"moebius band", m, false});
        appendMesh(m, apart, true);
        meshes.push_back({"moebius band beside an inside-out ball", std::move(m), false});
    }
    {
        // An open cap, mostly turned one way.
        MeshData m = ball;
        std::vector<hlv::Triangle> kept;
        for (const hlv::Triangle& t : m.triangles) {
            if (m.vertices[t.indices[0]][2] > 0.2f) {
                kept.push_back({{t.indices[0], t.indices[2], t.indices[1]}});
            }
        }
        kept.front() = {{kept.front().indices[0], kept.front().indices[2], kept.front().indices[1]}};
        m.triangles = kept;
        meshes.push_back({"open cap", std::move(m), false});
    }
    for (Mesh& c : meshes) {
        SCOPED_TRACE(c.name);
        MeshData plain = c.mesh;
        const std::size_t plainTurned = hlv::orientShells(plain);
        const std::size_t plainVerdict = hlv::misorientedFaces(plain);
        const bool plainFinished = hlv::isFinishedSolid(plain);

        MeshData shared = c.mesh;
        const hlv::ShellTurning turning = hlv::orientShellsReporting(shared);
        EXPECT_EQ(turning.exact, !c.nested);
        EXPECT_EQ(turning.turned, plainTurned);
        EXPECT_EQ(hlv::misorientedFacesAfter(shared, turning), plainVerdict);
        EXPECT_EQ(hlv::isFinishedSolid(shared, turning, false), plainFinished);
        ASSERT_EQ(shared.triangles.size(), plain.triangles.size());
        bool same = shared.vertices == plain.vertices;
        for (std::size_t t = 0; t < shared.triangles.size() && same; ++t) {
            same = std::equal(shared.triangles[t].indices, shared.triangles[t].indices + 3, plain.triangles[t].indices);
        }
        EXPECT_TRUE(same) << "turning differs from the plain road";
    }
}

TEST(SurfaceRoad, TheConvertersEdgeCountsAreThoseOfItsResult)
{
    // Holes alone are closed by the first fill; cracks and crowded edges
    // unmended send it through its later rounds.
    const unsigned kinds[] = {brokenmesh::Holes, brokenmesh::Holes | brokenmesh::FlippedPatches, brokenmesh::Cracks,
        brokenmesh::Holes | brokenmesh::Cracks | brokenmesh::Fins, brokenmesh::AllDefects};
    int converted = 0;
    for (const unsigned kind : kinds) {
        for (const bool mended : {true, false}) {
            SCOPED_TRACE(std::to_string(kind) + (mended ? ", mended" : ""));
            brokenmesh::Manifest manifest;
            MeshData mesh = hlvtest::meshDataOf(
                brokenmesh::breakMesh(brokenmesh::wavyTorus(20000), kind, brokenmesh::Options(), manifest));
            if (mended) {
                hlv::mendWeldedCopy(mesh);
            }
            if (plainOpenAndCrowded(mesh).first == 0) {
                continue; // closed: the repair takes it past the converter
            }
            ++converted;
            hlv::WatertightConfig config;
            config.skipVertexMerge = mended;
            config.enableNormalOrientation = false;
            config.purgeSmallShellsAfterOrientation = false;
            hlv::WatertightConverter converter(config);
            converter.convert(mesh);
            ASSERT_TRUE(converter.edgesCounted);
            const auto [open, crowded] = plainOpenAndCrowded(mesh);
            EXPECT_EQ(converter.boundaryEdges, open);
            EXPECT_EQ(converter.nonManifoldEdges, crowded);
        }
    }
    EXPECT_GE(converted, 8);
}

TEST(SurfaceRoad, EdgeCountsOnAllCoresMatchAPlainCount)
{
    std::vector<std::pair<std::string, MeshData>> meshes;
    for (std::size_t size : {std::size_t(2000), std::size_t(70000), std::size_t(300000)}) {
        brokenmesh::Manifest manifest;
        meshes.emplace_back("torus " + std::to_string(size),
            hlvtest::meshDataOf(brokenmesh::breakMesh(brokenmesh::wavyTorus(size), brokenmesh::AllDefects, brokenmesh::Options(),
                manifest)));
    }
    {
        // Faces on a few vertices only: the parts by lower vertex are far
        // from even, and every edge is crowded.
        MeshData fan;
        for (int v = 0; v < 6; ++v) {
            fan.addVertex(float(v), float(v * v), 0.0f);
        }
        for (std::uint32_t f = 0; f < 70000; ++f) {
            fan.addTriangle(f % 4, 4, 5);
        }
        meshes.emplace_back("fan", std::move(fan));
    }
    {
        // Every face open on its own: only singles.
        MeshData soup;
        for (std::uint32_t f = 0; f < 70000; ++f) {
            const auto a = soup.addVertex(float(f), 0, 0), b = soup.addVertex(float(f), 1, 0),
                       c = soup.addVertex(float(f), 0, 1);
            soup.addTriangle(a, b, c);
        }
        meshes.emplace_back("soup", std::move(soup));
    }
    for (const auto& [name, mesh] : meshes) {
        SCOPED_TRACE(name);
        const auto [open, crowded] = plainOpenAndCrowded(mesh);
        for (int cores : {1, 2, 3, 8}) {
            SCOPED_TRACE(cores);
            tbb::task_arena arena(cores);
            arena.execute([&, open = open, crowded = crowded] {
                EXPECT_EQ(mesh.countBoundaryEdges(), open);
                std::uint64_t nonManifold = 0, boundary = 0;
                hlv::MeshInspector::detectBadEdges(mesh, nonManifold, boundary);
                EXPECT_EQ(boundary, open);
                EXPECT_EQ(nonManifold, crowded);
            });
        }
    }
}
