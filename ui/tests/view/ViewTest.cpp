// The 3D view as a real window under Xvfb over the real managers: the first
// frame, resizes, the gesture table read back on the facade, the repaint
// coalescing, the defect markers and the screenshots.
#include "TestSupport.h"

#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"
#include "view/GraphicsScene.h"
#include "view/GraphicsView.h"
#include "view/HoleCallouts.h"

#include <ModalDriver.h>

#include <graph/DefectOverlay.h>
#include <graph/MeshDefectData.h>
#include <graph/Model.h>
#include <graph/ModelManipulation.h>

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QString dataFile(const char* relative)
{
    return QStringLiteral(TES_TEST_DATA_DIR "/") + QString::fromLatin1(relative);
}

// GraphMgr::loadModel on a worker thread, as the load task calls it; the
// models reach the scene through the facade's queued second half.
int facadeLoad(const QString& path, graph::ModelPtrs& models)
{
    int code = -1;
    QSignalSpy loaded(&GraphMgr::inst(), &GraphMgr::modelLoaded);
    std::unique_ptr<QThread> worker(
        QThread::create([&] { code = GraphMgr::inst().loadModel(path, models, true, false, nullptr, nullptr); }));
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 60000))
        return -2;
    if (code == 0 && !QTest::qWaitFor([&] { return loaded.count() > 0; }, 20000))
        return -3;
    return code;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct TheView
{
    GraphicsView* view = nullptr;
    PaintCounter counter;
    bool currentAfterConstruction = false;
};

TheView& theView()
{
    static TheView* v = [] {
        auto* t = new TheView;
        // Built before its window is shown, as the main window does.
        t->view = new GraphicsView();
        t->currentAfterConstruction = QOpenGLContext::currentContext() != nullptr;
        t->view->viewport()->installEventFilter(&t->counter);
        t->view->resize(800, 600);
        return t;
    }();
    return *v;
}

GraphicsView& shownView()
{
    GraphicsView& view = *theView().view;
    if (!view.isVisible()) {
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_TRUE(QTest::qWaitFor([] { return theView().counter.paints > 0; }, 10000));
    }
    return view;
}

GraphicsScene& scene()
{
    return *static_cast<GraphicsScene*>(shownView().scene());
}

void keep(const QImage& image, const QString& name)
{
    QDir().mkpath(uitest::artefactPath(name).section('/', 0, -2));
    image.save(uitest::artefactPath(name));
}

// What the view shows on the screen (a widget grab misses the OpenGL picture).
QImage shot()
{
    GraphicsView& view = shownView();
    QCoreApplication::processEvents();
    return view.windowHandle()->screen()->grabWindow(view.winId()).toImage();
}

// Waits for the next repaint of the view.
bool nextFrame()
{
    const int before = theView().counter.paints;
    return QTest::qWaitFor([&] { return theView().counter.paints > before; }, 5000);
}

QPoint centre(const graph::ModelPtr& model)
{
    float x = 0, y = 0;
    if (!GraphMgr::inst().getModelViewportCenter(model, x, y))
        return QPoint(-1, -1);
    return QPoint(int(x), int(shownView().scene()->sceneRect().height() - y));
}

void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods)
{
    QWidget* viewport = shownView().viewport();
    QMouseEvent event(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), button, buttons, mods);
    QApplication::sendEvent(viewport, &event);
}

// Press at the first point, move through the others, release at the last.
void gesture(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QVector<QPoint>& path,
             const std::function<void()>& beforeRelease = {})
{
    // A frame between the events, as the user gets: the camera and the
    // manipulator take their matrices from the last frame.
    QWidget* viewport = shownView().viewport();
    mouse(QEvent::MouseButtonPress, path.front(), button, button, mods);
    viewport->repaint();
    for (int i = 1; i < path.size(); ++i) {
        mouse(QEvent::MouseMove, path[i], Qt::NoButton, button, mods);
        viewport->repaint();
    }
    if (beforeRelease)
        beforeRelease();
    mouse(QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton, mods);
    viewport->repaint();
}

