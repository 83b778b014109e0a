#pragma once

#include "util/WaitEvent.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class QNetworkAccessManager;
class QUrl;

// The update check's worker thread. It first waits for the server choice,
// then on each request fetches the service's application information
// (base + "appInfo1", INI text), compares its newest version with the
// running one and, for a newer one, fetches the release notes of the
// request's language. A request made while a check runs is answered by that
// check. Both requests give up after transferTimeout() without data.
class _CheckUpdateThd : public QThread
{
    Q_OBJECT

public:
    _CheckUpdateThd();
    // Stops the thread first.
    ~_CheckUpdateThd() override;

    // GUI thread: asks for a check in the UI language `language`.
    void request(const QString& language);
    // GUI thread: ends the thread and waits for it; a check in flight is
    // dropped without checkDone. Idempotent.
    void stop();

    // The result of the last check; read in the slot of checkDone.
    QString downloadUrl() const;
    QString releaseNotes() const;

    // Parses one answer; stores the download address and the notes. On
    // return `version` holds the answer's version, with "_" appended when it
    // is newer than the running one.
    bool readData(const QByteArray& answer, QString& version);
    // Dotted decimal versions; a part that is not a number counts as 0.
    static bool isNewVersion(const QString& remote, const QString& local);
    // Fetches the notes file of the request's language among `addresses`
    // ("Tessaro_" + versionPrefix + language + ".intro") and stores its text.
    bool readIntro(const QStringList& addresses, const QString& versionPrefix);

    // The answer's keys for this build's pointer width: "mac64Ver", "mac64Url".
    static QString versionKey();
    static QString downloadKey();

    static int transferTimeoutMs();
    // Tests shorten it; 15000 by default.
    static void setTransferTimeoutMs(int ms);

signals:
    void checkDone(bool updated, bool errored);

protected:
    void run() override;

private:
    enum class Fetch { Ok, Failed, Stopped };
    Fetch fetch(QNetworkAccessManager& manager, const QUrl& url, QByteArray& body);
    void setResult(const QString& downloadUrl, const QString& notes);
    QString language() const;

    QString m_downloadUrl;
    QString m_releaseNotes;
    QString m_language;
    const QByteArray m_introMarker;
    WaitEvent m_wake{false};
    // The GUI thread writes the language and reads the results while a
    // request made during a check may be running.
    mutable QMutex m_lock;
    std::atomic_bool m_stopping{false};
};
