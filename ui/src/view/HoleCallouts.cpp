/*
 * Places the hole labels in one step and paints them in another, which draws the layout's result
 * unchanged. The layout keeps a single list of blocked rectangles: obstacles, then hole anchors,
 * then each box as it is placed, so holes earlier in the order get first choice. A label tries
 * eight fixed places around its anchor before it falls back to a search for the nearest free spot.
 * Margins, paddings and offsets are multiples of the scale.
 */
#include "view/HoleCallouts.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <utility>

namespace {

constexpr int kMaxCallouts = 12;

QRectF grownBy(const QRectF& r, double d)
{
    return r.adjusted(-d, -d, d, d);
}

bool hasSize(const QRectF& r)
{
    return r.width() > 0.0 && r.height() > 0.0;
}

QPointF nearestPoint(const QRectF& box, const QPointF& p)
{
    return QPointF(std::clamp(p.x(), box.left(), box.right()), std::clamp(p.y(), box.top(), box.bottom()));
}

double squaredDistance(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// Rectangles that only share an edge do not count as meeting, and neither does an empty one, so an
// entry of the list can be blanked instead of removed.
bool meetsAny(const QRectF& r, const QVector<QRectF>& blocked)
{
    for (const QRectF& b : blocked) {
        if (r.intersects(b))
            return true;
    }
    return false;
}

// Hole positions count y from the bottom of the view, scene points from the top: with height 600
// and top 0, a y of 100 becomes 500.
QPointF anchorOf(const graph::HoleAnnotation& a, const QRectF& view)
{
    return QPointF(view.left() + a.position[0], view.top() + view.height() - a.position[1]);
}

} // namespace

QRectF nearestFreeLabel(const QSizeF& size, const QPointF& anchor, const QRectF& area,
                        const QVector<QRectF>& blocked, double pad)
{
    const double w = size.width(), h = size.height();
    if (w > area.width() || h > area.height())
        return QRectF();
    // The search keeps slightly more distance than pad, so that rounding does not make the final
    // test with pad reject a box set right beside a blocked one. Pad 6 gives g = 6.001.
    const double e = 0.001 * std::max(pad / 6.0, 1.0);
    const double g = pad + e;

    // Candidate tops are both ends of the area, the row level with the anchor, and just above and
    // below each blocked rectangle. For h = 34, g = 6.001 and a rectangle from y 100 to 120, those
    // last two are 59.999 and 126.001.
    std::vector<double> rows = {area.top(), area.bottom() - h, anchor.y() - h / 2.0};
    for (const QRectF& b : blocked) {
        if (!hasSize(b) || !grownBy(b, g).intersects(area))
            continue;
        rows.push_back(b.top() - g - h);
        rows.push_back(b.bottom() + g);
    }
    for (double& y : rows)
        y = std::max(std::min(y, area.bottom() - h), area.top());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    double best = DBL_MAX;
    QRectF bestBox;
    std::vector<std::pair<double, double>> intervals;
    for (double y : rows) {
        intervals.clear();
        for (const QRectF& b : blocked) {
            if (!hasSize(b))
                continue;
            const QRectF gb = grownBy(b, g);
            if (y >= gb.bottom() || gb.top() >= y + h)
                continue;
            const double x0 = std::max(gb.left(), area.left()), x1 = std::min(gb.right(), area.right());
            if (x1 > x0)
                intervals.emplace_back(x0, x1);
        }
        std::sort(intervals.begin(), intervals.end());
        auto tryGap = [&](double x0, double x1) {
            if (w > x1 - x0)
                return;
            // Centres the box on the anchor, then slides it into the gap: width 80, anchor x 280
            // and a gap from 0 to 300 give 240, clamped to 220.
            double x = anchor.x() - w / 2.0;
            x = std::max(std::min(x, x1 - w), x0);
            const QRectF box(x, y, w, h);
            if (!area.contains(box) || meetsAny(grownBy(box, pad), blocked))
                return;
            const double d = squaredDistance(anchor, nearestPoint(box, anchor));
            if (d < best) {
                best = d;
                bestBox = box;
            }
        };
        // Sweeps the sorted intervals from the left. Taking the larger stop handles nested ones:
        // after 10 to 50, an interval 20 to 30 leaves the cursor at 50, and the gap from 50 to 20
        // is rejected as too narrow.
        double cursor = area.left();
        for (const auto& [start, stop] : intervals) {
            tryGap(cursor, start);
            cursor = std::max(cursor, stop);
        }
        tryGap(cursor, area.right());
    }
    return bestBox;
}

std::vector<HoleAnnotationCallout> layoutHoleAnnotations(const QRectF& view, double scale,
                                                         const QFontMetrics& metrics, const QString& label,
                                                         std::vector<graph::HoleAnnotation> annotations,
                                                         const QVector<QRectF>& obstacles)
{
    std::vector<HoleAnnotationCallout> out;
    if (!std::isfinite(scale) || !(scale > 0.0))
        return out;
    const double s = scale;

    std::vector<graph::HoleAnnotation> kept;
    for (graph::HoleAnnotation& a : annotations) {
        if (a.holeValue == 0 && view.contains(anchorOf(a, view)))
            kept.push_back(std::move(a));
    }
    // This order decides both which holes survive the cap and which choose a place first. Model
    // address and index only break ties; std::less orders unrelated pointers reliably, and the
    // unsigned cast puts an index of -1 after 0 and 1.
    std::stable_sort(kept.begin(), kept.end(), [](const graph::HoleAnnotation& a, const graph::HoleAnnotation& b) {
        if (a.provisional != b.provisional)
            return !a.provisional;
        if (a.radius != b.radius)
            return a.radius > b.radius;
        if (a.model.get() != b.model.get())
            return std::less<const graph::Model*>()(a.model.get(), b.model.get());
        return std::uint32_t(a.holeIndex) < std::uint32_t(b.holeIndex);
    });
    if (kept.size() > std::size_t(kMaxCallouts))
        kept.resize(kMaxCallouts);

    const double margin = 12.0 * s, pad = 6.0 * s, half = 7.0 * s;
    const QRectF area = view.adjusted(margin, margin, -margin, -margin);
    if (area.width() <= 0.0 || area.height() <= 0.0)
        return out;

    QVector<QRectF> blocked;
    // Obstacles are grown here and labels again when tested, so at scale 1 a label stays 12 pixels
    // from an obstacle but 6 from another label.
    for (const QRectF& o : obstacles) {
        const QRectF g = grownBy(o, pad);
        if (g.intersects(area))
            blocked.push_back(g);
    }
    // Anchors are all reserved before the first label is placed, so an early label cannot cover a
    // later hole. Boxes are appended behind them, so entry k + i stays the anchor square of
    // kept[i].
    const int k = blocked.size();
    for (const graph::HoleAnnotation& a : kept) {
        const QPointF p = anchorOf(a, view);
        blocked.push_back(QRectF(p.x() - half, p.y() - half, 2.0 * half, 2.0 * half));
    }

    // A positive x offset places the label's left edge, a negative one its right edge; y places
    // the top. At the minimum height of 34, -65 spans 65 to 31 above the anchor, the mirror image
    // of 31 to 65 below.
    static const double offsets[8][2] = {{62, -65}, {-62, -65}, {62, 31},  {-62, 31},
                                         {102, -17}, {-102, -17}, {24, -105}, {-24, 71}};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const graph::HoleAnnotation& a = kept[i];
        const QPointF anchor = anchorOf(a, view);
        const QString text = a.repaired ? QCoreApplication::translate("def", "Hole repaired") : label;
        const double w = std::max(double(metrics.horizontalAdvance(text)) + 28.0 * s, 76.0 * s);
        const double h = std::max(double(metrics.height()) + 12.0 * s, 34.0 * s);

        QRectF box;
        for (const auto& off : offsets) {
            const double dx = off[0] * s, dy = off[1] * s;
            const double left = off[0] >= 0 ? anchor.x() + dx : anchor.x() + dx - w;
            const QRectF candidate(left, anchor.y() + dy, w, h);
            if (area.contains(candidate) && !meetsAny(grownBy(candidate, pad), blocked)) {
                box = candidate;
                break;
            }
        }
        if (box.isNull())
            box = nearestFreeLabel(QSizeF(w, h), anchor, area, blocked, pad);
        if (hasSize(box)) {
            blocked.push_back(box);
            out.push_back(HoleAnnotationCallout{a, anchor, box, text});
        } else {
            // A hole without a label gets no ring either, so its square is released for the labels
            // still to come.
            blocked[k + int(i)] = QRectF();
        }
    }
    return out;
}

