#include "meshkernel/MeshBooleanKernel.h"

#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/Euler_operations.h>
#include <CGAL/boost/graph/helpers.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using meshkernel::BooleanOp;
using meshkernel::BooleanOperand;
using meshkernel::BooleanResult;
using meshkernel::BooleanStatus;

// An axis-aligned box from lo to hi, faces wound outward.
struct Box
{
    std::vector<float> points;
    std::vector<std::uint32_t> triangles;

    Box(std::array<float, 3> lo, std::array<float, 3> hi)
    {
        for (int i = 0; i < 8; ++i)
            points.insert(points.end(), {i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]});
        triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    }
    BooleanOperand operand(std::uint32_t firstFaceId) const
    {
        return {points.data(), points.size() / 3, triangles.data(), triangles.size() / 3, firstFaceId};
    }
};

// Closed in the strict sense of a triangle list: every directed edge
// appears once and its reverse once, so no edge is shared by more than two
// triangles.
bool isClosed(const BooleanResult& r)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::size_t t = 0; t + 2 < r.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++uses[{r.triangles[t + k], r.triangles[t + (k + 1) % 3]}];
    for (const auto& [edge, count] : uses) {
        const auto back = uses.find({edge.second, edge.first});
        if (count != 1 || back == uses.end() || back->second != 1)
            return false;
    }
    return !uses.empty();
}

double volume(const BooleanResult& r)
{
    double sum = 0;
    auto p = [&](std::uint32_t i) { return &r.points[std::size_t(i) * 3]; };
    for (std::size_t t = 0; t + 2 < r.triangles.size(); t += 3) {
        const float *a = p(r.triangles[t]), *b = p(r.triangles[t + 1]), *c = p(r.triangles[t + 2]);
        sum += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) +
               double(a[1]) * (double(b[2]) * c[0] - double(b[0]) * c[2]) +
               double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return sum / 6;
}

struct TouchCase
{
    const char* name;
    std::array<float, 3> lo, hi; // the second box; the first is the unit cube
    double unionVolume;
};

class BooleanOfTouchingBoxes : public ::testing::TestWithParam<TouchCase>
{
};

// Boxes that meet only along an edge or in a corner have no manifold union;
// the union keeps both, the touching edge or corner held twice, so that the
// result is closed and every face keeps its source.
TEST_P(BooleanOfTouchingBoxes, UnionIsClosedWithTheTouchingEdgeHeldTwice)
{
    const Box a({0, 0, 0}, {1, 1, 1}), b(GetParam().lo, GetParam().hi);
    BooleanResult r;
    ASSERT_EQ(meshkernel::booleanOperation({a.operand(0)}, {b.operand(12)}, BooleanOp::Union, r),
              BooleanStatus::Ok);
    EXPECT_TRUE(isClosed(r));
    EXPECT_NEAR(volume(r), GetParam().unionVolume, 1e-5);
    std::vector<int> sources(24, 0);
    for (const auto id : r.faceIds) {
        ASSERT_LT(id, 24u);
        ++sources[id];
    }
    for (int id = 0; id < 24; ++id)
        EXPECT_GE(sources[id], 1) << "face " << id << " lost";
}

