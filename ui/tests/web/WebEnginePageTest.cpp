// The recommendation page object on the test site: the navigation gate and
// its signal, new windows turned into a replacement page, and the cleaned
// console lines with the script errors they report.

#include "TlsFrontend.h"
#include "WebTestSupport.h"
#include "EventWait.h"

#include <QTest>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

using tes::test::HttpRoute;
using webtest::LogCapture;

namespace {

// Every load of this page also requests "/frame", so tests can tell main-frame navigations from
// inner ones. openModel turns the result of window.open into a boolean, which a script answer can
// carry back where a window object could not.
const QByteArray kSite = R"(<!doctype html><html><body><div id="app">Models</div>
<iframe src="/frame"></iframe>
<script>function openModel() { return window.open('/second?sign=abc') !== null; }</script>
</body></html>)";

// Each test gets its own server, view and page. The page is a child of the view and lives as long
// as it does, so the raw pointer here must not be used once TearDown has reset the view.
class PageObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.isListening());
        site.route("/", HttpRoute::ok(kSite, "text/html"));
        site.route("/frame", HttpRoute::ok("<html><body>inner</body></html>", "text/html"));
        site.route("/second", HttpRoute::ok("<html><body><div id=\"app\">Second</div></body></html>", "text/html"));
        view = std::make_unique<QWebEngineView>();
        view->resize(800, 600);
        page = makePage(view.get());
        view->setPage(page);
        view->show();
        ASSERT_TRUE(uitest::waitExposed(view.get()));
    }

    void TearDown() override { view.reset(); }

    // Turns on attributes 0 to 3, which include page scripts and windows opened by scripts;
    // openModel depends on both. The parent decides the lifetime: with a null parent the caller
    // has to delete the page.
    static WebEnginePage* makePage(QObject* parent)
    {
        auto* made = new WebEnginePage(nullptr, parent);
        for (int attribute = 0; attribute < 4; ++attribute)
            made->setAttribute(attribute, true);
        return made;
    }

    tes::test::HttpTestServer site;
    std::unique_ptr<QWebEngineView> view;
    WebEnginePage* page = nullptr;
};

TEST_F(PageObject, AcceptedMainFrameNavigationsAreAnnounced)
{
    // The spy has to exist before the load starts, or the first announcement would be missed.
    QSignalSpy requested(page, &WebEnginePage::mainFrameNavigationRequested);
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // The inner frame's navigation is let through without a word.
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.count("/frame") == 1; }, uitest::kEventWaitMs));
    // Two navigations have happened by now, the page and its frame, but only one signal may have
    // come. Waiting for "/frame" first keeps this count from being taken too early.
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0].value(0).toUrl(), QUrl(site.url()));

    page->runScript(QStringLiteral("location.href = '/second'"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->url().path() == QLatin1String("/second"); }, uitest::kEventWaitMs));
    ASSERT_EQ(requested.size(), 2);
    EXPECT_EQ(requested[1].value(0).toUrl().path(), QStringLiteral("/second"));
}

TEST_F(PageObject, RefusingPageStaysWhereItIs)
{
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // The gate closes only after the first load, because the scripts below need a document to run
    // in and the final checks need a page to stay on.
    page->setAcceptNavigation(false);
    QSignalSpy requested(page, &WebEnginePage::mainFrameNavigationRequested);
    QSignalSpy replaced(page, &WebEnginePage::pageReplacementRequested);
    // (window.open answers a window before the program decides.)
    page->runScript(QStringLiteral("openModel()"));
    page->runScript(QStringLiteral("location.href = '/second'"));
    // Three ways out have now been tried: a new window, a navigation by script and a load by the
    // program. All of them aim at "/second", so a single request count covers them.
    page->load(QUrl(site.url(QStringLiteral("/second"))));
    // Both navigations were refused before they reached the server.
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("document.getElementById('app').innerText")).toString(),
              QStringLiteral("Models"));
    // A request that must not come cannot be waited for, so this pause gives a late one time to
    // show up in the counts below.
    QTest::qWait(300);
    EXPECT_EQ(site.count("/second"), 0);
    EXPECT_TRUE(requested.isEmpty());
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_EQ(page->url(), QUrl(site.url()));
}

TEST_F(PageObject, NewWindowBecomesTheReplacementPage)
{
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    WebEnginePage* replacement = nullptr;
    // The slot swaps the page inside the view while window.open is still being answered. The old
    // page is not deleted by setPage, since its parent owns it, and so it can still be compared
    // with the replacement below.
    QObject::connect(page, &WebEnginePage::pageReplacementRequested, view.get(), [&](WebEnginePage* made) {
        replacement = made;
        view->setPage(made);
    });
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("openModel()")), QVariant(true));
    // Read without any wait: the signal must have been delivered by the time the script's answer
    // is back.
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(replacement->acceptsNavigation());
    // The same parent means the view also cleans up the replacement, and the same profile means
    // that both pages share cookies and storage.
    EXPECT_EQ(replacement->parent(), page->parent());
    EXPECT_EQ(replacement->profile(), page->profile());
    // The new page may still be empty at first. Reading innerText of a missing element then
    // throws, which answers with an invalid value and so an empty string, and the poll simply
    // tries again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return webtest::evaluate(replacement, QStringLiteral("document.getElementById('app').innerText"))
                       .toString() == QLatin1String("Second");
        }, uitest::kEventWaitMs));
    EXPECT_EQ(replacement->url().path(), QStringLiteral("/second"));
    EXPECT_EQ(view->page(), replacement);
}

