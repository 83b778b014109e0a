#include "driver/OmpStartGuard.h"

#include "driver/PrintMgr.h"
#include "driver/RunFiles.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace Ambrine::OmpStartGuard {

namespace {

std::mutex s_lock;
QString s_outputDir;

bool isOmpRuntime(const void* caller)
{
    Dl_info info{};
    return dladdr(caller, &info) != 0 && info.dli_fname && std::strstr(info.dli_fname, "libgomp");
}

[[noreturn]] void endRun()
{
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        for (;;)
            pause(); // another refused start is ending the run
    }
    PrintMgr::printf("ambrine_error: BAD_ALLOC\n");
    PrintMgr::printf("a thread of the OpenMP runtime could not start: no memory or threads left\n");
    QString dir;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        dir = s_outputDir;
    }
    if (!dir.isEmpty())
        removeLeftovers(dir, std::numeric_limits<int>::max()); // layer files and half-packed archives only
    std::_Exit(255);
}

} // namespace

void setOutputFolder(const QString& outputDir)
{
    std::lock_guard<std::mutex> lock(s_lock);
    s_outputDir = outputDir;
}

} // namespace Ambrine::OmpStartGuard

// Defined in the program, it comes before the C library's for every caller;
// all but the OpenMP runtime get its answer unchanged.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!real)
        return EAGAIN;
    const int result = real(thread, attr, routine, arg);
    if (result != 0 && Ambrine::OmpStartGuard::isOmpRuntime(__builtin_return_address(0)))
        Ambrine::OmpStartGuard::endRun();
    return result;
}
