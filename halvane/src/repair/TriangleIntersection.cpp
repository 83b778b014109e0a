// Exact triangle-pair tests and the pair search over the triangle hierarchy.
#include "Bvh.h"
#include "HugePages.h"
#include "MeshInspector.h"
#include "PlaneSide.h"

#include "meshkernel/ExactPredicates.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <emmintrin.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace hlv {

namespace detail {

namespace {

struct Projected {
    double x, y;
};

// Drops the axis the normal leans on most.
int droppedAxis(const Vec3f& n)
{
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    if (ax > ay && ax > az) {
        return 0;
    }
    if (ay > az) {
        return 1;
    }
    return 2;
}

Projected project(const Vec3f& p, int dropped)
{
    switch (dropped) {
    case 0: return {p[1], p[2]};
    case 1: return {p[0], p[2]};
    default: return {p[0], p[1]};
    }
}

int orient2d(const Projected& a, const Projected& b, const Projected& c)
{
    const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y}, pc[2] = {c.x, c.y};
    if (const int sign = meshkernel::orient2dFiltered(pa, pb, pc); sign != meshkernel::kOrientUnsettled)
        return sign;
    return meshkernel::orient2d(pa, pb, pc);
}

// Each sign is asked only while the answer is still open: coplanar
// neighbours (a CAD part has them by the thousand) mostly fail on the first.
bool strictlyInside(const Projected& p, const Projected& t0, const Projected& t1, const Projected& t2)
{
    const int o0 = orient2d(t0, t1, p);
    if (o0 == 0) {
        return false;
    }
    if (orient2d(t1, t2, p) != o0) {
        return false;
    }
    return orient2d(t2, t0, p) == o0;
}

bool properCross(const Projected& p0, const Projected& p1, const Projected& q0, const Projected& q1)
{
    const int a = orient2d(p0, p1, q0);
    if (a == 0) {
        return false;
    }
    const int b = orient2d(p0, p1, q1);
    if (b == 0 || a == b) {
        return false;
    }
    const int c = orient2d(q0, q1, p0);
    if (c == 0) {
        return false;
    }
    const int d = orient2d(q0, q1, p1);
    return d != 0 && c != d;
}

bool allSameSign(int a, int b, int c)
{
    return (a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0);
}

bool strictlyOpposite(int a, int b)
{
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// Exactly one bit of `shared` is set, and the sides are zero there alone.
bool singleSharedCornerOnly(const int side[3], unsigned shared)
{
    return shared != 0 && (shared & (shared - 1)) == 0 && unsigned(side[0] == 0) == (shared & 1u)
        && unsigned(side[1] == 0) == ((shared >> 1) & 1u) && unsigned(side[2] == 0) == ((shared >> 2) & 1u);
}

} // namespace

void initExactPredicates()
{
    // CGAL's filtered predicates need no set-up; the flag keeps the contract
    // that the first caller pays for it once.
    static std::once_flag once;
    std::call_once(once, [] {});
}

namespace tri_isect {

bool coplanarTriTriExact(const Vec3f& n, const Vec3f& a0, const Vec3f& a1, const Vec3f& a2, const Vec3f& b0,
    const Vec3f& b1, const Vec3f& b2)
{
    const int drop = droppedAxis(n);
    const Projected a[3] = {project(a0, drop), project(a1, drop), project(a2, drop)};
    const Projected b[3] = {project(b0, drop), project(b1, drop), project(b2, drop)};
    for (const Projected& p : a) {
        if (strictlyInside(p, b[0], b[1], b[2])) {
            return true;
        }
    }
    for (const Projected& p : b) {
        if (strictlyInside(p, a[0], a[1], a[2])) {
            return true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (properCross(a[i], a[(i + 1) % 3], b[j], b[(j + 1) % 3])) {
                return true;
            }
        }
    }
    return false;
}

bool pointInTriangleOnPlane(const Vec3f& p, const Vec3f& a, const Vec3f& b, const Vec3f& c)
{
    const Vec3f n = (b - a).cross(c - a);
    const int drop = droppedAxis(n);
    const Projected pp = project(p, drop), pa = project(a, drop), pb = project(b, drop), pc = project(c, drop);
    const int o0 = orient2d(pa, pb, pp), o1 = orient2d(pb, pc, pp), o2 = orient2d(pc, pa, pp);
    return (o0 >= 0 && o1 >= 0 && o2 >= 0) || (o0 <= 0 && o1 <= 0 && o2 <= 0);
}

// The three signs orient3d(p, q, a, b), (p, q, b, c), (p, q, c, a) share
// their edge and their differences from p.
[[gnu::always_inline]] static inline bool edgeCrossesTriangle(
    const Vec3f& p, const Vec3f& q, const Vec3f& a, const Vec3f& b, const Vec3f& c)
{
    const EdgePlanes planes(p, q);
    const PlaneProducts::Offset pa = planes.offset(a), pb = planes.offset(b), pc = planes.offset(c);
    // Two strict opposite signs settle it: most straddling edges pass by.
    const int o0 = planes.side(a, pa, b, pb), o1 = planes.side(b, pb, c, pc);
    if ((o0 > 0 && o1 < 0) || (o0 < 0 && o1 > 0)) {
        return false;
    }
    const int o2 = planes.side(c, pc, a, pa);
    return (o0 >= 0 && o1 >= 0 && o2 >= 0) || (o0 <= 0 && o1 <= 0 && o2 <= 0);
}

} // namespace tri_isect

namespace {

// The crossing test once the sides are known: dA[k] the side of a's corner
// k against b's plane, dB[k] of b's corner k against a's, neither all of one
// sign; aInB and bInA as for crossing below.
bool crossingFromSides(const Vec3f a[3], const Vec3f b[3], const int dA[3], const int dB[3], unsigned aInB,
    unsigned bInA)
{
    // One corner in common, and each triangle meets the other's plane there
    // alone, one of them otherwise strictly to one side: they meet at that
    // corner only. The exact edge tests below would say no the long way
    // (neighbours round a vertex mostly lie so); no point test would run.
    if (singleSharedCornerOnly(dA, aInB) && singleSharedCornerOnly(dB, bInA)
        && (std::abs(dA[0] + dA[1] + dA[2]) == 2 || std::abs(dB[0] + dB[1] + dB[2]) == 2)) {
        return false;
    }
    if (dA[0] == 0 && dA[1] == 0 && dA[2] == 0) {
        const Vec3f n = (b[1] - b[0]).cross(b[2] - b[0]);
        return tri_isect::coplanarTriTriExact(n, a[0], a[1], a[2], b[0], b[1], b[2]);
    }
    for (int k = 0; k < 3; ++k) {
        if (dA[k] == 0 && ((aInB >> k) & 1u) == 0 && a[k] != b[0] && a[k] != b[1] && a[k] != b[2]
            && tri_isect::pointInTriangleOnPlane(a[k], b[0], b[1], b[2])) {
            return true;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (dB[k] == 0 && ((bInA >> k) & 1u) == 0 && b[k] != a[0] && b[k] != a[1] && b[k] != a[2]
            && tri_isect::pointInTriangleOnPlane(b[k], a[0], a[1], a[2])) {
            return true;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (strictlyOpposite(dA[k], dA[(k + 1) % 3])
            && tri_isect::edgeCrossesTriangle(a[k], a[(k + 1) % 3], b[0], b[1], b[2])) {
            return true;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (strictlyOpposite(dB[k], dB[(k + 1) % 3])
            && tri_isect::edgeCrossesTriangle(b[k], b[(k + 1) % 3], a[0], a[1], a[2])) {
            return true;
        }
    }
    return false;
}

// The crossing test; the first `known` sides of b's corners against a's
// plane (orient3d(a0, a1, a2, b[k])) may be given by a caller that has them,
// and so may all three sides of a's corners against b's plane (knownA), and
// either plane. Bit k of aInB (bInA) set: a's (b's) corner k is, on a mesh
// whose corners are all finite, one of the other's corners by index; it then
// lies in that plane and where that corner lies.
bool crossing(const Vec3f& a0, const Vec3f& a1, const Vec3f& a2, const Vec3f& b0, const Vec3f& b1, const Vec3f& b2,
    const int* knownB, int known, const int* knownA = nullptr, const PlaneView* planeA = nullptr,
    const PlaneView* planeB = nullptr, unsigned aInB = 0, unsigned bInA = 0)
{
    const Vec3f a[3] = {a0, a1, a2};
    const Vec3f b[3] = {b0, b1, b2};
    int dA[3], dB[3];
    // Either side test alone may rule the pair out; the one whose plane is
    // at hand goes first (the answer is the same either way).
    const auto sidesOfB = [&] {
        if (known < 3) {
            const auto sides = [&](const auto& ownPlane) {
                for (int k = 0; k < 3; ++k) {
                    dB[k] = k < known ? knownB[k] : ((bInA >> k) & 1u) != 0 ? 0 : ownPlane.side(b[k]);
                }
            };
            planeA != nullptr ? sides(*planeA) : sides(PlaneSide(a0, a1, a2));
        } else {
            dB[0] = knownB[0], dB[1] = knownB[1], dB[2] = knownB[2];
        }
        return !allSameSign(dB[0], dB[1], dB[2]);
    };
    const auto sidesOfA = [&] {
        if (knownA != nullptr) {
            dA[0] = knownA[0], dA[1] = knownA[1], dA[2] = knownA[2];
        } else {
            const auto sides = [&](const auto& otherPlane) {
                for (int k = 0; k < 3; ++k) {
                    dA[k] = ((aInB >> k) & 1u) != 0 ? 0 : otherPlane.side(a[k]);
                }
            };
            planeB != nullptr ? sides(*planeB) : sides(PlaneSide(b0, b1, b2));
        }
        return !allSameSign(dA[0], dA[1], dA[2]);
    };
    if (knownA == nullptr && (known > 0 || planeA != nullptr) ? !(sidesOfB() && sidesOfA())
                                                               : !(sidesOfA() && sidesOfB())) {
        return false;
    }
    return crossingFromSides(a, b, dA, dB, aInB, bInA);
}

} // namespace

bool trianglesIntersect(const Vec3f& a0, const Vec3f& a1, const Vec3f& a2, const Vec3f& b0, const Vec3f& b1,
    const Vec3f& b2)
{
    initExactPredicates();
    return crossing(a0, a1, a2, b0, b1, b2, nullptr, 0);
}

namespace {

// Whether the projection tri_isect::pointInTriangleOnPlane makes for the
// face (a, b, c) maps its plane one to one; the axis is found from the same
// float normal, so it is the one that test drops.
bool projectsOneToOne(const Vec3f& a, const Vec3f& b, const Vec3f& c, const PlaneProducts& plane)
{
    return plane.certainlyNonZero(droppedAxis((b - a).cross(c - a)));
}

// One branch for all six comparisons: whether two boxes near each other
// meet is hard to predict, axis by axis. A NaN fails its comparisons.
bool boxesOverlap(const Vec3f& aMin, const Vec3f& aMax, const Vec3f& bMin, const Vec3f& bMax)
{
    return (int(aMin[0] <= bMax[0]) & int(aMax[0] >= bMin[0]) & int(aMin[1] <= bMax[1]) & int(aMax[1] >= bMin[1])
               & int(aMin[2] <= bMax[2]) & int(aMax[2] >= bMin[2]))
        != 0;
}

// boxesOverlap for boxes whose corners are each followed in memory by one
// more float (the search's padded tables, node boxes): four lanes at once,
// the fourth ignored.
[[gnu::always_inline]] inline __m128 loadCorner(const Vec3f& v) { return _mm_loadu_ps(v.asPointer()); }

[[gnu::always_inline]] inline bool boxesOverlap(__m128 aMin, __m128 aMax, __m128 bMin, __m128 bMax)
{
    return (_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(aMin, bMax), _mm_cmpge_ps(aMax, bMin))) & 7) == 7;
}

[[gnu::always_inline]] inline bool nodesOverlap(const BVHNode& a, const BVHNode& b)
{
    return boxesOverlap(
        loadCorner(a.boundsMin), loadCorner(a.boundsMax), loadCorner(b.boundsMin), loadCorner(b.boundsMax));
}

bool samePositions(const Vec3f l[3], const Vec3f h[3])
{
    for (int i = 0; i < 3; ++i) {
        if (l[i] != h[0] && l[i] != h[1] && l[i] != h[2]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (h[i] != l[0] && h[i] != l[1] && h[i] != l[2]) {
            return false;
        }
    }
    return true;
}

// IntersectingAndOverlapping: the lists of Intersecting and Overlapping
// from one search.
enum class PairMode { Intersecting, Overlapping, CrossingAndOverlapping, IntersectingAndOverlapping };

// Which corners of one face are, by index, corners of the other: bit k of
// lInH for l's corner k, bit k of hInL for h's. Both come from the one set
// of nine index comparisons.
struct SharedCorners {
    unsigned lInH = 0;
    unsigned hInL = 0;

    SharedCorners() = default;
    [[gnu::always_inline]] SharedCorners(const Triangle& l, const Triangle& h)
    {
        for (unsigned k = 0; k < 3; ++k) {
            const std::uint32_t c = l.indices[k];
            const unsigned e0 = c == h.indices[0], e1 = c == h.indices[1], e2 = c == h.indices[2];
            lInH |= (e0 | e1 | e2) << k;
            hInL |= (e0 | (e1 << 1) | (e2 << 2));
        }
    }

    // The same from faces followed in memory by one more index (the search's
    // padded table): l's three against each of h's, four lanes at once.
    [[gnu::always_inline]] static SharedCorners ofPadded(const Triangle& l, const Triangle& h)
    {
        const __m128i corners = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.indices));
        const auto in = [&](std::uint32_t c) {
            return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(corners, _mm_set1_epi32(int(c)))))) & 7u;
        };
        const unsigned m0 = in(h.indices[0]), m1 = in(h.indices[1]), m2 = in(h.indices[2]);
        SharedCorners s;
        s.lInH = m0 | m1 | m2;
        s.hInL = unsigned(m0 != 0) | (unsigned(m1 != 0) << 1) | (unsigned(m2 != 0) << 2);
        return s;
    }

    // Two of l's corners (an edge) or all three are h's.
    bool edge() const { return lInH != 0 && (lInH & (lInH - 1)) != 0; }
};

