#pragma once

#include <utility>

namespace tessaro {

// Total and available physical memory in bytes, from /proc/meminfo
// (MemTotal, MemAvailable; available capped at the total). Both are 0 when
// the total cannot be read; available is 0 when it cannot be read.
std::pair<unsigned long long, unsigned long long> hostMemory();

} // namespace tessaro
