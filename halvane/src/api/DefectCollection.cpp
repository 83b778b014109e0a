#include "RepairApi.h"
#include "RepairServices.h"
#include "ShellOrientation.h"

#include "ConcurrentUnion.h"
#include "EdgeBuckets.h"
#include "HugePages.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <span>
#include <unordered_map>
#include <utility>

namespace hlv::repair_api {
namespace {

using boost::multiprecision::cpp_int;
// Exact for scaled coordinates below 2^62: a volume term stays below 2^190
// and a sum of 2^32 of them below 2^222; a squared area below 2^252.
using Int256 = boost::multiprecision::int256_t;

constexpr std::uint32_t kNoOrigin = 0xFFFFFFFFu;

struct FloatBits {
    std::uint32_t sign, exponent, fraction;
};

FloatBits floatParts(float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return {u >> 31, (u >> 23) & 0xFFu, u & 0x7FFFFFu};
}

int lsbExponent(std::uint32_t biased) { return biased == 0 ? -149 : int(biased) - 150; }

bool edgeLess(const RepairBoundaryEdge& a, const RepairBoundaryEdge& b)
{
    if (a.lowVertex != b.lowVertex) {
        return a.lowVertex < b.lowVertex;
    }
    if (a.highVertex != b.highVertex) {
        return a.highVertex < b.highVertex;
    }
    return a.face < b.face;
}

std::uint32_t u32Count(std::size_t n)
{
    if (n > 0xFFFFFFFFull) {
        throw Failure(StatusInvalid, "Defect result exceeds uint32 indexing range");
    }
    return static_cast<std::uint32_t>(n);
}

// Half-edge h = 3t + c runs from corner c of triangle t to corner c + 1.
// The half-edges of one undirected edge are a run of entries in the bucket
// of its lower end (bucketTriangleEdges), in the order they were added:
// looked up there when needed rather than copied into tables of their own.
struct EdgeRun {
    std::uint64_t first, last;
};

EdgeRun edgeRunOf(const detail::EdgeBuckets& buckets, std::uint32_t a, std::uint32_t b)
{
    using Entry = detail::EdgeBuckets::Entry;
    const std::uint32_t low = std::min(a, b), high = std::max(a, b);
    const Entry* entries = buckets.entries.get();
    const std::uint64_t begin = buckets.start[low], end = buckets.start[std::size_t(low) + 1];
    if (end - begin > 16) {
        // A vertex of many edges (a fan's tip): searched, not scanned.
        const auto run = std::equal_range(entries + begin, entries + end, Entry{high, 0},
            [](const Entry& x, const Entry& y) { return x.high < y.high; });
        return {std::uint64_t(run.first - entries), std::uint64_t(run.second - entries)};
    }
    std::uint64_t first = begin;
    while (first < end && entries[first].high < high) {
        ++first;
    }
    std::uint64_t last = first;
    while (last < end && entries[last].high == high) {
        ++last;
    }
    return {first, last};
}


} // namespace

template <typename Int>
Int exactCoordinateAs(float v, int scaleExponent)
{
    const FloatBits b = floatParts(v);
    if (b.exponent == 0 && b.fraction == 0) {
        return 0;
    }
    const std::uint32_t m = b.exponent == 0 ? b.fraction : b.fraction + (1u << 23);
    Int r = m;
    r <<= (lsbExponent(b.exponent) - scaleExponent);
    return b.sign ? Int(-r) : r;
}

cpp_int exactCoordinate(float v, int scaleExponent) { return exactCoordinateAs<cpp_int>(v, scaleExponent); }

int lowestBit(float v) { return lsbExponent(floatParts(v).exponent); }
bool isZero(float v) { return (floatParts(v).exponent | floatParts(v).fraction) == 0; }

namespace {

// Most closed sheets enclose a volume far from zero: summed in doubles,
// with a bound on all the rounding of the terms and of their sum in any
// order, the sign is certain and the exact sums are not needed.
// Float corners are exact in doubles and their pairwise products too;
// triple products neither overflow nor underflow.
struct QuickVolume {
    double sum = 0, magnitude = 0, permanent = 0;
};

QuickVolume quickVolume(const MeshData& working, std::span<const std::uint32_t> sheet,
    const std::vector<std::uint8_t>& flip, const CallContext& context)
{
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, sheet.size(), 4096), QuickVolume{},
        [&](const tbb::blocked_range<std::size_t>& range, QuickVolume acc) {
            context.checkDeadline();
            for (std::size_t pos = range.begin(); pos != range.end(); ++pos) {
                const std::uint32_t t = sheet[pos];
                double P[3][3];
                for (int k = 0; k < 3; ++k) {
                    const Vec3f& p = working.vertices[working.triangles[t].indices[k]];
                    for (int a = 0; a < 3; ++a) {
                        P[k][a] = p[a];
                    }
                }
                const double m0 = P[1][1] * P[2][2], m1 = P[1][2] * P[2][1];
                const double m2 = P[1][2] * P[2][0], m3 = P[1][0] * P[2][2];
                const double m4 = P[1][0] * P[2][1], m5 = P[1][1] * P[2][0];
                const double d = P[0][0] * (m0 - m1) + P[0][1] * (m2 - m3) + P[0][2] * (m4 - m5);
                acc.sum += flip[t] ? -d : d;
                acc.magnitude += std::fabs(d);
                acc.permanent += std::fabs(P[0][0]) * (std::fabs(m0) + std::fabs(m1)) +
                                 std::fabs(P[0][1]) * (std::fabs(m2) + std::fabs(m3)) +
                                 std::fabs(P[0][2]) * (std::fabs(m4) + std::fabs(m5));
            }
            return acc;
        },
        [](QuickVolume a, const QuickVolume& b) {
            a.sum += b.sum;
            a.magnitude += b.magnitude;
            a.permanent += b.permanent;
            return a;
        });
}

