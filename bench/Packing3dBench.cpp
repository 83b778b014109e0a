// 3D packing on a fixed set of real parts: voxelisation, the packer's
// Z-direction and annealing searches with and without nesting, the flat
// layout, and voxelising 1M triangles. Prints one line per run.
//
// Usage: packing3d_bench --parts LIST --shapes DIR --assimp DIR [--seeds N]
//                        [--intervals "1 0.5"] [--iterations "10 50"] [--modes "1 2"]
//        packing3d_bench --parts LIST --shapes DIR --assimp DIR --write-parts DIR
//        packing3d_bench --parts LIST --shapes DIR --assimp DIR --flat INTERVAL
//        packing3d_bench --footprint FILE.stl
//        packing3d_bench --triangles
// LIST: one part a line, "shapes:<file> <largest extent mm> <copies>" or
// "assimp:<file> ...".

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bramesh/Mesh.h"
#include "packing3D/PackingPro.h"
#include "packing3D/SimilarModelComp.h"
#include "packing3D/Voxelizer.h"

using namespace packing3D;

namespace {

// Tray size in mm. The floor is 180 x 120 = 21600 mm2, the base that pack divides by for
// utilisation.
constexpr float kTrayX = 180.0f, kTrayY = 120.0f, kTrayZ = 100.0f;

// One copy of one part. Its index in the parts vector serves as its item id, and copies share one
// mesh; box and volume are those of the scaled mesh.
struct Part
{
    std::string name;
    std::shared_ptr<bramesh::Mesh> mesh;
    bramesh::AABB box;
    double volume = 0.0;
};

double seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time of this process: the figure that holds on a shared machine.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time, summed over all threads, so a parallel stretch can show more
    // processor than wall seconds.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is a high-water mark for the whole process and never
    // falls, so a later line can still show an earlier run's peak.
    return double(usage.ru_maxrss) / 1024.0;
}

// Tells binary from text by the exact file size, not by a leading "solid", which binary headers
// may also hold. A binary file of 12 facets has 84 + 12 * 50 = 684 bytes. An unreadable file
// yields an empty mesh, which loadParts tests for.
std::shared_ptr<bramesh::Mesh> readStl(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto mesh = std::make_shared<bramesh::Mesh>();
    // Each corner gets a vertex of its own, so nothing is shared between facets and facet t uses
    // indices 3t to 3t + 2.
    auto add = [&](float x, float y, float z) {
        mesh->m_indices.push_back(std::uint32_t(mesh->m_vertices.size()));
        mesh->m_vertices.push_back({x, y, z});
    };
    std::uint32_t count = 0;
    if (data.size() >= 84)
        std::memcpy(&count, data.data() + 80, 4);
    // Widening count before the product keeps it from wrapping at 32 bits: 100 million facets
    // already need 5e9 bytes.
    if (data.size() >= 84 && data.size() == 84 + std::size_t(count) * 50) {
        for (std::uint32_t t = 0; t < count; ++t) {
            float v[9];
            // Skips the 12 bytes of the facet normal and copies nine floats. memcpy is needed
            // because records of 50 bytes leave floats unaligned: facet 1's corners start at byte
            // 146.
            std::memcpy(v, data.data() + 84 + std::size_t(t) * 50 + 12, sizeof(v));
            for (int k = 0; k < 3; ++k)
                add(v[3 * k], v[3 * k + 1], v[3 * k + 2]);
        }
        return mesh;
    }
    std::istringstream text(data);
    std::string word;
    // Text form: everything but the word "vertex" and the three numbers after it is passed over,
    // normals included.
    while (text >> word)
        if (word == "vertex") {
            float x, y, z;
            text >> x >> y >> z;
            add(x, y, z);
        }
    return mesh;
}

// Writes the binary layout readStl accepts: 48 bytes of floats and 2 of attribute per facet. They
// go out separately because a struct of both would be padded to 52 bytes.
void writeStl(const std::string& path, const bramesh::Mesh& mesh)
{
    std::ofstream out(path, std::ios::binary);
    char header[80] = {};
    out.write(header, 80);
    const std::uint32_t count = std::uint32_t(mesh.m_indices.size() / 3);
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (std::uint32_t t = 0; t < count; ++t) {
        float v[12] = {};
        for (int k = 0; k < 3; ++k) {
            const auto& p = mesh.m_vertices[mesh.m_indices[3 * t + std::uint32_t(k)]];
            // The first three floats, the normal, stay zero; corner 1 lands in v[6] to v[8].
            v[3 + 3 * k] = p.x, v[4 + 3 * k] = p.y, v[5 + 3 * k] = p.z;
        }
        out.write(reinterpret_cast<const char*>(v), sizeof(v));
        const std::uint16_t attr = 0;
        out.write(reinterpret_cast<const char*>(&attr), 2);
    }
}

