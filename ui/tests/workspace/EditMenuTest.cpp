// The edit tool bar in the real main window: exclusive panels, edit modes,
// repair mode with a real pending repair review, the defect indicator,
// placement formulas, the status and prompt area against the printer
// simulator, tool tips and shortcuts, and the busy worker.
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "WorkerFixture.h"

#include "back/ConfigMgr.h"
#include "overlay/MStatusDlg.h"
#include "overlay/RepairModelWgt.h"
#include "overlay/SystemPromptWgt.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"
#include "workspace/ArrayDlg.h"
#include "workspace/ModelSettingsDlg.h"
#include "workspace/MoveDlg.h"
#include "workspace/RotateDlg.h"
#include "workspace/ScaleDlg.h"
#include "workspace/SelectBaseWgt.h"

#include <ModalDriver.h>

#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>
#include <graph/MeshDefectData.h>
#include <tolvikclient/RepairOptions.h>

#include <QFile>
#include <QSignalSpy>
#include <QThread>

using wstest::InMainWindow;

namespace {

using B = SideEditMenu;

// Goes through global coordinates because the panels and buttons compared here need not share a
// parent. The result is the widget's top left corner in the main window.
QPoint inWindow(QWidget* w)
{
    return MainWndPtr::get()->mapFromGlobal(w->mapToGlobal(QPoint(0, 0)));
}

// Works out expected positions from the live geometry of the window, tool bar and buttons, so the
// tests hold no fixed pixel positions. The values are read again at each call and follow a layout
// change.
class EditBar : public InMainWindow
{
protected:
    int toolX() { return inWindow(menu).x(); }
    int buttonY(B::Button id) { return inWindow(menu->button(id)).y(); }
    int H() { return window->height(); }
    // The fraction is cut off, not rounded. A factor of 1.0 gives 32.
    static int s32() { return int(32 * Utils::fontScaleFactor(UiStateMgr::inst().fontSize)); }
    // The standard placement at scale 1.0, as a formula over the geometries.
    QPoint standard(QWidget* p, B::Button against)
    {
        int y = buttonY(against) + s32();
        if (y + p->height() > H() - 30)
            y = H() - 30 - p->height();
        return {toolX() - p->width() - 10, y};
    }
};

TEST_F(EditBar, OpeningRotateClosesMoveAndHoldsRotateMode)
{
    const graph::ModelPtr m = load("gear.stl");
    ASSERT_TRUE(m);
    GraphMgr::inst().setPickedModel({m});
    click(B::BtnMove);
    EXPECT_TRUE(menu->moveDlg()->isVisible());
    EXPECT_TRUE(menu->button(B::BtnMove)->isChecked());
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditMove);
    click(B::BtnRotate);
    EXPECT_FALSE(menu->moveDlg()->isVisible());
    EXPECT_FALSE(menu->button(B::BtnMove)->isChecked());
    EXPECT_TRUE(menu->rotateDlg()->isVisible());
    EXPECT_TRUE(menu->button(B::BtnRotate)->isChecked());
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditRotate);
    // The panel stands left of the tool bar next to its button.
    EXPECT_EQ(menu->rotateDlg()->pos(), standard(menu->rotateDlg(), B::BtnRotate));
    uitest::saveArtefact(window.get(), "edit-toolbar-rotate");
    // Pressing the checked button again closes its panel.
    click(B::BtnRotate);
    EXPECT_FALSE(menu->rotateDlg()->isVisible());
    // No panel is closed by hand between the rounds, so each click must also close the panel of
    // the round before.
    for (B::Button id : {B::BtnScale, B::BtnArray, B::BtnAutoLayout, B::BtnBase, B::BtnColour}) {
        click(id);
        EXPECT_TRUE(menu->panelOf(id)->isVisible()) << id;
        for (B::Button other : {B::BtnMove, B::BtnScale, B::BtnRotate, B::BtnBase, B::BtnArray, B::BtnColour,
                                B::BtnAutoLayout, B::BtnInfo, B::BtnPrompt})
            if (other != id) {
                EXPECT_FALSE(menu->panelOf(other)->isVisible()) << id << " " << other;
            }
        uitest::saveArtefact(window.get(), QStringLiteral("edit-toolbar-panel-%1").arg(int(id)));
    }
}

