// Shell decomposition: welding, edge classes, measures, nesting and the
// windings it asks to reverse.
#include "WireSupport.h"

#include "tolvikwire/MeshShells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using graph::meshshells::Mesh;
using graph::meshshells::None;
using namespace tolviktest;

namespace {

// Bridges the test helpers' mesh and the decomposition under test, two different types both named
// Mesh. An omitted progress is an empty std::function, so the constructor has to cope with having
// no callback.
Mesh shellsOf(const repairwire::Mesh& m, bool containment, std::function<bool(double)> progress = {})
{
    return Mesh(m.positions, m.indices, containment, std::move(progress));
}

// The faces are wound outward: {0, 2, 1} has the normal (0,1,0) x (1,0,0) = (0,0,-1), pointing
// away from vertex 3. Reversing swaps the last two corners of all four faces, so the result is
// still consistently wound, just inside out.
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

// One row of the nesting table. The three vectors are indexed by shell, and parents holds shell
// numbers, or None for a shell without a parent.
struct NestCase {
    const char* name;
    std::function<repairwire::Mesh()> make;
    bool containment;
    std::vector<std::uint32_t> parents;
    std::vector<std::uint32_t> depths;
    std::vector<bool> inverted;
    // A nonzero value is compared as it stands. Zero leaves flippedTriangles to be checked against
    // the sum over the inverted shells, which is what the sphere row relies on.
    std::uint64_t flipped;
    bool valid;
};

TEST(MeshShells, NestingTable)
{
    // The rows follow one rule: a shell at even depth should face outward and one at odd depth
    // inward, and inverted marks those that do not. In the cube in cube, the inner one is at depth
    // 1 but wound outward, so its 12 triangles are to be reversed.
    const NestCase cases[] = {
        {"outward tetrahedron", [] { return tetra(); }, true, {None}, {0}, {false}, 0, true},
        {"reversed tetrahedron", [] { return tetra(true); }, true, {None}, {0}, {true}, 4, true},
        {"cube in cube", [] {
             repairwire::Mesh m = box(10);
             appendBox(m, 2, 2, 2, 8, 8, 8);
             return m;
         }, true, {None, 0}, {0, 1}, {false, true}, 12, true},
        {"cube in cube without nesting", [] {
             // The same mesh as in the row above. Without containment the inner cube stays at
             // depth 0, where its outward winding is right, so nothing is flipped.
             repairwire::Mesh m = box(10);
             appendBox(m, 2, 2, 2, 8, 8, 8);
             return m;
         }, false, {None, None}, {0, 0}, {false, false}, 0, true},
        {"three nested shells, innermost first", [] {
             // Shells are numbered by their first triangle, so the innermost box is shell 0, the
             // outermost 1 and the middle 2. The chain of parents runs 0, 2, 1, and just the
             // middle box, at depth 1, has to turn.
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
             // Two shells are wrong for opposite reasons: the second sphere faces outward at depth
             // 1, the last faces inward at depth 0. The third is at depth 2, so its outward
             // winding stands.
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
        // A wrong count must end the test here, since the loop below indexes the shells by the
        // expected length.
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
        // flip holds one entry per triangle and must repeat the verdict of the triangle's shell: a
        // shell is reversed as a whole or left alone.
        for (std::size_t t = 0; t < shells.flip.size(); ++t)
            EXPECT_EQ(shells.flip[t], shells.shells[shells.triangleShell[t]].inverted ? 1 : 0);
        // Both arrays must be empty once the constructor has returned, with containment or without
        // it.
        EXPECT_TRUE(shells.nodes.empty());
        EXPECT_TRUE(shells.centroids.empty());
    }
}

TEST(MeshShells, MeasuresAndEdgeClasses)
{
    const Mesh cube = shellsOf(box(10), false);
    ASSERT_EQ(cube.shells.size(), 1u);
    const auto& s = cube.shells[0];
    // A cube of side 10 has the volume 10 * 10 * 10 = 1000 and the area 6 * 100 = 600. The volume
    // is positive because the box is wound outward.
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
    // An edge is consistent when its two faces run along it in opposite directions, so turning one
    // face spoils its three edges and makes the shell unoriented and invalid.
    const Mesh flipped = shellsOf(one, false);
    EXPECT_EQ(flipped.shells[0].inconsistentEdges, 3u);
    EXPECT_FALSE(flipped.shells[0].oriented);
    EXPECT_FALSE(flipped.valid);
    EXPECT_EQ(flipped.invalidShells, 1u);

    // A single triangle: three boundary edges.
    repairwire::Mesh tri;
    tri.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    tri.indices = {0, 1, 2};
    // Containment is asked for here, so an open shell has to pass through the nesting step without
    // an exception and come out invalid.
    const Mesh single = shellsOf(tri, true);
    EXPECT_EQ(single.shells[0].boundaryEdges, 3u);
    EXPECT_FALSE(single.shells[0].closed);
    EXPECT_FALSE(single.valid);
    EXPECT_EQ(single.invalidShells, 1u);

    // Three faces on one edge.
    repairwire::Mesh fan;
    fan.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
    // Edge 0-1 is used by the three faces and is the one non-manifold edge. Each face adds two
    // edges of its own, which gives 3 * 2 = 6 boundary edges.
    fan.indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    const Mesh nonManifold = shellsOf(fan, false);
    EXPECT_EQ(nonManifold.shells[0].nonManifoldEdges, 1u);
    EXPECT_EQ(nonManifold.shells[0].boundaryEdges, 6u);

    // Two corners at one welded point: degenerate, so not solid.
    repairwire::Mesh degenerate = tetra();
    // The new vertex 4 repeats the position of vertex 1, so face {1, 4, 2} has two equal corners
    // after the weld. It follows the four faces of the tetrahedron, which makes its index 4.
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
    // Vertices 0 and 1 differ just in the sign of their zeros, vertices 2 and 3 by one float step.
    // The zeros need the form -0.0f, because -0 is an integer and loses its sign.
    m.positions = {0, 0, 0, -0.0f, 0, -0.0f, 1, 0, 0, next, 0, 0, 0, 1, 0};
    m.indices = {0, 2, 4, 1, 3, 4};
    const Mesh shells = shellsOf(m, false);
    EXPECT_EQ(shells.points.size(), 4u); // -0 and +0 weld; 1 and its neighbour stay apart
    // triangles holds point numbers after the weld, three per face, so entries 3 and 4 are the
    // first two corners of the second face.
    EXPECT_EQ(shells.triangles[3], shells.triangles[0]);
    EXPECT_NE(shells.triangles[4], shells.triangles[1]);
    EXPECT_EQ(shells.shells.size(), 1u); // joined through the welded corners
}

// The table grows far past its first size, and every key keeps the number
// it was first given, as in a sorted map; repeats come back unchanged.
TEST(MeshShells, PositionTableKeepsFirstNumbersAsItGrows)
{
    struct Case {
        const char* name;
        std::uint64_t sizedFor;
    };
    for (const Case c : {Case{"sized for one", 1}, Case{"sized for all", 40000}}) {
        SCOPED_TRACE(c.name);
        // The hint sets the starting size. With a hint of one the table has to grow many times
        // over to hold the keys below, and the answers may not depend on that.
        graph::meshshells::PositionTable table(c.sizedFor);
        std::map<std::array<std::uint32_t, 3>, std::uint32_t> reference;
        std::uint32_t state = 12345;
        for (std::uint32_t i = 0; i < 60000; ++i) {
            // Unsigned arithmetic wraps, so the sequence is well defined and the same for both
            // cases and on each run.
            state = state * 1664525u + 1013904223u;
            // Few distinct x values and a narrow y make many exact repeats.
            const Mesh::Key key{state >> 28, (state >> 8) & 0x7FF, i % 3};
            bool added = false;
            // The loop index is offered as the number for a new key. For a repeat, the table must
            // ignore i, return the earlier number and leave added false.
            const std::uint32_t number = table.numberOf(key, i, added);
            // emplace does not overwrite an existing entry, so the map also keeps the first index
            // for a key.
            const auto [it, inserted] = reference.emplace(std::array<std::uint32_t, 3>{key.x, key.y, key.z}, i);
            ASSERT_EQ(added, inserted) << i;
            ASSERT_EQ(number, it->second) << i;
        }
        // These bounds guard the test itself: enough distinct keys to force growth, and fewer than
        // the 60000 lookups, so that some were repeats.
        EXPECT_GT(reference.size(), 10000u);
        EXPECT_LT(reference.size(), 60000u);
    }
}

TEST(MeshShells, ErrorsAndStops)
{
    // Returns the text of the exception, or "no error" when nothing was thrown, so that a missing
    // refusal shows up as a mismatch.
    const auto message = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    };
    const std::vector<float> p = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Reads three floats without a bounds check. Vertex 3 would start at p[9], past the end, so
    // the index test below also depends on the constructor refusing that index before it asks for
    // the position.
    const auto at = [&](std::uint64_t i) { return std::array<float, 3>{p[3 * i], p[3 * i + 1], p[3 * i + 2]}; };
    // The first three calls break the shape of the input: no vertices, no indices, and an index
    // count that is not a multiple of three. The fourth has a sound shape but names vertex 3 of 3,
    // which gets its own message.
    EXPECT_EQ(message([&] { Mesh(0, {0, 1, 2}, at, false, {}); }), "Invalid shell mesh");
    EXPECT_EQ(message([&] { Mesh(3, {}, at, false, {}); }), "Invalid shell mesh");
    EXPECT_EQ(message([&] { Mesh(3, {0, 1}, at, false, {}); }), "Invalid shell mesh");
    EXPECT_EQ(message([&] { Mesh(3, {0, 1, 3}, at, false, {}); }), "Invalid shell index");
    std::vector<float> nan = p;
    // Element 4 is the y of vertex 1, since 3 * 1 + 1 = 4, so a check of x alone or of the first
    // vertex would miss it.
    nan[4] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(message([&] { Mesh(nan, {0, 1, 2}, false); }), "Non-finite shell vertex");
    nan[4] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(message([&] { Mesh(nan, {0, 1, 2}, false); }), "Non-finite shell vertex");

    int calls = 0;
    // Returning false asks for a stop. The first report comes with fraction 0, so one call is
    // enough to end the work.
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
    // Five reports are the least that make the order check below meaningful; front and back also
    // need a list that is not empty.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    // The last report is 1.0, so the callback is sure to answer false by then. The answer to a
    // late report must be honoured, not dropped because the work is nearly done.
    EXPECT_THROW(shellsOf(nested, true, [](double f) { return f < 0.9; }), graph::meshshells::Interrupted);
}

TEST(MeshShells, RayAgainstBox)
{
    graph::meshshells::Box box;
    box.min = {0, 0, 0};
    box.max = {1, 1, 1};
    // A zero in the direction keeps that coordinate fixed, so the ray can hit just when its origin
    // already lies between the two planes of that axis. From (-1, 2, 0.5) along x, y stays 2 and
    // misses. The diagonal from (-1, -1, -1) enters the three axes together at step 1 and leaves
    // them at step 2.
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

namespace {

// The surface of a k x k x k cube split into unit squares, wound outward,
// its vertices shared between faces only through equal positions; placed
// after `padding` unused vertices so that its indices are large.
repairwire::Mesh tiledCube(int k, float offset, std::size_t padding, repairwire::Mesh m = {})
{
    // The unused vertices have different x values, so they do not weld together. With 70000 of
    // them the real indices start beyond 65535, the largest 16-bit value.
    for (std::size_t i = 0; i < padding; ++i)
        m.positions.insert(m.positions.end(), {-1000.0f - float(i), 0.5f, 0.25f});
    const float K = float(k);
    // Each row holds a corner, the step for i and the step for j. The cross product of the two
    // steps points out of the cube: the first row gives (0,1,0) x (1,0,0) = (0,0,-1) on the side z
    // = 0. Changing the order of the steps turns that side inward.
    const float faces[6][9] = {{0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, K, 1, 0, 0, 0, 1, 0},
                               {0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, K, 0, 0, 0, 1, 1, 0, 0},
                               {0, 0, 0, 0, 0, 1, 0, 1, 0}, {K, 0, 0, 0, 1, 0, 0, 0, 1}};
    for (const auto& f : faces) {
        // Taken anew for each side, after padding, earlier sides and a mesh passed in, so the
        // indices of this side start at its own first vertex.
        const auto base = static_cast<std::uint32_t>(m.positions.size() / 3);
        // Both loops include k, because k squares need k + 1 points in a row. The offset moves x
        // alone. Whole-number coordinates are exact in float here, so borders of neighbouring
        // sides match bit for bit and weld.
        for (int i = 0; i <= k; ++i)
            for (int j = 0; j <= k; ++j)
                m.positions.insert(m.positions.end(), {offset + f[0] + i * f[3] + j * f[6], f[1] + i * f[4] + j * f[7],
                                                       f[2] + i * f[5] + j * f[8]});
        const auto at = [&](int i, int j) { return base + static_cast<std::uint32_t>(i * (k + 1) + j); };
        // Two triangles per square, split along the same diagonal and wound from the i step to the
        // j step. The cube has 12 * k * k faces, which is 43200 for k = 60.
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1),
                                                   at(i, j + 1)});
    }
    return m;
}

// One use makes an edge boundary, three or more make it non-manifold, and two uses in the same
// direction make it inconsistent. An edge used twice in opposite directions is in none of the
// counts.
struct EdgeClasses {
    std::uint64_t boundary = 0, nonManifold = 0, inconsistent = 0;
};

// Counted apart from the decomposition: edges keyed by their corner
// positions, each use remembering which way it runs.
EdgeClasses countEdges(const repairwire::Mesh& m)
{
    using P = std::array<float, 3>;
    const auto at = [&](std::uint32_t v) { return P{m.positions[3 * v], m.positions[3 * v + 1], m.positions[3 * v + 2]}; };
    std::map<std::pair<P, P>, std::vector<bool>> uses;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            // The remainder leads from the last corner back to the first. The smaller position
            // comes first in the key, so both directions meet in one entry, and a < b records
            // which way this use ran.
            const P a = at(m.indices[t + k]), b = at(m.indices[t + (k + 1) % 3]);
            uses[{std::min(a, b), std::max(a, b)}].push_back(a < b);
        }
    EdgeClasses c;
    for (const auto& [edge, ways] : uses) {
        if (ways.size() == 1)
            ++c.boundary;
        else if (ways.size() >= 3)
            ++c.nonManifold;
        else if (ways[0] == ways[1])
            ++c.inconsistent;
    }
    return c;
}

} // namespace

