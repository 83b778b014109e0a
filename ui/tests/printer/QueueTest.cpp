// The print queue page against a simulated printer on 127.0.0.1: paging,
// delete, refreshes queued behind a request in flight, recovery after a
// dropped connection, and its groups.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "overlay/MainWndPtr.h"
#include "printer/PrintQueueWgt.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The command number of a list request: listRequests() picks the page's reads out of the
// simulator's log by it, and the fault rules below delay it.
constexpr std::uint32_t kListCommand = 0x930;

// Waiting jobs come first, then finished ones, each kind numbered from 1. A modelId therefore
// names the job's place in its own list: wait-41 is the row numbered 41.
QJsonObject queueSeed(int waiting, int finished)
{
    QJsonArray jobs;
    for (int i = 0; i < waiting; ++i)
        jobs.append(QJsonObject{{"status", "waiting"}, {"modelId", QString("wait-%1").arg(i + 1)}});
    for (int i = 0; i < finished; ++i)
        jobs.append(QJsonObject{{"status", "finished"}, {"modelId", QString("done-%1").arg(i + 1)}});
    return QJsonObject{{"jobs", jobs}, {"printStatus", -1}};
}

class Queue : public ::testing::Test
{
protected:
    // Brings up the simulator, then the page, then the link. The page exists before the
    // connection, so the reads that connecting sets off are its own, and settle() lets them finish
    // before the test counts requests.
    void start(int waiting, int finished)
    {
        QString error;
        ASSERT_TRUE(m_sim.loadSeed(queueSeed(waiting, finished), QString(), &error)) << error.toStdString();
        ASSERT_TRUE(m_sim.start());
        m_page = std::make_unique<PrintQueueWgt>();
        m_page->resize(m_page->width(), 700);
        m_page->show();
        printertest::connectLink(m_sim.port());
        settle();
    }
    // The link goes down while page and simulator still exist. The cached machine status is shared
    // by the whole process, so it is reset to keep a change flag or printer state out of the next
    // test.
    void TearDown() override
    {
        printertest::disconnectLink();
        com::ComDatMgr::inst()->machineStatus.status = com::machine_status_t{};
    }
    // Waits until the page has no request in flight and nothing pending.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->busy() && m_page->pendingCount() == 0; }, uitest::kEventWaitMs));
        // Runs the event loop a little longer, so that events still posted when the page became
        // idle are delivered before the test looks at it.
        QTest::qWait(50);
    }
    // Reads the simulator's state line as JSON and returns the bodies of the list requests in the
    // order logged. Tests take the size beforehand and use mid(before) to see only what their own
    // step caused.
    QList<QJsonObject> listRequests()
    {
        QList<QJsonObject> out;
        for (const QJsonValue& r : QJsonDocument::fromJson(m_sim.stateLine()).object().value("requests").toArray())
            if (r.toObject().value("command").toInt() == int(kListCommand))
                out.append(r.toObject().value("request").toObject());
        return out;
    }
    // The number labels of the rows now loaded. They count through the whole list, not the page:
    // with 20 rows a page, the third page begins at 41.
    QStringList numbers(int state)
    {
        QStringList out;
        for (int i = 0; i < m_page->list(state)->count(); ++i)
            out.append(m_page->row(state, i)->numberLabel()->text());
        return out;
    }
    void open(int state)
    {
        m_page->group(state)->expandBox()->setChecked(true);
        QCoreApplication::processEvents();
    }

    // Declared before the page, so it is destroyed after it.
    comsim::PrinterSim m_sim;
    std::unique_ptr<PrintQueueWgt> m_page;
};

