#include "color/AddTreeColorPoint.h"
#include "color/BlockArray.h"
#include "color/ColorPointTree.h"
#include "color/GetMinSphere.h"
#include "color/HashMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>
#include <random>
#include <vector>

using namespace Ambrine;

namespace {

int64_t dist2(const ColorPos3i& a, const ColorPos3i& b)
{
    const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y, dz = int64_t(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

std::vector<color_point_t> randomPoints(int n, uint32_t seed, int32_t spread, bool clustered = false)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int32_t> coord(-spread, spread);
    std::normal_distribution<double> blob(0.0, spread / 20.0);
    std::vector<color_point_t> pts(static_cast<size_t>(n));
    ColorPos3i centre{coord(gen), coord(gen), coord(gen)};
    for (int i = 0; i < n; ++i) {
        if (clustered && i % 50 == 0)
            centre = {coord(gen), coord(gen), coord(gen)};
        if (clustered)
            pts[size_t(i)].point = {centre.x + int32_t(blob(gen)), centre.y + int32_t(blob(gen)),
                                    centre.z + int32_t(blob(gen))};
        else
            pts[size_t(i)].point = {coord(gen), coord(gen), coord(gen)};
        pts[size_t(i)].color = uint32_t(i);
    }
    return pts;
}

} // namespace

// --- minimum spheres ---------------------------------------------------------

struct TwoPointCase {
    ColorPos3i a, b, centre;
    int32_t radius;
};

TEST(GetMinSphereTest, SmallRangesRoundAsDocumented)
{
    const TwoPointCase cases[] = {
        {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}, 1},
        {{-3, 0, 0}, {0, 0, 0}, {-1, 0, 0}, 2},
        {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}, 0},
    };
    GetMinSphere calc;
    for (const auto& c : cases) {
        color_point_t pts[2] = {{c.a, 0}, {c.b, 0}};
        min_sphere_t s;
        calc.get_sphere(pts, 2, s);
        EXPECT_EQ(s.center.x, c.centre.x);
        EXPECT_EQ(s.center.y, c.centre.y);
        EXPECT_EQ(s.radius, c.radius);
        EXPECT_EQ(s.index, 0);
    }
    color_point_t one[1] = {{{7, -8, 9}, 0}};
    min_sphere_t s;
    calc.get_sphere(one, 1, s);
    EXPECT_EQ(s.center.x, 7);
    EXPECT_EQ(s.center.z, 9);
    EXPECT_EQ(s.radius, 0);
}

TEST(GetMinSphereTest, SpheresContainEveryPoint)
{
    GetMinSphere calc;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const int n = 3 + int(seed * 7 % 300);
        auto pts = randomPoints(n, seed, seed % 2 ? 1000 : 200000);
        double c[3], r2;
        int32_t index;
        calc.get_sphere(pts.data(), n, c, r2, index);
        for (const auto& p : pts)
            EXPECT_LE(GetMinSphere::get_dist2(c, p.point), r2 + 0.1 + 1e-6 * r2) << "seed " << seed;
        // The rounded sphere misses by at most the rounding of centre and radius.
        min_sphere_t s;
        calc.get_sphere(pts.data(), n, s);
        for (const auto& p : pts)
            EXPECT_LE(std::sqrt(double(dist2(s.center, p.point))), s.radius + 1.5) << "seed " << seed;
        // A minimal sphere is no larger than the one around the farthest pair's midpoint box.
        EXPECT_LT(index, n);
    }
}

