/*
 * Checks the built-in English texts: kSources, indexed by the TextId value, and kQtTexts, which
 * holds the texts of Qt's dialogs. The counts per context reveal an entry that was added, lost or
 * moved to another context, while the spot checks reveal slots that shifted against the enum. The
 * tables are read directly, so no application object or settings file is needed.
 */
#include "back/TextId.h"
#include "back/TextTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QString>

#include <cstring>

namespace {

using textTable::kQtTexts;
using textTable::kSources;
using textTable::SlotKind;

// Called just for Translated slots, since the others have a null context.
QString context(int slot)
{
    return QString::fromLatin1(kSources[slot].context);
}

// Decodes UTF-8 because some sources lie outside ASCII, such as U+2103 in slot 0.
QString source(int slot)
{
    return QString::fromUtf8(kSources[slot].source);
}

TEST(TextTableTest, SlotKindsAndContexts)
{
    QMap<QString, int> perContext;
    for (int i = 0; i < kTextSlotCount; ++i) {
        // Empty slots also need a real "" here; a null pointer ends the test.
        ASSERT_NE(kSources[i].source, nullptr) << i;
        if (kSources[i].kind == SlotKind::Translated)
            ++perContext[context(i)];
        else
            EXPECT_EQ(kSources[i].context, nullptr) << i;
    }
    // The counts add up to 623 translated slots. Whoever adds a text has to raise the number of
    // its context.
    const QMap<QString, int> expected = {{"def", 601}, {"def1", 3},   {"printQueue", 4}, {"status", 9},
                                         {"time", 4},  {"url", 1},    {"view", 1}};
    EXPECT_EQ(perContext, expected);

    for (int slot : {0, 1, 2})
        EXPECT_EQ(kSources[slot].kind, SlotKind::Fixed);
    EXPECT_EQ(source(0), QString(QChar(0x2103)));
    EXPECT_EQ(source(1), QString(QChar(0x00A9)));
    EXPECT_EQ(source(2), QString(QChar(0x00B0)));
    for (int slot : {531, 532, 533}) {
        EXPECT_EQ(kSources[slot].kind, SlotKind::Empty);
        // Compares characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(kSources[slot].source, "");
    }
}

// Ties an enum member to its literal slot number and to the context and text stored there.
struct SlotCase
{
    TextId id;
    int slot;
    const char* context;
    const char* text;
};

TEST(TextTableTest, SpotChecksOfSourceTexts)
{
    const SlotCase cases[] = {
        {TextId::TwoDViews, 4, "def", "2D Views"},
        {TextId::AbortedTime, 6, "time", "Aborted"},
        {TextId::Add, 9, "def", "Add"},
        {TextId::Tessaro, 17, "def", "Tessaro"},
        {TextId::Cancel, 35, "def", "Cancel"},
        {TextId::AbortedQueue, 204, "printQueue", "Aborted"},
        {TextId::StandbyWaitingForPrintingStatus, 288, "status", "Standby: Waiting for Printing"},
        {TextId::TransparentView, 304, "view", "Transparent"},
        {TextId::ClearAlt, 359, "def1", "Clear"},
        {TextId::HAlt, 439, "def1", "H"},
        {TextId::Download2, 600, "def", "Download"},
        {TextId::DownloadFinishedDoYouWantTo, 601, "def", "Download finished!Do you want to open folder?"},
        {TextId::High, 610, "def", "High"},
        {static_cast<TextId>(613), 613, "def",
         "The model is located below the platform and cannot be sliced. Please adjust it and try again!"},
        {TextId::ReportSaveFailed, 614, "def", "Report save failed!"},
    };
    for (const SlotCase& c : cases) {
        // An enum member inserted in the middle moves every later id, which shows here; a shift in
        // the table alone shows in the two comparisons below.
        EXPECT_EQ(static_cast<int>(c.id), c.slot);
        EXPECT_STREQ(kSources[c.slot].context, c.context) << c.slot;
        EXPECT_STREQ(kSources[c.slot].source, c.text) << c.slot;
    }
    // "\n" in a source text is a real line break
    EXPECT_TRUE(source(426).contains('\n'));
    EXPECT_TRUE(source(508).startsWith("The optimized algorithm can now slice even partially defective models,\n"));
    // slot 3 is a link to the maker's site, slot 18 the rights notice
    EXPECT_TRUE(source(3).startsWith("<a href=\"https://"));
    // Just the presence is checked, so the wording may change without touching this test.
    EXPECT_FALSE(source(18).isEmpty());
}

TEST(TextTableTest, SharedTextsStaySeparateSlots)
{
    int downloads = 0;
    QSet<QString> abortedContexts;
    for (int i = 0; i < kTextSlotCount; ++i) {
        if (kSources[i].kind != SlotKind::Translated)
            continue;
        if (source(i) == "Download" && context(i) == "def")
            ++downloads;
        if (source(i) == "Aborted")
            abortedContexts << context(i);
    }
    // Slot 600 is one "Download" in "def"; a second must exist, so the equal texts have not been
    // merged into one slot.
    EXPECT_GE(downloads, 2);
    // The set drops duplicates: further "Aborted" slots in these two contexts pass, but one in a
    // third context fails.
    EXPECT_EQ(abortedContexts, (QSet<QString>{"time", "printQueue"}));
}

TEST(TextTableTest, QtDialogTexts)
{
    QMap<QString, int> perContext;
    for (const auto& text : kQtTexts)
        ++perContext[QString::fromLatin1(text.context)];
    // The counts add up to 67, so index 66, checked below, is the last entry.
    const QMap<QString, int> expected = {{"QAbstractSpinBox", 3}, {"QColorDialog", 12}, {"QDialog", 1},
                                         {"QDialogButtonBox", 2}, {"QLineEdit", 7},     {"QFileDialog", 37},
                                         {"QGnomeTheme", 1},      {"QPlatformTheme", 4}};
    EXPECT_EQ(perContext, expected);
    EXPECT_STREQ(kQtTexts[0].source, "&Step up");
    EXPECT_STREQ(kQtTexts[13].source, "Cursor at %1, %2\nPress ESC to cancel");
    // The blank at the end of "Show " belongs to the key. Qt looks texts up by their exact source,
    // so a trimmed entry would not be found.
    bool trailingBlank = false;
    for (const auto& text : kQtTexts)
        trailingBlank |= std::strcmp(text.source, "Show ") == 0;
    EXPECT_TRUE(trailingBlank);
    EXPECT_STREQ(kQtTexts[66].source, "OK");
}

} // namespace
