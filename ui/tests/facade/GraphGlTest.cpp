// The facade over the real managers, with an OpenGL 3.3 core context of the
// application's share group current as in the 3D view: start-up colours,
// thumbnails at the next frame, two-half loads of real files on a worker
// thread, the unit prompt, the collision check and the colour panels.

#include "TestSupport.h"

#include "core/CollisionCheck.h"
#include "core/GraphMgr.h"
#include "core/ModelColorSource.h"
#include "core/UiStateMgr.h"
#include "overlay/ColorPickerWgt.h"
#include "overlay/FavoritesWgt.h"
#include "overlay/MainWndPtr.h"
#include "overlay/SystemPromptWgt.h"

#include <ModalDriver.h>
#include <ViewContext.h>

#include <graph_model/MeshData.h>
#include <graph_model/RenderMeshConvert.h>
#include <graph_model/StlFormat.h>
#include "EventWait.h"

#include <graph/GraphFactory.h>
#include <graph/MeshDefectData.h>
#include <tolvikclient/RepairOptions.h>
#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>
#include <graph/MaterialManager.h>
#include <graph/Model.h>
#include <graph/Tray.h>

#include <logging/EventTracker.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// The macro is joined to the slash at compile time, so it has to be a string literal.
QString dataFile(const char* relative)
{
    return QStringLiteral(TES_TEST_DATA_DIR "/") + QString::fromLatin1(relative);
}

using uitest::ViewContext;

ViewContext& view()
{
    // Never deleted: a static destructor would run after main's QApplication is gone. The first
    // call has to come while the application exists, which holds for the fixture's SetUp.
    static ViewContext* v = new ViewContext();
    return v->use();
}

void keep(const QImage& image, const QString& name)
{
    // Drops the last path section to get the folder, so out/a/b.png gives out/a; QImage::save does
    // not create folders.
    QDir().mkpath(uitest::artefactPath(name).section('/', 0, -2));
    image.save(uitest::artefactPath(name));
}

// Reads an STL file on a worker thread and hands the models to the facade's
// second half as a finished load does; they enter the scene on the GUI
// thread through the queued slot. (The model manager's own reading is
// exercised by its tests.)
int loadOnWorker(const QString& path, graph::ModelPtrs& models, bool autoLayout = false)
{
    // -1 stands until the reader has stored its own code; -2 means the worker did not end in time,
    // and -3 that the model count never changed after a good read.
    int code = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        graph::model::MeshData data;
        code = graph::model::StlFormat::load(path.toStdString(), data, nullptr, nullptr);
        if (code != 0)
            return;
        auto mesh = std::make_shared<graph::RenderMesh>(QFileInfo(path).baseName().toStdString());
        graph::model::MaterialCache materials;
        graph::model::toRenderMesh(data, *mesh, materials);
        models = {std::make_shared<graph::MeshModel>(mesh)};
        // Emitted on the worker thread, so the facade's slot waits in the GUI thread's queue until
        // the loop below runs events.
        emit GraphMgr::inst()._modelLoaded(models, autoLayout, path);
    }));
    // Set up before the thread starts, so a count change cannot slip by unseen.
    QSignalSpy counted(&GraphMgr::inst(), &GraphMgr::modelCountChanged);
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 60000))
        return -2;
    // The first wait already handles events and may have delivered the signal, so this asks
    // whether it has come at all and not for a further one.
    if (code == 0 && !QTest::qWaitFor([&] { return counted.count() > 0; }, uitest::kEventWaitMs))
        return -3;
    return code;
}

// The facade is a singleton shared by the tests of this process, so the fixture gives each test a
// new project with one tray instead of a new facade.
class Graph : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test draws without a
        // context.
        ASSERT_TRUE(view().valid) << "no OpenGL 3.3 core context";
        GraphMgr::inst();
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        GraphMgr::inst().setViewport(0, 0, 640, 480);
    }
    // Calls the facade's frame directly, with no view or paint event; work put off until the next
    // frame is done inside this call.
    void renderFrame() { GraphMgr::inst().render(graph::SupportBoundary{}, 0.0f, false); }
};

} // namespace

