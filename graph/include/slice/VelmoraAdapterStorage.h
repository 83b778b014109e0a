#pragma once

// One coloured or textured mesh model flattened into plain arrays: the
// per-model input of the voxel colour export, handed either to the repair
// library in process or, through a task file, to the outside voxel helper.
// Model-local coordinates; nothing is transformed.

#include "graph/Color.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace graph {

struct ColorSubMeshInput {
    std::vector<std::uint32_t> indices;       // three vertex indices per triangle
    std::uint64_t triangleCount = 0;
    std::vector<std::uint32_t> normalIndices; // per corner, or empty
    std::vector<std::uint32_t> uvIndices;     // per corner, or empty
    std::vector<std::uint32_t> colorIndices;  // per corner, or empty
    std::int32_t materialIndex = -1;
};

struct ColorMaterialInput {
    Color color;
    std::int32_t textureIndex = -1;
};

struct ColorTextureInput {
    std::vector<std::uint8_t> pixels; // RGBA rows as the material holds them, no padding
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 4;
    std::uint32_t textureFlag = 1;
};

struct VelmoraAdapterStorage {
    std::vector<float> positions; // x, y, z per vertex
    std::vector<float> normals;   // x, y, z per normal
    std::vector<float> colors;    // r, g, b, a per colour, 0..1
    std::vector<float> uvs;       // u, v per coordinate
    std::vector<ColorSubMeshInput> subMeshes;
    std::vector<ColorMaterialInput> materials;
    std::vector<ColorTextureInput> textures;
    std::vector<std::vector<std::uint8_t>> texturePixels;

    VelmoraAdapterStorage() = default;
    VelmoraAdapterStorage(const VelmoraAdapterStorage&) = default;
    VelmoraAdapterStorage& operator=(const VelmoraAdapterStorage&) = default;
    VelmoraAdapterStorage(VelmoraAdapterStorage&& other) noexcept { *this = std::move(other); }
    // Member-wise; the source is left empty.
    VelmoraAdapterStorage& operator=(VelmoraAdapterStorage&& other) noexcept
    {
        if (this != &other) {
            positions = std::exchange(other.positions, {});
            normals = std::exchange(other.normals, {});
            colors = std::exchange(other.colors, {});
            uvs = std::exchange(other.uvs, {});
            subMeshes = std::exchange(other.subMeshes, {});
            materials = std::exchange(other.materials, {});
            textures = std::exchange(other.textures, {});
            texturePixels = std::exchange(other.texturePixels, {});
        }
        return *this;
    }
};

} // namespace graph
