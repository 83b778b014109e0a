// The web layer on a small test site served on 127.0.0.1, in a real window:
// the bridge through the web channel and through the page's message handler
// (and not from a foreign inner frame), console messages, history changes,
// the blocked program resources, script dialogs answered by the test, script
// answers, and a page navigation that becomes a download.

#include "WebTestSupport.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

#include <unistd.h>

using tes::test::HttpRoute;
using webtest::LogCapture;
using webtest::TestBridge;

namespace {

// The inner address fills the only placeholder. viaChannel uses QWebChannel although the page
// loads no script for it, so the client has to be put there by the page object. viaHandler skips
// the client and posts a ready-made channel message, naming the method by its index.
QByteArray sitePage(const QString& innerUrl)
{
    return QStringLiteral(R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Models</title></head>
<body><div id="app"><p>Recommended models</p></div>
<iframe id="inner" src="%1"></iframe>
<script>
function viaChannel(action) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
        channel.objects.cppObject.onButtonClicked('m1', 'Chair', action, 'http://127.0.0.1/chair.zip');
    });
}
function viaHandler(method, name) {
    window.webkit.messageHandlers.tessaro.postMessage({kind: 'channel', data: JSON.stringify(
        {type: 6, object: 'cppObject', method: method, args: ['m2', name, 'download', 'http://127.0.0.1/raw.zip'], id: 1})});
}
</script></body></html>)")
        .arg(innerUrl)
        .toUtf8();
}

// A page of another origin inside the site: it tries every road to the
// bridge, then says so on the console.
QByteArray innerPage(int method)
{
    // Each attempt has its own try block, so one that throws does not keep the next from running.
    // The console line is written whatever happened, which gives the test something to wait for
    // even when every road is closed.
    return QStringLiteral(R"(<!doctype html><html><body><script>
var message = JSON.stringify({type: 6, object: 'cppObject', method: %1, args: ['m3', 'Inner', 'download', 'x'], id: 2});
var tried = [];
try { if (window.qt && qt.webChannelTransport) { qt.webChannelTransport.send(message); tried.push('transport'); } } catch (e) {}
try { window.webkit.messageHandlers.tessaro.postMessage({kind: 'channel', data: message}); tried.push('handler'); } catch (e) {}
try { parent.webkit.messageHandlers.tessaro.postMessage({kind: 'channel', data: message}); tried.push('parent'); } catch (e) {}
console.log('inner frame done: ' + tried.join(','));
</script></body></html>)")
        .arg(method)
        .toUtf8();
}

// Two servers on different ports give two origins, one for the site and one for the foreign
// content. The page gets only a pointer to the channel, and the channel one to the bridge, so both
// must outlive the page.
class WebLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.isListening());
        ASSERT_TRUE(other.isListening());
        // The site's HTML contains the other server's address, port included, so it can be built
        // only once that server is listening.
        site.route("/", HttpRoute::ok(sitePage(other.url(QStringLiteral("/inner"))), "text/html"));
        other.route("/inner", HttpRoute::ok(innerPage(webtest::bridgeMethodIndex()), "text/html"));
        // The name must match the one the scripts use, both in channel.objects.cppObject and in
        // the object field of the raw messages.
        channel.registerObject(QStringLiteral("cppObject"), &bridge);
        view = std::make_unique<QWebEngineView>();
        view->resize(900, 700);
        page = new WebEnginePage(nullptr, view.get());
        for (int attribute = 0; attribute < 4; ++attribute)
            page->setAttribute(attribute, true);
        page->setChannel(&channel);
        view->setPage(page);
        view->show();
        ASSERT_TRUE(uitest::waitExposed(view.get()));
    }

    // Deletes the view and, as its child, the page while the channel and the bridge still exist.
    void TearDown() override { view.reset(); }

    tes::test::HttpTestServer site;
    tes::test::HttpTestServer other;
    TestBridge bridge;
    QWebChannel channel;
    std::unique_ptr<QWebEngineView> view;
    WebEnginePage* page = nullptr;
};