// Hierarchy of the pair search: the shared linear hierarchy, and each
// triangle's box, corner positions and corner indices in the tree's
// triangle order, so a leaf's triangles lie side by side.
struct IntersectionBVH {
    // Triangles a leaf holds at most.
    static constexpr int kMaxLeaf = 8;
    LBVH lbvh;
    // Every array below is written whole by build's parallel loops.
    OverwriteVector<Vec3f> boxMin;
    OverwriteVector<Vec3f> boxMax;
    OverwriteVector<Vec3f> corners; // three per triangle
    OverwriteVector<Triangle> faces;
    // Each triangle's plane products, formed once: a triangle meets a dozen
    // others or more, and each pair test wants one plane or both.
    OverwriteVector<PlaneProducts> planes;
    // 1 where the exact normal is not zero on the axis the point-in-face
    // test drops (so that projection keeps the face's plane one to one);
    // formed for the crossing-and-overlap search alone, which asks it.
    std::vector<std::uint8_t> projects;
    // Leave out pairs whose second triangle lies in the first one's plane
    // (all three exact orientations zero), decided before the costly
    // crossing test; callers that drop coplanar pairs anyway ask for it.
    bool skipCoplanar = false;
    // Every corner of every triangle is finite: the pair tests then need
    // not ask, and a corner that a face has by index lies in its plane.
    bool finite = false;
    // Pairs of two triangles below this index are left out: a fill's check
    // asks only for the pairs its own faces (the mesh's last ones) make,
    // and the surface round a CAD part's hole has many coplanar neighbour
    // pairs, each settled only by the exact tests. The pairs left keep
    // their order. newest holds each node's largest triangle index then.
    std::uint32_t firstCounted = 0;
    std::vector<std::uint32_t> newest;

