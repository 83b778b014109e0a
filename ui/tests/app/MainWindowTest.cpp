// The main window over the real scene: the menus' enable rules over real
// project states, the recent files in the settings file, shortcuts re-read
// after a change, the panels' places over the view, the move keys, the view
// panel's tool tips and the ordered shutdown.

#include "AppTestSupport.h"

#include "MainWindow.h"
#include "back/ConfigMgr.h"
#include "back/PathMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "overlay/EditMenu.h"
#include "overlay/FileMenu.h"
#include "overlay/HelpMenu.h"
#include "overlay/OverlayMenu.h"
#include "overlay/SideMenu.h"
#include "overlay/WebPageWgt/WebPageWgt.h"
#include "overlay/TitleMenu.h"
#include "overlay/ViewMenu.h"
#include "overlay/ViewWgt.h"
#include "overlay/WizardMenu.h"
#include "overlay/FileWgt.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimatePrintDlg.h"
#include "popup/EstimateSources.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMargins>
#include <QGraphicsView>
#include <QOpenGLWidget>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <graph/Types.h>

#include <cmath>

namespace {

// Gives a test a shown, exposed main window over the real scene, with a clean project and a busy
// state the test controls. The window is built in SetUp and destroyed in TearDown, while the
// managers it talks to are singletons that outlive it, so a test that changes their state has to
// put it back.
class Window : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        // The mode is set before the window is built, so its menus and panels start from the
        // default mode whatever the singleton held before.
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        window = std::make_unique<MainWindow>();
        // The general worker's busy state as the tests set it.
        AppLinks::inst().generalBusy = [this] { return m_busy; };
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        // Clearing the flag does not by itself emit the signal here. The emit after it makes the
        // menus and the title bar work out their enabled states from the clean project before the
        // test body starts.
        GraphMgr::inst().setDirty(false);
        emit GraphMgr::inst().projStateUpdated();
    }
    // The window goes first, while the busy hook can still be called. The hook captures this
    // fixture, so it is cleared before the fixture is destroyed.
    void TearDown() override
    {
        window.reset();
        AppLinks::inst().generalBusy = nullptr;
    }
    void setBusy(bool busy)
    {
        // The flag has to change before the signal goes out: slots that react to the signal ask
        // generalBusy, which reads this flag, and would otherwise see the old state.
        m_busy = busy;
        // emit expands to nothing, so this is a plain conditional expression that calls one of the
        // two signals.
        emit busy ? AppLinks::inst().taskStarted() : AppLinks::inst().taskStoped();
    }

    std::unique_ptr<MainWindow> window;
    bool m_busy = false;
};

// Four enabled flags compared as one row. The names fit the File menu; titleEnables reuses the
// last two places, so there load holds undo and saveAs holds redo.
struct Enables
{
    bool newProj, save, load, saveAs;
};

// Reads the live actions at the moment of the call, so it has to be called again after a change of
// state.
Enables fileEnables(MainWindow& w)
{
    FileMenu* m = w.fileMenu();
    return {m->newProjAction()->isEnabled(), m->saveProjAction()->isEnabled(), m->loadFileAction()->isEnabled(),
            m->saveAsAction()->isEnabled()};
}

Enables titleEnables(MainWindow& w)
{
    TitleMenu* t = w.titleMenu();
    return {t->newProjButton()->isEnabled(), t->saveButton()->isEnabled(), t->undoButton()->isEnabled(),
            t->redoButton()->isEnabled()};
}

// Compares field by field, so a failure names the flag that differs, and adds the row label to
// tell which project state was being checked.
void expectEnables(const Enables& got, const Enables& want, const char* row)
{
    EXPECT_EQ(got.newProj, want.newProj) << row;
    EXPECT_EQ(got.save, want.save) << row;
    EXPECT_EQ(got.load, want.load) << row;
    EXPECT_EQ(got.saveAs, want.saveAs) << row;
}

} // namespace

// The window's least size and its remembered rectangle against the
// available area of the screen it opens on, the frame's room reserved.
struct ScreenFit
{
    const char* what;
    // The part of the screen a window may use, in desktop coordinates. Its origin need not be
    // zero: a top panel or a second screen shifts it.
    QRect available;
    // Room taken off the available area on each side before a window is fitted, since the
    // rectangles describe the window without its frame.
    QMargins frame;
    // The remembered rectangle. A null one stands for a window that was not stored yet and yields
    // the whole room.
    QRect stored;
    QSize minimum;
    QRect fitted;
};

// The laptop row traced: a frame of 30 at the top leaves 1366x738 from (0, 30). The least height
// of 800 drops to 738 while the width of 1280 still fits, and the stored 1581x849 is cut to the
// whole room. Beyond the far corner the size fits and only the position moves: 1600 - 1400 = 200
// and 900 - 850 = 50.
const ScreenFit kScreenFits[] = {
    {"a large screen keeps the least size and the rectangle", QRect(0, 0, 1920, 1040), QMargins(0, 30, 0, 0),
     QRect(100, 80, 1400, 900), QSize(1280, 800), QRect(100, 80, 1400, 900)},
    {"a laptop's screen bounds the least size", QRect(0, 0, 1366, 768), QMargins(0, 30, 0, 0),
     QRect(9, 25, 1581, 849), QSize(1280, 738), QRect(0, 30, 1366, 738)},
    {"a panel at the top of the screen", QRect(0, 32, 1366, 736), QMargins(0, 0, 0, 0),
     QRect(40, 0, 1300, 700), QSize(1280, 736), QRect(40, 32, 1300, 700)},
    {"left of and above the screen", QRect(0, 0, 1600, 900), QMargins(4, 28, 4, 4), QRect(-500, -300, 1300, 820),
     QSize(1280, 800), QRect(4, 28, 1300, 820)},
    {"beyond the far corner", QRect(0, 0, 1600, 900), QMargins(0, 0, 0, 0), QRect(1700, 950, 1400, 850),
     QSize(1280, 800), QRect(200, 50, 1400, 850)},
    {"a second screen to the right", QRect(1920, 0, 1366, 768), QMargins(0, 0, 0, 0), QRect(2000, 10, 1500, 900),
     QSize(1280, 768), QRect(1920, 0, 1366, 768)},
    {"never stored: the whole room", QRect(0, 0, 1366, 768), QMargins(0, 24, 0, 0), QRect(), QSize(1280, 744),
     QRect(0, 24, 1366, 744)},
};

// Both functions are static and take the screen as arguments, so this runs without the fixture, a
// window or a real screen of the given size.
TEST(WindowScreenFit, LeastSizeAndRestoredRectangleFitTheAvailableArea)
{
    for (const ScreenFit& c : kScreenFits) {
        EXPECT_EQ(MainWindow::minimumSizeFor(c.available, c.frame), c.minimum) << c.what;
        EXPECT_EQ(MainWindow::fitRect(c.stored, c.available, c.frame), c.fitted) << c.what;
    }
}

