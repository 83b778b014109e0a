/*
 * Loads a shared library and returns the address of one symbol, printing the reason and returning
 * null when either step fails.
 */
#include "common/LibraryEntry.h"

#include <dlfcn.h>

#include <cstdio>

namespace common {

void* libraryEntry(const char* library, const char* symbol)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    void* entry = handle ? dlsym(handle, symbol) : nullptr;
    if (!handle)
        std::printf("%s: %s\n", library, dlerror());
    else if (!entry)
        std::printf("%s lacks %s\n", library, symbol);
    if (!entry)
        std::fflush(stdout);
    return entry;
}

} // namespace common
