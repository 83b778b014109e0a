// The callout layout, the nearest free place, the drag texts and the rubber
// band, as tables with the program's font.
#include "view/GScenePainter.h"
#include "view/HoleCallouts.h"

#include <ModalDriver.h>

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The layout tests need models only for their identity and address, so the mesh gets a name and
// nothing else.
graph::ModelPtr makeModel(const char* name)
{
    return std::make_shared<graph::MeshModel>(std::make_shared<graph::RenderMesh>(name));
}

// The position is in OpenGL view coordinates, with y growing upward, while the boxes that come
// back have y growing downward. The defaults describe a final hole with value 0 that is not
// repaired, which is one that gets a callout.
graph::HoleAnnotation hole(const graph::ModelPtr& model, int index, float x, float y, float radius,
                           bool provisional = false, int value = 0, bool repaired = false)
{
    graph::HoleAnnotation a;
    a.model = model;
    a.holeIndex = index;
    a.holeValue = value;
    a.repaired = repaired;
    a.position[0] = x;
    a.position[1] = y;
    a.radius = radius;
    a.provisional = provisional;
    return a;
}

// Goes through the same calloutFont function as the view code, so the text sizes measured in the
// tests match the font under test.
QFont calloutFontAt(double scale)
{
    return calloutFont(QApplication::font(), scale);
}

// Moves each edge outward by d. Two boxes keep a gap of at least d if one of them, grown by d,
// does not intersect the other; boxes that merely touch do not intersect.
QRectF grown(const QRectF& r, double d)
{
    return r.adjusted(-d, -d, d, d);
}

} // namespace

// The sort puts final holes before provisional ones, then larger radii first, then goes by model
// address and hole index. The limit of twelve is applied after the sort, so it is the last hole in
// that order that is dropped.
TEST(Callouts, ThirteenHolesGiveTwelveInSortOrder)
{
    graph::ModelPtr a = makeModel("a"), b = makeModel("b");
    // The heap may hand out the two addresses in either order, but the expected list is written
    // for a below b. std::less is used because a plain < between unrelated pointers has no
    // guaranteed result.
    if (std::less<const graph::Model*>()(b.get(), a.get()))
        std::swap(a, b); // a is the lower address
    const QRectF view(0, 0, 1900, 1100);
    // Anchors far apart on a grid (GL positions, y upward).
    auto at = [](int i) { return std::pair<float, float>(160.0f + float(i % 5) * 360.0f, 150.0f + float(i / 5) * 380.0f); };
    struct Row
    {
        graph::ModelPtr model;
        int index;
        float radius;
        bool provisional;
    };
    // The input is deliberately out of order. The provisional hole comes first and has the largest
    // radius, so it would lead the result if the radius were compared before the provisional flag.
    const Row rows[] = {
        {a, 0, 50.0f, true},  // provisional: after every final one, so the 13th
        {b, 2, 30.0f, false}, {a, -1, 30.0f, false}, {a, 5, 30.0f, false}, {a, 1, 30.0f, false},
        {b, 0, 12.0f, false}, {a, 7, 29.0f, false},  {b, 9, 28.0f, false}, {a, 3, 27.0f, false},
        {b, 4, 26.0f, false}, {a, 8, 25.0f, false},  {b, 6, 24.0f, false}, {a, 9, 23.0f, false},
    };
    std::vector<graph::HoleAnnotation> input;
    for (int i = 0; i < 13; ++i) {
        // For example, i = 12 gives x = 160 + 2 * 360 = 880 and y = 150 + 2 * 380 = 910. The wide
        // spacing leaves each callout room near its anchor.
        const auto [x, y] = at(i);
        input.push_back(hole(rows[i].model, rows[i].index, x, y, rows[i].radius, rows[i].provisional));
    }
    const QFont font = calloutFontAt(1.0);
    const auto callouts = layoutHoleAnnotations(view, 1.0, QFontMetrics(font), "Holes", input, {});
    ASSERT_EQ(callouts.size(), 12u);
    // Equal radii go by model address, then by hole index compared unsigned
    // (-1 is the largest index).
    const std::pair<graph::Model*, int> expected[] = {{a.get(), 1}, {a.get(), 5}, {a.get(), -1}, {b.get(), 2},
                                                      {a.get(), 7}, {b.get(), 9}, {a.get(), 3},  {b.get(), 4},
                                                      {a.get(), 8}, {b.get(), 6}, {a.get(), 9},  {b.get(), 0}};
    // Boxes have to stay 12 pixels inside the view on each side at scale 1.
    const QRectF area = view.adjusted(12, 12, -12, -12);
    for (std::size_t i = 0; i < callouts.size(); ++i) {
        EXPECT_EQ(callouts[i].annotation.model.get(), expected[i].first) << i;
        EXPECT_EQ(callouts[i].annotation.holeIndex, expected[i].second) << i;
        EXPECT_EQ(callouts[i].text, "Holes");
        EXPECT_TRUE(area.contains(callouts[i].box)) << i;
        // Compares each box with those placed before it, which covers every pair once. At least 6
        // pixels must lie between two boxes.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(grown(callouts[i].box, 6).intersects(callouts[j].box)) << i << " " << j;
    }
}