bramesh::AABB boxOf(const bramesh::Mesh& mesh)
{
    // Starts from the invalid box so that the origin is not drawn in; a mesh without vertices
    // returns it unchanged.
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& v : mesh.m_vertices)
        box.merge(bramesh::AABB(v, v));
    return box;
}

// Sums the signed tetrahedra between the origin and each facet; for a closed mesh the parts
// outside it cancel, wherever it lies. The facet (1,0,0), (0,1,0), (0,0,1) adds 1/6. Doubles limit
// the rounding in that cancelling, and the absolute value accepts inward winding.
double volumeOf(const bramesh::Mesh& mesh)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.m_indices.size(); i += 3) {
        const auto& a = mesh.m_vertices[mesh.m_indices[i]];
        const auto& b = mesh.m_vertices[mesh.m_indices[i + 1]];
        const auto& c = mesh.m_vertices[mesh.m_indices[i + 2]];
        sum += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6.0;
    }
    return std::fabs(sum);
}

// Returns one entry per copy. A part that cannot be read is reported and left out, so the indices
// stay without gaps.
std::vector<Part> loadParts(const std::string& list, const std::string& shapes, const std::string& assimp)
{
    std::vector<Part> parts;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string ref;
        float size = 0;
        int copies = 0;
        fields >> ref >> size >> copies;
        const auto colon = ref.find(':');
        // Any prefix but "assimp" means the shapes directory. A reference without a colon is
        // looked up there whole, since npos + 1 wraps to 0.
        const std::string dir = ref.substr(0, colon) == "assimp" ? assimp : shapes;
        auto source = readStl(dir + "/" + ref.substr(colon + 1));
        if (source->m_indices.empty()) {
            std::fprintf(stderr, "cannot read %s\n", ref.c_str());
            continue;
        }
        const bramesh::AABB b = boxOf(*source);
        const bramesh::Vector3 s = b.getSize();
        // The largest extent becomes the listed size: a 20 x 10 x 5 part listed at 40 gets scale 2
        // and ends as 40 x 20 x 10, with its minimum corner at the origin.
        const float scale = size / std::max({s.x, s.y, s.z});
        for (auto& v : source->m_vertices)
            v = (v - b.min) * scale;
        // Box and volume are measured again here, after scaling; b still holds the old extents.
        Part part{ref, source, boxOf(*source), volumeOf(*source)};
        for (int k = 0; k < copies; ++k)
            parts.push_back(part);
    }
    return parts;
}

std::vector<std::shared_ptr<PackItem>> voxelise(const std::vector<Part>& parts, float interval, double& secondsTaken)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<PackItem>> items;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto item = std::make_shared<PackItem>();
        // The id is the index in parts, not in items, so it stays right when an earlier part
        // fails; pack looks volumes up by it. Ids have 16 bits, and pack numbers its nested blocks
        // after the parts, so both together must fit.
        item->m_itemId = std::uint16_t(i);
        item->m_aabb = parts[i].box;
        // fillInner runs only when the voxelisation succeeded; either failure drops the item from
        // the list.
        if (!Voxelizer::voxelizeMesh(parts[i].mesh, bramesh::Matrix4::identity, parts[i].box, interval, item, true,
                                     false) ||
            !item->fillInner(false)) {
            std::fprintf(stderr, "voxelisation of %s failed\n", parts[i].name.c_str());
            Voxelizer::isForceStop(false);
            continue;
        }
        items.push_back(item);
    }
    secondsTaken = seconds(t0);
    return items;
}

// Fresh copies of voxelised items (the packer turns items in place).
std::vector<std::shared_ptr<PackItem>> copies(const std::vector<std::shared_ptr<PackItem>>& items)
{
    std::vector<std::shared_ptr<PackItem>> out;
    for (const auto& item : items) {
        auto c = std::make_shared<PackItem>();
        // Sizes the grid before the bits are assigned. The item's m_pos is not carried over, so a
        // copy does not inherit an earlier placement.
        c->init(item->m_sizeX, item->m_sizeY, item->m_sizeZ, item->m_cellSize);
        c->m_bits = item->m_bits;
        c->m_itemId = item->m_itemId;
        c->m_aabb = item->m_aabb;
        c->m_boxSize = item->m_boxSize;
        // These three calls take no arguments and work on the item itself, so they come after its
        // grid and bits are filled in.
        c->calFillRate();
        c->getFreeDegree();
        c->calProject();
        c->m_blindDir = item->m_blindDir;
        std::copy(std::begin(item->m_blindCount), std::end(item->m_blindCount), std::begin(c->m_blindCount));
        out.push_back(c);
    }
    return out;
}

