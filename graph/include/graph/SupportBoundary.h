#pragma once

#include <cstdint>

namespace graph {

// What the scene needs of the default slicer profile to grow a model's
// footprint by its support and count the raft layers under it.
struct SupportBoundary
{
    bool enabled = false;
    float marginXy = 0.0f;
    float marginZ = 0.0f;
    float tiltAngle = 0.0f;
    float layerHeight = 0.0f;
    float scaleZ = 1.0f;
    std::int64_t raftLayerCnt = 0;
};

} // namespace graph
