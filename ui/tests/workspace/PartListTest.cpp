// The part list over the real facade: order and numbering, trays, groups,
// renaming, button states, collapsing and assembly files.
#include "TestSupport.h"
#include "WorkerFixture.h"
#include "WorkspaceFixture.h"

#include "StepFixtures.h"

#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"
#include "workspace/PartListItem.h"
#include "workspace/PartListWgt.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <logging/EventTracker.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Each test starts from an empty scene and a newly built list, so no row is left over from an
// earlier test. Tests change the scene through GraphMgr, let queued events run, usually call
// updateList() themselves, and then read the row widgets.
class PartList : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wstest::view().valid) << "no OpenGL 3.3 core context";
        wstest::resetScene();
        list = std::make_unique<PartListWgt>();
        list->resize(360, 600);
        list->show();
        ASSERT_TRUE(uitest::waitExposed(list.get()));
    }
    void TearDown() override { list.reset(); }
    // Gives null unless the file yields exactly one model. Pending events are processed before
    // returning, so queued reactions to the load do not run in the middle of a later step.
    graph::ModelPtr load(const char* name)
    {
        graph::ModelPtrs models;
        const QString path = wstest::writeBox(dir.filePath(QString::fromUtf8(name)), 10, 10, 10);
        if (wstest::facadeLoad(path, models) != 0 || models.size() != 1)
            return nullptr;
        QCoreApplication::processEvents();
        return models.front();
    }
    // A copy of what a row shows at one moment. It does not follow later refreshes, so tests call
    // rows() again after a change.
    struct Row
    {
        QString name;
        QString number;
        bool group;
        bool enabled;
        bool hidden;
    };
    std::vector<Row> rows()
    {
        std::vector<Row> out;
        for (int i = 0; i < list->list()->count(); ++i) {
            // Row widget i and list item i describe the same entry. A row without a model is a
            // group row, and being hidden is a property of the item, not of the row widget.
            PartListItem* r = list->row(i);
            out.push_back({r->fullName(), r->numberLabel()->text(), !r->model, r->pickBox()->isEnabled(),
                           list->list()->item(i)->isHidden()});
        }
        return out;
    }
    // Lists the full names in display order, including rows hidden inside a collapsed group.
    QStringList names()
    {
        QStringList out;
        for (const Row& r : rows())
            out << r.name;
        return out;
    }
    // Renames through the row's dialog: returns the offered text.
    QString renameRow(PartListItem* r, const QString& typed)
    {
        QString offered;
        // Registered before rename() is called, because that call does not return until its dialog
        // is closed. The lambda runs inside it and fills the local variable it captures.
        auto seen = uitest::onNextModal([&](QWidget* dialog) {
            auto* input = dynamic_cast<PellInputDlg*>(dialog);
            if (!input) {
                // An unexpected dialog is dismissed so the test does not hang. The offered text
                // then stays empty and a comparison with it fails.
                uitest::pressEscape(dialog);
                return;
            }
            // Read before the next line overwrites the suggestion.
            offered = input->textField()->text();
            input->textField()->setText(typed);
            QTest::mouseClick(input->okButton(), Qt::LeftButton);
        });
        r->rename();
        EXPECT_TRUE(seen->seen);
        QCoreApplication::processEvents();
        return offered;
    }
    // Finds the row by model pointer. Group rows hold a null model, so a null argument would
    // return the first group row instead of nothing. Rows are reused, so look a model up again
    // after a refresh that may reorder the list.
    PartListItem* rowOf(const graph::ModelPtr& m)
    {
        for (int i = 0; i < list->list()->count(); ++i)
            if (list->row(i)->model == m)
                return list->row(i);
        return nullptr;
    }
    QTemporaryDir dir;
    std::unique_ptr<PartListWgt> list;
};

} // namespace

// Needs neither scene nor view, so it uses no fixture.
TEST(PartNames, CopiesFollowTheirBaseInCopyOrder)
{
    QStringList names{QStringLiteral("gear【复制10】"), QStringLiteral("gear"), QStringLiteral("wheel"),
                      QStringLiteral("gear【复制2】"), QStringLiteral("gear【复制】"), QStringLiteral("axle")};
    // Copy numbers compare as numbers: 2 comes before 10, where plain text order would put 10
    // first. The base name leads, followed by the copy without a number.
    std::sort(names.begin(), names.end(), partNameLess);
    EXPECT_EQ(names, (QStringList{"axle", "gear", "gear【复制】", "gear【复制2】", "gear【复制10】", "wheel"}));
    // A copy number too large for 64 bits counts 0.
    EXPECT_TRUE(partNameLess(QStringLiteral("a【复制99999999999999999999】"), QStringLiteral("a【复制】")));
    // The marker may stand before a final line break.
    EXPECT_TRUE(partNameLess(QStringLiteral("gear【复制2】\n"), QStringLiteral("gear【复制10】")));
    EXPECT_FALSE(partNameLess(QStringLiteral("gear【复制10】"), QStringLiteral("gear【复制2】\n")));
}

