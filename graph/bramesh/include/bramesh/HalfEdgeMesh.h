#pragma once

// Half-edge adjacency over a caller's vertex and index arrays: for each
// triangle side, the opposite side of the neighbouring triangle.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bramesh/Vector3.h"

namespace bramesh {

struct HEMVertex
{
    // Half-edges starting here, in creation order; a view into the mesh's
    // one edge list (one allocation per mesh, not per vertex).
    std::span<const std::uint32_t> outEdges;
};

struct HEMEdge
{
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    std::uint32_t toVertex = 0;
    std::uint32_t pair = 0; // opposite half-edge, or none
    std::uint32_t facet = 0;
    std::uint32_t next = 0;
};

struct HEMFacet
{
    std::uint32_t edge = 0; // triangle i owns half-edges 3i, 3i+1, 3i+2
};

// The sides of the complete index triples grouped by their start vertex:
// sidesByVertex[start[v] .. start[v + 1]) are the sides leaving v, in
// creation order. Side h = 3f + k of triangle f runs from indices[h] to
// indices[3f + (k + 1) % 3].
struct SideOutEdges
{
    SideOutEdges(std::size_t vertexCount, const std::vector<std::uint32_t>& indices);
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> sidesByVertex;
};

// For each side of the complete index triples, the opposite side it pairs
// with (HEMEdge::none if unpaired), as HalfEdgeMesh pairs them: the bare
// adjacency for callers that need no more of the structure. Every index must
// be below vertexCount.
std::vector<std::uint32_t> pairOppositeSides(std::size_t vertexCount, const std::vector<std::uint32_t>& indices);

class HalfEdgeMesh
{
public:
    // positions must outlive this object; it is referenced, not copied.
    // Only oppositely directed sides pair; a side shared by more than two
    // triangles pairs greedily in creation order. Entries past the last
    // complete index triple are ignored. Every index must be below the
    // number of positions.
    HalfEdgeMesh(const std::vector<Vector3>& positions, const std::vector<std::uint32_t>& indices);
    // The vertices' views point into this object's storage.
    HalfEdgeMesh(const HalfEdgeMesh&) = delete;
    HalfEdgeMesh& operator=(const HalfEdgeMesh&) = delete;

    // Every side paired and no directed side used twice.
    bool isClosedAndOriented() const;
    // Cross product over the triangle of half-edge e, starting at its
    // target vertex: twice the area, by the right-hand rule on the winding.
    Vector3 getFacetRawNormal(std::uint32_t e) const;

    const std::vector<Vector3>& positions;
    std::vector<HEMVertex> vertices;
    std::vector<HEMEdge> edges;
    std::vector<HEMFacet> facets;

private:
    std::vector<std::uint32_t> m_outEdgeStore;
};

} // namespace bramesh
