/*
 * Runs one fuzz input through both readers by way of a real file, since they take a path. Each
 * call rewrites the same file in a per-process folder, reads it as a scene and then as a mesh, and
 * deletes it. Any broken expectation ends in a trap, which skips the exit handler and so leaves
 * the folder behind.
 */
#include "FuzzEntry.h"

#include "Logger.h"
#include "MeshIO.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace hlvfuzz {

namespace {

// A private folder (mkdtemp makes it 0700) for the input file, removed at
// exit. The path is never freed, so the exit handler can still use it.
const std::string& scratchDir()
{
    static const std::string* dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/hlvfuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        auto* path = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            // The error_code overload keeps a failed removal from throwing during exit.
            std::filesystem::remove_all(*dir, ec);
        });
        return path;
    }();
    return *dir;
}

void check(bool ok)
{
    if (!ok) {
        __builtin_trap();
    }
}

void checkMesh(const hlv::MeshData& m)
{
    for (const hlv::Triangle& t : m.triangles) {
        for (std::uint32_t i : t.indices) {
            check(i < m.vertices.size());
        }
    }
    check(m.normals.empty() || m.normals.size() == m.vertices.size());
}

} // namespace

int readOne(Format format, const std::uint8_t* data, std::size_t size)
{
    // Indexed by Format, which starts at 1, so slot 0 is a filler: Glb = 4 picks ".glb".
    static const char* const extensions[] = {"", ".stl", ".obj", ".gltf", ".glb", ".3mf"};
    hlv::Logger::enableConsole(false);
    const std::string path = scratchDir() + "/input" + extensions[static_cast<int>(format)];
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        check(f != nullptr);
        check(size == 0 || std::fwrite(data, 1, size, f) == size);
        // Closing flushes buffered bytes, so a late write error shows here, before the readers
        // open the file.
        check(std::fclose(f) == 0);
    }
    hlv::SceneData scene;
    const int status = hlv::readScene(path, scene);
    check(status >= 0 && status <= 5);
    // Checked whatever the status, so a failed read must also leave consistent meshes.
    for (const hlv::ExtendedMeshData& m : scene.meshes) {
        checkMesh(m);
        check(m.triangleMaterials.empty() || m.triangleMaterials.size() == m.triangles.size());
        check(m.vertexColors.empty() || m.vertexColors.size() == m.vertices.size());
        for (const auto& channel : m.uvChannels) {
            check(channel.empty() || channel.size() == m.vertices.size());
        }
    }
    const hlv::ExtendedMeshData flat = scene.flattenToSingleMesh();
    checkMesh(flat);

    hlv::MeshData mesh;
    const int meshStatus = hlv::readMesh(path, mesh);
    check(meshStatus >= 0 && meshStatus <= 5);
    checkMesh(mesh);
    std::remove(path.c_str());
    return status;
}

} // namespace hlvfuzz
