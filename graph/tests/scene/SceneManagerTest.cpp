/*
 * Exercises SceneManagerImpl on the shared scene: tray names and removal, layer counts, colours,
 * frame tests, picking, collision records and the assembly preview. The manager is made anew for
 * each case, whereas the scene, the picks and the command history are reached through shared
 * access, so a change made through the manager is often verified on the scene or on the model
 * itself. Many calls answer twice, by return value and through a reference argument, and the cases
 * check both, including what is left in the argument when a call refuses.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "SceneFixture.h"
#include "graph/VoxelCollision.h"
#include "graph/Command.h"
#include "graph/DrawingPin.h"
#include "graph/GraphFactory.h"
#include "graph/SceneManagerImpl.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;

class SceneManagerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Starts with an empty history so that undo reaches the commands of the running case.
        Singleton<CommandManager>::getInstance()->clearCommand();
    }
    SceneManagerImpl mgr;
    CommandManager& commands() { return *Singleton<CommandManager>::getInstance(); }
};

TEST_F(SceneManagerTest, TrayNamesAndRenames)
{
    auto first = scene()->currentTray();
    EXPECT_EQ(mgr.getTrayName(first), "Tray");
    auto two = mgr.addTray("Tray");
    EXPECT_EQ(mgr.getTrayName(two), "Tray(1)");
    // Moving this tray to number 2 frees number 1, so the next tray added becomes "Tray(1)" and
    // not "Tray(3)".
    ASSERT_TRUE(mgr.setTrayNameSequence(two, "Tray", 2));
    EXPECT_EQ(mgr.getTrayName(two), "Tray(2)");
    auto three = mgr.addTray("Tray");
    EXPECT_EQ(mgr.getTrayName(three), "Tray(1)");
    // The names come in the order the trays were added, not sorted by number.
    EXPECT_EQ(mgr.getTrayNames(), (std::vector<std::string>{"Tray", "Tray(2)", "Tray(1)"}));
    EXPECT_TRUE(mgr.isTrayNameFirst("Tray"));
    EXPECT_FALSE(mgr.isTrayNameFirst("Box"));

    // The same base name records nothing, even where the number would change.
    EXPECT_FALSE(mgr.setTrayName(two, "Tray"));
    EXPECT_FALSE(mgr.setTrayName(nullptr, "Box"));
    ASSERT_TRUE(mgr.setTrayName(three, "Box"));
    EXPECT_EQ(mgr.getTrayName(three), "Box");
    // The two refused renames recorded nothing, so one undo step reaches the change to "Box". It
    // brings back the number together with the base name.
    ASSERT_TRUE(commands().undo());
    EXPECT_EQ(mgr.getTrayName(three), "Tray(1)");
    EXPECT_EQ(mgr.getTrayPureName(three), "Tray");
    EXPECT_EQ(mgr.getCurrentTrayName(), "Tray");
    EXPECT_EQ(mgr.getTrayCount(), 3);
}

TEST_F(SceneManagerTest, TheOnlyTrayIsNotRemovedAndNothingIsRecorded)
{
    auto only = scene()->currentTray();
    // Compared before and after, so the check holds whatever the history contains at this point.
    const bool couldUndo = commands().canUndo();
    mgr.removeTray(only);
    EXPECT_EQ(mgr.getTrayCount(), 1);
    EXPECT_EQ(commands().canUndo(), couldUndo);

    auto second = mgr.addTray("Tray");
    auto model = addCube();
    model->setTray(second);
    // The model on the removed tray moves to the remaining one. Undo must restore the same tray
    // object at the end of the list, without making it current, and put the model back on it.
    mgr.removeTray(second);
    EXPECT_EQ(mgr.getTrayCount(), 1);
    EXPECT_EQ(model->tray(), only);
    ASSERT_TRUE(commands().undo());
    EXPECT_EQ(mgr.getTrayCount(), 2);
    EXPECT_EQ(scene()->trays().back(), second);
    EXPECT_FALSE(second->isCurrent());
    EXPECT_EQ(model->tray(), second);
}

TEST_F(SceneManagerTest, TrayCountsAndGroups)
{
    auto a = addCube(), b = addCube(), c = addCube(), single = addCube();
    makeAssembly({a, b, c});
    // An assembly counts as one: a, b and c together plus the single cube make 2.
    EXPECT_EQ(mgr.getTrayModelCount(scene()->currentTray()), 2);
    EXPECT_TRUE(mgr.groupInCurrentTray(a->modelGroup()));
    // This tray is not added to the scene; assigning it to the parts is enough to take the group
    // out of the current tray.
    auto other = std::make_shared<Tray>("Other");
    for (auto& m : {a, b, c})
        m->setTray(other);
    EXPECT_FALSE(mgr.groupInCurrentTray(a->modelGroup()));
    EXPECT_FALSE(mgr.groupInCurrentTray(nullptr));
    EXPECT_FALSE(mgr.modelInCurrentTray(nullptr));
    EXPECT_TRUE(mgr.modelInCurrentTray(single));
    EXPECT_EQ(mgr.getModelTray(nullptr), nullptr);
}

TEST_F(SceneManagerTest, SliceLayerCount)
{
    auto m = boxModel(V(0, 0, 0), V(10, 10, 10));
    // 10 / 0.1 gives 100 layers, 0.25 rounds up to 3 layers of 0.1, and the count argument adds 3
    // more: 106.
    EXPECT_EQ(mgr.getSliceLayerCnt({m}, 1.0f, 0.25f, 3, 0.1f, 0.0f), 106);
    // Without models the height layers drop out, but the other 6 remain.
    EXPECT_EQ(mgr.getSliceLayerCnt({}, 1.0f, 0.25f, 3, 0.1f, 0.0f), 6);
    // A wrap of 0.25 mm adds three layers above and three below.
    auto wrapped = wrappedBox(V(0, 0, 0), V(10, 10, 10), 0.25f);
    EXPECT_EQ(mgr.getSliceLayerCnt({wrapped}, 1.0f, 0.0f, 0, 0.1f, 0.0f), 106);
    // Below the plate: no height layers, the wrap still counts.
    auto below = wrappedBox(V(0, 0, -10), V(10, 10, -1), 0.25f);
    EXPECT_EQ(mgr.getSliceLayerCnt({below}, 1.0f, 0.0f, 0, 0.1f, 0.0f), 6);
    // The z scale applies before the division: 10 * 2 / 0.1 = 200.
    EXPECT_EQ(mgr.getSliceLayerCnt({m}, 2.0f, 0.0f, 0, 0.1f, 0.0f), 200);
}

TEST_F(SceneManagerTest, ColourIndicesAndOpacity)
{
    bool same = false;
    // With nothing picked the index is 0 and the selection counts as uniform.
    EXPECT_EQ(mgr.getPickedModelBGColorIndex(same), 0u);
    EXPECT_TRUE(same);
    std::vector<std::shared_ptr<MeshModel>> models{addCube(), addCube(), addCube()};
    const unsigned indices[] = {3, 3, 5};
    for (int i = 0; i < 3; ++i) {
        models[i]->setBackgroundColorIndex(indices[i]);
        mgr.setModelPicked(models[i], true);
    }
    // A mixed selection still yields an index, here 3, so the flag has to be read to tell whether
    // it holds for all picked models.
    EXPECT_EQ(mgr.getPickedModelBGColorIndex(same), 3u);
    EXPECT_FALSE(same);
    mgr.setModelPicked(models[2], false);
    EXPECT_EQ(mgr.getPickedModelBGColorIndex(same), 3u);
    EXPECT_TRUE(same);

    struct Case
    {
        float in, out;
    };
    // Values are limited to 0..1: 1.7 becomes 1 and -0.2 becomes 0. NaN ends up fully opaque, a
    // case of its own because its ordered comparisons are false.
    for (const Case c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}, Case{NAN, 1.0f}}) {
        mgr.setModelsOpacity({models[0]}, c.in);
        EXPECT_EQ(models[0]->color().a, c.out) << c.in;
        EXPECT_EQ(models[0]->colorMode(), ColorMode::Uniform);
    }
    models[1]->setColorMode(ColorMode::SubMesh, false);
    models[1]->setColor(Color(1, 1, 1, 1), 7);
    EXPECT_FALSE(mgr.modelsUseTransparentMaterial({models[1]}));
    // Nothing but the colour mode changes between the two checks, so the mode decides the answer
    // here.
    models[1]->setColorMode(ColorMode::Uniform, false);
    EXPECT_TRUE(mgr.modelsUseTransparentMaterial({models[1]}));
}

TEST_F(SceneManagerTest, FrameTestsAndCentring)
{
    bool centred = false;
    // An empty list counts as both inside the frame and centred.
    EXPECT_TRUE(mgr.isModelInFrame(centred, {}, supportOn(1.0f, 0.0f, 0.1f)));
    EXPECT_TRUE(centred);
    auto m = boxModel(V(-0.5f, -1.5f, 0), V(1.5f, 0.5f, 5)); // centre (0.5, -0.5)
    scene()->addModel(m, false);
    EXPECT_TRUE(mgr.isModelInFrame(centred, {m}));
    EXPECT_TRUE(centred);
    // The centre moves from (0.5, -0.5) to (0.5001, 0). An offset of exactly 0.5 was still
    // centred, so the slight excess in x alone now turns the flag off, while y has become exact.
    m->translate(V(0.0001f, 0.5f, 0));
    // The list is left out here, yet the model in the scene is considered: an empty list would
    // have reported centred.
    EXPECT_TRUE(mgr.isModelInFrame(centred));
    EXPECT_FALSE(centred);
    // The support boundary pushes a model at the edge out of the frame.
    auto edge = boxModel(V(85, 0, 0), V(89, 4, 4));
    EXPECT_TRUE(mgr.isModelInFrame(centred, {edge}));
    scene()->addModel(edge, false);
    // The box ends at x = 89. A margin of 2 takes it to 91 and one of 4 to 93, both outside, while
    // a margin of 1 ends at 90 and still fits.
    EXPECT_FALSE(mgr.isModelInFrame(centred, {edge}, supportOn(2.0f, 0.0f, 0.1f)));
    EXPECT_TRUE(mgr.isModelInFrame(centred, {edge}, V(1, 1, 1), V(1, 1, 0)));
    EXPECT_FALSE(mgr.isModelInFrame(centred, {edge}, V(1, 1, 1), V(4, 1, 0)));

    float v[6];
    // The count of 0 is the sign of an empty list; the outputs are then filled from the invalid
    // box and describe no real extent.
    EXPECT_EQ(mgr.getModelsAABB({}, v[0], v[1], v[2], v[3], v[4], v[5]), 0);
    EXPECT_EQ(v[0], bramesh::AABB::invalid.min.x);
}

TEST_F(SceneManagerTest, PicksByRenderMode)
{
    auto m = addCube();
    // Starts as Redraw so that a call reporting None visibly changes it; it is set again before
    // the next such check.
    UpdateType update = UpdateType::Redraw;
    bramesh::AABB region;
    scene()->setRenderMode(RenderMode::NoBoundaryCheck, true);
    EXPECT_TRUE(mgr.pointPick(update, region, 10, 10, false));
    EXPECT_EQ(update, UpdateType::None);
    scene()->setRenderMode(RenderMode::HoleEdit, true);
    update = UpdateType::Redraw;
    // Hole editing refuses the pick: the model stays unpicked and no redraw is asked for, whereas
    // the same call succeeds in Normal mode below.
    EXPECT_FALSE(mgr.pickModels(update, {m}));
    EXPECT_EQ(update, UpdateType::None);
    EXPECT_FALSE(m->isPicked());
    scene()->setRenderMode(RenderMode::Normal, true);
    EXPECT_TRUE(mgr.pickModels(update, {m}));
    EXPECT_EQ(update, UpdateType::Redraw);
    EXPECT_TRUE(m->isPicked());
    EXPECT_TRUE(mgr.pickedGroupModel() == false);
    // A single picked model turns into a group pick through this attribute alone.
    m->setModelAssembled(ModelAssembledAttr::Disassembled);
    EXPECT_TRUE(mgr.pickedGroupModel());

    mgr.clearPickedModels();
    scene()->clearModel();
    picks()->setPickMode(PickMode::Multiple);
    scene()->setPendingUpdate(UpdateType::Redraw);
    // An empty scene leaves nothing to pick, yet the call must neither change the pick mode nor
    // lose the waiting redraw.
    EXPECT_FALSE(mgr.pickAll(update));
    EXPECT_EQ(picks()->getPickMode(), PickMode::Multiple);
    EXPECT_EQ(update, UpdateType::Redraw);
}

TEST_F(SceneManagerTest, CollisionRecords)
{
    auto small = boxModel(V(0, 0, 0), V(10, 10, 10));
    auto huge = boxModel(V(-200, -200, 0), V(200, 200, 150));
    scene()->addModel(small, false);
    scene()->addModel(huge, false);
    std::vector<CollisionInfo> infos;
    mgr.collisionModelInfos(infos);
    // The 400 wide box sticks out of the frame and gets no record, so the small one is alone in
    // the list.
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].model, small);
    EXPECT_FALSE(infos[0].useCheckBox);
    // A lone record is never compared: no copy of its geometry.
    EXPECT_TRUE(infos[0].mesh == nullptr);

    // Records are appended to what the list already holds, so it is emptied between calls; the
    // prefilled list further down relies on the same behaviour.
    infos.clear();
    SupportBoundary off;
    off.marginXy = 3.0f;
    mgr.collisionModelInfos(infos, off);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_FALSE(infos[0].useCheckBox);
    infos.clear();
    mgr.collisionModelInfos(infos, supportOn(2.0f, 0.0f, 0.1f));
    EXPECT_TRUE(infos[0].useCheckBox);
    // The check box is the model's box widened by the margin: 0 - 2 = -2.
    EXPECT_NEAR(infos[0].checkBox.min.x, -2.0f, 1e-4f);

    scene()->setPendingUpdate(UpdateType::Redraw);
    EXPECT_TRUE(mgr.setModelCollision({{small, true}}));
    EXPECT_TRUE(small->isCollide());

    // Two records: each carries its mesh, as after a record already listed.
    auto second = boxModel(V(20, 0, 0), V(30, 10, 10));
    scene()->addModel(second, false);
    infos.clear();
    mgr.collisionModelInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_TRUE(infos[0].mesh != nullptr && infos[1].mesh != nullptr);
    scene()->removeModel(second);
    // The record of a model no longer in the scene is put in by hand. The call keeps it and
    // appends the small box, which now has something to be compared with and so needs its mesh.
    infos.assign(1, CollisionInfo::fromModel(second));
    mgr.collisionModelInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_TRUE(infos[1].mesh != nullptr);

    // The voxels kept for the next check go once nothing is left to compare.
    setVoxelCollision(makePackingVoxelCollision());
    scene()->addModel(second, false);
    infos.clear();
    mgr.collisionModelInfos(infos);
    // Both compared models leave their voxels behind for the next check, hence the 2.
    mgr.collisionCheck(infos, 0.0f);
    EXPECT_EQ(mgr.collisionVoxels().kept(), 2u);
    scene()->removeModel(second);
    infos.clear();
    // Gathering the records is enough to drop the voxels: with a single model left, no
    // collisionCheck has to run.
    mgr.collisionModelInfos(infos);
    EXPECT_EQ(mgr.collisionVoxels().kept(), 0u);
    // The voxel collision is installed globally and would outlast the fixture, so it is taken out
    // again.
    setVoxelCollision(nullptr);
}

TEST_F(SceneManagerTest, PreparedAssemblyPreviewIsDroppedWhenTheTrayChanges)
{
    int argc = 1;
    char name[] = "scene_tests";
    char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    (void)app;

    auto a = addCube();
    mgr.prepareAssemblyPreview({});
    // The preview is prepared in a queued call, so nothing can be judged before the events have
    // been processed. An empty list prepares nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(scene()->hasPreparedAssemblyPreview());

    mgr.prepareAssemblyPreview(scene()->getModel());
    QCoreApplication::processEvents();
    EXPECT_TRUE(scene()->hasPreparedAssemblyPreview());
    scene()->applyPreparedAssemblyPreview();

    // A model added before the queued call runs: dropped.
    mgr.prepareAssemblyPreview(scene()->getModel());
    addCube();
    // The queued call runs only now, after the scene has changed, and must notice that its models
    // no longer match the tray.
    QCoreApplication::processEvents();
    EXPECT_FALSE(scene()->hasPreparedAssemblyPreview());

    // Another current tray: dropped.
    mgr.prepareAssemblyPreview(scene()->getModel());
    auto other = std::make_shared<Tray>("Other");
    scene()->addTray(other);
    scene()->setCurrentTray(other);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scene()->hasPreparedAssemblyPreview());
}

TEST(GraphFactoryScene, CreatesTheSceneManager)
{
    // The factory hands over a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<SceneManager> mgr(GraphFactory().createSceneManager());
    ASSERT_TRUE(mgr);
    EXPECT_EQ(mgr->highlightWrap({}), 2);
}

TEST_F(SceneManagerTest, WrapValuesAndRepairForwarders)
{
    auto a = wrappedBox(V(0, 0, 0), V(5, 5, 5), 0.3f);
    auto b = addCube();
    scene()->addModel(a, false);
    mgr.setModelPicked(a, true);
    mgr.setModelPicked(b, true);
    // No box here has a wrap of -1, so this value shows whether a refused call wrote to the
    // argument.
    float value = -1.0f;
    EXPECT_FALSE(mgr.getHighlightWrapValue(value));
    EXPECT_EQ(value, -1.0f); // two picked: untouched
    mgr.setModelPicked(b, false);
    EXPECT_TRUE(mgr.getHighlightWrapValue(value));
    EXPECT_FLOAT_EQ(value, 0.3f);
    // Unlike the call for the picked model, this one writes 0 when the model has no wrap, so a
    // caller cannot count on the old value surviving.
    EXPECT_FALSE(mgr.getModelHighlightWrapValue(value, b));
    EXPECT_EQ(value, 0.0f);

    // Hidden first, so that the facet seen below was shown by showFaces.
    scene()->showPickedFacet(false);
    mgr.showFaces(b, {0}, true);
    EXPECT_TRUE(scene()->pickedFacet().isShown());
    std::vector<bool> shells{true};
    mgr.getModelShellsVisible(b, shells); // the mesh model keeps no shell view
    EXPECT_EQ(shells.size(), 1u);
}

} // namespace
} // namespace graph::test
