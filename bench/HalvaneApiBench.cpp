// The repair interface's inspection (pair counts and defect details) beside
// admesh's check of the same STL, and the UV atlas bake of a textured part.
//   halvane_api_bench [--quick | --inspection | --pairs | --hierarchy]
//   (--quick: 100k triangles only; --inspection: the 1M inspection alone;
//   --pairs: the crossing and overlap searches of the 1M inspection, as two
//   searches and as one, side by side in one run; --hierarchy: the pair
//   search's hierarchy over the 1M triangles built as one serial pass did
//   and as now, serial ties and ties by index, alternating)
//   halvane_api_bench --process [triangles] [earlier-halvane_diagnose_file]
//   (the whole process, as a user of the library calls it: the program
//   halvane_diagnose_file hands a generated wavy torus's STL, clean and
//   broken, to halvane_diagnose_ex of the shared library and exits, beside
//   admesh --exact on the same file; alternating, medians of 5; admesh is
//   single-threaded. Given the program of an earlier tree, with its
//   libraries beside it, that one takes its turn too)

#include "halvane/halvane.h"

#include "Bvh.h"
#include "SerialLbvh.h"

#include "Logger.h"
#include "MeshInspector.h"
#include "MeshIO.h"
#include "RepairApi.h"
#include "SourceSampler.h"
#include "StlIO.h"

#include <logging/PrivateTempDir.h>

#include "BrokenMesh.h"

#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Seconds on a clock that does not jump when the system time is set; just the difference of two
// readings has a meaning.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Counts user and system time of children that have ended and been waited for. Two readings around
// a std::system call therefore give the cost of that command, the shell included.
double cpuChildren()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// UV sphere of about n triangles with per-corner UVs from longitude and
// latitude.
void sphere(std::size_t n, hlv::MeshData& mesh, std::vector<float>& uvs)
{
    // A sphere has 2 * segments * (rings - 1) triangles, so the result falls a little short of n:
    // for 1,000,000 both numbers are 707, which gives 2 * 707 * 706 = 998,284. The lower limit of
    // 4 keeps a tiny n from giving a shape without volume.
    const int rings = std::max(4, int(std::sqrt(double(n) / 2.0)));
    const int segments = std::max(4, int(double(n) / (2.0 * rings)));
    // The mesh is emptied but uvs is appended to, so callers must pass an empty uvs or the corners
    // would no longer match the triangles.
    mesh.clear();
    for (int r = 0; r <= rings; ++r) {
        const double th = M_PI * r / rings;
        // The column s = segments repeats the positions of s = 0, so the seam can have u = 1 on
        // one side and u = 0 on the other. Each pole is likewise a whole row of vertices in one
        // place.
        for (int s = 0; s <= segments; ++s) {
            const double ph = 2.0 * M_PI * s / segments;
            mesh.addVertex(float(50 * std::sin(th) * std::cos(ph)), float(50 * std::sin(th) * std::sin(ph)),
                float(50 * std::cos(th)));
        }
    }
    auto id = [segments](int r, int s) { return std::uint32_t(r * (segments + 1) + s); };
    auto uv = [&](int r, int s) {
        uvs.push_back(float(s) / segments);
        uvs.push_back(1.0f - float(r) / rings);
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // In the first row r and r + 1, the upper two corners both lie on the pole, so the
            // triangle that uses both would have no area and is left out. The test below does the
            // same at the other pole.
            if (r > 0) {
                mesh.addTriangle(id(r, s), id(r + 1, s), id(r, s + 1));
                // The coordinates must be pushed in the corner order of the triangle just added,
                // six floats for each triangle.
                uv(r, s), uv(r + 1, s), uv(r, s + 1);
            }
            if (r < rings - 1) {
                mesh.addTriangle(id(r, s + 1), id(r + 1, s), id(r + 1, s + 1));
                uv(r, s + 1), uv(r + 1, s), uv(r + 1, s + 1);
            }
        }
    }
}

