#include "RepairTopology.h"

#include "PassMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>

using repairappearance::TopologyStats;
using repairappearance::topology::clean;

namespace {

const float unitSpacing[3] = {1, 1, 1};

// A cube whose edge (0, 4) carries an extra vertex 1e-5 from vertex 0, so
// the two faces beside that edge become two slivers around a short edge
// that is interior and manifold. Collapsing it gives the cube back.
repairwire::Mesh slivered(bool openTop = false)
{
    repairwire::Mesh m = passtest::cube();
    // Faces 0 (0, 4, 6) and 5 (0, 5, 4) share the edge 0-4.
    const std::uint32_t s = passtest::addVertex(m, 0, 0, 1e-5f);
    std::vector<std::uint32_t> faces;
    for (std::size_t f = 0; f < 12; ++f) {
        const std::uint32_t* t = m.indices.data() + 3 * f;
        if (f == 0) {
            faces.insert(faces.end(), {0, s, 6, s, 4, 6});
        } else if (f == 5) {
            faces.insert(faces.end(), {s, 0, 5, 4, s, 5});
        } else if (openTop && f >= 10) {
            continue;
        } else {
            faces.insert(faces.end(), t, t + 3);
        }
    }
    m.indices = faces;
    return m;
}

std::uint32_t bitsOf(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A welded mesh as a soup with its vertices in a shuffled order, and a
// copy of face 0 on vertices of its own at the end.
repairwire::Mesh shuffledSoupWithRepeatedFace(const repairwire::Mesh& welded, std::mt19937& random)
{
    repairwire::Mesh s = passtest::soup(welded);
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t c = welded.indices[k];
        s.indices.push_back(passtest::addVertex(s, welded.positions[3 * c], welded.positions[3 * c + 1],
                                                welded.positions[3 * c + 2]));
    }
    const std::uint32_t n = std::uint32_t(s.positions.size() / 3);
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = i;
    for (std::uint32_t i = n - 1; i > 0; --i)
        std::swap(order[i], order[std::uniform_int_distribution<std::uint32_t>(0, i)(random)]);
    std::vector<float> positions(s.positions.size());
    std::vector<std::uint32_t> renumber(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::copy(s.positions.begin() + 3 * order[i], s.positions.begin() + 3 * order[i] + 3,
                  positions.begin() + 3 * i);
        renumber[order[i]] = i;
    }
    s.positions = positions;
    for (std::uint32_t& v : s.indices)
        v = renumber[v];
    return s;
}

} // namespace

TEST(TopologyClean, EmptyMeshIsLeftAloneWithoutProgress)
{
    repairwire::Mesh m;
    TopologyStats stats;
    stats.exactWelds = 7;
    int calls = 0;
    EXPECT_TRUE(clean(m, unitSpacing, [&](double) { return ++calls, true; }, stats));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(stats.exactWelds, 0u);
    EXPECT_FALSE(stats.committed);
}

TEST(TopologyClean, TriangleSoupOfClosedSolidCountsWeldsAndStaysUnwelded)
{
    const repairwire::Mesh original = passtest::soup(passtest::cube());
    repairwire::Mesh m = original;
    TopologyStats stats;
    EXPECT_TRUE(clean(m, unitSpacing, {}, stats));
    EXPECT_EQ(stats.exactWelds, 36u - 8u);
    EXPECT_EQ(stats.collapsedEdges, 0u);
    EXPECT_FALSE(stats.committed);
    EXPECT_FALSE(stats.rolledBack);
    EXPECT_EQ(m, original);
}

