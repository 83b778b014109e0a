// The placement after a load of many files, in the program's main window over
// the real facade, the real 3D view and the collision thread: N spheres of 10
// to 30 mm (14,160 triangles each) standing together at the tray centre, one
// list per file and then the whole run, placed as the after-load step places
// them with automatic layout. Each count runs twice in the same process:
// "before" is the placement loop as first written (one progress step, one
// repaint, one tray picture and one collision check per file), "after" the
// program's own. Printed per run: the wall time until the placement returned
// and until the placed scene was on the screen, until the collision check
// had answered; the repaints, tray pictures, collision requests and checks
// the worker started; and the overlap notice of the prompt centre beside the
// models whose spheres really overlap.
//
// Usage (under Xvfb, QT_QPA_PLATFORM=xcb): placement_bench [counts..., default 12 25 50 200]
// Environment: PLACEMENT_MODES ("before after load" by default; "load" is
// the user's way: one load of all files, OK in the options dialog).

#include "BenchHome.h"
#include "TestSupport.h"
#include "WorkspaceFixture.h"

#include "MainWindow.h"
#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/CollisionCheck.h"
#include "core/GraphMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/SystemPromptWgt.h"
#include "task/TaskMgr.h"
#include "task/TaskLoadFile.h"
#include "workspace/LoadDlgMgr.h"
#include "workspace/ModelConfirmDlg.h"

#include <ModalDriver.h>

#include <graph/Model.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The placement loop as it was first written: each file's placement is a
// step of the progress, and each step lets the window repaint.
void placeAsFirstWritten(const std::vector<graph::ModelPtrs>& lists)
{
    QPointer<QWidget> window = MainWndPtr::get();
    QPointer<QProgressDialog> progress = new QProgressDialog(
        TextMgr::get(TextId::AutoLayout), TextMgr::get(TextId::Cancel), 0, static_cast<int>(lists.size()), window);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(500);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    if (window)
        progress->addActions(window->actions());
    const bool hadWindow = window != nullptr;
    for (std::size_t k = 0; k < lists.size(); ++k) {
        if (!progress)
            break;
        progress->setValue(static_cast<int>(k));
        if (!progress || progress->wasCanceled() || (hadWindow && (!window || !window->isVisible())))
            break;
        LoadDlgMgr::onModelLoaded(lists[k]);
    }
    if (progress) {
        progress->hide();
        progress->deleteLater();
    }
}

float diameterOf(int i)
{
    return 10.0f + float((i * 7) % 21); // 10 to 30 mm
}

struct Sphere
{
    graph::ModelPtr model;
    QString name;
};

