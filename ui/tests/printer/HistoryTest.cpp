// The print history page against a simulated printer on 127.0.0.1.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "popup/EstimatePrintDlg.h"
#include "printer/PrintHistoryWgt.h"
#include "EventWait.h"

#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Tests the print history page with a simulator that answers its list requests, command 0x930. The
// fixture's start() builds simulator, page and link in that order, and ask() runs one request from
// the page through to its answer, after which the rows can be read without waiting. One test skips
// the link and hands the page a ready-made answer, because it needs start dates that the seed does
// not set. The search button doubles as the sign of a request in flight: disabled while one runs,
// enabled once its answer has been handled.
constexpr std::uint32_t kList = 0x930;

QJsonObject historySeed(int finished)
{
    QJsonArray jobs;
    for (int i = 0; i < finished; ++i)
        jobs.append(QJsonObject{{"status", i % 2 ? "aborted" : "finished"}, {"modelId", QString("job%1.tsk").arg(i + 1)},
                                {"totalLayer", 100 + i}});
    jobs.append(QJsonObject{{"status", "waiting"}, {"modelId", "queued"}});
    return QJsonObject{{"jobs", jobs}, {"advance", false}};
}

// Holds one simulator and one page per test. The link is the program's shared one, so TearDown
// closes it while both are still alive, and a test that calls start() again has to close it first.
class History : public ::testing::Test
{
protected:
    void start(int finished)
    {
        m_sim = std::make_unique<comsim::PrinterSim>();
        QString error;
        ASSERT_TRUE(m_sim->loadSeed(historySeed(finished), QString(), &error)) << error.toStdString();
        ASSERT_TRUE(m_sim->start());
        // The page exists before the link opens, so it hears the connection come up and enables
        // its search button.
        m_page = std::make_unique<PrintHistoryWgt>();
        m_page->show();
        connectLink();
    }

    void connectLink() { printertest::connectLink(m_sim->port()); }
    void disconnectLink() { printertest::disconnectLink(); }
    void TearDown() override { disconnectLink(); }

    // Runs a request from the page and waits for its answer.
    void ask(const std::function<void()>& action)
    {
        // The counter runs over the simulator's whole life, so only a rise above this value proves
        // that the new request arrived.
        const int before = m_sim->requestCount(kList);
        action();
        ASSERT_FALSE(m_page->searchButton()->isEnabled());  // while in flight
        // Both conditions matter: the count shows that the printer was asked, the button that the
        // page has dealt with the answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_sim->requestCount(kList) > before && m_page->searchButton()->isEnabled(); }, uitest::kEventWaitMs));
    }

    // Lists the rows as shown, with date rows marked by "header ", so that a comparison fails if
    // an unexpected date row slips in.
    QStringList numbers()
    {
        QStringList out;
        for (int i = 0; i < m_page->list()->count(); ++i)
            out.append(m_page->row(i)->isDateHeader() ? "header " + m_page->row(i)->dateLabel()->text()
                                                      : m_page->row(i)->numberLabel()->text());
        return out;
    }

    std::unique_ptr<comsim::PrinterSim> m_sim;
    std::unique_ptr<PrintHistoryWgt> m_page;
};

TEST_F(History, PagesOfTwentyWithThePager)
{
    struct Case {
        int jobs;
        const char* label;  // nullptr: no pager
        int rows;
    };
    // A page holds 20 rows: 45 jobs make three pages, while exactly 20 still fit on one and need
    // no pager.
    for (const Case& c : {Case{45, "1/3", 20}, Case{20, nullptr, 20}, Case{0, nullptr, 0}}) {
        // start() replaces the simulator, so the link to the previous one is closed first. In the
        // first round nothing is open and this returns at once.
        disconnectLink();
        start(c.jobs);
        ask([&] { QTest::mouseClick(m_page->searchButton(), Qt::LeftButton); });
        EXPECT_EQ(m_page->totalCount(), c.jobs);
        EXPECT_EQ(m_page->list()->count(), c.rows) << c.jobs;
        EXPECT_EQ(m_page->pager()->isVisible(), c.label != nullptr) << c.jobs;
        if (c.label) {
            EXPECT_EQ(m_page->pager()->pageLabel()->text(), c.label);
        }
        EXPECT_EQ(m_sim->lastRequest(kList).value("taskStatus").toInt(), 6);
    }
}

TEST_F(History, APageFurtherOnNumbersItsRowsThroughAllPages)
{
    start(45);
    ask([&] { m_page->onStartSearch(); });
    ASSERT_EQ(numbers().first(), "1");
    ask([&] { QTest::mouseClick(m_page->pager()->lastButton(), Qt::LeftButton); });
    // Page 3 skips 2 * 20 rows, so its numbers run from 41 and 5 rows are left.
    EXPECT_EQ(numbers(), (QStringList{"41", "42", "43", "44", "45"}));
    EXPECT_EQ(m_page->pager()->pageLabel()->text(), "3/3");
    EXPECT_EQ(m_page->row(0)->nameLabel()->text(), "job41");
    EXPECT_EQ(m_page->row(0)->nameLabel()->toolTip(), "job41");
    uitest::saveArtefact(m_page.get(), "printer-history");
}

