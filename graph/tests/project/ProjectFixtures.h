/*
 * Builds the scene that the project file tests save and reopen, and gives them the means to read,
 * alter and rewrite the saved bytes. buildScene() puts its trays, groups and models into the
 * shared test scene and returns the models in the order the tests index them. The byte helpers
 * work on a whole file held in a string: readFile() loads it, headerOf() and field() pick values
 * out, setField() changes them in place and writeFile() puts the result back on disk.
 */
#pragma once
// A scene with everything a project file keeps: two trays, nested groups
// (one of them assembled), real meshes from the test data (a textured 3MF,
// a vertex-coloured 3MF, a binary STL shared by two models), a hand-made
// mesh with the awkward cases (a short normal index list, edges,
// an empty sub-mesh), two contour models over one contour stack,
// and every trailer state. Plus byte helpers for damaging saved files.

#include "TestScene.h"
#include "model/TestFiles.h"

#include <graph_model/ModelParsers.h>
#include <graph_model/ProjectManagerImpl.h>

#include "graph/Material.h"
#include "graph/ModelGroup.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcModel.h"

#include <bramesh/SlcParser.h>

#include <QImage>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace projtest {

using namespace graph;
namespace fs = std::filesystem;
using graph::test::scene;

inline const fs::path kData = TES_TEST_DATA_DIR;

// The arguments run row by row, so the offsets are the fourth value of each of the first three
// rows.
inline bramesh::Matrix4 moved(float x, float y, float z)
{
    return bramesh::Matrix4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
}

