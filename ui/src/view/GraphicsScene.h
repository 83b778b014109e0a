#pragma once

// The scene behind the 3D view: its background is the 3D picture drawn by
// the facade, its foreground the 2D overlays, and it turns mouse, wheel,
// leave and focus events into picks, drags and camera moves. Repaints are
// coalesced to at most one per 16 ms tick. GUI thread only.

#include "view/GScenePainter.h"

#include <QGraphicsScene>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QVector>

#include <memory>

namespace graph {
class Model;
}

class GraphicsScene : public QGraphicsScene
{
public:
    struct DefectMarkerInfo
    {
        QRectF rectangle;
        std::shared_ptr<graph::Model> model;
    };

    GraphicsScene();

    void cancelLeftGesture();
    // True when the move was used by a drag gesture.
    bool doDrag(QGraphicsSceneMouseEvent* event);
    // Viewport position (origin at the bottom-left) of a scene point.
    QPointF getGLPos(QPointF point) const;

    void drawDefectMarkers(QPainter* painter);
    std::shared_ptr<graph::Model> defectMarkerAt(const QPointF& point) const;
    void drawHoleAnnotations(QPainter* painter);
    // What the callouts keep clear of: the markers of the last paint, then
    // the panels laid over the view.
    QVector<QRectF> holeCalloutObstacles() const;

    const QVector<DefectMarkerInfo>& markers() const { return defectMarkers; }
    const GScenePainter& overlayPainter() const { return painter; }

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void openModelMenu(const QPointF& glPos, Qt::KeyboardModifiers modifiers);

    bool leftPressed = false;
    bool leftGestureCancelled = false;
    bool draggingModels = false;
    bool pressHitModel = false;
    bool repaintPending = true;
    int repaintTimerId = 0;
    bool regionDragging = false;
    bool movedSincePress = false;
    QPixmap markerPixmap;
    QVector<DefectMarkerInfo> defectMarkers;
    std::shared_ptr<graph::Model> pressedMarkerModel;
    GScenePainter painter;
};
