// The pair search's cheap plane sides against the exact orientation test,
// and its crossing and overlap pairs against every pair tested exactly.
#include "Bvh.h"
#include "MeshInspector.h"
#include "PlaneSide.h"
#include "RepairShapes.h"

#include "meshkernel/ExactPredicates.h"

#include "BrokenMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>

using hlv::MeshData;
using hlv::Vec3f;

namespace {

int exactOrient(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d)
{
    const double pa[3] = {a[0], a[1], a[2]}, pb[3] = {b[0], b[1], b[2]}, pc[3] = {c[0], c[1], c[2]},
                 pd[3] = {d[0], d[1], d[2]};
    return meshkernel::orient3d(pa, pb, pc, pd);
}

Vec3f nudge(const Vec3f& p, int axis, int ulps)
{
    Vec3f q = p;
    for (int i = 0; i < std::abs(ulps); ++i) {
        q[axis] = std::nextafter(q[axis], ulps > 0 ? std::numeric_limits<float>::infinity()
                                                   : -std::numeric_limits<float>::infinity());
    }
    return q;
}

// Products formed apart from their use, as the search's table holds them.
[[gnu::noinline]] hlv::detail::PlaneProducts keptProducts(const Vec3f& a, const Vec3f& b, const Vec3f& c)
{
    return hlv::detail::PlaneProducts::of(a, b, c);
}

} // namespace

TEST(PlaneSide, AgreesWithTheExactTestWhereTheFilterMustDefer)
{
    struct Case {
        const char* name;
        std::function<std::array<Vec3f, 4>(std::mt19937&)> make;
        bool mostlyOnThePlane; // the exact answer is often 0 there
    };
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const auto point = [&](std::mt19937& g, float scale) { return Vec3f(u(g), u(g), u(g)) * scale; };
    const auto inPlane = [&](std::mt19937& g, const Vec3f& a, const Vec3f& b, const Vec3f& c) {
        const float s = u(g), t = u(g);
        return a + (b - a) * s + (c - a) * t;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"random", [&](std::mt19937& g) { return std::array<Vec3f, 4>{point(g, 1), point(g, 1), point(g, 1), point(g, 1)}; },
            false},
        {"tilted plane, rounded to floats",
            [&](std::mt19937& g) {
                const Vec3f a = point(g, 10), b = point(g, 10), c = point(g, 10);
                return std::array<Vec3f, 4>{a, b, c, inPlane(g, a, b, c)};
            },
            false},
        {"one or two ulps off a tilted plane",
            [&](std::mt19937& g) {
                const Vec3f a = point(g, 10), b = point(g, 10), c = point(g, 10);
                return std::array<Vec3f, 4>{a, b, c, nudge(inPlane(g, a, b, c), int(g() % 3), int(g() % 5) - 2)};
            },
            false},
        {"a corner again", [&](std::mt19937& g) {
                const Vec3f a = point(g, 1), b = point(g, 1), c = point(g, 1);
                const Vec3f corners[3] = {a, b, c};
                return std::array<Vec3f, 4>{a, b, c, corners[g() % 3]};
            },
            true},
        {"two of the four alike",
            [&](std::mt19937& g) {
                std::array<Vec3f, 4> p{point(g, 10), point(g, 10), point(g, 10), point(g, 10)};
                const int i = int(g() % 4), j = (i + 1 + int(g() % 3)) % 4;
                p[j] = p[i];
                return p;
            },
            true},
        {"two of the four alike and infinite",
            [&](std::mt19937& g) {
                std::array<Vec3f, 4> p{point(g, 1), point(g, 1), point(g, 1), point(g, 1)};
                const int i = int(g() % 4), j = (i + 1 + int(g() % 3)) % 4;
                p[i][g() % 3] = g() % 2 == 0 ? inf : -inf;
                p[j] = p[i];
                return p;
            },
            false},
        {"on a corner's edge midpoint",
            [&](std::mt19937& g) {
                const Vec3f a = point(g, 4), b = point(g, 4), c = point(g, 4);
                return std::array<Vec3f, 4>{a, b, c, (a + b) * 0.5f};
            },
            false},
        {"sliver",
            [&](std::mt19937& g) {
                const Vec3f a = point(g, 1), b = point(g, 1);
                const Vec3f c = nudge((a + b) * 0.5f, int(g() % 3), 1);
                return std::array<Vec3f, 4>{a, b, c, point(g, 1)};
            },
            false},
        {"collinear corners",
            [&](std::mt19937& g) {
                const Vec3f a(float(g() % 8), float(g() % 8), float(g() % 8));
                const Vec3f step(float(g() % 3), float(g() % 3), float(g() % 3));
                return std::array<Vec3f, 4>{a, a + step, a + step * 3.0f, point(g, 8)};
            },
            true},
        {"flat lattice", [&](std::mt19937& g) {
                std::array<Vec3f, 4> p;
                for (Vec3f& q : p) {
                    q = Vec3f(float(g() % 4), float(g() % 4), 2.5f);
                }
                p[3][2] = float(g() % 3) * 1.25f;
                return p;
            },
            true},
        {"far from the origin",
            [&](std::mt19937& g) {
                const Vec3f o(1e6f, -3e6f, 2e6f);
                const Vec3f a = o + point(g, 1), b = o + point(g, 1), c = o + point(g, 1);
                return std::array<Vec3f, 4>{a, b, c, nudge(inPlane(g, a, b, c), 2, int(g() % 3) - 1)};
            },
            false},
        {"huge and tiny",
            [&](std::mt19937& g) {
                const float s = g() % 2 == 0 ? 1e37f : 1e-38f;
                const Vec3f a = point(g, s), b = point(g, s), c = point(g, s);
                return std::array<Vec3f, 4>{a, b, c, g() % 2 == 0 ? inPlane(g, a, b, c) : point(g, s)};
            },
            false},
        {"subnormal", [&](std::mt19937& g) {
                const float s = 1e-41f;
                return std::array<Vec3f, 4>{point(g, s), point(g, s), Vec3f(0, 0, 0), point(g, s)};
            },
            false},
        {"an infinite corner", [&](std::mt19937& g) {
                std::array<Vec3f, 4> p{point(g, 1), point(g, 1), point(g, 1), point(g, 1)};
                p[g() % 4][g() % 3] = g() % 2 == 0 ? inf : -inf;
                return p;
            },
            false},
    };
    std::mt19937 rng(57);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int zeros = 0, positive = 0, negative = 0;
        for (int i = 0; i < 20000; ++i) {
            const auto p = c.make(rng);
            const int exact = exactOrient(p[0], p[1], p[2], p[3]);
            const int ours = hlv::detail::PlaneSide(p[0], p[1], p[2]).side(p[3]);
            ASSERT_EQ(ours, exact) << "case " << i << ": " << p[0] << p[1] << p[2] << p[3];
            // The pair search forms each plane's products once and keeps them.
            const hlv::detail::PlaneProducts kept = keptProducts(p[0], p[1], p[2]);
            ASSERT_EQ(hlv::detail::PlaneView(p.data(), kept).side(p[3]), exact) << "kept, case " << i;
            zeros += exact == 0 ? 1 : 0;
            positive += exact > 0 ? 1 : 0;
            negative += exact < 0 ? 1 : 0;
        }
        if (c.mostlyOnThePlane) {
            EXPECT_GT(zeros, 5000);
        }
        EXPECT_GT(zeros + std::min(positive, negative), 0) << "no case near the plane";
    }
}