TEST(GetMinSphereTest, CollinearCircleKeepsCentre)
{
    GetMinSphere calc;
    double c[3] = {5, 5, 5};
    double r2 = 0;
    testing::internal::CaptureStdout();
    calc.get_sphere3({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, c, r2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "invalid equations.\n");
    EXPECT_EQ(c[0], 5);
    EXPECT_EQ(r2, 75);
}

TEST(GetMinSphereTest, OutsideTestHasTolerance)
{
    const double c[3] = {0, 0, 0};
    EXPECT_FALSE(GetMinSphere::out_of_sphere(c, 8.9, {3, 0, 0}));
    EXPECT_TRUE(GetMinSphere::out_of_sphere(c, 8.8, {3, 0, 0}));
}

TEST(GetMinSphereTest, SplitKeepsPivotsInFrontAndBothPartsNonEmpty)
{
    GetMinSphere calc;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const int n = 2 + int(seed * 13 % 100);
        auto pts = randomPoints(n, seed, 5000);
        min_sphere_t s;
        calc.get_sphere(pts.data(), n, s);
        std::vector<uint32_t> before;
        for (const auto& p : pts)
            before.push_back(p.color);
        const int32_t d = calc.split_sphere(pts.data(), n, s);
        ASSERT_GE(d, 1);
        ASSERT_LE(d, n - 1);
        std::vector<uint32_t> after;
        for (const auto& p : pts)
            after.push_back(p.color);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after) << "split must only reorder";
    }
    // Every point as near to B as to A: A stands alone.
    color_point_t pts[4] = {{{-10, 0, 0}, 0}, {{0, 5, 0}, 1}, {{0, -5, 0}, 2}, {{10, 0, 0}, 3}};
    int32_t fa, fb;
    EXPECT_EQ(calc.split_points(pts, 4, fa, fb), 1);
    EXPECT_EQ(fa, -1);
}

// --- block array --------------------------------------------------------------

TEST(BlockArrayTest, GrowsByBlocksAndCopies)
{
    BlockArray<int, 3> a;
    for (int i = 0; i < 20; ++i)
        a.push_back(i);
    EXPECT_EQ(a.size, 20u);
    EXPECT_EQ(a.capacity, 24);
    EXPECT_EQ(a.blocks.size(), 3u);
    BlockArray<int, 3> b(a);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(b[uint32_t(i)], i);
    uint32_t count = 0;
    auto last = b.popBlock(count);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(last[3], 19);
    EXPECT_EQ(b.size, 16u);
    EXPECT_EQ(b.capacity, 16);
}

// --- colour point tree against brute force -----------------------------------

class ColorTreeBruteForce : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ColorTreeBruteForce, QueriesMatchBruteForce)
{
    const auto [n, clustered] = GetParam();
    const int32_t spread = 20000;
    auto pts = randomPoints(n, uint32_t(n) * 31 + clustered, spread, clustered);
    ColorPointTree tree;
    for (const auto& p : pts)
        tree.add_point(p);
    tree.build_tree();
    ASSERT_EQ(tree.points.size(), size_t(n));
    // The cheaper tree for presence questions answers them alike.
    ColorPointTree presence;
    for (const auto& p : pts)
        presence.add_point(p);
    presence.build_presence_tree();
    ASSERT_EQ(presence.points.size(), size_t(n));

