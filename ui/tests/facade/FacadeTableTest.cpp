// Each facade method as a row: the scripted answers of the managers, the
// call, and the one log of manager calls, collision snapshots ("check") and
// facade signals ("#name") it must give, in order.

#include "FacadeFixture.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"

#include <graph/BaseFrame.h>
#include <graph/EditManager.h>
#include <graph/MeshModel.h>
#include <graph/ModelGroup.h>
#include <graph/RenderMesh.h>
#include <graph/Tray.h>

#include <gtest/gtest.h>

#include <functional>

using namespace facadetest;

namespace {


// Common ground of the table tests. The facade, its managers and the log live for the whole
// process, while the models, trays and group are made anew for each test and registered under
// short names, so that expected texts can say m1, t1 or g1. Whatever a test changes in the shared
// managers has to be put back here or by the next SetUp.
class Facade : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fetching the facade comes first: the scene pointer used a few lines below is null until
        // the factory has been asked for a scene manager.
        GraphMgr::inst();
        recordSignals();
        // The UI state has to exist as well, because the tool switch in some rows runs through it
        // and its manager calls are part of their expected text.
        UiStateMgr::inst();
        m = &managers();
        // Collision work is snapshotted but held: no result lands in a row.
        m->scene->records.assign(2, graph::CollisionInfo());
        // A computation that reaches the gate blocks there, so no #collisionCheckEnd can turn up
        // at a random place in a row. The snapshot is taken outside the gate and still leaves its
        // "check".
        m->scene->gate.hold();
        m->log.resetScript();
        m->log.quiet("getCurrentTray");
        // The snapshot override writes both its call and the note "check". Muting the call leaves
        // one word per snapshot in the log; the tests reset the script again later without
        // repeating this and still expect "check" alone.
        m->log.quiet("collisionModelInfos");
        for (int i = 0; i < 3; ++i) {
            models[i] = std::make_shared<graph::MeshModel>(std::make_shared<graph::RenderMesh>());
            // Names go by address: i = 0, 1, 2 gives "m1", "m2", "m3". The models are new objects
            // in each test, so they have to be registered again each time.
            m->log.name(models[i].get(), std::string(1, 'm') + char('1' + i));
        }
        trays[0] = std::make_shared<graph::Tray>("A");
        trays[1] = std::make_shared<graph::Tray>("B");
        m->log.name(trays[0].get(), "t1");
        m->log.name(trays[1].get(), "t2");
        group = std::make_shared<graph::ModelGroup>("G", 0);
        m->log.name(group.get(), "g1");
        // The log looks names up by data pointer, so the function's address is cast to one. Rows
        // that expect "cb" and "user" thereby prove that the facade hands on the caller's own
        // callback and data.
        m->log.name(reinterpret_cast<const void*>(&progressCb), "cb");
        m->log.name(&userData, "user");
        // A move tool switch inside a row ends no drag.
        m->log.script("isDragging", false);
        // Drops whatever the set-up itself logged, such as calls made while the facade was
        // created, so that the first row starts from an empty log.
        m->log.take();
    }
    void TearDown() override
    {
        // The pick answers are plain fields of the shared scene, not scripted answers. The last
        // picking case leaves Redraw and a box 5 wide behind; without this, a later pickAll would
        // report a change where its row expects nothing but "pickAll(0)".
        m->scene->pickUpdate = graph::UpdateType::None;
        m->scene->pickBox = bramesh::AABB::zero;
    }

    // Points at the process-wide set and is not owned; the raw manager pointers in it are valid
    // once SetUp has fetched the facade.
    Managers* m = nullptr;
    graph::ModelPtr models[3];
    graph::TrayPtr trays[2];
    graph::ModelGroupPtr group;
};

// One table line: script the managers, make one facade call, compare the whole log. The comparison
// is exact, so an extra, missing or reordered call or signal fails the row.
struct Row
{
    const char* name;
    // May be null when the default answers will do; the loops test it before calling. An
    // unscripted bool answers true, so a row without a script normally shows the successful path.
    std::function<void(Managers&)> script;
    // Runs inside the test body, so it may hold expectations of its own, for example on the
    // returned value.
    std::function<void(GraphMgr&)> call;
    std::string expected;
};

// The move tool switch that region picks and the packing reset make through
// the UI state (edit mode 0 is the facade's dragging mode 1).
const std::string kMoveTool =
    "getDraggingMode() isDragging() getDraggingMode() endDragPickedModel() setDraggingMode(1) "
    "#draggingModeChanged #sceneUpdated";

// What a successful move-like edit leaves in the log after its manager call. The collision
// snapshot comes before the signals. Moving, centring and resetting the position share this tail;
// rotating and scaling spell out their own, since they signal other changes.
const std::string kEdit = "check #pickedModelMoved #projStateUpdated #pickedModelContourChanged #sceneUpdated "
                          "#currentTrayImageChanged";

} // namespace

