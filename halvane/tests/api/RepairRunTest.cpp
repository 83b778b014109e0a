// The per-part run with the watertight and voxel components: holed, flipped
// and reversed cubes and real open files are closed; one thread or eight give
// the same result.
#include "ApiTestSupport.h"

#include "MeshIO.h"
#include "MeshInspector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace apitest;

namespace {

// Builds small cube meshes or reads STL files, sends them through the repair pipeline as a single
// part, and checks the report and the mesh that come back. Most tests go through repair(), which
// owns the pipeline handle from init to deinit and hands back copies in an Outcome; a failed run
// leaves its arrays empty and its report zeroed, so status is asserted before anything else is
// read. The texture and shell count tests drive the pipeline themselves, because they need inputs
// or options that repair() has no parameter for. Expected values come from geometry worked out by
// hand or from a second, simpler computation of the same number.
struct Outcome {
    int status = -1;
    std::string message;
    RepairPartReport report{};
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
};

// Voxel rebuilds use an explicit spacing: the automatic one (a thousandth
// of the diagonal) makes grids far larger than a test needs.
Outcome repair(const Mesh& m, std::uint32_t rebuild = 0, std::int32_t threads = 0, float spacing = 0.0f)
{
    // Status starts at -1, so an Outcome that was never filled in can't pass for the 0 of a
    // successful run.
    Outcome r;
    RepairPipelineHandle* h = repair_pipeline_init();
    RepairMeshView part = view(m, 9);
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options();
    opts.rebuildMode = rebuild;
    // One spacing for all three axes. The value has no bearing on tests that leave rebuild at 0
    // and take the surface road.
    opts.voxelSpacing[0] = opts.voxelSpacing[1] = opts.voxelSpacing[2] = spacing;
    opts.threadLimit = threads;
    opts.checkFlags = 0x08;
    RepairPipelineResult res = result();
    r.status = repair_pipeline_process(h, &in, &opts, &res);
    r.message = res.message;
    // Reports and parts are read just for status 0; on failure the message is the one thing
    // carried out besides the status.
    if (r.status == 0) {
        r.report = res.reports[0];
        const RepairMeshView& out = res.parts[0];
        // Deep copies, taken before the deinit below: the output view holds bare pointers, and the
        // Outcome outlives the handle. Three floats a vertex and three indices a triangle, so a
        // 12-triangle cube gives 36 indices.
        r.positions.assign(out.positions, out.positions + 3 * out.vertexCount);
        r.indices.assign(out.indices, out.indices + 3 * out.triangleCount);
    }
    repair_pipeline_deinit(h);
    return r;
}

Mesh fromFile(const std::string& path)
{
    hlv::MeshData read;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function returns a
    // Mesh. After a failed read the test is marked failed but goes on with whatever was read.
    EXPECT_EQ(hlv::readMesh(path, read), 0) << path;
    Mesh m;
    for (const auto& p : read.vertices) {
        m.positions.insert(m.positions.end(), {p[0], p[1], p[2]});
    }
    for (const auto& t : read.triangles) {
        m.addTriangle(t.indices[0], t.indices[1], t.indices[2]);
    }
    return m;
}

} // namespace

