#include "bramesh/HalfEdgeMesh.h"

#include "bramesh/HugePages.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace bramesh {

namespace {

// Side h = 3f + k of triangle f runs from indices[h] to this vertex.
inline std::uint32_t sideEnd(const std::vector<std::uint32_t>& indices, std::size_t h)
{
    const std::size_t corner = h % 3;
    return indices[h - corner + (corner == 2 ? 0 : corner + 1)];
}

} // namespace

SideOutEdges::SideOutEdges(std::size_t vertexCount, const std::vector<std::uint32_t>& indices)
{
    const std::size_t sides = indices.size() / 3 * 3;
    reserveFresh(start, vertexCount + 1);
    start.assign(vertexCount + 1, 0);
    for (std::size_t h = 0; h < sides; ++h) {
        assert(indices[h] < vertexCount);
        ++start[indices[h] + 1];
    }
    for (std::size_t v = 0; v < vertexCount; ++v)
        start[v + 1] += start[v];
    // Filled from the back, each vertex's run from its end: start[v + 1]
    // walks down to where v's run begins, and a shift puts it back in place.
    reserveFresh(sidesByVertex, sides);
    sidesByVertex.resize(sides);
    for (std::size_t h = sides; h-- > 0;)
        sidesByVertex[--start[indices[h] + 1]] = std::uint32_t(h);
    std::copy(start.begin() + 1, start.end(), start.begin());
    start.back() = std::uint32_t(sides);
}

std::vector<std::uint32_t> pairOppositeSides(const std::vector<std::uint32_t>& indices, const SideOutEdges& out)
{
    const std::size_t sides = indices.size() / 3 * 3;
    std::vector<std::uint32_t> pair;
    reserveFresh(pair, sides);
    pair.assign(sides, HEMEdge::none);
    // A side pairs with an earlier unpaired side the other way round,
    // greedily in creation order. Only sides between the same two vertices
    // ever meet, so threads that each own some vertex pairs (by the smaller
    // vertex) give exactly the one-thread result.
    const unsigned threads =
        sides < 300000 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    auto pairSides = [&](unsigned part) {
        for (std::uint32_t h = 0; h < sides; ++h) {
            const std::uint32_t from = indices[h];
            const std::uint32_t to = sideEnd(indices, h);
            if (std::min(from, to) % threads != part)
                continue;
            for (std::uint32_t k = out.start[to]; k < out.start[to + 1]; ++k) {
                const std::uint32_t cand = out.sidesByVertex[k];
                if (cand >= h)
                    break;
                if (pair[cand] == HEMEdge::none && sideEnd(indices, cand) == from) {
                    pair[cand] = h;
                    pair[h] = cand;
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
    return pair;
}

HalfEdgeMesh::HalfEdgeMesh(const std::vector<Vector3>& pos, const std::vector<std::uint32_t>& indices)
    : positions(pos)
{
    const auto faceCount = static_cast<std::uint32_t>(indices.size() / 3);
    SideOutEdges out(pos.size(), indices);
    const std::vector<std::uint32_t> pair = pairOppositeSides(indices, out);
    m_outEdgeStore = std::move(out.sidesByVertex);
    vertices.reserve(pos.size());
    for (std::size_t v = 0; v < pos.size(); ++v)
        vertices.push_back({std::span<const std::uint32_t>(m_outEdgeStore.data() + out.start[v],
                                                           out.start[v + 1] - out.start[v])});
    // Built by appending: every field is written once.
    edges.reserve(indices.size());
    facets.reserve(faceCount);
    for (std::uint32_t f = 0; f < faceCount; ++f) {
        for (std::uint32_t k = 0; k < 3; ++k)
            edges.push_back({indices[3 * f + (k + 1) % 3], pair[3 * f + k], f, 3 * f + (k + 1) % 3});
        facets.push_back({3 * f});
    }
    // Entries past the last complete triple keep default sides.
    edges.resize(indices.size());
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