// Covers edits that move, turn, scale, copy or lay out models, and the drags that do so step by
// step. The refused rows matter as much as the others: when the manager says no, the log has to
// end after its call, with no collision check and no signal, or the UI would refresh and mark a
// change that did not happen.
TEST_F(Facade, PlacingAndTransformingRows)
{
    // The row lambdas capture this list by reference, which holds because the rows are run before
    // this function returns.
    const graph::ModelPtrs one{models[0]};
    // The array rows show three outcomes of one call. A real array with code 0 checks collisions,
    // asks for the new count and signals it; with getModelCount scripted as 5 that reads
    // #modelCountChanged(5). A preview stops after the manager call even on success, and code 1
    // stops there too, because the signals depend on a zero code and on the call not being a
    // preview.
    const Row rows[] = {
        {"move", nullptr, [](GraphMgr& g) { g.movePickedModel(1, 2, 3); }, "translatePickedModel(1,2,3) " + kEdit},
        {"move refused", [](Managers& m) { m.log.script("translatePickedModel", false); },
         [](GraphMgr& g) { g.movePickedModel(1, 2, 3); }, "translatePickedModel(1,2,3)"},
        {"move by direction", nullptr, [](GraphMgr& g) { g.movePickedModel(graph::MoveDirection::Up, 2.5f); },
         "translatePickedModel(4,2.5) " + kEdit},
        {"rotate", nullptr, [](GraphMgr& g) { g.rotatePickedModel(0, 0, 1, 90); },
         "rotatePickedModel(0,0,1,90) check #pickedModelMoved #pickedModelRotated #pickedModelScaled "
         "#projStateUpdated #pickedModelContourChanged #sceneUpdated #currentTrayImageChanged"},
        {"scale", nullptr, [](GraphMgr& g) { g.scalePickedModel(2, 2, 2); },
         "scalePickedModel(2,2,2) check #pickedModelScaled #projStateUpdated #pickedModelContourChanged "
         "#sceneUpdated #currentTrayImageChanged"},
        {"scale refused", [](Managers& m) { m.log.script("scalePickedModel", false); },
         [](GraphMgr& g) { g.scalePickedModel(2, 2, 2); }, "scalePickedModel(2,2,2)"},
        {"array", [](Managers& m) { m.log.script("getModelCount", 5); },
         [](GraphMgr& g) { g.arrayPickedModel(2, 1, 1, 1, 1, 1, false); },
         "arrayPickedModel([],2,1,1,1,1,1,false) check getModelCount() #modelCountChanged(5) #projStateUpdated "
         "#modelsContourChanged([]) #sceneUpdated #trayModelChanged"},
        {"array preview", nullptr, [](GraphMgr& g) { g.arrayPickedModel(2, 1, 1, 1, 1, 1, true); },
         "arrayPickedModel([],2,1,1,1,1,1,true)"},
        {"array refused", [](Managers& m) { m.log.script("arrayPickedModel", 1); },
         [](GraphMgr& g) { g.arrayPickedModel(2, 1, 1, 1, 1, 1, false); }, "arrayPickedModel([],2,1,1,1,1,1,false)"},
        {"clear preview", nullptr, [](GraphMgr& g) { g.clearPreviewModel(); }, "deletePreviewModel() #sceneUpdated"},
        {"delete list", [](Managers& m) { m.log.script("getModelCount", 1); },
         [&](GraphMgr& g) { g.deleteModelList(one); },
         "deleteModel([m1]) check getModelCount() #modelCountChanged(1) #projStateUpdated #sceneUpdated "
         "#modelsImageChanged([m1])"},
        {"delete list refused", [](Managers& m) { m.log.script("deleteModel", false); },
         [&](GraphMgr& g) { g.deleteModelList(one); }, "deleteModel([m1])"},
        {"centre and platform", nullptr, [&](GraphMgr& g) { g.centerAndPlatformModelList(one); },
         "centerAndPlatformModel([m1]) #projStateUpdated #sceneUpdated"},
        {"centre and platform 2", nullptr, [&](GraphMgr& g) { g.centerAndPlatformModelList2(one); },
         "centerAndPlatformModel2([m1]) check #projStateUpdated #trayImageChanged #modelsContourChanged([m1]) "
         "#sceneUpdated"},
        {"into the viewport", nullptr, [&](GraphMgr& g) { g.putModelInViewport(one); },
         "putModelInViewport([m1]) check #projStateUpdated #trayImageChanged #modelsContourChanged([m1]) "
         "#sceneUpdated"},
        {"layout list", nullptr, [&](GraphMgr& g) { g.layoutModelList(one); },
         "updateSupportOffsets(_) layoutModel([m1]) check #projStateUpdated #modelsContourChanged([m1]) "
         "#sceneUpdated #trayImageChanged"},
        {"layout list failing still refreshes the trays", [](Managers& m) { m.log.script("layoutModel", 3); },
         [&](GraphMgr& g) { g.layoutModelList(one); }, "updateSupportOffsets(_) layoutModel([m1]) #trayImageChanged"},
        // One load's files: the calls of each list as centring and layout make
        // them, the check and the signals once at the end.
        {"layout lists", nullptr,
         [&](GraphMgr& g) {
             // The callback is asked before each list and may stop the run. Here it accepts all
             // three: [m1] and [m2] are centred and laid out in turn. The third list holds just
             // models that the run has already placed, so isModelInFrame is asked first, and its
             // default answer true lets [m1,m2] be centred and laid out as a block. The final
             // signal names both models once, although each was in two lists.
             g.layoutModelLists({one, {models[1]}, {models[0], models[1]}}, [](std::size_t) { return true; });
         },
         "centerAndPlatformModel([m1]) updateSupportOffsets(_) layoutModel([m1]) centerAndPlatformModel([m2]) "
         "updateSupportOffsets(_) layoutModel([m2]) isModelInFrame(false,[m1,m2],_) centerAndPlatformModel([m1,m2]) "
         "updateSupportOffsets(_) layoutModel([m1,m2]) check #projStateUpdated #modelsContourChanged([m1,m2]) "
         "#sceneUpdated #trayImageChanged"},
        // The whole run, its files placed already, past the frame as a block:
        // it stays where its files went.
        {"layout lists whose run does not stand in the frame", [](Managers& m) { m.log.script("isModelInFrame", false); },
         [&](GraphMgr& g) {
             // The same three lists, but the frame question is answered with false. The centring
             // and layout of [m1,m2] are left out, while the closing check and signals still come
             // and still name both models, because the first two lists did place them.
             g.layoutModelLists({one, {models[1]}, {models[0], models[1]}}, [](std::size_t) { return true; });
         },
         "centerAndPlatformModel([m1]) updateSupportOffsets(_) layoutModel([m1]) centerAndPlatformModel([m2]) "
         "updateSupportOffsets(_) layoutModel([m2]) isModelInFrame(false,[m1,m2],_) check #projStateUpdated "
         "#modelsContourChanged([m1,m2]) #sceneUpdated #trayImageChanged"},
        {"layout lists stopped after the first", nullptr,
         [&](GraphMgr& g) { g.layoutModelLists({one, {models[1]}}, [](std::size_t k) { return k < 1; }); },
         "centerAndPlatformModel([m1]) updateSupportOffsets(_) layoutModel([m1]) check #projStateUpdated "
         "#modelsContourChanged([m1]) #sceneUpdated #trayImageChanged"},
        // A centring whose layout fails still moved the models: their
        // collisions are checked again.
        {"layout lists failing after the centring", [](Managers& m) { m.log.script("layoutModel", 3); },
         [&](GraphMgr& g) { g.layoutModelLists({one, {models[1]}}, [](std::size_t) { return true; }); },
         "centerAndPlatformModel([m1]) updateSupportOffsets(_) layoutModel([m1]) centerAndPlatformModel([m2]) "
         "updateSupportOffsets(_) layoutModel([m2]) check #projStateUpdated #modelsContourChanged([]) "
         "#sceneUpdated #trayImageChanged"},
        {"layout lists moving nothing",
         [](Managers& m) {
             // A nonzero code means that the layout failed. On its own it does not silence the
             // closing signals, as the row before shows with an empty model list; the centring has
             // to report no movement as well.
             m.log.script("layoutModel", 3);
             // With neither step moving a model there is nothing to check or to mark as changed,
             // so #trayImageChanged is the one signal left. The row after this stops before the
             // first list and expects an empty log, not even that signal.
             m.log.script("centerAndPlatformModel", false);
         },
         [&](GraphMgr& g) { g.layoutModelLists({one}, [](std::size_t) { return true; }); },
         "centerAndPlatformModel([m1]) updateSupportOffsets(_) layoutModel([m1]) #trayImageChanged"},
        {"layout lists stopped at once", nullptr,
         [&](GraphMgr& g) { g.layoutModelLists({one}, [](std::size_t) { return false; }); }, ""},
        {"level", nullptr, [&](GraphMgr& g) { g.levelModel(one[0]); },
         "levelModel(m1) check #projStateUpdated #sceneUpdated #trayImageChanged"},
        {"snap", nullptr, [](GraphMgr& g) { g.snapModel(); },
         "rotateModelByDrawingPin(true) #snapChanged check #projStateUpdated #trayImageChanged #sceneUpdated"},
        {"snap refused", [](Managers& m) { m.log.script("rotateModelByDrawingPin", false); },
         [](GraphMgr& g) { g.snapModel(); }, "rotateModelByDrawingPin(true)"},
        {"begin drag", nullptr, [](GraphMgr& g) { g.beginDragPickedModel(3, 4); },
         "beginDragPickedModel(3,4) check"},
        {"move drag in a drawn packing region",
         [](Managers& m) {
             // Overrides the false that the loop scripts before each row, so the drag step counts
             // as part of a running drag.
             m.log.script("isDragging", true);
             m.log.script("getDraggingMode", graph::DraggingMode::Translating);
             // The region type is asked for in a translating drag; the rotating row below does not
             // ask. With a drawn region the step goes on to the project and image signals without
             // a moved signal.
             m.log.script("getPackingRegionType", graph::PackingNozzleCnt::Drawn);
         },
         [](GraphMgr& g) { g.dragPickedModel(5, 6, false); },
         "isDragging() dragPickedModel(5,6,false) check getDraggingMode() getPackingRegionType() #projStateUpdated "
         "#sceneUpdated #currentTrayImageChanged"},
        {"first rotate drag step with a changed selection",
         [&](Managers& m) {
             // The mode is read after the manager has done the step and decides which signals
             // follow: rotating gives both the rotated and the scaled signal. isDragging keeps the
             // loop's false here, and the selection is asked for on both sides of the drag call.
             m.log.script("getDraggingMode", graph::DraggingMode::Rotating);
             m.log.script("getPickedModel", graph::ModelPtrs{models[1]});
         },
         [](GraphMgr& g) { g.dragPickedModel(5, 6, true); },
         "isDragging() getPickedModel() dragPickedModel(5,6,true) getPickedModel() check getDraggingMode() "
         "#pickedModelRotated #pickedModelScaled #projStateUpdated #sceneUpdated #currentTrayImageChanged"},
        {"end drag without a drag", nullptr, [](GraphMgr& g) { g.endDragPickedModel(); },
         "isDragging() getDraggingMode() endDragPickedModel()"},
        {"end rotate drag",
         [](Managers& m) {
             // Both the running drag and its mode are read before endDragPickedModel, while the
             // manager can still tell them. Compare the row above, where isDragging is false: the
             // manager is still told to end the drag, but no check and no signal follow.
             m.log.script("isDragging", true);
             m.log.script("getDraggingMode", graph::DraggingMode::Rotating);
         },
         [](GraphMgr& g) { g.endDragPickedModel(); },
         "isDragging() getDraggingMode() endDragPickedModel() check #pickedModelMoved #pickedModelRotated "
         "#pickedModelScaled #sceneUpdated #pickedModelContourChanged #projStateUpdated #currentTrayImageChanged"},
        {"same dragging mode", [](Managers& m) { m.log.script("getDraggingMode", graph::DraggingMode::Rotating); },
         [](GraphMgr& g) { g.setDraggingMode(graph::DraggingMode::Rotating); },
         "getDraggingMode() setDraggingMode(2) #sceneUpdated"},
        {"new dragging mode during a drag",
         [](Managers& m) {
             // A mode change has to finish the running drag first, so the end of the drag with its
             // check and signals stands before setDraggingMode(3). The scene is redrawn once,
             // after the switch. In the row before, the mode stays the same, the drag state is not
             // even asked for, and #draggingModeChanged is missing.
             m.log.script("isDragging", true);
             m.log.script("getDraggingMode", graph::DraggingMode::Translating);
         },
         [](GraphMgr& g) { g.setDraggingMode(graph::DraggingMode::Scaling); },
         "getDraggingMode() isDragging() getDraggingMode() endDragPickedModel() check #pickedModelContourChanged "
         "#projStateUpdated #currentTrayImageChanged setDraggingMode(3) #draggingModeChanged #sceneUpdated"},
        {"reset previewed hole", nullptr, [](GraphMgr& g) { g.resetPreviewedHole(); },
         "resetPreviewHole() #sceneUpdated"},
        {"label mode", nullptr, [](GraphMgr& g) { g.setLabelAddMode(graph::LabelAddMode::Placed); },
         "setLabelAddMode(2)"},
    };
    // The rows share one facade and one log, so each has to start from the same answers and an
    // empty log. EXPECT rather than ASSERT lets the remaining rows run after a failure.
    for (const Row& row : rows) {
        // Without this a refusal would leak: "move refused" scripts translatePickedModel as false,
        // and the later rows would still see it.
        m->log.resetScript();
        // Scripted before the row's own script, so that a row can override it. Left at the default
        // true, isDragging would make each mode switch look like the end of a drag.
        m->log.script("isDragging", false);
        if (row.script)
            row.script(*m);
        row.call(GraphMgr::inst());
        // take() hands over the lines and empties the log, so the next row sees its own calls
        // alone. The row's name is printed on failure, since the source line is the same for every
        // row.
        EXPECT_EQ(join(m->log.take()), row.expected) << row.name;
    }
}

