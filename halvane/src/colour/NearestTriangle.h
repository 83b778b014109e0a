#pragma once

// Nearest triangle of a mesh through its linear hierarchy: a best-first
// descent that visits the nearer child first (the right one on a tie) and
// keeps the first of equally near triangles.

#include "Bvh.h"
#include "MeshData.h"

#include <cfloat>
#include <cstdint>
#include <vector>

namespace hlv::detail {

struct NearestHit {
    std::int32_t triangle = -1;
    Vec3f closest{0.0f, 0.0f, 0.0f};
    Vec3f weights{0.0f, 0.0f, 0.0f};
    float distanceSquared = FLT_MAX;
};

inline float boxDistanceSquared(const LBVHNode& n, const Vec3f& p)
{
    float d = 0.0f;
    for (int a = 0; a < 3; ++a) {
        if (p[a] < n.boundsMin[a]) {
            const float e = n.boundsMin[a] - p[a];
            d += e * e;
        } else if (p[a] > n.boundsMax[a]) {
            const float e = p[a] - n.boundsMax[a];
            d += e * e;
        }
    }
    return d;
}

// False when the hierarchy is empty or no triangle was reached.
inline bool nearestTriangle(const LBVH& bvh, const std::vector<Vec3f>& vertices,
    const std::vector<Triangle>& triangles, const Vec3f& p, NearestHit& hit)
{
    if (bvh.nodes.empty()) {
        return false;
    }
    // 64 entries suffice for the hierarchies built here; grow if not.
    std::int32_t fixed[64];
    std::vector<std::int32_t> overflow;
    std::int32_t* stack = fixed;
    std::size_t capacity = 64;
    std::size_t size = 0;
    auto push = [&](std::int32_t n) {
        if (size == capacity) {
            overflow.assign(stack, stack + size);
            overflow.resize(capacity * 2);
            capacity *= 2;
            stack = overflow.data();
        }
        stack[size++] = n;
    };
    bool found = false;
    float best = FLT_MAX;
    push(0);
    while (size > 0) {
        const std::int32_t n = stack[size - 1];
        const LBVHNode& node = bvh.nodes[static_cast<std::size_t>(n)];
        const float boxD = boxDistanceSquared(node, p);
        if (found ? !(boxD < best) : boxD > best) {
            --size;
            continue;
        }
        if (node.count >= 1) {
            for (std::int32_t i = 0; i < node.count; ++i) {
                const std::uint32_t t = bvh.triangleIndices[static_cast<std::size_t>(node.first + i)];
                const Triangle& tri = triangles[t];
                Vec3f closest, weights;
                const float d = pointToTriangleDistance(p, vertices[tri.indices[0]], vertices[tri.indices[1]],
                    vertices[tri.indices[2]], closest, weights);
                const float d2 = d * d;
                if (found ? d2 < best : d2 <= best) {
                    found = true;
                    best = d2;
                    hit.triangle = static_cast<std::int32_t>(t);
                    hit.closest = closest;
                    hit.weights = weights;
                    hit.distanceSquared = d2;
                }
            }
            --size;
            continue;
        }
        const bool hasLeft = node.left >= 0;
        const bool hasRight = node.right >= 0;
        if (!hasLeft && !hasRight) {
            --size;
            continue;
        }
        if (!hasLeft || !hasRight) {
            stack[size - 1] = hasLeft ? node.left : node.right;
            continue;
        }
        const float dl = boxDistanceSquared(bvh.nodes[static_cast<std::size_t>(node.left)], p);
        const float dr = boxDistanceSquared(bvh.nodes[static_cast<std::size_t>(node.right)], p);
        const bool leftNearer = dl < dr;
        stack[size - 1] = leftNearer ? node.right : node.left;
        push(leftNearer ? node.left : node.right);
    }
    return found;
}

} // namespace hlv::detail
