#include "CornerWelder.h"
#include "VertexWelder.h"

#include <bramesh/HugePages.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_scan.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include <cstring>

namespace graph::model {
namespace {

constexpr int kBucketBits = 8;
constexpr std::size_t kChunk = 1 << 16;

std::uint64_t bits(float f)
{
    f += 0.0f;
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

std::uint64_t hashOf(const bramesh::Vector3& p)
{
    std::uint64_t h = bits(p.x) * 0x9E3779B97F4A7C15ull;
    h = (h ^ bits(p.y)) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ bits(p.z)) * 0x165667B19E3779F9ull;
    return h ^ (h >> 29);
}

// The welder's tables run to tens of bytes per corner, all of it fresh
// memory whose first touch, page by page, cost more than the welding: sized
// with the advice for large pages.
template <typename T>
void sizeAdvised(std::vector<T>& v, std::size_t n)
{
    bramesh::reserveTouched(v, n);
    v.resize(n);
}

bool isNan(const bramesh::Vector3& p) { return p.x != p.x || p.y != p.y || p.z != p.z; }

// A corner's position beside its place in the file: a bucket's corners,
// gathered side by side, are welded without reading the corner array again.
// Plain floats: the table is left uninitialised (a Vector3 would zero it
// page by page before the advice for large pages is given).
struct Entry
{
    float x, y, z;
    std::uint32_t corner;
};

// About 8k corners a bucket, so that a bucket and its probe table stay in
// the core's own cache.
int bucketBitsFor(std::size_t n)
{
    int bits = kBucketBits;
    while (bits < 12 && (n >> bits) > 8192) {
        ++bits;
    }
    return bits;
}

// Within one bucket (its entries in file order): first[c] = the earliest
// corner with c's position.
void firstOccurrences(const Entry* entries, std::size_t count, std::uint32_t* first, std::vector<std::uint32_t>& slots)
{
    std::size_t cap = 16;
    while (cap < count * 2) {
        cap <<= 1;
    }
    slots.assign(cap, 0xFFFFFFFFu);
    const std::size_t mask = cap - 1;
    for (std::size_t k = 0; k < count; ++k) {
        const Entry& e = entries[k];
        const bramesh::Vector3 p{e.x, e.y, e.z};
        if (isNan(p)) {
            first[e.corner] = e.corner;
            continue;
        }
        for (std::size_t i = hashOf(p) & mask;; i = (i + 1) & mask) {
            if (slots[i] == 0xFFFFFFFFu) {
                slots[i] = static_cast<std::uint32_t>(k);
                first[e.corner] = e.corner;
                break;
            }
            const Entry& q = entries[slots[i]];
            if (q.x == p.x && q.y == p.y && q.z == p.z) {
                first[e.corner] = q.corner;
                break;
            }
        }
    }
}

// The parallel weld over any corner source: at(i) is corner i's position.
// Corners are counted into buckets by the top hash bits, gathered with their
// positions bucket by bucket in file order, welded bucket by bucket, then
// numbered in file order.
template <typename At>
void weldAll(std::size_t n, const At& at, std::vector<bramesh::Vector3>& vertices,
             std::vector<std::uint32_t>& indices)
{
    const int bucketBits = bucketBitsFor(n);
    const std::size_t buckets = std::size_t(1) << bucketBits;
    const auto bucketOf = [bucketBits](const bramesh::Vector3& p) {
        return static_cast<std::size_t>(hashOf(p) >> (64 - bucketBits));
    };
    const std::size_t chunks = (n + kChunk - 1) / kChunk;
    std::vector<std::size_t> counts(chunks * buckets, 0);
    tbb::parallel_for(std::size_t(0), chunks, [&](std::size_t c) {
        std::size_t* own = counts.data() + c * buckets;
        for (std::size_t i = c * kChunk; i < std::min(n, (c + 1) * kChunk); ++i) {
            ++own[bucketOf(at(i))];
        }
    });
    // Offsets bucket-major, chunk-minor, so each bucket keeps file order.
    std::vector<std::size_t> starts(buckets + 1, 0);
    std::size_t total = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        starts[b] = total;
        for (std::size_t c = 0; c < chunks; ++c) {
            const std::size_t k = counts[c * buckets + b];
            counts[c * buckets + b] = total;
            total += k;
        }
    }
    starts[buckets] = total;
    // Both tables are written in full before they are read: left
    // uninitialised, advised for large pages.
    const std::unique_ptr<Entry[]> entries(new Entry[n]);
    bramesh::adviseHugePages(entries.get(), n * sizeof(Entry));
    tbb::parallel_for(std::size_t(0), chunks, [&](std::size_t c) {
        std::size_t* own = counts.data() + c * buckets;
        for (std::size_t i = c * kChunk; i < std::min(n, (c + 1) * kChunk); ++i) {
            const bramesh::Vector3 p = at(i);
            entries[own[bucketOf(p)]++] = Entry{p.x, p.y, p.z, static_cast<std::uint32_t>(i)};
        }
    });
    const std::unique_ptr<std::uint32_t[]> first(new std::uint32_t[n]);
    bramesh::adviseHugePages(first.get(), n * sizeof(std::uint32_t));
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, buckets, 1), [&](const auto& r) {
        std::vector<std::uint32_t> slots;
        for (std::size_t b = r.begin(); b != r.end(); ++b) {
            firstOccurrences(entries.get() + starts[b], starts[b + 1] - starts[b], first.get(), slots);
        }
    });
    // Numbering in file order: a prefix count over the first occurrences.
    sizeAdvised(indices, n);
    const std::uint32_t distinct = tbb::parallel_scan(
        tbb::blocked_range<std::size_t>(0, n, kChunk), std::uint32_t(0),
        [&](const tbb::blocked_range<std::size_t>& r, std::uint32_t sum, bool final) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                if (first[i] == i) {
                    if (final) {
                        indices[i] = sum;
                    }
                    ++sum;
                }
            }
            return sum;
        },
        [](std::uint32_t a, std::uint32_t b) { return a + b; });
    sizeAdvised(vertices, distinct);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, kChunk), [&](const auto& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            if (first[i] == i) {
                vertices[indices[i]] = at(i);
            } else {
                indices[i] = indices[first[i]];
            }
        }
    });
}

} // namespace