// Checks how the outcome of a full layout picks the signals. The manager's code is returned
// unchanged, and a nonzero code ends the call before any check or signal. On success the number of
// picked models decides who is told about new contours.
TEST_F(Facade, LayoutOfAllModels)
{
    struct Case
    {
        const char* name;
        // Passed on to the manager as it is; in the log it is the second argument of layoutModels.
        bool pickedOnly;
        // The scripted answer of getPickedModelCount. With 0 the facade fetches the full list and
        // signals #modelsContourChanged([m1,m2]); with 2 it sends the signals for the picked
        // models instead and does not ask for the list.
        unsigned picked;
        // Serves twice: as the scripted answer of layoutModels and as the value that the facade
        // has to return.
        int code;
        std::string expected;
    };
    const Case cases[] = {
        {"every model, nothing picked", false, 0u, 0,
         "updateSupportOffsets(_) layoutModels(2,false,0,_,cb,user) check getPickedModelCount() #projStateUpdated "
         "getModels() #modelsContourChanged([m1,m2]) #sceneUpdated #currentTrayImageChanged"},
        {"picked only", true, 2u, 0,
         "updateSupportOffsets(_) layoutModels(2,true,0,_,cb,user) check getPickedModelCount() #pickedModelMoved "
         "#projStateUpdated #pickedModelContourChanged #sceneUpdated #currentTrayImageChanged"},
        {"failing", false, 2u, 17, "updateSupportOffsets(_) layoutModels(2,false,0,_,cb,user)"},
    };
    for (const Case& c : cases) {
        m->log.resetScript();
        m->log.script("getPickedModelCount", c.picked);
        m->log.script("layoutModels", c.code);
        // Scripted for every case, though just the one with nothing picked asks for it; an
        // unexpected question in another case would show up in its log.
        m->log.script("getModels", graph::ModelPtrs{models[0], models[1]});
        // The spacing 2 and the method appear in the log as 2 and 0, and the box as "_", so the
        // box that was passed on is not compared here.
        const int code = GraphMgr::inst().layoutAllModel(2.0f, c.pickedOnly, graph::LayoutMethod::Region,
                                                          bramesh::AABB::zero, &progressCb, &userData);
        // For the failing case this demands 17 back, not merely something other than zero.
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(join(m->log.take()), c.expected) << c.name;
    }
}

