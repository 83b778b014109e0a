// The shown 3D view over 50 models under llvmpipe: frame time during 200
// hover moves and during a 200-move drag, beside GraphMgr::render alone on
// the same scene in the same run; and the layout of 12 callouts whose
// preferred places are all blocked, among 40 obstacles.
//
// Run under Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/view_bench

#include "BenchSurface.h"
#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "view/GraphicsView.h"
#include "view/HoleCallouts.h"

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// Sends one mouse move straight to the viewport. The buttons held down make it a hover (none) or
// part of a drag (left). sendEvent returns only after the handlers have run, so a timer around
// this call covers the handling.
void move(QWidget* viewport, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The view with its paints timed (OpenGL finished inside the timing).
class TimedView : public GraphicsView
{
public:
    // Running total over all paints; a reader takes the difference of two readings, as framesOf()
    // does.
    qint64 paintNs = 0;
    int paints = 0;

protected:
    // Only paint events are timed; everything else goes on to the base class untouched. The
    // counter rises after the time is added, so whoever sees a new count also finds its time in
    // the total.
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return GraphicsView::viewportEvent(event);
        QElapsedTimer timer;
        timer.start();
        const bool done = GraphicsView::viewportEvent(event);
        // OpenGL may return before the drawing is done; without this wait the figure would cover
        // little more than issuing the commands. It needs a context that is still current after
        // the paint.
        QOpenGLContext::currentContext()->functions()->glFinish();
        paintNs += timer.nsecsElapsed();
        ++paints;
        return done;
    }
};

// Mean milliseconds per move: handling the event plus the frame it causes.
double framesOf(TimedView* view, const std::function<void(int)>& step, int count)
{
    // Two sums make the result: the time spent inside step() and the growth of the view's paint
    // time. Idle time in the event loop is in neither. With 200 moves, 100 ms of handling and 1900
    // ms of painting give 10 ms per move.
    qint64 eventNs = 0;
    const qint64 paintNs = view->paintNs;
    for (int i = 0; i < count; ++i) {
        // Read before the step, so that a paint made during it counts as this move's frame too.
        const int paints = view->paints;
        QElapsedTimer timer;
        timer.start();
        step(i);
        eventNs += timer.nsecsElapsed();
        // Asks for a frame even if the move changed nothing visible; Qt merges it with an update
        // the move itself asked for, so moves that cause no repaint still wait for one.
        view->viewport()->update();
        QTest::qWaitFor([&] { return view->paints > paints; }, 10000);
    }
    return double(eventNs + view->paintNs - paintNs) / 1e6 / count;
}

