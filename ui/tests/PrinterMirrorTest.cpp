// The UI state's mirror of a printer: the simulator on 127.0.0.1 through the
// real printer link, requests counted at the simulator.

#include "FacadeFixture.h"
#include "TestSupport.h"

#include "back/DataMgr.h"
#include "core/UiStateMgr.h"
#include "EventWait.h"

#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <graph/BaseFrame.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Connects the link to a simulator but leaves the UI state's record to the tests. The two are
// separate: with the link up, a test still calls setStatus with connectedStatus() to make the UI
// state ask for materials.
class PrinterMirror : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sim = std::make_unique<comsim::PrinterSim>();
        ASSERT_TRUE(sim->start());
        com::ComMgr* link = com::ComMgr::inst();
        // The UI state is created before the link connects, so that it is listening when the
        // connection is announced.
        ui = &UiStateMgr::inst();
        QSignalSpy changed(link, &com::ComMgr::connectChanged);
        ASSERT_TRUE(link->connect("127.0.0.1", sim->port(), QString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
    }
    void TearDown() override
    {
        com::ComMgr* link = com::ComMgr::inst();
        // A test may have lost its printer already, as the one that resets sim does; waiting for
        // another change would then run into the timeout.
        if (link->isConnect()) {
            QSignalSpy changed(link, &com::ComMgr::connectChanged);
            link->disconnect();
            EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
        }
        // The record lives in a singleton. Leaving it connected would take away the change from
        // false to true that the next test depends on.
        ui->setStatus(DatStatus(), nullptr);
    }
    // Starts from a default record instead of the current one, so each test gets the same values.
    // The mac matters: setStatus tells printers apart by it.
    DatStatus connectedStatus() const
    {
        DatStatus status;
        status.configured = true;
        status.connected = true;
        status.printer.machineId = MachineTS270;
        status.printer.ip = "127.0.0.1";
        status.printer.mac = "aa:bb";
        return status;
    }
    // Material options as a printer might hold them.
    static com::ComRetMaterials reply(int code, bool withPrecisions, bool withStyles)
    {
        // Builds a reply with exactly one option, "MINE", which is complete only with both flags
        // set. Its two precisions have pass counts 0 and 2, to tell a count that gets filled in
        // from one that is kept.
        com::ComRetMaterials r;
        r.code = com::errno_t(code);
        com::material_option_t option;
        option.code = "MINE";
        if (withPrecisions) {
            com::precision_option_t p;
            p.name = "Standard";
            p.passCnt = 0;
            com::precision_option_t q;
            q.name = "Fine";
            q.passCnt = 2;
            option.precisions = {p, q};
        }
        if (withStyles) {
            com::style_option_t s;
            s.styleName = "Mine";
            option.styles = {s};
        }
        r.options = {option};
        return r;
    }

    // Held by pointer so that a test can stop the printer midway with reset().
    std::unique_ptr<comsim::PrinterSim> sim;
    UiStateMgr* ui = nullptr;
};

} // namespace

TEST_F(PrinterMirror, AConnectionAsksForMaterialsAndInkBoxesOnce)
{
    // Both spies are made before setStatus, since connectedChanged is emitted during that call.
    QSignalSpy materials(ui, &UiStateMgr::materialsUpdated);
    QSignalSpy connected(ui, &UiStateMgr::connectedChanged);
    ui->setStatus(connectedStatus(), nullptr);
    ASSERT_EQ(connected.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return materials.count() > 0; }, uitest::kEventWaitMs));
    EXPECT_EQ(sim->requestCount(com::KW_GET_PRECISIONS), 1);
    EXPECT_EQ(sim->requestCount(com::KW_GET_STYLES), 1);
    // Ink boxes are asked for apart from the materials, so they need a wait of their own, and the
    // check is a lower bound and not an exact count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->requestCount(com::KW_GET_INK_BOXES) >= 2; }, uitest::kEventWaitMs));
    EXPECT_FALSE(ui->materials.isEmpty());
    EXPECT_EQ(ui->materialIndex, 0);

    // The same record again: only statusChanged; still connected, nothing asked.
    QSignalSpy status(ui, &UiStateMgr::statusChanged);
    ui->setStatus(ui->status, nullptr);
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(status.count(), 1);
    // Gives a wrongly repeated request time to reach the simulator before the count is compared.
    QTest::qWait(200);
    EXPECT_EQ(sim->requestCount(com::KW_GET_STYLES), 1);
}

