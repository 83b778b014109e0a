/*
 * Checks the two tree builders, BVH and LBVH, and the point-to-triangle distance, mostly on small
 * scenes whose answers can be worked out by hand. A scene goes in as the three parallel arrays of
 * Boxes; after a build, checkInvariants walks the nodes and holds the leaves against those same
 * arrays. Node counts, child positions and triangle orders are pinned where a case is small enough
 * to trace. The largest scene has no hand answer and is compared node by node with SerialLbvh
 * instead.
 */
#include "Bvh.h"
#include "SerialLbvh.h"
#include "TestSupport.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>
#include <limits>
#include <set>

using hlv::Vec3f;
using namespace hlv::detail;

namespace {

// Per-triangle boxes and centroids of small triangles at given centres.
struct Boxes {
    // The arrays run in parallel, one entry per triangle, and the builders read them through raw
    // pointers. No triangle exists behind them: box and centroid are the whole scene.
    std::vector<Vec3f> lo, hi, c;
    explicit Boxes(const std::vector<Vec3f>& centres)
    {
        for (const Vec3f& p : centres) {
            lo.push_back(p - Vec3f(0.1f, 0.1f, 0.1f));
            hi.push_back(p + Vec3f(0.1f, 0.1f, 0.1f));
            c.push_back(p);
        }
    }
};

std::vector<Vec3f> line(int n, Vec3f step)
{
    std::vector<Vec3f> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(step * float(i));
    }
    return v;
}

// Leaves partition the triangles, sizes respect the leaf size, boxes nest.
template <typename Tree>
void checkInvariants(const Tree& tree, const Boxes& b, int leafSize)
{
    // n must be at least 1, since 2 * n - 1 wraps round for an empty scene. The bound is the size
    // of a binary tree whose n leaves hold one triangle each.
    const std::size_t n = b.c.size();
    ASSERT_LE(tree.nodes.size(), 2 * n - 1);
    // A multiset keeps repeats, so a triangle put in two leaves raises the total above n, while a
    // lost one lowers the number of different indices. The two checks at the end need both counts
    // to be n.
    std::multiset<std::uint32_t> seen;
    for (const auto& node : tree.nodes) {
        if (node.count > 0) {
            EXPECT_LE(node.count, leafSize);
            EXPECT_EQ(node.left, -1);
            for (int i = node.first; i < node.first + node.count; ++i) {
                const std::uint32_t t = tree.triangleIndices[i];
                seen.insert(t);
                for (int a = 0; a < 3; ++a) {
                    EXPECT_LE(node.boundsMin[a], b.lo[t][a]);
                    EXPECT_GE(node.boundsMax[a], b.hi[t][a]);
                }
            }
        } else {
            EXPECT_GE(node.left, 0);
            EXPECT_GE(node.right, 0);
        }
    }
    EXPECT_EQ(seen.size(), n);
    EXPECT_EQ(std::set<std::uint32_t>(seen.begin(), seen.end()).size(), n);
}

// A count of zero comes with null arrays, and the result must be no nodes at all, not one empty
// leaf.
TEST(Bvh, EmptyBuild)
{
    BVH bvh;
    LBVH lbvh;
    bvh.build(nullptr, nullptr, nullptr, 0, 8);
    lbvh.build(nullptr, nullptr, nullptr, 0, 8);
    EXPECT_TRUE(bvh.nodes.empty());
    EXPECT_TRUE(bvh.triangleIndices.empty());
    EXPECT_TRUE(lbvh.nodes.empty());
}

// A nodeCount of 0 leaves the number of nodes unchecked; a leftCount of 0 means that the root
// itself must be a leaf of 8.
struct SplitCase {
    const char* name;
    std::vector<Vec3f> centres;
    std::size_t nodeCount;
    int leftCount;  // triangles of node 1 (the left child) when split
    int rightCount;
};

