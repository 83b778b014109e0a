// Shell winding (consistent, outward, cavities inward), the finished-solid
// test that lets a repair skip its rebuild, and the crossing-pair search
// that leaves coplanar pairs out before testing them.
#include "MeshInspector.h"
#include "RepairShapes.h"
#include "ShellOrientation.h"

#include "EdgeBuckets.h"

#include "meshkernel/ExactPredicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using hlv::MeshData;
using hlv::Vec3f;

namespace {

void append(MeshData& to, const MeshData& from, bool inward = false)
{
    const auto base = static_cast<unsigned>(to.vertices.size());
    for (const Vec3f& p : from.vertices)
        to.addVertex(p);
    for (const hlv::Triangle& t : from.triangles) {
        if (inward)
            to.addTriangle(base + t.indices[0], base + t.indices[2], base + t.indices[1]);
        else
            to.addTriangle(base + t.indices[0], base + t.indices[1], base + t.indices[2]);
    }
}

MeshData sphere(float radius, Vec3f centre = Vec3f(0, 0, 0), bool inward = false)
{
    MeshData m;
    append(m, hlvtest::icosphere(3, radius, centre), inward);
    return m;
}

double signedVolume(const MeshData& m)
{
    double v = 0;
    for (const hlv::Triangle& t : m.triangles) {
        const Vec3f& a = m.vertices[t.indices[0]];
        const Vec3f& b = m.vertices[t.indices[1]];
        const Vec3f& c = m.vertices[t.indices[2]];
        v += double(a.dot(b.cross(c))) / 6.0;
    }
    return v;
}

void flip(MeshData& m, std::initializer_list<std::size_t> faces)
{
    for (std::size_t f : faces)
        std::swap(m.triangles[f].indices[1], m.triangles[f].indices[2]);
}

TEST(ShellOrientation, TurnsReversedFacesAndKeepsCavitiesInward)
{
    const double ball = signedVolume(sphere(1));
    struct Case {
        const char* name;
        MeshData mesh;
        std::size_t turned;
        double volume;
    };
    std::vector<Case> cases;
    cases.push_back({"outward sphere", sphere(1), 0, ball});
    {
        MeshData m = sphere(1);
        flip(m, {3, 4, 5, 90});
        cases.push_back({"flipped patch", m, 4, ball});
    }
    cases.push_back({"inside-out sphere", sphere(1, Vec3f(0, 0, 0), true), sphere(1).triangles.size(), ball});
    {
        MeshData m = sphere(2);
        append(m, sphere(1), true);
        cases.push_back({"hollow ball, cavity inward", m, 0, 8 * ball - ball});
    }
    {
        MeshData m = sphere(2);
        append(m, sphere(1));
        cases.push_back({"hollow ball, cavity outward", m, sphere(1).triangles.size(), 8 * ball - ball});
    }
    {
        MeshData m = sphere(3);
        append(m, sphere(2), true);
        append(m, sphere(1), true); // an island in the cavity, inside out
        cases.push_back({"island in a cavity", m, sphere(1).triangles.size(), 27 * ball - 8 * ball + ball});
    }
    {
        MeshData m = sphere(1);
        append(m, sphere(1, Vec3f(5, 0, 0)), true);
        cases.push_back({"two balls apart, one inside out", m, sphere(1).triangles.size(), 2 * ball});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hlv::misorientedFaces(c.mesh), c.turned);
        EXPECT_EQ(hlv::orientShells(c.mesh), c.turned);
        EXPECT_EQ(hlv::misorientedFaces(c.mesh), 0u);
        EXPECT_NEAR(signedVolume(c.mesh), c.volume, 1e-6 * std::abs(c.volume));
        EXPECT_TRUE(hlv::isFinishedSolid(c.mesh));
    }
}

