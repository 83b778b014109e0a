#pragma once
// Internals of the component union shared by its two roads (the
// independent repair and the voxel union) and by their tests.

#include "ComponentUnion.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace repairappearance::componentunion::detail {

// The faces listed, welded by exact position, positions and indices only.
repairwire::Mesh subset(const repairwire::Mesh& mesh, const std::vector<std::uint32_t>& faces);

// Nine floats: the three corners sorted lexicographically.
using TriangleKey = std::array<float, 9>;
TriangleKey triangleKey(const repairwire::Mesh& mesh, std::uint32_t face);

struct TriangleHash {
    std::size_t operator()(const TriangleKey& key) const;
};
// Float-wise equality: +0 equals -0, NaN equals nothing.
struct TriangleEqual {
    bool operator()(const TriangleKey& a, const TriangleKey& b) const;
};

// Complete (checks 0x1, 0x2, 0x8) and free of the four defect counts.
bool clean(const RepairDiagnosis& d);

class Clock {
public:
    Clock() : start(std::chrono::steady_clock::now()) {}
    std::uint64_t elapsedMs() const
    {
        return std::uint64_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }
    // What is left of a budget for a library call: at least 1 ms, since the
    // library reads 0 as five minutes; 0 only when nothing is left.
    std::uint32_t left(std::uint32_t budgetMs) const
    {
        const std::uint64_t used = elapsedMs();
        if (used >= budgetMs)
            return 0;
        return std::uint32_t(std::max<std::uint64_t>(1, budgetMs - used));
    }

private:
    std::chrono::steady_clock::time_point start;
};

// One repair library handle with the option and result records of a pass.
class Library {
public:
    // The progress callback calls `stop` with 0.0 and cancels on false.
    explicit Library(const std::function<bool(double)>* stop);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Clears the result, sets its size and runs the parts.
    int run(const RepairMeshView* views, std::uint32_t count, std::uint32_t budgetLeftMs);

    RepairPipelineHandle* handle = nullptr;
    RepairPipelineOptions options{};
    RepairPipelineResult result{};
};

unsigned repairIndependent(const repairwire::Mesh& source, repairwire::Mesh& output,
                           const std::vector<std::vector<std::uint32_t>>& components,
                           const RepairDiagnosis& wholeDiagnosis, double voxelSize, std::uint32_t budgetMs,
                           const std::function<bool(double)>& progress, Stats& stats);

} // namespace repairappearance::componentunion::detail

namespace repairappearance::componentunion::detail {

// Grid-free views of the voxel helpers, for their tests: the voxels of the
// seam mask of a mesh on a grid of the given voxel size, and the contour of
// a closed mesh's level set.
std::vector<std::array<int, 3>> seamMaskVoxels(const repairwire::Mesh& mesh, double voxelSize,
                                               const std::function<bool(double)>& progress);
repairwire::Mesh levelSetContour(const repairwire::Mesh& closed, double voxelSize, double adaptivity);

} // namespace repairappearance::componentunion::detail
