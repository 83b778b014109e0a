/*
 * Drives the public logging interface from initialize to shutdown and compares the resulting files
 * with exact lines. The fixture opens a session in a scratch folder, the test writes records, and
 * the line readers shut the session down before they read, so that buffered records are on disk.
 * Nothing written after such a read can show up in a test's result. Session and level belong to
 * the whole process, which is why a test that needs other options closes the running session and
 * opens a new one. The tests at the end without the fixture cover option checks, level names and
 * line cutting.
 */
#include "LogDetail.h"
#include "TestSupport.h"

#include "logging/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using tes::log::Level;
using tes::test::readLines;

namespace {

// Opens a session in a scratch folder; lines are read back after shutdown.
class LogRuntimeTest : public ::testing::Test {
protected:
    // Opens with default options, and tests with limits of their own call open again. Both
    // sessions then share one folder, but m_session names the latest.
    void SetUp() override { open({}); }
    void TearDown() override { tes::log::shutdown(); }

    void open(tes::log::Options options)
    {
        // Needed because initialize on a running session succeeds without applying the new
        // options, so the test would go on with the old limits.
        tes::log::shutdown();
        options.directory = m_scratch.path() / "log";
        std::string error;
        ASSERT_TRUE(tes::log::initialize(options, error)) << error;
        m_session = tes::log::sessionId();
    }
    std::vector<std::string> mainLines()
    {
        // Shutdown may run several times in one test, here, in the other reader and in TearDown,
        // so repeated calls must do no harm.
        tes::log::shutdown();
        return readLines(m_scratch.path() / "log" / ("tessaro_" + m_session + ".log"));
    }
    std::vector<std::string> networkLines()
    {
        tes::log::shutdown();
        return readLines(m_scratch.path() / "log" / ("network_" + m_session + ".log"));
    }
    // The payload after the fixed prefix of time, level, pid and tid.
    static std::string payloadOf(const std::string& line)
    {
        // The search for the closing bracket starts two characters later, at "[tid=", or it would
        // find the bracket that closes the pid. From "... [pid=7] [tid=9] [app] x" this returns
        // "[app] x". The line must carry the full prefix.
        const auto pos = line.find("] [tid=");
        const auto end = line.find("] ", pos + 2);
        return line.substr(end + 2);
    }

    tes::test::ScratchDir m_scratch;
    std::string m_session;
};

} // namespace

TEST_F(LogRuntimeTest, SessionIdAndLineHaveTheirFixedShape)
{
    EXPECT_TRUE(std::regex_match(m_session, std::regex("[0-9]{8}_[0-9]{9}_[0-9]+_[0-9a-f]{16}")));
    // The lease file exists while the session is open, which is how other processes recognise it
    // as running.
    EXPECT_TRUE(fs::exists(m_scratch.path() / "log" / ("session_" + m_session + ".lock")));
    tes::log::write(Level::info, "app", "Application logging shutdown", nullptr, 0);
    const auto lines = mainLines();
    // Exactly one line also shows that opening and closing a session add no records of their own.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0],
        std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d \[info\] \[pid=\d+\] \[tid=\d+\] )"
                   R"(\[app\] Application logging shutdown)")))
        << lines[0];
}

TEST_F(LogRuntimeTest, CategoriesPickTheLogAndAreBounded)
{
    // A null category falls back to app, and a category of 200 characters is cut to 128. The
    // network log is chosen by an exact, case-sensitive match, so the longer name and the
    // capitalised one below both land in the main log.
    tes::log::write(Level::info, nullptr, "null category", nullptr, 0);
    tes::log::write(Level::info, std::string(200, 'c').c_str(), "long category", nullptr, 0);
    tes::log::write(Level::info, "network.raw", "raw traffic", nullptr, 0);
    tes::log::write(Level::info, "network.raw.x", "not raw", nullptr, 0);
    tes::log::write(Level::info, "Network.raw", "not raw either", nullptr, 0);
    const auto network = networkLines();
    ASSERT_EQ(network.size(), 1u);
    EXPECT_EQ(payloadOf(network[0]), "[network.raw] raw traffic");
    const auto lines = mainLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(payloadOf(lines[0]), "[app] null category");
    EXPECT_EQ(payloadOf(lines[1]), "[" + std::string(128, 'c') + "] long category");
    EXPECT_EQ(payloadOf(lines[2]), "[network.raw.x] not raw");
    EXPECT_EQ(payloadOf(lines[3]), "[Network.raw] not raw either");
}

