/*
 * Pins down how the scene, its trays, the printer frame and the selection react to one another.
 * Scene tests go through the shared fixture and mostly change one object, then look at the others:
 * removing a tray moves its models, removing a model empties the selection. The frame and group
 * tests build their objects directly, without a scene. The rest covers geometry and grouping
 * helpers, where empty lists, invalid boxes and exact edges are the cases that break first.
 */
#include <gtest/gtest.h>

#include "TestScene.h"
#include "graph/Light.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"

namespace graph::test {
namespace {

class SceneState : public SceneTest
{
};

TEST_F(SceneState, ModelsLandOnTheCurrentTrayOnce)
{
    auto trayB = std::make_shared<Tray>("B");
    scene()->addTray(trayB);
    auto m = addCube(1.0f, false);
    // Put on the first tray on purpose, so that adding the model visibly moves it to the current
    // one.
    m->setTray(scene()->trays().front());
    scene()->setCurrentTray(trayB);
    scene()->addModel(m, false);
    scene()->addModel(m, false);
    // The preview list is separate: the same model may sit in both lists, but only once in each.
    scene()->addModel(m, true);
    EXPECT_EQ(m->tray(), trayB);
    EXPECT_EQ(scene()->models().size(), 1u);
    EXPECT_EQ(scene()->previewModels().size(), 1u);
    EXPECT_EQ(scene()->getModel().size(), 1u);
    EXPECT_TRUE(scene()->isDirty());
    scene()->clearPreviewModel();

    // Already the current tray, so nothing changes and the call reports false.
    EXPECT_FALSE(scene()->setCurrentTray(trayB));
    scene()->setCurrentTray(scene()->trays().front());
    // getModel lists only models on the current tray; the model still exists and is found through
    // its own tray.
    EXPECT_TRUE(scene()->getModel().empty());
    EXPECT_EQ(scene()->getTrayModel(trayB).size(), 1u);
    EXPECT_EQ(scene()->currentTrayIndex(), 0);
}

TEST_F(SceneState, RemovingTrays)
{
    EXPECT_FALSE(scene()->removeTray(scene()->trays().front())); // the only tray
    auto b = std::make_shared<Tray>("B");
    auto c = std::make_shared<Tray>("C");
    scene()->addTray(b);
    scene()->addTray(c);
    scene()->setCurrentTray(c);
    auto m = addCube();
    ASSERT_EQ(m->tray(), c);
    EXPECT_TRUE(scene()->removeTray(c));
    // Removing the current tray hands that role to the first one, and the models move there
    // instead of being lost.
    EXPECT_EQ(scene()->currentTray(), scene()->trays().front());
    EXPECT_TRUE(scene()->trays().front()->isCurrent());
    EXPECT_EQ(m->tray(), scene()->trays().front());
    EXPECT_FALSE(scene()->removeTray(std::make_shared<Tray>("X")));
}

TEST_F(SceneState, RemoveModelDropsSelectionAndHover)
{
    auto m = addCube();
    picks()->addModel(m, true);
    // Selection and hover each refer to the model, so removal has to clear both, along with the
    // model's own picked bit.
    picks()->setHoverObject(m);
    scene()->removeModel(m);
    EXPECT_TRUE(scene()->models().empty());
    EXPECT_TRUE(picks()->allModels().empty());
    EXPECT_EQ(picks()->hoverObject(), nullptr);
    EXPECT_FALSE(m->isPicked());
    // Cleared first, so that clearing an already empty scene can be seen not to set it again.
    scene()->setDirty(false);
    scene()->clearModel(); // empty: flags untouched
    EXPECT_FALSE(scene()->isDirty());
}

TEST_F(SceneState, ViewportModesAndFlags)
{
    int vp[4];
    // A height of 0 is stored as 1, which keeps a width to height ratio finite.
    scene()->setViewPort(0, 0, 640, 0);
    scene()->getViewport(vp);
    EXPECT_EQ(vp[3], 1);
    scene()->setViewPort(0, 0, 800, 600);

    scene()->setSceneColorEffect(ColorEffect::PrintEffect);
    // The requested effect is not taken up in this state, and the update that is pending is a
    // plain Redraw.
    EXPECT_EQ(scene()->colorEffect(), ColorEffect::None);
    EXPECT_EQ(scene()->needRerender(UpdateType::ModeRedraw), UpdateType::Redraw);
    // Changing to this mode also switches off the frame's boundary check; returning to Normal
    // switches it on again.
    scene()->setRenderMode(RenderMode::NoBoundaryCheck, false);
    EXPECT_EQ(scene()->pendingUpdate(), UpdateType::ModeRedraw);
    EXPECT_FALSE(scene()->frame()->isBoundaryCheck());
    EXPECT_EQ(scene()->needRerender(UpdateType::ModeRedraw), UpdateType::ModeRedraw);

    // In render mode 1 the cached box is not recomputed.
    const bramesh::AABB before = scene()->getBoundingBox(false);
    addCube(4.0f);
    EXPECT_EQ(scene()->getBoundingBox(false).max, before.max);
    scene()->setRenderMode(RenderMode::Normal, true);
    EXPECT_TRUE(scene()->frame()->isBoundaryCheck());
    // Marks the cached box as stale. A cube of 4 is centred in x and y and stands on z = 0, hence
    // the maximum (2, 2, 4).
    scene()->needUpdateModelAABB();
    EXPECT_EQ(scene()->getBoundingBox(false).max, bramesh::Vector3(2, 2, 4));

    scene()->initialize(MachineType::Standard, frameSize, NozzleArea{}, 1, 1, 7);
    ASSERT_NE(scene()->light(), nullptr);
    EXPECT_EQ(scene()->light()->ambient, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(scene()->light()->direction, bramesh::Vector3(1, 1, 1));
    // Seven channels of 17.574 take 123.018, which is 3.018 more than the frame depth of 120.
    EXPECT_NEAR(scene()->getChannelCompensate(), 7 * 17.574f - 120.0f, 1e-4f);
}

TEST_F(SceneState, FrameInTheSceneAndScaledFrameTest)
{
    // The frame runs from -90 to 90, -60 to 60 and 0 to 100, and touching a wall counts as inside.
    // The next box overshoots by 0.002 and 0.004, which is tolerated; a whole unit is not.
    EXPECT_TRUE(scene()->isAABBInFrame(bramesh::AABB({-90, -60, 0}, {90, 60, 100})));
    EXPECT_TRUE(scene()->isAABBInFrame(bramesh::AABB({-90.002f, -60, -0.004f}, {90, 60, 100.004f})));
    EXPECT_FALSE(scene()->isAABBInFrame(bramesh::AABB({-91, -60, 0}, {90, 60, 100})));
    // With x doubled, -50 to 50 counts as -100 to 100, past the walls at 90.
    scene()->setScaleRatio({2, 1, 1});
    EXPECT_FALSE(scene()->isAABBInFrame(bramesh::AABB({-50, -10, 0}, {50, 10, 10})));
}

TEST(BaseFrameState, FencesChannelsNozzleAndRegions)
{
    BaseFrame frame(MachineType::Standard, {180, 120, 100}, NozzleArea{}, 17.574f, 17.574f, 7, nullptr);
    frame.updateState(bramesh::AABB({-90.002f, -60, -0.004f}, {90, 60, 100.004f}));
    // Walks the fences by number, which relies on the enum running from 0 up to FenceCount without
    // gaps.
    for (int f = 0; f < BaseFrame::FenceCount; ++f)
        EXPECT_FALSE(frame.fence(BaseFrame::Fence(f)));
    frame.updateState(bramesh::AABB({-91, -61, -1}, {91, 61, 101}));
    for (int f = 0; f < BaseFrame::FenceCount; ++f)
        EXPECT_TRUE(frame.fence(BaseFrame::Fence(f)));
    // Also lowers the fences that are already raised; the update after it must not raise them
    // again.
    frame.disableBoundaryCheck();
    EXPECT_FALSE(frame.fence(BaseFrame::Left));
    frame.updateState(bramesh::AABB({-91, -61, -1}, {91, 61, 101}));
    EXPECT_FALSE(frame.fence(BaseFrame::Left)); // check off: untouched

    // A box ending exactly on the boundary of bands 0 and 1 occupies both.
    const float edge = -60 + 17.574f;
    // Bands run along y from -60, each 17.574 wide, so the edge lies at -42.426 and the box spans
    // -47.426 to -42.426.
    frame.updateState(bramesh::AABB({0, edge - 5, 0}, {1, edge, 1}));
    EXPECT_TRUE(frame.channelOccupied(0));
    EXPECT_TRUE(frame.channelOccupied(1));
    EXPECT_FALSE(frame.channelOccupied(2));
    // An invalid box stands for no model at all and frees the bands occupied before.
    frame.updateState(bramesh::AABB::invalid);
    for (int c = 0; c < 7; ++c)
        EXPECT_FALSE(frame.channelOccupied(c));

    // An invalid area becomes three equal bands.
    EXPECT_EQ(frame.nozzleArea().valid, 0.0f);
    // The depth of 120 splits into bands of 40, so the first ends at -20 and the second at 20. The
    // valid flag stays 0 even though the bands are filled in.
    EXPECT_FLOAT_EQ(frame.nozzleArea().y1, -20.0f);
    EXPECT_FLOAT_EQ(frame.nozzleArea().y3, 20.0f);
    // Three low and high pairs along y: -60 to -30, -20 to 10 and 20 to 60. Gaps between them are
    // allowed, an empty pair is not.
    frame.setNozzleArea({-60, -30, -20, 10, 20, 60, 1});
    EXPECT_EQ(frame.nozzleArea().valid, 1.0f);
    frame.setNozzleArea({-60, -30, -20, -20, 20, 60, 1}); // second region empty
    EXPECT_EQ(frame.nozzleArea().valid, 0.0f);

    const auto corners = frame.frameVertices();
    EXPECT_EQ(corners.front(), bramesh::Vector3(-90, 60, 0));
    EXPECT_EQ(corners.back(), bramesh::Vector3(-90, -60, 100));

    const ValidRegion a{bramesh::AABB({0, 0, 0}, {10, 10, 0}), 3};
    frame.setPickRegion(ValidRegion{bramesh::AABB::zero, 1}); // empty: ignored
    EXPECT_EQ(frame.pickRegion().state, 0);
    frame.setHoverRegion(a); // no pick yet: taken
    EXPECT_EQ(frame.hoverRegion().state, 3);
    frame.setPickRegion(a);
    // Hovering the picked region blanks the hover box but leaves the state from before, so it
    // reads 3 and not 5.
    frame.setHoverRegion(ValidRegion{a.box, 5});
    EXPECT_EQ(frame.hoverRegion().box.max, bramesh::Vector3::zero);
    EXPECT_EQ(frame.hoverRegion().state, 3);
    frame.packingRegion = a.box;
    // New valid regions make the old packing region meaningless, so it is reset along the way.
    frame.setValidRegions({a});
    EXPECT_EQ(frame.packingRegion.max, bramesh::Vector3::zero);
    // With true the pick survives the clearing; with false it goes as well.
    frame.clearValidRegions(true);
    EXPECT_EQ(frame.pickRegion().box.max, a.box.max);
    frame.clearValidRegions(false);
    EXPECT_EQ(frame.pickRegion().box.max, bramesh::Vector3::zero);

    BaseFrame many(MachineType::Standard, {180, 120, 100}, NozzleArea{}, 5, 5, 40, nullptr);
    EXPECT_EQ(many.channelCount(), BaseFrame::kMaxChannels);
    // The twelve bands of 5 reach from -60 to 0, so this box touches the last one, index 11, and
    // the 28 requested beyond the limit are dropped.
    many.updateState(bramesh::AABB({-1, -60, 0}, {1, 60, 1})); // no overrun past 12 bands
    EXPECT_TRUE(many.channelOccupied(11));
}

TEST(GroupsAndTrays, LevelsRootsAndSharing)
{
    auto top = std::make_shared<ModelGroup>("Top", 0);
    auto mid = std::make_shared<ModelGroup>("Mid", 1);
    auto low = std::make_shared<ModelGroup>("Low", 2);
    mid->parent = top;
    low->parent = mid;
    top->childGroups = {mid};
    EXPECT_EQ(top->getGroupLevel(), 0);
    // A top group reports no root rather than itself; low climbs two parents, giving level 2 and
    // Top.
    EXPECT_EQ(top->getGroupRoot(), nullptr);
    EXPECT_EQ(low->getGroupLevel(), 2);
    EXPECT_EQ(low->getGroupRoot(), top);
    EXPECT_EQ(mid->fullName(), "Mid(1)");

    // The copy keeps the parent but owns its name, so renaming it leaves the source alone.
    auto copy = mid->duplicate();
    EXPECT_EQ(copy->parent, top);
    copy->setName("Other");
    EXPECT_EQ(mid->name(), "Mid");
    auto stranger = std::make_shared<ModelGroup>("S", 0);
    // Deleting a group that is not a child has to leave the list untouched.
    top->deleteChildGroup(stranger);
    EXPECT_EQ(top->childGroups.size(), 1u);
    top->deleteChildGroup(mid);
    EXPECT_TRUE(top->childGroups.empty());

    Tray tray("Tray");
    EXPECT_FALSE(tray.isDirty());
    // Setting the mark counts as a change even when the value passed is false.
    tray.setCurrent(false);
    EXPECT_TRUE(tray.isDirty());
}

class Selection : public SceneTest
{
protected:
    // Adds a cube to the scene and only then ties it to the group. The attribute decides whether
    // picking one member carries over to the others.
    std::shared_ptr<MeshModel> member(const std::shared_ptr<ModelGroup>& g, ModelAssembledAttr attr)
    {
        auto m = addCube();
        m->setModelGroup(g);
        m->setModelAssembled(attr);
        return m;
    }
};

TEST_F(Selection, ModesAndGroupPropagation)
{
    auto g = std::make_shared<ModelGroup>("G", 0);
    auto a = member(g, ModelAssembledAttr::Assembled);
    auto b = member(g, ModelAssembledAttr::Assembled);
    auto c = addCube();
    picks()->addModel(a, true);
    EXPECT_TRUE(b->isPicked());
    picks()->addModel(a, true); // single mode, already picked: unchanged
    EXPECT_EQ(picks()->getModel().size(), 2u);
    // Single mode replaces the selection, so the whole group of a is released and not just a.
    picks()->addModel(c, true);
    EXPECT_FALSE(a->isPicked());
    EXPECT_EQ(picks()->getModel(), std::vector<ModelPtr>{c});

    picks()->setPickMode(PickMode::Multiple);
    // Multiple mode adds to what is picked, so c stays picked through both calls.
    picks()->addModel(a, true);
    picks()->addModel(a, true); // picked again in multiple mode: unpicks the group
    EXPECT_FALSE(a->isPicked());
    EXPECT_FALSE(b->isPicked());
    EXPECT_TRUE(c->isPicked());
}

TEST_F(Selection, DisassembledPartsActAlone)
{
    auto g = std::make_shared<ModelGroup>("G", 0);
    auto a = member(g, ModelAssembledAttr::Disassembled);
    auto b = member(g, ModelAssembledAttr::Disassembled);
    auto c = member(g, ModelAssembledAttr::Disassembled);
    // Append mode lets the parts be picked one after another without releasing the earlier ones.
    picks()->setPickMode(PickMode::Append);
    picks()->addModel(a, true);
    EXPECT_FALSE(b->isPicked());
    picks()->addModel(b, true);
    picks()->addModel(c, true);
    picks()->removeModel(a, true); // two partners stay picked
    EXPECT_TRUE(b->isPicked());
    EXPECT_TRUE(c->isPicked());
    picks()->removeModel(b, true); // one partner left: dropped too
    EXPECT_FALSE(c->isPicked());

    picks()->setHoverObject(a);
    EXPECT_TRUE(a->isHovered());
    EXPECT_FALSE(b->isHovered());
    // Set directly on b, past the container, so clearing the hover has to reach the group and not
    // just the last hovered model.
    b->setStatus(RenderStatus::Hovered);
    picks()->setHoverObject(nullptr); // clears the whole group
    EXPECT_FALSE(a->isHovered());
    EXPECT_FALSE(b->isHovered());

    auto hole = std::make_shared<FakeHole>(a);
    // The hover belongs to the hole alone; the model carrying it stays unmarked.
    picks()->setHoverObject(hole);
    EXPECT_TRUE(hole->isHovered());
    EXPECT_FALSE(a->isHovered());
}

TEST_F(Selection, OtherTraysAndResetAndBoxes)
{
    PickContainer fresh;
    EXPECT_EQ(fresh.getModelAABB().max, bramesh::Vector3::zero); // never changed
    auto g = std::make_shared<ModelGroup>("G", 0);
    auto a = member(g, ModelAssembledAttr::Assembled);
    auto other = std::make_shared<Tray>("B");
    scene()->addTray(other);
    // Same group as a but on another tray: picking spreads through a group only within one tray.
    auto far = member(g, ModelAssembledAttr::Assembled);
    far->setTray(other);
    picks()->addModel(a, true);
    EXPECT_FALSE(far->isPicked());
    picks()->removeModel(a, true);
    // A selection that was filled and then emptied gives the invalid box, unlike the zero box of
    // one that was never used.
    EXPECT_EQ(picks()->getModelAABB().min.x, bramesh::AABB::invalid.min.x);

    picks()->addModel(a, false);
    picks()->reset();
    EXPECT_TRUE(a->isPicked()); // reset leaves the bits
    // The picked bit survived the reset, so adding must not take it as proof that the model is
    // already listed.
    picks()->addModel(a, false);
    EXPECT_EQ(picks()->allModels().size(), 1u);

    auto hole = std::make_shared<FakeHole>(a);
    picks()->addHole(hole);
    picks()->addHole(hole);
    EXPECT_EQ(picks()->holes().size(), 1u);
    picks()->setPickMode(PickMode::Multiple);
    // In multiple mode a second add takes the hole out again, where single mode just ignored it.
    picks()->addHole(hole);
    EXPECT_TRUE(picks()->holes().empty());
    EXPECT_FALSE(hole->isPicked());
}

TEST_F(Selection, GroupingHelpers)
{
    using PF = PublicFunc;
    auto g = std::make_shared<ModelGroup>("G", 0);
    auto h = std::make_shared<ModelGroup>("H", 0);
    auto a = addCube();
    auto b = member(g, ModelAssembledAttr::Assembled);
    auto c = addCube();
    auto d = member(g, ModelAssembledAttr::Assembled);
    // Ungrouped models come first, each in a list of its own, then the groups. So c precedes b
    // although b comes earlier in the input.
    const auto groups = PF::groupModels({a, b, c, d});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], PF::ModelList{a});
    EXPECT_EQ(groups[1], PF::ModelList{c});
    EXPECT_EQ(groups[2], (PF::ModelList{b, d}));

