/*
 * Runs the repair from end to end, on meshes and scenes in memory and on files on disk, and judges
 * what comes out by geometry, status codes and log text. Most runs take a voxel share of the
 * bounding box diagonal through one small config helper, so an expected tolerance can be worked
 * out from the voxel size the run reports. The shared soundness check inspects the output's
 * topology and then measures how far its vertices lie from the source, using a bounding volume
 * hierarchy built over the source triangles. Log captures must be alive while the repair runs,
 * since stage order, reuse of a field and the route taken are read from the logged lines.
 */
#include "Bvh.h"
#include "MeshIO.h"
#include "MeshInspector.h"
#include "RepairPipeline.h"
#include "RepairShapes.h"
#include "StlIO.h"
#include "TestSupport.h"

#include "BrokenMesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <array>
#include <filesystem>
#include <map>

using hlv::LogLevel;
using hlv::MeshData;
using hlv::RepairConfig;
using hlv::RepairPipeline;
using hlv::Vec3f;

namespace {

// Coarse voxels keep the rebuilt test meshes small.
RepairConfig coarse(float fraction = 0.01f)
{
    RepairConfig c;
    // The fraction is a share of the input's bounding box diagonal, so 0.01 on a diagonal of 20
    // gives voxels of 0.2.
    c.voxelParams.voxelSizeFraction = fraction;
    return c;
}

// Picks the stage timing lines out of the log by their shape alone, an opening bracket first and
// an 's' last, and returns the bracketed names in logged order. From "[watertight] 0.5s" the
// closing bracket is at index 11, so ten characters are taken from index 1, giving "watertight".
std::vector<std::string> stageNames(const hlvtest::LogCapture& log)
{
    std::vector<std::string> names;
    for (const auto& [level, text] : log.lines) {
        if (text.size() > 2 && text[0] == '[' && text.back() == 's') {
            names.push_back(text.substr(1, text.find(']') - 1));
        }
    }
    return names;
}

// Distance from p to the nearest triangle of m (brute force over a
// hierarchy-free scan; test meshes are small).
float distanceToMesh(const Vec3f& p, const MeshData& m, const hlv::detail::LBVH& bvh)
{
    // The walk goes depth first through the hierarchy from node 0, and best shrinks as triangles
    // are measured. The hierarchy must have been built from this same mesh, because its triangle
    // indices are used directly on m, and it needs at least one node.
    float best = FLT_MAX;
    std::vector<int> stack = {0};
    while (!stack.empty()) {
        const auto& n = bvh.nodes[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        // Squared distance from p to the node's box. On each axis at most one of lo and hi is
        // positive, and both are zero or less when p lies within the box's span. For a span of 0
        // to 1 and p at 3, lo is -3 and hi is 2, so the axis adds 4.
        float d = 0;
        for (int i = 0; i < 3; ++i) {
            const float lo = n.boundsMin[i] - p[i], hi = p[i] - n.boundsMax[i];
            const float e = std::max({lo, hi, 0.0f});
            d += e * e;
        }
        // No triangle inside a box can be nearer than the box itself, so a box farther off than
        // best is dropped with all below it. Both sides are squared, which saves a root. At the
        // start best * best overflows to infinity, so the root is not dropped.
        if (d > best * best) {
            continue;
        }
        // A positive count marks a leaf. Its first and count address slots in triangleIndices,
        // which lead to the mesh's own triangle numbers; using k on the mesh directly would
        // measure the wrong triangles.
        if (n.count > 0) {
            for (int k = n.first; k < n.first + n.count; ++k) {
                const auto& t = m.triangles[bvh.triangleIndices[static_cast<std::size_t>(k)]];
                Vec3f c, w;
                best = std::min(best, hlv::detail::pointToTriangleDistance(p, m.vertices[t.indices[0]],
                                          m.vertices[t.indices[1]], m.vertices[t.indices[2]], c, w));
            }
        } else {
            // The children go on the stack unsorted. Their order changes only how soon best gets
            // small, not the distance returned.
            stack.push_back(n.left);
            stack.push_back(n.right);
        }
    }
    return best;
}

// Gives the hierarchy one box and one centroid per triangle, pushed in triangle order, so entry i
// of the three arrays belongs to triangle i of m. That order is what lets the distance walk go
// from the hierarchy's indices back to the mesh.
hlv::detail::LBVH hierarchy(const MeshData& m)
{
    std::vector<Vec3f> lo, hi, c;
    for (const auto& t : m.triangles) {
        const Vec3f& a = m.vertices[t.indices[0]];
        const Vec3f& b = m.vertices[t.indices[1]];
        const Vec3f& d = m.vertices[t.indices[2]];
        lo.push_back(minComponent(minComponent(a, b), d));
        hi.push_back(maxComponent(maxComponent(a, b), d));
        c.push_back((a + b + d) / 3.0f);
    }
    hlv::detail::LBVH bvh;
    bvh.build(lo.data(), hi.data(), c.data(), m.triangles.size(), 8);
    return bvh;
}

// What a repaired mesh must be: closed, manifold, outward, free of
// self-intersections, near its source.
void expectSoundRepair(const MeshData& source, const MeshData& out, double voxel, bool thinParts = false)
{
    // A fatal assertion here leaves only this helper: the calling test carries on after it. It
    // comes first because the later checks say little about an empty mesh.
    ASSERT_GT(out.triangles.size(), 0u);
    const auto report = hlv::MeshInspector::inspect(out);
    EXPECT_EQ(report.boundaryEdgeCount, 0u);
    if (!thinParts) {
        // Parts thinner than a voxel can meet in one cell of the extraction;
        // the benchmark reports those at finer voxels.
        EXPECT_EQ(report.nonManifoldEdgeCount, 0u);
        EXPECT_EQ(report.reversedTriangleCount, 0u);
        EXPECT_EQ(report.selfIntersectionCount, 0u);
    }
    // A closed mesh turned wholly inside out can still have perfect edge counts; its signed
    // volume, however, is negative.
    EXPECT_GT(hlvtest::signedVolume(out), 0.0);
    // Every output vertex lies on the field's zero crossing near the
    // source, whose holes are closed by flat fills: most lie within two
    // voxels of the source surface.
    const auto bvh = hierarchy(source);
    std::size_t near = 0;
    for (const auto& p : out.vertices) {
        near += distanceToMesh(p, source, bvh) <= 2.0 * voxel ? 1 : 0;
    }
    // One vertex in twenty may lie farther off, which leaves room for the fills across holes: of
    // 10000 vertices at least 9500 must be within the two voxels.
    EXPECT_GE(double(near), 0.95 * double(out.vertices.size()));
}

} // namespace

TEST(RepairPipeline, SphereRoundTripIsClosedWithItsVolume)
{
    const MeshData sphere = hlvtest::icosphere(4, 10.0f);
    // Closed already: the converter's own cost is left to the other tests.
    RepairConfig config = coarse(0.005f);
    config.skipWatertight = true;
    RepairPipeline pipeline(config);
    MeshData out;
    hlvtest::LogCapture log;
    const auto r = pipeline.repair(sphere, out);
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.message, "Repair completed successfully");
    EXPECT_EQ(r.inputTriangles, sphere.triangles.size());
    EXPECT_EQ(r.outputTriangles, out.triangles.size());
    EXPECT_NEAR(r.voxelSize, 0.005 * sphere.boundingBoxDiagonal(), 1e-5);
    EXPECT_TRUE(pipeline.levelSet);
    EXPECT_EQ(out.normals.size(), out.vertices.size());
    // The reference is the faceted sphere's own volume, not that of an ideal ball, so the facets'
    // loss does not eat into the one percent allowed.
    const double v = hlvtest::signedVolume(sphere);
    EXPECT_NEAR(hlvtest::signedVolume(out), v, 0.01 * v);
    expectSoundRepair(sphere, out, r.voxelSize);
    // The whole list is compared, so a stage that is added, dropped, renamed or moved fails here.
    // The watertight stage is in it although this run skips it.
    EXPECT_EQ(stageNames(log), (std::vector<std::string>{"copy input", "watertight", "meshToLevelSet", "repair ops",
                                   "extractMesh", "removeSmallShells", "flipNormals"}));
    EXPECT_TRUE(log.has(LogLevel::Info, "Starting mesh repair..."));
    EXPECT_TRUE(log.hasPrefix(LogLevel::Info, "Repair complete: "));
}

