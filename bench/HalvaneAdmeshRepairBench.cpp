// halvane_repair of a 1M-triangle holed torus beside admesh's repair of the
// same STL (admesh with its default fixes: exact and nearby joins, hole
// filling, normal directions), each result then read back and tested for
// closedness: every edge held by exactly two triangles wound against each
// other. Goal: ours within 2x admesh, with a closed result. The two run in
// turn, so both see the same machine load; the ratio is of the medians.
//
// Usage: halvane_admesh_bench [triangles] [runs] [keep-dir]
//   triangles  default 1000000; runs default 5;
//   keep-dir   where our repaired STL of the last run is kept (for a byte
//              comparison with another build's output).
// Environment: ADMESH (default admesh).

#include "halvane/halvane.h"

#include "BrokenMesh.h"

#include <logging/PrivateTempDir.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Closed: each directed edge once, and its reverse once.
bool isClosed(const brokenmesh::Mesh& mesh, std::size_t& badEdges)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    edges.reserve(mesh.triangles.size() * 3);
    for (const auto& t : mesh.triangles)
        for (int k = 0; k < 3; ++k)
            edges.emplace_back(t[k], t[(k + 1) % 3]);
    std::sort(edges.begin(), edges.end());
    badEdges = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const bool repeated = (i > 0 && edges[i - 1] == edges[i]) || (i + 1 < edges.size() && edges[i + 1] == edges[i]);
        const bool paired = std::binary_search(edges.begin(), edges.end(), std::pair{edges[i].second, edges[i].first});
        badEdges += repeated || !paired;
    }
    return badEdges == 0 && !mesh.triangles.empty();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

void report(const char* who, const std::vector<double>& seconds, int status, const std::string& path)
{
    brokenmesh::Mesh back;
    std::size_t bad = 0;
    const bool read = brokenmesh::readStl(path, back);
    const bool closed = read && isClosed(back, bad);
    std::printf("  %-8s median %7.3f s of", who, median(seconds));
    for (double s : seconds)
        std::printf(" %.3f", s);
    std::printf(" (status %d, %zu triangles, %s, %zu open or overfull edge ends)\n", status, back.triangles.size(),
                !read ? "no result" : closed ? "closed" : "NOT closed", bad);
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t triangles = argc > 1 ? std::size_t(std::strtoull(argv[1], nullptr, 10)) : 1000000;
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    const std::string keep = argc > 3 ? argv[3] : "";
    std::string error;
    const std::filesystem::path base = tes::log::privateTempDir(error);
    if (base.empty()) {
        std::fprintf(stderr, "no temporary folder: %s\n", error.c_str());
        return 1;
    }
    // A folder of this run's own: the private folder is shared by every
    // process of the user, and the clean-up below must not touch theirs.
    const std::filesystem::path dir = base / ("halvane-admesh-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    brokenmesh::Options options;
    options.holes = 12;
    brokenmesh::Manifest manifest;
    const brokenmesh::Mesh holed =
        brokenmesh::breakMesh(brokenmesh::wavyTorus(triangles), brokenmesh::Holes, options, manifest);
    const std::string in = (dir / "holed.stl").string(), ours = (dir / "ours.stl").string(),
                      theirs = (dir / "admesh.stl").string();
    brokenmesh::writeStl(in, holed);
    std::printf("repair of a holed torus, %zu triangles, %d holes\n", holed.triangles.size(), manifest.holes);

    const char* admesh = std::getenv("ADMESH") ? std::getenv("ADMESH") : "admesh";
    const std::string admeshCommand =
        std::string(admesh) + " --write-binary-stl='" + theirs + "' '" + in + "' > /dev/null 2>&1";
    std::vector<double> oursSeconds, theirsSeconds;
    int status = 0, rc = 0;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::remove(ours);
        const double t0 = now();
        status = halvane_repair(in.c_str(), ours.c_str());
        oursSeconds.push_back(now() - t0);
        const double a0 = now();
        rc = std::system(admeshCommand.c_str());
        theirsSeconds.push_back(now() - a0);
    }

    report("ours", oursSeconds, status, ours);
    report("admesh", theirsSeconds, rc, theirs);
    const double theirsMedian = median(theirsSeconds);
    std::printf("  ratio %.2fx of the medians of %d alternating runs (goal <= 2x)\n",
                theirsMedian > 0 ? median(oursSeconds) / theirsMedian : 0.0, runs);
    if (!keep.empty()) {
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(ours, std::filesystem::path(keep) / "ours.stl",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
