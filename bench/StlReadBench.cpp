// Reading two Boolean operands from binary STL files (two spheres of about
// 100k triangles, 5 MB each) through the model reader (the parser, the weld
// and the render mesh with its normals, box and edge lines) beside a plain
// read and weld of the same files: the whole file read, each record's corners
// welded through a reserved std::unordered_map. Rounds alternate between the
// two; the medians and the ratio are printed, then the reader's stages
// timed one by one. Goal: at most 1.2x.
//
// Usage: stl_read_bench [rounds]

#include <graph/MeshEdge.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>
#include <graph/Simple3DObject.h>
#include <graph_model/ModelParsers.h>
#include <graph_model/RenderMeshConvert.h>
#include <graph_model/StlFormat.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t writeSphere(const std::string& path, float shift)
{
    const auto mesh = graph::Simple3DObject::makeSphere(25.0f, 226, 226);
    std::ofstream out(path, std::ios::binary);
    char header[80] = "stl read bench operand";
    out.write(header, 80);
    std::uint32_t count = 0;
    for (const auto& sub : mesh->subMeshes())
        count += std::uint32_t(sub->facets().size() / 3);
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (const auto& sub : mesh->subMeshes()) {
        const auto& f = sub->facets();
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            float rec[12] = {};
            for (int k = 0; k < 3; ++k) {
                const auto& v = mesh->vertices()[f[i + k]];
                rec[3 + 3 * k] = v.x + shift;
                rec[4 + 3 * k] = v.y;
                rec[5 + 3 * k] = v.z;
            }
            char bytes[50] = {};
            std::memcpy(bytes, rec, sizeof rec);
            out.write(bytes, 50);
        }
    }
    return count;
}

struct Key
{
    float x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct KeyHash
{
    std::size_t operator()(const Key& k) const
    {
        std::uint32_t u[3];
        std::memcpy(u, &k, 12);
        std::uint64_t h = u[0] * 0x9E3779B97F4A7C15ull;
        h = (h ^ u[1]) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ u[2]) * 0x165667B19E3779F9ull;
        return std::size_t(h ^ (h >> 29));
    }
};

// The floor: what any reader must do to hand over an indexed mesh.
std::size_t plainReadAndWeld(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(std::size_t(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(count);
    indices.reserve(std::size_t(count) * 3);
    std::unordered_map<Key, std::uint32_t, KeyHash> map;
    map.reserve(count);
    for (std::uint32_t t = 0; t < count; ++t) {
        const char* rec = bytes.data() + 84 + 50 * std::size_t(t) + 12;
        for (int k = 0; k < 3; ++k) {
            Key key;
            std::memcpy(&key, rec + 12 * k, 12);
            const auto [it, fresh] = map.try_emplace(key, std::uint32_t(vertices.size()));
            if (fresh)
                vertices.push_back({key.x, key.y, key.z});
            indices.push_back(it->second);
        }
    }
    return indices.size() / 3;
}

std::size_t modelReader(const std::string& path)
{
    auto mesh = std::make_shared<graph::RenderMesh>("operand");
    if (graph::STLParser(nullptr).loadMesh(mesh, path, nullptr) != 0)
        return 0;
    return std::size_t(mesh->facetCount());
}

// The process's processor time: on a busy machine it shows the work done
// where the wall clock also shows the waiting.
double processorSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The reader's stages one by one, so a profile can name what costs: the
// file parsed and welded, the render mesh filled, its normals, box and edges.
void stages(const std::string& a, const std::string& b, int rounds)
{
    enum { Parse, Fill, Normals, Box, Edges, Count };
    const char* names[Count] = {"parse and weld", "render mesh filled", "normals", "box", "edge lines"};
    std::vector<double> t[Count];
    for (int r = 0; r < rounds; ++r) {
        double sum[Count] = {};
        for (const std::string* path : {&a, &b}) {
            auto t0 = Clock::now();
            graph::model::MeshData data;
            graph::model::StlFormat::load(*path, data, nullptr, nullptr);
            sum[Parse] += since(t0);
            t0 = Clock::now();
            auto mesh = std::make_shared<graph::RenderMesh>("operand");
            mesh->vertices() = std::move(data.vertices);
            mesh->createSubMesh()->facets() = std::move(data.subMeshes[0].facets);
            sum[Fill] += since(t0);
            t0 = Clock::now();
            mesh->generateNormal();
            sum[Normals] += since(t0);
            t0 = Clock::now();
            mesh->updateBoundingBox();
            sum[Box] += since(t0);
            t0 = Clock::now();
            graph::MeshEdge().extractEdge(mesh, nullptr, nullptr);
            sum[Edges] += since(t0);
        }
        for (int k = 0; k < Count; ++k)
            t[k].push_back(sum[k]);
    }
    std::printf("  stages of the model reader, medians for both files:\n");
    for (int k = 0; k < Count; ++k)
        std::printf("    %-20s %7.2f ms\n", names[k], median(t[k]) * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QTemporaryDir dir;
    const std::string a = QDir(dir.path()).filePath("a.stl").toStdString();
    const std::string b = QDir(dir.path()).filePath("b.stl").toStdString();
    const std::size_t triangles = writeSphere(a, 0.0f) + writeSphere(b, 12.5f);
    std::vector<double> plain, ours, plainCpu, oursCpu;
    for (int r = 0; r < rounds + 1; ++r) {
        auto t0 = Clock::now();
        double c0 = processorSeconds();
        const std::size_t p = plainReadAndWeld(a) + plainReadAndWeld(b);
        const double tp = since(t0);
        const double cp = processorSeconds() - c0;
        t0 = Clock::now();
        c0 = processorSeconds();
        const std::size_t m = modelReader(a) + modelReader(b);
        const double tm = since(t0);
        const double cm = processorSeconds() - c0;
        if (p != triangles || m != triangles) {
            std::printf("read %zu / %zu triangles of %zu\n", p, m, triangles);
            return 1;
        }
        if (r > 0) { // the first round warms the page cache and the allocator
            plain.push_back(tp);
            ours.push_back(tm);
            plainCpu.push_back(cp);
            oursCpu.push_back(cm);
        }
    }
    const auto minmax = [](const std::vector<double>& v) { return std::minmax_element(v.begin(), v.end()); };
    const auto [pl, ph] = minmax(plain);
    const auto [ol, oh] = minmax(ours);
    std::printf("two binary STL operands, %zu triangles, %d rounds\n", triangles, rounds);
    std::printf("  plain read and weld  median %7.1f ms  (%.1f-%.1f)\n", median(plain) * 1e3, *pl * 1e3, *ph * 1e3);
    std::printf("  model reader         median %7.1f ms  (%.1f-%.1f)\n", median(ours) * 1e3, *ol * 1e3, *oh * 1e3);
    std::printf("  ratio %.2fx (goal <= 1.2x)\n", median(ours) / median(plain));
    std::printf("  goal: %s\n", median(ours) <= 1.2 * median(plain) ? "met" : "not met (stages below)");
    std::printf("  processor time, all threads: plain %.1f ms, model reader %.1f ms\n", median(plainCpu) * 1e3,
                median(oursCpu) * 1e3);
    stages(a, b, rounds);
    return 0;
}
