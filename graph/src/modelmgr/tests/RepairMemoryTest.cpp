// The release of cached memory after a repair in a process where nothing has
// allocated through the scalable allocator yet (no OpenCASCADE loaded, no TBB
// task run): this program's tests start that way.
#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "RepairPipelineAdapter.h"

namespace graph::test {
namespace {

// The allocator, not yet set up, took the repair thread's value under the
// process's first thread key (another library's) for its own thread cache,
// and spun for ever on what it read as a lock in it. The release must leave
// that value alone and come back (a hang here ends at ctest's time limit).
TEST(RepairMemory, AReleaseBeforeTheFirstScalableAllocationLeavesOtherThreadDataAlone)
{
    // Key 0 is the one an allocator without keys reads: some library of the
    // process holds it already, or this test does.
    pthread_key_t own{};
    ASSERT_EQ(pthread_key_create(&own, nullptr), 0);
    const pthread_key_t first = 0;

    std::array<std::uint8_t, 1 << 16> foreign{};
    foreign.fill(0x5a);
    const std::uint64_t releases = repairmemory::releaseCount();
    int setStatus = -1;
    std::thread repairThread([&] {
        setStatus = pthread_setspecific(first, foreign.data());
        if (setStatus == 0) {
            repairmemory::releaseUnused();
            // The owner's destructor must not see this test's value.
            pthread_setspecific(first, nullptr);
        }
    });
    repairThread.join();
    pthread_key_delete(own);

    ASSERT_EQ(setStatus, 0);
    EXPECT_EQ(repairmemory::releaseCount(), releases + 1);
    EXPECT_TRUE(std::all_of(foreign.begin(), foreign.end(), [](std::uint8_t b) { return b == 0x5a; }));
}

} // namespace
} // namespace graph::test
