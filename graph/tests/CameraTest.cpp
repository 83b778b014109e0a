/*
 * Checks the frustum's window, zoom and pan arithmetic, then the camera and the scene that
 * combines both into matrices. The frustum cases work from an 800 by 600 window, because zoom and
 * pan turn pixels into fractions of the window and change nothing before one is set. Their result
 * is read from the first two rows of viewAdjust: the scale sits on the diagonal and the shift in
 * column 3, in units where the window runs from -1 to 1.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "graph/Camera.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

using graph::Frustum;
using graph::ProjectionMode;

namespace {

bramesh::Matrix4 adjusted(const Frustum& f)
{
    return f.viewAdjust();
}

// Builds the whole projection and gives false at the first NaN or infinity, which is how a
// division by a zero window or rectangle size would show.
bool allFinite(const Frustum& f)
{
    double m[16];
    f.projectMatrix(m);
    for (double v : m)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

TEST(Frustum, WindowSizeSetsTheNearWindow)
{
    Frustum f(ProjectionMode::Perspective);
    f.setFar(2000.0f);
    f.setWindowSize(800.0f, 600.0f);
    // The near window keeps a height of 2 and takes its width from the aspect ratio: 800 / 600 =
    // 1.3333 on either side of the centre. The first projection entry is then near / right =
    // 2.4142 / 1.3333 = 1.8107.
    EXPECT_NEAR(f.left(), -1.3333f, 1e-4);
    EXPECT_NEAR(f.right(), 1.3333f, 1e-4);
    EXPECT_EQ(f.bottom(), -1.0f);
    EXPECT_EQ(f.top(), 1.0f);
    EXPECT_NEAR(f.nearDistance(), 2.4142135f, 1e-6);
    EXPECT_NEAR(f.projection()[0][0], 1.8107f, 1e-4);
    double gl[16];
    f.projectMatrix(gl);
    // Column-major: element 14 is row 2, column 3.
    EXPECT_DOUBLE_EQ(gl[14], f.projection()[2][3]);
    // Element 11 is row 3, column 2. The -1 there makes w the negated view z, which the
    // perspective divide needs.
    EXPECT_DOUBLE_EQ(gl[11], -1.0);
}

TEST(Frustum, SetFarWithTheSameValueLeavesItClean)
{
    Frustum f(ProjectionMode::Perspective);
    f.setWindowSize(800, 600);
    f.setFar(2000.0f);
    (void)f.projection();
    // Reading the projection is what clears the flag; without that read it would still be raised
    // from the setters above.
    ASSERT_FALSE(f.isDirty());
    f.setFar(2000.0f);
    EXPECT_FALSE(f.isDirty());
    f.setFar(2500.0f);
    EXPECT_TRUE(f.isDirty());
}

TEST(Frustum, OrthographicWindow)
{
    Frustum f(ProjectionMode::Orthographic);
    f.setFar(2000.0f);
    f.setWindowSize(800, 600);
    const bramesh::Matrix4& p = f.projection();
    EXPECT_NEAR(p[0][0], 2 / (2 * 1.33333f), 1e-4);
    EXPECT_NEAR(p[1][1], 1.0f, 1e-6);
    EXPECT_NEAR(p[2][2], -2 / (2000 - 2.4142135f), 1e-6);
    EXPECT_EQ(p[3][3], 1.0f);
}

struct AdjustCase
{
    const char* name;
    void (*apply)(Frustum&);
    float row0[4];
    float row1[4];
};

TEST(Frustum, ZoomAndPanTable)
{
    // Pixels become window units before the edit applies. Scaling by 2 at (600, 450) holds the
    // point (0.5, 0.5) still, so the shift is (1 - 2) * 0.5 = -0.5. Fitting (100,100)-(300,200)
    // takes the smaller of 800 / 200 = 4 and 600 / 100 = 6, and its centre (-0.5, -0.5) then needs
    // a shift of 4 * 0.5 = 2.
    const AdjustCase cases[] = {
        {"scale at centre doubles", [](Frustum& f) { f.mouseScale(400, 300, 2); }, {2, 0, 0, 0}, {0, 2, 0, 0}},
        {"scale at (600, 450)", [](Frustum& f) { f.mouseScale(600, 450, 2); }, {2, 0, 0, -0.5f}, {0, 2, 0, -0.5f}},
        {"scale at corner keeps it", [](Frustum& f) { f.mouseScale(0, 0, 2); }, {2, 0, 0, 1}, {0, 2, 0, 1}},
        {"pan by 100 pixels", [](Frustum& f) { f.translate(10, 10, 110, 10); }, {1, 0, 0, 0.25f}, {0, 1, 0, 0}},
        {"fit a centred full-width rectangle",
         [](Frustum& f) { f.zoomToFit(bramesh::Rect({0, 100}, {800, 500})); }, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"fit (100,100)-(300,200)", [](Frustum& f) { f.zoomToFit(bramesh::Rect({100, 100}, {300, 200})); },
         {4, 0, 0, 2}, {0, 4, 0, 2}},
        {"fit a rectangle without area", [](Frustum& f) { f.zoomToFit(bramesh::Rect({100, 100}, {100, 100})); },
         {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"fit a line", [](Frustum& f) { f.zoomToFit(bramesh::Rect({100, 100}, {300, 100})); }, {1, 0, 0, 0},
         {0, 1, 0, 0}},
        {"fit the empty rectangle", [](Frustum& f) { f.zoomToFit(bramesh::Rect::invalid); }, {1, 0, 0, 0},
         {0, 1, 0, 0}},
    };
    for (const AdjustCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new frustum, so no row starts from the adjustment an earlier one left.
        Frustum f(ProjectionMode::Perspective);
        f.setFar(2000);
        f.setWindowSize(800, 600);
        c.apply(f);
        const bramesh::Matrix4 m = adjusted(f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(m[0][i], c.row0[i], 1e-5) << "row 0 column " << i;
            EXPECT_NEAR(m[1][i], c.row1[i], 1e-5) << "row 1 column " << i;
        }
        EXPECT_TRUE(allFinite(f));
    }
}

TEST(Frustum, ZeroWindowLeavesTheFrustumAsItWas)
{
    const float sizes[][2] = {{0, 600}, {800, 0}, {0, 0}, {-5, 10}, {std::numeric_limits<float>::infinity(), 10}};
    for (const auto& s : sizes) {
        Frustum f(ProjectionMode::Perspective);
        f.setFar(2000);
        f.setWindowSize(800, 600);
        f.setWindowSize(s[0], s[1]);
        EXPECT_FLOAT_EQ(f.width(), 800);
        EXPECT_FLOAT_EQ(f.height(), 600);
        // Zooming after the refused size shows that the arithmetic still runs on the kept 800 by
        // 600.
        f.mouseScale(10, 10, 2);
        EXPECT_TRUE(allFinite(f));
    }
    // Never given a window: zoom and pan change nothing.
    Frustum bare(ProjectionMode::Perspective);
    bare.mouseScale(1, 1, 2);
    bare.translate(0, 0, 5, 5);
    bare.zoomToFit(bramesh::Rect({0, 0}, {10, 10}));
    EXPECT_EQ(bare.viewAdjust(), bramesh::Matrix4::identity);
}

TEST(Camera, ViewMatrixFollowsThePosition)
{
    graph::Camera camera({0, -1000, 0}, {0, 1000, 0}, {0, 0, 1});
    // Looking along +y: the eye sits at z = 0 in view space; the origin lies
    // 1000 in front of it (negative view z).
    const bramesh::Vector3 origin = camera.getViewMatrix() * bramesh::Vector3(0, 0, 0);
    EXPECT_NEAR(origin.z, -1000.0f, 1e-3);
    camera.setPosition({0, -500, 0});
    EXPECT_NEAR((camera.getViewMatrix() * bramesh::Vector3(0, 0, 0)).z, -500.0f, 1e-3);
    EXPECT_FLOAT_EQ(camera.position().y, -500.0f);
}

TEST(Camera, SceneMatricesAreCameraTimesSceneView)
{
    graph::Scene scene;
    double mv[16], proj[16];
    scene.getMvProjectMatrix(mv, proj); // no camera yet: identity
    EXPECT_EQ(mv[0], 1.0);
    EXPECT_EQ(proj[10], 1.0);
    scene.setViewPort(0, 0, 800, 600);
    // The viewport was set before the camera existed, yet proj[0] below must show its aspect
    // ratio; the later resize must reach the existing frustum too.
    scene.createCamera();
    bramesh::Matrix4 rotate = bramesh::Matrix4::identity;
    rotate[0][3] = 5.0f; // a scene view that moves by 5 in x
    scene.setViewMatrix(rotate);
    scene.getModelViewMat(mv, proj);
    bramesh::Matrix4 m;
    graph::PublicFunc::fromGLMatrix(mv, m);
    EXPECT_EQ(m, scene.camera()->getViewMatrix() * rotate);
    EXPECT_NEAR(proj[0], 2.4142135 / (800.0 / 600.0), 1e-4);
    scene.setViewPort(0, 0, 400, 400);
    EXPECT_FLOAT_EQ(scene.frustum()->width(), 400.0f);
}
