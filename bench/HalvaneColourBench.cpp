// Colour voxel export and layer image figures.
//
// 1. Scene export (distance grid only, straight from the mesh) of a
//    coloured torus of N triangles (default 1,000,000) beside OpenVDB's
//    vdb_tool at the same voxel size, in one run. Goal: within 1.5x.
// 2. The colour grid (expansion mode) and the blue-noise dither of that
//    grid, timed apart.
// 3. One 5102 x 1748 colour layer: run-length + zlib against zlib level 6
//    of the raw bytes. Goal: at most 0.5x the size.
//
// Usage: halvane_colour_bench [triangles] [voxel]; environment VDB_TOOL
// (default vdb_tool), SKIP_VDB=1.
#include "ColorGrid.h"
#include "LayerImageCodec.h"
#include "VoxelConverter.h"
#include "VoxelDither.h"

#include "halvane/halvane.h"

#include "logging/PrivateTempDir.h"

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Callers reset t0 right before the step they measure; otherwise the set-up in between would be
// counted as well.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Flat arrays: three floats per position, four per colour, three indices per triangle. Positions
// and colours run parallel by vertex, so positions.size() / 3 must equal colors.size() / 4.
struct Torus {
    std::vector<float> positions;
    std::vector<float> colors;
    std::vector<std::uint32_t> indices;
};

Torus torus(std::size_t triangles)
{
    // The ring gets sqrt(triangles) steps and the tube the rest: 1,000,000 gives u = 1000 and v =
    // 500, and 2 * 1000 * 500 is exactly the request. The lower bounds of 8 and 4 keep a closed
    // solid for tiny requests, so the smallest torus has 64 triangles.
    const int u = std::max(8, int(std::sqrt(double(triangles))));
    const int v = std::max(4, int(triangles / (2 * std::size_t(u))));
    const double R = 30.0, r = 10.0, pi = 3.14159265358979;
    Torus t;
    for (int i = 0; i < u; ++i) {
        for (int j = 0; j < v; ++j) {
            const double a = 2 * pi * i / u, b = 2 * pi * j / v;
            t.positions.insert(t.positions.end(), {float((R + r * std::cos(b)) * std::cos(a)),
                                                      float((R + r * std::cos(b)) * std::sin(a)), float(r * std::sin(b))});
            t.colors.insert(t.colors.end(), {float(i) / u, float(j) / v, 0.5f, 1.0f});
        }
    }
    for (int i = 0; i < u; ++i) {
        for (int j = 0; j < v; ++j) {
            // The modulo on both axes ties the last ring and the last tube step back to the first,
            // which leaves the mesh watertight for the level set conversion.
            const std::uint32_t a = i * v + j, b = ((i + 1) % u) * v + j, c = ((i + 1) % u) * v + (j + 1) % v,
                                d = i * v + (j + 1) % v;
            t.indices.insert(t.indices.end(), {a, b, c, a, c, d});
        }
    }
    return t;
}

// Binary STL is an 80-byte header, a 32-bit count and 50 bytes per triangle, so a million
// triangles take 50,000,084 bytes. The values are written as they lie in memory, which matches the
// format on a little-endian host.
void writeStl(const Torus& t, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    char header[80] = {};
    out.write(header, 80);
    const std::uint32_t n = std::uint32_t(t.indices.size() / 3);
    out.write(reinterpret_cast<const char*>(&n), 4);
    for (std::uint32_t k = 0; k < n; ++k) {
        // The first three floats are the facet normal and stay zero; corner c, axis a lands at 3 +
        // 3 * c + a, for example slot 10 for the y of the last corner. The 2-byte attribute is
        // written apart, since a struct holding both would be padded to 52 bytes.
        float rec[12] = {};
        for (int c = 0; c < 3; ++c) {
            for (int a = 0; a < 3; ++a) {
                rec[3 + 3 * c + a] = t.positions[3 * t.indices[3 * k + c] + a];
            }
        }
        out.write(reinterpret_cast<const char*>(rec), 48);
        const std::uint16_t attr = 0;
        out.write(reinterpret_cast<const char*>(&attr), 2);
    }
}

