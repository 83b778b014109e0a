#include "Bvh.h"
#include "BlockRadix.h"
#include "HugePages.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <memory>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace hlv::detail {

namespace {

template <typename Node, typename Order>
void fitBox(Node& node, const Order& order, int first, int last, const Vec3f* boxMin, const Vec3f* boxMax)
{
    Vec3f lo(FLT_MAX, FLT_MAX, FLT_MAX);
    Vec3f hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = first; i < last; ++i) {
        const std::uint32_t t = order[i];
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], boxMin[t][a]);
            hi[a] = std::max(hi[a], boxMax[t][a]);
        }
    }
    node.boundsMin = lo;
    node.boundsMax = hi;
}

// Bit k of the low ten bits of v moved to bit 3k, by halves.
std::uint32_t spreadBits(std::uint32_t v)
{
    v &= 0x3ffu;
    v = (v | (v << 16)) & 0x030000ffu;
    v = (v | (v << 8)) & 0x0300f00fu;
    v = (v | (v << 4)) & 0x030c30c3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

} // namespace

std::uint32_t mortonCode(std::uint32_t qx, std::uint32_t qy, std::uint32_t qz)
{
    return (spreadBits(qx) << 2) | (spreadBits(qy) << 1) | spreadBits(qz);
}

void BVH::build(const Vec3f* boxMin, const Vec3f* boxMax, const Vec3f* centroid, std::size_t count, int leaf)
{
    nodes.clear();
    triangleIndices.clear();
    if (count == 0) {
        return;
    }
    leafSize = leaf;
    centroids = centroid;
    triangleIndices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        triangleIndices[i] = static_cast<std::uint32_t>(i);
    }
    detail::reserveHuge(nodes, 2 * count);
    buildRecursive(0, static_cast<int>(count), boxMin, boxMax);
    centroids = nullptr;
}

int BVH::buildRecursive(int first, int last, const Vec3f* boxMin, const Vec3f* boxMax)
{
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    fitBox(nodes[index], triangleIndices, first, last, boxMin, boxMax);
    const int n = last - first;
    if (n <= leafSize) {
        nodes[index].first = first;
        nodes[index].count = n;
        return index;
    }
    Vec3f lo(FLT_MAX, FLT_MAX, FLT_MAX);
    Vec3f hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = first; i < last; ++i) {
        const Vec3f& c = centroids[triangleIndices[i]];
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    const Vec3f e = hi - lo;
    int axis = e.y() > e.x() ? 1 : 0;
    if (e.z() > e[axis]) {
        axis = 2;
    }
    const int mid = (first + last) / 2;
    if (e[axis] > 1e-10f) {
        const Vec3f* cs = centroids;
        std::nth_element(triangleIndices.begin() + first, triangleIndices.begin() + mid, triangleIndices.begin() + last,
            [cs, axis](std::uint32_t a, std::uint32_t b) { return cs[a][axis] < cs[b][axis]; });
    }
    const int left = buildRecursive(first, mid, boxMin, boxMax);
    const int right = buildRecursive(mid, last, boxMin, boxMax);
    nodes[index].left = left;
    nodes[index].right = right;
    return index;
}

namespace {

// Union of two node boxes. min and max keep their first argument on ties,
// so this is the box fitBox finds over the left range then the right one.
void unionBox(BVHNode& node, const BVHNode& left, const BVHNode& right)
{
    for (int a = 0; a < 3; ++a) {
        node.boundsMin[a] = std::min(left.boundsMin[a], right.boundsMin[a]);
        node.boundsMax[a] = std::max(left.boundsMax[a], right.boundsMax[a]);
    }
}

struct LbvhBuilder {
    const Vec3f* boxMin;
    const Vec3f* boxMax;
    const std::uint32_t* codes; // sorted
    const OverwriteVector<std::uint32_t>& order;
    int leafSize;