    auto e = member(g, ModelAssembledAttr::Assembled);
    auto f = member(h, ModelAssembledAttr::Disassembled);
    // a counts as one, the assembled b, d and e together as one, and f as one.
    EXPECT_EQ(PF::getTrayModelCnt({a, b, d, e, f}), 3);
    // An empty group counts as picked, since no member contradicts it, while its box is invalid.
    EXPECT_TRUE(PF::groupModelsPicked(std::make_shared<ModelGroup>("Empty", 0)));
    EXPECT_EQ(PF::getGroupModelsAABB(std::make_shared<ModelGroup>("Empty", 0)).min.x, bramesh::AABB::invalid.min.x);
    EXPECT_EQ(PF::getGroupModelCnt(g), 3);
    EXPECT_EQ(PF::getGroupModelCnt(PF::ModelList{a, b, c}, a), 2); // ungrouped count alike

    EXPECT_TRUE(PF::getPickedModelsGroupState({a, c}, true));
    EXPECT_FALSE(PF::getPickedModelsGroupState({a, c}, false));
    EXPECT_FALSE(PF::getPickedModelsGroupState({a, b}, false));
    EXPECT_FALSE(PF::getPickedModelsGroupState({}, true));
    EXPECT_FALSE(PF::getPickedModelsUnGroupState({b}, true)); // group not fully picked
    picks()->setPickMode(PickMode::Append);
    // Picks d and e along with b, so group g is now fully picked and can be ungrouped.
    picks()->addModel(b, true);
    EXPECT_TRUE(PF::getPickedModelsUnGroupState({b, d}, false));
    EXPECT_TRUE(PF::getPickedModelsGroupState({a, b}, true));
    EXPECT_TRUE(PF::onlyAssembledModelsPicked({}));
    EXPECT_FALSE(PF::onlyAssembledModelsPicked({a, b}));
    EXPECT_TRUE(PF::assembledModelsPicked(g));
    EXPECT_FALSE(PF::assembledModelsPicked(h)); // disassembled, not picked