void layerFigures()
{
    const int w = 5102, h = 1748;
    // Zero bytes make the background fully transparent. The buffer holds 35,673,184 bytes, mostly
    // long runs of zeros.
    std::vector<std::uint8_t> image(std::size_t(w) * 4 * h, 0);
    // Twelve coloured discs with smooth colour gradients, as a layer of a
    // full tray of parts looks.
    for (int d = 0; d < 12; ++d) {
        const int cx = 300 + (d % 6) * 800, cy = 450 + (d / 6) * 850, rad = 320;
        for (int y = std::max(0, cy - rad); y < std::min(h, cy + rad); ++y) {
            for (int x = std::max(0, cx - rad); x < std::min(w, cx + rad); ++x) {
                const int dx = x - cx, dy = y - cy;
                const int d2 = dx * dx + dy * dy;
                // Compares squared distances, so no root is needed: pixels between radius 308 and
                // 320 are kept. Disc centres are at least 800 apart, so rims never overlap.
                if (d2 > rad * rad || d2 < (rad - 12) * (rad - 12)) {
                    continue; // a coloured rim: the surface layer
                }
                std::uint8_t* p = &image[(std::size_t(y) * w + x) * 4];
                // dx runs from -320 to 319, so dx / 3 stays within -106 to 106 and the byte within
                // 22 to 234. Blue instead wraps: disc 7 gives 280, stored as 24.
                p[0] = std::uint8_t(128 + dx / 3);
                p[1] = std::uint8_t(128 + dy / 3);
                p[2] = std::uint8_t(40 * d);
                p[3] = 255;
            }
        }
    }
    hlv::SliceImageCodec codec;
    std::vector<std::uint8_t> file;
    auto t0 = Clock::now();
    codec.encode(image.data(), w, h, 4, w * 4, 64, file);
    const double ours = since(t0);
    // packed has two roles: going in it is the capacity of raw, sized for the worst case, and
    // after compress2 it is the length actually used. The size ratio below depends on the second
    // value.
    uLongf packed = compressBound(uLong(image.size()));
    std::vector<std::uint8_t> raw(packed);
    t0 = Clock::now();
    compress2(raw.data(), &packed, image.data(), uLong(image.size()), 6);
    const double zlibTime = since(t0);
    std::printf("layer %dx%d RGBA (%zu bytes): rle+zlib %zu bytes in %.3f s; zlib level 6 %lu bytes in %.3f s; "
                "size ratio %.3f (goal <= 0.5), time ratio %.3f\n",
        w, h, image.size(), file.size(), ours, static_cast<unsigned long>(packed), zlibTime,
        double(file.size()) / double(packed), ours / zlibTime);
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number parses as 0, which torus() raises to its 64-triangle minimum.
    const std::size_t triangles = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const float voxel = argc > 2 ? std::strtof(argv[2], nullptr) : 0.1f;
    std::string error;
    // The process id in the name keeps runs going on at the same time from overwriting each
    // other's files.
    const std::filesystem::path dir = tes::log::privateTempDir(error) / ("colour-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    layerFigures();

    const Torus t = torus(triangles);
    std::printf("torus: %zu triangles, voxel %.3f\n", t.indices.size() / 3, voxel);
    HalvaneSubMeshInput sub{};
    sub.vertexIndices = t.indices.data();
    sub.triangleCount = t.indices.size() / 3;
    sub.materialIndex = -1;
    // The input structs only point into t and sub, so both must outlive the export call and must
    // not be resized before it. Counts are in vertices, not floats: the default torus passes
    // 500,000 positions and 500,000 colours.
    HalvaneSceneInput part{};
    part.positions = t.positions.data();
    part.vertexCount = t.positions.size() / 3;
    part.colors = t.colors.data();
    part.colorCount = t.colors.size() / 4;
    part.subMeshes = &sub;
    part.subMeshCount = 1;
    HalvaneDitherExportConfig config{};
    config.structSize = sizeof config;
    const std::string sdf = (dir / "sdf.vdb").string();
    auto t0 = Clock::now();
    const int status = halvane_export_vdb_grids_from_scenes_dither_transform_config(
        &part, 1, sdf.c_str(), "", voxel, voxel, voxel, 0.0f, 0.0f, 1, nullptr, &config);
    // Taken before printing and kept, because the vdb_tool ratio further down divides by the other
    // tool's time.
    const double ours = since(t0);
    std::printf("scene export (sdf): status %d, %.2f s\n", status, ours);

    // Only the presence of the variable is tested, so SKIP_VDB=0 skips the comparison too.
    if (!std::getenv("SKIP_VDB")) {
        const std::string stl = (dir / "m.stl").string();
        // Written before the timer starts, so the other tool is charged for reading the STL and
        // starting its process, but not for creating the file.
        writeStl(t, stl);
        const char* tool = std::getenv("VDB_TOOL") ? std::getenv("VDB_TOOL") : "vdb_tool";
        // to_string prints six decimals, so the default voxel reaches the command line as
        // 0.100000.
        const std::string cmd = std::string(tool) + " -read " + stl + " -mesh2ls voxel=" + std::to_string(voxel) +
            " width=3 -write " + (dir / "o.vdb").string() + " >/dev/null 2>&1";
        t0 = Clock::now();
        const int rc = std::system(cmd.c_str());
        const double theirs = since(t0);
        std::printf("vdb_tool -mesh2ls (reads the STL too): rc %d, %.2f s; ratio %.2f (goal <= 1.5)\n", rc, theirs,
            ours / theirs);
    }

    // Colour grid and dither alone, on the same level set.
    hlv::MeshData mesh;
    // Vertices are added in array order, so the indices of t stay valid in this mesh and colour k
    // still belongs to vertex k.
    for (std::size_t i = 0; i < t.positions.size(); i += 3) {
        mesh.addVertex(t.positions[i], t.positions[i + 1], t.positions[i + 2]);
    }
    for (std::size_t i = 0; i < t.indices.size(); i += 3) {
        mesh.addTriangle(t.indices[i], t.indices[i + 1], t.indices[i + 2]);
    }
    // OpenVDB has to be initialised before grids are created directly here.
    hlv::detail::initializeOpenVdb();
    hlv::VoxelParams params;
    params.voxelSizeX = params.voxelSizeY = params.voxelSizeZ = voxel;
    t0 = Clock::now();
    hlv::FloatGridPtr grid = hlv::VoxelConverter::meshToLevelSet(mesh, params);
    std::printf("level set: %.2f s\n", since(t0));
    hlv::SceneData scene;
    hlv::ExtendedMeshData coloured;
    // Assigns only the MeshData base of the extended mesh, leaving its own members for the loop
    // below, which adds one colour per vertex.
    static_cast<hlv::MeshData&>(coloured) = mesh;
    for (std::size_t i = 0; i < t.colors.size(); i += 4) {
        coloured.vertexColors.push_back(hlv::Vec4f{t.colors[i], t.colors[i + 1], t.colors[i + 2], t.colors[i + 3]});
    }
    scene.meshes.push_back(std::move(coloured));
    // A single root node places the mesh in the scene. World transforms are updated last, once the
    // node and root lists are complete.
    hlv::SceneNode node;
    node.meshIndex = 0;
    scene.nodes.push_back(node);
    scene.rootNodes = {0};
    scene.updateWorldTransforms();
    hlv::ColorLayerOptions colour;
    colour.thickness = 3 * voxel;
    colour.expandFromSurface = true;
    t0 = Clock::now();
    const hlv::ColorGridPtr colors = hlv::buildColorGridFromScene(grid, &scene, colour);
    (void)colors;
    std::printf("colour grid (expansion, thickness %.2f): %.2f s over a level set of %llu voxels\n", 3 * voxel, since(t0),
        static_cast<unsigned long long>(hlv::detail::gridActiveVoxelCount(*grid)));
    hlv::VoxelDitherOptions dither;
    dither.enabled = true;
    dither.coefficient = 1.0f;
    dither.seed = 7;
    dither.normalMode = 2;
    t0 = Clock::now();
    // Dithering comes after the colour step on the same grid, so nothing it does to the level set
    // can affect the colour timing. The fixed seed gives repeated runs the same input.
    const hlv::VoxelDitherStats stats = hlv::applyVoxelDither(*grid, dither, mesh);
    std::printf("dither (mesh normals): %.2f s, %llu voxels moved\n", since(t0),
        static_cast<unsigned long long>(stats.processed));
    std::filesystem::remove_all(dir);
    return 0;
}