// Meshes of thousands of edges, where the edges are ordered in bulk: the
// edge classes summed over the shells must match an independent count, with
// small and large vertex indices alike.
TEST(MeshShells, EdgeClassesOfLargeMeshes)
{
    for (const std::size_t padding : {std::size_t{0}, std::size_t{70000}}) {
        SCOPED_TRACE("padding " + std::to_string(padding));
        repairwire::Mesh clean = tiledCube(60, 0.0f, padding);
        // The second cube spans x from 100 to 108, clear of the first, which ends at 60, so the
        // two stay separate shells.
        clean = tiledCube(8, 100.0f, 0, std::move(clean));
        repairwire::Mesh broken = clean;
        // Faces 5 and 6 share an edge, which stays consistent because both are turned. That leaves
        // 5 * 3 - 2 = 13 inconsistent edges, above the bound of 10 tested below.
        for (std::size_t f : {5u, 6u, 300u, 1201u, 2500u})
            std::swap(broken.indices[3 * f + 1], broken.indices[3 * f + 2]);
        // Erasing comes after the swaps, so the face numbers above refer to the full mesh. The
        // three faces form a strip, and their removal leaves a hole with 9 - 4 = 5 boundary edges.
        broken.indices.erase(broken.indices.begin() + 3 * 700, broken.indices.begin() + 3 * 703);
        const std::uint32_t apex = static_cast<std::uint32_t>(broken.positions.size() / 3);
        broken.positions.insert(broken.positions.end(), {3.5f, -2.0f, 7.0f});
        // The added face reuses an edge that already has two faces, which gives it a third use and
        // makes it the one non-manifold edge. Its two edges to the new apex are boundary edges.
        broken.indices.insert(broken.indices.end(), {broken.indices[3 * 1800], broken.indices[3 * 1800 + 1], apex});

        for (const repairwire::Mesh* m : {&clean, &broken}) {
            const Mesh shells = shellsOf(*m, false);
            ASSERT_EQ(shells.shells.size(), 2u);
            EdgeClasses sum;
            for (const auto& s : shells.shells) {
                sum.boundary += s.boundaryEdges;
                sum.nonManifold += s.nonManifoldEdges;
                sum.inconsistent += s.inconsistentEdges;
            }
            // The independent count knows no shells, so it is compared with the sum over both.
            const EdgeClasses truth = countEdges(*m);
            EXPECT_EQ(sum.boundary, truth.boundary);
            EXPECT_EQ(sum.nonManifold, truth.nonManifold);
            EXPECT_EQ(sum.inconsistent, truth.inconsistent);
            if (m == &clean) {
                EXPECT_TRUE(shells.shells[0].closed && shells.shells[0].oriented && shells.shells[1].closed);
                EXPECT_NEAR(shells.shells[0].volume, 60.0 * 60 * 60, 1e-6);
            } else {
                // These checks look at the reference count, to show that the damage really
                // produced each class and that the comparison was not between zeros.
                EXPECT_GT(truth.boundary, 0u);
                EXPECT_EQ(truth.nonManifold, 1u);
                EXPECT_GT(truth.inconsistent, 10u);
            }
        }
    }
}

