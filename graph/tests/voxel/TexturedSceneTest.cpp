// Flattening a mesh model for the voxel colour export.
#include "TestApp.h"

#include "slice/TexturedSceneCallerAdapter.h"

#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace graph;

namespace {

// Builds a unit square of two triangles. The sub-meshes use one set of vertices, normals, colours
// and coordinates and get equal index arrays, so a test can change one sub-mesh and know the
// others are still well formed. Each index array has six entries, one per triangle corner.
std::shared_ptr<RenderMesh> quadMesh(int subMeshes)
{
    auto mesh = std::make_shared<RenderMesh>();
    mesh->vertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->normals() = {{0, 0, 1}};
    // Packed colours carry red in the lowest byte and alpha in the highest: 0xff0000ff is opaque
    // red, 0x8000ff00 is green with alpha 128.
    mesh->colors() = {0xff0000ffu, 0x8000ff00u};
    mesh->coords() = {{0.0f, 0.0f}, {1.0f, 0.25f}, {0.5f, 1.0f}};
    for (int i = 0; i < subMeshes; ++i) {
        auto sub = mesh->createSubMesh();
        sub->facets() = {0, 1, 2, 0, 2, 3};
        sub->normalIndices() = {0, 0, 0, 0, 0, 0};
        // Facets reach vertex 3, but there are just three texture coordinates, so the last corner
        // reuses coordinate 1. This also keeps the array different from the facets.
        sub->coordsIndices() = {0, 1, 2, 0, 2, 1};
        sub->colorIndices() = {0, 1, 1, 0, 1, 0};
    }
    mesh->updateBoundingBox();
    return mesh;
}

// Makes a 2 x 2 picture whose row 0 is `first` and row 1 is `second`, so swapped rows would show
// in the bytes. Each call returns a new object, which matters because the export tells materials
// apart by object and not by content.
std::shared_ptr<Material> texturedMaterial(QRgb first, QRgb second)
{
    auto material = std::make_shared<Material>();
    material->setColor(Color(0.5f, 0.25f, 1.0f, 1.0f));
    auto image = std::make_shared<QImage>(2, 2, QImage::Format_ARGB32);
    image->setPixel(0, 0, first);
    image->setPixel(1, 0, first);
    image->setPixel(0, 1, second);
    image->setPixel(1, 1, second);
    material->setTexture(image);
    return material;
}

TEST(TexturedScene, ArraysAndIndicesOfATexturedModel)
{
    auto mesh = quadMesh(3);
    // Used by sub-meshes 0 and 2 with another material between them, so reuse has to work for more
    // than neighbouring sub-meshes. The expected material indices are 0, 1, 0.
    const auto shared = texturedMaterial(qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 255));
    mesh->subMeshes()[0]->setMaterial(shared);
    mesh->subMeshes()[1]->setMaterial(texturedMaterial(qRgba(0, 255, 0, 255), qRgba(0, 255, 0, 255)));
    mesh->subMeshes()[2]->setMaterial(shared);
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColorMode(ColorMode::Texture, false);

