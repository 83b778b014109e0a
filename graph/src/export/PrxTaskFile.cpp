/*
 * Turns the settings of a print job into text and puts the job's files on disk. The two text
 * builders touch no file; write() calls one of them, asks the path helpers for its targets, saves
 * the preview picture and then replaces the task file. It reports nothing to its caller: after a
 * failure the task file is simply absent.
 */
#include "slice/PrxTaskFile.h"

#include "slice/PrxParam.h"

#include <logging/SaveFileCommit.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>
#include <sstream>

namespace graph::PrxTaskFile {

namespace {
std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}
} // namespace

// Pairs are written as "key = value" with spaces, unlike taskText(), which writes "key=value".
// Numbers use the stream's default six significant digits, so 600.123456 appears as 600.123.
std::string printInformation(const PrxParam& param, const std::string& magic)
{
    const auto& config = param.sliceConfig;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::ostringstream out;
    out << "[general]\n";
    out << "magic = " << magic << '\n';
    out << "machineType = " << utf8(param.machineType) << '\n';
    // printTime, the material amounts, the layer counts and the extents
    // carry no information: nothing reads this section back.
    out << "printTime = " << 0.0f << '\n';
    out << "modelMaterial = " << nan << '\n';
    out << "supportMaterial = " << nan << '\n';
    out << "modelMaterialName = " << utf8(param.modelMaterialName) << '\n';
    // With the size in millimetres this is dots per inch: 6000 pixels over 254 give 6000 * 25.4 /
    // 254 = 600. The factor 25.4 also makes the division floating point, even for integer fields.
    out << "dpiX = " << config.poly2img.pixelX * 25.4 / config.poly2img.sizeX << '\n';
    out << "dpiY = " << config.poly2img.pixelY * 25.4 / config.poly2img.sizeY << '\n';
    out << "printModeName = " << utf8(param.printModeName) << '\n';
    out << "pixelsX = " << config.poly2img.pixelX << '\n';
    out << "pixelsY = " << config.poly2img.pixelY << '\n';
    out << "extraBlankPixel = " << config.poly2img.extraBlankPixel << '\n';
    out << "passCnt = " << static_cast<std::int32_t>(param.passCnt) << '\n';
    out << "layerHeight = " << config.precision.layerHeight << '\n';
    for (const char* key : {"layerCnt", "layerCntArea1", "layerCntArea2", "layerCntArea3"})
        out << key << " = " << 0 << '\n';
    out << "raftLayerCnt = " << config.raft.layerCnt << '\n';
    out << "extentX = 0\nextentY = 0\nextentZ = 0\n";
    out << "waitXTimeout = " << static_cast<std::int32_t>(param.waitXTimeout) << '\n';
    return out.str();
}

std::string taskText(const PrxParam& param)
{
    std::ostringstream out;
    out << "[printtask]\n";
    out << "taskId=" << utf8(param.taskId) << '\n';
    out << "layers=" << param.layers << '\n';
    out << "estimateTime=" << param.estimateTime << '\n';
    // The keys are matched to the amounts by position alone, so a list of another length writes
    // none of the seven lines instead of pairing amounts with the wrong keys.
    if (param.materials.size() == 7) {
        const char* keys[] = {"cMaterial", "mMaterial", "yMaterial", "kMaterial",
                              "wMaterial", "tMaterial", "sMaterial"};
        for (int i = 0; i < 7; ++i)
            out << keys[i] << '=' << param.materials[static_cast<std::size_t>(i)] << '\n';
    }
    out << "modeStyle=" << utf8(param.printModeName) << '\n';
    out << "wrap=2\n";
    out << "volume=" << utf8(param.volume) << '\n';
    out << "tzlSpace=" << param.tzlSpace << '\n';
    return out.str();
}

QString thumbnailPath(const PrxParam& param)
{
    return param.paths.outputDir + QDir::separator() + "cm.png";
}

// The task file lies beside the output folder, not in it: "/jobs/a17/" gives "/jobs/a17.tsk".
// cleanPath() drops the trailing slash first; with it, fileName() would be empty and the name
// would be just ".tsk".
QString taskFilePath(const PrxParam& param)
{
    const QFileInfo folder(QDir::cleanPath(param.paths.outputDir));
    return folder.path() + QDir::separator() + folder.fileName() + ".tsk";
}

void write(const PrxParam& param)
{
    param.thumbnail.save(thumbnailPath(param), "PNG");
    const std::string text = taskText(param);
    // Replaced in one step, so a reader never sees half a task file.
    const QString path = taskFilePath(param);
    QSaveFile file(path);
    // The tests run left to right, so the commit is reached only after the file opened and the
    // whole text was written.
    if (file.open(QIODevice::WriteOnly) && tes::log::writeFully(file, text.data(), static_cast<qint64>(text.size()))
        && tes::log::commitSaveFile(file))
        return;
    // An earlier job's task file does not describe this one: missing, the
    // failure shows when the tasks read it.
    tes::log::discardSaveFile(file);
    QFile::remove(path);
}

} // namespace graph::PrxTaskFile
