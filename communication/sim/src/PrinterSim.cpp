/*
 * Implements the simulator's public interface over one shared Impl, which is used from the
 * caller's thread and from the simulator's own thread. Getters and setters lock the Impl mutex and
 * touch its state directly, so they work without the server. Anything that concerns the server
 * object or its sockets is instead run on the simulator thread by a blocking queued call, which
 * needs that thread's event loop to be running and the caller to be on another thread. Faults pass
 * from text through parseFaultRule and injectFault into a list that takeFault consumes.
 */
#include "SimImpl.h"
#include "SimServer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaObject>

namespace comsim {

namespace {

// The map is built on the first call and shared afterwards. A new Fault value also needs an entry
// here, or parseFaultRule rejects its name. Lookup is case-sensitive.
const QMap<QString, Fault>& faultNames()
{
    static const QMap<QString, Fault> names{
        {QStringLiteral("delay"), Fault::Delay},
        {QStringLiteral("foreign-reply"), Fault::ForeignReply},
        {QStringLiteral("foreign-only"), Fault::ForeignOnly},
        {QStringLiteral("wrong-command-type"), Fault::WrongCommandType},
        {QStringLiteral("split-reply"), Fault::SplitReply},
        {QStringLiteral("partial-reply"), Fault::PartialReply},
        {QStringLiteral("partial-header"), Fault::PartialHeader},
        {QStringLiteral("close-socket"), Fault::CloseSocket},
        {QStringLiteral("oversize-length"), Fault::OversizeLength},
        {QStringLiteral("bad-magic"), Fault::BadMagic},
        {QStringLiteral("no-reply"), Fault::NoReply},
        {QStringLiteral("refuse"), Fault::Refuse},
        {QStringLiteral("no-status"), Fault::NoStatus},
        {QStringLiteral("disk-full"), Fault::DiskFull},
        {QStringLiteral("empty-payload"), Fault::EmptyPayload},
        {QStringLiteral("array-payload"), Fault::ArrayPayload},
        {QStringLiteral("hold"), Fault::Hold}};
    return names;
}

} // namespace

// Splits at colons and fills a local rule, so `rule` is left untouched when the text is malformed.
// "close-socket:2384::2" gives command 2384, param 0 because the field is empty, and times 2.
bool parseFaultRule(const QString& text, FaultRule& rule)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.isEmpty() || parts.size() > 4 || !faultNames().contains(parts[0]))
        return false;
    FaultRule parsed;
    parsed.kind = faultNames().value(parts[0]);
    bool ok = true;
    // A missing or empty field takes the fallback. Base 0 lets numbers be written in C style, so
    // "0x902" is 2306 and a leading zero means octal. One bad or negative field clears `ok` for
    // the whole rule.
    auto number = [&](int i, long long fallback) {
        if (i >= parts.size() || parts[i].isEmpty())
            return fallback;
        bool good = false;
        const long long value = parts[i].toLongLong(&good, 0);
        ok = ok && good && value >= 0;
        return value;
    };
    parsed.command = std::uint32_t(number(1, 0));
    parsed.param = int(number(2, 0));
    parsed.times = int(number(3, 1));
    if (!ok)
        return false;
    rule = parsed;
    return true;
}

// Finds the first rule, in the order of injection, that names this command or any command (0), and
// uses up one of its times. With a rule for 2306 ahead of one for any command, a request 2384
// skips the first and takes the second.
bool PrinterSim::Impl::takeFault(std::uint32_t command, FaultRule& rule)
{
    QMutexLocker locker(&mutex);
    for (int i = 0; i < faults.size(); ++i) {
        if (faults[i].command != 0 && faults[i].command != command)
            continue;
        // Copied before the count drops, since the entry may be removed next. A rule with times 2
        // matches twice and goes on the second match; times 0 behaves like 1.
        rule = faults[i];
        if (--faults[i].times <= 0)
            faults.removeAt(i);
        return true;
    }
    return false;
}

// Takes the mutex itself, so call it without holding the lock.
void PrinterSim::Impl::noteError(const QString& text)
{
    QMutexLocker locker(&mutex);
    state.protocolErrors.append(text);
}

// Builds one datagram: six header bytes, then compact JSON. It reads name, settings and connection
// state under the lock, so a change made through the setters shows in the next answer.
QByteArray PrinterSim::Impl::discoveryAnswer()
{
    QMutexLocker locker(&mutex);
    // Zero or more overrides the announced port; a negative value falls back to the real TCP port.
    const QJsonObject answer{{QStringLiteral("Port"), answerPort >= 0 ? answerPort : int(port)},
                             {QStringLiteral("Type"), state.type},
                             {QStringLiteral("Series"), QStringLiteral("Tessaro")},
                             {QStringLiteral("Name"), state.name},
                             {QStringLiteral("Mac"), state.mac},
                             {QStringLiteral("Material"), QStringLiteral("ZQ0000")},
                             {QStringLiteral("Precision"), state.settings.value(QStringLiteral("precisionName"))},
                             {QStringLiteral("Style"), state.settings.value(QStringLiteral("styleName"))},
                             {QStringLiteral("IsConnected"), state.openConnections > 0},
                             {QStringLiteral("Ip"), QStringLiteral("0.0.0.0")}};
    const QByteArray text = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    QByteArray bytes;
    bytes.append(char(0x5A)).append(char(0xA5));
    // The length counts only the JSON bytes, high byte first: 300 is sent as 0x01 0x2C. Two bytes
    // limit the text to 65535.
    bytes.append(char(text.size() >> 8)).append(char(text.size() & 0xFF));
    bytes.append(char(0xFF)).append(char(0xFF));
    return bytes + text;
}

