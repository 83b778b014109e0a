// Whole frames of the scene drawn into a framebuffer object and probed.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "GLDrawFixture.h"
#include "ShapeData.h"
#include "graph/BaseFrame.h"
#include "graph/ColorManager.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/Tray.h"

using namespace graph;
using namespace graph::test;

namespace {

// Loads a named mesh, gives it one uniform colour and places it by its box. A mesh that can't be
// read is recorded as a test failure and comes back as null, so callers check the result with
// ASSERT_TRUE before they use it.
std::shared_ptr<MeshModel> shape(const char* name, const Color& colour, const bramesh::Vector3& at)
{
    auto mesh = loadShapeMesh(name);
    EXPECT_TRUE(mesh) << name;
    if (!mesh)
        return nullptr;
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColor(colour, 0);
    model->setColorMode(ColorMode::Uniform, false);
    // 40 mm across at most, centred over the point, standing on its height.
    const bramesh::Vector3 size = model->aabb().max - model->aabb().min;
    // One factor for all three axes keeps the proportions: a size of 80 x 20 x 10 gives k = 0.5
    // and a model of 40 x 10 x 5.
    const float k = 40.0f / std::max({size.x, size.y, size.z});
    model->scale(bramesh::Vector3(k, k, k), ScalePolicy::ModelCenter, bramesh::Vector3());
    // The box has to be read after the scaling; the sizes taken above no longer hold. x and y are
    // moved by the centre, z by the lower face, so the model stands on at.z.
    const bramesh::AABB& b = model->aabb();
    const bramesh::Vector3 c = (b.min + b.max) * 0.5f;
    model->translate(bramesh::Vector3(at.x - c.x, at.y - c.y, at.z - b.min.z));
    return model;
}

struct Rgb
{
    int r, g, b;
};

Rgb rgbOf(const Color& c)
{
    // Colour channels run from 0 to 1 and image channels from 0 to 255: 0.4 becomes 102.
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

// Each channel may differ by tol on its own, and alpha is not compared.
bool close(QRgb p, const Rgb& c, int tol)
{
    return std::abs(qRed(p) - c.r) <= tol && std::abs(qGreen(p) - c.g) <= tol && std::abs(qBlue(p) - c.b) <= tol;
}

// Pixels of the colour, and their largest distance from (cx, cy) in the
// image's own rows (top down).
struct Hits
{
    int count = 0;
    double farthest = 0.0;
};

// Scans the whole image. Without any match the count and the distance both stay 0, so a test
// should check the count before it relies on farthest.
Hits find(const QImage& image, const Color& colour, int cx, int cy, int tol = 6)
{
    Hits h;
    const Rgb c = rgbOf(colour);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (close(image.pixel(x, y), c, tol)) {
                ++h.count;
                h.farthest = std::max(h.farthest, std::hypot(double(x - cx), double(y - cy)));
            }
    return h;
}

// The scene and the pick container are singletons, so whatever one test leaves in them would reach
// the next. SetUp therefore brings them to a known state, and TearDown drops picks and models
// before the base fixture goes down.
class SceneFrameTest : public GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        Scene* s = Singleton<Scene>::getInstance();
        s->clearModel();
        s->setProjNewTray("Tray");
        // A black background keeps it far from the colours that the tests search for.
        s->setBackgroundColor(Color(0, 0, 0, 1), false);
        s->setDisplayMode(DisplayMode::Faces);
        s->setView(ViewMode::Front);
        Singleton<PickContainer>::getInstance()->reset();
    }
    void TearDown() override
    {
        Singleton<PickContainer>::getInstance()->reset();
        Singleton<Scene>::getInstance()->clearModel();
        Singleton<Scene>::getInstance()->setViewMatrix(bramesh::Matrix4::identity);
        GLDrawTest::TearDown();
    }

    // Draws one full frame and returns its pixels; a null name skips the saved picture.
    QImage frame(const char* artefact)
    {
        ctx->bindTarget();
        Singleton<Scene>::getInstance()->render(0.0f, true);
        if (artefact)
            ctx->save(artefact);
        return ctx->image();
    }

    const ColorManager& colours() const { return *Singleton<ColorManager>::getInstance(); }
};

// Takes three frames of one model: not picked, picked, and picked and hovered. Each one is
// searched for the status colours, so a ring of the wrong colour shows up as well as a missing
// one.
TEST_F(SceneFrameTest, PickedModelGetsOneRingInThePickedColour)
{
    Scene* s = Singleton<Scene>::getInstance();
    auto bunny = shape("bunny.stl", Color(0.2f, 0.4f, 0.9f, 1.0f), bramesh::Vector3(0, 0, 0));
    ASSERT_TRUE(bunny);
    s->addModel(bunny, false);
    s->scaleToFit({bunny});
    const Color picked = colours().getModelPickedColor(ModelColorType::Normal);
    const Color hover = colours().getModelHoverColor(ModelColorType::Normal);
    const Color error = colours().getModelErrorColor();

    ASSERT_FALSE(bunny->isOutofFrame());
    const QImage plain = frame("scene-plain");
    // The control: if the model or background already held this colour, the counts below would
    // prove nothing.
    EXPECT_EQ(find(plain, picked, 128, 128).count, 0);

    Singleton<PickContainer>::getInstance()->addModel(bunny, false);
    ASSERT_TRUE(bunny->isPicked());
    const QImage ring = frame("scene-picked");
    const Hits p = find(ring, picked, 128, 128);
    EXPECT_GT(p.count, 50);
    EXPECT_EQ(find(ring, error, 128, 128).count, 0);

    // Hovered as well: one outline, in the hover colour.
    bunny->resetStatus(int(RenderStatus::Hovered) | int(RenderStatus::Picked));
    const QImage hovered = frame("scene-hovered");
    EXPECT_GT(find(hovered, hover, 128, 128).count, 50);
    EXPECT_EQ(find(hovered, picked, 128, 128).count, 0);
}

