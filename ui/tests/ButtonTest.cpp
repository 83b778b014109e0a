/*
 * Drives the image buttons, their arrow tool tips, the drop shadow and the compiled-in pictures
 * without a user. Enter and Leave events are sent by hand, and the results are read back from
 * grabbed pixels, style sheets, tool tip positions and signal spies. The shadow is checked against
 * a second, independent calculation that has to match bit for bit. Tests that involve the main
 * window go through the shared MainWndPtr relay, so whoever sets it must also clear it. The image
 * list is read from the source tree at run time.
 */
#include "ModalDriver.h"
#include "overlay/MainWndPtr.h"
#include "util/BrtTextBtn.h"
#include "util/DropShadowProc.h"
#include "util/ImgPushBtn.h"
#include "util/SideBtnToolTip.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTransform>

#include <cmath>

namespace {

// Four solid state pictures, so a grab tells which one shows.
class StateImages : public ::testing::Test
{
protected:
    // Runs before each test of the fixture. A failed save is fatal here, so the test body does not
    // go on with missing pictures.
    void SetUp() override
    {
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::gray};
        for (int i = 0; i < 4; ++i) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(colours[i]);
            paths[i] = m_dir.filePath(QString("state%1.png").arg(i));
            ASSERT_TRUE(image.save(paths[i]));
        }
    }
    static QRgb centre(QWidget& w)
    {
        // The centre is taken from the grabbed image, not from the widget's size, because the two
        // differ on a scaled display. Alpha is forced to 255 since QColor::rgb() returns opaque
        // values.
        const QImage image = w.grab().toImage();
        return image.pixel(image.width() / 2, image.height() / 2) | 0xff000000;
    }
    // Deletes the pictures when the fixture is destroyed, so the paths are valid only within one
    // test.
    QTemporaryDir m_dir;
    QString paths[4]; // normal, hover, pressed, disabled
};

TEST_F(StateImages, CheckedShowsPressedAndDisabledWins)
{
    ImgPushBtn button(20, 20, paths[0], paths[1], paths[2], paths[3]);
    EXPECT_EQ(button.size(), QSize(20, 20));
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(centre(button), QColor(Qt::red).rgb());
    button.setCheckable(true);
    button.setChecked(true);
    EXPECT_EQ(centre(button), QColor(Qt::blue).rgb());
    button.setEnabled(false);
    EXPECT_EQ(centre(button), QColor(Qt::gray).rgb());
    // Still grey after unchecking: the disabled picture does not depend on the checked state.
    button.setChecked(false);
    EXPECT_EQ(centre(button), QColor(Qt::gray).rgb());

    // the three-image form has no disabled rule
    ImgPushBtn three(20, 20, paths[0], paths[1], paths[2]);
    three.setCheckable(true);
    three.setChecked(true);
    EXPECT_EQ(centre(three), QColor(Qt::blue).rgb());
    EXPECT_FALSE(three.styleSheet().contains(":disabled"));

    SidePushButton side(20, 20, paths[0], paths[1], paths[2], paths[3], SideBtnToolTip::ArrowLeft);
    side.setCheckable(true);
    side.setChecked(true);
    EXPECT_EQ(centre(side), QColor(Qt::blue).rgb());
    side.setEnabled(false);
    EXPECT_EQ(centre(side), QColor(Qt::gray).rgb());
}

