// The voxel side of the print-job writer: grouping coloured models into voxel
// groups, and the voxel dither export in process or through the helper
// program Ostrel.

#include "slice/PrxParser.h"

#include "Grid.h"
#include "MultiStorageSerializer.h"
#include "common/VoxelMaterialImage.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "logging/PrivateTempDir.h"
#include "logging/ProcessOutput.h"
#include "logging/SliceJob.h"
#include "slice/PrxParam.h"
#include "slice/TexturedSceneCallerAdapter.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace graph {

namespace {

// The category is a function-local static, so it is built on first use and C++ guarantees that
// happens once even with several threads. The helper's captured output and the start and stop
// messages go through it.
const QLoggingCategory& tesCalcProcessLog()
{
    static const QLoggingCategory category("slice");
    return category;
}

// Guards g_helperFolder, which setHelperFolder writes and helperProgram reads, possibly from
// different threads. Take it for any new access to the string.
std::mutex g_helperMutex;
QString g_helperFolder;

// Builds the helper's path from the folder set by setHelperFolder, or from the application's own
// folder while that is empty. The folder is copied under the lock, so the path can't mix an old
// and a new value.
QString helperProgram()
{
    std::lock_guard<std::mutex> lock(g_helperMutex);
    const QString folder = g_helperFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_helperFolder;
    return folder + QStringLiteral("/Ostrel");
}

// Flushes after the line because stdout is usually block-buffered when it goes to a pipe or file,
// and the text would otherwise show up late or be lost in a crash.
void print(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Infill index 7 forces a thickness of 0.05 and ignores the configured value. getVdbInfo stores 7
// for all groups when isWhiteToTransparent is set, so the two places must agree on that number.
float groupThickness(const VdbInfo& info, std::size_t group, float configured)
{
    return info.infillColorIndices[group] == 7 ? 0.05f : configured;
}

// Contour compensation of one axis; degenerate boxes keep the size.
float compensation(float extent, float add)
{
    // Written as a negated test so that a NaN extent also ends here, along with zero, negative and
    // infinite ones.
    if (!(std::isfinite(extent) && extent > 0.0f))
        return 1.0f;
    // The factor that makes the extent grow by add: 20 with add 0.2 gives 20.2 / 20 = 1.01. A
    // shrink that eats the whole extent, such as 20 with add -20, gives 0 and falls back to 1.
    const float g = (extent + add) / extent;
    return std::isfinite(g) && g > 0.001f ? g : 1.0f;
}

// Writes a record under the active job's id and does nothing when no job is active. The id is
// copied inside a small scope so that the job's mutex is released before logRecord runs.
void logEvent(const char* event, const QJsonObject& details)
{
    if (const tes::slice::JobPtr job = tes::slice::activeJob()) {
        QString id;
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            id = job->id;
        }
        tes::slice::detail::logRecord(id, QLatin1String(event), details, false);
    }
}

} // namespace

// A change counts from the next helperProgram call on; a helper that is already running is not
// affected.
void PrxParser::setHelperFolder(const QString& folder)
{
    std::lock_guard<std::mutex> lock(g_helperMutex);
    g_helperFolder = folder;
}

