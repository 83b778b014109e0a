// Voxel repair core: the pipeline's voxel rebuild STL to STL beside
// OpenVDB's vdb_tool (mesh to level set to mesh) on generated 1M and 5M tori
// at the Standard and High voxel sizes (goal: within 1.5x its wall time),
// with quickRepair's pass-through of the same clean torus timed on its own
// line (a finished solid is written as read); the watertight converter alone
// on the broken torus of the largest size given and its overrun past budgets
// of 0.1 s and 1 s (goal: at most 10 % or 100 ms); inspect at 1M with its
// counts beside the manifest's; repair success on generated broken meshes
// and the real models (closed, manifold, outward, free of self-intersections,
// within two voxels of the source).
//
// Usage: halvane_repair_bench [triangles...]   (default 1000000 5000000)
//        halvane_repair_bench --sphere [triangles] [voxel mm] [rounds]
//   the rebuild of a holed UV sphere (radius 20 mm, 12 faces left out;
//   default 1M triangles at 0.1 mm, 5 rounds) beside vdb_tool, the two run
//   alternately: the per-part run of the C interface with its voxel rebuild
//   at that spacing (the worker's road), quickRepair STL to STL at that voxel
//   size, and vdb_tool; wall and CPU (user + sys) time of each run, the
//   digest of each output (old and new builds must print the same) and the
//   medians. Goal: within 1.2x.
// Environment: VDB_TOOL (default vdb_tool), SKIP_VDB=1, SKIP_HIGH=1.

#include "halvane/halvane.h"

#include "BrokenMesh.h"
#include "Bvh.h"
#include "Logger.h"
#include "MeshIO.h"
#include "MeshInspector.h"
#include "RepairPipeline.h"
#include "StlIO.h"
#include "WatertightConverter.h"

#include "logging/PrivateTempDir.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace hlv;
using Clock = std::chrono::steady_clock;