    std::mt19937 gen(99);
    std::uniform_int_distribution<int32_t> coord(-spread, spread);
    std::uniform_int_distribution<int32_t> radius(0, spread / 4);
    for (int q = 0; q < 400; ++q) {
        const ColorPos3i p{coord(gen), coord(gen), coord(gen)};
        const int32_t ra = radius(gen), rb = radius(gen);
        const int32_t r1 = std::min(ra, rb), r2 = std::max(ra, rb);
        int64_t best = INT64_MAX;
        for (const auto& c : pts)
            best = std::min(best, dist2(c.point, p));
        const bool in1 = best < int64_t(r1) * r1, in2 = best < int64_t(r2) * r2;

        EXPECT_EQ(tree.find_color(p, r1), in1);
        EXPECT_EQ(tree.find_color(p, r1, r2), in1 ? 1 : (in2 ? 2 : 0));
        EXPECT_EQ(presence.find_color(p, r1), in1);
        EXPECT_EQ(presence.find_color(p, r2), in2);
        EXPECT_EQ(presence.find_color(p, r1, r2), in1 ? 1 : (in2 ? 2 : 0));

        uint32_t color = 0xDEADBEEF;
        ASSERT_EQ(tree.find_nearest_color(p, r2, color), in2);
        if (in2) {
            const int64_t got = dist2(pts[color].point, p);
            // The search rounds its bound to whole units: within one unit of the best.
            EXPECT_LE(std::sqrt(double(got)), std::sqrt(double(best)) + 1.0);
        } else {
            EXPECT_EQ(color, 0xDEADBEEFu);
        }

        color = 0xDEADBEEF;
        const int32_t state = tree.find_nearest_color(p, r1, r2, color);
        EXPECT_EQ(state, in1 ? 1 : (in2 ? 2 : 0));
        if (state == 1)
            EXPECT_LE(std::sqrt(double(dist2(pts[color].point, p))), std::sqrt(double(best)) + 1.0);
        else
            EXPECT_EQ(color, 0xDEADBEEFu);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ColorTreeBruteForce,
                         testing::Combine(testing::Values(0, 1, 32, 33, 500, 5000), testing::Bool()));

// Presence trees split boxes at their middle: coincident points, points on
// one line, and a crowd beside one far point must still end in leaves and
// answer as a search of every point.
TEST(ColorTreePresence, DegenerateSetsAnswerAsBruteForce)
{
    struct Case {
        const char* name;
        std::vector<color_point_t> pts;
    };
    std::vector<Case> cases;
    cases.push_back({"coincident", std::vector<color_point_t>(1000, color_point_t{{7, -3, 11}, 1})});
    Case line{"line", {}};
    for (int i = 0; i < 700; ++i)
        line.pts.push_back({{i % 5, 0, 0}, uint32_t(i)});
    cases.push_back(line);
    Case crowd{"crowd", std::vector<color_point_t>(500, color_point_t{{0, 0, 0}, 2})};
    crowd.pts.push_back({{1000000, 0, 0}, 3});
    crowd.pts.push_back({{1, 1, 1}, 4});
    cases.push_back(crowd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorPointTree tree;
        for (const auto& p : c.pts)
            tree.add_point(p);
        tree.build_presence_tree();
        ASSERT_EQ(tree.points.size(), c.pts.size());
        for (const auto& n : tree.nodes) {
            if (n.radius & ColorPointTree::LeafFlag) {
                EXPECT_LE(n.right - n.left, ColorPointTree::MaxLeafPoints);
            }
        }
        for (const ColorPos3i q : {ColorPos3i{7, -3, 12}, ColorPos3i{2, 3, 0}, ColorPos3i{999990, 0, 0},
                                   ColorPos3i{500000, 0, 0}, ColorPos3i{-4, 0, 0}})
            for (const int32_t r : {0, 1, 2, 4, 11, 500001}) {
                bool in = false;
                for (const auto& p : c.pts)
                    in = in || dist2(p.point, q) < int64_t(r) * r;
                EXPECT_EQ(tree.find_color(q, r), in) << q.x << "," << q.y << "," << q.z << " r " << r;
            }
    }
}

TEST(ColorPointTreeTest, ShapeAndEdgeCases)
{
    ColorPointTree small;
    for (int i = 0; i < 32; ++i)
        small.add_point({{i, 0, 0}, uint32_t(i)});
    small.build_tree();
    ASSERT_EQ(small.nodes.size(), 1u);
    EXPECT_TRUE(small.nodes[0].radius & ColorPointTree::LeafFlag);

    ColorPointTree big;
    for (int i = 0; i < 33; ++i)
        big.add_point({{i, 0, 0}, uint32_t(i)});
    big.build_tree();
    ASSERT_EQ(big.nodes.size(), 3u);
    EXPECT_FALSE(big.nodes.back().radius & ColorPointTree::LeafFlag);

    // Squared distance exactly r^2 is outside; equal radii never give 2.
    ColorPointTree t;
    t.add_point({{3, 4, 0}, 7});
    t.add_point({{-3, -4, 0}, 8});
    t.build_tree();
    EXPECT_FALSE(t.find_color({0, 0, 0}, 5));
    EXPECT_TRUE(t.find_color({0, 0, 0}, 6));
    EXPECT_EQ(t.find_color({0, 0, 0}, 5, 5), 0);
    EXPECT_EQ(t.find_color({0, 0, 0}, 4, 6), 2);
    uint32_t c = 0;
    EXPECT_EQ(t.find_nearest_color({0, 0, 0}, 4, 6, c), 2);
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(t.find_nearest_color({1, 1, 0}, 6, 9, c), 1);
    EXPECT_EQ(c, 7u);
}

TEST(ColorPointTreeTest, LargeCellsSpillIntoBlocksThenMerge)
{
    ColorPointTree t;
    for (int i = 0; i < 65537; ++i)
        t.add_point({{i % 1000, i / 1000, 0}, uint32_t(i)});
    ASSERT_TRUE(t.extra_points);
    EXPECT_EQ(t.points.size(), 65536u);
    EXPECT_EQ(t.extra_points->size, 1u);
    ColorPointTree copy(t);
    ASSERT_TRUE(copy.extra_points);
    EXPECT_EQ(copy.extra_points->size, 1u);
    t.build_tree();
    EXPECT_FALSE(t.extra_points);
    EXPECT_EQ(t.points.size(), 65537u);
    uint32_t c = 0;
    ASSERT_TRUE(t.find_nearest_color({536, 65, 0}, 2, c));
    EXPECT_EQ(c, 65536u);
}

// --- hash map and tree grid ---------------------------------------------------

TEST(HashMapTest, HashesAndBucketsAsDocumented)
{
    EXPECT_EQ(detail::hashKey(std::array<short, 2>{3, 5}), 196613u);
    EXPECT_EQ(detail::hashKey(std::array<short, 2>{3, 5}) % 17, 8u);
    EXPECT_EQ(detail::hashKey(std::array<short, 2>{-1, -1}), 4294901759u);
    EXPECT_EQ(detail::hashKey(std::array<short, 2>{-1, -1}) % 17, 16u);
    EXPECT_EQ(detail::hashKey(std::array<short, 3>{1, 2, 3}), 4295098371ull);
    EXPECT_EQ(detail::hashKey(std::array<short, 3>{1, 2, 3}) % 17, 6u);
}

TEST(HashMapTest, GrowsBeforeInsertionAndClearKeepsBuckets)
{
    HashMap<std::array<short, 2>, int> map;
    for (short i = 0; i < 17; ++i) {
        map.growBeforeInsert();
        EXPECT_TRUE(map.insert_private({{i, short(-i)}, i}).second);
    }
    EXPECT_EQ(map.bucketCount(), 17);
    map.growBeforeInsert();
    map.insert_private({{100, 100}, 100});
    EXPECT_EQ(map.bucketCount(), 29);
    for (short i = 0; i < 60; ++i) {
        map.growBeforeInsert();
        map.insert_private({{short(i * 7), 3}, i});
    }
    EXPECT_EQ(map.bucketCount(), 89);
    map.clear();
    EXPECT_EQ(map.bucketCount(), 89);
    EXPECT_EQ(map.prime_index, 4);
    EXPECT_EQ(map.item_count, 0);
    EXPECT_EQ(map.find({0, 0}), nullptr);
}

TEST(HashMapTest, FindsEveryKeyWithBlockItems)
{
    using Map = HashMap<std::array<short, 3>, int, BlockArray<std::pair<std::array<short, 3>, int>, 12>>;
    Map map;
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> k(-300, 300);
    std::map<std::array<short, 3>, int> reference;
    for (int i = 0; i < 20000; ++i) {
        const std::array<short, 3> key{short(k(gen)), short(k(gen) / 30), short(k(gen) / 30)};
        map.growBeforeInsert();
        auto [item, inserted] = map.insert_private({key, i});
        EXPECT_EQ(inserted, reference.count(key) == 0);
        if (inserted)
            reference[key] = i;
        EXPECT_EQ(item->second, reference[key]);
    }
    EXPECT_EQ(size_t(map.item_count), reference.size());
    for (const auto& [key, value] : reference) {
        const int* v = map.find(key);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, value);
    }
    Map moved(std::move(map));
    EXPECT_EQ(map.item_count, 0);
    EXPECT_NE(moved.find(reference.begin()->first), nullptr);
}

