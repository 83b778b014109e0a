// Every fuzz entry point over its seeds and the regression inputs of faults
// found so far (tests/data/fuzz/<target>/), in every build: a reader that
// crashes, trips the sanitizers or breaks its promise fails here.
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> targetNames()
{
    std::size_t count = 0;
    const tes::fuzz::Target* all = tes::fuzz::targets(count);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.emplace_back(all[i].name);
    return names;
}

class FuzzInputs : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzInputs, EveryInputIsReadWithoutHarm)
{
    const tes::fuzz::Target* target = tes::fuzz::find(GetParam().c_str());
    ASSERT_NE(target, nullptr);
    const fs::path folder = fs::path(TES_TEST_DATA_DIR) / "fuzz" / GetParam();
    ASSERT_TRUE(fs::is_directory(folder)) << folder << ": every entry point has seeds";
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == "README")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(targetNames()),
                         [](const auto& info) { return info.param; });

// The entry points write their inputs into a scratch folder under TMPDIR;
// a run of this very program over one target's seeds, with a TMPDIR of the
// test's own, must leave that TMPDIR as empty as it found it.
TEST(FuzzScratch, NothingIsLeftInTheTemporaryFolderAfterARun)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tes-fuzz-scratch-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path tmp = pattern;

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("TMPDIR=", 0) != 0)
            env.emplace_back(*e);
    }
    env.push_back("TMPDIR=" + tmp.string());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=Targets/FuzzInputs.EveryInputIsReadWithoutHarm/engine_stl";
    char* argv[] = {program.data(), filter.data(), nullptr};

    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << "left behind: " << (left.empty() ? "" : left.front());
    fs::remove_all(tmp);
}

} // namespace