// The component union turns a model down for a zero-area face before it
// builds its shells: the quick look must see exactly the faces the shells
// count as degenerate, and stay quiet where the shells would not build.
TEST(MeshShells, ZeroAreaLookAgreesWithTheShellCount)
{
    // Adds one face with three new vertices to a closed box, so the verdict rests on that face
    // alone.
    const auto withFace = [](std::vector<float> corners) {
        repairwire::Mesh m = box(10);
        const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), corners.begin(), corners.end());
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
        return m;
    };
    repairwire::Mesh repeated = box(10);
    repeated.indices.insert(repeated.indices.end(), {0, 0, 1});
    // The smallest positive float. Its square is too small for float but not for double, so a test
    // of squared area in float would take this sliver for flat.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* name;
        repairwire::Mesh mesh;
        bool zero;
    } cases[] = {
        {"clean box", box(10), false},
        {"repeated corner", repeated, true},
        {"collinear corners", withFace({20, 0, 0, 21, 1, 1, 23, 3, 3}), true},
        {"one corner on another, -0 against +0", withFace({-0.0f, 5, 5, 0.0f, 5, 5, 1, 2, 3}), true},
        {"sliver of subnormal height", withFace({20, 0, 0, 21, 0, 0, 20.5f, tiny, 0}), false},
        {"thin but not flat", withFace({20, 0, 0, 30, 0, 0, 25, 1e-3f, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The slow answer: build the shells and add up their degenerate faces. anyZeroArea has to
        // reach the same verdict without them.
        const Mesh shells(c.mesh.positions, c.mesh.indices, false);
        std::uint64_t degenerate = 0;
        for (const auto& s : shells.shells)
            degenerate += s.degenerateTriangles;
        EXPECT_EQ(degenerate > 0, c.zero);
        EXPECT_EQ(Mesh::anyZeroArea(c.mesh.positions, c.mesh.indices), c.zero);
    }
    // Meshes the shells refuse to build from are left to them.
    repairwire::Mesh badIndex = repeated;
    // The three broken meshes start from the one with a repeated corner, so a zero-area face is
    // still present. The look must answer false all the same, because the constructor throws on
    // them.
    badIndex.indices.back() = 1000;
    repairwire::Mesh nonFinite = repeated;
    nonFinite.positions[4] = std::numeric_limits<float>::quiet_NaN();
    repairwire::Mesh ragged = repeated;
    // Drops one index, so the count is no longer a multiple of three.
    ragged.indices.pop_back();
    for (const repairwire::Mesh* m : {&badIndex, &nonFinite, &ragged}) {
        EXPECT_THROW(Mesh(m->positions, m->indices, false), std::invalid_argument);
        EXPECT_FALSE(Mesh::anyZeroArea(m->positions, m->indices));
    }
    EXPECT_FALSE(Mesh::anyZeroArea({}, {}));
}

namespace {

// An unwelded soup: every triangle with corners of its own, so that nearly
// every position is welded from several vertices, in a shuffled order.
repairwire::Mesh soupOf(const repairwire::Mesh& m, unsigned seed)
{
    std::vector<std::size_t> order(m.indices.size() / 3);
    for (std::size_t t = 0; t < order.size(); ++t)
        order[t] = t;
    // A Fisher-Yates shuffle: position t - 1 is swapped with one picked from 0 to t - 1. A fixed
    // seed gives the same order on each run, and the shift drops the low bits, which repeat
    // quickly in this kind of generator.
    for (std::size_t t = order.size(); t > 1; --t) {
        seed = seed * 1103515245u + 12345u;
        std::swap(order[t - 1], order[(seed >> 8) % t]);
    }
    repairwire::Mesh soup;
    for (std::size_t t : order)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = m.indices[3 * t + k];
            // The index is taken before the position is appended, so it equals the number of the
            // vertex about to be added. The other way round it would be one too high.
            soup.indices.push_back(static_cast<std::uint32_t>(soup.positions.size() / 3));
            soup.positions.insert(soup.positions.end(), m.positions.begin() + 3 * v, m.positions.begin() + 3 * v + 3);
        }
    return soup;
}

// What the decomposition must find, worked out the plain way: a sorted map
// welds positions in order of first appearance, a breadth-first walk over
// shared points numbers the shells by their first triangle, and each edge
// is counted into its shell from a map of its uses.
struct PlainShells {
    // points is in order of first appearance, triangles holds three point numbers per face,
    // triangleShell one shell number per face, and classes one entry per shell.
    std::vector<std::array<float, 3>> points;
    std::vector<std::uint32_t> triangles, triangleShell;
    std::vector<EdgeClasses> classes;
};

PlainShells plainShells(const repairwire::Mesh& m)
{
    PlainShells out;
    std::map<std::array<std::uint32_t, 3>, std::uint32_t> welded;
    std::vector<std::uint32_t> remap;
    for (std::size_t v = 0; v < m.positions.size() / 3; ++v) {
        // The key comes from the code under test, so this reference checks the numbering and
        // grouping, not the key itself.
        const auto key = Mesh::keyOf(m.positions[3 * v], m.positions[3 * v + 1], m.positions[3 * v + 2]);
        const auto [it, added] = welded.emplace(std::array<std::uint32_t, 3>{key.x, key.y, key.z},
                                                static_cast<std::uint32_t>(out.points.size()));
        if (added)
            out.points.push_back({m.positions[3 * v], m.positions[3 * v + 1], m.positions[3 * v + 2]});
        remap.push_back(it->second);
    }
    for (std::uint32_t i : m.indices)
        out.triangles.push_back(remap[i]);
    const std::size_t T = out.triangles.size() / 3;
    // Faces are listed by point, not by edge, so two faces that touch at a single corner belong to
    // one shell. A face with equal corners is listed twice, which the walk below tolerates.
    std::vector<std::vector<std::uint32_t>> around(out.points.size());
    for (std::size_t t = 0; t < T; ++t)
        for (int k = 0; k < 3; ++k)
            around[out.triangles[3 * t + k]].push_back(static_cast<std::uint32_t>(t));
    out.triangleShell.assign(T, None);
    std::uint32_t shells = 0;
    for (std::size_t seed = 0; seed < T; ++seed) {
        if (out.triangleShell[seed] != None)
            continue;
        std::vector<std::uint32_t> queue{static_cast<std::uint32_t>(seed)};
        out.triangleShell[seed] = shells;
        // The queue grows while it is read, so it is walked by index; push_back could invalidate
        // iterators. A face gets its shell number when it is queued, which keeps it from being
        // queued twice.
        for (std::size_t at = 0; at < queue.size(); ++at)
            for (int k = 0; k < 3; ++k)
                for (std::uint32_t o : around[out.triangles[3 * std::size_t{queue[at]} + k]])
                    if (out.triangleShell[o] == None) {
                        out.triangleShell[o] = shells;
                        queue.push_back(o);
                    }
        ++shells;
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<bool>> uses;
    for (std::size_t t = 0; t < T; ++t)
        for (int k = 0; k < 3; ++k) {
            // A collapsed edge is kept, with a equal to b and its direction false. A face {2, 2,
            // 2} thus uses the edge from point 2 to itself three times and counts as one
            // non-manifold edge.
            const std::uint32_t a = out.triangles[3 * t + k], b = out.triangles[3 * t + (k + 1) % 3];
            uses[{std::min(a, b), std::max(a, b)}].push_back(a < b);
        }
    out.classes.assign(shells, {});
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> shellOfEdge;
    for (std::size_t t = 0; t < T; ++t)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = out.triangles[3 * t + k], b = out.triangles[3 * t + (k + 1) % 3];
            // The first face to name an edge decides its shell. Later ones agree, because faces
            // with a common edge share a point and so are in one shell.
            shellOfEdge.emplace(std::make_pair(std::min(a, b), std::max(a, b)), out.triangleShell[t]);
        }
    for (const auto& [edge, ways] : uses) {
        EdgeClasses& c = out.classes[shellOfEdge.at(edge)];
        if (ways.size() == 1)
            ++c.boundary;
        else if (ways.size() >= 3)
            ++c.nonManifold;
        else if (ways[0] == ways[1])
            ++c.inconsistent;
    }
    return out;
}

} // namespace

// The weld numbers points in order of first appearance and the edge classes
// are counted per shell, whatever the layout of the tables behind them: a
// soup of tens of thousands of corners, signed zeros, collapsed edges, a fan
// of thousands of faces around one point, repeated and reversed faces.
TEST(MeshShells, WeldAndEdgeClassesAgreeWithAPlainCount)
{
    struct Case {
        const char* name;
        std::function<repairwire::Mesh()> make;
    };
    const Case cases[] = {
        {"welded tiled cube", [] { return tiledCube(40, 0.0f, 0); }},
        {"shuffled soup of two cubes", [] { return soupOf(tiledCube(30, 0.0f, 0, tiledCube(6, 50.0f, 0)), 7); }},
        {"signed zeros", [] {
             // The zeros of the first box become negative, so the box appended below differs from
             // it in bits but not in value.
             repairwire::Mesh m = box(10);
             for (float& p : m.positions)
                 if (p == 0.0f)
                     p = -0.0f;
             appendBox(m, 0, 0, 0, 10, 10, 10); // the same cube with +0: welded onto it
             return soupOf(m, 3);
         }},
        {"collapsed edges and a repeated face", [] {
             repairwire::Mesh m = box(10);
             // Four faces: one with two equal corners, one collapsed to a point, and a pair with
             // the same corners in opposite windings.
             m.indices.insert(m.indices.end(), {0, 0, 1, 2, 2, 2, 0, 1, 2, 0, 2, 1});
             return m;
         }},
        {"fan of many faces around one point", [] {
             repairwire::Mesh m;
             m.positions = {0, 0, 0};
             const int n = 6000;
             for (int i = 0; i < n; ++i) {
                 const double a = 2 * 3.14159265358979323846 * i / n;
                 m.positions.insert(m.positions.end(), {float(std::cos(a)), float(std::sin(a)), 0.0f});
             }
             for (int i = 0; i < n; ++i) {
                 // Vertex 0 is the centre, so the rim starts at 1. The remainder closes the
                 // circle: for i = 5999, b is 1 again.
                 const std::uint32_t a = 1 + std::uint32_t(i), b = 1 + std::uint32_t((i + 1) % n);
                 if (i % 7 == 3)
                     m.indices.insert(m.indices.end(), {0, b, a}); // reversed
                 else
                     m.indices.insert(m.indices.end(), {0, a, b});
                 // The repeat is wound forward even where the face was reversed. For i = 5 the rim
                 // edge is used twice the same way and is inconsistent; for i = 38 both conditions
                 // hold and its two uses run opposite ways.
                 if (i % 11 == 5)
                     m.indices.insert(m.indices.end(), {0, a, b}); // repeated
             }
             return m;
         }},
        {"nested spheres, soup", [] {
             repairwire::Mesh m;
             appendSphere(m, 0, 0, 0, 10, 40, 60);
             appendSphere(m, 0.5, 0.2, 0.1, 6, 30, 40, true);
             return soupOf(m, 11);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const repairwire::Mesh m = c.make();
        const PlainShells truth = plainShells(m);
        const Mesh shells = shellsOf(m, true);
        ASSERT_EQ(shells.points.size(), truth.points.size());
        for (std::size_t p = 0; p < truth.points.size(); ++p) {
            // Compared as floats, so -0 equals +0 and the sign kept for a welded zero is left
            // open.
            ASSERT_EQ(shells.points[p].x, truth.points[p][0]) << p;
            ASSERT_EQ(shells.points[p].y, truth.points[p][1]) << p;
            ASSERT_EQ(shells.points[p].z, truth.points[p][2]) << p;
        }
        EXPECT_EQ(shells.triangles, truth.triangles);
        EXPECT_EQ(shells.triangleShell, truth.triangleShell);
        ASSERT_EQ(shells.shells.size(), truth.classes.size());
        for (std::size_t s = 0; s < truth.classes.size(); ++s) {
            SCOPED_TRACE(s);
            const auto& shell = shells.shells[s];
            EXPECT_EQ(shell.boundaryEdges, truth.classes[s].boundary);
            EXPECT_EQ(shell.nonManifoldEdges, truth.classes[s].nonManifold);
            EXPECT_EQ(shell.inconsistentEdges, truth.classes[s].inconsistent);
            EXPECT_EQ(shell.closed, truth.classes[s].boundary == 0 && truth.classes[s].nonManifold == 0);
            EXPECT_EQ(shell.oriented, truth.classes[s].inconsistent == 0);
        }
    }
}

// A caller that knows its positions distinct skips the weld's table; the
// decomposition is the same as the welded one: nested and crossing spheres,
// a box with a reversed face and an open sheet, and a NaN still refused.
TEST(MeshShells, DistinctPositionsDecomposeAsTheWeldDoes)
{
    repairwire::Mesh m;
    appendSphere(m, 0, 0, 0, 10, 40, 80);
    appendSphere(m, 0, 0, 0, 5, 30, 60, true);
    // This sphere reaches from x = 2 to x = 12 and so crosses both spheres around the origin,
    // which makes containment harder to decide than in the cleanly nested cases.
    appendSphere(m, 7, 0, 0, 5, 30, 60);
    appendBox(m, 30, 0, 0, 32, 2, 2);
    // Swaps the last two corners of the last face, which leaves the box closed but with one face
    // turned.
    std::swap(m.indices[m.indices.size() - 1], m.indices[m.indices.size() - 2]);
    const auto sheet = std::uint32_t(m.positions.size() / 3);
    m.positions.insert(m.positions.end(), {40, 0, 0, 41, 0, 0, 40, 1, 0});
    m.indices.insert(m.indices.end(), {sheet, sheet + 1, sheet + 2});
    {
        // Passing distinct is a promise by the caller, so the test first proves it for its own
        // mesh. Float keys compare by value, so -0 and +0 would count as a repeat, as they do in
        // the weld.
        std::map<std::array<float, 3>, int> seen;
        for (std::size_t v = 0; v < m.positions.size(); v += 3)
        {
            const std::array<float, 3> p = {m.positions[v], m.positions[v + 1], m.positions[v + 2]};
            ASSERT_EQ(++seen[p], 1);
        }
    }
    std::vector<double> welded, plain;
    for (bool distinct : {false, true}) {
        std::vector<double>& out = distinct ? plain : welded;
        int reports = 0;
        // The callback counts its calls and returns true each time. The number of reports is the
        // first value stored, so both paths must also report progress equally often.
        Mesh shells(m.positions, m.indices, true, [&reports](double) { return ++reports > 0; }, distinct);
        out.push_back(reports);
        out.push_back(shells.shells.size());
        out.push_back(shells.valid);
        out.push_back(shells.invalidShells);
        out.push_back(double(shells.flippedTriangles));
        // The results are flattened into doubles in a fixed order, so that a single comparison of
        // the two lists covers them.
        for (const auto& s : shells.shells)
            out.insert(out.end(), {s.volume, s.area, double(s.triangleCount), double(s.firstTriangle), double(s.parent),
                                   double(s.depth), double(s.boundaryEdges), double(s.inconsistentEdges),
                                   double(s.closed), double(s.inverted), s.box.min.x, s.box.max.z});
        out.insert(out.end(), shells.triangleShell.begin(), shells.triangleShell.end());
        out.insert(out.end(), shells.flip.begin(), shells.flip.end());
        out.insert(out.end(), shells.triangles.begin(), shells.triangles.end());
        for (const auto& p : shells.points)
            out.insert(out.end(), {p.x, p.y, p.z});
    }
    EXPECT_EQ(plain, welded);
    // Entry 1 is the number of shells: three spheres, the box and the sheet. It shows that the two
    // lists did not agree on a trivial result.
    EXPECT_GE(welded[1], 5.0);
    // This spoils the mesh and therefore comes last. Skipping the weld's table must not skip the
    // check for finite positions.
    m.positions[4] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(Mesh(m.positions, m.indices, false, {}, true), std::invalid_argument);
}