    // Whether every pair of a node pair is left out.
    bool leftOut(int A, int B) const
    {
        return firstCounted != 0 && newest[A] < firstCounted && newest[B] < firstCounted;
    }

    std::uint32_t findNewest(int node)
    {
        const BVHNode& n = lbvh.nodes[node];
        std::uint32_t most = 0;
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                most = std::max(most, lbvh.triangleIndices[i]);
            }
        } else {
            most = std::max(findNewest(n.left), findNewest(n.right));
        }
        newest[node] = most;
        return most;
    }

    // The side of p against the plane of the face; `onFace`: p is one of
    // that face's corners by index.
    [[gnu::always_inline]] int sideOf(const PlaneView& plane, const Vec3f& p, bool onFace) const
    {
        return onFace && finite ? 0 : plane.side(p);
    }

    PlaneView planeAt(std::size_t i) const { return PlaneView(&corners[3 * i], planes[i]); }

    // Whether h lies in l's plane (planeL).
    bool inPlaneOf(const PlaneView& plane, const Vec3f h[3], unsigned hInL) const
    {
        for (int k = 0; k < 3; ++k) {
            if (!finite && (!std::isfinite(h[k][0]) || !std::isfinite(h[k][1]) || !std::isfinite(h[k][2]))) {
                return false;
            }
            if (sideOf(plane, h[k], (hInL >> k) & 1u) != 0) {
                return false;
            }
        }
        return true;
    }

    void build(const MeshData& mesh, LBVH::Ties ties, bool withProjects)
    {
        const std::size_t n = mesh.triangles.size();
        // One box more than triangles: the four-lane box test reads a float
        // past each corner.
        reserveHuge(boxMin, n + 1);
        reserveHuge(boxMax, n + 1);
        boxMin.resize(n + 1);
        boxMax.resize(n + 1);
        boxMin[n] = boxMax[n] = Vec3f(0.0f, 0.0f, 0.0f);
        // The centroids are wanted only while the tree is built: they stand
        // at the front of the corner table, which is written whole after
        // that, so no fresh pages are faulted in for them.
        reserveHuge(corners, 3 * n);
        corners.resize(3 * n);
        Vec3f* const centroids = corners.data();
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t t = r.begin(); t != r.end(); ++t) {
                const Triangle& tri = mesh.triangles[t];
                const Vec3f& p0 = mesh.vertices[tri.indices[0]];
                const Vec3f& p1 = mesh.vertices[tri.indices[1]];
                const Vec3f& p2 = mesh.vertices[tri.indices[2]];
                boxMin[t] = minComponent(minComponent(p0, p1), p2);
                boxMax[t] = maxComponent(maxComponent(p0, p1), p2);
                centroids[t] = (p0 + p1 + p2) / 3.0f;
            }
        });
        lbvh.build(boxMin.data(), boxMax.data(), centroids, n, kMaxLeaf, ties);
        // From here on everything stands in the tree's order; the boxes,
        // found again from the same corners, overwrite the first ones.
        const OverwriteVector<std::uint32_t>& order = lbvh.triangleIndices;
        // One face more: the four-lane index match reads an index past each.
        reserveHuge(faces, n + 1);
        faces.resize(n + 1);
        reserveHuge(planes, n);
        planes.resize(n);
        projects.resize(withProjects ? n : 0);
        std::atomic<bool> allFinite{true};
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n), [&](const tbb::blocked_range<std::size_t>& r) {
            // x - x is 0 for a finite x and NaN otherwise.
            Vec3f zero(0.0f, 0.0f, 0.0f);
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                const Triangle& tri = mesh.triangles[order[i]];
                const Vec3f& p0 = mesh.vertices[tri.indices[0]];
                const Vec3f& p1 = mesh.vertices[tri.indices[1]];
                const Vec3f& p2 = mesh.vertices[tri.indices[2]];
                faces[i] = tri;
                corners[3 * i] = p0;
                corners[3 * i + 1] = p1;
                corners[3 * i + 2] = p2;
                planes[i] = PlaneProducts::of(p0, p1, p2);
                if (withProjects) {
                    projects[i] = projectsOneToOne(p0, p1, p2, planes[i]) ? 1 : 0;
                }
                boxMin[i] = minComponent(minComponent(p0, p1), p2);
                boxMax[i] = maxComponent(maxComponent(p0, p1), p2);
                zero += (p0 - p0) + (p1 - p1) + (p2 - p2);
            }
            if (!(zero[0] == 0.0f && zero[1] == 0.0f && zero[2] == 0.0f)) {
                allFinite.store(false, std::memory_order_relaxed);
            }
        });
        finite = allFinite.load();
        if (firstCounted != 0 && !lbvh.nodes.empty()) {
            newest.assign(lbvh.nodes.size(), 0);
            findNewest(0);
        }
    }

    // Whether two triangles lie in one plane and cover common area (or
    // have the same corner positions). lPlane and hPlane, when given, are
    // the sides of h's corners against l's plane and of l's against h's;
    // planeL and planeH, when given, the two planes. The search's caller
    // has set up the exact predicates.
    bool overlapping(const Vec3f l[3], const Vec3f h[3], const int* lPlane, const int* hPlane = nullptr,
        const PlaneView* planeL = nullptr, const PlaneView* planeH = nullptr) const
    {
        if (samePositions(l, h)) {
            return true;
        }
        bool coplanar = true;
        if (hPlane != nullptr) {
            coplanar = hPlane[0] == 0 && hPlane[1] == 0 && hPlane[2] == 0;
        } else {
            const auto inPlane = [&](const auto& plane) {
                for (int k = 0; k < 3 && coplanar; ++k) {
                    coplanar = plane.side(l[k]) == 0;
                }
            };
            planeH != nullptr ? inPlane(*planeH) : inPlane(PlaneSide(h[0], h[1], h[2]));
        }
        if (coplanar && lPlane != nullptr) {
            coplanar = lPlane[0] == 0 && lPlane[1] == 0 && lPlane[2] == 0;
        } else if (coplanar) {
            const auto inPlane = [&](const auto& plane) {
                for (int k = 0; k < 3 && coplanar; ++k) {
                    coplanar = plane.side(h[k]) == 0;
                }
            };
            planeL != nullptr ? inPlane(*planeL) : inPlane(PlaneSide(l[0], l[1], l[2]));
        }
        if (!coplanar) {
            return false;
        }
        const Vec3f n = (l[1] - l[0]).cross(l[2] - l[0]);
        if (!(n.lengthSqr() > 0.0f)) {
            return false;
        }
        return tri_isect::coplanarTriTriExact(n, l[0], l[1], l[2], h[0], h[1], h[2]);
    }

    // Whether l meets h's plane only at one corner it shares with h, its
    // other two corners strictly on one side: then l meets h at that corner
    // alone, which neither test counts (finite corners only). Neighbours
    // round a vertex mostly lie so. lInH: l's corners that are h's by index
    // (those lie where h's do).
    bool touchesAtSharedCornerOnly(const int side[3], const Vec3f l[3], const Vec3f h[3], unsigned lInH) const
    {
        int zeros = 0, positive = 0;
        for (int k = 0; k < 3; ++k) {
            if (side[k] == 0) {
                ++zeros;
                if (((lInH >> k) & 1u) == 0 && l[k] != h[0] && l[k] != h[1] && l[k] != h[2]) {
                    return false;
                }
            }
            positive += side[k] > 0 ? 1 : 0;
        }
        return zeros == 1 && positive != 1 && (finite || (allFinite(l) && allFinite(h)));
    }

    // touchesAtSharedCornerOnly where the sides at l's shared corners are
    // zero: when those are its only zeros, as they mostly are, the mask
    // settles it.
    [[gnu::always_inline]] bool touchesAtSharedCornerOnlyQuick(
        const int side[3], const Vec3f l[3], const Vec3f h[3], unsigned lInH) const
    {
        const unsigned zeros =
            unsigned(side[0] == 0) | (unsigned(side[1] == 0) << 1) | (unsigned(side[2] == 0) << 2);
        if (zeros == lInH) {
            return lInH != 0 && (lInH & (lInH - 1)) == 0 && std::abs(side[0] + side[1] + side[2]) == 2;
        }
        return touchesAtSharedCornerOnly(side, l, h, lInH);
    }

    static bool allFinite(const Vec3f p[3])
    {
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            finite = finite && std::isfinite(p[k][0]) && std::isfinite(p[k][1]) && std::isfinite(p[k][2]);
        }
        return finite;
    }

    // The crossing test, first asking the same of h against l's plane as
    // touchesAtSharedCornerOnly asked of l; the sides go on to the test.
    bool crossesBeyondSharedCorner(const Vec3f l[3], const Vec3f h[3], const PlaneView& planeL, const int hPlane[3],
        SharedCorners shared) const
    {
        const unsigned hInL = shared.hInL;
        const int lPlane[3] = {sideOf(planeL, h[0], hInL & 1u), sideOf(planeL, h[1], (hInL >> 1) & 1u),
            sideOf(planeL, h[2], (hInL >> 2) & 1u)};
        return !touchesAtSharedCornerOnly(lPlane, h, l, hInL) && !allSameSign(lPlane[0], lPlane[1], lPlane[2])
            && crossingFromSides(l, h, hPlane, lPlane, finite ? shared.lInH : 0u, finite ? hInL : 0u);
    }

    // IntersectingAndOverlapping mode for one pair. The sides of l's corners
    // against h's plane serve both tests: each is computed once.
    void testIntersectingAndOverlapping(const Vec3f l[3], const Vec3f h[3], const PlaneView& planeL,
        const PlaneView& planeH, SharedCorners shared, std::uint32_t lo, std::uint32_t hi, TrianglePairList& pairs,
        TrianglePairList& second) const
    {
        const int hPlane[3] = {sideOf(planeH, l[0], shared.lInH & 1u), sideOf(planeH, l[1], (shared.lInH >> 1) & 1u),
            sideOf(planeH, l[2], (shared.lInH >> 2) & 1u)};
        // All of l on one side of h's plane: the crossing test would stop at
        // these sides and the overlap test would find them not coplanar,
        // leaving only its corner match. Finite corners where h's are lie in
        // h's plane, so a side off it rules that match out too.
        if (allSameSign(hPlane[0], hPlane[1], hPlane[2])) {
            if (!finite && samePositions(l, h)) {
                second.emplace_back(lo, hi);
            }
            return;
        }
        if (touchesAtSharedCornerOnly(hPlane, l, h, shared.lInH)) {
            return;
        }
        if (!shared.edge() && crossesBeyondSharedCorner(l, h, planeL, hPlane, shared)) {
            pairs.emplace_back(lo, hi);
        }
        const bool lInPlaneOfH = hPlane[0] == 0 && hPlane[1] == 0 && hPlane[2] == 0;
        if ((lInPlaneOfH || !finite) && overlapping(l, h, nullptr, hPlane, &planeL)) {
            second.emplace_back(lo, hi);
        }
    }

    // No crossing is sought along a shared edge, only an overlap, which a
    // corner of x off the edge and off the other face's plane rules out:
    // whether x's corners off the edge (bits clear in `onEdge`) all lie in
    // the plane, their sides written to side[] up to the first that does not.
    [[gnu::always_inline]] static bool offEdgeCornersInPlane(
        const PlaneView& plane, const Vec3f x[3], unsigned onEdge, int side[3])
    {
        for (int k = 0; k < 3; ++k) {
            if (((onEdge >> k) & 1u) == 0 && (side[k] = plane.side(x[k])) != 0) {
                return false;
            }
        }
        return true;
    }

    // testIntersectingAndOverlapping on a finite mesh, where a corner h has
    // by index lies in h's plane and off-plane corners rule out an overlap:
    // an edge-sharing pair is settled from l's off-edge corner, a pair
    // whose first sides rule out both tests goes before l's plane is read,
    // and the one-corner shortcut is decided from the shared-corner mask.
    [[gnu::always_inline]] void testFiniteIntersectingAndOverlapping(const Vec3f l[3], const Vec3f h[3],
        const PlaneView& planeL, const PlaneView& planeH, SharedCorners shared, std::uint32_t lo, std::uint32_t hi,
        TrianglePairList& pairs, TrianglePairList& second) const
    {
        const unsigned lInH = shared.lInH, hInL = shared.hInL;
        int hPlane[3] = {0, 0, 0};
        if (shared.edge()) {
            if (offEdgeCornersInPlane(planeH, l, lInH, hPlane) && overlapping(l, h, nullptr, hPlane, &planeL)) {
                second.emplace_back(lo, hi);
            }
            return;
        }
        // l strictly to one side of h's plane, or meeting it at a corner of
        // h alone: no crossing, and not in h's plane (likewise for h).
        for (int k = 0; k < 3; ++k) {
            hPlane[k] = ((lInH >> k) & 1u) != 0 ? 0 : planeH.side(l[k]);
        }
        if (allSameSign(hPlane[0], hPlane[1], hPlane[2]) || touchesAtSharedCornerOnlyQuick(hPlane, l, h, lInH)) {
            return;
        }
        int lPlane[3];
        for (int k = 0; k < 3; ++k) {
            lPlane[k] = ((hInL >> k) & 1u) != 0 ? 0 : planeL.side(h[k]);
        }
        if (allSameSign(lPlane[0], lPlane[1], lPlane[2]) || touchesAtSharedCornerOnlyQuick(lPlane, h, l, hInL)) {
            return;
        }
        if (crossingFromSides(l, h, hPlane, lPlane, lInH, hInL)) {
            pairs.emplace_back(lo, hi);
        }
        if (hPlane[0] == 0 && hPlane[1] == 0 && hPlane[2] == 0 && overlapping(l, h, lPlane, hPlane)) {
            second.emplace_back(lo, hi);
        }
    }

    // testCrossingAndOverlapping on a finite mesh, where a corner h has by
    // index lies in h's plane and off-plane corners rule out an overlap: the
    // sides that settle most pairs come first, and h's plane is read only
    // for the pairs they leave. hProjects: projects[] of h.
    [[gnu::always_inline]] void testFiniteCrossingAndOverlapping(const Vec3f l[3], const Vec3f h[3],
        const PlaneView& planeL, const PlaneView* planeH, SharedCorners shared, std::uint32_t lo, std::uint32_t hi,
        TrianglePairList& pairs, TrianglePairList& second, bool hProjects) const
    {
        const unsigned lInH = shared.lInH, hInL = shared.hInL;
        int lPlane[3] = {0, 0, 0};
        if (shared.edge()) {
            if (offEdgeCornersInPlane(planeL, h, hInL, lPlane) && overlapping(l, h, lPlane, nullptr, &planeL, planeH)) {
                second.emplace_back(lo, hi);
            }
            return;
        }
        for (int k = 0; k < 3; ++k) {
            lPlane[k] = ((hInL >> k) & 1u) != 0 ? 0 : planeL.side(h[k]);
        }
        if (lPlane[0] == 0 && lPlane[1] == 0 && lPlane[2] == 0) {
            // h in l's plane: the crossing search skips it.
            if (overlapping(l, h, lPlane, nullptr, &planeL, planeH)) {
                second.emplace_back(lo, hi);
            }
            return;
        }
        if (allSameSign(lPlane[0], lPlane[1], lPlane[2])) {
            return;
        }
        // h meets l's plane at their one shared corner alone, its other two
        // corners strictly to one side: h meets l there only. Were l's
        // corners all in h's plane, h would be flat, and where h's plane
        // projects one to one a corner of l in it is inside h only at that
        // corner: the test below would say no as well.
        if (hProjects && singleSharedCornerOnly(lPlane, hInL) && std::abs(lPlane[0] + lPlane[1] + lPlane[2]) == 2) {
            return;
        }
        int hPlane[3];
        const auto sides = [&](const auto& plane) {
            for (int k = 0; k < 3; ++k) {
                hPlane[k] = ((lInH >> k) & 1u) != 0 ? 0 : plane.side(l[k]);
            }
        };
        planeH != nullptr ? sides(*planeH) : sides(PlaneSide(h[0], h[1], h[2]));
        if (!allSameSign(hPlane[0], hPlane[1], hPlane[2]) && crossingFromSides(l, h, hPlane, lPlane, lInH, hInL)) {
            pairs.emplace_back(lo, hi);
        }
    }

    // CrossingAndOverlapping mode for one pair: the side of h's corners
    // against l's plane decides the crossing search's coplanar skip and is
    // half of the overlap search's coplanarity, so each sign is computed
    // once. Signs not computed stay 1 (off the plane). planeH may be null.
    void testCrossingAndOverlapping(const Vec3f l[3], const Vec3f h[3], const PlaneView& planeL,
        const PlaneView* planeH, SharedCorners shared, std::uint32_t lo, std::uint32_t hi, TrianglePairList& pairs,
        TrianglePairList& second, bool hProjects = false) const
    {
        if (finite) {
            testFiniteCrossingAndOverlapping(l, h, planeL, planeH, shared, lo, hi, pairs, second, hProjects);
            return;
        }
        int lPlane[3] = {1, 1, 1};
        const bool hFinite = finite || allFinite(h);
        bool inPlane = hFinite;
        int known = 0;
        const unsigned hInL = shared.hInL;
        for (int k = 0; k < 3 && inPlane; ++k) {
            lPlane[k] = sideOf(planeL, h[k], (hInL >> k) & 1u);
            inPlane = lPlane[k] == 0;
            known = k + 1;
        }
        // The crossing test needs the same sides again: the ones computed
        // here are handed on.
        if (!shared.edge() && !inPlane
            && crossing(l[0], l[1], l[2], h[0], h[1], h[2], lPlane, known, nullptr, &planeL, planeH,
                finite ? shared.lInH : 0u, finite ? hInL : 0u)) {
            pairs.emplace_back(lo, hi);
        }
        // With finite corners a sign off the plane already rules out
        // coplanarity, and on a finite mesh the corner match as well; the
        // remaining tests only matter when h's corners all lie in l's plane.
        if (hFinite && !inPlane) {
            if (!finite && samePositions(l, h)) {
                second.emplace_back(lo, hi);
            }
            return;
        }
        if (overlapping(l, h, hFinite ? lPlane : nullptr, nullptr, &planeL, planeH)) {
            second.emplace_back(lo, hi);
        }
    }

    // pairs takes the intersecting pairs (or, in Overlapping mode, the
    // overlapping ones); second takes the overlapping pairs in
    // CrossingAndOverlapping mode.
    void testLeafPairs(const BVHNode& a, const BVHNode& b, bool sameLeaf, const MeshData& mesh,
        TrianglePairList& pairs, TrianglePairList* second, std::size_t maxPairs, PairMode mode) const
    {
        // One loop per mode: the mode's tests are all a pair runs.
        switch (mode) {
        case PairMode::Intersecting:
            return testLeafPairsOf<PairMode::Intersecting>(a, b, sameLeaf, mesh, pairs, second, maxPairs);
        case PairMode::Overlapping:
            return testLeafPairsOf<PairMode::Overlapping>(a, b, sameLeaf, mesh, pairs, second, maxPairs);
        case PairMode::CrossingAndOverlapping:
            return testLeafPairsOf<PairMode::CrossingAndOverlapping>(a, b, sameLeaf, mesh, pairs, second, maxPairs);
        case PairMode::IntersectingAndOverlapping:
            return testLeafPairsOf<PairMode::IntersectingAndOverlapping>(
                a, b, sameLeaf, mesh, pairs, second, maxPairs);
        }
    }

    template <PairMode mode>
    void testLeafPairsOf(const BVHNode& a, const BVHNode& b, bool sameLeaf, const MeshData& mesh,
        TrianglePairList& pairs, TrianglePairList* second, std::size_t maxPairs) const
    {
        const std::uint32_t* order = lbvh.triangleIndices.data();
        const __m128 otherMin = loadCorner(b.boundsMin), otherMax = loadCorner(b.boundsMax);
        // The other leaf's box holds each of its triangles' boxes (a box
        // with a NaN meets none): a triangle whose box misses it meets none
        // of them. Whether a box meets another is near a coin toss here, so
        // the triangles and partners that pass are gathered without a
        // branch, and then taken in ascending order as before.
        int rows[kMaxLeaf];
        int rowCount = 0;
        for (int i = a.first; i < a.first + a.count; ++i) {
            rows[rowCount] = i;
            rowCount += sameLeaf || boxesOverlap(loadCorner(boxMin[i]), loadCorner(boxMax[i]), otherMin, otherMax)
                ? 1
                : 0;
        }
        for (int r = 0; r < rowCount; ++r) {
            const int i = rows[r];
            const __m128 iMin = loadCorner(boxMin[i]), iMax = loadCorner(boxMax[i]);
            // Boxes are tested before the triangles are read (the test is
            // symmetric).
            int met[kMaxLeaf];
            int metCount = 0;
            for (int j = sameLeaf ? i + 1 : b.first; j < b.first + b.count; ++j) {
                met[metCount] = j;
                metCount += boxesOverlap(iMin, iMax, loadCorner(boxMin[j]), loadCorner(boxMax[j])) ? 1 : 0;
            }
            for (int m = 0; m < metCount; ++m) {
                if (maxPairs != 0 && pairs.size() >= maxPairs) {
                    return;
                }
                const int j = met[m];
                const std::uint32_t ti = order[i], tj = order[j];
                const std::uint32_t lo = std::min(ti, tj), hi = std::max(ti, tj);
                if (hi < firstCounted) {
                    continue;
                }
                const std::size_t at = ti < tj ? std::size_t(i) : std::size_t(j);
                const std::size_t other = ti < tj ? std::size_t(j) : std::size_t(i);
                const SharedCorners shared =
                    mode != PairMode::Overlapping ? SharedCorners::ofPadded(faces[at], faces[other]) : SharedCorners();
                if (mode == PairMode::Intersecting && shared.edge()) {
                    continue;
                }
                const Vec3f* l = &corners[3 * at];
                const Vec3f* h = &corners[3 * other];
                const PlaneView planeL = planeAt(at), planeH = planeAt(other);
                if (mode == PairMode::Intersecting) {
                    if (skipCoplanar && inPlaneOf(planeL, h, shared.hInL)) {
                        continue;
                    }
                    if (crossing(l[0], l[1], l[2], h[0], h[1], h[2], nullptr, 0, nullptr, &planeL, &planeH)) {
                        pairs.emplace_back(lo, hi);
                    }
                } else if (mode == PairMode::Overlapping) {
                    if (overlapping(l, h, nullptr, nullptr, &planeL, &planeH)) {
                        pairs.emplace_back(lo, hi);
                    }
                } else if (mode == PairMode::IntersectingAndOverlapping) {
                    if (finite) {
                        testFiniteIntersectingAndOverlapping(l, h, planeL, planeH, shared, lo, hi, pairs, *second);
                    } else {
                        testIntersectingAndOverlapping(l, h, planeL, planeH, shared, lo, hi, pairs, *second);
                    }
                } else if (finite) {
                    // Inlined here: most pairs are settled in a few sides.
                    testFiniteCrossingAndOverlapping(
                        l, h, planeL, &planeH, shared, lo, hi, pairs, *second, projects[other] != 0);
                } else {
                    testCrossingAndOverlapping(l, h, planeL, &planeH, shared, lo, hi, pairs, *second);
                }
            }
        }
    }

    static float volume(const BVHNode& n)
    {
        const Vec3f e = n.boundsMax - n.boundsMin;
        return e[0] * e[1] * e[2];
    }

    void findPairsRecursive(int A, int B, const MeshData& mesh, TrianglePairList& pairs, TrianglePairList* second,
        std::size_t maxPairs, PairMode mode) const
    {
        if (maxPairs != 0 && pairs.size() >= maxPairs) {
            return;
        }
        const BVHNode& a = lbvh.nodes[A];
        const BVHNode& b = lbvh.nodes[B];
        if (!nodesOverlap(a, b) || leftOut(A, B)) {
            return;
        }
        const bool aLeaf = a.count > 0, bLeaf = b.count > 0;
        if (aLeaf && bLeaf) {
            testLeafPairs(a, b, A == B, mesh, pairs, second, maxPairs, mode);
            return;
        }
        if (A == B) {
            findPairsRecursive(a.left, a.left, mesh, pairs, second, maxPairs, mode);
            findPairsRecursive(a.left, a.right, mesh, pairs, second, maxPairs, mode);
            findPairsRecursive(a.right, a.right, mesh, pairs, second, maxPairs, mode);
            return;
        }
        const bool descendB = aLeaf || (!bLeaf && volume(a) < volume(b));
        if (descendB) {
            findPairsRecursive(A, b.left, mesh, pairs, second, maxPairs, mode);
            findPairsRecursive(A, b.right, mesh, pairs, second, maxPairs, mode);
        } else {
            findPairsRecursive(a.left, B, mesh, pairs, second, maxPairs, mode);
            findPairsRecursive(a.right, B, mesh, pairs, second, maxPairs, mode);
        }
    }

    // The pairs of findPairsRecursive (no limit) in the same order: near
    // the root the calls below a node run side by side, each into lists of
    // its own, and the lists are appended in call order.
    void findPairsParallel(int A, int B, const MeshData& mesh, TrianglePairList& pairs, TrianglePairList* second,
        PairMode mode, int depth) const
    {
        const BVHNode& a = lbvh.nodes[A];
        const BVHNode& b = lbvh.nodes[B];
        const bool aLeaf = a.count > 0, bLeaf = b.count > 0;
        if (depth >= 10 || (aLeaf && bLeaf) || !nodesOverlap(a, b) || leftOut(A, B)) {
            findPairsRecursive(A, B, mesh, pairs, second, 0, mode);
            return;
        }
        std::array<std::pair<int, int>, 3> calls;
        int n = 2;
        if (A == B) {
            calls = {{{a.left, a.left}, {a.left, a.right}, {a.right, a.right}}};
            n = 3;
        } else if (aLeaf || (!bLeaf && volume(a) < volume(b))) {
            calls = {{{A, b.left}, {A, b.right}, {0, 0}}};
        } else {
            calls = {{{a.left, B}, {a.right, B}, {0, 0}}};
        }
        std::array<TrianglePairList, 3> lists;
        std::array<TrianglePairList, 3> secondLists;
        tbb::parallel_for(0, n, [&](int i) {
            findPairsParallel(calls[i].first, calls[i].second, mesh, lists[i],
                second != nullptr ? &secondLists[i] : nullptr, mode, depth + 1);
        });
        for (int i = 0; i < n; ++i) {
            pairs.insert(pairs.end(), lists[i].begin(), lists[i].end());
            if (second != nullptr) {
                second->insert(second->end(), secondLists[i].begin(), secondLists[i].end());
            }
        }
    }
};