TEST(RepairRun, CubesAreClosed)
{
    Mesh holed = cube();
    // A cube has 12 triangles, 36 indices; keeping 33 drops the last triangle and opens one
    // three-edged hole.
    holed.indices.resize(33);
    Mesh twoHoles = cube();
    // Triangles 3 and 8 share only vertex 6: two holes touching at a corner.
    twoHoles.indices.erase(twoHoles.indices.begin() + 24, twoHoles.indices.begin() + 27);
    // The higher triangle goes first. Were triangle 3 (indices 9 to 11) erased before triangle 8,
    // the latter would slide from index 24 to 21 and the wrong three indices would go.
    twoHoles.indices.erase(twoHoles.indices.begin() + 9, twoHoles.indices.begin() + 12);
    Mesh flipped = cube();
    // Indices 3 to 5 are triangle 1; swapping its last two corners turns its winding and leaves
    // its edges where they were. That is why this case counts as not open: a neighbour running the
    // wrong way is not a boundary.
    std::swap(flipped.indices[4], flipped.indices[5]);
    Mesh reversed = cube();
    for (std::size_t t = 0; t < 12; ++t) {
        std::swap(reversed.indices[3 * t + 1], reversed.indices[3 * t + 2]);
    }
    struct Case {
        const char* name;
        Mesh mesh;
        bool open;
    };
    const std::vector<Case> cases = {
        {"holed", holed, true},
        {"touching holes", twoHoles, true},
        {"one flipped", flipped, false},
        {"reversed", reversed, false},
    };
    for (const Case& c : cases) {
        const Outcome r = repair(c.mesh);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.message;
        EXPECT_EQ(r.report.before.boundaryEdges > 0, c.open) << c.name;
        EXPECT_EQ(r.report.after.boundaryEdges, 0u) << c.name;
        // Winding checked and sound: flipped and inside-out cubes are
        // turned, not handed back as they came.
        EXPECT_EQ(r.report.after.checks, 0x2Fu) << c.name;
        EXPECT_EQ(r.report.geometryChanged, 1u) << c.name;
        // Sum of signed tetrahedra from the origin, a · (b × d) / 6 for each triangle. With
        // outward winding the unit cube gives +1; wound inside out it gives -1, so the sign tests
        // orientation as well as shape, which a boundary edge count can't do.
        double volume = 0.0;
        for (std::size_t i = 0; i < r.indices.size(); i += 3) {
            const float* a = &r.positions[3 * r.indices[i]];
            const float* b = &r.positions[3 * r.indices[i + 1]];
            const float* d = &r.positions[3 * r.indices[i + 2]];
            volume += (a[0] * (b[1] * d[2] - b[2] * d[1]) + a[1] * (b[2] * d[0] - b[0] * d[2]) +
                          a[2] * (b[0] * d[1] - b[1] * d[0])) /
                6.0;
        }
        EXPECT_NEAR(volume, 1.0, 1e-6) << c.name;
    }
}

// The repaired mesh's pair counts start from the inspection's search: one
// search a surface repair, and the counts those of a fresh search of the
// mesh handed back (holes filled next to crossing and overlapping cubes).
TEST(RepairRun, RepairedPairCountsAgreeWithAFreshSearch)
{
    Mesh crossing = cube();
    append(crossing, cube(0.5f, 0.25f, 0.25f));
    Mesh holedCrossing = crossing;
    // Takes triangle 2 out of the first cube, so the hole lies in a mesh whose other faces still
    // cross.
    holedCrossing.indices.erase(holedCrossing.indices.begin() + 6, holedCrossing.indices.begin() + 9);
    Mesh overlapping = cube();
    // The second cube starts at x = 1, where the first one ends, shifted by half a side in y and
    // z: the two faces share a plane and overlap there rather than cross. The resize below then
    // opens the second cube.
    append(overlapping, cube(1.0f, 0.5f, 0.5f));
    overlapping.indices.resize(overlapping.indices.size() - 3);
    const Mesh file = fromFile(std::string(TES_TEST_DATA_DIR) + "/stl/sphereWithHole.stl");
    Mesh fileCrossing = file;
    append(fileCrossing, cube(0.0f, 0.0f, 0.0f, 5.0f));
    struct Case {
        const char* name;
        Mesh mesh;
        bool pairs;
    };
    const std::vector<Case> cases = {
        {"holed crossing cubes", holedCrossing, true},
        {"cubes face to face, one holed", overlapping, true},
        {"holed sphere", file, false},
        {"holed sphere through a cube", fileCrossing, true},
    };
    for (const Case& c : cases) {
        // The counter runs on across cases, so its value is noted before each repair and the
        // difference taken. That check has to come before the fresh search further down, which is
        // a search of its own.
        const std::uint64_t searches = hlv::detail::pairSearchCount();
        const Outcome r = repair(c.mesh);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.message;
        EXPECT_EQ(hlv::detail::pairSearchCount() - searches, 1u) << c.name;
        EXPECT_GT(r.report.before.boundaryEdges, 0u) << c.name;
        // The pair counts mean something only if the 0x08 check ran on the repaired mesh; without
        // it a zero could stand for "not looked at".
        ASSERT_EQ(r.report.after.checks & 0x08u, 0x08u) << c.name;
        hlv::MeshData out;
        // Vertices and triangles are added in the order they were handed back, so the fresh search
        // sees the same mesh, index for index.
        for (std::size_t i = 0; i < r.positions.size(); i += 3) {
            out.addVertex(hlv::Vec3f(r.positions[i], r.positions[i + 1], r.positions[i + 2]));
        }
        for (std::size_t i = 0; i < r.indices.size(); i += 3) {
            out.addTriangle(r.indices[i], r.indices[i + 1], r.indices[i + 2]);
        }
        hlv::TrianglePairList x, o;
        hlv::MeshInspector::detectCrossingAndOverlappingPairs(out, x, o);
        EXPECT_EQ(r.report.after.intersectingPairs, x.size()) << c.name;
        EXPECT_EQ(r.report.after.overlappingPairs, o.size()) << c.name;
        // Keeps the two comparisons above from passing on 0 == 0 where pairs are expected, and
        // confirms that the plain sphere has none.
        EXPECT_EQ(x.size() + o.size() > 0, c.pairs) << c.name;
    }
}

