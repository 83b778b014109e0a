#pragma once

// The models of one engine run once loaded: placed instances of shared
// triangle meshes and of shared slice-contour data, each with its colour
// settings, plus one model entry per instance (index-parallel lists).

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QImage;

namespace Ambrine {

class TriMesh;
class TriMeshData;
struct SlcData;

// A point of the engine's integer space: units of 0.0001 mm.
struct Point3i32 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    bool operator==(const Point3i32& o) const { return x == o.x && y == o.y && z == o.z; }
};

using texture_wrap_type_t = int32_t;  // 0 clamp to edge, 1 repeat, other mirrored repeat
using obj_type_t = int32_t;           // 0 "model"
using obj_format_type_t = int32_t;    // 0 "stl", 1 "slc"
using surface_color_mode_t = int32_t; // 0 own materials, 1 packed colour, 2 colour index

struct texture_2d_t {
    std::shared_ptr<QImage> image; // RGBA8888
    texture_wrap_type_t wrapU = 0;
    texture_wrap_type_t wrapV = 0;
};

struct material_t {
    int32_t type = 0;        // 0 one colour, 1 corner colours, 2 texture
    int32_t blendMethod = 0; // 0, 1 or 2
    float alpha = 1.0f;
    uint32_t color = 0;      // packed, red in the low byte
    texture_2d_t texture;
};

// Up to three neighbour faces; a slot whose group index is INT32_MAX is empty.
struct tri_adjacent_t {
    static constexpr int32_t kEmpty = 2147483647;
    int32_t groups[3] = {kEmpty, kEmpty, kEmpty};
    int32_t faces[3] = {0, 0, 0};
};

using Triple = std::array<int32_t, 3>;

struct tri_face_group_t {
    std::vector<Triple> faces;
    std::vector<Triple> colorIdx;
    std::vector<Triple> texIdx;
    std::vector<tri_adjacent_t> adjacents;
    std::vector<material_t> materials;
};

// Colour settings shared by both reference kinds.
struct model_color_t {
    int32_t surfaceColorMode = 0;
    int32_t surfaceColor = 0;
    int32_t backgroundColor = -1;
    int32_t infillColor = -1;
    float surfaceOverlayXy = 0.0f; // mm
    float surfaceOverlayZ = 0.0f;  // mm
};

struct tri_mesh_ref_t : model_color_t {
    std::shared_ptr<TriMesh> mesh;
    Point3i32 box[2];  // minimum corner, maximum corner
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

using Matrix4f = std::array<std::array<float, 4>, 4>; // row-major, translation in column 3 (mm)

struct slc_ref_t : model_color_t {
    std::shared_ptr<const SlcData> slc;
    Matrix4f matrix{};
};

struct opt_model_t {
    QString path;
    obj_type_t type = 0;
    obj_format_type_t format = 0;
    QColor surfaceColor;
    int32_t backgroundColor = -1;
    int32_t infillColor = -1;
};

struct model_data_t {
    std::vector<tri_mesh_ref_t> meshRefs;
    std::vector<slc_ref_t> slcRefs;
    std::vector<opt_model_t> meshModels;
    std::vector<opt_model_t> slcModels;
};

// Slice-contour data: float mm, layers of contours of (x, y) points.
struct SlcData {
    using Contour = std::vector<std::pair<float, float>>;
    using Layer = std::vector<Contour>;
    float firstZ = 0.0f;
    float thickness = 0.0f;
    std::vector<Layer> layers;
};

// mm to engine units: single-precision product, halves away from zero.
inline int32_t toUnits(float mm)
{
    const float w = mm * 10000.0f;
    return static_cast<int32_t>(w > 0 ? w + 0.5f : w - 0.5f);
}

// Whether toUnits(mm) is defined: readers check every coordinate from a file
// with it, as NaN, infinities and huge values have no integer to become.
inline bool inUnitsRange(float mm)
{
    const float w = mm * 10000.0f;
    const float r = w > 0 ? w + 0.5f : w - 0.5f;
    return r >= -2147483648.0f && r < 2147483648.0f; // false for NaN too
}

} // namespace Ambrine
