#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

namespace hlv::detail {

// Depth of the size-tagged repair call on this thread. While it is above
// zero, allocation failures of the level-set operations reach the caller and
// the watertight converter writes no debug dumps.
extern thread_local std::int32_t memoryApiDepth;

// Raises memoryApiDepth for its lifetime.
class ScopedMemoryApiDepth {
public:
    ScopedMemoryApiDepth() { ++memoryApiDepth; }
    ~ScopedMemoryApiDepth() { --memoryApiDepth; }
    ScopedMemoryApiDepth(const ScopedMemoryApiDepth&) = delete;
    ScopedMemoryApiDepth& operator=(const ScopedMemoryApiDepth&) = delete;
};

// Whether a failure means that memory or threads ran out: an allocation, a
// thread start of the standard library (EAGAIN), or one of the thread
// pool's, which says so only in its text. Such a failure is the caller's out
// of memory, not a fault of the repair.
inline bool threadsOrMemoryGone(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return true;
    if (const auto* s = dynamic_cast<const std::system_error*>(&e))
        return s->code() == std::errc::resource_unavailable_try_again;
    return std::strncmp(e.what(), "pthread_create has failed", 25) == 0;
}

} // namespace hlv::detail
