// Defect details of the repair interface: reversed faces, holes and
// intersecting faces, in the caller's numbering, on made-up parts and on real
// files beside admesh and CGAL.
#include "ApiTestSupport.h"

#include "MeshIO.h"
#include "MeshInspector.h"
#include "RepairServices.h"

#include <logging/PrivateTempDir.h>

#include <meshkernel/SelfIntersections.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

using namespace apitest;

namespace {

struct Defects {
    int status = -1;
    std::string message;
    RepairPartReport report{};
    std::vector<std::uint32_t> reversed, intersecting;
    std::vector<std::vector<RepairBoundaryEdge>> holes;
    std::vector<std::uint32_t> closed;
};

Defects inspect(const Mesh& m, std::uint32_t skipMerge = 0, std::uint32_t flags = 0x10, std::int32_t threads = 0)
{
    Defects d;
    RepairPipelineHandle* h = repair_pipeline_init();
    RepairMeshView part = view(m, 5);
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options(1);
    opts.skipVertexMerge = skipMerge;
    opts.checkFlags = flags;
    opts.threadLimit = threads;
    RepairPipelineResult res = result();
    d.status = repair_pipeline_process(h, &in, &opts, &res);
    d.message = res.message;
    if (d.status == 0) {
        d.report = res.reports[0];
        RepairDefectsView v{};
        v.structSize = sizeof(v);
        EXPECT_EQ(repair_pipeline_get_defects(h, 6, &v), (flags & 0x10) ? 1 : 10);
        EXPECT_EQ(v.structSize, sizeof(v));
        const int got = repair_pipeline_get_defects(h, 5, &v);
        if (flags & 0x10) {
            EXPECT_EQ(got, 0);
            EXPECT_EQ(v.kinds, 0x1Fu);
            EXPECT_EQ(v.partId, 5u);
            EXPECT_EQ(v.reversedFaces == nullptr, v.reversedFaceCount == 0);
            EXPECT_EQ(v.holes == nullptr, v.holeCount == 0);
            d.reversed.assign(v.reversedFaces, v.reversedFaces + v.reversedFaceCount);
            d.intersecting.assign(v.intersectingFaces, v.intersectingFaces + v.intersectingFaceCount);
            for (std::uint32_t i = 0; i < v.holeCount; ++i) {
                d.holes.emplace_back(v.holes[i].edges, v.holes[i].edges + v.holes[i].edgeCount);
                d.closed.push_back(v.holes[i].closed);
            }
        } else {
            EXPECT_EQ(got, 10);
        }
    }
    repair_pipeline_deinit(h);
    return d;
}

Mesh withoutTriangle(Mesh m, std::size_t t)
{
    m.indices.erase(m.indices.begin() + 3 * t, m.indices.begin() + 3 * t + 3);
    return m;
}

Mesh flipped(Mesh m, std::size_t t)
{
    std::swap(m.indices[3 * t + 1], m.indices[3 * t + 2]);
    return m;
}

} // namespace

static bool operator==(const RepairBoundaryEdge& a, const RepairBoundaryEdge& b)
{
    return a.lowVertex == b.lowVertex && a.highVertex == b.highVertex && a.face == b.face;
}

