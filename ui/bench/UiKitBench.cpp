// The widget kit's two picture routines beside what Qt itself offers for the
// same pictures: the tool tip's drop shadow beside QGraphicsDropShadowEffect
// (goal: at most 1.5x its time), and the colour picker's map beside the
// same image filled by two QLinearGradient passes (goal: at most 3x).
#include "overlay/ColorPickerWgt.h"
#include "util/DropShadowProc.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>

namespace {

// White rounded box with a small arrow below it, on transparent ground. The box starts 10 px from
// the left and top, ends 10 px before the right edge, and the arrow's tip at y = 80 leaves 10 px
// of the 90 below, so a shadow of blur 10 has room on every side. Both shadow benchmarks use this
// picture.
QPixmap toolTipBubble()
{
    QPixmap bubble(320, 90);
    bubble.fill(Qt::transparent);
    QPainter p(&bubble);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(10, 10, 300, 64), 4, 4);
    p.drawConvexPolygon(QPolygon({QPoint(154, 74), QPoint(160, 80), QPoint(166, 74)}));
    return bubble;
}

void BM_DropShadowProc(benchmark::State& state)
{
    const QPixmap bubble = toolTipBubble();
    QImage target(bubble.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Without the clearing, the half transparent shadows of earlier rounds would pile up. Both
        // shadow loops pay for it, so the comparison stays even.
        target.fill(Qt::transparent);
        QPainter p(&target);
        DropShadowProc::drawWithDropShadow(p, bubble, 10, QColor(0, 0, 0, 63));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_DropShadowProc)->Unit(benchmark::kMicrosecond);

void BM_QtDropShadowEffect(benchmark::State& state)
{
    const QPixmap bubble = toolTipBubble();
    QGraphicsScene scene;
    auto* item = scene.addPixmap(bubble);
    auto* effect = new QGraphicsDropShadowEffect();
    effect->setBlurRadius(10);
    // Qt's default offset moves the shadow down and right; zero centres it under the bubble.
    effect->setOffset(0, 0);
    effect->setColor(QColor(0, 0, 0, 63));
    // The item takes ownership of the effect, and the scene owns the item.
    item->setGraphicsEffect(effect);
    QImage target(bubble.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        effect->update(); // no cached shadow between rounds
        QPainter p(&target);
        // The source is the bubble's own rectangle, the same size as the target, so nothing is
        // scaled.
        scene.render(&p, QRectF(target.rect()), QRectF(bubble.rect()));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_QtDropShadowEffect)->Unit(benchmark::kMicrosecond);

void BM_ColorMap(benchmark::State& state)
{
    int hue = 0;
    for (auto _ : state) {
        QImage map = ColorPickerWgt::colorMap(hue, 338, 233);
        // Steps of 7 share no factor with 360, so all 360 hues pass before one repeats (357 is
        // followed by 4).
        hue = (hue + 7) % 360;
        benchmark::DoNotOptimize(map.constBits());
    }
}
BENCHMARK(BM_ColorMap)->Unit(benchmark::kMicrosecond);

void BM_TwoGradientPasses(benchmark::State& state)
{
    int hue = 0;
    for (auto _ : state) {
        QImage map(338, 233, QImage::Format_ARGB32);
        QPainter p(&map);
        QLinearGradient across(0, 0, 338, 0);
        across.setColorAt(0, Qt::white);
        across.setColorAt(1, QColor::fromHsv(hue, 255, 255));
        // The image starts uninitialised; this pass is opaque and covers all of it, so no clearing
        // is needed.
        p.fillRect(map.rect(), across);
        QLinearGradient down(0, 0, 0, 233);
        // Qt::transparent is black with alpha 0, so this pass only darkens, from nothing at the
        // top to black at the bottom.
        down.setColorAt(0, Qt::transparent);
        down.setColorAt(1, Qt::black);
        p.fillRect(map.rect(), down);
        p.end();
        hue = (hue + 7) % 360;
        benchmark::DoNotOptimize(map.constBits());
    }
}
BENCHMARK(BM_TwoGradientPasses)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication, which chooses its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
