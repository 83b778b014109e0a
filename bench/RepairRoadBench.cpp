// The repair roads on small inputs that a user waits for: the worker's
// default (voxel) road, the mesh-only road and the library's whole-file
// repair, on a textured 12-triangle cube with one flipped face, a
// 1,216-triangle sphere with six flipped faces, a clean box and a hollow
// box, and, when the file is there, a 99,675-triangle scan with five holes,
// 987 repeated and 8 flipped faces (read at run time from SCAN_STL, by
// default the shared test data's scan-holes-duplicates-flips.stl; its
// licence keeps it out of the tree) and an 11,244-triangle CAD part with a
// hole of 138 rim edges round a sharp fold (FOLD_STL, by default the shared
// fold-hole-fandisk.stl, out of the tree for the same reason) and a
// 3,919-triangle scanned cow with one hole of 145 rim edges round a sharp
// fold, 28 % of its faces gone (COW_STL, by default the shared
// fold-hole-cow.stl, out of the tree for the same reason), welded and
// re-centred as the model manager sends them, and OpenCASCADE's TR12J part
// (in the tree) with a hole of 69 rim edges round its 176-degree corner,
// whose every fill passes through a thin wall the missing surface wrapped,
// and the scanned elephant (in the tree) with a hole round one of its
// sharpest folds whose every fill crowds the fold's edges, and the scanned
// bull (in the tree) with a large hole round a fold that leaves one face
// standing alone in it.
// Goal: the worker's default
// road under 10 s on the flipped cube; the scan mended on the surface (about
// 100,000 triangles) on both worker roads in no more time than MeshFix's
// 7.5 s, the CAD part (about 12,000 triangles) in no more than its 0.09 s.
//
// The elephant's rows follow with holes cut round its folds as the road
// tests cut them, each with its rims wound like the scan and with the faces
// on its cut rims turned.
//
// With BEFORE_DIR set to an earlier build folder (its bin/Tolvik and
// Frameworks/libHalvane.so), the same runs go through that build too and
// the ratios are printed side by side, with whether both wrote the same
// bytes.
//
// Usage: repair_road_bench
// Environment: BEFORE_DIR, SCAN_STL, FOLD_STL, COW_STL.

#include "BrokenMesh.h"
#include "StlFiles.h"
#include "WireSupport.h"

#include "logging/PrivateTempDir.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
    double seconds = 0;
    int code = -1;
    std::size_t triangles = 0;
    std::uint64_t digest = 0;
};

std::uint64_t fileDigest(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::uint64_t h = 1469598103934665603ull;
    if (!f)
        return 0;
    for (int c; (c = std::fgetc(f)) != EOF;)
        h = (h ^ std::uint64_t(c)) * 1099511628211ull;
    std::fclose(f);
    return h;
}

Outcome worker(const std::string& program, const QStringList& arguments, const std::string& output)
{
    Outcome o;
    const auto start = Clock::now();
    QProcess p;
    p.start(QString::fromStdString(program), arguments);
    p.waitForFinished(-1);
    o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (o.code == 0) {
        repairwire::Mesh out;
        repairwire::readMesh(QString::fromStdString(output), out);
        o.triangles = out.indices.size() / 3;
        o.digest = fileDigest(output);
    }
    return o;
}

using RepairFile = int (*)(const char*, const char*);
using Init = void (*)();

Outcome wholeFile(const std::string& library, const std::string& in, const std::string& out)
{
    Outcome o;
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::printf("  cannot load %s: %s\n", library.c_str(), dlerror());
        return o;
    }
    const auto init = reinterpret_cast<Init>(dlsym(handle, "halvane_init"));
    const auto repair = reinterpret_cast<RepairFile>(dlsym(handle, "halvane_repair"));
    if (init)
        init();
    const auto start = Clock::now();
    o.code = repair ? repair(in.c_str(), out.c_str()) : -1;
    o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (o.code == 0) {
        o.triangles = tolviktest::readStl(out).indices.size() / 3;
        o.digest = fileDigest(out);
    }
    return o; // left loaded: its worker threads may still be parked
}

