// Least-area and lane layouts of footprints, and placement beside models
// that stay, on a 180 x 120 tray.

#include "LayoutFixture.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;

// Positions are lower corners in model units. The tray is centred on the origin, from -90 to 90
// and from -60 to 60, so with a spacing of 2 the first free corner is (-88, -58), the pair that
// recurs below.
void expectMinAt(const ModelPtr& m, float x, float y, float z = 0.0f)
{
    const auto b = m->aabb();
    EXPECT_NEAR(b.min.x, x, 1e-3f) << m->name();
    EXPECT_NEAR(b.min.y, y, 1e-3f) << m->name();
    EXPECT_NEAR(b.min.z, z, 1e-3f) << m->name();
}

TEST_F(LayoutTest, FirstGroupGoesIntoTheInsetCornerAndRestsOnTheTray)
{
    // The box starts off the corner and 7 above the tray, so the result must be a relative move:
    // -7 in z brings its underside to 0.
    auto m = box({30, 20, 7}, {20, 10, 5});
    std::vector<V> out;
    layout.makeMinAreaLayout(out, {m}, {m}, 2.0f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].z, -7.0f, 1e-5f);
    apply({m}, out);
    expectMinAt(m, -88, -58);
}

TEST_F(LayoutTest, ColumnsFillFromTheLeftEachFromTheBottomUp)
{
    ModelPtrs models;
    // Heights fall from 30 to 25, which leaves no ties in the order by height. Each box takes 20
    // plus a spacing of 2, hence steps of 22 in y. The fifth ends at y = 50, and a sixth would
    // reach 72, past the tray edge at 60, so it opens a column at -88 + 22 = -66.
    for (int k = 0; k < 6; ++k)
        models.push_back(box({float(k) * 30, 0, 0}, {20, 20, 30.0f - float(k)}));
    std::vector<V> out;
    layout.makeMinAreaLayout(out, models, models, 2.0f);
    apply(models, out);
    const float ys[] = {-58, -36, -14, 8, 30};
    for (int k = 0; k < 5; ++k)
        expectMinAt(models[k], -88, ys[k]);
    expectMinAt(models[5], -66, -58);
}

TEST_F(LayoutTest, TraySizedModelGoesOutsideAndSmallOnesStillUseTheTray)
{
    // big is as large as the tray itself and cannot fit once the spacing is taken off. It must not
    // use up the free area: small still gets the first corner.
    auto big = box({0, 0, 0}, {180, 120, 50});
    auto small = box({0, 0, 0}, {10, 10, 5});
    std::vector<V> out;
    layout.makeMinAreaLayout(out, {big, small}, {big, small}, 2.0f);
    apply({big, small}, out);
    // Above the inset boundary: X' = 270 > Y' = 180.
    expectMinAt(big, -88, 60);
    expectMinAt(small, -88, -58);
}

TEST_F(LayoutTest, SupportOffsetsWidenFootprints)
{
    auto a = box({0, 0, 0}, {10, 10, 5});
    // The offset counts on both sides, so the footprint of a is 16 by 12. It starts at (-88, -58),
    // which puts the model itself 3 and 1 further in, at (-85, -57).
    a->setSupportOffset({3, 1, 0});
    auto b = box({20, 0, 0}, {10, 10, 4});
    std::vector<V> out;
    layout.makeMinAreaLayout(out, {a, b}, {a, b}, 2.0f);
    apply({a, b}, out);
    expectMinAt(a, -85, -57);
    // The footprint of a ends at y = -46; b keeps the spacing from it.
    expectMinAt(b, -88, -44);

    // A group's margin is the largest offset per axis.
    auto c = box({0, 0, 0}, {10, 10, 5});
    auto d = box({10, 0, 0}, {10, 10, 5});
    // The two offsets sit on different axes and different models, yet the pair gets a margin of 3
    // in x and 2 in y. d stays 10 to the right of c.
    c->setSupportOffset({3, 0, 0});
    d->setSupportOffset({0, 2, 0});
    makeGroup({c, d});
    layout.makeMinAreaLayout(out, {c, d}, {c, d}, 2.0f);
    apply({c, d}, out);
    expectMinAt(c, -85, -56);
    expectMinAt(d, -75, -56);
}

