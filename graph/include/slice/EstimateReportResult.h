#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace graph {

// What a background estimate report hands back: the engine's statistics of
// the job and the job settings they were made with.
struct EstimateReportResult
{
    std::vector<std::int64_t> cmykwtsResult;       // usage totals C M Y K W T S
    std::vector<std::int32_t> channelResult;       // channel values
    std::vector<std::int32_t> channelIntervalResult; // passes per pass-length interval 9, 18, ..., 180
    std::int32_t totalLayers = 0;
    float actualLayerHeight = 0.0f; // [color] actualLayerHeight, mm
    float layerHeight = 0.0f;       // [precision] layerHeight, mm
    std::int32_t dpiX = 0;          // [color] dpiX
    QString machineType;            // the job record's machine type
};

} // namespace graph
