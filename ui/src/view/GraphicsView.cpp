#include "view/GraphicsView.h"

#include "core/GraphMgr.h"
#include "task/TaskMgr.h"
#include "view/GraphicsScene.h"
#include "workspace/LoadDlgMgr.h"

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
    // The workers' contexts share with the global one, as the viewport's does,
    // so buffers a task builds can be drawn here.
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    TaskMgr::inst().init(share);
    TaskSliceMgr::inst().init(share);
    TaskSliceMgr::reportInst()->init(share);
    TaskSendLayerMgr::inst().init(share);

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
    QStringList paths;
    if (const QMimeData* mime = event->mimeData()) {
        for (const QUrl& url : mime->urls())
            paths << url.toLocalFile();
    }
    dropFiles = LoadDlgMgr::inst().getAcceptedFileList(paths);
    if (!dropFiles.isEmpty())
        event->acceptProposedAction();
}

void GraphicsView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!dropFiles.isEmpty())
        event->acceptProposedAction();
}

void GraphicsView::dragLeaveEvent(QDragLeaveEvent* event)
{
    dropFiles.clear();
    event->accept();
}

void GraphicsView::dropEvent(QDropEvent* event)
{
    // A task that started after the drag entered keeps the drop out.
    if (!dropFiles.isEmpty() && !TaskMgr::inst().isBusy()) {
        event->acceptProposedAction();
        LoadDlgMgr::inst().loadFile(dropFiles, false);
    }
}

bool GraphicsView::viewportEvent(QEvent* event)
{
    return QGraphicsView::viewportEvent(event);
}
