// The link's command queue, command classes and wait event.
#include <com/ComCmd.h>
#include <com/ComCmdQue.h>
#include <com/WaitEvent.h>

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QSharedPointer<com::ComCmd> make(com::ComCmd* cmd)
{
    return QSharedPointer<com::ComCmd>(cmd);
}

TEST(ComCmdQue, PriorityFirstThenFirstInFirstOut)
{
    com::ComCmdQue queue;
    auto a = make(new com::ComGetMachineName);
    auto b = make(new com::ComGetMachineUsage);
    auto status = make(new com::ComGetMachineStatus);
    queue.pushBack(a, 3, false);
    queue.pushBack(b, 3, false);
    queue.pushBack(status, 1, false);
    EXPECT_EQ(queue.popFront(0), status);
    EXPECT_EQ(queue.popFront(0), a);
    EXPECT_EQ(queue.popFront(0), b);
    EXPECT_TRUE(queue.popFront(0).isNull());
}

TEST(ComCmdQue, DropIfSameLooksOnlyAtEqualOrBetterPriorities)
{
    com::ComCmdQue queue;
    queue.pushBack(make(new com::ComGetMachineStatus), 1, true);
    queue.pushBack(make(new com::ComGetMachineStatus), 1, true);
    queue.pushBack(make(new com::ComGetMachineStatus), 3, true);
    EXPECT_EQ(queue.size(), 1);

    queue.pushBack(make(new com::ComGetMaterialBox), 3, true);
    auto urgent = make(new com::ComGetMaterialBox);
    queue.pushBack(urgent, 1, true);  // a worse-placed twin does not stop it
    EXPECT_EQ(queue.size(), 3);
    queue.pushBack(make(new com::ComGetMachineStatus), 1, false);
    EXPECT_EQ(queue.size(), 4);
    queue.popFront(0);
    EXPECT_EQ(queue.popFront(0), urgent);  // FIFO among priority 1
    queue.clear();
    EXPECT_EQ(queue.size(), 0);
}

TEST(ComCmd, IsSameComparesClassesNotArguments)
{
    com::print_file_info_ptr_t one = std::make_shared<com::print_file_info_t>();
    com::print_file_info_ptr_t two = std::make_shared<com::print_file_info_t>();
    two->taskId = 9;
    com::ComGetPrintFileDetails a(one, QStringLiteral("a"), false);
    com::ComGetPrintFileDetails b(two, QStringLiteral("b"), true);
    EXPECT_TRUE(a.isSame(&b));
    EXPECT_TRUE(b.ret.enable);
    EXPECT_EQ(b.ret.info, two);
    com::ComGetMachineStatus status;
    com::ComGetMaterialBox box;
    EXPECT_FALSE(status.isSame(&box));
}

TEST(ComCmdQue, PopWaitsForAPushOrItsTime)
{
    com::ComCmdQue queue;
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(queue.popFront(250).isNull());
    EXPECT_GE(timer.elapsed(), 200);

    auto cmd = make(new com::ComGetMachineName);
    QThread* pusher = QThread::create([&] {
        QThread::msleep(50);
        queue.pushBack(cmd, 3, false);
    });
    pusher->start();
    // A push wakes the wait; generous bound so a loaded machine cannot fail it.
    EXPECT_EQ(queue.popFront(60000), cmd);
    pusher->wait();
    delete pusher;
}

// A wake ends the wait the link thread is in, or the next one when it comes
// first, and only that one.
TEST(ComCmdQue, AWakeEndsTheWaitWithoutACommand)
{
    com::ComCmdQue queue;
    QSharedPointer<com::ComCmd> got = make(new com::ComGetMachineName);
    QThread* waiter = QThread::create([&] { got = queue.popFront(600000); });
    waiter->start();
    QThread::msleep(50);
    queue.wake();
    // Generous: a wait that was not ended would take ten minutes.
    EXPECT_TRUE(waiter->wait(120000));
    EXPECT_TRUE(got.isNull());
    delete waiter;

    queue.wake();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(queue.popFront(600000).isNull());
    EXPECT_LT(timer.elapsed(), 120000);
    // Used up: the next wait runs its time.
    timer.restart();
    EXPECT_TRUE(queue.popFront(250).isNull());
    EXPECT_GE(timer.elapsed(), 200);
    // A queued command still comes first.
    auto cmd = make(new com::ComGetMachineName);
    queue.wake();
    queue.pushBack(cmd, 3, false);
    EXPECT_EQ(queue.popFront(600000), cmd);
}

// A command queued while the thread was busy goes out at once, not after
// the next wait; the bound is half the wait so a slow machine cannot fail it.
TEST(ComCmdQue, AQueuedCommandIsNotHeldForTheWait)
{
    com::ComCmdQue queue;
    auto cmd = make(new com::ComGetMachineName);
    queue.pushBack(cmd, 3, false);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(queue.popFront(120000), cmd);
    EXPECT_LT(timer.elapsed(), 60000);
}

TEST(WaitEvent, SetWakesWaitersAndATrueEventDoesNotBlock)
{
    com::WaitEvent event(false);
    QThread* setter = QThread::create([&] {
        QThread::msleep(30);
        event.set(true);
    });
    setter->start();
    event.waitTrue(60000);
    EXPECT_TRUE(event.get());
    setter->wait();
    delete setter;
    QElapsedTimer timer;
    timer.start();
    event.waitTrue(60000);
    EXPECT_LT(timer.elapsed(), 30000);
    event.set(false);
    EXPECT_FALSE(event.get());
}

} // namespace