TEST_F(LayoutTest, GroupsMoveAsOneAndTakenApartPartsAlone)
{
    auto a = box({0, 0, 0}, {10, 10, 10});
    auto b = box({15, 5, 0}, {10, 10, 6});
    auto c = box({40, 0, 0}, {30, 30, 30});
    makeGroup({a, b});
    std::vector<V> out;
    layout.makeMinAreaLayout(out, {a, b, c}, {a, b, c}, 2.0f);
    ASSERT_EQ(out.size(), 3u);
    // Compared exactly, not within a tolerance: members of one group share the same offset,
    // otherwise the group would drift apart.
    EXPECT_EQ(out[0].x, out[1].x);
    EXPECT_EQ(out[0].y, out[1].y);
    apply({a, b, c}, out);
    EXPECT_NEAR(b->aabb().min.x - a->aabb().min.x, 15.0f, 1e-4f);

    auto d = box({0, 0, 0}, {10, 10, 10});
    auto e = box({15, 0, 0}, {10, 10, 10});
    auto f = box({30, 0, 0}, {10, 10, 10});
    makeGroup({d, e, f});
    // e still belongs to the group made above, but its own attribute takes it out. It comes back
    // as a single, while d and f stay together.
    e->setModelAssembled(ModelAssembledAttr::Disassembled);
    const auto groups = layout.groupModels({d, e, f});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], ModelPtrs{e});
    EXPECT_EQ(groups[1], (ModelPtrs{d, f}));
}

TEST_F(LayoutTest, GroupingPutsSinglesFirstThenGroupsByAddress)
{
    auto s1 = box({0, 0, 0}, {1, 1, 1});
    auto s2 = box({0, 0, 0}, {1, 1, 1});
    auto g1a = box({0, 0, 0}, {1, 1, 1});
    auto g1b = box({0, 0, 0}, {1, 1, 1});
    auto g2a = box({0, 0, 0}, {1, 1, 1});
    auto g1 = makeGroup({g1a, g1b});
    auto g2 = makeGroup({g2a});
    // The input mixes groups and singles on purpose. Singles keep their input order, and so do the
    // members within a group.
    const auto groups = layout.groupModels({g1a, s1, g2a, g1b, s2});
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], ModelPtrs{s1});
    EXPECT_EQ(groups[1], ModelPtrs{s2});
    // Which group has the lower address can change from run to run, so the expected places are
    // worked out from the pointers.
    const bool g1First = g1.get() < g2.get();
    EXPECT_EQ(groups[g1First ? 2 : 3], (ModelPtrs{g1a, g1b}));
    EXPECT_EQ(groups[g1First ? 3 : 2], ModelPtrs{g2a});
}

// Equal group counts no longer make every model movable: a model that is
// not being arranged stays an obstacle.
TEST_F(LayoutTest, ModelsNotArrangedAreObstaclesWhateverTheGroupCounts)
{
    // fixed fills the lower left tray corner, from (-90, -60) to (-60, -30), which is where the
    // first model would otherwise go. Both lists hold two groups, and only a is in both.
    auto fixed = box({-90, -60, 0}, {30, 30, 10});
    auto a = box({50, 50, 0}, {20, 20, 5});
    auto newcomer = box({50, 50, 0}, {20, 20, 4}, false);
    std::vector<V> out;
    layout.makeMinAreaLayout(out, {fixed, a}, {a, newcomer}, 2.0f);
    apply({a, newcomer}, out);
    for (const auto& m : {a, newcomer}) {
        const auto b = m->aabb();
        // With the obstacle in the corner, a model can clear it only to the right or above. One of
        // the two is enough, with the spacing of 2 kept and 1e-3 allowed for rounding.
        EXPECT_TRUE(b.min.x >= -60 + 2 - 1e-3f || b.min.y >= -30 + 2 - 1e-3f) << "keeps clear of the fixed model";
    }
    std::vector<ModelPtrs> fixedGroups;
    layout.getFixedModels({{fixed}, {a}}, {{a}, {newcomer}}, fixedGroups);
    ASSERT_EQ(fixedGroups.size(), 1u);
    EXPECT_EQ(fixedGroups[0], ModelPtrs{fixed});
    fixedGroups.clear();
    layout.getFixedModels({{fixed}, {a}}, {}, fixedGroups);
    EXPECT_EQ(fixedGroups.size(), 2u) << "with nothing to arrange every group stays";
}

