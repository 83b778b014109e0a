#pragma once

// Colour of a texture at a texture coordinate (wrap modes, bilinear
// filtering), and the colour of a point painted by several layered
// materials. Lookups only read: safe from several threads.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Ambrine {

using TexCoord = std::pair<float, float>; // u, v

// What the sampler needs of a texture: RGBA8888 texels (bytes R, G, B, A),
// row 0 the first scan line. The texels must outlive the sampler.
struct TextureView {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytes_per_line = 0;
    const uint8_t* bits = nullptr;
    uint32_t wrap_s = 0; // 0 clamp to edge, 1 repeat, other mirrored repeat
    uint32_t wrap_t = 0;
};

// One material of a face group, as the blending reads it.
struct ColorMaterial {
    int32_t type = 0;          // 0 solid colour, 1 vertex colour, 2 texture
    uint32_t blend_method = 0; // 0 mix, 1 alpha over, 2 multiply
    float alpha = 1.0f;
    uint32_t color = 0;        // red in the low byte
    TextureView texture;
};

class TexSample {
public:
    // A texture of at least one texel.
    explicit TexSample(const TextureView& texture);

    uint32_t get_texture_color(const TexCoord& uv) const;

    static void get_sample_src(float coord, int extent, uint32_t wrap, int& i0, int& i1, float& w0, float& w1);
    uint32_t get_interpolated_color(int x0, int x1, float wx0, float wx1, int y0, int y1, float wy0,
                                    float wy1) const;

private:
    int32_t width;
    int32_t height;
    int32_t bytes_per_line;
    const uint8_t* bits;
    uint32_t wrap_s;
    uint32_t wrap_t;
};

class BlendMaterial {
public:
    // The materials must outlive the object.
    explicit BlendMaterial(const std::vector<ColorMaterial>& materials);
    ~BlendMaterial();

    uint32_t get_blend_color(uint32_t vertexColor, TexCoord uv) const;

private:
    uint32_t colorOf(size_t i, uint32_t vertexColor, const TexCoord& uv) const;

    const std::vector<ColorMaterial>* materials;
    std::vector<std::unique_ptr<TexSample>> samplers; // one slot per material
};

} // namespace Ambrine