    // Where [first, last) splits: at the highest bit in which its first and
    // last codes differ, in the middle when they are equal.
    int split(int first, int last) const
    {
        const std::uint32_t fc = codes[first];
        const std::uint32_t lc = codes[last - 1];
        const int mid = (first + last) / 2;
        if (fc == lc) {
            return mid;
        }
        const int p = std::countl_zero(fc ^ lc);
        int lo = first;
        int hi = last - 1;
        while (lo < hi) {
            const int m = (lo + hi) / 2;
            const int q = std::countl_zero(fc ^ codes[m]);
            if (q > p) {
                lo = m + 1;
            } else {
                hi = m;
            }
        }
        return (first < lo && lo < last) ? lo : mid;
    }

    // The subtree of [first, last) in pre-order at the end of out; child
    // links index out.
    int build(std::vector<BVHNode>& out, int first, int last) const
    {
        const int index = static_cast<int>(out.size());
        out.emplace_back();
        const int n = last - first;
        if (n <= leafSize) {
            fitBox(out[index], order, first, last, boxMin, boxMax);
            out[index].first = first;
            out[index].count = n;
            return index;
        }
        const int mid = split(first, last);
        const int left = build(out, first, mid);
        const int right = build(out, mid, last);
        BVHNode& node = out[index];
        node.left = left;
        node.right = right;
        unionBox(node, out[left], out[right]);
        return index;
    }

    // How many nodes build makes for [first, last).
    std::size_t countNodes(int first, int last) const
    {
        if (last - first <= leafSize) {
            return 1;
        }
        const int mid = split(first, last);
        return 1 + countNodes(first, mid) + countNodes(mid, last);
    }

    // build's subtree written straight into out from index `at` on, child
    // links indexing out; returns the index past it.
    int buildAt(BVHNode* out, int at, int first, int last) const
    {
        out[at] = BVHNode{};
        const int n = last - first;
        if (n <= leafSize) {
            fitBox(out[at], order, first, last, boxMin, boxMax);
            out[at].first = first;
            out[at].count = n;
            return at + 1;
        }
        const int mid = split(first, last);
        const int left = at + 1;
        const int right = buildAt(out, left, first, mid);
        const int end = buildAt(out, right, mid, last);
        BVHNode& node = out[at];
        node.left = left;
        node.right = right;
        unionBox(node, out[left], out[right]);
        return end;
    }
};

// Fixed blocks of items: the parallel passes below keep block order, so each
// gives the values of one serial pass.
constexpr std::size_t kBuildBlock = 1 << 16;

// Centroid bounds over fixed blocks joined in block order.
void centroidBounds(const Vec3f* centroid, std::size_t count, Vec3f& lo, Vec3f& hi)
{
    const std::size_t blocks = (count + kBuildBlock - 1) / kBuildBlock;
    std::vector<Vec3f> blockLo(blocks, Vec3f(FLT_MAX, FLT_MAX, FLT_MAX));
    std::vector<Vec3f> blockHi(blocks, Vec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    tbb::parallel_for(std::size_t(0), blocks, [&](std::size_t b) {
        Vec3f l = blockLo[b], h = blockHi[b];
        for (std::size_t i = b * kBuildBlock, e = std::min(count, (b + 1) * kBuildBlock); i < e; ++i) {
            for (int a = 0; a < 3; ++a) {
                l[a] = std::min(l[a], centroid[i][a]);
                h[a] = std::max(h[a], centroid[i][a]);
            }
        }
        blockLo[b] = l;
        blockHi[b] = h;
    });
    lo = Vec3f(FLT_MAX, FLT_MAX, FLT_MAX);
    hi = Vec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (std::size_t b = 0; b < blocks; ++b) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], blockLo[b][a]);
            hi[a] = std::max(hi[a], blockHi[b][a]);
        }
    }
}

// Each centroid's Morton code on a 1024-cell grid over the centroid bounds.
struct MortonCoder {
    const Vec3f* centroid;
    Vec3f lo;
    float scale[3];