// The baseline for the ratios: the scene drawn into the widget's own framebuffer without a paint
// event. The boundary is a default one, so no settings are read here. Switching the context on and
// off is part of the time.
double renderAlone(QOpenGLWidget* gl, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        gl->makeCurrent();
        GraphMgr::inst().render(graph::SupportBoundary{}, 0.1f, false);
        gl->context()->functions()->glFinish();
        gl->doneCurrent();
    }
    return double(timer.nsecsElapsed()) / 1e6 / count;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before anything asks for the settings, so that they are looked up under the temporary
    // folder, which is removed when main() returns.
    qputenv("HOME", home.path().toLocal8Bit());
    uibench::useBenchSurface();
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));

    auto* view = new TimedView();
    view->resize(1280, 800);
    view->show();
    // A window that is not exposed gets no paint events, and each frame awaited below would run
    // into its time limit.
    if (!QTest::qWaitForWindowExposed(view)) {
        std::fprintf(stderr, "the view was not shown\n");
        return 1;
    }
    // The cast is unchecked and relies on GraphicsView using a QOpenGLWidget as its viewport.
    auto* gl = static_cast<QOpenGLWidget*>(view->viewport());
    GraphMgr& g = GraphMgr::inst();
    g.newProj();
    g.projNewTrays("Tray");
    graph::ModelPtrs models;
    const QString path = QStringLiteral(TES_SOURCE_DIR "/tests/data/stl/prusa-shapes/box.stl");
    if (g.loadModel(path, models, false, false, nullptr, nullptr) != 0 || models.empty()) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
        return 1;
    }
    QCoreApplication::processEvents();
    g.setPickedModel(models);
    g.scalePickedModel(0.3f, 0.3f, 0.3f);
    // 10 by 5 by 1 places make the 50 models.
    g.arrayPickedModel(10, 5, 1, 2.0f, 2.0f, 1.0f, false);
    graph::ModelPtrs all;
    g.getModelList(all);
    g.scaleToFit(all);
    UiStateMgr::inst().setModelEditMode(EditMove, nullptr);
    // Lets events and repaints left over from building the scene go by before the timing.
    QTest::qWait(500);

    const int n = 200;
    // Warm caches and buffers first.
    framesOf(view, [&](int i) { move(gl, QPoint(100 + i, 100), Qt::NoButton); }, 20);
    renderAlone(gl, 20);

    // The pointer wanders over x 200 to 1079 and y 150 to 649, inside the 1280x800 view. The two
    // wrap at different moves (y at i = 167, x at i = 176), so the path does not repeat itself
    // within the 200 moves.
    const double hover = framesOf(view, [&](int i) { move(gl, QPoint(200 + (i * 5) % 880, 150 + (i * 3) % 500), Qt::NoButton); }, n);
    // Measured right after the hover, so both figures of the ratio belong to the same state of the
    // scene.
    const double renderHover = renderAlone(gl, n);
    float x = 0, y = 0;
    g.setPickedModel({all.front()});
    g.getModelViewportCenter(all.front(), x, y);
    // The centre's y is turned over because Qt counts rows from the top: y = 300 becomes row 500.
    // The 800 must match the height given to resize() above.
    const QPoint start(int(x), int(800 - y));
    // The press comes first and lands on the picked model's centre, so that the moves with the
    // left button held form a drag.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), QPointF(gl->mapToGlobal(start)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gl, &press);
    // x sweeps 100 pixels and jumps back at i = 100, while y gains one pixel every four moves; the
    // last move is at (99, 49) from the start.
    const double drag = framesOf(view, [&](int i) { move(gl, start + QPoint(i % 100, i / 4), Qt::LeftButton); }, n);
    // Taken before the release, with the scene as the drag left it.
    const double renderDrag = renderAlone(gl, n);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start), QPointF(gl->mapToGlobal(start)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(gl, &release);

    QElapsedTimer settings;
    settings.start();
    for (int i = 0; i < 50; ++i)
        ConfigMgr::getSupportBoundary();
    const double boundaryMs = double(settings.nsecsElapsed()) / 1e6 / 50;

    std::printf("models: %zu, view 1280x800\n", all.size());
    std::printf("support boundary from the settings, read at every repaint: %.3f ms\n", boundaryMs);
    std::printf("hover: %.2f ms per frame, render alone %.2f ms (ratio %.2f, goal within 1.3)\n", hover, renderHover,
                hover / renderHover);
    std::printf("drag:  %.2f ms per frame, render alone %.2f ms (ratio %.2f, goal within 1.3)\n", drag, renderDrag,
                drag / renderDrag);

    // Callouts: 12 holes in a row, each with its eight preferred places under
    // obstacles, 40 obstacles in all.
    const QRectF area(0, 0, 1280, 800);
    QVector<QRectF> obstacles;
    std::vector<graph::HoleAnnotation> holes;
    // One model without geometry is shared by all the annotations.
    auto model = std::make_shared<graph::MeshModel>(std::make_shared<graph::RenderMesh>("m"));
    for (int i = 0; i < 12; ++i) {
        graph::HoleAnnotation a;
        a.model = model;
        a.holeIndex = i;
        // Four holes to a row, in three rows; the integer division picks the row. Hole 7 lies at x
        // = 150 + 3 * 300 = 1050, y = 160 + 1 * 240 = 400.
        a.position[0] = float(150 + (i % 4) * 300);
        a.position[1] = float(160 + (i / 4) * 240);
        a.radius = float(30 - i);
        a.provisional = false;
        holes.push_back(a);
        // Each hole gets a 300x220 obstacle around it, with y turned over as for the drag. Hole 0
        // at (150, 160) is centred at row 640, and its obstacle spans x 0 to 300 and rows 520 to
        // 740.
        if (obstacles.size() < 36)
            obstacles.push_back(QRectF(a.position[0] - 150, 800 - a.position[1] - 120, 300, 220));
    }
    // The holes gave 12 obstacles; 28 small ones in a line along the top, ending at x = 1130, make
    // up the 40.
    for (int i = 0; obstacles.size() < 40; ++i)
        obstacles.push_back(QRectF(20 + i * 40, 20, 30, 30));
    QFont font = calloutFont(QApplication::font(), 1.0);
    const QFontMetrics metrics(font);
    const int runs = 200;
    // Holds the result of the last run; every run has the same input.
    std::size_t placed = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        placed = layoutHoleAnnotations(area, 1.0, metrics, QStringLiteral("Holes"), holes, obstacles).size();
    std::printf("callout layout, 12 holes among 40 obstacles: %.3f ms per layout, %zu placed\n",
                double(timer.nsecsElapsed()) / 1e6 / runs, placed);
    return 0;
}