TEST_F(Window, FileMenuAndTitleBarFollowTheProject)
{
    GraphMgr& g = GraphMgr::inst();
    // Empty and clean. Title: new, save, undo, redo.
    expectEnables(fileEnables(*window), {false, false, true, false}, "empty file");
    expectEnables(titleEnables(*window), {false, false, false, false}, "empty title");

    // Models only on another tray: the File menu counts every tray, the
    // title bar the current one.
    graph::ModelPtrs a;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    g.setPickedModel(a);
    // The picked model moves to a new tray and the first tray becomes current again. getModelCnt
    // counts the current tray, so it gives 0 although the project still holds a model.
    g.setPickedModelToNewTray("Trays");
    g.setCurrentTray(g.getTray(0));
    g.setDirty(false);
    emit g.projStateUpdated();
    ASSERT_EQ(g.getModelCnt(), 0);
    // New and Save As are on because a model exists somewhere in the project; Save stays off
    // because the project was marked clean.
    expectEnables(fileEnables(*window), {true, false, true, true}, "other tray file");
    EXPECT_FALSE(window->titleMenu()->newProjButton()->isEnabled());

    // Dirty without models.
    g.newProj();
    g.projNewTrays("Tray");
    g.setDirty(true);
    emit g.projStateUpdated();
    // The reverse of the row before: unsaved changes turn Save on, while Save As stays off because
    // no tray has a model.
    expectEnables(fileEnables(*window), {true, true, true, false}, "dirty file");
    EXPECT_TRUE(window->titleMenu()->newProjButton()->isEnabled());
    EXPECT_TRUE(window->titleMenu()->saveButton()->isEnabled());
    EXPECT_TRUE(window->titleMenu()->titleLabel()->text().endsWith('*'));

    // UI mode 1 blocks the project commands but not undo; mode 3 does not.
    UiStateMgr::inst().setUiMode(static_cast<UiMode>(1), nullptr);
    expectEnables(fileEnables(*window), {false, false, false, false}, "mode 1");
    EXPECT_FALSE(window->titleMenu()->saveButton()->isEnabled());
    UiStateMgr::inst().setUiMode(UiModeRepair, nullptr);
    expectEnables(fileEnables(*window), {true, true, true, false}, "mode 3");
    UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);

    // A general task blocks everything, preferences and quit aside.
    setBusy(true);
    // The project is still dirty here, so the busy state alone turns off New and Save, which were
    // on a moment ago.
    expectEnables(fileEnables(*window), {false, false, false, false}, "busy file");
    expectEnables(titleEnables(*window), {false, false, false, false}, "busy title");
    EXPECT_TRUE(window->fileMenu()->preferencesAction()->isEnabled());
    EXPECT_TRUE(window->fileMenu()->quitAction()->isEnabled());
    setBusy(false);
    // After the tour the buttons follow their rule again.
    window->titleMenu()->setEnabled(false);
    EXPECT_FALSE(window->titleMenu()->saveButton()->isEnabled());
    window->titleMenu()->setEnabled(true);
    EXPECT_TRUE(window->titleMenu()->saveButton()->isEnabled());
    EXPECT_FALSE(window->titleMenu()->undoButton()->isEnabled());
}

TEST_F(Window, EditMenuOverRealSelections)
{
    GraphMgr& g = GraphMgr::inst();
    EditMenu* edit = window->editMenu();
    graph::ModelPtrs a, b;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/pyramid.stl"), b), 0);
    g.clearPickedModel();
    EXPECT_FALSE(edit->duplicateAction()->isEnabled());
    EXPECT_FALSE(edit->removeAction()->isEnabled());
    // Select All does not depend on a selection, so it stays on with nothing picked, unlike the
    // two actions above it.
    EXPECT_TRUE(edit->pickAllAction()->isEnabled());
    g.setPickedModel(a);
    EXPECT_TRUE(edit->duplicateAction()->isEnabled());
    EXPECT_TRUE(edit->removeAction()->isEnabled());

    // While a task runs, duplicate works and delete does nothing.
    setBusy(true);
    EXPECT_TRUE(edit->duplicateAction()->isEnabled());
    EXPECT_FALSE(edit->removeAction()->isEnabled());
    // QAction::trigger does nothing on a disabled action. The action is enabled by force so that
    // the call reaches the delete handler and shows that the handler itself refuses while a task
    // runs.
    edit->removeAction()->setEnabled(true);
    edit->removeAction()->trigger();
    EXPECT_EQ(g.getModelCnt(), 2);
    edit->duplicateAction()->trigger();
    // Duplicating goes from 2 models to 3, so the busy state that stopped the deletion does not
    // stop the copy.
    EXPECT_EQ(g.getModelCnt(), 3);
    setBusy(false);

    // Select all shows the hidden models before picking them.
    g.setModelsShownByUser(b, false);
    ASSERT_TRUE(g.hasModelHide());
    edit->pickAllAction()->trigger();
    EXPECT_FALSE(g.hasModelHide());
    // The three are the box, its duplicate and the pyramid that had been hidden; the pyramid would
    // be left out if hidden models were not shown first.
    EXPECT_EQ(g.getPickedModelCnt(), 3);
}

// The menu and the view panel are two controls over one scene state. The test changes the
// projection from the menu and reads the panel, then changes it from the panel and reads the menu,
// so both directions are covered.
TEST_F(Window, ViewMenuStartsOrthographicAndFollowsTheScene)
{
    GraphMgr& g = GraphMgr::inst();
    ViewMenu* view = window->viewMenu();
    EXPECT_TRUE(view->orthogonalAction()->isChecked());
    EXPECT_TRUE(view->textureAction()->isChecked());
    EXPECT_EQ(g.getProjectionMode(), graph::ProjectionMode::Orthographic);
    view->perspectiveAction()->trigger();
    EXPECT_EQ(g.getProjectionMode(), graph::ProjectionMode::Perspective);
    EXPECT_TRUE(window->overlay()->viewWgt()->perspButton()->isChecked());
    window->overlay()->viewWgt()->orthoButton()->click();
    EXPECT_EQ(g.getProjectionMode(), graph::ProjectionMode::Orthographic);
    EXPECT_TRUE(view->orthogonalAction()->isChecked());
    view->transparentAction()->trigger();
    EXPECT_EQ(g.getModelRenderMode(), graph::ModelRenderMode::Transparent);
    view->leftAction()->trigger();
    EXPECT_EQ(g.getViewMode(), graph::ViewMode::Left);
    // Button 5 is the left view and button 1 the top view. Choosing the top view must also release
    // button 5, so the last line checks the exclusion.
    EXPECT_TRUE(window->overlay()->viewWgt()->viewButton(5)->isChecked());
    view->topAction()->trigger();
    EXPECT_TRUE(window->overlay()->viewWgt()->viewButton(1)->isChecked());
    EXPECT_FALSE(window->overlay()->viewWgt()->viewButton(5)->isChecked());
}