// 0 positive, 1 negative, -1 when the rounding bound leaves the sign open.
int certainSign(const QuickVolume& quick, std::size_t triangles)
{
    constexpr double eps = 1.1102230246251565e-16; // 2^-53
    const double n = double(triangles) + 2.0;
    // Each term: within 4 eps of its permanent (8 allowed); the sum of
    // n terms in any order: within n eps of the sum of their sizes
    // (twice allowed); the bound's own rounding: the factor in front.
    const double bound = 1.001 * (8.0 * eps * quick.permanent + 2.0 * n * eps * (quick.magnitude + quick.permanent));
    if (std::isfinite(quick.sum) && std::isfinite(bound) && n * eps < 1e-3) {
        if (quick.sum > bound) {
            return 0;
        }
        if (-quick.sum > bound) {
            return 1;
        }
    }
    return -1;
}

constexpr int kLowest = -149, kScales = 128 + 150 + 1;

// Exact sums: the parts are added in any order and give the same total.
struct ExactVolume {
    std::vector<Int256> sums = std::vector<Int256>(kScales);
    std::vector<std::uint8_t> used = std::vector<std::uint8_t>(kScales, 0);
    cpp_int slow = 0;
};

// Adds one triangle's volume term at its own scale, or at the common scale s
// in unbounded integers when its coordinates span too many binary orders.
void addExactTerm(const MeshData& working, std::uint32_t t, bool flipped, int s, ExactVolume& acc)
{
    float c[3][3];
    int low = 1000, high = -1000;
    for (int k = 0; k < 3; ++k) {
        const Vec3f& p = working.vertices[working.triangles[t].indices[k]];
        for (int a = 0; a < 3; ++a) {
            c[k][a] = p[a];
            if (!isZero(p[a])) {
                low = std::min(low, lowestBit(p[a]));
                high = std::max(high, lowestBit(p[a]) + 24);
            }
        }
    }
    if (low == 1000) {
        return; // all corners at the origin: no volume
    }
    auto term = [&](auto zero, int scale) {
        using Int = decltype(zero);
        Int P[3][3];
        for (int k = 0; k < 3; ++k) {
            for (int a = 0; a < 3; ++a) {
                P[k][a] = exactCoordinateAs<Int>(c[k][a], scale);
            }
        }
        Int d = P[0][0] * (P[1][1] * P[2][2] - P[1][2] * P[2][1]) +
                P[0][1] * (P[1][2] * P[2][0] - P[1][0] * P[2][2]) +
                P[0][2] * (P[1][0] * P[2][1] - P[1][1] * P[2][0]);
        return flipped ? Int(-d) : d;
    };
    if (high - low <= 62) {
        acc.sums[std::size_t(low - kLowest)] += term(Int256(0), low);
        acc.used[std::size_t(low - kLowest)] = 1;
    } else {
        acc.slow += term(cpp_int(0), s);
    }
}

