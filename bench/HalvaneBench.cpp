// Repair library mesh files and clean-up: binary STL read and write at 1M
// and 5M triangles, ASCII STL read at 1M, glTF and GLB read and write of a
// 1M-triangle textured scene, the clean-up operations and the two
// hierarchy builds at 1M triangles. STL and GLB reads stand beside
// `assimp info` on the same file (process start included). Goal: at most
// 0.3x its time.

#include "Bvh.h"
#include "Logger.h"
#include "MeshIO.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

using namespace hlv;

namespace {

// Returns the shortest of the timed runs, which drops cold caches and scheduling noise from the
// figure. The first run that reports false ends the series with -1, even if earlier runs
// succeeded, so callers must treat a negative value as a failure and not as a time. Work that a
// lambda does to reset its input is inside the timer.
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

// A closed grid-tessellated torus of about `triangles` triangles with shared
// corners and texture coordinates.
ExtendedMeshData torus(std::size_t triangles)
{
    // Two triangles per grid cell give n = sqrt(triangles / 2), rounded down: 1,000,000 asks for n
    // = 707 and yields 2 * 707 * 707 = 999,698 triangles.
    const int n = static_cast<int>(std::sqrt(triangles / 2.0));
    ExtendedMeshData mesh;
    mesh.uvChannels.resize(1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = 2 * M_PI * i / n, v = 2 * M_PI * j / n;
            mesh.addVertex(float((40 + 15 * std::cos(v)) * std::cos(u)), float((40 + 15 * std::cos(v)) * std::sin(u)),
                float(15 * std::sin(v)));
            mesh.uvChannels[0].push_back(Vec2f{float(i) / n, float(j) / n});
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Vertex (i, j) sits at index i * n + j, the order of the loop above. The modulo joins
            // the last row and column to the first, which closes the surface without duplicate
            // corners. Both triangles run counter-clockwise seen from outside, and the
            // fixWindingOrder run in main starts from the reverse of this.
            const auto a = unsigned(i * n + j), b = unsigned(((i + 1) % n) * n + j),
                       c = unsigned(((i + 1) % n) * n + (j + 1) % n), d = unsigned(i * n + (j + 1) % n);
            mesh.addTriangle(a, b, c);
            mesh.addTriangle(a, c, d);
        }
    }
    return mesh;
}

SceneData texturedScene(const ExtendedMeshData& mesh)
{
    SceneData s = SceneData::fromMesh(mesh);
    s.meshes[0].uvChannels = mesh.uvChannels;
    // One material index per triangle, so the length must follow the triangle count; 0 refers to
    // the single material pushed below.
    s.meshes[0].triangleMaterials.assign(mesh.triangles.size(), 0);
    TextureData tex;
    tex.name = "checker";
    tex.width = 1024;
    tex.height = 1024;
    tex.pixels.resize(std::size_t(1024) * 1024 * 4);
    for (std::size_t k = 0; k < tex.pixels.size(); ++k) {
        // k / 4 is the pixel number, from which column and row are taken and divided into 64-pixel
        // tiles. Pixel (64, 0) gives 1 + 0, odd, so 230; pixel (64, 64) gives 1 + 1, even, so 40.
        // All four bytes of a pixel get the same value, alpha included.
        tex.pixels[k] = static_cast<std::uint8_t>((k / 4 % 1024 / 64 + k / 4 / 1024 / 64) % 2 ? 230 : 40);
    }
    s.textures.push_back(std::move(tex));
    MaterialData mat;
    mat.name = "textured";
    mat.baseColorTexture = 0;
    mat.diffuseTexture = 0;
    s.materials.push_back(mat);
    return s;
}

// Gives -1 both when the tool is not on the PATH and when it exits with an error, so one check in
// readRow covers the two cases. The probe runs outside the timer.
double assimpInfo(const std::string& path)
{
    if (std::system("command -v assimp > /dev/null 2>&1") != 0) {
        return -1;
    }
    const std::string cmd = "assimp info '" + path + "' > /dev/null 2>&1";
    return bestSeconds([&] { return std::system(cmd.c_str()) == 0; }, 2);
}

void row(const char* what, double seconds, std::size_t triangles)
{
    std::printf("%-40s %9.1f ms   (%zu triangles)\n", what, seconds * 1e3, triangles);
}

void readRow(const char* what, double ours, const std::string& path, std::size_t triangles)
{
    const double assimp = assimpInfo(path);
    // A ratio of 0.00x means there was no time to compare with. The -1 marker is scaled like any
    // time and shows as -1000.0 ms.
    std::printf("%-40s %9.1f ms   `assimp info` %9.1f ms   ratio %.2fx   (%zu triangles)\n", what, ours * 1e3,
        assimp * 1e3, assimp > 0 ? ours / assimp : 0.0, triangles);
}

} // namespace