TEST_F(Graph, StartUpColours)
{
    // A manager of its own, so colours that other tests set through the facade cannot show up
    // here.
    std::unique_ptr<graph::MaterialManager> colours(graph::GraphFactory().createMaterialManager());
    int h = 0, s = 0, l = 0, a = 0;
    QColor(QStringLiteral("#7030a0")).getHsl(&h, &s, &l, &a);
    // Indexed by colour state: each state multiplies the base lightness by its factor.
    const float factors[] = {1.0f, 1.2f, 1.4f, 1.5f};
    int capped = 0;
    for (int t = 0; t < 3; ++t) {
        for (int st = 0; st < 4; ++st) {
            for (int k = 0; k < 16; ++k) {
                float r = 0, g = 0, b = 0, alpha = 0;
                colours->getModelColor_Category(graph::ModelColorType(t), graph::ModelColorState(st), k, r, g, b,
                                                alpha);
                // The base colour has lightness 104. Type 1 in state 2 gives 104 * 1.4 + 20 =
                // 165.6, cut to 165; type 2 in state 3 gives 156 + 40 = 196, but stays at 156 for
                // index 0.
                int lightness = int(float(l) * factors[st] + ((k == 0 && t == 2) ? 0.0f : 20.0f * float(t)));
                capped += lightness > 255;
                lightness = std::min(lightness, 255);
                const QColor expected = QColor::fromHsl(h, s, lightness, a).toRgb();
                // The tolerance is one step of an 8-bit channel, because the expected colour went
                // through whole-number HSL. On failure the message runs type, state and index
                // together, so 2115 is type 2, state 1, index 15.
                EXPECT_NEAR(r, expected.redF(), 1.0 / 255) << t << st << k;
                EXPECT_NEAR(g, expected.greenF(), 1.0 / 255) << t << st << k;
                EXPECT_NEAR(b, expected.blueF(), 1.0 / 255) << t << st << k;
            }
        }
    }
    // Index 0 of type 2 is not lightened: it differs from index 1.
    float r0, g0, b0, a0, r1, g1, b1, a1;
    colours->getModelColor_Category(graph::ModelColorType::Defective, graph::ModelColorState::Normal, 0, r0, g0, b0,
                                    a0);
    colours->getModelColor_Category(graph::ModelColorType::Defective, graph::ModelColorState::Normal, 1, r1, g1, b1,
                                    a1);
    EXPECT_LT(r0 + g0 + b0, r1 + g1 + b1);
    float r, g, b, alpha;
    colours->getPlatformModelColor(r, g, b, alpha);
    EXPECT_FLOAT_EQ(r, 0.83f);
    EXPECT_FLOAT_EQ(b, 0.88f);
    colours->getModelColor(graph::ModelColorType::Normal, r, g, b, alpha);
    // The uncategorised normal colour is the base colour itself: 0x70 is 112, or about 0.439.
    EXPECT_NEAR(r, 0x70 / 255.0, 1e-3);
    EXPECT_NEAR(b, 0xa0 / 255.0, 1e-3);
    colours->getPickedModelColor(graph::ModelColorType::Normal, r, g, b, alpha);
    EXPECT_FLOAT_EQ(g, 0.29411766f);
    colours->getModelFixModeColor(graph::ModelColorState::Hovered, r, g, b, alpha);
    EXPECT_FLOAT_EQ(g, 0.57f);
}

TEST_F(Graph, ThumbnailPairAtTheNextFrame)
{
    graph::ModelPtrs models;
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/bunny.stl"), models), 0);
    ASSERT_EQ(models.size(), 1u);
    GraphMgr& g = GraphMgr::inst();
    QSignalSpy done(&g, &GraphMgr::modelThumbDoubleFinished);
    g.updateModelThumbDouble(280, 280, 800, 600, false);
    // The request only leaves work for the next frame; nothing has been drawn yet.
    EXPECT_EQ(done.count(), 0);
    renderFrame();
    ASSERT_EQ(done.count(), 1);
    // Points at two images, in the order in which the sizes were passed to the request.
    const QImage* pair = g.getModelThumbDouble();
    EXPECT_EQ(pair[0].size(), QSize(280, 280));
    EXPECT_EQ(pair[1].size(), QSize(800, 600));
    keep(pair[0], QStringLiteral("facade-thumb-280x280"));
    keep(pair[1], QStringLiteral("facade-thumb-800x600"));
    renderFrame();
    EXPECT_EQ(done.count(), 1); // served once
}

TEST_F(Graph, TrayThumbnailsRenderOnlyStaleTrays)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs first, second;
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/torus.stl"), first), 0);
    graph::TrayPtr other = g.addTray("Tray");
    // Made current before the second load, so that the cone lands on the new tray and the torus
    // stays on the first.
    g.setCurrentTray(other);
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/cone.stl"), second), 0);
    ASSERT_EQ(g.getTrayCnt(), 2);

    QSignalSpy finished(&g, &GraphMgr::trayImagesFinished);
    g.updateTrayModelThumb(120, false);
    renderFrame();
    ASSERT_EQ(finished.count(), 1);
    // This copy shares its pixels with the facade's images and keeps them alive, which makes the
    // cache keys below comparable.
    const QList<QImage> all = g.getTrayModelThumbImages();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].width(), 120);
    keep(all[0], QStringLiteral("facade-tray-1"));
    keep(all[1], QStringLiteral("facade-tray-2"));

    // Only the current (second) tray is drawn again.
    g.updateTrayModelThumb(120, true);
    renderFrame();
    const QList<QImage> again = g.getTrayModelThumbImages();
    ASSERT_EQ(again.size(), 2);
    // Copies of a QImage share one cache key until the pixels change, so an equal key shows that
    // the first tray's picture was reused, and a different one that it was drawn anew.
    EXPECT_EQ(again[0].cacheKey(), all[0].cacheKey());
    EXPECT_NE(again[1].cacheKey(), all[1].cacheKey());

    // A new size draws every tray.
    g.updateTrayModelThumb(90, true);
    renderFrame();
    const QList<QImage> resized = g.getTrayModelThumbImages();
    ASSERT_EQ(resized.size(), 2);
    // The second flag is still true here, yet the first tray is redrawn: a picture of the old
    // width cannot be reused.
    EXPECT_NE(resized[0].cacheKey(), again[0].cacheKey());
    EXPECT_EQ(resized[0].width(), 90);
}

