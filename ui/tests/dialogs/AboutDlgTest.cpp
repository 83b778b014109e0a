// The about dialog and its change log, opened from the Help menu.

#include "DialogTestSupport.h"

#include "back/ConfigMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "dialogs/AboutDlg.h"
#include "overlay/HelpMenu.h"
#include "overlay/MainWndPtr.h"

#include <ModalDriver.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Only the file's presence matters to the callers, not its text. A failed ASSERT leaves just this
// helper; the calling scenario goes on with the failure recorded.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1.7.0\n");
}

} // namespace

// Opening the dialog blocks until it closes, so its checks are armed beforehand and run from
// inside its own event loop; the last one clicks the close button and lets the menu action return.
TEST(AboutDlg, ShowsVersionWordSizeRightsAndTheBuildsWebLink)
{
    uitest::runIsolated([] {
        QWidget window;
        // Set before the menu is made, because the menu's dialog takes this window as its parent,
        // as checked below.
        MainWndPtr::inst().mainWnd = &window;
        HelpMenu menu(nullptr);
        ASSERT_NE(menu.aboutDialog(), nullptr);
        EXPECT_EQ(menu.aboutDialog()->parentWidget(), &window);

        auto seen = uitest::onNextModal([](QWidget* dialog) {
            auto* about = qobject_cast<AboutDlg*>(dialog);
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("1.7.0, 64 Bits"));
            EXPECT_TRUE(about->nameLabel()->text().contains(QStringLiteral("<b>Tessaro</b>")));
            // Only the years at the start and the translated notice at the end are fixed; the text
            // between them is left open.
            EXPECT_TRUE(about->rightsLabel()->text().startsWith(QStringLiteral("©2025-2026 ")));
            EXPECT_TRUE(about->rightsLabel()->text().endsWith(TextMgr::get(TextId::RightsNotice)));
            // The link is the build's setting: an http(s) anchor shown by its host name.
            const QString link = about->webSiteLink()->text();
            EXPECT_TRUE(link.endsWith(TextMgr::get(TextId::WebsiteLink)));
            EXPECT_TRUE(link.contains(QStringLiteral("<a href=\"http")));
            EXPECT_TRUE(about->webSiteLink()->openExternalLinks());
            EXPECT_EQ(about->nameLabel()->font().pixelSize(), 18);
            EXPECT_EQ(about->versionLabel()->font().pixelSize(), 12);
            // Gives the window time to paint before its picture is taken.
            QTest::qWait(50);
            EXPECT_TRUE(uitest::saveArtefact(about, QStringLiteral("dialogs-about")));
            about->titleBar()->closeButton()->click();
        });
        menu.aboutAction()->trigger();
        // Without this a dialog that never opened would pass, since the checks above would simply
        // not have run.
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->title, QStringLiteral("About Tessaro"));
        EXPECT_FALSE(menu.aboutDialog()->isVisible());
    });
}

// Changes the font size and then the language while the dialog is shown, and reads the labels
// after each change. The version and rights labels stay at 12 pixels throughout.
TEST(AboutDlg, NameLabelAloneFollowsTheFontSizeAndTextsTheLanguage)
{
    uitest::runIsolated([] {
        AboutDlg about(nullptr);
        about.show();
        EXPECT_EQ(about.nameLabel()->font().pixelSize(), 18); // until the first change
        UiStateMgr& ui = UiStateMgr::inst();
        const struct
        {
            // Normal comes last and gives 20 pixels, not the 18 the label starts with, although
            // the settings file already asks for the normal size. The first change therefore has a
            // visible effect even when it names the size in force.
            FontSize size;
            int pixels;
        } cases[] = {{FontLarge, 24}, {FontSmall, 16}, {FontNormal, 20}};
        for (const auto& c : cases) {
            ui.setFontSize(c.size, nullptr);
            EXPECT_EQ(about.nameLabel()->font().pixelSize(), c.pixels) << c.size;
            EXPECT_TRUE(about.nameLabel()->font().bold());
            EXPECT_EQ(about.versionLabel()->font().pixelSize(), 12);
            EXPECT_EQ(about.rightsLabel()->font().pixelSize(), 12);
        }

        ConfigMgr::inst().general_.language = QStringLiteral("de_DE");
        TextMgr::retranslate();
        // Lets events posted by the retranslation reach the dialog before its texts are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(about.windowTitle(), QStringLiteral("Über Tessaro"));
        EXPECT_EQ(about.versionLabel()->text(), QStringLiteral("1.7.0, 64 ") + TextMgr::get(TextId::Bits));
        EXPECT_TRUE(about.changeLogLink()->text().contains(TextMgr::get(TextId::ChangeLogs)));
    });
}

