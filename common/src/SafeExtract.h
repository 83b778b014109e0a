#pragma once

// File-system steps of unpacking that keep every write inside the
// destination: entry names are checked component by component and folders
// are walked with openat(O_NOFOLLOW), so neither "..", an absolute name nor a
// symbolic link (already there or raced in) can redirect a write.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Ambrine::detail {

class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    bool valid() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // False when closing reported an error (for instance a delayed write).
    bool close();

private:
    int m_fd = -1;
};

// The folder components of an entry name, split at '/' and '\\', without
// empty and "." components; nullopt for an absolute name, a drive-letter
// name or any ".." component.
// Names holding a NUL or another control character are refused too: the
// file calls would see only part of such a name.
std::optional<std::vector<std::string>> entryComponents(const std::string& name);

// Opens (creating as needed) folder/components..., refusing to pass through
// a symbolic link below `folder`. Invalid on failure. Folders it made are
// appended to `created` (as component lists) when given.
Fd openFolderChain(const std::string& folder, const std::vector<std::string>& components,
                   std::vector<std::vector<std::string>>* created = nullptr);

// Removes folder/components (a file, or an empty folder when `isFolder`),
// walking the same way; what is missing or not empty is left.
void removeIn(const std::string& folder, const std::vector<std::string>& components, bool isFolder);

// Opens the folder that holds folder/components (the last component is the
// entry itself), passing through no symbolic link. Invalid on failure.
Fd openParentIn(const std::string& folder, const std::vector<std::string>& components);

// Creates a new, private scratch file beside where an entry will go and
// stores its name in `name`; a file already there is never touched.
Fd createScratchIn(const Fd& dir, std::string& name);

// Whether `name` in the open folder is missing or a regular file, so that
// moving a finished entry there replaces no folder and no link.
bool isFileSlotIn(const Fd& dir, const std::string& name);

bool writeAll(const Fd& fd, const unsigned char* data, std::size_t size);

} // namespace Ambrine::detail
