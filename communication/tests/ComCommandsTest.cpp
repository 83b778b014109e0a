// Printer commands against the simulator: status, inks, alarms, names,
// material options, settings, queue and history, details and task changes.
#include "SimFixture.h"

#include "ComBaseIO.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QtEndian>

namespace comtest {
namespace {

// Time-out passed to each command sent through the fixture's link.
constexpr int kBudget = 3000;

using Commands = SimFixture;

// Uses a link of its own, without the simulator. After the failed connect, a command must also end
// in COM_TIMEOUT.
TEST(ComConnect, ClosedPortFailsWithTimeoutAndLeavesTheConnectionClosed)
{
    const quint16 port = comtest::closedLoopbackPort();
    ASSERT_NE(port, 0);
    com::Com link;
    EXPECT_EQ(link.connect(QStringLiteral("127.0.0.1"), port, QString(), 1000), com::COM_TIMEOUT);
    EXPECT_FALSE(link.isConnect());
    QString name;
    EXPECT_EQ(link.getMachineName(name, 500), com::COM_TIMEOUT);
    // Two calls in a row, both without a connection, check that disconnecting repeatedly leaves
    // the link closed.
    link.disconnect();
    link.disconnect();
    EXPECT_FALSE(link.isConnect());
}

TEST_F(Commands, StatusNameAlarmsAndUsageAreReadIntoTheirRecords)
{
    com::machine_status_t status;
    ASSERT_EQ(m_com.getMachineStatus(status, kBudget), 0);
    EXPECT_EQ(status.printStatus, 0);  // printing
    EXPECT_EQ(status.totalLayers, 500);
    EXPECT_EQ(status.printedLayers, 11);  // the simulator prints one layer per query
    EXPECT_EQ(status.endTime, -1);        // widened with its sign
    EXPECT_EQ(status.firmwareVer, QStringLiteral("2.4.1-sim"));
    EXPECT_EQ(status.macAddress, QStringLiteral("02:00:5e:10:20:30"));

    QString name;
    ASSERT_EQ(m_com.getMachineName(name, kBudget), 0);
    EXPECT_EQ(name, QStringLiteral("Tessaro Sim"));

    // The list starts with one blank record, so appending can be told from replacing: the two
    // alarms must land at indices 1 and 2.
    QVector<com::machine_error_t> errors{com::machine_error_t{}};
    ASSERT_EQ(m_com.getMachineError(errors, kBudget), 0);
    ASSERT_EQ(errors.size(), 3);  // appended behind what the list held
    EXPECT_EQ(errors[1].errorCode, 3012);
    EXPECT_EQ(errors[2].errorCode, -7);
    EXPECT_EQ(errors[2].details, QStringLiteral("Lid open"));

    com::machine_usage_t usage;
    ASSERT_EQ(m_com.getMachineUsage(usage, kBudget), 0);
    EXPECT_EQ(usage.inkUsage, (QVector<float>{100, 200, 300, 400, 500, 600, 700}));
    EXPECT_EQ(usage.remainingStore, 1024);
    EXPECT_EQ(usage.totalRunTime, 720000);
}

TEST_F(Commands, InkChangeIsFlaggedOnceInTheNextStatus)
{
    com::machine_status_t status;
    ASSERT_EQ(m_com.getMachineStatus(status, kBudget), 0);
    // The first status sets the baseline and reports no change. The weight is altered only
    // afterwards, so the flag in the next status must stem from it.
    EXPECT_EQ(status.chgFlag, 0);
    sim().setInkWeight(2, 12.5);
    ASSERT_EQ(m_com.getMachineStatus(status, kBudget), 0);
    // Masking with 8 tests the ink bit alone; other change bits may be set without failing the
    // test.
    EXPECT_EQ(status.chgFlag & 8, 8);
    QVector<com::material_t> boxes;
    ASSERT_EQ(m_com.getMaterialBox2(boxes, kBudget), 0);
    ASSERT_EQ(boxes.size(), 7);
    EXPECT_EQ(boxes[2].physicsIndex, 2);
    EXPECT_EQ(boxes[2].name, QStringLiteral("Cyan"));  // the printer's slot order
    EXPECT_DOUBLE_EQ(boxes[2].curWeight, 12.5);
    // No weight has changed since the flag was reported, so the third status must not repeat it.
    ASSERT_EQ(m_com.getMachineStatus(status, kBudget), 0);
    EXPECT_EQ(status.chgFlag, 0);
}

TEST_F(Commands, MaterialOptionsFillTheFirstOptionOnly)
{
    // Two options, the second one marked, show whether a reply is written past the first entry or
    // changes the length of the list.
    QVector<com::material_option_t> options(2);
    options[1].code = QStringLiteral("second");
    ASSERT_EQ(m_com.getPrecisions(options, kBudget), 0);
    ASSERT_EQ(m_com.getStyles(options, kBudget), 0);
    ASSERT_EQ(m_com.getMaterialBox(options, kBudget), 0);
    ASSERT_EQ(options.size(), 2);
    const auto& precisions = options[0].precisions;
    ASSERT_EQ(precisions.size(), 2);
    // The micro sign is built from its code point, so the comparison does not depend on the
    // encoding of the source file.
    EXPECT_EQ(precisions[0].layerText, QStringLiteral("14") + QChar(0x00B5) + QStringLiteral("m"));
    EXPECT_EQ(precisions[1].layerText, QStringLiteral("7") + QChar(0x00B5) + QStringLiteral("m"));  // truncated
    EXPECT_EQ(precisions[1].resolution, QStringLiteral("1440x370x3600"));
    EXPECT_EQ(options[0].styles.size(), 2);
    EXPECT_DOUBLE_EQ(options[0].styles[1].xScaleRatio, 100.4);
    EXPECT_EQ(options[0].inkBoxes.size(), 7);
    EXPECT_TRUE(options[1].precisions.isEmpty());
    EXPECT_EQ(options[1].code, QStringLiteral("second"));

    QVector<com::material_option_t> none;
    ASSERT_EQ(m_com.getStyles(none, kBudget), 0);
    EXPECT_EQ(none.size(), 1);  // a blank option made to hold the list
}

TEST_F(Commands, WritesReachThePrinter)
{
    ASSERT_EQ(m_com.setMachineName(QStringLiteral("Lab printer"), kBudget), 0);
    EXPECT_EQ(sim().machineName(), QStringLiteral("Lab printer"));

    com::settings_t settings{QStringLiteral("ZQ"), QStringLiteral("XHD"), QStringLiteral("Shrink")};
    ASSERT_EQ(m_com.saveSettings(settings, kBudget), 0);
    com::settings_t read;
    ASSERT_EQ(m_com.getSettings(read, kBudget), 0);
    EXPECT_EQ(read.precisionName, QStringLiteral("XHD"));
    EXPECT_EQ(read.styleName, QStringLiteral("Shrink"));
    // Precision and style come back from the printer, while the material code stays empty in the
    // record read.
    EXPECT_TRUE(read.materialCode.isEmpty());

    // An empty list counts as success without any KW_SET_PRECISIONS request reaching the
    // simulator.
    EXPECT_EQ(m_com.setMaterials({}, kBudget), 0);
    EXPECT_EQ(sim().requestCount(com::KW_SET_PRECISIONS), 0);
    com::material_option_t option;
    com::precision_option_t p;
    p.name = QStringLiteral("HD");
    p.resolution = QStringLiteral("720x185x2540");
    p.layerHeight = 0.014;
    option.precisions = {p};
    option.styles = {com::style_option_t{7, QStringLiteral("Standard"), 100, 100, 100}};
    ASSERT_EQ(m_com.setMaterials({option}, kBudget), 0);
    const QJsonObject sent = sim().lastRequest(com::KW_SET_PRECISIONS);
    const QJsonObject first = sent.value(QStringLiteral("precisions")).toArray().at(0).toObject();
    // The resolution text is split for the wire: the middle part of "720x185x2540" must arrive as
    // the number 185.
    EXPECT_EQ(first.value(QStringLiteral("yResolution")).toInt(), 185);
    EXPECT_EQ(first.value(QStringLiteral("precisionName")).toString(), QStringLiteral("HD"));
    // Entries are sent without identifiers: neither precisionId nor styleId may appear in them.
    EXPECT_FALSE(first.contains(QStringLiteral("precisionId")));
    EXPECT_FALSE(sim().lastRequest(com::KW_SET_STYLES).value(QStringLiteral("styles")).toArray().at(0)
                     .toObject().contains(QStringLiteral("styleId")));
}

TEST_F(Commands, RequestsLongerThanSixteenBitsKeepTheirWholeLength)
{
    // 70000 does not fit 16 bits. Cut to 16 bits, the name alone would count as 70000 - 65536 =
    // 4464 bytes, and the remainder would be taken for the start of the next message. The later
    // read of the name would then fail.
    const QString longName(70000, QLatin1Char('n'));
    ASSERT_EQ(m_com.setMachineName(longName, kBudget), 0);
    EXPECT_EQ(sim().machineName(), longName);
    QString name;
    ASSERT_EQ(m_com.getMachineName(name, kBudget), 0);  // the stream stayed in step
    EXPECT_EQ(name.size(), 70000);
}

TEST_F(Commands, QueueAndHistoryArePagedAndFiltered)
{
    com::print_file_info_list_t page;
    // Pages count from 0. Page 1 with five entries each holds the sixth to tenth of the 12 waiting
    // jobs, hence job-wait-6 in front; 12 jobs make three pages, the last one holding two.
    ASSERT_EQ(m_com.getPrintQueue2(page, 1, 5, com::FILE_STATE_WAITING, kBudget), 0);
    EXPECT_EQ(page.totalSize, 12);
    EXPECT_EQ(page.totalPage, 3);
    EXPECT_EQ(page.curPage, 1);
    ASSERT_EQ(page.tasks.size(), 5);
    EXPECT_EQ(page.tasks[0]->modelId, QStringLiteral("job-wait-6"));
    EXPECT_EQ(page.tasks[0]->modelName, page.tasks[0]->modelId);
    // The simulated jobs are created a minute apart, starting with the printing job at one minute
    // past the base time. job-wait-6 is the seventh, so it comes at 7 * 60 seconds.
    EXPECT_EQ(page.tasks[0]->createTime.toSecsSinceEpoch(), 1767225600 + 7 * 60);
    EXPECT_EQ(page.tasks[0]->updateTime.toSecsSinceEpoch() - page.tasks[0]->createTime.toSecsSinceEpoch(), 30);

    com::print_file_info_list_t history;
    ASSERT_EQ(m_com.getPrintHistory2(history, 0, 10, kBudget), 0);
    EXPECT_EQ(history.totalSize, 25);
    EXPECT_EQ(history.tasks.size(), 10);
    // Page 2 holds the last 5 of 25 entries. The list still has the 10 from page 0, which makes
    // 15, while curSize counts the latest page only.
    ASSERT_EQ(m_com.getPrintHistory2(history, 2, 10, kBudget), 0);
    EXPECT_EQ(history.tasks.size(), 15);  // pages are appended by the caller's choice
    EXPECT_EQ(history.curSize, 5);

    com::print_file_info_list_t aborted;
    // This one filter covers two task states, 3 and 4. A page size of 50 is large enough to bring
    // all 16 matches in one reply.
    ASSERT_EQ(m_com.getPrintQueue2(aborted, 0, 50, com::FILE_STATE_ABORTED, kBudget), 0);
    for (const auto& task : aborted.tasks)
        EXPECT_TRUE(task->taskStatus == 3 || task->taskStatus == 4);
    EXPECT_EQ(aborted.tasks.size(), 16);
}

TEST_F(Commands, DetailsCarryTheThumbnailTimesAndVolume)
{
    com::print_file_info_ptr_t info;
    ASSERT_EQ(m_com.getPrintingInfo(info, kBudget), 0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modelId, QStringLiteral("job-printing"));
    EXPECT_EQ(info->taskStatus, 0);
    EXPECT_EQ(info->image.size(), QSize(64, 48));
    EXPECT_TRUE(info->startTime.isValid());
    EXPECT_EQ(info->createTime.toSecsSinceEpoch(), 1767225600 + 60);
    EXPECT_FLOAT_EQ(info->volumeX, 100.0f);
    EXPECT_FLOAT_EQ(info->volumeZ, 45.5f);
    EXPECT_EQ(info->inkUsage.size(), 7);
    EXPECT_FLOAT_EQ(info->estimateTime, 6000.0f);

    // Both pointers share one record at first. The call has to put a new record into byId; writing
    // through the pointer would change what info shows as well.
    com::print_file_info_ptr_t byId = info;
    ASSERT_EQ(m_com.getPrintFileDetails(byId, 3, QString(), 0, kBudget), 0);
    EXPECT_EQ(byId->modelId, QStringLiteral("job-wait-2"));
    EXPECT_EQ(info->modelId, QStringLiteral("job-printing"));  // the earlier record is untouched
}

TEST_F(Commands, DetailsOfAnUnknownTaskCarryTheWholeRecordEmpty)
{
    // An independent client reads the reply as the wire carries it: the
    // status says the task is unknown and every key of a details record is
    // there, with its empty value.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_sim->port());
    ASSERT_TRUE(socket.waitForConnected(60000));
    const QByteArray payload =
        QJsonDocument(QJsonObject{{"commandType", int(com::KW_TASK_DETAILS)}, {"taskId", 4711},
                                  {"modelId", QString()}, {"enable", 0}})
            .toJson(QJsonDocument::Compact);
    char header[com::kKWMsgHeaderSize];
    com::setKWMsgHeader(header, com::KW_TASK_DETAILS, '0', std::uint32_t(payload.size()));
    socket.write(header, com::kKWMsgHeaderSize);
    socket.write(payload);
    QByteArray bytes;
    quint32 length = 0;
    // TCP may deliver the reply in pieces. While the header is incomplete, length is 0 and both
    // conditions wait for the header; once length is known, the second one waits for the whole
    // payload.
    while (bytes.size() < com::kKWMsgHeaderSize || bytes.size() < com::kKWMsgHeaderSize + int(length)) {
        ASSERT_TRUE(socket.waitForReadyRead(60000)) << "no whole reply";
        bytes += socket.readAll();
        // The payload length is a big-endian 32-bit number at offset 52, readable only once the
        // whole header has arrived.
        if (bytes.size() >= com::kKWMsgHeaderSize)
            length = qFromBigEndian<quint32>(bytes.constData() + 52);
    }
    const QJsonObject reply = QJsonDocument::fromJson(bytes.mid(com::kKWMsgHeaderSize, int(length))).object();
    // The default of -1 keeps a missing status from passing as a real one.
    EXPECT_EQ(reply.value("status").toInt(-1), 4);
    // Pairs each key with the JSON type it must have even when empty, so that a null or a number
    // sent as text is noticed.
    const std::pair<const char*, QJsonValue::Type> keys[] = {
        {"taskId", QJsonValue::Double},       {"taskStatus", QJsonValue::Double}, {"modelId", QJsonValue::String},
        {"image", QJsonValue::String},        {"startTime", QJsonValue::String},  {"endTime", QJsonValue::String},
        {"printedLayer", QJsonValue::Double}, {"totalLayer", QJsonValue::Double}, {"estimateTime", QJsonValue::Double},
        {"cMaterial", QJsonValue::Double},    {"mMaterial", QJsonValue::Double},  {"yMaterial", QJsonValue::Double},
        {"kMaterial", QJsonValue::Double},    {"wMaterial", QJsonValue::Double},  {"tMaterial", QJsonValue::Double},
        {"sMaterial", QJsonValue::Double},    {"modeStyle", QJsonValue::String},  {"wrap", QJsonValue::Double},
        {"createTime", QJsonValue::String},   {"updateTime", QJsonValue::String}, {"volume", QJsonValue::String},
    };
    for (const auto& [key, type] : keys) {
        // Adds the key to failure messages, which would otherwise not tell which round of the loop
        // failed.
        SCOPED_TRACE(key);
        ASSERT_TRUE(reply.contains(key));
        EXPECT_EQ(reply.value(key).type(), type);
        // Here too the default differs from the expected value: a value that is not a number reads
        // as -1, not 0.
        if (type == QJsonValue::String)
            EXPECT_TRUE(reply.value(key).toString().isEmpty());
        else
            EXPECT_EQ(reply.value(key).toDouble(-1), 0.0);
    }

    // The link reads it into a record that says the same.
    com::print_file_info_ptr_t info;
    // The exchange itself succeeds and returns 0. That the task is unknown shows only in the
    // record's status, so a caller has to look at both.
    ASSERT_EQ(m_com.getPrintFileDetails(info, 4711, QString(), 0, kBudget), 0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 4);
    EXPECT_TRUE(info->modelId.isEmpty());
    EXPECT_TRUE(info->image.isNull());
    EXPECT_FALSE(info->startTime.isValid());
    EXPECT_EQ(info->inkUsage.size(), 7);
}

TEST_F(Commands, AddDeleteAndMoveChangeTheQueue)
{
    com::slice_tsk_info job;
    job.modelId = QStringLiteral("cube-2026");
    job.totalLayers = 321;
    job.volume = QStringLiteral("20x20x20");
    job.cMaterial = 1.25f;
    ASSERT_EQ(m_com.addPrintTask(job, kBudget), 0);
    // A copy taken after the add. It keeps its 14 entries and the new task's identifier while the
    // simulator's own list changes below.
    const QVector<comsim::SimTask> tasks = sim().tasks();
    // The printing job is at index 0 and the 12 waiting ones at 1 to 12, so the added job lands at
    // 13.
    ASSERT_EQ(tasks[13].modelId, QStringLiteral("cube-2026"));
    EXPECT_EQ(tasks[13].totalLayer, 321);
    EXPECT_DOUBLE_EQ(tasks[13].inks[0], 1.25);

    ASSERT_EQ(m_com.moveQueueFile(tasks[13].taskId, com::FILE_STATE_WAITING, com::MOVE_TOP, kBudget), 0);
    EXPECT_EQ(sim().lastRequest(com::KW_MOVE_TASK).value(QStringLiteral("posType")).toInt(), 2);
    // The top of the waiting jobs is index 1, because the printing job keeps index 0.
    EXPECT_EQ(sim().tasks()[1].modelId, QStringLiteral("cube-2026"));
    EXPECT_EQ(m_com.moveQueueFile(tasks[13].taskId, com::FILE_STATE_WAITING, com::MOVE_UP, kBudget),
              com::COM_REFUSED);  // already first
    ASSERT_EQ(m_com.moveQueueFile(tasks[13].taskId, com::FILE_STATE_WAITING, com::MOVE_DOWN, kBudget), 0);
    EXPECT_EQ(sim().tasks()[2].modelId, QStringLiteral("cube-2026"));

    ASSERT_EQ(m_com.deleteQueueFile(QStringLiteral("cube-2026"), kBudget), 0);
    EXPECT_EQ(sim().tasks().size(), tasks.size() - 1);
    // The job is already gone, so the same request is now refused instead of succeeding again.
    EXPECT_EQ(m_com.deleteQueueFile(QStringLiteral("cube-2026"), kBudget), com::COM_REFUSED);
}

// The printer's numbering of "printStatus": -1 standby, 0 printing,
// 1 paused, 3 finished.
TEST_F(Commands, PrintStatusFollowsThePrintersNumbering)
{
    // Checks with EXPECT because ASSERT returns without a value and cannot be used in a lambda
    // that returns one. Each call is a real query, which advances the simulated print by one layer
    // unless it is paused.
    auto reported = [this] {
        com::machine_status_t status;
        EXPECT_EQ(m_com.getMachineStatus(status, kBudget), 0);
        return status;
    };
    EXPECT_EQ(reported().printStatus, 0);
    ASSERT_EQ(m_com.setPrintingStatus(com::PRINT_PAUSE_CONTINUE, kBudget), 0);
    // Kept in a variable so that the next query can be compared with it: two statuses in a row
    // must show the same layer.
    const com::machine_status_t paused = reported();
    EXPECT_EQ(paused.printStatus, 1);
    EXPECT_EQ(reported().printedLayers, paused.printedLayers) << "no layer is printed while paused";
    ASSERT_EQ(m_com.setPrintingStatus(com::PRINT_PAUSE_CONTINUE, kBudget), 0);
    EXPECT_EQ(reported().printStatus, 0);

    // With the queue emptied the printing job finishes on its own...
    for (int i = 1; i <= 12; ++i)
        ASSERT_EQ(m_com.deleteQueueFile(QStringLiteral("job-wait-%1").arg(i), kBudget), 0);
    com::machine_status_t status = reported();
    // The job has 500 layers and gains one per query, so it ends well within 1000 rounds. The
    // limit keeps a print that never finishes from hanging the test.
    for (int query = 0; query < 1000 && status.printStatus == 0; ++query)
        status = reported();  // the simulator prints one layer per query
    EXPECT_EQ(status.printStatus, 3);
    // Task states are numbered differently from printStatus: a finished job has taskStatus 2 while
    // the printer reports 3.
    EXPECT_EQ(sim().tasks().last().taskStatus, 2);
    EXPECT_EQ(m_com.setPrintingStatus(com::PRINT_ABORT, kBudget), com::COM_REFUSED) << "nothing left to abort";
}

TEST_F(Commands, AbortWithAnEmptyQueueLeavesThePrinterOnStandby)
{
    // Removes the 12 waiting jobs so that no other job can start after the abort; otherwise the
    // printer would go on printing instead of reaching standby.
    for (int i = 1; i <= 12; ++i)
        ASSERT_EQ(m_com.deleteQueueFile(QStringLiteral("job-wait-%1").arg(i), kBudget), 0);
    ASSERT_EQ(m_com.setPrintingStatus(com::PRINT_PAUSE_CONTINUE, kBudget), 0);
    ASSERT_EQ(m_com.setPrintingStatus(com::PRINT_ABORT, kBudget), 0);  // a paused job can be aborted
    com::machine_status_t status;
    ASSERT_EQ(m_com.getMachineStatus(status, kBudget), 0);
    EXPECT_EQ(status.printStatus, -1);
    EXPECT_EQ(status.totalLayers, 0);
    // The aborted job stays in the list as its last entry. A taskStatus of 3 means aborted, unlike
    // a printStatus of 3, which means finished.
    EXPECT_EQ(sim().tasks().last().taskStatus, 3);
}

TEST_F(Commands, PauseContinueAndAbortDriveThePrintingTask)
{
    // One command serves both ways: sent while printing it pauses (1), sent again it continues
    // (0).
    ASSERT_EQ(m_com.setPrintingStatus(com::PRINT_PAUSE_CONTINUE, kBudget), 0);
    EXPECT_EQ(sim().printStatus(), 1);
    ASSERT_EQ(m_com.setPrintingStatus(com::PRINT_PAUSE_CONTINUE, kBudget), 0);
    EXPECT_EQ(sim().printStatus(), 0);
    ASSERT_EQ(m_com.setPrintingStatus(com::PRINT_ABORT, kBudget), 0);
    // Fetched after the abort, so it shows the new order: the first waiting job has moved to the
    // front and is printing, and the aborted one has gone to the end.
    const auto tasks = sim().tasks();
    EXPECT_EQ(tasks.first().modelId, QStringLiteral("job-wait-1"));  // the next one started
    EXPECT_EQ(tasks.first().taskStatus, 0);
    EXPECT_EQ(tasks.last().modelId, QStringLiteral("job-printing"));
    EXPECT_EQ(tasks.last().taskStatus, 3);
    com::machine_status_t status;
    ASSERT_EQ(m_com.getMachineStatus(status, kBudget), 0);
    // The abort must set both low bits, 1 and 2. The mask ignores the others, such as the ink bit
    // 8.
    EXPECT_EQ(status.chgFlag & 3, 3);
}

} // namespace
} // namespace comtest
