// A drag over a crowded tray: 500 moves of one model among 200, each asking
// the collision thread for a check, against one direct check of the same
// scene. Prints the checks announced, the time from the last move to the
// announced result and the direct check's time.
//
// Run under Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/facade_collision_bench

#include "core/CollisionCheck.h"
#include "FacadeBenchScene.h"
#include "core/GraphMgr.h"

#include <graph/CollisionInfo.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    FacadeBenchScene scene;
    if (!scene.set(0.2f, 20, 10, 1.0f))
        return 1;
    GraphMgr& g = GraphMgr::inst();
    const graph::ModelPtrs& all = scene.all;
    g.setPickedModel({all.front()});

    QSignalSpy computed(&CollisionCheck::inst(), &CollisionCheck::checkEnded);
    QSignalSpy announced(&g, &GraphMgr::collisionCheckEnd);
    QCoreApplication::processEvents();
    QTest::qWait(2000);
    computed.clear();
    announced.clear();

    for (int i = 0; i < 500; ++i) {
        g.movePickedModel(i % 2 ? 0.05f : -0.05f, 0.0f, 0.0f);
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }
    QElapsedTimer afterLast;
    afterLast.start();
    const int before = announced.count();
    QTest::qWaitFor([&] { return announced.count() > before; }, 600000);
    const qint64 settleMs = afterLast.elapsed();
    QTest::qWait(500);

    std::vector<graph::CollisionInfo> infos;
    QElapsedTimer direct;
    direct.start();
    g.collisionModelInfos(infos);
    g.collisionCheck(infos);
    const qint64 directMs = direct.elapsed();

    std::printf("models on the tray: %zu\n", all.size());
    std::printf("moves: 500, results computed and emitted: %d, announced: %d\n", int(computed.count()),
                int(announced.count()));
    std::printf("last move to the announced result: %lld ms\n", static_cast<long long>(settleMs));
    std::printf("one direct check of the same scene: %lld ms (ratio %.2f)\n", static_cast<long long>(directMs),
                directMs > 0 ? double(settleMs) / double(directMs) : 0.0);
    g.uninitialize();
    return 0;
}