TEST_F(Graph, OverlappingShapesCollideUntilMovedApart)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a, b;
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/cylinder.stl"), b), 0);
    std::vector<CollisionResult> results;
    // Context object of the connection. Being declared after results, it is destroyed first and
    // takes the connection with it, so a late signal cannot reach a dead vector.
    QObject guard;
    QObject::connect(&g, &GraphMgr::collisionCheckEnd, &guard, [&](const CollisionResult& r) { results.push_back(r); });
    CollisionCheck::inst().needCheck();
    // A result that does not cover both models, as from a check begun after the first load, is
    // passed over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty() && results.back().size() == 2; }, 60000));
    EXPECT_TRUE(results.back().at(a[0]));
    EXPECT_TRUE(results.back().at(b[0]));

    // Old results are dropped so that the wait below can only be met by one that arrives from here
    // on.
    results.clear();
    g.setPickedModel(b);
    // No needCheck() follows: the move itself has to set off the new check.
    g.movePickedModel(60.0f, 0.0f, 0.0f);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !results.empty() && !results.back().at(a[0]) && !results.back().at(b[0]); }, 60000));
}

TEST_F(Graph, TheColourPanelsFollowTheFacade)
{
    GraphMgr& g = GraphMgr::inst();
    ASSERT_NE(ModelColorSource::get(), nullptr);
    graph::ModelPtrs a, b;
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/sphere.stl"), a), 0);
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/pyramid.stl"), b), 0);
    ColorPickerWgt picker;
    picker.show();
    ASSERT_TRUE(uitest::waitExposed(&picker));
    QSignalSpy changed(&picker, &ColorPickerWgt::colorChanged);

    g.setPickedModel(a);
    g.setPickedModelColor(graph::Color(30 / 255.0f, 160 / 255.0f, 90 / 255.0f, 1.0f), 0);
    // Picking the other model and coming back makes the picker take the colour from the facade
    // again, so the match shows that it was stored with the model.
    g.setPickedModel(b);
    g.setPickedModel(a);
    EXPECT_EQ(picker.currentColor().rgb(), QColor(30, 160, 90).rgb());
    // Counted before both models are picked: a selection of two must neither emit a change nor
    // replace the colour shown.
    const int seen = changed.count();
    g.setPickedModel({a[0], b[0]});
    EXPECT_EQ(changed.count(), seen);
    EXPECT_EQ(picker.currentColor().rgb(), QColor(30, 160, 90).rgb());

}

// The tests further down still run, since each TEST_F registers itself during static
// initialisation, before main is entered.
int main(int argc, char** argv)
{
    // Takes googletest's own flags out of argv before QApplication reads the rest.
    testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    // Qt requires this attribute to be set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

using Corner = std::array<float, 3>;

// A binary STL of the given corners and triangles.
QString writeStl(const QString& path, const std::vector<Corner>& v, const std::vector<std::array<int, 3>>& f)
{
    // Gives an empty path when the file cannot be opened. On success, leaving the function closes
    // the file, so its bytes are flushed before a reader opens it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The layout is an 80-byte header, a 4-byte count and 50 bytes per triangle, so a box of 12
    // triangles takes 684 bytes.
    QByteArray header(80, '\0');
    file.write(header);
    const quint32 count = quint32(f.size());
    // Numbers are written as they lie in memory, which fits STL's little-endian layout on a
    // little-endian host.
    file.write(reinterpret_cast<const char*>(&count), 4);
    for (const auto& t : f) {
        // The normals are left at zero, so the order of the corners alone tells which side faces
        // outwards.
        const float normal[3] = {0, 0, 0};
        file.write(reinterpret_cast<const char*>(normal), 12);
        for (int k = 0; k < 3; ++k)
            file.write(reinterpret_cast<const char*>(v[t[k]].data()), 12);
        const quint16 attr = 0;
        file.write(reinterpret_cast<const char*>(&attr), 2);
    }
    return path;
}

// A binary STL box of the given size with its corner at the origin.
QString writeBox(const QString& path, float x, float y, float z)
{
    // Corners 0 to 3 go round the bottom and 4 to 7 lie above them in the same order. Triangles
    // are wound to face outwards, two per side. The defect test cuts off the last one, {3, 4, 7},
    // so the order of this list matters there.
    return writeStl(path, {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}},
                    {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                     {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}});
}

