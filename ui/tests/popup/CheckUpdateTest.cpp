// The update check against a web service of the test's own on 127.0.0.1:
// the version table, every outcome of an interactive check, the silent check
// at construction, a request absorbed by a running check and the stop at
// exit. Message boxes and the release notes are answered through the modal
// driver, the browser is a URL handler of the test, and effects are read
// from the settings file and the server's request log.

#include "TestSupport.h"
#include "EventWait.h"

#include "back/ConfigMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/CheckUpdateDlg.h"
#include "popup/CheckUpdateThd.h"
#include "popup/UpdateInfoDlg.h"

#include <HttpTestServer.h>
#include <ModalDriver.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using tes::test::HttpRoute;

namespace {

char arg0[] = "Tessaro";
char* argv0[] = {arg0, nullptr};

const char* const kDownload = "https://downloads.example.test/Tessaro-1.8.0.dmg";

// What would go to the system's web browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// The service: the server choice's probe, the application information and
// the release-notes files.
class UpdateService
{
public:
    UpdateService() { server.route("/svc/hello", HttpRoute::ok("ok")); }

    QString base() const { return server.url(QStringLiteral("/svc/")); }
    static QByteArray notesPath(const QString& language, const QString& version = QStringLiteral("1.8.0"))
    {
        return QStringLiteral("/notes/Tessaro_%1_%2.intro").arg(version, language).toUtf8();
    }
    QString notesUrl(const QString& language, const QString& version = QStringLiteral("1.8.0")) const
    {
        return server.url(QString::fromUtf8(notesPath(language, version)));
    }
    void answer(const HttpRoute& route) { server.route("/svc/appInfo1", route); }
    void answer(const QByteArray& ini) { answer(HttpRoute::ok(ini)); }
    void notes(const QString& language, const QByteArray& body) { server.route(notesPath(language), HttpRoute::ok(body)); }
    int checks() const { return server.count("/svc/appInfo1"); }
    bool waitForChoice() const
    {
        return QTest::qWaitFor([this] { return server.count("/svc/hello") > 0; }, uitest::kEventWaitMs);
    }

    tes::test::HttpTestServer server;
};

// An answer of the service; a null argument leaves its key out.
QByteArray appInfo(const QString& version, const QString& url, const QStringList& notes)
{
    QByteArray ini;
    if (!version.isNull())
        ini += "mac64Ver=" + version.toUtf8() + "\n";
    if (!url.isNull())
        ini += "mac64Url=" + url.toUtf8() + "\n";
    if (!notes.isEmpty())
        ini += "introUrl=" + notes.join(QLatin1Char(',')).toUtf8() + "\n";
    return ini;
}

QByteArray markedNotes(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF" "APP_INTRO:") + text.toUtf8();
}

QString configPath()
{
    return QDir::homePath() + QStringLiteral("/.Tessaro/config");
}

// The scenario's settings file, before the settings are first read.
void writeSettings(const QString& serverBase, bool autoCheck, const QString& language = QStringLiteral("en_US"))
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/.Tessaro"));
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("version=tesx1.0\n[general_]\nlanguage=" + language.toUtf8() + "\nfontSize=1\nautoCheckUpdate=" +
               (autoCheck ? "true" : "false") + "\nserverUrls=" + serverBase.toUtf8() + "\n");
}

QByteArray settingsFile()
{
    QFile file(configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One scenario's program: the application object, the service, the settings
// file and a main window that parents the boxes.
struct Scenario
{
    explicit Scenario(bool autoCheck)
    {
        writeSettings(service.base(), autoCheck);
        window.resize(900, 700);
        window.show();
        MainWndPtr::inst().mainWnd = &window;
    }

    int argc = 1;
    QApplication app{argc, argv0};
    UpdateService service;
    QWidget window;
};

bool isProgress(QWidget* dialog)
{
    return qobject_cast<CheckUpdateDlg*>(dialog) != nullptr;
}

// Answers the next dialog other than the progress dialog with `button`.
std::shared_ptr<uitest::SeenDialog> answerOutcome(const QString& button, QString* notes = nullptr,
                                                  const QString& screenshot = QString())
{
    return uitest::onNextModalWhere([](QWidget* dialog) { return !isProgress(dialog); },
                                    [=](QWidget* dialog) {
                                        if (notes) {
                                            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("releaseNotes")))
                                                *notes = label->text();
                                        }
                                        if (!screenshot.isEmpty())
                                            uitest::saveArtefact(dialog, screenshot);
                                        uitest::clickButton(dialog, button);
                                    });
}

