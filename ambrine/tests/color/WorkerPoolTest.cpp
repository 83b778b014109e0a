#include "color/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

using Ambrine::WorkerPool;

TEST(WorkerPoolTest, EveryIndexOnceOverManyShortJobs)
{
    // Many short jobs back to back: workers that wake late must neither
    // miss a job's indices nor run another job's.
    WorkerPool pool(4);
    for (long count : {1L, 2L, 7L, 100L, 1000L}) {
        for (int round = 0; round < 200; ++round) {
            std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
            std::vector<std::atomic<int>> busy(static_cast<size_t>(pool.size()));
            pool.forEach(count, [&](long i, int worker) {
                ASSERT_GE(worker, 0);
                ASSERT_LT(worker, pool.size());
                EXPECT_EQ(busy[size_t(worker)].fetch_add(1), 0) << "worker number shared";
                calls[size_t(i)].fetch_add(1);
                busy[size_t(worker)].fetch_sub(1);
            }, round % 3 + 1);
            for (long i = 0; i < count; ++i)
                ASSERT_EQ(calls[size_t(i)].load(), 1) << "count " << count << " index " << i;
        }
    }
}

TEST(WorkerPoolTest, FirstExceptionReachesTheCaller)
{
    WorkerPool pool(3);
    std::atomic<int> calls{0};
    EXPECT_THROW(pool.forEach(50, [&](long i, int) {
        ++calls;
        if (i == 17)
            throw std::runtime_error("part failed");
    }), std::runtime_error);
    EXPECT_EQ(calls.load(), 50); // the other indices still ran
    long sum = 0;
    std::mutex m;
    pool.forEach(10, [&](long i, int) {
        std::lock_guard<std::mutex> lock(m);
        sum += i;
    });
    EXPECT_EQ(sum, 45); // and the pool goes on working
}

// A worker that cannot start (no memory or threads left), made so by the
// preloaded fault library in a child of this test: the pool ends the
// workers already started and throws, never leaving one joinable.
TEST(WorkerPoolTest, AWorkerThatCannotStartEndsTheOthersAndThrows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child is started anew, with the preload
    for (const char* at : {"1", "2", "4"}) {
        setenv("LD_PRELOAD", TES_THREAD_FAULT_LIB, 1);
        setenv("TES_THREAD_FAULT_FROM", "ambrine_color_tests", 1);
        setenv("TES_THREAD_FAULT_AT", at, 1);
        EXPECT_EXIT(
            {
                try {
                    WorkerPool pool(6);
                } catch (const std::system_error& e) {
                    std::exit(e.code() == std::errc::resource_unavailable_try_again ? 7 : 8);
                }
                std::exit(9);
            },
            ::testing::ExitedWithCode(7), "")
            << "start " << at;
        unsetenv("LD_PRELOAD");
        unsetenv("TES_THREAD_FAULT_FROM");
        unsetenv("TES_THREAD_FAULT_AT");
    }
}
