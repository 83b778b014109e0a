// The general tasks over recording managers: the load roads, the error
// texts of loads, layouts, repairs and saves, the download stand-in.
#include "FacadeFixture.h"
#include "TaskTestSupport.h"

#include "task/TaskAutoLayout.h"
#include "task/TaskLoadFile.h"
#include "task/TaskRepairModel.h"
#include "task/TaskSaveFile.h"
#include "task/TaskWebDownloadFile.h"
#include "EventWait.h"

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using facadetest::managers;
using tasktest::Recorder;

// The recording model manager, with the repair options in reach.
class TaskModelMgr : public facadetest::ModelMgr
{
public:
    using ModelMgr::ModelMgr;
    // When set, its return value replaces the scripted result of repairModelAuto; when empty, the
    // scripted result stands. It outlives a test with the manager, so SetUp clears it.
    std::function<int(const graph::RepairOptions&)> onRepairOptions;

    int repairModelAuto(graph::ModelPtr& model, bramesh::HOLEFIX_MOD mode, float value, int& done,
                        brarepair::RepairCB cb, void* user, graph::RepairOptions options) override
    {
        // The base call runs even when a hook is set, so the log still holds the repairModelAuto
        // line that the tests look for.
        const int scripted = ModelMgr::repairModelAuto(model, mode, value, done, cb, user, options);
        return onRepairOptions ? onRepairOptions(options) : scripted;
    }
};

// The same object as managers().model, held under its own type so that tests can reach
// onRepairOptions. It is null until the factory has made the model manager.
TaskModelMgr* modelMgr = nullptr;

// Hands recording managers to GraphMgr and leaves a pointer to each in managers(), where the tests
// find them. All of them write to the one shared log, so the order of calls across managers is
// kept.
class Factory : public GraphMgr::Factory
{
public:
    graph::SceneManager* createSceneManager() override
    {
        return managers().scene = new facadetest::Scene(managers().log);
    }
    graph::MaterialManager* createMaterialManager() override
    {
        return managers().material = new graph::RecordingMaterialManager(managers().log);
    }
    graph::ModelManager* createModelManager() override
    {
        modelMgr = new TaskModelMgr(managers().log);
        managers().model = modelMgr;
        return modelMgr;
    }
    graph::ProjectManager* createProjectManager() override
    {
        return managers().project = new graph::RecordingProjectManager(managers().log);
    }
    graph::EditManager* createEditManager() override
    {
        return managers().edit = new graph::RecordingEditManager(managers().log);
    }
};

// Makes a mesh model and registers its address in the log under `name`.
graph::ModelPtr model(const char* name)
{
    auto m = std::make_shared<graph::MeshModel>(std::make_shared<graph::RenderMesh>(name));
    managers().log.name(m.get(), name);
    return m;
}

// The manager calls of one run whose names start with one of `names`.
std::vector<std::string> calls(std::initializer_list<const char*> names)
{
    // Taking the log empties it, so a second call after the same run finds nothing: ask for all
    // the names of interest at once. The "(" added to each name stops a longer name from matching,
    // so "loadModel" does not pick up a "loadModelsDone(" line. The result keeps call order and
    // repeats.
    std::vector<std::string> out;
    for (const std::string& line : managers().log.take())
        for (const char* name : names)
            if (line.rfind(std::string(name) + "(", 0) == 0)
                out.push_back(name);
    return out;
}

class Tasks : public testing::Test
{
protected:
    void SetUp() override
    {
        // The managers must exist before the lines below use them: modelMgr is dereferenced
        // further down and is set only when the factory runs.
        GraphMgr::inst();
        auto& log = managers().log;
        // The managers and their log outlive a single test, so the answers of the test before are
        // dropped first and the common ones scripted afterwards.
        log.resetScript();
        log.script("getSupprotedMeshExt", QStringList{"stl", "obj", "3mf"});
        log.script("getSupportedSlcExt", QStringList{"slc"});
        log.script("getSupprotedPrmExt", QStringList{"zqm"});
        log.script("getSupprotedProjectExt", QStringList{"zqp"});
        log.script("isMeshModel", true);
        modelMgr->onRepairOptions = nullptr;
        modelMgr->onLoad = nullptr;
        // Drops what has been logged up to here, so a test sees only its own calls.
        log.take();
    }

