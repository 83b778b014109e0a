#pragma once

#include "MeshFile.h"

#include <string>

namespace hlv {

// glTF 2.0, JSON text (.gltf) or binary container (.glb, chosen by the
// extension), read through tinygltf into a scene with the file's indices.
class GlbReader final : public IMeshReader {
public:
    int read(const std::string& path, MeshData& mesh) override;
    int readScene(const std::string& path, SceneData& scene) override;
    bool supportsScene() const override { return true; }
    bool supportsMaterials() const override { return true; }
    bool supportsTextures() const override { return true; }
    bool supportsHierarchy() const override { return true; }
};

// A scene as one self-contained glTF asset: one buffer, textures as
// embedded PNG images.
class GlbWriter final : public IMeshWriter {
public:
    explicit GlbWriter(bool text = false)
        : writeText(text)
    {
    }
    int write(const std::string& path, const MeshData& mesh) override;
    int writeScene(const std::string& path, const SceneData& scene) override;
    bool supportsScene() const override { return true; }
    bool supportsMaterials() const override { return true; }
    bool supportsTextures() const override { return true; }
    bool supportsHierarchy() const override { return true; }

    bool writeText;
};

} // namespace hlv