TEST_F(LogRuntimeTest, LevelsSourceSuffixAndEscapes)
{
    // The star in an expected text stands for the digits of pid and tid. What precedes it must
    // occur in the line, and everything from "[app]" on must match exactly. The source suffix
    // appears for error and fatal if a file is given, with its folders removed; a warning has
    // none.
    struct Case { Level level; const char* file; const char* message; const char* expected; };
    const Case cases[] = {
        {Level::error, "/a/b/Foo.cpp", "broken", "[error] [pid=*[app] broken [Foo.cpp:42]"},
        {Level::warning, "/a/b/Foo.cpp", "odd", "[warning] [pid=*[app] odd"},
        {Level::error, nullptr, "no file", "[error] [pid=*[app] no file"},
        {Level::fatal, "/x/Bar.cpp", "dead", "[critical] [pid=*[app] dead [Bar.cpp:42]"},
        {Level::info, nullptr, "a\nb\rc", "[info] [pid=*[app] a\\nb\\rc"},
    };
    for (const Case& c : cases)
        tes::log::write(c.level, nullptr, c.message, c.file, 42);
    // The length 8 is given because a string built from the bare literal would end at the zero
    // byte. The record must keep "byte" and show the zero as a backslash and a 0.
    tes::log::write(Level::info, nullptr, std::string("nul\0byte", 8), nullptr, 0);
    const auto lines = mainLines();
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string expected = cases[i].expected;
        const auto star = expected.find('*');
        EXPECT_NE(lines[i].find(expected.substr(0, star)), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].substr(lines[i].find("[app]")), expected.substr(expected.find("[app]")));
    }
    EXPECT_EQ(payloadOf(lines.back()), "[app] nul\\0byte");
}

TEST_F(LogRuntimeTest, RecordsBelowTheLevelAreDropped)
{
    tes::log::setLevel(Level::warning);
    tes::log::write(Level::info, nullptr, "hidden", nullptr, 0);
    TES_LOG(info, "app", "hidden {}", 1);
    TES_LOG(warning, "app", "shown {}", 2);
    // A value outside the enumeration falls back to info, which also leaves info in force after
    // this test.
    tes::log::setLevel(static_cast<Level>(7));
    EXPECT_EQ(tes::log::level(), Level::info);
    const auto lines = mainLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(payloadOf(lines[0]), "[app] shown 2");
}

TEST_F(LogRuntimeTest, NestedTaskContextsPrefixLines)
{
    std::string outer, inner;
    {
        // Each context prefixes records with its own id while it is the innermost one. When the
        // inner one ends the outer id returns, and after both have ended the prefix is gone.
        tes::log::TaskContext a;
        outer = std::to_string(a.id());
        tes::log::write(Level::info, "network.raw", "in outer", nullptr, 0);
        {
            tes::log::TaskContext b;
            inner = std::to_string(b.id());
            tes::log::write(Level::info, "network.raw", "in inner", nullptr, 0);
        }
        tes::log::write(Level::info, "network.raw", "outer again", nullptr, 0);
    }
    tes::log::write(Level::info, "network.raw", "no task", nullptr, 0);
    const auto lines = networkLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(payloadOf(lines[0]), "[network.raw] [task=" + outer + "] in outer");
    EXPECT_EQ(payloadOf(lines[1]), "[network.raw] [task=" + inner + "] in inner");
    EXPECT_EQ(payloadOf(lines[2]), "[network.raw] [task=" + outer + "] outer again");
    EXPECT_EQ(payloadOf(lines[3]), "[network.raw] no task");
}

TEST_F(LogRuntimeTest, PayloadIsBoundedToTheMessageLimit)
{
    // The limit of 16384 bytes includes "[app] ", which takes 6. So 16378 characters fit exactly.
    // One more gives 16385, and the text is cut to make room for the 12-byte marker: 16384 - 12 -
    // 6 = 16366 characters stay.
    tes::log::write(Level::info, "app", std::string(16378, 'x'), nullptr, 0);
    tes::log::write(Level::info, "app", std::string(16379, 'y'), nullptr, 0);
    const auto lines = mainLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(payloadOf(lines[0]), "[app] " + std::string(16378, 'x'));
    EXPECT_EQ(payloadOf(lines[1]), "[app] " + std::string(16366, 'y') + " [truncated]");
}

