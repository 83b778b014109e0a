// The voxel dither export of a textured ellipsoid on the printer's raster:
// the in-process road phase by phase (flattening, grids through the repair
// library, painting, image list) with peak memory, then the Ostrel road on
// the same job. Optionally writes the mesh as STL for a side-by-side run of
// another slicer (bench/compare_voxel_export.sh).
//
// Usage: voxel_export_bench [triangles=1000000] [radius-mm=10] [height-mm=5]
//                           [layer-mm=0.015] [out.stl]
#include "Grid.h"

#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

#include "common/ConfigParser.h"
#include "common/VoxelMaterialImage.h"
#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "halvane/halvane.h"
#include "logging/PrivateTempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace graph;

namespace {

// On Linux ru_maxrss counts KiB, so dividing by 1024 gives MiB. It is a high-water mark that never
// falls, and for RUSAGE_CHILDREN it is the largest single child already waited for, not a sum over
// children.
double peakMiB(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// A UV ellipsoid standing on z = 0 around the raster's centre, its texture
// a coloured checker; about `want` triangles.
std::shared_ptr<MeshModel> ellipsoid(long want, double radius, double height, const char* stlPath)
{
    // The first and last rows get segs triangles and the rows between them 2 * segs, which makes 4
    // * rings * (rings - 1) in all. For want = 1000000 that is 500 rings, 1000 segments and 998000
    // triangles; the floor of 2 rings still gives a closed body of 8.
    const long rings = std::max(2L, std::lround(std::sqrt(double(want) / 4.0)));
    const long segs = 2 * rings;
    const double pi = std::acos(-1.0), rz = height / 2;
    auto mesh = std::make_shared<RenderMesh>();
    auto& v = mesh->vertices();
    auto& uv = mesh->coords();
    for (long r = 0; r <= rings; ++r) {
        const double phi = pi * double(r) / double(rings);
        // The last column repeats the positions of the first with u = 1 instead of 0, so the
        // texture does not run backwards across the seam. A row is therefore segs + 1 vertices
        // long, the stride that at() uses below.
        for (long s = 0; s <= segs; ++s) {
            const double th = 2 * pi * double(s) / double(segs);
            v.emplace_back(float(radius * std::sin(phi) * std::cos(th)), float(radius * std::sin(phi) * std::sin(th)),
                           float(rz - rz * std::cos(phi)));
            uv.emplace_back(float(s) / float(segs), float(r) / float(rings));
        }
    }
    auto sub = mesh->createSubMesh();
    auto& f = sub->facets();
    const auto at = [&](long r, long s) { return std::uint32_t(r * (segs + 1) + s); };
    for (long r = 0; r < rings; ++r)
        for (long s = 0; s < segs; ++s) {
            // The first and last rings shrink to a pole, so a triangle with two corners there
            // would have no area and is left out. Corners run counter-clockwise seen from outside,
            // which keeps the normals pointing outwards.
            if (r > 0)
                f.insert(f.end(), {at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            if (r + 1 < rings)
                f.insert(f.end(), {at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    // Positions and texture coordinates were appended in step, so one index list serves both.
    sub->coordsIndices() = f;
    sub->setColorMode(ColorMode::Texture);
    auto picture = std::make_shared<QImage>(1024, 1024, QImage::Format_RGBA8888);
    // Squares of 64 pixels; x / 4 and y / 4 reach 255 at pixel 1023, so the shading stays within
    // QColor's range.
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            picture->setPixelColor(x, y, ((x / 64 + y / 64) % 2) ? QColor(x / 4, 255 - y / 4, 128)
                                                                 : QColor(255, y / 4, x / 4));
    auto material = std::make_shared<Material>();
    material->setTexture(picture);
    sub->setMaterial(material);
    mesh->updateBoundingBox();
    if (stlPath) {
        QFile out(QString::fromLocal8Bit(stlPath));
        if (out.open(QIODevice::WriteOnly)) {
            char header[80] = "voxel bench ellipsoid";
            out.write(header, 80);
            // Binary STL has an 80-byte header, a 32-bit count and 50 bytes a triangle. The
            // numbers go out in the machine's own byte order, which fits the format on a
            // little-endian machine.
            const std::uint32_t n = std::uint32_t(f.size() / 3);
            out.write(reinterpret_cast<const char*>(&n), 4);
            for (std::size_t t = 0; t < f.size(); t += 3) {
                // The first three floats are the normal and stay zero; the corners fill floats 3
                // to 11.
                float rec[12] = {0, 0, 0};
                for (int k = 0; k < 3; ++k) {
                    const auto& p = v[f[t + std::size_t(k)]];
                    rec[3 + 3 * k] = p.x + 90.0f; // PrusaSlicer's display centre
                    rec[4 + 3 * k] = p.y + 60.0f;
                    rec[5 + 3 * k] = p.z;
                }
                out.write(reinterpret_cast<const char*>(rec), 48);
                out.write("\0\0", 2);
            }
        }
    }
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColorMode(ColorMode::Texture, false);
    // The same index goes into grid->infillColorIndex_ in main, where the in-process road sets up
    // its grid by hand.
    model->setInfillColorIndex(1);
    return model;
}

// The repair library's own lines during the grids phase, each with the
// seconds since that phase began: where inside it the time goes.
QElapsedTimer g_gridClock;
void libraryLine(const char* line)
{
    // Flushed line by line, so progress shows during a long grids phase even when the output goes
    // to a pipe or a file.
    std::printf("  %7.2f s  %s\n", double(g_gridClock.nsecsElapsed()) / 1e9, line);
    std::fflush(stdout);
}

// Processor time of this process so far (user + system), in seconds: the
// figure that other work on a shared machine skews least.
double cpuSeconds()
{
    // The time of all threads is added up, so a phase that runs in parallel can show more cpu
    // seconds than elapsed ones. Child processes are not in it.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long triangles = argc > 1 ? std::atol(argv[1]) : 1000000;
    const double radius = argc > 2 ? std::atof(argv[2]) : 10.0;
    const double height = argc > 3 ? std::atof(argv[3]) : 5.0;
    const float layer = argc > 4 ? float(std::atof(argv[4])) : 0.015f;
    const char* stl = argc > 5 ? argv[5] : nullptr;

    PrxParam param;
    Ambrine::ConfigParser().load(QStringLiteral(TES_SOURCE_DIR) + "/resources/engine/ambrine.cfg", param.sliceConfig);
    // These two settings come after load(), so that they win over what the configuration file
    // says.
    param.sliceConfig.dither.enable = true;
    param.sliceConfig.precision.layerHeight = layer;
    QTemporaryDir scratch(tes::log::privateTempPath() + "/voxel-bench-XXXXXX");
    param.paths.imageListJson = scratch.filePath("in-process.images.json");
    const auto& p2i = param.sliceConfig.poly2img;
    std::printf("raster %d x %d px over %.1f x %.1f mm, layers %.3f mm; textured ellipsoid %.1f mm radius, %.1f mm "
                "high\n",
                p2i.pixelX, p2i.pixelY, double(p2i.sizeX), double(p2i.sizeY), double(layer), radius, height);

    QElapsedTimer t;
    t.start();
    auto model = ellipsoid(triangles, radius, height, stl);
    std::printf("mesh: %llu triangles, made in %.2f s\n",
                (unsigned long long)(model->getModelMesh()->subMeshes()[0]->facets().size() / 3), t.elapsed() / 1000.0);
    std::fflush(stdout);

    PrxParser parser;
    // Readings at the phase borders: before flattening, then after set-up, grids, painting and the
    // image list. Each phase's cost is the difference of two neighbours, so flattening and set-up
    // share one figure. Making the mesh comes before the first reading and is not counted.
    double cpu[5];
    cpu[0] = cpuSeconds();
    t.restart();
    // Fills param.vdbInfo, which the grids phase reads below. Both roads use this one flattening,
    // so its time is added to both totals.
    parser.getVdbInfo(param, {model});
    const double flatten = t.elapsed() / 1000.0;

    // In process, phase by phase, as the export runs them.
    t.restart();
    if (!Grid::init(param.sliceConfig))
        return 1;
    const double setup = t.elapsed() / 1000.0;
    cpu[1] = cpuSeconds();
    QTemporaryDir grids(tes::log::privateTempPath() + "/halvane-XXXXXX");
    auto grid = std::make_shared<Grid>();
    grid->infillColorIndex_ = 1;
    grid->colorIndex_ = 1;
    grid->copyOffsets_ = {{0, 0, 0}};
    halvane_set_log_callback(libraryLine);
    g_gridClock.start();
    t.restart();
    // A copy, so that param still holds the flattened matrix for the helper road, whatever is done
    // through the pointer.
    bramesh::Matrix4 transform = param.vdbInfo.matrices[0];
    if (!grid->Halvane(grids.path(), std::vector<const VelmoraAdapterStorage*>{&param.vdbInfo.storages[0]}, param.sliceConfig.color.colorThickness, 0.0f,
                       transform.data(), 0))
        return 1;
    const double voxels = t.elapsed() / 1000.0;
    // Ends the library's progress lines with the phase that g_gridClock times.
    halvane_set_log_callback(nullptr);
    cpu[2] = cpuSeconds();
    std::vector<std::shared_ptr<Grid>> all{grid};
    VoxelPaintJob paint;
    // The job holds a plain pointer to the local list, so the list must outlive the painting.
    paint.grids = &all;
    paint.pixelX = p2i.pixelX;
    paint.pixelY = p2i.pixelY;
    paint.folder = scratch.filePath("part");
    QDir().mkpath(paint.folder);
    VoxelPaintResult painted;
    t.restart();
    if (paintVoxelLayers(paint, painted) != 0)
        return 1;
    const double painting = t.elapsed() / 1000.0;
    cpu[3] = cpuSeconds();
    t.restart();
    saveVoxelResult(param.paths.imageListJson, painted.images, painted.boxes);
    const double list = t.elapsed() / 1000.0;
    cpu[4] = cpuSeconds();
    const double inProcess = flatten + setup + voxels + painting + list;
    // Read before the helper road starts: the peak cannot fall again, and that road also runs code
    // in this process.
    const double inProcessPeak = peakMiB(RUSAGE_SELF);
    // Both the pointer and the list own the grid, so both must let go before its memory is free
    // for the helper road.
    grid.reset();
    all.clear();

    // The helper road on the same job.
    PrxParser::setHelperFolder(QStringLiteral(TES_RUNTIME_DIR));
    // A list file of its own, so the helper road does not write over the in-process one.
    param.paths.imageListJson = scratch.filePath("helper.images.json");
    t.restart();
    const int helper = parser.saveShapeDitherResult_VoxelBlock_Proxy(param, false);
    const double helperSeconds = t.elapsed() / 1000.0;

    std::printf("\nphase                    seconds  cpu s\n");
    std::printf("flatten + set-up         %7.2f %6.2f\n", flatten + setup, cpu[1] - cpu[0]);
    std::printf("grids (repair library)   %7.2f %6.2f\n", voxels, cpu[2] - cpu[1]);
    std::printf("paint %4zu layers         %7.2f %6.2f\n", painted.images.size(), painting, cpu[3] - cpu[2]);
    std::printf("image list               %7.2f %6.2f\n", list, cpu[4] - cpu[3]);
    std::printf("in process total         %7.2f %6.2f   peak %.0f MiB (this process)\n", inProcess, cpu[4] - cpu[0],
                inProcessPeak);
    // No cpu figure here, since cpuSeconds() does not see child processes.
    std::printf("Ostrel road total        %7.2f   peak %.0f MiB (Ostrel), result %d\n", helperSeconds + flatten,
                peakMiB(RUSAGE_CHILDREN), helper);
    // Above 1 the helper road is the slower one: 21 s plus 1 s of flattening against 20 s in
    // process gives 1.10, just within the goal.
    std::printf("Ostrel / in process      %7.2f   (goal <= 1.1)\n", (helperSeconds + flatten) / inProcess);
    std::printf("load average at the end: ");
    QFile load("/proc/loadavg");
    if (load.open(QIODevice::ReadOnly))
        std::printf("%s", load.readLine().constData());
    // The exit code tells whether the helper road succeeded; missing the goal does not change it.
    return helper == 0 ? 0 : 1;
}