// The rebuild keeps cavities: the conversion alone would fill every region
// it cannot reach from outside. Each case also has a hole in its outer wall,
// so that it truly needs the rebuild.
TEST(RepairPipeline, RebuildKeepsCavitiesWhateverTheirWinding)
{
    // Swapping two indices of a triangle reverses its winding while leaving its shape alone, so
    // the inward ball encloses the same region with its faces turned round.
    const auto ball = [](float r, bool inward) {
        MeshData m = hlvtest::icosphere(3, r);
        if (inward) {
            for (hlv::Triangle& t : m.triangles)
                std::swap(t.indices[1], t.indices[2]);
        }
        return m;
    };
    const auto append = [](MeshData& to, const MeshData& from) {
        // The base has to be read before the vertices are added, as it is the index the first
        // appended vertex will get.
        const auto base = static_cast<std::uint32_t>(to.vertices.size());
        for (const Vec3f& p : from.vertices)
            to.addVertex(p);
        for (const hlv::Triangle& t : from.triangles)
            to.addTriangle(base + t.indices[0], base + t.indices[1], base + t.indices[2]);
    };
    // The volumes are measured on whole balls, before the outer one loses a triangle. They scale
    // with the cube of the radius, as 1000 to 216 to 27, so the cases expect 784, 784 and 811 in
    // those units.
    const double v10 = hlvtest::signedVolume(ball(10, false)), v6 = hlvtest::signedVolume(ball(6, false)),
                 v3 = hlvtest::signedVolume(ball(3, false));
    struct Case {
        const char* name;
        std::vector<std::pair<float, bool>> balls; // radius, wound inward
        double volume;
        std::size_t shells;
    };
    // The first ball is the outer wall and the others are appended inside it. A cavity wall counts
    // as a shell of its own, so a ball with one cavity has two, and an island within the cavity
    // makes three.
    const std::vector<Case> cases = {
        {"cavity inward", {{10, false}, {6, true}}, v10 - v6, 2},
        {"cavity outward", {{10, false}, {6, false}}, v10 - v6, 2},
        {"island in the cavity", {{10, false}, {6, true}, {3, false}}, v10 - v6 + v3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData in = ball(c.balls.front().first, c.balls.front().second);
        hlvtest::removeTriangles(in, {11});
        for (std::size_t i = 1; i < c.balls.size(); ++i)
            append(in, ball(c.balls[i].first, c.balls[i].second));
        RepairPipeline pipeline(coarse(0.008f));
        MeshData out;
        const auto r = pipeline.repair(in, out);
        ASSERT_EQ(r.status, 0) << r.message;
        // Three percent is tight enough to notice a lost part. In units where the large ball is
        // 1000, the island case allows 24.3 either way, while losing the island would shift the
        // volume by 27 and filling the cavity by far more.
        EXPECT_NEAR(hlvtest::signedVolume(out), c.volume, 0.03 * c.volume);
        const auto report = hlv::MeshInspector::inspect(out);
        EXPECT_EQ(report.shellCount, c.shells);
        EXPECT_EQ(report.boundaryEdgeCount, 0u);
        EXPECT_EQ(report.reversedTriangleCount, 0u);
    }
}

// The rebuilt surface has vertices of its own: the input's primitives go
// with it by geometry, every rebuilt triangle in exactly one of them, and
// no attribute sized for the input's vertices survives, also when the
// output is the input itself.
TEST(RepairPipeline, ExtendedRepairCarriesPrimitivesByGeometry)
{
    hlv::ExtendedMeshData in;
    // The cast assigns only the base part of the extended mesh, its plain geometry; the primitives
    // and attributes are filled in below.
    static_cast<MeshData&>(in) = hlvtest::icosphere(3, 10.0f);
    // The hole is cut before the primitives are gathered, so that they name only triangles the
    // mesh still has.
    hlvtest::removeTriangles(in, {5});
    hlv::MeshPrimitive upper, lower;
    upper.materialIndex = 1;
    lower.materialIndex = 0;
    for (const hlv::Triangle& t : in.triangles) {
        // The mean height of the three corners decides the half, so a triangle that straddles the
        // equator still goes to exactly one primitive.
        const float z = (in.vertices[t.indices[0]].z() + in.vertices[t.indices[1]].z() + in.vertices[t.indices[2]].z()) / 3;
        auto& into = z > 0 ? upper.vertexIndices : lower.vertexIndices;
        into.insert(into.end(), {t.indices[0], t.indices[1], t.indices[2]});
    }
    // The order matters: the lower half is primitive 0 and the upper half primitive 1, and the
    // height check on the output relies on it.
    in.primitives = {lower, upper};
    // These attributes are given the input's sizes on purpose. The rebuilt mesh has other vertices
    // and triangles, so the output must come back with all three empty.
    in.uvChannels.assign(1, std::vector<hlv::Vec2f>(in.vertices.size()));
    in.vertexColors.assign(in.vertices.size(), hlv::Vec4f{1, 0, 0, 1});
    in.triangleMaterials.assign(in.triangles.size(), 0);

    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "into a fresh mesh");
        RepairPipeline pipeline(coarse(0.01f));
        // Both meshes are made afresh on each pass, because the in-place run overwrites its own
        // input.
        hlv::ExtendedMeshData copy = in, fresh;
        hlv::ExtendedMeshData& out = inPlace ? copy : fresh;
        ASSERT_EQ(pipeline.repairExtended(copy, out).status, 0);
        ASSERT_GT(out.triangles.size(), 0u);
        EXPECT_TRUE(out.uvChannels.empty());
        EXPECT_TRUE(out.vertexColors.empty());
        EXPECT_TRUE(out.triangleMaterials.empty());
        ASSERT_EQ(out.primitives.size(), 2u);
        EXPECT_EQ(out.primitives[0].materialIndex, 0);
        EXPECT_EQ(out.primitives[1].materialIndex, 1);
        // Every output triangle starts at zero uses. The key keeps the corner order, so a
        // primitive must list a triangle's indices in just the order the mesh does to be found.
        std::map<std::array<std::uint32_t, 3>, int> uses;
        for (const hlv::Triangle& t : out.triangles)
            uses[{t.indices[0], t.indices[1], t.indices[2]}] = 0;
        for (std::size_t p = 0; p < 2; ++p) {
            const auto& v = out.primitives[p].vertexIndices;
            ASSERT_EQ(v.size() % 3, 0u);
            for (std::size_t k = 0; k < v.size(); k += 3) {
                const auto found = uses.find({v[k], v[k + 1], v[k + 2]});
                ASSERT_NE(found, uses.end()) << "a primitive names a triangle the mesh does not have";
                ++found->second;
                const float z = (out.vertices[v[k]].z() + out.vertices[v[k + 1]].z() + out.vertices[v[k + 2]].z()) / 3;
                // Triangles within 1 of the equator may fall to either half, as the rebuilt
                // surface does not follow the source's triangle borders. On a sphere of radius 10
                // that leaves nearly all the height to be checked.
                if (std::abs(z) > 1.0f) {
                    EXPECT_EQ(z > 0, p == 1) << "at height " << z;
                }
            }
        }
        // A count of 0 would be a triangle no primitive took, and 2 one that was taken twice.
        for (const auto& [triangle, count] : uses)
            EXPECT_EQ(count, 1);
    }
}