// The ordinary roads stay as they were: an overlap merges into one shell and
// a shared face disappears inside the union.
TEST_P(BooleanOfTouchingBoxes, DifferenceAndIntersectionOfTouchingBoxes)
{
    const Box a({0, 0, 0}, {1, 1, 1}), b(GetParam().lo, GetParam().hi);
    BooleanResult diff, meet;
    ASSERT_EQ(meshkernel::booleanOperation({a.operand(0)}, {b.operand(12)}, BooleanOp::Difference, diff),
              BooleanStatus::Ok);
    EXPECT_NEAR(volume(diff), 1.0, 1e-5);
    EXPECT_TRUE(isClosed(diff));
    const BooleanStatus status = meshkernel::booleanOperation({a.operand(0)}, {b.operand(12)},
                                                              BooleanOp::Intersection, meet);
    EXPECT_TRUE(status == BooleanStatus::Ok || status == BooleanStatus::Failed);
    EXPECT_NEAR(volume(meet), 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Touching, BooleanOfTouchingBoxes,
                         ::testing::Values(TouchCase{"Edge", {1, 1, 0}, {2, 2, 1}, 2.0},
                                           TouchCase{"Corner", {1, 1, 1}, {2, 2, 2}, 2.0},
                                           TouchCase{"EdgeOfALargerBox", {1, 1, -1}, {3, 2, 2}, 7.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BooleanOfBoxes, OverlapAndSharedFaceMergeIntoOneShell)
{
    const Box a({0, 0, 0}, {1, 1, 1});
    for (const auto& [b, expected] : {std::pair{Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}), 1.875},
                                      std::pair{Box({1, 0, 0}, {2, 1, 1}), 2.0}}) {
        BooleanResult r;
        ASSERT_EQ(meshkernel::booleanOperation({a.operand(0)}, {b.operand(12)}, BooleanOp::Union, r),
                  BooleanStatus::Ok);
        EXPECT_TRUE(isClosed(r));
        EXPECT_NEAR(volume(r), expected, 1e-5);
        // One shell: every point is used, none held twice.
        std::map<std::array<float, 3>, int> seen;
        for (std::size_t i = 0; i < r.points.size(); i += 3)
            ++seen[{r.points[i], r.points[i + 1], r.points[i + 2]}];
        for (const auto& [point, count] : seen)
            EXPECT_EQ(count, 1);
    }
}

// A solid that overlaps the unit cube and another, apart from it, that
// touches the cube only along an edge: no manifold union exists and the two
// cannot simply be held side by side, so the union is refused as one that
// would not be a manifold.
TEST(BooleanOfBoxes, OverlapBesideATouchingEdgeIsRefusedAsNotManifold)
{
    const Box a({0, 0, 0}, {1, 1, 1});
    const Box overlapping({0.5f, -0.5f, 0.25f}, {0.75f, 0.5f, 0.75f});
    const Box touching({1, 1, 0}, {2, 2, 1});
    BooleanResult r;
    EXPECT_EQ(meshkernel::booleanOperation({a.operand(0)}, {overlapping.operand(12), touching.operand(24)},
                                           BooleanOp::Union, r),
              BooleanStatus::NonManifoldResult);
    EXPECT_TRUE(r.triangles.empty());
    EXPECT_TRUE(r.points.empty());
}

} // namespace

namespace {

// A latitude-longitude sphere laid out as a full grid: the seam column and
// the pole rows repeat their points, so the operation has to join them and
// drop the triangles that collapse at the poles.
struct GridSphere
{
    std::vector<float> points;
    std::vector<std::uint32_t> triangles;

    GridSphere(int rings, int columns, float radius, std::array<float, 3> centre)
    {
        const double pi = 3.14159265358979323846;
        for (int r = 0; r <= rings; ++r) {
            const double polar = pi * r / rings;
            for (int c = 0; c <= columns; ++c) {
                const double azimuth = 2 * pi * (c % columns) / columns;
                const bool pole = r == 0 || r == rings;
                const double s = pole ? 0.0 : std::sin(polar);
                points.insert(points.end(), {float(centre[0] + radius * s * std::cos(azimuth)),
                                             float(centre[1] + radius * s * std::sin(azimuth)),
                                             float(centre[2] + radius * (r == 0 ? 1.0 : r == rings ? -1.0 : std::cos(polar)))});
            }
        }
        auto at = [&](int r, int c) { return std::uint32_t(r * (columns + 1) + c); };
        for (int r = 0; r < rings; ++r)
            for (int c = 0; c < columns; ++c)
                triangles.insert(triangles.end(), {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1),
                                                   at(r, c + 1)});
    }
    BooleanOperand operand(std::uint32_t firstFaceId) const
    {
        return {points.data(), points.size() / 3, triangles.data(), triangles.size() / 3, firstFaceId};
    }
};