void wheel(QPoint pos, QPoint angle)
{
    QWidget* viewport = shownView().viewport();
    QWheelEvent event(QPointF(pos), QPointF(viewport->mapToGlobal(pos)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

double distance(QPoint a, QPoint b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

QPoint minCorner(const graph::ModelPtr& model)
{
    shownView().viewport()->repaint();
    return centre(model);
}

struct Scene2
{
    graph::ModelPtr a, b;
};

// Two prusa shapes laid out on the tray, seen from the front preset.
Scene2& twoModels()
{
    static Scene2* s = [] {
        auto* t = new Scene2;
        shownView();
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        graph::ModelPtrs first, second;
        EXPECT_EQ(facadeLoad(dataFile("stl/prusa-shapes/box.stl"), first), 0);
        EXPECT_EQ(facadeLoad(dataFile("stl/prusa-shapes/cylinder.stl"), second), 0);
        if (!first.empty() && !second.empty()) {
            t->a = first.front();
            t->b = second.front();
            // Side by side with a gap of half the box's width.
            float mn[3], mx[3], bn[3], bx[3];
            GraphMgr::inst().getModelAabb({t->a}, mn, mx);
            GraphMgr::inst().getModelAabb({t->b}, bn, bx);
            GraphMgr::inst().setPickedModel({t->b});
            GraphMgr::inst().movePickedModel(mx[0] - bn[0] + (mx[0] - mn[0]) * 0.5f, 0.0f, 0.0f);
            GraphMgr::inst().clearPickedModel();
        }
        return t;
    }();
    return *s;
}

// The camera as the gesture tests start from it: both models in view.
void resetCamera()
{
    Scene2& s = twoModels();
    GraphMgr::inst().scaleToFit({s.a, s.b});
    GraphMgr::inst().mouseScale(400, 300, 1.0f / 1.6f);
}

graph::ModelPtrs picked()
{
    graph::ModelPtrs out;
    GraphMgr::inst().getPickedModelList(out);
    return out;
}

} // namespace

TEST(View, ABuiltViewDrawsItsFirstFrameWithoutAnOpenGLError)
{
    TheView& t = theView();
    GraphicsView& view = shownView();
    EXPECT_EQ(view.scene()->sceneRect(), QRectF(0, 0, 800, 600));
    auto* gl = qobject_cast<QOpenGLWidget*>(view.viewport());
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(gl->context() != nullptr);
    // The viewport's context shares with the global one, as the workers' do.
    EXPECT_TRUE(QOpenGLContext::areSharing(gl->context(), QOpenGLContext::globalShareContext()));
    EXPECT_GT(t.counter.paints, 0);
    const QImage frame = shot();
    keep(frame, "view-first-frame");
    gl->makeCurrent();
    EXPECT_EQ(gl->context()->functions()->glGetError(), GLenum(GL_NO_ERROR));
    gl->doneCurrent();
    // The build plate is drawn: the middle differs from the corner.
    EXPECT_NE(frame.pixel(frame.width() / 2, frame.height() * 2 / 3), frame.pixel(2, 2));
}

TEST(View, AResizeSetsTheSceneRectangleAndTheFacadeViewport)
{
    Scene2& s = twoModels();
    ASSERT_TRUE(s.a && s.b);
    GraphicsView& view = shownView();
    struct Case
    {
        int w, h;
    } cases[] = {{640, 480}, {900, 500}, {800, 600}};
    for (const Case& c : cases) {
        view.resize(c.w, c.h);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.scene()->sceneRect() == QRectF(0, 0, c.w, c.h); }, 5000));
        EXPECT_EQ(view.scene()->sceneRect(), QRectF(0, 0, c.w, c.h));
        // The facade projects with the new viewport: the fitted pair sits
        // around the middle of the new size.
        GraphMgr::inst().scaleToFit({s.a, s.b});
        const QPoint a = centre(s.a), b = centre(s.b);
        const QPoint mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        EXPECT_NEAR(mid.x(), c.w / 2, c.w * 0.15) << c.w << "x" << c.h;
        EXPECT_NEAR(mid.y(), c.h / 2, c.h * 0.2) << c.w << "x" << c.h;
    }
}

