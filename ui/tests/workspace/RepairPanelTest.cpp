// The repair panel of the repair mode over the real facade, the general
// worker and the real repair worker: detection on show, the faulty-model
// filter, repairs into a pending review, compare, keep and restore, the
// keep question before a later repair, leaving the mode with reviews on
// two trays, an aborted repair, the defect marker's confirmation and the
// usage events.
#include "TestSupport.h"
#include "WorkerFixture.h"
#include "WorkspaceFixture.h"

#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/RepairModelWgt.h"
#include "task/TaskLoadFile.h"
#include "task/TaskMgr.h"
#include "task/TaskRepairModel.h"
#include "util/Utils.h"
#include "workspace/LoadDlgMgr.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <graph/MeshDefectData.h>
#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>

#include <logging/EventTracker.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using Models = std::vector<graph::ModelPtr>;

const char* const kBox = "stl/prusa-shapes/box.stl";           // PrusaSlicer: closed
const char* const kCylinder = "stl/prusa-shapes/cylinder.stl"; // PrusaSlicer: closed

std::shared_ptr<graph::RenderMesh> meshOf(const graph::ModelPtr& model)
{
    const auto mesh = std::dynamic_pointer_cast<graph::MeshModel>(model);
    return mesh ? mesh->getModelMesh() : nullptr;
}

graph::VdbDiagnoseResult diagnosis(const graph::ModelPtr& model)
{
    graph::VdbDiagnoseResult result;
    GraphMgr::inst().getVdbCheckResult(model, result);
    return result;
}

Models trayModels()
{
    Models models;
    GraphMgr::inst().getModelList(models);
    return models;
}

Models picked()
{
    Models models;
    GraphMgr::inst().getPickedModelList(models);
    return models;
}

bool pending(const graph::ModelPtr& model) { return GraphMgr::inst().hasPendingRepair(model); }
bool shown(const graph::ModelPtr& model) { return GraphMgr::inst().isModelShown(model); }

// The object ids of the usage events queued so far, in order.
QStringList trackedObjects()
{
    QFile file(EventTracker::instance()->queuePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList ids;
    for (const QJsonValue& event : QJsonDocument::fromJson(file.readAll()).array())
        ids << event.toObject().value(QStringLiteral("object_id")).toArray().at(0).toString();
    return ids;
}

// Answers a unit question, should a model bring one, with "No" while it
// lives.
struct AnswerUnitQuestions
{
    QTimer timer;
    AnswerUnitQuestions()
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                uitest::clickButton(dialog, QStringLiteral("No"));
        });
        timer.start();
    }
};

class RepairPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wstest::view().valid) << "no OpenGL 3.3 core context";
        wstest::resetScene();
        CfgGeneral& general = ConfigMgr::general();
        general.autoLayoutToPlatform = true;
        general.modelConfirm = false;
        general.autoCheckModel = false;
        window = std::make_unique<QWidget>();
        window->resize(1200, 900);
        MainWndPtr::inst().mainWnd = window.get();
        panel = new RepairModelWgt(window.get());
        panel->hide();
        // The edit tool bar's part: the panel goes with the repair mode.
        QObject::connect(&UiStateMgr::inst(), &UiStateMgr::uiModeChanged, panel, [this](int mode, int, QObject*) {
            if (mode != UiModeRepair)
                panel->hide();
        });
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        mark = trackedObjects().size();
    }
    void TearDown() override
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 300000));
        QCoreApplication::processEvents();
        Models all;
        GraphMgr::inst().getAllModelList(all);
        GraphMgr::inst().finishRepairReview(all, false);
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        delete panel;
        window.reset();
        MainWndPtr::inst().mainWnd = nullptr;
    }

    // Loads through the load controller, as the program does, and waits
    // until the tray holds `total` models.
    Models load(const QStringList& relative, int total)
    {
        QStringList files;
        for (const QString& f : relative)
            files << (QFileInfo(f).isAbsolute() ? f : wstest::dataFile(f.toUtf8().constData()));
        LoadDlgMgr& mgr = LoadDlgMgr::inst();
        QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
        AnswerUnitQuestions answers;
        EXPECT_TRUE(mgr.loadFile(files, false));
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 120000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return GraphMgr::inst().getModelCnt() == total; }, 60000));
        // The controller's after-load step is queued behind the task's end.
        bool marker = false;
        QMetaObject::invokeMethod(qApp, [&marker] { marker = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&] { return marker; }, 60000));
        mark = trackedObjects().size();
        return trayModels();
    }
    // PrusaSlicer's box with its last triangle left out: one hole, which the
    // repair worker finds. (Its inspection of assimp's sphereWithHole.stl
    // reports bad edges but no hole, so that sphere needs no repair.)
    QString openBox(const QString& name)
    {
        QFile in(wstest::dataFile(kBox));
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = in.readAll();
        quint32 count = 0;
        std::memcpy(&count, bytes.constData() + 80, 4);
        --count;
        bytes.replace(80, 4, reinterpret_cast<const char*>(&count), 4);
        bytes.chop(50);
        const QString path = dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return path;
    }
    static Models named(const Models& models, const char* part)
    {
        Models out;
        for (const graph::ModelPtr& m : models) {
            if (GraphMgr::inst().getModelName(m).contains(QLatin1String(part)))
                out.push_back(m);
        }
        return out;
    }
    // Waits until the panel's task has ended and its end was handled.
    bool panelIdle(int timeoutMs = 600000)
    {
        const bool idle = QTest::qWaitFor(
            [&] { return !panel->isOwnTaskRunning() && !TaskMgr::inst().isBusy(); }, timeoutMs);
        QCoreApplication::processEvents();
        return idle;
    }
    void enterRepairMode()
    {
        ASSERT_TRUE(UiStateMgr::inst().setUiMode(UiModeRepair, nullptr));
        panel->show();
    }
    QStringList events() const { return trackedObjects().mid(mark); }
    // On the box, left of its text: the click area of a check box ends
    // with its text.
    void clickFilter() { QTest::mouseClick(panel->filterCheckBox(), Qt::LeftButton, {}, QPoint(6, panel->filterCheckBox()->height() / 2)); }
    void click(QPushButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    RepairModelWgt* panel = nullptr;
    int mark = 0;
};

} // namespace

TEST_F(RepairPanel, AnEmptyTrayOffersNothing)
{
    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    enterRepairMode();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Defect Detection"));
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Detected defects"));
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(panel->row(kind)->countLabel()->text(), QStringLiteral("0"));
    EXPECT_FALSE(panel->repairSelectedButton()->isEnabled());
    EXPECT_FALSE(panel->repairAllButton()->isEnabled());
    EXPECT_FALSE(panel->filterCheckBox()->isEnabled());
    EXPECT_TRUE(panel->filterCheckBox()->isChecked());
    EXPECT_TRUE(panel->reviewPanel()->isHidden());
    EXPECT_FALSE(panel->isDetectionPending());
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    QTest::qWait(200);
    EXPECT_EQ(started.count(), 0);
}

TEST_F(RepairPanel, SizesFollowTheFontSize)
{
    QSignalSpy adjusted(panel, &RepairModelWgt::adjustWgt);
    struct Case
    {
        FontSize size;
        int secondaryHeight;
    };
    for (const Case& c : {Case{FontSmall, 17}, Case{FontLarge, 29}, Case{FontNormal, 22}}) {
        SCOPED_TRACE(c.secondaryHeight);
        adjusted.clear();
        UiStateMgr::inst().setFontSize(c.size, nullptr);
        const QString height = QStringLiteral("height:%1px;").arg(c.secondaryHeight);
        // The buttons restyle themselves after the panel; its second sizing
        // step on the next turn of the event loop puts the secondary look back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->repairAllButton()->styleSheet().contains(height); }, uitest::kEventWaitMs))
            << panel->repairAllButton()->styleSheet().toStdString();
        EXPECT_TRUE(panel->compareButton()->styleSheet().contains(height));
        EXPECT_FALSE(panel->repairSelectedButton()->styleSheet().contains(QStringLiteral("#c3cfdd")));
        const float s = Utils::fontScaleFactor(c.size);
        EXPECT_GE(panel->width(), int(380 * s));
        // Two review buttons side by side fit their longest texts.
        EXPECT_GE(panel->width() / 2, panel->compareButton()->minimumSizeHint().width());
        EXPECT_EQ(panel->contentHeight(), panel->height());
        EXPECT_GE(adjusted.count(), 1);
    }
}

