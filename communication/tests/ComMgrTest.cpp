// The link thread and the data cache against the simulator. Each test leaves
// the process-wide link disconnected.
#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include "SpyWait.h"
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// An upload command for `bytes`, written first as `name` in `dir`; null when
// the file cannot be written.
com::ComSendFile* uploadOf(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    // The bytes go to a real file because the command carries a path, not the data. A short write
    // also counts as a failure, so a test never uploads less than it later compares.
    QFile file(dir.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return nullptr;
    file.close();
    auto* send = new com::ComSendFile;
    send->info.size = send->info.total = bytes.size();
    send->info.path = file.fileName();
    std::strcpy(send->info.name.data(), name);
    return send;
}

using comtest::waitForCount;
using comtest::waitUntil;

constexpr int kWaitMs = 20000;

// Each test gets its own simulator, while the manager is the process-wide one. A link left open
// would therefore carry over into the next test, which is why TearDown closes it.
class LinkThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.start());
        m_mgr = com::ComMgr::inst();
    }

    void TearDown() override
    {
        // A closed link refuses disconnect() and announces no change, so waiting for one here
        // would only run into the timeout. Tests that end disconnected skip this step.
        if (m_mgr->isConnect()) {
            // The spy must exist before disconnect() is called, since the link thread may emit the
            // change before the call returns.
            QSignalSpy changed(m_mgr, &com::ComMgr::connectChanged);
            m_mgr->disconnect();
            waitForCount(changed);
        }
    }

    void connectLink()
    {
        QSignalSpy changed(m_mgr, &com::ComMgr::connectChanged);
        ASSERT_TRUE(m_mgr->connect(QStringLiteral("127.0.0.1"), m_sim.port(), QString()));
        ASSERT_TRUE(waitForCount(changed));
        // connectChanged carries the new state. True means the link is up; a false here would be a
        // link that closed, so the count alone is not enough.
        ASSERT_TRUE(changed.first().first().toBool());
    }

    // Puts one command and returns the arguments of the first emission of `signal`, or an empty
    // list when none came in time. It uses EXPECT because the ASSERT macros need a void function,
    // so callers check for an empty list before they take first(). The emission need not belong to
    // `cmd`: an idle status poll would satisfy a wait for the status signal.
    template <typename Signal>
    QList<QVariant> waitFor(Signal signal, com::ComCmd* cmd)
    {
        QSignalSpy spy(m_mgr, signal);
        EXPECT_TRUE(m_mgr->putCmd(cmd, 3, false));
        EXPECT_TRUE(waitForCount(spy));
        return spy.isEmpty() ? QList<QVariant>() : spy.first();
    }

    comsim::PrinterSim m_sim;
    com::ComMgr* m_mgr = nullptr;
};