TEST_F(Queue, ConnectingReadsTheFirstPagesAndThePagerMovesThrough)
{
    // 45 jobs at 20 a page give pages of 20, 20 and 5, hence the "1/3" below.
    start(45, 45);
    const QList<QJsonObject> first = listRequests();
    // One read for each of the three list groups: states 1, 2 and 5, in that order.
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].value("taskStatus").toInt(), 1);
    EXPECT_EQ(first[1].value("taskStatus").toInt(), 2);
    EXPECT_EQ(first[2].value("taskStatus").toInt(), 5);
    EXPECT_EQ(m_page->group(1)->pager()->pageLabel()->text(), "1/3");
    EXPECT_EQ(m_page->group(2)->pager()->pageLabel()->text(), "1/3");
    EXPECT_EQ(m_page->list(5)->count(), 0);
    open(1);
    QTest::mouseClick(m_page->group(1)->pager()->lastButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(numbers(1), (QStringList{"41", "42", "43", "44", "45"}));
    EXPECT_EQ(m_page->group(1)->pager()->pageLabel()->text(), "3/3");
    // The tooltip carries the job's modelId, so this proves that the row holds the forty-first job
    // and is not merely numbered 41.
    EXPECT_EQ(m_page->row(1, 0)->nameLabel()->toolTip(), "wait-41");
    uitest::saveArtefact(m_page.get(), "printer-queue");
}

TEST_F(Queue, DeletingTheOnlyJobOfAPageReadsThePageBefore)
{
    // Pages of 20, 20 and 1: page 2, counted from 0, holds wait-41 alone. Deleting it leaves 40
    // jobs on two pages, so the page must fall back to page 1 instead of reading page 2 again.
    start(41, 0);
    open(1);
    m_page->updateQueue(1, 2);
    settle();
    ASSERT_EQ(numbers(1), QStringList{"41"});
    EXPECT_FALSE(m_page->deleteButton()->isEnabled());
    m_page->list(1)->item(0)->setSelected(true);
    EXPECT_TRUE(m_page->deleteButton()->isEnabled());
    QTest::mouseClick(m_page->deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_sim.lastRequest(0x933).value("modelId").toString(), "wait-41");
    // The status poll may refresh the other groups after it: look at the
    // waiting group's last page request only.
    QJsonObject lastWaiting;
    for (const QJsonObject& r : listRequests())
        if (r.value("taskStatus").toInt() == 1)
            lastWaiting = r;
    EXPECT_EQ(lastWaiting.value("pageNo").toInt(), 1);
    EXPECT_EQ(m_page->group(1)->pager()->pageLabel()->text(), "2/2");
    // Page 1 counted from 0 starts after the first 20 jobs, at number 21.
    EXPECT_EQ(numbers(1).first(), "21");
}

TEST_F(Queue, APageBeyondTheEndAsksOnceForTheLast)
{
    // 30 jobs fill pages 0 and 1, so page 4 does not exist. Its answer must lead to one more
    // request, for page 1; a third request would mean that the page keeps asking.
    start(30, 0);
    const int before = listRequests().size();
    m_page->updateQueue(1, 4);
    settle();
    const QList<QJsonObject> asked = listRequests().mid(before);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].value("pageNo").toInt(), 4);
    EXPECT_EQ(asked[1].value("pageNo").toInt(), 1);
    EXPECT_EQ(m_page->group(1)->pager()->pageLabel()->text(), "2/2");
}

TEST_F(Queue, ChangeFlagsDuringARequestQueueThreeRefreshesSentInTurn)
{
    start(45, 45);
    const int before = listRequests().size();
    // The late answer keeps the request open, so the change flag below meets a busy page.
    m_sim.injectFault(comsim::FaultRule{kListCommand, comsim::Fault::Delay, 700, 1});
    m_page->updateQueue(2, 1);
    ASSERT_TRUE(m_page->busy());
    // The flag is set in the shared status and the slot called directly, as if a status answer had
    // come. It is cleared before settle() runs the event loop, so that no later update finds it
    // still set by the test.
    com::ComDatMgr::inst()->machineStatus.status.chgFlag = 1;
    m_page->onMachineStatusUpdated();
    com::ComDatMgr::inst()->machineStatus.status.chgFlag = 0;
    // One refresh for each list group; the request already in flight is not counted.
    EXPECT_EQ(m_page->pendingCount(), 3);
    settle();
    const QList<QJsonObject> asked = listRequests().mid(before);
    // The delayed request is the first of the four, and the queued refreshes follow it.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[1].value("taskStatus").toInt(), 1);
    EXPECT_EQ(asked[2].value("taskStatus").toInt(), 2);
    EXPECT_EQ(asked[2].value("pageNo").toInt(), 1);  // the page the finished pager shows
    EXPECT_EQ(asked[3].value("taskStatus").toInt(), 5);
}

QStringList names(PrintQueueWgt& page, int state)
{
    QStringList out;
    for (int i = 0; i < page.list(state)->count(); ++i)
        out.append(page.row(state, i)->nameLabel()->toolTip());
    return out;
}