int main()
{
    Logger::enableConsole(false);
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only if it is an absolute path; unset, empty or relative values fall back to
    // /tmp. mkdtemp overwrites the X characters in place, which is why the pattern is a mutable
    // string and is copied to dir only afterwards.
    std::string dirPattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/hlvbench-XXXXXX";
    if (!::mkdtemp(dirPattern.data())) {
        return 1;
    }
    const std::string dir = dirPattern;

    // The larger size runs the binary STL part alone; everything under the count check runs once,
    // at 1M. Both sizes use the same STL path, so the second pass overwrites the first file.
    for (std::size_t count : {std::size_t(1000000), std::size_t(5000000)}) {
        const ExtendedMeshData mesh = torus(count);
        const MeshData plain = mesh.toMeshData();
        const std::string path = dir + "/torus.stl";
        const double write = bestSeconds([&] { return StlIO::writeBinary(path, plain, "Halvane") == 0; }, 3);
        MeshData back;
        const double read = bestSeconds([&] { return StlIO::read(path, back) == 0; }, 3);
        const std::string label = std::to_string(count / 1000000) + "M";
        row(("binary STL write " + label).c_str(), write, plain.triangles.size());
        // The count comes from the mesh that was read back, so a reader that drops triangles shows
        // up against the write row.
        readRow(("binary STL read " + label).c_str(), read, path, back.triangles.size());
        if (count == 1000000) {
            const std::string ascii = dir + "/torus_ascii.stl";
            StlIO::writeAscii(ascii, plain, "Halvane");
            const double readAscii = bestSeconds([&] { return StlIO::read(ascii, back) == 0; }, 3);
            readRow("ASCII STL read 1M", readAscii, ascii, back.triangles.size());

            const SceneData scene = texturedScene(mesh);
            for (const char* ext : {"glb", "gltf"}) {
                const std::string p = dir + "/scene." + ext;
                const double w = bestSeconds([&] { return writeScene(p, scene) == 0; }, 2);
                SceneData in;
                const double r = bestSeconds([&] { return readScene(p, in) == 0; }, 2);
                row((std::string(ext) + " write 1M textured").c_str(), w, scene.meshes[0].triangles.size());
                readRow((std::string(ext) + " read 1M textured").c_str(), r, p, in.meshes[0].triangles.size());
            }

            // Per-face copies of every corner, welded back.
            MeshData soup;
            // Three vertices per triangle and none shared: 999,698 triangles make 2,999,094
            // corners, against 499,849 in the welded torus.
            soup.reserve(3 * plain.triangles.size(), plain.triangles.size());
            for (const Triangle& t : plain.triangles) {
                const unsigned a = soup.addVertex(plain.vertices[t.indices[0]]);
                const unsigned b = soup.addVertex(plain.vertices[t.indices[1]]);
                const unsigned c = soup.addVertex(plain.vertices[t.indices[2]]);
                soup.addTriangle(a, b, c);
            }
            MeshData work;
            // The merge changes the mesh in place, so each repeat needs a fresh copy of the soup,
            // and the time includes that copy. The tolerance lies far below the closest grid
            // spacing, about 0.13, so only copies of the same corner are within reach. A merge
            // that returns 0 counts as a failed run.
            const double merge = bestSeconds([&] { work = soup; return work.mergeCloseVertices(1e-4f) > 0; }, 2);
            row("mergeCloseVertices 1M (3M corners)", merge, work.triangles.size());
            MeshData inward = plain;
            inward.flipNormals();
            const double wind = bestSeconds([&] { work = inward; return work.fixWindingOrder() > 0; }, 2);
            row("fixWindingOrder 1M", wind, work.triangles.size());

            // Three parallel arrays indexed by triangle: box minimum, box maximum and centroid.
            // They are filled before any timer starts, and both hierarchy builds read the same
            // data with the same last argument, so their times can be compared directly.
            std::vector<Vec3f> lo, hi, c;
            for (const Triangle& t : plain.triangles) {
                const Vec3f& p0 = plain.vertices[t.indices[0]];
                const Vec3f& p1 = plain.vertices[t.indices[1]];
                const Vec3f& p2 = plain.vertices[t.indices[2]];
                lo.push_back(minComponent(minComponent(p0, p1), p2));
                hi.push_back(maxComponent(maxComponent(p0, p1), p2));
                c.push_back((p0 + p1 + p2) * 0.33333334f);
            }
            detail::BVH bvh;
            const double bvhTime = bestSeconds([&] { bvh.build(lo.data(), hi.data(), c.data(), lo.size(), 8); return true; }, 3);
            row("BVH build 1M", bvhTime, lo.size());
            detail::LBVH lbvh;
            const double lbvhTime = bestSeconds([&] { lbvh.build(lo.data(), hi.data(), c.data(), lo.size(), 8); return true; }, 3);
            row("LBVH build 1M", lbvhTime, lo.size());
        }
    }
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing after the figures are printed.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