TEST_F(LinkThread, ConnectsRunsCommandsAndDisconnectsInOrder)
{
    QStringList events;
    // The link thread emits the signals, and having this object as context queues the handlers to
    // the thread that owns it. `events` therefore needs no lock, but it fills only while this
    // thread processes events.
    QObject context;  // the handlers run on this thread, one at a time
    auto conns = {
        QObject::connect(m_mgr, &com::ComMgr::getMachineStatusDone, &context, [&](com::ComRetMachineStatus r) {
            events << QStringLiteral("status %1").arg(r.code);
        }),
        QObject::connect(m_mgr, &com::ComMgr::connectDone, &context, [&](bool ok) { events << QStringLiteral("done %1").arg(ok); }),
        QObject::connect(m_mgr, &com::ComMgr::connectChanged, &context, [&](bool on) { events << QStringLiteral("changed %1").arg(on); }),
        QObject::connect(m_mgr, &com::ComMgr::disconnectDone, &context, [&] { events << QStringLiteral("disconnected"); })};
    connectLink();
    // A spy can count a signal before the queued handlers for it have run. This delivers those
    // still waiting, so that `events` is complete up to connectChanged.
    QCoreApplication::processEvents();
    ASSERT_GE(events.size(), 3);
    // Only the first three entries are compared, because idle status polls may append more. A bool
    // goes into the text as 1 or 0, so "done 1" is connectDone(true).
    EXPECT_EQ(events.mid(0, 3), (QStringList{"status 0", "done 1", "changed 1"}));
    EXPECT_FALSE(m_mgr->connect(QStringLiteral("127.0.0.1"), m_sim.port(), QString()));

    const auto name = waitFor(&com::ComMgr::getMachineNameDone, new com::ComGetMachineName);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(name.first().value<com::ComRetMachineName>().name, QStringLiteral("Tessaro Sim"));

    auto* queue = new com::ComGetPrintQueue;
    queue->pageSize = 4;
    queue->state = com::FILE_STATE_WAITING;
    const auto page = waitFor(&com::ComMgr::getPrintQueueDone, queue);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(page.first().value<com::ComRetPrintQueue>().list.tasks.size(), 4);

    auto* materials = new com::ComGetMaterials;
    const auto options = waitFor(&com::ComMgr::getMaterialsDone, materials);
    ASSERT_FALSE(options.isEmpty());
    // value(0) yields a default entry when the list is empty, so a reply without options fails the
    // comparison with 2 instead of reading out of range.
    EXPECT_EQ(options.first().value<com::ComRetMaterials>().options.value(0).precisions.size(), 2);

    auto* rename = new com::ComSetMachineName(QStringLiteral("Renamed"));
    auto* check = new com::ComGetMachineName;
    // The result of the rename is not awaited. The name query is put behind it, so reading back
    // "Renamed" also shows that the two commands ran in the order they were put.
    m_mgr->putCmd(rename, 3, false);
    const auto renamed = waitFor(&com::ComMgr::getMachineNameDone, check);
    ASSERT_FALSE(renamed.isEmpty());
    EXPECT_EQ(renamed.first().value<com::ComRetMachineName>().name, QStringLiteral("Renamed"));

    events.clear();
    QSignalSpy changed(m_mgr, &com::ComMgr::connectChanged);
    ASSERT_TRUE(m_mgr->disconnect());
    ASSERT_TRUE(waitForCount(changed));
    QCoreApplication::processEvents();
    // The filter drops status results that a poll may have added since the clear. What remains
    // must show disconnectDone before connectChanged(false).
    EXPECT_EQ(events.filter(QRegularExpression(QStringLiteral("^(disconnected|changed)"))),
              (QStringList{"disconnected", "changed 0"}));
    // Once the link is down, a second disconnect and a new command are both refused by return
    // value.
    EXPECT_FALSE(m_mgr->disconnect());
    EXPECT_FALSE(m_mgr->putCmd(new com::ComGetMachineName, 3, false));
    for (const auto& c : conns)
        QObject::disconnect(c);
}

TEST_F(LinkThread, FourFailuresInARowDropTheLinkAndItConnectsAgain)
{
    connectLink();
    QSignalSpy error(m_mgr, &com::ComMgr::connectError);
    QSignalSpy changed(m_mgr, &com::ComMgr::connectChanged);
    QSignalSpy disconnected(m_mgr, &com::ComMgr::disconnectDone);
    m_sim.injectFault(comsim::FaultRule{0, comsim::Fault::WrongCommandType, 0, 4});
    // Four queries for four faults: the link tolerates single failures and gives up at the fourth
    // in a row.
    for (int i = 0; i < 4; ++i)
        m_mgr->putCmd(new com::ComGetMachineName, 3, false);
    ASSERT_TRUE(waitForCount(changed));
    EXPECT_FALSE(changed.first().first().toBool());
    // There is no separate wait for the error. It must already have been counted when the wait for
    // connectChanged ends, and exactly once for all four failures.
    ASSERT_EQ(error.size(), 1);
    EXPECT_EQ(error.first().first().toString(), QStringLiteral("network error."));
    // disconnectDone belongs to a disconnect that was asked for. A dropped link reports
    // connectError instead.
    EXPECT_TRUE(disconnected.isEmpty());
    EXPECT_FALSE(m_mgr->isConnect());

    connectLink();
    EXPECT_TRUE(m_mgr->isConnect());
    // One connection from each connectLink() call makes 2. A higher count would mean that the link
    // had reconnected by itself in between.
    EXPECT_EQ(m_sim.connectionsAccepted(), 2);
}

