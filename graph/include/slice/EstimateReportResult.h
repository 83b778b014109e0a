#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace graph {

// What a background estimate report hands back: the engine's counters of the
// job and the job settings they were made with.
struct EstimateReportResult
{
    std::vector<std::int64_t> cmykwts; // dot totals C M Y K W T S
    std::vector<int> channel;          // per-channel results
    std::vector<int> passCnt;          // passes per pass-length interval 9, 18, ..., 180
    std::int32_t layerCnt = 0;
    float actualLayerHeight = 0.0f;    // [color] actualLayerHeight, mm
    float layerHeight = 0.0f;          // [precision] layerHeight, mm
    int dpiX = 0;                      // [color] dpiX
    QString machineName;               // printer model selected when the report started
};

} // namespace graph
