/*
 * Exercises the shared UI state and the dialog classes built on it: theme, font size and machine
 * signals, the shadowed frame and its title band, message boxes and the input dialog. UiStateMgr
 * is one object for all tests here, so a test that changes it puts the value back, by hand or
 * through FontSizeGuard. Modal dialogs block their caller, so the handler that inspects and ends
 * the next one is registered before the call that opens it. Results are captured by reference in
 * that handler and checked after the call returns.
 */
#include "ModalDriver.h"
#include "support/FontSizeGuard.h"
#include "back/DataMgr.h"
#include "core/UiStateMgr.h"

#include <graph/BaseFrame.h>
#include "overlay/MainWndPtr.h"
#include "util/BrtBaseDlg.h"
#include "util/PellMsgDlg.h"
#include "util/TranslateWgt.h"
#include "util/Utils.h"
#include "EventWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace {

// Restores the normal font size after a test that changes it.
using uitest::FontSizeGuard;

TEST(MainWndPtrTest, NullBeforeTheMainWindow)
{
    // Holds only while nothing in this process has created a main window.
    EXPECT_EQ(MainWndPtr::get(), nullptr);
    // a signal nobody listens to does nothing
    emit MainWndPtr::inst().emitShowDefectWgt();
    // The spy records only what is emitted after it is built, so the earlier signal doesn't count.
    QSignalSpy spy(&MainWndPtr::inst(), &MainWndPtr::emitShowTour);
    emit MainWndPtr::inst().emitShowTour(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
}

TEST(UiStateMgrTest, FontSizeAndThemeAnnounceOnlyChanges)
{
    FontSizeGuard guard;
    UiStateMgr& state = UiStateMgr::inst();
    EXPECT_EQ(state.fontSize, FontNormal); // from the settings file
    QSignalSpy fonts(&state, &UiStateMgr::fontSizeChanged);
    QSignalSpy themes(&state, &UiStateMgr::uiThemeTypeChanged);
    state.setFontSize(FontNormal, nullptr);
    EXPECT_EQ(fonts.count(), 0);
    // The object passed as source travels with the signal as its second argument, so a listener
    // can tell who made the change.
    QObject source;
    state.setFontSize(FontLarge, &source);
    ASSERT_EQ(fonts.count(), 1);
    EXPECT_EQ(fonts.at(0).at(0).toInt(), 2);
    EXPECT_EQ(fonts.at(0).at(1).value<QObject*>(), &source);
    const UiThemeType theme = state.uiThemeType;
    state.setUiThemeType(theme, nullptr);
    EXPECT_EQ(themes.count(), 0);
    state.setUiThemeType(theme == UiThemeLight ? UiThemeDark : UiThemeLight, nullptr);
    EXPECT_EQ(themes.count(), 1);
    // FontSizeGuard covers the font size alone, so the theme is put back by hand.
    state.setUiThemeType(theme, nullptr);
    EXPECT_EQ(UiStateMgr::fontPixelSize(0), 12);
    EXPECT_EQ(UiStateMgr::fontPixelSize(1), 16);
    EXPECT_EQ(UiStateMgr::fontPixelSize(2), 20);
}

TEST(UiStateMgrTest, StatusAnnouncesConnectionChanges)
{
    UiStateMgr& state = UiStateMgr::inst();
    QSignalSpy connected(&state, &UiStateMgr::connectedChanged);
    QSignalSpy status(&state, &UiStateMgr::statusChanged);
    // Works on a copy: the changed fields take effect only when setStatus receives the whole
    // record. Setting ip and mac together therefore counts as one connection change.
    DatStatus s = state.status;
    EXPECT_EQ(s.style.styleName, "General");
    EXPECT_EQ(s.style.xScaleRatio, 100.0);
    s.printer.ip = "127.0.0.1";
    s.printer.mac = "aa";
    state.setStatus(s, nullptr);
    EXPECT_EQ(connected.count(), 1); // another printer
    state.setStatus(s, nullptr);
    EXPECT_EQ(connected.count(), 1); // the same record again: only the status
    // statusChanged fires for each setStatus call, even with an equal record, while
    // connectedChanged needs a real difference.
    EXPECT_EQ(status.count(), 2);
    s.printer.machineId = MachineTS270;
    state.setStatus(s, nullptr);
    // Asserted, not just expected, because the next line follows the pointer.
    ASSERT_NE(state.machine, nullptr);
    EXPECT_EQ(state.machine->name, "TS270");
    float area[3];
    state.getPrintAreaSize(area);
    EXPECT_GT(area[0], 0.0f);
    // Later tests share this state, so the machine goes back to not connected.
    s.printer.machineId = MachineNotConnected;
    state.setStatus(s, nullptr);
}

TEST(UiStateMgrTest, HostSizesAndNozzleBands)
{
    EXPECT_EQ(UiStateMgr::sizeText(0), "0.00 B");
    // Units step at 1024, so 1023 still shows as bytes. 17179869184 is 16 * 2^30, hence 16.00 GB.
    // TB is the last unit, so 2^52 isn't scaled further and reads 2^52 / 2^40 = 4096.
    EXPECT_EQ(UiStateMgr::sizeText(1023), "1023.00 B");
    EXPECT_EQ(UiStateMgr::sizeText(1024), "1.00 KB");
    EXPECT_EQ(UiStateMgr::sizeText(17179869184ull), "16.00 GB");
    EXPECT_EQ(UiStateMgr::sizeText(1ull << 52), "4096.00 TB");
    const auto [total, available] = tessaro::hostMemory();
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);

    UiStateMgr& state = UiStateMgr::inst();
    // Selects the machine the calculation reads, so it must come before calculateNozzleArea.
    state.setMachineId(MachineTS270, nullptr);
    graph::NozzleArea area;
    state.calculateNozzleArea(area);
    EXPECT_EQ(area.valid, 1.0f);
    const DatMachine& m = *state.machine;
    // Width of one nozzle step. With a sizeY of 120 and 1320 nozzles it is about 0.0909, so the
    // first segment of 438 spans about 39.82 and a gap of 2 about 0.18. y0 to y1, y2 to y3 and y4
    // to y5 are the segments, with the gaps between them.
    const float w = m.sizeY / float(m.nozzleCnt);
    EXPECT_NEAR(area.y1 - area.y0, m.segNozzleCnt[0] * w, 1e-3);
    EXPECT_NEAR(area.y2 - area.y1, m.segGapCnt[0] * w, 1e-3);
    EXPECT_NEAR(area.y5 - area.y4, m.segNozzleCnt[2] * w, 1e-3);
    // the band is centred on 0
    EXPECT_NEAR(area.y0 + area.y5, 0.0f, 1e-3);
    state.setMachineId(MachineNotConnected, nullptr);
}