ExactVolume exactVolume(const MeshData& working, std::span<const std::uint32_t> sheet,
    const std::vector<std::uint8_t>& flip, int s, const CallContext& context)
{
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, sheet.size(), 4096), ExactVolume{},
        [&](const tbb::blocked_range<std::size_t>& range, ExactVolume acc) {
            context.checkDeadline();
            for (std::size_t pos = range.begin(); pos != range.end(); ++pos) {
                const std::uint32_t t = sheet[pos];
                addExactTerm(working, t, flip[t] != 0, s, acc);
            }
            return acc;
        },
        [](ExactVolume a, const ExactVolume& b) {
            for (int i = 0; i < kScales; ++i) {
                a.sums[std::size_t(i)] += b.sums[std::size_t(i)];
                a.used[std::size_t(i)] |= b.used[std::size_t(i)];
            }
            a.slow += b.slow;
            return a;
        });
}

// The per-scale sums aligned to the common scale s.
bool isNegative(const ExactVolume& total, int s)
{
    cpp_int volume = total.slow;
    for (int i = 0; i < kScales; ++i) {
        if (total.used[std::size_t(i)]) {
            cpp_int part(total.sums[std::size_t(i)]);
            part <<= 3 * (i + kLowest - s);
            volume += part;
        }
    }
    return volume < 0;
}

} // namespace

// Sign of the volume of a closed sheet, exactly. Each triangle's term is
// computed at its own scale (the lowest bit of its nine coordinates) in
// fixed 256-bit integers whenever they fit; terms of one scale are summed
// there, and the few sums are aligned to the common scale s at the end.
// Triangles that span too many binary orders fall back to unbounded ones.
std::uint8_t closedSheetReference(const MeshData& working, std::span<const std::uint32_t> sheet,
    const std::vector<std::uint8_t>& flip, int s, const CallContext& context)
{
    const int quick = certainSign(quickVolume(working, sheet, flip, context), sheet.size());
    if (quick >= 0) {
        return static_cast<std::uint8_t>(quick);
    }
    const ExactVolume total = exactVolume(working, sheet, flip, s, context);
    context.checkDeadline();
    return isNegative(total, s) ? 1 : 0;
}

