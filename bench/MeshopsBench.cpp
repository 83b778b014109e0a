// Mesh operations: Booleans (union, intersection, difference) of two 100k-triangle
// meshes beside CGAL's corefinement called bare on the same arrays (its
// meshes built inside the clock, the goal's yardstick, and built before it);
// subtractForSlice with colours at 500k; slicing 1M facets; edge extraction
// at 1M; the interior shell at 500k. Prints wall times (the Booleans also
// processor times, and the intersection of the spheres set apart), facet
// counts and volumes.
//
// Usage: meshops_bench [--write-stl <folder>]   (writes a.stl and b.stl,
// the two Boolean operands as placed, for bench/compare_openscad.sh)
//        meshops_bench --booleans [rounds] [ours|all] [union|intersection|difference]
//                                             (the Booleans alone, for profiling; with "ours",
//                                              without the bare calls; with an operation, that one alone)

#include <algorithm>
#include <array>
#include <tuple>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graph/InteriorShell.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/MeshEdge.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Simple3DObject.h"
#include "graph/Slicer.h"
#include "meshkernel/MeshBooleanKernel.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time in seconds. Work spread over several threads counts once here, unlike the std::clock
// readings in main.
double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A sphere of 2 (n - 1) n facets: n = 224 gives 99.9k, n = 501 500k, n = 708 1.0M.
std::shared_ptr<graph::RenderMesh> sphere(int n, float radius)
{
    return graph::Simple3DObject::makeSphere(radius, n, n);
}

// The offset goes into the last column because points are multiplied from the right, as in m * v.
bramesh::Matrix4 translation(float x, float y, float z)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

// Per-corner colours by height, so the colour path of subtractForSlice runs.
void paint(graph::RenderMesh& mesh)
{
    // Emptied first so that the array ends with exactly one colour per vertex, even on a mesh that
    // already had colours.
    mesh.colors().clear();
    for (const auto& v : mesh.vertices()) {
        // fmod keeps the height below 10, so level is at most 249 and fits in a byte. A vertex at
        // z = -13.7 gives 3.7, then level 92, and so the colour 0xff005ca3: 92 in the second byte
        // and 255 - 92 = 163 in the lowest.
        const auto level = std::uint32_t(std::fmod(std::abs(v.z), 10.0f) * 25.0f);
        mesh.colors().push_back(0xff000000u | level << 8 | (255 - level));
    }
    mesh.simulationColors() = mesh.colors();
    for (const auto& sub : mesh.subMeshes()) {
        // Colours were pushed in vertex order, so a corner's vertex index is also its colour index
        // and the facet list can be reused unchanged. Reordering the colours would break this.
        sub->colorIndices() = sub->facets();
        sub->setColorMode(graph::ColorMode::PerCorner);
    }
}

// Flat x, y, z triples with the placement already applied, since the kernel operands in main are
// given no matrix. Vertex order is kept, so the indices from corners() fit this array.
std::vector<float> placedPoints(const graph::RenderMesh& mesh, const bramesh::Matrix4& m)
{
    std::vector<float> out;
    out.reserve(mesh.vertices().size() * 3);
    for (const auto& v : mesh.vertices()) {
        const auto p = m * v;
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

// Joins the facet lists without adding offsets, because all sub-meshes index the one vertex array
// of their mesh.
std::vector<std::uint32_t> corners(const graph::RenderMesh& mesh)
{
    std::vector<std::uint32_t> out;
    for (const auto& sub : mesh.subMeshes())
        out.insert(out.end(), sub->facets().begin(), sub->facets().end());
    return out;
}

// Adds a · (b × c) per triangle, six times the signed volume of the tetrahedron it forms with the
// origin, and divides once at the end. For the corner tetrahedron with unit legs, the slanted face
// gives 1 and the three faces through the origin give 0, so the result is 1/6. The mesh must be
// closed for the sum to mean a volume, and inward winding makes it negative.
double volume(const graph::RenderMesh& mesh)
{
    double sum = 0;
    const auto& v = mesh.vertices();
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        // Writing the test as i + 2 < size avoids unsigned wrap-around on an empty list.
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            const auto& a = v[f[i]];
            const auto& b = v[f[i + 1]];
            const auto& c = v[f[i + 2]];
            sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) +
                   double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
                   double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
        }
    }
    return sum / 6;
}

