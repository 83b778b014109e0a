/*
 * Checks that TextMgr serves interface texts from the catalogue nearest to the configured
 * language, and that a later switch reaches both its own table and Qt's translations. Each
 * scenario runs in a child process through runIsolated. The order inside is fixed: the settings
 * file is written first, then the application object is made, and only then is TextMgr touched.
 */
#include "back/TextMgr.h"

#include "TestSupport.h"
#include "back/ConfigMgr.h"
#include "back/PathMgr.h"

#include <QCoreApplication>
#include <QTranslator>

#include <atomic>
#include <thread>

namespace {

using uitest::runIsolated;
using uitest::ScratchHome;

// The test bundle's catalogues: de_DE, fr_FR, zh_CN and en_US (which marks
// "Add" so that a fallback to it shows), and Qt's own French one.
void startWithLanguage(const char* language)
{
    ScratchHome* scratch = new ScratchHome(); // outlives the process' singletons
    // A failed ASSERT_TRUE leaves only this helper, so the scenario goes on, but the recorded
    // failure still makes the child exit with 1.
    ASSERT_TRUE(scratch->writeConfig(QByteArray("version=tesx1.0\n[general_]\nlanguage=") + language + "\n"));
}

// The setting has to change first, because retranslate takes no argument and must find the new
// language in ConfigMgr.
void switchTo(const QString& language)
{
    ConfigMgr::general().language = language;
    TextMgr::retranslate();
}

TEST(TextMgrTest, EverySlotIsFilled)
{
    runIsolated([] {
        startWithLanguage("de_DE");
        auto app = uitest::makeApp();
        const TextMgr& mgr = TextMgr::inst();
        ASSERT_EQ(mgr.m_textTbl.size(), kTextSlotCount);
        for (int i = 0; i < kTextSlotCount; ++i) {
            const QString text = TextMgr::get(static_cast<TextId>(i));
            EXPECT_FALSE(text.isNull()) << i;
            // Slots 531 to 533 must be empty but not null; a blank text in any other slot fails.
            EXPECT_EQ(text.isEmpty(), i >= 531 && i <= 533) << i;
        }
        EXPECT_EQ(TextMgr::get(TextId::DegreeCelsius), QString(QChar(0x2103)));
        EXPECT_EQ(TextMgr::get(TextId::CopyrightSign), QString(QChar(0x00A9)));
        EXPECT_EQ(TextMgr::get(TextId::DegreeSign), QString(QChar(0x00B0)));
        // One past the end and -1 lie just outside the table on either side, and both must give an
        // empty text.
        EXPECT_TRUE(TextMgr::get(static_cast<TextId>(kTextSlotCount)).isEmpty());
        EXPECT_TRUE(TextMgr::get(static_cast<TextId>(-1)).isEmpty());
    });
}

TEST(TextMgrTest, CatalogueOfTheSetLanguage)
{
    runIsolated([] {
        startWithLanguage("de_DE");
        auto app = uitest::makeApp();
        EXPECT_EQ(TextMgr::get(TextId::Cancel), "Abbrechen");
        EXPECT_EQ(TextMgr::get(TextId::Add), QString::fromUtf8("Hinzufügen"));
        // one English text, translated per context
        EXPECT_EQ(TextMgr::get(TextId::AbortedTime), "Abgebrochen (Zeit)");
        EXPECT_EQ(TextMgr::get(TextId::AbortedQueue), "Abgebrochen (Warteschlange)");
        // untranslated slots keep their English source
        EXPECT_EQ(TextMgr::get(TextId::AddModel), "Add Model");
        // the program's catalogue also serves Qt's dialog texts
        EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "Cancel"), "Abbrechen (Dialog)");
        // copies share the storage of the slot
        const QString first = TextMgr::get(TextId::Cancel);
        const QString second = TextMgr::get(TextId::Cancel);
        // QString is implicitly shared, so equal constData pointers mean that neither call made
        // its own copy of the characters.
        EXPECT_EQ(first.constData(), second.constData());
    });
}

