// The prompt centre under Xvfb: tray prompts over scripted sources with an
// injectable clock, ink warnings from the printer simulator.
#include "ModalDriver.h"
#include "TestSupport.h"

#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/SystemPromptWgt.h"
#include "EventWait.h"

#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>
#include <graph/MeshModel.h>
#include <graph/ModelGroup.h>
#include <graph/RenderMesh.h>
#include <graph/Tray.h>
#include <logging/EventTracker.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// A scripted tray: models with names, groups, defect levels and placement.
struct FakeScene
{
    // The scripted answers for one model. The sources look them up at each call, so a test changes
    // a field here and then triggers the widget to see the new state.
    struct Entry
    {
        QString name;
        PromptGroup group;
        int attr = 0;
        int defect = 0;
        bool inside = true;
        bool pureTransparent = false;
    };

    // Replaces the process-wide prompt sources with lambdas that capture this object. It must
    // therefore stay at one address and outlive the widget calls that use it, and a second scene
    // alive at the same time would take over the first one's sources.
    FakeScene()
    {
        tray = std::make_shared<graph::Tray>("Tray");
        PromptSources& src = PromptSources::inst();
        src = PromptSources();
        src.currentTray = [this] { return tray; };
        src.modelList = [this](std::vector<PromptModel>& out) { out = order; };
        // The lookup inserts a default entry for a model that was not added here. Such a model
        // reads as free of defects, without a group and inside the platform.
        src.defectLevel = [this](const PromptModel& m) { return entries[m].defect; };
        src.modelGroup = [this](const PromptModel& m) { return entries[m].group; };
        src.groupName = [this](const PromptGroup& g) { return groupNames[g]; };
        src.assembledAttr = [this](const PromptModel& m) { return entries[m].attr; };
        src.modelName = [this](const PromptModel& m) { return entries[m].name; };
        // Splits models into the units that are judged as a whole. With alpha, beta and the pair
        // c1, c2 of attr 1 in one group, the result is {alpha}, {beta}, {c1, c2}.
        src.assembleUnits = [this](std::vector<std::vector<PromptModel>>& out, const std::vector<PromptModel>& ms) {
            std::map<PromptGroup, std::vector<PromptModel>> groups;
            for (const PromptModel& m : ms) {
                // The attr decides this, not the group: a model with attr 2 stays a unit of its
                // own even when it has a group. A model with attr 1 but no group ends up in no
                // unit.
                if (entries[m].attr != 1)
                    out.push_back({m});
                else if (entries[m].group)
                    groups[entries[m].group].push_back(m);
            }
            // Grouped units follow the single ones, in the map's key order rather than the order
            // of the input.
            for (auto& g : groups)
                out.push_back(g.second);
        };
        // One model outside puts the whole unit outside; an empty unit counts as inside.
        src.inPlatform = [this](const std::vector<PromptModel>& ms) {
            for (const PromptModel& m : ms) {
                if (!entries[m].inside)
                    return false;
            }
            return true;
        };
        src.pureTransparent = [this](const PromptModel& m) { return entries[m].pureTransparent; };
        src.colorMode = [](const PromptModel&) { return 0; };
        src.modelColor = [](const PromptModel&) { return QColor(Qt::white); };
        // Reads the clock at each call, so time stands still until a test assigns a new value.
        src.now = [this] { return clock; };
    }
    // The lambdas hold a pointer to this scene, so they are dropped before it goes away.
    ~FakeScene() { PromptSources::inst() = PromptSources(); }

    // Models are keyed by the pointer returned here, not by name, so two models called "same"
    // remain separate entries.
    PromptModel add(const QString& name, PromptGroup group = {}, int attr = 0)
    {
        auto m = std::make_shared<graph::MeshModel>(std::make_shared<graph::RenderMesh>(name.toStdString()));
        // The fields not listed keep their defaults: no defect, inside the platform, not pure
        // transparent.
        entries[m] = Entry{name, group, attr};
        order.push_back(m);
        return m;
    }
    PromptGroup group(const QString& name)
    {
        // The number passed is the count of groups made so far, so the first group gets 0 and the
        // next 1.
        auto g = std::make_shared<graph::ModelGroup>(name.toStdString(), int(groupNames.size()));
        groupNames[g] = name;
        return g;
    }