    // Runs one task to its stop and returns the recorded signals as text lines, in order. Repair
    // progress comes through a signal of its own and is added to the same lines with the prefix
    // "repair". `errors`, if given, is overwritten, not appended to.
    template <class Task>
    std::vector<std::string> runGeneral(Task& task, std::vector<TaskError>* errors = nullptr)
    {
        Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
        // Declared after the recorder and so destroyed before it, which cuts the connection while
        // the lines the lambda writes to still exist.
        QObject context;
        QObject::connect(&TaskMgr::inst(), &TaskMgr::taskUpdatedRepair, &context, [&](TaskBase*, TaskStatus s) {
            recorder.lines.push_back("repair " + std::to_string(s.percent) + " " + s.text.toStdString());
        });
        // ASSERT_ macros need a function returning void, so a refused task is only noted here and
        // the wait below still runs.
        EXPECT_TRUE(TaskMgr::inst().doTask(&task));
        EXPECT_TRUE(recorder.waitStops(1));
        if (errors)
            *errors = recorder.errors;
        return recorder.lines;
    }
};

// One row of the load table: the files given, the result scripted for the load calls, and what
// must be seen afterwards. `managerCalls` lists names in call order; empty means no manager may be
// asked to load.
struct LoadCase
{
    const char* name;
    QStringList files;
    int loadResult;
    std::vector<std::string> managerCalls;
    int batches;        // announced batches (loadModelsDone)
    int platformCalls;  // autoPlatformLoadedModel
    std::vector<std::string> errors;
};

TEST_F(Tasks, LoadRoads)
{
    // The files are there (the road refuses a missing or empty one before
    // any manager is asked); the managers are scripted.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Gives the full path of a name and, on first use, creates a one-byte file there. The folder
    // is shared by all rows, so "a.stl" is written once and found again later.
    const auto at = [&dir](const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        // The order of the conditions matters: open() creates the file, so it comes last, after
        // "gone.stl" has been ruled out.
        if (!QFileInfo::exists(path) && QLatin1String(name) != QLatin1String("gone.stl") && file.open(QIODevice::WriteOnly))
            file.write("x");
        return path;
    };
    // Builds the form the check below uses, code then text: for "a.stl" it is "6 Load file failed
    // <folder>/a.stl".
    const auto failed = [&at](const char* name) { return "6 Load file failed " + at(name).toStdString(); };
    // The first file picks the road. A model first takes the rest along as models, even a .zqp,
    // while a project first is opened alone and the STL after it is never loaded. In the failing
    // batch both loads return 1, yet one error comes out, naming b.obj. The platform signal is
    // also expected after failed loads, but not for a project or an unknown extension.
    const std::vector<LoadCase> cases = {
        {"two STLs as one batch", {at("a.stl"), at("b.stl")}, 0, {"loadModel", "loadModel"}, 1, 1, {}},
        {"STL then project, both as models", {at("a.stl"), at("p.zqp")}, 0, {"loadModel", "loadModel"}, 1, 1, {}},
        {"project then STL", {at("p.zqp"), at("a.stl")}, 0, {"openProject"}, 0, 0, {}},
        {"upper-case extension", {at("MODEL.STL")}, 0, {"loadModel"}, 0, 1, {}},
        {"model-project file", {at("parts.ZQM")}, 0, {"loadPrm"}, 0, 1, {}},
        {"unknown extension", {at("notes.txt")}, 0, {}, 0, 0, {}},
        {"out of memory", {at("a.stl")}, 2, {"loadModel"}, 0, 1, {failed("a.stl") + "\nOut of memory!"}},
        {"other failure", {at("a.stl")}, 1, {"loadModel"}, 0, 1, {failed("a.stl")}},
        {"batch with failures keeps the last error",
         {at("a.stl"), at("b.obj")},
         1,
         {"loadModel", "loadModel"},
         1,
         1,
         {failed("b.obj")}},
        {"a file that is not there", {at("gone.stl")}, 0, {}, 0, 1, {failed("gone.stl") + "\nThe file is not exists!"}},
    };
    // One task object serves all rows, so setFileList must leave nothing of the previous row
    // behind.
    auto& task = *new TaskLoadFile();
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All three load calls get the same result, since the row's files decide which of them is
        // made.
        managers().log.script("loadModel", c.loadResult);
        managers().log.script("loadPrm", c.loadResult);
        managers().log.script("openProject", c.loadResult);
        // The spies are made anew for each row, before the run, so their counts start at zero.
        QSignalSpy batches(&GraphMgr::inst(), &GraphMgr::_modelsLoaded);
        QSignalSpy platform(&GraphMgr::inst(), &GraphMgr::modelLoaded);
        QSignalSpy finished(&task, &TaskLoadFile::loadFinished);
        task.setFileList(c.files, false);
        std::vector<TaskError> errors;
        const std::vector<std::string> lines = runGeneral(task, &errors);
        EXPECT_EQ(calls({"loadModel", "loadPrm", "openProject"}), c.managerCalls);
        EXPECT_EQ(batches.count(), c.batches);
        EXPECT_EQ(platform.count(), c.platformCalls);
        // Expected once for every row, including the failing ones and the one where nothing is
        // loaded.
        EXPECT_EQ(finished.count(), 1);
        std::vector<std::string> got;
        for (const TaskError& e : errors)
            got.push_back(std::to_string(e.code) + " " + e.text.toStdString());
        EXPECT_EQ(got, c.errors);
        // Each opened file shows "Loading file" and its path.
        if (!c.managerCalls.empty()) {
            // lines[0] is "started", so lines[1] is the first update. Its percent is -1, and in a
            // batch it names the first file.
            EXPECT_EQ(lines[1], "updated -1 Loading file " + c.files.front().toStdString());
        }
    }
}