// Puts models that can share one voxel grid into the same group. The first model pushed into a
// group becomes its representative in getVdbInfo, so the order given by orderedSliceModels
// matters. Two alike models A and A2 and a different B, in that order, give group 0 with A and A2
// and group 1 with B.
void PrxParser::classifyDitherModels(const ModelList& models, std::map<std::uint64_t, ModelList>& groups)
{
    const std::set<std::shared_ptr<Model>> polishing = assemblyPolishingPolicy(models);
    // Numbering goes on after the highest key already in the map, so groups passed in by the
    // caller are not mixed with new ones: keys 0 to 2 make the next one 3.
    std::uint64_t next = groups.empty() ? 0 : groups.rbegin()->first + 1;
    std::map<std::pair<std::uint64_t, bool>, std::uint64_t> keyed;
    for (const auto& model : orderedSliceModels(models)) {
        // typeid compares the exact dynamic type, so classes derived from MeshModel are skipped
        // too, as are null entries.
        if (!model || typeid(*model) != typeid(MeshModel))
            continue;
        // An assembled member of a model group gets a group of its own. It is not entered in
        // keyed, so a later model with the same hash can't join it.
        if (model->modelGroup() && model->assembledAttr() == ModelAssembledAttr::Assembled) {
            groups[next++].push_back(model);
            continue;
        }
        // Polishing is part of the key: two models with equal shape hashes stay apart when the
        // policy picks just one of them.
        const std::pair<std::uint64_t, bool> key(model->shapeDitherHashCode(), polishing.count(model) != 0);
        const auto found = keyed.find(key);
        if (found != keyed.end()) {
            groups[found->second].push_back(model);
        } else {
            keyed.emplace(key, next);
            groups[next++].push_back(model);
        }
    }
}

// Turns the models into the parallel vectors of VdbInfo that both exporters read. Index i means
// the same group in names, matrices, colours, storages and offsets, so each pass of the loop must
// push exactly one entry to each of them.
void PrxParser::getVdbInfo(PrxParam& param, const ModelList& models)
{
    // Runs before the settings are read, so that the code below sees any change it makes to param;
    // config is a reference into param, not a copy.
    configureTransparency(param, models);
    VdbInfo info;
    std::map<std::uint64_t, ModelList> groups;
    classifyDitherModels(models, groups);
    const auto& config = param.sliceConfig;
    const bramesh::Vector3 s = config.size.enable
                                   ? bramesh::Vector3(config.size.scaleX, config.size.scaleY, config.size.scaleZ)
                                   : bramesh::Vector3(1.0f, 1.0f, 1.0f);
    const Scene& scene = *Singleton<Scene>::getInstance();
    const bramesh::Matrix4 S = scene.scaleMatrix();
    const float t = 0.5f * scene.getChannelCompensate();
    // Used only to measure the offsets between copies. It leaves out the contour factors and the
    // shift t that go into the group's own matrix.
    const bramesh::Matrix4 M = PublicFunc::getScaleMatrix(s) * S;
    // The map is walked in ascending key order, which fixes the group indices. front() is valid
    // because classifyDitherModels creates a group only by pushing a model into it.
    for (const auto& [id, members] : groups) {
        const std::shared_ptr<Model>& m0 = members.front();
        info.names.push_back(m0->fileName());
        const bramesh::Matrix4 R = S * m0->fullTransformedMatrix();
        float gx = 1.0f, gy = 1.0f;
        if (config.ContourCompensate.enable) {
            // A grouped model is measured by the box of its whole group, so the parts of one group
            // get the same contour factors and keep fitting together.
            const bramesh::AABB box =
                m0->modelGroup() ? PublicFunc::getGroupModelsAABB(m0->modelGroup()) : m0->aabb();
            const bramesh::Vector3 size = box.getSize();
            // The extent is scaled by s first, so the compensation is added to the scaled size: 10
            // with scale 2 and add 0.2 gives 20.2 / 20 = 1.01. Z gets no compensation.
            gx = compensation(size.x * s.x, config.ContourCompensate.x);
            gy = compensation(size.y * s.y, config.ContourCompensate.y);
        }
        // Scales the axes and moves Y by t, half the channel compensation. In C * R the model's
        // own placement is applied first, so t is added after scaling and is not scaled itself.
        const bramesh::Matrix4 C(s.x * gx, 0, 0, 0, 0, s.y * gy, 0, t, 0, 0, s.z, 0, 0, 0, 0, 1);
        info.matrices.push_back(C * R);
        info.infillColorIndices.push_back(config.color.isWhiteToTransparent ? 7
                                                                            : std::int32_t(m0->infillColorIndex()));
        info.transparentEffects.push_back(m0->isPureTransparentEffect());
        // Surface index 1 is the default; only a uniformly coloured model with a nonzero index
        // replaces it.
        std::int32_t surface = 1;
        if (m0->colorMode() == ColorMode::Uniform && m0->colorIndex() != 0)
            surface = std::int32_t(m0->colorIndex());
        info.surfaceColorIndices.push_back(surface);
        VelmoraAdapterStorage storage;
        TexturedSceneCallerAdapter::buildVelmoraStorageInput(m0, storage);
        info.storages.push_back(std::move(storage));
        std::vector<bramesh::Vector3> offsets;
        // Copies are placed by the distance between box centres. With the first model centred at
        // (10, 10, 5) and a copy at (40, 10, 5), the copy's offset is (30, 0, 0).
        const bramesh::Vector3 c0 = PublicFunc::getModelRealAABB({m0}, M, false).getCenter();
        for (const auto& mk : members) {
            // The representative gets an exact zero offset and stays in the list, so a group of
            // one model still has one placement.
            if (mk == m0) {
                offsets.emplace_back(0.0f, 0.0f, 0.0f);
                continue;
            }
            offsets.push_back(PublicFunc::getModelRealAABB({mk}, M, false).getCenter() - c0);
        }
        info.offsets.push_back(std::move(offsets));
    }
    // The exporters loop up to this count, so it must equal the length of the vectors.
    // param.vdbInfo is replaced only here, so an exception thrown in the loop leaves the previous
    // value in place.
    info.groupCount = std::int32_t(groups.size());
    param.vdbInfo = std::move(info);
}

