/*
 * Feeds C-style scene descriptions to hlv::buildSceneFromInputs and checks the scene, the return
 * code (0 for success, 8 for bad input) and the logged lines. Part supplies a valid single
 * triangle whose pointers refer to its own vectors, and a test changes just what it needs before
 * building. The failure table covers faults in one part, and later tests cover corner expansion,
 * fallbacks and renumbering across parts. The last two apply model matrices to a mesh and to a
 * scene with nodes.
 */
#include "ColourTestSupport.h"
#include "SceneInputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using colourtest::LibraryLog;

// One triangle part with room for every optional stream.
struct Part {
    std::vector<float> positions{0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<std::uint32_t> indices{0, 1, 2};
    std::vector<float> normals{0, 0, 1};
    std::vector<std::uint32_t> normalIndices{0, 0, 0};
    std::vector<float> uvs{0.1f, 0.2f, 0.3f, 0.4f};
    std::vector<float> colors;
    std::vector<HalvaneMaterialInput> materials;
    std::vector<HalvaneTextureInput> textures;
    // Six bytes are enough for the 2 by 1 texture of withTexture at three channels; four channels
    // need eight, so a test that builds such a texture must supply its own.
    std::vector<std::uint8_t> pixels{10, 20, 30, 40, 50, 60};
    HalvaneSubMeshInput sub{};
    HalvaneSceneInput in{};

    // The input structs point into this object, and a copied Part would still point into the one
    // it came from. Pass it by reference, and set the pointer again after a vector is replaced or
    // grows.
    Part()
    {
        sub.vertexIndices = indices.data();
        sub.triangleCount = 1;
        sub.materialIndex = -1;
        in.positions = positions.data();
        in.vertexCount = 3;
        in.subMeshes = &sub;
        in.subMeshCount = 1;
    }
    void withTexture(std::uint32_t channels = 3, std::uint32_t flag = 0)
    {
        textures.push_back(HalvaneTextureInput{pixels.data(), 2, 1, channels, flag});
        // Pointer and count are taken after push_back, which may move the array. The pixel pointer
        // inside the entry is fixed at the time of the call.
        in.textures = textures.data();
        in.textureCount = static_cast<std::uint32_t>(textures.size());
    }
    void withMaterial(std::int32_t texture, float r = 0.5f)
    {
        materials.push_back(HalvaneMaterialInput{{r, 0.25f, 0.75f, 1.0f}, texture});
        in.materials = materials.data();
        in.materialCount = static_cast<std::uint32_t>(materials.size());
    }
};

int build(const Part& p, hlv::SceneData& out) { return hlv::buildSceneFromInputs(&p.in, 1, out); }

// One way to spoil a valid Part, together with the specific line the library must log for it.
struct FailureCase {
    const char* name;
    std::function<void(Part&)> breakIt;
    const char* message; // null: no message of its own
};

TEST(SceneInputs, EveryFaultFailsThePartWithItsMessage)
{
    // These arrays are static so that the lambdas can use them without a capture and so that they
    // outlive the call that points at them. The bad entry sits at the second or third corner,
    // after at least one good one.
    static std::vector<float> nanPositions{0, 0, 0, NAN, 0, 0, 0, 1, 0};
    static std::vector<float> nanUvs{0, 0, INFINITY, 0, 0, 0};
    static std::uint32_t badIndex[3] = {0, 1, 7};
    static std::uint32_t uvIndex[3] = {0, 1, 9};
    static std::uint32_t colorIndex[3] = {0, 0, 5};
    static std::vector<float> colors{1, 1, 1, 1};
    static std::vector<HalvaneSubMeshInput> overflowing(2);
    // Several cases declare far more data than exists, so the counts must be rejected before any
    // array is read. The mesh size case uses 2^32 / 3 + 1 = 1431655766 triangles, whose corners
    // number 4294967298 and no longer fit in 32 bits.
    const FailureCase cases[] = {
        {"no positions", [](Part& p) { p.in.positions = nullptr; },
            "[ERROR] InvalidParameter: scene input requires vertices and submeshes"},
        {"2^32 vertices", [](Part& p) { p.in.vertexCount = std::uint64_t(1) << 32; },
            "[ERROR] InvalidParameter: scene input requires vertices and submeshes"},
        {"no submeshes", [](Part& p) { p.in.subMeshCount = 0; },
            "[ERROR] InvalidParameter: scene input requires vertices and submeshes"},
        {"colour count without colours", [](Part& p) { p.in.colorCount = 2; },
            "[ERROR] InvalidParameter: scene input count is non-zero but data pointer is null"},
        {"texture count without textures", [](Part& p) { p.in.textureCount = 1; },
            "[ERROR] InvalidParameter: scene input count is non-zero but data pointer is null"},
        {"texture of four channels of width 0",
            [](Part& p) {
                p.withTexture(4);
                // Changes the entry that in.textures already points at, so the pointer and the
                // count stay valid and only the width is wrong.
                p.textures[0].width = 0;
            },
            "[ERROR] InvalidParameter: invalid texture input"},
        {"texture of two channels",
            [](Part& p) {
                p.withTexture(3);
                p.textures[0].channels = 2;
            },
            "[ERROR] InvalidParameter: invalid texture input"},
        {"material texture 0 without textures", [](Part& p) { p.withMaterial(0); },
            "[ERROR] InvalidParameter: material texture index is out of range"},
        {"submesh without triangles", [](Part& p) { p.sub.triangleCount = 0; },
            "[ERROR] InvalidParameter: submesh requires triangle indices"},
        {"submesh material -2", [](Part& p) { p.sub.materialIndex = -2; },
            "[ERROR] InvalidParameter: submesh material index is out of range"},
        {"submesh material 0 without materials", [](Part& p) { p.sub.materialIndex = 0; },
            "[ERROR] InvalidParameter: submesh material index is out of range"},
        {"expanded mesh too large", [](Part& p) { p.sub.triangleCount = (std::uint64_t(1) << 32) / 3 + 1; },
            "[ERROR] InvalidParameter: expanded scene mesh is too large"},
        {"triangle count overflow",
            [](Part& p) {
                overflowing[0] = p.sub;
                overflowing[1] = p.sub;
                // The largest 64-bit count plus the one triangle of the second submesh wraps to 0.
                // A sum without an overflow check would look small and pass the size limit.
                overflowing[0].triangleCount = std::numeric_limits<std::uint64_t>::max();
                p.in.subMeshes = overflowing.data();
                p.in.subMeshCount = 2;
            },
            nullptr},
        {"vertex index 7", [](Part& p) { p.sub.vertexIndices = badIndex; },
            "[ERROR] InvalidParameter: triangle vertex index is out of range"},
        {"normal index beyond the normals",
            [](Part& p) {
                p.in.normals = p.normals.data();
                // The pointer is set but the count is 0, so even index 0 is out of range.
                p.in.normalCount = 0;
                p.sub.normalIndices = p.normalIndices.data();
            },
            "[ERROR] InvalidParameter: normal index is out of range"},
        {"non-finite position", [](Part& p) { p.in.positions = nanPositions.data(); },
            "[ERROR] InvalidParameter: scene contains non-finite vertex coordinates"},
        {"uv index 9",
            [](Part& p) {
                // Two UVs allow the indices 0 and 1, and the third corner asks for 9. An explicit
                // index out of range is an error, unlike a vertex beyond the UV count when there
                // is no index stream.
                p.in.uvs = p.uvs.data();
                p.in.uvCount = 2;
                p.sub.uvIndices = uvIndex;
            },
            "[ERROR] InvalidParameter: UV index is out of range"},
        {"non-finite uv",
            [](Part& p) {
                // No UV indices are set, so each corner uses its vertex index, and corner 1 meets
                // the infinite value.
                p.in.uvs = nanUvs.data();
                p.in.uvCount = 3;
            },
            "[ERROR] InvalidParameter: scene contains non-finite UV coordinates"},
        {"colour index 5",
            [](Part& p) {
                p.in.colors = colors.data();
                p.in.colorCount = 1;
                p.sub.colorIndices = colorIndex;
            },
            "[ERROR] InvalidParameter: color index is out of range"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryLog log;
        // A fresh Part for each case keeps one fault from hiding or causing another.
        Part p;
        c.breakIt(p);
        hlv::SceneData out;
        EXPECT_EQ(build(p, out), 8);
        const auto lines = LibraryLog::lines();
        // The specific line comes first and the line naming the part follows. The overflow case
        // has only the second.
        if (c.message) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], c.message);
            EXPECT_EQ(lines[1], "[ERROR] InvalidParameter: scene assembly part 0 is invalid");
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "[ERROR] InvalidParameter: scene assembly part 0 is invalid");
        }
    }
}

