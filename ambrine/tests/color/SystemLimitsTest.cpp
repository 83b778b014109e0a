#include "color/SystemLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

using namespace Ambrine::limits;

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr uint64_t kGiB = uint64_t(1) << 30;

// A /proc and a /sys/fs/cgroup of the test's own: the kernel's cannot be
// written, and a machine has whatever limits it has.
class FakeSystem {
public:
    FakeSystem()
    {
        EXPECT_TRUE(m_dir.isValid());
        roots.proc = m_dir.filePath("proc");
        roots.cgroup = m_dir.filePath("cgroup");
        write(roots.proc + "/meminfo", "MemTotal:       24000000 kB\nMemAvailable:   20000000 kB\n");
        write(roots.proc + "/self/statm", "25600 3000 1000 200 0 5000 0\n"); // 100 MiB mapped
    }

    static void write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(path.section('/', 0, -2));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
    }
    void group(const QString& folder, const QByteArray& limit, uint64_t used, const char* limitFile = "memory.max",
               const char* usedFile = "memory.current")
    {
        write(roots.cgroup + folder + "/" + limitFile, limit + "\n");
        write(roots.cgroup + folder + "/" + usedFile, QByteArray::number(qulonglong(used)) + "\n");
    }

    SystemRoots roots;

private:
    QTemporaryDir m_dir;
};

QByteArray bytes(uint64_t n) { return QByteArray::number(qulonglong(n)); }

} // namespace

// The control group's room: its limit less what it uses, the least over
// the group and those above it, for either version of the groups and
// wherever the group's file system shows it.
TEST(SystemLimitsTest, ControlGroupRoomIsTheLeastOverTheGroupAndItsParents)
{
    struct Case {
        const char* name;
        void (*make)(FakeSystem&);
        std::optional<uint64_t> room;
    };
    const Case cases[] = {
        {"v2, the limit on a parent",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup", "0::/user.slice/app.scope\n");
             s.group("/user.slice", bytes(2 * kGiB), 512 * kMiB);
             s.group("/user.slice/app.scope", "max", 100 * kMiB);
         },
         2 * kGiB - 512 * kMiB},
        {"v2, the tighter of two",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup", "0::/user.slice/app.scope\n");
             s.group("/user.slice", bytes(2 * kGiB), 512 * kMiB);
             s.group("/user.slice/app.scope", bytes(1 * kGiB), 100 * kMiB);
         },
         1 * kGiB - 100 * kMiB},
        {"v2, cache that can be reclaimed does not count",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup", "0::/app\n");
             s.group("/app", bytes(1 * kGiB), 600 * kMiB);
             s.write(s.roots.cgroup + "/app/memory.stat", "anon 100\ninactive_file " + bytes(400 * kMiB) + "\n");
         },
         1 * kGiB - 200 * kMiB},
        {"v2 in a container: the group is the root of its own view",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup", "0::/\n");
             s.group("", bytes(1 * kGiB), 100 * kMiB);
         },
         1 * kGiB - 100 * kMiB},
        {"v2, a path outside the view: its root holds the limit",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup", "0::/docker/0123abcd\n");
             s.group("", bytes(3 * kGiB), 1 * kGiB);
         },
         2 * kGiB},
        {"v2, no limit anywhere",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup", "0::/user.slice/app.scope\n");
             s.group("/user.slice", "max", 512 * kMiB);
             s.group("/user.slice/app.scope", "max", 100 * kMiB);
         },
         std::nullopt},
        {"v2, more used than the limit",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup", "0::/app\n");
             s.group("/app", bytes(1 * kGiB), 2 * kGiB);
         },
         0},
        {"v1, the memory controller among others",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup",
                     "5:cpu,cpuacct:/docker/abc\n4:memory:/docker/abc\n1:name=systemd:/docker/abc\n");
             s.group("/memory/docker/abc", bytes(1 * kGiB), 200 * kMiB, "memory.limit_in_bytes",
                     "memory.usage_in_bytes");
             s.write(s.roots.cgroup + "/memory/docker/abc/memory.stat",
                     "cache 5\ntotal_inactive_file " + bytes(100 * kMiB) + "\n");
         },
         1 * kGiB - 100 * kMiB},
        {"v1 without a limit (the page counter's largest value)",
         [](FakeSystem& s) {
             s.write(s.roots.proc + "/self/cgroup", "4:memory:/user.slice\n");
             s.group("/memory/user.slice", "9223372036854771712", 200 * kMiB, "memory.limit_in_bytes",
                     "memory.usage_in_bytes");
         },
         std::nullopt},
        {"no control group file", [](FakeSystem&) {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        c.make(system);
        EXPECT_EQ(cgroupRoom(system.roots), c.room);
    }
}

// The default budget: half the available memory, at most 4 GiB, within
// the room under the address-space and control-group limits less what the
// run keeps aside.
TEST(SystemLimitsTest, TheDefaultBudgetIsTheLeastOfTheMemoryAndTheLimits)
{
    FakeSystem system;
    EXPECT_EQ(availableMemory(system.roots), uint64_t(20000000) << 10);
    EXPECT_EQ(addressSpaceRoom(system.roots, 1 * kGiB), 1 * kGiB - 100 * kMiB);
    EXPECT_EQ(addressSpaceRoom(system.roots, 50 * kMiB), 0u);
    struct Case {
        const char* name;
        std::optional<uint64_t> addressLimit;
        const char* cgroupLimit; // nullptr: no group
        uint64_t reserve;
        uint64_t budget;
    };
    const Case cases[] = {
        {"no limit", std::nullopt, nullptr, 64 * kMiB, 4 * kGiB},
        {"address space of 1 GiB", 1 * kGiB, nullptr, 64 * kMiB, 1 * kGiB - 164 * kMiB},
        {"address space of 3 GiB", 3 * kGiB, nullptr, 0, 3 * kGiB - 100 * kMiB},
        {"address space of 16 GiB", 16 * kGiB, nullptr, 64 * kMiB, 4 * kGiB},
        {"control group of 2 GiB", std::nullopt, "2147483648", 64 * kMiB, 2 * kGiB - 100 * kMiB - 64 * kMiB},
        {"both: the tighter", 1 * kGiB, "2147483648", 0, 1 * kGiB - 100 * kMiB},
        {"no room at all", 64 * kMiB, nullptr, 64 * kMiB, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem s;
        if (c.cgroupLimit) {
            s.write(s.roots.proc + "/self/cgroup", "0::/app\n");
            s.group("/app", c.cgroupLimit, 100 * kMiB);
        }
        EXPECT_EQ(defaultMemoryBudget(c.reserve, s.roots, c.addressLimit), c.budget);
    }
    // The process's own limit: none in a test run unless its caller set one.
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &own), 0);
    EXPECT_EQ(addressSpaceRoom().has_value(), own.rlim_cur != RLIM_INFINITY);
}

// The cores counted are those the thread may run on, not the machine's.
TEST(SystemLimitsTest, CoresAreThoseTheProcessMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(allowedCores(), CPU_COUNT(&all));
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(allowedCores(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
