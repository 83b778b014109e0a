/*
 * Answers nearest-point and along-a-line queries on a mesh through a tree of bounding boxes over
 * its faces. The constructor first gathers centroids and, if asked, the topology: vertices welded
 * by position, sides sorted to find neighbours, charts and components, then each component's
 * winding and main axis. The tree comes after, since its nodes record charts and its splits use
 * the centroids. Queries are const and read positions through a pointer to the source mesh, which
 * must therefore outlive the surface and keep its geometry. Throughout, distances are squared, and
 * equal hits go to the lower face index.
 */
#include "ProjectionSurface.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <numeric>

namespace repairappearance {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

using pointmath::sub;
using pointmath::add;
using pointmath::scale;
using pointmath::dot;
using pointmath::cross;
double axis(const Point& p, int a) { return a == 0 ? p.x : a == 1 ? p.y : p.z; }

// Squared distance from the point to the box, zero inside it. For a box from 0 to 2 on each axis,
// (5,1,-1) gives 9 + 0 + 1 = 10.
double boxDistance(const Box& b, const Point& p)
{
    double s = 0;
    for (int a = 0; a < 3; ++a) {
        const double v = std::max({axis(p, a) - axis(b.max, a), axis(b.min, a) - axis(p, a), 0.0});
        s += v * v;
    }
    return s;
}

void grow(Box& b, const Point& p)
{
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
}

double elapsedMs(std::chrono::steady_clock::time_point start)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                      .count()) /
           1e6;
}

Hit emptyHit() { return Hit{}; }

// Finds the representative, then points every entry passed on the way straight at it, so that long
// chains are walked only once.
std::uint32_t findSet(std::vector<std::uint32_t>& parent, std::uint32_t x)
{
    std::uint32_t root = x;
    while (parent[root] != root)
        root = parent[root];
    while (parent[x] != root) {
        const std::uint32_t next = parent[x];
        parent[x] = root;
        x = next;
    }
    return root;
}

// The later face's representative joins the earlier one's.
void joinSets(std::vector<std::uint32_t>& parent, std::uint32_t earlier, std::uint32_t later)
{
    const std::uint32_t a = findSet(parent, earlier), b = findSet(parent, later);
    if (a != b)
        parent[b] = a;
}

} // namespace

// Squared distance from o, measured along the line, to where the line first meets the box;
// infinity when it misses. The line runs both ways, so a box behind o counts too, and d need not
// have unit length. For the box 0 to 1, o (-3,0.5,0.5) and d (2,0,0), the line enters at t = 1.5,
// giving 4 * 2.25 = 9.
double Box::lineDistance(const Point& o, const Point& d) const
{
    double lo = -inf, hi = inf;
    for (int a = 0; a < 3; ++a) {
        const double da = axis(d, a), oa = axis(o, a);
        if (da != 0 || std::isnan(da)) {
            const double t1 = (axis(min, a) - oa) / da, t2 = (axis(max, a) - oa) / da;
            lo = std::max(lo, std::min(t1, t2));
            hi = std::min(hi, std::max(t1, t2));
            if (lo > hi)
                return inf;
        } else if (oa < axis(min, a) || oa > axis(max, a)) {
            // A line parallel to this pair of planes has no crossing with them; it must already
            // run between them.
            return inf;
        }
    }
    // The parameter nearest zero in the interval lo to hi; zero itself when o lies in the box.
    const double t = lo > 0 ? lo : hi < 0 ? hi : 0;
    return dot(d, d) * t * t;
}

// Builds everything in one go and throws Interrupted when the progress callback returns false, so
// no half-built surface is left to query. Without `topology`, each face remains its own chart, and
// neighbours, components and orientation stay unfilled; the queries test for that.
Surface::Surface(const repairwire::Mesh& source, const std::function<bool(double)>& progress, TransferStats* stats,
                 bool topology)
{
    const auto start = std::chrono::steady_clock::now();
    mesh = &source;
    progressPredicate = &progress;
    const std::uint32_t F = std::uint32_t(source.indices.size() / 3);
    faceOrder.resize(F);
    chart.resize(F);
    centroids.resize(3 * std::size_t(F));
    std::iota(faceOrder.begin(), faceOrder.end(), 0u);
    std::iota(chart.begin(), chart.end(), 0u);

    if (topology) {
        analyseTopology(stats);
    } else {
        for (std::uint32_t f = 0; f < F; ++f) {
            if (f % 8192 == 0)
                report(0.049 * f / F);
            const Point a = corner(f, 0), b = corner(f, 1), c = corner(f, 2);
            centroids[3 * std::size_t(f)] = float((a.x + b.x + c.x) / 3);
            centroids[3 * std::size_t(f) + 1] = float((a.y + b.y + c.y) / 3);
            centroids[3 * std::size_t(f) + 2] = float((a.z + b.z + c.z) / 3);
        }
        if (stats)
            stats->uniquePositions = 0;
    }

    std::uint64_t charts = 0;
    for (std::uint32_t f = 0; f < F; ++f) {
        // Replaces each parent link by its final representative. `passes` and the tree compare
        // chart entries directly, so none may be left pointing at an intermediate face.
        chart[f] = findSet(chart, f);
        if (chart[f] == f)
            ++charts;
    }
    if (stats) {
        stats->prepareMs = elapsedMs(start);
        stats->charts = charts;
    }

    report(0.05);
    const auto treeStart = std::chrono::steady_clock::now();
    // Only ranges of more than 8 faces are split, so in a split tree no leaf holds fewer than 4.
    // That means at most F/4 leaves and fewer than F/2 nodes, and this reserve covers the whole
    // tree.
    nodes.reserve(F / 2 + 1);
    build(0, F);

    // The callback belongs to the caller and is needed during construction only; from here on
    // `report` does nothing.
    progressPredicate = nullptr;
    // Only the build reads the centroids. The swap gives their memory back, which clear() would
    // not.
    std::vector<float>().swap(centroids);
    if (stats)
        stats->bvhMs = elapsedMs(treeStart);
    if (progress && !progress(0.1))
        throw Interrupted{};
}

