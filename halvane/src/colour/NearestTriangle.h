#pragma once

// Nearest triangle of a mesh through its linear hierarchy: a best-first
// descent that visits the nearer child first (the right one on a tie) and
// keeps the first of equally near triangles.

#include "Bvh.h"
#include "MeshData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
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

// The supporting plane of every triangle in hierarchy order: a cheap lower
// bound on its distance that skips the full test of the many triangles
// whose boxes reach a deep query point but whose surface does not. The
// bound is trusted only beyond a margin far above float rounding, so the
// triangles skipped are ones the full test would have rejected anyway and
// every query keeps its answer.
struct TrianglePlanes {
    struct Plane {
        float nx = 0.0f, ny = 0.0f, nz = 0.0f, offset = 0.0f; // zero for a degenerate triangle: never skipped
    };
    std::vector<Plane> planes;
    float scale = 1.0f;

    void build(const LBVH& bvh, const std::vector<Vec3f>& vertices, const std::vector<Triangle>& triangles)
    {
        planes.assign(bvh.triangleIndices.size(), Plane{});
        double largest = 1.0;
        for (const Vec3f& v : vertices) {
            for (int a = 0; a < 3; ++a) {
                if (std::isfinite(v[a])) {
                    largest = std::max(largest, std::fabs(double(v[a])));
                }
            }
        }
        scale = static_cast<float>(largest);
        for (std::size_t slot = 0; slot < planes.size(); ++slot) {
            const Triangle& t = triangles[bvh.triangleIndices[slot]];
            const Vec3f &a = vertices[t.indices[0]], &b = vertices[t.indices[1]], &c = vertices[t.indices[2]];
            const double ux = double(b[0]) - a[0], uy = double(b[1]) - a[1], uz = double(b[2]) - a[2];
            const double vx = double(c[0]) - a[0], vy = double(c[1]) - a[1], vz = double(c[2]) - a[2];
            const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (!(length > 0.0) || !std::isfinite(length)) {
                continue;
            }
            const double ox = -(nx * a[0] + ny * a[1] + nz * a[2]) / length;
            planes[slot] = Plane{float(nx / length), float(ny / length), float(nz / length), float(ox)};
        }
    }
};

// False when the hierarchy is empty or no triangle was reached. `planes`,
// when given, must be built over the same hierarchy and mesh. `bound`, when
// given, is a squared distance known to lie clearly beyond the answer (a
// nearby triangle's distance with a margin far above rounding): it only
// skips boxes and triangles farther than that, so the walk meets the same
// first nearest triangle and the answer stays the same.
inline bool nearestTriangle(const LBVH& bvh, const std::vector<Vec3f>& vertices,
    const std::vector<Triangle>& triangles, const Vec3f& p, NearestHit& hit, const TrianglePlanes* planes = nullptr,
    float bound = FLT_MAX)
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
    float best = bound;
    float bestDistance = FLT_MAX;
    // Rounding of the distances stays orders of magnitude below this.
    const float margin = planes
        ? 1e-5f * std::max(planes->scale, std::max(std::fabs(p[0]), std::max(std::fabs(p[1]), std::fabs(p[2]))))
        : 0.0f;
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
                const std::size_t slot = static_cast<std::size_t>(node.first + i);
                if (planes && found) {
                    const TrianglePlanes::Plane& pl = planes->planes[slot];
                    const float off = std::fabs(pl.nx * p[0] + pl.ny * p[1] + pl.nz * p[2] + pl.offset);
                    if (off > bestDistance + margin) {
                        continue;
                    }
                }
                const std::uint32_t t = bvh.triangleIndices[slot];
                const Triangle& tri = triangles[t];
                Vec3f closest, weights;
                const float d = pointToTriangleDistance(p, vertices[tri.indices[0]], vertices[tri.indices[1]],
                    vertices[tri.indices[2]], closest, weights);
                const float d2 = d * d;
                if (found ? d2 < best : d2 <= best) {
                    found = true;
                    best = d2;
                    bestDistance = d;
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
    if (!found && bound < FLT_MAX) {
        return nearestTriangle(bvh, vertices, triangles, p, hit, planes);
    }
    return found;
}

} // namespace hlv::detail