// Processor time of this process summed over its threads, so with parallel work it can be larger
// than the wall time.
double cpuSelf()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void pairSearches(std::size_t n, const std::filesystem::path& dir)
{
    hlv::MeshData mesh;
    std::vector<float> uvs;
    sphere(n, mesh, uvs);
    const std::string path = (dir / ("pairs-" + std::to_string(n) + ".stl")).string();
    // Going through a file hands the searches the mesh as the STL reader builds it, not the one
    // with the doubled seam made above.
    hlv::writeMesh(path, mesh);
    hlv::MeshData read;
    hlv::readMesh(path, read);
    std::filesystem::remove(path);
    // Alternating rounds, best of each, so both see the same machine load.
    double twoWall = 1e30, twoCpu = 1e30, oneWall = 1e30, oneCpu = 1e30;
    bool same = true;
    for (int round = 0; round < 3; ++round) {
        // New lists in each round, so no search starts with the results of an earlier one.
        hlv::TrianglePairList crossing, overlapping, crossingOne, overlappingOne;
        double w = now(), c = cpuSelf();
        hlv::MeshInspector::detectCrossingPairs(read, &crossing);
        hlv::MeshInspector::detectOverlappingTriangles(read, &overlapping, 0);
        twoWall = std::min(twoWall, now() - w);
        twoCpu = std::min(twoCpu, cpuSelf() - c);
        // The clocks are read anew, so each span holds its own searches and nothing of the other
        // way.
        w = now();
        c = cpuSelf();
        hlv::MeshInspector::detectCrossingAndOverlappingPairs(read, crossingOne, overlappingOne);
        oneWall = std::min(oneWall, now() - w);
        oneCpu = std::min(oneCpu, cpuSelf() - c);
        // Compared outside the timed spans. Once a round differs, same stays false to the end.
        same = same && crossing == crossingOne && overlapping == overlappingOne;
    }
    std::printf("pair searches %8zu triangles: two searches %7.3f s (cpu %7.3f s) | one search %7.3f s (cpu %7.3f s) | "
                "same pairs %s\n",
        read.triangles.size(), twoWall, twoCpu, oneWall, oneCpu, same ? "yes" : "NO");
}

void hierarchy(std::size_t n)
{
    hlv::MeshData mesh;
    std::vector<float> uvs;
    sphere(n, mesh, uvs);
    const std::size_t count = mesh.triangles.size();
    // Boxes and centroids are worked out once, outside the timing, so the three ways build from
    // the same input.
    std::vector<hlv::Vec3f> lo(count), hi(count), c(count);
    for (std::size_t t = 0; t < count; ++t) {
        const auto& idx = mesh.triangles[t].indices;
        const hlv::Vec3f &p0 = mesh.vertices[idx[0]], &p1 = mesh.vertices[idx[1]], &p2 = mesh.vertices[idx[2]];
        lo[t] = openvdb::math::minComponent(openvdb::math::minComponent(p0, p1), p2);
        hi[t] = openvdb::math::maxComponent(openvdb::math::maxComponent(p0, p1), p2);
        c[t] = (p0 + p1 + p2) / 3.0f;
    }
    // One row for each way, holding the wall time and then the processor time. The large start
    // value lets the first round replace it.
    double best[3][2] = {{1e30, 1e30}, {1e30, 1e30}, {1e30, 1e30}};
    bool same = true;
    for (int round = 0; round < 5; ++round) {
        for (int way = 0; way < 3; ++way) {
            const double w = now(), cpu = cpuSelf();
            // Both trees are declared ahead of the branch, so they are still alive when the clocks
            // are read and their release is not timed. The optional stays empty for the ways that
            // do not use it. The underscore keeps now() callable below.
            hlv::detail::LBVH now_;
            std::optional<SerialLbvh> before;
            if (way == 0) {
                before.emplace(lo.data(), hi.data(), c.data(), count, false);
            } else {
                now_.build(lo.data(), hi.data(), c.data(), count, 8,
                    way == 1 ? hlv::detail::LBVH::Ties::SerialSort : hlv::detail::LBVH::Ties::ByIndex);
            }
            best[way][0] = std::min(best[way][0], now() - w);
            best[way][1] = std::min(best[way][1], cpuSelf() - cpu);
            if (way == 1) {
                // Built after the times are stored, so the check costs the figures nothing. Just
                // way 1 is compared, as ties broken by index may order equal keys differently. The
                // triangle order is compared entry by entry, the nodes by their number alone.
                const SerialLbvh check(lo.data(), hi.data(), c.data(), count, false);
                same = same && std::equal(check.order.begin(), check.order.end(), now_.triangleIndices.begin(),
                                   now_.triangleIndices.end()) &&
                    check.nodes.size() == now_.nodes.size();
            }
        }
    }
    std::printf("hierarchy %8zu triangles: before (serial) %6.3f s (cpu %6.3f s) | now, serial ties %6.3f s "
                "(cpu %6.3f s) | now, ties by index %6.3f s (cpu %6.3f s) | same tree as before %s\n",
        count, best[0][0], best[0][1], best[1][0], best[1][1], best[2][0], best[2][1], same ? "yes" : "NO");
}