    std::shared_ptr<graph::Tray> tray;
    std::map<PromptModel, Entry> entries;
    std::vector<PromptModel> order;
    std::map<PromptGroup, QString> groupNames;
    qint64 clock = 1000;
};

// Publishes a plain widget as the main window. Declare it before the prompt widgets that use it as
// parent: locals are destroyed in reverse order, so those children detach before the window could
// try to delete them.
struct MainWindow
{
    MainWindow()
    {
        // The height matters to the list test, where 35 % of 1000 gives the limit of 350.
        window.resize(1200, 1000);
        MainWndPtr::inst().mainWnd = &window;
    }
    ~MainWindow() { MainWndPtr::inst().mainWnd = nullptr; }
    QWidget window;
};

// Builds a collision result that covers the whole tray: everything starts as false, then the given
// models are set to true. An empty first list gives a finished check that found no overlap.
std::map<PromptModel, bool> overlapping(std::initializer_list<PromptModel> models, const std::vector<PromptModel>& all)
{
    std::map<PromptModel, bool> result;
    for (const PromptModel& m : all)
        result[m] = false;
    for (const PromptModel& m : models)
        result[m] = true;
    return result;
}

TEST(PromptCentreTest, OverlapNamesAndMarks)
{
    FakeScene scene;
    MainWindow main;
    // The variable names run against the model names: a is "b-shape". The expected "a-shape",
    // "b-shape" thus proves sorting by name, not by insertion.
    const PromptModel a = scene.add("b-shape"), b = scene.add("a-shape"), c = scene.add("c-shape");
    SystemPromptWgt list(&main.window);
    list.setInstantMsg(false);
    QSignalSpy shown(&list, &SystemPromptWgt::promptWgtShow);

    list.onCheckCollisionEnd(overlapping({a, b}, scene.order));
    // The reference is kept across the later calls, so the checks below read the same object after
    // each update.
    PromptInfo& info = list.collisionInfo();
    EXPECT_EQ(info.names, (QStringList{"a-shape", "b-shape"}));
    EXPECT_TRUE(info.isNew && info.warn && info.show);
    EXPECT_EQ(info.updateAt, 1000);
    EXPECT_TRUE(list.overlapText()->toPlainText().startsWith("a-shape, b-shape Models overlap!"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last()[0].toBool(), true);
    EXPECT_EQ(shown.last()[1].toBool(), true);

    // Same pair again: read, no re-sort, no new time.
    scene.clock = 2000;
    // Counts the signals so far; an unchanged result must add none.
    const int sorts = shown.count();
    list.onCheckCollisionEnd(overlapping({b, a}, scene.order));
    EXPECT_FALSE(info.isNew);
    EXPECT_EQ(info.updateAt, 1000);
    EXPECT_EQ(shown.count(), sorts);
    // A third model is new.
    list.onCheckCollisionEnd(overlapping({a, b, c}, scene.order));
    EXPECT_TRUE(info.isNew);
    // The clock has been at 2000 since the repeated result, which left the time at 1000. Only the
    // changed set of names takes the new time.
    EXPECT_EQ(info.updateAt, 2000);
    // Nothing overlaps any more: cleared, new.
    list.onCheckCollisionEnd(overlapping({}, scene.order));
    // Becoming empty is a change too, so the mark is set although there is nothing left to warn
    // about.
    EXPECT_TRUE(info.isNew);
    EXPECT_FALSE(info.warn || info.show);
    EXPECT_TRUE(info.names.isEmpty());
    EXPECT_EQ(shown.last()[0].toBool(), false);
}

// Checks when the prompt names models and when it names their group. Two overlapping models of one
// group with attr 2 are reported as disassembled, while a lone one, or two from different groups,
// are not.
TEST(PromptCentreTest, GroupsInTheOverlapPrompt)
{
    FakeScene scene;
    MainWindow main;
    const PromptGroup gears = scene.group("cube_gears");
    const PromptGroup other = scene.group("other");
    const PromptModel p1 = scene.add("gear 1", gears, 2), p2 = scene.add("gear 2", gears, 2);
    const PromptModel q1 = scene.add("part", other, 2);
    const PromptModel s1 = scene.add("same"), s2 = scene.add("same");
    const PromptGroup assembled = scene.group("assembled");
    // With attr 1 both models are replaced by their group, whose name appears once.
    const PromptModel a1 = scene.add("x", assembled, 1), a2 = scene.add("y", assembled, 1);
    SystemPromptWgt list(&main.window);
    list.setInstantMsg(false);

    struct Case { std::vector<PromptModel> models; bool disassembled; QStringList names; };
    const Case cases[] = {
        {{p1, p2}, true, {"gear 1", "gear 2"}},
        {{p1}, false, {"gear 1"}},
        {{p1, q1}, false, {"gear 1", "part"}},
        {{s1, s2}, false, {"same", "same"}},
        {{a1, a2}, false, {"assembled"}},
    };
    // One widget runs through all the cases, so each case also checks that the names and the
    // disassembled flag of the one before are replaced.
    for (const Case& c : cases) {
        // This map holds just the overlapping models, with no false entries for the rest of the
        // tray.
        std::map<PromptModel, bool> result;
        for (const PromptModel& m : c.models)
            result[m] = true;
        list.onCheckCollisionEnd(result);
        EXPECT_EQ(list.collisionInfo().isDisassembled, c.disassembled) << c.names.join(",").toStdString();
        // Equal names of different models are both kept, as in "same", "same".
        EXPECT_EQ(list.collisionInfo().names, c.names);
        EXPECT_EQ(list.overlapText()->toPlainText().contains("This group is disassembled"), c.disassembled);
    }
}

TEST(PromptCentreTest, OutOfFrameAndDefects)
{
    FakeScene scene;
    MainWindow main;
    const PromptModel a = scene.add("alpha"), b = scene.add("beta");
    const PromptGroup g = scene.group("cluster");
    const PromptModel c1 = scene.add("c1", g, 1), c2 = scene.add("c2", g, 1);
    SystemPromptWgt list(&main.window);
    list.setInstantMsg(false);

    scene.entries[b].inside = false;
    scene.entries[a].inside = false;
    // c1 stays inside. One model of the assembled pair is enough to report "cluster", and the
    // group is named instead of c2.
    scene.entries[c2].inside = false;
    list.onModelMoved();
    EXPECT_EQ(list.outFrameInfo().names, (QStringList{"alpha", "beta", "cluster"}));
    EXPECT_EQ(list.outFrameText()->toPlainText(), "alpha,beta,cluster model out of platform frame!");
    EXPECT_TRUE(list.outFrameInfo().isNew);
    // Cleared by hand so that the next call would reveal itself if it set the flag again.
    list.outFrameInfo().show = false;
    list.onModelMoved();
    EXPECT_FALSE(list.outFrameInfo().isNew);
    EXPECT_FALSE(list.outFrameInfo().show); // unchanged lists do not show again
    (void)c1;

    // Defects: a model newly found defective marks the prompt new again.
    scene.entries[a].defect = 2;
    scene.clock = 5000;
    list.onModelErrChanged();
    EXPECT_TRUE(list.defectInfo().isNew && list.defectInfo().warn);
    EXPECT_EQ(list.defectInfo().updateAt, 5000);
    list.setVisible(true); // reading the list clears its marks
    EXPECT_FALSE(list.defectInfo().isNew);
    // The time moves while the defects stay the same, so this call must not mark the prompt. The
    // 6000 shows up once beta becomes defective as well.
    scene.clock = 6000;
    list.onModelErrChanged();
    EXPECT_FALSE(list.defectInfo().isNew);
    // Level 1 counts as a defect just as level 2 does.
    scene.entries[b].defect = 1;
    list.onModelErrChanged();
    EXPECT_TRUE(list.defectInfo().isNew);
    EXPECT_EQ(list.defectInfo().updateAt, 6000);
    list.setVisible(true);
    scene.entries[a].defect = 0; // leaves silently
    list.onModelErrChanged();
    EXPECT_FALSE(list.defectInfo().isNew);
    // Beta remains, so the shorter list is stored although its change sets no mark.
    EXPECT_EQ(list.defectModels.size(), 1u);

    // The link opens the repair mode and queues its usage event.
    QSignalSpy defect(&MainWndPtr::inst(), &MainWndPtr::emitShowDefectWgt);
    // The tracker is shared by the whole process, so the check compares with the count before the
    // click instead of a fixed number.
    const int queued = EventTracker::instance()->queuedEvents();
    emit list.defectLabel()->linkActivated(QStringLiteral("x"));
    EXPECT_EQ(defect.count(), 1);
    EXPECT_EQ(EventTracker::instance()->queuedEvents(), queued + 1);

    // An empty tray hides the tray prompts and keeps names and times.
    scene.order.clear();
    list.onModelCountChanged();
    EXPECT_FALSE(list.outFrameInfo().warn || list.outFrameInfo().show || list.outFrameInfo().isNew);
    EXPECT_FALSE(list.defectInfo().warn);
    EXPECT_EQ(list.outFrameInfo().names.size(), 3);
    // Asks whether the row would show if the list did, which works without a visible main window.
    EXPECT_FALSE(list.defectWidget()->isVisibleTo(&list));
}

TEST(PromptCentreTest, ListOrderAndHeights)
{
    FakeScene scene;
    MainWindow main;
    const PromptModel a = scene.add("a"), b = scene.add("b");
    SystemPromptWgt list(&main.window);
    list.setInstantMsg(false);
    list.setVisible(true);

    // Same time everywhere: later-inserted first (ink, out-of-frame, overlap),
    // the defect first of all, the colour hint last.
    scene.entries[a].defect = 2;
    scene.entries[b].inside = false;
    scene.entries[a].pureTransparent = true;
    list.onModelErrChanged();
    list.onCheckCollisionEnd(overlapping({a, b}, scene.order));
    list.onModelMoved();
    // The ink row is filled directly, without a printer, and gets the time 1000 to tie with the
    // tray prompts.
    InkWarningItemWgt* low = list.inkRow(InkCyan, InkWarningLow);
    low->setWarningInks({InkCyan});
    low->updateAt = 1000;
    list.updateColorPreviewPrompt(false);
    // The hint is stamped one past the clock's 1000, which makes it the newest of the five. It is
    // still expected last, so its place does not come from its time.
    EXPECT_EQ(list.colorPreviewInfo.updateAt, 1001);
    list.sortPromptWgt();
    const std::vector<QWidget*> expected = {list.defectWidget(), low, list.outFrameWidget(), list.overlapWidget(),
                                            list.colorPreviewWidget()};
    EXPECT_EQ(list.shownWidgets, expected);
    EXPECT_EQ(list.getMsgCnt(), 5);

    // Newest first apart from the defect.
    scene.clock = 3000;
    // Now both models are outside. The changed names give this prompt the time 3000, and it moves
    // from index 2 to index 1, past the ink row at 1000 but still behind the defect.
    scene.entries[a].inside = false;
    list.onModelMoved();
    EXPECT_EQ(list.shownWidgets[1], list.outFrameWidget());

    // The list scrolls inside 35 % of the window height.
    const int listHeight = list.listWidget()->height();
    // Makes sure the content exceeds the limit; otherwise the next check would pass without any
    // limiting.
    EXPECT_GT(listHeight, 350);
    EXPECT_EQ(list.scrollArea()->height(), std::min(listHeight, 350));
    EXPECT_EQ(list.height(), list.scrollArea()->height() + 16 + list.titleBar()->height());
    // 35 % of 4000 is 1400, so the whole list fits and the scroll area takes its full height after
    // the next sort.
    main.window.resize(1200, 4000);
    list.sortPromptWgt();
    EXPECT_EQ(list.scrollArea()->height(), list.listWidget()->height());
    list.QWidget::show();
    QTest::qWait(20);
    uitest::saveArtefact(&list, QStringLiteral("prompt-centre-list"));

    // Opening the list clears its marks only.
    list.onCheckCollisionEnd(overlapping({b}, scene.order));
    // The overlap shrank from two models to one, and a smaller set is new as well.
    EXPECT_TRUE(list.collisionInfo().isNew);
    // Hidden first, so that the next call really goes from hidden to visible.
    list.setVisible(false);
    list.setVisible(true);
    EXPECT_FALSE(list.collisionInfo().isNew);
    EXPECT_FALSE(list.isNewMsg());
}

TEST(PromptCentreTest, InstantInstancePicksTheNewest)
{
    FakeScene scene;
    MainWindow main;
    const PromptModel a = scene.add("a"), b = scene.add("b");
    SystemPromptWgt instant(&main.window);
    instant.setInstantMsg(true);
    QSignalSpy shown(&instant, &SystemPromptWgt::instantMsgShow);

    // With no warning at all the signal still comes, carrying false.
    instant.sortPromptWgt();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.last()[0].toBool());

    // Only one warning: always that one.
    scene.clock = 100;
    instant.onCheckCollisionEnd(overlapping({a, b}, scene.order));
    EXPECT_EQ(instant.instantWidget, instant.overlapWidget());
    EXPECT_TRUE(shown.last()[0].toBool());
    // Several: the newest shown one; a defect wins a tie.
    scene.clock = 200;
    scene.entries[a].inside = false;
    instant.onModelMoved();
    EXPECT_EQ(instant.instantWidget, instant.outFrameWidget());
    EXPECT_FALSE(instant.collisionInfo().show); // superseded
    // The clock is still 200, so the defect ties with the out-of-frame prompt and wins.
    scene.entries[b].defect = 2;
    instant.onModelErrChanged();
    EXPECT_EQ(instant.instantWidget, instant.defectWidget());
    // Superseded prompts still count: three messages, although one widget is displayed and the
    // height below follows that one alone.
    EXPECT_EQ(instant.getMsgCnt(), 3);
    EXPECT_EQ(instant.height(), instant.defectWidget()->height() + 16 + instant.titleBar()->height());
}

