/*
 * Hands one mesh to the repair pipeline, reads the defect details back from the same handle and
 * writes them out as a snapshot. The process call has to come first, because the face lists,
 * boundary groups and defects view are all queried from the handle it worked on. Defect counts
 * come from the report's "before" diagnosis, while hole edges and closed flags come from two
 * separate queries matched by index.
 */
#include "Inspection.h"

#include "MeshQuery.h"

#include <cstdio>
#include <limits>
#include <memory>

namespace repairinspection {

// Returns 0 once the snapshot is written, 3 when no pipeline opens, 5 when the final progress call
// asks to stop and 6 when the extra overlap diagnosis fails. A nonzero library status is passed on
// unchanged.
int run(const repairwire::Mesh& mesh, const QString& outputPath, std::uint32_t budgetMs,
        RepairProgressCallback progress, void* user)
{
    using repairwire::require;
    // Kept as a named local because the input holds a pointer into it, which must stay valid
    // through the process call.
    const repairwire::Views views(mesh);
    RepairPipelineInput input{};
    input.structSize = 24;
    input.abiVersion = 1;
    input.meshes = &views.mesh();
    input.meshCount = 1;
    RepairPipelineOptions options{};
    options.structSize = 72;
    options.action = 1;
    options.timeBudgetMs = budgetMs;
    options.checkFlags = 0x10;
    options.progress = progress;
    options.userData = user;

    const hlv::PipelinePtr handle = hlv::openPipeline();
    if (!handle)
        return 3;
    RepairPipelineResult result{};
    result.structSize = 552;
    const int status = repair_pipeline_process(handle.get(), &input, &options, &result);
    if (status != 0) {
        std::fprintf(stderr, "Inspection failed: %s\n", result.message);
        std::fflush(stderr);
        return status;
    }
    require(result.partCount == 1 && result.reports != nullptr);
    const RepairDiagnosis before = result.reports[0].before;

    const hlv::MeshQuery query(hlv::MeshQuery::load(handle.get(), 0));
    inspectionwire::Snapshot snapshot;
    snapshot.reversedFaces = query.reversedFaces;
    snapshot.intersectingFaces = query.intersectingFaces;
    // The sizes are narrowed to unsigned in the result line; without this bound 4294967296 faces
    // would print as 0.
    const auto fits = [](std::size_t n) { return n <= std::numeric_limits<std::uint32_t>::max(); };
    require(fits(snapshot.reversedFaces.size()) && fits(snapshot.intersectingFaces.size()) &&
            fits(query.boundaryGroups.size()));

    RepairDefectsView second{};
    second.structSize = 64;
    const int again = repair_pipeline_get_defects(handle.get(), 0, &second);
    if (again != 0)
        return again;
    // The loop below pairs holes[i] with boundaryGroups[i], so the lengths must agree; a null
    // array passes only with zero holes.
    require(second.holeCount == query.boundaryGroups.size());
    require(second.holeCount == 0 || second.holes != nullptr);

    snapshot.kinds = second.kinds;
    snapshot.vertexCount = static_cast<std::int64_t>(mesh.positions.size() / 3);
    snapshot.triangleCount = static_cast<std::int64_t>(mesh.indices.size() / 3);
    snapshot.boundaryEdges = static_cast<std::int64_t>(before.boundaryEdges);
    snapshot.nonManifoldEdges = static_cast<std::int64_t>(before.nonManifoldEdges);
    snapshot.shells = static_cast<std::int64_t>(before.shells);
    snapshot.intersectingPairs = static_cast<std::int64_t>(before.intersectingPairs);
    snapshot.overlappingPairs = static_cast<std::int64_t>(before.overlappingPairs);
    snapshot.overlapTriangles = 0;
    snapshot.holes.resize(query.boundaryGroups.size());
    for (std::size_t i = 0; i < snapshot.holes.size(); ++i) {
        snapshot.holes[i].closed = second.holes[i].closed;
        const auto& group = query.boundaryGroups[i];
        snapshot.holes[i].edges.reserve(group.size());
        for (const hlv::BoundaryEdge& e : group)
            snapshot.holes[i].edges.push_back({e.lowVertex, e.highVertex, e.face});
    }

    // The count taken from the report is of pairs, not triangles, so a separate diagnosis supplies
    // the triangles. With no pairs it is skipped and the count stays 0.
    if (snapshot.overlappingPairs != 0) {
        HalvaneDiagnoseResultEx diagnosis{};
        if (halvane_diagnose_mesh_ex(mesh.positions.data(), mesh.positions.size() / 3, mesh.indices.data(),
                                     mesh.indices.size() / 3, &diagnosis) != 0)
            return 6;
        snapshot.overlapTriangles = static_cast<std::int64_t>(diagnosis.overlappingTriangles);
    }
    // Last chance to stop: a nonzero answer returns before the snapshot is written.
    if (progress && progress(6, 1.0f, "Inspection snapshot ready", user) != 0)
        return 5;
    inspectionwire::writeSnapshot(outputPath, snapshot);
    std::printf("INSPECTION_RESULT reversed=%u intersecting=%u holes=%u triangles=%llu\n",
                static_cast<unsigned>(snapshot.reversedFaces.size()),
                static_cast<unsigned>(snapshot.intersectingFaces.size()), static_cast<unsigned>(snapshot.holes.size()),
                static_cast<unsigned long long>(snapshot.triangleCount));
    std::fflush(stdout);
    return 0;
}

} // namespace repairinspection
