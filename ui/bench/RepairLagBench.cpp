// How soon the window follows a voxel repair: the program's main window
// over the real facade, the general worker and the real repair worker,
// repairing thin plates pierced by a slab (the mesh pass cannot finish
// crossing parts, so the worker rebuilds them on a voxel grid and returns a
// mesh of millions of triangles). Printed, from the last worker's exit: the "99 %" progress, the
// task's end, the repair panel showing the result and the first frame drawn
// with the repaired mesh; then compare, restore and keep, each from the
// click to its return and to the first frame with the right mesh; the
// resident memory after the restore; and a digest of the kept mesh, which a
// speed change must leave as it was.
//
// Usage (under Xvfb): repair_lag_bench [plates, default 12]

#include "BenchHome.h"
#include "TestSupport.h"
#include "WorkspaceFixture.h"

#include "MainWindow.h"
#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/RepairModelWgt.h"
#include "task/TaskMgr.h"

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Processor time of the calling thread, in seconds: steadier than the wall
// clock on a shared machine.
double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::shared_ptr<graph::RenderMesh> meshOf(const graph::ModelPtr& model)
{
    const auto mesh = std::dynamic_pointer_cast<graph::MeshModel>(model);
    return mesh ? mesh->getModelMesh() : nullptr;
}

// Watches this process' children for the repair worker and notes when the
// last one ended (a zombie counts as ended).
class WorkerWatch
{
public:
    WorkerWatch()
        : m_thread([this] { loop(); })
    {
    }
    ~WorkerWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    Clock::time_point lastExit() const { return Clock::time_point(Clock::duration(m_lastExit.load())); }
    int exits() const { return m_exits.load(); }

private:
    static std::set<int> workers()
    {
        std::set<int> out;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            std::ifstream children(("/proc/self/task/" + tid + "/children").toStdString());
            int pid = 0;
            while (children >> pid) {
                std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
                std::string line;
                std::getline(stat, line);
                const auto open = line.find('('), close = line.rfind(')');
                if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size())
                    continue;
                if (line.substr(open + 1, close - open - 1) == "Tolvik" && line[close + 2] != 'Z')
                    out.insert(pid);
            }
        }
        return out;
    }
    void loop()
    {
        std::set<int> seen;
        while (!m_stop) {
            const std::set<int> now = workers();
            for (int pid : seen)
                if (!now.count(pid)) {
                    m_lastExit = Clock::now().time_since_epoch().count();
                    ++m_exits;
                }
            seen = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<Clock::rep> m_lastExit{0};
    std::atomic<int> m_exits{0};
    std::thread m_thread;
};

// Notes the mesh each frame of the 3D view was drawn with.
class FrameWatch : public QObject
{
public:
    FrameWatch(QOpenGLWidget* view, graph::ModelPtr model)
        : m_model(std::move(model))
    {
        view->installEventFilter(this);
        QObject::connect(view, &QOpenGLWidget::frameSwapped, this, [this] {
            if (m_painted == m_target && m_target && m_frame == Clock::time_point()) {
                m_frame = Clock::now();
                m_frameCpu = threadCpu();
            }
        });
    }
    // Waits for the first frame drawn with `target` from now on.
    void expect(std::shared_ptr<graph::RenderMesh> target)
    {
        m_target = std::move(target);
        m_frame = Clock::time_point();
    }
    bool seen() const { return m_frame != Clock::time_point(); }
    Clock::time_point frame() const { return m_frame; }
    // The GUI thread's processor time when that frame was on screen.
    double frameCpu() const { return m_frameCpu; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = meshOf(m_model);
        return false;
    }

private:
    graph::ModelPtr m_model;
    std::shared_ptr<graph::RenderMesh> m_painted, m_target;
    Clock::time_point m_frame;
    double m_frameCpu = 0;
};

struct Box
{
    float lo[3], hi[3];
};

// Thin plates stacked along z, all pierced by one upright slab: every plate
// crosses the slab, which the mesh pass cannot finish, and the many plates
// give the rebuilt surface millions of triangles at the default voxel size.
std::vector<Box> piercedPlates(int plates)
{
    std::vector<Box> boxes;
    const float side = 10.0f, pitch = side / float(plates), thick = pitch / 2;
    for (int i = 0; i < plates; ++i)
        boxes.push_back({{0, 0, i * pitch}, {side, side, i * pitch + thick}});
    boxes.push_back({{side / 2 - 0.5f, 1, -0.5f}, {side / 2 + 0.5f, side - 1, side}});
    return boxes;
}

bool writeBoxes(const QString& path, const std::vector<Box>& boxes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::array<std::array<int, 3>, 12> f{{{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                                {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}}};
    file.write(QByteArray(80, '\0'));
    const quint32 count = quint32(12 * boxes.size());
    file.write(reinterpret_cast<const char*>(&count), 4);
    for (const Box& b : boxes) {
        const float v[8][3] = {{b.lo[0], b.lo[1], b.lo[2]}, {b.hi[0], b.lo[1], b.lo[2]}, {b.hi[0], b.hi[1], b.lo[2]},
                               {b.lo[0], b.hi[1], b.lo[2]}, {b.lo[0], b.lo[1], b.hi[2]}, {b.hi[0], b.lo[1], b.hi[2]},
                               {b.hi[0], b.hi[1], b.hi[2]}, {b.lo[0], b.hi[1], b.hi[2]}};
        for (const auto& t : f) {
            const float normal[3] = {0, 0, 0};
            file.write(reinterpret_cast<const char*>(normal), 12);
            for (int k = 0; k < 3; ++k)
                file.write(reinterpret_cast<const char*>(v[t[std::size_t(k)]]), 12);
            const quint16 attr = 0;
            file.write(reinterpret_cast<const char*>(&attr), 2);
        }
    }
    return file.error() == QFileDevice::NoError;
}

std::size_t triangles(const std::shared_ptr<graph::RenderMesh>& mesh)
{
    std::size_t n = 0;
    if (mesh)
        for (const auto& sub : mesh->subMeshes())
            n += sub->facets().size() / 3;
    return n;
}

std::uint64_t digest(const std::shared_ptr<graph::RenderMesh>& mesh)
{
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    if (!mesh)
        return 0;
    add(mesh->vertices().data(), mesh->vertices().size() * sizeof(bramesh::Vector3));
    for (const auto& sub : mesh->subMeshes())
        add(sub->facets().data(), sub->facets().size() * sizeof(std::uint32_t));
    return h;
}

long rssKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

bool waitFor(const std::function<bool()>& done, int ms = 1800000)
{
    return QTest::qWaitFor(done, ms);
}

// One repair of every model through the panel, timed from the last worker's
// exit.
bool repairOnce(RepairModelWgt* panel, const graph::ModelPtr& model, FrameWatch& frames, WorkerWatch& workers)
{
    const auto former = meshOf(model);
    Clock::time_point progress99, finished, panelShown;
    QMetaObject::Connection c1 = QObject::connect(&TaskMgr::inst(), &TaskMgr::taskUpdatedRepair, qApp,
                                                  [&](TaskBase*, TaskStatus status) {
                                                      if (status.percent == 99 && progress99 == Clock::time_point())
                                                          progress99 = Clock::now();
                                                  });
    double finishedCpu = 0;
    QMetaObject::Connection c2 = QObject::connect(&TaskMgr::inst(), &TaskMgr::taskFinished, qApp, [&](TaskBase*) {
        if (finished == Clock::time_point()) {
            finished = Clock::now();
            finishedCpu = threadCpu();
        }
    });
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (panelShown == Clock::time_point() && meshOf(model) != former && !panel->reviewPanel()->isHidden() &&
            panel->row(DefectHoles)->count() == 0)
            panelShown = Clock::now();
        if (!frames.seen() && meshOf(model) != former)
            frames.expect(meshOf(model));
    });
    frames.expect(nullptr);
    const int exitsBefore = workers.exits();
    poll.start();
    const auto click = Clock::now();
    const double clickCpu = threadCpu();
    QTest::mouseClick(panel->repairAllButton(), Qt::LeftButton);
    const bool done = waitFor([&] {
        return finished != Clock::time_point() && panelShown != Clock::time_point() && frames.seen() &&
               !panel->isOwnTaskRunning() && !TaskMgr::inst().isBusy();
    });
    poll.stop();
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    if (!done) {
        std::printf("  the repair did not come to an end\n");
        return false;
    }
    const auto exit = workers.lastExit();
    std::printf("  repair: %zu -> %zu triangles, %d worker runs, click to last worker exit %.2f s\n",
                triangles(former), triangles(meshOf(model)), workers.exits() - exitsBefore, since(click, exit));
    std::printf("  from the last worker exit: \"99 %%\" %+.2f s, task end %+.2f s, panel %+.2f s, view %+.2f s\n",
                progress99 == Clock::time_point() ? 0.0 : since(exit, progress99), since(exit, finished),
                since(exit, panelShown), since(exit, frames.frame()));
    std::printf("  GUI thread processor time to the first frame with the result: from the click %.2f s, from the "
                "task's end %.2f s\n",
                frames.frameCpu() - clickCpu, frames.frameCpu() - finishedCpu);
    return true;
}

