/*
 * Writes small scenes with writeScene, loads the result with tinygltf as an independent reader,
 * and compares buffers, primitives, images and materials with values worked out by hand. The
 * scenes start from one triangle or a short strip and are wrapped in a single node that is also
 * the root. Output goes to temporary folders and log lines are captured, so status codes, messages
 * and leftover files can be checked too. One test also reads its file back with readScene.
 */
#include "GlbIO.h"
#include "MeshIO.h"
#include "TestSupport.h"

#include <tiny_gltf.h>

using namespace hlv;

namespace {

ExtendedMeshData triangle()
{
    ExtendedMeshData m;
    m.addVertex(0, 0, 0);
    m.addVertex(1, 0, 0);
    m.addVertex(0, 1, 0);
    m.addTriangle(0, 1, 2);
    return m;
}

SceneData sceneOf(ExtendedMeshData mesh)
{
    SceneData s;
    s.meshes.push_back(std::move(mesh));
    SceneNode n;
    n.meshIndex = 0;
    s.nodes.push_back(n);
    s.rootNodes = {0};
    return s;
}

// Picks the binary or the text loader by extension, since tinygltf has a separate call for each.
// EXPECT is used because ASSERT works only in functions returning void; after a failed load the
// callers therefore go on with whatever the model holds.
tinygltf::Model loadModel(const std::string& path)
{
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    const bool ok = getFileExtension(path) == "glb" ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                                                    : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    EXPECT_TRUE(ok) << err;
    return model;
}

TEST(GltfWriter, NoMeshesNoFile)
{
    hlvtest::TempDir dir;
    EXPECT_EQ(writeScene(dir.file("e.glb"), SceneData()), 5);
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.glb")));
}

TEST(GltfWriter, MinimalBufferLayoutBothForms)
{
    hlvtest::TempDir dir;
    for (const char* name : {"m.glb", "m.gltf"}) {
        hlvtest::LogCapture log;
        const std::string path = dir.file(name);
        ASSERT_EQ(writeScene(path, sceneOf(triangle())), 0) << name;
        // The message says GLB for the .gltf form too.
        EXPECT_TRUE(log.has(LogLevel::Info, "Wrote GLB: " + path));
        const std::string bytes = hlvtest::readBytes(path);
        const bool binary = std::string(name) == "m.glb";
        // rfind with start 0 can match only at the very beginning, so this is a starts-with test.
        EXPECT_EQ(bytes.rfind("glTF", 0) == 0, binary) << name;
        if (!binary) {
            EXPECT_NE(bytes.find("data:application/octet-stream;base64,"), std::string::npos);
        }
        const tinygltf::Model model = loadModel(path);
        EXPECT_EQ(model.asset.generator, "Halvane");
        ASSERT_EQ(model.buffers.size(), 1u);
        // Three positions of 12 bytes come first, then three 32-bit indices: 36 + 12 = 48 bytes,
        // with the index view starting at 36.
        EXPECT_EQ(model.buffers[0].data.size(), 48u);
        ASSERT_EQ(model.bufferViews.size(), 2u);
        EXPECT_EQ(model.bufferViews[0].target, 34962);
        EXPECT_EQ(model.bufferViews[1].byteOffset, 36u);
        EXPECT_EQ(model.bufferViews[1].target, 34963);
        ASSERT_EQ(model.meshes.size(), 1u);
        EXPECT_EQ(model.meshes[0].name, "Mesh_0");
        ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
        EXPECT_EQ(model.meshes[0].primitives[0].material, -1);
        EXPECT_EQ(model.accessors[1].componentType, 5125);
        EXPECT_EQ(model.accessors[0].maxValues, (std::vector<double>{1, 1, 0}));
        EXPECT_TRUE(model.samplers.empty());
    }
}

TEST(GltfWriter, PrimitivesByMaterial)
{
    hlvtest::TempDir dir;
    ExtendedMeshData m;
    for (int i = 0; i < 7; ++i) {
        m.addVertex(float(i), float(i % 2), 0);
    }
    for (int t = 0; t < 5; ++t) {
        m.addTriangle(t, t + 1, t + 2);
    }
    // Primitives follow the order in which the materials first appear: 2, 0, 1. Material 2 has
    // triangles 0 and 2, which makes 2 * 3 = 6 indices in the first primitive.
    m.triangleMaterials = {2, 0, 2, 0, 1};
    const std::string path = dir.file("p.glb");
    ASSERT_EQ(writeScene(path, sceneOf(m)), 0);
    tinygltf::Model model = loadModel(path);
    ASSERT_EQ(model.meshes[0].primitives.size(), 3u);
    EXPECT_EQ(model.meshes[0].primitives[0].material, 2);
    EXPECT_EQ(model.meshes[0].primitives[1].material, 0);
    EXPECT_EQ(model.meshes[0].primitives[2].material, 1);
    EXPECT_EQ(model.accessors[model.meshes[0].primitives[0].indices].count, 6u);

    // Without per-triangle materials, a mesh primitive with an empty first member gives its
    // material to the whole mesh.
    m.triangleMaterials.clear();
    m.primitives.push_back(MeshPrimitive{{}, 3});
    ASSERT_EQ(writeScene(path, sceneOf(m)), 0);
    model = loadModel(path);
    ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
    EXPECT_EQ(model.meshes[0].primitives[0].material, 3);
}

TEST(GltfWriter, TexturesConvertedAndRenumbered)
{
    hlvtest::TempDir dir;
    SceneData s = sceneOf(triangle());
    s.meshes[0].uvChannels = {{{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {5, 5}, {5, 5}}};
    TextureData empty; // no pixels: left out
    empty.name = "empty";
    TextureData rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.format = RGB8;
    rgb.pixels = {10, 20, 30, 40, 50, 60};
    TextureData fl;
    fl.name = "\xc3\xa4";
    fl.width = 1;
    fl.height = 1;
    fl.format = RGB32F;
    fl.pixels.resize(12);
    // Floats are clamped to 0..1 and scaled by 255 with the fraction cut off: 1.5 gives 255, -0.2
    // gives 0, and 0.5 gives 127.5 and so 127. The missing alpha becomes 255.
    const float f[3] = {1.5f, -0.2f, 0.5f};
    std::memcpy(fl.pixels.data(), f, 12);
    TextureData wide;
    wide.name = "wide";
    wide.width = 1;
    wide.height = 1;
    wide.format = RGBA16;
    // 32768 * 255 / 65535 is about 127.5 and is expected as 127; dropping the low byte would give
    // 128.
    const std::uint16_t w[4] = {65535, 32768, 0, 65535};
    wide.pixels.resize(8);
    std::memcpy(wide.pixels.data(), w, 8);
    TextureData shortPixels; // claims more than it holds: left out
    shortPixels.width = 4;
    shortPixels.height = 4;
    shortPixels.pixels = {1, 2, 3};
    // Only entries 1, 2 and 3 are written, as images 0, 1 and 2, so the material references must
    // move with them: base color 1 to 0, normal 3 to 2, emissive 2 to 1.
    s.textures = {empty, rgb, fl, wide, shortPixels};
    s.materials.resize(3);
    s.materials[0].baseColorTexture = 1;
    s.materials[0].name = "\xc3\xa4";
    s.materials[1].baseColorTexture = 0; // pixel-less: no reference
    s.materials[1].normalTexture = 3;
    s.materials[1].normalScale = 0.5f;
    s.materials[2].emissiveTexture = 2;
    const std::string path = dir.file("t.glb");
    ASSERT_EQ(writeScene(path, s), 0);
    const tinygltf::Model model = loadModel(path);
    ASSERT_EQ(model.images.size(), 3u);
    ASSERT_EQ(model.textures.size(), 3u);
    // An unnamed texture is named after its index in the scene, 1, not its index in the written
    // file, 0. Each byte of the two-byte UTF-8 name becomes an underscore.
    EXPECT_EQ(model.images[0].name, "texture_1");
    EXPECT_EQ(model.images[1].name, "__");
    EXPECT_EQ(model.images[0].image, (std::vector<unsigned char>{10, 20, 30, 255, 40, 50, 60, 255}));
    EXPECT_EQ(model.images[1].image, (std::vector<unsigned char>{255, 0, 127, 255}));
    EXPECT_EQ(model.images[2].image, (std::vector<unsigned char>{255, 127, 0, 255}));
    EXPECT_EQ(model.materials[0].name, "__");
    EXPECT_EQ(model.materials[0].pbrMetallicRoughness.baseColorTexture.index, 0);
    EXPECT_EQ(model.materials[1].pbrMetallicRoughness.baseColorTexture.index, -1);
    EXPECT_EQ(model.materials[1].normalTexture.index, 2);
    EXPECT_DOUBLE_EQ(model.materials[1].normalTexture.scale, 0.5);
    EXPECT_EQ(model.materials[2].emissiveTexture.index, 1);
    // One sampler serves all three textures.
    EXPECT_EQ(model.samplers.size(), 1u);
    EXPECT_EQ(model.meshes[0].primitives[0].attributes.count("TEXCOORD_0"), 1u);
    EXPECT_EQ(model.meshes[0].primitives[0].attributes.count("TEXCOORD_1"), 0u);

    // Read back: each material still shows its own image.
    SceneData back;
    ASSERT_EQ(readScene(path, back), 0);
    ASSERT_EQ(back.textures.size(), 3u);
    EXPECT_EQ(back.textures[back.materials[0].baseColorTexture].pixels[0], 10);
    EXPECT_EQ(back.textures[back.materials[2].emissiveTexture].pixels[0], 255);
}

TEST(GltfWriter, MissingFoldersAreMadeAndOnlyAFolderThatCannotBeGivesStatus4)
{
    hlvtest::TempDir dir;
    hlvtest::LogCapture log;
    // Folders that do not exist yet, one with a non-ASCII name, are made.
    const std::string nested = dir.file("f\xc3\xbcr/none/x.glb");
    ASSERT_EQ(writeScene(nested, sceneOf(triangle())), 0);
    EXPECT_EQ(loadModel(nested).meshes.size(), 1u);
    EXPECT_TRUE(log.has(LogLevel::Info, "Wrote GLB: " + nested));

    // A folder that cannot be made: its place is taken by a file.
    hlvtest::writeBytes(dir.file("taken"), "x");
    const std::string blocked = dir.file("taken/sub/x.gltf");
    EXPECT_EQ(writeScene(blocked, sceneOf(triangle())), 4);
    EXPECT_TRUE(log.has(LogLevel::Error, "Failed to write GLB/GLTF file: " + blocked));
    EXPECT_FALSE(std::filesystem::exists(blocked));

    // A non-ASCII name in an existing folder is written in place, leaving
    // nothing else behind.
    hlvtest::TempDir other;
    const std::string ok = other.file("gr\xc3\xbc\xc3\x9f.gltf");
    ASSERT_EQ(writeScene(ok, sceneOf(triangle())), 0);
    EXPECT_TRUE(std::filesystem::exists(ok));
    std::size_t files = 0;
    // Counting the entries would reveal a temporary file left beside the output.
    for (const auto& e : std::filesystem::directory_iterator(other.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

} // namespace