// Reference parity of one sheet: the orientation that gives a closed sheet
// a non-negative volume, or that of an open sheet's largest triangle (the
// lowest input index among equals). Int must hold the products exactly.
template <typename Int>
std::uint8_t sheetReference(const MeshData& working, std::span<const std::uint32_t> sheet,
    const std::vector<std::uint8_t>& flip, const std::vector<std::uint32_t>& faceOrigin, bool closed, int s,
    const CallContext& context)
{
    auto corners = [&](std::uint32_t t, Int P[3][3]) {
        for (int k = 0; k < 3; ++k) {
            const Vec3f& p = working.vertices[working.triangles[t].indices[k]];
            for (int a = 0; a < 3; ++a) {
                P[k][a] = exactCoordinateAs<Int>(p[a], s);
            }
        }
    };
    Int P[3][3];
    if (closed) {
        return closedSheetReference(working, sheet, flip, s, context);
    }
    Int best = -1;
    std::uint32_t bestOrigin = kNoOrigin;
    std::uint8_t reference = 0;
    for (std::size_t pos = 0; pos < sheet.size(); ++pos) {
        if ((pos & 255u) == 0) {
            context.checkDeadline();
        }
        corners(sheet[pos], P);
        Int e1[3], e2[3];
        for (int a = 0; a < 3; ++a) {
            e1[a] = P[1][a] - P[0][a];
            e2[a] = P[2][a] - P[0][a];
        }
        const Int cx = e1[1] * e2[2] - e1[2] * e2[1];
        const Int cy = e1[2] * e2[0] - e1[0] * e2[2];
        const Int cz = e1[0] * e2[1] - e1[1] * e2[0];
        const Int area = cx * cx + cy * cy + cz * cz;
        const std::uint32_t origin = faceOrigin[sheet[pos]];
        if (area > best || (area == best && origin < bestOrigin)) {
            best = area;
            bestOrigin = origin;
            reference = flip[sheet[pos]];
        }
    }
    return reference;
}

namespace {

std::uint32_t cornerOf(const MeshData& working, std::uint64_t h) { return working.triangles[h / 3].indices[h % 3]; }

std::uint32_t cornerEndOf(const MeshData& working, std::uint64_t h)
{
    return working.triangles[h / 3].indices[(h % 3 + 1) % 3];
}

// One scale for every coordinate: all become integers times 2^scale. wide:
// they need unbounded integers, fixed 256-bit ones do not hold them.
struct CommonScale {
    int scale = 0;
    bool wide = false;
};

CommonScale commonScale(const MeshData& working, const CallContext& context)
{
    // s: the lowest bit of any coordinate (at most 0); top: the exponent
    // just above the largest magnitude. Both taken on all cores.
    using Range = std::pair<int, int>;
    const Range found = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, working.vertices.size(), 1 << 14), Range{0, -1000},
        [&](const tbb::blocked_range<std::size_t>& r, Range acc) {
            context.checkDeadline();
            for (std::size_t v = r.begin(); v != r.end(); ++v) {
                for (int k = 0; k < 3; ++k) {
                    const FloatBits b = floatParts(working.vertices[v][k]);
                    if (b.exponent == 0 && b.fraction == 0) {
                        continue;
                    }
                    acc.first = std::min(acc.first, lsbExponent(b.exponent));
                    acc.second = std::max(acc.second, lsbExponent(b.exponent) + 24);
                }
            }
            return acc;
        },
        [](Range a, const Range& b) { return Range{std::min(a.first, b.first), std::max(a.second, b.second)}; });
    return {found.first, found.second - found.first > 62};
}

// Grows the sheet of seed across manifold edges, appending it to order and
// setting each triangle's orientation relative to the seed; returns whether
// the sheet is closed. The seed, the lowest triangle not yet visited, is the
// sheet's lowest.
bool growSheet(const MeshData& working, const detail::EdgeBuckets& buckets, std::uint32_t seed,
    std::vector<std::uint8_t>& visited, std::vector<std::uint8_t>& flip, std::vector<std::uint32_t>& order,
    const CallContext& context)
{
    const auto* entries = buckets.entries.get();
    const std::size_t begin = order.size();
    visited[seed] = 1;
    flip[seed] = 0;
    order.push_back(seed);
    bool closed = true;
    for (std::size_t pos = begin; pos < order.size(); ++pos) {
        context.checkDeadlineAt(pos - begin);
        const std::uint32_t g = order[pos];
        const auto& idx = working.triangles[g].indices;
        for (int c = 0; c < 3; ++c) {
            const std::uint64_t self = 3 * std::uint64_t(g) + c;
            const EdgeRun run = edgeRunOf(buckets, idx[c], idx[(c + 1) % 3]);
            if (run.last - run.first != 2) {
                closed = false;
                continue;
            }
            const std::uint64_t first = entries[run.first].id, second = entries[run.first + 1].id;
            if (first / 3 == second / 3) {
                closed = false;
                continue;
            }
            const std::uint64_t h = first == self ? second : first;
            const std::uint32_t other = static_cast<std::uint32_t>(h / 3);
            if (!visited[other]) {
                flip[other] = flip[g] ^ (cornerOf(working, h) == idx[c] ? 1 : 0);
                visited[other] = 1;
                order.push_back(other);
            }
        }
    }
    return closed;
}