// A closed disc (a 64-sided prism) centred on the origin, lying on z = 0.
QString writeDisc(const QString& path, float diameter, float thickness)
{
    constexpr int sides = 64;
    // Vertices 0 and 1 are the centres of the bottom and the top; rim corner i follows as the pair
    // 2 + 2i (bottom) and 3 + 2i (top).
    std::vector<Corner> v{{0, 0, 0}, {0, 0, thickness}};
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * M_PI * i / sides;
        // Corners 0 and 32 fall on the x axis at plus and minus the radius, so the bounding box is
        // as wide as the stated diameter despite the flat sides.
        const float x = float(0.5 * diameter * std::cos(a)), y = float(0.5 * diameter * std::sin(a));
        v.push_back({x, y, 0});
        v.push_back({x, y, thickness});
    }
    std::vector<std::array<int, 3>> f;
    for (int i = 0; i < sides; ++i) {
        // The modulo closes the ring: side 63 joins vertex 128 to vertex 2. Without it the last
        // side would point past the vertex list.
        const int b0 = 2 + 2 * i, t0 = b0 + 1, b1 = 2 + 2 * ((i + 1) % sides), t1 = b1 + 1;
        f.push_back({0, b1, b0});
        f.push_back({1, t0, t1});
        f.push_back({b0, b1, t1});
        f.push_back({b0, t1, t0});
    }
    return writeStl(path, v, f);
}

// GraphMgr::loadModel on a worker thread, as the load task calls it.
int facadeLoad(const QString& path, graph::ModelPtrs& models, bool autoLayout, bool batch)
{
    int code = -1;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { code = GraphMgr::inst().loadModel(path, models, autoLayout, batch, nullptr, nullptr); }));
    worker->start();
    // Waiting here keeps the GUI thread handling events, so a question put during the load can be
    // shown and answered while the worker is blocked on it.
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 60000))
        return -2;
    // Delivers what the worker queued just before it ended. After a load with batch false the
    // models can then enter the scene; with batch true the caller still has to call
    // loadModelsDone.
    QCoreApplication::processEvents();
    return code;
}

float longestSide(const graph::ModelPtrs& models)
{
    float mn[3], mx[3];
    // The box is taken round all the models together, so a file with several parts is measured as
    // a whole.
    GraphMgr::inst().getModelAabb(models, mn, mx);
    return std::max({mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2]});
}

} // namespace

