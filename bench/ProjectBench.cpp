// Project files: saving and opening a scene of one textured mesh of about
// 5M triangles (per-corner texture coordinates, a 1024 x 1024 texture),
// each beside a plain write and read of the same number of bytes through
// the C++ streams. Goal: within 2x of the plain copy. The opened project is
// checked against the saved scene (vertices, texture coordinates, facets,
// texture) after the timing, so a fast open that reads wrong fails.
// Then the open's stages are timed one by one on the opened mesh, each on
// this thread alone: first touch of fresh memory the size of its arrays,
// the level-plane search, the vertex normals and the box. The open runs the
// plane beside the normals, so its floor is the reading plus the longer of
// the two; bench/profile_stages.sh project splits the open itself.
//
// Usage: project_bench [triangles] [extra opens]   (the extra opens follow
// the figures and change none of them, so a profile is mostly the open)

#include <graph_model/ProjectManagerImpl.h>

#include <graph/Material.h>
#include <graph/MeshModel.h>
#include <graph/PublicFunc.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>
#include <graph/Scene.h>
#include <graph/Singleton.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall time of run, or -1 when it fails; `processor` gets the processor time
// of all the process's threads meanwhile, steadier than the wall time on a
// loaded machine.
double seconds(const std::function<bool()>& run, double* processor = nullptr)
{
    const double c0 = processorSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    if (!run())
        return -1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (processor)
        *processor = processorSeconds() - c0;
    return wall;
}

// A closed torus of about `triangles` triangles with one texture coordinate
// per corner.
std::shared_ptr<graph::RenderMesh> texturedTorus(std::size_t triangles)
{
    const int n = static_cast<int>(std::sqrt(triangles / 2.0));
    auto mesh = std::make_shared<graph::RenderMesh>("torus");
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double u = 2 * M_PI * i / n, v = 2 * M_PI * j / n;
            mesh->vertices().emplace_back(float((40 + 15 * std::cos(v)) * std::cos(u)),
                                          float((40 + 15 * std::cos(v)) * std::sin(u)), float(15 * std::sin(v)));
            mesh->coords().emplace_back(float(i) / n, float(j) / n);
        }
    auto sub = mesh->createSubMesh();
    auto& f = sub->facets();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const auto a = std::uint32_t(i * n + j), b = std::uint32_t(((i + 1) % n) * n + j),
                       c = std::uint32_t(((i + 1) % n) * n + (j + 1) % n), d = std::uint32_t(i * n + (j + 1) % n);
            f.insert(f.end(), {a, b, c, a, c, d});
        }
    sub->coordsIndices() = f;
    sub->setColorMode(graph::ColorMode::Texture);
    auto material = std::make_shared<graph::Material>();
    auto picture = std::make_shared<QImage>(1024, 1024, QImage::Format_RGBA8888);
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            picture->setPixel(x, y, qRgba(x & 255, y & 255, (x ^ y) & 255, 255));
    material->setTexture(picture);
    sub->setMaterial(material);
    mesh->updateBoundingBox();
    return mesh;
}

// What differs between the saved mesh and the opened project; empty when
// they agree.
std::string differences(const std::shared_ptr<graph::RenderMesh>& saved, const graph::Project* opened)
{
    if (!opened || opened->models.size() != 1)
        return "the opened project does not hold exactly one model";
    const auto model = std::dynamic_pointer_cast<graph::MeshModel>(opened->models.front());
    if (!model || !model->getModelMesh())
        return "the opened model holds no mesh";
    const auto& mesh = *model->getModelMesh();
    if (mesh.vertices() != saved->vertices())
        return "vertices differ";
    if (mesh.coords() != saved->coords())
        return "texture coordinates differ";
    if (mesh.subMeshes().size() != saved->subMeshes().size())
        return "sub-mesh counts differ";
    for (std::size_t k = 0; k < mesh.subMeshes().size(); ++k) {
        const auto& a = *mesh.subMeshes()[k];
        const auto& b = *saved->subMeshes()[k];
        if (a.facets() != b.facets() || a.coordsIndices() != b.coordsIndices())
            return "facets or their texture corners differ";
        if (a.colorMode() != b.colorMode())
            return "colour modes differ";
        const auto ta = a.material() ? a.material()->texture() : nullptr;
        const auto tb = b.material() ? b.material()->texture() : nullptr;
        if (!ta || !tb || ta->convertToFormat(QImage::Format_RGBA8888) != tb->convertToFormat(QImage::Format_RGBA8888))
            return "textures differ";
    }
    return {};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median wall time of `rounds` runs of `run`.
double medianSeconds(int rounds, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int k = 0; k < rounds; ++k)
        times.push_back(seconds([&] { return run(), true; }));
    return median(times);
}

