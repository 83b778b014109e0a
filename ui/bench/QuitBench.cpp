// What quitting waits for after a session with a large model: the program's
// main window over the real facade and task workers, a closed model of many
// triangles (picked, so its outline is drawn) beside a small one, moved
// twice, deleted and brought back, a printer simulator connected on
// 127.0.0.1, and a collision check under way when the window closes.
// Printed: resident memory after the load, the first frame, each edit and
// the undo; the frame time with the picked model; then each step of the
// ordered shutdown (from its "[Shutdown]" line to the next) and the whole
// close.
//
// Usage (under Xvfb): quit_bench [triangles, default 1500000]

#include "SimProgram.h"
#include "BenchHome.h"
#include "TestSupport.h"
#include "WorkspaceFixture.h"

#include "MainWindow.h"
#include "back/ConfigMgr.h"
#include "core/CollisionCheck.h"
#include "core/GraphMgr.h"
#include "overlay/MainWndPtr.h"
#include "task/TaskMgr.h"

#include <com/ComMgr.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

long rssMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value / 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

// A closed sphere of about `triangles` facets as binary STL.
bool writeSphere(const QString& path, long triangles, float radius, float cx)
{
    const int segments = std::max(8, int(std::sqrt(double(triangles))));
    const int rings = std::max(4, int(triangles / (2 * segments)) + 1);
    auto at = [&](int r, int s) {
        const double t = M_PI * r / rings, p = 2 * M_PI * (s % segments) / segments;
        return std::array<float, 3>{float(cx + radius * std::sin(t) * std::cos(p)),
                                    float(radius * std::sin(t) * std::sin(p)), float(radius + radius * std::cos(t))};
    };
    std::vector<std::array<std::array<float, 3>, 3>> facets;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            if (r > 0)
                facets.push_back({at(r, s), at(r + 1, s), at(r, s + 1)});
            if (r + 1 < rings)
                facets.push_back({at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
        }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray(80, '\0'));
    const quint32 count = quint32(facets.size());
    file.write(reinterpret_cast<const char*>(&count), 4);
    QByteArray record(50, '\0');
    for (const auto& f : facets) {
        for (int k = 0; k < 3; ++k)
            std::memcpy(record.data() + 12 + 12 * k, f[std::size_t(k)].data(), 12);
        file.write(record);
    }
    return file.error() == QFileDevice::NoError;
}

struct ShutdownLog
{
    std::vector<std::pair<std::string, Clock::time_point>> steps;
};
ShutdownLog* s_log = nullptr;
QtMessageHandler s_previous = nullptr;

void noteShutdown(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (s_log && text.startsWith(QStringLiteral("[Shutdown]")))
        s_log->steps.emplace_back(text.toStdString(), Clock::now());
    if (s_previous)
        s_previous(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    uitest::ScratchHome* scratch = uibench::benchHome();
    if (!scratch)
        return 2;
    QApplication app(argc, argv);
    const long triangles = argc > 1 ? std::max(1000L, std::stol(argv[1])) : 1500000L;
    uibench::startBenchGraph().autoLayoutToPlatform = false;

    auto* window = new MainWindow();
    if (!uibench::showBenchWindow(*window))
        return 3;
    auto* view = window->findChild<QOpenGLWidget*>();
    if (!view)
        return 4;
    int frames = 0;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [&] { ++frames; });
    const auto frame = [&] {
        const int before = frames;
        view->update();
        const auto start = Clock::now();
        QTest::qWaitFor([&] { return frames > before; }, 600000);
        return since(start, Clock::now());
    };

    const QString big = QDir(scratch->temp()).filePath(QStringLiteral("sphere.stl"));
    const QString small = QDir(scratch->temp()).filePath(QStringLiteral("small.stl"));
    graph::ModelPtrs models, others;
    if (!writeSphere(big, triangles, 30.0f, 0.0f) || !writeSphere(small, 2000, 10.0f, 45.0f) ||
        wstest::facadeLoad(big, models) != 0 || wstest::facadeLoad(small, others) != 0 || models.size() != 1) {
        std::printf("cannot load the models\n");
        return 5;
    }
    GraphMgr& graph = GraphMgr::inst();
    std::printf("%ld-triangle sphere beside a small one:\n", triangles);
    std::printf("  resident after load %ld MB\n", rssMb());
    graph.setPickedModel(models);
    frame();
    std::printf("  resident after the first frame %ld MB\n", rssMb());
    double slowest = 0;
    for (int i = 0; i < 3; ++i)
        slowest = std::max(slowest, frame());
    std::printf("  frame with the big model picked: %.3f s (slowest of 3)\n", slowest);
    graph.movePickedModel(5.0f, 0.0f, 0.0f);
    frame();
    std::printf("  resident after a move %ld MB\n", rssMb());
    graph.movePickedModel(-3.0f, 2.0f, 0.0f);
    frame();
    std::printf("  resident after a second move %ld MB\n", rssMb());
    graph.deletePickedModel();
    frame();
    std::printf("  resident after the delete %ld MB\n", rssMb());
    graph.undoEdit();
    graph.setPickedModel(models);
    frame();
    std::printf("  resident after its undo %ld MB\n", rssMb());

    printertest::SimProgram sim;
    QString error;
    if (!sim.start(QJsonObject(), {}, &error)) {
        std::printf("the printer simulator did not start: %s\n", qPrintable(error));
        return 6;
    }
    com::ComMgr* link = com::ComMgr::inst();
    QSignalSpy changed(link, &com::ComMgr::connectChanged);
    if (!link->connect(QStringLiteral("127.0.0.1"), sim.port(), QString()) ||
        !QTest::qWaitFor([&] { return !changed.isEmpty(); }, 60000) || !link->isConnect()) {
        std::printf("the printer did not connect\n");
        return 7;
    }
    QTest::qWait(1500); // a few status rounds
    std::printf("  printer simulator connected on 127.0.0.1:%u\n", unsigned(sim.port()));

    // The last edit leaves a collision check of the big model running.
    graph.movePickedModel(1.0f, 0.0f, 0.0f);
    QCoreApplication::processEvents();

    graph.setDirty(false); // no question to save on the way out
    ShutdownLog log;
    s_log = &log;
    s_previous = qInstallMessageHandler(noteShutdown);
    const auto start = Clock::now();
    window->close();
    const auto end = Clock::now();
    qInstallMessageHandler(s_previous);
    s_log = nullptr;
    for (std::size_t i = 0; i < log.steps.size(); ++i) {
        const auto next = i + 1 < log.steps.size() ? log.steps[i + 1].second : end;
        std::printf("  %-30s %.3f s\n", log.steps[i].first.c_str(), since(log.steps[i].second, next));
    }
    std::printf("  close, all told %.3f s (before the first step %.3f s)\n", since(start, end),
                log.steps.empty() ? 0.0 : since(start, log.steps.front().second));
    const auto exitStart = Clock::now();
    const bool collisionEnded = CollisionCheck::inst().wait(600000);
    std::printf("  collision thread ended %s, %.3f s after the close\n", collisionEnded ? "yes" : "no",
                since(exitStart, Clock::now()));
    return 0;
}
