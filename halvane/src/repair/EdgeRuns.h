#pragma once

#include "EdgeBuckets.h"
#include "HugePages.h"
#include "MeshData.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace hlv::detail {

// Keeps the faces marked in keep, in their order, with their origins.
inline void keepFaces(MeshData& mesh, const std::vector<std::uint8_t>& keep, std::vector<std::uint32_t>* origin)
{
    std::size_t out = 0;
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        if (keep[f]) {
            mesh.triangles[out] = mesh.triangles[f];
            if (origin) {
                (*origin)[out] = (*origin)[f];
            }
            ++out;
        }
    }
    mesh.triangles.resize(out);
    if (origin) {
        origin->resize(out);
    }
}

// One use of an undirected edge by a face; sorted, a run of equal keys is
// every face on that edge.
struct FaceEdgeUse {
    std::uint64_t key;
    std::uint32_t face;
    bool operator<(const FaceEdgeUse& o) const { return key != o.key ? key < o.key : face < o.face; }
};

using EdgeUseList = OverwriteVector<FaceEdgeUse>;

// Every use of an edge by a face, in (key, face) order. The edge buckets,
// one a lower vertex, hold them in that order already: no sort of the
// whole list, and the list is filled block by block on all cores. A
// collapsed edge (both ends one vertex) is no edge.
inline EdgeUseList sortedEdgeUses(const MeshData& mesh)
{
    const EdgeBuckets buckets = bucketTriangleEdges(mesh);
    const EdgeBuckets::Entry* entries = buckets.entries.get();
    const std::size_t V = bucketCount(buckets);
    constexpr std::size_t block = 1 << 14;
    const std::size_t blocks = (V + block - 1) / block;
    const auto eachUse = [&](std::size_t b, auto&& use) {
        for (std::size_t v = b * block, end = std::min(V, v + block); v < end; ++v) {
            for (std::uint64_t i = buckets.start[v], last = buckets.start[v + 1]; i < last; ++i) {
                if (entries[i].high != v) {
                    use(v, entries[i]);
                }
            }
        }
    };
    std::vector<std::uint64_t> at(blocks + 1, 0);
    tbb::parallel_for(std::size_t(0), blocks, [&](std::size_t b) {
        std::uint64_t n = 0;
        eachUse(b, [&n](std::size_t, const EdgeBuckets::Entry&) { ++n; });
        at[b + 1] = n;
    });
    std::partial_sum(at.begin(), at.end(), at.begin());
    EdgeUseList uses;
    reserveHuge(uses, at[blocks]);
    uses.resize(at[blocks]);
    tbb::parallel_for(std::size_t(0), blocks, [&](std::size_t b) {
        FaceEdgeUse* out = uses.data() + at[b];
        eachUse(b, [&out](std::size_t v, const EdgeBuckets::Entry& e) {
            *out++ = {(std::uint64_t(v) << 32) | e.high, static_cast<std::uint32_t>(e.id / 3)};
        });
    });
    return uses;
}

// End of the run of uses that starts at b.
inline std::size_t runEnd(const EdgeUseList& uses, std::size_t b)
{
    std::size_t e = b + 1;
    while (e < uses.size() && uses[e].key == uses[b].key) {
        ++e;
    }
    return e;
}

// Disjoint sets over 0..n-1.
class Sets {
public:
    explicit Sets(std::size_t n) : m_parent(n) { std::iota(m_parent.begin(), m_parent.end(), 0u); }
    std::uint32_t root(std::uint32_t x)
    {
        while (m_parent[x] != x) {
            x = m_parent[x] = m_parent[m_parent[x]];
        }
        return x;
    }
    void join(std::uint32_t a, std::uint32_t b) { m_parent[root(a)] = root(b); }

private:
    std::vector<std::uint32_t> m_parent;
};

} // namespace hlv::detail
