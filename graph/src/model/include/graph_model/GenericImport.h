#pragma once
// The generic importer: files read into mesh_t records (by the scene-library
// loader or the VRML reader) become one mesh with one sub-mesh per record,
// materials shared by name and textures shared by file or content.

#include <graph_model/MeshData.h>
#include <graph_model/MeshRecord.h>

#include <string>
#include <vector>

namespace graph::model {

class GenericImport
{
public:
    // "ply", "fbx", "gltf", "glb", "obj", "stl", "wrl", "vrml".
    static const std::vector<std::string>& supportedSuffix();
    static bool isSupportedFile(const std::string& path);

    // The size check's result: the model is flat or too small to print.
    static constexpr int kFlatOrTooSmall = -2;

    // Reads the file and fills `mesh`; 0 on success, -1 on failure. Unless
    // `skipSizeCheck`, a model 0.009 mm thin or thinner along an axis fails
    // with kFlatOrTooSmall.
    static int load(const std::string& path, MeshData& mesh, ProgressFn progress, void* user, bool skipSizeCheck);
    // The conversion step alone, for records already read.
    static int convert(const std::vector<mesh_t>& records, MeshData& mesh, Progress& progress);
};

} // namespace graph::model