// The main window hosts the real repair panel beside the tool bar.
TEST_F(EditBar, TheDefectButtonOpensTheRealRepairPanel)
{
    auto* panel = qobject_cast<RepairModelWgt*>(menu->panelOf(B::BtnRepair));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    click(B::BtnRepair);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    EXPECT_TRUE(panel->isVisible());
    // Beside the tool bar, on its left.
    EXPECT_LT(panel->mapTo(window.get(), QPoint(panel->width(), 0)).x(),
              menu->button(B::BtnRepair)->mapTo(window.get(), QPoint(0, 0)).x());
    uitest::saveArtefact(window.get(), QStringLiteral("edit-toolbar-repair-panel"));
    click(B::BtnRepair);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeDefault);
    EXPECT_FALSE(panel->isVisible());
    // Opening the repair panel can leave work running, so the test waits for an idle worker before
    // the fixture is taken down.
    ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
}

TEST_F(EditBar, EmptySpaceClosesTheEditPanelButNotTheRepairPanel)
{
    // A plain window takes the place of the repair panel, so the mode switches can be checked
    // without the real panel's work. It lives on the stack, which is why the menu has to be told
    // to forget it before the test returns.
    BrtBaseWgt repair(window.get(), Qt::WindowCloseButtonHint, true, false);
    repair.setWindowTitle(QStringLiteral("Defect Detection"));
    menu->setRepairPanel(&repair, [] { return 200; });
    // The signal's argument tells entering (true) from leaving (false), so the test checks the
    // value as well as the count.
    QSignalSpy entered(&MainWndPtr::inst(), &MainWndPtr::emitRepairEnter);

    click(B::BtnRepair);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    EXPECT_TRUE(repair.isVisible());
    ASSERT_EQ(entered.count(), 1);
    EXPECT_TRUE(entered.at(0).at(0).toBool());
    // The scene's signal is emitted directly, so no screen position free of models has to be
    // found.
    emit GraphMgr::inst().whiteSpaceClicked();
    EXPECT_TRUE(repair.isVisible());
    EXPECT_TRUE(menu->button(B::BtnRepair)->isChecked());

    // Another button leaves repair mode and closes the repair panel.
    click(B::BtnArray);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeDefault);
    EXPECT_FALSE(repair.isVisible());
    EXPECT_FALSE(menu->button(B::BtnRepair)->isChecked());
    ASSERT_EQ(entered.count(), 2);
    EXPECT_FALSE(entered.at(1).at(0).toBool());
    EXPECT_TRUE(menu->arrayDlg()->isVisible());
    emit GraphMgr::inst().whiteSpaceClicked();
    EXPECT_FALSE(menu->arrayDlg()->isVisible());
    EXPECT_FALSE(menu->button(B::BtnArray)->isChecked());

    // Repair mode left from elsewhere unchecks the button and hides the panel.
    click(B::BtnRepair);
    ASSERT_TRUE(repair.isVisible());
    // The mode is changed through the state manager and not by a button, so the menu has to follow
    // the change itself.
    ASSERT_TRUE(UiStateMgr::inst().setUiMode(UiModeDefault, nullptr));
    EXPECT_FALSE(repair.isVisible());
    EXPECT_FALSE(menu->button(B::BtnRepair)->isChecked());
    // Clears the registration while the window still exists.
    menu->setRepairPanel(nullptr, nullptr);
}

// Runs the repair on its own thread while the calling thread keeps handling events, so work the
// repair posts to this thread can be delivered. Returns -2 on time-out and otherwise the repair's
// own code, where 0 is what the tests accept as success.
int facadeRepair(const graph::ModelPtr& model)
{
    graph::RepairOptions options;
    // Leaves the repair waiting for a decision, the state that hasPendingRepair reports and the
    // leave question needs.
    options.reviewResult = true;
    options.voxelMm = 0.05; // the sphere is 3 mm across
    int code = -1;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { code = GraphMgr::inst().repairModelAuto(model, nullptr, nullptr, options); }));
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 300000))
        return -2;
    // The thread can be finished while events it posted are still queued; they are handled here
    // before the caller looks at the model.
    QCoreApplication::processEvents();
    return code;
}

