// The printer pages while the general worker sends a file to the simulator
// program, and the connection manager asking before it cuts such a send off.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "SimProgram.h"
#include "TestSupport.h"
#include "WorkerSupport.h"
#include "print/SendTasks.h"
#include "printer/ConnectMgr.h"
#include "printer/PrintHistoryWgt.h"
#include "printer/PrintQueueWgt.h"
#include "task/TaskMgr.h"
#include "EventWait.h"

#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

int waitingPageRequests(printertest::SimProgram& sim)
{
    int n = 0;
    for (const QJsonObject& r : sim.requests(0x930))
        n += r.value("taskStatus").toInt() == 1 ? 1 : 0;
    return n;
}

TEST(SendingFile, PagesWaitForTheSendAndADisconnectAsksFirst)
{
    printertest::startWorkers();
    // The abort manager follows the worker from the manager's creation on.
    ConnectMgr::inst();
    printertest::SimProgram sim;
    QString error;
    // The first upload packet of each send below is answered only when the
    // test says so: the send lasts until then.
    ASSERT_TRUE(sim.start(QJsonObject{{"jobs", QJsonArray{QJsonObject{{"status", "waiting"}, {"modelId", "w1"}}}},
                                      {"printStatus", -1}},
                          {"--fault", "hold:0x950"}, &error))
        << error.toStdString();
    PrintQueueWgt queue;
    PrintHistoryWgt history;
    queue.show();
    history.show();
    printertest::connectLink(sim.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.busy() && queue.pendingCount() == 0; }, uitest::kEventWaitMs));
    ASSERT_TRUE(history.searchButton()->isEnabled());
    ASSERT_TRUE(queue.list(1)->isEnabled());

    QTemporaryDir dir;
    QFile file(dir.filePath("job.zip"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    file.close();
    TaskSendFile send;
    send.setArgs(file.fileName());
    const int refreshesBefore = waitingPageRequests(sim);
    ASSERT_TRUE(TaskMgr::inst().doTask(&send));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !history.searchButton()->isEnabled(); }, uitest::kEventWaitMs));
    EXPECT_FALSE(history.pager()->isEnabled());
    EXPECT_FALSE(queue.list(1)->isEnabled());

    // No keeps the send and the link.
    auto kept = uitest::answerNextModal("No");
    EXPECT_FALSE(ConnectMgr::inst().doDisconnect(true, 0));
    EXPECT_TRUE(kept->seen);
    EXPECT_EQ(kept->text, "Send file task is in progress, do you want to abort it?");
    EXPECT_TRUE(com::ComMgr::inst()->isConnect());
    EXPECT_TRUE(sim.release());

    // The end of the send gives the pages back and re-reads the waiting list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.searchButton()->isEnabled(); }, uitest::kEventWaitMs));
    EXPECT_TRUE(history.pager()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitingPageRequests(sim) > refreshesBefore; }, uitest::kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.busy() && queue.pendingCount() == 0; }, uitest::kEventWaitMs));
    EXPECT_TRUE(queue.list(1)->isEnabled());
    EXPECT_TRUE(QFile::exists(sim.storageDir() + "/job.zip"));

    // Yes stops the send, then closes the link.
    EXPECT_EQ(sim.control("fault hold:0x950"), QByteArray("ok"));
    ASSERT_TRUE(TaskMgr::inst().doTask(&send));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !history.searchButton()->isEnabled(); }, uitest::kEventWaitMs));
    auto stopped = uitest::answerNextModal("Yes");
    EXPECT_TRUE(ConnectMgr::inst().doDisconnect(true, 0));
    EXPECT_TRUE(stopped->seen);
    EXPECT_FALSE(com::ComMgr::inst()->isConnect());
    TaskMgr::inst().waitTask();
    QTest::qWait(100);  // the worker's last signals
    EXPECT_FALSE(history.searchButton()->isEnabled());
    EXPECT_EQ(queue.list(1)->count(), 0);
    com::ComDatMgr::inst()->machineStatus.status = com::machine_status_t{};
}

} // namespace
