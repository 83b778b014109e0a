#include "SimState.h"
#include "SimFixedData.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace comsim {

namespace {

const char* const kInkKeys[] = {"cMaterial", "mMaterial", "yMaterial", "kMaterial",
                                "wMaterial", "tMaterial", "sMaterial"};
const char* const kInkNames[] = {"Cyan", "Magenta", "Yellow", "Black", "White", "Clear", "Support"};
const char* const kInkColors[] = {"#00FFFF", "#FF00FF", "#FFFF00", "#000000", "#FFFFFF", "#E0E0E0", "#808080"};

enum : std::uint32_t {
    kStatus = 0x902, kControl = 0x903, kAlarms = 0x910, kUsage = 0x920, kGetName = 0x921,
    kSetName = 0x922, kGetStyles = 0x923, kSetStyles = 0x924, kInks = 0x925, kList = 0x930,
    kDetails = 0x931, kAdd = 0x932, kDelete = 0x933, kMove = 0x934, kGetSettings = 0x940,
    kSaveSettings = 0x941, kGetPrecisions = 0x942, kSetPrecisions = 0x943
};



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
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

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
    inkWeights = {800, 750, 700, 650, 900, 600, 950};
    SimTask printing = makeTask(1, 0, QStringLiteral("job-printing"), 500);
    printing.printedLayer = 10;
    tasks.append(printing);
    for (int i = 0; i < 12; ++i)
        tasks.append(makeTask(2 + i, 1, QStringLiteral("job-wait-%1").arg(i + 1), 100 + i));
    for (int i = 0; i < 25; ++i)
        tasks.append(makeTask(100 + i, 2 + i % 3, QStringLiteral("job-done-%1").arg(i + 1), 50 + i));
}

QJsonObject SimState::statusReply(std::uint32_t command, int status) const
{
    return QJsonObject{{QStringLiteral("commandType"), int(command)}, {QStringLiteral("status"), status}};
}

QJsonObject SimState::answer(std::uint32_t command, const QJsonObject& request)
{
    ++requestCounts[command];
    lastRequests[command] = request;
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
    case kGetStyles: reply = fixedStyles(); break;
    case kInks: reply = inkBoxes(); break;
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
    case kGetPrecisions: reply = fixedPrecisions(); break;
    case kSetStyles:
    case kSetPrecisions: reply = statusReply(command, 0); break;
    default: return QJsonObject();
    }
    reply.insert(QStringLiteral("commandType"), int(command));
    return reply;
}

QJsonObject SimState::usage() const
{
    QJsonObject reply{{QStringLiteral("totalPrintTime"), 360000}, {QStringLiteral("totalRunTime"), 720000},
                      {QStringLiteral("lastRestartTime"), int(kEpoch2026)}, {QStringLiteral("printedLayer"), 123456},
                      {QStringLiteral("remainingStore"), int(freeBytes >> 20)}};
    for (int i = 0; i < 7; ++i)
        reply.insert(QLatin1String(kInkKeys[i]), 100.0 * (i + 1));
    return reply;
}

QJsonObject SimState::status()
{
    advancePrinting();
    const SimTask* printing = !tasks.isEmpty() && tasks.first().taskStatus == 0 ? &tasks.first() : nullptr;
    QJsonObject reply{{QStringLiteral("printStatus"), printStatus},
                      {QStringLiteral("printedLayers"), printing ? printing->printedLayer : 0},
                      {QStringLiteral("totalLayers"), printing ? printing->totalLayer : 0},
                      {QStringLiteral("remainingTime"), printing ? (printing->totalLayer - printing->printedLayer) * 12 : 0},
                      {QStringLiteral("endTime"), -1},
                      {QStringLiteral("printerVer"), QStringLiteral("TS270")},
                      {QStringLiteral("firmwareVer"), QStringLiteral("2.4.1-sim")},
                      {QStringLiteral("updateTime"), int(kEpoch2026)},
                      {QStringLiteral("macAddress"), QStringLiteral("02:00:5e:10:20:30")},
                      {QStringLiteral("uiVer"), QStringLiteral("1.9.0")},
                      {QStringLiteral("chgFlag"), chgFlag}};
    chgFlag = 0;
    return reply;
}

