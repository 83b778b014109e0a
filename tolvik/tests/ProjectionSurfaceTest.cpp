/*
 * Compares the surface searches with plain scans over all faces, and with small meshes whose
 * answers can be worked out by hand. The scans call the library's own closest and along for each
 * face, so they check which face a search picks; the geometry of along has its own test with known
 * numbers. The last constructor argument of Surface turns topology on, which the tests of charts,
 * neighbours, thin directions and patches depend on. Distances are squared throughout, and so are
 * the limits given to project. The random tests use fixed seeds, so a failure can be repeated.
 */
#include "ProjectionSurface.h"

#include "PassMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using repairappearance::Hit;
using repairappearance::Point;
using repairappearance::Surface;

namespace {

// Stands for no face, both in a Hit that found nothing and in the arguments of find that may name
// a face.
constexpr std::uint32_t none = 0xFFFFFFFFu;

using passtest::always;

// Corner k (0 to 2) of face f, widened from float to double. Nothing checks the range of f or k.
Point corner(const repairwire::Mesh& m, std::uint32_t f, int k)
{
    const float* p = m.positions.data() + 3 * m.indices[3 * f + k];
    return {p[0], p[1], p[2]};
}

// Reference for find. On equal distance the lower face number wins; without that rule a nearest
// point on a shared edge would have several right answers. With labels, faces of another label are
// skipped, and if none matches the untouched Hit comes back.
Hit bruteFind(const repairwire::Mesh& m, const Point& p, const std::uint32_t* labels = nullptr,
              std::uint32_t label = 0)
{
    Hit best;
    for (std::uint32_t f = 0; f < m.indices.size() / 3; ++f) {
        if (labels && labels[f] != label)
            continue;
        const Hit h = repairappearance::closest(p, corner(m, f, 0), corner(m, f, 1), corner(m, f, 2), f);
        if (h.distance2 < best.distance2 || (h.distance2 == best.distance2 && h.face < best.face))
            best = h;
    }
    return best;
}

// Reference for project without the band: the nearest accepted hit along the line, within limit.
Hit bruteProject(const Surface& s, const repairwire::Mesh& m, const Point& p, const Point& d, double limit)
{
    Hit best;
    double bound = limit;
    for (std::uint32_t f = 0; f < m.indices.size() / 3; ++f) {
        const Hit h = s.along(f, p, d, true, false);
        if (h.face == none)
            continue;
        // Until a hit is taken best.face is none, the largest number, so a hit exactly at the
        // limit still counts.
        if (h.distance2 < bound || (h.distance2 == bound && h.face < best.face)) {
            best = h;
            bound = h.distance2;
        }
    }
    return best;
}

repairwire::Mesh realMesh() { return passtest::readStl(passtest::dataFile("stl/prusa-shapes/bunny.stl")); }

} // namespace

TEST(ProjectionSurface, FindMatchesBruteForceOnRealMesh)
{
    const repairwire::Mesh m = realMesh();
    ASSERT_GT(m.indices.size(), 600u);
    repairappearance::TransferStats stats;
    const Surface s(m, always, &stats, false);
    // Without topology each face counts as a chart of its own and no positions are merged.
    EXPECT_EQ(stats.charts, m.indices.size() / 3);
    EXPECT_EQ(stats.uniquePositions, 0u);
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        // Positions are stored flat as x, y, z, so i % 3 picks the axis.
        lo[i % 3] = std::min(lo[i % 3], m.positions[i]);
        hi[i % 3] = std::max(hi[i % 3], m.positions[i]);
    }
    std::mt19937 rng(7);
    std::vector<std::uint32_t> labels(m.indices.size() / 3);
    for (auto& l : labels)
        l = rng() % 3;
    for (int i = 0; i < 300; ++i) {
        Point p;
        // Reaching 5 units past the bounds gives query points outside the mesh as well as near it.
        std::uniform_real_distribution<double> ux(lo[0] - 5, hi[0] + 5), uy(lo[1] - 5, hi[1] + 5),
            uz(lo[2] - 5, hi[2] + 5);
        p = {ux(rng), uy(rng), uz(rng)};
        const Hit expected = bruteFind(m, p);
        // A hint is merely a starting guess. Odd rounds pass a random face, mostly a poor one, and
        // the result must still equal the full scan.
        const std::uint32_t hint = rng() % (m.indices.size() / 3);
        const Hit got = s.find(p, none, i % 2 ? hint : none, nullptr, 0);
        EXPECT_EQ(got.face, expected.face);
        EXPECT_DOUBLE_EQ(got.distance2, expected.distance2);
        // Labels run from 0 to 2, so this search has to pass over nearer faces that carry another
        // label.
        const Hit labelled = s.find(p, none, none, labels.data(), 1);
        const Hit expectedLabelled = bruteFind(m, p, labels.data(), 1);
        EXPECT_EQ(labelled.face, expectedLabelled.face);
    }
}

