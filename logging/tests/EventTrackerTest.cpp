/*
 * Exercises the event tracker against a local HTTP server with scripted replies, and the choice of
 * tracking environment from settings. The fixture gives each test its own home folder, queue files
 * and message capture, so tests can prepare a queue on disk, run a tracker and compare its memory,
 * its file and the requests received. Uploads are asynchronous, so tests pump the Qt event loop
 * through waitFor until the expected state appears. Where nothing should be sent, they look for
 * the absence of the upload message in the captured log.
 */
#include "MessageCapture.h"
#include "TestApplication.h"
#include "TestSupport.h"

#include <HttpTestServer.h>

#include "logging/EventTracker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <functional>

using tes::test::HttpRequest;
using tes::test::HttpRoute;
using tes::test::HttpTestServer;
using tes::test::MessageCapture;

namespace {

// Client and test server depend on the event loop, so waiting by sleeping would stall the upload
// being waited for. The condition is tested before the clock, so one that already holds succeeds
// at once; on timeout the result is false.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The tracking service: the shared test server with a scripted reply per
// upload (the last one repeats).
class FakeService {
public:
    // Accepts every upload unless script replaces the reply.
    FakeService() { m_server.route(kPath, reply(200, "{\"code\":0}")); }
    QUrl batchUrl() const { return QUrl(m_server.url(QString::fromLatin1(kPath))); }
    void script(const QList<HttpRoute>& replies) { m_server.route(kPath, replies); }
    const QList<HttpRequest>& requests() const { return m_server.requests(); }

    static HttpRoute reply(int status, const QByteArray& body, QList<QPair<QByteArray, QByteArray>> extra = {})
    {
        HttpRoute route = HttpRoute::ok(body, "application/json");
        route.status = status;
        route.headers += extra;
        return route;
    }

private:
    static constexpr const char* kPath = "/tracking/batch";
    HttpTestServer m_server;
};

// Exactly 32 letters and digits, the length required of a US token, so the environment test below
// can use it as a valid one.
const QByteArray kToken = "abcdefghijklmnopqrstuvwxyz012345";

class EventTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application must exist before any test pumps events or makes a network request.
        tes::test::application();
        QDir().mkpath(userFolder());
    }
    QString userFolder() const { return QString::fromStdString((m_scratch.path() / ".Tessaro").string()); }
    QString queueDir() const { return userFolder() + "/events/production/US"; }
    void setPrivacy(bool allowed)
    {
        // The temporary QSettings writes its change to disk when destroyed at the end of this
        // statement, so a tracker reading the file afterwards sees the new value.
        QSettings(userFolder() + "/config", QSettings::IniFormat).setValue("general_/privacy", allowed);
    }
    // Opens the fixed file pending-0.json, so a queue written there beforehand is loaded. The
    // token is set here because without one nothing is uploaded.
    std::unique_ptr<EventTracker> makeTracker(const QUrl& url)
    {
        auto tracker = std::make_unique<EventTracker>(queueDir() + "/pending-0.json", url, nullptr);
        tracker->setTransportHeaders(kToken, "client-7", {});
        return tracker;
    }
    static QJsonArray readQueue(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    // Must run before the tracker that should load the file is created. The file is closed when
    // the function returns, which flushes the content.
    static void writeQueue(const QString& path, int events)
    {
        QJsonArray array;
        for (int i = 0; i < events; ++i)
            array.append(EventTracker::makeEvent(ModelCheckEvent::InitCheck, {}));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    // Must be declared before m_home, whose initialiser reads its path.
    tes::test::ScratchDir m_scratch;
    tes::test::EnvVar m_home{"HOME", m_scratch.path().string()};
    MessageCapture m_capture;
};

} // namespace

