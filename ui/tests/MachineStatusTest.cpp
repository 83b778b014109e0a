/*
 * Drives the printer status panel and its collapsed bar against a simulated printer reached over a
 * real local connection. Data goes from the simulator through the link's cache into the UI state's
 * status record, and the widgets show that record, so tests mostly write a changed record with
 * setStatus and read the labels. The rename and material tests also follow the way back, by
 * counting requests at the simulator. The link, its cache and the UI state are singletons that
 * outlive a test, so the fixture connects before each test and puts a blank record back after it.
 */
#include "ModalDriver.h"
#include "support/FontSizeGuard.h"
#include "core/UiStateMgr.h"
#include "overlay/MStatusDlg.h"
#include "util/InkWidgets.h"
#include "util/PellMsgDlg.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {

using uitest::FontSizeGuard;

// A simulated printer on 127.0.0.1, connected through the link, and the UI
// state's record of it.
class MachineStatusTest : public ::testing::Test
{
protected:
    // The order matters: the UI state has to exist before the link connects so that it hears the
    // change, and the spy has to exist before connect() because it records only signals emitted
    // after it was made. The record is filled in by hand last, which gives the tests known texts.
    void SetUp() override
    {
        comsim::PrinterSim::Options options;
        options.name = "Studio Printer";
        m_sim = std::make_unique<comsim::PrinterSim>(options);
        ASSERT_TRUE(m_sim->start());
        com::ComMgr* link = com::ComMgr::inst();
        UiStateMgr::inst(); // connects to the link's cache
        QSignalSpy changed(link, &com::ComMgr::connectChanged);
        ASSERT_TRUE(link->connect("127.0.0.1", m_sim->port(), QString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
        // setStatus takes a whole record, so the current one is copied, edited and handed back. A
        // print status of -1 is what the panel shows as standby.
        DatStatus status = UiStateMgr::inst().status;
        status.configured = true;
        status.connected = true;
        status.printer.machineId = MachineTS270;
        status.printer.ip = "127.0.0.1";
        status.printer.name = m_sim->machineName();
        status.printer.printStatus = -1;
        status.precision.name = "Standard";
        status.precision.layerText = "16µm";
        UiStateMgr::inst().setStatus(status, nullptr);
    }
    // The disconnection is waited for here, while the simulator still exists; m_sim goes later,
    // with the fixture. The blank record comes after that, so a late disconnect signal cannot work
    // on the next test's state.
    void TearDown() override
    {
        com::ComMgr* link = com::ComMgr::inst();
        if (link->isConnect()) {
            QSignalSpy changed(link, &com::ComMgr::connectChanged);
            link->disconnect();
            EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
        }
        DatStatus status;
        UiStateMgr::inst().setStatus(status, nullptr);
    }
    // Changes just the print status in the record. Layer counts are not part of it: a test that
    // expects a percentage writes them into the link's cache first.
    void setPrintStatus(int printStatus)
    {
        DatStatus status = UiStateMgr::inst().status;
        status.printer.printStatus = printStatus;
        UiStateMgr::inst().setStatus(status, nullptr);
    }
    std::unique_ptr<comsim::PrinterSim> m_sim;
};

TEST_F(MachineStatusTest, ShowsThePrinter)
{
    MStatusDlg panel;
    panel.show();
    EXPECT_EQ(panel.windowTitle(), "Printer Connected");
    EXPECT_EQ(panel.nameLabel()->text(), "Studio Printer");
    EXPECT_EQ(panel.typeLabel()->text(), "TS270");
    EXPECT_EQ(panel.ipLabel()->text(), "127.0.0.1");
    EXPECT_EQ(panel.inkLabel()->text(), "ZQ0000");
    EXPECT_EQ(panel.patternLabel()->text(), "Standard");
    EXPECT_EQ(panel.styleLabel()->text(), "General");
    EXPECT_EQ(panel.statusLabel()->text(), "Standby: Waiting for Printing");

    // This is a reference into the link's shared cache, so the writes below are what the panel
    // computes its progress from: 45 of 100 layers gives 45%. The copy in saved undoes them at the
    // end, and since only EXPECT checks lie between, the restore runs even when one fails.
    com::machine_status_t& cached = com::ComDatMgr::inst()->machineStatus.status;
    const com::machine_status_t saved = cached;
    cached.printStatus = 0;
    cached.printedLayers = 45;
    cached.totalLayers = 100;
    setPrintStatus(0);
    EXPECT_EQ(panel.statusLabel()->text(), "Printing...45%");
    cached.totalLayers = 0; // no layers: no progress
    cached.printedLayers = 0;
    // The status is already 0 here. Going through 1 first makes the return to 0 a real change of
    // the record.
    setPrintStatus(1);
    setPrintStatus(0);
    EXPECT_EQ(panel.statusLabel()->text(), "Printing...0%");
    setPrintStatus(1);
    EXPECT_EQ(panel.statusLabel()->text(), "Printing Paused");
    setPrintStatus(2);
    EXPECT_EQ(panel.statusLabel()->text(), "Printing Paused"); // kept
    setPrintStatus(3);
    EXPECT_EQ(panel.statusLabel()->text(), "Printing Finished");
    cached = saved;
    uitest::saveArtefact(&panel, "ui-machine-status");
}

// The size shown is the model size divided by the style's percentage: 180 * 100 / 110 = 163.64 and
// 180 * 100 / 50 = 360.00. An axis at 100% shows the size without a percentage.
TEST_F(MachineStatusTest, SizesByStyleVolume)
{
    MStatusDlg panel;
    const float size[3] = {180, 180, 180};
    panel.setSize(size, 100.0f, 110.0f, 50.0f);
    EXPECT_EQ(panel.axisValue(0)->text(), "180.00 mm");
    EXPECT_EQ(panel.axisValue(1)->text(), "163.64 mm ( 110.00% )");
    EXPECT_EQ(panel.axisValue(2)->text(), "360.00 mm ( 50.00% )");
    // 99.9995 counts as 100%, so float noise in a ratio does not bring up a percentage.
    panel.setSize(size, 99.9995f, 100, 100);
    EXPECT_EQ(panel.axisValue(0)->text(), "180.00 mm");
}

TEST_F(MachineStatusTest, HeightsAndCollapse)
{
    FontSizeGuard guard;
    MStatusDlg panel;
    // Indexed by the FontSize value. The loop takes 2, 0, 1, so the panel has to shrink from 526
    // to 361 and then grow to 438; a height that could only grow would fail.
    const int heights[] = {361, 438, 526};
    for (int size : {2, 0, 1}) {
        UiStateMgr::inst().setFontSize(FontSize(size), nullptr);
        EXPECT_EQ(panel.height(), heights[size]) << size;
        EXPECT_GE(panel.width(), 400);
    }
    QSignalSpy expand(&panel, &MStatusDlg::expandChanged);
    panel.onExpandChanged(false);
    EXPECT_EQ(panel.height(), 56);
    // The loop left the size at index 1, height 438. The panel must take in the new size while
    // collapsed, because expanding it below has to give 526 and not 438.
    UiStateMgr::inst().setFontSize(FontLarge, nullptr);
    EXPECT_EQ(panel.height(), 56); // a collapsed panel stays collapsed
    panel.onExpandChanged(true);
    EXPECT_EQ(panel.height(), 526);
    // One signal for each onExpandChanged call; the font change in between adds none.
    EXPECT_EQ(expand.count(), 2);
}

// An unconfigured printer counts as disconnected even though the record still says connected. The
// panel follows setStatus by itself, while the bar is brought up to date by calling
// onStatusChanged.
TEST_F(MachineStatusTest, IncompleteSetupEmptiesEverything)
{
    MStatusDlg panel;
    DatStatus status = UiStateMgr::inst().status;
    status.configured = false;
    UiStateMgr::inst().setStatus(status, nullptr);
    EXPECT_EQ(panel.windowTitle(), "Printer Disconnected");
    EXPECT_EQ(panel.nameLabel()->text(), "");
    EXPECT_EQ(panel.typeLabel()->text(), "");
    EXPECT_EQ(panel.axisValue(2)->text(), "");

    MStatusShrinkDlg bar;
    bar.onStatusChanged();
    EXPECT_EQ(bar.connectionButton()->text(), "Printer Disconnected");
    QSignalSpy expand(&bar, &MStatusShrinkDlg::expand);
    bar.show();
    // A click on the bar asks for expansion only when a printer is connected, so the same click
    // gives no signal here and one after the setup is complete again.
    QTest::mouseClick(bar.connectionButton(), Qt::LeftButton);
    EXPECT_EQ(expand.count(), 0);
    status.configured = true;
    UiStateMgr::inst().setStatus(status, nullptr);
    bar.onStatusChanged();
    EXPECT_EQ(bar.connectionButton()->text(), "Printer Connected");
    QTest::mouseClick(bar.connectionButton(), Qt::LeftButton);
    EXPECT_EQ(expand.count(), 1);
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.isVisible());
    // The bar has the same height as the collapsed panel, 56.
    EXPECT_EQ(bar.height(), 56);
}

TEST_F(MachineStatusTest, RenameReachesThePrinterAndComesBack)
{
    MStatusDlg panel;
    panel.show();
    // The handler has to be in place before onModifyDevName, because the dialog opens inside that
    // call. Once the call returns, seen holds the title and text the dialog had.
    auto seen = uitest::onNextModal([](QWidget* dialog) {
        auto* input = static_cast<PellInputDlg*>(dialog);
        input->textField()->clear();
        QTest::keyClicks(input->textField(), "Lab One");
        uitest::clickButton(dialog, "OK");
    });
    panel.onModifyDevName();
    EXPECT_EQ(seen->title, "Printer Renaming");
    EXPECT_TRUE(seen->text.contains("Please input new printer name: "));
    // The new name travels in steps, each with its own wait: first the simulator takes it, then
    // the UI state's record shows it, then the label.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sim->machineName() == "Lab One"; }, uitest::kEventWaitMs));
    // the panel shows the name, elided when the value column is narrower
    const auto showsName = [&] {
        QString shown = panel.nameLabel()->text();
        if (shown.endsWith(QChar(0x2026)))
            shown.chop(1);
        // With the ellipsis cut off, a text such as "Lab" must be a beginning of the full name.
        // The empty text is refused separately, since every string starts with it.
        return !shown.isEmpty() && QString("Lab One").startsWith(shown);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return UiStateMgr::inst().status.printer.name == "Lab One"; }, uitest::kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(showsName, uitest::kEventWaitMs)) << panel.nameLabel()->text().toStdString();