QFont calloutFont(const QFont& base, double scale)
{
    QFont font(base);
    // Scale 1.5 gives 21 pixels. setPixelSize needs a value above 0, so a non-finite scale or a
    // size rounded to 0 ends up as 1.
    const long pixels = std::isfinite(scale) ? std::lround(14.0 * scale) : 0;
    font.setPixelSize(pixels > 0 && pixels < 1000 ? int(pixels) : 1);
    return font;
}

int paintHoleAnnotations(QPainter* painter, const QRectF& view, double scale, const QString& label,
                         std::vector<graph::HoleAnnotation> annotations, const QVector<QRectF>& obstacles)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = calloutFont(painter->font(), scale);
    painter->setFont(font);
    const std::vector<HoleAnnotationCallout> callouts =
        layoutHoleAnnotations(view, scale, QFontMetrics(font), label, std::move(annotations), obstacles);

    const double s = scale;
    // Must stay equal to half in layoutHoleAnnotations, which reserves the square around this
    // ring.
    const double ring = 7.0 * s;
    auto colourOf = [](const HoleAnnotationCallout& c) {
        return QColor(c.annotation.repaired ? QStringLiteral("#3bc47d") : QStringLiteral("#ffbd3e"));
    };
    // Lines, rings and boxes are painted in separate passes, so a line never runs over another
    // callout's ring or box.
    for (const HoleAnnotationCallout& c : callouts) {
        const QPointF p = nearestPoint(c.box, c.anchor);
        const double length = std::sqrt(squaredDistance(p, c.anchor));
        // Starts the line at the ring's edge: ring 7 and length 35 move it a fifth of the way. The
        // condition also avoids a division by zero when the anchor touches the box.
        const QPointF from = length > ring ? c.anchor + (p - c.anchor) * (ring / length) : c.anchor;
        painter->setPen(QPen(colourOf(c), 2.0 * s, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLine(from, p);
    }
    for (const HoleAnnotationCallout& c : callouts) {
        painter->setPen(QPen(QColor(Qt::white), 1.5 * s));
        painter->setBrush(colourOf(c));
        painter->drawEllipse(c.anchor, ring, ring);
    }
    for (const HoleAnnotationCallout& c : callouts) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colourOf(c));
        painter->drawRoundedRect(c.box, 3.0 * s, 3.0 * s, Qt::AbsoluteSize);
        painter->setPen(c.annotation.repaired ? QColor(Qt::white) : QColor(QStringLiteral("#333333")));
        painter->drawText(c.box, Qt::AlignCenter, c.text);
    }
    painter->restore();
    return int(callouts.size());
}
