/*
 * Runs the component union for the worker, clearing the caller's statistics first and handing the
 * rebuild's status back as a plain int.
 */
#include "WorkerPasses.h"

namespace tolvik {

int componentUnion(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize,
                   std::uint32_t remainingMs, const std::function<bool(double)>& progress,
                   repairappearance::componentunion::Stats& stats)
{
    stats = {};
    return static_cast<int>(
        repairappearance::componentunion::rebuild(source, output, voxelSize, remainingMs, progress, stats));
}

} // namespace tolvik