// The rows run in order and each starts from the record the one before left. connectedChanged
// follows a change of the connected flag or of the mac; a new ip alone gives none. Materials are
// asked for only when connected goes from false to true, so "cc:dd" replacing "aa:bb" while
// connected signals once but asks nothing. statusChanged comes once for every call.
TEST_F(PrinterMirror, SetStatusSignalRules)
{
    struct Case
    {
        const char* name;
        bool connected;
        const char* ip;
        const char* mac;
        int connectedSignals;
        bool asks;
    } cases[] = {
        {"comes up", true, "127.0.0.1", "aa:bb", 1, true},
        {"same again", true, "127.0.0.1", "aa:bb", 0, false},
        {"another printer while connected", true, "10.0.0.9", "cc:dd", 1, false},
        {"same mac, other ip", true, "10.0.0.8", "cc:dd", 0, false},
        {"goes down", false, "10.0.0.8", "cc:dd", 1, false},
    };
    for (const Case& c : cases) {
        // The simulator's counts add up over the rows, so each row compares with its own starting
        // value.
        const int before = sim->requestCount(com::KW_GET_STYLES);
        QSignalSpy connected(ui, &UiStateMgr::connectedChanged);
        QSignalSpy status(ui, &UiStateMgr::statusChanged);
        DatStatus s = ui->status;
        s.connected = c.connected;
        s.printer.machineId = MachineTS270;
        s.printer.ip = c.ip;
        s.printer.mac = c.mac;
        ui->setStatus(s, nullptr);
        EXPECT_EQ(connected.count(), c.connectedSignals) << c.name;
        EXPECT_EQ(status.count(), 1) << c.name;
        if (c.asks)
            EXPECT_TRUE(QTest::qWaitFor([&] { return sim->requestCount(com::KW_GET_STYLES) > before; }, uitest::kEventWaitMs))
                << c.name;
        else {
            // A request that should come is polled for and ends the wait early; one that should
            // not come needs a fixed pause.
            QTest::qWait(100);
            EXPECT_EQ(sim->requestCount(com::KW_GET_STYLES), before) << c.name;
        }
    }
}

TEST_F(PrinterMirror, MaterialCompletionForTheColourPrinter)
{
    // The connection's own materials have to arrive first. Otherwise the printer's real reply
    // could land among the hand-made ones below and upset the counts.
    ui->setStatus(connectedStatus(), nullptr);
    QSignalSpy materials(ui, &UiStateMgr::materialsUpdated);
    ASSERT_TRUE(QTest::qWaitFor([&] { return materials.count() > 0; }, uitest::kEventWaitMs));
    // The same defaults the UI state falls back on, fetched separately for the comparison.
    QVector<com::material_option_t> defaults;
    DataMgr::defaultMaterials(defaults, MachineTS270, QString());
    ASSERT_FALSE(defaults.isEmpty());
    com::ComMgr* link = com::ComMgr::inst();

    // In each row, sentBack says whether the UI state must write the resulting options to the
    // printer, and a null code means that the first default's code is expected. An option without
    // styles is not kept: "MINE" gives way to "ZQ0000". With both lists present it stays and
    // nothing is sent.
    struct Case
    {
        const char* name;
        com::ComRetMaterials reply;
        bool sentBack;
        const char* code;
    } cases[] = {
        {"empty reply installs the defaults", com::ComRetMaterials(), true, nullptr},
        {"first option without styles", reply(0, true, false), true, "ZQ0000"},
        {"complete options", reply(0, true, true), false, "MINE"},
    };
    for (const Case& c : cases) {
        const int sent = sim->requestCount(com::KW_SET_STYLES);
        QSignalSpy updated(ui, &UiStateMgr::materialsUpdated);
        // Emitting the link's signal stands in for a reply from the printer. The UI state handles
        // it before emit returns, so the checks that follow need no wait; only the request to the
        // simulator does.
        emit link->getMaterialsDone(c.reply);
        ASSERT_EQ(updated.count(), 1) << c.name;
        ASSERT_FALSE(ui->materials.isEmpty()) << c.name;
        const com::material_option_t& first = ui->materials.first();
        if (c.code)
            EXPECT_EQ(first.code, QString::fromLatin1(c.code)) << c.name;
        else
            EXPECT_EQ(first.code, defaults.first().code) << c.name;
        EXPECT_FALSE(first.styles.isEmpty()) << c.name;
        if (c.sentBack)
            EXPECT_TRUE(QTest::qWaitFor([&] { return sim->requestCount(com::KW_SET_STYLES) > sent; }, uitest::kEventWaitMs))
                << c.name;
        else {
            QTest::qWait(200);
            EXPECT_EQ(sim->requestCount(com::KW_SET_STYLES), sent) << c.name;
        }
        EXPECT_TRUE(ui->status.materialsRefreshed) << c.name;
        // New options leave no material chosen in the record, with materialsRefreshed set
        // alongside.
        EXPECT_TRUE(ui->status.material.code.isEmpty()) << c.name;
    }
    // Pass counts: 0 takes the default's, 2 stays.
    for (const com::precision_option_t& p : ui->materials.first().precisions) {
        // The materials are those of the last row, the complete reply, so "Standard" came in with
        // 0 and "Fine" with 2.
        if (p.name == "Fine") {
            EXPECT_EQ(p.passCnt, 2);
        }
        for (const com::precision_option_t& known : defaults.first().precisions) {
            if (known.name == p.name && p.name == "Standard") {
                // The default with the same name supplies the count. If that one has no positive
                // count either, the result stays 0.
                EXPECT_EQ(p.passCnt, known.passCnt > 0 ? known.passCnt : 0);
            }
        }
    }
}

