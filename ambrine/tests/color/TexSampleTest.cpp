/*
 * Checks texture sampling and material blending against values worked out by hand. The sampler
 * cases go from the index and weight arithmetic of get_sample_src to whole colours read through a
 * TexSample, on a small texture whose texel values tell their position. The blend cases stack two
 * materials in a BlendMaterial and compare the packed result, the last ones with a texture view on
 * top of the vertex colour.
 */
#include "color/TexSample.h"

#include "HalftoneFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ambrine;

namespace {

using halftone_test::rgba;

// A width x height texture whose texel (x, y) is (x * 10, y * 10, 7, 255).
struct Texture {
    // The view points into these bytes, so they must outlive it; the view of a copied Texture
    // would still point at the original's bytes.
    std::vector<uint8_t> bits;
    TextureView view;
    Texture(int w, int h, uint32_t wrapS = 0, uint32_t wrapT = 0)
    {
        bits.resize(size_t(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* t = bits.data() + (y * w + x) * 4;
                // A byte holds x * 10 only up to x = 25; the 4 x 4 textures here reach 30.
                t[0] = uint8_t(x * 10);
                t[1] = uint8_t(y * 10);
                t[2] = 7;
                t[3] = 255;
            }
        view = {w, h, w * 4, bits.data(), wrapS, wrapT};
    }
};

} // namespace

TEST(TexSampleTest, SamplePositionsPerWrapMode)
{
    // i0 and i1 are the two texels mixed, w0 the share of i0. Texel centres lie at half positions:
    // u = 2.3 over 4 texels is 9.2, less 0.5 is 8.7, so texels 8 and 9, which wrap 1 folds to 0
    // and 1, with 0.3 for the first.
    struct Case {
        float u;
        uint32_t wrap;
        int i0, i1;
        float w0;
    } cases[] = {
        {0.0f, 0, 0, 0, 0.5f},   {1.0f, 0, 3, 3, 0.5f},   {1.0f, 1, 3, 0, 0.5f},
        {1.0f, 2, 3, 3, 0.5f},   {-0.25f, 2, 1, 0, 0.5f}, {0.625f, 0, 2, 3, 1.0f},
        {-0.25f, 1, 2, 3, 0.5f}, {2.3f, 1, 0, 1, 0.3f},
    };
    for (const Case& c : cases) {
        int i0, i1;
        float w0, w1;
        TexSample::get_sample_src(4.0f * c.u, 4, c.wrap, i0, i1, w0, w1);
        EXPECT_EQ(i0, c.i0) << c.u << " wrap " << c.wrap;
        EXPECT_EQ(i1, c.i1) << c.u << " wrap " << c.wrap;
        EXPECT_NEAR(w0, c.w0, 1e-5f) << c.u;
        EXPECT_NEAR(w0 + w1, 1.0f, 1e-6f);
    }
}

TEST(TexSampleTest, BilinearFilterAndOneTexel)
{
    Texture one(1, 1);
    // With a single texel both neighbours are that texel in each wrap mode, so the colour must not
    // change with the position, even outside 0 to 1.
    for (uint32_t wrap : {0u, 1u, 2u})
        for (float u : {-3.7f, 0.0f, 0.5f, 9.2f}) {
            Texture t(1, 1, wrap, wrap);
            EXPECT_EQ(TexSample(t.view).get_texture_color({u, u * 0.3f}), rgba(0, 0, 7, 255));
        }
    Texture t(4, 4);
    TexSample s(t.view);
    // Texel centre (2, 1) exactly.
    EXPECT_EQ(s.get_texture_color({0.625f, 0.375f}), rgba(20, 10, 7, 255));
    // Halfway between texels 1 and 2 of a row: 15, rounded from 15.0.
    EXPECT_EQ(s.get_texture_color({0.5f, 0.375f}), rgba(15, 10, 7, 255));
}

TEST(TexSampleTest, BlendMethods)
{
    const uint32_t below = rgba(100, 50, 200, 128);
    struct Case {
        uint32_t blend;
        float alpha;
        uint32_t color;
        uint32_t expected;
    } cases[] = {
        {1, 1.0f, rgba(1, 2, 3, 255), rgba(1, 2, 3, 255)}, // opaque over: the colour
        {1, 1.0f, rgba(9, 9, 9, 0), below},                // transparent over: the colour below
        {0, 0.0f, rgba(9, 9, 9, 9), below},                // mix with alpha 0
        {0, 1.0f, rgba(9, 8, 7, 6), rgba(9, 8, 7, 6)},     // mix with alpha 1
        {2, 1.0f, rgba(255, 255, 255, 255), below},        // multiply by white
        {0, 0.5f, rgba(0, 0, 0, 0), rgba(50, 25, 100, 64)},
    };
    // The last case shows that the alpha byte is mixed like the colours: half of 128 gives 64.
    for (const Case& c : cases) {
        std::vector<ColorMaterial> materials(2);
        materials[0].type = 0;
        materials[0].color = below;
        materials[1].type = 0;
        materials[1].blend_method = c.blend;
        materials[1].alpha = c.alpha;
        materials[1].color = c.color;
        EXPECT_EQ(BlendMaterial(materials).get_blend_color(0, {0, 0}), c.expected) << c.blend << " " << c.alpha;
    }
    // Vertex colour and texture materials take their colours from the point.
    Texture t(4, 4);
    std::vector<ColorMaterial> materials(2);
    materials[0].type = 1;
    materials[1].type = 2;
    materials[1].blend_method = 1;
    materials[1].texture = t.view;
    // The texel read has alpha 255, so nothing of the vertex colour below shows through.
    EXPECT_EQ(BlendMaterial(materials).get_blend_color(rgba(5, 5, 5, 5), {0.625f, 0.375f}), rgba(20, 10, 7, 255));
    materials.resize(1);
    EXPECT_EQ(BlendMaterial(materials).get_blend_color(rgba(5, 6, 7, 8), {0, 0}), rgba(5, 6, 7, 8));
}