TEST_F(Graph, RealFilesLoadInTwoHalves)
{
    GraphMgr& g = GraphMgr::inst();
    QSignalSpy one(&g, &GraphMgr::_modelLoaded);
    QSignalSpy many(&g, &GraphMgr::_modelsLoaded);
    QSignalSpy placed(&g, &GraphMgr::modelLoaded);
    QSignalSpy assembled(&g, &GraphMgr::_assembledModelLoaded);
    graph::ModelPtrs a, b;
    const QString first = dataFile("stl/prusa-shapes/torus.stl"), second = dataFile("3mf/cube_gears.3mf");
    ASSERT_EQ(facadeLoad(first, a, true, true), 0);
    ASSERT_EQ(facadeLoad(second, b, true, true), 0);
    // With batch set, loadModel only fills the caller's list: no signal is sent and the scene
    // stays empty until loadModelsDone.
    EXPECT_EQ(one.count(), 0);
    EXPECT_EQ(g.getModelCnt(), 0);
    // Called from a worker as well, so the models enter the scene through the GUI thread's queue
    // and not inside this call.
    std::unique_ptr<QThread> worker(QThread::create([&] { g.loadModelsDone({first, second}, {a, b}, true); }));
    worker->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished() && many.count() == 1; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents();
    // One signal carries the whole batch, while modelLoaded still comes once per file; the model
    // count goes by parts, not files.
    EXPECT_EQ(many.count(), 1);
    EXPECT_EQ(placed.count(), 2);
    EXPECT_EQ(g.getModelCnt(), int(a.size() + b.size()));

    // A single load of a model-project file names no file.
    QTemporaryDir dir;
    const QString prm = dir.filePath("scene.zqm");
    // Saves the scene just built, so the load below reads back a file with real content.
    ASSERT_TRUE(g.savePrm(prm, nullptr, nullptr));
    graph::ModelPtrs c;
    int code = -1;
    std::unique_ptr<QThread> loader(QThread::create([&] { code = g.loadPrm(prm, c, false, nullptr, nullptr); }));
    loader->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->isFinished(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(c.empty());
    // This spy has listened since the start of the test, so the count covers the batch load as
    // well as the project load.
    EXPECT_EQ(assembled.count(), 0);
}

TEST_F(Graph, ARefusedProjectLeavesTheSceneAlone)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a;
    ASSERT_EQ(facadeLoad(dataFile("stl/prusa-shapes/cone.stl"), a, false, false), 0);
    // The scene holds a model at this point, so wrongly clearing it would show in the count.
    const int before = g.getAllModelCnt();
    QTemporaryDir dir;
    QFile junk(dir.filePath("broken.zqp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(300, 'x'));
    // Closing flushes the bytes, so that the loader finds the 300 junk characters and not an empty
    // file.
    junk.close();
    QSignalSpy replaced(&g, &GraphMgr::projectReplaced);
    EXPECT_NE(g.loadProj(junk.fileName(), nullptr, nullptr), 0);
    // Handles queued events first; otherwise a signal still waiting would make the zero below
    // meaningless.
    QCoreApplication::processEvents();
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(g.getAllModelCnt(), before);
}

// Only a model both thin and short is asked about: a plate or a coin whose
// longest side is already 30 mm would shrink on "Yes".
TEST_F(Graph, TheUnitPromptScalesASmallModelTo30mm)
{
    QTemporaryDir dir;
    struct Case
    {
        // Used in failure messages; the first two cases share a name and are told apart by their
        // answer.
        const char* name;
        std::function<QString(const QString&)> write;
        const char* answer; // null: no question
        // Expected longest side after loading, in mm. Answering Yes to 3 x 2 x 1 scales it by 10
        // to 30 x 20 x 10, and No leaves it at 3. The 4.9 and 5 mm slabs lie on either side of the
        // thin limit, yet neither is asked about because both are 100 mm long.
        float longest;
    } cases[] = {
        {"3 x 2 x 1", [](const QString& p) { return writeBox(p, 3.0f, 2.0f, 1.0f); }, "Yes", 30.0f},
        {"3 x 2 x 1", [](const QString& p) { return writeBox(p, 3.0f, 2.0f, 1.0f); }, "No", 3.0f},
        {"100 x 60 x 3 plate", [](const QString& p) { return writeBox(p, 100.0f, 60.0f, 3.0f); }, nullptr, 100.0f},
        {"40 x 2 disc", [](const QString& p) { return writeDisc(p, 40.0f, 2.0f); }, nullptr, 40.0f},
        {"4.9 x 100 x 100", [](const QString& p) { return writeBox(p, 4.9f, 100.0f, 100.0f); }, nullptr, 100.0f},
        {"5 x 100 x 100", [](const QString& p) { return writeBox(p, 5.0f, 100.0f, 100.0f); }, nullptr, 100.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a file of its own, part0.stl onwards.
        const QString path = c.write(dir.filePath(QStringLiteral("part%1.stl").arg(n++)));
        // A question blocks the load until it is answered, so one that was
        // put has been seen by the time the load returns.
        auto seen = uitest::answerNextModal(c.answer ? QString::fromLatin1(c.answer) : QStringLiteral("No"));
        graph::ModelPtrs models;
        ASSERT_EQ(facadeLoad(path, models, false, true), 0) << c.name;
        // Ends this case's watch, so that it does not take a question meant for the next one.
        seen->disarmed = true;
        // An answer was armed even where none is expected, so a stray question is closed and
        // reported here instead of holding up the load.
        EXPECT_EQ(seen->seen, c.answer != nullptr) << c.name;
        ASSERT_FALSE(models.empty());
        // The load was a batch one, so the models are put into the scene by hand.
        GraphMgr::inst().loadModelsDone({path}, {models}, false);
        QCoreApplication::processEvents();
        EXPECT_NEAR(longestSide(models), c.longest, 2e-3) << c.name << " " << (c.answer ? c.answer : "");
    }
}

namespace {

// The facade's log lines, for the review's closing line.
struct LogLines
{
    // Static because Qt's message handler is a plain function pointer with no room for an object.
    // Only one LogLines may therefore exist at a time.
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        lines << text;
        // Passes the message on, so the test's normal output still appears while lines are being
        // collected.
        if (previous)
            previous(type, context, text);
    }
    LogLines()
    {
        lines.clear();
        previous = qInstallMessageHandler(&LogLines::handler);
    }
    // Puts the earlier handler back, which also matters when an assertion leaves the test early.
    ~LogLines() { qInstallMessageHandler(previous); }
    bool contains(const QString& text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
    }
};

// GraphMgr::repairModelAuto on a worker thread, as the repair task calls it,
// with the real model manager and the real repair worker.
int facadeRepair(const graph::ModelPtr& model)
{
    graph::RepairOptions options;
    // Keeps the repaired mesh open to a decision: until finishRepairReview the model counts as
    // having a pending repair.
    options.reviewResult = true;
    // At 0.05 mm a 3 mm model is about 60 voxels across; the crossing cubes span the same 3 mm.
    options.voxelMm = 0.05; // the sphere is 3 mm across
    int code = -1;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { code = GraphMgr::inst().repairModelAuto(model, nullptr, nullptr, options); }));
    worker->start();
    // Five minutes, far more than a load is given, as a real repair runs in here.
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 300000))
        return -2;
    QCoreApplication::processEvents();
    return code;
}