TEST(DefectCollection, CubeCases)
{
    Mesh reversedAll = cube();
    for (std::size_t t = 0; t < 12; ++t) {
        reversedAll = flipped(reversedAll, t);
    }
    struct Case {
        const char* name;
        Mesh mesh;
        std::vector<std::uint32_t> reversed;
        std::size_t holes;
    };
    // A hollow cube: its cavity rightly faces into the solid, so only a
    // cavity wound like an outer wall is reversed.
    Mesh hollow = cube(0, 0, 0, 3);
    Mesh cavity = cube(1, 1, 1, 1);
    append(hollow, cavity);
    Mesh hollowInward = cube(0, 0, 0, 3);
    Mesh inwardCavity = cube(1, 1, 1, 1);
    for (std::size_t t = 0; t < 12; ++t) {
        inwardCavity = flipped(inwardCavity, t);
    }
    append(hollowInward, inwardCavity);
    const std::vector<Case> cases = {
        {"hollow, cavity inward", hollowInward, {}, 0},
        {"hollow, cavity outward", hollow, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 0},
        {"clean", cube(), {}, 0},
        {"all reversed", reversedAll, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0},
        {"one flipped", flipped(cube(), 5), {5}, 0},
        {"holed", withoutTriangle(cube(), 3), {}, 1},
    };
    for (const Case& c : cases) {
        const Defects d = inspect(c.mesh);
        ASSERT_EQ(d.status, 0) << c.name << ": " << d.message;
        EXPECT_EQ(d.reversed, c.reversed) << c.name;
        EXPECT_EQ(d.holes.size(), c.holes) << c.name;
        EXPECT_TRUE(d.intersecting.empty()) << c.name;
        EXPECT_EQ(d.report.before.intersectingPairs, 0u) << c.name;
        EXPECT_EQ(d.report.before.checks, 0x1Fu) << c.name;
        EXPECT_EQ(d.report.after.checks, 0x1Fu) << c.name;
    }
    // The one flipped triangle's edges are no boundary edges.
    EXPECT_EQ(inspect(flipped(cube(), 5)).report.before.boundaryEdges, 0u);
    // The holed cube: one closed loop of three edges around the missing
    // triangle (5, 7, 6), each owned by a neighbour.
    const Defects holed = inspect(withoutTriangle(cube(), 3));
    ASSERT_EQ(holed.holes.size(), 1u);
    EXPECT_EQ(holed.closed[0], 1u);
    ASSERT_EQ(holed.holes[0].size(), 3u);
    EXPECT_EQ(holed.holes[0][0].lowVertex, 5u);
    EXPECT_EQ(holed.holes[0][0].highVertex, 6u);
    EXPECT_EQ(holed.holes[0][1].lowVertex, 5u);
    EXPECT_EQ(holed.holes[0][1].highVertex, 7u);
    EXPECT_EQ(holed.holes[0][2].lowVertex, 6u);
    EXPECT_EQ(holed.holes[0][2].highVertex, 7u);
}

// Small closed solids far from the origin: a volume about the origin is a
// sum of terms some 10^19 times larger than it, so rounded sums get its
// sign wrong, and the orientation must still come out exactly. Thin
// tetrahedra at random places, each judged against its exact volume.
TEST(DefectCollection, SmallSolidsFarFromTheOriginKeepTheirOrientation)
{
    std::uint64_t state = 7;
    auto next = [&state](int range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return int((state >> 33) % std::uint64_t(range));
    };
    int inward = 0, outward = 0;
    for (int i = 0; i < 200; ++i) {
        // Corners on the lattice of step 128 that floats near 2^30 hold
        // exactly; counted in steps, they are integers for the exact volume.
        // Two unit edges and a long one just off their plane: the smallest
        // volume the lattice allows, beside long edges.
        std::int64_t base[3];
        for (std::int64_t& b : base) {
            b = (next(2) ? 1 : -1) * (std::int64_t(1) << 23) + 2 * next(1 << 20);
        }
        const std::int64_t edges[3][3] = {
            {1, 0, 0}, {0, 1, 0}, {2048 + next(4096), 2048 + next(4096), next(2) ? 1 : -1}};
        const int turn = next(3);
        std::int64_t q[4][3];
        for (int a = 0; a < 3; ++a) {
            q[0][a] = base[a];
            for (int j = 0; j < 3; ++j) {
                q[j + 1][a] = base[a] + edges[j][(a + turn) % 3];
            }
        }
        // The exact volume of integer corners needs 128 bits.
        __extension__ typedef __int128 Wide;
        auto sub = [&](int j, int a) { return static_cast<Wide>(q[j][a] - q[0][a]); };
        const Wide volume = sub(1, 0) * (sub(2, 1) * sub(3, 2) - sub(2, 2) * sub(3, 1)) -
                                sub(1, 1) * (sub(2, 0) * sub(3, 2) - sub(2, 2) * sub(3, 0)) +
                                sub(1, 2) * (sub(2, 0) * sub(3, 1) - sub(2, 1) * sub(3, 0));
        if (volume == 0) {
            continue;
        }
        Mesh m;
        for (const auto& corner : q) {
            for (int a = 0; a < 3; ++a) {
                m.positions.push_back(static_cast<float>(corner[a]) * 128.0f);
            }
        }
        // Faces wound outward when the volume of (1 - 0, 2 - 0, 3 - 0) is
        // negative, inward otherwise.
        m.addTriangle(0, 1, 2);
        m.addTriangle(0, 3, 1);
        m.addTriangle(1, 3, 2);
        m.addTriangle(0, 2, 3);
        const Defects d = inspect(m);
        ASSERT_EQ(d.status, 0) << d.message;
        const std::vector<std::uint32_t> expected =
            volume > 0 ? std::vector<std::uint32_t>{0, 1, 2, 3} : std::vector<std::uint32_t>{};
        ASSERT_EQ(d.reversed, expected) << "tetrahedron " << i;
        (volume > 0 ? inward : outward) += 1;
    }
    EXPECT_GT(inward, 50);
    EXPECT_GT(outward, 50);
}