// Voxelises and paints inside this process. Returns 0 when done, 1 on abort, 2 when a temporary
// folder or the result can't be written, 5 for no groups and -1 when the grid setup or a group
// fails; a nonzero code from paintVoxelLayers is passed on as it is.
int PrxParser::saveShapeDitherResult(const PrxParam& param, bool /*flag*/)
{
    const tes::slice::JobPtr job = tes::slice::activeJob();
    const auto& config = param.sliceConfig;
    // Must come first: the offsets and the paint job below read the static Grid::voxelSize_ and
    // Grid::cfg.
    if (!Grid::init(config)) {
        print("Grid::init failed !");
        tes::slice::failure(job, QStringLiteral("voxel_calculation"), QStringLiteral("VOXEL_INIT_FAILED"), {});
        return -1;
    }
    if (m_abort)
        return 1;
    const float coefficient = config.dither.enable ? config.dither.ditherCoefficient : 0.0f;
    const QString root = tes::log::privateTempPath();
    if (root.isEmpty()) {
        tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("mkdir_voxel_root"),
                                QDir::tempPath() + QStringLiteral("/.Tessaro"), QString(), -1, QString());
        return 2;
    }
    const QString templatePath = root + QStringLiteral("/halvane-XXXXXX");
    // Qt replaces the XXXXXX with random characters and deletes the folder when temp goes out of
    // scope, on early returns too. It is declared before grids, so it outlives them.
    QTemporaryDir temp(templatePath);
    if (!temp.isValid()) {
        tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("mkdir_voxel_directory"),
                                templatePath, QString(), -1, temp.errorString());
        return 2;
    }
    const VdbInfo& info = param.vdbInfo;
    tes::slice::stage(job, QStringLiteral("voxel_calculation"),
                      QJsonObject{{QStringLiteral("voxel_directory"), temp.path()},
                                  {QStringLiteral("model_count"), info.groupCount}});
    if (info.groupCount <= 0) {
        print("halvane failed");
        tes::slice::failure(job, QStringLiteral("voxel_calculation"), QStringLiteral("EMPTY_VOXEL_INPUT"), {});
        return 5;
    }
    std::vector<std::shared_ptr<Grid>> grids;
    for (int i = 0; i < info.groupCount; ++i) {
        auto grid = std::make_shared<Grid>();
        grid->infillColorIndex_ = info.infillColorIndices[i];
        grid->colorIndex_ = info.surfaceColorIndices[i];
        grid->transparentEffect_ = info.transparentEffects[i];
        // Offsets become voxel units with the voxel size of their own axis, so the copies can be
        // placed on the grid's lattice.
        for (const bramesh::Vector3& o : info.offsets[i])
            grid->copyOffsets_.push_back({voxelOffset(o.x, Grid::voxelSize_[0]), voxelOffset(o.y, Grid::voxelSize_[1]),
                                          voxelOffset(o.z, Grid::voxelSize_[2])});
        const float thickness = groupThickness(info, std::size_t(i), config.color.colorThickness);
        // A local copy, so that the pointer passed to Halvane does not lead into the const param.
        bramesh::Matrix4 transform = info.matrices[i];
        if (!grid->Halvane(temp.path(), std::vector<const VelmoraAdapterStorage*>{&info.storages[i]}, thickness, coefficient, transform.data(), i)) {
            std::printf("model %d halvane failed\n", i);
            std::fflush(stdout);
            return -1;
        }
        grids.push_back(std::move(grid));
        // Here abort is checked between groups, so a group that has been started is finished
        // first.
        if (m_abort)
            return 1;
        // Building the grids fills the first half of a scale that ends at 10. The division is in
        // integers: three groups report 1, 3 and 5.
        report(5 * (i + 1) / info.groupCount);
    }
    std::printf("grid size: %d\n", int(grids.size()));
    std::fflush(stdout);
    report(5);
    QElapsedTimer timer;
    timer.start();

    const QString listFolder = QFileInfo(param.paths.imageListJson).absolutePath();
    const QString partFolder = listFolder + QStringLiteral("/part");
    QString error;
    // This failure leaves by an exception and not by a return code, so callers must be ready for
    // both.
    if (!ensureVoxelOutputDirectory(partFolder, &error))
        throw std::runtime_error(error.toStdString());

    // The job holds pointers to the local grids and to m_abort. Both outlive the call, and the
    // second lets painting notice an abort while it runs.
    VoxelPaintJob paint;
    paint.grids = &grids;
    paint.pixelX = Grid::cfg.pixelX;
    paint.pixelY = Grid::cfg.pixelY;
    paint.blankColumns = std::max(0, config.poly2img.extraBlankPixel);
    paint.folder = partFolder;
    paint.abort = &m_abort;
    VoxelPaintResult result;
    const int painted = paintVoxelLayers(paint, result);
    if (painted != 0)
        return painted;
    std::printf("merge image time: %.3f\n", double(timer.elapsed()) / 1000.0);
    std::printf("=====save vdb img path: %s\n", listFolder.toUtf8().constData());
    std::printf("=====save vdb json path: %s\n", param.paths.imageListJson.toUtf8().constData());
    std::fflush(stdout);
    // The image list is written only after painting has succeeded, so a failed or aborted paint
    // returns before this point.
    if (!saveVoxelResult(param.paths.imageListJson, result.images, result.boxes))
        return 2;
    if (m_abort) {
        print("saveVoxelResult abort");
        return 1;
    }
    print("======voxel done");
    report(10);
    return 0;
}

