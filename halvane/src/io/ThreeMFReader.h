#pragma once

#include "MeshFile.h"

#include <string>

namespace hlv {

// 3MF packages: core mesh objects, components, build items and texture
// groups. The scene is flat: one root node per placed mesh instance.
class ThreeMFReader final : public IMeshReader {
public:
    int read(const std::string& path, MeshData& mesh) override;
    int readScene(const std::string& path, SceneData& scene) override;
    bool supportsScene() const override { return true; }
    bool supportsMaterials() const override { return true; }
    bool supportsTextures() const override { return true; }
    bool supportsHierarchy() const override { return true; }
};

} // namespace hlv