// The first interface (mesh inspection and the diagnoses built on it) and
// the repair interface's defect collection judge a hollow solid alike: a
// cavity rightly faces into the solid, an inside-out wall or a cavity wound
// like an outer wall is reversed, and a flipped patch is just the patch.
TEST(DefectCollection, ReversedFacesAgreeWithMeshInspection)
{
    const auto turned = [](Mesh m, std::size_t first, std::size_t last) {
        for (std::size_t t = first; t <= last; ++t) {
            m = flipped(m, t);
        }
        return m;
    };
    const auto hollow = [](const Mesh& outer, const Mesh& inner) {
        Mesh m = outer;
        append(m, inner);
        return m;
    };
    const Mesh outer = cube(0, 0, 0, 3);
    const Mesh cavityIn = turned(cube(1, 1, 1, 1), 0, 11);
    const Mesh cavityOut = cube(1, 1, 1, 1);
    const std::vector<std::uint32_t> outerFaces = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::vector<std::uint32_t> cavityFaces = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    struct Case {
        const char* name;
        Mesh mesh;
        std::vector<std::uint32_t> reversed;
    };
    const std::vector<Case> cases = {
        {"hollow box", hollow(outer, cavityIn), {}},
        {"outer shell inside out", hollow(turned(outer, 0, 11), cavityIn), outerFaces},
        {"cavity wound outward", hollow(outer, cavityOut), cavityFaces},
        {"both turned", hollow(turned(outer, 0, 11), cavityOut), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                                     15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"flipped patch on the outer wall", turned(hollow(outer, cavityIn), 4, 5), {4, 5}},
        {"flipped patch in the cavity", turned(hollow(outer, cavityIn), 16, 17), {16, 17}},
        {"cavity of a cavity faces out", hollow(hollow(outer, turned(cube(0.5f, 0.5f, 0.5f, 2), 0, 11)),
                                             cube(1, 1, 1, 1)), {}},
        {"solid cube", cube(), {}},
        {"lone cube inside out", turned(cube(), 0, 11), outerFaces},
        {"flipped patch on a lone cube", turned(cube(), 4, 5), {4, 5}},
    };
    std::string error;
    const std::filesystem::path dir =
        tes::log::privateTempDir(error) / ("halvane-cavity-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hlv::MeshData mesh;
        for (std::size_t i = 0; i < c.mesh.positions.size(); i += 3) {
            mesh.addVertex(c.mesh.positions[i], c.mesh.positions[i + 1], c.mesh.positions[i + 2]);
        }
        for (std::size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            mesh.addTriangle(c.mesh.indices[i], c.mesh.indices[i + 1], c.mesh.indices[i + 2]);
        }
        EXPECT_EQ(hlv::MeshInspector::inspect(mesh).reversedTriangles, c.reversed);

        const Defects d = inspect(c.mesh);
        ASSERT_EQ(d.status, 0) << d.message;
        EXPECT_EQ(d.reversed, c.reversed);

        HalvaneDiagnoseResultEx ex;
        ASSERT_EQ(halvane_diagnose_mesh_ex(c.mesh.positions.data(), c.mesh.vertexCount(), c.mesh.indices.data(),
                      c.mesh.triangleCount(), &ex),
            0);
        EXPECT_EQ(ex.normalFlipTriangles, c.reversed.size());
        const std::string path = (dir / "part.stl").string();
        ASSERT_EQ(hlv::writeMesh(path, mesh), 0);
        HalvaneDiagnoseResult plain;
        ASSERT_EQ(halvane_diagnose(path.c_str(), &plain), 0);
        EXPECT_EQ(plain.normalFlipTriangles, c.reversed.size());
    }
    std::filesystem::remove_all(dir);
}