// A hole is shown if its value is 0 and its position lies in the view, borders included. The far
// corner (800, 600) still counts as inside, while x = -1 and y = 601 are one pixel out.
TEST(Callouts, FilterAndTexts)
{
    const graph::ModelPtr m = makeModel("m");
    const QRectF view(0, 0, 800, 600);
    const QFontMetrics metrics(calloutFontAt(1.0));
    // The text is null in the rows that expect no callout, so it may be read only when count is
    // not 0.
    struct Case
    {
        const char* what;
        graph::HoleAnnotation annotation;
        int count;
        const char* text;
    } cases[] = {
        {"in view", hole(m, 0, 400, 300, 5), 1, "Holes"},
        {"repaired", hole(m, 0, 400, 300, 5, false, 0, true), 1, "Hole repaired"},
        {"status not 0", hole(m, 0, 400, 300, 5, false, 2), 0, nullptr},
        {"left of the view", hole(m, 0, -1, 300, 5), 0, nullptr},
        {"above the view", hole(m, 0, 400, 601, 5), 0, nullptr},
        {"on the edge", hole(m, 0, 800, 600, 5), 1, "Holes"},
    };
    for (const Case& c : cases) {
        // Each hole is laid out by itself, so a missing callout comes from the filter and not from
        // another box in the way.
        const auto callouts = layoutHoleAnnotations(view, 1.0, metrics, "Holes", {c.annotation}, {});
        ASSERT_EQ(int(callouts.size()), c.count) << c.what;
        if (c.count) {
            EXPECT_EQ(callouts[0].text, QString::fromLatin1(c.text)) << c.what;
        }
    }
}

TEST(Callouts, AHoleNearTheTopLeftCornerGoesRightAndBelow)
{
    const graph::ModelPtr m = makeModel("m");
    const QRectF view(0, 0, 800, 600);
    const QFontMetrics metrics(calloutFontAt(1.0));
    // (20, 580) upward is (20, 20) in scene coordinates: above and left
    // would leave the 12 pixel margin, so the third try wins.
    const auto callouts = layoutHoleAnnotations(view, 1.0, metrics, "Holes", {hole(m, 0, 20, 580, 5)}, {});
    ASSERT_EQ(callouts.size(), 1u);
    const QRectF box = callouts[0].box;
    // The anchor is returned in scene coordinates: y is 600 - 580 = 20.
    EXPECT_EQ(callouts[0].anchor, QPointF(20, 20));
    // The chosen place lies 62 pixels right of the anchor and 31 below it, so the box has its
    // upper left corner at (82, 51).
    EXPECT_DOUBLE_EQ(box.left(), 20 + 62);
    EXPECT_DOUBLE_EQ(box.top(), 20 + 31);
    // The text gets 28 pixels of extra width and 12 of extra height, but the box is never smaller
    // than 76 by 34. The maximum keeps the check independent of the installed font.
    EXPECT_DOUBLE_EQ(box.width(), std::max(metrics.horizontalAdvance("Holes") + 28.0, 76.0));
    EXPECT_DOUBLE_EQ(box.height(), std::max(metrics.height() + 12.0, 34.0));
}