const QString kLatest = QStringLiteral("You are running the latest version of Tessaro.");
const QString kServerError = QStringLiteral("An error occurred while accessing the server.");
const QString kQuestion = QStringLiteral("A new version of Tessaro is available, would you like to download?");

} // namespace

TEST(CheckUpdate, VersionComparison)
{
    struct Case
    {
        const char* remote;
        const char* local;
        bool newer;
    };
    const Case cases[] = {
        {"1.8.0", "1.7.0", true},    {"1.7.0", "1.7.0", false},  {"1.7", "1.7.0", false},
        {"1.7.0.1", "1.7.0", true},  {"1.10", "1.9", true},      {"2", "1.9.9", true},
        {"", "1.7.0", false},        {"1.7.0", "1.7.0.5", false}, {"1.6.9", "1.7.0", false},
        {"1..8", "1.7.0", true},     {"1.x.1", "1.0.0", true},    {"1.x", "1.0.5", false},
        {"...", "1.7.0", false},     {"0.9", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_CheckUpdateThd::isNewVersion(QString::fromLatin1(c.remote), QString::fromLatin1(c.local)), c.newer)
            << c.remote << " against " << c.local;
    }
}

// One dialog, one worker and one server choice for a row of interactive
// checks: every outcome is reported, and after each failure the next check
// works.
TEST(CheckUpdate, InteractiveChecksReportEveryOutcome)
{
    uitest::runIsolated([] {
        Scenario scenario(false);
        UpdateService& service = scenario.service;
        Browser browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        CheckUpdateDlg dialog(&scenario.window);
        ASSERT_TRUE(service.waitForChoice());
        const QStringList notes = {service.notesUrl(QStringLiteral("de_DE")), service.notesUrl(QStringLiteral("en_US"))};
        service.notes(QStringLiteral("en_US"), markedNotes(QStringLiteral("Faster slicing.\nNew colour tools.")));
        service.notes(QStringLiteral("de_DE"), markedNotes(QStringLiteral("Schneller.")));

        struct Row
        {
            const char* name;
            std::function<void()> prepare;
            QString message; // the box's text, or empty for the release notes
        };
        const std::vector<Row> rows = {
            {"older version", [&] { service.answer(appInfo("1.6.9", kDownload, notes)); }, kLatest},
            {"same version", [&] { service.answer(appInfo("1.7.0", kDownload, notes)); }, kLatest},
            {"same version without introUrl", [&] { service.answer(appInfo("1.7.0", kDownload, {})); }, kServerError},
            {"no version", [&] { service.answer(appInfo(QString(), kDownload, notes)); }, kServerError},
            {"no download key", [&] { service.answer(appInfo("1.8.0", QString(), notes)); }, kServerError},
            {"HTTP 500", [&] { service.answer(HttpRoute::statusOnly(500)); }, kServerError},
            {"connection closed", [&] { service.answer(HttpRoute::closed()); }, kServerError},
            {"refused",
             [&] {
                 service.answer(appInfo("1.6.9", kDownload, notes));
                 service.server.stopListening();
             },
             kServerError},
            {"answering again",
             [&] { ASSERT_TRUE(service.server.listenAgain()); },
             kLatest},
            {"silent server past the time-out", [&] { service.answer(HttpRoute::held()); }, kServerError},
            {"notes without the byte-order mark",
             [&] {
                 service.answer(appInfo("1.8.0", kDownload, notes));
                 service.notes(QStringLiteral("en_US"), "APP_INTRO:Faster slicing.");
             },
             kServerError},
            {"notes request fails",
             [&] { service.server.route(UpdateService::notesPath(QStringLiteral("en_US")), HttpRoute::statusOnly(404)); },
             kServerError},
            {"no notes address matches",
             [&] { service.answer(appInfo("1.8.0", kDownload, {service.notesUrl(QStringLiteral("fr_FR"))})); },
             kServerError},
            {"download address not on the web",
             [&] {
                 service.notes(QStringLiteral("en_US"), markedNotes(QStringLiteral("Faster slicing.")));
                 service.answer(appInfo("1.8.0", QStringLiteral("file:///usr/bin/xterm"), notes));
             },
             kServerError},
            {"download address without host",
             [&] { service.answer(appInfo("1.8.0", QStringLiteral("https:///x.dmg"), notes)); }, kServerError},
            {"empty download address", [&] { service.answer(appInfo("1.8.0", QStringLiteral(""), notes)); }, kLatest},
            {"answering after the failures", [&] { service.answer(appInfo("1.7.0", kDownload, notes)); }, kLatest},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const int before = service.checks();
            const QLatin1String name(row.name);
            // Only the silent server meets the time limit; the others answer
            // before any limit, however loaded the machine.
            _CheckUpdateThd::setTransferTimeoutMs(name == QLatin1String("silent server past the time-out") ? 2000
                                                                                                       : 3600 * 1000);
            row.prepare();
            auto seen = answerOutcome(QStringLiteral("OK"));
            dialog.exec();
            EXPECT_TRUE(seen->seen);
            EXPECT_EQ(seen->text, row.message);
            EXPECT_FALSE(dialog.isVisible());
            // Refused: nothing arrives; closed unanswered: Qt's HTTP layer
            // asks once more on a new connection.
            if (name == QLatin1String("refused"))
                EXPECT_EQ(service.checks(), before);
            else if (name == QLatin1String("connection closed"))
                EXPECT_GE(service.checks(), before + 1);
            else
                EXPECT_EQ(service.checks(), before + 1);
        }
        EXPECT_TRUE(browser.opened.isEmpty());
        // The English notes were asked for by the rows without the mark, with
        // the failing request and with the empty download address only: an
        // address not on the web fails before its notes are asked for.
        EXPECT_EQ(service.server.count(UpdateService::notesPath(QStringLiteral("en_US"))), 3);

        // A newer version: the notes, line feeds as line breaks; "No" and
        // "Ignore" open nothing, "Yes" opens the download address; only
        // "Ignore" touches the settings file.
        service.answer(appInfo("1.8.0", kDownload, notes));
        service.notes(QStringLiteral("en_US"), markedNotes(QStringLiteral("Faster slicing.\nNew colour tools.")));
        const QByteArray settings = settingsFile();
        QString shown;
        auto seen = answerOutcome(QStringLiteral("No"), &shown, QStringLiteral("update-release-notes"));
        dialog.exec();
        ASSERT_TRUE(seen->seen);
        EXPECT_EQ(seen->title, QStringLiteral("Check for Updates"));
        EXPECT_TRUE(seen->text.startsWith(kQuestion)) << seen->text.toStdString();
        EXPECT_EQ(shown, QStringLiteral("<p style='line-height:18px'>Faster slicing.<br/>New colour tools.</p>"));
        EXPECT_TRUE(browser.opened.isEmpty());
        EXPECT_EQ(settingsFile(), settings);

        seen = answerOutcome(QStringLiteral("Yes"));
        dialog.exec();
        ASSERT_TRUE(seen->seen);
        ASSERT_EQ(browser.opened.size(), 1);
        EXPECT_EQ(browser.opened[0], QUrl(QString::fromLatin1(kDownload)));
        EXPECT_EQ(settingsFile(), settings);

        seen = answerOutcome(QStringLiteral("Ignore"));
        dialog.exec();
        ASSERT_TRUE(seen->seen);
        EXPECT_EQ(browser.opened.size(), 1);
        EXPECT_FALSE(QSettings(configPath(), QSettings::IniFormat).value("general_/autoCheckUpdate", true).toBool());
        EXPECT_FALSE(ConfigMgr::inst().general_.autoCheckUpdate);

        // es_CL takes the Spanish notes before the English ones.
        ConfigMgr::inst().general_.language = QStringLiteral("es_CL");
        service.answer(appInfo("1.8.0", kDownload,
                               {service.notesUrl(QStringLiteral("es_ES")), service.notesUrl(QStringLiteral("en_US"))}));
        service.notes(QStringLiteral("es_ES"), markedNotes(QStringLiteral("Más rápido.")));
        seen = answerOutcome(QStringLiteral("No"), &shown);
        dialog.exec();
        ASSERT_TRUE(seen->seen);
        EXPECT_EQ(shown, QStringLiteral("<p style='line-height:18px'>Más rápido.</p>"));
        EXPECT_EQ(service.server.requestedTargets().last(), UpdateService::notesPath(QStringLiteral("es_ES")));
        // With only German notes listed nothing matches.
        service.answer(appInfo("1.8.0", kDownload, {service.notesUrl(QStringLiteral("de_DE"))}));
        seen = answerOutcome(QStringLiteral("OK"));
        dialog.exec();
        EXPECT_EQ(seen->text, kServerError);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    });
}