TEST_F(Tasks, LayoutResults)
{
    auto& task = *new TaskAutoLayout();
    // Set once for the three runs below; only the scripted result changes between them.
    task.setArgs(2.0f, false, graph::LayoutMethod::Region, bramesh::AABB::zero);
    // Results 1 and 2 share code 17, and 2 adds the memory line. On failure "errored" takes the
    // place of "finished", and "stoped" still comes last.
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {0, {"started", "updated 0 Auto Layout", "diagnostic", "finished", "stoped"}},
        {1, {"started", "updated 0 Auto Layout", "diagnostic", "errored 17 Somthing went wrong during auto layout models!",
             "stoped"}},
        {2, {"started", "updated 0 Auto Layout", "diagnostic",
             "errored 17 Somthing went wrong during auto layout models!\nOut of memory!", "stoped"}},
    };
    for (const auto& [result, expected] : cases) {
        SCOPED_TRACE(result);
        managers().log.script("layoutModels", result);
        EXPECT_EQ(runGeneral(task), expected);
        EXPECT_EQ(calls({"layoutModels"}).size(), 1u);
    }
}

TEST_F(Tasks, DownloadStandIn)
{
    // The same task runs three times. setArgs before each run has to clear the finished state of
    // the last one, or the second run would end before its 40 percent is seen.
    auto& task = *new TaskWebDownloadFile();
    const std::string text = "Download the recommended model file";
    EXPECT_TRUE(task.canAbort());

    // Finished before the worker started it.
    task.setArgs();
    // Set after setArgs and before the start, so the run ends by itself without any percent being
    // reported.
    task.setFinished(true);
    EXPECT_EQ(runGeneral(task),
              (std::vector<std::string>{"started", "updated 0 " + text, "diagnostic", "finished", "stoped"}));

    // Percent while it runs, then finished.
    task.setArgs();
    // runGeneral would block until the stop, so this run is started by hand to let the test change
    // the percent while the task is running.
    Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
    ASSERT_TRUE(TaskMgr::inst().doTask(&task));
    task.setPercent(40);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::count(recorder.lines.begin(), recorder.lines.end(), "updated 40 " + text) == 1;
    }, uitest::kEventWaitMs));
    EXPECT_TRUE(TaskMgr::inst().canAbortTask());
    task.setFinished(true);
    ASSERT_TRUE(recorder.waitStops(1));
    EXPECT_EQ(recorder.lines.back(), "stoped");
    EXPECT_EQ(recorder.lines[recorder.lines.size() - 2], "finished");

    // Stopped: aborted within a poll; the page's late "finished" changes nothing.
    task.setArgs();
    // A fresh recorder is needed: the one above has already counted a stop, so waiting on it for
    // one stop would return at once.
    Recorder<TaskMgr, TaskBase> stopped(TaskMgr::inst());
    ASSERT_TRUE(TaskMgr::inst().doTask(&task));
    TaskMgr::inst().abortTask();
    ASSERT_TRUE(stopped.waitStops(1));
    // Comes after the stop, so the line before "stoped" must still read "aborted".
    task.setFinished(true);
    EXPECT_EQ(stopped.lines[stopped.lines.size() - 2], "aborted");
}

