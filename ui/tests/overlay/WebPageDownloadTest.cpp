// The page bridge's downloads with the real workspace: the site's buttons
// call "cppObject" through the web channel; files land where the user picks
// or in Downloads, "open" unpacks and loads them through the load
// controller, and the network check cancels a stalled download.

#include "TestZip.h"
#include "EventWait.h"
#include "WebPageFixture.h"

#include "back/PathMgr.h"
#include "core/GraphMgr.h"
#include "overlay/WebPageWgt/WebEnginePage.h"
#include "print/TaskAbortMgr.h"
#include "task/TaskBase.h"
#include "task/TaskMgr.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using webtest::site;
using State = WebPageWgt::LoadState;

// Takes the addresses the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

namespace {

QString downloads()
{
    return PathMgr::inst().tempDir + QStringLiteral("/Downloads");
}

// A body that stops after its first `sent` bytes, the connection kept open.
tes::test::HttpRoute stalled(const QByteArray& body, int sent)
{
    tes::test::HttpRoute route = tes::test::HttpRoute::ok(body, "application/zip");
    route.holdAfter = sent;
    return route;
}

tes::test::HttpRoute attachment(const QByteArray& body, const QByteArray& name)
{
    tes::test::HttpRoute route = webtest::uncached(body, "application/octet-stream");
    route.headers.append(qMakePair(QByteArray("Content-Disposition"), "attachment; filename=\"" + name + "\""));
    return route;
}

// Picks `folder` in the folder dialog that opens next; `then` runs before
// the dialog is accepted (to arm the next answer).
std::shared_ptr<uitest::SeenDialog> chooseFolder(const QString& folder, std::function<void()> then = {})
{
    return uitest::onNextModal([folder, then](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), "Download");
        files->setDirectory(folder);
        if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->clear();
        if (then)
            then();
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
}

QStringList modelNames()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getAllModelList(models);
    QStringList names;
    for (const graph::ModelPtr& model : models)
        names << GraphMgr::inst().getModelName(model);
    return names;
}

// Keeps the general worker busy, as a model load would.
class BusyTask : public TaskBase
{
public:
    void run() override
    {
        m_started = true;
        while (!m_release)
            QThread::msleep(5);
    }
    QString description() override { return QStringLiteral("Busy"); }
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_release{false};
};

WebPageWgt::Timings unreachedLoadLimit()
{
    WebPageWgt::Timings timings;
    timings.loadLimitMs = 3600 * 1000;
    return timings;
}

class ModelDownload : public testing::Test
{
protected:
    void SetUp() override
    {
        // The seat is a small model: the load asks whether to scale it up. No.
        QObject::connect(&m_decline, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == QLatin1String("smallColorModelDialog"))
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        m_decline.start(100);
        // The site's page must load whatever the machine's load.
        WebPageWgt::setTimings(unreachedLoadLimit());
        QDir(downloads()).removeRecursively();
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        webtest::serveSite();
        webtest::logLines().clear();
        page = webtest::showPage();
        ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
        ASSERT_TRUE(webtest::waitBridge(*page));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        page.reset();
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, uitest::kEventWaitMs));
        WebPageWgt::setTimings(WebPageWgt::Timings());
    }

    void click(const QString& action, const QString& url)
    {
        webtest::runScript(*page, QStringLiteral("click('%1', '%2'); true").arg(action, url));
    }

    std::unique_ptr<WebPageWgt> page;
    UrlCatcher catcher;
    QTimer m_decline;
};