// Leaves by exception, so the nested build and analysis steps need no stop status of their own.
void Surface::report(double fraction) const
{
    if (progressPredicate && *progressPredicate && !(*progressPredicate)(fraction))
        throw Interrupted{};
}

Point Surface::corner(std::uint32_t face, int k) const
{
    const float* p = mesh->positions.data() + 3 * std::size_t(mesh->indices[3 * std::size_t(face) + k]);
    return {p[0], p[1], p[2]};
}

// Makes the node for faceOrder[begin, end) and its subtree, and returns its index. Nodes are
// written through that index, as a reference would not survive a reallocation while the children
// are added. The root is always node 0, where the queries start.
std::uint32_t Surface::build(std::uint32_t begin, std::uint32_t end)
{
    const std::uint32_t n = std::uint32_t(nodes.size());
    nodes.emplace_back();
    const std::uint32_t F = std::uint32_t(faceOrder.size());
    if (progressPredicate && n % 2048 == 0)
        report(0.05 + 0.049 * double(placedFaces) / double(F));

    // The first box bounds whole faces and prunes the queries; the second bounds only the
    // centroids and picks the split axis.
    Box box, centres;
    for (std::uint32_t i = begin; i < end; ++i) {
        const std::uint32_t f = faceOrder[i];
        for (int k = 0; k < 3; ++k)
            grow(box, corner(f, k));
        const float* c = centroids.data() + 3 * std::size_t(f);
        grow(centres, {c[0], c[1], c[2]});
    }
    nodes[n].box = box;

    // A leaf is known by its nonzero count. An empty mesh gets a root with count 0, which would
    // read as an inner node, so `find` and `project` return before touching the tree when there
    // are no faces.
    if (end - begin <= 8) {
        nodes[n].first = begin;
        nodes[n].count = end - begin;
        placedFaces += end - begin;
        std::int32_t shared = -1;
        if (end > begin) {
            // The one chart shared by the leaf's faces, or -1 when they differ.
            shared = std::int32_t(chart[faceOrder[begin]]);
            for (std::uint32_t i = begin + 1; i < end; ++i)
                if (chart[faceOrder[i]] != chart[faceOrder[begin]])
                    shared = -1;
        }
        nodes[n].chart = shared;
        return n;
    }

    const double ex = centres.max.x - centres.min.x, ey = centres.max.y - centres.min.y,
                 ez = centres.max.z - centres.min.z;
    // Takes the axis on which the centroids spread widest; on a tie the earlier axis stays.
    int a = ey > ex ? 1 : 0;
    if (ez > (a == 1 ? ey : ex))
        a = 2;
    // Splits by count and not by position, so equal centroids cannot cause endless recursion: 20
    // faces give 10 and 10, then four leaves of 5.
    const std::uint32_t mid = begin + (end - begin) / 2;
    const float* c = centroids.data();
    // Only the two halves are separated; the order within each is unspecified.
    std::nth_element(faceOrder.begin() + begin, faceOrder.begin() + mid, faceOrder.begin() + end,
                     [c, a](std::uint32_t x, std::uint32_t y) { return c[3 * std::size_t(x) + a] < c[3 * std::size_t(y) + a]; });
    const std::uint32_t left = build(begin, mid);
    const std::uint32_t right = build(mid, end);
    nodes[n].left = left;
    nodes[n].right = right;
    nodes[n].chart = nodes[left].chart == nodes[right].chart ? nodes[left].chart : -1;
    return n;
}

