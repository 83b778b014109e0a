/*
 * Records usage events in a JSON queue on disk and uploads them in batches. track() builds an
 * event, stamps it with the current identity and saves the whole queue; flush(), run by a timer or
 * once a batch is full, posts the oldest events, and handleReply() drops them only after the
 * server has accepted them. A lock file ties each queue file to one process, and a later tracker
 * takes over queues whose owner is gone. m_usable gates both saving and sending, and m_uploading
 * allows one request at a time.
 */
#include "logging/EventTracker.h"

#include "logging/BuildInfo.h"
#include "logging/SaveFileCommit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <mutex>

namespace {

// Both the queue length at which track() starts an upload and the most events one request carries:
// 120 waiting events need three requests of 50, 50 and 20.
constexpr int kBatchSize = 50;
constexpr int kQueueLimit = 10000;
constexpr int kFlushIntervalMs = 10000;
constexpr int kTransferTimeoutMs = 15000;

struct Definition {
    const char* objectId;
    const char* moduleId;
};

// Indexed by the numeric value of ModelCheckEvent, 0 to 24, so the order must follow the enum, and
// the upper bound in makeEvent() must grow with the table.
constexpr Definition kDefinitions[] = {
    {"init_check", "init_modal"},
    {"defect_detect", "right_tab"},
    {"defect_detail", "right_tab"},
    {"model_defect", ""},
    {"repair_defect", ""},
    {"repair_selected_model", "defect_detect"},
    {"repair_all_models", "defect_detect"},
    {"view_faulty_models_only", "defect_detect"},
    {"compare_before_repair", "defect_detect"},
    {"keep_repair_results", "defect_detect"},
    {"return_to_repaired", "defect_detect"},
    {"revert_to_pre_repair", "defect_detect"},
    {"surface_smoothness_low", "prefer"},
    {"surface_smoothness_none", "prefer"},
    {"object_small_window", ""},
    {"object_small_window_true", ""},
    {"object_small_window_false", ""},
    {"transparent_effect_window_confirm", ""},
    {"check_pure_transparency_effect", ""},
    {"check_color_after_RGB", ""},
    {"check_color_after_CMYK", ""},
    {"check_color_preview_after_transparency", ""},
    {"check_generate_report_after_transparency", ""},
    {"check_save_local_after_transparency", ""},
    {"check_send_printer_after_transparency", ""},
};

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString userFolder()
{
    return QDir::homePath() + "/.Tessaro";
}

QJsonObject identityObject(const QString& uid, const QString& did, const QString& sid)
{
    return QJsonObject{{"uid", uid}, {"did", did}, {"sid", sid}, {"net_type", ""}, {"oper", ""}, {"ext", ""}};
}

// Oversized or multi-line values are dropped whole rather than cut; the empty result makes
// setIdentity() fall back to its own device and session ids.
QString cleaned(const QString& value)
{
    if (value.size() > 512 || value.contains('\r') || value.contains('\n'))
        return {};
    return value.trimmed();
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

bool readQueueFile(const QString& path, QJsonArray& events)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false;
    events = document.array();
    return true;
}

std::unique_ptr<QLockFile> tryLock(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path + ".lock");
    lock->setStaleLockTime(0); // taken over only from a process that is gone
    lock->tryLock(0);
    return lock;
}

} // namespace

EventTracker* EventTracker::instance()
{
    static EventTracker* tracker = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        const TrackingEnvironment& environment = TrackingEnvironment::current();
        tracker = openQueue(environment.queueDirectory(userFolder()), environment.batchUrl,
                            QCoreApplication::instance());
        QSettings settings(userFolder() + "/config", QSettings::IniFormat);
        tracker->setTransportHeaders(environment.token, settings.value("analytics/clientId").toByteArray(), {});
    });
    return tracker;
}

