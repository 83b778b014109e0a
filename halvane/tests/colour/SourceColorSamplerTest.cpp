#include "Bvh.h"
#include "NearestTriangle.h"
#include "SourceColorSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using hlv::Vec3f;
using hlv::Vec4f;

// One node placing mesh 0 as it is.
void placeMeshOnce(hlv::SceneData& s)
{
    hlv::SceneNode node;
    node.meshIndex = 0;
    s.nodes.push_back(node);
    s.rootNodes = {0};
    s.updateWorldTransforms();
}

// Two triangles side by side in z = 0: left [0,1]x[0,1], right [2,3]x[0,1].
hlv::SceneData twoTriangles()
{
    hlv::SceneData s;
    hlv::ExtendedMeshData m;
    m.addVertex(0, 0, 0);
    m.addVertex(1, 0, 0);
    m.addVertex(0, 1, 0);
    m.addVertex(2, 0, 0);
    m.addVertex(3, 0, 0);
    m.addVertex(2, 1, 0);
    m.addTriangle(0, 1, 2);
    m.addTriangle(3, 4, 5);
    m.triangleMaterials = {-1, -1};
    s.meshes.push_back(m);
    placeMeshOnce(s);
    return s;
}

void expectColor(const Vec4f& c, float r, float g, float b, float a, float tol = 1e-5f)
{
    EXPECT_NEAR(c.x, r, tol);
    EXPECT_NEAR(c.y, g, tol);
    EXPECT_NEAR(c.z, b, tol);
    EXPECT_NEAR(c.w, a, tol);
}

TEST(SourceColorSampler, EmptySceneBuildsNothingAndAnswersNothing)
{
    hlv::SceneData empty;
    hlv::SourceColorSampler sampler;
    EXPECT_FALSE(sampler.buildView(empty));
    Vec4f c{9, 9, 9, 9};
    float d = -1.0f;
    EXPECT_FALSE(sampler.sampleNearestWithDistance(Vec3f(0, 0, 0), c, d));
    EXPECT_EQ(c.x, 9.0f);
    EXPECT_EQ(d, -1.0f);
    // A scene that only holds a texture no material uses still counts as a
    // colour source.
    hlv::SceneData texOnly = twoTriangles();
    texOnly.textures.emplace_back();
    hlv::SourceColorSampler s2;
    EXPECT_TRUE(s2.buildView(texOnly));
    EXPECT_TRUE(s2.hasColorSources());
}

TEST(SourceColorSampler, ColourRulesTextureVertexMaterialWhite)
{
    hlv::SceneData s = twoTriangles();
    hlv::SourceColorSampler plain;
    ASSERT_TRUE(plain.buildView(s));
    EXPECT_FALSE(plain.hasColorSources());
    Vec4f c;
    float d = 0.0f;
    ASSERT_TRUE(plain.sampleNearestWithDistance(Vec3f(0.25f, 0.25f, 2.0f), c, d));
    expectColor(c, 1, 1, 1, 1); // material -1, no vertex colours: white
    EXPECT_NEAR(d, 2.0f, 1e-6f);

    // Material colour on the right triangle, vertex colours everywhere.
    hlv::MaterialData mat;
    mat.baseColor = Vec4f{0.2f, 0.4f, 0.6f, 1.0f};
    s.materials.push_back(mat);
    s.meshes[0].triangleMaterials = {-1, 0};
    hlv::SourceColorSampler withMaterial;
    ASSERT_TRUE(withMaterial.buildView(s));
    EXPECT_TRUE(withMaterial.hasColorSources());
    ASSERT_TRUE(withMaterial.sampleNearest(Vec3f(2.2f, 0.2f, -1.0f), c));
    expectColor(c, 0.2f, 0.4f, 0.6f, 1.0f);

    s.meshes[0].vertexColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    hlv::SourceColorSampler withColors;
    ASSERT_TRUE(withColors.buildView(s));
    // At the left triangle's corner 1 the colour is that vertex's.
    ASSERT_TRUE(withColors.sampleNearest(Vec3f(1.2f, -0.3f, 0.0f), c));
    expectColor(c, 0, 1, 0, 1);
    // Interpolated at the centroid.
    ASSERT_TRUE(withColors.sampleNearest(Vec3f(1.0f / 3, 1.0f / 3, 0.5f), c));
    expectColor(c, 1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f);

    // A 2x1 texture on the right triangle's material: u < 0.5 is the red
    // texel; a transparent texel falls back to the vertex colours.
    hlv::TextureData tex;
    tex.width = 2;
    tex.height = 1;
    tex.format = hlv::RGBA8;
    tex.pixels = {255, 0, 0, 255, 0, 0, 255, 2};
    s.textures.push_back(tex);
    s.materials[0].baseColorTexture = 0;
    s.meshes[0].uvChannels = {{{0, 0}, {0, 0}, {0, 0}, {0.25f, 0.5f}, {0.25f, 0.5f}, {0.25f, 0.5f}}};
    hlv::SourceColorSampler textured;
    ASSERT_TRUE(textured.buildView(s));
    ASSERT_TRUE(textured.sampleNearest(Vec3f(2.2f, 0.2f, 0.0f), c));
    expectColor(c, 1, 0, 0, 1);
    s.meshes[0].uvChannels = {{{0, 0}, {0, 0}, {0, 0}, {0.75f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.5f}}};
    hlv::SourceColorSampler transparent;
    ASSERT_TRUE(transparent.buildView(s));
    ASSERT_TRUE(transparent.sampleNearest(Vec3f(2.2f, 0.2f, 0.0f), c));
    expectColor(c, 1, 1, 1, 1); // alpha 2/255 <= 0.01: the vertex colours
}