std::shared_ptr<graph::RenderMesh> meshOf(const graph::ModelPtr& model)
{
    // Null for a model that is not a MeshModel. The result is an owner of the mesh, so a stored
    // copy keeps that mesh alive.
    const auto mesh = std::dynamic_pointer_cast<graph::MeshModel>(model);
    return mesh ? mesh->getModelMesh() : nullptr;
}

} // namespace

// Two 2 mm cubes that cut into each other, as a binary STL: the mesh pass
// cannot finish them, so their repair goes through the voxel road.
QString crossingCubes(const QString& folder)
{
    QByteArray bytes(80, '\0');
    std::vector<std::array<float, 9>> faces;
    // The cubes run from 0 to 2 and from 1 to 3 on each axis, so they share the 1 mm cube between
    // 1 and 2.
    for (const float o : {0.0f, 1.0f}) {
        const float a = o, b = o + 2.0f;
        const float c[8][3] = {{a, a, a}, {b, a, a}, {b, b, a}, {a, b, a}, {a, a, b}, {b, a, b}, {b, b, b}, {a, b, b}};
        const int tri[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
        for (const auto& t : tri)
            faces.push_back({c[t[0]][0], c[t[0]][1], c[t[0]][2], c[t[1]][0], c[t[1]][1], c[t[1]][2], c[t[2]][0],
                             c[t[2]][1], c[t[2]][2]});
    }
    // Two cubes of 12 triangles give 24, so the file comes to 84 + 24 * 50 = 1284 bytes.
    const quint32 count = quint32(faces.size());
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& f : faces) {
        const float normal[3] = {0, 0, 0};
        bytes.append(reinterpret_cast<const char*>(normal), 12);
        bytes.append(reinterpret_cast<const char*>(f.data()), 36);
        bytes.append(2, '\0');
    }
    const QString path = QDir(folder).filePath(QStringLiteral("crossing-cubes.stl"));
    QFile out(path);
    // A short write counts as a failure too and gives an empty path.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

TEST_F(Graph, RepairReviewWithTheRealWorker)
{
    GraphMgr& g = GraphMgr::inst();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Four rounds: each file is repaired once with the result kept and once with the original
    // restored.
    for (const QString& path : {dataFile("stl/sphereWithHole.stl"), crossingCubes(scratch.path())})
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(path.toStdString());
        // SetUp runs once per test and not per round, so each round starts its own project here.
        g.newProj();
        g.projNewTrays("Tray");
        graph::ModelPtrs models;
        // The 3 mm sphere brings the unit question: its size stays.
        auto asked = uitest::answerNextModal(QStringLiteral("No"), 60000);
        ASSERT_EQ(facadeLoad(path, models, false, true), 0);
        EXPECT_TRUE(asked->seen);
        ASSERT_EQ(models.size(), 1u);
        g.loadModelsDone({path}, {models}, false);
        QCoreApplication::processEvents();
        const graph::ModelPtr model = models.front();
        // An edit to undo, and a saved state.
        g.setPickedModel(models);
        g.movePickedModel(5.0f, 0.0f, 0.0f);
        ASSERT_TRUE(g.canUndoEdit());
        // Cleared so that isDirty() further down can only be true because of the repair.
        g.setDirty(false);
        // Holds the original mesh for the whole round; the checks below compare pointers, so they
        // ask for this very mesh and not for an equal one.
        const auto before = meshOf(model);
        ASSERT_TRUE(before);

        ASSERT_EQ(facadeRepair(model), 0) << keep;
        // Held weakly: the test must not be what keeps a discarded repair.
        const std::weak_ptr<graph::RenderMesh> repaired = meshOf(model);
        EXPECT_NE(repaired.lock(), before);
        // The earlier move can no longer be undone once the repair has replaced the mesh.
        EXPECT_FALSE(g.canUndoEdit());
        EXPECT_TRUE(g.isDirty());
        EXPECT_TRUE(g.hasPendingRepair(model));

        // Switching the view swaps the model's mesh but decides nothing; both meshes must survive
        // until the review is finished.
        EXPECT_TRUE(g.showRepairBefore(models, true));
        EXPECT_EQ(meshOf(model), before);
        EXPECT_TRUE(g.showRepairBefore(models, false));
        EXPECT_EQ(meshOf(model), repaired.lock());

        // Installed only now, so the line looked for below must come from finishing the review and
        // not from the repair.
        LogLines log;
        EXPECT_TRUE(g.finishRepairReview(models, keep));
        EXPECT_TRUE(log.contains(QStringLiteral("[RepairReview] finish keep %1").arg(keep ? "true" : "false")));
        EXPECT_FALSE(g.hasPendingRepair(model));
        EXPECT_EQ(meshOf(model), keep ? repaired.lock() : before) << keep;
        // Restoring discards the repair: once the events it posted are
        // handled, nothing holds its mesh any longer.
        QCoreApplication::processEvents();
        if (!keep) {
            // The owners made by lock() above were temporaries and are gone, so a failure means
            // something outside this test still holds the mesh.
            EXPECT_TRUE(repaired.expired()) << repaired.use_count() << " owners left";
        }
    }
}

