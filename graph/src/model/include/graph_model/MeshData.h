#pragma once
// What the file readers produce and the writers consume, before it becomes
// (or after it was) a render mesh: positions, sub-meshes with their index
// lists and colour modes, and materials with colour and texture. Plain data
// so the formats can be read, tested and fuzzed on their own.

#include <bramesh/Matrix4.h>
#include <bramesh/Vector3.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace graph::model {

// Progress: a plain function of an int percent and the caller's pointer.
using ProgressFn = void (*)(int percent, void* user);

// Colour modes as the files set them: 1 one uniform colour, 2 per-corner
// colour indices, 3 the material's colour and texture.
enum : int { kColorUniform = 1, kColorPerVertex = 2, kColorMaterial = 3 };

// Texture wrap types: 0 repeat, 1 mirror, 2 clamp.
struct MaterialData
{
    std::string name;
    std::array<float, 4> color{1.f, 1.f, 1.f, 1.f};
    QImage texture; // as drawn: bottom row first (flipped from the file)
    int wrapU = 0;
    int wrapV = 0;
};

struct SubMeshData
{
    std::vector<std::uint32_t> facets;        // three vertex indices per triangle
    std::vector<std::uint32_t> coordsIndices; // per corner, when textured
    std::vector<std::uint32_t> colorIndices;  // per corner, in colour mode 2
    int colorMode = kColorUniform;
    std::shared_ptr<MaterialData> material;
};

struct MeshData
{
    std::string name;
    std::vector<bramesh::Vector3> vertices;
    std::vector<bramesh::Vector2> coords;
    std::vector<std::uint32_t> colors; // packed RGBA, red in the low byte
    std::vector<SubMeshData> subMeshes;

    std::size_t facetCount() const;
    // True when no sub-mesh uses per-corner colours or a material (mode < 2).
    bool isUniform() const;
    // True when every index of every sub-mesh names an existing entry.
    bool indicesValid() const;
};

// One model of a multi-model file with its placement (millimetres).
struct PlacedMesh
{
    std::shared_ptr<MeshData> mesh;
    bramesh::Matrix4 matrix = bramesh::Matrix4::identity;
    bool manifoldAndOriented = false; // set by readers that check it
};

// True when every position is a finite number, also once placed by
// `placement`. The checks, repairs and slicing after a load take finite
// positions for granted, so a reader refuses a mesh for which this fails.
bool positionsFinite(const MeshData& mesh, const bramesh::Matrix4& placement = bramesh::Matrix4::identity);
// positionsFinite, and when it fails the read's load fault says so.
bool checkPositionsFinite(const MeshData& mesh, const bramesh::Matrix4& placement = bramesh::Matrix4::identity);

// True when every edge of the mesh's triangles is shared by exactly two
// triangles that run along it in opposite directions.
bool isManifoldAndOriented(const MeshData& mesh);

inline std::uint32_t packRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}

// Runs the progress convention: a running value grows by a fixed step per
// unit of work; the callback sees its integer part whenever it passes the
// last value reported.
class Progress
{
public:
    Progress(ProgressFn fn, void* user) : m_fn(fn), m_user(user) {}
    void setStep(double step) { m_step = step; }
    void setValue(double value) { m_value = value; }
    void advance()
    {
        m_value += m_step;
        if (m_fn && static_cast<int>(m_value) > m_last) {
            m_last = static_cast<int>(m_value);
            m_fn(m_last, m_user);
        }
    }
    void report(int percent)
    {
        if (m_fn) {
            m_fn(percent, m_user);
        }
    }

private:
    ProgressFn m_fn;
    void* m_user;
    double m_step = 0;
    double m_value = 0;
    int m_last = 0;
};

} // namespace graph::model