TEST(SourceColorSampler, EquallyNearTrianglesGiveTheFirstReached)
{
    hlv::SceneData s = twoTriangles();
    s.meshes[0].vertexColors = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    hlv::SourceColorSampler sampler;
    ASSERT_TRUE(sampler.buildView(s));
    // x = 1.5 lies exactly as far from (1, 0) as from (2, 0). Whichever
    // triangle wins, asking twice gives the same answer.
    Vec4f a, b;
    ASSERT_TRUE(sampler.sampleNearest(Vec3f(1.5f, 0.0f, 0.0f), a));
    ASSERT_TRUE(sampler.sampleNearest(Vec3f(1.5f, 0.0f, 0.0f), b));
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.z, b.z);
    EXPECT_TRUE((a.x == 1.0f && a.z == 0.0f) || (a.x == 0.0f && a.z == 1.0f));
}

TEST(SourceColorSampler, NearestEqualsBruteForceOnManyTriangles)
{
    // 2,000 random triangles with one colour each; random queries against
    // a scan of every triangle.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-5.0f, 5.0f), jitter(-0.5f, 0.5f);
    hlv::SceneData s;
    hlv::ExtendedMeshData m;
    for (int t = 0; t < 2000; ++t) {
        const Vec3f c(pos(rng), pos(rng), pos(rng));
        for (int k = 0; k < 3; ++k) {
            m.addVertex(c + Vec3f(jitter(rng), jitter(rng), jitter(rng)));
            const float id = float(t) / 2000.0f;
            m.vertexColors.push_back(Vec4f{id, id, id, 1});
        }
        m.addTriangle(3 * t, 3 * t + 1, 3 * t + 2);
    }
    s.meshes.push_back(m);
    placeMeshOnce(s);
    hlv::SourceColorSampler sampler;
    ASSERT_TRUE(sampler.buildView(s));
    for (int q = 0; q < 300; ++q) {
        const Vec3f p(pos(rng), pos(rng), pos(rng));
        float best = 1e30f;
        for (const hlv::Triangle& t : m.triangles) {
            Vec3f closest, w;
            best = std::min(best, hlv::detail::pointToTriangleDistance(p, m.vertices[t.indices[0]],
                                      m.vertices[t.indices[1]], m.vertices[t.indices[2]], closest, w));
        }
        Vec4f c;
        float d = 0.0f;
        ASSERT_TRUE(sampler.sampleNearestWithDistance(p, c, d));
        EXPECT_NEAR(d, best, 1e-5f);
    }
}

} // namespace