// The chart filter and the label filter both have to pass. Without labels, the second counts as
// met.
bool Surface::passes(std::uint32_t face, std::uint32_t chartFilter, const std::uint32_t* labels,
                     std::uint32_t label) const
{
    if (chartFilter != none && chart[face] != chartFilter)
        return false;
    return !labels || labels[face] == label;
}

// Nearest point over the faces that pass the filters; the empty hit when none does. A good hint
// gives a small distance at the start and so cuts off most of the tree, but it does not bind the
// answer.
Hit Surface::find(const Point& p, std::uint32_t chartFilter, std::uint32_t hint, const std::uint32_t* labels,
                  std::uint32_t label) const
{
    Hit answer = emptyHit();
    if (faceOrder.empty())
        return answer;
    // A hint outside the filters is ignored, as its distance could shut out the faces that do
    // qualify.
    if (hint != none && passes(hint, chartFilter, labels, label))
        answer = closest(p, corner(hint, 0), corner(hint, 1), corner(hint, 2), hint);

    struct Entry {
        std::uint32_t node;
        double distance;
    };
    // Halving 32-bit face counts keeps the tree at about 30 levels, and going down a level leaves
    // at most one sibling waiting, so 64 entries suffice.
    Entry stack[64];
    int top = 0;
    stack[top++] = {0, boxDistance(nodes[0].box, p)};
    while (top > 0) {
        const Entry e = stack[--top];
        // The answer may have improved since this entry was pushed. Equal distances go on, since
        // the box may hold a face of lower index at the same distance.
        if (e.distance > answer.distance2)
            continue;
        const Node& node = nodes[e.node];
        // The whole subtree lies in one other chart; mixed subtrees (-1) have to be opened.
        if (chartFilter != none && node.chart != -1 && std::uint32_t(node.chart) != chartFilter)
            continue;
        if (node.count == 0) {
            const double dl = boxDistance(nodes[node.left].box, p);
            const double dr = boxDistance(nodes[node.right].box, p);
            const bool leftNearer = dl <= dr;
            const Entry nearer{leftNearer ? node.left : node.right, leftNearer ? dl : dr};
            const Entry farther{leftNearer ? node.right : node.left, leftNearer ? dr : dl};
            // The farther child goes in first, so that the nearer one is taken next and can rule
            // the farther one out.
            if (answer.distance2 >= farther.distance && top < 64)
                stack[top++] = farther;
            if (answer.distance2 >= nearer.distance && top < 64)
                stack[top++] = nearer;
            continue;
        }
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
            const std::uint32_t f = faceOrder[i];
            if (!passes(f, chartFilter, labels, label))
                continue;
            const Hit h = closest(p, corner(f, 0), corner(f, 1), corner(f, 2), f);
            if (h.distance2 < answer.distance2 || (h.distance2 == answer.distance2 && h.face < answer.face))
                answer = h;
        }
    }
    return answer;
}

// Meets the face's plane on the line through o along d, in either direction. For corners (0,0,0),
// (4,0,0), (0,4,0), o (1,1,5) and d (0,0,2), N is (0,0,16), r is 32 and t is -2.5, so the squared
// distance is 4 * 6.25 = 25. With `insideOnly`, points outside the face give the empty hit.
Hit Surface::along(std::uint32_t face, const Point& o, const Point& d, bool insideOnly, bool absolute) const
{
    const Point A = corner(face, 0);
    const Point N = cross(sub(corner(face, 1), A), sub(corner(face, 2), A));
    const double r = dot(N, d);
    // Faces of a component wound inward point the wrong way, so either side is accepted for them.
    const bool flipped = !orientation.empty() && orientation[face] == -1;
    const double test = (absolute || flipped) ? std::fabs(r) : r;
    const double dn = dot(d, d) * dot(N, N);
    // Needs a cosine of at least 0.25 between the normal and d. Faces turned more than about 75
    // degrees from d, or facing away from it, are refused; so are a zero d and faces without area.
    if (!(dn > 0) || test < 0.25 * std::sqrt(dn))
        return emptyHit();
    const double t = dot(N, sub(A, o)) / r;
    const Point x = add(o, scale(d, t));
    const Hit w = planar(*mesh, face, x);
    // The small allowance lets a line through a shared side hit despite rounding, where both faces
    // might otherwise miss it.
    if (insideOnly && (w.w0 < -1e-9 || w.w1 < -1e-9 || w.w2 < -1e-9))
        return emptyHit();
    Hit h;
    h.face = face;
    // The distance travelled along d replaces the one from `planar`, which was measured from x, a
    // point already on the plane.
    h.distance2 = dot(d, d) * t * t;
    h.w0 = w.w0;
    h.w1 = w.w1;
    h.w2 = w.w2;
    return h;
}

