/*
 * Turns the kernel's text files and process limits into byte counts, and those into budgets,
 * refusals and messages. Throughout, an empty optional means no limit while 0 means a limit with
 * nothing left, and the two must not be mixed up. The address-space room and the control-group
 * room are the two sources; the budget functions shrink a figure to them, and the hold functions
 * throw when a need exceeds them. Nothing is cached: each call reads the files again, so two calls
 * can give different answers.
 */
#include "color/SystemLimits.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Ambrine::limits {

namespace {

// Control groups write "max" (v2) or a page-aligned near-2^63 (v1) for none.
constexpr uint64_t kNoLimit = uint64_t(1) << 60;

// A file that cannot be opened reads as empty, so callers handle a missing file and an empty one
// alike.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<uint64_t> readNumber(const QString& path)
{
    const QByteArray text = readAll(path).trimmed();
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    return ok ? std::optional<uint64_t>(uint64_t(v)) : std::nullopt;
}

// A "key value" line of a memory.stat file, 0 when absent.
uint64_t statValue(const QString& path, const QByteArray& key)
{
    for (const QByteArray& line : readAll(path).split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // The key must equal the whole word: "inactive_file" must not pick up the
        // "total_inactive_file" line.
        if (words.size() == 2 && words[0] == key)
            return uint64_t(words[1].toULongLong());
    }
    return 0;
}

// One group's room: its limit less its use, of which reclaimable file cache
// (the layer archives written so far among it) does not count.
std::optional<uint64_t> groupRoom(const QString& folder, const char* limitFile, const char* usageFile,
                                  const QByteArray& inactiveFileKey)
{
    const QByteArray limitText = readAll(folder + "/" + limitFile).trimmed();
    // A folder that does not exist ends here too, as no limit, which lets cgroupRoom probe paths
    // that may not be there.
    if (limitText.isEmpty() || limitText == "max")
        return std::nullopt;
    bool ok = false;
    const uint64_t limit = limitText.toULongLong(&ok);
    if (!ok || limit >= kNoLimit)
        return std::nullopt;
    uint64_t used = readNumber(folder + "/" + usageFile).value_or(0);
    // Usage and cache are read at different moments, so the cache can exceed the usage; the min
    // keeps the unsigned difference from wrapping. With limit 1000, usage 700 and cache 200, used
    // becomes 500 and the room is 500.
    used -= std::min(used, statValue(folder + "/memory.stat", inactiveFileKey));
    return limit > used ? limit - used : 0;
}

std::optional<uint64_t> least(std::optional<uint64_t> a, std::optional<uint64_t> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

} // namespace

int allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's mask is larger than cpu_set_t. The fallback may report 0
    // for unknown, hence its own floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

uint64_t availableMemory(const SystemRoots& roots)
{
    // The prefix is 13 characters long and the figure is in kB: "MemAvailable: 2048 kB" gives 2048
    // << 10 = 2097152 bytes.
    for (const QByteArray& line : readAll(roots.proc + "/meminfo").split('\n'))
        if (line.startsWith("MemAvailable:"))
            return uint64_t(line.mid(13).trimmed().split(' ').value(0).toULongLong()) << 10;
    return 0;
}

std::optional<uint64_t> addressSpaceRoom(const SystemRoots& roots, std::optional<uint64_t> limit)
{
    if (!limit) {
        rlimit l{};
        if (getrlimit(RLIMIT_AS, &l) != 0 || l.rlim_cur == RLIM_INFINITY)
            return std::nullopt;
        limit = uint64_t(l.rlim_cur);
    }
    const QList<QByteArray> statm = readAll(roots.proc + "/self/statm").split(' ');
    // The first field of statm is the total mapped size in pages, so 1000 pages of 4096 bytes
    // count as 4096000. An unreadable file counts as nothing mapped.
    const uint64_t mapped = uint64_t(statm.value(0).toULongLong()) * uint64_t(sysconf(_SC_PAGESIZE));
    return *limit > mapped ? *limit - mapped : 0;
}

std::optional<uint64_t> cgroupRoom(const SystemRoots& roots)
{
    std::optional<uint64_t> room;
    for (const QByteArray& line : readAll(roots.proc + "/self/cgroup").split('\n')) {
        // "hierarchy:controllers:path"; the path may hold colons itself.
        const int first = line.indexOf(':'), second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray id = line.left(first), controllers = line.mid(first + 1, second - first - 1);
        QString path = QString::fromUtf8(line.mid(second + 1));
        // A v2 line looks like "0::/a/b", a v1 line like "5:cpu,memory:/a". Where both kinds are
        // present, both are followed and the least room wins.
        const bool v2 = id == "0" && controllers.isEmpty();
        const bool v1 = controllers.split(',').contains("memory");
        if (!v2 && !v1)
            continue;
        const QString mount = v2 ? roots.cgroup : roots.cgroup + "/memory";
        // A group above may hold the tighter limit; a path outside this
        // namespace's view (a container without its own cgroup namespace)
        // is not there, its root is.
        for (;;) {
            const QString folder = mount + (path == "/" ? QString() : path);
            room = least(room, v2 ? groupRoom(folder, "memory.max", "memory.current", "inactive_file")
                                  : groupRoom(folder, "memory.limit_in_bytes", "memory.usage_in_bytes",
                                              "total_inactive_file"));
            if (path.isEmpty() || path == "/")
                break;
            // Climbs one level a turn: "/a/b", "/a", then "/", which reads the mount folder itself
            // and ends the loop. A path without a slash goes straight to "/".
            path = path.left(std::max(0, int(path.lastIndexOf('/'))));
            if (path.isEmpty())
                path = "/";
        }
    }
    return room;
}

uint64_t defaultMemoryBudget(uint64_t reserve, const SystemRoots& roots, std::optional<uint64_t> addressLimit)
{
    // Unreadable available memory counts as 0 and makes the whole budget 0.
    uint64_t budget = std::min<uint64_t>(availableMemory(roots) / 2, uint64_t(4) << 30);
    // Stops at 0, since the unsigned difference would otherwise wrap to a huge budget. A room of 2
    // GiB with a reserve of 512 MiB leaves 1.5 GiB.
    const auto less = [reserve](uint64_t room) { return room > reserve ? room - reserve : 0; };
    if (const std::optional<uint64_t> room = addressSpaceRoom(roots, addressLimit))
        budget = std::min(budget, less(*room));
    if (const std::optional<uint64_t> room = cgroupRoom(roots))
        budget = std::min(budget, less(*room));
    return budget;
}

uint64_t setMemoryBudget(uint64_t budget, uint64_t reserve, const SystemRoots& roots)
{
    if (const std::optional<uint64_t> room = cgroupRoom(roots))
        budget = std::min(budget, *room > reserve ? *room - reserve : 0);
    return budget;
}

namespace {

// Rounds up, so a single byte prints as 1 MiB, not 0.
std::string mib(uint64_t bytes) { return std::to_string((bytes + (uint64_t(1) << 20) - 1) >> 20) + " MiB"; }

} // namespace

void holdNeed(const char* stage, const Need& need, const SystemRoots& roots, std::optional<uint64_t> addressLimit)
{
    holdWithin(stage, need, Room{addressSpaceRoom(roots, addressLimit), cgroupRoom(roots)});
}

Room roomLeft(const SystemRoots& roots) { return Room{addressSpaceRoom(roots), cgroupRoom(roots)}; }

void holdWithin(const char* stage, const Need& need, const Room& room)
{
    // A need equal to the room passes. Address space is tested first, so when both limits fall
    // short the text names that one.
    if (room.address && need.mapped > *room.address)
        throw OutOfRoom(std::string("not enough memory for ") + stage + ": it needs " + mib(need.mapped) +
                        " of address space, the limit leaves " + mib(*room.address));
    if (room.group && need.resident > *room.group)
        throw OutOfRoom(std::string("not enough memory for ") + stage + ": it needs " + mib(need.resident) +
                        ", the control group leaves " + mib(*room.group));
}

std::string refusalText(const char* stage, const Need& need, const SystemRoots& roots)
{
    std::string text = std::string("not enough memory for ") + stage + ": it needs " + mib(need.mapped) +
                       ", the system refused more";
    // Read afresh, after the refusal, so these figures can differ from those the need was held
    // against.
    if (const std::optional<uint64_t> address = addressSpaceRoom(roots))
        text += ", the limit leaves " + mib(*address) + " of address space";
    if (const std::optional<uint64_t> group = cgroupRoom(roots))
        text += ", the control group leaves " + mib(*group);
    return text;
}

uint64_t threadStackBytes()
{
    size_t size = 0;
    pthread_attr_t attr;
    // These are the defaults a thread gets when started without attributes of its own; 8 MiB
    // stands in when they cannot be read.
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    if (size == 0)
        size = size_t(8) << 20;
    return uint64_t(size) + uint64_t(sysconf(_SC_PAGESIZE)); // and its guard page
}

bool isOutOfResources(const std::system_error& e)
{
    // Comparing with std::errc goes through error conditions, so codes of the system category
    // match as well as generic ones.
    return e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory;
}

} // namespace Ambrine::limits