repairwire::Mesh texturedFlippedCube()
{
    repairwire::Mesh m = tolviktest::box(20);
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            const float* p = &m.positions[3 * m.indices[3 * t + k]];
            m.cornerUvs.insert(m.cornerUvs.end(), {(p[0] + p[2]) / 40.0f, (p[1] + p[2]) / 40.0f});
        }
    repairwire::Material texture;
    texture.color = {1, 1, 1, 1};
    texture.width = 4;
    texture.height = 4;
    for (int i = 0; i < 16; ++i)
        texture.pixels.insert(texture.pixels.end(), {std::uint8_t(i * 16), std::uint8_t(255 - i * 16), 128, 255});
    m.materials.push_back(texture);
    m.faceMaterials.assign(12, 0);
    std::swap(m.indices[3 * 5 + 1], m.indices[3 * 5 + 2]);
    std::swap(m.cornerUvs[6 * 5 + 2], m.cornerUvs[6 * 5 + 4]);
    std::swap(m.cornerUvs[6 * 5 + 3], m.cornerUvs[6 * 5 + 5]);
    return m;
}

repairwire::Mesh flippedSphere()
{
    repairwire::Mesh m;
    tolviktest::appendSphere(m, 0, 0, 0, 10, 20, 32); // 1,216 triangles
    for (std::size_t f : {100, 101, 300, 301, 700, 900})
        std::swap(m.indices[3 * f + 1], m.indices[3 * f + 2]);
    return m;
}

repairwire::Mesh hollowBox()
{
    repairwire::Mesh m = tolviktest::box(20);
    tolviktest::appendBox(m, 5, 5, 5, 15, 15, 15, true);
    return m;
}

// A model as the model manager sends it: equal positions one vertex, the
// box's centre at the origin.
repairwire::Mesh sent(const repairwire::Mesh& soup)
{
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < soup.positions.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], soup.positions[i]);
        hi[i % 3] = std::max(hi[i % 3], soup.positions[i]);
    }
    repairwire::Mesh m;
    std::map<std::array<float, 3>, std::uint32_t> ids;
    for (std::size_t v = 0; v + 2 < soup.positions.size(); v += 3) {
        const std::array<float, 3> p = {soup.positions[v], soup.positions[v + 1], soup.positions[v + 2]};
        const auto [it, fresh] = ids.emplace(p, static_cast<std::uint32_t>(ids.size()));
        if (fresh)
            for (int k = 0; k < 3; ++k)
                m.positions.push_back(p[k] - (lo[k] + hi[k]) / 2);
        m.indices.push_back(it->second);
    }
    return m;
}

// A model file as sent; empty when the file is not there. variable names
// the file, shared the shared test data's file in its stead.
repairwire::Mesh sentModel(const char* variable, const char* shared)
{
    const char* path = std::getenv(variable);
    const std::string file = path && *path ? path : std::string("/work/shared/testdata/repair/") + shared;
    if (!std::filesystem::exists(file))
        return {};
    return sent(tolviktest::readStl(file));
}

// The TR12J part with its thin-wall hole, 100th faces repeated and 8
// flipped, as sent.
repairwire::Mesh thinWallHole(const std::filesystem::path& dir)
{
    brokenmesh::Mesh part;
    if (!brokenmesh::readStl(TES_SOURCE_DIR "/tests/data/stl/occt/TR12J_OCC.stl", part))
        return {};
    const brokenmesh::Mesh broken =
        brokenmesh::scanDefects(part, {{101, 0.1417f}}, 100, int(part.triangles.size() / 8));
    const std::string file = (dir / "thin-wall-hole.stl").string();
    if (!brokenmesh::writeStl(file, broken))
        return {};
    return sent(tolviktest::readStl(file));
}

