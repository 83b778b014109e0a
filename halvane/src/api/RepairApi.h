#pragma once

// Internal side of the handle-based repair interface: the failure that
// carries a status out of any depth, the per-call context, and the owners of
// everything a call hands back to its caller.

#include "halvane/halvane.h"

#include "MeshData.h"
#include "MeshInspector.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace hlv::detail {
struct EdgeBuckets;
}

namespace hlv::repair_api {

enum Status : int {
    StatusOk = 0,
    StatusInvalid = 1,
    StatusAbi = 2,
    StatusNoMemory = 3,
    StatusTimeout = 4,
    StatusCancelled = 5,
    StatusNoMesh = 6,
    StatusStillOpen = 7,
    StatusAppearance = 8,
    StatusInternal = 9,
    StatusNoDefects = 10,
};

// Bits of RepairDiagnosis::checks beyond the counters' own.
constexpr std::uint32_t kOrientationChecked = 0x20u;
constexpr std::uint32_t kOrientationDefects = 0x40u;

class Failure : public std::runtime_error {
public:
    Failure(int status, const std::string& message) : std::runtime_error(message), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

using Clock = std::chrono::steady_clock;

struct CallContext {
    Clock::time_point start;
    Clock::time_point deadline;
    const RepairPipelineOptions* options = nullptr;

    // Deadline, callback, deadline again; raises Failure 4, 5 or 9.
    void progress(std::uint32_t stage, float fraction, const char* text) const;
    // Raises Failure 4 once the deadline has passed.
    void checkDeadline() const;
    // The loop form: checks only when index is a multiple of 4096.
    void checkDeadlineAt(std::uint64_t index) const
    {
        if ((index & 4095u) == 0) {
            checkDeadline();
        }
    }
};

[[noreturn]] void throwTimeout();

struct MaterialStorage {
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool hasColor = false;
    bool hasTexture = false;
    std::vector<std::uint8_t> pixels;
    RepairTextureView texture{};
    std::uint32_t combineMode = 0;
};

struct PartStorage {
    std::uint64_t partId = 0;
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<float> cornerUvs;
    std::vector<float> cornerColors;
    std::vector<std::uint32_t> faceMaterials;
    float uniformColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool hasUniformColor = false;
    std::vector<MaterialStorage> materials;
    std::vector<RepairMaterialView> materialViews;

    RepairMeshView view();
    bool owns(const void* address) const;
};

struct DefectStorage {
    std::uint64_t partId = 0;
    std::vector<std::uint32_t> reversedFaces;
    std::vector<std::uint32_t> intersectingFaces;
    std::vector<std::vector<RepairBoundaryEdge>> holeEdges;
    std::vector<RepairHoleView> holes;

    RepairDefectsView view() const;
    bool owns(const void* address) const;
};

// What a surface-only repair of one part made of it before turning its
// shells: the welded, mended and hole-filled mesh, its diagnosis, and
// whether the turned mesh has crossing or overlapping pairs. A rebuild call
// that follows on the same handle with the very same part starts from here
// instead of weld, inspection and fill again; its output is the same.
// Held for one call only.
struct PreparedSurface {
    bool valid = false;
    // What the state was made from.
    std::uint64_t partId = 0;
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::uint32_t skipVertexMerge = 0;
    std::int32_t threadLimit = 0;
    float gridStep = 0;
    // The state.
    MeshData mesh;
    std::vector<std::uint32_t> faceOrigin;
    Vec3f lo, hi;
    RepairDiagnosis before{};
    bool pairsSearched = false; // on the turned mesh
    bool pairsFound = false;

    bool matches(const RepairMeshView& input, const RepairPipelineOptions& options) const;
    void clear() { *this = PreparedSurface{}; }
};

// The per-part run (inside the call's arena): one part after another.
// prepared: the handle's state of its previous call, read and replaced.
void runParts(const RepairPipelineInput& input, std::vector<RepairPartReport>& reports, const CallContext& context,
    std::vector<std::unique_ptr<DefectStorage>>& defects, std::vector<std::unique_ptr<PartStorage>>& parts,
    PreparedSurface& prepared);

// Counters of one mesh; the pair counts only when allowed and asked for.
// keep, when given, takes the pair search and the mesh it searched; a
// later diagnosis of an edited copy given it as earlier tests again only
// the pairs with a changed triangle. The counts are the same either way.
// edges, when given, takes the mesh's edge buckets.
RepairDiagnosis diagnose(const MeshData& mesh, const CallContext& context, bool allowIntersectionCheck,
    const MeshInspector::SearchedPairs* earlier = nullptr, MeshInspector::SearchedPairs* keep = nullptr,
    detail::EdgeBuckets* edges = nullptr);

// edges: the diagnosis' edge buckets of `working`, taken (the defect
// details group the same half-edges again otherwise).
void collectDefects(const RepairMeshView& input, const MeshData& working, const std::vector<std::uint32_t>& faceOrigin,
    RepairDiagnosis& diagnosis, DefectStorage& storage, const CallContext& context,
    detail::EdgeBuckets* edges = nullptr);

void transferAppearance(const RepairMeshView& input, const MeshData& repaired,
    const std::vector<std::uint32_t>& faceOrigin, PartStorage& storage, const CallContext& context);

// True when the exact orientation of d against the plane of a, b, c is 0
// for all three of b's corners (float corners widened to double).
bool coplanarPair(const Vec3f* a, const Vec3f* b);

} // namespace hlv::repair_api
