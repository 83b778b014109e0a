// The after-load options dialog and the model information dialog.
#include "TestSupport.h"
#include "WorkspaceFixture.h"

#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"
#include "workspace/ModelConfirmDlg.h"
#include "workspace/ModelInfoDlg.h"

#include <ModalDriver.h>

#include <logging/EventTracker.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace wstest {
extern uitest::ScratchHome* scratch;
}

namespace {

struct StoredGeneral
{
    QString autoLayout;
    QString autoCheck;
    QString confirm;
};

// Reads the settings back from the file's path instead of the live ConfigMgr values. A missing key
// gives an empty string, which matches neither "true" nor "false", so a value that was never
// stored fails the comparison.
StoredGeneral readStored()
{
    QSettings file(wstest::scratch->configPath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("general_"));
    return {file.value(QStringLiteral("autoLayoutToPlatform")).toString(),
            file.value(QStringLiteral("autoCheckModel")).toString(), file.value(QStringLiteral("modelConfirm")).toString()};
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

TEST(ModelConfirm, OkStoresTheChoicesAndTracksTheCheck)
{
    struct Case
    {
        bool layoutBefore, checkBefore; // settings when the dialog opens
        bool layout, check, doNotShow;  // what the user leaves ticked
    };
    // In the first three rows at least one choice differs from the setting the dialog opens with,
    // and the last row confirms without a change.
    const Case cases[] = {
        {true, false, true, false, false}, {true, false, false, true, true},
        {false, true, true, false, true},  {false, false, false, false, false},
    };
    for (const Case& c : cases) {
        CfgGeneral& general = ConfigMgr::general();
        general.autoLayoutToPlatform = c.layoutBefore;
        general.autoCheckModel = c.checkBefore;
        general.modelConfirm = true;
        ModelConfirmDlg dialog(nullptr);
        dialog.doNotShowBox()->setChecked(true); // a previous opening left it ticked
        // The event queue is shared by the whole process, so the test compares against the count
        // at this point and not against zero.
        const int before = EventTracker::instance()->queuedEvents();
        bool shownAsSet = false;
        // exec() blocks until the dialog closes, so the user's part has to be registered
        // beforehand. The opening state is recorded inside the callback, before the boxes are
        // changed, and is checked after exec() returns.
        auto seen = uitest::onNextModal([&](QWidget*) {
            shownAsSet = !dialog.doNotShowBox()->isChecked() && dialog.layoutBox()->isChecked() == c.layoutBefore &&
                         dialog.defectBox()->isChecked() == c.checkBefore;
            dialog.layoutBox()->setChecked(c.layout);
            dialog.defectBox()->setChecked(c.check);
            dialog.doNotShowBox()->setChecked(c.doNotShow);
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        ASSERT_TRUE(seen->seen);
        EXPECT_EQ(seen->title, QStringLiteral("Model Loading Confirmation"));
        EXPECT_TRUE(shownAsSet);
        EXPECT_EQ(general.autoLayoutToPlatform, c.layout);
        EXPECT_EQ(general.autoCheckModel, c.check);
        // The box asks not to show the dialog again, so the stored flag is its inverse.
        EXPECT_EQ(general.modelConfirm, !c.doNotShow);
        const StoredGeneral stored = readStored();
        EXPECT_EQ(stored.autoLayout, boolText(c.layout));
        EXPECT_EQ(stored.autoCheck, boolText(c.check));
        EXPECT_EQ(stored.confirm, boolText(!c.doNotShow));
        // Ticking the defect check queues one event; leaving it unticked queues none.
        EXPECT_EQ(EventTracker::instance()->queuedEvents(), before + (c.check ? 1 : 0));
    }
}

TEST(ModelConfirm, ClosingStoresNothing)
{
    CfgGeneral& general = ConfigMgr::general();
    general.autoLayoutToPlatform = true;
    general.autoCheckModel = false;
    general.modelConfirm = true;
    // Writes the starting values to the file, so the "true" read back below does not depend on
    // what an earlier test stored.
    ConfigMgr::syncGeneral();
    ModelConfirmDlg dialog(nullptr);
    const int before = EventTracker::instance()->queuedEvents();
    auto seen = uitest::onNextModal([&](QWidget*) {
        // All three boxes are set to the opposite of the current settings, so a value stored by
        // mistake would show up below.
        dialog.layoutBox()->setChecked(false);
        dialog.defectBox()->setChecked(true);
        dialog.doNotShowBox()->setChecked(true);
        uitest::saveArtefact(&dialog, QStringLiteral("workspace-model-confirm"));
        QTest::mouseClick(dialog.titleBar()->closeButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(seen->seen);
    EXPECT_TRUE(general.autoLayoutToPlatform);
    EXPECT_FALSE(general.autoCheckModel);
    EXPECT_TRUE(general.modelConfirm);
    EXPECT_EQ(readStored().confirm, QStringLiteral("true"));
    EXPECT_EQ(EventTracker::instance()->queuedEvents(), before);
}

class ModelInfo : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing runs without a
        // usable context.
        ASSERT_TRUE(wstest::view().valid) << "no OpenGL 3.3 core context";
        wstest::resetScene();
    }
    QTemporaryDir dir;
};

namespace {

struct InfoRows
{
    QStringList values;
    QVector<bool> visible;
};

// Opens the dialog, copies its rows and closes it with OK. The rows must be read while the dialog
// is open, because isVisible() is false for a label whose window is hidden, whatever its own
// state.
InfoRows runInfo(ModelInfoDlg& dialog, const QString& artefact)
{
    InfoRows rows;
    auto seen = uitest::onNextModal([&](QWidget*) {
        for (int row = 0; row < ModelInfoDlg::RowCount; ++row) {
            rows.values << dialog.valueLabel(row)->text();
            rows.visible << dialog.valueLabel(row)->isVisible();
        }
        uitest::saveArtefact(&dialog, artefact);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    dialog.exec();
    EXPECT_TRUE(seen->seen);
    return rows;
}

} // namespace

TEST_F(ModelInfo, MeshAndContourRows)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs box;
    ASSERT_EQ(wstest::facadeLoad(wstest::writeBox(dir.filePath("gear.stl"), 20.0f, 15.5f, 8.25f), box), 0);
    ASSERT_EQ(box.size(), 1u);
    g.setPickedModel(box);
    ModelInfoDlg dialog(nullptr);
    InfoRows rows = runInfo(dialog, QStringLiteral("workspace-model-info-mesh"));
    ASSERT_EQ(rows.values.size(), 6);
    EXPECT_EQ(rows.values[0], g.getModelName(box.front()));
    EXPECT_EQ(rows.values[1], QStringLiteral("20.00 x 15.50 x 8.25 mm"));
    // A box has six sides of two triangles each.
    EXPECT_EQ(rows.values[2], QStringLiteral("12"));
    // A box has eight corners, so the row is given a lower bound and no exact number.
    EXPECT_GE(rows.values[3].toInt(), 8);
    // A mesh leaves the last two rows hidden. The contour file below hides rows 2 and 3 and shows
    // these two.
    EXPECT_EQ(rows.visible, (QVector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(dialog.titleLabel(ModelInfoDlg::SizeRow)->text(), QStringLiteral("Dimensions:"));

    graph::ModelPtrs slc;
    const QString slcPath = wstest::writeSlc(dir.filePath("ring.slc"), 10.0f, 30, 0.1f);
    ASSERT_FALSE(slcPath.isEmpty());
    ASSERT_EQ(wstest::facadeLoad(slcPath, slc), 0);
    ASSERT_EQ(slc.size(), 1u);
    g.setPickedModel(slc);
    // The same dialog object opens a second time, so row visibility left from the mesh would be
    // noticed.
    rows = runInfo(dialog, QStringLiteral("workspace-model-info-slc"));
    ASSERT_EQ(rows.values.size(), 6);
    EXPECT_EQ(rows.values[4], QStringLiteral("0.100 mm"));
    EXPECT_EQ(rows.values[5], QStringLiteral("30"));
    EXPECT_EQ(rows.visible, (QVector<bool>{true, true, false, false, true, true}));
}

TEST_F(ModelInfo, NothingPickedShowsNothing)
{
    GraphMgr::inst().setPickedModel({});
    ModelInfoDlg dialog(nullptr);
    // No modal callback is registered: exec() has to return by itself, and a dialog that did open
    // would block the test here.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}