TEST_F(LinkThread, AFailedFirstStatusQueryLeavesTheLinkClosed)
{
    QStringList events;
    QObject context;
    QObject::connect(m_mgr, &com::ComMgr::getMachineStatusDone, &context,
                     [&](com::ComRetMachineStatus r) { events << QStringLiteral("status %1").arg(r.code); });
    QObject::connect(m_mgr, &com::ComMgr::connectDone, &context,
                     [&](bool ok) { events << QStringLiteral("done %1").arg(ok); });
    // The fault must be set before connecting, because the status query it spoils is part of the
    // connection attempt itself.
    m_sim.injectFault(comsim::FaultRule{com::KW_GET_STATUS, comsim::Fault::WrongCommandType, 0, 1});
    // connectLink() cannot be used here since it insists on success. connectDone reports the
    // outcome either way, so the test waits for that.
    QSignalSpy done(m_mgr, &com::ComMgr::connectDone);
    ASSERT_TRUE(m_mgr->connect(QStringLiteral("127.0.0.1"), m_sim.port(), QString()));
    ASSERT_TRUE(waitForCount(done));
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (QStringList{"status 5", "done 0"}));
    EXPECT_FALSE(m_mgr->isConnect());
    EXPECT_FALSE(m_mgr->putCmd(new com::ComGetMachineName, 3, false));
}

TEST_F(LinkThread, CommandsQueuedAtADisconnectVanishWithoutSignals)
{
    connectLink();
    QSignalSpy names(m_mgr, &com::ComMgr::getMachineNameDone);
    QSignalSpy usages(m_mgr, &com::ComMgr::getMachineUsageDone);
    // The name's answer is held until the disconnect is asked for, so the
    // usage queries are still queued then on any machine.
    m_sim.injectFault(comsim::FaultRule{com::KW_GET_NAME, comsim::Fault::Hold, 0, 1});
    ASSERT_TRUE(m_mgr->putCmd(new com::ComGetMachineName, 3, false));
    // A held answer proves that the name query is already running and no longer queued. Only then
    // do the usage queries surely line up behind it.
    ASSERT_TRUE(waitUntil([&] { return m_sim.heldAnswers() == 1; })) << "the name query never reached the printer";
    ASSERT_TRUE(m_mgr->putCmd(new com::ComGetMachineUsage, 3, false));
    ASSERT_TRUE(m_mgr->putCmd(new com::ComGetMachineUsage, 3, false));
    QSignalSpy changed(m_mgr, &com::ComMgr::connectChanged);
    ASSERT_TRUE(m_mgr->disconnect());
    // The release must come after disconnect(). Released earlier, the link could finish the name
    // query and start on the usage queries before it was told to stop.
    m_sim.releaseHeld();
    ASSERT_TRUE(waitForCount(changed));
    EXPECT_EQ(names.size(), 1);  // the running command finished and reported
    EXPECT_EQ(usages.size(), 0);
    EXPECT_EQ(m_sim.requestCount(com::KW_GET_USAGE), 0);

    connectLink();  // nothing of the old queue reaches the new connection
    QSignalSpy status(m_mgr, &com::ComMgr::getMachineStatusDone);
    // A status result shows that the new connection is running commands, so the count checked next
    // is not zero merely because nothing has run yet.
    ASSERT_TRUE(waitForCount(status));
    EXPECT_EQ(m_sim.requestCount(com::KW_GET_USAGE), 0);
}

// A command that fails in a way no command of the link does.
class ThrowingCmd : public com::ComCmd {
public:
    // The text of the exception matters: the link passes it on as the argument of connectError,
    // where the test compares it.
    com::ComRet* exec(com::Com*) override { throw std::runtime_error("printer on fire"); }
};

TEST_F(LinkThread, AnExceptionClosesTheLinkEmptiesTheQueueAndAllowsANewConnection)
{
    connectLink();
    QSignalSpy error(m_mgr, &com::ComMgr::connectError);
    QSignalSpy changed(m_mgr, &com::ComMgr::connectChanged);
    QSignalSpy usages(m_mgr, &com::ComMgr::getMachineUsageDone);
    // The name query holds the link until both commands behind it are queued.
    m_sim.injectFault(comsim::FaultRule{com::KW_GET_NAME, comsim::Fault::Hold, 0, 1});
    ASSERT_TRUE(m_mgr->putCmd(new com::ComGetMachineName, 3, false));
    ASSERT_TRUE(m_mgr->putCmd(new ThrowingCmd, 3, false));
    ASSERT_TRUE(m_mgr->putCmd(new com::ComGetMachineUsage, 3, false));
    // All three commands are put before this wait. With the name query held, the throwing command
    // cannot run until the usage query is behind it, which is what gives the link a queue to
    // empty.
    ASSERT_TRUE(waitUntil([&] { return m_sim.heldAnswers() == 1; }));
    m_sim.releaseHeld();
    ASSERT_TRUE(waitForCount(error));
    EXPECT_EQ(error.first().first().toString(), QStringLiteral("printer on fire"));
    // Not waited for: the change to disconnected must already be counted when the wait for the
    // error ends.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FALSE(changed.first().first().toBool());
    EXPECT_FALSE(m_mgr->isConnect());

    connectLink();
    QSignalSpy status(m_mgr, &com::ComMgr::getMachineStatusDone);
    ASSERT_TRUE(waitForCount(status));
    EXPECT_TRUE(usages.isEmpty());  // the queued command died with its connection
    EXPECT_EQ(m_sim.requestCount(com::KW_GET_USAGE), 0);
}

