// The edit panels over the real facade: move, rotate, scale, array, auto
// layout and base face.
#include "TestSupport.h"
#include "WorkerFixture.h"
#include "WorkspaceFixture.h"

#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "task/TaskLoadFile.h"
#include "task/TaskMgr.h"
#include "workspace/ArrayDlg.h"
#include "workspace/AutoLayoutDlg.h"
#include "workspace/MoveDlg.h"
#include "workspace/RotateDlg.h"
#include "workspace/ScaleDlg.h"
#include "workspace/SelectBaseWgt.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <bramesh/Maths.h>
#include <bramesh/Matrix3.h>
#include <graph/ModelManager.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Each test gets an empty scene, a visible host window as the panel's parent, and models written
// as box files to a temporary directory and loaded through the facade. Panels are driven by their
// own controls, while most results are read back from GraphMgr and UiStateMgr, so a panel that
// merely displays the right number does not pass.
class Panels : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test loads models
        // without a valid view.
        ASSERT_TRUE(wstest::view().valid) << "no OpenGL 3.3 core context";
        wstest::resetScene();
        // The mode lives in a singleton and would carry over from the previous test. Several tests
        // expect a panel to return to EditMove when it hides.
        UiStateMgr::inst().setModelEditMode(EditMove, nullptr);
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(uitest::waitExposed(&host));
    }
    // Gives null when the load reports an error or does not yield exactly one model, so callers
    // assert on the result before using it.
    graph::ModelPtr load(const char* name, float sx = 20.0f, float sy = 15.5f, float sz = 8.25f)
    {
        graph::ModelPtrs models;
        const QString path = wstest::writeBox(dir.filePath(QString::fromLatin1(name)), sx, sy, sz);
        if (wstest::facadeLoad(path, models) != 0 || models.size() != 1)
            return nullptr;
        return models.front();
    }
    static void typeValue(QDoubleSpinBox* spin, double value)
    {
        spin->setValue(value); // keyboard tracking is off: one valueChanged, as at the end of an edit
    }
    // Packs the three out parameters into an array, so a test can compare a whole position with
    // one EXPECT_EQ.
    static std::array<float, 3> pos()
    {
        std::array<float, 3> p{};
        GraphMgr::inst().getPickedModelPos(p[0], p[1], p[2]);
        return p;
    }
    static std::array<float, 3> size()
    {
        std::array<float, 3> s{};
        GraphMgr::inst().getPickedModelSize(s[0], s[1], s[2]);
        return s;
    }
    // Reads by model and not by pick, so the rotation of one model can be checked while several
    // are picked.
    static bramesh::Matrix3 rotationOf(const graph::ModelPtr& m)
    {
        graph::ModelInfo info;
        GraphMgr::inst().getModelInfo(m, info, false);
        return info.rotation;
    }
    QTemporaryDir dir;
    QWidget host;
};

} // namespace

TEST_F(Panels, MoveByTheTypedDifference)
{
    graph::ModelPtr m = load("move.stl");
    ASSERT_TRUE(m);
    GraphMgr& g = GraphMgr::inst();
    g.setPickedModel({m});
    MoveDlg dlg(&host);
    dlg.show();
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditMove);
    ASSERT_TRUE(dlg.spin(0)->isEnabled());
    const auto before = pos();
    EXPECT_NEAR(dlg.spin(0)->value(), before[0], 0.01);
    // The shown value moves nothing and records no edit.
    const bool undoBefore = g.canUndoEdit();
    dlg.spin(0)->setValue(dlg.spin(0)->value());
    // The box gets a position 0.0004 away from the current one. That must count as no change, so
    // the position is then compared exactly, without a tolerance.
    typeValue(dlg.spin(1), double(before[1]) + 0.0004);
    EXPECT_EQ(pos(), before);
    EXPECT_EQ(g.canUndoEdit(), undoBefore);
    // The box takes an absolute coordinate, and the model moves by the difference: typing start +
    // 12.5 shifts X by 12.5 and leaves Y where it was.
    typeValue(dlg.spin(0), double(before[0]) + 12.5);
    const auto after = pos();
    EXPECT_NEAR(after[0] - before[0], 12.5f, 0.01f);
    EXPECT_NEAR(after[1], before[1], 0.001f);
    EXPECT_NEAR(dlg.spin(0)->value(), after[0], 0.01);
    EXPECT_TRUE(g.canUndoEdit());
    uitest::saveArtefact(&dlg, QStringLiteral("workspace-panel-move"));
    // Nothing picked: disabled.
    g.setModelsPicked({m}, false);
    ASSERT_EQ(g.getPickedModelCnt(), 0);
    EXPECT_FALSE(dlg.spin(0)->isEnabled());
    EXPECT_FALSE(dlg.platformButton()->isEnabled());
}

