#include "view/GraphicsView.h"

#include "core/GraphMgr.h"
#include "view/GraphicsScene.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QResizeEvent>
#include <QUrl>

namespace {

// A fresh viewport has no context until its window is shown, so the facade
// (which builds the scene's shared GL objects) is made with the global share
// context current on an offscreen surface of that context's format.
void createFacadeInShareGroup()
{
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    if (!share || QOpenGLContext::currentContext()) {
        GraphMgr::inst();
        return;
    }
    QOffscreenSurface surface;
    surface.setFormat(share->format());
    surface.create();
    const bool current = surface.isValid() && share->makeCurrent(&surface);
    GraphMgr::inst();
    if (current)
        share->doneCurrent();
}

} // namespace

GraphicsView::GraphicsView()
    : QGraphicsView(static_cast<QWidget*>(nullptr))
{
    auto* gl = new QOpenGLWidget(nullptr, Qt::WindowFlags());
    setViewport(gl);
    gl->makeCurrent();
    createFacadeInShareGroup();
    setScene(new GraphicsScene());

    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAcceptDrops(true);
    setFrameStyle(QFrame::NoFrame);
    setMouseTracking(true);
}

void GraphicsView::resizeEvent(QResizeEvent* event)
{
    scene()->setSceneRect(0, 0, event->size().width(), event->size().height());
    const QRectF rect = scene()->sceneRect();
    GraphMgr::inst().setViewport(0, 0, int(rect.width()), int(rect.height()));
    QGraphicsView::resizeEvent(event);
}

void GraphicsView::dragEnterEvent(QDragEnterEvent* event)
{
    dropFiles.clear();
    QGraphicsView::dragEnterEvent(event);
}

void GraphicsView::dragMoveEvent(QDragMoveEvent* event)
{
    QGraphicsView::dragMoveEvent(event);
}

void GraphicsView::dragLeaveEvent(QDragLeaveEvent* event)
{
    dropFiles.clear();
    QGraphicsView::dragLeaveEvent(event);
}

void GraphicsView::dropEvent(QDropEvent* event)
{
    QGraphicsView::dropEvent(event);
}

bool GraphicsView::viewportEvent(QEvent* event)
{
    return QGraphicsView::viewportEvent(event);
}