TEST_F(LinkThread, PollsStatusWhileIdleAndInkBoxesAboutEveryTenSeconds)
{
    // Both spies are made before connecting, so the status query that belongs to the connection
    // attempt counts towards the five expected below.
    QSignalSpy status(m_mgr, &com::ComMgr::getMachineStatusDone);
    QSignalSpy boxes(m_mgr, &com::ComMgr::getMaterialBoxDone);
    connectLink();
    ASSERT_TRUE(waitForCount(boxes, 1));
    EXPECT_EQ(boxes.first().first().value<com::ComRetMaterialBox>().boxes.size(), 7);
    // Checked at the moment the first ink box result is in, so it compares the two rates: at least
    // five status results for one of the boxes.
    EXPECT_GE(status.size(), 5);
    for (const auto& args : status)
        EXPECT_EQ(args.first().value<com::ComRetMachineStatus>().code, 0);
}

// Replies are matched by command number only, so each step starts on a
// stream without late replies of the command it checks.
TEST_F(LinkThread, DelaysPastTheCommandBudgetsTimeOutAndTheLinkCarriesOn)
{
    connectLink();
    // The answers are held until the link has given up on them (commands have
    // 5000 ms, the status query 3000 ms), so they are late on any machine.
    const auto succeededAfter = [](const QSignalSpy& spy, int from) {
        // Looks only at results from index `from` on. With `from` 3 and five results, entries 3
        // and 4 are examined, so a success from before the timeout cannot pass for a later one.
        for (int i = from; i < spy.count(); ++i)
            if (spy.at(i).first().value<com::ComRetMachineStatus>().code == 0)
                return true;
        return false;
    };
    m_sim.injectFault(comsim::FaultRule{com::KW_GET_NAME, comsim::Fault::Hold, 0, 1});
    QSignalSpy status(m_mgr, &com::ComMgr::getMachineStatusDone);
    const auto late = waitFor(&com::ComMgr::getMachineNameDone, new com::ComGetMachineName);
    ASSERT_FALSE(late.isEmpty());
    // A timeout reaches the caller as an ordinary result with its own code, through the same
    // signal as a success.
    EXPECT_EQ(late.first().value<com::ComRetMachineName>().code, com::COM_TIMEOUT);
    // Taken before the release, so that the success looked for next is one reported after the name
    // query had timed out.
    const int afterName = status.count();
    m_sim.releaseHeld();
    // A later status query skips the late reply and succeeds.
    ASSERT_TRUE(waitUntil([&] { return succeededAfter(status, afterName); }));

    // Drops the results gathered so far, so that first() below is the query whose answer is held.
    status.clear();
    m_sim.injectFault(comsim::FaultRule{com::KW_GET_STATUS, comsim::Fault::Hold, 0, 1});
    ASSERT_TRUE(waitForCount(status));
    EXPECT_EQ(status.first().first().value<com::ComRetMachineStatus>().code, com::COM_TIMEOUT);
    m_sim.releaseHeld();

    const auto next = waitFor(&com::ComMgr::getMachineNameDone, new com::ComGetMachineName);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(next.first().value<com::ComRetMachineName>().code, 0);
    // Each timeout stood alone, with a successful status between them, so the link never came near
    // the four failures in a row that drop it.
    EXPECT_TRUE(m_mgr->isConnect());
    EXPECT_EQ(m_sim.connectionsAccepted(), 1);
}

