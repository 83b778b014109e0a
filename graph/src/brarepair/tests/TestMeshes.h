/*
 * Builds small triangle meshes and runs the model check on them. The add functions append points
 * and triangles to the caller's arrays, makeMesh turns those arrays into a shared mesh, and
 * CheckRun keeps that mesh together with the model and the latest result. Tests may edit the
 * arrays before makeMesh, and several pick triangles by index, so the order in which shapes emit
 * them matters.
 */
#pragma once
// Small meshes for the check and repair tests.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <bramesh/Mesh.h>
#include <gtest/gtest.h>

#include "brarepair/RepairModel.h"

namespace brarepair::test {

using bramesh::Vector3;
using Tri = std::array<std::uint32_t, 3>;

// The points and indices must be in place before the normals are generated and the repair data is
// set up, so those two calls come last.
inline std::shared_ptr<bramesh::Mesh> makeMesh(const std::vector<Vector3>& v, const std::vector<Tri>& t)
{
    auto m = std::make_shared<bramesh::Mesh>();
    m->m_vertices = v;
    for (const Tri& tri : t)
        m->m_indices.insert(m->m_indices.end(), tri.begin(), tri.end());
    m->generateNormal();
    m->initRepair();
    return m;
}

// Unit-step cube [o, o + s]^3 of 12 outward triangles.
inline void addCube(std::vector<Vector3>& v, std::vector<Tri>& t, Vector3 o = {}, float s = 1.0f)
{
    // Indices are offset by the points already present, so several shapes can share the same
    // arrays.
    const std::uint32_t b = static_cast<std::uint32_t>(v.size());
    // The bits of i select x, y and z: corner 5 is binary 101, giving x = s, y = 0, z = s.
    for (int i = 0; i < 8; ++i)
        v.push_back(o + Vector3((i & 1) ? s : 0.f, (i & 2) ? s : 0.f, (i & 4) ? s : 0.f));
    // Each side takes two consecutive entries. Tests rely on entries 0 and 1 being the z = 0 side
    // and on entries 1 and 6 sharing the edge 2-3.
    const Tri faces[12] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                           {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const Tri& f : faces)
        t.push_back({b + f[0], b + f[1], b + f[2]});
}

// A closed, outward UV sphere.
inline void addSphere(std::vector<Vector3>& v, std::vector<Tri>& t, int rings, int segments, float r = 1.0f,
                      Vector3 c = {})
{
    const std::uint32_t b = static_cast<std::uint32_t>(v.size());
    v.push_back(c + Vector3(0, 0, r));
    for (int i = 1; i < rings; ++i) {
        const float th = static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j < segments; ++j) {
            const float ph = 2.0f * static_cast<float>(M_PI) * static_cast<float>(j) / static_cast<float>(segments);
            v.push_back(c + Vector3(r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), r * std::cos(th)));
        }
    }
    v.push_back(c + Vector3(0, 0, -r));
    const std::uint32_t south = static_cast<std::uint32_t>(v.size() - 1);
    auto at = [&](int ring, int seg) {
        // Rings run from 1 to rings - 1, after the pole. The modulo closes the seam: with 24
        // segments, at(2, 24) equals at(2, 0), which is b + 25.
        return b + 1 + static_cast<std::uint32_t>((ring - 1) * segments + (seg % segments));
    };
    // The north fan comes first, then the bands from north to south, then the south fan. With 16
    // rings and 24 segments that is 24 + 14 * 48 + 24 = 720 triangles.
    for (int j = 0; j < segments; ++j)
        t.push_back({b, at(1, j), at(1, j + 1)});
    for (int i = 1; i < rings - 1; ++i)
        for (int j = 0; j < segments; ++j) {
            t.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            t.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    // The ring points are taken in the opposite order to the north fan, so these triangles face
    // down and outward.
    for (int j = 0; j < segments; ++j)
        t.push_back({south, at(rings - 1, j + 1), at(rings - 1, j)});
}

// An n x n grid of squares in the XY plane, normals +z.
inline void addGrid(std::vector<Vector3>& v, std::vector<Tri>& t, int n, float step = 1.0f)
{
    const std::uint32_t b = static_cast<std::uint32_t>(v.size());
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            v.push_back(Vector3(static_cast<float>(x) * step, static_cast<float>(y) * step, 0.f));
    // A row holds n + 1 points, one more than its squares: for n = 4, id(1, 2) is b + 11.
    auto id = [&](int x, int y) { return b + static_cast<std::uint32_t>(y * (n + 1) + x); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            t.push_back({id(x, y), id(x + 1, y), id(x + 1, y + 1)});
            t.push_back({id(x, y), id(x + 1, y + 1), id(x, y + 1)});
        }
}

struct CheckRun
{
    std::shared_ptr<bramesh::Mesh> mesh;
    bramesh::meshCheck_t result;
    RepairModel model;
    bool returned = false;

    explicit CheckRun(std::shared_ptr<bramesh::Mesh> m) : mesh(std::move(m)) {}
    // The model manager's automatic test: mode 0, collapse on, no callback.
    void check(bool collapse = true)
    {
        // Starting from an empty result and a cleared model keeps findings of an earlier check out
        // of this one.
        result = bramesh::meshCheck_t{};
        // A mesh that was already set up is left alone, as its deletion marks must carry over from
        // a repair to the next check.
        if (!mesh->isRepairInit())
            mesh->initRepair();
        model.clear();
        model.setMeshPtr(mesh, collapse);
        returned = model.checkModel(result, 0, false, nullptr, nullptr, 0, 100);
    }
    int liveFaces() const
    {
        int n = 0;
        const std::size_t faces = mesh->m_indices.size() / 3;
        // A face beyond the end of the flag array has no mark and counts as live.
        for (std::size_t i = 0; i < faces; ++i)
            if (i >= mesh->m_faceFlags.size() || !mesh->m_faceFlags[i].test(bramesh::FACE_DELETED))
                ++n;
        return n;
    }
};

inline int countIntersecting(const bramesh::meshCheck_t& r)
{
    int n = 0;
    // Adds up the list lengths, so a face that appears in two lists counts twice.
    for (const auto& l : r.intersectFaces)
        n += static_cast<int>(l.size());
    return n;
}

} // namespace brarepair::test
