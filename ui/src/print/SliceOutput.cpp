#include "print/SliceOutput.h"

#include "back/TextMgr.h"
#include "util/Utils.h"

#include <com/ComTypes.h>
#include <logging/SaveFileCommit.h>
#include <logging/SliceJob.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace SliceOutput {

namespace {

const QString kGroup = QStringLiteral("printtask");

void logEvent(const QString& event, const QJsonObject& details)
{
    const tes::slice::JobPtr job = tes::slice::activeJob();
    if (!job)
        return;
    QString id;
    {
        std::lock_guard lock(job->mutex);
        id = job->id;
    }
    tes::slice::detail::logRecord(id, event, details, false);
}

void recordFailure(const QString& stage, const QString& reason, const QJsonObject& details)
{
    tes::slice::failure(tes::slice::activeJob(), stage, reason, details);
}

} // namespace

QString taskFilePath(const QString& sliceFolder)
{
    const QFileInfo folder(QDir::cleanPath(sliceFolder));
    return QDir::toNativeSeparators(folder.dir().filePath(folder.fileName() + QStringLiteral(".tsk")));
}

int getTskLayerCnt(const QString& sliceFolder)
{
    const bool folderExists = QFileInfo(sliceFolder).isDir();
    const QString candidate = taskFilePath(sliceFolder);
    if (!folderExists || !QFileInfo::exists(candidate)) {
        tes::slice::fileFailure(QStringLiteral("validate_output"), QStringLiteral("locate_task_file"),
                                folderExists ? candidate : sliceFolder, QString(), -1, QString());
        return -1;
    }
    QSettings ini(candidate, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.beginGroup(kGroup);
    const int layers = ini.value(QStringLiteral("layers")).toInt();
    ini.endGroup();
    if (ini.status() != QSettings::NoError)
        logEvent(QStringLiteral("slice.metadata_read_failed"),
                 tes::slice::fileDetails(QStringLiteral("read_task_metadata"), candidate, QString(),
                                         int(ini.status()), QString()));
    return layers;
}

void writeTskTzlSpace(const QString& taskFile, int mib)
{
    QSettings ini(taskFile, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.beginGroup(kGroup);
    ini.setValue(QStringLiteral("tzlSpace"), mib);
    ini.endGroup();
    if (!tes::log::syncSettingsWhole(ini))
        logEvent(QStringLiteral("slice.metadata_write_failed"),
                 tes::slice::fileDetails(QStringLiteral("write_task_size"), taskFile, QString(), int(ini.status()),
                                         QString()));
}

int tzlSpaceMiB(std::uint64_t bytes)
{
    const float mib = float(bytes) / 1024.0f / 1024.0f;
    return int(std::ceil(mib));
}

bool checkSliceResult(const QString& sliceFolder, const LayerArchive::AbortFn& abort, QString& errorText)
{
    errorText.clear();
    const int expected = getTskLayerCnt(sliceFolder);
    const QDir dir(sliceFolder);
    QStringList names;
    for (const QString& name : dir.entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                                             QDir::Unsorted))
        if (name.startsWith(QLatin1String("cm-")) && name.endsWith(QLatin1String(".zip")))
            names << name;

    // A check waits 100 ms for an archive the engine may still be packing;
    // checking several at once overlaps the waits. Every archive before the first failure (in
    // listing order) is checked, the ones after it are let go.
    const int count = int(names.size());
    std::vector<LayerArchive::Result> results(std::size_t(count), LayerArchive::Result {LayerArchive::Aborted, {}});
    std::atomic<int> next {0};
    std::atomic<int> firstFailure {count};
    auto work = [&] {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= count || i > firstFailure.load())
                return;
            const QString path = dir.filePath(names[i]);
            results[std::size_t(i)] = LayerArchive::verify(
                QDir::toNativeSeparators(path), [&, i] { return (abort && abort()) || i > firstFailure.load(); },
                LayerArchive::arrivalOf(path));
            if (results[std::size_t(i)].code != LayerArchive::Valid) {
                int seen = firstFailure.load();
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
                }
            }
        }
    };
    // Mostly asleep in the waits: more threads than cores pay off.
    const int threads = std::clamp(QThread::idealThreadCount() * 4, 4, 32);
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, count); ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no memory or threads left: those started and this one check the rest
        }
    }
    work();
    for (std::thread& t : pool)
        t.join();

    std::uint64_t total = 0;
    int valid = 0;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir::toNativeSeparators(dir.filePath(names[i]));
        const LayerArchive::Result& r = results[std::size_t(i)];
        if (r.code != LayerArchive::Valid) {
            errorText = LayerArchive::errorMessage(path);
            if (r.code != LayerArchive::Aborted)
                recordFailure(QStringLiteral("validate_output"), QStringLiteral("LAYER_ARCHIVE_INVALID"),
                              {{QStringLiteral("path"), path}, {QStringLiteral("detail"), r.message}});
            return false;
        }
        const QFileInfo info(path);
        if (info.exists())
            total += std::uint64_t(info.size());
        ++valid;
    }

    const QString taskFile = taskFilePath(sliceFolder);
    if (QFileInfo(sliceFolder).isDir() && QFileInfo::exists(taskFile))
        writeTskTzlSpace(taskFile, tzlSpaceMiB(total));
    const QJsonObject details {{QStringLiteral("directory"), sliceFolder},
                               {QStringLiteral("expected_layers"), expected},
                               {QStringLiteral("actual_layers"), valid}};
    logEvent(QStringLiteral("slice.layer_validation"), details);
    if (expected != valid)
        recordFailure(QStringLiteral("validate_output"), QStringLiteral("LAYER_COUNT_MISMATCH"), details);
    std::printf("layer: %d, layerCnt: %d\n", expected, valid);
    std::fflush(stdout);
    // An empty slice is no slice: a task file of 0 layers or no archive fails.
    return expected == valid && valid > 0;
}