TEST_F(LinkThread, UploadReportsStatusAndItsResult)
{
    connectLink();
    QTemporaryDir dir;
    const QByteArray bytes(5000, 'x');
    auto* send = uploadOf(dir, "a.bin", bytes);
    ASSERT_TRUE(send);
    send->abortFlag = std::make_shared<std::atomic<bool>>(false);
    // The slowed packet answer stretches this small upload, leaving time for a status result to be
    // reported before sendFileDone.
    m_sim.injectFault(comsim::FaultRule{com::KW_FILE_PACKET, comsim::Fault::Delay, 1100, 1});
    QSignalSpy status(m_mgr, &com::ComMgr::getMachineStatusDone);
    const auto done = waitFor(&com::ComMgr::sendFileDone, send);
    ASSERT_FALSE(done.isEmpty());
    EXPECT_EQ(done.first().value<com::ComRet>().code, 0);
    EXPECT_TRUE(m_sim.files()[QStringLiteral("a.bin")].data == bytes);
    EXPECT_GE(status.size(), 1);
}

TEST_F(LinkThread, AbortStopsARunningUploadWithCodeOne)
{
    connectLink();
    QTemporaryDir dir;
    // The two ways to stop an upload: through the manager, and by setting the shared flag
    // directly. Both must end in the same result.
    for (bool byLink : {true, false}) {
        auto* send = uploadOf(dir, "b.bin", QByteArray(600000, 'y'));
        ASSERT_TRUE(send);
        // The flag is shared, so the test can still set it after the command has been handed to
        // the link, without touching the command itself.
        auto flag = std::make_shared<std::atomic<bool>>(false);
        send->abortFlag = flag;
        // The first packet's answer is held until the stop is asked, so the
        // upload is surely running then.
        m_sim.injectFault(comsim::FaultRule{com::KW_FILE_PACKET, comsim::Fault::Hold, 0, 1});
        QSignalSpy done(m_mgr, &com::ComMgr::sendFileDone);
        ASSERT_TRUE(m_mgr->putCmd(send, 3, false));
        ASSERT_TRUE(waitUntil([&] { return m_sim.heldAnswers() == 1; })) << "the upload never started";
        if (byLink)
            EXPECT_FALSE(m_mgr->abortSendFile());  // the flag was clear
        else
            flag->store(true);
        m_sim.releaseHeld();
        ASSERT_TRUE(waitForCount(done));
        EXPECT_EQ(done.first().first().value<com::ComRet>().code, com::COM_ABORTED);
        EXPECT_LT(m_sim.packetsReceived(), 500);
        EXPECT_FALSE(m_sim.files()[QStringLiteral("b.bin")].complete);
    }
}

// An upload may name the one to go straight after it: the link asks for it
// only once the first has gone up whole, and never after a failure, so a
// failed file is never followed by the next.
TEST_F(LinkThread, AnUploadGoesOnWithTheNextOnlyAfterItsSuccess)
{
    connectLink();
    QTemporaryDir dir;
    const QByteArray first(3000, 'a');
    const QByteArray second(2500, 'b');
    for (const bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails ? "first fails" : "first goes up");
        // Both rounds use the same simulator, which keeps its files. Separate names stop the b
        // file of the first round from being found in the second, where none may exist.
        const QString a = firstFails ? QStringLiteral("a2.bin") : QStringLiteral("a1.bin");
        const QString b = firstFails ? QStringLiteral("b2.bin") : QStringLiteral("b1.bin");
        auto* send = uploadOf(dir, qPrintable(a), first);
        ASSERT_TRUE(send);
        com::ComSendFile* next = uploadOf(dir, qPrintable(b), second);
        ASSERT_TRUE(next);
        // Atomic because the callback writes these on the link thread while the test reads them
        // here.
        std::atomic<int> asked {0};
        std::atomic<bool> firstWholeWhenAsked {false};
        // The callback captures locals by reference, so it must have run before this round's scope
        // ends; the wait for both results sees to that. Returning `next` hands that command to the
        // link.
        send->then = [&, next] {
            ++asked;
            firstWholeWhenAsked = m_sim.files().value(a).complete;  // on the link thread
            return next;
        };
        if (firstFails)
            m_sim.injectFault(comsim::FaultRule{com::KW_FILE_PACKET, comsim::Fault::DiskFull, 0, 1});
        QSignalSpy done(m_mgr, &com::ComMgr::sendFileDone);
        ASSERT_TRUE(m_mgr->putCmd(send, 3, false));
        // Each file that is tried reports its own sendFileDone: two when the first goes up, one
        // when it fails.
        ASSERT_TRUE(waitForCount(done, firstFails ? 1 : 2));
        if (firstFails) {
            // The callback was never asked, so this command was never handed over and still
            // belongs to the test. In the other round the link has it, and deleting it here would
            // free it twice.
            delete next;
            EXPECT_EQ(done.first().first().value<com::ComRet>().code, com::COM_DISK_FULL);
            EXPECT_EQ(asked, 0);
            // Whatever else the link runs meanwhile, the next file never starts.
            QSignalSpy status(m_mgr, &com::ComMgr::getMachineStatusDone);
            // Gives the link another command to run after the failure. Once its status is in, a
            // wrongly queued second file would have had its chance to start.
            m_mgr->putCmd(new com::ComGetMachineStatus, 3, false);
            ASSERT_TRUE(waitForCount(status));
            EXPECT_EQ(done.size(), 1);
            EXPECT_FALSE(m_sim.files().contains(b));
        } else {
            EXPECT_EQ(asked, 1);
            EXPECT_TRUE(firstWholeWhenAsked);
            EXPECT_EQ(done.at(0).first().value<com::ComRet>().code, com::COM_OK);
            EXPECT_EQ(done.at(1).first().value<com::ComRet>().code, com::COM_OK);
            EXPECT_EQ(m_sim.files().value(a).data, first);
            EXPECT_EQ(m_sim.files().value(b).data, second);
        }
    }
}