TEST_F(Panels, RotateTypedAnglesAndQuarterTurns)
{
    graph::ModelPtr a = load("rot-a.stl");
    graph::ModelPtr b = load("rot-b.stl");
    ASSERT_TRUE(a && b);
    GraphMgr& g = GraphMgr::inst();
    g.setPickedModel({a});
    // Set again just before the dialog is built, so the EditRotate checked below comes from the
    // dialog.
    UiStateMgr::inst().setModelEditMode(EditMove, nullptr);
    RotateDlg dlg(&host);
    dlg.show();
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditRotate);
    typeValue(dlg.spin(0), 90.0);
    bramesh::Matrix3 expected;
    // The box works in degrees and the matrix in radians, so 90 becomes pi/2 here.
    expected.fromEulerAnglesXYZ(90.0f * bramesh::Math::deg2Rad, 0, 0);
    const bramesh::Matrix3 r = rotationOf(a);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(r.m[i][j], expected.m[i][j], 1e-4f) << i << "," << j;
    // One decimal and a degree sign. The untouched axes must read 0.0, which also rules out a
    // "-0.0" left by converting the matrix back to angles.
    EXPECT_EQ(dlg.spin(0)->text(), QStringLiteral("90.0°"));
    EXPECT_EQ(dlg.spin(1)->text(), QStringLiteral("0.0°"));
    EXPECT_EQ(dlg.spin(2)->text(), QStringLiteral("0.0°"));
    uitest::saveArtefact(&dlg, QStringLiteral("workspace-panel-rotate"));

    // Two models: both turn by the rotation computed from the first.
    g.setPickedModel({a, b});
    typeValue(dlg.spin(2), 30.0);
    bramesh::Matrix3 turn;
    turn.fromEulerAnglesXYZ(90.0f * bramesh::Math::deg2Rad, 0, 30.0f * bramesh::Math::deg2Rad);
    // Model a goes from (90, 0, 0) to (90, 0, 30), and target times inverse of the old rotation is
    // the turn between them. Model b was unrotated, so its whole rotation afterwards must equal
    // that turn, not a's angles.
    const bramesh::Matrix3 d = turn * expected.inverse(0.001f);
    const bramesh::Matrix3 rb = rotationOf(b);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(rb.m[i][j], d.m[i][j], 1e-4f) << i << "," << j;

    // Quarter-turn button about Z on the selection.
    g.resetPickedModelRotation();
    g.setPickedModel({b});
    QTest::mouseClick(dlg.quarterButton(2), Qt::LeftButton);
    EXPECT_NEAR(dlg.spin(2)->value(), 90.0, 0.05);
    dlg.hide();
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditMove);
}

// A half turn about X or Y keeps stacked contour layers horizontal, whereas a free angle or a
// quarter turn would tilt them. Turning about Z leaves them horizontal at any angle, so that axis
// keeps its angle box and quarter-turn button.
TEST_F(Panels, RotateOfAContourModelOffersHalfTurns)
{
    graph::ModelPtrs slc;
    ASSERT_EQ(wstest::facadeLoad(wstest::writeSlc(dir.filePath("turn.slc"), 10.0f, 10, 0.1f), slc), 0);
    GraphMgr::inst().setPickedModel(slc);
    RotateDlg dlg(&host);
    // isVisible() is true only for children of a shown window, so the button checks below depend
    // on this call.
    dlg.show();
    EXPECT_FALSE(dlg.spin(0)->isEnabled());
    EXPECT_FALSE(dlg.spin(1)->isEnabled());
    EXPECT_TRUE(dlg.spin(2)->isEnabled());
    EXPECT_TRUE(dlg.halfButton(0)->isVisible());
    EXPECT_FALSE(dlg.quarterButton(0)->isVisible());
    EXPECT_TRUE(dlg.quarterButton(2)->isVisible());
}

