// Checks the shipped catalogues: every .ts carries the whole text table,
// finished and with its placeholders, and every compiled .qm gives back
// exactly what its .ts says.
#include "TsCatalog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace {

using namespace tstest;

// Sorting lets a translation move its markers around while repeats still count: "%2 of %1" and "%1
// / %2" both give [%1, %2], but a text that uses %1 twice gives two entries and no longer matches.
QStringList sortedMatches(const QString &text, const QRegularExpression &re)
{
    QStringList found;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    found.sort();
    return found;
}

// Returns the run of whitespace at the front. An empty text gives an empty result, and a text of
// blanks alone comes back whole, since the bound check stops the loop at the end.
QString leading(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.left(i);
}

// Mirror of leading(), walking back from the end: for "Show " i goes from 5 to 4 and mid(4) is the
// single blank.
QString trailing(const QString &s)
{
    int i = s.size();
    while (i > 0 && s.at(i - 1).isSpace())
        --i;
    return s.mid(i);
}

// Mnemonic markers ("&Open", "开(&O)"), not the escaped "&&".
int mnemonicCount(QString s)
{
    // The escaped pairs must go first, or the pattern would take "&&" for a marker; with them
    // gone, "Save && &Quit" counts 1. An ampersand before a blank, as in "powerful & easy-to-use",
    // does not match either. The text is passed by value, so the caller's copy stays whole.
    s.remove(QStringLiteral("&&"));
    static const QRegularExpression re(QStringLiteral("&\\S"));
    return int(sortedMatches(s, re).size());
}

// Read on the first call and kept for the rest of the run, so the tests share one copy and the
// reference stays valid. A failed read is kept too; the error is asserted in the first test below.
const Catalog &reference()
{
    static const Catalog cat = readTs(tsPath(QStringLiteral("en_US")));
    return cat;
}

// The parameter is a locale name such as de_DE; the parameterised tests run once for each one that
// localeParams() returns.
class CatalogTest : public ::testing::TestWithParam<std::string> {};

TEST(ReferenceCatalog, HoldsEveryTextOfTheTableOnce)
{
    const Catalog &ref = reference();
    ASSERT_TRUE(ref.error.isEmpty()) << ref.error.toStdString();
    EXPECT_EQ(ref.language, "en_US");

    // Distinct (context, source) pairs: the 619 translated slots share some
    // texts, the texts widgets translate themselves, and the standard texts
    // of Qt's own dialogs.
    QMap<QString, int> perContext;
    for (const Message &m : ref.messages)
        ++perContext[m.context];
    // Whole maps are compared, so an unlisted or a vanished context fails just as a wrong count
    // does. The numbers add up to 749 messages in 18 contexts; adding a text to en_US or dropping
    // one means changing its context's number here.
    const QMap<QString, int> expected = {
        {"def", 648}, {"def1", 3}, {"printQueue", 4}, {"status", 9}, {"time", 4}, {"url", 1}, {"view", 1},
        {"EstimateReportMgr", 1}, {"PartListItem", 4}, {"QObject", 7}, {"QAbstractSpinBox", 3},
        {"QColorDialog", 12}, {"QDialog", 1}, {"QDialogButtonBox", 2}, {"QLineEdit", 7},
        {"QFileDialog", 37}, {"QGnomeTheme", 1}, {"QPlatformTheme", 4}};
    EXPECT_EQ(perContext, expected);
    // A map holds one entry per key, so a pair listed twice makes it smaller than the message
    // list.
    EXPECT_EQ(byKey(ref).size(), ref.messages.size()) << "a context lists one source twice";

    // In en_US the translation is the source itself, misspellings included.
    for (const Message &m : ref.messages)
        EXPECT_EQ(m.translation, m.source) << m.source.toStdString();
}

TEST(ReferenceCatalog, KeepsSourceTextsByteForByte)
{
    // Catalogues are keyed by the exact source: misspellings, spacing and
    // line breaks of the table belong to the key.
    const QMap<Key, QString> ref = byKey(reference());
    const QList<Key> exact = {
        {"def", "Units Contorls"},
        {"def", "Maximun"},
        {"def", "Models Infomation"},
        {"def", "Style Volumn"},
        {"def", "Model Material Comsumption"},
        {"def", "Somthing went wrong during auto layout models!"},
        {"def", "The save path already exists. Do you want to cotinue?"},
        {"def", "The newly-imported models has defects!Do you want to check out?"},
        {"def", "Only the base selection of a single model part is supported.\n"
                "Cannot support base selection for multiple model parts or group models."},
        {"def", "Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP "
                "or STEP or PLY or FBX or GLB or GLTF or WRL ."},
        {"def", "Tessaro is powerful & easy-to-use 3D printing software for professional CAD users."},
        {"def", "%1 model has been selected from this tray (out of %2)"},
        {"def", "The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. "
                "Do you want to continue slicing?"},
        {"def1", "Clear"},
        {"printQueue", "Aborted"},
        {"time", "Aborted"},
        {"status", "Standby: Waiting for Printing"},
        {"view", "Transparent"},
        {"QFileDialog", "Show "},
        {"QColorDialog", "Cursor at %1, %2\nPress ESC to cancel"},
    };
    for (const Key &key : exact)
        EXPECT_TRUE(ref.contains(key)) << key.first.toStdString() << ": " << key.second.toStdString();
    EXPECT_FALSE(ref.contains(Key("def", "Show"))) << "stray trimmed copy";
}

