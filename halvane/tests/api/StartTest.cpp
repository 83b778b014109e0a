// The first interface's start, log sinks, version and compatibility, through
// the shared library's exports. Every test runs in a process of its own, so
// each one sees a library that has not started yet.
#include "halvane/halvane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Calls the library's exported C functions and compares their return codes and log output with
// exact expected values. Log lines reach the tests through collect(), which appends them to a
// shared list under a mutex; lines() copies that list out under the same lock. A test registers
// the callback before the call it watches and clears it at the end. The expected line lists rely
// on a fresh process, because the start logs its four lines once.
extern "C" int halvane_c_header_check(void);

namespace {

// Guards g_lines in all three helpers below; the callback can arrive from two threads at once in
// the last test.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

void collect(const char* line)
{
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.emplace_back(line);
}

void clearLines()
{
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.clear();
}

std::vector<std::string> lines()
{
    std::lock_guard<std::mutex> lock(g_linesMutex);
    // Returns a copy, made while the lock is held, so the caller can walk it while further lines
    // arrive.
    return g_lines;
}

std::string tempPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    // The process id keeps tests running side by side in separate processes from writing to one
    // file.
    return std::string(dir ? dir : "/tmp") + "/halvane-" + std::to_string(::getpid()) + "-" + name;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    // A file that can't be opened gives an empty string, which then fails the caller's comparison.
    return s.str();
}

} // namespace

TEST(HalvaneStart, HeaderCompilesAndLinksFromC) { EXPECT_EQ(halvane_c_header_check(), 0); }

TEST(HalvaneStart, VersionAndBuildId)
{
    EXPECT_STREQ(halvane_get_version(), "2.0.0");
    // The build id is the version, a plus sign and a suffix. The same literals stand in the table
    // below and have to change together with these.
    EXPECT_STREQ(halvane_get_build_id(), "2.0.0+7f3a19c2d6b4");
}

TEST(HalvaneStart, CompatibilityTable)
{
    struct Case {
        const char* version;
        const char* build;
        int expected;
    };
    // Null gives -1, a differing version 1, a differing build 2. The match is exact: a trailing
    // space is already another version, and an empty build counts as a mismatch, not as missing.
    const Case cases[] = {
        {nullptr, "2.0.0+7f3a19c2d6b4", -1},
        {"2.0.0", nullptr, -1},
        {"2.0.0", "2.0.0+7f3a19c2d6b4", 0},
        {"2.0.1", "2.0.0+7f3a19c2d6b4", 1},
        {"2.0.0 ", "2.0.0+7f3a19c2d6b4", 1},
        {"2.0.0", "2.0.0+000000000000", 2},
        {"2.0.0", "", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(halvane_check_compatibility(c.version, c.build), c.expected)
            << (c.version ? c.version : "null") << " / " << (c.build ? c.build : "null");
    }
}

TEST(HalvaneStart, StartMessagesGoToCallbackAndFile)
{
    const std::string path = tempPath("start.log");
    halvane_set_log_callback(&collect);
    halvane_set_log_file(path.c_str());
    halvane_init();
    halvane_init(); // a second start does nothing
    // Four lines for two init calls. The file has one more, its "Halvane log started" heading,
    // which the callback does not get.
    const std::vector<std::string> expected = {"halvane_init: start", "halvane_init: openvdb::initialize...",
        "halvane_init: openvdb OK", "halvane_init: done"};
    EXPECT_EQ(lines(), expected);
    // Detaches the file before it is read back and removed.
    halvane_set_log_file(nullptr);
    EXPECT_EQ(readAll(path), "Halvane log started\nhalvane_init: start\nhalvane_init: openvdb::initialize...\n"
                             "halvane_init: openvdb OK\nhalvane_init: done\n");
    std::remove(path.c_str());
    halvane_set_log_callback(nullptr);
}

TEST(HalvaneStart, UnopenableLogFileIsIgnored)
{
    halvane_set_log_file("/nonexistent-folder/x/y.log");
    halvane_set_log_callback(&collect);
    halvane_init();
    // The same four start lines as with a good file: the failed open adds none and holds none
    // back.
    EXPECT_EQ(lines().size(), 4u);
    halvane_set_log_callback(nullptr);
}

TEST(HalvaneStart, ParameterMessagesOfTheArrayFunctions)
{
    clearLines();
    halvane_set_log_callback(&collect);
    EXPECT_EQ(halvane_watertight_mesh(nullptr, 0, nullptr, 0, nullptr), 8);
    HalvaneMesh out;
    // Fills the struct with junk, so the null pointer and zero count below prove that the failing
    // call cleared it. It also matters for the free at the end, which would otherwise get a junk
    // pointer.
    std::memset(&out, 0x7F, sizeof(out));
    EXPECT_EQ(halvane_watertight_mesh(nullptr, 0, nullptr, 0, &out), 8);
    EXPECT_EQ(out.xyz, nullptr);
    EXPECT_EQ(out.vertexCount, 0u);
    // The NaN is the y of the third vertex; the indices are valid, so the coordinate check alone
    // can refuse it.
    const float nan[9] = {0, 0, 0, 1, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0};
    const std::uint32_t tri[3] = {0, 1, 2};
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    const std::uint32_t badTri[3] = {0, 1, 3};
    const float ok[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(halvane_watertight_mesh(nan, 3, tri, 1, &out), 8);
    EXPECT_EQ(halvane_watertight_mesh(ok, 3, badTri, 1, &out), 8);
    // One line a call, in call order. The first call has null arrays too, yet the message names
    // out_mesh, so that check comes first. No start lines appear: refused parameters don't start
    // the library.
    const std::vector<std::string> expected = {"[ERROR] InvalidParameter: watertight mesh requires out_mesh",
        "[ERROR] InvalidParameter: mesh arrays require valid vertices and indices",
        "[ERROR] InvalidParameter: input mesh contains non-finite vertex coordinates",
        "[ERROR] InvalidParameter: triangle index is out of range"};
    EXPECT_EQ(lines(), expected);
    halvane_free_mesh(nullptr);
    halvane_free_mesh(&out);
    halvane_set_log_callback(nullptr);
}

// Two callers starting and logging at once: the start runs once and every
// line arrives whole (run under ThreadSanitizer in the sanitizer build).
TEST(HalvaneStart, TwoFirstCallsAtOnce)
{
    halvane_set_log_callback(&collect);
    std::atomic<int> ready{0};
    auto starter = [&ready] {
        // Each thread reports in and spins until both have, so the two init calls fall as close
        // together as possible.
        ++ready;
        while (ready.load() < 2) {
        }
        halvane_init();
        HalvaneMesh out;
        halvane_watertight_mesh(nullptr, 0, nullptr, 0, &out);
    };
    std::thread a(starter), b(starter);
    a.join();
    b.join();
    const std::vector<std::string> got = lines();
    int starts = 0, done = 0, params = 0;
    for (const std::string& l : got) {
        starts += l == "halvane_init: start" ? 1 : 0;
        done += l == "halvane_init: done" ? 1 : 0;
        params += l == "[ERROR] InvalidParameter: mesh arrays require valid vertices and indices" ? 1 : 0;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(params, 2);
    // Four start lines plus one parameter error from each thread. The whole-string matches above
    // would miss a line that was torn or mixed with another.
    EXPECT_EQ(got.size(), 6u);
    halvane_set_log_callback(nullptr);
}