    // A hidden picked model and a visible unpicked one of a group end up alike.
    auto k = std::make_shared<ModelGroup>("K", 0);
    auto p = member(k, ModelAssembledAttr::None);
    auto q = member(k, ModelAssembledAttr::None);
    picks()->setPickMode(PickMode::Single);
    // Picks p alone, leaving q unpicked, so that the two members differ in both respects.
    picks()->addModel(p, false);
    p->setVisible(false);
    PF::makeGroupUniform({p, q});
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(q->isVisible());
    EXPECT_TRUE(q->isPicked());
    // The helper must leave the pick mode as it found it, or the user's next pick would behave
    // differently.
    EXPECT_EQ(picks()->getPickMode(), PickMode::Single);
}

TEST_F(SceneState, NozzleBandsAndPackingBoxes)
{
    using PF = PublicFunc;
    // R1 is -60 to -30, R2 is -20 to 10 and R3 is 20 to 60.
    scene()->frame()->setNozzleArea({-60, -30, -20, 10, 20, 60, 1});
    struct Case
    {
        float lo, hi;
        float outLo, outHi;
    };
    const Case cases[] = {
        {-50, -40, -60, -30},  // R1 alone
        {-10, 0, -20, 10},     // R2 alone
        {30, 40, 20, 60},      // R3 alone
        {-40, 0, -60, 10},     // R1 and R2
        {0, 30, -20, 60},      // R2 and R3
        {-50, 50, -60, 60},    // all three
        {-27, -23, -27, -23},  // gap between R1 and R2: unchanged
        {12, 18, 20, 60},      // gap between R2 and R3 counts as R3
    };
    for (const auto& c : cases) {
        bramesh::AABB box({0, c.lo, 3}, {1, c.hi, 5});
        // The y range grows to the full regions it touches: -40 to 0 meets R1 and R2 and becomes
        // -60 to 10. The margin of 2 widens x but not y, as the gap case shows, and the top in z
        // drops to 0.
        PF::getAABBWithNozzle(box, 2.0f);
        EXPECT_FLOAT_EQ(box.min.y, c.outLo) << c.lo;
        EXPECT_FLOAT_EQ(box.max.y, c.outHi) << c.lo;
        EXPECT_FLOAT_EQ(box.min.x, -2.0f);
        EXPECT_FLOAT_EQ(box.max.z, 0.0f);
    }

    auto a = addCube(2);
    auto b = addCube(2);
    b->translate({10, 0, 0});
    auto out = addCube(2);
    // Far outside the frame, so it must be neither counted nor flagged for packing.
    out->translate({500, 0, 0});
    picks()->addModel(b, false);
    // Cube a spans -1 to 1 and the margin of 1 makes that -2 to 2. The picked b is still flagged
    // although it does not widen the box.
    const bramesh::AABB joint = PF::getModelAABBOfNozzle({a, b, out}, 1.0f);
    EXPECT_FLOAT_EQ(joint.min.x, -2.0f); // picked b adds nothing
    EXPECT_FLOAT_EQ(joint.max.x, 2.0f);
    EXPECT_TRUE(b->packingFlag());
    EXPECT_FALSE(out->packingFlag());

    std::vector<bramesh::AABB> list;
    PF::updatePackingBoxs(list, true);
    EXPECT_TRUE(list.empty());
    PF::updatePackingBoxs(list, false);
    EXPECT_EQ(list.size(), 1u);

    const auto box = PF::modelsToBox({a, b});
    // The pointer is checked here because the next lines dereference it.
    ASSERT_NE(box, nullptr);
    // Cube a covers -1 to 1 and b covers 9 to 11 along x, so one cuboid spans -1 to 11.
    EXPECT_EQ(box->aabb().min, bramesh::Vector3(-1, -1, 0));
    EXPECT_EQ(box->aabb().max, bramesh::Vector3(11, 1, 2));
    a->setSupportOffset({-3, 2, 4});
    // Only the y part of the offset comes through.
    EXPECT_EQ(PF::modelsToBox({a})->supportOffset(), bramesh::Vector3(0, 2, 0));
    // A flat model still gives a finite cuboid.
    auto flat = std::make_shared<MeshModel>(std::make_shared<RenderMesh>());
    // A triangle lying in z = 0 has no height, and a scale derived from that could turn into
    // infinity or NaN, so all 16 matrix entries are checked.
    flat->getModelMesh()->vertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    flat->getModelMesh()->createSubMesh()->facets() = {0, 1, 2};
    // The mesh was filled by hand, so the model must be told to take in the new vertices before
    // its box is used.
    flat->updateMesh();
    const auto flatBox = PF::modelsToBox({flat});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(flatBox->fullTransformedMatrix()[r][c]));
}

TEST_F(SceneState, RealBoxesOnlyMapTwoCorners)
{
    using PF = PublicFunc;
    auto a = addCube(2);
    const bramesh::AABB real = PF::getModelRealAABB({a}, PF::getScaleMatrix({-1, 1, 1}), false);
    // Mirroring x sends the corner at -1 to 1 and the one at 1 to -1; without sorting, the minimum
    // would exceed the maximum.
    EXPECT_EQ(real.min, bramesh::Vector3(-1, -1, 0)); // reordered per axis
    EXPECT_EQ(real.max, bramesh::Vector3(1, 1, 2));
    const bramesh::AABB centred = PF::getModelRealCenterAABB({a}, {2, 2, 2}, false);
    // Doubling keeps the middle in x and y, giving -2 to 2, but the base stays at z = 0, so the
    // height runs from 0 to 4 and not from -1 to 3.
    EXPECT_EQ(centred.min, bramesh::Vector3(-2, -2, 0));
    EXPECT_EQ(centred.max, bramesh::Vector3(2, 2, 4));
}

} // namespace
} // namespace graph::test