TEST_F(Window, RecentFilesAreKeptInTheSettings)
{
    RecentMenu* recent = window->fileMenu()->recentMenu();
    recent->clearFile();
    QTemporaryDir dir;
    QStringList paths;
    // Sixteen files go into a list that holds fifteen, so the first, m0, drops out. With the
    // newest on top the menu runs from m15 down to m1. The files are created on disk because
    // choosing an entry checks that its file exists.
    for (int i = 0; i < 16; ++i) {
        paths << dir.filePath(QStringLiteral("m%1.stl").arg(i));
        QFile(paths.last()).open(QIODevice::WriteOnly);
        recent->addFile(paths.last());
    }
    ASSERT_EQ(recent->fileCnt(), 15);
    QList<QAction*> entries = recent->fileActions();
    ASSERT_EQ(entries.size(), 15);
    EXPECT_EQ(entries.first()->text(), paths[15]);
    EXPECT_EQ(entries.last()->text(), paths[1]);
    QSettings stored(ConfigMgr::inst().settings.fileName(), QSettings::IniFormat);
    QStringList saved = stored.value(QStringLiteral("history/recentFile")).toStringList();
    EXPECT_EQ(saved.size(), 15);
    // The stored list runs the other way from the menu: the newest file is last in the settings
    // and first in the menu.
    EXPECT_EQ(saved.last(), paths[15]);

    // The same file again writes nothing; an older one moves to the top.
    QSignalSpy changed(recent, &RecentMenu::fileListChanged);
    recent->addFile(paths[15]);
    EXPECT_EQ(changed.count(), 0);
    QString back = paths[3];
    // The path comes back with backslashes. It must be recognised as the entry already present:
    // the count stays at 15 and the text on top has forward slashes again.
    back.replace('/', '\\');
    recent->addFile(back);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(recent->fileCnt(), 15);
    EXPECT_EQ(recent->fileActions().first()->text(), paths[3]);

    // A file that went away is warned about and kept.
    QFile::remove(paths[3]);
    QStringList loaded;
    // Stands in for the real loader and records what it is asked to load. It captures locals by
    // reference, so it is cleared again before they go out of scope.
    AppLinks::inst().loadFiles = [&](const QStringList& files, bool) {
        loaded = files;
        return true;
    };
    // The answer has to be armed before the trigger, because the warning is modal and trigger does
    // not return until it is closed.
    auto seen = uitest::answerNextModal(QStringLiteral("OK"));
    recent->fileActions().first()->trigger();
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->text, QStringLiteral("The file is not exists!"));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(recent->fileCnt(), 15);
    // After m3 moved to the top, m15 is the second entry, and the refused load did not reorder
    // them. The file still exists, so this one reaches the loader.
    recent->fileActions()[1]->trigger();
    EXPECT_EQ(loaded, QStringList{paths[15]});
    AppLinks::inst().loadFiles = nullptr;

    // A file reported loaded lands on top; clearing empties the list.
    emit AppLinks::inst().fileLoaded(paths[0]);
    EXPECT_EQ(recent->fileActions().first()->text(), paths[0]);
    EXPECT_TRUE(window->fileMenu()->recentAction()->isEnabled());
    recent->clearFile();
    EXPECT_EQ(recent->fileCnt(), 0);
    EXPECT_TRUE(recent->fileActions().isEmpty());
    EXPECT_FALSE(window->fileMenu()->recentAction()->isEnabled());
    QSettings again(ConfigMgr::inst().settings.fileName(), QSettings::IniFormat);
    EXPECT_TRUE(again.value(QStringLiteral("history/recentFile")).toStringList().isEmpty());
}

TEST_F(Window, ChangedShortcutsActAtOnce)
{
    GraphMgr& g = GraphMgr::inst();
    DatShortcut& keys = ConfigMgr::inst().shortcut;
    // A copy of the shortcuts, not a reference, because the next lines overwrite the shared
    // configuration and the end of the test restores it from here.
    const DatShortcut before = keys;
    keys.quit = QStringLiteral("Ctrl+Shift+Q");
    keys.duplicate = QStringLiteral("Ctrl+D");
    keys.hide = QStringLiteral("Ctrl+H");
    keys.topView = QStringLiteral("7");
    keys.leftMove = QStringLiteral("J");
    // An empty shortcut means no key, and the tool tip then drops the brackets: "Fit to Tray"
    // where the top view's tip reads "Top View(7)".
    keys.fitView = QString();
    // A user event posted to the application makes the window read the shortcuts again.
    // sendPostedEvents delivers it at once, so the checks below need no wait.
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->fileMenu()->quitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
    EXPECT_EQ(window->editMenu()->duplicateAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_EQ(window->overlay()->sideMenu()->hideAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    EXPECT_EQ(window->viewMenu()->topAction()->shortcut(), QKeySequence(QStringLiteral("7")));
    // Move action 3 is the one bound to the leftMove key.
    EXPECT_EQ(window->overlay()->moveAction(3)->shortcut(), QKeySequence(QStringLiteral("J")));
    EXPECT_EQ(window->overlay()->viewWgt()->viewButton(1)->arrowTip()->text(), QStringLiteral("Top View(7)"));
    EXPECT_EQ(window->overlay()->viewWgt()->fitTrayButton()->arrowTip()->text(), QStringLiteral("Fit to Tray"));

    // The new key duplicates, the old one no longer does.
    graph::ModelPtrs a;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    g.setPickedModel(a);
    // Shortcuts fire in the active window, so without this wait a key click could be lost and the
    // duplicate check would fail for the wrong reason.
    window->activateWindow();
    ASSERT_TRUE(uitest::waitActive(window.get()));
    // One model becomes two. Ctrl+V after it must leave the count at two, which shows that the old
    // binding was replaced and not kept beside the new one.
    QTest::keyClick(window->view(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(g.getModelCnt(), 2);
    QTest::keyClick(window->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.getModelCnt(), 2);
    keys = before;
    // Restoring the values alone would leave the actions on the test's keys; the same event has to
    // follow. The tip returning to "Top View(1)" shows that the old set is active again.
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->overlay()->viewWgt()->viewButton(1)->arrowTip()->text(), QStringLiteral("Top View(1)"));
}

TEST_F(Window, PanelsKeepTheirPlacesOverTheView)
{
    OverlayMenu* overlay = window->overlay();
    QWidget* viewport = window->view()->viewport();
    QWidget status(viewport);
    // An odd width, so the rounding of the centre shows: 1000 / 2 - 301 / 2 = 500 - 150 = 350 in
    // whole numbers, whereas (1000 - 301) / 2 would give 349.
    status.setFixedSize(301, 40);
    status.show();
    overlay->setStatusBar(&status);
    QWidget edit(viewport);
    edit.setFixedWidth(120);
    edit.show();
    overlay->setSideEditMenu(&edit, [&edit] { return edit.frameGeometry(); });
    overlay->setFixedSize(1000, 800);
    // Delivers what the resize posted, so that the positions read below are final.
    QCoreApplication::sendPostedEvents();
    // The bar's bottom edge keeps 20 pixels from the overlay's: 800 - 40 - 20 = 740.
    EXPECT_EQ(status.pos(), QPoint(350, 800 - 40 - 20));
    EXPECT_EQ(overlay->viewWgt()->x(), (1000 - overlay->viewWgt()->width()) / 2);
    EXPECT_EQ(edit.height(), 760);
    // The edit panel sits flush with the right edge: 1000 - 120 = 880.
    EXPECT_EQ(edit.x(), 1000 - 120);
    EXPECT_EQ(overlay->sideMenu()->height(), 800);
    EXPECT_EQ(overlay->sideMenu()->pos(), QPoint(0, 0));
    // A hidden panel keeps its place and finds it again when shown.
    status.hide();
    overlay->setFixedSize(900, 700);
    QCoreApplication::sendPostedEvents();
    // Still the place worked out for 1000x800, because a hidden panel is not moved by the resize.
    // Showing it then gives x = 450 - 150 = 300 and y = 700 - 40 - 20 = 640 for the new size.
    EXPECT_EQ(status.pos(), QPoint(350, 740));
    status.show();
    EXPECT_EQ(status.pos(), QPoint(450 - 150, 700 - 40 - 20));
    // The status widget lives on the stack and ends with this test, while the overlay lives on
    // until TearDown. The replacement belongs to the viewport, which deletes it.
    overlay->setStatusBar(new QWidget(viewport));
}

TEST_F(Window, ArrowKeysMoveThePickedModelInMoveModeOnly)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    g.setPickedModel(a);
    OverlayMenu* overlay = window->overlay();
    // Reads the position of the current pick, so a model has to stay picked for the differences
    // below to mean anything.
    auto position = [&] {
        std::array<float, 3> p{};
        g.getPickedModelPos(p[0], p[1], p[2]);
        return p;
    };
    // Triggers one move action and returns the displacement along x, y and z, which lets the
    // checks look at a length or a single axis without knowing where the model started.
    auto moved = [&](int action) {
        const auto before = position();
        overlay->moveAction(action)->trigger();
        const auto after = position();
        std::array<float, 3> d{};
        for (int i = 0; i < 3; ++i)
            d[i] = after[i] - before[i];
        return d;
    };
    auto length = [](const std::array<float, 3>& d) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); };

    // The edit tool bar puts a tray with models into move mode; in mode 3 nothing moves.
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditMove);
    // Leaves move mode that the window had entered on its own, so the next line shows that the
    // action does nothing outside it.
    UiStateMgr::inst().setModelEditMode(EditNone, nullptr);
    EXPECT_NEAR(length(moved(3)), 0.0f, 1e-6f);
    UiStateMgr::inst().setModelEditMode(EditMove, nullptr);
    g.setTopView();
    // One step is 0.1 long. Seen from above, these four actions move the model in the plane of the
    // tray, so z stays the same.
    for (int action : {3, 4, 5, 6}) {
        const auto d = moved(action);
        EXPECT_NEAR(length(d), 0.1f, 1e-3f) << "top view, action " << action;
        EXPECT_NEAR(d[2], 0.0f, 1e-5f) << "top view keeps the height, action " << action;
    }
    g.setFrontView();
    // The meaning of an action depends on the view: 5 and 6 moved within the tray's plane from
    // above and move along z from the front. fabs accepts both directions, up and down.
    for (int action : {1, 2, 5, 6}) {
        const auto d = moved(action);
        EXPECT_NEAR(std::fabs(d[2]), 0.1f, 1e-3f) << "front view moves up and down, action " << action;
    }
    // Rotate mode is an edit mode too, but the move actions must stay without effect in it.
    UiStateMgr::inst().setModelEditMode(EditRotate, nullptr);
    EXPECT_NEAR(length(moved(4)), 0.0f, 1e-6f);
    UiStateMgr::inst().setModelEditMode(EditNone, nullptr);
}

