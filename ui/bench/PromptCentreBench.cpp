// The prompt centre's out-of-frame update with 1,000 models on the tray,
// beside the same platform checks made directly on the facade (goal: within
// 1.5x). Prints both times per update and their ratio.
//
// Run under Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/prompt_centre_bench

#include "FacadeBenchScene.h"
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
    FacadeBenchScene scene;
    if (!scene.set(0.05f, 40, 25, 0.5f))
        return 1;
    GraphMgr& g = GraphMgr::inst();
    const graph::ModelPtrs& all = scene.all;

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