TEST_F(ModelDownload, DownloadGoesToThePickedFolderAndYesOpensIt)
{
    QTemporaryDir target;
    const QByteArray zip = webtest::readFile(TES_TEST_DATA_DIR "/stl/Wuson.stl");
    site().route("/files/chair.zip", attachment(zip, "chair.zip"));
    webtest::StdoutCapture out;
    for (const char* expected : {"chair.zip", "chair (1).zip"}) {
        SCOPED_TRACE(expected);
        catcher.opened.clear();
        std::shared_ptr<uitest::SeenDialog> question;
        auto folder = chooseFolder(target.path(), [&] { question = uitest::answerNextModal("Yes"); });
        click("download", site().url("/files/chair.zip?sign=s3cret"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.opened.isEmpty(); }, uitest::kEventWaitMs)) << out.text();
        EXPECT_TRUE(folder->seen);
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text, "Download finished!Do you want to open folder?");
        EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(target.path())});
        EXPECT_EQ(webtest::readFile(target.filePath(expected)), zip);
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, uitest::kEventWaitMs));
    }
    EXPECT_NE(out.text().find("saveDir: " + target.path().toStdString()), std::string::npos);
    EXPECT_NE(out.text().find("download done"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(downloads() + "/chair.zip"));
    // The signed query never reaches the log.
    for (const QString& line : webtest::logLines())
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
    EXPECT_TRUE(modelNames().isEmpty());
}

TEST_F(ModelDownload, CancelledFolderDialogWritesNothingAndTheNextClickIsAccepted)
{
    QTemporaryDir target;
    site().route("/files/m.stl", attachment(webtest::readFile(TES_TEST_DATA_DIR "/stl/triangle.stl"), "m.stl"));
    auto escaped = uitest::answerNextModal(QString());
    click("download", site().url("/files/m.stl"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return escaped->seen; }, uitest::kEventWaitMs));
    QTest::qWait(500);
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloads() + "/m.stl"));
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    // At once, no busy message: the folder dialog comes again.
    auto question = std::make_shared<uitest::SeenDialog>();
    auto folder = chooseFolder(target.path(), [&] { question = uitest::answerNextModal("No"); });
    click("download", site().url("/files/m.stl"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target.filePath("m.stl")) && question->seen; }, uitest::kEventWaitMs));
    EXPECT_TRUE(folder->seen);
    EXPECT_TRUE(catcher.opened.isEmpty()); // No opens nothing
}

struct OpenCase
{
    const char* name;
    QByteArray file;
    std::function<bool(const QString&)> write;
    QStringList models;  // names added to the workspace
    const char* warning; // the box shown, or nullptr
    const char* printed; // a line on standard output, or nullptr
};

TEST_F(ModelDownload, OpenUnpacksAndLoadsTheModelsIntoTheWorkspace)
{
    QTemporaryDir source;
    const QString outside = QDir(PathMgr::inst().tempDir).filePath("evil.stl");
    const QByteArray stl = webtest::readFile(TES_TEST_DATA_DIR "/stl/triangle.stl");
    const OpenCase cases[] = {
        {"chair archive", "chair.zip", [](const QString& p) { return webtest::writeChairZip(p); }, {"seat.stl"}, nullptr,
         nullptr},
        {"model file in capitals", "3DSMaxExport.STL",
         [](const QString& p) { return QFile::copy(TES_TEST_DATA_DIR "/stl/3DSMaxExport.STL", p); },
         {"3DSMaxExport.STL"}, nullptr, nullptr},
        {"no model", "docs.zip", [](const QString& p) { return webtest::writeZip(p, {{"readme.txt", "nothing"}}); },
         {}, "The downloaded model is empty!", nullptr},
        {"dot-dot entry", "evil.zip",
         [stl](const QString& p) { return webtest::writeZip(p, {{"ok.stl", stl}, {"../../evil.stl", stl}}); }, {},
         nullptr, "download failed: unzipPath empty"},
        {"absolute entry", "abs.zip",
         [stl, outside](const QString& p) { return webtest::writeZip(p, {{QFile::encodeName(outside), stl}}); }, {},
         nullptr, "download failed: unzipPath empty"},
        {"symlink entry", "link.zip",
         [stl](const QString& p) {
             return webtest::writeZip(p, {{"up", "..", true}, {"up/evil.stl", stl}});
         },
         {}, nullptr, "download failed: unzipPath empty"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        const QString path = source.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(c.write(path));
        site().route("/files/" + c.file, attachment(webtest::readFile(path), c.file));
        webtest::StdoutCapture out;
        std::shared_ptr<uitest::SeenDialog> box = c.warning ? uitest::answerNextModal("OK") : nullptr;
        click("open", site().url("/files/" + QString::fromLatin1(c.file)));
        if (!c.models.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return modelNames().size() == c.models.size(); }, 60000)) << out.text();
            EXPECT_EQ(modelNames(), c.models);
        } else if (c.warning) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->seen; }, 60000)) << out.text();
            EXPECT_EQ(box->text, c.warning);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return out.text().find(c.printed) != std::string::npos; }, 60000))
                << out.text();
            EXPECT_TRUE(webtest::logged("[ModelRecommend] download extraction failed: " + QString::fromLatin1(c.file)));
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        QTest::qWait(300);
        EXPECT_EQ(modelNames(), c.models);
        EXPECT_TRUE(QFileInfo::exists(downloads() + "/" + c.file));
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_FALSE(QFileInfo::exists(PathMgr::inst().tempDir + "/ok.stl"));
    }
    // The archive was unpacked beside it; the macOS fork stayed unloaded.
    EXPECT_TRUE(QFileInfo::exists(downloads() + "/chair/chair/seat.stl"));
    EXPECT_TRUE(QFileInfo::exists(downloads() + "/chair/__MACOSX/chair/._seat.stl"));
    EXPECT_FALSE(QFileInfo::exists(downloads() + "/3DSMaxExport"));
}