// The default colour chosen among the favourites reaches a model the facade
// loads afterwards.
TEST_F(Graph, TheDefaultColourReachesAModelLoadedAfterwards)
{
    GraphMgr& g = GraphMgr::inst();
    FavoritesWgt grid(ColorTypeRgb);
    grid.addNewColor(QColor(20, 120, 220));
    ASSERT_FALSE(grid.swatches().isEmpty());
    // Emits the swatch's own signal in place of a user's choice; the colour just added is the last
    // swatch.
    emit grid.swatches().back()->emitSetAsDefault();
    graph::ModelPtrs models;
    const QString path = dataFile("stl/prusa-shapes/cone.stl");
    // The model is loaded after the default was chosen, and no colour is ever set on it directly.
    ASSERT_EQ(facadeLoad(path, models, false, true), 0);
    g.loadModelsDone({path}, {models}, false);
    QCoreApplication::processEvents();
    ASSERT_FALSE(models.empty());
    EXPECT_EQ(g.getModelColor(models.front()).rgb(), QColor(20, 120, 220).rgb());
    // Takes the default away again, so that tests running later in this process do not load models
    // in this colour.
    emit grid.swatches().back()->emitRemoveAsDefault();
}

namespace {

// The prompt centre inside a main window, fed by the real facade.
struct PromptCentre
{
    // The comma expression sizes the window and registers it as the main window before the list is
    // constructed on it.
    PromptCentre() : list((window.resize(1200, 1000), MainWndPtr::inst().mainWnd = &window, &window))
    {
        list.setInstantMsg(false);
    }
    // Runs before the members are destroyed, so the shared pointer never refers to a dead window.
    ~PromptCentre() { MainWndPtr::inst().mainWnd = nullptr; }
    // Has to stay above list: members are built in this order and destroyed in reverse, so the
    // window outlives the list placed on it.
    QWidget window;
    SystemPromptWgt list;
};

QStringList sortedNames(const graph::ModelPtrs& models)
{
    QStringList names;
    for (const graph::ModelPtr& m : models)
        names << GraphMgr::inst().getModelName(m);
    // Sorted because the panel's names are compared as whole lists, and the order in which models
    // were loaded must not matter.
    names.sort();
    return names;
}

} // namespace

TEST_F(Graph, PromptCentreFollowsTheRealCollisionCheckAndFrame)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a, b;
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(loadOnWorker(dataFile("stl/prusa-shapes/cylinder.stl"), b), 0);
    PromptCentre centre;
    // A reference into the list and not a copy, so the waits below see the entry change as results
    // arrive.
    PromptInfo& overlap = centre.list.collisionInfo();
    CollisionCheck::inst().needCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlap.names.size() == 2; }, 60000));
    const QStringList names = sortedNames({a[0], b[0]});
    EXPECT_EQ(overlap.names, names);
    EXPECT_TRUE(overlap.isNew && overlap.warn);
    EXPECT_TRUE(centre.list.overlapText()->toPlainText().startsWith(names.join(", ") + " Models overlap!"));

    // Off the tray: no overlap, listed as out of frame; back: cleared.
    PromptInfo& outside = centre.list.outFrameInfo();
    float before[3], after[3], max[3];
    // Remembers where the model stood; only the lower corner is used later, so max is merely
    // filled.
    g.getModelAabb(b, before, max);
    g.setPickedModel(b);
    g.movePickedModel(5000.0f, 0.0f, 0.0f);
    // Called by hand, as no 3D view is here to report the move.
    centre.list.onModelMoved();
    EXPECT_EQ(outside.names, QStringList{g.getModelName(b[0])});
    EXPECT_TRUE(outside.warn);
    // The overlap entry is cleared by a later collision check, so it has to be waited for, unlike
    // the frame entry above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlap.names.isEmpty() && !overlap.warn; }, 60000));
    g.getModelAabb(b, after, max);
    // Moves back by the measured distance, about -5000 in x, whatever the move really did to the
    // position.
    g.movePickedModel(before[0] - after[0], before[1] - after[1], 0.0f);
    centre.list.onModelMoved();
    EXPECT_TRUE(outside.names.isEmpty());
    EXPECT_FALSE(outside.warn);
}