TEST(Bvh, SplitTable)
{
    const std::vector<SplitCase> cases = {
        {"single leaf of 8", line(8, Vec3f(1, 0, 0)), 1, 0, 0},
        {"nine split 4 and 5", line(9, Vec3f(1, 0, 0)), 3, 4, 5},
        {"coincident centroids", std::vector<Vec3f>(20, Vec3f(1, 1, 1)), 0, 10, 10},
    };
    for (const auto& c : cases) {
        const Boxes b(c.centres);
        BVH bvh;
        // Nine triangles exceed the leaf size of 8, so the root splits into 4 and 5, three nodes
        // in all. Twenty equal centroids offer no axis to split along and must still be halved
        // into 10 and 10.
        bvh.build(b.lo.data(), b.hi.data(), b.c.data(), c.centres.size(), 8);
        checkInvariants(bvh, b, 8);
        // The tree outlives the caller's arrays, so it must not keep a pointer to the centroids
        // after the build.
        EXPECT_EQ(bvh.centroids, nullptr);
        if (c.nodeCount) {
            EXPECT_EQ(bvh.nodes.size(), c.nodeCount) << c.name;
        }
        if (c.leftCount) {
            EXPECT_EQ(bvh.nodes[0].count, 0) << c.name;
            EXPECT_EQ(bvh.nodes[0].left, 1) << c.name;
            // The left child stands directly behind the root, at 1; the right one follows the
            // whole left subtree and is reached only through its index.
            const auto& left = bvh.nodes[1];
            const auto& right = bvh.nodes[bvh.nodes[0].right];
            // A child with more than 8 triangles is split again, and an interior node has count 0:
            // the expected 10 is therefore compared as 0.
            EXPECT_EQ(left.count ? left.count : 0, c.leftCount > 8 ? 0 : c.leftCount) << c.name;
            EXPECT_EQ(right.count ? right.count : 0, c.rightCount > 8 ? 0 : c.rightCount) << c.name;
        } else {
            EXPECT_EQ(bvh.nodes[0].count, 8) << c.name;
        }
    }
    // Coincident centroids keep their order.
    const Boxes same(std::vector<Vec3f>(20, Vec3f(1, 1, 1)));
    BVH bvh;
    bvh.build(same.lo.data(), same.hi.data(), same.c.data(), 20, 8);
    for (std::uint32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(bvh.triangleIndices[i], i);
    }
}

struct AxisCase {
    const char* name;
    Vec3f (*centre)(float i);
};

TEST(Bvh, SplitAxisTies)
{
    // Along the axis that must be chosen the centres rise with the index,
    // along the competing axis they fall: the left half tells which won.
    const std::vector<AxisCase> cases = {
        {"x widest", [](float i) { return Vec3f(3 * i, 15 - i, 0); }},
        {"x ties y", [](float i) { return Vec3f(i, 15 - i, 0); }},
        {"y ties z, both above x", [](float i) { return Vec3f(0.5f * i, i, 15 - i); }},
        {"z widest", [](float i) { return Vec3f(15 - i, 15 - i, 2 * i); }},
    };
    for (const auto& c : cases) {
        std::vector<Vec3f> centres;
        for (int i = 0; i < 16; ++i) {
            centres.push_back(c.centre(float(i)));
        }
        const Boxes b(centres);
        BVH bvh;
        bvh.build(b.lo.data(), b.hi.data(), b.c.data(), centres.size(), 8);
        const auto& left = bvh.nodes[1];
        ASSERT_EQ(left.count, 8) << c.name;
        // Sixteen centres halve into 8 and 8. Split along the rising axis, the left leaf holds 0
        // to 7; along a falling one it would hold 8 to 15. In "x ties y" both spans are 15, and x
        // must win.
        for (int i = left.first; i < left.first + left.count; ++i) {
            EXPECT_LT(bvh.triangleIndices[i], 8u) << c.name;
        }
    }
}

TEST(Lbvh, MortonCodes)
{
    // The bits interleave with x highest in each group of three, so a lone 1 gives 4, 2 or 1. Ten
    // bits per axis fill 30 bits; a full x alone sets bits 2, 5, up to 29.
    EXPECT_EQ(mortonCode(0, 0, 0), 0u);
    EXPECT_EQ(mortonCode(1023, 1023, 1023), 0x3FFFFFFFu);
    EXPECT_EQ(mortonCode(1023, 0, 0), 0x24924924u);
    EXPECT_EQ(mortonCode(1, 0, 0), 4u);
    EXPECT_EQ(mortonCode(0, 1, 0), 2u);
    EXPECT_EQ(mortonCode(0, 0, 1), 1u);
}