// A widget that counts its hooks.
class CountingWgt : public TranslateWgt
{
public:
    void translate() override { ++translations; }
    void onFontSizeChanged(int size) override { sizes.push_back(size); }
    int translations = 0;
    std::vector<int> sizes;
};

// Qt announces a language change only for a translator that isn't empty. This one has no texts but
// claims otherwise, which is enough to trigger the event.
class NullTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
};

TEST(TranslateWgtTest, LanguageAndFontSizeReachEveryWidget)
{
    FontSizeGuard guard;
    CountingWgt a;
    CountingWgt b;
    NullTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // QApplication passes the language change on to top-level widgets as posted events, so the
    // queue has to be emptied before the counts are read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(a.translations, 1);
    EXPECT_EQ(b.translations, 1);
    // Removing the translator announces another language change; it is delivered here while both
    // widgets still exist.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents();
    UiStateMgr::inst().setFontSize(FontNormal, nullptr); // unchanged: nobody hears it
    UiStateMgr::inst().setFontSize(FontSmall, nullptr);
    // One entry with the value 0, the small size. An entry for the unchanged call before it would
    // make the list longer.
    EXPECT_EQ(a.sizes, std::vector<int>{0});
    EXPECT_EQ(b.sizes, std::vector<int>{0});
}