// The scanned elephant (in the tree) with a hole round one of its sharpest
// folds, whose every fill crowds the fold's edges, 40th faces repeated and
// 500th flipped, as sent.
repairwire::Mesh crowdedFoldHole(const std::filesystem::path& dir)
{
    brokenmesh::Mesh scan;
    if (!brokenmesh::readOff(TES_SOURCE_DIR "/tests/data/off/elephant-with-folded-holes.off", scan))
        return {};
    const brokenmesh::Mesh broken = brokenmesh::scanDefects(scan, {{2155, 0.05f}}, 40, 500);
    const std::string file = (dir / "crowded-fold-hole.stl").string();
    if (!brokenmesh::writeStl(file, broken))
        return {};
    return sent(tolviktest::readStl(file));
}

// The scanned bull (in the tree), 100 mm long, with a hole of 27 % of its
// faces round one of its sharpest folds that leaves one face standing
// alone in it, held by its corners, as sent.
repairwire::Mesh faceStandingInAHole(const std::filesystem::path& dir)
{
    brokenmesh::Mesh bull;
    if (!brokenmesh::readOff(TES_SOURCE_DIR "/tests/data/off/bull.off", bull))
        return {};
    for (brokenmesh::Vec3& p : bull.vertices) {
        p.x *= 100.0f;
        p.y *= 100.0f;
        p.z *= 100.0f;
    }
    const std::string file = (dir / "face-standing-in-a-hole.stl").string();
    if (!brokenmesh::writeStl(file, brokenmesh::scanDefects(bull, {{468, 0.30f}}, 1 << 30, 1 << 30)))
        return {};
    return sent(tolviktest::readStl(file));
}

struct Input {
    const char* name;
    repairwire::Mesh mesh;
};

// The scanned elephant (in the tree) with holes round its folds, as the
// road tests cut them among 40th repeated and 500th flipped faces, each
// with its rims wound like the scan and with every face on its cut rims
// turned, as sent.
void addTurnedRimRows(const std::filesystem::path& dir, std::vector<Input>& inputs)
{
    static std::deque<std::string> names;
    brokenmesh::Mesh scan;
    if (!brokenmesh::readOff(TES_SOURCE_DIR "/tests/data/off/elephant-with-folded-holes.off", scan))
        return;
    const std::pair<std::vector<brokenmesh::BallHole>, const char*> rows[] = {
        {{{2155, 0.05f}}, "2155"}, {{{1452, 0.05f}}, "1452"}, {{{2507, 0.08f}}, "2507"},
        {{{347, 0.04f}, {2551, 0.03f}}, "347+2551"}, {{{2338, 0.04f}, {2551, 0.03f}}, "2338+2551"},
        {{{2535, 0.04f}, {2551, 0.03f}}, "2535+2551"}, {{{2136, 0.08f}}, "2136"}, {{{2645, 0.07f}}, "2645"},
        {{{1645, 0.10f}}, "1645"}};
    for (const auto& [holes, id] : rows) {
        const brokenmesh::Mesh clean = brokenmesh::scanDefects(scan, holes, 40, 500);
        for (const bool turned : {false, true}) {
            names.push_back(std::string("elephant hole ") + id + (turned ? ", rim turned" : ", clean rim"));
            const std::string file = (dir / "elephant-rows.stl").string();
            if (brokenmesh::writeStl(file, turned ? brokenmesh::turnCutRims(clean, scan) : clean))
                inputs.push_back({names.back().c_str(), sent(tolviktest::readStl(file))});
        }
    }
}

void row(const char* what, const Outcome& before, const Outcome& after, bool haveBefore)
{
    if (haveBefore)
        std::printf("%-44s before %8.2f s (code %d, %zu tri)  after %8.3f s (code %d, %zu tri)  ratio %.1fx  %s\n", what,
                    before.seconds, before.code, before.triangles, after.seconds, after.code, after.triangles,
                    after.seconds > 0 ? before.seconds / after.seconds : 0.0,
                    before.digest == after.digest ? "same bytes" : "BYTES DIFFER");
    else
        std::printf("%-44s after %8.3f s (code %d, %zu tri)\n", what, after.seconds, after.code, after.triangles);
}

} // namespace

