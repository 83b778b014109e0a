// The general tasks over the real managers with the OpenGL contexts of the
// program: loads of real files, layout, save-as round trips, saves that
// fail without losing the earlier file, repairs by the real repair worker,
// and a textured model loaded on the worker drawn on the GUI thread.
#include "TaskTestSupport.h"

#include <FullDisk.h>
#include <ModalDriver.h>
#include <ViewContext.h>

#include "core/CollisionCheck.h"
#include "core/GraphMgr.h"

#include "task/TaskAutoLayout.h"
#include "task/TaskLoadFile.h"
#include "task/TaskRepairModel.h"
#include "task/TaskSaveFile.h"
#include "EventWait.h"

#include <graph/EditLayout.h>

#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using tasktest::Recorder;

QString dataFile(const QString& relative) { return QStringLiteral(TES_TEST_DATA_DIR "/") + relative; }

// The view's context: in the global share group, drawing into a framebuffer.
using uitest::ViewContext;

// The global share context's own format.
ViewContext& view()
{
    static ViewContext* v = new ViewContext(QOpenGLContext::globalShareContext()->format());
    return v->use();
}

void keep(const QImage& image, const QString& name)
{
    QDir().mkpath(uitest::artefactPath(name).section('/', 0, -2));
    image.save(uitest::artefactPath(name));
}

struct TaskRun
{
    std::vector<std::string> lines;
    std::vector<TaskError> errors;
    std::vector<TaskStatus> repairStatuses;
};

TaskRun runGeneral(TaskBase& task, const std::function<void(const TaskStatus&)>& onRepairStatus = nullptr)
{
    TaskRun run;
    Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
    QObject context;
    QObject::connect(&TaskMgr::inst(), &TaskMgr::taskUpdatedRepair, &context, [&](TaskBase*, TaskStatus s) {
        run.repairStatuses.push_back(s);
        if (onRepairStatus)
            onRepairStatus(s);
    });
    EXPECT_TRUE(TaskMgr::inst().doTask(&task));
    EXPECT_TRUE(recorder.waitStops(1, 600000));
    run.lines = recorder.lines;
    run.errors = recorder.errors;
    return run;
}

// Runs a task while no file may grow more than `room` bytes past the log's
// present size (the log goes on being written meanwhile), as on a full disk.
TaskRun runWithRoomForOnly(TaskBase& task, rlim_t room)
{
    tes::log::flush();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = static_cast<rlim_t>(QFileInfo(tasktest::logPath()).size()) + room;
    EXPECT_LT(small.rlim_cur, 200000u);
    setrlimit(RLIMIT_FSIZE, &small);
    TaskRun run = runGeneral(task);
    setrlimit(RLIMIT_FSIZE, &before);
    return run;
}

// Answers every unit question of a load with "Yes" while it lives.
struct AnswerEveryPrompt
{
    QTimer timer;
    int answered = 0;
    AnswerEveryPrompt()
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                answered += uitest::clickButton(dialog, QStringLiteral("Yes")) ? 1 : 0;
        });
        timer.start();
    }
};

std::string outcome(const TaskRun& run) { return run.lines.size() >= 2 ? run.lines[run.lines.size() - 2] : ""; }

class RealTasks : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view().valid) << "no OpenGL 3.3 core context";
        ASSERT_TRUE(m_dir.isValid());
        GraphMgr::inst();
        fresh();
    }
    void fresh()
    {
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        GraphMgr::inst().setViewport(0, 0, 640, 480);
        QCoreApplication::processEvents();
    }
    // Loads on the worker and waits until the GUI thread has the models.
    TaskRun load(const QStringList& files, int expectedCount)
    {
        static TaskLoadFile* task = new TaskLoadFile();
        task->setFileList(files, false);
        TaskRun run = runGeneral(*task);
        EXPECT_TRUE(QTest::qWaitFor([&] { return GraphMgr::inst().getModelCnt() == expectedCount; }, uitest::kEventWaitMs))
            << GraphMgr::inst().getModelCnt();
        return run;
    }
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString copy(const QString& from, const QString& name) const
    {
        QFile::copy(dataFile(from), path(name));
        return path(name);
    }
    QImage renderImage()
    {
        view();
        GraphMgr::inst().setViewport(0, 0, 640, 480);
        GraphMgr::inst().render(graph::SupportBoundary{}, 0.0f, false);
        return view().fbo->toImage();
    }

    QTemporaryDir m_dir;
};

