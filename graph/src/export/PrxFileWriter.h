#pragma once

// The byte layout of the print-job file: header, texture section, model
// index and model records. Knows nothing of models; the job writer hands it
// plain views of the arrays it writes. Little-endian, no padding.

#include <QByteArray>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace bramesh {
struct slc_data_t;
}

namespace graph::prx {

inline constexpr std::uint64_t kHeaderSize = 96;

// Material types of a face group.
enum class FaceMaterial : std::int32_t { Solid = 0, VertexColor = 1, Texture = 2 };

// One face group: three indices per triangle into the mesh's arrays.
struct FaceGroupView {
    const std::uint32_t* facets = nullptr;
    std::uint64_t triangleCount = 0;
    const std::uint32_t* colorIndices = nullptr; // VertexColor only
    const std::uint32_t* uvIndices = nullptr;    // Texture only
    FaceMaterial materialType = FaceMaterial::Solid;
    std::uint32_t color = 0; // packed RGBA, Solid only
    std::int32_t textureIndex = 0;
    std::int32_t wrapU = 1; // 0 clamp, 1 repeat, 2 mirrored repeat
    std::int32_t wrapV = 1;
};

struct MeshView {
    const float* vertices = nullptr; // x, y, z per vertex, mm
    std::uint64_t vertexCount = 0;
    const std::uint32_t* colors = nullptr; // packed RGBA
    std::uint64_t colorCount = 0;
    const float* uvs = nullptr; // u, v per entry
    std::uint64_t uvCount = 0;
    std::vector<FaceGroupView> groups;
};

// One placed model of the model index.
struct IndexEntry {
    std::int32_t id = 0;
    std::int32_t surfaceColorMode = 0;
    std::uint32_t surfaceColor = 0;
    std::uint32_t backgroundColor = 0; // colour index as unsigned: -1 is 4294967295
    std::uint32_t infillColor = 0;
    float matrix[16] = {}; // row-major, translation in elements 3, 7, 11
};

// Compact JSON with sorted keys; empty text for no entries.
std::string modelIndexJson(const std::vector<IndexEntry>& entries);

// Contour compensation factor (c + e * s) / (e * s); 1 when the result is
// not finite or not above 0.001 (a flat or empty box cannot be compensated).
float compensationFactor(float compensation, float extent, float scale);

// Sections whose sizes go into the header, prepared before anything is
// written.
struct Sections {
    QByteArray thumbnail;
    QByteArray preview;
    std::string config;
    std::string printInfo;
    std::vector<QByteArray> textures; // PNG, in texture-index order
    std::string modelIndex;
};

std::uint64_t textureSectionSize(const Sections& sections);

// Writes the header and every section up to the model section; returns the
// offset of the model section. The stream must be at offset 0.
std::uint64_t writeSections(std::ostream& out, const Sections& sections);

// Writes a model count and reserves its offset table; returns the table's
// offset. fillModelTable() writes the record offsets and returns to the end.
std::uint64_t beginModelTable(std::ostream& out, std::int32_t modelCount);
void fillModelTable(std::ostream& out, std::uint64_t tableOffset, const std::vector<std::uint64_t>& recordOffsets);

// Records start at the stream's current position; both return it.
std::uint64_t writeMeshRecord(std::ostream& out, const MeshView& mesh);
std::uint64_t writeSlcRecord(std::ostream& out, const bramesh::slc_data_t& slc);

} // namespace graph::prx