// The plane bound only skips triangles the full test would reject: on a
// finely cut, slightly squashed sphere (equally near triangles at every
// shared edge and corner) points inside, outside, on corners and far away
// get exactly the answer of the plain search.
TEST(NearestTriangle, PlaneBoundKeepsEveryAnswer)
{
    std::vector<Vec3f> vertices;
    std::vector<hlv::Triangle> triangles;
    const int rings = 60, segs = 120;
    const float pi = std::acos(-1.0f);
    for (int r = 0; r <= rings; ++r) {
        for (int s = 0; s <= segs; ++s) {
            const float phi = pi * float(r) / float(rings), th = 2 * pi * float(s) / float(segs);
            vertices.emplace_back(10.0f * std::sin(phi) * std::cos(th) + 40.0f, 10.0f * std::sin(phi) * std::sin(th),
                2.5f - 2.5f * std::cos(phi));
        }
    }
    const auto at = [&](int r, int s) { return std::uint32_t(r * (segs + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segs; ++s) {
            triangles.push_back(hlv::Triangle{{at(r, s), at(r, s + 1), at(r + 1, s + 1)}});
            triangles.push_back(hlv::Triangle{{at(r, s), at(r + 1, s + 1), at(r + 1, s)}});
        }
    }
    std::vector<Vec3f> lo, hi, centre;
    for (const hlv::Triangle& t : triangles) {
        const Vec3f &a = vertices[t.indices[0]], &b = vertices[t.indices[1]], &c = vertices[t.indices[2]];
        lo.push_back(Vec3f(std::fmin(a[0], std::fmin(b[0], c[0])), std::fmin(a[1], std::fmin(b[1], c[1])),
            std::fmin(a[2], std::fmin(b[2], c[2]))));
        hi.push_back(Vec3f(std::fmax(a[0], std::fmax(b[0], c[0])), std::fmax(a[1], std::fmax(b[1], c[1])),
            std::fmax(a[2], std::fmax(b[2], c[2]))));
        centre.push_back((a + b + c) * 0.33333334f);
    }
    hlv::detail::LBVH bvh;
    bvh.build(lo.data(), hi.data(), centre.data(), triangles.size(), 8);
    hlv::detail::TrianglePlanes planes;
    planes.build(bvh, vertices, triangles);

    std::vector<Vec3f> points(vertices.begin(), vertices.begin() + 500);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(28.0f, 52.0f), y(-12.0f, 12.0f), z(-1.0f, 6.0f);
    for (int i = 0; i < 20000; ++i) {
        points.emplace_back(x(random), y(random), z(random));
    }
    for (float step = 0.0f; step < 5.0f; step += 0.0123f) {
        points.emplace_back(40.0f + step, 0.37f * step, 2.5f);
    }
    points.emplace_back(1000.0f, -400.0f, 30.0f);
    int answered = 0;
    for (const Vec3f& p : points) {
        hlv::detail::NearestHit plain, bounded;
        ASSERT_TRUE(hlv::detail::nearestTriangle(bvh, vertices, triangles, p, plain));
        ASSERT_TRUE(hlv::detail::nearestTriangle(bvh, vertices, triangles, p, bounded, &planes));
        ASSERT_EQ(bounded.triangle, plain.triangle) << p;
        ASSERT_EQ(bounded.distanceSquared, plain.distanceSquared) << p;
        ASSERT_EQ(bounded.closest, plain.closest) << p;
        ASSERT_EQ(bounded.weights, plain.weights) << p;
        answered += bounded.triangle >= 0;
    }
    EXPECT_EQ(answered, int(points.size()));

    // The search seeded with the previous point's nearest triangle gives
    // the plain answer too, ties included (every vertex has its own
    // colour, so another of equally near triangles shows), whatever that
    // triangle is: the last answer, none, out of range, or far away.
    hlv::SceneData scene;
    hlv::ExtendedMeshData mesh;
    for (const Vec3f& v : vertices) {
        mesh.addVertex(v);
        mesh.vertexColors.push_back(Vec4f{(v[0] - 30.0f) / 20.0f, (v[1] + 10.0f) / 20.0f, v[2] / 5.0f, 1.0f});
    }
    for (const hlv::Triangle& t : triangles) {
        mesh.addTriangle(t.indices[0], t.indices[1], t.indices[2]);
    }
    scene.meshes.push_back(mesh);
    placeMeshOnce(scene);
    hlv::SourceColorSampler sampler;
    ASSERT_TRUE(sampler.buildView(scene));
    std::int32_t last = -1;
    const std::int32_t far = 0, past = std::int32_t(triangles.size());
    for (const Vec3f& p : points) {
        Vec4f plain;
        ASSERT_TRUE(sampler.sampleNearest(p, plain));
        for (const std::int32_t start : {last, std::int32_t(-1), past, far}) {
            std::int32_t near = start;
            Vec4f seeded;
            ASSERT_TRUE(sampler.sampleNearestAfter(p, near, seeded));
            ASSERT_EQ(seeded.x, plain.x) << p << " from " << start;
            ASSERT_EQ(seeded.y, plain.y) << p << " from " << start;
            ASSERT_EQ(seeded.z, plain.z) << p << " from " << start;
            if (start == last) {
                last = near;
            }
        }
    }
}
