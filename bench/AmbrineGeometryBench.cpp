// Slicing engine geometry: slicing and rasterising a generated triangle mesh
// at 0.02 mm layers, the per-layer offset/union cost, and the layer store's
// block throughput and peak memory. Prints its figures.
// Usage: ambrine_geometry_bench [triangles in millions ...] (default: 1 and 5)

#include "Infill.h"
#include "Poly2Img.h"
#include "Polygon.h"
#include "PreSupport.h"
#include "Slice.h"
#include "SliceData.h"
#include "SliceUtils.h"
#include "Support.h"
#include "SurfaceOverlay.h"
#include "TriMesh.h"

#include "common/ConfigParser.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <omp.h>

using namespace Ambrine;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The high-water mark of the whole process, which never falls: a figure printed after a later
// bench includes the peaks of the earlier ones.
long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

Point3i32 mm(double x, double y, double z)
{
    return {toUnits(float(x)), toUnits(float(y)), toUnits(float(z))};
}

// A UV sphere of radius r standing on z = 0 with about `triangles` faces.
std::vector<Point3i32> sphere(double r, long triangles)
{
    // The face count is 2 * segments * (rings - 1), close to 4 * rings². For 1,000,000 asked,
    // rings is 500 and segments 1000, which gives 998,000 faces. The floor of 8 keeps tiny
    // requests a closed solid.
    const int rings = std::max(8, int(std::sqrt(triangles / 4.0)));
    const int segments = 2 * rings;
    std::vector<Point3i32> s;
    s.reserve(size_t(segments) * rings * 6);
    // j runs from the top pole (z = 2r) down to the bottom one (z = 0), i around the axis. Points
    // are worked out anew for each corner, so the result is a soup of three points per face with
    // no sharing.
    auto p = [&](int i, int j) {
        const double th = M_PI * j / rings, ph = 2 * M_PI * i / segments;
        return mm(r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), r + r * std::cos(th));
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const Point3i32 a = p(i, j), b = p(i, j + 1), c = p(i + 1, j + 1), d = p(i + 1, j);
            // Each pole collapses one edge of its quads: a and d coincide at j = 0, b and c at the
            // last j. The triangle that would have no area is left out there.
            if (j > 0)
                s.insert(s.end(), {a, b, d});
            if (j < rings - 1)
                s.insert(s.end(), {b, c, d});
        }
    return s;
}

