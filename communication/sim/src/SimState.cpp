/*
 * Plays the printer behind the socket: answer() takes a decoded JSON request, records it and
 * returns the reply object, while acceptPacket() takes binary upload packets and builds files from
 * them. The task list is kept in a fixed order, the printing task first if there is one, then the
 * waiting tasks, then the history; adding, moving, finishing and cancelling rely on it. Nothing
 * here locks: SimConnection calls in with the mutex of PrinterSim::Impl held. loadSeed() can
 * replace the built-in content, and describe() returns a snapshot of it all as JSON.
 */
#include "SimState.h"
#include "SimFixedData.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstring>

namespace comsim {

namespace {

// Index i names entry i of a task's inks, both when addTask reads a request and when details()
// writes a reply, so this order and the seven values set in makeTask must stay in step.
const char* const kInkKeys[] = {"cMaterial", "mMaterial", "yMaterial", "kMaterial",
                                "wMaterial", "tMaterial", "sMaterial"};
// Ink boxes in the printer's slot order (physicsIndex 0 to 6), which is not
// the C, M, Y, K order of the job records above: the GUI maps slot 0 to
// yellow, 2 to cyan, 4 to clear and 6 to white.
const char* const kBoxNames[] = {"Yellow", "Magenta", "Cyan", "Black", "Clear", "Support", "White"};
// Paired with kBoxNames by index: the constructor reads both with one counter, so a slot moved in
// one array has to move in the other.
const char* const kBoxColors[] = {"#FFFF00", "#FF00FF", "#00FFFF", "#000000", "#E0E0E0", "#808080", "#FFFFFF"};

// Upload packets, 0x950, have no entry, since SimConnection passes them to acceptPacket instead of
// answer(). The enum is unscoped so that its values serve directly as case labels for the command
// number of the message header.
enum : std::uint32_t {
    kStatus = 0x902, kControl = 0x903, kAlarms = 0x910, kUsage = 0x920, kGetName = 0x921,
    kSetName = 0x922, kGetStyles = 0x923, kSetStyles = 0x924, kInks = 0x925, kList = 0x930,
    kDetails = 0x931, kAdd = 0x932, kDelete = 0x933, kMove = 0x934, kGetSettings = 0x940,
    kSaveSettings = 0x941, kGetPrecisions = 0x942, kSetPrecisions = 0x943
};



// Times follow from the id and the duration from the layers, so the built-in jobs are the same on
// every start: id 2 with 100 layers is created at kEpoch2026 + 120, updated 30 seconds later and
// estimated at 1200 seconds. Callers overwrite what they know better. The ink list must hold seven
// values, because addTask and loadSeed assign t.inks[0] to t.inks[6] without growing it.
SimTask makeTask(int id, int status, const QString& modelId, int layers)
{
    SimTask t;
    t.taskId = id;
    t.taskStatus = status;
    t.modelId = modelId;
    t.totalLayer = layers;
    t.createTime = kEpoch2026 + id * 60;
    t.updateTime = t.createTime + 30;
    t.estimateTime = layers * 12;
    t.inks = {1.5, 2.5, 3.5, 0.5, 10.0, 4.0, 20.0};
    t.volume = QStringLiteral("100x80x45.5");
    t.modeStyle = QStringLiteral("Standard");
    t.wrap = 2;
    return t;
}


// Base name only: an uploaded name never chooses a folder.
bool isSafeName(const QString& name)
{
    // finishFile joins the name to storageDir, so both kinds of separator and the two dot names
    // are turned away before the name becomes a key in files. An empty name, from a sub-header of
    // exactly 8 bytes, fails too.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

// Draws a 24 by 24 square in the middle of a 64 by 48 image and encodes it in memory, so no
// picture file is needed. details() sends it for a task without an image of its own.
QByteArray thumbnailPng()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    for (int y = 12; y < 36; ++y)
        for (int x = 20; x < 44; ++x)
            image.setPixel(x, y, qRgb(240, 180, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

SimState::SimState(const PrinterSim::Options& opts)
    : options(opts)
    , name(opts.name)
    , freeBytes(opts.storageBytes)
{
    settings = QJsonObject{{QStringLiteral("precisionName"), QStringLiteral("HD")},
                           {QStringLiteral("styleName"), QStringLiteral("Standard")}};
    const double weights[] = {800, 750, 700, 650, 900, 600, 950};
    for (int i = 0; i < 7; ++i)
        inkBoxes.append(QJsonObject{{QStringLiteral("physicsIndex"), i}, {QStringLiteral("name"), QLatin1String(kBoxNames[i])},
                                    {QStringLiteral("color"), QLatin1String(kBoxColors[i])}, {QStringLiteral("totalWeight"), 1000.0},
                                    {QStringLiteral("curWeight"), weights[i]}, {QStringLiteral("limitWeight"), 50.0}});
    // Copied into members because setStyles, setPrecisions and loadSeed replace these lists later.
    styles = fixedStyles().value(QStringLiteral("styles")).toArray();
    precisions = fixedPrecisions().value(QStringLiteral("precisions")).toArray();
    updateTime = kEpoch2026;
    // Appended in the order the list must keep: task 1 printing, tasks 2 to 13 waiting, then 25
    // past tasks with ids 100 to 124. The status of the past ones cycles through 2, 3 and 4, nine
    // of the first and eight of each other, so a list request for status 5 finds 16 tasks and one
    // for status 6 finds 25.
    SimTask printing = makeTask(1, 0, QStringLiteral("job-printing"), 500);
    printing.printedLayer = 10;
    tasks.append(printing);
    for (int i = 0; i < 12; ++i)
        tasks.append(makeTask(2 + i, 1, QStringLiteral("job-wait-%1").arg(i + 1), 100 + i));
    for (int i = 0; i < 25; ++i)
        tasks.append(makeTask(100 + i, 2 + i % 3, QStringLiteral("job-done-%1").arg(i + 1), 50 + i));
}

// Short answer with 0 for accepted and 1 for refused. It carries the commandType itself because
// SimConnection also calls it directly for a refusal fault, without passing through answer().
QJsonObject SimState::statusReply(std::uint32_t command, int status) const
{
    return QJsonObject{{QStringLiteral("commandType"), int(command)}, {QStringLiteral("status"), status}};
}

QJsonObject SimState::answer(std::uint32_t command, const QJsonObject& request)
{
    // Counted and logged before the switch, so a command the printer does not know still shows up
    // in the log. For such a command the empty object goes back, and SimConnection::handle turns
    // that into a reply with status 3.
    ++requestCounts[command];
    lastRequests[command] = request;
    requestLog.append(LoggedRequest{command, request, QString(), 0, 0});
    QJsonObject reply;
    switch (command) {
    case kStatus: reply = status(); break;
    case kControl: reply = printControl(request); break;
    case kAlarms: reply = fixedAlarms(); break;
    case kUsage: reply = usage(); break;
    case kGetName: reply.insert(QStringLiteral("devName"), name); break;
    case kSetName:
        name = request.value(QStringLiteral("devName")).toString();
        reply = statusReply(command, 0);
        break;
    case kGetStyles: reply = QJsonObject{{QStringLiteral("styles"), styles}}; break;
    case kInks: reply = inkBoxReply(); break;
    case kList: reply = listTasks(request); break;
    case kDetails: reply = details(request); break;
    case kAdd: reply = addTask(request); break;
    case kDelete: reply = deleteTask(request); break;
    case kMove: reply = moveTask(request); break;
    case kGetSettings: reply = settings; break;
    case kSaveSettings:
        settings.insert(QStringLiteral("precisionName"), request.value(QStringLiteral("precisionName")));
        settings.insert(QStringLiteral("styleName"), request.value(QStringLiteral("styleName")));
        reply = statusReply(command, 0);
        break;
    case kGetPrecisions: reply = QJsonObject{{QStringLiteral("precisions"), precisions}}; break;
    case kSetStyles: reply = setStyles(request); break;
    case kSetPrecisions: reply = setPrecisions(request); break;
    default: return QJsonObject();
    }
    // Inserted last, into the reply's own copy: the stored settings stay without a commandType,
    // and a seeded usage entry of that name cannot replace the real one.
    reply.insert(QStringLiteral("commandType"), int(command));
    return reply;
}

QJsonObject SimState::usage() const
{
    // The remaining store is given in whole MiB: 1073741824 bytes shifted right by 20 give 1024.
    QJsonObject reply{{QStringLiteral("totalPrintTime"), 360000}, {QStringLiteral("totalRunTime"), 720000},
                      {QStringLiteral("lastRestartTime"), int(kEpoch2026)}, {QStringLiteral("printedLayer"), 123456},
                      {QStringLiteral("remainingStore"), int(freeBytes >> 20)}};
    for (int i = 0; i < 7; ++i)
        reply.insert(QLatin1String(kInkKeys[i]), 100.0 * (i + 1));
    // Seeded values go in after the defaults, so they replace a default of the same key and add
    // keys that have none.
    for (auto it = usageSeed.begin(); it != usageSeed.end(); ++it)
        reply.insert(it.key(), it.value());
    return reply;
}

// Each status request is one tick of the print: progress depends on how often a client asks, not
// on the clock. The remaining time allows 12 seconds per layer, so 11 of 500 layers printed leaves
// 489 * 12 = 5868.
QJsonObject SimState::status()
{
    // Must come before the front task is looked up: it may move that task to the end of the list,
    // and the change flags it raises belong in this same reply.
    advancePrinting();
    const SimTask* printing = !tasks.isEmpty() && tasks.first().taskStatus == 0 ? &tasks.first() : nullptr;
    QJsonObject reply{{QStringLiteral("printStatus"), printStatus},
                      {QStringLiteral("printedLayers"), printing ? printing->printedLayer : 0},
                      {QStringLiteral("totalLayers"), printing ? printing->totalLayer : 0},
                      {QStringLiteral("remainingTime"), printing ? (printing->totalLayer - printing->printedLayer) * 12 : 0},
                      {QStringLiteral("endTime"), -1},
                      {QStringLiteral("printerVer"), printerVer},
                      {QStringLiteral("firmwareVer"), firmwareVer},
                      {QStringLiteral("updateTime"), double(updateTime)},
                      {QStringLiteral("macAddress"), mac},
                      {QStringLiteral("uiVer"), uiVer},
                      {QStringLiteral("chgFlag"), chgFlag}};
    // Changes are reported once: the first status reply after a change carries the flags, and
    // later ones show 0 until something changes again.
    chgFlag = 0;
    return reply;
}

void SimState::advancePrinting()
{
    // A paused printer keeps its layer count, because only kPrinting gets past this test. With
    // advance off the print stands still, whatever the number of status requests.
    if (!advance || printStatus != kPrinting || tasks.isEmpty() || tasks.first().taskStatus != 0)
        return;
    SimTask& printing = tasks.first();
    if (++printing.printedLayer < printing.totalLayer)
        return;
    // The status is set before takeFirst removes the element, since the reference must not be used
    // after that. Flag 2 tells of a change in the history; startNextTask adds 1 if a waiting task
    // moves up, so the next status reply then carries 3.
    printing.taskStatus = 2;
    tasks.append(tasks.takeFirst());
    chgFlag |= 2;
    startNextTask(kFinished);
}

// Call this after the previous task has left the front, or the waiting task behind it is not
// found. whenNone is the print status to show when nothing waits: kFinished after a completed
// print, kStandby after a cancelled one.
void SimState::startNextTask(int whenNone)
{
    printStatus = whenNone;
    if (!tasks.isEmpty() && tasks.first().taskStatus == 1) {
        tasks.first().taskStatus = 0;
        printStatus = kPrinting;
        chgFlag |= 1;
    }
}

QJsonObject SimState::inkBoxReply() const
{
    QJsonArray boxes;
    for (const QJsonObject& box : inkBoxes)
        boxes.append(box);
    return QJsonObject{{QStringLiteral("inkboxs"), boxes}};
}

// Replaces the whole list, never merges. Ids are given afresh from 1 in the order received,
// overriding any styleId the client sent, so deleting the first of three styles renumbers the
// others to 1 and 2. A request without an array is refused and leaves the old list in place.
QJsonObject SimState::setStyles(const QJsonObject& request)
{
    const QJsonValue given = request.value(QStringLiteral("styles"));
    if (!given.isArray())
        return statusReply(kSetStyles, 1);
    QJsonArray kept;
    int id = 1;
    for (const QJsonValue& v : given.toArray()) {
        QJsonObject style = v.toObject();
        style.insert(QStringLiteral("styleId"), id++);
        kept.append(style);
    }
    styles = kept;
    return statusReply(kSetStyles, 0);
}

QJsonObject SimState::setPrecisions(const QJsonObject& request)
{
    const QJsonValue given = request.value(QStringLiteral("precisions"));
    if (!given.isArray())
        return statusReply(kSetPrecisions, 1);
    // Written with "precisionName", listed with "name".
    QJsonArray kept;
    int id = 1;
    for (const QJsonValue& v : given.toArray()) {
        QJsonObject precision = v.toObject();
        // take() removes the written key while reading it, so the stored entry keeps only the
        // listed one.
        precision.insert(QStringLiteral("name"), precision.take(QStringLiteral("precisionName")));
        precision.insert(QStringLiteral("precisionId"), id++);
        kept.append(precision);
    }
    precisions = kept;
    return statusReply(kSetPrecisions, 0);
}

QJsonObject SimState::listTasks(const QJsonObject& request) const
{
    // The requested status is a filter with two group values: 5 selects tasks of status 3 and 4,
    // and 6 selects the whole history, status 2 and up. Other values match the task status
    // exactly, and a missing one counts as 0, the printing task.
    const int state = request.value(QStringLiteral("taskStatus")).toInt();
    // Pages count from 0. The page size is kept at 1 or more because the page total below divides
    // by it.
    const int pageNo = std::max(0, request.value(QStringLiteral("pageNo")).toInt());
    const int pageSize = std::max(1, request.value(QStringLiteral("pageSize")).toInt(10));
    QVector<const SimTask*> matching;
    for (const SimTask& t : tasks) {
        const bool history = t.taskStatus >= 2;
        const bool keep = state == 6 ? history : state == 5 ? (t.taskStatus == 3 || t.taskStatus == 4) : t.taskStatus == state;
        if (keep)
            matching.append(&t);
    }
    // A page past the end comes out empty rather than as an error, still with the right totals.
    // With 25 matches and a page size of 10, page 2 holds the last five, and the total is (25 + 9)
    // / 10 = 3 pages.
    QJsonArray page;
    for (int i = pageNo * pageSize; i < matching.size() && i < (pageNo + 1) * pageSize; ++i) {
        const SimTask& t = *matching[i];
        page.append(QJsonObject{{QStringLiteral("taskId"), t.taskId}, {QStringLiteral("taskStatus"), t.taskStatus},
                                {QStringLiteral("modelId"), t.modelId}, {QStringLiteral("totalLayer"), t.totalLayer},
                                {QStringLiteral("createTime"), double(t.createTime)}, {QStringLiteral("updateTime"), double(t.updateTime)}});
    }
    const int total = matching.size();
    return QJsonObject{{QStringLiteral("taskType"), state}, {QStringLiteral("pageSize"), pageSize},
                       {QStringLiteral("totalSize"), total}, {QStringLiteral("totalPage"), (total + pageSize - 1) / pageSize},
                       {QStringLiteral("curPage"), pageNo}, {QStringLiteral("curSize"), page.size()},
                       {QStringLiteral("tasks"), page}};
}

// Position in the list, or -1 when no task has this id. The position is good only until the list
// next changes.
int SimState::indexOfTask(int taskId) const
{
    for (int i = 0; i < tasks.size(); ++i)
        if (tasks[i].taskId == taskId)
            return i;
    return -1;
}

QJsonObject SimState::details(const QJsonObject& request) const
{
    const int taskId = request.value(QStringLiteral("taskId")).toInt();
    const QString modelId = request.value(QStringLiteral("modelId")).toString();
    const SimTask* found = nullptr;
    for (const SimTask& t : tasks) {
        // Three ways to ask, in this order: a non-zero taskId decides alone, otherwise a modelId
        // picks the first task with that name, and with neither given the printing task is meant.
        // As the list starts with the printing and waiting tasks, those win over history entries
        // of the same modelId.
        const bool match = taskId != 0 ? t.taskId == taskId : modelId.isEmpty() ? t.taskStatus == 0 : t.modelId == modelId;
        if (match) {
            found = &t;
            break;
        }
    }
    if (!found) {
        // A printer that knows no such task still sends a whole record, every
        // key with its empty value, and says so in "status".
        QJsonObject reply{{QStringLiteral("status"), 4}, {QStringLiteral("taskId"), 0},
                          {QStringLiteral("taskStatus"), 0}, {QStringLiteral("modelId"), QString()},
                          {QStringLiteral("image"), QString()}, {QStringLiteral("startTime"), QString()},
                          {QStringLiteral("endTime"), QString()}, {QStringLiteral("printedLayer"), 0},
                          {QStringLiteral("totalLayer"), 0}, {QStringLiteral("estimateTime"), 0},
                          {QStringLiteral("modeStyle"), QString()}, {QStringLiteral("wrap"), 0},
                          {QStringLiteral("createTime"), QString()}, {QStringLiteral("updateTime"), QString()},
                          {QStringLiteral("volume"), QString()}};
        for (const char* key : kInkKeys)
            reply.insert(QLatin1String(key), 0);
        return reply;
    }
    const SimTask& t = *found;
    // Start and end are derived, not recorded: the start lies 60 seconds after creation and the
    // end follows after the estimate. Built-in task 1, created at kEpoch2026 + 60 with 500 layers,
    // starts at + 120 and ends at + 6120.
    QJsonObject reply{{QStringLiteral("status"), 0}, {QStringLiteral("taskId"), t.taskId},
                      {QStringLiteral("taskStatus"), t.taskStatus}, {QStringLiteral("modelId"), t.modelId},
                      {QStringLiteral("image"), QString::fromLatin1((t.image.isEmpty() ? thumbnailPng() : t.image).toBase64())},
                      {QStringLiteral("startTime"), timeText(t.createTime + 60)},
                      {QStringLiteral("endTime"), timeText(t.createTime + 60 + t.estimateTime)},
                      {QStringLiteral("printedLayer"), t.printedLayer}, {QStringLiteral("totalLayer"), t.totalLayer},
                      {QStringLiteral("estimateTime"), t.estimateTime}, {QStringLiteral("modeStyle"), t.modeStyle},
                      {QStringLiteral("wrap"), t.wrap}, {QStringLiteral("createTime"), timeText(t.createTime)},
                      {QStringLiteral("updateTime"), timeText(t.updateTime)}, {QStringLiteral("volume"), t.volume}};
    for (int i = 0; i < 7 && i < t.inks.size(); ++i)
        reply.insert(QLatin1String(kInkKeys[i]), t.inks[i]);
    return reply;
}

QJsonObject SimState::addTask(const QJsonObject& request)
{
    const QString modelId = request.value(QStringLiteral("modelId")).toString();
    if (modelId.isEmpty())
        return statusReply(kAdd, 1);
    // The id is used up only after the modelId has been checked, so a refused request leaves no
    // gap. makeTask supplies defaults, and the lines below replace its estimate, volume, style,
    // wrap, inks and fixed times with the request's values and the real clock.
    SimTask t = makeTask(m_nextTaskId++, 1, modelId, request.value(QStringLiteral("totalLayers")).toInt());
    t.estimateTime = request.value(QStringLiteral("estimateTime")).toInt();
    t.volume = request.value(QStringLiteral("volume")).toString();
    t.modeStyle = request.value(QStringLiteral("modeStyle")).toString();
    t.wrap = request.value(QStringLiteral("wrap")).toInt();
    for (int i = 0; i < 7; ++i)
        t.inks[i] = request.value(QLatin1String(kInkKeys[i])).toDouble();
    t.createTime = t.updateTime = QDateTime::currentSecsSinceEpoch();
    // The new task goes behind the last waiting one and before the history. In the built-in list,
    // with one printing and twelve waiting tasks, that is index 13.
    int insertAt = 0;
    while (insertAt < tasks.size() && tasks[insertAt].taskStatus <= 1)
        ++insertAt;
    tasks.insert(insertAt, t);
    chgFlag |= 1;
    return statusReply(kAdd, 0);
}

QJsonObject SimState::deleteTask(const QJsonObject& request)
{
    const QString modelId = request.value(QStringLiteral("modelId")).toString();
    for (int i = 0; i < tasks.size(); ++i) {
        // Only a waiting task can be deleted. A printing or past task with the same modelId is
        // passed over and the search goes on; one request removes one task at most, the first that
        // fits.
        if (tasks[i].modelId == modelId && tasks[i].taskStatus == 1) {
            tasks.removeAt(i);
            chgFlag |= 1;
            return statusReply(kDelete, 0);
        }
    }
    return statusReply(kDelete, 1);
}

QJsonObject SimState::moveTask(const QJsonObject& request)
{
    // The value under "taskIndex" is looked up as a task id, not used as a position in the list.
    const int index = indexOfTask(request.value(QStringLiteral("taskIndex")).toInt());
    const int posType = request.value(QStringLiteral("posType")).toInt(-1);
    if (index < 0 || tasks[index].taskStatus != 1)
        return statusReply(kMove, 1);
    // first and last enclose the run of waiting tasks, which may start at index 0 or behind the
    // printing task. The task to move is known to be waiting, so the run is not empty.
    int first = 0;
    while (first < tasks.size() && tasks[first].taskStatus == 0)
        ++first;
    int last = first;
    while (last + 1 < tasks.size() && tasks[last + 1].taskStatus == 1)
        ++last;
    // 0 moves the task one place up, 1 one place down, 2 to the head of the queue. Any other value
    // gives -1, which is below first and therefore refused. The range test also keeps the first
    // waiting task from passing the printing one, and the last from slipping into the history.
    int target = posType == 0 ? index - 1 : posType == 1 ? index + 1 : posType == 2 ? first : -1;
    if (target < first || target > last)
        return statusReply(kMove, 1);
    tasks.move(index, target);
    chgFlag |= 1;
    return statusReply(kMove, 0);
}

QJsonObject SimState::printControl(const QJsonObject& request)
{
    // Action 1 switches between pause and resume, action 3 cancels. Both need a printing task at
    // the front; a paused one counts, as pausing changes printStatus and leaves the task's own
    // status at 0.
    const int action = request.value(QStringLiteral("action")).toInt();
    const bool printing = !tasks.isEmpty() && tasks.first().taskStatus == 0;
    if (!printing || (action != 1 && action != 3))
        return statusReply(kControl, 1);
    if (action == 1) {
        printStatus = printStatus == kPaused ? kPrinting : kPaused;
    } else {
        // Marked as aborted before it moves to the end, so that it lands in the history and the
        // next waiting task is at the front when startNextTask looks.
        tasks.first().taskStatus = 3;
        tasks.append(tasks.takeFirst());
        chgFlag |= 2;
        startNextTask(kStandby);
    }
    return statusReply(kControl, 0);
}

QJsonObject SimState::packetReply(bool diskFull)
{
    return QJsonObject{{QStringLiteral("commandType"), 0x950}, {QStringLiteral("diskFull"), diskFull ? 1 : 0}};
}

// Returns true only when the disk is full. A malformed or misplaced packet is noted in
// protocolErrors and returns false, as an accepted one does. nameOut is set once the name and the
// room have been checked, so the connection learns which uploads to drop if it closes.
bool SimState::acceptPacket(const QByteArray& payload, QString* nameOut, bool hashLater)
{
    // There is room for one waiting packet, so the previous one is hashed before this one can take
    // its place; otherwise its bytes would be missing from the digest.
    hashPending();
    ++packets;
    ++requestCounts[0x950];
    auto be16 = [&payload](int at) { return (std::uint8_t(payload[at]) << 8) | std::uint8_t(payload[at + 1]); };
    if (payload.size() < 8) {
        protocolErrors.append(QStringLiteral("packet shorter than its sub-header"));
        return false;
    }
    const int headerLength = be16(0);
    const int count = be16(2);
    const int number = be16(4);
    const int dataLength = be16(6);
    // The sub-header is 8 bytes of numbers followed by a name of up to 63 bytes, and the data must
    // fill the rest exactly. A five-letter ASCII name with 1200 bytes of data has a header length
    // of 13 and a payload of 1213 bytes.
    if (headerLength < 8 || headerLength - 8 > 63 || payload.size() != headerLength + dataLength
        || dataLength < 1 || dataLength > 1200) {
        protocolErrors.append(QStringLiteral("malformed packet %1 of %2").arg(number).arg(count));
        return false;
    }
    const char* nameBytes = payload.constData() + 8;
    const int nameLength = headerLength - 8;
    // Consecutive packets mostly carry the same name, so it is decoded from UTF-8 only when its
    // bytes differ from the last one. The bytes are copied, as the payload belongs to the caller's
    // receive buffer.
    if (m_packetNameBytes.size() != nameLength || std::memcmp(m_packetNameBytes.constData(), nameBytes, std::size_t(nameLength)) != 0) {
        m_packetNameBytes = QByteArray(nameBytes, nameLength);
        m_packetName = QString::fromUtf8(m_packetNameBytes);
    }
    const QString& name = m_packetName;
    if (!isSafeName(name)) {
        protocolErrors.append(QStringLiteral("unsafe file name"));
        return false;
    }
    // Filling the disk to the last byte is allowed. With 3000 bytes free and 2400 stored, a packet
    // of 600 is taken and one of 1200 is refused, without an entry in the request log.
    if (storedBytes + dataLength > freeBytes)
        return true;
    requestLog.append(LoggedRequest{0x950, QJsonObject(), name, number, count});
    if (nameOut)
        *nameOut = name;
    UploadedFile& file = files[name];
    // Read in place: the data is copied once, into what the printer keeps.
    if (storePacket(file, name, number, count, QByteArray::fromRawData(payload.constData() + headerLength, dataLength),
                    hashLater))
        storedBytes += dataLength;
    return false;
}

void SimState::dropPartialFiles(const QSet<QString>& names)
{
    // Done first, even when partial files are kept, so that no waiting packet outlives the
    // connection it came from.
    hashPending();
    if (options.keepPartialFiles)
        return;
    // Completed files stay. For an unfinished one the space it took is given back and its running
    // hash goes too, so a later upload of that name starts from nothing.
    for (const QString& name : names) {
        const auto it = files.find(name);
        if (it == files.end() || it->complete)
            continue;
        storedBytes -= it->size;
        files.erase(it);
        m_hashes.remove(name);
    }
}

void SimState::hashPending()
{
    if (!m_pendingHash)
        return;
    // The waiting data points into the connection's receive buffer and is not a copy, so this has
    // to run before that buffer changes. SimConnection::handle sees to it by calling it right
    // after the answer has gone out.
    m_pendingHash->addData(m_pendingData);
    m_pendingHash.reset();
    m_pendingData.clear();
}

bool SimState::storePacket(UploadedFile& file, const QString& name, int number, int count, const QByteArray& data,
                           bool hashLater)
{
    // A client that missed an answer sends the same packet again. Returning false keeps the bytes
    // from being stored, hashed and counted twice, and no error is noted. This test must precede
    // the one for number 1, or a repeated first packet would start the file over.
    if (number == file.lastPacket && count == file.packetCount && !file.complete) {
        return false;  // a retry of a packet already stored
    } else if (number == 1) {
        file = UploadedFile{};
        file.packetCount = count;
        m_hashes[name] = std::make_shared<Sha256>();
    } else if (number != file.lastPacket + 1 || count != file.packetCount || file.complete) {
        // Packets must arrive without gaps and with an unchanged total: after packet 2 of 3 only 3
        // of 3 continues the file.
        protocolErrors.append(QStringLiteral("%1: packet %2 of %3 after %4").arg(name).arg(number).arg(count).arg(file.lastPacket));
        return false;
    }
    // Every packet but the last must be full: 3000 bytes travel as 1200, 1200 and 600. Checked
    // before lastPacket moves on, so the same number can be sent again in full.
    if (number < count && data.size() != 1200) {
        protocolErrors.append(QStringLiteral("%1: short packet %2 before the last").arg(name).arg(number));
        return false;
    }
    file.lastPacket = number;
    file.size += data.size();
    // Hashing can wait until the answer is out, except for the last packet: finishFile below takes
    // the digest, which must cover all the data by then. Without hashLater the data is hashed
    // here, because the caller will not follow up with hashPending.
    if (hashLater && number < count) {
        m_pendingHash = m_hashes[name];
        m_pendingData = data;
    } else {
        m_hashes[name]->addData(data);
    }
    if (options.keepFileData)
        file.data += data;
    if (number == count)
        finishFile(name, file);
    return true;
}

void SimState::finishFile(const QString& name, UploadedFile& file)
{
    file.complete = true;
    // The digest can be taken only once, so the hash object is removed with it; a new upload of
    // the name gets a fresh one from its first packet.
    file.sha256 = m_hashes[name]->result();
    m_hashes.remove(name);
    // Writing to disk needs both a folder and the kept data; without keepFileData only size and
    // digest are known. A failed write is noted in protocolErrors while the file still counts as
    // complete.
    if (options.storageDir.isEmpty() || !options.keepFileData)
        return;
    QDir().mkpath(options.storageDir);
    QFile out(QDir(options.storageDir).filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(file.data) != file.data.size())
        protocolErrors.append(QStringLiteral("%1: could not be stored").arg(name));
}

namespace {

// Accepts a number from 0 to 4 or one of the four words; a job without a status is waiting. ok is
// written only on the word path, so the caller has to set it to true beforehand.
int seedTaskStatus(const QJsonValue& value, bool* ok)
{
    static const QMap<QString, int> names{{QStringLiteral("printing"), 0}, {QStringLiteral("waiting"), 1},
                                          {QStringLiteral("finished"), 2}, {QStringLiteral("aborted"), 3}};
    if (value.isUndefined())
        return 1;
    if (value.isDouble() && value.toInt() >= 0 && value.toInt() <= 4)
        return value.toInt();
    *ok = names.contains(value.toString());
    return names.value(value.toString(), 1);
}

QJsonObject describeTask(const SimTask& t)
{
    QJsonArray inks;
    for (double v : t.inks)
        inks.append(v);
    return QJsonObject{{QStringLiteral("taskId"), t.taskId}, {QStringLiteral("taskStatus"), t.taskStatus},
                       {QStringLiteral("modelId"), t.modelId}, {QStringLiteral("totalLayer"), t.totalLayer},
                       {QStringLiteral("printedLayer"), t.printedLayer}, {QStringLiteral("estimateTime"), t.estimateTime},
                       {QStringLiteral("inks"), inks}, {QStringLiteral("volume"), t.volume},
                       {QStringLiteral("modeStyle"), t.modeStyle}, {QStringLiteral("wrap"), t.wrap}};
}

} // namespace

bool SimState::loadSeed(const QJsonObject& seed, const QString& baseDir, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The seed is read into copies that start from the current content. A key left out keeps what
    // is there, and a seed that is turned down leaves tasks, ink boxes and print status unchanged.
    QVector<SimTask> seededTasks = tasks;
    if (seed.contains(QStringLiteral("jobs"))) {
        if (!seed.value(QStringLiteral("jobs")).isArray())
            return fail(QStringLiteral("jobs is not a list"));
        seededTasks.clear();
        QVector<SimTask> printing, waiting, history;
        int nextId = 1;
        for (const QJsonValue& v : seed.value(QStringLiteral("jobs")).toArray()) {
            const QJsonObject j = v.toObject();
            bool ok = true;
            const int status = seedTaskStatus(j.value(QStringLiteral("status")), &ok);
            if (!ok || !v.isObject())
                return fail(QStringLiteral("job %1: unknown status").arg(nextId));
            const int id = j.value(QStringLiteral("taskId")).toInt(nextId);
            // Keeps the default id above those seen so far: a job without an id, one with id 5 and
            // another without get 1, 5 and 6.
            nextId = std::max(nextId, id) + 1;
            SimTask t = makeTask(id, status, j.value(QStringLiteral("modelId")).toString(QStringLiteral("job-%1").arg(id)),
                                 j.value(QStringLiteral("totalLayer")).toInt(100));
            // A finished job counts as fully printed unless the seed says otherwise; the others
            // start at 0.
            t.printedLayer = j.value(QStringLiteral("printedLayer")).toInt(status == 2 ? t.totalLayer : 0);
            t.estimateTime = j.value(QStringLiteral("estimateTime")).toInt(t.estimateTime);
            t.volume = j.value(QStringLiteral("volume")).toString(t.volume);
            t.modeStyle = j.value(QStringLiteral("modeStyle")).toString(t.modeStyle);
            t.wrap = j.value(QStringLiteral("wrap")).toInt(t.wrap);
            t.createTime = std::int64_t(j.value(QStringLiteral("createTime")).toDouble(double(t.createTime)));
            t.updateTime = std::int64_t(j.value(QStringLiteral("updateTime")).toDouble(double(t.updateTime)));
            if (j.contains(QStringLiteral("inks"))) {
                const QJsonArray inks = j.value(QStringLiteral("inks")).toArray();
                // A short list is filled up with zeros and a long one cut, so [1, 2] becomes 1, 2,
                // 0, 0, 0, 0, 0 and the seven entries remain.
                for (int i = 0; i < 7; ++i)
                    t.inks[i] = i < inks.size() ? inks[i].toDouble() : 0.0;
            }
            if (j.contains(QStringLiteral("picture"))) {
                QFile picture(QDir(baseDir).filePath(j.value(QStringLiteral("picture")).toString()));
                if (!picture.open(QIODevice::ReadOnly))
                    return fail(QStringLiteral("job %1: cannot read %2").arg(id).arg(picture.fileName()));
                t.image = picture.readAll();
            }
            (status == 0 ? printing : status == 1 ? waiting : history).append(t);
        }
        if (printing.size() > 1)
            return fail(QStringLiteral("more than one printing job"));
        // The seed may name its jobs in any order; joining the three groups restores the order the
        // rest of the class depends on, with the seed's own order kept within each group.
        seededTasks = printing + waiting + history;
        // Raised past the seeded ids so that a task added later does not share one, which would
        // make lookups by id find the wrong task.
        m_nextTaskId = std::max(m_nextTaskId, nextId);
    }
    QVector<QJsonObject> seededBoxes = inkBoxes;
    if (seed.contains(QStringLiteral("inkBoxes"))) {
        seededBoxes.clear();
        for (const QJsonValue& v : seed.value(QStringLiteral("inkBoxes")).toArray()) {
            if (!v.isObject())
                return fail(QStringLiteral("an ink box is not an object"));
            seededBoxes.append(v.toObject());
        }
    }
    for (const char* key : {"styles", "precisions"})
        if (seed.contains(QLatin1String(key)) && !seed.value(QLatin1String(key)).isArray())
            return fail(QStringLiteral("%1 is not a list").arg(QLatin1String(key)));
    // Without an explicit value the print status follows from the jobs: kPrinting if the front one
    // is printing, otherwise kStandby.
    const int status = seed.value(QStringLiteral("printStatus")).toInt(seededTasks.isEmpty() || seededTasks.first().taskStatus != 0 ? kStandby : kPrinting);
    if (status != kStandby && status != kPrinting && status != kPaused && status != kFinished)
        return fail(QStringLiteral("printStatus %1 is none of -1, 0, 1, 3").arg(status));

    // The checks that can reject the seed are all behind us here; from now on values are only
    // taken over.
    tasks = seededTasks;
    inkBoxes = seededBoxes;
    printStatus = status;
    auto text = [&seed](const char* key, QString& field) {
        if (seed.contains(QLatin1String(key)))
            field = seed.value(QLatin1String(key)).toString();
    };
    text("name", name);
    text("type", type);
    text("mac", mac);
    text("printerVer", printerVer);
    text("uiVer", uiVer);
    text("firmwareVer", firmwareVer);
    updateTime = std::int64_t(seed.value(QStringLiteral("updateTime")).toDouble(double(updateTime)));
    advance = seed.value(QStringLiteral("advance")).toBool(advance);
    usageSeed = seed.value(QStringLiteral("usage")).toObject();
    for (const char* key : {"precisionName", "styleName"})
        if (seed.contains(QLatin1String(key)))
            settings.insert(QLatin1String(key), seed.value(QLatin1String(key)).toString());
    if (seed.contains(QStringLiteral("styles")))
        styles = seed.value(QStringLiteral("styles")).toArray();
    if (seed.contains(QStringLiteral("precisions")))
        precisions = seed.value(QStringLiteral("precisions")).toArray();
    return true;
}

// Unlike status(), this neither advances the print nor clears chgFlag, so looking at the simulator
// does not change what a client sees next.
QJsonObject SimState::describe() const
{
    QJsonArray taskList;
    for (const SimTask& t : tasks)
        taskList.append(describeTask(t));
    QJsonArray boxes;
    for (const QJsonObject& box : inkBoxes)
        boxes.append(box);
    QJsonArray requests;
    for (const LoggedRequest& r : requestLog) {
        // Upload packets are logged without a JSON request, so an object with file, packet number
        // and count is put together for them.
        const QJsonObject request = r.command != 0x950 ? r.request
                                                        : QJsonObject{{QStringLiteral("file"), r.file},
                                                                      {QStringLiteral("packet"), r.packet},
                                                                      {QStringLiteral("count"), r.count}};
        requests.append(QJsonObject{{QStringLiteral("command"), int(r.command)}, {QStringLiteral("request"), request}});
    }
    QJsonObject fileList;
    for (auto it = files.begin(); it != files.end(); ++it)
        fileList.insert(it.key(), QJsonObject{{QStringLiteral("size"), double(it->size)},
                                              {QStringLiteral("complete"), it->complete},
                                              {QStringLiteral("sha256"), QString::fromLatin1(it->sha256.toHex())}});
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("type"), type}, {QStringLiteral("mac"), mac},
                       {QStringLiteral("printStatus"), printStatus}, {QStringLiteral("chgFlag"), chgFlag},
                       {QStringLiteral("connected"), openConnections > 0},
                       {QStringLiteral("connections"), connections},
                       {QStringLiteral("heldAnswers"), heldAnswers},
                       {QStringLiteral("settings"), settings}, {QStringLiteral("styles"), styles},
                       {QStringLiteral("precisions"), precisions}, {QStringLiteral("inkBoxes"), boxes},
                       {QStringLiteral("tasks"), taskList}, {QStringLiteral("files"), fileList},
                       {QStringLiteral("protocolErrors"), QJsonArray::fromStringList(protocolErrors)},
                       {QStringLiteral("requests"), requests}};
}

} // namespace comsim