// Runs the defect check in the same way as facadeRepair: a worker thread, a wait that handles
// events, and -2 on time-out.
int facadeCheck(const graph::ModelPtrs& models)
{
    int code = -1;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { code = GraphMgr::inst().checkModelsErr(models, nullptr, nullptr); }));
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 300000))
        return -2;
    QCoreApplication::processEvents();
    return code;
}

// The answer is registered before the load, since the question appears while the load is still
// running. Returns null if the load fails or gives anything but one model.
graph::ModelPtr loadSphere()
{
    graph::ModelPtrs models;
    // The 3 mm sphere brings the unit question: its size stays.
    auto asked = uitest::answerNextModal(QStringLiteral("No"), 60000);
    if (wstest::facadeLoad(wstest::dataFile("stl/sphereWithHole.stl"), models) != 0 || models.size() != 1)
        return nullptr;
    wstest::view();
    return models.front();
}

TEST_F(EditBar, PendingRepairReviewKeepsRepairModeWhenLeavingIsCancelled)
{
    const graph::ModelPtr sphere = loadSphere();
    ASSERT_TRUE(sphere);
    ASSERT_EQ(facadeRepair(sphere), 0);
    wstest::view();
    ASSERT_TRUE(GraphMgr::inst().hasPendingRepair(sphere));
    click(B::BtnRepair);
    ASSERT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);

    // "No" in the leave-repair question cancels the switch.
    auto cancel = uitest::answerNextModal(QStringLiteral("No"));
    // The click does not return until the question has been answered, so the checks below see the
    // final state.
    click(B::BtnMove);
    EXPECT_TRUE(cancel->seen);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    EXPECT_TRUE(menu->button(B::BtnRepair)->isChecked());
    // The refused click must leave no trace: the pressed button is unchecked again, its panel
    // stays closed and the repair is still pending.
    EXPECT_FALSE(menu->button(B::BtnMove)->isChecked());
    EXPECT_FALSE(menu->moveDlg()->isVisible());
    EXPECT_TRUE(GraphMgr::inst().hasPendingRepair(sphere));
}

// A 20 mm box with one side left open.
graph::ModelPtr loadOpenBox(const QString& path)
{
    wstest::writeBox(path, 20, 20, 20);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return nullptr;
    // Binary STL holds an 80-byte header, a 4-byte triangle count and 50 bytes per triangle. The
    // box has 12 triangles, and keeping 10 drops the two of one side.
    const quint32 count = 10;
    file.seek(80);
    file.write(reinterpret_cast<const char*>(&count), 4);
    // The size must agree with the new count: 84 + 50 * 10 = 584 bytes, down from 684.
    file.resize(84 + 50 * count);
    file.close();
    graph::ModelPtrs models;
    if (wstest::facadeLoad(path, models) != 0 || models.size() != 1)
        return nullptr;
    wstest::view();
    return models.front();
}

TEST_F(EditBar, StoredDefectsSwitchTheRepairButtonImages)
{
    const graph::ModelPtr sphere = loadOpenBox(dir.filePath("open.stl"));
    ASSERT_TRUE(sphere);
    EXPECT_EQ(menu->repairImage(), ":/tool-repair-light");
    ASSERT_EQ(facadeCheck({sphere}), 0);
    wstest::view();
    graph::VdbDiagnoseResult result;
    GraphMgr::inst().getVdbCheckResult(sphere, result);
    ASSERT_TRUE(result.checked);
    // The open side has to be reported as a defect first, or the image checks below would prove
    // nothing.
    ASSERT_NE(result.status, 0) << result.holes << " holes";
    EXPECT_EQ(menu->repairImage(), ":/tool-fixError-light");
    EXPECT_TRUE(menu->button(B::BtnRepair)->styleSheet().contains(":/tool-fixError-light"));
    uitest::saveArtefact(menu, "edit-toolbar-fix-error");
    // The dark theme keeps the light repair images on the defect button.
    UiStateMgr::inst().setUiThemeType(UiThemeDark, nullptr);
    EXPECT_TRUE(menu->button(B::BtnRepair)->styleSheet().contains(":/tool-fixError-light"));
    EXPECT_TRUE(menu->button(B::BtnMove)->styleSheet().contains(":/side-printQueue"));
    uitest::saveArtefact(menu, "edit-toolbar-dark");
    UiStateMgr::inst().setUiThemeType(UiThemeLight, nullptr);
    // The model goes: back to the plain images.
    GraphMgr::inst().deleteModelList({sphere});
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->repairImage(), ":/tool-repair-light");
}