TEST(RepairPipeline, StatusTable)
{
    // The mesh has a vertex but no triangles, so the case shows that emptiness is judged by
    // triangles.
    MeshData noTriangles;
    noTriangles.addVertex(0, 0, 0);
    MeshData lone = hlvtest::tetrahedron();
    lone.triangles.resize(1);
    struct Case {
        const char* name;
        MeshData input;
        RepairConfig config;
        int status;
        std::string message;
    };
    RepairConfig tiny;
    tiny.voxelParams.voxelSize = 1e-30f; // no transform can be built
    tiny.skipWatertight = true;
    RepairConfig huge;
    huge.voxelParams.voxelSize = 100.0f; // no zero crossing to extract
    huge.skipWatertight = true;
    const std::vector<Case> cases = {
        {"empty", noTriangles, coarse(), 5, "Input mesh is empty"},
        {"level set fails", hlvtest::tetrahedron(), tiny, 6, "Failed to convert mesh to level set"},
        {"nothing to extract", lone, huge, 7, "Failed to extract mesh from level set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pipeline for each case keeps an earlier case's level set from being mistaken for
        // this one's.
        RepairPipeline pipeline(c.config);
        MeshData out;
        hlvtest::LogCapture log;
        const auto r = pipeline.repair(c.input, out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(log.has(LogLevel::Error, c.message));
        // The level set exists only if the failure came after it was built: status 7 fails at
        // extraction, while 5 and 6 stop sooner.
        EXPECT_EQ(bool(pipeline.levelSet), c.status == 7);
    }
}

TEST(RepairPipeline, SkippedWatertightStageStillLogsItsTime)
{
    RepairConfig config = coarse(0.02f);
    config.skipWatertight = true;
    RepairPipeline pipeline(config);
    MeshData out;
    hlvtest::LogCapture log;
    ASSERT_EQ(pipeline.repair(hlvtest::icosphere(2), out).status, 0);
    EXPECT_EQ(stageNames(log).at(1), "watertight");
    // The stage's timing line is there, but the message with this prefix is not: the skip leaves
    // out the work and keeps the stage's place in the log.
    EXPECT_FALSE(log.hasPrefix(LogLevel::Info, "Pre-Stage 2"));
}

TEST(RepairPipeline, SceneRepairWeldsSeveralMeshesAndFailsWhenTheRepairFails)
{
    hlv::SceneData scene;
    for (int i = 0; i < 3; ++i) {
        hlv::ExtendedMeshData m;
        // The spheres have radius 1 and centres at 0, 1.5 and 3 along x, so neighbours overlap,
        // being 1.5 apart, while the first and last do not touch. Their inner walls have to go for
        // one repaired mesh to come out.
        static_cast<MeshData&>(m) = hlvtest::icosphere(2, 1.0f, Vec3f(1.5f * i, 0, 0));
        scene.meshes.push_back(m);
        hlv::SceneNode node;
        node.meshIndex = i;
        scene.nodes.push_back(node);
        scene.rootNodes.push_back(i);
    }
    scene.source = "caf\xc3\xa9";
    // Must follow the linking of nodes and roots, since the world transforms are worked out from
    // them.
    scene.updateWorldTransforms();
    {
        RepairConfig config = coarse(0.02f);
        config.skipWatertight = true;
        RepairPipeline pipeline(config);
        hlv::SceneData out;
        hlvtest::LogCapture log;
        const auto r = pipeline.repairScene(scene, out);
        ASSERT_EQ(r.status, 0) << r.message;
        EXPECT_EQ(r.message, "Scene repair completed successfully");
        EXPECT_TRUE(log.hasPrefix(LogLevel::Info, "After merge: "));
        ASSERT_EQ(out.meshes.size(), 1u);
        EXPECT_EQ(out.generator, "Halvane");
        // The accented letter takes two bytes in UTF-8 and each of them becomes an underscore,
        // hence two at the end.
        EXPECT_EQ(out.source, "caf__");
        // The input scene has no materials, so the single one here is made by the repair, and the
        // primitive's index 0 refers to it.
        ASSERT_EQ(out.materials.size(), 1u);
        EXPECT_EQ(out.materials[0].name, "DefaultBlack");
        ASSERT_EQ(out.meshes[0].primitives.size(), 1u);
        EXPECT_EQ(out.meshes[0].primitives[0].materialIndex, 0);
        EXPECT_EQ(out.nodes.at(0).name, "RepairedMesh");
        EXPECT_EQ(out.meshes[0].countBoundaryEdges(), 0u);
    }
    {
        // The combined repair fails: the scene repair reports it and holds
        // no unrepaired copy.
        RepairConfig tiny;
        tiny.voxelParams.voxelSize = 1e-30f;
        tiny.skipWatertight = true;
        RepairPipeline pipeline(tiny);
        hlv::SceneData out;
        hlvtest::LogCapture log;
        const auto r = pipeline.repairScene(scene, out);
        // The status of the combined mesh's repair comes through unchanged: 6 is the same failed
        // level set as in the status table.
        EXPECT_EQ(r.status, 6);
        EXPECT_TRUE(out.meshes.empty());
        EXPECT_TRUE(log.has(LogLevel::Warning, "Failed to repair combined mesh: Failed to convert mesh to level set"));
    }
    hlv::SceneData empty, out;
    EXPECT_EQ(RepairPipeline().repairScene(empty, out).status, 5);
}

TEST(QuickRepair, StlToStlRouteAndStatuses)
{
    hlvtest::TempDir tmp;
    const std::string in = hlvtest::dataDir() + "/stl/sphereWithHole.stl";
    const std::string out = tmp.file("out.stl");
    hlv::QuickRepairOptions options;
    options.stlFormat = hlv::StlFormat::Ascii;
    const auto r = hlv::quickRepair(in, out, coarse(0.01f), options);
    ASSERT_EQ(r.status, 0) << r.message;
    MeshData source, result;
    ASSERT_EQ(hlv::StlIO::read(in, source), 0);
    ASSERT_EQ(hlv::StlIO::read(out, result), 0);
    // The format is read back from the file itself, which shows that the option reached the
    // writer.
    EXPECT_EQ(hlv::StlIO::detectFormat(out), hlv::StlFormat::Ascii);
    EXPECT_EQ(result.triangles.size(), r.outputTriangles);
    expectSoundRepair(source, result, r.voxelSize);

    // Standard and High presets take their voxel share of the diagonal.
    // Crossing cubes: a finished solid would be kept without a rebuild.
    MeshData cube = hlvtest::cube(10.0f);
    const MeshData second = hlvtest::cube(10.0f, Vec3f(5, 5, 5));
    for (const hlv::Triangle& t : second.triangles) {
        // Each triangle of the second cube brings three vertices of its own, so base is taken anew
        // every time round and the indices are simply base, base + 1 and base + 2.
        const auto base = static_cast<unsigned>(cube.vertices.size());
        cube.addVertex(second.vertices[t.indices[0]]);
        cube.addVertex(second.vertices[t.indices[1]]);
        cube.addVertex(second.vertices[t.indices[2]]);
        cube.addTriangle(base, base + 1, base + 2);
    }
    // The upper-case extension is deliberate: the reader must accept it as well as the lower-case
    // one.
    const std::string cubePath = tmp.file("cube.STL");
    ASSERT_EQ(hlv::StlIO::write(cubePath, cube, hlv::StlFormat::Binary, "t"), 0);
    const auto standard = hlv::quickRepair(cubePath, tmp.file("s.stl"), hlv::Quality::Standard, {});
    ASSERT_EQ(standard.status, 0);
    EXPECT_NEAR(standard.voxelSize, 0.001 * cube.boundingBoxDiagonal(), 1e-6);

    const auto missing = hlv::quickRepair(tmp.file("none.stl"), tmp.file("x.stl"), coarse(), {});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.message, "Failed to read input file: " + tmp.file("none.stl"));
    // The failures below come after or apart from the watertight stage,
    // which the two runs above have gone through: it is skipped here.
    RepairConfig plain = coarse();
    plain.skipWatertight = true;
    // The input reads and repairs well, and only the missing directory stops the run, so status 4
    // belongs to the write alone.
    const auto unwritable = hlv::quickRepair(cubePath, tmp.file("no/such/dir/x.stl"), plain, {});
    EXPECT_EQ(unwritable.status, 4);
    EXPECT_EQ(unwritable.message, "Failed to write output file: " + tmp.file("no/such/dir/x.stl"));
    // A failed repair writes nothing.
    RepairConfig tiny;
    tiny.voxelParams.voxelSize = 1e-30f;
    tiny.skipWatertight = true;
    hlv::QuickRepairOptions sceneMode;
    sceneMode.sceneMode = true;
    EXPECT_EQ(hlv::quickRepair(cubePath, tmp.file("never.glb"), tiny, sceneMode).status, 6);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("never.glb")));
}

