// The build-time blue-noise generator: its tables must not change by a bit,
// whatever the algorithm that finds the next point (the dither's output and
// every voxel export depend on them). The digests are those of the tables
// the first generator made.
#include "../TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

std::uint64_t fnv1a(const std::vector<char>& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= std::uint8_t(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

int runGenerator(const std::string& edge, const std::string& out)
{
    std::string program = HALVANE_BLUE_NOISE_GEN;
    std::vector<char*> argv{program.data(), const_cast<char*>(edge.c_str()), const_cast<char*>(out.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

struct TableCase {
    int edge;
    std::size_t bytes;
    std::uint64_t digest;
};

class BlueNoiseGenTest : public ::testing::TestWithParam<TableCase> {};

// 24 leaves the search tree's last nodes partly empty; 16 and 32 fill it.
INSTANTIATE_TEST_SUITE_P(Edges, BlueNoiseGenTest,
                         ::testing::Values(TableCase{16, 16 * 16 * 16 * 4, 0xaf7fdf4a5862ff22ull},
                                           TableCase{24, 24 * 24 * 24 * 4, 0xfc60bb85c0a79980ull},
                                           TableCase{32, 32 * 32 * 32 * 4, 0xd142bf1261bf8fb5ull}));

TEST_P(BlueNoiseGenTest, TableIsTheSameByteForByte)
{
    hlvtest::TempDir dir;
    const std::string out = (dir.path() / "table.bin").string();
    ASSERT_EQ(runGenerator(std::to_string(GetParam().edge), out), 0);
    std::ifstream in(out, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), GetParam().bytes);
    EXPECT_EQ(fnv1a(bytes), GetParam().digest);
}

TEST(BlueNoiseGenArgs, RefusesAnEdgeThatIsNoMultipleOfEight)
{
    hlvtest::TempDir dir;
    EXPECT_NE(runGenerator("20", (dir.path() / "table.bin").string()), 0);
}

} // namespace