TEST_F(PartList, DuplicatesTraysAndGroups)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtr gear = load("gear.stl");
    ASSERT_TRUE(gear);
    for (int i = 0; i < 10; ++i) {
        // The original is picked again before each round, so each copy is made from gear and not
        // from whatever pick the previous duplication left.
        g.setPickedModel({gear});
        g.duplicatePickedModel(true);
    }
    QCoreApplication::processEvents();
    list->updateList();
    const QStringList listed = names();
    // One original plus ten copies. The first copy carries no number, so the tenth is numbered 10
    // and stands at index 10.
    ASSERT_EQ(listed.size(), 11);
    const QString base = g.getModelName(gear);
    EXPECT_EQ(listed[0], base);
    EXPECT_EQ(listed[1], base + QStringLiteral("【复制】"));
    EXPECT_EQ(listed[2], base + QStringLiteral("【复制2】"));
    EXPECT_EQ(listed[10], base + QStringLiteral("【复制10】"));
    uitest::saveArtefact(list.get(), QStringLiteral("workspace-part-list-copies"));

    // A model moved to another tray: its row is disabled, numbers go on.
    wstest::resetScene();
    QCoreApplication::processEvents();
    graph::ModelPtr a = load("a.stl");
    graph::ModelPtr b = load("b.stl");
    graph::ModelPtr c = load("c.stl");
    ASSERT_TRUE(a && b && c);
    g.setPickedModel({a});
    // Acts on the pick, so only a moves; b and c stay together on the old tray.
    g.setPickedModelToNewTray("Tray 2");
    QCoreApplication::processEvents();
    list->updateList();
    std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].number, QStringLiteral("1"));
    EXPECT_EQ(r[2].number, QStringLiteral("3"));
    const int aRow = int(std::find_if(r.begin(), r.end(), [&](const Row& x) { return x.name == g.getModelName(a); }) -
                         r.begin());
    // Compares a's row with one of the other two, the modulo wrapping from the last row to the
    // first. It asks only that they differ, because either tray may be the current one after the
    // move.
    EXPECT_NE(r[std::size_t(aRow)].enabled, r[std::size_t((aRow + 1) % 3)].enabled);

    // A group row is unnumbered; its members continue the numbering.
    wstest::resetScene();
    QCoreApplication::processEvents();
    graph::ModelPtr x = load("x.stl");
    graph::ModelPtr y = load("y.stl");
    graph::ModelPtr z = load("z.stl");
    g.createGroup({x, y}, QStringLiteral("Bundle"), false);
    QCoreApplication::processEvents();
    list->updateList();
    r = rows();
    // One group row, its members x and y, and the loose z. The group row shows an empty number, so
    // z gets 3 rather than 4.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].group);
    EXPECT_EQ(r[0].number, QString());
    EXPECT_EQ(r[1].number, QStringLiteral("1"));
    EXPECT_EQ(r[2].number, QStringLiteral("2"));
    EXPECT_EQ(r[3].number, QStringLiteral("3"));
    uitest::saveArtefact(list.get(), QStringLiteral("workspace-part-list-groups"));

    // A pick inside a collapsed group opens it.
    PartListItem* groupRow = list->row(0);
    // Collapsing hides the member rows but keeps them in the list, so the row indices used below
    // stay valid.
    groupRow->collapseBox()->setChecked(true);
    EXPECT_TRUE(list->isCollapsed(groupRow->group));
    EXPECT_TRUE(rows()[1].hidden);
    // The pick is y in row 2, while the checks look at x in row 1: the whole group must open, not
    // just the picked member's row.
    g.setPickedModel({y});
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isCollapsed(groupRow->group));
    EXPECT_FALSE(rows()[1].hidden);
    (void)z;
}

