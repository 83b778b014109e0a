// The Help menu in a process of its own per scenario: the quick-start
// document through a file handler of the test, and the diagnostic export
// into a zip that unzip accepts.

#include "TestSupport.h"
#include "EventWait.h"

#include "back/ConfigMgr.h"
#include "back/PathMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/HelpMenu.h"
#include "overlay/MainWndPtr.h"
#include "popup/CheckUpdateDlg.h"
#include "popup/CheckUpdateThd.h"

#include <HttpTestServer.h>
#include <ModalDriver.h>

#include <logging/QtBridge.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// QApplication keeps references to argc and argv for its whole life and may edit them, so the name
// is a writable array of static storage, and the list ends in a null pointer as main's does.
char helpArg0[] = "Tessaro";
char* helpArgv[] = {helpArg0, nullptr};

// QDesktopServices calls its handler by slot name through the meta-object, so a QObject with a
// real slot is needed, and the moc output is included at the end of this source. Paths are kept in
// the order they were opened.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// The folder is made first because the quick-start test removes it. The PDF header alone is enough
// content, as the handler only records the path.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("%PDF-1.4\n");
}

// Types the path into the save dialog and accepts it.
std::shared_ptr<uitest::SeenDialog> saveAs(const QString& path)
{
    // Must be armed before the action that opens the dialog. The path is captured by value since
    // this function has returned by the time the dialog shows, and accept() is invoked by name
    // because QFileDialog declares it protected.
    return uitest::onNextModal([path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        uitest::selectFile(files, path);
        QMetaObject::invokeMethod(files, "accept");
    });
}

} // namespace

TEST(HelpMenu, QuickStartOpensTheLanguagesDocumentOrWarns)
{
    // The scenario changes singletons such as the configuration and the UI mode, and a process can
    // hold just one QApplication at a time; a process of its own keeps both away from the other
    // tests.
    uitest::runIsolated([] {
        int argc = 1;
        QApplication app(argc, helpArgv);
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        OpenedFiles handler;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
        const QString doc = PathMgr::inst().docDir;
        // With the whole folder gone there is neither a document in the current language nor the
        // English one to fall back on.
        QDir(doc).removeRecursively();
        HelpMenu menu(nullptr);

        // Nothing at all: the warning names the file type.
        auto seen = uitest::answerNextModal(QStringLiteral("OK"));
        menu.quickStartAction()->trigger();
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->text, QStringLiteral("File missing or can't find any application to open the pdf file."));
        EXPECT_TRUE(handler.opened.isEmpty());

        // German has no document: English opens.
        touch(doc + QStringLiteral("/Tessaro-QuickStart-en_US.pdf"));
        // The language is changed under a menu that already exists, so the document has to be
        // chosen at each click: the first German click falls back to the en_US file, and the next
        // one finds the de_DE file made in between.
        ConfigMgr::inst().general_.language = QStringLiteral("de_DE");
        menu.quickStartAction()->trigger();
        EXPECT_EQ(handler.opened, QStringList{doc + QStringLiteral("/Tessaro-QuickStart-en_US.pdf")});
        touch(doc + QStringLiteral("/Tessaro-QuickStart-de_DE.pdf"));
        menu.quickStartAction()->trigger();
        EXPECT_EQ(handler.opened.last(), doc + QStringLiteral("/Tessaro-QuickStart-de_DE.pdf"));
        ConfigMgr::inst().general_.language = QStringLiteral("en_US");
        // The handler is a local object, so it is unregistered before it goes out of scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDir(doc).removeRecursively();

        // The tour entry follows the UI mode.
        EXPECT_TRUE(menu.tourAction()->isEnabled());
        UiStateMgr::inst().setUiMode(UiModeRepair, nullptr);
        EXPECT_FALSE(menu.tourAction()->isEnabled());
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        EXPECT_TRUE(menu.tourAction()->isEnabled());
    });
}

