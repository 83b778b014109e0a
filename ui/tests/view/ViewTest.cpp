// The 3D view as a real window under Xvfb over the real managers: the first
// frame, resizes, the gesture table read back on the facade, the repaint
// coalescing, the defect markers and the screenshots.
#include "ViewTestSupport.h"

#include "view/HoleCallouts.h"
#include "EventWait.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <map>

using namespace viewtest;

namespace {

// Counts the ticks of the scene's repaint timer, the one that fires most
// often, so that a test can wait a number of repaint chances rather than a
// time a loaded machine may not keep.
class RepaintTicks : public QObject
{
public:
    // The scene is kept as a bare pointer and used again by the destructor, so it must outlive
    // this object.
    explicit RepaintTicks(QObject* scene) : scene(scene) { scene->installEventFilter(this); }
    ~RepaintTicks() override { scene->removeEventFilter(this); }
    int count() const
    {
        // Timers are told apart by id, and the busiest one is taken: counts of 12 and 40 give 40.
        // With no tick seen yet the result is 0.
        int most = 0;
        for (const auto& [id, n] : byTimer)
            most = std::max(most, n);
        return most;
    }
    // Waits until `ticks` more ticks have been handled.
    bool wait(int ticks)
    {
        // The target is relative to the ticks already counted: at 10 ticks, wait(6) returns once
        // the count reaches 16, or false when the time limit passes first.
        const int target = count() + ticks;
        return QTest::qWaitFor([&] { return count() >= target; }, uitest::kEventWaitMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An event filter runs before the watched object handles the event. The map starts a new
        // timer id at 0, so the first tick makes it 1.
        if (watched == scene && event->type() == QEvent::Timer)
            ++byTimer[static_cast<QTimerEvent*>(event)->timerId()];
        // Returning false passes the event on to the scene. Returning true would swallow the tick,
        // and the repaint the tests wait for would not come.
        return false;
    }

private:
    QObject* scene;
    std::map<int, int> byTimer;
};

// The mouse events the scene was handed while it lived, with the packing
// region mode and the scene's size each met, for the message of a gesture
// that did the wrong thing.
class SceneMouseLog : public QObject
{
public:
    explicit SceneMouseLog(QGraphicsScene* scene) : scene(scene)
    {
        // Logged first, so the text shows the starting size even when no mouse event reaches the
        // scene. size() reads `scene`, which the initialiser list has already set.
        lines << QStringLiteral("scene %1 before the drag").arg(size());
        scene->installEventFilter(this);
    }
    ~SceneMouseLog() override { scene->removeEventFilter(this); }
    std::string text() const { return lines.join(QLatin1Char('\n')).toStdString(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // These three types are delivered as QGraphicsSceneMouseEvent, which is what makes the
        // static cast below valid.
        if (watched == scene && (type == QEvent::GraphicsSceneMousePress || type == QEvent::GraphicsSceneMouseMove ||
                                 type == QEvent::GraphicsSceneMouseRelease)) {
            const auto* m = static_cast<QGraphicsSceneMouseEvent*>(event);
            lines << QStringLiteral("event %1 at %2,%3 from %4,%5 buttons %6 region %7 scene %8")
                         .arg(int(type))
                         .arg(m->scenePos().x())
                         .arg(m->scenePos().y())
                         .arg(m->lastScenePos().x())
                         .arg(m->lastScenePos().y())
                         .arg(int(m->buttons()))
                         .arg(int(GraphMgr::inst().getPackingRegionType()))
                         .arg(size());
        }
        // The log only watches. The scene must still get the event, or the gesture under test
        // would have no effect.
        return false;
    }

private:
    // The view sets the camera's viewport from the scene's rectangle.
    QString size() const
    {
        return QStringLiteral("%1x%2").arg(scene->sceneRect().width()).arg(scene->sceneRect().height());
    }

    QGraphicsScene* scene;
    QStringList lines;
};

} // namespace

// Takes the shared view of theView() and checks its size, its context and its picture. The
// conditions that later lines dereference are ASSERTs, the others EXPECTs, so one wrong value does
// not hide the rest.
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
    // glGetError() answers for the context that is current on this thread, so the viewport's own
    // must be made current before the call and given back after it.
    gl->makeCurrent();
    EXPECT_EQ(gl->context()->functions()->glGetError(), GLenum(GL_NO_ERROR));
    gl->doneCurrent();
    // The build plate is drawn: the middle differs from the corner.
    EXPECT_NE(frame.pixel(frame.width() / 2, frame.height() * 2 / 3), frame.pixel(2, 2));
}

// The view is one static object for the whole program, so a size set here stays for the tests that
// follow.
TEST(View, AResizeSetsTheSceneRectangleAndTheFacadeViewport)
{
    Scene2& s = twoModels();
    ASSERT_TRUE(s.a && s.b);
    GraphicsView& view = shownView();
    struct Case
    {
        // 800 by 600 comes last on purpose: it gives the shared view back the size that the fixed
        // coordinates of the other tests rely on.
        int w, h;
    } cases[] = {{640, 480}, {900, 500}, {800, 600}};
    for (const Case& c : cases) {
        view.resize(c.w, c.h);
        // The scene follows the widget through events, so the rectangle is polled. The comparison
        // after it repeats the check to print both rectangles when the wait runs out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.scene()->sceneRect() == QRectF(0, 0, c.w, c.h); }, uitest::kEventWaitMs));
        EXPECT_EQ(view.scene()->sceneRect(), QRectF(0, 0, c.w, c.h));
        // The facade projects with the new viewport: the fitted pair sits
        // around the middle of the new size.
        GraphMgr::inst().scaleToFit({s.a, s.b});
        // centre() turns the facade's y round with the scene's height, so both points count from
        // the top left as mouse positions do.
        const QPoint a = centre(s.a), b = centre(s.b);
        const QPoint mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        // The margins grow with the window: at 640 by 480 the midpoint may lie up to 96 pixels
        // from 320 across and up to 96 from 240 down.
        EXPECT_NEAR(mid.x(), c.w / 2, c.w * 0.15) << c.w << "x" << c.h;
        EXPECT_NEAR(mid.y(), c.h / 2, c.h * 0.2) << c.w << "x" << c.h;
    }
}

// Runs a table of gestures through one loop. Each row sets the pick, sends real mouse or wheel
// events to the viewport and reads the outcome back from the facade. The row functions capture the
// locals by reference, so they see the points measured just before the row runs, not those from
// when the table was built.
TEST(View, GestureTable)
{
    Scene2& s = twoModels();
    ASSERT_TRUE(s.a && s.b);
    GraphMgr& g = GraphMgr::inst();
    // A left drag on a picked model moves it only with this tool and dragging mode, so both are
    // set before the first row.
    UiStateMgr::inst().setModelEditMode(EditMove, nullptr);
    g.setDraggingMode(graph::DraggingMode::Translating);
    const Qt::KeyboardModifiers none = Qt::NoModifier;

    struct Row
    {
        const char* what;
        // Sets the pick and takes the reference values once the camera is reset. A row may have
        // nothing picked here.
        std::function<void()> before;
        std::function<void()> act;
        // Runs after the event queue is drained, and compares with what `before` or `act` stored.
        std::function<void()> check;
    };
    QPoint A, B; // filled before each row
    QPoint away; // one pixel from B's side towards A's
    const QPoint empty(30, 30);
    auto pick = [&](graph::ModelPtrs models) {
        // Cleared first, so the pick is exactly `models` whatever the last row left behind. An
        // empty list ends here with nothing picked.
        g.clearPickedModel();
        if (!models.empty())
            g.setModelsPicked(models, true);
    };
    // Compares the picks as sets: both lists are sorted, since the order in which models were
    // picked is not part of the rule. `expected` comes by value, so sorting it touches no caller's
    // list.
    auto pickedAre = [&](graph::ModelPtrs expected, const char* what) {
        graph::ModelPtrs got = picked();
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << what;
    };
    // Filled from minCorner(), which repaints and then returns the model's centre in the viewport.
    // A change of this point therefore means that the model moved on the screen.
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
             // The band runs from 20,20 over 400,300 to 780,580, so it covers all of the 800 by
             // 600 view but a border of 20 pixels.
             const QPoint from(20, 20), to(780, 580);
             gesture(Qt::LeftButton, none, {from, (from + to) / 2, to}, [&] {
                 // Runs with the button still down, the only time at which the band can be seen
                 // and kept as a picture.
                 EXPECT_TRUE(scene().overlayPainter().isDrawingRect());
                 QTest::qWait(40);
                 keep(shot(), "view-rubber-band");
             });
         },
         [&] { pickedAre({s.a, s.b}, "band"); }},
        {"a rubber band back at its start does nothing", [&] { pick({s.a}); },
         [&] { gesture(Qt::LeftButton, Qt::ControlModifier, {empty, empty + QPoint(200, 200), empty}); },
         [&] {
             // The pointer went 200 pixels out and came back to 30,30 before the release. Control
             // is held, so a release taken for a click on empty space would not clear the pick
             // either.
             pickedAre({s.a}, "band back");
             EXPECT_FALSE(scene().overlayPainter().isDrawingRect());
         }},
        {"Alt rubber band zooms", [&] { pick({}); spread = distance(A, B); },
         [&] { gesture(Qt::LeftButton, Qt::AltModifier, {QPoint(20, 20), (QPoint(20, 20) + A) / 2, A}); },
         [&] {
             // The band spans only from 20,20 to A, less than the view, so fitting it must push
             // the two centres apart by at least 30 percent.
             EXPECT_GT(distance(centre(s.a), centre(s.b)), spread * 1.3) << "zoomed in";
             pickedAre({}, "zoom picks nothing");
         }},
        {"a drag moves the picked model", [&] { pick({s.a}); cornerA = minCorner(s.a); },
         [&] {
             // The drag goes away from B, 20 and then 60 pixels, so the models do not run into
             // each other.
             gesture(Qt::LeftButton, none, {A, A + away * 20, A + away * 60}, [&] {
                 QTest::qWait(40);
                 keep(shot(), "view-drag-texts");
             });
         },
         [&] {
             const auto now = minCorner(s.a);
             // 60 pixels of pointer travel need to show as little as 20 on the screen. That tells
             // a move from none without fixing the exact scale of the projection.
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
             // The pointer goes 60 pixels to the right at constant height. The model must follow
             // sideways, and the bound of 10 on y tells a pan from an orbit.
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
             // Either direction is accepted: a spread of 300 may become 330 or about 273. The
             // tolerance is there because centre() cuts positions to whole pixels.
             const double ratio = distance(centre(s.a), centre(s.b)) / spread;
             EXPECT_TRUE(std::abs(ratio - 1.1) < 0.03 || std::abs(ratio - 1 / 1.1) < 0.03) << ratio;
         }},
        {"a horizontal wheel does not zoom", [&] { spread = distance(A, B); },
         [&] { wheel(QPoint(400, 300), QPoint(120, 0)); },
         [&] { EXPECT_NEAR(distance(centre(s.a), centre(s.b)), spread, 0.5); }},
        {"focus loss ends a drag", [&] { pick({s.a}); },
         [&] {
             gesture(Qt::LeftButton, none, {A, A + away * 30}, [&] {
                 // Measured after the first 30 pixels of the drag, so only movement from here on
                 // counts against the check.
                 cornerA = minCorner(s.a);
                 // Sent straight to the scene, so the case does not depend on a window manager
                 // really taking the focus away.
                 QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                 QApplication::sendEvent(shownView().scene(), &out);
                 // The left button is still reported as held. A drag that had not ended would
                 // follow this move to 90 pixels.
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
                 // The tool changes between press and release. gesture() still sends its release
                 // afterwards, and that release must have no effect on the pick.
                 UiStateMgr::inst().setModelEditMode(EditRotate, nullptr);
                 cornerA = minCorner(s.a);
                 mouse(QEvent::MouseMove, A + away * 90, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             });
             // Puts the tool back once the release has been sent, so that what runs next starts
             // from the move tool again.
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
        // Undoes the zoom, pan or orbit of the row before. Models that a row dragged stay where
        // they are, which is why A and B are measured again each time.
        resetCamera();
        A = centre(s.a);
        B = centre(s.b);
        // The sign depends on which model is on the left: with A at 300 and B at 500 it is -1, so
        // A is dragged to the left.
        away = QPoint(A.x() < B.x() ? -1 : 1, 0);
        // centre() returns -1,-1 when the facade cannot project a model. That lies outside the
        // rectangle, so the test stops here instead of clicking at a wrong place.
        ASSERT_TRUE(QRect(0, 0, 800, 600).contains(A) && QRect(0, 0, 800, 600).contains(B)) << row.what;
        row.before();
        row.act();
        // Delivers what the gesture posted to the event queue, so the check does not read the
        // state too early.
        QCoreApplication::processEvents();
        row.check();
    }
    // The scene is shared by the tests of this program, so no pick is left for the next one.
    g.clearPickedModel();
}

// Sends two drags of the gesture table again while a packing region is being drawn: the plain
// right drag must lose its orbit, the Shift right drag must keep its pan.
TEST(View, PackingRegionRules)
{
    Scene2& s = twoModels();
    ASSERT_TRUE(s.a && s.b);
    GraphMgr& g = GraphMgr::inst();
    g.setPackingRegionType(graph::PackingNozzleCnt::Drawn, true);
    resetCamera();
    const QPoint A = centre(s.a), B = centre(s.b);
    {
        // The log lives for this one drag, and its text goes into the failure message below.
        SceneMouseLog log(&scene());
        gesture(Qt::RightButton, Qt::NoModifier, {QPoint(400, 300), QPoint(430, 310), QPoint(470, 330)});
        const QPoint a = centre(s.a), b = centre(s.b);
        // Both points are whole pixels, so a distance below 1.0 means the very same pixel. The
        // same drag outside this mode has to move B by more than 5.
        EXPECT_LT(distance(b, B), 1.0) << "no orbit while a region is drawn: the models went from " << A.x() << ","
                                       << A.y() << " and " << B.x() << "," << B.y() << " to " << a.x() << "," << a.y()
                                       << " and " << b.x() << "," << b.y() << ", view mode "
                                       << int(g.getViewMode()) << "; the scene was handed:\n"
                                       << log.text();
    }
    gesture(Qt::RightButton, Qt::ShiftModifier, {QPoint(400, 300), QPoint(400, 320), QPoint(400, 360)});
    // A was measured before the blocked drag. It still serves as the start, because that drag must
    // have left the camera alone.
    EXPECT_GT(distance(centre(s.a), A), 20.0) << "Shift right drag still pans";
    // Ends the mode on the shared facade. Left on, it would block the orbit for any test that runs
    // later.
    g.setPackingRegionType(graph::PackingNozzleCnt::None, true);
    g.initPackingRegionStatus();
}

TEST(View, ABurstOfSceneUpdatesGivesOneRepaint)
{
    shownView();
    TheView& t = theView();
    RepaintTicks ticks(&scene());
    // Earlier repaints have settled once several ticks in a row paint nothing;
    // a repaint asked on one tick is painted before the next few are handled.
    constexpr int kQuietTicks = 6;
    // No paint count is negative, so -1 makes the loop wait for at least one round of ticks.
    int last = -1;
    // Ends when a whole round paints nothing: counts of 7, 9 and 9 stop it after the second round.
    // The limit of 50 rounds keeps a view that repaints without end from hanging the test.
    for (int round = 0; round < 50 && last != t.counter.paints; ++round) {
        last = t.counter.paints;
        ASSERT_TRUE(ticks.wait(kQuietTicks));
    }
    const int before = t.counter.paints;
    for (int i = 0; i < 25; ++i)
        emit GraphMgr::inst().sceneUpdated();
    // First waits for the repaint itself, then for six more ticks in which a second one would show
    // up. Without the second wait, the count could be read too early to see it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.counter.paints > before; }, uitest::kEventWaitMs));
    ASSERT_TRUE(ticks.wait(kQuietTicks));
    EXPECT_EQ(t.counter.paints - before, 1);
}

// Gives the two shared models made-up inspection results and checks which ones get a marker in
// repair mode, which click reaches which marker, and how callouts are painted around them.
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
    // Asks for a repaint and waits for it, since the markers are read after a frame. nextFrame()
    // takes its count after the emit, so it sees only a paint that comes later from the event
    // loop.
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
    // Builds a result with just the given counts. `checked` is separate, so that the last row can
    // carry three defects of each kind and still expect no marker.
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
        // Model a keeps its one hole all through the loop and gives the steady count of 1. A
        // marker for b makes it 2.
        EXPECT_EQ(sc.markers().size(), k.marked ? 2 : 1) << k.what;
    }
    s.b->setVdbCheckResult(holes);
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    ASSERT_EQ(sc.markers().size(), 2);
    // Taken from the frame just drawn. The positions hold only while the camera and the models
    // stay as they are.
    const QPoint markerA = sc.markers()[0].rectangle.center().toPoint();
    const QPoint markerB = sc.markers()[1].rectangle.center().toPoint();
    keep(shot(), "view-repair-markers");

    QSignalSpy clicked(&g, &GraphMgr::defectMarkerClicked);
    gesture(Qt::LeftButton, Qt::NoModifier, {markerA});
    // An ASSERT, because takeFirst() on an empty list is not allowed. Taking the entry also brings
    // the spy back to 0 for the next count.
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).value<graph::ModelPtr>(), s.a);
    // One press on a marker with the release on the other marker, then one with the release in an
    // empty corner. Neither counts as a click.
    gesture(Qt::LeftButton, Qt::NoModifier, {markerA, markerB});
    gesture(Qt::LeftButton, Qt::NoModifier, {markerB, QPoint(20, 580)});
    EXPECT_EQ(clicked.count(), 0) << "press and release on different places";

    // With the models moved close together the two markers overlap: the
    // later model of the list answers.
    float an[3], ax[3], bn[3], bx[3];
    g.getModelAabb({s.a}, an, ax);
    g.getModelAabb({s.b}, bn, bx);
    // Brings b's centre to a's centre plus a tenth of a's width. With a from 0 to 20 and b from 30
    // to 50, the target is 12 and the shift is -28.
    const float shift = ((an[0] + ax[0]) / 2 + (ax[0] - an[0]) * 0.1f) - (bn[0] + bx[0]) / 2;
    // movePickedModel() acts on the pick, so b alone is picked for the move and let go afterwards.
    g.setPickedModel({s.b});
    g.movePickedModel(shift, 0.0f, 0.0f);
    g.clearPickedModel();
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    ASSERT_EQ(sc.markers().size(), 2);
    const QRectF overlap = sc.markers()[0].rectangle.intersected(sc.markers()[1].rectangle);
    // Without a common area the click below would prove nothing about which marker wins.
    ASSERT_FALSE(overlap.isEmpty());
    gesture(Qt::LeftButton, Qt::NoModifier, {overlap.center().toPoint()});
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).value<graph::ModelPtr>(), sc.markers()[1].model);

    g.setPickedModel({s.b});
    // The opposite shift puts b back beside a for the tests that share this scene.
    g.movePickedModel(-shift, 0.0f, 0.0f);
    g.clearPickedModel();

    // Twelve callouts over the repair view with its markers.
    resetCamera();
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    QImage picture = shot();
    {
        // The painter works on the screenshot, not on the view. The inner scope ends it before the
        // picture is saved.
        QPainter painter(&picture);
        painter.setFont(QApplication::font());
        std::vector<graph::HoleAnnotation> annotations;
        // Thirteen holes, one more than may be drawn, in rows of five. The last one, i = 12, sits
        // at 400,430 with radius 8, the smallest, and belongs to b.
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
        // The marker rectangles go in as obstacles for the callouts. View and picture both measure
        // 800 by 600, so they are passed on unscaled.
        QVector<QRectF> obstacles;
        for (const auto& m : sc.markers())
            obstacles.push_back(m.rectangle);
        EXPECT_EQ(paintHoleAnnotations(&painter, QRectF(0, 0, 800, 600), 1.0, "Holes", annotations, obstacles), 12);
    }
    keep(picture, "view-repair-callouts");

    // Default results and the default mode clear the shared models again, and the final check
    // confirms that no marker is left.
    s.a->setVdbCheckResult(graph::VdbDiagnoseResult{});
    s.b->setVdbCheckResult(graph::VdbDiagnoseResult{});
    UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
    emit g.sceneUpdated();
    ASSERT_TRUE(nextFrame());
    EXPECT_TRUE(sc.markers().isEmpty());
}
