// Downloads of the web layer against the test's own server: a page
// navigation that becomes a download, downloads the program starts, the
// receiver's answers, file names, and files that never stay half-written.

#include "TestSupport.h"
#include "WebTestSupport.h"
#include "EventWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <functional>

using tes::test::HttpRoute;
using webtest::LogCapture;

namespace {

// Fills the body with a repeating alphabet, so index 27 holds 'b'. A file that was cut or has a
// part missing does not compare equal to it.
QByteArray modelBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The disposition goes out exactly as given, so each test chooses its own letter case and quoting.
HttpRoute attachment(const QByteArray& body, const QByteArray& disposition, const QByteArray& type = "text/plain")
{
    HttpRoute route = HttpRoute::ok(body, type);
    route.headers.append({"Content-Disposition", disposition});
    return route;
}

// Hidden files are listed too, so a partial file under a dot name cannot go unnoticed. Sorting by
// name makes the list comparable.
QStringList filesIn(const QString& directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// What a receiver of downloadRequested saw and did.
struct Receiver
{
    // Called inside the downloadRequested signal. What it does before it returns is the receiver's
    // whole answer.
    std::function<void(TsDownloadItem*)> answer;
    // Bare pointers that are not owned here. The tests read state and names from them after the
    // items have ended.
    QList<TsDownloadItem*> items;
    // The name as it was before the answer could change it.
    QStringList announcedNames;
    // Has one entry for each finished signal, so its size also shows whether an item ended twice.
    QList<int> finishedStates;
    // Items that ended before the event loop turned after their question.
    int finishedAtOnce = 0;
    // False from the moment an item is announced until the event loop comes round again.
    bool turned = false;
};

// Gives each test its own server, folder, view and page, and records what happens to every
// download the page's profile announces. Tests replace `receiver.answer` before they start a
// download when they need another reaction than plain acceptance.
class WebDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.isListening());
        ASSERT_TRUE(folder.isValid());
        site.route("/", HttpRoute::ok("<!doctype html><html><body><div id=\"app\">Models</div></body></html>",
                                      "text/html"));
        view = std::make_unique<QWebEngineView>();
        view->resize(800, 600);
        page = new WebEnginePage(nullptr, view.get());
        view->setPage(page);
        view->show();
        ASSERT_TRUE(uitest::waitExposed(view.get()));
        // The default answer: take the file into the temporary folder under the name it came with.
        receiver.answer = [this](TsDownloadItem* item) {
            item->setDownloadDirectory(folder.path());
            item->accept();
        };
        // The handler captures the fixture but is tied to the profile, so the connection is kept
        // for TearDown() to cut.
        connection = QObject::connect(page->webProfile(), &TsWebProfile::downloadRequested, page->webProfile(),
                                      [this](TsDownloadItem* item) {
                                          receiver.items << item;
                                          receiver.announcedNames << item->downloadFileName();
                                          // Connected before the answer is given, because an item
                                          // can end inside the answer, and that end must be
                                          // counted as well.
                                          QObject::connect(item, &TsDownloadItem::finished, item, [this, item] {
                                              receiver.finishedStates << int(item->state());
                                              receiver.finishedAtOnce += receiver.turned ? 0 : 1;
                                          });
                                          // Reset before the answer, while the zero timer sets it
                                          // only on the next turn of the loop. An item cancelled
                                          // within the answer thus finishes with `turned` false
                                          // and raises finishedAtOnce to 1.
                                          receiver.turned = false;
                                          QTimer::singleShot(0, page, [this] { receiver.turned = true; });
                                          receiver.answer(item);
                                      });
    }

    void TearDown() override
    {
        // Cut before the view goes, so nothing announced during its destruction reaches the
        // receiver.
        QObject::disconnect(connection);
        view.reset();
    }

    bool waitFinished(int count = 1) const
    {
        // Counts ends of any kind, so a cancelled or interrupted item also satisfies it. The
        // caller has to check the state.
        return QTest::qWaitFor([&] { return receiver.finishedStates.size() >= count; }, 60000);
    }

    tes::test::HttpTestServer site;
    QTemporaryDir folder;
    std::unique_ptr<QWebEngineView> view;
    WebEnginePage* page = nullptr;
    Receiver receiver;
    QMetaObject::Connection connection;
};