// Rows are reused and a refresh only redraws what changed in them: after
// renames, regrouping, a tray move and picks, a refreshed list shows exactly
// what a list built from scratch shows.
TEST_F(PartList, RefreshedRowsMatchAFreshList)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtr a = load("a.stl");
    graph::ModelPtr b = load("b.stl");
    graph::ModelPtr c = load("c.stl");
    graph::ModelPtr d = load("d.stl");
    ASSERT_TRUE(a && b && c && d);
    g.createGroup({a, b}, QStringLiteral("Pair"), false);
    QCoreApplication::processEvents();
    list->updateList();
    // One group row plus four models.
    ASSERT_EQ(list->list()->count(), 5);

    // The rename, second group, tray move and picks are all applied before the explicit refresh.
    // They change order, numbering, enabled states and selection together, so reused rows may have
    // to take over other entries.
    g.setModelName(c, QStringLiteral("aaa renamed"));
    g.createGroup({c, d}, QStringLiteral("Second"), false);
    g.setPickedModel({d});
    g.setPickedModelToNewTray("Tray 2");
    g.setPickedModel({a});
    QCoreApplication::processEvents();
    list->updateList();

    // Built after the changes, so its rows have never shown anything else and can serve as the
    // reference.
    PartListWgt fresh;
    // The same size as the list under test, since the label widths compared below could otherwise
    // differ for reasons unrelated to the refresh.
    fresh.resize(360, 600);
    fresh.show();
    ASSERT_TRUE(uitest::waitExposed(&fresh));
    fresh.updateList();
    // Compared with the fresh list rather than a fixed figure, and fatal, because the loop reads
    // both lists by the same index.
    ASSERT_EQ(list->list()->count(), fresh.list()->count());
    for (int i = 0; i < fresh.list()->count(); ++i) {
        SCOPED_TRACE(i);
        PartListItem* r = list->row(i);
        PartListItem* f = fresh.row(i);
        EXPECT_EQ(r->model, f->model);
        EXPECT_EQ(r->group, f->group);
        // The full name and the label's text are compared separately, since the label may show a
        // shortened form.
        EXPECT_EQ(r->fullName(), f->fullName());
        EXPECT_EQ(r->nameLabel()->text(), f->nameLabel()->text());
        EXPECT_EQ(r->nameLabel()->width(), f->nameLabel()->width());
        EXPECT_EQ(r->nameLabel()->styleSheet(), f->nameLabel()->styleSheet());
        EXPECT_EQ(r->numberLabel()->text(), f->numberLabel()->text());
        EXPECT_EQ(r->pickBox()->checkState(), f->pickBox()->checkState());
        EXPECT_EQ(r->pickBox()->isEnabled(), f->pickBox()->isEnabled());
        EXPECT_EQ(r->showBox()->isChecked(), f->showBox()->isChecked());
        EXPECT_EQ(r->checkIcon()->styleSheet(), f->checkIcon()->styleSheet());
        // isHidden() looks at the widget's own flag and not at its ancestors, so the comparison
        // also works for rows that are not on screen.
        EXPECT_EQ(r->assemblyButton()->isHidden(), f->assemblyButton()->isHidden());
        EXPECT_EQ(r->priorityBadge()->isHidden(), f->priorityBadge()->isHidden());
        EXPECT_EQ(r->collapseHolder()->isHidden(), f->collapseHolder()->isHidden());
        EXPECT_EQ(list->list()->item(i)->isSelected(), fresh.list()->item(i)->isSelected());
        EXPECT_EQ(list->list()->item(i)->isHidden(), fresh.list()->item(i)->isHidden());
    }
}

TEST_F(PartList, RenameTable)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtr m = load("gear.stl");
    ASSERT_TRUE(m);
    // One row of the table: the name given to the model, the text the dialog must suggest, the
    // text typed over it, and the name that must be stored.
    struct Case
    {
        const char* base;
        const char* offered;
        const char* typed;
        const char* stored;
    };
    // A file suffix is left out of the suggestion and put back afterwards with its case kept:
    // "part.STL" offers "part", and "new" is stored as "new.STL". A copy marker after the suffix
    // is dropped, but without a suffix it belongs to the offered name. The ".2" of "housing.2" is
    // not treated as a suffix: nothing is appended to "case", though the suggestion loses the dot.
    const Case cases[] = {
        {"gear.stl", "gear", "wheel", "wheel.stl"},
        {"part.STL", "part", "new", "new.STL"},
        {"gear.stl【复制2】", "gear", "wheel", "wheel.stl"},
        {"gear【复制2】", "gear【复制2】", "cog", "cog"},
        {"housing.2", "housing2", "case", "case"},
    };
    for (const Case& c : cases) {
        // The same model is renamed for each case, so a case does not depend on what the previous
        // one stored.
        g.setModelName(m, QString::fromUtf8(c.base));
        QCoreApplication::processEvents();
        list->updateList();
        PartListItem* r = rowOf(m);
        ASSERT_TRUE(r);
        EXPECT_EQ(renameRow(r, QString::fromUtf8(c.typed)), QString::fromUtf8(c.offered)) << c.base;
        EXPECT_EQ(g.getModelRealName(m), QString::fromUtf8(c.stored)) << c.base;
    }
    // A group keeps the name as typed.
    graph::ModelPtr other = load("other.stl");
    g.createGroup({m, other}, QStringLiteral("Group"), false);
    QCoreApplication::processEvents();
    list->updateList();
    PartListItem* groupRow = list->row(0);
    // Makes sure row 0 really is the group's row before it is renamed.
    ASSERT_FALSE(groupRow->model);
    // The typed ".stl" must neither be cut off nor doubled, since suffix handling applies to
    // models and not to groups.
    renameRow(groupRow, QStringLiteral("Frame.stl"));
    EXPECT_EQ(g.getGroupName(groupRow->group), QStringLiteral("Frame.stl"));
}