// Pairs whose spheres overlap (centre distance below the sum of the radii).
QStringList reallyOverlapping(const std::vector<Sphere>& spheres)
{
    QStringList names;
    std::vector<bool> hit(spheres.size(), false);
    for (std::size_t a = 0; a < spheres.size(); ++a) {
        const bramesh::AABB& p = spheres[a].model->aabb();
        for (std::size_t b = a + 1; b < spheres.size(); ++b) {
            const bramesh::AABB& q = spheres[b].model->aabb();
            const float dx = (p.min.x + p.max.x - q.min.x - q.max.x) / 2, dy = (p.min.y + p.max.y - q.min.y - q.max.y) / 2;
            const float reach = (p.max.x - p.min.x + q.max.x - q.min.x) / 2;
            if (std::sqrt(dx * dx + dy * dy) < reach)
                hit[a] = hit[b] = true;
        }
    }
    for (std::size_t a = 0; a < spheres.size(); ++a) {
        if (hit[a])
            names << spheres[a].name;
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    uitest::ScratchHome* scratch = uibench::benchHome();
    if (!scratch)
        return 2;
    QApplication app(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(2, std::atoi(argv[i])));
    if (counts.empty())
        counts = {12, 25, 50, 200};
    QStringList modes = QString::fromLocal8Bit(qgetenv("PLACEMENT_MODES")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (modes.isEmpty())
        modes = QStringList{QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("load")};

    CfgGeneral& general = uibench::startBenchGraph();
    GraphMgr& graph = GraphMgr::inst();

    auto* window = new MainWindow();
    if (!uibench::showBenchWindow(*window))
        return 3;
    auto* view = window->findChild<QOpenGLWidget*>();
    auto* prompt = window->findChild<SystemPromptWgt*>();
    if (!view || !prompt)
        return 4;
    int frames = 0, trayPictures = 0;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [&] { ++frames; });
    QObject::connect(&graph, &GraphMgr::trayImagesFinished, view, [&] { ++trayPictures; });
    CollisionCheck& check = CollisionCheck::inst();
    const auto settle = [&] {
        QTest::qWaitFor([&] { return !TaskMgr::inst().isBusy() && check.isAnswered(); }, 1800000);
        QTest::qWait(200);
    };

    // After a placement: when the next frame was on the screen, when the
    // collision check had answered (and what its answer repaints).
    const auto drawnAndChecked = [&] {
        const int before = frames;
        QTest::qWaitFor([&] { return frames > before; }, 600000);
        const auto shown = Clock::now();
        QTest::qWaitFor([&] { return check.isAnswered(); }, 1800000);
        const auto checked = Clock::now();
        QTest::qWait(300);
        return std::make_pair(shown, checked);
    };

    std::printf("machine load: %s\n", qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
                }())));
    std::printf("%-6s %-6s %9s %9s %9s %8s %8s %9s %7s  notice / really overlapping\n", "files", "code", "placed s",
                "shown s", "checked s", "repaints", "tray pic", "requests", "checks");
    for (const int n : counts) {
        QDir folder(scratch->temp());
        folder.mkpath(QStringLiteral("n%1").arg(n));
        folder.cd(QStringLiteral("n%1").arg(n));
        QStringList paths;
        for (int i = 0; i < n; ++i) {
            const QString path = folder.filePath(QStringLiteral("s%1.stl").arg(i, 3, 10, QLatin1Char('0')));
            if (wstest::writeSphere(path, diameterOf(i), 120, 60).isEmpty())
                return 5;
            paths << path;
        }
        for (const QString& mode : modes) {
            wstest::resetScene();
            window->resize(1400, 900);
            if (mode == QLatin1String("load")) {
                // The user's way: one load of all files, the options dialog
                // answered with OK, automatic layout on.
                general.autoLayoutToPlatform = true;
                general.modelConfirm = true;
                settle();
                Clock::time_point start;
                int framesOk = 0, picturesOk = 0;
                quint64 requestsOk = 0, checksOk = 0;
                auto options = uitest::onNextModal(
                    [&](QWidget* dialog) {
                        auto* confirm = dynamic_cast<ModelConfirmDlg*>(dialog);
                        start = Clock::now();
                        framesOk = frames;
                        picturesOk = trayPictures;
                        requestsOk = check.requestCount();
                        checksOk = check.checksStarted();
                        if (confirm)
                            QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
                        else
                            uitest::pressEscape(dialog);
                    },
                    1800000);
                QSignalSpy finished(LoadDlgMgr::inst().loadFileTask(), &TaskLoadFile::loadFinished);
                const int frames0 = frames, pictures0 = trayPictures;
                const quint64 requests0 = check.requestCount(), checks0 = check.checksStarted();
                framesOk = frames;
                if (!LoadDlgMgr::inst().loadFile(paths, false))
                    return 7;
                QTest::qWaitFor([&] { return options->seen; }, 1800000);
                // The after-load step has run when a call queued after it runs.
                bool marker = false;
                QMetaObject::invokeMethod(qApp, [&marker] { marker = true; }, Qt::QueuedConnection);
                QTest::qWaitFor([&] { return marker; }, 1800000);
                const auto placed = Clock::now();
                const auto [shown, checked] = drawnAndChecked();
                graph::ModelPtrs models;
                graph.getModelList(models);
                std::vector<Sphere> spheres;
                for (const graph::ModelPtr& m : models)
                    spheres.push_back({m, graph.getModelName(m)});
                const QStringList notice =
                    prompt->collisionInfo().warn ? prompt->collisionInfo().names : QStringList();
                std::printf("%-6d %-6s %9.2f %9.2f %9.2f %8d %8d %9llu %7llu  [%s] / [%s] (the load: %d repaints, "
                            "%d tray pictures, %llu requests, %llu checks)\n",
                            n, qPrintable(mode), since(start, placed), since(start, shown), since(start, checked),
                            frames - framesOk, trayPictures - picturesOk,
                            (unsigned long long)(check.requestCount() - requestsOk),
                            (unsigned long long)(check.checksStarted() - checksOk),
                            qPrintable(notice.join(QLatin1Char(','))),
                            qPrintable(reallyOverlapping(spheres).join(QLatin1Char(','))), framesOk - frames0,
                            picturesOk - pictures0, (unsigned long long)(requestsOk - requests0),
                            (unsigned long long)(checksOk - checks0));
                std::fflush(stdout);
                general.modelConfirm = false;
                continue;
            }
            window->resize(1400, 900);
            general.autoLayoutToPlatform = false;
            std::vector<Sphere> spheres;
            std::vector<graph::ModelPtrs> lists;
            graph::ModelPtrs all;
            for (const QString& path : paths) {
                graph::ModelPtrs models;
                if (wstest::facadeLoad(path, models) != 0 || models.size() != 1)
                    return 6;
                spheres.push_back({models.front(), QFileInfo(path).fileName()});
                lists.push_back(models);
                all.push_back(models.front());
            }
            lists.push_back(all);
            settle();
            general.autoLayoutToPlatform = true;

            const int frames0 = frames, pictures0 = trayPictures;
            const quint64 requests0 = check.requestCount(), checks0 = check.checksStarted();
            const auto start = Clock::now();
            if (mode == QLatin1String("before"))
                placeAsFirstWritten(lists);
            else
                LoadDlgMgr::placeLoadedLists(lists);
            const auto placed = Clock::now();
            const auto [shown, checked] = drawnAndChecked();
            const QStringList notice = prompt->collisionInfo().warn ? prompt->collisionInfo().names : QStringList();
            std::printf("%-6d %-6s %9.2f %9.2f %9.2f %8d %8d %9llu %7llu  [%s] / [%s]\n", n, qPrintable(mode),
                        since(start, placed), since(start, shown), since(start, checked), frames - frames0,
                        trayPictures - pictures0, (unsigned long long)(check.requestCount() - requests0),
                        (unsigned long long)(check.checksStarted() - checks0), qPrintable(notice.join(QLatin1Char(','))),
                        qPrintable(reallyOverlapping(spheres).join(QLatin1Char(','))));
            std::fflush(stdout);
        }
    }
    graph.setDirty(false);
    window->close();
    return 0;
}