TEST(AddTreeColorPointTest, GridCellsRoundDown)
{
    EXPECT_EQ(gridCell(-1, 7000), -1);
    EXPECT_EQ(gridCell(-7000, 7000), -1);
    EXPECT_EQ(gridCell(-7001, 7000), -2);
    EXPECT_EQ(gridCell(6999, 7000), 0);
    EXPECT_EQ(gridCell(7000, 7000), 1);
    AddTreeColorPoint adder;
    const int32_t cells[3] = {7000, 7000, 7000};
    adder.init_vals(cells, 7000, nullptr, nullptr);
    EXPECT_EQ(adder.get_grid_xy_pos(7000, -1), int32_t(0xFFFF0001u));
}

TEST(AddTreeColorPointTest, PointsReachNeighbourColumnsWithinRadius)
{
    AddTreeColorPoint adder;
    const int32_t cells[3] = {1000, 1000, 1000};
    int calls = 0;
    static int* s_calls = nullptr;
    s_calls = &calls;
    ColorProgressFn cb = [](double, ColorData*) { ++*s_calls; };

    // Radius 0: a current point lands only in its own column; others nowhere.
    adder.init_vals(cells, 0, cb, nullptr);
    std::vector<std::vector<color_point_t>> entries(5);
    entries[0] = {{{500, 500, -500}, 1}}; // z cell -1 (prev for k = 0)
    entries[1] = {{{500, 500, 500}, 2}};  // z cell 0
    entries[2] = {{{500, 500, 1500}, 3}}; // z cell 1
    ColorTreeMap map;
    adder.add_color_points(map, entries, 0, 0.1);
    EXPECT_EQ(map.item_count, 1);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(entries[0].empty());

    // A point 100 units from a column edge reaches that neighbour with radius 150.
    adder.init_vals(cells, 150, nullptr, nullptr);
    entries.assign(5, {});
    entries[1] = {{{100, 500, 500}, 9}};
    adder.add_color_points(map, entries, 0, 0.0);
    EXPECT_EQ(map.item_count, 2);
    EXPECT_NE(map.find({-1, 0}), nullptr);
    EXPECT_NE(map.find({0, 0}), nullptr);

    // A prev point farther than the radius from the top of its z cell lands nowhere;
    // the entry it came from is freed.
    entries.assign(5, {});
    entries[1] = {{{500, 500, 100}, 4}}; // z cell 0 seen from k = 1: 899 below the top
    adder.add_color_points(map, entries, 1, 0.0);
    EXPECT_EQ(map.item_count, 0);
    EXPECT_TRUE(entries[1].empty());
}

