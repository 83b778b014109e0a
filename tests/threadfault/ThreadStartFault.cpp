// Preloaded (LD_PRELOAD) into a program run by a test, to make its thread
// starts fail at a chosen place as they do when the system has no memory or
// threads left. Only the starts asked for by code in the file (program or
// library) whose name contains TES_THREAD_FAULT_FROM are counted, the
// standard library's std::thread passed through to its caller: from the
// TES_THREAD_FAULT_AT'th such start on, pthread_create fails with EAGAIN.
// With TES_THREAD_FAULT_LOG set, one line per counted start is appended to
// that file, so a test can learn how many starts a run makes.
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
        if (std::strstr(info.dli_fname, "libstdc++"))
            continue;
        return std::strstr(info.dli_fname, from) != nullptr;
    }
    return false;
}


} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg)
{
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!real)
        return EAGAIN;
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
