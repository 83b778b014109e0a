// Colour of the input surface, appearance transfer strategies, tiles and the
// UV atlas, on made-up parts and on real textured files.
#include "ApiTestSupport.h"
#include "RepairApi.h"
#include "SourceSampler.h"
#include "TextureBaking.h"
#include "UvAtlas.h"

#include "MeshIO.h"
#include "SceneData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace hlv::repair_api;
using apitest::Mesh;

namespace {

// ctx.options points at the options member beside it, so a test may still change options after
// construction and the call sees the change. A copied Context would go on pointing at the options
// of the object it was copied from.
struct Context {
    RepairPipelineOptions options = apitest::options();
    CallContext ctx;
    Context()
    {
        ctx.start = Clock::now();
        ctx.deadline = ctx.start + std::chrono::minutes(5);
        ctx.options = &options;
    }
};

// A 4 x 2 texture whose every texel differs: texel (r, c) = (10r + c) * 10.
std::vector<std::uint8_t> texels4x2()
{
    std::vector<std::uint8_t> p;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The largest value is 130 for r = 1, c = 3, so nothing overflows the byte. A step of
            // one column adds 10 and a step of one row adds 100, which lets a wrong texel be read
            // off its value.
            const std::uint8_t v = std::uint8_t((10 * r + c) * 10);
            p.insert(p.end(), {v, v, v, 255});
        }
    }
    return p;
}

// Vertices and triangles are added in the order of m; the identity maps and the fixed triangle
// numbers in the tests rely on that.
hlv::MeshData toMeshData(const Mesh& m)
{
    hlv::MeshData d;
    for (std::size_t v = 0; v < m.positions.size() / 3; ++v) {
        d.addVertex(m.positions[3 * v], m.positions[3 * v + 1], m.positions[3 * v + 2]);
    }
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
        d.addTriangle(m.indices[3 * t], m.indices[3 * t + 1], m.indices[3 * t + 2]);
    }
    return d;
}

// Used as the source map of a transfer: output triangle i comes from input triangle i.
std::vector<std::uint32_t> identity(std::size_t n)
{
    std::vector<std::uint32_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = std::uint32_t(i);
    }
    return v;
}

// Copies geometry only, leaving colours, UVs and materials for the transfer to fill. Take it after
// the last edit of the mesh, since later edits do not reach the copy.
PartStorage storageFor(const hlv::MeshData& mesh)
{
    PartStorage s;
    for (const auto& p : mesh.vertices) {
        s.positions.insert(s.positions.end(), {p[0], p[1], p[2]});
    }
    for (const auto& t : mesh.triangles) {
        s.indices.insert(s.indices.end(), {t.indices[0], t.indices[1], t.indices[2]});
    }
    return s;
}

// Colour the output shows at weights w of output triangle f.
Rgba outputColour(PartStorage& s, std::size_t f, const double w[3])
{
    // The first source that applies wins: the face's texture, then corner colours, then the
    // uniform colour, then white. A face whose material is 0xFFFFFFFF or has no texture falls
    // through to the corner colours.
    RepairMeshView v = s.view();
    if (v.materials && v.cornerUvs) {
        // Without a per-face list, every triangle uses material 0.
        const std::uint32_t m = v.faceMaterials ? v.faceMaterials[f] : 0;
        if (m != 0xFFFFFFFFu && v.materials[m].texture) {
            // Six floats per triangle, a (u, v) pair for each corner, so corner k starts at uv[2 *
            // k].
            const float* uv = v.cornerUvs + 6 * f;
            return sampleTexture(*v.materials[m].texture, w[0] * uv[0] + w[1] * uv[2] + w[2] * uv[4],
                w[0] * uv[1] + w[1] * uv[3] + w[2] * uv[5]);
        }
    }
    if (v.cornerColors) {
        Rgba c{0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            for (int ch = 0; ch < 4; ++ch) {
                // Twelve floats per triangle, four channels for each corner; the weights should
                // sum to 1 for the result to stay in range.
                c[ch] += float(w[k]) * v.cornerColors[12 * f + 4 * k + ch];
            }
        }
        return c;
    }
    if (v.uniformColor) {
        return {v.uniformColor[0], v.uniformColor[1], v.uniformColor[2], v.uniformColor[3]};
    }
    return {1, 1, 1, 1};
}

} // namespace