// The grid as the one-point-at-a-time road fills it: the previous, current
// and next layers' points in turn.
static ColorTreeMap pointByPoint(AddTreeColorPoint& adder, const std::vector<std::vector<color_point_t>>& entries)
{
    ColorTreeMap reference;
    for (const color_point_t& p : entries[0])
        adder.add_color_point_prev(reference, p);
    for (const color_point_t& p : entries[1])
        adder.add_color_point_curr(reference, p);
    for (const color_point_t& p : entries[2])
        adder.add_color_point_next(reference, p);
    return reference;
}

// A grid built at once holds in every column the same points, in the same
// order (the tree's shape depends on it), as one built point by point, and
// sizes each column's points exactly: no slack, no overflow blocks, even for
// a column past the point vector's growth limit.
TEST(AddTreeColorPointTest, GridBuiltAtOnceMatchesPointByPoint)
{
    const int32_t cells[3] = {1000, 1000, 1000};
    AddTreeColorPoint adder;
    adder.init_vals(cells, 400, nullptr, nullptr);
    std::vector<std::vector<color_point_t>> entries(4);
    std::mt19937 gen(5);
    std::uniform_int_distribution<int32_t> xy(-2500, 2500), z(-1000, 1999);
    for (int i = 0; i < 30000; ++i) {
        const color_point_t p{{xy(gen), xy(gen), z(gen)}, uint32_t(i)};
        entries[size_t(gridCell(p.point.z, 1000) + 1)].push_back(p);
    }
    // One crowded column: more points than one vector grows to.
    for (int i = 0; i < 70000; ++i)
        entries[1].push_back({{7500 + i % 100, 7500 + i / 1000, 500}, uint32_t(100000 + i)});

    ColorTreeMap reference = pointByPoint(adder, entries);

    ColorTreeMap map;
    adder.add_color_points(map, entries, 0, 0.0);
    EXPECT_TRUE(entries[0].empty());
    ASSERT_EQ(map.item_count, reference.item_count);
    for (int32_t i = 0; i < reference.item_count; ++i) {
        const auto& [key, expected] = reference.items[uint32_t(i)];
        EXPECT_EQ(map.items[uint32_t(i)].first, key) << i; // columns in the same order
        const ColorPointTree* tree = map.find(key);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->extra_points, nullptr);
        EXPECT_EQ(tree->points.capacity(), tree->points.size());
        // Built, the points are shuffled by a permutation fixed by their
        // count: equal built trees mean equal orders as added.
        ColorPointTree built = expected, mine = *tree;
        built.build_tree();
        mine.build_tree();
        ASSERT_EQ(mine.points.size(), built.points.size()) << i;
        for (size_t j = 0; j < built.points.size(); ++j) {
            ASSERT_EQ(mine.points[j].color, built.points[j].color) << i << " " << j;
            ASSERT_EQ(mine.points[j].point.x, built.points[j].point.x);
            ASSERT_EQ(mine.points[j].point.z, built.points[j].point.z);
        }
        ASSERT_EQ(mine.nodes.size(), built.nodes.size());
        for (size_t j = 0; j < built.nodes.size(); ++j) {
            EXPECT_EQ(mine.nodes[j].radius, built.nodes[j].radius);
            EXPECT_EQ(mine.nodes[j].left, built.nodes[j].left);
        }
    }
    const ColorPointTree* crowded = map.find({7, 7});
    ASSERT_NE(crowded, nullptr);
    EXPECT_GT(crowded->points.size(), 65536u);
}