TEST_F(Panels, ScaleUniformSingleAxisAndFlat)
{
    graph::ModelPtr m = load("scale.stl", 20.0f, 10.0f, 8.0f);
    ASSERT_TRUE(m);
    GraphMgr& g = GraphMgr::inst();
    g.setPickedModel({m});
    ScaleDlg dlg(&host);
    dlg.show();
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditScale);
    EXPECT_NEAR(dlg.sizeSpin(0)->value(), 20.0, 0.01);
    EXPECT_EQ(dlg.percentSpin(2)->value(), 100.0);

    // Uniform 50 %: every extent halves, all percentages 50.
    typeValue(dlg.percentSpin(0), 50.0);
    auto s = size();
    EXPECT_NEAR(s[0], 10.0f, 0.01f);
    EXPECT_NEAR(s[1], 5.0f, 0.01f);
    EXPECT_NEAR(s[2], 4.0f, 0.01f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(dlg.percentSpin(i)->value(), 50.0, 0.01);

    // Uniform off: a Z size alone; X 200 % then 100 %.
    dlg.uniformBox()->setChecked(false);
    // Percentages refer to the original size, not the current one: 6 of the original 8 is 75 %,
    // although Z stood at 4 just before. X keeps its 10 and its 50 %.
    typeValue(dlg.sizeSpin(2), 6.0);
    s = size();
    EXPECT_NEAR(s[0], 10.0f, 0.01f);
    EXPECT_NEAR(s[2], 6.0f, 0.01f);
    EXPECT_NEAR(dlg.percentSpin(0)->value(), 50.0, 0.01);
    EXPECT_NEAR(dlg.percentSpin(2)->value(), 75.0, 0.01);
    // 100 % must bring back the original 20. Measured against the current size it would leave X at
    // 10.
    typeValue(dlg.percentSpin(0), 100.0);
    EXPECT_NEAR(size()[0], 20.0f, 0.01f);
    typeValue(dlg.percentSpin(0), 50.0);
    EXPECT_NEAR(size()[0], 10.0f, 0.01f);
    EXPECT_NEAR(dlg.percentSpin(0)->value(), 50.0, 0.01);
    uitest::saveArtefact(&dlg, QStringLiteral("workspace-panel-scale"));
    dlg.hide();
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditMove);
}

TEST_F(Panels, ScaleOfAFlatAxisScalesNothing)
{
    // A flat plate: no height at all (the small-object prompt is declined).
    auto prompt = uitest::answerNextModal(QStringLiteral("No"));
    graph::ModelPtr plate = load("flat.stl", 10.0f, 10.0f, 0.0f);
    EXPECT_TRUE(prompt->seen);
    ASSERT_TRUE(plate);
    GraphMgr& g = GraphMgr::inst();
    g.setPickedModel({plate});
    const auto before = size();
    // If the loaded plate has a height after all, there is no flat axis to test, so the test is
    // skipped rather than failed.
    if (before[2] > 0.0f)
        GTEST_SKIP() << "the contour model has a height of " << before[2];
    ScaleDlg dlg(&host);
    dlg.show();
    dlg.uniformBox()->setChecked(false);
    const bool undo = g.canUndoEdit();
    // No factor turns an extent of 0 into 5, so the entry must leave the size exactly as it was
    // and record no undo step.
    typeValue(dlg.sizeSpin(2), 5.0);
    EXPECT_EQ(size(), before);
    EXPECT_EQ(g.canUndoEdit(), undo);
    // Maximise keeps the percentage of the flat axis.
    const double z = dlg.percentSpin(2)->value();
    QTest::mouseClick(dlg.maximizeButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.percentSpin(2)->value(), z);
}