// Nearest hit along the line within the squared distance `limit`. With `band`, it is instead the
// hit farthest along d among those within `limit` of p: the search starts at the band's far end
// and looks back. With limit 4 and a unit d, s lies 2 ahead of p and the bound is 16, which
// reaches 2 behind p.
Hit Surface::project(const Point& p, const Point& d, double limit, const std::uint32_t* labels, std::uint32_t label,
                     bool band, bool absolute) const
{
    Point s = p;
    double bound = limit;
    if (band) {
        // The shift below divides by d's squared length and takes a root of the limit, hence these
        // conditions.
        if (!std::isfinite(limit) || limit < 0 || !(dot(d, d) > 0))
            repairwire::fail();
        s = add(p, scale(d, std::sqrt(limit / dot(d, d))));
        bound = 4 * limit;
    }
    Hit answer = emptyHit();
    if (faceOrder.empty())
        return answer;
    auto point = [&](const Hit& h) {
        const Point a = corner(h.face, 0), b = corner(h.face, 1), c = corner(h.face, 2);
        return Point{h.w0 * a.x + h.w1 * b.x + h.w2 * c.x, h.w0 * a.y + h.w1 * b.y + h.w2 * c.y,
                     h.w0 * a.z + h.w1 * b.z + h.w2 * c.z};
    };
    struct Entry {
        std::uint32_t node;
        double distance;
    };
    Entry stack[64];
    int top = 0;
    stack[top++] = {0, nodes[0].box.lineDistance(s, d)};
    while (top > 0) {
        const Entry e = stack[--top];
        // A missed box has infinite distance, which an infinite bound would not reject by
        // comparison alone.
        if (!std::isfinite(e.distance) || e.distance > bound)
            continue;
        const Node& node = nodes[e.node];
        if (node.count == 0) {
            const double dl = nodes[node.left].box.lineDistance(s, d);
            const double dr = nodes[node.right].box.lineDistance(s, d);
            const bool leftNearer = dl <= dr;
            const Entry nearer{leftNearer ? node.left : node.right, leftNearer ? dl : dr};
            const Entry farther{leftNearer ? node.right : node.left, leftNearer ? dr : dl};
            if (std::isfinite(farther.distance) && farther.distance <= bound && top < 64)
                stack[top++] = farther;
            if (std::isfinite(nearer.distance) && nearer.distance <= bound && top < 64)
                stack[top++] = nearer;
            continue;
        }
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
            const std::uint32_t f = faceOrder[i];
            if (labels && labels[f] != label)
                continue;
            const Hit h = along(f, s, d, true, absolute);
            if (h.face == none)
                continue;
            if (band) {
                const Point x = point(h);
                const Point xp = sub(x, p);
                // Drops hits ahead of s, which the two-way line also finds, and those outside the
                // band around p.
                if (dot(sub(x, s), d) > 0 || dot(xp, xp) > limit)
                    continue;
            }
            if (h.distance2 < bound || (h.distance2 == bound && h.face < answer.face)) {
                answer = h;
                // Each accepted hit tightens the bound for the faces and boxes still to come.
                bound = h.distance2;
            }
        }
    }
    if (band && answer.face != none) {
        // Until now the distance was measured from the shifted start; callers get it from p.
        const Point xp = sub(point(answer), p);
        answer.distance2 = dot(xp, xp);
    }
    return answer;
}

