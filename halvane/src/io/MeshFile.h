#pragma once

#include "MeshData.h"
#include "SceneData.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace hlv {

// Status of every reader and writer of the library.
enum FileStatus : int {
    StatusOk = 0,
    StatusCannotOpen = 1,     // input file cannot be opened
    StatusBadContent = 2,     // no reader or writer, or content not of the expected form
    StatusReadFailed = 3,     // reading or parsing failed
    StatusCannotWrite = 4,    // output cannot be created or writing failed
    StatusNothing = 5,        // no triangles, or a scene without meshes
};

// StatusOk, or StatusBadContent (logged) when a position of the mesh is NaN
// or infinite: what reads a file from outside refuses such a mesh, since the
// repair and the exports take finite positions for granted.
int checkFinitePositions(const MeshData& mesh, const std::string& path);

// The vertices that a file's faces name but the file does not hold, as the
// file numbers them. A reader refuses such a file rather than read it without
// those faces: the holes they leave are not the model's.
class MissingVertices {
public:
    void add(std::int64_t number)
    {
        if (m_numbers.size() <= kNamed) {
            m_numbers.insert(number);
        }
    }
    bool empty() const { return m_numbers.empty(); }
    // Logs the first few numbers and gives StatusBadContent.
    int refuse(const std::string& path) const;

private:
    static constexpr std::size_t kNamed = 6;
    std::set<std::int64_t> m_numbers; // at most kNamed + 1: enough to say more follow
};

class IMeshReader {
public:
    virtual ~IMeshReader() = default;
    virtual int read(const std::string& path, MeshData& mesh) = 0;
    virtual int readScene(const std::string& path, SceneData& scene) = 0;
    virtual bool supportsScene() const = 0;
    virtual bool supportsMaterials() const = 0;
    virtual bool supportsTextures() const = 0;
    virtual bool supportsHierarchy() const = 0;
};

class IMeshWriter {
public:
    virtual ~IMeshWriter() = default;
    virtual int write(const std::string& path, const MeshData& mesh) = 0;
    virtual int writeScene(const std::string& path, const SceneData& scene) = 0;
    virtual bool supportsScene() const = 0;
    virtual bool supportsMaterials() const = 0;
    virtual bool supportsTextures() const = 0;
    virtual bool supportsHierarchy() const = 0;
};

// Text after the last '.' of the path, lower-cased; empty without a dot.
std::string getFileExtension(const std::string& path);

} // namespace hlv