TEST_F(PartList, ButtonStates)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtr a = load("a.stl");
    graph::ModelPtr b = load("b.stl");
    graph::ModelPtr c = load("c.stl");
    ASSERT_TRUE(a && b && c);
    struct State
    {
        bool group, ungroup, remove;
    };
    // Brings the buttons up to date before reading them: queued events first, then an explicit
    // recalculation. Called without using its result, it serves as a plain refresh.
    auto state = [&] {
        QCoreApplication::processEvents();
        list->updateGroupBtnState();
        return State{list->groupButton()->isEnabled(), list->ungroupButton()->isEnabled(),
                     list->removeButton()->isEnabled()};
    };
    g.setPickedModel({a, b});
    State s = state();
    EXPECT_TRUE(s.group);
    EXPECT_FALSE(s.ungroup);
    // A single ungrouped model is not enough to form a group.
    g.setPickedModel({a});
    EXPECT_FALSE(state().group);
    g.createGroup({a, b}, QStringLiteral("Pair"), false);
    // The pick is now exactly one existing group, so there is nothing to group but something to
    // dissolve.
    g.setPickedModel({a, b});
    s = state();
    EXPECT_FALSE(s.group);
    EXPECT_TRUE(s.ungroup);
    EXPECT_TRUE(s.remove);
    // Mixing a grouped model with a loose one is a new combination, so grouping is offered again.
    g.setPickedModel({a, c});
    EXPECT_TRUE(state().group);
    // Busy worker: everything off.
    wstest::BlockingTask task;
    ASSERT_TRUE(wstest::startBlocking(task));
    // The pick is still a and c, for which grouping was allowed a moment ago, so only the busy
    // worker can explain the disabled button.
    s = state();
    EXPECT_FALSE(s.group || s.ungroup || s.remove);
    ASSERT_TRUE(wstest::finishBlocking(task));
    // Pressing Group groups the picked models.
    g.setPickedModel({a, c});
    // Enables the buttons again after the busy period. The click below would have no effect on a
    // disabled button.
    state();
    QTest::mouseClick(list->groupButton(), Qt::LeftButton);
    graph::ModelGroupPtr ga, gc;
    g.getModelGroup(a, ga);
    g.getModelGroup(c, gc);
    // The model c tells whether the click worked, as it had no group before. Model a was already
    // in "Pair", so having a group would prove nothing for it.
    EXPECT_TRUE(gc);
    // Event 1000 renews the shortcuts in the tool tips.
    ConfigMgr::inst().shortcut.group = QStringLiteral("Ctrl+Shift+K");
    QEvent changed(QEvent::User);
    // Sent to the application object and not to the list, so the list has to notice it there.
    // Delivery is immediate; processEvents() takes care of anything it queues.
    QCoreApplication::sendEvent(qApp, &changed);
    QCoreApplication::processEvents();
    g.setPickedModel({b});
    state();
    EXPECT_EQ(list->groupButton()->arrowTip()->text(), QStringLiteral("Group(Ctrl+Shift+K)"));
    // The configuration is shared by the whole process, so the shortcut is set back. The second
    // event also shows that the tool tip can be renewed more than once.
    ConfigMgr::inst().shortcut.group = QStringLiteral("Ctrl+G");
    QEvent renew(QEvent::User);
    QCoreApplication::sendEvent(qApp, &renew);
    state();
    EXPECT_EQ(list->groupButton()->arrowTip()->text(), QStringLiteral("Group(Ctrl+G)"));
    (void)ga;
}

