#include "driver/Export.h"

#include "SliceData.h"
#include "SliceUtils.h"
#include "color/CMImgInst.h"
#include "color/ErrorDiffusion.h"
#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include <cinttypes>
#include <stdexcept>
#include <string>

namespace Ambrine {

std::unique_ptr<CMImgInst> Export::s_cmImg;

namespace {

const uint8_t* bitsOf(const QImage& image) { return image.isNull() ? nullptr : image.constBits(); }

slcColorData_t colourDataOf(const img_data_t& images)
{
    slcColorData_t d;
    d.currColor = bitsOf(images.currColorImg);
    d.currType = bitsOf(images.currTypeImg);
    d.nextColor = bitsOf(images.nextColorImg);
    d.nextType = bitsOf(images.nextTypeImg);
    d.prevColor = bitsOf(images.prevColorImg);
    d.prevType = bitsOf(images.prevTypeImg);
    return d;
}

} // namespace

QString Export::layerFilePath(const QString& outputDir, int fileNumber)
{
    return QString("%1/cm-%2.tzl").arg(outputDir).arg(fileNumber);
}

void Export::reset() { s_cmImg.reset(); }

void Export::doCraft(slice_data_t& data, int layer, const OpacityParams& opacity)
{
    const slcColorData_t colours = colourDataOf(data.images);
    const int last = data.layers.size() - 1;
    init_cmImg(data.config, last);
    const int raft = SliceUtils::getRaftRepeatedLayerCnt(data.config);
    const colorManager_type_t manager = data.config.colorManager.type;
    const int first = layer == 0 ? 0 : layer + raft;
    const int end = layer == 0 ? raft : layer + raft;
    for (int file = first; file <= end; ++file) {
        if (!s_cmImg->genColorMaterialImg(layer, colours, layerFilePath(m_options.outputDir, file), opacity, manager))
            throw std::runtime_error("convert rgb to cmyk failed.");
    }
    print_cmImg_info(layer, last);
}

void Export::init_cmImg(const slicer_config_t& config, int lastLayer)
{
    if (s_cmImg)
        return;
    cmBasicData_t basic;
    basic.pixelX = config.poly2img.pixelX;
    basic.pixelY = config.poly2img.pixelY;
    basic.lastLayer = lastLayer;
    basic.raftRepeatedLayerCnt = SliceUtils::getRaftRepeatedLayerCnt(config);
    basic.errDiffuseDepth = config.color.errDiffuseDepth;
    basic.dpiX = config.color.dpiX;
    basic.dpiY = config.color.dpiY;
    basic.nozzleCnt = config.color.nozzleCnt;
    basic.passCntY = config.color.passCntY;
    basic.isCalWhite = config.color.isCalWhite;
    basic.isEstimate = config.color.isEstimate;
    basic.layerRatio = config.color.isEstimate ? config.precision.layerHeight / config.color.actualLayerHeight : 1.0f;
    basic.isWhiteToTransparent = config.color.isWhiteToTransparent;
    basic.isNozzleRandOffset = config.color.isNozzleRandOffset;
    basic.colorMaterialType = config.color.colorMaterialType;
    basic.isCreateTiff = config.color.isCreateTiff;
    basic.iccRgb = m_options.rgbPath.toLocal8Bit().toStdString();
    basic.iccCmyk = m_options.cmykPath.toLocal8Bit().toStdString();
    basic.toneTable = m_options.tablePath.toLocal8Bit().toStdString();
    basic.colorBin = m_options.colorbinPath.toLocal8Bit().toStdString();
    s_cmImg = std::make_unique<CMImgInst>(basic, cmInkControl_t{});
    // A fixed seed makes a run's halftoning repeatable (tests, comparisons).
    bool seeded = false;
    const qulonglong seed = qEnvironmentVariable("AMBRINE_SEED").toULongLong(&seeded);
    if (seeded)
        s_cmImg->halftoner().random().seed(seed);
}

void Export::print_cmImg_info(int layer, int lastLayer)
{
    if (layer != lastLayer) {
        PrintMgr::printf("CMImage: %d/%d\n", layer, lastLayer);
        return;
    }
    evaluateResult_t usage;
    s_cmImg->getMaterialUsage(usage);
    const auto count = [&](size_t code) { return code < usage.materialCounts.size() ? usage.materialCounts[code] : 0; };
    PrintMgr::printf("CMYKWTSResult: %" PRId64 "-%" PRId64 "-%" PRId64 "-%" PRId64 "-%" PRId64 "-%" PRId64
                     "-%" PRId64 "\n",
                     count(2), count(3), count(4), count(5), count(6), count(7), count(1));
    PrintMgr::printf("ChannelTotals: %d\n", int(usage.channelCounts.size()));
    std::string line = "ChannelResult: ";
    for (int32_t v : usage.channelCounts)
        line += std::to_string(v) + "-";
    PrintMgr::printf("%s\n", line.c_str());
    PrintMgr::printf("IntervalCnt: %d\n", int(usage.channelIntervalCounts.size()));
    line = "ChannelIntervalResult: ";
    for (int32_t v : usage.channelIntervalCounts)
        line += std::to_string(v) + "-";
    PrintMgr::printf("%s\n", line.c_str());
    PrintMgr::printf("CMImageEnd\n");
}

} // namespace Ambrine
