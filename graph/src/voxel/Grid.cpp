#include "Grid.h"

#include "common/SlicerConfig.h"
#include "common/VoxelMaterialImage.h"
#include "halvane/halvane.h"
#include "logging/SliceJob.h"
#include "slice/VelmoraAdapterStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextStream>

#include "VdbGrids.h"
#include <openvdb/io/File.h>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/scalable_allocator.h>
#include <oneapi/tbb/task.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>

struct VoxelSdfGrid {
    openvdb::FloatGrid::Ptr grid;
};
struct VoxelColorGrid {
    openvdb::Vec3SGrid::Ptr grid;
};

Grid::Config Grid::cfg{};
std::array<float, 3> Grid::voxelSize_{};
std::vector<float> Grid::blueNoise_;

namespace {

void out(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

template <typename... Args>
void outf(const char* format, Args... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

const char* truth(bool b) { return b ? "true" : "false"; }

} // namespace

namespace {
QString g_resourceFolder;
}

void Grid::setResourceFolder(const QString& folder) { g_resourceFolder = folder; }

QString Grid::resourceFolder()
{
    if (!g_resourceFolder.isEmpty())
        return g_resourceFolder;
    return QDir::cleanPath(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"))
                               .absoluteFilePath());
}

bool Grid::readConfig(const Ambrine::slicer_config_t& config)
{
    const QString path = resourceFolder() + QDir::separator() + QStringLiteral("default.cfg");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        outf("Grid::readConfig open file failed path:%s\n", path.toUtf8().constData());
        return false;
    }
    // A number sign starts a comment unless it directly follows a quote.
    static const QRegularExpression comment(QStringLiteral("(?<!\")#.*"));
    QString buffer;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        line.replace(comment, QString());
        buffer += line.trimmed() + QLatin1Char('\n');
    }
    file.close();

    // A uniquely named file created exclusively with owner-only access.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/default-cfg-XXXXXX.ini"));
    if (!temp.open()) {
        out("Grid::readConfig open temp file failed");
        return false;
    }
    {
        QTextStream text(&temp);
        text << buffer;
        text.flush();
    }
    temp.close();
    QSettings ini(temp.fileName(), QSettings::IniFormat);
    const auto value = [&](const char* key) { return ini.value(QLatin1String(key), QVariant()); };

    cfg.layerHeight = config.precision.layerHeight;
    ini.beginGroup(QStringLiteral("poly2img"));
    cfg.sizeX = config.poly2img.sizeX;
    cfg.sizeY = config.poly2img.sizeY;
    cfg.sizeZ = config.poly2img.sizeZ;
    cfg.halvePixelYOnly = value("halvePixelYOnly").toBool();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("dither"));
    cfg.dpi = value("dpi").toInt();
    cfg.halvePixel = value("halvePixel").toBool();
    cfg.pixelX = config.poly2img.pixelX;
    cfg.pixelY = config.poly2img.pixelY;
    outf("halePixel=%s\n", truth(cfg.halvePixel));
    outf("halePixelYOnly=%s\n", truth(cfg.halvePixelYOnly));
    cfg.raftLayerOffset = -config.raft.layerCnt;
    cfg.inputDir = value("inputDir").toString();
    cfg.supportMethod = value("supportMethod").toInt();
    if (std::uint32_t(cfg.supportMethod) > 1u) {
        out("supportMethod should be 0 or 1");
        return false;
    }
    cfg.batchMemory = value("batchMemory").toInt();
    cfg.directToMono = value("directToMono").toBool();
    cfg.blueSize = value("blueSize").toInt();
    if (cfg.blueSize != 32 && cfg.blueSize != 128) {
        out("blueSize should be 32 or 128");
        return false;
    }
    cfg.blueSizeSquared = cfg.blueSize * cfg.blueSize;
    cfg.nearestFaceNormalMethod = 1;
    cfg.writeVDB = value("writeVDB").toBool();
    cfg.resolutionX = cfg.sizeX != 0.0f ? int(float(double(cfg.pixelX) * 25.4 / double(cfg.sizeX))) : 0;
    cfg.useAVX = value("useAVX").toBool();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("output"));
    cfg.imgCompressType = value("imgCompressType").toString();
    ini.endGroup();

    const float layerMiB =
        float(cfg.pixelX) * float(cfg.pixelY) * std::ldexp(1.0f, -20) * (cfg.directToMono ? 0.125f : 1.0f);
    const float batches = layerMiB > 0.0f ? float(cfg.batchMemory << 10) / layerMiB : 0.0f;
    cfg.imgBatchNr = std::isfinite(batches) && std::fabs(batches) < 2e9f ? int(batches) : 0;
    outf("blueSize=%d\n", cfg.blueSize);
    outf("resolutionX=%d\n", cfg.resolutionX);
    outf("nearestFaceNormalMethod=%d\n", cfg.nearestFaceNormalMethod);
    outf("imgBatchNr=%d\n", cfg.imgBatchNr);
    outf("sizeX=%f, sizeY = %f, sizeZ = %f\n", double(cfg.sizeX), double(cfg.sizeY), double(cfg.sizeZ));
    outf("pixelX=%d, pixelY=%d\n", cfg.pixelX, cfg.pixelY);
    return true;
}