// A dialog that records the title-change events it receives itself.
class TitleDlg : public BrtBaseDlg
{
public:
    // The defaults, a shadow of 10 and a radius of 8, are the numbers behind the pixel offsets in
    // the tests below.
    explicit TitleDlg(Qt::WindowFlags flags = Qt::WindowCloseButtonHint, bool showClose = true, int shadow = 10,
                      int radius = 8)
        : BrtBaseDlg(nullptr, flags, showClose, shadow, radius)
    {
    }
    int titleEvents = 0;

protected:
    // Counts title changes that reach the dialog's own handler, then passes each event on so that
    // the base class works as usual.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowTitleChange)
            ++titleEvents;
        return BrtBaseDlg::event(e);
    }
};

TEST(ShadowDlgTest, SizesAndPositionCountTheCardOnly)
{
    TitleDlg dlg;
    dlg.setFixedSize(400, 300);
    // The shadow adds 10 on each side, so a card of 400 by 300 makes a widget of 420 by 320. The
    // dialog's own width() and height() hide those of QWidget and leave the shadow out; naming
    // QDialog explicitly gives the full size.
    EXPECT_EQ(dlg.QDialog::size(), QSize(420, 320));
    EXPECT_EQ(dlg.width(), 400);
    EXPECT_EQ(dlg.height(), 300);
    dlg.move(100, 50);
    // move() places the card, so the widget's corner lands 10 further left and up. pos() still
    // reports the widget, not the card, so the two don't mirror each other.
    EXPECT_EQ(dlg.pos(), QPoint(90, 40));
    dlg.setFixedWidth(200);
    EXPECT_EQ(dlg.QDialog::width(), 220);
    dlg.setMinimumWidth(50);
    EXPECT_EQ(dlg.QDialog::minimumWidth(), 70);
}

TEST(ShadowDlgTest, ShadowRingsFadeOutward)
{
    TitleDlg dlg;
    dlg.setFixedSize(200, 120);
    dlg.show();
    ASSERT_TRUE(uitest::waitExposed(&dlg));
    const QImage image = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    uitest::saveArtefact(&dlg, "ui-shadow-dialog");
    // Half height is far from the rounded corners, so one row shows the plain left margin.
    const int y = image.height() / 2;
    // the card itself is opaque white
    EXPECT_EQ(image.pixel(12, y), qRgba(255, 255, 255, 255));
    // outside it, alpha falls off from the card's edge to the widget's edge
    int last = 256;
    // Samples columns 9, 7, 5, 3 and 1 from the card outward. As last starts at 256, above the
    // highest alpha, the first comparison holds for any value.
    for (int x = 9; x >= 1; x -= 2) {
        const int alpha = qAlpha(image.pixel(x, y));
        EXPECT_LT(alpha, last) << x;
        EXPECT_GT(alpha, 0) << x;
        EXPECT_LT(alpha, 40) << x;
        last = alpha;
    }
    EXPECT_LE(qAlpha(image.pixel(0, y)), 2);
}

// The margin holds exactly the card and ten one-pixel rings of alpha 20, 18
// ... 2 from the card's edge outward: the same picture painted here from
// that list matches the dialog's own left margin.
TEST(ShadowDlgTest, ShadowRingAlphas)
{
    TitleDlg dlg;
    dlg.setFixedSize(200, 120);
    dlg.show();
    ASSERT_TRUE(uitest::waitExposed(&dlg));
    // Both images use the same premultiplied format, so equal painting gives equal pixels.
    const QImage shown = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int W = shown.width();
    const int H = shown.height();
    QImage reference(W, H, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the reference image is read.
        QPainter p(&reference);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRect(10, 10, W - 20, H - 20), 8, 8);
        p.setBrush(Qt::NoBrush);
        const int alphas[] = {20, 18, 16, 14, 12, 10, 8, 6, 4, 2};
        for (int i = 0; i < 10; ++i) {
            // An antialiased one-pixel pen centred on a whole coordinate covers half of the pixel
            // on either side, so neighbouring rings blend. That is why the reference is painted in
            // the same order and not compared with the bare alpha list.
            p.setPen(QPen(QColor(0, 0, 0, alphas[i]), 1));
            // The first ring has k = 10 and lies on the card's edge with alpha 20; the last has k
            // = 1 and alpha 2.
            const int k = 10 - i;
            p.drawRoundedRect(QRect(k, k, W - 2 * k, H - 2 * k), 8, 8);
        }
    }
    // Compares ten rows around the middle across the full ten-column margin, clear of the corners.
    for (int y = H / 2 - 5; y < H / 2 + 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(shown.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
}

TEST(ShadowDlgTest, NoShadowAndSquareCorners)
{
    // With no shadow and no radius the widget and the card coincide, so even the outermost pixels
    // must be painted.
    TitleDlg dlg(Qt::WindowCloseButtonHint, true, 0, 0);
    dlg.setFixedSize(100, 80);
    dlg.show();
    ASSERT_TRUE(uitest::waitExposed(&dlg));
    const QImage image = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // the card fills the widget, corners included; the band is a plain rectangle
    EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 255);
    EXPECT_EQ(image.pixel(0, 0), QColor("#ededef").rgba());
    EXPECT_EQ(image.pixel(image.width() - 1, 0), QColor("#ededef").rgba());
}

