#pragma once

#include "slice/SliceParamPath.h"
#include "slice/VdbInfo.h"

#include "common/SlicerConfig.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace graph {

// The record of one slicing job, filled by the slice orchestrator and read by
// the print-job writer, the voxel export and the engine client. A plain
// value; numeric fields and sliceConfig are set by every producer before use.
struct PrxParam {
    QString sliceDir;
    QString taskId;            // the task file's taskId; the estimate report's name
    QImage thumbnail;          // 280 x 280; first image of the job file and cm.png
    QImage previewImage;       // 800 x 600
    QString machineType;
    QString modelMaterialName;
    QString printModeName;     // also the task file's modeStyle
    std::uint32_t passCnt = 0;
    std::uint32_t waitXTimeout = 0; // ms
    std::int32_t layers = 0;
    std::int32_t machineFlag = 0;
    Ambrine::slicer_config_t sliceConfig{};
    Ambrine::SliceParamPath paths;
    std::vector<float> materials; // C, M, Y, K, W, clear, support; used only with exactly seven
    std::int32_t estimateTime = 0;
    QString volume;            // "XxYxZ" of the models' box
    std::int32_t reserved = 0;
    std::int32_t tzlSpace = 0; // MiB of the layer archives; 0 when the job is built
    VdbInfo vdbInfo;
};

} // namespace graph