TEST_F(WebLayer, BridgeIsReachedThroughTheChannelClientAndTheHandlerButNotFromAForeignFrame)
{
    // Capturing starts before the load because the inner frame may write its line while the page
    // is still loading.
    LogCapture log;
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // The inner frame has run its attempts once its line is logged.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.linesWith(QStringLiteral("inner frame done")).isEmpty(); }, uitest::kEventWaitMs));

    // The raw message first: its answer would find no callback in a channel
    // client made before it.
    QSignalSpy called(&bridge, &TestBridge::called);
    page->runScript(QStringLiteral("viaHandler(%1, 'Raw')").arg(webtest::bridgeMethodIndex()));
    ASSERT_TRUE(called.wait(30000));
    // Sent only after the first call has arrived, which fixes the order checked below: "Raw"
    // first, then "m1".
    page->runScript(QStringLiteral("viaChannel('open')"));
    // The wait accepts more than two calls so that an extra one ends it too and is then caught by
    // the exact size check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.calls.size() >= 2; }, uitest::kEventWaitMs));
    // Time for a late message of the inner frame to show.
    QTest::qWait(500);

    // A call that got through from the inner frame would be a third one, with the id "m3".
    ASSERT_EQ(bridge.calls.size(), 2);
    EXPECT_EQ(bridge.calls[0].modelName, QStringLiteral("Raw"));
    EXPECT_EQ(bridge.calls[1].modelId, QStringLiteral("m1"));
    EXPECT_EQ(bridge.calls[1].action, QStringLiteral("open"));
    EXPECT_TRUE(log.linesWith(QStringLiteral("javascript level=2")).isEmpty()) << log.lines().join('\n').toStdString();
}

TEST_F(WebLayer, HandlerDropsChannelTextThatIsNotAnObject)
{
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // Four texts of the right kind that hold no JSON object (an array, broken JSON, a string and
    // null), then a message that is no object at all, then a proper object under an unknown kind.
    page->runScript(QStringLiteral(
        "['[1,2]', 'not json', '\"text\"', 'null'].forEach(function (t) {"
        "  window.webkit.messageHandlers.tessaro.postMessage({kind: 'channel', data: t}); });"
        "window.webkit.messageHandlers.tessaro.postMessage('just text');"
        "window.webkit.messageHandlers.tessaro.postMessage({kind: 'other', data: '{}'});"));
    // A valid call sent last along the same road marks the end: once it arrives, the bad messages
    // before it have been dealt with, and a single call means that none of them reached the
    // bridge.
    page->runScript(QStringLiteral("viaHandler(%1, 'After')").arg(webtest::bridgeMethodIndex()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bridge.calls.isEmpty(); }, uitest::kEventWaitMs));
    ASSERT_EQ(bridge.calls.size(), 1);
    EXPECT_EQ(bridge.calls[0].modelName, QStringLiteral("After"));
}

TEST_F(WebLayer, ChannelGateKeepsTheBridgeFromOtherAddresses)
{
    // Both servers have the same host, so the port is what tells the site from the foreign address
    // here.
    page->setChannelGate([this](const QUrl& url) { return url.port() == site.port(); });
    // A foreign page that tries the bridge while its document starts.
    other.route("/page", HttpRoute::ok(QStringLiteral(R"(<html><body><script>
window.hadTransport = !!(window.qt && qt.webChannelTransport);
try { qt.webChannelTransport.send(JSON.stringify({type: 6, object: 'cppObject', method: %1,
    args: ['m4', 'Foreign', 'open', 'x'], id: 3})); } catch (e) {}
</script></body></html>)").arg(webtest::bridgeMethodIndex()).toUtf8(), "text/html"));
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(other.url(QStringLiteral("/page")))));
    // The value was stored by the page's own script while its document was being read, so it tells
    // whether the transport was there at that moment, not whether it is there now.
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("window.hadTransport")), QVariant(false));

    // The gate has to decide anew for each navigation: after a refused address, the site must get
    // its channel back.
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    QSignalSpy called(&bridge, &TestBridge::called);
    page->runScript(QStringLiteral("viaChannel('download')"));
    EXPECT_TRUE(called.wait(30000));

    // From the trusted page to the foreign one: the channel is gone before
    // the foreign document starts.
    page->runScript(QStringLiteral("location.href = '%1'").arg(other.url(QStringLiteral("/page"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->url().port() == other.port(); }, uitest::kEventWaitMs));
    // The address can change before the new document's script has run. Until then hadTransport is
    // undefined, so the test waits for a boolean before it reads the value.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return webtest::evaluate(page, QStringLiteral("typeof window.hadTransport")).toString() == "boolean"; }, uitest::kEventWaitMs));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("window.hadTransport")), QVariant(false));
    QTest::qWait(300);
    // The one call is the site's own "m1"; a call from the foreign page would carry "m4".
    ASSERT_EQ(bridge.calls.size(), 1);
    EXPECT_EQ(bridge.calls[0].modelId, QStringLiteral("m1"));
}

