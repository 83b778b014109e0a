// Shell decomposition: welding, edge classes, measures, nesting and the
// windings it asks to reverse.
#include "WireSupport.h"

#include "tolvikwire/MeshShells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using graph::meshshells::Mesh;
using graph::meshshells::None;
using namespace tolviktest;

namespace {

Mesh shellsOf(const repairwire::Mesh& m, bool containment, std::function<bool(double)> progress = {})
{
    return Mesh(m.positions, m.indices, containment, std::move(progress));
}

repairwire::Mesh tetra(bool reversed = false)
{
    repairwire::Mesh m;
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    m.indices = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    if (reversed)
        for (std::size_t t = 0; t < m.indices.size(); t += 3)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    return m;
}

struct NestCase {
    const char* name;
    std::function<repairwire::Mesh()> make;
    bool containment;
    std::vector<std::uint32_t> parents;
    std::vector<std::uint32_t> depths;
    std::vector<bool> inverted;
    std::uint64_t flipped;
    bool valid;
};

TEST(MeshShells, NestingTable)
{
    const NestCase cases[] = {
        {"outward tetrahedron", [] { return tetra(); }, true, {None}, {0}, {false}, 0, true},
        {"reversed tetrahedron", [] { return tetra(true); }, true, {None}, {0}, {true}, 4, true},
        {"cube in cube", [] {
             repairwire::Mesh m = box(10);
             appendBox(m, 2, 2, 2, 8, 8, 8);
             return m;
         }, true, {None, 0}, {0, 1}, {false, true}, 12, true},
        {"cube in cube without nesting", [] {
             repairwire::Mesh m = box(10);
             appendBox(m, 2, 2, 2, 8, 8, 8);
             return m;
         }, false, {None, None}, {0, 0}, {false, false}, 0, true},
        {"three nested shells, innermost first", [] {
             repairwire::Mesh m;
             appendBox(m, 4, 4, 4, 6, 6, 6);
             appendBox(m, 0, 0, 0, 10, 10, 10);
             appendBox(m, 2, 2, 2, 8, 8, 8);
             return m;
         }, true, {2, None, 1}, {2, 0, 1}, {false, false, true}, 12, true},
        {"cavity already inward", [] {
             repairwire::Mesh m = box(10);
             appendBox(m, 2, 2, 2, 8, 8, 8, true);
             return m;
         }, true, {None, 0}, {0, 1}, {false, false}, 0, true},
        {"nested spheres through the hierarchy", [] {
             repairwire::Mesh m;
             appendSphere(m, 0, 0, 0, 10, 24, 32);
             appendSphere(m, 0.5, 0.2, 0.1, 6, 20, 28);
             appendSphere(m, 0.3, 0.1, 0, 3, 16, 20);
             appendSphere(m, 30, 0, 0, 3, 16, 20, true); // outside, inward
             return m;
         }, true, {None, 0, 1, None}, {0, 1, 2, 0}, {false, true, false, true}, 0, true},
        {"side by side cubes", [] {
             repairwire::Mesh m = box(10);
             appendBox(m, 20, 0, 0, 25, 5, 5);
             return m;
         }, true, {None, None}, {0, 0}, {false, false}, 0, true},
    };
    for (const NestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const repairwire::Mesh m = c.make();
        const Mesh shells = shellsOf(m, c.containment);
        ASSERT_EQ(shells.shells.size(), c.parents.size());
        std::uint64_t flipped = 0;
        for (std::size_t s = 0; s < c.parents.size(); ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(shells.shells[s].parent, c.parents[s]);
            EXPECT_EQ(shells.shells[s].depth, c.depths[s]);
            EXPECT_EQ(shells.shells[s].inverted, c.inverted[s]);
            if (c.inverted[s])
                flipped += shells.shells[s].triangleCount;
        }
        if (c.flipped) {
            EXPECT_EQ(shells.flippedTriangles, c.flipped);
        }
        EXPECT_EQ(shells.flippedTriangles, flipped);
        EXPECT_EQ(shells.valid, c.valid);
        for (std::size_t t = 0; t < shells.flip.size(); ++t)
            EXPECT_EQ(shells.flip[t], shells.shells[shells.triangleShell[t]].inverted ? 1 : 0);
        EXPECT_TRUE(shells.nodes.empty());
        EXPECT_TRUE(shells.centroids.empty());
    }
}

TEST(MeshShells, MeasuresAndEdgeClasses)
{
    const Mesh cube = shellsOf(box(10), false);
    ASSERT_EQ(cube.shells.size(), 1u);
    const auto& s = cube.shells[0];
    EXPECT_NEAR(s.volume, 1000.0, 1e-9);
    EXPECT_NEAR(s.area, 600.0, 1e-9);
    EXPECT_EQ(s.triangleCount, 12u);
    EXPECT_EQ(s.firstTriangle, 0u);
    EXPECT_EQ(s.box.max.z, 10.0);
    EXPECT_TRUE(s.closed && s.oriented && s.solid);
    EXPECT_EQ(cube.points.size(), 8u);

    // One flipped face: its three edges run the same way as their neighbours'.
    repairwire::Mesh one = box(10);
    std::swap(one.indices[1], one.indices[2]);
    const Mesh flipped = shellsOf(one, false);
    EXPECT_EQ(flipped.shells[0].inconsistentEdges, 3u);
    EXPECT_FALSE(flipped.shells[0].oriented);
    EXPECT_FALSE(flipped.valid);
    EXPECT_EQ(flipped.invalidShells, 1u);

    // A single triangle: three boundary edges.
    repairwire::Mesh tri;
    tri.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    tri.indices = {0, 1, 2};
    const Mesh single = shellsOf(tri, true);
    EXPECT_EQ(single.shells[0].boundaryEdges, 3u);
    EXPECT_FALSE(single.shells[0].closed);
    EXPECT_FALSE(single.valid);
    EXPECT_EQ(single.invalidShells, 1u);

    // Three faces on one edge.
    repairwire::Mesh fan;
    fan.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
    fan.indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    const Mesh nonManifold = shellsOf(fan, false);
    EXPECT_EQ(nonManifold.shells[0].nonManifoldEdges, 1u);
    EXPECT_EQ(nonManifold.shells[0].boundaryEdges, 6u);

    // Two corners at one welded point: degenerate, so not solid.
    repairwire::Mesh degenerate = tetra();
    degenerate.positions.insert(degenerate.positions.end(), {1, 0, 0});
    degenerate.indices.insert(degenerate.indices.end(), {1, 4, 2});
    const Mesh withDegenerate = shellsOf(degenerate, false);
    EXPECT_EQ(withDegenerate.shells[0].degenerateTriangles, 1u);
    EXPECT_EQ(withDegenerate.shells[0].firstDegenerate, 4u);
    EXPECT_FALSE(withDegenerate.shells[0].solid);
}

TEST(MeshShells, WeldsOnlyBitIdenticalPositions)
{
    repairwire::Mesh m;
    const float next = std::nextafter(1.0f, 2.0f);
    m.positions = {0, 0, 0, -0.0f, 0, -0.0f, 1, 0, 0, next, 0, 0, 0, 1, 0};
    m.indices = {0, 2, 4, 1, 3, 4};
    const Mesh shells = shellsOf(m, false);
    EXPECT_EQ(shells.points.size(), 4u); // -0 and +0 weld; 1 and its neighbour stay apart
    EXPECT_EQ(shells.triangles[3], shells.triangles[0]);
    EXPECT_NE(shells.triangles[4], shells.triangles[1]);
    EXPECT_EQ(shells.shells.size(), 1u); // joined through the welded corners
}

TEST(MeshShells, ErrorsAndStops)
{
    const auto message = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    };
    const std::vector<float> p = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const auto at = [&](std::uint64_t i) { return std::array<float, 3>{p[3 * i], p[3 * i + 1], p[3 * i + 2]}; };
    EXPECT_EQ(message([&] { Mesh(0, {0, 1, 2}, at, false, {}); }), "Invalid shell mesh");
    EXPECT_EQ(message([&] { Mesh(3, {}, at, false, {}); }), "Invalid shell mesh");
    EXPECT_EQ(message([&] { Mesh(3, {0, 1}, at, false, {}); }), "Invalid shell mesh");
    EXPECT_EQ(message([&] { Mesh(3, {0, 1, 3}, at, false, {}); }), "Invalid shell index");
    std::vector<float> nan = p;
    nan[4] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(message([&] { Mesh(nan, {0, 1, 2}, false); }), "Non-finite shell vertex");
    nan[4] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(message([&] { Mesh(nan, {0, 1, 2}, false); }), "Non-finite shell vertex");

