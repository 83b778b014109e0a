// The recommendation page's loading: states, the status card, the request
// log of the site, the version message and the identity.

#include "WebPageFixture.h"

#include "back/ConfigMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/WebPageWgt/WebEnginePage.h"
#include "overlay/WebPageWgt/WebView.h"
#include "EventWait.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

using webtest::site;
using State = WebPageWgt::LoadState;

namespace {

class RecommendationPage : public testing::Test
{
protected:
    void SetUp() override
    {
        // Loads that must succeed never meet the limit, however slow the
        // machine; tests of the limit shorten it only where the site holds
        // its answer for good.
        setLoadLimit(kUnreachedLimitMs);
        ConfigMgr::general().language = QStringLiteral("en_US");
        webtest::serveSite();
        webtest::logLines().clear();
    }
    void TearDown() override { WebPageWgt::setTimings(WebPageWgt::Timings()); }

    static constexpr int kUnreachedLimitMs = 3600 * 1000;
    static void setLoadLimit(int ms)
    {
        WebPageWgt::Timings timings;
        timings.loadLimitMs = ms;
        WebPageWgt::setTimings(timings);
    }

    static QString title(WebPageWgt& page)
    {
        return page.findChild<QLabel*>(QStringLiteral("modelRecommendationStatusTitle"))->text();
    }
    static QString message(WebPageWgt& page)
    {
        return page.findChild<QLabel*>(QStringLiteral("modelRecommendationStatusMessage"))->text();
    }
    static bool retryShown(WebPageWgt& page)
    {
        return page.findChild<QPushButton*>(QStringLiteral("modelRecommendationRetry"))->isVisible();
    }
    static bool cardShown(WebPageWgt& page)
    {
        return page.findChild<QWidget*>(QStringLiteral("modelRecommendationStatus"))->isVisible();
    }
};

TEST_F(RecommendationPage, FirstShowLoadsTheBaseAddressWithTheLanguageAndUncoversTheSite)
{
    auto page = webtest::showPage();
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded)) << webtest::logLines().join('\n').toStdString();
    EXPECT_EQ(webtest::targetsOf("/site/"), QList<QByteArray>{"/site/?lang=en"});
    EXPECT_FALSE(cardShown(*page));
    EXPECT_TRUE(webtest::logged("[ModelRecommend] request url=" + webtest::baseUrl() + " language=en"));
    EXPECT_TRUE(webtest::logged("[ModelRecommend] load_ready"));
    EXPECT_TRUE(webtest::waitBridge(*page));
    // No query in any log line.
    for (const QString& line : webtest::logLines())
        EXPECT_FALSE(line.contains("lang=")) << line.toStdString();
}


// The site records every window message it gets as GET /record.
int versionMessages()
{
    int n = 0;
    for (const QByteArray& target : webtest::targetsOf("/record"))
        n += target == "/record?command=set_app_version&version=1.7.0&seq=10002" ? 1 : 0;
    return n;
}

// The site's script builds its bridge at once: the first document must find
// the transport from its first line, so the page that has shown nothing yet
// holds the channel while the site's answer is still on its way (here held,
// so nothing has committed), not only from the commit on.
TEST_F(RecommendationPage, TheFirstDocumentFindsTheBridgeFromItsFirstScript)
{
    site().route("/site/", tes::test::HttpRoute::held());
    auto page = webtest::showPage();
    ASSERT_TRUE(QTest::qWaitFor([] { return site().heldCount() == 1; }, uitest::kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->currentPage()->webChannel() != nullptr; }, uitest::kEventWaitMs))
        << "no channel before the first document commits";
    site().releaseHeld(webtest::uncached(webtest::sitePage(), "text/html; charset=utf-8"));
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
    EXPECT_TRUE(webtest::waitBridge(*page));
}

