// Loads, saves, slicing entries, checks and repairs of the facade over
// recording managers: the manager calls and the facade signals in order.

#include "FacadeFixture.h"

#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"

#include <graph/MeshModel.h>
#include <graph/ModelManager.h>
#include <graph/RenderMesh.h>
#include <slice/PrxParam.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace facadetest;

namespace {


// File-scope because recordProgress, a plain function, has no other place to put its values. It
// outlives a test, so a test that reads it clears it first.
std::vector<int> reported;
// Ignores its user pointer, so callers pass null for it. It has no name in the log and therefore
// prints as "?", unlike progressCb, which prints as "cb".
void recordProgress(int percent, void*)
{
    reported.push_back(percent);
}

// Fills the out list of a load with the test's models.
class Loading : public testing::Test
{
protected:
    // Sets up the scene so that a step logs only what its own call causes. Names and quiet entries
    // are registered once here and still hold after the script reset in run(); scripted answers do
    // not, so run() sets "isDragging" again.
    void SetUp() override
    {
        GraphMgr::inst();
        recordSignals();
        m = &managers();
        // Two records send a collision check to the worker thread. With none or one it would be
        // answered at once on the calling thread, and its setModelCollision and #collisionCheckEnd
        // would land in the expected logs.
        m->scene->records.assign(2, graph::CollisionInfo());
        // Holds the worker inside its computation, so no collision result can arrive in the middle
        // of a step. A requested check shows up just as "check".
        m->scene->gate.hold();
        m->log.resetScript();
        m->log.quiet("getCurrentTray");
        m->log.quiet("collisionModelInfos");
        for (int i = 0; i < 3; ++i) {
            models[i] = std::make_shared<graph::MeshModel>(std::make_shared<graph::RenderMesh>());
            // Gives the names used in the expected strings: index 0 becomes "m1", index 2 becomes
            // "m3".
            m->log.name(models[i].get(), std::string(1, 'm') + char('1' + i));
        }
        m->log.name(reinterpret_cast<const void*>(&progressCb), "cb");
        m->log.name(&userData, "user");
        m->log.script("isDragging", false);
        // This flag sits on a singleton and would carry over from a test that ended early with it
        // set.
        UiStateMgr::inst().leaveConfirmOpen = false;
        // Drops what the setup itself logged, so the first step starts from an empty log.
        m->log.take();
    }
    // Compares the whole log as one string, so an extra, missing or reordered call or signal fails
    // the step. Scripts for a step must be set before run() or inside its call, since they are
    // cleared afterwards. The expectations do not abort, so later steps still run after a
    // mismatch.
    void run(const char* name, const std::function<void(GraphMgr&)>& call, const std::string& expected)
    {
        call(GraphMgr::inst());
        EXPECT_EQ(join(m->log.take()), expected) << name;
        m->log.resetScript();
        m->log.script("isDragging", false);
    }

    Managers* m = nullptr;
    graph::ModelPtr models[3];
};

} // namespace