std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// The points as a set, and the triangles as a set of (three corners, face
// id), each wound from its least corner. Corefinement orders its output by
// box addresses, which change with the heap's history, so the order of
// points and triangles is left out; what lies where, which way round and
// from which source face is all kept.
std::uint64_t digest(const BooleanResult& r)
{
    using Corner = std::array<float, 3>;
    auto corner = [&](std::uint32_t i) {
        return Corner{r.points[std::size_t(i) * 3], r.points[std::size_t(i) * 3 + 1], r.points[std::size_t(i) * 3 + 2]};
    };
    std::vector<Corner> points;
    for (std::size_t i = 0; i < r.points.size() / 3; ++i)
        points.push_back(corner(std::uint32_t(i)));
    std::sort(points.begin(), points.end());

    std::vector<std::pair<std::array<float, 9>, std::uint32_t>> triangles;
    for (std::size_t t = 0; t < r.faceIds.size(); ++t) {
        std::array<Corner, 3> c{corner(r.triangles[t * 3]), corner(r.triangles[t * 3 + 1]), corner(r.triangles[t * 3 + 2])};
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        std::pair<std::array<float, 9>, std::uint32_t> entry{{}, r.faceIds[t]};
        for (int k = 0; k < 3; ++k)
            std::copy(c[k].begin(), c[k].end(), entry.first.begin() + k * 3);
        triangles.push_back(entry);
    }
    std::sort(triangles.begin(), triangles.end());

    std::uint64_t h = 1469598103934665603ull;
    h = fnv(h, points.data(), points.size() * sizeof(Corner));
    return fnv(h, triangles.data(), triangles.size() * sizeof(triangles[0]));
}

struct DigestCase
{
    const char* name;
    BooleanOp op;
    std::size_t points, triangles;
    std::uint64_t digest;
};

class BooleanOfSpheres : public ::testing::TestWithParam<DigestCase>
{
};

// Pins the result of two overlapping spheres, so that work on the speed of
// the operation cannot change a single point, triangle or source.
TEST_P(BooleanOfSpheres, ResultIsPinned)
{
    const DigestCase& c = GetParam();
    const GridSphere a(36, 48, 20.0f, {0, 0, 0}), b(40, 44, 20.0f, {13.0f, 7.0f, 5.0f});
    BooleanResult r;
    ASSERT_EQ(meshkernel::booleanOperation({a.operand(0)}, {b.operand(std::uint32_t(a.triangles.size() / 3))}, c.op, r),
              BooleanStatus::Ok);
    EXPECT_TRUE(isClosed(r));
    EXPECT_EQ(r.points.size() / 3, c.points);
    EXPECT_EQ(r.triangles.size() / 3, c.triangles);
    EXPECT_EQ(digest(r), c.digest) << std::hex << digest(r);
}

