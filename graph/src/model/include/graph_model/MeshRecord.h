#pragma once
// The neutral per-mesh record that the scene-library loader and the VRML
// reader fill and the generic importer turns into a render mesh.

#include <cstdint>
#include <string>
#include <vector>

struct position_t
{
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
};

struct color_t
{
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 0.f;
};

struct tex_coords_t
{
    float u = 0.f;
    float v = 0.f;
    float w = 0.f;
};

// How a texture repeats along one axis, with the scene library's codes.
enum tex_map_mode : std::uint32_t { TEX_MAP_WRAP = 0, TEX_MAP_CLAMP = 1, TEX_MAP_MIRROR = 2, TEX_MAP_DECAL = 3 };

struct tex_info_t
{
    static constexpr std::uint32_t kEmbedded = 0;
    static constexpr std::uint32_t kFile = 1;

    std::uint32_t source = kFile;
    std::uint32_t type = 1; // always the diffuse texture
    std::uint32_t uv_index = 0;
    std::string path;
    bool has_blend = false;
    float blend = 0.f;
    bool has_op = false;
    std::uint32_t op = 0;
    bool has_map_mode = false;
    tex_map_mode map_mode_u = TEX_MAP_WRAP;
    tex_map_mode map_mode_v = TEX_MAP_WRAP;
    // Embedded only. height 0: `data` is an encoded image file of `width`
    // bytes; otherwise `data` holds width x height texels as B, G, R, A bytes.
    std::uint32_t format = 999;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> data;
    // File only: the resolved regular file, empty when none was found.
    std::string full_path;
    std::uint32_t image_type = 999;
};

struct mesh_t
{
    static constexpr int kSets = 8;

    std::vector<position_t> positions;
    std::vector<color_t> colors[kSets];
    bool has_colors[kSets] = {};
    std::vector<tex_coords_t> tex_coords[kSets];
    bool has_tex_coords[kSets] = {};
    std::uint32_t num_vertices = 0;
    std::vector<std::uint32_t> indices;
    std::uint32_t num_indices = 0;
    std::vector<tex_info_t> textures;
    std::uint32_t num_textures = 0;
    std::string material_name;
    color_t diffuse{1.f, 1.f, 1.f, 1.f};

    void clear() { *this = mesh_t(); }
};

// Routes by the lower-cased extension: stl, obj, ply, fbx, glb and gltf to
// the scene library, wrl to the VRML reader. Result: the number of records,
// 0 for an extension not routed or a file without mesh, -1 when the reader
// failed.
int load_model(const char* path, std::vector<mesh_t>& meshes);

namespace AssimpWrapper {
// Reads every mesh of the file through Assimp; one record per (node, mesh)
// placement, triangles only. -1 when the file cannot be read, 0 without
// meshes (the vector is then left untouched).
int load_model(const char* path, std::vector<mesh_t>& meshes);
} // namespace AssimpWrapper

namespace VRMLWrapper {
// Reads a VRML 2.0 file: -1 when it is no VRML file, 0 when nothing could be
// read (VRML 1.0, malformed face set, no shape), else the number of records.
int load_model(const char* path, std::vector<mesh_t>& meshes);
} // namespace VRMLWrapper

namespace utils {
// Largest texture or material file a model may name; anything bigger is
// treated as missing so a hostile model cannot make a load read gigabytes.
constexpr std::uint64_t kMaxSideFileBytes = 256ull * 1024 * 1024;

// 0 bmp, 1 jpg/jpeg, 2 png, 999 anything else (case-sensitive).
std::uint32_t get_image_type(const std::string& path);
// The texture path joined to the model's folder (an absolute texture path
// stands alone); true only for an existing regular file within the size cap.
bool check_tex_file_exists(const std::string& modelPath, const std::string& texPath);
// The joined path when check_tex_file_exists holds, else empty.
std::string get_full_tex_filepath(const std::string& modelPath, const std::string& texPath);
} // namespace utils