std::atomic<std::uint64_t> pairSearches{0};

// second (the two combined modes only) takes the overlapping pairs.
// counted: a search of a whole mesh, not of a fill's surroundings.
// firstCounted: pairs of two triangles below it are left out.
std::size_t findPairs(const MeshData& mesh, TrianglePairList* pairs, std::size_t maxPairs, PairMode mode,
    bool skipCoplanar = false, TrianglePairList* second = nullptr, bool counted = true, std::uint32_t firstCounted = 0)
{
    if (mesh.triangles.size() < 2) {
        return 0;
    }
    if (counted) {
        pairSearches.fetch_add(1, std::memory_order_relaxed);
    }
    IntersectionBVH bvh;
    bvh.skipCoplanar = skipCoplanar;
    bvh.firstCounted = firstCounted;
    // An unlimited search finds the same set of pairs in any tree, so the
    // tree's ties may be sorted on all cores; a limited one keeps the
    // serial order, which decides the pairs found first.
    bvh.build(mesh, maxPairs == 0 ? LBVH::Ties::ByIndex : LBVH::Ties::SerialSort,
        mode == PairMode::CrossingAndOverlapping);
    TrianglePairList local;
    TrianglePairList localSecond;
    TrianglePairList* secondList =
        mode == PairMode::CrossingAndOverlapping || mode == PairMode::IntersectingAndOverlapping ? &localSecond
                                                                                                  : nullptr;
    if (!bvh.lbvh.nodes.empty()) {
        initExactPredicates();
        if (maxPairs == 0) {
            bvh.findPairsParallel(0, 0, mesh, local, secondList, mode, 0);
        } else {
            bvh.findPairsRecursive(0, 0, mesh, local, secondList, maxPairs, mode);
        }
    }
    const std::size_t n = local.size();
    if (pairs != nullptr) {
        *pairs = std::move(local);
    }
    if (second != nullptr) {
        *second = std::move(localSecond);
    }
    return n;
}