TEST(DefectCollection, OpenSheetsAndHoles)
{
    // A single triangle: one closed hole of three edges, nothing reversed.
    Mesh one;
    one.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    one.addTriangle(0, 1, 2);
    const Defects single = inspect(one);
    ASSERT_EQ(single.status, 0) << single.message;
    EXPECT_TRUE(single.reversed.empty());
    ASSERT_EQ(single.holes.size(), 1u);
    EXPECT_EQ(single.closed[0], 1u);
    const std::vector<RepairBoundaryEdge> edges = {{0, 1, 0}, {0, 2, 0}, {1, 2, 0}};
    EXPECT_EQ(single.holes[0], edges);

    // A strip of four equal triangles with one reversed: the reference is
    // the largest, lowest-numbered triangle.
    Mesh strip;
    for (int i = 0; i < 3; ++i) {
        strip.positions.insert(strip.positions.end(), {float(i), 0, 0, float(i), 1, 0});
    }
    strip.addTriangle(0, 2, 1);
    strip.addTriangle(1, 2, 3);
    strip.addTriangle(2, 4, 3);
    strip.addTriangle(3, 4, 5);
    EXPECT_EQ(inspect(flipped(strip, 2)).reversed, std::vector<std::uint32_t>{2});
    EXPECT_EQ(inspect(flipped(strip, 0)).reversed, (std::vector<std::uint32_t>{1, 2, 3}));

    // Two holes touching at one vertex: one group with a vertex of four
    // boundary edges, reported as no hole at all.
    Mesh bow;
    bow.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0};
    bow.addTriangle(0, 1, 2);
    bow.addTriangle(0, 3, 4);
    const Defects touching = inspect(bow);
    EXPECT_TRUE(touching.holes.empty());
    EXPECT_EQ(touching.report.before.boundaryEdges, 6u);
}

// Double cones of many sides: each tip is the lower end of every edge to
// the rim, so the walk looks its edges up among many. Built outward; what
// is reported is what the case changed.
TEST(DefectCollection, VerticesOfManyEdges)
{
    constexpr std::uint32_t sides = 40;
    const auto cone = [&](bool top, bool bottom) {
        Mesh m;
        m.positions = {0, 0, 1, 0, 0, -1};
        for (std::uint32_t i = 0; i < sides; ++i) {
            const double a = 6.283185307179586 * i / sides;
            m.positions.insert(m.positions.end(), {float(std::cos(a)), float(std::sin(a)), 0});
        }
        for (std::uint32_t i = 0; i < sides && top; ++i) {
            m.addTriangle(0, 2 + i, 2 + (i + 1) % sides);
        }
        for (std::uint32_t i = 0; i < sides && bottom; ++i) {
            m.addTriangle(1, 2 + (i + 1) % sides, 2 + i);
        }
        return m;
    };
    Mesh twoSolids = cone(true, true);
    Mesh apart = cone(true, true);
    for (std::size_t v = 0; v < apart.positions.size(); v += 3) {
        apart.positions[v] += 5;
    }
    append(twoSolids, apart);
    // Wound alike across every edge, but the second solid inside out.
    Mesh insideOut = cone(true, true);
    Mesh apartTurned = apart;
    std::vector<std::uint32_t> turned;
    for (std::uint32_t t = 0; t < 2 * sides; ++t) {
        apartTurned = flipped(apartTurned, t);
        turned.push_back(2 * sides + t);
    }
    append(insideOut, apartTurned);
    struct Case {
        const char* name;
        Mesh mesh;
        std::vector<std::uint32_t> reversed;
        std::size_t holeEdges; // of the one hole, 0 for none
    };
    const std::vector<Case> cases = {
        {"closed", cone(true, true), {}, 0},
        {"closed, one flipped", flipped(cone(true, true), 7), {7}, 0},
        {"closed, a bottom face flipped", flipped(cone(true, true), sides + 3), {sides + 3}, 0},
        // Two closed sheets side by side: neither bounds a cavity.
        {"two solids, one face flipped", flipped(twoSolids, 2 * sides + 5), {2 * sides + 5}, 0},
        {"two solids, one inside out", insideOut, turned, 0},
        {"open fan", cone(true, false), {}, sides},
        {"open fan, one flipped", flipped(cone(true, false), 11), {11}, sides},
    };
    for (const Case& c : cases) {
        for (std::uint32_t skipMerge : {0u, 1u}) {
            const Defects d = inspect(c.mesh, skipMerge);
            ASSERT_EQ(d.status, 0) << c.name << ": " << d.message;
            EXPECT_EQ(d.reversed, c.reversed) << c.name;
            ASSERT_EQ(d.holes.size(), c.holeEdges ? 1u : 0u) << c.name;
            if (c.holeEdges) {
                EXPECT_EQ(d.holes[0].size(), c.holeEdges) << c.name;
                EXPECT_EQ(d.closed[0], 1u) << c.name;
                for (const RepairBoundaryEdge& e : d.holes[0]) {
                    EXPECT_GE(e.lowVertex, 2u) << c.name; // rim edges only
                }
            }
        }
    }
}