    VelmoraAdapterStorage storage;
    storage.positions = {9, 9, 9}; // replaced, not appended to
    ASSERT_TRUE(TexturedSceneCallerAdapter::buildVelmoraStorageInput(model, storage));
    EXPECT_EQ(storage.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(storage.normals, (std::vector<float>{0, 0, 1}));
    // Two packed colours become four floats each, in the order red, green, blue, alpha. Entry 5 is
    // the green of the second colour and entry 7 its alpha, 0x80 = 128 of 255.
    ASSERT_EQ(storage.colors.size(), 8u);
    EXPECT_FLOAT_EQ(storage.colors[0], 1.0f);
    EXPECT_FLOAT_EQ(storage.colors[3], 1.0f);
    EXPECT_FLOAT_EQ(storage.colors[5], 1.0f);
    EXPECT_FLOAT_EQ(storage.colors[7], 128.0f / 255.0f);
    EXPECT_EQ(storage.uvs, (std::vector<float>{0.0f, 0.0f, 1.0f, 0.25f, 0.5f, 1.0f}));
    ASSERT_EQ(storage.subMeshes.size(), 3u);
    for (const auto& sub : storage.subMeshes) {
        EXPECT_EQ(sub.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(sub.triangleCount, 2u);
        EXPECT_EQ(sub.uvIndices.size(), 6u);
        EXPECT_EQ(sub.colorIndices, (std::vector<std::uint32_t>{0, 1, 1, 0, 1, 0}));
        EXPECT_EQ(sub.normalIndices.size(), 6u);
    }
    // One material object shared by two sub-meshes is stored once.
    EXPECT_EQ(storage.subMeshes[0].materialIndex, 0);
    EXPECT_EQ(storage.subMeshes[1].materialIndex, 1);
    EXPECT_EQ(storage.subMeshes[2].materialIndex, 0);
    ASSERT_EQ(storage.materials.size(), 2u);
    ASSERT_EQ(storage.textures.size(), 2u);
    ASSERT_EQ(storage.texturePixels.size(), 2u);
    EXPECT_EQ(storage.materials[0].color, Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(storage.materials[0].textureIndex, 0);
    const ColorTextureInput& t = storage.textures[0];
    EXPECT_EQ(t.width, 2u);
    EXPECT_EQ(t.height, 2u);
    EXPECT_EQ(t.channels, 4u);
    EXPECT_EQ(t.textureFlag, 1u);
    EXPECT_EQ(t.pixels, storage.texturePixels[0]);
    // RGBA bytes, rows in the order the material holds them.
    const QImage held = shared->texture()->convertToFormat(QImage::Format_RGBA8888);
    // 2 x 2 pixels of 4 bytes make 16, with 8 bytes per row and no gap between rows; the offset 8
    // * y + 4 * x + c below relies on that.
    ASSERT_EQ(t.pixels.size(), 16u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(t.pixels[std::size_t(8 * y + 4 * x + c)], held.constScanLine(y)[4 * x + c]);
}

TEST(TexturedScene, DistinctMaterialsOfEqualContentAreStoredTwice)
{
    // The two materials hold the same colour and the same pixels but are separate objects. Storing
    // each of them shows that no content is compared when materials are merged.
    auto mesh = quadMesh(2);
    mesh->subMeshes()[0]->setMaterial(texturedMaterial(qRgb(1, 2, 3), qRgb(4, 5, 6)));
    mesh->subMeshes()[1]->setMaterial(texturedMaterial(qRgb(1, 2, 3), qRgb(4, 5, 6)));
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColorMode(ColorMode::Texture, false);
    VelmoraAdapterStorage storage;
    ASSERT_TRUE(TexturedSceneCallerAdapter::buildVelmoraStorageInput(model, storage));
    EXPECT_EQ(storage.materials.size(), 2u);
    EXPECT_EQ(storage.textures.size(), 2u);
}

TEST(TexturedScene, ModelColourModeKeepsOnlyGeometryAndOneMaterialPerSubMesh)
{
    auto mesh = quadMesh(2);
    // Both sub-meshes share this material, yet two materials are expected below: in uniform mode
    // each sub-mesh gets an entry of its own that carries the model's colour, and the texture is
    // dropped.
    const auto shared = texturedMaterial(qRgb(255, 0, 0), qRgb(0, 0, 255));
    mesh->subMeshes()[0]->setMaterial(shared);
    mesh->subMeshes()[1]->setMaterial(shared);
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColorMode(ColorMode::Uniform, false);
    model->setColor(Color(0.0f, 1.0f, 0.0f, 1.0f), 3);
    VelmoraAdapterStorage storage;
    ASSERT_TRUE(TexturedSceneCallerAdapter::buildVelmoraStorageInput(model, storage));
    EXPECT_TRUE(storage.colors.empty());
    EXPECT_TRUE(storage.uvs.empty());
    EXPECT_TRUE(storage.textures.empty());
    ASSERT_EQ(storage.materials.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(storage.subMeshes[i].uvIndices.empty());
        EXPECT_TRUE(storage.subMeshes[i].colorIndices.empty());
        EXPECT_EQ(storage.subMeshes[i].materialIndex, int(i));
        EXPECT_EQ(storage.materials[i].color, Color(0.0f, 1.0f, 0.0f, 1.0f));
        // An index of -1 marks a material without a texture, in line with the empty texture list.
        EXPECT_EQ(storage.materials[i].textureIndex, -1);
    }
}

TEST(TexturedScene, RejectedInputs)
{
    // One way to break a mesh and what the refused call leaves in the storage. Captureless lambdas
    // convert to the plain function pointer.
    struct Case {
        const char* name;
        void (*damage)(RenderMesh&);
        // Sub-meshes are converted in order and the first bad one ends the call, so damage to
        // sub-mesh 1 leaves one entry and damage to sub-mesh 0 leaves none.
        std::size_t keptSubMeshes;
        // Positions are already copied when a bad sub-mesh is found. A mesh with no sub-meshes or
        // no vertices is refused before that, so its positions stay empty.
        bool keepsVertices;
    };
    const Case cases[] = {
        {"short texture coordinate indices", [](RenderMesh& m) { m.subMeshes()[1]->coordsIndices().pop_back(); }, 1,
         true},
        {"long colour indices", [](RenderMesh& m) { m.subMeshes()[1]->colorIndices().push_back(0); }, 1, true},
        {"short normal indices", [](RenderMesh& m) { m.subMeshes()[0]->normalIndices().resize(3); }, 0, true},
        {"facets not whole triangles", [](RenderMesh& m) { m.subMeshes()[1]->facets().push_back(0); }, 1, true},
        {"empty facets", [](RenderMesh& m) { m.subMeshes()[0]->facets().clear(); }, 0, true},
        {"no sub-meshes", [](RenderMesh& m) { m.clearSubMeshes(); }, 0, false},
        {"no vertices", [](RenderMesh& m) { m.vertices().clear(); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh mesh for each case, since the damage changes it in place.
        auto mesh = quadMesh(2);
        c.damage(*mesh);
        auto model = std::make_shared<MeshModel>(mesh);
        model->setColorMode(ColorMode::Texture, false);
        VelmoraAdapterStorage storage;
        EXPECT_FALSE(TexturedSceneCallerAdapter::buildVelmoraStorageInput(model, storage));
        EXPECT_EQ(storage.subMeshes.size(), c.keptSubMeshes);
        EXPECT_EQ(storage.positions.empty(), !c.keepsVertices);
    }
    // Empty arrays are not checked against the facets.
    auto mesh = quadMesh(1);
    // An index array may be absent altogether, but when present it must match the facets: zero
    // entries pass here, while three or five against six facet indices were refused above.
    mesh->subMeshes()[0]->normalIndices().clear();
    mesh->subMeshes()[0]->coordsIndices().clear();
    auto model = std::make_shared<MeshModel>(mesh);
    VelmoraAdapterStorage storage;
    EXPECT_TRUE(TexturedSceneCallerAdapter::buildVelmoraStorageInput(model, storage));
}

TEST(TexturedScene, StorageMoveLeavesTheSourceEmpty)
{
    VelmoraAdapterStorage a;
    a.positions = {1, 2, 3};
    a.subMeshes.resize(2);
    a.texturePixels.resize(1);
    VelmoraAdapterStorage b;
    // The target starts with normals that the source lacks, so the assignment has to replace the
    // old content and not merge into it.
    b.normals = {4, 5, 6};
    b = std::move(a);
    EXPECT_EQ(b.positions.size(), 3u);
    EXPECT_TRUE(b.normals.empty());
    EXPECT_EQ(b.subMeshes.size(), 2u);
    // The standard leaves a moved-from vector valid but with unspecified content. An empty source
    // is therefore a promise of the storage type, and this test holds it to that.
    EXPECT_TRUE(a.positions.empty());
    EXPECT_TRUE(a.subMeshes.empty());
    EXPECT_TRUE(a.texturePixels.empty());
}

TEST(TexturedScene, AppendHelpers)
{
    std::vector<float> out;
    // Read from the lowest byte up, 0x80ff4000 gives red 0x00, green 0x40 = 64, blue 0xff and
    // alpha 0x80 = 128, each divided by 255.
    TexturedSceneCallerAdapter::appendRGBA(out, 0x80ff4000u);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(out[3], 128.0f / 255.0f);
    VelmoraAdapterStorage storage;
    // A null material is not an error: the result is -1 and nothing is appended. The next material
    // therefore still gets index 0.
    EXPECT_EQ(TexturedSceneCallerAdapter::appendMaterialAndTexture(nullptr, storage), -1);
    EXPECT_TRUE(storage.materials.empty());
    auto plain = std::make_shared<Material>();
    EXPECT_EQ(TexturedSceneCallerAdapter::appendMaterialAndTexture(plain, storage), 0);
    EXPECT_EQ(storage.materials[0].textureIndex, -1);
    EXPECT_TRUE(storage.textures.empty());
}

} // namespace