TEST_F(LayoutTest, OrdersAndTheirTies)
{
    auto a = box({0, 0, 0}, {10, 10, 10.0005f}, false);
    auto b = box({0, 0, 0}, {20, 20, 10}, false);
    auto d = box({0, 0, 0}, {10, 10.0005f, 10}, false);
    auto p = box({0, 0, 0}, {10, 10, 10}, false);
    auto q = box({0, 0, 0}, {9, 9, 10}, false);
    auto t = box({0, 0, 0}, {5, 5, 25}, false);
    struct Case
    {
        const char* name;
        ModelPtrs x, y;
        bool sizeOrder, highOrder;
    };
    // Heights closer than the tolerance count as equal, and the larger size then decides. Pairs
    // that tie are asked in both directions and must give false both times, as a sort needs for
    // equivalent items. t and b separate the two orders: t is 25 high on a 5 by 5 base, b is 10
    // high on 20 by 20.
    const std::vector<Case> cases = {
        {"heights within tolerance, bigger first", {b}, {a}, true, true},
        {"heights and sizes within tolerance", {a}, {d}, false, false},
        {"heights and sizes within tolerance, reversed", {d}, {a}, false, false},
        {"taller first", {t}, {b}, false, true},
        {"size order ignores height", {b}, {t}, true, false},
        {"equal", {p}, {p}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModelSortSizeFunc(c.x, c.y), c.sizeOrder);
        EXPECT_EQ(ModelSortHighFunc(c.x, c.y), c.highOrder);
    }
    // The single-model order breaks height ties by the footprint alone.
    EXPECT_TRUE(ModelSortHighFunc1(p, q));
    EXPECT_FALSE(ModelSortHighFunc1(q, p));
    // a and p have the same 10 by 10 footprint and differ by 0.0005 in height, so neither comes
    // first here, whichever way they are asked.
    EXPECT_FALSE(ModelSortHighFunc1(a, p));
    EXPECT_FALSE(ModelSortHighFunc1(p, a));
    EXPECT_TRUE(ModelSortHighFunc({a}, {p})) << "the group order counts the height in its tie-break";
    EXPECT_TRUE(ModelSortHighFunc1(t, p));
}

TEST_F(LayoutTest, EmptyInputsLeaveTheOutputAlone)
{
    auto m = box({0, 0, 0}, {10, 10, 10});
    // The preset value shows whether a call wrote anything. All four calls share this vector, so
    // one that cleared or appended would fail the checks at the end.
    std::vector<V> out{V(1, 2, 3)};
    layout.makeMinAreaLayout(out, {m}, {}, 2.0f);
    layout.makeMinAreaLayout(out, {}, {m}, 2.0f);
    layout.makeMinYLayout(out, {m}, {}, 2.0f);
    layout.makeHighFixLayout(out, {}, {m}, 2.0f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 1.0f);
}

TEST_F(LayoutTest, ScaleMatrixConvertsFootprintsAndBack)
{
    // The factor of 2 applies to positions as well as sizes: the 10 by 10 box takes 20 by 20 on
    // the tray, and the offsets come back in model units, ready for apply.
    ModelLayout scaled(180, 120, 1, PublicFunc::getScaleMatrix(V(2, 2, 1)));
    auto m = box({10, 10, 0}, {10, 10, 10});
    std::vector<V> out;
    scaled.makeMinAreaLayout(out, {m}, {m}, 2.0f);
    apply({m}, out);
    // In the scaled frame the box lands at (-88, -58): in model units half that.
    expectMinAt(m, -44, -29);

    ModelLayout flat(180, 120, 1, PublicFunc::getScaleMatrix(V(0, 1, 1)));
    out.clear();
    flat.makeMinAreaLayout(out, {m}, {m}, 2.0f);
    EXPECT_TRUE(out.empty()) << "a scale factor of 0 fails the layout instead of dividing by it";
    // Unlike the layouts, which leave their output alone, getOptimalPos resets the offset. The
    // starting value of 5 makes that visible.
    V offset(5, 5, 5);
    flat.getOptimalPos(offset, {}, {m}, 2.0f);
    EXPECT_EQ(offset.x, 0.0f);
}

