/*
 * Turns a list of voxel task files and a JSON configuration into layer images and a saved list of
 * them. run() reads both inputs, then for each task looks up its group's settings, exports the
 * task's grids to files and reads them back into a Grid. Once the grids of all tasks are gathered
 * it paints the layers and saves the result. Helpers report trouble by filling the error text and
 * returning false, and run() turns each kind of failure into its own exit code.
 */
#include "OstrelRun.h"

#include "Grid.h"
#include "MultiStorageSerializer.h"
#include "common/VoxelMaterialImage.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace ostrel {

namespace {

// Returns false so that a reader can store its reason and leave in one statement; a null error
// drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Takes only JSON numbers without a fraction and within a thousand million either way, so the cast
// to int cannot overflow. 3.0 passes; 3.5, the string "3" and a missing key do not, and then out
// stays as it was.
bool wholeNumber(const QJsonValue& v, int& out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9)
        return false;
    out = int(d);
    return true;
}

} // namespace

bool readVoxelConfig(const QString& path, VoxelConfig& config, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot open the voxel configuration %1").arg(path));
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return fail(error, QStringLiteral("voxel configuration is not a JSON object"));
    const QJsonObject root = doc.object();
    // Old content is dropped only once the text has parsed as an object. A later refusal can leave
    // config partly filled, so it counts only when the result is true.
    config = VoxelConfig();
    // The range tests stand after the conversions, so they look at numbers that were really read.
    if (!wholeNumber(root.value(QStringLiteral("pixel_x")), config.pixelX) ||
        !wholeNumber(root.value(QStringLiteral("pixel_y")), config.pixelY) || config.pixelX <= 0 ||
        config.pixelY <= 0 || config.pixelX > 65535 || config.pixelY > 65535)
        return fail(error, QStringLiteral("voxel configuration without a valid pixel_x and pixel_y"));
    // This key is optional: when absent the count stays 0, but a value that is present must be
    // valid.
    if (root.contains(QStringLiteral("extra_blank_pixel")) &&
        (!wholeNumber(root.value(QStringLiteral("extra_blank_pixel")), config.extraBlankPixel) ||
         config.extraBlankPixel < 0 || config.extraBlankPixel > 4096))
        return fail(error, QStringLiteral("voxel configuration with an invalid extra_blank_pixel"));
    const QJsonValue groups = root.value(QStringLiteral("modelConfig"));
    if (!groups.isArray())
        return fail(error, QStringLiteral("voxel configuration without modelConfig"));
    for (const QJsonValue& g : groups.toArray()) {
        const QJsonObject o = g.toObject();
        GroupConfig group;
        // A value that is not an object gives an empty o, whose lookups all fail as well. The
        // group joins the configuration only after its offsets have been read too.
        if (!g.isObject() || !wholeNumber(o.value(QStringLiteral("id")), group.id) ||
            !wholeNumber(o.value(QStringLiteral("infill")), group.infill) ||
            !wholeNumber(o.value(QStringLiteral("surface")), group.surface) ||
            !o.value(QStringLiteral("transparent")).isBool() || !o.value(QStringLiteral("offset")).isArray())
            return fail(error, QStringLiteral("voxel configuration with a malformed group"));
        group.transparent = o.value(QStringLiteral("transparent")).toBool();
        for (const QJsonValue& offset : o.value(QStringLiteral("offset")).toArray()) {
            // An offset that is not an array becomes an empty one, so the size test refuses it
            // before any element is read.
            const QJsonArray a = offset.toArray();
            std::array<int, 3> v{};
            if (a.size() != 3 || !wholeNumber(a[0], v[0]) || !wholeNumber(a[1], v[1]) || !wholeNumber(a[2], v[2]))
                return fail(error, QStringLiteral("voxel configuration with a malformed offset"));
            group.offsets.push_back(v);
        }
        config.groups.push_back(std::move(group));
    }
    return true;
}

// The file holds a 32-bit count followed by that many serialised QStrings, each the path of a task
// file.
bool readTaskIndex(const QString& path, QStringList& tasks, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot open the task index %1").arg(path));
    QDataStream stream(&file);
    // The version fixes how QDataStream lays out its types, so it must agree with whatever wrote
    // the index.
    stream.setVersion(QDataStream::Qt_5_15);
    qint32 count = 0;
    stream >> count;
    // The status comes first because a failed read leaves no usable count; the upper bound keeps a
    // damaged count from driving a huge loop.
    if (stream.status() != QDataStream::Ok || count < 0 || count > 1000000)
        return fail(error, QStringLiteral("task index with an invalid count"));
    tasks.clear();
    for (qint32 i = 0; i < count; ++i) {
        QString task;
        stream >> task;
        // Checking after each string stops at the first one missing. Bytes beyond the counted
        // strings are not looked at.
        if (stream.status() != QDataStream::Ok)
            return fail(error, QStringLiteral("task index shorter than its count"));
        tasks.push_back(task);
    }
    return true;
}

