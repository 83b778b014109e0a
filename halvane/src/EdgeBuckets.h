#pragma once

#include "HugePages.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace hlv::detail {

// Half-edges grouped by undirected edge without a hash table: bucket v
// holds every half-edge whose lower end is v, as (higher end, half-edge id),
// sorted by that pair. So one edge's half-edges lie side by side in id
// order, and the whole list runs in (edge key, id) order. Counted and
// scattered in parallel; the sort inside each (short) bucket makes the
// result independent of thread timing.
struct EdgeBuckets {
    // Eight bytes, not sixteen: the list is three entries a triangle, and
    // fresh pages are much of its cost. Ids therefore stay below 2^32.
    struct Entry {
        std::uint32_t high;
        std::uint32_t id;
    };
    std::vector<std::uint64_t> start; // bucket v is [start[v], start[v + 1])
    std::unique_ptr<Entry[]> entries;
};

// ends(h, a, b) sets the two vertex indices (below vertexCount) of
// half-edge h.
template <typename Ends>
EdgeBuckets bucketEdges(std::size_t vertexCount, std::size_t halfEdgeCount, const Ends& ends)
{
    EdgeBuckets out;
    const std::size_t V = vertexCount, H = halfEdgeCount;
    if (H > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("bucketEdges: more half-edges than 32-bit ids");
    }
    std::unique_ptr<std::uint64_t[]> fillOwner(newHuge<std::uint64_t>(V + 1));
    std::uint64_t* fill = fillOwner.get();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, V + 1, 1 << 16), [&](const tbb::blocked_range<std::size_t>& r) {
        std::fill(fill + r.begin(), fill + r.end(), std::uint64_t(0));
    });
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, H, 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t h = r.begin(); h != r.end(); ++h) {
            std::uint32_t a, b;
            ends(h, a, b);
            std::atomic_ref<std::uint64_t>(fill[std::min(a, b)]).fetch_add(1, std::memory_order_relaxed);
        }
    });
    reserveHuge(out.start, V + 1);
    out.start.resize(V + 1);
    std::uint64_t sum = 0;
    for (std::size_t v = 0; v <= V; ++v) {
        out.start[v] = sum;
        sum += fill[v];
        fill[v] = out.start[v];
    }
    out.entries.reset(newHuge<EdgeBuckets::Entry>(H));
    EdgeBuckets::Entry* entries = out.entries.get();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, H, 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t h = r.begin(); h != r.end(); ++h) {
            std::uint32_t a, b;
            ends(h, a, b);
            const std::uint64_t at =
                std::atomic_ref<std::uint64_t>(fill[std::min(a, b)]).fetch_add(1, std::memory_order_relaxed);
            entries[at] = {std::max(a, b), static_cast<std::uint32_t>(h)};
        }
    });
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, V, 1 << 12), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t v = r.begin(); v != r.end(); ++v) {
            const std::uint64_t first = out.start[v], last = out.start[v + 1];
            if (last - first > 16) {
                std::sort(entries + first, entries + last, [](const EdgeBuckets::Entry& x, const EdgeBuckets::Entry& y) {
                    return x.high != y.high ? x.high < y.high : x.id < y.id;
                });
                continue;
            }
            for (std::uint64_t i = first + 1; i < last; ++i) {
                const EdgeBuckets::Entry x = entries[i];
                std::uint64_t j = i;
                for (; j > first && (entries[j - 1].high > x.high ||
                                        (entries[j - 1].high == x.high && entries[j - 1].id > x.id));
                     --j) {
                    entries[j] = entries[j - 1];
                }
                entries[j] = x;
            }
        }
    });
    return out;
}

// The half-edges of a mesh of indexed triangles (vertices, triangles[t].indices):
// half-edge h runs from corner h % 3 of triangle h / 3 to the next corner.
// vertexCount, when given, bounds the indices instead of the vertex list.
template <typename Mesh>
EdgeBuckets bucketTriangleEdges(const Mesh& mesh, std::size_t vertexCount)
{
    return bucketEdges(vertexCount, 3 * mesh.triangles.size(),
        [&mesh](std::uint64_t h, std::uint32_t& a, std::uint32_t& b) {
            const auto& idx = mesh.triangles[h / 3].indices;
            a = idx[h % 3];
            b = idx[(h % 3 + 1) % 3];
        });
}

template <typename Mesh>
EdgeBuckets bucketTriangleEdges(const Mesh& mesh)
{
    return bucketTriangleEdges(mesh, mesh.vertices.size());
}

// Calls run(first, last) for every edge of buckets [begin, end): its
// half-edges are entries[first, last).
template <typename Run>
void edgesInBuckets(const EdgeBuckets& buckets, std::size_t begin, std::size_t end, const Run& run)
{
    const auto* entries = buckets.entries.get();
    for (std::size_t v = begin; v != end; ++v) {
        const std::uint64_t last = buckets.start[v + 1];
        for (std::uint64_t i = buckets.start[v]; i < last;) {
            std::uint64_t j = i + 1;
            while (j < last && entries[j].high == entries[i].high) {
                ++j;
            }
            run(i, j);
            i = j;
        }
    }
}

inline std::size_t bucketCount(const EdgeBuckets& buckets)
{
    return buckets.start.empty() ? 0 : buckets.start.size() - 1;
}

// Calls run(first, last) for every edge; edges of different buckets run in
// parallel.
template <typename Run>
void forEachEdge(const EdgeBuckets& buckets, const Run& run)
{
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, bucketCount(buckets), 4096),
        [&](const tbb::blocked_range<std::size_t>& r) { edgesInBuckets(buckets, r.begin(), r.end(), run); });
}

// Number of edges used once, and used three times or more.
inline void countEdgeUses(const EdgeBuckets& buckets, std::uint64_t& once, std::uint64_t& threeOrMore)
{
    using Counts = std::pair<std::uint64_t, std::uint64_t>;
    const Counts total = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, bucketCount(buckets), 4096), Counts{0, 0},
        [&](const tbb::blocked_range<std::size_t>& r, Counts acc) {
            edgesInBuckets(buckets, r.begin(), r.end(), [&acc](std::uint64_t first, std::uint64_t last) {
                acc.first += last - first == 1 ? 1 : 0;
                acc.second += last - first >= 3 ? 1 : 0;
            });
            return acc;
        },
        [](Counts x, const Counts& y) { return Counts{x.first + y.first, x.second + y.second}; });
    once = total.first;
    threeOrMore = total.second;
}

} // namespace hlv::detail