TEST_F(Window, EscapeDoesNotCloseAndKeysRestWhileTheWebPageShows)
{
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    // Emitting the overlay's signal stands for the web page being shown, so the window's reaction
    // can be tested without loading a page.
    emit window->overlay()->webViewVisible(true);
    EXPECT_TRUE(window->webViewVisible());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    // Both parts are needed: sendEvent tells that the event was handled, isAccepted that it does
    // not travel on to a parent widget.
    EXPECT_TRUE(QCoreApplication::sendEvent(window->view()->viewport(), &press) && press.isAccepted());
    emit window->overlay()->webViewVisible(false);
    EXPECT_FALSE(window->webViewVisible());
}

TEST_F(Window, MenuBarHeightsFollowFontAndTheme)
{
    UiStateMgr& ui = UiStateMgr::inst();
    ui.setFontSize(FontLarge, nullptr);
    // The style sheet is compared as text, so a change of spacing or order in the generated string
    // fails here even if the look is the same.
    EXPECT_TRUE(window->menuBar()->styleSheet().contains(QStringLiteral("height:52px;")));
    EXPECT_TRUE(window->menuBar()->styleSheet().contains(QStringLiteral("QMenuBar::item{min-width:78px;padding:0px 26px;}")));
    EXPECT_EQ(window->titleMenu()->height(), 41);
    ui.setUiThemeType(UiThemeDark, nullptr);
    // The dark theme uses a fixed item width and narrower padding where the light one has
    // min-width. The font is still large, so the 78px stays and just the form changes.
    EXPECT_TRUE(window->menuBar()->styleSheet().contains(QStringLiteral("QMenuBar::item{width:78px;padding:0px 10px;}")));
    EXPECT_EQ(window->sizeGrip()->styleSheet(), QStringLiteral("border-image: url(:/status-sizeGrip)"));
    // A theme value outside the named ones used here must still give the size grip its image.
    ui.setUiThemeType(static_cast<UiThemeType>(5), nullptr);
    EXPECT_EQ(window->sizeGrip()->styleSheet(), QStringLiteral("border-image: url(:/status-sizeGrip)"));
    // Theme and font size live in a singleton and would carry over to later tests, so both are put
    // back. The title bar must return from 41 to 32.
    ui.setUiThemeType(UiThemeLight, nullptr);
    ui.setFontSize(FontNormal, nullptr);
    EXPECT_EQ(window->titleMenu()->height(), 32);
    uitest::saveArtefact(window.get(), QStringLiteral("app-main-window"));
}

namespace {

// Where the handler below collects lines. A Qt message handler is a plain function pointer and
// cannot capture, so the list is reached through this pointer; null means nothing is recorded.
QStringList* shutdownLines = nullptr;

// Keeps the lines with the shutdown prefix and drops the rest. It passes nothing on, so ordinary
// log output is silent while it is installed.
void recordShutdown(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (shutdownLines && text.startsWith(QStringLiteral("[Shutdown]")))
        *shutdownLines << text;
}

} // namespace

TEST_F(Window, ARefusedStepKeepsTheWindowAndStoresNothing)
{
    struct Row
    {
        const char* name;
        // Index of the step that says no: 0 for the general task, 1 for the slice task, 2 for the
        // save question.
        int refuseAt;
    };
    for (const Row row : {Row{"general task", 0}, Row{"slice task", 1}, Row{"save question", 2}}) {
        // Holds the last step that was asked. With refuseAt 1 the first hook sets 0 and agrees,
        // the second sets 1 and refuses; a 2 here would mean that the save question came up after
        // a refusal.
        int reached = -1;
        AppLinks& links = AppLinks::inst();
        links.abortGeneralTask = [&] { reached = 0; return row.refuseAt != 0; };
        links.abortSliceTask = [&](bool ask) { EXPECT_TRUE(ask); reached = 1; return row.refuseAt != 1; };
        links.questionSaveAndWait = [&] { reached = 2; return row.refuseAt != 2; };
        QSettings before(ConfigMgr::inst().settings.fileName(), QSettings::IniFormat);
        // The stored rectangle before the attempt. A refused close must leave it as it was, since
        // the window goes on living.
        const QVariant rect = before.value(QStringLiteral("history/windowRect"));
        window->showNormal();
        window->close();
        EXPECT_EQ(reached, row.refuseAt) << row.name;
        EXPECT_TRUE(window->isVisible()) << row.name;
        QSettings after(ConfigMgr::inst().settings.fileName(), QSettings::IniFormat);
        EXPECT_EQ(after.value(QStringLiteral("history/windowRect")), rect) << row.name;
    }
    // The hooks refer to variables of the loop body, so they must not stay in the singleton after
    // it.
    AppLinks::inst().abortGeneralTask = nullptr;
    AppLinks::inst().abortSliceTask = nullptr;
    AppLinks::inst().questionSaveAndWait = nullptr;
}