TEST_F(PartList, AssemblyFilesGetAGroup)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs models;
    // The sample is small: its scale-up question is declined.
    auto prompt = uitest::answerNextModal(QStringLiteral("No"), 20000);
    ASSERT_EQ(wstest::facadeLoad(wstest::dataFile("3mf/cube_gears.3mf"), models), 0);
    QCoreApplication::processEvents();
    // Fatal, because front() is used below and an assembly of one part would not test grouping.
    ASSERT_GT(models.size(), 1u);
    graph::ModelGroupPtr group;
    g.getModelGroup(models.front(), group);
    ASSERT_TRUE(group);
    // The group is named after the file, with its suffix.
    EXPECT_EQ(g.getGroupName(group), QStringLiteral("cube_gears.3mf"));
    list->updateList();
    EXPECT_TRUE(rows()[0].group);
    uitest::saveArtefact(list.get(), QStringLiteral("workspace-part-list-3mf"));

    // A multi-part OBJ gets none.
    wstest::resetScene();
    QCoreApplication::processEvents();
    graph::ModelPtrs obj;
    // One handler answers one dialog, so a new one is needed for the second file.
    prompt = uitest::answerNextModal(QStringLiteral("No"), 20000);
    ASSERT_EQ(wstest::facadeLoad(wstest::dataFile("obj/cube_usemtl.obj"), obj), 0);
    QCoreApplication::processEvents();
    // Each loaded part is checked, since a group might be attached to any of them.
    for (const graph::ModelPtr& m : obj) {
        graph::ModelGroupPtr none;
        g.getModelGroup(m, none);
        EXPECT_FALSE(none);
    }
}

TEST_F(PartList, StepAssembliesGetAGroup)
{
    GraphMgr& g = GraphMgr::inst();
    const QString pair = dir.filePath(QStringLiteral("pair.step"));
    // The file is written on the spot and must load as two separate models, which then share a
    // group named after the file.
    ASSERT_TRUE(modeltest::writeAssemblyStep(pair.toStdString()));
    graph::ModelPtrs models;
    ASSERT_EQ(wstest::facadeLoad(pair, models), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(models.size(), 2u);
    graph::ModelGroupPtr group;
    g.getModelGroup(models.front(), group);
    ASSERT_TRUE(group);
    EXPECT_EQ(g.getGroupName(group), QStringLiteral("pair.step"));

    wstest::resetScene();
    QCoreApplication::processEvents();
    const QString single = dir.filePath(QStringLiteral("box.stp"));
    ASSERT_TRUE(modeltest::writeColouredBoxStep(single.toStdString()));
    graph::ModelPtrs one;
    ASSERT_EQ(wstest::facadeLoad(single, one), 0);
    QCoreApplication::processEvents();
    // A STEP file with a single part has nothing to hold together, so it must not get a group. The
    // other common suffix, .stp, is covered here too.
    ASSERT_EQ(one.size(), 1u);
    graph::ModelGroupPtr none;
    g.getModelGroup(one.front(), none);
    EXPECT_FALSE(none);
}

TEST_F(PartList, PureTransparencyPrompt)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtr a = load("part-a.stl");
    graph::ModelPtr b = load("part-b.stl");
    graph::ModelPtr plain = load("plain.stl");
    ASSERT_TRUE(a && b && plain);
    g.createGroup({a, b}, QStringLiteral("Assembly"), false);
    // Being in a group is not enough for the offer: the part must also be marked as assembled. The
    // mark is set on the model itself, not through GraphMgr.
    a->setModelAssembled(graph::ModelAssembledAttr::Assembled);
    b->setModelAssembled(graph::ModelAssembledAttr::Assembled);
    QCoreApplication::processEvents();
    list->updateList();
    // The second pass handles events posted during the first. The prompt pointer can be null, so
    // both a missing prompt and a hidden one count as not shown.
    auto shown = [&] {
        QCoreApplication::processEvents(); // the re-evaluation is queued
        QCoreApplication::processEvents();
        return list->transparentPrompt() && list->transparentPrompt()->isVisible();
    };
    g.setPickedModel({a});
    ASSERT_TRUE(shown());
    // Used again at the end, after the prompt has been hidden and shown several times, so the list
    // must keep one prompt widget rather than build a new one for each offer.
    QWidget* prompt = list->transparentPrompt();
    EXPECT_EQ(prompt->objectName(), QStringLiteral("pureTransparentEffectPrompt"));
    EXPECT_TRUE(uitest::dialogText(prompt).contains(QStringLiteral("Set this model to pure transparent effect?")));
    // Placed beside a's row, inside the window.
    PartListItem* rowA = rowOf(a);
    ASSERT_TRUE(rowA);
    // The point 10 pixels to the right of the row, at half its height, in screen coordinates.
    const QPoint anchor = rowA->mapToGlobal(QPoint(rowA->width() + 10, rowA->height() / 2));
    const QRect window(list->mapToGlobal(QPoint(0, 0)), list->size());
    EXPECT_GE(prompt->x(), window.left());
    // The prompt may be shifted left of the anchor to fit, but not beyond the window's left edge.
    // The max keeps the upper bound from falling below the lower one.
    EXPECT_LE(prompt->x(), std::max(window.left(), anchor.x()));
    uitest::saveArtefact(list.get(), QStringLiteral("workspace-part-list-transparency"));

    // The other part moves the offer; two models or a plain model hide it.
    g.setPickedModel({b});
    EXPECT_TRUE(shown());
    g.setPickedModel({a, b});
    EXPECT_FALSE(shown());
    g.setPickedModel({plain});
    EXPECT_FALSE(shown());
    // A disassembled part is not offered.
    a->setModelAssembled(graph::ModelAssembledAttr::Disassembled);
    g.setPickedModel({a});
    EXPECT_FALSE(shown());
    // Put back, since a has to qualify again in the steps below.
    a->setModelAssembled(graph::ModelAssembledAttr::Assembled);

    // A starting task hides it; none is offered while it runs.
    g.setPickedModel({plain});
    g.setPickedModel({b});
    ASSERT_TRUE(shown());
    wstest::BlockingTask task;
    ASSERT_TRUE(wstest::startBlocking(task));
    EXPECT_FALSE(shown());
    // Model a would qualify for the offer if the worker were idle, so the busy state alone keeps
    // the prompt hidden.
    g.setPickedModel({a});
    EXPECT_FALSE(shown());
    ASSERT_TRUE(wstest::finishBlocking(task));

    // Confirming switches the effect on for the picked part only.
    g.setPickedModel({plain});
    g.setPickedModel({a});
    ASSERT_TRUE(shown());
    // The tracker is shared by the whole process, so the test compares the difference: confirming
    // must queue exactly one event.
    const int events = EventTracker::instance()->queuedEvents();
    QSignalSpy colour(&MainWndPtr::inst(), &MainWndPtr::emitShowModelColorSettings);
    auto* confirm = prompt->findChild<QPushButton*>(QStringLiteral("confirmPureTransparentEffectButton"));
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Checked without processing events, so the prompt has to close within the click itself.
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_TRUE(g.isPureTransparentEffect(a));
    // Both parts are in the same group and marked as assembled, yet the effect must not spread
    // from a to b.
    EXPECT_FALSE(g.isPureTransparentEffect(b));
    EXPECT_EQ(EventTracker::instance()->queuedEvents(), events + 1);
    EXPECT_EQ(colour.count(), 1);
    // Already pure-transparent: no offer.
    g.setPickedModel({plain});
    g.setPickedModel({a});
    EXPECT_FALSE(shown());
}

