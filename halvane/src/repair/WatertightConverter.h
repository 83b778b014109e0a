#pragma once

#include "LevelSetGrid.h"
#include "MeshData.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hlv {

enum class WatertightStrategy : std::int32_t {
    NONE = 0,
    SMALL_HOLES_ONLY = 1,
    THICKEN = 2,
    BRIDGE = 3, // reported only: nothing bridges large gaps
    FALLBACK = 4,
};

struct BoundaryLoop {
    std::vector<std::uint32_t> vertices; // last connects back to the first
    float perimeter = 0.0f;
    float estimatedArea = 0.0f;
    std::int32_t shellId = -1;
    bool isSmall = false;
    bool isPlanar = false;
};

struct ShellDiagnosis {
    std::vector<std::uint32_t> triangles; // ascending
    double signedVolume = 0.0;
    float surfaceArea = 0.0f;
    std::int32_t boundaryLoopCount = 0;
    bool isClosed = false;
    bool isSingleWall = false;
    Vec3f bboxMin{1e30f, 1e30f, 1e30f};
    Vec3f bboxMax{-1e30f, -1e30f, -1e30f};
};

struct WatertightDiagnosis {
    bool isWatertight = false;
    bool hasNonManifoldEdges = false;
    std::uint64_t nonManifoldEdges = 0;
    std::uint64_t boundaryEdges = 0;
    std::vector<BoundaryLoop> boundaryLoops;
    std::vector<ShellDiagnosis> shells;
    float holeAreaRatio = 0.0f;
    WatertightStrategy recommendedStrategy = WatertightStrategy::NONE;
};

struct WatertightConfig {
    bool skipVertexMerge = false;
    float smallHoleAreaRatio = 1.0f;
    float planarityTolerance = 0.1f;
    // Six values that no stage reads; kept so that records copied by
    // callers keep their layout.
    float reservedFloat0 = 0.005f;
    float reservedFloat1 = 0.1f;
    float reservedFloat2 = 2.0f;
    std::int32_t reservedInt0 = 200;
    std::int32_t reservedInt1 = 20000;
    std::int32_t reservedInt2 = 1500;
    std::int32_t refillRounds = 5;
    std::int32_t timeBudgetMs = 300000; // < 1: no budget
    bool enableRecoveryRounds = true;
    std::int32_t recoveryRounds = 2;
    float recoveryStitchRatio = 2e-6f;
    bool boundaryHardGate = false;
    bool enableNormalOrientation = true;
    float normalOrientationVoxelRatio = 0.001f;
    float normalOrientationMinDot = 0.2f;
    bool purgeSmallShellsAfterOrientation = true;
};

// Closes open and broken meshes in place, stage by stage, under a time
// budget. One conversion at a time per converter.
class WatertightConverter {
public:
    using Clock = std::chrono::steady_clock;

    WatertightConverter();
    explicit WatertightConverter(const WatertightConfig& config);

    // False only when boundaryHardGate is set and boundary edges remain; a
    // run cut short by the budget returns true.
    bool convert(MeshData& mesh);
    WatertightDiagnosis diagnose(const MeshData& mesh) const;

    // Fills the small loops of the list (oriented against their neighbours)
    // and returns how many received triangles; their list positions go to
    // filledLoops when given. Stops between loops once the deadline passed.
    std::size_t fillSmallHoles(MeshData& mesh, const std::vector<BoundaryLoop>& loops,
        const Clock::time_point* deadline, std::vector<std::size_t>* filledLoops = nullptr) const;

    const WatertightConfig& config() const { return m_config; }

    std::function<void(const std::string&, float)> progressCallback;
    WatertightDiagnosis lastDiagnosis;
    // The distance field the orientation stage of the last convert built,
    // while it still describes the mesh convert returned (turning triangles
    // does not change it; removing or adding any does). Null otherwise.
    FloatGridPtr orientationField;
    // The post-check's edge counts of the mesh convert returned, when the
    // last convert ran that check; callers need not count them again.
    bool edgesCounted = false;
    std::uint64_t nonManifoldEdges = 0;
    std::uint64_t boundaryEdges = 0;
    // The time source of the budget; tests replace it to make the budget run
    // out inside a chosen stage.
    std::function<Clock::time_point()> clock;

private:
    Clock::time_point now() const { return clock ? clock() : Clock::now(); }

    WatertightConfig m_config;
};

} // namespace hlv