TEST(RepairRun, RealOpenFilesAreClosed)
{
    for (const char* name : {"sphereWithHole.stl", "Spider_binary.stl"}) {
        const Mesh m = fromFile(std::string(TES_TEST_DATA_DIR) + "/stl/" + name);
        const Outcome r = repair(m);
        ASSERT_EQ(r.status, 0) << name << ": " << r.message;
        EXPECT_EQ(r.report.after.boundaryEdges, 0u) << name;
        // An empty mesh has no boundary edges either, so the check above would pass if the repair
        // threw everything away.
        EXPECT_GT(r.indices.size(), 0u) << name;
    }
}

// Crossing cubes: the mesh pass cannot finish them, so they are rebuilt.
Mesh crossingCubes()
{
    // The cubes span 0 to 10 and 5 to 15 on each axis and share the block from 5 to 10, so their
    // surfaces cut through each other.
    Mesh m = cube(0, 0, 0, 10);
    append(m, cube(5, 5, 5, 10));
    return m;
}

TEST(RepairRun, VoxelRebuildReportsSpacing)
{
    const Outcome r = repair(crossingCubes(), 1, 0, 0.25f);
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.report.voxelRebuilt, 1u);
    // Exact comparison holds because 0.25 is a power of two and the report is expected to give
    // back the spacing asked for.
    EXPECT_EQ(r.report.voxelSpacing[0], 0.25f);
    EXPECT_EQ(r.report.voxelSpacing[2], 0.25f);
    EXPECT_EQ(r.report.after.boundaryEdges, 0u);
    EXPECT_EQ(r.report.geometryChanged, 1u);
    EXPECT_EQ(r.report.after.checks & 0x20u, 0u) << "a rebuilt part's winding is the rebuild's";
}

// A finished solid (closed, manifold, outward, nothing crossing) keeps its
// triangles on the rebuild road: a rebuild would only re-mesh it. A hollow
// one keeps its cavity.
TEST(RepairRun, FinishedSolidsSkipTheRebuild)
{
    Mesh hollow = cube(0, 0, 0, 3);
    Mesh cavity = cube(1, 1, 1, 1);
    // Turning each cavity triangle makes its normal point into the hole, which is outward as seen
    // from the solid between the two cubes. Left as built, the inner cube would be a second solid
    // inside the first.
    for (std::size_t t = 0; t < 12; ++t) {
        std::swap(cavity.indices[3 * t + 1], cavity.indices[3 * t + 2]);
    }
    append(hollow, cavity);
    for (const Mesh* m : {&hollow}) {
        const Outcome r = repair(*m, 1, 0, 0.25f);
        ASSERT_EQ(r.status, 0) << r.message;
        EXPECT_EQ(r.report.voxelRebuilt, 0u);
        EXPECT_EQ(r.report.geometryChanged, 0u);
        EXPECT_EQ(r.report.after.shells, 2u);
        // Same indices in the same order: the part was passed through, not merely rebuilt to a
        // similar shape. The two shells are the outer skin and the cavity wall.
        EXPECT_EQ(r.indices, m->indices);
        EXPECT_EQ(r.report.after.checks, 0x2Fu);
    }
    // Not finished as given, but turning one triangle makes it so. The mesh pass does that first,
    // and the rebuild is then skipped though it was asked for; 36 indices are the cube's own 12
    // triangles.
    Mesh flipped = cube(0, 0, 0, 10);
    std::swap(flipped.indices[4], flipped.indices[5]);
    const Outcome r = repair(flipped, 1, 0, 0.25f);
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.report.voxelRebuilt, 0u);
    EXPECT_EQ(r.indices.size(), 36u);
}