TEST_F(WebLayer, ConsoleWarningWithTwoArgumentsIsOneJoinedWarning)
{
    LogCapture log;
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // The inner frame's console line from the load is at level 0 too, and would spoil the count at
    // the end.
    log.clear();
    page->runScript(QStringLiteral("console.warn('first', 'second'); console.error('broken https://u:p@h.test/a?token=1');"
                                   "console.log('plain')"));
    // The plain line is the last of the three console calls, so the other two have been logged
    // once it appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.linesWith(QStringLiteral("message=plain")).isEmpty(); }, uitest::kEventWaitMs));
    const QStringList warnings = log.linesWith(QStringLiteral("javascript level=1"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("warning [ModelRecommend] javascript level=1 source=")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].endsWith(QStringLiteral("message=first second"))) << warnings[0].toStdString();
    const QStringList errors = log.linesWith(QStringLiteral("javascript level=2"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("message=broken https://h.test/a"))) << errors[0].toStdString();
    EXPECT_TRUE(log.linesWith(QStringLiteral("info [ModelRecommend] javascript level=0")).size() == 1);
}

TEST_F(WebLayer, HistoryPushGivesUrlChangedWithoutALoad)
{
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // Both spies are made after the load, so its own signals are not counted.
    QSignalSpy changed(page, &QWebEnginePage::urlChanged);
    QSignalSpy started(page, &QWebEnginePage::loadStarted);
    page->runScript(QStringLiteral("history.pushState({}, '', '/models/42?x=1')"));
    ASSERT_TRUE(changed.wait(30000));
    EXPECT_EQ(changed.last().value(0).toUrl().path(), QStringLiteral("/models/42"));
    // This is what sets a history push apart from a navigation: the address changes, yet no load
    // starts. It is also why "/models/42" needs no route on the server.
    EXPECT_EQ(started.size(), 0);
}

TEST_F(WebLayer, ProgramResourcesStayClosedButTheChannelClient)
{
    EXPECT_FALSE(webtest::loadAndWait(page, QUrl(QStringLiteral("qrc:/web-test/logo.txt"))));
    // The path of the channel client is not enough to be let in: the same path with a host in the
    // address is refused, and only the form without a host loads.
    EXPECT_FALSE(webtest::loadAndWait(page, QUrl(QStringLiteral("qrc://host/qtwebchannel/qwebchannel.js"))));
    EXPECT_TRUE(webtest::loadAndWait(page, QUrl(QStringLiteral("qrc:///qtwebchannel/qwebchannel.js"))));
    // Finding the client's own text shows that the real file was loaded and not some error page.
    EXPECT_TRUE(webtest::evaluate(page, QStringLiteral("document.body.innerText")).toString().contains(
        QStringLiteral("QWebChannel")));

    // From the site: the resource does not load.
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // fetch answers later, so its outcome is kept in a window variable. Both outcomes change
    // "pending", so the wait below ends either way.
    page->runScript(QStringLiteral("window.logoLoaded = 'pending';"
                                   "fetch('qrc:/web-test/logo.txt').then(function () { window.logoLoaded = 'yes'; },"
                                   " function () { window.logoLoaded = 'no'; });"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return webtest::evaluate(page, QStringLiteral("window.logoLoaded")).toString() != "pending"; }, uitest::kEventWaitMs));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("window.logoLoaded")).toString(), QStringLiteral("no"));
}

