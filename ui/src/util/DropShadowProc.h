#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>

// Draws a pixmap over a blurred one-colour silhouette of itself (the same
// exponential blur as Qt's drop-shadow effect, alpha only). Stateless.
class DropShadowProc
{
public:
    static void drawWithDropShadow(QPainter& painter, const QPixmap& pixmap, int radius, const QColor& colour);
    // Turns `image` (the pixmap's size) into the blurred silhouette.
    static void procBlurImage(QImage& image, const QPixmap& pixmap, int radius, const QColor& colour);
};