// No drag texts are scripted, so the manager fills in nothing to show. The list has to stay empty
// rather than gain entries without a text, and the manager is asked exactly once.
TEST_F(Facade, DragTextsSkipNullTexts)
{
    std::vector<graph::TextInfo> texts;
    GraphMgr::inst().getDragText(texts);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(join(m->log.take()), "getDragTextInfo(_,_,_)");
}

// Covers how one pick turns into signals. The update kind that the scene reports selects the
// signal, hovering does no more than redraw, and a region with a size switches the packing region
// and the tool as well. The two region rows differ at the end: after a click the normal pick
// signals still follow, after a rectangle they do not.
TEST_F(Facade, PickingAndSelectionRows)
{
    struct Case
    {
        const char* name;
        graph::UpdateType update;
        // Extent in x of the region that the scene reports. Zero stands for no region found; 5 has
        // to come back as #emitGetCustomPackingSize(5).
        float regionWidth;
        std::function<bool(GraphMgr&)> call;
        // What the facade returns, which can differ from the manager's answer. The loop scripts
        // rectanglePick as false, yet the row that finds a region expects true: the region alone
        // makes the rectangle a hit.
        bool result;
        std::string expected;
    };
    // With this value a click signals #modelErrChanged where Redraw signals #pickedModelChanged.
    // Under hover the two give the same log, a redraw alone.
    const graph::UpdateType errors = graph::UpdateType(7);
    // Ends in a space because kMoveTool is appended to it directly; kMoveTool itself has none at
    // either end.
    const std::string toTop = "setViewMode(1) #sceneUpdated #packingRegionChanged #sceneUpdated ";
    const Case cases[] = {
        {"hover that redraws", graph::UpdateType::Redraw, 0, [](GraphMgr& g) { return g.pointPick(10, 20, true); },
         true, "pointPick(0,_,10,20,true) #sceneUpdated"},
        {"hover over the error display", errors, 0, [](GraphMgr& g) { return g.pointPick(10, 20, true); }, true,
         "pointPick(0,_,10,20,true) #sceneUpdated"},
        {"click that picks", graph::UpdateType::Redraw, 0, [](GraphMgr& g) { return g.pointPick(1, 2, false); }, true,
         "pointPick(0,_,1,2,false) #pickedModelChanged #sceneUpdated"},
        {"click on the error display", errors, 0, [](GraphMgr& g) { return g.pointPick(1, 2, false); }, true,
         "pointPick(0,_,1,2,false) #modelErrChanged #sceneUpdated"},
        {"click that changes nothing", graph::UpdateType::None, 0,
         [](GraphMgr& g) { return g.pointPick(1, 2, false); }, true, "pointPick(0,_,1,2,false)"},
        {"click on a packing region", graph::UpdateType::Redraw, 5,
         [](GraphMgr& g) { return g.pointPick(1, 2, false); }, true,
         "pointPick(0,_,1,2,false) setPackingRegionType(0,false) " + toTop + kMoveTool +
             " #emitGetCustomPackingSize(5) #packingRegionChanged #pickedModelChanged #sceneUpdated"},
        {"rectangle that picks", graph::UpdateType::Redraw, 0,
         [](GraphMgr& g) { return g.rectanglePick(1, 2, 3, 4); }, false,
         "rectanglePick(0,1,2,3,4,_) #pickedModelChanged #sceneUpdated"},
        {"rectangle finding a packing region", graph::UpdateType::Redraw, 5,
         [](GraphMgr& g) { return g.rectanglePick(1, 2, 3, 4); }, true,
         "rectanglePick(0,1,2,3,4,_) setPackingRegionType(0,false) " + toTop + kMoveTool +
             " #emitGetCustomPackingSize(5) #packingRegionChanged"},
    };
    // The scene's pick answers are set for each case, since resetScript covers the log's scripted
    // answers and these are fields of the scene.
    for (const Case& c : cases) {
        m->log.resetScript();
        m->log.script("isDragging", false);
        // Makes the false result of the plain rectangle row come from the manager. pointPick is
        // left unscripted and answers true, which the click and hover rows expect back.
        m->log.script("rectanglePick", false);
        m->scene->pickUpdate = c.update;
        // Cleared first so that the width is the extent in x and nothing is left from the case
        // before: x from 0 to 5 gives 5.
        m->scene->pickBox = bramesh::AABB::zero;
        m->scene->pickBox.max.x = c.regionWidth;
        // Stands in a statement of its own before the log is read, because the call is what fills
        // the log.
        EXPECT_EQ(c.call(GraphMgr::inst()), c.result) << c.name;
        EXPECT_EQ(join(m->log.take()), c.expected) << c.name;
    }
}