// sendEvent delivers synchronously, so callers can check the tool tip on the next line without
// running an event loop.
void enter(QWidget* w)
{
    QEvent e(QEvent::Enter);
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

TEST(SidePushButtonTest, ToolTipCornerFollowsTheArrow)
{
    QWidget window;
    window.setGeometry(300, 300, 400, 300);
    // Expected top left corner of the tip in button coordinates, from button size bw x bh and tip
    // size tw x th. For a 40x30 button and a 100x20 tip, ArrowLeft gives (40, 5), ArrowTop (-30,
    // 35) with its gap of 5, and ArrowBottomRight (-20, -20), which puts the tip's right edge at
    // 80, one button width past the button.
    struct Case
    {
        SideBtnToolTip::ArrowPos pos;
        std::function<QPoint(int bw, int bh, int tw, int th)> corner;
    } cases[] = {
        {SideBtnToolTip::ArrowLeft, [](int bw, int bh, int, int th) { return QPoint(bw, (bh - th) / 2); }},
        {SideBtnToolTip::ArrowRight, [](int, int bh, int tw, int th) { return QPoint(-tw, (bh - th) / 2); }},
        {SideBtnToolTip::ArrowTop, [](int bw, int bh, int tw, int) { return QPoint((bw - tw) / 2, bh + 5); }},
        {SideBtnToolTip::ArrowBottom, [](int bw, int, int tw, int th) { return QPoint((bw - tw) / 2, -th); }},
        {SideBtnToolTip::ArrowBottomRight, [](int bw, int, int tw, int th) { return QPoint(2 * bw - tw, -th); }},
    };
    for (const Case& c : cases) {
        auto* button = new SidePushButton(40, 30, QString(), QString(), QString(), QString(), c.pos);
        button->setParent(&window);
        button->move(120, 100);
        window.show();
        button->setToolTip("Add a tray");
        QSignalSpy hovered(button, &SidePushButton::hovered);
        enter(button);
        SideBtnToolTip* tip = button->arrowTip();
        ASSERT_TRUE(tip->isVisible());
        // The tip's size is read only after it is shown with its text, as the expected corner
        // depends on it. Its position is in screen coordinates, hence mapToGlobal.
        EXPECT_EQ(tip->pos(), button->mapToGlobal(c.corner(40, 30, tip->width(), tip->height()))) << c.pos;
        ASSERT_EQ(hovered.count(), 1);
        EXPECT_TRUE(hovered.at(0).at(0).toBool());
        leave(button);
        EXPECT_FALSE(tip->isVisible());
        // disabled: no tool tip, no signal
        button->setEnabled(false);
        enter(button);
        EXPECT_FALSE(tip->isVisible());
        // A count that is still 1 also requires that the earlier Leave emitted nothing.
        EXPECT_EQ(hovered.count(), 1);
        if (c.pos == SideBtnToolTip::ArrowBottomRight)
            uitest::saveArtefact(tip, "ui-arrow-tooltip");
        // Deleted here so that the next case starts with an empty window. If an assertion returns
        // early, the parent window deletes the button instead.
        delete button;
    }
}

TEST(SidePushButtonTest, OtherArrowLeavesTheToolTipWhereItStood)
{
    SidePushButton button(40, 30, QString(), QString(), QString(), QString(), SideBtnToolTip::ArrowPos(7));
    button.show();
    button.setToolTip("No arrow");
    // Gives the tip a known position first; with this arrow value, entering has to show it without
    // moving it.
    button.arrowTip()->move(11, 22);
    enter(&button);
    EXPECT_TRUE(button.arrowTip()->isVisible());
    EXPECT_EQ(button.arrowTip()->pos(), QPoint(11, 22));
    EXPECT_TRUE(button.arrowTip()->styleSheet().contains("padding:15px 20px 15px 20px"));
    button.hide();
    EXPECT_FALSE(button.arrowTip()->isVisible());
}

TEST(SidePushButtonTest, HiddenWhenThePointerLeavesTheMainWindow)
{
    QWidget mainWindow;
    MainWndPtr::inst().mainWnd = &mainWindow;
    SidePushButton button(30, 30, SideBtnToolTip::ArrowLeft);
    MainWndPtr::inst().mainWnd = nullptr;
    MainWndPtr::inst().mainWnd = &mainWindow; // the filter checks the relay when the event comes
    // Both objects live on the stack, so the button must stay declared after its parent. It is
    // then destroyed first and detaches itself; the other way round the parent would delete a
    // stack object.
    button.setParent(&mainWindow);
    mainWindow.show();
    button.setToolTip("Tip");
    enter(&button);
    // Sets the flag explicitly, so the check below sees a real change. The Leave goes to the main
    // window and not to the button, so Qt does not clear the button's flag for it.
    button.setAttribute(Qt::WA_UnderMouse, true);
    ASSERT_TRUE(button.arrowTip()->isVisible());
    leave(&mainWindow);
    EXPECT_FALSE(button.arrowTip()->isVisible());
    EXPECT_FALSE(button.testAttribute(Qt::WA_UnderMouse));
    // The relay outlives this test while the window is a local, so a pointer left here would
    // dangle.
    MainWndPtr::inst().mainWnd = nullptr;
}

TEST(SidePushButtonTest, EnabledChangeIsAnnounced)
{
    SidePushButton button(30, 30, QString(), QString(), QString(), QString(), SideBtnToolTip::ArrowTop);
    QSignalSpy spy(&button, &SidePushButton::enabledChanged);
    button.setEnabled(false);
    button.setEnabled(true);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(spy.at(1).at(0).toBool());
}

TEST(ToolTipOwners, ErrorCheckBoxAndLabelShowCentredBelow)
{
    ErrorBtnChk check(SideBtnToolTip::ArrowTop);
    TsLabel label(SideBtnToolTip::ArrowTop);
    for (QWidget* owner : std::initializer_list<QWidget*>{&check, &label}) {
        owner->resize(60, 20);
        owner->show();
        SideBtnToolTip* tip = owner == &check ? check.arrowTip() : label.arrowTip();
        // Called on the concrete types because QWidget::setToolTip is not virtual; a call through
        // owner would bypass a version declared by the class.
        if (owner == &check)
            check.setToolTip("The printer reports an error");
        else
            label.setToolTip("A very long file name.stl");
        enter(owner);
        ASSERT_TRUE(tip->isVisible());
        // Centred under the 60x20 owner and touching its lower edge, without the gap of 5 that
        // SidePushButton leaves. A tip 100 wide starts at x = -20.
        EXPECT_EQ(tip->pos(), owner->mapToGlobal(QPoint((60 - tip->width()) / 2, 20)));
        leave(owner);
        EXPECT_FALSE(tip->isVisible());
        owner->setEnabled(false);
        enter(owner);
        EXPECT_FALSE(tip->isVisible());
    }
}

TEST(BrtTextBtnTest, StatesAndClicks)
{
    BrtTextBtn button(12, 8, ":/tip-expand", ":/tip-expandPress", ":/tip-expandHover", ":/tip-expandDisable");
    button.setText("Printer Connected");
    button.show();
    QSignalSpy clicked(&button, &BrtTextBtn::clicked);
    // Reads the style sheet anew on every call, so each check sees the current state.
    const auto colour = [&] { return button.textLabel()->styleSheet(); };
    EXPECT_EQ(colour(), "QLabel{color:#333333;}");
    enter(&button);
    EXPECT_EQ(colour(), "QLabel{color:#29AFEC;}");
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(colour(), "QLabel{color:#0086CB;}");
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    button.setEnabled(false);
    // Qt reads eight digits as #AARRGGBB: the normal colour at alpha 0x4C, which is 76 of 255 or
    // about 30 percent.
    EXPECT_EQ(colour(), "QLabel{color:#4C333333;}");
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1); // no click while its own flag is cleared
    // Text-only mode shows the normal colour even while disabled. Leaving it must bring the
    // disabled colour back, so the mode may not overwrite the enabled state.
    button.setOnlyText(true);
    EXPECT_EQ(colour(), "QLabel{color:#333333;}");
    EXPECT_FALSE(button.iconLabel()->isVisible());
    button.setOnlyText(false);
    EXPECT_TRUE(button.iconLabel()->isVisible());
    EXPECT_EQ(colour(), "QLabel{color:#4C333333;}");
}

