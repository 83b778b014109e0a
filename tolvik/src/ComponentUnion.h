#pragma once
// Component union rebuild: a model made of several shells that cut into or
// overlap one another is rebuilt either component by component (when every
// defect lies inside single shells) or as the union of per-component level
// sets. Also the measuring and separation passes it relies on.

#include "ProjectionSurface.h"
#include "RepairTopology.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace repairappearance {

// Which component every point, source face and cap triangle belongs to,
// for the appearance transfer after a union.
struct ProjectionGuide {
    repairwire::Mesh caps;
    std::vector<std::uint32_t> capComponents;
    std::vector<std::uint32_t> faceComponents;
    std::function<std::uint32_t(double, double, double)> componentAt;
    std::vector<std::uint8_t> surfaceComponents;
};

namespace componentunion {

struct Stats {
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
    std::uint8_t used = 0;
    std::uint64_t preserved = 0;
    std::uint64_t rebuilt = 0;
    ProjectionGuide guide;
};

// 0 declined (output untouched), 1 output holds the rebuilt model, 2 stopped.
unsigned rebuild(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize, std::uint32_t budgetMs,
                 const std::function<bool(double)>& progress, Stats& stats);

} // namespace componentunion

struct ContactSeparationStats {
    std::uint64_t separated = 0;
    std::uint64_t unresolved = 0;
    double maxDisplacementMm = 0;
};

// Pushes apart vertices that lie closer than a millionth of the diagonal
// without sharing a face. False only when the progress asked to stop.
bool separateNearContacts(repairwire::Mesh& mesh, const std::function<bool(double)>& progress,
                          ContactSeparationStats& stats);

struct VisibleSample {
    Point position;
    double area = 0;
    Point normal;
    std::uint32_t component = 0;
};

struct VisibilityFailure {
    VisibleSample sample;
    double deviation = 0;
    double surfaceDistance = 0;
};

struct VisibilityStats {
    std::uint64_t projected = 0;
    std::uint64_t failed = 0;
    std::uint32_t worstComponent = 0xFFFFFFFFu;
    double maxDeviation = 0;
    double worstFraction = 0;
    std::vector<VisibilityFailure> failures;
};

bool visibleSourceSamples(const repairwire::Mesh& source, const std::vector<std::uint32_t>& faceComponent,
                          const std::function<bool(double)>& progress, std::vector<VisibleSample>& samples,
                          double& limit);

bool visibilityDeviation(const Surface& surface, const std::vector<VisibleSample>& samples,
                         std::uint64_t componentCount, double limit, double tolerance,
                         const std::function<bool(double)>& progress, VisibilityStats& stats,
                         std::uint32_t excludedComponent, bool absolute,
                         const std::vector<std::uint8_t>* componentMask);

} // namespace repairappearance