// A refresh leaves unchanged rows alone but redraws every row whose name,
// visibility, pick or number changed, and puts right a box that shows
// something the scene does not (a click the facade did not follow).
TEST_F(PartList, RefreshRedrawsExactlyTheChangedRows)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtr a = load("a.stl");
    graph::ModelPtr b = load("b.stl");
    graph::ModelPtr c = load("c.stl");
    ASSERT_TRUE(a && b && c);
    list->updateList();
    PartListItem* rowA = rowOf(a);
    PartListItem* rowC = rowOf(c);
    ASSERT_TRUE(rowA && rowC);
    // The starting point for the comparisons below: number 1, not picked, shown. Without it, a row
    // that never changed could pass unnoticed.
    EXPECT_EQ(rowA->numberLabel()->text(), QStringLiteral("1"));
    EXPECT_FALSE(rowA->pickBox()->isChecked());
    EXPECT_TRUE(rowA->showBox()->isChecked());

    g.setPickedModel({a});
    // Hides b as a user action while a is picked, so two rows change in different ways and c's row
    // must keep both of its boxes.
    g.setModelsShownByUser({b}, false);
    QCoreApplication::processEvents();
    list->updateList();
    EXPECT_EQ(rowOf(a)->pickBox()->checkState(), Qt::Checked);
    EXPECT_FALSE(rowOf(b)->showBox()->isChecked());
    EXPECT_TRUE(rowOf(c)->showBox()->isChecked());
    EXPECT_EQ(rowOf(c)->pickBox()->checkState(), Qt::Unchecked);

    // Renamed to the front: every row changes its model and number.
    g.setModelName(c, QStringLiteral("0 first"));
    QCoreApplication::processEvents();
    list->updateList();
    ASSERT_EQ(list->row(0)->model, c);
    EXPECT_EQ(list->row(0)->fullName(), g.getModelName(c));
    EXPECT_EQ(list->row(0)->numberLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(list->row(0)->pickBox()->checkState(), Qt::Unchecked);
    EXPECT_TRUE(list->row(0)->showBox()->isChecked());
    EXPECT_EQ(list->row(1)->model, a);
    EXPECT_EQ(list->row(1)->numberLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(list->row(1)->pickBox()->checkState(), Qt::Checked);
    EXPECT_EQ(list->row(2)->numberLabel()->text(), QStringLiteral("3"));
    EXPECT_FALSE(list->row(2)->showBox()->isChecked());

    // Boxes that show what the scene does not are set back, without a signal.
    PartListItem* stale = list->row(0);
    {
        // With signals blocked, neither the list nor the facade hears of the change, so box and
        // scene disagree. The block ends with the braces, before the spy is created.
        const QSignalBlocker block(stale->pickBox());
        stale->pickBox()->setChecked(true);
    }
    {
        const QSignalBlocker block(stale->showBox());
        stale->showBox()->setChecked(false);
    }
    QSignalSpy picks(stale->pickBox(), &QCheckBox::stateChanged);
    // Nothing in the scene has changed since the last refresh, so skipping the row as unchanged
    // would leave the wrong boxes standing.
    list->updateList();
    EXPECT_EQ(stale->pickBox()->checkState(), Qt::Unchecked);
    EXPECT_TRUE(stale->showBox()->isChecked());
    // A signal here would look like a user's click and could alter the scene.
    EXPECT_EQ(picks.count(), 0);
    // The boxes must follow the scene and not the other way round: c is still shown and still not
    // picked.
    EXPECT_TRUE(g.isModelShown(c));
    EXPECT_FALSE(g.isModelPicked(c));
}

namespace {

// Counts the enabled-state changes that reach the widgets it watches.
class EnabledChanges : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this event only when the effective state flips. Setting the same state again is
        // not counted, whereas disabling and enabling again counts twice, even though the end
        // state is the same.
        if (event->type() == QEvent::EnabledChange)
            ++count;
        // The event is passed on, so watching a widget does not alter its behaviour.
        return QObject::eventFilter(watched, event);
    }
};