// Each case puts a chosen set of change logs in the document folder, follows the link and looks at
// which file was asked for, or whether the warning came instead.
TEST(AboutDlg, ChangeLogOpensTheNearestLanguageOrWarns)
{
    uitest::runIsolated([] {
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        dialogtest::OpenedFiles handler;
        // File links now end in the handler's list, so no outside program is started and the path
        // can be compared.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
        const QString doc = PathMgr::inst().docDir;
        // Starts from an empty folder, so that only files placed here can be found.
        QDir(doc).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(doc));
        const auto file = [&doc](const char* language) {
            return doc + QStringLiteral("/Tessaro-ChangeLogs-") + QLatin1String(language) + QStringLiteral(".txt");
        };
        // Our own English change log, as shipped.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TES_SOURCE_DIR "/resources/doc/Tessaro-ChangeLogs-en_US.txt"),
                                file("en_US")));
        AboutDlg about(&window);
        // Emits the link's signal directly, which spares the test from finding the anchor's place
        // in the label.
        const auto click = [&about] { emit about.changeLogLink()->linkActivated(QStringLiteral("#")); };

        struct Case
        {
            const char* language;
            QStringList present;
            const char* opens; // nullptr: the warning
        };
        // Chilean Spanish takes the Spanish file when there is one and the English file otherwise.
        // Japanese falls back to English as well. A German file alone does not serve es_CL, so
        // that case warns, as does the empty folder.
        const Case cases[] = {
            {"es_CL", {"es_ES", "en_US"}, "es_ES"},
            {"es_CL", {"en_US"}, "en_US"},
            {"de_DE", {"de_DE", "en_US"}, "de_DE"},
            {"ja_JP", {"en_US"}, "en_US"},
            {"es_CL", {"de_DE"}, nullptr},
            {"fr_FR", {}, nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.language);
            // Brings the folder to the case's set, whatever the case before left. The German file,
            // for example, is made for the third case, removed for the fourth and made again for
            // the fifth. The shipped English file stays until the fifth case removes it.
            for (const char* language : {"es_ES", "en_US", "de_DE"}) {
                if (!c.present.contains(QLatin1String(language)))
                    QFile::remove(file(language));
                else if (!QFile::exists(file(language)))
                    touch(file(language));
            }
            ConfigMgr::inst().general_.language = QString::fromLatin1(c.language);
            handler.opened.clear();
            // Armed briefly where no warning is due, and let expire, so it
            // never answers the next case's box.
            auto warning = uitest::answerNextModal(QStringLiteral("OK"), c.opens ? 300 : 10000);
            click();
            if (c.opens) {
                EXPECT_EQ(handler.opened, QStringList{file(c.opens)});
                // Outlasts the 300 ms for which the answer was armed, so a box that comes late is
                // still counted.
                QTest::qWait(400);
                EXPECT_FALSE(warning->seen);
            } else {
                EXPECT_TRUE(handler.opened.isEmpty());
                EXPECT_TRUE(warning->seen);
                EXPECT_EQ(warning->title, QStringLiteral("Warning"));
                EXPECT_EQ(warning->text,
                          QStringLiteral("File missing or can't find any application to open the TXT file."));
            }
        }
        // The handler is a local object, so its registration is taken back before it is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDir(doc).removeRecursively();
    });
}
