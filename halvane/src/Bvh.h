#pragma once

#include "MeshData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hlv::detail {

// Node of both hierarchies, stored in pre-order: the left child of an
// internal node directly follows it. count 0 marks an internal node.
struct BVHNode {
    Vec3f boundsMin{0.0f, 0.0f, 0.0f};
    Vec3f boundsMax{0.0f, 0.0f, 0.0f};
    std::int32_t left = -1;
    std::int32_t right = -1;
    std::int32_t first = 0;
    std::int32_t count = 0;
};
using LBVHNode = BVHNode;

// Top-down hierarchy split at the median centroid of the widest centroid
// axis. Built from per-triangle box corners and centroids.
struct BVH {
    std::vector<BVHNode> nodes;
    std::vector<std::uint32_t> triangleIndices;
    const Vec3f* centroids = nullptr;
    std::int32_t leafSize = 8;

    void build(const Vec3f* boxMin, const Vec3f* boxMax, const Vec3f* centroid, std::size_t count, int leafSize);
    int buildRecursive(int first, int last, const Vec3f* boxMin, const Vec3f* boxMax);
};

// Linear hierarchy over triangles sorted by the 30-bit Morton codes of
// their centroids. Triangles with equal codes keep the order of one serial
// unstable sort, which nearest-triangle searches break ties by; a caller
// whose results do not depend on that order (the pair searches) may ask for
// ties ordered by triangle index, which sorts on all cores. Large trees are
// built on all cores either way, node for node as the serial build.
struct LBVH {
    enum class Ties { SerialSort, ByIndex };

    std::vector<LBVHNode> nodes;
    std::vector<std::uint32_t> triangleIndices;
    std::int32_t leafSize = 8;

    void build(const Vec3f* boxMin, const Vec3f* boxMax, const Vec3f* centroid, std::size_t count, int leafSize,
        Ties ties = Ties::SerialSort);
};

// 30-bit Morton code of three 10-bit cell coordinates, x most significant.
std::uint32_t mortonCode(std::uint32_t qx, std::uint32_t qy, std::uint32_t qz);

// Distance from p to triangle abc; writes the closest point and its
// barycentric weights for a, b, c.
float pointToTriangleDistance(const Vec3f& p, const Vec3f& a, const Vec3f& b, const Vec3f& c, Vec3f& closest,
    Vec3f& barycentric);

} // namespace hlv::detail