EventTracker* EventTracker::openQueue(const QString& queueDirectory, const QUrl& batchUrl, QObject* parent)
{
    // Takes the first free file: with pending-0 and pending-1 held by other processes, this one
    // gets pending-2. Only a lock held elsewhere moves on to the next number; another error, such
    // as a folder that cannot be written, would recur for every number and the loop would not end.
    for (int n = 0;; ++n) {
        auto* tracker = new EventTracker(queueDirectory + "/pending-" + QString::number(n) + ".json",
                                         batchUrl, parent);
        if (tracker->m_lock && tracker->m_lock->isLocked())
            return tracker;
        const bool heldElsewhere = tracker->m_lockHeldElsewhere;
        delete tracker;
        if (!heldElsewhere)
            return new EventTracker(queueDirectory + "/unavailable.json", QUrl(), parent);
    }
}

EventTracker::EventTracker(const QString& queuePath, const QUrl& batchUrl, QObject* parent)
    : QObject(parent), m_queuePath(QFileInfo(queuePath).absoluteFilePath()),
      m_userAgent(defaultUserAgent()), m_batchUrl(batchUrl), m_settingsPath(userFolder() + "/config")
{
    const QString folder = QFileInfo(m_queuePath).absolutePath();
    QDir().mkpath(folder);
    m_lock = tryLock(m_queuePath);
    if (!m_lock->isLocked()) {
        m_lockHeldElsewhere = m_lock->error() == QLockFile::LockFailedError;
        // Returns before the network object and the timer exist; with m_usable false, persist()
        // and flush() stop before they would need them.
        m_usable = false;
        return;
    }
    QSettings device(folder + "/device.ini", QSettings::IniFormat);
    m_deviceId = device.value("did").toString();
    if (m_deviceId.isEmpty()) {
        // Made once and stored beside the queues, so later starts report the same device id.
        m_deviceId = newId();
        device.setValue("did", m_deviceId);
        tes::log::syncSettingsWhole(device);
    }
    m_sessionId = newId();
    // Empty arguments select the generated ids, so both must be set before this call.
    setIdentity({}, {}, {});
    loadQueue();
    // Needs the own queue loaded first: adoption appends to it and counts its size against the
    // limit.
    adoptDeadQueues();
    m_network = new QNetworkAccessManager(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(kFlushIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &EventTracker::flush);
    m_timer->start();
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &EventTracker::persist);
}

EventTracker::~EventTracker() = default;

void EventTracker::loadQueue()
{
    if (!QFileInfo::exists(m_queuePath))
        return;
    if (!readQueueFile(m_queuePath, m_queue)) {
        // persist() now refuses to write, so the unreadable file is not replaced; new events stay
        // in memory only.
        m_usable = false;
        qWarning() << "Event queue unreadable; preserving original file";
    }
}

void EventTracker::adoptDeadQueues()
{
    const QDir folder = QFileInfo(m_queuePath).absoluteDir();
    for (const QFileInfo& file : folder.entryInfoList({"pending-*.json"}, QDir::Files, QDir::Unsorted)) {
        if (file.absoluteFilePath() == m_queuePath)
            continue;
        // A lock that can be taken means no live process owns the file. It is held to the end of
        // this pass, so another starting process cannot adopt the same events.
        const auto lock = tryLock(file.absoluteFilePath());
        QJsonArray events;
        if (!lock->isLocked() || !readQueueFile(file.absoluteFilePath(), events)
            || events.size() + m_queue.size() > kQueueLimit)
            continue;
        const QJsonArray before = m_queue;
        for (const QJsonValue& event : events)
            m_queue.append(event);
        // The merged queue is saved before the source file is removed, so a crash between the two
        // repeats events instead of losing them. If the save fails, the earlier queue is restored
        // and the file waits for a later start.
        if (persist())
            QFile::remove(file.absoluteFilePath());
        else
            m_queue = before;
    }
}

bool EventTracker::usageAllowed() const
{
    // Read at each call, so a changed choice counts from the next event; a missing key means
    // allowed.
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    return settings.value("general_/privacy", true).toBool();
}

bool EventTracker::mayCarryToken() const
{
    if (!m_batchUrl.isValid() || m_batchUrl.host().isEmpty())
        return false;
    const QString scheme = m_batchUrl.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http exposes the token and the ids: only for a local test service.
    const QHostAddress host(m_batchUrl.host());
    // A name such as localhost does not parse as an address, so isLoopback() is false for it and
    // the name is compared separately.
    return scheme == QLatin1String("http")
           && (host.isLoopback() || m_batchUrl.host() == QLatin1String("localhost"));
}

