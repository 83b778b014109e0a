#include "bramesh/HalfEdgeMesh.h"

#include "bramesh/HugePages.h"

#include <algorithm>
#include <cassert>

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

namespace {

// The sides still waiting for an opposite one, by the two vertices they
// join: each entry is the first and last of a queue in creation order,
// linked through the sides' own pair slots, and the way its sides run
// (only one way can wait at a time: a side the other way takes the first).
// Linear probing, deletion by shifting back.
class WaitingSides
{
public:
    static constexpr std::uint64_t empty = ~std::uint64_t(0);
    struct Slot
    {
        std::uint64_t key = empty;
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        bool down = false; // from the larger vertex to the smaller
    };

    WaitingSides() : m_slots(std::size_t(1) << 12), m_mask(m_slots.size() - 1) {}

    // The entry of key, or a fresh one (key set, the rest to be filled).
    Slot& at(std::uint64_t key, bool& fresh)
    {
        if (2 * (m_used + 1) > m_slots.size())
            grow();
        std::size_t i = home(key);
        while (m_slots[i].key != key && m_slots[i].key != empty)
            i = (i + 1) & m_mask;
        fresh = m_slots[i].key == empty;
        if (fresh) {
            m_slots[i].key = key;
            ++m_used;
        }
        return m_slots[i];
    }
    void erase(Slot& slot)
    {
        std::size_t hole = std::size_t(&slot - m_slots.data());
        for (std::size_t i = (hole + 1) & m_mask; m_slots[i].key != empty; i = (i + 1) & m_mask) {
            // An entry may fill the hole when the hole lies between its home
            // and where it stands.
            if (((i - home(m_slots[i].key)) & m_mask) >= ((i - hole) & m_mask)) {
                m_slots[hole] = m_slots[i];
                hole = i;
            }
        }
        m_slots[hole].key = empty;
        --m_used;
    }
    const std::vector<Slot>& slots() const { return m_slots; }

private:
    std::size_t home(std::uint64_t key) const
    {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & m_mask;
    }
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.key == empty)
                continue;
            std::size_t i = home(s.key);
            while (m_slots[i].key != empty)
                i = (i + 1) & m_mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask;
    std::size_t m_used = 0;
};

} // namespace

std::vector<std::uint32_t> pairOppositeSides(std::size_t vertexCount, const std::vector<std::uint32_t>& indices)
{
    (void)vertexCount;
    const std::size_t sides = indices.size() / 3 * 3;
    std::vector<std::uint32_t> pair;
    reserveFresh(pair, sides);
    pair.resize(sides);
    // Sides met in creation order: a side takes the first waiting side
    // between the same two vertices the other way round (a side from a
    // vertex to itself, the first waiting such side), else it waits. Only
    // the waiting sides are held, and neighbouring triangles tend to stand
    // near each other in the list, so the table stays small and in cache.
    WaitingSides waiting;
    for (std::size_t h = 0; h < sides; ++h) {
        const std::uint32_t from = indices[h];
        const std::uint32_t to = sideEnd(indices, h);
        assert(from < vertexCount && to < vertexCount);
        const auto side = std::uint32_t(h);
        const bool down = from > to;
        bool fresh = false;
        WaitingSides::Slot& queue =
            waiting.at(std::uint64_t(std::min(from, to)) << 32 | std::max(from, to), fresh);
        if (fresh) {
            queue.first = queue.last = side;
            queue.down = down;
            pair[side] = HEMEdge::none;
        } else if (queue.down != down || from == to) {
            const std::uint32_t mate = queue.first;
            const std::uint32_t after = pair[mate];
            pair[mate] = side;
            pair[side] = mate;
            if (after == HEMEdge::none)
                waiting.erase(queue);
            else
                queue.first = after;
        } else {
            pair[queue.last] = side;
            queue.last = side;
            pair[side] = HEMEdge::none;
        }
    }
    // Whoever still waits stays unpaired.
    for (const WaitingSides::Slot& s : waiting.slots()) {
        if (s.key == WaitingSides::empty)
            continue;
        for (std::uint32_t h = s.first; h != HEMEdge::none;) {
            const std::uint32_t after = pair[h];
            pair[h] = HEMEdge::none;
            h = after;
        }
    }
    return pair;
}

HalfEdgeMesh::HalfEdgeMesh(const std::vector<Vector3>& pos, const std::vector<std::uint32_t>& indices)
    : positions(pos)
{
    const auto faceCount = static_cast<std::uint32_t>(indices.size() / 3);
    SideOutEdges out(pos.size(), indices);
    const std::vector<std::uint32_t> pair = pairOppositeSides(pos.size(), indices);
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
