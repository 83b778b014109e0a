// Writes the print-job file (job writer, with cm.png and the task file) of a
// tray holding one textured mesh of 1M and of 5M triangles and reads it back
// with the engine's job reader; prints the file size, write and read times.
#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

#include "TriMesh.h"
#include "utils/PrxLoader.h"

#include "common/ConfigParser.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// A square grid of side n cells in the XY plane, two triangles per cell,
// texture coordinates spanning the grid.
struct TexturedGrid {
    std::vector<float> vertices;
    std::vector<float> uvs;
    std::vector<std::uint32_t> facets;

    // The side count is rounded up, so the grid holds at least the triangles asked for: 1,000,000
    // gives n = 708 and 1,002,528 triangles, 5,000,000 gives n = 1582 and 5,005,448.
    explicit TexturedGrid(std::uint64_t triangles)
    {
        const auto n = static_cast<std::uint32_t>(std::ceil(std::sqrt(triangles / 2.0)));
        const float cell = 100.0f / static_cast<float>(n);
        for (std::uint32_t y = 0; y <= n; ++y) {
            for (std::uint32_t x = 0; x <= n; ++x) {
                // The sine of the column index gives the sheet a gentle relief up to 0.5 either
                // way, so its box has a height.
                vertices.insert(vertices.end(), {x * cell, y * cell, 0.5f * std::sin(x * 0.01f)});
                uvs.insert(uvs.end(), {float(x) / float(n), float(y) / float(n)});
            }
        }
        facets.reserve(6ull * n * n);
        for (std::uint32_t y = 0; y < n; ++y) {
            for (std::uint32_t x = 0; x < n; ++x) {
                // Rows are n + 1 vertices apart, not n. With n = 2 the cell at x = 1, y = 1 has a
                // = 4 and yields 4, 5, 8 and 4, 8, 7, both counter-clockwise seen from above.
                const std::uint32_t a = y * (n + 1) + x;
                facets.insert(facets.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
            }
        }
    }
};

// An opaque test pattern that varies at every pixel; the masks wrap each channel after 256 pixels,
// so x = 300 gives red 44.
QImage picture(int side)
{
    QImage image(side, side, QImage::Format_RGBA8888);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgba(x & 255, y & 255, (x ^ y) & 255, 255));
    }
    return image;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run(std::uint64_t triangles, const QString& folder)
{
    const TexturedGrid grid(triangles);
    auto mesh = std::make_shared<graph::RenderMesh>();
    for (std::size_t i = 0; i < grid.vertices.size(); i += 3)
        mesh->vertices().emplace_back(grid.vertices[i], grid.vertices[i + 1], grid.vertices[i + 2]);
    for (std::size_t i = 0; i < grid.uvs.size(); i += 2)
        mesh->coords().emplace_back(grid.uvs[i], grid.uvs[i + 1]);
    auto sub = mesh->createSubMesh();
    sub->facets() = grid.facets;
    // The grid writes one texture coordinate per vertex in the same order, so the position indices
    // serve for the coordinates too.
    sub->coordsIndices() = grid.facets;
    sub->setColorMode(graph::ColorMode::Texture);
    auto material = std::make_shared<graph::Material>();
    material->setTexture(std::make_shared<QImage>(picture(1024)));
    sub->setMaterial(material);
    // The vertices were appended straight into the mesh's array, so the box is worked out here,
    // before the model is built on the mesh.
    mesh->updateBoundingBox();
    auto model = std::make_shared<graph::MeshModel>(mesh);
    model->setColorMode(graph::ColorMode::Texture, false);
    model->setTranslation({100, 50, 0});

    graph::PrxParam param;
    Ambrine::ConfigParser().set_default(param.sliceConfig);
    param.paths.outputDir = folder;
    param.paths.jobFile = folder + "/bench.prx";
    param.thumbnail = picture(280);
    param.previewImage = picture(800);

    // Only the save is timed; the grid, the pictures and the default settings are ready by now.
    auto start = std::chrono::steady_clock::now();
    graph::PrxParser().savePrx(param, {model});
    const double writeSeconds = seconds(start);
    const double megabytes = static_cast<double>(QFileInfo(param.paths.jobFile).size()) / (1 << 20);

    // The read time covers both loads. The configuration comes first because loadModels takes the
    // cfg it fills.
    start = std::chrono::steady_clock::now();
    Ambrine::slicer_config_t cfg{};
    Ambrine::PrxLoader loader;
    loader.loadConfig(param.paths.jobFile, cfg);
    Ambrine::model_data_t models;
    loader.loadModels(param.paths.jobFile, cfg, models);
    const double readSeconds = seconds(start);
    // Counts the first group of the first mesh only, 0 when no model came back; it should match
    // the grid's triangle count.
    const std::size_t faces = models.meshRefs.empty() ? 0 : models.meshRefs[0].mesh->data->groups[0].faces.size();

    std::printf("prx textured %.1fM triangles: file %.1f MB, write %.3f s (%.0f MB/s), read back %.3f s "
                "(%zu faces)\n",
                static_cast<double>(grid.facets.size() / 3) / 1e6, megabytes, writeSeconds, megabytes / writeSeconds,
                readSeconds, faces);
}

} // namespace

int main()
{
    // Both runs use the same job file name in this folder, which is deleted with its contents when
    // main returns.
    QTemporaryDir dir;
    for (std::uint64_t triangles : {1'000'000ull, 5'000'000ull})
        run(triangles, dir.path());
    return 0;
}