void benchSlicing(long triangles)
{
    slicer_config_t cfg;
    // Defaults first, then the changes that narrow the run to plain slicing at 0.02 mm without
    // support.
    ConfigParser(Variant::Engine).set_default(cfg);
    cfg.size.enable = false;
    cfg.support.enable = false;
    cfg.precision.layerHeight = 0.02f;
    cfg.poly2img.extraBlankPixel = 0;

    auto t0 = Clock::now();
    std::vector<Point3i32> soup = sphere(20.0, triangles);
    const size_t faces = soup.size() / 3;
    auto data = std::make_shared<TriMeshData>(soup, 0xffffffffu);
    auto mesh = std::make_shared<TriMesh>(soup, data);
    std::printf("mesh: %zu triangles, weld + adjacency %.2f s\n", faces, seconds(t0));

    model_data_t models;
    tri_mesh_ref_t ref;
    ref.surfaceColorMode = 1;
    ref.mesh = mesh;
    ref.box[0] = mesh->box[0];
    ref.box[1] = mesh->box[1];
    // meshRefs and meshModels get one entry each, in step, and both are handed to Slice together.
    models.meshRefs.push_back(ref);
    models.meshModels.push_back(opt_model_t{});

    slice_data_t run;
    run.config = cfg;
    std::vector<int> thick, planes;
    // Shows the mesh line at once, before the long slicing run, even when stdout is a pipe.
    std::fflush(stdout);
    // Fills the layer tables; the length of thick sets the number of layers, so the store can be
    // sized only after this call.
    SliceUtils::getSliceHeights(cfg, models, thick, planes);
    run.layers.init(int(thick.size()));
    const int total = run.layers.size();
    const int threads = omp_get_max_threads();

    t0 = Clock::now();
    // Works through the layers 200 at a time. The store's window is moved to the half-open range
    // [b, b + n) before the threads start, and no thread moves it while they write.
    for (int b = 0; b < total; b += 200) {
        const int n = std::min(200, total - b);
        run.layers.set_cached_layer(b, b + n);
        // Rounded up, so there is at most one chunk per thread. With n = 200 and 12 threads a
        // chunk is 17 layers: eleven full chunks cover 187 and the last takes the remaining 13.
        const int chunk = (n + threads - 1) / threads;
#pragma omp parallel for schedule(dynamic, 1)
        for (int c = 0; c < n; c += chunk) {
            // Each chunk has its own Slice. The run is shared, but the layer ranges given to
            // doCraft do not overlap.
            Slice s(models.meshRefs, models.meshModels, thick, planes);
            s.doCraft(run, b + c, std::min(chunk, n - c));
        }
    }
    const double sliceTime = seconds(t0);
    std::printf("slice: %d layers in %.2f s (%.2f ms/layer, %d threads)\n", total, sliceTime,
                1000 * sliceTime / total, threads);

    Poly2Img raster;
    raster.init_vals(cfg);
    QImage canvas;
    raster.init_img(canvas, QImage::Format_Grayscale8);
    t0 = Clock::now();
    double polyTime = 0;
    for (int l = 0; l < total; ++l) {
        // Moved before p0 is taken, so the window change counts towards the raster time but not
        // towards the levels time, which is a part of it.
        run.layers.set_cached_layer(l, l + 1);
        auto p0 = Clock::now();
        Paths paths;
        for (const auto& part : run.layers[l].volumes[0].parts)
            SliceUtils::pushPartPolys(part, part_poly_type_t::outline, false, paths);
        const auto levels = Polygon::split2levels(paths);
        polyTime += seconds(p0);
        // Initialised again for every layer, so the cost of preparing the canvas is part of the
        // per-layer figure.
        raster.init_img(canvas, QImage::Format_Grayscale8);
        raster.draw_levels(levels, canvas);
    }
    const double rasterTime = seconds(t0);
    std::printf("rasterise: %d layers of %dx%d in %.2f s (%.2f ms/layer, of which levels %.2f ms)\n", total,
                raster.width(), raster.height(), rasterTime, 1000 * rasterTime / total, 1000 * polyTime / total);
    std::printf("slice + rasterise: %.2f s for %zu triangles at 0.02 mm\n", sliceTime + rasterTime, faces);

    // Per-layer offset and union on the equator section.
    Paths equator;
    // The sphere stands on z = 0, so its middle layer is the widest. The loop above left the
    // window on the last layer, so this access relies on the store to supply a layer outside it;
    // it happens before the clock is restarted.
    for (const auto& part : run.layers[total / 2].volumes[0].parts)
        SliceUtils::pushPartPolys(part, part_poly_type_t::outline, false, equator);
    t0 = Clock::now();
    const int reps = 200;
    for (int k = 0; k < reps; ++k) {
        // Every repetition starts from the same equator, so the paths do not grow from one round
        // to the next and the average is over equal work.
        Paths grown = Polygon::offsetRound(equator, 5000, 200);
        Paths merged = Polygon::union_(grown, equator);
        Paths shrunk = Polygon::offsetSplitOptimized(merged, -2000, 200, 20000);
        (void)shrunk;
    }
    size_t points = 0;
    for (const auto& p : equator)
        points += p.size();
    std::printf("offset/union: %.3f ms per layer (%zu points, round offset + union + split offset)\n",
                1000 * seconds(t0) / reps, points);
    std::printf("peak memory: %ld MB\n", peakRssMb());
}

