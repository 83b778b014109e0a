/*
 * Colours a point by sampling textures and layering materials. A lookup starts in get_blend_color,
 * which walks the material list in order and asks colorOf for each layer's colour; a texture layer
 * goes on to its TexSample, which turns the coordinate into two texel indices and weights per axis
 * and mixes four texels. Colours travel as 32-bit words with red in the low byte, so byte b of a
 * word is channel b throughout.
 */
#include "color/TexSample.h"

#include <algorithm>
#include <cmath>

namespace Ambrine {

namespace {

// Maps any index into 0..n-1 for n of at least 1. With n = 4, index -1 becomes 0 when clamped and
// 3 when repeated; mirrored, k = 1 and r = 3, and the odd k flips it to 0.
int wrapIndex(int i, int n, uint32_t wrap)
{
    if (wrap == 0)
        return std::clamp(i, 0, n - 1);
    if (wrap == 1)
        return i >= 0 ? i % n : n - 1 - ((-i - 1) % n);
    int k, r;
    if (i >= 0) {
        k = i / n;
        r = i - k * n;
    } else {
        k = (n - i - 1) / n;
        r = i + k * n;
    }
    return k % 2 ? n - 1 - r : r;
}

uint32_t byteOf(uint32_t c, int b) { return (c >> (8 * b)) & 0xFF; }

uint32_t toByte(float v) { return uint32_t(std::clamp(int(v + 0.5f), 0, 255)); }

} // namespace

TexSample::TexSample(const TextureView& t)
    : width(t.width), height(t.height), bytes_per_line(t.bytes_per_line), bits(t.bits), wrap_s(t.wrap_s),
      wrap_t(t.wrap_t)
{
}

void TexSample::get_sample_src(float coord, int extent, uint32_t wrap, int& i0, int& i1, float& w0, float& w1)
{
    // Texel centres lie at half units, hence the shift. For coord 0, c is -0.5 and f is -1:
    // indices -1 and 0 with weights 0.5 each, which wrapping then brings into range.
    const float c = coord - 0.5f;
    const float f = std::floor(c);
    i0 = int(f);
    i1 = i0 + 1;
    w1 = c - f;
    w0 = 1.0f - w1;
    i0 = wrapIndex(i0, extent, wrap);
    i1 = wrapIndex(i1, extent, wrap);
}

uint32_t TexSample::get_interpolated_color(int x0, int x1, float wx0, float wx1, int y0, int y1, float wy0,
                                           float wy1) const
{
    const uint8_t* r0 = bits + size_t(y0) * size_t(bytes_per_line);
    const uint8_t* r1 = bits + size_t(y1) * size_t(bytes_per_line);
    uint32_t out = 0;
    for (int b = 0; b < 4; ++b) {
        const float v = (float(r0[x0 * 4 + b]) * wx0 + float(r0[x1 * 4 + b]) * wx1) * wy0 +
                        (float(r1[x0 * 4 + b]) * wx0 + float(r1[x1 * 4 + b]) * wx1) * wy1;
        out |= (uint32_t(int(v + 0.5f)) & 0xFF) << (8 * b);
    }
    return out;
}

uint32_t TexSample::get_texture_color(const TexCoord& uv) const
{
    if (width <= 0 || height <= 0 || !bits)
        return 0; // no texels to sample
    int x0, x1, y0, y1;
    float wx0, wx1, wy0, wy1;
    get_sample_src(float(width) * uv.first, width, wrap_s, x0, x1, wx0, wx1);
    get_sample_src(float(height) * uv.second, height, wrap_t, y0, y1, wy0, wy1);
    return get_interpolated_color(x0, x1, wx0, wx1, y0, y1, wy0, wy1);
}

BlendMaterial::BlendMaterial(const std::vector<ColorMaterial>& list) : materials(&list)
{
    // Slots of materials without a texture stay null, so samplers and materials share one index.
    samplers.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].type == 2)
            samplers[i] = std::make_unique<TexSample>(list[i].texture);
}

BlendMaterial::~BlendMaterial() = default;

uint32_t BlendMaterial::colorOf(size_t i, uint32_t vertexColor, const TexCoord& uv) const
{
    const ColorMaterial& m = (*materials)[i];
    if (m.type == 0)
        return m.color;
    if (m.type == 1)
        return vertexColor;
    return samplers[i] ? samplers[i]->get_texture_color(uv) : 0;
}

uint32_t BlendMaterial::get_blend_color(uint32_t vertexColor, TexCoord uv) const
{
    if (materials->empty())
        return 0;
    // The first material is the base: its blend method and alpha are not read.
    uint32_t p = colorOf(0, vertexColor, uv);
    for (size_t i = 1; i < materials->size(); ++i) {
        const ColorMaterial& m = (*materials)[i];
        const uint32_t c = colorOf(i, vertexColor, uv);
        uint32_t next = 0;
        if (m.blend_method == 0) {
            // With alpha 0.25, 200 over 100 gives 50 + 75 = 125.
            for (int b = 0; b < 4; ++b)
                next |= toByte(m.alpha * float(byteOf(c, b)) + (1.0f - m.alpha) * float(byteOf(p, b))) << (8 * b);
        } else if (m.blend_method == 1) {
            const float a = float(byteOf(c, 3)) / 255.0f;
            for (int b = 0; b < 3; ++b)
                next |= toByte(a * float(byteOf(c, b)) + (1.0f - a) * float(byteOf(p, b))) << (8 * b);
            // Alpha is not weighted by itself as the colours are: 128 over 255 gives about 255, so
            // an opaque base stays opaque.
            next |= toByte(float(byteOf(c, 3)) + (1.0f - a) * float(byteOf(p, 3))) << 24;
        } else {
            for (int b = 0; b < 4; ++b)
                next |= toByte(float(byteOf(c, b)) * (float(byteOf(p, b)) * 0.003921569f)) << (8 * b);
        }
        p = next;
    }
    return p;
}

} // namespace Ambrine
