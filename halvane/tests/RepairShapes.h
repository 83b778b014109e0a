/*
 * Builds small meshes from fixed tables and formulas, and damages meshes in place with noise or
 * missing triangles. The builders return a new mesh whose faces share vertices by index and wind
 * outward, so neighbouring faces run along their common edge in opposite directions. A test can
 * build a shape, shake it and then cut holes in it; removal renumbers the triangles that stay, so
 * indices for a later cut must be taken from the mesh as it then is.
 */
#pragma once

// Meshes built in code for the repair core's tests.

#include "MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace hlvtest {

inline hlv::MeshData tetrahedron()
{
    hlv::MeshData m;
    m.addVertex(0, 0, 0);
    m.addVertex(1, 0, 0);
    m.addVertex(0, 1, 0);
    m.addVertex(0, 0, 1);
    m.addTriangle(0, 2, 1);
    m.addTriangle(0, 1, 3);
    m.addTriangle(0, 3, 2);
    m.addTriangle(1, 2, 3);
    return m;
}

// Subdivided icosahedron on a sphere, wound outward.
inline hlv::MeshData icosphere(int subdivisions, float radius = 1.0f, hlv::Vec3f centre = hlv::Vec3f(0, 0, 0))
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<hlv::Vec3f> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<std::uint32_t, 3>> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
        {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
        {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (auto& p : v) {
        p.normalize();
    }
    // Each pass turns one triangle into four, so 5 subdivisions give 20 * 4^5 = 20480 triangles.
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mid;
        const auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // The two triangles at an edge name its ends in opposite order. Sorting the pair lets
            // both find the same midpoint; otherwise each would add its own vertex and the sphere
            // would be cracked along its edges.
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto it = mid.find(key);
            if (it != mid.end()) {
                return it->second;
            }
            hlv::Vec3f p = (v[a] + v[b]) * 0.5f;
            p.normalize();
            v.push_back(p);
            const auto idx = static_cast<std::uint32_t>(v.size() - 1);
            mid[key] = idx;
            return idx;
        };
        std::vector<std::array<std::uint32_t, 3>> next;
        for (const auto& tri : f) {
            const std::uint32_t a = midpoint(tri[0], tri[1]), b = midpoint(tri[1], tri[2]),
                                c = midpoint(tri[2], tri[0]);
            next.push_back({tri[0], a, c});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], c, b});
            next.push_back({a, b, c});
        }
        f = std::move(next);
    }
    hlv::MeshData m;
    for (const auto& p : v) {
        // Radius and centre come last because the normalizing above works on a unit sphere about
        // the origin.
        m.addVertex(centre + p * radius);
    }
    for (const auto& tri : f) {
        m.addTriangle(tri[0], tri[1], tri[2]);
    }
    return m;
}

// Moves every vertex along its direction from the centre by up to
// `amount` (fixed seed).
inline void addNoise(hlv::MeshData& m, float amount, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amount, amount);
    for (auto& p : m.vertices) {
        // Each coordinate gets its own draw, so a vertex may shift sideways too, by up to about
        // 1.73 times the amount. Faces stay joined because they share the moved vertices.
        p += hlv::Vec3f(d(rng), d(rng), d(rng));
    }
}

// Removes the listed triangles (by index).
inline void removeTriangles(hlv::MeshData& m, std::vector<std::uint32_t> which)
{
    // The binary search below needs sorted input; the list is a copy, so the caller's order is
    // kept. Repeated or out-of-range indices change nothing. Vertices stay even when no triangle
    // uses them.
    std::sort(which.begin(), which.end());
    std::vector<hlv::Triangle> kept;
    for (std::uint32_t t = 0; t < m.triangles.size(); ++t) {
        if (!std::binary_search(which.begin(), which.end(), t)) {
            kept.push_back(m.triangles[t]);
        }
    }
    m.triangles = std::move(kept);
    m.normals.clear();
}

// Closed axis-aligned tube (square rings), outer half-size R, inner r,
// height h, n segments per side; wound outward.
inline hlv::MeshData squareTube(float outer, float inner, float height, bool withTop = true)
{
    // Needs inner below outer and a positive height for the winding to hold. A corner's index is 8
    // * level + 4 * ring + k, and the lambdas below wrap k so that side 3 ends at corner 0.
    hlv::MeshData m;
    // Rings: outer bottom 0-3, inner bottom 4-7, outer top 8-11, inner top 12-15.
    const float xs[4] = {-1, 1, 1, -1}, ys[4] = {-1, -1, 1, 1};
    for (int level = 0; level < 2; ++level) {
        for (int ring = 0; ring < 2; ++ring) {
            const float s = ring == 0 ? outer : inner;
            for (int k = 0; k < 4; ++k) {
                m.addVertex(xs[k] * s, ys[k] * s, level * height);
            }
        }
    }
    const auto ob = [](int k) { return unsigned(k % 4); };
    const auto ib = [](int k) { return unsigned(4 + k % 4); };
    const auto ot = [](int k) { return unsigned(8 + k % 4); };
    const auto it = [](int k) { return unsigned(12 + k % 4); };
    for (int k = 0; k < 4; ++k) {
        // Outer wall faces outward.
        m.addTriangle(ob(k), ob(k + 1), ot(k + 1));
        m.addTriangle(ob(k), ot(k + 1), ot(k));
        // Inner wall faces the axis.
        m.addTriangle(ib(k), it(k + 1), ib(k + 1));
        m.addTriangle(ib(k), it(k), it(k + 1));
        // Bottom annulus faces down.
        m.addTriangle(ob(k), ib(k + 1), ob(k + 1));
        m.addTriangle(ob(k), ib(k), ib(k + 1));
        // Without the top, 24 triangles remain instead of 32, and the outer and inner top rings
        // become two open rims of four edges each.
        if (withTop) {
            m.addTriangle(ot(k), ot(k + 1), it(k + 1));
            m.addTriangle(ot(k), it(k + 1), it(k));
        }
    }
    return m;
}

} // namespace hlvtest
