/*
 * Checks the hollowing pipeline from layer contours to the closed inner shell, first stage by
 * stage and then end to end. Hand-built squares go through MakeInterior, which insets and
 * intersects layers. MakePlaneTri triangulates what differs between two neighbouring layers and
 * records where their outlines cross, and InsertPolyPoints and HollowMesh turn edge points into
 * walls. InteriorShellGenerator is then run on whole models. Planar input is in integer units,
 * 10000 to the millimetre, so areas are divided by 1e8 to get mm^2, while finished meshes are in
 * millimetres.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "MeshopsFixtures.h"
#include "graph/InteriorShell.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"

namespace graph {
namespace {

using namespace meshopstest;
using ClipperLib::IntPoint;

// Kept 64 bits wide because products of coordinates grow fast: a 10 mm side is 100000 units and
// its square, 1e10, would not fit in 32 bits.
constexpr std::int64_t kMm = 10000;

// Counter-clockwise square of side s mm with its lower left corner at (x, y) mm.
IntPath shellSquare(double x, double y, double s)
{
    // Rounds to the nearest unit instead of truncating, because a value such as 1.8 has no exact
    // binary form and its product could otherwise land one unit low.
    auto u = [](double v) { return ClipperLib::cInt(std::llround(v * kMm)); };
    return {{u(x), u(y)}, {u(x + s), u(y)}, {u(x + s), u(y + s)}, {u(x), u(y + s)}};
}

HollowPart partOf(IntPaths contour)
{
    HollowPart part;
    // The box has to be taken before the move below, which gives the points away.
    part.box = Polygon::aabb(contour);
    part.contour = std::move(contour);
    return part;
}

// A layer holding one interior polygon (already computed).
HollowLayer interiorLayer(IntPaths paths)
{
    // Only the interiors are filled. The contour and raw interior stay empty, which is also how
    // makeInterior leaves a part, so the later stages can be tested without running the inset.
    HollowPart part;
    HollowPoly poly;
    poly.box = Polygon::aabb(paths);
    poly.paths = std::move(paths);
    part.interiors.push_back(std::move(poly));
    return {std::move(part)};
}

// Lengths are in millimetres, and all but the thickness follow from the layer height. A 0.2 mm
// layer gives an arc tolerance of 0.05 mm, which initVals turns into 500 units.
HollowParam paramFor(float layer, float thickness)
{
    HollowParam p;
    p.layerHeight = layer;
    p.thickness = thickness;
    p.resolution = layer;
    p.arcTolerance = 0.25f * layer;
    p.stepHeight = layer;
    return p;
}

// Sums the signed tetrahedra between the origin and each triangle. The sum is the enclosed volume
// only for a closed mesh with consistent winding, and its sign tells which way the faces point, so
// callers that want a size take the absolute value.
double signedVolume(const RenderMesh& mesh)
{
    double v = 0;
    const auto& vs = mesh.vertices();
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        // Comparing i + 2 with the size, and not i with size - 2, keeps the unsigned arithmetic
        // from wrapping on an empty list.
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            const auto& a = vs[f[i]];
            const auto& b = vs[f[i + 1]];
            const auto& c = vs[f[i + 2]];
            // The products are formed in double, since differences of large float products would
            // lose the digits that the volume checks depend on.
            v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                  double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                 6.0;
        }
    }
    return v;
}

std::size_t interiorCount(const HollowLayer& layer)
{
    std::size_t n = 0;
    for (const auto& part : layer)
        n += part.interiors.size();
    return n;
}

// Result in square units. Area is signed by orientation in Clipper, so a hole wound against its
// outline is subtracted instead of added.
double interiorArea(const HollowLayer& layer)
{
    double a = 0;
    for (const auto& part : layer)
        for (const auto& poly : part.interiors)
            for (const auto& path : poly.paths)
                a += ClipperLib::Area(path);
    return a;
}

// Checks how initVals turns millimetres into whole layers and integer units.
TEST(MakeInterior, IntegerParameters)
{
    struct Case
    {
        float layer, thickness;
        std::int32_t range;
        std::int64_t arc;
    };
    // The range is the wall in layers: 1.0 / 0.2 gives 5 and 2.0 / 0.1 gives 20. A wall of 0.3 is
    // 1.5 layers and has to come out as 2, so that it never gets thinner than asked.
    const Case cases[] = {{0.2f, 1.0f, 5, 500}, {0.2f, 0.0f, 0, 500}, {0.1f, 2.0f, 20, 250}, {0.2f, 0.3f, 2, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " / " << c.thickness);
        MakeInterior m;
        m.initVals(paramFor(c.layer, c.thickness));
        EXPECT_EQ(m.layerRange(), c.range);
        EXPECT_EQ(m.arcTolerance(), c.arc);
        EXPECT_EQ(m.layerStep(), 1);
        // The expected value is computed in float on purpose, so that it meets the same rounding
        // as the float parameter itself.
        EXPECT_EQ(m.resolution(), std::int64_t(c.layer * 10000.0f));
        EXPECT_EQ(m.tinyArea(), m.resolution() * m.resolution());
    }
}

// A layer keeps an interior only if the full wall thickness of layers lies both below and above
// it.
TEST(MakeInterior, SolidFloorAndRoofOfTheWallThickness)
{
    struct Case
    {
        int layers;
        float thickness;
        std::vector<int> withInterior;
    };
    // A 1 mm wall is 5 layers of 0.2 mm. Of 12 layers the lowest and highest 5 stay solid, leaving
    // 5 and 6; of 10 layers nothing is left. A zero wall leaves every layer hollow.
    const Case cases[] = {
        {12, 1.0f, {5, 6}},
        {10, 1.0f, {}},
        {4, 0.0f, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layers << " layers, thickness " << c.thickness);
        HollowData data(std::size_t(c.layers));
        for (auto& layer : data)
            layer.push_back(partOf({shellSquare(0, 0, 10)}));
        MakeInterior m;
        m.initVals(paramFor(0.2f, c.thickness));
        m.makeInterior(data);
        std::vector<int> found;
        for (int i = 0; i < c.layers; ++i) {
            // makeInterior consumes its input: the contour and the raw interior must both be empty
            // afterwards, even in layers that end up solid.
            EXPECT_TRUE(data[std::size_t(i)][0].contour.empty());
            EXPECT_TRUE(data[std::size_t(i)][0].rawInterior.empty());
            if (interiorCount(data[std::size_t(i)]) != 0)
                found.push_back(i);
        }
        EXPECT_EQ(found, c.withInterior);
        // The wall is taken off both sides, so a 1 mm wall leaves 8 x 8 = 64 mm^2 of the 10 mm
        // square, and a zero wall leaves all 100.
        const double side = 10.0 - 2.0 * c.thickness;
        for (int i : found)
            EXPECT_NEAR(interiorArea(data[std::size_t(i)]) / 1e8, side * side, 0.01);
    }
}

// Covers two ways to lose an interior other than the floor and roof rule: the inset itself
// vanishes, or the neighbouring layers have nothing in the same place.
TEST(MakeInterior, NarrowAndShiftedPartsGetNoInterior)
{
    // A 1.8 mm bar under a 1 mm wall, and a square whose neighbours lie
    // beside it.
    HollowData data(11);
    for (auto& layer : data)
        layer.push_back(partOf({shellSquare(0, 0, 1.8)}));
    // Layer 5 is the one layer of 11 with five layers on either side, so the floor and roof rule
    // alone would let it be hollow. Its large square survives the inset, and only the intersection
    // with its neighbours, which have nothing at (50, 50), removes it.
    data[5].push_back(partOf({shellSquare(50, 50, 10)}));
    MakeInterior m;
    m.initVals(paramFor(0.2f, 1.0f));
    m.makeInterior(data);
    for (const auto& layer : data)
        EXPECT_EQ(interiorCount(layer), 0u);
}

// Calls intersectLayer directly with a prepared raw interior, so the clipping is checked without
// the inset before it.
TEST(MakeInterior, CandidateBesideTheLayerEmpties)
{
    MakeInterior m;
    m.initVals(paramFor(0.2f, 1.0f));
    HollowLayer layer{partOf({shellSquare(0, 0, 10)})};
    // This is the 10 mm square after a 1 mm inset, covering 1 to 9 mm on both axes. Its box must
    // be set as well, because it is stored apart from the paths.
    layer[0].rawInterior = {shellSquare(1, 1, 8)};
    layer[0].rawBox = Polygon::aabb(layer[0].rawInterior);
    struct Case
    {
        const char* name;
        IntPath candidate;
        double area;
    };
    const Case cases[] = {
        {"beside", shellSquare(20, 0, 5), 0.0},
        {"touching box", shellSquare(9, 0, 5), 0.0}, // boxes touch, shapes meet on a line
        {"overlapping", shellSquare(5, 5, 10), 16.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HollowPoly poly{Polygon::aabb(c.candidate), {c.candidate}};
        m.intersectLayer(poly, layer);
        double area = 0;
        for (const auto& p : poly.paths)
            area += ClipperLib::Area(p) / 1e8;
        EXPECT_NEAR(area, c.area, 1e-6);
        // A candidate clipped to nothing must also lose its old box, or later box tests would
        // still find it.
        if (poly.paths.empty()) {
            EXPECT_EQ(poly.box, IntBox{});
        }
    }
}

// Outlines that meet in a single point would give a shell with a pinched vertex, so
// splitInteriorParts moves one of the two points and returns separate parts.
TEST(MakeInterior, ContoursMeetingAtAVertexSplitApart)
{
    MakeInterior m;
    m.initVals(paramFor(0.2f, 1.0f));
    // Two squares sharing the corner (10, 10) mm.
    HollowPoly poly;
    poly.paths = {shellSquare(0, 0, 10), shellSquare(10, 10, 10)};
    // The parts go to this list, but the shifted point is also written back to poly.paths, which
    // is what the checks below read.
    std::vector<IntPaths> parts;
    m.splitInteriorParts(poly, parts);
    ASSERT_EQ(parts.size(), 2u);
    // The second square's first point is the shared one; it moved toward
    // its predecessor (10, 20) by 250 units.
    EXPECT_EQ(poly.paths[1][0].X, 10 * kMm);
    EXPECT_EQ(poly.paths[1][0].Y, 10 * kMm + 250);
    // Point 2 of the first square is the same corner. It must stay where it was, since moving one
    // of the pair is enough to part them.
    EXPECT_EQ(poly.paths[0][2].X, 10 * kMm);
    EXPECT_EQ(poly.paths[0][2].Y, 10 * kMm);
}

TEST(MakeInterior, ProgressRuns)
{
    // A lambda without captures converts to a plain function pointer and can still reach a static.
    // Being static, the list has to be cleared before use.
    static std::vector<int> seen;
    seen.clear();
    HollowData data(12);
    for (auto& layer : data)
        layer.push_back(partOf({shellSquare(0, 0, 10)}));
    MakeInterior m;
    m.initVals(paramFor(0.2f, 1.0f));
    m.setCallback([](int p, void*) { seen.push_back(p); }, nullptr, 20.0f, 30.0f);
    m.makeInterior(data);
    // One call per layer and two more. This has to be a fatal check, because seen[11] is read
    // below.
    ASSERT_EQ(seen.size(), 12u + 2u);
    EXPECT_EQ(seen.front(), 20);
    // The twelfth call still lies in the lower half of the range 20 to 30; the two calls after it
    // cover the rest.
    EXPECT_EQ(seen[11], 24);
    EXPECT_EQ(seen.back(), 30);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// --- triangulation between layers -----------------------------------------------------------

TEST(PlaneTri, SymmetricDifferenceOfTwoLayers)
{
    struct Case
    {
        const char* name;
        IntPaths lower, upper;
        double area; // mm^2
        std::size_t triangles;
    };
    // Only the area covered by exactly one of the layers needs a horizontal face. The frame is 100
    // - 36 = 64 mm^2, and an outline of 4 points with a hole of 4 takes 4 + 4 + 2 - 2 = 8
    // triangles. Identical layers need none, yet the call must still succeed.
    const Case cases[] = {
        {"roof", {shellSquare(0, 0, 10)}, {}, 100.0, 2},
        {"floor", {}, {shellSquare(0, 0, 10)}, 100.0, 2},
        {"identical", {shellSquare(0, 0, 10)}, {shellSquare(0, 0, 10)}, 0.0, 0},
        {"frame", {shellSquare(0, 0, 10)}, {shellSquare(2, 2, 6)}, 64.0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HollowLayer lower = c.lower.empty() ? HollowLayer{} : interiorLayer(c.lower);
        HollowLayer upper = c.upper.empty() ? HollowLayer{} : interiorLayer(c.upper);
        std::vector<double> points;
        std::vector<int> triangles;
        MakePlaneTri tri;
        ASSERT_TRUE(tri.makePlaneTri(lower, upper, points, triangles, 0.0));
        EXPECT_EQ(triangles.size() / 3, c.triangles);
        EXPECT_NEAR(PlaneTriProc::getMaxSurfaceArea(triangles, points) / 1e8, c.area, 1e-6);
        std::vector<double> p2;
        std::vector<int> t2;
        // A fresh object and fresh output lists, so nothing left from the accepted run can
        // influence the refusal.
        MakePlaneTri again;
        // Any positive threshold above the area refuses the pair.
        EXPECT_FALSE(again.makePlaneTri(lower, upper, p2, t2, c.area * 1e8 + 1.0));
    }
}

TEST(PlaneTri, CrossingsRecordedOnBothEdges)
{
    // Lower 0..10 square, upper 5..15: the edges cross at (10, 5) and (5, 10).
    HollowLayer lower = interiorLayer({shellSquare(0, 0, 10)});
    HollowLayer upper = interiorLayer({shellSquare(5, 5, 10)});
    std::vector<double> points;
    std::vector<int> triangles;
    MakePlaneTri tri;
    // A threshold of 0.0 accepts the pair whatever its area.
    ASSERT_TRUE(tri.makePlaneTri(lower, upper, points, triangles, 0.0));
    // Symmetric difference: two L shapes of 75 mm^2 each, joined at the
    // crossings only through vertices.
    double total = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // Points are stored as three doubles each, hence the stride of 3; only x and y count for
        // the area. The absolute value makes the sum independent of winding.
        const double* a = &points[3 * std::size_t(triangles[i])];
        const double* b = &points[3 * std::size_t(triangles[i + 1])];
        const double* c = &points[3 * std::size_t(triangles[i + 2])];
        total += 0.5 * std::abs((c[0] - a[0]) * (b[1] - a[1]) - (b[0] - a[0]) * (c[1] - a[1]));
    }
    EXPECT_NEAR(total / 1e8, 150.0, 1e-6);

    using Key = std::tuple<double, double, int>;
    // Keyed by position in mm and edge number, with the parameter t as value. A multimap keeps
    // duplicates, so a crossing recorded twice would show in the size checks.
    auto collect = [](const HollowPointLists& lists) {
        std::multimap<Key, double> out;
        for (const auto& poly : lists)
            for (const auto& path : poly)
                for (const auto& p : path)
                    out.emplace(Key{p.x / kMm, p.y / kMm, p.edge}, p.t);
        return out;
    };
    // Lower square edges: 1 (0,0)->(10,0), 2 ->(10,10), 3 ->(0,10), 0 closes.
    const auto top = collect(lower[0].topPoints);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top.count(Key{10.0, 5.0, 2}), 1u);
    EXPECT_EQ(top.count(Key{5.0, 10.0, 3}), 1u);
    EXPECT_NEAR(top.find(Key{10.0, 5.0, 2})->second, 0.5, 1e-9);
    EXPECT_NEAR(top.find(Key{5.0, 10.0, 3})->second, 0.5, 1e-9);
    // Upper square (5,5) (15,5) (15,15) (5,15): (10,5) lies on edge 1 at
    // t 0.5, (5,10) on the closing edge 0 from (5,15) to (5,5) at t 0.5.
    const auto bottom = collect(upper[0].bottomPoints);
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(bottom.count(Key{10.0, 5.0, 1}), 1u);
    EXPECT_EQ(bottom.count(Key{5.0, 10.0, 0}), 1u);
    EXPECT_NEAR(bottom.find(Key{5.0, 10.0, 0})->second, 0.5, 1e-9);
}

// In a consistently wound mesh two faces run along their shared edge in opposite directions. The
// walls are taken as the reference, and the plane faces are the ones that get turned.
TEST(PlaneTriProc, NeighboursAndWindingFix)
{
    // Two horizontal faces of one square, and walls on two of its edges.
    // Square corners 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1); tops at z 0.
    std::vector<int> plane{0, 1, 2, 0, 2, 3};
    struct Case
    {
        const char* name;
        std::vector<int> walls;
        std::vector<int> expected;
    };
    // Turning a face swaps its first two corners, so 0 1 2 becomes 1 0 2. Face 1 touches no wall
    // in the first case, but it must turn with face 0 because they share the edge 0-2.
    const Case cases[] = {
        // a wall running 0->1 the same way as face 0: both faces turn
        {"same direction", {0, 1, 4}, {1, 0, 2, 2, 0, 3}},
        // a wall running 1->0 agrees: nothing turns
        {"consistent", {1, 0, 4}, {0, 1, 2, 0, 2, 3}},
        // no wall at all: nothing turns
        {"no wall", {}, {0, 1, 2, 0, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto faces = plane;
        PlaneTriProc::fixPlaneTriWinding(faces, c.walls);
        EXPECT_EQ(faces, c.expected);
    }
    // Three slots for each face, with walls numbered after the plane faces. A slot holds the other
    // face's number counted from 1, so the sign is free to mark the direction: the wall is face 3,
    // and -3 means that it runs the same way.
    const auto n = PlaneTriProc::getNeighbors(plane, {0, 1, 4});
    ASSERT_EQ(n.size(), 9u);
    EXPECT_EQ(n[0], 2);  // face 0 and face 1 share 0-2 in opposite directions
    EXPECT_EQ(n[1], -3); // face 0 and the wall share 0->1 in the same direction
    // The edge 1-2 has no partner, so one slot of face 0 stays unused.
    EXPECT_EQ(n[2], PlaneTriProc::kFree);
    EXPECT_EQ(n[3], 1);
    EXPECT_EQ(n[6], -1);
}

// --- walls and edge points ------------------------------------------------------------------

TEST(InsertPolyPoints, EdgePointRules)
{
    const IntPoint p{0, 0}, q{1000, 0};
    struct Case
    {
        const char* name;
        std::vector<IntPoint> points;
        std::vector<HollowPointInfo> before;
        std::size_t count;
        double t;
    };
    // With an edge 1000 units long, x = 250 gives t = 0.25, and a point a single unit off the line
    // is already refused. In the last two cases the fifth value of the old entry decides: 0.0
    // cannot be improved, while 0.5 is replaced along with its t of 0.9.
    const Case cases[] = {
        {"inside", {{250, 0}}, {}, 1, 0.25},
        {"off the edge", {{250, 1}}, {}, 0, 0},
        {"beyond the end", {{1500, 0}}, {}, 0, 0},
        {"already closer", {{250, 0}}, {{250, 0, 1, 0.25, 0.0}}, 1, 0.25},
        {"replaces a farther entry", {{250, 0}}, {{250, 0, 1, 0.9, 0.5}}, 1, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = c.before;
        InsertPolyPoints::insertEdgePoints(c.points, p, q, list, 1);
        ASSERT_EQ(list.size(), c.count);
        if (c.count) {
            EXPECT_DOUBLE_EQ(list.back().t, c.t);
        }
    }
    std::vector<HollowPointInfo> none;
    // An edge without length has no direction to measure t along, so it must yield nothing, even
    // for a point that coincides with it.
    InsertPolyPoints::insertEdgePoints({{0, 0}}, p, p, none, 1); // zero-length edge
    EXPECT_TRUE(none.empty());
}

TEST(InsertPolyPoints, OnlyNewVerticesAreInserted)
{
    HollowLayer lower = interiorLayer({shellSquare(0, 0, 10)});
    // The upper square shares the corner (0, 0) and has (5, 0) inside
    // lower's first edge.
    HollowLayer upper = interiorLayer({IntPath{{0, 0}, {5 * kMm, 0}, {5 * kMm, 5 * kMm}, {0, 5 * kMm}}});
    // With false as the second argument the new points go to topPoints, here of the lower layer.
    // Of the four upper corners, (0, 0) is already a corner and (5, 5) lies inside, so two remain.
    InsertPolyPoints::insertNewPoints(lower, false, upper);
    ASSERT_EQ(lower[0].topPoints.size(), 1u);
    const auto& list = lower[0].topPoints[0][0];
    ASSERT_EQ(list.size(), 2u); // (5,0) on edge 1 and (0,5) on the closing edge
    std::map<int, double> byEdge;
    for (const auto& e : list)
        byEdge[e.edge] = e.t;
    EXPECT_DOUBLE_EQ(byEdge.at(1), 0.5);
    // The closing edge runs from (0, 10) back to (0, 0), so (0, 5) is halfway.
    EXPECT_DOUBLE_EQ(byEdge.at(0), 0.5);
}

TEST(HollowMesh, PlainEdgeIsOneQuad)
{
    HollowMesh mesh;
    const std::vector<HollowPointInfo> top{{0, 0, 1, 0, 0}, {10000, 0, 1, 1, 0}};
    // The two heights are in millimetres, top first, while the points are in integer units; that
    // is why x = 10000 comes out as 1.0 in the last check.
    mesh.makeSideUnitMesh(top, top, 2.0f, 1.0f);
    RenderMesh out;
    mesh.dumpMesh(out);
    mesh.processIndexs(out);
    ASSERT_EQ(out.subMeshes().size(), 1u);
    // Vertices: 0 top first, 1 bottom first, 2 top last, 3 bottom last.
    EXPECT_EQ(out.subMeshes()[0]->facets(), (std::vector<std::uint32_t>{2, 1, 0, 3, 1, 2}));
    EXPECT_EQ(out.vertices()[2], bramesh::Vector3(1.0f, 0.0f, 2.0f));
}

TEST(HollowMesh, DegenerateTrianglesDropAndBatchesShareVertices)
{
    HollowMesh mesh;
    RenderMesh out;
    // First batch: a wall whose bottom row repeats a point (a zero-area
    // triangle after merging).
    const std::vector<HollowPointInfo> top{{0, 0, 1, 0, 0}, {10000, 0, 1, 1, 0}};
    const std::vector<HollowPointInfo> bottom{{0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {10000, 0, 1, 1, 0}};
    mesh.makeSideUnitMesh(top, bottom, 1.0f, 0.0f);
    mesh.dumpMesh(out);
    // Five points go in, but the repeated bottom point merges with its twin and leaves 4 vertices.
    EXPECT_EQ(out.vertices().size(), 4u);
    // Second batch on top of the first: its bottom row reuses the first
    // batch's top vertices.
    mesh.makeSideUnitMesh(top, top, 2.0f, 1.0f);
    mesh.dumpMesh(out);
    // Only the two points at z = 2 are new. Without reuse across batches the walls of adjoining
    // layers would not be connected.
    EXPECT_EQ(out.vertices().size(), 6u);
    mesh.processIndexs(out);
    // The first wall has 3 triangles, one of which collapses and is dropped, and the second has 2,
    // so 2 + 2 = 4 remain.
    EXPECT_EQ(out.subMeshes()[0]->facets().size(), 4u * 3u);
}

// --- the driver -----------------------------------------------------------------------------

struct ShellRun
{
    std::shared_ptr<RenderMesh> mesh;
    std::vector<int> progress;
};

ShellRun runShell(const std::vector<std::shared_ptr<Model>>& models, float layer, float thickness)
{
    // Lets the callback, which must not capture, reach the local run. It holds one run at a time,
    // so runShell must not be nested, and it is cleared before run goes out of scope.
    static ShellRun* current = nullptr;
    ShellRun run;
    current = &run;
    InteriorShellGenerator gen;
    gen.makeInteriorShell(models, run.mesh, SimpleHollowParam{layer, thickness},
                          [](int p, void*) { current->progress.push_back(p); }, nullptr, 0, 100);
    current = nullptr;
    return run;
}

// Moves a mesh so that it stands on z = 0.
std::shared_ptr<RenderMesh> standing(std::shared_ptr<RenderMesh> mesh)
{
    // The box must be current before its minimum is read, and is refreshed again after the
    // vertices have moved. The mesh is changed in place, so the caller's own pointer sees the
    // shift too.
    mesh->updateBoundingBox();
    const auto lo = mesh->boundingBox().min;
    for (auto& v : mesh->vertices())
        v = v - bramesh::Vector3(0, 0, lo.z);
    mesh->updateBoundingBox();
    return mesh;
}

TEST(InteriorShell, CubeShellIsClosed)
{
    auto model = std::make_shared<MeshModel>(cube(20.0f));
    const auto run = runShell({model}, 0.2f, 2.0f);
    ASSERT_TRUE(run.mesh);
    ASSERT_EQ(run.mesh->subMeshes().size(), 1u);
    EXPECT_TRUE(isClosed(*run.mesh));
    // A 2 mm wall on both sides of a 20 mm cube leaves 16 mm. In height, 10 of the 100 layers stay
    // solid at each end, which puts the cavity between 2 and 18 mm.
    EXPECT_NEAR(std::abs(signedVolume(*run.mesh)), 16.0 * 16.0 * 16.0, 16.0 * 16.0 * 16.0 * 0.01);
    const auto& box = run.mesh->boundingBox();
    EXPECT_NEAR(box.min.z, 2.0, 1e-4);
    EXPECT_NEAR(box.max.z, 18.0, 1e-4);
    EXPECT_NEAR(box.min.x, 2.0, 1e-3);
    EXPECT_NEAR(box.max.x, 18.0, 1e-3);
    // The mesh stage reports before each layer pair, the last at 99.
    EXPECT_EQ(run.progress.back(), 99);
    EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end()));
}

TEST(InteriorShell, PrusaShapesGiveClosedShells)
{
    struct Case
    {
        const char* file;
        float thickness;
    };
    const Case cases[] = {{"sphere.stl", 2.0f}, {"torus.stl", 1.0f}, {"cylinder.stl", 2.0f}, {"cone.stl", 2.0f},
                          {"box.stl", 2.0f}, {"bunny.stl", 1.0f}, {"pyramid.stl", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto mesh = loadStl(std::string("stl/prusa-shapes/") + c.file);
        ASSERT_TRUE(mesh);
        // standing moves the same object that mesh points to, so the box comparison below is made
        // in the coordinates the generator worked in.
        auto model = std::make_shared<MeshModel>(standing(mesh));
        const double outer = std::abs(signedVolume(*mesh));
        const auto run = runShell({model}, 0.2f, c.thickness);
        ASSERT_TRUE(run.mesh);
        EXPECT_GT(run.mesh->vertices().size(), 0u);
        EXPECT_TRUE(isClosed(*run.mesh));
        const double inner = std::abs(signedVolume(*run.mesh));
        EXPECT_GT(inner, 0.0);
        EXPECT_LT(inner, outer);
        // The shell keeps the wall: its box lies the thickness inside.
        const auto& in = run.mesh->boundingBox();
        const auto& out = mesh->boundingBox();
        // The height may be off by about one 0.2 mm layer, because the floor and roof are made of
        // whole layers. Sideways the inset does not depend on layers, so the margin is much
        // smaller.
        EXPECT_GE(in.min.z, out.min.z + c.thickness - 0.21f);
        EXPECT_LE(in.max.z, out.max.z - c.thickness + 0.21f);
        EXPECT_GE(in.min.x, out.min.x + c.thickness - 0.05f);
        EXPECT_LE(in.max.x, out.max.x - c.thickness + 0.05f);
    }
}

TEST(InteriorShell, SphereMatchesTheInnerSphere)
{
    auto mesh = loadStl("stl/prusa-shapes/sphere.stl");
    ASSERT_TRUE(mesh);
    mesh->updateBoundingBox();
    // Taken from the width, which the later shift in z does not change.
    const double r = 0.5 * (mesh->boundingBox().max.x - mesh->boundingBox().min.x);
    auto model = std::make_shared<MeshModel>(standing(mesh));
    const auto run = runShell({model}, 0.2f, 2.0f);
    const double inner = std::abs(signedVolume(*run.mesh));
    // The wall is at least the thickness everywhere; where the surface
    // slopes, the intersection with the neighbouring layers makes it a
    // little thicker.
    EXPECT_LT(inner, 4.0 / 3.0 * M_PI * std::pow(r - 2.0, 3));
    EXPECT_GT(inner, 4.0 / 3.0 * M_PI * std::pow(r - 2.8, 3));
}

TEST(InteriorShell, LayerTransferProgressAndEmptyCases)
{
    // A 2 mm cube at 0.2 mm: ten layers.
    auto small = std::make_shared<MeshModel>(cube(2.0f));
    const auto run = runShell({small}, 0.2f, 0.5f);
    // One value for each layer, rising from 15 to 20 in half steps cut to whole numbers: 15.5
    // gives 15, 16.0 gives 16, 16.5 gives 16. It is searched for as a run, since other stages
    // report before and after it.
    const std::vector<int> transfer{15, 16, 16, 17, 17, 18, 18, 19, 19, 20};
    auto at = std::search(run.progress.begin(), run.progress.end(), transfer.begin(), transfer.end());
    EXPECT_NE(at, run.progress.end());

    struct Case
    {
        const char* name;
        std::vector<std::shared_ptr<Model>> models;
        float thickness;
    };
    // Adds nothing to MeshModel but a different dynamic type. The generator must skip it, so the
    // match is on the exact type, where a dynamic_cast would let it through.
    struct OtherModel : MeshModel
    {
        using MeshModel::MeshModel;
    };
    const Case cases[] = {
        {"no models", {}, 1.0f},
        {"another kind", {std::make_shared<OtherModel>(cube(20.0f))}, 1.0f},
        {"wall thicker than the model", {std::make_shared<MeshModel>(cube(2.0f))}, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runShell(c.models, 0.2f, c.thickness);
        // Having nothing to hollow is not an error: the caller still gets a mesh, with one empty
        // sub-mesh, and never a null pointer.
        ASSERT_TRUE(r.mesh);
        EXPECT_TRUE(r.mesh->vertices().empty());
        ASSERT_EQ(r.mesh->subMeshes().size(), 1u);
        EXPECT_TRUE(r.mesh->subMeshes()[0]->facets().empty());
    }
}

TEST(InteriorShell, BadParametersAndNullModelAreRefused)
{
    auto model = std::make_shared<MeshModel>(cube(20.0f));
    // NaN compares false with everything, so a range check has to be phrased to reject it
    // explicitly. On refusal the output pointer must stay untouched.
    const SimpleHollowParam bad[] = {{0.0f, 1.0f}, {5.0f, 1.0f}, {0.2f, -1.0f}, {0.2f, NAN}, {NAN, 1.0f}};
    for (const auto& p : bad) {
        std::shared_ptr<RenderMesh> out;
        InteriorShellGenerator gen;
        EXPECT_THROW(gen.makeInteriorShell({model}, out, p, nullptr, nullptr, 0, 100), std::invalid_argument);
        EXPECT_FALSE(out);
    }
    std::shared_ptr<RenderMesh> out;
    InteriorShellGenerator gen;
    // The standard makes typeid throw bad_typeid when it is applied to a dereferenced null pointer
    // of a polymorphic type.
    EXPECT_THROW(gen.makeInteriorShell({nullptr}, out, {0.2f, 1.0f}, nullptr, nullptr, 0, 100), std::bad_typeid);
}

} // namespace
} // namespace graph