TEST(BrtBaseDlgTest, BandFollowsTheTitle)
{
    TitleDlg dlg;
    dlg.setWindowTitle("First");
    EXPECT_EQ(dlg.titleBar()->titleLabel()->text(), "First");
    dlg.setWindowTitle("Second");
    EXPECT_EQ(dlg.titleBar()->titleLabel()->text(), "Second");
    // The band showed both titles although the dialog's own event() saw no title change, so a
    // subclass can't rely on receiving that event.
    EXPECT_EQ(dlg.titleEvents, 0);
}

TEST(BrtBaseDlgTest, CloseButtonFollowsTheHint)
{
    TitleDlg with;
    EXPECT_TRUE(with.titleBar()->closeButton()->isEnabled());
    // Braces are needed: with parentheses this line would declare a function.
    TitleDlg without{Qt::WindowFlags()};
    EXPECT_FALSE(without.titleBar()->closeButton()->isEnabled());
    TitleDlg hidden(Qt::WindowCloseButtonHint, false);
    // A child of a dialog that isn't shown always reports itself invisible, so without show() the
    // check would prove nothing.
    hidden.show();
    EXPECT_FALSE(hidden.titleBar()->closeButton()->isVisible());
    // the band's height follows the font size: 25, 32, 41
    FontSizeGuard guard;
    // The heights fit 32 scaled by 0.8, 1 and 1.3 with the fraction dropped: 25.6 gives 25 and
    // 41.6 gives 41.
    const int heights[] = {25, 32, 41};
    for (int size = 0; size < 3; ++size) {
        UiStateMgr::inst().setFontSize(FontSize(size), nullptr);
        with.updateFontSize();
        EXPECT_EQ(with.titleBar()->height(), heights[size]);
        EXPECT_EQ(with.titleBar()->closeButton()->width(), int(30 * Utils::fontScaleFactor(size)));
    }
}

