#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QLockFile;
class QNetworkAccessManager;
class QNetworkReply;
class QSettings;
class QTimer;

// Usage events of the guided flows (model check and repair, small-object and
// transparency prompts, colour and transparency choices).
enum class ModelCheckEvent : int {
    InitCheck = 0,
    DefectDetect,
    DefectDetail,
    ModelDefect,
    RepairDefect,
    RepairSelectedModel,
    RepairAllModels,
    ViewFaultyModelsOnly,
    CompareBeforeRepair,
    KeepRepairResults,
    ReturnToRepaired,
    RevertToPreRepair,
    SurfaceSmoothnessLow,
    SurfaceSmoothnessNone,
    ObjectSmallWindow,
    ObjectSmallWindowTrue,
    ObjectSmallWindowFalse,
    TransparentEffectWindowConfirm,
    CheckPureTransparencyEffect,
    CheckColorAfterRgb,
    CheckColorAfterCmyk,
    CheckColorPreviewAfterTransparency,
    CheckGenerateReportAfterTransparency,
    CheckSaveLocalAfterTransparency,
    CheckSendPrinterAfterTransparency,
};

// The analytics environment of this installation, chosen once per process
// from the group `analytics` of the user settings file and pinned there.
// Addresses and access tokens are settings of the installation, never part
// of the program: `analytics/base/<name>` (an https address),
// `analytics/token/<US|CN>` and `analytics/web/<production|testUS|testCN>`.
struct TrackingEnvironment {
    QString name;   // "us-production", "us-test", "cn-production", "cn-test" or "invalid"
    QString kind;   // "production", "test" or "invalid"
    QString region; // "US", "CN" or "invalid"
    QUrl batchUrl;
    QUrl webBaseUrl;
    QByteArray token;

    static TrackingEnvironment& current();
    static TrackingEnvironment fromSettings(QSettings& settings);
    QString queueDirectory(const QString& userFolder) const;
};

// Queues usage events in a per-process queue file (owned through a lock
// file) and posts them in batches of at most 50 to the analytics service.
// Nothing is recorded or sent while the user's usage-statistics setting
// (`general_/privacy`) is off. The token travels only over https (plain http
// only to a loopback host) and is never logged. GUI thread only.
class EventTracker : public QObject {
public:
    static EventTracker* instance();
    // Opens "pending-<n>.json" in `queueDirectory` with the first n no live
    // process holds; "unavailable.json" (never uploaded) on other lock errors.
    static EventTracker* openQueue(const QString& queueDirectory, const QUrl& batchUrl, QObject* parent);

    EventTracker(const QString& queuePath, const QUrl& batchUrl, QObject* parent);
    ~EventTracker() override;

    void track(ModelCheckEvent event, const QJsonObject& extend = {});
    void setIdentity(const QString& uid, const QString& did, const QString& sid);
    void setTransportHeaders(const QByteArray& token, const QByteArray& clientId, const QByteArray& userAgent);
    void flush();
    bool persist();

    bool isUsable() const { return m_usable; }
    QString queuePath() const { return m_queuePath; }
    int queuedEvents() const { return m_queue.size(); }

    static QJsonObject makeEvent(ModelCheckEvent event, const QJsonObject& extend);
    static QJsonObject makeBatch(const QJsonArray& events);
    static QByteArray defaultUserAgent();
    static QJsonObject transparencyExtend(bool grouped, const QString& groupStatus, const QString& effect,
                                          const QString& selector);

private:
    bool usageAllowed() const;
    bool mayCarryToken() const;
    void loadQueue();
    void adoptDeadQueues();
    void handleReply(QNetworkReply* reply, int count);

    QString m_queuePath;
    std::unique_ptr<QLockFile> m_lock;
    bool m_lockHeldElsewhere = false;
    QByteArray m_token;
    QByteArray m_clientId;
    QByteArray m_userAgent;
    QUrl m_batchUrl;
    QJsonArray m_queue;
    QJsonObject m_identity;
    QString m_deviceId;
    QString m_sessionId;
    QString m_settingsPath;
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_timer = nullptr;
    bool m_uploading = false;
    bool m_usable = true;
};
