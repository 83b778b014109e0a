/*
 * Keeps one worker thread that sleeps on m_wake and, once woken, fetches the application
 * information, compares versions and fetches the release notes of a newer one. request() stores
 * the language and wakes the thread; stop() ends and joins it. run() closes each completed check
 * with checkDone. The strings both sides use are guarded by m_lock, which is not held during
 * network traffic, and m_stopping is tested after each wait.
 */
#include "popup/CheckUpdateThd.h"

#include "back/DataMgr.h"
#include "core/UrlMgr.h"
#include "util/Utils.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <climits>
#include <memory>

namespace {

std::atomic_int transferTimeout{15000};

// Where the browser may be sent: a web address with a host.
bool isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

// The marker is joined from two literals because "\xBF" followed directly by "A" would be read as
// one longer hex escape. The thread starts in the body, when all members, m_wake and m_stopping
// among them, are built.
_CheckUpdateThd::_CheckUpdateThd()
    : m_introMarker(QByteArray("\xEF\xBB\xBF") + "APP_INTRO:")
{
    moveToThread(this);
    start(QThread::InheritPriority);
}

_CheckUpdateThd::~_CheckUpdateThd()
{
    stop();
}

void _CheckUpdateThd::request(const QString& language)
{
    {
        QMutexLocker locker(&m_lock);
        m_language = language;
    }
    // Set after the language is stored, so the woken worker finds the new one.
    m_wake.set(true);
}

void _CheckUpdateThd::stop()
{
    // Raised before the wake: the other way round, the worker could wake, see false and start one
    // more check.
    m_stopping = true;
    m_wake.set(true);
    // Ends every event loop of the thread, nested ones too, and any it
    // enters later: a pending server choice or request returns at once.
    quit();
    wait();
}

QString _CheckUpdateThd::downloadUrl() const
{
    QMutexLocker locker(&m_lock);
    return m_downloadUrl;
}

QString _CheckUpdateThd::releaseNotes() const
{
    QMutexLocker locker(&m_lock);
    return m_releaseNotes;
}

QString _CheckUpdateThd::language() const
{
    QMutexLocker locker(&m_lock);
    return m_language;
}

void _CheckUpdateThd::setResult(const QString& downloadUrl, const QString& notes)
{
    QMutexLocker locker(&m_lock);
    m_downloadUrl = downloadUrl;
    m_releaseNotes = notes;
}

QString _CheckUpdateThd::versionKey()
{
    return QStringLiteral("mac") + QString::number(QSysInfo::WordSize) + QStringLiteral("Ver");
}

QString _CheckUpdateThd::downloadKey()
{
    return QStringLiteral("mac") + QString::number(QSysInfo::WordSize) + QStringLiteral("Url");
}

int _CheckUpdateThd::transferTimeoutMs()
{
    return transferTimeout;
}

void _CheckUpdateThd::setTransferTimeoutMs(int ms)
{
    transferTimeout = ms;
}

void _CheckUpdateThd::run()
{
    // The server chooser is created here on first use and lives on this thread.
    const QString address = UrlMgr::getAndWait(UrlAppInfo);
    // Made inside run() because a network manager has to be used on the thread it belongs to.
    QNetworkAccessManager manager;
    while (!m_stopping) {
        m_wake.waitTrue(ULONG_MAX);
        if (m_stopping)
            break;
        bool updated = false;
        bool errored = true;
        QByteArray body;
        const Fetch fetched = fetch(manager, QUrl(address), body);
        if (fetched == Fetch::Stopped)
            break;
        QString version;
        if (fetched == Fetch::Ok && readData(body, version)) {
            // An empty address means there is nothing to offer, even though the check itself
            // succeeded.
            updated = !downloadUrl().isEmpty();
            errored = false;
        }
        if (m_stopping)
            break;
        // Ready before the outcome goes out: a request made on its arrival
        // starts a check of its own instead of being lost.
        m_wake.set(false);
        emit checkDone(updated, errored);
    }
}

_CheckUpdateThd::Fetch _CheckUpdateThd::fetch(QNetworkAccessManager& manager, const QUrl& url, QByteArray& body)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Without a limit a server that accepts and never answers would keep
    // the worker, and so every later check, for good.
    request.setTransferTimeout(transferTimeout);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The loop can also end through quit() on the thread, and then the reply is still unfinished.
    if (m_stopping || !reply->isFinished()) {
        reply->abort();
        return Fetch::Stopped;
    }
    if (reply->error() != QNetworkReply::NoError)
        return Fetch::Failed;
    body = reply->readAll();
    return Fetch::Ok;
}

bool _CheckUpdateThd::readData(const QByteArray& answer, QString& version)
{
    // QSettings reads INI text from a named file, so the answer goes through a temporary one,
    // which is closed first to have it written out.
    QTemporaryFile file;
    if (!file.open() || file.write(answer) != answer.size())
        return false;
    file.close();
    QSettings ini(file.fileName(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    const QString introKey = QStringLiteral("introUrl");
    if (!ini.contains(versionKey()) || !ini.contains(downloadKey()) || !ini.contains(introKey))
        return false;
    version = ini.value(versionKey()).toString();
    if (!isNewVersion(version, DataMgr::appVersion())) {
        // Clears the address and notes an earlier check may have left; run() takes the empty
        // address as no update.
        setResult(QString(), QString());
        return true;
    }
    const QString download = ini.value(downloadKey()).toString();
    // The address goes to the system's browser: nothing but a web address.
    if (!download.isEmpty() && !isWebAddress(download)) {
        setResult(QString(), QString());
        return false;
    }
    {
        QMutexLocker locker(&m_lock);
        m_downloadUrl = download;
    }
    const QStringList notes = ini.value(introKey).toStringList();
    version += QLatin1Char('_');
    return readIntro(notes, version);
}

bool _CheckUpdateThd::isNewVersion(const QString& remote, const QString& local)
{
    const QStringList remoteParts = remote.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList localParts = local.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // The first differing part decides, compared as numbers: 2.10 is newer than 2.9. If all shared
    // parts match, a longer remote version wins: 2.4.1 is newer than 2.4, but 2.4 is not newer
    // than 2.4.1.
    for (int i = 0; i < remoteParts.size(); ++i) {
        if (i >= localParts.size())
            return true;
        const int r = remoteParts[i].toInt(nullptr, 10);
        const int l = localParts[i].toInt(nullptr, 10);
        if (r != l)
            return r > l;
    }
    return false;
}

bool _CheckUpdateThd::readIntro(const QStringList& addresses, const QString& versionPrefix)
{
    const QString address = Utils::matchLanStr(addresses, QStringLiteral("Tessaro_%1").arg(versionPrefix), language(),
                                               QStringLiteral(".intro"));
    if (address.isEmpty())
        return false;
    QNetworkAccessManager manager;
    QByteArray body;
    // The body must open with the marker, so some other page served at that address is refused
    // instead of being shown as notes.
    if (fetch(manager, QUrl(address), body) != Fetch::Ok || !body.startsWith(m_introMarker))
        return false;
    QByteArray notes = body.mid(m_introMarker.size());
    const int nul = notes.indexOf('\0');
    if (nul >= 0)
        notes.truncate(nul);
    // Locked only now, after the download, so readers on the GUI thread are not held up by the
    // network.
    QMutexLocker locker(&m_lock);
    m_releaseNotes = QString::fromUtf8(notes);
    return true;
}

#include "moc_CheckUpdateThd.cpp"