// Appends 12 outward-facing triangles (36 points) to the soup.
void addBox(std::vector<Point3i32>& s, double x0, double y0, double z0, double x1, double y1, double z1)
{
    // Each index picks the low or high bound of its axis: p(1, 0, 1) is (x1, y0, z1).
    auto p = [&](int i, int j, int k) { return mm(i ? x1 : x0, j ? y1 : y0, k ? z1 : z0); };
    // The corners of each face run counter-clockwise seen from outside. The first, (0,0,0) (0,1,0)
    // (1,1,0), has its normal along -z. Changing the order of one row would turn that face inside
    // out.
    const int quads[6][4][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                                {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}},
                                {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
    for (const auto& q : quads) {
        const Point3i32 a = p(q[0][0], q[0][1], q[0][2]), b = p(q[1][0], q[1][1], q[1][2]);
        const Point3i32 c = p(q[2][0], q[2][1], q[2][2]), d = p(q[3][0], q[3][1], q[3][2]);
        s.insert(s.end(), {a, b, c, a, c, d});
    }
}

// Pre- and post-processing of a pillar carrying a slab (an overhang) with
// grid support and infill at 0.05 mm layers: the per-layer craft cost.
void benchCrafts()
{
    slicer_config_t cfg;
    ConfigParser(Variant::Engine).set_default(cfg);
    cfg.size.enable = false;
    cfg.precision.layerHeight = 0.05f;
    cfg.infill.enable = true;
    cfg.infill.fillType = infill_fill_type_t::RectGrid;
    cfg.support.enable = true;
    cfg.support.type = support_type_t::Grid;
    std::vector<Point3i32> soup;
    // A 10 x 10 x 10 mm pillar under a 40 x 40 x 4 mm slab; the slab's underside beyond the pillar
    // is what needs support.
    addBox(soup, -5, -5, 0, 5, 5, 10);
    addBox(soup, -20, -20, 10, 20, 20, 14);
    auto data = std::make_shared<TriMeshData>(soup, 0xffffffffu);
    model_data_t models;
    tri_mesh_ref_t ref;
    ref.surfaceColorMode = 1;
    ref.mesh = std::make_shared<TriMesh>(soup, data);
    ref.box[0] = ref.mesh->box[0];
    ref.box[1] = ref.mesh->box[1];
    models.meshRefs.push_back(ref);
    models.meshModels.push_back(opt_model_t{});

    slice_data_t run;
    run.config = cfg;
    std::vector<int> thick, planes;
    SliceUtils::getSliceHeights(cfg, models, thick, planes);
    run.layers.init(int(thick.size()));
    SliceUtils::initExtandedLayers(run, models, thick);
    // Read after initExtandedLayers, not taken from thick, so that layers added around the model
    // are counted.
    const int T = run.layers.size();
    // The model does not start at layer 0: raft and lower overlay layers come below it, upper
    // overlay and support overlay layers above. With T = 300, 12 below and 8 above, the model
    // takes layers 12 to 291 and count is 280.
    const int first = SliceUtils::getRaftNonRepeatedLayerCnt(cfg) + SliceUtils::getSurfaceOverlayExtraLowerCnt(cfg, models);
    const int count = T - first - SliceUtils::getSurfaceOverlayExtraUpperCnt(cfg, models) -
                      SliceUtils::getSupportOverlayLayerCnt(cfg);
    // Slicing only prepares the input here; the clock starts after it.
    Slice(models.meshRefs, models.meshModels, thick, planes).doCraft(run, first, count);

    auto t0 = Clock::now();
    SurfaceOverlay overlay(run, models);
    PreSupport pre(cfg, models);
    const int group = omp_get_max_threads();
    // Goes from the top layer down in groups of one layer per thread. With T = 10 and a group of 4
    // the ranges are 9-6, 5-2 and 1-0. The overlay handles a whole group first, then the single
    // PreSupport object takes its layers one by one, in descending order across all groups.
    for (int top = T - 1; top >= 0; top -= group) {
        const int lo = std::max(0, top - group + 1);
        overlay.proc_layers(run, lo, top + 1);
        for (int l = top; l >= lo; --l)
            pre.proc_layer(run, l);
    }
    const double preTime = seconds(t0);
    t0 = Clock::now();
    // A second pass, begun only when every layer has been pre-processed. On each layer infill
    // comes before support.
    for (int l = 0; l < T; ++l) {
        Infill infill;
        infill.doCraft(run, l);
        runSupportCraft(run, l);
    }
    const double postTime = seconds(t0);
    std::printf("crafts: %d layers (%d with the model), pre-processing %.2f ms/layer, infill + grid support %.2f "
                "ms/layer\n",
                T, count, 1000 * preTime / T, 1000 * postTime / T);
}

void benchLayerStore()
{
    // 5000 layers of 40 parts each, moved out and back through block files.
    slice_data_t run;
    const int layers = 5000;
    run.layers.init(layers);
    Path circle;
    // 64 points at steps of pi / 32, one full turn without repeating the first point.
    for (int k = 0; k < 64; ++k)
        circle.emplace_back(int64_t(50000 * std::cos(k * M_PI / 32)), int64_t(50000 * std::sin(k * M_PI / 32)));
    for (int l = 0; l < layers; ++l) {
        volume_data_t v;
        for (int p = 0; p < 40; ++p) {
            part_data_t part;
            // Each part gets its own copies of the circle, so the store has real data to move for
            // every one. The box is a placeholder and does not enclose the circle.
            part.polys.insert(part_poly_type_t::outline, poly_data_t{{circle}, AABB2i{0, 0, 1, 1}});
            part.polys.insert(part_poly_type_t::interior, poly_data_t{{circle}, AABB2i{0, 0, 1, 1}});
            v.parts.push_back(std::move(part));
        }
        run.layers[l].volumes.push_back(std::move(v));
    }
    // A computed size, not a measured one: 5000 * 40 * 2 = 400,000 paths of 536 bytes, about 204
    // MB. Both rates are based on it, so it must follow any change to the counts above.
    const double mb = layers * 40.0 * 2 * (64 * 8 + 24) / (1024.0 * 1024.0);
    auto t0 = Clock::now();
    // Narrowing the window to the last layer sends the others out. The clock is read only after
    // waitSettled, so the moves this sets off are part of the time.
    run.layers.set_cached_layer(layers - 1, layers);
    run.layers.waitSettled(600000);
    const double out = seconds(t0);
    t0 = Clock::now();
    // Jumps to the opposite end and touches layer 0, so that reading starts from a layer that was
    // moved out.
    run.layers.set_cached_layer(0, 1);
    (void)run.layers[0];
    run.layers.waitSettled(600000);
    const double back = seconds(t0);
    std::printf("layer store: %.0f MB of parts written out in %.2f s (%.0f MB/s), read back in %.2f s (%.0f MB/s)\n",
                mb, out, mb / out, back, mb / back);
    std::printf("peak memory: %ld MB\n", peakRssMb());
}

} // namespace

int main(int argc, char** argv)
{
    setProcessVariant(Variant::Engine);
    std::vector<long> sizes;
    // Arguments that are not positive numbers are dropped: "2 x 0 5" leaves 2 and 5. If none is
    // left, the default sizes are used.
    for (int k = 1; k < argc; ++k)
        if (std::atol(argv[k]) > 0)
            sizes.push_back(std::atol(argv[k]));
    if (sizes.empty())
        sizes = {1, 5};
    for (long millions : sizes) {
        std::printf("== %ldM triangles\n", millions);
        benchSlicing(millions * 1000000L);
    }
    benchCrafts();
    benchLayerStore();
    std::printf("(no PrusaSlicer comparison in this run)\n");
    return 0;
}