    int calls = 0;
    EXPECT_THROW(Mesh(p, {0, 1, 2}, false, [&](double f) {
                     ++calls;
                     EXPECT_EQ(f, 0.0);
                     return false;
                 }),
                 graph::meshshells::Interrupted);
    EXPECT_EQ(calls, 1);

    // Fractions rise from 0 to 1; a stop late in the nesting still throws.
    repairwire::Mesh nested;
    appendSphere(nested, 0, 0, 0, 10, 24, 32);
    appendSphere(nested, 0, 0, 0, 5, 24, 32);
    std::vector<double> seen;
    shellsOf(nested, true, [&](double f) {
        seen.push_back(f);
        return true;
    });
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_THROW(shellsOf(nested, true, [](double f) { return f < 0.9; }), graph::meshshells::Interrupted);
}

TEST(MeshShells, RayAgainstBox)
{
    graph::meshshells::Box box;
    box.min = {0, 0, 0};
    box.max = {1, 1, 1};
    const struct {
        graph::meshshells::Point origin, direction;
        bool hit;
    } cases[] = {
        {{-1, 0.5, 0.5}, {1, 0, 0}, true},   // axis-parallel through
        {{-1, 0.5, 0.5}, {-1, 0, 0}, false}, // pointing away
        {{0.5, 0.5, 0.5}, {1, 0.2, 0.3}, true}, // from inside
        {{-1, 2, 0.5}, {1, 0, 0}, false},    // parallel, beside
        {{2, 0.5, 0.5}, {0, 0, 1}, false},
        {{-1, -1, -1}, {1, 1, 1}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mesh::rayBox(box, c.origin, c.direction), c.hit);
}

} // namespace
