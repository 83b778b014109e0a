#pragma once

// Records that carry a run's colour settings into the halftoner and its ink
// usage back out.

#include "common/SlicerConfig.h" // colorManager_type_t

#include <cstdint>
#include <string>
#include <vector>

namespace Ambrine {


struct cmBasicData_t {
    int32_t pixelX = 0;
    int32_t pixelY = 0;
    int32_t lastLayer = 0;
    int32_t raftRepeatedLayerCnt = 0;
    int32_t errDiffuseDepth = 0;
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    int32_t nozzleCnt = 8;
    int32_t passCntY = 1;
    bool isCalWhite = false;
    bool isEstimate = false;
    float layerRatio = 1.0f;
    bool isWhiteToTransparent = false;
    bool isNozzleRandOffset = false;
    int32_t colorMaterialType = 0;
    bool isCreateTiff = false;
    std::string iccRgb;
    std::string iccCmyk;
    std::string toneTable;
    std::string colorBin;
};

// Fixed values that travel with the settings; nothing reads them.
struct cmInkControl_t {
    int32_t inkMax = 255;
    float inkFactors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float inkFactor = 1.0f;
    uint8_t inkLevel = 220;
};

struct evaluateResult_t {
    std::vector<int64_t> materialCounts;        // by material code
    std::vector<int32_t> channelCounts;         // "ChannelResult: "
    std::vector<int32_t> channelIntervalCounts; // "ChannelIntervalResult: "
};

} // namespace Ambrine