// The upload threshold is 50: 49 events stay in the queue file without a request, and one more
// sends them all as a single batch.
TEST_F(EventTrackerTest, FiftiethEventUploadsOneBatchToTheService)
{
    FakeService service;
    auto tracker = makeTracker(service.batchUrl());
    ASSERT_TRUE(tracker->isUsable());
    for (int i = 0; i < 49; ++i)
        tracker->track(ModelCheckEvent::RepairAllModels);
    // Gives an upload started too early the chance to show itself before the check for no
    // requests.
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.requests().isEmpty());
    // Events reach the disk as they are tracked, not only when the tracker closes.
    EXPECT_EQ(readQueue(tracker->queuePath()).size(), 49);
    tracker->track(ModelCheckEvent::RepairAllModels);
    ASSERT_TRUE(waitFor([&] { return tracker->queuedEvents() == 0; }));
    ASSERT_EQ(service.requests().size(), 1);
    const HttpRequest& request = service.requests()[0];
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(request.headers.value("clienttype"), "pc");
    EXPECT_EQ(request.headers.value("clientid"), "client-7");
    EXPECT_EQ(request.headers.value("x-log-token"), kToken);
    EXPECT_TRUE(request.headers.value("user-agent").startsWith("Tessaro/1.7.0 (PC; "));
    const QJsonArray groups = body.value("tracking_data").toArray();
    ASSERT_EQ(groups.size(), 1);
    const QJsonArray events = groups[0].toObject().value("events").toArray();
    EXPECT_EQ(events.size(), 50);
    const QJsonObject event = events[0].toObject();
    EXPECT_TRUE(event.value("ts").isString());
    EXPECT_TRUE(event.contains("exp_ids"));
    // The common identity is stored with each queued event but must be removed from the events
    // that are sent.
    EXPECT_FALSE(event.contains("_tracking_common"));
    EXPECT_EQ(event.value("object_id").toArray(), QJsonArray{"repair_all_models"});
    EXPECT_EQ(readQueue(tracker->queuePath()).size(), 0);
    // The token never reaches the log.
    for (const QString& line : MessageCapture::messages())
        EXPECT_FALSE(line.contains(QString::fromLatin1(kToken)));
}

// A batch counts as delivered only with a success status and a code of 0 in the body. A server
// error, a non-zero code, a missing code and a redirect must each leave the whole queue in place.
TEST_F(EventTrackerTest, RejectedBatchesAreKept)
{
    const QList<HttpRoute> replies = {
        FakeService::reply(500, "{\"code\":0}"),
        FakeService::reply(200, "{\"code\":1}"),
        FakeService::reply(200, "{}"),
        FakeService::reply(302, "", {{"Location", "http://127.0.0.1:1/elsewhere"}}),
    };
    for (const HttpRoute& reply : replies) {
        FakeService service;
        service.script({reply});
        auto tracker = makeTracker(service.batchUrl());
        // The 50th event starts the upload and the other ten are queued while it is in flight, so
        // a rejection must leave 60, not 10.
        for (int i = 0; i < 60; ++i)
            tracker->track(ModelCheckEvent::DefectDetect);
        ASSERT_TRUE(waitFor([&] { return !MessageCapture::matching("batch upload failed").isEmpty(); }))
            << reply.status;
        // One request shows that a rejected batch is not resent immediately.
        EXPECT_EQ(service.requests().size(), 1);
        EXPECT_EQ(tracker->queuedEvents(), 60);
        EXPECT_EQ(readQueue(tracker->queuePath()).size(), 60);
        // Without clearing, the message from this round would satisfy the wait of the next. The
        // tracker is then destroyed before its file is removed, so the next one starts with an
        // empty queue.
        MessageCapture::clear();
        tracker.reset();
        QFile::remove(queueDir() + "/pending-0.json");
    }
}