// A reply with an error code must be told apart from an empty one that succeeded. Both carry no
// options, but the successful one installs the defaults and sends them, while the failed one must
// leave everything as it is.
TEST_F(PrinterMirror, AFailedMaterialsReplyChangesNothingAndSendsNothing)
{
    ui->setStatus(connectedStatus(), nullptr);
    QSignalSpy materials(ui, &UiStateMgr::materialsUpdated);
    ASSERT_TRUE(QTest::qWaitFor([&] { return materials.count() > 0; }, uitest::kEventWaitMs));
    const int sent = sim->requestCount(com::KW_SET_STYLES);
    QSignalSpy updated(ui, &UiStateMgr::materialsUpdated);
    emit com::ComMgr::inst()->getMaterialsDone(com::ComRetMaterials{}); // code 0, empty: the defaults go back
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->requestCount(com::KW_SET_STYLES) > sent; }, uitest::kEventWaitMs));
    const int afterDefaults = sim->requestCount(com::KW_SET_STYLES);
    const int options = ui->materials.size();
    const QString code = ui->materials.first().code;
    // Marks the UI state's own copy. Installing the defaults again would overwrite the mark, even
    // if the number of options stayed the same.
    ui->materials.first().code = QStringLiteral("CHOSEN");
    com::ComRetMaterials timedOut;
    // A non-zero code is the one difference from the reply emitted above.
    timedOut.code = com::errno_t(4);
    emit com::ComMgr::inst()->getMaterialsDone(timedOut);
    QTest::qWait(300);
    // The single update belongs to the successful reply; the spy has been listening since before
    // it.
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(sim->requestCount(com::KW_SET_STYLES), afterDefaults);
    // Stops the test here if the list changed size, so that first() is not called on an empty
    // list.
    ASSERT_EQ(ui->materials.size(), options);
    EXPECT_EQ(ui->materials.first().code, QStringLiteral("CHOSEN"));
    (void)code;
}

TEST_F(PrinterMirror, InkBoxesUsageAndAlarmsAreMirrored)
{
    ui->setStatus(connectedStatus(), nullptr);
    QSignalSpy boxes(ui, &UiStateMgr::materialBoxChanged);
    // Waits for a filled list as well as for the signal, so that the check for an empty one
    // further down proves it was cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.count() > 0 && !ui->materialBoxes.isEmpty(); }, uitest::kEventWaitMs));
    QSignalSpy usage(ui, &UiStateMgr::machineUsageChanged);
    QSignalSpy alarms(ui, &UiStateMgr::machineErrorChanged);
    // The cache's signals are emitted by hand, and each must lead to exactly one signal of the UI
    // state before emit returns.
    emit com::ComDatMgr::inst()->machineUsageUpdated();
    emit com::ComDatMgr::inst()->machineErrorUpdated();
    EXPECT_EQ(usage.count(), 1);
    EXPECT_EQ(alarms.count(), 1);

    // Stopping the printer clears the choice texts and the ink boxes.
    QSignalSpy connected(ui, &UiStateMgr::connectedChanged);
    // Destroying the simulator ends the connection from the printer's side. The link has to notice
    // and the UI state must then set connected to false, without the test calling setStatus.
    sim.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected.count() > 0; }, uitest::kEventWaitMs));
    EXPECT_FALSE(ui->status.connected);
    EXPECT_TRUE(ui->materialBoxes.isEmpty());
    EXPECT_TRUE(ui->status.printer.materialName.isEmpty());
    EXPECT_TRUE(ui->status.printer.styleName.isEmpty());
}