TEST(RepairRun, OneThreadOrEightGiveTheSameResult)
{
    const Mesh m = fromFile(std::string(TES_TEST_DATA_DIR) + "/stl/sphereWithHole.stl");
    for (std::uint32_t rebuild : {0u, 1u}) {
        const Outcome one = repair(m, rebuild, 1, 0.05f);
        const Outcome eight = repair(m, rebuild, 8, 0.05f);
        ASSERT_EQ(one.status, 0) << one.message;
        ASSERT_EQ(eight.status, 0) << eight.message;
        EXPECT_EQ(one.positions, eight.positions) << rebuild;
        EXPECT_EQ(one.indices, eight.indices) << rebuild;
        // Compares raw bytes, so a report field that differed between runs, such as a time or an
        // address, would fail here, as would padding left unset.
        EXPECT_EQ(std::memcmp(&one.report, &eight.report, sizeof(RepairPartReport)), 0) << rebuild;
    }
}

TEST(RepairRun, RebuiltTexturedPartGetsAtlasPages)
{
    Mesh m = cube(0, 0, 0, 2);
    append(m, cube(1, 1, 1, 2)); // crossing: rebuilt
    std::vector<float> uvs;
    // Two cubes make 24 triangles, each with three u, v pairs, 144 floats in all. Every triangle
    // maps to the same corner-to-corner stretch of the texture.
    for (int t = 0; t < 24; ++t) {
        uvs.insert(uvs.end(), {0.1f, 0.1f, 0.9f, 0.1f, 0.1f, 0.9f});
    }
    std::vector<std::uint8_t> pixels(8 * 8 * 4);
    // One colour throughout, so the baked result doesn't depend on which source texel a sample
    // hits.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200, pixels[i + 1] = 40, pixels[i + 2] = 90, pixels[i + 3] = 255;
    }
    // The views hold plain pointers to pixels, uvs and each other, so all of these locals must
    // stay alive until the process call is done.
    RepairTextureView texture{pixels.data(), pixels.size(), 8, 8, 0, 0, 0};
    RepairMaterialView material{nullptr, &texture, 0, 0};
    RepairMeshView part = view(m, 4);
    part.cornerUvs = uvs.data();
    part.materials = &material;
    part.materialCount = 1;
    RepairPipelineHandle* h = repair_pipeline_init();
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options();
    opts.rebuildMode = 1;
    opts.appearanceMode = 1;
    opts.textureResolution = 128;
    opts.voxelSpacing[0] = opts.voxelSpacing[1] = opts.voxelSpacing[2] = 0.1f;
    RepairPipelineResult res = result();
    ASSERT_EQ(repair_pipeline_process(h, &in, &opts, &res), 0) << res.message;
    const RepairMeshView& out = res.parts[0];
    EXPECT_EQ(res.reports[0].voxelRebuilt, 1u);
    ASSERT_GE(out.materialCount, 1u);
    ASSERT_NE(out.cornerUvs, nullptr);
    ASSERT_NE(out.faceMaterials, nullptr);
    EXPECT_EQ(out.cornerColors, nullptr);
    const RepairTextureView* page = out.materials[0].texture;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 128u);
    // The texel under the first triangle's centre shows the source colour.
    const float* uv = out.cornerUvs;
    // The mean of the three corners lies inside the triangle's patch, away from its edges, where
    // neighbouring texels could blend in.
    const double u = (uv[0] + uv[2] + uv[4]) / 3.0, v = (uv[1] + uv[3] + uv[5]) / 3.0;
    // Row 0 is the top of the page while v grows upward, hence 1 - v. For u = v = 0.25 that is row
    // 96, column 32, texel 96 * 128 + 32 = 12320, four bytes each. The 128 must match
    // textureResolution above.
    const std::uint8_t* px =
        page->pixels + (std::size_t((1.0 - v) * 128) * 128 + std::size_t(u * 128)) * 4 + 0;
    EXPECT_NEAR(px[0], 200, 3);
    EXPECT_NEAR(px[1], 40, 3);
    EXPECT_NEAR(px[2], 90, 3);
    repair_pipeline_deinit(h);
}