TEST_F(RealTasks, LoadTable)
{
    // A project file to open, made by the save task.
    load({dataFile("stl/prusa-shapes/torus.stl")}, 1);
    auto& save = *new TaskSaveFile();
    save.setFileName(QImage(), path("desk.zqp"), true);
    ASSERT_EQ(outcome(runGeneral(save)), "finished");

    const QString box = dataFile("stl/prusa-shapes/box.stl");
    const QString cone = dataFile("stl/prusa-shapes/cone.stl");
    const QString upper = copy("stl/prusa-shapes/pyramid.stl", "MODEL.STL");
    QFile notes(path("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a model\n");
    notes.close();

    struct Case
    {
        const char* name;
        QStringList files;
        int count;     // models in the scene afterwards
        int batches;   // batch announcements
        int platform;  // autoPlatformLoadedModel
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"two STLs as one batch", {box, cone}, 2, 1, 1, "finished"},
        {"STL then project: both as models", {box, path("desk.zqp")}, 1, 1, 1,
         "errored 6 Load file failed " + path("desk.zqp").toStdString()},
        {"project then STL: only the project", {path("desk.zqp"), box}, 1, 0, 0, "finished"},
        {"upper-case extension", {upper}, 1, 0, 1, "finished"},
        {"unknown extension", {path("notes.txt")}, 0, 0, 0, "finished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        QSignalSpy batches(&GraphMgr::inst(), &GraphMgr::_modelsLoaded);
        QSignalSpy platform(&GraphMgr::inst(), &GraphMgr::modelLoaded);
        const TaskRun run = load(c.files, c.count);
        EXPECT_EQ(outcome(run), c.outcome);
        EXPECT_EQ(batches.count(), c.batches);
        EXPECT_EQ(platform.count(), c.platform);
        if (c.batches == 1 && c.count == 2) {
            EXPECT_EQ(platform.at(0).at(0).value<graph::ModelPtrs>().size(), 2u);
        }
    }
}

TEST_F(RealTasks, LayoutLeavesNoCollision)
{
    const QStringList shapes = {"box", "cone", "cylinder", "pyramid", "sphere"};
    QStringList files;
    for (const QString& s : shapes)
        files << dataFile("stl/prusa-shapes/" + s + ".stl");
    load(files, 5);

    auto& task = *new TaskAutoLayout();
    task.setArgs(2.0f, false, graph::LayoutMethod::Region, bramesh::AABB::zero);
    EXPECT_EQ(outcome(runGeneral(task)), "finished");

    std::vector<CollisionResult> results;
    QObject guard;
    QObject::connect(&GraphMgr::inst(), &GraphMgr::collisionCheckEnd, &guard,
                     [&](const CollisionResult& r) { results.push_back(r); });
    CollisionCheck::inst().needCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty() && results.back().size() == 5; }, 60000));
    for (const auto& [model, collides] : results.back())
        EXPECT_FALSE(collides);
}

TEST_F(RealTasks, SaveAsEveryKindAndReadBack)
{
    load({dataFile("stl/prusa-shapes/box.stl")}, 1);
    auto& save = *new TaskSaveFile();
    for (const QString suffix : {"STL", "obj", "3Mf", "ZQM", "zqp"}) {
        SCOPED_TRACE(suffix.toStdString());
        const QString target = path("saved." + suffix);
        save.setFileName(QImage(), target, true);
        ASSERT_EQ(outcome(runGeneral(save)), "finished");
        ASSERT_GT(QFileInfo(target).size(), 0);
        fresh();
        EXPECT_EQ(outcome(load({target}, 1)), "finished");
    }
}

// A save that cannot be written leaves the earlier file as it was and says
// why, for every writer.
TEST_F(RealTasks, AFailedSaveKeepsTheEarlierFile)
{
    // About 300 KB of triangles to write.
    QStringList files;
    for (const char* shape : {"cylinder", "torus", "sphere", "cone"})
        files << dataFile(QStringLiteral("stl/prusa-shapes/%1.stl").arg(QLatin1String(shape)));
    load(files, 4);
    auto& save = *new TaskSaveFile();
    const QByteArray earlier = "solid earlier\nendsolid earlier\n";
    const auto writeEarlier = [&](const QString& target) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    };
    const auto readBack = [](const QString& target) {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // A full place: while the save runs no file may grow more than 16 KiB
    // past the log's present size (the log goes on being written).
    for (const QString suffix : {"stl", "obj", "3mf", "zqm"}) {
        SCOPED_TRACE(suffix.toStdString());
        const QString target = path("full." + suffix);
        writeEarlier(target);
        save.setFileName(QImage(), target, true);
        const TaskRun run = runWithRoomForOnly(save, 16384);
        EXPECT_EQ(outcome(run), "errored 7 Save file failed " + target.toStdString()
                                    + "\nThe file could not be written: File too large");
        EXPECT_EQ(readBack(target), earlier);
        // The same save with room succeeds.
        EXPECT_EQ(outcome(runGeneral(save)), "finished");
        EXPECT_GT(QFileInfo(target).size(), 20000);
    }
    // A folder that is not there: the system's words for it.
    {
        const QString target = path("missing/model.stl");
        save.setFileName(QImage(), target, true);
        EXPECT_EQ(outcome(runGeneral(save)), "errored 7 Save file failed " + target.toStdString()
                                                 + "\nThe file could not be written: No such file or directory");
    }
    // A kind no writer makes is refused bare, not with an earlier save's reason.
    {
        const QString target = path("missing/model.ply");
        save.setFileName(QImage(), target, true);
        EXPECT_EQ(outcome(runGeneral(save)), "errored 7 Save file failed " + target.toStdString());
    }
    // A read-only folder (the owner of every file may write anyway).
    if (geteuid() != 0) {
        QDir().mkpath(path("locked"));
        const QString target = path("locked/model.stl");
        writeEarlier(target);
        QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(target, QFile::ReadOwner);
        save.setFileName(QImage(), target, true);
        const TaskRun run = runGeneral(save);
        QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const std::string said = "errored 7 Save file failed " + target.toStdString() + "\nThe file could not be written: ";
        EXPECT_EQ(outcome(run).substr(0, said.size()), said);
        EXPECT_GT(outcome(run).size(), said.size());
        EXPECT_EQ(readBack(target), earlier);
    }
}

