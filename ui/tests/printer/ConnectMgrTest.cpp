// The connection manager against a simulated printer on 127.0.0.1.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "printer/ConnectMgr.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A Qt message handler is a plain function pointer and cannot capture anything, so the texts are
// collected here.
QStringList g_warnings;

// Keeps warnings and drops the other messages while it is installed.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings.append(text);
}

class ConnectMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes sure the manager exists before any link can report to it.
        ConnectMgr::inst();
        m_sim = std::make_unique<comsim::PrinterSim>();
        ASSERT_TRUE(m_sim->start());
    }

    void TearDown() override
    {
        com::ComMgr* link = com::ComMgr::inst();
        // The link is closed, and seen to be closed, while the simulator still runs; the simulator
        // goes only with the fixture.
        link->disconnect();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !link->isConnect(); }, uitest::kEventWaitMs));
        QTest::qWait(50);  // the link's last signals
        m_sim->clearFaults();
    }

    void connectLink() { printertest::connectLink(m_sim->port()); }

    // Leaves the link inside a status query the printer never answers while
    // the test runs: whatever ends a wait, it is not the answer.
    void holdTheLink()
    {
        // Connecting may have sent this query already, so the wait looks for one more than before.
        // The fault is set before the command is queued, or the query could still be answered.
        const int before = m_sim->requestCount(0x902);
        m_sim->injectFault(comsim::FaultRule{0x902, comsim::Fault::Hold, 0, 1});
        com::ComMgr::inst()->putCmd(new com::ComGetMachineStatus, 3, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_sim->requestCount(0x902) > before; }, uitest::kEventWaitMs));
    }

    std::unique_ptr<comsim::PrinterSim> m_sim;
};

// With no dialog registered, doConnect gives back the state of the link: false before connecting,
// true after.
TEST_F(ConnectMgrTest, ConnectWithoutADialogReportsTheLinkAndShowsNothing)
{
    ConnectMgr::inst().setConnectDlg(nullptr);
    EXPECT_FALSE(ConnectMgr::inst().doConnect());
    connectLink();
    EXPECT_TRUE(ConnectMgr::inst().doConnect());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ConnectMgrTest, ConnectRunsTheRegisteredDialogModally)
{
    QDialog dialog;
    dialog.setWindowTitle("Connect Printer");
    ConnectMgr::inst().setConnectDlg(&dialog);
    // Armed first, because doConnect returns only when the modal dialog has closed.
    auto seen = uitest::onNextModal([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
    EXPECT_FALSE(ConnectMgr::inst().doConnect());
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->title, "Connect Printer");
    // The dialog lives on this test's stack, so the manager must let go of it before it is
    // destroyed.
    ConnectMgr::inst().setConnectDlg(nullptr);
}

TEST_F(ConnectMgrTest, DisconnectWaitsForTheCloseOrReturnsAtOnceWhenNothingIsOpen)
{
    QElapsedTimer timer;
    timer.start();
    // A limit of 0 means no limit, yet with nothing open there is nothing to wait for and the call
    // returns at once.
    EXPECT_TRUE(ConnectMgr::inst().doDisconnect(false, 0));
    EXPECT_LT(timer.elapsed(), 500);

    connectLink();
    EXPECT_TRUE(ConnectMgr::inst().doDisconnect(false, 0));
    EXPECT_FALSE(com::ComMgr::inst()->isConnect());
}

// The held query keeps the link from closing in time, so the limit of 1000 ms ends the wait, and
// the result is still true. The 900 leaves room for timer tolerance and shows that the call did
// wait.
TEST_F(ConnectMgrTest, ShutdownDisconnectReturnsWithinItsLimitWhileTheLinkIsHeld)
{
    connectLink();
    holdTheLink();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(ConnectMgr::inst().doDisconnect(false, 1000));
    EXPECT_GE(timer.elapsed(), 900);
}

TEST_F(ConnectMgrTest, AWaitWithoutLimitEndsWhenTheLinkReportsItIsClosed)
{
    connectLink();
    holdTheLink();
    // A link that ends by an error says only that it is closed.
    QTimer::singleShot(300, [] { emit com::ComMgr::inst()->connectChanged(false); });
    // The signal is emitted by a timer, so this returns only if the wait keeps running the event
    // loop.
    EXPECT_TRUE(ConnectMgr::inst().doDisconnect(false, 0));
}

TEST_F(ConnectMgrTest, LinkErrorsAreLoggedAsWarningsWithoutABox)
{
    struct Case {
        QString info;
        QString logged;
    };
    // An empty info leaves out the brackets as well, not just the text between them.
    const Case cases[] = {{"network error.", "Network error! (network error.)"}, {"", "Network error!"}};
    for (const Case& c : cases) {
        g_warnings.clear();
        // Installed just around the signal and its delivery, then put back before the checks, so
        // their own output takes the usual way.
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        emit com::ComMgr::inst()->connectError(c.info);
        QCoreApplication::processEvents();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(g_warnings.contains(c.logged)) << c.logged.toStdString() << " in " << g_warnings.join('|').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
