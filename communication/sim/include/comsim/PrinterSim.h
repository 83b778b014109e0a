#pragma once
// A printer simulator: a real TCP and UDP peer that speaks the printer's side
// of the protocol. It holds a print queue and history, ink boxes, alarms,
// settings and storage, accepts uploads (checked packet by packet and kept
// byte for byte), answers discovery, and injects faults on request. It runs
// on a thread of its own, so a caller may block on the link meanwhile.

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

namespace comsim {

enum class Fault {
    Delay,             // answer after `param` ms
    ForeignReply,      // first a reply for another command, then the answer
    ForeignOnly,       // only a reply for another command
    WrongCommandType,  // the reply's "commandType" is another number
    SplitReply,        // the answer in pieces of `param` bytes, a few ms apart
    PartialReply,      // the header and half the payload, then silence
    PartialHeader,     // 20 bytes of the header, then silence
    CloseSocket,       // close the connection instead of answering
    OversizeLength,    // a header announcing 32 MiB
    BadMagic,          // a header not starting with "KWDX"
    NoReply,           // no answer at all
    Refuse,            // "status" 1, nothing changed
    NoStatus,          // a reply without "status"
    DiskFull,          // an upload reply with "diskFull" 1, packet not stored
    EmptyPayload,      // a reply of length 0
    ArrayPayload,      // a JSON array in place of the reply object
    Hold               // answer when released (`releaseHeld`, control line "release")
};

struct FaultRule {
    std::uint32_t command = 0;  // 0: any command
    Fault kind = Fault::NoReply;
    int param = 0;
    int times = 1;
};

// "kind[:command[:param[:times]]]", kind in lower case with dashes
// (e.g. "delay:2306:6000", "close-socket:2384::2"); false when malformed.
bool parseFaultRule(const QString& text, FaultRule& rule);

struct UploadedFile {
    QByteArray data;    // empty unless file data is kept
    QByteArray sha256;  // of every byte received in order
    std::int64_t size = 0;
    int packetCount = 0;
    int lastPacket = 0;
    bool complete = false;
};

struct SimTask {
    int taskId = 0;
    int taskStatus = 1;  // 0 printing, 1 waiting, 2 finished, 3 and 4 aborted
    QString modelId;
    int totalLayer = 0;
    int printedLayer = 0;
    std::int64_t createTime = 0;  // seconds since the epoch
    std::int64_t updateTime = 0;
    int estimateTime = 0;
    QVector<double> inks;  // C, M, Y, K, W, clear, support
    QString volume;
    QString modeStyle;
    int wrap = 0;
    QByteArray image;  // the picture details carry; empty: the built-in one
};

class PrinterSim {
public:
    struct Options {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        std::uint16_t port = 0;  // 0: any free port
        QString name = QStringLiteral("Tessaro Sim");
        bool keepFileData = true;
        // A printer drops a file it was receiving when the connection ends.
        bool keepPartialFiles = false;
        std::int64_t storageBytes = std::int64_t(1) << 30;
        QString storageDir;  // completed uploads are also written here
        bool discovery = false;
        QHostAddress discoveryAddress = QHostAddress(QHostAddress::AnyIPv4);
        bool multicastAnswers = false;
        int answerPort = -1;  // the "Port" of discovery answers; -1: the TCP port
    };

    explicit PrinterSim(const Options& options);
    PrinterSim();
    ~PrinterSim();
    PrinterSim(const PrinterSim&) = delete;
    PrinterSim& operator=(const PrinterSim&) = delete;

    // Listens (and answers discovery when asked); false when a port is taken.
    bool start();
    std::uint16_t port() const;
    QString errorString() const;

    void injectFault(const FaultRule& rule);
    void clearFaults();

    // What the printer holds; every call is safe from any thread.
    QMap<QString, UploadedFile> files() const;
    QStringList protocolErrors() const;
    int packetsReceived() const;
    QVector<SimTask> tasks() const;
    QString machineName() const;
    QJsonObject settings() const;
    int printStatus() const;
    int connectionsAccepted() const;
    int connectionsOpen() const;
    int requestCount(std::uint32_t command) const;
    QJsonObject lastRequest(std::uint32_t command) const;
    void setFreeBytes(std::int64_t bytes);
    void setInkWeight(int box, double grams);
    void setAnswerPort(int port);
    void setPrintStatus(int status);
    // Ors bits into the change flags the next status query reports.
    void addChangeFlags(int flags);
    // Printed layers of the running job; false when none runs.
    bool setPrintedLayers(int layers);
    // Closes every open connection, as a printer that went away.
    void dropConnections();
    // Answers held by the hold fault: how many wait, and sending them all.
    int heldAnswers() const;
    void releaseHeld();

    // Seeds the printer from a JSON object (a seed file's content); relative
    // picture paths are read from `baseDir`. Keys, all optional:
    //   name, type, mac, printerVer, uiVer, firmwareVer, updateTime,
    //   printStatus (-1, 0, 1 or 3), advance (bool),
    //   jobs: [{status: "printing"|"waiting"|"finished"|"aborted", taskId,
    //          modelId, totalLayer, printedLayer, estimateTime, inks[7],
    //          volume, modeStyle, wrap, createTime, updateTime, picture}],
    //   inkBoxes: [{physicsIndex, name, color, totalWeight, curWeight,
    //              limitWeight}],
    //   usage: {figures as the usage reply carries them},
    //   precisionName, styleName, precisions: [...], styles: [...].
    bool loadSeed(const QJsonObject& seed, const QString& baseDir, QString* error = nullptr);
    bool loadSeedFile(const QString& path, QString* error = nullptr);
    // Everything the printer holds and every request so far, in order, as
    // one line of compact JSON.
    QByteArray stateLine() const;
    // One control line (see the program's --help); the answer to print, or
    // an empty array when there is nothing to print. `ok` false: not understood.
    QByteArray control(const QString& line, bool* ok = nullptr);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace comsim
