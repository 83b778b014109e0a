/*
 * Checks the ways from a pixel to a model, a region, the plate or a point on a plane, and the
 * conversions between scene and window that they rest on. Tests project a known point to a pixel
 * and pick there, so the expected hit follows from the geometry. The viewport, camera and view
 * must be set before any projection, and changing the view afterwards makes earlier pixels stale.
 * The drawing pin and the picked facet are tested at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "graph/Camera.h"
#include "graph/DrawingPin.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;
using V2 = bramesh::Vector2;

class PickConvertTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene()->setViewPort(0, 0, 800, 600);
        scene()->createCamera();
        scene()->setView(ViewMode::Front);
    }
    void TearDown() override
    {
        scene()->setPackingRegionType(PackingNozzleCnt::None, true);
        scene()->setViewMatrix(bramesh::Matrix4::identity);
        SceneTest::TearDown();
    }
    V2 windowOf(const std::shared_ptr<Model>& m) const
    {
        const bramesh::AABB& b = m->aabb();
        const V w = scene()->sceneToViewport((b.min + b.max) * 0.5f);
        return V2(w.x, w.y);
    }
};

TEST_F(PickConvertTest, NearestModelOfTheCurrentTray)
{
    auto back = boxModel(V(-5, 10, 0), V(5, 20, 10));
    auto front = boxModel(V(-5, -20, 0), V(5, -10, 10));
    scene()->addModel(back, false);
    scene()->addModel(front, false);
    PickInfo info;
    // In the front view both box centres project onto almost the same spot, so the pixel alone
    // can't tell the boxes apart. The smaller distance decides, and the hit lies on the near face
    // at y = -20.
    ASSERT_TRUE(scene()->pointPick(info, windowOf(front), false));
    EXPECT_EQ(info.model, front);
    EXPECT_EQ(info.kind, 1);
    EXPECT_NEAR(info.hitPoint.y, -20.0f, 1e-3f);

    // Nearer but on another tray: never picked.
    front->setTray(std::make_shared<Tray>("Other"));
    ASSERT_TRUE(scene()->pointPick(info, windowOf(front), false));
    EXPECT_EQ(info.model, back);

    // Hidden: not picked either.
    back->setVisible(false);
    info = PickInfo();
    info.kind = 5;
    EXPECT_FALSE(scene()->pointPick(info, windowOf(back), false));
    EXPECT_EQ(info.kind, 5); // the record keeps its contents but the distance
    EXPECT_EQ(info.distance, FLOAT_MAX);
}

TEST_F(PickConvertTest, EqualDistancesKeepTheEarlierModel)
{
    auto first = boxModel(V(-5, -5, 0), V(5, 5, 10));
    auto second = boxModel(V(-5, -5, 0), V(5, 5, 10));
    scene()->addModel(first, false);
    scene()->addModel(second, false);
    PickInfo info;
    ASSERT_TRUE(scene()->pointPick(info, windowOf(first), true));
    EXPECT_EQ(info.model, first);
    // This call looks only at the models in the list: the second box is found although the first
    // one wins the ordinary pick at the same pixel. An empty list therefore finds nothing.
    EXPECT_TRUE(scene()->pointPickPickedModel(windowOf(first), {second}));
    EXPECT_FALSE(scene()->pointPickPickedModel(windowOf(first), {}));
    EXPECT_FALSE(scene()->pointPickPickedModel(V2(5, 5), {second}));
}

TEST_F(PickConvertTest, RegionModeNeverPicksModels)
{
    auto m = boxModel(V(-5, -5, 0), V(5, 5, 10));
    scene()->addModel(m, false);
    scene()->setView(ViewMode::Top);
    scene()->setPackingRegionType(PackingNozzleCnt::All, true);
    PickInfo info;
    info.kind = 7;
    // Hovering sets the hover region, clicking the plate picks the region.
    EXPECT_FALSE(scene()->pointPick(info, windowOf(m), true));
    EXPECT_GT(scene()->frame()->hoverRegion().box.max.x, 0.0f);
    EXPECT_TRUE(scene()->pointPick(info, windowOf(m), false));
    EXPECT_EQ(info.kind, 7);
    EXPECT_EQ(info.model, nullptr);
    EXPECT_GT(scene()->frame()->pickRegion().box.max.x, 0.0f);
    // A region of status 1 is never hovered.
    ValidRegion closed = scene()->frame()->validRegions().front();
    closed.state = 1;
    scene()->frame()->setValidRegions({closed});
    // A region ending at 2 is planted as a mark. It must survive the hover over the closed region,
    // while the later hover over empty space resets it to 0.
    ValidRegion previous;
    previous.box = bramesh::AABB(V(1, 1, 0), V(2, 2, 0));
    scene()->frame()->setHoverRegion(previous);
    EXPECT_FALSE(scene()->pointPick(info, windowOf(m), true));
    EXPECT_EQ(scene()->frame()->hoverRegion().box.max.x, 2.0f);
    // Empty space clears it.
    EXPECT_FALSE(scene()->pointPick(info, V2(1, 1), true));
    EXPECT_EQ(scene()->frame()->hoverRegion().box.max.x, 0.0f);
    // Type 0 and 4 pick models.
    scene()->setPackingRegionType(PackingNozzleCnt::Drawn, true);
    EXPECT_TRUE(scene()->pointPick(info, windowOf(m), false));
    EXPECT_EQ(info.model, m);
}

TEST_F(PickConvertTest, PlatformHolesAndRectangles)
{
    scene()->setView(ViewMode::Top);
    const V centre = scene()->sceneToViewport(V(0, 0, 0));
    EXPECT_TRUE(scene()->pointPickPlatform(V2(centre.x, centre.y)));
    const V beyond = scene()->sceneToViewport(V(frameSize.x / 2 + 5, 0, 0));
    EXPECT_FALSE(scene()->pointPickPlatform(V2(beyond.x, beyond.y)));
    // Seen from below the plate lies in front; looking up from under it
    // the ray meets the plane behind the eye when the camera is turned away.
    scene()->setView(ViewMode::Front);
    EXPECT_FALSE(scene()->pointPickPlatform(V2(400, 590)));

    PickInfo hole;
    // Unlike pointPick, which sets the distance to FLOAT_MAX on a miss, a missed hole pick leaves
    // the given distance alone.
    hole.distance = 42.0f;
    EXPECT_FALSE(scene()->pointPickHole(hole, V2(400, 300)));
    EXPECT_EQ(hole.distance, 42.0f);

    auto a = boxModel(V(-40, -5, 0), V(-30, 5, 10));
    auto b = boxModel(V(30, -5, 0), V(40, 5, 10));
    auto hidden = boxModel(V(-5, -5, 0), V(5, 5, 10));
    hidden->setVisible(false);
    for (auto& m : {a, b, hidden})
        scene()->addModel(m, false);
    const V2 pa = windowOf(a), pb = windowOf(b);
    // The list starts with one blank record. A result of exactly two shows that old entries are
    // dropped and that the hidden box between the visible ones is left out.
    std::vector<PickInfo> picks{PickInfo()};
    ASSERT_TRUE(scene()->rectanglePick(picks, V2(pa.x - 5, pa.y - 5), V2(pb.x + 5, pb.y + 5)));
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].model, a);
    EXPECT_EQ(picks[1].model, b);
    std::vector<PickInfo> reversed;
    // The x corners are swapped here, so the rectangle may be dragged from either side. The miss
    // below also empties the list instead of keeping the last result.
    ASSERT_TRUE(scene()->rectanglePick(reversed, V2(pb.x + 5, pa.y - 5), V2(pa.x - 5, pb.y + 5)));
    EXPECT_EQ(reversed.size(), 2u);
    EXPECT_FALSE(scene()->rectanglePick(reversed, V2(1, 1), V2(3, 3)));
    EXPECT_TRUE(reversed.empty());
}

TEST_F(PickConvertTest, Conversions)
{
    scene()->rotate(V(20, 0, 35), V(0, 0, 0), RotateSpace::SceneSpace);
    double mv1[16], p1[16], mv2[16], p2[16];
    scene()->getModelViewMat(mv1, p1);
    scene()->getMvProjectMatrix(mv2, p2);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(mv1[i], mv2[i]);
        EXPECT_EQ(p1[i], p2[i]);
    }
    // Column order: the translation sits in elements 12 to 14.
    const bramesh::Matrix4 mv = scene()->modelViewMatrix();
    // Matrix4 is indexed by row and then column, while the array runs column by column: element 12
    // is 3 * 4 + 0, row 0 of column 3, and 14 is row 2.
    EXPECT_FLOAT_EQ(float(mv1[12]), mv[0][3]);
    EXPECT_FLOAT_EQ(float(mv1[14]), mv[2][3]);

    for (const V& p : {V(0, 0, 0), V(10, -20, 30), V(-50, 40, 5)}) {
        const V w = scene()->sceneToViewport(p);
        // Whole pixels: move the point onto the pixel it lands in (the depth
        // is a float, good to a few hundredths of a pixel here).
        const V snapped = scene()->viewportToScene(int(std::lround(w.x)), int(std::lround(w.y)), w.z);
        const V back = scene()->sceneToViewport(snapped);
        EXPECT_NEAR(back.x, std::lround(w.x), 0.06f);
        EXPECT_NEAR(back.y, std::lround(w.y), 0.06f);
        // The casts cut off the fraction, which can move the pixel by almost one, so the point
        // returns only near p and the bound is as wide as 2.
        const V exact = scene()->viewportToScene(int(w.x), int(w.y), w.z);
        EXPECT_LT((exact - p).length(), 2.0f);
    }
}

TEST_F(PickConvertTest, PointOnThePlane)
{
    scene()->setView(ViewMode::Top);
    const Scene::PlanePoint at10 = scene()->getPointOnXYPlane(V2(400, 300), 10.0f, false);
    EXPECT_EQ(at10.position.z, 10.0f);
    EXPECT_NEAR(at10.position.x, 0.0f, 1.0f);
    EXPECT_GT(at10.distance, 0.0f);

    // Far outside the frame's scene box: clamped onto its border.
    scene()->frustum()->mouseScale(400, 300, 0.01f);
    const Scene::PlanePoint free = scene()->getPointOnXYPlane(V2(0, 0), 0.0f, false);
    const Scene::PlanePoint clamped = scene()->getPointOnXYPlane(V2(0, 0), 0.0f, true);
    const bramesh::AABB box = scene()->frame()->sceneBox();
    ASSERT_LT(free.position.x, box.min.x);
    EXPECT_EQ(clamped.position.x, box.min.x);
    EXPECT_EQ(clamped.position.y, box.min.y);
    EXPECT_LT(clamped.distance, free.distance);

    // A ray along the plate: the far point, no division.
    scene()->setView(ViewMode::Front);
    scene()->setViewMatrix(bramesh::Matrix4::identity);
    const Scene::PlanePoint level = scene()->getPointOnXYPlane(V2(400, 300), 0.0f, false);
    EXPECT_TRUE(std::isfinite(level.position.x));
    EXPECT_GT(level.position.y, 900.0f);
}

TEST(DrawingPinTest, StandsAlongTheDirection)
{
    DrawingPin pin;
    EXPECT_FALSE(pin.isVisible());
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(1));
    pin.update(V(1, 2, 3), V(0, 0, 5), model);
    EXPECT_TRUE(pin.isVisible());
    EXPECT_EQ(pin.direction().z, 5.0f);
    const bramesh::Matrix4& t = pin.transform();
    // The direction keeps its length of 5, but the transform carries no scale: its upper 3 by 3
    // part is the identity for a pin along +z, and the position sits in column 3.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(t[r][c], r == c ? 1.0f : 0.0f, 1e-6f);
    EXPECT_EQ(t[0][3], 1.0f);
    EXPECT_EQ(t[2][3], 3.0f);

    // Straight down is a special case: the cross product of (0, 0, 1) and its opposite is zero and
    // gives no axis to turn about. The tip must still land at z = -1.
    pin.update(V(0, 0, 0), V(0, 0, -1), model);
    const V tip = PublicFunc::transformPoint(pin.transform(), V(0, 0, 1));
    EXPECT_NEAR(tip.z, -1.0f, 1e-5f);
    pin.update(V(0, 0, 0), V(3, 0, 0), model);
    const V side = PublicFunc::transformPoint(pin.transform(), V(0, 0, 1));
    EXPECT_NEAR(side.x, 1.0f, 1e-5f);

    pin.setModel(nullptr);
    EXPECT_FALSE(pin.isVisible());
    // Taking the model away hides the pin but leaves its last direction in place.
    EXPECT_EQ(pin.direction().x, 3.0f);
    EXPECT_FALSE(pin.hasMesh());
    pin.render(); // no mesh, no context: nothing happens

    VisualTriangle facet;
    const bramesh::Triangle tri(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0));
    facet.setTriangle(tri);
    EXPECT_EQ(facet.getVertex(1).x, 1.0f);
    EXPECT_EQ(facet.getNormal().z, tri.getNormal().z);
}

TEST_F(PickConvertTest, PickedFacetAndPinThroughTheScene)
{
    auto m = boxModel(V(-5, -5, 0), V(5, 5, 10));
    scene()->addModel(m, false);
    scene()->updateDrawingPin(V(0, -5, 5), V(0, -1, 0), m);
    EXPECT_TRUE(scene()->isDrawingPinShown());
    scene()->resetDrawingPin();
    EXPECT_FALSE(scene()->isDrawingPinShown());

    scene()->setPickedFacet(bramesh::Triangle(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)), m);
    scene()->showPickedFacet(true);
    EXPECT_TRUE(scene()->pickedFacet().isShown());
    // The facet was set for this model, so removing the model must hide the mark as well.
    scene()->removeModel(m);
    EXPECT_FALSE(scene()->pickedFacet().isShown());
}

} // namespace
} // namespace graph::test