TEST_F(RecommendationPage, VersionMessageAfterTheLoadAndOnEveryShowNeverToAForeignSite)
{
    auto page = webtest::showPage();
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
    ASSERT_TRUE(QTest::qWaitFor([] { return versionMessages() == 1; }, uitest::kEventWaitMs))
        << site().requestedTargets().join(' ').toStdString() << webtest::logLines().join('\n').toStdString();
    for (int shows = 2; shows <= 3; ++shows) {
        page->hide();
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return versionMessages() == shows; }, uitest::kEventWaitMs)) << versionMessages();
    }
    // The site sends the user to a page of another origin: it hears nothing.
    webtest::foreign().route("/other/", webtest::uncached(webtest::sitePage(), "text/html"));
    webtest::foreign().route("/record", webtest::uncached("", "text/plain"));
    webtest::runScript(*page, QStringLiteral("location.href = '%1'").arg(webtest::foreign().url("/other/")));
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentPage()->url().port() == webtest::foreign().port(); }, uitest::kEventWaitMs));
    page->hide();
    page->show();
    QTest::qWait(1500);
    EXPECT_EQ(webtest::foreign().count("/record"), 0);
    // Nor does it reach the bridge there.
    EXPECT_FALSE(webtest::runScript(*page, "window.bridgeReady === true").toBool());
    EXPECT_EQ(versionMessages(), 3);
}

struct UrlCase
{
    const char* name;
    const char* language;
    QStringList addresses; // given in turn; "%1" is the site's address
    bool settle;           // each load ends before the next address
    QList<QByteArray> targets;
    State state;
    const char* reason; // logged load_failed reason, or nullptr
};

TEST_F(RecommendationPage, AddressEdgeCasesAndTheSitesRequestLog)
{
    const UrlCase cases[] = {
        {"ftp", "en_US", {"ftp://host/x"}, false, {}, State::Failed, "invalid_url"},
        {"scheme only", "en_US", {"https://"}, false, {}, State::Failed, "invalid_url"},
        {"spaces", "en_US", {"   "}, false, {}, State::Failed, "invalid_url"},
        {"language replaces lang", "zh_CN", {"%1?lang=de&x=1"}, false, {"/site/?x=1&lang=zh"}, State::Loaded, nullptr},
        {"repeat while loading", "en_US", {"%1", " %1 "}, false, {"/site/?lang=en"}, State::Loaded, nullptr},
        {"again after a failure", "en_US", {"%1", "ftp://h/", "%1"}, true, {"/site/?lang=en", "/site/?lang=en"},
         State::Loaded, "invalid_url"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigMgr::general().language = QString::fromLatin1(c.language);
        // A slow site: a repeat arrives while the first load runs.
        tes::test::HttpRoute slow = webtest::uncached(webtest::sitePage(), "text/html");
        slow.delayMs = 800;
        site().route("/site/", slow);
        site().clearRequests();
        webtest::logLines().clear();
        WebPageWgt page(nullptr, nullptr);
        page.resize(800, 600);
        for (const QString& address : c.addresses) {
            page.updateUrl(address.contains("%1") ? address.arg(webtest::baseUrl()) : address);
            if (c.settle) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return page.loadState() != State::Loading; }, uitest::kEventWaitMs));
            }
        }
        if (c.state == State::Failed) {
            // At once, nothing requested, the card tells why.
            EXPECT_EQ(page.loadState(), State::Failed);
            EXPECT_EQ(title(page), "Unable to load model recommendations");
            EXPECT_EQ(message(page), "Please check your network connection and try again.");
            EXPECT_FALSE(page.findChild<QPushButton*>("modelRecommendationRetry")->isHidden());
            EXPECT_TRUE(page.findChild<QProgressBar*>("modelRecommendationLoadProgress")->isHidden());
            QTest::qWait(300);
        } else {
            EXPECT_TRUE(webtest::waitState(page, c.state)) << webtest::logLines().join('\n').toStdString();
        }
        EXPECT_EQ(webtest::targetsOf("/site/"), c.targets);
        if (c.reason) {
            EXPECT_TRUE(webtest::logged(QStringLiteral("load_failed reason=%1").arg(c.reason)));
        }
        for (const QString& line : webtest::logLines())
            EXPECT_FALSE(line.contains("lang=") || line.contains("x=1")) << line.toStdString();
    }
}

// When a case's time limit fires. A limit that ends a load never races the
// load itself on a slow machine: it is short only where the site never
// answers, fired by the test once the document is in, or out of reach where
// the load must end before it.
enum class Limit { Short, AfterDocument, Unreached };

