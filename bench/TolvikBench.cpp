// The repair worker: wire write and read of a 10M-triangle mesh beside `cp`
// of the same bytes (goal: within 1.5x), and a voxel rebuild by the worker
// program beside vdb_tool's mesh to level set to mesh at the same voxel size
// (goal: within 1.2x). The input is two interpenetrating UV spheres (one of
// them holed), about 1M triangles together: crossing shells are what the
// worker rebuilds on voxels, so both sides resample the same solid. A holed
// sphere alone is filled in place and would time a hole fill against a
// rebuild. Both outputs are checked (every edge used twice, the volume of
// the union within 0.5 %; vdb_tool's by its size, as it winds its polygons
// inward); the worker's own report must say it rebuilt. A pair that fails a
// check is void and gives no ratio. A second line splits the figure: the
// worker's rebuild stage beside vdb_tool's own conversion and meshing times,
// and the worker's shell clean-up and the rest around them. The rebuild
// figures are medians of rounds that take the two (or three, with an
// earlier build's worker named) in turn.
// vdb_tool writes PLY here: its level-set meshes hold quads, which its STL
// writer refuses.
//
// Usage: tolvik_bench [wire triangles] [repair triangles] [voxel sizes, mm, comma-separated: 0.1,0.05]
// A count of 0 skips that part.
// Environment: VDB_TOOL (default vdb_tool), TOLVIK (default this build's worker), TOLVIK_BEFORE
// (an earlier build's worker, timed in the same rounds), SKIP_VDB=1, WIRE_ROUNDS (5), REPAIR_ROUNDS (3).

#include "tolvikwire/RepairWire.h"

#include "logging/PrivateTempDir.h"
#include "StlFiles.h"

#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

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

// A UV sphere of about `triangles` triangles, radius 20 mm, centred at x =
// `x`, as a welded mesh appended to `m`; `holes` triangles are left out near
// the equator.
void addSphere(repairwire::Mesh& m, std::size_t triangles, int holes, float x = 0.0f)
{
    const int n = std::max(8, static_cast<int>(std::sqrt(static_cast<double>(triangles) / 2.0)));
    const auto base = static_cast<std::uint32_t>(m.positions.size() / 3);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j < n; ++j) {
            const double theta = pi * i / n, phi = 2 * pi * j / n;
            m.positions.insert(m.positions.end(), {float(x + 20 * std::sin(theta) * std::cos(phi)),
                                                   float(20 * std::sin(theta) * std::sin(phi)),
                                                   float(20 * std::cos(theta))});
        }
    const auto id = [n, base](int i, int j) { return base + static_cast<std::uint32_t>(i * n + (j % n)); };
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
}

repairwire::Mesh sphere(std::size_t triangles, int holes)
{
    repairwire::Mesh m;
    addSphere(m, triangles, holes);
    return m;
}

// Output check: closed (every undirected edge of the triangles used exactly
// twice, repeated corners ignored) and the enclosed volume.
struct Solid
{
    std::size_t triangles = 0;
    bool closed = false;
    double volume = 0;
};

Solid measure(const std::vector<float>& xyz, const std::vector<std::uint32_t>& tris)
{
    Solid s;
    s.triangles = tris.size() / 3;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const std::uint32_t c[3] = {tris[t], tris[t + 1], tris[t + 2]};
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                p[k][a] = xyz[3 * c[k] + a];
        s.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                     p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                     p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) / 6.0;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = c[k], b = c[(k + 1) % 3];
            if (a != b)
                ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    s.closed = !uses.empty();
    for (const auto& [edge, n] : uses)
        s.closed = s.closed && n == 2;
    return s;
}

