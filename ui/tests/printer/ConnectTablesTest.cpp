// The connection dialog's ink, pattern and style pages.
#include "FacadeFixture.h"
#include "LinkSupport.h"
#include "TestSupport.h"
#include "ModalDriver.h"
#include "core/UiStateMgr.h"
#include "printer/ConnectTables.h"

#include "util/Utils.h"

#include <com/ComDatMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// The rows cover slots 0 to 6, so boxes 7 and -1 show nowhere. Slot 2 comes twice, with 300 and
// then 20 grams, and the row ends at "20g".
TEST(ConnectInk, BoxesByChannelTheLaterDuplicateWins)
{
    ConnectInkWgt page;
    for (int ink = 0; ink < 7; ++ink)
        EXPECT_EQ(page.row(InkType(ink))->valueLabel()->text(), "-") << ink;
    com::ComDatMgr& cache = *com::ComDatMgr::inst();
    using printertest::inkBox;
    cache.materialBox.boxes = {inkBox(7, 9), inkBox(-1, 8), inkBox(2, 300), inkBox(0, 120), inkBox(2, 20)};
    page.onMaterialBoxUpdated();
    EXPECT_EQ(page.row(InkCyan)->valueLabel()->text(), "20g");  // box 2 is cyan
    EXPECT_EQ(page.row(InkYellow)->valueLabel()->text(), "120g");
    EXPECT_EQ(page.row(InkMagenta)->valueLabel()->text(), "-");
    // The page's data keeps all five boxes as they came, the duplicate and the two without a row
    // included.
    EXPECT_EQ(page.getData().inkBoxes.size(), 5);
    // Being connected again leaves the values alone; losing the connection clears both the rows
    // and the page's data.
    page.onConnectChanged(true);
    EXPECT_EQ(page.row(InkCyan)->valueLabel()->text(), "20g");
    page.onConnectChanged(false);
    for (int ink = 0; ink < 7; ++ink)
        EXPECT_EQ(page.row(InkType(ink))->valueLabel()->text(), "-") << ink;
    EXPECT_TRUE(page.getData().inkBoxes.isEmpty());
    // The cache is a singleton, so the boxes would otherwise show up in later tests.
    cache.materialBox.boxes.clear();
}

// The simulator names its boxes as a printer does: the box the GUI shows as
// cyan is the one called "Cyan", and so on for every slot.
TEST(ConnectInk, TheSimulatorsBoxesShowUnderTheirOwnNames)
{
    comsim::PrinterSim sim;
    // The state can be read without starting the simulator, so no link is needed here.
    const QJsonArray boxes = QJsonDocument::fromJson(sim.stateLine()).object().value("inkBoxes").toArray();
    ASSERT_EQ(boxes.size(), 7);
    for (const QJsonValue& value : boxes) {
        const QJsonObject box = value.toObject();
        QString name = box.value("name").toString();
        if (name == "Clear")
            name = "Transparent";  // the GUI's word for the clear ink
        // A box without an index gives -1 and not 0, which would pass for the first slot.
        const int slot = box.value("physicsIndex").toInt(-1);
        EXPECT_EQ(Utils::inkName(Utils::getInkType(slot)), name) << "slot " << slot;
    }
}

// Up to 180 the width is fixed at 210; beyond that it is the measured text plus 40, so 181 gives
// 221 and 300 gives 340.
TEST(ConnectPattern, CellWidthGrowsOnlyPast180)
{
    struct Case {
        int measured, width;
    };
    for (const Case& c : {Case{0, 210}, Case{180, 210}, Case{181, 221}, Case{300, 340}})
        EXPECT_EQ(TableWidgetItemPattern::widthFor(c.measured), c.width) << c.measured;
}

TEST(ConnectPattern, SelectingWritesThePatternOnce)
{
    ConnectWidgetPattern page;
    com::precision_option_t fine;
    fine.name = "Fine";
    fine.layerText = "14µm";
    fine.volume = "180x120x100 mm";
    auto* cell = new TableWidgetItemPattern(&page, 210, 152, fine);
    page.addItem(cell);
    page.refreshTable();
    // The spies are set up after the cell is in the table, so they count what selecting does and
    // nothing from the filling.
    QSignalSpy status(&UiStateMgr::inst(), &UiStateMgr::statusChanged);
    QSignalSpy chosen(&page, &ConnectWidget::itemSelected);
    cell->setSelected(true);
    EXPECT_EQ(UiStateMgr::inst().status.precision.name, "Fine");
    EXPECT_EQ(status.count(), 1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][1].toString(), "Fine");
    cell->setSelected(true);  // already chosen: nothing reaches the UI state
    EXPECT_EQ(status.count(), 1);
    UiStateMgr::inst().setStatus(DatStatus(), nullptr);
}

