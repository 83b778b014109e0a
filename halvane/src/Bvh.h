#pragma once

#include "HugePages.h"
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
    OverwriteVector<std::uint32_t> triangleIndices;
    std::int32_t leafSize = 8;

    void build(const Vec3f* boxMin, const Vec3f* boxMax, const Vec3f* centroid, std::size_t count, int leafSize,
        Ties ties = Ties::SerialSort);
};

// 30-bit Morton code of three 10-bit cell coordinates, x most significant.
std::uint32_t mortonCode(std::uint32_t qx, std::uint32_t qy, std::uint32_t qz);

// Distance from p to triangle abc; writes the closest point and its
// barycentric weights for a, b, c. Inline: the nearest-triangle searches
// call it millions of times.
inline float pointToTriangleDistance(const Vec3f& p, const Vec3f& a, const Vec3f& b, const Vec3f& c, Vec3f& closest,
    Vec3f& barycentric)
{
    const Vec3f ab = b - a;
    const Vec3f ac = c - a;
    const Vec3f ea = p - a;
    const Vec3f eb = p - b;
    const Vec3f ec = p - c;
    const float d1 = ab.dot(ea);
    const float d2 = ac.dot(ea);
    const float d3 = ab.dot(eb);
    const float d4 = ac.dot(eb);
    const float d5 = ab.dot(ec);
    const float d6 = ac.dot(ec);
    const float vc = d1 * d4 - d3 * d2;
    const float vb = d5 * d2 - d1 * d6;
    const float va = d3 * d6 - d5 * d4;

    if (d1 <= 0.0f && d2 <= 0.0f) {
        closest = a;
        barycentric = Vec3f(1.0f, 0.0f, 0.0f);
    } else if (d3 >= 0.0f && d4 <= d3) {
        closest = b;
        barycentric = Vec3f(0.0f, 1.0f, 0.0f);
    } else if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        const float v = d1 / (d1 - d3);
        closest = a + ab * v;
        barycentric = Vec3f(1.0f - v, v, 0.0f);
    } else if (d6 >= 0.0f && d5 <= d6) {
        closest = c;
        barycentric = Vec3f(0.0f, 0.0f, 1.0f);
    } else if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        const float w = d2 / (d2 - d6);
        closest = a + ac * w;
        barycentric = Vec3f(1.0f - w, 0.0f, w);
    } else if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        closest = b + (c - b) * w;
        barycentric = Vec3f(0.0f, 1.0f - w, w);
    } else {
        const float denom = 1.0f / (vc + (va + vb));
        const float v = vb * denom;
        const float w = vc * denom;
        closest = a + ab * v + ac * w;
        barycentric = Vec3f(1.0f - v - w, v, w);
    }
    return (p - closest).length();
}

} // namespace hlv::detail