// vdb_tool's binary PLY: float positions, faces as a byte count and int
// corners (quads and triangles), fanned into triangles.
bool readPly(const std::string& path, std::vector<float>& xyz, std::vector<std::uint32_t>& tris)
{
    std::ifstream f(path, std::ios::binary);
    std::string line;
    std::size_t vertices = 0, faces = 0;
    bool little = false;
    while (std::getline(f, line) && line != "end_header") {
        std::istringstream words(line);
        std::string a, b, c;
        words >> a >> b >> c;
        if (a == "format")
            little = b == "binary_little_endian";
        else if (a == "element" && b == "vertex")
            vertices = std::strtoull(c.c_str(), nullptr, 10);
        else if (a == "element" && b == "face")
            faces = std::strtoull(c.c_str(), nullptr, 10);
    }
    if (!f || !little)
        return false;
    xyz.resize(3 * vertices);
    f.read(reinterpret_cast<char*>(xyz.data()), static_cast<std::streamsize>(xyz.size() * sizeof(float)));
    for (std::size_t i = 0; i < faces && f; ++i) {
        unsigned char n = 0;
        f.read(reinterpret_cast<char*>(&n), 1);
        std::vector<std::int32_t> c(n);
        f.read(reinterpret_cast<char*>(c.data()), static_cast<std::streamsize>(n * sizeof(std::int32_t)));
        for (int k = 1; k + 1 < n; ++k)
            tris.insert(tris.end(), {std::uint32_t(c[0]), std::uint32_t(c[k]), std::uint32_t(c[k + 1])});
    }
    return static_cast<bool>(f);
}

// Volume of the union of two balls of radius r whose centres lie d apart.
double unionVolume(double r, double d)
{
    const double pi = 3.14159265358979323846;
    const double lens = d < 2 * r ? pi * (4 * r + d) * (2 * r - d) * (2 * r - d) / 12.0 : 0.0;
    return 2 * (4.0 / 3.0) * pi * r * r * r - lens;
}

// Runs a command and keeps its standard output.
double runCapture(const std::string& command, std::string& out)
{
    const auto start = Clock::now();
    FILE* p = popen(command.c_str(), "r");
    out.clear();
    if (p) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
    }
    const int rc = p ? pclose(p) : -1;
    const double seconds = secondsSince(start);
    if (rc != 0)
        std::printf("  command failed (%d): %s\n", rc, command.c_str());
    return seconds;
}

// Milliseconds of the worker's progress line that carries `text`, or -1;
// from `from` on, so that a later stage is found after an earlier one.
long long progressMs(const std::string& log, const std::string& text, std::size_t from = 0)
{
    for (std::size_t at = log.find("REPAIR_PROGRESS ", from); at != std::string::npos;
         at = log.find("REPAIR_PROGRESS ", at + 1)) {
        const std::size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::istringstream words(line);
        std::string tag, stage, fraction;
        long long ms = -1;
        words >> tag >> stage >> fraction >> ms;
        std::string rest;
        std::getline(words, rest);
        if (rest == " " + text)
            return ms;
    }
    return -1;
}

// The worker's own stage figures: the library's voxel rebuild (mesh to
// level set to mesh, from its progress stamps) and the clean-up of the
// rebuilt shells. Seconds, or -1 where the log lacks them.
struct WorkerStages
{
    double rebuild = -1;
    double cleanUp = -1;
};

WorkerStages workerStages(const std::string& log)
{
    WorkerStages w;
    const std::string started = "Rebuilding geometry on the requested voxel grid";
    const long long from = progressMs(log, started);
    if (from >= 0) {
        const long long to = progressMs(log, "Validating repaired mesh", log.find(started));
        if (to >= from)
            w.rebuild = (to - from) / 1000.0;
    }
    const std::size_t shells = log.find("REPAIR_SHELLS elapsed_ms=");
    if (shells != std::string::npos)
        w.cleanUp = std::strtod(log.c_str() + shells + std::strlen("REPAIR_SHELLS elapsed_ms="), nullptr) / 1000.0;
    return w;
}