namespace {

// Every pair tested with the exact orientation test alone, by the rules of
// the combined crossing and overlap search: a pair crosses when the two
// share no edge, the second's corners do not all lie in the first's plane,
// and they meet anywhere but at corners both have; a pair overlaps when it
// has the same corner positions, or lies in one plane and covers common
// area.
struct ExactPairs {
    std::set<std::pair<std::uint32_t, std::uint32_t>> crossing, overlapping;
};

bool exactEdgeThrough(const Vec3f& p, const Vec3f& q, const Vec3f& a, const Vec3f& b, const Vec3f& c)
{
    const int o0 = exactOrient(p, q, a, b), o1 = exactOrient(p, q, b, c), o2 = exactOrient(p, q, c, a);
    return (o0 >= 0 && o1 >= 0 && o2 >= 0) || (o0 <= 0 && o1 <= 0 && o2 <= 0);
}

bool exactCrossing(const Vec3f a[3], const Vec3f b[3])
{
    namespace ti = hlv::detail::tri_isect;
    int dA[3], dB[3];
    for (int k = 0; k < 3; ++k) {
        dA[k] = exactOrient(b[0], b[1], b[2], a[k]);
        dB[k] = exactOrient(a[0], a[1], a[2], b[k]);
    }
    const auto sameSign = [](const int d[3]) {
        return (d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0);
    };
    if (sameSign(dA) || sameSign(dB)) {
        return false;
    }
    if (dA[0] == 0 && dA[1] == 0 && dA[2] == 0) {
        return ti::coplanarTriTriExact((b[1] - b[0]).cross(b[2] - b[0]), a[0], a[1], a[2], b[0], b[1], b[2]);
    }
    const auto cornerOn = [](const Vec3f& p, const Vec3f t[3]) {
        return p != t[0] && p != t[1] && p != t[2] && ti::pointInTriangleOnPlane(p, t[0], t[1], t[2]);
    };
    for (int k = 0; k < 3; ++k) {
        if ((dA[k] == 0 && cornerOn(a[k], b)) || (dB[k] == 0 && cornerOn(b[k], a))) {
            return true;
        }
    }
    const auto opposite = [](int x, int y) { return (x > 0 && y < 0) || (x < 0 && y > 0); };
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        if ((opposite(dA[k], dA[n]) && exactEdgeThrough(a[k], a[n], b[0], b[1], b[2]))
            || (opposite(dB[k], dB[n]) && exactEdgeThrough(b[k], b[n], a[0], a[1], a[2]))) {
            return true;
        }
    }
    return false;
}