// Covers grouping, naming, visibility and appearance. The rows pin down when the facade drops a
// request without a word, which is for an empty list, for models that are gone or when a manager
// refuses, and which views it refreshes otherwise.
TEST_F(Facade, GroupsSelectionAndColourRows)
{
    const graph::ModelPtrs one{models[0]};
    // For the groups, the flag in createGroup tells a user's action from loading. With true and a
    // group returned by the manager, the members get picked before the check; with false the same
    // group is made without touching the selection. The row with one model shows the third path:
    // the flag is true, but no group comes back, so nothing is picked, while the groups signal is
    // still sent.
    const graph::ModelPtrs three{models[0], models[1], models[2]};
    // Hiding by the user filters the request against getAllModels. Asked for {m1, null, m2, m3}
    // while the managers know {m3, m1}, it drops the null and m2 and hides [m1,m3], in the order
    // of the request and not of the managers. If nothing is left there is no signal, and an empty
    // request does not even ask. The semi-transparency row builds its expected opacity from
    // ConfigMgr, so it follows the configured value instead of repeating a number.
    const Row rows[] = {
        {"group of one", nullptr, [&](GraphMgr& g) { g.createGroup(one, QStringLiteral("G"), true); },
         "groupCreate([m1],\"G\",false) check #groupsChanged #projStateUpdated"},
        {"group made by the user", [&](Managers& m) { m.log.script("groupCreate", group); },
         [&](GraphMgr& g) { g.createGroup(three, QStringLiteral("G"), true); },
         "groupCreate([m1,m2,m3],\"G\",false) pickModels(0,[m1,m2,m3]) #pickedModelChanged #sceneUpdated check "
         "#groupsChanged #projStateUpdated"},
        {"group made while loading", [&](Managers& m) { m.log.script("groupCreate", group); },
         [&](GraphMgr& g) { g.createGroup(three, QStringLiteral("G"), false); },
         "groupCreate([m1,m2,m3],\"G\",false) check #groupsChanged #projStateUpdated"},
        {"delete groups", nullptr, [&](GraphMgr& g) { g.deleteGroups({group}); },
         "groupDestroy(g1) check #groupsChanged #trayModelChanged #pickedModelContourChanged #projStateUpdated "
         "#sceneUpdated"},
        {"remove an ungrouped model", nullptr, [&](GraphMgr& g) { g.removeFromGroup(one); },
         "getModelGroup(m1) check #groupsChanged #pickedModelChanged #sceneUpdated #projStateUpdated"},
        {"remove a grouped model", [&](Managers& m) { m.log.script("getModelGroup", group); },
         [&](GraphMgr& g) { g.removeFromGroup(one); },
         "getModelGroup(m1) groupRemoveModels(g1,[m1]) check #groupsChanged #pickedModelChanged #sceneUpdated "
         "#projStateUpdated"},
        {"group name", [](Managers& m) { m.log.script("groupSetName", 1); },
         [&](GraphMgr& g) { g.setGroupName(group, QString::fromUtf8("Gr\xc3\xbcn")); },
         "groupSetName(g1,\"Gr\xc3\xbcn\") #groupsNameChanged"},
        {"model name", nullptr, [&](GraphMgr& g) { g.setModelName(models[0], QStringLiteral("n")); },
         "setModelName(m1,\"n\") #modelNameChanged"},
        {"part priority refused", [](Managers& m) { m.log.script("setAssemblyPartPriority", false); },
         [&](GraphMgr& g) { g.setAssemblyPartPriority(models[0], 2); }, "setAssemblyPartPriority(m1,2)"},
        {"part priority",
         [&](Managers& m) {
             // The group is needed to find the other parts: a new priority changes more than the
             // model it was set on, so images are refreshed for the whole group.
             m.log.script("getModelGroup", group);
             // Deliberately not in the order m1, m2, so that the expected [m2,m1] shows the signal
             // taking its list from the managers' part order.
             m.log.script("assemblyPartOrder", graph::ModelPtrs{models[1], models[0]});
         },
         [&](GraphMgr& g) { g.setAssemblyPartPriority(models[0], 2); },
         "setAssemblyPartPriority(m1,2) #groupsChanged #projStateUpdated #sceneUpdated getModelGroup(m1) "
         "assemblyPartOrder(g1) #modelsImageChanged([m2,m1]) #currentTrayImageChanged"},
        {"assemble", nullptr, [&](GraphMgr& g) { g.assembledModel(three); },
         "assembledModel([m1,m2,m3]) check #trayModelChanged #pickedModelChanged #projStateUpdated "
         "#pickedModelContourChanged #sceneUpdated"},
        {"take apart", nullptr, [&](GraphMgr& g) { g.disAssembledModel(three); },
         "disAssembledModel([m1,m2,m3]) check #pickedModelChanged #modelShownChanged #trayModelChanged "
         "#projStateUpdated #pickedModelContourChanged #sceneUpdated"},
        {"pick none", [](Managers& m) { m.log.script("pickModels", false); },
         [](GraphMgr& g) { g.setPickedModel({}); }, "pickModels(0,[])"},
        {"add to the selection", nullptr, [&](GraphMgr& g) { g.setModelsPicked(one, true); },
         "setModelPicked([m1],true) #pickedModelChanged #sceneUpdated"},
        {"show", nullptr, [&](GraphMgr& g) { g.setModelsShown(one, false); },
         "setModelShown([m1],false) #modelShownChanged #sceneUpdated"},
        {"user hides deleted models only", [&](Managers& m) { m.log.script("getAllModels", graph::ModelPtrs{}); },
         [&](GraphMgr& g) { g.setModelsShownByUser(three, false); }, "getAllModels()"},
        {"user hides, deleted and null entries dropped",
         [&](Managers& m) { m.log.script("getAllModels", graph::ModelPtrs{models[2], models[0]}); },
         [&](GraphMgr& g) { g.setModelsShownByUser({models[0], nullptr, models[1], models[2]}, false); },
         "getAllModels() #manualModelVisibilityRequested setModelShown([m1,m3],false) #modelShownChanged "
         "#sceneUpdated"},
        {"user hides nothing", nullptr, [&](GraphMgr& g) { g.setModelsShownByUser({}, false); }, ""},
        {"colour", nullptr, [](GraphMgr& g) { g.setPickedModelColor(graph::Color(1, 0, 0, 1), 3); },
         "setPickedModelColor(_,3,false) #modelAppearanceChanged #currentTrayImageChanged #projStateUpdated "
         "#sceneUpdated"},
        {"colour modes", nullptr,
         [&](GraphMgr& g) { g.setModelsColorMode(one, {graph::ColorMode::Uniform}, true); },
         "setModelsColorMode([m1],[1],true) #modelsImageChanged([m1]) #projStateUpdated #sceneUpdated"},
        {"surface slot", nullptr, [](GraphMgr& g) { g.setPickedModelBGColorIndex(4); },
         "setPickedModelBGColorIndex(4) #projStateUpdated #sceneUpdated"},
        {"texture override", nullptr, [&](GraphMgr& g) { g.setOverrideTex(one, true); }, "setOverrideTex([m1],true)"},
        {"pure transparency of nothing", nullptr, [](GraphMgr& g) { g.setPureTransparentEffect({}, true, true); },
         ""},
        {"pure transparency on keeps overrides", nullptr,
         [&](GraphMgr& g) { g.setPureTransparentEffect(one, true, true); },
         "setPureTransparentEffect([m1],true) #modelAppearanceChanged #modelsImageChanged([m1]) "
         "#currentTrayImageChanged #projStateUpdated #sceneUpdated"},
        {"pure transparency off clears overrides", nullptr,
         [&](GraphMgr& g) { g.setPureTransparentEffect(one, false, true); },
         "setPureTransparentEffect([m1],false) setOverrideTex([m1],false) #modelAppearanceChanged "
         "#modelsImageChanged([m1]) #currentTrayImageChanged #projStateUpdated #sceneUpdated"},
        {"semi-transparency without a selection", nullptr,
         [](GraphMgr& g) { g.setPickedModelSemiTransparentEffect(true); }, "getPickedModel()"},
        {"semi-transparency", [&](Managers& m) { m.log.script("getPickedModel", graph::ModelPtrs{models[1]}); },
         [](GraphMgr& g) { g.setPickedModelSemiTransparentEffect(true); },
         "getPickedModel() setModelsSemiTransparentEffect([m2],true," + Arg(ConfigMgr::semiTransparentOpacity()) +
             ") #modelAppearanceChanged "
         "#modelsImageChanged([m2]) #currentTrayImageChanged #projStateUpdated #sceneUpdated"},
        {"wrap", nullptr, [&](GraphMgr& g) { g.setModelsHighlightWrap(one, true, 0.3f); },
         "setModelsHighlightWrap([m1],true,0.3) #projStateUpdated #sceneUpdated"},
    };
    for (const Row& row : rows) {
        m->log.resetScript();
        // No default for isDragging is set in this loop; none of these rows switches the tool, so
        // none asks for it.
        if (row.script)
            row.script(*m);
        row.call(GraphMgr::inst());
        EXPECT_EQ(join(m->log.take()), row.expected) << row.name;
    }
}

