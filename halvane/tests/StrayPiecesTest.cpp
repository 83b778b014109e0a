// Small open pieces beside a large sphere: which the surface mending drops
// as stray, judged by plain counts of what stays.

#include "SurfaceMending.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using hlv::MeshData;
using hlv::Vec3f;

// A UV sphere appended to m, wound outward; keep(p) decides per face (by
// its corners) whether it is added.
void appendSphere(MeshData& m, Vec3f centre, float radius, int stacks, int slices,
    const std::function<bool(const Vec3f&)>& keep = {})
{
    const std::uint32_t north = m.addVertex(centre + Vec3f(0, 0, radius));
    std::vector<std::uint32_t> ring;
    for (int i = 1; i < stacks; ++i) {
        const double theta = M_PI * i / stacks;
        for (int j = 0; j < slices; ++j) {
            const double phi = 2 * M_PI * j / slices;
            ring.push_back(m.addVertex(centre + Vec3f(float(radius * std::sin(theta) * std::cos(phi)),
                float(radius * std::sin(theta) * std::sin(phi)), float(radius * std::cos(theta)))));
        }
    }
    const std::uint32_t south = m.addVertex(centre + Vec3f(0, 0, -radius));
    const auto at = [&](int i, int j) { return ring[(i - 1) * slices + (j % slices)]; };
    const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (!keep || (keep(m.vertices[a]) && keep(m.vertices[b]) && keep(m.vertices[c]))) {
            m.addTriangle(a, b, c);
        }
    };
    for (int j = 0; j < slices; ++j) {
        add(north, at(1, j), at(1, j + 1));
        add(south, at(stacks - 1, j + 1), at(stacks - 1, j));
        for (int i = 1; i + 1 < stacks; ++i) {
            add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
}

struct Case {
    const char* name;
    MeshData mesh;
    std::uint64_t stray; // faces dropped as stray
};

std::vector<Case> cases()
{
    // 2,976 faces: fewer than 3 faces go as a lone scrap, up to 29 as a fan
    // with no vertex off its rim, up to 148 stuck through the wall.
    MeshData body;
    appendSphere(body, Vec3f(0, 0, 0), 5, 32, 48);
    std::vector<Case> table;
    {
        // A fan of four faces round a corner of its own rim, adrift.
        MeshData m = body;
        const std::uint32_t c = m.addVertex(8, 0, 0);
        std::uint32_t rim[5];
        for (int k = 0; k < 5; ++k) {
            rim[k] = m.addVertex(8.5f, float(std::cos(0.4 * k)), float(std::sin(0.4 * k)));
        }
        for (int k = 0; k < 4; ++k) {
            m.addTriangle(c, rim[k], rim[k + 1]);
        }
        table.push_back({"fan of four faces, every vertex on its rim", m, 4});
    }
    {
        // A small cap whose open rim lies inside the sphere and whose top
        // stands out of it (an eye sunk into a head).
        MeshData m = body;
        appendSphere(m, Vec3f(0, 0, 4.8f), 0.6f, 8, 10, [](const Vec3f& p) { return p[2] > 4.45f; });
        table.push_back({"open cap stuck through the wall", m, m.triangles.size() - body.triangles.size()});
    }
    {
        // Four faces round an apex off the rim: an open pyramid, closed by
        // its fill, not a scrap.
        MeshData m = body;
        const std::uint32_t apex = m.addVertex(8, 0, 1);
        const std::uint32_t b[4] = {m.addVertex(7, -1, 0), m.addVertex(9, -1, 0), m.addVertex(9, 1, 0),
            m.addVertex(7, 1, 0)};
        for (int k = 0; k < 4; ++k) {
            m.addTriangle(apex, b[k], b[(k + 1) % 4]);
        }
        table.push_back({"open pyramid beside the sphere", m, 0});
    }
    {
        // A cavity with a hole, wholly inside: its fill closes it.
        MeshData m = body;
        appendSphere(m, Vec3f(0, 0, 0), 2, 6, 8, [](const Vec3f& p) { return p[2] < 1.9f; });
        table.push_back({"open cavity inside the sphere", m, 0});
    }
    {
        // The same cap beside the sphere, not through it.
        MeshData m = body;
        appendSphere(m, Vec3f(0, 0, 7), 0.6f, 8, 10, [](const Vec3f& p) { return p[2] > 6.65f; });
        table.push_back({"open cap beside the sphere", m, 0});
    }
    return table;
}

TEST(StrayPieces, ScrapsAndPiecesThroughTheWallGoOthersStay)
{
    for (Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::size_t faces = c.mesh.triangles.size();
        const hlv::SurfaceMendStats stats = hlv::mendSurface(c.mesh);
        EXPECT_EQ(stats.strayFaces, c.stray);
        EXPECT_EQ(c.mesh.triangles.size(), faces - c.stray);
    }
}

} // namespace