namespace {

// Writes one process record for a helper run, and a failure on top when the run did not start or
// ended badly without a stop request. Exceptions are swallowed, so trouble with logging can't
// change the result of the export.
void recordCalcResult(const tes::slice::JobPtr& job, const QProcess& process, const tes::log::ProcessOutput& capture,
                      qint64 pid, qint64 elapsedMs, bool stopRequested, bool started)
{
    try {
        QJsonObject record = capture.diagnostics();
        record.insert(QStringLiteral("pid"), double(pid));
        record.insert(QStringLiteral("exit_code"), process.exitCode());
        record.insert(QStringLiteral("exit_status"), int(process.exitStatus()));
        record.insert(QStringLiteral("process_error_code"), int(process.error()));
        record.insert(QStringLiteral("process_error"), process.errorString().left(256));
        record.insert(QStringLiteral("process_elapsed_ms"), double(elapsedMs));
        record.insert(QStringLiteral("stop_requested"), stopRequested);
        tes::slice::process(job, record);
        // Tested first, because the exit code and status mean nothing for a process that never
        // ran.
        if (!started) {
            tes::slice::failure(job, QStringLiteral("voxel_calculation"), QStringLiteral("PROCESS_START_FAILED"),
                                record);
        } else if (!stopRequested && !(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)) {
            // A normal exit with code 3 is recorded as ENGINE_FAILED, a crash as PROCESS_CRASHED.
            // After a requested stop neither is recorded, since the kill itself can look like a
            // crash.
            tes::slice::failure(job, QStringLiteral("voxel_calculation"),
                                process.exitStatus() == QProcess::CrashExit ? QStringLiteral("PROCESS_CRASHED")
                                                                            : QStringLiteral("ENGINE_FAILED"),
                                record);
        }
    } catch (...) {
    }
}

// A path that does not exist counts as success. A failed removal is printed and reported as a
// cleanup failure, and the caller gets false.
bool removeIfPresent(const QString& path, const char* operation, const char* line)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return true;
    print(line);
    tes::slice::fileCleanupFailure(QLatin1String(operation), path, int(file.error()), file.errorString());
    return false;
}

} // namespace

