#pragma once

#include <cstdint>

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

} // namespace hlv::detail