TEST_F(EditBar, PanelsArePlacedByTheStandardFormulaWithItsTwoAdditions)
{
    // The expected positions assume the normal font size, so a different factor left in the shared
    // state stops the test early.
    ASSERT_EQ(Utils::fontScaleFactor(UiStateMgr::inst().fontSize), 1.0f);
    QWidget* move = menu->moveDlg();
    click(B::BtnMove);
    ASSERT_TRUE(move->isVisible());
    EXPECT_EQ(move->pos(), standard(move, B::BtnMove));

    // A panel taller than the room below its button ends 30 px above the bottom;
    // opened by its button it never starts above 0.
    struct Case
    {
        int height;
        bool hint;
    };
    // 300 is the ordinary case and 860 is stopped by the bottom limit. 1200 is taller than the
    // room there is: with a window height of 900, 900 - 30 - 1200 = -330 is raised to 0. The last
    // case puts the status hint in the panel's way.
    for (const Case c : {Case{300, false}, Case{860, false}, Case{1200, false}, Case{300, true}}) {
        QWidget* array = menu->arrayDlg();
        array->setFixedHeight(c.height);
        MStatusShrinkDlg* hint = menu->statusHint();
        hint->setVisible(c.hint);
        if (c.hint)
            hint->move(toolX() - hint->width() - 10, buttonY(B::BtnArray) + 100);
        click(B::BtnArray);
        ASSERT_TRUE(array->isVisible());
        QPoint expected = standard(array, B::BtnArray);
        expected.setY(std::max(expected.y(), 0));
        // With the button at 400 the hint stands at 500, and a panel 300 high at 432 would end at
        // 732, past 490. It moves up to 500 - 300 - 10 = 190, ending 10 px above the hint.
        if (c.hint && expected.y() + c.height > hint->y() - 10)
            expected.setY(std::max(0, hint->y() - c.height - 10));
        EXPECT_EQ(array->pos(), expected) << c.height << " " << c.hint;
        if (c.height == 860) {
            EXPECT_EQ(array->y() + array->height(), H() - 30);
        }
        // Re-placement (here after a font size change) uses the plain formula.
        menu->onFontSizeChanged(UiStateMgr::inst().fontSize);
        // The plain formula has neither the limit at 0 nor the step above the hint, so the tall
        // panel may now start above the window and the last case moves back down.
        EXPECT_EQ(array->pos(), standard(array, B::BtnArray)) << c.height;
        click(B::BtnArray);
        hint->hide();
        // setFixedHeight set both the minimum and the maximum, so both are released to let the
        // panel size itself again.
        array->setMinimumHeight(0);
        array->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

TEST_F(EditBar, BottomWidgetsRestackByTheTable)
{
    MStatusShrinkDlg* hint = menu->statusHint();
    MStatusDlg* status = menu->statusDlg();
    SystemPromptWgt* instant = menu->instantMsgWgt();
    SystemPromptWgt* prompt = menu->promptCentre();
    for (QWidget* w : std::initializer_list<QWidget*>{hint, status, instant, prompt})
        w->adjustSize();
    struct Row
    {
        bool hint, status, instant, prompt;
        QWidget* a;
        B::Button against;
        QWidget* b;
    };
    // In each row, a is placed by the standard formula against the named button and b stands
    // directly above it. A null b means nothing is stacked on a, and a null a means that no widget
    // may move.
    const Row rows[] = {
        {true, true, true, false, instant, B::BtnPrompt, hint},
        {true, false, false, true, prompt, B::BtnPrompt, hint},
        {true, true, false, false, hint, B::BtnInfo, nullptr},
        {false, true, true, true, instant, B::BtnInfo, status},
        {false, true, false, true, prompt, B::BtnInfo, status},
        {false, true, false, false, status, B::BtnInfo, nullptr},
        {false, false, true, true, instant, B::BtnPrompt, nullptr},
        {false, false, false, true, prompt, B::BtnPrompt, nullptr},
        {false, false, false, false, nullptr, B::BtnPrompt, nullptr},
    };
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        // Parks all four at a position the formula does not give, so a widget that was not moved
        // can be told from one that was.
        for (QWidget* w : std::initializer_list<QWidget*>{hint, status, instant, prompt})
            w->move(3, 3);
        hint->setVisible(r.hint);
        status->setVisible(r.status);
        instant->setVisible(r.instant);
        prompt->setVisible(r.prompt);
        menu->onInstantWgtPosUpdated();
        if (!r.a) {
            for (QWidget* w : std::initializer_list<QWidget*>{hint, status, instant, prompt})
                EXPECT_EQ(w->pos(), QPoint(3, 3)) << n;
            continue;
        }
        EXPECT_EQ(r.a->pos(), standard(r.a, r.against)) << n;
        if (r.b) {
            // The gap is 10 px: with a at y 700 and b 80 high, b stands at 610.
            EXPECT_EQ(r.b->pos(), QPoint(r.a->x(), r.a->y() - r.b->height() - 10)) << n;
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{hint, status, instant, prompt})
        w->hide();

    // An open edit panel reaching within 10 px of the lowest widget moves up.
    click(B::BtnScale);
    QWidget* scale = menu->scaleDlg();
    ASSERT_TRUE(scale->isVisible());
    prompt->show();
    // The prompt centre, held at the bottom, starts 5 px below the panel's end.
    prompt->setFixedHeight(window->height() - 30 - (scale->y() + scale->height() + 5));
    menu->onInstantWgtPosUpdated();
    EXPECT_EQ(scale->y() + scale->height(), prompt->y() - 10);
    prompt->setMinimumHeight(0);
    prompt->setMaximumHeight(QWIDGETSIZE_MAX);

    // With no room above it, the base panel goes to the top and shrinks.
    click(B::BtnBase);
    QWidget* base = menu->selectBaseWgt();
    ASSERT_TRUE(base->isVisible());
    prompt->show();
    // This height puts the prompt's top at 120 - 30 = 90, which leaves the base panel 80 px, from
    // 0 to the 10 px gap.
    prompt->setFixedHeight(window->height() - 120);
    menu->onInstantWgtPosUpdated();
    EXPECT_EQ(base->y(), 0);
    EXPECT_EQ(base->height(), prompt->y() - 10);
    prompt->hide();
}

TEST_F(EditBar, ConnectionHintAgainstThePrinterSimulator)
{
    comsim::PrinterSim sim;
    ASSERT_TRUE(sim.start());
    com::ComMgr* link = com::ComMgr::inst();
    MStatusShrinkDlg* hint = menu->statusHint();
    // Shortens the hint's display time so that the test need not wait for the normal interval.
    menu->statusHintTimer()->setInterval(400);

    // While the start-up reconnection is pending no hint shows.
    MainWndPtr::inst().firstScan = true;
    {
        // The spy is created before connecting, so an early signal is not missed, and a separate
        // one for the disconnection keeps the two counts apart.
        QSignalSpy changed(link, &com::ComMgr::connectChanged);
        ASSERT_TRUE(link->connect("127.0.0.1", sim.port(), QString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 20000));
        // Lets queued handlers of the signal run first; otherwise a hint that shows late would go
        // unnoticed.
        QCoreApplication::processEvents();
        EXPECT_FALSE(hint->isVisible());
        QSignalSpy closed(link, &com::ComMgr::connectChanged);
        link->disconnect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() > 0; }, 20000));
        QCoreApplication::processEvents();
    }
    MainWndPtr::inst().firstScan = false;
    hint->hide();

    QSignalSpy changed(link, &com::ComMgr::connectChanged);
    ASSERT_TRUE(link->connect("127.0.0.1", sim.port(), QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 20000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(hint->isVisible());
    QPoint expected = standard(hint, B::BtnInfo);
    // A visible instant message takes the place by the button, and the hint is stacked 10 px above
    // it as in the restacking table.
    if (menu->instantMsgWgt()->isVisible()) // the link's own ink messages may show
        expected.setY(menu->instantMsgWgt()->y() - hint->height() - 10);
    EXPECT_EQ(hint->pos(), expected);
    EXPECT_TRUE(menu->statusHintTimer()->isActive());
    uitest::saveArtefact(window.get(), "edit-toolbar-connection-hint");
    // Hidden after the hint interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }, 10000));

    // With the status panel open, a connection change closes it and shows no hint.
    MStatusDlg* status = menu->statusDlg();
    // Enabled by hand, so the click works whatever the connection has done to the button.
    menu->button(B::BtnInfo)->setEnabled(true);
    click(B::BtnInfo);
    ASSERT_TRUE(status->isVisible());
    // Drops the signals of the connection, so the wait below ends on the disconnection alone.
    changed.clear();
    link->disconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(menu->button(B::BtnInfo)->isChecked());
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(EditBar, ToolTipsFollowTheStoredShortcuts)
{
    DatShortcut& keys = ConfigMgr::inst().shortcut;
    // The shortcuts are shared by all tests in the process, so a copy is kept to put them back.
    const DatShortcut before = keys;
    EXPECT_EQ(menu->button(B::BtnMove)->arrowTip()->text(), "Move(Z)");
    EXPECT_EQ(menu->button(B::BtnRotate)->arrowTip()->text(), "Rotate(X)");
    EXPECT_EQ(menu->button(B::BtnAutoLayout)->arrowTip()->text(), "Auto Layout(Ctrl+L)");
    EXPECT_EQ(menu->button(B::BtnRepair)->arrowTip()->text(), "Defect Detection");
    EXPECT_EQ(menu->button(B::BtnBase)->arrowTip()->text(), "Base Selection");
    EXPECT_EQ(menu->button(B::BtnInfo)->arrowTip()->text(), "Printer Information");
    keys.repair = QStringLiteral("Ctrl+R");
    // An action without a shortcut shows its bare name, with no empty brackets.
    keys.move.clear();
    // The menu rebuilds its tips on a user event that reaches the application object.
    // sendPostedEvents delivers it at once, so the texts can be checked on the next line.
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(menu->button(B::BtnRepair)->arrowTip()->text(), "Defect Detection(Ctrl+R)");
    EXPECT_EQ(menu->button(B::BtnMove)->arrowTip()->text(), "Move");
    keys = before;
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();

    // A shortcut toggles its panel like a click.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // A panel that hides passes its focus on, possibly into the next panel's
    // number field, which keeps letters from the shortcuts as a user typing
    // there expects: each key goes to the window itself.
    // Parallel tests share the screen and may take the activation, without
    // which a window shortcut does not fire.
    auto press = [&](Qt::Key key) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(window.get(), key);
    };
    // A button's shortcut animates a click, which lands a moment later.
    press(Qt::Key_S);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->scaleDlg()->isVisible(); }, 5000));
    EXPECT_TRUE(menu->button(B::BtnScale)->isChecked());
    // Z opens the move panel again because the stored shortcuts were put back above.
    press(Qt::Key_Z);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->moveDlg()->isVisible(); }, 5000));
    EXPECT_FALSE(menu->scaleDlg()->isVisible());
    // The second press has to close the panel, so the shortcut toggles and does not merely open.
    press(Qt::Key_Z);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->moveDlg()->isVisible(); }, 5000));
}

