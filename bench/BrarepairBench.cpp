// The in-process mesh check beside admesh on the same STL files: generated
// wavy tori (clean and with every planted defect) of 1M and 5M triangles and
// the real models. Time from file to check result (STL read plus the check
// in mode 0 with collapsing on, as the model manager's automatic test), the
// defects found per class beside admesh's report and the manifest, then the
// repair road beside admesh's repair, with a fresh check of both outputs.
//   brarepair_bench [--quick | --check [rounds] | --stages [triangles [rows]]]
//   (--quick: 100k triangles only; --check: the 1M and 5M tori only,
//   without the repair road, ours and admesh in turn for the rounds given
//   (5 by default) and the medians printed; --stages: the same tori, or
//   those of the size given after it, the time of each stage of the check,
//   a row per check of each file as many times as asked)

#include <sched.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <bramesh/Mesh.h>
#include <logging/PrivateTempDir.h>

#include "BrokenMesh.h"
#include <graph_model/StlFormat.h>
#include "brarepair/ModelRepairImpl.h"
#include "brarepair/RepairModel.h"

namespace fs = std::filesystem;

namespace {

// CPU seconds of this process and of its finished children: the machine
// may be shared, so both are printed beside the wall times.
double cpuSelf()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}
double cpuChildren()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Diagnostic lines of the check go to stdout; keep them out of the table.
struct QuietStdout
{
    int saved = -1;
    QuietStdout()
    {
        std::fflush(stdout);
        saved = dup(1);
        FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        std::fclose(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

struct Found
{
    long openEdges = 0, holes = 0, shells = 0, degenerate = 0, reversed = 0, isolated = 0, nonManifold = 0,
         intersecting = 0;
    double seconds = 0;
    double cpu = 0;
    long triangles = 0;
};

// The STL reader's arrays straight into the maths mesh: the render mesh's
// own work (normals, edges for drawing) is not part of a check.
std::shared_ptr<bramesh::Mesh> load(const std::string& path)
{
    graph::model::MeshData data;
    if (graph::model::StlFormat::load(path, data, nullptr, nullptr) != 0)
        return nullptr;
    auto mesh = std::make_shared<bramesh::Mesh>();
    mesh->m_vertices = std::move(data.vertices);
    for (const auto& sub : data.subMeshes)
        mesh->m_indices.insert(mesh->m_indices.end(), sub.facets.begin(), sub.facets.end());
    mesh->generateNormal();
    mesh->initRepair();
    return mesh;
}

Found tally(brarepair::RepairModel& model, const bramesh::meshCheck_t& r)
{
    Found f;
    auto& impl = model.impl();
    f.openEdges = static_cast<long>(impl.boundaryEdges.size());
    for (const auto& h : r.holes)
        f.holes += h.type != 0;
    f.shells = static_cast<long>(r.shells.size());
    f.degenerate = static_cast<long>(r.deletedFaces.size());
    for (const auto& g : r.antiNormalFaces)
        f.reversed += static_cast<long>(g.size());
    f.isolated = static_cast<long>(r.isolatedFaces.size());
    f.nonManifold = static_cast<long>(impl.multiFaceEdges.size());
    f.intersecting = static_cast<long>(impl.intersectFaceIds.size());
    f.triangles = r.faceCount;
    return f;
}

Found checkFile(const std::string& path)
{
    const double t0 = now();
    const double c0 = cpuSelf();
    auto mesh = load(path);
    if (!mesh)
        return {};
    brarepair::RepairModel model;
    bramesh::meshCheck_t r;
    {
        QuietStdout quiet;
        model.clear();
        model.setMeshPtr(mesh, true);
        model.checkModel(r, 0, false, nullptr, nullptr, 0, 100);
    }
    Found f = tally(model, r);
    f.seconds = now() - t0;
    f.cpu = cpuSelf() - c0;
    return f;
}

// Wall and CPU seconds of each stage of the check in its own order, for
// finding what stands in the way (--stages).
void stages(const std::string& name, const std::string& path)
{
    // Page faults beside the times: on a virtual machine the first touch
    // of fresh memory costs more than most of the work.
    auto faults = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<long>(u.ru_minflt + u.ru_majflt);
    };
    double t = now(), c = cpuSelf();
    long pf = faults();
    struct Lap
    {
        const char* what;
        double wall, cpu;
        long faults;
    };
    std::vector<Lap> out;
    auto lap = [&](const char* what) {
        const double t1 = now(), c1 = cpuSelf();
        const long pf1 = faults();
        out.push_back({what, t1 - t, c1 - c, pf1 - pf});
        t = now();
        c = cpuSelf();
        pf = faults();
    };
    // The read as load() does it, in its three steps.
    graph::model::MeshData data;
    graph::model::StlFormat::load(path, data, nullptr, nullptr);
    lap("stl");
    auto mesh = std::make_shared<bramesh::Mesh>();
    mesh->m_vertices = std::move(data.vertices);
    for (const auto& sub : data.subMeshes)
        mesh->m_indices.insert(mesh->m_indices.end(), sub.facets.begin(), sub.facets.end());
    mesh->generateNormal();
    lap("normals");
    mesh->initRepair();
    lap("flags");
    brarepair::RepairModel model;
    auto& impl = model.impl();
    {
        QuietStdout quiet;
        model.clear();
        lap("clear");
        model.setMeshPtr(mesh, true);
        lap("init");
        impl.createTopology();
        lap("topology");
        bramesh::meshCheck_t r;
        impl.collectDeletedAndIsolatedFaces(r);
        impl.markEdgeDefects();
        lap("edges");
        impl.checkShells();
        lap("shells");
        impl.checkNormal();
        lap("orientation");
        impl.checkHoles();
        lap("holes");
        impl.checkIntersectFaces();
        lap("intersections");
        impl.updateMeshDataAfterCheck();
        lap("write-back");
    }
    model.clear();
    lap("free");
    std::printf("%-24s", name.c_str());
    for (const Lap& l : out)
        std::printf(" %s %.3f/%.3f/%ld", l.what, l.wall, l.cpu, l.faults);
    std::printf("  (wall s/cpu s/page faults)\n");
}

struct Admesh
{
    std::map<std::string, long> values;
    double seconds = 0;
    double cpu = 0;
    bool ran = false;
};

// The first number after "key :" in admesh's report (the original column).
Admesh runAdmesh(const std::string& args)
{
    Admesh a;
    const double t0 = now();
    const double c0 = cpuChildren();
    FILE* p = popen(("admesh " + args + " 2>&1").c_str(), "r");
    if (!p)
        return a;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        const std::string s(line);
        for (const char* key : {"Number of facets", "Facets with 1 disconnected edge", "Facets with 2 disconnected edges",
                                "Facets with 3 disconnected edges", "Number of parts", "Degenerate facets",
                                "Facets removed", "Backwards edges", "Normals fixed", "Facets reversed",
                                "Edges fixed", "Facets added"}) {
            const auto at = s.find(key);
            if (at != 0)
                continue;
            const auto colon = s.find(':', at);
            if (colon != std::string::npos)
                a.values[key] = std::strtol(s.c_str() + colon + 1, nullptr, 10);
        }
    }
    a.ran = pclose(p) == 0;
    a.seconds = now() - t0;
    a.cpu = cpuChildren() - c0;
    return a;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The check and admesh in turn, `rounds` times: on a shared machine the
// load moves within seconds, and a median of alternating runs lets both
// see the same load. The counts come from the last round (every round
// finds the same).
void checkRounds(const std::string& path, int rounds, Found& ours, Admesh& theirs)
{
    std::vector<double> wall, cpu, awall, acpu;
    for (int r = 0; r < rounds; ++r) {
        ours = checkFile(path);
        theirs = runAdmesh("--exact " + path);
        wall.push_back(ours.seconds);
        cpu.push_back(ours.cpu);
        awall.push_back(theirs.seconds);
        acpu.push_back(theirs.cpu);
    }
    ours.seconds = median(wall);
    ours.cpu = median(cpu);
    theirs.seconds = median(awall);
    theirs.cpu = median(acpu);
}

void row(const std::string& name, const Found& f, const Admesh& a, const std::string& manifest)
{
    const long admeshOpen = a.values.count("Facets with 1 disconnected edge")
                                ? a.values.at("Facets with 1 disconnected edge") +
                                      2 * a.values.at("Facets with 2 disconnected edges") +
                                      3 * a.values.at("Facets with 3 disconnected edges")
                                : -1;
    auto get = [&](const char* k) { return a.values.count(k) ? a.values.at(k) : -1L; };
    std::printf("%-28s %9ld | wall %7.3f s %7.3f s %5.2fx (goal <= 2x) | cpu %7.3f s %7.3f s %5.2fx | open %6ld/%6ld holes %4ld shells %5ld/%5ld degen+dup %5ld/%5ld "
                "reversed %5ld/%5ld isolated %4ld non-manifold %4ld intersecting %5ld%s%s\n",
                name.c_str(), f.triangles, f.seconds, a.seconds, a.seconds > 0 ? f.seconds / a.seconds : 0.0, f.cpu,
                a.cpu, a.cpu > 0 ? f.cpu / a.cpu : 0.0,
                f.openEdges, admeshOpen, f.holes, f.shells, get("Number of parts"), f.degenerate,
                get("Degenerate facets"), f.reversed, get("Backwards edges"), f.isolated, f.nonManifold,
                f.intersecting, manifest.empty() ? "" : " | manifest: ", manifest.c_str());
}

std::string compactManifest(const brokenmesh::Manifest& m)
{
    std::ostringstream s;
    // Shells and non-manifold edges as this check counts them (repeated
    // faces dropped first, shells split at boundary and non-manifold edges);
    // the library inspection's figures (every face counted, shells joined at
    // shared vertices) in brackets.
    s << "holes " << m.holes << " cracks " << m.cracks << " open " << m.boundaryEdges << " shells " << m.shells
      << " [" << m.vertexShells << "] dup " << m.duplicates << " reversed " << m.invertedFaces << " non-manifold "
      << m.nonManifoldEdges << " [" << m.nonManifoldEdgesAllFaces << "] pushed " << m.intersections;
    return s.str();
}

void repairRoad(const std::string& name, const std::string& path, const fs::path& dir)
{
    // Ours: shells, orientation, stitch, holes in mode 1, intersections.
    const double t0 = now();
    const double c0 = cpuSelf();
    auto mesh = load(path);
    brarepair::RepairModel model;
    bramesh::meshCheck_t r;
    {
        QuietStdout quiet;
        model.setMeshPtr(mesh, true);
        model.checkModel(r, 0, false, nullptr, nullptr, 0, 100);
        model.repairShells(nullptr, nullptr);
        model.repairAllAntiNormals(nullptr, nullptr);
        model.repairStitch(nullptr, nullptr);
        model.repairAllHole(bramesh::HOLEFIX_ADVANCING_FRONT, nullptr, nullptr);
        model.repairIntersectFace(true, nullptr, nullptr);
    }
    const double ours = now() - t0;
    const double oursCpu = cpuSelf() - c0;
    brokenmesh::Mesh written;
    written.vertices.reserve(mesh->m_vertices.size());
    for (const auto& v : mesh->m_vertices)
        written.vertices.push_back({v.x, v.y, v.z});
    for (std::size_t f = 0; f < mesh->m_indices.size() / 3; ++f)
        if (f >= mesh->m_faceFlags.size() || !mesh->m_faceFlags[f].test(bramesh::FACE_DELETED))
            written.triangles.push_back({mesh->m_indices[3 * f], mesh->m_indices[3 * f + 1], mesh->m_indices[3 * f + 2]});
    const std::string oursOut = (dir / (name + "-ours.stl")).string();
    brokenmesh::writeStl(oursOut, written);
    const std::string theirsOut = (dir / (name + "-admesh.stl")).string();
    const Admesh a = runAdmesh("--exact --nearby --remove-unconnected --fill-holes --normal-directions -b " + theirsOut +
                               " " + path);
    const Found afterOurs = checkFile(oursOut);
    const Found afterTheirs = checkFile(theirsOut);
    std::printf("repair %-21s wall ours %7.3f s admesh %7.3f s | cpu ours %7.3f s admesh %7.3f s\n", name.c_str(),
                ours, a.seconds, oursCpu, a.cpu);
    const Admesh none;
    row("  re-check of ours", afterOurs, none, "");
    row("  re-check of admesh's", afterTheirs, none, "");
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    // --check: the generated tori only, no real models and no repair road.
    const bool checkOnly = argc > 1 && std::string(argv[1]) == "--check";
    // --stages: the same tori, each stage of the check timed on its own.
    const bool stageTimes = argc > 1 && std::string(argv[1]) == "--stages";
    std::string error;
    const fs::path base = tes::log::privateTempDir(error);
    if (base.empty()) {
        std::fprintf(stderr, "no temporary folder: %s\n", error.c_str());
        return 1;
    }
    // Per run: two runs at once must not remove each other's files.
    const fs::path dir = base / ("brarepair-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    int rounds = 1;
    if (checkOnly)
        rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    const int cores = sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : 0;
    // The check runs its stages on the thread pool, one thread per core
    // this process may use; admesh has one thread whatever it is given.
    std::printf("ours: the check on %d core(s) of this process; admesh: single-threaded | %s\n", cores,
                rounds > 1 ? ("medians of " + std::to_string(rounds) + " alternating rounds").c_str() : "one round");
    std::printf("file triangles | wall: ours admesh | cpu: ours admesh ratio | ours/admesh per class (admesh: -1 = "
                "not reported)\n");
    std::vector<std::size_t> sizes = quick ? std::vector<std::size_t>{100000} : std::vector<std::size_t>{1000000, 5000000};
    if (stageTimes && argc > 2)
        sizes = {static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10))};
    // Rows of stage times per file: the first one pays for fresh pages.
    const int stageRounds = stageTimes && argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    std::vector<std::pair<std::string, std::string>> broken;
    for (std::size_t n : sizes) {
        const brokenmesh::Mesh torus = brokenmesh::wavyTorus(n);
        for (bool defects : {false, true}) {
            brokenmesh::Manifest man;
            const brokenmesh::Mesh m =
                defects ? brokenmesh::breakMesh(torus, brokenmesh::AllDefects, brokenmesh::Options{}, man) : torus;
            const std::string name = "torus" + std::to_string(n / 1000) + "k-" + (defects ? "broken" : "clean");
            const std::string path = (dir / (name + ".stl")).string();
            brokenmesh::writeStl(path, m);
            if (stageTimes) {
                for (int k = 0; k < stageRounds; ++k)
                    stages(name, path);
                continue;
            }
            Found f;
            Admesh a;
            checkRounds(path, rounds, f, a);
            row(name, f, a, defects ? compactManifest(man) : "");
            if (defects)
                broken.emplace_back(name, path);
        }
    }
    if (checkOnly || stageTimes) {
        fs::remove_all(dir);
        return 0;
    }
    const std::string data = TES_SOURCE_DIR "/tests/data/stl/";
    std::vector<std::pair<std::string, std::string>> real = {
        {"Spider", data + "Spider_binary.stl"},
        {"sphereWithHole", data + "sphereWithHole.stl"},
        {"Wuson", data + "Wuson.stl"},
        {"3DSMaxExport", data + "3DSMaxExport.STL"},
    };
    for (const char* s : {"M3_hex_nut", "box", "bunny", "cone", "cylinder", "pyramid", "sphere", "torus"})
        real.emplace_back(s, data + "prusa-shapes/" + s + ".stl");
    for (const auto& [name, path] : real) {
        if (!fs::exists(path))
            continue;
        row(name, checkFile(path), runAdmesh("--exact " + path), "");
    }
    for (const auto& [name, path] : broken)
        repairRoad(name, path, dir);
    for (const auto& [name, path] : real)
        if (fs::exists(path) && (name == "Spider" || name == "Wuson" || name == "sphereWithHole"))
            repairRoad(name, path, dir);
    fs::remove_all(dir);
    return 0;
}