TEST(SourceSampler, WrapModesAndRows)
{
    // One triangle covering UV space; a query at a corner reads that UV.
    const std::vector<std::uint8_t> pixels = texels4x2();
    RepairTextureView t{};
    t.pixels = pixels.data();
    t.byteSize = pixels.size();
    t.width = 4;
    t.height = 2;
    struct Case {
        const char* name;
        std::uint32_t wrap;
        double u, v;
        float grey; // expected, in texel units
    };
    // Texel centres: column c at u = (c + 0.5) / 4; the first row at v = 0.75.
    const Case cases[] = {
        {"first row", 0, 0.125, 0.75, 0.0f},
        {"second row", 0, 0.125, 0.25, 100.0f},
        {"repeat", 0, 1.375, 0.75, 10.0f},
        {"clamp", 1, 1.375, 0.75, 30.0f},
        {"mirror", 2, 1.375, 0.75, 20.0f},
        {"repeat negative", 0, -0.875, 0.25, 100.0f},
    };
    for (const Case& c : cases) {
        t.wrapU = t.wrapV = c.wrap;
        // At u = 1.375, repeat keeps the fraction 0.375 and reads column 1 (10), clamp stays on
        // the last column (30), and mirror runs back to 0.625, column 2 (20). At u = -0.875,
        // repeat gives 0.125, column 0. Rows are stored from the top while v points up, so v =
        // 0.75 is row 0.
        const Rgba got = sampleTexture(t, c.u, c.v);
        EXPECT_NEAR(got[0] * 255.0f, c.grey, 1e-3) << c.name;
        EXPECT_NEAR(got[3], 1.0f, 1e-6) << c.name;
    }
    t.wrapU = t.wrapV = 0;
    // u = 0.25 is the border between columns 0 and 1, and v = 0.5 the border between the rows. One
    // whole repeat further on the result must be identical, and both coordinates are exact in
    // binary, so the comparison needs no tolerance.
    const Rgba a = sampleTexture(t, 1.25, 0.5), b = sampleTexture(t, 0.25, 0.5);
    EXPECT_EQ(a, b);
}