// Sends the event straight to the widget and returns once it is handled, so the position can be
// checked at once. button is the one that caused the event, held the ones down during it; a move
// has no causing button, only held ones.
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& local,
               const QPoint& global)
{
    QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST(BrtBaseDlgTest, DragsWithTheLeftButtonOnly)
{
    TitleDlg dlg;
    dlg.setFixedSize(300, 200);
    dlg.QDialog::move(200, 200);
    QWidget* bar = dlg.titleBar();
    const QPoint start = dlg.pos();
    const QPoint grip(40, 10);
    // The band starts at the card's corner, 10 in from the widget's, so the screen position of the
    // grip includes the shadow margin.
    const QPoint global = start + QPoint(10, 10) + grip;
    const auto press = [&](Qt::MouseButton b) { sendMouse(bar, QEvent::MouseButtonPress, b, b, grip, global); };
    const auto release = [&](Qt::MouseButton b) {
        sendMouse(bar, QEvent::MouseButtonRelease, b, Qt::NoButton, grip, global);
    };
    // moves carry the held button, as the pointer does while dragging
    const auto moveBy = [&](QPoint d, Qt::MouseButtons held) {
        sendMouse(bar, QEvent::MouseMove, Qt::NoButton, held, grip + d, global + d);
    };
    press(Qt::RightButton);
    moveBy({30, 20}, Qt::RightButton);
    EXPECT_EQ(dlg.pos(), start);
    release(Qt::RightButton);
    press(Qt::LeftButton);
    moveBy({30, 20}, Qt::LeftButton);
    EXPECT_EQ(dlg.pos(), start + QPoint(30, 20));
    // a right-button release does not end the drag, a left one does
    release(Qt::RightButton);
    moveBy({40, 20}, Qt::LeftButton);
    // The offset counts from the press, not from the last move: 30 and then 40 leave the dialog at
    // 40, not at 70.
    EXPECT_EQ(dlg.pos(), start + QPoint(40, 20));
    release(Qt::LeftButton);
    // The event still claims a held left button, yet the dialog must stay. The drag is thus ended
    // by the release itself, not worked out from the buttons of each move.
    moveBy({90, 90}, Qt::LeftButton);
    EXPECT_EQ(dlg.pos(), start + QPoint(40, 20));
    // double clicks are ignored
    sendMouse(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, grip, global);
    EXPECT_EQ(dlg.pos(), start + QPoint(40, 20));
}

// How a message box is ended, and the result it gives.
struct Ending
{
    const char* how; // a button text, "close" or "escape"
    int result;
};

// Only registers the ending, so it must be called before the box is opened; result isn't used
// here.
void endWith(const Ending& e)
{
    const QString how = QString::fromLatin1(e.how);
    if (how == "escape") {
        uitest::answerNextModal(QString());
    } else if (how == "close") {
        uitest::onNextModal([](QWidget* dialog) {
            auto* base = dynamic_cast<BrtBaseDlg*>(dialog);
            // ASSERT returns from the enclosing function, which here is the handler and must
            // therefore return void. It also keeps the next line from using a null pointer.
            ASSERT_NE(base, nullptr);
            QTest::mouseClick(base->titleBar()->closeButton(), Qt::LeftButton);
        });
    } else {
        uitest::answerNextModal(how);
    }
}

TEST(PellMsgDlgTest, QuestionResults)
{
    // Closing the box gives 2 even though it has no third button, so callers can tell it from a
    // plain No, which is 1. In question2 the Cancel button shares that 2.
    const Ending question[] = {{"Yes", 0}, {"No", 1}, {"close", 2}, {"escape", 2}};
    for (const Ending& e : question) {
        endWith(e);
        EXPECT_EQ(PellMsgDlg::question(nullptr, "Keep it?"), e.result) << e.how;
    }
    const Ending question2[] = {{"Yes", 0}, {"No", 1}, {"Cancel", 2}, {"close", 2}, {"escape", 2}};
    for (const Ending& e : question2) {
        endWith(e);
        EXPECT_EQ(PellMsgDlg::question2(nullptr, "Save first?"), e.result) << e.how;
    }
}

TEST(PellMsgDlgTest, TitlesTextsAndButtons)
{
    struct Case
    {
        // A plain function pointer is enough, because the four calls share one signature and
        // return nothing.
        void (*show)(QWidget*, const QString&);
        const char* title;
    } cases[] = {{&PellMsgDlg::critical, "Error"},
                 {&PellMsgDlg::error, "Error"},
                 {&PellMsgDlg::information, "Information"},
                 {&PellMsgDlg::warning, "Warning"}};
    for (const Case& c : cases) {
        // Stays at -1 if the handler never runs, which differs from a box that shows no button.
        int visibleButtons = -1;
        auto seen = uitest::onNextModal([&](QWidget* dialog) {
            visibleButtons = 0;
            // The search covers all descendants, so hidden buttons and those without a text are
            // left out of the count.
            for (auto* b : dialog->findChildren<QPushButton*>())
                visibleButtons += b->isVisible() && !b->text().isEmpty();
            uitest::clickButton(dialog, "OK");
        });
        // Returns only after the handler has clicked OK, so the captured values are ready for the
        // checks below.
        c.show(nullptr, "Something happened");
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->title, c.title);
        EXPECT_EQ(seen->text, "Something happened");
        EXPECT_EQ(visibleButtons, 1);
    }
    auto seen = uitest::onNextModal([](QWidget* dialog) {
        uitest::saveArtefact(dialog, "ui-message-question2");
        uitest::pressEscape(dialog);
    });
    PellMsgDlg::question2(nullptr, "Save the changes to the project before closing?");
    EXPECT_EQ(seen->title, "Information");
}