// Two comparisons work together: the set of keys is held against en_US, and then each translation
// is held against its own source. The second needs no knowledge of the language, as it looks at
// markers, blanks and line breaks alone.
TEST_P(CatalogTest, TranslatesEveryTextCompletely)
{
    const QString locale = QString::fromStdString(GetParam());
    const Catalog cat = readTs(tsPath(locale));
    ASSERT_TRUE(cat.error.isEmpty()) << cat.error.toStdString();
    EXPECT_EQ(cat.language, locale);

    const QMap<Key, QString> own = byKey(cat);
    const QMap<Key, QString> ref = byKey(reference());
    EXPECT_EQ(own.size(), cat.messages.size()) << "a context lists one source twice";
    // Keys of a QMap come out sorted, so the order of messages within a .ts file does not matter.
    EXPECT_EQ(own.keys(), ref.keys()) << "sources or contexts differ from the en_US catalogue";

    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    for (const Message &m : cat.messages) {
        const std::string where = locale.toStdString() + " [" + m.context.toStdString() + "] " + m.source.toStdString();
        // A finished message in a .ts file carries no type; unfinished, vanished and obsolete ones
        // do.
        EXPECT_TRUE(m.type.isEmpty()) << where << ": marked " << m.type.toStdString();
        EXPECT_FALSE(m.hasNumerus) << where;
        EXPECT_FALSE(m.translation.trimmed().isEmpty()) << where;
        EXPECT_EQ(sortedMatches(m.translation, placeholder), sortedMatches(m.source, placeholder)) << where;
        EXPECT_EQ(sortedMatches(m.translation, tag), sortedMatches(m.source, tag)) << where;
        // Outer blanks are part of the text: "显示 " passes for "Show ", while "显示" would fail here
        // or in the next check.
        EXPECT_EQ(leading(m.translation), leading(m.source)) << where;
        EXPECT_EQ(trailing(m.translation), trailing(m.source)) << where;
        EXPECT_EQ(m.translation.count('\n'), m.source.count('\n')) << where;
        // Mnemonics are compared just for contexts beginning with Q, such as QPlatformTheme, where
        // "&Yes" and "是(&Y)" both count 1. In "def" or "status" a translation may differ in them.
        if (m.context.startsWith('Q')) {
            EXPECT_EQ(mnemonicCount(m.translation), mnemonicCount(m.source)) << where;
        }
    }
}

// Asks the translator directly, without installing it, so no application object is needed and no
// other catalogue can answer in its place.
TEST_P(CatalogTest, CompiledCatalogGivesBackEveryTranslation)
{
    const QString locale = QString::fromStdString(GetParam());
    QTranslator translator;
    ASSERT_TRUE(translator.load(qmPath(locale))) << qmPath(locale).toStdString();
    ASSERT_FALSE(translator.isEmpty());

    const Catalog cat = readTs(tsPath(locale));
    ASSERT_TRUE(cat.error.isEmpty()) << cat.error.toStdString();
    for (const Message &m : cat.messages) {
        // Named locals keep the UTF-8 bytes alive while translate() and the failure message use
        // their raw pointers.
        const QByteArray context = m.context.toUtf8();
        const QByteArray source = m.source.toUtf8();
        // The null pointer and -1 mean no disambiguating comment and no plural number.
        EXPECT_EQ(translator.translate(context.constData(), source.constData(), nullptr, -1), m.translation)
            << locale.toStdString() << " [" << context.constData() << "] " << source.constData();
    }
    // A text the catalogue does not know stays untranslated.
    EXPECT_TRUE(translator.translate("def", "No such text in the table").isEmpty());
}