TEST_F(EventTrackerTest, EventsRecordedDuringAnUploadStayQueued)
{
    FakeService service;
    auto tracker = makeTracker(service.batchUrl());
    for (int i = 0; i < 50; ++i)
        tracker->track(ModelCheckEvent::InitCheck);
    tracker->track(ModelCheckEvent::KeepRepairResults); // in flight: queued only
    // Of 51 events only the 50 in the batch are removed on success. Clearing the entire queue
    // would lose the late one.
    ASSERT_TRUE(waitFor([&] { return tracker->queuedEvents() == 1; }));
    const QJsonArray left = readQueue(tracker->queuePath());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].toObject().value("object_id").toArray(), QJsonArray{"keep_repair_results"});
}

TEST_F(EventTrackerTest, NothingIsQueuedOrSentWhileUsageStatisticsAreOff)
{
    FakeService service;
    // 60 events are more than one batch, so only the privacy setting holds the upload back.
    writeQueue(queueDir() + "/pending-0.json", 60);
    setPrivacy(false);
    auto tracker = makeTracker(service.batchUrl());
    tracker->track(ModelCheckEvent::InitCheck);
    tracker->flush();
    QCoreApplication::processEvents();
    // Still 60: the tracked event was not added, and the older events were neither sent nor
    // discarded.
    EXPECT_EQ(tracker->queuedEvents(), 60);
    EXPECT_TRUE(MessageCapture::matching("[Tracking] uploading").isEmpty());
    // The same tracker must notice the change, so the setting cannot be read only at construction.
    setPrivacy(true);
    tracker->flush();
    // One flush sends a batch of 50, leaving 60 - 50 = 10.
    ASSERT_TRUE(waitFor([&] { return tracker->queuedEvents() == 10; }));
}

TEST_F(EventTrackerTest, TokenIsNeverSentOverPlainHttpToAnotherHost)
{
    // Five events give flush something to send, so silence in the log means the address was
    // refused.
    writeQueue(queueDir() + "/pending-0.json", 5);
    // In turn: plain HTTP to a remote host, a scheme other than HTTP, and a relative address
    // without a host.
    for (const char* url : {"http://192.0.2.1/tracking/batch", "ftp://127.0.0.1/x", "/tracking/batch"}) {
        auto tracker = makeTracker(QUrl(url));
        tracker->flush();
        EXPECT_TRUE(MessageCapture::matching("[Tracking] uploading").isEmpty()) << url;
    }
    // Here the headers are cleared after makeTracker has set them, so this case covers a missing
    // token.
    auto tracker = makeTracker(QUrl("http://localhost:1/tracking/batch"));
    tracker->setTransportHeaders({}, {}, {});
    tracker->flush();
    EXPECT_TRUE(MessageCapture::matching("[Tracking] uploading").isEmpty()) << "no token";
}

TEST_F(EventTrackerTest, DeadQueuesAreAdoptedLiveOnesLeftAlone)
{
    writeQueue(queueDir() + "/pending-0.json", 3);
    writeQueue(queueDir() + "/pending-1.json", 4);   // its process is gone
    writeQueue(queueDir() + "/pending-2.json", 5);   // held by a live process
    writeQueue(queueDir() + "/pending-3.json", 9995); // would overflow the cap
    // A held lock file next to the queue stands for the live process; tryLock(0) fails at once
    // instead of waiting.
    QLockFile live(queueDir() + "/pending-2.json.lock");
    ASSERT_TRUE(live.tryLock(0));
    auto tracker = makeTracker(QUrl());
    // 3 own events plus 4 adopted make 7. Adding 9995 would give 10002, above the cap of 10000, so
    // that file stays whole instead of being adopted in part.
    EXPECT_EQ(tracker->queuedEvents(), 7);
    // An adopted file must disappear, or its events would be picked up again and counted twice.
    EXPECT_FALSE(QFileInfo::exists(queueDir() + "/pending-1.json"));
    EXPECT_TRUE(QFileInfo::exists(queueDir() + "/pending-2.json"));
    EXPECT_TRUE(QFileInfo::exists(queueDir() + "/pending-3.json"));
    EXPECT_EQ(readQueue(tracker->queuePath()).size(), 7);
}

