// The page bridge's dispatch and gate, and the trusted origin of the
// recommendation site.

#include "overlay/WebPageWgt/DownloadBridge.h"
#include "overlay/WebPageWgt/RecommendationIdentity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct OriginCase
{
    const char* url;
    const char* reference;
    bool trusted;
};

TEST(TrustedOrigin, SameSchemeHostAndPortWithoutUserInformation)
{
    const OriginCase cases[] = {
        {"https://host/a?b=1#c", "https://host", true},
        {"https://host:443/", "https://host", true},
        {"https://host/", "https://host:443/x?y", true},
        {"http://host/", "https://host", false},
        {"https://host:8443/", "https://host", false},
        {"https://other/", "https://host", false},
        {"https://user@host/", "https://host", false},
        {"https://user:pw@host/", "https://host", false},
        {"http://host:8080/x", "http://host:8080/", true},
        {"http://host/x", "http://host:8080/", false},
        {"http://host:80/x", "http://host/", true},
        {"http://HOST/x", "http://host/", true}, // hosts are compared as the parser writes them
        {"ftp://host/x", "ftp://host/", false},
        {"https://host/", "https:///path", false},
        {"https://host/", "", false},
        {"", "https://host", false},
        {"http://127.0.0.1:4711/page", "http://127.0.0.1:4711", true},
        {"http://localhost:4711/page", "http://127.0.0.1:4711", false},
    };
    for (const OriginCase& c : cases)
        EXPECT_EQ(RecommendationIdentity::trustedOrigin(QUrl(c.url), QUrl(c.reference)), c.trusted)
            << c.url << " against " << c.reference;
}

TEST(TrustedOrigin, VersionMessageIsCompactSortedAndPostedToTheOwnOrigin)
{
    const QString script = RecommendationIdentity::appVersionScript("1.7.0");
    EXPECT_EQ(script, "window.postMessage({\"command\":\"set_app_version\",\"sequence_id\":\"10002\","
                      "\"version\":\"1.7.0\"}, window.location.origin);");
}

// Collects the lines the code under test logs.
struct LogCapture
{
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString joined() const { return lines().join('\n'); }
    QtMessageHandler m_previous;
};

struct BridgeCase
{
    const char* name;
    bool trusted;
    const char* action;
    const char* url;
    int downloadType; // -1: no download signal
    bool origin;      // the origin signal
    const char* logged; // a line part that must be logged, or nullptr
};

TEST(DownloadBridge, DispatchesKnownWordsOnlyForTrustedPagesAndWebAddresses)
{
    const BridgeCase cases[] = {
        {"download", true, "download", "https://host/m.zip", DownloadModel, false, nullptr},
        {"open", true, "open", "https://host/m.zip", DownloadAndOpen, false, nullptr},
        {"download_all", true, "download_all", "http://host/set.zip", DownloadAllModels, false, nullptr},
        {"origin_url", true, "origin_url", "https://host/model/7", -1, true, nullptr},
        {"capitalised word", true, "Download", "https://host/m.zip", -1, false, nullptr},
        {"unknown word", true, "delete", "https://host/m.zip", -1, false, nullptr},
        {"foreign page", false, "open", "https://host/m.zip", -1, false, "bridge_refused reason=untrusted_origin"},
        {"foreign page origin", false, "origin_url", "https://host/", -1, false, "reason=untrusted_origin"},
        {"file address", true, "origin_url", "file:///etc/passwd", -1, false, "reason=unsupported_url"},
        {"javascript address", true, "origin_url", "javascript:alert(1)", -1, false, "reason=unsupported_url"},
        {"file download", true, "open", "file:///home/user/m.stl", -1, false, "reason=unsupported_url"},
        {"no host", true, "download", "https://", -1, false, "reason=unsupported_url"},
        {"empty", true, "origin_url", "", -1, false, "reason=unsupported_url"},
    };
    for (const BridgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadBridge bridge;
        const bool trusted = c.trusted;
        bridge.setTrustGate([trusted] { return trusted; });
        QSignalSpy downloads(&bridge, &DownloadBridge::downloadAction);
        QSignalSpy origins(&bridge, &DownloadBridge::originUrlAction);
        LogCapture log;
        testing::internal::CaptureStdout();
        bridge.onButtonClicked("m-1", "Chair", c.action, c.url);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("onButtonClicked: ", 0), 0u) << out;
        ASSERT_EQ(downloads.count(), c.downloadType >= 0 ? 1 : 0);
        if (c.downloadType >= 0) {
            EXPECT_EQ(downloads[0][0].toString(), "Chair");
            EXPECT_EQ(downloads[0][1].value<DownloadType>(), c.downloadType);
            EXPECT_EQ(downloads[0][2].toString(), c.url);
        }
        ASSERT_EQ(origins.count(), c.origin ? 1 : 0);
        if (c.origin) {
            EXPECT_EQ(origins[0][0].toString(), c.url);
        }
        if (c.logged) {
            EXPECT_TRUE(log.joined().contains(c.logged)) << log.joined().toStdString();
        }
    }
}

TEST(DownloadBridge, WithoutAGateNothingActs)
{
    DownloadBridge bridge;
    QSignalSpy downloads(&bridge, &DownloadBridge::downloadAction);
    testing::internal::CaptureStdout();
    bridge.onButtonClicked("1", "m", "download", "https://host/m.zip");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(downloads.count(), 0);
}

TEST(DownloadBridge, DebugLineLogsTheAddressWithoutItsSignedQuery)
{
    DownloadBridge bridge;
    bridge.setTrustGate([] { return true; });
    LogCapture log;
    testing::internal::CaptureStdout();
    bridge.onButtonClicked("42", "Chair", "download",
                           "https://user:pw@cdn.host/files/chair.zip?sign=abc123&expires=9#frag");
    testing::internal::GetCapturedStdout();
    const QString text = log.joined();
    EXPECT_TRUE(text.contains("modelId:42; modelName: Chair; action: download; url: https://cdn.host/files/chair.zip"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("abc123"));
    EXPECT_FALSE(text.contains("sign="));
    EXPECT_FALSE(text.contains("pw"));
}

} // namespace
