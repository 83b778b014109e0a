// The UI state's side effects on the scene, read from the recording
// managers' log, and the state it keeps.

#include "FacadeFixture.h"

#include "back/DataMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace facadetest;

namespace {

// Drives the shared UiStateMgr through its setters and checks the calls that reach the recording
// managers, the signals emitted and the values kept. Each check takes the log, which also empties
// it, and compares it as one string, so order counts as much as content. The getters answer from
// values scripted beforehand, so a script has to be in place before the setter that asks for it.
// The UiStateMgr instance is shared, so a test starts from whatever state it already holds.
std::string joinWithoutCollisions(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) {
        // A match at position 0 is a prefix test, so these lines are dropped whatever their
        // arguments.
        if (l.rfind("collisionModelInfos", 0) == 0)
            continue;
        if (!s.empty())
            s += ' ';
        s += l;
    }
    return s;
}

class UiState : public testing::Test
{
protected:
    void SetUp() override
    {
        GraphMgr::inst();
        recordSignals();
        m = &managers();
        // The reset comes before isDragging is scripted, or it would discard that answer too.
        m->log.resetScript();
        m->log.quiet("getCurrentTray");
        m->scene->gate.release();
        m->scene->records.clear();
        m->log.script("isDragging", false);
        ui = &UiStateMgr::inst();
        // Taken last, so that calls logged during the setup don't count towards a test's first
        // comparison.
        m->log.take();
    }

    // Both pointers are borrowed from shared instances and set in SetUp; the fixture deletes
    // neither.
    Managers* m = nullptr;
    UiStateMgr* ui = nullptr;
};

} // namespace

TEST_F(UiState, FontSizeAndThemeChangeOnlyOnANewValue)
{
    QSignalSpy font(ui, &UiStateMgr::fontSizeChanged);
    QSignalSpy theme(ui, &UiStateMgr::uiThemeTypeChanged);
    ui->setFontSize(ui->fontSize, nullptr);
    ui->setUiThemeType(ui->uiThemeType, nullptr);
    EXPECT_EQ(font.count(), 0);
    EXPECT_EQ(theme.count(), 0);
    EXPECT_EQ(joinWithoutCollisions(m->log.take()), "");

    const struct
    {
        UiThemeType theme;
        std::string calls;
        float frame[8];
    } cases[] = {
        {UiThemeDark, "setBackgroundColor(0.098,0.094,0.101,0,false) setFrameColor(?,?)",
         {0.098f, 0.094f, 0.101f, 0.75f, 0.602f, 0.602f, 0.602f, 0.75f}},
        {UiThemeLight, "setBackgroundColor(0.95,0.95,0.95,0,false) setFrameColor(?,?)",
         {1.0f, 1.0f, 1.0f, 1.0f, 0.802f, 0.802f, 0.802f, 0.75f}},
    };
    // Dark runs first, so the starting theme must not be dark: setting the current theme again
    // logs nothing and emits nothing.
    for (const auto& c : cases) {
        ui->setUiThemeType(c.theme, ui);
        EXPECT_EQ(joinWithoutCollisions(m->log.take()), c.calls);
        // The log shows both frame colour arguments as "?", so their eight components are compared
        // from the scene's own copy.
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(m->scene->frameColours[i], c.frame[i]) << i;
        // The signal's second argument is the object handed to the setter. Taking the entry off
        // the spy leaves the next pass to see only its own.
        EXPECT_EQ(theme.takeLast().at(1).value<QObject*>(), ui);
    }
}