QString engineFailureReason(int code)
{
    switch (code) {
    case 2: return QStringLiteral("FILE_IO_FAILED");
    case 3: return QStringLiteral("PROCESS_START_FAILED");
    case 4: return QStringLiteral("CONFIG_LOAD_FAILED");
    case 5: return QStringLiteral("MODEL_LOAD_FAILED");
    case 6: return QStringLiteral("MEMORY_ALLOCATION_FAILED");
    case 7: return QStringLiteral("COLOR_CONVERSION_FAILED");
    case 8: return QStringLiteral("LAYER_SAVE_FAILED");
    case 9: return QStringLiteral("OPTION_PARSE_FAILED");
    case kHelperUnavailable: return QStringLiteral("PROCESS_EXECUTABLE_MISSING");
    default: return QStringLiteral("ENGINE_FAILED");
    }
}

void recordSliceReturn(const QString& operation, int code)
{
    if (tes::slice::activeJob())
        logEvent(QStringLiteral("slice.returned"),
                 {{QStringLiteral("stage"), operation}, {QStringLiteral("return_code"), code}});
    if (unsigned(code) >= 2u)
        recordFailure(operation, engineFailureReason(code), {{QStringLiteral("return_code"), code}});
}

QString engineErrorText(int code, const QString& helperProgram)
{
    const QString error = TextMgr::get(TextId::SlicingError);
    if (code == kHelperUnavailable)
        return QStringLiteral("%1: %2").arg(
            error, TextMgr::get(TextId::FailedToFindFile).arg(helperProgram.isEmpty() ? QStringLiteral("Ostrel")
                                                                                     : helperProgram));
    const QString shortText = Utils::getSliceReturnMsg(code);
    if (shortText.isEmpty())
        return QStringLiteral("%1!").arg(error);
    return QStringLiteral("%1: %2!").arg(error, shortText);
}