TEST_F(WebLayer, ScriptDialogsAreTessaroBoxesAnsweredByTheUser)
{
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));

    // The answer has to be prepared before the script runs, because alert holds up the script, and
    // with it evaluate, until the box is closed.
    auto alert = uitest::answerNextModal(QStringLiteral("OK"));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("alert('Saved'); 'after alert'")).toString(),
              QStringLiteral("after alert"));
    EXPECT_TRUE(alert->seen);
    EXPECT_EQ(alert->title, QStringLiteral("Tessaro"));
    EXPECT_TRUE(alert->text.contains(QStringLiteral("Saved")));

    auto yes = uitest::answerNextModal(QStringLiteral("&Yes"));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("confirm('Delete?')")), QVariant(true));
    EXPECT_EQ(yes->title, QStringLiteral("Tessaro"));
    auto no = uitest::answerNextModal(QStringLiteral("&No"));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("confirm('Delete?')")), QVariant(false));
    EXPECT_TRUE(no->seen);

    // A fatal assertion leaves only this lambda, not the test. If the edit were missing, nothing
    // would be typed, and the checks after the call would have to show it.
    auto typed = uitest::onNextModal([](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("chair"));
        // Selecting the default text first makes the typed word replace it instead of being added
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("table"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("prompt('Name?', 'chair')")).toString(), QStringLiteral("table"));
    EXPECT_TRUE(typed->seen);
    EXPECT_EQ(typed->title, QStringLiteral("Tessaro"));
    auto cancelled = uitest::answerNextModal(QString());
    // A cancelled prompt must give the script null, which scripts tell apart from an empty answer.
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("prompt('Name?', 'chair') === null")), QVariant(true));
    EXPECT_TRUE(cancelled->seen);
}

TEST_F(WebLayer, ScriptAnswersAreConverted)
{
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // Without the parentheses JavaScript would take the braces for a block and not for an object.
    const QVariant object = webtest::evaluate(page, QStringLiteral("({name: 'chair', size: 2, tags: ['a', 'b']})"));
    ASSERT_EQ(object.type(), QVariant::Map);
    EXPECT_EQ(object.toMap().value(QStringLiteral("name")).toString(), QStringLiteral("chair"));
    EXPECT_EQ(object.toMap().value(QStringLiteral("size")).toInt(), 2);
    EXPECT_EQ(object.toMap().value(QStringLiteral("tags")).toStringList(), QStringList({"a", "b"}));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("'text'")).toString(), QStringLiteral("text"));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("true")), QVariant(true));

    // A throw answers, with nothing.
    bool answered = false;
    // Starts out valid, so finding it invalid later proves that the answer itself was empty. The
    // flag above separates an empty answer from none at all.
    QVariant thrown(42);
    page->runScript(QStringLiteral("throw new Error('no')"), [&](const QVariant& value) {
        answered = true;
        thrown = value;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, uitest::kEventWaitMs));
    EXPECT_FALSE(thrown.isValid());
}

TEST_F(WebLayer, DeletedPageCallsNoPendingAnswer)
{
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // The callbacks hold the counter by shared pointer, so a late call would still find valid
    // memory after the page is gone.
    auto calls = std::make_shared<int>(0);
    auto* doomed = new WebEnginePage(nullptr);
    ASSERT_TRUE(webtest::loadAndWait(doomed, QUrl(site.url())));
    // The event loop does not run between these calls and the delete, so all five answers are
    // still pending when the page goes.
    for (int i = 0; i < 5; ++i)
        doomed->runScript(QStringLiteral("document.title"), [calls](const QVariant&) { ++*calls; });
    delete doomed;
    // A plain Qt page goes through the same steps as a control. If its callbacks were never
    // called, a zero count for the program's own page would prove nothing.
    auto* plain = new QWebEnginePage();
    auto plainCalls = std::make_shared<int>(0);
    plain->load(QUrl(site.url()));
    QSignalSpy plainLoaded(plain, &QWebEnginePage::loadFinished);
    plainLoaded.wait(30000);
    for (int i = 0; i < 5; ++i)
        plain->runJavaScript(QStringLiteral("document.title"), [plainCalls](const QVariant&) { ++*plainCalls; });
    delete plain;
    // Qt itself answers the pending scripts of a page it tears down: the case
    // the layer guards against is real.
    EXPECT_GT(*plainCalls, 0);
    // The living page's answer comes after any late one of the deleted page.
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("'alive'")).toString(), QStringLiteral("alive"));
    QTest::qWait(200);
    EXPECT_EQ(*calls, 0);
}