TEST(Callouts, EveryPreferredPlaceBlockedFallsBackToTheNearestFreeBox)
{
    const graph::ModelPtr m = makeModel("m");
    const QRectF view(0, 0, 1000, 800);
    const QFontMetrics metrics(calloutFontAt(1.0));
    // One obstacle around the anchor reaching past every preferred place;
    // the anchor is left of centre, so the nearest free place is left of it.
    const QRectF obstacle(150, 200, 500, 400); // scene coordinates
    // Given in scene coordinates like the obstacle. The hole itself needs y upward, so it is
    // passed as 800 - 400 = 400, which is the same number only because the anchor is at half the
    // height.
    const QPointF anchor(300, 400);
    const auto callouts = layoutHoleAnnotations(view, 1.0, metrics, "Holes",
                                                {hole(m, 0, float(anchor.x()), float(800 - anchor.y()), 5)},
                                                {obstacle});
    ASSERT_EQ(callouts.size(), 1u);
    const QRectF box = callouts[0].box;
    // The grown obstacle spans x 144 to 656 and y 194 to 606. From the anchor at (300, 400) its
    // left edge is 156 away, its right edge 356, and the upper and lower ones 206 each, so the
    // left side wins.
    const QRectF blocked = grown(obstacle, 6);
    // Both the obstacle and the box are grown by 6, so the real gap is 12. With the extra 0.001
    // that keeps them from touching, the box ends at 144 - 6.001 = 137.999.
    EXPECT_FALSE(grown(box, 6).intersects(blocked));
    EXPECT_TRUE(view.adjusted(12, 12, -12, -12).contains(box));
    // Left of the grown obstacle, level with the anchor.
    EXPECT_NEAR(box.right(), blocked.left() - 6.001, 1e-6);
    // Nothing limits the height at which the box may stand on the left, so its centre stays level
    // with the anchor.
    EXPECT_NEAR(box.center().y(), anchor.y(), 1e-6);
}

TEST(Callouts, NearestFreeLabelTable)
{
    // In the tie case the blocked strip ends at 80 + 11.5 = 91.5, so the first free row starts at
    // 91.501. A box there covers y up to 101.501 and holds the anchor at 100, as does the centred
    // box from 95 to 105. Both are at distance 0 from it.
    const QRectF area(0, 0, 200, 200);
    struct Case
    {
        const char* what;
        QSizeF size;
        QPointF anchor;
        QVector<QRectF> blocked;
        double pad;
        QRectF expected; // empty: none
    } cases[] = {
        {"nothing blocked: centred on the anchor", {20, 10}, {100, 100}, {}, 6, {90, 95, 20, 10}},
        {"wider than the area", {201, 10}, {100, 100}, {}, 6, {}},
        {"taller than the area", {20, 201}, {100, 100}, {}, 6, {}},
        // The anchor row and a row under a blocked strip both hold the
        // anchor: the tie goes to the upper row.
        {"tie: the upper row", {20, 10}, {100, 100}, {QRectF(0, 80, 60, 11.5)}, 0, {90, 91.501, 20, 10}},
        {"all blocked", {20, 10}, {100, 100}, {QRectF(-5, -5, 210, 210)}, 0, {}},
        // Clamped into the area at the right edge.
        {"anchor outside the area", {20, 10}, {250, 100}, {}, 0, {180, 95, 20, 10}},
    };
    for (const Case& c : cases) {
        const QRectF got = nearestFreeLabel(c.size, c.anchor, area, c.blocked, c.pad);
        // A rectangle with neither width nor height stands for no place found, in the table as
        // well as in the result. Such a row has no edges to compare.
        if (c.expected.isNull()) {
            EXPECT_TRUE(got.isNull()) << c.what;
            continue;
        }
        // The position has a tolerance because it is computed with the small 0.001 gap, while the
        // size must be handed through unchanged.
        EXPECT_NEAR(got.left(), c.expected.left(), 1e-9) << c.what;
        EXPECT_NEAR(got.top(), c.expected.top(), 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(got.width(), c.expected.width()) << c.what;
        EXPECT_DOUBLE_EQ(got.height(), c.expected.height()) << c.what;
    }
}

TEST(Callouts, TiesOnOneRowGoLeft)
{
    // A blocked column in the middle with the anchor on its axis: both side
    // gaps give boxes equally near, the left one is kept.
    const QRectF area(-100, -100, 200, 200);
    // Reaches above and below the area, so no box can pass over or under it, and only the two side
    // gaps are left to choose from.
    const QRectF column(-32, -128, 64, 256);
    const QRectF got = nearestFreeLabel({16, 8}, {0, 0}, area, {column}, 0);
    ASSERT_FALSE(got.isNull());
    const double g = 0.001;
    const double left = -32 - g, right = 32 + g;
    // Guards the test itself: if rounding made one side nearer, the result would no longer say
    // anything about how a tie is broken. With an anchor at 0 the two sums are exact mirror
    // images.
    ASSERT_EQ(0 - left, right - 0) << "the two sides must be equally near for this case";
    // The box is 16 wide, so it spans x from -48.001 to -32.001.
    EXPECT_NEAR(got.right(), left, 1e-9);
}

// The first row leaves no width at all, as 24 is twice the margin of 12. In the second, 90 - 24 =
// 66 is less than the smallest box width of 76. The others have scales that are not finite
// positive numbers.
TEST(Callouts, SmallViewsAndBadScalesShowNothing)
{
    const graph::ModelPtr m = makeModel("m");
    const QFontMetrics metrics(calloutFontAt(1.0));
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        QRectF view;
        double scale;
    } cases[] = {
        {"view within twice the margin", QRectF(0, 0, 24, 300), 1.0},
        {"box wider than the area", QRectF(0, 0, 90, 300), 1.0},
        {"scale 0", QRectF(0, 0, 800, 600), 0.0},
        {"negative scale", QRectF(0, 0, 800, 600), -1.0},
        {"NaN scale", QRectF(0, 0, 800, 600), nan},
        {"infinite scale", QRectF(0, 0, 800, 600), inf},
    };
    for (const Case& c : cases) {
        // The hole sits in the middle of the view, so its position cannot be the reason for an
        // empty result.
        const auto a = hole(m, 0, float(c.view.width() / 2), float(c.view.height() / 2), 5);
        EXPECT_TRUE(layoutHoleAnnotations(c.view, c.scale, metrics, "Holes", {a}, {}).empty()) << c.what;
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        // The painting function has to accept the same bad input and report that it painted no
        // callouts.
        EXPECT_EQ(paintHoleAnnotations(&painter, c.view, c.scale, "Holes", {a}, {}), 0) << c.what;
    }
}