namespace {

// The colour a vertex must get: the source colour at the nearest point of
// the flattened source, found by a scan over all triangles.
hlv::Vec4f expectedColour(const hlv::SceneData& scene, const hlv::ExtendedMeshData& flat, const Vec3f& p)
{
    // An independent reference for the colour transfer: it scans every triangle, with no hierarchy
    // that could share an error with the repair. The strict comparison below keeps the first of
    // several equally near triangles. The flattened mesh must have at least one triangle.
    float best = FLT_MAX;
    std::size_t bestT = 0;
    Vec3f bestW(0, 0, 0);
    for (std::size_t t = 0; t < flat.triangles.size(); ++t) {
        const auto& tri = flat.triangles[t];
        Vec3f c, w;
        const float d = hlv::detail::pointToTriangleDistance(p, flat.vertices[tri.indices[0]],
            flat.vertices[tri.indices[1]], flat.vertices[tri.indices[2]], c, w);
        if (d < best) {
            best = d;
            bestT = t;
            bestW = w;
        }
    }
    const auto& tri = flat.triangles[bestT];
    hlv::Vec4f colour{1, 1, 1, 1};
    // -1 stands for no material, either because the list is too short or because the triangle says
    // so. The range test that follows then leaves the colour white unless there are vertex
    // colours.
    const int m = bestT < flat.triangleMaterials.size() ? flat.triangleMaterials[bestT] : -1;
    if (m >= 0 && m < int(scene.materials.size())) {
        colour = scene.materials[m].baseColor;
        int tex = scene.materials[m].baseColorTexture;
        // The base colour texture comes first, and the diffuse one is used only when it is not
        // set.
        if (tex < 0) {
            tex = scene.materials[m].diffuseTexture;
        }
        if (tex >= 0 && tex < int(scene.textures.size()) && !flat.uvChannels.empty() && !flat.uvChannels[0].empty()) {
            float u = 0, v = 0;
            // The nearest point's weights blend the corners' texture coordinates. With weights
            // 0.5, 0.25 and 0.25 and u values 0, 1 and 1, u is 0.5.
            for (int k = 0; k < 3; ++k) {
                u += bestW[k] * flat.uvChannels[0][tri.indices[k]].x;
                v += bestW[k] * flat.uvChannels[0][tri.indices[k]].y;
            }
            const auto s = scene.textures[tex].sample(u, v);
            // A nearly transparent sample does not count as a colour, and the search goes on to
            // the vertex colours and then the material's base colour.
            if (s.w > 0.01f) {
                return s;
            }
        }
    }
    // Vertex colours replace the material's base colour and are not multiplied by it, but a
    // texture sample that was accepted above has already been returned.
    if (!flat.vertexColors.empty()) {
        hlv::Vec4f c{0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const auto& vc = flat.vertexColors[tri.indices[k]];
            c.x += bestW[k] * vc.x;
            c.y += bestW[k] * vc.y;
            c.z += bestW[k] * vc.z;
            c.w += bestW[k] * vc.w;
        }
        return c;
    }
    return colour;
}

} // namespace

