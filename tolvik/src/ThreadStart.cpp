/*
 * Tells failures caused by missing memory or threads from others, and ends the process with a
 * chosen code for them. endOnResourcesGone stores the code and installs onTerminate, which asks
 * outOfResources about the current exception and otherwise passes on to the earlier handler.
 * ThreadGroup separately joins its threads before they are destroyed.
 */
#include "ThreadStart.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace tessaro {

namespace {

std::terminate_handler g_earlier = nullptr;
int g_code = 0;

[[noreturn]] void onTerminate()
{
    if (outOfResources(std::current_exception())) {
        std::fputs("Repair process ran out of memory or threads.\n", stderr);
        endOutOfResources(g_code);
    }
    if (g_earlier)
        g_earlier();
    std::abort();
}

} // namespace

const char* ThreadStartFailure::what() const noexcept
{
    return "A thread could not be started: no memory or threads left.";
}

bool outOfResources(const std::exception_ptr& failure)
{
    if (!failure)
        return false;
    try {
        // Rethrown to sort it by type. system_error must be caught before runtime_error, its base,
        // or its code would go unread.
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const std::system_error& e) {
        return e.code() == std::errc::resource_unavailable_try_again;
    } catch (const std::runtime_error& e) {
        // oneTBB's text when it cannot start a worker of its pool.
        return std::strncmp(e.what(), "pthread_create has failed", 25) == 0;
    } catch (...) {
        return false;
    }
}

void endOnResourcesGone(int code)
{
    g_code = code;
    const std::terminate_handler earlier = std::set_terminate(onTerminate);
    // Skipped on a repeated call, as onTerminate would otherwise call itself without end.
    if (earlier != onTerminate)
        g_earlier = earlier;
}

void endOutOfResources(int code)
{
    std::fflush(nullptr);
    _exit(code);
}

ThreadGroup::ThreadGroup(std::function<void()> stop, std::size_t expected)
    : stop_(std::move(stop))
{
    threads_.reserve(expected);
}

ThreadGroup::~ThreadGroup()
{
    stopAndJoin();
}

void ThreadGroup::join()
{
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
}

void ThreadGroup::stopAndJoin()
{
    bool running = false;
    for (const std::thread& t : threads_)
        running = running || t.joinable();
    // After a completed join() nothing is joinable, so stop_ is not called.
    if (!running)
        return;
    if (stop_)
        stop_();
    join();
}

} // namespace tessaro