// Showing the panel detects once (after a task of someone else has ended),
// the counts follow; the filter shows only the defective model; hiding the
// panel restores; a hand-made hide switches the filter off for good.
TEST_F(RepairPanel, DetectionOnShowAndTheFaultyModelFilter)
{
    const Models models = load({openBox("open-box.stl"), kCylinder}, 2);
    ASSERT_EQ(models.size(), 2u);
    const graph::ModelPtr faulty = named(models, "open-box").at(0);
    const graph::ModelPtr sound = named(models, "cylinder").at(0);
    EXPECT_FALSE(diagnosis(faulty).checked);

    // The worker is busy when the panel shows: the detection waits.
    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    wstest::BlockingTask other;
    ASSERT_TRUE(wstest::startBlocking(other));
    enterRepairMode();
    EXPECT_TRUE(panel->isDetectionPending());
    EXPECT_FALSE(panel->isOwnTaskRunning());
    ASSERT_TRUE(wstest::finishBlocking(other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isOwnTaskRunning(); }, uitest::kEventWaitMs));
    EXPECT_FALSE(panel->isDetectionPending());
    EXPECT_FALSE(panel->repairAllButton()->isEnabled());
    ASSERT_TRUE(panelIdle());
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(started.at(1).at(0).value<TaskBase*>(), &RepairModelWgt::s_detectionTask);

    const graph::VdbDiagnoseResult found = diagnosis(faulty);
    ASSERT_TRUE(found.checked);
    EXPECT_GE(found.holes, 1);
    EXPECT_EQ(panel->row(DefectHoles)->count(), found.holes + diagnosis(sound).holes);
    EXPECT_EQ(panel->row(DefectInvertedNormals)->count(), found.reversedFaces);
    EXPECT_EQ(panel->row(DefectIntersections)->count(), found.intersections);
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Detected defects"));
    EXPECT_EQ(picked(), Models{faulty});
    EXPECT_TRUE(panel->repairAllButton()->isEnabled());
    EXPECT_TRUE(panel->repairSelectedButton()->isEnabled());
    EXPECT_TRUE(shown(faulty));
    EXPECT_FALSE(shown(sound));

    // A second show starts nothing: every mesh is inspected.
    panel->hide();
    EXPECT_TRUE(shown(sound)); // hiding restores
    panel->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    EXPECT_FALSE(panel->isDetectionPending());
    QTest::qWait(200);
    EXPECT_EQ(started.count(), 2);
    EXPECT_FALSE(shown(sound));

    // The check box, clicked off and on.
    clickFilter();
    EXPECT_FALSE(panel->filterCheckBox()->isChecked());
    EXPECT_TRUE(shown(sound));
    clickFilter();
    EXPECT_TRUE(panel->filterCheckBox()->isChecked());
    EXPECT_FALSE(shown(sound));
    EXPECT_EQ(events(), (QStringList{"view_faulty_models_only", "view_faulty_models_only"}));

    // The user hides the faulty model by hand: the filter lets go, the change
    // stands, and hiding the panel restores nothing.
    GraphMgr::inst().setModelsShownByUser({faulty}, false);
    EXPECT_FALSE(panel->filterCheckBox()->isChecked());
    EXPECT_FALSE(shown(faulty));
    EXPECT_FALSE(shown(sound));
    panel->hide();
    EXPECT_FALSE(shown(faulty));
    EXPECT_FALSE(shown(sound));
}

