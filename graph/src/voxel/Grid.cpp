/*
 * Prepares the process-wide settings of the voxel dither export and takes model geometry through
 * two grid files into grids held in memory. Grid::init() has to come first: it fills cfg from the
 * caller's configuration and default.cfg, derives voxelSize_ and loads blueNoise_, statics that
 * Grid objects share without a lock. Halvane() then exports the storages with that voxel size and
 * reads both files back into its own members. Exporting, reading, sdfBox() and paintVoxelLayers()
 * go through a function table from a library loaded on first use.
 */
#include "Grid.h"

#include "GridOutput.h"
#include "VoxelGridsModule.h"

#include "common/LibraryEntry.h"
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

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

// Zero until readConfig() runs. The fields are assigned one after another, so a read that fails
// halfway leaves new values beside old ones.
Grid::Config Grid::cfg{};
std::array<float, 3> Grid::voxelSize_{};
std::vector<float> Grid::blueNoise_;

namespace {

using voxelout::out;
using voxelout::outf;

const char* truth(bool b) { return b ? "true" : "false"; }

// Loaded once, on the first grid export or read; null (the reason printed)
// when the module cannot be loaded, and every export then fails.
const VoxelGridsModule* voxelGridsModule()
{
    using Entry = const VoxelGridsModule* (*)();
    // The language runs this initialiser once even when several threads arrive together. Its
    // result is kept, so a failed load is not tried again in the same process.
    static const VoxelGridsModule* const module = [] {
        const auto entry =
            reinterpret_cast<Entry>(common::libraryEntry("libgraph_voxel_vdb.so", "graphVoxelGridsModule"));
        return entry ? entry() : nullptr;
    }();
    return module;
}

} // namespace

namespace {
QString g_resourceFolder;
}

void Grid::setResourceFolder(const QString& folder) { g_resourceFolder = folder; }

QString Grid::resourceFolder()
{
    if (!g_resourceFolder.isEmpty())
        return g_resourceFolder;
    // cleanPath() resolves the ".." in the text alone: /opt/app/bin gives /opt/app/Resources.
    // Whether the folder exists is not checked here.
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
        // Turns "dpi=600 # note" into "dpi=600" after trimming, while a value such as "#fff" in
        // quotes keeps its number sign.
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
    // QSettings reads from a named file, so the cleaned text has to be flushed and closed first.
    // Closing keeps the file on disk; it is removed when temp is destroyed, which happens after
    // ini is gone because ini is declared later.
    temp.close();
    QSettings ini(temp.fileName(), QSettings::IniFormat);
    // A key that is absent yields an invalid QVariant, which converts to false, 0 or an empty
    // string. A missing supportMethod therefore passes as 0, while a missing blueSize is rejected
    // below.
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
    // The unsigned cast turns negative values into huge ones, so one comparison rejects both 2 and
    // -1.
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
    // Pixels per inch along X, from a width in millimetres: 3840 pixels over 192 mm give 508.
    // Going through float first rounds a double such as 507.9999999999 up to 508, which the cast
    // to int would otherwise cut to 507.
    cfg.resolutionX = cfg.sizeX != 0.0f ? int(float(double(cfg.pixelX) * 25.4 / double(cfg.sizeX))) : 0;
    cfg.useAVX = value("useAVX").toBool();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("output"));
    cfg.imgCompressType = value("imgCompressType").toString();
    ini.endGroup();

    // Size of one layer in MiB at one byte per pixel, or one bit with directToMono: 4096 x 2048
    // pixels take 8 MiB or 1 MiB.
    const float layerMiB =
        float(cfg.pixelX) * float(cfg.pixelY) * std::ldexp(1.0f, -20) * (cfg.directToMono ? 0.125f : 1.0f);
    // The shift turns batchMemory from GiB into MiB. With 4 and layers of 8 MiB, 4096 / 8 = 512
    // layers fit into a batch.
    const float batches = layerMiB > 0.0f ? float(cfg.batchMemory << 10) / layerMiB : 0.0f;
    // Converting a float outside the range of int is undefined, so infinite and huge quotients
    // become 0. A layer larger than the whole budget also ends up as 0.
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
    // The table is a cube of raw floats in the machine's own byte order: size 32 means 32768
    // values or 131072 bytes. The factors are widened before multiplying. A longer file is
    // accepted and its surplus left unread.
    const std::size_t count = std::size_t(size) * std::size_t(size) * std::size_t(size);
    blueNoise_.resize(count);
    const qint64 bytes = qint64(count * sizeof(float));
    // A short table would leave the previous run's values in its tail.
    if (file.read(reinterpret_cast<char*>(blueNoise_.data()), bytes) != bytes) {
        // An empty table marks the failure. When the file cannot be opened at all, the earlier
        // table stays as it was.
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
    // Both flags together double the voxel width, for example from 0.05 to 0.1 mm; halvePixel
    // alone leaves the size unchanged.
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
    // data() of an empty vector may be non-null, so an absent array is passed as an explicit null.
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
        // The arrays are flat, with 3 floats per position or normal, 4 per colour and 2 per uv: 24
        // position floats are 8 vertices.
        in.vertexCount = s.positions.size() / 3;
        in.normals = dataOrNull(s.normals);
        in.normalCount = s.normals.size() / 3;
        in.colors = dataOrNull(s.colors);
        in.colorCount = s.colors.size() / 4;
        in.uvs = dataOrNull(s.uvs);
        in.uvCount = s.uvs.size() / 2;
        // These addresses are taken only after the push_backs above, since a growing vector may
        // move its buffer. Returning r keeps them valid, because moving a vector hands over its
        // buffer without relocating the elements.
        in.subMeshes = dataOrNull(r.subMeshes[i]);
        in.subMeshCount = std::uint32_t(r.subMeshes[i].size());
        in.materials = dataOrNull(r.materials[i]);
        in.materialCount = std::uint32_t(r.materials[i].size());
        in.textures = dataOrNull(r.textures[i]);
        in.textureCount = std::uint32_t(r.textures[i].size());
    }
    return r;
}

} // namespace