// The fixed order lets two rows be compared widget by widget, using the same index in both
// results.
std::vector<QWidget*> rowWidgets(PartListItem* r)
{
    return {r->pickBox(), r->showBox(), r->nameLabel(), r->numberLabel(), r->checkIcon(), r->collapseBox(),
            r->assemblyButton()};
}

} // namespace

// A refresh sets each row widget's enabled state once, to what filling the
// row and then opening the groups that picks reach give: a group on another
// tray that a pick opens keeps a usable collapse box. With groups on three
// trays, picks on this and other trays, collapsed groups and a change of the
// current tray, every row matches a row taken through those two steps, and
// a refresh that changes nothing changes no enabled state.
TEST_F(PartList, RowsEnabledAsFillingThenOpeningLeaveThem)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs m;
    for (const char* name : {"a.stl", "b.stl", "c.stl", "d.stl", "e.stl", "f.stl", "g.stl", "h.stl"}) {
        m.push_back(load(name));
        ASSERT_TRUE(m.back()) << name;
    }
    g.createGroup({m[0], m[1]}, QStringLiteral("One"), false);
    g.createGroup({m[2], m[3]}, QStringLiteral("Two"), false);
    g.createGroup({m[4], m[5]}, QStringLiteral("Three"), false);
    // Group Two and the loose m[6] go to tray 2, then group Three to tray 3. Group One and the
    // loose m[7] stay on tray 1. Groups move as a whole, so the members of one group share a tray.
    g.setPickedModel({m[2], m[3], m[6]});
    g.setPickedModelToNewTray("Tray 2");
    g.setPickedModel({m[4], m[5]});
    g.setPickedModelToNewTray("Tray 3");
    g.setPickedModel({});
    QCoreApplication::processEvents();
    ASSERT_EQ(g.getTrayCnt(), 3);
    // Kept so that each case with tray -1 can return to it after another case has switched trays.
    const graph::TrayPtr first = g.getCurrentTray();

    // The steps run in this order: switch tray, clear the picks, collapse the listed groups, then
    // pick. A case listing a group under both collapse and picks tests that the pick opens it
    // again.
    struct Case
    {
        const char* what;
        graph::ModelPtrs picks;
        std::vector<int> collapse; // indices into m of models whose group is collapsed first
        int tray; // current tray index, -1 for the tray the moves left current
    };
    const std::vector<Case> cases{
        {"nothing picked", {}, {}, -1},
        {"a member of a group on another tray", {m[3]}, {}, -1},
        {"a whole group on another tray", {m[4], m[5]}, {4}, -1},
        {"members of groups on two trays", {m[0], m[2], m[5]}, {0, 2, 4}, -1},
        {"a plain model, groups collapsed", {m[7]}, {0, 2, 4}, -1},
        {"current tray 2, a member of tray 3's group", {m[4]}, {2}, 1},
        {"current tray 3, a whole group on tray 1", {m[0], m[1]}, {0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.setCurrentTray(c.tray < 0 ? first : g.getTray(c.tray));
        // Cleared before collapsing, because a pick inside a collapsed group opens it. Collapse
        // states themselves are not reset between cases.
        g.setPickedModel({});
        QCoreApplication::processEvents();
        for (int i : c.collapse) {
            for (int k = 0; k < list->list()->count(); ++k) {
                PartListItem* r = list->row(k);
                // A group's row is recognised by having a group but no model, and the right one by
                // holding m[i] among its models.
                if (!r->model && r->group && std::find(r->setupModels().begin(), r->setupModels().end(),
                                                       m[std::size_t(i)]) != r->setupModels().end())
                    r->collapseBox()->setChecked(true);
            }
        }
        g.setPickedModel(c.picks);
        QCoreApplication::processEvents();
        list->updateList();
        // Picks may only reach some trays; the expectation follows the scene.
        bool sawOtherTrayGroup = false;
        for (int k = 0; k < list->list()->count(); ++k) {
            SCOPED_TRACE(k);
            PartListItem* r = list->row(k);
            const graph::ModelPtrs& models = r->setupModels();
            ASSERT_FALSE(models.empty());
            // The first model can speak for the whole row, because the members of a group are on
            // the same tray here.
            const bool enabled = g.modelInCurrentTray(models.front());
            bool opened = false;
            if (!r->model)
                opened = std::any_of(models.begin(), models.end(), [&](const auto& x) { return g.isModelPicked(x); });
            // Checked after the loop, so a case fails if it never met a group on another tray,
            // which is the situation this test is about.
            sawOtherTrayGroup |= !r->model && !enabled;
            // The two steps, through the row's own interface.
            PartListItem twoSteps;
            twoSteps.setup(r->group, r->model, 1, false, false, enabled, 0);
            if (opened)
                twoSteps.updateCollapseStatus(false);
            const std::vector<QWidget*> got = rowWidgets(r);
            const std::vector<QWidget*> want = rowWidgets(&twoSteps);
            for (std::size_t w = 0; w < got.size(); ++w)
                EXPECT_EQ(got[w]->isEnabled(), want[w]->isEnabled()) << "widget " << w;
            EXPECT_EQ(r->pickBox()->isEnabled(), enabled);
            // A plain model's collapse box stays disabled. For a group on another tray the pick
            // box is disabled, but the collapse box becomes usable once a picked member has opened
            // it: enabled is false, opened is true, so the result is true.
            EXPECT_EQ(r->collapseBox()->isEnabled(), !r->model && (enabled || opened));
            if (opened) {
                EXPECT_FALSE(list->isCollapsed(r->group));
            }
        }
        EXPECT_TRUE(sawOtherTrayGroup);

        // Watching starts after the first refresh, so only the second one, with nothing left to
        // change, is counted.
        EnabledChanges changes;
        for (int k = 0; k < list->list()->count(); ++k)
            for (QWidget* w : rowWidgets(list->row(k)))
                w->installEventFilter(&changes);
        list->updateList();
        EXPECT_EQ(changes.count, 0);
        // Taken off again before the counter goes out of scope at the end of this case.
        for (int k = 0; k < list->list()->count(); ++k)
            for (QWidget* w : rowWidgets(list->row(k)))
                w->removeEventFilter(&changes);
    }
}

// The list keeps the order of its last sort while the names stay as they
// are; a change of language re-sorts with the new language's collator.
TEST_F(PartList, LanguageChangeReordersUnchangedNames)
{
    // The language is a process-wide setting and is put back at the end, since other tests sort
    // names too.
    const QString language = ConfigMgr::general().language;
    graph::ModelPtr a = load("阿.stl");
    graph::ModelPtr b = load("波.stl");
    ASSERT_TRUE(a && b);
    GraphMgr& g = GraphMgr::inst();
    const QString an = g.getModelName(a);
    const QString bn = g.getModelName(b);
    // Sorts under whatever language is set at the moment of the call, so it has to be called after
    // the language is switched.
    const auto expected = [&] {
        QStringList sorted{an, bn};
        std::sort(sorted.begin(), sorted.end(), partNameLess);
        return sorted;
    };
    ConfigMgr::general().language = QStringLiteral("en_US");
    const QStringList english = expected();
    list->updateList();
    // The second refresh finds the same names and language and must keep the order.
    list->updateList();
    EXPECT_EQ(names(), english);
    ConfigMgr::general().language = QStringLiteral("zh_CN");
    const QStringList chinese = expected();
    // If both languages gave the same order, the last check would pass even without a new sort.
    // The names are chosen to differ: by code point 波 (U+6CE2) precedes 阿 (U+963F), while by
    // pinyin "a" precedes "bo".
    ASSERT_NE(english, chinese) << "the two collators order these names alike";
    // No name has changed and no event is sent, so the refresh has to notice the new language
    // itself.
    list->updateList();
    EXPECT_EQ(names(), chinese);
    ConfigMgr::general().language = language;
}
