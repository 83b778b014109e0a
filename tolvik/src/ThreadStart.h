#pragma once
// Starting threads when the system may have no memory or threads left for
// them. A start that fails (EAGAIN) is taken as the run being out of
// memory, as the system's answer means, and the threads already running
// are stopped and joined first: a joinable thread destroyed would end the
// process with an abort instead of the worker's own code.

#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaro {

class ThreadStartFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// Whether a failure means that memory or threads ran out: an allocation, a
// thread start of the standard library, or one of the thread pool's, which
// says so only in its text.
bool outOfResources(const std::exception_ptr& failure);

// Ends the process with `code` when an exception that means the system ran
// out of resources ends it (thrown on a thread of a library that gives it no
// handler); any other keeps the earlier handler's abort.
void endOnResourcesGone(int code);

// Ends the process with `code` at once, its output flushed, when memory or
// threads ran out. A start the thread pool was refused leaves it with a
// worker that never ran beside workers still running; taken down with the
// other libraries at exit, those can run into freed objects and abort.
[[noreturn]] void endOutOfResources(int code);

// Threads started for one piece of work; destroyed, it stops and joins
// those still running, so that none is ever destroyed joinable. When a start
// fails, `stop` is called, the threads already started are joined and
// ThreadStartFailure is thrown.
class ThreadGroup {
public:
    explicit ThreadGroup(std::function<void()> stop, std::size_t expected = 0);
    ~ThreadGroup();
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    template <class Fn>
    void start(Fn&& fn)
    {
        try {
            threads_.emplace_back(std::forward<Fn>(fn));
        } catch (const std::system_error&) {
            stopAndJoin();
            throw ThreadStartFailure();
        } catch (...) {
            stopAndJoin();
            throw;
        }
    }

    std::size_t size() const { return threads_.size(); }
    void join();

private:
    void stopAndJoin();

    std::function<void()> stop_;
    std::vector<std::thread> threads_;
};

// std::async on a thread of its own, a failed start thrown as
// ThreadStartFailure.
template <class Fn>
auto startTask(Fn&& fn) -> std::future<std::invoke_result_t<std::decay_t<Fn>>>
{
    try {
        return std::async(std::launch::async, std::forward<Fn>(fn));
    } catch (const std::system_error&) {
        throw ThreadStartFailure();
    }
}

} // namespace tessaro
