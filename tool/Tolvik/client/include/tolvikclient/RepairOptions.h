#pragma once

// Options, phases and the rejection record of every repair or inspection
// that runs in the repair worker program.

#include <atomic>
#include <cstdint>
#include <functional>

#include <QMetaType>
#include <QString>

namespace graph {

inline constexpr unsigned int DefaultRepairTimeoutMs = 1800000;

// The numbers 11 to 14 also travel on the worker's REPAIR_PHASE lines.
enum class RepairPhase : std::int32_t {
    PreparingMesh = 0,
    CheckingInput = 1,
    InspectingMesh = 2,
    ClosingHoles = 3,
    RebuildingMesh = 4,
    ValidatingGeometry = 5,
    TransferringColors = 6,
    LoadingRepairedMesh = 7,
    CheckingRepairedModel = 8,
    UpdatingModel = 9,
    CancellingRepair = 10,
    PreparingTextureIndex = 11,
    MatchingTextureSurfaces = 12,
    ProjectingTextureCoordinates = 13,
    WritingRepairedMesh = 14,
};

// The text a repair task shows for a phase; unknown values read as the first.
QString repairPhaseText(RepairPhase phase);

struct RepairValidationFailure
{
    bool checked = false;
    bool orientationComplete = false;
    std::int32_t reversedFaces = 0;
    std::int32_t holes = 0;
    std::int32_t badEdges = 0;
    std::int32_t intersections = 0;
    std::int32_t overlaps = 0;
    std::uint64_t degenerateFaces = 0;
    std::uint64_t boundaryEdges = 0;
    std::uint64_t nonManifoldEdges = 0;
    std::uint64_t inconsistentEdges = 0;
    std::uint32_t openShells = 0;
    std::uint32_t inconsistentShells = 0;
    std::uint32_t unreliableShells = 0;
};

struct RepairOptions
{
    double voxelMm = 0.0; // 0: the worker chooses
    // The float step of the model's own placement in the worker's frame,
    // which the repair adapter fills: the worker sees the mesh re-centred,
    // and its seams lie on their edges only to that step (0: none).
    double gridMm = 0.0;
    std::uint32_t timeoutMs = DefaultRepairTimeoutMs; // 0: nothing is run
    std::uint64_t memoryBudgetBytes = 0; // 0: derived from the host's free memory
    bool voxelReconstruction = true;
    bool reviewResult = false;
    // Written by another thread; true asks the run to stop.
    const std::atomic<bool>* cancelFlag = nullptr;
    std::function<void(RepairPhase, long long elapsedMs)> onPhase;
    std::function<void(const RepairValidationFailure&)> onValidationFailure;
    // A file of the repair could not be written (the program's copy of the
    // mesh for the worker, or the worker's repaired mesh): a full disk, or
    // the system's reason.
    std::function<void(bool isDiskFull, const QString& reason)> onWriteFailure;
};

} // namespace graph

Q_DECLARE_METATYPE(graph::RepairPhase)
