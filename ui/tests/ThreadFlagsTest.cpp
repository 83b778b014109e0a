/*
 * Pins down the rules of two flags that threads wait on, DblEvent and WaitEvent: one set releases
 * every waiter, a wait for the present value returns at once, a timed wait ends by itself, and
 * setting the value already held releases nobody. The last test combines these into the hand-over
 * of tasks to a worker. Where a wait has no practical limit, a lost wake-up shows as a hanging
 * test and not as a failed check.
 */
#include "util/DblEvent.h"
#include "util/WaitEvent.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr unsigned long kForever = ULONG_MAX;

// Waits (without a fixed sleep) until pred holds or a generous limit passes.
template <typename Pred>
bool eventually(Pred pred)
{
    // The steady clock ignores changes of the system time. The limit is tested only after pred has
    // failed, so pred runs at least once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(ThreadFlags, OneSetWakesEveryWaiter)
{
    DblEvent dbl(false);
    WaitEvent wait(false);
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] { dbl.waitTrue(kForever); ++woken; });
        threads.emplace_back([&] { wait.waitTrue(kForever); ++woken; });
    }
    // Some threads may not be waiting yet. That does no harm, because the flags stay true and a
    // late waiter returns at once.
    dbl.set(true);
    wait.set(true);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(woken, 4);
    EXPECT_TRUE(dbl.get());
    EXPECT_TRUE(wait.get());

    // and the mirror: two waiters for false
    std::thread a([&] { dbl.waitFlse(kForever); ++woken; });
    std::thread b([&] { dbl.waitFlse(kForever); ++woken; });
    dbl.set(false);
    a.join();
    b.join();
    EXPECT_EQ(woken, 6);
}

TEST(ThreadFlags, WaitsOnTheAwaitedValueReturnAtOnce)
{
    DblEvent on(true);
    DblEvent off(false);
    WaitEvent ready(true);
    QElapsedTimer clock;
    clock.start();
    on.waitTrue(kForever);
    off.waitFlse(kForever);
    ready.waitTrue(kForever);
    // The bound is loose to allow for a loaded machine.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST(ThreadFlags, TimedWaitOnAnUnsetFlagEnds)
{
    DblEvent dbl(false);
    WaitEvent wait(false);
    DblEvent busy(true);
    for (auto waitOnce : std::vector<std::function<void()>>{[&] { dbl.waitTrue(100); },
                                                            [&] { wait.waitTrue(100); },
                                                            [&] { busy.waitFlse(100); }}) {
        QElapsedTimer clock;
        clock.start();
        waitOnce();
        // Asks for 95 of the 100 ms, which leaves room for timer granularity and rounding.
        EXPECT_GE(clock.elapsed(), 95);
    }
    // Running out of time must not change the flags.
    EXPECT_FALSE(dbl.get());
    EXPECT_FALSE(wait.get());
    EXPECT_TRUE(busy.get());
}

TEST(ThreadFlags, SettingTheSameValueWakesNobody)
{
    DblEvent dbl(true);
    std::atomic<bool> returned{false};
    std::thread waiter([&] { dbl.waitFlse(kForever); returned = true; });
    // The 50 rounds take at least 100 ms, which gives the waiter time to start and to react
    // wrongly if it is going to.
    for (int i = 0; i < 50; ++i) {
        dbl.set(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(returned);
    // The waiter has no time limit, so join would block without this real change.
    dbl.set(false);
    waiter.join();
    EXPECT_TRUE(returned);

    // WaitEvent: false wakes nobody, a later true does
    WaitEvent wait(true);
    wait.set(false);
    EXPECT_FALSE(wait.get());
    std::atomic<bool> ready{false};
    std::thread w([&] { wait.waitTrue(kForever); ready = true; });
    for (int i = 0; i < 50; ++i) {
        wait.set(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(ready);
    wait.set(true);
    w.join();
    EXPECT_TRUE(ready);
}

// The flag turns true and false again before the waiter runs: the waiter
// still returns, whichever value it then sees.
TEST(ThreadFlags, AWaiterSeesABriefTrue)
{
    DblEvent dbl(false);
    std::atomic<bool> returned{false};
    std::thread waiter([&] { dbl.waitTrue(kForever); returned = true; });
    // A pulse may pass before the waiter has begun to wait, so pulses repeat until it returns.
    // Joining each setter thread keeps true before false.
    ASSERT_TRUE(eventually([&] {
        std::thread setter([&] { dbl.set(true); });
        setter.join();
        std::thread clearer([&] { dbl.set(false); });
        clearer.join();
        return returned.load();
    }));
    waiter.join();

    DblEvent busy(true);
    std::atomic<bool> idle{false};
    std::thread w([&] { busy.waitFlse(kForever); idle = true; });
    ASSERT_TRUE(eventually([&] {
        busy.set(false);
        busy.set(true);
        return idle.load();
    }));
    w.join();
}

// The task workers' contract: the GUI side hands over a task only while the
// flag is false, the worker runs it and clears the flag.
TEST(ThreadFlags, WorkerRunsEveryTaskExactlyOnce)
{
    constexpr int kTasks = 100000;
    DblEvent busy(false);
    WaitEvent started(false);
    std::vector<int> runs(kTasks, 0);
    int task = -1; // guarded by the flag's hand-over
    std::thread worker([&] {
        started.set(true);
        for (;;) {
            busy.waitTrue(kForever);
            // waitTrue may return after the flag has gone back to false, so the worker looks again
            // before it touches task.
            if (!busy.get())
                continue;
            if (task < 0)
                return;
            ++runs[task];
            // Clearing comes last, since from here on the other side may overwrite task.
            busy.set(false);
        }
    });
    started.waitTrue(kForever);
    auto doTask = [&](int t) {
        if (busy.get())
            return false;
        // The task is stored before the flag is raised, because the worker may read it immediately
        // afterwards.
        task = t;
        busy.set(true);
        return true;
    };
    for (int t = 0; t < kTasks; ++t) {
        while (!doTask(t))
            busy.waitFlse(kForever);
    }
    // The stop value -1 goes through the same hand-over, so it cannot overwrite the last pending
    // task.
    while (!doTask(-1))
        busy.waitFlse(kForever);
    worker.join();
    int wrong = 0;
    // Counts lost tasks (0 runs) and repeated ones (2 or more) alike.
    for (int t = 0; t < kTasks; ++t)
        wrong += runs[t] != 1;
    EXPECT_EQ(wrong, 0);
}

} // namespace