// The site is drawn in the window: a picture is kept and probed.
TEST_F(WebLayer, SiteIsDrawnInTheWindow)
{
    // The blue box covers x 0 to 300 and y 0 to 200, the orange one x 400 to 600 and y 300 to 400.
    // The probes at (150,100) and (500,350) hit their middles, and (350,250) lies in the white
    // between them. This takes one image pixel per page pixel.
    site.route("/drawn", HttpRoute::ok(R"(<html><body style="margin:0;background:#ffffff">
<div style="position:absolute;left:0;top:0;width:300px;height:200px;background:#1e90ff"></div>
<div style="position:absolute;left:400px;top:300px;width:200px;height:100px;background:#ff8c00"></div>
</body></html>)", "text/html"));
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url(QStringLiteral("/drawn")))));
    // Takes a new picture for each probe, because drawing can lag behind the end of the load. The
    // first colour is therefore polled, and the others are read once it is there.
    const auto colourAt = [&](int x, int y) { return view->grab().toImage().pixelColor(x, y); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return colourAt(150, 100) == QColor(0x1e, 0x90, 0xff); }, uitest::kEventWaitMs))
        << colourAt(150, 100).name().toStdString();
    EXPECT_EQ(colourAt(500, 350), QColor(0xff, 0x8c, 0x00));
    EXPECT_EQ(colourAt(350, 250), QColor(Qt::white));
    EXPECT_TRUE(uitest::saveArtefact(view.get(), QStringLiteral("web-layer-site")));
}

// The page's scripts run at document creation, in the main frame only, in
// insertion order, a second script of the same name replacing the first.
TEST_F(WebLayer, PageScriptsRunFirstInTheMainFrameOnly)
{
    // The page stores what it sees while its body is being read. Scripts inserted too late would
    // leave "none" here, even if the marks were complete afterwards.
    site.route("/scripts", HttpRoute::ok(R"(<html><body>
<script>window.seenByPage = window.marks ? window.marks.join(',') : 'none';</script>
<iframe src="/scripts-frame"></iframe></body></html>)", "text/html"));
    site.route("/scripts-frame", HttpRoute::ok("<html><body>frame</body></html>", "text/html"));
    page->insertScript(QStringLiteral("first"), QStringLiteral("window.marks = (window.marks || []).concat('one');"));
    page->insertScript(QStringLiteral("second"), QStringLiteral("window.marks = (window.marks || []).concat('two');"));
    // The new text takes the place of the old one and does not move to the end: the marks read
    // "uno,two,anon", while removing and appending would give "two,uno,anon".
    page->insertScript(QStringLiteral("first"), QStringLiteral("window.marks = (window.marks || []).concat('uno');"));
    // Stands before the last script on purpose: "anon" can appear in the marks only if this error
    // did not stop the ones after it.
    page->insertScript(QStringLiteral("broken"), QStringLiteral("throw new Error('broken script');"));
    page->insertScript(QString(), QStringLiteral("window.marks = (window.marks || []).concat('anon');"));
    LogCapture log;
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url(QStringLiteral("/scripts")))));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("window.seenByPage")).toString(), QStringLiteral("uno,two,anon"));
    // The broken one is reported as a script error and stops nothing.
    EXPECT_EQ(log.linesWith(QStringLiteral("javascript level=2")).filter(QStringLiteral("broken script")).size(), 1);
    // An unfinished frame would also have no marks, so the check below means something only after
    // its document is complete. The frame is of the same origin, which lets the main page look
    // inside it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return webtest::evaluate(page, QStringLiteral("frames[0].document.readyState")).toString() == "complete";
        }, uitest::kEventWaitMs));
    EXPECT_EQ(webtest::evaluate(page, QStringLiteral("typeof frames[0].marks + ' ' + typeof frames[0].webkit")).toString(),
              QStringLiteral("undefined undefined"));
}

