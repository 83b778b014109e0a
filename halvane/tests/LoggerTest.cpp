/*
 * Checks how Logger formats a line, which standard stream each level goes to, and what reaches the
 * one registered callback. The console switch and the callback belong to Logger itself and outlive
 * a single test, so the tests that switch the console off switch it on again before their checks.
 * Output is compared byte for byte, prefix and newline included.
 */
#include "TestSupport.h"

using hlv::LogLevel;
using hlv::Logger;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

struct ConsoleCase {
    LogLevel level;
    const char* message;
    const char* out;  // expected standard output
    const char* err;  // expected standard error
    bool reachesSink;
};

class LoggerConsole : public testing::TestWithParam<ConsoleCase> {};

TEST_P(LoggerConsole, PrefixStreamAndSink)
{
    const ConsoleCase& c = GetParam();
    hlvtest::LogCapture sink;
    CaptureStdout();
    CaptureStderr();
    Logger::log(c.level, c.message);
    // Both captures end before the first check, because a failure message printed while standard
    // output is still captured would be swallowed.
    const std::string out = GetCapturedStdout();
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
    // Stops the test on a wrong count, since lines[0] is read next.
    ASSERT_EQ(sink.lines.size(), c.reachesSink ? 1u : 0u);
    if (c.reachesSink) {
        EXPECT_EQ(sink.lines[0].first, c.level);
        EXPECT_EQ(sink.lines[0].second, c.message);
    }
}

// The prefixes are padded to eight characters, so messages line up across levels. A line break
// inside a message passes through unchanged: still one prefix and one sink entry.
INSTANTIATE_TEST_SUITE_P(Levels, LoggerConsole,
    testing::Values(ConsoleCase{LogLevel::Debug, "hidden", "", "", false},
        ConsoleCase{LogLevel::Info, "", "[INFO]  \n", "", true},
        ConsoleCase{LogLevel::Info, "two\nlines", "[INFO]  two\nlines\n", "", true},
        ConsoleCase{LogLevel::Warning, "careful", "", "[WARN]  careful\n", true},
        ConsoleCase{LogLevel::Error, "broken", "", "[ERROR] broken\n", true}));

TEST(Logger, ConsoleOffLeavesOnlyTheSink)
{
    hlvtest::LogCapture sink;
    Logger::enableConsole(false);
    CaptureStdout();
    CaptureStderr();
    Logger::info("quiet");
    Logger::error("quiet error");
    const std::string out = GetCapturedStdout();
    const std::string err = GetCapturedStderr();
    Logger::enableConsole(true);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(sink.lines.size(), 2u);
}

TEST(Logger, ReplacedSinkIsNoLongerCalled)
{
    int first = 0, second = 0;
    Logger::setCallback([&](LogLevel, const std::string&) { ++first; });
    Logger::enableConsole(false);
    Logger::info("a");
    Logger::setCallback([&](LogLevel, const std::string&) { ++second; });
    Logger::info("b");
    // A null callback detaches the sink, so "c" raises neither counter.
    Logger::setCallback(nullptr);
    Logger::info("c");
    Logger::enableConsole(true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Logger, ConcurrentLinesDoNotInterleave)
{
    std::vector<std::string> seen;
    // The callback takes no lock of its own: the push_back is sound only if Logger runs callbacks
    // one at a time. 4 threads of 500 lines must give 2000 entries.
    Logger::setCallback([&](LogLevel, const std::string& t) { seen.push_back(t); });
    Logger::enableConsole(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                Logger::info("thread " + std::to_string(t));
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    Logger::setCallback(nullptr);
    Logger::enableConsole(true);
    EXPECT_EQ(seen.size(), 2000u);
}

} // namespace
