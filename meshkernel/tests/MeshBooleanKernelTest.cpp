#include "meshkernel/MeshBooleanKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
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