INSTANTIATE_TEST_SUITE_P(Pinned, BooleanOfSpheres,
                         ::testing::Values(DigestCase{"union", BooleanOp::Union, 2821, 5638, 0x31a7da0c4c4e231cull},
                                           DigestCase{"difference", BooleanOp::Difference, 2015, 4026, 0x544f49dbad7f1e6dull},
                                           DigestCase{"intersection", BooleanOp::Intersection, 1235, 2466, 0x51e5507d37b1fa9full}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Points repeated under other numbers, zeros with either sign, are one
// point: a box whose corners each triangle takes from a different copy is
// still closed.
TEST(OperandPoints, CopiesOfAPointAreJoinedWhateverTheSignOfZero)
{
    const Box box({0, 0, 0}, {1, 1, 1});
    std::vector<float> points = box.points;
    for (const float c : box.points)
        points.push_back(c == 0.0f ? -0.0f : c);
    std::vector<std::uint32_t> triangles = box.triangles;
    for (std::size_t i = 0; i < triangles.size(); ++i)
        triangles[i] += (i % 2 == 0) ? 8 : 0;
    const BooleanOperand operand{points.data(), points.size() / 3, triangles.data(), triangles.size() / 3, 0};
    EXPECT_EQ(meshkernel::checkClosedSolid(operand), BooleanStatus::Ok);

    BooleanResult r;
    ASSERT_EQ(meshkernel::booleanOperation({operand}, {}, BooleanOp::Union, r), BooleanStatus::Ok);
    EXPECT_EQ(r.points.size() / 3, 8u);
    EXPECT_EQ(r.triangles.size() / 3, 12u);
    EXPECT_TRUE(isClosed(r));
}

} // namespace

namespace {

// The former road, kept as an oracle: operands built through the library's
// general face insertion, every operand put through the library's closed,
// nesting and facing tests, the intersection computed in place in the first
// operand.
namespace oracle {

namespace PMP = CGAL::Polygon_mesh_processing;
using Mesh = CGAL::Surface_mesh<CGAL::Epick::Point_3>;
using Ids = Mesh::Property_map<Mesh::Face_index, std::uint32_t>;
constexpr std::uint32_t kNone = 0xffffffffu;

struct Solid
{
    Mesh mesh;
    Ids ids = mesh.add_property_map<Mesh::Face_index, std::uint32_t>("f:src", kNone).first;
};

BooleanStatus build(const BooleanOperand& op, Solid& solid)
{
    std::map<std::array<float, 3>, Mesh::Vertex_index> joined;
    std::vector<Mesh::Vertex_index> vertexOf(op.pointCount, Mesh::null_vertex());
    auto vertex = [&](std::uint32_t i) {
        if (vertexOf[i] == Mesh::null_vertex()) {
            const float* p = op.points + std::size_t(i) * 3;
            const std::array<float, 3> key{p[0] + 0.0f, p[1] + 0.0f, p[2] + 0.0f}; // -0 is +0
            auto [at, fresh] = joined.emplace(key, Mesh::null_vertex());
            if (fresh)
                at->second = solid.mesh.add_vertex(Mesh::Point(p[0], p[1], p[2]));
            vertexOf[i] = at->second;
        }
        return vertexOf[i];
    };
    for (std::size_t t = 0; t < op.triangleCount; ++t) {
        const std::uint32_t* c = op.triangles + t * 3;
        const std::array<Mesh::Vertex_index, 3> v{vertex(c[0]), vertex(c[1]), vertex(c[2])};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;
        const auto f = CGAL::Euler::add_face(v, solid.mesh);
        if (f == Mesh::null_face())
            return BooleanStatus::NotManifold;
        solid.ids[f] = op.firstFaceId + std::uint32_t(t);
    }
    return BooleanStatus::Ok;
}

BooleanStatus check(const Solid& solid)
{
    if (solid.mesh.number_of_faces() == 0)
        return BooleanStatus::Ok;
    if (!CGAL::is_closed(solid.mesh))
        return BooleanStatus::NotClosed;
    if (!PMP::does_bound_a_volume(solid.mesh) || !PMP::is_outward_oriented(solid.mesh))
        return BooleanStatus::NotVolume;
    return BooleanStatus::Ok;
}

BooleanStatus checkClosedSolid(const BooleanOperand& op)
{
    Solid solid;
    const BooleanStatus status = build(op, solid);
    return status == BooleanStatus::Ok ? check(solid) : status;
}

class IdVisitor : public PMP::Corefinement::Default_visitor<Mesh>
{
public:
    IdVisitor(Solid& a, Solid& b) : m_a(&a), m_b(&b), m_pending(std::make_shared<std::uint32_t>(kNone)) {}
    void before_subface_creations(face_descriptor split, Mesh& tm) { *m_pending = ids(tm)[split]; }
    void after_subface_created(face_descriptor created, Mesh& tm) { ids(tm)[created] = *m_pending; }
    void after_face_copy(face_descriptor source, const Mesh& from, face_descriptor copy, Mesh& to)
    {
        ids(to)[copy] = ids(from)[source];
    }

private:
    Ids& ids(const Mesh& tm) const { return &tm == &m_a->mesh ? m_a->ids : m_b->ids; }
    Solid* m_a;
    Solid* m_b;
    std::shared_ptr<std::uint32_t> m_pending;
};

BooleanStatus intersection(const BooleanOperand& first, const BooleanOperand& second, BooleanResult& r)
{
    r = BooleanResult();
    Solid a, b;
    for (auto [op, solid] : {std::pair{&first, &a}, std::pair{&second, &b}}) {
        BooleanStatus status = build(*op, *solid);
        if (status == BooleanStatus::Ok)
            status = check(*solid);
        if (status != BooleanStatus::Ok)
            return status;
    }
    IdVisitor visitor(a, b);
    try {
        if (!PMP::corefine_and_compute_intersection(a.mesh, b.mesh, a.mesh,
                                                    CGAL::parameters::visitor(visitor).throw_on_self_intersection(true),
                                                    CGAL::parameters::throw_on_self_intersection(true)))
            return BooleanStatus::NonManifoldResult;
    } catch (const PMP::Corefinement::Self_intersection_exception&) {
        return BooleanStatus::SelfIntersecting;
    }
    std::vector<std::uint32_t> index(a.mesh.num_vertices());
    std::uint32_t next = 0;
    for (const auto v : a.mesh.vertices()) {
        const auto& p = a.mesh.point(v);
        r.points.insert(r.points.end(), {float(p.x()), float(p.y()), float(p.z())});
        index[v] = next++;
    }
    for (const auto f : a.mesh.faces()) {
        for (const auto v : CGAL::vertices_around_face(a.mesh.halfedge(f), a.mesh))
            r.triangles.push_back(index[v]);
        r.faceIds.push_back(a.ids[f]);
    }
    return BooleanStatus::Ok;
}

} // namespace oracle

// A mesh given as its own arrays, so cases can be reshaped.
struct Soup
{
    std::vector<float> points;
    std::vector<std::uint32_t> triangles;

    template <typename Shape>
    static Soup of(const Shape& s)
    {
        return {s.points, s.triangles};
    }
    BooleanOperand operand(std::uint32_t firstFaceId) const
    {
        return {points.data(), points.size() / 3, triangles.data(), triangles.size() / 3, firstFaceId};
    }
    // Points renumbered, triangles reordered and each one's corners rotated.
    Soup shuffled(unsigned seed) const
    {
        std::mt19937 random(seed);
        const std::size_t n = points.size() / 3, m = triangles.size() / 3;
        std::vector<std::uint32_t> to(n), order(m);
        for (std::uint32_t i = 0; i < n; ++i)
            to[i] = i;
        for (std::uint32_t t = 0; t < m; ++t)
            order[t] = t;
        std::shuffle(to.begin(), to.end(), random);
        std::shuffle(order.begin(), order.end(), random);
        Soup out;
        out.points.resize(points.size());
        for (std::size_t i = 0; i < n; ++i)
            std::copy_n(points.begin() + std::ptrdiff_t(i * 3), 3, out.points.begin() + std::ptrdiff_t(to[i] * 3));
        for (const std::uint32_t t : order) {
            const unsigned turn = random() % 3;
            for (unsigned k = 0; k < 3; ++k)
                out.triangles.push_back(to[triangles[t * 3 + (k + turn) % 3]]);
        }
        return out;
    }
    Soup reversed() const
    {
        Soup out = *this;
        for (std::size_t t = 0; t < out.triangles.size(); t += 3)
            std::swap(out.triangles[t + 1], out.triangles[t + 2]);
        return out;
    }
    Soup without(std::size_t triangle) const
    {
        Soup out = *this;
        out.triangles.erase(out.triangles.begin() + std::ptrdiff_t(triangle * 3),
                            out.triangles.begin() + std::ptrdiff_t(triangle * 3 + 3));
        return out;
    }
    Soup with(const Soup& other) const
    {
        Soup out = *this;
        const auto base = std::uint32_t(points.size() / 3);
        out.points.insert(out.points.end(), other.points.begin(), other.points.end());
        for (const auto c : other.triangles)
            out.triangles.push_back(c + base);
        return out;
    }
};

struct RoadCase
{
    std::string name;
    Soup first, second;
};

std::vector<RoadCase> roadCases()
{
    const Soup sphere = Soup::of(GridSphere(18, 24, 10.0f, {0, 0, 0}));
    const Soup moved = Soup::of(GridSphere(20, 22, 10.0f, {6.5f, 3.5f, 2.5f}));
    const Soup small = Soup::of(GridSphere(10, 12, 3.0f, {0.5f, 0.25f, 0.125f}));
    const Soup far = Soup::of(GridSphere(10, 12, 3.0f, {40.0f, 0, 0}));
    const Soup box = Soup::of(Box({0, 0, 0}, {1, 1, 1}));
    Soup fin = box; // a fourth triangle on the edge 0-2
    fin.points.insert(fin.points.end(), {-1.0f, -1.0f, 0.5f});
    fin.triangles.insert(fin.triangles.end(), {0, 2, 8});
    Soup dented = Soup::of(Box({0, 0, 0}, {2, 2, 2})); // its top corner pushed down through the bottom
    dented.points[7 * 3 + 2] = -1.0f;
    Soup loose = sphere; // an unused point and a triangle that collapses
    loose.points.insert(loose.points.end(), {50.0f, 50.0f, 50.0f});
    loose.triangles.insert(loose.triangles.end(), {0, 0, 5});
    return {
        {"spheres", sphere, moved},
        {"shuffled", sphere.shuffled(1), moved.shuffled(2)},
        {"shuffledAgain", sphere.shuffled(3), moved.shuffled(4)},
        {"inside", sphere, small.shuffled(5)},
        {"disjoint", sphere, far},
        {"twoShells", sphere.with(far), moved},
        {"cavity", sphere.with(small.reversed()), moved},
        {"nestedFacingOut", sphere.with(small), moved},
        {"insideOut", sphere.reversed(), moved},
        {"secondInsideOut", sphere, moved.reversed().shuffled(6)},
        {"open", sphere.without(16), moved},
        {"secondOpen", sphere, moved.without(100).shuffled(7)},
        {"fin", fin, moved},
        {"looseAndCollapsed", loose, moved},
        {"touchingBoxes", box, Soup::of(Box({1, 0, 0}, {2, 1, 1}))},
        {"boxOnSphere", box, Soup::of(Box({-0.5f, -0.5f, 9.0f}, {0.5f, 0.5f, 11.0f}))},
        // Boxes around the solids that overlap in x and y only, that touch in
        // one corner, and a self-intersecting solid away from the other one
        // and across it.
        {"apartInZ", sphere, Soup::of(GridSphere(10, 12, 3.0f, {2.0f, 1.0f, 13.5f})).shuffled(8)},
        {"boxesMeetAtACorner", box, Soup::of(Box({1, 1, 1}, {2, 2, 2}))},
        {"dentedFar", dented, far},
        {"dentedAcross", dented, Soup::of(Box({1.5f, 1.5f, -2}, {3, 3, 0.5f}))},
    };
}

// Each operand's verdict and the intersection, status and mesh, are what
// the former road gave.
TEST(BooleanRoads, ChecksAndIntersectionMatchTheFormerRoad)
{
    for (const RoadCase& c : roadCases()) {
        SCOPED_TRACE(c.name);
        const BooleanOperand a = c.first.operand(0);
        const BooleanOperand b = c.second.operand(std::uint32_t(c.first.triangles.size() / 3));
        EXPECT_EQ(meshkernel::checkClosedSolid(a), oracle::checkClosedSolid(a));
        EXPECT_EQ(meshkernel::checkClosedSolid(b), oracle::checkClosedSolid(b));
        BooleanResult ours, former;
        const BooleanStatus status = meshkernel::booleanOperation({a}, {b}, BooleanOp::Intersection, ours);
        EXPECT_EQ(status, oracle::intersection(a, b, former));
        EXPECT_EQ(ours.points.size(), former.points.size());
        EXPECT_EQ(ours.triangles.size(), former.triangles.size());
        EXPECT_EQ(digest(ours), digest(former));
        if (status == BooleanStatus::Ok && !ours.triangles.empty()) {
            EXPECT_TRUE(isClosed(ours));
        }
    }
}

// The verdicts the cases are meant to reach, so the comparison above is
// not between two roads that refuse everything.
TEST(BooleanRoads, TheCasesReachEveryVerdict)
{
    std::map<std::string, BooleanStatus> expected{
        {"spheres", BooleanStatus::Ok},         {"twoShells", BooleanStatus::Ok},
        {"cavity", BooleanStatus::Ok},          {"nestedFacingOut", BooleanStatus::NotVolume},
        {"insideOut", BooleanStatus::NotVolume}, {"open", BooleanStatus::NotClosed},
        {"fin", BooleanStatus::NotManifold},    {"looseAndCollapsed", BooleanStatus::Ok},
    };
    for (const RoadCase& c : roadCases())
        if (const auto it = expected.find(c.name); it != expected.end()) {
            EXPECT_EQ(meshkernel::checkClosedSolid(c.first.operand(0)), it->second) << c.name;
        }
    const auto cases = roadCases();
    const auto find = [&](const char* name) {
        return *std::find_if(cases.begin(), cases.end(), [&](const RoadCase& c) { return c.name == name; });
    };
    BooleanResult r;
    const RoadCase disjoint = find("disjoint");
    EXPECT_EQ(meshkernel::booleanOperation({disjoint.first.operand(0)}, {disjoint.second.operand(1000)},
                                           BooleanOp::Intersection, r),
              BooleanStatus::Ok);
    EXPECT_TRUE(r.triangles.empty());
    const RoadCase inside = find("inside");
    ASSERT_EQ(meshkernel::booleanOperation({inside.first.operand(0)}, {inside.second.operand(1000)},
                                           BooleanOp::Intersection, r),
              BooleanStatus::Ok);
    EXPECT_EQ(r.triangles.size(), inside.second.triangles.size() - 2 * 12 * 3) << "the small sphere less its pole fans";
    // The self-intersection is found where the solids meet, and only there.
    const std::map<std::string, BooleanStatus> intersections{{"apartInZ", BooleanStatus::Ok},
                                                             {"dentedFar", BooleanStatus::Ok},
                                                             {"dentedAcross", BooleanStatus::SelfIntersecting}};
    for (const auto& [name, verdict] : intersections) {
        const RoadCase c = find(name.c_str());
        EXPECT_EQ(meshkernel::checkClosedSolid(c.first.operand(0)), BooleanStatus::Ok) << name;
        EXPECT_EQ(meshkernel::booleanOperation({c.first.operand(0)}, {c.second.operand(1000)}, BooleanOp::Intersection, r),
                  verdict)
            << name;
        EXPECT_TRUE(r.triangles.empty()) << name;
    }
}

} // namespace

namespace {

// Both yardsticks of the benchmark do the work our call does: the same
// Boolean of the same arrays, to a result of as many triangles.
TEST(BareYardstick, BothWaysOfBuildingMakeOurResult)
{
    const Box a({0, 0, 0}, {2, 2, 2}), b({1, 0.5f, 1}, {3, 3, 2.5f});
    for (const BooleanOp op : {BooleanOp::Union, BooleanOp::Intersection, BooleanOp::Difference}) {
        BooleanResult ours;
        ASSERT_EQ(meshkernel::booleanOperation({a.operand(0)}, {b.operand(12)}, op, ours), BooleanStatus::Ok);
        for (const auto yardstick : {meshkernel::BareYardstick::FromArrays, meshkernel::BareYardstick::Prebuilt}) {
            std::size_t facets = 0;
            double cpu = -1;
            EXPECT_GE(meshkernel::bareCorefinementSeconds(a.operand(0), b.operand(12), op, facets, &cpu, yardstick), 0.0);
            EXPECT_GE(cpu, 0.0);
            EXPECT_EQ(facets, ours.faceIds.size()) << int(op) << ' ' << int(yardstick);
        }
    }
}

} // namespace