// Attribute numbers 0 to 3: scripts, scripts that open windows, local
// storage, images; each off in turn.
TEST_F(WebLayer, SettingsAttributesMapToTheirEngineSwitches)
{
    // Each switch leaves its own trace: the title for scripts, a value written and read back for
    // storage, and the request for the picture. Access to localStorage may throw when it is off,
    // so that counts as not working.
    site.route("/settings", HttpRoute::ok(R"(<html><body><div id="app">x</div>
<img src="/pixel.png">
<script>document.title = 'scripted';
window.storageWorks = (function () { try { localStorage.setItem('k', 'v'); return localStorage.getItem('k') === 'v'; }
                                     catch (e) { return false; } })();</script></body></html>)", "text/html"));
    // Only the request is counted, so the picture itself need not exist.
    site.route("/pixel.png", HttpRoute::statusOnly(404));
    struct Effect
    {
        bool scripted, windows, storage, images;
    };
    // A window that should open is waited for; one that should not is given
    // a moment to show that would fail the test.
    const auto observe = [&](WebEnginePage* target, bool windowExpected) {
        // Old requests are cleared so that the picture count belongs to this load alone.
        site.clearRequests();
        EXPECT_TRUE(webtest::loadAndWait(target, QUrl(site.url(QStringLiteral("/settings")))));
        Effect effect;
        effect.scripted = target->title() == QLatin1String("scripted");
        effect.storage = webtest::evaluate(target, QStringLiteral("window.storageWorks === true")).toBool();
        effect.images = site.count("/pixel.png") > 0;
        QSignalSpy replaced(target, &WebEnginePage::pageReplacementRequested);
        target->runScript(QStringLiteral("window.open('/settings')"));
        // Waits for an answer so that the script before it has been run by the time the signal is
        // checked.
        webtest::evaluate(target, QStringLiteral("1"));
        if (windowExpected)
            effect.windows = QTest::qWaitFor([&] { return !replaced.isEmpty(); }, uitest::kEventWaitMs);
        else {
            QTest::qWait(200);
            effect.windows = !replaced.isEmpty();
        }
        return effect;
    };
    // No view takes the pages made here, so they are thrown away. This is put off with deleteLater
    // because the signal comes while window.open is still at work on the new page.
    QObject::connect(page, &WebEnginePage::pageReplacementRequested, page, [](WebEnginePage* made) { made->deleteLater(); });
    const Effect all = observe(page, true);
    EXPECT_TRUE(all.scripted && all.windows && all.storage && all.images);
    for (int attribute = 0; attribute < 4; ++attribute) {
        // Switches off exactly one attribute per round and turns the others back on. The name
        // hides the fixture's second server inside this loop.
        for (int other = 0; other < 4; ++other)
            page->setAttribute(other, other != attribute);
        // Windows need both attribute 0 and attribute 1, so one is expected only in the rounds
        // that switch off 2 or 3.
        const Effect one = observe(page, attribute > 1);
        EXPECT_EQ(one.scripted, attribute != 0) << attribute;
        // The storage result is set by the page's own script, so with scripts off it would be
        // false whatever the storage switch does. These two effects are compared only while
        // scripts run.
        if (attribute != 0) {
            EXPECT_EQ(one.windows, attribute != 1) << attribute;
            EXPECT_EQ(one.storage, attribute != 2) << attribute;
        }
        EXPECT_EQ(one.images, attribute != 3) << attribute;
    }
}

// A load that really failed ends false; one the user or a newer navigation
// stopped ends nothing.
TEST_F(WebLayer, OnlyRealFailuresEndFalse)
{
    LogCapture log;
    EXPECT_FALSE(webtest::loadAndWait(page, QUrl(QStringLiteral("http://u:p@127.0.0.1:1/refused?sign=1"))));
    // The logged address has lost its user name, password and query, and the exact list shows that
    // one failure gives one line.
    EXPECT_EQ(log.linesWith(QStringLiteral("navigation failed")),
              QStringList({"warning [ModelRecommend] navigation failed: url=http://127.0.0.1:1/refused"}));
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    EXPECT_FALSE(webtest::loadAndWait(page, QUrl(QStringLiteral("http://127.0.0.1:1/refused"))));
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // The same address again, now refused.
    site.stopListening();
    EXPECT_FALSE(webtest::loadAndWait(page, QUrl(site.url())));
    ASSERT_TRUE(site.listenAgain());
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));

    // A held request gets no answer until it is released, which keeps the load open for as long as
    // the test needs.
    site.route("/slow", HttpRoute::held());
    // loadEnded is the layer's signal and loadFinished the engine's. The engine reports a stopped
    // load as false, and the layer must keep that to itself.
    QSignalSpy ended(page, &TsWebPage::loadEnded);
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->load(QUrl(site.url(QStringLiteral("/slow"))));
    // Stop is sent only after the request has reached the server, so that it meets a load that is
    // really under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.count("/slow") == 1; }, uitest::kEventWaitMs));
    page->triggerAction(QWebEnginePage::Stop);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.last().value(0), QVariant(false));
    EXPECT_TRUE(ended.isEmpty());
    // Replaced by a newer one: only the newer one ends.
    page->load(QUrl(site.url(QStringLiteral("/slow"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.count("/slow") == 2; }, uitest::kEventWaitMs));
    EXPECT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // One signal for two loads: the replaced one stays silent and the newer one ends.
    EXPECT_EQ(ended.size(), 1);
    // Three failures count: port 1 twice and the site while it was not listening. The stopped and
    // the replaced load add no line.
    EXPECT_EQ(log.linesWith(QStringLiteral("navigation failed")).size(), 3);
    site.releaseHeld(HttpRoute::closed());
}

