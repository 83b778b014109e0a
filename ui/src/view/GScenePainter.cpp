/*
 * Paints the drag texts and the rubber band over the scene and keeps the band's state. Stored
 * points have y running upwards, so each is flipped with the scene height when painted. Texts are
 * first moved apart, then drawn into one image aligned to device pixels. A band goes through
 * begin, move and end; its corners and kind remain readable after the end, until the next begin.
 */
#include "view/GScenePainter.h"

#include "core/GraphMgr.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

QRectF grown(const QRectF& r, double d)
{
    return r.adjusted(-d, -d, d, d);
}

// The text's bounding box at its place in scene coordinates.
QRectF placedBox(const graph::TextInfo& text, const QFontMetrics& metrics, double height)
{
    // The metrics measure from the baseline, so the box reaches above the anchor. With a height of
    // 100, y 30 puts the baseline at 70.
    return QRectF(metrics.boundingRect(text.text)).translated(text.x, height - text.y);
}

} // namespace

GScenePainter::GScenePainter() = default;

void GScenePainter::draw(QPainter* painter, const QRectF& sceneRect)
{
    drawText(painter, sceneRect);
    drawPickRect(painter, sceneRect);
}

QRectF GScenePainter::sceneRectangle(double height) const
{
    // From (10, 80) to (60, 20) at height 100 this is left 10, top 20, width 50, height 60.
    // Dragging left or up gives negative sizes, which normalized() turns round.
    return QRectF(start.x(), height - start.y(), end.x() - start.x(), start.y() - end.y()).normalized();
}

void GScenePainter::drawPickRect(QPainter* painter, const QRectF& sceneRect)
{
    if (!drawing)
        return;
    const QColor colour(30, 144, 255, 128);
    QColor fill(colour);
    fill.setAlpha(64);
    painter->save();
    painter->setPen(colour);
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    painter->drawRect(sceneRectangle(sceneRect.height()));
    painter->restore();
}

void GScenePainter::drawText(QPainter* painter, const QRectF& sceneRect)
{
    std::vector<graph::TextInfo> texts;
    GraphMgr::inst().getDragText(texts);
    if (texts.empty())
        return;
    paintTexts(painter, sceneRect, QVector<graph::TextInfo>(texts.begin(), texts.end()));
}

QRectF GScenePainter::paintTexts(QPainter* painter, const QRectF& sceneRect, QVector<graph::TextInfo> texts)
{
    if (texts.isEmpty())
        return QRectF();
    const QFontMetrics metrics = painter->fontMetrics();
    // The vector was passed by value, so the shifts do not reach the caller's texts.
    if (texts.size() >= 2)
        adjustText(texts, metrics, sceneRect);
    const double height = sceneRect.height();

    QRectF box;
    for (const graph::TextInfo& text : texts)
        box = box.united(placedBox(text, metrics, height));
    // Leaves room for strokes and antialiasing that spill over the measured box.
    box = grown(box, 2.0);

    // The image goes onto whole device pixels, so the text is not resampled.
    QPaintDevice* device = painter->device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    // Rounds the corner down to a device pixel: at ratio 1.5 a left edge of 10.5 is pixel 15.75,
    // becomes 15 and so 10.0. The size then grows by the 0.5 gained, so the right edge is not cut.
    const QPointF corner(std::floor(box.left() * ratio) / ratio, std::floor(box.top() * ratio) / ratio);
    const QSizeF size(box.width() + (box.left() - corner.x()), box.height() + (box.top() - corner.y()));
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (pixels.isEmpty())
        return QRectF();

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Fonts given in points scale with the resolution, so the image takes the device's; otherwise
    // the glyphs would not match the boxes measured above. 96 dpi gives 3780 dots per metre.
    const int dpi = device ? device->logicalDpiX() : 96;
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // A new QImage holds undefined pixels.
    image.fill(Qt::transparent);
    {
        // The block ends this painter before the image is drawn onto the target.
        QPainter p(&image);
        p.setFont(painter->font());
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (const graph::TextInfo& text : texts) {
            p.setPen(QColor(int(text.color[0] * 255), int(text.color[1] * 255), int(text.color[2] * 255)));
            p.drawText(QPointF(text.x, height - text.y) - corner, text.text);
        }
    }
    painter->drawImage(corner, image);
    return QRectF(corner, QSizeF(pixels.width() / ratio, pixels.height() / ratio));
}

void GScenePainter::adjustText(QVector<graph::TextInfo>& texts, const QFontMetrics& metrics, const QRectF& sceneRect)
{
    const double height = sceneRect.height();
    std::vector<QRectF> placed;
    auto isFree = [&](const QRectF& r) {
        for (const QRectF& q : placed) {
            if (grown(q, 2.0).intersects(r))
                return false;
        }
        return true;
    };
    // Earlier texts have priority: each one is fixed once placed, and only later ones give way.
    for (graph::TextInfo& text : texts) {
        QRectF r = placedBox(text, metrics, height);
        // A text with an empty box is neither moved nor kept clear of.
        if (r.isEmpty())
            continue;
        if (!isFree(r)) {
            bool found = false;
            bool bestInside = false;
            double best = 0.0;
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const QRectF q = placed[i];
                // Candidates lie just above and just below each placed box. With one at 40 to 52
                // and a new one at 45 to 57, the shifts are -19 and +9. Rounding away from the
                // placed box keeps the gap at 2 or more and makes the shift a whole number.
                const double shifts[2] = {std::floor((q.top() - 2.0) - r.bottom()),
                                          std::ceil((q.bottom() + 2.0) - r.top())};
                for (double dy : shifts) {
                    const QRectF moved = r.translated(0.0, dy);
                    if (!isFree(moved))
                        continue;
                    const bool inside = sceneRect.contains(moved);
                    // A place inside the scene beats one outside; between equals the smaller shift
                    // wins, +9 in the case above.
                    if (!found || (inside && !bestInside)
                        || (inside == bestInside && std::abs(dy) < std::abs(best))) {
                        found = true;
                        bestInside = inside;
                        best = dy;
                    }
                }
            }
            if (found) {
                // The shift counts downwards while text.y counts upwards, hence the minus.
                text.y -= int(best);
                r.translate(0.0, best);
            }
        }
        placed.push_back(r);
    }
}

void GScenePainter::beginDrawRect(const QPointF& point, DragRectType type)
{
    // Both corners start equal, so a band that never moves makes endDrawRect return false.
    start = end = point;
    drawing = true;
    kind = type;
}

void GScenePainter::moveRect(const QPointF& point)
{
    end = point;
}

bool GScenePainter::endDrawRect()
{
    drawing = false;
    return start != end;
}