TEST(SourceSampler, NearestTriangleAndCombination)
{
    Context c;
    Mesh m;
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 7, 0, 0};
    m.addTriangle(0, 1, 2);
    m.addTriangle(3, 4, 5); // zero area, found through its edges
    // Four floats per corner: red, green and blue on the first triangle, greys of 0.2, 0.4 and 0.6
    // along the degenerate one.
    std::vector<float> colours = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0.2f, 0.2f, 0.2f, 1, 0.4f, 0.4f, 0.4f, 1,
        0.6f, 0.6f, 0.6f, 1};
    RepairMeshView v = apitest::view(m);
    v.cornerColors = colours.data();
    SourceSampler s(v, c.ctx);
    const Rgba onCorner = s.nearest(hlv::Vec3f(0, 0, 0));
    EXPECT_EQ(onCorner, (Rgba{1, 0, 0, 1}));
    // The closest surface point is (0.5, 0, 0), the middle of the edge from the red to the green
    // corner, so both channels are one half.
    const Rgba middle = s.nearest(hlv::Vec3f(0.5f, 0.0f, 0.5f));
    EXPECT_NEAR(middle[0], 0.5f, 1e-5);
    EXPECT_NEAR(middle[1], 0.5f, 1e-5);
    // On the degenerate one, between corners 4 and 5 (its second edge).
    const Rgba edge = s.nearest(hlv::Vec3f(6.5f, 1.0f, 0.0f));
    // x = 6.5 is halfway between 0.4 and 0.6. The long edge from 5 to 7 gives the same value, 0.25
    // * 0.2 + 0.75 * 0.6 = 0.5, so the result does not depend on which of the two edges is taken.
    EXPECT_NEAR(edge[0], 0.5f, 1e-5);

    // Combination rules.
    const std::vector<std::uint8_t> white(16, 255);
    RepairTextureView tex{};
    tex.pixels = white.data();
    tex.byteSize = 16;
    tex.width = tex.height = 2;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    std::vector<float> greyCorners;
    for (int i = 0; i < 6; ++i) {
        greyCorners.insert(greyCorners.end(), grey, grey + 4);
    }
    std::vector<float> uvs(12, 0.5f);
    RepairMaterialView mat{};
    mat.texture = &tex;
    mat.combineMode = 1;
    v.cornerColors = greyCorners.data();
    v.cornerUvs = uvs.data();
    v.materials = &mat;
    v.materialCount = 1;
    {
        SourceSampler sm(v, c.ctx);
        const Rgba got = sm.nearest(hlv::Vec3f(0.2f, 0.2f, 0.0f));
        // The texel is 1.0 and the corner grey 0.5. The texture alone would give 1.0, so this
        // shows that the corner colour takes part in mode 1.
        EXPECT_NEAR(got[0], 0.5f, 1e-3);
        EXPECT_EQ(got[3], 1.0f);
    }
    mat.combineMode = 0; // the texture wins over corner and material colours
    const float red[4] = {1, 0, 0, 1};
    mat.color = red;
    {
        SourceSampler sm(v, c.ctx);
        EXPECT_EQ(sm.nearest(hlv::Vec3f(0.2f, 0.2f, 0.0f)), (Rgba{1, 1, 1, 1}));
    }
    // Corner colours and materials rank above the uniform colour, so both must go before it can
    // show. The UVs may stay, as they have no texture to address.
    v.materials = nullptr;
    v.materialCount = 0;
    v.cornerColors = nullptr;
    const float uniform[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    v.uniformColor = uniform;
    {
        SourceSampler sm(v, c.ctx);
        // The query lies far off the surface, yet a uniform colour is the same everywhere, its
        // alpha of 0.4 included.
        EXPECT_EQ(sm.nearest(hlv::Vec3f(9, 9, 9)), (Rgba{0.1f, 0.2f, 0.3f, 0.4f}));
    }
}

namespace {

// A cube whose faces carry distinct corner colours, UVs and one textured
// material.
struct ColouredCube {
    Mesh mesh = apitest::cube();
    std::vector<float> uvs, colours;
    std::vector<std::uint8_t> pixels = texels4x2();
    RepairTextureView texture{};
    RepairMaterialView material{};
    RepairMeshView view{};

    // The view, texture and material point into this object's own vectors and members, so a
    // ColouredCube must stay where it was built and must not be copied.
    explicit ColouredCube(bool textured)
    {
        for (int t = 0; t < 12; ++t) {
            for (int k = 0; k < 3; ++k) {
                // Within a triangle u grows by 0.1 per corner while v stays the same, so triangle
                // 4 has u = 0.2, 0.3, 0.4 at v = 0.32. Swapped corners therefore show up in u.
                uvs.insert(uvs.end(), {0.1f * k + 0.05f * t, 0.2f + 0.03f * t});
                colours.insert(colours.end(), {t / 12.0f, k / 3.0f, 0.5f, 1.0f});
            }
        }
        texture.pixels = pixels.data();
        texture.byteSize = pixels.size();
        texture.width = 4;
        texture.height = 2;
        texture.wrapU = 1;
        // The untextured variant still has a material, which then carries only its blue colour.
        material.texture = textured ? &texture : nullptr;
        // Static because the material keeps a pointer to it after the constructor returns.
        static const float blue[4] = {0, 0, 1, 1};
        material.color = blue;
        view = apitest::view(mesh);
        view.cornerUvs = uvs.data();
        view.cornerColors = colours.data();
        view.materials = &material;
        view.materialCount = 1;
    }
};

} // namespace

