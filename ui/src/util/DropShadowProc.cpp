/*
 * Builds the shadow from the pixmap's alpha channel: copy it, blur the alpha, then fill the shape
 * with one colour. The blur works on rows only, so the image is turned a quarter to treat the
 * columns and then turned back. The blur leaves the colour bytes out of step with the alpha, which
 * is harmless only because the final fill replaces them.
 */
#include "util/DropShadowProc.h"

#include <QTransform>

#include <cmath>

namespace {

// An alpha of 255 shifted by both precisions together, 22 bits, still fits a signed 32-bit int;
// more bits would overflow it.
constexpr int kAlphaPrecision = 12;
constexpr int kZPrecision = 10;

// One exponential pass over every row's alpha byte, forwards then back.
void blurRows(QImage& image, int weight)
{
    const int w = image.width();
    const int stride = image.depth() == 8 ? 1 : 4;
    const int offset = image.depth() == 8 ? 0 : 3;
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y) + offset;
        int z = 0;
        const auto step = [&](int x) {
            uchar& v = p[x * stride];
            z += weight * ((int(v) << kZPrecision) - (z >> kAlphaPrecision));
            v = uchar(z >> (kZPrecision + kAlphaPrecision));
        };
        for (int x = 0; x < w; ++x)
            step(x);
        // Starts at w - 2 because z already holds the last pixel from the forward pass.
        for (int x = w - 2; x >= 0; --x)
            step(x);
    }
}

void expBlurAlpha(QImage& image, double radius)
{
    const QSize full = image.size();
    bool halved = false;
    // A larger blur runs at half size with half the radius to save work, then is scaled back up.
    if (radius >= 4 && image.width() >= 2 && image.height() >= 2) {
        image = image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        radius *= 0.5;
        halved = true;
    }
    // A larger radius gives a smaller weight and a wider blur: radius 10, halved to 5, gives 2543
    // of 4096. The first branch avoids a division by zero.
    const int weight =
        radius <= 0.00001 ? 4095 : int(std::lround(4096.0 * (1.0 - std::pow(2.0 / 255.0, 1.0 / radius))));
    blurRows(image, weight);
    image = image.transformed(QTransform().rotate(270));
    blurRows(image, weight);
    image = image.transformed(QTransform().rotate(90));
    if (halved)
        image = image.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void DropShadowProc::procBlurImage(QImage& image, const QPixmap& pixmap, int radius, const QColor& colour)
{
    {
        // Source mode also writes transparent pixels, which matters since the image arrives
        // uninitialised. The block ends the painter before the image is changed.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(0, 0, pixmap);
    }
    expBlurAlpha(image, radius);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
}

void DropShadowProc::drawWithDropShadow(QPainter& painter, const QPixmap& pixmap, int radius, const QColor& colour)
{
    if (pixmap.isNull())
        return;
    QImage image(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    procBlurImage(image, pixmap, radius, colour);
    painter.drawImage(0, 0, image);
    painter.drawPixmap(0, 0, pixmap);
}