// Writes the configuration, one task file per group and an index, then runs the helper on them.
// Returns 0 on success, -1 for no groups, 1 for an abort or a failure, and HelperUnavailable when
// the helper is missing or does not start. It may also hand the job to saveShapeDitherResult and
// return that result.
int PrxParser::saveShapeDitherResult_VoxelBlock_Proxy(const PrxParam& param, bool flag)
{
    const VdbInfo& info = param.vdbInfo;
    const auto& config = param.sliceConfig;
    if (info.groupCount > 0) {
        // The configuration carries a single color_thickness, so groups that differ go to the
        // in-process path. With 0.1 configured, one group with infill 7 (0.05) next to one with
        // another infill (0.1) is enough. Exact comparison works because equal inputs give the
        // same float.
        const float first = groupThickness(info, 0, config.color.colorThickness);
        for (int i = 1; i < info.groupCount; ++i)
            if (!(groupThickness(info, std::size_t(i), config.color.colorThickness) == first))
                return saveShapeDitherResult(param, flag);
    }
    const tes::slice::JobPtr job = tes::slice::activeJob();
    tes::slice::stage(job, QStringLiteral("voxel_calculation"),
                      QJsonObject{{QStringLiteral("process"), QStringLiteral("Ostrel")},
                                  {QStringLiteral("model_count"), info.groupCount},
                                  {QStringLiteral("layer_height_mm"), double(config.precision.layerHeight)}});

    // The working files lie beside the job's image list, in the folder of
    // its run: a fixed folder shared by every run would let a second job
    // clear or overwrite this one's images before the engine reads them.
    const bool listed = !param.paths.imageListJson.isEmpty();
    // Without an image list the folder stays empty and the paths below would start at the file
    // system root. The listed tests keep them from being used: the clean-up is skipped and the
    // function returns before writing.
    const QString resultFolder =
        listed ? QFileInfo(param.paths.imageListJson).absolutePath() + QStringLiteral("/voxelResult") : QString();
    const QString imageFolder = resultFolder + QStringLiteral("/voxelImage");
    const QString configPath = resultFolder + QStringLiteral("/voxelConfig.json");
    // Results of an earlier run are cleared before the group count is checked, so a job refused as
    // empty does not leave an old image list that looks like its own.
    if (listed && QFileInfo(resultFolder).isDir()) {
        if (QFileInfo::exists(imageFolder) && !QDir(imageFolder).removeRecursively()) {
            print("remove voxelImage failed");
            tes::slice::fileCleanupFailure(QStringLiteral("remove_previous_voxel_directory"), imageFolder, -1,
                                           QString());
        }
        removeIfPresent(configPath, "remove_previous_config", "remove voxelConfig.json failed");
        removeIfPresent(param.paths.imageListJson, "remove_previous_result", "remove imgResult.json failed");
    }
    if (info.groupCount <= 0) {
        tes::slice::failure(job, QStringLiteral("voxel_calculation"), QStringLiteral("EMPTY_VOXEL_INPUT"), {});
        print("vdb cnt is empty!");
        return -1;
    }
    if (!listed) {
        tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("open_config_write"),
                                QStringLiteral("voxelResult/voxelConfig.json"), QString(), -1, QString());
        print("open voxelConfig.json failed");
        return 1;
    }
    // Made only for a job that fills it: a refused job leaves nothing behind.
    if (!QFileInfo(resultFolder).isDir() && !QDir().mkdir(resultFolder)) {
        // Only logged here. If the folder is really missing, opening the configuration file below
        // fails and ends the job with 1.
        logEvent("slice.directory_create_failed",
                 tes::slice::fileDetails(QStringLiteral("mkdir_voxel_directory"), resultFolder, QString(), -1,
                                         QString()));
    }

    // Edge length of a voxel in X: a size of 100 over 1000 pixels gives 0.1. The same values go
    // into the offsets here and into the task files, so both describe one lattice.
    const float voxelX = config.poly2img.sizeX / float(config.poly2img.pixelX);
    const float voxelY = config.poly2img.sizeY / float(config.poly2img.pixelY);
    const float layerHeight = config.precision.layerHeight;
    const float coefficient = config.dither.enable ? config.dither.ditherCoefficient : 0.0f;
    // Group 0 can stand for all groups, because differing thicknesses have already gone to the
    // in-process path.
    const float thickness0 = groupThickness(info, 0, config.color.colorThickness);
    QJsonArray groups;
    for (int i = 0; i < info.groupCount; ++i) {
        QJsonArray offsets;
        for (const bramesh::Vector3& o : info.offsets[i])
            offsets.append(QJsonArray{voxelOffset(o.x, voxelX), voxelOffset(o.y, voxelY),
                                      voxelOffset(o.z, layerHeight)});
        // The id is the group's index, the same number that ends its sdf, color and task file
        // names. The name is cut down to the file name, so no folder path goes into the
        // configuration.
        groups.append(QJsonObject{
            {QStringLiteral("id"), i},
            {QStringLiteral("name"), QFileInfo(QString::fromStdString(info.names[i])).fileName()},
            {QStringLiteral("infill"), info.infillColorIndices[i]},
            {QStringLiteral("surface"), info.surfaceColorIndices[i]},
            {QStringLiteral("transparent"), bool(info.transparentEffects[i])},
            {QStringLiteral("offset"), offsets}});
    }
    // Here "thickness" is the layer height and "color_thickness" the colour layer. Layer height,
    // coefficient, seed and colour thickness are repeated in each task file and must be changed in
    // both places.
    const QJsonObject document{{QStringLiteral("modelConfig"), groups},
                               {QStringLiteral("highlight_wrap"), 0},
                               {QStringLiteral("thickness"), double(layerHeight)},
                               {QStringLiteral("dither_coefficient"), double(coefficient)},
                               {QStringLiteral("dither_seed"), 1},
                               {QStringLiteral("pixel_x"), config.poly2img.pixelX},
                               {QStringLiteral("pixel_y"), config.poly2img.pixelY},
                               {QStringLiteral("size_x"), double(config.poly2img.sizeX)},
                               {QStringLiteral("size_y"), double(config.poly2img.sizeY)},
                               {QStringLiteral("size_z"), double(config.poly2img.sizeZ)},
                               {QStringLiteral("color_thickness"), double(thickness0)},
                               {QStringLiteral("extra_blank_pixel"),
                                std::max(0, config.poly2img.extraBlankPixel)}};
    {
        // Without the configuration the helper cannot paint, and the old
        // image list is gone: the job must not go on to the engine.
        const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Indented);
        QFile file(configPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            print("open voxelConfig.json failed");
            tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("open_config_write"),
                                    configPath, QString(), int(file.error()), file.errorString());
            return 1;
        }
        // Writes to a QFile are buffered, so a full disk may show only at the flush; the byte
        // count alone would not reveal it. The enclosing scope closes the file before the helper
        // starts.
        if (file.write(text) != text.size() || !file.flush()) {
            tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("write_voxel_config"),
                                    configPath, QString(), int(file.error()), file.errorString());
            return 1;
        }
    }
    if (m_abort)
        return 1;

    // Covers preparing the tasks as well as the helper's run, while processTimer below measures
    // the process alone.
    QElapsedTimer total;
    total.start();
    // Lives until the function returns, which is after the helper has ended, and is then deleted
    // with the task files and the index.
    QTemporaryDir taskFolder(resultFolder + QStringLiteral("/ostrel-task-XXXXXX"));
    if (!taskFolder.isValid()) {
        tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("mkdir_task_directory"),
                                taskFolder.path(), QString(), -1, taskFolder.errorString());
        return 1;
    }
    QStringList taskFiles;
    for (int i = 0; i < info.groupCount; ++i) {
        if (m_abort)
            return 1;
        const QString sdfPath = resultFolder + QStringLiteral("/%1_%2.vdb").arg(QStringLiteral("sdf")).arg(i);
        const QString colorPath = resultFolder + QStringLiteral("/%1_%2.vdb").arg(QStringLiteral("color")).arg(i);
        // Old volumes of the same index are removed, so that one left from an earlier run can't be
        // taken for this one's.
        removeIfPresent(sdfPath, "remove_previous_sdf", "remove sdf.vdb failed");
        removeIfPresent(colorPath, "remove_previous_color", "remove color.vdb failed");
        CalcTaskData task;
        task.groupIndex = std::uint32_t(i);
        task.storages.push_back(info.storages[i]);
        task.sdfPath = sdfPath;
        task.colorPath = colorPath;
        task.voxelSizeX = voxelX;
        task.voxelSizeY = voxelY;
        task.layerHeight = layerHeight;
        task.colorThickness = groupThickness(info, std::size_t(i), config.color.colorThickness);
        task.ditherCoefficient = coefficient;
        task.ditherSeed = 1;
        task.transform = info.matrices[i];
        for (int r = 0; r < 4; ++r)
            std::printf("mat: %.3f, %.3f, %.3f, %.3f\n", double(task.transform[r][0]), double(task.transform[r][1]),
                        double(task.transform[r][2]), double(task.transform[r][3]));
        std::fflush(stdout);
        // arg fills the lowest-numbered marker, which here is %2, so the files are named
        // vdbFile_0, vdbFile_1 and so on.
        const QString taskPath = taskFolder.path() + QStringLiteral("/vdbFile_%2").arg(i);
        if (!MultiStorageSerializer::serializeToFile(task, taskPath)) {
            tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("serialize_mesh"), taskPath,
                                    QString(), -1, QString());
            std::printf("save mesh data file failed: %s\n", taskPath.toUtf8().constData());
            std::fflush(stdout);
            return 1;
        }
        taskFiles.push_back(taskPath);
    }
    const QString indexPath = taskFolder.path() + QStringLiteral("/task_index.dat");
    {
        QFile index(indexPath);
        if (!index.open(QIODevice::WriteOnly)) {
            tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("open_index_write"), indexPath,
                                    QString(), int(index.error()), index.errorString());
            print("open index file failed");
            return 1;
        }
        QDataStream stream(&index);
        // The fixed version keeps the encoding the same whichever Qt runs this; the reader must
        // set the same one. Two groups give the number 2 as a 32-bit integer, followed by two
        // serialized strings with the task paths in group order.
        stream.setVersion(QDataStream::Qt_5_15);
        stream << qint32(taskFiles.size());
        for (const QString& path : taskFiles)
            stream << path;
        if (stream.status() != QDataStream::Ok || !index.flush()) {
            tes::slice::fileFailure(QStringLiteral("voxel_preparation"), QStringLiteral("write_task_index"),
                                    indexPath, QString(), int(index.error()), index.errorString());
            return 1;
        }
    }
    if (!QFileInfo(imageFolder).isDir() && !QDir().mkpath(imageFolder))
        logEvent("slice.directory_create_failed",
                 tes::slice::fileDetails(QStringLiteral("mkdir_voxel_image_directory"), imageFolder, QString(), -1,
                                         QString()));

    // Declared before process, so it is destroyed after it; the lambdas connected below hold a
    // reference to it.
    tes::log::ProcessOutput capture(QStringLiteral("Ostrel"), tesCalcProcessLog(), {});
    QProcess process;
    const QString program = helperProgram();
    if (!QFileInfo::exists(program)) {
        tes::slice::failure(job, QStringLiteral("voxel_calculation"), QStringLiteral("PROCESS_EXECUTABLE_MISSING"),
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("Ostrel")},
                                        {QStringLiteral("executable"), program}});
        print("proxyPath is not exists!");
        // A value of its own, so the caller can tell a helper that can't be run from one that ran
        // and failed.
        return HelperUnavailable;
    }
    // The arguments are positional: task index, this application's process id, configuration,
    // image list, image folder.
    const QStringList arguments{indexPath, QString::number(QCoreApplication::applicationPid()), configPath,
                                param.paths.imageListJson, imageFolder};
    // Draining both channels as data arrives keeps a chatty helper from blocking on a full pipe.
    // The waitFor calls deliver these signals, so no event loop is needed.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] { capture.drain(process, false); });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] { capture.drain(process, false); });
    qCInfo(tesCalcProcessLog()) << "Ostrel starting:" << program;
    QElapsedTimer processTimer;
    processTimer.start();
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(3000)) {
        qCWarning(tesCalcProcessLog()) << "Ostrel start failed:" << process.errorString();
        process.kill();
        process.waitForFinished(3000);
        capture.drain(process, true);
        recordCalcResult(job, process, capture, 0, processTimer.elapsed(), false, false);
        return HelperUnavailable;
    }
    // Read while the process runs, since QProcess reports 0 once it has ended.
    const qint64 pid = process.processId();
    // Waits in steps of 100 ms, so an abort is noticed after about that time at most.
    while (process.state() != QProcess::NotRunning && !m_abort) {
        process.waitForFinished(100);
        capture.drain(process, false);
    }
    // Still running here means the loop ended through m_abort. The helper is killed and given up
    // to three seconds to go.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
    capture.drain(process, true);
    // Read once, so that the record and the return value below agree even if m_abort changes in
    // between. An abort that arrives just as the helper finishes still counts as stopped.
    const bool stopped = m_abort;
    recordCalcResult(job, process, capture, pid, processTimer.elapsed(), stopped, true);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && !stopped) {
        qCInfo(tesCalcProcessLog()) << "Ostrel finished: exit_code" << process.exitCode() << "elapsed_ms"
                                    << total.elapsed();
        report(5);
        print("halvane slice done");
        report(10);
        return 0;
    }
    qCWarning(tesCalcProcessLog()) << "Ostrel stopped: exit_code" << process.exitCode() << "exit_status"
                                   << int(process.exitStatus()) << "cancelled" << stopped << "elapsed_ms"
                                   << total.elapsed() << "process_error" << process.errorString();
    // Cancelled and failed runs both return 1; the log line and the process record tell them
    // apart.
    return 1;
}

} // namespace graph