// Finds a hit for each of three corner points on the patch of faces reached from `face` through
// neighbours, so that all three stay on one connected stretch of surface. Without a direction each
// gets its nearest point; with one, the hit farthest along it within the squared `limit`. A corner
// without an acceptable hit keeps the empty one.
void Surface::localPatch(std::uint32_t face, const Point& c0, const Point& c1, const Point& c2, bool& overflow,
                         const Point* direction, double limit, Hit out[3]) const
{
    const Point c[3] = {c0, c1, c2};
    double best[3] = {-inf, -inf, -inf};
    for (int i = 0; i < 3; ++i)
        out[i] = emptyHit();
    const Point m = scale(add(add(c0, c1), c2), 1.0 / 3.0);
    auto point = [&](const Hit& h) {
        if (h.face == none)
            return Point{0, 0, 0};
        const Point a = corner(h.face, 0), b = corner(h.face, 1), cc = corner(h.face, 2);
        return Point{h.w0 * a.x + h.w1 * b.x + h.w2 * cc.x, h.w0 * a.y + h.w1 * b.y + h.w2 * cc.y,
                     h.w0 * a.z + h.w1 * b.z + h.w2 * cc.z};
    };
    const Hit seed = direction ? along(face, m, *direction, false, false)
                               : closest(m, corner(face, 0), corner(face, 1), corner(face, 2), face);
    const Point S = point(seed);
    double g = 0;
    for (int i = 0; i < 3; ++i) {
        Point q = c[i];
        if (direction) {
            const Hit h = along(face, c[i], *direction, false, false);
            q = h.face == none ? Point{0, 0, 0} : point(h);
        }
        const Point e = sub(q, S);
        g = std::max(g, dot(e, e));
    }
    // The patch reaches 1.5 times as far as the farthest corner: with corners up to 2 from S, g is
    // 4 and R2 is 9. Without a direction, the triangle's own distance from the surface is added.
    double R2 = 2.25 * g;
    if (!direction)
        R2 += seed.distance2;

    // At most 4096 faces are ever marked, so the table stays at most half full and every probe
    // ends at a free slot.
    constexpr std::uint32_t slots = 8192, queueLimit = 4096;
    std::uint32_t visited[slots];
    std::fill(visited, visited + slots, none);
    std::uint32_t queue[queueLimit];
    std::uint32_t size = 0;
    auto visit = [&](std::uint32_t v) {
        std::uint32_t slot = (v * 6577u) % slots;
        while (visited[slot] != none) {
            if (visited[slot] == v)
                return false;
            slot = (slot + 1) % slots;
        }
        visited[slot] = v;
        return true;
    };
    auto seen = [&](std::uint32_t v) {
        std::uint32_t slot = (v * 6577u) % slots;
        while (visited[slot] != none) {
            if (visited[slot] == v)
                return true;
            slot = (slot + 1) % slots;
        }
        return false;
    };
    visit(face);
    queue[size++] = face;
    for (std::uint32_t q = 0; q < size; ++q) {
        const std::uint32_t t = queue[q];
        for (int i = 0; i < 3; ++i) {
            if (direction) {
                const Hit h = along(t, c[i], *direction, true, false);
                if (h.face != none && h.distance2 <= limit) {
                    // Signed offset along the direction, so a hit ahead of the corner beats one
                    // behind it.
                    const double score = dot(sub(point(h), c[i]), *direction);
                    if (score > best[i] || (score == best[i] && t < out[i].face)) {
                        out[i] = h;
                        best[i] = score;
                    }
                }
            } else {
                const Hit h = closest(c[i], corner(t, 0), corner(t, 1), corner(t, 2), t);
                if (h.distance2 < out[i].distance2 || (h.distance2 == out[i].distance2 && t < out[i].face))
                    out[i] = h;
            }
        }
        // Without topology there are no neighbours, and the starting face is the whole patch.
        if (neighbours.empty())
            continue;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = neighbours[3 * std::size_t(t) + k];
            if (v == none)
                continue;
            Box b;
            for (int j = 0; j < 3; ++j)
                grow(b, corner(v, j));
            // A face beyond the radius is not entered, so nothing behind it is reached by that way
            // either.
            if (boxDistance(b, S) > R2 || seen(v))
                continue;
            if (size >= queueLimit) {
                // The hits found so far still stand. The flag is only ever set here, so the caller
                // has to clear it beforehand.
                overflow = true;
                continue;
            }
            visit(v);
            queue[size++] = v;
        }
    }
}

// Cosine between the face's normal and d, from -1 to 1; 0 for a face without area or a zero d.
// Faces of inward-wound components give its absolute value.
double Surface::normalAgreement(std::uint32_t face, const Point& d) const
{
    const Point A = corner(face, 0);
    const Point N = cross(sub(corner(face, 1), A), sub(corner(face, 2), A));
    const double q = dot(N, N) * dot(d, d);
    if (!(q > 0))
        return 0;
    double nd = dot(N, d);
    if (!orientation.empty() && orientation[face] == -1)
        nd = std::fabs(nd);
    return nd / std::sqrt(q);
}

// The main axis of the face's component, turned to the side of d. The zero vector means there is
// none to use: no topology, no distinct axis, or one too far from d.
Point Surface::projectionDirection(std::uint32_t face, const Point& d) const
{
    if (axes.empty() || component.empty())
        return {0, 0, 0};
    const auto it = axes.find(component[face]);
    if (it == axes.end())
        return {0, 0, 0};
    const Point a = it->second;
    const double ad = dot(a, d);
    // 0.5625 is 0.75 squared and the axis has unit length, so the axis must lie within about 41
    // degrees of d's line.
    if (ad * ad < 0.5625 * dot(d, d))
        return {0, 0, 0};
    return ad < 0 ? scale(a, -1) : a;
}

// Whether material, texture coordinates and colour run on unbroken from one face's corner to the
// other's. An attribute the mesh does not have never separates faces.
bool Surface::continuous(std::uint32_t fa, int ca, std::uint32_t fb, int cb) const
{
    const repairwire::Mesh& m = *mesh;
    if (!m.faceMaterials.empty() && m.faceMaterials[fa] != m.faceMaterials[fb])
        return false;
    const std::size_t a = 3 * std::size_t(fa) + ca, b = 3 * std::size_t(fb) + cb;
    if (!m.cornerUvs.empty())
        for (int k = 0; k < 2; ++k)
            if (std::fabs(double(m.cornerUvs[2 * a + k]) - double(m.cornerUvs[2 * b + k])) > 1e-6)
                return false;
    if (!m.cornerColors.empty())
        for (int k = 0; k < 4; ++k)
            if (std::fabs(double(m.cornerColors[4 * a + k]) - double(m.cornerColors[4 * b + k])) > 1e-6)
                return false;
    return true;
}

