// The rim is split at the pair of fold corners whose two arcs lie flattest,
// so that the split runs along the fold; a part still not clean (a hole
// round a corner where three sides meet) is split once more. Where no
// flattest split fills clean, wide splits (each part a good share of the
// rim, a part's own ends counted as fold corners) are tried after them.

#include "FoldPartsFill.h"

#include "WatertightStages.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace hlv::detail {

namespace {

// A corner is a fold corner where the surface faces beyond its two sides
// turn by more than this (1 - cosine: about 35 degrees).
constexpr double kFoldTurn = 0.18;
// The sharpest fold corners taken into the pair search,
constexpr std::size_t kFoldCorners = 24;
// and the flattest pairs of them tried.
constexpr std::size_t kSplitsTried = 4;
// Arcs that lie off their plane by less than this share of their size are
// flat: a rim of two such arcs on either side of a fold is filled in them
// first.
constexpr double kFlatArc = 1e-4;
// A part with fewer sides is filled as it is, not split again.
constexpr std::size_t kSmallestSplit = 6;
// Where the flattest splits fail, splits whose parts each keep at least
// this share of the rim are tried: a fold that crosses the rim turns it at
// a few corners side by side, and the flattest pairs are often two of them,
// which split off a sliver.
constexpr std::size_t kWideSplitShare = 6;

// Which pairs of corners a rim may be split between.
struct SplitChoice {
    std::size_t fewestSides = 2; // in each part
    // A part of a split rim: its ends, where the split's side meets the
    // rim, are fold corners too (a hole round a corner where three sides
    // meet is split there once more).
    bool endsFold = false;
};

struct Dir {
    double x = 0, y = 0, z = 0;
};

Dir position(const MeshData& mesh, std::uint32_t v)
{
    const Vec3f& p = mesh.vertices[v];
    return {p[0], p[1], p[2]};
}

// Unit normal of the surface's face beyond each side of the loop (side k
// runs from loop[k] to loop[k + 1]), wound as the loop runs; zero where no
// face holds it.
std::vector<Dir> normalsBeyond(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard)
{
    const std::size_t n = loop.size();
    const std::vector<std::int64_t> beyond = facesBeyondSides(loop, mesh, guard);
    std::vector<Dir> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        if (beyond[k] < 0) {
            continue;
        }
        const Dir p = position(mesh, loop[(k + 1) % n]), q = position(mesh, loop[k]),
                  r = position(mesh, static_cast<std::uint32_t>(beyond[k]));
        const Dir u{q.x - p.x, q.y - p.y, q.z - p.z}, w{r.x - p.x, r.y - p.y, r.z - p.z};
        const Dir c{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        const double l = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        if (l > 0) {
            out[k] = {c.x / l, c.y / l, c.z / l};
        }
    }
    return out;
}

// How far the arc from corner i to corner j (taken round the loop) lies
// off its best plane, against its size: 0 for a flat arc.
double bend(const std::vector<Dir>& p, std::size_t i, std::size_t j)
{
    const std::size_t n = p.size();
    const std::size_t count = (j + n - i) % n + 1;
    Dir c, normal;
    for (std::size_t s = 0; s < count; ++s) {
        const Dir& a = p[(i + s) % n];
        c = {c.x + a.x, c.y + a.y, c.z + a.z};
        const Dir& b = p[(i + (s + 1) % count) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    c = {c.x / count, c.y / count, c.z / count};
    const double l = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (!(l > 0)) {
        return 1.0;
    }
    double off = 0, size = 0;
    for (std::size_t s = 0; s < count; ++s) {
        const Dir& a = p[(i + s) % n];
        const Dir d{a.x - c.x, a.y - c.y, a.z - c.z};
        off = std::max(off, std::abs(d.x * normal.x + d.y * normal.y + d.z * normal.z) / l);
        size = std::max(size, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    return size > 0 ? off / size : 1.0;
}

// The arc of the loop from corner i to corner j, both ends held.
std::vector<std::uint32_t> arc(const std::vector<std::uint32_t>& loop, std::size_t i, std::size_t j)
{
    std::vector<std::uint32_t> out;
    const std::size_t n = loop.size();
    for (std::size_t s = i;; s = (s + 1) % n) {
        out.push_back(loop[s]);
        if (s == j) {
            break;
        }
    }
    return out;
}

// How far a rim may still be split, and whether wide splits are tried too.
struct SplitSearch {
    int splits = 0;
    bool wide = false;
};

bool fillPart(const std::vector<std::uint32_t>& part, const MeshData& mesh, const FillGuard& guard,
    const SplitSearch& search, TriangleList& out);

// The splits of the loop at two fold corners, flattest first; bends, when
// given, takes how far each one's arcs lie off their planes.
std::vector<std::pair<std::size_t, std::size_t>> splitsOf(const std::vector<std::uint32_t>& loop,
    const MeshData& mesh, const FillGuard& guard, std::vector<double>* bends = nullptr,
    const SplitChoice& choice = SplitChoice())
{
    const std::size_t n = loop.size();
    const std::vector<Dir> beyond = normalsBeyond(loop, mesh, guard);
    std::vector<std::pair<double, std::size_t>> turns;
    for (std::size_t k = 0; k < n; ++k) {
        const Dir& a = beyond[(k + n - 1) % n];
        const Dir& b = beyond[k];
        const double turn = 1.0 - (a.x * b.x + a.y * b.y + a.z * b.z);
        const bool both = (a.x != 0 || a.y != 0 || a.z != 0) && (b.x != 0 || b.y != 0 || b.z != 0);
        if (both && turn > kFoldTurn) {
            turns.push_back({-turn, k});
        }
    }
    if (choice.endsFold) {
        // Sharper than any other corner: they are always taken.
        turns.push_back({-3.0, 0});
        turns.push_back({-3.0, n - 1});
    }
    std::sort(turns.begin(), turns.end());
    if (turns.size() > kFoldCorners) {
        turns.resize(kFoldCorners);
    }
    std::vector<Dir> p(n);
    for (std::size_t k = 0; k < n; ++k) {
        p[k] = position(mesh, loop[k]);
    }
    std::vector<std::pair<double, std::pair<std::size_t, std::size_t>>> scored;
    for (std::size_t a = 0; a < turns.size(); ++a) {
        for (std::size_t b = a + 1; b < turns.size(); ++b) {
            const std::size_t i = std::min(turns[a].second, turns[b].second);
            const std::size_t j = std::max(turns[a].second, turns[b].second);
            if (j - i < choice.fewestSides || n - (j - i) < choice.fewestSides || loop[i] == loop[j]) {
                continue;
            }
            scored.push_back({std::max(bend(p, i, j), bend(p, j, i)), {i, j}});
        }
    }
    std::sort(scored.begin(), scored.end());
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t s = 0; s < scored.size() && s < kSplitsTried; ++s) {
        out.push_back(scored[s].second);
        if (bends != nullptr) {
            bends->push_back(scored[s].first);
        }
    }
    return out;
}

// The flattest splits, then, when wide, the flattest wide ones not among
// them.
std::vector<std::pair<std::size_t, std::size_t>> splitsToTry(const std::vector<std::uint32_t>& loop,
    const MeshData& mesh, const FillGuard& guard, bool isPart, bool wideToo)
{
    std::vector<std::pair<std::size_t, std::size_t>> out = splitsOf(loop, mesh, guard);
    if (!wideToo) {
        return out;
    }
    SplitChoice wide;
    wide.fewestSides = std::max<std::size_t>(3, loop.size() / kWideSplitShare);
    wide.endsFold = isPart;
    std::size_t added = 0;
    for (const auto& split : splitsOf(loop, mesh, guard, nullptr, wide)) {
        if (added < kSplitsTried && std::find(out.begin(), out.end(), split) == out.end()) {
            out.push_back(split);
            ++added;
        }
    }
    return out;
}

// The loop split at its flattest fold corners, each part filled (and split
// again while splits remain); true when the parts' fill is clean. isPart:
// the loop is a part of a split rim, closed by the split's side.
bool fillSplit(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    const SplitSearch& search, bool isPart, TriangleList& out)
{
    if (search.splits <= 0 || loop.size() < kSmallestSplit || loop.size() > kLeastAreaLoopLimit) {
        return false;
    }
    const SplitSearch next{search.splits - 1, search.wide};
    const auto splits = splitsToTry(loop, mesh, guard, isPart, search.wide);
    // The splits are tried side by side; the first in order that fills
    // clean is taken, as if they were tried one after another.
    std::vector<TriangleList> fills(splits.size());
    std::atomic<std::size_t> first{splits.size()};
    tbb::parallel_for(std::size_t{0}, splits.size(), [&](std::size_t s) {
        if (first.load() < s) {
            return;
        }
        const auto [i, j] = splits[s];
        TriangleList both;
        if (fillPart(arc(loop, i, j), mesh, guard, next, both) && fillPart(arc(loop, j, i), mesh, guard, next, both) &&
            guard.clean(mesh, both, true)) {
            fills[s] = std::move(both);
            std::size_t seen = first.load();
            while (s < seen && !first.compare_exchange_weak(seen, s)) {
            }
        }
    });
    if (first.load() == splits.size()) {
        return false;
    }
    const TriangleList& both = fills[first.load()];
    out.insert(out.end(), both.begin(), both.end());
    return true;
}

// A part of a rim filled as a whole rim is, or split again where that is
// not clean. Appends its fill to out; false when no clean fill was found.
bool fillPart(const std::vector<std::uint32_t>& part, const MeshData& mesh, const FillGuard& guard,
    const SplitSearch& search, TriangleList& out)
{
    TriangleList fill;
    if (part.size() == 3) {
        fill.push_back({part[0], part[1], part[2]});
    } else if (!triangulateShortestDiagonal(part, mesh.vertices, fill) || fill.empty()) {
        return false;
    }
    bool clean = false;
    fillLoopClear(part, mesh, guard, fill, &clean);
    if (!clean || !guard.clean(mesh, fill, true)) {
        fill.clear();
        if (!fillSplit(part, mesh, guard, search, true, fill)) {
            return false;
        }
    }
    out.insert(out.end(), fill.begin(), fill.end());
    return true;
}

} // namespace

bool fillFlatSidesOfFold(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& fill)
{
    if (loop.size() < kSmallestSplit || loop.size() > kLeastAreaLoopLimit) {
        return false;
    }
    std::vector<double> bends;
    const auto splits = splitsOf(loop, mesh, guard, &bends);
    if (splits.empty() || !(bends.front() <= kFlatArc)) {
        return false;
    }
    const auto [i, j] = splits.front();
    TriangleList both;
    if (!fillPart(arc(loop, i, j), mesh, guard, SplitSearch(), both) ||
        !fillPart(arc(loop, j, i), mesh, guard, SplitSearch(), both) ||
        !guard.clean(mesh, both, true)) {
        return false;
    }
    fill = std::move(both);
    return true;
}

bool fillLoopInParts(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& fill)
{
    // The flattest splits are searched through first, so that a rim they
    // fill keeps the fill they give.
    TriangleList parts;
    if (!fillSplit(loop, mesh, guard, SplitSearch{2, false}, false, parts) &&
        !fillSplit(loop, mesh, guard, SplitSearch{2, true}, false, parts)) {
        return false;
    }
    fill = std::move(parts);
    return true;
}

} // namespace hlv::detail