// vdb_tool's own time of one action from its -verbose lines, in seconds,
// or -1: "Mesh -> SDF ... completed in 236.0 milliseconds", or past a
// second "... completed in 3 seconds and 27.1 milliseconds (3027.1ms)".
double vdbActionSeconds(const std::string& out, const std::string& action)
{
    const std::string lead = action + " ... completed in ";
    const std::size_t at = out.find(lead);
    if (at == std::string::npos)
        return -1;
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at + lead.size(), end == std::string::npos ? std::string::npos : end - at - lead.size());
    const std::size_t open = line.find('(');
    if (open != std::string::npos)
        return std::strtod(line.c_str() + open + 1, nullptr) / 1000.0;
    std::istringstream words(line);
    double value = -1;
    std::string unit;
    if (!(words >> value >> unit))
        return -1;
    return unit == "milliseconds" ? value / 1000.0 : unit == "seconds" ? value : -1;
}

bool acceptable(const Solid& s, double expected)
{
    return s.closed && std::fabs(s.volume - expected) <= 0.005 * expected;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Write, read and cp of one textured sphere, alternating round by round so
// that the machine's load falls on all three alike; each write and each cp
// goes to a fresh file, as the program's hand-overs do. The read-back is
// compared with the mesh written (untimed): a fast reader that loses data
// gives no figure.
void wireFigures(const std::filesystem::path& dir, std::size_t triangles, int rounds)
{
    repairwire::Mesh mesh = sphere(triangles, 0);
    mesh.cornerUvs.assign(mesh.indices.size() * 2, 0.5f);
    const std::string path = (dir / "wire.vmr").string(), copy = (dir / "copy.vmr").string();
    std::vector<double> writes, reads, cps;
    std::int64_t bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        std::filesystem::remove(path);
        std::filesystem::remove(copy);
        auto start = Clock::now();
        bytes = repairwire::writeMesh(QString::fromStdString(path), mesh);
        writes.push_back(secondsSince(start));
        {
            repairwire::Mesh back;
            start = Clock::now();
            repairwire::readMesh(QString::fromStdString(path), back);
            reads.push_back(secondsSince(start));
            if (!(back == mesh)) {
                std::printf("wire: the mesh read back differs from the mesh written\n");
                std::exit(1);
            }
        }
        cps.push_back(run("cp '" + path + "' '" + copy + "'"));
    }
    const double write = median(writes), read = median(reads), cp = median(cps);
    std::printf("wire %zu triangles, %.1f MB, medians of %d alternating rounds: write %.3f s, read %.3f s, "
                "cp %.3f s; write/cp %.2fx, read/cp %.2fx (goal <= 1.5x)\n",
                mesh.indices.size() / 3, bytes / 1e6, rounds, write, read, cp, write / cp, read / cp);
    std::fflush(stdout);
    std::filesystem::remove(path);
    std::filesystem::remove(copy);
}

// One worker run of the rebuild: its time, its check and its log.
struct WorkerRun
{
    double seconds = 0;
    bool ok = false;
    bool rebuilt = false;
    Solid solid;
    std::string log;
};

struct VdbRun
{
    double seconds = 0;
    bool ok = false;
    bool inward = false;
    Solid solid;
    std::string said;
};

struct Rebuild
{
    std::string in, stl, out, ply;
    double expected = 0;
    std::string vdbTool;
};

WorkerRun runWorker(const Rebuild& r, const std::string& worker, const std::string& voxel)
{
    WorkerRun w;
    std::filesystem::remove(r.out);
    w.seconds = runCapture("'" + worker + "' '" + r.in + "' '" + r.out + "' --voxel-mm " + voxel, w.log);
    repairwire::Mesh result;
    bool read = true;
    try {
        repairwire::readMesh(QString::fromStdString(r.out), result);
    } catch (...) {
        read = false;
    }
    w.rebuilt = w.log.find("voxel_rebuilt=1") != std::string::npos;
    w.solid = read ? measure(result.positions, result.indices) : Solid{};
    w.ok = w.rebuilt && acceptable(w.solid, r.expected);
    return w;
}