TEST(AppearanceTransfer, ExactCopyEvenWithCornersRotated)
{
    Context c;
    ColouredCube cube(true);
    hlv::MeshData out = toMeshData(cube.mesh);
    // Rotate the corners of triangle 4: the copy maps them by position.
    auto& t4 = out.triangles[4].indices;
    // Turns (a, b, c) into (b, c, a). Output corner k is then input corner (k + 1) % 3, the
    // mapping the loop below expects for triangle 4 alone.
    std::rotate(t4, t4 + 1, t4 + 3);
    PartStorage s = storageFor(out);
    transferAppearance(cube.view, out, identity(12), s, c.ctx);
    ASSERT_EQ(s.materials.size(), 1u);
    EXPECT_TRUE(s.materials[0].hasTexture);
    // Equal bytes show that the texture was carried over and not baked again.
    EXPECT_EQ(s.materials[0].pixels, cube.pixels);
    ASSERT_EQ(s.cornerUvs.size(), 72u);
    for (int t = 0; t < 12; ++t) {
        for (int k = 0; k < 3; ++k) {
            const int from = t == 4 ? (k + 1) % 3 : k;
            EXPECT_EQ(s.cornerUvs[6 * t + 2 * k], cube.uvs[6 * t + 2 * from]) << t << " " << k;
            EXPECT_EQ(s.cornerColors[12 * t + 4 * k], cube.colours[12 * t + 4 * from]) << t << " " << k;
        }
    }
    // With a single material no per-face list is needed; an empty one means material 0 for all
    // triangles, as outputColour() reads it.
    EXPECT_TRUE(s.faceMaterials.empty());
}

TEST(AppearanceTransfer, StrategiesWithoutTextures)
{
    struct Case {
        const char* name;
        bool colours, material, uniform, moveOne;
        bool expectUniform, expectCorners, expectCopy;
    };
    const Case cases[] = {
        {"nothing to carry", false, false, false, true, true, false, false},
        {"uniform kept", false, false, true, true, true, false, false},
        {"material colour only", false, true, false, true, false, true, false},
        {"one ulp leaves the copy", true, false, false, true, false, true, false},
        {"unchanged is a copy", true, false, false, false, false, true, true},
    };
    for (const Case& k : cases) {
        Context c;
        ColouredCube cube(false);
        const float uniform[4] = {0.3f, 0.3f, 0.3f, 1.0f};
        cube.view.cornerColors = k.colours ? cube.colours.data() : nullptr;
        cube.view.cornerUvs = nullptr;
        if (!k.material) {
            cube.view.materials = nullptr;
            // The count is cleared together with the pointer, so that the view never announces a
            // material it cannot supply.
            cube.view.materialCount = 0;
        }
        cube.view.uniformColor = k.uniform ? uniform : nullptr;
        hlv::MeshData out = toMeshData(cube.mesh);
        if (k.moveOne) {
            // Moves the x of corner (1, 1, 1) to the next float above 1. Even this smallest change
            // must end the exact copy for the case with corner colours.
            out.vertices[7][0] = std::nextafter(out.vertices[7][0], 2.0f);
        }
        PartStorage s = storageFor(out);
        transferAppearance(cube.view, out, identity(12), s, c.ctx);
        EXPECT_EQ(s.hasUniformColor, k.expectUniform || (k.expectCopy && k.uniform)) << k.name;
        if (k.expectUniform) {
            // With nothing to carry over, the uniform colour is set to white instead of being left
            // out.
            EXPECT_EQ(s.uniformColor[0], k.uniform ? 0.3f : 1.0f) << k.name;
        }
        EXPECT_EQ(!s.cornerColors.empty(), k.expectCorners) << k.name;
        if (!k.expectCopy) {
            EXPECT_TRUE(s.materials.empty()) << k.name;
            EXPECT_TRUE(s.faceMaterials.empty()) << k.name;
        }
        // Only the case with a material colour and no corner colours gets here: that colour is
        // spread to the corners, and index 2 is the blue channel of the first one.
        if (k.expectCorners && !k.expectCopy && k.material) {
            EXPECT_EQ(s.cornerColors[2], 1.0f) << k.name; // the material's blue
        }
    }
}

