#pragma once

// The 2D overlays drawn first over the 3D picture: the facade's drag texts
// and the rubber band of a pick or zoom drag. Points are GL positions
// (origin at the bottom-left of the view).

#include <graph/ModelManipulation.h>

#include <QFontMetrics>
#include <QPointF>
#include <QRectF>
#include <QVector>

class QPainter;

enum DragRectType : int { DragRectPick = 0, DragRectZoom = 1 };

class GScenePainter
{
public:
    GScenePainter();

    void draw(QPainter* painter, const QRectF& sceneRect);
    void drawText(QPainter* painter, const QRectF& sceneRect);
    void drawPickRect(QPainter* painter, const QRectF& sceneRect);

    void beginDrawRect(const QPointF& point, DragRectType type);
    void moveRect(const QPointF& point);
    // False for a rectangle that was never dragged open.
    bool endDrawRect();
    bool isDrawingRect() const { return drawing; }

    QPointF rectStart() const { return start; }
    QPointF rectEnd() const { return end; }
    DragRectType rectKind() const { return kind; }
    // The rubber band in scene coordinates for a scene of height `height`.
    QRectF sceneRectangle(double height) const;

    // Shifts overlapping texts up or down so that 2 pixels separate them.
    static void adjustText(QVector<graph::TextInfo>& texts, const QFontMetrics& metrics, const QRectF& sceneRect);
    // Paints the given texts through one image snapped to the device pixel
    // grid; returns where the image went (empty when nothing was drawn).
    static QRectF paintTexts(QPainter* painter, const QRectF& sceneRect, QVector<graph::TextInfo> texts);

private:
    QPointF start;
    QPointF end;
    bool drawing = false;
    DragRectType kind = DragRectPick;
};
