// The repair panel's faulty-model filter on GraphMgr::modelShownChanged with
// 1,000 models on the tray, every tenth of them defective: the time of a
// run that changes nothing and of a run that hides the 900 sound models
// after all were shown. Prints figures.
//
// Run under Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/repair_filter_bench

#include "FacadeBenchScene.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/RepairModelWgt.h"

#include <graph/MeshDefectData.h>
#include <graph/MeshModel.h>

#include <QApplication>
#include <QElapsedTimer>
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
    // A diagnosis with a hole on every tenth model, as an inspection leaves it.
    int defective = 0;
    for (std::size_t i = 0; i < all.size(); i += 10) {
        graph::VdbDiagnoseResult r;
        r.checked = true;
        r.holes = 1;
        r.status = 2;
        if (auto mesh = std::dynamic_pointer_cast<graph::MeshModel>(all[i])) {
            mesh->setVdbCheckResult(r);
            ++defective;
        }
    }

    QWidget window;
    window.resize(1200, 1000);
    MainWndPtr::inst().mainWnd = &window;
    RepairModelWgt panel(&window);
    panel.hide();
    window.show();
    UiStateMgr::inst().setUiMode(UiModeRepair, nullptr);
    // The general worker is not started here: the detection this show asks
    // for is handed over but never runs, so only the filter is measured.
    panel.show();
    QCoreApplication::processEvents();

    const int rounds = 50;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        emit g.modelShownChanged();
    const double steadyMs = double(timer.nsecsElapsed()) / 1e6 / rounds;

    double changeMs = 0;
    for (int i = 0; i < 5; ++i) {
        panel.filterCheckBox()->setChecked(false); // restores: every model shown
        timer.restart();
        panel.filterCheckBox()->setChecked(true);
        changeMs += double(timer.nsecsElapsed()) / 1e6 / 5;
    }
    int shown = 0;
    for (const graph::ModelPtr& m : all)
        shown += g.isModelShown(m) ? 1 : 0;

    std::printf("models on the tray: %zu, defective: %d, shown by the filter: %d\n", all.size(), defective, shown);
    std::printf("filter on modelShownChanged, nothing to change: %.3f ms per signal\n", steadyMs);
    std::printf("filter switched on, %zu models hidden: %.3f ms\n", all.size() - std::size_t(shown), changeMs);
    panel.hide();
    MainWndPtr::inst().mainWnd = nullptr;
    g.uninitialize();
    return 0;
}