TEST_F(UiState, ModelEditModeSetsTheDraggingModeEveryTime)
{
    const struct
    {
        ModelEditMode mode;
        int dragging;
    } cases[] = {{EditMove, 1}, {EditRotate, 2}, {EditScale, 3}, {EditNone, 0}, {EditNone, 0}};
    QSignalSpy changed(ui, &UiStateMgr::modelEditModeChanged);
    for (const auto& c : cases) {
        // The scene already reports the mode about to be set, for example 1 for EditMove, and
        // setDraggingMode(1) is still expected.
        m->log.script("getDraggingMode", graph::DraggingMode(c.dragging));
        ui->setModelEditMode(c.mode, nullptr);
        EXPECT_EQ(joinWithoutCollisions(m->log.take()),
                  "getDraggingMode() setDraggingMode(" + std::to_string(c.dragging) + ") #sceneUpdated");
        EXPECT_EQ(ui->modelEditMode, c.mode);
    }
    // The repeated EditNone is counted as well: five calls give five signals.
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(UiState, RotateModeEnablesFacetPickingInTheNormalRenderModeOnly)
{
    const struct
    {
        ModelRotateMode mode;
        graph::RenderMode render;
        std::string expected;
    } cases[] = {
        {RotateBaseFace, graph::RenderMode::Normal, "getRenderMode() enableFacetPick(true)"},
        {RotateBaseFace, graph::RenderMode::Normal, ""}, // unchanged
        {RotateFree, graph::RenderMode::Normal, "enableFacetPick(false)"},
        {RotateBaseFace, graph::RenderMode::RepairView, "getRenderMode() enableFacetPick(false)"},
        {RotateFree, graph::RenderMode::Normal, "enableFacetPick(false)"},
    };
    // The rows depend on their order, as each starts from the mode the previous one left. Row two
    // repeats RotateBaseFace and logs nothing; row four, in RepairView, asks for the render mode
    // and turns picking off.
    for (const auto& c : cases) {
        // RotateFree never asks for the render mode. An unused answer is replaced by the next
        // row's, so row four still gets RepairView.
        m->log.script("getRenderMode", c.render);
        ui->setModelRotateMode(c.mode, nullptr);
        EXPECT_EQ(joinWithoutCollisions(m->log.take()), c.expected);
        EXPECT_EQ(ui->modelRotateMode, c.mode);
    }
}

TEST_F(UiState, UiModeAppliesTheSceneModes)
{
    QSignalSpy changed(ui, &UiStateMgr::uiModeChanged);
    m->log.script("getRenderMode", graph::RenderMode::Normal);
    m->log.script("getAllModels", graph::ModelPtrs{});
    ASSERT_TRUE(ui->setUiMode(UiModeRepair, nullptr));
    EXPECT_EQ(joinWithoutCollisions(m->log.take()), "getRenderMode() setRenderMode(4,true) #projStateUpdated enableFacetHighlight(false)");
    // The render mode comes from the script and doesn't follow setRenderMode, so it is changed by
    // hand before the switch back.
    m->log.script("getRenderMode", graph::RenderMode::RepairView);
    // Leaving repair mode with nothing under review asks nothing.
    ASSERT_TRUE(ui->setUiMode(UiModeDefault, nullptr));
    EXPECT_EQ(joinWithoutCollisions(m->log.take()),
              "getAllModels() setLabelAddMode(0) getRenderMode() setRenderMode(0,true) #projStateUpdated "
              "setFixModelMode(0) #sceneUpdated enableFacetHighlight(false) setViewPlatform(true) #sceneUpdated");
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 0);
    EXPECT_EQ(changed.at(1).at(1).toInt(), 3);
}

TEST_F(UiState, FormatsAreAnnouncedEvenWhenUnchanged)
{
    QSignalSpy decimal(ui, &UiStateMgr::decimalFormatChanged);
    QSignalSpy unit(ui, &UiStateMgr::unitFormatChanged);
    ui->setDecimalFormat(ui->decimalFormat);
    ui->setUnitFormat(UnitInch);
    // The second identical call must emit again, which is why two signals are expected.
    ui->setUnitFormat(UnitInch);
    EXPECT_EQ(decimal.count(), 1);
    EXPECT_EQ(unit.count(), 2);
    EXPECT_EQ(ui->unitFormat, UnitInch);
}

TEST_F(UiState, MachineChangeReshapesThePlateAndUnknownIdsAreIgnored)
{
    QSignalSpy changed(ui, &UiStateMgr::machineIdChanged);
    ui->setMachineId(MachineTS270, nullptr);
    const std::string log = joinWithoutCollisions(m->log.take());
    // Only the start of the log is pinned: the plate's frame call must come first, with 1 as its
    // first argument.
    EXPECT_EQ(log.rfind("setBaseFrame(1,", 0), 0u) << log;
    EXPECT_EQ(ui->machine->id, int(MachineTS270));
    ASSERT_EQ(changed.count(), 1);

    // From the network: an id outside the table keeps the current machine.
    ui->setMachineId(DMachineId(99), nullptr);
    // A copy of the kept status, so that only the machine id differs from what the manager holds.
    DatStatus status = ui->status;
    status.printer.machineId = 77;
    ui->setStatus(status, nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ui->machine->id, int(MachineTS270));
    // The rest of the status may be taken over, but the unknown id 77 is not stored; the kept
    // status still names the current machine.
    EXPECT_EQ(ui->status.printer.machineId, int(MachineTS270));
    EXPECT_EQ(joinWithoutCollisions(m->log.take()), "");

    status = ui->status;
    // Unlike 77, this id is known, so it does change the machine and emits the second signal.
    status.printer.machineId = MachineNotConnected;
    ui->setStatus(status, nullptr);
    EXPECT_EQ(ui->machine->id, int(MachineNotConnected));
    EXPECT_EQ(changed.count(), 2);
    m->log.take();
}

TEST_F(UiState, ADirtyNozzleAreaReachesTheScene)
{
    DatStatus status = ui->status;
    status.nozzleAreaDirty = true;
    ui->setStatus(status, nullptr);
    EXPECT_EQ(joinWithoutCollisions(m->log.take()), "setNozzleArea(_) #sceneUpdated");
    // The flag is cleared once the area has been passed on, so handing the kept status back logs
    // nothing.
    EXPECT_FALSE(ui->status.nozzleAreaDirty);
    ui->setStatus(ui->status, nullptr);
    EXPECT_EQ(joinWithoutCollisions(m->log.take()), "");
}

TEST_F(UiState, HostSizeTexts)
{
    const struct
    {
        unsigned long long bytes;
        // The unit changes at exactly 1024: 1023 stays in bytes. The last value is 16 * 1024 *
        // 1024 * 1024.
        const char* text;
    } cases[] = {{0, "0.00 B"}, {1023, "1023.00 B"}, {1024, "1.00 KB"}, {17179869184ull, "16.00 GB"}};
    for (const auto& c : cases)
        EXPECT_EQ(UiStateMgr::sizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}
