// Preloaded (LD_PRELOAD) into a program run by a test, to make its large
// allocations fail as they do when the system has no memory left. Only the
// malloc and calloc calls of at least TES_ALLOC_FAULT_MIN bytes asked for
// straight from code in a file (program or library) whose name contains one
// of the ':'-separated TES_ALLOC_FAULT_FROM words are counted: from the
// TES_ALLOC_FAULT_AT'th such call on, they return null. With
// TES_ALLOC_FAULT_LOG set, one line per counted call is appended to that
// file, so a test can learn how many a run makes.
#include "../threadfault/FaultLog.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);

namespace {

std::atomic<long> g_counted{0};

long envNumber(const char* name)
{
    const char* text = std::getenv(name);
    return text ? std::atol(text) : 0;
}

bool fromListed(const void* caller)
{
    const char* from = std::getenv("TES_ALLOC_FAULT_FROM");
    if (!from || !*from)
        return false;
    Dl_info info{};
    if (dladdr(caller, &info) == 0 || !info.dli_fname)
        return false;
    while (*from) {
        const char* end = std::strchr(from, ':');
        const std::size_t length = end ? std::size_t(end - from) : std::strlen(from);
        if (length > 0) {
            for (const char* p = info.dli_fname; *p; ++p)
                if (std::strncmp(p, from, length) == 0)
                    return true;
        }
        from += length + (end ? 1 : 0);
    }
    return false;
}


// True when this call is to fail.
bool refused(std::size_t bytes, const void* caller)
{
    static const long least = envNumber("TES_ALLOC_FAULT_MIN");
    if (least <= 0 || bytes < std::size_t(least) || !fromListed(caller))
        return false;
    const long call = g_counted.fetch_add(1) + 1;
    faultlog::note("TES_ALLOC_FAULT_LOG", call);
    const long first = envNumber("TES_ALLOC_FAULT_AT");
    return first > 0 && call >= first;
}

} // namespace

extern "C" void* malloc(std::size_t bytes)
{
    if (bytes >= (1u << 16) && refused(bytes, __builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(bytes);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    const std::size_t bytes = size != 0 && count > std::size_t(-1) / size ? std::size_t(-1) : count * size;
    if (bytes >= (1u << 16) && refused(bytes, __builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}