PrinterSim::PrinterSim(const Options& options)
    : m_impl(std::make_unique<Impl>(options))
{
    // Kept apart from the options because setAnswerPort may change it later.
    m_impl->answerPort = options.answerPort;
}

PrinterSim::PrinterSim()
    : PrinterSim(Options())
{
}

// The order is server, then event loop, then thread. The running check matters because a blocking
// call to a stopped thread would never return.
PrinterSim::~PrinterSim()
{
    // Deleted on its own thread before that thread stops: a queued
    // deleteLater could still be waiting when the loop quits, leaving the
    // server and its listening socket behind.
    if (SimServer* server = m_impl->server; server && m_impl->thread.isRunning())
        QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    m_impl->thread.quit();
    // Waits until the thread has really ended, because Impl owns it and a QThread must not be
    // destroyed while running.
    m_impl->thread.wait();
}

// Starts the thread first, because the blocking call to "listen" needs an event loop to answer it.
// The caller gets the result only after listening has succeeded or failed.
bool PrinterSim::start()
{
    m_impl->thread.setObjectName(QStringLiteral("printer-sim"));
    m_impl->thread.start();
    m_impl->server = new SimServer(*m_impl);
    // Moved before it listens, so that the listening runs on the simulator thread. Only the thread
    // that owns an object may push it to another, which is why this happens right after creation.
    m_impl->server->moveToThread(&m_impl->thread);
    bool listening = false;
    // The method is looked up by name at run time. If it were renamed, this would still compile,
    // but the call would fail and `listening` would stay false.
    QMetaObject::invokeMethod(m_impl->server, "listen", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, listening));
    return listening;
}

std::uint16_t PrinterSim::port() const
{
    return m_impl->port;
}

QString PrinterSim::errorString() const
{
    return m_impl->error;
}

void PrinterSim::injectFault(const FaultRule& rule)
{
    QMutexLocker locker(&m_impl->mutex);
    m_impl->faults.append(rule);
}

void PrinterSim::clearFaults()
{
    QMutexLocker locker(&m_impl->mutex);
    m_impl->faults.clear();
}

// Expands to a lock and a return, so it must be a function's whole body. The result is copied
// before the locker is released; the getters must therefore return by value, as a reference would
// be read outside the lock.
#define COMSIM_READ(expr)                         \
    QMutexLocker locker(&m_impl->mutex);          \
    return expr

QMap<QString, UploadedFile> PrinterSim::files() const { COMSIM_READ(m_impl->state.files); }
QStringList PrinterSim::protocolErrors() const { COMSIM_READ(m_impl->state.protocolErrors); }
int PrinterSim::packetsReceived() const { COMSIM_READ(m_impl->state.packets); }
QVector<SimTask> PrinterSim::tasks() const { COMSIM_READ(m_impl->state.tasks); }
QString PrinterSim::machineName() const { COMSIM_READ(m_impl->state.name); }
QJsonObject PrinterSim::settings() const { COMSIM_READ(m_impl->state.settings); }
int PrinterSim::printStatus() const { COMSIM_READ(m_impl->state.printStatus); }
int PrinterSim::connectionsAccepted() const { COMSIM_READ(m_impl->state.connections); }
int PrinterSim::connectionsOpen() const { COMSIM_READ(m_impl->state.openConnections); }
// value() returns a default for a command that has no entry and does not add one.
int PrinterSim::requestCount(std::uint32_t command) const { COMSIM_READ(m_impl->state.requestCounts.value(command)); }
QJsonObject PrinterSim::lastRequest(std::uint32_t command) const { COMSIM_READ(m_impl->state.lastRequests.value(command)); }

int PrinterSim::heldAnswers() const { COMSIM_READ(m_impl->state.heldAnswers); }

#undef COMSIM_READ

// The stored field holds used plus free space, not free space alone: with 300 bytes stored, asking
// for 50 free sets it to 350.
void PrinterSim::setFreeBytes(std::int64_t bytes)
{
    QMutexLocker locker(&m_impl->mutex);
    m_impl->state.freeBytes = m_impl->state.storedBytes + bytes;
}

// Raises the change bit along with the weight, so a client that watches the flags notices. An
// index outside the list changes nothing and is not reported, which is why control() checks it
// first.
void PrinterSim::setInkWeight(int box, double grams)
{
    QMutexLocker locker(&m_impl->mutex);
    if (box >= 0 && box < m_impl->state.inkBoxes.size()) {
        m_impl->state.inkBoxes[box].insert(QStringLiteral("curWeight"), grams);
        m_impl->state.chgFlag |= 8;
    }
}

