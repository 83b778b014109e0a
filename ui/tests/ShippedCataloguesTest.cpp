// The shipped catalogues are keyed by the text table's exact contexts and
// source texts; a source text that drifts on either side silently loses its
// translation, so every translated slot must find one in every catalogue.
#include "back/TextTable.h"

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

} // namespace