// --- lanes ---------------------------------------------------------------------------

TEST_F(LayoutTest, OneLaneIsTheWholeTrayAndTheOverflowLiesRightOfIt)
{
    ModelLayout one(180, 120, 1, bramesh::Matrix4::identity);
    // A lane loses the spacing on both sides, so the single lane offers 120 - 4 = 116, too little
    // for a depth of 118. The overflow area starts one spacing past the right tray edge, at 90 + 2
    // = 92.
    auto deep = box({0, 0, 0}, {20, 118, 10});
    auto a = box({0, 0, 0}, {10, 10, 5});
    auto b = box({0, 0, 0}, {10, 10, 4});
    std::vector<V> out;
    one.makeMinYLayout(out, {deep, a, b}, {deep, a, b}, 2.0f);
    apply({deep, a, b}, out);
    expectMinAt(deep, 92, -58);
    expectMinAt(a, -88, -58);
    // In a lane this deep b goes above a: -58 + 10 + 2 = -46.
    expectMinAt(b, -88, -46);
}

TEST_F(LayoutTest, SevenLanesOnA120DeepTray)
{
    ModelLayout seven(180, 120, 7, bramesh::Matrix4::identity);
    // A lane is about 17.14 deep and offers about 13.14 after the spacing on both sides. deep, at
    // 13.2, just misses that, and fits uses it up exactly.
    const float laneDepth = 120.0f / 7.0f;
    auto deep = box({0, 0, 0}, {10, 13.2f, 10});
    auto a = box({0, 0, 0}, {10, 10, 5});
    auto b = box({0, 0, 0}, {10, 10, 4});
    auto fits = box({0, 0, 0}, {10, laneDepth - 4.0f, 3});
    std::vector<V> out;
    // The second list is in another order than the first. The offsets follow the second one, so
    // apply is given that same order.
    seven.makeMinYLayout(out, {deep, a, b, fits}, {a, deep, fits, b}, 2.0f);
    ASSERT_EQ(out.size(), 4u);
    apply({a, deep, fits, b}, out);
    expectMinAt(deep, 92, -58);
    expectMinAt(a, -88, -58);
    // Two boxes of depth 10 and a spacing of 2 need 22, more than the lane offers, so the row
    // grows in x by 12 each time.
    expectMinAt(b, -76, -58);
    expectMinAt(fits, -64, -58);
}

TEST_F(LayoutTest, AModelThatFitsNoneOfLaneZeroGoesToLaneOne)
{
    ModelLayout seven(180, 120, 7, bramesh::Matrix4::identity);
    // With the spacing, fixed blocks x from -52 to 52 and y up to -48. In lane 0 that leaves 36 on
    // either side, less than the 40 of wide, and only about 3 above it. Lane 1 starts at about
    // -42.86, and the spacing of 2 is added to that.
    auto fixed = box({-50, -60, 0}, {100, 10, 10});
    auto wide = box({0, 40, 0}, {40, 10, 5});
    std::vector<V> out;
    seven.makeMinYLayout(out, {fixed, wide}, {wide}, 2.0f);
    apply({wide}, out);
    expectMinAt(wide, -88, -60.0f + 120.0f / 7.0f + 2.0f);
    expectMinAt(fixed, -50, -60);
}

