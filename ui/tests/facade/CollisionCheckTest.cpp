// The collision thread over the facade with a recording scene manager whose
// computation can be held at a gate.

#include "EventWait.h"
#include "FacadeFixture.h"

#include "core/CollisionCheck.h"
#include "core/GraphMgr.h"

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>
#include <graph/Tray.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace facadetest;

namespace {

// Stopping the thread is final for the process: such tests run alone (ctest
// runs every test in a process of its own).
bool& stoppedHere()
{
    static bool stopped = false;
    return stopped;
}

class Collision : public testing::Test
{
protected:
    void SetUp() override
    {
        if (stoppedHere())
            GTEST_SKIP() << "the collision thread was stopped by an earlier test of this process";
        GraphMgr::inst();
        recordSignals();
        m = &managers();
        m->log.resetScript();
        for (int i = 0; i < 3; ++i)
            models[i] = std::make_shared<graph::MeshModel>(std::make_shared<graph::RenderMesh>());
        tray = std::make_shared<graph::Tray>("A");
        m->scene->current = tray;
        m->scene->records = {record(models[0]), record(models[1])};
        m->scene->collides.clear();
        m->scene->collidesByIndex.clear();
        m->scene->gate.release();
        QObject::connect(&GraphMgr::inst(), &GraphMgr::collisionCheckEnd, &guard,
                         [this](const CollisionResult& r) { results.push_back(r); });
        drain();
        m->log.take();
        results.clear();
    }
    void TearDown() override
    {
        if (m)
            m->scene->gate.release();
    }

    static graph::CollisionInfo record(const graph::ModelPtr& model, float x = 0.0f)
    {
        graph::CollisionInfo info;
        info.model = model;
        info.box.max = bramesh::Vector3(1.0f + x, 1.0f, 1.0f);
        info.transform.m[3][0] = x;
        return info;
    }
    // Lets what an earlier test left in flight end: a fresh request makes
    // everything before it stale, and once its own result has landed the
    // worker has nothing left to apply.
    void drain()
    {
        const std::size_t before = results.size();
        CollisionCheck::inst().needCheck();
        ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() > before; }, uitest::kEventWaitMs))
            << "the settling check never ended";
        QCoreApplication::processEvents();
    }
    int ended() { return int(results.size()); }
    // A check that runs until it is asked to stop, once the worker is in it.
    void startLongCheck()
    {
        m->scene->longChecksStopped = 0;
        m->scene->longCheckEnd = false;
        m->scene->longCheck = true;
        const int before = m->scene->computations;
        CollisionCheck::inst().needCheck();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m->scene->computations > before; }, uitest::kEventWaitMs));
    }

    Managers* m = nullptr;
    graph::ModelPtr models[3];
    graph::TrayPtr tray;
    QObject guard;
    std::vector<CollisionResult> results;
};

} // namespace

TEST_F(Collision, ABurstOfRequestsGivesOneComputation)
{
    QSignalSpy emitted(&CollisionCheck::inst(), &CollisionCheck::checkEnded);
    const int applied = m->log.count("setModelCollision");
    m->scene->gate.hold();
    CollisionCheck::inst().needCheck(); // occupies the worker
    ASSERT_TRUE(m->scene->gate.waitHeld(30000));
    const int busy = m->scene->computations;
    for (int i = 0; i < 10; ++i)
        CollisionCheck::inst().needCheck();
    m->scene->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() == 1; }, uitest::kEventWaitMs));
    QTest::qWait(100);
    EXPECT_EQ(m->scene->computations - busy, 1);
    EXPECT_EQ(emitted.count(), 1); // the held one was stale and never emitted
    EXPECT_EQ(ended(), 1);
    EXPECT_EQ(m->log.count("setModelCollision") - applied, 1);
}

TEST_F(Collision, AModelMovedDuringTheCheckDropsTheResultAndChecksAgain)
{
    const int start = m->scene->computations;
    m->scene->gate.hold();
    CollisionCheck::inst().needCheck();
    ASSERT_TRUE(m->scene->gate.waitHeld(30000));
    // Moved without a request of its own; now the two overlap.
    m->scene->records[1] = record(models[1], 0.5f);
    m->scene->collides = {{models[0], true}, {models[1], true}};
    m->scene->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() == 1; }, uitest::kEventWaitMs));
    QTest::qWait(100);
    EXPECT_EQ(ended(), 1);
    EXPECT_EQ(m->scene->computations - start, 2) << "the held check and the new one";
    EXPECT_TRUE(results[0].at(models[0]));
    EXPECT_TRUE(results[0].at(models[1]));
}

TEST_F(Collision, ATraySwitchDuringTheCheckDropsTheResultAndChecksAgain)
{
    m->scene->gate.hold();
    CollisionCheck::inst().needCheck();
    ASSERT_TRUE(m->scene->gate.waitHeld(30000));
    m->scene->current = std::make_shared<graph::Tray>("B");
    m->scene->records = {record(models[2]), record(models[1])};
    m->scene->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() == 1; }, uitest::kEventWaitMs));
    QTest::qWait(100);
    EXPECT_EQ(ended(), 1);
    EXPECT_EQ(results[0].count(models[2]), 1u);
    EXPECT_EQ(results[0].count(models[0]), 0u);
}

