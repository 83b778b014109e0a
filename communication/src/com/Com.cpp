/*
 * Turns typed calls into JSON commands over one TCP link to a printer and copies the replies into
 * plain structs. connect records the target and opens the link; the calls that talk to the printer
 * then go through link, which hands back the current stream or opens a new one to the same target.
 * The open flag says that the caller wants a connection, the socket and stream objects whether
 * there is one, so a command after a lost link reconnects by itself until disconnect clears the
 * flag. Getters leave their output alone when the command fails, and results are COM_ codes.
 */
#include <com/Com.h>

#include "ComBaseIO.h"
#include "JsonRead.h"
#include "TcpNet.h"

#include <com/ComLog.h>

#include <QJsonArray>
#include <QJsonObject>

namespace com {

namespace {

// Starts a request body with the command's number. Callers pass the same command to exec or
// execStatus, which puts it in the binary header too, so keep the two equal.
QJsonObject request(kwMsgCommand command)
{
    return QJsonObject{{QStringLiteral("commandType"), int(command)}};
}

material_t readInkBox(const QJsonObject& o)
{
    material_t box;
    box.physicsIndex = readInt(o, "physicsIndex", -1);
    box.name = readText(o, "name");
    box.color = readText(o, "color");
    box.totalWeight = readDouble(o, "totalWeight");
    box.curWeight = readDouble(o, "curWeight");
    box.limitWeight = readDouble(o, "limitWeight");
    return box;
}

precision_option_t readPrecision(const QJsonObject& o)
{
    precision_option_t p;
    p.precisionId = readInt(o, "precisionId");
    p.name = readText(o, "name");
    // The three numbers are joined with a lower-case x, 600, 600 and 1200 giving "600x600x1200".
    // setPrecisions splits on that same letter, so the two must change together.
    p.resolution = QStringLiteral("%1x%2x%3")
                       .arg(readInt(o, "xResolution")).arg(readInt(o, "yResolution"))
                       .arg(readInt(o, "zResolution"));
    p.blankDotCnt = readInt(o, "blankDotCnt");
    p.dotCnt = readInt(o, "dotCnt");
    p.passCnt = readInt(o, "passCnt");
    p.layerHeight = readDouble(o, "layerHeight");
    p.volume = readText(o, "volume");
    // The height is scaled by 1000 and cut to a whole number, not rounded, for display: 0.0125
    // gives 12.5 and then "12µm". The exact value stays in layerHeight.
    p.layerText = QStringLiteral("%1%2m").arg(qint64(truncToInt64(p.layerHeight * 1000.0))).arg(QChar(0x00B5));
    return p;
}

style_option_t readStyle(const QJsonObject& o)
{
    style_option_t s;
    s.styleId = readInt(o, "styleId");
    s.styleName = readText(o, "styleName");
    s.xScaleRatio = readDouble(o, "xScaleRatio");
    s.yScaleRatio = readDouble(o, "yScaleRatio");
    s.zScaleRatio = readDouble(o, "zScaleRatio");
    return s;
}

// Replaces one list of the first option; an empty reply list changes nothing.
template <typename T>
void installList(QVector<material_option_t>& options, const QVector<T>& built,
                 QVector<T> material_option_t::*member)
{
    if (built.isEmpty())
        return;
    // first() needs an element, so a caller's empty list gets one default option to hold the
    // result.
    if (options.isEmpty())
        options.append(material_option_t{});
    // Only the list that `member` points to is replaced. The other lists of the first option, and
    // all later options, stay as they were, so boxes, precisions and styles can be fetched in any
    // order into the same vector.
    options.first().*member = built;
}

QJsonObject objectAt(const QJsonArray& array, int i)
{
    // An element that is not an object reads as an empty one, so callers can loop over the whole
    // array without a type check of their own.
    return array.at(i).isObject() ? array.at(i).toObject() : QJsonObject();
}

} // namespace

Com::Com()
{
    // Started here so that the time since the last good status can be read even before
    // getMachineStatus has succeeded once.
    m_poll.timer.start();
}

Com::~Com()
{
    disconnect();
}

int Com::connect(const QString& host, std::uint16_t port, const QString& logDir, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    qCInfo(tesComLog()).noquote()
        << QStringLiteral("[Com::connect] begin target=%1:%2 timeoutMs=%3 logDir=%4")
               .arg(host).arg(port).arg(timeoutMs).arg(logDir);
    // Stored before the attempt because openLink takes its target from these members, now and at
    // every later reconnect.
    m_host = host;
    m_port = port;
    m_logDir = logDir;
    if (openLink(timeoutMs)) {
        m_open = true;
        qCInfo(tesComLog()).noquote()
            << QStringLiteral("[Com::connect] success target=%1:%2 elapsedMs=%3 logDir=%4")
                   .arg(host).arg(port).arg(timer.elapsed()).arg(logDir);
        return COM_OK;
    }
    qCWarning(tesComLog()).noquote()
        << QStringLiteral("[Com::connect] failed target=%1:%2 elapsedMs=%3 result=COM_TIMEOUT logDir=%4")
               .arg(host).arg(port).arg(timer.elapsed()).arg(logDir);
    dropLink();
    m_open = false;
    return COM_TIMEOUT;
}

// Replaces any present link with a new one. It leaves m_open alone, so when a reconnect from link
// fails, the next command tries again. The generation number grows only on success, so a changed
// value means a different connection.
bool Com::openLink(int timeoutMs)
{
    dropLink();
    m_net = std::make_unique<TcpNet>(m_logDir);
    if (!m_net->open(m_host, m_port, timeoutMs)) {
        dropLink();
        return false;
    }
    m_io = std::make_unique<ComBaseIO>(*m_net);
    ++m_linkGeneration;
    return true;
}

void Com::dropLink()
{
    // The stream was built on a reference to *m_net, so it has to go before the socket object
    // does.
    m_io.reset();
    if (m_net) {
        m_net->close();
        m_net.reset();
    }
}

void Com::disconnect()
{
    // Both are tested because a failed reconnect leaves m_open true with no socket; the flag must
    // still be cleared then, or the next command would connect again.
    if (!m_open && !m_net)
        return;
    dropLink();
    m_open = false;
}

bool Com::isConnect() const
{
    // True from a successful connect until disconnect or a failed connect, even while the socket
    // is down and waiting for a command to reopen it.
    return m_open;
}

bool Com::abortSendFile()
{
    // Sets the flag and returns its former value in one step: false for the first request, true
    // when one was already pending.
    return m_abort.exchange(true);
}

// Returns the stream to use for one command, or null when the caller has not connected or the
// reconnect fails. The pointer is good only until the next openLink or dropLink, so fetch it anew
// for each command.
ComBaseIO* Com::link(int timeoutMs)
{
    if (!m_open)
        return nullptr;
    // m_net needs no null test of its own: openLink creates m_io after it and dropLink resets
    // both.
    if (m_io && !m_io->isBroken() && m_net->state() == QAbstractSocket::ConnectedState)
        return m_io.get();
    // The stream fell out of step or the printer closed it: start afresh at a
    // message boundary on a new connection to the same printer.
    qCInfo(tesComLog()).noquote()
        << QStringLiteral("[Com::reconnect] target=%1:%2").arg(m_host).arg(m_port);
    return openLink(timeoutMs) ? m_io.get() : nullptr;
}

// Sends one command and takes one reply object. COM_TIMEOUT also stands for having no link at all.
// The full timeout is given first to link and then to the exchange, so a call that has to
// reconnect can last longer than timeoutMs.
int Com::exec(kwMsgCommand command, const QJsonObject& req, QJsonObject& reply, int timeoutMs)
{
    ComBaseIO* io = link(timeoutMs);
    if (!io)
        return COM_TIMEOUT;
    char header[kKWMsgHeaderSize];
    setKWMsgHeader(header, command, '0', 0);
    return io->execKWMsg(command, req, header, kKWMsgHeaderSize, reply, timeoutMs);
}

// Like exec, for commands where only the result code matters and no reply object is handed back.
int Com::execStatus(kwMsgCommand command, const QJsonObject& req, int timeoutMs)
{
    ComBaseIO* io = link(timeoutMs);
    if (!io)
        return COM_TIMEOUT;
    char header[kKWMsgHeaderSize];
    setKWMsgHeader(header, command, '0', 0);
    return io->execKWMsgProcReplay(command, req, header, kKWMsgHeaderSize, timeoutMs);
}

int Com::execList(kwMsgCommand command, const QJsonObject& req, QJsonObject& reply, int timeoutMs)
{
    ComBaseIO* io = link(timeoutMs);
    if (!io)
        return COM_TIMEOUT;
    char header[kKWMsgHeaderSize];
    setKWMsgHeader(header, command, '0', 0);
    QList<QJsonObject> pages;
    const int result = io->execKWMsgList(command, req, header, kKWMsgHeaderSize, pages, timeoutMs);
    // Of the collected pages only the last reaches the caller. last() needs a non-empty list, so
    // this relies on COM_OK coming with at least one page.
    if (result == COM_OK)
        reply = pages.last();
    return result;
}

int Com::getMachineName(QString& name, int timeoutMs)
{
    QJsonObject reply;
    const int result = exec(KW_GET_NAME, request(KW_GET_NAME), reply, timeoutMs);
    if (result == COM_OK)
        name = readText(reply, "devName");
    return result;
}

int Com::getMachineStatus(machine_status_t& status, int timeoutMs)
{
    QJsonObject r;
    const int result = exec(KW_GET_STATUS, request(KW_GET_STATUS), r, timeoutMs);
    if (result != COM_OK)
        return result;
    // Zero does not mean idle: the simulator uses -1 for standby, 0 for printing, 1 for paused and
    // 3 for finished.
    status.printStatus = readInt(r, "printStatus");
    status.printedLayers = readInt(r, "printedLayers");
    status.totalLayers = readInt(r, "totalLayers");
    status.remainingTime = readInt(r, "remainingTime");
    status.endTime = readInt(r, "endTime");
    status.printerVer = readText(r, "printerVer");
    status.firmwareVer = readText(r, "firmwareVer");
    status.updateTime = readInt(r, "updateTime");
    status.macAddress = readText(r, "macAddress");
    status.uiVer = readText(r, "uiVer");
    status.chgFlag = readInt(r, "chgFlag");
    // Reached only after a good reply, so the timer measures the time since the last success and
    // the failure count starts over.
    m_poll.timer.restart();
    m_poll.failures = 0;
    return result;
}

// Appends to `errors`, so a caller that wants only the present alarms passes an empty vector.
int Com::getMachineError(QVector<machine_error_t>& errors, int timeoutMs)
{
    QJsonObject reply;
    const int result = exec(KW_GET_ALARMS, request(KW_GET_ALARMS), reply, timeoutMs);
    if (result != COM_OK)
        return result;
    const QJsonArray alarms = readArray(reply, "alarmInfos");
    for (int i = 0; i < alarms.size(); ++i) {
        const QJsonObject o = objectAt(alarms, i);
        machine_error_t e;
        e.errorCode = readInt(o, "errorCode");
        e.firstHappenTime = readText(o, "firstHappenTime");
        e.happenCnt = readInt(o, "happenCnt");
        e.details = readText(o, "details");
        errors.append(e);
    }
    return result;
}

int Com::getMachineUsage(machine_usage_t& usage, int timeoutMs)
{
    QJsonObject r;
    const int result = exec(KW_GET_USAGE, request(KW_GET_USAGE), r, timeoutMs);
    if (result != COM_OK)
        return result;
    usage.totalPrintTime = readInt(r, "totalPrintTime");
    usage.totalRunTime = readInt(r, "totalRunTime");
    usage.lastRestartTime = readInt(r, "lastRestartTime");
    // The position in inkUsage is the only link to the ink, so this order is fixed: index 0 is
    // cMaterial, index 3 kMaterial, index 6 sMaterial. Values are appended, so start with an empty
    // list; otherwise a second call puts its first value at index 7.
    for (const char* key : {"cMaterial", "mMaterial", "yMaterial", "kMaterial", "wMaterial",
                            "tMaterial", "sMaterial"})
        usage.inkUsage.append(readFloat(r, key));
    usage.printedLayer = readInt(r, "printedLayer");
    usage.remainingStore = readInt(r, "remainingStore");
    return result;
}

// Appends the boxes in the printer's order and merges no duplicates, which the simulator can list
// too.
int Com::getMaterialBox2(QVector<material_t>& boxes, int timeoutMs)
{
    QJsonObject reply;
    const int result = exec(KW_GET_INK_BOXES, request(KW_GET_INK_BOXES), reply, timeoutMs);
    if (result != COM_OK)
        return result;
    const QJsonArray array = readArray(reply, "inkboxs");
    for (int i = 0; i < array.size(); ++i)
        boxes.append(readInkBox(objectAt(array, i)));
    return result;
}

// Collects into a fresh vector, so unlike getMaterialBox2 it replaces the earlier boxes; an empty
// reply keeps them.
int Com::getMaterialBox(QVector<material_option_t>& options, int timeoutMs)
{
    QVector<material_t> boxes;
    const int result = getMaterialBox2(boxes, timeoutMs);
    if (result == COM_OK)
        installList(options, boxes, &material_option_t::inkBoxes);
    return result;
}

int Com::getPrecisions(QVector<material_option_t>& options, int timeoutMs)
{
    QJsonObject reply;
    const int result = exec(KW_GET_PRECISIONS, request(KW_GET_PRECISIONS), reply, timeoutMs);
    if (result != COM_OK)
        return result;
    QVector<precision_option_t> built;
    const QJsonArray array = readArray(reply, "precisions");
    for (int i = 0; i < array.size(); ++i) {
        const precision_option_t p = readPrecision(objectAt(array, i));
        // Entries without a name are left out, among them elements that were not objects. If none
        // remains, installList keeps the earlier precisions.
        if (!p.name.isEmpty())
            built.append(p);
    }
    installList(options, built, &material_option_t::precisions);
    return result;
}

int Com::getStyles(QVector<material_option_t>& options, int timeoutMs)
{
    QJsonObject reply;
    const int result = exec(KW_GET_STYLES, request(KW_GET_STYLES), reply, timeoutMs);
    if (result != COM_OK)
        return result;
    QVector<style_option_t> built;
    const QJsonArray array = readArray(reply, "styles");
    // No name filter here, unlike getPrecisions: the result has one style for each element of the
    // reply.
    for (int i = 0; i < array.size(); ++i)
        built.append(readStyle(objectAt(array, i)));
    installList(options, built, &material_option_t::styles);
    return result;
}

int Com::setPrecisions(const QVector<precision_option_t>& precisions, int timeoutMs)
{
    QJsonArray array;
    for (const precision_option_t& p : precisions) {
        // Missing resolution parts are sent as 0.
        const QStringList parts = p.resolution.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseSensitive);
        // Text that is not a number also gives 0. Empty parts are kept so that positions hold:
        // "600xx1200" sends 600, 0 and 1200, where dropping the gap would move 1200 to
        // yResolution.
        auto part = [&parts](int i) { return i < parts.size() ? parts[i].toInt(nullptr, 10) : 0; };
        // The name goes out as "precisionName" although readPrecision gets it from "name".
        // precisionId and layerText are not sent.
        array.append(QJsonObject{{QStringLiteral("precisionName"), p.name},
                                 {QStringLiteral("xResolution"), part(0)},
                                 {QStringLiteral("yResolution"), part(1)},
                                 {QStringLiteral("zResolution"), part(2)},
                                 {QStringLiteral("dotCnt"), p.dotCnt},
                                 {QStringLiteral("blankDotCnt"), p.blankDotCnt},
                                 {QStringLiteral("layerHeight"), p.layerHeight},
                                 {QStringLiteral("passCnt"), p.passCnt},
                                 {QStringLiteral("volume"), p.volume}});
    }
    QJsonObject req = request(KW_SET_PRECISIONS);
    req.insert(QStringLiteral("precisions"), array);
    return execStatus(KW_SET_PRECISIONS, req, timeoutMs);
}

