/*
 * Checks how the scene sorts its models into lists for drawing: by alpha into opaque and
 * transparent, by status bits, collision and voxel diagnosis into seven status classes, and by
 * depth for transparent ones. Models are put into the fixture's scene, given a state through their
 * setters and classified, and the lists are compared with the expected models, mostly including
 * their order. Render modes change the rules, so tests switch them and classify again. The last
 * tests cover the hole annotations and a prepared assembly preview, which has to go when the
 * models change.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "graph/AssemblyGeometryCache.h"
#include "graph/ColorManager.h"
#include "graph/MeshDefectData.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;
using Models = std::vector<std::shared_ptr<Model>>;

class ClassifyTest : public SceneTest
{
protected:
    struct Classes
    {
        Models normal, hovered, picked, error, pickedError, wrap, pickedWrap;
    };
    // The seven output lists share one type, so the compiler cannot notice a swapped argument.
    // Their order here has to follow classifyModelsByStatus.
    Classes classify(const Models& models)
    {
        Classes c;
        scene()->classifyModelsByStatus(models, c.normal, c.hovered, c.picked, c.error, c.pickedError, c.wrap,
                                        c.pickedWrap);
        return c;
    }
};

TEST_F(ClassifyTest, OpaqueAndTransparentByAlpha)
{
    struct Case
    {
        float alpha;
        bool opaque;
    };
    // The border between transparent and opaque lies between 0.998 and 0.9995, so an alpha
    // slightly below 1 still counts as opaque.
    const Case cases[] = {{1.0f, true}, {0.9995f, true}, {0.998f, false}, {0.5f, false}};
    Models all;
    for (const auto& c : cases) {
        auto m = boxModel(V(0, 0, 0), V(1, 1, 1));
        m->setColor(Color(0.2f, 0.3f, 0.4f, c.alpha), 0);
        scene()->addModel(m, false);
        all.push_back(m);
    }
    auto elsewhere = boxModel(V(0, 0, 0), V(1, 1, 1));
    scene()->addModel(elsewhere, false);
    // The model is in the scene but on another tray. The sum checked below is 4 and not 5, so such
    // a model must appear in neither list.
    elsewhere->setTray(std::make_shared<Tray>("Other"));

    Models opaque, transparent;
    scene()->classifyModels(opaque, transparent);
    EXPECT_EQ(opaque.size() + transparent.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool isOpaque = std::find(opaque.begin(), opaque.end(), all[i]) != opaque.end();
        EXPECT_EQ(isOpaque, cases[i].opaque) << cases[i].alpha;
    }

    // The scene's mode overrides alpha: even the model with alpha 1 becomes transparent, and the
    // list keeps the order of adding.
    scene()->setModelRenderMode(ModelRenderMode::Transparent);
    opaque.clear();
    transparent.clear();
    scene()->classifyModels(opaque, transparent);
    EXPECT_TRUE(opaque.empty());
    EXPECT_EQ(transparent, all);
    scene()->setModelRenderMode(ModelRenderMode::Normal);
}

TEST_F(ClassifyTest, StatusClasses)
{
    auto plain = addCube();
    auto hoveredPicked = addCube();
    hoveredPicked->resetStatus(int(RenderStatus::Hovered) | int(RenderStatus::Picked));
    auto pickedColliding = addCube();
    pickedColliding->resetStatus(int(RenderStatus::Picked));
    pickedColliding->setCollide(true);
    auto colliding = addCube();
    colliding->setCollide(true);
    auto picked = addCube();
    picked->resetStatus(int(RenderStatus::Picked));
    auto pickedWrapped = std::make_shared<WrappedModel>(Simple3DObject::makeCubic(1), 0.2f);
    scene()->addModel(pickedWrapped, false);
    pickedWrapped->resetStatus(int(RenderStatus::Picked));
    auto wrapped = std::make_shared<WrappedModel>(Simple3DObject::makeCubic(1), 0.2f);
    scene()->addModel(wrapped, false);
    // This box lies at x = 500 and has no collide flag. It is still expected among the errors, so
    // position alone can put a model there.
    auto outside = boxModel(V(500, 0, 0), V(501, 1, 1));
    scene()->addModel(outside, false);
    // Must turn up in none of the seven lists, as it stands on another tray.
    auto otherTray = addCube();
    otherTray->setTray(std::make_shared<Tray>("Other"));

    const Classes c = classify(scene()->models());
    EXPECT_EQ(c.normal, Models{plain});
    // Hovered wins over picked: outlined once, in the hover colour.
    EXPECT_EQ(c.hovered, Models{hoveredPicked});
    EXPECT_EQ(c.picked, Models{picked});
    EXPECT_EQ(c.pickedError, Models{pickedColliding});
    EXPECT_EQ(c.error, (Models{colliding, outside}));
    EXPECT_EQ(c.pickedWrap, Models{pickedWrapped});
    EXPECT_EQ(c.wrap, Models{wrapped});
}

TEST_F(ClassifyTest, RepairViewClassesByVoxelDiagnosis)
{
    auto clean = addCube();
    clean->resetStatus(int(RenderStatus::Picked));
    clean->setCollide(true); // not a voxel defect
    auto faulty = addCube();
    faulty->resetStatus(int(RenderStatus::Picked));
    VdbDiagnoseResult r;
    r.checked = true;
    r.holes = 2;
    faulty->setVdbCheckResult(r);
    auto uninspected = addCube();
    // checked stays unset, so the three holes do not count and the model is classed as normal.
    VdbDiagnoseResult u;
    u.holes = 3;
    uninspected->setVdbCheckResult(u);
    auto levelOnly = addCube();
    VdbDiagnoseResult l;
    l.checked = true;
    // No holes are set here. A status of 2 in a finished check is enough to make the model an
    // error.
    l.status = 2;
    levelOnly->setVdbCheckResult(l);

    scene()->setRenderMode(RenderMode::RepairView, true);
    const Classes c = classify(scene()->models());
    EXPECT_EQ(c.picked, Models{clean});
    EXPECT_EQ(c.pickedError, Models{faulty});
    EXPECT_EQ(c.normal, Models{uninspected});
    EXPECT_EQ(c.error, Models{levelOnly});
    const ColorManager* colours = Singleton<ColorManager>::getInstance();
    EXPECT_EQ(scene()->pickedOutlineColor(clean), Color::green);
    EXPECT_EQ(scene()->pickedOutlineColor(faulty), colours->getModelErrorColor());
    // Outside the repair view the diagnosis no longer affects the outline: the same faulty model
    // gets the normal picked colour.
    scene()->setRenderMode(RenderMode::Normal, true);
    EXPECT_EQ(scene()->pickedOutlineColor(faulty), colours->getModelPickedColor(ModelColorType::Normal));
}

TEST_F(ClassifyTest, TransparentModelsFarthestFirstAndStable)
{
    // The camera looks along +y: larger y is farther.
    scene()->createCamera();
    auto near = boxModel(V(0, -10, 0), V(1, -9, 1));
    auto far = boxModel(V(0, 30, 0), V(1, 31, 1));
    auto middleA = boxModel(V(0, 10, 0), V(1, 11, 1));
    auto middleB = boxModel(V(5, 10, 0), V(6, 11, 1));
    // middleA and middleB have the same depth, so their order in the result must be that of the
    // input. The second list has them the other way round and expects them so.
    Models models{near, middleA, far, middleB};
    Scene::sortByDepth(models, scene()->getCameraViewMatrix() * scene()->getViewMatrix());
    EXPECT_EQ(models, (Models{far, middleA, middleB, near}));
    Models swapped{middleB, near, far, middleA};
    Scene::sortByDepth(swapped, scene()->getCameraViewMatrix());
    EXPECT_EQ(swapped, (Models{far, middleB, middleA, near}));
}

TEST_F(ClassifyTest, HoleAnnotationsOutsideTheRepairViewAreOneEmptyList)
{
    const auto& a = scene()->holeAnnotations();
    const auto& b = scene()->holeAnnotations();
    EXPECT_TRUE(a.empty());
    // Equal addresses show that both calls return a reference to the same list and not to a
    // temporary.
    EXPECT_EQ(&a, &b);
    EXPECT_FALSE(scene()->defectOverlayPending());
}

TEST_F(ClassifyTest, PreparedAssemblyPreviewIsDroppedWhenModelsChange)
{
    auto a = addCube();
    // Adding the cube may have left an update pending. It is cleared so that the Redraw seen below
    // comes from installing the preview.
    scene()->setPendingUpdate(UpdateType::None);
    scene()->installAssemblyPreview(AssemblyGeometryCache());
    EXPECT_TRUE(scene()->hasPreparedAssemblyPreview());
    EXPECT_EQ(scene()->pendingUpdate(), UpdateType::Redraw);
    scene()->removeModel(a);
    EXPECT_FALSE(scene()->hasPreparedAssemblyPreview());

    scene()->installAssemblyPreview(AssemblyGeometryCache());
    scene()->clearModel();
    EXPECT_FALSE(scene()->hasPreparedAssemblyPreview());

    scene()->installAssemblyPreview(AssemblyGeometryCache());
    scene()->applyPreparedAssemblyPreview();
    EXPECT_FALSE(scene()->hasPreparedAssemblyPreview());
}

} // namespace
} // namespace graph::test
