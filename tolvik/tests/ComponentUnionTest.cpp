/*
 * Tests the union of a model's overlapping shells, from its building blocks up to whole rebuild
 * runs. The ComponentUnionParts, NearContacts and VisibleSamples tests feed small hand-made meshes
 * to single steps, with expected values that follow from the geometry. The ComponentUnion tests
 * call rebuild and tell its outcomes apart by the returned number: 1 for a rebuilt mesh, 0 for a
 * model turned down, 2 for a stop by budget or progress callback. Rebuilt meshes are then judged
 * by expectClosedSolid and inspect, and in one test also by the external admesh program and an
 * exact intersection search.
 */
#include "UnionParts.h"

#include "PassMeshes.h"

#include <logging/PrivateTempDir.h>
#include <meshkernel/SelfIntersections.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <cmath>
#include <mutex>
#include <set>
#include <unistd.h>

using namespace repairappearance;
using namespace repairappearance::componentunion;

namespace {

using passtest::always;

// Closed, oriented, enclosing positive volume, by the worker's own analysis.
void expectClosedSolid(const repairwire::Mesh& m)
{
    // Shells are judged one by one, so a shell turned inside out fails by its own negative volume
    // even when a larger one would outweigh it in the total.
    const graph::meshshells::Mesh shells(m.positions, m.indices, false);
    EXPECT_TRUE(shells.valid);
    for (const auto& s : shells.shells) {
        EXPECT_TRUE(s.closed);
        EXPECT_TRUE(s.oriented);
        EXPECT_GT(s.volume, 0);
    }
}

RepairDiagnosis inspect(const repairwire::Mesh& m)
{
    // The library is given a pointer to the callback, so it needs a named std::function that lives
    // as long as the run.
    const std::function<bool(double)> go = always;
    detail::Library library(&go);
    library.options.action = 1;
    library.options.checkFlags = 0x08;
    const repairwire::Views view(m);
    EXPECT_EQ(library.run(&view.mesh(), 1, 60000), 0);
    // One mesh goes in, so report 0 is its report; the before half describes the mesh as it was
    // handed over.
    return library.result.reports[0].before;
}


// admesh's view of a mesh written as binary STL: open edges (facets with one,
// two or three disconnected edges, weighted) and backwards edges.
bool admeshCheck(const repairwire::Mesh& m, long& openEdges, long& backwards)
{
    std::string error;
    const std::filesystem::path dir = tes::log::privateTempDir(error);
    if (dir.empty())
        return false;
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const std::filesystem::path path = dir / ("tolvik-union-" + std::to_string(::getpid()) + ".stl");
    {
        // This inner scope closes the stream, and so flushes it, before admesh opens the file.
        // Binary STL is an 80-byte header, a 4-byte count and 50 bytes per facet, so a cube of 12
        // triangles takes 84 + 600 = 684 bytes.
        std::ofstream out(path, std::ios::binary);
        const std::string header(80, '\0');
        out.write(header.data(), 80);
        const std::uint32_t count = std::uint32_t(m.indices.size() / 3);
        out.write(reinterpret_cast<const char*>(&count), 4);
        for (std::size_t f = 0; f < count; ++f) {
            const float normal[3] = {0, 0, 0};
            out.write(reinterpret_cast<const char*>(normal), 12);
            // Corners go out as the mesh's own float bytes, without rounding, so neighbouring
            // facets still match under --exact, which pairs edges only where their coordinates are
            // equal.
            for (int k = 0; k < 3; ++k)
                out.write(reinterpret_cast<const char*>(m.positions.data() + 3 * m.indices[3 * f + k]), 12);
            const std::uint16_t attribute = 0;
            out.write(reinterpret_cast<const char*>(&attribute), 2);
        }
    }
    FILE* p = popen(("admesh --exact '" + path.string() + "' 2>&1").c_str(), "r");
    std::map<std::string, long> values;
    char line[512];
    while (p && std::fgets(line, sizeof line, p)) {
        const std::string text(line);
        const auto colon = text.find(':');
        // The label before the colon, stripped of its padding, becomes the key. strtol stops after
        // the first number, so where a line has several columns only the first one counts.
        if (colon != std::string::npos)
            values[text.substr(0, text.find_last_not_of(' ', colon - 1) + 1)] =
                std::strtol(text.c_str() + colon + 1, nullptr, 10);
    }
    if (p)
        pclose(p);
    std::filesystem::remove(path);
    // These labels are missing when admesh could not be run or printed no table. Without this test
    // the lookups below would create zeros and report a perfect mesh.
    if (!values.count("Backwards edges") || !values.count("Facets with 3 disconnected edges"))
        return false;
    // Two facets with one open edge and one facet with two give 2 + 2 * 1 = 4.
    openEdges = values["Facets with 1 disconnected edge"] + 2 * values["Facets with 2 disconnected edges"] +
                3 * values["Facets with 3 disconnected edges"];
    backwards = values["Backwards edges"];
    return true;
}

} // namespace