// A text of at least that one-line width in the label's font.
QString textOfWidth(const QFontMetrics& metrics, int width)
{
    QString text;
    // Grows in steps of "ab ", so the result can overshoot the wanted width by part of a step;
    // callers measure it again.
    while (metrics.boundingRect(text).width() < width)
        text += QStringLiteral("ab ");
    return text;
}

TEST(PellMsgDlgTest, LabelWidthFollowsTheText)
{
    PellMsgDlg probe(nullptr);
    const QFontMetrics metrics = probe.label()->fontMetrics();
    for (int target : {100, 284, 400, 1000}) {
        const QString text = textOfWidth(metrics, target);
        const int w = metrics.boundingRect(text).width();
        // Texts narrower than 285 get the fixed 300; wider ones get their own width plus 16, with
        // the text part capped at 624. A text of 400 gives 416, one of 1000 gives 624 + 16 = 640.
        // The target 284 may overshoot the limit, so the measured width decides, not the target.
        const int expected = w >= 285 ? std::min(w, 624) + 16 : 300;
        int labelWidth = -1;
        uitest::onNextModal([&](QWidget* dialog) {
            labelWidth = static_cast<PellMsgDlg*>(dialog)->label()->minimumWidth();
            uitest::pressEscape(dialog);
        });
        PellMsgDlg::information(nullptr, text);
        EXPECT_EQ(labelWidth, expected) << target;
        if (target == 100) {
            EXPECT_EQ(labelWidth, 300);
        }
        if (target == 1000) {
            EXPECT_EQ(labelWidth, 640);
        }
    }
}

TEST(PellMsgDlgTest, ButtonWidthFollowsTheFontSize)
{
    FontSizeGuard guard;
    const int widths[] = {48, 60, 78};
    for (int size = 0; size < 3; ++size) {
        UiStateMgr::inst().setFontSize(FontSize(size), nullptr);
        // Built anew after each size change, so this covers the width chosen at construction, not
        // an update of an open dialog.
        PellMsgDlg dlg(nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dlg.button(i)->minimumWidth(), widths[size]) << size;
        PellInputDlg input(nullptr, "t", "l", "x", false);
        EXPECT_EQ(input.okButton()->minimumWidth(), widths[size]);
    }
}

TEST(PellPushButtonTest, HeightFollowsTheFontSizeWithoutARebuild)
{
    FontSizeGuard guard;
    UiStateMgr::inst().setFontSize(FontLarge, nullptr);
    PellPushButton button("Go");
    EXPECT_TRUE(button.styleSheet().contains("height:31.2px")) << button.styleSheet().toStdString();
    // The same button object is kept and only its style sheet changes: 24 scales to 31.2, 19.2 and
    // back to 24.
    UiStateMgr::inst().setFontSize(FontSmall, nullptr);
    EXPECT_TRUE(button.styleSheet().contains("height:19.2px"));
    UiStateMgr::inst().setFontSize(FontNormal, nullptr);
    EXPECT_TRUE(button.styleSheet().contains("height:24px"));
}

// There are two rules. Cleaning the initial text removes more characters than typing refuses: '['
// is dropped from a given name but may be typed, while '/' is barred in both.
struct CharRow
{
    QChar c;
    bool removedInitially;
    bool refusedTyping;
};