struct Sheets {
    std::vector<std::uint32_t> order;  // each sheet's triangles as grown, sheet after sheet
    std::vector<std::size_t> start;    // sheet k is order[start[k], start[k + 1])
    std::vector<std::uint8_t> closed;  // per sheet
    std::size_t closedCount = 0;
};

// The sheets of a mesh whose faces all agree across every manifold edge
// (each such edge run one way by one face, the other way by the other), as
// a rebuilt surface does: then every face keeps its seed's orientation,
// and the sheets are the pieces joined across those edges, found on all
// cores; each is listed in ascending order, its seed, the lowest, first.
// False, with nothing found, when two faces run a manifold edge the same
// way: the order of the walk then decides, and the sheets are walked.
bool growAgreeingSheets(const MeshData& working, const detail::EdgeBuckets& buckets, Sheets& sheets,
    const CallContext& context)
{
    const std::size_t T = working.triangles.size();
    const auto* entries = buckets.entries.get();
    std::vector<std::uint8_t> open(T, 0);
    std::atomic<bool> sameWay{false};
    std::vector<std::uint32_t> sheetOf(T);
    {
        detail::ConcurrentUnion pieces(T);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, detail::bucketCount(buckets), 4096),
            [&](const tbb::blocked_range<std::size_t>& r) {
                context.checkDeadline();
                detail::edgesInBuckets(buckets, r.begin(), r.end(), [&](std::uint64_t first, std::uint64_t last) {
                    const std::uint64_t one = entries[first].id, two = last - first == 2 ? entries[first + 1].id : 0;
                    if (last - first != 2 || one / 3 == two / 3) {
                        for (std::uint64_t k = first; k < last; ++k) {
                            std::atomic_ref<std::uint8_t>(open[entries[k].id / 3]).store(1, std::memory_order_relaxed);
                        }
                    } else if (cornerOf(working, one) == cornerOf(working, two)) {
                        sameWay.store(true, std::memory_order_relaxed);
                    } else {
                        pieces.unite(static_cast<std::uint32_t>(one / 3), static_cast<std::uint32_t>(two / 3));
                    }
                });
            });
        if (sameWay.load()) {
            return false;
        }
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, T, 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t t = r.begin(); t != r.end(); ++t) {
                sheetOf[t] = pieces.root(static_cast<std::uint32_t>(t));
            }
        });
    }
    context.checkDeadline();
    // A piece's root is its lowest face: numbered in seed order, in place,
    // as every root comes before the rest of its piece.
    std::vector<std::size_t> count;
    for (std::size_t t = 0; t < T; ++t) {
        context.checkDeadlineAt(t);
        if (sheetOf[t] == t) {
            sheetOf[t] = static_cast<std::uint32_t>(count.size());
            count.push_back(0);
            sheets.closed.push_back(1);
        } else {
            sheetOf[t] = sheetOf[sheetOf[t]];
        }
        ++count[sheetOf[t]];
        sheets.closed[sheetOf[t]] &= open[t] ^ 1;
    }
    sheets.start.resize(count.size() + 1);
    sheets.start[0] = 0;
    for (std::size_t k = 0; k < count.size(); ++k) {
        sheets.start[k + 1] = sheets.start[k] + count[k];
        count[k] = sheets.start[k];
    }
    sheets.order.resize(T);
    for (std::size_t t = 0; t < T; ++t) {
        context.checkDeadlineAt(t);
        sheets.order[count[sheetOf[t]]++] = static_cast<std::uint32_t>(t);
    }
    sheets.closedCount = static_cast<std::size_t>(std::count(sheets.closed.begin(), sheets.closed.end(), 1));
    return true;
}