VdbRun runVdb(const Rebuild& r, const std::string& voxel)
{
    VdbRun t;
    std::filesystem::remove(r.ply);
    t.seconds = runCapture(r.vdbTool + " -read '" + r.stl + "' -mesh2ls voxel=" + voxel + " -ls2mesh -write '" + r.ply +
                               "' -verbose 2>&1",
                           t.said);
    std::vector<float> xyz;
    std::vector<std::uint32_t> tris;
    t.solid = readPly(r.ply, xyz, tris) ? measure(xyz, tris) : Solid{};
    // vdb_tool winds its polygons inward: judged by the size of the volume,
    // its sign shown.
    t.inward = t.solid.volume < 0;
    t.solid.volume = std::fabs(t.solid.volume);
    t.ok = acceptable(t.solid, r.expected);
    return t;
}

// Whether the union's adaptive contour was taken is what decides the
// worker's triangle count.
std::string contourNote(const std::string& log)
{
    const std::size_t mesh = log.find("REPAIR_COMPONENT_MESH ");
    if (mesh == std::string::npos)
        return "";
    const std::size_t from = mesh + std::strlen("REPAIR_COMPONENT_MESH ");
    return " (" + log.substr(from, log.find(' ', log.find("adaptive_accepted=", from)) - from) + ")";
}

double medianOf(const std::vector<double>& v)
{
    return v.empty() ? -1 : median(v);
}

