// The colour editors: CMYK inputs, the hex and RGB inputs, the alpha
// validator.
#include "TestSupport.h"

#include "back/ConfigMgr.h"
#include "util/ColorEditWgt.h"
#include "workspace/CMYKEditWgt.h"
#include "EventWait.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QStringList cmykTexts(CMYKEditWgt& w)
{
    QStringList out;
    for (int i = 0; i < CMYKEditWgt::ChannelCount; ++i)
        out << w.input(i)->text();
    return out;
}

// Sends real key events, so the field's validator judges each character as it would for a user;
// setText would bypass it. The closing Return commits the text.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

TEST(CmykEditor, ColoursShowAsWholePercentages)
{
    struct Case
    {
        QColor colour;
        QStringList shown; // C M Y K W
    };
    // K is taken from the strongest channel and the rest is scaled by it. For (0, 128, 255) the
    // maximum is 255, so K is 0, C is 100, and M is 1 - 128/255 = 49.8 percent, shown as 50.
    const Case cases[] = {
        {QColor(255, 0, 0), {"0", "100", "100", "0", "0"}},
        {QColor(128, 128, 128), {"0", "0", "0", "50", "0"}},
        {QColor(255, 255, 255), {"0", "0", "0", "0", "0"}},
        {QColor(0, 0, 0), {"0", "0", "0", "100", "0"}},
        {QColor(0, 128, 255), {"100", "50", "0", "0", "0"}},
    };
    CMYKEditWgt w;
    QSignalSpy changed(&w, &CMYKEditWgt::colorChanged);
    for (const Case& c : cases) {
        w.setColor(c.colour);
        EXPECT_EQ(cmykTexts(w), c.shown) << c.colour.name().toStdString();
        // Whole percentages cannot hold every 8-bit value: 50 percent is 0.5 where 128/255 is
        // 0.502, hence the tolerance.
        EXPECT_NEAR(w.getColor().redF(), c.colour.redF(), 0.01) << c.colour.name().toStdString();
        EXPECT_NEAR(w.getColor().blueF(), c.colour.blueF(), 0.01);
        EXPECT_FALSE(w.input(CMYKEditWgt::W)->isEnabled());
    }
    // Setting a colour from code must stay silent; five setColor calls have run by now.
    EXPECT_EQ(changed.count(), 0);
    // A fresh panel computes opaque white from its zero inputs.
    CMYKEditWgt fresh;
    EXPECT_EQ(fresh.getColor(), QColor(255, 255, 255, 255));
}

