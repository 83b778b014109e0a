// Appearance of real textured files carried through the exact copy, local
// tiles and the UV atlas, probed against the source surface.
#include "ApiTestSupport.h"
#include "RepairApi.h"
#include "SourceSampler.h"
#include "UvAtlas.h"

#include "MeshIO.h"
#include "SceneData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <random>

using namespace hlv::repair_api;

namespace {

// A scene flattened into one part of the interface. The library keeps each
// file's own v direction: glTF counts v down from the first image row, 3MF
// up from the last, as the interface does.
struct FilePart {
    // Three floats per vertex for positions, but six per triangle for uvs, which are stored by
    // corner and not by vertex.
    std::vector<float> positions, uvs;
    std::vector<std::uint32_t> indices, faceMaterials;
    // One RGBA buffer per scene texture, at the same index as its entry in textures.
    std::vector<std::vector<std::uint8_t>> pixels;
    std::vector<RepairTextureView> textures;
    std::vector<RepairMaterialView> materials;
    // Holds plain pointers into the vectors above, and the materials point into textures. The
    // object must outlive every use of the view, its vectors must not grow after load(), and a
    // copy's view would still refer to the original.
    RepairMeshView view{};

    // Appends to the members without clearing them, so call it once on a new object. On false the
    // object may be partly filled and its view is not set.
    bool load(const std::string& path, bool flipV)
    {
        hlv::SceneData scene;
        if (hlv::readScene(path, scene) != 0) {
            return false;
        }
        const hlv::ExtendedMeshData flat = scene.flattenToSingleMesh();
        for (const auto& p : flat.vertices) {
            positions.insert(positions.end(), {p[0], p[1], p[2]});
        }
        textures.reserve(scene.textures.size());
        for (const auto& t : scene.textures) {
            std::vector<std::uint8_t> rgba;
            const int channels = hlv::pixelChannels(t.format);
            // The loop below reads one byte per channel, so images with wider channels are turned
            // down instead of being misread.
            if (hlv::pixelChannelBytes(t.format) != 1) {
                return false;
            }
            for (std::size_t i = 0; i < std::size_t(t.width) * t.height; ++i) {
                for (int ch = 0; ch < 4; ++ch) {
                    // Widens each pixel to RGBA and fills missing channels with 255, so an RGB
                    // pixel 10, 20, 30 becomes 10, 20, 30, 255 and is opaque.
                    rgba.push_back(ch < channels ? t.pixels[i * channels + ch] : 255);
                }
            }
            pixels.push_back(std::move(rgba));
            RepairTextureView tv{};
            tv.width = std::uint32_t(t.width);
            tv.height = std::uint32_t(t.height);
            tv.byteSize = pixels.back().size();
            tv.wrapU = tv.wrapV = 0;
            textures.push_back(tv);
        }
        // The pixel pointers are taken once pixels has stopped growing, so they do not depend on
        // what happens when the outer vector reallocates.
        for (std::size_t i = 0; i < textures.size(); ++i) {
            textures[i].pixels = pixels[i].data();
        }
        for (const auto& m : scene.materials) {
            RepairMaterialView mv{};
            if (m.baseColorTexture >= 0 && std::size_t(m.baseColorTexture) < textures.size()) {
                // Taking this address is valid because textures gets no more entries from here on.
                // A material without a usable texture index keeps a null pointer, which shown()
                // treats as white.
                mv.texture = &textures[std::size_t(m.baseColorTexture)];
            }
            materials.push_back(mv);
        }
        for (std::size_t t = 0; t < flat.triangles.size(); ++t) {
            const auto& tri = flat.triangles[t];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = tri.indices[k];
                indices.push_back(v);
                // The scene has one UV per vertex, the interface one per corner, so a vertex
                // shared by several triangles has its UV written once for each. A scene without
                // UVs gets zeros to keep the array at full length.
                const hlv::Vec2f uv = flat.uvChannels.empty() ? hlv::Vec2f{0, 0} : flat.uvChannels[0][v];
                uvs.push_back(uv.x);
                // With the flip a v of 0.25 becomes 0.75.
                uvs.push_back(flipV ? 1.0f - uv.y : uv.y);
            }
            const std::int32_t m = t < flat.triangleMaterials.size() ? flat.triangleMaterials[t] : -1;
            // A missing, negative or too large material index becomes the marker for no material,
            // so the view passes the index check of the interface.
            faceMaterials.push_back(m < 0 || std::size_t(m) >= materials.size() ? 0xFFFFFFFFu : std::uint32_t(m));
        }
        view.partId = 1;
        view.positions = positions.data();
        view.vertexCount = positions.size() / 3;
        view.indices = indices.data();
        view.triangleCount = indices.size() / 3;
        view.cornerUvs = uvs.data();
        view.materials = materials.empty() ? nullptr : materials.data();
        view.materialCount = std::uint32_t(materials.size());
        view.faceMaterials = faceMaterials.data();
        return true;
    }
};