void inspection(std::size_t n, const std::filesystem::path& dir)
{
    hlv::MeshData mesh;
    std::vector<float> uvs;
    sphere(n, mesh, uvs);
    const std::string path = (dir / ("sphere-" + std::to_string(n) + ".stl")).string();
    hlv::writeMesh(path, mesh);

    // Our clock starts before the file is read, because admesh also has to read it. Writing the
    // file stays outside both spans.
    const double t0 = now();
    const double ourCpu0 = cpuSelf();
    hlv::MeshData read;
    hlv::readMesh(path, read);
    // The interface takes plain arrays, so the mesh is flattened first, and that counts as our
    // time. The view below just points into these vectors, so they must stay alive and unchanged
    // until the call returns.
    std::vector<float> positions;
    for (const auto& p : read.vertices) {
        positions.insert(positions.end(), {p[0], p[1], p[2]});
    }
    std::vector<std::uint32_t> indices;
    for (const auto& t : read.triangles) {
        indices.insert(indices.end(), {t.indices[0], t.indices[1], t.indices[2]});
    }
    RepairMeshView part{};
    part.partId = 1;
    part.positions = positions.data();
    part.vertexCount = read.vertices.size();
    part.indices = indices.data();
    part.triangleCount = read.triangles.size();
    RepairPipelineInput in{sizeof(RepairPipelineInput), 1, &part, 1, 0};
    RepairPipelineOptions opts{};
    // The structures carry their own size, so it must be filled in before the call.
    opts.structSize = sizeof(opts);
    opts.action = 1;
    opts.checkFlags = 0x18;
    RepairPipelineResult res{};
    res.structSize = sizeof(res);
    RepairPipelineHandle* h = repair_pipeline_init();
    const int status = repair_pipeline_process(h, &in, &opts, &res);
    const double ours = now() - t0;
    const double oursCpu = cpuSelf() - ourCpu0;
    // The report is copied out before the handle is released. A failed call leaves this all zero,
    // so the zero counts in the line printed below mean nothing unless the status is 0.
    const RepairDiagnosis d = status == 0 ? res.reports[0].before : RepairDiagnosis{};
    repair_pipeline_deinit(h);

    // Read just before the command, so that earlier children are subtracted out.
    const double c0 = cpuChildren();
    const double a0 = now();
    // std::system returns a wait status and not the plain exit code, so on Linux an exit code of 1
    // is printed as 256.
    const int rc = std::system(("admesh --exact " + path + " > /dev/null 2>&1").c_str());
    const double theirs = now() - a0;
    const double theirsCpu = cpuChildren() - c0;
    std::printf("inspection %8zu triangles: ours %7.3f s (cpu %.3f s, status %d, open %llu, intersecting %llu, "
                "overlapping %llu) | admesh %7.3f s "
                "(cpu %.3f s, rc %d) | ratio %.2fx, cpu %.2fx (goal <= 3x)\n",
        read.triangles.size(), ours, oursCpu, status, (unsigned long long)d.boundaryEdges,
        (unsigned long long)d.intersectingPairs, (unsigned long long)d.overlappingPairs, theirs, theirsCpu, rc,
        theirs > 0 ? ours / theirs : 0.0, theirsCpu > 0 ? oursCpu / theirsCpu : 0.0);
    std::filesystem::remove(path);
}