TEST(CmykEditor, InputsTakeWholeNumbersUpToAHundred)
{
    struct Case
    {
        const char* typed;
        const char* kept;
    };
    // A refused key leaves the text as it was and typing goes on. "101" keeps "10" because the
    // last digit would pass 100, "007" stops at its first zero, and "-5" loses just the minus.
    const Case cases[] = {{"100", "100"}, {"7", "7"}, {"007", "0"}, {"101", "10"}, {"-5", "5"}, {"50", "50"}};
    CMYKEditWgt w;
    w.show();
    ASSERT_TRUE(uitest::waitExposed(&w));
    for (const Case& c : cases) {
        typeInto(w.input(CMYKEditWgt::C), QString::fromLatin1(c.typed));
        EXPECT_EQ(w.input(CMYKEditWgt::C)->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    // K 100 is black whatever C, M and Y are.
    typeInto(w.input(CMYKEditWgt::M), QStringLiteral("30"));
    typeInto(w.input(CMYKEditWgt::K), QStringLiteral("100"));
    EXPECT_EQ(w.getColor().rgb(), QColor(0, 0, 0).rgb());
}

TEST(CmykEditor, SemiTransparentStateSetsTheAlpha)
{
    CMYKEditWgt w;
    w.setColor(QColor(255, 0, 0, 51));
    EXPECT_EQ(w.getColor().alpha(), 51);
    // The style sheet names the colour as ARGB, and alpha 51 is hex 33.
    EXPECT_TRUE(w.preview()->styleSheet().contains(QStringLiteral("#33ff0000")));
    const float opacity = ConfigMgr::semiTransparentOpacity();
    // Both states put the configured opacity in place of the alpha 255 passed in, while the
    // preview keeps the opaque colour.
    for (Qt::CheckState state : {Qt::Checked, Qt::PartiallyChecked}) {
        w.setSemiTransparentState(state);
        w.setColor(QColor(255, 0, 0, 255));
        EXPECT_NEAR(w.getColor().alphaF(), opacity, 0.01);
        EXPECT_TRUE(w.preview()->styleSheet().contains(QStringLiteral("background:#ff0000;")));
    }
    // A printer ink swatch drops the semi-transparent state.
    QSignalSpy changed(&w, &CMYKEditWgt::colorChanged);
    w.onFavoritesColorPicked(QColor(0, 255, 255), MaterialCyan);
    EXPECT_EQ(w.semiBox()->checkState(), Qt::Unchecked);
    // Stops the test here if nothing was emitted, as the next lines index into the spy.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<MaterialColor>(), MaterialCyan);
    EXPECT_TRUE(changed[0][1].toBool());
    QTest::mouseClick(w.applyButton(), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].value<MaterialColor>(), MaterialNone);
    EXPECT_FALSE(changed[1][1].toBool());
}

TEST(HexEditor, HexTextsAndRepeatedColours)
{
    struct Case
    {
        const char* typed;
        bool emits;
        QRgb after; // ARGB
    };
    // The rows depend on their order, since each starts from the colour the row before it left.
    // The refused texts therefore all expect 80ff8000, and the last row emits nothing because it
    // repeats that colour.
    const Case cases[] = {
        {"ff8000", true, 0xffff8000},   {"#00ff00", true, 0xff00ff00}, {"80FF8000", true, 0x80ff8000},
        {"ff80", false, 0x80ff8000},    {"gg0000", false, 0x80ff8000}, {"#80ff8000", false, 0x80ff8000},
    };
    ColorEditWgt w;
    w.show();
    ASSERT_TRUE(uitest::waitExposed(&w));
    w.setColor(QColor(0, 0, 255));
    for (const Case& c : cases) {
        QSignalSpy changed(&w, &ColorEditWgt::colorChanged);
        typeInto(w.hexInput(), QString::fromLatin1(c.typed));
        EXPECT_EQ(changed.count(), c.emits ? 1 : 0) << c.typed;
        EXPECT_EQ(w.color().rgba(), c.after) << c.typed;
        // Whatever was typed, the field ends up showing the current colour as upper-case
        // #AARRGGBB, so a refused text is replaced too.
        EXPECT_EQ(w.hexInput()->text(), QColor::fromRgba(c.after).name(QColor::HexArgb).toUpper()) << c.typed;
    }
    // Typing the current colour's channels again emits nothing.
    QSignalSpy changed(&w, &ColorEditWgt::colorChanged);
    // The table leaves red at 255 and blue at 0, so 255 in channel 0 changes nothing while 10 in
    // channel 2 does.
    typeInto(w.channelInput(0), QStringLiteral("255"));
    EXPECT_EQ(changed.count(), 0);
    typeInto(w.channelInput(2), QStringLiteral("10"));
    EXPECT_EQ(changed.count(), 1);
}

TEST(HexEditor, AlphaValidator)
{
    struct Case
    {
        const char* text;
        QValidator::State state;
    };
    // Invalid makes a line edit refuse the key, while Intermediate lets typing go on. The empty
    // text has to be Intermediate or the field could not be cleared.
    const Case cases[] = {{"0.12", QValidator::Acceptable}, {"0.123", QValidator::Invalid},
                          {"1.5", QValidator::Invalid},     {"", QValidator::Intermediate},
                          {"1", QValidator::Acceptable},    {"x", QValidator::Invalid}};
    DoubleValidator v(0.0, 1.0, 2);
    v.setNotation(QDoubleValidator::StandardNotation);
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(v.validate(text, pos), c.state) << c.text;
    }
}
