#include "bramesh/HalfEdgeMesh.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace bramesh {

HalfEdgeMesh::HalfEdgeMesh(const std::vector<Vector3>& pos, const std::vector<std::uint32_t>& indices)
    : positions(pos)
{
    // Built by appending: every field is written once (filling the arrays
    // first and then each field cost as much as the search on 5M triangles).
    const auto faceCount = static_cast<std::uint32_t>(indices.size() / 3);
    const std::size_t sides = std::size_t(faceCount) * 3;
    // Each vertex's out-edges in creation order, laid out in one array.
    std::vector<std::uint32_t> start(pos.size() + 1, 0);
    for (std::size_t h = 0; h < sides; ++h) {
        assert(indices[h] < pos.size());
        ++start[indices[h] + 1];
    }
    for (std::size_t v = 0; v < pos.size(); ++v)
        start[v + 1] += start[v];
    m_outEdgeStore.resize(sides);
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t h = 0; h < sides; ++h)
            m_outEdgeStore[fill[indices[h]]++] = std::uint32_t(h);
    }
    vertices.reserve(pos.size());
    for (std::size_t v = 0; v < pos.size(); ++v)
        vertices.push_back({std::span<const std::uint32_t>(m_outEdgeStore.data() + start[v], start[v + 1] - start[v])});

    edges.reserve(indices.size());
    facets.reserve(faceCount);
    for (std::uint32_t f = 0; f < faceCount; ++f) {
        for (std::uint32_t k = 0; k < 3; ++k)
            edges.push_back({indices[3 * f + (k + 1) % 3], HEMEdge::none, f, 3 * f + (k + 1) % 3});
        facets.push_back({3 * f});
    }
    // Entries past the last complete triple keep default sides.
    edges.resize(indices.size());

    // A side pairs with an earlier unpaired side the other way round,
    // greedily in creation order. Only sides between the same two vertices
    // ever meet, so threads that each own some vertex pairs (by the smaller
    // vertex) give exactly the one-thread result.
    const unsigned threads =
        sides < 300000 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    auto pairSides = [&](unsigned part) {
        for (std::uint32_t h = 0; h < sides; ++h) {
            const std::uint32_t from = indices[h];
            const std::uint32_t to = edges[h].toVertex;
            if (std::min(from, to) % threads != part)
                continue;
            for (std::uint32_t cand : vertices[to].outEdges) {
                if (cand >= h)
                    break;
                HEMEdge& o = edges[cand];
                if (o.toVertex == from && o.pair == HEMEdge::none) {
                    o.pair = h;
                    edges[h].pair = cand;
                    break;
                }
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(pairSides, t);
    pairSides(0);
    for (std::thread& t : pool)
        t.join();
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
