/*
 * Breaks archive entry names into path components and creates folders and files for them below a
 * given folder. Names must pass entryComponents first, because the folder functions use the
 * components as they come. Folders are then opened one level at a time relative to the parent's
 * descriptor, with Fd closing each descriptor as the next replaces it.
 */
#include "SafeExtract.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ambrine::detail {

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

Fd::~Fd()
{
    close();
}

bool Fd::close()
{
    if (m_fd < 0)
        return true;
    const int result = ::close(m_fd);
    // Cleared whatever the result, so the destructor cannot close the same number again after it
    // has been reused.
    m_fd = -1;
    return result == 0;
}

// Accepts both slashes as separators and drops empty and "." parts: "a/./b//c" gives a, b, c.
// Absolute names, drive prefixes, control characters and any ".." give nullopt, even where ".."
// would stay inside, as in "a/../b". A name such as "." gives an empty list.
std::optional<std::vector<std::string>> entryComponents(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':')
        return std::nullopt;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    std::vector<std::string> parts;
    std::string part;
    auto take = [&]() {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
        return true;
    };
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!take())
                return std::nullopt;
        } else {
            part += c;
        }
    }
    if (!take())
        return std::nullopt;
    return parts;
}

// Each folder made here is recorded as its full component list, parents first: if only a exists,
// a/b/c records a/b and then a/b/c. Undo in reverse, as removeIn can remove only empty folders.
Fd openFolderChain(const std::string& folder, const std::vector<std::string>& components,
                   std::vector<std::vector<std::string>>* created)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!dir.valid())
            break;
        const std::string& part = components[i];
        if (::mkdirat(dir.get(), part.c_str(), 0777) == 0) {
            if (created)
                created->emplace_back(components.begin(), components.begin() + std::ptrdiff_t(i) + 1);
        } else if (errno != EEXIST) {
            return Fd();
        }
        // The new descriptor is opened before the assignment closes the old one it depends on.
        // O_NOFOLLOW and O_DIRECTORY make a symbolic link or plain file fail here, which ends the
        // loop with an invalid Fd.
        dir = Fd(::openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return dir;
}

Fd openParentIn(const std::string& folder, const std::vector<std::string>& components)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Stops before the last component, and writing i + 1 keeps an empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < components.size() && dir.valid(); ++i)
        dir = Fd(::openat(dir.get(), components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return dir;
}

void removeIn(const std::string& folder, const std::vector<std::string>& components, bool isFolder)
{
    if (components.empty())
        return;
    const Fd dir = openParentIn(folder, components);
    if (dir.valid())
        ::unlinkat(dir.get(), components.back().c_str(), isFolder ? AT_REMOVEDIR : 0);
}

// O_EXCL ensures the file is new. Only a name already taken leads to another try; other errors end
// the loop, and name is set only on success.
Fd createScratchIn(const Fd& dir, std::string& name)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char text[48];
        std::snprintf(text, sizeof text, ".unpacking-%016llx", static_cast<unsigned long long>(random()));
        Fd fd(::openat(dir.get(), text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.valid()) {
            name = text;
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    return Fd();
}

// True when nothing is there or a regular file is. A link is judged as itself, so even one to a
// regular file gives false.
bool isFileSlotIn(const Fd& dir, const std::string& name)
{
    struct stat st{};
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// A write may take only part of the data, so the loop moves on by what was taken and repeats a
// call interrupted by a signal.
bool writeAll(const Fd& fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd.get(), data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace Ambrine::detail
