/*
 * Tests the mesh measurements, normals and clean-up steps, and the lone-vertex marks that go with
 * the weld. Small hand-made meshes pin down the edge cases with known results, mostly as tables of
 * cases run through one loop. The larger tests compute the expected answer again with a slow,
 * plain method and compare it with the real one, by bits or index by index where order matters.
 * Random input comes from generators with fixed seeds, so a failure repeats from run to run.
 * Several tests also check the log, where silence means that nothing was done.
 */
#include "TestSupport.h"
#include "WeldCells.h"

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <tuple>

using hlv::MeshData;
using hlv::Vec3f;
using hlvtest::cube;

namespace {

// Corner numbers are handed on as given, so a test can name a vertex that does not exist. No
// normals are computed here; a test that needs them calls computeNormals itself.
MeshData triangles(std::vector<Vec3f> vertices, std::vector<std::array<unsigned, 3>> tris)
{
    MeshData m;
    m.vertices = std::move(vertices);
    for (const auto& t : tris) {
        m.addTriangle(t[0], t[1], t[2]);
    }
    return m;
}

TEST(MeshData, EmptyMeshMeasures)
{
    MeshData m;
    // The corners start at 9 to prove that an empty mesh overwrites them with zeros instead of
    // leaving them as they were.
    Vec3f lo(9, 9, 9), hi(9, 9, 9);
    m.computeBoundingBox(lo, hi);
    EXPECT_EQ(lo, Vec3f(0, 0, 0));
    EXPECT_EQ(hi, Vec3f(0, 0, 0));
    EXPECT_EQ(m.boundingBoxDiagonal(), 0.0f);
    // With no diagonal to take a share of, the voxel size falls back to 1 and not to 0.
    EXPECT_EQ(m.recommendedVoxelSize(0.01f), 1.0f);
    m.computeNormals();
    EXPECT_TRUE(m.normals.empty());
    EXPECT_EQ(m.countBoundaryEdges(), 0u);
}

TEST(MeshData, DiagonalAndVoxelSize)
{
    // Two vertices in one place also give a zero diagonal, so the same fallback applies although
    // the mesh is not empty.
    MeshData point;
    point.addVertex(2, 2, 2);
    point.addVertex(2, 2, 2);
    EXPECT_EQ(point.boundingBoxDiagonal(), 0.0f);
    EXPECT_EQ(point.recommendedVoxelSize(0.5f), 1.0f);

    const MeshData c = cube();
    EXPECT_FLOAT_EQ(c.boundingBoxDiagonal(), std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(c.recommendedVoxelSize(0.01f), 0.01f * std::sqrt(3.0f));
}

TEST(MeshData, BoundingBoxIgnoresNaN)
{
    MeshData m;
    m.addVertex(1, 2, 3);
    // Only the NaN coordinate is left out, not its whole vertex: y = -1 and z = 5 still widen the
    // box, while x stays at 1 on both sides.
    m.addVertex(std::nanf(""), -1, 5);
    Vec3f lo, hi;
    m.computeBoundingBox(lo, hi);
    EXPECT_EQ(lo, Vec3f(1, -1, 3));
    EXPECT_EQ(hi, Vec3f(1, 2, 5));
}

struct BoundaryCase {
    const char* name;
    std::vector<std::array<unsigned, 3>> tris;
    std::size_t expected;
};

TEST(MeshData, BoundaryEdges)
{
    // An edge counts when exactly one triangle side uses it, whatever its direction. Two triangles
    // sharing an edge have 6 sides, less the 2 shared, so 4. An edge used three times is not
    // counted, which leaves the 6 outer ones. In {0, 0, 1} the pair 0-1 occurs twice and the loop
    // 0-0 once, hence 1.
    const std::vector<BoundaryCase> cases = {
        {"single triangle", {{0, 1, 2}}, 3},
        {"tetrahedron", {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, 0},
        {"two sharing an edge", {{0, 1, 2}, {2, 1, 3}}, 4},
        {"edge used three times", {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, 6},
        {"degenerate a a b", {{0, 0, 1}}, 1},
    };
    for (const auto& c : cases) {
        MeshData m;
        for (int i = 0; i < 5; ++i) {
            m.addVertex(float(i), float(i * i), 0);
        }
        for (const auto& t : c.tris) {
            m.addTriangle(t[0], t[1], t[2]);
        }
        EXPECT_EQ(m.countBoundaryEdges(), c.expected) << c.name;
    }
}

TEST(MeshData, NormalsOfFlatSquareUnusedVertexAndBadIndex)
{
    // The third triangle names vertex 5, one past the last, and must be skipped whole. Vertex 4 is
    // in no triangle, so its normal stays zero instead of being divided by a zero length.
    MeshData m = triangles({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {0, 2, 3}, {0, 1, 5}});
    m.computeNormals();
    ASSERT_EQ(m.normals.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.normals[i], Vec3f(0, 0, 1)) << i;
    }
    EXPECT_EQ(m.normals[4], Vec3f(0, 0, 0));
}

// Welded corners sum many faces, so the order of the sums shows in the
// last bits: a mesh large enough to be worked on several threads gets the
// normals of one face-ordered pass, bit for bit.
TEST(MeshData, NormalsOfALargeWeldedMeshKeepEveryBit)
{
    MeshData m;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-0.002f, 0.002f);
    // Gives 181 * 240 = 43440 vertices and 180 * 240 * 2 = 86400 triangles, above the 80000 asked
    // for below.
    const int rings = 180, segs = 240;
    const float pi = std::acos(-1.0f);
    for (int r = 0; r <= rings; ++r) {
        for (int s = 0; s < segs; ++s) {
            const float phi = pi * float(r) / float(rings), th = 2 * pi * float(s) / float(segs);
            m.addVertex(std::sin(phi) * std::cos(th) + jitter(random), std::sin(phi) * std::sin(th) + jitter(random),
                std::cos(phi) + jitter(random));
        }
    }
    // The column wraps round, so s = 240 gives column 0 of the same ring and the seam shares its
    // vertices.
    const auto at = [&](int r, int s) { return unsigned(r * segs + (s % segs)); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segs; ++s) {
            m.addTriangle(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            m.addTriangle(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
    }
    m.addTriangle(0, 1, unsigned(m.vertices.size())); // out of range: left out
    ASSERT_GT(m.triangles.size(), 80000u);

    // The reference sums raw cross products, so larger faces weigh more, strictly in triangle
    // order, and scales to unit length only at the end. Floating-point addition depends on its
    // order, so changing the order here or in computeNormals can break the comparison.
    std::vector<Vec3f> expected(m.vertices.size(), Vec3f(0.0f, 0.0f, 0.0f));
    for (const hlv::Triangle& t : m.triangles) {
        if (t.indices[0] >= m.vertices.size() || t.indices[1] >= m.vertices.size() ||
            t.indices[2] >= m.vertices.size()) {
            continue;
        }
        const Vec3f& p0 = m.vertices[t.indices[0]];
        const Vec3f face = (m.vertices[t.indices[1]] - p0).cross(m.vertices[t.indices[2]] - p0);
        for (std::uint32_t i : t.indices) {
            expected[i] += face;
        }
    }
    for (Vec3f& v : expected) {
        const float len = std::sqrt(v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
        // A sum this short is left as it is: dividing by a length near zero would give noise, or
        // NaN at zero.
        if (len > 1e-8f) {
            v /= len;
        }
    }
    m.computeNormals();
    ASSERT_EQ(m.normals.size(), expected.size());
    // Compares bits because == would accept -0 for 0 and so hide a difference.
    EXPECT_EQ(std::memcmp(m.normals.data(), expected.data(), expected.size() * sizeof(Vec3f)), 0);
}

TEST(MeshData, FlipTwiceRestoresAndLogs)
{
    hlvtest::LogCapture log;
    MeshData m = triangles({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    m.flipNormals();
    EXPECT_TRUE(log.has(hlv::LogLevel::Info, "Flipping normals for 2 triangles"));
    EXPECT_EQ(m.triangles[0].indices[1], 2u);
    EXPECT_EQ(m.triangles[0].indices[2], 1u);
    // A flip on a mesh without normals swaps the corners and creates no normals.
    EXPECT_TRUE(m.normals.empty());
    m.computeNormals();
    EXPECT_EQ(m.normals[0], Vec3f(0, 0, -1));
    // With normals present, the second flip negates them along with the corner swap, so (0, 0, -1)
    // becomes (0, 0, 1) without a new computeNormals call.
    m.flipNormals();
    EXPECT_EQ(m.normals[0], Vec3f(0, 0, 1));
    EXPECT_EQ(m.triangles[0].indices[1], 1u);
    EXPECT_TRUE(std::signbit(m.normals[0].x())); // 0 became -0
}

TEST(MeshData, AddVertexReturnsIndexAndMoveEmptiesSource)
{
    MeshData m = cube();
    EXPECT_EQ(m.addVertex(1, 1, 1), 8u);
    MeshData moved(std::move(m));
    EXPECT_EQ(moved.vertices.size(), 9u);
    // The moved-from mesh is read on purpose: its lists must be empty, not merely in some valid
    // state.
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles.empty());
}

// --- clean-up ---------------------------------------------------------------

MeshData append(MeshData a, const MeshData& b)
{
    // Taken before the insert, since it is the offset for every corner of b: behind a cube of 8
    // vertices, corner 0 of b becomes 8. Read afterwards, it would point past the end.
    const auto base = static_cast<unsigned>(a.vertices.size());
    a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (const auto& t : b.triangles) {
        a.addTriangle(t.indices[0] + base, t.indices[1] + base, t.indices[2] + base);
    }
    return a;
}

// UV sphere with about 2 * rings * segments triangles.
MeshData sphere(int rings, int segments, float radius)
{
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float phi = float(M_PI) * float(r) / float(rings);
        for (int s = 0; s < segments; ++s) {
            const float th = 2.0f * float(M_PI) * float(s) / float(segments);
            m.addVertex(radius * std::sin(phi) * std::cos(th), radius * std::sin(phi) * std::sin(th), radius * std::cos(phi));
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // The remainder joins the last column to the first, so the sphere has no open seam.
            // Each pole is a full ring of vertices in practically one place, so triangles there
            // can have no area, but they still count towards 2 * rings * segments.
            const unsigned a = r * segments + s, b = r * segments + (s + 1) % segments;
            const unsigned c = (r + 1) * segments + s, d = (r + 1) * segments + (s + 1) % segments;
            m.addTriangle(a, c, b);
            m.addTriangle(b, c, d);
        }
    }
    return m;
}

TEST(MeshCleanup, EmptyInputsDoNothing)
{
    hlvtest::LogCapture log;
    MeshData m;
    // A vertex without triangles forms no shell, so both shell steps must return 0, leave it in
    // place and log nothing.
    m.addVertex(1, 2, 3);
    EXPECT_EQ(m.removeSmallShells(hlv::SmallShellParams{}), 0u);
    EXPECT_EQ(m.fixWindingOrder(), 0u);
    MeshData none;
    EXPECT_EQ(none.mergeCloseVertices(0.1f), 0u);
    EXPECT_EQ(m.vertices.size(), 1u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(MeshCleanup, SingleShellKeepsUnusedVertices)
{
    MeshData m = cube();
    // Unused vertices are dropped only when a shell is removed. Here the one shell stays, so the
    // ninth vertex stays too.
    m.addVertex(9, 9, 9);
    EXPECT_EQ(m.removeSmallShells(hlv::SmallShellParams{}), 0u);
    EXPECT_EQ(m.vertices.size(), 9u);
}

struct ShellCase {
    const char* name;
    Vec3f smallOffset;
    float smallSize;
    std::size_t removed;
};

TEST(MeshCleanup, SmallShellsInsideAndOutside)
{
    // 20,000-triangle sphere of radius 10 plus a 12-triangle cube:
    // share 0.0006, below 0.001 inside the box, not below 0.0005 outside.
    const MeshData big = sphere(100, 100, 10.0f);
    ASSERT_EQ(big.triangles.size(), 20000u);
    const std::vector<ShellCase> cases = {
        {"inside", Vec3f(0, 0, 0), 1.0f, 1},
        {"outside", Vec3f(30, 0, 0), 1.0f, 0},
    };
    for (const auto& c : cases) {
        hlvtest::LogCapture log;
        // The sphere has 101 * 100 = 10100 vertices, so the mesh holds 10109 with the cube's 8 and
        // the unused one. Removing the inside cube drops 9 vertices, which is the number the log
        // line must show; the outside case keeps all 10109.
        MeshData m = append(big, cube(c.smallSize, c.smallOffset));
        m.addVertex(50, 50, 50); // used by nothing
        const std::size_t before = m.vertices.size();
        EXPECT_EQ(m.removeSmallShells(hlv::SmallShellParams{}), c.removed) << c.name;
        if (c.removed) {
            EXPECT_EQ(m.triangles.size(), 20000u);
            EXPECT_EQ(m.vertices.size(), big.vertices.size());
            EXPECT_TRUE(log.has(hlv::LogLevel::Info, "removeSmallShells: removed 1 shell(s), 12 tri, "
                    + std::to_string(before - big.vertices.size()) + " vert"));
        } else {
            EXPECT_EQ(m.vertices.size(), before);
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST(MeshCleanup, EqualCubesSideBySideStay)
{
    // Each cube holds half of the triangles, a share far above either limit, so neither counts as
    // small.
    MeshData m = append(cube(), cube(1.0f, Vec3f(3, 0, 0)));
    EXPECT_EQ(m.removeSmallShells(hlv::SmallShellParams{}), 0u);
    EXPECT_EQ(m.triangles.size(), 24u);
}

struct MergeCase {
    const char* name;
    std::vector<Vec3f> vertices;
    std::vector<std::array<unsigned, 3>> tris;
    float eps;
    std::size_t merged;
    std::size_t vertexCount;
    std::size_t triangleCount;
    const char* line; // expected summary line, or null for none
};

TEST(MeshCleanup, MergeCloseVertices)
{
    // In the chain, 0.9 joins vertex 0, but 1.8 is measured from that representative and not from
    // 0.9, so it stays: 1 merged, 2 left. A distance equal to eps still merges. The last row puts
    // -0.001 and 0.001 in cells -1 and 0, so the search has to look beyond a vertex's own cell.
    const std::vector<MergeCase> cases = {
        {"duplicated shared edge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.001f, 0, 0}, {0, 1.001f, 0}, {1, 1, 0}},
            {{0, 1, 2}, {3, 5, 4}}, 0.01f, 2, 4, 2,
            "mergeCloseVertices: merged 2 vertices (eps=0.010000), removed 0 degenerate triangles"},
        {"collapsing triangle", {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}, {{0, 1, 2}}, 0.5f, 2, 1, 0,
            "mergeCloseVertices: merged 2 vertices (eps=0.500000), removed 1 degenerate triangles"},
        {"chain against representative", {{0, 0, 0}, {0.9f, 0, 0}, {1.8f, 0, 0}}, {}, 1.0f, 1, 2, 0, nullptr},
        {"exactly eps apart", {{0, 0, 0}, {0.5f, 0, 0}}, {}, 0.5f, 1, 1, 0, nullptr},
        {"nothing close", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0.5f}}, {{0, 1, 2}}, 0.1f, 0, 3, 1, nullptr},
        {"negative coordinates across cells", {{-0.001f, 0, 0}, {0.001f, 0, 0}}, {}, 0.01f, 1, 1, 0, nullptr},
    };
    for (const auto& c : cases) {
        hlvtest::LogCapture log;
        MeshData m = triangles(c.vertices, c.tris);
        // Fills the normals first, so the check below can tell a merge, which clears them, from a
        // call that changes nothing and keeps them.
        m.computeNormals();
        EXPECT_EQ(m.mergeCloseVertices(c.eps), c.merged) << c.name;
        EXPECT_EQ(m.vertices.size(), c.vertexCount) << c.name;
        EXPECT_EQ(m.triangles.size(), c.triangleCount) << c.name;
        EXPECT_EQ(m.normals.empty(), c.merged > 0) << c.name;
        if (c.line) {
            EXPECT_TRUE(log.has(hlv::LogLevel::Info, c.line)) << c.name;
        } else if (c.merged == 0) {
            // Rows that merge but give no line leave the log unchecked; only a call that merges
            // nothing has to be silent.
            EXPECT_TRUE(log.lines.empty()) << c.name;
        }
    }
    // The chain: the third vertex is 1.8 eps from the representative.
    MeshData chain = triangles({{0, 0, 0}, {0.9f, 0, 0}, {1.8f, 0, 0}}, {});
    chain.mergeCloseVertices(1.0f);
    EXPECT_EQ(chain.vertices[1], Vec3f(1.8f, 0, 0));
}

// The weld against a plain greedy search over a map of cells: each vertex
// in turn takes the first representative within the distance found in the
// 27 cells around its own (x outermost, then y, z; a cell's members in the
// order they came), else becomes one. Signed zeros, pairs across the
// borders where blocks stop being keyed exactly, far vertices whose blocks
// are hashed, and a crowded cloud.
TEST(MeshCleanup, WeldAgreesWithPlainGreedySearch)
{
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    struct Case {
        const char* name;
        float distance;
        std::vector<Vec3f> points;
    };
    // Signed zeros compare equal but differ in bits. The first five points weld into point 0 and
    // the last two into one at z = 2, and each representative must keep the exact bits of the
    // point that came first.
    std::vector<Case> cases = {
        {"signed zeros", 0.5f, {{0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}, {0.0f, 0.0f, 0.4f},
                                   {-0.3f, -0.0f, 0.0f}, {0.0f, -0.0f, 2.0f}, {-0.0f, 0.0f, 2.0f}}},
    };
    Case edges{"edges of the exact keys", 1.0f, {}};
    // With a distance of 1, cell numbers equal whole coordinates. At e = 2097152 the first three
    // points lie in cells e - 2, e - 1 and e: the first two are 0.75 apart and weld, the third is
    // 1.25 further on and does not. At 1.0e15 neighbouring floats are 67108864 apart, so the small
    // offsets round away and those points coincide.
    for (const float edge : {2097152.0f, 4194304.0f, 1.0e15f}) {
        for (const float side : {1.0f, -1.0f}) {
            const float e = side * edge;
            for (const Vec3f& p : {Vec3f(e - 1.5f, 3, 3), Vec3f(e - 0.75f, 3, 3), Vec3f(e + 0.5f, 3, 3),
                     Vec3f(e + 4.0f, 3, 3), Vec3f(3, e - 0.5f, -e), Vec3f(3, e + 0.5f, -e), Vec3f(e, e, e),
                     Vec3f(e, e, e + 8.0f), Vec3f(-e, e, -e)}) {
                edges.points.push_back(p);
            }
        }
    }
    cases.push_back(edges);
    Case cloud{"crowded cloud", 0.25f, {}};
    std::mt19937 rng(73);
    std::uniform_real_distribution<float> axis(-6.0f, 6.0f);
    for (int i = 0; i < 20000; ++i) {
        cloud.points.emplace_back(axis(rng), axis(rng), axis(rng));
    }
    cases.push_back(cloud);
    // Lone vertices between crowded ones, over several of the weld's blocks:
    // each kind takes its place among the other in vertex order.
    Case mixed{"lone among crowded", 0.25f, {}};
    for (int i = 0; i < 60000; ++i) {
        // Every third vertex stands at least 3 from the other lone ones and far from the cloud
        // within 6 of the origin, so at a distance of 0.25 it never welds. That gives 20000 lone
        // vertices among 40000 crowded ones.
        if (i % 3 == 0) {
            mixed.points.emplace_back(100.0f + float(i), 0.0f, 0.0f);
        } else {
            mixed.points.emplace_back(axis(rng), axis(rng), axis(rng));
        }
    }
    cases.push_back(mixed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float inv = 1.0f / c.distance;
        // Rounds down instead of cutting towards zero, which would put -0.3 and 0.3 into one
        // double-width cell 0.
        const auto cell = [inv](float v) { return static_cast<std::int64_t>(std::floor(v * inv)); };
        std::map<Key, std::vector<std::uint32_t>> members;
        std::vector<Vec3f> reps;
        std::vector<std::uint32_t> expected;
        for (const Vec3f& p : c.points) {
            const Key own{cell(p.x()), cell(p.y()), cell(p.z())};
            // The value reps.size() means "none found yet". Every loop below tests for it, so the
            // first match ends the whole search and a later, nearer representative is not
            // preferred.
            std::uint32_t found = std::uint32_t(reps.size());
            for (std::int64_t dx = -1; dx <= 1 && found == reps.size(); ++dx) {
                for (std::int64_t dy = -1; dy <= 1 && found == reps.size(); ++dy) {
                    for (std::int64_t dz = -1; dz <= 1 && found == reps.size(); ++dz) {
                        const auto it = members.find({std::get<0>(own) + dx, std::get<1>(own) + dy, std::get<2>(own) + dz});
                        for (std::size_t k = 0; it != members.end() && k < it->second.size() && found == reps.size(); ++k) {
                            const Vec3f d = reps[it->second[k]] - p;
                            if (d.x() * d.x() + d.y() * d.y() + d.z() * d.z() <= c.distance * c.distance) {
                                found = it->second[k];
                            }
                        }
                    }
                }
            }
            if (found == reps.size()) {
                // Only representatives are filed, so no point can join through another welded
                // point. The number stored is the position the point is about to take in reps.
                members[own].push_back(found);
                reps.push_back(p);
            }
            expected.push_back(found);
        }
        // Two far anchors keep one triangle per point alive, its first
        // corner that point's representative.
        MeshData m;
        m.vertices = c.points;
        const auto anchor = static_cast<unsigned>(m.vertices.size());
        m.vertices.emplace_back(1.0e30f, 0.0f, 0.0f);
        m.vertices.emplace_back(0.0f, 1.0e30f, 0.0f);
        // Triangle i starts at point i, so after the weld its first corner tells which
        // representative that point went to. This works only while no triangle is dropped, hence
        // the count check.
        for (unsigned i = 0; i < c.points.size(); ++i) {
            m.addTriangle(i, anchor, anchor + 1);
        }
        m.mergeCloseVertices(c.distance);
        ASSERT_EQ(m.triangles.size(), c.points.size());
        // Representatives come first, in the order of their points, and the two anchors follow
        // them.
        ASSERT_EQ(m.vertices.size(), reps.size() + 2);
        // Makes sure each case really welds something; otherwise it would pass without testing the
        // search.
        EXPECT_GT(c.points.size(), reps.size());
        for (std::size_t i = 0; i < reps.size(); ++i) {
            ASSERT_EQ(std::memcmp(&m.vertices[i], &reps[i], sizeof(Vec3f)), 0) << "representative " << i;
        }
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            ASSERT_EQ(m.triangles[i].indices[0], expected[i]) << "point " << i;
        }
    }
}

TEST(MeshCleanup, MergeSharesIndices)
{
    MeshData m = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.001f, 0, 0}, {0, 1.001f, 0}, {1, 1, 0}},
        {{0, 1, 2}, {3, 5, 4}});
    m.mergeCloseVertices(0.01f);
    // Vertices 3 and 4 now point to 1 and 2, so both triangles name the edge 1-2 by the same
    // numbers. It stops being a boundary on either side and the count is 6 - 2 = 4.
    EXPECT_EQ(m.triangles[1].indices[0], 1u);
    EXPECT_EQ(m.triangles[1].indices[2], 2u);
    EXPECT_EQ(m.countBoundaryEdges(), 4u);
}

TEST(MeshCleanup, WindingOfInwardCube)
{
    hlvtest::LogCapture log;
    MeshData m = cube(1.0f, Vec3f(0, 0, 0), true);
    m.computeNormals();
    EXPECT_EQ(m.fixWindingOrder(), 12u);
    EXPECT_TRUE(log.has(hlv::LogLevel::Info, "fixWindingOrder: 1 shells (1 closed), flipped 12 triangles"));
    EXPECT_TRUE(m.normals.empty());
    EXPECT_GT(hlvtest::signedVolume(m), 0.0);
    // Cleared so that the next check can only match the second call. That call flips nothing but
    // still logs, because a closed shell was examined.
    log.lines.clear();
    EXPECT_EQ(m.fixWindingOrder(), 0u);
    EXPECT_TRUE(log.has(hlv::LogLevel::Info, "fixWindingOrder: 1 shells (1 closed), flipped 0 triangles"));
}

TEST(MeshCleanup, WindingLeavesOpenBoxAlone)
{
    hlvtest::LogCapture log;
    MeshData m = cube(1.0f, Vec3f(0, 0, 0), true);
    // Without two of its triangles the box is open. An open shell is left as it is, inward or not,
    // and nothing is logged.
    m.triangles.pop_back();
    m.triangles.pop_back();
    const auto before = m.triangles;
    EXPECT_EQ(m.fixWindingOrder(), 0u);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(m.triangles[0].indices[1], before[0].indices[1]);
}

TEST(MeshCleanup, WindingWeldsPerFaceVertices)
{
    // Every triangle with its own three vertices: still one closed shell.
    const MeshData shared = cube(2.0f, Vec3f(-1, -1, -1), true);
    MeshData soup;
    for (const auto& t : shared.triangles) {
        // Three separate statements fix the order in which the vertices are added. As arguments of
        // one addTriangle call they could be evaluated in any order, and the winding under test
        // could change.
        const unsigned a = soup.addVertex(shared.vertices[t.indices[0]]);
        const unsigned b = soup.addVertex(shared.vertices[t.indices[1]]);
        const unsigned c = soup.addVertex(shared.vertices[t.indices[2]]);
        soup.addTriangle(a, b, c);
    }
    // The second cube already faces outward, so the 12 flips must all come from the first shell.
    MeshData two = append(soup, cube(1.0f, Vec3f(5, 0, 0)));
    hlvtest::LogCapture log;
    EXPECT_EQ(two.fixWindingOrder(), 12u);
    EXPECT_TRUE(log.has(hlv::LogLevel::Info, "fixWindingOrder: 2 shells (2 closed), flipped 12 triangles"));
    // Without the flip the volumes would add up to -8 + 1 = -7, so the sign shows that the larger
    // cube was turned.
    EXPECT_GT(hlvtest::signedVolume(two), 0.0);
}

} // namespace

// The parallel marks against plain counts: a marked vertex has no other
// vertex among its 27 cells, and the marks are those of blocks of 4 x 4 x 4
// cells (a vertex is marked when the blocks its 27 cells touch hold no
// other vertex), bar the few a shared hash clears. Crowded and sparse cells, negative ones, cells on
// block borders and on the border of the blocks keyed exactly, and cells too far out to be searched
// near.
TEST(WeldCells, LoneMarksAgreeWithPlainNeighbourCounts)
{
    using hlv::detail::WeldCell;
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    std::mt19937 rng(57);
    struct Case {
        const char* name;
        int count;
        std::int64_t spread; // cells per axis around the origin
    };
    const Case cases[] = {{"crowded", 30000, 40}, {"sparse", 30000, 400}, {"few", 5, 3}, {"one", 1, 1}};
    // At 2^62, beyond the limit of 2^61 used below, cells must stay unmarked even when they stand
    // alone, as the one at -far does.
    const std::int64_t far = std::int64_t(1) << 62;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_int_distribution<std::int64_t> axis(-c.spread, c.spread);
        std::vector<WeldCell> cells;
        for (int i = 0; i < c.count; ++i) {
            cells.push_back({axis(rng), axis(rng), axis(rng)});
        }
        if (c.count > 100) {
            cells.push_back({far, 0, 0});
            cells.push_back({far, 0, 0});
            cells.push_back({-far, 5, 5});
            // Side by side across a block border, and alone beside one.
            cells.push_back({1000003, 7, 7});
            cells.push_back({1000004, 7, 7});
            cells.push_back({2000003, 7, 7});
            // Side by side where blocks stop being keyed by their packed
            // coordinates and start being hashed, on both sides of the origin.
            for (const std::int64_t edge : {std::int64_t(1) << 21, std::int64_t(1) << 22}) {
                cells.push_back({edge - 1, 7, 7});
                cells.push_back({edge, 7, 7});
                cells.push_back({-edge, 9, 9});
                cells.push_back({-edge - 1, 9, 9});
                cells.push_back({3, edge - 1, -edge});
                cells.push_back({3, edge, -edge - 1});
                cells.push_back({edge - 1, -edge, edge - 1});
            }
            // Blocks whose packed fields would run into each other, or
            // whose key would lose its top bit, were a field a bit short:
            // one coordinate apart by the width of a field, and z at the
            // top of its field beside y one up at the bottom of its.
            cells.push_back({11, 11, 4 * (std::int64_t(1) << 20) + 11});
            cells.push_back({11, 11, 11});
            cells.push_back({11, 4 * (std::int64_t(1) << 20) + 11, 11});
            // In blocks these two are y 1, z -524288 and y 0, z 524287.
            cells.push_back({0, 4, -(std::int64_t(1) << 21)});
            cells.push_back({0, 0, (std::int64_t(1) << 21) - 1});
        }
        std::map<Key, int> perCell, perBlock;
        for (const WeldCell& w : cells) {
            ++perCell[{w.x, w.y, w.z}];
            // The shift rounds down for negative cells too: -1 >> 2 is -1, while -1 / 4 is 0 and
            // would join the blocks on both sides of the origin.
            ++perBlock[{w.x >> 2, w.y >> 2, w.z >> 2}];
        }
        const auto count = [](const std::map<Key, int>& m, const Key& k) {
            const auto it = m.find(k);
            return it == m.end() ? 0 : it->second;
        };
        // Marks are matched to cells by position, so there must be one for each cell.
        const std::vector<std::uint8_t> lone = hlv::detail::loneInWeldCells(cells);
        ASSERT_EQ(lone.size(), cells.size());
        int marked = 0, blockLone = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const WeldCell& w = cells[i];
            const bool searchable = std::llabs(w.x) < far / 2 && std::llabs(w.y) < far / 2 && std::llabs(w.z) < far / 2;
            int nearCells = 0, nearBlocks = 0;
            if (searchable) {
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    for (std::int64_t dy = -1; dy <= 1; ++dy) {
                        for (std::int64_t dz = -1; dz <= 1; ++dz) {
                            // The vertex counts itself, so 1 means alone; a second vertex in the
                            // same cell already makes 2.
                            nearCells += count(perCell, {w.x + dx, w.y + dy, w.z + dz});
                        }
                    }
                }
                // Visits the blocks that the 27 cells touch, one or two per axis. x = 5 reaches
                // cells 4 to 6, all in block 1, while x = 7 reaches 6 to 8 and so blocks 1 and 2.
                for (std::int64_t bx = (w.x - 1) >> 2; bx <= (w.x + 1) >> 2; ++bx) {
                    for (std::int64_t by = (w.y - 1) >> 2; by <= (w.y + 1) >> 2; ++by) {
                        for (std::int64_t bz = (w.z - 1) >> 2; bz <= (w.z + 1) >> 2; ++bz) {
                            nearBlocks += count(perBlock, {bx, by, bz});
                        }
                    }
                }
            }
            const std::string at = std::to_string(w.x) + " " + std::to_string(w.y) + " " + std::to_string(w.z);
            // A mark promises that no neighbour exists, so a wrong one fails at once. A missing
            // mark is not an error here; it only lowers the total checked after the loop.
            if (lone[i]) {
                ASSERT_TRUE(searchable) << "cell " << at;
                ASSERT_EQ(nearCells, 1) << "marked with a neighbour: cell " << at;
                ASSERT_EQ(nearBlocks, 1) << "marked beside a vertex in a block it touches: cell " << at;
            }
            marked += lone[i] ? 1 : 0;
            blockLone += searchable && nearBlocks == 1 ? 1 : 0;
        }
        // Two blocks of one hash share a count, which may clear a few marks.
        EXPECT_GE(marked, blockLone - blockLone / 100 - 1);
        // The large cases must give plenty of both outcomes, so that marking nearly everything or
        // nearly nothing cannot pass.
        if (c.count > 100) {
            EXPECT_GT(marked, 100);
            EXPECT_LT(marked, int(cells.size()) - 100);
        }
    }
}