// One row of the repair table. `repair` stands in for the repair call, and null leaves the
// scripted result. `outcome` holds the lines expected just before the closing "stoped".
struct RepairCase
{
    const char* name;
    graph::DefectType kind;
    bool meshModel;
    std::function<int(const graph::RepairOptions&)> repair; // kinds 7 and 13
    std::vector<std::string> outcome;                       // outcome lines
};

TEST_F(Tasks, RepairTexts)
{
    using graph::DefectType;
    // Makes a repair hook that reports `f` through the options' callback and then returns
    // `result`. The record is captured by value, so the hook keeps its own copy.
    const auto failure = [](graph::RepairValidationFailure f, int result) {
        return [f, result](const graph::RepairOptions& o) {
            o.onValidationFailure(f);
            return result;
        };
    };
    graph::RepairValidationFailure reversed;
    reversed.checked = true;
    reversed.orientationComplete = true;
    reversed.reversedFaces = 3;
    // Starts as a copy, so the 3 reversed faces stay. The counts set here all differ, so two
    // swapped numbers in the message would fail the comparison.
    graph::RepairValidationFailure unverified = reversed;
    unverified.orientationComplete = false;
    unverified.holes = 2;
    unverified.degenerateFaces = 11;
    unverified.openShells = 1;
    unverified.inconsistentShells = 4;
    unverified.unreliableShells = 5;
    // Still carries 3 reversed faces, but with `checked` off and result 9 the expected text names
    // the phase instead of the counts.
    graph::RepairValidationFailure unchecked = reversed;
    unchecked.checked = false;

    const std::string failed = "errored 16 Fix model failed!";
    // Result 1002 gives the time-out text, 2 the memory text, and 1001 ends as "aborted" with no
    // error. The phase named in a failure is "Preparing mesh" unless the repair has reported
    // another one.
    const std::vector<RepairCase> cases = {
        {"time-out", DefectType::AutoRepair, true, [](const graph::RepairOptions&) { return 1002; },
         {failed + "\nRepair timed out. Reduce model complexity and try again."}},
        {"out of memory", DefectType::AutoRepair, true, [](const graph::RepairOptions&) { return 2; },
         {failed + "\nOut of memory!"}},
        {"validation, reversed faces only", DefectType::AutoRepair, true, failure(reversed, 6),
         {failed + "\nRepaired mesh did not pass validation: reversed faces 3, holes 0, bad edges 0, "
                   "intersections 0, overlaps 0."}},
        {"validation with unverified shells", DefectType::AutoRepairAll, true, failure(unverified, 6),
         {failed + "\nRepaired mesh did not pass validation: reversed faces 3, holes 2, bad edges 0, "
                   "intersections 0, overlaps 0.\nSome shell directions could not be verified.\n"
                   "Degenerate faces 11; open shells 1; inconsistent shell windings 4; unreliable shells 5."}},
        {"record of an unchecked mesh", DefectType::AutoRepair, true, failure(unchecked, 9),
         {failed + "\nRepair failed during: Preparing mesh."}},
        {"failure in a phase", DefectType::AutoRepair, true,
         [](const graph::RepairOptions& o) {
             // The phase is reported before the failure, so the error must name this one and not
             // "Preparing mesh".
             o.onPhase(graph::RepairPhase::ValidatingGeometry, 999999);
             return 9;
         },
         {failed + "\nRepair failed during: Validating geometry."}},
        {"slice-contour model", DefectType::AutoRepair, false, nullptr,
         {failed + "\nRepair failed during: Preparing mesh."}},
        {"cancelled", DefectType::AutoRepair, true, [](const graph::RepairOptions&) { return 1001; }, {"aborted"}},
        {"kind 0", DefectType::None, true, nullptr, {"finished"}},
        {"kind 15", DefectType(15), true, nullptr, {"finished"}},
    };
    auto& task = *new TaskRepairModel();
    const graph::ModelPtr a = model("a");
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted anew for each row, because the slice-contour row turns it off for the rows
        // after it.
        managers().log.script("isMeshModel", c.meshModel);
        modelMgr->onRepairOptions = c.repair;
        task.setArgs({a}, bramesh::HOLEFIX_MOD(0), c.kind, false);
        // Drops calls logged before the run, so the check for no calls at the end of the loop
        // covers the run alone.
        managers().log.take();
        const std::vector<std::string> lines = runGeneral(task);
        // Guards the indexing and the iterator arithmetic below, which would leave the vector if a
        // run gave too few lines.
        ASSERT_GE(lines.size(), 4u);
        // Takes the lines right before the last: with 5 lines and one outcome line, that is
        // lines[3].
        EXPECT_EQ(std::vector<std::string>(lines.end() - 1 - c.outcome.size(), lines.end() - 1), c.outcome);
        const bool repair = c.kind == DefectType::AutoRepair || c.kind == DefectType::AutoRepairAll;
        EXPECT_EQ(lines[1], repair ? "repair 0 Repair: Preparing mesh (0 s)" : "updated 0 Detecting model defects...");
        // These kinds match no operation: the task still shows the detection text and finishes,
        // without asking the model manager.
        if (c.kind == DefectType::None || c.kind == DefectType(15)) {
            EXPECT_TRUE(calls({"repairModelAuto", "checkModelsErr", "isMeshModel"}).empty());
        }
    }
}

