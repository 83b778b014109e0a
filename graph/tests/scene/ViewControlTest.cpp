/*
 * Checks how the scene turns, zooms and fits its view. Rotation is kept in the scene's view matrix
 * and zoom in the frustum's viewAdjust(), so a test runs one operation and compares the matrix
 * that should, or should not, have changed. Where the size on screen matters, the volume or a
 * model is projected through view, camera, projection and viewport into window pixels. Those pixel
 * values rest on the 800 x 600 viewport that SetUp() sets before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SceneFixture.h"
#include "graph/Camera.h"
#include "graph/PublicFunc.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;

class ViewControlTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene()->setViewPort(0, 0, 800, 600);
        scene()->createCamera();
        scene()->setViewMatrix(bramesh::Matrix4::identity);
    }
    void TearDown() override
    {
        // Takes back the test's rotation before the base fixture cleans up, so it can't reach a
        // later test.
        scene()->setViewMatrix(bramesh::Matrix4::identity);
        SceneTest::TearDown();
    }

    // Window rectangle of the build volume, as canScale measures it.
    bramesh::Rect volumeRect() const
    {
        // Projection, viewport and view are read anew on each call, so the rectangle shows the
        // zoom as it is now; a result taken before a zoom is stale afterwards.
        double projection[16];
        scene()->frustum()->projectMatrix(projection);
        int viewport[4];
        scene()->getViewport(viewport);
        return PublicFunc::calcProjectRect(scene()->frame()->frameVertices(),
                                           scene()->getCameraViewMatrix() * scene()->getViewMatrix(), projection,
                                           viewport);
    }

    // Compares all 16 elements by absolute difference. The matrices come from float arithmetic, so
    // exact equality would be too strict.
    static bool sameMatrix(const bramesh::Matrix4& a, const bramesh::Matrix4& b, float tol = 1e-5f)
    {
        for (int i = 0; i < 16; ++i)
            if (std::fabs(a.data()[i] - b.data()[i]) > tol)
                return false;
        return true;
    }
};

TEST_F(ViewControlTest, PresetViewsResetTheRotationAndFitTheVolume)
{
    // Starts from a turned view, so the identity found below shows that the preset cleared the
    // rotation.
    scene()->rotate(V(33, 12, -70), V(5, 6, 7), RotateSpace::SceneSpace);
    scene()->setView(ViewMode::Front);
    EXPECT_EQ(scene()->viewMode(), ViewMode::Front);
    EXPECT_TRUE(sameMatrix(scene()->getViewMatrix(), bramesh::Matrix4::identity));
    // The volume fills the view less a 10 % margin of its size on one side.
    const bramesh::Rect r = volumeRect();
    // A margin of 10 % on both sides makes the factor 1.2: the volume spans about 667 of the 800
    // pixels or 500 of the 600. Just one side has to match, since the proportions leave the other
    // one smaller.
    const float w = r.getSize().x, h = r.getSize().y;
    const bool widthFits = std::fabs(w * 1.2f - 800.0f) < 2.0f;
    const bool heightFits = std::fabs(h * 1.2f - 600.0f) < 2.0f;
    EXPECT_TRUE(widthFits || heightFits) << w << " x " << h;
    EXPECT_NEAR(r.getCenter().x, 400.0f, 1.0f);
    EXPECT_NEAR(r.getCenter().y, 300.0f, 1.0f);

    // Top: Rx(90) turns +z toward the viewer (-y).
    scene()->setView(ViewMode::Top);
    const V up = PublicFunc::transformPoint(scene()->getViewMatrix(), V(0, 0, 1));
    EXPECT_NEAR(up.y, -1.0f, 1e-5f);
    // This preset brings +x to the front, toward the viewer at -y.
    scene()->setView(ViewMode::Right);
    const V right = PublicFunc::transformPoint(scene()->getViewMatrix(), V(1, 0, 0));
    EXPECT_NEAR(right.y, -1.0f, 1e-5f);
}

TEST_F(ViewControlTest, FreeAndUnknownViewsOnlyStoreTheMode)
{
    scene()->rotate(V(20, 0, 40), V(0, 0, 0), RotateSpace::SceneSpace);
    // With a rotation and a zoom in place, a reset or a new fit by setView() would show in one of
    // the two matrices.
    scene()->scale(1.5f);
    const bramesh::Matrix4 v = scene()->getViewMatrix();
    const bramesh::Matrix4 zoom = scene()->frustum()->viewAdjust();
    for (int mode : {7, 8, 100}) {
        scene()->setView(static_cast<ViewMode>(mode));
        EXPECT_EQ(static_cast<int>(scene()->viewMode()), mode);
        EXPECT_TRUE(sameMatrix(scene()->getViewMatrix(), v));
        EXPECT_TRUE(sameMatrix(scene()->frustum()->viewAdjust(), zoom));
    }
}

TEST_F(ViewControlTest, RotationPivots)
{
    // The pivot maps onto itself. The point (11, 0, 0) lies 1 to its right, and a quarter turn
    // about z puts it 1 above, at (10, 1, 0).
    scene()->rotate(V(0, 0, 90), V(10, 0, 0), RotateSpace::SceneSpace);
    const V fixed = PublicFunc::transformPoint(scene()->getViewMatrix(), V(10, 0, 0));
    EXPECT_NEAR(fixed.x, 10.0f, 1e-4f);
    EXPECT_NEAR(fixed.y, 0.0f, 1e-4f);
    const V turned = PublicFunc::transformPoint(scene()->getViewMatrix(), V(11, 0, 0));
    EXPECT_NEAR(turned.x, 10.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-4f);

    // In view space the pivot is taken after V: the scene point that V
    // maps onto the pivot stays put.
    scene()->setViewMatrix(bramesh::Matrix4::identity);
    scene()->rotate(V(0, 0, 90), V(0, 0, 0), RotateSpace::SceneSpace);
    const bramesh::Matrix4 before = scene()->getViewMatrix();
    scene()->rotate(V(90, 0, 0), V(0, 5, 0), RotateSpace::ViewSpace);
    // The first turn maps (5, 0, 0) onto (0, 5, 0), so (5, 0, 0) is the scene point that must stay
    // in place under the second turn.
    const V scenePoint = PublicFunc::transformPoint(before.inverse(), V(0, 5, 0));
    const V after = PublicFunc::transformPoint(scene()->getViewMatrix(), scenePoint);
    EXPECT_NEAR(after.x, 0.0f, 1e-4f);
    EXPECT_NEAR(after.y, 5.0f, 1e-4f);
    EXPECT_NEAR(after.z, 0.0f, 1e-4f);

    const bramesh::Matrix4 v = scene()->getViewMatrix();
    // A space value of 5 must leave the view as it is.
    scene()->rotate(V(10, 10, 10), V(0, 0, 0), static_cast<RotateSpace>(5));
    EXPECT_TRUE(sameMatrix(scene()->getViewMatrix(), v));
}

TEST_F(ViewControlTest, ZoomLimits)
{
    scene()->setView(ViewMode::Front);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A factor has to be positive and finite; NaN needs its own entry because it fails every
    // ordinary comparison.
    for (float f : {0.0f, -1.0f, inf, -inf, nan})
        EXPECT_FALSE(scene()->canScale(f)) << f;
    EXPECT_TRUE(scene()->canScale(1.0f));

    const bramesh::Rect r = volumeRect();
    const float w = r.getSize().x, h = r.getSize().y;
    // The lower limit looks at the smaller side. The factor is the wanted size over the present
    // one: from 500 pixels, 179 needs 0.358.
    const float smaller = std::min(w, h);
    // Shrinking the smaller side to 179 pixels is refused, to 181 allowed.
    EXPECT_FALSE(scene()->canScale(179.0f / smaller));
    EXPECT_TRUE(scene()->canScale(181.0f / smaller));
    // Growing past 18 viewports is refused.
    EXPECT_FALSE(scene()->canScale((18.0f * 800.0f + 1.0f) / w));
    // Neither side may pass 18 viewports, which is 14400 pixels across or 10800 down, so the
    // largest allowed factor is the smaller of the two quotients.
    EXPECT_TRUE(scene()->canScale(std::min((18.0f * 800.0f - 1.0f) / w, (18.0f * 600.0f - 1.0f) / h)));

    // A refused zoom leaves the view as it is.
    const bramesh::Matrix4 zoom = scene()->frustum()->viewAdjust();
    // Both zooms are far outside the limits: after the fit one side has about 500 or 667 pixels,
    // which 0.01 would shrink to under 7 and 1000 would blow up to at least 500000.
    scene()->scale(0.01f);
    scene()->mouseScale(1000.0f, 10.0f, 10.0f);
    EXPECT_TRUE(sameMatrix(scene()->frustum()->viewAdjust(), zoom));

    // Once the volume is only 150 pixels wide, zooming out further is
    // refused and zooming in is allowed.
    scene()->frustum()->mouseScale(400.0f, 300.0f, 150.0f / smaller);
    // The frustum was scaled directly because the scene's own zoom would have refused a size this
    // small.
    EXPECT_NEAR(std::min(volumeRect().getSize().x, volumeRect().getSize().y), 150.0f, 1.0f);
    EXPECT_FALSE(scene()->canScale(0.99f));
    // This leaves about 151 pixels, still under the lower limit, but it is allowed because it
    // grows the volume. Otherwise a view that got too small could never be zoomed back in.
    EXPECT_TRUE(scene()->canScale(1.01f));
    EXPECT_TRUE(scene()->canScale(10.0f));

    // No viewport area: every zoom is refused.
    scene()->setViewPort(100, 0, 100, 600);
    // The viewport is given by its edges, and here left and right are both 100.
    EXPECT_FALSE(scene()->canScale(1.0f));
    scene()->setViewPort(0, 0, 800, 600);
}

TEST_F(ViewControlTest, RubberBandCornersInEitherOrder)
{
    scene()->setView(ViewMode::Front);
    const bramesh::Matrix4 start = scene()->frustum()->viewAdjust();
    scene()->scaleToFitWindow(300, 200, 500, 350);
    const bramesh::Matrix4 first = scene()->frustum()->viewAdjust();
    EXPECT_FALSE(sameMatrix(first, start));
    // Clears the zoom and fits again, so the second band starts from the same view as the first.
    // Without this the two results could not be compared.
    scene()->frustum()->zoomToFit(bramesh::Rect());
    scene()->setView(ViewMode::Front);
    scene()->scaleToFitWindow(500, 350, 300, 200);
    EXPECT_TRUE(sameMatrix(scene()->frustum()->viewAdjust(), first, 1e-4f));
    // A band without area is no zoom.
    const bramesh::Matrix4 now = scene()->frustum()->viewAdjust();
    // Both corners share x = 10, so the band has no width.
    scene()->scaleToFitWindow(10, 10, 10, 40);
    EXPECT_TRUE(sameMatrix(scene()->frustum()->viewAdjust(), now));
}

TEST_F(ViewControlTest, CameraDistanceFollowsTheSceneSize)
{
    struct Case
    {
        float side;
    };
    // The frame's scene box reaches 1.75 diagonals around the volume.
    for (float side : {40.0f, 170.0f}) {
        SCOPED_TRACE(side);
        // The scene is handed the new frame as a raw pointer, and the test doesn't delete it.
        scene()->setFrame(new BaseFrame(MachineType::Standard, V(side, side, side), NozzleArea{}, 17.574f, 17.574f,
                                        7, scene()));
        const bramesh::AABB box = scene()->frame()->sceneBox();
        const float length = (box.max - box.min).length();
        scene()->updateCamera();
        // The distance is the diagonal of the scene box but at least 1000. A side of 40 stays
        // below that floor and a side of 170 goes above it, so both cases are met; the far plane
        // lies at twice the distance.
        const float expected = length > 1000.0f ? length : 1000.0f;
        EXPECT_NEAR(scene()->camera()->position().y, -expected, 1e-2f);
        EXPECT_NEAR(scene()->frustum()->farDistance(), 2.0f * expected, 2e-2f);
    }
    // Models far away widen the box too.
    auto far = boxModel(V(900, 900, 0), V(910, 910, 10));
    scene()->addModel(far, false);
    scene()->updateCamera();
    EXPECT_LT(scene()->camera()->position().y, -1500.0f);
}

TEST_F(ViewControlTest, FitsFrameModelsAndPlate)
{
    scene()->setView(ViewMode::Top);
    auto m = boxModel(V(10, 10, 0), V(20, 30, 5));
    scene()->addModel(m, false);
    scene()->scaleToFit({m});
    double projection[16];
    scene()->frustum()->projectMatrix(projection);
    int viewport[4];
    scene()->getViewport(viewport);
    // With 20 % on each side the factor is 1.4: the side that limits the fit spans about 571 of
    // 800 pixels or 429 of 600. The larger of the two ratios picks that side.
    const bramesh::Rect r = PublicFunc::getModelProjectRect(
        {m}, scene()->getCameraViewMatrix() * scene()->getViewMatrix(), projection, viewport);
    // 20 % margin on each side of the model's rectangle.
    EXPECT_NEAR(std::max(r.getSize().x / 800.0f, r.getSize().y / 600.0f) * 1.4f, 1.0f, 0.01f);
    EXPECT_NEAR(r.getCenter().x, 400.0f, 1.0f);

    const bramesh::Matrix4 zoom = scene()->frustum()->viewAdjust();
    // An empty list gives nothing to fit, so the zoom stays.
    scene()->scaleToFit(std::vector<std::shared_ptr<Model>>{});
    EXPECT_TRUE(sameMatrix(scene()->frustum()->viewAdjust(), zoom));
    scene()->scaleToTray();
    EXPECT_FALSE(sameMatrix(scene()->frustum()->viewAdjust(), zoom));

    // Shell and defect fits need a mesh model and an index.
    const bramesh::Matrix4 tray = scene()->frustum()->viewAdjust();
    // An index of -1 and a null model must both return without touching the zoom.
    scene()->scaleToFitShell(m, -1, true);
    scene()->scaleToFitHole(nullptr, 0, false, 0);
    EXPECT_TRUE(sameMatrix(scene()->frustum()->viewAdjust(), tray));
}

TEST_F(ViewControlTest, ProjectionModeSwitchFitsAndAsksARedraw)
{
    // Clears the pending update first, so the redraw found below can only come from the switch.
    scene()->setPendingUpdate(UpdateType::None);
    scene()->setProjectionMode(ProjectionMode::Orthographic);
    EXPECT_EQ(scene()->projectionMode(), ProjectionMode::Orthographic);
    EXPECT_EQ(scene()->frustum()->projectMode(), ProjectionMode::Orthographic);
    EXPECT_EQ(scene()->pendingUpdate(), UpdateType::Redraw);
    scene()->setProjectionMode(ProjectionMode::Perspective);
    EXPECT_EQ(scene()->frustum()->projectMode(), ProjectionMode::Perspective);
}

} // namespace
} // namespace graph::test