bool Grid::loadBlueNoise(const QString& path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "Failed to open file: " << path.toUtf8().constData() << std::endl;
        return false;
    }
    const std::size_t count = std::size_t(size) * std::size_t(size) * std::size_t(size);
    blueNoise_.resize(count);
    const qint64 bytes = qint64(count * sizeof(float));
    // A short table would leave the previous run's values in its tail.
    if (file.read(reinterpret_cast<char*>(blueNoise_.data()), bytes) != bytes) {
        blueNoise_.clear();
        std::cerr << "Failed to read blue noise." << std::endl;
        return false;
    }
    std::cout << "Loaded blue noise with " << blueNoise_.size() << " samples" << std::endl;
    return true;
}

bool Grid::init(const Ambrine::slicer_config_t& config)
{
    if (!readConfig(config))
        return false;
    voxelSize_ = {cfg.sizeX / float(cfg.pixelX), cfg.sizeY / float(cfg.pixelY), cfg.layerHeight};
    if (cfg.halvePixel && cfg.halvePixelYOnly)
        voxelSize_[0] = voxelSize_[0] + voxelSize_[0];
    outf("voxel size: %f,%f,%f\n", double(voxelSize_[0]), double(voxelSize_[1]), double(voxelSize_[2]));
    const QString folder = resourceFolder();
    QString name;
    if (cfg.blueSize == 128)
        name = QStringLiteral("blue_noise_128_1.1_1.bin");
    else if (cfg.blueSize == 32)
        name = QStringLiteral("blue_noise_32_1.1_1.bin");
    else {
        out("Grid::init load blue noise failed");
        return false;
    }
    const QString path = folder + QDir::separator() + name;
    outf("Grid::init %d blueNoisePath = %s\n", cfg.blueSize, path.toUtf8().constData());
    if (!loadBlueNoise(path, cfg.blueSize)) {
        outf("Grid::init load %d blue noise failed, blueNoisePath = %s\n", cfg.blueSize, path.toUtf8().constData());
        return false;
    }
    outf("max_treads=%d\n", int(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism)));
    return true;
}

Grid::Grid() = default;
Grid::~Grid() = default;

namespace {

// The library's records point into the storages, which outlive the call.
struct SceneRecords {
    std::vector<HalvaneSceneInput> scenes;
    std::vector<std::vector<HalvaneSubMeshInput>> subMeshes;
    std::vector<std::vector<HalvaneMaterialInput>> materials;
    std::vector<std::vector<HalvaneTextureInput>> textures;
};

template <typename T>
const T* dataOrNull(const std::vector<T>& v)
{
    return v.empty() ? nullptr : v.data();
}

SceneRecords buildRecords(const std::vector<const graph::VelmoraAdapterStorage*>& parts)
{
    SceneRecords r;
    r.scenes.resize(parts.size());
    r.subMeshes.resize(parts.size());
    r.materials.resize(parts.size());
    r.textures.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const graph::VelmoraAdapterStorage& s = *parts[i];
        for (const auto& sub : s.subMeshes)
            r.subMeshes[i].push_back({dataOrNull(sub.indices), sub.triangleCount, dataOrNull(sub.normalIndices),
                                      dataOrNull(sub.uvIndices), dataOrNull(sub.colorIndices), sub.materialIndex});
        for (const auto& m : s.materials)
            r.materials[i].push_back({{m.color.r, m.color.g, m.color.b, m.color.a}, m.textureIndex});
        for (const auto& t : s.textures)
            r.textures[i].push_back({dataOrNull(t.pixels), t.width, t.height, t.channels, t.textureFlag});
        HalvaneSceneInput& in = r.scenes[i];
        in = HalvaneSceneInput{};
        in.positions = s.positions.data();
        in.vertexCount = s.positions.size() / 3;
        in.normals = dataOrNull(s.normals);
        in.normalCount = s.normals.size() / 3;
        in.colors = dataOrNull(s.colors);
        in.colorCount = s.colors.size() / 4;
        in.uvs = dataOrNull(s.uvs);
        in.uvCount = s.uvs.size() / 2;
        in.subMeshes = dataOrNull(r.subMeshes[i]);
        in.subMeshCount = std::uint32_t(r.subMeshes[i].size());
        in.materials = dataOrNull(r.materials[i]);
        in.materialCount = std::uint32_t(r.materials[i].size());
        in.textures = dataOrNull(r.textures[i]);
        in.textureCount = std::uint32_t(r.textures[i].size());
    }
    return r;
}