TEST_F(LayoutTest, AFixedModelAcrossTwoLanesBlocksBoth)
{
    ModelLayout seven(180, 120, 7, bramesh::Matrix4::identity);
    // The border between lanes 0 and 1 is at about y = -42.86, and this model runs from -50 to
    // -38. It has to be cut out of both lanes, not just the one where it starts.
    auto fixed = box({-90, -50, 0}, {30, 12, 10});
    auto moving = box({0, 0, 0}, {5, 5, 5});
    std::vector<std::vector<Rectangle>> lanes;
    std::vector<Rectangle> overflow;
    std::vector<Rectangle> bounds;
    seven.initRemainRectangle(lanes, overflow, {{fixed}, {moving}}, {{moving}}, bounds, 2.0f);
    ASSERT_EQ(lanes.size(), 7u);
    ASSERT_EQ(bounds.size(), 7u);
    // The model grown by the spacing of 2 on each side.
    const Rectangle obstacle(-92, -52, -58, -36);
    for (int k = 0; k < 7; ++k) {
        for (const auto& r : lanes[k]) {
            // A free rectangle is clear of the obstacle if it lies wholly on one side of it; the
            // 1e-3 lets the edges touch.
            const bool clear = r.minX >= obstacle.maxX - 1e-3f || r.maxX <= obstacle.minX + 1e-3f ||
                               r.minY >= obstacle.maxY - 1e-3f || r.maxY <= obstacle.minY + 1e-3f;
            EXPECT_TRUE(clear) << "lane " << k << " " << str(r);
        }
    }
    EXPECT_LT(lanes[0].front().minX + 1e-3f, -58.0f + 1.0f) << "lane 0 keeps the strip below the obstacle";
    ASSERT_EQ(overflow.size(), 1u);
    // The overflow strip is open to the right, with FLOAT_MAX as its right edge.
    EXPECT_TRUE(sameRect(overflow[0], Rectangle(92, -58, FLOAT_MAX, 60)));
}

TEST_F(LayoutTest, LaneCountBelowOneCountsAsOne)
{
    for (int n : {0, -3}) {
        ModelLayout none(180, 120, n, bramesh::Matrix4::identity);
        auto a = box({0, 0, 0}, {10, 10, 5});
        auto b = box({0, 0, 0}, {10, 10, 4});
        std::vector<V> out;
        none.makeMinYLayout(out, {a, b}, {a, b}, 2.0f);
        apply({a, b}, out);
        // Both counts must give the single-lane result, with b stacked above a at -46.
        expectMinAt(a, -88, -58);
        expectMinAt(b, -88, -46);
    }
}

TEST_F(LayoutTest, OverflowGroupsThatFitNoStripGoRightOfTheOthers)
{
    ModelLayout one(180, 120, 1, bramesh::Matrix4::identity);
    // Both are deeper than the tray, so they fit neither the lane nor the overflow strip beside
    // it.
    auto tooDeep1 = box({0, 0, 0}, {20, 130, 10});
    auto tooDeep2 = box({0, 0, 0}, {20, 125, 9});
    std::vector<V> out;
    one.makeMinYLayout(out, {tooDeep1, tooDeep2}, {tooDeep1, tooDeep2}, 2.0f);
    apply({tooDeep1, tooDeep2}, out);
    for (const auto& m : {tooDeep1, tooDeep2}) {
        // The strip ends at FLOAT_MAX, and a position worked out from that edge could overflow to
        // infinity.
        EXPECT_TRUE(std::isfinite(m->aabb().min.x));
        EXPECT_GE(m->aabb().min.x, 92.0f - 1e-3f);
        EXPECT_NEAR(m->aabb().min.z, 0.0f, 1e-4f);
    }
    // tooDeep1 is higher, 10 against 9, and is placed first; the other follows with the spacing of
    // 2 between them.
    EXPECT_GE(tooDeep2->aabb().min.x, tooDeep1->aabb().max.x + 2.0f - 1e-3f);
}

// --- beside models that stay -------------------------------------------------------------

TEST_F(LayoutTest, OptimalPosOnAnEmptyTrayCentresTheNewModels)
{
    // The centre of the box is (35, 50), so the move to the origin is (-35, -50). With nothing to
    // keep away from, the spacing of 3 plays no part.
    auto m = box({30, 40, 3}, {10, 20, 5});
    V offset;
    layout.getOptimalPos(offset, {}, {m}, 3.0f);
    EXPECT_NEAR(offset.x, -35.0f, 1e-4f);
    EXPECT_NEAR(offset.y, -50.0f, 1e-4f);
    EXPECT_NEAR(offset.z, -3.0f, 1e-4f);
}