// Diagonalises the symmetric matrix M in place by rotations and returns the unit direction of
// least spread, which for a flat plate is its normal. The zero vector means that no direction
// stands out.
Point Surface::principalAxis(double M[3][3])
{
    double Q[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int iteration = 0; iteration < 24; ++iteration) {
        int p = 0, q = 1;
        // Picks the largest off-diagonal entry, the one whose removal brings M closest to
        // diagonal.
        if (std::fabs(M[0][2]) > std::fabs(M[0][1]))
            p = 0, q = 2;
        if (std::fabs(M[1][2]) > std::fabs(M[p][q]))
            p = 1, q = 2;
        const double largest = std::max({std::fabs(M[0][0]), std::fabs(M[1][1]), std::fabs(M[2][2])});
        if (std::fabs(M[p][q]) <= 1e-12 * largest)
            break;
        const int r = 3 - p - q;
        // This angle makes the new M[p][q] zero. atan2 also copes with equal diagonal entries,
        // where it gives 45 degrees either way.
        const double theta = 0.5 * std::atan2(2 * M[p][q], M[q][q] - M[p][p]);
        const double c = std::cos(theta), s = std::sin(theta);
        const double pp = M[p][p], qq = M[q][q], pq = M[p][q], rp = M[r][p], rq = M[r][q];
        M[p][p] = c * c * pp - 2 * c * s * pq + s * s * qq;
        M[q][q] = s * s * pp + 2 * c * s * pq + c * c * qq;
        M[p][q] = M[q][p] = 0;
        M[r][p] = M[p][r] = c * rp - s * rq;
        M[r][q] = M[q][r] = s * rp + c * rq;
        // Q gathers the rotations, so its columns end up as the directions that belong to M's
        // diagonal.
        for (int i = 0; i < 3; ++i) {
            const double qp = Q[i][p], qqv = Q[i][q];
            Q[i][p] = c * qp - s * qqv;
            Q[i][q] = s * qp + c * qqv;
        }
    }
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return M[a][a] < M[b][b]; });
    const int i0 = order[0], i1 = order[1];
    // The least spread must be clearly below the middle one: 1, 2 and 9 pass, as 1 < 1.2, while
    // 1.5, 2 and 9 do not.
    if (M[i1][i1] > 0 && M[i0][i0] < 0.6 * M[i1][i1])
        return {Q[0][i0], Q[1][i0], Q[2][i0]};
    return {0, 0, 0};
}

// Welding by exact position: each vertex's position number, the first
// vertex at a position numbering it.
std::vector<std::uint32_t> Surface::weldByPosition(std::uint64_t& unique) const
{
    const repairwire::Mesh& m = *mesh;
    const std::uint32_t V = std::uint32_t(m.positions.size() / 3);
    std::vector<std::uint32_t> positionId(V);
    unique = 0;
    std::uint64_t T = 1;
    // A power of two allows masking in place of division, and at least twice V keeps half the
    // table free, so probing ends. Three vertices get 8 slots.
    while (T < 2 * std::uint64_t(V))
        T <<= 1;
    std::vector<std::uint32_t> table(T, none);
    for (std::uint32_t v = 0; v < V; ++v) {
        if (v % 8192 == 0)
            report(0.012 * v / V);
        const float* p = m.positions.data() + 3 * std::size_t(v);
        std::uint64_t h = 0x14650FB0739D0383ull;
        for (int a = 0; a < 3; ++a) {
            // -0 and +0 compare equal below but differ in their bits, so both must hash as zero to
            // meet in the same slot.
            const std::uint32_t b = p[a] == 0.0f ? 0u : std::bit_cast<std::uint32_t>(p[a]);
            h = (h ^ b) * 0x100000001B3ull;
        }
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        std::uint64_t slot = h & (T - 1);
        for (;;) {
            const std::uint32_t w = table[slot];
            if (w == none) {
                table[slot] = v;
                positionId[v] = std::uint32_t(unique++);
                break;
            }
            const float* q = m.positions.data() + 3 * std::size_t(w);
            // Exact comparison, so a shared hash alone never welds. A vertex with a NaN coordinate
            // equals nothing and gets a number of its own.
            if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
                positionId[v] = positionId[w];
                break;
            }
            slot = (slot + 1) & (T - 1);
        }
    }
    return positionId;
}

