#pragma once
// Wavefront OBJ with its MTL libraries: positions, texture coordinates,
// faces grouped by "usemtl", materials with Kd colour and map_Kd texture,
// and the program's own "#MRGB" per-vertex colour lines.

#include <graph_model/MeshData.h>

#include <graph_model/FileFailure.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace graph::model {

using MaterialTable = std::map<std::string, std::shared_ptr<MaterialData>>;

class ObjFormat
{
public:
    // The text after the last '.' must be "obj" in any case.
    static bool checkFileType(const std::string& path);
    // 0 on success, -1 on failure. Faces naming positions or texture
    // coordinates that the file does not hold are dropped.
    static int load(const std::string& path, MeshData& mesh, ProgressFn progress, void* user);
    // Writes positions, normals, texture coordinates and faces of the placed
    // meshes; with a material library beside the file when any mesh has
    // materials or per-vertex colours ("#MRGB"). When the system refused a
    // write, `failure` (if given) says why (the first refusal).
    static int save(const std::string& path, const std::vector<PlacedMesh>& models, ProgressFn progress, void* user,
                    FileFailure* failure = nullptr);

    // A file name from a model or library with Windows separators read as '/'.
    static std::string portablePath(std::string name);
    // One material library into the table; 0 or -1. A texture it names that
    // is found in neither place is noted as a load warning.
    static int loadMtl(const std::string& path, MaterialTable& table);
    // Reads "#MRGB" colours (8 hex digits each, the first two ignored) of one
    // line; false when the block is malformed or exceeds the vertex count.
    static bool parseMrgb(const char* text, std::vector<std::uint32_t>& colors, std::size_t vertexLines);
};

} // namespace graph::model