TEST_F(Collision, ZeroOrOneModelIsAnsweredAtOnceOnTheCallingThread)
{
    const struct
    {
        int records;
        std::string expected;
    } cases[] = {
        {0, "check check setModelCollision(_) #collisionCheckEnd(0) #sceneUpdated"},
        {1, "check check setModelCollision(_) #collisionCheckEnd(1) #sceneUpdated"},
    };
    for (const auto& c : cases) {
        m->scene->records.resize(std::size_t(c.records));
        const int before = m->scene->computations;
        CollisionCheck::inst().needCheck();
        std::string log;
        for (const std::string& l : m->log.take()) {
            if (l.rfind("collisionModelInfos", 0) == 0)
                continue;
            if (!log.empty())
                log += ' ';
            log += l;
        }
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(m->scene->computations, before);
        ASSERT_EQ(ended(), 1);
        for (const auto& [model, collides] : results.back())
            EXPECT_FALSE(collides);
        results.clear();
    }
}

TEST_F(Collision, ADuplicatedModelKeepsItsLastRecord)
{
    m->scene->records = {record(models[0]), record(models[1]), record(models[0])};
    m->scene->collidesByIndex = {false, true, true};
    CollisionCheck::inst().needCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() == 1; }, uitest::kEventWaitMs));
    EXPECT_EQ(results[0].size(), 2u);
    EXPECT_TRUE(results[0].at(models[0]));
}

TEST_F(Collision, RequestsFromAWorkerThreadSnapshotOnTheGuiThread)
{
    m->scene->snapshotThread = nullptr;
    std::thread worker([] { CollisionCheck::inst().needCheck(); });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() == 1; }, uitest::kEventWaitMs));
    EXPECT_EQ(m->scene->snapshotThread.load(), QCoreApplication::instance()->thread());
}

TEST_F(Collision, ExitWhileAResultIsQueuedAppliesNothing)
{
    QSignalSpy emitted(&CollisionCheck::inst(), &CollisionCheck::checkEnded);
    const int applied = m->log.count("setModelCollision");
    CollisionCheck::inst().needCheck();
    // Wait for the emission without delivering it.
    QDeadlineTimer deadline(10000);
    while (emitted.count() == 0 && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_EQ(emitted.count(), 1);
    stoppedHere() = true;
    EXPECT_TRUE(CollisionCheck::inst().exit(5000));
    QCoreApplication::processEvents();
    QTest::qWait(50);
    EXPECT_EQ(ended(), 0);
    EXPECT_EQ(m->log.count("setModelCollision"), applied);
    m->log.take();
    CollisionCheck::inst().needCheck();
    QTest::qWait(50);
    EXPECT_TRUE(m->log.take().empty());
}

TEST_F(Collision, ExitReturnsFalseWhileACheckIsHeld)
{
    m->scene->gate.hold();
    CollisionCheck::inst().needCheck();
    ASSERT_TRUE(m->scene->gate.waitHeld(30000));
    stoppedHere() = true;
    EXPECT_FALSE(CollisionCheck::inst().exit(100));
    m->scene->gate.release();
    EXPECT_TRUE(CollisionCheck::inst().wait(10000));
    QTest::qWait(50);
    EXPECT_EQ(ended(), 0);
}

TEST_F(Collision, ANewerRequestStopsALongCheckInTheMiddle)
{
    // A check whose result would be dropped (the scene changed since its
    // snapshot) gives way to the newer one at once.
    ASSERT_NO_FATAL_FAILURE(startLongCheck());
    m->scene->longCheck = false;
    CollisionCheck::inst().needCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() > 0; }, uitest::kEventWaitMs));
    m->scene->longCheckEnd = true;
    EXPECT_EQ(m->scene->longChecksStopped, 1);
    EXPECT_EQ(ended(), 1);
    EXPECT_TRUE(CollisionCheck::inst().isAnswered());
}

// A long check (models of millions of triangles) ends as soon as the
// shutdown asks, not when its work is done.
TEST_F(Collision, ExitStopsALongCheckInTheMiddle)
{
    ASSERT_NO_FATAL_FAILURE(startLongCheck());
    stoppedHere() = true;
    const bool quick = CollisionCheck::inst().exit(30000);
    m->scene->longCheckEnd = true;
    EXPECT_TRUE(quick) << "the thread waited for the whole check";
    EXPECT_EQ(m->scene->longChecksStopped, 1);
    EXPECT_TRUE(CollisionCheck::inst().wait(30000));
    m->scene->longCheck = false;
    QTest::qWait(50);
    EXPECT_EQ(ended(), 0);
}

// The test program's own exit with a check still in flight: the application
// object's end stops the thread, so by the time static destructors run
// nothing reads what they free.
namespace {

const char* const kExitChild = "TES_COLLISION_EXIT_CHILD";

void failWhereTheCheckOutlivesTheApplication()
{
    if (!CollisionCheck::inst().isFinished()) {
        std::fputs("the collision thread still runs after the application object\n", stderr);
        std::_Exit(3);
    }
}

} // namespace

TEST_F(Collision, TheProgramsExitEndsACheckInFlight)
{
    if (qEnvironmentVariableIsSet(kExitChild)) {
        m->scene->gate.hold();
        CollisionCheck::inst().needCheck();
        ASSERT_TRUE(m->scene->gate.waitHeld(30000));
        // Runs after main has returned; the fixture's tear-down opens the gate.
        std::atexit(failWhereTheCheckOutlivesTheApplication);
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kExitChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Collision.TheProgramsExitEndsACheckInFlight")});
    ASSERT_TRUE(child.waitForStarted(60000));
    const bool ended = child.waitForFinished(120000);
    const std::string output = child.readAll().toStdString();
    if (!ended) {
        child.kill();
        child.waitForFinished(60000);
    }
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