// "Repair All Model" into a pending review; compare twice; restore; a
// second repair; keep leaves the repair mode.
TEST_F(RepairPanel, ReviewCompareRestoreAndKeep)
{
    const Models models = load({openBox("open-box.stl"), kCylinder}, 2);
    const graph::ModelPtr faulty = named(models, "open-box").at(0);
    const graph::ModelPtr sound = named(models, "cylinder").at(0);
    enterRepairMode();
    ASSERT_TRUE(panelIdle());
    const auto former = meshOf(faulty);
    const int holes = diagnosis(faulty).holes;
    ASSERT_GE(holes, 1);
    clickFilter(); // every model in view, so that any can be picked
    ASSERT_FALSE(panel->filterCheckBox()->isChecked());

    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    click(panel->repairAllButton());
    ASSERT_TRUE(panelIdle());
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).value<TaskBase*>(), &RepairModelWgt::s_repairTask);
    ASSERT_TRUE(pending(faulty));
    EXPECT_FALSE(pending(sound));
    // Held weakly: the test must not be what keeps the discarded repair alive.
    const std::weak_ptr<graph::RenderMesh> repaired = meshOf(faulty);
    EXPECT_NE(repaired.lock(), former);
    EXPECT_EQ(panel->row(DefectHoles)->count(), 0);
    EXPECT_FALSE(panel->reviewPanel()->isHidden());
    EXPECT_EQ(panel->compareButton()->text(), QStringLiteral("Compare before repair"));
    EXPECT_EQ(panel->keepButton()->text(), QStringLiteral("Keep repair results"));
    EXPECT_FALSE(panel->repairAllButton()->isEnabled()); // nothing left to repair
    uitest::saveArtefact(panel, QStringLiteral("repair-panel-review"));

    // Compare: the state before repair with the defective model picked; the
    // pick of the moment comes back with the repaired state.
    GraphMgr::inst().setPickedModel({sound});
    click(panel->compareButton());
    EXPECT_TRUE(panel->showingRepairBefore());
    EXPECT_EQ(meshOf(faulty), former);
    EXPECT_EQ(picked(), Models{faulty});
    EXPECT_EQ(panel->row(DefectHoles)->count(), holes);
    EXPECT_EQ(panel->compareButton()->text(), QStringLiteral("Return to repaired"));
    EXPECT_EQ(panel->keepButton()->text(), QStringLiteral("Restore before repair"));
    EXPECT_FALSE(panel->repairAllButton()->isEnabled());
    EXPECT_FALSE(panel->repairSelectedButton()->isEnabled());
    // No marker repair while the state before repair is shown.
    auto none = uitest::answerNextModal(QString(), 300);
    emit GraphMgr::inst().defectMarkerClicked(faulty);
    QTest::qWait(400);
    EXPECT_FALSE(none->seen);
    uitest::saveArtefact(panel, QStringLiteral("repair-panel-before"));
    GraphMgr::inst().setPickedModel({});
    click(panel->compareButton());
    EXPECT_FALSE(panel->showingRepairBefore());
    EXPECT_EQ(meshOf(faulty), repaired.lock());
    EXPECT_EQ(picked(), Models{sound});

    // Compare, then restore: the former mesh is back, still in repair mode,
    // the defective model picked and repairable again.
    click(panel->compareButton());
    click(panel->keepButton());
    EXPECT_FALSE(pending(faulty));
    EXPECT_EQ(meshOf(faulty), former);
    EXPECT_FALSE(panel->showingRepairBefore());
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->reviewPanel()->isHidden());
    EXPECT_EQ(picked(), Models{faulty});
    EXPECT_EQ(panel->row(DefectHoles)->count(), holes);
    EXPECT_TRUE(panel->repairAllButton()->isEnabled());
    // Restoring discards the repair: nothing holds its mesh any longer.
    EXPECT_TRUE(repaired.expired()) << repaired.use_count() << " owners left";

    // Repaired again and kept: the repair mode is left.
    click(panel->repairSelectedButton());
    ASSERT_TRUE(panelIdle());
    ASSERT_TRUE(pending(faulty));
    const auto second = meshOf(faulty);
    click(panel->keepButton());
    EXPECT_FALSE(pending(faulty));
    EXPECT_EQ(meshOf(faulty), second);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeDefault);
    EXPECT_FALSE(panel->isVisible());

    EXPECT_EQ(events(), (QStringList{"view_faulty_models_only", "repair_all_models", "compare_before_repair", "return_to_repaired",
                                     "compare_before_repair", "revert_to_pre_repair", "repair_selected_model",
                                     "keep_repair_results"}));
}

