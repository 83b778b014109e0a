// The shipped catalogues are keyed by the text table's exact contexts and
// source texts; a source text that drifts on either side silently loses its
// translation, so every translated slot must find one in every catalogue.
#include "back/TextTable.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

#include <set>
#include <utility>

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

// The body of C string literals written side by side, escapes resolved as
// the compiler does for the ones the sources use.
QString literalText(const QString& block)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QByteArray bytes;
    for (auto it = literal.globalMatch(block); it.hasNext();) {
        const QByteArray body = it.next().captured(1).toUtf8();
        for (int i = 0; i < body.size(); ++i) {
            if (body[i] != '\\' || i + 1 == body.size()) {
                bytes += body[i];
                continue;
            }
            const char c = body[++i];
            bytes += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
    }
    return QString::fromUtf8(bytes);
}

// Every text the program hands to the translator outside the text table
// (translate("context", "..."), defText("..."), tr("...")).
std::set<std::pair<QString, QString>> adHocTexts()
{
    static const QRegularExpression call(QStringLiteral(
        R"re((?:\btranslate\(\s*"(\w+)"\s*,|\bdefText\(|\btr\()\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)])re"));
    std::set<std::pair<QString, QString>> texts;
    QDirIterator it(QStringLiteral(TES_SOURCE_DIR "/ui/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(code); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            const QString context = hit.captured(1).isEmpty() ? QStringLiteral("def") : hit.captured(1);
            texts.insert({context, literalText(hit.captured(2))});
        }
    }
    return texts;
}

// The texts a widget translates itself must be in the catalogues as well:
// without them German and Japanese users read English.
TEST(ShippedCataloguesTest, EveryTextTranslatedOutsideTheTableHasATranslation)
{
    const QDir data(QStringLiteral(TES_RESOURCES_DIR "/data"));
    const QStringList catalogues = data.entryList({"language_*.qm"}, QDir::Files, QDir::Name);
    if (catalogues.isEmpty())
        GTEST_SKIP() << "no catalogues built";
    const auto texts = adHocTexts();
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
