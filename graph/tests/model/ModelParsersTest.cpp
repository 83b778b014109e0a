/*
 * Takes models through the parsers that turn files into the program's RenderMesh and MeshModel
 * objects. STL and 3MF are loaded, saved to a scratch directory and loaded again, so that writer
 * and reader are checked against each other. STEP, OBJ and VRML are only loaded, from small files
 * made on the spot. Loads return 0 on success and are asserted, because the lines after them
 * dereference what was loaded.
 */
#include <graph_model/ModelParsers.h>
#include "StepFixtures.h"
#include "TestFiles.h"

#include <graph/Material.h>
#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = TES_TEST_DATA_DIR;

TEST(ModelParsers, StlIntoRenderMeshAndBack)
{
    graph::STLParser parser(nullptr);
    std::shared_ptr<graph::RenderMesh> mesh;
    ASSERT_EQ(parser.loadMesh(mesh, (kDataDir / "stl/prusa-shapes/box.stl").string(), nullptr), 0);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->subMeshes().size(), 1u);
    EXPECT_EQ(mesh->facetCount(), 12u);
    // The 12 triangles have 36 corners; welding equal positions leaves the 8 corners of the box.
    EXPECT_EQ(mesh->vertices().size(), 8u);
    EXPECT_FALSE(mesh->normals().empty());
    modeltest::Scratch dir;
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[2][3] = 7.f;
    // The entry without a mesh must not make the save fail.
    ASSERT_EQ(parser.saveMesh(dir.path("o.stl"), {{mesh, m}, {nullptr, m}}, true, nullptr), 0);
    std::shared_ptr<graph::RenderMesh> back;
    ASSERT_EQ(parser.loadMesh(back, dir.path("o.stl"), nullptr), 0);
    // The size is compared and not the position, since a shift from the matrix leaves the size
    // alone.
    EXPECT_FLOAT_EQ(back->boundingBox().getSize().z, mesh->boundingBox().getSize().z);
}

TEST(ModelParsers, ThreeMfModelsCarryPlacementColourAndTexture)
{
    graph::_3mfParser parser(graph::DisplayMode::Faces);
    std::vector<std::shared_ptr<graph::MeshModel>> models;
    ASSERT_EQ(parser.loadModels(models, (kDataDir / "3mf/multiple_cylinders.3mf").string(), nullptr, nullptr), 0);
    ASSERT_EQ(models.size(), 6u);
    std::vector<std::shared_ptr<graph::MeshModel>> logo;
    ASSERT_EQ(parser.loadModels(logo, (kDataDir / "3mf/sphere_logo.3mf").string(), nullptr, nullptr), 0);
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(logo[0]->colorMode(), graph::ColorMode::SubMesh);
    bool textured = false;
    for (const auto& s : logo[0]->getModelMesh()->subMeshes()) {
        // One textured submesh is enough; the material and its texture are each tested first, as
        // either may be null.
        textured = textured || (s->material() && s->material()->texture() && !s->material()->texture()->isNull());
    }
    EXPECT_TRUE(textured);

    modeltest::Scratch dir;
    ASSERT_EQ(parser.saveModels(logo, dir.path("logo.3mf")), 0);
    std::vector<std::shared_ptr<graph::MeshModel>> again;
    ASSERT_EQ(parser.loadModels(again, dir.path("logo.3mf"), nullptr, nullptr), 0);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->getModelMesh()->facetCount(), logo[0]->getModelMesh()->facetCount());

    // The answer comes in two parts, the return value and this flag, and both must be true.
    bool ok = true;
    EXPECT_TRUE(parser.isManifoldAndOriented(logo[0]->getModelMesh(), ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(logo[0]->errorFlag().value, 2);
}

TEST(ModelParsers, StepModelsPerSolid)
{
    modeltest::Scratch dir;
    ASSERT_TRUE(modeltest::writeAssemblyStep(dir.path("pair.step")));
    std::vector<std::shared_ptr<graph::MeshModel>> models;
    // One file gives a list with a model for each solid; this parser takes its path as a QString.
    ASSERT_EQ(graph::STEPParser().loadModels(models, QString::fromStdString(dir.path("pair.step")), nullptr, nullptr), 0);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]->getModelMesh()->name(), "pair-A");
    EXPECT_EQ(models[0]->colorMode(), graph::ColorMode::Texture);
}

TEST(ModelParsers, ObjAndGenericImport)
{
    modeltest::Scratch dir;
    std::shared_ptr<graph::RenderMesh> mesh;
    // OBJ counts vertices from 1, so this face uses all three.
    ASSERT_EQ(graph::ObjParser(nullptr).loadMesh(mesh, dir.write("t.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"),
                                                  nullptr), 0);
    EXPECT_EQ(mesh->facetCount(), 1u);
    std::shared_ptr<graph::RenderMesh> wrl;
    ASSERT_EQ(graph::ModelLoadParser(nullptr).loadMesh(
                  wrl, dir.write("t.wrl", "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { "
                                          "diffuseColor 1 0 0 } } geometry Box { } }\n"), nullptr, false), 0);
    EXPECT_EQ(wrl->facetCount(), 12u);
    // The file sets one colour for the whole shape, yet it arrives as a colour per corner.
    EXPECT_EQ(wrl->subMeshes()[0]->colorMode(), graph::ColorMode::PerCorner);
    // The simulation colours are filled on load, entry for entry with the ordinary ones.
    EXPECT_EQ(wrl->simulationColors().size(), wrl->colors().size());
}

} // namespace