// Needs no printer: each row is written into the link's cache and announced with its update
// signal. Progress is the whole percentage, cut and not rounded: 199 of 200 is 99.5 and gives 99.
// It is kept within 0 and 100, so 300 of 200 gives 100 and -4 of 10 gives 0. A total of zero or
// less gives 0 instead of a division.
TEST(PrinterMirrorTables, PrintProgress)
{
    UiStateMgr& ui = UiStateMgr::inst();
    struct Case
    {
        int printed, total, progress;
    } cases[] = {{0, 100, 0}, {50, 200, 25}, {199, 200, 99}, {10, 0, 0}, {10, -5, 0}, {300, 200, 100}, {-4, 10, 0}};
    com::ComDatMgr* cache = com::ComDatMgr::inst();
    int status = 1;
    for (const Case& c : cases) {
        cache->machineStatus.status.printStatus = ++status; // a change every time
        cache->machineStatus.status.printedLayers = c.printed;
        cache->machineStatus.status.totalLayers = c.total;
        cache->machineStatus.status.chgFlag = 0;
        emit cache->machineStatusUpdated();
        EXPECT_EQ(ui.status.printer.progress, c.progress) << c.printed << "/" << c.total;
    }
}

// Checks where the three nozzle segments and the two gaps between them lie along y, in the order
// segment y0 to y1, gap to y2, segment to y3, gap to y4, segment to y5. The expected values are
// worked out from the machine table, once for a machine with gaps and once without.
TEST(PrinterMirrorTables, NozzleAreas)
{
    UiStateMgr& ui = UiStateMgr::inst();
    for (int id : {int(MachineTS270), int(MachineNotConnected)}) {
        ui.setMachineId(DMachineId(id), nullptr);
        const DatMachine& m = DataMgr::machine(id);
        graph::NozzleArea area;
        ui.calculateNozzleArea(area);
        const float y = m.sizeY, n = float(m.nozzleCnt);
        // Turns a number of nozzles into a length: sizeY is shared evenly among nozzleCnt nozzles.
        const auto w = [&](int g) { return float(g) * y / n; };
        const int g1 = m.segNozzleCnt[0], g2 = m.segNozzleCnt[1], g3 = m.segNozzleCnt[2];
        const int g4 = m.segGapCnt[0], g5 = m.segGapCnt[1];
        // The segments and gaps together are centred: half of the room left over goes before y0,
        // and subtracting y / 2 moves the origin to the middle. With no room left over, y0 is -y /
        // 2.
        EXPECT_FLOAT_EQ(area.y0, (y - w(g1 + g2 + g3 + g4 + g5)) * 0.5f - y * 0.5f) << id;
        EXPECT_FLOAT_EQ(area.y1, area.y0 + w(g1)) << id;
        EXPECT_FLOAT_EQ(area.y2, area.y1 + w(g4)) << id;
        EXPECT_FLOAT_EQ(area.y5, area.y4 + w(g3)) << id;
        EXPECT_FLOAT_EQ(area.valid, 1.0f);
        if (id == MachineTS270) {
            EXPECT_EQ(m.nozzleCnt, 1320);
            EXPECT_GT(area.y2, area.y1); // the gaps take room
        } else {
            EXPECT_FLOAT_EQ(area.y2, area.y1); // no gaps
            // Without gaps the segments fill the whole of sizeY. The tolerance allows for the
            // float rounding of the summed lengths.
            EXPECT_NEAR(area.y0, -y / 2, 1e-4);
        }
    }
    ui.setMachineId(MachineNotConnected, nullptr);
}