// Points in walking order share their columns with the point before: the
// columns found for one point serve the next. Walks across ordinary columns
// and across the last grid column (whose neighbour index wraps) fill the
// same columns, in the same order, as points added one by one.
TEST(AddTreeColorPointTest, WalkingPointsFillColumnsAsOneByOne)
{
    const int32_t cells[3] = {1000, 1000, 1000};
    AddTreeColorPoint adder;
    adder.init_vals(cells, 400, nullptr, nullptr);
    for (const int32_t start : {-3000, 32766 * 1000}) {
        SCOPED_TRACE(start);
        std::vector<std::vector<color_point_t>> entries(3);
        for (int i = 0; i < 3000; ++i) {
            const int32_t t = start + i * 7;
            entries[size_t(i % 3)].push_back({{t, start / 2 + (i * 13) % 2500, 100 + (i % 3) * 300}, uint32_t(i)});
        }
        ColorTreeMap reference = pointByPoint(adder, entries);
        ColorTreeMap map;
        adder.add_color_points(map, entries, 0, 0.0);
        ASSERT_EQ(map.item_count, reference.item_count);
        for (int32_t i = 0; i < reference.item_count; ++i) {
            const auto& [key, expected] = reference.items[uint32_t(i)];
            ASSERT_EQ(map.items[uint32_t(i)].first, key) << i;
            const auto& mine = map.items[uint32_t(i)].second.points;
            ASSERT_EQ(mine.size(), expected.points.size()) << i;
            for (size_t j = 0; j < mine.size(); ++j)
                ASSERT_EQ(mine[j].color, expected.points[j].color) << i << " " << j;
        }
    }
}