// Exit codes: 2 for an unusable configuration or index, 3 for a task file that cannot be read or
// names an unknown group, 4 for a failed export or grid reading, 5 for output that cannot be
// written, 6 when stopped.
int run(const QString& indexPath, const QString& configPath, const QString& imageListPath,
        const QString& imageFolder, const std::atomic<bool>* abort, QString* error)
{
    VoxelConfig config;
    QStringList tasks;
    if (!readVoxelConfig(configPath, config, error) || !readTaskIndex(indexPath, tasks, error))
        return 2;
    // The map points into config.groups, so that vector must not change while the map is in use.
    // If two groups share an id, the later one wins.
    std::map<int, const GroupConfig*> groupById;
    for (const GroupConfig& g : config.groups)
        groupById[g.id] = &g;

    std::vector<std::shared_ptr<Grid>> grids;
    for (const QString& taskPath : tasks) {
        graph::CalcTaskData task;
        QString reason;
        if (!graph::readCalcTaskFile(taskPath, task, &reason)) {
            fail(error, QStringLiteral("task file %1: %2").arg(taskPath, reason));
            return 3;
        }
        const auto found = groupById.find(int(task.groupIndex));
        if (found == groupById.end()) {
            fail(error, QStringLiteral("task file %1 names group %2, which the configuration lacks")
                            .arg(taskPath)
                            .arg(task.groupIndex));
            return 3;
        }
        auto grid = std::make_shared<Grid>();
        grid->infillColorIndex_ = found->second->infill;
        grid->colorIndex_ = found->second->surface;
        grid->transparentEffect_ = found->second->transparent;
        grid->copyOffsets_ = found->second->offsets;
        std::printf("group %u: voxel %f, %f, %f, thick: %f, cofficient: %.3f\n", task.groupIndex,
                    double(task.voxelSizeX), double(task.voxelSizeY), double(task.layerHeight),
                    double(task.colorThickness), double(task.ditherCoefficient));
        // Standard output is normally fully buffered when piped, so the flush lets a reader see
        // the line before the export begins.
        std::fflush(stdout);
        // The grids travel through the two files the task names: readGrids below opens the same
        // paths, so the export has to succeed first.
        const int status = Grid::exportGrids(task.storages, task.sdfPath, task.colorPath, task.ditherSeed,
                                             task.transform.data(), task.voxelSizeX, task.voxelSizeY,
                                             task.layerHeight, task.colorThickness, task.ditherCoefficient);
        if (status != 0) {
            fail(error, QStringLiteral("export vdb failed: %1 (group %2)").arg(status).arg(task.groupIndex));
            return 4;
        }
        if (!grid->readGrids(task.sdfPath, task.colorPath)) {
            fail(error, QStringLiteral("cannot read the grids of group %1").arg(task.groupIndex));
            return 4;
        }
        grids.push_back(std::move(grid));
        // A stop is noticed here only between tasks, after the current group's grids are read. A
        // null abort means the run cannot be stopped.
        if (abort && abort->load()) {
            fail(error, QStringLiteral("stopped"));
            return 6;
        }
    }
    // mkpath also succeeds when the folder already exists. It comes after the task loop, so a run
    // that fails on a task creates no image folder.
    if (!QDir().mkpath(imageFolder)) {
        fail(error, QStringLiteral("cannot create the image folder %1").arg(imageFolder));
        return 5;
    }
    VoxelPaintJob paint;
    // The job only borrows the grids and the abort flag, so both have to outlive the painting
    // call.
    paint.grids = &grids;
    paint.pixelX = config.pixelX;
    paint.pixelY = config.pixelY;
    paint.blankColumns = config.extraBlankPixel;
    paint.folder = QDir(imageFolder).absolutePath();
    paint.abort = abort;
    VoxelPaintResult result;
    const int painted = paintVoxelLayers(paint, result);
    // The painter answers 1 when it was stopped, which becomes exit code 6; any other non-zero
    // answer becomes 5.
    if (painted != 0) {
        fail(error, painted == 1 ? QStringLiteral("stopped") : QStringLiteral("Failed to write voxel material image"));
        return painted == 1 ? 6 : 5;
    }
    // The list is written last, so a run that fails or stops earlier does not write one.
    if (!graph::saveVoxelResult(imageListPath, result.images, result.boxes)) {
        fail(error, QStringLiteral("cannot write the image list %1").arg(imageListPath));
        return 5;
    }
    return 0;
}

} // namespace ostrel
