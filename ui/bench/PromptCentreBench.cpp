// The prompt centre's out-of-frame update with 1,000 models on the tray,
// beside the same platform checks made directly on the facade (goal: within
// 1.5x). Prints both times per update and their ratio.
//
// Run under Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/prompt_centre_bench

#include "core/GraphMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/SystemPromptWgt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    context.setShareContext(QOpenGLContext::globalShareContext());
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL 3.3 core context\n");
        return 1;
    }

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
    g.scalePickedModel(0.05f, 0.05f, 0.05f);
    g.arrayPickedModel(40, 25, 1, 0.5f, 0.5f, 1.0f, false);
    graph::ModelPtrs all;
    g.getModelList(all);

    QWidget window;
    window.resize(1200, 1000);
    MainWndPtr::inst().mainWnd = &window;
    SystemPromptWgt list(&window);
    list.setInstantMsg(false);
    // Some models off the tray, so the prompt has names to keep.
    g.setPickedModel({all.front(), all.back()});
    g.movePickedModel(5000.0f, 0.0f, 0.0f);

    const int rounds = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        list.onModelMoved();
    const double promptMs = double(timer.nsecsElapsed()) / 1e6 / rounds;

    timer.restart();
    int outside = 0;
    for (int i = 0; i < rounds; ++i) {
        graph::ModelPtrs current;
        g.getModelList(current);
        std::vector<graph::ModelPtrs> units;
        g.getAssembleAttrModels(units, current);
        for (const graph::ModelPtrs& unit : units)
            outside += g.isModelInPlatform(unit) ? 0 : 1;
    }
    const double directMs = double(timer.nsecsElapsed()) / 1e6 / rounds;

    std::printf("models on the tray: %zu, outside: %d, listed: %d\n", all.size(), outside / rounds,
                int(list.outFrameInfo().names.size()));
    std::printf("onModelMoved: %.3f ms per update; the platform checks alone: %.3f ms (ratio %.2f, goal 1.5)\n",
                promptMs, directMs, directMs > 0 ? promptMs / directMs : 0.0);
    MainWndPtr::inst().mainWnd = nullptr;
    g.uninitialize();
    return 0;
}
