/*
 * Reads the machine's total and available memory from Linux's /proc/meminfo and returns them in
 * bytes, or two zeros when the total cannot be found.
 */
#include "common/HostMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::pair<unsigned long long, unsigned long long> tessaro::hostMemory()
{
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return {0, 0};
    unsigned long long totalKb = 0, availableKb = 0;
    bool haveTotal = false, haveAvailable = false;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        unsigned long long value = 0;
        if (std::sscanf(line, "MemTotal: %llu kB", &value) == 1) {
            totalKb = value;
            haveTotal = true;
        } else if (std::sscanf(line, "MemAvailable: %llu kB", &value) == 1) {
            availableKb = value;
            haveAvailable = true;
        }
    }
    std::fclose(file);
    if (!haveTotal || totalKb == 0)
        return {0, 0};
    const unsigned long long total = totalKb * 1024ull;
    // A missing MemAvailable line gives 0 beside a valid total. The available figure is capped so
    // that it cannot exceed the total.
    const unsigned long long available = haveAvailable ? std::min(total, availableKb * 1024ull) : 0ull;
    return {total, available};
}