// One run's figures. time and cpu cover the same span; fill and height come from the packer, while
// utilisation is worked out from the mesh volumes. parked counts parts, not blocks.
struct RunResult
{
    float fill = 0, height = 0;
    double utilisation = 0, time = 0, cpu = 0;
    int parked = 0;
};

// Packs one setting with one seed. With nesting, parts are first joined into blocks, and the
// packer then sees the blocks and the parts left free; afterwards each block is counted as its
// members again.
RunResult pack(const std::vector<Part>& parts, const std::vector<std::shared_ptr<PackItem>>& voxels, float interval,
               int mode, int iterations, bool nesting, std::uint32_t seed)
{
    // Copied before the clocks start, so every run begins from the same items and the copying is
    // not timed.
    auto items = copies(voxels);
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuSeconds();
    std::vector<std::shared_ptr<PackItem>> packList = items;
    std::vector<std::vector<packResult_t>> members;
    std::vector<std::shared_ptr<PackItem>> blocks;
    if (nesting) {
        SimilarModelComp nest(items, kTrayX, kTrayY, kTrayZ, interval, kTrayY);
        nest.similarPack(kTrayZ, interval);
        std::vector<int> freeIds;
        nest.getCompResult(blocks, freeIds, members);
        // Rebuilt from the free items, in their old order, and then the blocks; a part inside a
        // block must not also be packed by itself.
        packList.clear();
        for (const auto& item : items)
            if (std::find(freeIds.begin(), freeIds.end(), item->m_itemId) != freeIds.end())
                packList.push_back(item);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            // Block ids follow the part ids: with 40 parts, block 1 gets id 41, and the result
            // loop turns 41 back into members[1].
            blocks[b]->m_itemId = std::uint16_t(parts.size() + b);
            packList.push_back(blocks[b]);
        }
    }
    PackingPro packer(packList, kTrayY, kTrayX, kTrayY, kTrayZ, interval, false, false, false);
    packer.setRandomSeed(seed);
    packer.doPack(iterations, mode, bramesh::AABB({0, 0, 0}, {kTrayX, kTrayY, kTrayZ}), nullptr, nullptr);
    RunResult r;
    std::vector<unsigned> floor;
    std::vector<packmaterial_t> regions;
    const auto& results = packer.getResult(r.fill, r.height, floor, regions);
    r.time = seconds(t0);
    r.cpu = cpuSeconds() - c0;
    double placedVolume = 0;
    int placed = 0;
    for (const auto& res : results) {
        // A negative x or y marks an item without a place. When that is a block, all its members
        // go uncounted.
        if (res.position.x < 0 || res.position.y < 0)
            continue;
        if (res.id >= int(parts.size())) {
            for (const auto& m : members[std::size_t(res.id) - parts.size()]) {
                placedVolume += parts[std::size_t(m.id)].volume;
                ++placed;
            }
        } else {
            placedVolume += parts[std::size_t(res.id)].volume;
            ++placed;
        }
    }
    // Measured against all parts, so a part whose voxelisation failed counts as parked too.
    r.parked = int(parts.size()) - placed;
    // 216000 mm3 placed at a height of 20 mm gives 216000 / (21600 * 20) = 0.5. A height of zero,
    // when nothing stands in the tray, gives 0 instead of a division by zero.
    r.utilisation = r.height > 0 ? placedVolume / (double(kTrayX) * kTrayY * r.height) : 0.0;
    return r;
}

