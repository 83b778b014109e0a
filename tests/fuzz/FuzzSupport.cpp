#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace tes::fuzz {

namespace fs = std::filesystem;

namespace {

// Owns the folder for the life of the process: every fuzz run, seed test
// and replay would otherwise leave one folder with its last input behind.
// A crash skips the destructor, and the input that crashed stays for a look.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tes-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

} // namespace

const fs::path& scratch()
{
    static const ScratchFolder folder;
    return folder.path();
}

std::string asFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    const fs::path path = scratch() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

} // namespace tes::fuzz