void PrinterSim::setAnswerPort(int port)
{
    QMutexLocker locker(&m_impl->mutex);
    m_impl->answerPort = port;
}

// Stores any value as given and touches neither jobs nor change flags; the limit to four values is
// in control().
void PrinterSim::setPrintStatus(int status)
{
    QMutexLocker locker(&m_impl->mutex);
    m_impl->state.printStatus = status;
}

void PrinterSim::addChangeFlags(int flags)
{
    QMutexLocker locker(&m_impl->mutex);
    m_impl->state.chgFlag |= flags;
}

// Relies on the running job being first in the list, so a printing job further back is not found.
// The count is stored without comparing it with the job's total.
bool PrinterSim::setPrintedLayers(int layers)
{
    QMutexLocker locker(&m_impl->mutex);
    QVector<SimTask>& tasks = m_impl->state.tasks;
    if (tasks.isEmpty() || tasks.first().taskStatus != 0)
        return false;
    tasks.first().printedLayer = layers;
    return true;
}

// Returns only after the server has done the work. Before start() it does nothing.
void PrinterSim::dropConnections()
{
    if (SimServer* server = m_impl->server; server && m_impl->thread.isRunning())
        QMetaObject::invokeMethod(server, [server] { server->dropConnections(); }, Qt::BlockingQueuedConnection);
}

// The signal is emitted on the server's own thread, and this call returns once the emit has
// finished.
void PrinterSim::releaseHeld()
{
    if (SimServer* server = m_impl->server; server && m_impl->thread.isRunning())
        QMetaObject::invokeMethod(server, [server] { emit server->releaseHeld(); }, Qt::BlockingQueuedConnection);
}

// The lock is held for the whole load, so other threads cannot read a half-applied seed.
bool PrinterSim::loadSeed(const QJsonObject& seed, const QString& baseDir, QString* error)
{
    QMutexLocker locker(&m_impl->mutex);
    return m_impl->state.loadSeed(seed, baseDir, error);
}

bool PrinterSim::loadSeedFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // fromJson gives a null document on a parse error, so this one test catches both broken JSON
    // and valid JSON of another kind, such as an array.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1: not a JSON object (%2)").arg(path, parseError.errorString());
        return false;
    }
    // Passing the seed file's own folder makes its relative picture paths independent of the
    // working directory. The file is read before loadSeed takes the lock.
    return loadSeed(doc.object(), QFileInfo(path).absolutePath(), error);
}

// Compact output has no line breaks, and those inside strings are escaped, so the result fits the
// one-line answer that control() promises.
QByteArray PrinterSim::stateLine() const
{
    QMutexLocker locker(&m_impl->mutex);
    return QJsonDocument(m_impl->state.describe()).toJson(QJsonDocument::Compact);
}

// Picks a branch by verb and exact word count, so "drop now" falls through to the error branch. An
// empty line leaves the verb empty and ends there too. No lock is held across the branches,
// because the methods they call take it themselves.
QByteArray PrinterSim::control(const QString& line, bool* ok)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool good = !words.isEmpty();
    // A missing or non-numeric word clears `good`, so each branch tests `good` after reading its
    // numbers and before changing anything.
    auto number = [&words, &good](int i) {
        bool parsed = false;
        const double value = i < words.size() ? words[i].toDouble(&parsed) : 0.0;
        good = good && parsed;
        return value;
    };
    QByteArray answer;
    const QString verb = good ? words[0] : QString();
    if (verb == QLatin1String("status") && words.size() == 2) {
        const int status = int(number(1));
        good = good && (status == -1 || status == 0 || status == 1 || status == 3);
        if (good)
            setPrintStatus(status);
    } else if (verb == QLatin1String("flags") && words.size() == 2) {
        const int flags = int(number(1));
        if (good)
            addChangeFlags(flags);
    } else if (verb == QLatin1String("ink") && words.size() == 3) {
        const int box = int(number(1));
        const double grams = number(2);
        if (good) {
            // The locker's scope ends before setInkWeight, which takes the same mutex. This check
            // exists to report a bad index; setInkWeight repeats it under its own lock.
            QMutexLocker locker(&m_impl->mutex);
            good = box >= 0 && box < m_impl->state.inkBoxes.size();
        }
        if (good)
            setInkWeight(box, grams);
    } else if (verb == QLatin1String("layers") && words.size() == 2) {
        const int layers = int(number(1));
        // The && keeps setPrintedLayers from running with a number that failed to parse. With no
        // running job the line is answered as an error.
        good = good && setPrintedLayers(layers);
    } else if (verb == QLatin1String("drop") && words.size() == 1) {
        dropConnections();
    } else if (verb == QLatin1String("fault") && words.size() == 2) {
        FaultRule rule;
        good = parseFaultRule(words[1], rule);
        if (good)
            injectFault(rule);
    } else if (verb == QLatin1String("release") && words.size() == 1) {
        releaseHeld();
    } else if (verb == QLatin1String("state") && words.size() == 1) {
        answer = stateLine();
    } else {
        good = false;
    }
    if (ok)
        *ok = good;
    return answer;
}

} // namespace comsim