TEST(View, GestureTable)
{
    Scene2& s = twoModels();
    ASSERT_TRUE(s.a && s.b);
    GraphMgr& g = GraphMgr::inst();
    UiStateMgr::inst().setModelEditMode(EditMove, nullptr);
    g.setDraggingMode(graph::DraggingMode::Translating);
    const Qt::KeyboardModifiers none = Qt::NoModifier;

    struct Row
    {
        const char* what;
        std::function<void()> before;
        std::function<void()> act;
        std::function<void()> check;
    };
    QPoint A, B; // filled before each row
    QPoint away; // one pixel from B's side towards A's
    const QPoint empty(30, 30);
    auto pick = [&](graph::ModelPtrs models) {
        g.clearPickedModel();
        if (!models.empty())
            g.setModelsPicked(models, true);
    };
    auto pickedAre = [&](graph::ModelPtrs expected, const char* what) {
        graph::ModelPtrs got = picked();
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << what;
    };
    QPoint cornerA;
    double spread = 0;
    const Row rows[] = {
        {"a click picks", [&] { pick({}); }, [&] { gesture(Qt::LeftButton, none, {A}); },
         [&] { pickedAre({s.a}, "click"); }},
        {"Control click adds", [&] { pick({s.a}); }, [&] { gesture(Qt::LeftButton, Qt::ControlModifier, {B}); },
         [&] { pickedAre({s.a, s.b}, "control add"); }},
        {"Control click toggles off", [&] { pick({s.a, s.b}); },
         [&] { gesture(Qt::LeftButton, Qt::ControlModifier, {B}); }, [&] { pickedAre({s.a}, "control off"); }},
        {"a click on empty space clears", [&] { pick({s.a}); }, [&] { gesture(Qt::LeftButton, none, {empty}); },
         [&] { pickedAre({}, "empty"); }},
        {"not with Control", [&] { pick({s.a}); },
         [&] { gesture(Qt::LeftButton, Qt::ControlModifier, {empty}); }, [&] { pickedAre({s.a}, "control empty"); }},
        {"a rubber band picks what it covers", [&] { pick({}); },
         [&] {
             const QPoint from(20, 20), to(780, 580);
             gesture(Qt::LeftButton, none, {from, (from + to) / 2, to}, [&] {
                 EXPECT_TRUE(scene().overlayPainter().isDrawingRect());
                 QTest::qWait(40);
                 keep(shot(), "view-rubber-band");
             });
         },
         [&] { pickedAre({s.a, s.b}, "band"); }},
        {"a rubber band back at its start does nothing", [&] { pick({s.a}); },
         [&] { gesture(Qt::LeftButton, Qt::ControlModifier, {empty, empty + QPoint(200, 200), empty}); },
         [&] {
             pickedAre({s.a}, "band back");
             EXPECT_FALSE(scene().overlayPainter().isDrawingRect());
         }},
        {"Alt rubber band zooms", [&] { pick({}); spread = distance(A, B); },
         [&] { gesture(Qt::LeftButton, Qt::AltModifier, {QPoint(20, 20), (QPoint(20, 20) + A) / 2, A}); },
         [&] {
             EXPECT_GT(distance(centre(s.a), centre(s.b)), spread * 1.3) << "zoomed in";
             pickedAre({}, "zoom picks nothing");
         }},
        {"a drag moves the picked model", [&] { pick({s.a}); cornerA = minCorner(s.a); },
         [&] {
             gesture(Qt::LeftButton, none, {A, A + away * 20, A + away * 60}, [&] {
                 QTest::qWait(40);
                 keep(shot(), "view-drag-texts");
             });
         },
         [&] {
             const auto now = minCorner(s.a);
             EXPECT_GT(std::abs(now.x() - cornerA.x()), 20) << "moved with the pointer";
             pickedAre({s.a}, "drag keeps the pick");
         }},
        {"a right drag orbits", [&] { pick({s.a}); },
         [&] { gesture(Qt::RightButton, none, {QPoint(400, 300), QPoint(430, 310), QPoint(470, 330)}); },
         [&] {
             // The picked model is the pivot; the other one swings round it.
             EXPECT_GT(distance(centre(s.b), B), 5.0) << "orbit";
             pickedAre({s.a}, "orbit");
         }},
        {"a middle drag pans", [&] { pick({}); },
         [&] { gesture(Qt::MiddleButton, none, {QPoint(400, 300), QPoint(420, 300), QPoint(460, 300)}); },
         [&] {
             const QPoint now = centre(s.a);
             EXPECT_GT(std::abs(now.x() - A.x()), 20) << "pan";
             EXPECT_LT(std::abs(now.y() - A.y()), 10) << "pan stays level";
         }},
        {"Shift right drag pans", [&] { pick({}); },
         [&] { gesture(Qt::RightButton, Qt::ShiftModifier, {QPoint(400, 300), QPoint(400, 320), QPoint(400, 360)}); },
         [&] {
             const QPoint now = centre(s.a);
             EXPECT_GT(std::abs(now.y() - A.y()), 20) << "pan";
             EXPECT_LT(std::abs(now.x() - A.x()), 10) << "pan stays level";
         }},
        {"one wheel notch zooms by 1.1", [&] { spread = distance(A, B); },
         [&] { wheel(QPoint(400, 300), QPoint(0, 120)); },
         [&] {
             const double ratio = distance(centre(s.a), centre(s.b)) / spread;
             EXPECT_TRUE(std::abs(ratio - 1.1) < 0.03 || std::abs(ratio - 1 / 1.1) < 0.03) << ratio;
         }},
        {"a horizontal wheel does not zoom", [&] { spread = distance(A, B); },
         [&] { wheel(QPoint(400, 300), QPoint(120, 0)); },
         [&] { EXPECT_NEAR(distance(centre(s.a), centre(s.b)), spread, 0.5); }},
        {"focus loss ends a drag", [&] { pick({s.a}); },
         [&] {
             gesture(Qt::LeftButton, none, {A, A + away * 30}, [&] {
                 cornerA = minCorner(s.a);
                 QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                 QApplication::sendEvent(shownView().scene(), &out);
                 mouse(QEvent::MouseMove, A + away * 90, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             });
         },
         [&] {
             EXPECT_EQ(minCorner(s.a), cornerA) << "no move after the focus left";
             pickedAre({s.a}, "the swallowed release neither picks nor clears");
         }},
        {"switching the edit tool cancels the gesture", [&] { pick({s.a}); },
         [&] {
             gesture(Qt::LeftButton, none, {A, A + away * 30}, [&] {
                 UiStateMgr::inst().setModelEditMode(EditRotate, nullptr);
                 cornerA = minCorner(s.a);
                 mouse(QEvent::MouseMove, A + away * 90, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             });
             UiStateMgr::inst().setModelEditMode(EditMove, nullptr);
             g.setDraggingMode(graph::DraggingMode::Translating);
         },
         [&] {
             EXPECT_EQ(minCorner(s.a), cornerA) << "no move after the tool changed";
             pickedAre({s.a}, "the swallowed release neither picks nor clears");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        resetCamera();
        A = centre(s.a);
        B = centre(s.b);
        away = QPoint(A.x() < B.x() ? -1 : 1, 0);
        ASSERT_TRUE(QRect(0, 0, 800, 600).contains(A) && QRect(0, 0, 800, 600).contains(B)) << row.what;
        row.before();
        row.act();
        QCoreApplication::processEvents();
        row.check();
    }
    g.clearPickedModel();
}

TEST(View, PackingRegionRules)
{
    Scene2& s = twoModels();
    ASSERT_TRUE(s.a && s.b);
    GraphMgr& g = GraphMgr::inst();
    g.setPackingRegionType(graph::PackingNozzleCnt::Drawn, true);
    resetCamera();
    const QPoint A = centre(s.a), B = centre(s.b);
    gesture(Qt::RightButton, Qt::NoModifier, {QPoint(400, 300), QPoint(430, 310), QPoint(470, 330)});
    EXPECT_LT(distance(centre(s.b), B), 1.0) << "no orbit while a region is drawn";
    gesture(Qt::RightButton, Qt::ShiftModifier, {QPoint(400, 300), QPoint(400, 320), QPoint(400, 360)});
    EXPECT_GT(distance(centre(s.a), A), 20.0) << "Shift right drag still pans";
    g.setPackingRegionType(graph::PackingNozzleCnt::None, true);
    g.initPackingRegionStatus();
}

TEST(View, ABurstOfSceneUpdatesGivesOneRepaint)
{
    shownView();
    TheView& t = theView();
    // Let earlier repaints settle.
    int last = -1;
    for (int i = 0; i < 50 && last != t.counter.paints; ++i) {
        last = t.counter.paints;
        QTest::qWait(60);
    }
    const int before = t.counter.paints;
    for (int i = 0; i < 25; ++i)
        emit GraphMgr::inst().sceneUpdated();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.counter.paints > before; }, 5000));
    QTest::qWait(120);
    EXPECT_EQ(t.counter.paints - before, 1);
}

TEST(View, DefectMarkersAndTheirClicks)
{
    Scene2& s = twoModels();
    ASSERT_TRUE(s.a && s.b);
    GraphMgr& g = GraphMgr::inst();
    resetCamera();
    graph::VdbDiagnoseResult holes;
    holes.checked = true;
    holes.holes = 1;
    graph::VdbDiagnoseResult badEdgesOnly;
    badEdgesOnly.checked = true;
    badEdgesOnly.badEdges = 4;
    badEdgesOnly.overlaps = 2;
    s.a->setVdbCheckResult(holes);
    s.b->setVdbCheckResult(badEdgesOnly);
    ASSERT_TRUE(UiStateMgr::inst().setUiMode(UiModeRepair, nullptr));
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    GraphicsScene& sc = scene();
    ASSERT_EQ(sc.markers().size(), 1) << "bad edges and overlaps alone mark nothing";
    EXPECT_EQ(sc.markers()[0].model, s.a);

    struct Kind
    {
        const char* what;
        graph::VdbDiagnoseResult result;
        bool marked;
    };
    auto only = [](int reversed, int holeCount, int intersections, bool checked) {
        graph::VdbDiagnoseResult r;
        r.checked = checked;
        r.reversedFaces = reversed;
        r.holes = holeCount;
        r.intersections = intersections;
        return r;
    };
    const Kind kinds[] = {{"one reversed face", only(1, 0, 0, true), true},
                          {"one self-intersection", only(0, 0, 1, true), true},
                          {"one hole", only(0, 1, 0, true), true},
                          {"not inspected", only(3, 3, 3, false), false}};
    for (const Kind& k : kinds) {
        s.b->setVdbCheckResult(k.result);
        emit g.sceneUpdated();
        ASSERT_TRUE(nextFrame());
        EXPECT_EQ(sc.markers().size(), k.marked ? 2 : 1) << k.what;
    }
    s.b->setVdbCheckResult(holes);
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    ASSERT_EQ(sc.markers().size(), 2);
    const QPoint markerA = sc.markers()[0].rectangle.center().toPoint();
    const QPoint markerB = sc.markers()[1].rectangle.center().toPoint();
    keep(shot(), "view-repair-markers");

    QSignalSpy clicked(&g, &GraphMgr::defectMarkerClicked);
    gesture(Qt::LeftButton, Qt::NoModifier, {markerA});
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).value<graph::ModelPtr>(), s.a);
    gesture(Qt::LeftButton, Qt::NoModifier, {markerA, markerB});
    gesture(Qt::LeftButton, Qt::NoModifier, {markerB, QPoint(20, 580)});
    EXPECT_EQ(clicked.count(), 0) << "press and release on different places";

    // With the models moved close together the two markers overlap: the
    // later model of the list answers.
    float an[3], ax[3], bn[3], bx[3];
    g.getModelAabb({s.a}, an, ax);
    g.getModelAabb({s.b}, bn, bx);
    const float shift = ((an[0] + ax[0]) / 2 + (ax[0] - an[0]) * 0.1f) - (bn[0] + bx[0]) / 2;
    g.setPickedModel({s.b});
    g.movePickedModel(shift, 0.0f, 0.0f);
    g.clearPickedModel();
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    ASSERT_EQ(sc.markers().size(), 2);
    const QRectF overlap = sc.markers()[0].rectangle.intersected(sc.markers()[1].rectangle);
    ASSERT_FALSE(overlap.isEmpty());
    gesture(Qt::LeftButton, Qt::NoModifier, {overlap.center().toPoint()});
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).value<graph::ModelPtr>(), sc.markers()[1].model);

    g.setPickedModel({s.b});
    g.movePickedModel(-shift, 0.0f, 0.0f);
    g.clearPickedModel();

    // Twelve callouts over the repair view with its markers.
    resetCamera();
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    QImage picture = shot();
    {
        QPainter painter(&picture);
        painter.setFont(QApplication::font());
        std::vector<graph::HoleAnnotation> annotations;
        for (int i = 0; i < 13; ++i) {
            graph::HoleAnnotation a;
            a.model = i % 2 ? s.a : s.b;
            a.holeIndex = i;
            a.repaired = i % 4 == 0;
            a.position[0] = float(180 + (i % 5) * 110);
            a.position[1] = float(150 + (i / 5) * 140);
            a.radius = float(20 - i);
            a.provisional = false;
            annotations.push_back(a);
        }
        QVector<QRectF> obstacles;
        for (const auto& m : sc.markers())
            obstacles.push_back(m.rectangle);
        EXPECT_EQ(paintHoleAnnotations(&painter, QRectF(0, 0, 800, 600), 1.0, "Holes", annotations, obstacles), 12);
    }
    keep(picture, "view-repair-callouts");

    s.a->setVdbCheckResult(graph::VdbDiagnoseResult{});
    s.b->setVdbCheckResult(graph::VdbDiagnoseResult{});
    UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    EXPECT_TRUE(sc.markers().isEmpty());
}