// Covers edits of the selection, history, project and view settings. Besides the refusals it tells
// apart calls that signal in any case from calls that signal on a change: setDirty announces even
// an equal value, while setRenderMode compares with the old mode first and stays quiet when Normal
// is set over Normal.
TEST_F(Facade, SelectionEditsUndoAndProjectRows)
{
    // In the successful history row the count is read before and after the undo. Both answers are
    // 3, so #modelCountChanged is missing although the project is announced as loaded again; the
    // separate test below covers a count that differs. The refused redo stops after its manager
    // call in the same way as the refused undo.
    const Row rows[] = {
        {"centre", nullptr, [](GraphMgr& g) { g.centerPickedModel(); }, "centerPickedModel() " + kEdit},
        {"centre refused", [](Managers& m) { m.log.script("centerPickedModel", false); },
         [](GraphMgr& g) { g.centerPickedModel(); }, "centerPickedModel()"},
        {"delete picked", [](Managers& m) { m.log.script("getModelCount", 2); },
         [](GraphMgr& g) { g.deletePickedModel(); },
         "deletePickedModel() check getModelCount() #modelCountChanged(2) #pickedModelChanged #projStateUpdated "
         "#sceneUpdated #currentTrayImageChanged"},
        {"duplicate refused", [](Managers& m) { m.log.script("duplicatePickedModel", 1); },
         [](GraphMgr& g) { EXPECT_EQ(g.duplicatePickedModel(true), 1); }, "duplicatePickedModel([],true)"},
        {"maximise", nullptr, [](GraphMgr& g) { g.maximizePickedModel(true); },
         "maximizePickedModel(true,0.1,_) check #pickedModelScaled #projStateUpdated #pickedModelContourChanged "
         "#sceneUpdated #currentTrayImageChanged"},
        {"to the base", nullptr, [&](GraphMgr& g) { g.moveModelsToBase({models[0]}); },
         "platformPickedModel([m1]) check #pickedModelMoved #projStateUpdated #sceneUpdated "
         "#modelsImageChanged([m1])"},
        {"reset position", nullptr, [](GraphMgr& g) { g.resetPickedModelPos(); },
         "resetPickedModelPosition() " + kEdit},
        {"reset rotation", nullptr, [](GraphMgr& g) { g.resetPickedModelRotation(); },
         "resetPickedModelRotation() check #pickedModelRotated #pickedModelScaled #projStateUpdated "
         "#pickedModelContourChanged #sceneUpdated #currentTrayImageChanged"},
        {"reset size", nullptr, [](GraphMgr& g) { g.resetPickedModelSize(); },
         "resetPickedModelScale() check #pickedModelScaled #projStateUpdated #sceneUpdated "
         "#currentTrayImageChanged"},
        {"reset size refused", [](Managers& m) { m.log.script("resetPickedModelScale", false); },
         [](GraphMgr& g) { g.resetPickedModelSize(); }, "resetPickedModelScale()"},
        {"pick all changing nothing", nullptr, [](GraphMgr& g) { g.pickAll(); }, "pickAll(0)"},
        {"undo with an empty history",
         [](Managers& m) {
             // Stands for an empty history. The count is still read, because the facade needs the
             // old value before it tries the undo, but nothing follows the refused call.
             m.log.script("undo", false);
             m.log.script("getModelCount", 3);
         },
         [](GraphMgr& g) { g.undoEdit(); }, "getModelCount() undo()"},
        {"undo of a move", [](Managers& m) { m.log.script("getModelCount", 3); }, [](GraphMgr& g) { g.undoEdit(); },
         "getModelCount() undo() check #projLoaded getModelCount() #pickedModelChanged #projStateUpdated "
         "#trayCntChanged #trayModelChanged getModels() #modelsContourChanged([]) #sceneUpdated "
         "#currentTrayImageChanged"},
        {"redo with an empty history", [](Managers& m) { m.log.script("redo", false); },
         [](GraphMgr& g) { g.redoEdit(); }, "getModelCount() redo()"},
        {"new project", nullptr, [](GraphMgr& g) { g.newProj(); },
         "clearProject() newProject() setPackingRegionType(0,false) #emitGetCustomPackingSize(0) " + kMoveTool +
             " #packingRegionChanged #projectReplaced #modelCountChanged(0) #pickedModelChanged #projStateUpdated "
             "#projNewChanged setDirty(false) #projStateUpdated #sceneUpdated #trayImageChanged"},
        {"packing region of the scene", nullptr, [](GraphMgr& g) { g.setPackingRegionOfScene(bramesh::AABB::zero); },
         "setPackingRegionOfScene(_) #sceneUpdated"},
        {"drawn packing region type", nullptr,
         [](GraphMgr& g) { g.setPackingRegionType(graph::PackingNozzleCnt::Drawn, true); },
         "setPackingRegionType(4,true) " + kMoveTool +
             " setPackingRegionOfScene(_) #sceneUpdated setViewMode(1) #sceneUpdated #packingRegionChanged "
             "#sceneUpdated"},
        {"set dirty to the same value", nullptr, [](GraphMgr& g) { g.setDirty(false); },
         "setDirty(false) #projStateUpdated"},
        {"restore without marks", [](Managers& m) { m.log.script("restoreModelState", false); },
         [](GraphMgr& g) { g.restoreModelState(true); }, "restoreModelState(true)"},
        {"restore", nullptr, [](GraphMgr& g) { g.restoreModelState(false); },
         "restoreModelState(false) check #pickedModelRotated #projStateUpdated #sceneUpdated"},
        {"announce an empty collision result", nullptr, [](GraphMgr& g) { g.notifyModelCollision({}); },
         "#collisionCheckEnd(0) #sceneUpdated"},
        {"view platform", nullptr, [](GraphMgr& g) { g.setViewPlatform(false); },
         "setViewPlatform(false) #sceneUpdated"},
        {"same render mode", [](Managers& m) { m.log.script("getRenderMode", graph::RenderMode::Normal); },
         [](GraphMgr& g) { g.setRenderMode(graph::RenderMode::Normal); }, "getRenderMode() setRenderMode(0,true)"},
        {"other render mode", [](Managers& m) { m.log.script("getRenderMode", graph::RenderMode::Normal); },
         [](GraphMgr& g) { g.setRenderMode(graph::RenderMode::RepairView); },
         "getRenderMode() setRenderMode(4,true) #projStateUpdated"},
        {"scale ratio refused", [](Managers& m) { m.log.script("setScaleRatio", false); },
         [](GraphMgr& g) { g.setScaleRatio(1, 1, 1); }, "setScaleRatio(1,1,1)"},
        {"viewport", nullptr, [](GraphMgr& g) { g.setViewport(0, 0, 10, 20); },
         "setViewport(0,0,10,20) #viewportUpdated #sceneUpdated"},
        {"facet highlight", nullptr, [](GraphMgr& g) { g.highlightPickedFacet(3, 4); },
         "highlightPickedFacet(3,4) #pickedFacetChanged #sceneUpdated"},
        {"projection", nullptr, [](GraphMgr& g) { g.setProjectionMode(graph::ProjectionMode::Orthographic); },
         "setProjectionMode(1) #displayModeChanged #sceneUpdated"},
        {"clear selection", nullptr, [](GraphMgr& g) { g.clearPickedModel(); },
         "clearPickedModels() #pickedModelChanged #sceneUpdated"},
    };
    for (const Row& row : rows) {
        m->log.resetScript();
        // Needed by the new project and drawn region rows, whose tool switch asks for it: with
        // true, the switch would end a drag and add a check and more signals to kMoveTool.
        m->log.script("isDragging", false);
        if (row.script)
            row.script(*m);
        row.call(GraphMgr::inst());
        EXPECT_EQ(join(m->log.take()), row.expected) << row.name;
    }
}