struct FailureCase
{
    const char* name;
    tes::test::HttpRoute route;
    Limit limit;
    const char* reason;
    const char* message;
};

TEST_F(RecommendationPage, TimeLimitEndsALoadAsTimeoutOrEmptyContent)
{
    const FailureCase cases[] = {
        // A site that never answers: the short limit is the only way out.
        {"no answer", tes::test::HttpRoute::held(), Limit::Short, "timeout",
         "The page took too long to load. Please try again."},
        {"empty root", webtest::uncached(webtest::sitePage({}, "<div id=\"__nuxt\"></div>"), "text/html"),
         Limit::AfterDocument, "empty_content", "The page could not display its content. Please try again."},
        {"root without text or picture",
         webtest::uncached(webtest::sitePage({}, "<div id=\"root\"><div></div><span> </span></div>"),
                                  "text/html"),
         Limit::AfterDocument, "empty_content", "The page could not display its content. Please try again."},
        // A refusal is answered before any limit: it must say so, whatever
        // the machine's load.
        {"refused", tes::test::HttpRoute::closed(), Limit::Unreached, "network",
         "Please check your network connection and try again."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        setLoadLimit(c.limit == Limit::Short ? 2500 : kUnreachedLimitMs);
        site().route("/site/", c.route);
        webtest::logLines().clear();
        WebPageWgt page(nullptr, nullptr);
        page.updateUrl(webtest::baseUrl());
        EXPECT_EQ(page.loadState(), State::Loading);
        EXPECT_EQ(message(page), "Connecting...");
        if (c.limit == Limit::AfterDocument) {
            ASSERT_TRUE(QTest::qWaitFor([] { return webtest::logged("document_finished ok=1"); }, uitest::kEventWaitMs))
                << webtest::logLines().join('\n').toStdString();
            EXPECT_EQ(page.loadState(), State::Loading);
            page.findChild<QTimer*>(QStringLiteral("modelRecommendationLoadTimer"))->start(0);
        }
        ASSERT_TRUE(webtest::waitState(page, State::Failed, 30000));
        EXPECT_TRUE(webtest::logged(QStringLiteral("load_failed reason=%1").arg(c.reason)))
            << webtest::logLines().join('\n').toStdString();
        EXPECT_EQ(message(page), c.message);
        EXPECT_EQ(title(page), "Unable to load model recommendations");
        site().releaseHeld(tes::test::HttpRoute::statusOnly(404));
    }
}

TEST_F(RecommendationPage, ABodyWithOnlyAPictureCountsAsContent)
{
    static const char picture[] =
        "<img src=\"data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==\" "
        "width=\"40\" height=\"40\">";
    webtest::serveSite(webtest::sitePage({}, picture));
    WebPageWgt page(nullptr, nullptr);
    page.updateUrl(webtest::baseUrl());
    ASSERT_TRUE(webtest::waitState(page, State::Loaded));
    EXPECT_TRUE(webtest::logged("app_children=-1 text_length=0"));
}

TEST_F(RecommendationPage, RetryReloadsTheLastShownAddressWithTheLanguageRenewed)
{
    auto page = webtest::showPage();
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
    // The site moves through its history; the retry goes there.
    webtest::runScript(*page, "history.pushState({}, '', '/site/deep?lang=en&item=7')");
    ASSERT_TRUE(QTest::qWaitFor([&] { return webtest::logged("url_changed url=" + site().url("/site/deep")); }, uitest::kEventWaitMs));
    site().route("/site/deep", webtest::uncached(webtest::sitePage(), "text/html"));
    ConfigMgr::general().language = QStringLiteral("de_DE");
    // A renderer that ends fails the page.
    const qint64 renderer = page->currentPage()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    ASSERT_TRUE(webtest::waitState(*page, State::Failed, 15000));
    EXPECT_TRUE(webtest::logged("load_failed reason=renderer"));
    EXPECT_EQ(message(*page), "The page stopped unexpectedly. Please try again.");
    ASSERT_TRUE(retryShown(*page));
    site().clearRequests();
    QTest::mouseClick(page->findChild<QPushButton*>("modelRecommendationRetry"), Qt::LeftButton);
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
    EXPECT_EQ(webtest::targetsOf("/site/deep"), QList<QByteArray>{"/site/deep?item=7&lang=de"});
    EXPECT_TRUE(webtest::logged("[ModelRecommend] retry url=" + site().url("/site/deep") + " embedded=0 visible=1"));
}

TEST_F(RecommendationPage, IdentityOfTheSignedInUserReachesTheTrackerOnlyOnTheTrustedSite)
{
    // The site keeps its user in local storage; a profile with userId 0
    // gives its uid.
    const QByteArray seed =
        "localStorage.setItem('token', 'secret-token');\n"
        "localStorage.setItem('creator_self_profile_store', JSON.stringify({selfProfile: {userId: 0, uid: 'u-42'}}));\n"
        "localStorage.setItem('app_did', 'device-7');\n"
        "localStorage.setItem('app_sid', 'session-9');\n";
    webtest::serveSite(webtest::sitePage(seed));
    auto page = webtest::showPage();
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
    ASSERT_TRUE(QTest::qWaitFor([] { return webtest::trackedIdentity().value("uid").toString() == "u-42"; }, uitest::kEventWaitMs));
    QJsonObject identity = webtest::trackedIdentity();
    EXPECT_EQ(identity.value("did").toString(), "device-7");
    EXPECT_EQ(identity.value("sid").toString(), "session-9");

    // Signed out: no uid, the device and session stay.
    webtest::runScript(*page, "localStorage.removeItem('token')");
    ASSERT_TRUE(QTest::qWaitFor([] { return webtest::trackedIdentity().value("uid").toString().isEmpty(); }, uitest::kEventWaitMs));
    EXPECT_EQ(webtest::trackedIdentity().value("did").toString(), "device-7");

    // The same items on a foreign site reach nothing, and leaving clears.
    webtest::foreign().route("/other/", webtest::uncached(webtest::sitePage(seed), "text/html"));
    webtest::runScript(*page, QStringLiteral("location.href = '%1'").arg(webtest::foreign().url("/other/")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentPage()->url().port() == webtest::foreign().port(); }, uitest::kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return webtest::trackedIdentity().value("did").toString() != "device-7"; }, uitest::kEventWaitMs));
    QTest::qWait(1500);
    identity = webtest::trackedIdentity();
    EXPECT_TRUE(identity.value("uid").toString().isEmpty());
    EXPECT_NE(identity.value("sid").toString(), "session-9");
}