TEST_F(Tasks, RepairKindsReachTheirOperations)
{
    using graph::DefectType;
    auto& task = *new TaskRepairModel();
    const graph::ModelPtr a = model("a");
    const graph::ModelPtr b = model("b");

    // Defect detection: its own text, failure with the plain text.
    managers().log.script("checkModelsErr", 1);
    task.setArgs({a, b}, bramesh::HOLEFIX_MOD(0), DefectType::DetectAll, false);
    EXPECT_FALSE(task.isRepairTask());
    EXPECT_FALSE(task.canAbort());
    EXPECT_EQ(task.description(), QStringLiteral("Detecting model defects..."));
    std::vector<std::string> lines = runGeneral(task);
    EXPECT_EQ(lines[lines.size() - 2], "errored 16 Fix model failed!");
    // One call covers both models; the automatic repair at the end of this test makes one call per
    // model instead.
    EXPECT_EQ(calls({"checkModelsErr"}).size(), 1u);

    // Mesh data update: meshUpdated after the run.
    QSignalSpy updated(&task, &TaskRepairModel::meshUpdated);
    task.setArgs({a}, bramesh::HOLEFIX_MOD(0), DefectType::UpdateMesh, false);
    runGeneral(task);
    EXPECT_EQ(calls({"updateMeshData"}).size(), 1u);
    EXPECT_EQ(updated.count(), 1);

    // Shell deletion and shells to parts take the shells given.
    task.setShells({2, 5});
    task.setArgs({a}, bramesh::HOLEFIX_MOD(0), DefectType::ShellsToParts, false);
    runGeneral(task);
    EXPECT_EQ(calls({"shellsToParts"}).size(), 1u);
    task.setOutputFolder(QStringLiteral("/tmp/out"));
    task.setArgs({a, b}, bramesh::HOLEFIX_MOD(0), DefectType::VoxelRepair, false);
    runGeneral(task);
    EXPECT_EQ(calls({"repairVDB"}).size(), 1u);

    // Automatic repair of all models: 99 with "Updating model", then the previews.
    managers().log.take();
    // The flags and the description below follow from the kind given here and are checked before
    // the run. For DetectAll, earlier in this test, isRepairTask and canAbort were false.
    task.setArgs({a, b}, bramesh::HOLEFIX_MOD(0), DefectType::AutoRepairAll, false);
    EXPECT_TRUE(task.isRepairTask());
    EXPECT_TRUE(task.isEditModel());
    EXPECT_TRUE(task.canAbort());
    EXPECT_EQ(task.description(), QStringLiteral("Repairing model..."));
    lines = runGeneral(task);
    // Counted from the end: "stoped" is last, "finished" second to last, and one more line lies
    // between that and the final progress update.
    EXPECT_EQ(lines[lines.size() - 4], "repair 99 Repair: Updating model (0 s)");
    EXPECT_EQ(lines[lines.size() - 2], "finished");
    // One repair per model, then a single preview call after both. All names are asked for
    // together because reading the log empties it.
    EXPECT_EQ(calls({"repairModelAuto", "prepareAssemblyPreview"}),
              (std::vector<std::string>{"repairModelAuto", "repairModelAuto", "prepareAssemblyPreview"}));
}