// A load has two halves: reading the file, then adding the models with its signals. A batch member
// does the first half only, and loadModelsDone does the second once for the whole batch.
TEST_F(Loading, ModelFilesInTwoHalves)
{
    graph::ModelPtrs out;
    m->log.script("getModelCount", 1);
    run("load", [&](GraphMgr& g) { EXPECT_EQ(g.loadModel("/d/a.stl", out, true, false, &progressCb, &userData), 0); },
        "loadModel([],false,\"/d/a.stl\",cb,user,0,100,_) addModel([],false) #_assembledModelLoaded(\"/d/a.stl\") "
        "getModelCount() #modelCountChanged(1) #projStateUpdated #modelLoaded([]) #modelsContourChanged([]) "
        "#sceneUpdated check #trayImageChanged");
    run("batch member", [&](GraphMgr& g) { EXPECT_EQ(g.loadModel("/d/a.stl", out, true, true, nullptr, nullptr), 0); },
        "loadModel([],false,\"/d/a.stl\",null,null,0,100,_)");
    // The loader's code is returned unchanged, and neither addModel nor a signal follows.
    m->log.script("loadModel", 3);
    run("failed load", [&](GraphMgr& g) { EXPECT_EQ(g.loadModel("/d/a.stl", out, true, false, nullptr, nullptr), 3); },
        "loadModel([],false,\"/d/a.stl\",null,null,0,100,_)");
    m->log.script("getModelCount", 3);
    // Two files with three models give a single addModel([m1,m2,m3]) but one #modelLoaded for each
    // file, [m1] and [m2,m3]. The count in #_assembledModelsLoaded(2) is that of the files, while
    // #modelCountChanged(3) carries the manager's answer.
    run("batch end with layout",
        [&](GraphMgr& g) {
            g.loadModelsDone({"/d/a.stl", "/d/b.stl"}, {{models[0]}, {models[1], models[2]}}, true);
        },
        "addModel([m1,m2,m3],false) #_assembledModelsLoaded(2) getModelCount() #modelCountChanged(3) "
        "#projStateUpdated #modelLoaded([m1]) #modelLoaded([m2,m3]) #modelsContourChanged([m1,m2,m3]) #sceneUpdated "
        "check #trayImageChanged");
    // Without layout #modelLoaded is left out, while the other signals stay. The count is 0
    // because getModelCount has no scripted answer in this step.
    run("batch end without layout", [&](GraphMgr& g) { g.loadModelsDone({"/d/a.stl"}, {{models[0]}}, false); },
        "addModel([m1],false) #_assembledModelsLoaded(1) getModelCount() #modelCountChanged(0) #projStateUpdated "
        "#modelsContourChanged([m1]) #sceneUpdated check #trayImageChanged");
    run("placing after a batch", [&](GraphMgr& g) { g.autoPlatformLoadedModel({models[0], models[1]}); },
        "#modelLoaded([m1,m2])");
    run("model-project file", [&](GraphMgr& g) { EXPECT_EQ(g.loadPrm("/d/p.zqm", out, false, nullptr, nullptr), 0); },
        "loadPrm([],\"/d/p.zqm\",null,null) addModel([],false) getModelCount() #modelCountChanged(0) "
        "#projStateUpdated #modelsContourChanged([]) #sceneUpdated check");
    m->log.script("loadPrm", 1);
    run("model-project file refused",
        [&](GraphMgr& g) { EXPECT_EQ(g.loadPrm("/d/p.zqm", out, false, nullptr, nullptr), 1); },
        "loadPrm([],\"/d/p.zqm\",null,null)");
}

// The project is read first, and only then is the mode reset and the scene cleared and replaced. A
// failed read therefore leaves the present scene untouched. setDirty(false) comes after
// applyProject, so the new project starts out unmodified.
TEST_F(Loading, ProjectFiles)
{
    m->log.script("getModelCount", 2);
    run("project", [&](GraphMgr& g) { EXPECT_EQ(g.loadProj("/d/x.zqp", nullptr, nullptr), 0); },
        "openProject(null,\"/d/x.zqp\",null,null) setLabelAddMode(0) getRenderMode() "
        "setRenderMode(0,true) setFixModelMode(0) #sceneUpdated enableFacetHighlight(false) setViewPlatform(true) "
        "#sceneUpdated clearProject() applyProject(null,[]) #projectReplaced #projLoaded getModelCount() "
        "#modelCountChanged(2) #pickedModelChanged setDirty(false) #projStateUpdated #trayModelChanged "
        "#projStateUpdated #sceneUpdated check");
    m->log.script("openProject", 3);
    run("unreadable project", [&](GraphMgr& g) { EXPECT_EQ(g.loadProj("/d/x.zqp", nullptr, nullptr), 3); },
        "openProject(null,\"/d/x.zqp\",null,null)");
    // While the leave-repair question is open the mode switch is refused and
    // the scene stays as it is.
    UiStateMgr::inst().leaveConfirmOpen = true;
    // The result is still 0 because the read succeeded; what shows that nothing was replaced is
    // the log, which ends before clearProject.
    run("project while the mode cannot switch", [&](GraphMgr& g) { EXPECT_EQ(g.loadProj("/d/x.zqp", nullptr, nullptr), 0); },
        "openProject(null,\"/d/x.zqp\",null,null)");
    UiStateMgr::inst().leaveConfirmOpen = false;
}