TEST(ImgTextBtnTest, KeepsTheWholeCaptionAndMeasuresIt)
{
    ImgTextBtn button(100, 80, ":/side-add", ":/side-addHover", ":/side-addPress", ":/side-addDisable");
    button.setText("Short");
    EXPECT_EQ(button.text(), "Short");
    // Its owner widens it for a long caption rather than cutting the text.
    const QString longText = "A caption far wider than the picture above it";
    button.setText(longText);
    EXPECT_EQ(button.text(), longText);
    // The width must be measured with the button's own font, or an owner that sizes by it would
    // get the wrong width.
    EXPECT_EQ(button.captionWidth(), button.fontMetrics().horizontalAdvance(longText));
    EXPECT_GT(button.captionWidth(), 85);
}

// The blur as the formula states it, written over columns instead of the
// rotate-filter-rotate of the implementation.
QImage referenceShadow(const QPixmap& pixmap, int radius, const QColor& colour)
{
    QImage image(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        // A new QImage holds undefined pixels. Source mode overwrites them, where the default mode
        // would blend transparent parts of the pixmap with them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawPixmap(0, 0, pixmap);
    }
    double r = radius;
    bool halved = false;
    // From radius 4 the blur runs at half size with half the radius: a 61x37 picture becomes
    // 30x18. Radius 3 stays at full size.
    if (radius >= 4 && image.width() >= 2 && image.height() >= 2) {
        image = image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        r /= 2;
        halved = true;
    }
    // Filter weight in 1/4096 steps. Radius 3 gives 3282; radius 10 is halved to 5 and gives 2543.
    // A zero radius would divide by zero, so it takes the fixed 4095.
    const int a = r <= 0.00001 ? 4095 : int(std::lround(4096 * (1 - std::pow(2.0 / 255, 1 / r))));
    // Alpha is the fourth byte of a 32-bit ARGB pixel on little-endian machines.
    const auto alphaAt = [&](int x, int y) -> uchar& { return image.scanLine(y)[x * 4 + 3]; };
    const auto pass = [&](int n, const std::function<uchar&(int)>& at) {
        int z = 0;
        for (int i = 0; i < n; ++i) {
            // z is the running average with 22 fraction bits: 10 from the factor 1024 and 12 from
            // the weight. With a = 4095, a first value of 255 gives z = 1069286400 and is stored
            // as 254, so even radius 0 changes pixels slightly. The order of shifts and the
            // truncation must stay, as the comparison is exact.
            z = z + a * (at(i) * 1024 - (z >> 12));
            at(i) = uchar(z >> 22);
        }
        // The way back keeps z from the forward run and starts at n - 2, since the last pixel is
        // already in it. This evens out the one-sided smear.
        for (int i = n - 2; i >= 0; --i) {
            z = z + a * (at(i) * 1024 - (z >> 12));
            at(i) = uchar(z >> 22);
        }
    };
    for (int y = 0; y < image.height(); ++y)
        pass(image.width(), [&](int x) -> uchar& { return alphaAt(x, y); });
    for (int x = 0; x < image.width(); ++x)
        pass(image.height(), [&](int y) -> uchar& { return alphaAt(x, y); });
    if (halved)
        image = image.scaled(pixmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&image);
    // SourceIn keeps only the blurred alpha and replaces the colours, which is why the passes
    // above leave red, green and blue alone.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    return image;
}