bool allFinite(const std::vector<Vec3f>& vertices)
{
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, vertices.size(), 1 << 14), true,
        [&](const tbb::blocked_range<std::size_t>& r, bool finite) {
            for (std::size_t v = r.begin(); finite && v != r.end(); ++v) {
                finite = std::isfinite(vertices[v][0]) && std::isfinite(vertices[v][1]) && std::isfinite(vertices[v][2]);
            }
            return finite;
        },
        [](bool a, bool b) { return a && b; });
}

bool sameBits(const Vec3f& a, const Vec3f& b)
{
    for (int k = 0; k < 3; ++k) {
        const float fa = a[k], fb = b[k];
        std::uint32_t x, y;
        std::memcpy(&x, &fa, sizeof x);
        std::memcpy(&y, &fb, sizeof y);
        if (x != y) {
            return false;
        }
    }
    return true;
}

// 1 for each triangle of mesh that `earlier` did not hold at the same index
// with the same corners at bit-identical positions. A pair of two held
// triangles is tested as it was: the test reads only their corners, where
// those lie and which of the two has the lower index.
std::vector<std::uint8_t> changedTriangles(const MeshData& mesh, const MeshInspector::SearchedPairs& earlier)
{
    const std::size_t V = std::min(mesh.vertices.size(), earlier.vertices.size());
    std::vector<std::uint8_t> sameVertex(V);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, V, 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t v = r.begin(); v != r.end(); ++v) {
            sameVertex[v] = sameBits(mesh.vertices[v], earlier.vertices[v]) ? 1 : 0;
        }
    });
    const std::size_t T = mesh.triangles.size();
    const std::size_t held = std::min(T, earlier.triangles.size());
    std::vector<std::uint8_t> changed(T, 1);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, held, 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t t = r.begin(); t != r.end(); ++t) {
            bool same = true;
            for (int k = 0; k < 3 && same; ++k) {
                const std::uint32_t c = mesh.triangles[t].indices[k];
                same = c == earlier.triangles[t].indices[k] && c < V && sameVertex[c];
            }
            changed[t] = same ? 0 : 1;
        }
    });
    return changed;
}