TEST(HelpMenu, DiagnosticExportWritesAZipOrExplains)
{
    uitest::runIsolated([] {
        // Declared before the application and the menu, so it is destroyed after them and logging
        // stays up for the whole export.
        tes::log::qt::Runtime runtime(QString(), false);
        ASSERT_TRUE(runtime.active());
        int argc = 1;
        QApplication app(argc, helpArgv);
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        HelpMenu menu(nullptr);
        QTemporaryDir dir;

        // A text-file suffix is kept, and the export refuses it.
        auto asked = saveAs(dir.filePath(QStringLiteral("logs.txt")));
        auto failed = std::make_shared<uitest::SeenDialog>();
        menu.exportAction()->trigger();
        EXPECT_TRUE(asked->seen);
        // The trigger returns with the file name taken and the export still running; the disabled
        // action is what makes the second click below a no-op.
        EXPECT_FALSE(menu.exportAction()->isEnabled());
        // A second click while the export runs does nothing.
        menu.exportAction()->trigger();
        // Armed only now, since the file dialog was the previous modal and the result message
        // can't show until the wait below runs events.
        failed = uitest::answerNextModal(QStringLiteral("OK"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed->seen; }, 60000));
        EXPECT_EQ(failed->text,
                  QStringLiteral("Failed to export diagnostic logs: Diagnostic logs must be saved as a .zip file."));
        // The action has to come back after a failure too, or the second export below could not
        // start.
        EXPECT_TRUE(menu.exportAction()->isEnabled());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("logs.txt"))));

        // Without a suffix the zip suffix is added.
        asked = saveAs(dir.filePath(QStringLiteral("support")));
        menu.exportAction()->trigger();
        auto done = uitest::answerNextModal(QStringLiteral("OK"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done->seen; }, 60000));
        EXPECT_EQ(done->text, QStringLiteral("Diagnostic logs exported."));
        const QString zip = dir.filePath(QStringLiteral("support.zip"));
        ASSERT_TRUE(QFile::exists(zip));
        QProcess test;
        // `unzip -t` checks each entry against its checksum without extracting, and exits with 0
        // only if no error was found.
        test.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
        ASSERT_TRUE(test.waitForFinished(60000));
        EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
        QProcess show;
        // `-p` writes just the contents to the output, so it parses as JSON directly; the leading
        // star matches whatever folder stands before the name. If nothing matches, the object is
        // empty and each key check below fails.
        show.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("*environment.json")});
        ASSERT_TRUE(show.waitForFinished(60000));
        const QJsonObject env = QJsonDocument::fromJson(show.readAllStandardOutput()).object();
        for (const char* key : {"application", "version", "build", "qt", "os", "architecture", "session", "log_level",
                                "exported_at"})
            EXPECT_TRUE(env.contains(QLatin1String(key))) << key;
        EXPECT_EQ(env.value(QStringLiteral("application")).toString(), QStringLiteral("Tessaro"));
        // The version is written out here, so this line has to change together with the program's
        // version.
        EXPECT_EQ(env.value(QStringLiteral("version")).toString(), QStringLiteral("1.7.0"));
    });
}

TEST(HelpMenu, BuildingTheMenuStartsTheSilentCheckAndTheEntryAnInteractiveOne)
{
    uitest::runIsolated([] {
        int argc = 1;
        QApplication app(argc, helpArgv);
        QWidget window;
        window.show();
        MainWndPtr::inst().mainWnd = &window;
        tes::test::HttpTestServer server;
        server.route("/svc/hello", tes::test::HttpRoute::ok("ok"));
        // The server offers 1.6.0, below the 1.7.0 that the export test expects of this program,
        // so neither check finds an update.
        server.route("/svc/appInfo1",
                     tes::test::HttpRoute::ok("mac64Ver=1.6.0\nmac64Url=https://dl.test/x.dmg\n"
                                              "introUrl=https://dl.test/Tessaro_1.6.0_en_US.intro\n"));
        // Both settings must stand before the menu is built, because building it starts the silent
        // check.
        ConfigMgr::inst().general_.serverUrls = QStringList{server.url(QStringLiteral("/svc/"))};
        ConfigMgr::inst().general_.autoCheckUpdate = true;

        HelpMenu menu(nullptr);
        CheckUpdateDlg* dialog = menu.checkUpdateDialog();
        ASSERT_NE(dialog, nullptr);
        bool silentDone = false;
        // With the dialog as context the lambda runs in the dialog's thread, so the plain bool
        // needs no lock.
        QObject::connect(dialog->worker(), &_CheckUpdateThd::checkDone, dialog, [&] { silentDone = true; });
        // The silent check finds nothing newer and shows nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return silentDone; }, uitest::kEventWaitMs));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // One request shows that the silent check did ask the server; without it, the absence of a
        // dialog would prove nothing.
        EXPECT_EQ(server.count("/svc/appInfo1"), 1);
        // The update dialog may itself be the modal window during the check, so it is passed over
        // and only the message that follows is read and answered.
        auto seen = uitest::onNextModalWhere([](QWidget* d) { return !qobject_cast<CheckUpdateDlg*>(d); },
                                             [](QWidget* d) { uitest::clickButton(d, QStringLiteral("OK")); });
        menu.checkUpdateAction()->trigger();
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->text, QStringLiteral("You are running the latest version of Tessaro."));
        // One request from the silent check and one from the click make 2: the entry asks the
        // server again instead of reusing the first answer.
        EXPECT_EQ(server.count("/svc/appInfo1"), 2);
    });
}

#include "HelpMenuTest.moc"