// A map rebuilt for the next z cell builds its trees in the memory of the
// trees it held. Whatever it held before (built trees, a crowded column,
// many more or fewer columns), it then holds the same columns, points and
// built trees as a map built fresh, nothing of the old grid is left in it
// (an unbuilt tree has no nodes), and no column keeps more than twice the
// memory its points need.
TEST(AddTreeColorPointTest, RebuiltGridMatchesAFreshOne)
{
    const int32_t cells[3] = {1000, 1000, 1000};
    AddTreeColorPoint adder;
    adder.init_vals(cells, 400, nullptr, nullptr);
    struct Grid {
        int points;
        int32_t spread;
        int crowded; // points in one extra column
    };
    const Grid grids[] = {{30000, 2500, 70000}, {3000, 1500, 0}, {40000, 4500, 0}, {500, 300, 2000},
                          {30000, 2500, 70000}};
    ColorTreeMap reused;
    for (size_t g = 0; g < std::size(grids); ++g) {
        SCOPED_TRACE(g);
        std::mt19937 gen(uint32_t(11 + g));
        std::uniform_int_distribution<int32_t> xy(-grids[g].spread, grids[g].spread), z(-1000, 1999);
        std::vector<std::vector<color_point_t>> entries(4);
        for (int i = 0; i < grids[g].points; ++i) {
            const color_point_t p{{xy(gen), xy(gen), z(gen)}, uint32_t(i)};
            entries[size_t(gridCell(p.point.z, 1000) + 1)].push_back(p);
        }
        for (int i = 0; i < grids[g].crowded; ++i)
            entries[1].push_back({{7500 + i % 100, 7500 + i / 1000, 500}, uint32_t(100000 + i)});
        std::vector<std::vector<color_point_t>> copy = entries;

        ColorTreeMap fresh;
        adder.add_color_points(fresh, copy, 0, 0.0);
        adder.add_color_points(reused, entries, 0, 0.0);
        ASSERT_EQ(reused.item_count, fresh.item_count);
        for (int32_t i = 0; i < fresh.item_count; ++i) {
            ColorPointTree& mine = reused.items[uint32_t(i)].second;
            ColorPointTree& expected = fresh.items[uint32_t(i)].second;
            ASSERT_EQ(reused.items[uint32_t(i)].first, fresh.items[uint32_t(i)].first) << i;
            ASSERT_EQ(reused.find(fresh.items[uint32_t(i)].first), &mine) << i;
            EXPECT_TRUE(mine.nodes.empty()) << i;
            EXPECT_EQ(mine.extra_points, nullptr) << i;
            EXPECT_LE(mine.points.capacity(), 2 * mine.points.size()) << i;
            // Every other column is built as each search builds it; the
            // rest stay unbuilt into the next rebuild.
            if (i % 3 == 0) {
                mine.build_tree();
                expected.build_tree();
            } else if (i % 3 == 1) {
                mine.build_presence_tree();
                expected.build_presence_tree();
            }
            ASSERT_EQ(mine.points.size(), expected.points.size()) << i;
            for (size_t j = 0; j < expected.points.size(); ++j) {
                ASSERT_EQ(mine.points[j].color, expected.points[j].color) << i << " " << j;
                ASSERT_EQ(mine.points[j].point.x, expected.points[j].point.x) << i << " " << j;
                ASSERT_EQ(mine.points[j].point.y, expected.points[j].point.y) << i << " " << j;
                ASSERT_EQ(mine.points[j].point.z, expected.points[j].point.z) << i << " " << j;
            }
            ASSERT_EQ(mine.nodes.size(), expected.nodes.size()) << i;
            for (size_t j = 0; j < expected.nodes.size(); ++j) {
                EXPECT_EQ(mine.nodes[j].radius, expected.nodes[j].radius) << i << " " << j;
                EXPECT_EQ(mine.nodes[j].left, expected.nodes[j].left) << i << " " << j;
                EXPECT_EQ(mine.nodes[j].right, expected.nodes[j].right) << i << " " << j;
                EXPECT_EQ(mine.nodes[j].center.x, expected.nodes[j].center.x) << i << " " << j;
            }
        }
    }
}
