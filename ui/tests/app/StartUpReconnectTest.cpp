// The main window's start-up reconnection to the printer connected when the
// program last closed. The window's hidden scan broadcasts on the LAN, so it
// runs inside a network namespace of its own, the simulator program in
// another, joined by a veth pair: no scan reaches the host network.

#include "AppTestSupport.h"

#include "MainWindow.h"
#include "NetNamespaces.h"
#include "back/ConfigMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <com/ComCmd.h>
#include <com/ComMgr.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

const char* const kInner = "TES_STARTUP_NETNS_INNER";
const char* const kRoad = "TES_STARTUP_NETNS_ROAD";
const QString kPrinterMac = QStringLiteral("02:00:5e:10:20:30");

// Every box shown while it lives, closed at once so nothing waits on it.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == m_last.data())
                return;
            m_last = modal;
            texts << uitest::dialogText(modal);
            uitest::pressEscape(modal);
        });
        m_poll.start();
    }
    QStringList texts;

private:
    QTimer m_poll;
    QPointer<QWidget> m_last;
};

// Runs on the link thread once every command queued before it at its
// priority has had its answer: the link serves one command at a time.
class LinkProbe : public com::ComCmd
{
public:
    explicit LinkProbe(std::shared_ptr<std::atomic<bool>> reached)
        : m_reached(std::move(reached))
    {
    }
    com::ComRet* exec(com::Com*) override
    {
        *m_reached = true;
        return &m_ret;
    }

private:
    std::shared_ptr<std::atomic<bool>> m_reached;
    com::ComRet m_ret;
};

// Inside namespace a: the main window is shown with the remembered MAC.
// Found: connected and configured with the printer's saved choices, the
// silent mode over, no box; closing stores the MAC again. Missing: the scan
// ends the silent mode without a box and nothing is connected.
void startUpInside(bool present, const QString& mac)
{
    uitest::runIsolated([present, mac] {
        ASSERT_TRUE(apptest::view().valid) << "no OpenGL 3.3 core context";
        ConfigMgr::inst().history.lastConnectMac = mac;
        BoxRecorder boxes;
        auto window = std::make_unique<MainWindow>();
        EXPECT_TRUE(MainWndPtr::inst().firstScan);
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        if (present) {
            ASSERT_TRUE(QTest::qWaitFor([] { return UiStateMgr::inst().status.configured; }, uitest::kEventWaitMs));
            EXPECT_TRUE(com::ComMgr::inst()->isConnect());
            EXPECT_TRUE(UiStateMgr::inst().status.connected);
            EXPECT_EQ(UiStateMgr::inst().status.printer.mac, mac);
            EXPECT_EQ(UiStateMgr::inst().status.precision.name, "XHD");
            EXPECT_EQ(UiStateMgr::inst().status.style.styleName, "Tall");
            EXPECT_FALSE(MainWndPtr::inst().firstScan);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([] { return !MainWndPtr::inst().firstScan; }, uitest::kEventWaitMs));
            EXPECT_FALSE(com::ComMgr::inst()->isConnect());
            EXPECT_FALSE(UiStateMgr::inst().status.connected);
        }
        // The saved choices reach the printer (the reconnection queues them
        // at priority 3) before the window closes.
        if (present) {
            auto reached = std::make_shared<std::atomic<bool>>(false);
            ASSERT_TRUE(com::ComMgr::inst()->putCmd(new LinkProbe(reached), 3, false));
            ASSERT_TRUE(QTest::qWaitFor([&] { return reached->load(); }, uitest::kEventWaitMs));
        }
        EXPECT_EQ(boxes.texts, QStringList()) << boxes.texts.join('|').toStdString();
        window->showNormal();
        window->close();
        EXPECT_FALSE(window->isVisible());
        QSettings stored(ConfigMgr::inst().settings.fileName(), QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("history/lastConnectMac")).toString(), present ? mac : QString());
        EXPECT_EQ(boxes.texts, QStringList()) << boxes.texts.join('|').toStdString();
        window.release(); // the facade is gone; the process ends here
    });
}

TEST(StartUpReconnect, FindsTheRememberedPrinterSilentlyOrForgetsIt)
{
    if (qEnvironmentVariableIsSet(kInner)) {
        const QString road = qEnvironmentVariable(kRoad);
        startUpInside(road == QStringLiteral("present"),
                      road == QStringLiteral("present") ? kPrinterMac : QStringLiteral("02:00:5e:99:99:99"));
        return;
    }
    comtest::Namespaces ns;
    if (!ns.make())
        GTEST_SKIP() << "network namespaces cannot be made here (needs unshare, nsenter and iproute2, and the "
                        "right to make namespaces: root or CAP_SYS_ADMIN and CAP_NET_ADMIN)";
    QTemporaryDir dir;
    QFile seed(dir.filePath(QStringLiteral("seed.json")));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write(QJsonDocument(QJsonObject{
                   {"name", "Remembered TS"}, {"mac", kPrinterMac}, {"precisionName", "XHD"},
                   {"styleName", "Tall"}, {"printStatus", -1}, {"jobs", QJsonArray{}},
                   {"styles", QJsonArray{QJsonObject{{"styleId", 1}, {"styleName", "Tall"}, {"xScaleRatio", 120.0},
                                                     {"yScaleRatio", 100.0}, {"zScaleRatio", 80.0}}}}})
                   .toJson());
    seed.close();
    QProcess printer;
    printer.start(QStringLiteral("nsenter"),
                  ns.b.enter() + QStringList{TES_RUNTIME_DIR "/tessaro-printer-sim", "--listen", "10.77.0.2", "--port",
                                             "9100", "--discovery", "--seed", seed.fileName()});
    ASSERT_TRUE(printer.waitForReadyRead(20000)) << printer.readAllStandardError().toStdString();
    ASSERT_TRUE(printer.readLine().startsWith("listening"));

    for (const char* road : {"missing", "present"}) {
        QByteArray output;
        QProcessEnvironment inner;
        inner.insert(QString::fromLatin1(kRoad), QString::fromLatin1(road));
        const bool passed =
            comtest::runInside(ns.a, kInner, QStringLiteral("StartUpReconnect.*"), output, inner);
        EXPECT_TRUE(passed) << road << ":\n" << output.toStdString();
    }

    // The state is the line with the requests; the program may have
    // written other lines before it.
    printer.readAllStandardOutput();
    printer.write("state\n");
    QJsonObject state;
    QByteArray pending;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pending += printer.readAllStandardOutput();
            for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QJsonObject line = QJsonDocument::fromJson(pending.left(end)).object();
                pending.remove(0, end + 1);
                if (line.contains("requests"))
                    state = line;
            }
            return !state.isEmpty();
        }, uitest::kEventWaitMs));
    // Only the reconnection applied the saved choices, once.
    QStringList saved;
    for (const QJsonValue& r : state.value("requests").toArray())
        if (r.toObject().value("command").toInt() == 0x941) {
            const QJsonObject request = r.toObject().value("request").toObject();
            saved << request.value("precisionName").toString() + "/" + request.value("styleName").toString();
        }
    EXPECT_EQ(saved, (QStringList{"XHD/Tall"}));
    printer.kill();
    printer.waitForFinished(5000);
}

} // namespace
