// Nearest-point and plane projections, and the fold repair of sheets.
#include "WireSupport.h"

#include "Projection.h"
#include "SheetFolds.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace repairappearance;
using namespace tolviktest;

namespace {

// The weights belong to corners a, b and c in that order, and the distance is squared.
struct ClosestCase {
    const char* name;
    Point p;
    double w0, w1, w2;
    double distance2;
};

// One point for each region around the triangle. For edge AC, (-1, 0.5, 0) lands on (0, 0.5, 0),
// which is 0.75 * a + 0.25 * c, at distance 1.
TEST(Projection, ClosestPointRegions)
{
    const Point a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0};
    const ClosestCase cases[] = {
        {"beyond A", {-1, -1, 1}, 1, 0, 0, 3},
        {"beyond B", {3, -1, 0}, 0, 1, 0, 2},
        {"beyond C", {-0.5, 3, 0}, 0, 0, 1, 1.25},
        {"edge AB", {1, -2, 0}, 0.5, 0.5, 0, 4},
        {"edge AC", {-1, 0.5, 0}, 0.75, 0, 0.25, 1},
        {"edge BC", {2, 2, 0}, 0, 0.5, 0.5, 2},
        {"face above", {0.5, 0.5, 3}, 0.5, 0.25, 0.25, 9},
    };
    for (const ClosestCase& c0 : cases) {
        SCOPED_TRACE(c0.name);
        const Hit hit = closest(c0.p, a, b, c, 7);
        EXPECT_EQ(hit.face, 7u);
        EXPECT_NEAR(hit.w0, c0.w0, 1e-12);
        EXPECT_NEAR(hit.w1, c0.w1, 1e-12);
        EXPECT_NEAR(hit.w2, c0.w2, 1e-12);
        EXPECT_NEAR(hit.distance2, c0.distance2, 1e-12);
    }
    // Collinear corners: the nearest of the three segments.
    const Hit line = closest({1.5, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0);
    EXPECT_NEAR(line.distance2, 1.0, 1e-12);
    // The corners lie at x = 0, 1 and 2, so this sum is the x of the hit. Both the segment from 1
    // to 2 and the one from 0 to 2 contain 1.5, so the single weights are left open.
    EXPECT_NEAR(line.w0 * 0 + line.w1 * 1 + line.w2 * 2, 1.5, 1e-12);
    // All three corners at one point.
    const Hit point = closest({0, 0, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0);
    // The weights are not checked, because any weights that sum to 1 give the same point.
    EXPECT_NEAR(point.distance2, 2.0, 1e-12);
}

TEST(Projection, PlanarProjection)
{
    repairwire::Mesh mesh;
    // Vertices 0 to 2 form a right triangle with legs of 2; vertices 3 to 5 lie on the x axis.
    mesh.positions = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0};
    mesh.indices = {0, 1, 2, 3, 4, 5};
    // Outside the triangle the weights are not clamped.
    const Hit outside = planar(mesh, 0, {3, 1, 0.5});
    // x / 2 = 1.5 and y / 2 = 0.5, which leaves 1 - 2 = -1 for w0. The distance is the one to the
    // plane, 0.5 squared.
    EXPECT_NEAR(outside.w1, 1.5, 1e-12);
    EXPECT_NEAR(outside.w2, 0.5, 1e-12);
    EXPECT_NEAR(outside.w0, -1.0, 1e-12);
    EXPECT_NEAR(outside.distance2, 0.25, 1e-12);
    // Three collinear corners: the closest point on the nearest segment.
    const Hit collinear = planar(mesh, 1, {1.5, 1, 0});
    const Hit expected = closest({1.5, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1);
    EXPECT_EQ(collinear.face, 1u);
    EXPECT_DOUBLE_EQ(collinear.distance2, expected.distance2);
    EXPECT_DOUBLE_EQ(collinear.w1, expected.w1);

    const std::uint32_t tri[3] = {0, 1, 2};
    const Point n = topology::normal(mesh.positions, tri);
    // The normal keeps its length, twice the area: 2 * 2 = 4.
    EXPECT_EQ(n.z, 4.0);
    EXPECT_EQ(n.x, 0.0);
}

// A flat grid of nx x ny cells in z = 0, facing +z, with UVs equal to x, y
// and a folded triangle (A, B, C) tucked under the first cell's edge y = 0.
repairwire::Mesh grid(int nx, int ny, const std::vector<std::array<float, 2>>& foldTips, int foldCellStep = 4)
{
    repairwire::Mesh m;
    // Vertices are numbered row by row, with nx + 1 in each row.
    const auto id = [&](int i, int j) { return static_cast<std::uint32_t>(j * (nx + 1) + i); };
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            m.positions.insert(m.positions.end(), {float(i), float(-j), 0});
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Rows run towards negative y, so this corner order is what makes the faces point to
            // +z.
            m.indices.insert(m.indices.end(), {id(i, j), id(i, j + 1), id(i + 1, j + 1)});
            m.indices.insert(m.indices.end(), {id(i, j), id(i + 1, j + 1), id(i + 1, j)});
        }
    for (std::size_t f = 0; f < foldTips.size(); ++f) {
        // Folds hang on the top row, foldCellStep cells apart; the last one must still satisfy i +
        // 1 <= nx. The x of a tip is relative to its cell.
        const int i = static_cast<int>(f) * foldCellStep;
        const std::uint32_t tip = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {float(i) + foldTips[f][0], foldTips[f][1], 0});
        // Runs from A to B, against the grid face below that edge, so the edge is shared
        // consistently. As the tip has a negative y, the triangle faces -z.
        m.indices.insert(m.indices.end(), {id(i, 0), id(i + 1, 0), tip});
    }
    for (std::uint32_t v : m.indices) {
        m.cornerUvs.push_back(m.positions[3 * v]);
        m.cornerUvs.push_back(m.positions[3 * v + 1]);
    }
    return m;
}