bool allFinite(const Vec3f& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

ExactPairs exactPairs(const MeshData& m)
{
    ExactPairs out;
    const std::size_t n = m.triangles.size();
    std::vector<Vec3f> lo(n), hi(n);
    for (std::size_t t = 0; t < n; ++t) {
        const auto& i = m.triangles[t].indices;
        lo[t] = openvdb::math::minComponent(openvdb::math::minComponent(m.vertices[i[0]], m.vertices[i[1]]),
            m.vertices[i[2]]);
        hi[t] = openvdb::math::maxComponent(openvdb::math::maxComponent(m.vertices[i[0]], m.vertices[i[1]]),
            m.vertices[i[2]]);
    }
    for (std::uint32_t s = 0; s < n; ++s) {
        for (std::uint32_t t = s + 1; t < n; ++t) {
            bool meet = true;
            for (int k = 0; k < 3; ++k) {
                meet = meet && lo[s][k] <= hi[t][k] && hi[s][k] >= lo[t][k];
            }
            if (!meet) {
                continue;
            }
            const auto& L = m.triangles[s].indices;
            const auto& H = m.triangles[t].indices;
            const Vec3f l[3] = {m.vertices[L[0]], m.vertices[L[1]], m.vertices[L[2]]};
            const Vec3f h[3] = {m.vertices[H[0]], m.vertices[H[1]], m.vertices[H[2]]};
            int shared = 0;
            for (int x = 0; x < 3; ++x) {
                shared += (L[x] == H[0] || L[x] == H[1] || L[x] == H[2]) ? 1 : 0;
            }
            bool hInL = allFinite(h[0]) && allFinite(h[1]) && allFinite(h[2]);
            bool lInH = true;
            for (int k = 0; k < 3; ++k) {
                hInL = hInL && exactOrient(l[0], l[1], l[2], h[k]) == 0;
                lInH = lInH && exactOrient(h[0], h[1], h[2], l[k]) == 0;
            }
            if (shared < 2 && !hInL && exactCrossing(l, h)) {
                out.crossing.emplace(s, t);
            }
            bool same = true;
            for (int k = 0; k < 3; ++k) {
                same = same && (l[k] == h[0] || l[k] == h[1] || l[k] == h[2])
                    && (h[k] == l[0] || h[k] == l[1] || h[k] == l[2]);
            }
            bool coplanar = lInH;
            for (int k = 0; k < 3; ++k) {
                coplanar = coplanar && exactOrient(l[0], l[1], l[2], h[k]) == 0;
            }
            const Vec3f normal = (l[1] - l[0]).cross(l[2] - l[0]);
            if (same
                || (coplanar && normal.lengthSqr() > 0.0f
                    && hlv::detail::tri_isect::coplanarTriTriExact(normal, l[0], l[1], l[2], h[0], h[1], h[2]))) {
                out.overlapping.emplace(s, t);
            }
        }
    }
    return out;
}

MeshData meshOfBroken(const brokenmesh::Mesh& b)
{
    MeshData m;
    for (const auto& p : b.vertices) {
        m.addVertex(Vec3f(p.x, p.y, p.z));
    }
    for (const auto& t : b.triangles) {
        m.addTriangle(t[0], t[1], t[2]);
    }
    return m;
}

// Near-degenerate company for a mesh: copies of some of its faces moved
// within their own plane (rounded to floats, so a few ulps off it), a
// copy flipped, slivers along its edges, faces touching it at a corner
// and along an edge, and one standing through it.
void addNearDegenerate(MeshData& m, std::uint32_t seed)
{
    std::mt19937 g(seed);
    const std::size_t faces = m.triangles.size();
    for (int i = 0; i < 40; ++i) {
        const auto tri = m.triangles[g() % faces];
        const Vec3f a = m.vertices[tri.indices[0]], b = m.vertices[tri.indices[1]], c = m.vertices[tri.indices[2]];
        const float s = float(g() % 5) * 0.25f;
        const Vec3f shift = (b - a) * (s * 0.5f) + (c - a) * (0.125f * float(i % 3));
        switch (i % 6) {
        case 0: // slid within its plane
            m.addTriangle(m.addVertex(a + shift), m.addVertex(b + shift), m.addVertex(c + shift));
            break;
        case 1: // the same corners, other indices and the other winding
            m.addTriangle(m.addVertex(a), m.addVertex(c), m.addVertex(b));
            break;
        case 2: // a sliver on an edge, one ulp off the edge's midpoint
            m.addTriangle(tri.indices[0], tri.indices[1], m.addVertex(nudge((a + b) * 0.5f, int(g() % 3), 1)));
            break;
        case 3: // touching at one corner only, pointing away
            m.addTriangle(tri.indices[0], m.addVertex(a + (a - b)), m.addVertex(a + (a - c) + (b - a) * 0.1f));
            break;
        case 4: // in the plane, along one edge, on the far side
            m.addTriangle(m.addVertex(a), m.addVertex(b), m.addVertex(a + b - c));
            break;
        default: { // standing through the face's middle
            const Vec3f mid = (a + b + c) / 3.0f;
            const Vec3f n = (b - a).cross(c - a);
            const Vec3f up = n * (1.0f / std::sqrt(std::max(n.lengthSqr(), 1e-30f))) * (b - a).length();
            m.addTriangle(m.addVertex(mid - up), m.addVertex(mid + up), m.addVertex(mid + (b - a)));
            break;
        }
        }
    }
}

// A broken wavy torus of about `triangles` triangles (every defect the
// generator plants) with near-degenerate company.
MeshData brokenTorusWithNearDegenerate(std::size_t triangles, std::uint32_t seed)
{
    brokenmesh::Manifest manifest;
    MeshData m = meshOfBroken(
        brokenmesh::breakMesh(brokenmesh::wavyTorus(triangles), brokenmesh::AllDefects, brokenmesh::Options(), manifest));
    addNearDegenerate(m, seed);
    return m;
}

} // namespace

