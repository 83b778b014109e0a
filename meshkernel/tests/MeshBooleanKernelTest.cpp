#include "meshkernel/MeshBooleanKernel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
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