TEST_F(Loading, SavesAndSlices)
{
    // The manager answers with a code where 0 is success; saveProj turns it into a bool, so 1
    // becomes false and #projStateUpdated is not sent.
    m->log.script("saveProject", 1);
    run("failed project save", [&](GraphMgr& g) { EXPECT_FALSE(g.saveProj("/d/x.zqp", QImage(), nullptr, nullptr)); },
        "saveProject(\"/d/x.zqp\",_,null,null)");
    run("project save", [&](GraphMgr& g) { EXPECT_TRUE(g.saveProj(QImage(), nullptr, nullptr)); },
        "saveProject(_,null,null) #projStateUpdated");
    run("model-project save", [&](GraphMgr& g) { EXPECT_TRUE(g.savePrm("/d/p.zqm", nullptr, nullptr)); },
        "savePrm(\"/d/p.zqm\",\"\",null,null)");
    m->log.script("getModels", graph::ModelPtrs{models[0]});
    graph::PrxParam param;
    run("print job", [&](GraphMgr& g) { EXPECT_TRUE(g.savePrx(param, nullptr, nullptr)); },
        "getModels() saveModelPrx(_,[m1],null,null)");
    m->log.script("getModels", graph::ModelPtrs{models[0]});
    // saveZqx hands the manager's code through as it is, unlike the saves above that return a
    // bool.
    m->log.script("saveZqx", 5);
    run("slice", [&](GraphMgr& g) { EXPECT_EQ(g.saveZqx(param, nullptr, nullptr), 5); },
        "getModels() saveZqx(_,[m1],false,null,null)");
    // An empty selection is not refused: the empty list still goes to the manager.
    run("estimate of the picked models with none picked",
        [&](GraphMgr& g) { EXPECT_EQ(g.estimateSlice(param, true, nullptr, nullptr), 0); },
        "getPickedModel() saveZqx(_,[],false,null,null)");
    m->log.script("abortSlice", 1);
    run("nothing to abort", [&](GraphMgr& g) { EXPECT_FALSE(g.abortSlice()); }, "abortSlice()");
    m->log.script("getCurrLayer", 1);
    run("no engine run", [&](GraphMgr& g) {
        // The odd start value shows in the log that the caller's variable reaches the manager.
        int layer = -7;
        EXPECT_EQ(g.getCurrLayer(layer), 1);
    }, "getCurrLayer(-7)");
    m->log.script("isNew", true);
    m->log.script("getLastModelFile", QStringLiteral("/d/a.stl"));
    run("scene name of a new project", [&](GraphMgr& g) { EXPECT_EQ(g.getSceneName(), "/d/a.stl"); },
        "isNew() getLastModelFile()");
}

TEST_F(Loading, AFailedModelSaveKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.stl");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("solid earlier\nendsolid earlier\n");
    // The bytes must be on disk before saveModel runs, or the comparison below would prove
    // nothing.
    earlier.close();
    m->log.script("saveMesh", 3);
    EXPECT_FALSE(GraphMgr::inst().saveModel(path, nullptr, nullptr));
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("solid earlier\nendsolid earlier\n"));
}

