// The recommendation page's loading: states, the status card, the request
// log of the site, the version message and the identity.

#include "WebPageFixture.h"

#include "back/ConfigMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/WebPageWgt/WebEnginePage.h"
#include "overlay/WebPageWgt/WebView.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using webtest::site;
using State = WebPageWgt::LoadState;

namespace {

class RecommendationPage : public testing::Test
{
protected:
    void SetUp() override
    {
        WebPageWgt::Timings timings;
        timings.loadLimitMs = 20000;
        WebPageWgt::setTimings(timings);
        ConfigMgr::general().language = QStringLiteral("en_US");
        webtest::serveSite();
        webtest::logLines().clear();
    }
    void TearDown() override { WebPageWgt::setTimings(WebPageWgt::Timings()); }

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

} // namespace
