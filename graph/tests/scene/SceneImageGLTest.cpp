// Off-screen pictures of real models, kept as PNG artefacts.

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <QDir>

#include "GLDrawFixture.h"
#include "ShapeData.h"
#include "graph/BaseFrame.h"
#include "graph/MeshModel.h"
#include "graph/PickContainer.h"
#include "graph/Tray.h"

using namespace graph;
using namespace graph::test;

namespace {

// Returns null when the mesh cannot be loaded. Uniform mode makes the whole model take the colour
// given for slot 0.
std::shared_ptr<MeshModel> loadShape(const char* name, const Color& colour)
{
    auto mesh = loadShapeMesh(name);
    if (!mesh)
        return nullptr;
    auto m = std::make_shared<MeshModel>(mesh);
    m->setColor(colour, 0);
    m->setColorMode(ColorMode::Uniform, false);
    return m;
}

void keep(const QImage& image, const char* name)
{
    // The pictures are for looking at: the result of save is not checked, so a failed write does
    // not fail a case.
    const QString dir = QStringLiteral(TES_BINARY_DIR "/test-artefacts");
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
}

// Rows and columns holding a pixel that is not the white background.
struct Extent
{
    // The start values lie outside every picture, so the first coloured pixel replaces all four.
    // If there is none, right stays -1, which the cases use as the sign of a blank picture.
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};

Extent extentOf(const QImage& image)
{
    Extent e;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // One channel below 235 is enough: (240, 240, 200) counts as drawn, while (240, 240,
            // 240) still passes as background.
            if (qRed(p) < 235 || qGreen(p) < 235 || qBlue(p) < 235) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
        }
    return e;
}

bool alphaIsOne(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

class SceneImageTest : public GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        Scene* s = Singleton<Scene>::getInstance();
        // The scene outlives a case, so models, tray and view are set to a known state before each
        // one.
        s->clearModel();
        s->setProjNewTray("Tray");
        s->setView(ViewMode::Default);
    }
    void TearDown() override
    {
        Scene* s = Singleton<Scene>::getInstance();
        s->clearModel();
        s->setViewMatrix(bramesh::Matrix4::identity);
        s->setViewPort(0, 0, 256, 256);
        // The test's own context is made current again, as after the picture calls, so that the
        // base TearDown runs in it.
        ctx->makeCurrent();
        GLDrawTest::TearDown();
    }
};