TEST_F(RecommendationPage, CardsInBothThemesAndTheLoadedSite)
{
    for (int theme : {0, 1}) {
        UiStateMgr::inst().setUiThemeType(UiThemeType(theme), nullptr);
        const QString suffix = theme == 0 ? "light" : "dark";
        // The site holds its answer: the limit is the only way out.
        site().route("/site/", tes::test::HttpRoute::held());
        setLoadLimit(2500);
        auto page = webtest::showPage();
        ASSERT_EQ(page->loadState(), State::Loading);
        QTest::qWait(300);
        EXPECT_TRUE(uitest::saveArtefact(page.get(), "webpage-loading-" + suffix));
        const QImage loading = page->grab().toImage();
        // The page background of the theme around the card.
        EXPECT_EQ(loading.pixelColor(5, 5).name(), theme == 0 ? "#f5f7fb" : "#202329");
        ASSERT_TRUE(webtest::waitState(*page, State::Failed, 30000));
        QTest::qWait(200);
        EXPECT_TRUE(uitest::saveArtefact(page.get(), "webpage-failed-" + suffix));
        site().releaseHeld(tes::test::HttpRoute::statusOnly(404));
    }
    UiStateMgr::inst().setUiThemeType(UiThemeLight, nullptr);
    setLoadLimit(kUnreachedLimitMs);
    webtest::serveSite();
    auto page = webtest::showPage();
    ASSERT_TRUE(webtest::waitState(*page, State::Loaded));
    // The site's own blue shows where the card was.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->webView()->grab().toImage().pixelColor(450, 600).name() == "#3060c0"; }, uitest::kEventWaitMs))
        << page->webView()->grab().toImage().pixelColor(450, 600).name().toStdString();
    EXPECT_TRUE(uitest::saveArtefact(page.get(), "webpage-loaded"));
}

} // namespace
