// Print queue and history commands of the printer connection.
#include <com/Com.h>

#include "ComBaseIO.h"
#include "JsonRead.h"
#include "PrinterImage.h"

#include <QJsonArray>
#include <QJsonObject>

namespace com {

namespace {

// Chosen outside the switch in keepTask and never sent: getPrintHistory2 requests
// FILE_STATE_HISTORY from the printer but filters the reply with this value, because keepTask
// drops every task for FILE_STATE_HISTORY itself.
constexpr int kHistoryFilter = -1;

// Decides locally which tasks of a reply reach the caller, on top of the taskStatus already sent
// in the request. History keeps whatever is neither 0 nor 1, so statuses 2, 3 and 4 pass. The
// aborted filter is narrower: it takes 3 and 4 but not 2.
bool keepTask(int filterState, int taskStatus)
{
    if (filterState == kHistoryFilter)
        return taskStatus != 0 && taskStatus != 1;
    switch (filterState) {
    case FILE_STATE_WAITING:
        return taskStatus == 1;
    case FILE_STATE_ABORTED:
        return taskStatus == 3 || taskStatus == 4;
    case FILE_STATE_HISTORY:
        return false;
    // A state without a case of its own means no local filtering.
    default:
        return true;
    }
}

// Task lists carry their times as whole seconds since the epoch, while the details reply carries
// text; the two readers are not interchangeable.
QDateTime fromEpoch(const QJsonObject& o, const char* key)
{
    return QDateTime::fromSecsSinceEpoch(readInt(o, key), Qt::LocalTime);
}

// Text that does not match the pattern yields an invalid QDateTime, not an error, so check
// isValid() before using the result. The hours run from 00 to 23.
QDateTime fromText(const QJsonObject& o, const char* key)
{
    return QDateTime::fromString(readText(o, key), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A missing or non-numeric part becomes 0 and does not fail the whole reply: "120x80" gives 120,
// 80 and 0.
float volumePart(const QStringList& parts, int i)
{
    if (i >= parts.size())
        return 0.0f;
    bool ok = false;
    const float value = parts[i].toFloat(&ok);
    return ok ? value : 0.0f;
}

// Builds a fresh record from a details reply and never returns null. No separate name is read from
// the reply, so modelName repeats modelId.
print_file_info_ptr_t readDetails(const QJsonObject& r)
{
    auto info = std::make_shared<print_file_info_t>();
    info->status = readInt(r, "status");
    info->taskId = readInt(r, "taskId");
    info->taskStatus = readInt(r, "taskStatus");
    info->modelId = readText(r, "modelId");
    info->modelName = info->modelId;
    info->image = decodePrinterImageBase64(readText(r, "image"));
    info->startTime = fromText(r, "startTime");
    info->endTime = fromText(r, "endTime");
    info->printedLayer = readInt(r, "printedLayer");
    info->totalLayer = readInt(r, "totalLayer");
    info->estimateTime = float(readInt(r, "estimateTime"));
    // The order of the keys fixes the positions in inkUsage: index 0 is cMaterial, 3 is kMaterial,
    // 6 is sMaterial. Reordering them would silently change what each index means to readers of
    // the list.
    for (const char* key : {"cMaterial", "mMaterial", "yMaterial", "kMaterial", "wMaterial",
                            "tMaterial", "sMaterial"})
        info->inkUsage.append(readFloat(r, key));
    info->modeStyle = readText(r, "modeStyle");
    info->wrap = readInt(r, "wrap");
    info->createTime = fromText(r, "createTime");
    info->updateTime = fromText(r, "updateTime");
    // Empty parts are kept so that later values stay in place: "120xx45" gives X 120, Y 0, Z 45.
    // Only a lower-case x separates; "120X80" stays one part, fails to convert and leaves all
    // three at 0.
    const QStringList parts = readText(r, "volume").split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    info->volumeX = volumePart(parts, 0);
    info->volumeY = volumePart(parts, 1);
    info->volumeZ = volumePart(parts, 2);
    return info;
}

} // namespace

// Shared by the queue and history calls, which differ in the request and in filterState. On
// failure the list is left untouched and the code from execList is returned.
int Com::readTaskPage(print_file_info_list_t& list, const QJsonObject& req, int filterState,
                      int timeoutMs)
{
    QJsonObject r;
    const int result = execList(KW_LIST_TASKS, req, r, timeoutMs);
    if (result != COM_OK)
        return result;
    // These counters are the printer's own, taken before the local filter, so tasks can hold fewer
    // entries than curSize says.
    list.taskType = readInt(r, "taskType");
    list.pageSize = readInt(r, "pageSize");
    list.totalSize = readInt(r, "totalSize");
    list.totalPage = readInt(r, "totalPage");
    list.curPage = readInt(r, "curPage");
    list.curSize = readInt(r, "curSize");
    const QJsonArray tasks = readArray(r, "tasks");
    for (const QJsonValue& value : tasks) {
        // An element that is not an object is treated as an empty one, and its fields then take
        // whatever readInt gives for a missing key.
        const QJsonObject t = value.isObject() ? value.toObject() : QJsonObject();
        if (!keepTask(filterState, readInt(t, "taskStatus")))
            continue;
        auto info = std::make_shared<print_file_info_t>();
        info->taskId = readInt(t, "taskId");
        info->taskStatus = readInt(t, "taskStatus");
        info->modelId = readText(t, "modelId");
        info->modelName = info->modelId;
        info->totalLayer = readInt(t, "totalLayer");
        info->createTime = fromEpoch(t, "createTime");
        info->updateTime = fromEpoch(t, "updateTime");
        // Entries are appended and the list is not emptied first, so passing the same list for
        // page 1 and page 2 collects both pages, while the counters are those of the last page.
        list.tasks.append(info);
    }
    return result;
}

// The state is used twice: the printer receives it as taskStatus, and keepTask applies it again to
// what comes back.
int Com::getPrintQueue2(print_file_info_list_t& list, int pageNo, int pageSize,
                        print_file_state_t state, int timeoutMs)
{
    const QJsonObject req{{QStringLiteral("commandType"), int(KW_LIST_TASKS)},
                          {QStringLiteral("taskStatus"), state},
                          {QStringLiteral("pageNo"), pageNo},
                          {QStringLiteral("pageSize"), pageSize}};
    return readTaskPage(list, req, state, timeoutMs);
}

int Com::getPrintHistory2(print_file_info_list_t& list, int pageNo, int pageSize, int timeoutMs)
{
    const QJsonObject req{{QStringLiteral("commandType"), int(KW_LIST_TASKS)},
                          {QStringLiteral("taskStatus"), int(FILE_STATE_HISTORY)},
                          {QStringLiteral("pageNo"), pageNo},
                          {QStringLiteral("pageSize"), pageSize}};
    return readTaskPage(list, req, kHistoryFilter, timeoutMs);
}

// The caller's pointer is replaced only on COM_OK; after a failure it still holds what it held
// before, so test the return code and not the pointer.
int Com::getPrintFileDetails(print_file_info_ptr_t& info, int taskId, const QString& modelId,
                             int enable, int timeoutMs)
{
    const QJsonObject req{{QStringLiteral("commandType"), int(KW_TASK_DETAILS)},
                          {QStringLiteral("taskId"), taskId},
                          {QStringLiteral("modelId"), modelId},
                          {QStringLiteral("enable"), enable}};
    QJsonObject reply;
    const int result = exec(KW_TASK_DETAILS, req, reply, timeoutMs);
    if (result == COM_OK)
        info = readDetails(reply);
    return result;
}

// Uses the details command with task id 0 and no model id, so nothing in the request names a
// particular task.
int Com::getPrintingInfo(print_file_info_ptr_t& info, int timeoutMs)
{
    return getPrintFileDetails(info, 0, QString(), 0, timeoutMs);
}

// The seven material keys are the same ones readDetails collects into inkUsage. Only the status
// code comes back; the new task's id is not returned here.
int Com::addPrintTask(const slice_tsk_info& info, int timeoutMs)
{
    const QJsonObject req{{QStringLiteral("commandType"), int(KW_ADD_TASK)},
                          {QStringLiteral("modelId"), info.modelId},
                          {QStringLiteral("totalLayers"), info.totalLayers},
                          {QStringLiteral("estimateTime"), info.estimateTime},
                          {QStringLiteral("cMaterial"), double(info.cMaterial)},
                          {QStringLiteral("mMaterial"), double(info.mMaterial)},
                          {QStringLiteral("yMaterial"), double(info.yMaterial)},
                          {QStringLiteral("kMaterial"), double(info.kMaterial)},
                          {QStringLiteral("wMaterial"), double(info.wMaterial)},
                          {QStringLiteral("tMaterial"), double(info.tMaterial)},
                          {QStringLiteral("sMaterial"), double(info.sMaterial)},
                          {QStringLiteral("volume"), info.volume},
                          {QStringLiteral("modeStyle"), info.modeStyle},
                          {QStringLiteral("wrap"), info.wrap}};
    return execStatus(KW_ADD_TASK, req, timeoutMs);
}

// Selects by model id, unlike moveQueueFile, which selects by a task number.
int Com::deleteQueueFile(const QString& modelId, int timeoutMs)
{
    const QJsonObject req{{QStringLiteral("commandType"), int(KW_DELETE_TASK)},
                          {QStringLiteral("modelId"), modelId}};
    return execStatus(KW_DELETE_TASK, req, timeoutMs);
}

// The state argument is ignored; only the position type and the task number, sent as taskIndex,
// reach the printer.
int Com::moveQueueFile(int task, print_file_state_t /*state*/, move_queue_type_t posType, int timeoutMs)
{
    const QJsonObject req{{QStringLiteral("commandType"), int(KW_MOVE_TASK)},
                          {QStringLiteral("posType"), posType},
                          {QStringLiteral("taskIndex"), task}};
    return execStatus(KW_MOVE_TASK, req, timeoutMs);
}

} // namespace com