// The silent check at construction: nothing but a newer version shows, and
// with the setting off no request is made.
TEST(CheckUpdate, SilentCheckShowsOnlyANewerVersion)
{
    struct Row
    {
        const char* name;
        bool autoCheck;
        QByteArray answerVersion; // empty: HTTP 500
        bool showsNotes;
    };
    const Row rows[] = {
        {"newer", true, "1.8.0", true},
        {"older", true, "1.6.0", false},
        {"server error", true, QByteArray(), false},
        {"off", false, "1.8.0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        uitest::runIsolated([&row] {
            Scenario scenario(row.autoCheck);
            UpdateService& service = scenario.service;
            const QStringList notes = {service.notesUrl(QStringLiteral("en_US"))};
            if (row.answerVersion.isEmpty())
                service.answer(HttpRoute::statusOnly(500));
            else
                service.answer(appInfo(QString::fromLatin1(row.answerVersion), kDownload, notes));
            service.notes(QStringLiteral("en_US"), markedNotes(QStringLiteral("Faster slicing.")));

            auto notesShown = uitest::onNextModalWhere([](QWidget* d) { return dynamic_cast<UpdateInfoDlg*>(d) != nullptr; },
                                                       [](QWidget* d) { uitest::clickButton(d, QStringLiteral("No")); });
            bool outcomeHandled = false;
            bool modalDuringOutcome = false;
            CheckUpdateDlg dialog(&scenario.window);
            // Queued after the dialog's own handler: a box it opened would
            // be the active modal widget here.
            QObject::connect(
                dialog.worker(), &_CheckUpdateThd::checkDone, &dialog,
                [&] {
                    outcomeHandled = true;
                    modalDuringOutcome = QApplication::activeModalWidget() != nullptr &&
                                         !dynamic_cast<UpdateInfoDlg*>(QApplication::activeModalWidget());
                },
                Qt::QueuedConnection);
            ASSERT_TRUE(service.waitForChoice());
            if (!row.autoCheck) {
                // The choice ran; the check is never asked for.
                QTest::qWait(1000);
                EXPECT_EQ(service.checks(), 0);
                EXPECT_FALSE(outcomeHandled);
                return;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return outcomeHandled; }, uitest::kEventWaitMs));
            EXPECT_EQ(service.checks(), 1);
            EXPECT_FALSE(modalDuringOutcome);
            EXPECT_EQ(notesShown->seen, row.showsNotes);
            EXPECT_FALSE(dialog.isVisible());
        });
    }
}