TEST(DefectCollection, IntersectionsAndOverlaps)
{
    // Two triangles crossing each other, and two coplanar overlapping ones.
    Mesh crossing;
    crossing.positions = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0.5f, 0.5f, -1, 0.5f, 0.5f, 1, 3, 3, 0};
    crossing.addTriangle(0, 1, 2);
    crossing.addTriangle(3, 4, 5);
    const Defects x = inspect(crossing, 1);
    ASSERT_EQ(x.status, 0) << x.message;
    EXPECT_EQ(x.intersecting, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(x.report.before.intersectingPairs, 1u);
    EXPECT_EQ(x.report.before.overlappingPairs, 0u);

    Mesh coplanar;
    coplanar.positions = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0.5f, 0.5f, 0, 3, 0.5f, 0, 0.5f, 3, 0};
    coplanar.addTriangle(0, 1, 2);
    coplanar.addTriangle(3, 4, 5);
    const Defects c = inspect(coplanar, 1);
    ASSERT_EQ(c.status, 0) << c.message;
    EXPECT_TRUE(c.intersecting.empty());
    EXPECT_EQ(c.report.before.intersectingPairs, 0u);
    EXPECT_EQ(c.report.before.overlappingPairs, 1u);

    // Pair counts without details: both diagnoses carry them.
    const Defects counts = inspect(crossing, 1, 0x08);
    ASSERT_EQ(counts.status, 0) << counts.message;
    EXPECT_EQ(counts.report.before.checks, 0x0Fu);
    EXPECT_EQ(counts.report.before.intersectingPairs, 1u);
}

TEST(DefectCollection, CallerNumberingAfterMerge)
{
    // A cube given with every triangle's own corners and one triangle
    // dropped: holes carry the input's vertex numbers, which need not match
    // between neighbouring edges.
    const Mesh c = cube();
    Mesh soup;
    for (std::uint64_t t = 0; t < c.triangleCount(); ++t) {
        if (t == 3) {
            continue;
        }
        const std::uint32_t base = soup.vertexCount();
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = c.indices[3 * t + k];
            soup.positions.insert(soup.positions.end(), {c.positions[3 * v], c.positions[3 * v + 1], c.positions[3 * v + 2]});
        }
        soup.addTriangle(base, base + 1, base + 2);
    }
    const Defects d = inspect(soup);
    ASSERT_EQ(d.status, 0) << d.message;
    ASSERT_EQ(d.holes.size(), 1u);
    ASSERT_EQ(d.holes[0].size(), 3u);
    for (const RepairBoundaryEdge& e : d.holes[0]) {
        EXPECT_LT(e.lowVertex, e.highVertex);
        EXPECT_EQ(e.lowVertex / 3, e.face); // the input triangle's own corners
        EXPECT_EQ(e.highVertex / 3, e.face);
    }
}

