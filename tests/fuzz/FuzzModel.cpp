/*
 * Runs the program's mesh importers on fuzz bytes written to a scratch file, then checks that the
 * indices they return stay inside their meshes. Loaders are called without quietly, so an
 * exception that leaves one counts as a failure. The table at the end names the entry points.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <graph_model/GenericImport.h>
#include <graph_model/MeshRecord.h>
#include <graph_model/ObjFormat.h>
#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>

#include <vector>

namespace tes::fuzz {

namespace {

// A nonzero code is a proper refusal, and the mesh is then not examined; only a mesh reported as
// loaded must have valid indices.
int modelStl(const std::uint8_t* data, std::size_t size)
{
    graph::model::MeshData mesh;
    if (graph::model::StlFormat::load(asFile(data, size, "mesh.stl"), mesh, nullptr, nullptr) == 0
        && !mesh.indicesValid())
        __builtin_trap();
    return 0;
}

int modelObj(const std::uint8_t* data, std::size_t size)
{
    graph::model::MeshData mesh;
    if (graph::model::ObjFormat::load(asFile(data, size, "mesh.obj"), mesh, nullptr, nullptr) == 0
        && !mesh.indicesValid())
        __builtin_trap();
    return 0;
}

// No result is consulted here: whatever meshes the loader leaves in the list are checked, and an
// empty list passes.
int modelVrml(const std::uint8_t* data, std::size_t size)
{
    std::vector<mesh_t> meshes;
    VRMLWrapper::load_model(asFile(data, size, "mesh.wrl").c_str(), meshes);
    for (const mesh_t& m : meshes)
        for (std::uint32_t i : m.indices)
            if (i >= m.positions.size())
                __builtin_trap();
    return 0;
}

// The load result is ignored, so meshes added before a failure must be valid as well.
int model3mf(const std::uint8_t* data, std::size_t size)
{
    std::vector<graph::model::PlacedMesh> models;
    graph::model::ThreeMfFormat::load(asFile(data, size, "mesh.3mf"), models, nullptr, nullptr);
    for (const auto& pm : models)
        if (!pm.mesh->indicesValid())
            __builtin_trap();
    return 0;
}

// The scene library's formats, through the program's import road.
template <const char* Name>
int modelScene(const std::uint8_t* data, std::size_t size)
{
    graph::model::MeshData mesh;
    if (graph::model::GenericImport::load(asFile(data, size, Name), mesh, nullptr, nullptr, true) == 0
        && !mesh.indicesValid())
        __builtin_trap();
    return 0;
}

// Named arrays are needed because a string literal cannot be a template argument. The extension is
// the only thing that differs between these entry points.
constexpr char kGlb[] = "mesh.glb";
constexpr char kGltf[] = "mesh.gltf";
constexpr char kPly[] = "mesh.ply";
constexpr char kFbx[] = "mesh.fbx";

const Target kTargets[] = {
    {"model_stl", modelStl},
    {"model_obj", modelObj},
    {"model_vrml", modelVrml},
    {"model_3mf", model3mf},
    {"model_glb", modelScene<kGlb>},
    {"model_gltf", modelScene<kGltf>},
    {"model_ply", modelScene<kPly>},
    {"model_fbx", modelScene<kFbx>},
};

} // namespace

std::span<const Target> modelTargets()
{
    return kTargets;
}

} // namespace tes::fuzz
