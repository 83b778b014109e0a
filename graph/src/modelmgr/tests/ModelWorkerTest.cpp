// The repair adapter, the inspection client, the voxel check and the
// automatic repair against a stand-in worker that speaks the wire files:
// it sends a repair input back unchanged and reports one-face edges as a
// hole.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include "ModelManagerImpl.h"
#include "PlacedStl.h"
#include "RepairPipelineAdapter.h"
#include "TestScene.h"
#include "VelmoraInspection.h"
#include "graph/GraphFactory.h"
#include "graph/Material.h"
#include "graph/SlcModel.h"
#include "logging/PrivateTempDir.h"

namespace graph::test {
namespace {

const QString kData = QStringLiteral(TES_TEST_DATA_DIR);

// Collects progress through the callback's user argument, so no global is needed. The object has
// to outlive the call it is passed to, including a call made from another thread.
struct Recorder
{
    std::vector<int> percents;
    static void callback(int percent, void* user) { static_cast<Recorder*>(user)->percents.push_back(percent); }
};

class ModelWorkerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        std::string error;
        const auto base = tes::log::privateTempDir(error);
        dir = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "modelworker-XXXXXX").string()));
        ASSERT_TRUE(dir->isValid());
        seen = dir->filePath("seen.txt");
        // Environment variables belong to the whole process and are inherited by the workers it
        // starts. The path is therefore set before any worker runs, and the switches are cleared
        // so that a value from outside cannot change a test.
        qputenv("FAKE_TOLVIK_SEEN", seen.toLocal8Bit());
        qunsetenv("FAKE_TOLVIK_EXIT");
        qunsetenv("FAKE_TOLVIK_REVERSED");
        qunsetenv("FAKE_TOLVIK_SLIVER");
    }
    void TearDown() override
    {
        qunsetenv("FAKE_TOLVIK_EXIT");
        qunsetenv("FAKE_TOLVIK_REVERSED");
        qunsetenv("FAKE_TOLVIK_SLIVER");
        qunsetenv("FAKE_TOLVIK_SEEN");
        SceneTest::TearDown();
    }

    // Returns the first model without adding it to the scene, or null if none was loaded. Tests
    // that need the model in the scene add it themselves.
    std::shared_ptr<MeshModel> load(const QString& path)
    {
        std::vector<ModelPtr> models;
        bool isError = false;
        EXPECT_EQ(mgr->loadModel(models, isError, path, nullptr, nullptr, 0, 100, {}), 0);
        return models.empty() ? nullptr : PublicFunc::modelToMeshModel(models.front());
    }

    // Reads numbers until the first text that is not one, and gives an empty list if the file does
    // not exist. By the tests below, entries 1 to 3 are the corners of the first triangle, 4 to 6
    // the lower corner of the bounds and 7 to 9 the upper one.
    std::vector<float> seenValues() const
    {
        std::ifstream in(seen.toStdString());
        std::vector<float> values;
        float v;
        while (in >> v)
            values.push_back(v);
        return values;
    }

    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
    ModelManagerImpl* impl() { return dynamic_cast<ModelManagerImpl*>(mgr.get()); }
    std::unique_ptr<QTemporaryDir> dir;
    QString seen;
};

TEST_F(ModelWorkerTest, TranslationNeverReachesTheWorker)
{
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(10.0f, 20.0f, 30.0f));
    model->translate({100.0f, -50.0f, 7.0f});
    model->scale({2.0f, 1.0f, 1.0f}, ScalePolicy::None, bramesh::Vector3());
    // A copy of the vertices, not a reference, so the comparison at the end is with the values
    // from before the repair.
    const auto before = model->getModelMesh()->vertices();
    std::shared_ptr<RenderMesh> result;
    ASSERT_EQ(repairWithVelmora(model, result, nullptr, nullptr, RepairOptions()), 0);
    const auto s = seenValues();
    // The cuboid of 10 x 20 x 30 is doubled along x, so the worker should see 20 x 20 x 30 around
    // the origin: x from -10 to 10, y from -10, z up to 15. The shift by (100, -50, 7) must not
    // show in the bounds.
    ASSERT_EQ(s.size(), 10u);
    // Centred at the origin, scaled as placed.
    EXPECT_NEAR(s[4], -10.0f, 1e-4f);
    EXPECT_NEAR(s[7], 10.0f, 1e-4f);
    EXPECT_NEAR(s[5], -10.0f, 1e-4f);
    EXPECT_NEAR(s[9], 15.0f, 1e-4f);
    // Back in the model's own coordinates.
    ASSERT_TRUE(result);
    ASSERT_EQ(result->vertices().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        expectVecNear(result->vertices()[i], before[i], 1e-4f);
}