// Takes real material data from the simulator over a local connection, then edits the cached copy
// and calls the handler directly to control what the rows see.
TEST(PromptCentreTest, InkRowsFromThePrinterSimulator)
{
    MainWindow main;
    FakeScene scene;
    comsim::PrinterSim::Options options;
    comsim::PrinterSim sim(options);
    ASSERT_TRUE(sim.start());
    SystemPromptWgt list(&main.window);
    list.setInstantMsg(false);
    com::ComMgr* link = com::ComMgr::inst();
    com::ComDatMgr* dat = com::ComDatMgr::inst();
    // Created before connecting, so an early update cannot slip by unseen.
    QSignalSpy boxes(dat, &com::ComDatMgr::materialBoxUpdated);
    ASSERT_TRUE(link->connect("127.0.0.1", sim.port(), QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->isConnect(); }, uitest::kEventWaitMs));
    // Being connected is not enough: the cache copied below is filled by the first material
    // update.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.count() > 0; }, uitest::kEventWaitMs));

    InkWarningItemWgt* low = list.inkRow(InkCyan, InkWarningLow);
    InkWarningItemWgt* missing = list.inkRow(InkCyan, InkWarningDetectFailed);
    // Replay the cache with cyan at 10 g and one channel gone.
    QVector<com::material_t> saved = dat->materialBox.boxes;
    ASSERT_FALSE(saved.isEmpty());
    QVector<com::material_t> changed;
    for (com::material_t box : saved) {
        if (Utils::getInkType(box.physicsIndex) == InkCyan)
            box.curWeight = 10;
        // White is left out entirely, which the detect-failed row must report. Cyan stays with a
        // weight of 10 and must land in the low row.
        if (Utils::getInkType(box.physicsIndex) != InkWhite)
            changed << box;
    }
    com::material_t stray;
    // A box with index -1 and no weight must add no name to either row; the checks below expect
    // exactly one ink in each.
    stray.physicsIndex = -1;
    stray.curWeight = 0;
    changed << stray;
    dat->materialBox.boxes = changed;
    list.onMaterialBoxChanged();
    EXPECT_TRUE(low->warn);
    EXPECT_EQ(low->inkNames, QStringList{Utils::inkName(InkCyan)});
    EXPECT_TRUE(missing->warn);
    EXPECT_EQ(missing->inkNames, QStringList{Utils::inkName(InkWhite)});
    // A single line of names gives 75 + 25 + 8 = 108.
    EXPECT_EQ(low->height(), int(75 + low->lineCount * 25 + 8));
    // The same inks in another order are not new.
    std::reverse(changed.begin(), changed.end());
    dat->materialBox.boxes = changed;
    list.onMaterialBoxChanged();
    EXPECT_FALSE(low->isNew);
    EXPECT_FALSE(missing->isNew);
    dat->materialBox.boxes = saved;

    // Disconnecting empties both rows.
    QSignalSpy connectSpy(link, &com::ComMgr::connectChanged);
    link->disconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectSpy.count() > 0; }, uitest::kEventWaitMs));
    // Runs the event loop a little longer, so that work queued by the signal can finish before the
    // rows are read.
    QTest::qWait(10);
    EXPECT_FALSE(low->warn || low->show || missing->warn || missing->show);
    // The time is reset here, whereas an emptied tray leaves the names of its prompts in place.
    EXPECT_EQ(low->updateAt, 0);
}