struct PairCounts {
    std::uint64_t crossing = 0;
    std::uint64_t overlapping = 0;
};

// The pairs of the full search that have a changed triangle: every other
// triangle whose box meets a changed one's, each pair tested once, as the
// full search tests it.
PairCounts changedPairs(const MeshData& mesh, const std::vector<std::uint8_t>& changed,
    const std::vector<std::uint32_t>& changedList)
{
    const std::size_t T = mesh.triangles.size();
    const auto boxOf = [&mesh](std::size_t t, Vec3f& lo, Vec3f& hi) {
        const Triangle& tri = mesh.triangles[t];
        const Vec3f& p0 = mesh.vertices[tri.indices[0]];
        const Vec3f& p1 = mesh.vertices[tri.indices[1]];
        const Vec3f& p2 = mesh.vertices[tri.indices[2]];
        lo = minComponent(minComponent(p0, p1), p2);
        hi = maxComponent(maxComponent(p0, p1), p2);
    };
    const std::size_t C = changedList.size();
    std::vector<Vec3f> cMin(C), cMax(C), centroid(C);
    for (std::size_t i = 0; i < C; ++i) {
        boxOf(changedList[i], cMin[i], cMax[i]);
        centroid[i] = (cMin[i] + cMax[i]) * 0.5f;
    }
    LBVH tree;
    tree.build(cMin.data(), cMax.data(), centroid.data(), C, 8, LBVH::Ties::ByIndex);
    // The caller searches only meshes whose corners are all finite.
    IntersectionBVH tester;
    tester.finite = true;
    initExactPredicates();
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, T, 1 << 12), PairCounts{},
        [&](const tbb::blocked_range<std::size_t>& r, PairCounts acc) {
            TrianglePairList found, second;
            std::vector<std::int32_t> stack;
            const auto test = [&](std::size_t t, std::size_t i, const Vec3f& lo, const Vec3f& hi) {
                const std::uint32_t c = changedList[i];
                if (c == t || (changed[t] && t > c) || !boxesOverlap(lo, hi, cMin[i], cMax[i])) {
                    return;
                }
                const std::uint32_t a = std::min<std::uint32_t>(std::uint32_t(t), c);
                const std::uint32_t b = std::max<std::uint32_t>(std::uint32_t(t), c);
                const Triangle& L = mesh.triangles[a];
                const Triangle& H = mesh.triangles[b];
                const Vec3f l[3] = {mesh.vertices[L.indices[0]], mesh.vertices[L.indices[1]],
                    mesh.vertices[L.indices[2]]};
                const Vec3f h[3] = {mesh.vertices[H.indices[0]], mesh.vertices[H.indices[1]],
                    mesh.vertices[H.indices[2]]};
                found.clear();
                second.clear();
                const PlaneSide planeL(l[0], l[1], l[2]);
                tester.testCrossingAndOverlapping(
                    l, h, planeL.view(), nullptr, SharedCorners(L, H), a, b, found, second);
                acc.crossing += found.size();
                acc.overlapping += second.size();
            };
            for (std::size_t t = r.begin(); t != r.end(); ++t) {
                Vec3f lo, hi;
                boxOf(t, lo, hi);
                if (tree.nodes.empty()) {
                    for (std::size_t i = 0; i < C; ++i) {
                        test(t, i, lo, hi);
                    }
                    continue;
                }
                stack.assign(1, 0);
                while (!stack.empty()) {
                    const BVHNode& node = tree.nodes[std::size_t(stack.back())];
                    stack.pop_back();
                    if (!boxesOverlap(lo, hi, node.boundsMin, node.boundsMax)) {
                        continue;
                    }
                    if (node.count > 0) {
                        for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
                            test(t, tree.triangleIndices[std::size_t(k)], lo, hi);
                        }
                        continue;
                    }
                    if (node.left >= 0) {
                        stack.push_back(node.left);
                    }
                    if (node.right >= 0) {
                        stack.push_back(node.right);
                    }
                }
            }
            return acc;
        },
        [](PairCounts x, const PairCounts& y) {
            x.crossing += y.crossing;
            x.overlapping += y.overlapping;
            return x;
        });
}