// The locale becomes the test's name suffix. GoogleTest accepts letters, digits and underscores
// there, so de_DE fits and a form like de-DE would not.
INSTANTIATE_TEST_SUITE_P(AllLanguages, CatalogTest, ::testing::ValuesIn(localeParams()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

// The strings are UTF-8 literals, decoded with fromUtf8 before they are compared.
struct Sample {
    const char *locale;
    const char *context;
    const char *source;
    const char *expected;
};

// Known translations, as the application sees them once the catalogue is
// installed: the same call the text table makes for each slot.
const Sample kSamples[] = {
    {"en_US", "def", "Cancel", "Cancel"},
    {"en_US", "def", "Add", "Add"},
    {"zh_CN", "def", "Cancel", "取消"},
    {"zh_CN", "def", "Add", "添加"},
    {"zh_CN", "printQueue", "Aborted", "已中止"},
    {"zh_CN", "def", "%1 model has been selected from this tray (out of %2)", "已从此托盘中选择 %1 个模型（共 %2 个）"},
    {"zh_CN", "QFileDialog", "Show ", "显示 "},
    {"zh_CN", "QPlatformTheme", "&Yes", "是(&Y)"},
    {"de_DE", "def", "Cancel", "Abbrechen"},
    {"de_DE", "def", "Add", "Hinzufügen"},
    {"de_DE", "status", "Printing", "Wird gedruckt"},
    {"de_DE", "def", "Compress slice data %1 failed!", "Komprimieren der Slice-Daten %1 fehlgeschlagen!"},
    {"fr_FR", "def", "Add", "Ajouter"},
    {"fr_FR", "def", "Cancel", "Annuler"},
    {"fr_FR", "time", "Aborted", "Interrompu"},
    {"fr_FR", "QFileDialog", "Look in:", "Chercher dans :"},
    {"ja_JP", "def", "Cancel", "キャンセル"},
    {"ja_JP", "def", "Add", "追加"},
    {"ja_JP", "def1", "H", "時"},
    {"ja_JP", "def", "Failed to find file: %1!", "ファイルが見つかりません：%1！"},
    {"ko_KR", "def", "Cancel", "취소"},
    {"ko_KR", "def", "Add", "추가"},
    {"ko_KR", "view", "Transparent", "투명"},
    {"ko_KR", "QLineEdit", "&Undo", "실행 취소(&U)"},
    {"es_CL", "def", "Cancel", "Cancelar"},
    {"es_CL", "def", "Add", "Agregar"},
    {"es_CL", "status", "Standby: Waiting for Printing", "En espera: esperando impresión"},
    {"es_CL", "QPlatformTheme", "&Yes", "&Sí"},
    {"ru_RU", "def", "Cancel", "Отмена"},
    {"ru_RU", "def", "Add", "Добавить"},
    {"ru_RU", "def", "The file %1 already exists. Do you want to overwrite it?", "Файл %1 уже существует. Перезаписать его?"},
    {"ru_RU", "QFileDialog", "Show ", "Показать "},
};

TEST(InstalledCatalog, TranslatesSampleTextsThroughTheApplication)
{
    int argc = 1;
    char name[] = "translations_tests";
    char *argv[] = {name, nullptr};
    // The application must exist before a translator is installed. It keeps referring to argc and
    // argv, which are declared ahead of it and so outlive it.
    QCoreApplication app(argc, argv);

    const QStringList available = locales();
    for (const Sample &s : kSamples) {
        const QString locale = QString::fromUtf8(s.locale);
        // A sample whose locale is not among locales() is passed over, not failed.
        if (!available.contains(locale))
            continue;
        QTranslator translator;
        ASSERT_TRUE(translator.load(qmPath(locale)));
        ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
        EXPECT_EQ(QCoreApplication::translate(s.context, s.source, nullptr, -1), QString::fromUtf8(s.expected))
            << s.locale << " [" << s.context << "] " << s.source;
        // Without this removal an earlier sample's catalogue could still answer for a later one.
        // With none installed, translate() hands back the source: de_DE "Cancel" reads "Abbrechen"
        // above and "Cancel" again below.
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(QCoreApplication::translate(s.context, s.source, nullptr, -1), QString::fromUtf8(s.source));
    }
}

struct QtSample {
    const char *locale;
    const char *expectedCancel;
};

// Qt's own catalogues ship beside the program's, found the way the text table
// looks for them: by the locale's forms in the data folder (es_CL falls back to
// Qt's plain Spanish).
TEST(QtCatalogs, ShipForEveryTranslatedLanguage)
{
    const QtSample samples[] = {{"zh_CN", "取消"}, {"ja_JP", "キャンセル"}, {"ko_KR", "취소"}, {"de_DE", "Abbrechen"},
                                {"fr_FR", "Annuler"}, {"es_CL", "Cancelar"}, {"ru_RU", "Отмена"}};
    for (const QtSample &s : samples) {
        QTranslator translator;
        // The name is built from "qtbase", "_" and the locale, with shorter forms tried in turn,
        // so es_CL can end at qtbase_es.
        ASSERT_TRUE(translator.load(QLocale(QString::fromUtf8(s.locale)), "qtbase", "_", TES_RESOURCES_DIR "/data"))
            << s.locale;
        EXPECT_FALSE(translator.isEmpty()) << s.locale;
        EXPECT_EQ(translator.translate("QPlatformTheme", "Cancel"), QString::fromUtf8(s.expectedCancel)) << s.locale;
    }
}

} // namespace
