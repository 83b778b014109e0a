// Fins of several faces hanging off a box's edge, judged by plain counts of
// the result: what is dropped, and that what stays is the closed box.

#include "SurfaceMending.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using hlv::MeshData;
using hlv::Vec3f;

// A strip hanging off the edge from p to q, out along dir: up to three faces
// joined across two-face edges.
void addStrip(MeshData& m, std::uint32_t p, std::uint32_t q, Vec3f dir, int faces)
{
    const Vec3f a = m.vertices[p], b = m.vertices[q];
    const std::uint32_t s = m.addVertex(a + dir);
    const std::uint32_t t = m.addVertex(b + dir);
    const std::uint32_t u = m.addVertex((a + b) * 0.5f + dir * 2.0f);
    const std::uint32_t strip[3][3] = {{p, q, t}, {p, t, s}, {s, t, u}};
    for (int k = 0; k < faces; ++k) {
        m.addTriangle(strip[k][0], strip[k][1], strip[k][2]);
    }
}

// Open and crowded edges counted on a plain map.
std::pair<int, int> openAndCrowded(const MeshData& m)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (const auto& t : m.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    int open = 0, crowded = 0;
    for (const auto& [edge, n] : uses) {
        open += n == 1;
        crowded += n > 2;
    }
    return {open, crowded};
}

struct StripCase {
    const char* name;
    MeshData mesh;
    std::uint64_t dropped; // faces the mending drops as fins
    bool closedBox;        // what stays is the closed 10 mm box
};

std::vector<StripCase> stripCases()
{
    const Vec3f out(0, -4, -3), side(0, -3, -4); // away from the box below its edge 0 -> 1
    std::vector<StripCase> table;
    for (int faces : {2, 3}) {
        MeshData m = hlvtest::cube(10);
        addStrip(m, 0, 1, out, faces);
        table.push_back({faces == 2 ? "strip of two" : "strip of three", m, std::uint64_t(faces), true});
    }
    {
        MeshData m = hlvtest::cube(10);
        addStrip(m, 0, 1, out, 3);
        addStrip(m, 0, 1, side, 2);
        table.push_back({"two strips on one edge", m, 5, true});
    }
    {
        // A corner of the strip lies on a hole of the box: the strip may be
        // what is left of the box's wall there, and stays.
        MeshData m = hlvtest::cube(10);
        m.triangles.erase(m.triangles.begin() + 8); // {0, 4, 2}, on the x = 0 side
        addStrip(m, 0, 1, out, 3);
        table.push_back({"strip beside a hole", m, 0, false});
    }
    {
        // Strips only: dropping them all would leave nothing.
        MeshData m;
        m.addVertex(0, 0, 0);
        m.addVertex(10, 0, 0);
        addStrip(m, 0, 1, out, 3);
        addStrip(m, 0, 1, side, 2);
        addStrip(m, 0, 1, Vec3f(0, 4, -3), 2);
        table.push_back({"strips with no body", m, 0, false});
    }
    {
        // Two boxes share the edge the strip hangs off: without it the edge
        // keeps four faces, still crowded, and the sheets are split instead.
        MeshData m = hlvtest::cube(10);
        const MeshData other = hlvtest::cube(10, Vec3f(0, -10, -10));
        // Its corners 6 and 7 are the first box's 0 and 1.
        std::uint32_t index[8];
        for (std::uint32_t v = 0; v < 8; ++v) {
            index[v] = v == 6 ? 0 : v == 7 ? 1 : m.addVertex(other.vertices[v]);
        }
        for (const auto& t : other.triangles) {
            m.addTriangle(index[t.indices[0]], index[t.indices[1]], index[t.indices[2]]);
        }
        addStrip(m, 0, 1, Vec3f(0, 3, -4), 2);
        table.push_back({"strip on an edge two boxes share", m, 0, false});
    }
    return table;
}

TEST(FinStrips, DroppedOnlyWhereTheBodyClosesWithoutThem)
{
    for (StripCase& c : stripCases()) {
        SCOPED_TRACE(c.name);
        const hlv::SurfaceMendStats stats = hlv::mendSurface(c.mesh);
        EXPECT_EQ(stats.finFaces, c.dropped);
        if (c.closedBox) {
            EXPECT_EQ(c.mesh.triangles.size(), 12u);
            EXPECT_EQ(openAndCrowded(c.mesh), std::make_pair(0, 0));
            EXPECT_NEAR(hlvtest::signedVolume(c.mesh), 1000.0, 1e-6);
        }
    }
}

} // namespace
