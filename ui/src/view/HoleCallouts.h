#pragma once

// The labelled boxes that point at the holes of the repair view. They keep
// clear of each other, of the defect markers and of the hole anchors, inside
// a margin of the view; at most 12, the largest holes first.

#include <graph/DefectOverlay.h>

#include <QFont>
#include <QFontMetrics>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <vector>

class QPainter;

struct HoleAnnotationCallout
{
    graph::HoleAnnotation annotation;
    QPointF anchor; // scene coordinates
    QRectF box;
    QString text;
};

// The callout font: the painter's font at 14 pixels times the scale.
QFont calloutFont(const QFont& base, double scale);

// Lays out and paints the callouts; returns how many were painted.
int paintHoleAnnotations(QPainter* painter, const QRectF& view, double scale, const QString& label,
                         std::vector<graph::HoleAnnotation> annotations, const QVector<QRectF>& obstacles);

// The callouts in placement order.
std::vector<HoleAnnotationCallout> layoutHoleAnnotations(const QRectF& view, double scale,
                                                         const QFontMetrics& metrics, const QString& label,
                                                         std::vector<graph::HoleAnnotation> annotations,
                                                         const QVector<QRectF>& obstacles);

// The free place for a box nearest to the anchor, or an empty rectangle when
// there is none.
QRectF nearestFreeLabel(const QSizeF& size, const QPointF& anchor, const QRectF& area,
                        const QVector<QRectF>& blocked, double pad);
