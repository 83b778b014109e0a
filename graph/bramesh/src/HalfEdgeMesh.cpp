#include "bramesh/HalfEdgeMesh.h"

#include <algorithm>
#include <cassert>

namespace bramesh {

HalfEdgeMesh::HalfEdgeMesh(const std::vector<Vector3>& pos, const std::vector<std::uint32_t>& indices)
    : positions(pos), vertices(pos.size()), edges(indices.size()), facets(indices.size() / 3)
{
    const auto faceCount = static_cast<std::uint32_t>(facets.size());
    const std::size_t sides = std::size_t(faceCount) * 3;
    // Each vertex's out-edges in creation order, laid out in one array.
    std::vector<std::uint32_t> start(vertices.size() + 1, 0);
    for (std::size_t h = 0; h < sides; ++h) {
        assert(indices[h] < vertices.size());
        ++start[indices[h] + 1];
    }
    for (std::size_t v = 0; v < vertices.size(); ++v)
        start[v + 1] += start[v];
    m_outEdgeStore.resize(sides);
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t h = 0; h < sides; ++h)
            m_outEdgeStore[fill[indices[h]]++] = std::uint32_t(h);
    }
    for (std::size_t v = 0; v < vertices.size(); ++v)
        vertices[v].outEdges = std::span<const std::uint32_t>(m_outEdgeStore.data() + start[v], start[v + 1] - start[v]);

    for (std::uint32_t f = 0; f < faceCount; ++f) {
        const std::uint32_t corner[3] = {indices[3 * f], indices[3 * f + 1], indices[3 * f + 2]};
        for (std::uint32_t k = 0; k < 3; ++k) {
            const std::uint32_t h = 3 * f + k;
            const std::uint32_t from = corner[k];
            const std::uint32_t to = corner[(k + 1) % 3];
            assert(from < vertices.size() && to < vertices.size());
            HEMEdge& e = edges[h];
            e.toVertex = to;
            e.facet = f;
            e.next = 3 * f + (k + 1) % 3;
            e.pair = HEMEdge::none;
            // Only sides made before this one take part, as when the lists
            // grew side by side: pairing stays greedy in creation order.
            for (std::uint32_t cand : vertices[to].outEdges) {
                if (cand >= h)
                    break;
                HEMEdge& o = edges[cand];
                if (o.toVertex == from && o.pair == HEMEdge::none) {
                    o.pair = h;
                    e.pair = cand;
                    break;
                }
            }
        }
        facets[f].edge = 3 * f;
    }
}

bool HalfEdgeMesh::isClosedAndOriented() const
{
    for (std::size_t h = 0; h < facets.size() * 3; ++h)
        if (edges[h].pair == HEMEdge::none)
            return false;
    std::vector<std::uint32_t> targets;
    for (const HEMVertex& v : vertices) {
        targets.clear();
        for (std::uint32_t h : v.outEdges)
            targets.push_back(edges[h].toVertex);
        // Sorting keeps high-valence vertices (fan centres) linear-ish.
        std::sort(targets.begin(), targets.end());
        if (std::adjacent_find(targets.begin(), targets.end()) != targets.end())
            return false;
    }
    return true;
}

Vector3 HalfEdgeMesh::getFacetRawNormal(std::uint32_t e) const
{
    const HEMEdge& e0 = edges[e];
    const HEMEdge& e1 = edges[e0.next];
    const Vector3& q0 = positions[e0.toVertex];
    const Vector3& q1 = positions[e1.toVertex];
    const Vector3& q2 = positions[edges[e1.next].toVertex];
    return (q1 - q0).cross(q2 - q0);
}

} // namespace bramesh
