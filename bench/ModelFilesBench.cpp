// Model file loading: a 1M-triangle binary STL, the same mesh as ASCII STL
// and the largest textured 3MF of the test data, each beside Assimp's raw
// import of the same file (Assimp::Importer::ReadFile without
// post-processing, which is what `assimp info -r` does). Our loads weld
// equal vertices; Assimp's raw import does not. Goal: at most 0.3x.

#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using graph::model::MeshData;
using graph::model::PlacedMesh;

namespace {

double bestSeconds(const std::function<bool()>& run, int repeats)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run()) {
            return -1;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// A closed grid-tessellated torus of about `triangles` triangles whose
// corners are shared, as in real scanned or CAD meshes.
std::shared_ptr<MeshData> torus(std::size_t triangles)
{
    const int n = static_cast<int>(std::sqrt(triangles / 2.0));
    auto mesh = std::make_shared<MeshData>();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = 2 * M_PI * i / n, v = 2 * M_PI * j / n;
            mesh->vertices.emplace_back(float((40 + 15 * std::cos(v)) * std::cos(u)),
                                        float((40 + 15 * std::cos(v)) * std::sin(u)), float(15 * std::sin(v)));
        }
    }
    auto& f = mesh->subMeshes.emplace_back().facets;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const auto a = std::uint32_t(i * n + j), b = std::uint32_t(((i + 1) % n) * n + j),
                       c = std::uint32_t(((i + 1) % n) * n + (j + 1) % n), d = std::uint32_t(i * n + (j + 1) % n);
            f.insert(f.end(), {a, b, c, a, c, d});
        }
    }
    return mesh;
}

// The command-line tool itself, when installed (process start included).
double assimpCli(const std::string& path)
{
    if (std::system("command -v assimp > /dev/null 2>&1") != 0) {
        return -1;
    }
    const std::string cmd = "assimp info '" + path + "' -r > /dev/null 2>&1";
    return bestSeconds([&] { return std::system(cmd.c_str()) == 0; }, 3);
}

void row(const char* what, double ours, double assimp, const std::string& path, std::size_t triangles)
{
    std::printf("%-34s ours %8.1f ms   assimp raw %8.1f ms   ratio %.2fx   `assimp info -r` %8.1f ms   (%zu triangles)\n",
                what, ours * 1e3, assimp * 1e3, assimp > 0 ? ours / assimp : 0.0, assimpCli(path) * 1e3, triangles);
}

double assimpRaw(const std::string& path)
{
    return bestSeconds(
        [&] {
            Assimp::Importer importer;
            return importer.ReadFile(path, 0) != nullptr;
        },
        3);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const auto mesh = torus(1'000'000);
    const std::vector<PlacedMesh> models{{mesh}};
    for (bool binary : {true, false}) {
        const std::string path = QDir(dir.path()).filePath(binary ? "big_bin.stl" : "big_ascii.stl").toStdString();
        if (graph::model::StlFormat::save(path, models, binary, nullptr, nullptr) != 0) {
            std::printf("could not write %s\n", path.c_str());
            return 1;
        }
        std::size_t tris = 0;
        const double ours = bestSeconds(
            [&] {
                MeshData m;
                const bool ok = graph::model::StlFormat::load(path, m, nullptr, nullptr) == 0;
                tris = m.facetCount();
                return ok;
            },
            3);
        row(binary ? "STL binary, welded" : "STL ASCII, welded", ours, assimpRaw(path), path, tris);
    }
    const std::string threeMf = std::string(TES_SOURCE_DIR) + "/tests/data/3mf/sphere_logo.3mf";
    std::size_t tris = 0;
    const double ours = bestSeconds(
        [&] {
            std::vector<PlacedMesh> out;
            const bool ok = graph::model::ThreeMfFormat::load(threeMf, out, nullptr, nullptr) == 0;
            tris = ok ? out[0].mesh->facetCount() : 0;
            return ok;
        },
        5);
    row("3MF textured (sphere_logo.3mf)", ours, assimpRaw(threeMf), threeMf, tris);
    return 0;
}