    // cancelling sends nothing
    const int before = m_sim->requestCount(com::KW_SET_NAME);
    uitest::answerNextModal(QString());
    panel.onModifyDevName();
    // That no request arrives cannot be waited for as an event, so a fixed pause gives a stray one
    // time to reach the simulator before the count is compared.
    QTest::qWait(200);
    EXPECT_EQ(m_sim->requestCount(com::KW_SET_NAME), before);
    EXPECT_EQ(m_sim->machineName(), "Lab One");
}

TEST_F(MachineStatusTest, MaterialsArriveOnConnectionAndStylesGoBack)
{
    UiStateMgr& state = UiStateMgr::inst();
    QSignalSpy updated(&state, &UiStateMgr::materialsUpdated);
    QSignalSpy changed(&state, &UiStateMgr::materialChanged);
    // SetUp left the record connected, and the request goes out on the change from false to true.
    // The record therefore has to go down first.
    DatStatus status = state.status;
    status.connected = false;
    state.setStatus(status, nullptr);
    status.connected = true; // from false to true: the options are asked for
    state.setStatus(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.count() > 0; }, uitest::kEventWaitMs));
    ASSERT_FALSE(state.materials.isEmpty());
    EXPECT_EQ(state.materialIndex, 0);
    EXPECT_FALSE(state.material().precisions.isEmpty());
    EXPECT_TRUE(state.status.materialsRefreshed);
    // Handing the record back unchanged uses up the materialsRefreshed flag: it gives one
    // materialChanged signal and clears the flag. The count of one also shows that the arrival of
    // the materials did not emit materialChanged itself.
    state.setStatus(state.status, nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(state.status.materialsRefreshed);

    QVector<com::style_option_t> styles = state.material().styles;
    com::style_option_t tall;
    tall.styleId = 77;
    tall.styleName = "Tall";
    tall.xScaleRatio = tall.yScaleRatio = 100.0;
    tall.zScaleRatio = 120.0;
    styles.append(tall);
    QSignalSpy stylesChanged(&state, &UiStateMgr::stylesChanged);
    // The two counts are added because a request of either kind proves that the edited material
    // went to the printer. The local change is visible as soon as setStyles returns; the request
    // arrives later and needs a wait.
    const int before = m_sim->requestCount(com::KW_SET_STYLES) + m_sim->requestCount(com::KW_SET_PRECISIONS);
    state.setStyles(styles);
    EXPECT_EQ(stylesChanged.count(), 1);
    EXPECT_EQ(state.material().styles.last().styleName, "Tall");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_sim->requestCount(com::KW_SET_STYLES) + m_sim->requestCount(com::KW_SET_PRECISIONS) > before; }, uitest::kEventWaitMs));
}