std::uint64_t heldPairs(const TrianglePairList& pairs, const std::vector<std::uint8_t>& changed)
{
    std::uint64_t n = 0;
    for (const auto& [a, b] : pairs) {
        n += a < changed.size() && b < changed.size() && !changed[a] && !changed[b] ? 1 : 0;
    }
    return n;
}

} // namespace

std::uint64_t pairSearchCount() { return pairSearches.load(std::memory_order_relaxed); }

void localIntersectingAndOverlappingPairs(const MeshData& mesh, TrianglePairList& intersecting,
    TrianglePairList& overlapping, std::uint32_t firstCounted)
{
    intersecting.clear();
    overlapping.clear();
    findPairs(mesh, &intersecting, 0, PairMode::IntersectingAndOverlapping, false, &overlapping, false,
        firstCounted);
}

} // namespace detail

std::size_t MeshInspector::detectSelfIntersections(const MeshData& mesh, TrianglePairList* pairs,
    std::size_t maxPairs)
{
    return detail::findPairs(mesh, pairs, maxPairs, detail::PairMode::Intersecting);
}

std::size_t MeshInspector::detectCrossingPairs(const MeshData& mesh, TrianglePairList* pairs)
{
    return detail::findPairs(mesh, pairs, 0, detail::PairMode::Intersecting, true);
}