TEST_F(EditBar, BusyWorkerDisablesTheEditButtonsOnly)
{
    // Keeps the worker busy until finishBlocking is called. The task lives on the stack, so it has
    // to be finished before the test returns.
    wstest::BlockingTask task;
    ASSERT_TRUE(wstest::startBlocking(task));
    QCoreApplication::processEvents();
    // Relies on the edit buttons having consecutive ids from BtnMove to BtnAutoLayout; a button
    // added between them is covered as well.
    for (int i = B::BtnMove; i <= B::BtnAutoLayout; ++i)
        EXPECT_FALSE(menu->button(B::Button(i))->isEnabled()) << i;
    // The colour panel can also be requested by signal, which a disabled button does not stop, so
    // the request itself must be ignored while the worker is busy.
    emit MainWndPtr::inst().emitShowModelColorSettings();
    EXPECT_FALSE(menu->modelSettingsDlg()->isVisible());
    // The bottom buttons still work.
    emit menu->promptCentre()->promptWgtShow(true, false);
    EXPECT_TRUE(menu->button(B::BtnPrompt)->isEnabled());
    click(B::BtnPrompt);
    EXPECT_TRUE(menu->promptCentre()->isVisible());
    ASSERT_TRUE(wstest::finishBlocking(task));
    QCoreApplication::processEvents();
    for (int i = B::BtnMove; i <= B::BtnAutoLayout; ++i)
        EXPECT_TRUE(menu->button(B::Button(i))->isEnabled()) << i;
    // The same request now succeeds, and opening the colour panel closes the prompt centre and
    // unchecks its button.
    emit MainWndPtr::inst().emitShowModelColorSettings();
    EXPECT_TRUE(menu->modelSettingsDlg()->isVisible());
    EXPECT_FALSE(menu->promptCentre()->isVisible());
    EXPECT_FALSE(menu->button(B::BtnPrompt)->isChecked());
}