TEST(AppearanceTransfer, LocalTilesBakeOnlyChangedTriangles)
{
    Context c;
    c.options.textureResolution = 64;
    ColouredCube cube(true);
    hlv::MeshData out = toMeshData(cube.mesh);
    // Split triangle 0 at its centroid; the three pieces are changed.
    const auto t0 = out.triangles[0];
    // The centroid lies in the plane of triangle 0, so the pieces cover the same surface and the
    // source colour at each point is unchanged.
    const hlv::Vec3f centre = (out.vertices[t0.indices[0]] + out.vertices[t0.indices[1]] + out.vertices[t0.indices[2]]) / 3.0f;
    const std::uint32_t mid = out.addVertex(centre);
    // With t0 = (a, b, c), slot 0 becomes (a, b, mid), and (b, c, mid) and (c, a, mid) are
    // appended as triangles 12 and 13. All keep the winding, and triangles 1 to 11 keep their
    // numbers.
    out.triangles[0].indices[2] = mid;
    out.addTriangle(t0.indices[1], t0.indices[2], mid);
    out.addTriangle(t0.indices[2], t0.indices[0], mid);
    PartStorage s = storageFor(out);
    // No source map is given here; triangles 1 to 11 must still be recognised as unchanged.
    transferAppearance(cube.view, out, {}, s, c.ctx);
    ASSERT_EQ(s.materials.size(), 2u); // the input's material and one tile page
    EXPECT_EQ(s.materials[1].texture.width, 64u);
    EXPECT_EQ(s.materials[1].texture.wrapU, 1u);
    ASSERT_EQ(s.faceMaterials.size(), 14u);
    EXPECT_EQ(s.faceMaterials[0], 1u);
    EXPECT_EQ(s.faceMaterials[12], 1u);
    for (int t = 1; t < 12; ++t) {
        EXPECT_EQ(s.faceMaterials[t], 0u) << t;
        EXPECT_EQ(s.cornerUvs[6 * t], cube.uvs[6 * t]) << t;
    }
    // Changed triangles keep white corner colours; texels far from every
    // tile stay transparent.
    EXPECT_EQ(s.cornerColors[0], 1.0f);
    const auto& page = s.materials[1].pixels;
    // Alpha byte of the last texel, row 63, column 63, at four bytes per texel.
    EXPECT_EQ(page[(63 * 64 + 63) * 4 + 3], 0);
    // The tile's colour matches the source at the same point.
    const double w[3] = {0.2, 0.3, 0.5};
    const Rgba got = outputColour(s, 0, w);
    SourceSampler sampler(cube.view, c.ctx);
    // The same weights as in w, in the same corner order, so both colours are taken at one point
    // of the surface.
    const hlv::Vec3f p = out.vertices[out.triangles[0].indices[0]] * 0.2f + out.vertices[out.triangles[0].indices[1]] * 0.3f +
                         out.vertices[out.triangles[0].indices[2]] * 0.5f;
    const Rgba want = sampler.nearest(p);
    for (int ch = 0; ch < 4; ++ch) {
        // The tile holds 8-bit texels and is filtered when read, so the match is close and not
        // exact; 0.02 is about five steps of 255.
        EXPECT_NEAR(got[ch], want[ch], 0.02) << ch;
    }
}