void SimState::advancePrinting()
{
    if (printStatus != kPrinting || tasks.isEmpty() || tasks.first().taskStatus != 0)
        return;
    SimTask& printing = tasks.first();
    if (++printing.printedLayer < printing.totalLayer)
        return;
    printing.taskStatus = 2;
    tasks.append(tasks.takeFirst());
    chgFlag |= 2;
    startNextTask(kFinished);
}

void SimState::startNextTask(int whenNone)
{
    printStatus = whenNone;
    if (!tasks.isEmpty() && tasks.first().taskStatus == 1) {
        tasks.first().taskStatus = 0;
        printStatus = kPrinting;
        chgFlag |= 1;
    }
}

QJsonObject SimState::inkBoxes() const
{
    QJsonArray boxes;
    for (int i = 0; i < 7; ++i)
        boxes.append(QJsonObject{{QStringLiteral("physicsIndex"), i}, {QStringLiteral("name"), QLatin1String(kInkNames[i])},
                                 {QStringLiteral("color"), QLatin1String(kInkColors[i])}, {QStringLiteral("totalWeight"), 1000.0},
                                 {QStringLiteral("curWeight"), inkWeights[i]}, {QStringLiteral("limitWeight"), 50.0}});
    return QJsonObject{{QStringLiteral("inkboxs"), boxes}};
}

QJsonObject SimState::listTasks(const QJsonObject& request) const
{
    const int state = request.value(QStringLiteral("taskStatus")).toInt();
    const int pageNo = std::max(0, request.value(QStringLiteral("pageNo")).toInt());
    const int pageSize = std::max(1, request.value(QStringLiteral("pageSize")).toInt(10));
    QVector<const SimTask*> matching;
    for (const SimTask& t : tasks) {
        const bool history = t.taskStatus >= 2;
        const bool keep = state == 6 ? history : state == 5 ? (t.taskStatus == 3 || t.taskStatus == 4) : t.taskStatus == state;
        if (keep)
            matching.append(&t);
    }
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
        const bool match = taskId != 0 ? t.taskId == taskId : modelId.isEmpty() ? t.taskStatus == 0 : t.modelId == modelId;
        if (match) {
            found = &t;
            break;
        }
    }
    if (!found)
        return QJsonObject{{QStringLiteral("status"), 4}};
    const SimTask& t = *found;
    QJsonObject reply{{QStringLiteral("status"), 0}, {QStringLiteral("taskId"), t.taskId},
                      {QStringLiteral("taskStatus"), t.taskStatus}, {QStringLiteral("modelId"), t.modelId},
                      {QStringLiteral("image"), QString::fromLatin1(thumbnailPng().toBase64())},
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
    SimTask t = makeTask(m_nextTaskId++, 1, modelId, request.value(QStringLiteral("totalLayers")).toInt());
    t.estimateTime = request.value(QStringLiteral("estimateTime")).toInt();
    t.volume = request.value(QStringLiteral("volume")).toString();
    t.modeStyle = request.value(QStringLiteral("modeStyle")).toString();
    t.wrap = request.value(QStringLiteral("wrap")).toInt();
    for (int i = 0; i < 7; ++i)
        t.inks[i] = request.value(QLatin1String(kInkKeys[i])).toDouble();
    t.createTime = t.updateTime = QDateTime::currentSecsSinceEpoch();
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
    const int index = indexOfTask(request.value(QStringLiteral("taskIndex")).toInt());
    const int posType = request.value(QStringLiteral("posType")).toInt(-1);
    if (index < 0 || tasks[index].taskStatus != 1)
        return statusReply(kMove, 1);
    int first = 0;
    while (first < tasks.size() && tasks[first].taskStatus == 0)
        ++first;
    int last = first;
    while (last + 1 < tasks.size() && tasks[last + 1].taskStatus == 1)
        ++last;
    int target = posType == 0 ? index - 1 : posType == 1 ? index + 1 : posType == 2 ? first : -1;
    if (target < first || target > last)
        return statusReply(kMove, 1);
    tasks.move(index, target);
    chgFlag |= 1;
    return statusReply(kMove, 0);
}