// A main-frame response the page could show, marked as an attachment in any
// letter case, becomes a download: the page hears of the conversion, its load
// does not fail, nothing is logged, and the file arrives whole.
TEST_F(WebDownload, AttachmentNavigationBecomesADownloadWithoutAFailedLoad)
{
    const QByteArray body = modelBytes(70000);
    site.route("/get/chair", attachment(body, "ATTACHMENT; filename=\"chair.zip\""));
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));

    // The log and the spies start after the first page has loaded, so they hold only what the
    // conversion caused.
    LogCapture log;
    QSignalSpy converted(page, &TsWebPage::navigationConvertedToDownload);
    QSignalSpy ended(page, &TsWebPage::loadEnded);
    QSignalSpy urlChanged(page, &QWebEnginePage::urlChanged);
    page->runScript(QStringLiteral("location.href = '/get/chair?sign=abc'"));
    ASSERT_TRUE(waitFinished());
    // A load end that was on its way shows by the next script answer.
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("document.getElementById('app').innerText")).toString(),
              QStringLiteral("Models"));

    EXPECT_EQ(converted.size(), 1);
    // Whether a load end comes at all is left open, but one that comes must report success.
    for (const QList<QVariant>& end : ended)
        EXPECT_TRUE(end.value(0).toBool());
    EXPECT_EQ(urlChanged.size(), 0);
    EXPECT_EQ(page->url(), QUrl(site.url()));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    ASSERT_EQ(receiver.items.size(), 1);
    EXPECT_TRUE(receiver.items[0]->isNavigation());
    EXPECT_EQ(receiver.items[0]->page(), page);
    EXPECT_EQ(receiver.finishedStates, QList<int>({TsDownloadItem::DownloadCompleted}));
    EXPECT_EQ(receiver.announcedNames, QStringList({"chair.zip"}));
    QFile file(folder.filePath(QStringLiteral("chair.zip")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
}

// The same as the first address a fresh page loads.
TEST_F(WebDownload, AttachmentAsTheFirstLoadFailsNothing)
{
    // Mixed letter case and a file name without quotes, where the test above has capitals and
    // quotes.
    site.route("/get/table", attachment(modelBytes(1000), "Attachment; filename=table.stl"));
    QSignalSpy converted(page, &TsWebPage::navigationConvertedToDownload);
    QSignalSpy ended(page, &TsWebPage::loadEnded);
    page->load(QUrl(site.url(QStringLiteral("/get/table"))));
    ASSERT_TRUE(waitFinished());
    // An ordinary load afterwards gives a late failure of the first one time to reach the spy. Its
    // own end is recorded there too and must be a success.
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    EXPECT_EQ(converted.size(), 1);
    for (const QList<QVariant>& end : ended)
        EXPECT_TRUE(end.value(0).toBool());
    EXPECT_EQ(filesIn(folder.path()), QStringList({"table.stl"}));
}

// A download the program asks for is no navigation, takes the first free
// name, and reports its progress before its single end.
TEST_F(WebDownload, RequestedDownloadTakesTheFirstFreeName)
{
    const QByteArray body = modelBytes(300000);
    site.route("/files/model.zip", HttpRoute::ok(body, "application/zip"));
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // With both names taken, the first free one is model (2).zip.
    for (const char* name : {"model.zip", "model (1).zip"}) {
        QFile old(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QList<qint64> received;
    receiver.answer = [&](TsDownloadItem* item) {
        // Connected before accept(), so no early report is lost. `received` belongs to the test
        // and outlives the download.
        QObject::connect(item, &TsDownloadItem::downloadProgress, item,
                         [&](qint64 bytes, qint64) { received << bytes; });
        item->setDownloadDirectory(folder.path());
        // Handing back the item's own proposal must not turn off the numbering: the name still
        // ends as model (2).zip.
        item->setDownloadFileName(item->downloadFileName());
        item->accept();
    };
    QSignalSpy converted(page, &TsWebPage::navigationConvertedToDownload);
    page->download(QUrl(site.url(QStringLiteral("/files/model.zip"))));
    ASSERT_TRUE(waitFinished());
    // Leaves time for a second finished signal, which the list of states would then show.
    QTest::qWait(100);

    ASSERT_EQ(receiver.items.size(), 1);
    TsDownloadItem* item = receiver.items[0];
    EXPECT_FALSE(item->isNavigation());
    EXPECT_EQ(converted.size(), 0);
    EXPECT_EQ(item->downloadFileName(), QStringLiteral("model (2).zip"));
    EXPECT_EQ(receiver.finishedStates, QList<int>({TsDownloadItem::DownloadCompleted}));
    ASSERT_FALSE(received.isEmpty());
    // The last report must cover the whole body, 300000 bytes.
    EXPECT_EQ(received.last(), body.size());
    QFile file(folder.filePath(QStringLiteral("model (2).zip")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);

    // Once ended, nothing changes it.
    item->cancel();
    item->complete(false);
    EXPECT_EQ(item->state(), TsDownloadItem::DownloadCompleted);
    EXPECT_EQ(receiver.finishedStates.size(), 1);
    // The late cancel must not delete the finished file either.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("model (2).zip"))));
}

// How the receiver answers decides the item's end.
struct AnswerCase
{
    // Also names the test instance, so it has to be unique and consist of letters and digits.
    const char* name;
    // Answers the item; `folder` is a usable directory.
    std::function<void(TsDownloadItem* item, const QString& folder)> answer;
    TsDownloadItem::DownloadState end;
    // True when the end comes while the answer is still being given or before the loop turns. An
    // item that fails on its folder ends later and has false here.
    bool endsAtOnce;
    // Paths relative to the folder, sorted and with subfolders, as the test collects them.
    // Left-over directories do not count.
    QStringList files;
};

class DownloadAnswers : public WebDownload, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(DownloadAnswers, EndAsTheReceiverDecided)
{
    const AnswerCase& c = GetParam();
    site.route("/files/part.stl", HttpRoute::ok(modelBytes(5000), "application/octet-stream"));
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // The fixture's default answer is replaced before the download starts, so the row alone
    // decides.
    receiver.answer = [&](TsDownloadItem* item) { c.answer(item, folder.path()); };
    page->download(QUrl(site.url(QStringLiteral("/files/part.stl"))));
    ASSERT_TRUE(waitFinished());
    ASSERT_EQ(receiver.items.size(), 1);
    EXPECT_EQ(receiver.items[0]->state(), c.end);
    EXPECT_EQ(receiver.finishedAtOnce, c.endsAtOnce ? 1 : 0);
    // Later engine news changes nothing.
    QTest::qWait(300);
    // Read again after the wait: neither a second end nor a change of state may have come from the
    // engine by then.
    EXPECT_EQ(receiver.finishedStates.size(), 1);
    EXPECT_EQ(receiver.items[0]->state(), c.end);
    QStringList files;
    // Searches hidden files and subfolders too, so a partial file left anywhere below the folder
    // breaks the comparison.
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder.path()).relativeFilePath(it.next());
    files.sort();
    EXPECT_EQ(files, c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DownloadAnswers,
    ::testing::Values(
        AnswerCase{"NotAccepted", [](TsDownloadItem*, const QString&) {}, TsDownloadItem::DownloadCancelled, true, {}},
        AnswerCase{"Cancelled", [](TsDownloadItem* item, const QString&) { item->cancel(); },
                   TsDownloadItem::DownloadCancelled, true, {}},
        AnswerCase{"MissingParentsAreMade",
                   [](TsDownloadItem* item, const QString& folder) {
                       item->setDownloadDirectory(folder + QStringLiteral("/a/b"));
                       item->accept();
                   },
                   TsDownloadItem::DownloadCompleted, false, {"a/b/part.stl"}},
        AnswerCase{"DirectoryUnderAFile",
                   [](TsDownloadItem* item, const QString& folder) {
                       // An ordinary file takes the place where a parent directory would be
                       // needed, so blocker/sub cannot be made. That empty file is also the only
                       // one expected afterwards.
                       QFile blocker(folder + QStringLiteral("/blocker"));
                       blocker.open(QIODevice::WriteOnly);
                       item->setDownloadDirectory(folder + QStringLiteral("/blocker/sub"));
                       item->accept();
                       // Not during the call: one event-loop turn later.
                       EXPECT_EQ(item->state(), TsDownloadItem::DownloadRequested);
                   },
                   TsDownloadItem::DownloadInterrupted, false, {"blocker"}},
        AnswerCase{"RenamedWithFolders",
                   [](TsDownloadItem* item, const QString& folder) {
                       item->setDownloadDirectory(folder);
                       // Only the last component counts. The file must appear as seat.stl in the
                       // chosen folder, and the path that leads out of it has no effect.
                       item->setDownloadFileName(QStringLiteral("../../elsewhere/seat.stl"));
                       item->accept();
                   },
                   TsDownloadItem::DownloadCompleted, false, {"seat.stl"}}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A cancel while the body still comes, and a connection that closes in the
// middle of the body: no file stays behind.
TEST_F(WebDownload, CancelMidwayLeavesNoFile)
{
    HttpRoute slow = HttpRoute::ok(modelBytes(2000000), "application/zip");
    // Holds the answer back after 100000 of 2000000 bytes, so the download cannot complete before
    // the test cancels it.
    slow.holdAfter = 100000;
    site.route("/files/big.zip", slow);
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    qint64 seen = 0;
    receiver.answer = [&](TsDownloadItem* item) {
        QObject::connect(item, &TsDownloadItem::downloadProgress, item, [&](qint64 bytes, qint64) { seen = bytes; });
        item->setDownloadDirectory(folder.path());
        item->accept();
    };
    page->download(QUrl(site.url(QStringLiteral("/files/big.zip"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen > 0; }, 60000));
    // Progress alone does not prove that a file exists. The cancel is tested only once there is
    // something on the disk to remove.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filesIn(folder.path()).isEmpty(); }, 60000));
    ASSERT_EQ(receiver.items.size(), 1);
    receiver.items[0]->cancel();
    // No event loop runs between the cancel and this line, so the finished signal must come from
    // within cancel() itself.
    EXPECT_EQ(receiver.finishedStates, QList<int>({TsDownloadItem::DownloadCancelled}));
    site.releaseHeld(HttpRoute::closed());
    // The file may go a little later than the state changes, so its removal is polled. The look
    // after the next wait catches one that comes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return filesIn(folder.path()).isEmpty(); }, uitest::kEventWaitMs))
        << filesIn(folder.path()).join(',').toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());
    EXPECT_EQ(receiver.finishedStates.size(), 1);
}

// Qt WebEngine 5.15 may crash in its own teardown at exit once a download
// was interrupted (seen with Qt's classes alone), so this case runs in a
// child process that ends without it. The view and page are made in the
// child only: the parent waits for the child outside its event loop, where a
// shown web view of its own would sit unserved and then be torn down.
class WebDownloadInChild : public WebDownload
{
protected:
    // Empty, so that the parent makes no view. The child calls the base version itself.
    void SetUp() override {}
    // Empty as well: the parent has set up nothing that would need undoing.
    void TearDown() override {}
};

TEST_F(WebDownloadInChild, ConnectionClosedMidBodyLeavesNoFile)
{
    uitest::runIsolated([this] {
        WebDownload::SetUp();
        // An ASSERT that fails inside SetUp() returns from that function only. Without this check
        // the body would go on with a page that may not exist.
        if (HasFatalFailure())
            return;
        HttpRoute cut = HttpRoute::ok(modelBytes(500000), "application/zip");
        // The body ends after 120000 of the 500000 bytes, so the download has begun when the
        // connection closes.
        cut.truncateAt = 120000;
        site.route("/files/cut.zip", cut);
        ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
        LogCapture log;
        // The address carries a query whose value is looked for in the log line below: the message
        // must not repeat it.
        page->download(QUrl(site.url(QStringLiteral("/files/cut.zip?token=secret"))));
        ASSERT_TRUE(waitFinished());
        EXPECT_EQ(receiver.finishedStates, QList<int>({TsDownloadItem::DownloadInterrupted}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return filesIn(folder.path()).isEmpty(); }, uitest::kEventWaitMs))
            << filesIn(folder.path()).join(',').toStdString();
        const QStringList failed = log.linesWith(QStringLiteral("[ModelRecommend] web download failed:"));
        // Exactly one line for one failure. The ASSERT also guards the access to the first
        // element.
        ASSERT_EQ(failed.size(), 1);
        EXPECT_FALSE(failed[0].contains(QStringLiteral("secret")));
        // Chromium's own retries end too: no file comes back.
        QTest::qWait(500);
        EXPECT_TRUE(filesIn(folder.path()).isEmpty());
        EXPECT_EQ(receiver.finishedStates.size(), 1);
    });
}

// The name is cut at the last slash. An empty rest, "." or ".." gives model.zip, so "a/.." does
// too, while "..hidden" is an ordinary name and stays.
TEST(DownloadNames, LastComponentOrModelZip)
{
    const struct
    {
        const char* given;
        const char* safe;
    } cases[] = {
        {"chair.zip", "chair.zip"}, {"models/chair.zip", "chair.zip"}, {"/abs/path/seat.stl", "seat.stl"},
        {"folder/", "model.zip"},   {".", "model.zip"},                {"..", "model.zip"},
        {"", "model.zip"},          {"a/..", "model.zip"},             {"..hidden", "..hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeDownloadFileName(QString::fromUtf8(c.given)), QString::fromUtf8(c.safe)) << c.given;
}

// Checks the numbering against real files, adding them step by step, since a name counts as taken
// only when it exists in the folder.
TEST(DownloadNames, FirstFreeNumberBeforeTheSuffix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Makes an empty file and returns whether that worked, so each step can be asserted.
    const auto touch = [&](const char* name) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        return file.open(QIODevice::WriteOnly);
    };
    EXPECT_EQ(uniqueDownloadFileName(dir.path(), QStringLiteral("model.zip")), QStringLiteral("model.zip"));
    ASSERT_TRUE(touch("model.zip"));
    ASSERT_TRUE(touch("model (1).zip"));
    EXPECT_EQ(uniqueDownloadFileName(dir.path(), QStringLiteral("model.zip")), QStringLiteral("model (2).zip"));
    ASSERT_TRUE(touch("readme"));
    // Without a suffix the number goes to the end.
    EXPECT_EQ(uniqueDownloadFileName(dir.path(), QStringLiteral("readme")), QStringLiteral("readme (1)"));
    ASSERT_TRUE(touch("chair.tar.gz"));
    // Only the part after the last dot is the suffix, so the number lands between .tar and .gz.
    EXPECT_EQ(uniqueDownloadFileName(dir.path(), QStringLiteral("chair.tar.gz")), QStringLiteral("chair.tar (1).gz"));
}

} // namespace
