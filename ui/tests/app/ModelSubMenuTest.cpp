// The 3D view's context menu over the real scene: which entries show and are
// usable for a click on picked models, on the platform and elsewhere, and
// what each entry does to the scene.

#include "AppTestSupport.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "overlay/AppLinks.h"
#include "overlay/ModelSubMenu.h"

#include <ModalDriver.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the menu as the view does and hands it to `inside` while it shows;
// `inside` may trigger an entry. The menu closes afterwards.
void runMenu(ModelSubMenu& menu, bool onModel, bool onPlatform, const std::function<void(ModelSubMenu&)>& inside)
{
    // Set once `inside` has run, so the last line can tell a menu that was really shown from an
    // exec() that returned without ever showing it.
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    // exec() blocks below, so the work has to come from a timer that fires inside the menu's own
    // event loop. Ticks that arrive before the menu is visible do nothing and the next one, 10 ms
    // later, tries again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran || !menu.isVisible())
            return;
        // Must be set before `inside` runs: an entry may open a modal dialog whose event loop
        // keeps the timer ticking, and a later tick would otherwise enter `inside` a second time.
        ran = true;
        inside(menu);
        menu.close();
    });
    poll.start();
    menu.exec(onModel, onPlatform);
    EXPECT_TRUE(ran);
}

// Tells whether the submenu's entry is in the menu's action list at all. It does not look at
// visibility, so an entry that was added and then hidden would still count.
bool shown(ModelSubMenu& menu, QMenu* sub)
{
    return menu.actions().contains(sub->menuAction());
}

// Separators become "-", so that one list comparison checks texts, order and grouping together.
QStringList entryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

class ModelMenu : public apptest::SceneTest
{
};

} // namespace

// Two models are loaded but only the first is picked, so the test can tell what follows the pick
// from what follows the tray's content.
TEST_F(ModelMenu, OnePickedModel)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a, b;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/pyramid.stl"), b), 0);
    g.setPickedModel(a);
    ModelSubMenu menu(nullptr);
    runMenu(menu, true, true, [&](ModelSubMenu& m) {
        EXPECT_TRUE(m.modelInfoAction()->isVisible());
        EXPECT_TRUE(m.modelInfoAction()->isEnabled());
        EXPECT_FALSE(m.groupAction()->isEnabled());
        EXPECT_EQ(m.groupAction()->text(), "Group");
        EXPECT_FALSE(m.ungroupAction()->isEnabled());
        EXPECT_TRUE(m.onPlatformAction()->isEnabled());
        EXPECT_FALSE(m.selectAllAction()->isVisible());
        EXPECT_FALSE(m.deleteAllAction()->isVisible());
        EXPECT_FALSE(m.showAllAction()->isVisible());
        // A click on a model offers the tray submenu and leaves out the standard models; a click
        // beside the models does the reverse.
        EXPECT_TRUE(shown(m, m.moveToTrayMenu()));
        EXPECT_FALSE(shown(m, m.standardMenu()));
        // The tray submenu sits right after "Ungroup".
        const QList<QAction*> actions = m.actions();
        EXPECT_EQ(actions.indexOf(m.moveToTrayMenu()->menuAction()), actions.indexOf(m.ungroupAction()) + 1);
        uitest::saveArtefact(&m, "app-model-menu");
        // Triggered last, because it changes the scene that the checks above describe.
        m.duplicateAction()->trigger();
    });
    // Two loaded models plus one copy of the picked one. Copying the unpicked pyramid too would
    // give 4.
    EXPECT_EQ(g.getModelCnt(), 3);
}

TEST_F(ModelMenu, GroupThenUngroupTwoModels)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a, b;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/pyramid.stl"), b), 0);
    // One model from each file, since grouping is expected to be usable with two picked models and
    // not with one.
    g.setPickedModel({a[0], b[0]});
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, true, true, [&](ModelSubMenu& m) {
            EXPECT_FALSE(m.modelInfoAction()->isEnabled());
            EXPECT_TRUE(m.groupAction()->isEnabled());
            EXPECT_FALSE(m.ungroupAction()->isEnabled());
            m.groupAction()->trigger();
        });
    }
    graph::ModelGroupPtr ga, gb;
    g.getModelGroup(a[0], ga);
    g.getModelGroup(b[0], gb);
    // Must come before the comparison: two null groups would also be equal, and the test would
    // pass without any group having been made.
    ASSERT_TRUE(ga);
    EXPECT_EQ(ga, gb);
    EXPECT_EQ(g.getGroupName(ga), "Group");
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, true, true, [&](ModelSubMenu& m) {
            // Compared with what GraphMgr itself answers for the same pick, so the menu and the
            // scene must agree whichever way the answer goes.
            EXPECT_EQ(m.groupAction()->isEnabled(), g.pickedModelsGroupState(false));
            EXPECT_TRUE(m.ungroupAction()->isEnabled());
            m.ungroupAction()->trigger();
        });
    }
    // `ga` and `gb` still hold the group from the first round, so the checks below pass only if
    // these calls reset them to null for an ungrouped model.
    g.getModelGroup(a[0], ga);
    g.getModelGroup(b[0], gb);
    EXPECT_FALSE(ga);
    EXPECT_FALSE(gb);
}