// Every side between two distinct positions; fills the face centroids on
// the way.
std::vector<Surface::Edge> Surface::sidesAndCentroids(const std::vector<std::uint32_t>& positionId)
{
    const repairwire::Mesh& m = *mesh;
    const std::uint32_t F = std::uint32_t(m.indices.size() / 3);
    std::vector<Edge> edges;
    edges.reserve(3 * std::size_t(F));
    for (std::uint32_t f = 0; f < F; ++f) {
        if (f % 8192 == 0)
            report(0.012 + 0.012 * f / F);
        const Point a = corner(f, 0), b = corner(f, 1), c = corner(f, 2);
        centroids[3 * std::size_t(f)] = float((a.x + b.x + c.x) / 3);
        centroids[3 * std::size_t(f) + 1] = float((a.y + b.y + c.y) / 3);
        centroids[3 * std::size_t(f) + 2] = float((a.z + b.z + c.z) / 3);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t ia = positionId[m.indices[3 * std::size_t(f) + k]];
            const std::uint32_t ib = positionId[m.indices[3 * std::size_t(f) + (k + 1) % 3]];
            // A side whose ends weld together has no partner to find, and would otherwise count as
            // an open side.
            if (ia == ib)
                continue;
            Edge e;
            // Both winding directions give the same key. For a side 0 from position 7 to position
            // 3, the key holds 3 then 7, lowCorner is 1 and highCorner 0.
            e.key = (std::uint64_t(std::min(ia, ib)) << 32) | std::max(ia, ib);
            e.face = f;
            e.lowCorner = std::uint8_t(ia < ib ? k : (k + 1) % 3);
            e.highCorner = std::uint8_t(ia < ib ? (k + 1) % 3 : k);
            e.side = std::uint8_t(k);
            edges.push_back(e);
        }
    }
    return edges;
}

// Block sort, then bottom-up in-place merges.
void Surface::sortSides(std::vector<Edge>& edges) const
{
    const std::size_t E = edges.size();
    // Sorting in blocks lets progress be reported, and a stop be taken, between them.
    constexpr std::size_t block = 65536;
    auto byKey = [](const Edge& a, const Edge& b) { return a.key < b.key; };
    for (std::size_t s = 0; s < E; s += block) {
        std::sort(edges.begin() + s, edges.begin() + std::min(E, s + block), byKey);
        report(0.024 + 0.006 * double(s) / double(E));
    }
    for (std::size_t w = block; w < E; w *= 2) {
        // A last run without a partner waits for a wider pass. With 150,000 sides, the first pass
        // merges the two full blocks and the second adds the remaining 18,928.
        for (std::size_t s = 0; s + w < E; s += 2 * w) {
            std::inplace_merge(edges.begin() + s, edges.begin() + s + w, edges.begin() + std::min(E, s + 2 * w),
                               byKey);
            report(0.031);
        }
    }
}

// Faces sharing a side join one component; a side held by other than two
// consistently wound faces opens its faces; sides whose attributes run on
// join their faces' charts and make them neighbours.
void Surface::linkSides(const std::vector<Edge>& edges, std::vector<std::uint32_t>& components,
                        std::vector<std::uint8_t>& closed)
{
    const std::size_t E = edges.size();
    // Sorting has put equal keys together, so each turn handles all holders of one side.
    for (std::size_t s = 0; s < E;) {
        std::size_t e = s + 1;
        while (e < E && edges[e].key == edges[s].key)
            ++e;
        // lowCorner equals side when the face runs the side from low to high. Neighbours wound
        // alike run it in opposite directions, so exactly one of the two must do so.
        const bool consistent =
            e - s == 2 && ((edges[s].lowCorner == edges[s].side) != (edges[s + 1].lowCorner == edges[s + 1].side));
        if (!consistent)
            for (std::size_t i = s; i < e; ++i)
                closed[edges[i].face] = 0;
        // Components follow geometry alone; charts below also need matching attributes.
        for (std::size_t i = s + 1; i < e; ++i)
            joinSets(components, edges[s].face, edges[i].face);
        for (std::size_t j = s + 1; j < e; ++j) {
            const Edge& ej = edges[j];
            // Each holder is compared with at most the first 64, so a side shared by thousands of
            // faces does not cost the square of their number.
            for (std::size_t i = s; i < std::min(j, s + 64); ++i) {
                const Edge& ei = edges[i];
                // Low is compared with low and high with high, since those corners share a
                // position whichever way the faces run.
                if (!continuous(ej.face, ej.lowCorner, ei.face, ei.lowCorner) ||
                    !continuous(ej.face, ej.highCorner, ei.face, ei.highCorner))
                    continue;
                joinSets(chart, std::min(ei.face, ej.face), std::max(ei.face, ej.face));
                std::uint32_t& nj = neighbours[3 * std::size_t(ej.face) + ej.side];
                // The first match stays the neighbour; further ones only join the chart.
                if (nj == none)
                    nj = ei.face;
                std::uint32_t& ni = neighbours[3 * std::size_t(ei.face) + ei.side];
                if (ni == none)
                    ni = ej.face;
            }
        }
        if (s / 8192 != e / 8192)
            report(0.032 + 0.017 * double(e) / double(E));
        s = e;
    }
}

