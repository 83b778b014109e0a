#pragma once
// The simulated printer's own data and its answer to each command. Not
// thread-safe by itself: PrinterSim guards it with its mutex.

#include <comsim/PrinterSim.h>

#include <QJsonArray>
#include <QVector>
#include <QSet>

#include <memory>

#include "SimSha256.h"

namespace comsim {

class SimState {
public:
    explicit SimState(const PrinterSim::Options& options);

    // Replaces the printer's identity, jobs, inks, usage and options with
    // those of a seed (see PrinterSim::loadSeed); false and `error` when the
    // seed is malformed, the state then unchanged.
    bool loadSeed(const QJsonObject& seed, const QString& baseDir, QString* error);
    // The whole state and every request so far, as one JSON object.
    QJsonObject describe() const;

    // The reply object to a JSON command, or an empty object for commands
    // the printer does not know.
    QJsonObject answer(std::uint32_t command, const QJsonObject& request);
    // Takes an upload packet; true when the printer answers it with a full
    // disk ("diskFull" 1, the packet not stored), else the answer is
    // "diskFull" 0. `name` receives the file's name when it was stored.
    // With `hashLater`, the data of a packet before a file's last one is
    // hashed only by hashPending, which the caller runs once it has answered
    // and before `payload` goes: nothing reads a hash before its file is whole.
    bool acceptPacket(const QByteArray& payload, QString* name = nullptr, bool hashLater = false);
    void hashPending();
    static QJsonObject packetReply(bool diskFull);
    // A connection ended: files it left half received are dropped, as the
    // printer does, unless the options keep them.
    void dropPartialFiles(const QSet<QString>& names);
    QJsonObject statusReply(std::uint32_t command, int status) const;

    PrinterSim::Options options;
    QString name;
    QMap<QString, UploadedFile> files;
    QStringList protocolErrors;
    int packets = 0;
    QVector<SimTask> tasks;  // printing first, then the queue in order, then history
    QJsonObject settings;
    // The printer's numbering: -1 standby, 0 printing, 1 paused, 3 finished.
    static constexpr int kStandby = -1;
    static constexpr int kPrinting = 0;
    static constexpr int kPaused = 1;
    static constexpr int kFinished = 3;
    int printStatus = kPrinting;
    int chgFlag = 0;
    std::int64_t freeBytes = 0;
    std::int64_t storedBytes = 0;
    QVector<QJsonObject> inkBoxes;  // as the printer lists them, duplicates and all
    QMap<std::uint32_t, int> requestCounts;
    QMap<std::uint32_t, QJsonObject> lastRequests;
    // Requests in arrival order; an upload packet keeps only its file,
    // number and count, and becomes JSON only when the state is read, so
    // that a long upload does not grow one JSON array packet by packet.
    struct LoggedRequest {
        std::uint32_t command = 0;
        QJsonObject request;
        QString file;
        int packet = 0;
        int count = 0;
    };
    QVector<LoggedRequest> requestLog;
    int connections = 0;     // ever accepted
    int openConnections = 0; // connected now
    int heldAnswers = 0;     // answers the hold fault keeps back now
    QString type = QStringLiteral("TS270");
    QString mac = QStringLiteral("02:00:5e:10:20:30");
    QString printerVer = QStringLiteral("TS270");
    QString uiVer = QStringLiteral("1.9.0");
    QString firmwareVer = QStringLiteral("2.4.1-sim");
    std::int64_t updateTime = 0;
    bool advance = true;     // the running job prints a layer per status query
    QJsonObject usageSeed;   // overrides the usage figures
    QJsonArray styles;       // as the printer lists them
    QJsonArray precisions;

private:
    QJsonObject status();
    QJsonObject usage() const;
    QJsonObject inkBoxReply() const;
    QJsonObject setStyles(const QJsonObject& request);
    QJsonObject setPrecisions(const QJsonObject& request);
    QJsonObject listTasks(const QJsonObject& request) const;
    QJsonObject details(const QJsonObject& request) const;
    QJsonObject addTask(const QJsonObject& request);
    QJsonObject deleteTask(const QJsonObject& request);
    QJsonObject moveTask(const QJsonObject& request);
    QJsonObject printControl(const QJsonObject& request);
    void advancePrinting();
    // After the printing task ended: the next waiting one starts, else the
    // printer reports `whenNone`.
    void startNextTask(int whenNone);
    int indexOfTask(int taskId) const;
    bool storePacket(UploadedFile& file, const QString& name, int number, int count, const QByteArray& data,
                     bool hashLater = false);
    void finishFile(const QString& name, UploadedFile& file);

    int m_nextTaskId = 1000;
    QMap<QString, std::shared_ptr<Sha256>> m_hashes;
    // The name of the last packet's file, as sent and as text: the packets
    // of one file repeat it.
    QByteArray m_packetNameBytes;
    std::shared_ptr<Sha256> m_pendingHash;
    QByteArray m_pendingData;
    QString m_packetName;
};

QByteArray thumbnailPng();

} // namespace comsim