std::string assimpModel(const char* rel) { return std::string("/usr/share/assimp/models/") + rel; }

// Colour of triangle f at the barycentric weights w. Used on both source views and output views,
// so the two are read in the same way.
Rgba shown(const RepairMeshView& v, std::size_t f, const double w[3])
{
    const std::uint32_t m = v.faceMaterials ? v.faceMaterials[f] : 0;
    // Also catches the marker for no material, since 0xFFFFFFFF is not below any count.
    if (m >= v.materialCount || !v.materials[m].texture) {
        return {1, 1, 1, 1}; // these files carry no other colour
    }
    // Six floats per triangle: the u values are at 0, 2 and 4, the v values at 1, 3 and 5.
    const float* uv = v.cornerUvs + 6 * f;
    return sampleTexture(*v.materials[m].texture, w[0] * uv[0] + w[1] * uv[2] + w[2] * uv[4],
        w[0] * uv[1] + w[1] * uv[3] + w[2] * uv[5]);
}

// Position for the same weights that shown() takes, so a colour and its place on the surface
// belong together.
hlv::Vec3f pointOn(const RepairMeshView& v, std::size_t f, const double w[3])
{
    hlv::Vec3f p(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t i = v.indices[3 * f + k];
        p += hlv::Vec3f(v.positions[3 * i], v.positions[3 * i + 1], v.positions[3 * i + 2]) * float(w[k]);
    }
    return p;
}

// Probes random points of every output triangle against the source; returns
// the mean absolute RGB difference and fills the largest.
double probe(const RepairMeshView& out, const SourceSampler& source, double& worst, std::size_t samplesPerFace = 4)
{
    // The fixed seed gives the same points on every run, so a failing difference can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.05, 0.95);
    double sum = 0.0;
    std::size_t n = 0;
    worst = 0.0;
    for (std::size_t f = 0; f < out.triangleCount; ++f) {
        for (std::size_t s = 0; s < samplesPerFace; ++s) {
            double a = u(rng), b = u(rng);
            // Folds a pair from the far half of the unit square back into the triangle: 0.8 and
            // 0.7 become 0.2 and 0.3, which gives the weights 0.5, 0.2 and 0.3. The points stay
            // evenly spread and no weight is negative.
            if (a + b > 1.0) {
                a = 1.0 - a;
                b = 1.0 - b;
            }
            const double w[3] = {1.0 - a - b, a, b};
            const Rgba got = shown(out, f, w);
            // Looked up by position and not by triangle number, because the output may have split
            // triangles that have no counterpart in the source.
            const Rgba want = source.nearest(pointOn(out, f, w));
            for (int ch = 0; ch < 3; ++ch) {
                const double d = std::fabs(double(got[ch]) - want[ch]);
                sum += d;
                worst = std::max(worst, d);
                // Counts channels, not points, so the mean is a difference per colour channel.
                // Alpha is not compared.
                ++n;
            }
        }
    }
    return n ? sum / double(n) : 0.0;
}