// From 9999 the first event fills the queue to 10000 and the second is refused with one message.
// The refused event is the new one; no older event is dropped for it.
TEST_F(EventTrackerTest, QueueIsCappedAtTenThousand)
{
    writeQueue(queueDir() + "/pending-0.json", 9999);
    auto tracker = makeTracker(QUrl());
    tracker->track(ModelCheckEvent::InitCheck);
    tracker->track(ModelCheckEvent::InitCheck);
    EXPECT_EQ(tracker->queuedEvents(), 10000);
    EXPECT_EQ(MessageCapture::matching("Event queue full; event not recorded").size(), 1);
}

TEST_F(EventTrackerTest, SecondInstanceTakesTheNextQueueAndUnreadableOneIsPreserved)
{
    std::unique_ptr<EventTracker> first(EventTracker::openQueue(queueDir(), QUrl(), nullptr));
    std::unique_ptr<EventTracker> second(EventTracker::openQueue(queueDir(), QUrl(), nullptr));
    EXPECT_TRUE(first->queuePath().endsWith("/pending-0.json"));
    EXPECT_TRUE(second->queuePath().endsWith("/pending-1.json"));
    // Releases the second queue so that its file can be replaced and opened again, while the first
    // tracker still holds pending-0.json.
    second.reset();
    tes::test::writeFile((queueDir() + "/pending-1.json").toStdString(), "{not json");
    std::unique_ptr<EventTracker> third(EventTracker::openQueue(queueDir(), QUrl(), nullptr));
    // Unparsable content makes the tracker unusable, and tracking then must not write, or the
    // original bytes would be lost.
    EXPECT_FALSE(third->isUsable());
    third->track(ModelCheckEvent::InitCheck);
    EXPECT_EQ(tes::test::readFile((queueDir() + "/pending-1.json").toStdString()), "{not json");
    EXPECT_EQ(MessageCapture::matching("Event queue unreadable; preserving original file").size(), 1);
}

TEST_F(EventTrackerTest, IdentityIsCleanedAndCarriedByEvents)
{
    auto tracker = makeTracker(QUrl());
    // Neither an overlong id nor one with a line break may end up as the uid, so the first event
    // carries an empty one. The third id is accepted after its outer spaces are trimmed.
    tracker->setIdentity(QString(513, 'u'), "", "");
    tracker->setIdentity("line\nbreak", "", "");
    tracker->track(ModelCheckEvent::InitCheck);
    tracker->setIdentity("  user-1 ", "", "");
    tracker->track(ModelCheckEvent::InitCheck);
    const QJsonArray queue = readQueue(tracker->queuePath());
    ASSERT_EQ(queue.size(), 2);
    const QJsonObject a = queue[0].toObject().value("_tracking_common").toObject();
    const QJsonObject b = queue[1].toObject().value("_tracking_common").toObject();
    // Each event keeps the identity valid when it was tracked; the later call does not rewrite the
    // first event. The did and sid values stay the same across the change.
    EXPECT_EQ(a.value("uid").toString(), "");
    EXPECT_EQ(b.value("uid").toString(), "user-1");
    EXPECT_EQ(a.value("did").toString().size(), 32);
    EXPECT_EQ(a.value("did"), b.value("did"));
    EXPECT_EQ(a.value("sid"), b.value("sid"));
    const QJsonArray groups = EventTracker::makeBatch(queue).value("tracking_data").toArray();
    // Events with different common data cannot share a group, so two uids give two groups in one
    // batch.
    EXPECT_EQ(groups.size(), 2);
}