    MortonCoder(const Vec3f* c, const Vec3f& low, const Vec3f& high) : centroid(c), lo(low)
    {
        for (int a = 0; a < 3; ++a) {
            const float extent = high[a] - lo[a];
            scale[a] = extent > 1e-20f ? 1.0f / extent : 0.0f;
        }
    }

    std::uint32_t operator()(std::size_t i) const
    {
        std::uint32_t q[3];
        for (int a = 0; a < 3; ++a) {
            // The clamp also catches NaN (comparisons fail, value stays 0).
            float f = (centroid[i][a] - lo[a]) * scale[a];
            f = f > 0.0f ? f : 0.0f;
            f = f < 1.0f ? f : 1.0f;
            q[a] = static_cast<std::uint32_t>(f * 1023.0f);
        }
        return mortonCode(q[0], q[1], q[2]);
    }
};

// Stable radix sort of the indices, which start ascending: ties stay by
// index. Three passes of ten bits; each pass counts and scatters fixed
// blocks side by side, every block writing at the places the blocks before
// it leave, which is the serial order. The indices go to order, then a
// scratch array, then order again; the codes the other way round through
// sorted, so two of the four arrays are the results and the scratch ones
// are never cleared (every entry is written before it is read).
void sortByCodeKeepingIndexOrder(const MortonCoder& codeOf, std::size_t count, OverwriteVector<std::uint32_t>& order,
    std::uint32_t* sorted)
{
    const std::unique_ptr<std::uint32_t[]> codes(newHuge<std::uint32_t>(count));
    const std::unique_ptr<std::uint32_t[]> between(newHuge<std::uint32_t>(count));
    std::uint32_t* const c = codes.get();
    std::uint32_t* const b = between.get();
    std::uint32_t* const o = order.data();
    std::uint32_t* const s = sorted;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            c[i] = codeOf(i);
        }
    });
    constexpr std::size_t digits = 1024;
    const auto digit = [](std::uint32_t code, int shift) { return (code >> shift) & (digits - 1); };
    std::vector<std::size_t> place;
    blockRadixPass(
        count, kBuildBlock, digits, place, [&](std::size_t i) { return digit(c[i], 0); },
        [&](std::size_t i, std::size_t j) {
            o[j] = static_cast<std::uint32_t>(i);
            s[j] = c[i];
        });
    blockRadixPass(
        count, kBuildBlock, digits, place, [&](std::size_t i) { return digit(s[i], 10); },
        [&](std::size_t i, std::size_t j) {
            b[j] = o[i];
            c[j] = s[i];
        });
    blockRadixPass(
        count, kBuildBlock, digits, place, [&](std::size_t i) { return digit(c[i], 20); },
        [&](std::size_t i, std::size_t j) {
            o[j] = b[i];
            s[j] = c[i];
        });
}

// The serial sort's order, which callers with pinned results rely on.
void sortByCode(const MortonCoder& codeOf, std::size_t count, OverwriteVector<std::uint32_t>& order,
    std::uint32_t* sorted)
{
    std::vector<std::uint32_t> codes(count);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            codes[i] = codeOf(i);
            order[i] = static_cast<std::uint32_t>(i);
        }
    });
    std::sort(order.begin(), order.end(), [&codes](std::uint32_t a, std::uint32_t b) { return codes[a] < codes[b]; });
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            sorted[i] = codes[order[i]];
        }
    });
}

// A large tree is built in parallel: the splits above ranges of at most
// `grain` triangles are made first, serially, as a skeleton; each such
// range's nodes are counted, which places the parts in pre-order, and each
// range is then built whole by one task straight into its place; the
// skeleton's boxes are joined over them last.
struct ParallelTreeBuild {
    struct Top {
        int first, last;
        int left = -1, right = -1; // skeleton entries
        int task = -1;
        int node = -1;
    };

    ParallelTreeBuild(const LbvhBuilder& b, std::size_t g) : builder(b), grain(g) {}

