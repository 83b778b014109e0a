#pragma once

// Shared by the view's tests: one view for the whole program, built before
// it is shown; two models side by side; mouse gestures with a frame between
// the events; screenshots of what the screen shows.

#include "TestSupport.h"

#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"
#include "view/GraphicsScene.h"
#include "view/GraphicsView.h"
#include "view/HoleCallouts.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <graph/DefectOverlay.h>
#include <graph/MeshDefectData.h>
#include <graph/Model.h>
#include <graph/ModelManipulation.h>

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace viewtest {

inline QString dataFile(const char* relative)
{
    return QStringLiteral(TES_TEST_DATA_DIR "/") + QString::fromLatin1(relative);
}

// GraphMgr::loadModel on a worker thread, as the load task calls it; the
// models reach the scene through the facade's queued second half.
inline int facadeLoad(const QString& path, graph::ModelPtrs& models)
{
    int code = -1;
    QSignalSpy loaded(&GraphMgr::inst(), &GraphMgr::modelLoaded);
    std::unique_ptr<QThread> worker(
        QThread::create([&] { code = GraphMgr::inst().loadModel(path, models, true, false, nullptr, nullptr); }));
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 60000))
        return -2;
    if (code == 0 && !QTest::qWaitFor([&] { return loaded.count() > 0; }, uitest::kEventWaitMs))
        return -3;
    return code;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct TheView
{
    GraphicsView* view = nullptr;
    PaintCounter counter;
    bool currentAfterConstruction = false;
};

inline TheView& theView()
{
    static TheView* v = [] {
        auto* t = new TheView;
        // Built before its window is shown, as the main window does.
        t->view = new GraphicsView();
        t->currentAfterConstruction = QOpenGLContext::currentContext() != nullptr;
        t->view->viewport()->installEventFilter(&t->counter);
        t->view->resize(800, 600);
        return t;
    }();
    return *v;
}

inline GraphicsView& shownView()
{
    GraphicsView& view = *theView().view;
    if (!view.isVisible()) {
        view.show();
        EXPECT_TRUE(uitest::waitExposed(&view));
        EXPECT_TRUE(QTest::qWaitFor([] { return theView().counter.paints > 0; }, uitest::kEventWaitMs));
    }
    return view;
}

inline GraphicsScene& scene()
{
    return *static_cast<GraphicsScene*>(shownView().scene());
}

inline void keep(const QImage& image, const QString& name)
{
    QDir().mkpath(uitest::artefactPath(name).section('/', 0, -2));
    image.save(uitest::artefactPath(name));
}

// What the view shows on the screen (a widget grab misses the OpenGL
// picture). Parallel tests share the screen, so the view's window is raised
// first.
inline QImage shot()
{
    GraphicsView& view = shownView();
    view.window()->raise();
    view.viewport()->repaint();
    QTest::qWait(50);
    return view.windowHandle()->screen()->grabWindow(view.winId()).toImage();
}

// Waits for the next repaint of the view.
inline bool nextFrame()
{
    const int before = theView().counter.paints;
    return QTest::qWaitFor([&] { return theView().counter.paints > before; }, uitest::kEventWaitMs);
}

inline QPoint centre(const graph::ModelPtr& model)
{
    float x = 0, y = 0;
    if (!GraphMgr::inst().getModelViewportCenter(model, x, y))
        return QPoint(-1, -1);
    return QPoint(int(x), int(shownView().scene()->sceneRect().height() - y));
}

inline void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods)
{
    QWidget* viewport = shownView().viewport();
    QMouseEvent event(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), button, buttons, mods);
    QApplication::sendEvent(viewport, &event);
}

// Press at the first point, move through the others, release at the last.
inline void gesture(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QVector<QPoint>& path,
             const std::function<void()>& beforeRelease = {})
{
    // A frame between the events, as the user gets: the camera and the
    // manipulator take their matrices from the last frame.
    QWidget* viewport = shownView().viewport();
    mouse(QEvent::MouseButtonPress, path.front(), button, button, mods);
    viewport->repaint();
    for (int i = 1; i < path.size(); ++i) {
        mouse(QEvent::MouseMove, path[i], Qt::NoButton, button, mods);
        viewport->repaint();
    }
    if (beforeRelease)
        beforeRelease();
    mouse(QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton, mods);
    viewport->repaint();
}

inline void wheel(QPoint pos, QPoint angle)
{
    QWidget* viewport = shownView().viewport();
    QWheelEvent event(QPointF(pos), QPointF(viewport->mapToGlobal(pos)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

inline double distance(QPoint a, QPoint b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

inline QPoint minCorner(const graph::ModelPtr& model)
{
    shownView().viewport()->repaint();
    return centre(model);
}

struct Scene2
{
    graph::ModelPtr a, b;
};

// Two prusa shapes laid out on the tray, seen from the front preset.
inline Scene2& twoModels()
{
    static Scene2* s = [] {
        auto* t = new Scene2;
        shownView();
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        graph::ModelPtrs first, second;
        EXPECT_EQ(facadeLoad(dataFile("stl/prusa-shapes/box.stl"), first), 0);
        EXPECT_EQ(facadeLoad(dataFile("stl/prusa-shapes/cylinder.stl"), second), 0);
        if (!first.empty() && !second.empty()) {
            t->a = first.front();
            t->b = second.front();
            // Side by side with a gap of half the box's width.
            float mn[3], mx[3], bn[3], bx[3];
            GraphMgr::inst().getModelAabb({t->a}, mn, mx);
            GraphMgr::inst().getModelAabb({t->b}, bn, bx);
            GraphMgr::inst().setPickedModel({t->b});
            GraphMgr::inst().movePickedModel(mx[0] - bn[0] + (mx[0] - mn[0]) * 0.5f, 0.0f, 0.0f);
            GraphMgr::inst().clearPickedModel();
        }
        return t;
    }();
    return *s;
}

// The camera as the gesture tests start from it: both models in view.
inline void resetCamera()
{
    Scene2& s = twoModels();
    GraphMgr::inst().scaleToFit({s.a, s.b});
    GraphMgr::inst().mouseScale(400, 300, 1.0f / 1.6f);
}

inline graph::ModelPtrs picked()
{
    graph::ModelPtrs out;
    GraphMgr::inst().getPickedModelList(out);
    return out;
}

} // namespace viewtest
