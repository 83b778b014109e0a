#include "WorkerPasses.h"

#include "ComponentUnion.h"

namespace tolvik {

int componentUnion(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize,
                   std::uint32_t remainingMs, const std::function<bool(double)>& progress, UnionReport& report)
{
    repairappearance::componentunion::Stats stats;
    const unsigned result =
        repairappearance::componentunion::rebuild(source, output, voxelSize, remainingMs, progress, stats);
    report.components = stats.components;
    report.locallyRepaired = stats.locallyRepaired;
    report.surfaceShells = stats.surfaceShells;
    report.rejectedCapTriangles = stats.rejectedCapTriangles;
    report.adaptiveTriangles = stats.adaptiveTriangles;
    report.boundary = stats.boundary;
    report.nonManifold = stats.nonManifold;
    report.intersections = stats.intersections;
    report.overlaps = stats.overlaps;
    report.adaptiveAccepted = stats.adaptiveAccepted;
    report.independentUsed = stats.used;
    report.preserved = stats.preserved;
    report.rebuilt = stats.rebuilt;
    report.guideCapTriangles = stats.guide.caps.indices.size() / 3;
    report.guide = std::make_shared<repairappearance::ProjectionGuide>(std::move(stats.guide));
    return int(result);
}

bool workerTransferAvailable()
{
    return false;
}

} // namespace tolvik