int main()
{
    std::string error;
    const std::filesystem::path dir = tes::log::privateTempDir(error) / ("repair-road-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const char* beforeDir = std::getenv("BEFORE_DIR");
    const bool haveBefore = beforeDir && *beforeDir;
    const std::string now = TES_RUNTIME_DIR;
    const std::string before = haveBefore ? std::string(beforeDir) : std::string();

    std::vector<Input> inputs = {{"textured cube, one flipped face (12)", texturedFlippedCube()},
                                 {"sphere, six flipped faces (1,216)", flippedSphere()},
                                 {"clean box (12)", tolviktest::box(20)},
                                 {"hollow box (24)", hollowBox()}};
    if (repairwire::Mesh s = sentModel("SCAN_STL", "scan-holes-duplicates-flips.stl"); !s.indices.empty())
        inputs.push_back({"scan, holes, repeated, flipped (99,675)", std::move(s)});
    else
        std::printf("(no scan file: its rows are left out)\n");
    if (repairwire::Mesh f = sentModel("FOLD_STL", "fold-hole-fandisk.stl"); !f.indices.empty())
        inputs.push_back({"CAD part, hole round a fold (11,244)", std::move(f)});
    else
        std::printf("(no fold-hole file: its rows are left out)\n");
    if (repairwire::Mesh c = sentModel("COW_STL", "fold-hole-cow.stl"); !c.indices.empty())
        inputs.push_back({"scan, large hole round a fold (3,919)", std::move(c)});
    else
        std::printf("(no large fold-hole file: its rows are left out)\n");
    inputs.push_back({"CAD part, hole wrapping a thin wall (26,415)", thinWallHole(dir)});
    inputs.push_back({"scan, hole whose fills crowd a fold (4,311)", crowdedFoldHole(dir)});
    inputs.push_back({"scan, face standing in a large hole (9,025)", faceStandingInAHole(dir)});
    addTurnedRimRows(dir, inputs);
    std::printf("Worker default road (voxel at the default size):\n");
    for (const Input& input : inputs) {
        const std::string in = (dir / "in.vmr").string(), out = (dir / "out.vmr").string();
        repairwire::Mesh copy = input.mesh;
        repairwire::writeMesh(QString::fromStdString(in), copy);
        const QStringList args = {QString::fromStdString(in), QString::fromStdString(out)};
        const Outcome b = haveBefore ? worker(before + "/bin/Tolvik", args, out) : Outcome{};
        const Outcome a = worker(now + "/Tolvik", args, out);
        row(input.name, b, a, haveBefore);
    }
    std::printf("Worker mesh-only road:\n");
    for (const Input& input : inputs) {
        const std::string in = (dir / "in.vmr").string(), out = (dir / "out.vmr").string();
        repairwire::Mesh copy = input.mesh;
        repairwire::writeMesh(QString::fromStdString(in), copy);
        const QStringList args = {QString::fromStdString(in), QString::fromStdString(out), "--mesh-only"};
        const Outcome b = haveBefore ? worker(before + "/bin/Tolvik", args, out) : Outcome{};
        const Outcome a = worker(now + "/Tolvik", args, out);
        row(input.name, b, a, haveBefore);
    }
    std::printf("Whole-file repair (halvane_repair, STL):\n");
    for (const Input& input : inputs) {
        const std::string in = (dir / "in.stl").string(), out = (dir / "out.stl").string();
        tolviktest::writeStl(input.mesh, in);
        const Outcome b = haveBefore ? wholeFile(before + "/Frameworks/libHalvane.so", in, out) : Outcome{};
        const Outcome a = wholeFile(now + "/../Frameworks/libHalvane.so", in, out);
        row(input.name, b, a, haveBefore);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