TEST_F(EditBar, PromptButtonShowsUnreadMessagesAndPanelsStayExclusive)
{
    SidePushButton* button = menu->button(B::BtnPrompt);
    // With no message yet the prompt button cannot be used.
    EXPECT_FALSE(button->isEnabled());
    // The first flag says there are messages and enables the button; the second says some are
    // unread and selects the other image.
    emit menu->promptCentre()->promptWgtShow(true, true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(menu->promptImage(), ":/tool-tipmsg-light");
    click(B::BtnMove);
    ASSERT_TRUE(menu->moveDlg()->isVisible());
    click(B::BtnPrompt);
    EXPECT_TRUE(menu->promptCentre()->isVisible());
    EXPECT_FALSE(menu->moveDlg()->isVisible());
    // Opening the centre counts as reading the messages, so the plain image returns although
    // nothing was removed.
    EXPECT_EQ(menu->promptImage(), ":/tool-tip-light");
    // Opening an edit panel closes the prompt centre.
    click(B::BtnScale);
    EXPECT_FALSE(menu->promptCentre()->isVisible());
    EXPECT_FALSE(button->isChecked());
    // The status panel by its button closes the edit panel.
    menu->button(B::BtnInfo)->setEnabled(true);
    click(B::BtnInfo);
    EXPECT_TRUE(menu->statusDlg()->isVisible());
    EXPECT_FALSE(menu->scaleDlg()->isVisible());
    // A centre that loses its last message is closed and its button disabled.
    click(B::BtnPrompt);
    ASSERT_TRUE(menu->promptCentre()->isVisible());
    emit menu->promptCentre()->promptWgtShow(false, false);
    EXPECT_FALSE(menu->promptCentre()->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isChecked());
}

TEST_F(EditBar, ModelColourRequestOpensThePanelAtItsAnchor)
{
    const graph::ModelPtr m = load("cube.stl");
    ASSERT_TRUE(m);
    GraphMgr::inst().setPickedModel({m});
    emit MainWndPtr::inst().emitShowModelColorSettings();
    ModelSettingsDlg* colour = menu->modelSettingsDlg();
    ASSERT_TRUE(colour->isVisible());
    EXPECT_TRUE(menu->button(B::BtnColour)->isChecked());
    // The request may leave layout events queued, so they are handled before the button and panel
    // positions are compared.
    QCoreApplication::processEvents();
    const QPoint p = inWindow(menu->button(B::BtnColour));
    // The anchor lies 10 px left of the button, level with its top but never higher than 10. A
    // button at y 4 gives 10, one at 250 gives 250.
    EXPECT_EQ(colour->anchor(), QPoint(p.x() - 10, std::max(p.y(), 10)));
    // QRect::right() is left + width - 1, so the panel's last pixel column lies on the anchor. A
    // panel 200 wide with its anchor at 1000 starts at 801.
    EXPECT_EQ(colour->geometry().right(), p.x() - 10);
    EXPECT_EQ(colour->y(), std::max(p.y(), 10));
    uitest::saveArtefact(window.get(), "edit-toolbar-model-colour");
}

} // namespace
