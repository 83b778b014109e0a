#pragma once

#include "MeshData.h"

#include <tbb/parallel_sort.h>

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

inline std::vector<FaceEdgeUse> sortedEdgeUses(const MeshData& mesh)
{
    std::vector<FaceEdgeUse> uses;
    uses.reserve(mesh.triangles.size() * 3);
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const std::uint32_t* i = mesh.triangles[f].indices;
        for (int k = 0; k < 3; ++k) {
            if (i[k] != i[(k + 1) % 3]) {
                uses.push_back({edgeKey(i[k], i[(k + 1) % 3]), static_cast<std::uint32_t>(f)});
            }
        }
    }
    tbb::parallel_sort(uses.begin(), uses.end());
    return uses;
}

// End of the run of uses that starts at b.
inline std::size_t runEnd(const std::vector<FaceEdgeUse>& uses, std::size_t b)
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