// Two UV triangles of one page overlap when a texel centre lies well inside
// both (the shared edges of a chart never count).
std::size_t overlappingTexels(const RepairMeshView& out, std::uint32_t page, std::uint32_t R)
{
    // One counter per texel, row by row, shared by all triangles of the page.
    std::vector<std::uint16_t> hits(std::size_t(R) * R, 0);
    std::size_t overlaps = 0;
    for (std::size_t f = 0; f < out.triangleCount; ++f) {
        if (out.faceMaterials[f] != page) {
            continue;
        }
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = out.cornerUvs[6 * f + 2 * k] * R;
            // v runs up while rows run down, so it is turned over to get a row coordinate.
            y[k] = (1.0 - out.cornerUvs[6 * f + 2 * k + 1]) * R;
        }
        // Twice the signed area. Its sign gives the direction in which the corners run, which
        // decides on which side of the edges the inside lies.
        const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        const int c0 = std::max(0, int(std::floor(std::min({x[0], x[1], x[2]}))));
        const int c1 = std::min(int(R) - 1, int(std::ceil(std::max({x[0], x[1], x[2]}))));
        const int r0 = std::max(0, int(std::floor(std::min({y[0], y[1], y[2]}))));
        const int r1 = std::min(int(R) - 1, int(std::ceil(std::max({y[0], y[1], y[2]}))));
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const double px = c + 0.5, py = r + 0.5;
                bool inside = true;
                for (int e = 0; e < 3 && inside; ++e) {
                    const int n = (e + 1) % 3;
                    const double ex = x[n] - x[e], ey = y[n] - y[e];
                    const double len = std::hypot(ex, ey);
                    // Dividing by the edge length turns the cross product into a distance in
                    // texels. The 1e-3 margin below is then the same for long and short edges, and
                    // a centre lying on an edge shared by two triangles counts for neither. The
                    // fallback to 1 avoids a division by zero.
                    const double side = (ex * (py - y[e]) - ey * (px - x[e])) / (len > 0 ? len : 1.0);
                    inside = area > 0 ? side > 1e-3 : side < -1e-3;
                }
                // The first triangle on a texel only marks it and every further one adds one
                // overlap, so three triangles on the same texel count as two.
                if (inside && hits[std::size_t(r) * R + c]++ > 0) {
                    ++overlaps;
                }
            }
        }
    }
    return overlaps;
}

// The context that transferAppearance and SourceSampler need when called without a pipeline
// handle. It points at its own options member, so tests may change the options after construction,
// but the object must not be copied.
struct Ctx {
    RepairPipelineOptions options = apitest::options();
    CallContext ctx;
    Ctx()
    {
        ctx.start = Clock::now();
        // Far enough away that the time limit plays no part in these tests.
        ctx.deadline = ctx.start + std::chrono::minutes(5);
        ctx.options = &options;
    }
};

// Keeps the order of vertices and triangles, so triangle t of the mesh is triangle t of the part.
// The identity map and the comparisons by triangle number below depend on this.
hlv::MeshData meshOf(const FilePart& p)
{
    hlv::MeshData d;
    for (std::size_t v = 0; v < p.positions.size() / 3; ++v) {
        d.addVertex(p.positions[3 * v], p.positions[3 * v + 1], p.positions[3 * v + 2]);
    }
    for (std::size_t t = 0; t < p.indices.size() / 3; ++t) {
        d.addTriangle(p.indices[3 * t], p.indices[3 * t + 1], p.indices[3 * t + 2]);
    }
    return d;
}

// Fills in the geometry only; transferAppearance then adds the UVs, materials and pixels to the
// same storage.
PartStorage storageOf(const hlv::MeshData& mesh)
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

struct FileCase {
    const char* name;
    std::string path;
    bool flipV;
};

std::vector<FileCase> files()
{
    return {{"BoxTextured.glb", assimpModel("glTF2/BoxTextured-glTF-Binary/BoxTextured.glb"), true},
        {"sphere_logo.3mf", std::string(TES_TEST_DATA_DIR) + "/3mf/sphere_logo.3mf", false}};
}

} // namespace