TEST(TopologyClean, SliverCollapseCommitsAndKeepsLowerVertex)
{
    repairwire::Mesh m = slivered();
    m.cornerUvs.assign(2 * m.indices.size(), 0.25f);
    TopologyStats stats;
    std::vector<double> fractions;
    EXPECT_TRUE(clean(m, unitSpacing, [&](double x) { return fractions.push_back(x), true; }, stats));
    EXPECT_EQ(stats.collapsedEdges, 1u);
    EXPECT_EQ(stats.removedDegenerateFaces, 2u);
    EXPECT_EQ(stats.shortEdges, 1u);
    EXPECT_TRUE(stats.committed);
    EXPECT_FALSE(stats.rolledBack);
    EXPECT_NEAR(stats.maxDisplacementMm, 1e-5, 1e-9);
    // A millionth of the diagonal is below 0.002 of the spacing.
    EXPECT_NEAR(stats.toleranceMm, 1e-6 * std::sqrt(300.0), 1e-9);
    EXPECT_EQ(stats.boundaryAfter + stats.nonManifoldAfter + stats.inconsistentAfter + stats.degenerateAfter, 0u);
    EXPECT_EQ(m.indices.size(), 36u);
    EXPECT_EQ(m.positions.size(), 24u);
    EXPECT_EQ(m.cornerUvs.size(), 72u);
    // Vertex 0 kept its place: the corner at the origin is still there.
    EXPECT_EQ(m.positions[0], 0.0f);
    EXPECT_EQ(m.positions[2], 0.0f);
    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    for (std::size_t i = 1; i < fractions.size(); ++i)
        EXPECT_LE(fractions[i - 1], fractions[i] + 1e-12);
}

TEST(TopologyClean, RepeatedFacesGoInEitherOrientation)
{
    struct Case {
        const char* name;
        bool reversed;
    };
    for (const Case c : {Case{"same", false}, Case{"reversed", true}}) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh m = passtest::cube();
        const std::uint32_t t[3] = {m.indices[3], m.indices[4], m.indices[5]};
        if (c.reversed)
            passtest::addFace(m, t[0], t[2], t[1]);
        else
            passtest::addFace(m, t[0], t[1], t[2]);
        TopologyStats stats;
        EXPECT_TRUE(clean(m, unitSpacing, {}, stats));
        EXPECT_EQ(stats.removedDuplicateFaces, 1u);
        EXPECT_TRUE(stats.committed);
        EXPECT_EQ(m.indices.size(), 36u);
        // The lower-numbered face stays.
        EXPECT_EQ(m.indices[3], t[0]);
    }
}

TEST(TopologyClean, SignedZeroWelds)
{
    repairwire::Mesh m = passtest::soup(passtest::cube());
    for (std::size_t i = 0; i < m.positions.size(); ++i)
        if (m.positions[i] == 0.0f && i % 2)
            m.positions[i] = -0.0f;
    TopologyStats stats;
    EXPECT_TRUE(clean(m, unitSpacing, {}, stats));
    EXPECT_EQ(stats.exactWelds, 28u);
}

TEST(TopologyClean, OpenResultRollsBackAndLeavesMeshUntouched)
{
    const repairwire::Mesh original = slivered(true);
    repairwire::Mesh m = original;
    TopologyStats stats;
    EXPECT_TRUE(clean(m, unitSpacing, {}, stats));
    EXPECT_EQ(stats.collapsedEdges, 1u);
    EXPECT_TRUE(stats.rolledBack);
    EXPECT_FALSE(stats.committed);
    EXPECT_GT(stats.boundaryAfter, 0u);
    EXPECT_EQ(m, original);
}

TEST(TopologyClean, BoundaryShortEdgeIsRejected)
{
    // Open cube (top removed) with a short edge on the open rim.
    repairwire::Mesh m = passtest::cube();
    m.indices.resize(30);
    const std::uint32_t s = passtest::addVertex(m, 1e-5f, 0, 10);
    // Face 10/11 were the top; face 4 (0, 1, 5) and 5 (0, 5, 4) touch the
    // rim edge 4-5 through face 5 only.
    m.indices[15] = 0;
    m.indices[16] = 5;
    m.indices[17] = s;
    passtest::addFace(m, 0, s, 4);
    const repairwire::Mesh original = m;
    TopologyStats stats;
    EXPECT_TRUE(clean(m, unitSpacing, {}, stats));
    EXPECT_EQ(stats.shortEdges, 1u);
    EXPECT_EQ(stats.rejectedEdges, 1u);
    EXPECT_EQ(stats.collapsedEdges, 0u);
    EXPECT_FALSE(stats.committed);
    EXPECT_EQ(m, original);
}

