/*
 * Lets a caller build an output file out of sight and swap it in at the end. open creates the
 * temporary file, write and print append to it and remember the first failure, and commit closes
 * it and gives it the target's name. Any other ending, the destructor included, goes through
 * discard, which removes the temporary file.
 */
#include "SafeFile.h"

#include <cstdarg>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace hlv::detail {

namespace {

// The process umask without changing it (umask() itself would race with
// other threads creating files).
mode_t currentUmask()
{
    // Stands when /proc cannot be read or has no Umask line. A new file then gets 0666 & ~022 =
    // 0644.
    mode_t mask = 022;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(f);
    }
    return mask;
}

} // namespace

SafeFile::~SafeFile()
{
    discard();
}

// Can be called in any state: a closed file and an empty name are skipped, so it does nothing
// after a successful commit.
void SafeFile::discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool SafeFile::open(const std::string& target)
{
    discard();
    m_failed = false;
    m_target = target;
    if (target.empty() || target.back() == '/') {
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // "out/a.stl" gives "out/.a.stl.XXXXXX". It must lie in the target's directory because rename
    // does not work across file systems.
    std::string pattern = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    // Set once the file exists, so discard has no name to unlink after a failed mkstemp.
    m_temp = pattern;
    // mkstemp makes the file private; give it the mode a plain create would,
    // or keep the mode of the file it replaces.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~currentUmask();
    }
    ::fchmod(fd, mode);
    m_file = ::fdopen(fd, "wb");
    // No stream owns the descriptor yet, so it is closed by hand.
    if (!m_file) {
        ::close(fd);
        discard();
        return false;
    }
    return true;
}

bool SafeFile::write(const void* data, std::size_t size)
{
    if (!m_file || m_failed) {
        return false;
    }
    // An empty write succeeds without touching data, which may then be null.
    if (size != 0 && std::fwrite(data, 1, size, m_file) != size) {
        m_failed = true;
    }
    return !m_failed;
}

bool SafeFile::print(const char* format, ...)
{
    if (!m_file || m_failed) {
        return false;
    }
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(m_file, format, args);
    va_end(args);
    if (n < 0) {
        m_failed = true;
    }
    return !m_failed;
}

bool SafeFile::commit()
{
    if (!m_file) {
        return false;
    }
    bool ok = !m_failed && std::fflush(m_file) == 0 && !std::ferror(m_file);
    // fclose stands first so that it runs even after an earlier failure; the pointer is cleared
    // next, or discard would close it twice.
    ok = (std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    if (ok && ::rename(m_temp.c_str(), m_target.c_str()) == 0) {
        m_temp.clear();
        return true;
    }
    discard();
    return false;
}

} // namespace hlv::detail
