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

// The texts a widget translates itself must be in the catalogues as well:
// without them German and Japanese users read English.
TEST(ShippedCataloguesTest, EveryTextTranslatedOutsideTheTableHasATranslation)
{
    const QDir data(QStringLiteral(TES_RESOURCES_DIR "/data"));
    const QStringList catalogues = data.entryList({"language_*.qm"}, QDir::Files, QDir::Name);
    if (catalogues.isEmpty())
        GTEST_SKIP() << "no catalogues built";
    const auto texts = uitest::adHocTexts();
    // The scan itself must see the widgets that translate for themselves.
    ASSERT_GE(texts.size(), 30u);
    EXPECT_TRUE(texts.count({"def", "Repair Selected Models"}));
    EXPECT_TRUE(texts.count({"def", "Continuing to repair other models will keep the current repair results.\n"
                                    "Do you want to continue?"}));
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