TEST(TopologyClean, StopRequestsLeaveMeshUntouched)
{
    struct Case {
        double refuseAt;
        bool expectChanged;
    };
    for (const Case c : {Case{0.0, false}, Case{0.2, false}, Case{0.99, false}, Case{1.0, true}}) {
        SCOPED_TRACE(c.refuseAt);
        const repairwire::Mesh original = slivered();
        repairwire::Mesh m = original;
        TopologyStats stats;
        EXPECT_FALSE(clean(m, unitSpacing, [&](double x) { return x != c.refuseAt; }, stats));
        EXPECT_EQ(m != original, c.expectChanged);
        EXPECT_EQ(stats.committed, c.expectChanged);
    }
}

TEST(TopologyClean, BadSpacingIsIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float spacings[][3] = {{0, 0, 0}, {-1, -1, -1}, {inf, nan, 0}};
    for (const auto& spacing : spacings) {
        repairwire::Mesh m = slivered();
        TopologyStats stats;
        EXPECT_TRUE(clean(m, spacing, {}, stats));
        // Tolerance falls back to a millionth of the diagonal (10 * sqrt 3).
        EXPECT_NEAR(stats.toleranceMm, 1e-6 * std::sqrt(300.0), 1e-9);
        EXPECT_EQ(stats.collapsedEdges, 1u);
    }
    // A small spacing bounds the tolerance: the sliver edge is no candidate.
    const float fine[3] = {0.004f, 0.001f, 0.002f};
    repairwire::Mesh m = slivered();
    TopologyStats stats;
    EXPECT_TRUE(clean(m, fine, {}, stats));
    EXPECT_NEAR(stats.toleranceMm, 2e-6, 1e-12);
    EXPECT_EQ(stats.shortEdges, 0u);
}

TEST(TopologyClean, NonFiniteUnusedVertexReachesCaller)
{
    repairwire::Mesh m = slivered();
    passtest::addVertex(m, std::numeric_limits<float>::infinity(), 0, 0);
    const repairwire::Mesh original = m;
    TopologyStats stats;
    EXPECT_THROW(clean(m, unitSpacing, {}, stats), std::invalid_argument);
    EXPECT_EQ(m, original);
}

TEST(TopologyClean, ManyShortEdgesHitTheCandidateLimit)
{
    // A dense tiny sphere beside a large box: every sphere edge is shorter
    // than a millionth of the whole diagonal.
    repairwire::Mesh m = passtest::box(0, 0, 0, 20000, 20000, 20000);
    passtest::append(m, passtest::icosphere(5, 0.5f, -100, -100, -100));
    const float spacing[3] = {1000, 1000, 1000};
    TopologyStats stats;
    EXPECT_TRUE(clean(m, spacing, {}, stats));
    EXPECT_TRUE(stats.candidateLimit);
    EXPECT_GT(stats.shortEdges, 8192u);
    EXPECT_LE(stats.collapsedEdges + stats.rejectedEdges, 8192u);
}

