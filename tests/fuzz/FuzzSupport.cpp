#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace tes::fuzz {

namespace fs = std::filesystem;

const fs::path& scratch()
{
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tes-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

std::string asFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    const fs::path path = scratch() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

} // namespace tes::fuzz