QJsonObject SimState::printControl(const QJsonObject& request)
{
    const int action = request.value(QStringLiteral("action")).toInt();
    const bool printing = !tasks.isEmpty() && tasks.first().taskStatus == 0;
    if (!printing || (action != 1 && action != 3))
        return statusReply(kControl, 1);
    if (action == 1) {
        printStatus = printStatus == kPaused ? kPrinting : kPaused;
    } else {
        tasks.first().taskStatus = 3;
        tasks.append(tasks.takeFirst());
        chgFlag |= 2;
        startNextTask(kStandby);
    }
    return statusReply(kControl, 0);
}

QJsonObject SimState::acceptPacket(const QByteArray& payload, QString* nameOut)
{
    ++packets;
    ++requestCounts[0x950];
    QJsonObject reply{{QStringLiteral("commandType"), 0x950}, {QStringLiteral("diskFull"), 0}};
    auto be16 = [&payload](int at) { return (std::uint8_t(payload[at]) << 8) | std::uint8_t(payload[at + 1]); };
    if (payload.size() < 8) {
        protocolErrors.append(QStringLiteral("packet shorter than its sub-header"));
        return reply;
    }
    const int headerLength = be16(0);
    const int count = be16(2);
    const int number = be16(4);
    const int dataLength = be16(6);
    if (headerLength < 8 || headerLength - 8 > 63 || payload.size() != headerLength + dataLength
        || dataLength < 1 || dataLength > 1200) {
        protocolErrors.append(QStringLiteral("malformed packet %1 of %2").arg(number).arg(count));
        return reply;
    }
    const QString name = QString::fromUtf8(payload.mid(8, headerLength - 8));
    if (!isSafeName(name)) {
        protocolErrors.append(QStringLiteral("unsafe file name"));
        return reply;
    }
    if (storedBytes + dataLength > freeBytes) {
        reply.insert(QStringLiteral("diskFull"), 1);
        return reply;
    }
    if (nameOut)
        *nameOut = name;
    UploadedFile& file = files[name];
    if (storePacket(file, name, number, count, payload.mid(headerLength)))
        storedBytes += dataLength;
    return reply;
}

void SimState::dropPartialFiles(const QSet<QString>& names)
{
    if (options.keepPartialFiles)
        return;
    for (const QString& name : names) {
        const auto it = files.find(name);
        if (it == files.end() || it->complete)
            continue;
        storedBytes -= it->size;
        files.erase(it);
        m_hashes.remove(name);
    }
}

bool SimState::storePacket(UploadedFile& file, const QString& name, int number, int count, const QByteArray& data)
{
    if (number == file.lastPacket && count == file.packetCount && !file.complete) {
        return false;  // a retry of a packet already stored
    } else if (number == 1) {
        file = UploadedFile{};
        file.packetCount = count;
        m_hashes[name] = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    } else if (number != file.lastPacket + 1 || count != file.packetCount || file.complete) {
        protocolErrors.append(QStringLiteral("%1: packet %2 of %3 after %4").arg(name).arg(number).arg(count).arg(file.lastPacket));
        return false;
    }
    if (number < count && data.size() != 1200) {
        protocolErrors.append(QStringLiteral("%1: short packet %2 before the last").arg(name).arg(number));
        return false;
    }
    file.lastPacket = number;
    file.size += data.size();
    m_hashes[name]->addData(data);
    if (options.keepFileData)
        file.data += data;
    if (number == count)
        finishFile(name, file);
    return true;
}

void SimState::finishFile(const QString& name, UploadedFile& file)
{
    file.complete = true;
    file.sha256 = m_hashes[name]->result();
    m_hashes.remove(name);
    if (options.storageDir.isEmpty() || !options.keepFileData)
        return;
    QDir().mkpath(options.storageDir);
    QFile out(QDir(options.storageDir).filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(file.data) != file.data.size())
        protocolErrors.append(QStringLiteral("%1: could not be stored").arg(name));
}

} // namespace comsim