// The short edges are listed in face order up to the collection limit, also
// when the faces are scanned in blocks: long-edged spheres come first, and
// the tiny sphere's faces straddle the end of the second block.
TEST(TopologyClean, CandidateLimitKeepsTheFirstShortEdgesInFaceOrder)
{
    repairwire::Mesh m = passtest::box(0, 0, 0, 20000, 20000, 20000);
    passtest::append(m, passtest::icosphere(6, 5000, 10000, 10000, 10000));
    passtest::append(m, passtest::icosphere(5, 3000, 4000, 4000, 4000));
    passtest::append(m, passtest::icosphere(5, 3000, 16000, 16000, 16000));
    const std::size_t tinyFirst = m.indices.size() / 3;
    passtest::append(m, passtest::icosphere(5, 0.5f, -100, -100, -100));
    ASSERT_LT(tinyFirst, 131072u);
    ASSERT_GT(m.indices.size() / 3, 131072u);
    const repairwire::Mesh input = m;
    const float spacing[3] = {1000, 1000, 1000};
    TopologyStats stats;
    EXPECT_TRUE(clean(m, spacing, {}, stats));
    EXPECT_EQ(stats.exactWelds, 0u);

    const double tol2 = stats.toleranceMm * stats.toleranceMm;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> listed;
    std::size_t found = 0;
    for (std::size_t f = 0; f < input.indices.size() / 3; ++f)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = input.indices[3 * f + k], b = input.indices[3 * f + (k + 1) % 3];
            double length2 = 0;
            for (int c = 0; c < 3; ++c) {
                const double d = double(input.positions[3 * b + c]) - double(input.positions[3 * a + c]);
                length2 += d * d;
            }
            if (length2 > tol2)
                continue;
            ASSERT_GE(f, tinyFirst);
            if (found++ < 24576)
                listed.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    EXPECT_GT(found, 24576u);
    EXPECT_TRUE(stats.candidateLimit);
    EXPECT_EQ(stats.shortEdges, listed.size());
}

TEST(TopologyClean, RealMeshIsCleanAlready)
{
    repairwire::Mesh m = passtest::readStl(passtest::dataFile("stl/prusa-shapes/torus.stl"));
    const repairwire::Mesh original = m;
    TopologyStats stats;
    EXPECT_TRUE(clean(m, unitSpacing, {}, stats));
    EXPECT_FALSE(stats.rolledBack);
    EXPECT_EQ(stats.removedDuplicateFaces, 0u);
    if (!stats.committed) {
        EXPECT_EQ(m, original);
    }
}

// Against a sorted-map weld (bit patterns, -0 as +0, the lowest vertex
// wins) and the float gap of every coordinate: the weld count, the chosen
// tolerance and which copy of each position the committed mesh keeps.
TEST(TopologyClean, ExactWeldAgreesWithASortedMapOverAShuffledSoup)
{
    struct Case {
        const char* name;
        float centre;
        float radius;
    };
    // Around the origin many coordinates are zeros of either sign; far
    // out the float gap, not the diagonal, sets the tolerance. The weld runs
    // in blocks of vertices: a soup of a finer sphere spreads the copies of
    // one position over several.
    struct Sized {
        Case c;
        int subdivisions;
    };
    for (const auto [c, subdivisions] : {Sized{Case{"signed zeros", 0, 10}, 3}, Sized{Case{"far out", 3000.25f, 0.75f}, 3},
                                         Sized{Case{"many blocks", 0, 10}, 6}}) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(57);
        repairwire::Mesh m = shuffledSoupWithRepeatedFace(
            passtest::icosphere(subdivisions, c.radius, c.centre, c.centre, c.centre), random);
        for (float& x : m.positions)
            if (x == 0 && random() % 2)
                x = -0.0f;
        const repairwire::Mesh input = m;
        const std::uint32_t n = std::uint32_t(input.positions.size() / 3);

        std::map<std::array<std::uint32_t, 3>, std::uint32_t> first;
        std::vector<std::uint32_t> kept(n);
        double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY}, gap = 0;
        std::size_t negativeZeros = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::array<std::uint32_t, 3> key{};
            for (int a = 0; a < 3; ++a) {
                const float x = input.positions[3 * i + a];
                negativeZeros += std::signbit(x) && x == 0;
                key[a] = bitsOf(x == 0 ? 0.0f : x);
                lo[a] = std::min(lo[a], double(x));
                hi[a] = std::max(hi[a], double(x));
                const float ax = std::fabs(x);
                gap = std::max(gap, double(std::nextafter(ax, INFINITY)) - ax);
            }
            kept[i] = first.emplace(key, i).first->second;
        }
        if (c.centre == 0) {
            EXPECT_GT(negativeZeros, 10u);
        }
        const double d = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                   (hi[2] - lo[2]) * (hi[2] - lo[2]));
        const float spacing[3] = {100, 100, 100};

        TopologyStats stats;
        EXPECT_TRUE(clean(m, spacing, {}, stats));
        EXPECT_EQ(stats.exactWelds, n - first.size());
        EXPECT_EQ(stats.toleranceMm, std::min(0.2, std::max(4 * gap, 0.000001 * d)));
        if (c.centre != 0) {
            EXPECT_EQ(stats.toleranceMm, 4 * gap);
        }
        EXPECT_EQ(stats.removedDuplicateFaces, 1u);
        ASSERT_TRUE(stats.committed);

        // Every corner of every kept face is the first copy of its position,
        // bit for bit, and the kept vertices stay in their input order.
        ASSERT_EQ(m.indices.size() + 3, input.indices.size());
        std::map<std::uint32_t, std::uint32_t> renumbered;
        for (std::size_t k = 0; k < m.indices.size(); ++k)
            EXPECT_EQ(renumbered.emplace(kept[input.indices[k]], m.indices[k]).first->second, m.indices[k]);
        ASSERT_EQ(m.positions.size(), 3 * renumbered.size());
        std::uint32_t expected = 0;
        for (auto [from, to] : renumbered) {
            EXPECT_EQ(to, expected++);
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(bitsOf(m.positions[3 * to + a]), bitsOf(input.positions[3 * from + a]));
        }
    }
}