TEST(AppearanceTransfer, ZeroAreaMeshCannotBeTextured)
{
    Context c;
    // Mode 1 rebuilds the texture as an atlas over the whole output instead of baking tiles for
    // the changed triangles.
    c.options.rebuildMode = 1;
    ColouredCube cube(true);
    Mesh flat;
    // Three points on the x axis, so the only triangle has no area to lay out.
    flat.positions = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    flat.addTriangle(0, 1, 2);
    hlv::MeshData out = toMeshData(flat);
    PartStorage s = storageFor(out);
    try {
        transferAppearance(cube.view, out, {}, s, c.ctx);
        // FAIL() records the failure and returns from the test, so a call that does not throw
        // cannot pass unnoticed.
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.status(), 8);
        EXPECT_STREQ(f.what(), "Cannot texture a zero-area mesh");
    }
}

TEST(TextureBaking, TileSizesRowsAndPages)
{
    Context c;
    c.options.textureResolution = 16;
    // Output: three tiny triangles and one huge one, all changed.
    hlv::MeshData out;
    out.addVertex(0, 0, 0);
    out.addVertex(1e-4f, 0, 0);
    out.addVertex(0, 1e-4f, 0);
    out.addVertex(100, 0, 0);
    out.addVertex(0, 100, 0);
    out.addTriangle(0, 1, 2);
    // The same corners again: each triangle in the list gets a tile of its own, even when its
    // geometry repeats.
    out.addTriangle(0, 1, 2);
    out.addTriangle(0, 3, 4);
    out.addTriangle(0, 1, 2);
    PartStorage s = storageFor(out);
    // bakeLocalTiles() writes into per-face arrays that already exist, so they are sized here for
    // four triangles: six UV floats and one material number each.
    s.cornerUvs.assign(6 * 4, 0.0f);
    s.faceMaterials.assign(4, 0xFFFFFFFFu);
    s.materials.resize(1); // one input material before the pages
    // The cube has nothing to do with the output triangles. The sampler answers with the nearest
    // surface point wherever the query lies, and this test checks layout and coverage, not
    // colours.
    ColouredCube cube(false);
    SourceSampler sampler(cube.view, c.ctx);
    bakeLocalTiles({0, 1, 2, 3}, 5000.0, s, sampler, c.ctx);
    // Tiny tiles are 2 + 6 = 8 texels, the huge one is capped at 16 - 6.
    ASSERT_EQ(s.materials.size(), 4u);
    // Two 8-texel tiles fill the first row of page 1. The 16-texel tile does not fit in the 8 rows
    // left there and takes page 2 whole. The last tile opens page 3, as the free rows of page 1
    // are not gone back to.
    EXPECT_EQ(s.faceMaterials, (std::vector<std::uint32_t>{1, 1, 2, 3}));
    // Corner 0 of each triangle in texels from the top left of its page. It sits 2.5 texels inside
    // its tile, so the second tile, which starts at column 8, has it at 10.5.
    const float expected[4][2] = {{2.5f, 2.5f}, {10.5f, 2.5f}, {2.5f, 2.5f}, {2.5f, 2.5f}};
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(s.cornerUvs[6 * f] * 16.0f, expected[f][0]) << f;
        // v points up and rows count down, hence 1 - v before scaling to the 16 rows.
        EXPECT_FLOAT_EQ((1.0f - s.cornerUvs[6 * f + 1]) * 16.0f, expected[f][1]) << f;
    }
    // The huge tile's side: corner 1 sits 10 texels right of corner 0.
    EXPECT_FLOAT_EQ((s.cornerUvs[6 * 2 + 2] - s.cornerUvs[6 * 2]) * 16.0f, 10.0f);
    EXPECT_FLOAT_EQ((s.cornerUvs[6 * 0 + 2] - s.cornerUvs[6 * 0]) * 16.0f, 2.0f);
    // Texels more than two texels from the first tiny triangle stay clear;
    // the ones on it are written.
    const auto& page = s.materials[1].pixels;
    EXPECT_EQ(page[(15 * 16 + 15) * 4 + 3], 0);
    EXPECT_EQ(page[(3 * 16 + 3) * 4 + 3], 255);
    EXPECT_EQ(s.materials[1].texture.wrapU, 1u);
    // 16 texels of four bytes each, with no padding between rows.
    EXPECT_EQ(s.materials[1].texture.rowStride, 64u);
}

