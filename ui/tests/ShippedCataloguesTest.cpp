// The shipped catalogues are keyed by the text table's exact contexts and
// source texts; a source text that drifts on either side silently loses its
// translation, so every translated slot must find one in every catalogue.
#include "back/TextTable.h"

#include "AdHocTexts.h"
#include "TestSupport.h"

#include <QDir>
#include <QTranslator>


namespace {

TEST(ShippedCataloguesTest, EveryTranslatedSlotHasATranslation)
{
    const QDir data(QStringLiteral(TES_RESOURCES_DIR "/data"));
    const QStringList catalogues = data.entryList({"language_*.qm"}, QDir::Files, QDir::Name);
    if (catalogues.isEmpty())
        GTEST_SKIP() << "no catalogues built";
    for (const QString& name : catalogues) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(data.filePath(name))) << name.toStdString();
        int missing = 0;
        QString firstMissing;
        for (const textTable::TextSource& slot : textTable::kSources) {
            if (slot.kind != textTable::SlotKind::Translated)
                continue;
            if (translator.translate(slot.context, slot.source).isEmpty()) {
                if (missing++ == 0)
                    firstMissing = QString::fromUtf8(slot.context) + " / " + QString::fromUtf8(slot.source);
            }
        }
        EXPECT_EQ(missing, 0) << name.toStdString() << ", first: " << firstMissing.toStdString();
    }
}

// The texts the sources mark for translation outside the table must be in
// the catalogues as well: without them German and Japanese users read English.
TEST(ShippedCataloguesTest, EveryTextMarkedForTranslationHasATranslation)
{
    const QDir data(QStringLiteral(TES_RESOURCES_DIR "/data"));
    const QStringList catalogues = data.entryList({"language_*.qm"}, QDir::Files, QDir::Name);
    if (catalogues.isEmpty())
        GTEST_SKIP() << "no catalogues built";
    const uitest::MarkedTexts marked = uitest::markedTexts();
    const auto& texts = marked.texts;
    // The scan itself must see every way the sources mark a text: a call
    // written out, a helper of a header and of a file, tr in a class, the
    // markers of a table.
    const std::pair<QString, QString> seen[] = {
        {"def", "Repair Selected Models"},
        {"def", "Continuing to repair other models will keep the current repair results.\n"
                "Do you want to continue?"},
        {"def", "Open Log Folder"},
        {"def", "Export Diagnostic Logs..."},
        {"PartListItem", "Select all in group"},
        {"EstimateReportMgr", "Estimate report worker is busy"},
        {"QObject", "Cyan"},
        {"def", "Checking input"},
        {"def", "Cancel"},
    };
    for (const auto& text : seen)
        EXPECT_TRUE(texts.count(text)) << text.first.toStdString() << " / " << text.second.toStdString();
    EXPECT_EQ(marked.helpers.count("defText"), 1u);
    // A text computed where it is translated must be marked where it is
    // written: only these calls do so, each with its texts marked.
    const QStringList computedAllowed = {
        "ui/src/back/TextMgr.cpp",        // the text table and Qt's texts
        "ui/src/util/Utils.cpp",          // the ink names
        "ui/src/task/TaskRepairModel.cpp", // the repair phases' names
        "ui/src/overlay/RepairModelWgt.cpp" // the review buttons' widest texts, set written out
    };
    for (const QString& call : marked.computed)
        EXPECT_TRUE(computedAllowed.contains(call.section(':', 0, 0))) << "unmarked text: " << call.toStdString();
    for (const QString& name : catalogues) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(data.filePath(name))) << name.toStdString();
        QStringList missing;
        for (const auto& [context, source] : texts) {
            if (translator.translate(context.toUtf8().constData(), source.toUtf8().constData()).isEmpty())
                missing << context + " / " + source;
        }
        EXPECT_TRUE(missing.isEmpty()) << name.toStdString() << ": " << missing.join("; ").toStdString();
    }
}

} // namespace