// Lays all items on a floor of 600 x 600 mm and returns the area, in mm2, of the rectangle from
// the floor's origin to the farthest item edges. Gaps inside it count.
double flatFootprint(const std::vector<std::shared_ptr<PackItem>>& voxels, float interval, int& parked, double& time)
{
    auto items = copies(voxels);
    int tallest = 0;
    for (const auto& item : items)
        tallest = std::max(tallest, item->m_sizeZ);
    const float floorSide = 600.0f;
    const double c0 = cpuSeconds();
    // The height leaves two cells above the tallest item: 40 cells at 0.5 mm give 21 mm.
    PackingPro packer(items, 0, floorSide, floorSide, float(tallest + 2) * interval, interval, false, false, false);
    packer.setRandomSeed(1);
    packer.doPack_2DLayout(1, bramesh::AABB(), ORDER_Z0XY, nullptr, nullptr);
    time = cpuSeconds() - c0;
    int maxX = 0, maxY = 0;
    parked = 0;
    // Reads the positions from the items themselves, since the packer was given these same
    // pointers.
    for (const auto& item : items) {
        if (item->m_pos.x < 0 || item->m_pos.y < 0) {
            ++parked;
            continue;
        }
        maxX = std::max(maxX, item->m_pos.x + item->m_sizeX);
        maxY = std::max(maxY, item->m_pos.y + item->m_sizeY);
    }
    // Cells to mm2: 200 x 150 cells at 0.5 mm are 100 x 75 mm, or 7500 mm2.
    return double(maxX) * maxY * interval * interval;
}