TEST_F(ModelDownload, DownloadsFolderKeepsTheTenNewestFilesAfterAnOpen)
{
    ASSERT_TRUE(QDir().mkpath(downloads()));
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    for (int i = 0; i < 11; ++i) {
        const QString name = QStringLiteral("old%1").arg(i, 2, 10, QLatin1Char('0'));
        QFile file(downloads() + "/" + name + ".zip");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.flush());
        ASSERT_TRUE(file.setFileTime(old.addSecs(60 * i), QFileDevice::FileModificationTime));
        ASSERT_TRUE(QDir().mkpath(downloads() + "/" + name + "/inner"));
    }
    QTemporaryDir source;
    ASSERT_TRUE(webtest::writeChairZip(source.filePath("chair.zip")));
    site().route("/files/chair.zip", attachment(webtest::readFile(source.filePath("chair.zip")), "chair.zip"));
    click("open", site().url("/files/chair.zip"));
    ASSERT_TRUE(QTest::qWaitFor([] { return modelNames() == QStringList{"seat.stl"}; }, 60000))
        << modelNames().join(',').toStdString();
    QStringList files = QDir(downloads()).entryList(QDir::Files);
    files.sort();
    QStringList expected{"chair.zip"};
    for (int i = 2; i < 11; ++i)
        expected << QStringLiteral("old%1.zip").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(files, expected);
    EXPECT_FALSE(QFileInfo::exists(downloads() + "/old00"));
    EXPECT_FALSE(QFileInfo::exists(downloads() + "/old01"));
    EXPECT_TRUE(QFileInfo::exists(downloads() + "/old02/inner"));
    EXPECT_TRUE(QFileInfo::exists(downloads() + "/chair/chair/seat.stl"));
}

TEST_F(ModelDownload, BusyClicksAndAnAbortedDownloadLoadNothing)
{
    const QByteArray big(200000, 'x');
    site().route("/files/big.zip", stalled(big, 4000));
    webtest::StdoutCapture out;
    // A second click at once is only logged; one after a second is answered.
    auto unexpected = uitest::answerNextModal("OK", 2000);
    // Both clicks in one script: two round trips to the page could take more
    // than the second on a loaded machine.
    webtest::runScript(*page, QStringLiteral("click('open', '%1'); click('download', '%1'); true")
                                  .arg(site().url("/files/big.zip")));
    ASSERT_TRUE(QTest::qWaitFor([] { return webtest::logged("ms), ignore"); }, uitest::kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return TaskMgr::inst().isBusy(); }, uitest::kEventWaitMs)) << out.text();
    EXPECT_TRUE(webtest::logged("continus click ("));
    QTest::qWait(2200);
    EXPECT_FALSE(unexpected->seen);
    auto busy = uitest::answerNextModal("OK");
    click("open", site().url("/files/big.zip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(busy->text, "There are unfinished download tasks, please download and try again after completion!");
    EXPECT_NE(out.text().find("download is busy: "), std::string::npos);

    // The status bar's abort cancels the download; nothing is loaded.
    EXPECT_TRUE(TaskAbortMgr::inst().abortAll());
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.text().find("web download cancel") != std::string::npos; }, uitest::kEventWaitMs))
        << out.text();
    QTest::qWait(500);
    EXPECT_TRUE(modelNames().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloads() + "/big.zip"));
    site().releaseHeld(tes::test::HttpRoute::closed());

    // Another general task running: "open" is refused with the message.
    BusyTask task;
    ASSERT_TRUE(TaskMgr::inst().doTask(&task));
    ASSERT_TRUE(QTest::qWaitFor([&] { return task.m_started.load(); }, uitest::kEventWaitMs));
    auto refused = uitest::answerNextModal("OK");
    click("open", site().url("/files/big.zip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(refused->text, "There are unfinished download tasks, please download and try again after completion!");
    task.m_release = true;
    ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, uitest::kEventWaitMs));
}

