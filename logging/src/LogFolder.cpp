/*
 * Keeps the log directory within its limits and copies logs out of it. A file's name carries its
 * session id, which leads to that session's lock file; if the lock can be taken, the session has
 * ended and its files may be removed or exported. maintain() and copySnapshot() both work from
 * entries() and hold the same maintenance lock, so they exclude each other, across processes too.
 */
#include "LogDetail.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tes::log::detail {

namespace {

// Group 1 is the id from makeSessionId(). The optional number before ".log" is the one the
// rotating sink adds, as in "tessaro_<id>.2.log".
const std::regex& logPattern()
{
    static const std::regex pattern(
        "^(?:tessaro|network)_([0-9]{8}_[0-9]{9}_[0-9]+_[0-9a-f]{16})(?:\\.[0-9]+)?\\.log$");
    return pattern;
}

const std::regex& leasePattern()
{
    static const std::regex pattern("^session_([0-9]{8}_[0-9]{9}_[0-9]+_[0-9a-f]{16})\\.lock$");
    return pattern;
}

// Must give the same path that openSession() locks, or a running session would look ended.
fs::path sessionLockPath(const fs::path& directory, const std::string& session)
{
    return directory / ("session_" + session + ".lock");
}

fs::file_time_type retentionCutoff(std::uint32_t days)
{
    // Uses the clock of the file times, so the result compares directly with lastWriteTime.
    return fs::file_time_type::clock::now() - std::chrono::hours(24) * days;
}

// Session locks probed during one pass, taken once per session.
class SessionLocks {
public:
    explicit SessionLocks(fs::path directory) : m_directory(std::move(directory)) {}
    // A lock that was obtained is kept until the object goes, so the session's other files get the
    // same answer; a second probe would fail against the first. A missing lock file is created, so
    // logs without one count as ended.
    bool isEnded(const std::string& session)
    {
        auto it = m_locks.find(session);
        if (it == m_locks.end())
            it = m_locks.emplace(session, FileLock(sessionLockPath(m_directory, session))).first;
        return it->second.locked();
    }

private:
    fs::path m_directory;
    std::map<std::string, FileLock> m_locks;
};

void removeAbandonedLeases(const fs::path& directory)
{
    std::set<std::string> withLogs;
    // Reads the directory afresh, because the pass has just removed logs.
    for (const Entry& entry : entries(directory))
        withLogs.insert(entry.session);
    for (const fs::directory_entry& item : fs::directory_iterator(directory)) {
        std::error_code ec;
        if (!item.is_regular_file(ec) || item.is_symlink(ec))
            continue;
        const std::string name = item.path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, leasePattern()) || withLogs.count(match[1].str()))
            continue;
        // A running session that has no log yet still holds its lock, so its file stays.
        if (FileLock(item.path()).locked())
            fs::remove(item.path(), ec);
    }
}

} // namespace

// Creates the file if needed. Any failure leaves m_fd at -1, so callers can't tell a lock that is
// taken from a file that can't be opened.
FileLock::FileLock(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd != -1)
        ::close(m_fd);
}

// The source gives up its descriptor; otherwise its destructor would close it and release the
// lock.
FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd != -1)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

// Returns an empty string for a name that isn't a log file's, which entries() uses as its filter.
std::string fileSession(const fs::path& file)
{
    const std::string name = file.filename().string();
    std::smatch match;
    return std::regex_match(name, match, logPattern()) ? match[1].str() : std::string();
}