// An empty request is refused before the scene is touched. It returns the same code 8 as a bad
// part, so the silent log is what tells the two apart.
TEST(SceneInputs, NullOrEmptyPartListLeavesTheSceneAndLogsNothing)
{
    LibraryLog log;
    hlv::SceneData out;
    out.source = "kept";
    Part p;
    EXPECT_EQ(hlv::buildSceneFromInputs(nullptr, 1, out), 8);
    EXPECT_EQ(hlv::buildSceneFromInputs(&p.in, 0, out), 8);
    EXPECT_EQ(out.source, "kept");
    EXPECT_TRUE(LibraryLog::lines().empty());
}

TEST(SceneInputs, ExpandedMeshCarriesCornerStreams)
{
    Part p;
    // Four positions, two triangles; colours for only three vertices, uvs
    // for two, no index streams: later vertices fall back.
    p.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    p.indices = {0, 1, 2, 1, 3, 2};
    // Colours are clamped to 0..1 and a NaN becomes 0, whereas a NaN in a position or UV makes the
    // part fail.
    p.colors = {1.5f, -0.2f, NAN, 1, 0, 0, 1, 1, 0, 1, 0, 1};
    p.in.positions = p.positions.data();
    p.in.vertexCount = 4;
    p.in.colors = p.colors.data();
    p.in.colorCount = 3;
    p.in.uvs = p.uvs.data();
    p.in.uvCount = 2;
    p.sub.vertexIndices = p.indices.data();
    p.sub.triangleCount = 2;
    // A negative texture index in a material is accepted and kept as it is. The submesh material
    // index is stricter: -1 means none and -2 is an error.
    p.withMaterial(-5);
    p.sub.materialIndex = 0;
    hlv::SceneData out;
    ASSERT_EQ(build(p, out), 0);
    ASSERT_EQ(out.meshes.size(), 1u);
    const hlv::ExtendedMeshData& m = out.meshes[0];
    // Every triangle corner gets its own vertex, so 2 triangles give 6 vertices although the input
    // has 4. Triangle 1 then uses corners 3, 4 and 5, and corner 4 holds input vertex 3.
    ASSERT_EQ(m.vertices.size(), 6u);
    ASSERT_EQ(m.triangles.size(), 2u);
    EXPECT_EQ(m.triangles[1].indices[0], 3u);
    EXPECT_EQ(m.triangles[1].indices[2], 5u);
    EXPECT_EQ(m.vertices[4], hlv::Vec3f(1, 1, 0));
    EXPECT_EQ(m.triangleMaterials, (std::vector<std::int32_t>{0, 0}));
    // The input has no normals, yet the mesh has one for each corner.
    EXPECT_EQ(m.normals.size(), 6u);
    // (1.5, -0.2, NaN, 1) is stored as (1, 0, 0, 1); vertex 3 has no colour.
    EXPECT_FLOAT_EQ(m.vertexColors[0].x, 1.0f);
    EXPECT_FLOAT_EQ(m.vertexColors[0].y, 0.0f);
    EXPECT_FLOAT_EQ(m.vertexColors[0].z, 0.0f);
    // Corner 4 comes from vertex 3, past the three colours given, so it gets the opaque default
    // (112, 48, 160) / 255.
    EXPECT_FLOAT_EQ(m.vertexColors[4].x, 112.0f / 255.0f);
    EXPECT_FLOAT_EQ(m.vertexColors[4].y, 48.0f / 255.0f);
    EXPECT_FLOAT_EQ(m.vertexColors[4].z, 160.0f / 255.0f);
    EXPECT_FLOAT_EQ(m.vertexColors[4].w, 1.0f);
    ASSERT_EQ(m.uvChannels.size(), 1u);
    EXPECT_FLOAT_EQ(m.uvChannels[0][1].x, 0.3f);
    EXPECT_FLOAT_EQ(m.uvChannels[0][2].x, 0.0f); // vertex 2 is beyond uvCount
    EXPECT_FLOAT_EQ(m.uvChannels[0][2].y, 0.0f);
    // Material: texture -5 means none; colour becomes base and diffuse.
    ASSERT_EQ(out.materials.size(), 1u);
    EXPECT_EQ(out.materials[0].name, "memory_material_0");
    EXPECT_EQ(out.materials[0].baseColorTexture, -5);
    EXPECT_EQ(out.materials[0].diffuseTexture, -5);
    EXPECT_FLOAT_EQ(out.materials[0].diffuse[2], 0.75f);
    ASSERT_EQ(out.nodes.size(), 1u);
    EXPECT_EQ(out.nodes[0].name, "MemoryMesh");
    EXPECT_EQ(out.rootNodes, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(out.source, "MemorySceneAssembly");
    EXPECT_EQ(out.generator, "Halvane");
}

// Fallback values are used only where a stream exists but is too short. Without the stream the
// arrays stay empty, so readers must test for that before indexing them.
TEST(SceneInputs, NoColourArrayWithoutColours)
{
    Part p;
    hlv::SceneData out;
    ASSERT_EQ(build(p, out), 0);
    EXPECT_TRUE(out.meshes[0].vertexColors.empty());
    EXPECT_TRUE(out.meshes[0].uvChannels.empty());
    EXPECT_EQ(out.meshes[0].triangleMaterials, (std::vector<std::int32_t>{-1}));
}

TEST(SceneInputs, TwoPartsRenumberTexturesMaterialsMeshesAndNodes)
{
    Part a, b;
    a.withTexture(3, 0);
    a.withMaterial(0, 0.1f);
    a.sub.materialIndex = 0;
    b.withTexture(4, 1);
    b.withMaterial(0, 0.9f);
    b.sub.materialIndex = 0;
    // The four-channel texture needs 2 * 1 * 4 = 8 bytes. The assignment may move the vector's
    // storage, so the pointer stored by withTexture has to be set again.
    b.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    b.textures[0].pixels = b.pixels.data();
    // These are shallow copies that still point into a and b, so both parts must stay alive and
    // unchanged until the build returns.
    const HalvaneSceneInput parts[2] = {a.in, b.in};
    hlv::SceneData out;
    ASSERT_EQ(hlv::buildSceneFromInputs(parts, 2, out), 0);
    ASSERT_EQ(out.textures.size(), 2u);
    EXPECT_EQ(out.textures[0].name, "memory_texture_0");
    // Names are numbered inside each part and so may repeat across parts. Identify a texture by
    // its index, not by its name.
    EXPECT_EQ(out.textures[1].name, "memory_texture_0");
    EXPECT_EQ(out.textures[0].format, hlv::RGB8);
    EXPECT_EQ(out.textures[1].format, hlv::RGBA8);
    EXPECT_EQ(out.textures[1].pixels, b.pixels);
    EXPECT_FALSE(out.textures[0].sourceFlag);
    EXPECT_TRUE(out.textures[1].sourceFlag);
    EXPECT_TRUE(out.textures[0].embedded);
    // The indices of the second part are shifted by what the first one added: its texture 0
    // becomes 0 + 1 = 1, and its material 0 becomes 1 in the same way.
    EXPECT_EQ(out.materials[1].baseColorTexture, 1);
    EXPECT_EQ(out.materials[1].diffuseTexture, 1);
    EXPECT_EQ(out.meshes[1].triangleMaterials, (std::vector<std::int32_t>{1}));
    ASSERT_EQ(out.nodes.size(), 2u);
    EXPECT_EQ(out.nodes[1].meshIndex, 1);
    EXPECT_EQ(out.rootNodes, (std::vector<std::int32_t>{0, 1}));
    // A failing second part is named by its index.
    LibraryLog log;
    Part bad;
    bad.in.subMeshCount = 0;
    const HalvaneSceneInput withBad[2] = {a.in, bad.in};
    EXPECT_EQ(hlv::buildSceneFromInputs(withBad, 2, out), 8);
    EXPECT_TRUE(LibraryLog::has("[ERROR] InvalidParameter: scene assembly part 1 is invalid"));
}

TEST(SceneInputs, ModelMatrices)
{
    // The input is row by row, with the translation (5, 6, 7) in the last column. Column-major
    // storage puts the entry at row 0, column 3 into slot 3 * 4 + 0 = 12.
    const float rowMajor[16] = {1, 0, 0, 5, 0, 2, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    const hlv::Mat4f m = hlv::makeModelTransform(rowMajor);
    EXPECT_FLOAT_EQ(m(0, 3), 5.0f);
    EXPECT_FLOAT_EQ(m.m[12], 5.0f); // column-major inside
    EXPECT_TRUE(hlv::isIdentityTransform(hlv::makeModelTransform(nullptr)));

    hlv::MeshData mesh;
    mesh.addVertex(1, 1, 1);
    mesh.addVertex(2, 0, 0);
    mesh.addVertex(0, 3, 0);
    mesh.addTriangle(0, 1, 2);
    // 1e-7 off the identity: nothing moves and the normals stay unset.
    hlv::Mat4f nearly;
    // In float the sum rounds to the next value above 1, about 1.00000012, so the identity test
    // needs a tolerance and an exact comparison would fail here.
    nearly.m[5] += 1e-7f;
    hlv::MeshData same = mesh;
    hlv::applyModelTransform(same, nearly);
    EXPECT_EQ(same.vertices, mesh.vertices);
    EXPECT_TRUE(same.normals.empty());

    hlv::MeshData moved = mesh;
    hlv::applyModelTransform(moved, m);
    // The vertex (1, 1, 1) goes to (1 + 5, 2 + 6, 1 + 7). Unlike the near-identity case, a real
    // move also fills in the normals.
    EXPECT_EQ(moved.vertices[0], hlv::Vec3f(6, 8, 8));
    EXPECT_EQ(moved.normals.size(), 3u);

    // A bottom row of (0, 0, 0, 2) halves every position.
    const float projective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    hlv::MeshData halved = mesh;
    hlv::applyModelTransform(halved, hlv::makeModelTransform(projective));
    // The vertex (2, 0, 0) gets w = 2 and is divided by it, which a purely affine transform would
    // skip.
    EXPECT_EQ(halved.vertices[1], hlv::Vec3f(1, 0, 0));
}

TEST(SceneInputs, SceneMatrixReachesEveryNodeBelowTheRoots)
{
    Part a, b;
    const HalvaneSceneInput parts[2] = {a.in, b.in};
    hlv::SceneData scene;
    ASSERT_EQ(hlv::buildSceneFromInputs(parts, 2, scene), 0);
    // Make the second node a child of the first.
    scene.rootNodes = {0};
    scene.nodes[0].children = {1};
    scene.nodes[0].translation = hlv::Vec3f(1, 0, 0);
    // The nodes were edited by hand, so the world transforms are brought up to date before the
    // matrix is applied.
    scene.updateWorldTransforms();
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1, 0, 0, 0, 0, 1};
    hlv::applyModelTransform(scene, hlv::makeModelTransform(shift));
    // Only the root takes the matrix and the child inherits it. Setting it on both would shift the
    // child twice.
    EXPECT_TRUE(scene.nodes[0].hasMatrix);
    EXPECT_FALSE(scene.nodes[1].hasMatrix);
    const hlv::ExtendedMeshData flat = scene.flattenToSingleMesh();
    ASSERT_EQ(flat.vertices.size(), 6u);
    EXPECT_EQ(flat.vertices[0], hlv::Vec3f(1, 10, 0));
    // This is the first corner of the second mesh. It gets the parent's x of 1 and a single shift
    // of 10; a shift applied twice would give 20.
    EXPECT_EQ(flat.vertices[3], hlv::Vec3f(1, 10, 0));
    // The meshes themselves are not moved.
    EXPECT_EQ(scene.meshes[0].vertices[0], hlv::Vec3f(0, 0, 0));

    // Without nodes every mesh moves.
    scene.nodes.clear();
    scene.rootNodes.clear();
    hlv::applyModelTransform(scene, hlv::makeModelTransform(shift));
    // The value 10 also confirms that the earlier call left the mesh data alone, as this is the
    // first shift to reach the vertices themselves.
    EXPECT_EQ(scene.meshes[1].vertices[0], hlv::Vec3f(0, 10, 0));
}

} // namespace