TEST_F(LayoutTest, OptimalPosSpots)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<V, V>> existing; // min corner, size
        float cx, cy;
    };
    // The expected values are centres of a 10 by 10 box with a spacing of 3, so a spot lies 3 + 5
    // = 8 from the edge it is measured from. In the first case that is -30 + 8 = -22 in x and 10 -
    // 8 = 2 in y. Left of the model at x = 20 it is 20 - 8 = 12. Of the two gaps, x = 13 beats x =
    // -32.
    const std::vector<Case> cases = {
        {"a gap between two models", {{V(-50, -10, 0), V(20, 20, 5)}, {V(30, -10, 0), V(20, 20, 5)}}, -22, 2},
        {"of two gaps the spot nearest the centre",
         {{V(-50, -10, 0), V(10, 20, 5)}, {V(-5, -10, 0), V(10, 20, 5)}, {V(40, -10, 0), V(10, 20, 5)}},
         13,
         2},
        {"a gap w + 2i wide", {{V(-50, -10, 0), V(20, 20, 5)}, {V(-14, -10, 0), V(20, 20, 5)}}, -22, 2},
        // Its spot would touch the right-hand model, which the collision
        // check counts as an overlap: above the occupied area instead.
        {"a gap exactly w + i wide", {{V(-50, -10, 0), V(20, 20, 5)}, {V(-17, -10, 0), V(20, 20, 5)}}, -23.5f, 18},
        {"single model right of the centre: its left side", {{V(20, -10, 0), V(20, 20, 5)}}, 12, 0},
        {"single model left of the centre: its right side", {{V(-40, -10, 0), V(20, 20, 5)}}, -12, 0},
        {"a wide model above the centre: below it", {{V(-60, 10, 0), V(120, 10, 5)}}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Models from the case before must not remain in the scene.
        scene()->clearModel();
        ModelPtrs existing;
        for (const auto& [mn, sz] : c.existing)
            existing.push_back(box(mn, sz));
        // It starts far from every expected spot and 2 above the tray, so an offset of zero cannot
        // pass.
        auto m = box({100, 100, 2}, {10, 10, 5});
        V offset;
        layout.getOptimalPos(offset, existing, {m}, 3.0f);
        m->translate(offset);
        const auto center = m->aabb().getCenter();
        EXPECT_NEAR(center.x, c.cx, 1e-3f);
        EXPECT_NEAR(center.y, c.cy, 1e-3f);
        EXPECT_NEAR(m->aabb().min.z, 0.0f, 1e-4f);
    }
}

TEST_F(LayoutTest, HighFixKeepsTheLargestGroupWhereItIs)
{
    ModelLayout plain;
    auto anchor = box({0, 0, 0}, {20, 20, 10});
    std::vector<V> out;
    plain.makeHighFixLayout(out, {anchor}, {}, 3.0f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 0.0f);
    EXPECT_EQ(out[0].y, 0.0f);
    EXPECT_EQ(out[0].z, 0.0f);

    auto small = box({100, 100, 2}, {5, 5, 5});
    out.clear();
    // small comes first in the list, yet anchor is the one that stays. The offsets follow the
    // input order, which makes out[1] the offset of anchor.
    plain.makeHighFixLayout(out, {small, anchor}, {}, 3.0f);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].x, 0.0f);
    apply({small, anchor}, out);
    // Zero tray: to the right when X'' = 28 does not exceed Y'' = 28.
    expectMinAt(small, 23, 0);
}

TEST_F(LayoutTest, HighFixAvoidsFixedModelsBySpacingAndGoesAboveWhenWider)
{
    ModelLayout plain;
    auto anchor = box({0, 0, 0}, {20, 20, 10});
    // The spot right of anchor, at (23, 0), would run into this model. With the spacing of 3 it
    // blocks x from 22 to 38 and y up to 13, so small keeps x = 23 and moves up to y = 13.
    auto fixed = box({25, 0, 0}, {10, 10, 10});
    auto small = box({100, 100, 0}, {5, 5, 5});
    std::vector<V> out;
    plain.makeHighFixLayout(out, {anchor, small}, {fixed}, 3.0f);
    apply({anchor, small}, out);
    expectMinAt(small, 23, 13);

    // To the right the pair would be 20 + 3 + 5 = 28 wide, above only 10 + 3 + 5 = 18 high, so
    // other goes above. Its x of 200 shows that positions are taken from the model that stays, not
    // from the origin.
    auto wide = box({200, 0, 0}, {20, 10, 10});
    auto other = box({300, 0, 0}, {5, 5, 5});
    out.clear();
    plain.makeHighFixLayout(out, {wide, other}, {}, 3.0f);
    apply({wide, other}, out);
    expectMinAt(other, 200, 13);
}

} // namespace
} // namespace graph::test
