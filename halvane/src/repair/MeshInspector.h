#pragma once

#include "HugePages.h"
#include "MeshData.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hlv {

struct InspectionReport {
    std::uint64_t reversedTriangleCount = 0;
    // Ascending. A closed shell is reversed whole when it is inside out: an
    // outer shell facing in, or a cavity (inside an odd number of closed
    // shells) facing out. Otherwise the triangles wound against the shell's
    // largest triangle.
    std::vector<std::uint32_t> reversedTriangles;
    std::uint64_t holeCount = 0;
    std::vector<std::vector<std::uint32_t>> holeLoops; // walk order, start not repeated
    std::uint64_t nonManifoldEdgeCount = 0;
    std::uint64_t boundaryEdgeCount = 0;
    std::uint64_t selfIntersectionCount = 0;
    std::uint64_t selfIntersectingTriangleCount = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> selfIntersectionPairs;
    std::uint64_t shellCount = 0;
    std::vector<std::uint64_t> shellSizes; // largest first
    // Ascending: the triangles with an edge that does not have exactly two
    // uses.
    std::vector<std::uint32_t> badEdgeTriangles;
    double totalTimeMs = 0.0;
    double shellTimeMs = 0.0;
    double badEdgeTimeMs = 0.0;
    double holeTimeMs = 0.0;
    double reversedTimeMs = 0.0;
    double selfIntersectionTimeMs = 0.0;
};

using TrianglePairList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Read-only examination of a mesh. Every triangle index must be below the
// vertex count.
class MeshInspector {
public:
    // overlapping (optional) takes the pairs of detectOverlappingTriangles
    // (no limit), found in the self-intersection search itself.
    static InspectionReport inspect(const MeshData& mesh, TrianglePairList* overlapping = nullptr);
    static void detectBadEdges(const MeshData& mesh, std::uint64_t& nonManifold, std::uint64_t& boundary);

    // Pairs (lower, higher) of triangles that cut through each other, exactly.
    // pairs (optional) is replaced by the list when the mesh has two or more
    // triangles; maxPairs 0 means no limit. Returns the number of pairs.
    static std::size_t detectSelfIntersections(const MeshData& mesh, TrianglePairList* pairs, std::size_t maxPairs);
    // The pairs of detectSelfIntersections, no limit, without those whose
    // second triangle lies exactly in the first one's plane (a non-finite
    // corner counts as off the plane). Coplanarity is decided first, so the
    // coplanar tests are never run for pairs that are left out anyway.
    static std::size_t detectCrossingPairs(const MeshData& mesh, TrianglePairList* pairs);
    // Pairs of coplanar triangles that cover common area, same contract.
    static std::size_t detectOverlappingTriangles(const MeshData& mesh, TrianglePairList* pairs,
        std::size_t maxPairs);
    // The lists of detectCrossingPairs and detectOverlappingTriangles (no
    // limit), each in its own order, from one search.
    static void detectCrossingAndOverlappingPairs(const MeshData& mesh, TrianglePairList& crossing,
        TrianglePairList& overlapping);
    // The lists of detectSelfIntersections and detectOverlappingTriangles (no
    // limit), each in its own order, from one search.
    static void detectIntersectingAndOverlappingPairs(const MeshData& mesh, TrianglePairList& intersecting,
        TrianglePairList& overlapping);
    // A search of detectCrossingAndOverlappingPairs kept with the mesh it
    // searched, for a later count on an edited copy of that mesh.
    struct SearchedPairs {
        std::vector<Vec3f> vertices;
        std::vector<Triangle> triangles;
        TrianglePairList crossing;
        TrianglePairList overlapping;
    };
    // The sizes of the two lists of detectCrossingAndOverlappingPairs on
    // mesh. A pair of triangles that `earlier` held at the same index with
    // the same corners and positions keeps its earlier finding; only pairs
    // with a triangle that is new or changed are tested again.
    static void countCrossingAndOverlappingPairs(const MeshData& mesh, const SearchedPairs& earlier,
        std::uint64_t& crossing, std::uint64_t& overlapping);
};

namespace detail {

struct EdgeBuckets;

// Use counts of the undirected edges of a triangle list, one per corner
// edge: uses[3 t + e] for triangle t's edge e (0: corners 0-1, 1: 1-2,
// 2: 0-2). distinct counts the edges, singles those of one triangle,
// overcrowded those of three or more. agreeing[t] is 1 when each edge of
// triangle t has exactly one other user, which runs it the other way.
// partner[3 t + e] is the other user's corner edge of an edge of exactly
// two users, kNoPartner on any other edge; opposed[3 t + e] is 1 where that
// partner runs the edge the other way.
struct CornerEdgeUses {
    static constexpr std::uint32_t kNoPartner = 0xFFFFFFFFu;
    // Written whole by the parallel settling of the edges, so not zeroed
    // first (opposed is written only where it is 1).
    OverwriteVector<std::int32_t> uses;
    OverwriteVector<std::uint32_t> partner;
    std::vector<std::uint8_t> opposed;
    OverwriteVector<std::uint8_t> agreeing;
    std::size_t distinct = 0;
    std::size_t singles = 0;
    std::size_t overcrowded = 0;
};
CornerEdgeUses cornerEdgeUses(const std::vector<Triangle>& triangles, std::size_t vertexCount);
// The same from the corner edges already in buckets (bucketTriangleEdges of
// a mesh with these triangles), so that later stages can share them.
CornerEdgeUses cornerEdgeUses(const std::vector<Triangle>& triangles, const EdgeBuckets& buckets);

// Exact orientation set-up, once per process; safe from any thread.
void initExactPredicates();

// Pair searches (each one hierarchy built and walked) run in this process.
std::uint64_t pairSearchCount();
// MeshInspector::detectIntersectingAndOverlappingPairs on the few faces
// round a hole's fill, not counted among the searches above. Pairs of two
// triangles below firstCounted are left out; the others come in the same
// order as without it.
void localIntersectingAndOverlappingPairs(const MeshData& mesh, TrianglePairList& intersecting,
    TrianglePairList& overlapping, std::uint32_t firstCounted = 0);

// Whether triangles A and B meet anywhere but at exactly coincident corners.
bool trianglesIntersect(const Vec3f& a0, const Vec3f& a1, const Vec3f& a2, const Vec3f& b0, const Vec3f& b1,
    const Vec3f& b2);

namespace tri_isect {

bool coplanarTriTriExact(const Vec3f& n, const Vec3f& a0, const Vec3f& a1, const Vec3f& a2, const Vec3f& b0,
    const Vec3f& b1, const Vec3f& b2);
bool pointInTriangleOnPlane(const Vec3f& p, const Vec3f& a, const Vec3f& b, const Vec3f& c);

} // namespace tri_isect

} // namespace detail

} // namespace hlv