TEST_F(ModelWorkerTest, MirroredTransformKeepsItsWinding)
{
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    // A negative scale along one axis mirrors the shape and turns its faces inside out. The
    // adapter makes up for it by swapping two corners of a triangle on the way out, and has to
    // swap them again on the way back.
    model->scale({-1.0f, 1.0f, 1.0f}, ScalePolicy::None, bramesh::Vector3());
    const auto& facets = model->getModelMesh()->subMeshes().front()->facets();
    // The first three indices are copied out before the repair, as the vector behind the reference
    // belongs to the model.
    const std::vector<std::uint32_t> first(facets.begin(), facets.begin() + 3);
    std::shared_ptr<RenderMesh> result;
    ASSERT_EQ(repairWithVelmora(model, result, nullptr, nullptr, RepairOptions()), 0);
    const auto s = seenValues();
    // The worker saw corners 0, 2, 1 ...
    EXPECT_EQ(static_cast<std::uint32_t>(s[1]), first[0]);
    EXPECT_EQ(static_cast<std::uint32_t>(s[2]), first[2]);
    EXPECT_EQ(static_cast<std::uint32_t>(s[3]), first[1]);
    // ... and the model gets its own winding back.
    ASSERT_TRUE(result);
    const auto& back = result->subMeshes().front()->facets();
    EXPECT_EQ(std::vector<std::uint32_t>(back.begin(), back.begin() + 3), first);
}

TEST_F(ModelWorkerTest, TextureComesBackUpright)
{
    auto model = load(kData + "/gltf2/BoxTextured-glTF-Binary/BoxTextured.glb");
    ASSERT_TRUE(model);
    std::shared_ptr<QImage> texture;
    for (const auto& sub : model->getModelMesh()->subMeshes())
        if (sub->material() && sub->material()->texture())
            texture = sub->material()->texture();
    ASSERT_TRUE(texture);
    std::shared_ptr<RenderMesh> result;
    ASSERT_EQ(repairWithVelmora(model, result, nullptr, nullptr, RepairOptions()), 0);
    std::shared_ptr<QImage> back;
    for (const auto& sub : result->subMeshes())
        if (sub->material() && sub->material()->texture()) {
            back = sub->material()->texture();
            EXPECT_EQ(sub->colorMode(), ColorMode::Texture);
        }
    ASSERT_TRUE(back);
    // Both images are converted to one pixel format first, as the formats may differ while the
    // pixels agree. A texture returned upside down would fail here unless it were symmetrical.
    EXPECT_EQ(back->convertToFormat(QImage::Format_RGBA8888), texture->convertToFormat(QImage::Format_RGBA8888));
    // The result holds a separate texture coordinate for each corner, three per face: 12 faces
    // would have 36.
    EXPECT_EQ(result->coords().size(), result->facetCount() * 3);
}

TEST_F(ModelWorkerTest, AdapterFailureCodes)
{
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    std::shared_ptr<RenderMesh> result;
    RepairOptions none;
    // No time at all ends in 1002 and a flag raised before the call in 1001. The options hold just
    // a pointer to the flag, so the flag has to live as long as the call.
    none.timeoutMs = 0;
    EXPECT_EQ(repairWithVelmora(model, result, nullptr, nullptr, none), 1002);
    std::atomic<bool> cancel{true};
    RepairOptions cancelled;
    cancelled.cancelFlag = &cancel;
    EXPECT_EQ(repairWithVelmora(model, result, nullptr, nullptr, cancelled), 1001);
    EXPECT_EQ(repairWithVelmora(std::make_shared<SlcModel>(), result, nullptr, nullptr, RepairOptions()), 1);
    EXPECT_EQ(repairWithVelmora(nullptr, result, nullptr, nullptr, RepairOptions()), 1);
    auto flat = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    // Scaling z to 0 flattens the model, and such a transform cannot be inverted to bring a result
    // back. It gets code 1, like a null or slice model, while a vertex that is not a number gets
    // 3.
    flat->scale({1.0f, 1.0f, 0.0f}, ScalePolicy::None, bramesh::Vector3());
    EXPECT_EQ(repairWithVelmora(flat, result, nullptr, nullptr, RepairOptions()), 1);
    auto broken = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    broken->getModelMesh()->vertices()[0].x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(repairWithVelmora(broken, result, nullptr, nullptr, RepairOptions()), 3);
    struct Case
    {
        const char* exit;
        int code;
    };
    // The worker's exit codes are translated, not passed on: 3 becomes 2, 7 becomes 1, 4 becomes
    // 1002 and 5 becomes 1001. The last two are the codes the adapter also gives for its own
    // timeout and cancel.
    for (const Case c : {Case{"3", 2}, Case{"7", 1}, Case{"4", 1002}, Case{"5", 1001}}) {
        qputenv("FAKE_TOLVIK_EXIT", c.exit);
        EXPECT_EQ(repairWithVelmora(model, result, nullptr, nullptr, RepairOptions()), c.code) << c.exit;
    }
    // One result pointer served all the calls above, so its being null shows that none of the
    // failures stored a mesh.
    EXPECT_FALSE(result);
}