    const LbvhBuilder& builder;
    std::size_t grain;
    std::vector<Top> top;
    std::vector<int> tasks; // skeleton entries built by tasks
    std::vector<std::size_t> sizes; // nodes of each task's part

    int descend(int first, int last)
    {
        const int at = static_cast<int>(top.size());
        top.push_back({first, last});
        if (static_cast<std::size_t>(last - first) <= grain) {
            top[at].task = static_cast<int>(tasks.size());
            tasks.push_back(at);
            return at;
        }
        const int mid = builder.split(first, last);
        const int left = descend(first, mid);
        const int right = descend(mid, last);
        top[at].left = left;
        top[at].right = right;
        return at;
    }

    void countTasks()
    {
        sizes.resize(tasks.size());
        tbb::parallel_for(std::size_t(0), tasks.size(), [&](std::size_t k) {
            const Top& t = top[static_cast<std::size_t>(tasks[k])];
            sizes[k] = builder.countNodes(t.first, t.last);
        });
    }

    // Pre-order places: a skeleton node, then its left part, then its right.
    std::size_t placeParts()
    {
        std::size_t cursor = 0;
        for (Top& t : top) {
            t.node = static_cast<int>(cursor);
            cursor += t.task >= 0 ? sizes[static_cast<std::size_t>(t.task)] : 1;
        }
        return cursor;
    }

    void buildTasks(std::vector<LBVHNode>& nodes) const
    {
        tbb::parallel_for(std::size_t(0), tasks.size(), [&](std::size_t k) {
            const Top& t = top[static_cast<std::size_t>(tasks[k])];
            builder.buildAt(nodes.data(), t.node, t.first, t.last);
        });
    }

    // Children come after their parent in the skeleton, so in reverse
    // order every child box is there before its parent's.
    void joinSkeleton(std::vector<LBVHNode>& nodes) const
    {
        for (std::size_t i = top.size(); i-- > 0;) {
            const Top& t = top[i];
            if (t.task >= 0) {
                continue;
            }
            BVHNode& node = nodes[static_cast<std::size_t>(t.node)];
            node.left = top[static_cast<std::size_t>(t.left)].node;
            node.right = top[static_cast<std::size_t>(t.right)].node;
            unionBox(node, nodes[static_cast<std::size_t>(node.left)], nodes[static_cast<std::size_t>(node.right)]);
        }
    }

    void run(std::vector<LBVHNode>& nodes, std::size_t count)
    {
        descend(0, static_cast<int>(count));
        countTasks();
        const std::size_t size = placeParts();
        reserveHuge(nodes, size);
        nodes.resize(size);
        buildTasks(nodes);
        joinSkeleton(nodes);
    }
};

} // namespace

void LBVH::build(const Vec3f* boxMin, const Vec3f* boxMax, const Vec3f* centroid, std::size_t count, int leaf,
    Ties ties)
{
    nodes.clear();
    triangleIndices.clear();
    if (count == 0) {
        return;
    }
    leafSize = leaf;
    Vec3f lo, hi;
    centroidBounds(centroid, count, lo, hi);
    const MortonCoder codeOf(centroid, lo, hi);
    // Every index and code is written by the sort before it is read.
    reserveHuge(triangleIndices, count);
    triangleIndices.resize(count);
    const std::unique_ptr<std::uint32_t[]> sorted(newHuge<std::uint32_t>(count));
    if (ties == Ties::ByIndex) {
        sortByCodeKeepingIndexOrder(codeOf, count, triangleIndices, sorted.get());
    } else {
        sortByCode(codeOf, count, triangleIndices, sorted.get());
    }

    const LbvhBuilder builder{boxMin, boxMax, sorted.get(), triangleIndices, leafSize};
    const std::size_t grain = std::max<std::size_t>(std::size_t(1) << 14, count / 256);
    if (count <= grain) {
        reserveHuge(nodes, 2 * count);
        builder.build(nodes, 0, static_cast<int>(count));
        return;
    }
    ParallelTreeBuild(builder, grain).run(nodes, count);
}

} // namespace hlv::detail