namespace {
// The result points into the caller's vector and is valid only while that vector is neither
// resized nor destroyed.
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
    const VoxelGridsModule* grids = voxelGridsModule();
    if (!grids)
        return -1;
    const SceneRecords records = buildRecords(parts);
    // The encoded paths are temporaries that live until this full expression ends, and records
    // lasts until the function returns, so the pointers hold for the duration of the call.
    return grids->exportGrids(records.scenes.data(), std::uint32_t(records.scenes.size()),
                              QFile::encodeName(sdfPath).constData(), QFile::encodeName(colorPath).constData(), voxelX,
                              voxelY, voxelZ, colorThickness, ditherCoefficient, seed, transform);
}

bool Grid::readGrids(const QString& sdfPath, const QString& colorPath)
{
    const VoxelGridsModule* grids = voxelGridsModule();
    return grids && grids->readGrids(QFile::encodeName(sdfPath).constData(), QFile::encodeName(colorPath).constData(),
                                     &sdfGrid_, &colorGrid_);
}

std::array<int, 6> Grid::sdfBox() const
{
    // Without a grid the box stays inverted: max - min + 1 is 0 on each axis, so a loop from min
    // to max does not run.
    std::array<int, 6> box{0, 0, 0, -1, -1, -1};
    if (sdfGrid_)
        if (const VoxelGridsModule* grids = voxelGridsModule())
            grids->sdfBox(sdfGrid_.get(), box.data());
    return box;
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
    // Old files of the same index are removed so that they cannot pass for the new result. A
    // failed removal is only printed, and the export is still attempted.
    if (QFileInfo::exists(sdfPath) && !QFile::remove(sdfPath))
        out("remove sdf.vdb failed\n");
    if (QFileInfo::exists(colorPath) && !QFile::remove(colorPath))
        out("remove color.vdb failed\n");
    outf("sdfPath: %s\n", sdfPath.toUtf8().constData());
    outf("voxel: %f, %f, %f, thick: %f, cofficient: %.3f\n", double(voxelSize_[0]), double(voxelSize_[1]),
         double(voxelSize_[2]), double(colorThickness), double(ditherCoefficient));
    // transform must point to 16 floats, printed here as four rows of four.
    for (int r = 0; r < 4; ++r)
        outf("mat: %.3f, %.3f, %.3f, %.3f\n", double(transform[4 * r]), double(transform[4 * r + 1]),
             double(transform[4 * r + 2]), double(transform[4 * r + 3]));
    QElapsedTimer timer;
    timer.start();
    // voxelSize_ is all zero until init() has run, so the set-up must precede this call.
    const int status = exportGrids(parts, sdfPath, colorPath, 1, transform, voxelSize_[0], voxelSize_[1],
                                   voxelSize_[2], colorThickness, ditherCoefficient);
    // Also taken when the library could not be loaded, with status -1. The job record carries the
    // code and the model index, so that the failing model can be found.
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
    // A successful export still yields false when reading the files back fails.
    return readGrids(sdfPath, colorPath);
}

int voxelOffset(float millimetres, float voxelSize)
{
    const float q = millimetres / voxelSize;
    // 1.25 mm with 0.5 mm voxels is 2.5 and gives 3; -1.25 mm gives -3. A voxel size of 0 makes q
    // infinite or NaN, which gives 0, and the 2e9 limit keeps the rounded value within int.
    return std::isfinite(q) && std::fabs(q) < 2e9f ? int(std::lround(q)) : 0;
}

int paintVoxelLayers(const VoxelPaintJob& job, VoxelPaintResult& result)
{
    // A library that cannot be loaded returns the same -1 as a layer that could not be written,
    // and result is left untouched.
    const VoxelGridsModule* grids = voxelGridsModule();
    if (!grids)
        return -1;
    // Passed to the painter as the way to write an image. It captures nothing, so calls from
    // several painting threads share no state through it.
    const auto save = [](const QImage& image, const QString& path, int firstRow, int endRow) {
        return graph::saveVoxelMaterialImage(image, path, firstRow, endRow);
    };
    return grids->paintLayers(&job, &result, save);
}
