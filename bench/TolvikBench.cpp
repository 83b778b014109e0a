// The repair worker: wire write and read of a 10M-triangle mesh beside `cp`
// of the same bytes (goal: within 1.5x), and a rebuild-mode repair of a
// generated 1M-triangle holed sphere by the worker program beside vdb_tool's
// mesh to level set to mesh at the same voxel size (goal: within 1.5x).
// vdb_tool writes PLY here: its level-set meshes hold quads, which its STL
// writer refuses.
//
// Usage: tolvik_bench [wire triangles] [repair triangles]
// Environment: VDB_TOOL (default vdb_tool), SKIP_VDB=1.

#include "tolvikwire/RepairWire.h"

#include "logging/PrivateTempDir.h"
#include "StlFiles.h"

#include <QString>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

double run(const std::string& command)
{
    const auto start = Clock::now();
    const int rc = std::system(command.c_str());
    const double seconds = secondsSince(start);
    if (rc != 0)
        std::printf("  command failed (%d): %s\n", rc, command.c_str());
    return seconds;
}

// A UV sphere of about `triangles` triangles, radius 20 mm, as a welded
// mesh; `holes` triangles are left out near the equator.
repairwire::Mesh sphere(std::size_t triangles, int holes)
{
    const int n = std::max(8, static_cast<int>(std::sqrt(static_cast<double>(triangles) / 2.0)));
    repairwire::Mesh m;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j < n; ++j) {
            const double theta = pi * i / n, phi = 2 * pi * j / n;
            m.positions.insert(m.positions.end(), {float(20 * std::sin(theta) * std::cos(phi)),
                                                   float(20 * std::sin(theta) * std::sin(phi)),
                                                   float(20 * std::cos(theta))});
        }
    const auto id = [n](int i, int j) { return static_cast<std::uint32_t>(i * n + (j % n)); };
    int skipped = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i == n / 2 && j % (n / 4 + 1) == 0 && skipped < holes) {
                ++skipped;
                continue;
            }
            m.indices.insert(m.indices.end(), {id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            m.indices.insert(m.indices.end(), {id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t wireTriangles = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
    const std::size_t repairTriangles = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
    std::string error;
    const std::filesystem::path root = tes::log::privateTempDir(error);
    if (root.empty()) {
        std::fprintf(stderr, "no temporary folder: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path dir = root / ("tolvik-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    {
        repairwire::Mesh mesh = sphere(wireTriangles, 0);
        mesh.cornerUvs.assign(mesh.indices.size() * 2, 0.5f);
        const std::string path = (dir / "wire.vmr").string();
        auto start = Clock::now();
        const std::int64_t bytes = repairwire::writeMesh(QString::fromStdString(path), mesh);
        const double write = secondsSince(start);
        start = Clock::now();
        repairwire::Mesh back;
        repairwire::readMesh(QString::fromStdString(path), back);
        const double read = secondsSince(start);
        const double cp = run("cp '" + path + "' '" + (dir / "copy.vmr").string() + "'");
        std::printf("wire %zu triangles, %.1f MB: write %.3f s, read %.3f s, cp %.3f s; write/cp %.2fx, read/cp %.2fx "
                    "(goal 1.5x)\n",
                    mesh.indices.size() / 3, bytes / 1e6, write, read, cp, write / cp, read / cp);
        std::filesystem::remove(path);
        std::filesystem::remove(dir / "copy.vmr");
    }

    {
        const repairwire::Mesh mesh = sphere(repairTriangles, 12);
        const std::string in = (dir / "holed.vmr").string(), stl = (dir / "holed.stl").string();
        repairwire::Mesh copy = mesh;
        repairwire::writeMesh(QString::fromStdString(in), copy);
        tolviktest::writeStl(mesh, stl);
        const char* voxels[] = {"0.1", "0.05"};
        const std::string worker = std::string(TES_RUNTIME_DIR) + "/Tolvik";
        const char* vdbTool = std::getenv("VDB_TOOL") ? std::getenv("VDB_TOOL") : "vdb_tool";
        for (const char* v : voxels) {
            const double ours = run("'" + worker + "' '" + in + "' '" + (dir / "out.vmr").string() + "' --voxel-mm " + v +
                                    " > /dev/null");
            std::printf("repair %zu triangles at %s mm: Tolvik %.2f s", mesh.indices.size() / 3, v, ours);
            if (!std::getenv("SKIP_VDB")) {
                const double theirs = run(std::string(vdbTool) + " -read '" + stl + "' -mesh2ls voxel=" + v +
                                          " -ls2mesh -write '" + (dir / "vdb.ply").string() + "' > /dev/null 2>&1");
                std::printf(", vdb_tool %.2f s, ratio %.2fx (goal 1.5x)", theirs, ours / theirs);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