void atlasBake(std::size_t n)
{
    using namespace hlv::repair_api;
    hlv::MeshData mesh;
    std::vector<float> uvs;
    sphere(n, mesh, uvs);
    std::vector<float> positions;
    for (const auto& p : mesh.vertices) {
        positions.insert(positions.end(), {p[0], p[1], p[2]});
    }
    std::vector<std::uint32_t> indices;
    for (const auto& t : mesh.triangles) {
        indices.insert(indices.end(), {t.indices[0], t.indices[1], t.indices[2]});
    }
    std::vector<std::uint8_t> pixels(256 * 256 * 4);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Squares of 32 pixels in two greys: x = 40, y = 10 gives 1 + 0, which is odd, so 230.
            // Green and blue hold x and y themselves, which makes every pixel's colour different.
            const std::uint8_t v = ((x / 32 + y / 32) & 1) ? 230 : 20;
            std::uint8_t* p = &pixels[(std::size_t(y) * 256 + x) * 4];
            p[0] = v, p[1] = std::uint8_t(x), p[2] = std::uint8_t(y), p[3] = 255;
        }
    }
    RepairTextureView tex{pixels.data(), pixels.size(), 256, 256, 0, 0, 0};
    RepairMaterialView mat{nullptr, &tex, 0, 0};
    RepairMeshView part{};
    part.partId = 1;
    part.positions = positions.data();
    part.vertexCount = mesh.vertices.size();
    part.indices = indices.data();
    part.triangleCount = mesh.triangles.size();
    // Two floats for each triangle corner, in the order of the indices, as sphere pushed them.
    part.cornerUvs = uvs.data();
    part.materials = &mat;
    part.materialCount = 1;
    RepairPipelineOptions opts{};
    opts.structSize = sizeof(opts);
    opts.rebuildMode = 1;
    opts.appearanceMode = 1;
    CallContext ctx;
    ctx.start = Clock::now();
    // An hour is far beyond the run, so the deadline does not cut the bake short.
    ctx.deadline = ctx.start + std::chrono::hours(1);
    ctx.options = &opts;
    PartStorage storage;
    // The storage gets copies, while part goes on pointing at the vectors above. The same sphere
    // serves as source and as result, so the bake is measured without a repair before it.
    storage.positions = positions;
    storage.indices = indices;
    const double t0 = now();
    transferAppearance(part, mesh, {}, storage, ctx);
    const double seconds = now() - t0;
    std::printf("atlas bake %8zu triangles: %7.3f s, %zu page(s) of 1024 x 1024\n", mesh.triangles.size(), seconds,
        storage.materials.size());
}

// Wall seconds from start to exit of a program; its output goes to `out`.
double runTimed(const std::vector<std::string>& args, const std::string& out, int& exitCode)
{
    // Unflushed lines would be written again by the child.
    std::fflush(stdout);
    // Taken before the fork, so starting the program and loading its libraries count as well.
    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Redirects standard output alone and empties the file first, so after several runs it
        // holds the output of the last one.
        std::FILE* f = std::freopen(out.c_str(), "w", stdout);
        (void)f;
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // A bare name such as admesh is looked up in PATH, while a name with a slash is used as it
        // stands.
        execvp(argv[0], argv.data());
        // Reached just when the program could not be started. _exit leaves without running the
        // parent's exit handlers in the child, and 127 is the code shells use for a command not
        // found.
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // A program ended by a signal has no exit code and is reported as -1.
    exitCode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return now() - t0;
}

// The counts line a user's program printed into `path`.
std::string countsLine(const std::string& path)
{
    std::string counts;
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
        // The library's own log lines come first.
        char line[512] = {};
        // The loop runs to the end of the file, so of several matching lines the last one is kept.
        // A missing file or one without a match gives an empty string.
        while (std::fgets(line, sizeof line, f) != nullptr) {
            if (std::strncmp(line, "status ", 7) != 0) {
                continue;
            }
            counts = line;
            // The line break is cut off because the text is printed inside brackets in the middle
            // of a row.
            while (!counts.empty() && counts.back() == '\n') {
                counts.pop_back();
            }
        }
        std::fclose(f);
    }
    return counts;
}