// Counterpart of the undo row in the table. There a fixed script gives the same count twice; here
// the answer has to change in the middle of the facade call, so a handler on one of its signals
// changes the script.
TEST_F(Facade, UndoThatRemovesAModelAnnouncesTheNewCount)
{
    // The count answered before the undo and the one after.
    int calls = 0;
    // Context object of the connection below. When it goes out of scope the connection ends with
    // it; otherwise the handler would run in later tests with a reference to a dead local counter.
    QObject guard;
    m->log.script("getModelCount", 3);
    // projLoaded comes after the undo and before the second question for the count, which makes it
    // the right moment to switch the answer from 3 to 2. The handler runs within the emission, so
    // the new answer is in place when the facade asks again.
    QObject::connect(&GraphMgr::inst(), &GraphMgr::projLoaded, &guard, [&] {
        ++calls;
        m->log.script("getModelCount", 2);
    });
    GraphMgr::inst().undoEdit();
    // Proves that the handler really ran, and just once, so that the count below does come from
    // the switched answer.
    EXPECT_EQ(calls, 1);
    const std::string log = join(m->log.take());
    // Looks for the part of the log that matters here instead of comparing it whole; the full
    // sequence of an undo is already fixed by the table row. The new count has to be signalled
    // before the selection.
    EXPECT_NE(log.find("#projLoaded getModelCount() #modelCountChanged(2) #pickedModelChanged"), std::string::npos)
        << log;
}

