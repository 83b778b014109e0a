// The capture of standard output and error: the lines arrive, and stopping
// ends even while a child process that inherited the streams still runs
// (a web engine helper, a browser the program opened).

#include "logging/LegacyOutputCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(LegacyOutputCapture, StopEndsWhileAChildHoldsTheStreamsAndKeepsEveryLine)
{
    std::mutex mutex;
    std::vector<std::string> lines;
    tes::log::LegacyOutputCapture capture([&](bool isStderr, const std::string& line) {
        const std::lock_guard<std::mutex> lock(mutex);
        lines.push_back((isStderr ? "err:" : "out:") + line);
    });
    ASSERT_TRUE(capture.start());
    std::printf("before the child\n");
    std::fprintf(stderr, "on the error stream\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::sleep(120); // holds both pipes open
        ::_exit(0);
    }
    std::printf("the last line\n");
    const auto started = std::chrono::steady_clock::now();
    capture.stop();
    const auto waited = std::chrono::steady_clock::now() - started;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Not a speed check: without the stop's wake-up it waits for the child.
    EXPECT_LT(waited, std::chrono::seconds(60));
    const std::lock_guard<std::mutex> lock(mutex);
    // Each stream in its order (the two readers run side by side).
    std::vector<std::string> out, err;
    for (const std::string& line : lines)
        (line.rfind("out:", 0) == 0 ? out : err).push_back(line.substr(4));
    EXPECT_EQ(out, (std::vector<std::string>{"before the child", "the last line"}));
    EXPECT_EQ(err, (std::vector<std::string>{"on the error stream"}));
}

} // namespace