inline bramesh::Matrix4 scaled(float f)
{
    return bramesh::Matrix4(f, 0, 0, 0, 0, f, 0, 0, 0, 0, f, 0, 0, 0, 0, 1);
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps line-end
// bytes as they are, which offsets into the file rely on.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An existing file is replaced completely. The stream closes on return, so the file can be opened
// straight afterwards.
inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copying the bytes works at any offset, aligned or not. T must be trivially copyable and must fit
// between the offset and the end of the string, as no bounds are checked.
template <typename T>
T field(const std::string& bytes, std::uint64_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// T decides how many bytes are overwritten, so callers name it explicitly to match the width of
// the stored field. The string keeps its length.
template <typename T>
void setField(std::string& bytes, std::uint64_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// The file's first bytes are taken as the struct's own memory layout, so the string must be at
// least as long as the struct.
inline ProjectHeader headerOf(const std::string& bytes)
{
    ProjectHeader header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

inline std::shared_ptr<bramesh::slc_data_t> makeContours()
{
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->minZ = 0.1f;
    data->thickness = 0.2f;
    data->fileName = "stack.slc";
    for (int layer = 0; layer < 4; ++layer) {
        // The outer squares grow from 5 to 8 in half-width, so no two layers are equal and a
        // mixed-up layer order shows.
        const float r = 5.0f + static_cast<float>(layer);
        bramesh::SlcLayer contours;
        // Each contour is closed by repeating its first point, so a square has five points.
        contours.push_back({{-r, -r}, {r, -r}, {r, r}, {-r, r}, {-r, -r}});
        // Layers 0 and 2 get an inner square running the opposite way round, so the layers hold 2,
        // 1, 2 and 1 contours.
        if (layer % 2 == 0)
            contours.push_back({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}});
        data->layers.push_back(contours);
    }
    return data;
}

// A cube split in two sub-meshes plus an empty one: per-corner colours and
// texture coordinates, a short normal list on the second, edges on the
// first, a plain material and one with a 4x4 texture.
inline std::shared_ptr<RenderMesh> makeAwkwardMesh()
{
    auto mesh = Simple3DObject::makeCubic(4.0f);
    mesh->setName("awkward");
    const auto facets = mesh->allFacets();
    std::vector<std::uint32_t> corners;
    // The facet indices must be collected before the sub-meshes are cleared, because they are
    // shared out again between the new ones below.
    for (const auto& sub : mesh->subMeshes())
        corners.insert(corners.end(), sub->facets().begin(), sub->facets().end());
    mesh->clearSubMeshes();
    mesh->normals() = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}};
    mesh->colors() = {0xff0000ffu, 0xff00ff00u, 0xffff0000u};
    mesh->coords() = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    auto plain = std::make_shared<Material>();
    plain->setColor(Color(0.1f, 0.9f, 0.3f, 1.0f));
    auto textured = std::make_shared<Material>();
    textured->setColor(Color(0.5f, 0.25f, 1.0f, 1.0f));
    auto picture = std::make_shared<QImage>(4, 4, QImage::Format_RGBA8888);
    // The steps of 60 in red and green give each of the 16 pixels its own colour, so a flipped or
    // shifted picture does not compare equal.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture->setPixelColor(x, y, QColor(x * 60, y * 60, 200, 255));
    textured->setTexture(picture);
    // The two directions get different wrap types, so that a swap of U and V is noticed.
    textured->setWrapType(Material::MirroredRepeat, Material::ClampToEdge);

    const std::size_t half = corners.size() / 2;
    auto first = mesh->createSubMesh();
    first->facets().assign(corners.begin(), corners.begin() + static_cast<long>(half));
    first->setColorMode(ColorMode::PerCorner);
    // One index differs from the rest, so a list restored with a single repeated value would be
    // caught.
    first->colorIndices().assign(half, 2);
    first->colorIndices()[0] = 1;
    first->normalIndices().assign(half, 0);
    first->edges() = {0, 1, 1, 2};
    first->setMaterial(plain);
    auto second = mesh->createSubMesh();
    second->facets().assign(corners.begin() + static_cast<long>(half), corners.end());
    second->setColorMode(ColorMode::Texture);
    second->coordsIndices().assign(second->facets().size(), 3);
    second->normalIndices().assign(3, 1); // shorter than the facets: not stored
    second->setMaterial(textured);
    mesh->createSubMesh(); // no facets: not stored
    mesh->updateBoundingBox();
    return mesh;
}

class ProjectTest : public graph::test::SceneTest
{
protected:
    // The cache is a singleton that outlives a single test, so its group names are cleared before
    // each one.
    void SetUp() override
    {
        SceneTest::SetUp();
        Singleton<DataCache>::getInstance()->clearGroupName();
    }

    std::shared_ptr<MeshModel> loadStl(const std::string& file)
    {
        std::shared_ptr<RenderMesh> mesh;
        EXPECT_EQ(STLParser(nullptr).loadMesh(mesh, (kData / file).string(), nullptr), 0);
        return std::make_shared<MeshModel>(mesh);
    }

    // Only the first model of the file is used; if there is none, the result is null.
    std::shared_ptr<MeshModel> load3mf(const std::string& file)
    {
        std::vector<std::shared_ptr<MeshModel>> models;
        EXPECT_EQ(_3mfParser(DisplayMode::Faces).loadModels(models, (kData / file).string(), nullptr, nullptr), 0);
        EXPECT_FALSE(models.empty());
        return models.empty() ? nullptr : models.front();
    }

    // Fills the scene; returns its models in scene order.
    std::vector<std::shared_ptr<Model>> buildScene()
    {
        Scene* s = graph::test::scene();
        s->setProjNewTray("Base");
        auto first = s->trays().front();
        auto second = std::make_shared<Tray>("Base");
        // Both trays carry the same name, so the sequence number is what tells them apart.
        second->setSequence(1);
        s->addTray(second);
        s->setCurrentTray(second);

        auto root = std::make_shared<ModelGroup>("Group", 1);
        auto assembly = std::make_shared<ModelGroup>("Assembly", 2);
        assembly->assembledGroup = true;
        // The link between group and parent is set by hand in both directions; the tests check
        // either side after opening.
        assembly->parent = root;
        root->childGroups.push_back(assembly);

        auto logo = load3mf("3mf/sphere_logo.3mf");
        logo->setName("logo");
        logo->setSequence(3);
        logo->translate(bramesh::Vector3(10, 20, 0));
        logo->setTray(first);

        auto spider = loadStl("stl/Spider_binary.stl");
        spider->setName("spider");
        spider->setColor(Color(0.2f, 0.4f, 0.6f, 1.0f), 3);
        spider->setBackgroundColorIndex(2);
        spider->setInfillColorIndex(4);
        spider->setModelGroup(assembly);
        spider->setModelAssembled(ModelAssembledAttr::Assembled);
        spider->setAssemblyPartPriority(2);
        spider->setOriginalMatrix(moved(1, 2, 3));
        spider->setAssemblyPose(Model::AssemblyPose{moved(4, 5, 6),
                                                    scaled(2)});
        spider->setTray(second);

        // The duplicate shares the spider's mesh. The tests depend on that: seven models yield
        // five data entries, and both spiders must reopen with one mesh.
        auto twin = std::static_pointer_cast<MeshModel>(spider->duplicate());
        twin->setName("spider twin");
        twin->setModelGroup(assembly);
        twin->setModelAssembled(ModelAssembledAttr::Disassembled);
        twin->translate(bramesh::Vector3(-30, 0, 0));
        twin->setSemiTransparentEffect(true, 0.5f);
        twin->setTray(second);

        auto pyramid = load3mf("3mf/pyramid_vertexcolor.3mf");
        pyramid->setName("pyramid");
        pyramid->setModelGroup(root);
        pyramid->setPureTransparentEffect(true, ColorMode::SubMesh);
        pyramid->setTray(second);

        auto awkward = std::make_shared<MeshModel>(makeAwkwardMesh());
        awkward->setSourceKind(2);
        awkward->setColorMode(ColorMode::SubMesh, true);
        awkward->setTray(second);

        const auto contours = makeContours();
        auto slcA = std::make_shared<SlcModel>();
        // Each contour model gets its own RenderSlcData, while the stack inside is the same
        // object. Sharing is therefore checked on the inner pointer.
        slcA->setData(std::make_shared<RenderSlcData>(contours));
        slcA->setName("stack A");
        slcA->setTray(second);
        auto slcB = std::make_shared<SlcModel>();
        slcB->setData(std::make_shared<RenderSlcData>(contours));
        slcB->setName("stack B");
        slcB->translate(bramesh::Vector3(0, 40, 0));
        slcB->setTray(first);

        // Tests address the models by index, so this order is fixed: mesh models at 0 to 4,
        // contour models at 5 and 6.
        std::vector<std::shared_ptr<Model>> all{logo, spider, twin, pyramid, awkward, slcA, slcB};
        s->addModels(all);
        return all;
    }

    static QImage thumbnail()
    {
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 150));
        return image;
    }

    // The framework creates a new fixture object for each test, so each test has its own Scratch
    // member for the files it writes.
    modeltest::Scratch m_dir;
};

} // namespace projtest
