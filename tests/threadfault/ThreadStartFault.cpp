// Preloaded (LD_PRELOAD) into a program run by a test, to make its thread
// starts fail at a chosen place as they do when the system has no memory or
// threads left. Only the starts asked for by code in the file (program or
// library) whose name contains TES_THREAD_FAULT_FROM are counted, the
// standard library's std::thread and a program's own pthread_create passed
// through to their caller: from the TES_THREAD_FAULT_AT'th such start on,
// pthread_create fails with EAGAIN.
// With TES_THREAD_FAULT_LOG set, one line per counted start is appended to
// that file, so a test can learn how many starts a run makes.
// TES_THREAD_FAULT_LIVE instead holds the process to that many threads
// started and not yet ended, whoever starts them, as a thread limit of the
// system does: a start beyond it fails with EAGAIN. A thread counts as ended
// once its thread-specific data is destroyed, before a join returns.
#include "FaultLog.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<long> g_counted{0};

// The first caller outside the standard library: a std::thread's owner.
bool counted()
{
    const char* from = std::getenv("TES_THREAD_FAULT_FROM");
    if (!from || !*from)
        return false;
    void* frames[16];
    const int depth = backtrace(frames, 16);
    for (int f = 1; f < depth; ++f) {
        Dl_info info{};
        if (dladdr(frames[f], &info) == 0 || !info.dli_fname)
            return false;
        // A program's own pthread_create in front of the C library's (the
        // engine has one) passes the start on for its caller.
        if (std::strstr(info.dli_fname, "libstdc++") ||
            (info.dli_sname && std::strcmp(info.dli_sname, "pthread_create") == 0))
            continue;
        return std::strstr(info.dli_fname, from) != nullptr;
    }
    return false;
}


} // namespace

namespace {

std::atomic<long> g_live{0};
pthread_key_t g_liveKey;

void ended(void*) { g_live.fetch_sub(1); }

struct Start {
    void* (*routine)(void*);
    void* arg;
};

void* counting(void* start)
{
    const Start s = *static_cast<Start*>(start);
    std::free(start);
    pthread_setspecific(g_liveKey, reinterpret_cast<void*>(1));
    return s.routine(s.arg);
}

// -1: no limit.
long liveLimit()
{
    static const long limit = [] {
        const char* text = std::getenv("TES_THREAD_FAULT_LIVE");
        if (!text || !*text)
            return -1L;
        pthread_key_create(&g_liveKey, ended);
        return std::atol(text);
    }();
    return limit;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg)
{
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!real)
        return EAGAIN;
    if (const long limit = liveLimit(); limit >= 0) {
        if (g_live.fetch_add(1) >= limit) {
            g_live.fetch_sub(1);
            return EAGAIN;
        }
        auto* start = static_cast<Start*>(std::malloc(sizeof(Start)));
        if (!start) {
            g_live.fetch_sub(1);
            return EAGAIN;
        }
        *start = Start{routine, arg};
        const int result = real(thread, attr, counting, start);
        if (result != 0) {
            std::free(start);
            g_live.fetch_sub(1);
        }
        return result;
    }
    if (counted()) {
        const long start = g_counted.fetch_add(1) + 1;
        faultlog::note("TES_THREAD_FAULT_LOG", start);
        const char* at = std::getenv("TES_THREAD_FAULT_AT");
        const long first = at ? std::atol(at) : 0;
        if (first > 0 && start >= first)
            return EAGAIN;
    }
    return real(thread, attr, routine, arg);
}