TEST_F(MachineStatusTest, SevenInksFromThePrinter)
{
    QSignalSpy boxes(&UiStateMgr::inst(), &UiStateMgr::materialBoxChanged);
    ASSERT_TRUE(com::ComMgr::inst()->putCmd(new com::ComGetMaterialBox(), 3, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !UiStateMgr::inst().materialBoxes.isEmpty(); }, uitest::kEventWaitMs));
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    std::vector<InkStatusItemWgt*> items;
    for (int ink = 0; ink < 7; ++ink) {
        items.push_back(new InkStatusItemWgt(InkType(ink), 0, false, true));
        // The layout makes row the parent of each item, so row deletes them; the vector only keeps
        // plain pointers for lookup.
        layout->addWidget(items.back());
    }
    int shown = 0;
    for (const com::material_t& box : UiStateMgr::inst().materialBoxes) {
        // The item is picked by the ink type of the box and not by its place in the list, so the
        // printer may report the boxes in any order.
        items[Utils::getInkType(box.physicsIndex)]->updateInkValue(box, false);
        ++shown;
    }
    EXPECT_EQ(shown, 7);
    row.show();
    ASSERT_TRUE(uitest::waitExposed(&row));
    // Seven boxes were counted above. If two of them mapped to one ink, another item would be left
    // without an amount.
    for (InkStatusItemWgt* item : items)
        EXPECT_NE(item->valueLabel()->text(), "0g");
    EXPECT_TRUE(uitest::saveArtefact(&row, "ui-seven-inks"));
}

} // namespace