TEST_F(LinkThread, CacheKeepsSuccessfulResultsAndForgetsInksOnDisconnect)
{
    com::ComDatMgr* cache = com::ComDatMgr::inst();
    // Holds whichever tests ran before, since a disconnect puts this entry of the process-wide
    // cache back to the disconnected code.
    EXPECT_EQ(cache->materialBox.code, com::COM_DISCONNECTED);
    QSignalSpy statusUpdated(cache, &com::ComDatMgr::machineStatusUpdated);
    connectLink();
    // The status query made while connecting may have updated the cache already, so a wait is
    // needed only when nothing has been counted.
    if (statusUpdated.isEmpty()) {
        ASSERT_TRUE(waitForCount(statusUpdated));
    }
    EXPECT_EQ(cache->machineStatus.code, 0);
    EXPECT_EQ(cache->machineStatus.status.totalLayers, 500);

    QSignalSpy boxes(cache, &com::ComDatMgr::materialBoxUpdated);
    m_mgr->putCmd(new com::ComGetMaterialBox, 3, true);
    ASSERT_TRUE(waitForCount(boxes));
    EXPECT_EQ(cache->materialBox.code, 0);
    EXPECT_EQ(cache->materialBox.boxes.size(), 7);

    QSignalSpy usage(cache, &com::ComDatMgr::machineUsageUpdated);
    m_sim.injectFault(comsim::FaultRule{com::KW_GET_USAGE, comsim::Fault::WrongCommandType, 0, 1});
    // The manager signals failed results too, so this wait ends even though the cache should stay
    // silent.
    waitFor(&com::ComMgr::getMachineUsageDone, new com::ComGetMachineUsage);
    // Lets a result still queued for the cache arrive. Without this, the empty spy below could
    // just mean that the cache had not heard yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(usage.isEmpty());  // a failed result changes nothing
    waitFor(&com::ComMgr::getMachineUsageDone, new com::ComGetMachineUsage);
    QCoreApplication::processEvents();
    // One update after two queries: the count covers both, so it also confirms that the failed one
    // added nothing late.
    EXPECT_EQ(usage.size(), 1);
    EXPECT_EQ(cache->machineUsage.usage.remainingStore, 1024);

    QSignalSpy changed(m_mgr, &com::ComMgr::connectChanged);
    m_mgr->disconnect();
    ASSERT_TRUE(waitForCount(changed));
    QCoreApplication::processEvents();
    EXPECT_EQ(cache->materialBox.code, com::COM_DISCONNECTED);
    EXPECT_TRUE(cache->materialBox.boxes.isEmpty());
    EXPECT_EQ(cache->machineStatus.code, 0);  // other entries keep the last printer's values
}

} // namespace
