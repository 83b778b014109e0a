#pragma once

// Colour samples of a mesh surface, accumulated per colour voxel: every
// triangle is split until its pieces are smaller than a voxel along each
// axis; split midpoints count once, the group's vertices twice.

#include "color/BlockArray.h"
#include "color/ColorPoint.h"
#include "color/HashMap.h"
#include "color/TexSample.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Ambrine {

class ColorData;

struct color_point_data_t {
    float sum_x = 0, sum_y = 0, sum_z = 0;
    int32_t sum_c0 = 0, sum_c1 = 0, sum_c2 = 0, sum_c3 = 0;
    int32_t count = 0;
};

using VoxelKey = std::array<short, 3>;
using ColorPointItems = BlockArray<std::pair<VoxelKey, color_point_data_t>, 12>;
using ColorPointMap = HashMap<VoxelKey, color_point_data_t, ColorPointItems>;

using Triple = std::array<int32_t, 3>;

// What the sampler reads of one face group and of one placed mesh: views
// into the loaded mesh (which must outlive the call), so a large mesh is
// never copied.
struct ColorFaceGroup {
    std::span<const Triple> vertex_indices;
    std::span<const Triple> color_indices;     // may be empty
    std::span<const Triple> tex_coord_indices; // may be empty
    std::vector<ColorMaterial> materials;      // at least one
};

struct ColorMesh {
    int32_t surface_color_mode = 0; // non-zero: every group takes surface_color
    uint32_t surface_color = 0;
    int32_t offset_x = 0, offset_y = 0; // placement, added to every vertex
    std::span<const ColorPos3i> vertices;
    std::span<const uint32_t> colors;
    std::span<const TexCoord> tex_coords;
    std::vector<ColorFaceGroup> face_groups;
};

using ColorPointProgressFn = void (*)(double step, ColorData* data);

// Splits triangles into voxel-sized samples within [z_min, z_max).
class ProcTriColor {
public:
    // voxelSize: three extents of at least 2 units.
    ProcTriColor(const int32_t voxelSize[3], int32_t zMin, int32_t zMax, const TexSample* sampler,
                 const BlendMaterial* blend);

    void add_color_point(ColorPointMap& map, const ColorPos3i& p, uint32_t color, int weight) const;

    void add_color_points(ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c,
                          uint32_t color) const;
    void add_color_points(ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c,
                          const uint32_t colors[3]) const;
    void add_color_points(ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c,
                          const TexCoord uvs[3]) const;
    void add_color_points(ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c,
                          const uint32_t colors[3], const TexCoord uvs[3]) const;

    bool need_division(const ColorPos3i& p, const ColorPos3i& q) const;
    bool out_of_range(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c) const;
    static uint32_t get_middle_color(uint32_t a, uint32_t b);

    const TexSample* texSampler() const { return sampler; }
    const BlendMaterial* blendMaterial() const { return blend_material; }

private:
    int32_t voxel_size[3];
    int32_t z_min;
    int32_t z_max;
    const TexSample* sampler;
    const BlendMaterial* blend_material;

};

class GetColorPointData {
public:
    void init_vals(const int32_t voxelSize[3], ColorPointProgressFn callback, ColorData* user);

    // The voxel accumulations of one mesh between two heights, in the order
    // the cells were first hit. Safe to call for several meshes at once.
    ColorPointItems get_mesh_color_point_data(const ColorMesh& mesh, int32_t zMin, int32_t zMax,
                                              double progressStep) const;

    int32_t voxel_size[3] = {2, 2, 2};
    ColorPointProgressFn progress_callback = nullptr;
    ColorData* progress_user = nullptr;

private:
    struct add_points_data_t;
    void add_solid_color_points(ColorPointMap& map, const ColorMesh& mesh, const ColorFaceGroup& group,
                                uint32_t color, add_points_data_t& work) const;
    void add_vertex_color_points(ColorPointMap& map, const ColorMesh& mesh, const ColorFaceGroup& group,
                                 add_points_data_t& work) const;
    void add_texture_color_points(ColorPointMap& map, const ColorMesh& mesh, const ColorFaceGroup& group,
                                  add_points_data_t& work) const;
    void add_blend_color_points(ColorPointMap& map, const ColorMesh& mesh, const ColorFaceGroup& group,
                                add_points_data_t& work) const;
    void report(double step) const;
};

} // namespace Ambrine