TEST(ProjectionSurface, ProjectMatchesBruteForce)
{
    const repairwire::Mesh m = passtest::icosphere(3, 10);
    const Surface s(m, always, nullptr, false);
    std::mt19937 rng(11);
    std::normal_distribution<double> n(0, 1);
    for (int i = 0; i < 200; ++i) {
        const Point p{n(rng) * 6, n(rng) * 6, n(rng) * 6};
        // The direction is not scaled to length 1, so both sides must cope with any length.
        const Point d{n(rng), n(rng), n(rng)};
        // Every third round has a limit of 25, which is 5 units, so that some lines end without a
        // hit.
        const double limit = i % 3 ? std::numeric_limits<double>::infinity() : 25.0;
        const Hit expected = bruteProject(s, m, p, d, limit);
        const Hit got = s.project(p, d, limit, nullptr, 0, false, false);
        EXPECT_EQ(got.face, expected.face);
        // Without a hit there is no distance worth comparing.
        if (got.face != none) {
            EXPECT_DOUBLE_EQ(got.distance2, expected.distance2);
        }
    }
}

TEST(ProjectionSurface, BandProjectionFindsOutermostSurface)
{
    // Two nested boxes: along +z from the centre, the band reaches both tops;
    // the outer one (farthest along +z) wins, its distance measured from p.
    repairwire::Mesh m = passtest::box(-5, -5, -5, 5, 5, 5);
    // Appended second, so the inner box owns faces 12 and up and the outer one faces 0 to 11.
    passtest::append(m, passtest::box(-2, -2, -2, 2, 2, 2));
    const Surface s(m, always, nullptr, false);
    const Point p{0.3, 0.2, 0};
    // The limit 36 reaches 6 units, which takes in the tops at z = 2 and z = 5; the outer gives 5
    // * 5 = 25.
    const Hit wide = s.project(p, {0, 0, 1}, 36.0, nullptr, 0, true, true);
    ASSERT_NE(wide.face, none);
    EXPECT_LT(wide.face, 12u);
    EXPECT_NEAR(wide.distance2, 25.0, 1e-9);
    // The limit 9 reaches 3 units, so the top at z = 5 is out of range and the inner one gives 2 *
    // 2 = 4.
    const Hit narrow = s.project(p, {0, 0, 1}, 9.0, nullptr, 0, true, true);
    ASSERT_NE(narrow.face, none);
    EXPECT_GE(narrow.face, 12u);
    EXPECT_NEAR(narrow.distance2, 4.0, 1e-9);
    // Limit 0: only a hit at p itself counts.
    EXPECT_EQ(s.project(p, {0, 0, 1}, 0.0, nullptr, 0, true, true).face, none);
    // The point lies on the inner top, at distance 0. Negative zero has to pass as zero and not be
    // refused as a negative limit.
    EXPECT_EQ(s.project({0.3, 0.2, 2}, {0, 0, 1}, -0.0, nullptr, 0, true, true).face >= 12u, true);
    // In band mode the limit must be finite and not negative, unlike the plain mode above, which
    // accepts infinity.
    for (double bad : {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(s.project(p, {0, 0, 1}, bad, nullptr, 0, true, true), std::runtime_error);
    EXPECT_THROW(s.project(p, {0, 0, 0}, 1.0, nullptr, 0, true, true), std::runtime_error);
}

TEST(ProjectionSurface, AlongAcceptsNormalsWithinThreshold)
{
    repairwire::Mesh m;
    passtest::addVertex(m, 0, 0, 0);
    passtest::addVertex(m, 1, 0, 0);
    passtest::addVertex(m, 0, 1, 0);
    passtest::addFace(m, 0, 1, 2);
    passtest::addVertex(m, 5, 5, 5);
    // One vertex used three times gives a face with no area and so no normal.
    passtest::addFace(m, 3, 3, 3);
    const Surface s(m, always, nullptr, false);
    const Point o{0.2, 0.2, 1};
    struct Case {
        Point d;
        bool absolute;
        bool hit;
    };
    // The face normal is +z, so the z part of a unit direction is its cosine with the normal. The
    // smallest accepted cosine is 0.25: slightly above passes, 0.99 * 0.25 = 0.2475 does not.
    const double c = 0.25, sn = std::sqrt(1 - c * c);
    for (const Case k : {Case{{0, 0, 1}, false, true}, Case{{0, 0, -1}, false, false}, Case{{0, 0, -1}, true, true},
                         Case{{1, 0, 0}, false, false}, Case{{sn, 0, c * 1.0000001}, false, true},
                         Case{{sn, 0, c * 0.99}, false, false}}) {
        const Hit h = s.along(0, o, k.d, false, k.absolute);
        EXPECT_EQ(h.face != none, k.hit) << k.d.x << " " << k.d.z;
    }
    // The face lies behind the origin as seen along +z and is still hit, so the line runs both
    // ways. With corners at (1, 0) and (0, 1), w1 and w2 equal x and y.
    const Hit h = s.along(0, o, {0, 0, 1}, false, false);
    EXPECT_NEAR(h.distance2, 1.0, 1e-12);
    EXPECT_NEAR(h.w1, 0.2, 1e-12);
    EXPECT_NEAR(h.w2, 0.2, 1e-12);
    // The degenerate face never passes and has no agreement.
    EXPECT_EQ(s.along(1, o, {0, 0, 1}, false, true).face, none);
    EXPECT_EQ(s.normalAgreement(1, {0, 0, 1}), 0.0);
    // The length of the direction drops out: 2 along the normal still gives 1.
    EXPECT_DOUBLE_EQ(s.normalAgreement(0, {0, 0, 2}), 1.0);
    EXPECT_DOUBLE_EQ(s.normalAgreement(0, {0, 0, -2}), -1.0);
}

// Squared distance from the point to the box, measured along the line in either direction, or
// infinity if the line misses. From z = 3 the box begins at z = 1, giving 2 * 2 = 4; from z = -3
// it gives 9, whatever the length of the direction.
TEST(ProjectionSurface, LineDistanceToBox)
{
    repairappearance::Box b{{0, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(b.lineDistance({0.5, 0.5, 0.5}, {1, 0, 0}), 0.0);
    EXPECT_NEAR(b.lineDistance({0.5, 0.5, 3}, {0, 0, 1}), 4.0, 1e-12);
    EXPECT_NEAR(b.lineDistance({0.5, 0.5, -3}, {0, 0, 2}), 9.0, 1e-12);
    EXPECT_TRUE(std::isinf(b.lineDistance({2, 0.5, 3}, {0, 0, 1})));
    EXPECT_TRUE(std::isinf(b.lineDistance({3, 3, 3}, {1, -1, 0})));
}

TEST(ProjectionSurface, PrincipalAxisCases)
{
    double a[3][3] = {{1, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    const Point x = Surface::principalAxis(a);
    // An axis has no fixed sign, hence the absolute value.
    EXPECT_NEAR(std::fabs(x.x), 1, 1e-12);
    // The smallest value, 6, is too close to 10 to single out a direction, so the result is the
    // zero vector. A negative value, as in c, gives zero too.
    double b[3][3] = {{6, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    const Point zero = Surface::principalAxis(b);
    EXPECT_EQ(zero.x * zero.x + zero.y * zero.y + zero.z * zero.z, 0.0);
    double c[3][3] = {{-1, 0, 0}, {0, 0, 0}, {0, 0, 5}};
    const Point none3 = Surface::principalAxis(c);
    EXPECT_EQ(none3.x * none3.x + none3.y * none3.y + none3.z * none3.z, 0.0);
    // A rotated thin plate: the thin direction is (1, 1, 0)/sqrt 2.
    const double r = std::sqrt(0.5);
    // M is R * D * R transposed, so the columns of R are its axes. The smallest value, 0.1,
    // belongs to the first column, (r, r, 0).
    double R[3][3] = {{r, -r, 0}, {r, r, 0}, {0, 0, 1}};
    const double D[3] = {0.1, 5, 7};
    double M[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            M[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                M[i][j] += R[i][k] * D[k] * R[j][k];
        }
    const Point t = Surface::principalAxis(M);
    EXPECT_NEAR(std::fabs(t.x), r, 1e-9);
    EXPECT_NEAR(std::fabs(t.y), r, 1e-9);
    EXPECT_NEAR(t.z, 0, 1e-9);
}

TEST(ProjectionSurface, TopologyChartsNeighboursAndOrientation)
{
    // Two boxes: the first wound inside out, the second with a UV seam
    // around its face 13, which becomes a chart of its own.
    repairwire::Mesh m = passtest::box(0, 0, 0, 1, 1, 1);
    // Swapping two corners of each triangle reverses its winding and turns its normal inwards.
    for (std::size_t f = 0; f < 12; ++f)
        std::swap(m.indices[3 * f + 1], m.indices[3 * f + 2]);
    passtest::append(m, passtest::box(5, 0, 0, 6, 1, 1));
    // Equal UVs everywhere, so the one seam is the one made by changing u on face 13.
    m.cornerUvs.assign(2 * m.indices.size(), 0.5f);
    // Face 12 is (0, 4, 6) of the second box; face 13 (0, 6, 2) shares 0-6.
    for (int k = 0; k < 3; ++k)
        m.cornerUvs[2 * (3 * 13 + k)] = 0.9f;
    repairappearance::TransferStats stats;
    const Surface s(m, always, &stats, true);
    // Eight corners for each box. The three charts are the first box, face 13, and the other
    // eleven faces of the second box.
    EXPECT_EQ(stats.uniquePositions, 16u);
    EXPECT_EQ(stats.charts, 3u);
    EXPECT_NE(s.chartOf(12), s.chartOf(13));
    // A seam splits charts but not components, which are joined by position alone.
    EXPECT_EQ(s.components()[12], s.components()[13]);
    EXPECT_NE(s.components()[0], s.components()[12]);
    // Face 12's side 2 (6 -> 0) faces 13 across a seam: no neighbour there.
    EXPECT_EQ(s.neighbour(12, 2), none);
    EXPECT_NE(s.neighbour(12, 0), none);
    // Inside-out box: agreement taken absolute; the outward box keeps its sign.
    EXPECT_GT(s.normalAgreement(0, {-1, 0, 0}), 0.99);
    EXPECT_GT(s.normalAgreement(0, {1, 0, 0}), 0.99);
    EXPECT_LT(s.normalAgreement(12, {1, 0, 0}), -0.99);
    // A cube has no clear thin direction.
    const Point d = s.projectionDirection(12, {1, 0, 0});
    EXPECT_EQ(d.x * d.x + d.y * d.y + d.z * d.z, 0.0);
}

TEST(ProjectionSurface, ThinPlateGetsItsAxis)
{
    const repairwire::Mesh m = passtest::box(0, 0, 0, 10, 10, 0.5);
    const Surface s(m, always, nullptr, true);
    // The result is the plate's own axis and not the direction passed in, which leans slightly
    // towards x.
    const Point up = s.projectionDirection(0, {0.1, 0, 1});
    EXPECT_NEAR(up.z, 1, 1e-9);
    // The axis takes the sign that agrees with the direction asked for.
    const Point down = s.projectionDirection(0, {0, 0, -1});
    EXPECT_NEAR(down.z, -1, 1e-9);
    // |cosine| below 0.75: no direction.
    const Point side = s.projectionDirection(0, {1, 0, 0.7});
    EXPECT_EQ(side.z, 0.0);
}

TEST(ProjectionSurface, LocalPatchStaysOnChartAndReportsOverflow)
{
    const repairwire::Mesh m = passtest::icosphere(5, 10);
    const Surface s(m, always, nullptr, true);
    const Point c0 = corner(m, 100, 0), c1 = corner(m, 100, 1), c2 = corner(m, 100, 2);
    bool overflow = false;
    Hit out[3];
    // The query points are the corners of the seed face itself, so each must be found at distance
    // 0.
    s.localPatch(100, c0, c1, c2, overflow, nullptr, std::numeric_limits<double>::infinity(), out);
    EXPECT_FALSE(overflow);
    for (const Hit& h : out) {
        ASSERT_NE(h.face, none);
        EXPECT_NEAR(h.distance2, 0, 1e-10);
    }
    // Corners far apart make the patch radius cover the whole sphere.
    bool big = false;
    s.localPatch(100, {-10, 0, 0}, {10, 0, 0}, {0, 10, 0}, big, nullptr, 1e9, out);
    EXPECT_TRUE(big);
    // Without topology only the seed face is searched.
    const Surface flat(m, always, nullptr, false);
    // The same far corners as above, but with no neighbours to walk to the patch cannot grow, so
    // it cannot overflow either.
    bool unused = false;
    flat.localPatch(100, {-10, 0, 0}, {10, 0, 0}, {0, 10, 0}, unused, nullptr, 1e9, out);
    EXPECT_FALSE(unused);
    for (const Hit& h : out)
        EXPECT_EQ(h.face, 100u);
}

TEST(ProjectionSurface, StopDuringBuildThrows)
{
    const repairwire::Mesh m = passtest::icosphere(4, 1);
    // The callback refuses at one progress value only. The build therefore has to report each of
    // 0, 0.05 and 0.1 and obey the refusal; if it skipped one, nothing would be thrown.
    for (double refuse : {0.0, 0.05, 0.1}) {
        bool stopped = false;
        try {
            Surface s(m, [&](double x) { return x < refuse - 1e-12 || x > refuse + 1e-12; }, nullptr, true);
        } catch (const repairappearance::Interrupted&) {
            stopped = true;
        }
        EXPECT_TRUE(stopped) << refuse;
    }
}