// The sheets walked from each seed in turn, each face's orientation
// relative to its seed in flip.
Sheets walkSheets(const MeshData& working, const detail::EdgeBuckets& buckets, std::vector<std::uint8_t>& flip,
    const CallContext& context)
{
    const std::size_t T = working.triangles.size();
    std::vector<std::uint8_t> visited(T, 0);
    Sheets sheets;
    detail::reserveHuge(sheets.order, T);
    for (std::size_t seed = 0; seed < T; ++seed) {
        if (visited[seed]) {
            continue;
        }
        sheets.start.push_back(sheets.order.size());
        const bool closed =
            growSheet(working, buckets, static_cast<std::uint32_t>(seed), visited, flip, sheets.order, context);
        sheets.closed.push_back(closed ? 1 : 0);
        sheets.closedCount += closed ? 1 : 0;
    }
    sheets.start.push_back(sheets.order.size());
    return sheets;
}

// Sheets across manifold edges, each triangle's orientation relative to
// the sheet's lowest-numbered triangle. A closed sheet that bounds a
// cavity rightly faces into the solid: its reference is the other way.
// A cavity needs two closed sheets, and every sheet the cavity test counts
// as closed is one here too: below two, no face bounds a cavity and the
// cavity test's own walk of the sheets is not needed.
void collectReversedFaces(const MeshData& working, const detail::EdgeBuckets& buckets,
    const std::vector<std::uint32_t>& faceOrigin, const CommonScale& scale, DefectStorage& storage,
    const CallContext& context)
{
    const std::size_t T = working.triangles.size();
    std::vector<std::uint8_t> flip(T, 0);
    Sheets sheets;
    if (!growAgreeingSheets(working, buckets, sheets, context)) {
        sheets = walkSheets(working, buckets, flip, context);
    }
    const std::vector<std::uint8_t> cavity =
        sheets.closedCount >= 2 ? cavityFaces(working, buckets) : std::vector<std::uint8_t>();
    context.checkDeadline();
    const int s = scale.scale;
    for (std::size_t k = 0; k + 1 < sheets.start.size(); ++k) {
        const std::span<const std::uint32_t> sheet(
            sheets.order.data() + sheets.start[k], sheets.start[k + 1] - sheets.start[k]);
        const bool closed = sheets.closed[k] != 0;
        const std::uint8_t outward = scale.wide
                                         ? sheetReference<cpp_int>(working, sheet, flip, faceOrigin, closed, s, context)
                                         : sheetReference<Int256>(working, sheet, flip, faceOrigin, closed, s, context);
        const std::uint8_t reference = closed && !cavity.empty() && cavity[sheet.front()] ? outward ^ 1 : outward;
        for (std::uint32_t t : sheet) {
            if (flip[t] != reference) {
                storage.reversedFaces.push_back(faceOrigin[t]);
            }
        }
    }
    std::sort(storage.reversedFaces.begin(), storage.reversedFaces.end());
    storage.reversedFaces.erase(
        std::unique(storage.reversedFaces.begin(), storage.reversedFaces.end()), storage.reversedFaces.end());
}

struct HoleGroup {
    std::vector<RepairBoundaryEdge> edges;
    bool closed;
};

// Boundary half-edges grouped into holes through shared vertices. A group
// that meets a vertex of three or more boundary edges is no simple hole and
// is left out.
class HoleGrouping {
public:
    HoleGrouping(const RepairMeshView& input, const MeshData& working, const detail::EdgeBuckets& buckets,
        const std::vector<std::uint32_t>& faceOrigin, const CallContext& context)
        : m_input(input), m_working(working), m_faceOrigin(faceOrigin), m_context(context)
    {
        findBoundary(buckets);
        linkBoundaryVertices();
    }