// Takes the platform menu through an empty tray, a tray with a hidden model, a fully shown tray
// and a deletion. Each step starts from the scene the one before it left.
TEST_F(ModelMenu, PlatformEntriesFollowTheTray)
{
    GraphMgr& g = GraphMgr::inst();
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, false, true, [&](ModelSubMenu& m) {
            EXPECT_TRUE(m.selectAllAction()->isVisible());
            // On an empty tray the entries for all models stay visible but cannot be used, while
            // "show all" is not visible at all.
            EXPECT_FALSE(m.selectAllAction()->isEnabled());
            EXPECT_TRUE(m.deleteAllAction()->isVisible());
            EXPECT_FALSE(m.deleteAllAction()->isEnabled());
            EXPECT_FALSE(m.showAllAction()->isVisible());
            EXPECT_FALSE(m.modelInfoAction()->isVisible());
            EXPECT_FALSE(m.deleteAction()->isVisible());
            EXPECT_TRUE(shown(m, m.standardMenu()));
            EXPECT_FALSE(shown(m, m.moveToTrayMenu()));
        });
    }
    graph::ModelPtrs a, b;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/pyramid.stl"), b), 0);
    g.setModelsShownByUser(a, false);
    // Without a hidden model the next menu would have nothing to show again, so the test stops
    // here if hiding failed.
    ASSERT_TRUE(g.hasModelHide());
    g.clearPickedModel();
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, false, true, [&](ModelSubMenu& m) {
            EXPECT_TRUE(m.selectAllAction()->isEnabled());
            EXPECT_TRUE(m.showAllAction()->isVisible());
            m.showAllAction()->trigger();
        });
    }
    EXPECT_FALSE(g.hasModelHide());
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, false, true, [&](ModelSubMenu& m) {
            EXPECT_FALSE(m.showAllAction()->isVisible());
            m.selectAllAction()->trigger();
        });
    }
    // Both the box, shown again by the previous step, and the pyramid.
    EXPECT_EQ(g.getPickedModelCnt(), 2);
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, false, true, [&](ModelSubMenu& m) { m.deleteAllAction()->trigger(); });
    }
    EXPECT_EQ(g.getModelCnt(), 0);
}

TEST_F(ModelMenu, ElsewhereOnlyTheStandardModels)
{
    graph::ModelPtrs a;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ModelSubMenu menu(nullptr);
    runMenu(menu, false, false, [&](ModelSubMenu& m) {
        int visible = 0;
        // Each visible entry that is not a separator adds 1, so hidden actions left in the list do
        // not count.
        for (QAction* action : m.actions())
            visible += action->isVisible() && !action->isSeparator();
        EXPECT_EQ(visible, 1);
        EXPECT_TRUE(shown(m, m.standardMenu()));
        EXPECT_EQ(entryTexts(m.standardMenu()),
                  (QStringList{"Cube", "Sphere", "-", "Perfume Bottle", "Palette Cone"}));
    });
}