TEST(RealAppearance, ExactCopyThroughTheInterface)
{
    for (const FileCase& fc : files()) {
        FilePart part;
        ASSERT_TRUE(part.load(fc.path, fc.flipV)) << fc.name;
        RepairPipelineHandle* h = repair_pipeline_init();
        RepairPipelineInput in = apitest::input(&part.view, 1);
        RepairPipelineOptions opts = apitest::options();
        opts.appearanceMode = 1;
        opts.skipVertexMerge = 1;
        opts.action = 1; // the files need not be closed: inspect, then copy below
        RepairPipelineResult res = apitest::result();
        ASSERT_EQ(repair_pipeline_process(h, &in, &opts, &res), 0) << fc.name << res.message;
        repair_pipeline_deinit(h);

        Ctx c;
        const hlv::MeshData mesh = meshOf(part);
        PartStorage s = storageOf(mesh);
        // Names the source triangle for every output triangle. The identity says that nothing was
        // changed, which is the case where the appearance can be copied as it is.
        std::vector<std::uint32_t> origin(mesh.triangles.size());
        for (std::size_t i = 0; i < origin.size(); ++i) {
            origin[i] = std::uint32_t(i);
        }
        transferAppearance(part.view, mesh, origin, s, c.ctx);
        // Compared without a tolerance: a copy must not resample or round. The pixels below are
        // held to the same rule, byte for byte.
        EXPECT_EQ(s.cornerUvs, part.uvs) << fc.name;
        ASSERT_EQ(s.materials.size(), part.materials.size()) << fc.name;
        EXPECT_EQ(s.materials[0].pixels, part.pixels[0]) << fc.name;
    }
}

TEST(RealAppearance, LocalTilesAndAtlasMatchTheSource)
{
    for (const FileCase& fc : files()) {
        FilePart part;
        ASSERT_TRUE(part.load(fc.path, fc.flipV)) << fc.name;
        const hlv::MeshData mesh = meshOf(part);
        // Without a rebuild the mesh is altered in places and gets local tiles; with it the whole
        // surface goes into a new atlas. Both start from the same mesh and are probed against the
        // same source.
        for (std::uint32_t rebuild : {0u, 1u}) {
            Ctx c;
            c.options.rebuildMode = rebuild;
            c.options.textureResolution = 512;
            hlv::MeshData out = mesh;
            if (rebuild == 0) {
                // Every fourth triangle split at its centroid: changed.
                const std::size_t T = out.triangles.size();
                // T is the count before any split, so the triangles added here are not split
                // again. A mesh of 12 triangles splits numbers 0, 4 and 8 and ends with 18.
                for (std::size_t t = 0; t < T; t += 4) {
                    // A copy, because the entry is overwritten below and addTriangle may move the
                    // array. Triangle a, b, c with centre m becomes a, b, m and b, c, m and c, a,
                    // m, which keeps the winding and covers the same surface.
                    const auto tri = out.triangles[t];
                    const hlv::Vec3f m = (out.vertices[tri.indices[0]] + out.vertices[tri.indices[1]] +
                                             out.vertices[tri.indices[2]]) / 3.0f;
                    const std::uint32_t mid = out.addVertex(m);
                    out.triangles[t].indices[2] = mid;
                    out.addTriangle(tri.indices[1], tri.indices[2], mid);
                    out.addTriangle(tri.indices[2], tri.indices[0], mid);
                }
            }
            PartStorage s = storageOf(out);
            // The empty map gives no source triangle for any output triangle, unlike the exact
            // copy above, so the match has to come from the geometry.
            transferAppearance(part.view, out, {}, s, c.ctx);
            RepairMeshView v = s.view();
            SourceSampler source(part.view, c.ctx);
            double worst = 0.0;
            const double mean = probe(v, source, worst);
            // Bilinear filtering on both sides and the texel grid of the new
            // pages: a small mean difference; edges of sharp logos may differ more.
            EXPECT_LT(mean, 0.03) << fc.name << " rebuild " << rebuild;
            EXPECT_LT(worst, 0.8) << fc.name << " rebuild " << rebuild;
            if (rebuild == 1) {
                EXPECT_EQ(s.materials.size(), 1u) << fc.name;
                for (std::uint32_t p = 0; p < s.materials.size(); ++p) {
                    // The page size passed here has to equal the textureResolution set above, or
                    // the UVs would be scaled to the wrong texel grid.
                    EXPECT_EQ(overlappingTexels(v, p, 512), 0u) << fc.name << " page " << p;
                }
                EXPECT_TRUE(s.cornerColors.empty());
            } else {
                // The local tiles come on top of the source materials, so the count has to grow.
                EXPECT_GT(s.materials.size(), part.materials.size()) << fc.name;
            }
        }
    }
}