// The base size is 14 pixels and the scaled size is a whole number: 14 * 1.3 = 18.2 gives 18, and
// 14 * 0.8 = 11.2 gives 11.
TEST(Callouts, FontFollowsTheScale)
{
    const graph::ModelPtr m = makeModel("m");
    struct Case
    {
        double scale;
        int pixels;
    } cases[] = {{1.3, 18}, {0.8, 11}, {1.0, 14}};
    for (const Case& c : cases) {
        const QFont font = calloutFontAt(c.scale);
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.scale;
        const QFontMetrics metrics(font);
        const auto callouts =
            layoutHoleAnnotations(QRectF(0, 0, 800, 600), c.scale, metrics, "Holes", {hole(m, 0, 400, 300, 5)}, {});
        ASSERT_EQ(callouts.size(), 1u);
        // The padding and the smallest size grow with the scale too. At 1.3 the box is at least
        // 98.8 wide and 44.2 high, at 0.8 at least 60.8 by 27.2.
        EXPECT_DOUBLE_EQ(callouts[0].box.height(), std::max(metrics.height() + 12 * c.scale, 34 * c.scale));
        EXPECT_DOUBLE_EQ(callouts[0].box.width(),
                         std::max(metrics.horizontalAdvance("Holes") + 28 * c.scale, 76 * c.scale));
    }
}

// Both holes have the same anchor. The one with radius 9 is tried first and fails, as its label
// does not fit the view; the one with radius 1 must then be placed as if the first were not there.
TEST(Callouts, AFailedCalloutReleasesItsAnchor)
{
    // The first hole (largest) finds no place; its anchor square must not
    // keep the second hole's callout away from it.
    const graph::ModelPtr m = makeModel("m");
    const QRectF view(0, 0, 400, 300);
    const QFontMetrics metrics(calloutFontAt(1.0));
    // This label is used for holes that are not repaired. The second hole is repaired and gets the
    // short text "Hole repaired", so it can fit where the first cannot.
    const QString longLabel(60, QLatin1Char('W')); // wider than the view: never placed
    const auto callouts = layoutHoleAnnotations(view, 1.0, metrics, longLabel,
                                                {hole(m, 0, 200, 150, 9), hole(m, 1, 200, 150, 1, false, 0, true)},
                                                {});
    ASSERT_EQ(callouts.size(), 1u);
    EXPECT_EQ(callouts[0].annotation.holeIndex, 1);
    EXPECT_EQ(callouts[0].text, "Hole repaired");
}

