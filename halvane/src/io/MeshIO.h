#pragma once

#include "MeshFile.h"
#include "StlIO.h"

#include <memory>
#include <string>

namespace hlv {

// The library's one door to mesh files: the format comes from the
// extension (for .stl also from the file's head).
enum class FileFormat { Unknown = 0, StlBinary = 1, StlAscii = 2, Obj = 3, Glb = 4, Gltf = 5, ThreeMf = 6 };

FileFormat detectFileFormat(const std::string& path);

// Readers run fixWindingOrder on what they read, unless asked to keep the
// winding as stored (an inspection reports inside-out shells, so it must
// see them).
enum class Winding { Fix, AsStored };
int readMesh(const std::string& path, MeshData& mesh, Winding winding = Winding::Fix);
int readScene(const std::string& path, SceneData& scene, Winding winding = Winding::Fix);
int writeMesh(const std::string& path, const MeshData& mesh);
int writeScene(const std::string& path, const SceneData& scene);

class MeshIOFactory {
public:
    static std::unique_ptr<IMeshReader> createReader(const std::string& path);
    static std::unique_ptr<IMeshWriter> createWriter(const std::string& path);
};

class StlReader final : public IMeshReader {
public:
    int read(const std::string& path, MeshData& mesh) override;
    int readScene(const std::string& path, SceneData& scene) override;
    bool supportsScene() const override { return true; }
    bool supportsMaterials() const override { return false; }
    bool supportsTextures() const override { return false; }
    bool supportsHierarchy() const override { return false; }
};

class StlWriter final : public IMeshWriter {
public:
    explicit StlWriter(StlFormat f = StlFormat::Binary)
        : format(f)
    {
    }
    int write(const std::string& path, const MeshData& mesh) override;
    int writeScene(const std::string& path, const SceneData& scene) override;
    bool supportsScene() const override { return true; }
    bool supportsMaterials() const override { return false; }
    bool supportsTextures() const override { return false; }
    bool supportsHierarchy() const override { return false; }

    StlFormat format;
};

} // namespace hlv
