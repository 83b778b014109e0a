// Start-up of the main window to its first frames on screen, empty and with
// the example on the tray, and, in the same run, what starting Qt WebEngine
// for the recommendation page costs on top: the window used to start the
// engine while it was built, now the first selection of the page does.
//
// Run under Xvfb, after building the resources:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/startup_bench

#include "MainWindow.h"
#include "core/GraphMgr.h"
#include "overlay/OverlayMenu.h"
#include "overlay/SideMenu.h"
#include "overlay/WebPageWgt/WebPageWgt.h"
#include "workspace/LoadDlgMgr.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Waits for the 3D view's next frame on screen; false after a minute.
bool nextFrame(MainWindow& window)
{
    auto* gl = qobject_cast<QOpenGLWidget*>(window.view()->viewport());
    if (!gl)
        return false;
    bool swapped = false;
    const QMetaObject::Connection counting =
        QObject::connect(gl, &QOpenGLWidget::frameSwapped, [&swapped] { swapped = true; });
    gl->update();
    const bool seen = QTest::qWaitFor([&swapped] { return swapped; }, 60000);
    QObject::disconnect(counting);
    return seen;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    const QString home = scratch.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/.Tessaro"));
    QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("TMPDIR", scratch.filePath(QStringLiteral("tmp")).toLocal8Bit());
    {
        QFile config(home + QStringLiteral("/.Tessaro/config"));
        if (!config.open(QIODevice::WriteOnly))
            return 2;
        config.write("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\nmodelConfirm=false\n"
                     "autoCheckUpdate=false\nserverUrls=http://127.0.0.1:9/\n");
    }
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString example = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/example/sphere_logo.3mf");
    if (!QFile::exists(example)) {
        std::fprintf(stderr, "no example at %s (build the resources)\n", qPrintable(example));
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<MainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()) || !nextFrame(*window))
        return 1;
    const double windowMs = double(clock.nsecsElapsed()) / 1e6;
    if (!LoadDlgMgr::inst().loadFile(QStringList{example}, false))
        return 1;
    if (!QTest::qWaitFor([] { return GraphMgr::inst().getAllModelCnt() > 0; }, 120000) || !nextFrame(*window))
        return 1;
    const double exampleMs = double(clock.nsecsElapsed()) / 1e6;

    // What the window's construction used to include: the web engine's
    // start (profile, view, page), to the next frame.
    WebPageWgt* page = window->overlay()->sideMenu()->webPage();
    clock.restart();
    page->updateUrl(QStringLiteral("http://127.0.0.1:9/"));
    if (!nextFrame(*window))
        return 1;
    const double engineMs = double(clock.nsecsElapsed()) / 1e6;

    std::printf("first frame of the window:          %8.1f ms (before: %8.1f ms with the web engine)\n", windowMs,
                windowMs + engineMs);
    std::printf("first frame with the example:       %8.1f ms (before: %8.1f ms)\n", exampleMs,
                exampleMs + engineMs);
    std::printf("web engine start, now at the first selection of the page: %.1f ms\n", engineMs);
    // The workers and the engine's helpers end with the process.
    std::fflush(stdout);
    std::_Exit(0);
}
