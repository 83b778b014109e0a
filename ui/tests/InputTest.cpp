/*
 * Drives the address editor, the line edit and the event filter with simulated keys, clicks and
 * events. The Ip4EditTest fixture shows an editor and sends each key to whichever part has the
 * focus, so a focus jump decides where the next digit lands. The other address tests build a fresh
 * editor per case and speak to its parts directly: 0 to 3 are the octets, 4 is the port. The
 * filter test sends one event of each listed type to a widget that counts arrivals.
 */
#include "util/Ip4Edit.h"
#include "util/TsLineEdit.h"
#include "EventWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// A shown address field, with the focus in the first octet.
class Ip4EditTest : public ::testing::Test
{
protected:
    // The order matters: the window has to be on screen and active before a part can hold the
    // focus. Without it focusWidget would be null and type would have no target.
    void SetUp() override
    {
        edit.resize(240, 32);
        edit.show();
        ASSERT_TRUE(uitest::waitExposed(&edit));
        // without a window manager under Xvfb, activation is done here
        QApplication::setActiveWindow(&edit);
        edit.part(0)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edit.part(0));
    }
    // Keys go where the focus is, as they do for the user.
    void type(const QString& keys)
    {
        // The target is looked up anew for each key because a key can move the focus: in "192.168"
        // the third digit already sends the rest to another part.
        for (const QChar c : keys) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.toLatin1());
        }
    }
    // Starts without an address, with a port, and with false for address only, so part 4 is there
    // to receive the focus.
    Ip4Edit edit{QString(), QStringLiteral("45454"), false};
};

TEST_F(Ip4EditTest, FocusMovesOnWhenAPartIsComplete)
{
    // A third digit completes an octet, so the focus is already in part 1 when the dot arrives. If
    // that dot counted as well, part 1 would be skipped and left empty.
    type("192.168");
    EXPECT_EQ(edit.part(0)->text(), "192");
    EXPECT_EQ(edit.part(1)->text(), "168"); // the dot after a full octet is swallowed
    EXPECT_EQ(QApplication::focusWidget(), edit.part(2));
    type("30");
    EXPECT_EQ(edit.part(2)->text(), "30");
    EXPECT_EQ(QApplication::focusWidget(), edit.part(3)); // 30 > 25: no third digit fits
    type("25");
    EXPECT_EQ(QApplication::focusWidget(), edit.part(3)); // 25 waits for a third digit
    type("5");
    EXPECT_EQ(edit.part(3)->text(), "255");
    EXPECT_EQ(QApplication::focusWidget(), edit.part(4)); // on to the port
    EXPECT_EQ(edit.ip(), "192.168.30.255");
}

TEST_F(Ip4EditTest, ADotAfterAShortOctetMovesOn)
{
    // Neither 10 nor 0 is above 25, so both could take another digit and the focus waits. Each dot
    // then moves it on by one part.
    type("10.0.");
    EXPECT_EQ(edit.part(0)->text(), "10");
    EXPECT_EQ(edit.part(1)->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), edit.part(2));
}

TEST(Ip4EditParts, LettersSignsBlanksAndAFourthDigitAreRefused)
{
    const struct
    {
        int part;
        const char* keys;
        const char* text;
    } cases[] = {
        {0, "1a- +2", "12"}, {1, "2555", "255"}, {3, "x", ""}, {4, "655351", "65535"},
        // out of range but as long as the top: left to the fix-up on leaving
        {2, "256", "256"},
    };
    // The keys go to the part itself, wherever the focus may be, so a digit too many really hits
    // the full field: "2555" stays 255, and the port stops at five digits.
    for (const auto& c : cases) {
        Ip4Edit edit(QString(), QString(), false);
        QTest::keyClicks(edit.part(c.part), c.keys);
        EXPECT_EQ(edit.part(c.part)->text(), c.text) << c.keys;
    }
}

TEST_F(Ip4EditTest, AnEmptiedOctetBecomesZeroOnLeaving)
{
    edit.setIp("10.20.30.40");
    edit.part(1)->setFocus();
    edit.part(1)->selectAll();
    QTest::keyClick(edit.part(1), Qt::Key_Backspace);
    EXPECT_EQ(edit.part(1)->text(), "");
    // The address is joined from the texts as they stand, so an emptied octet shows as two dots in
    // a row until the focus leaves it.
    EXPECT_EQ(edit.ip(), "10..30.40");
    // Moving the focus away is what triggers the fix-up of part 1.
    edit.part(2)->setFocus();
    EXPECT_EQ(edit.part(1)->text(), "0");
}

TEST_F(Ip4EditTest, HomeEndAndArrows)
{
    edit.setIp("1.2.3.4");
    edit.part(2)->setFocus();
    QTest::keyClick(edit.part(2), Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), edit.part(0));
    QTest::keyClick(edit.part(0), Qt::Key_End);
    // End goes to the port, not to the last octet.
    EXPECT_EQ(QApplication::focusWidget(), edit.part(4));
    edit.part(1)->setFocus();
    // The arrow leaves the part only at the edge of its text, so the cursor is put there first:
    // position 0 for Left, and position 1, behind the single digit, for Right.
    edit.part(1)->setCursorPosition(0);
    QTest::keyClick(edit.part(1), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), edit.part(0));
    edit.part(0)->setCursorPosition(1);
    QTest::keyClick(edit.part(0), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), edit.part(1));
}

