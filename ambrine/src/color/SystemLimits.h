#pragma once

// What the system lets this process use, as the engine plans its layers in
// flight and its threads: the cores it may run on, and the memory left under
// its address-space limit and its control group's memory limit. A container
// or a service manager sets the latter; /proc/meminfo there still shows the
// host's memory.

#include <QString>

#include <cstdint>
#include <optional>
#include <system_error>

namespace Ambrine::limits {

// Where the kernel's files are read; a test points them at a tree of its own.
struct SystemRoots {
    QString proc = QStringLiteral("/proc");
    QString cgroup = QStringLiteral("/sys/fs/cgroup");
};

// The cores this process may run on (its affinity mask), at least 1.
int allowedCores();

// MemAvailable of <proc>/meminfo in bytes; 0 when it cannot be read.
uint64_t availableMemory(const SystemRoots& roots = {});

// Bytes this process may still map under its address-space limit (the soft
// RLIMIT_AS less what it maps now, <proc>/self/statm), or none without a
// limit. `limit` replaces the process's own when given (tests).
std::optional<uint64_t> addressSpaceRoom(const SystemRoots& roots = {},
                                         std::optional<uint64_t> limit = std::nullopt);

// Bytes its control groups still allow it (memory.max less memory.current
// for v2, memory.limit_in_bytes less memory.usage_in_bytes for v1, the
// least over the group and the groups above it), or none without a limit.
std::optional<uint64_t> cgroupRoom(const SystemRoots& roots = {});

// The default memory budget: half the available memory, at most 4 GiB,
// and no more than the room under the address-space and control-group
// limits, less `reserve` bytes (the threads still to start, the images of
// the layers being drawn).
uint64_t defaultMemoryBudget(uint64_t reserve, const SystemRoots& roots = {},
                             std::optional<uint64_t> addressLimit = std::nullopt);

// The bytes a thread's stack reserves in the address space.
uint64_t threadStackBytes();

// A thread start the system refused for want of memory or threads.
bool isOutOfResources(const std::system_error& e);

} // namespace Ambrine::limits
