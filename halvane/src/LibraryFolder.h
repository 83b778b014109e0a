#pragma once

// The folder of the loaded file (the library, a module or the program) that
// holds `address`, made absolute against the working directory of the
// moment: called while that is still the one the process started in, as a
// static's initialiser is. Empty when the loader does not know it.

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace hlv {

inline std::filesystem::path folderOfFileHolding(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname || info.dli_fname[0] == '\0') {
        return {};
    }
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(info.dli_fname), ec);
    return ec ? std::filesystem::path() : file.lexically_normal().parent_path();
}

} // namespace hlv