// The model is both colliding and picked, so two outlines are due at once: the picked colour
// inside and the error colour outside.
TEST_F(SceneFrameTest, PickedCollidingModelGetsInnerAndOuterRings)
{
    Scene* s = Singleton<Scene>::getInstance();
    auto torus = shape("torus.stl", Color(0.2f, 0.4f, 0.9f, 1.0f), bramesh::Vector3(0, 0, 0));
    ASSERT_TRUE(torus);
    s->addModel(torus, false);
    s->scaleToFit({torus});
    torus->setCollide(true);
    Singleton<PickContainer>::getInstance()->addModel(torus, false);
    const QImage image = frame("scene-picked-colliding");
    const Color picked = colours().getModelPickedColor(ModelColorType::Normal);
    const Color error = colours().getModelErrorColor();
    const Hits inner = find(image, picked, 128, 128);
    const Hits outer = find(image, error, 128, 128);
    EXPECT_GT(inner.count, 50);
    EXPECT_GT(outer.count, 50);
    // Both distances are measured from the same pixel, so the ring whose outermost pixel lies
    // farther away is the outer one.
    EXPECT_GT(outer.farthest, inner.farthest);
}

TEST_F(SceneFrameTest, TransparentModelsAreDrawnFarToNear)
{
    // Two squares facing the camera, the red one nearer, the green one
    // farther but first in the list: drawn far to near, red blends over
    // green; the other way round green would cover red.
    Scene* s = Singleton<Scene>::getInstance();
    s->setViewMatrix(bramesh::Matrix4::identity);
    // The last argument is the depth: 100 lies behind -100 as seen from the camera.
    auto far = std::make_shared<MeshModel>(facingSquare(-200, -200, 200, 200, 100));
    far->setColor(Color(0, 1, 0, 0.5f), 0);
    far->setColorMode(ColorMode::Uniform, false);
    auto nearer = std::make_shared<MeshModel>(facingSquare(-200, -200, 200, 200, -100));
    nearer->setColor(Color(1, 0, 0, 0.5f), 0);
    nearer->setColorMode(ColorMode::Uniform, false);
    s->addModel(far, false);
    s->addModel(nearer, false);
    ctx->bindTarget();
    s->beginRender();
    s->renderModel(0.0f);
    ctx->save("scene-transparent-order");
    const Color c = at(128, 128);
    // With plain alpha blending over black and no shading, green first gives g = 0.5, then red
    // gives r = 0.5 and g = 0.25. The reverse order would swap the two values. The second check
    // shows that green was drawn at all and not hidden by the depth test.
    EXPECT_GT(c.r, c.g + 0.1f) << c.r << " " << c.g;
    EXPECT_GT(c.g, 0.1f);
}

TEST_F(SceneFrameTest, AssemblyPartsDrawWithDepthOffsetsInPartOrder)
{
    // Three coplanar parts of one assembly: the first in part order is
    // pulled nearest (-6 units) and shows; the others (-4, -2) hide behind.
    Scene* s = Singleton<Scene>::getInstance();
    s->setViewMatrix(bramesh::Matrix4::identity);
    s->setRenderMode(RenderMode::Other, true); // no preview cuts of these open squares
    const Color tints[3] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    auto group = std::make_shared<ModelGroup>("Asm", 0);
    std::vector<std::shared_ptr<Model>> parts;
    for (int i = 0; i < 3; ++i) {
        auto part = std::make_shared<MeshModel>(facingSquare(-200, -200, 200, 200, 0));
        part->setColor(tints[i], 0);
        part->setColorMode(ColorMode::Uniform, false);
        part->setModelGroup(group);
        part->setModelAssembled(ModelAssembledAttr::Assembled);
        // The priorities come out as 1, 3 and 3, so the second and third part tie and the sort has
        // to settle their order.
        part->setAssemblyPartPriority(i == 1 ? 3 : i + 1);
        s->addModel(part, false);
        parts.push_back(part);
    }
    // Sorts a copy, so the expected front part is fixed before the scene's list is turned.
    std::vector<std::shared_ptr<Model>> order = parts;
    PublicFunc::sortAssemblyParts(order);
    for (int rotation = 0; rotation < 3; ++rotation) {
        SCOPED_TRACE(rotation);
        // Whatever the drawing order, the first part in part order shows.
        ctx->bindTarget();
        s->beginRender();
        s->renderModel(0.0f);
        const Color c = at(128, 128);
        // The expected colour stays the same in all three rounds, while the list runs 0 1 2, then
        // 1 2 0, then 2 0 1.
        const Color want = order.front()->color();
        EXPECT_TRUE(near(Color(c.r, c.g, c.b, 1), want, 0.35f)) << c.r << " " << c.g << " " << c.b;
        // Moves the first model to the end of the list for the next round; the local pointer keeps
        // it alive in between.
        auto first = s->models().front();
        s->removeModel(first);
        s->addModels({first});
    }
    ctx->save("scene-assembly-offsets");
    // The render mode lives in the scene singleton and this fixture's SetUp doesn't set it, so the
    // test puts it back itself.
    s->setRenderMode(RenderMode::Normal, true);
}

} // namespace