template <typename GridT>
typename GridT::Ptr readGrid(const QString& path, const char* name)
{
    openvdb::io::File file(QFile::encodeName(path).toStdString());
    try {
        file.open(true);
    } catch (const std::exception&) {
        return nullptr;
    }
    typename GridT::Ptr grid;
    try {
        grid = openvdb::gridPtrCast<GridT>(file.readGrid(name));
    } catch (const std::exception&) {
        grid = nullptr;
    }
    file.close();
    return grid;
}

} // namespace

namespace {
std::vector<const graph::VelmoraAdapterStorage*> pointers(const std::vector<graph::VelmoraAdapterStorage>& parts)
{
    std::vector<const graph::VelmoraAdapterStorage*> out;
    for (const auto& p : parts)
        out.push_back(&p);
    return out;
}
} // namespace

int Grid::exportGrids(const std::vector<graph::VelmoraAdapterStorage>& parts, const QString& sdfPath,
                      const QString& colorPath, std::uint32_t seed, const float* transform, float voxelX,
                      float voxelY, float voxelZ, float colorThickness, float ditherCoefficient)
{
    return exportGrids(pointers(parts), sdfPath, colorPath, seed, transform, voxelX, voxelY, voxelZ, colorThickness,
                       ditherCoefficient);
}

int Grid::exportGrids(const std::vector<const graph::VelmoraAdapterStorage*>& parts, const QString& sdfPath,
                      const QString& colorPath, std::uint32_t seed, const float* transform, float voxelX,
                      float voxelY, float voxelZ, float colorThickness, float ditherCoefficient)
{
    const SceneRecords records = buildRecords(parts);
    HalvaneDitherExportConfig config{};
    config.structSize = sizeof(HalvaneDitherExportConfig);
    return halvane_export_vdb_grids_from_scenes_dither_transform_config(
        records.scenes.data(), std::uint32_t(records.scenes.size()), QFile::encodeName(sdfPath).constData(),
        QFile::encodeName(colorPath).constData(), voxelX, voxelY, voxelZ, colorThickness, ditherCoefficient, seed,
        transform, &config);
}

bool Grid::readGrids(const QString& sdfPath, const QString& colorPath)
{
    openvdb::initialize();
    auto sdf = readGrid<openvdb::FloatGrid>(sdfPath, "sdf");
    if (!sdf) {
        out("open sdf vdb failed\n");
        return false;
    }
    sdfGrid_ = std::make_shared<VoxelSdfGrid>(VoxelSdfGrid{sdf});
    out("read ===== sdf.vdb end\n");
    auto color = readGrid<openvdb::Vec3SGrid>(colorPath, "color_rgb");
    if (!color) {
        out("open color vdb failed\n");
        return false;
    }
    colorGrid_ = std::make_shared<VoxelColorGrid>(VoxelColorGrid{color});
    out("read ===== color.vdb end\n");
    return true;
}

std::array<int, 6> Grid::sdfBox() const
{
    if (!sdfGrid_ || !sdfGrid_->grid)
        return {0, 0, 0, -1, -1, -1};
    const openvdb::CoordBBox box = sdfGrid_->grid->evalActiveVoxelBoundingBox();
    return {box.min().x(), box.min().y(), box.min().z(), box.max().x(), box.max().y(), box.max().z()};
}

