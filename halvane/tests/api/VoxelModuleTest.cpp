// The voxel module: the library loads it, and OpenVDB with it, on the first
// voxel step only; without it a voxel step fails, naming it. Every test runs
// in a process of its own.
#include "halvane/halvane.h"

#include "LoadedLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tes::test::isLoaded;

std::mutex g_moduleLinesMutex;
std::vector<std::string> g_moduleLines;

void collectModuleLine(const char* line)
{
    std::lock_guard<std::mutex> lock(g_moduleLinesMutex);
    g_moduleLines.emplace_back(line);
}

std::string joinedLines()
{
    std::lock_guard<std::mutex> lock(g_moduleLinesMutex);
    std::string all;
    for (const std::string& line : g_moduleLines)
        all += line + "\n";
    return all;
}

class ModuleTempDir {
public:
    ModuleTempDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/halvane-voxel-module-XXXXXX";
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ModuleTempDir()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
    fs::path path;
};

// A closed cube of side 10, 12 triangles.
fs::path writeCube(const fs::path& folder)
{
    const float v[8][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                           {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    const fs::path file = folder / "cube.stl";
    std::ofstream out(file);
    out << "solid cube\n";
    for (const auto& t : f) {
        out << " facet normal 0 0 0\n  outer loop\n";
        for (int c : t)
            out << "   vertex " << v[c][0] << ' ' << v[c][1] << ' ' << v[c][2] << '\n';
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid cube\n";
    return file;
}

std::uintmax_t fileSize(const fs::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

} // namespace

// The start, a log file and an inspection reach no grid; the first export of
// a distance grid loads the module and OpenVDB and writes the grid.
TEST(VoxelModule, LoadedOnTheFirstVoxelStepOnly)
{
    ModuleTempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path cube = writeCube(dir.path);
    halvane_set_log_callback(collectModuleLine);
    halvane_init();
    HalvaneDiagnoseResult diagnosis{};
    ASSERT_EQ(halvane_diagnose(cube.c_str(), &diagnosis), 0);
    EXPECT_EQ(diagnosis.triangles, 12u);
    EXPECT_FALSE(isLoaded("libHalvaneVoxel")) << "started and inspected without voxels";
    EXPECT_FALSE(isLoaded("libopenvdb"));

    const fs::path sdf = dir.path / "cube.vdb";
    ASSERT_EQ(halvane_export_vdb_grids_ex(cube.c_str(), sdf.c_str(), nullptr, 0.5f, 0.5f, 0.5f, 0.0f), 0)
        << joinedLines();
    EXPECT_TRUE(isLoaded("libHalvaneVoxel"));
    EXPECT_TRUE(isLoaded("libopenvdb"));
    EXPECT_GT(fileSize(sdf), 0u);
    // The module's own log lines reach the library's sink.
    EXPECT_NE(joinedLines().find("Level set created with"), std::string::npos) << joinedLines();
}

// A copy of the library in a folder of its own has no module beside it: the
// export fails with its "no distance grid" status, writes nothing and logs
// which file could not be loaded.
TEST(VoxelModule, WithoutTheModuleAVoxelExportFailsNamingIt)
{
    ModuleTempDir dir;
    ASSERT_FALSE(dir.path.empty());
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&halvane_init), &info), 0);
    const fs::path copy = dir.path / "libHalvane.so";
    fs::copy_file(info.dli_fname, copy);
    // Bound to itself first: its calls to its own exports must not reach the
    // library this program linked.
    void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    ASSERT_NE(library, nullptr) << dlerror();
    using SetCallback = void (*)(HalvaneLogCallback);
    using Init = void (*)();
    using Export = int (*)(const char*, const char*, const char*, float, float, float, float);
    const auto setCallback = reinterpret_cast<SetCallback>(dlsym(library, "halvane_set_log_callback"));
    const auto init = reinterpret_cast<Init>(dlsym(library, "halvane_init"));
    const auto exportGrids = reinterpret_cast<Export>(dlsym(library, "halvane_export_vdb_grids_ex"));
    ASSERT_TRUE(setCallback && init && exportGrids);
    setCallback(collectModuleLine);
    init();

    const fs::path cube = writeCube(dir.path);
    const fs::path sdf = dir.path / "cube.vdb";
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(exportGrids(cube.c_str(), sdf.c_str(), nullptr, 0.5f, 0.5f, 0.5f, 0.0f), 6) << attempt;
        EXPECT_FALSE(fs::exists(sdf));
    }
    const std::string log = joinedLines();
    EXPECT_NE(log.find("Voxel module unavailable: "), std::string::npos) << log;
    EXPECT_NE(log.find((dir.path / "libHalvaneVoxel.so").string()), std::string::npos) << log;
    EXPECT_FALSE(isLoaded("libopenvdb"));
}
