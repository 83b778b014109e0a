#pragma once
// An owned copy of the library's defect details of one part.

#include "halvane/halvane.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hlv {

struct BoundaryEdge {
    std::uint32_t lowVertex = 0;
    std::uint32_t highVertex = 0;
    std::uint32_t face = 0;
};
static_assert(sizeof(BoundaryEdge) == sizeof(RepairBoundaryEdge));

// A library handle released with repair_pipeline_deinit on every way out;
// null when the library could not start one.
using PipelinePtr = std::unique_ptr<RepairPipelineHandle, void (*)(RepairPipelineHandle*)>;
inline PipelinePtr openPipeline()
{
    return PipelinePtr(repair_pipeline_init(), repair_pipeline_deinit);
}

class MeshQuery {
public:
    std::vector<std::uint32_t> reversedFaces;
    std::vector<std::uint32_t> intersectingFaces;
    std::vector<std::vector<BoundaryEdge>> boundaryGroups; // one per hole, in hole order

    // Queries the handle's defect view of one part (valid until the handle's
    // next process call).
    static RepairDefectsView load(RepairPipelineHandle* handle, std::uint64_t partId);
    explicit MeshQuery(const RepairDefectsView& view);
};

} // namespace hlv