// Covers the trays: choosing, adding, removing, naming and moving models between them. Several
// rows check the returned value inside the call as well as the log, because some methods return
// something other than the manager's answer.
TEST_F(Facade, TrayRows)
{
    const graph::TrayPtr t1 = trays[0], t2 = trays[1];
    // isTrayNameFirst turns the manager's answer round: false from the manager has to come back as
    // true, and true as false. A refused setTrayName ends without a signal, but a refused
    // setTrayNameSequence still announces the change and returns false. In the row for a new tray,
    // the t2 that addTray answers has to reach setPickedModelToTray, which shows that the models
    // go to the tray just made.
    const Row rows[] = {
        {"current tray unchanged", [](Managers& m) { m.log.script("setCurrentTray", false); },
         [&](GraphMgr& g) { g.setCurrentTray(t1); }, "setCurrentTray(t1)"},
        {"current tray", nullptr, [&](GraphMgr& g) { g.setCurrentTray(t2); },
         "setCurrentTray(t2) check #currentTrayChanged #projStateUpdated #sceneUpdated"},
        {"add", [&](Managers& m) { m.log.script("addTray", t2); },
         [&](GraphMgr& g) { EXPECT_EQ(g.addTray("T"), t2); }, "addTray(\"T\") #projLoaded #projStateUpdated"},
        {"remove", nullptr, [&](GraphMgr& g) { g.removeTray(t1); },
         "removeTray(t1) #projLoaded #trayCntChanged #projStateUpdated #sceneUpdated"},
        {"picked to a tray", nullptr, [&](GraphMgr& g) { g.setPickedModelToTray(t1); },
         "setPickedModelToTray(t1) check #trayModelChanged #projStateUpdated #sceneUpdated"},
        {"picked to a new tray", [&](Managers& m) { m.log.script("addTray", t2); },
         [&](GraphMgr& g) { g.setPickedModelToNewTray("N"); },
         "addTray(\"N\") setPickedModelToTray(t2) check #projLoaded #trayModelChanged #projStateUpdated "
         "#sceneUpdated #trayImageChanged"},
        {"unchanged name", [](Managers& m) { m.log.script("setTrayName", false); },
         [&](GraphMgr& g) { EXPECT_FALSE(g.setTrayName(t1, "A")); }, "setTrayName(t1,\"A\")"},
        {"name", nullptr, [&](GraphMgr& g) { EXPECT_TRUE(g.setTrayName(t1, "Z")); },
         "setTrayName(t1,\"Z\") #projStateUpdated #sceneUpdated"},
        {"name sequence refused still announces", [](Managers& m) { m.log.script("setTrayNameSequence", false); },
         [&](GraphMgr& g) { EXPECT_FALSE(g.setTrayNameSequence(nullptr, "A", 2)); },
         "setTrayNameSequence(null,\"A\",2) #projStateUpdated #sceneUpdated"},
        {"first base name", [](Managers& m) { m.log.script("isTrayNameFirst", false); },
         [&](GraphMgr& g) { EXPECT_TRUE(g.isTrayNameFirst("Tray")); }, "isTrayNameFirst(\"Tray\")"},
        {"used base name", [](Managers& m) { m.log.script("isTrayNameFirst", true); },
         [&](GraphMgr& g) { EXPECT_FALSE(g.isTrayNameFirst("Tray")); }, "isTrayNameFirst(\"Tray\")"},
        {"new project trays", nullptr, [](GraphMgr& g) { g.projNewTrays("Tray"); },
         "setProjNewTray(\"Tray\") #projLoaded #sceneUpdated"},
        {"null model is never in the current tray", nullptr,
         [](GraphMgr& g) { EXPECT_FALSE(g.modelInCurrentTray(nullptr)); }, ""},
    };
    // Runs without a default for isDragging, since no tray row switches the tool.
    for (const Row& row : rows) {
        m->log.resetScript();
        if (row.script)
            row.script(*m);
        row.call(GraphMgr::inst());
        EXPECT_EQ(join(m->log.take()), row.expected) << row.name;
    }
}

// An index outside the list gives the first tray, and null is returned just when there is no tray
// at all. Callers can therefore pass an outdated index but still have to expect null.
TEST_F(Facade, GetTrayFallsBackToTheFirst)
{
    GraphMgr& g = GraphMgr::inst();
    // The answer is set through the recording scene's own field rather than the script; it starts
    // empty to test the null result before there is a first tray to fall back to.
    m->scene->ret_getAllTrays.clear();
    EXPECT_EQ(g.getTray(0), nullptr);
    m->scene->ret_getAllTrays = {trays[0], trays[1]};
    EXPECT_EQ(g.getTray(1), trays[1]);
    // One step below the range and, next, one step above it: with two trays the valid indices are
    // 0 and 1, so -1 and 2 both fall back to the first.
    EXPECT_EQ(g.getTray(-1), trays[0]);
    EXPECT_EQ(g.getTray(2), trays[0]);
}

// Checks that the values of a machine entry reach the scene in the right argument places. The
// expected text is built from the same entry, so changed sizes in the machine table do not break
// the test; the frame type is the one value fixed by hand.
TEST_F(Facade, BasePlateFollowsTheMachine)
{
    const struct
    {
        int id;
        // First argument expected in setBaseFrame: 1 for id 4, and 0 for id -1.
        int type;
    } cases[] = {{4, 1}, {-1, 0}};
    for (const auto& c : cases) {
        const DatMachine& entry = DataMgr::machine(c.id);
        GraphMgr::inst().setBaseFrame(entry);
        // Large enough for the ten numbers and the fixed text; snprintf would cut a longer text,
        // and the comparison would then fail.
        char expected[256];
        // The order follows the call and not the names: the last channel's width stands before the
        // channel count. %g matches the way the log writes numbers, without trailing zeros, and
        // "_" is the argument that the log does not spell out. The fast area width is sent by a
        // second call, before the signals.
        std::snprintf(expected, sizeof expected, "setBaseFrame(%d,%g,%g,%g,_,%g,%g,%g) setFrameFastAreaWidth(%g) "
                      "#trayCntChanged #sceneUpdated",
                      c.type, double(entry.sizeX), double(entry.sizeY), double(entry.sizeZ),
                      double(entry.channelWidth), double(entry.lastChannelWidth), double(entry.channelCnt),
                      double(entry.fastAreaWidth));
        EXPECT_EQ(join(m->log.take()), expected) << c.id;
    }
}