TEST(ComponentUnionParts, SubsetWeldsByPositionInOrderOfUse)
{
    // The soup gives faces their own corners, so shared points in the result can only come from
    // welding by position. The UVs are filled in to show that subset drops them.
    repairwire::Mesh m = passtest::soup(passtest::cube());
    m.cornerUvs.assign(2 * m.indices.size(), 0.f);
    const repairwire::Mesh s = detail::subset(m, {3, 2});
    EXPECT_EQ(s.indices.size(), 6u);
    EXPECT_TRUE(s.cornerUvs.empty());
    // Faces 2 and 3 (the +x side) share two corners: four distinct points.
    EXPECT_EQ(s.positions.size(), 12u);
    // Numbering follows first use, so the first corner of face 3, listed first, becomes vertex 0.
    EXPECT_EQ(s.indices[0], 0u);
    EXPECT_THROW(detail::subset(m, {}), std::runtime_error);
}

TEST(ComponentUnionParts, TriangleKeysIgnoreCornerOrderAndZeroSign)
{
    repairwire::Mesh m;
    passtest::addVertex(m, 0, 1, 2);
    passtest::addVertex(m, 3, 0, 1);
    passtest::addVertex(m, -0.0f, 5, 5);
    passtest::addVertex(m, 0.0f, 5, 5);
    passtest::addFace(m, 0, 1, 2);
    // Against face 0 this one is rotated, the next is wound the other way, and the last also swaps
    // vertex 2 for its twin with positive zero.
    passtest::addFace(m, 1, 2, 0);
    passtest::addFace(m, 0, 2, 1);
    passtest::addFace(m, 3, 1, 0);
    const detail::TriangleKey k = detail::triangleKey(m, 0);
    const detail::TriangleHash hash;
    const detail::TriangleEqual equal;
    for (std::uint32_t f = 1; f < 4; ++f) {
        EXPECT_TRUE(equal(k, detail::triangleKey(m, f))) << f;
        // Equal keys must hash alike or a hash table would miss the match. 0.0f and -0.0f compare
        // equal but differ in their bits, so hashing raw bytes would break this.
        EXPECT_EQ(hash(k), hash(detail::triangleKey(m, f))) << f;
    }
}

TEST(ComponentUnionParts, ContourOfCubeIsClosedAndOutward)
{
    // Both the uniform and the adaptive contour must be closed. At 0.25 the cube is 16 voxels
    // wide, and 5 percent of its volume of 64 allows an error of 3.2.
    for (double adaptivity : {0.0, 0.05}) {
        const repairwire::Mesh c = detail::levelSetContour(passtest::cube(4), 0.25, adaptivity);
        expectClosedSolid(c);
        EXPECT_NEAR(passtest::volumeOf(c), 64.0, 64.0 * 0.05);
    }
}