// Moments, volumes and closedness per component; the principal axis of
// each component with area.
void Surface::measureComponents(std::vector<std::uint32_t>& components, std::vector<std::uint8_t>& closed,
                                std::vector<double>& volume)
{
    const repairwire::Mesh& m = *mesh;
    const std::uint32_t V = std::uint32_t(m.positions.size() / 3);
    const std::uint32_t F = std::uint32_t(m.indices.size() / 3);
    struct Moments {
        double area = 0;
        double first[3] = {0, 0, 0};
        double origin[3] = {0, 0, 0};
        double second[3][3] = {};
    };
    std::unordered_map<std::uint32_t, Moments> moments;
    // Working relative to a vertex of the mesh keeps the products small when it lies far from the
    // origin. A closed shell's volume does not depend on this choice.
    const Point P = V > 0 ? Point{m.positions[0], m.positions[1], m.positions[2]} : Point{0, 0, 0};
    for (std::uint32_t f = 0; f < F; ++f) {
        if (f % 8192 == 0)
            report(0.049);
        const std::uint32_t r = findSet(components, f);
        // One open face opens its whole component.
        closed[r] = closed[r] & closed[f];
        const Point A = sub(corner(f, 0), P), B = sub(corner(f, 1), P), C = sub(corner(f, 2), P);
        // Adds up six times the signed volume; only its sign is used later.
        volume[r] += dot(A, cross(B, C));
        const Point n = cross(sub(B, A), sub(C, A));
        // Twice the area. The factor is the same in all the moments, so it changes neither the
        // axis nor the ratio test.
        const double a = std::sqrt(dot(n, n));
        Moments& mo = moments[r];
        // While the area is zero, the sums are zero too, so the origin may still be moved. It then
        // stays at the first face with area.
        if (mo.area == 0) {
            mo.origin[0] = A.x;
            mo.origin[1] = A.y;
            mo.origin[2] = A.z;
        }
        const Point o{mo.origin[0], mo.origin[1], mo.origin[2]};
        const Point d0 = sub(A, o), d1 = sub(B, o), d2 = sub(C, o);
        const Point sigma = add(add(d0, d1), d2);
        mo.area += a;
        for (int i = 0; i < 3; ++i)
            mo.first[i] += a / 3 * axis(sigma, i);
        // The exact second moment of a triangle about the origin, from its corner offsets and
        // their sum.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                mo.second[i][j] += a *
                                   (axis(sigma, i) * axis(sigma, j) + axis(d0, i) * axis(d0, j) +
                                    axis(d1, i) * axis(d1, j) + axis(d2, i) * axis(d2, j)) /
                                   12;
    }
    std::size_t counted = 0;
    for (const auto& [rep, mo] : moments) {
        if (!(mo.area > 0))
            continue;
        if (counted++ % 1024 == 0)
            report(0.049);
        double M[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                M[i][j] = mo.second[i][j] - mo.first[i] * mo.first[j] / mo.area;
        const Point a = principalAxis(M);
        if (dot(a, a) > 0)
            axes[rep] = a;
    }
}

// Each step feeds the next, and the large temporary arrays are released as soon as their last
// reader is done, to hold down peak memory.
void Surface::analyseTopology(TransferStats* stats)
{
    const std::uint32_t F = std::uint32_t(mesh->indices.size() / 3);
    std::uint64_t unique = 0;
    std::vector<std::uint32_t> positionId = weldByPosition(unique);
    if (stats)
        stats->uniquePositions = unique;
    std::vector<Edge> edges = sidesAndCentroids(positionId);
    std::vector<std::uint32_t>().swap(positionId);
    sortSides(edges);

    neighbours.assign(3 * std::size_t(F), none);
    std::vector<std::uint32_t> components(F);
    std::iota(components.begin(), components.end(), 0u);
    std::vector<std::uint8_t> closed(F, 1);
    linkSides(edges, components, closed);
    std::vector<Edge>().swap(edges);

    std::vector<double> volume(F, 0.0);
    measureComponents(components, closed, volume);

    // A closed component of negative volume is wound inward.
    component.resize(F);
    orientation.resize(F);
    for (std::uint32_t f = 0; f < F; ++f) {
        const std::uint32_t r = findSet(components, f);
        // No sets are joined after linkSides, so these representatives match the keys under which
        // the axes were stored.
        component[f] = r;
        // Open components keep 1, as their volume depends on the chosen origin and its sign says
        // nothing about the winding.
        orientation[f] = (closed[r] && volume[r] < 0) ? -1 : 1;
    }
}

} // namespace repairappearance