TEST_F(SceneImageTest, ModelPicturesFillTheirShare)
{
    Scene* s = Singleton<Scene>::getInstance();
    auto bunny = loadShape("bunny.stl", Color(0.9f, 0.3f, 0.1f, 1.0f));
    auto cone = loadShape("cone.stl", Color(0.1f, 0.5f, 0.9f, 1.0f));
    ASSERT_TRUE(bunny && cone);
    // Moves the cone 60 along x, so the picture has to frame the joint extent of two models rather
    // than a single one.
    cone->translate(bramesh::Vector3(60, 0, 0));
    s->addModel(bunny, false);
    s->addModel(cone, false);
    struct Case
    {
        int w, h;
        float fill;
        const char* name;
    };
    for (const Case c : {Case{280, 280, 0.9f, "scene-model-280x280"}, Case{800, 600, 0.9f, "scene-model-800x600"},
                         Case{280, 280, 1.0f, "scene-model-280x280-full"}}) {
        SCOPED_TRACE(c.name);
        const QImage image = s->getModelImage(s->getModel(), c.w, c.h, c.fill, false);
        // Taking a picture may leave another GL context current, so the test's own is restored
        // before going on.
        ctx->makeCurrent();
        ASSERT_EQ(image.size(), QSize(c.w, c.h));
        keep(image, c.name);
        EXPECT_TRUE(alphaIsOne(image));
        const Extent e = extentOf(image);
        // With nothing drawn, left would still be INT_MAX and the spans below would mean nothing.
        ASSERT_GE(e.right, 0);
        // The larger extent spans fill of the picture; the smaller is centred.
        const float spanX = float(e.right + 1 - e.left) / float(c.w);
        const float spanY = float(e.bottom + 1 - e.top) / float(c.h);
        // For 280 pixels and a fill of 0.9 the larger extent covers about 252 pixels, which leaves
        // 14, or 0.05 of the picture, on either side. Both bounds are inclusive, hence the + 1 in
        // the spans.
        EXPECT_NEAR(std::max(spanX, spanY), c.fill, 0.03f);
        // Margins are checked along the filling axis; those of the other axis depend on the
        // proportions of the models.
        if (spanX >= spanY) {
            EXPECT_NEAR(float(e.left) / c.w, (1.0f - c.fill) / 2, 0.02f);
            EXPECT_NEAR(float(c.w - 1 - e.right) / c.w, (1.0f - c.fill) / 2, 0.02f);
        } else {
            EXPECT_NEAR(float(e.top) / c.h, (1.0f - c.fill) / 2, 0.02f);
            EXPECT_NEAR(float(c.h - 1 - e.bottom) / c.h, (1.0f - c.fill) / 2, 0.02f);
        }
    }
    // From above the picture does not turn with the view; the current view does.
    const QImage top1 = s->getModelImage(s->getModel(), 200, 200, 0.9f, false);
    const QImage view1 = s->getModelImage(s->getModel(), 200, 200, 0.9f, true);
    // Turns the view, not the models, by 90 degrees about z. Pictures from above must therefore
    // match pixel for pixel, while those of the current view must differ.
    s->rotate(bramesh::Vector3(0, 0, 90), bramesh::Vector3(0, 0, 0), RotateSpace::SceneSpace);
    const QImage top2 = s->getModelImage(s->getModel(), 200, 200, 0.9f, false);
    const QImage view2 = s->getModelImage(s->getModel(), 200, 200, 0.9f, true);
    ctx->makeCurrent();
    EXPECT_EQ(top1, top2);
    EXPECT_NE(view1, view2);
    keep(view2, "scene-model-current-view");
}

TEST_F(SceneImageTest, TrayPictureHasThePlateProportions)
{
    Scene* s = Singleton<Scene>::getInstance();
    s->setFrame(new BaseFrame(MachineType::Standard, bramesh::Vector3(400, 300, 200), NozzleArea{}, 17.574f,
                              14.556f, 6, s));
    // The height of -1 is worked out from the plate: 280 * 300 / 400 = 210.
    const QImage empty = s->getTrayModelImage(s->currentTray(), 280, -1);
    ctx->makeCurrent();
    ASSERT_EQ(empty.size(), QSize(280, 210));
    // An empty tray gives a purely white picture, so whatever extentOf finds later comes from a
    // model and not from the plate.
    EXPECT_EQ(extentOf(empty).right, -1);

    auto torus = loadShape("torus.stl", Color(0.2f, 0.6f, 0.3f, 1.0f));
    ASSERT_TRUE(torus);
    // A 100 mm wide part on the left half of the plate.
    const bramesh::AABB b = torus->aabb();
    // One factor for all axes: it brings the x extent to 100 and keeps the proportions.
    const float k = 100.0f / (b.max.x - b.min.x);
    torus->scale(bramesh::Vector3(k, k, k), ScalePolicy::ModelCenter, bramesh::Vector3());
    const bramesh::AABB c = torus->aabb();
    // Uses the box measured again after scaling: its left side goes to -200, the edge of the 400
    // wide plate, its middle to y = 0 and its underside to z = 0.
    torus->translate(bramesh::Vector3(-200.0f - c.min.x, -(c.min.y + c.max.y) / 2, -c.min.z));
    s->addModel(torus, false);
    auto elsewhere = loadShape("box.stl", Color(0, 0, 0, 1));
    s->addModel(elsewhere, false);
    // The box stays in the scene but belongs to another tray, so it must not show up in this
    // tray's picture.
    elsewhere->setTray(std::make_shared<Tray>("Other"));

    const QImage image = s->getTrayModelImage(s->currentTray(), 280, -1);
    ctx->makeCurrent();
    ASSERT_EQ(image.size(), QSize(280, 210));
    keep(image, "scene-tray-280x210");
    EXPECT_TRUE(alphaIsOne(image));
    const Extent e = extentOf(image);
    // -200 .. -100 mm of a 400 mm plate: 0 .. 70 of 280 pixels, centred in
    // depth.
    EXPECT_NEAR(e.left, 0, 2);
    // 70 columns counted from 0 end at column 69.
    EXPECT_NEAR(e.right, 69, 2);
    // Rows run from 0 to 209, so top and bottom of a centred extent add up to 209 whatever its
    // height.
    EXPECT_NEAR(e.top + e.bottom, 209, 3);
    // TearDown leaves the frame alone, so the 400 x 300 plate is replaced here before later cases
    // run.
    s->setFrame(new BaseFrame(MachineType::Standard, bramesh::Vector3(180, 120, 100), NozzleArea{}, 17.574f,
                              14.556f, 6, s));
}