// With results under review on a tray of several models, a further repair
// asks first; "Cancel" starts nothing, "OK" keeps the results and repairs.
TEST_F(RepairPanel, ALaterRepairAsksToKeepFirst)
{
    const Models models = load({openBox("open-box-1.stl"), openBox("open-box-2.stl"), kCylinder}, 3);
    const Models faultyModels = named(models, "open-box");
    ASSERT_EQ(faultyModels.size(), 2u);
    enterRepairMode();
    ASSERT_TRUE(panelIdle());
    GraphMgr::inst().setPickedModel({faultyModels[0]});
    click(panel->repairSelectedButton());
    ASSERT_TRUE(panelIdle());
    ASSERT_TRUE(pending(faultyModels[0]));
    EXPECT_FALSE(pending(faultyModels[1]));
    const auto first = meshOf(faultyModels[0]);
    const auto second = meshOf(faultyModels[1]);

    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    auto cancel = uitest::onNextModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("keepRepairResultsConfirmDialog"));
        EXPECT_TRUE(uitest::clickButton(dialog, QStringLiteral("Cancel")));
    });
    click(panel->repairAllButton());
    EXPECT_TRUE(cancel->seen);
    QTest::qWait(200);
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(pending(faultyModels[0]));

    auto ok = uitest::answerNextModal(QStringLiteral("OK"));
    click(panel->repairAllButton());
    EXPECT_TRUE(ok->seen);
    EXPECT_FALSE(pending(faultyModels[0])); // kept before the new repair
    EXPECT_EQ(meshOf(faultyModels[0]), first);
    ASSERT_TRUE(panelIdle());
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(pending(faultyModels[1]));
    EXPECT_NE(meshOf(faultyModels[1]), second);
    EXPECT_EQ(meshOf(faultyModels[0]), first);
}

// The state before repair stays with its tray while another tray is
// reviewed; leaving the repair mode keeps every tray's repaired state.
TEST_F(RepairPanel, LeavingTheRepairModeShowsTheRepairedStateOnEveryTray)
{
    GraphMgr& g = GraphMgr::inst();
    const graph::ModelPtr a = load({openBox("open-box.stl")}, 1).at(0);
    const graph::TrayPtr first = g.getCurrentTray();
    enterRepairMode();
    ASSERT_TRUE(panelIdle());
    click(panel->repairAllButton());
    ASSERT_TRUE(panelIdle());
    ASSERT_TRUE(pending(a));
    const auto repairedA = meshOf(a);
    click(panel->compareButton());
    ASSERT_TRUE(panel->showingRepairBefore());

    // A second tray: the buttons follow it; its new model is detected at
    // once in the repair mode and repaired without a question (one model).
    const graph::TrayPtr second = g.addTray("Tray 2");
    g.setCurrentTray(second);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->showingRepairBefore());
    EXPECT_TRUE(panel->reviewPanel()->isHidden());
    EXPECT_FALSE(panel->repairAllButton()->isEnabled());
    const graph::ModelPtr b = load({openBox("open-box.stl")}, 1).at(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return diagnosis(b).checked; }, 300000));
    ASSERT_TRUE(panelIdle());
    click(panel->repairAllButton());
    ASSERT_TRUE(panelIdle());
    ASSERT_TRUE(pending(b));
    const auto repairedB = meshOf(b);
    g.setCurrentTray(first);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->showingRepairBefore());
    EXPECT_NE(meshOf(a), repairedA);
    g.setCurrentTray(second);
    QCoreApplication::processEvents();

    auto keep = uitest::answerNextModal(QStringLiteral("Yes"));
    ASSERT_TRUE(UiStateMgr::inst().setUiMode(UiModeDefault, nullptr));
    EXPECT_TRUE(keep->seen);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(pending(a));
    EXPECT_FALSE(pending(b));
    EXPECT_EQ(meshOf(a), repairedA);
    EXPECT_EQ(meshOf(b), repairedB);
    g.setCurrentTray(first);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->showingRepairBefore());
}