    std::vector<HoleGroup> groups()
    {
        std::vector<std::uint8_t> used(m_boundary.size(), 0);
        std::unordered_map<std::uint32_t, std::uint8_t> seen;
        seen.reserve(2 * m_boundary.size());
        std::vector<HoleGroup> groups;
        std::vector<std::uint32_t> list;
        for (std::size_t b = 0; b < m_boundary.size(); ++b) {
            if (used[b]) {
                continue;
            }
            bool closed = true;
            if (!gather(static_cast<std::uint32_t>(b), used, seen, list, closed)) {
                continue;
            }
            groups.push_back(holeOf(list, closed));
        }
        std::sort(groups.begin(), groups.end(), [](const HoleGroup& x, const HoleGroup& y) {
            return std::lexicographical_compare(x.edges.begin(), x.edges.end(), y.edges.begin(), y.edges.end(), edgeLess);
        });
        return groups;
    }

private:
    // Boundary half-edges, numbered in (triangle, corner) order: the lone
    // half-edges of their edges, not collapsed (both ends in one bucket),
    // found bucket by bucket on all cores and then put in that order.
    void findBoundary(const detail::EdgeBuckets& buckets)
    {
        const auto* entries = buckets.entries.get();
        constexpr std::size_t block = 1 << 14;
        const std::size_t V = detail::bucketCount(buckets);
        std::vector<std::vector<std::uint64_t>> found((V + block - 1) / block);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, found.size()), [&](const tbb::blocked_range<std::size_t>& r) {
            m_context.checkDeadline();
            for (std::size_t b = r.begin(); b != r.end(); ++b) {
                for (std::size_t v = b * block; v < std::min(V, (b + 1) * block); ++v) {
                    detail::edgesInBuckets(buckets, v, v + 1, [&](std::uint64_t first, std::uint64_t last) {
                        if (last - first == 1 && entries[first].high != v) {
                            found[b].push_back(entries[first].id);
                        }
                    });
                }
            }
        });
        for (const std::vector<std::uint64_t>& part : found) {
            m_boundary.insert(m_boundary.end(), part.begin(), part.end());
        }
        tbb::parallel_sort(m_boundary.begin(), m_boundary.end());
    }

    void linkBoundaryVertices()
    {
        m_touching.max_load_factor(1.0f);
        m_touching.reserve(2 * m_boundary.size());
        for (std::size_t b = 0; b < m_boundary.size(); ++b) {
            m_touching[cornerOf(m_working, m_boundary[b])].push_back(static_cast<std::uint32_t>(b));
            m_touching[cornerEndOf(m_working, m_boundary[b])].push_back(static_cast<std::uint32_t>(b));
        }
    }

    // Collects in list the boundary edges connected to edge b; false when
    // they meet a non-manifold vertex.
    bool gather(std::uint32_t b, std::vector<std::uint8_t>& used, std::unordered_map<std::uint32_t, std::uint8_t>& seen,
        std::vector<std::uint32_t>& list, bool& closed)
    {
        list.assign(1, b);
        used[b] = 1;
        bool nonManifold = false;
        for (std::size_t pos = 0; pos < list.size(); ++pos) {
            m_context.checkDeadlineAt(pos);
            const std::uint64_t h = m_boundary[list[pos]];
            for (std::uint32_t vertex : {cornerOf(m_working, h), cornerEndOf(m_working, h)}) {
                if (!seen.emplace(vertex, 1).second) {
                    continue;
                }
                const auto& around = m_touching[vertex];
                if (around.size() >= 3) {
                    nonManifold = true;
                }
                if (around.size() != 2) {
                    closed = false;
                }
                for (std::uint32_t e : around) {
                    if (!used[e]) {
                        used[e] = 1;
                        list.push_back(e);
                    }
                }
            }
        }
        return !nonManifold;
    }

    // The group's edges in the input's own vertex and face numbers.
    HoleGroup holeOf(const std::vector<std::uint32_t>& list, bool closed) const
    {
        HoleGroup group{{}, closed};
        group.edges.reserve(list.size());
        for (std::uint32_t e : list) {
            const std::uint64_t h = m_boundary[e];
            const std::uint32_t F = m_faceOrigin[h / 3];
            const std::uint32_t c = static_cast<std::uint32_t>(h % 3);
            const std::uint32_t a = m_input.indices[3 * std::uint64_t(F) + c];
            const std::uint32_t bb = m_input.indices[3 * std::uint64_t(F) + (c + 1) % 3];
            group.edges.push_back({std::min(a, bb), std::max(a, bb), F});
        }
        u32Count(group.edges.size());
        std::sort(group.edges.begin(), group.edges.end(), edgeLess);
        return group;
    }

    const RepairMeshView& m_input;
    const MeshData& m_working;
    const std::vector<std::uint32_t>& m_faceOrigin;
    const CallContext& m_context;
    std::vector<std::uint64_t> m_boundary;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_touching;
};