TEST_F(History, JobsAreGroupedUnderTheirStartDates)
{
    PrintHistoryWgt page;
    // An invalid date becomes a null start time, which stands for a job without one.
    auto job = [](const char* name, const QDate& date) {
        auto t = std::make_shared<com::print_file_info_t>();
        t->modelName = name;
        t->startTime = date.isValid() ? QDateTime(date, QTime(10, 0)) : QDateTime();
        return t;
    };
    com::ComRetPrintHistory answer;
    answer.code = 0;
    answer.list.totalSize = 4;
    answer.list.tasks = {job("undated", QDate()), job("/a/b/part.rev2.tsk", QDate(2024, 5, 1)), job("b", QDate(2024, 5, 1)),
                         job("c", QDate(2024, 5, 2))};
    page.onGetPrintHistoryDone(answer);
    QStringList rows;
    for (int i = 0; i < page.list()->count(); ++i)
        rows.append(page.row(i)->isDateHeader() ? page.row(i)->dateLabel()->text() : page.row(i)->numberLabel()->text());
    // The undated job gets no date row, and the numbering starts afresh under each date, so four
    // jobs and two dates make six rows.
    EXPECT_EQ(rows, (QStringList{"1", "2024-05-01", "1", "2", "2024-05-02", "1"}));
    // The name loses its directory and just the last suffix, so the dot in "part.rev2" survives.
    // Row 1 is a date row and therefore carries no record.
    EXPECT_EQ(page.row(2)->nameLabel()->toolTip(), "part.rev2");
    EXPECT_EQ(page.row(1)->record(), nullptr);

    // A shorter answer drops the rows beyond it; a failed one changes nothing.
    answer.list.tasks.resize(1);
    page.onGetPrintHistoryDone(answer);
    EXPECT_EQ(page.list()->count(), 1);
    answer.code = 3;
    answer.list.tasks.clear();
    page.onGetPrintHistoryDone(answer);
    EXPECT_EQ(page.list()->count(), 1);
    EXPECT_TRUE(page.searchButton()->isEnabled());  // an answer always ends the request
}

TEST_F(History, ADisconnectEmptiesAndReconnectingLoadsNothing)
{
    start(45);
    ask([&] { m_page->onStartSearch(); });
    ASSERT_EQ(m_page->list()->count(), 20);
    disconnectLink();
    EXPECT_EQ(m_page->list()->count(), 0);
    EXPECT_FALSE(m_page->pager()->isVisible());
    EXPECT_FALSE(m_page->searchButton()->isEnabled());
    // Taken after the disconnect, so a request sent by the reconnect itself would show up as a
    // difference after the 200 ms.
    const int asked = m_sim->requestCount(kList);
    connectLink();
    EXPECT_TRUE(m_page->searchButton()->isEnabled());
    QTest::qWait(200);
    EXPECT_EQ(m_sim->requestCount(kList), asked);
    EXPECT_EQ(m_page->list()->count(), 0);
}

TEST_F(History, DetailsOpenTheEstimateDialogOrWarn)
{
    start(3);
    ask([&] { m_page->onStartSearch(); });
    ASSERT_EQ(m_page->list()->count(), 3);
    PrintHistoryItem* row = m_page->row(0);
    QString shownName;
    bool pictured = false;
    // The cast is null for any other kind of dialog, such as a warning. The dialog is rejected
    // either way, so the test goes on and the checks below report what was missing.
    auto seen = uitest::onNextModal([&](QWidget* dialog) {
        auto* details = qobject_cast<EstimatePrintDlg*>(dialog);
        if (details) {
            shownName = details->record()->modelName;
            pictured = !details->record()->image.isNull() && !details->pictureLabel()->pixmap(Qt::ReturnByValue).isNull();
            uitest::saveArtefact(dialog, "printer-history-details");
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseClick(row->detailsButton(), Qt::LeftButton);
    // The dialog opens when the printer's answer arrives, after the click has returned. Its record
    // keeps the full "job1.tsk", although the list shows names without the suffix.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(seen->title, "Task Details");
    EXPECT_EQ(shownName, "job1.tsk");
    EXPECT_TRUE(pictured);

    // An answer the link cannot take (another command's number) fails the request.
    m_sim->injectFault(comsim::FaultRule{0x931, comsim::Fault::WrongCommandType, 0, 1});
    auto warned = uitest::answerNextModal("OK");
    QTest::mouseClick(row->detailsButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return warned->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(warned->text, "Get task details failed!");
}

} // namespace