TEST(PairSearch, CrossingAndOverlappingPairsAreEveryPairTestedExactly)
{
    struct Case {
        const char* name;
        MeshData mesh;
    };
    std::vector<Case> cases;
    cases.push_back({"broken torus with near-degenerate faces", brokenTorusWithNearDegenerate(3000, 1)});
    {
        // Axis-aligned faces: the planes' products are exact.
        MeshData m = hlvtest::icosphere(2, 1.0f);
        for (float z : {0.0f, 0.25f}) {
            const auto base = std::uint32_t(m.vertices.size());
            for (int y = 0; y <= 4; ++y) {
                for (int x = 0; x <= 4; ++x) {
                    m.addVertex(Vec3f(float(x) * 0.5f - 1.0f, float(y) * 0.5f - 1.0f + z, 0.0f));
                }
            }
            for (std::uint32_t y = 0; y < 4; ++y) {
                for (std::uint32_t x = 0; x < 4; ++x) {
                    const std::uint32_t q = base + y * 5 + x;
                    m.addTriangle(q, q + 1, q + 6);
                    m.addTriangle(q, q + 6, q + 5);
                }
            }
        }
        addNearDegenerate(m, 2);
        cases.push_back({"sphere through two flat sheets", std::move(m)});
    }
    {
        MeshData m = hlvtest::icosphere(3, 1.0f);
        hlvtest::addNoise(m, 0.002f, 9);
        addNearDegenerate(m, 3);
        cases.push_back({"noisy sphere", std::move(m)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hlv::TrianglePairList crossing, overlapping;
        hlv::MeshInspector::detectCrossingAndOverlappingPairs(c.mesh, crossing, overlapping);
        const ExactPairs expected = exactPairs(c.mesh);
        const std::set<std::pair<std::uint32_t, std::uint32_t>> gotCrossing(crossing.begin(), crossing.end());
        const std::set<std::pair<std::uint32_t, std::uint32_t>> gotOverlapping(overlapping.begin(), overlapping.end());
        EXPECT_EQ(gotCrossing.size(), crossing.size());
        EXPECT_EQ(gotOverlapping.size(), overlapping.size());
        EXPECT_EQ(gotCrossing, expected.crossing);
        EXPECT_EQ(gotOverlapping, expected.overlapping);
        EXPECT_FALSE(expected.crossing.empty());
        EXPECT_FALSE(expected.overlapping.empty());
    }
}

// Pairs that share corners by index, laid out so that a shortcut taken on
// the shared corners alone would decide them wrongly: faces sharing an edge
// folded flat onto each other (one over the other, one past the far edge,
// one just off the plane, one folded out), and faces sharing one corner
// whose other corners lie to one side of the first's plane while a corner
// of the first lies in theirs, or that pass through the first, or that are
// needles. Each case stands alone, far from the others.
TEST(PairSearch, FacesSharingCornersByIndexAreDecidedAsEveryPairTestedExactly)
{
    struct Case {
        const char* name;
        Vec3f off[3]; // the second face's corners past the shared ones
        int shared;   // 2: shares a-b, 1: shares a
        bool crossing, overlapping;
        bool flat = false; // a needle: only as the exact test decides it
    };
    const Vec3f above = nudge(Vec3f(1.0f, 1.0f, 0.0f), 2, 1);
    const std::vector<Case> cases = {
        {"edge, folded flat onto the face", {Vec3f(1.0f, 1.0f, 0.0f)}, 2, false, true},
        {"edge, folded flat past the far corner", {Vec3f(1.0f, 3.0f, 0.0f)}, 2, false, true},
        {"edge, folded flat sideways across an edge", {Vec3f(3.0f, 1.0f, 0.0f)}, 2, false, true},
        {"edge, folded to one ulp off the plane", {above}, 2, false, false},
        {"edge, folded out flat", {Vec3f(1.0f, -1.0f, 0.0f)}, 2, false, false},
        {"corner, to one side, the face's corner in its plane", {Vec3f(1.0f, 2.0f, 4.0f), Vec3f(2.0f, 0.0f, 4.0f)},
            1, false, false},
        {"corner, through the face", {Vec3f(1.0f, 1.0f, 1.0f), Vec3f(1.0f, 0.5f, -1.0f)}, 1, true, false},
        {"corner, through the opposite edge", {Vec3f(2.0f, 3.0f, 1.0f), Vec3f(2.0f, 3.0f, -1.0f)}, 1, true, false},
        {"corner, folded flat into the face", {Vec3f(1.0f, 0.5f, 0.0f), Vec3f(1.5f, 1.0f, 0.0f)}, 1, false, true},
        {"corner, a needle to one side", {Vec3f(0.5f, 0.5f, 1.0f), Vec3f(1.0f, 1.0f, 2.0f)}, 1, false, false, true},
        {"corner, a needle to one side over its edge", {Vec3f(1.0f, 0.0f, 1.0f), Vec3f(2.0f, 0.0f, 2.0f)}, 1, false,
            false, true},
    };
    // Each case again with the two faces' order swapped: the searches test
    // a pair from its lower face first, and a shortcut that holds for one
    // face's sides alone would show in one order only.
    const std::size_t single = cases.size();
    std::vector<Case> both = cases;
    both.insert(both.end(), cases.begin(), cases.end());
    MeshData m;
    for (std::size_t i = 0; i < both.size(); ++i) {
        const Case& c = both[i];
        const Vec3f at(float(i) * 16.0f, 0.0f, 0.0f);
        const std::uint32_t a = m.addVertex(at), b = m.addVertex(at + Vec3f(2.0f, 0.0f, 0.0f));
        const std::uint32_t first[3] = {a, b, m.addVertex(at + Vec3f(1.0f, 2.0f, 0.0f))};
        std::uint32_t secondFace[3];
        if (c.shared == 2) {
            secondFace[0] = b, secondFace[1] = a, secondFace[2] = m.addVertex(at + c.off[0]);
        } else {
            secondFace[0] = a, secondFace[1] = m.addVertex(at + c.off[0]), secondFace[2] = m.addVertex(at + c.off[1]);
        }
        const bool swapped = i >= single;
        const std::uint32_t* lower = swapped ? secondFace : first;
        const std::uint32_t* upper = swapped ? first : secondFace;
        m.addTriangle(lower[0], lower[1], lower[2]);
        m.addTriangle(upper[0], upper[1], upper[2]);
    }
    const ExactPairs expected = exactPairs(m);
    hlv::TrianglePairList crossing, overlapping, intersecting, overlappingToo;
    hlv::MeshInspector::detectCrossingAndOverlappingPairs(m, crossing, overlapping);
    hlv::MeshInspector::detectIntersectingAndOverlappingPairs(m, intersecting, overlappingToo);
    using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(PairSet(crossing.begin(), crossing.end()), expected.crossing);
    EXPECT_EQ(PairSet(overlapping.begin(), overlapping.end()), expected.overlapping);
    EXPECT_EQ(PairSet(overlappingToo.begin(), overlappingToo.end()), expected.overlapping);
    for (std::size_t i = 0; i < both.size(); ++i) {
        SCOPED_TRACE(std::string(both[i].name) + (i >= single ? ", faces swapped" : ""));
        const std::pair<std::uint32_t, std::uint32_t> pair(std::uint32_t(2 * i), std::uint32_t(2 * i + 1));
        // A needle meets the face at their shared corner alone, in either
        // order (the plain pair test, projecting the needle's zero normal,
        // may say otherwise).
        if (both[i].flat) {
            EXPECT_EQ(std::count(intersecting.begin(), intersecting.end(), pair), 0);
            continue;
        }
        EXPECT_EQ(expected.crossing.count(pair) == 1, both[i].crossing);
        EXPECT_EQ(expected.overlapping.count(pair) == 1, both[i].overlapping);
        const bool meets = both[i].crossing || both[i].overlapping;
        EXPECT_EQ(std::count(intersecting.begin(), intersecting.end(), pair) == 1, meets && both[i].shared < 2);
    }
    // No pair across the cases: each stands alone.
    for (const auto& [s, t] : expected.crossing) {
        EXPECT_EQ(s / 2, t / 2);
    }
}

// Every search mode against every pair tested on its own: the intersecting
// pairs are those of the plain pair test, the others those of the exact
// rules above; a limited search returns pairs of the full one. The meshes
// carry faces that share corners by index and by position only, and exact
// copies, so the search's index shortcuts are checked against positions.
TEST(PairSearch, EverySearchModeFindsThePairsOfEveryPairTestedExactly)
{
    using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;
    const auto asSet = [](const hlv::TrianglePairList& l) { return PairSet(l.begin(), l.end()); };
    std::vector<std::pair<const char*, MeshData>> cases;
    cases.emplace_back("broken torus with near-degenerate faces", brokenTorusWithNearDegenerate(2000, 4));
    {
        MeshData m = hlvtest::icosphere(2, 1.0f);
        hlvtest::addNoise(m, 0.01f, 5);
        const std::size_t faces = m.triangles.size();
        for (std::size_t t = 0; t < faces; t += 7) {
            const auto c = m.triangles[t].indices;
            m.addTriangle(c[0], c[1], c[2]); // the same face again
            m.addTriangle(c[1], m.addVertex(m.vertices[c[0]]), c[2]); // one corner by position only
        }
        addNearDegenerate(m, 5);
        cases.emplace_back("noisy sphere with copied faces", std::move(m));
    }
    {
        // The same faces at tiny and huge sizes, where the planes' products
        // and their bounds span the doubles' range.
        const MeshData base = cases.back().second;
        for (const auto& [label, scale] : {std::pair{"at 2^-90", std::ldexp(1.0f, -90)},
                 std::pair{"at 2^90", std::ldexp(1.0f, 90)}, std::pair{"at 1e-20", 1e-20f},
                 std::pair{"at 3e25", 3e25f}}) {
            MeshData m = base;
            for (Vec3f& p : m.vertices) {
                p = p * scale;
            }
            cases.emplace_back(label, std::move(m));
        }
    }
    {
        // Corners at infinity and NaN among the faces: the search then asks
        // each pair's corners and takes no index shortcut.
        MeshData m = cases[1].second;
        const float inf = std::numeric_limits<float>::infinity();
        const std::size_t faces = m.triangles.size();
        for (std::size_t t = 3; t < faces; t += 23) {
            const auto c = m.triangles[t].indices;
            Vec3f odd = m.vertices[c[2]];
            odd[t % 3] = t % 2 == 0 ? inf : (t % 3 == 0 ? std::nanf("") : -inf);
            m.addTriangle(c[0], c[1], m.addVertex(odd));
        }
        cases.emplace_back("noisy sphere with non-finite corners", std::move(m));
    }
    for (const auto& [name, m] : cases) {
        SCOPED_TRACE(name);
        const ExactPairs expected = exactPairs(m);
        PairSet intersecting;
        for (std::uint32_t s = 0; s < m.triangles.size(); ++s) {
            for (std::uint32_t t = s + 1; t < m.triangles.size(); ++t) {
                const auto& L = m.triangles[s].indices;
                const auto& H = m.triangles[t].indices;
                int shared = 0;
                for (int x = 0; x < 3; ++x) {
                    shared += (L[x] == H[0] || L[x] == H[1] || L[x] == H[2]) ? 1 : 0;
                }
                const Vec3f l[3] = {m.vertices[L[0]], m.vertices[L[1]], m.vertices[L[2]]};
                const Vec3f h[3] = {m.vertices[H[0]], m.vertices[H[1]], m.vertices[H[2]]};
                // The search tests the pairs whose boxes, formed as here,
                // meet: with finite corners no pair that meets is left out;
                // a NaN corner makes the box what the order of comparisons
                // leaves.
                bool meet = true;
                for (int k = 0; k < 3; ++k) {
                    meet = meet && std::min({l[0][k], l[1][k], l[2][k]}) <= std::max({h[0][k], h[1][k], h[2][k]})
                        && std::max({l[0][k], l[1][k], l[2][k]}) >= std::min({h[0][k], h[1][k], h[2][k]});
                }
                if (meet && shared < 2 && hlv::detail::trianglesIntersect(l[0], l[1], l[2], h[0], h[1], h[2])) {
                    intersecting.emplace(s, t);
                }
            }
        }
        ASSERT_FALSE(intersecting.empty());
        ASSERT_FALSE(expected.overlapping.empty());

        hlv::TrianglePairList both, overlappingToo;
        hlv::MeshInspector::detectIntersectingAndOverlappingPairs(m, both, overlappingToo);
        EXPECT_EQ(asSet(both), intersecting);
        EXPECT_EQ(asSet(overlappingToo), expected.overlapping);
        EXPECT_EQ(asSet(both).size(), both.size());

        hlv::TrianglePairList alone;
        EXPECT_EQ(hlv::MeshInspector::detectSelfIntersections(m, &alone, 0), intersecting.size());
        EXPECT_EQ(asSet(alone), intersecting);
        hlv::TrianglePairList crossing;
        hlv::MeshInspector::detectCrossingPairs(m, &crossing);
        EXPECT_EQ(asSet(crossing), expected.crossing);
        hlv::TrianglePairList overlapping;
        hlv::MeshInspector::detectOverlappingTriangles(m, &overlapping, 0);
        EXPECT_EQ(asSet(overlapping), expected.overlapping);

        for (const std::size_t limit : {std::size_t(1), std::size_t(3)}) {
            hlv::TrianglePairList first;
            EXPECT_EQ(hlv::MeshInspector::detectSelfIntersections(m, &first, limit),
                std::min(limit, intersecting.size()));
            for (const auto& p : first) {
                EXPECT_TRUE(intersecting.count(p)) << p.first << " " << p.second;
            }
            first.clear();
            hlv::MeshInspector::detectOverlappingTriangles(m, &first, limit);
            EXPECT_EQ(first.size(), std::min(limit, expected.overlapping.size()));
            for (const auto& p : first) {
                EXPECT_TRUE(expected.overlapping.count(p)) << p.first << " " << p.second;
            }
        }
    }
}

// A mesh searched once and then edited as the repairs edit it: the counts
// taken from the earlier search plus the pairs of changed triangles are
// those of a fresh search, and only edits that renumber much of the mesh
// (or leave a non-finite corner) fall back to the fresh search.
TEST(PairSearch, CountsOfAnEditedMeshAgreeWithAFreshSearch)
{
    MeshData torus = brokenTorusWithNearDegenerate(3000, 4);
    MeshData spheres = hlvtest::icosphere(3, 1.0f);
    {
        const MeshData other = hlvtest::icosphere(3, 1.0f, Vec3f(1.2f, 0.1f, 0.0f));
        const auto base = std::uint32_t(spheres.vertices.size());
        for (const Vec3f& p : other.vertices) {
            spheres.addVertex(p);
        }
        for (const auto& t : other.triangles) {
            spheres.addTriangle(base + t.indices[0], base + t.indices[1], base + t.indices[2]);
        }
    }
    struct Edit {
        const char* name;
        std::function<void(MeshData&)> apply;
        bool searchedAfresh;
    };
    const std::vector<Edit> edits = {
        {"unchanged", [](MeshData&) {}, false},
        {"a fan over existing corners and a face standing through the surface",
            [](MeshData& m) {
                const auto& t = m.triangles[m.triangles.size() / 3];
                const Vec3f a = m.vertices[t.indices[0]], b = m.vertices[t.indices[1]], c = m.vertices[t.indices[2]];
                const Vec3f mid = (a + b + c) / 3.0f;
                const Vec3f n = (b - a).cross(c - a);
                const Vec3f up = n * (1.0f / std::sqrt(n.lengthSqr())) * (b - a).length();
                m.addTriangle(m.addVertex(mid - up), m.addVertex(mid + up), m.addVertex(mid + (b - a)));
                m.addTriangle(t.indices[0], t.indices[2], t.indices[1]); // a repeated face, turned
                m.addTriangle(0, 1, 2);
            },
            false},
        {"some faces turned",
            [](MeshData& m) {
                for (std::size_t f = 5; f < m.triangles.size(); f += 401) {
                    std::swap(m.triangles[f].indices[1], m.triangles[f].indices[2]);
                }
            },
            false},
        {"corners moved onto and through their neighbours",
            [](MeshData& m) {
                for (std::size_t v = 7; v < m.vertices.size(); v += 997) {
                    m.vertices[v] = m.vertices[v] * 0.9f;
                }
                m.vertices[3] = m.vertices[m.triangles[m.triangles.size() / 2].indices[0]];
            },
            false},
        {"the last faces dropped",
            [](MeshData& m) { m.triangles.resize(m.triangles.size() - 5); }, false},
        {"a vertex renumbered",
            [](MeshData& m) {
                const auto fresh = m.addVertex(m.vertices[10]);
                for (auto& t : m.triangles) {
                    for (auto& i : t.indices) {
                        i = i == 10 ? fresh : i;
                    }
                }
            },
            false},
        {"an early face dropped, renumbering the rest",
            [](MeshData& m) {
                m.triangles.erase(m.triangles.begin() + 3);
                // Past the count worth a walk of the changed faces alone.
                for (std::uint32_t f = 0; f < 1100; ++f) {
                    m.addTriangle(m.triangles[f].indices[0], m.triangles[f].indices[2], m.triangles[f].indices[1]);
                }
            },
            true},
        {"a corner at infinity",
            [](MeshData& m) { m.vertices[m.triangles[0].indices[0]][0] = std::numeric_limits<float>::infinity(); },
            true},
    };
    for (const MeshData* base : {&torus, &spheres}) {
        hlv::MeshInspector::SearchedPairs earlier;
        earlier.vertices = base->vertices;
        earlier.triangles = base->triangles;
        hlv::MeshInspector::detectCrossingAndOverlappingPairs(*base, earlier.crossing, earlier.overlapping);
        ASSERT_FALSE(earlier.crossing.empty());
        bool countsMoved = false;
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.name);
            MeshData m = *base;
            e.apply(m);
            hlv::TrianglePairList crossing, overlapping;
            hlv::MeshInspector::detectCrossingAndOverlappingPairs(m, crossing, overlapping);
            std::uint64_t c = 0, o = 0;
            const std::uint64_t searches = hlv::detail::pairSearchCount();
            hlv::MeshInspector::countCrossingAndOverlappingPairs(m, earlier, c, o);
            EXPECT_EQ(hlv::detail::pairSearchCount() - searches, e.searchedAfresh ? 1u : 0u);
            EXPECT_EQ(c, crossing.size());
            EXPECT_EQ(o, overlapping.size());
            countsMoved = countsMoved || c != earlier.crossing.size() || o != earlier.overlapping.size();
        }
        // The edits reach pairs: a count kept from before would fail.
        EXPECT_TRUE(countsMoved);
    }
}

