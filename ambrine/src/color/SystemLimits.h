#pragma once

// What the system lets this process use, as the engine plans its layers in
// flight and its threads: the cores it may run on, and the memory left under
// its address-space limit and its control group's memory limit. A container
// or a service manager sets the latter; /proc/meminfo there still shows the
// host's memory.

#include <QString>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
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

// A budget the user set (AMBRINE_MEMORY_BUDGET_MB): held to the room under
// the control group's limit less `reserve`, as the plan holds it to the
// address-space room.
uint64_t setMemoryBudget(uint64_t budget, uint64_t reserve, const SystemRoots& roots = {});

// The memory a stage needs: `mapped` bytes of address space, of which
// `resident` are touched.
struct Need {
    uint64_t mapped = 0;
    uint64_t resident = 0;
};

// The limits a run has read could not hold what a stage needs: thrown
// before the stage, so the run ends as out of memory instead of being
// killed. Its text names the stage, the need and the room.
class OutOfRoom : public std::bad_alloc {
public:
    explicit OutOfRoom(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// Throws OutOfRoom when `need` does not fit the room left under the
// address-space limit (its mapped bytes) or the control group's (its
// resident bytes); nothing without limits. `limit` replaces the process's
// own address-space limit (tests).
void holdNeed(const char* stage, const Need& need, const SystemRoots& roots = {},
              std::optional<uint64_t> addressLimit = std::nullopt);

// The room a stage starts with: what its address-space limit and its
// control group leave (none without a limit).
struct Room {
    std::optional<uint64_t> address;
    std::optional<uint64_t> group;
};
Room roomLeft(const SystemRoots& roots = {});

// As holdNeed, against the room the stage started with: a stage that finds
// it needs more as it goes holds its whole need again, which covers what it
// has taken since and what it takes next.
void holdWithin(const char* stage, const Need& need, const Room& room);

// The line of a stage whose need was held but which the system refused
// memory all the same: the need and the room left now.
std::string refusalText(const char* stage, const Need& need, const SystemRoots& roots = {});

// The bytes a thread's stack reserves in the address space.
uint64_t threadStackBytes();

// A thread start the system refused for want of memory or threads.
bool isOutOfResources(const std::system_error& e);

} // namespace Ambrine::limits
