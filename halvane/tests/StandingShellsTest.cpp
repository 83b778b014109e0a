// A closed box standing on the face of another, joined into their union on
// the surface; cases that are not plainly that are left as they are.

#include "SurfaceMending.h"
#include "TestSupport.h"

#include "meshkernel/SelfIntersections.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using hlv::MeshData;
using hlv::Vec3f;

// An axis-aligned box from lo to hi, wound outward.
void addBox(MeshData& m, Vec3f lo, Vec3f hi)
{
    MeshData unit = hlvtest::cube(1.0f);
    const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3f& v : unit.vertices) {
        m.addVertex(lo + Vec3f(v.x() * (hi.x() - lo.x()), v.y() * (hi.y() - lo.y()), v.z() * (hi.z() - lo.z())));
    }
    for (const auto& t : unit.triangles) {
        m.addTriangle(base + t.indices[0], base + t.indices[1], base + t.indices[2]);
    }
}

// Turned about an oblique axis and moved: the plane holds only to float
// precision.
void turn(MeshData& m)
{
    const double angle = 0.7, k[3] = {0.48, 0.6, 0.64};
    const double c = std::cos(angle), s = std::sin(angle);
    for (Vec3f& v : m.vertices) {
        const double p[3] = {v.x(), v.y(), v.z()};
        const double kp = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
        const double x[3] = {k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0]};
        for (int a = 0; a < 3; ++a) {
            v[a] = static_cast<float>(p[a] * c + x[a] * s + k[a] * kp * (1 - c) + 3.25 * (a + 1));
        }
    }
}

struct Counts {
    int open = 0, crowded = 0, shells = 0;
};

// Edges on a plain map; shells joined at shared corners.
Counts countsOf(const MeshData& m)
{
    Counts c;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    std::vector<std::uint32_t> parent(m.vertices.size());
    for (std::uint32_t v = 0; v < parent.size(); ++v) {
        parent[v] = v;
    }
    const auto root = [&](std::uint32_t v) {
        while (parent[v] != v) {
            v = parent[v];
        }
        return v;
    };
    for (const auto& t : m.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
            parent[root(a)] = root(b);
        }
    }
    for (const auto& [edge, n] : uses) {
        c.open += n == 1;
        c.crowded += n > 2;
    }
    std::vector<std::uint8_t> seen(m.vertices.size(), 0);
    for (const auto& t : m.triangles) {
        const std::uint32_t r = root(t.indices[0]);
        c.shells += seen[r] ? 0 : 1;
        seen[r] = 1;
    }
    return c;
}

std::size_t crossingPairs(const MeshData& m)
{
    std::vector<float> xyz;
    for (const Vec3f& v : m.vertices) {
        xyz.insert(xyz.end(), {v.x(), v.y(), v.z()});
    }
    std::vector<std::uint32_t> indices;
    for (const auto& t : m.triangles) {
        indices.insert(indices.end(), t.indices, t.indices + 3);
    }
    return meshkernel::selfIntersectingPairs(xyz.data(), m.vertices.size(), indices.data(), m.triangles.size()).size();
}

struct StandingCase {
    const char* name;
    MeshData mesh;
    bool joined; // the union is formed on the surface
    double volume;
};

std::vector<StandingCase> standingCases()
{
    std::vector<StandingCase> table;
    const auto pair = [](Vec3f lo, Vec3f hi) {
        MeshData m;
        addBox(m, Vec3f(0, 0, 0), Vec3f(20, 20, 10));
        addBox(m, lo, hi);
        return m;
    };
    table.push_back({"centred on the top", pair(Vec3f(5, 5, 10), Vec3f(15, 15, 20)), true, 5000});
    table.push_back({"off centre on the top", pair(Vec3f(1, 12, 10), Vec3f(6, 19, 13)), true, 4105});
    table.push_back({"under the bottom", pair(Vec3f(5, 5, -10), Vec3f(15, 15, 0)), true, 5000});
    {
        MeshData m = pair(Vec3f(5, 5, 10), Vec3f(15, 15, 20));
        turn(m);
        table.push_back({"centred on a turned top", m, true, 5000});
    }
    // Not a footprint strictly inside the face: left for the rebuild.
    table.push_back({"overhanging the edge", pair(Vec3f(15, 5, 10), Vec3f(25, 15, 20)), false, 0});
    table.push_back({"flush with an edge", pair(Vec3f(0, 5, 10), Vec3f(10, 15, 20)), false, 0});
    table.push_back({"a hair above the top", pair(Vec3f(5, 5, 10.01f), Vec3f(15, 15, 20)), false, 0});
    {
        MeshData m = pair(Vec3f(2, 2, 10), Vec3f(8, 8, 14));
        addBox(m, Vec3f(12, 12, 10), Vec3f(18, 18, 14));
        table.push_back({"two boxes on one top", m, false, 0});
    }
    return table;
}

TEST(StandingShells, JoinedOnTheSurfaceOnlyWhereOneStandsInsideTheOthersFace)
{
    for (StandingCase& c : standingCases()) {
        SCOPED_TRACE(c.name);
        const MeshData before = c.mesh;
        hlv::mendSurface(c.mesh);
        if (!c.joined) {
            EXPECT_EQ(c.mesh.triangles.size(), before.triangles.size());
            EXPECT_EQ(countsOf(c.mesh).shells, countsOf(before).shells);
            continue;
        }
        const Counts counts = countsOf(c.mesh);
        EXPECT_EQ(counts.open, 0);
        EXPECT_EQ(counts.crowded, 0);
        EXPECT_EQ(counts.shells, 1);
        // Both flat regions go; the larger one comes back as eight
        // triangles on the two outlines' corners.
        EXPECT_EQ(c.mesh.triangles.size(), 24u - 4u + 8u);
        EXPECT_NEAR(hlvtest::signedVolume(c.mesh), c.volume, 1e-3);
        EXPECT_EQ(crossingPairs(c.mesh), 0u);
    }
}

} // namespace