void EventTracker::track(ModelCheckEvent event, const QJsonObject& extend)
{
    if (!usageAllowed())
        return;
    QJsonObject record = makeEvent(event, extend);
    if (record.isEmpty())
        return;
    if (m_queue.size() >= kQueueLimit) {
        qWarning() << "Event queue full; event not recorded";
        return;
    }
    // Stored with the event, so events queued before an account change are still sent under the
    // identity they were recorded with.
    record["_tracking_common"] = m_identity;
    m_queue.append(record);
    if (persist() && m_queue.size() >= kBatchSize)
        flush();
}

void EventTracker::setIdentity(const QString& uid, const QString& did, const QString& sid)
{
    const QString u = cleaned(uid);
    const QString d = cleaned(did);
    const QString s = cleaned(sid);
    const QJsonObject identity = identityObject(u, d.isEmpty() ? m_deviceId : d, s.isEmpty() ? m_sessionId : s);
    if (identity == m_identity)
        return;
    m_identity = identity;
    qInfo().noquote() << "[Tracking] identity updated account_present" << boolText(!u.isEmpty())
                      << "device_present" << boolText(!d.isEmpty()) << "session_present"
                      << boolText(!s.isEmpty());
}

void EventTracker::setTransportHeaders(const QByteArray& token, const QByteArray& clientId,
                                       const QByteArray& userAgent)
{
    m_token = token;
    m_clientId = clientId;
    m_userAgent = userAgent.trimmed().isEmpty() ? defaultUserAgent() : userAgent;
}

bool EventTracker::persist()
{
    if (!m_usable)
        return false;
    if (!QDir().mkpath(QFileInfo(m_queuePath).absolutePath()))
        return false;
    QSaveFile file(m_queuePath);
    // Otherwise QSaveFile may write straight into the target when it cannot create a temporary
    // beside it, and a failure halfway would damage the queue.
    file.setDirectWriteFallback(false);
    const QByteArray bytes = QJsonDocument(m_queue).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || !tes::log::writeFully(file, bytes) || !tes::log::commitSaveFile(file)) {
        qWarning() << "Could not persist event queue";
        return false;
    }
    return true;
}

void EventTracker::flush()
{
    // With usage turned off or no token set, events already queued are kept but not sent.
    if (m_uploading || m_queue.isEmpty() || !m_usable || m_token.isEmpty() || !mayCarryToken()
        || !usageAllowed())
        return;
    // The batch is on disk before it leaves, so events whose upload is cut off by a crash are sent
    // again at a later start.
    if (!persist())
        return;
    const int count = std::min<int>(kBatchSize, m_queue.size());
    QJsonArray batch;
    for (int i = 0; i < count; ++i)
        batch.append(m_queue.at(i));
    const QJsonObject firstCommon = batch.first().toObject().value("_tracking_common").toObject();

    QNetworkRequest request(m_batchUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Following a redirect would send the token header to an address mayCarryToken() has not
    // checked. A 3xx answer therefore counts as a failed upload.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setRawHeader("clientType", "pc");
    request.setRawHeader("clientId",
                         m_clientId.isEmpty() ? firstCommon.value("did").toString().toUtf8() : m_clientId);
    request.setRawHeader("User-Agent", m_userAgent);
    request.setRawHeader("X-Log-Token", m_token);

    m_uploading = true;
    qInfo().noquote() << "[Tracking] uploading events" << count << "pending" << m_queue.size()
                      << "account_present" << boolText(!firstCommon.value("uid").toString().isEmpty());
    QNetworkReply* reply =
        m_network->post(request, QJsonDocument(makeBatch(batch)).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [this, reply, count] { handleReply(reply, count); });
}

void EventTracker::handleReply(QNetworkReply* reply, int count)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonValue code = QJsonDocument::fromJson(reply->readAll()).object().value("code");
    const bool accepted = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300
                          && code.isDouble() && code.toDouble() == 0.0;
    if (accepted) {
        // New events are appended behind the batch while it travels, so the first `count` entries
        // are still the ones sent. If the shortened queue cannot be saved, the old one is restored
        // to stay equal to the file, and the batch goes out again.
        const QJsonArray before = m_queue;
        for (int i = 0; i < count && !m_queue.isEmpty(); ++i)
            m_queue.removeFirst();
        if (!persist())
            m_queue = before;
        qInfo().noquote() << "[Tracking] batch acknowledged events" << count << "pending" << m_queue.size();
    } else {
        qWarning().noquote() << "[Tracking] batch upload failed HTTP" << status << "network_error"
                             << static_cast<int>(reply->error()) << "business_code" << code
                             << "events_retained" << count;
    }
    m_uploading = false;
    reply->deleteLater();
}