TEST(EventTrackerRecords, EventsAndTransparencyDetails)
{
    // A value outside the known events yields an empty object instead of a record with made-up
    // names.
    EXPECT_TRUE(EventTracker::makeEvent(static_cast<ModelCheckEvent>(25), {}).isEmpty());
    const QJsonObject small = EventTracker::makeEvent(ModelCheckEvent::SurfaceSmoothnessLow, {{"x", 1}});
    EXPECT_EQ(small.value("extend").toString(), "");
    EXPECT_EQ(small.value("module_id").toString(), "prefer");
    EXPECT_TRUE(small.value("event_id").toString().startsWith("widget_click_"));
    const QJsonObject late = EventTracker::makeEvent(ModelCheckEvent::CheckSendPrinterAfterTransparency, {});
    // Comparing with a JSON false also catches a missing key, which toBool would report as false
    // too.
    EXPECT_EQ(late.value("extend").toObject().value("is_grouped"), QJsonValue(false));
    const QJsonObject extend = EventTracker::transparencyExtend(true, "assembled", "semi", "rgb");
    EXPECT_EQ(extend.value("group_status").toString(), "assembled");
    EXPECT_EQ(extend.value("transparent_effect").toString(), "semi");
    // isNull is true only for an explicit null; a missing key would be undefined, so the key has
    // to be present.
    EXPECT_TRUE(extend.value("material_selector").isNull());
    // With the first argument false the group status is null even though "assembled" was passed.
    EXPECT_TRUE(EventTracker::transparencyExtend(false, "assembled", "", "CMYK").value("group_status").isNull());
}

TEST(TrackingEnvironmentChoice, FromSettings)
{
    tes::test::ScratchDir scratch;
    const QString file = QString::fromStdString((scratch.path() / "config").string());
    struct Case { QVariantMap values; QString name; };
    // The cases cover the default, a name joined from region and environment, a spelling that
    // matches no profile, and the startup choice winning over the current one.
    const Case cases[] = {
        {{}, "us-production"},
        {{{"analytics/environment", "test"}, {"analytics/region", "CN"}}, "cn-test"},
        {{{"analytics/environment", "Test"}}, "invalid"},
        {{{"analytics/startup_environment", "us-test"}, {"analytics/current_environment", "cn-test"}}, "us-test"},
    };
    for (const Case& c : cases) {
        // Each case needs an empty file, because fromSettings stores its choice and that would
        // decide the next case.
        QFile::remove(file);
        QSettings settings(file, QSettings::IniFormat);
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            settings.setValue(it.key(), it.value());
        const TrackingEnvironment env = TrackingEnvironment::fromSettings(settings);
        EXPECT_EQ(env.name, c.name);
        if (c.name == "invalid") {
            EXPECT_TRUE(env.batchUrl.isEmpty());
            EXPECT_EQ(env.queueDirectory("/u"), "/u/events/invalid/invalid");
            // A failed lookup leaves no trace, so correcting the setting is enough for the next
            // start.
            EXPECT_FALSE(settings.contains("analytics/startup_environment"));
        } else {
            EXPECT_EQ(settings.value("analytics/startup_environment").toString(), c.name);
            EXPECT_EQ(settings.value("analytics/current_environment").toString(), c.name);
        }
    }
    // Addresses and tokens come from the settings; a malformed token is none.
    QFile::remove(file);
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue("analytics/base/us-production", "https://analytics.example");
    settings.setValue("analytics/token/US", QString(kToken));
    // No environment is set, so the default us-production applies, which is why the base address
    // and the US token are the keys filled in above.
    TrackingEnvironment env = TrackingEnvironment::fromSettings(settings);
    EXPECT_EQ(env.batchUrl.toString(), "https://analytics.example/tracking/batch");
    EXPECT_EQ(env.token, kToken);
    EXPECT_EQ(env.queueDirectory("/u"), "/u/events/production/US");
    // The earlier call has stored us-production, so this one picks the same profile and only the
    // token differs. Five characters instead of 32 give an empty token.
    settings.setValue("analytics/token/US", "short");
    EXPECT_TRUE(TrackingEnvironment::fromSettings(settings).token.isEmpty());
}