TEST(TextMgrTest, LanguageSwitchingWithNearestLocale)
{
    runIsolated([] {
        startWithLanguage("en_US");
        auto app = uitest::makeApp();
        EXPECT_EQ(TextMgr::get(TextId::Add), "Add [en_US]");

        // The cases run in one process and in this order, so each starts from the texts of the one
        // before. pt_BR, for instance, must replace the Chinese text with the en_US one.
        const std::pair<const char*, const char*> cases[] = {
            {"fr_FR", "Ajouter"},
            {"de_AT", "Hinzufügen"},   // the language's own country
            {"zh_TW", "添加"},          // any country of the language
            {"pt_BR", "Add [en_US]"},  // no Portuguese: en_US
            {"ja_JP", "Add [en_US]"},
            {"de_DE", "Hinzufügen"},
        };
        for (const auto& [language, add] : cases) {
            switchTo(language);
            EXPECT_EQ(TextMgr::get(TextId::Add), QString::fromUtf8(add)) << language;
            // Slot 9 is TextId::Add; reading the table directly checks the stored text as well as
            // the accessor.
            EXPECT_EQ(TextMgr::inst().m_textTbl.at(9), QString::fromUtf8(add)) << language;
            EXPECT_EQ(TextMgr::get(TextId::DegreeCelsius), QString(QChar(0x2103)));
        }
    });
}

TEST(TextMgrTest, QtCatalogueFollowsTheLanguage)
{
    runIsolated([] {
        startWithLanguage("en_US");
        auto app = uitest::makeApp();
        TextMgr::inst();
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
        switchTo("fr_FR");
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler (Qt)");
        switchTo("de_DE");
        // German has no Qt catalogue here, so the French one must be taken out again, or "Annuler
        // (Qt)" would remain.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    });
}

TEST(TextMgrTest, NoCatalogueLeavesEnglish)
{
    runIsolated([] {
        startWithLanguage("en_US");
        auto app = uitest::makeApp();
        TextMgr& mgr = TextMgr::inst();
        const ScratchHome empty;
        QScopedPointer<QTranslator> translator;
        // A folder without a matching file leaves the translator pointer null.
        mgr.loadQm(translator, empty.temp(), "language_", "de_DE");
        EXPECT_TRUE(translator.isNull());

        // an empty data folder: both translators stay empty
        const_cast<PathMgr&>(PathMgr::inst()).dataDir = empty.temp();
        switchTo("de_DE");
        // Plain "Add" instead of "Add [en_US]" shows that the text is the built-in source and not
        // the fallback catalogue's.
        EXPECT_EQ(TextMgr::get(TextId::Add), "Add");
        EXPECT_EQ(TextMgr::get(TextId::Cancel), "Cancel");
    });
}

// Workers read texts while the GUI thread changes the language: every read
// must see a whole text of one language or the other.
TEST(TextMgrTest, WorkersReadDuringLanguageChange)
{
    runIsolated([] {
        startWithLanguage("de_DE");
        auto app = uitest::makeApp();
        TextMgr::inst();
        const QString german = QString::fromUtf8("Hinzufügen");
        std::atomic<bool> stop{false};
        std::atomic<int> bad{0};
        std::atomic<long> reads{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 3; ++w) {
            workers.emplace_back([&] {
                while (!stop.load()) {
                    const QString add = TextMgr::get(TextId::Add);
                    if (add != german && add != "Ajouter")
                        ++bad;
                    ++reads;
                }
            });
        }
        // Even steps set French and odd ones German, so every step, from the first away from
        // de_DE, is a real change.
        for (int i = 0; i < 40; ++i)
            switchTo(i % 2 ? "de_DE" : "fr_FR");
        stop = true;
        for (std::thread& t : workers)
            t.join();
        EXPECT_EQ(bad.load(), 0);
        // Without any reads, a zero in bad would prove nothing.
        EXPECT_GT(reads.load(), 0);
    });
}

} // namespace
