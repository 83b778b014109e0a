/*
 * Loads or builds meshes, wraps them in MeshModel or SlcModel, renders them and compares pixels of
 * the picture with the expected colours. The helpers turn STL and 3MF files into models and count
 * the distinct colours in a picture. The tests cover colour modes, transparency, defects, slice
 * contours, points, outlines and edges. View, light, render mode and slice precision live on the
 * shared Scene, so each test sets the ones it depends on before drawing. Models are usually moved
 * so that their box is centred on the origin, which puts them in the middle of the view.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "GLDrawFixture.h"
#include <graph_model/MeshData.h>
#include <graph_model/ModelParsers.h>
#include <graph_model/RenderMeshConvert.h>
#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>
#include "bramesh/SlcParser.h"
#include "graph/BaseFrame.h"
#include "graph/ColorManager.h"
#include "graph/MeshDefectData.h"
#include "graph/MeshModel.h"
#include "graph/RenderSlcData.h"
#include "graph/ShaderManager.h"
#include "graph/SlcModel.h"

using namespace graph;
using namespace graph::test;

namespace {

const std::filesystem::path kData = TES_TEST_DATA_DIR;



// Uniform mode draws the whole mesh in the colour set here, so a test can predict the pixel from
// its argument.
std::shared_ptr<MeshModel> modelOf(const std::shared_ptr<RenderMesh>& mesh, const Color& colour)
{
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColor(colour, 0);
    model->setColorMode(ColorMode::Uniform, false);
    return model;
}

// Returns null when the loader reports anything but 0. The mesh is named after the file without
// its extension.
std::shared_ptr<RenderMesh> loadStl(const std::filesystem::path& path)
{
    graph::model::MeshData data;
    if (graph::model::StlFormat::load(path.string(), data, nullptr, nullptr) != 0)
        return nullptr;
    auto mesh = std::make_shared<RenderMesh>(path.stem().string());
    graph::model::MaterialCache materials;
    graph::model::toRenderMesh(data, *mesh, materials);
    return mesh;
}

// Gives one model per placed mesh, each with its own RenderMesh and the placement as its initial
// matrix. A failed load gives an empty list, which callers must tell from success themselves.
std::vector<std::shared_ptr<MeshModel>> load3mf(const std::filesystem::path& path)
{
    std::vector<graph::model::PlacedMesh> placed;
    std::vector<std::shared_ptr<MeshModel>> models;
    if (graph::model::ThreeMfFormat::load(path.string(), placed, nullptr, nullptr) != 0)
        return models;
    // One cache serves all meshes of the file, so it is declared outside the loop.
    graph::model::MaterialCache materials;
    for (const auto& p : placed) {
        auto mesh = std::make_shared<RenderMesh>(path.stem().string());
        graph::model::toRenderMesh(*p.mesh, *mesh, materials);
        auto model = std::make_shared<MeshModel>(mesh);
        model->setInitMatrix(p.matrix);
        // SubMesh mode lets the materials from the file decide the colours.
        model->setColorMode(ColorMode::SubMesh, false);
        models.push_back(model);
    }
    return models;
}

// Distinct colours (quantised to 5 bits) among the pixels that are not the
// background.
std::set<int> colours(GLTestContext& ctx, int* covered = nullptr)
{
    const QImage image = ctx.image();
    std::set<int> found;
    int count = 0;
    // Every second pixel in both directions is sampled, so covered counts about a quarter of the
    // drawn pixels.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            // Only exact black counts as background, which presumes a picture cleared to black.
            if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0)
                continue;
            ++count;
            // Packs five bits per channel into one number: (255, 128, 0) becomes 31 << 10 | 16 <<
            // 5 | 0 = 32256. Channel values within the same step of 8 fall together, so tiny
            // shading differences do not add colours.
            found.insert((qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | (qBlue(p) >> 3));
        }
    if (covered)
        *covered = count;
    return found;
}

} // namespace

class GLModels : public GLDrawTest
{
};

TEST_F(GLModels, UniformColourAndItsPrintEffect)
{
    auto model = modelOf(fullViewSquare(5.0f), Color(0.1f, 0.3f, 0.9f, 1));
    // GoogleTest allows one stdout capture at a time, so each one must be ended by
    // GetCapturedStdout() before the next begins.
    testing::internal::CaptureStdout();
    model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    EXPECT_TRUE(near(at(128, 128), Color(0.1f, 0.3f, 0.9f, 1)));
    ctx->clear();
    model->render(DisplayMode::Faces, ColorEffect::PrintEffect, 1.0f);
    testing::internal::GetCapturedStdout();
    const Color effect = model->printPreviewColor();
    EXPECT_FALSE(near(effect, model->color(), 0.01f)); // the profiles change it
    // The print effect replaces the colour but the pixel is still opaque, hence alpha 1 in place
    // of the effect's own.
    EXPECT_TRUE(near(at(128, 128), Color(effect.r, effect.g, effect.b, 1)));
}

TEST_F(GLModels, OverhangAndFloorColoursSeenFromBelow)
{
    auto mesh = loadStl(kData / "stl/prusa-shapes/box.stl");
    ASSERT_TRUE(mesh);
    auto model = modelOf(mesh, Color(0.8f, 0.8f, 0.8f, 1));
    const bramesh::AABB box = model->aabb();
    const bramesh::Vector3 centre = (box.min + box.max) * 0.5f;
    // Centres the box in x and y and lifts its lowest point to z = 0, because contact with the
    // floor decides the colour below.
    model->translate(bramesh::Vector3(-centre.x, -centre.y, -box.min.z)); // standing on the floor
    setView(8.0f, -90.0f);
    const ColorManager* c = Singleton<ColorManager>::getInstance();
    struct Case
    {
        const char* name;
        float lift;
        bool steep;
        Color expected;
    };
    // Contact with the floor wins over the steep colour. Lifted by 1 mm the same face turns steep
    // if that is shown, and otherwise takes the model's own colour.
    const Case cases[] = {
        {"on the floor", 0.0f, false, c->getTouchFloorSurfaceColor()},
        {"on the floor, steep shown", 0.0f, true, c->getTouchFloorSurfaceColor()},
        {"lifted, steep shown", 1.0f, true, c->getSteepSurfaceColor()},
        {"lifted", 1.0f, false, Color(0.8f, 0.8f, 0.8f, 1)},
    };
    testing::internal::CaptureStdout();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        model->translate(bramesh::Vector3(0, 0, k.lift));
        model->showSteep(k.steep);
        ctx->clear();
        model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
        const Color p = at(128, 128);
        // The pixel's own alpha is put into the expected colour, so only red, green and blue are
        // compared.
        EXPECT_TRUE(near(p, Color(k.expected.r, k.expected.g, k.expected.b, p.a)))
            << p.r << " " << p.g << " " << p.b;
        // Takes the lift back, since all cases share one model and the lifts would add up.
        model->translate(bramesh::Vector3(0, 0, -k.lift));
    }
    testing::internal::GetCapturedStdout();
    ctx->save("overhang-from-below");
}

TEST_F(GLModels, TransparencyKinds)
{
    const Color half(0.2f, 0.4f, 0.8f, 0.5f);
    // Infill colour 6 without the pure transparent effect: opaque, halfway
    // to white.
    auto opaque = modelOf(fullViewSquare(), half);
    opaque->setInfillColorIndex(6);
    testing::internal::CaptureStdout();
    opaque->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    // 0.2 goes to 0.6, 0.4 to 0.7 and 0.8 to 0.9, each half of the way to 1.
    EXPECT_TRUE(near(at(128, 128), Color(0.6f, 0.7f, 0.9f, 1)));
    EXPECT_FALSE(ctx->gl()->glIsEnabled(GL_BLEND));
    // Another infill colour: blended over what is behind.
    auto blended = modelOf(fullViewSquare(), half);
    blended->setInfillColorIndex(3);
    // The same model is drawn over black and then over red; only blending can make the two pixels
    // differ.
    ctx->clear(Color(0, 0, 0, 1));
    blended->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    EXPECT_TRUE(ctx->gl()->glIsEnabled(GL_BLEND));
    const Color overBlack = at(128, 128);
    ctx->clear(Color(1, 0, 0, 1));
    blended->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    const Color overRed = at(128, 128);
    EXPECT_GT(overRed.r - overBlack.r, 0.04f); // the red background shows through
    // Both backgrounds have no green, so the green channel must not change.
    EXPECT_NEAR(overRed.g, overBlack.g, 0.01f);
    // Culling is back as it was after the back-then-front passes.
    EXPECT_FALSE(ctx->gl()->glIsEnabled(GL_CULL_FACE));
    // The repair view draws opaque with defects on and culling off.
    Singleton<Scene>::getInstance()->setRenderMode(RenderMode::RepairView, true);
    // Switched on first, so that the check after the draw can tell restored culling from culling
    // that was simply left off.
    ctx->gl()->glEnable(GL_CULL_FACE);
    ctx->clear();
    // Neither Points nor 0.3 shows in the result: the centre of the square, far from any vertex,
    // reads the full surface colour.
    blended->render(DisplayMode::Points, ColorEffect::None, 0.3f);
    EXPECT_FALSE(ctx->gl()->glIsEnabled(GL_BLEND));
    EXPECT_TRUE(ctx->gl()->glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(near(at(128, 128), Color(0.2f, 0.4f, 0.8f, 1)));
    testing::internal::GetCapturedStdout();
}

TEST_F(GLModels, DefectStripesInTheRepairView)
{
    auto mesh = fullViewSquare();
    auto record = std::make_shared<MeshDefectData>();
    // The record carries the mesh's current defect revision, so it belongs to the geometry it is
    // attached to.
    record->geometryVersion = mesh->defectRevision();
    // One entry per facet, and the square has two.
    record->faceFlags = {2, 2};
    mesh->setDefectData(record);
    // With a black model the light at the tested pixel can only come from the stripe.
    auto model = modelOf(mesh, Color(0, 0, 0, 1));
    Singleton<Scene>::getInstance()->setRenderMode(RenderMode::RepairView, true);
    testing::internal::CaptureStdout();
    model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    testing::internal::GetCapturedStdout();
    // The stripe colour (255, 189, 62) scaled by 0.6, about (0.6, 0.445, 0.146).
    const Color hole(0.6f * 255 / 255, 0.6f * 189 / 255, 0.6f * 62 / 255, 1);
    EXPECT_TRUE(near(at(100, 60), hole, 0.02f));
}

TEST_F(GLModels, RealModelsDrawTheirColoursAndTextures)
{
    struct Case
    {
        const char* file;
        std::size_t minColours;
    };
    // The lower bounds follow what each file offers: a texture gives many shades, colours blended
    // between vertices fewer, and flat face colours only a handful.
    const Case cases[] = {
        {"3mf/sphere_logo.3mf", 20},
        {"3mf/pyramid_vertexcolor.3mf", 10},
        {"3mf/rhombicuboctahedron_color.3mf", 3},
    };
    Light* light = Singleton<Scene>::getInstance()->light();
    light->ambient = Color(0.4f, 0.4f, 0.4f, 1);
    light->diffuse = Color(0.7f, 0.7f, 0.7f, 1);
    light->direction = bramesh::Vector3(0.3f, 0.5f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto models = load3mf(kData / c.file);
        ASSERT_FALSE(models.empty());
        ctx->clear();
        // The box is taken over all parts before any of them moves. Every part is then shifted by
        // the same centre, which keeps their places relative to each other.
        bramesh::AABB all = models[0]->aabb();
        for (const auto& m : models) {
            all.merge(m->aabb());
        }
        const bramesh::Vector3 size = all.max - all.min;
        const float extent = std::max({size.x, size.y, size.z});
        // Scales by the longest side, so models of any size fill a similar part of the picture:
        // 100 mm gives a scale of 5, 50 mm a scale of 10.
        setView(500.0f / extent, 20.0f);
        const bramesh::Vector3 centre = (all.min + all.max) * 0.5f;
        testing::internal::CaptureStdout();
        for (const auto& m : models) {
            m->translate(bramesh::Vector3(-centre.x, -centre.y, -centre.z));
            m->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
        }
        testing::internal::GetCapturedStdout();
        int covered = 0;
        const std::set<int> found = colours(*ctx, &covered);
        EXPECT_GT(covered, 500);
        EXPECT_GE(found.size(), c.minColours);
        ctx->save(std::filesystem::path(c.file).stem().string());
    }
}

// A STEP assembly written by OpenCASCADE with a style on each solid: the
// faces carry material colours without texture coordinates, which draw in
// the material's colour, not the model's.
TEST_F(GLModels, StepPartsDrawInTheirStyleColours)
{
    std::vector<std::shared_ptr<MeshModel>> models;
    ASSERT_EQ(STEPParser().loadModels(models, QString::fromStdString((kData / "step/box_cylinder.step").string()),
                                      nullptr, nullptr),
              0);
    ASSERT_EQ(models.size(), 2u);
    // Both parts are measured together so that one shift centres the assembly without pulling the
    // box and the cylinder over each other.
    bramesh::AABB all = models[0]->aabb();
    for (const auto& m : models)
        all.merge(m->aabb());
    const bramesh::Vector3 centre = (all.min + all.max) * 0.5f;
    Light* light = Singleton<Scene>::getInstance()->light();
    light->ambient = Color(0.4f, 0.4f, 0.4f, 1);
    light->diffuse = Color(0.7f, 0.7f, 0.7f, 1);
    light->direction = bramesh::Vector3(0.3f, 0.5f, 1.0f);
    setView(8.0f, 60.0f);
    testing::internal::CaptureStdout();
    for (const auto& m : models) {
        // A grey of its own, so the picture shows which colour is drawn.
        m->setColor(Color(0.6f, 0.6f, 0.6f, 1), 0);
        m->translate(bramesh::Vector3(-centre.x, -centre.y, -centre.z));
        m->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    }
    testing::internal::GetCapturedStdout();
    const QImage image = ctx->image();
    ctx->save("step-box-cylinder");
    // Left of the middle lies the box (0.9, 0.1, 0.1), right the cylinder
    // (0.1, 0.2, 0.9); shading scales a colour, the strongest channel stays.
    int red = 0, blue = 0, other = 0;
    // Looks at every pixel and sorts it by colour and by side, so the right colour on the wrong
    // half lands in other.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) == 0)
                continue;
            const bool left = x < image.width() / 2;
            // Shading scales the channels together, so ratios are tested and not values. The box
            // has a ratio of 9 between red and the rest; the cylinder only 4.5 between blue and
            // green, so its factor is 2 instead of 3.
            if (left && qRed(p) > 3 * qGreen(p) && qRed(p) > 3 * qBlue(p))
                ++red;
            else if (!left && qBlue(p) > 2 * qRed(p) && qBlue(p) > 2 * qGreen(p))
                ++blue;
            else
                ++other;
        }
    EXPECT_GT(red, 1000);
    EXPECT_GT(blue, 1000);
    // Allows five percent for pixels that fit neither, such as those on edges: 20000 coloured
    // pixels permit fewer than 1000.
    EXPECT_LT(other, (red + blue) / 20);
}

// Sub-meshes side by side in one model of material mode, none with texture
// coordinates: one with a colour material, one without a material, one
// whose material only has a colour; the one without a material keeps the
// model's colour, also after a coloured one was drawn.
TEST_F(GLModels, ColourMaterialsWithoutTextureCoordinates)
{
    auto mesh = std::make_shared<RenderMesh>("strips");
    // Half the width of a strip: three strips of 2 * w fill the view from -kHalfView to kHalfView.
    const float w = kHalfView / 3;
    for (int i = 0; i < 3; ++i) {
        const float x0 = -kHalfView + 2 * w * float(i);
        // Must be read before the insert, as the facets index the mesh's common vertex list: the
        // strips start at 0, 4 and 8.
        const auto base = std::uint32_t(mesh->vertices().size());
        mesh->vertices().insert(mesh->vertices().end(),
                                {{x0, 0, -w}, {x0 + 2 * w, 0, -w}, {x0 + 2 * w, 0, w}, {x0, 0, w}});
        auto sub = mesh->createSubMesh();
        sub->facets() = {base, base + 1, base + 2, base, base + 2, base + 3};
    }
    const Color colours[] = {Color(0.9f, 0.1f, 0.1f, 1), Color(0.1f, 0.2f, 0.9f, 1)};
    // Strips 0 and 2 get materials, and i / 2 maps them to colours 0 and 1. The middle strip has
    // none and lies between them, so a colour carried over from the first would show there.
    for (int i : {0, 2}) {
        auto material = std::make_shared<Material>();
        material->setColor(colours[i / 2]);
        mesh->subMeshes()[std::size_t(i)]->setMaterial(material);
        mesh->subMeshes()[std::size_t(i)]->setColorMode(ColorMode::Texture);
    }
    // Normals and box are computed only now, once all vertices and facets are in place.
    mesh->generateNormal();
    mesh->updateBoundingBox();
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColor(Color(0.6f, 0.6f, 0.6f, 1), 0);
    for (ColorMode mode : {ColorMode::Texture, ColorMode::SubMesh}) {
        SCOPED_TRACE(int(mode));
        model->setColorMode(mode, false);
        ctx->clear();
        testing::internal::CaptureStdout();
        model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
        testing::internal::GetCapturedStdout();
        // The strips are 256 / 3 pixels wide, so their centres lie at about 43, 128 and 213.
        EXPECT_TRUE(near(at(43, 128), colours[0]));
        EXPECT_TRUE(near(at(128, 128), Color(0.6f, 0.6f, 0.6f, 1)));
        EXPECT_TRUE(near(at(213, 128), colours[1]));
    }
    ctx->save("material-colours-without-coordinates");
}

TEST_F(GLModels, SliceContoursDrawEveryThirdLayerAndTheLast)
{
    // Ten layers of 0.1 mm; layers 1 and 3 are larger squares than the
    // others. At precision 0.35 layers 0, 3, 6 and 9 are drawn, so only the
    // large square of layer 3 shows from above.
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->minZ = 0.0f;
    data->thickness = 0.1f;
    // h is half the side. The first point is repeated at the end to close the contour, so a square
    // has five points.
    auto square = [](float h) {
        return bramesh::SlcContour{{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
    };
    for (int i = 0; i < 10; ++i) {
        bramesh::SlcLayer layer;
        layer.push_back(square(i == 3 ? 30.0f : 10.0f));
        if (i == 1)
            layer = {square(40.0f)};
        data->layers.push_back(layer);
    }
    Scene* scene = Singleton<Scene>::getInstance();
    // Kept and put back at the end, because the precision belongs to the shared scene.
    const float precision = scene->slcPrecision();
    scene->setSlcPrecision(0.35f);
    auto slc = std::make_shared<RenderSlcData>(data);
    // 0.35 mm holds three whole layers of 0.1 mm, hence a step of 3.
    EXPECT_EQ(slc->drawnLayers(0.35f), (std::vector<int>{0, 3, 6, 9}));
    // A precision of 0 sets no step, and every layer is drawn.
    EXPECT_EQ(slc->drawnLayers(0.0f).size(), 10u);
    // 2 mm is more than the 1 mm the ten layers measure together, and this also falls back to
    // drawing all of them.
    EXPECT_EQ(slc->drawnLayers(2.0f).size(), 10u); // at least all layers' height
    SlcModel model;
    model.setData(slc);
    model.setColor(Color(0, 1, 0, 1), 0);
    setView(4.0f, 90.0f); // from above: 1 mm is about 1.24 pixels
    testing::internal::CaptureStdout();
    model.renderForImage(1.0f);
    testing::internal::GetCapturedStdout();
    auto lit = [&](int x, int y) { return at(x, y).g > 0.2f; };
    EXPECT_TRUE(lit(128, 128));      // all drawn layers
    EXPECT_TRUE(lit(128 + 30, 128)); // layer 3's square, 24 mm out
    // 45 pixels are about 36 mm, between layer 3's half side of 30 and layer 1's of 40, so only
    // layer 1 could light this pixel.
    EXPECT_FALSE(lit(128 + 45, 128)); // layer 1's square, not drawn
    ctx->save("slice-contours");
    // Points: every point but the repeated last one, of the drawn layers.
    ASSERT_EQ(slc->updateDisplayMode(DisplayMode::Points), 0u);
    int points = 0;
    for (const SlcDrawList& l : slc->displayLists())
        points += l.count;
    // Four drawn layers with four distinct corners each.
    EXPECT_EQ(points, 4 * 4);
    scene->setSlcPrecision(precision);
}

TEST_F(GLModels, TrayPicture)
{
    // The tray with a textured, a per-corner coloured, a transparent and a
    // slice-contour model, kept as a test artefact.
    Scene* scene = Singleton<Scene>::getInstance();
    Light* light = scene->light();
    light->ambient = Color(0.45f, 0.45f, 0.45f, 1);
    light->diffuse = Color(0.7f, 0.7f, 0.7f, 1);
    light->direction = bramesh::Vector3(0.3f, 0.6f, 1.0f);
    scene->setFrameColor(Color(0.16f, 0.17f, 0.19f, 1), Color(0.3f, 0.32f, 0.36f, 0.75f));
    GLTestContext big(960, 600, ctx->context()); // shares the programs
    ASSERT_TRUE(big.isValid());
    // The scene's viewport has to match the larger picture before the view is set; both it and the
    // current context are put back at the end.
    scene->setViewPort(0, 0, 960, 600);
    big.clear(Color(0.1f, 0.1f, 0.11f, 1));
    setView(3.6f, 30.0f);
    BaseFrame* frame = scene->frame();
    ASSERT_NE(frame, nullptr);

    std::vector<std::shared_ptr<Model>> models;
    // Scales a model until its longest side equals size, then sets its centre at x, y and its
    // lowest point on the floor. A model 20 mm long with size 40 gets s = 2.
    auto place = [&](const std::shared_ptr<Model>& m, float x, float y, float size) {
        const bramesh::AABB box = m->aabb();
        const bramesh::Vector3 extent = box.max - box.min;
        const float s = size / std::max({extent.x, extent.y, extent.z});
        m->scale(bramesh::Vector3(s, s, s), ScalePolicy::ModelCenter, bramesh::Vector3());
        // Measured again after scaling, since the old box no longer tells where the model stands.
        const bramesh::AABB placed = m->aabb();
        m->translate(bramesh::Vector3(x - (placed.min.x + placed.max.x) / 2, y - (placed.min.y + placed.max.y) / 2,
                                      -placed.min.z));
        models.push_back(m);
    };
    for (auto& m : load3mf(kData / "3mf/sphere_logo.3mf"))
        place(m, -45, 20, 40);
    for (auto& m : load3mf(kData / "3mf/pyramid_vertexcolor.3mf"))
        place(m, 10, 25, 35);
    auto glass = modelOf(loadStl(kData / "stl/prusa-shapes/bunny.stl"), Color(0.3f, 0.7f, 1.0f, 0.45f));
    // Infill colour 3 gives real blending, as in TransparencyKinds, so the tray and its models
    // show through.
    glass->setInfillColorIndex(3);
    place(glass, 55, -20, 40);
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->minZ = 0.0f;
    data->thickness = 0.5f;
    for (int i = 0; i < 60; ++i) {
        // The radius swings between about 2 and 14 mm over the 60 layers, which together are 30 mm
        // high.
        const float r = 8.0f + 6.0f * std::sin(float(i) * 0.1f);
        bramesh::SlcContour c;
        // 24 steps of 0.2618 radians, or 15 degrees each, make a full turn. k % 24 gives the last
        // point exactly the coordinates of the first, where the cosine and sine of the rounded
        // full angle would leave a small gap.
        for (int k = 0; k <= 24; ++k)
            c.emplace_back(r * std::cos(float(k % 24) * 0.2618f), r * std::sin(float(k % 24) * 0.2618f));
        data->layers.push_back({c});
    }
    auto slc = std::make_shared<SlcModel>();
    slc->setData(std::make_shared<RenderSlcData>(data));
    slc->setColor(Color(0.9f, 0.55f, 0.2f, 1), 0);
    slc->translate(bramesh::Vector3(-10, -30, 0));

    testing::internal::CaptureStdout();
    frame->render(bramesh::AABB(bramesh::Vector3(-60, -40, 0), bramesh::Vector3(70, 45, 40)), false);
    // The transparent model waits until the opaque ones and the slices are drawn, because it
    // blends over what the picture already holds.
    for (const auto& m : models)
        if (m != glass)
            m->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    slc->renderForImage(1.0f);
    glass->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    testing::internal::GetCapturedStdout();
    // The background is not black here and so counts as a colour itself, which matters little
    // against a bound of 40.
    EXPECT_GT(colours(big).size(), 40u);
    big.save("tray");
    big.doneCurrent();
    // Back to the size and context of the fixture, which the other tests and its own teardown work
    // with.
    scene->setViewPort(0, 0, 256, 256);
    ctx->makeCurrent();
}

TEST(ModelContour, CornerMarksOfTheWidenedBox)
{
    auto mesh = std::make_shared<RenderMesh>("box");
    mesh->vertices() = {{1, 2, 3}, {11, 12, 13}, {11, 2, 3}};
    mesh->createSubMesh()->facets() = {0, 1, 2};
    mesh->updateBoundingBox();
    MeshModel model(mesh);
    (void)model.aabb();
    // The first two components widen the box on both sides: x runs from 1 - 1 = 0 to 11 + 1 = 12,
    // y from 2 - 2 = 0 to 12 + 2 = 14.
    const std::vector<float> v = model.contourVertices(bramesh::Vector3(1, 2, 5));
    ASSERT_EQ(v.size(), 16u * 3);
    // Sixteen points form eight line segments, two at each corner. Every segment is a quarter of
    // its side long: 12 / 4 = 3 along x and 14 / 4 = 3.5 along y, so the far ends fall at 9 and
    // 10.5.
    const float expected[16][2] = {{0, 0},   {3, 0},     {0, 0},   {0, 3.5f},  {0, 14},  {3, 14},
                                   {0, 14},  {0, 10.5f}, {12, 14}, {9, 14},    {12, 14}, {12, 10.5f},
                                   {12, 0},  {9, 0},     {12, 0},  {12, 3.5f}};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(v[3 * i], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[3 * i + 1], expected[i][1]) << i;
        // The marks lie just under the floor, whatever the box's height or the third component.
        EXPECT_FLOAT_EQ(v[3 * i + 2], -0.1f) << i;
    }
}

TEST_F(GLModels, AssimpSampleStlFilesDraw)
{
    // Read in place from the assimp test models: the capital extension and a
    // real scan.
    for (const char* file : {"/usr/share/assimp/models/STL/Wuson.stl", "/usr/share/assimp/models/STL/3DSMaxExport.STL"}) {
        SCOPED_TRACE(file);
        // The skip leaves the whole test and not just this round of the loop, so the second file
        // is not tried either.
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "assimp-testmodels is not installed";
        auto mesh = loadStl(file);
        ASSERT_TRUE(mesh);
        auto model = modelOf(mesh, Color(0.9f, 0.7f, 0.2f, 1));
        const bramesh::AABB box = model->aabb();
        const bramesh::Vector3 size = box.max - box.min;
        const bramesh::Vector3 centre = (box.min + box.max) * 0.5f;
        model->translate(bramesh::Vector3(-centre.x, -centre.y, -centre.z));
        setView(500.0f / std::max({size.x, size.y, size.z}), 0.0f);
        ctx->clear();
        testing::internal::CaptureStdout();
        model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
        testing::internal::GetCapturedStdout();
        int covered = 0;
        // Only the count of covered samples matters here; the set of colours is dropped.
        colours(*ctx, &covered);
        EXPECT_GT(covered, 300);
    }
}

TEST_F(GLModels, PointsEdgesAndOutlinePasses)
{
    auto model = modelOf(facingSquare(-100, -100, 100, 100), Color(0.2f, 0.4f, 0.6f, 1));
    // The square reaches 100 mm from the centre, and this is the pixel of its corner and of its
    // right and upper edges.
    const int corner = int(std::lround(128 + 100 * pixelsPerMm(1.0f)));
    const Color status = model->statusColor();
    testing::internal::CaptureStdout();
    // Points: the four corners in the status colour, nothing between them.
    model->render(DisplayMode::Points, ColorEffect::None, 1.0f);
    // Serves as a flag: it becomes 1 if one of the nine pixels around the corner has the status
    // colour, which allows for rounding of the point's position.
    float best = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const Color p = at(corner + dx, corner + dy);
            if (near(p, Color(status.r, status.g, status.b, 1), 0.02f))
                best = 1;
        }
    EXPECT_EQ(best, 1.0f);
    EXPECT_TRUE(near(at(128, 128), Color(0, 0, 0, 1)));
    // Bounding box: grey lines at the box.
    ctx->clear();
    model->render(DisplayMode::BoundingBox, ColorEffect::None, 1.0f);
    EXPECT_TRUE(near(at(128, 128), Color(0, 0, 0, 1)));
    // Outline: the surface marks the stencil; the widened silhouette shows
    // only outside it.
    ctx->clear();
    auto* gl = ctx->gl();
    // The visible surface comes first; the two passes after it leave its colour alone.
    model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    gl->glEnable(GL_STENCIL_TEST);
    gl->glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    gl->glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // With GL_NEVER every fragment fails the depth test, so the second operation, GL_REPLACE,
    // writes 1 to the stencil wherever the surface lies. Depth values stay untouched.
    gl->glDepthFunc(GL_NEVER);
    model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    // The colour mask must be open again, or the silhouette would not appear.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDepthFunc(GL_LESS);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
    // A pixel drawn by the silhouette is marked with 1 as well, so overlapping triangles cannot
    // draw it twice.
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    model->renderForStencil(bramesh::Vector2(12.0f / 256, 12.0f / 256), Color(1, 0.5f, 0, 1), 1.0f);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glEnable(GL_DEPTH_TEST);
    testing::internal::GetCapturedStdout();
    // The ring has to start right at the edge and end within 8 pixels of it.
    EXPECT_TRUE(near(at(corner + 1, 128), Color(1, 0.5f, 0, 1)));     // just outside
    EXPECT_TRUE(near(at(corner - 2, 128), Color(0.2f, 0.4f, 0.6f, 1))); // inside: the surface
    EXPECT_TRUE(near(at(corner + 8, 128), Color(0, 0, 0, 1)));        // beyond the ring
    ctx->save("outline");
}

TEST_F(GLModels, SliceContoursStandOnTheirFirstLayerHeight)
{
    // First layer at 20 mm: seen from the front the stack spans 20 to 25 mm,
    // placed by the model's transform alone.
    auto data = std::make_shared<bramesh::slc_data_t>();
    // Ten layers of 0.5 mm starting at 20 mm fill the heights up to 25 mm.
    data->minZ = 20.0f;
    data->thickness = 0.5f;
    for (int i = 0; i < 10; ++i)
        data->layers.push_back({{{-30, -1}, {30, -1}, {30, 1}, {-30, 1}, {-30, -1}}}); // thin: no perspective depth
    SlcModel model;
    model.setData(std::make_shared<RenderSlcData>(data));
    model.setColor(Color(0, 1, 0, 1), 0);
    setView(4.0f, 0.0f);
    const float ppm = pixelsPerMm(4.0f);
    testing::internal::CaptureStdout();
    model.renderForImage(1.0f);
    testing::internal::GetCapturedStdout();
    auto lit = [&](float z) { return at(128, int(std::lround(128 + z * ppm))).g > 0.1f; };
    // Heights below, inside and above the stack. After the shift by 10 mm it spans 30 to 35 mm, so
    // 22.5 must go dark and 32.5 light up.
    EXPECT_FALSE(lit(18.0f));
    EXPECT_TRUE(lit(22.5f));
    EXPECT_FALSE(lit(27.0f));
    // Moved up by 10 mm with the model.
    ctx->clear();
    model.translate(bramesh::Vector3(0, 0, 10));
    testing::internal::CaptureStdout();
    model.renderForImage(1.0f);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(lit(22.5f));
    EXPECT_TRUE(lit(32.5f));
}

TEST_F(GLModels, GradualEdgesRunFromBlueToRedWithHeight)
{
    // One upright edge through the model's height, placed 30 mm up by the
    // model's transform: blue at the bottom, yellow halfway, red at the top.
    auto mesh = std::make_shared<RenderMesh>("edge");
    // The edge joins the first two vertices; the third only completes a facet and lies off to the
    // side.
    mesh->vertices() = {{1, 0, 0}, {1, 0, 100}, {2, 0, 0}};
    auto sub = mesh->createSubMesh();
    sub->facets() = {0, 1, 2};
    sub->edges() = {0, 1};
    mesh->generateNormal();
    mesh->updateBoundingBox();
    auto model = modelOf(mesh, Color(1, 1, 1, 1));
    // The edge now runs from 30 to 130 mm. The colours must still follow the height within the
    // model, not the height above the floor.
    model->translate(bramesh::Vector3(0, 0, 30));
    setView(1.5f, 0.0f);
    const float ppm = pixelsPerMm(1.5f);
    const int x = int(128 + 1 * ppm);
    auto row = [&](float z) { return int(std::lround(128 + z * ppm)); };
    testing::internal::CaptureStdout();
    model->render(DisplayMode::GradualEdges, ColorEffect::None, 1.0f);
    testing::internal::GetCapturedStdout();
    const float factor = 0.7f; // neither hovered nor picked
    // Rows 31, 80 and 127 lie 1, 50 and 97 mm up the edge of 100 mm, close to the bottom, halfway,
    // and close to the top. The tolerances at both ends are wider, as the colour there has already
    // moved a little from pure blue or red.
    EXPECT_TRUE(near(at(x, row(31)), Color(0, 0.07f * factor, factor * 0.93f, 1), 0.08f));
    EXPECT_TRUE(near(at(x, row(80)), Color(factor, factor, 0, 1), 0.05f));
    const Color top = at(x, row(127));
    EXPECT_TRUE(near(top, Color(factor, 0, 0.12f * factor, 1), 0.08f)) << top.r << " " << top.g << " " << top.b;
    EXPECT_TRUE(near(at(x, row(20)), Color(0, 0, 0, 1))); // below the moved edge
}