namespace {

// Box of each triangle, as the search forms it.
void triangleBoxes(const MeshData& m, std::vector<Vec3f>& lo, std::vector<Vec3f>& hi, std::vector<Vec3f>& centroid)
{
    const std::size_t n = m.triangles.size();
    lo.resize(n);
    hi.resize(n);
    centroid.resize(n);
    for (std::size_t t = 0; t < n; ++t) {
        const auto& i = m.triangles[t].indices;
        const Vec3f &p0 = m.vertices[i[0]], &p1 = m.vertices[i[1]], &p2 = m.vertices[i[2]];
        lo[t] = openvdb::math::minComponent(openvdb::math::minComponent(p0, p1), p2);
        hi[t] = openvdb::math::maxComponent(openvdb::math::maxComponent(p0, p1), p2);
        centroid[t] = (p0 + p1 + p2) / 3.0f;
    }
}

bool boxesMeet(const Vec3f& aLo, const Vec3f& aHi, const Vec3f& bLo, const Vec3f& bHi)
{
    bool meet = true;
    for (int k = 0; k < 3; ++k) {
        meet = meet && aLo[k] <= bHi[k] && aHi[k] >= bLo[k];
    }
    return meet;
}

// The candidate pairs in the order the search has always walked its tree:
// from the root, a node with itself as its children's three pairs (left
// with left, left with right, right with right), two other nodes by
// splitting the one of larger volume (never a leaf); in a pair of leaves
// each triangle of the first with the later ones of the second, box by box.
struct WalkOrder {
    const hlv::detail::LBVH& tree;
    const std::vector<Vec3f>& lo;
    const std::vector<Vec3f>& hi;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;

