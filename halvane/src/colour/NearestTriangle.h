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

namespace nearest {

// Nodes still to visit with their box distances, so no box is measured
// twice. 64 entries suffice for the hierarchies built here; it grows if not.
class NodeStack {
public:
    struct Entry {
        std::int32_t node;
        float boxD;
    };

    NodeStack() = default;
    NodeStack(const NodeStack&) = delete;
    NodeStack& operator=(const NodeStack&) = delete;

    bool empty() const { return m_size == 0; }
    const Entry& top() const { return m_stack[m_size - 1]; }
    void replaceTop(const Entry& e) { m_stack[m_size - 1] = e; }
    void pop() { --m_size; }
    void push(const Entry& e)
    {
        if (m_size == m_capacity) {
            grow();
        }
        m_stack[m_size++] = e;
    }

private:
    void grow()
    {
        std::vector<Entry> bigger(m_stack, m_stack + m_size);
        bigger.resize(m_capacity * 2);
        m_overflow.swap(bigger);
        m_capacity *= 2;
        m_stack = m_overflow.data();
    }

    Entry m_fixed[64];
    std::vector<Entry> m_overflow;
    Entry* m_stack = m_fixed;
    std::size_t m_capacity = 64;
    std::size_t m_size = 0;
};

// One query's best-first descent over a hierarchy. The walk's changing
// state (the best triangle so far, the stack) lives in locals of `run`, and
// the caller's hit is written once at the end: kept in members, the
// compiler could not hold them in registers and the search took 13 % more
// instructions.
class Walk {
public:
    Walk(const LBVH& bvh, const std::vector<Vec3f>& vertices, const std::vector<Triangle>& triangles, const Vec3f& p,
        const TrianglePlanes* planes, float bound)
        : m_bvh(bvh), m_vertices(vertices), m_triangles(triangles), m_p(p), m_nodes(bvh.nodes.data()),
          m_slots(planes ? planes->slots.data() : nullptr), m_bound(bound),
          m_margin(planes ? planeMargin(*planes, p) : 0.0f)
    {
    }

    bool run(NearestHit& hit) const
    {
        Best best{m_bound};
        NodeStack stack;
        stack.push({0, boxDistance(0)});
        while (!stack.empty()) {
            const NodeStack::Entry top = stack.top();
            const LBVHNode& node = m_nodes[static_cast<std::size_t>(top.node)];
            if (best.found ? !(top.boxD < best.d2) : top.boxD > best.d2) {
                stack.pop();
                continue;
            }
            if (node.count >= 1) {
                visitLeaf(node, best);
                stack.pop();
                continue;
            }
            descend(node, stack);
        }
        if (best.found) {
            hit.triangle = static_cast<std::int32_t>(m_bvh.triangleIndices[best.slot]);
            hit.closest = best.closest;
            hit.weights = best.weights;
            hit.distanceSquared = best.d2;
        }
        return best.found;
    }

private:
    struct Best {
        float d2; // squared distance, or the bound until found
        bool found = false;
        float d = FLT_MAX;
        std::size_t slot = 0;
        Vec3f closest{0.0f, 0.0f, 0.0f}, weights{0.0f, 0.0f, 0.0f};
    };

    // Rounding of the distances stays orders of magnitude below this.
    static float planeMargin(const TrianglePlanes& planes, const Vec3f& p)
    {
        return 1e-5f * std::max(planes.scale, std::max(std::fabs(p[0]), std::max(std::fabs(p[1]), std::fabs(p[2]))));
    }

    float boxDistance(std::int32_t node) const
    {
        return boxDistanceSquared(m_nodes[static_cast<std::size_t>(node)], m_p);
    }

    void visitLeaf(const LBVHNode& node, Best& best) const
    {
        for (std::int32_t i = 0; i < node.count; ++i) {
            const std::size_t slot = static_cast<std::size_t>(node.first + i);
            Vec3f closest, weights;
            float d;
            if (!measure(slot, best, closest, weights, d)) {
                continue;
            }
            const float d2 = d * d;
            if (best.found ? d2 < best.d2 : d2 <= best.d2) {
                best.found = true;
                best.d2 = d2;
                best.d = d;
                best.slot = slot;
                best.closest = closest;
                best.weights = weights;
            }
        }
    }

    // False when the triangle's plane alone shows it cannot beat the best.
    bool measure(std::size_t slot, const Best& best, Vec3f& closest, Vec3f& weights, float& d) const
    {
        const Vec3f& p = m_p;
        if (m_slots) {
            const TrianglePlanes::Slot& s = m_slots[slot];
            if (best.found) {
                const TrianglePlanes::Plane& pl = s.plane;
                const float off = std::fabs(pl.nx * p[0] + pl.ny * p[1] + pl.nz * p[2] + pl.offset);
                if (off > best.d + m_margin) {
                    return false;
                }
            }
            d = pointToTriangleDistance(p, s.corner[0], s.corner[1], s.corner[2], closest, weights);
            return true;
        }
        const Triangle& tri = m_triangles[m_bvh.triangleIndices[slot]];
        d = pointToTriangleDistance(p, m_vertices[tri.indices[0]], m_vertices[tri.indices[1]],
            m_vertices[tri.indices[2]], closest, weights);
        return true;
    }

    // The node on top is replaced by its children, the nearer one on top
    // (the right one on a tie).
    void descend(const LBVHNode& node, NodeStack& stack) const
    {
        const bool hasLeft = node.left >= 0;
        const bool hasRight = node.right >= 0;
        if (!hasLeft && !hasRight) {
            stack.pop();
            return;
        }
        if (!hasLeft || !hasRight) {
            const std::int32_t only = hasLeft ? node.left : node.right;
            stack.replaceTop({only, boxDistance(only)});
            return;
        }
        const float dl = boxDistance(node.left);
        const float dr = boxDistance(node.right);
        const bool leftNearer = dl < dr;
        stack.replaceTop(leftNearer ? NodeStack::Entry{node.right, dr} : NodeStack::Entry{node.left, dl});
        stack.push(leftNearer ? NodeStack::Entry{node.left, dl} : NodeStack::Entry{node.right, dr});
    }

    const LBVH& m_bvh;
    const std::vector<Vec3f>& m_vertices;
    const std::vector<Triangle>& m_triangles;
    const Vec3f& m_p;
    const LBVHNode* const m_nodes;
    const TrianglePlanes::Slot* const m_slots;
    const float m_bound;
    const float m_margin;
};

} // namespace nearest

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
    if (nearest::Walk(bvh, vertices, triangles, p, planes, bound).run(hit)) {
        return true;
    }
    return bound < FLT_MAX && nearestTriangle(bvh, vertices, triangles, p, hit, planes);
}

} // namespace hlv::detail