TEST(DefectCollection, SameResultsWithOneOrEightThreads)
{
    Mesh m;
    hlv::MeshData spider;
    ASSERT_EQ(hlv::readMesh(std::string(TES_TEST_DATA_DIR) + "/stl/Spider_binary.stl", spider), 0);
    for (const auto& p : spider.vertices) {
        m.positions.insert(m.positions.end(), {p[0], p[1], p[2]});
    }
    for (const auto& t : spider.triangles) {
        m.addTriangle(t.indices[0], t.indices[1], t.indices[2]);
    }
    const Defects one = inspect(m, 0, 0x18, 1);
    const Defects eight = inspect(m, 0, 0x18, 8);
    ASSERT_EQ(one.status, 0) << one.message;
    ASSERT_EQ(eight.status, 0) << eight.message;
    EXPECT_EQ(std::memcmp(&one.report, &eight.report, sizeof(RepairPartReport)), 0);
    EXPECT_EQ(one.reversed, eight.reversed);
    EXPECT_EQ(one.intersecting, eight.intersecting);
    EXPECT_EQ(one.holes.size(), eight.holes.size());
}

namespace {

// admesh's count of open edges in the original mesh, and its part count.
bool admeshCounts(const std::string& path, long& openEdges, long& parts)
{
    FILE* p = popen(("admesh --exact '" + path + "' 2>&1").c_str(), "r");
    if (!p) {
        return false;
    }
    std::map<std::string, long> values;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        const std::string s(line);
        for (const char* key : {"Facets with 1 disconnected edge", "Facets with 2 disconnected edges",
                 "Facets with 3 disconnected edges", "Number of parts"}) {
            if (s.rfind(key, 0) == 0) {
                values[key] = std::strtol(s.c_str() + s.find(':') + 1, nullptr, 10);
            }
        }
    }
    pclose(p);
    if (values.size() != 4) {
        return false;
    }
    openEdges = values["Facets with 1 disconnected edge"] + 2 * values["Facets with 2 disconnected edges"] +
                3 * values["Facets with 3 disconnected edges"];
    parts = values["Number of parts"];
    return true;
}

} // namespace

TEST(DefectCollection, RealFilesAgreeWithAdmeshAndCgal)
{
    for (const char* name : {"sphereWithHole.stl", "Spider_binary.stl"}) {
        const std::string path = std::string(TES_TEST_DATA_DIR) + "/stl/" + name;
        hlv::MeshData read;
        ASSERT_EQ(hlv::readMesh(path, read), 0) << name;
        Mesh m;
        for (const auto& p : read.vertices) {
            m.positions.insert(m.positions.end(), {p[0], p[1], p[2]});
        }
        for (const auto& t : read.triangles) {
            m.addTriangle(t.indices[0], t.indices[1], t.indices[2]);
        }
        const Defects d = inspect(m, 1, 0x18);
        ASSERT_EQ(d.status, 0) << name << ": " << d.message;
        long open = -1, parts = -1;
        ASSERT_TRUE(admeshCounts(path, open, parts)) << name;
        EXPECT_EQ(long(d.report.before.boundaryEdges), open) << name;
        std::uint64_t holeEdges = 0;
        for (const auto& h : d.holes) {
            holeEdges += h.size();
        }
        EXPECT_LE(holeEdges, d.report.before.boundaryEdges) << name;
        // CGAL's exact search finds the same pairs, except pairs on a shared
        // edge, which it never reports and the overlap search may.
        hlv::repair_api::services::PairList crossing, overlapping;
        hlv::repair_api::services::selfIntersections(read, &crossing);
        hlv::repair_api::services::overlappingTriangles(read, &overlapping);
        EXPECT_EQ(d.report.before.overlappingPairs, overlapping.size()) << name;
        std::set<std::pair<std::uint32_t, std::uint32_t>> ours(crossing.begin(), crossing.end());
        ours.insert(overlapping.begin(), overlapping.end());
        const auto cgal = meshkernel::selfIntersectingPairs(m.positions.data(), m.vertexCount(), m.indices.data(),
            m.triangleCount());
        std::size_t onEdge = 0;
        for (const auto& p : ours) {
            int shared = 0;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    shared += m.indices[3 * p.first + i] == m.indices[3 * p.second + j] ? 1 : 0;
                }
            }
            onEdge += shared >= 2 ? 1 : 0;
        }
        const std::set<std::pair<std::uint32_t, std::uint32_t>> theirs(cgal.begin(), cgal.end());
        std::size_t both = 0;
        for (const auto& p : theirs) {
            both += ours.count(p);
        }
        EXPECT_EQ(both, theirs.size()) << name;
        EXPECT_EQ(ours.size() - onEdge, theirs.size()) << name << ": " << onEdge << " on shared edges";
    }
}