std::vector<Entry> entries(const fs::path& directory)
{
    std::vector<Entry> result;
    for (const fs::directory_entry& item : fs::directory_iterator(directory)) {
        std::error_code ec;
        // Doesn't follow links, so a link named like a log is left out.
        const fs::file_status status = item.symlink_status(ec);
        if (ec || !fs::is_regular_file(status))
            continue;
        Entry entry;
        entry.session = fileSession(item.path());
        if (entry.session.empty())
            continue;
        entry.path = item.path();
        // A file may vanish after it was listed; it is then skipped and the listing goes on.
        entry.size = fs::file_size(item.path(), ec);
        if (ec)
            continue;
        entry.lastWriteTime = fs::last_write_time(item.path(), ec);
        if (ec)
            continue;
        result.push_back(std::move(entry));
    }
    std::sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) {
        if (a.lastWriteTime != b.lastWriteTime)
            return a.lastWriteTime < b.lastWriteTime;
        return a.path.native() < b.path.native();
    });
    return result;
}

void maintain(const Options& options)
{
    try {
        const fs::path& directory = options.directory;
        FileLock maintenance(directory / ".maintenance.lock");
        if (!maintenance.locked())
            return;
        const std::vector<Entry> all = entries(directory);
        std::uint64_t count = all.size();
        std::uint64_t total = 0;
        for (const Entry& entry : all)
            total += entry.size;
        const auto cutoff = retentionCutoff(options.retentionDays);
        {
            SessionLocks sessions(directory);
            // Goes from the oldest file on, and each removal lowers the counts: with a limit of 4
            // and six files of ended sessions, the first two go, and then only age or size can
            // remove more. Files of running sessions count towards the limits but stay.
            for (const Entry& entry : all) {
                const bool candidate = entry.lastWriteTime < cutoff || count > options.maxFiles
                                       || total > options.maxTotalBytes;
                if (!candidate || !sessions.isEnded(entry.session))
                    continue;
                std::error_code ec;
                // A file that was already gone returns false, and the counts stay unchanged.
                if (fs::remove(entry.path, ec) && !ec) {
                    total -= entry.size;
                    --count;
                }
            }
        }
        // Runs after `sessions` is gone: locks still held there would make the probes in this
        // function fail.
        removeAbandonedLeases(directory);
    } catch (...) {
        emergency("Log retention cleanup failed.");
    }
}

bool copySnapshot(const Options& options, const std::string& sessionId, const fs::path& destination,
                  std::string& error)
{
    FileLock maintenance(options.directory / ".maintenance.lock");
    if (!maintenance.locked()) {
        error = "Another log maintenance/export operation is running.";
        return false;
    }
    // Created first because equivalent() needs an existing path.
    fs::create_directories(destination);
    if (fs::equivalent(destination, options.directory)) {
        error = "A log snapshot must use a separate directory.";
        return false;
    }
    std::vector<Entry> list = entries(options.directory);
    // Newest first, then the current session moved to the front with that order kept, so the
    // limits drop the oldest files of other sessions first.
    std::reverse(list.begin(), list.end());
    std::stable_partition(list.begin(), list.end(),
                          [&](const Entry& entry) { return entry.session == sessionId; });

    const auto cutoff = retentionCutoff(options.retentionDays);
    SessionLocks sessions(options.directory);
    std::uint64_t copied = 0;
    std::uint64_t copiedBytes = 0;
    for (const Entry& entry : list) {
        // Goes on after a file that is too big, as a smaller one may still fit: with a limit of
        // 100, sizes 60, 50 and 30 give 60 and 30. copiedBytes never exceeds the limit, so the
        // subtraction can't wrap.
        if (copied >= options.maxFiles || entry.size > options.maxTotalBytes - copiedBytes)
            continue;
        // The current session is exempt: its own lock is held, so isEnded() would refuse it.
        if (entry.session != sessionId
            && (entry.lastWriteTime < cutoff || !sessions.isEnded(entry.session)))
            continue;
        // An existing file of that name raises an error instead of being overwritten.
        fs::copy_file(entry.path, destination / entry.path.filename(), fs::copy_options::none);
        ++copied;
        copiedBytes += entry.size;
    }
    if (copied == 0) {
        error = "No log files are available.";
        return false;
    }
    return true;
}

} // namespace tes::log::detail