TEST(WebEngineSetUp, SandboxIsOffOnlyForTheSuperUser)
{
    prepareWebEngine();
    // Comparing two truth values covers both cases in one line: the variable must be "1" for the
    // super user and must not be "1" for anyone else.
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1", geteuid() == 0);
}

TEST(WebEngineSetUp, UserAgentCarriesThePlatformOfQtsAgent)
{
    const QString qtAgent = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                           "QtWebEngine/5.15.13 Chrome/87.0.4280.144 Safari/537.36");
    // From Qt's agent only the platform in parentheses and the AppleWebKit token are kept. The
    // Mozilla token in front gives way to the program's name and version, and everything after
    // AppleWebKit is dropped.
    EXPECT_EQ(tessaroUserAgent(QStringLiteral("1.7.0"), qtAgent),
              QStringLiteral("Tessaro/1.7.0(X11; Linux x86_64) AppleWebKit/537.36"));
    // Read back from our own agent, the tokens stay.
    EXPECT_EQ(tessaroUserAgent(QStringLiteral("1.8.0"), QStringLiteral("Tessaro/1.7.0(X11; Linux x86_64) AppleWebKit/537.36")),
              QStringLiteral("Tessaro/1.8.0(X11; Linux x86_64) AppleWebKit/537.36"));
    // The profile's own agent as Qt makes it on this machine.
    EXPECT_EQ(tessaroUserAgent(QStringLiteral("1.7.0"), static_cast<QWebEngineProfile*>(nullptr)),
              QStringLiteral("Tessaro/1.7.0(X11; Linux x86_64) AppleWebKit/537.36"));
}

TEST_F(WebLayer, SiteSeesTheProgramsUserAgent)
{
    TsWebProfile* profile = page->webProfile();
    // The agent belongs to the profile and not to the page, so the old value is kept and put back
    // for whoever uses the profile next.
    const QString before = profile->userAgent();
    profile->setUserAgent(tessaroUserAgent(QStringLiteral("1.7.0"), profile->profile()));
    ASSERT_TRUE(webtest::loadAndWait(page, QUrl(site.url())));
    // The first request is the page itself, sent after the agent was set.
    EXPECT_EQ(site.requests().first().headers.value("user-agent"),
              QByteArray("Tessaro/1.7.0(X11; Linux x86_64) AppleWebKit/537.36"));
    profile->setUserAgent(before);
}

} // namespace