// Many faces repeated once or twice, in either winding and any rotation, in
// a shuffled face order: the first face of each vertex set stays, in its
// place and as it was written, and every later one goes. The first of each
// set is the one in the sphere's winding, so the result is the sphere and
// is committed.
TEST(TopologyClean, RepeatedFacesAgreeWithASortedSetOverShuffledFaces)
{
    std::mt19937 random(57);
    const repairwire::Mesh sphere = passtest::icosphere(3, 10, 0, 0, 0);
    struct Face {
        std::array<std::uint32_t, 3> corners;
        std::uint32_t source;
        bool isCopy;
    };
    std::vector<Face> shuffled;
    for (std::uint32_t f = 0; f < sphere.indices.size() / 3; ++f) {
        const std::uint32_t* t = sphere.indices.data() + 3 * f;
        shuffled.push_back({{t[0], t[1], t[2]}, f, false});
        for (std::uint32_t copies = random() % 4 == 0 ? 1 + random() % 2 : 0; copies > 0; --copies) {
            std::array<std::uint32_t, 3> copy{t[0], t[1], t[2]};
            if (random() % 2)
                std::swap(copy[1], copy[2]);
            std::rotate(copy.begin(), copy.begin() + random() % 3, copy.end());
            shuffled.push_back({copy, f, true});
        }
    }
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::map<std::uint32_t, std::size_t> earliest;
    for (std::size_t i = 0; i < shuffled.size(); ++i)
        earliest.emplace(shuffled[i].source, i);
    for (std::size_t i = 0; i < shuffled.size(); ++i)
        if (!shuffled[i].isCopy)
            std::swap(shuffled[i], shuffled[earliest[shuffled[i].source]]);
    std::vector<std::array<std::uint32_t, 3>> faces;
    for (const Face& f : shuffled)
        faces.push_back(f.corners);

    std::map<std::array<std::uint32_t, 3>, std::size_t> firstFace;
    std::vector<std::uint32_t> expected;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::array<std::uint32_t, 3> key = faces[f];
        std::sort(key.begin(), key.end());
        if (firstFace.emplace(key, f).second)
            expected.insert(expected.end(), faces[f].begin(), faces[f].end());
    }
    const std::size_t repeats = faces.size() - firstFace.size();
    ASSERT_GT(repeats, 100u);

    repairwire::Mesh m = sphere;
    m.indices.clear();
    for (const auto& t : faces)
        m.indices.insert(m.indices.end(), t.begin(), t.end());
    TopologyStats stats;
    EXPECT_TRUE(clean(m, unitSpacing, {}, stats));
    EXPECT_EQ(stats.removedDuplicateFaces, repeats);
    ASSERT_TRUE(stats.committed);
    EXPECT_EQ(m.positions, sphere.positions);
    EXPECT_EQ(m.indices, expected);
}