// The rebuild at one voxel size: the worker of this build, the worker of
// another build when one is named (`before`), and vdb_tool, in turn round
// by round so that the machine's load falls on all alike; medians of the
// rounds. Every output of every round is checked: one that fails voids its
// side's ratio.
void rebuildFigures(const Rebuild& r, const std::string& v, const std::string& worker, const std::string& before,
                    int rounds)
{
    const bool vdb = !std::getenv("SKIP_VDB");
    std::vector<double> ours, earlier, earlierCleanUp, theirs, stageRebuild, stageCleanUp, toSdf, toMesh;
    bool oursOk = true, earlierOk = true, theirsOk = vdb;
    WorkerRun last;
    VdbRun lastVdb;
    for (int round = 0; round < rounds; ++round) {
        if (!before.empty()) {
            const WorkerRun b = runWorker(r, before, v);
            earlier.push_back(b.seconds);
            earlierCleanUp.push_back(workerStages(b.log).cleanUp);
            earlierOk = earlierOk && b.ok;
        }
        last = runWorker(r, worker, v);
        ours.push_back(last.seconds);
        oursOk = oursOk && last.ok;
        const WorkerStages w = workerStages(last.log);
        stageRebuild.push_back(w.rebuild);
        stageCleanUp.push_back(w.cleanUp);
        if (vdb) {
            lastVdb = runVdb(r, v);
            theirs.push_back(lastVdb.seconds);
            theirsOk = theirsOk && lastVdb.ok;
            toSdf.push_back(vdbActionSeconds(lastVdb.said, "Mesh -> SDF"));
            toMesh.push_back(vdbActionSeconds(lastVdb.said, "SDF -> mesh"));
        }
    }
    const double o = medianOf(ours), t = medianOf(theirs);
    const Solid& s = last.solid;
    std::printf("  %s mm, medians of %d alternating rounds: Tolvik %.2f s, rebuilt %d, %zu triangles, closed %d, "
                "volume %+.3f %%%s",
                v.c_str(), rounds, o, last.rebuilt, s.triangles, s.closed, 100.0 * (s.volume - r.expected) / r.expected,
                contourNote(last.log).c_str());
    if (!before.empty())
        std::printf(" | before: Tolvik %.2f s (shell clean-up %.2f s), output %s", medianOf(earlier),
                    medianOf(earlierCleanUp), earlierOk ? "passes" : "fails its check");
    if (vdb) {
        const Solid& ts = lastVdb.solid;
        std::printf(" | vdb_tool %.2f s, %zu triangles, closed %d, %s, volume %+.3f %%", t, ts.triangles, ts.closed,
                    lastVdb.inward ? "wound inward" : "wound outward", 100.0 * (ts.volume - r.expected) / r.expected);
        if (oursOk && theirsOk)
            std::printf(" | ratio %.2fx (goal <= 1.2x)", o / t);
        else
            std::printf(" | void: %s", !oursOk ? "the worker's output fails its check" : "vdb_tool's output fails its check");
        if (!before.empty() && earlierOk && theirsOk)
            std::printf(", before %.2fx", medianOf(earlier) / t);
        // Where the whole-process ratio goes: the rebuild beside vdb_tool's
        // own conversion and meshing, and what the worker does around the
        // rebuild.
        const double rebuild = medianOf(stageRebuild), cleanUp = medianOf(stageCleanUp);
        const double sdf = medianOf(toSdf), mesh = medianOf(toMesh);
        if (oursOk && theirsOk && rebuild >= 0 && sdf >= 0 && mesh >= 0)
            std::printf("\n    stages: worker rebuild %.2f s, shell clean-up %.2f s, the rest %.2f s | "
                        "vdb_tool mesh -> SDF %.2f s, SDF -> mesh %.2f s | rebuild / vdb_tool's two %.2fx",
                        rebuild, cleanUp, o - rebuild - std::max(0.0, cleanUp), sdf, mesh, rebuild / (sdf + mesh));
    }
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t wireTriangles = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
    const std::size_t repairTriangles = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
    const int rounds = std::max(1, std::getenv("WIRE_ROUNDS") ? std::atoi(std::getenv("WIRE_ROUNDS")) : 5);
    std::string error;
    const std::filesystem::path root = tes::log::privateTempDir(error);
    if (root.empty()) {
        std::fprintf(stderr, "no temporary folder: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path dir = root / ("tolvik-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    if (wireTriangles > 0)
        wireFigures(dir, wireTriangles, rounds);

    if (repairTriangles > 0) {
        // Centres 20 mm apart: the spheres cross along a circle of radius
        // 17.3 mm.
        const float apart = 20.0f;
        repairwire::Mesh mesh;
        addSphere(mesh, repairTriangles / 2, 12);
        addSphere(mesh, repairTriangles / 2, 0, apart);
        const double expected = unionVolume(20.0, apart);
        const std::string in = (dir / "crossing.vmr").string(), stl = (dir / "crossing.stl").string();
        const std::string out = (dir / "out.vmr").string(), ply = (dir / "vdb.ply").string();
        repairwire::Mesh copy = mesh;
        repairwire::writeMesh(QString::fromStdString(in), copy);
        tolviktest::writeStl(mesh, stl);
        std::vector<std::string> voxels;
        std::stringstream sizes(argc > 3 ? argv[3] : "0.1,0.05");
        for (std::string size; std::getline(sizes, size, ',');)
            voxels.push_back(size);
        // TOLVIK names another build's worker, to set two builds side by side.
        const std::string worker =
            std::getenv("TOLVIK") ? std::string(std::getenv("TOLVIK")) : std::string(TES_RUNTIME_DIR) + "/Tolvik";
        const char* vdbTool = std::getenv("VDB_TOOL") ? std::getenv("VDB_TOOL") : "vdb_tool";
        std::printf("rebuild of two crossing spheres (r 20 mm, 12 holes in one), %zu triangles; union volume %.1f mm3\n",
                    mesh.indices.size() / 3, expected);
        Rebuild rebuild{in, stl, out, ply, expected, vdbTool};
        const int repairRounds =
            std::max(1, std::getenv("REPAIR_ROUNDS") ? std::atoi(std::getenv("REPAIR_ROUNDS")) : 3);
        const char* before = std::getenv("TOLVIK_BEFORE");
        for (const std::string& v : voxels)
            rebuildFigures(rebuild, v, worker, before ? before : "", repairRounds);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
