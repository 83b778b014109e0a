#include "color/SystemLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <vector>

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
    struct Group {
        const char* folder; // under the group file system's root
        QByteArray limit;
        uint64_t used;
        QByteArray stat; // memory.stat, "" for none
    };
    struct Case {
        const char* name;
        const char* membership; // <proc>/self/cgroup, nullptr for none
        bool isV1;
        std::vector<Group> groups;
        std::optional<uint64_t> room;
    };
    const QByteArray v1None = "9223372036854771712"; // the page counter's largest value
    const Case cases[] = {
        {"v2, the limit on a parent", "0::/user.slice/app.scope\n", false,
         {{"/user.slice", bytes(2 * kGiB), 512 * kMiB, ""}, {"/user.slice/app.scope", "max", 100 * kMiB, ""}},
         2 * kGiB - 512 * kMiB},
        {"v2, the tighter of two", "0::/user.slice/app.scope\n", false,
         {{"/user.slice", bytes(2 * kGiB), 512 * kMiB, ""}, {"/user.slice/app.scope", bytes(kGiB), 100 * kMiB, ""}},
         kGiB - 100 * kMiB},
        {"v2, cache that can be reclaimed does not count", "0::/app\n", false,
         {{"/app", bytes(kGiB), 600 * kMiB, "anon 100\ninactive_file " + bytes(400 * kMiB) + "\n"}},
         kGiB - 200 * kMiB},
        {"v2 in a container: the group is the root of its own view", "0::/\n", false,
         {{"", bytes(kGiB), 100 * kMiB, ""}}, kGiB - 100 * kMiB},
        {"v2, a path outside the view: its root holds the limit", "0::/docker/0123abcd\n", false,
         {{"", bytes(3 * kGiB), kGiB, ""}}, 2 * kGiB},
        {"v2, no limit anywhere", "0::/user.slice/app.scope\n", false,
         {{"/user.slice", "max", 512 * kMiB, ""}, {"/user.slice/app.scope", "max", 100 * kMiB, ""}}, std::nullopt},
        {"v2, more used than the limit", "0::/app\n", false, {{"/app", bytes(kGiB), 2 * kGiB, ""}}, 0},
        {"v1, the memory controller among others",
         "5:cpu,cpuacct:/docker/abc\n4:memory:/docker/abc\n1:name=systemd:/docker/abc\n", true,
         {{"/memory/docker/abc", bytes(kGiB), 200 * kMiB, "cache 5\ntotal_inactive_file " + bytes(100 * kMiB) + "\n"}},
         kGiB - 100 * kMiB},
        {"v1 without a limit", "4:memory:/user.slice\n", true, {{"/memory/user.slice", v1None, 200 * kMiB, ""}},
         std::nullopt},
        {"no control group file", nullptr, false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        if (c.membership)
            system.write(system.roots.proc + "/self/cgroup", c.membership);
        for (const Group& g : c.groups) {
            system.group(g.folder, g.limit, g.used, c.isV1 ? "memory.limit_in_bytes" : "memory.max",
                         c.isV1 ? "memory.usage_in_bytes" : "memory.current");
            if (!g.stat.isEmpty())
                system.write(system.roots.cgroup + g.folder + "/memory.stat", g.stat);
        }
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

// A budget the user set is held to the control group's room, as the plan
// holds it to the address-space room: a larger one let the run plan more
// layers than the group holds.
TEST(SystemLimitsTest, ASetBudgetIsHeldToTheControlGroupsRoom)
{
    struct Case {
        const char* name;
        const char* membership; // nullptr: no group
        const char* limitFile;
        const char* usedFile;
        uint64_t budget;
        uint64_t expected;
    };
    const Case cases[] = {
        {"no group", nullptr, "", "", 4096 * kMiB, 4096 * kMiB},
        {"v2 group of 2400 MiB", "0::/app\n", "memory.max", "memory.current", 4096 * kMiB,
         2400 * kMiB - 100 * kMiB - 64 * kMiB},
        {"v1 group of 2400 MiB", "4:memory:/app\n", "memory.limit_in_bytes", "memory.usage_in_bytes", 4096 * kMiB,
         2400 * kMiB - 100 * kMiB - 64 * kMiB},
        {"a budget within the group's room stays", "0::/app\n", "memory.max", "memory.current", 1000 * kMiB,
         1000 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem s;
        if (c.membership) {
            s.write(s.roots.proc + "/self/cgroup", c.membership);
            s.group(QString(c.membership).startsWith("0::") ? "/app" : "/memory/app", bytes(2400 * kMiB), 100 * kMiB,
                    c.limitFile, c.usedFile);
        }
        EXPECT_EQ(setMemoryBudget(c.budget, 64 * kMiB, s.roots), c.expected);
    }
}

// A stage whose need does not fit the room left ends the run as out of
// memory before it starts, saying what it needed and what was left; without
// limits nothing is held.
TEST(SystemLimitsTest, ANeedBeyondTheRoomLeftIsRefusedWithBothFigures)
{
    FakeSystem none;
    EXPECT_NO_THROW(holdNeed("a stage", {uint64_t(1) << 50, uint64_t(1) << 50}, none.roots));

    FakeSystem address; // 100 MiB mapped
    EXPECT_NO_THROW(holdNeed("a stage", {900 * kMiB, 900 * kMiB}, address.roots, kGiB));
    try {
        holdNeed("a stage", {950 * kMiB, 10 * kMiB}, address.roots, kGiB);
        ADD_FAILURE() << "the need fits no more than the limit leaves";
    } catch (const OutOfRoom& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("a stage"), std::string::npos) << text;
        EXPECT_NE(text.find("950 MiB"), std::string::npos) << text;
        EXPECT_NE(text.find("924 MiB"), std::string::npos) << text;
        EXPECT_NE(text.find("address space"), std::string::npos) << text;
    }

    FakeSystem group;
    group.write(group.roots.proc + "/self/cgroup", "4:memory:/app\n");
    group.group("/memory/app", bytes(512 * kMiB), 100 * kMiB, "memory.limit_in_bytes", "memory.usage_in_bytes");
    // Address space is no memory the group is charged for.
    EXPECT_NO_THROW(holdNeed("a stage", {4 * kGiB, 400 * kMiB}, group.roots));
    try {
        holdNeed("a stage", {500 * kMiB, 500 * kMiB}, group.roots);
        ADD_FAILURE() << "the need fits no more than the group leaves";
    } catch (const std::bad_alloc& e) { // the engine's out-of-memory road
        const std::string text = e.what();
        EXPECT_NE(text.find("500 MiB"), std::string::npos) << text;
        EXPECT_NE(text.find("control group leaves 412 MiB"), std::string::npos) << text;
    }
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