// The open's stages one by one on the opened mesh, so a slow open names the
// stage in its way. Runs after the check: the plane and normals it writes
// are the ones the open wrote.
void stages(const graph::Project& opened, double open, double readPlain)
{
    const auto model = std::dynamic_pointer_cast<graph::MeshModel>(opened.models.front());
    const auto mesh = model->getModelMesh();
    std::size_t arrayBytes = mesh->vertices().size() * sizeof(mesh->vertices()[0]) +
                             mesh->coords().size() * sizeof(mesh->coords()[0]) +
                             mesh->normals().size() * sizeof(mesh->normals()[0]);
    for (const auto& sub : mesh->subMeshes())
        arrayBytes += (sub->facets().size() + sub->coordsIndices().size() + sub->normalIndices().size() +
                       sub->colorIndices().size() + sub->edges().size()) * sizeof(std::uint32_t);
    constexpr int rounds = 3;
    // What the kernel charges for pages the reader fills: a fresh block as
    // large as the mesh's arrays, each page written once.
    const double pages = medianSeconds(rounds, [&] {
        std::unique_ptr<char[]> block(new char[arrayBytes]);
        for (std::size_t k = 0; k < arrayBytes; k += 4096)
            block[k] = 1;
        volatile char keep = block[arrayBytes / 2];
        (void)keep;
    });
    const double plane = medianSeconds(rounds, [&] { graph::PublicFunc::calcMeshLevelPlane(mesh); });
    const double normals = medianSeconds(rounds, [&] { mesh->generateVertexNormal(); });
    const double box = medianSeconds(rounds, [&] { mesh->updateBoundingBox(); });
    const double floor = readPlain + std::max(plane, normals + box);
    std::printf("stages of the open, each alone on one thread (medians of %d):\n", rounds);
    std::printf("  %-44s %8.1f ms\n", "plain read of the file", readPlain * 1e3);
    std::printf("  %-44s %8.1f ms  (%.1f MB)\n", "first touch of fresh pages for the arrays", pages * 1e3,
                arrayBytes / 1e6);
    std::printf("  %-44s %8.1f ms\n", "level-plane search (sides, normals, regions)", plane * 1e3);
    std::printf("  %-44s %8.1f ms\n", "vertex normals", normals * 1e3);
    std::printf("  %-44s %8.1f ms\n", "bounding box", box * 1e3);
    std::printf("  %-44s %8.1f ms  (read + the longer of plane and normals + box), open / floor %.2fx\n",
                "floor with the plane beside the normals", floor * 1e3, floor > 0 ? open / floor : 0.0);
    std::printf("  in the way of 2x the plain read: %s\n",
                plane >= normals + box ? "the level-plane search on the critical path"
                                       : "the vertex normals and the box on the critical path");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::size_t triangles = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 5000000;
    QTemporaryDir dir;
    const std::string project = dir.filePath("scene.zqp").toStdString();
    const std::string plain = dir.filePath("plain.bin").toStdString();

    auto* scene = graph::Singleton<graph::Scene>::getInstance();
    scene->setProjNewTray("Base");
    auto mesh = texturedTorus(triangles);
    scene->addModel(std::make_shared<graph::MeshModel>(mesh), false);
    const std::size_t facets = mesh->facetCount();
    // The writer prints a sub-mesh's first colour indices; none here.
    graph::ProjectManagerImpl manager;

    const double save = seconds([&] {
        return manager.saveProject(QString::fromStdString(project), QImage(), nullptr, nullptr) == 0;
    });
    std::ifstream sized(project, std::ios::binary | std::ios::ate);
    const std::size_t bytes = static_cast<std::size_t>(sized.tellg());
    std::shared_ptr<graph::Project> read;
    double openProcessor = 0;
    const double open = seconds([&] {
        return manager.openProject(read, QString::fromStdString(project), nullptr, nullptr) == 0;
    }, &openProcessor);

    std::vector<char> buffer(bytes, 'x');
    const double write = seconds([&] {
        std::ofstream out(plain, std::ios::binary | std::ios::trunc);
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.close();
        return static_cast<bool>(out);
    });
    std::vector<char>().swap(buffer);
    double readProcessor = 0;
    const double readPlain = seconds([&] {
        std::ifstream in(plain, std::ios::binary);
        std::vector<char> back(bytes);
        in.read(back.data(), static_cast<std::streamsize>(back.size()));
        return static_cast<bool>(in);
    }, &readProcessor);

    const std::string wrong = open < 0 ? std::string("open failed") : differences(mesh, read.get());
    std::printf("project file: %zu triangles, %.1f MB\n", facets, bytes / 1e6);
    std::printf("opened project against the saved scene: %s\n", wrong.empty() ? "the same" : wrong.c_str());
    std::printf("%-22s %8.1f ms   plain write %8.1f ms   ratio %.2fx (goal 2x)\n", "save .zqp", save * 1e3,
                write * 1e3, write > 0 ? save / write : 0.0);
    std::printf("%-22s %8.1f ms   plain read  %8.1f ms   ratio %.2fx (goal 2x)\n", "open .zqp", open * 1e3,
                readPlain * 1e3, readPlain > 0 ? open / readPlain : 0.0);
    std::printf("%-22s %8.1f ms   plain read  %8.1f ms   (processor time, all threads)\n", "open .zqp", openProcessor * 1e3,
                readProcessor * 1e3);
    if (open >= 0 && wrong.empty())
        stages(*read, open, readPlain);
    const int extraOpens = argc > 2 ? std::atoi(argv[2]) : 0;
    for (int k = 0; k < extraOpens && open >= 0; ++k) {
        std::shared_ptr<graph::Project> again;
        if (manager.openProject(again, QString::fromStdString(project), nullptr, nullptr) != 0)
            return 1;
    }
    return save < 0 || open < 0 || !wrong.empty() ? 1 : 0;
}