// An abort of the repair task leaves the models as they were.
TEST_F(RepairPanel, AnAbortedRepairLeavesTheModelsUnchanged)
{
    const Models models = load({openBox("open-box.stl"), kCylinder}, 2);
    const graph::ModelPtr faulty = named(models, "open-box").at(0);
    enterRepairMode();
    ASSERT_TRUE(panelIdle());
    const auto former = meshOf(faulty);
    const int holes = panel->row(DefectHoles)->count();
    // Abort as the status bar does, as soon as the repair has started.
    QObject guard;
    QObject::connect(
        &TaskMgr::inst(), &TaskMgr::taskStarted, &guard,
        [](TaskBase* task) {
            if (task == &RepairModelWgt::s_repairTask)
                TaskMgr::inst().abortTask();
        },
        Qt::DirectConnection);
    QSignalSpy aborted(&TaskMgr::inst(), &TaskMgr::taskAborted);
    click(panel->repairAllButton());
    ASSERT_TRUE(panelIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted.count() == 1; }, uitest::kEventWaitMs));
    EXPECT_EQ(meshOf(faulty), former);
    EXPECT_FALSE(pending(faulty));
    EXPECT_TRUE(panel->reviewPanel()->isHidden());
    EXPECT_EQ(panel->row(DefectHoles)->count(), holes);
    EXPECT_TRUE(panel->repairAllButton()->isEnabled());
    EXPECT_TRUE(panel->filterCheckBox()->isEnabled());
}

// A defect marker click asks with the model's counts; "Ignore" repairs
// nothing, "Repair" repairs; clicks that do not count are ignored silently.
TEST_F(RepairPanel, DefectMarkerOpensTheConfirmation)
{
    const Models models = load({openBox("open-box.stl"), kCylinder}, 2);
    const graph::ModelPtr faulty = named(models, "open-box").at(0);
    const graph::ModelPtr sound = named(models, "cylinder").at(0);
    GraphMgr& g = GraphMgr::inst();

    enterRepairMode();
    ASSERT_TRUE(panelIdle());
    const graph::VdbDiagnoseResult found = diagnosis(faulty);
    ASSERT_GE(found.holes, 1);
    // Hidden panel: nothing.
    panel->hide();
    auto none = uitest::answerNextModal(QString(), 300);
    emit g.defectMarkerClicked(faulty);
    QTest::qWait(400);
    EXPECT_FALSE(none->seen);
    panel->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    // A model without defects: nothing.
    none = uitest::answerNextModal(QString(), 300);
    emit g.defectMarkerClicked(sound);
    QTest::qWait(400);
    EXPECT_FALSE(none->seen);
    EXPECT_TRUE(events().isEmpty());

    auto ignore = uitest::onNextModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog, panel->repairConfirmation());
        ModelRepairConfirmDlg* confirm = panel->repairConfirmation();
        EXPECT_EQ(confirm->row(DefectInvertedNormals)->count(), found.reversedFaces);
        EXPECT_EQ(confirm->row(DefectHoles)->count(), found.holes);
        EXPECT_EQ(confirm->row(DefectIntersections)->count(), found.intersections);
        EXPECT_TRUE(confirm->repairButton()->isEnabled());
        EXPECT_EQ(dialog->parentWidget(), window.get());
        uitest::saveArtefact(dialog, QStringLiteral("repair-marker-confirmation"));
        EXPECT_TRUE(uitest::clickButton(dialog, QStringLiteral("Ignore")));
    });
    emit g.defectMarkerClicked(faulty);
    EXPECT_TRUE(ignore->seen);
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    EXPECT_FALSE(pending(faulty));

    auto repair = uitest::answerNextModal(QStringLiteral("Repair"));
    emit g.defectMarkerClicked(faulty);
    EXPECT_TRUE(repair->seen);
    EXPECT_TRUE(panel->isOwnTaskRunning());
    // Busy: a further click does nothing.
    none = uitest::answerNextModal(QString(), 300);
    emit g.defectMarkerClicked(faulty);
    QTest::qWait(400);
    EXPECT_FALSE(none->seen);
    ASSERT_TRUE(panelIdle());
    EXPECT_TRUE(pending(faulty));
    EXPECT_EQ(events(), (QStringList{"model_defect", "model_defect", "repair_defect"}));
}