// A small model or project (a few hundred bytes to a few KB: it sits whole
// in a writer's buffer until the commit) saved onto a file system that
// really runs full, through the model manager and the project manager:
// the task says why, the earlier file is kept byte for byte and nothing is
// left beside it.
TEST_F(RealTasks, ASmallSaveOnAFullDiskSaysWhyAndKeepsTheEarlierFile)
{
    tes::test::FullDisk disk(m_dir.path());
    RecordProperty("disk", disk.describe().toStdString());
    load({dataFile("stl/prusa-shapes/box.stl")}, 1);
    auto& save = *new TaskSaveFile();
    const QString why = disk.isReallyFull() ? QStringLiteral("The disk is full.")
                                            : QStringLiteral("The file could not be written: ") + disk.refusal();
    const auto readBack = [](const QString& target) {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    for (const QString suffix : {"stl", "obj", "3mf", "zqm", "zqp"}) {
        SCOPED_TRACE(suffix.toStdString());
        const QString target = disk.path("small." + suffix);
        save.setFileName(QImage(), target, true);
        ASSERT_EQ(outcome(runGeneral(save)), "finished");
        const QByteArray earlier = readBack(target);
        EXPECT_LT(earlier.size(), 8192);
        const QStringList before = disk.entries();
        GraphMgr::inst().setDirty(true);

        TaskRun run;
        {
            const auto full = disk.fill();
            run = runGeneral(save);
        }
        EXPECT_EQ(outcome(run), "errored 7 Save file failed " + target.toStdString() + "\n" + why.toStdString());
        EXPECT_EQ(readBack(target), earlier);
        EXPECT_EQ(disk.entries(), before) << "a temporary is left";
        EXPECT_TRUE(GraphMgr::inst().isDirty());
    }
}

// A project save the system refuses tells the user why, after the earlier
// file was kept as it was.
TEST_F(RealTasks, AFailedProjectSaveSaysWhy)
{
    QStringList files;
    for (const char* shape : {"cylinder", "torus", "sphere", "cone"})
        files << dataFile(QStringLiteral("stl/prusa-shapes/%1.stl").arg(QLatin1String(shape)));
    load(files, 4);
    auto& save = *new TaskSaveFile();
    const QString target = path("full.zqp");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier");
    file.close();
    save.setFileName(QImage(), target, true);
    const TaskRun run = runWithRoomForOnly(save, 16384);
    EXPECT_EQ(outcome(run),
              "errored 7 Save file failed " + target.toStdString() + "\nThe file could not be written: File too large");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier"));
    file.close();
    EXPECT_EQ(outcome(runGeneral(save)), "finished");
}

// Loaded on the general worker (buffers and texture made in its context),
// drawn on the GUI thread with the logo's colours.
TEST_F(RealTasks, TexturedModelLoadedOnTheWorkerIsDrawnWithItsTexture)
{
    load({dataFile("3mf/sphere_logo.3mf")}, 1);
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    ASSERT_EQ(models.size(), 1u);
    GraphMgr::inst().scaleToFit(models);
    // The logo's cyan and navy on the model: rows of one colour (the
    // frame's bands) are left out.
    const QImage image = renderImage();
    keep(image, QStringLiteral("task-sphere-logo"));
    int cyan = 0;
    int navy = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb first = image.pixel(0, y);
        bool uniform = true;
        for (int x = 1; x < image.width() && uniform; ++x)
            uniform = image.pixel(x, y) == first;
        if (uniform)
            continue;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > c.red() + 60 && c.green() > c.red() + 40)
                ++cyan;
            if (c.blue() > c.red() + 30 && c.blue() > c.green() + 20 && c.blue() < 140 && c.green() < 90)
                ++navy;
        }
    }
    EXPECT_GT(cyan, 100);
    EXPECT_GT(navy, 500);
}

