// Undo and redo of one move among 1,000, 5,000 and 20,000 models with the 3D
// view shown, as the user waits for them: the facade call itself (wall time),
// the first frame the view paints after it (OpenGL finished inside the
// timing), and the collision check's answer; beside the process' processor
// time around the call, which also counts the check's own thread, and the
// processor time of the check's thread from the call to its answer. Medians of
// UNDO_RUNS runs (default 7). The per-model figures are what the goal is
// stated in: the cost at 20,000 no more than 1.2 times that at 1,000.
//
// Run under Xvfb, on two pinned cores:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb taskset -c 0,1 build/bench/undo_bench [n ...]

#include "BenchSurface.h"
#include "UndoScene.h"
#include "core/GraphMgr.h"
#include "view/GraphicsView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QTest>

#include <QDir>
#include <QFile>

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time of the collision thread so far (its scheduler record);
// 0 where the thread is not found.
double checkThreadMs()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "CollisionCheck")
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!stat.open(QIODevice::ReadOnly))
            return 0.0;
        return stat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return 0.0;
}

class TimedView : public GraphicsView
{
public:
    qint64 lastPaintNs = 0;
    int paints = 0;

protected:
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return GraphicsView::viewportEvent(event);
        QElapsedTimer timer;
        timer.start();
        const bool done = GraphicsView::viewportEvent(event);
        QOpenGLContext::currentContext()->functions()->glFinish();
        lastPaintNs = timer.nsecsElapsed();
        ++paints;
        return done;
    }
};

struct Figures
{
    std::vector<double> callMs, frameMs, cpuMs, checkMs, checkCpuMs;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// One undo or redo: the call, then the view's next frame, then the check's
// answer, so every run starts from a quiet scene.
bool timeOne(TimedView* view, bool undo, Figures& f)
{
    GraphMgr& g = GraphMgr::inst();
    int checks = 0;
    const auto connection = QObject::connect(&g, &GraphMgr::collisionCheckEnd, [&checks] { ++checks; });
    const int paints = view->paints;
    QElapsedTimer wall;
    const double checkCpu = checkThreadMs();
    const double cpu = cpuMs();
    wall.start();
    if (undo)
        g.undoEdit();
    else
        g.redoEdit();
    const qint64 callNs = wall.nsecsElapsed();
    f.cpuMs.push_back(cpuMs() - cpu);
    const bool painted = QTest::qWaitFor([&] { return view->paints > paints; }, 60000);
    const qint64 frameNs = view->lastPaintNs;
    const bool checked = QTest::qWaitFor([&] { return checks > 0; }, 60000);
    f.checkMs.push_back(double(wall.nsecsElapsed()) / 1e6);
    f.checkCpuMs.push_back(checkThreadMs() - checkCpu);
    QObject::disconnect(connection);
    // Let the repaint the check's answer asks for go by before the next run.
    const int settled = view->paints;
    const bool repainted = QTest::qWaitFor([&] { return view->paints > settled; }, 60000);
    f.callMs.push_back(double(callNs) / 1e6);
    f.frameMs.push_back(double(frameNs) / 1e6);
    return painted && checked && repainted;
}

struct PerModel
{
    double call = 0, waited = 0, cpu = 0;
};

PerModel print(const char* what, int n, const Figures& f)
{
    const double call = median(f.callMs), frame = median(f.frameMs), cpu = median(f.cpuMs);
    const double perModel = 1e3 / double(n);
    std::printf("%s %d models: call %.2f ms (%.3f us/model), first frame %.2f ms, call + frame %.2f ms "
                "(%.3f us/model); process CPU around the call %.2f ms (%.3f us/model); check answered %.1f ms, "
                "check thread CPU %.2f ms\n",
                what, n, call, call * perModel, frame, call + frame, (call + frame) * perModel, cpu, cpu * perModel,
                median(f.checkMs), median(f.checkCpuMs));
    std::fflush(stdout);
    return {call * perModel, (call + frame) * perModel, cpu * perModel};
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    uibench::useBenchSurface();
    QApplication app(argc, argv);

    auto* view = new TimedView();
    view->resize(1280, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view)) {
        std::fprintf(stderr, "the view was not shown\n");
        return 1;
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(100, QString::fromLocal8Bit(argv[i]).toInt()));
    if (sizes.empty())
        sizes = {1000, 5000, 20000};
    const int runs = std::max(3, qEnvironmentVariableIntValue("UNDO_RUNS") ? qEnvironmentVariableIntValue("UNDO_RUNS") : 7);
    GraphMgr& g = GraphMgr::inst();
    std::vector<std::pair<int, PerModel>> undos;
    for (const int n : sizes) {
        if (!undobench::buildScene(n)) {
            std::fprintf(stderr, "cannot build the scene\n");
            return 1;
        }
        graph::ModelPtrs all;
        g.getAllModelList(all);
        g.setPickedModel({all.back()});
        g.movePickedModel(1.0f, 0.0f, 0.0f);
        Figures undo, redo;
        // One pair first: buffers and caches as after any earlier edit.
        timeOne(view, true, undo);
        timeOne(view, false, redo);
        undo = {};
        redo = {};
        std::printf("%zu models ready\n", all.size());
        std::fflush(stdout);
        bool complete = true;
        for (int i = 0; i < runs; ++i) {
            complete = timeOne(view, true, undo) && complete;
            complete = timeOne(view, false, redo) && complete;
        }
        undos.emplace_back(int(all.size()), print("undo of one move", int(all.size()), undo));
        print("redo of one move", int(all.size()), redo);
        if (!complete)
            std::printf("  (a frame or a check answer did not come within 60 s)\n");
    }
    if (undos.size() > 1) {
        const auto& [small, a] = undos.front();
        const auto& [large, b] = undos.back();
        std::printf("undo per model, %d against %d models (goal <= 1.2): call %.2fx, call + first frame %.2fx, "
                    "process CPU %.2fx\n",
                    large, small, b.call / a.call, b.waited / a.waited, b.cpu / a.cpu);
        const auto met = [](double ratio) { return ratio <= 1.2 ? "met" : "not met"; };
        std::printf("goal per-model cost at %d no more than 1.2x that at %d: call %s, call + first frame %s, "
                    "process CPU %s\n",
                    large, small, met(b.call / a.call), met(b.waited / a.waited), met(b.cpu / a.cpu));
    }
    return 0;
}
