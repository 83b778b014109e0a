// Geometry helpers, the face grid and the triangle intersection tests.

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brarepair/Intersect.h"
#include "brarepair/RepairMesh.h"

namespace brarepair {
namespace {

using bramesh::Vector3;

// The id lists keep short lists inside the record and move longer ones to
// the heap, in the bytes the inline entries use; every way between the two
// must keep the entries and their order.
TEST(IdLists, InlineAndHeapCopiesMovesAndErases)
{
    using List = IdList<std::uint32_t, 3>;
    static_assert(sizeof(List) == 24);
    for (std::uint32_t n : {0u, 1u, 3u, 4u, 7u, 40u}) {
        List a;
        std::vector<std::uint32_t> expect;
        for (std::uint32_t i = 0; i < n; ++i) {
            a.push_back(i * 3 + 1);
            expect.push_back(i * 3 + 1);
        }
        ASSERT_EQ(std::vector<std::uint32_t>(a.begin(), a.end()), expect) << n;
        EXPECT_EQ(a.capacity() > 3, n > 3) << n;
        const List copy = a;
        EXPECT_EQ(copy, a) << n;
        List moved = std::move(a);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(moved, copy) << n;
        a.push_back(99); // the moved-from list is usable again
        EXPECT_EQ(a.size(), 1u);
        EXPECT_EQ(a.front(), 99u);
        List assigned;
        assigned.push_back(5);
        assigned = copy;
        EXPECT_EQ(assigned, copy) << n;
        assigned = std::move(moved);
        EXPECT_EQ(assigned, copy) << n;
        if (n > 1) {
            assigned.erase(std::remove(assigned.begin(), assigned.end(), 4u), assigned.end());
            expect.erase(std::remove(expect.begin(), expect.end(), 4u), expect.end());
            EXPECT_EQ(std::vector<std::uint32_t>(assigned.begin(), assigned.end()), expect) << n;
        }
    }
    SideList<std::int32_t> side;
    EXPECT_TRUE(side.empty());
    EXPECT_EQ(side.begin(), side.end());
    side.push_back(7);
    side.push_back(8);
    const SideList<std::int32_t> sideCopy = side;
    side.erase(side.begin());
    EXPECT_EQ(side.toVector(), std::vector<std::int32_t>{8});
    EXPECT_EQ(sideCopy.toVector(), (std::vector<std::int32_t>{7, 8}));
    side.reset();
    EXPECT_TRUE(side.empty());
}

TEST(Util, PointInSegmentEdges)
{
    struct Case
    {
        const char* name;
        Vector3 p, a, b;
        float tol;
        bool expected;
    };
    const Case cases[] = {
        {"short segment matches nothing", {0, 0, 0}, {0, 0, 0}, {0.0005f, 0, 0}, 1.0f, false},
        {"distance equal to tolerance is outside", {1, 0.5f, 0}, {0, 0, 0}, {2, 0, 0}, 0.5f, false},
        {"closer than tolerance", {1, 0.4f, 0}, {0, 0, 0}, {2, 0, 0}, 0.5f, true},
        {"beyond an end", {2.1f, 0, 0}, {0, 0, 0}, {2, 0, 0}, 10.0f, false},
        {"before the start", {-0.1f, 0, 0}, {0, 0, 0}, {2, 0, 0}, 10.0f, false},
        {"end included", {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0.1f, true},
        {"tolerance zero never matches the exact midpoint", {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::isPointInSegment(c.p, c.a, c.b, c.tol), c.expected) << c.name;
}

TEST(Util, BarycentricAndAngles)
{
    const Vector3 w = Util::getBaryCoordInATriangle({5, 5, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    EXPECT_EQ(w, Vector3(0.33333334f, 0.33333334f, 0.33333334f));
    EXPECT_TRUE(Util::isPointInTriangle({50, -3, 7}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    EXPECT_TRUE(Util::isPointInTriangle({0.5f, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0})); // on an edge
    EXPECT_FALSE(Util::isPointInTriangle({1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    const Vector3 c = Util::getBaryCoordInATriangle({0.25f, 0.25f, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_NEAR(c.x, 0.5f, 1e-6f);
    EXPECT_NEAR(c.y, 0.25f, 1e-6f);
    EXPECT_EQ(Util::getCosofAngleAOB({1, 1, 1}, {1, 1, 1}, {2, 0, 0}), 0.0);
    EXPECT_NEAR(Util::getCosofAngleAOB({1, 0, 0}, {0, 0, 0}, {0, 1, 0}), 0.0, 1e-7);
    EXPECT_NEAR(Util::getCosofAngleAOB({1, 0, 0}, {0, 0, 0}, {-3, 0, 0}), -1.0, 1e-7);
    // Projection along the normal onto the plane z = 1, from either side.
    EXPECT_EQ(Util::getMapPntOnPlane({2, 3, 5}, {0, 0, 1}, {0, 0, 1}), Vector3(2, 3, 1));
    EXPECT_EQ(Util::getMapPntOnPlane({2, 3, 0.5f}, {0, 0, 1}, {0, 0, 2}), Vector3(2, 3, 1));
}

TEST(SpatialHash, BestDim)
{
    struct Case
    {
        const char* name;
        std::int64_t elems;
        Vector3 size;
        Point3i expected;
    };
    const Case cases[] = {
        {"flat square", 10000, {102.83f, 102.83f, 2.83f}, {71, 71, 1}},
        {"cube: the cube root falls just short of 10", 1000, {1, 1, 1}, {9, 9, 9}},
        {"eight in a cube of two", 8, {2, 2, 2}, {2, 2, 2}},
        {"two axes", 100, {10, 10, 0}, {10, 10, 1}},
        {"two axes, long one", 200, {20, 0, 10}, {20, 1, 10}},
        {"one axis", 7, {0, 0, 5}, {1, 1, 7}},
        {"no axis", 50, {0, 0, 0}, {1, 1, 1}},
        {"fewer cells than one per axis", 1, {1, 1000, 1}, {1, 100, 1}},
        {"NaN extent stays one cell", 10, {std::nanf(""), 1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        Point3i d;
        SpatialHashTable::BestDim(c.elems, c.size, d);
        EXPECT_EQ(d, c.expected) << c.name << ": " << d.x << " " << d.y << " " << d.z;
    }
}

struct FaceSet
{
    Points points;
    std::vector<Face> faces;
    void add(Vector3 a, Vector3 b, Vector3 c)
    {
        const auto i = static_cast<std::int32_t>(points.size());
        points.insert(points.end(), {a, b, c});
        faces.emplace_back(&points, i, i + 1, i + 2);
        faces.back().id = static_cast<std::int32_t>(faces.size() - 1);
        faces.back().calBBox();
        faces.back().calNormal();
    }
    std::vector<int> query(SpatialHashTable& t, Box3 box)
    {
        std::vector<Face*> out;
        const int n = t.getInBox(box, out);
        EXPECT_EQ(n, static_cast<int>(out.size()));
        std::vector<int> ids;
        for (Face* f : out) {
            ids.push_back(f->id);
            f->flags &= ~static_cast<std::uint32_t>(kVisited);
        }
        return ids;
    }
};

TEST(SpatialHash, Queries)
{
    FaceSet s;
    // A grid of small faces in a flat plane, one long diagonal face across
    // them all and a face lifted high in z.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            s.add({float(x), float(y), 0}, {x + 0.5f, float(y), 0}, {float(x), y + 0.5f, 0});
    s.add({0, 0, 0}, {9.5f, 9.5f, 0}, {0.1f, 0.2f, 0});           // 100: spans many cells
    s.add({3, 3, 0}, {3.5f, 3, 0}, {3, 3.5f, 0});                  // 101: deleted
    s.faces[101].flags |= kDeleted;
    s.add({20, 20, 0}, {20.5f, 20, 0}, {20, 20.5f, 0});           // 102: far corner
    SpatialHashTable t;
    t.Set(s.faces, Box3{});
    EXPECT_EQ(t.size().z, 1) << "a flat mesh gets one cell on its flat axis";

    EXPECT_TRUE(s.query(t, Box3({100, 100, 100}, {101, 101, 101})).empty());
    // Touching box: equal coordinate on x only.
    EXPECT_EQ(s.query(t, Box3({20.5f, 20, -1}, {21, 21, 1})), std::vector<int>{102});
    // The long face comes once although it sits in many of the cells.
    const auto all = s.query(t, Box3({-1, -1, -1}, {30, 30, 1}));
    EXPECT_EQ(std::count(all.begin(), all.end(), 100), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), 101), 0) << "deleted faces never come";
    EXPECT_EQ(all.size(), 102u);
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), all.size());
    // Tested faces never come.
    s.faces[100].flags |= kFaceTested;
    const auto rest = s.query(t, Box3({-1, -1, -1}, {30, 30, 1}));
    EXPECT_EQ(std::count(rest.begin(), rest.end(), 100), 0);
}

TEST(SpatialHash, TallGridFindsUpperCells)
{
    FaceSet s;
    // Many cells along z, few along y.
    for (int z = 0; z < 50; ++z)
        s.add({0, 0, float(z)}, {1, 0, float(z)}, {0, 0.1f, z + 0.5f});
    SpatialHashTable t;
    t.Set(s.faces, Box3{});
    ASSERT_GT(t.size().z, t.size().y);
    EXPECT_EQ(s.query(t, Box3({0, 0, 48.9f}, {1, 0.1f, 49.2f})), std::vector<int>{49});
}

TEST(SpatialHash, NonFiniteFacesAreLeftOut)
{
    FaceSet s;
    s.add({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    s.add({0, 0, 0}, {std::nanf(""), 0, 0}, {0, 1, 0});
    s.add({0, 0, 0}, {INFINITY, 0, 0}, {0, 1, 0});
    SpatialHashTable t;
    t.Set(s.faces, Box3{});
    // A NaN corner drops out of the box (min and max pass over it); an
    // infinite one leaves the face out of the grid.
    const auto found = s.query(t, Box3({-1, -1, -1}, {2, 2, 2}));
    EXPECT_EQ(std::count(found.begin(), found.end(), 0), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), 2), 0);
}

// The flag-free query that the intersection search runs on all cores must
// return what the flagged one returns, in its order: faces spanning several
// cells, faces on cell borders, boxes reaching past the grid, and faces
// entered one by one after the grid was built.
TEST(SpatialHash, FlagFreeQueryMatchesFlaggedOne)
{
    struct Layout
    {
        const char* name;
        float spread;   // side of the cube the corners lie in
        float size;     // largest extent of a face
        bool snap;      // corners on whole numbers, so boxes end on cell borders
        bool sparse;    // a grid box far larger than the faces: one list per cell
        bool addLater;  // half of the faces entered after the grid was built
    };
    const Layout layouts[] = {
        {"small faces", 20.0f, 1.0f, false, false, false},
        {"long faces across many cells", 20.0f, 8.0f, false, false, false},
        {"corners on cell borders", 16.0f, 3.0f, true, false, false},
        {"sparse grid", 20.0f, 2.0f, false, true, false},
        {"faces entered one by one", 20.0f, 2.0f, false, false, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::uint32_t state = 12345u;
        auto next = [&state](float range) {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * range;
        };
        auto corner = [&](const Vector3& at) {
            Vector3 p{at.x + next(layout.size), at.y + next(layout.size), at.z + next(layout.size)};
            if (layout.snap)
                p = Vector3{std::floor(p.x), std::floor(p.y), std::floor(p.z)};
            return p;
        };
        FaceSet s;
        s.points.reserve(3 * 600);
        for (int i = 0; i < 600; ++i) {
            const Vector3 at{next(layout.spread), next(layout.spread), next(layout.spread)};
            s.add(corner(at), corner(at), corner(at));
        }
        SpatialHashTable t;
        // Faces marked deleted stay out of the grid; the second half is
        // entered that way and then one face at a time.
        const std::size_t firstBatch = layout.addLater ? s.faces.size() / 2 : s.faces.size();
        for (std::size_t i = firstBatch; i < s.faces.size(); ++i)
            s.faces[i].flags |= kDeleted;
        if (layout.sparse)
            t.Set(s.faces, Box3({-500, -500, -500}, {500, 500, 500}));
        else
            t.Set(s.faces, Box3{});
        for (std::size_t i = firstBatch; i < s.faces.size(); ++i) {
            s.faces[i].flags &= ~static_cast<std::uint32_t>(kDeleted);
            t.add(&s.faces[i]);
        }
        ASSERT_GT(t.size().x * t.size().y * t.size().z, 8);

        std::vector<Box3> boxes;
        for (const Face& f : s.faces)
            boxes.emplace_back(f.bboxMin, f.bboxMax);
        for (int i = 0; i < 200; ++i) {
            const Vector3 lo{next(layout.spread + 10) - 5, next(layout.spread + 10) - 5, next(layout.spread + 10) - 5};
            const float w = next(layout.spread / 2);
            boxes.emplace_back(lo, lo + Vector3{w, next(layout.spread / 2), next(layout.spread / 2)});
        }
        boxes.emplace_back(Vector3{-100, -100, -100}, Vector3{100, 100, 100});
        std::size_t compared = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            const std::vector<int> flagged = s.query(t, boxes[b]);
            // One past the last face too: nothing of the table is left.
            const Face* from = s.faces.data() + b % (s.faces.size() + 1);
            std::vector<int> expectFrom;
            for (int id : flagged)
                if (&s.faces[static_cast<std::size_t>(id)] >= from)
                    expectFrom.push_back(id);
            std::vector<int> all, after;
            t.forEachInBox(boxes[b], [&](Face* f) { all.push_back(f->id); });
            t.forEachInBox(boxes[b], [&](Face* f) { after.push_back(f->id); }, from);
            ASSERT_EQ(all, flagged) << "box " << b;
            ASSERT_EQ(after, expectFrom) << "box " << b;
            compared += flagged.size();
        }
        EXPECT_GT(compared, s.faces.size()) << "the boxes meet faces";
    }
}

using TI = TriangleIntersects<Vector3>;

struct TriCase
{
    const char* name;
    Vector3 v[3];
    Vector3 u[3];
    bool expected;
    bool coplanar;
};

Vector3 normalOf(const Vector3 t[3])
{
    Vector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
    n.normalise();
    return n;
}

TEST(TriangleIntersects, Cases)
{
    const Vector3 V[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const TriCase cases[] = {
        {"crossing insides", {V[0], V[1], V[2]}, {{0.2f, 0.5f, -1}, {1.2f, 0.5f, -1}, {0.7f, 0.5f, 1}}, true, false},
        {"corner strictly inside the other's plane",
         {V[0], V[1], V[2]},
         {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, {1, 0.7f, 1}},
         true,
         false},
        {"corner on the other's edge", {V[0], V[1], V[2]}, {{1, 0, 0}, {1, 0.5f, 1}, {1.5f, -0.5f, 1}}, false, false},
        {"intervals meet in one point",
         {V[0], V[1], V[2]},
         {{-1, 0.5f, -1}, {-1, 0.5f, 1}, {0, 0.5f, 0}},
         false,
         false},
        {"coplanar, one inside the other",
         {V[0], V[1], V[2]},
         {{0.2f, 0.2f, 0}, {0.8f, 0.2f, 0}, {0.2f, 0.8f, 0}},
         true,
         true},
        {"coplanar across a shared edge line",
         {V[0], V[1], V[2]},
         {{0.5f, 0, 0}, {1, -1, 0}, {1.5f, 0, 0}},
         false,
         true},
        {"edge in the other's plane crossing its edge",
         {{1.5f, 1.5f, 0}, {0.5f, 0.5f, 0}, {1, 1, 1}},
         {V[0], V[1], V[2]},
         true,
         false},
        {"parallel planes 0.001 apart",
         {V[0], V[1], V[2]},
         {{0.2f, 0.2f, 0.001f}, {0.8f, 0.2f, 0.001f}, {0.2f, 0.8f, 0.001f}},
         false,
         false},
        {"parallel planes 1e-9 apart count as one",
         {V[0], V[1], V[2]},
         {{0.2f, 0.2f, 1e-9f}, {0.8f, 0.2f, 1e-9f}, {0.2f, 0.8f, 1e-9f}},
         true,
         true},
        {"apart", {V[0], V[1], V[2]}, {{5, 5, -1}, {6, 5, -1}, {5, 5, 1}}, false, false},
    };
    for (const TriCase& c : cases) {
        bool coplanar = false;
        Vector3 p, q;
        const bool r = TI::tri_tri_intersect_with_isectline(c.v[0], c.v[1], c.v[2], normalOf(c.v), c.u[0], c.u[1],
                                                            c.u[2], normalOf(c.u), coplanar, p, q, true);
        EXPECT_EQ(r, c.expected) << c.name;
        EXPECT_EQ(coplanar, c.coplanar) << c.name;
    }
}

TEST(TriangleIntersects, SegmentEnds)
{
    const Vector3 V[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const Vector3 U[3] = {{0.2f, 0.5f, -1}, {1.2f, 0.5f, -1}, {0.7f, 0.5f, 1}};
    bool coplanar = false;
    Vector3 p, q;
    ASSERT_TRUE(TI::tri_tri_intersect_with_isectline(V[0], V[1], V[2], normalOf(V), U[0], U[1], U[2], normalOf(U),
                                                     coplanar, p, q, true));
    const float lo = std::min(p.x, q.x), hi = std::max(p.x, q.x);
    EXPECT_NEAR(lo, 0.45f, 1e-5f);
    EXPECT_NEAR(hi, 0.95f, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
}

// Two faces over one shared position list, corner ids as given.
struct FacePair
{
    Points points;
    Face a, b;
    FacePair(std::vector<Vector3> pts, std::array<int, 3> fa, std::array<int, 3> fb) : points(std::move(pts))
    {
        a = Face(&points, fa[0], fa[1], fa[2]);
        b = Face(&points, fb[0], fb[1], fb[2]);
        for (Face* f : {&a, &b}) {
            f->calNormal();
            f->calBBox();
        }
    }
};

TEST(Intersect, FaceAgainstFace)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3> pts;
        std::array<int, 3> a, b;
        bool expected;
        bool coplanar;
    };
    const Vector3 S{0, 0, 0};
    const Case cases[] = {
        {"same three vertices", {S, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {0, 2, 1}, true, true},
        {"shared edge at a right angle", {S, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}, {1, 0, 3}, false, false},
        {"shared edge, one plane, opposite sides",
         {S, {1, 0, 0}, {0, 1, 0}, {0.5f, -1, 0}},
         {0, 1, 2},
         {1, 0, 3},
         false,
         false},
        {"shared edge, folded onto one side",
         {S, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}},
         {0, 1, 2},
         {1, 0, 3},
         true,
         true},
        {"shared vertex, far edge through the other's inside",
         {S, {2, 0, 0}, {0, 2, 0}, {0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}},
         {0, 1, 2},
         {0, 3, 4},
         true,
         false},
        {"shared vertex, apart", {S, {2, 0, 0}, {0, 2, 0}, {-1, -1, 1}, {-1, 0, 1}}, {0, 1, 2}, {0, 3, 4}, false, false},
        {"shared vertex, coplanar, second inside the first",
         {S, {4, 0, 0}, {0, 4, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}},
         {0, 1, 2},
         {0, 3, 4},
         true,
         true},
        {"shared vertex, coplanar, first inside the second",
         {S, {4, 0, 0}, {0, 4, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}},
         {0, 3, 4},
         {0, 1, 2},
         true,
         true},
        {"shared vertex, edge in the plane ending inside",
         {S, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {1, 0, 1}},
         {0, 1, 2},
         {0, 3, 4},
         true,
         false},
        {"no shared vertex, crossing",
         {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.2f, 0.5f, -1}, {1.2f, 0.5f, -1}, {0.7f, 0.5f, 1}},
         {0, 1, 2},
         {3, 4, 5},
         true,
         false},
    };
    for (const Case& c : cases) {
        FacePair fp(c.pts, c.a, c.b);
        // Edge ids for the shared-edge cases: the same id for the same pair.
        auto edgeKey = [](int u, int w) { return std::min(u, w) * 16 + std::max(u, w); };
        for (Face* f : {&fp.a, &fp.b})
            for (int k = 0; k < 3; ++k)
                f->edge[k] = edgeKey(f->vertex[k], f->vertex[(k + 1) % 3]);
        bool coplanar = false;
        testing::internal::CaptureStdout();
        const bool r = Intersect::isFaceFaceIntersection(fp.a, fp.b, coplanar);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.expected) << c.name;
        EXPECT_EQ(coplanar, c.coplanar) << c.name;
        if (std::string(c.name) == "same three vertices") {
            EXPECT_EQ(out, "no point-------------overlay\n");
        }
    }
}

// The search decides most neighbour pairs without the general routine; its
// answers and their coplanar flags must be the routine's, in both orders of
// every pair, on the configurations where the routine's tolerances decide:
// faces folded onto or over a shared edge, coplanar ones overlapping or
// touching, a shared vertex with and without a crossing, slivers, repeated
// and reversed faces, and each of them lifted by distances on both sides of
// the plane tolerance.
TEST(Intersect, NeighbourRouteGivesTheRoutinesAnswers)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3> pts;
        std::array<int, 3> a, b;
        int lifted; // the point moved off the plane z = 0, or -1
    };
    const Vector3 S{0, 0, 0}, X{1, 0, 0}, Y{0, 1, 0};
    const Case cases[] = {
        {"edge folded flat onto itself", {S, X, Y, Y}, {0, 1, 2}, {1, 0, 3}, 3},
        {"edge folded over, apex beyond", {S, X, Y, {0.3f, 1.6f, 0}}, {0, 1, 2}, {1, 0, 3}, 3},
        {"edge, coplanar overlapping", {S, X, Y, {0.6f, 0.3f, 0}}, {0, 1, 2}, {1, 0, 3}, 3},
        {"edge, coplanar, same winding overlapping", {S, X, Y, {0.6f, 0.3f, 0}}, {0, 1, 2}, {0, 1, 3}, 3},
        {"edge, coplanar touching (flat continuation)", {S, X, Y, {0.5f, -1, 0}}, {0, 1, 2}, {1, 0, 3}, 3},
        {"edge at a right angle", {S, X, Y, {0.5f, 0, 1}}, {0, 1, 2}, {1, 0, 3}, -1},
        {"edge, nearly flat valley", {S, X, Y, {0.5f, -1, 0.0005f}}, {0, 1, 2}, {1, 0, 3}, -1},
        {"vertex, crossing", {S, {2, 0, 0}, {0, 2, 0}, {0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}}, {0, 1, 2}, {0, 3, 4}, -1},
        {"vertex, apart", {S, {2, 0, 0}, {0, 2, 0}, {-1, -1, 1}, {-1, 0, 1}}, {0, 1, 2}, {0, 3, 4}, -1},
        {"vertex, apart below", {S, {2, 0, 0}, {0, 2, 0}, {-1, -1, -1}, {-1, 0, -1}}, {0, 1, 2}, {0, 3, 4}, -1},
        {"vertex, coplanar inside", {S, {4, 0, 0}, {0, 4, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}}, {0, 1, 2}, {0, 3, 4}, 3},
        {"vertex, coplanar touching only there", {S, X, Y, {-1, 0, 0}, {0, -1, 0}}, {0, 1, 2}, {0, 3, 4}, 4},
        {"vertex, coplanar edge along an edge", {S, {2, 0, 0}, Y, {1, 0, 0}, {1, -1, 0}}, {0, 1, 2}, {0, 3, 4}, 4},
        {"vertex, one edge in the plane ending inside", {S, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {1, 0, 1}}, {0, 1, 2},
         {0, 3, 4}, 3},
        {"vertex, far edge touching the other's edge", {S, {2, 0, 0}, {0, 2, 0}, {1, 0, -1}, {1, 0, 1}}, {0, 1, 2},
         {0, 3, 4}, -1},
        {"edge, sliver on the shared edge", {S, X, {0.5f, 1e-7f, 0}, {0.5f, -1e-7f, 0}}, {0, 1, 2}, {1, 0, 3}, 3},
        {"edge, sliver folded onto a face", {S, X, Y, {0.5f, 1e-6f, 0}}, {0, 1, 2}, {1, 0, 3}, 3},
        // Lifted within the plane tolerance yet tilted by about a degree:
        // the normals' product falls between 0.999 and 1.
        {"edge, sliver folded and tilted", {S, X, Y, {0.5f, 2.5e-6f, 0}}, {0, 1, 2}, {1, 0, 3}, 3},
        {"vertex, needle across a face", {S, {2, 0, 0}, {0, 2, 0}, {1, 1e-7f, 1}, {1, -1e-7f, -1}}, {0, 1, 2},
         {0, 3, 4}, -1},
        {"vertex, needle in the plane", {S, {2, 0, 0}, {0, 2, 0}, {1, 0.5f, 0}, {1, 0.5000001f, 0}}, {0, 1, 2},
         {0, 3, 4}, 4},
        {"repeated face", {S, X, Y}, {0, 1, 2}, {1, 2, 0}, -1},
        {"reversed face", {S, X, Y}, {0, 1, 2}, {0, 2, 1}, -1},
        {"repeated corner index", {S, X, Y, {0.5f, 0.5f, 0}}, {0, 1, 1}, {1, 0, 3}, 3},
        {"no shared index, same positions", {S, X, Y, S, X, Y}, {0, 1, 2}, {3, 5, 4}, -1},
    };
    // Distances off the plane below, near and above the tolerances (5e-8
    // beside a shared vertex, 1e-8 in the triangle test), and far.
    const float lifts[] = {0.0f, 1e-9f, 4.9e-8f, 5.1e-8f, -5.1e-8f, 1e-6f, -1e-6f, 1e-3f, 0.2f};
    int answers[2] = {0, 0}, flats = 0;
    for (const Case& c : cases) {
        for (float lift : lifts) {
            if (c.lifted < 0 && lift != 0.0f)
                continue;
            std::vector<Vector3> pts = c.pts;
            if (c.lifted >= 0)
                pts[static_cast<std::size_t>(c.lifted)].z += lift;
            for (bool swapped : {false, true}) {
                FacePair fp(pts, swapped ? c.b : c.a, swapped ? c.a : c.b);
                SCOPED_TRACE(std::string(c.name) + " lift " + std::to_string(lift) + (swapped ? " swapped" : ""));
                bool coplanarRoutine = true, coplanarRoute = false;
                testing::internal::CaptureStdout();
                const bool routine = Intersect::isFaceFaceIntersection(fp.a, fp.b, coplanarRoutine);
                const std::string routineOut = testing::internal::GetCapturedStdout();
                testing::internal::CaptureStdout();
                const bool route = FaceAgainstFaces(fp.a).test(fp.b, coplanarRoute);
                const std::string routeOut = testing::internal::GetCapturedStdout();
                EXPECT_EQ(route, routine);
                EXPECT_EQ(coplanarRoute, coplanarRoutine);
                EXPECT_EQ(routeOut, routineOut);
                ++answers[routine ? 1 : 0];
                flats += coplanarRoutine ? 1 : 0;
            }
        }
    }
    // The table reaches both answers and coplanar contacts.
    EXPECT_GT(answers[0], 20);
    EXPECT_GT(answers[1], 20);
    EXPECT_GT(flats, 10);
}

// The same on many random neighbour pairs: shared vertex or edge, the free
// corners of the second face often pulled onto the first one's plane to
// within a few tolerances, or folded onto its own side of the edge.
TEST(Intersect, NeighbourRouteMatchesOnRandomPairs)
{
    std::mt19937 rng(20261220u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float nearPlane[] = {0.0f, 2e-8f, -4e-8f, 6e-8f, 3e-7f, -2e-6f};
    auto random = [&] { return Vector3{unit(rng), unit(rng), unit(rng)}; };
    int differ = 0, hits = 0;
    for (int k = 0; k < 40000; ++k) {
        const bool edge = (k & 1) != 0;
        std::vector<Vector3> pts = {random(), random(), random(), random(), random()};
        const int mode = k % 5;
        if (mode >= 2) {
            // The free corners of face b on or near a's plane.
            const Vector3 n = (pts[1] - pts[0]).cross(pts[2] - pts[0]);
            Vector3 u = n;
            u.normalise();
            for (std::size_t i = 3; i < 5; ++i) {
                const float d = u.dot(pts[i] - pts[0]);
                pts[i] = pts[i] - u * d + u * nearPlane[rng() % std::size(nearPlane)];
            }
            if (mode == 4)
                pts[3] = pts[2] * 0.6f + pts[0] * 0.2f + pts[1] * 0.2f; // onto a's side of the edge
        }
        const std::array<int, 3> a{0, 1, 2};
        const std::array<int, 3> b = edge ? std::array<int, 3>{1, 0, 3} : std::array<int, 3>{0, 3, 4};
        for (bool swapped : {false, true}) {
            FacePair fp(pts, swapped ? b : a, swapped ? a : b);
            bool cr = false, cf = true;
            const bool routine = Intersect::isFaceFaceIntersection(fp.a, fp.b, cr);
            const bool route = FaceAgainstFaces(fp.a).test(fp.b, cf);
            differ += (routine != route || cr != cf) ? 1 : 0;
            hits += routine ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(hits, 1000);
}

// A face whose corner has no position throws from the route as from the
// routine, whatever the other face.
TEST(Intersect, NeighbourRouteThrowsWhereTheRoutineThrows)
{
    FacePair fp({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}, {1, 0, 3});
    fp.b.vertex[2] = 9;
    bool coplanar = false;
    EXPECT_THROW(Intersect::isFaceFaceIntersection(fp.a, fp.b, coplanar), std::out_of_range);
    EXPECT_THROW(FaceAgainstFaces(fp.a).test(fp.b, coplanar), std::out_of_range);
    EXPECT_THROW(FaceAgainstFaces(fp.b).test(fp.a, coplanar), std::out_of_range);
}

TEST(Intersect, SegmentAgainstTriangle)
{
    Points pts{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    Face f(&pts, 0, 1, 2);
    f.calNormal();
    f.calBBox();
    struct Case
    {
        const char* name;
        Vector3 p, q;
        bool expected;
    };
    const Case cases[] = {
        {"through the inside", {0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, true},
        {"through an edge", {1, 0, -1}, {1, 0, 1}, false},
        {"through a corner", {0, 0, -1}, {0, 0, 1}, false},
        {"ends on the inside", {0.5f, 0.5f, 1}, {0.5f, 0.5f, 0}, true},
        {"starts on the inside", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, true},
        {"stops short", {0.5f, 0.5f, 2}, {0.5f, 0.5f, 1}, false},
        {"beside", {3, 3, -1}, {3, 3, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Intersect::intersectionOfSegment2Triangle(c.p, c.q, f), c.expected) << c.name;
}

TEST(Intersect, LineAgainstBox)
{
    const Box3 box({0, 0, 0}, {1, 1, 1});
    Vector3 hit;
    EXPECT_TRUE(Intersect::intersectionOfLine2Box(box, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, hit));
    EXPECT_EQ(hit, Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(Intersect::intersectionOfLine2Box(box, {-1, 0.5f, 0.5f}, {2, 0, 0}, hit));
    EXPECT_EQ(hit, Vector3(0, 0.5f, 0.5f));
    EXPECT_FALSE(Intersect::intersectionOfLine2Box(box, {-1, 0.5f, 0.5f}, {-1, 0, 0}, hit));
    EXPECT_FALSE(Intersect::intersectionOfLine2Box(box, {-1, 3, 0.5f}, {2, 0, 0}, hit));
}

} // namespace
} // namespace brarepair