TEST(Lbvh, UnitCubeCornersOrderAndSplit)
{
    // Centroid box is the unit cube: (0,0,0) code 0, (1,0,0) 0x24924924,
    // (1,1,1) 0x3FFFFFFF; sorted order follows the codes.
    const Boxes b({{1, 1, 1}, {1, 0, 0}, {0, 0, 0}});
    LBVH t;
    t.build(b.lo.data(), b.hi.data(), b.c.data(), 3, 1);
    EXPECT_EQ(std::vector<std::uint32_t>(t.triangleIndices.begin(), t.triangleIndices.end()),
        (std::vector<std::uint32_t>{2, 1, 0}));
    checkInvariants(t, b, 1);
}

TEST(Lbvh, SplitAtHighestDifferingBit)
{
    // x quantises to 0, 255, 511, 767, 1023: the top x bit is set for the
    // last two only.
    LBVH t;
    const Boxes b(line(5, Vec3f(1, 0, 0)));
    t.build(b.lo.data(), b.hi.data(), b.c.data(), 5, 1);
    ASSERT_GE(t.nodes.size(), 3u);
    const auto& left = t.nodes[t.nodes[0].left];
    const auto& right = t.nodes[t.nodes[0].right];
    // Left subtree covers positions 0..2, right 3..4.
    EXPECT_EQ(t.nodes[0].left, 1);
    // The code of 511 lacks the x bit worth 512 and that of 767 has it, so centres 0, 1, 2 part
    // from 3, 4. With boxes reaching 0.1 each way, the sides end at 2 + 0.1 and 3 - 0.1.
    EXPECT_FLOAT_EQ(left.boundsMax.x(), 2.1f);
    EXPECT_FLOAT_EQ(right.boundsMin.x(), 2.9f);
}

TEST(Lbvh, CoincidentAndFlatScenes)
{
    // Equal centroids give a centroid box without extent, and the flat grid below has none along
    // z. Neither may upset the scaling to codes or stop the splitting.
    const Boxes same(std::vector<Vec3f>(20, Vec3f(2, 2, 2)));
    LBVH t;
    t.build(same.lo.data(), same.hi.data(), same.c.data(), 20, 8);
    checkInvariants(t, same, 8);
    EXPECT_EQ(t.nodes[1].count + 0, 0); // 20 -> 10 + 10 -> 5 + 5 each
    EXPECT_EQ(t.nodes[t.nodes[0].right].count, 0);

    std::vector<Vec3f> flat;
    for (int i = 0; i < 100; ++i) {
        flat.emplace_back(float(i % 10), float(i / 10), 3.0f);
    }
    const Boxes b(flat);
    LBVH f;
    f.build(b.lo.data(), b.hi.data(), b.c.data(), flat.size(), 8);
    checkInvariants(f, b, 8);
}

TEST(Lbvh, RandomCloudInvariants)
{
    std::vector<Vec3f> pts;
    // The fixed seed and the wrapping unsigned arithmetic repeat the same cloud on each run. The
    // shift leaves 24 bits, which a float holds exactly, so coordinates lie in [0, 1).
    std::uint32_t s = 12345;
    for (int i = 0; i < 5000; ++i) {
        s = s * 1664525u + 1013904223u;
        const float x = float(s >> 8) / float(1 << 24);
        s = s * 1664525u + 1013904223u;
        const float y = float(s >> 8) / float(1 << 24);
        s = s * 1664525u + 1013904223u;
        pts.emplace_back(x, y, float(s >> 8) / float(1 << 24));
    }
    const Boxes b(pts);
    LBVH l;
    l.build(b.lo.data(), b.hi.data(), b.c.data(), pts.size(), 8);
    checkInvariants(l, b, 8);
    BVH v;
    v.build(b.lo.data(), b.hi.data(), b.c.data(), pts.size(), 8);
    checkInvariants(v, b, 8);
}