QJsonObject EventTracker::makeEvent(ModelCheckEvent event, const QJsonObject& extend)
{
    const int value = static_cast<int>(event);
    if (value < 0 || value > 24)
        return {};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Definition& definition = kDefinitions[value];
    QJsonObject record{{"event_id", "widget_click_" + QString::number(now) + "_" + newId()},
                       {"event_type", "widget"},
                       {"event_name", "widget_click"},
                       {"page_id", "model_check"},
                       {"module_id", definition.moduleId},
                       {"object_type", ""},
                       {"object_id", QJsonArray{definition.objectId}},
                       {"req_id", ""},
                       {"exp_id", ""},
                       {"ts", static_cast<double>(now)}};
    // From 21 on `extend` is an object, with is_grouped false and null details when the caller
    // gave none; below 21 it is an empty string and the argument is ignored.
    if (value >= 21)
        record["extend"] = extend.isEmpty() ? transparencyExtend(false, {}, {}, {}) : extend;
    else
        record["extend"] = "";
    return record;
}

// Joins neighbouring events of equal identity and keeps their order: identities A, A, B, A give
// three groups, since only the last group is compared.
QJsonObject EventTracker::makeBatch(const QJsonArray& events)
{
    QJsonArray groups;
    for (const QJsonValue& value : events) {
        QJsonObject event = value.toObject();
        const QJsonValue common = event.take("_tracking_common");
        const QJsonObject identity = common.isObject() ? common.toObject() : identityObject({}, {}, {});
        event["exp_ids"] = event.value("exp_id");
        // Queued as a number but sent as decimal text; without the integer cast, QString::number()
        // would give a rounded value in exponent form.
        event["ts"] = QString::number(static_cast<qint64>(event.value("ts").toDouble()));
        if (!groups.isEmpty() && groups.last().toObject().value("common").toObject() == identity) {
            // Qt's JSON accessors return copies, so the extended group has to be written back with
            // replace().
            QJsonObject group = groups.last().toObject();
            QJsonArray list = group.value("events").toArray();
            list.append(event);
            group["events"] = list;
            groups.replace(groups.size() - 1, group);
        } else {
            groups.append(QJsonObject{{"common", identity}, {"events", QJsonArray{event}}});
        }
    }
    return QJsonObject{{"tracking_data", groups}};
}

QByteArray EventTracker::defaultUserAgent()
{
    const QString system = QSysInfo::prettyProductName() + "; " + QSysInfo::kernelType() + " "
                           + QSysInfo::kernelVersion();
    return QString("Tessaro/%1 (PC; %2; %3; Qt/%4)")
        .arg(tes::appVersion(), system, QSysInfo::currentCpuArchitecture(), qVersion())
        .toLatin1();
}

QJsonObject EventTracker::transparencyExtend(bool grouped, const QString& groupStatus, const QString& effect,
                                             const QString& selector)
{
    // A value other than the two given words becomes JSON null, so free text cannot enter the
    // record. The comparison is case-sensitive: "RGB" is kept, "rgb" gives null. An ungrouped
    // model gets a null group_status whatever was passed.
    const auto allowed = [](const QString& value, const char* a, const char* b) -> QJsonValue {
        return value == QLatin1String(a) || value == QLatin1String(b) ? QJsonValue(value) : QJsonValue();
    };
    return QJsonObject{{"is_grouped", grouped},
                       {"group_status", grouped ? allowed(groupStatus, "assembled", "disassembled") : QJsonValue()},
                       {"transparent_effect", allowed(effect, "pure", "semi")},
                       {"material_selector", allowed(selector, "RGB", "CMYK")},
                       {"model_color", ""}};
}
