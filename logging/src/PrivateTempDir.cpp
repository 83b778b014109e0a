/*
 * Creates or verifies a folder that belongs to the effective user with mode 0700, and picks such a
 * folder under the temporary directory. privateTempPath wraps privateTempDir for Qt callers;
 * privateTempDir builds the path and hands it to ensurePrivateDirectory, which creates, opens and
 * checks it. A failure comes back as text in the error argument together with false or an empty
 * path.
 */
#include "logging/PrivateTempDir.h"

#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tes::log {

namespace {

std::string describe(const std::filesystem::path& dir, const char* what)
{
    return "Private folder " + dir.string() + ": " + what;
}

std::string describeErrno(const std::filesystem::path& dir, const char* what, int err)
{
    return describe(dir, what) + " (" + std::strerror(err) + ")";
}

// Checks the folder through a descriptor opened without following links, so
// the checked folder is the one whose mode is fixed.
bool checkOpenedFolder(int fd, const std::filesystem::path& dir, std::string& error)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = describeErrno(dir, "cannot be examined", errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = describe(dir, "is not a directory");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        error = describe(dir, "is owned by another user");
        return false;
    }
    // The mask also covers the setuid, setgid and sticky bits, so 0755 or 02700 is reset to
    // exactly 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        error = describeErrno(dir, "cannot be made private", errno);
        return false;
    }
    return true;
}

} // namespace

bool ensurePrivateDirectory(const std::filesystem::path& dir, std::string& error)
{
    error.clear();
    if (dir.empty() || !dir.is_absolute()) {
        error = describe(dir, "is not an absolute path");
        return false;
    }
    // An existing entry is accepted here; its type, owner and mode are judged later through the
    // descriptor.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = describeErrno(dir, "cannot be created", errno);
        return false;
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because building the message may change errno.
        const int err = errno;
        error = err == ELOOP || err == ENOTDIR ? describe(dir, "is a symlink or not a directory")
                                               : describeErrno(dir, "cannot be opened", err);
        return false;
    }
    const bool ok = checkOpenedFolder(fd, dir, error);
    ::close(fd);
    return ok;
}

std::filesystem::path privateTempDir(std::string& error)
{
    std::filesystem::path base = "/tmp";
    // A relative TMPDIR is ignored and /tmp stays in use.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/')
        base = tmp;
    // With TMPDIR=/var/tmp/ and effective uid 1000 this gives /var/tmp/.Tessaro-1000; the uid
    // keeps users of a shared /tmp apart.
    const std::filesystem::path dir =
        base.lexically_normal() / (".Tessaro-" + std::to_string(::geteuid()));
    if (!ensurePrivateDirectory(dir, error))
        return {};
    return dir;
}

QString privateTempPath(QString* error)
{
    std::string message;
    const std::filesystem::path dir = privateTempDir(message);
    if (error)
        *error = QString::fromStdString(message);
    return dir.empty() ? QString() : QString::fromStdString(dir.string());
}

} // namespace tes::log
