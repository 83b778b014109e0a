// The repair worker's passes at size: the appearance sampling of a 1M-face
// target on one thread and through the parallel fan-out, and the component
// union of two overlapping 500k-triangle shells, and the topology clean-up
// of a 2.2M-triangle sphere the size of a voxel rebuild's output, welded and
// as a soup (median of the given rounds, 5 by default; about the given
// number of triangles, 2.2M by default), and the library's orientation
// inspection the shell clean-up calls, on a wire file (a rebuild's output)
// or a 2.2M-triangle sphere.
//   tolvik_pass_bench [--transfer | --union | --topology [rounds [triangles]] | --orientation [rounds [FILE.vmr]]]

#include "AppearanceSampling.h"
#include "ComponentUnion.h"
#include "RepairTopology.h"
#include "ReversedFaces.h"

#include <QString>

#include <sys/resource.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using namespace repairappearance;

namespace {

// The clock's zero point is arbitrary, so a single value means nothing: callers keep one reading
// and subtract it from a later one. A steady clock cannot be moved by a change of the system time
// in the middle of a pass.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes, hence the division. It is the high-water mark of the
    // whole process and never falls, so a figure printed late in a run also covers the passes
    // before it.
    return u.ru_maxrss / 1024;
}

// Latitude-longitude sphere, wound outward, about 2 * rings * segments faces.
repairwire::Mesh sphere(int rings, int segments, double radius, double cx, bool painted)
{
    // Vertex order is the north pole at 0, then rings 1 to rings - 1 of `segments` vertices each,
    // then the south pole. The two caps are single fans, so the exact count is 2 * segments *
    // (rings - 1) faces: 500 by 500 gives 499,000.
    repairwire::Mesh m;
    auto add = [&](double x, double y, double z) {
        m.positions.insert(m.positions.end(), {float(cx + x), float(y), float(z)});
        return std::uint32_t(m.positions.size() / 3 - 1);
    };
    const std::uint32_t top = add(0, 0, radius);
    for (int r = 1; r < rings; ++r) {
        const double t = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double p = 2 * M_PI * s / segments;
            add(radius * std::sin(t) * std::cos(p), radius * std::sin(t) * std::sin(p), radius * std::cos(t));
        }
    }
    const std::uint32_t bottom = add(0, 0, -radius);
    // The modulo closes the seam: with 400 segments ring(2, 400) is 1 + 400 + 0 = 401, the same
    // vertex as ring(2, 0). Without it the last quad of a ring would reach into the next ring.
    // Valid only for r from 1 to rings - 1, as the poles lie outside this numbering.
    auto ring = [&](int r, int s) { return std::uint32_t(1 + (r - 1) * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {top, ring(1, s), ring(1, s + 1)});
    for (int r = 1; r < rings - 1; ++r)
        for (int s = 0; s < segments; ++s) {
            m.indices.insert(m.indices.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
            m.indices.insert(m.indices.end(), {ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
        }
    // The ring corners run from s + 1 back to s, the reverse of the top fan, because this cap is
    // seen from below; the other order would wind it inward.
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {bottom, ring(rings - 1, s + 1), ring(rings - 1, s)});
    if (painted)
        for (std::uint32_t v : m.indices) {
            // Attributes are stored per corner and in index order, two UV values and four colour
            // values each, so corners that share a vertex repeat its values. Both come from the
            // position: at radius 10 around the origin, x = -10 gives u = 0 and colour 0.25, x =
            // 10 gives u = 1 and colour 0.75.
            const float* p = m.positions.data() + 3 * v;
            m.cornerUvs.insert(m.cornerUvs.end(), {p[0] / float(2 * radius) + 0.5f, p[1] / float(2 * radius) + 0.5f});
            m.cornerColors.insert(m.cornerColors.end(), {0.5f + p[0] / 40, 0.5f + p[1] / 40, 0.5f + p[2] / 40, 1});
        }
    return m;
}

void transferBench()
{
    const std::function<bool(double)> go = [](double) { return true; };
    const repairwire::Mesh source = sphere(300, 400, 10, 0, true);
    // The target is slightly larger and divided differently from the source, so its vertices do
    // not simply repeat the source's.
    repairwire::Mesh target = sphere(710, 710, 10.01, 0, false);
    const std::size_t F = target.indices.size() / 3;
    std::printf("transfer: source %zu faces, target %zu faces, %u hardware threads\n", source.indices.size() / 3, F,
                std::thread::hardware_concurrency());
    double t = now();
    // Built once and used by both runs below; its time is printed apart and is not part of their
    // totals.
    const Surface surface(source, go, nullptr, true);
    std::printf("  source surface with topology: %.3f s\n", now() - t);
    for (bool threaded : {false, true}) {
        std::vector<Hit> nearest(target.positions.size() / 3);
        // Refilled before the clock starts, so the parallel run does not begin with the
        // single-threaded run's results. Sizes are per face: 3 corners by 2 UV values, and 3
        // corners by 4 colour values.
        target.cornerUvs.assign(6 * F, 0.f);
        target.cornerColors.assign(12 * F, 0.f);
        target.faceMaterials.assign(F, 0);
        SamplingCounters counters;
        SamplingContext context{source, surface, target, nearest, nullptr, nullptr, 0.2, counters};
        t = now();
        // The vertex pass covers the whole target before the face pass begins, and both work
        // through the same context, which carries `nearest` with its one entry per target vertex.
        if (threaded)
            parallel(nearest.size(), go, [&](std::uint64_t i) { sampleVertex(context, i); });
        else
            for (std::uint64_t i = 0; i < nearest.size(); ++i)
                sampleVertex(context, i);
        const double vertices = now() - t;
        t = now();
        if (threaded)
            parallel(F, go, [&](std::uint64_t f) { sampleFace(context, f); });
        else
            for (std::uint64_t f = 0; f < F; ++f)
                sampleFace(context, f);
        const double faces = now() - t;
        std::printf("  %s: vertex pass %.3f s, face pass %.3f s, total %.3f s (peak %ld MB)\n",
                    threaded ? "parallel (up to 16 threads)" : "one thread", vertices, faces, vertices + faces,
                    peakMb());
    }
}

void unionBench()
{
    repairwire::Mesh source = sphere(500, 500, 10, 0, false);
    const repairwire::Mesh second = sphere(500, 500, 10, 8, false);
    // Must be taken before the second shell's positions are appended: it is the offset that turns
    // that shell's vertex 0 into 249,502. The centres are 8 apart with radius 10, so the shells
    // cross.
    const std::uint32_t base = std::uint32_t(source.positions.size() / 3);
    source.positions.insert(source.positions.end(), second.positions.begin(), second.positions.end());
    for (std::uint32_t i : second.indices)
        source.indices.push_back(i + base);
    const double voxel = 0.05;
    std::printf("union: two shells of %zu triangles, voxel %.3f mm\n", second.indices.size() / 3, voxel);
    repairwire::Mesh output;
    componentunion::Stats stats;
    const double t = now();
    const unsigned result = componentunion::rebuild(source, output, voxel, 1800000, [](double) { return true; }, stats);
    // The returned code is printed beside the time, and the two belong together when the figure is
    // read.
    std::printf("  result %u in %.3f s: %zu output triangles, adaptive %llu accepted %u (peak %ld MB)\n", result,
                now() - t, output.indices.size() / 3, static_cast<unsigned long long>(stats.adaptiveTriangles),
                unsigned(stats.adaptiveAccepted), peakMb());
}

void topologyBench(int rounds, int side)
{
    const repairwire::Mesh welded = sphere(side, side, 20, 0, false);
    repairwire::Mesh soup;
    // Gives each corner a vertex of its own, numbered by its place in the index list, so no two
    // triangles share one. At side 1060 that is 6,735,240 vertices against 1,122,542 in the welded
    // sphere.
    for (std::uint32_t v : welded.indices) {
        soup.positions.insert(soup.positions.end(), welded.positions.begin() + 3 * v,
                              welded.positions.begin() + 3 * v + 3);
        soup.indices.push_back(std::uint32_t(soup.indices.size()));
    }
    const float spacing[3] = {0.1f, 0.1f, 0.1f};
    std::printf("topology clean-up: %zu triangles, %d rounds\n", welded.indices.size() / 3, rounds);
    // The cast gives both list entries the same pointer type; `&soup` alone is a pointer to
    // non-const and the braced list would not deduce.
    for (const repairwire::Mesh* input : {&welded, static_cast<const repairwire::Mesh*>(&soup)}) {
        std::vector<double> seconds;
        TopologyStats stats;
        for (int r = 0; r < rounds; ++r) {
            // `clean` works on a fresh copy, so each round starts from the same input, and the
            // copy is made before the clock starts.
            repairwire::Mesh m = *input;
            const double t = now();
            topology::clean(m, spacing, [](double) { return true; }, stats);
            seconds.push_back(now() - t);
        }
        // The median, front and back below need sorted times. With an even number of rounds the
        // upper of the middle two is taken: 4 rounds give index 2. An empty list would be out of
        // range, which main prevents by raising the rounds to at least 1.
        std::sort(seconds.begin(), seconds.end());
        std::printf("  %s, %zu vertices: median %.3f s (%.3f-%.3f), exact welds %llu, short edges %llu, "
                    "collapsed %llu, committed %d (peak %ld MB)\n",
                    input == &welded ? "welded" : "soup", input->positions.size() / 3, seconds[seconds.size() / 2],
                    seconds.front(), seconds.back(), static_cast<unsigned long long>(stats.exactWelds),
                    static_cast<unsigned long long>(stats.shortEdges),
                    static_cast<unsigned long long>(stats.collapsedEdges), int(stats.committed), peakMb());
    }
}

void orientationBench(int rounds, const char* file)
{
    repairwire::Mesh mesh;
    // The path comes straight from the command line, so it is decoded with the locale's encoding.
    if (file != nullptr)
        repairwire::readMesh(QString::fromLocal8Bit(file), mesh);
    else
        mesh = sphere(1060, 1060, 20, 0, false);
    const std::function<bool(double)> go = [](double) { return true; };
    std::vector<double> seconds;
    std::size_t reversedCount = 0;
    for (int r = 0; r < rounds; ++r) {
        std::vector<std::uint8_t> reversed;
        const double t = now();
        sdkReversedFaces(mesh, go, reversed);
        seconds.push_back(now() - t);
        // Counted after the time is stored, so the count costs the figure nothing. It is
        // overwritten each round, and the line below shows the last one.
        reversedCount = std::size_t(std::count(reversed.begin(), reversed.end(), std::uint8_t(1)));
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("orientation inspection: %zu triangles, %zu reversed, median of %d %.3f s (%.3f-%.3f)\n",
                mesh.indices.size() / 3, reversedCount, rounds, seconds[seconds.size() / 2], seconds.front(),
                seconds.back());
}

} // namespace

int main(int argc, char** argv)
{
    // A mode is recognised only as the first argument. This one and --topology return at once and
    // are never part of a run without a mode.
    if (argc > 1 && std::strcmp(argv[1], "--orientation") == 0) {
        orientationBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5, argc > 3 ? argv[3] : nullptr);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--topology") == 0) {
        // Zero stands for "no count given" and selects side 1060. Otherwise the side is the root
        // of half the count: 2,200,000 gives 1049, which makes 2,198,704 triangles.
        const double triangles = argc > 3 ? std::max(8.0, std::atof(argv[3])) : 0.0;
        topologyBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5,
                      triangles > 0 ? int(std::lround(std::sqrt(triangles / 2))) : 1060);
        return 0;
    }
    const bool onlyTransfer = argc > 1 && std::strcmp(argv[1], "--transfer") == 0;
    const bool onlyUnion = argc > 1 && std::strcmp(argv[1], "--union") == 0;
    // Each test excludes the other mode, so with neither flag both benches run, the transfer
    // first; the peak memory printed for the union then includes the transfer's.
    if (!onlyUnion)
        transferBench();
    if (!onlyTransfer)
        unionBench();
    return 0;
}