TEST_F(ModelDownload, NetworkChecksUnansweredDuringAStalledDownloadCancelItAtTheThird)
{
    WebPageWgt::Timings timings = unreachedLoadLimit();
    timings.netCheckMs = 400;
    timings.netCheckLimitMs = 600;
    WebPageWgt::setTimings(timings);
    // The page is built; its timers take the new limits at the download.
    site().route("/site/", tes::test::HttpRoute::held());
    site().route("/files/big.zip", stalled(QByteArray(200000, 'x'), 4000));
    site().clearRequests();
    webtest::StdoutCapture out;
    auto warning = uitest::answerNextModal("OK");
    click("open", site().url("/files/big.zip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return warning->seen; }, uitest::kEventWaitMs)) << out.text();
    EXPECT_EQ(warning->text, "Network exception, please check the network and try again!");
    const std::string printed = out.text();
    EXPECT_NE(printed.find("m_checkFailedCnt: 3"), std::string::npos) << printed;
    EXPECT_NE(printed.find("web download cancel"), std::string::npos) << printed;
    int heads = 0;
    for (const tes::test::HttpRequest& request : site().requests())
        heads += request.method == "HEAD" && request.path == "/site/" ? 1 : 0;
    EXPECT_EQ(heads, 3);
    EXPECT_FALSE(QFileInfo::exists(downloads() + "/big.zip"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, uitest::kEventWaitMs));
    // The check stopped with the download: no more requests, no more boxes.
    auto late = uitest::answerNextModal("OK", 2500);
    QTest::qWait(2600);
    EXPECT_FALSE(late->seen);
    site().releaseHeld(tes::test::HttpRoute::closed());
    EXPECT_TRUE(modelNames().isEmpty());
}

TEST_F(ModelDownload, OriginPagesOpenOnlyWebAddressesAndForeignPagesReachNothing)
{
    click("origin_url", "https://models.example/item/7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.opened.isEmpty(); }, uitest::kEventWaitMs));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("https://models.example/item/7")});
    catcher.opened.clear();
    click("origin_url", "file:///etc/passwd");
    ASSERT_TRUE(QTest::qWaitFor([] { return webtest::logged("reason=unsupported_url"); }, uitest::kEventWaitMs));
    click("open", "file:///etc/hostname");
    QTest::qWait(500);
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_FALSE(TaskMgr::inst().isBusy());

    // A page of another origin gets no bridge at all.
    webtest::foreign().route("/other/", webtest::uncached(webtest::sitePage(), "text/html"));
    webtest::runScript(*page, QStringLiteral("location.href = '%1'").arg(webtest::foreign().url("/other/")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentPage()->url().port() == webtest::foreign().port(); }, uitest::kEventWaitMs));
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
    QTest::qWait(500);
    EXPECT_FALSE(webtest::runScript(*page, "window.bridgeReady === true").toBool());
    site().route("/files/m.stl", attachment("solid m\nendsolid m\n", "m.stl"));
    webtest::runScript(*page, QStringLiteral("try { click('open', '%1'); } catch (e) {} true").arg(site().url("/files/m.stl")));
    QTest::qWait(1000);
    EXPECT_EQ(site().count("/files/m.stl"), 0);
    EXPECT_FALSE(QFileInfo::exists(downloads() + "/m.stl"));
}

} // namespace

#include "WebPageDownloadTest.moc"