// Every page receives every list answer (the window has one, a test may
// show another): each fills its lists from the answers to its own requests
// only, whichever arrives first.
TEST_F(Queue, APageFillsItsListsOnlyFromTheAnswersToItsOwnRequests)
{
    start(3, 2);
    PrintQueueWgt other;
    // The two pages ask for different states without waiting in between, so each sees an answer
    // that belongs to the other.
    m_page->updateQueue(1, 0);
    other.updateQueue(2, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->busy() && !other.busy(); }, uitest::kEventWaitMs));
    // Both answers went to both pages; the later one is in the queue of each.
    QCoreApplication::processEvents();
    EXPECT_EQ(names(*m_page, 1), (QStringList{"wait-1", "wait-2", "wait-3"}));
    EXPECT_EQ(names(*m_page, 2), (QStringList{"done-1", "done-2"}));
    EXPECT_EQ(names(other, 2), (QStringList{"done-1", "done-2"}));
    // This page asked for state 2 only; the answer for state 1 reached it too and must have been
    // ignored.
    EXPECT_TRUE(names(other, 1).isEmpty());
}

TEST_F(Queue, AConnectionDroppedDuringARequestLeavesThePageUsable)
{
    start(45, 0);
    m_sim.injectFault(comsim::FaultRule{kListCommand, comsim::Fault::Delay, 3000, 1});
    m_page->updateQueue(1, 1);
    ASSERT_TRUE(m_page->busy());
    printertest::disconnectLink();
    // Checked with no wait after the disconnect: losing the link itself must end the request,
    // since its answer is not going to come.
    EXPECT_FALSE(m_page->busy());
    EXPECT_EQ(m_page->list(1)->count(), 0);
    EXPECT_FALSE(m_page->group(1)->isEnabled());

    printertest::connectLink(m_sim.port());
    settle();
    // Reconnecting reads the first page again, 20 of the 45 jobs.
    EXPECT_EQ(m_page->list(1)->count(), 20);
    open(1);
    m_page->list(1)->item(0)->setSelected(true);
    ASSERT_TRUE(m_page->deleteButton()->isEnabled());
    m_page->onDelQueueFile();
    settle();
    EXPECT_EQ(m_sim.lastRequest(0x933).value("modelId").toString(), "wait-1");
    EXPECT_EQ(m_page->row(1, 0)->nameLabel()->toolTip(), "wait-2");
}

TEST_F(Queue, OneListGroupOpenAtATimeAndTheRunningJobOpensItsOwn)
{
    start(3, 3);
    open(1);
    EXPECT_TRUE(m_page->deleteButton()->isVisible());
    open(2);
    EXPECT_FALSE(m_page->group(1)->isOpen());
    EXPECT_TRUE(m_page->group(2)->isOpen());
    m_page->printingGroup()->expandBox()->setChecked(true);
    EXPECT_TRUE(m_page->group(2)->isOpen());  // the printing group is apart
    m_page->printingGroup()->expandBox()->setChecked(false);
    // Unlike ticking the box above, this signal also closes the open list group, and with no list
    // group open the delete button disappears.
    emit MainWndPtr::inst().emitShowPrintingWgt(true);
    EXPECT_TRUE(m_page->printingGroup()->isOpen());
    EXPECT_FALSE(m_page->group(2)->isOpen());
    EXPECT_FALSE(m_page->deleteButton()->isVisible());
}

TEST_F(Queue, RowDetailsOpenTheEstimateDialogAndSelectTheRow)
{
    start(3, 0);
    open(1);
    PrintQueueItem* second = m_page->row(1, 1);
    ASSERT_NE(second, nullptr);
    // Armed before the click, because a modal dialog can run its own event loop and hold up the
    // lines after it until something closes it.
    auto seen = uitest::onNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QTest::mouseClick(second->detailsButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(seen->title, "Task Details");
    EXPECT_TRUE(m_page->list(1)->item(1)->isSelected());
    // The row's mark must be gone once the dialog is closed, while the selection stays and keeps
    // Delete usable.
    EXPECT_FALSE(second->detailsOpened);
    EXPECT_TRUE(m_page->deleteButton()->isEnabled());
}

} // namespace