TEST_F(LogRuntimeTest, SmallFilesBoundThePayloadAndRotate)
{
    tes::log::Options options;
    // With files this small the payload limit drops to 128 bytes, half a file, so that a record
    // with its prefix still fits into one. 40 records of 300 characters are therefore all cut and
    // force many rotations.
    options.maxFileBytes = 256;
    options.maxTotalBytes = 4096;
    options.maxFiles = 8;
    open(options);
    for (int i = 0; i < 40; ++i)
        tes::log::write(Level::info, "app", std::string(300, 'z'), nullptr, 0);
    // The session is closed before the parts are examined, so no rotation can rename them
    // meanwhile.
    tes::log::shutdown();
    const fs::path dir = m_scratch.path() / "log";
    // R = min(8/2, 4096/256/2) - 1 = 3 older parts.
    EXPECT_TRUE(fs::exists(dir / ("tessaro_" + m_session + ".3.log")));
    EXPECT_FALSE(fs::exists(dir / ("tessaro_" + m_session + ".4.log")));
    const auto lines = readLines(dir / ("tessaro_" + m_session + ".1.log"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(payloadOf(lines[0]).size(), 128u);
    EXPECT_TRUE(lines[0].ends_with(" [truncated]"));
}

TEST_F(LogRuntimeTest, EmptyNetworkLogExistsFromTheStart)
{
    // Checked while the session is open and before any record is written, so the file comes from
    // initialize and not from a first network record.
    EXPECT_TRUE(fs::exists(m_scratch.path() / "log" / ("network_" + m_session + ".log")));
    EXPECT_TRUE(networkLines().empty());
}

TEST_F(LogRuntimeTest, SecondInitializeKeepsTheSessionAndShutdownKeepsItReadable)
{
    tes::log::Options other;
    other.directory = m_scratch.path() / "elsewhere";
    // A text left from an earlier failure must be cleared on success, or a caller could take it
    // for a new error.
    std::string error = "stale";
    EXPECT_TRUE(tes::log::initialize(other, error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(tes::log::sessionId(), m_session);
    // After shutdown the id and folder stay available for finding the files, but a snapshot needs
    // an open session and is refused.
    tes::log::shutdown();
    EXPECT_EQ(tes::log::sessionId(), m_session);
    EXPECT_EQ(tes::log::directory(), m_scratch.path() / "log");
    std::string snapshotError;
    EXPECT_FALSE(tes::log::snapshot(m_scratch.path() / "snap", snapshotError));
    EXPECT_EQ(snapshotError, "Logging is unavailable.");
}

TEST(LogOptions, InvalidOptionsAreRefused)
{
    tes::test::ScratchDir scratch;
    // Each change breaks one limit, the numeric ones by a single step: 0 and 3651 around 1 to 3650
    // days, 1 file below 2, 255 bytes below 256, 511 below 512. The lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Case { const char* name; void (*change)(tes::log::Options&); };
    const Case cases[] = {
        {"retention 0", [](tes::log::Options& o) { o.retentionDays = 0; }},
        {"retention 3651", [](tes::log::Options& o) { o.retentionDays = 3651; }},
        {"one file", [](tes::log::Options& o) { o.maxFiles = 1; }},
        {"tiny file", [](tes::log::Options& o) { o.maxFileBytes = 255; }},
        {"tiny total", [](tes::log::Options& o) { o.maxTotalBytes = 511; }},
        {"no directory", [](tes::log::Options& o) { o.directory.clear(); }},
    };
    for (const Case& c : cases) {
        tes::log::Options options;
        options.directory = scratch.path() / "log";
        c.change(options);
        std::string error;
        EXPECT_FALSE(tes::log::initialize(options, error)) << c.name;
        EXPECT_EQ(error, "Invalid log storage options (minimum: 256 bytes/file, 2 files, 512 bytes total; "
                         "retention: 1-3650 days).") << c.name;
        // A refusal must leave no session id, whereas shutdown keeps the last one.
        EXPECT_TRUE(tes::log::sessionId().empty()) << c.name;
    }
}

TEST(LogLevels, NamesAndParsing)
{
    // Names must match exactly: a capital letter or a leading space gives the fallback. The
    // fallback differs from the level the text resembles, so a lenient parser would fail here.
    EXPECT_EQ(tes::log::parseLevel("Info", Level::warning), Level::warning);
    EXPECT_EQ(tes::log::parseLevel("fatal", Level::info), Level::fatal);
    EXPECT_EQ(tes::log::parseLevel(" debug", Level::info), Level::info);
    EXPECT_STREQ(tes::log::levelName(static_cast<Level>(7)), "info");
    EXPECT_STREQ(tes::log::levelName(Level::fatal), "fatal");
}

TEST(BoundedLine, CutsAtWholeCharactersWithMarker)
{
    using tes::log::detail::boundedLine;
    // One character of three bytes, used to show that limits count bytes and not characters.
    const std::string euro = "\xE2\x82\xAC";
    struct Case { std::string text; std::size_t limit; std::string expected; };
    // The marker takes 12 bytes, so a cut at 16384 keeps 16372. In the third case 16382 + 3 =
    // 16385 is one byte too long. A limit of 8 has no room for the marker and gives an empty line.
    // Invalid bytes pass unchanged. Escaping comes before the length check: "line" and a newline
    // become 6 bytes, which just fit.
    const Case cases[] = {
        {std::string(20000, 'a'), 16384, std::string(16372, 'a') + " [truncated]"},
        {std::string(16384, 'a'), 16384, std::string(16384, 'a')},
        {std::string(16382, 'a') + euro, 16384, std::string(16372, 'a') + " [truncated]"},
        {"abcdefghijklmnop", 8, ""},
        {"bad\xFF\xC3", 100, "bad\xFF\xC3"},
        {"line\n", 6, "line\\n"},
        {"a" + euro + "b", 5, "a" + euro + "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundedLine(c.text, c.limit), c.expected) << c.text.substr(0, 20);
}

TEST_F(LogRuntimeTest, FlushThreadWritesInfoLinesWithinSeconds)
{
    const fs::path file = m_scratch.path() / "log" / ("tessaro_" + m_session + ".log");
    // Taken before the write, so the measured time can only overstate the delay.
    const auto start = std::chrono::steady_clock::now();
    tes::log::write(Level::info, "app", "buffered line", nullptr, 0);
    const auto deadline = start + std::chrono::seconds(20);
    // Reads the file while the session stays open, because shutdown would flush the line and hide
    // a missing flush thread. The 20-second deadline separates a thread that never writes, which
    // fails the first check below, from a slow one, which fails the second.
    while (tes::test::readFile(file).find("buffered line") == std::string::npos
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_NE(tes::test::readFile(file).find("buffered line"), std::string::npos);
    // The flush period is one second; five leave room for a loaded machine
    // and still fail a thread that flushes every ten.
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST_F(LogRuntimeTest, RecordsFromManyThreadsStayWholeAcrossRotation)
{
    tes::log::Options options;
    // By the same formula as above, min(40/2, 40/2) - 1 = 19 older parts are kept. With the
    // current file that is 20 files of 65536 bytes, or about 327 bytes for each of the 4000
    // records, whose payload is at most 64. So no part is dropped and any missing record is a real
    // loss.
    options.maxFileBytes = 64 * 1024;
    options.maxTotalBytes = 64 * 1024 * 40;
    options.maxFiles = 40;
    open(options);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Thread and line number make each payload unique, and the run of p at the end shows
            // whether a record was cut or mixed with another.
            for (int i = 0; i < 1000; ++i)
                TES_LOG(info, "app", "thread {} line {} {}", t, i, std::string(40, 'p'));
        });
    // The writers must have finished before shutdown, or their last records could be missing from
    // the files.
    for (auto& thread : threads)
        thread.join();
    tes::log::shutdown();
    std::set<std::string> seen;
    // Reads the current file and all rotated parts, in no particular order; the set makes the
    // order irrelevant.
    for (const auto& entry : fs::directory_iterator(m_scratch.path() / "log"))
        if (entry.path().filename().string().rfind("tessaro_", 0) == 0)
            for (const std::string& line : readLines(entry.path())) {
                const std::string payload = payloadOf(line);
                EXPECT_TRUE(payload.ends_with(std::string(40, 'p'))) << line;
                seen.insert(payload);
            }
    EXPECT_EQ(seen.size(), 4000u);
}