int Com::setStyles(const QVector<style_option_t>& styles, int timeoutMs)
{
    QJsonArray array;
    // styleId is not sent; a style is identified by its name alone.
    for (const style_option_t& s : styles)
        array.append(QJsonObject{{QStringLiteral("styleName"), s.styleName},
                                 {QStringLiteral("xScaleRatio"), s.xScaleRatio},
                                 {QStringLiteral("yScaleRatio"), s.yScaleRatio},
                                 {QStringLiteral("zScaleRatio"), s.zScaleRatio}});
    QJsonObject req = request(KW_SET_STYLES);
    req.insert(QStringLiteral("styles"), array);
    return execStatus(KW_SET_STYLES, req, timeoutMs);
}

// Sends the precisions and styles of the first option only, as two commands; ink boxes and further
// options are ignored. An empty list succeeds without any traffic.
int Com::setMaterials(const QVector<material_option_t>& options, int timeoutMs)
{
    if (options.isEmpty())
        return COM_OK;
    setPrecisions(options.first().precisions, timeoutMs);
    return setStyles(options.first().styles, timeoutMs);
}

int Com::getSettings(settings_t& settings, int timeoutMs)
{
    QJsonObject reply;
    const int result = exec(KW_GET_SETTINGS, request(KW_GET_SETTINGS), reply, timeoutMs);
    if (result == COM_OK) {
        settings.precisionName = readText(reply, "precisionName");
        settings.styleName = readText(reply, "styleName");
    }
    return result;
}

int Com::saveSettings(const settings_t& settings, int timeoutMs)
{
    QJsonObject req = request(KW_SAVE_SETTINGS);
    req.insert(QStringLiteral("precisionName"), settings.precisionName);
    req.insert(QStringLiteral("styleName"), settings.styleName);
    return execStatus(KW_SAVE_SETTINGS, req, timeoutMs);
}

int Com::setMachineName(const QString& name, int timeoutMs)
{
    QJsonObject req = request(KW_SET_NAME);
    req.insert(QStringLiteral("devName"), name);
    return execStatus(KW_SET_NAME, req, timeoutMs);
}

int Com::setPrintingStatus(printing_control_t action, int timeoutMs)
{
    QJsonObject req = request(KW_PRINT_CONTROL);
    // The action travels as its number, so the values of printing_control_t are part of the
    // protocol and must not be renumbered.
    req.insert(QStringLiteral("action"), action);
    return execStatus(KW_PRINT_CONTROL, req, timeoutMs);
}

} // namespace com
