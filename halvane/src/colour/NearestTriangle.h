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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace hlv::detail {

struct NearestHit {
    std::int32_t triangle = -1;
    Vec3f closest{0.0f, 0.0f, 0.0f};
    Vec3f weights{0.0f, 0.0f, 0.0f};
    float distanceSquared = FLT_MAX;
};

// Squared distance from p to a node's box: per axis the gap outside the box,
// squared and added in axis order. The SSE form selects the gaps without
// branches (a comparison with NaN selects no gap, as the branches do) and
// adds them in the same order, so both forms give the same bits.
inline float boxDistanceSquared(const LBVHNode& n, const Vec3f& p)
{
#if defined(__SSE2__)
    const __m128 q = _mm_setr_ps(p[0], p[1], p[2], 0.0f);
    const __m128 lo = _mm_setr_ps(n.boundsMin[0], n.boundsMin[1], n.boundsMin[2], 0.0f);
    const __m128 hi = _mm_setr_ps(n.boundsMax[0], n.boundsMax[1], n.boundsMax[2], 0.0f);
    const __m128 below = _mm_cmplt_ps(q, lo);
    const __m128 above = _mm_cmpgt_ps(q, hi);
    const __m128 gap = _mm_or_ps(_mm_and_ps(below, _mm_sub_ps(lo, q)),
        _mm_andnot_ps(below, _mm_and_ps(above, _mm_sub_ps(q, hi))));
    alignas(16) float e[4];
    _mm_store_ps(e, _mm_mul_ps(gap, gap));
    float d = 0.0f;
    d += e[0];
    d += e[1];
    d += e[2];
    return d;
#else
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
#endif
}

// The supporting plane of every triangle in hierarchy order: a cheap lower
// bound on its distance that skips the full test of the many triangles
// whose boxes reach a deep query point but whose surface does not. The
// bound is trusted only beyond a margin far above float rounding, so the
// triangles skipped are ones the full test would have rejected anyway and
// every query keeps its answer. Each slot also keeps its triangle's corners,
// so a hierarchy leaf's triangles are read from a few neighbouring cache
// lines instead of through the index and vertex arrays.
struct TrianglePlanes {
    struct Plane {
        float nx = 0.0f, ny = 0.0f, nz = 0.0f, offset = 0.0f; // zero for a degenerate triangle: never skipped
    };
    struct alignas(64) Slot {
        Plane plane;
        Vec3f corner[3];
    };
    std::vector<Slot> slots;
    float scale = 1.0f;

    void build(const LBVH& bvh, const std::vector<Vec3f>& vertices, const std::vector<Triangle>& triangles)
    {
        slots.assign(bvh.triangleIndices.size(), Slot{});
        double largest = 1.0;
        for (const Vec3f& v : vertices) {
            for (int a = 0; a < 3; ++a) {
                if (std::isfinite(v[a])) {
                    largest = std::max(largest, std::fabs(double(v[a])));
                }
            }
        }
        scale = static_cast<float>(largest);
        // Each slot on its own: any split gives the same table.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, slots.size(), 16384),
            [&](const tbb::blocked_range<std::size_t>& range) {
                for (std::size_t slot = range.begin(); slot != range.end(); ++slot) {
                    fill(slots[slot], triangles[bvh.triangleIndices[slot]], vertices);
                }
            });
    }

private:
    static void fill(Slot& s, const Triangle& t, const std::vector<Vec3f>& vertices)
    {
        const Vec3f &a = vertices[t.indices[0]], &b = vertices[t.indices[1]], &c = vertices[t.indices[2]];
        s.corner[0] = a;
        s.corner[1] = b;
        s.corner[2] = c;
        const double ux = double(b[0]) - a[0], uy = double(b[1]) - a[1], uz = double(b[2]) - a[2];
        const double vx = double(c[0]) - a[0], vy = double(c[1]) - a[1], vz = double(c[2]) - a[2];
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (!(length > 0.0) || !std::isfinite(length)) {
            return;
        }
        const double ox = -(nx * a[0] + ny * a[1] + nz * a[2]) / length;
        s.plane = Plane{float(nx / length), float(ny / length), float(nz / length), float(ox)};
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
    // Each entry keeps its box distance, so no box is measured twice. 64
    // entries suffice for the hierarchies built here; grow if not.
    struct Entry {
        std::int32_t node;
        float boxD;
    };
    Entry fixed[64];
    std::vector<Entry> overflow;
    Entry* stack = fixed;
    std::size_t capacity = 64;
    std::size_t size = 0;
    const auto grow = [&] {
        std::vector<Entry> bigger(stack, stack + size);
        bigger.resize(capacity * 2);
        overflow.swap(bigger);
        capacity *= 2;
        stack = overflow.data();
    };
    const LBVHNode* const nodes = bvh.nodes.data();
    const TrianglePlanes::Slot* const slots = planes ? planes->slots.data() : nullptr;
    bool found = false;
    float best = bound;
    float bestDistance = FLT_MAX;
    // Rounding of the distances stays orders of magnitude below this.
    const float margin = planes
        ? 1e-5f * std::max(planes->scale, std::max(std::fabs(p[0]), std::max(std::fabs(p[1]), std::fabs(p[2]))))
        : 0.0f;
    stack[size++] = Entry{0, boxDistanceSquared(nodes[0], p)};
    while (size > 0) {
        const Entry top = stack[size - 1];
        const LBVHNode& node = nodes[static_cast<std::size_t>(top.node)];
        const float boxD = top.boxD;
        if (found ? !(boxD < best) : boxD > best) {
            --size;
            continue;
        }
        if (node.count >= 1) {
            for (std::int32_t i = 0; i < node.count; ++i) {
                const std::size_t slot = static_cast<std::size_t>(node.first + i);
                Vec3f closest, weights;
                float d;
                if (slots) {
                    const TrianglePlanes::Slot& s = slots[slot];
                    if (found) {
                        const TrianglePlanes::Plane& pl = s.plane;
                        const float off = std::fabs(pl.nx * p[0] + pl.ny * p[1] + pl.nz * p[2] + pl.offset);
                        if (off > bestDistance + margin) {
                            continue;
                        }
                    }
                    d = pointToTriangleDistance(p, s.corner[0], s.corner[1], s.corner[2], closest, weights);
                } else {
                    const Triangle& tri = triangles[bvh.triangleIndices[slot]];
                    d = pointToTriangleDistance(p, vertices[tri.indices[0]], vertices[tri.indices[1]],
                        vertices[tri.indices[2]], closest, weights);
                }
                const float d2 = d * d;
                if (found ? d2 < best : d2 <= best) {
                    found = true;
                    best = d2;
                    bestDistance = d;
                    hit.triangle = static_cast<std::int32_t>(bvh.triangleIndices[slot]);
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
            const std::int32_t only = hasLeft ? node.left : node.right;
            stack[size - 1] = Entry{only, boxDistanceSquared(nodes[static_cast<std::size_t>(only)], p)};
            continue;
        }
        const float dl = boxDistanceSquared(nodes[static_cast<std::size_t>(node.left)], p);
        const float dr = boxDistanceSquared(nodes[static_cast<std::size_t>(node.right)], p);
        const bool leftNearer = dl < dr;
        stack[size - 1] = leftNearer ? Entry{node.right, dr} : Entry{node.left, dl};
        if (size == capacity) {
            grow();
        }
        stack[size++] = leftNearer ? Entry{node.left, dl} : Entry{node.right, dr};
    }
    if (!found && bound < FLT_MAX) {
        return nearestTriangle(bvh, vertices, triangles, p, hit, planes);
    }
    return found;
}

} // namespace hlv::detail
