/*
 * Checks when a box counts as inside the frame, when models rest on the plate or leave the
 * viewport, and how the plate is cut into free regions around packed boxes. The region type
 * chooses the starting strips, the packing boxes split them in x, and the result is read from a
 * getValidRegion call or from the frame's validRegions. Tests that change the scale ratio or the
 * region type set them back to 1 and None at their end.
 */
#include <gtest/gtest.h>

#include <random>

#include "SceneFixture.h"
#include "bramesh/IntroSort.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;
using Box = bramesh::AABB;

class FrameRegionTest : public SceneTest
{
protected:
    float X() const { return frameSize.x; }
    float Y() const { return frameSize.y; }
    float Z() const { return frameSize.z; }
};

TEST_F(FrameRegionTest, FrameTolerances)
{
    const float hx = X() / 2, hy = Y() / 2;
    struct Case
    {
        const char* name;
        Box box;
        bool inside;
    };
    // The rows push faces past their limits. With a width of 180 the x limit is 90: faces at
    // 90.0025 still pass and one at 90.003 fails. The z faces get a wider margin, 0.005 below the
    // plate or above the top, and fail at 0.006.
    const Case cases[] = {
        {"whole volume", Box(V(-hx, -hy, 0), V(hx, hy, Z())), true},
        {"x 0.0025 over on both sides", Box(V(-hx - 0.0025f, 0, 0), V(hx + 0.0025f, 1, 1)), true},
        {"x 0.003 over on the left", Box(V(-hx - 0.003f, 0, 0), V(0, 1, 1)), false},
        {"x 0.003 over on the right", Box(V(0, 0, 0), V(hx + 0.003f, 1, 1)), false},
        {"y 0.003 over at the back", Box(V(0, 0, 0), V(1, hy + 0.003f, 1)), false},
        {"y 0.003 over at the front", Box(V(0, -hy - 0.003f, 0), V(1, 0, 1)), false},
        {"min z -0.005", Box(V(0, 0, -0.005f), V(1, 1, 1)), true},
        {"min z -0.006", Box(V(0, 0, -0.006f), V(1, 1, 1)), false},
        {"max z 0.005 over", Box(V(0, 0, 0), V(1, 1, Z() + 0.005f)), true},
        {"max z 0.006 over", Box(V(0, 0, 0), V(1, 1, Z() + 0.006f)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene()->isRealAABBInFrame(c.box), c.inside);
    }
}

TEST_F(FrameRegionTest, ScaleRatioAppliesBeforeTheFrameTest)
{
    // The half width is 0.95 * 90 = 85.5, inside the limit of 90. At ratio 1.1 it becomes 94.05,
    // so isAABBInFrame fails while isRealAABBInFrame, which leaves the ratio out, still passes.
    const Box box(V(-0.95f * X() / 2, 0, 0), V(0.95f * X() / 2, 1, 1));
    EXPECT_TRUE(scene()->isRealAABBInFrame(box));
    EXPECT_TRUE(scene()->isAABBInFrame(box));
    ASSERT_TRUE(scene()->setScaleRatio(V(1.1f, 1.1f, 1.1f)));
    EXPECT_TRUE(scene()->isRealAABBInFrame(box));
    EXPECT_FALSE(scene()->isAABBInFrame(box));
    // Within 0.001 is no change; 0.002 is.
    scene()->setScaleRatio(V(1, 1, 1));
    EXPECT_FALSE(scene()->setScaleRatio(V(1, 1, 1.0005f)));
    EXPECT_TRUE(scene()->setScaleRatio(V(1, 1, 1.002f)));
    scene()->setScaleRatio(V(1, 1, 1));
}

TEST_F(FrameRegionTest, PlatformAndViewportTests)
{
    EXPECT_TRUE(scene()->isModelOnPlatform({}));
    EXPECT_TRUE(scene()->isModelOutOfViewport({}));
    auto resting = boxModel(V(0, 0, 0.004f), V(1, 1, 1));
    auto floating = boxModel(V(5, 5, 2), V(6, 6, 3));
    scene()->addModel(resting, false);
    EXPECT_TRUE(scene()->isModelOnPlatform({}));
    scene()->addModel(floating, false);
    // An empty list asks about the scene's own models, and one floating box is enough to fail it.
    // The same two boxes passed as a list succeed below, so the two forms can't be swapped.
    EXPECT_FALSE(scene()->isModelOnPlatform({}));
    // The union rests on the plate when its lowest point does.
    EXPECT_TRUE(scene()->isModelOnPlatform({resting, floating}));
    EXPECT_FALSE(scene()->isModelOnPlatform({floating}));

    // A box is out only when it lies wholly beyond y = -1000: this one ends at -1000.5 and is out,
    // while the edge box below touches -1000 exactly and is not.
    auto far = boxModel(V(0, -1100, 0), V(1, -1000.5f, 1));
    EXPECT_TRUE(scene()->isModelOutOfViewport({far}));
    EXPECT_FALSE(scene()->isModelOutOfViewport({far, resting}));
    auto edge = boxModel(V(0, -1100, 0), V(1, -1000, 1));
    EXPECT_FALSE(scene()->isModelOutOfViewport({edge}));
}

// Regions as (min.x, min.y, max.x, max.y).
std::vector<std::array<float, 4>> spans(const std::vector<ValidRegion>& regions)
{
    std::vector<std::array<float, 4>> out;
    for (const auto& r : regions) {
        EXPECT_EQ(r.state, 0);
        EXPECT_EQ(r.box.min.z, 0.0f);
        EXPECT_EQ(r.box.max.z, 0.0f);
        out.push_back({r.box.min.x, r.box.min.y, r.box.max.x, r.box.max.y});
    }
    return out;
}

using Spans = std::vector<std::array<float, 4>>;

TEST_F(FrameRegionTest, RegionsWithoutPackedParts)
{
    // The frame's default bands: three equal thirds of the depth.
    std::vector<ValidRegion> one, two, all;
    scene()->getValidRegion_ONE(one);
    scene()->getValidRegion_TWO(two);
    scene()->getValidRegion_ALL(all);
    // The literals hold for a plate of 180 by 120 centred on the origin. 120 / 3 gives bands 40
    // deep, cut at -20 and 20; the two-band regions overlap in the middle band.
    EXPECT_EQ(spans(one), (Spans{{-90, -60, 90, -20}, {-90, -20, 90, 20}, {-90, 20, 90, 60}}));
    EXPECT_EQ(spans(two), (Spans{{-90, -60, 90, 20}, {-90, -20, 90, 60}}));
    EXPECT_EQ(spans(all), (Spans{{-90, -60, 90, 60}}));
}

TEST_F(FrameRegionTest, RegionWalkOverPackedBoxes)
{
    struct Case
    {
        const char* name;
        std::vector<Box> boxes;
        Spans all;
        Spans one;
    };
    // A box that meets a strip replaces it by the parts left and right of the box, at the strip's
    // full depth. In the first row the box spans x -10 to 10, so the whole plate becomes -90 to
    // -10 and 10 to 90. Of the bands only the middle one, which holds y -5 to 5, is split.
    const Case cases[] = {
        {"one box in the middle splits each list it meets",
         {Box(V(-10, -5, 0), V(10, 5, 5))},
         {{-90, -60, -10, 60}, {10, -60, 90, 60}},
         {{-90, -60, 90, -20}, {-90, -20, -10, 20}, {10, -20, 90, 20}, {-90, 20, 90, 60}}},
        {"a box behind the first, inside its x range, ends the walk",
         {Box(V(-30, -50, 0), V(30, -30, 5)), Box(V(-10, 30, 0), V(10, 50, 5)), Box(V(50, -10, 0), V(70, 10, 5))},
         {{-90, -60, -30, 60}, {30, -60, 90, 60}},
         // The bands walk on: the second box meets band 3, the third band 2.
         {{-90, -60, -30, -20}, {30, -60, 90, -20}, {-90, -20, 50, 20}, {70, -20, 90, 20}, {-90, 20, -10, 60},
          {10, 20, 90, 60}}},
        {"a box above the plate meets no region",
         {Box(V(-10, -5, 1), V(10, 5, 5))},
         {{-90, -60, 90, 60}},
         {{-90, -60, 90, -20}, {-90, -20, 90, 20}, {-90, 20, 90, 60}}},
        {"boxes side by side split again at the end of the list",
         {Box(V(-50, -5, 0), V(-40, 5, 5)), Box(V(40, -5, 0), V(50, 5, 5))},
         {{-90, -60, -50, 60}, {-40, -60, 40, 60}, {50, -60, 90, 60}},
         {{-90, -60, 90, -20}, {-90, -20, -50, 20}, {-40, -20, 40, 20}, {50, -20, 90, 20}, {-90, 20, 90, 60}}},
        {"a box reaching past the plate leaves a negative strip",
         {Box(V(80, -5, 0), V(100, 5, 5))},
         {{-90, -60, 80, 60}, {100, -60, 90, 60}},
         {{-90, -60, 90, -20}, {-90, -20, 80, 20}, {100, -20, 90, 20}, {-90, 20, 90, 60}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes go in as listed, without sorting, and their order matters. In the second row
        // the box at x -10 to 10 falls into the gap already cut from -30 to 30, so the walk over
        // the whole plate stops and the box at 50 to 70 never splits the right strip.
        scene()->packingBoxes() = c.boxes;
        std::vector<ValidRegion> all, one;
        scene()->getValidRegion_ALL(all);
        scene()->getValidRegion_ONE(one);
        EXPECT_EQ(spans(all), c.all);
        EXPECT_EQ(spans(one), c.one);
    }
}

TEST_F(FrameRegionTest, RegionTypesAndThePickRegion)
{
    BaseFrame* frame = scene()->frame();
    ValidRegion picked;
    picked.box = Box(V(-5, -5, 0), V(5, 5, 0));
    // The corner at 5 is a mark: the lambda is true while the frame still holds the region set
    // below.
    auto pickSet = [&] { return frame->pickRegion().box.max.x == 5.0f; };

    scene()->setPackingRegionType(PackingNozzleCnt::One, true);
    EXPECT_EQ(frame->validRegions().size(), 3u);
    EXPECT_EQ(scene()->packingRegionType(), PackingNozzleCnt::One);
    scene()->setPackingRegionType(PackingNozzleCnt::Two, true);
    EXPECT_EQ(frame->validRegions().size(), 2u);
    scene()->setPackingRegionType(PackingNozzleCnt::All, true);
    EXPECT_EQ(frame->validRegions().size(), 1u);

    frame->setPickRegion(picked);
    frame->packingRegion = Box(V(1, 1, 0), V(2, 2, 0));
    scene()->setPackingRegionType(PackingNozzleCnt::None, true);
    EXPECT_TRUE(frame->validRegions().empty());
    EXPECT_TRUE(pickSet());
    scene()->setPackingRegionType(PackingNozzleCnt::Drawn, true);
    // None dropped the free regions but kept the picked one; Drawn clears that too.
    EXPECT_FALSE(pickSet());

    // Rebuilding the regions resets the drawn region box.
    frame->packingRegion = Box(V(1, 1, 0), V(2, 2, 0));
    scene()->setPackingRegionType(PackingNozzleCnt::All, true);
    EXPECT_EQ(frame->packingRegion.max.x, 0.0f);
    Box drawn(V(-3, -3, 0), V(3, 3, 0));
    scene()->setPackingRegion(drawn);
    EXPECT_EQ(frame->packingRegion.max.x, 3.0f);
    scene()->setPackingRegionType(PackingNozzleCnt::None, true);
}

TEST_F(FrameRegionTest, PackedPartsBecomeSortedBoxes)
{
    auto back = boxModel(V(-5, 20, 0), V(5, 30, 5));
    auto front = boxModel(V(-10, -30, 0), V(10, -20, 5));
    // The back box is added first although its min.y is 20 against -30, so the order found below
    // can't come from the order of adding.
    for (auto& m : {back, front}) {
        m->setPackingAttr(true, m->aabb());
        scene()->addModel(m, false);
    }
    scene()->updatePackingBoxs(true);
    EXPECT_TRUE(scene()->packingBoxes().empty());
    scene()->setPackingRegionType(PackingNozzleCnt::All, false);
    ASSERT_EQ(scene()->packingBoxes().size(), 2u);
    EXPECT_LT(scene()->packingBoxes()[0].min.y, scene()->packingBoxes()[1].min.y);
    // The second lies strictly inside the first's x range: it meets no
    // strip and the walk stops.
    EXPECT_EQ(scene()->frame()->validRegions().size(), 2u);
    scene()->setPackingRegionType(PackingNozzleCnt::None, true);
}

TEST(AABBSortFuncTest, ToleranceOrderStaysInRange)
{
    // The order compares min.y first and falls back to min.x when the y values are close. A gap of
    // 0.01 in y decides although x is larger; a gap of 0.0005 does not, so x 0 comes before x 5.
    EXPECT_TRUE(AABBSortFunc(Box(V(5, 0, 0), V(6, 1, 0)), Box(V(0, 0.01f, 0), V(1, 1, 0))));
    EXPECT_TRUE(AABBSortFunc(Box(V(0, 0.0005f, 0), V(1, 1, 0)), Box(V(5, 0, 0), V(6, 1, 0))));
    EXPECT_FALSE(AABBSortFunc(Box(V(0, 0, 0), V(1, 1, 0)), Box(V(0.0005f, 0, 0), V(1, 1, 0))));

    // Many boxes within the tolerance of each other: no equivalence classes,
    // yet the shared sort never leaves the range and every pair that the
    // order separates by more than the tolerance ends up in order.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> near(0.0f, 0.003f);
    std::vector<Box> boxes;
    for (int i = 0; i < 500; ++i) {
        const float y = float(i % 7) * 0.0009f + near(rng), x = near(rng) * 1000.0f;
        boxes.emplace_back(V(x, y, 0), V(x + 1, y + 1, 0));
    }
    // Closeness is not transitive: a can tie with b and b with c while a still sorts before c.
    // std::sort is undefined without a strict weak ordering, so this comparator needs the shared
    // sort.
    bramesh::introSort(boxes.begin(), boxes.end(), AABBSortFunc);
    ASSERT_EQ(boxes.size(), 500u);
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i)
        EXPECT_LT(boxes[i + 1].min.y - boxes[i].min.y, 0.0031f) << i;
}

TEST_F(FrameRegionTest, FixModeAndShells)
{
    scene()->setFixModelMode(static_cast<FixMode>(2));
    EXPECT_EQ(static_cast<int>(scene()->fixMode()), 2);
    scene()->setFixModelMode(FixMode::None);
    EXPECT_EQ(scene()->fixMode(), FixMode::None);
    scene()->delShell(nullptr, {0}, nullptr, nullptr);
}

} // namespace
} // namespace graph::test