bool readTaskRecord(com::slice_tsk_info& info, const QString& taskFile)
{
    QSettings ini(taskFile, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.beginGroup(kGroup);
    const QByteArray id = ini.value(QStringLiteral("taskId")).toString().toUtf8();
    const int nul = id.indexOf('\0');
    info.modelId = QString::fromUtf8(nul < 0 ? id : id.left(nul));
    info.totalLayers = ini.value(QStringLiteral("layers")).toInt();
    info.cMaterial = float(ini.value(QStringLiteral("cMaterial")).toDouble());
    info.mMaterial = float(ini.value(QStringLiteral("mMaterial")).toDouble());
    info.yMaterial = float(ini.value(QStringLiteral("yMaterial")).toDouble());
    info.kMaterial = float(ini.value(QStringLiteral("kMaterial")).toDouble());
    info.wMaterial = float(ini.value(QStringLiteral("wMaterial")).toDouble());
    info.tMaterial = float(ini.value(QStringLiteral("tMaterial")).toDouble());
    info.sMaterial = float(ini.value(QStringLiteral("sMaterial")).toDouble());
    info.estimateTime = ini.value(QStringLiteral("estimateTime")).toInt();
    info.volume = ini.value(QStringLiteral("volume")).toString();
    info.modeStyle = ini.value(QStringLiteral("modeStyle")).toString();
    info.wrap = ini.value(QStringLiteral("wrap")).toInt();
    ini.endGroup();
    const QString trimmed = info.modelId.trimmed();
    const bool namesAPath = info.modelId.contains(QLatin1Char('/')) || info.modelId.contains(QLatin1Char('\\')) ||
                            info.modelId.contains(QLatin1String(".."));
    return !trimmed.isEmpty() && !namesAPath && info.totalLayers > 0;
}

bool tzlCompare(const QString& first, const QString& second)
{
    auto number = [](const QString& name) {
        const int dash = name.lastIndexOf(QLatin1Char('-'));
        const int zip = name.indexOf(QLatin1String(".zip"));
        const int from = dash + 1;
        const QString digits = zip < 0 ? name.mid(from) : name.mid(from, zip - from);
        bool ok = false;
        const int value = digits.toInt(&ok, 10);
        return ok ? value : 0;
    };
    return number(first) < number(second);
}

bool fitsStorage(std::uint64_t bytes, std::int64_t remainingMiB)
{
    if (remainingMiB <= 0)
        return false;
    return bytes < std::uint64_t(remainingMiB) * 1048576ull;
}

QString archiveAfter(const QString& done, const QString& sliceFolder, int lastArchive, int engineLayer,
                     bool engineFinished, std::int64_t remainingMiB)
{
    const QString name = QFileInfo(done).fileName();
    if (!name.startsWith(QLatin1String("cm-")) || !name.endsWith(QLatin1String(".zip")))
        return QString();
    bool isNumber = false;
    const int next = name.mid(3, name.size() - 7).toInt(&isNumber) + 1;
    if (!isNumber || next < 1 || next > lastArchive
        || !LayerArchive::generationComplete(engineLayer, next, engineFinished))
        return QString();
    const QString path = sliceFolder + QDir::separator() + QStringLiteral("cm-%1.zip").arg(next);
    const QFileInfo info(path);
    if (!info.isFile() || !fitsStorage(std::uint64_t(std::max<qint64>(0, info.size())), remainingMiB))
        return QString();
    return path;
}

QString abortReason(int abortType)
{
    switch (abortType) {
    case 1: return QStringLiteral("DEVICE_STORAGE_INSUFFICIENT");
    case 2: return QStringLiteral("SLICE_DIRECTORY_MISSING");
    case 3: return QStringLiteral("TASK_FILE_MISSING");
    case 4: return QStringLiteral("TASK_FILE_INVALID");
    case 5: return QStringLiteral("LAYER_FILE_MISSING");
    case 6: return QStringLiteral("COMPRESSION_FAILED");
    case 7: return QStringLiteral("DEVICE_DISCONNECTED");
    case 8: return QStringLiteral("CONFIG_FILE_MISSING");
    case 9: return QStringLiteral("LAYER_DATA_INVALID");
    default: return {};
    }
}

QString abortSliceMsg(int abortType, const QString& detail)
{
    const QString aborted = TextMgr::get(TextId::SliceAborted);
    const QString colon = QStringLiteral("%1: %2");
    switch (abortType) {
    case 0: return QStringLiteral("%1!").arg(aborted);
    case 1: return colon.arg(aborted, TextMgr::get(TextId::InsufficientRemainingStorageOfThePrinter));
    case 2: return colon.arg(aborted, TextMgr::get(TextId::SliceDataDirectoryIsNotExists));
    case 3:
    case 8: return colon.arg(aborted, TextMgr::get(TextId::FailedToFindFile).arg(detail));
    case 4: return colon.arg(aborted, TextMgr::get(TextId::TheTskFileIsInvalid));
    case 5: return QStringLiteral("%1: %2-%3").arg(aborted, TextMgr::get(TextId::LayerDataIsEmpty), detail);
    case 6: return colon.arg(aborted, TextMgr::get(TextId::CompressSliceDataFailed).arg(detail));
    case 7: return QStringLiteral("%1: %2!").arg(aborted, TextMgr::get(TextId::PrinterDisconnected));
    case 9:
        return LayerArchive::errorMessage(detail);
    default: return aborted;
    }
}

} // namespace SliceOutput
