#include "color/JobThread.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using Ambrine::JobThread;

// Jobs run one at a time, in the order given, all on the same thread (not
// the caller's); results and exceptions come back through their futures,
// and a job that throws does not stop the ones after it.
TEST(JobThreadTest, RunsJobsInOrderOnItsOwnThread)
{
    JobThread worker;
    std::vector<int> order; // touched only by the worker
    std::vector<std::future<std::thread::id>> ids;
    std::vector<std::future<int>> results;
    for (int i = 0; i < 200; ++i) {
        results.push_back(worker.run([i, &order] {
            order.push_back(i);
            if (i % 7 == 3)
                throw std::runtime_error("job " + std::to_string(i));
            return i * i;
        }));
        ids.push_back(worker.run([] { return std::this_thread::get_id(); }));
    }
    const std::thread::id first = ids.front().get();
    EXPECT_NE(first, std::this_thread::get_id());
    for (int i = 0; i < 200; ++i) {
        if (i % 7 == 3)
            EXPECT_THROW(results[size_t(i)].get(), std::runtime_error) << i;
        else
            EXPECT_EQ(results[size_t(i)].get(), i * i);
        if (i > 0) {
            EXPECT_EQ(ids[size_t(i)].get(), first) << i;
        }
    }
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

// Its futures do not wait when dropped (the caller decides when to wait),
// and the jobs still queued when the thread goes are run first: a layer
// handed over is never silently lost.
TEST(JobThreadTest, DroppedFuturesDoNotWaitAndQueuedJobsRunBeforeTheEnd)
{
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    int ran = 0; // written by the worker only, read after it has ended
    {
        JobThread worker;
        worker.run([gate] { gate.wait(); }); // would block here if it waited
        for (int i = 0; i < 50; ++i)
            worker.run([&ran] { ++ran; });
        release.set_value();
    }
    EXPECT_EQ(ran, 50);
}
