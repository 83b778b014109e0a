#pragma once
// The run's seams to the passes around the library: the component union,
// the voxel shell post-processing and the worker's appearance transfer.
// The component union is the worker's own pass; the others answer "not
// applicable" until they are part of the worker.

#include "tolvikwire/RepairWire.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tolvik {

struct UnionReport {
    std::uint64_t components = 0;
    std::uint64_t locallyRepaired = 0;
    std::uint64_t surfaceShells = 0;
    std::uint64_t rejectedCapTriangles = 0;
    std::uint64_t adaptiveTriangles = 0;
    std::uint64_t boundary = 0;
    std::uint64_t nonManifold = 0;
    std::uint64_t intersections = 0;
    std::uint64_t overlaps = 0;
    std::uint8_t adaptiveAccepted = 0;
    std::uint8_t independentUsed = 0;
    std::uint64_t preserved = 0;
    std::uint64_t rebuilt = 0;
    std::uint64_t guideCapTriangles = 0;
    // The projection guide, kept for the appearance transfer.
    std::shared_ptr<void> guide;
};

// 1 rebuilt into `output`, 2 stopped, 0 not applicable.
int componentUnion(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize,
                   std::uint32_t remainingMs, const std::function<bool(double)>& progress, UnionReport& report);

// Whether the worker transfers appearance itself after a rebuild; without
// it, textured inputs keep the library's own transfer.
bool workerTransferAvailable();

} // namespace tolvik
