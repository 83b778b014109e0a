#pragma once

// Whether this process has a shared object whose file name contains `part`:
// for tests of what a program loads only when it is first needed.

#include <link.h>

#include <cstring>

namespace tes::test {

inline bool isLoaded(const char* part)
{
    return dl_iterate_phdr(
               [](dl_phdr_info* info, std::size_t, void* wanted) {
                   return info->dlpi_name && std::strstr(info->dlpi_name, static_cast<const char*>(wanted)) ? 1 : 0;
               },
               const_cast<char*>(part)) == 1;
}

} // namespace tes::test