// Texts that overlap are moved apart vertically, by the shortest way that stays in the view. The
// first text of each row keeps its place, and y grows upward in both input and expectation.
TEST(OverlayPainter, AdjustTextTable)
{
    QFont font = QApplication::font();
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const QRectF scene(0, 0, 400, 300);
    // Taken from the font in use, so the expected shifts hold for whatever font is installed. A
    // text moved off another one at the same place shifts by this height plus 2 pixels.
    const int h = metrics.boundingRect("X = 10.00mm").height();
    struct Case
    {
        const char* what;
        QVector<graph::TextInfo> texts;
        QVector<int> expectedY;
    };
    auto t = [](int x, int y, const char* text) {
        graph::TextInfo info;
        info.x = x;
        info.y = y;
        info.text = QString::fromLatin1(text);
        return info;
    };
    const Case cases[] = {
        {"a single text never moves", {t(50, 150, "X = 10.00mm")}, {150}},
        {"apart already", {t(50, 150, "X = 10.00mm"), t(50, 100, "Y = 10.00mm")}, {150, 100}},
        // Same place: up and down are equally far, up wins (y grows upward).
        {"same place: up", {t(50, 150, "X = 10.00mm"), t(50, 150, "Y = 10.00mm")}, {150, 150 + h + 2}},
        // At the top of the view the upward shift would leave it.
        {"inside beats outside", {t(50, 298, "X = 10.00mm"), t(50, 298, "Y = 10.00mm")}, {298, 298 - h - 2}},
        {"empty text is skipped", {t(50, 150, ""), t(50, 150, "Y = 10.00mm")}, {150, 150}},
    };
    for (const Case& c : cases) {
        // A copy, because adjustText changes the positions in place and the table is constant.
        QVector<graph::TextInfo> texts = c.texts;
        GScenePainter::adjustText(texts, metrics, scene);
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].y, c.expectedY[i]) << c.what << " text " << i;
        // Moved texts keep 2 pixels between their boxes.
        for (int i = 1; i < texts.size(); ++i) {
            // The font's box has y growing downward from the baseline, so the text's y is turned
            // over with the view height of 300 before the box is moved there.
            const QRectF a = QRectF(metrics.boundingRect(texts[i - 1].text)).translated(texts[i - 1].x, 300 - texts[i - 1].y);
            const QRectF b = QRectF(metrics.boundingRect(texts[i].text)).translated(texts[i].x, 300 - texts[i].y);
            // An empty text has no box, so there is nothing for its neighbour to keep away from.
            if (!a.isEmpty() && !b.isEmpty()) {
                EXPECT_FALSE(grown(a, 2).intersects(b)) << c.what;
            }
        }
    }
}

// With three texts at one place, the second and third both have to give way to the first and also
// to each other.
TEST(OverlayPainter, ThreeTextsKeepTheFirstInPlace)
{
    QFont font = QApplication::font();
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    QVector<graph::TextInfo> texts(3);
    const char* names[] = {"X = 1.00mm", "Y = 2.00mm", "Z = 3.00mm"};
    for (int i = 0; i < 3; ++i) {
        texts[i].x = 100;
        texts[i].y = 120;
        texts[i].text = QString::fromLatin1(names[i]);
    }
    GScenePainter::adjustText(texts, metrics, QRectF(0, 0, 400, 300));
    EXPECT_EQ(texts[0].y, 120);
    QVector<int> ys{texts[0].y, texts[1].y, texts[2].y};
    // Sorted because the test leaves open which of the two moved texts ends up above the first and
    // which below. It asks only that all three heights differ.
    std::sort(ys.begin(), ys.end());
    EXPECT_LT(ys[0], ys[1]);
    EXPECT_LT(ys[1], ys[2]);
}

