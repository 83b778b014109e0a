// The prompt centre's ink warning rows as real widgets under Xvfb.
#include "ModalDriver.h"
#include "TestSupport.h"

#include "overlay/InkWarningItemWgt.h"
#include "overlay/MainWndPtr.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

TEST(InkWarningTest, NewRowNamesItsOwnInk)
{
    InkWarningItemWgt row(InkMagenta, InkWarningLow, nullptr);
    // The name is made of the ink number and the warning type, here 1 and 0, which tells rows for
    // different warnings apart.
    EXPECT_EQ(row.objectName(), "inkWarning_1_0");
    EXPECT_TRUE(row.inkNames.isEmpty());
    EXPECT_TRUE(row.inksText.isEmpty());
    EXPECT_EQ(row.updateAt, 0);
    EXPECT_FALSE(row.isNew || row.warn || row.show);
    EXPECT_EQ(row.headingLabel()->text(), "Ink Information:");
    // The sentence already names the ink given to the constructor, although the ink list stays
    // empty until setWarningInks is called.
    EXPECT_EQ(row.textLabel()->text(),
              "Insufficient ink(" + Utils::inkName(InkMagenta) + ") remaining, unable to print, please refill ink and try again!");
    EXPECT_EQ(row.detailsButton()->text(), "Show ink details");
    EXPECT_EQ(row.textLabel()->objectName(), "inkWarningText");
    EXPECT_EQ(row.detailsButton()->objectName(), "showInkDetailsButton");
}

TEST(InkWarningTest, MarksFollowTheInkList)
{
    InkWarningItemWgt row(InkCyan, InkWarningDetectFailed, nullptr);
    // Nothing to end: not new.
    row.setWarningInks({});
    EXPECT_FALSE(row.isNew);

    row.setWarningInks({InkCyan, InkBlack});
    const QString both = Utils::inkName(InkCyan) + ", " + Utils::inkName(InkBlack);
    EXPECT_TRUE(row.isNew && row.warn && row.show);
    EXPECT_GT(row.updateAt, 0);
    EXPECT_EQ(row.inksText, both);
    EXPECT_EQ(row.textLabel()->text(), "Ink(" + both + ") level detection failed, please check if it is installed correctly!");
    // Kept to tell an untouched time stamp from a renewed one in the steps below.
    const qint64 first = row.updateAt;

    // Same inks, other order: unchanged, labels not refreshed.
    row.show = false;
    // Lets the clock move on, so a time stamp wrongly renewed by the next call would differ from
    // the first.
    QTest::qWait(5);
    row.setWarningInks({InkBlack, InkCyan});
    EXPECT_FALSE(row.isNew);
    EXPECT_TRUE(row.warn);
    // Cleared by hand above; a true here would mean that an unchanged list had raised the row
    // again.
    EXPECT_FALSE(row.show);
    EXPECT_EQ(row.updateAt, first);
    // The stored text takes the new order at once, while the label still shows the old one.
    EXPECT_EQ(row.inksText, Utils::inkName(InkBlack) + ", " + Utils::inkName(InkCyan));
    EXPECT_TRUE(row.textLabel()->text().contains(both));

    // A changed list is new again.
    QTest::qWait(5);
    row.setWarningInks({InkYellow});
    EXPECT_TRUE(row.isNew && row.show);
    EXPECT_GT(row.updateAt, first);

    // Ending the warning: new, flags cleared, labels kept.
    const QString shown = row.textLabel()->text();
    row.setWarningInks({});
    EXPECT_TRUE(row.isNew);
    EXPECT_FALSE(row.warn || row.show);
    EXPECT_TRUE(row.inkNames.isEmpty() && row.inksText.isEmpty());
    EXPECT_EQ(row.textLabel()->text(), shown);
}

TEST(InkWarningTest, SentencesAndHeights)
{
    struct Case { int type; const char* start; };
    // Type 5 lies outside the known warnings. Such a row gets no sentence but keeps its heading
    // and button.
    const Case cases[] = {{0, "Insufficient ink("}, {1, "Ink("}, {2, "Ink("}, {5, nullptr}};
    for (const Case& c : cases) {
        InkWarningItemWgt row(InkWhite, InkWarningType(c.type), nullptr);
        if (c.start)
            EXPECT_TRUE(row.textLabel()->text().startsWith(c.start)) << c.type;
        else
            EXPECT_TRUE(row.textLabel()->text().isEmpty());
        EXPECT_EQ(row.headingLabel()->text(), "Ink Information:");
        EXPECT_EQ(row.detailsButton()->text(), "Show ink details");
    }
    // Font size 1: 378 wide, one line 108 high, two lines 133.
    InkWarningItemWgt oneLine(InkCyan, InkWarningType(5), nullptr);
    EXPECT_EQ(oneLine.width(), 378);
    // An empty text still counts as one line, which gives the smallest height: 75 + 25 + 8 = 108.
    EXPECT_EQ(oneLine.lineCount, 1);
    EXPECT_EQ(oneLine.height(), 108);
    InkWarningItemWgt row(InkCyan, InkWarningTemperature, nullptr);
    EXPECT_EQ(row.width(), 378);
    row.setWarningInks({InkCyan});
    // One ink name is enough to wrap this sentence at the fixed width. The second line adds 25,
    // from 108 to 133.
    ASSERT_EQ(row.lineCount, 2) << row.textLabel()->text().toStdString();
    EXPECT_EQ(row.height(), 133);
    // Seven names need more lines still. How many depends on the font, so the height is checked
    // against the row's own count: three lines would give 75 + 75 + 8 = 158.
    row.setWarningInks({InkCyan, InkMagenta, InkYellow, InkBlack, InkWhite, InkTransparent, InkSupport});
    EXPECT_GT(row.lineCount, 2);
    EXPECT_EQ(row.height(), int(75 + row.lineCount * 25 + 8));
    EXPECT_EQ(row.textLabel()->height(), row.lineCount * 25);
    // The row has a data field called show that hides the QWidget method, so the method needs its
    // class name in front.
    row.QWidget::show();
    QTest::qWait(20);
    uitest::saveArtefact(&row, QStringLiteral("ink-warning-row"));

    // The spy starts just before the click and so counts only what the button emits.
    QSignalSpy spy(&MainWndPtr::inst(), &MainWndPtr::emitShowPrintingWgt);
    row.detailsButton()->click();
    // Stops before spy[0] is read from an empty list.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toBool(), true);
}

} // namespace