// Clicks `button` and times its return and the first frame drawn with the
// model's mesh as the click left it.
void timedClick(const char* what, QPushButton* button, const graph::ModelPtr& model, FrameWatch& frames)
{
    const auto click = Clock::now();
    const double clickCpu = threadCpu();
    QTest::mouseClick(button, Qt::LeftButton);
    const auto back = Clock::now();
    frames.expect(meshOf(model));
    waitFor([&] { return frames.seen(); }, 600000);
    std::printf("  %-8s click returns %.3f s, view %.3f s (GUI thread processor time %.3f s)\n", what,
                since(click, back), since(click, frames.frame()), frames.frameCpu() - clickCpu);
}

} // namespace

int main(int argc, char** argv)
{
    uitest::ScratchHome* scratch = uibench::benchHome();
    if (!scratch)
        return 2;
    QApplication app(argc, argv);
    const int plates = argc > 1 ? std::max(1, std::stoi(argv[1])) : 12;
    uibench::startBenchGraph().autoLayoutToPlatform = true;

    auto window = std::make_unique<MainWindow>();
    if (!uibench::showBenchWindow(*window))
        return 3;
    auto* view = window->findChild<QOpenGLWidget*>();
    auto* panel = window->findChild<RepairModelWgt*>();
    if (!view || !panel) {
        std::printf("no 3D view or repair panel in the main window\n");
        return 4;
    }

    const QString path = QDir(scratch->temp()).filePath(QStringLiteral("pierced-plates.stl"));
    graph::ModelPtrs models;
    if (!writeBoxes(path, piercedPlates(plates)) || wstest::facadeLoad(path, models) != 0 || models.size() != 1) {
        std::printf("cannot load the pierced plates\n");
        return 5;
    }
    const graph::ModelPtr model = models.front();
    WorkerWatch workers;
    FrameWatch frames(view, model);

    std::printf("%d plates pierced by a slab, voxel repair through the repair panel:\n", plates);
    UiStateMgr::inst().setUiMode(UiModeRepair, nullptr);
    if (panel->isHidden())
        panel->show();
    if (!waitFor([&] { return !TaskMgr::inst().isBusy() && panel->repairAllButton()->isEnabled(); }))
        return 6;
    const auto former = meshOf(model);
    const std::uint64_t formerDigest = digest(former);
    std::printf("  before: %zu triangles, resident %ld MB\n", triangles(former), rssKb() / 1024);

    if (!repairOnce(panel, model, frames, workers))
        return 7;
    const std::uint64_t firstDigest = digest(meshOf(model));
    timedClick("compare", panel->compareButton(), model, frames);
    timedClick("restore", panel->keepButton(), model, frames);
    QCoreApplication::processEvents();
    std::printf("  after restore: same mesh %s, digest same %s, resident %ld MB\n",
                meshOf(model) == former ? "yes" : "no", digest(meshOf(model)) == formerDigest ? "yes" : "no",
                rssKb() / 1024);

    if (!waitFor([&] { return panel->repairAllButton()->isEnabled(); }, 60000) ||
        !repairOnce(panel, model, frames, workers))
        return 8;
    const auto kept = meshOf(model);
    timedClick("keep", panel->keepButton(), model, frames);
    std::printf("  after keep: mesh kept %s, repeatable %s, digest %016llx, mode left %s, resident %ld MB\n",
                meshOf(model) == kept ? "yes" : "no", digest(kept) == firstDigest ? "yes" : "no",
                static_cast<unsigned long long>(digest(kept)), UiStateMgr::inst().uiMode == UiModeDefault ? "yes" : "no",
                rssKb() / 1024);
    window.reset();
    return 0;
}