void storeHoles(std::vector<HoleGroup>& groups, DefectStorage& storage)
{
    u32Count(groups.size());
    storage.holeEdges.reserve(groups.size());
    storage.holes.reserve(groups.size());
    for (HoleGroup& g : groups) {
        storage.holeEdges.push_back(std::move(g.edges));
        const auto& edges = storage.holeEdges.back();
        storage.holes.push_back({edges.data(), u32Count(edges.size()), g.closed ? 1u : 0u});
    }
}

// Coplanar pairs are left out before their overlap tests: they were never
// reported as intersecting.
void collectIntersectingFaces(const MeshData& working, const std::vector<std::uint32_t>& faceOrigin,
    RepairDiagnosis& diagnosis, DefectStorage& storage, const CallContext& context)
{
    services::PairList pairs;
    services::PairList overlapping;
    services::crossingAndOverlappingPairs(working, pairs, overlapping);
    diagnosis.intersectingPairs = pairs.size();
    storage.intersectingFaces.reserve(2 * pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        context.checkDeadlineAt(i);
        storage.intersectingFaces.push_back(faceOrigin[pairs[i].first]);
        storage.intersectingFaces.push_back(faceOrigin[pairs[i].second]);
    }
    std::sort(storage.intersectingFaces.begin(), storage.intersectingFaces.end());
    storage.intersectingFaces.erase(
        std::unique(storage.intersectingFaces.begin(), storage.intersectingFaces.end()), storage.intersectingFaces.end());
    diagnosis.overlappingPairs = overlapping.size();
}

} // namespace

void collectDefects(const RepairMeshView& input, const MeshData& working, const std::vector<std::uint32_t>& faceOrigin,
    RepairDiagnosis& diagnosis, DefectStorage& storage, const CallContext& context, detail::EdgeBuckets* edges)
{
    storage.partId = input.partId;
    context.progress(1, 0.1f, "Collecting deterministic input defect details");
    {
        // The edge map and buckets are large: freed before the pair search.
        // The buckets serve the cavity walk too.
        detail::EdgeBuckets buckets;
        if (edges != nullptr && edges->entries && edges->start.size() == working.vertices.size() + 1) {
            buckets = std::move(*edges);
        } else {
            buckets = detail::bucketTriangleEdges(working);
        }
        context.checkDeadline();
        const CommonScale scale = commonScale(working, context);
        collectReversedFaces(working, buckets, faceOrigin, scale, storage, context);
        std::vector<HoleGroup> holes = HoleGrouping(input, working, buckets, faceOrigin, context).groups();
        storeHoles(holes, storage);
    }
    context.progress(1, 0.5f, "Collecting non-coplanar intersecting input faces");
    collectIntersectingFaces(working, faceOrigin, diagnosis, storage, context);
    diagnosis.checks |= 0x18u;
    u32Count(storage.reversedFaces.size());
    u32Count(storage.intersectingFaces.size());
    context.checkDeadline();
}

} // namespace hlv::repair_api
