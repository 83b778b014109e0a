// Every seed of the fuzz targets through every reader entry point, so the
// ordinary (and the sanitizer) test runs cover what the fuzzers start from.

#include "FuzzEntry.h"
#include "TestSupport.h"

#include <filesystem>

namespace {

// Walks the seed tree once and gives a file to all five formats in turn, so a reader also meets
// bytes meant for the other four. Just a "seed-" file read as its own format has to return 0; for
// the other pairs the status is left open.
TEST(FuzzSeeds, EveryReaderTakesEverySeed)
{
    const std::filesystem::path seeds = std::filesystem::path(TES_TEST_DATA_DIR) / "fuzz";
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(seeds)) {
        const std::string folder = e.path().parent_path().filename().string();
        if (!e.is_regular_file() || folder.rfind("halvane_", 0) != 0) {
            continue;
        }
        ++files;
        const std::string bytes = hlvtest::readBytes(e.path().string());
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // The "halvane_" prefix checked above is eight characters long, so a folder "halvane_stl"
        // leaves "stl".
        const std::string own = folder.substr(8);
        const bool seed = e.path().filename().string().rfind("seed-", 0) == 0;
        for (int f = 1; f <= 5; ++f) {
            const int status = hlvfuzz::readOne(static_cast<hlvfuzz::Format>(f), data, bytes.size());
            // The position in this table is the number cast to Format, so the order must follow
            // that enum; slot 0 is filler because the loop starts at 1.
            static const char* const names[] = {"", "stl", "obj", "gltf", "glb", "3mf"};
            if (seed && own == names[f]) {
                EXPECT_EQ(status, 0) << e.path();
            }
        }
    }
    hlv::Logger::enableConsole(true);
    // Without a lower bound, a folder tree with no matching files would pass with nothing read.
    EXPECT_GE(files, 12u);
}

// Cut and flipped copies of the seeds: each reader gives a status, never a
// broken result (readOne traps on one).
TEST(FuzzSeeds, DamagedSeedsGiveAStatus)
{
    const std::filesystem::path seeds = std::filesystem::path(TES_TEST_DATA_DIR) / "fuzz";
    for (const auto& e : std::filesystem::recursive_directory_iterator(seeds)) {
        const std::string folder = e.path().parent_path().filename().string();
        if (!e.is_regular_file() || folder.rfind("halvane_", 0) != 0) {
            continue;
        }
        const std::string bytes = hlvtest::readBytes(e.path().string());
        const std::string own = folder.substr(8);
        static const std::vector<std::string> names = {"", "stl", "obj", "gltf", "glb", "3mf"};
        const int f = static_cast<int>(std::find(names.begin(), names.end(), own) - names.begin());
        // A folder name that is not in the table makes find return end(), index 6, and stops here
        // before it is cast to a Format.
        ASSERT_LT(f, 6) << e.path();
        // For an empty file size() - 1 wraps to the largest size_t, which substr cuts back to the
        // empty string.
        for (std::size_t cut : {std::size_t(0), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
            const std::string part = bytes.substr(0, cut);
            hlvfuzz::readOne(static_cast<hlvfuzz::Format>(f), reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
        }
        // The step keeps the work bounded at 97 copies for a file of whatever size: 970 bytes give
        // a step of 11 and 89 copies, while files under 97 bytes have each byte flipped.
        for (std::size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 97) {
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ 0x5a);
            hlvfuzz::readOne(static_cast<hlvfuzz::Format>(f), reinterpret_cast<const std::uint8_t*>(flipped.data()),
                flipped.size());
        }
    }
    hlv::Logger::enableConsole(true);
}

} // namespace
