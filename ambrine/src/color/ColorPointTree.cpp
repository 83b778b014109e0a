/*
 * Builds a binary tree of bounding balls over coloured points and answers radius queries on it.
 * Points arrive through add_point, first into a vector and later into blocks; a build step gathers
 * them into one array, reorders it in place and gives each leaf a contiguous range of it. Parents
 * refer to children by index and are stored after them, so a query starts at the last node. It
 * descends into the nearer child first and skips balls its current reach cannot touch. Building
 * must come before querying: without nodes, every query reports nothing.
 */
#include "color/ColorPointTree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <utility>

namespace Ambrine {

namespace {

// Vectors stop doubling at this size; later points grow by blocks.
constexpr size_t kVectorLimit = 65536;
// The root's sphere is never computed: it holds everything.
constexpr uint32_t kRootRadius = 0x3FFFFFFF;

int64_t dist2(const ColorPos3i& a, const ColorPos3i& b)
{
    // Widened before subtracting, because two int32 coordinates of opposite sign can differ by
    // more than int32 holds.
    const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y, dz = int64_t(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

int64_t squared(int64_t v) { return v * v; }

// The flag shares a word with the radius, so the radius must be masked before it serves as a
// length, as enters does.
bool isLeaf(const color_point_tree_node_t& n) { return (n.radius & ColorPointTree::LeafFlag) != 0; }

// Adding 0.5 before the cut rounds to the nearest unit: a squared distance of 10 gives 3, 13 gives
// 4.
int32_t roundedDist(int64_t d2) { return int32_t(std::sqrt(double(d2)) + 0.5); }

// A tree's vectors may come from an earlier tree (see AddTreeColorPoint):
// they are cut down only when most of them lies unused, not reallocated for
// every bit of slack.
template <typename T>
void trimSlack(std::vector<T>& v)
{
    // With 100 elements, a capacity of 180 stays and one of 250 is cut.
    if (v.capacity() > 2 * v.size())
        v.shrink_to_fit();
}

} // namespace

// Written by hand because the unique_ptr member cannot be copied; the blocks are cloned instead.
// The sphere member starts fresh: only the build functions use it, not the queries.
ColorPointTree::ColorPointTree(const ColorPointTree& other) : nodes(other.nodes), points(other.points)
{
    if (other.extra_points)
        extra_points = std::make_unique<BlockArray<color_point_t, 15>>(*other.extra_points);
}

ColorPointTree& ColorPointTree::operator=(const ColorPointTree& other)
{
    if (this != &other) {
        // The copy is completed before this tree changes, so an allocation that throws leaves the
        // old contents intact.
        ColorPointTree tmp(other);
        *this = std::move(tmp);
    }
    return *this;
}

void ColorPointTree::add_point(const color_point_t& p)
{
    if (!extra_points) {
        // The vector is left only when it is both past the limit and full, since one more
        // push_back would reallocate it. Spare capacity beyond the limit is used up first. Once
        // blocks exist, later points go there too.
        if (!(points.size() >= kVectorLimit && points.size() == points.capacity())) {
            points.push_back(p);
            return;
        }
        extra_points = std::make_unique<BlockArray<color_point_t, 15>>();
    }
    extra_points->push_back(p);
}

void ColorPointTree::gather_points()
{
    if (extra_points) {
        // One allocation for the final size, so the inserts below do not regrow the vector.
        points.reserve(points.size() + extra_points->size);
        while (!extra_points->blocks.empty()) {
            uint32_t count = 0;
            // Each block is released at the end of its pass, so blocks and their copies do not all
            // exist side by side.
            std::unique_ptr<color_point_t[]> block = extra_points->popBlock(count);
            points.insert(points.end(), block.get(), block.get() + count);
        }
        extra_points.reset();
    } else {
        trimSlack(points);
    }
}

void ColorPointTree::build_tree()
{
    gather_points();
    const int32_t count = int32_t(points.size());
    // Seeded with the point count, so the same points added in the same order are shuffled alike
    // on each run with the same standard library.
    std::mt19937 gen(static_cast<std::mt19937::result_type>(count));
    for (int32_t j = count - 1; j >= 1; --j) {
        std::uniform_int_distribution<int32_t> pick(0, j);
        std::swap(points[size_t(j)], points[size_t(pick(gen))]);
    }

    nodes.clear();
    // Up to 32 points, or none at all, make a root that is itself a leaf; an empty range simply
    // matches nothing.
    if (count > MaxLeafPoints)
        insert_parent_node(0, count, true);
    else
        insert_leaf_node(0, count, true);
    trimSlack(nodes);
}

void ColorPointTree::build_presence_tree()
{
    gather_points();
    nodes.clear();
    // An estimate from half-full leaves, not a bound: 1000 points reserve 63 nodes, and the vector
    // can still grow if the splits are uneven.
    nodes.reserve(size_t(points.size() / (MaxLeafPoints / 2) + 1));
    insert_box_node(0, int32_t(points.size()), true);
    trimSlack(nodes);
}

// Appends the subtree for points [begin, end) and returns its root's index. May reorder points
// within that range, but not outside it, so ranges already given to finished leaves stay valid.
int32_t ColorPointTree::insert_box_node(int32_t begin, int32_t end, bool isRoot)
{
    // Named minima and maxima: the compiler keeps them in registers.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, z0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN, z1 = INT32_MIN;
    for (const color_point_t *p = points.data() + begin, *e = points.data() + end; p != e; ++p) {
        x0 = std::min(x0, p->point.x);
        x1 = std::max(x1, p->point.x);
        y0 = std::min(y0, p->point.y);
        y1 = std::max(y1, p->point.y);
        z0 = std::min(z0, p->point.z);
        z1 = std::max(z1, p->point.z);
    }
    const int32_t lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    color_point_tree_node_t node;
    uint32_t radius = kRootRadius;
    if (!isRoot && end > begin) {
        node.center = {int32_t((int64_t(lo[0]) + hi[0]) / 2), int32_t((int64_t(lo[1]) + hi[1]) / 2),
                       int32_t((int64_t(lo[2]) + hi[2]) / 2)};
        // The box's farthest corner from the centre bounds every point: no
        // second pass over them. Rounded up.
        int64_t far = 0;
        for (int a = 0; a < 3; ++a) {
            const int32_t c = a == 0 ? node.center.x : a == 1 ? node.center.y : node.center.z;
            // Takes the larger side per axis, because the halved centre is truncated: with ends -3
            // and 0 it is -1, which lies 2 from one end and 1 from the other.
            far += squared(std::max(int64_t(hi[a]) - c, int64_t(c) - lo[a]));
        }
        int64_t r = int64_t(std::sqrt(double(far)));
        // The root was truncated, and a ball too small would make queries skip points it should
        // hold: 50 gives 7, raised to 8 because 49 is less than 50.
        while (r * r < far)
            ++r;
        radius = uint32_t(r);
    }
    if (end - begin <= MaxLeafPoints) {
        node.radius = radius | LeafFlag;
        node.left = begin;
        node.right = end;
    } else {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (int64_t(hi[a]) - lo[a] > int64_t(hi[axis]) - lo[axis])
                axis = a;
        // Split at the middle of the box's longest side, not at the median
        // point: one pass without data-dependent branches in place of a
        // selection. Both halves keep points (the box's ends), so the
        // recursion ends; only a box of equal points splits by count.
        int32_t mid = begin + (end - begin) / 2;
        if (hi[axis] > lo[axis]) {
            // Rounds towards the low end, so lo <= cut < hi: the lowest point goes left and the
            // highest right.
            const int32_t cut = int32_t(lo[axis] + (int64_t(hi[axis]) - lo[axis]) / 2);
            color_point_t* const p = points.data();
            int32_t i = begin;
            // Before each step, [begin, i) holds points up to the cut and [i, j) those above it.
            // Coordinates 0, 9, 2 with cut 4 become 0, 2, 9, and i ends at 2.
            for (int32_t j = begin; j < end; ++j) {
                const color_point_t v = p[j];
                const int32_t c = axis == 0 ? v.point.x : axis == 1 ? v.point.y : v.point.z;
                p[j] = p[i];
                p[i] = v;
                i += c <= cut ? 1 : 0;
            }
            mid = i;
        }
        node.radius = radius & ~LeafFlag;
        node.left = insert_box_node(begin, mid, false);
        node.right = insert_box_node(mid, end, false);
    }
    // Pushed only after both recursive calls, which may reallocate nodes; that is why node is a
    // local and children are kept as indices.
    nodes.push_back(node);
    return int32_t(nodes.size()) - 1;
}

int32_t ColorPointTree::insert_leaf_node(int32_t begin, int32_t end, bool isRoot)
{
    color_point_tree_node_t node;
    // Queries enter the root without testing its ball, so its centre is not needed here.
    if (isRoot) {
        node.radius = kRootRadius | LeafFlag;
    } else {
        min_sphere_t s;
        sphere.get_sphere(points.data() + begin, end - begin, s);
        node.center = s.center;
        node.radius = (uint32_t(s.radius) & ~LeafFlag) | LeafFlag;
    }
    node.left = begin;
    node.right = end;
    nodes.push_back(node);
    return int32_t(nodes.size()) - 1;
}

int32_t ColorPointTree::insert_child(int32_t begin, int32_t end)
{
    return end - begin > MaxLeafPoints ? insert_parent_node(begin, end, false) : insert_leaf_node(begin, end, false);
}

int32_t ColorPointTree::insert_parent_node(int32_t begin, int32_t end, bool isRoot)
{
    min_sphere_t s;
    if (isRoot) {
        s.radius = int32_t(kRootRadius);
        s.index = -1;
    } else {
        sphere.get_sphere(points.data() + begin, end - begin, s);
    }
    // The first d points of the range become the left child and the rest the right. The recursion
    // ends only if d lies strictly between 0 and the range's length.
    const int32_t d = sphere.split_sphere(points.data() + begin, end - begin, s);
    color_point_tree_node_t node;
    node.center = s.center;
    node.radius = uint32_t(s.radius) & ~LeafFlag;
    node.left = insert_child(begin, begin + d);
    node.right = insert_child(begin + d, end);
    nodes.push_back(node);
    return int32_t(nodes.size()) - 1;
}

// Tells whether a ball around the query point can overlap the child's ball, comparing squares to
// avoid a root. With radius 10 and reach 5, a centre exactly 15 away is skipped; that loses
// nothing, because the leaves also test strictly below the reach.
bool ColorPointTree::enters(const color_point_tree_node_t& child, int64_t d2, int64_t reach)
{
    const int64_t r = int64_t(child.radius & ~LeafFlag) + reach;
    return d2 < r * r;
}

ColorPointTree::Children ColorPointTree::orderChildren(const color_point_tree_node_t& node,
                                                       const ColorPos3i& p) const
{
    // Each child's distance is taken once: it orders the children and then
    // decides whether each is entered.
    const color_point_tree_node_t& l = nodes[size_t(node.left)];
    // The returned pointers refer into nodes, so they hold only while the vector is unchanged. On
    // equal distances the right child comes first.
    const color_point_tree_node_t& r = nodes[size_t(node.right)];
    const int64_t dL = dist2(l.center, p);
    const int64_t dR = dist2(r.center, p);
    if (dL < dR)
        return {&l, &r, dL, dR};
    return {&r, &l, dR, dL};
}

// --- one radius: any point --------------------------------------------------

bool ColorPointTree::find_color(const ColorPos3i& p, int32_t r) const
{
    return !nodes.empty() && find_color(root(), p, r);
}

bool ColorPointTree::find_color_leaf(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r) const
{
    const int64_t r2 = squared(r);
    for (int32_t i = node.left; i < node.right; ++i)
        if (dist2(points[size_t(i)].point, p) < r2)
            return true;
    return false;
}

bool ColorPointTree::find_color(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r) const
{
    if (isLeaf(node))
        return find_color_leaf(node, p, r);
    const Children c = orderChildren(node, p);
    if (enters(*c.nearNode, c.nearDist, r) && find_color(*c.nearNode, p, r))
        return true;
    // Reached only when the near side found nothing, as one hit settles the answer.
    return enters(*c.farNode, c.farDist, r) && find_color(*c.farNode, p, r);
}

// --- two radii: any point ---------------------------------------------------

int32_t ColorPointTree::find_color(const ColorPos3i& p, int32_t r1, int32_t r2) const
{
    // An outer radius no larger than the inner adds nothing, so the result is then 1 or 0.
    if (r1 >= r2)
        return find_color(p, r1) ? 1 : 0;
    return nodes.empty() ? 0 : find_color(root(), p, r1, r2);
}

int32_t ColorPointTree::find_color_leaf(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r1,
                                        int32_t r2) const
{
    const int64_t inner = squared(r1), outer = squared(r2);
    int32_t result = 0;
    for (int32_t i = node.left; i < node.right; ++i) {
        const int64_t d = dist2(points[size_t(i)].point, p);
        if (d < inner)
            return 1;
        // No early return here, since a later point may still be within r1: with radii 3 and 5,
        // squared distances 16 then 4 give 2 first and finally 1.
        if (d < outer)
            result = 2;
    }
    return result;
}

int32_t ColorPointTree::find_color_child(const color_point_tree_node_t& node, int64_t d2, const ColorPos3i& p,
                                         int32_t r1, int32_t r2) const
{
    return enters(node, d2, r2) ? find_color(node, p, r1, r2) : 0;
}

int32_t ColorPointTree::find_color(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r1,
                                   int32_t r2) const
{
    if (isLeaf(node))
        return find_color_leaf(node, p, r1, r2);
    const Children c = orderChildren(node, p);
    const int32_t nearResult = find_color_child(*c.nearNode, c.nearDist, p, r1, r2);
    if (nearResult == 1)
        return 1;
    // The outer radius is already satisfied, so only a point within r1 on the far side can change
    // the answer; the cheaper one-radius search looks for it.
    if (nearResult == 2)
        return enters(*c.farNode, c.farDist, r1) && find_color(*c.farNode, p, r1) ? 1 : 2;
    return find_color_child(*c.farNode, c.farDist, p, r1, r2);
}

// --- one radius: nearest ----------------------------------------------------

bool ColorPointTree::find_nearest_color(const ColorPos3i& p, int32_t r, uint32_t& color) const
{
    if (nodes.empty())
        return false;
    int32_t best = -1;
    // Starts as the search radius and shrinks with each find, tightening both the ball tests and
    // the leaf tests that follow.
    int32_t dist = r;
    find_nearest(root(), p, best, dist);
    if (best < 0)
        return false;
    // Written only on success; a failed search leaves the caller's color as it was.
    color = points[size_t(best)].color;
    return true;
}

void ColorPointTree::find_nearest_leaf(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t& best,
                                       int32_t& dist) const
{
    int64_t bound = squared(dist);
    int32_t candidate = -1;
    for (int32_t i = node.left; i < node.right; ++i) {
        const int64_t d = dist2(points[size_t(i)].point, p);
        // Strict, so among equally near points of one leaf the first in array order wins.
        if (d < bound) {
            bound = d;
            candidate = i;
        }
    }
    if (candidate >= 0) {
        best = candidate;
        dist = roundedDist(bound);
    }
}

void ColorPointTree::find_nearest(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t& best,
                                  int32_t& dist) const
{
    if (isLeaf(node)) {
        find_nearest_leaf(node, p, best, dist);
        return;
    }
    const Children c = orderChildren(node, p);
    if (enters(*c.nearNode, c.nearDist, dist))
        find_nearest(*c.nearNode, p, best, dist);
    // Tested after the near side has returned, so a dist shortened there can rule this child out.
    if (enters(*c.farNode, c.farDist, dist))
        find_nearest(*c.farNode, p, best, dist);
}

// --- two radii: nearest -----------------------------------------------------

int32_t ColorPointTree::find_nearest_color(const ColorPos3i& p, int32_t r1, int32_t r2, uint32_t& color) const
{
    if (r1 >= r2)
        return find_nearest_color(p, r1, color) ? 1 : 0;
    if (nodes.empty())
        return 0;
    color_point_find_ret_t ret;
    // Stays at r1 until a point within r1 turns up, even after one is found in the outer band.
    int32_t dist = r1;
    find_nearest(root(), p, r1, r2, dist, color, ret);
    return ret.state;
}

void ColorPointTree::find_nearest_leaf(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r1,
                                       int32_t r2, int32_t& dist, uint32_t& color, color_point_find_ret_t& ret) const
{
    // Until something is found the leaf is searched out to r2; afterwards only points closer than
    // dist matter.
    int64_t bound = ret.state == 0 ? squared(r2) : squared(dist);
    int32_t candidate = -1;
    for (int32_t i = node.left; i < node.right; ++i) {
        const int64_t d = dist2(points[size_t(i)].point, p);
        if (d < bound) {
            bound = d;
            candidate = i;
        }
    }
    if (candidate < 0)
        return;
    // With radii 3 and 5, a nearest squared distance of 16 sets state 2 and leaves dist at 3. A
    // later leaf holding 4 passes the bound of 9, sets state 1 and shortens dist to 2. State 1 is
    // not lowered again, as this branch needs state 0.
    if (ret.state == 0 && bound >= squared(r1)) {
        ret.state = 2; // only the outer band holds points so far
        return;
    }
    ret.state = 1;
    dist = roundedDist(bound);
    color = points[size_t(candidate)].color;
}

void ColorPointTree::find_nearest(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r1, int32_t r2,
                                  int32_t& dist, uint32_t& color, color_point_find_ret_t& ret) const
{
    if (isLeaf(node)) {
        find_nearest_leaf(node, p, r1, r2, dist, color, ret);
        return;
    }
    const Children c = orderChildren(node, p);
    // The reach drops from r2 to dist as soon as any state is set. It is evaluated anew for the
    // far child, so the near side's result already counts there.
    if (enters(*c.nearNode, c.nearDist, ret.state != 0 ? dist : r2))
        find_nearest(*c.nearNode, p, r1, r2, dist, color, ret);
    if (enters(*c.farNode, c.farDist, ret.state != 0 ? dist : r2))
        find_nearest(*c.farNode, p, r1, r2, dist, color, ret);
}

} // namespace Ambrine
