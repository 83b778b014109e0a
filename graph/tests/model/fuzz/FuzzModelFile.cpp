// libFuzzer entry for the model file readers: each build of this file reads
// the input as one format (chosen by TES_FUZZ_FORMAT) from a private file.

#include "MeshRecord.h"
#include "ObjFormat.h"
#include "StlFormat.h"
#include "ThreeMfFormat.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The process id keeps fuzz processes running side by side off one another's file, while
// successive inputs in one process reuse the same path.
std::string scratchPath(const char* ext)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/tes_fuzz_" + std::to_string(::getpid()) + ext;
}

} // namespace

// Writes the input to disk because the readers take a path, loads it, traps on a bad index and
// removes the file before the next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
#if TES_FUZZ_FORMAT == 1
    const std::string path = scratchPath(".stl");
#elif TES_FUZZ_FORMAT == 2
    const std::string path = scratchPath(".obj");
#elif TES_FUZZ_FORMAT == 3
    const std::string path = scratchPath(".wrl");
#else
    const std::string path = scratchPath(".3mf");
#endif
    {
        // The enclosing block closes the stream, so the bytes are flushed before the reader opens
        // the path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
#if TES_FUZZ_FORMAT == 1
    graph::model::MeshData mesh;
    // A refused input is a normal result. The trap needs a load that reports 0 and yet leaves an
    // index outside its mesh.
    if (graph::model::StlFormat::load(path, mesh, nullptr, nullptr) == 0 && !mesh.indicesValid()) {
        __builtin_trap();
    }
#elif TES_FUZZ_FORMAT == 2
    graph::model::MeshData mesh;
    if (graph::model::ObjFormat::load(path, mesh, nullptr, nullptr) == 0 && !mesh.indicesValid()) {
        __builtin_trap();
    }
#elif TES_FUZZ_FORMAT == 3
    std::vector<mesh_t> meshes;
    VRMLWrapper::load_model(path.c_str(), meshes);
    // The meshes are checked whatever the load's outcome. With 8 positions, index 7 passes and 8
    // traps; with none, index 0 already traps.
    for (const mesh_t& m : meshes) {
        for (std::uint32_t i : m.indices) {
            if (i >= m.positions.size()) {
                __builtin_trap();
            }
        }
    }
#else
    std::vector<graph::model::PlacedMesh> models;
    // The return code is ignored on purpose of the check below: models left behind by a failed
    // load must have valid indices too.
    graph::model::ThreeMfFormat::load(path, models, nullptr, nullptr);
    for (const auto& pm : models) {
        if (!pm.mesh->indicesValid()) {
            __builtin_trap();
        }
    }
#endif
    std::remove(path.c_str());
    return 0;
}