TEST(ComponentUnionParts, SeamMaskCoversCreasesOnly)
{
    // A flat, continuous square adds nothing inside; its open rim is masked.
    repairwire::Mesh flat;
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 4; ++x)
            passtest::addVertex(flat, float(x), float(y), 0);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            const std::uint32_t a = 5 * y + x;
            passtest::addFace(flat, a, a + 1, a + 6);
            passtest::addFace(flat, a, a + 6, a + 5);
        }
    const auto voxels = detail::seamMaskVoxels(flat, 0.25, always);
    std::set<std::array<int, 3>> set(voxels.begin(), voxels.end());
    // Voxel coordinates are positions divided by 0.25: {0, 0, 0} is a corner of the square, {16,
    // 8, 0} is the point (4, 2, 0) on its rim, and {8, 8, 0} is its centre (2, 2, 0).
    EXPECT_TRUE(set.count({0, 0, 0}));
    EXPECT_TRUE(set.count({16, 8, 0}));
    EXPECT_FALSE(set.count({8, 8, 0}));
    // Sides within 40 degrees stay unmasked, at 45 degrees they are masked.
    for (const auto& [degrees, masked] : {std::pair{40.0, false}, std::pair{45.0, true}}) {
        repairwire::Mesh fold;
        // Both triangles share the edge from y = -4 to 4, and r tilts the second one out of the
        // first one's plane. Voxel {0, 0, 0} is the middle of that edge, 16 voxels from either
        // end, so the open rim cannot be what masks it.
        const double r = degrees * M_PI / 180;
        passtest::addVertex(fold, 0, -4, 0);
        passtest::addVertex(fold, 0, 4, 0);
        passtest::addVertex(fold, -4, 0, 0);
        passtest::addVertex(fold, float(4 * std::cos(r)), 0, float(4 * std::sin(r)));
        passtest::addFace(fold, 0, 1, 2);
        passtest::addFace(fold, 1, 0, 3);
        const auto v = detail::seamMaskVoxels(fold, 0.25, always);
        const std::set<std::array<int, 3>> s(v.begin(), v.end());
        EXPECT_EQ(s.count({0, 0, 0}) == 1, masked) << degrees;
    }
    // A callback that returns false ends the call by an exception here, unlike the steps below
    // that return a bool.
    EXPECT_THROW(detail::seamMaskVoxels(flat, 0.25, [](double x) { return x < 0.5; }), Interrupted);
}