TEST(QuickRepair, ColouredScenesToGlbCarryTheirColours)
{
    struct Case {
        const char* name;
        std::string path;
        float fraction;
    };
    const std::vector<Case> cases = {
        {"textured OBJ", hlvtest::dataDir() + "/obj/spider.obj", 0.02f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!std::filesystem::exists(c.path)) {
            ADD_FAILURE() << "missing " << c.path;
            continue;
        }
        hlvtest::TempDir tmp;
        const std::string out = tmp.file("out.glb");
        hlv::QuickRepairOptions options;
        options.sceneMode = true;
        const auto r = hlv::quickRepair(c.path, out, coarse(c.fraction), options);
        EXPECT_EQ(r.status, 0) << r.message;
        hlv::SceneData source, result;
        EXPECT_EQ(hlv::readScene(c.path, source), 0);
        EXPECT_EQ(hlv::readScene(out, result), 0);
        // The loop below reads a colour for each vertex index, so a mesh with fewer colours than
        // vertices must not get there.
        if (result.meshes.size() != 1u || result.meshes[0].vertexColors.size() != result.meshes[0].vertices.size()) {
            ADD_FAILURE() << "no single coloured mesh";
            continue;
        }
        const auto& mesh = result.meshes[0];
        EXPECT_EQ(result.materials.at(0).name, "Material");
        const auto flat = source.flattenToSingleMesh();
        // A sample of vertices (the scan is quadratic).
        std::size_t close = 0, checked = 0;
        // The step aims at about 300 samples: 10000 vertices give a step of 33 and 304 checks.
        // With fewer than 300 vertices the division gives 0, and without the floor of 1 the loop
        // would never advance.
        for (std::size_t i = 0; i < mesh.vertices.size(); i += std::max<std::size_t>(1, mesh.vertices.size() / 300)) {
            const auto want = expectedColour(source, flat, mesh.vertices[i]);
            const auto& got = mesh.vertexColors[i];
            const float err = std::max({std::fabs(want.x - got.x), std::fabs(want.y - got.y),
                std::fabs(want.z - got.z)});
            // The largest error of the three colour channels may be two steps of an eight-bit
            // channel, which leaves room for rounding on the way through the file. Alpha is not
            // compared.
            close += err <= 2.0f / 255.0f ? 1 : 0;
            ++checked;
        }
        // Ties between equally near triangles may pick another triangle.
        EXPECT_GE(double(close), 0.98 * double(checked));
        EXPECT_EQ(mesh.countBoundaryEdges(), 0u);
    }
}