// Binary STL: an 80-byte header, a 4-byte count, then 50 bytes per triangle. The fields are
// written one by one because a struct of 48 + 2 bytes would be padded. Numbers go out in the
// host's byte order, and the format wants little-endian.
void writeStl(const std::string& path, const graph::RenderMesh& mesh, const bramesh::Matrix4& m)
{
    std::ofstream out(path, std::ios::binary);
    char header[80] = "meshops bench operand";
    out.write(header, 80);
    const auto f = corners(mesh);
    const std::uint32_t count = std::uint32_t(f.size() / 3);
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
        // The first three floats are the normal and stay zero; corner k fills slots 3 + 3k to 5 +
        // 3k, so the last corner ends at slot 11.
        float rec[12] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const auto p = m * mesh.vertices()[f[i + std::size_t(k)]];
            rec[3 + k * 3] = p.x;
            rec[4 + k * 3] = p.y;
            rec[5 + k * 3] = p.z;
        }
        out.write(reinterpret_cast<const char*>(rec), 48);
        const std::uint16_t attr = 0;
        out.write(reinterpret_cast<const char*>(&attr), 2);
    }
}

// The result's triangles as a set, each wound from its smallest corner:
// corefinement numbers points and triangles in an order that varies from run
// to run (its box ids are memory addresses), so that order is left out.
std::uint64_t triangleSetFingerprint(const graph::RenderMesh& mesh)
{
    const auto& v = mesh.vertices();
    // Compares positions, not indices, because the numbering of the points is what varies between
    // runs.
    auto less = [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(v[a].x, v[a].y, v[a].z) < std::tie(v[b].x, v[b].y, v[b].z);
    };
    std::vector<std::array<float, 9>> triangles;
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        for (std::size_t t = 0; t + 2 < f.size(); t += 3) {
            // Only the starting corner is moved, so the winding survives: B, C, A becomes A, B, C,
            // while the flipped A, C, B stays different. A result with reversed faces therefore
            // gets another fingerprint.
            int first = 0;
            for (int k = 1; k < 3; ++k)
                first = less(f[t + k], f[t + first]) ? k : first;
            std::array<float, 9> corners;
            for (int k = 0; k < 3; ++k) {
                // With first = 2 this reads corners 2, 0, 1.
                const auto& p = v[f[t + (first + k) % 3]];
                corners[3 * k] = p.x, corners[3 * k + 1] = p.y, corners[3 * k + 2] = p.z;
            }
            triangles.push_back(corners);
        }
    }
    // Removes the triangle order from the hash. Duplicates are kept, so a doubled triangle changes
    // the value.
    std::sort(triangles.begin(), triangles.end());
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    // Hashes the raw float bits, 36 bytes per triangle without padding. A coordinate that differs
    // in its last bit gives another value, so this tests exact equality, not closeness.
    const auto* bytes = reinterpret_cast<const unsigned char*>(triangles.data());
    for (std::size_t i = 0; i < triangles.size() * sizeof(triangles[0]); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// Takes a copy, so the caller's samples keep their order. An even count yields the upper middle
// value: {1, 2, 3, 4} gives 3. The vector must not be empty, which main ensures by running at
// least one round.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// Runs the measurements one after another and prints as it goes. A failed operation shows as
// FAILED in the text while the exit status stays 0, so a calling script has to read the output.
int main(int argc, char** argv)
{
    graph::MeshBoolean::init("");
    const auto a = sphere(224, 20.0f);
    const auto b = sphere(224, 20.0f);
    const auto ma = bramesh::Matrix4::identity;
    // The offset is about 15.6 long, less than the 40 of both radii together, so the surfaces
    // cross and each of the three operations has real cutting to do.
    const auto mb = translation(13.0f, 7.0f, 5.0f);
    if (argc == 3 && std::strcmp(argv[1], "--write-stl") == 0) {
        writeStl(std::string(argv[2]) + "/a.stl", *a, ma);
        writeStl(std::string(argv[2]) + "/b.stl", *b, mb);
        std::printf("wrote %s/a.stl and b.stl (%llu + %llu triangles)\n", argv[2],
                    (unsigned long long)a->facetCount(), (unsigned long long)b->facetCount());
        return 0;
    }
    const bool booleansOnly = argc >= 2 && std::strcmp(argv[1], "--booleans") == 0;
    // Arguments are positional. atoi turns text that is no number into 0, which max raises to one
    // round, so "--booleans ours" means one round with the bare calls still on.
    const int rounds = booleansOnly && argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool oursOnly = booleansOnly && argc >= 4 && std::strcmp(argv[3], "ours") == 0;
    // A name that matches no operation skips all three Booleans and the set-apart case, leaving
    // just the closed-solid test.
    const char* onlyOp = booleansOnly && argc >= 5 ? argv[4] : nullptr;

    std::printf("Booleans of two spheres, %llu + %llu triangles\n", (unsigned long long)a->facetCount(),
                (unsigned long long)b->facetCount());
    const auto pa = placedPoints(*a, ma), pb = placedPoints(*b, mb);
    const auto fa = corners(*a), fb = corners(*b);
    // The operands are given raw pointers into pa, pb, fa and fb, so those vectors must stay alive
    // and unchanged through all rounds. Counts are in points and triangles, hence the division by
    // 3. The last value is 0 for a and a's triangle count for b, so ranges starting there do not
    // overlap.
    const meshkernel::BooleanOperand oa{pa.data(), pa.size() / 3, fa.data(), fa.size() / 3, 0};
    const meshkernel::BooleanOperand ob{pb.data(), pb.size() / 3, fb.data(), fb.size() / 3,
                                        std::uint32_t(fa.size() / 3)};
    // Each row names one operation in both vocabularies, graph's and the kernel's. They have to
    // agree, or the ratios would compare different work.
    for (const auto& [name, mode, op] :
         {std::tuple{"union", graph::BooleanUnion, meshkernel::BooleanOp::Union},
          std::tuple{"intersection", graph::BooleanIntersection, meshkernel::BooleanOp::Intersection},
          std::tuple{"difference", graph::BooleanSubtractAB, meshkernel::BooleanOp::Difference}}) {
        if (onlyOp && std::strcmp(onlyOp, name) != 0)
            continue;
        // Medians of alternating runs: one cold run of either side swings by
        // half on a shared machine.
        std::vector<double> bareTimes, ourTimes, bareCpu, ourCpu, prebuiltTimes, prebuiltCpu;
        std::size_t bareFacets = 0, prebuiltFacets = 0;
        bool ok = true;
        auto out = std::make_shared<graph::RenderMesh>();
        for (int round = 0; round < rounds; ++round) {
            double cpu = 0;
            if (!oursOnly) {
                const double bare = meshkernel::bareCorefinementSeconds(oa, ob, op, bareFacets, &cpu,
                                                                        meshkernel::BareYardstick::FromArrays);
                // A negative time reports failure. ok can only go from true to false, so one bad
                // round marks the whole row.
                ok = bare >= 0 && ok;
                bareTimes.push_back(bare);
                // cpu is overwritten by the next call, so it must be stored before the prebuilt
                // run.
                bareCpu.push_back(cpu);
                const double prebuilt = meshkernel::bareCorefinementSeconds(oa, ob, op, prebuiltFacets, &cpu,
                                                                            meshkernel::BareYardstick::Prebuilt);
                ok = prebuilt >= 0 && ok;
                prebuiltTimes.push_back(prebuilt);
                prebuiltCpu.push_back(cpu);
            }
            // std::clock counts the processor time of the whole process, so with several threads
            // it can exceed the wall time taken beside it.
            const std::clock_t cpuStart = std::clock();
            auto start = Clock::now();
            // A new job each round, built inside the clock together with adding the meshes and
            // reading the result back, so no round profits from an earlier one's job.
            graph::MeshBoolean job;
            job.addMesh({a, ma}, graph::BooleanChannelFirst);
            job.addMesh({b, mb}, graph::BooleanChannelSecond);
            // doBoolean stands left of && so that it runs even after a failed round. The other way
            // round, the remaining rounds would time a skipped operation.
            ok = job.doBoolean(mode) && ok;
            out = std::make_shared<graph::RenderMesh>();
            job.getMesh(out);
            ourTimes.push_back(since(start));
            ourCpu.push_back(double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        }
        const double ours = median(ourTimes), oursCpu = median(ourCpu);
        // ok covers all rounds, and the bare calls too when they ran, whereas facets, volume and
        // fingerprint describe the last round's mesh.
        std::printf("  %-12s ours %.3f s, processor %.3f s (%s, %llu facets, volume %.3f, triangles %016llx)\n", name,
                    ours, oursCpu, ok ? "ok" : "FAILED", (unsigned long long)out->facetCount(), volume(*out),
                    (unsigned long long)triangleSetFingerprint(*out));
        // The goal is judged on processor time alone; the wall ratio is printed for information.
        // With "ours" the bare vectors are empty, so their medians must not be taken.
        if (!oursOnly) {
            std::printf("  %-12s bare CGAL, meshes built from the arrays and the result read back inside the clock "
                        "(the goal's yardstick): %.3f s, processor %.3f s (%zu facets); ours / bare: wall %.2fx, "
                        "processor %.2fx (goal <= 1.00x: %s)\n",
                        "", median(bareTimes), median(bareCpu), bareFacets, ours / median(bareTimes),
                        oursCpu / median(bareCpu), oursCpu <= median(bareCpu) ? "met" : "not met");
            std::printf("  %-12s bare CGAL, meshes built before the clock (corefinement alone): %.3f s, processor "
                        "%.3f s (%zu facets); ours / bare: wall %.2fx, processor %.2fx\n",
                        "", median(prebuiltTimes), median(prebuiltCpu), prebuiltFacets, ours / median(prebuiltTimes),
                        oursCpu / median(prebuiltCpu));
        }
    }
    if (!onlyOp || std::strcmp(onlyOp, "intersection") == 0) {
        // The intersection of the same spheres set apart, their boxes not
        // touching: nothing to corefine.
        const auto apart = translation(50.0f, 0.0f, 0.0f);
        std::vector<double> times;
        bool ok = true;
        unsigned long long facets = 0;
        for (int round = 0; round < rounds; ++round) {
            // Only processor time is taken here, and there is no bare counterpart to compare with.
            const std::clock_t cpuStart = std::clock();
            graph::MeshBoolean job;
            job.addMesh({a, ma}, graph::BooleanChannelFirst);
            job.addMesh({b, apart}, graph::BooleanChannelSecond);
            ok = job.doBoolean(graph::BooleanIntersection) && ok;
            auto out = std::make_shared<graph::RenderMesh>();
            job.getMesh(out);
            times.push_back(double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
            // Copied out because the mesh itself ends with the round.
            facets = (unsigned long long)out->facetCount();
        }
        std::printf("  %-12s of the spheres set apart: processor %.3f s (%s, %llu facets)\n", "intersection",
                    median(times), ok ? "ok" : "FAILED", facets);
    }
    {
        // The part of ours that the bare call leaves out: joining the points
        // and building one operand's surface mesh, then testing it closed.
        std::vector<double> times;
        bool solid = true;
        for (int round = 0; round < rounds; ++round) {
            const auto start = Clock::now();
            // The check comes first in the && so each round does the full work. Only the first
            // operand is tested, while a Boolean has two.
            solid = meshkernel::checkClosedSolid(oa) == meshkernel::BooleanStatus::Ok && solid;
            times.push_back(since(start));
        }
        std::printf("  operand build and closed-solid test, %zu triangles: %.4f s (%s)\n", oa.triangleCount,
                    median(times), solid ? "ok" : "FAILED");
    }
    if (booleansOnly)
        return 0;

    // The colour-carrying difference on the same operands, then at 500k.
    for (const int n : {224, 501}) {
        // New spheres on each pass because paint changes the target, while a and b stay
        // uncoloured. n = 501 gives 2 · 500 · 501 = 501,000 triangles.
        auto target = sphere(n, 20.0f);
        auto cutter = sphere(n, 20.0f);
        paint(*target);
        // Started after paint, so colouring is not part of the time.
        auto start = Clock::now();
        const auto cut = graph::MeshBoolean::subtractForSlice(target, {cutter, mb});
        // A null result means failure, so the facet and colour counts are read only when cut is
        // set.
        std::printf("subtractForSlice with colours, %llu + %llu triangles: %.3f s (%s, %llu facets, %zu colours)\n",
                    (unsigned long long)target->facetCount(), (unsigned long long)cutter->facetCount(),
                    since(start), cut ? "ok" : "FAILED", cut ? (unsigned long long)cut->facetCount() : 0ull,
                    cut ? cut->colors().size() : std::size_t(0));
    }

    // Slicing 1M facets at 0.1 mm layers.
    {
        const auto big = sphere(708, 20.0f);
        auto start = Clock::now();
        graph::TriMeshMgr cache;
        // Lifted by its radius, the sphere spans z = 0 to 40, which at 0.1 mm makes about 400
        // layers.
        std::vector<graph::TriMeshRef> refs{cache.getTriMeshRef({big, translation(0, 0, 20.0f)}, 0)};
        // An interim reading: the clock runs on, so the slicing time printed below includes this
        // preparation.
        const double prepare = since(start);
        graph::slice_data_t data;
        graph::Slicer(nullptr, nullptr, 0, 100).doSlice(refs, {}, 0.1f, data, 0, true);
        std::printf("slicing %llu facets: %.3f s (integer mesh %.3f s), %zu layers\n",
                    (unsigned long long)big->facetCount(), since(start), prepare, data.layers.size());

        // Restarted so that edge extraction is not charged with the slicing before it. The edges
        // are read back from the mesh's own first sub-mesh.
        start = Clock::now();
        graph::MeshEdge().extractEdge(big, nullptr, nullptr);
        std::printf("extractEdge on %llu facets: %.3f s (%zu edge indices)\n", (unsigned long long)big->facetCount(),
                    since(start), big->subMeshes()[0]->edges().size());
    }

    // The interior shell of a 500k-facet sphere, 0.2 mm layers, 2 mm wall.
    {
        // Here the vertices themselves are moved instead of passing a matrix, so the bounding box
        // has to be updated afterwards and before the model is built on the mesh.
        auto solid = sphere(501, 20.0f);
        for (auto& v : solid->vertices())
            v.z += 20.0f;
        solid->updateBoundingBox();
        const auto model = std::make_shared<graph::MeshModel>(solid);
        std::shared_ptr<graph::RenderMesh> shell;
        const auto start = Clock::now();
        graph::InteriorShellGenerator().makeInteriorShell({model}, shell, {0.2f, 2.0f}, nullptr, nullptr, 0, 100);
        // The absolute value makes the printed volume independent of which way the shell's
        // triangles are wound.
        std::printf("interior shell of %llu facets: %.3f s (%llu facets, volume %.1f)\n",
                    (unsigned long long)solid->facetCount(), since(start), (unsigned long long)shell->facetCount(),
                    std::abs(volume(*shell)));
    }
    return 0;
}