// Where the logo sits: the surface points whose source colour is far from
// the sphere's main colour have the same centre on the rebuilt part.
TEST(RealAppearance, LogoLandsWhereItWas)
{
    FilePart part;
    ASSERT_TRUE(part.load(std::string(TES_TEST_DATA_DIR) + "/3mf/sphere_logo.3mf", false));
    Ctx c;
    c.options.rebuildMode = 1;
    c.options.textureResolution = 1024;
    const hlv::MeshData mesh = meshOf(part);
    // The geometry goes in unchanged, so triangle f is the same in the source and in the output
    // and their colours can be compared by number.
    PartStorage s = storageOf(mesh);
    transferAppearance(part.view, mesh, {}, s, c.ctx);
    RepairMeshView out = s.view();
    // Reference by hand: the texel under each triangle centre, with v up
    // from the image's last row.
    const RepairTextureView& tex = *part.view.materials[0].texture;
    // Reads one texel directly, without sampleTexture, so the reference does not depend on the
    // code that reads the output. The clamp keeps u = 1 or v = 0 on the last column or row instead
    // of one past it.
    auto texel = [&tex](double u, double v) {
        const int col = std::clamp(int(u * tex.width), 0, int(tex.width) - 1);
        const int row = std::clamp(int((1.0 - v) * tex.height), 0, int(tex.height) - 1);
        const std::uint8_t* p = tex.pixels + (std::size_t(row) * tex.width + col) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    std::map<std::array<int, 3>, int> histogram;
    std::vector<std::array<int, 3>> centreColour(mesh.triangles.size());
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const float* uv = part.uvs.data() + 6 * f;
        centreColour[f] = texel((uv[0] + uv[2] + uv[4]) / 3.0, (uv[1] + uv[3] + uv[5]) / 3.0);
        ++histogram[centreColour[f]];
    }
    // The sphere's main colour is the one found under the most triangle centres.
    const auto main = std::max_element(histogram.begin(), histogram.end(),
        [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    auto far = [&main](const std::array<int, 3>& c) {
        // The sum of the three channel differences, which can reach 765. Small shifts from
        // filtering stay below 150 and still count as the main colour.
        return std::abs(c[0] - main[0]) + std::abs(c[1] - main[1]) + std::abs(c[2] - main[2]) > 150;
    };
    hlv::Vec3f refCentre(0, 0, 0), gotCentre(0, 0, 0);
    int refCount = 0, gotCount = 0;
    const double third[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const hlv::Vec3f centre = pointOn(part.view, f, third);
        if (far(centreColour[f])) {
            refCentre += centre;
            ++refCount;
        }
        const Rgba got = shown(out, f, third);
        // The sampler returns channels from 0 to 1, so they are scaled back to bytes before the
        // same test is applied to them.
        if (far({int(std::lround(got[0] * 255)), int(std::lround(got[1] * 255)), int(std::lround(got[2] * 255))})) {
            gotCentre += centre;
            ++gotCount;
        }
    }
    // Both counts are divided by below, and a centre taken from a handful of triangles would say
    // little about the position.
    ASSERT_GT(refCount, 10);
    ASSERT_GT(gotCount, 10);
    refCentre /= float(refCount);
    gotCentre /= float(gotCount);
    hlv::Vec3f lo, hi;
    mesh.computeBoundingBox(lo, hi);
    // The diagonal of the bounding box makes the tolerances below relative to the model's size.
    const float size = (hi - lo).length();
    EXPECT_LT((refCentre - gotCentre).length(), 0.02f * size) << refCount << " vs " << gotCount;
    // The number of logo triangles may differ by a fifth: with 100 in the source, 80 to 120 are
    // accepted. This catches a logo that kept its centre but grew or shrank.
    EXPECT_NEAR(double(gotCount), double(refCount), 0.2 * refCount);
    // The logo is not centred on the sphere: a flipped page would move it.
    const hlv::Vec3f middle = (lo + hi) * 0.5f;
    EXPECT_GT((refCentre - middle).length(), 0.1f * size);
}