    static float volume(const hlv::detail::BVHNode& n)
    {
        const Vec3f e = n.boundsMax - n.boundsMin;
        return e[0] * e[1] * e[2];
    }

    void walk(int A, int B)
    {
        const auto& a = tree.nodes[std::size_t(A)];
        const auto& b = tree.nodes[std::size_t(B)];
        if (!boxesMeet(a.boundsMin, a.boundsMax, b.boundsMin, b.boundsMax)) {
            return;
        }
        const bool aLeaf = a.count > 0, bLeaf = b.count > 0;
        if (aLeaf && bLeaf) {
            for (int i = a.first; i < a.first + a.count; ++i) {
                for (int j = A == B ? i + 1 : b.first; j < b.first + b.count; ++j) {
                    const std::uint32_t s = tree.triangleIndices[std::size_t(i)];
                    const std::uint32_t t = tree.triangleIndices[std::size_t(j)];
                    if (boxesMeet(lo[s], hi[s], lo[t], hi[t])) {
                        pairs.emplace_back(std::min(s, t), std::max(s, t));
                    }
                }
            }
        } else if (A == B) {
            walk(a.left, a.left);
            walk(a.left, a.right);
            walk(a.right, a.right);
        } else if (aLeaf || (!bLeaf && volume(a) < volume(b))) {
            walk(A, b.left);
            walk(A, b.right);
        } else {
            walk(a.left, B);
            walk(a.right, B);
        }
    }
};

// The candidates of that walk over the tree the search builds (ties in the
// codes by index, or as the serial sort leaves them for a limited search)
// that are pairs of `found`.
std::vector<std::pair<std::uint32_t, std::uint32_t>> inWalkOrder(const MeshData& m,
    const std::set<std::pair<std::uint32_t, std::uint32_t>>& found, hlv::detail::LBVH::Ties ties)
{
    std::vector<Vec3f> lo, hi, centroid;
    triangleBoxes(m, lo, hi, centroid);
    hlv::detail::LBVH tree;
    tree.build(lo.data(), hi.data(), centroid.data(), m.triangles.size(), 8, ties);
    WalkOrder order{tree, lo, hi, {}};
    order.walk(0, 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (const auto& p : order.pairs) {
        if (found.count(p) != 0) {
            out.push_back(p);
        }
    }
    return out;
}

} // namespace

// Every search mode lists its pairs in the order of that walk, whatever
// shortcut it takes through the tree and the leaves' boxes: meshes of a
// few triangles (leaves not full), copied faces (boxes alike), non-finite
// corners (boxes that meet nothing), and a broken torus with company.
TEST(PairSearch, EverySearchModeListsItsPairsInTheOrderOfTheTreeWalk)
{
    using PairList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;
    using Ties = hlv::detail::LBVH::Ties;
    const auto asList = [](const hlv::TrianglePairList& l) { return PairList(l.begin(), l.end()); };
    std::vector<std::pair<std::string, MeshData>> cases;
    cases.emplace_back("broken torus with near-degenerate faces", brokenTorusWithNearDegenerate(2000, 6));
    MeshData copied = hlvtest::icosphere(2, 1.0f);
    hlvtest::addNoise(copied, 0.01f, 7);
    const std::size_t faces = copied.triangles.size();
    for (std::size_t t = 0; t < faces; t += 5) {
        const auto c = copied.triangles[t].indices;
        copied.addTriangle(c[0], c[2], c[1]);
        copied.addTriangle(c[1], copied.addVertex(copied.vertices[c[0]]), c[2]);
    }
    addNearDegenerate(copied, 8);
    {
        MeshData m = copied;
        const float inf = std::numeric_limits<float>::infinity();
        for (std::size_t t = 2; t < faces; t += 19) {
            const auto c = m.triangles[t].indices;
            Vec3f odd = m.vertices[c[1]];
            odd[t % 3] = t % 2 == 0 ? -inf : std::nanf("");
            m.addTriangle(c[0], m.addVertex(odd), c[2]);
        }
        cases.emplace_back("noisy sphere with copied faces and non-finite corners", std::move(m));
    }
    // A few faces of a sphere and copies of them side by side: the leaves
    // hold one to eight triangles.
    for (const std::size_t n : {2u, 3u, 5u, 7u, 9u, 13u, 30u}) {
        MeshData m = hlvtest::icosphere(1, 1.0f);
        m.triangles.resize((n + 1) / 2);
        for (std::size_t t = 0; m.triangles.size() < n; ++t) {
            const auto c = m.triangles[t].indices;
            m.addTriangle(c[t % 3], c[(t + 2) % 3], c[(t + 1) % 3]);
        }
        cases.emplace_back(std::to_string(n) + " faces, half of them copies", std::move(m));
    }
    cases.emplace_back("noisy sphere with copied faces", std::move(copied));
    for (const auto& [name, m] : cases) {
        SCOPED_TRACE(name);
        const ExactPairs expected = exactPairs(m);
        ASSERT_FALSE(expected.overlapping.empty());
        hlv::TrianglePairList crossing, overlapping;
        hlv::MeshInspector::detectCrossingAndOverlappingPairs(m, crossing, overlapping);
        EXPECT_EQ(asList(crossing), inWalkOrder(m, expected.crossing, Ties::ByIndex));
        EXPECT_EQ(asList(overlapping), inWalkOrder(m, expected.overlapping, Ties::ByIndex));

        hlv::TrianglePairList intersecting, overlappingToo;
        hlv::MeshInspector::detectIntersectingAndOverlappingPairs(m, intersecting, overlappingToo);
        const PairSet intersectingSet(intersecting.begin(), intersecting.end());
        EXPECT_EQ(asList(intersecting), inWalkOrder(m, intersectingSet, Ties::ByIndex));
        EXPECT_EQ(asList(overlappingToo), asList(overlapping));

        hlv::TrianglePairList alone;
        hlv::MeshInspector::detectSelfIntersections(m, &alone, 0);
        EXPECT_EQ(asList(alone), asList(intersecting));
        hlv::TrianglePairList crossingAlone;
        hlv::MeshInspector::detectCrossingPairs(m, &crossingAlone);
        EXPECT_EQ(asList(crossingAlone), asList(crossing));
        hlv::TrianglePairList overlappingAlone;
        hlv::MeshInspector::detectOverlappingTriangles(m, &overlappingAlone, 0);
        EXPECT_EQ(asList(overlappingAlone), asList(overlapping));

        // A limited search walks the serial sort's tree and stops at the
        // limit: the first pairs of that walk.
        const PairList serialIntersecting = inWalkOrder(m, intersectingSet, Ties::SerialSort);
        const PairList serialOverlapping = inWalkOrder(m, expected.overlapping, Ties::SerialSort);
        for (const std::size_t limit : {std::size_t(1), std::size_t(4)}) {
            hlv::TrianglePairList first;
            hlv::MeshInspector::detectSelfIntersections(m, &first, limit);
            EXPECT_EQ(asList(first),
                PairList(serialIntersecting.begin(),
                    serialIntersecting.begin() + std::ptrdiff_t(std::min(limit, serialIntersecting.size()))));
            first.clear();
            hlv::MeshInspector::detectOverlappingTriangles(m, &first, limit);
            EXPECT_EQ(asList(first),
                PairList(serialOverlapping.begin(),
                    serialOverlapping.begin() + std::ptrdiff_t(std::min(limit, serialOverlapping.size()))));
        }
    }
}