TEST_F(ModelWorkerTest, AWriteTheWorkerWasRefusedReachesTheCaller)
{
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    const struct {
        const char* text;
        int calls;
        bool isDiskFull;
        const char* reason;
    } cases[] = {
        {"Cannot write the repair file: the disk is full", 1, true, ""},
        {"Cannot write the repair file: Input/output error", 1, false, "Input/output error"},
        {"Invalid repair mesh data", 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        qputenv("FAKE_TOLVIK_EXIT", "9");
        qputenv("FAKE_TOLVIK_STDERR", c.text);
        std::vector<std::pair<bool, QString>> failures;
        RepairOptions options;
        options.onWriteFailure = [&](bool isDiskFull, const QString& reason) {
            failures.emplace_back(isDiskFull, reason);
        };
        std::shared_ptr<RenderMesh> result;
        // The return code is 1 in all three cases, so the callback alone lets a caller tell a
        // refused write from another failure. The check is not fatal, so the two variables below
        // are cleared even when it fails.
        EXPECT_EQ(repairWithVelmora(model, result, nullptr, nullptr, options), 1);
        qunsetenv("FAKE_TOLVIK_EXIT");
        qunsetenv("FAKE_TOLVIK_STDERR");
        // Fatal, because the next lines read the first entry.
        ASSERT_EQ(static_cast<int>(failures.size()), c.calls);
        if (c.calls == 1) {
            EXPECT_EQ(failures[0].first, c.isDiskFull);
            EXPECT_EQ(failures[0].second.toStdString(), c.reason);
        }
    }
}

TEST_F(ModelWorkerTest, InspectionStoresHolesWithMarkers)
{
    auto model = load(kData + "/stl/sphereWithHole.stl");
    ASSERT_TRUE(model);
    ASSERT_TRUE(impl()->checkVdbModel(model, RepairOptions(), true));
    // The check stores its diagnosis with the manager, which hands it out by model; the marker
    // data sits on the mesh itself.
    const VdbDiagnoseResult r = mgr->getVdbCheckResult(model);
    EXPECT_TRUE(r.checked);
    EXPECT_TRUE(r.hasLocations);
    EXPECT_EQ(r.holes, 1);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.faces, static_cast<int>(model->getModelMesh()->facetCount()));
    const auto defects = model->getModelMesh()->defectData();
    ASSERT_TRUE(defects);
    ASSERT_EQ(defects->holes.size(), 1u);
    const auto& hole = defects->holes.front();
    EXPECT_GT(hole.anchorPoints.size(), 0u);
    // At most eight markers stand for a hole, however long its rim, and each has a face to go with
    // it.
    EXPECT_LE(hole.anchorPoints.size(), 8u);
    EXPECT_EQ(hole.anchorFaces.size(), hole.anchorPoints.size());
    // The segments are stored as pairs of end points, so 10 bad edges would give 20 entries.
    EXPECT_EQ(hole.edgeSegments.size(), 2u * static_cast<std::size_t>(r.badEdges));
    EXPECT_GT(hole.radius, 0.0f);
    EXPECT_TRUE(defects->shellsAnalyzed);
    EXPECT_GT(defects->boundaryEdges, 0u);

    // A closed cube has nothing to report.
    auto cube = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    ASSERT_TRUE(impl()->checkVdbModel(cube, RepairOptions(), false));
    EXPECT_EQ(mgr->getVdbCheckResult(cube).status, 0);
    EXPECT_FALSE(impl()->checkVdbModel(std::make_shared<SlcModel>(), RepairOptions(), false));
}

