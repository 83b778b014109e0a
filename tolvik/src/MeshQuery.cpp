/*
 * Copies the library's defect details for one part into owned vectors, so that they outlive the
 * handle's next process call. `load` fills a view whose arrays belong to the handle and throws on
 * any nonzero status. The constructor then checks that view before it reads through its pointers.
 */
#include "MeshQuery.h"

#include <stdexcept>
#include <string>

namespace hlv {

RepairDefectsView MeshQuery::load(RepairPipelineHandle* handle, std::uint64_t partId)
{
    RepairDefectsView view{};
    view.structSize = 64;
    const int status = repair_pipeline_get_defects(handle, partId, &view);
    if (status != 0)
        throw std::runtime_error("Defect query failed: " + std::to_string(status));
    return view;
}

MeshQuery::MeshQuery(const RepairDefectsView& view)
{
    // A null array is accepted only with a zero count, so a part without defects passes and leaves
    // the vectors empty.
    if (view.structSize != 64 || (view.kinds & 0x10u) == 0 ||
        (view.reversedFaces == nullptr && view.reversedFaceCount != 0) ||
        (view.intersectingFaces == nullptr && view.intersectingFaceCount != 0) ||
        (view.holes == nullptr && view.holeCount != 0))
        throw std::invalid_argument("Invalid defect snapshot");
    if (view.reversedFaceCount)
        reversedFaces.assign(view.reversedFaces, view.reversedFaces + view.reversedFaceCount);
    if (view.intersectingFaceCount)
        intersectingFaces.assign(view.intersectingFaces, view.intersectingFaces + view.intersectingFaceCount);
    boundaryGroups.reserve(view.holeCount);
    for (std::uint32_t i = 0; i < view.holeCount; ++i) {
        const RepairHoleView& hole = view.holes[i];
        if ((hole.edgeCount != 0 && hole.edges == nullptr) || hole.closed > 1)
            throw std::invalid_argument("Invalid boundary group");
        // The group is added even when the hole has no edges, so that group i stays hole i.
        std::vector<BoundaryEdge>& group = boundaryGroups.emplace_back();
        group.reserve(hole.edgeCount);
        for (std::uint32_t e = 0; e < hole.edgeCount; ++e)
            group.push_back({hole.edges[e].lowVertex, hole.edges[e].highVertex, hole.edges[e].face});
    }
}

} // namespace hlv