TEST(NearContacts, Table)
{
    // Two boxes facing each other across a gap of g times the tolerance.
    struct Case {
        const char* name;
        double gap;
        std::uint64_t separated;
        std::uint64_t unresolved;
    };
    for (const Case c : {Case{"0.8 tolerance", 0.8, 1, 0}, Case{"0.3 tolerance", 0.3, 0, 1},
                         Case{"apart", 2.0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh m;
        passtest::addVertex(m, 0, 0, 0);
        passtest::addVertex(m, -10, 0, 0);
        passtest::addVertex(m, -10, 10, 0);
        passtest::addFace(m, 0, 1, 2);
        passtest::addVertex(m, 0, 0, 0);
        passtest::addVertex(m, 10, 0, 1);
        passtest::addVertex(m, 10, 10, 1);
        passtest::addFace(m, 3, 4, 5);
        // Diagonal of the box of all vertices.
        const double diagonal = std::sqrt(20.0 * 20 + 10 * 10 + 1);
        // The box measures 20 x 10 x 1, so the diagonal is about 22.38 and the tolerance about
        // 0.0000224. Vertex 3 starts on top of vertex 0 and is then moved along x by the gap.
        const double tol = diagonal * 1e-6;
        m.positions[9] = float(c.gap * tol);
        ContactSeparationStats stats;
        EXPECT_TRUE(separateNearContacts(m, always, stats));
        EXPECT_EQ(stats.separated, c.separated);
        EXPECT_EQ(stats.unresolved, c.unresolved);
        if (c.separated) {
            // The gap is opened to 1.5 tolerances by moving one vertex alone: from 0.8 that takes
            // a step of 0.7. From 0.3 it would take 1.2, and that pair is counted as unresolved
            // instead.
            EXPECT_NEAR(m.positions[9], 1.5 * tol, tol * 0.01);
            EXPECT_NEAR(stats.maxDisplacementMm, 0.7 * tol, tol * 0.01);
        }
    }
    // Vertices joined by an edge are never a pair; coincident ones neither.
    repairwire::Mesh tiny;
    passtest::addVertex(tiny, 0, 0, 0);
    // At 1e-7 from vertex 0 this lies far inside the tolerance of about 1e-5, so only the shared
    // edge keeps the pair from being counted.
    passtest::addVertex(tiny, 1e-7f, 0, 0);
    passtest::addVertex(tiny, 0, 10, 0);
    passtest::addFace(tiny, 0, 1, 2);
    ContactSeparationStats stats;
    EXPECT_TRUE(separateNearContacts(tiny, always, stats));
    EXPECT_EQ(stats.separated + stats.unresolved, 0u);
    repairwire::Mesh empty;
    int calls = 0;
    // The comma operator counts the call and still returns true; an empty mesh must succeed
    // without reporting progress.
    EXPECT_TRUE(separateNearContacts(empty, [&](double) { return ++calls, true; }, stats));
    EXPECT_EQ(calls, 0);
}

TEST(VisibleSamples, CoveredFacesGiveNoSamples)
{
    // A small box inside a large one: only the large box is seen from outside.
    repairwire::Mesh m = passtest::box(-5, -5, -5, 5, 5, 5);
    passtest::append(m, passtest::box(-1, -1, -1, 1, 1, 1));
    std::vector<std::uint32_t> components(24, 0);
    for (int f = 12; f < 24; ++f)
        components[f] = 1;
    std::vector<VisibleSample> samples;
    double limit = 0;
    ASSERT_TRUE(visibleSourceSamples(m, components, always, samples, limit));
    // The 48 samples are four times the outer box's 12 faces; the inner box, faces 12 to 23, adds
    // none.
    EXPECT_EQ(samples.size(), 48u);
    for (const auto& s : samples)
        EXPECT_EQ(s.component, 0u);
    // 300 is the squared diagonal of the 10 x 10 x 10 box, 3 * 10 * 10, and the limit adds one
    // percent.
    EXPECT_NEAR(limit, 1.01 * 300, 1e-9);
    // The component list must have one entry per face; two entries for 24 faces are refused.
    EXPECT_THROW(visibleSourceSamples(m, {0, 1}, always, samples, limit), std::runtime_error);

    // The same box measured against itself passes; against a box 1 unit out
    // it fails in absolute mode (2 x 0.1 tolerance) and in signed mode.
    const Surface same(m, always, nullptr, false);
    VisibilityStats stats;
    ASSERT_TRUE(visibilityDeviation(same, samples, 2, limit, 0.1, always, stats, 0xFFFFFFFFu, true, nullptr));
    EXPECT_EQ(stats.projected, 48u);
    EXPECT_EQ(stats.failed, 0u);
    // With no failures there is no worst component, which is shown by the all-ones value.
    EXPECT_EQ(stats.worstComponent, 0xFFFFFFFFu);
    const repairwire::Mesh outer = passtest::box(-6, -6, -6, 6, 6, 6);
    const Surface grown(outer, always, nullptr, false);
    for (bool absolute : {true, false}) {
        ASSERT_TRUE(visibilityDeviation(grown, samples, 2, limit, 0.1, always, stats, 0xFFFFFFFFu, absolute, nullptr));
        EXPECT_EQ(stats.failed, 48u);
        EXPECT_EQ(stats.worstComponent, 0u);
        EXPECT_DOUBLE_EQ(stats.worstFraction, 1.0);
        // The counter takes in all 48 failures, but the list holds only 16 of them in absolute
        // mode and stays empty in signed mode.
        EXPECT_EQ(stats.failures.size(), absolute ? 16u : 0u);
    }
    // A surface behind the samples never fails in signed mode.
    const repairwire::Mesh inner = passtest::box(-4, -4, -4, 4, 4, 4);
    const Surface shrunk(inner, always, nullptr, false);
    ASSERT_TRUE(visibilityDeviation(shrunk, samples, 2, limit, 0.1, always, stats, 0xFFFFFFFFu, false, nullptr));
    EXPECT_EQ(stats.failed, 0u);
    // The mask is indexed by component and admits those with a non-zero entry. All samples belong
    // to component 0, so nothing is left to project.
    const std::vector<std::uint8_t> mask = {0, 1};
    ASSERT_TRUE(visibilityDeviation(grown, samples, 2, limit, 0.1, always, stats, 0xFFFFFFFFu, true, &mask));
    EXPECT_EQ(stats.projected, 0u);
}

TEST(ComponentUnion, InterpenetratingCubesAreUnited)
{
    repairwire::Mesh source = passtest::cube(10);
    passtest::append(source, passtest::box(5, 5, 5, 15, 15, 15));
    source.uniformColor = {0.5f, 0.25f, 1.0f, 1.0f};
    repairwire::Mesh output;
    Stats stats;
    std::mutex mutex;
    std::vector<double> seen;
    const unsigned result = rebuild(source, output, 0.2, 600000,
                                    [&](double x) {
                                        // The lock lets the callback be called from several
                                        // threads; the order in which calls get it is the order
                                        // checked at the end.
                                        const std::lock_guard<std::mutex> lock(mutex);
                                        seen.push_back(x);
                                        return true;
                                    },
                                    stats);
    ASSERT_EQ(result, 1u);
    EXPECT_EQ(stats.components, 2u);
    EXPECT_EQ(stats.used, 0u);
    EXPECT_EQ(stats.surfaceShells, 0u);
    EXPECT_TRUE(stats.guide.caps.indices.empty());
    EXPECT_EQ(stats.guide.faceComponents.size(), 24u);
    expectClosedSolid(output);
    EXPECT_EQ(output.uniformColor, source.uniformColor);
    // The union of two 1000 mm^3 cubes overlapping in 125 mm^3.
    EXPECT_NEAR(passtest::volumeOf(output), 1875.0, 1875.0 * 0.03);
    const RepairDiagnosis d = inspect(output);
    EXPECT_EQ(d.boundaryEdges + d.nonManifoldEdges + d.intersectingPairs + d.overlappingPairs, 0u);
    // Closed and consistently wound by admesh's count, free of
    // self-intersections by CGAL's exact search.
    long open = -1, backwards = -1;
    // This needs admesh on the machine: if its table is missing, the test ends here as failed.
    ASSERT_TRUE(admeshCheck(output, open, backwards));
    EXPECT_EQ(open, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_TRUE(meshkernel::selfIntersectingPairs(output.positions.data(), output.positions.size() / 3,
                                                  output.indices.data(), output.indices.size() / 3)
                    .empty());
    ASSERT_TRUE(stats.guide.componentAt);
    // The first two points lie on the surface of one cube and outside the other, so the answer is
    // unambiguous. The third is far from both and belongs to none.
    EXPECT_EQ(stats.guide.componentAt(0, 0, 5), 0u);
    EXPECT_EQ(stats.guide.componentAt(15, 10, 10), 1u);
    EXPECT_EQ(stats.guide.componentAt(100, 100, 100), 0xFFFFFFFFu);
    // Progress may repeat a value but must not go back.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1], seen[i]);
}

TEST(ComponentUnion, DeclinesWhatDoesNotQualify)
{
    struct Case {
        const char* name;
        repairwire::Mesh mesh;
    };
    repairwire::Mesh apart = passtest::cube(10);
    passtest::append(apart, passtest::box(20, 0, 0, 30, 10, 10));
    repairwire::Mesh nested = passtest::cube(10);
    passtest::append(nested, passtest::box(2, 2, 2, 8, 8, 8));
    repairwire::Mesh inverted = passtest::cube(10);
    repairwire::Mesh second = passtest::box(5, 5, 5, 15, 15, 15);
    // Swapping two corners of each face reverses the winding, so the second cube encloses a
    // negative volume.
    for (std::size_t f = 0; f < 12; ++f)
        std::swap(second.indices[3 * f + 1], second.indices[3 * f + 2]);
    passtest::append(inverted, second);
    // Crossing cubes, one with a zero-area face: turned down before their
    // shells are built.
    repairwire::Mesh needle = passtest::cube(10);
    passtest::append(needle, passtest::box(5, 5, 5, 15, 15, 15));
    needle.indices.insert(needle.indices.end(), {0, 1, 1});
    for (Case& c : std::vector<Case>{{"one shell", passtest::cube(10)},
                                     {"apart", apart},
                                     {"nested", nested},
                                     {"inverted", inverted},
                                     {"crossing, one zero-area face", needle}}) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh output;
        Stats stats;
        EXPECT_EQ(rebuild(c.mesh, output, 0.5, 60000, always, stats), 0u);
        EXPECT_TRUE(output.indices.empty());
    }
}

TEST(ComponentUnion, StopsOnBudgetAndRefusal)
{
    repairwire::Mesh source = passtest::cube(10);
    passtest::append(source, passtest::box(5, 5, 5, 15, 15, 15));
    repairwire::Mesh output;
    Stats stats;
    // A budget of 0 means that no time is left, not that there is no limit.
    EXPECT_EQ(rebuild(source, output, 0.5, 0, always, stats), 2u);
    // A stop is still a stop where the model would be turned down.
    repairwire::Mesh needle = source;
    needle.indices.insert(needle.indices.end(), {0, 1, 1});
    // With time left this model is declined with 0, as the test above shows. The stop must win, or
    // a caller would take an unfinished run for a verdict on the model.
    EXPECT_EQ(rebuild(needle, output, 0.5, 0, always, stats), 2u);
    EXPECT_EQ(rebuild(needle, output, 0.5, 60000, [](double) { return false; }, stats), 2u);
    for (double refuseFrom : {0.0, 0.1, 0.5, 0.72, 0.8}) {
        // The flag latches: after the first refusal each later call is refused too, even one with
        // a lower fraction. It is atomic so that calls from several threads may share it. The
        // fractions make the stop fall at different points of the run.
        std::atomic<bool> refused{false};
        EXPECT_EQ(rebuild(source, output, 0.5, 60000,
                          [&](double x) {
                              if (x >= refuseFrom)
                                  refused = true;
                              return !refused;
                          },
                          stats),
                  2u)
            << refuseFrom;
        EXPECT_TRUE(output.indices.empty());
    }
}

TEST(ComponentUnion, DefectsInsideOneShellAreRepairedIndependently)
{
    // A clean cube, and apart from it one shell that cuts through itself.
    repairwire::Mesh source = passtest::cube(10);
    passtest::append(source, passtest::selfCuttingShell());
    // Makes sure that the fixture really cuts through itself; otherwise the test would prove
    // nothing.
    ASSERT_GT(inspect(source).intersectingPairs, 0u);

    // At some voxel sizes the library's own rebuild of the shell does not
    // pass its own inspection; the pass then declines and the union runs.
    repairwire::Mesh output;
    Stats stats;
    testing::internal::CaptureStdout();
    const unsigned result = rebuild(source, output, 0.7, 600000, always, stats);
    // Capture has to end before the first ASSERT after it, since a failing ASSERT leaves the
    // function at once.
    const std::string lines = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 1u) << lines;
    // One shell is kept and one rebuilt, and the two printed lines looked for below show that this
    // path ran.
    EXPECT_EQ(stats.used, 1u);
    EXPECT_EQ(stats.preserved, 1u);
    EXPECT_EQ(stats.rebuilt, 1u);
    EXPECT_NE(lines.find("REPAIR_INDEPENDENT_TOPOLOGY collapsed="), std::string::npos);
    EXPECT_NE(lines.find("REPAIR_INDEPENDENT_CONTACTS separated="), std::string::npos);
    const RepairDiagnosis d = inspect(output);
    EXPECT_EQ(d.boundaryEdges + d.nonManifoldEdges + d.intersectingPairs + d.overlappingPairs, 0u);
    ASSERT_TRUE(stats.guide.componentAt);
    EXPECT_EQ(stats.guide.componentAt(5, 5, 5), 0u);
    EXPECT_EQ(stats.guide.componentAt(26, 5, 5), 1u);
    // The clean cube came through unchanged (renumbered in order of use).
    std::set<std::array<float, 3>> kept, cube;
    // The cube is component 0 and its 8 vertices come first in the output. Sets are compared
    // because their order may differ, while the floats must match exactly.
    for (std::size_t v = 0; v < 8; ++v) {
        kept.insert({output.positions[3 * v], output.positions[3 * v + 1], output.positions[3 * v + 2]});
        const auto& c = passtest::cube(10).positions;
        cube.insert({c[3 * v], c[3 * v + 1], c[3 * v + 2]});
    }
    EXPECT_EQ(kept, cube);
}

TEST(ComponentUnionParts, LibraryBudgetIsNeverZeroNorWrapped)
{
    // The library reads a budget of 0 as five minutes: what is handed on is
    // at least 1 ms while time is left, and 0 (no call) once it is used up.
    const detail::Clock clock;
    EXPECT_EQ(clock.left(0), 0u);
    EXPECT_GE(clock.left(1), 0u);
    EXPECT_LE(clock.left(1), 1u);
    EXPECT_GE(clock.left(600000), 590000u);
    EXPECT_LE(clock.left(600000), 600000u);
    const std::uint32_t most = 0xFFFFFFFFu;
    // Adding a start time to the largest budget in 32 bits would wrap round to a small number; the
    // result must stay within ten seconds of the full budget.
    EXPECT_GT(clock.left(most), most - 10000);
}