TEST(ShellOrientation, NestingDepthsWhateverTheWinding)
{
    struct Case {
        const char* name;
        MeshData mesh;
        std::vector<std::uint32_t> shellDepths; // per shell in mesh order; empty: nothing nested
    };
    std::vector<Case> cases;
    cases.push_back({"one ball", sphere(1), {}});
    {
        MeshData m = sphere(1);
        append(m, sphere(1, Vec3f(5, 0, 0)), true);
        cases.push_back({"two balls apart", m, {}});
    }
    {
        MeshData m = sphere(1);
        append(m, sphere(1));
        cases.push_back({"a ball and its copy", m, {}});
    }
    {
        MeshData m = sphere(2);
        append(m, sphere(1), true);
        cases.push_back({"cavity inward", m, {0, 1}});
    }
    {
        MeshData m = sphere(2);
        append(m, sphere(1));
        cases.push_back({"cavity outward", m, {0, 1}});
    }
    {
        MeshData m = sphere(3);
        hlvtest::removeTriangles(m, {7});
        append(m, sphere(2), true);
        append(m, sphere(1));
        cases.push_back({"island in the cavity of an open ball", m, {0, 1, 2}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> depth = hlv::shellNestingDepths(c.mesh);
        if (c.shellDepths.empty()) {
            EXPECT_TRUE(depth.empty());
            continue;
        }
        ASSERT_EQ(depth.size(), c.mesh.triangles.size());
        const std::size_t perShell = sphere(1).triangles.size();
        for (std::size_t s = 0; s < c.shellDepths.size(); ++s)
            EXPECT_EQ(depth[depth.size() - (c.shellDepths.size() - s) * perShell], c.shellDepths[s]) << s;
    }
}

// Shells large enough to be united on all cores, their faces interleaved
// so that every block of faces holds parts of each: a ball in the cavity
// of a larger one, and a ball apart.
TEST(ShellOrientation, NestingDepthsOfLargeInterleavedShells)
{
    const MeshData parts[3] = {hlvtest::icosphere(5, 3.0f), hlvtest::icosphere(5, 1.0f),
        hlvtest::icosphere(5, 1.0f, Vec3f(10.0f, 0.0f, 0.0f))};
    const std::uint32_t expected[3] = {0, 1, 0};
    MeshData m;
    std::uint32_t base[3];
    for (int p = 0; p < 3; ++p) {
        base[p] = static_cast<std::uint32_t>(m.vertices.size());
        for (const Vec3f& v : parts[p].vertices) {
            m.addVertex(v);
        }
    }
    std::vector<int> shellOf;
    for (std::size_t t = 0; t < parts[0].triangles.size(); ++t) {
        for (int p : {2, 0, 1}) {
            const auto& tri = parts[p].triangles[t].indices;
            m.addTriangle(base[p] + tri[0], base[p] + tri[1], base[p] + tri[2]);
            shellOf.push_back(p);
        }
    }
    ASSERT_GT(m.triangles.size(), 60000u);
    const std::vector<std::uint32_t> depth = hlv::shellNestingDepths(m);
    ASSERT_EQ(depth.size(), m.triangles.size());
    for (std::size_t t = 0; t < depth.size(); ++t) {
        ASSERT_EQ(depth[t], expected[shellOf[t]]) << t;
    }
}

// Lone faces are shells too small to hold anything but can lie inside a
// ball; they come first here, so the holders are not the first shells.
TEST(ShellOrientation, LoneFacesNestInTheBallAroundThem)
{
    MeshData m;
    const auto lone = [&m](Vec3f at) {
        const std::uint32_t a = m.addVertex(at);
        const std::uint32_t b = m.addVertex(at + Vec3f(0.1f, 0, 0));
        const std::uint32_t c = m.addVertex(at + Vec3f(0, 0.1f, 0));
        m.addTriangle(a, b, c);
    };
    lone(Vec3f(1.2f, 0, 0));  // between the balls: depth 1
    lone(Vec3f(6, 0, 0));     // outside both: depth 0
    lone(Vec3f(0, 0, 0.3f));  // inside the small ball: depth 2
    const std::size_t ballsAt = m.triangles.size();
    append(m, sphere(2));
    append(m, sphere(1), true);
    const std::vector<std::uint32_t> depth = hlv::shellNestingDepths(m);
    ASSERT_EQ(depth.size(), m.triangles.size());
    EXPECT_EQ(depth[0], 1u);
    EXPECT_EQ(depth[1], 0u);
    EXPECT_EQ(depth[2], 2u);
    const std::size_t perShell = sphere(1).triangles.size();
    EXPECT_EQ(depth[ballsAt], 0u);
    EXPECT_EQ(depth[ballsAt + perShell], 1u);

    // A soup of lone faces alone holds nothing.
    MeshData soup;
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t a = soup.addVertex(Vec3f(float(i), 0, 0));
        const std::uint32_t b = soup.addVertex(Vec3f(float(i) + 0.5f, 0, 0));
        const std::uint32_t c = soup.addVertex(Vec3f(float(i), 0.5f, 0));
        soup.addTriangle(a, b, c);
    }
    EXPECT_TRUE(hlv::shellNestingDepths(soup).empty());
}

// The cavity marks the inspection reads: the faces of every closed shell
// inside an odd number of others, whichever way it is wound; a mesh with a
// single closed shell (beside open sheets or none) has none to mark.
TEST(ShellOrientation, CavityFacesAreTheShellsInsideAnOddNumberOfOthers)
{
    const std::size_t ballFaces = sphere(1).triangles.size();
    const auto openCap = [] {
        MeshData m = sphere(0.5f);
        m.triangles.resize(m.triangles.size() / 2);
        return m;
    };
    struct Case {
        const char* name;
        MeshData mesh;
        std::vector<std::pair<std::size_t, std::size_t>> marked; // face ranges
    };
    std::vector<Case> cases;
    cases.push_back({"one ball", sphere(1), {}});
    cases.push_back({"inside-out ball", sphere(1, Vec3f(0, 0, 0), true), {}});
    {
        MeshData m = sphere(2);
        append(m, openCap());
        cases.push_back({"ball holding an open cap", m, {}});
    }
    for (const bool inward : {true, false}) {
        MeshData m = sphere(2);
        append(m, sphere(1), inward);
        cases.push_back({inward ? "cavity inward" : "cavity outward", m, {{ballFaces, 2 * ballFaces}}});
    }
    {
        MeshData m = sphere(3);
        append(m, sphere(2), true);
        append(m, sphere(1), true);
        cases.push_back({"island in a cavity", m, {{ballFaces, 2 * ballFaces}}});
    }
    {
        MeshData m = sphere(1);
        append(m, sphere(1, Vec3f(5, 0, 0)), true);
        append(m, openCap());
        cases.push_back({"two balls apart and an open cap", m, {}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> expected(c.mesh.triangles.size(), 0);
        for (const auto& [from, to] : c.marked)
            std::fill(expected.begin() + from, expected.begin() + to, 1);
        EXPECT_EQ(hlv::cavityFaces(c.mesh), expected);
    }
}

// The inspection's reversed faces where closed balls nest, each ball wound
// in or out: a ball inside an even number of others should face out, one
// inside an odd number (a cavity) in. The truth comes from the balls'
// centres and radii, not from any winding walk; the mesh's own shell count
// and sizes are checked beside it, as are the cavities from edge buckets
// shared with the edge count.
TEST(MeshInspector, ReversedFacesOfNestedBallsFollowTheirDepth)
{
    struct Ball {
        float radius;
        Vec3f centre;
        bool inward;
    };
    struct Case {
        const char* name;
        std::vector<Ball> balls;
    };
    const Vec3f o(0, 0, 0);
    const std::vector<Case> cases = {
        {"one ball", {{1, o, false}}},
        {"one ball inside out", {{1, o, true}}},
        {"cavity inward", {{2, o, false}, {1, o, true}}},
        {"cavity outward", {{2, o, false}, {1, o, false}}},
        {"cavity in an inside-out ball", {{2, o, true}, {1, o, true}}},
        {"island in a cavity", {{3, o, false}, {2, o, true}, {1, o, false}}},
        {"island inside out", {{3, o, false}, {2, o, true}, {1, o, true}}},
        {"every level wrong", {{4, o, true}, {3, o, false}, {2, o, true}, {1, o, false}}},
        {"two cavities side by side", {{4, o, false}, {1, Vec3f(-2, 0, 0), true}, {1, Vec3f(2, 0, 0), false}}},
        {"cavity listed first", {{1, o, false}, {2, o, false}}},
        {"balls apart", {{1, o, false}, {1, Vec3f(5, 0, 0), true}, {2, Vec3f(0, 9, 0), false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData mesh;
        std::vector<std::uint32_t> expected;
        std::vector<std::uint8_t> cavity;
        for (std::size_t i = 0; i < c.balls.size(); ++i) {
            const Ball& b = c.balls[i];
            int depth = 0;
            for (const Ball& holder : c.balls)
                depth += (holder.centre - b.centre).length() + b.radius < holder.radius ? 1 : 0;
            const bool shouldFaceIn = depth % 2 == 1;
            const auto first = static_cast<std::uint32_t>(mesh.triangles.size());
            append(mesh, sphere(b.radius, b.centre), b.inward);
            for (auto t = first; t < mesh.triangles.size(); ++t) {
                if (b.inward != shouldFaceIn)
                    expected.push_back(t);
                cavity.push_back(shouldFaceIn && depth > 0 ? 1 : 0);
            }
        }
        const hlv::InspectionReport r = hlv::MeshInspector::inspect(mesh);
        EXPECT_EQ(r.reversedTriangles, expected);
        EXPECT_EQ(r.shellCount, c.balls.size());
        EXPECT_EQ(r.shellSizes, std::vector<std::uint64_t>(c.balls.size(), sphere(1).triangles.size()));
        EXPECT_EQ(r.boundaryEdgeCount, 0u);
        EXPECT_EQ(r.holeCount, 0u);
        // A cavity is marked by its place, whatever its winding, once its
        // sheet is wound one way.
        EXPECT_EQ(hlv::cavityFaces(mesh), cavity);
        EXPECT_EQ(hlv::cavityFaces(mesh, hlv::detail::bucketTriangleEdges(mesh)), cavity);
    }
}

// Open shells walked for their winding: patches turned against the rest of
// an opened ball are reported, the side holding the largest face kept, an
// inside-out ball beside it turned whole, and the shells counted.
TEST(MeshInspector, TurnedPatchesOfOpenShellsBesideOtherShells)
{
    MeshData mesh = sphere(2);
    hlvtest::removeTriangles(mesh, {0});
    const std::vector<std::uint32_t> turned = {10, 11, 12, 40, 200, 201};
    for (std::uint32_t t : turned)
        flip(mesh, {t});
    const std::size_t opened = mesh.triangles.size();
    MeshData other = sphere(1, Vec3f(6, 0, 0));
    hlvtest::removeTriangles(other, {7});
    append(mesh, other);
    append(mesh, sphere(1, Vec3f(-6, 0, 0)), true);
    // The face each open walk starts from: the first of the largest.
    const auto area = [&](std::size_t t) {
        const hlv::Triangle& f = mesh.triangles[t];
        const Vec3f& a = mesh.vertices[f.indices[0]];
        return (mesh.vertices[f.indices[1]] - a).cross(mesh.vertices[f.indices[2]] - a).length();
    };
    std::size_t largest = 0;
    for (std::size_t t = 1; t < opened; ++t)
        largest = area(t) > area(largest) ? t : largest;
    const bool largestTurned = std::count(turned.begin(), turned.end(), std::uint32_t(largest)) != 0;
    std::vector<std::uint32_t> expected;
    for (std::uint32_t t = 0; t < opened; ++t)
        if ((std::count(turned.begin(), turned.end(), t) != 0) != largestTurned)
            expected.push_back(t);
    for (auto t = static_cast<std::uint32_t>(opened + other.triangles.size()); t < mesh.triangles.size(); ++t)
        expected.push_back(t);
    const hlv::InspectionReport r = hlv::MeshInspector::inspect(mesh);
    EXPECT_EQ(r.reversedTriangles, expected);
    EXPECT_EQ(r.shellCount, 3u);
    EXPECT_EQ(r.shellSizes, (std::vector<std::uint64_t>{sphere(1).triangles.size(), opened, other.triangles.size()}));
    EXPECT_EQ(r.holeCount, 2u);
}

TEST(ShellOrientation, OpenSheetsKeepTheWindingOfMostOfTheirArea)
{
    MeshData m = sphere(1);
    hlvtest::removeTriangles(m, {0});
    flip(m, {7});
    EXPECT_EQ(hlv::orientShells(m), 1u);
    EXPECT_EQ(hlv::misorientedFaces(m), 0u);
    EXPECT_FALSE(hlv::isFinishedSolid(m)) << "open";
}

TEST(ShellOrientation, OnlyAFinishedSolidIsFinished)
{
    MeshData crossing = sphere(1);
    append(crossing, sphere(1, Vec3f(0.5f, 0, 0)));
    EXPECT_FALSE(hlv::isFinishedSolid(crossing));

    MeshData duplicated = sphere(1);
    duplicated.addTriangle(duplicated.triangles[0].indices[0], duplicated.triangles[0].indices[1],
                           duplicated.triangles[0].indices[2]);
    EXPECT_FALSE(hlv::isFinishedSolid(duplicated));

    MeshData reversed = sphere(1);
    flip(reversed, {10});
    EXPECT_FALSE(hlv::isFinishedSolid(reversed));

    EXPECT_FALSE(hlv::isFinishedSolid(MeshData{}));
    EXPECT_TRUE(hlv::isFinishedSolid(hlvtest::squareTube(2, 1, 3)));
}

// Deciding coplanarity first must leave exactly the pairs that the full
// search followed by the coplanar filter leaves, in the same order.
TEST(MeshInspector, CrossingPairsAreTheNonCoplanarSelfIntersections)
{
    std::vector<MeshData> meshes;
    {
        MeshData m = sphere(1);
        append(m, sphere(1, Vec3f(0.7f, 0.2f, 0.1f)));
        hlvtest::addNoise(m, 0.01f, 3);
        meshes.push_back(m);
    }
    {
        // Grid-aligned boxes: many coplanar pairs, some folded onto each other.
        MeshData m = hlvtest::squareTube(2, 1, 3);
        append(m, hlvtest::squareTube(2, 1, 3), true);
        MeshData shifted = hlvtest::squareTube(2, 1, 3);
        for (Vec3f& p : shifted.vertices)
            p[0] += 1.0f;
        append(m, shifted);
        meshes.push_back(m);
    }
    std::size_t leftOut = 0;
    for (const MeshData& m : meshes) {
        hlv::TrianglePairList all, crossing;
        hlv::MeshInspector::detectSelfIntersections(m, &all, 0);
        hlv::MeshInspector::detectCrossingPairs(m, &crossing);
        hlv::TrianglePairList expected;
        for (const auto& [i, j] : all) {
            bool coplanar = true;
            for (int k = 0; k < 3; ++k) {
                const auto corner = [&](std::uint32_t t, int c) {
                    const Vec3f& p = m.vertices[m.triangles[t].indices[c]];
                    return std::array<double, 3>{p[0], p[1], p[2]};
                };
                const auto a0 = corner(i, 0), a1 = corner(i, 1), a2 = corner(i, 2), b = corner(j, k);
                coplanar = coplanar && meshkernel::orient3d(a0.data(), a1.data(), a2.data(), b.data()) == 0;
            }
            if (!coplanar)
                expected.push_back({i, j});
        }
        leftOut += all.size() - expected.size();
        EXPECT_EQ(crossing, expected);
    }
    EXPECT_GT(leftOut, 0u) << "the cases have coplanar pairs to leave out";
}

} // namespace
