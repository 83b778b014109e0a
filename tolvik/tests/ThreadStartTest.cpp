// Threads started together: a start that fails stops and joins those
// already running, and which failures mean that memory or threads ran out.
#include "ThreadStart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Runs until told to stop, then counts itself ended.
struct Waiter {
    std::atomic<bool>* stop;
    std::atomic<int>* ended;
    void operator()() const
    {
        // The count rises only once stop is seen, so a waiter counted in ended was told to stop
        // and did not just run out.
        while (!stop->load())
            std::this_thread::yield();
        ended->fetch_add(1);
    }
};

// Its move into the new thread throws, where a failed start throws.
struct CannotStart {
    std::exception_ptr failure;
    explicit CannotStart(std::exception_ptr f) : failure(std::move(f)) {}
    // Declaring the move constructor removes the copy constructor, so a start has to move this
    // callable and meets the exception.
    CannotStart(CannotStart&& other) { std::rethrow_exception(other.failure); }
    void operator()() const {}
};

TEST(ThreadGroup, AStartThatFailsStopsAndJoinsTheThreadsStarted)
{
    struct Case {
        const char* label;
        std::exception_ptr failure;
        // True where start has to report the failure as ThreadStartFailure, here for a
        // system_error of either code. The bad_alloc has to arrive as some other exception.
        bool asOutOfMemory;
    };
    const Case cases[] = {
        {"no resources", std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))), true},
        {"another system error", std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::invalid_argument))), true},
        {"no memory for the thread's state", std::make_exception_ptr(std::bad_alloc()), false},
    };
    for (const Case& c : cases) {
        std::atomic<bool> stop{false};
        std::atomic<int> ended{0}, stops{0};
        bool outOfMemory = false, otherFailure = false;
        {
            // The waiters spin until this callback sets stop, so joining them without calling it
            // first would hang. The inner block destroys the group before stops is checked, so a
            // second call from its destructor would show as 2.
            tessaro::ThreadGroup group([&] { stops.fetch_add(1); stop.store(true); }, 4);
            for (int t = 0; t < 3; ++t)
                group.start(Waiter{&stop, &ended});
            try {
                group.start(CannotStart(c.failure));
            } catch (const tessaro::ThreadStartFailure&) {
                outOfMemory = true;
            } catch (...) {
                otherFailure = true;
            }
            // Joined before the failure reached here, not by the group's end.
            EXPECT_EQ(ended.load(), 3) << c.label;
            // The failed start adds nothing to the size, and the three joined threads still count.
            EXPECT_EQ(group.size(), 3u) << c.label;
        }
        EXPECT_EQ(outOfMemory, c.asOutOfMemory) << c.label;
        EXPECT_EQ(otherFailure, !c.asOutOfMemory) << c.label;
        EXPECT_EQ(stops.load(), 1) << c.label;
    }
}

TEST(ThreadGroup, EndsItsThreadsWhenLeftEarlyAndStopsNothingWhenJoined)
{
    // Declared outside the try block because the waiters hold pointers to them and must end before
    // these go.
    std::atomic<bool> stop{false};
    std::atomic<int> ended{0}, stops{0};
    try {
        tessaro::ThreadGroup group([&] { stops.fetch_add(1); stop.store(true); });
        group.start(Waiter{&stop, &ended});
        group.start(Waiter{&stop, &ended});
        throw std::runtime_error("the caller fails between its starts");
    } catch (const std::runtime_error&) {
    }
    // Unwinding destroyed the group before the handler was entered, so both waiters have already
    // been stopped and joined.
    EXPECT_EQ(ended.load(), 2);
    EXPECT_EQ(stops.load(), 1);

    std::atomic<int> ran{0};
    {
        // These threads end by themselves, so the callback only counts. stops still holds 1 from
        // the first group, and a call made here would raise it to 2.
        tessaro::ThreadGroup group([&] { stops.fetch_add(1); });
        for (int t = 0; t < 4; ++t)
            group.start([&ran] { ran.fetch_add(1); });
        group.join();
    }
    EXPECT_EQ(ran.load(), 4);
    EXPECT_EQ(stops.load(), 1) << "a group joined is not stopped";
}

TEST(ThreadStart, FailuresThatMeanMemoryOrThreadsRanOut)
{
    struct Case {
        const char* label;
        std::exception_ptr failure;
        bool outOfResources;
    };
    // A system_error is judged by its code and a runtime_error by its message, the only thing that
    // differs between the two listed here. A thrown int and a null exception_ptr must both give
    // false.
    const Case cases[] = {
        {"allocation", std::make_exception_ptr(std::bad_alloc()), true},
        {"thread start", std::make_exception_ptr(tessaro::ThreadStartFailure()), true},
        {"standard thread start", std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))), true},
        {"other system error", std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::permission_denied))), false},
        {"pool's thread start", std::make_exception_ptr(std::runtime_error("pthread_create has failed: Resource temporarily unavailable")), true},
        {"other runtime error", std::make_exception_ptr(std::runtime_error("Invalid repair mesh data")), false},
        {"not a standard exception", std::make_exception_ptr(7), false},
        {"none", std::exception_ptr(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tessaro::outOfResources(c.failure), c.outOfResources) << c.label;
}

} // namespace