TEST_F(Window, ShutdownStoresTheWindowAndRunsItsStepsInOrder)
{
    // A completed shutdown takes down state that other tests share, so it runs isolated from them.
    uitest::runIsolated([this] {
        QStringList lines;
        // The list has to be in place before the handler is installed, or the first lines could be
        // dropped.
        shutdownLines = &lines;
        qInstallMessageHandler(recordShutdown);
        int disconnectWait = 0;
        AppLinks::inst().disconnectPrinter = [&](int ms) { disconnectWait = ms; };
        window->showNormal();
        window->setGeometry(40, 50, 1300, 820);
        // Gives the window system time to apply the new geometry. The rectangle is then read back
        // and not assumed, because a window manager may place or size the window differently.
        QTest::qWait(50);
        const QRect normal = window->geometry();
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(disconnectWait, 1000);
        // The whole list is compared, so an extra, absent or swapped step fails. "window close"
        // has to come last.
        EXPECT_EQ(lines, (QStringList{"[Shutdown] disconnect", "[Shutdown] collision check",
                                      "[Shutdown] estimate report", "[Shutdown] graph runtime",
                                      "[Shutdown] window close"}));
        QSettings stored(ConfigMgr::inst().settings.fileName(), QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("history/windowRect")).toRect(), normal);
        // value() gives a default for a key that does not exist, so this check is what shows that
        // the key was written.
        EXPECT_TRUE(stored.contains(QStringLiteral("history/lastConnectMac")));
        EXPECT_EQ(stored.value(QStringLiteral("history/lastConnectMac")).toString(), QString());
        shutdownLines = nullptr;
        window.release(); // the facade is gone; the process ends here
    });
}

namespace {

// Counts the shutdowns that Ctrl+Q starts; the first step refuses, so the
// window stays for the next state.
class QuitProbe
{
public:
    // Takes over the first shutdown hook for as long as the probe lives, and the destructor sets
    // it back to null. Two probes at once would replace each other's hook. The probe has to be
    // gone before the window it points to.
    explicit QuitProbe(QWidget* window)
        : m_window(window)
    {
        AppLinks::inst().abortGeneralTask = [this] {
            ++m_reached;
            return false;
        };
    }
    ~QuitProbe() { AppLinks::inst().abortGeneralTask = nullptr; }
    // True if the key started exactly one shutdown and the window survived it. A shortcut that
    // fires twice gives false, and so does a window that cannot be activated, since the key click
    // would then prove nothing.
    bool ctrlQ()
    {
        const int before = m_reached;
        m_window->activateWindow();
        if (!uitest::waitActive(m_window))
            return false;
        QTest::keyClick(m_window, Qt::Key_Q, Qt::ControlModifier);
        return m_reached == before + 1 && m_window->isVisible();
    }

private:
    QWidget* m_window;
    int m_reached = 0;
};

// A click where the mouse would give it: to the widget under the point of
// the window, and, when that is the 3D view, through the view.
void clickAt(MainWindow& window, QPoint inWindow)
{
    // childAt finds the visible widget at that point, so whatever lies on top gets the click, as
    // with a real mouse. The position is then converted to that widget's own coordinates.
    QWidget* target = window.childAt(inWindow);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&window, inWindow));
    // Lets queued reactions to the click run, so callers can check the result straight away.
    QCoreApplication::processEvents();
}

// Aims at the button's centre but leaves the target to clickAt. If something covers the button the
// click lands there, which a direct call of click() would not reveal.
void clickThroughView(MainWindow& window, QPushButton* button)
{
    clickAt(window, button->mapTo(&window, button->rect().center()));
}

} // namespace

TEST_F(Window, TheHelpTourAnswersClicksAndCtrlQQuitsFromEveryStep)
{
    WizardMenu* tour = window->tour();
    // Declared in the test body, so it is destroyed before TearDown destroys the window.
    QuitProbe quit(window.get());
    window->helpMenu()->tourAction()->trigger();
    QCoreApplication::processEvents();
    // Index 0 means that the tour is closed; the cards count from 1 to 5.
    ASSERT_EQ(tour->currentIndex(), 1);
    ASSERT_TRUE(tour->isVisible());
    EXPECT_FALSE(window->menuBar()->isEnabled());
    EXPECT_FALSE(window->titleMenu()->saveButton()->isEnabled());
    EXPECT_FALSE(window->view()->isInteractive());
    // The menu bar that holds the Quit entry is disabled at this point, so this shows that the
    // shortcut does not depend on the menu bar being enabled.
    EXPECT_TRUE(quit.ctrlQ()) << "step 1";
    clickThroughView(*window, tour->card(1)->takeTourButton());
    ASSERT_EQ(tour->currentIndex(), 2);
    // Next leads from card 2 through to card 5, and on card 5 it ends the tour, hence index 0
    // after the loop.
    for (int step = 2; step <= 5; ++step) {
        EXPECT_TRUE(quit.ctrlQ()) << "step " << step;
        clickThroughView(*window, tour->card(step)->nextButton());
    }
    EXPECT_EQ(tour->currentIndex(), 0);
    EXPECT_FALSE(tour->isVisible());
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(window->view()->isInteractive());
    EXPECT_TRUE(quit.ctrlQ()) << "after the tour";

    window->helpMenu()->tourAction()->trigger();
    QCoreApplication::processEvents();
    clickThroughView(*window, tour->card(1)->takeTourButton());
    // Goes back from card 2 to card 1, then skips from there: the way out must restore the menu
    // bar just as finishing does.
    clickThroughView(*window, tour->card(2)->prevButton());
    ASSERT_EQ(tour->currentIndex(), 1);
    clickThroughView(*window, tour->card(1)->skipButton());
    EXPECT_EQ(tour->currentIndex(), 0);
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(quit.ctrlQ()) << "after skipping";

    // The veil keeps clicks from the 3D view beneath it.
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs models;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/bunny.stl"), models), 0);
    g.centerAndPlatformModelList(models);
    g.scaleToFit(models);
    // The pick is cleared so that the counts below start from 0 and can change through the clicks
    // alone.
    g.clearPickedModel();
    float x = 0, y = 0;
    ASSERT_TRUE(g.getModelViewportCenter(models.front(), x, y));
    QWidget* viewport = window->view()->viewport();
    // The scene measures y from the bottom and Qt from the top, so y is flipped: with a viewport
    // height of 800, a scene y of 300 becomes 500. The result is then mapped to window coordinates
    // for clickAt.
    const QPoint onModel = viewport->mapTo(window.get(), QPoint(int(x), viewport->height() - int(y)));
    window->helpMenu()->tourAction()->trigger();
    QCoreApplication::processEvents();
    clickThroughView(*window, tour->card(1)->takeTourButton());
    ASSERT_EQ(tour->currentIndex(), 2); // step 2 veils the whole view
    clickAt(*window, onModel);
    EXPECT_EQ(g.getPickedModelCnt(), 0);
    clickThroughView(*window, tour->card(2)->skipButton());
    // The same point clicked again without the veil. If it picks the model now, the 0 above was
    // the veil's doing and not a click beside the model.
    clickAt(*window, onModel);
    EXPECT_EQ(g.getPickedModelCnt(), 1) << "the probe missed the model";
}