// Clearly red pixels: the opaque box of the pictures below.
int redPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Compares channels instead of testing a fixed level, so shaded red still counts:
            // (120, 20, 20) passes, while white, grey and the blue of the cone do not.
            if (qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 40)
                ++n;
        }
    return n;
}

// The 3D view draws its transparent models last, without depth writes, and
// the pictures the view asks for are drawn right after that frame in the
// same context: each must still start from a cleared depth buffer.
TEST_F(SceneImageTest, PicturesAfterAFrameEndingWithATransparentModel)
{
    Scene* s = Singleton<Scene>::getInstance();
    auto box = loadShape("box.stl", Color(0.9f, 0.1f, 0.1f, 1.0f));
    auto cone = loadShape("cone.stl", Color(0.1f, 0.2f, 0.9f, 1.0f));
    ASSERT_TRUE(box && cone);
    cone->translate(bramesh::Vector3(60, 0, 0));
    // The transparent cone is what makes the frame end with depth writes off.
    cone->setSemiTransparentEffect(true, 0.5f);
    s->addModel(box, false);
    s->addModel(cone, false);
    struct Case
    {
        const char* name;
        // A function rather than an image, so that each picture is taken after its own frame and
        // not while the table is being built.
        std::function<QImage()> picture;
    };
    const Case cases[] = {
        {"scene-tray-after-transparent-frame", [&] { return s->getTrayModelImage(s->currentTray(), 280, -1); }},
        {"scene-model-after-transparent-frame",
         [&] { return s->getModelImage(s->getModel(), 280, 280, 0.9f, false); }},
        {"scene-model-view-after-transparent-frame",
         [&] { return s->getModelImage(s->getModel(), 280, 280, 0.9f, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each picture gets a fresh frame before it, since the previous picture may have changed
        // the GL state under test.
        ctx->bindTarget();
        s->render(0.0f, true);
        // Starts as GL_TRUE so that a query that writes nothing fails the assertion instead of
        // passing for the wanted state.
        GLboolean depthWrites = GL_TRUE;
        // glClear does not touch the depth buffer while the depth mask is off. This state is
        // therefore the precondition of the case: a picture that clears without turning the mask
        // on keeps old depth values, which can hide the box.
        ctx->gl()->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        ASSERT_FALSE(depthWrites) << "the frame no longer ends without depth writes; leave them off here instead";
        const QImage image = c.picture();
        ctx->makeCurrent();
        keep(image, c.name);
        // A low floor, far below the 78400 pixels of a 280 x 280 picture: it asks whether the box
        // is there, not how large it is.
        EXPECT_GT(redPixels(image), 200) << "the opaque box is missing";
    }
}

} // namespace