// The shell count is taken on all cores: pieces whose faces lie far apart
// in the face list (shuffled, so every block of faces joins parts of many
// pieces) and a chain of cubes sharing one corner each still count as a
// plain union of the used vertices counts them.
TEST(RepairRun, ShellCountsOfShuffledPiecesAgreeWithAPlainUnion)
{
    struct Case {
        const char* name;
        Mesh mesh;
        std::uint64_t expected;
    };
    std::vector<Case> cases;
    {
        Mesh apart;
        for (int i = 0; i < 3000; ++i) {
            // Sixty cubes a row and fifty rows, two units apart with side 1, so no two touch; cube
            // 61 lands at (2, 2).
            append(apart, cube(float(i % 60) * 2.0f, float(i / 60) * 2.0f, 0.0f));
        }
        cases.push_back({"3000 cubes apart", apart, 3000});
    }
    {
        // Each cube's corner 7 is the next one's corner 0: one piece.
        Mesh chain;
        for (int i = 0; i < 3000; ++i) {
            const std::uint32_t base = chain.vertexCount();
            const std::size_t first = chain.indices.size();
            append(chain, cube(float(i), float(i), float(i)));
            // Cube 1 has base 8, and its index 8 becomes 7, the last corner of cube 0. The
            // replaced vertex stays in the position list unused. The first cube has no
            // predecessor, and base - 1 would wrap there.
            for (std::size_t k = first; i > 0 && k < chain.indices.size(); ++k) {
                chain.indices[k] = chain.indices[k] == base ? base - 1 : chain.indices[k];
            }
        }
        cases.push_back({"a chain of cubes meeting at corners", chain, 1});
    }
    {
        Mesh unused = cube();
        for (int i = 0; i < 20000; ++i) {
            unused.positions.insert(unused.positions.end(), {float(i), -5.0f, 0.0f});
        }
        append(unused, cube(3.0f, 0.0f, 0.0f));
        cases.push_back({"two cubes among unused vertices", unused, 2});
    }
    // A fixed seed gives the same shuffle on each run; the generator is shared, so reordering the
    // cases changes their shuffles.
    std::mt19937 g(5);
    for (Case& c : cases) {
        std::vector<std::array<std::uint32_t, 3>> faces(c.mesh.triangleCount());
        for (std::size_t t = 0; t < faces.size(); ++t) {
            faces[t] = {c.mesh.indices[3 * t], c.mesh.indices[3 * t + 1], c.mesh.indices[3 * t + 2]};
        }
        std::shuffle(faces.begin(), faces.end(), g);
        c.mesh.indices.clear();
        for (const auto& f : faces) {
            c.mesh.addTriangle(f[0], f[1], f[2]);
        }
        // The plain union, serial.
        std::vector<std::uint32_t> parent(c.mesh.vertexCount());
        std::iota(parent.begin(), parent.end(), 0u);
        const auto root = [&](std::uint32_t v) {
            while (parent[v] != v) {
                // Halves the path on the way up: with 3 → 2 → 1 → 0, root(3) hangs 3 on 1, steps
                // to 1, then reaches 0. Long chains stay cheap without recursion.
                v = parent[v] = parent[parent[v]];
            }
            return v;
        };
        std::vector<bool> used(parent.size(), false);
        for (std::uint32_t v : c.mesh.indices) {
            used[v] = true;
        }
        for (const auto& f : faces) {
            parent[root(f[1])] = root(f[0]);
            parent[root(f[2])] = root(f[0]);
        }
        std::uint64_t shells = 0;
        for (std::uint32_t v = 0; v < parent.size(); ++v) {
            // Each piece has one root, and faces join used vertices only, so counting used roots
            // counts pieces. Without the used test, the 20000 loose points would each add a shell.
            shells += used[v] && root(v) == v ? 1 : 0;
        }

        RepairPipelineHandle* h = repair_pipeline_init();
        RepairMeshView part = view(c.mesh, 3);
        RepairPipelineInput in = input(&part, 1);
        RepairPipelineOptions opts = options(1);
        // Keeps the vertices as given, so the pipeline counts over the same indices as the union
        // above.
        opts.skipVertexMerge = 1;
        RepairPipelineResult res = result();
        ASSERT_EQ(repair_pipeline_process(h, &in, &opts, &res), 0) << c.name;
        EXPECT_EQ(res.reports[0].before.shells, shells) << c.name;
        // Checks the union itself against the known number, so an error made alike in both counts
        // would still show.
        EXPECT_EQ(shells, c.expected) << c.name;
        repair_pipeline_deinit(h);
    }
}