TEST_F(ModelWorkerTest, InspectionRefusesBadInput)
{
    VdbDiagnoseResult result;
    std::shared_ptr<const MeshDefectData> defects;
    const std::vector<bramesh::Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Four indices are not a whole number of triangles, and the next call has none at all. Both
    // are refused, and neither the result nor the defect data is filled in.
    EXPECT_FALSE(inspectWithVelmora(v, {0, 1, 2, 0}, 1, result, defects, RepairOptions(), false));
    EXPECT_FALSE(inspectWithVelmora(v, {}, 1, result, defects, RepairOptions(), false));
    EXPECT_FALSE(result.checked);
    EXPECT_FALSE(defects);
    qputenv("FAKE_TOLVIK_EXIT", "3");
    // Exit code 3 gives a plain false or a std::bad_alloc, depending on the last argument alone.
    // It is the code the repair adapter turns into 2.
    EXPECT_FALSE(inspectWithVelmora(v, {0, 1, 2}, 1, result, defects, RepairOptions(), false));
    EXPECT_THROW(inspectWithVelmora(v, {0, 1, 2}, 1, result, defects, RepairOptions(), true), std::bad_alloc);
}

TEST_F(ModelWorkerTest, BatchCheckFromAWorkerThread)
{
    auto a = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    auto b = load(kData + "/stl/sphereWithHole.stl");
    auto c = std::make_shared<MeshModel>(Simple3DObject::makeCubic(5.0f));
    // The check moves onto the manager's thread, whose event loop runs here.
    Recorder recorder;
    std::atomic<bool> done{false};
    int result = -1;
    // The check is called from a second thread while this one runs the event loop. Joining at once
    // would hang: the worker would wait for work that this thread must carry out, and this thread
    // for the worker.
    std::thread worker([&] {
        result = mgr->checkModelsErr({a, b, c}, &Recorder::callback, &recorder);
        // Set after the result is stored. The flag is atomic, so the loop below cannot see it
        // raised before the result is written.
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    EXPECT_EQ(result, 0);
    const auto& p = recorder.percents;
    // Three models share the range evenly: 100 / 3 and 200 / 3 cut to whole numbers give 33 and
    // 66. The last model's share ends at 100 and the whole call reports 100 again, which accounts
    // for the two equal values at the end.
    for (int end : {33, 66, 100})
        EXPECT_NE(std::find(p.begin(), p.end(), end), p.end()) << end;
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p[p.size() - 1], 100);
    EXPECT_EQ(p[p.size() - 2], 100);
    EXPECT_EQ(a->errorFlag().value, 2);
    EXPECT_EQ(b->errorFlag().value, 1);

    // Diagnoses that still describe their meshes are not checked again.
    recorder.percents.clear();
    done = false;
    std::thread again([&] {
        result = mgr->checkModelsErr({a, b}, &Recorder::callback, &recorder);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    again.join();
    EXPECT_EQ(recorder.percents, std::vector<int>{100});
}

TEST_F(ModelWorkerTest, AutomaticRepairAcceptsACleanCandidate)
{
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    scene()->addModel(model, false);
    const auto before = model->getModelMesh();
    ModelPtr asModel = model;
    int done = 0;
    Recorder recorder;
    RepairOptions options;
    // With a review asked for, the repaired mesh is put on the model at once, but the old one is
    // kept until the review ends. The test switches back to the old mesh and then ends the review
    // with false, which leaves the old mesh on the model.
    options.reviewResult = true;
    EXPECT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, &Recorder::callback, &recorder,
                                   options),
              0);
    EXPECT_EQ(done, 1);
    EXPECT_NE(model->getModelMesh(), before);
    EXPECT_EQ(recorder.percents.back(), 100);
    EXPECT_TRUE(mgr->hasPendingRepair(model));
    EXPECT_TRUE(mgr->showRepairBefore(model, true));
    EXPECT_EQ(model->getModelMesh(), before);
    EXPECT_TRUE(mgr->finishRepairReview(model, false));
    EXPECT_EQ(model->getModelMesh(), before);
}

TEST_F(ModelWorkerTest, AutomaticRepairTakesTheHolesOnlyRoad)
{
    auto model = load(kData + "/stl/sphereWithHole.stl");
    ASSERT_TRUE(model);
    ASSERT_TRUE(impl()->checkVdbModel(model, RepairOptions(), false));
    const auto before = model->getModelMesh();
    ModelPtr asModel = model;
    int done = 0;
    Recorder recorder;
    RepairOptions options;
    RepairValidationFailure failure;
    int failures = 0;
    options.onValidationFailure = [&](const RepairValidationFailure& f) {
        failure = f;
        ++failures;
    };
    // The stand-in leaves the hole: both attempts are rejected.
    EXPECT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, &Recorder::callback, &recorder,
                                   options),
              1);
    // Code 1 comes with the mesh untouched. The callback fires once for the whole repair and not
    // once per attempt, and carries the hole that was still found.
    EXPECT_EQ(model->getModelMesh(), before);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failure.holes, 1);
    EXPECT_TRUE(failure.checked);
    const auto& p = recorder.percents;
    // Attempt 0 within 0 to 35, attempt 1 within 35 to 85.
    EXPECT_NE(std::find(p.begin(), p.end(), 35), p.end());
    EXPECT_NE(std::find(p.begin(), p.end(), 85), p.end());
    // The first 35 divides the reports: nothing before it may be larger, nothing after it smaller.
    // Each attempt therefore stays within its own share of the range.
    const auto at35 = std::find(p.begin(), p.end(), 35);
    for (auto it = p.begin(); it != at35; ++it)
        EXPECT_LE(*it, 35);
    for (auto it = at35; it != p.end(); ++it)
        EXPECT_GE(*it, 35);
}