TEST_F(Loading, ChecksAndRepairs)
{
    graph::RepairOptions options;
    bramesh::meshCheck_t check{};
    // With a model that is not a mesh the facade returns 1 right after the question, before any
    // manager work or signal.
    m->log.script("isMeshModel", false);
    run("check of a slice-contour model", [&](GraphMgr& g) { EXPECT_EQ(g.checkModelErr(models[0], check, nullptr, nullptr), 1); },
        "isMeshModel(m1)");
    m->log.script("isMeshModel", false);
    run("shell removal on a slice-contour model keeps the undo history",
        [&](GraphMgr& g) { EXPECT_EQ(g.delShell(models[0], {1}, nullptr, nullptr), 1); }, "isMeshModel(m1)");
    m->log.script("isMeshModel", false);
    run("repair of a slice-contour model",
        [&](GraphMgr& g) { EXPECT_EQ(g.repairModelAuto(models[0], nullptr, nullptr, options), 1); }, "isMeshModel(m1)");
    // The command stack is cleared before the shells are removed, and the mesh is checked again
    // afterwards with the same callback and user pointer.
    run("shell removal", [&](GraphMgr& g) { EXPECT_EQ(g.delShell(models[0], {1, 2}, &progressCb, &userData), 0); },
        "isMeshModel(m1) clearCurrentCommandStack() delShell(m1,[1,2],cb,user) setCheckResult(m1,_) "
        "checkModelErr(m1,_,1,false,cb,user) #sceneUpdated");
    run("check", [&](GraphMgr& g) { EXPECT_EQ(g.checkModelErr(models[0], check, nullptr, nullptr), 0); },
        "isMeshModel(m1) checkModelErr(m1,_,0,false,null,null) #modelErrChanged #modelShownChanged");
    // On 1002 the code is passed on and nothing after the repair call happens: no display update,
    // no cleared command stack, no dirty mark.
    m->log.script("repairModelAuto", 1002);
    run("repair out of time", [&](GraphMgr& g) { EXPECT_EQ(g.repairModelAuto(models[0], nullptr, nullptr, options), 1002); },
        "isMeshModel(m1) repairModelAuto(m1,0,0,1,null,null,_)");
    run("repair", [&](GraphMgr& g) { EXPECT_EQ(g.repairModelAuto(models[0], nullptr, nullptr, options), 0); },
        "isMeshModel(m1) repairModelAuto(m1,0,0,1,null,null,_) isMeshModel(m1) updateMeshDisplay(m1) "
        "clearCurrentCommandStack() #modelShownChanged #sceneUpdated setDirty(true) #projStateUpdated check "
        "#modelErrChanged #trayModelChanged #projStateUpdated");
    run("nothing under review", [&](GraphMgr& g) {
        m->log.script("showRepairBefore", false);
        EXPECT_FALSE(g.showRepairBefore({models[0]}, true));
    }, "showRepairBefore(m1,true)");
    // Showing the earlier mesh refreshes display and collisions but neither clears the command
    // stack nor marks the project dirty; finishing the review, below, does both.
    run("review shown before", [&](GraphMgr& g) { EXPECT_TRUE(g.showRepairBefore({models[0]}, true)); },
        "showRepairBefore(m1,true) updateMeshDisplay(m1) check #modelErrChanged #trayModelChanged #sceneUpdated "
        "#currentTrayImageChanged #projStateUpdated");
    // An empty list returns false without a single manager call.
    run("finish nothing", [&](GraphMgr& g) { EXPECT_FALSE(g.finishRepairReview({}, false)); }, "");
    run("finish discarding", [&](GraphMgr& g) { EXPECT_TRUE(g.finishRepairReview({models[0]}, false)); },
        "finishRepairReview(m1,false) updateMeshDisplay(m1) clearCurrentCommandStack() setDirty(true) "
        "#projStateUpdated check "
        "#modelErrChanged #trayModelChanged #sceneUpdated #currentTrayImageChanged #projStateUpdated");
    run("single repair", [&](GraphMgr& g) { EXPECT_EQ(g.repairStitch(models[0], nullptr, nullptr), 0); },
        "isMeshModel(m1) repairStitch(m1,1,null,null) setCheckResult(m1,_) checkModelErr(m1,_,1,false,null,null)");
    run("mesh data", [&](GraphMgr& g) {
        graph::ModelPtrs updated;
        EXPECT_EQ(g.updateMeshData(updated, nullptr, nullptr), 0);
    }, "updateMeshData([],null,null) clearCurrentCommandStack() #modelNameChanged #modelErrChanged #sceneUpdated");
    reported.clear();
    run("shells to no parts", [&](GraphMgr& g) {
        EXPECT_EQ(g.convertShellsToParts(models[0], {0}, &recordProgress, nullptr), 0);
    }, "shellsToParts([],m1,[0],?,null)");
    // Exactly one report, 100, arrives even though no parts come back.
    EXPECT_EQ(reported, std::vector<int>{100});
}

TEST_F(Loading, RepairOfSeveralModels)
{
    graph::RepairOptions options;
    reported.clear();
    // An empty list gives 1 and no progress at all.
    EXPECT_EQ(GraphMgr::inst().repairModelsAuto({}, &recordProgress, nullptr, options), 1);
    EXPECT_TRUE(reported.empty());
    m->log.take();

    // The second of four reports half its work, then runs out of time.
    int calls = 0;
    auto* mm = managers().model;
    mm->onRepair = [&](graph::ProgressCallback cb, void* user) {
        ++calls;
        if (calls == 2) {
            cb(50, user);
            return 1002;
        }
        return 0;
    };
    // The first model is listed twice just to make four entries. Half of the second is (100 + 50)
    // / 4 = 37.5, reported as 37. The 1002 ends the loop, so the last two are not tried, and the
    // finished first model sends no report of its own.
    EXPECT_EQ(GraphMgr::inst().repairModelsAuto({models[0], models[1], models[2], models[0]}, &recordProgress,
                                                 nullptr, options),
              1002);
    // The hook refers to the local counter, and the manager outlives this test.
    mm->onRepair = nullptr;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reported, std::vector<int>{37});

    // Already set before the call, so the run ends with 1001, distinct from the 1002 of a timeout.
    // The options hold only a pointer, so the flag has to live until the call returns.
    std::atomic<bool> cancel{true};
    options.cancelFlag = &cancel;
    EXPECT_EQ(GraphMgr::inst().repairModelsAuto({models[0]}, &recordProgress, nullptr, options), 1001);
}