// A request made while a check runs is answered by that check: the
// interactive request during the silent check sends nothing more and
// reports the silent check's outcome in full.
TEST(CheckUpdate, ARequestDuringARunningCheckSendsNothingMore)
{
    uitest::runIsolated([] {
        Scenario scenario(true);
        UpdateService& service = scenario.service;
        service.answer(HttpRoute::held());
        CheckUpdateDlg dialog(&scenario.window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.server.heldCount() == 1; }, uitest::kEventWaitMs));

        // The progress dialog shows, then the held answer comes.
        auto progress = uitest::onNextModalWhere(isProgress, [&](QWidget* shown) {
            uitest::saveArtefact(shown, QStringLiteral("update-checking"));
            service.server.releaseHeld(HttpRoute::ok(appInfo("1.6.0", kDownload, {})));
        });
        auto seen = answerOutcome(QStringLiteral("OK"));
        dialog.exec();
        EXPECT_TRUE(progress->seen);
        EXPECT_EQ(progress->text, QStringLiteral("Checking for Updates..."));
        EXPECT_EQ(progress->title, QStringLiteral("Check for Updates"));
        EXPECT_EQ(seen->text, kServerError); // the answer lacks introUrl
        EXPECT_EQ(service.checks(), 1);

        // The next request is a check of its own.
        service.answer(appInfo("1.6.0", kDownload, {service.notesUrl(QStringLiteral("en_US"))}));
        seen = answerOutcome(QStringLiteral("OK"));
        dialog.exec();
        EXPECT_EQ(seen->text, kLatest);
        EXPECT_EQ(service.checks(), 2);
    });
}

// At exit the worker is stopped and joined, even with a request in flight,
// and nothing is reported.
TEST(CheckUpdate, TheWorkerStopsAtExit)
{
    uitest::runIsolated([] {
        Scenario scenario(true);
        UpdateService& service = scenario.service;
        service.answer(HttpRoute::held());
        CheckUpdateDlg dialog(nullptr);
        bool reported = false;
        QObject::connect(dialog.worker(), &_CheckUpdateThd::checkDone, &dialog, [&] { reported = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.server.heldCount() == 1; }, uitest::kEventWaitMs));
        QTimer::singleShot(0, &scenario.app, &QCoreApplication::quit);
        scenario.app.exec();
        EXPECT_TRUE(dialog.worker()->isFinished());
        EXPECT_FALSE(reported);
        // The dropped request's connection is closed by the client.
        EXPECT_TRUE(QTest::qWaitFor([&] { return service.server.heldCount() == 0; }, uitest::kEventWaitMs));
    });
}

#include "CheckUpdateTest.moc"
