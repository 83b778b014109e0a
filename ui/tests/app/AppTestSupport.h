#pragma once

// The main window's tests run over the real scene: the graph facade on its
// real managers with an OpenGL 3.3 core context of the application's share
// group current, as the 3D view has it.

#include "TestSupport.h"

#include "back/PathMgr.h"
#include "core/GraphMgr.h"
#include "EventWait.h"
#include <ViewContext.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

inline QString dataFile(const char* relative)
{
    return QStringLiteral(TES_TEST_DATA_DIR "/") + QString::fromLatin1(relative);
}

namespace apptest {

using uitest::ViewContext;

inline ViewContext& view()
{
    static ViewContext* v = new ViewContext();
    return v->use();
}

// Loads a file through the facade on a worker thread, as the load task
// does, and waits until its models are in the scene.
inline int load(const QString& path, graph::ModelPtrs& models)
{
    int code = -1;
    QSignalSpy counted(&GraphMgr::inst(), &GraphMgr::modelCountChanged);
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { code = GraphMgr::inst().loadModel(path, models, false, false, nullptr, nullptr); }));
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 60000))
        return -2;
    if (code == 0 && !QTest::qWaitFor([&] { return counted.count() > 0; }, uitest::kEventWaitMs))
        return -3;
    return code;
}

inline QString standardModelDir()
{
    return PathMgr::inst().standardModelDir;
}

// A fresh project with one tray for every test.
class SceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view().valid) << "no OpenGL 3.3 core context";
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        GraphMgr::inst().setViewport(0, 0, 640, 480);
    }
};

} // namespace apptest