TEST(Ip4EditSetIp, Table)
{
    const struct
    {
        const char* given;
        const char* expected;
    } cases[] = {
        {"10.0.0.1", "10.0.0.1"},  {"10.0.1", "9.9.9.9"},    {"10.0.0.0.1", "9.9.9.9"},
        {"10.0.0.300", "10.0.0.9"}, {"a.b.c.d", "9.9.9.9"},  {"1..2.3", "1.9.2.3"},
        {"255.255.255.255", "255.255.255.255"},
    };
    for (const auto& c : cases) {
        // A new editor per case, so octets kept from one case can't pass for results of the next.
        Ip4Edit edit("9.9.9.9", "1", true);
        edit.setIp(c.given);
        EXPECT_EQ(edit.ip(), c.expected) << c.given;
    }
    Ip4Edit port("1.2.3.4", "99999", false);
    EXPECT_EQ(port.part(4)->text(), ""); // out of the port's range
}

TEST(Ip4EditLayout, AddressOnlyShowsFourOctets)
{
    Ip4Edit edit("192.168.0.1", "45454", true);
    edit.show();
    ASSERT_TRUE(uitest::waitExposed(&edit));
    int dots = 0;
    int colons = 0;
    for (auto* label : edit.findChildren<QLabel*>()) {
        // The comparison adds 1 or 0. findChildren also returns hidden labels, so a count of 0
        // colons means none was created, whereas the port field exists and is merely hidden.
        dots += label->text() == ".";
        colons += label->text() == ":";
    }
    EXPECT_EQ(dots, 3);
    EXPECT_EQ(colons, 0);
    EXPECT_FALSE(edit.part(4)->isVisible());
    EXPECT_EQ(edit.part(0)->maximumWidth(), 54);
    EXPECT_EQ(edit.part(4)->maximumWidth(), 86);
}

TEST(TsLineEditTest, AnnouncesEveryPress)
{
    TsLineEdit edit;
    edit.show();
    QSignalSpy spy(&edit, &TsLineEdit::selected);
    QTest::mouseClick(&edit, Qt::RightButton);
    QTest::mouseClick(&edit, Qt::LeftButton);
    // The right button counts as a press like the left one, with no context menu in its way.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(edit.contextMenuPolicy(), Qt::NoContextMenu);
}

// Counts what reaches it.
class Target : public QWidget
{
public:
    // Only this type is counted, since showing, focus or layout can bring a widget other events in
    // between.
    QEvent::Type watched = QEvent::None;
    int events = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == watched)
            ++events;
        // Passed on after counting, so the widget still handles the event as usual.
        return QWidget::event(e);
    }
};

// A real event of each type.
std::unique_ptr<QEvent> makeEvent(QEvent::Type type)
{
    const QPointF at(5, 5);
    // QWidget::event casts by the type number, so a mouse, key or wheel type in a plain QEvent
    // would be read as the wrong class. Types that need no extra data fall through to the plain
    // one.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return std::make_unique<QMouseEvent>(type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // No button caused a move, but the left one is held during it.
    case QEvent::MouseMove:
        return std::make_unique<QMouseEvent>(type, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return std::make_unique<QKeyEvent>(type, Qt::Key_A, Qt::NoModifier, "a");
    case QEvent::Wheel:
        return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                             Qt::NoScrollPhase, false);
    case QEvent::Close:
        return std::make_unique<QCloseEvent>();
    case QEvent::FocusIn:
        return std::make_unique<QFocusEvent>(type);
    case QEvent::HoverMove:
        return std::make_unique<QHoverEvent>(type, at, at);
    default:
        return std::make_unique<QEvent>(type);
    }
}

TEST(InputBlockEventFilterTest, DropsInputTypesOnly)
{
    // Presses, releases, keys, wheel and close are dropped; moves, hovering, entering, leaving and
    // focus changes pass.
    const struct
    {
        QEvent::Type type;
        bool dropped;
    } cases[] = {
        {QEvent::MouseButtonPress, true}, {QEvent::MouseButtonRelease, true}, {QEvent::MouseButtonDblClick, true},
        {QEvent::KeyPress, true},         {QEvent::KeyRelease, true},         {QEvent::Close, true},
        {QEvent::Wheel, true},            {QEvent::MouseMove, false},         {QEvent::Enter, false},
        {QEvent::Leave, false},           {QEvent::FocusIn, false},           {QEvent::HoverMove, false},
    };
    Target target;
    InputBlockEventFilter filter;
    target.installEventFilter(&filter);
    for (const auto& c : cases) {
        target.events = 0;
        target.watched = c.type;
        auto event = makeEvent(c.type);
        // sendEvent delivers at once, through the filter first, and leaves the event to the
        // caller, so the count can be read on the next line and the unique_ptr frees it.
        QApplication::sendEvent(&target, event.get());
        EXPECT_EQ(target.events == 0, c.dropped) << int(c.type);
    }
    // Without the filter a key press must arrive again, which shows that the earlier zero was the
    // filter's doing and not a deaf widget.
    target.removeEventFilter(&filter);
    target.events = 0;
    target.watched = QEvent::KeyPress;
    auto press = makeEvent(QEvent::KeyPress);
    QApplication::sendEvent(&target, press.get());
    EXPECT_EQ(target.events, 1);
}

} // namespace