// Coloured models that are finished solids come back as they were read:
// their own triangles, materials and textures, no rebuild.
TEST(QuickRepair, FinishedColouredScenesComeBackAsRead)
{
    for (const std::string& path : {hlvtest::dataDir() + "/3mf/sphere_logo.3mf",
             hlvtest::dataDir() + "/gltf2/BoxTextured-glTF-Binary/BoxTextured.glb"}) {
        SCOPED_TRACE(path);
        hlvtest::TempDir tmp;
        const std::string out = tmp.file("out.glb");
        hlv::QuickRepairOptions options;
        options.sceneMode = true;
        hlvtest::LogCapture log;
        const auto r = hlv::quickRepair(path, out, coarse(0.02f), options);
        ASSERT_EQ(r.status, 0) << r.message;
        EXPECT_TRUE(log.has(LogLevel::Info, "Input is a finished solid; written as read"));
        hlv::SceneData source, result;
        ASSERT_EQ(hlv::readScene(path, source), 0);
        ASSERT_EQ(hlv::readScene(out, result), 0);
        // Both scenes are flattened first, so that the triangle totals can be compared even if the
        // meshes are divided differently.
        EXPECT_EQ(result.flattenToSingleMesh().triangles.size(), source.flattenToSingleMesh().triangles.size());
        EXPECT_EQ(result.textures.size(), source.textures.size());
    }
}