TEST(FileNameValidatorTest, CharacterTable)
{
    const CharRow rows[] = {
        {'[', true, false}, {']', true, false}, {'^', true, false}, {'\\', true, true}, {'/', true, true},
        {':', true, true},  {'*', true, true},  {';', true, false}, {',', true, false}, {'\'', true, false},
        {'.', true, false}, {'?', true, true},  {'"', true, true},  {'<', true, true},  {'>', true, true},
        {'|', true, true},  {'`', true, true},  {'#', true, true},  {'+', true, false}, {QChar(0), true, true},
        {'a', false, false}, {'-', false, false}, {' ', false, false}, {QChar(0x4e2d), false, false},
    };
    FileNameValidator validator(64, nullptr);
    for (const CharRow& row : rows) {
        // The character sits between two letters, so trimming at the ends can't hide or cause a
        // difference; that is why the space survives.
        const QString text = QString("a") + row.c + "b";
        EXPECT_EQ(FileNameValidator::cleanInitial(text, 64), row.removedInitially ? QString("ab") : text)
            << row.c.unicode();
        // validate takes its text and position by reference and may change them, so it gets a
        // copy.
        QString input = text;
        int pos = 0;
        EXPECT_EQ(validator.validate(input, pos), row.refusedTyping ? QValidator::Invalid : QValidator::Acceptable)
            << row.c.unicode();
    }
    QString empty;
    int pos = 0;
    // Empty text is acceptable to the validator; keeping OK disabled for blank input is the
    // dialog's task.
    EXPECT_EQ(validator.validate(empty, pos), QValidator::Acceptable);
}

TEST(PellInputDlgTest, CleansTheInitialTextAndRefusesWhileTyping)
{
    QString initial;
    uitest::onNextModal([&](QWidget* dialog) {
        auto* input = static_cast<PellInputDlg*>(dialog);
        initial = input->textField()->text();
        input->textField()->setFocus();
        // Moves the cursor to the end without a selection. Otherwise typed keys could replace the
        // initial text instead of extending it.
        input->textField()->end(false);
        // The dot and the letters are accepted and the slash is refused, so "abc" becomes
        // "abc.xy". In the initial "a.b/c" the dot was removed as well.
        QTest::keyClicks(input->textField(), ".x/y");
        uitest::saveArtefact(dialog, "ui-input-dialog");
        uitest::clickButton(dialog, "OK");
    });
    const QString result = PellInputDlg::getFileNameText(nullptr, "Rename", "Name", "a.b/c", 32, false);
    EXPECT_EQ(initial, "abc");
    EXPECT_EQ(result, "abc.xy");
}

TEST(PellInputDlgTest, CutsToTheByteLimit)
{
    const QString twoByte = QString(20, QChar(0x00e9)); // 40 bytes in UTF-8
    QString initial;
    QString afterPaste;
    uitest::onNextModal([&](QWidget* dialog) {
        auto* field = static_cast<PellInputDlg*>(dialog)->textField();
        initial = field->text();
        field->clear();
        // The limit counts bytes, not characters: 32 bytes hold 16 of the two-byte letters but 32
        // of 'z'. A paste that is too long is cut to fit, not refused as a whole.
        QApplication::clipboard()->setText(QString(40, QChar('z')));
        field->paste();
        afterPaste = field->text();
        uitest::pressEscape(dialog);
    });
    EXPECT_EQ(PellInputDlg::getFileNameText(nullptr, "Rename", "Name", twoByte, 32, false), QString());
    EXPECT_EQ(initial, QString(16, QChar(0x00e9)));
    EXPECT_EQ(afterPaste, QString(32, QChar('z')));
}

TEST(PellInputDlgTest, BlankTextKeepsOkDisabledAndCancelReturnsNothing)
{
    // Both flags start at the value that fails the checks, so a handler that never runs can't pass
    // the test.
    bool okEnabled = true;
    bool okAfterTyping = false;
    uitest::onNextModal([&](QWidget* dialog) {
        auto* input = static_cast<PellInputDlg*>(dialog);
        okEnabled = input->okButton()->isEnabled();
        input->textField()->setFocus();
        QTest::keyClicks(input->textField(), "   ");
        // Keeps an earlier true, so OK must be disabled both at the start and after the extra
        // spaces.
        okEnabled = okEnabled || input->okButton()->isEnabled();
        QTest::keyClicks(input->textField(), "n");
        okAfterTyping = input->okButton()->isEnabled();
        uitest::clickButton(dialog, "Cancel");
    });
    EXPECT_EQ(PellInputDlg::getFileNameText(nullptr, "Notes", "Notes", "   ", 100, false), QString());
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(okAfterTyping);

    // closing through the band with text in the field also returns nothing
    endWith({"close", 0});
    EXPECT_EQ(PellInputDlg::getFileNameText(nullptr, "Notes", "Notes", "kept?", 100, false), QString());
}

