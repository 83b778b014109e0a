// Writes the print-job file of a tray holding one textured mesh of 1M and of
// 5M triangles and reads it back with the engine's job reader; prints the
// file size, write and read times and throughput.
#include "PrxFileWriter.h"

#include "TriMesh.h"
#include "utils/PrxLoader.h"

#include "common/ConfigParser.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace prx = graph::prx;

// A square grid of side n cells in the XY plane, two triangles per cell,
// texture coordinates spanning the grid.
struct TexturedGrid {
    std::vector<float> vertices;
    std::vector<float> uvs;
    std::vector<std::uint32_t> facets;

    explicit TexturedGrid(std::uint64_t triangles)
    {
        const auto n = static_cast<std::uint32_t>(std::ceil(std::sqrt(triangles / 2.0)));
        const float cell = 100.0f / static_cast<float>(n);
        for (std::uint32_t y = 0; y <= n; ++y) {
            for (std::uint32_t x = 0; x <= n; ++x) {
                vertices.insert(vertices.end(), {x * cell, y * cell, 0.5f * std::sin(x * 0.01f)});
                uvs.insert(uvs.end(), {float(x) / float(n), float(y) / float(n)});
            }
        }
        facets.reserve(6ull * n * n);
        for (std::uint32_t y = 0; y < n; ++y) {
            for (std::uint32_t x = 0; x < n; ++x) {
                const std::uint32_t a = y * (n + 1) + x;
                facets.insert(facets.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
            }
        }
    }
};

QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_RGBA8888);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgba(x & 255, y & 255, (x ^ y) & 255, 255));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run(std::uint64_t triangles, const QString& path, const std::string& config)
{
    const TexturedGrid grid(triangles);
    prx::MeshView mesh;
    mesh.vertices = grid.vertices.data();
    mesh.vertexCount = grid.vertices.size() / 3;
    mesh.uvs = grid.uvs.data();
    mesh.uvCount = grid.uvs.size() / 2;
    prx::FaceGroupView group;
    group.facets = grid.facets.data();
    group.triangleCount = grid.facets.size() / 3;
    group.uvIndices = grid.facets.data();
    group.materialType = prx::MaterialType::Texture;
    mesh.groups = {group};

    prx::Sections sections;
    sections.config = config;
    sections.textures = {png(1024)};
    prx::IndexEntry entry;
    entry.backgroundColor = 6;
    entry.infillColor = 6;
    for (int i = 0; i < 4; ++i)
        entry.matrix[i * 5] = 1.0f;
    entry.matrix[3] = 100.0f;
    entry.matrix[7] = 50.0f;
    sections.modelIndex = prx::modelIndexJson({entry});

    auto start = std::chrono::steady_clock::now();
    {
        std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
        out.exceptions(std::ios::badbit | std::ios::failbit);
        prx::writeSections(out, sections);
        const std::uint64_t table = prx::beginModelTable(out, 1);
        const std::uint64_t record = prx::writeMeshRecord(out, mesh);
        prx::fillModelTable(out, table, {record});
    }
    const double writeSeconds = seconds(start);
    const double megabytes = static_cast<double>(QFileInfo(path).size()) / (1 << 20);

    start = std::chrono::steady_clock::now();
    Ambrine::slicer_config_t cfg{};
    Ambrine::PrxLoader loader;
    loader.loadConfig(path, cfg);
    Ambrine::model_data_t models;
    loader.loadModels(path, cfg, models);
    const double readSeconds = seconds(start);
    const std::size_t faces = models.meshRefs.empty() ? 0 : models.meshRefs[0].mesh->data->groups[0].faces.size();

    std::printf("prx textured %.1fM triangles: file %.1f MB, write %.3f s (%.0f MB/s), read back %.3f s "
                "(%zu faces)\n",
                static_cast<double>(group.triangleCount) / 1e6, megabytes, writeSeconds, megabytes / writeSeconds,
                readSeconds, faces);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    Ambrine::slicer_config_t config{};
    Ambrine::ConfigParser parser;
    parser.set_default(config);
    std::ostringstream text;
    parser.save(text, config);
    for (std::uint64_t triangles : {1'000'000ull, 5'000'000ull})
        run(triangles, dir.filePath("bench.prx"), text.str());
    return 0;
}