TEST_F(ModelMenu, MoveToAnotherTrayOrANewOne)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a, b;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/pyramid.stl"), b), 0);
    // One tray: only "Create new" is usable.
    g.setPickedModel(a);
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, true, false, [&](ModelSubMenu& m) {
            const QList<QAction*> entries = m.moveToTrayMenu()->actions();
            // Three entries: the only tray, a separator and "Create new". A failed ASSERT leaves
            // just this lambda, which keeps the indexing below in range while the menu still
            // closes.
            ASSERT_EQ(entries.size(), 3);
            // The picked model already lies on this tray, so it is no target.
            EXPECT_FALSE(entries[0]->isEnabled());
            EXPECT_TRUE(entries[1]->isSeparator());
            EXPECT_EQ(entries[2]->text(), "Create new");
            EXPECT_TRUE(entries[2]->isEnabled());
            entries[2]->trigger();
        });
    }
    ASSERT_EQ(g.getTrayCnt(), 2);
    const graph::TrayPtr first = g.getTray(0);
    const graph::TrayPtr second = g.getTray(1);
    // The box has moved to the new tray and the pyramid has stayed, which leaves one model on
    // each.
    EXPECT_EQ(g.getTrayModelCnt(first), 1);
    EXPECT_EQ(g.getTrayModelCnt(second), 1);
    EXPECT_NE(g.getTrayName(second).find(TextMgr::get(TextId::Trays).toStdString()), std::string::npos);

    // Back to the first tray from the second.
    g.setCurrentTray(second);
    g.pickAll();
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, true, false, [&](ModelSubMenu& m) {
            const QList<QAction*> entries = m.moveToTrayMenu()->actions();
            // Two trays now, then the separator and "Create new". This time the second tray is the
            // disabled one, as the picked model lies there.
            ASSERT_EQ(entries.size(), 4);
            EXPECT_EQ(entries[0]->text(), QString::fromStdString(g.getTrayName(first)));
            EXPECT_TRUE(entries[0]->isEnabled());
            EXPECT_FALSE(entries[1]->isEnabled());
            entries[0]->trigger();
        });
    }
    EXPECT_EQ(g.getTrayModelCnt(first), 2);
    EXPECT_EQ(g.getTrayModelCnt(second), 0);
}

TEST_F(ModelMenu, StandardModelsLoadAsStandardOrWarn)
{
    QStringList loaded;
    bool standardFlag = false;
    // Records the request instead of loading anything, so the test sees which path and flag the
    // menu passes on.
    AppLinks::inst().loadFiles = [&](const QStringList& files, bool standard) {
        loaded = files;
        standardFlag = standard;
        return true;
    };
    const QString dir = apptest::standardModelDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    // QFile::copy does not overwrite, so a file left from an earlier run has to go first. It is no
    // error if there is none.
    QFile::remove(dir + "/sphere.stl");
    ASSERT_TRUE(QFile::copy(dataFile("stl/prusa-shapes/sphere.stl"), dir + "/sphere.stl"));
    // Takes away the file behind "Palette Cone", so that choosing it below leads to the warning.
    QFile::remove(dir + "/color_tower.glb");

    // Opens a fresh menu for each choice and triggers the entry by its text. A text that matches
    // no entry triggers nothing, which the checks after each call would reveal.
    auto choose = [&](const QString& text) {
        ModelSubMenu menu(nullptr);
        runMenu(menu, false, false, [&](ModelSubMenu& m) {
            for (QAction* entry : m.standardMenu()->actions())
                if (entry->text() == text)
                    entry->trigger();
        });
    };
    choose("Sphere");
    EXPECT_EQ(loaded, QStringList{dir + "/sphere.stl"});
    EXPECT_TRUE(standardFlag);

    // Still holds the sphere's path; emptied so that the last check shows that no load was
    // requested for the missing file.
    loaded.clear();
    // Arranged before the choice, because the warning is modal and blocks inside trigger() until
    // something answers it.
    auto seen = uitest::answerNextModal("OK");
    choose("Palette Cone");
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->text, "The file is not exists!");
    EXPECT_TRUE(loaded.isEmpty());
    // The hook refers to locals of this test, so it is dropped before they go out of scope.
    AppLinks::inst().loadFiles = nullptr;
}

TEST_F(ModelMenu, DeleteDoesNothingWhileBusy)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    g.setPickedModel(a);
    bool busy = true;
    // Reads `busy` by reference, so changing the variable later switches the answer without
    // setting the hook again.
    AppLinks::inst().generalBusy = [&] { return busy; };
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, true, false, [&](ModelSubMenu& m) { m.deleteAction()->trigger(); });
    }
    EXPECT_EQ(g.getModelCnt(), 1);
    // The same pick and the same entry now delete the model, which shows that the busy state alone
    // held the first attempt back.
    busy = false;
    {
        ModelSubMenu menu(nullptr);
        runMenu(menu, true, false, [&](ModelSubMenu& m) { m.deleteAction()->trigger(); });
    }
    EXPECT_EQ(g.getModelCnt(), 0);
    AppLinks::inst().generalBusy = nullptr;
}