// Automatic repair of all models by the real repair worker: reviews left,
// the phase texts, 99 with "Updating model" last.
TEST_F(RealTasks, RepairAllWithTheRepairWorker)
{
    // Both are a few units wide: the unit question is answered "Yes" (scale up).
    AnswerEveryPrompt prompts;
    load({dataFile("stl/sphereWithHole.stl"), dataFile("gltf2/BoxTextured-glTF-Binary/BoxTextured.glb")}, 2);
    EXPECT_GE(prompts.answered, 1);
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    ASSERT_EQ(models.size(), 2u);

    auto& detect = *new TaskRepairModel();
    detect.setArgs(models, bramesh::HOLEFIX_MOD(0), graph::DefectType::DetectAll, false);
    const TaskRun checked = runGeneral(detect);
    EXPECT_EQ(outcome(checked), "finished");
    bool detectText = false;
    for (const std::string& line : checked.lines)
        detectText = detectText || line.find("Detecting model defects...") != std::string::npos;
    EXPECT_TRUE(detectText);

    auto& repair = *new TaskRepairModel();
    repair.setArgs(models, bramesh::HOLEFIX_MOD(0), graph::DefectType::AutoRepairAll, false);
    const TaskRun run = runGeneral(repair);
    ASSERT_EQ(outcome(run), "finished") << (run.errors.empty() ? "" : run.errors[0].text.toStdString());
    for (const graph::ModelPtr& m : models)
        EXPECT_TRUE(GraphMgr::inst().hasPendingRepair(m));
    ASSERT_FALSE(run.repairStatuses.empty());
    const QRegularExpression phaseText(QStringLiteral("^Repair: [A-Z][a-z ]+ \\(\\d+ s\\)$"));
    for (const TaskStatus& s : run.repairStatuses)
        EXPECT_TRUE(phaseText.match(s.text).hasMatch()) << s.text.toStdString();
    EXPECT_EQ(run.repairStatuses.back().percent, 99);
    EXPECT_TRUE(run.repairStatuses.back().text.startsWith(QStringLiteral("Repair: Updating model (")));
    GraphMgr::inst().finishRepairReview(models, true);
}

// A repair whose files the system refuses tells the user why.
TEST_F(RealTasks, ARepairTheSystemCannotWriteSaysWhy)
{
    AnswerEveryPrompt prompts;
    load({dataFile("stl/sphereWithHole.stl")}, 1);
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    ASSERT_EQ(models.size(), 1u);
    auto& repair = *new TaskRepairModel();
    repair.setArgs(models, bramesh::HOLEFIX_MOD(0), graph::DefectType::AutoRepairAll, false);
    // The sphere's copy for the worker is some 20 KiB.
    const TaskRun run = runWithRoomForOnly(repair, 4096);
    ASSERT_EQ(run.errors.size(), 1u) << outcome(run);
    const QString text = run.errors[0].text;
    EXPECT_EQ(run.errors[0].code, 16);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Fix model failed!\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nThe file could not be written: File too large"))) << text.toStdString();
    EXPECT_FALSE(GraphMgr::inst().hasPendingRepair(models[0]));
}

// A cancel while the third of four models is repaired: two keep their repair.
TEST_F(RealTasks, RepairCancelledDuringTheThirdModel)
{
    const QString hole = dataFile("stl/sphereWithHole.stl");
    AnswerEveryPrompt prompts;
    load({hole, hole, hole, hole}, 4);
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    ASSERT_EQ(models.size(), 4u);
    auto& repair = *new TaskRepairModel();
    repair.setArgs(models, bramesh::HOLEFIX_MOD(0), graph::DefectType::AutoRepairAll, false);
    bool asked = false;
    const TaskRun run = runGeneral(repair, [&](const TaskStatus& s) {
        if (!asked && s.percent > 50 && s.percent < 75) {
            asked = true;
            TaskMgr::inst().abortTask();
        }
    });
    ASSERT_TRUE(asked);
    EXPECT_EQ(outcome(run), "aborted");
    EXPECT_TRUE(run.errors.empty());
    int repaired = 0;
    for (const graph::ModelPtr& m : models)
        repaired += GraphMgr::inst().hasPendingRepair(m) ? 1 : 0;
    EXPECT_EQ(repaired, 2);
    EXPECT_TRUE(GraphMgr::inst().hasPendingRepair(models[0]));
    EXPECT_TRUE(GraphMgr::inst().hasPendingRepair(models[1]));
    GraphMgr::inst().finishRepairReview(models, false);
}

} // namespace