namespace {

// The window as the screen shows it, once the 3D view has put a new frame
// on screen.
QImage onScreen(MainWindow& window)
{
    // Null if the viewport is not an OpenGL widget; then there is no frame to wait for and the
    // picture is taken at once.
    auto* gl = qobject_cast<QOpenGLWidget*>(window.view()->viewport());
    int swapped = 0;
    QMetaObject::Connection counting;
    if (gl)
        counting = QObject::connect(gl, &QOpenGLWidget::frameSwapped, [&swapped] { ++swapped; });
    // The repaint is asked for after the connection is made, so the swap it causes cannot be
    // missed.
    window.view()->viewport()->update();
    if (gl) {
        EXPECT_TRUE(QTest::qWaitFor([&swapped] { return swapped > 0; }, uitest::kEventWaitMs));
    }
    // The slot refers to a local counter, so the connection must end before the function returns.
    // Disconnecting an empty connection does no harm.
    QObject::disconnect(counting);
    // The picture is read from the screen, so it shows how the overlay and the 3D view are really
    // stacked. The fixed pixel format makes the channel values comparable.
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The brightest channel value in a rectangle of the picture.
int brightest(const QImage& picture, const QRect& area)
{
    int most = 0;
    // Clipped because QImage::pixel may not be asked for a point outside the picture. An area with
    // no overlap leaves the loops without a pass and returns 0.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            most = std::max({most, qRed(p), qGreen(p), qBlue(p)});
        }
    return most;
}

// Like Window, but pretends that no settings file existed at start-up and leaves building the
// window to the test, because the scene has to hold a model before the window opens.
class FirstRun : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        m_newFile = ConfigMgr::inst().newFile;
        // Has to be set before the test builds the window. The old value is put back in TearDown,
        // since the configuration is shared with other tests.
        ConfigMgr::inst().newFile = true; // no settings file at start-up
    }
    void TearDown() override
    {
        window.reset();
        ConfigMgr::inst().newFile = m_newFile;
    }
    // Empty until the test builds the window; resetting an empty pointer in TearDown does no harm.
    std::unique_ptr<MainWindow> window;
    bool m_newFile = false;
};

} // namespace

TEST_F(FirstRun, TheTourLiesAboveTheModelAndCtrlQQuitsInEveryState)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs models;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/bunny.stl"), models), 0);
    g.centerAndPlatformModelList(models);
    window = std::make_unique<MainWindow>();
    window->show();
    ASSERT_TRUE(uitest::waitExposed(window.get()));
    QCoreApplication::processEvents();
    g.scaleToFit(models);
    WizardMenu* tour = window->tour();
    // Nothing has asked for the tour in this test, so an index of 1 shows that a first start opens
    // it by itself.
    ASSERT_EQ(tour->currentIndex(), 1);
    ASSERT_TRUE(tour->isVisible());
    EXPECT_FALSE(window->menuBar()->isEnabled());

    // Everything right of the side bar lies under the dark veil (45, 45, 45
    // at 220/255: no channel above 75 whatever is beneath), the model on
    // the tray included; the card, the outline and the window's size grip
    // are left out.
    QWidget* viewport = window->view()->viewport();
    const QPoint origin = viewport->mapTo(window.get(), QPoint(0, 0));
    // The veil's rectangle is given relative to the viewport and the picture relative to the
    // window, so it is shifted by the viewport's origin. The edges are trimmed by 12 on the left
    // and 16 on the right and bottom to leave out what is not plain veil.
    const QRect veil = tour->veilRects().first().translated(origin).adjusted(12, 0, -16, -16);
    const QRect card(tour->card(1)->mapTo(window.get(), QPoint(0, 0)), tour->card(1)->size());
    const QImage covered = onScreen(*window);
    uitest::saveArtefact(window.get(), QStringLiteral("app-first-run-tour"));
    covered.save(QStringLiteral(TES_BINARY_DIR "/test-artefacts/app-first-run-tour-screen.png"));
    const QRect left(veil.left(), veil.top(), card.left() - veil.left(), veil.height());
    // QRect::right() is the last column inside, so the part beside the card starts at right() + 1.
    // For a card at x = 100 with a width of 50, right() is 149 and the part starts at 150.
    const QRect right(card.right() + 1, veil.top(), veil.right() - card.right(), veil.height());
    const QRect above(card.left(), veil.top(), card.width(), card.top() - veil.top());
    // The bound worked out: the veil gives 45 * 220 / 255, about 39, and a white pixel beneath
    // adds 255 * 35 / 255 = 35. That makes 74 at most, so 75 leaves room for rounding.
    for (const QRect& part : {left, right, above})
        EXPECT_LE(brightest(covered, part), 75) << "at " << part.x() << "," << part.y() << " " << part.width() << "x"
                                                << part.height();

    QuitProbe quit(window.get());
    EXPECT_TRUE(quit.ctrlQ()) << "first-run tour";
    clickThroughView(*window, tour->card(1)->takeTourButton());
    EXPECT_EQ(tour->currentIndex(), 2);
    EXPECT_TRUE(quit.ctrlQ()) << "first-run tour, step 2";
    clickThroughView(*window, tour->card(2)->skipButton());
    EXPECT_EQ(tour->currentIndex(), 0);
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(quit.ctrlQ()) << "after the tour";

    // With the tour gone the model shows.
    const QImage open = onScreen(*window);
    // The control for the dark reading: the same region now has something brighter than 75, so the
    // earlier result came from the veil and not from an empty or black view.
    EXPECT_GT(brightest(open, left.united(right)), 75);
}