void triangles()
{
    // A sphere of 1M triangles, 100 mm across.
    auto mesh = std::make_shared<bramesh::Mesh>();
    // 500 x 1000 quads of two triangles make the million. The first and last rings shrink to the
    // poles, so one triangle of each quad there has practically no area.
    const int rings = 500, segments = 1000;
    const float r = 50.0f;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const float t = 3.14159265f * float(i) / float(rings), p = 6.2831853f * float(j) / float(segments);
            mesh->m_vertices.push_back({r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // The modulo closes the seam: at j = 999 the neighbour is column 0 of the same ring.
            const std::uint32_t a = std::uint32_t(i * segments + j), b = std::uint32_t(i * segments + (j + 1) % segments);
            mesh->m_indices.insert(mesh->m_indices.end(), {a, a + segments, b, b, a + segments, b + segments});
        }
    const bramesh::AABB box({-r, -r, -r}, {r, r, r});
    // The coarse grid goes first because the peak never falls; in the other order both lines would
    // show the fine grid's peak.
    for (const float cell : {0.3f, 0.1f}) {
        auto item = std::make_shared<PackItem>();
        double c0 = cpuSeconds();
        const bool ok = Voxelizer::voxelizeMesh(mesh, bramesh::Matrix4::identity, box, cell, item, true, false);
        const double tv = cpuSeconds() - c0;
        c0 = cpuSeconds();
        item->fillInner(false);
        const double tf = cpuSeconds() - c0;
        std::printf("voxelise %zu triangles at %.1f mm: %s, grid %d x %d x %d, cpu %.2f s; fill interior cpu %.2f s, "
                    "fill rate %.3f; peak %.0f MiB\n",
                    mesh->m_indices.size() / 3, cell, ok ? "ok" : "failed", item->m_sizeX, item->m_sizeY,
                    item->m_sizeZ, tv, tf, item->m_fillRate, peakMiB());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> opt;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        // A key takes the next argument as its value unless that starts with a dash; otherwise it
        // gets "1", as --triangles does. A list such as "1 0.5" must be quoted to arrive as one
        // argument.
        opt[key] = i + 1 < argc && argv[i + 1][0] != '-' ? argv[++i] : "1";
    }
    // The packer's trace lines go to standard output; keep the figures apart.
    std::FILE* report = fdopen(dup(fileno(stdout)), "w");
    // Line buffering brings each result out as soon as it is ready, even into a pipe or a file.
    std::setvbuf(report, nullptr, _IOLBF, 0);
    // Must follow the dup above: freopen closes the old stream, and only the duplicate still leads
    // to the original output.
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    auto say = [&](const char* fmt, auto... args) { std::fprintf(report, fmt, args...); };

    if (opt.count("--footprint")) {
        auto mesh = readStl(opt["--footprint"]);
        const bramesh::Vector3 s = boxOf(*mesh).getSize();
        say("footprint %.1f mm2 (%.1f x %.1f)\n", double(s.x) * s.y, double(s.x), double(s.y));
        return 0;
    }
    if (opt.count("--triangles")) {
        std::fclose(stdout);
        // triangles prints with printf, so stdout is pointed back at the kept stream.
        stdout = report;
        triangles();
        return 0;
    }
    const auto parts = loadParts(opt["--parts"], opt["--shapes"], opt["--assimp"]);
    if (parts.empty()) {
        say("no parts\n");
        return 1;
    }
    if (opt.count("--flat")) {
        const float interval = std::stof(opt["--flat"]);
        double tv = 0, time = 0;
        int parked = 0;
        const double foot = flatFootprint(voxelise(parts, interval, tv), interval, parked, time);
        say("flat layout at %.1f mm: footprint %.1f mm2, %d parked, cpu %.2f s\n", double(interval), foot, parked, time);
        return 0;
    }
    if (opt.count("--write-parts")) {
        // The number in the file name is the part's index, and each copy gets a file of its own.
        for (std::size_t i = 0; i < parts.size(); ++i)
            writeStl(opt["--write-parts"] + "/part" + std::to_string(i) + ".stl", *parts[i].mesh);
        return 0;
    }
    double total = 0;
    for (const auto& p : parts)
        total += p.volume;
    say("%zu parts, %.0f mm3 in all; tray %.0f x %.0f x %.0f mm\n", parts.size(), total, double(kTrayX), double(kTrayY),
        double(kTrayZ));
    const int seeds = opt.count("--seeds") ? std::stoi(opt["--seeds"]) : 5;
    std::vector<float> intervals{1.0f, 0.5f};
    if (opt.count("--intervals")) {
        intervals.clear();
        std::istringstream in(opt["--intervals"]);
        // Reads until extraction fails, so the list ends at its last number or at the first word
        // that is not one.
        for (float v; in >> v;)
            intervals.push_back(v);
    }
    std::vector<int> iterationList{10, 50};
    if (opt.count("--iterations")) {
        iterationList.clear();
        std::istringstream in(opt["--iterations"]);
        for (int v; in >> v;)
            iterationList.push_back(v);
    }
    std::vector<int> modes{1, 2};
    if (opt.count("--modes")) {
        modes.clear();
        std::istringstream in(opt["--modes"]);
        for (int v; in >> v;)
            modes.push_back(v);
    }
    // The defaults make 2 intervals x 2 modes x 2 iteration counts x with and without nesting x 5
    // seeds = 80 packings. Each interval is voxelised once, and pack and flatFootprint work on
    // copies.
    for (const float interval : intervals) {
        double tv = 0;
        const auto voxels = voxelise(parts, interval, tv);
        say("\ninterval %.1f mm: voxelised %zu parts in %.2f s, peak %.0f MiB\n", double(interval), voxels.size(), tv,
            peakMiB());
        int flatParked = 0;
        double flatTime = 0;
        const double foot = flatFootprint(voxels, interval, flatParked, flatTime);
        say("  flat layout: footprint %.0f mm2, %d parked, cpu %.2f s\n", foot, flatParked, flatTime);
        for (const int mode : modes)
            for (const int iterations : iterationList)
                for (const bool nesting : {false, true}) {
                    std::vector<RunResult> runs;
                    // Seeds count from 1, and at least one run is made even for --seeds 0, because
                    // runs.front() below needs it.
                    for (int s = 1; s <= std::max(1, seeds); ++s)
                        runs.push_back(pack(parts, voxels, interval, mode, iterations, nesting, std::uint32_t(s)));
                    // The leading figure in each column is the run with seed 1, not a mean; the
                    // brackets give the lowest and highest over all seeds.
                    const RunResult& f = runs.front();
                    // Turns each field into double, so the whole-number parked count shares this
                    // code and is printed with %.0f. The first run replaces both starting limits.
                    auto spread = [&](auto get) {
                        double lo = 1e300, hi = -1e300;
                        for (const auto& r : runs) {
                            lo = std::min(lo, double(get(r)));
                            hi = std::max(hi, double(get(r)));
                        }
                        return std::make_pair(lo, hi);
                    };
                    const auto fs = spread([](const RunResult& r) { return r.fill; });
                    const auto us = spread([](const RunResult& r) { return r.utilisation; });
                    const auto hs = spread([](const RunResult& r) { return r.height; });
                    const auto ts = spread([](const RunResult& r) { return r.cpu; });
                    const auto ps = spread([](const RunResult& r) { return r.parked; });
                    say("  mode %d, %2d iterations, %s: fill %.3f [%.3f..%.3f], utilisation %.3f [%.3f..%.3f], "
                        "height %.1f mm [%.1f..%.1f], parked %d [%.0f..%.0f], cpu %.2f s [%.2f..%.2f] (wall %.2f s), peak %.0f MiB\n",
                        mode, iterations, nesting ? "nesting   " : "no nesting", double(f.fill), fs.first, fs.second,
                        f.utilisation, us.first, us.second, double(f.height), hs.first, hs.second, f.parked, ps.first,
                        ps.second, f.cpu, ts.first, ts.second, f.time, peakMiB());
                }
    }
    return 0;
}
