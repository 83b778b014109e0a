// Loading every supported kind of file and writing models back.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ModelManagerImpl.h"
#include <graph_model/LoadNotes.h>
#include <graph_model/ModelParsers.h>
#include "StepFixtures.h"
#include "TestScene.h"
#include "bramesh/SlcParser.h"
#include "graph/GraphFactory.h"
#include "graph/Material.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcModel.h"
#include "logging/PrivateTempDir.h"
#include "slice/PrxParam.h"

namespace graph::test {
namespace {

const QString kData = QStringLiteral(TES_TEST_DATA_DIR);

// Receives the progress reports of the running test. The callback is a plain function, so it
// reaches the fixture's vector through this pointer; null means that reports are dropped.
std::vector<int>* g_percents = nullptr;
void recordPercent(int percent, void*)
{
    if (g_percents)
        g_percents->push_back(percent);
}

// Gives each test its own model manager, temporary directory and list of progress reports. Files
// written through dir vanish with the fixture.
class ModelFilesTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        std::string error;
        const auto base = tes::log::privateTempDir(error);
        dir = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "modelfiles-XXXXXX").string()));
        ASSERT_TRUE(dir->isValid());
        g_percents = &percents;
    }
    // The pointer is cleared before the fixture and its vector go away, so a later report finds
    // null and not a dangling vector.
    void TearDown() override
    {
        g_percents = nullptr;
        SceneTest::TearDown();
    }

    // Loads one file with progress recorded in percents. start and final bound the range the
    // reports should cover, and an empty ask leaves the loader without anyone to question about
    // scaling.
    int load(const QString& path, std::vector<ModelPtr>& models, bool& isError,
             std::function<bool(const QString&)> ask = {}, int start = 0, int final = 100)
    {
        return mgr->loadModel(models, isError, path, recordPercent, nullptr, start, final, std::move(ask));
    }

    // Writes a cube as binary STL and returns its path. The save is checked with EXPECT, since
    // ASSERT cannot be used in a function that returns a value, so the path comes back even after
    // a failed save.
    QString writeCubeStl(float size, const QString& name)
    {
        auto cube = std::make_shared<MeshModel>(Simple3DObject::makeCubic(size));
        const QString path = dir->filePath(name);
        EXPECT_EQ(mgr->saveMesh(path, {cube}, true, nullptr, nullptr), 0);
        return path;
    }

    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
    std::unique_ptr<QTemporaryDir> dir;
    std::vector<int> percents;
};

