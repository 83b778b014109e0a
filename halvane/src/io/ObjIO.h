#pragma once

#include "MeshFile.h"

#include <string>

namespace hlv {

// Wavefront OBJ with its MTL library and map_Kd images: one mesh and one
// root node per OBJ object.
class ObjReader final : public IMeshReader {
public:
    int read(const std::string& path, MeshData& mesh) override;
    int readScene(const std::string& path, SceneData& scene) override;
    bool supportsScene() const override { return true; }
    bool supportsMaterials() const override { return true; }
    bool supportsTextures() const override { return true; }
    bool supportsHierarchy() const override { return false; }

    // The path up to and including its last '/' or '\\'.
    std::string getDirectory(const std::string& path) const;
};

// One OBJ object per mesh, written as stored (node placements are not
// applied); an MTL file beside it when the scene has materials.
class ObjWriter final : public IMeshWriter {
public:
    int write(const std::string& path, const MeshData& mesh) override;
    int writeScene(const std::string& path, const SceneData& scene) override;
    bool supportsScene() const override { return true; }
    bool supportsMaterials() const override { return true; }
    bool supportsTextures() const override { return true; }
    bool supportsHierarchy() const override { return false; }

    std::string getMtlFilename(const std::string& objPath) const;
    int writeMtlFile(const std::string& mtlPath, const SceneData& scene);
};

} // namespace hlv