TEST_F(Graph, PromptCentreNamesTheGroupsOfARealAssembly)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs parts;
    const QString path = dataFile("3mf/cube_gears.3mf");
    QSignalSpy counted(&g, &GraphMgr::modelCountChanged);
    ASSERT_EQ(facadeLoad(path, parts, false, false), 0);
    // Waits until the parts are in the scene, since the grouping below works on models the facade
    // already knows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counted.count() > 0; }, uitest::kEventWaitMs));
    ASSERT_GE(parts.size(), 2u);
    // The workspace groups an assembly's parts under the file's name when
    // the facade announces it; done here by hand.
    g.createGroup(parts, QStringLiteral("cube_gears"), false);
    graph::ModelGroupPtr group;
    g.getModelGroup(parts[0], group);
    ASSERT_TRUE(group);
    const QString groupName = g.getGroupName(group);
    PromptCentre centre;
    PromptInfo& overlap = centre.list.collisionInfo();

    // Two parts of the group made to overlap; the group taken apart.
    g.disAssembledModel(parts);
    ASSERT_EQ(g.modelAssembledAttr(parts[0]), graph::ModelAssembledAttr::Disassembled);
    float min0[3], max0[3], min1[3], max1[3];
    g.getModelAabb({parts[0]}, min0, max0);
    g.getModelAabb({parts[1]}, min1, max1);
    g.setPickedModel({parts[1]});
    // Brings the two box centres together in x and y. With boxes 0 to 10 and 20 to 40 the shift is
    // (10 - 60) / 2 = -25, and both are then centred on 5. Height is left as it was.
    g.movePickedModel((min0[0] + max0[0] - min1[0] - max1[0]) / 2, (min0[1] + max0[1] - min1[1] - max1[1]) / 2, 0.0f);
    CollisionCheck::inst().needCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlap.warn; }, 60000));
    EXPECT_TRUE(overlap.isDisassembled);
    EXPECT_TRUE(centre.list.overlapText()->toPlainText().contains("This group is disassembled"));

    // Out of frame, the assembled group is named once, by its name.
    g.assembledModel(parts);
    ASSERT_EQ(g.modelAssembledAttr(parts[0]), graph::ModelAssembledAttr::Assembled);
    g.setPickedModel(parts);
    g.movePickedModel(5000.0f, 0.0f, 0.0f);
    centre.list.onModelMoved();
    // One entry for the whole group: the names of its parts must not be listed beside it.
    EXPECT_EQ(centre.list.outFrameInfo().names, QStringList{groupName});
}

TEST_F(Graph, PromptCentreShowsDefectsOfARealInspection)
{
    GraphMgr& g = GraphMgr::inst();
    QTemporaryDir dir;
    // An open box: one face left out.
    const QString path = writeBox(dir.filePath("open.stl"), 20.0f, 20.0f, 20.0f);
    {
        // The inner scope closes the file, so the shortened version is on disk before the loader
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The count has to go down together with the data: 12 triangles become 11 and 684 bytes
        // become 634, or the header would promise a triangle that is not there.
        const quint32 count = 11;
        bytes.replace(80, 4, reinterpret_cast<const char*>(&count), 4);
        bytes.chop(50);
        // Reading left the position at the end; emptying the file without going back to 0 would
        // put the new bytes behind a gap.
        file.resize(0);
        file.seek(0);
        file.write(bytes);
    }
    graph::ModelPtrs models;
    ASSERT_EQ(loadOnWorker(path, models), 0);
    PromptCentre centre;
    PromptInfo& defects = centre.list.defectInfo();
    // Loading alone must raise no warning, so the one awaited below comes from the inspection.
    EXPECT_FALSE(defects.warn);
    int code = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] { code = g.checkModelsErr(models, nullptr, nullptr); }));
    worker->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return defects.warn; }, uitest::kEventWaitMs));
    EXPECT_EQ(code, 0);
    graph::VdbDiagnoseResult result;
    g.getVdbCheckResult(models[0], result);
    // The missing triangle leaves three open edges, which form one loop and so count as one hole.
    EXPECT_EQ(result.holes, 1);
    EXPECT_TRUE(defects.isNew);
    // Asks for isHidden() because the main window is never shown in this test, so isVisible()
    // would be false whatever the panel did.
    EXPECT_FALSE(centre.list.defectWidget()->isHidden());
}