TEST_F(Tasks, SaveTargetsAndFailures)
{
    auto& task = *new TaskSaveFile();
    // `call` is the one manager call expected, or null when no save may be attempted. An empty
    // `error` means the save succeeds.
    struct Case
    {
        QString path;
        bool saveAs;
        const char* call;
        int result;
        std::string error;
    };
    managers().log.script("getProjectName", QStringLiteral("Desk lamp"));
    // The suffix picks the call whatever its case: "a.3Mf" goes to saveMesh, "a.ZQM" to savePrm.
    // With an empty path the error names the project, "Desk lamp". An unknown suffix fails
    // although the scripted result is 0, as no manager is asked.
    const std::vector<Case> cases = {
        {"/s/a.STL", true, "saveMesh", 0, ""},
        {"/s/a.obj", true, "saveMesh", 0, ""},
        {"/s/a.3Mf", true, "saveMesh", 0, ""},
        {"/s/a.ZQM", true, "savePrm", 0, ""},
        {"/s/a.zqp", true, "saveProject", 0, ""},
        {"/s/a.zqp", true, "saveProject", 1, "7 Save file failed /s/a.zqp"},
        {"", false, "saveProject", 1, "7 Save file failed Desk lamp"},
        {"/s/a.abc", true, nullptr, 0, "7 Save file failed /s/a.abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        managers().log.script("saveMesh", c.result);
        managers().log.script("savePrm", c.result);
        managers().log.script("saveProject", c.result);
        task.setFileName(QImage(), c.path, c.saveAs, 0.0f);
        std::vector<TaskError> errors;
        const std::vector<std::string> lines = runGeneral(task, &errors);
        // For the row with the empty path this line ends after "Saving file "; the project name
        // appears only in its error.
        EXPECT_EQ(lines[1], "updated -1 Saving file " + c.path.toStdString());
        const std::vector<std::string> made = calls({"saveMesh", "savePrm", "saveProject"});
        EXPECT_EQ(made, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        // Holds the last error, or stays empty if there was none, which is what the successful
        // rows compare against.
        std::string got;
        for (const TaskError& e : errors)
            got = std::to_string(e.code) + " " + e.text.toStdString();
        EXPECT_EQ(got, c.error);
    }
}

} // namespace

// Must be called before the first GraphMgr::inst(), since the tests rely on the managers this
// factory makes. It stands outside the unnamed namespace so that other source files can call it.
void installTaskFactory() { GraphMgr::installFactory(new Factory()); }