// Gives each shell +z as its reference normal. A false result means the repair was refused.
bool repairFolds(const repairwire::Mesh& source, repairwire::Mesh& output, std::uint64_t& count)
{
    const graph::meshshells::Mesh shells(source.positions, source.indices, false);
    std::vector<graph::meshshells::Point> normals(shells.shells.size(), graph::meshshells::Point{0, 0, 1});
    return sheets::folds::retriangulate(source, shells, normals, output, count, {});
}

TEST(SheetFolds, RepairTable)
{
    // A repaired fold counts 2, for two triangles. Take V = (1, -1) below B: replacing edge A-B by
    // tip-V with the tip at (0.7, -0.3) gives doubled areas of 0.4 and 0.3, both facing +z. With
    // (1.5, -0.2) one of them becomes -0.5 and is turned over. The small grid has 140 triangles
    // before its folds, the larger one 400.
    const struct {
        const char* name;
        repairwire::Mesh source;
        bool result;
        std::uint64_t count;
    } cases[] = {
        {"flat sheet", grid(10, 7, {}), true, 0},
        {"one fold", grid(10, 7, {{0.7f, -0.3f}}), true, 2},
        {"two folds below 200 triangles", grid(10, 7, {{0.7f, -0.3f}, {0.7f, -0.3f}}), false, 0},
        {"two folds in a larger sheet", grid(20, 10, {{0.7f, -0.3f}, {0.7f, -0.3f}}), true, 4},
        {"fold without an acceptable flip", grid(10, 7, {{1.5f, -0.2f}}), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh output;
        // A start value that no row expects shows that count is written on refusal as well.
        std::uint64_t count = 99;
        EXPECT_EQ(repairFolds(c.source, output, count), c.result);
        EXPECT_EQ(count, c.count);
        if (!c.result || c.count == 0)
            continue;
        // Every face now faces +z, and the corners keep their UVs = x, y.
        for (std::size_t t = 0; t < output.indices.size(); t += 3)
            EXPECT_GT(topology::normal(output.positions, output.indices.data() + t).z, 0.0);
        // UVs are stored per corner and positions per vertex. As grid sets them equal, a UV left
        // with the wrong corner after the repair shows up here.
        for (std::size_t k = 0; k < output.indices.size(); ++k) {
            const std::uint32_t v = output.indices[k];
            EXPECT_NEAR(output.cornerUvs[2 * k], output.positions[3 * v], 1e-6);
            EXPECT_NEAR(output.cornerUvs[2 * k + 1], output.positions[3 * v + 1], 1e-6);
        }
    }
}

TEST(SheetFolds, SteepButNotFoldedRefuses)
{
    repairwire::Mesh m = grid(10, 7, {});
    // With 11 vertices in a row, vertex 12 is the inner one at (1, -1). Raising it leaves x and y
    // alone, so the faces around it still have a positive z in their normals.
    m.positions[3 * 12 + 2] = 3.0f; // a raised vertex makes its faces steep
    repairwire::Mesh output;
    std::uint64_t count = 5;
    EXPECT_FALSE(repairFolds(m, output, count));
    EXPECT_EQ(count, 0u);
}

TEST(SheetFolds, ChartCompatibility)
{
    repairwire::Mesh m;
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    m.indices = {0, 1, 2, 2, 1, 3};
    // Shared edge 1-2: corners (1, 2) of face 0 and (1, 0) of face 1.
    m.cornerUvs = {0, 0, 0.5f, 0, 0, 0.5f, /**/ 1.0f, 0.5f, 1.5f, 0, 1.5f, 0.5f};
    // a and b list the shared vertices in the same order: corner 1 of both faces is vertex 1, then
    // corner 2 of face 0 and corner 0 of face 1 are vertex 2. Their UVs are (0.5, 0) against (1.5,
    // 0) and (0, 0.5) against (1, 0.5), a shift of exactly 1 in u.
    const std::uint32_t a[2] = {1, 2}, b[2] = {1, 0};
    repairwire::Material material;
    material.width = 2;
    material.height = 1;
    // Two RGBA pixels whose red differs by 20, which counts as varied; the last row differs by 8
    // and counts as flat.
    material.pixels = {10, 10, 10, 255, 30, 10, 10, 255};
    const struct {
        const char* name;
        std::uint32_t wrapU;
        std::vector<std::uint8_t> pixels;
        bool compatible;
    } cases[] = {
        {"repeat: a whole-unit shift in u", 0, material.pixels, true},
        {"clamp: a real seam over a varied texture", 1, material.pixels, false},
        {"mirror: a real seam over a varied texture", 2, material.pixels, false},
        {"clamp over a practically flat texture", 1, {10, 10, 10, 255, 18, 10, 10, 255}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on copies, so that one row's wrap mode and pixels do not reach the next.
        repairwire::Mesh mesh = m;
        repairwire::Material mat = material;
        mat.wrapU = c.wrapU;
        mat.pixels = c.pixels;
        mesh.materials = {mat};
        EXPECT_EQ(sheets::folds::chartCompatible(mesh, 0, 1, a, b), c.compatible);
    }
    // Colours that differ along the edge are never compatible.
    repairwire::Mesh coloured = m;
    // Without UVs the colours alone decide.
    coloured.cornerUvs.clear();
    // Six corners with four channels each.
    coloured.cornerColors.assign(24, 0.5f);
    EXPECT_TRUE(sheets::folds::chartCompatible(coloured, 0, 1, a, b));
    // This corner is paired with corner 2 of face 0, which still has 0.5.
    coloured.cornerColors[4 * 3 + 1] = 0.6f; // face 1 corner 0, green
    EXPECT_FALSE(sheets::folds::chartCompatible(coloured, 0, 1, a, b));
}

} // namespace