// Large enough to be built in parallel parts, with long runs of equal codes
// (centres on a coarse grid), signed zeros and a NaN corner among the boxes.
TEST(Lbvh, ParallelBuildEqualsSerialBuild)
{
    std::vector<Vec3f> centres;
    std::uint32_t s = 777;
    // Only 40 * 3 * 50 = 6000 different centres are possible for 200000 triangles, over 33 per
    // centre on average, so the order among ties matters throughout.
    for (int i = 0; i < 200000; ++i) {
        s = s * 1664525u + 1013904223u;
        centres.emplace_back(float((s >> 8) % 40), float((s >> 14) % 3), float((s >> 20) % 50) * 0.5f);
    }
    Boxes b(centres);
    // The minimum of 0.0 and -0.0, and a comparison with NaN, can depend on the order of the
    // operands. These boxes show whether the parts are joined in the serial order.
    b.lo[5] = Vec3f(-0.0f, 0.0f, -0.0f);
    b.lo[9] = Vec3f(0.0f, -0.0f, 0.0f);
    b.hi[11][1] = std::numeric_limits<float>::quiet_NaN();
    for (const LBVH::Ties ties : {LBVH::Ties::SerialSort, LBVH::Ties::ByIndex}) {
        const SerialLbvh ref(b.lo.data(), b.hi.data(), b.c.data(), centres.size(), ties == LBVH::Ties::ByIndex);
        LBVH t;
        t.build(b.lo.data(), b.hi.data(), b.c.data(), centres.size(), 8, ties);
        ASSERT_EQ(std::vector<std::uint32_t>(t.triangleIndices.begin(), t.triangleIndices.end()), ref.order);
        ASSERT_EQ(t.nodes.size(), ref.nodes.size());
        for (std::size_t i = 0; i < ref.nodes.size(); ++i) {
            const LBVHNode &x = t.nodes[i], &y = ref.nodes[i];
            // Bytes are compared, not values: == would take -0.0 for 0.0 and would never find a
            // NaN equal to itself.
            ASSERT_EQ(std::memcmp(&x.boundsMin, &y.boundsMin, sizeof(Vec3f)), 0) << i;
            ASSERT_EQ(std::memcmp(&x.boundsMax, &y.boundsMax, sizeof(Vec3f)), 0) << i;
            ASSERT_EQ(x.left, y.left) << i;
            ASSERT_EQ(x.right, y.right) << i;
            ASSERT_EQ(x.first, y.first) << i;
            ASSERT_EQ(x.count, y.count) << i;
        }
    }
}

struct DistanceCase {
    const char* name;
    Vec3f p;
    Vec3f closest;
    Vec3f weights;
    float distance;
};

TEST(PointToTriangle, Regions)
{
    // The weights belong to a, b, c in that order and rebuild the closest point: (0.25, 0.25, 0)
    // is 0.5 a + 0.25 b + 0.25 c. From (2, 2, 0) the way to the middle of bc is 1.5 on two axes,
    // hence the root of 4.5.
    const Vec3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    const std::vector<DistanceCase> cases = {
        {"above interior", {0.25f, 0.25f, 1}, {0.25f, 0.25f, 0}, {0.5f, 0.25f, 0.25f}, 1.0f},
        {"edge ab", {0.5f, -1, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}, 1.0f},
        {"edge bc", {2, 2, 0}, {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}, std::sqrt(4.5f)},
        {"edge ac", {-1, 0.5f, 0}, {0, 0.5f, 0}, {0.5f, 0, 0.5f}, 1.0f},
        {"vertex a", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0.0f},
        {"beyond b", {3, -1, 0}, {1, 0, 0}, {0, 1, 0}, std::sqrt(5.0f)},
        {"beyond c", {-1, 3, 0}, {0, 1, 0}, {0, 0, 1}, std::sqrt(5.0f)},
    };
    for (const auto& t : cases) {
        Vec3f closest, w;
        const float d = pointToTriangleDistance(t.p, a, b, c, closest, w);
        EXPECT_NEAR(d, t.distance, 1e-6f) << t.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(closest[i], t.closest[i], 1e-6f) << t.name;
            EXPECT_NEAR(w[i], t.weights[i], 1e-6f) << t.name;
        }
    }
    // A triangle collapsed to one point must not divide by its zero area: the point itself is the
    // closest, with the full weight on the first corner.
    Vec3f closest, w;
    const Vec3f q(3, 3, 3);
    EXPECT_NEAR(pointToTriangleDistance(Vec3f(3, 3, 4), q, q, q, closest, w), 1.0f, 1e-6f);
    EXPECT_EQ(closest, q);
    EXPECT_EQ(w, Vec3f(1, 0, 0));
}

} // namespace