void parallelFor(std::size_t n, const std::function<void(std::size_t)>& fn)
{
    tbb::parallel_for(std::size_t(0), n, [&fn](std::size_t i) { fn(i); });
}

namespace {

void weldRange(const char* records, VertexWelder& w, std::vector<std::uint32_t>& out, std::size_t from,
               std::size_t to)
{
    constexpr std::size_t kBlock = 16;
    float c[9 * kBlock];
    std::uint32_t index[3 * kBlock];
    for (std::size_t t = from; t < to; t += kBlock) {
        const std::size_t count = std::min(kBlock, to - t);
        for (std::size_t k = 0; k < count; ++k) {
            std::memcpy(c + 9 * k, records + 50 * (t + k) + 12, 36);
        }
        w.insertMany(c, 3 * count, index);
        out.insert(out.end(), index, index + 3 * count);
    }
}

} // namespace

void weldRecords(const char* records, std::size_t count, std::vector<bramesh::Vector3>& vertices,
                 std::vector<std::uint32_t>& indices, RecordSplit split)
{
    const std::size_t expected = count / 2 + 16;
    std::vector<bramesh::Vector3>().swap(vertices);
    vertices.reserve(expected);
    // Filled in order: zeroing it first would write every page twice.
    bramesh::reserveFresh(indices, count * 3);
    VertexWelder welder(vertices, expected);
    constexpr std::size_t kSplitTriangles = 20'000;
    const std::size_t half = count / 2;
    if (split == RecordSplit::Never || (split == RecordSplit::Offered && count < kSplitTriangles)) {
        weldRange(records, welder, indices, 0, count);
        return;
    }
    // The second half welded on its own; its vertices then go through the
    // first half's welder in their own order of first appearance, which
    // numbers them as one pass over the whole file would. A busy machine
    // may leave the offer untaken: the caller then goes on alone.
    std::vector<bramesh::Vector3> tailVertices;
    std::vector<std::uint32_t> tail;
    enum : int { kOpen, kTaken, kWithdrawn };
    std::atomic<int> tailState{split == RecordSplit::Always ? kTaken : kOpen};
    const auto weldTail = [&] {
        const std::size_t rest = count - half;
        tailVertices.reserve(rest / 2 + 16);
        bramesh::reserveFresh(tail, rest * 3);
        VertexWelder own(tailVertices, rest / 2 + 16);
        weldRange(records, own, tail, half, count);
    };
    tbb::task_group group;
    if (split == RecordSplit::Offered) {
        group.run([&] {
            int open = kOpen;
            if (tailState.compare_exchange_strong(open, kTaken)) {
                weldTail();
            }
        });
    }
    try {
        weldRange(records, welder, indices, 0, half);
    } catch (...) {
        int open = kOpen;
        tailState.compare_exchange_strong(open, kWithdrawn);
        try {
            group.wait();
        } catch (...) {
        }
        throw;
    }
    int open = kOpen;
    if (tailState.compare_exchange_strong(open, kWithdrawn)) {
        group.wait(); // the offer, if it runs at all now, finds itself withdrawn
        weldRange(records, welder, indices, half, count);
        return;
    }
    if (split == RecordSplit::Always) {
        weldTail();
    }
    group.wait();
    static_assert(sizeof(bramesh::Vector3) == 12);
    std::vector<std::uint32_t> global(tailVertices.size());
    if (!tailVertices.empty()) {
        welder.insertMany(&tailVertices.data()->x, tailVertices.size(), global.data());
    }
    for (const std::uint32_t local : tail) {
        indices.push_back(global[local]);
    }
}

void sideBySide(const std::function<void()>& a, const std::function<void()>& b)
{
    tbb::parallel_invoke(a, b);
}

void weldCorners(const std::vector<bramesh::Vector3>& corners, std::vector<bramesh::Vector3>& vertices,
                 std::vector<std::uint32_t>& indices)
{
    weldAll(corners.size(), [&corners](std::size_t i) { return corners[i]; }, vertices, indices);
}

void weldRecordCorners(const char* records, std::size_t count, std::vector<bramesh::Vector3>& vertices,
                       std::vector<std::uint32_t>& indices)
{
    static_assert(sizeof(bramesh::Vector3) == 12);
    weldAll(
        3 * count,
        [records](std::size_t i) {
            bramesh::Vector3 p;
            std::memcpy(&p, records + 50 * (i / 3) + 12 + 12 * (i % 3), 12);
            return p;
        },
        vertices, indices);
}

} // namespace graph::model