TEST_F(PageObject, NoWindowWithoutAView)
{
    // This page has no parent and is never set on a view, so the test deletes it itself at the
    // end.
    auto* loose = makePage(nullptr);
    ASSERT_TRUE(webtest::loadAndWait(loose, QUrl(site.url())));
    QSignalSpy replaced(loose, &WebEnginePage::pageReplacementRequested);
    loose->runScript(QStringLiteral("openModel()"));
    // The answer to this second script shows that openModel has already run, so the pause that
    // follows only has to cover late effects.
    EXPECT_EQ(webtest::evaluate(loose, QStringLiteral("'after'")).toString(), QStringLiteral("after"));
    QTest::qWait(300);
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_EQ(site.count("/second"), 0);
    delete loose;
}

TEST_F(PageObject, ConsoleErrorsAreCleanedLoggedAndReported)
{
    // The page asks for this script with a query, "/app.js?token=zzz", so that the source field of
    // the log line can be checked for cleaning as well as the message.
    site.route("/app.js", HttpRoute::ok("console.error('failed https://cdn.test/a.png?sign=1 token=abc');",
                                        "application/javascript"));
    site.route("/errors", HttpRoute::ok("<html><body><script src=\"/app.js?token=zzz\"></script></body></html>",
                                        "text/html"));
    LogCapture log;
    QSignalSpy errors(page, &WebEnginePage::pageError);
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url(QStringLiteral("/errors")))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == 1; }, uitest::kEventWaitMs));
    // Two rules show in one text: the address loses its whole query, while the loose "token=abc"
    // keeps its key and has only the value replaced.
    EXPECT_EQ(errors[0].value(0).toString(), QStringLiteral("failed https://cdn.test/a.png token=[redacted]"));
    const QStringList lines = log.linesWith(QStringLiteral("javascript level=2"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("warning [ModelRecommend] javascript level=2 source=%1 line=1 "
                                       "message=failed https://cdn.test/a.png token=[redacted]")
                            .arg(site.url(QStringLiteral("/app.js"))));

    // Warnings and plain lines report nothing.
    page->runScript(QStringLiteral("console.warn('slow'); console.log('done')"));
    // The warning is written before "done", so once this line is logged both calls have been
    // handled and the error count below is final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.linesWith(QStringLiteral("message=done")).isEmpty(); }, uitest::kEventWaitMs));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(log.linesWith(QStringLiteral("info [ModelRecommend] javascript level=0")).size(), 1);
    // A thrown error is a script error too.
    page->runScript(QStringLiteral("setTimeout(function () { throw new Error('boom'); }, 0)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == 2; }, uitest::kEventWaitMs));
    // Only the thrown text is looked for, as the words around it are the engine's.
    EXPECT_TRUE(errors[1].value(0).toString().contains(QStringLiteral("boom")));
}

// An https site whose certificate nobody vouches for: refused, logged with
// its address cleaned, reported, and then the load fails.
TEST_F(PageObject, UntrustedCertificateIsRefusedAndReported)
{
    TlsFrontend https(QStringLiteral(TES_TEST_DATA_DIR "/web/selfsigned-cert.pem"),
                      QStringLiteral(TES_TEST_DATA_DIR "/web/selfsigned-key.pem"), site.port());
    ASSERT_TRUE(https.isReady());
    LogCapture log;
    // Both signals write into one list, which records their order; two separate spies would give
    // only counts.
    QStringList order;
    QObject::connect(page, &WebEnginePage::pageError, page, [&](const QString&) { order << "pageError"; });
    QObject::connect(page, &TsWebPage::loadEnded, page, [&](bool ok) { order << (ok ? "loaded" : "failed"); });
    page->load(QUrl(https.url(QStringLiteral("/models?token=abc#top"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.contains(QLatin1String("failed")); }, 60000));
    // Comparing the whole list also rules out a second report and a load that ends well.
    EXPECT_EQ(order, QStringList({"pageError", "failed"}));
    const QStringList lines = log.linesWith(QStringLiteral("certificate_error"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("warning [ModelRecommend] certificate_error code=-")))
        << lines[0].toStdString();
    // Both the query and the fragment must be gone: "/models?token=abc#top" is logged as
    // "/models".
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" url=%1 message=").arg(https.url(QStringLiteral("/models")))))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral("token")));
    EXPECT_EQ(site.count("/models"), 0);
}

} // namespace