TEST_F(ModelWorkerTest, AutomaticRepairStopsOnRequest)
{
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    const auto before = model->getModelMesh();
    ModelPtr asModel = model;
    int done = 0;
    RepairOptions zero;
    // With no time the automatic repair returns 1, where the adapter alone returns 1002. A cancel
    // keeps its 1001, and worker exit code 3 arrives as 2, the same as from the adapter. The mesh
    // is the old one after all of them.
    zero.timeoutMs = 0;
    EXPECT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, zero), 1);
    EXPECT_EQ(done, 0);
    std::atomic<bool> cancel{true};
    RepairOptions cancelled;
    cancelled.cancelFlag = &cancel;
    EXPECT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, cancelled),
              1001);
    EXPECT_EQ(model->getModelMesh(), before);
    qputenv("FAKE_TOLVIK_EXIT", "3");
    EXPECT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, RepairOptions()),
              2);
    EXPECT_EQ(model->getModelMesh(), before);
}

// A candidate rejected for reversed faces alone, whose own analysis finds one
// zero-area face and no open edge, is tried once more on a finer voxel grid
// (0.0015 of the diagonal, progress 85 to 98); then the failure is reported.
TEST_F(ModelWorkerTest, APrecisionRetryFollowsANumericalTopologyRejection)
{
    // A closed 10 mm cube whose face (0, 1, 2) is split at the midpoint m of
    // edge 0-1, with the zero-area face (1, m, 0) closing the split.
    std::vector<bramesh::Vector3> v{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                                    {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}, {5, 0, 0}};
    // Twelve triangles, two for each side of the cube. Vertex 8 is the midpoint m, which no face
    // uses until the loop below puts it in.
    const std::vector<std::uint32_t> f{0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 1, 2, 6,
                                       1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    std::vector<std::uint32_t> faces;
    for (std::size_t i = 0; i < f.size(); i += 3) {
        if (f[i] == 0 && f[i + 1] == 1 && f[i + 2] == 5) {
            // (0, 1, 5) becomes (0, m, 5), (m, 1, 5) and the sliver (1, m, 0).
            faces.insert(faces.end(), {0, 8, 5, 8, 1, 5, 1, 8, 0});
            continue;
        }
        faces.insert(faces.end(), {f[i], f[i + 1], f[i + 2]});
    }
    auto mesh = std::make_shared<RenderMesh>("sliver");
    mesh->vertices() = v;
    auto sub = mesh->createSubMesh();
    sub->facets() = faces;
    mesh->updateBoundingBox();
    auto model = std::make_shared<MeshModel>(mesh);
    const auto before = model->getModelMesh();
    qputenv("FAKE_TOLVIK_REVERSED", "1");
    ModelPtr asModel = model;
    int done = 0;
    Recorder recorder;
    RepairOptions options;
    RepairValidationFailure failure;
    int failures = 0;
    options.onValidationFailure = [&](const RepairValidationFailure& f) {
        failure = f;
        ++failures;
    };
    QStringList lines;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the local
    // list. It reaches it through this static pointer, which is why the handler must be taken out
    // before the list goes away.
    static QStringList* sink = nullptr;
    sink = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
    // The code is kept in a variable, so that the old handler is back before any assertion can
    // leave the test.
    const int code = mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, &Recorder::callback, &recorder,
                                          options);
    qInstallMessageHandler(previous);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(model->getModelMesh(), before);
    const QStringList retries = lines.filter("REPAIR_PRECISION_RETRY reason numerical_topology voxel_mm");
    ASSERT_EQ(retries.size(), 1) << lines.join('\n').toStdString();
    const double diagonal = std::sqrt(3.0) * 10.0;
    // The last word of the log line is the voxel size. The cube's diagonal is 17.3205 mm, so
    // 0.0015 of it is about 0.02598 mm.
    EXPECT_NEAR(retries.front().section(' ', -1).toDouble(), 0.0015 * diagonal, 1e-6);
    // The retry reports within 85 to 98.
    const auto& p = recorder.percents;
    EXPECT_NE(std::find(p.begin(), p.end(), 98), p.end());
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](int x) { return x >= 85 && x < 95; }));
    ASSERT_EQ(failures, 1);
    EXPECT_EQ(failure.reversedFaces, 1);
    EXPECT_EQ(failure.degenerateFaces, 1u);
    EXPECT_EQ(failure.boundaryEdges, 0u);

    // With a voxel size given, no retry.
    lines.clear();
    // A size chosen by the caller is kept, so the same model is rejected without the finer
    // attempt. The failure is still reported, which brings the count to 2.
    options.voxelMm = 0.2;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
    EXPECT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, options), 1);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(lines.filter("REPAIR_PRECISION_RETRY").isEmpty());
    EXPECT_EQ(failures, 2);
}