bool Grid::Halvane(const QString& folder, const std::vector<graph::VelmoraAdapterStorage>& parts,
                   float colorThickness, float ditherCoefficient, float* transform, int index)
{
    return Halvane(folder, pointers(parts), colorThickness, ditherCoefficient, transform, index);
}

bool Grid::Halvane(const QString& folder, const std::vector<const graph::VelmoraAdapterStorage*>& parts,
                   float colorThickness, float ditherCoefficient, float* transform, int index)
{
    const QString sdfPath = folder + QDir::separator() + QStringLiteral("%1_%2.vdb").arg(QStringLiteral("sdf")).arg(index);
    const QString colorPath =
        folder + QDir::separator() + QStringLiteral("%1_%2.vdb").arg(QStringLiteral("color")).arg(index);
    if (QFileInfo::exists(sdfPath) && !QFile::remove(sdfPath))
        out("remove sdf.vdb failed\n");
    if (QFileInfo::exists(colorPath) && !QFile::remove(colorPath))
        out("remove color.vdb failed\n");
    outf("sdfPath: %s\n", sdfPath.toUtf8().constData());
    outf("voxel: %f, %f, %f, thick: %f, cofficient: %.3f\n", double(voxelSize_[0]), double(voxelSize_[1]),
         double(voxelSize_[2]), double(colorThickness), double(ditherCoefficient));
    for (int r = 0; r < 4; ++r)
        outf("mat: %.3f, %.3f, %.3f, %.3f\n", double(transform[4 * r]), double(transform[4 * r + 1]),
             double(transform[4 * r + 2]), double(transform[4 * r + 3]));
    QElapsedTimer timer;
    timer.start();
    const int status = exportGrids(parts, sdfPath, colorPath, 1, transform, voxelSize_[0], voxelSize_[1],
                                   voxelSize_[2], colorThickness, ditherCoefficient);
    if (status != 0) {
        outf("export vdb failed: %d\n", status);
        QJsonObject details =
            tes::slice::fileDetails(QStringLiteral("export_voxel_grids"), sdfPath, colorPath, -1, QString());
        details.insert(QStringLiteral("sdk_return_code"), status);
        details.insert(QStringLiteral("model_index"), index);
        tes::slice::failure(tes::slice::activeJob(), QStringLiteral("voxel_calculation"),
                            QStringLiteral("VDB_EXPORT_FAILED"), details);
        return false;
    }
    outf("halvane voxel time: %.3f\n", double(timer.elapsed()) / 1000.0);
    return readGrids(sdfPath, colorPath);
}

int voxelOffset(float millimetres, float voxelSize)
{
    const float q = millimetres / voxelSize;
    return std::isfinite(q) && std::fabs(q) < 2e9f ? int(std::lround(q)) : 0;
}

namespace {

struct LayerBox {
    int minCol = 100000, maxCol = -1, minRow = 100000, maxRow = -1;
    bool painted = false;
};

// One worker's colour and type images, blank outside rows [firstRow, endRow).
struct LayerCanvas {
    LayerCanvas(int width, int height, const QVector<QRgb>& greys)
        : colour(width, height, QImage::Format_RGBA8888), type(width, height, QImage::Format_Indexed8)
    {
        colour.fill(0);
        type.setColorTable(greys);
        // Row padding included: it is written to the file too.
        std::memset(type.bits(), 0, std::size_t(type.sizeInBytes()));
    }
    void drew(int row)
    {
        firstRow = std::min(firstRow, row);
        endRow = std::max(endRow, row + 1);
    }
    void wipe()
    {
        for (int r = firstRow; r < endRow; ++r) {
            std::memset(colour.scanLine(r), 0, std::size_t(colour.bytesPerLine()));
            std::memset(type.scanLine(r), 0, std::size_t(type.bytesPerLine()));
        }
        firstRow = colour.height();
        endRow = 0;
    }