TEST_F(Panels, ArrayTotalsPreviewAndReturn)
{
    graph::ModelPtr a = load("arr-a.stl", 5, 5, 5);
    graph::ModelPtr b = load("arr-b.stl", 5, 5, 5);
    ASSERT_TRUE(a && b);
    GraphMgr& g = GraphMgr::inst();
    g.setPickedModel({a});
    ArrayDlg dlg(&host);
    QSignalSpy exits(&dlg, &ArrayDlg::exitUI);
    dlg.show();
    // One picked model gives 9, and two give 18 below: the total is the number of places times the
    // number of picked models, and it follows the pick while the dialog is open.
    EXPECT_EQ(dlg.totalLabel()->text(), QStringLiteral("9"));
    g.setPickedModel({a, b});
    EXPECT_EQ(dlg.totalLabel()->text(), QStringLiteral("18"));
    g.setPickedModel({a});
    // (A preview of a million copies is not built here: the figure alone.)
    EXPECT_EQ(ArrayDlg::totalText(100, 100, 100, 1), QStringLiteral("1e+06"));
    EXPECT_EQ(ArrayDlg::totalText(100, 100, 10, 1), QStringLiteral("100000"));
    // Counts of 2, 2 and 1 make four places. The original takes one of them, which is why three
    // models are added further down.
    for (int i = 0; i < 3; ++i)
        dlg.countBox(i)->setValue(i == 2 ? 1 : 2);
    uitest::saveArtefact(&dlg, QStringLiteral("workspace-panel-array"));
    // Closing removes the preview: no model is added.
    const int count = g.getAllModelCnt();
    dlg.hide();
    EXPECT_EQ(g.getAllModelCnt(), count);
    // Hiding from outside is not an exit request, so the signal stays silent until Return is
    // pressed.
    EXPECT_EQ(exits.count(), 0);
    // Return in a box makes the copies.
    dlg.show();
    dlg.countBox(0)->setFocus();
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(g.getAllModelCnt(), count + 3);
    // Other keys are swallowed.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    // The dialog is also still open after Return: it reports the exit by signal and leaves closing
    // to its owner.
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(Panels, AutoLayoutRunsTheTaskAndClearsTheRegion)
{
    graph::ModelPtr a = load("lay-a.stl", 10, 10, 10);
    graph::ModelPtr b = load("lay-b.stl", 10, 10, 10);
    ASSERT_TRUE(a && b);
    GraphMgr& g = GraphMgr::inst();
    // Pressing OK must show b again, which is checked after the click.
    g.setModelsShown({b}, false);
    AutoLayoutDlg dlg(&host);
    QSignalSpy exits(&dlg, &AutoLayoutDlg::exitUI);
    dlg.show();
    ASSERT_TRUE(dlg.okButton()->isEnabled());
    // Created before the click, so a task that stops quickly is still counted.
    QSignalSpy stopped(&TaskMgr::inst(), &TaskMgr::taskStoped);
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_TRUE(g.isModelShown(b));
    // Waits for the stop signal and for an idle worker, since the blocking task below needs the
    // worker free.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() > 0 && !TaskMgr::inst().isBusy(); }, 60000));

    // While the worker is busy: nothing starts, the region is cleared.
    wstest::BlockingTask task;
    ASSERT_TRUE(wstest::startBlocking(task));
    // Lets the dialog hear about the started task before its button is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    dlg.getSelectedFrame(bramesh::AABB(bramesh::Vector3(0, 0, 0), bramesh::Vector3(50, 50, 50)));
    // Created after the blocking task has started, so that start is not counted and any count
    // would come from the click.
    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    EXPECT_TRUE(dlg.okButton()->isEnabled()); // the reported box enables OK
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 2);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(dlg.frame().getSize().x, 0.0f);
    // The worker has to let go of the task before the scene is reset and before the local task
    // object goes out of scope.
    ASSERT_TRUE(wstest::finishBlocking(task));
    QCoreApplication::processEvents();
    // An empty tray disables everything.
    wstest::resetScene();
    QCoreApplication::processEvents();
    dlg.hide();
    dlg.show();
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    EXPECT_FALSE(dlg.spaceBox()->isEnabled());
}

TEST_F(Panels, BaseFaceModes)
{
    graph::ModelPtr m = load("base.stl", 30, 20, 6);
    ASSERT_TRUE(m);
    GraphMgr& g = GraphMgr::inst();
    SelectBaseWgt wgt(&host); // built before the pick, as the tool bar builds it
    EXPECT_FALSE(wgt.maxPlaneButton()->isEnabled());
    g.setPickedModel({m});
    // The box is 30 x 20 x 6. Turned 90 degrees about X it stands 20 high on its 30 x 6 face.
    g.rotatePickedModel(1, 0, 0, 90.0f); // stands on a small face
    const float tall = size()[2];
    QSignalSpy exits(&wgt, &SelectBaseWgt::exitUI);
    wgt.show();
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditNone);
    ASSERT_TRUE(wgt.maxPlaneButton()->isEnabled());
    // Manual picking holds rotate mode 1 and disables Max Plane.
    wgt.manualButton()->setChecked(true);
    EXPECT_EQ(UiStateMgr::inst().modelRotateMode, RotateBaseFace);
    EXPECT_FALSE(wgt.maxPlaneButton()->isEnabled());
    // Emitted by hand to stand for a finished snap: the rotate mode falls back to free, but the
    // button stays checked, so the two are separate states.
    emit g.snapChanged();
    EXPECT_EQ(UiStateMgr::inst().modelRotateMode, RotateFree);
    EXPECT_TRUE(wgt.manualButton()->isChecked());
    // Max Plane is disabled while manual picking is on, and a click on a disabled button would do
    // nothing.
    wgt.manualButton()->setChecked(false);
    // Max Plane puts the box on its largest face.
    QTest::mouseClick(wgt.maxPlaneButton(), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_LT(size()[2], tall);
    // The largest face is 30 x 20, so lying on it the box is 6 high again.
    EXPECT_NEAR(size()[2], 6.0f, 0.05f);
    // Hiding with manual on resets both modes silently.
    wgt.manualButton()->setChecked(true);
    wgt.hide();
    EXPECT_FALSE(wgt.manualButton()->isChecked());
    EXPECT_EQ(UiStateMgr::inst().modelRotateMode, RotateFree);
    EXPECT_EQ(UiStateMgr::inst().modelEditMode, EditMove);
}