TEST(QuickRepair, SceneWithoutColoursTakesTheFileRoute)
{
    hlvtest::TempDir tmp;
    const std::string in = hlvtest::dataDir() + "/stl/prusa-shapes/box.stl";
    hlv::QuickRepairOptions options;
    options.sceneMode = true;
    hlvtest::LogCapture log;
    const auto r = hlv::quickRepair(in, tmp.file("box.stl"), coarse(0.02f), options);
    ASSERT_EQ(r.status, 0);
    // Scene mode was asked for, yet with no colours to carry the scene repair must not start.
    EXPECT_FALSE(log.hasPrefix(LogLevel::Info, "Starting scene repair"));
    // A finished box keeps its triangles: no voxel size was needed.
    EXPECT_EQ(r.voxelSize, 0.0);
    EXPECT_EQ(r.outputTriangles, r.inputTriangles);
}

class RealModels : public ::testing::TestWithParam<std::string> {};

TEST_P(RealModels, RepairIsClosedManifoldOutwardAndNearTheSource)
{
    std::string path = GetParam();
    // A relative name is looked up in the test data directory; an absolute path is used as it is.
    if (path[0] != '/') {
        path = hlvtest::dataDir() + "/" + path;
    }
    hlvtest::TempDir tmp;
    const std::string out = tmp.file("out.stl");
    const auto r = hlv::quickRepair(path, out, coarse(0.01f), {});
    ASSERT_EQ(r.status, 0) << r.message;
    hlv::SceneData scene;
    ASSERT_EQ(hlv::readScene(path, scene), 0);
    const MeshData source = scene.flattenToSingleMesh().toMeshData();
    MeshData result;
    ASSERT_EQ(hlv::StlIO::read(out, result), 0);
    EXPECT_LE(result.triangles.size(), 100000u);
    // The scene route reports no voxel size; it used the configured share.
    const double voxel = r.voxelSize > 0.0 ? r.voxelSize : 0.01 * source.boundingBoxDiagonal();
    // The voxel passed here must be above zero, or only vertices exactly on the source would count
    // as near. The one model picked out by its path skips the checks for non-manifold edges,
    // reversed triangles and self-intersections, but must still be closed, outward and near its
    // source.
    expectSoundRepair(source, result, voxel, path.find("Wuson") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, RealModels,
    ::testing::Values("stl/sphereWithHole.stl", "stl/Spider_binary.stl", "stl/Wuson.stl", "stl/3DSMaxExport.STL",
        "stl/prusa-shapes/M3_hex_nut.stl", "stl/prusa-shapes/box.stl", "stl/prusa-shapes/bunny.stl",
        "stl/prusa-shapes/cone.stl", "stl/prusa-shapes/cylinder.stl", "stl/prusa-shapes/pyramid.stl",
        "stl/prusa-shapes/sphere.stl", "stl/prusa-shapes/torus.stl", "3mf/box.3mf", "3mf/cube_gears.3mf",
        "3mf/cylinder.3mf"),
    [](const ::testing::TestParamInfo<std::string>& info) {
        // GoogleTest needs unique names of letters, digits and underscores. The extension is kept
        // because some stems occur twice: box.stl becomes box_stl and box.3mf becomes box_3mf.
        // Dropping the dot with substr(1) requires each path to have an extension.
        const std::filesystem::path path(info.param);
        std::string name = path.stem().string() + "_" + path.extension().string().substr(1);
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(RealModels, GeneratedBrokenMeshesAreRepaired)
{
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(20000);
    brokenmesh::Manifest manifest;
    const brokenmesh::Mesh broken = brokenmesh::breakMesh(torus, brokenmesh::AllDefects, brokenmesh::Options(), manifest);
    hlvtest::TempDir tmp;
    const std::string in = tmp.file("broken.stl");
    ASSERT_TRUE(brokenmesh::writeStl(in, broken));
    MeshData source;
    ASSERT_EQ(hlv::StlIO::read(in, source), 0);
    // Makes sure the damage survived the trip through the file: with a closed source the test
    // would show little.
    ASSERT_GT(source.countBoundaryEdges(), 0u);
    const auto r = hlv::quickRepair(in, tmp.file("out.stl"), coarse(0.005f), {});
    ASSERT_EQ(r.status, 0) << r.message;
    MeshData result;
    ASSERT_EQ(hlv::StlIO::read(tmp.file("out.stl"), result), 0);
    expectSoundRepair(source, result, r.voxelSize);
}

TEST(RepairPipeline, OrientationFieldIsReusedWhenItMatches)
{
    // A thin bar keeps the default fine voxels cheap.
    MeshData bar = hlvtest::cube();
    for (auto& p : bar.vertices) {
        // The bar measures 10 by 0.2 by 0.2, which is the volume of 0.4 expected below. Its
        // diagonal is just over 10, so the two fractions give voxels of about 0.01 and 0.02, or 20
        // and 10 across its thickness.
        p = Vec3f(p[0] * 10.0f, p[1] * 0.2f, p[2] * 0.2f);
    }
    const auto conversions = [](const hlvtest::LogCapture& log) {
        int n = 0;
        for (const auto& [level, text] : log.lines) {
            // Searching backwards from position 0 can match only at the start of the text, so this
            // counts lines that begin with the phrase.
            n += text.rfind("Converting mesh to level set", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    // At 0.001 the field built for orientation fits the rebuild and one conversion serves both. At
    // 0.002 it does not fit, so the rebuild converts the mesh again and the log shows two.
    for (const auto& [fraction, expected] : {std::pair<float, int>{0.001f, 1}, {0.002f, 2}}) {
        SCOPED_TRACE(fraction);
        RepairPipeline pipeline(coarse(fraction));
        MeshData out;
        hlvtest::LogCapture log;
        const auto r = pipeline.repair(bar, out);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(conversions(log), expected);
        // The list is the same in both runs: a reused field still goes through the meshToLevelSet
        // stage, so stage names alone could not tell the two apart.
        EXPECT_EQ(stageNames(log), (std::vector<std::string>{"copy input", "watertight", "meshToLevelSet",
                                       "repair ops", "extractMesh", "removeSmallShells", "flipNormals"}));
        EXPECT_NEAR(r.voxelSize, fraction * bar.boundingBoxDiagonal(), 1e-6);
        EXPECT_EQ(out.countBoundaryEdges(), 0u);
        EXPECT_NEAR(hlvtest::signedVolume(out), 0.4, 0.01);
    }
}