TEST(TextureBaking, AtlasOnSmallPagesSplitsIntoSeveral)
{
    Context c;
    // Pages this small cannot hold the charts of all twelve triangles together.
    c.options.textureResolution = 16;
    c.options.rebuildMode = 1;
    ColouredCube cube(true);
    const hlv::MeshData out = toMeshData(cube.mesh);
    PartStorage s = storageFor(out);
    transferAppearance(cube.view, out, {}, s, c.ctx);
    ASSERT_GE(s.materials.size(), 3u);
    ASSERT_EQ(s.faceMaterials.size(), 12u);
    std::vector<int> used(s.materials.size(), 0);
    for (std::size_t f = 0; f < 12; ++f) {
        ASSERT_LT(s.faceMaterials[f], s.materials.size());
        // Marks the page so that the loop below can tell whether any page was left without a
        // triangle.
        used[s.faceMaterials[f]] = 1;
        for (int k = 0; k < 6; ++k) {
            EXPECT_GE(s.cornerUvs[6 * f + k], 0.0f);
            EXPECT_LE(s.cornerUvs[6 * f + k], 1.0f);
        }
    }
    // Page 0 is checked too: unlike with local tiles, the input's material is not kept in front of
    // the new pages.
    for (std::size_t p = 0; p < used.size(); ++p) {
        EXPECT_EQ(used[p], 1) << "page " << p << " holds no triangle";
        EXPECT_EQ(s.materials[p].texture.width, 16u);
    }
    // The source colours now live in the atlas texels, so no corner colours are left beside them.
    EXPECT_TRUE(s.cornerColors.empty());
}

TEST(TextureBaking, AtlasGeneratorChecksItsInput)
{
    const float xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Index 3 is one past the last of the three vertices.
    const std::uint32_t bad[3] = {0, 1, 3};
    const std::uint32_t good[3] = {0, 1, 2};
    atlas::Options options;
    options.texelsPerUnit = 100.0f;
    options.resolution = 64;
    options.maxChartSize = 60;
    atlas::Result result;
    EXPECT_EQ(atlas::generate(xyz, 3, bad, 3, options, nullptr, nullptr, result), atlas::Outcome::Refused);
    // Two indices do not make a whole triangle.
    EXPECT_EQ(atlas::generate(xyz, 3, good, 2, options, nullptr, nullptr, result), atlas::Outcome::Refused);
    // A progress callback that returns false ends the run, which is reported as Stopped and not as
    // Refused.
    auto stop = [](int, void*) { return false; };
    EXPECT_EQ(atlas::generate(xyz, 3, good, 3, options, stop, nullptr, result), atlas::Outcome::Stopped);
    // A triangle larger than a chart may be is scaled down to fit.
    ASSERT_EQ(atlas::generate(xyz, 3, good, 3, options, nullptr, nullptr, result), atlas::Outcome::Done);
    ASSERT_EQ(result.meshes.size(), 1u);
    float maxU = 0.0f;
    for (const atlas::Vertex& v : result.meshes[0].vertices) {
        maxU = std::max(maxU, v.uv[0]);
        EXPECT_EQ(v.atlasIndex, 0);
    }
    // These UVs are in texels, not in 0 to 1. Unscaled, a leg of 1 unit at 100 texels per unit
    // would be 100 long and break this limit, so passing shows the chart was shrunk.
    EXPECT_LE(maxU, 62.0f);
    EXPECT_EQ(result.meshes[0].indices.size(), 3u);
}