TEST_F(Window, GuidedTourStepsVeilAndEnables)
{
    WizardMenu* tour = window->tour();
    SideMenu* side = window->overlay()->sideMenu();
    EXPECT_EQ(tour->currentIndex(), 0);
    // Starts the tour through the signal that other parts of the program use, where the tests
    // above went through the Help menu.
    emit MainWndPtr::inst().emitShowTour(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(tour->currentIndex(), 1);
    EXPECT_TRUE(tour->isVisible());
    EXPECT_FALSE(window->menuBar()->isEnabled());
    EXPECT_FALSE(window->titleMenu()->saveButton()->isEnabled());
    EXPECT_FALSE(window->view()->isInteractive());
    EXPECT_TRUE(tour->card(1)->takeTourButton()->isVisible());
    EXPECT_FALSE(tour->card(1)->prevButton()->isVisible());
    // Step 1 veils everything right of the side bar.
    EXPECT_EQ(tour->veilRects().first().left(), side->width());
    // The veil keeps presses to itself.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(600, 300), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A new event starts out accepted, so it is set to ignored first; otherwise the check after
    // sending would pass even if the tour left the press alone.
    press.ignore();
    QCoreApplication::sendEvent(tour, &press);
    EXPECT_TRUE(press.isAccepted());
    uitest::saveArtefact(window.get(), QStringLiteral("app-tour-1"));

    tour->card(1)->takeTourButton()->click();
    EXPECT_EQ(tour->currentIndex(), 2);
    // Step 2 points at nothing in the window, so a single veil covers the whole area and there is
    // no valid outline.
    EXPECT_EQ(tour->veilRects(), (QList<QRect>{QRect(0, 0, tour->width(), tour->height())}));
    EXPECT_FALSE(tour->outlineRect().isValid());
    uitest::saveArtefact(window.get(), QStringLiteral("app-tour-2"));
    tour->card(2)->prevButton()->click();
    EXPECT_EQ(tour->currentIndex(), 1);
    tour->card(1)->takeTourButton()->click();
    tour->card(2)->nextButton()->click();
    EXPECT_EQ(tour->currentIndex(), 3);
    // Step 3 shows the project panel with no side button checked, outlined
    // where it stands.
    EXPECT_TRUE(side->fileWgt()->isVisible());
    EXPECT_FALSE(side->fileButton()->isChecked());
    EXPECT_TRUE(static_cast<FileWgt*>(side->fileWgt())->cover()->isVisible());
    const QRect panel = window->overlay()->getFileWgtRect();
    // The outline lies 6 pixels outside the panel on each side: a panel at (100, 50) of 300x200
    // gives (94, 44) and 312x212.
    EXPECT_EQ(tour->outlineRect(), panel.adjusted(-6, -6, 6, 6));
    uitest::saveArtefact(window.get(), QStringLiteral("app-tour-3"));
    tour->card(3)->nextButton()->click();
    EXPECT_EQ(tour->currentIndex(), 4);
    // The project panel was opened just for step 3, so moving on has to close it again.
    EXPECT_FALSE(side->fileWgt()->isVisible());
    uitest::saveArtefact(window.get(), QStringLiteral("app-tour-4"));
    tour->card(4)->nextButton()->click();
    EXPECT_EQ(tour->currentIndex(), 5);
    EXPECT_EQ(tour->card(5)->nextButton()->text(), QStringLiteral("Complete Tour"));
    const QRect view = window->overlay()->getViewWgtRect();
    EXPECT_EQ(tour->outlineRect(), view.adjusted(-6, -6, 6, 6));
    // The outlined view panel is left open, so the veil is made of several rectangles around it
    // and not one.
    EXPECT_EQ(tour->veilRects().size(), 3);
    uitest::saveArtefact(window.get(), QStringLiteral("app-tour-5"));
    tour->card(5)->nextButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(tour->currentIndex(), 0);
    EXPECT_FALSE(tour->isVisible());
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(window->view()->isInteractive());

    // Skipping from the panel's step hides the panel again.
    emit MainWndPtr::inst().emitShowTour(true);
    tour->card(1)->takeTourButton()->click();
    tour->card(2)->nextButton()->click();
    ASSERT_TRUE(side->fileWgt()->isVisible());
    // Skipping leaves the tour by another path than Next, so it has to undo the opened panel as
    // well.
    tour->card(3)->skipButton()->click();
    EXPECT_EQ(tour->currentIndex(), 0);
    EXPECT_FALSE(side->fileWgt()->isVisible());
    EXPECT_TRUE(window->menuBar()->isEnabled());
    // Card widths follow the font size.
    for (const auto& [size, least] : {std::pair<FontSize, int>{FontSmall, 320}, {FontNormal, 400}, {FontLarge, 520}}) {
        UiStateMgr::inst().setFontSize(size, nullptr);
        EXPECT_GE(tour->card(2)->cardSize().width(), least);
    }
    UiStateMgr::inst().setFontSize(FontNormal, nullptr);
}

namespace {

// Counts the font-size changes that reach a widget.
template <class Widget>
struct FontChangeCount : Widget
{
    using Widget::Widget;
    void onFontSizeChanged(int size) override
    {
        ++calls;
        // Passed on to the widget so that it still lays itself out; the count alone would leave it
        // in its old size.
        Widget::onFontSizeChanged(size);
    }
    int calls = 0;
};

} // namespace

TEST_F(Window, TourCardsAndTheViewPanelFollowEachFontChangeOnce)
{
    FontChangeCount<WizardWgt> card(2);
    FontChangeCount<ViewWgt> panel(nullptr);
    UiStateMgr& ui = UiStateMgr::inst();
    const FontSize start = ui.fontSize;
    int changes = 0;
    // The last entry is the starting size, which restores the shared state without a separate line
    // at the end.
    for (FontSize size : {FontSmall, FontNormal, FontLarge, start}) {
        // Compared before the size is set, so setting the current size again is not counted.
        // Starting from FontNormal gives 4 changes; starting from FontSmall the first step changes
        // nothing and gives 3. Equal counts below mean one call for each real change.
        changes += size != ui.fontSize;
        ui.setFontSize(size, nullptr);
    }
    EXPECT_EQ(card.calls, changes);
    EXPECT_EQ(panel.calls, changes);
}

namespace {

// The same arrangement as for the shutdown lines: the handler cannot capture, so the running test
// lends it a list through this pointer.
QStringList* recommendLines = nullptr;

void recordRecommend(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (recommendLines && text.startsWith(QStringLiteral("[ModelRecommend]")))
        *recommendLines << text;
}

} // namespace

TEST_F(Window, SideBarKeepsAtMostOnePageOpen)
{
    SideMenu* side = window->overlay()->sideMenu();
    // The tour closed everything at start-up.
    for (SidePushButton* b : {side->printerButton(), side->fileButton(), side->printQueueButton(),
                              side->printHistoryButton(), side->recommendButton()})
        EXPECT_FALSE(b->isChecked());
    QStringList lines;
    recommendLines = &lines;
    qInstallMessageHandler(recordRecommend);

    // Counts visible pages and not checked buttons, so a page left open behind an unchecked button
    // is noticed.
    auto openPages = [&] {
        int open = 0;
        for (SidePushButton* b : {side->printerButton(), side->fileButton(), side->printQueueButton(),
                                  side->printHistoryButton(), side->recommendButton()})
            open += side->page(b)->isVisible();
        return open;
    };
    side->printerButton()->click();
    EXPECT_TRUE(side->page(side->printerButton())->isVisible());
    side->fileButton()->click();
    EXPECT_TRUE(side->fileWgt()->isVisible());
    EXPECT_FALSE(side->page(side->printerButton())->isVisible());
    EXPECT_FALSE(side->printerButton()->isChecked());
    EXPECT_EQ(openPages(), 1);
    side->recommendButton()->click();
    EXPECT_TRUE(side->webPage()->isVisible());
    EXPECT_EQ(openPages(), 1);
    // The recommendation page covers everything right of the column.
    const QRect web = side->webPage()->geometry();
    QWidget* viewport = window->view()->viewport();
    // The page is compared in window coordinates with the point just past the column's right edge,
    // so there must be no gap or overlap.
    EXPECT_EQ(web.topLeft(), side->mapTo(window.get(), QPoint(side->width(), 0)));
    // The mapped point is one past the viewport's last column, while QRect::right() is the last
    // column itself, hence the - 1.
    EXPECT_EQ(web.right(), viewport->mapTo(window.get(), QPoint(viewport->width(), 0)).x() - 1);
    side->recommendButton()->click();
    EXPECT_EQ(openPages(), 0);

    // The print task page opens beside the queue; a second request closes it.
    emit MainWndPtr::inst().emitShowPrintingWgt(true);
    EXPECT_TRUE(side->printQueueButton()->isChecked());
    EXPECT_TRUE(side->printTaskInfoWgt()->isVisible());
    // right() is the last column inside the queue page, so + 11 leaves a gap of 10: a page ending
    // at 399 puts the task page at 410.
    EXPECT_EQ(side->printTaskInfoWgt()->x(), side->page(side->printQueueButton())->geometry().right() + 11);
    emit MainWndPtr::inst().emitShowPrintingWgt(true);
    EXPECT_FALSE(side->printTaskInfoWgt()->isVisible());
    emit MainWndPtr::inst().emitShowPrintingWgt(true);
    // The task page belongs to the queue, so changing to another side page has to close it too.
    side->printHistoryButton()->click();
    EXPECT_FALSE(side->printTaskInfoWgt()->isVisible());
    side->printHistoryButton()->click();

    // Leaving repair mode refused: the button returns to unchecked, nothing opens.
    UiStateMgr& ui = UiStateMgr::inst();
    ui.setUiMode(UiModeRepair, nullptr);
    // With the leave question marked as already open, the change out of repair mode is refused.
    // The click has checked the button by then, so the menu has to uncheck it again.
    ui.leaveConfirmOpen = true;
    side->printerButton()->click();
    EXPECT_FALSE(side->printerButton()->isChecked());
    EXPECT_EQ(openPages(), 0);
    ui.leaveConfirmOpen = false;
    side->printerButton()->click();
    EXPECT_TRUE(side->printerButton()->isChecked());
    // Once leaving is allowed, the same click both opens the page and brings the mode back to the
    // default.
    EXPECT_EQ(ui.uiMode, UiModeDefault);
    side->printerButton()->click();

    // The handler is removed before the pointer is cleared and the local list ends; a null handler
    // brings back Qt's own.
    qInstallMessageHandler(nullptr);
    recommendLines = nullptr;
    // Every selection is logged, closing included.
    for (const char* line : {"[ModelRecommend] sidebar_selection recommendation=1 checked=1",
                             "[ModelRecommend] sidebar_selection recommendation=1 checked=0",
                             "[ModelRecommend] sidebar_selection recommendation=0 checked=1",
                             "[ModelRecommend] sidebar_selection recommendation=0 checked=0"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
    EXPECT_TRUE(lines.contains(QStringLiteral("[ModelRecommend] visibility visible=1 selected=1 embedded=1")));
}

TEST_F(Window, TheHideActionToggles)
{
    GraphMgr& g = GraphMgr::inst();
    SideMenu* side = window->overlay()->sideMenu();
    graph::ModelPtrs a, b;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/pyramid.stl"), b), 0);
    // Nothing picked, nothing hidden: nothing happens.
    g.clearPickedModel();
    side->hideAction()->trigger();
    EXPECT_FALSE(g.hasModelHide());
    g.setPickedModel(a);
    side->hideAction()->trigger();
    EXPECT_TRUE(g.hasModelHide());
    // Hiding also drops the pick, so a model that cannot be seen is not left selected.
    EXPECT_EQ(g.getPickedModelCnt(), 0);
    // Picking another and triggering again shows the first, keeps the pick.
    g.setPickedModel(b);
    // As soon as something is hidden the action shows it, even with a visible model picked. The
    // pyramid is therefore neither hidden nor dropped from the pick.
    side->hideAction()->trigger();
    EXPECT_FALSE(g.hasModelHide());
    EXPECT_EQ(g.getPickedModelCnt(), 1);
}

namespace {

// Collects the files the desktop is asked to open.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

TEST_F(Window, ReportDownloadAsksThroughTheLoadControllersSaveDialog)
{
    // The report's save dialog is the load controller's: it starts in the
    // folder chosen last and remembers the new one, in the settings file too.
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    OpenedFiles opened;
    // File links now go to this object and not to a desktop program. The object is local, so the
    // handler is removed again at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    ConfigMgr::inst().history.loadFileDir = first.path();

    EstimatePrintDlg dlg(window.get(), true);
    auto record = std::make_shared<com::print_file_info_t>();
    record->modelName = QStringLiteral("Vase");
    record->inkUsage = {1, 1, 1, 1, 1, 1, 1};
    dlg.updatePrintInfo(record);

    // Answers the save dialog with `file`; returns the folder and the name it offered.
    struct Offered { QString folder, name; bool seen = false; };
    const auto answer = [](const QString& file) {
        // Shared between the caller and the armed callback, because the callback runs later, after
        // this lambda has returned.
        auto offered = std::make_shared<Offered>();
        // Waits for a file dialog in particular, so another modal window that comes up first does
        // not use up the answer.
        uitest::onNextModalWhere([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                                 [offered, file](QWidget* w) {
                                     auto* files = qobject_cast<QFileDialog*>(w);
                                     offered->seen = true;
                                     offered->folder = files->directory().absolutePath();
                                     // If the edit is not found the offered name stays empty, and
                                     // the check on the name below reports it.
                                     if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                                         offered->name = edit->text();
                                     // The success message comes once the report is written.
                                     uitest::answerNextModal(QStringLiteral("OK"));
                                     uitest::selectFile(files, file);
                                     // Queued, so the dialog is accepted from its own event loop
                                     // after this callback has returned, not while the callback is
                                     // still working on it.
                                     QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
                                 });
        return offered;
    };

    const QString firstReport = second.path() + QStringLiteral("/estimate.xlsx");
    // Armed before createReport, which does not return until the dialogs it opens are closed.
    auto offered = answer(firstReport);
    dlg.createReport();
    ASSERT_TRUE(offered->seen);
    EXPECT_EQ(offered->folder, QDir(first.path()).absolutePath());
    EXPECT_EQ(offered->name, QStringLiteral("Vase"));
    EXPECT_TRUE(QFileInfo::exists(firstReport));
    ASSERT_EQ(opened.urls.size(), 1);
    // The written report is also handed to the desktop to be opened, and the handler above catches
    // it.
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(firstReport));
    EXPECT_EQ(ConfigMgr::inst().history.loadFileDir, QDir(second.path()).absolutePath());
    {
        const QSettings& settings = ConfigMgr::inst().settings;
        // A second settings object on the same file and format reads the value, so the check
        // covers what was stored and not just the field in memory.
        QSettings stored(settings.fileName(), settings.format());
        EXPECT_EQ(stored.value(QStringLiteral("history/loadFileDir")).toString(), QDir(second.path()).absolutePath());
    }

    // The next report starts where the last one went.
    offered = answer(second.path() + QStringLiteral("/again.xlsx"));
    dlg.createReport();
    ASSERT_TRUE(offered->seen);
    EXPECT_EQ(offered->folder, QDir(second.path()).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(second.path() + QStringLiteral("/again.xlsx")));

    // Cancelled: nothing written, the folder stays.
    auto cancelled = uitest::answerNextModal(QString());
    dlg.createReport();
    EXPECT_TRUE(cancelled->seen);
    // Still the two reports from before: a cancelled dialog opens nothing.
    EXPECT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(ConfigMgr::inst().history.loadFileDir, QDir(second.path()).absolutePath());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}


// Help > Quick Start in the window opens the guide the build ships (the
// bundle's Resources/doc, not this test bundle's), in English for a language
// without a guide of its own, and shows no missing-file warning.
TEST_F(Window, QuickStartOpensTheShippedGuide)
{
    QMenu* help = nullptr;
    // The entries are found by the text the user sees, first the menu and then the action, so the
    // test takes the same way and fails on the asserts if a text changes.
    for (QAction* entry : window->menuBar()->actions())
        if (entry->menu() && entry->text() == QStringLiteral("Help"))
            help = entry->menu();
    ASSERT_NE(help, nullptr);
    QAction* quickStart = nullptr;
    for (QAction* entry : help->actions())
        if (entry->text() == QStringLiteral("Quick Start"))
            quickStart = entry;
    ASSERT_NE(quickStart, nullptr);

    // The documents folder and the language belong to singletons, so both are kept here and put
    // back after the loop.
    const QString docDir = PathMgr::inst().docDir;
    const QString language = ConfigMgr::inst().general_.language;
    PathMgr::inst().docDir = QStringLiteral(TES_RESOURCES_DIR "/doc");
    OpenedFiles opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    // The first language has its own guide, the second has none and must fall back to the English
    // one. That is why the same address is expected twice below.
    for (const char* code : {"en_US", "de_DE"}) {
        ConfigMgr::inst().general_.language = QString::fromLatin1(code);
        // The warning is modal: had it come, it was answered before trigger() returns.
        auto warning = uitest::answerNextModal(QStringLiteral("OK"));
        quickStart->trigger();
        // No warning is expected, so the armed answer is still waiting. It is disarmed so that it
        // does not answer a later modal window.
        warning->disarmed = true;
        EXPECT_FALSE(warning->seen) << code << ": " << warning->text.toStdString();
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    PathMgr::inst().docDir = docDir;
    ConfigMgr::inst().general_.language = language;

    const QUrl guide = QUrl::fromLocalFile(QStringLiteral(TES_RESOURCES_DIR "/doc/Tessaro-QuickStart-en_US.pdf"));
    EXPECT_EQ(opened.urls, (QList<QUrl>{guide, guide}));
    QFile pdf(guide.toLocalFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, so this tells a real guide from an empty or
    // placeholder file with the right name.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}


#include "MainWindowTest.moc"