    QImage colour;
    QImage type;
    int firstRow = 0;
    int endRow = 0;
};

void releaseScheduler(tbb::task_scheduler_handle& handle)
{
    try {
        if (handle) {
            tbb::finalize(handle);
        }
        scalable_allocation_command(TBBMALLOC_CLEAN_THREAD_BUFFERS, nullptr);
        scalable_allocation_command(TBBMALLOC_CLEAN_ALL_BUFFERS, nullptr);
        out("TBB cleanup completed\n");
    } catch (const tbb::unsafe_wait& e) {
        outf("TBB finalize failed: %s\n", e.what());
        handle.release();
    } catch (const std::exception& e) {
        outf("TBB cleanup error: %s\n", e.what());
    }
}

[[noreturn]] void abortLayer()
{
    if (tbb::task_group_context* ctx = tbb::task::current_context()) {
        if (ctx->cancel_group_execution())
            out("slice task abort!\n");
    }
    throw std::runtime_error("parallel_for aborted");
}

} // namespace

int paintVoxelLayers(const VoxelPaintJob& job, VoxelPaintResult& result)
{
    const std::vector<std::shared_ptr<Grid>>& grids = *job.grids;
    const int width = job.pixelX + 2 * job.blankColumns;
    const int height = job.pixelY;
    const int hx = width / 2;
    const int hy = job.pixelY / 2;
    const int top = job.pixelY - hy;
    const auto aborted = [&] { return job.abort && job.abort->load(); };

    tbb::task_scheduler_handle handle{tbb::attach{}};
    std::vector<std::array<int, 6>> boxes;
    int minZ = 100000, maxZ = -100000;
    for (const auto& g : grids) {
        const std::array<int, 6> b = g->sdfBox();
        outf("box min:%d, %d, %d\n", b[0], b[1], b[2]);
        outf("box max:%d, %d, %d\n", b[3], b[4], b[5]);
        minZ = std::min(minZ, b[2]);
        maxZ = std::max(maxZ, b[5]);
        boxes.push_back(b);
    }
    outf("minz: %d, maxz: %d\n", minZ, maxZ);

    QVector<QRgb> greys(256);
    for (int v = 0; v < 256; ++v)
        greys[v] = qRgb(v, v, v);
    std::mutex mapMutex;

    // Each worker keeps its two images for all its layers and wipes only the
    // rows the last layer drew: a full raster per layer is mostly blank, and
    // allocating, clearing and scanning it cost more than the painting.
    tbb::enumerable_thread_specific<LayerCanvas> canvases([&] { return LayerCanvas(width, height, greys); });

    const auto paintLayer = [&](int z) {
        if (aborted())
            abortLayer();
        LayerCanvas& canvas = canvases.local();
        canvas.wipe();
        QImage& colour = canvas.colour;
        QImage& type = canvas.type;
        std::uint8_t* const colourBits = colour.bits();
        std::uint8_t* const typeBits = type.bits();
        const std::size_t colourStride = std::size_t(colour.bytesPerLine());
        const std::size_t typeStride = std::size_t(type.bytesPerLine());
        LayerBox box;
        for (std::size_t gi = 0; gi < grids.size(); ++gi) {
            if (aborted())
                abortLayer();
            const Grid& g = *grids[gi];
            const std::array<int, 6>& b = boxes[gi];
            if (z < b[2] || z > b[5] || !g.sdfGrid_ || !g.colorGrid_)
                continue;
            const int c0 = std::max(0, b[0] + hx - 3);
            const int c1 = std::min(width, b[3] + hx + 3);
            const int r0 = std::max(0, top - b[4] - 4);
            const int r1 = std::min(height, top - b[1] + 2);
            const std::uint8_t interior = g.infillColorIndex_ == 7 ? 50 : g.infillColorIndex_ == 1 ? 80 : 100;
            const std::uint8_t grey = std::uint8_t(g.colorIndex_);
            auto sdf = g.sdfGrid_->grid->getConstAccessor();
            auto col = g.colorGrid_->grid->getConstAccessor();
            std::vector<std::pair<int, int>> segments;
            for (int r = r0; r < r1; ++r) {
                if (aborted())
                    abortLayer();
                const int y = top - 1 - r;
                if (y < b[1] || y > b[4] || c0 >= c1)
                    continue;
                segments.clear();
                int start = -1;
                for (int c = c0; c < c1; ++c) {
                    const bool inside = sdf.getValue(openvdb::Coord(c - hx, y, z)) < 0.0f;
                    if (inside && start < 0)
                        start = c;
                    else if (!inside && start >= 0) {
                        segments.emplace_back(start, c - 1);
                        start = -1;
                    }
                }
                if (start >= 0)
                    segments.emplace_back(start, c1 - 1);
                if (segments.empty())
                    continue;
                // Voxel y grows upward and rows downward, so a copy placed
                // further along y lies that many rows higher.
                for (std::size_t k = 0; k < g.copyOffsets_.size(); ++k) {
                    const int rr = k == 0 ? r : r - g.copyOffsets_[k][1];
                    box.minRow = std::min(box.minRow, rr);
                    box.maxRow = std::max(box.maxRow, rr);
                }
                if (g.copyOffsets_.empty()) {
                    box.minRow = std::min(box.minRow, r);
                    box.maxRow = std::max(box.maxRow, r);
                }
                for (const auto& [s, e] : segments) {
                    box.minCol = std::min(box.minCol, s);
                    box.maxCol = std::max(box.maxCol, e);
                    box.painted = true;
                    for (int c = s; c <= e; ++c) {
                        const openvdb::Coord v(c - hx, y, z);
                        QRgb rgba = 0;
                        std::uint8_t t = interior;
                        if (col.isValueOn(v)) {
                            if (g.transparentEffect_) {
                                t = 50;
                            } else if (g.colorIndex_ == 1) {
                                const openvdb::Vec3s cv = col.getValue(v);
                                const auto channel = [](float x) {
                                    return int(std::clamp(x, 0.0f, 1.0f) * 255.0f);
                                };
                                rgba = qRgba(channel(cv.x()), channel(cv.y()), channel(cv.z()), 255);
                                t = 255;
                            } else {
                                rgba = qRgba(grey, grey, grey, 255);
                                t = grey;
                            }
                        }
                        const auto put = [&](int pc, int pr) {
                            if (pc < 0 || pc >= width || pr < 0 || pr >= height)
                                return;
                            std::uint8_t* p = colourBits + std::size_t(pr) * colourStride + 4 * std::size_t(pc);
                            p[0] = std::uint8_t(qRed(rgba));
                            p[1] = std::uint8_t(qGreen(rgba));
                            p[2] = std::uint8_t(qBlue(rgba));
                            p[3] = std::uint8_t(qAlpha(rgba));
                            typeBits[std::size_t(pr) * typeStride + std::size_t(pc)] = t;
                            canvas.drew(pr);
                        };
                        put(c, r);
                        for (std::size_t k = 1; k < g.copyOffsets_.size(); ++k) {
                            const int pc = c + g.copyOffsets_[k][0];
                            box.minCol = std::min(box.minCol, pc);
                            box.maxCol = std::max(box.maxCol, pc);
                            put(pc, r - g.copyOffsets_[k][1]);
                        }
                    }
                }
            }
        }
        const std::array<int, 4> layerBox = box.painted
                                                ? std::array<int, 4>{box.minCol - 1, box.maxCol + 1,
                                                                     box.minRow - 1, box.maxRow + 1}
                                                : std::array<int, 4>{0, 0, 0, 0};
        const QString colourPath = QStringLiteral("%1/rle_color_%2").arg(job.folder).arg(z);
        const QString typePath = QStringLiteral("%1/rle_tmp_%2").arg(job.folder).arg(z);
        if (!graph::saveVoxelMaterialImage(colour, colourPath, canvas.firstRow, canvas.endRow) ||
            !graph::saveVoxelMaterialImage(type, typePath, canvas.firstRow, canvas.endRow))
            throw std::runtime_error("Failed to write voxel material image");
        std::lock_guard<std::mutex> lock(mapMutex);
        result.images[z] = QStringList{colourPath, typePath};
        result.boxes[z] = layerBox;
    };

    int status = 0;
    if (maxZ >= 0) {
        try {
            tbb::parallel_for(
                tbb::blocked_range<int>(0, maxZ + 1, 1),
                [&](const tbb::blocked_range<int>& range) {
                    for (int z = range.begin(); z < range.end(); ++z)
                        paintLayer(z);
                },
                tbb::auto_partitioner());
        } catch (const std::runtime_error& e) {
            outf("parallel_for exited: %s\n", e.what());
            status = aborted() ? 1 : -1;
        }
    }
    if (status == 0 && aborted())
        status = 1;
    canvases.clear();
    releaseScheduler(handle);
    return status;
}