TEST(DropShadowProcTest, MatchesTheFormula)
{
    QPixmap bubble(61, 37);
    bubble.fill(Qt::transparent);
    {
        QPainter p(&bubble);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Leaves a transparent margin of 10 on all sides for the blur to spread into.
        p.drawRoundedRect(QRect(10, 10, 41, 17), 4, 4);
    }
    const QColor shadow(0, 0, 0, 63);
    // Covers the zero case, the last radius at full size, the first halved one and a larger one.
    for (int radius : {0, 3, 4, 10}) {
        QImage blurred(bubble.size(), QImage::Format_ARGB32_Premultiplied);
        // The target is not filled beforehand, so equality also needs every pixel to be written.
        DropShadowProc::procBlurImage(blurred, bubble, radius, shadow);
        const QImage expected = referenceShadow(bubble, radius, shadow);
        EXPECT_EQ(blurred, expected) << radius;

        QImage drawn(bubble.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            DropShadowProc::drawWithDropShadow(p, bubble, radius, shadow);
        }
        QImage reference(bubble.size(), QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        {
            QPainter p(&reference);
            p.drawImage(0, 0, expected);
            p.drawPixmap(0, 0, bubble);
        }
        EXPECT_EQ(drawn, reference) << radius;
    }
    // the blur spreads beyond the shape
    QImage wide(bubble.size(), QImage::Format_ARGB32_Premultiplied);
    DropShadowProc::procBlurImage(wide, bubble, 10, shadow);
    // The shape starts at x = 10, so this pixel lies 4 outside its left edge.
    EXPECT_GT(qAlpha(wide.pixel(6, 18)), 0);

    QImage untouched(10, 10, QImage::Format_ARGB32_Premultiplied);
    untouched.fill(Qt::green);
    // Shares its data with untouched until the painter opens and detaches it, so the comparison
    // below is a real one.
    const QImage before = untouched;
    {
        QPainter p(&untouched);
        DropShadowProc::drawWithDropShadow(p, QPixmap(), 10, shadow);
    }
    EXPECT_EQ(untouched, before);
}

// Every picture the interface names is compiled in and loads.
TEST(ResourcesTest, EveryImageLoads)
{
    tesInitImages();
    QFile list(TES_SOURCE_DIR "/ui/images/images.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    int count = 0;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The alias is the part before the first space; a line "side-add a.png" is looked up as
        // ":/side-add".
        const QString alias = line.section(' ', 0, 0);
        EXPECT_FALSE(QImage(":/" + alias).isNull()) << alias.toStdString();
        ++count;
    }
    // Without this, an empty or truncated list would pass with hardly anything checked.
    EXPECT_GT(count, 70);
}

} // namespace
