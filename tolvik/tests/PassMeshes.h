/*
 * Builds small triangle meshes of known shape and winding, and measures their volume. Meshes share
 * one flat layout, three floats per vertex in positions and three vertex numbers per face in
 * indices; colours, texture coordinates and materials are left unset. The shape builders add
 * vertices first, then faces that refer to them by number, so vertex order is part of each shape.
 * They return meshes by value and share no state.
 */
#pragma once
// Meshes for the repair pass tests: built in code, or read from the STL
// files in the test data.

#include "PassTypes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace passtest {

// The progress callback of a run that is never cancelled.
inline const std::function<bool(double)> always = [](double) { return true; };

inline std::uint32_t addVertex(repairwire::Mesh& m, float x, float y, float z)
{
    m.positions.push_back(x);
    m.positions.push_back(y);
    m.positions.push_back(z);
    // The new vertex's number, counted after the push: a ninth vertex makes 27 floats, and 27 / 3
    // - 1 = 8.
    return std::uint32_t(m.positions.size() / 3 - 1);
}

inline void addFace(repairwire::Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Axis-aligned box wound outward, 8 vertices and 12 faces; faces 2k and
// 2k + 1 make side k (−x, +x, −y, +y, −z, +z).
inline repairwire::Mesh box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    repairwire::Mesh m;
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Vertex 5 (binary
    // 101) is (x1, y0, z1).
    for (int i = 0; i < 8; ++i)
        addVertex(m, i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
    // Hard-wired to the bit numbering above: 0, 4, 6 and 2 have bit 0 clear, so the first two
    // faces lie on x0.
    const std::uint32_t f[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                    {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (const auto& t : f)
        addFace(m, t[0], t[1], t[2]);
    return m;
}

inline repairwire::Mesh cube(float size = 10.0f) { return box(0, 0, 0, size, size, size); }

// Appends b to a (positions and indices only).
inline void append(repairwire::Mesh& a, const repairwire::Mesh& b)
{
    // Taken before the insert, while it still equals a's own vertex count. Appending one box to
    // another gives base 8, so vertex 7 becomes 15.
    const std::uint32_t base = std::uint32_t(a.positions.size() / 3);
    a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
    for (std::uint32_t i : b.indices)
        a.indices.push_back(i + base);
}

// Signed volume enclosed by the faces (positive when wound outward).
inline double volumeOf(const repairwire::Mesh& m)
{
    double v = 0;
    for (std::size_t f = 0; f < m.indices.size(); f += 3) {
        const float* a = m.positions.data() + 3 * m.indices[f];
        const float* b = m.positions.data() + 3 * m.indices[f + 1];
        const float* c = m.positions.data() + 3 * m.indices[f + 2];
        // Each face adds the signed volume of the tetrahedron it forms with the origin, a · (b ×
        // c) / 6. Over a closed mesh the parts outside cancel, wherever it stands; an open mesh
        // gives a sum that depends on its position. Products are taken in double to limit
        // rounding.
        v += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
              double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
              double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
             6;
    }
    return v;
}

// One shell made of a box (20..30, 0..10, 0..10) and a tetrahedron that
// share the box's corner (30, 10, 10) and cut through each other.
inline repairwire::Mesh selfCuttingShell()
{
    repairwire::Mesh shell = box(20, 0, 0, 30, 10, 10);
    // Number 7 has all three bits set in box(), so it is (30, 10, 10). Reusing it, not a copy,
    // joins both solids into one shell.
    const std::uint32_t corner = 7;
    const std::uint32_t p1 = addVertex(shell, 24, 4, 14);
    const std::uint32_t p2 = addVertex(shell, 36, 4, 4);
    const std::uint32_t p3 = addVertex(shell, 24, 16, 4);
    const std::uint32_t tetra[4][3] = {{corner, p1, p2}, {corner, p2, p3}, {corner, p3, p1}, {p1, p3, p2}};
    // A trial mesh holding only the tetrahedron's faces; it copies all positions so the numbers
    // stay valid. The four faces are wound consistently, so one sign decides for all of them: here
    // the volume is +144 and the listed order is kept.
    repairwire::Mesh check;
    check.positions = shell.positions;
    for (const auto& t : tetra)
        addFace(check, t[0], t[1], t[2]);
    const bool inward = volumeOf(check) < 0;
    for (const auto& t : tetra) {
        if (inward)
            addFace(shell, t[0], t[2], t[1]);
        else
            addFace(shell, t[0], t[1], t[2]);
    }
    return shell;
}

// Every face with its own three vertices.
inline repairwire::Mesh soup(const repairwire::Mesh& m)
{
    repairwire::Mesh s;
    for (std::uint32_t i : m.indices) {
        s.positions.insert(s.positions.end(), m.positions.begin() + 3 * i, m.positions.begin() + 3 * i + 3);
        // The size is read before the push, so corners are numbered 0, 1, 2 and so on; a cube's 8
        // vertices become 36.
        s.indices.push_back(std::uint32_t(s.indices.size()));
    }
    return s;
}

// Subdivided icosahedron, wound outward.
inline repairwire::Mesh icosphere(int subdivisions, float radius, float cx = 0, float cy = 0, float cz = 0)
{
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<std::array<double, 3>> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<std::uint32_t, 3>> f = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
        {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    // Work stays on the unit sphere; radius and centre are applied only when the mesh is written
    // out.
    for (auto& p : v) {
        const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        p = {p[0] / l, p[1] / l, p[2] / l};
    }
    for (int s = 0; s < subdivisions; ++s) {
        // Midpoints made in this round, keyed by edge with the smaller number first, so both faces
        // at an edge get the same vertex and no crack opens.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mid;
        auto middle = [&](std::uint32_t a, std::uint32_t b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = mid.find(key);
            if (it != mid.end())
                return it->second;
            std::array<double, 3> p = {(v[a][0] + v[b][0]) / 2, (v[a][1] + v[b][1]) / 2, (v[a][2] + v[b][2]) / 2};
            const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            v.push_back({p[0] / l, p[1] / l, p[2] / l});
            return mid[key] = std::uint32_t(v.size() - 1);
        };
        std::vector<std::array<std::uint32_t, 3>> next;
        for (const auto& t3 : f) {
            const std::uint32_t a = middle(t3[0], t3[1]), b = middle(t3[1], t3[2]), c = middle(t3[2], t3[0]);
            // Three corner triangles and the middle one keep the parent's winding. Faces grow
            // fourfold each round: 20, 80, 320.
            next.push_back({t3[0], a, c});
            next.push_back({t3[1], b, a});
            next.push_back({t3[2], c, b});
            next.push_back({a, b, c});
        }
        f = std::move(next);
    }
    repairwire::Mesh m;
    for (const auto& p : v)
        addVertex(m, float(cx + radius * p[0]), float(cy + radius * p[1]), float(cz + radius * p[2]));
    for (const auto& t3 : f)
        addFace(m, t3[0], t3[1], t3[2]);
    return m;
}

// Binary or ASCII STL, welded by exact position.
inline repairwire::Mesh readStl(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> corners;
    std::uint32_t count = 0;
    if (bytes.size() >= 84)
        std::memcpy(&count, bytes.data() + 80, 4);
    // The exact size decides the format: an 80-byte header, a 4-byte count and 50 bytes per
    // triangle, so 12 triangles need 684 bytes. Anything else is read as text, and without the
    // word "vertex" it yields an empty mesh.
    if (bytes.size() >= 84 && bytes.size() == 84 + 50ull * count) {
        for (std::uint32_t t = 0; t < count; ++t) {
            float c[9];
            // Skips the 12-byte normal and copies nine floats; memcpy because records are not
            // aligned for float.
            std::memcpy(c, bytes.data() + 84 + 50ull * t + 12, 36);
            corners.insert(corners.end(), c, c + 9);
        }
    } else {
        std::size_t at = 0;
        while ((at = bytes.find("vertex", at)) != std::string::npos) {
            at += 6;
            char* end = nullptr;
            for (int k = 0; k < 3; ++k) {
                corners.push_back(std::strtof(bytes.c_str() + at, &end));
                at = std::size_t(end - bytes.c_str());
            }
        }
    }
    repairwire::Mesh m;
    std::map<std::array<float, 3>, std::uint32_t> weld;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        const std::array<float, 3> p = {corners[i], corners[i + 1], corners[i + 2]};
        // The number offered is the one addVertex will give next; for a known position the stored
        // number is kept instead. 0 and -0 compare equal and weld.
        auto [it, inserted] = weld.emplace(p, std::uint32_t(m.positions.size() / 3));
        if (inserted)
            addVertex(m, p[0], p[1], p[2]);
        m.indices.push_back(it->second);
    }
    return m;
}

inline std::string dataFile(const std::string& name) { return std::string(TES_TEST_DATA_DIR) + "/" + name; }

} // namespace passtest