double median(std::vector<double> v)
{
    // The vector is a copy, so sorting leaves the caller's order alone. It must not be empty; five
    // values give the third, and an even number gives the upper of the two in the middle.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// earlier (may be empty): a halvane_diagnose_file of an earlier tree, run
// in turn with ours and admesh, so both figures share the machine's load.
void wholeProcess(std::size_t n, const std::filesystem::path& dir, const std::string& earlier)
{
    // The user's program stands beside this one.
    const std::string user = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "halvane_diagnose_file")
                                 .string();
    // Made once, so the clean and the broken case start from the same torus.
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(n);
    for (bool defects : {false, true}) {
        brokenmesh::Manifest man;
        const brokenmesh::Mesh m =
            defects ? brokenmesh::breakMesh(torus, brokenmesh::AllDefects, brokenmesh::Options{}, man) : torus;
        // The size is cut down to whole thousands: 1,000,000 gives torus1000k-clean and
        // torus1000k-broken.
        const std::string name = "torus" + std::to_string(n / 1000) + "k-" + (defects ? "broken" : "clean");
        const std::string path = (dir / (name + ".stl")).string();
        brokenmesh::writeStl(path, m);
        const std::string oursOut = (dir / (name + "-ours.txt")).string();
        const std::string earlierOut = (dir / (name + "-earlier.txt")).string();
        const std::string theirsOut = (dir / (name + "-admesh.txt")).string();
        std::vector<double> ours, before, theirs;
        // Each run overwrites these, so the codes printed are those of the last run, as are the
        // counts read from the output files.
        int oursRc = 0, beforeRc = 0, theirsRc = 0;
        for (int run = 0; run < 5; ++run) {
            if (!earlier.empty()) {
                before.push_back(runTimed({earlier, path}, earlierOut, beforeRc));
            }
            ours.push_back(runTimed({user, path}, oursOut, oursRc));
            theirs.push_back(runTimed({"admesh", "--exact", path}, theirsOut, theirsRc));
        }
        const double t = median(theirs);
        if (!earlier.empty()) {
            const double b = median(before);
            const std::string counts = countsLine(earlierOut);
            std::printf("whole process %-18s before %7.3f s (rc %d: %s) | admesh --exact %7.3f s | ratio %.2fx\n",
                name.c_str(), b, beforeRc, counts.c_str(), t, t > 0 ? b / t : 0.0);
        }
        const double o = median(ours);
        const std::string counts = countsLine(oursOut);
        std::printf("whole process %-18s ours %7.3f s (rc %d: %s) | admesh --exact %7.3f s (rc %d, single-threaded)"
                    " | ratio %.2fx (goal <= 3x)\n",
            name.c_str(), o, oursRc, counts.c_str(), t, theirsRc, t > 0 ? o / t : 0.0);
        std::filesystem::remove(path);
        std::filesystem::remove(oursOut);
        // Without an earlier program this file was not made; remove then returns false and does
        // not throw.
        std::filesystem::remove(earlierOut);
        std::filesystem::remove(theirsOut);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool wholeProcessOnly = argc > 1 && std::strcmp(argv[1], "--process") == 0;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const bool inspectionOnly = argc > 1 && std::strcmp(argv[1], "--inspection") == 0;
    const bool pairsOnly = argc > 1 && std::strcmp(argv[1], "--pairs") == 0;
    // Handled before the temporary folder is asked for, since this comparison writes no files.
    if (argc > 1 && std::strcmp(argv[1], "--hierarchy") == 0) {
        hierarchy(1000000);
        return 0;
    }
    std::string error;
    const std::filesystem::path dir = tes::log::privateTempDir(error);
    if (dir.empty()) {
        std::fprintf(stderr, "no temporary folder: %s\n", error.c_str());
        return 1;
    }
    // Turned off before any measurement, so log lines neither mix with the printed rows nor add to
    // the times.
    hlv::Logger::enableConsole(false);
    if (pairsOnly) {
        pairSearches(1000000, dir);
        return 0;
    }
    if (inspectionOnly) {
        inspection(1000000, dir);
        return 0;
    }
    if (wholeProcessOnly) {
        // Text that is not a number makes strtoull return 0, which is passed on as the size.
        wholeProcess(argc > 2 ? std::size_t(std::strtoull(argv[2], nullptr, 10)) : 1000000, dir,
            argc > 3 ? argv[3] : "");
        return 0;
    }
    // Reached without an option, with --quick or with a first argument that matched none of the
    // names; the last runs the full set.
    for (std::size_t n : quick ? std::vector<std::size_t>{100000} : std::vector<std::size_t>{100000, 1000000}) {
        inspection(n, dir);
    }
    atlasBake(quick ? 20000 : 200000);
    return 0;
}