void MeshInspector::detectCrossingAndOverlappingPairs(const MeshData& mesh, TrianglePairList& crossing,
    TrianglePairList& overlapping)
{
    crossing.clear();
    overlapping.clear();
    detail::findPairs(mesh, &crossing, 0, detail::PairMode::CrossingAndOverlapping, true, &overlapping);
}

void MeshInspector::detectIntersectingAndOverlappingPairs(const MeshData& mesh, TrianglePairList& intersecting,
    TrianglePairList& overlapping)
{
    intersecting.clear();
    overlapping.clear();
    detail::findPairs(mesh, &intersecting, 0, detail::PairMode::IntersectingAndOverlapping, false, &overlapping);
}

void MeshInspector::countCrossingAndOverlappingPairs(const MeshData& mesh, const SearchedPairs& earlier,
    std::uint64_t& crossing, std::uint64_t& overlapping)
{
    crossing = overlapping = 0;
    if (mesh.triangles.size() < 2) {
        return;
    }
    // A box with a non-finite corner may hide pairs from the full search's
    // tree walk; such meshes are searched whole.
    std::vector<std::uint8_t> changed;
    std::vector<std::uint32_t> changedList;
    if (earlier.triangles.size() >= 2 && detail::allFinite(mesh.vertices) && detail::allFinite(earlier.vertices)) {
        changed = detail::changedTriangles(mesh, earlier);
        for (std::size_t t = 0; t < changed.size(); ++t) {
            if (changed[t]) {
                changedList.push_back(static_cast<std::uint32_t>(t));
            }
        }
    }
    // Past a few percent changed, the tree walk of the whole mesh is the
    // quicker road to the same counts.
    if (changed.empty() || changedList.size() > std::max<std::size_t>(1024, mesh.triangles.size() / 16)) {
        TrianglePairList c, o;
        detectCrossingAndOverlappingPairs(mesh, c, o);
        crossing = c.size();
        overlapping = o.size();
        return;
    }
    crossing = detail::heldPairs(earlier.crossing, changed);
    overlapping = detail::heldPairs(earlier.overlapping, changed);
    if (!changedList.empty()) {
        const detail::PairCounts fresh = detail::changedPairs(mesh, changed, changedList);
        crossing += fresh.crossing;
        overlapping += fresh.overlapping;
    }
}

std::size_t MeshInspector::detectOverlappingTriangles(const MeshData& mesh, TrianglePairList* pairs,
    std::size_t maxPairs)
{
    return detail::findPairs(mesh, pairs, maxPairs, detail::PairMode::Overlapping);
}

} // namespace hlv