TEST(PellInputDlgTest, AddressMode)
{
    bool okEnabled = false;
    uitest::onNextModal([&](QWidget* dialog) {
        auto* input = static_cast<PellInputDlg*>(dialog);
        okEnabled = input->okButton()->isEnabled();
        EXPECT_TRUE(input->addressField()->isVisible());
        EXPECT_FALSE(input->textField()->isVisible());
        // Empties the third part after OK was found enabled. The result keeps its dots around the
        // empty part, giving "10.0..7", so callers can receive an incomplete address.
        input->addressField()->part(2)->clear();
        uitest::clickButton(dialog, "OK");
    });
    EXPECT_EQ(PellInputDlg::getFileNameText(nullptr, "Printer", "Address", "10.0.0.7", 16, true), "10.0..7");
    EXPECT_TRUE(okEnabled);

    // an empty address keeps OK disabled for the whole showing
    bool okAfterTyping = true;
    uitest::onNextModal([&](QWidget* dialog) {
        auto* input = static_cast<PellInputDlg*>(dialog);
        input->addressField()->part(0)->setFocus();
        QTest::keyClicks(input->addressField()->part(0), "192");
        // In text mode a typed letter enables OK; in address mode it stays disabled even after
        // "192" is entered.
        okAfterTyping = input->okButton()->isEnabled();
        uitest::pressEscape(dialog);
    });
    EXPECT_EQ(PellInputDlg::getFileNameText(nullptr, "Printer", "Address", " ", 16, true), QString());
    EXPECT_FALSE(okAfterTyping);
}

} // namespace

namespace {

// Typed into whatever holds the keyboard focus, as the user's keys are.
void typeAtFocus(const QString& keys)
{
    for (const QChar c : keys) {
        // Looked up again for each key, because focus can move while typing, for example from one
        // address part to the next.
        QWidget* target = QApplication::focusWidget();
        // This ends only the helper; the caller carries on with its own steps.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
    }
}

} // namespace

TEST(PellInputDlgTest, TypingAndEnterConfirmWithoutAClick)
{
    const struct
    {
        const char* initial;
        bool addressMode;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"Printer 1", false, "Lab printer", "Lab printer"}, // the old name is replaced
        {"", false, "notes", "notes"},
        {"10.0.0.7", true, "192.168.1.20", "192.168.1.20"},
    };
    for (const auto& c : cases) {
        QString focused;
        uitest::onNextModal([&](QWidget* dialog) {
            // without a window manager under Xvfb, activation is done here
            QApplication::setActiveWindow(dialog);
            auto* input = static_cast<PellInputDlg*>(dialog);
            // The two fields have different types, so both are cast to QWidget* to give the
            // conditional one common type.
            QWidget* start = c.addressMode ? static_cast<QWidget*>(input->addressField()->part(0))
                                           : static_cast<QWidget*>(input->textField());
            // Read before any key is sent, and the test sets no focus itself, so this shows that
            // the dialog put the cursor in the right field.
            focused = QApplication::focusWidget() == start ? "field" : "elsewhere";
            typeAtFocus(QString::fromLatin1(c.typed));
            QWidget* at = QApplication::focusWidget();
            QTest::keyClick(at ? at : dialog, Qt::Key_Return);
            // If Return didn't close the dialog, Escape does, so a failure shows up as a wrong
            // result and not as a test that hangs.
            if (dialog->isVisible())
                uitest::pressEscape(dialog);
        });
        EXPECT_EQ(PellInputDlg::getFileNameText(nullptr, "Rename", "Name", c.initial, 32, c.addressMode), c.expected)
            << c.typed;
        EXPECT_EQ(focused, "field") << c.typed;
    }
}
