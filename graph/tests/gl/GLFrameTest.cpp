/*
 * Checks the tray frame, the rotation ring, the angle sector and the axis arrows at two levels.
 * The plain tests build the shapes and read grids, vertex lists, dirty marks and fence states,
 * with no picture involved. The tests derived from GLDrawTest set a view, render, and compare
 * single pixels with colours, turning millimetres into pixels through pixelsPerMm. Every frame is
 * built on the Scene singleton, so a colour set on the scene reaches the frame drawn afterwards.
 * Within a pixel test the order is view, render, read, with a clear before a second picture that
 * must not show the first.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "GLDrawFixture.h"
#include "graph/BaseFrame.h"
#include "graph/ManipulationShapes.h"

using namespace graph;
using namespace graph::test;

namespace {



// The default tray measures 180 x 120 x 100 mm, so its half sizes are 90 and 60; the expected
// numbers in the tests below depend on these values and on 17.574.
BaseFrame exampleFrame(MachineType type = MachineType::Standard, float width = 180.0f)
{
    return BaseFrame(type, bramesh::Vector3(width, 120, 100), NozzleArea{}, 17.574f, 14.556f, 6,
                     Singleton<Scene>::getInstance());
}

// Alpha takes part in the comparison, because several variants differ from each other only in
// alpha.
bool sameColour(const vertices& v, const Color& c)
{
    return std::fabs(v.r - c.r) < 1e-6f && std::fabs(v.g - c.g) < 1e-6f && std::fabs(v.b - c.b) < 1e-6f
           && std::fabs(v.a - c.a) < 1e-6f;
}

} // namespace

TEST(FrameVertices, ExampleTrayGridAndVariants)
{
    BaseFrame frame = exampleFrame();
    const BaseFrame::Grid g = frame.grid();
    // The spacing is half of 17.574. 180 / 8.787 is about 20.5, which gives n = 20, and h is 19
    // spacings halved: 19 * 8.787 / 2 = 83.4765. From yBot to yTop are 105.444 mm, or 12 spacings,
    // hence 13 horizontal lines.
    EXPECT_NEAR(g.s, 8.787f, 1e-5);
    EXPECT_EQ(g.n, 20);
    EXPECT_NEAR(g.h, 83.4765f, 1e-4);
    EXPECT_NEAR(g.yBot, -54.231f, 1e-4);
    EXPECT_NEAR(g.yTop, 51.213f, 1e-4);
    frame.floorColor = Color(0.2f, 0.2f, 0.2f, 1);
    frame.lineColor = Color(0.3f, 0.3f, 0.3f, 0.75f);

    struct Case
    {
        const char* name;
        bool underside;
        bool repair;
        std::size_t floor;
        Color floorColour;
        std::size_t edges;
        float edgeGrey;
    };
    // Each bar is a quad of six vertices, so 222 is 6 * (1 + 20 + 13 + 3): the floor quad, the
    // grid bars and the border. The repair view keeps just the floor quad. From below the floor
    // keeps its vertices but has alpha 0, and the edges shrink from 24 vertices to 8.
    const Case cases[] = {
        {"normal", false, false, 222, Color(0.2f, 0.2f, 0.2f, 1), 24, 0.4f},
        {"underside", true, false, 222, Color(0.2f, 0.2f, 0.2f, 0), 8, 0.4f},
        {"repair view", false, true, 6, Color(0.4f, 0.4f, 0.4f, 0), 24, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.repairView = c.repair;
        const auto floor = frame.floorVertices(c.underside);
        EXPECT_EQ(floor.size(), c.floor);
        EXPECT_TRUE(sameColour(floor.front(), c.floorColour));
        for (const vertices& v : floor)
            EXPECT_FLOAT_EQ(v.z, -0.1f);
        const auto edges = frame.frameEdgeVertices(c.underside);
        EXPECT_EQ(edges.size(), c.edges);
        EXPECT_TRUE(sameColour(edges.front(), Color(c.edgeGrey, c.edgeGrey, c.edgeGrey, 0.5f)));
    }
    // 20 vertical bars, 13 horizontal ones and the three border bars.
    frame.repairView = false;
    const auto floor = frame.floorVertices(false);
    int horizontal = 0;
    // Starts at 6 to skip the floor quad and then takes one quad per step. Vertices 0 and 2 of a
    // quad differ in x by its full width, so a horizontal bar is recognised by 2 * (83.4765 + 0.3)
    // = 167.553 mm.
    for (std::size_t q = 6; q < floor.size(); q += 6) {
        const float w = std::fabs(floor[q + 2].x - floor[q].x);
        if (std::fabs(w - 2 * (g.h + 0.3f)) < 1e-3f)
            ++horizontal;
    }
    EXPECT_EQ(horizontal, 13);
}

TEST(FrameVertices, NarrowTrayHasNoVerticalBars)
{
    BaseFrame frame = exampleFrame(MachineType::Standard, 10.0f);
    // 10 / 8.787 rounds down to 1, and with n = 1 the half width h becomes 0. The vertical bars
    // then drop out of the list, while the 13 horizontal and 3 border bars stay.
    EXPECT_EQ(frame.grid().n, 1);
    EXPECT_EQ(frame.grid().h, 0.0f);
    const auto floor = frame.floorVertices(false);
    EXPECT_EQ(floor.size(), 6u * (1 + 13 + 3));
    // With h = 0 what remains of each bar is the 0.3 mm margin on either side of x = 0. The floor
    // quad, vertices 0 to 5, is wider and is left out.
    for (std::size_t i = 6; i < floor.size(); ++i)
        EXPECT_LE(std::fabs(floor[i].x), 0.3f + 1e-6f);
}

TEST(FrameVertices, OccupiedChannelsAndWalls)
{
    BaseFrame standard = exampleFrame(MachineType::Standard);
    standard.updateState(bramesh::AABB(bramesh::Vector3(-5, -55, 0), bramesh::Vector3(5, -40, 10)));
    EXPECT_TRUE(standard.occupiedFloorVertices().empty()); // no fast area
    // A standard machine yields occupied-floor quads only once it has a fast area width; the same
    // state then gives 6 * 7 = 42 vertices without another updateState().
    standard.fastAreaWidth = 17.574f;
    EXPECT_EQ(standard.occupiedFloorVertices().size(), 6u * (2 + 1 + 4)); // bands 0, 1; lines 0 and 1..4

    BaseFrame fast = exampleFrame(MachineType::FastArea);
    // A box far outside the tray occupies no band, which leaves the lines alone to be counted.
    fast.updateState(bramesh::AABB(bramesh::Vector3(1000, 1000, 0), bramesh::Vector3(1001, 1001, 1)));
    const auto lines = fast.occupiedFloorVertices();
    EXPECT_EQ(lines.size(), 6u * 5); // no band, the channel lines still drawn
    EXPECT_TRUE(sameColour(lines.front(), Color(0.588f, 0.298f, 0.0f, 0.2f)));

    struct Walls
    {
        const char* name;
        bramesh::AABB box;
        std::vector<BaseFrame::Fence> raised;
    };
    // The first box reaches z = 120, above the tray height of 100. The second has x = -95 beyond
    // -90 and y = -65 beyond -60, so two fences rise together. The last stays within all limits.
    const Walls cases[] = {
        {"ceiling only", bramesh::AABB(bramesh::Vector3(-5, -5, 0), bramesh::Vector3(5, 5, 120)), {BaseFrame::Top}},
        {"left and front", bramesh::AABB(bramesh::Vector3(-95, -65, 0), bramesh::Vector3(5, 5, 10)),
         {BaseFrame::Left, BaseFrame::Front}},
        {"inside", bramesh::AABB(bramesh::Vector3(-5, -5, 0), bramesh::Vector3(5, 5, 10)), {}},
    };
    for (const Walls& w : cases) {
        SCOPED_TRACE(w.name);
        // A new frame for each case keeps fences raised by the previous box out of the result.
        BaseFrame frame = exampleFrame();
        frame.updateState(w.box);
        for (int f = 0; f < BaseFrame::FenceCount; ++f) {
            const bool expected =
                std::find(w.raised.begin(), w.raised.end(), BaseFrame::Fence(f)) != w.raised.end();
            EXPECT_EQ(frame.fence(BaseFrame::Fence(f)), expected) << f;
        }
    }
    BaseFrame frame = exampleFrame();
    const auto top = frame.fenceVertices(BaseFrame::Top);
    ASSERT_EQ(top.size(), 6u);
    for (const vertices& v : top)
        EXPECT_FLOAT_EQ(v.z, 100.0f);
    EXPECT_TRUE(sameColour(top[0], Color(0.5f, 0, 0, 0.25f)));
}

class GLFrame : public GLDrawTest
{
};

TEST_F(GLFrame, FloorGridAndBackStripFromAbove)
{
    Scene* scene = Singleton<Scene>::getInstance();
    // The colours are set on the scene and not on the frame, so the floor pixel below also shows
    // that the frame takes its colour from the scene.
    scene->setFrameColor(Color(0.2f, 0.25f, 0.3f, 1), Color(0.9f, 0.9f, 0.9f, 1));
    const float scale = 4.85f;
    setView(scale, 90.0f);
    BaseFrame frame = exampleFrame();
    // Has to use the same scale as setView(), otherwise px() points at the wrong pixels.
    const float ppm = pixelsPerMm(scale);
    auto px = [&](float mm) { return int(std::lround(128 + mm * ppm)); };
    // This box lies inside the tray, so no fence is raised over the pixels that are read.
    frame.render(bramesh::AABB(bramesh::Vector3(-5, -5, 0), bramesh::Vector3(5, 5, 10)), false);
    const float cellX = frame.grid().s / 2, cellY = frame.grid().yBot + frame.grid().s / 2;
    EXPECT_TRUE(near(at(px(cellX), px(cellY)), Color(0.2f, 0.25f, 0.3f, 1)));
    // The bar at x = s, under a pixel wide: the brightest of three pixels.
    float brightest = 0.0f;
    for (int dx = -1; dx <= 1; ++dx)
        brightest = std::max(brightest, at(px(frame.grid().s) + dx, px(cellY)).r);
    EXPECT_GT(brightest, 0.6f);
    // y = 56 lies behind the last grid line at 51.213 and before the tray's edge at 60, which is
    // where the back strip is drawn.
    EXPECT_TRUE(near(at(px(cellX), px(56.0f)), Color(0.0f, 0.596f, 0.894f, 1)));
    EXPECT_TRUE(ctx->gl()->glIsEnabled(GL_DEPTH_TEST)); // restored as it was
    GLboolean mask = GL_FALSE;
    ctx->gl()->glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    ctx->save("frame-from-above");
    // Seen from below: the floor is clear and the strip is gone.
    ctx->clear();
    // The camera has not moved; the last argument alone selects the underside drawing.
    frame.render(bramesh::AABB(bramesh::Vector3(-5, -5, 0), bramesh::Vector3(5, 5, 10)), true);
    EXPECT_TRUE(near(at(px(cellX), px(cellY)), Color(0, 0, 0, 1)));
    EXPECT_TRUE(near(at(px(cellX), px(56.0f)), Color(0, 0, 0, 1)));
}

TEST(RotationRing, RadiusAndSizeChangesAboveTheTolerance)
{
    struct Case
    {
        float change;
        bool dirty;
    };
    for (const Case c : {Case{0.0005f, false}, Case{0.002f, true}}) {
        Circle ring(50.0f, 2.0f);
        ring.dirty = false;
        ring.setRadius(50.0f + c.change);
        EXPECT_EQ(ring.isDirty(), c.dirty);
        // Reset again, or the mark left by setRadius() would answer for setSize() too.
        ring.dirty = false;
        ring.setSize(2.0f + c.change);
        EXPECT_EQ(ring.isDirty(), c.dirty);
    }
    Circle ring(50.0f, 2.0f);
    ring.rotation = bramesh::Vector3(0, -90, 0);
    // A turn of -90 degrees about y carries +z to -x.
    const bramesh::Vector3 z = ring.rotationMatrix() * bramesh::Vector3(0, 0, 1);
    EXPECT_NEAR(z.x, -1.0f, 1e-5);
    EXPECT_NEAR(z.z, 0.0f, 1e-5);
    EXPECT_FALSE(ring.pointPick(bramesh::Ray({50, 0, 100}, {0, 0, -1})).first); // never drawn
}

TEST(AngleSector, SegmentsAndRadius)
{
    AngleShape sector(10.0f, 90.0f);
    // Four points of three floats: v[3] is the x of the second point, v[9] and v[10] are the x and
    // y of the fourth, the end of the arc.
    float v[12];
    sector.segmentVertices(v);
    EXPECT_FLOAT_EQ(v[3], 10.0f);
    EXPECT_NEAR(v[9], 0.0f, 1e-5);
    EXPECT_NEAR(v[10], 10.0f, 1e-5);
    // A negative radius is refused and the old one stays; likewise a change of 0.0005 degrees is
    // too small to be taken over.
    sector.setRadius(-1.0f);
    EXPECT_EQ(sector.radius(), 10.0);
    sector.setDegree(90.0005f);
    EXPECT_EQ(sector.degree(), 90.0);
    sector.setDegree(0.0f);
    // At 0 degrees the end of the arc falls on its start at (10, 0).
    sector.segmentVertices(v);
    EXPECT_NEAR(v[9], 10.0f, 1e-5);
    EXPECT_NEAR(v[10], 0.0f, 1e-5);
}

class GLGizmos : public GLDrawTest
{
};

TEST_F(GLGizmos, RingAnglesAndPicks)
{
    setView(2.0f, 90.0f); // from above, x right and y up
    Circle ring(50.0f, 2.0f);
    ring.color = Color(1, 1, 0, 1);
    testing::internal::CaptureStdout();
    ring.render();
    testing::internal::GetCapturedStdout();
    const int r = int(50 * pixelsPerMm(2.0f));
    EXPECT_TRUE(near(at(128 + r, 128), Color(1, 1, 0, 1)));
    EXPECT_TRUE(near(at(128, 128), Color(0, 0, 0, 1)));
    ctx->save("rotation-ring");
    struct Case
    {
        float dx, dy;
        float degree;
    };
    // Offsets in pixels from the picture's centre. Angles run counterclockwise up to 315, but
    // straight down gives -90 and not 270, so callers must expect both forms.
    const Case cases[] = {{40, 40, 45}, {-40, 40, 135}, {-40, -40, 225}, {40, -40, 315}, {0, 40, 90}, {0, -40, -90}};
    for (const Case& c : cases) {
        bramesh::Vector3 point;
        float degree = 0;
        ring.getIntersectPointAndDegree(bramesh::Vector2(128 + c.dx, 128 + c.dy), point, degree);
        EXPECT_NEAR(degree, c.degree, 0.01f) << c.dx << "," << c.dy;
        // The returned point lies on the ring itself, whatever the distance of the pixel from the
        // centre.
        EXPECT_NEAR(std::sqrt(point.x * point.x + point.y * point.y), 50.0f, 1e-3);
    }
    const auto hit = ring.pointPick(bramesh::Ray({50, 0, 100}, {0, 0, -1}));
    EXPECT_TRUE(hit.first);
    // The ray starts at z = 100 and meets the ring's surface about 2 mm above its plane, so the
    // distance is 98.
    EXPECT_NEAR(hit.second, 98.0f, 0.2f);
    // Straight through the open middle of the ring.
    EXPECT_FALSE(ring.pointPick(bramesh::Ray({0, 0, 100}, {0, 0, -1})).first);
    // Turned upright about y, the same ray misses and one along x hits.
    ring.rotation = bramesh::Vector3(0, -90, 0);
    EXPECT_FALSE(ring.pointPick(bramesh::Ray({50, 0, 100}, {0, 0, -1})).first);
    EXPECT_TRUE(ring.pointPick(bramesh::Ray({100, 0, 50}, {-1, 0, 0})).first);
}

TEST_F(GLGizmos, AxisArrowsFollowTheOffset)
{
    struct Case
    {
        bramesh::Vector3 offset;
        std::vector<std::pair<int, float>> shown; // arrow index, length
    };
    // A negative component shows the minus arrow with a positive length, and a component of 0.0005
    // shows none. Each axis is decided by itself, so two arrows can be visible at once.
    const Case cases[] = {
        {{5, 0, 0}, {{AxisArrow::PlusX, 5.0f}}},
        {{-2.5f, 3, 0}, {{AxisArrow::MinusX, 2.5f}, {AxisArrow::PlusY, 3.0f}}},
        {{0.0005f, -0.0005f, 0}, {}},
        {{0, 0, -7}, {{AxisArrow::MinusZ, 7.0f}}},
    };
    for (const Case& c : cases) {
        AxisArrow arrows(c.offset, bramesh::Vector3());
        arrows.update();
        int shown = 0;
        for (int i = 0; i < AxisArrow::Count; ++i)
            shown += arrows.arrows[i].visible;
        EXPECT_EQ(shown, int(c.shown.size()));
        for (const auto& [index, length] : c.shown) {
            EXPECT_TRUE(arrows.arrows[index].visible);
            EXPECT_FLOAT_EQ(arrows.arrows[index].length, length);
        }
    }
    // Drawn from above over everything, red along +x; the head from 13 to
    // 15 mm.
    setView(20.0f, 90.0f);
    AxisArrow arrows(bramesh::Vector3(15, 0, 0), bramesh::Vector3());
    arrows.visible = true;
    // Switched off beforehand to show that render() leaves blending on whatever it was before.
    ctx->gl()->glDisable(GL_BLEND);
    arrows.render();
    const float ppm = pixelsPerMm(20.0f);
    EXPECT_TRUE(near(at(int(128 + 13.5f * ppm), 128), Color(1, 0, 0, 1)));
    EXPECT_TRUE(near(at(int(128 + 16.0f * ppm), 128), Color(0, 0, 0, 1)));
    EXPECT_TRUE(ctx->gl()->glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(ctx->gl()->glIsEnabled(GL_BLEND));
    ctx->save("axis-arrow");
    // A changed offset without the dirty mark keeps the arrows.
    arrows.offset = bramesh::Vector3(0, 9, 0);
    arrows.dirty = false;
    arrows.render();
    EXPECT_TRUE(arrows.arrows[AxisArrow::PlusX].visible);
    EXPECT_FALSE(arrows.arrows[AxisArrow::PlusY].visible);
}