TEST(OverlayPainter, TextImageAtPixelRatioTwo)
{
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    // The image has 800 by 600 device pixels, so at ratio 2 the painter works in a space of 400 by
    // 300, the size of the scene passed below.
    target.setDevicePixelRatio(2.0);
    target.fill(Qt::black);
    QPainter painter(&target);
    QFont font = QApplication::font();
    font.setPixelSize(14);
    // paintTexts is given no font of its own, so the one it should use is set on the painter. The
    // expected box below is measured with the same font.
    painter.setFont(font);
    graph::TextInfo text;
    text.x = 41;
    text.y = 150;
    text.text = QStringLiteral("X = 10.00mm");
    text.color[0] = 1.0f;
    text.color[1] = 1.0f;
    text.color[2] = 0.0f;
    const QRectF placed = GScenePainter::paintTexts(&painter, QRectF(0, 0, 400, 300), {text});
    // Ends the painting before the pixels of the image are read.
    painter.end();
    ASSERT_FALSE(placed.isEmpty());
    // Whole device pixels: corner and size are multiples of a half pixel.
    EXPECT_DOUBLE_EQ(placed.left() * 2, std::round(placed.left() * 2));
    // A position between device pixels would make the finished text image blurred when it is
    // drawn, so twice each coordinate has to be a whole number.
    EXPECT_DOUBLE_EQ(placed.top() * 2, std::round(placed.top() * 2));
    // The text's y of 150 is measured upward, and 300 - 150 is again 150 in scene coordinates.
    const QRectF box = QRectF(QFontMetrics(font).boundingRect(text.text)).translated(41, 150);
    EXPECT_TRUE(placed.contains(box));
    // Yellow text pixels inside the box, none outside the image's place.
    int inside = 0, outside = 0;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const QRgb p = target.pixel(x, y);
            // Counts only pixels that are clearly yellow on the black ground. Faint ones at the
            // smoothed edges of the letters fall below the limits and are left out of both counts.
            if (qRed(p) > 128 && qGreen(p) > 128 && qBlue(p) < 64) {
                // The loop runs over device pixels, while placed is in scene units, so the
                // coordinates are halved.
                if (placed.contains(QPointF(x / 2.0, y / 2.0)))
                    ++inside;
                else
                    ++outside;
            }
        }
    }
    // A low bound that does not depend on the font; it only shows that the text was really drawn.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

// endDrawRect tells whether the drag left an open rectangle, and it ends the drag in either case.
// Only the last position counts: a drag that went to (50, 60) and came back to its start is the
// same as none.
TEST(OverlayPainter, RubberBandTable)
{
    struct Case
    {
        const char* what;
        QPointF start;
        QVector<QPointF> moves;
        bool ended;
    } cases[] = {
        {"never dragged open", {10, 10}, {}, false},
        {"back to its start", {10, 10}, {{50, 60}, {10, 10}}, false},
        {"opened", {10, 10}, {{50, 60}}, true},
    };
    for (const Case& c : cases) {
        // A new painter for each row, so no state is left over from the drag before.
        GScenePainter p;
        EXPECT_FALSE(p.isDrawingRect());
        p.beginDrawRect(c.start, DragRectZoom);
        EXPECT_TRUE(p.isDrawingRect());
        EXPECT_EQ(p.rectKind(), DragRectZoom);
        for (const QPointF& m : c.moves)
            p.moveRect(m);
        EXPECT_EQ(p.endDrawRect(), c.ended) << c.what;
        EXPECT_FALSE(p.isDrawingRect());
    }
    // Upper left and lower right drags over the same corners draw the same
    // rectangle (GL positions, y upward).
    GScenePainter a, b;
    // The two drags start at opposite corners. The rectangle must not depend on the direction, so
    // the corners have to be put in order before it is built.
    a.beginDrawRect({300, 100}, DragRectPick);
    a.moveRect({100, 250});
    b.beginDrawRect({100, 250}, DragRectPick);
    b.moveRect({300, 100});
    EXPECT_EQ(a.sceneRectangle(300), b.sceneRectangle(300));
    // The corners span x 100 to 300 and y 100 to 250 upward. In a view 300 high the top edge is
    // 300 - 250 = 50, which gives a rectangle 200 wide and 150 high.
    EXPECT_EQ(a.sceneRectangle(300), QRectF(100, 50, 200, 150));

    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The drag of a is still open here, as endDrawRect has not been called for it, so there is a
    // rectangle to draw.
    a.drawPickRect(&painter, QRectF(0, 0, 400, 300));
    painter.end();
    // The first point lies inside the rectangle, well away from its border, and the second lies
    // outside it.
    const QRgb inside = image.pixel(200, 120), outside = image.pixel(20, 20);
    EXPECT_EQ(outside, qRgb(255, 255, 255));
    // A translucent blue fill over white lowers the red channel and leaves blue at 255, so both
    // checks together tell it from a grey fill and from no fill.
    EXPECT_LT(qRed(inside), 255);
    EXPECT_EQ(qBlue(inside), 255);
    // QImage::save does not create missing folders. Cutting the last part off a sample path gives
    // the artefact folder, which is made here before the image is written.
    QDir().mkpath(uitest::artefactPath("x").section('/', 0, -2));
    image.save(uitest::artefactPath("view-rubber-band-painter"));
}