// Puts one material with five styles and a known machine into the shared UI state before a page is
// made, and clears it all afterwards.
class ConnectStyle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        com::material_option_t option;
        // The ratios spread from 105/100/95 for the first style to 125/100/75 for the fifth.
        for (int i = 1; i <= 5; ++i)
            option.styles.append(com::style_option_t{i, QString("Style%1").arg(i), 100.0 + 5 * i, 100.0, 100.0 - 5 * i});
        // Index 2 holds the third style, which the loop gave 115/100/85. The new values turn into
        // 1.2 and 0.8 in the scene and differ from those of the other four.
        option.styles[2] = com::style_option_t{3, "Style3", 120, 100, 80};
        UiStateMgr::inst().materials = {option};
        UiStateMgr::inst().materialIndex = 0;
        DatStatus status;
        status.printer.machineId = MachineTS270;
        status.style.styleName = "Style3";
        UiStateMgr::inst().setStatus(status, nullptr);
    }
    void TearDown() override
    {
        UiStateMgr::inst().materials.clear();
        UiStateMgr::inst().materialIndex = -1;
        UiStateMgr::inst().setStatus(DatStatus(), nullptr);
    }
};

// Five cells fill two columns row by row, newest first. Style3 is at index 2 in either direction,
// so the grid positions, not the selected index, prove the order.
TEST_F(ConnectStyle, NewestFirstWithTheAddButtonLastAndTheSavedStyleChosen)
{
    ConnectWidgetStyle page;
    page.resize(700, 600);
    page.show();
    // Empties the log so that the ratio found below comes from filling the page.
    facadetest::managers().log.take();
    emit UiStateMgr::inst().stylesChanged();
    ASSERT_EQ(page.cells().size(), 5);
    // Gives null for an empty place, so a missing cell fails the check instead of crashing it.
    auto at = [&](int row, int column) -> QWidget* {
        QLayoutItem* item = page.grid()->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    };
    const char* expected[3][2] = {{"Style5", "Style4"}, {"Style3", "Style2"}, {"Style1", nullptr}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            auto* cell = qobject_cast<TableWidgetItemStyle*>(at(row, column));
            // The place without an expected style, row 2 and column 1, is skipped here and checked
            // below as the add button's.
            if (expected[row][column]) {
                ASSERT_NE(cell, nullptr) << row << "," << column;
                EXPECT_EQ(cell->option().styleName, expected[row][column]);
            }
        }
    EXPECT_EQ(at(2, 1), page.addButton());
    EXPECT_EQ(page.selectedIndex(), 2);
    EXPECT_TRUE(page.cells()[2]->selected);
    // The chosen style's ratios reach the scene as fractions.
    bool scaled = false;
    for (const std::string& line : facadetest::managers().log.take())
        scaled = scaled || line.rfind("setScaleRatio(1.2", 0) == 0;
    EXPECT_TRUE(scaled);
    // The UI state keeps percentages, 80.0, while the scene is given fractions.
    EXPECT_DOUBLE_EQ(UiStateMgr::inst().status.style.zScaleRatio, 80.0);
    QTest::qWait(50);  // cells placed in a shown grid appear on the next turn
    uitest::saveArtefact(&page, "printer-wizard-styles");
}

TEST_F(ConnectStyle, WithoutAKnownMachineOnlyTheAddButtonStays)
{
    // Changes the machine alone; the styles and the saved choice stay, so the empty table is due
    // to the unknown machine.
    DatStatus status = UiStateMgr::inst().status;
    status.printer.machineId = MachineNotConnected;
    UiStateMgr::inst().setStatus(status, nullptr);
    ConnectWidgetStyle page;
    QSignalSpy chosen(&page, &ConnectWidget::itemSelected);
    page.onStylesChanged();
    EXPECT_TRUE(page.cells().isEmpty());
    ASSERT_EQ(chosen.count(), 1);
    // The page still reports, with false, that nothing is chosen, so a listener can drop an
    // earlier choice.
    EXPECT_FALSE(chosen[0][0].toBool());
    ASSERT_NE(page.grid()->itemAtPosition(0, 0), nullptr);
    EXPECT_EQ(page.grid()->itemAtPosition(0, 0)->widget(), page.addButton());
}

TEST_F(ConnectStyle, TheAddButtonOpensTheEditor)
{
    ConnectWidgetStyle page;
    // Armed before the click handler runs, because the editor is modal and must be closed for
    // onAddClicked to return.
    auto seen = uitest::onNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    page.onAddClicked();
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->title, "Style");
}

} // namespace