// The worker repairs the model re-centred, on a finer float grid than the
// model's own placement 10 m out: what it adds a hair from a corner lands on
// that corner once written back there. The result is checked where the
// model lies: faces collapsed between coinciding corners go with them, and a
// face left with three corners on one line is no repair, whatever the
// worker reported.
TEST_F(ModelWorkerTest, AResultIsCheckedWhereTheModelLies)
{
    const struct
    {
        const char* sliver;
        int code;
    } cases[] = {{"corner", 0}, {"edge", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sliver);
        auto cube = Simple3DObject::makeCubic(10.0f);
        // Near 10000 neighbouring floats lie about 0.00098 apart, near 5 about 0.0000005. A point
        // that is distinct from a corner in the centred model can therefore round onto that corner
        // out here.
        for (auto& v : cube->vertices())
            v = v + bramesh::Vector3(10000.0f, 10000.0f, 10000.0f);
        cube->updateBoundingBox();
        auto model = std::make_shared<MeshModel>(cube);
        scene()->addModel(model, false);
        const auto before = model->getModelMesh();
        qputenv("FAKE_TOLVIK_SLIVER", c.sliver);
        ModelPtr asModel = model;
        int done = 0;
        EXPECT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr,
                                       RepairOptions()),
                  c.code);
        const StlFacts facts = stlFacts(stlRoundTrip(*model->getModelMesh(), dir->filePath("out.stl")));
        scene()->removeModel(model);
        EXPECT_EQ(facts.degenerate, 0u);
        EXPECT_EQ(facts.badEdges, 0u);
        // Twelve triangles are right in both cases: either the collapsed faces are gone from the
        // result, or the model still has its old mesh. The volume is that of the 10 mm cube, 1000.
        EXPECT_EQ(facts.triangles, 12u);
        EXPECT_NEAR(facts.volume, 1000.0, 1e-3);
        if (c.code != 0) {
            EXPECT_EQ(model->getModelMesh(), before);
        }
    }
}

} // namespace
} // namespace graph::test

int main(int argc, char** argv)
{
    // The application object has to exist before the tests run, as the batch check depends on
    // processing its events on this thread.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
