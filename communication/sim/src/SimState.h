#pragma once
// The simulated printer's own data and its answer to each command. Not
// thread-safe by itself: PrinterSim guards it with its mutex.

#include <comsim/PrinterSim.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QSet>

#include <memory>

namespace comsim {

class SimState {
public:
    explicit SimState(const PrinterSim::Options& options);

    // The reply object to a JSON command, or an empty object for commands
    // the printer does not know.
    QJsonObject answer(std::uint32_t command, const QJsonObject& request);
    // The reply object to an upload packet; `name` receives the file's name.
    QJsonObject acceptPacket(const QByteArray& payload, QString* name = nullptr);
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
    QVector<double> inkWeights;
    QMap<std::uint32_t, int> requestCounts;
    QMap<std::uint32_t, QJsonObject> lastRequests;
    int connections = 0;

private:
    QJsonObject status();
    QJsonObject usage() const;
    QJsonObject inkBoxes() const;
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
    bool storePacket(UploadedFile& file, const QString& name, int number, int count, const QByteArray& data);
    void finishFile(const QString& name, UploadedFile& file);

    int m_nextTaskId = 1000;
    QMap<QString, std::shared_ptr<QCryptographicHash>> m_hashes;
};

QByteArray thumbnailPng();

} // namespace comsim