namespace {

// Reads a steady clock, so a change of the system time during a run cannot bend or reverse a
// measured span.
double secondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// On Linux ru_maxrss is a high-water mark in kilobytes, so the division gives mebibytes. The value
// can only rise while the process lives, so a figure printed late also covers each earlier, larger
// stage.
long peakSelfMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Peak resident size of the last command run under /usr/bin/time.
long commandPeakMb(const std::filesystem::path& file)
{
    std::FILE* f = std::fopen(file.c_str(), "r");
    long kb = 0;
    if (f != nullptr) {
        // The file holds one number when the timed command succeeded. When time puts a message
        // about a failed command first, the scan finds no number and the result is 0. A file that
        // cannot be opened also gives 0.
        if (std::fscanf(f, "%ld", &kb) != 1) {
            kb = 0;
        }
        std::fclose(f);
    }
    return kb / 1024;
}

// Copies vertices and triangles in their order, so the triangle indices of the generated mesh stay
// valid in the result without any mapping.
MeshData toMesh(const brokenmesh::Mesh& m)
{
    MeshData out;
    out.vertices.reserve(m.vertices.size());
    for (const auto& v : m.vertices) {
        out.addVertex(v.x, v.y, v.z);
    }
    for (const auto& t : m.triangles) {
        out.addTriangle(t[0], t[1], t[2]);
    }
    return out;
}

// Wall time of a shell command in seconds (negative when it failed).
double runCommand(const std::string& command)
{
    const auto t0 = Clock::now();
    const int rc = std::system(command.c_str());
    const double s = secondsSince(t0);
    // The sign carries the outcome and the size still carries the time: a command that fails after
    // 3 s returns -3. Callers have to test for a value above zero before dividing by it.
    return (rc == 0) ? s : -s;
}

// Adds user and system time of this process over all its threads, so a parallel run can show more
// CPU than wall time. RUSAGE_SELF leaves child processes out, so vdb_tool's work never enters
// these figures; its own come from the times file.
double cpuSelf()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// FNV-1a over the whole file: each byte is xored in and the product wraps modulo 2^64, so both the
// values and the order of the bytes count. A file that cannot be opened yields no bytes and
// returns the start value, which is therefore the digest of "no output".
std::uint64_t fileDigest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// Takes its own copy, so sorting leaves the caller's list in round order. With an even count it
// returns the upper of the two middle values: {1, 2, 3, 4} gives index 2, the value 3. An empty
// list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs the three roads in turn within each round, so a slow drift of the machine's load falls on
// all of them instead of on one. The C interface gets the mesh from memory, while quickRepair and
// vdb_tool both read the same STL, so only the latter two include file reading and writing in
// their times.
int sphereRebuild(int argc, char** argv, const std::filesystem::path& tmp, const std::string& vdbTool, bool skipVdb)
{
    const std::size_t triangles = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
    const double voxel = argc > 3 ? std::strtod(argv[3], nullptr) : 0.1;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    const std::string in = (tmp / "sphere.stl").string(), out = (tmp / "ours.stl").string();
    // About `triangles` triangles, radius 20 mm.
    const int rings = std::max(8, static_cast<int>(std::sqrt(static_cast<double>(triangles) / 2.0)));
    const brokenmesh::Mesh sphere = brokenmesh::holedSphere(rings, 20.0f, 12);
    brokenmesh::writeStl(in, sphere);
    std::printf("holed sphere, %zu triangles, rebuilt at %g mm: the per-part run and quickRepair STL->STL beside vdb_tool "
                "(-mesh2ls voxel=V -ls2mesh), run alternately\n",
        sphere.triangles.size(), voxel);
    // Flat arrays of three floats per vertex and three indices per triangle, the form the C
    // interface takes. They are built once before the rounds, so their cost stays out of the
    // times, and they must not be resized while a view points into them.
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    for (const auto& v : sphere.vertices) {
        positions.insert(positions.end(), {v.x, v.y, v.z});
    }
    for (const auto& t : sphere.triangles) {
        indices.insert(indices.end(), {t[0], t[1], t[2]});
    }
    std::vector<double> partWall, partCpu, oursWall, oursCpu, theirsWall, theirsCpu;
    for (int round = 0; round < rounds; ++round) {
        {
            // The view only borrows the two arrays through raw pointers. Each structure starts
            // zeroed, so an option that is not named here goes in as zero, and the size fields are
            // filled in before the call.
            RepairMeshView part{};
            part.partId = 1;
            part.positions = positions.data();
            part.vertexCount = positions.size() / 3;
            part.indices = indices.data();
            part.triangleCount = indices.size() / 3;
            RepairPipelineInput input{};
            input.structSize = sizeof input;
            input.abiVersion = 1;
            input.meshes = &part;
            input.meshCount = 1;
            RepairPipelineOptions options{};
            options.structSize = sizeof options;
            options.rebuildMode = 1;
            options.voxelSpacing[0] = options.voxelSpacing[1] = options.voxelSpacing[2] = static_cast<float>(voxel);
            RepairPipelineResult result{};
            result.structSize = sizeof result;
            // Making the handle is part of the measured span; filling in the structures is not.
            // Both clocks are read again before the digest is computed, so hashing the output adds
            // nothing to the figures.
            const double c0 = cpuSelf();
            const auto t0 = Clock::now();
            RepairPipelineHandle* handle = repair_pipeline_init();
            const int status = repair_pipeline_process(handle, &input, &options, &result);
            partWall.push_back(secondsSince(t0));
            partCpu.push_back(cpuSelf() - c0);
            std::uint64_t h = 14695981039346656037ull, tris = 0;
            // The digest is taken while the handle still exists, ahead of repair_pipeline_deinit.
            // With a failed status or a part count other than 1, the triangle count stays 0 and
            // the digest stays at its start value, which makes a failed round easy to tell apart
            // in the output.
            if (status == 0 && result.partCount == 1) {
                const RepairMeshView& out = result.parts[0];
                tris = out.triangleCount;
                // Hashes the raw bytes of the floats, not their values, so even a change in the
                // last bit of a coordinate, or 0 turned into -0, gives another digest. The indices
                // continue the same hash, so a mere reordering of triangles shows as well.
                const auto* bytes = reinterpret_cast<const unsigned char*>(out.positions);
                for (std::size_t i = 0; i < out.vertexCount * 3 * sizeof(float); ++i) {
                    h = (h ^ bytes[i]) * 1099511628211ull;
                }
                bytes = reinterpret_cast<const unsigned char*>(out.indices);
                for (std::size_t i = 0; i < out.triangleCount * 3 * sizeof(std::uint32_t); ++i) {
                    h = (h ^ bytes[i]) * 1099511628211ull;
                }
            }
            repair_pipeline_deinit(handle);
            std::printf("  round %d  part run %6.2f s wall %6.2f s cpu (status %d, %llu tris, digest %016llx)\n", round,
                partWall.back(), partCpu.back(), status, static_cast<unsigned long long>(tris),
                static_cast<unsigned long long>(h));
        }
        // A fresh configuration for each round, with the same voxel size as the per-part run
        // above. The output file is overwritten each time, and its digest is read only after both
        // times have been stored.
        RepairConfig config;
        config.voxelParams.voxelSize = static_cast<float>(voxel);
        const double c0 = cpuSelf();
        const auto t0 = Clock::now();
        const RepairResult r = quickRepair(in, out, config, QuickRepairOptions());
        oursWall.push_back(secondsSince(t0));
        oursCpu.push_back(cpuSelf() - c0);
        std::printf("           quickRepair %6.2f s wall %6.2f s cpu (status %d, %zu tris, digest %016llx)",
            oursWall.back(), oursCpu.back(), r.status, static_cast<std::size_t>(r.outputTriangles),
            static_cast<unsigned long long>(fileDigest(out)));
        if (!skipVdb) {
            const std::filesystem::path times = tmp / "times.txt";
            char cmd[1024];
            // The doubled percent signs survive snprintf as %e, %U and %S, which time replaces
            // with elapsed, user and system seconds. The format is quoted for the shell because it
            // contains spaces. The nine digits of %.9g are enough to carry a float's value to the
            // tool unchanged.
            std::snprintf(cmd, sizeof cmd,
                "/usr/bin/time -f '%%e %%U %%S' -o %s %s -read %s -mesh2ls voxel=%.9g -ls2mesh -write %s > /dev/null 2>&1",
                times.string().c_str(), vdbTool.c_str(), in.c_str(), voxel, (tmp / "vdb.ply").string().c_str());
            runCommand(cmd);
            double e = 0, u = 0, s = 0;
            if (std::FILE* f = std::fopen(times.c_str(), "r")) {
                // All three numbers must be read, otherwise the round counts as zero in each
                // figure, so that a half-read line cannot mix real and missing times.
                if (std::fscanf(f, "%lf %lf %lf", &e, &u, &s) != 3) {
                    e = u = s = 0;
                }
                std::fclose(f);
            }
            theirsWall.push_back(e);
            theirsCpu.push_back(u + s);
            std::printf("  vdb_tool %6.2f s wall %6.2f s cpu", e, u + s);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("  median part run %.2f s wall %.2f s cpu, quickRepair %.2f s wall %.2f s cpu", median(partWall),
        median(partCpu), median(oursWall), median(oursCpu));
    if (!skipVdb) {
        // Keeps the divisions below finite when the tool's times are missing or too short to
        // register. A ratio in the hundreds of millions therefore means there was no usable time
        // from vdb_tool, not a slow rebuild.
        const double w = std::max(1e-9, median(theirsWall)), c = std::max(1e-9, median(theirsCpu));
        std::printf(", vdb_tool %.2f s wall %.2f s cpu\n  ratios to vdb_tool: part run wall %.2fx cpu %.2fx, "
                    "quickRepair wall %.2fx cpu %.2fx (goal <= 1.2x)",
            median(theirsWall), median(theirsCpu), median(partWall) / w, median(partCpu) / c, median(oursWall) / w,
            median(oursCpu) / c);
    }
    std::printf("\n");
    std::error_code ec;
    // This road returns straight through main, so it clears the scratch folder itself. With the
    // error code passed, a file that cannot be removed does not throw and the finished figures
    // still stand.
    std::filesystem::remove_all(tmp, ec);
    return 0;
}

// The findings of judge() on one repaired mesh. The first four are strict yes or no answers;
// nearShare runs from 0 to 1 and is compared with a threshold by the caller.
struct Verdict {
    bool closed, manifold, outward, clean;
    double nearShare;
};

// Topology and self-intersections come from the inspector, the orientation from a signed volume,
// and the fidelity from a distance search against the source. Distance is measured only from
// output vertices to the source, so a source region with nothing near it in the output does not
// lower the share.
Verdict judge(const MeshData& source, const MeshData& out, double voxel)
{
    const auto r = MeshInspector::inspect(out);
    double volume = 0;
    for (const auto& t : out.triangles) {
        // Each term is six times the signed volume of the tetrahedron between the origin and the
        // triangle. Only the sign of the sum is used, so the factor is not divided out. For a unit
        // corner tetrahedron at the origin, only the slanted face contributes, with 1 when it
        // faces outward and -1 when it faces inward.
        volume += out.vertices[t.indices[0]].dot(out.vertices[t.indices[1]].cross(out.vertices[t.indices[2]]));
    }
    // Share of output vertices within two voxels of the source surface.
    std::vector<Vec3f> lo, hi, c;
    // Box corners and centroids are stored in the order of the source triangles. That order
    // matters, because the tree hands back positions in this list and they are used below to index
    // source.triangles.
    for (const auto& t : source.triangles) {
        const Vec3f& a = source.vertices[t.indices[0]];
        const Vec3f& b = source.vertices[t.indices[1]];
        const Vec3f& d = source.vertices[t.indices[2]];
        lo.push_back(minComponent(minComponent(a, b), d));
        hi.push_back(maxComponent(maxComponent(a, b), d));
        c.push_back((a + b + d) / 3.0f);
    }
    detail::LBVH bvh;
    bvh.build(lo.data(), hi.data(), c.data(), source.triangles.size(), 8);
    std::size_t near = 0;
    const float limit = static_cast<float>(2.0 * voxel);
    std::vector<int> stack;
    for (const auto& p : out.vertices) {
        bool found = false;
        // The walk starts at the root, node 0. Reusing one stack for all vertices avoids an
        // allocation per vertex.
        stack.assign(1, 0);
        while (!stack.empty() && !found) {
            const auto& n = bvh.nodes[static_cast<std::size_t>(stack.back())];
            stack.pop_back();
            float d2 = 0;
            for (int i = 0; i < 3; ++i) {
                // The overshoot of the point past the box on this axis, zero when it lies between
                // the two faces. For a box from 0 to 10 and a point at 13 it is max(-13, 3, 0) =
                // 3. The squares add up to the squared distance to the box.
                const float e = std::max({n.boundsMin[i] - p[i], p[i] - n.boundsMax[i], 0.0f});
                d2 += e * e;
            }
            // No triangle in a box can be nearer than the box itself, so the whole subtree is
            // dropped. The comparison uses squares to spare a root per node.
            if (d2 > limit * limit) {
                continue;
            }
            // A node with a count is a leaf and covers a run of slots in triangleIndices; one
            // without it has two children. The search ends at the first triangle within the limit,
            // since only "near enough" is asked and not the nearest distance.
            if (n.count > 0) {
                for (int k = n.first; k < n.first + n.count && !found; ++k) {
                    const auto& t = source.triangles[bvh.triangleIndices[static_cast<std::size_t>(k)]];
                    Vec3f cc, w;
                    found = detail::pointToTriangleDistance(p, source.vertices[t.indices[0]],
                                source.vertices[t.indices[1]], source.vertices[t.indices[2]], cc, w)
                        <= limit;
                }
            } else {
                stack.push_back(n.left);
                stack.push_back(n.right);
            }
        }
        near += found ? 1 : 0;
    }
    // Outward needs both a positive total volume and no single reversed triangle, as a few flipped
    // faces would hardly change the sum. An output without vertices gets a share of 0 instead of a
    // division by zero, and its volume of 0 already denies it the outward mark.
    return {r.boundaryEdgeCount == 0, r.nonManifoldEdgeCount == 0, volume > 0 && r.reversedTriangleCount == 0,
        r.selfIntersectionCount == 0, out.vertices.empty() ? 0.0 : double(near) / double(out.vertices.size())};
}

// Repairs one file, reads the written STL back and judges that, so the check covers what a user
// would get from disk. A file that cannot be read, repaired or read back prints its own line and
// returns, and the run goes on with the next mesh.
void repairSuccess(const std::string& name, const std::string& path, const std::filesystem::path& tmp)
{
    SceneData scene;
    if (readScene(path, scene) != 0) {
        std::printf("  %-28s unreadable\n", name.c_str());
        return;
    }
    const MeshData source = scene.flattenToSingleMesh().toMeshData();
    const std::string out = (tmp / "success.stl").string();
    const auto t0 = Clock::now();
    const RepairResult r = quickRepair(path, out, Quality::Standard, QuickRepairOptions());
    const double s = secondsSince(t0);
    MeshData result;
    // The output name is shared by all meshes. Testing the status first keeps the previous mesh's
    // file from being read and judged in place of a result that was never written.
    if (r.status != 0 || StlIO::read(out, result) != 0) {
        std::printf("  %-28s status %d (%s)\n", name.c_str(), r.status, r.message.c_str());
        return;
    }
    // Sets only the tolerance of the check; the repair picks its own size from the Standard
    // quality. A source with a diagonal of 100 mm gives 0.1 mm here, so output vertices may lie up
    // to 0.2 mm from the source.
    const double voxel = 0.001 * source.boundingBoxDiagonal();
    const Verdict v = judge(source, result, voxel);
    // The topological marks allow no exception, while up to one vertex in a hundred may lie beyond
    // two voxels.
    const bool ok = v.closed && v.manifold && v.outward && v.clean && v.nearShare >= 0.99;
    std::printf("  %-28s %8.2f s %9zu tris  closed %d manifold %d outward %d no-self-int %d within-2-voxels %5.1f %%  %s\n",
        name.c_str(), s, result.triangles.size(), v.closed, v.manifold, v.outward, v.clean, 100.0 * v.nearShare,
        ok ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    Logger::enableConsole(false);
    std::vector<std::size_t> sizes;
    // The test looks at the first argument on every pass, so in sphere mode nothing is taken as a
    // size. The list then gets the defaults below, which that mode never uses because it returns
    // before the loops.
    for (int i = 1; i < argc && std::string(argv[1]) != "--sphere"; ++i) {
        sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    if (sizes.empty()) {
        sizes = {1000000, 5000000};
    }
    std::string error;
    const std::filesystem::path base = tes::log::privateTempDir(error);
    std::string pattern = (base / "halvane-repair-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, so the pattern has to be
    // a writable string and is the real folder name only after this call. The folder is new for
    // each run, so two benches side by side do not overwrite each other's files.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    const std::filesystem::path tmp = pattern;
    const char* vdbEnv = std::getenv("VDB_TOOL");
    const std::string vdbTool = vdbEnv ? vdbEnv : "vdb_tool";
    const bool skipVdb = std::getenv("SKIP_VDB") != nullptr;
    const bool skipHigh = std::getenv("SKIP_HIGH") != nullptr;
    if (argc > 1 && std::string(argv[1]) == "--sphere") {
        return sphereRebuild(argc, argv, tmp, vdbTool, skipVdb);
    }

    std::printf("voxel rebuild STL->STL beside vdb_tool (-mesh2ls voxel=V -ls2mesh), same mesh and V\n");
    for (std::size_t n : sizes) {
        const brokenmesh::Mesh torus = brokenmesh::wavyTorus(n);
        const std::string in = (tmp / "torus.stl").string();
        brokenmesh::writeStl(in, torus);
        // The voxel size is a fraction of the bounding box diagonal, so the grid follows the size
        // of the model: a diagonal of 100 mm gives 0.1 mm for Standard and 0.05 mm for High.
        const float diag = toMesh(torus).boundingBoxDiagonal();
        for (const auto& [label, fraction] : {std::pair<const char*, float>{"Standard", 0.001f}, {"High", 0.0005f}}) {
            if (skipHigh && fraction < 0.001f) {
                continue;
            }
            const float voxel = fraction * diag;
            RepairConfig config;
            config.voxelParams.voxelSize = voxel;
            // quickRepair writes a finished solid as read: on this clean
            // torus it is a pass-through, timed here on its own line. The
            // ratio beside vdb_tool's resampling is that of the rebuild.
            auto t0 = Clock::now();
            const RepairResult pass = quickRepair(in, (tmp / "ours.stl").string(), config, QuickRepairOptions());
            const double passSeconds = secondsSince(t0);
            std::printf("  %zu tris %-8s quickRepair %7.2f s (status %d, %zu tris out: %s)\n", n, label, passSeconds,
                pass.status, static_cast<std::size_t>(pass.outputTriangles),
                pass.outputTriangles == torus.triangles.size() ? "pass-through, no rebuild" : "rebuilt");
            RepairPipeline rebuild(config);
            // Has to be set before repairFile: with it left on, this clean torus would be written
            // as read and the ratio would compare copying with resampling.
            rebuild.keepFinishedSolids = false;
            t0 = Clock::now();
            const RepairResult r = rebuild.repairFile(in, (tmp / "ours.stl").string(), StlFormat::Binary);
            const double ours = secondsSince(t0);
            double theirs = 0;
            if (!skipVdb) {
                char cmd[1024];
                // /usr/bin/time reports the tool's own peak: a forked child
                // would inherit this process's resident size.
                std::snprintf(cmd, sizeof cmd,
                    "/usr/bin/time -f %%M -o %s %s -read %s -mesh2ls voxel=%.9g -ls2mesh -write %s > /dev/null 2>&1",
                    (tmp / "peak.txt").string().c_str(), vdbTool.c_str(), in.c_str(), static_cast<double>(voxel),
                    (tmp / "vdb.ply").string().c_str());
                theirs = runCommand(cmd);
            }
            // The ratio prints as 0.00x when vdb_tool was skipped or failed, and a failure also
            // shows as negative seconds. The peak of this process includes the torus held in
            // memory and all earlier rows, while the tool's peak belongs to its run alone.
            std::printf("  %zu tris %-8s V=%.5f  rebuild %7.2f s (status %d, %zu tris out)  vdb_tool %7.2f s  "
                        "ratio %.2fx (goal <= 1.2x)  peak MB this process so far %ld, vdb_tool %ld\n",
                n, label, static_cast<double>(voxel), ours, r.status, static_cast<std::size_t>(r.outputTriangles),
                theirs, theirs > 0 ? ours / theirs : 0.0, peakSelfMb(), skipVdb ? 0L : commandPeakMb(tmp / "peak.txt"));
            std::fflush(stdout);
        }
    }

    // The largest size asked for, whatever the order of the arguments.
    const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());
    {
        brokenmesh::Manifest manifest;
        const MeshData broken = toMesh(brokenmesh::breakMesh(brokenmesh::wavyTorus(largest),
            brokenmesh::AllDefects, brokenmesh::Options(), manifest));
        std::printf("\nwatertight converter alone and its budget overrun (broken torus, %zu triangles)\n",
            broken.triangles.size());
        for (int budget : {0, 100, 1000}) {
            // The converter changes the mesh in place, so each budget starts from its own copy of
            // the broken torus. The copy is made before the clock starts.
            MeshData m = broken;
            WatertightConfig config;
            config.timeBudgetMs = budget;
            const auto t0 = Clock::now();
            WatertightConverter(config).convert(m);
            const double s = secondsSince(t0);
            if (budget == 0) {
                std::printf("  convert, no budget: %.2f s, boundary edges left %zu\n", s, m.countBoundaryEdges());
            } else {
                // Negative when the converter finished early. A run of 130 ms on a budget of 100
                // ms is 30 ms over; the allowance is max(10, 100) = 100 ms there, and max(100,
                // 100) = 100 ms for the budget of one second.
                const double over = s * 1000.0 - budget;
                std::printf("  budget %4d ms: ran %.0f ms, overrun %.0f ms (goal <= max(10 %%, 100 ms) = %.0f ms)\n",
                    budget, s * 1000.0, over, std::max(0.1 * budget, 100.0));
            }
            std::fflush(stdout);
        }
    }

    std::printf("\ninspect at 1M triangles\n");
    {
        // The size is fixed at one million whatever sizes were given, so this line can be compared
        // between runs with different arguments. The manifest, filled while the defects are made,
        // provides the expected counts printed below.
        brokenmesh::Manifest manifest;
        const MeshData m = toMesh(brokenmesh::breakMesh(brokenmesh::wavyTorus(1000000), brokenmesh::AllDefects,
            brokenmesh::Options(), manifest));
        const auto t0 = Clock::now();
        const auto r = MeshInspector::inspect(m);
        std::printf("  %.2f s (shells %.0f, edges %.0f, holes %.0f, reversed %.0f, self-intersections %.0f ms); "
                    "%zu holes, %zu reversed, %zu intersecting pairs\n",
            secondsSince(t0), r.shellTimeMs, r.badEdgeTimeMs, r.holeTimeMs, r.reversedTimeMs, r.selfIntersectionTimeMs,
            static_cast<std::size_t>(r.holeCount), static_cast<std::size_t>(r.reversedTriangleCount),
            static_cast<std::size_t>(r.selfIntersectionCount));
        // The inspection counts every face as it stands (a repeated face
        // makes its edges non-manifold) and joins shells at shared vertices;
        // the in-process check drops repeated faces first and splits shells
        // at boundary and non-manifold edges. Both figures are right.
        std::printf("  shells %zu, non-manifold edges %zu, boundary edges %zu | manifest, inspection's definition: "
                    "%d, %d, %d | manifest, in-process check's definition: %d, %d, %d\n",
            static_cast<std::size_t>(r.shellCount), static_cast<std::size_t>(r.nonManifoldEdgeCount),
            static_cast<std::size_t>(r.boundaryEdgeCount), manifest.vertexShells, manifest.nonManifoldEdgesAllFaces,
            manifest.boundaryEdges, manifest.shells, manifest.nonManifoldEdges, manifest.boundaryEdges);
    }

    std::printf("\nrepair success at the Standard preset (goal: every mesh)\n");
    {
        brokenmesh::Manifest manifest;
        // The two generated meshes carry every kind of defect at a small and a medium size. The
        // manifest is only there because breakMesh asks for one; success is judged on the repaired
        // geometry.
        for (std::size_t n : {20000u, 200000u}) {
            const std::string path = (tmp / ("broken" + std::to_string(n) + ".stl")).string();
            brokenmesh::writeStl(path, brokenmesh::breakMesh(brokenmesh::wavyTorus(n), brokenmesh::AllDefects,
                                           brokenmesh::Options(), manifest));
            repairSuccess("broken torus " + std::to_string(n), path, tmp);
        }
        // The source folder is fixed when the program is built, so the models are found from any
        // working directory as long as that tree is still in place. A missing model prints as
        // unreadable and does not stop the others.
        const std::string data = std::string(TES_SOURCE_DIR) + "/tests/data/";
        for (const char* f : {"stl/Spider_binary.stl", "stl/Wuson.stl", "stl/3DSMaxExport.STL", "stl/sphereWithHole.stl",
                 "stl/prusa-shapes/M3_hex_nut.stl", "stl/prusa-shapes/box.stl", "stl/prusa-shapes/bunny.stl",
                 "stl/prusa-shapes/cone.stl", "stl/prusa-shapes/cylinder.stl", "stl/prusa-shapes/pyramid.stl",
                 "stl/prusa-shapes/sphere.stl", "stl/prusa-shapes/torus.stl", "3mf/box.3mf", "3mf/cube_gears.3mf",
                 "3mf/cylinder.3mf", "3mf/sphere_logo.3mf"}) {
            repairSuccess(f, data + f, tmp);
        }
    }
    std::printf("\npeak memory of this process: %ld MB\n", peakSelfMb());
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    // Missed goals are only printed. The exit code tells that the run went through, so a script
    // has to read the text to learn whether the goals were met.
    return 0;
}