// What a load refused its file for, or passed over, is there for the
// caller to tell the user; each load starts with no notes.
TEST_F(ModelFilesTest, LoadsLeaveNotesOfWhyAndWhatWasPassedOver)
{
    QFile sheet(dir->filePath("sheet.wrl"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    // The box is 10 by 10 but just 0.005 high, which is what the FlatOrTooSmall case relies on.
    sheet.write("#VRML V2.0 utf8\nShape { geometry Box { size 10 10 0.005 } }\n");
    sheet.close();
    struct Case {
        const char* name;
        QString path;
        int result;
        std::vector<LoadNote> notes;
    };
    // Notes and results are independent: the file with doubled metadata loads with a note, while
    // the last one is refused without any. The sound file follows a case that leaves a note, so a
    // note carried over would show there.
    const Case cases[] = {
        {"flat sheet, size check on", sheet.fileName(), 1, {LoadNote::FlatOrTooSmall}},
        {"metadata named twice", kData + "/3mf/metadata/meta_twice.3mf", 0, {LoadNote::MalformedMetadata}},
        {"sound file", kData + "/3mf/box.3mf", 0, {}},
        {"damaged for another reason", kData + "/3mf/refused/mixed_pid.3mf", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ModelPtr> models;
        bool isError = false;
        EXPECT_EQ(load(c.path, models, isError), c.result);
        EXPECT_EQ(mgr->lastLoadNotes(), c.notes);
        // Models come back exactly when the result is 0.
        EXPECT_EQ(models.empty(), c.result != 0);
    }
    // A load of several files keeps the notes of each.
    std::vector<std::vector<ModelPtr>> lists;
    bool isError = false;
    // The refused first file does not end the loop over the files, and the notes stand in the
    // order of the paths.
    mgr->loadModels(lists, isError, {sheet.fileName(), kData + "/3mf/metadata/meta_twice.3mf"}, nullptr, nullptr);
    EXPECT_EQ(mgr->lastLoadNotes(), (std::vector<LoadNote>{LoadNote::FlatOrTooSmall, LoadNote::MalformedMetadata}));
}

// Positions that are NaN or infinite never enter the program: a file holding
// them is refused with that reason, alone or among others, so the check, the
// repair and the slice only ever get finite positions.
TEST_F(ModelFilesTest, NonFinitePositionsNeverReachTheCheckRepairOrSlice)
{
    const QString cube = writeCubeStl(20.0f, "cube.stl");
    QFile source(cube);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray good = source.readAll();
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir->filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The cube with one coordinate of one corner replaced.
    const auto withCoordinate = [&](const QString& name, int record, int coordinate, float value) {
        QByteArray bytes = good;
        std::memcpy(bytes.data() + 84 + 50 * record + 12 + 4 * coordinate, &value, 4);
        return writeFile(name, bytes);
    };
    const QString nan = withCoordinate("nan.stl", 0, 0, std::nanf(""));
    const QString inf = withCoordinate("inf.stl", 7, 8, -INFINITY);
    // The third vertex has a y that is not a number, and three of the four faces use it.
    const QString obj = writeFile("nan.obj", "v 0 0 0\nv 10 0 0\nv 0 nan 0\nv 0 0 10\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n");
    const QString placed = kData + "/nonfinite/nan_transform.3mf";
    for (const QString& path : {nan, inf, obj, placed}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared first, so the fault taken after the load can come from this file alone.
        graph::model::clearLoadNotes();
        std::vector<ModelPtr> models;
        bool isError = false;
        EXPECT_EQ(load(path, models, isError), 1);
        EXPECT_TRUE(models.empty());
        EXPECT_EQ(graph::model::takeLoadNotes().fault, graph::model::LoadFault::NonFiniteCoordinates);
    }

    std::vector<std::vector<ModelPtr>> lists;
    bool isError = true;
    // Four of the five files are refused, yet the call succeeds because the cube loads. Refused
    // files leave no empty list behind, hence one list with one model.
    ASSERT_EQ(mgr->loadModels(lists, isError, {nan, cube, inf, obj, placed}, nullptr, nullptr), 0);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 1u);
    ModelPtr model = lists[0][0];
    const auto finite = [](const bramesh::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    const auto& vertices = std::dynamic_pointer_cast<MeshModel>(model)->getModelMesh()->vertices();
    // An STL stores 36 corners for the 12 facets; the loader has merged them into the cube's 8.
    EXPECT_EQ(vertices.size(), 8u);
    EXPECT_TRUE(std::all_of(vertices.begin(), vertices.end(), finite));
    // The check comes before the question about errors, because a model that was never checked can
    // count as faulty.
    EXPECT_EQ(mgr->checkModelsErr({model}, nullptr, nullptr), 0);
    EXPECT_FALSE(mgr->isMeshError(model));
    EXPECT_EQ(mgr->repairMesh({model}, nullptr, nullptr), 0);
    // save2Slc takes no models, so the cube has to be in the scene to be sliced.
    scene()->addModel(model, false);
    const QString slices = dir->filePath("cube.slc");
    ASSERT_EQ(mgr->save2Slc(slices, PrxParam{}, 1.0f, nullptr, nullptr), 0);
    bramesh::slc_data_t back;
    ASSERT_EQ(bramesh::SlcParser::loadSlc(back, slices.toStdString(), nullptr, nullptr), 0);
    // The cube is 20 mm high and the call passes 1.0, so about 20 layers are expected and one may
    // be missing. The bound also keeps the loop below from passing on an empty file.
    EXPECT_GE(back.layers.size(), 19u);
    for (const auto& layer : back.layers)
        for (const auto& contour : layer)
            EXPECT_TRUE(bramesh::isSaneContour(contour));
}

TEST_F(ModelFilesTest, EveryExtensionOnRealFiles)
{
    // A models value of 0 beside result 0 stands for any number above one; beside another result
    // no models are expected at all.
    struct Case
    {
        QString path;
        int result;
        std::size_t models;
        int sourceKind;
        bool assembled;
    };
    // Result 1 goes with a file that is missing, 4 with an extension the loader does not take. The
    // upper-case .STL entry shows that the case of the extension does not matter. The entries
    // under /usr/share need the sample models of assimp installed on the machine.
    const Case cases[] = {
        {kData + "/stl/Spider_binary.stl", 0, 1, 0, false},
        {kData + "/stl/Spider_ascii.stl", 0, 1, 0, false},
        {kData + "/stl/3DSMaxExport.STL", 0, 1, 0, false},
        {kData + "/stl/prusa-shapes/torus.stl", 0, 1, 0, false},
        {kData + "/obj/box.obj", 0, 1, 0, false},
        {kData + "/3mf/box.3mf", 0, 1, 0, false},
        {kData + "/3mf/multiple_cylinders.3mf", 0, 0, 0, true},
        {kData + "/gltf2/BoxTextured-glTF-Binary/BoxTextured.glb", 0, 1, 0, false},
        {kData + "/gltf2/BoxTextured-glTF/BoxTextured.gltf", 0, 1, 0, false},
        {"/usr/share/assimp/models/PLY/cube.ply", 0, 1, 0, false},
        {"/usr/share/assimp/models/STL/Wuson.stl", 0, 1, 0, false},
        {kData + "/stl/no-such-file.stl", 1, 0, 0, false},
        {kData + "/3mf/no-such-file.3mf", 1, 0, 0, false},
        {kData + "/stl/LICENSE.txt", 4, 0, 0, false},
        // A format the router does not take is refused before any reading
        // (this one would ask for about 16 GB).
        {"/usr/share/assimp/models/invalid/OutOfMemory.off", 4, 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<ModelPtr> models;
        // Starts out true, against the usual value, so the load does not depend on a cleared flag.
        bool isError = true;
        EXPECT_EQ(load(c.path, models, isError), c.result) << c.path.toStdString();
        // The last model file is compared after successful loads alone; what a refused load leaves
        // there is not tested here.
        if (c.result != 0) {
            EXPECT_TRUE(models.empty());
            continue;
        }
        if (c.models > 0)
            EXPECT_EQ(models.size(), c.models) << c.path.toStdString();
        else
            EXPECT_GT(models.size(), 1u) << c.path.toStdString();
        for (const auto& m : models) {
            EXPECT_EQ(m->sourceKind(), c.sourceKind);
            // The comparison runs both ways: parts of the multi-part file must be marked as
            // assembled, single models must not be.
            EXPECT_EQ(m->assembledAttr() == ModelAssembledAttr::Assembled, c.assembled) << c.path.toStdString();
            EXPECT_EQ(m->fileName(), c.path.toStdString());
            auto mesh = PublicFunc::modelToMeshModel(m);
            ASSERT_TRUE(mesh);
            EXPECT_GT(mesh->getModelMesh()->facetCount(), 0u);
        }
        EXPECT_EQ(mgr->getLastModelFile(), c.path);
    }
}

TEST_F(ModelFilesTest, StlPercentsFollowTheCallersRange)
{
    std::vector<ModelPtr> models;
    bool isError = false;
    ASSERT_EQ(load(kData + "/stl/Spider_binary.stl", models, isError, {}, 0, 50), 0);
    // Guards the iterator arithmetic below, which would leave the vector with fewer than four
    // reports.
    ASSERT_GE(percents.size(), 4u);
    const std::vector<int> tail(percents.end() - 4, percents.end());
    // The closing steps are fixed for the range 0 to 50 and end on the caller's final value, not
    // on 100.
    EXPECT_EQ(tail, (std::vector<int>{45, 47, 48, 50}));
    // Reading the file must stay at or below 45, so that the four closing reports never step
    // backwards.
    for (std::size_t i = 0; i + 4 < percents.size(); ++i)
        EXPECT_LE(percents[i], 45);
    EXPECT_EQ(models.front()->name(), "Spider_binary.stl");
}

// Thin along an axis is asked about only while the longest side is under the
// 30 mm the answer scales to: a plate or a coin drawn in millimetres would
// otherwise shrink.
TEST_F(ModelFilesTest, SmallModelsScaleUpOnlyWhenAskedAndNeverShrink)
{
    // Saves one mesh and returns its path; the extension in name picks the format.
    const auto save = [&](const std::shared_ptr<RenderMesh>& mesh, const char* name) {
        const QString path = dir->filePath(QString::fromLatin1(name));
        EXPECT_EQ(mgr->saveMesh(path, {std::make_shared<MeshModel>(mesh)}, true, nullptr, nullptr), 0);
        return path;
    };
    const QString cube = save(Simple3DObject::makeCubic(2.0f), "small.stl");
    const QString tiny = save(Simple3DObject::makeCuboid(3.0f, 2.0f, 1.0f), "tiny.stl");
    const QString plate = save(Simple3DObject::makeCuboid(100.0f, 60.0f, 3.0f), "plate.stl");
    const QString plate3mf = save(Simple3DObject::makeCuboid(100.0f, 60.0f, 3.0f), "plate.3mf");
    const QString disc = save(Simple3DObject::makeCylinder(20.0f, 2.0f, 64), "disc.stl");
    const QString edgeUnder = save(Simple3DObject::makeCuboid(29.9f, 20.0f, 3.0f), "under30.stl");
    const QString edgeAt = save(Simple3DObject::makeCuboid(30.0f, 20.0f, 3.0f), "at30.stl");
    // An absent callback is a case of its own: nobody can agree to the scaling, so the model must
    // keep its size.
    enum class Ask { Yes, No, NoCallback };
    // asked tells whether the question must come up, exactly once; longest is the longest side
    // expected after the load.
    struct Case
    {
        const char* name;
        QString path;
        Ask ask;
        bool asked;
        float longest;
    };
    // Scaling brings the longest side to 30: the 2 mm cube grows by 15, the 3 x 2 x 1 block by 10.
    // The last two entries sit on either side of the limit: 29.9 is asked about and grows to 30,
    // exactly 30 is not. The disc is built with radius 20, so its longest side is 40.
    const Case cases[] = {
        {"2 mm cube, yes", cube, Ask::Yes, true, 30.0f},
        {"2 mm cube, no", cube, Ask::No, true, 2.0f},
        {"2 mm cube, no question to ask", cube, Ask::NoCallback, false, 2.0f},
        {"3 x 2 x 1, yes", tiny, Ask::Yes, true, 30.0f},
        {"3 x 2 x 1, no", tiny, Ask::No, true, 3.0f},
        {"100 x 60 x 3 plate", plate, Ask::Yes, false, 100.0f},
        {"100 x 60 x 3 plate, 3MF", plate3mf, Ask::Yes, false, 100.0f},
        {"40 x 2 disc", disc, Ask::Yes, false, 40.0f},
        {"29.9 mm long, 3 mm thin", edgeUnder, Ask::Yes, true, 30.0f},
        {"30 mm long, 3 mm thin", edgeAt, Ask::Yes, false, 30.0f},
    };
    for (const Case& c : cases) {
        // Loads compare their meshes with those in the scene, so each case starts with an empty
        // one.
        scene()->clearModel();
        int questions = 0;
        std::function<bool(const QString&)> ask;
        if (c.ask != Ask::NoCallback)
            ask = [&questions, yes = c.ask == Ask::Yes](const QString&) {
                // Counted because a question put twice would be as wrong as one left out.
                ++questions;
                return yes;
            };
        std::vector<ModelPtr> models;
        bool isError = false;
        ASSERT_EQ(load(c.path, models, isError, ask), 0) << c.name;
        ASSERT_FALSE(models.empty()) << c.name;
        EXPECT_EQ(questions, c.asked ? 1 : 0) << c.name;
        const bramesh::Vector3 size = models.front()->aabb().getSize();
        // The tolerance has to stay well below 0.1, or the 29.9 mm model would pass without having
        // been scaled.
        EXPECT_NEAR(std::max({size.x, size.y, size.z}), c.longest, 2e-3f) << c.name;
    }
}

TEST_F(ModelFilesTest, ThreeMfScalesThroughTheImportMatrices)
{
    // The longest side is 10, so a yes to the question gives the factor 30 / 10 = 3.
    auto a = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(10.0f, 10.0f, 3.0f));
    const QString path = dir->filePath("flat.3mf");
    ASSERT_EQ(mgr->saveMesh(path, {a}, true, nullptr, nullptr), 0);
    std::vector<ModelPtr> models;
    bool isError = false;
    ASSERT_EQ(load(path, models, isError, [](const QString&) { return true; }), 0);
    ASSERT_EQ(models.size(), 1u);
    auto mesh = PublicFunc::modelToMeshModel(models.front());
    // The vertices keep their size; the import matrix carries the factor 3.
    EXPECT_NEAR(mesh->getModelMesh()->boundingBox().getSize().x, 10.0f, 1e-3f);
    EXPECT_NEAR(models.front()->initMatrix()[0][0], 3.0f, 1e-4f);
    // The model's box includes the import matrix, unlike the mesh's own box above: 10 times 3
    // gives 30.
    EXPECT_NEAR(models.front()->aabb().getSize().x, 30.0f, 1e-3f);
}

TEST_F(ModelFilesTest, IdenticalMeshIsSharedWithTheScene)
{
    std::vector<ModelPtr> first, second;
    bool isError = false;
    ASSERT_EQ(load(kData + "/stl/Spider_binary.stl", first, isError), 0);
    auto owner = PublicFunc::modelToMeshModel(first.front());
    // Marks the owner as faulty before the second load, so that the isError expected below shows
    // the known fault being reported for the shared mesh.
    owner->setError(ErrorFlag{1});
    // The owner must be in the scene before the second load, since sharing looks for an equal mesh
    // there.
    scene()->addModel(owner, false);
    ASSERT_EQ(load(kData + "/stl/Spider_binary.stl", second, isError), 0);
    auto copy = PublicFunc::modelToMeshModel(second.front());
    // Compares pointers, not contents: both models hold the very same mesh.
    EXPECT_EQ(copy->getModelMesh(), owner->getModelMesh());
    EXPECT_TRUE(isError);
    // Sharing stops at the mesh; the second model is still a model of its own with its own
    // sequence number.
    EXPECT_NE(copy->sequence(), owner->sequence());
}

TEST_F(ModelFilesTest, StepFilesOfOneAndSeveralParts)
{
    const std::string one = dir->filePath("box.step").toStdString();
    const std::string pair = dir->filePath("pair.stp").toStdString();
    // The two files also cover both extensions, .step and .stp.
    ASSERT_TRUE(modeltest::writeColouredBoxStep(one));
    ASSERT_TRUE(modeltest::writeAssemblyStep(pair));
    std::vector<ModelPtr> single, several;
    bool isError = false;
    ASSERT_EQ(load(QString::fromStdString(one), single, isError), 0);
    ASSERT_EQ(single.size(), 1u);
    // A single part takes the name of its file, in contrast to the parts of an assembly below.
    EXPECT_EQ(single.front()->name(), "box.step");
    EXPECT_EQ(single.front()->sourceKind(), 2);
    EXPECT_NE(single.front()->assembledAttr(), ModelAssembledAttr::Assembled);
    ASSERT_EQ(load(QString::fromStdString(pair), several, isError), 0);
    ASSERT_EQ(several.size(), 2u);
    // The parts keep the names the reader gave them.
    EXPECT_TRUE(QString::fromStdString(several[0]->name()).endsWith("A"));
    EXPECT_TRUE(QString::fromStdString(several[1]->name()).endsWith("B"));
    for (const auto& m : several) {
        EXPECT_EQ(m->assembledAttr(), ModelAssembledAttr::Assembled);
        EXPECT_EQ(m->sourceKind(), 2);
    }
}

// The parts of a styled assembly reach the scene with the colours of their
// faces: a material per style on the render mesh, drawn in material mode;
// a part without any style keeps the default colour.
TEST_F(ModelFilesTest, StepStylesReachTheModels)
{
    const std::string path = dir->filePath("styled.step").toStdString();
    ASSERT_TRUE(modeltest::writeStyledAssemblyStep(path, modeltest::StepStyles::Assembly));
    std::vector<ModelPtr> models;
    bool isError = false;
    ASSERT_EQ(load(QString::fromStdString(path), models, isError), 0);
    ASSERT_EQ(models.size(), 2u);
    // Triangle colours by height of the triangle's corners: the box's and the
    // cylinder's top faces lie at z = 10.
    auto colours = [](const ModelPtr& model) {
        std::map<std::string, std::set<std::string>> out;
        auto* meshModel = dynamic_cast<MeshModel*>(model.get());
        // Anything without a mesh gives an empty map, which matches neither expectation below.
        if (!meshModel || !meshModel->getModelMesh())
            return out;
        const RenderMesh& mesh = *meshModel->getModelMesh();
        for (const auto& sub : mesh.subMeshes()) {
            // Stays in place for a sub-mesh without a material, so that an unstyled part can be
            // told from a black one.
            std::string c = "none";
            if (const auto material = sub->material())
                c = QString("%1 %2 %3")
                        .arg(double(material->color().r))
                        .arg(double(material->color().g))
                        .arg(double(material->color().b))
                        .toStdString();
            const auto& f = sub->facets();
            for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
                // All three corners must lie at z = 10. A side triangle with two corners on the
                // upper edge therefore counts as rest.
                bool top = true;
                for (std::size_t k = 0; k < 3; ++k)
                    top = top && std::abs(mesh.vertices()[f[i + k]].z - 10.0f) < 1e-4f;
                out[top ? "top" : "rest"].insert(c);
            }
        }
        return out;
    };
    using Places = std::map<std::string, std::set<std::string>>;
    // The first part is red on all faces, the second has no material anywhere.
    EXPECT_EQ(colours(models[0]), (Places{{"top", {"1 0 0"}}, {"rest", {"1 0 0"}}}));
    EXPECT_EQ(colours(models[1]), (Places{{"top", {"none"}}, {"rest", {"none"}}}));
    // The colour mode has to follow the styles, since materials on the mesh are not shown in
    // uniform mode.
    EXPECT_EQ(models[0]->colorMode(), ColorMode::Texture);
    EXPECT_EQ(models[1]->colorMode(), ColorMode::Uniform);
}

TEST_F(ModelFilesTest, ContourFilesLoadAndWriteBack)
{
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->thickness = 0.1f;
    // Five layers, each with one 10 mm square whose first point is repeated at the end to close
    // the contour.
    for (int l = 0; l < 5; ++l)
        data->layers.push_back({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}});
    const std::string path = dir->filePath("part.slc").toStdString();
    ASSERT_EQ(bramesh::SlcParser::saveSlc(path, *data, bramesh::Matrix4::identity, nullptr, nullptr), 0);
    std::vector<ModelPtr> models;
    bool isError = true;
    ASSERT_EQ(load(QString::fromStdString(path), models, isError), 0);
    ASSERT_EQ(models.size(), 1u);
    // Two separate numbers that both happen to be 1 for a contour model: the kind of its source
    // and its model type.
    EXPECT_EQ(models.front()->sourceKind(), 1);
    EXPECT_EQ(mgr->getModelType(models.front()), 1);
    ModelInfo info;
    mgr->getModelInfo(models.front(), info, false);
    EXPECT_EQ(info.layerCount, 5);

    // Export with a mesh model first: only contour models are written.
    auto mesh = std::make_shared<MeshModel>(Simple3DObject::makeCubic(5.0f));
    const QString out = dir->filePath("out.slc");
    // The mesh model stands first and the contour model is listed twice; neither may make the
    // export fail.
    EXPECT_EQ(mgr->saveSlc(out, {mesh, models.front(), models.front()}, nullptr, nullptr), 0);
    bramesh::slc_data_t back;
    EXPECT_EQ(bramesh::SlcParser::loadSlc(back, out.toStdString(), nullptr, nullptr), 0);
    EXPECT_FALSE(back.layers.empty());

    // Two thicknesses cannot share one file.
    auto other = std::make_shared<bramesh::slc_data_t>(*data);
    other->thickness = 0.2f;
    auto second = std::make_shared<SlcModel>();
    second->setData(std::make_shared<RenderSlcData>(other));
    const QString mixed = dir->filePath("mixed.slc");
    // The layers are 0.1 and 0.2 thick. The export is refused with its own code, and no partial
    // file may remain.
    EXPECT_EQ(mgr->saveSlc(mixed, {models.front(), second}, nullptr, nullptr), -2);
    EXPECT_FALSE(QFile::exists(mixed));

    // A damaged contour file fails the load, it does not throw.
    QFile damaged(dir->filePath("damaged.slc"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text begins like a contour file and breaks off before any layer data.
    damaged.write("-SLCVER 2.0 -UNIT MM");
    damaged.close();
    std::vector<ModelPtr> none;
    EXPECT_EQ(load(damaged.fileName(), none, isError), 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(ModelFilesTest, MeshExportsReadBack)
{
    // Three different side lengths, so that swapped axes would show in the height checked after
    // reading back.
    auto cube = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(10.0f, 20.0f, 30.0f));
    cube->translate({5.0f, 0.0f, 0.0f});
    struct Case
    {
        const char* name;
        bool binary;
        int result;
        bool readable;
    };
    // readable also says whether a file is expected on disk. The .bram entry returns 0 and leaves
    // none, the .ply entry is refused with 4. Mixed and upper-case extensions must work like
    // lower-case ones.
    const Case cases[] = {
        {"part.stl", true, 0, true},  {"part_ascii.stl", false, 0, true}, {"part.OBJ", true, 0, true},
        {"part.3MF", true, 0, true},  {"part.bram", true, 0, false},      {"part.ply", true, 4, false},
    };
    for (const Case& c : cases) {
        const QString path = dir->filePath(c.name);
        EXPECT_EQ(mgr->saveMesh(path, {cube}, c.binary, nullptr, nullptr), c.result) << c.name;
        EXPECT_EQ(QFile::exists(path), c.readable) << c.name;
        if (!c.readable)
            continue;
        std::vector<ModelPtr> back;
        bool isError = false;
        ASSERT_EQ(load(path, back, isError), 0) << c.name;
        int facets = 0;
        mgr->getModelsTriCnt(back, facets);
        // Six sides of two triangles each, whatever the format.
        EXPECT_EQ(facets, 12) << c.name;
        EXPECT_NEAR(back.front()->aabb().getSize().z, 30.0f, 1e-3f) << c.name;
    }
}

TEST_F(ModelFilesTest, LoadingSeveralFilesSharesTheRange)
{
    std::vector<std::vector<ModelPtr>> lists;
    // Starts as true, so the false expected at the end has to be set by the call itself.
    bool isError = true;
    const QStringList paths{kData + "/stl/Spider_binary.stl", kData + "/stl/missing.stl", kData + "/3mf/box.3mf"};
    EXPECT_EQ(mgr->loadModels(lists, isError, paths, recordPercent, nullptr), 0);
    // The missing file in the middle is skipped: the call still returns 0 and gives two lists for
    // three paths.
    EXPECT_EQ(lists.size(), 2u);
    ASSERT_FALSE(percents.empty());
    EXPECT_LE(percents.back(), 100);
    // Each of the three files gets a third of the range, so the first one ends at 100 / 3, cut to
    // 33.
    EXPECT_NE(std::find(percents.begin(), percents.end(), 33), percents.end());
    EXPECT_FALSE(isError);
}

TEST_F(ModelFilesTest, ErrorFlagsWithAutomaticChecking)
{
    mgr->setCheckErrAuto(true);
    std::vector<ModelPtr> open, closed;
    bool isError = false;
    ASSERT_EQ(load(kData + "/stl/sphereWithHole.stl", open, isError), 0);
    EXPECT_TRUE(isError);
    // A flag value of 1 marks a faulty mesh and 2 one that was checked and found closed.
    EXPECT_EQ(PublicFunc::modelToMeshModel(open.front())->errorFlag().value, 1);
    ASSERT_EQ(load(kData + "/stl/prusa-shapes/box.stl", closed, isError), 0);
    // isError was left true by the load before, so this also shows that a load resets it.
    EXPECT_FALSE(isError);
    EXPECT_EQ(PublicFunc::modelToMeshModel(closed.front())->errorFlag().value, 2);

    // Without automatic checking a model never checked counts as faulty
    // once asked, and stays so.
    mgr->setCheckErrAuto(false);
    auto fresh = std::make_shared<MeshModel>(Simple3DObject::makeCubic(5.0f));
    EXPECT_TRUE(mgr->isMeshError(fresh));
    EXPECT_EQ(fresh->errorFlag().value, 1);
    // Asked a second time, the answer comes out the same with the flag now set to 1.
    EXPECT_TRUE(mgr->isMeshError(fresh));
    // Contour models have no mesh to be faulty, so they are never reported, even unchecked.
    EXPECT_FALSE(mgr->isMeshError(std::make_shared<SlcModel>()));
}

TEST_F(ModelFilesTest, AnyFaultyModelMarksTheWholeLoad)
{
    mgr->setCheckErrAuto(true);
    std::vector<ModelPtr> open;
    bool isError = false;
    ASSERT_EQ(load(kData + "/stl/sphereWithHole.stl", open, isError), 0);
    ASSERT_TRUE(isError);
    // A 3MF whose first model is open and whose last one is closed.
    auto closed = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    closed->translate({60.0f, 0.0f, 0.0f});
    const QString path = dir->filePath("mixed.3mf");
    // The order matters: with the faulty model first, a flag overwritten by each model in turn
    // would end up clean.
    ASSERT_EQ(mgr->saveMesh(path, {open.front(), closed}, true, nullptr, nullptr), 0);
    std::vector<ModelPtr> models;
    ASSERT_EQ(load(path, models, isError), 0);
    ASSERT_EQ(models.size(), 2u);
    // Confirms that the last model really is clean, so the error expected next can come from the
    // first one alone.
    EXPECT_EQ(PublicFunc::modelToMeshModel(models.back())->errorFlag().value, 2);
    EXPECT_TRUE(isError);
    // Several files: a faulty first file is not hidden by a clean last one.
    std::vector<std::vector<ModelPtr>> lists;
    // The same order across files: the sphere with the hole comes first, the closed box last.
    EXPECT_EQ(mgr->loadModels(lists, isError,
                              {kData + "/stl/sphereWithHole.stl", kData + "/stl/prusa-shapes/box.stl"}, nullptr,
                              nullptr),
              0);
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_TRUE(isError);
}

// Every model of a 3MF file is named after the file, whatever its object
// is called, and none is left without a name.
TEST_F(ModelFilesTest, ThreeMfModelsAreNamedAfterTheFile)
{
    auto named = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    // One object has a name of its own and the other has none, so both ways of missing the file
    // name are covered.
    named->getModelMesh()->setName("Wheel");
    auto unnamed = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    unnamed->getModelMesh()->setName("");
    unnamed->translate({30.0f, 0.0f, 0.0f});
    const QString path = dir->filePath("parts.3mf");
    ASSERT_EQ(mgr->saveMesh(path, {named, unnamed}, true, nullptr, nullptr), 0);
    std::vector<ModelPtr> models;
    bool isError = false;
    ASSERT_EQ(load(path, models, isError), 0);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]->name(), "parts.3mf");
    EXPECT_EQ(models[1]->name(), "parts.3mf");
    // With equal names, the sequence number is what still tells the two models apart.
    EXPECT_NE(models[0]->sequence(), models[1]->sequence());
}

TEST_F(ModelFilesTest, ProjectFileRoundTrip)
{
    // savePrm takes no models and writes what the scene holds, so the cube is added there first.
    auto cube = addCube(10.0f);
    cube->setName("cube.stl");
    const QString path = dir->filePath("scene.zqm");
    EXPECT_EQ(mgr->savePrm(path, QString(), nullptr, nullptr), 0);
    std::vector<ModelPtr> models;
    EXPECT_EQ(mgr->loadPrm(models, path, nullptr, nullptr), 0);
    // The scene held a single cube, so exactly one model must come back from the project file.
    ASSERT_EQ(models.size(), 1u);
    std::vector<ModelPtr> none;
    // A missing project file is reported through the result, with a separate list so that the
    // models loaded above play no part.
    EXPECT_EQ(mgr->loadPrm(none, dir->filePath("missing.zqm"), nullptr, nullptr), 1);
    // A preview that cannot be read is a failure, not a success.
    EXPECT_EQ(mgr->savePrm(dir->filePath("other.zqm"), dir->filePath("no-preview.png"), nullptr, nullptr), 1);
}

} // namespace
} // namespace graph::test
