// The recommendation page in the main window's side bar, against a site of
// the test's own on 127.0.0.1 that the settings file names as the web base:
// it loads once, covers the view right of the column, follows the window,
// and a model download from it closes it.

#include "AppTestSupport.h"

#include "MainWindow.h"
#include "overlay/OverlayMenu.h"
#include "overlay/SideMenu.h"
#include "overlay/WebPageWgt/WebEnginePage.h"
#include "overlay/WebPageWgt/WebPageWgt.h"
#include "overlay/WebPageWgt/WebView.h"
#include "util/SideBtnToolTip.h"
#include "EventWait.h"

#include <HttpTestServer.h>
#include <ModalDriver.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace apptest {
tes::test::HttpTestServer* site = nullptr;
QStringList* recommendLines = nullptr;
} // namespace apptest

namespace {

using State = WebPageWgt::LoadState;

QByteArray sitePage()
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
           "<body style=\"margin:0;background:#3060c0;color:white\"><div id=\"app\"><h1>Recommended models</h1>"
           "<p>A chair seat.</p></div><script>\n"
           "window.bridgeReady = false;\n"
           "new QWebChannel(qt.webChannelTransport, function (channel) {\n"
           "  window.cppObject = channel.objects.cppObject; window.bridgeReady = true; });\n"
           "</script></body></html>";
}

QVariant evaluate(WebPageWgt* page, const QString& script)
{
    bool answered = false;
    QVariant result;
    page->currentPage()->runScript(script, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    (void)QTest::qWaitFor([&] { return answered; }, uitest::kEventWaitMs);
    return result;
}

class SideWebPage : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        tes::test::HttpRoute page = tes::test::HttpRoute::ok(sitePage(), "text/html");
        page.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
        apptest::site->route("/site/", page);
        apptest::site->clearRequests();
        apptest::recommendLines->clear();
        window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        // The seat is a small model: the load asks whether to scale it up. No.
        QObject::connect(&decline, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == QLatin1String("smallColorModelDialog"))
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        decline.start(100);
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<MainWindow> window;
    QTimer decline;
};

// Helper processes of Qt WebEngine (zygote, renderers) started by this
// process: the children whose command name says so.
int webEngineHelpers()
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('(');
        const int close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self && line.mid(open + 1, close - open - 1).startsWith("QtWebEngine"))
            ++count;
    }
    return count;
}

int lineCount(const QString& line)
{
    return int(apptest::recommendLines->count(line));
}

TEST_F(SideWebPage, LoadsOnceFollowsTheWindowAndADownloadClosesIt)
{
    SideMenu* side = window->overlay()->sideMenu();
    WebPageWgt* page = side->webPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), window.get());
    EXPECT_EQ(page->loadState(), State::NotLoaded);
    EXPECT_EQ(apptest::site->count("/site/"), 0); // nothing before the user asks
    // The web engine starts with the first selection, not with the window.
    EXPECT_EQ(page->webView(), nullptr);
    EXPECT_EQ(page->currentPage(), nullptr);
    EXPECT_EQ(webEngineHelpers(), 0);

    side->recommendButton()->click();
    ASSERT_TRUE(page->isVisible());
    EXPECT_NE(page->webView(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->loadState() == State::Loaded; }, uitest::kEventWaitMs))
        << apptest::recommendLines->join('\n').toStdString();
    EXPECT_GT(webEngineHelpers(), 0) << "the probe does not see the engine's helpers";
    QList<QByteArray> siteTargets;
    for (const QByteArray& target : apptest::site->requestedTargets())
        if (target.startsWith("/site/"))
            siteTargets << target;
    EXPECT_EQ(siteTargets, QList<QByteArray>{"/site/?lang=en"});
    // It covers the view right of the column, and follows the window.
    QWidget* viewport = window->view()->viewport();
    auto rightEdge = [&] { return viewport->mapTo(window.get(), QPoint(viewport->width(), 0)).x() - 1; };
    EXPECT_EQ(page->geometry().topLeft(), side->mapTo(window.get(), QPoint(side->width(), 0)));
    EXPECT_EQ(page->geometry().right(), rightEdge());
    window->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->geometry().right() == rightEdge(); }, uitest::kEventWaitMs));
    EXPECT_EQ(page->geometry().bottom(), window->height() - 1);
    EXPECT_TRUE(uitest::saveArtefact(window.get(), "main-window-recommendation-page"));

    // Away and back: the loaded site stays, nothing is requested again.
    side->fileButton()->click();
    EXPECT_FALSE(page->isVisible());
    side->recommendButton()->click();
    EXPECT_TRUE(page->isVisible());
    QTest::qWait(500);
    EXPECT_EQ(apptest::site->count("/site/"), 1);
    // Both selections are logged; only the first loaded the site.
    EXPECT_EQ(lineCount("[ModelRecommend] sidebar_selection recommendation=1 checked=1"), 2);

    // "open" of a model: the download task starts, the page closes, the
    // model arrives on the tray.
    QByteArray stl;
    {
        QFile file(dataFile("stl/triangle.stl"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        stl = file.readAll();
    }
    apptest::site->route("/files/part.stl", tes::test::HttpRoute::ok(stl, "application/octet-stream"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(page, "window.bridgeReady === true").toBool(); }, uitest::kEventWaitMs));
    evaluate(page, QStringLiteral("cppObject.onButtonClicked('7', 'Part', 'open', '%1'); true")
                       .arg(apptest::site->url("/files/part.stl")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return GraphMgr::inst().getAllModelCnt() == 1; }, 60000));
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(side->recommendButton()->isChecked());
    const QString base = apptest::site->url("/site/");
    for (const QString& line : {QStringLiteral("[ModelRecommend] request url=%1 language=en").arg(base),
                                QStringLiteral("[ModelRecommend] visibility visible=1 selected=1 embedded=1"),
                                QStringLiteral("[ModelRecommend] visibility visible=0 selected=0 embedded=1"),
                                QStringLiteral("[ModelRecommend] hide reason=model_download")})
        EXPECT_EQ(lineCount(line), line.contains("visible=1") ? 2 : 1) << line.toStdString();
    EXPECT_EQ(lineCount(QStringLiteral("[ModelRecommend] request url=%1 language=en").arg(base)), 1);
}

} // namespace