TEST(PromptCentreTest, EachInstanceKeepsItsOwnMarks)
{
    FakeScene scene;
    MainWindow main;
    const PromptModel a = scene.add("a"), b = scene.add("b");
    SystemPromptWgt list(&main.window);
    list.setInstantMsg(false);
    SystemPromptWgt instant(&main.window);
    instant.setInstantMsg(true);
    QSignalSpy button(&list, &SystemPromptWgt::promptBtnState);
    // Sent through the shared event object instead of calling one widget, so both instances
    // receive the same result.
    emit PromptEvents::inst().collisionCheckEnd(overlapping({a, b}, scene.order));
    ASSERT_TRUE(list.collisionInfo().isNew);
    ASSERT_TRUE(instant.collisionInfo().isNew);

    // The owner opens the list: the list's marks go, the instant one keeps
    // its own until told.
    list.setVisible(true);
    ASSERT_EQ(button.count(), 1);
    EXPECT_TRUE(button.last()[0].toBool());
    EXPECT_FALSE(list.collisionInfo().isNew);
    EXPECT_FALSE(list.hasNewMsg());
    // Reading removes the new mark, not the message: the overlap is still in force.
    EXPECT_TRUE(list.hasMsg());
    EXPECT_TRUE(instant.collisionInfo().isNew);
    instant.updateMsgChanged(false);
    EXPECT_FALSE(instant.collisionInfo().isNew);
    EXPECT_FALSE(instant.colorPreviewInfo.isNew);
    // Passing true marks the prompts that are in force, and false clears the marks. The overlap is
    // therefore marked again, while the colour hint stays unmarked.
    instant.updateMsgChanged(true);
    EXPECT_TRUE(instant.collisionInfo().isNew);
    EXPECT_FALSE(instant.colorPreviewInfo.isNew); // no hint in force

    // The expand button reads the marks too; the close button only the hint's.
    QSignalSpy expand(&instant, &SystemPromptWgt::expandChanged);
    instant.onExpandChanged(true);
    EXPECT_FALSE(instant.collisionInfo().isNew);
    ASSERT_EQ(expand.count(), 1);
    QSignalSpy closed(&list, &SystemPromptWgt::closeClicked);
    list.onCloseClicked();
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
