#include "RepairApi.h"
#include "RepairServices.h"

#include "EdgeBuckets.h"
#include "HugePages.h"
#include "ShellOrientation.h"
#include "SurfaceMending.h"
#include "WeldCells.h"
#include "ConcurrentUnion.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <meshkernel/ExactPredicates.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace hlv::repair_api {
namespace {

struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

std::uint64_t cellHash(const Cell& c)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::int64_t v : {c.x, c.y, c.z}) {
        h = (h ^ static_cast<std::uint64_t>(v)) * 0x100000001b3ull;
    }
    return h;
}

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Cells of the weld grid in one flat open-addressing table; each cell keeps
// its merged vertices as a list in insertion order (first, then next[]).
// A bit per hashed cell lets the many empty neighbour cells be skipped
// without touching the table.
class CellGrid {
public:
    explicit CellGrid(std::size_t expected)
    {
        std::size_t cap = 16;
        while (cap < 2 * expected + 2) {
            cap *= 2;
        }
        m_cells.resize(cap);
        m_first.assign(cap, kNone);
        m_last.assign(cap, kNone);
        m_mask = cap - 1;
        m_bits.assign(cap / 16, 0);
        m_next.reserve(expected);
    }

    std::uint32_t first(const Cell& c) const
    {
        const std::uint64_t h = cellHash(c);
        const std::size_t bit = (h >> 7) & (m_bits.size() * 64 - 1);
        if (!(m_bits[bit >> 6] & (std::uint64_t(1) << (bit & 63)))) {
            return kNone;
        }
        for (std::size_t s = h & m_mask;; s = (s + 1) & m_mask) {
            if (m_first[s] == kNone) {
                return kNone;
            }
            if (m_cells[s] == c) {
                return m_first[s];
            }
        }
    }
    std::uint32_t next(std::uint32_t v) const { return m_next[v]; }

    void append(const Cell& c, std::uint32_t v)
    {
        const std::uint64_t h = cellHash(c);
        const std::size_t bit = (h >> 7) & (m_bits.size() * 64 - 1);
        m_bits[bit >> 6] |= std::uint64_t(1) << (bit & 63);
        // Vertices kept out of the grid leave gaps in the numbering.
        if (m_next.size() <= v) {
            m_next.resize(std::size_t(v) + 1, kNone);
        }
        for (std::size_t s = h & m_mask;; s = (s + 1) & m_mask) {
            if (m_first[s] == kNone) {
                m_cells[s] = c;
                m_first[s] = m_last[s] = v;
                return;
            }
            if (m_cells[s] == c) {
                m_next[m_last[s]] = v;
                m_last[s] = v;
                return;
            }
        }
    }

private:
    std::vector<Cell> m_cells;
    std::vector<std::uint32_t> m_first, m_last, m_next;
    std::vector<std::uint64_t> m_bits;
    std::size_t m_mask = 0;
};

// Weld within eps: the first merged vertex found in the 27 cells around a
// vertex (x outermost, then y, z) wins; merged vertices never move. The
// vertices that no other one comes near are found in parallel first and
// skip the search.
void mergeVertices(MeshData& mesh, std::vector<std::uint32_t>& faceOrigin, const Vec3f& lo, const Vec3f& hi,
    const CallContext& context)
{
    const double dx = double(hi[0]) - lo[0], dy = double(hi[1]) - lo[1], dz = double(hi[2]) - lo[2];
    const double diag = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double eps = diag > 0.0 ? diag * 0.000001 : 0.0000001;
    const double eps2 = eps * eps;

    const std::size_t n = mesh.vertices.size();
    detail::OverwriteVector<detail::WeldCell> cells;
    detail::reserveHuge(cells, n);
    cells.resize(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const Vec3f& p = mesh.vertices[i];
            cells[i] = detail::WeldCell{static_cast<std::int64_t>(std::floor((double(p[0]) - lo[0]) / eps)),
                static_cast<std::int64_t>(std::floor((double(p[1]) - lo[1]) / eps)),
                static_cast<std::int64_t>(std::floor((double(p[2]) - lo[2]) / eps))};
        }
    });
    context.checkDeadline();
    const std::vector<std::uint8_t> lone = detail::loneInWeldCells(cells);
    context.checkDeadline();
    const auto searched = static_cast<std::size_t>(std::count(lone.begin(), lone.end(), std::uint8_t(0)));
    std::vector<Vec3f> merged;
    std::vector<std::uint32_t> remap(n);
    if (searched == 0) {
        // Every vertex its own representative, in its own order.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1 << 16), [&](const tbb::blocked_range<std::size_t>& r) {
            std::iota(remap.begin() + r.begin(), remap.begin() + r.end(), static_cast<std::uint32_t>(r.begin()));
        });
        merged = std::move(mesh.vertices);
    } else {
        CellGrid grid(searched);
        merged.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            context.checkDeadlineAt(i);
            const Vec3f& p = mesh.vertices[i];
            if (lone[i]) {
                remap[i] = static_cast<std::uint32_t>(merged.size());
                merged.push_back(p);
                continue;
            }
            const Cell cell{cells[i].x, cells[i].y, cells[i].z};
            std::uint32_t found = kNone;
            for (int ox = -1; ox <= 1 && found == kNone; ++ox) {
                for (int oy = -1; oy <= 1 && found == kNone; ++oy) {
                    for (int oz = -1; oz <= 1 && found == kNone; ++oz) {
                        for (std::uint32_t q = grid.first(Cell{cell.x + ox, cell.y + oy, cell.z + oz}); q != kNone;
                             q = grid.next(q)) {
                            const Vec3f& m = merged[q];
                            const double ex = double(p[0]) - m[0], ey = double(p[1]) - m[1], ez = double(p[2]) - m[2];
                            if (ex * ex + ey * ey + ez * ez <= eps2) {
                                found = q;
                                break;
                            }
                        }
                    }
                }
            }
            if (found == kNone) {
                found = static_cast<std::uint32_t>(merged.size());
                merged.push_back(p);
                grid.append(cell, found);
            }
            remap[i] = found;
        }
    }
    context.checkDeadline();
    // Renumbered in place on all cores; only when some collapse are the
    // rest moved up, in order.
    const auto collapsed = [](const Triangle& tri) {
        return tri.indices[0] == tri.indices[1] || tri.indices[1] == tri.indices[2] || tri.indices[0] == tri.indices[2];
    };
    const std::size_t dropped = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, mesh.triangles.size(), 1 << 14), std::size_t(0),
        [&](const tbb::blocked_range<std::size_t>& r, std::size_t count) {
            context.checkDeadline();
            for (std::size_t t = r.begin(); t != r.end(); ++t) {
                Triangle& tri = mesh.triangles[t];
                for (auto& idx : tri.indices) {
                    idx = remap[idx];
                }
                count += collapsed(tri) ? 1 : 0;
            }
            return count;
        },
        [](std::size_t a, std::size_t b) { return a + b; });
    std::size_t kept = mesh.triangles.size();
    if (dropped != 0) {
        kept = 0;
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
            context.checkDeadlineAt(t);
            if (collapsed(mesh.triangles[t])) {
                continue;
            }
            mesh.triangles[kept] = mesh.triangles[t];
            faceOrigin[kept] = faceOrigin[t];
            ++kept;
        }
    }
    mesh.vertices = std::move(merged);
    mesh.normals.clear();
    mesh.triangles.resize(kept);
    faceOrigin.resize(kept);
}

std::uint64_t countShells(const MeshData& mesh, const CallContext& context)
{
    const std::size_t n = mesh.vertices.size();
    detail::ConcurrentUnion pieces(n);
    std::vector<std::uint8_t> used(n, 0);
    constexpr std::size_t grain = 1 << 14;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, mesh.triangles.size(), grain),
        [&](const tbb::blocked_range<std::size_t>& r) {
            context.checkDeadline();
            for (std::size_t t = r.begin(); t != r.end(); ++t) {
                const auto& idx = mesh.triangles[t].indices;
                for (int k = 0; k < 3; ++k) {
                    std::atomic_ref<std::uint8_t>(used[idx[k]]).store(1, std::memory_order_relaxed);
                }
                pieces.unite(idx[0], idx[1], idx[2]);
            }
        });
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, n, grain), std::uint64_t(0),
        [&](const tbb::blocked_range<std::size_t>& r, std::uint64_t shells) {
            context.checkDeadline();
            for (std::size_t v = r.begin(); v != r.end(); ++v) {
                shells += used[v] && pieces.isRoot(std::uint32_t(v)) ? 1 : 0;
            }
            return shells;
        },
        [](std::uint64_t a, std::uint64_t b) { return a + b; });
}

std::int32_t remainingBudgetMs(const CallContext& context)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(context.deadline - Clock::now()).count();
    if (left < 1) {
        return 1;
    }
    if (left > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(left);
}

// Weld, inspection, surface mending and the hole fill: what a surface-only
// and a rebuild call do alike before they part ways. False when the hole
// fill may have stopped short at its time budget: such a state depends on
// the clock and is not handed on.
// searched, when given, takes the inspection's pair search for the
// repaired mesh's check.
bool prepareSurface(const RepairMeshView& input, RepairPartReport& report, const CallContext& context,
    DefectStorage* defects, MeshData& mesh, std::vector<std::uint32_t>& faceOrigin, Vec3f& lo, Vec3f& hi,
    MeshInspector::SearchedPairs* searched)
{
    const RepairPipelineOptions& options = *context.options;
    mesh.reserve(input.vertexCount, input.triangleCount);
    for (std::uint64_t v = 0; v < input.vertexCount; ++v) {
        context.checkDeadlineAt(v);
        mesh.vertices.emplace_back(input.positions[3 * v], input.positions[3 * v + 1], input.positions[3 * v + 2]);
    }
    for (std::uint64_t t = 0; t < input.triangleCount; ++t) {
        context.checkDeadlineAt(t);
        Triangle tri;
        tri.indices[0] = input.indices[3 * t];
        tri.indices[1] = input.indices[3 * t + 1];
        tri.indices[2] = input.indices[3 * t + 2];
        mesh.triangles.push_back(tri);
    }
    mesh.computeBoundingBox(lo, hi);
    if (mesh.triangles.size() >= (std::uint64_t(1) << 32)) {
        throw Failure(StatusInvalid, "Triangle count exceeds geometry backend indexing range");
    }
    faceOrigin.resize(mesh.triangles.size());
    for (std::size_t t = 0; t < faceOrigin.size(); ++t) {
        faceOrigin[t] = static_cast<std::uint32_t>(t);
    }
    if (options.skipVertexMerge == 0) {
        mergeVertices(mesh, faceOrigin, lo, hi, context);
    }

    context.progress(1, 0.0f, "Inspecting input after optional vertex merge");
    detail::EdgeBuckets edges;
    report.before = diagnose(mesh, context, defects == nullptr, nullptr, searched, defects ? &edges : nullptr);
    if (defects) {
        collectDefects(input, mesh, faceOrigin, report.before, *defects, context, &edges);
    }
    if (options.action == 1) {
        return false;
    }
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        throw Failure(StatusNoMesh, "Input contains no usable triangles after preprocessing");
    }

    // Repeated, zero-area and stray faces, cracks and crowded edges are
    // mended on the surface first: left in, they send a model that needs
    // no new geometry to the voxel rebuild, or close into double sheets.
    const SurfaceMendStats mended = mendSurface(mesh, &faceOrigin, options.gridStep);
    context.checkDeadline();

    context.progress(2, 0.0f, "Repairing open boundaries");
    bool complete = true;
    if (mended.changed() ? mesh.countBoundaryEdges() > 0 : report.before.boundaryEdges > 0) {
        // The converter's own deadline lies past this one: ending before it
        // means the fill never stopped for time.
        const Clock::time_point begun = Clock::now();
        const std::int32_t budget = remainingBudgetMs(context);
        services::closeOpenBoundaries(mesh, budget,
            [&context](const std::string& text, float fraction) { context.progress(2, fraction, text.c_str()); });
        complete = Clock::now() < begun + std::chrono::milliseconds(budget);
        context.checkDeadline();
    }
    return complete;
}

// Where the mesh pass already left a finished solid, a rebuild on voxels
// would only re-mesh it (millions of triangles, a volume off by the voxel
// error, cavities at risk): its triangles are kept. Tried on a copy so that
// a mesh that still needs the rebuild reaches it as before.
bool keptAsFinishedSolid(MeshData& mesh, const CallContext& context, bool pairsFound)
{
    // Crossing pairs already rule it out: no need to count its edges.
    if (pairsFound) {
        return false;
    }
    const RepairDiagnosis edges = diagnose(mesh, context, false);
    if (edges.boundaryEdges != 0 || edges.nonManifoldEdges != 0) {
        return false;
    }
    bool finished = false;
    MeshData candidate = mesh;
    const ShellTurning candidateTurning = orientShellsReporting(candidate);
    context.checkDeadline();
    if (isFinishedSolid(candidate, candidateTurning, false)) {
        mesh = std::move(candidate);
        finished = true;
    }
    context.checkDeadline();
    return finished;
}

// The requested spacing per axis, or a thousandth of the model's diagonal.
std::array<float, 3> voxelSpacingFor(const RepairPipelineOptions& options, const Vec3f& lo, const Vec3f& hi,
    RepairPartReport& report)
{
    const double dx = double(hi[0]) - lo[0], dy = double(hi[1]) - lo[1], dz = double(hi[2]) - lo[2];
    const float fallback = static_cast<float>(0.001 * std::sqrt(dx * dx + dy * dy + dz * dz));
    std::array<float, 3> spacing{};
    for (int axis = 0; axis < 3; ++axis) {
        const float s = options.voxelSpacing[axis] > 0.0f ? options.voxelSpacing[axis] : fallback;
        if (!(s > 0.0f) || !std::isfinite(s)) {
            throw Failure(StatusInvalid, "Cannot derive positive voxel spacing");
        }
        spacing[axis] = s;
        report.voxelSpacing[axis] = s;
    }
    return spacing;
}

MeshData rebuiltOnVoxels(const MeshData& mesh, std::array<float, 3> spacing, const CallContext& context)
{
    MeshData rebuilt;
    if (!services::rebuildOnVoxels(mesh, spacing.data(), rebuilt)) {
        context.checkDeadline();
        throw Failure(StatusNoMesh, "Voxelization failed");
    }
    context.checkDeadline();
    if (rebuilt.vertices.empty() || rebuilt.triangles.empty()) {
        throw Failure(StatusNoMesh, "Voxel reconstruction produced an empty mesh");
    }
    rebuilt.fixWindingOrder();
    // That turned every closed shell outward, cavities too: a cavity faces
    // into its solid again.
    if (!shellNestingDepths(rebuilt).empty()) {
        orientShells(rebuilt);
    }
    return rebuilt;
}

// The repaired mesh's check; a mesh left open is a failed repair.
// searched: the inspection's pair search of the mesh before its repair,
// when kept.
void checkRepaired(const MeshData& mesh, RepairPartReport& report, const CallContext& context, bool finished,
    const ShellTurning& turning, const MeshInspector::SearchedPairs* searched)
{
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        throw Failure(StatusNoMesh, "Repair produced an empty mesh");
    }
    report.after = diagnose(mesh, context, true, searched);
    if (report.voxelRebuilt == 0) {
        report.after.checks |= kOrientationChecked;
        if (!finished && misorientedFacesAfter(mesh, turning) != 0) {
            report.after.checks |= kOrientationDefects;
        }
    }
    if (report.after.boundaryEdges > 0) {
        throw Failure(StatusStillOpen, "Repair still has open boundary edges");
    }
}

bool sameAsInput(const MeshData& mesh, const RepairMeshView& input)
{
    bool same = mesh.vertices.size() == input.vertexCount && mesh.triangles.size() == input.triangleCount;
    for (std::size_t v = 0; same && v < mesh.vertices.size(); ++v) {
        const Vec3f& p = mesh.vertices[v];
        same = p[0] == input.positions[3 * v] && p[1] == input.positions[3 * v + 1] &&
               p[2] == input.positions[3 * v + 2];
    }
    for (std::size_t t = 0; same && t < mesh.triangles.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            same = same && mesh.triangles[t].indices[k] == input.indices[3 * t + k];
        }
    }
    return same;
}

std::unique_ptr<PartStorage> storedGeometry(const MeshData& mesh, std::uint64_t partId)
{
    auto storage = std::make_unique<PartStorage>();
    storage->partId = partId;
    storage->positions.resize(mesh.vertices.size() * 3);
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        for (int k = 0; k < 3; ++k) {
            storage->positions[3 * v + k] = mesh.vertices[v][k];
        }
    }
    storage->indices.resize(mesh.triangles.size() * 3);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            storage->indices[3 * t + k] = mesh.triangles[t].indices[k];
        }
    }
    return storage;
}

// Orientation or the rebuild, then the check and the part's storage.
// pairsFound: the surface call found crossing or overlapping pairs on this
// mesh once turned. keep: its state, to be told that finding.
std::unique_ptr<PartStorage> finishPart(const RepairMeshView& input, RepairPartReport& report,
    const CallContext& context, MeshData mesh, std::vector<std::uint32_t> faceOrigin, const Vec3f& lo,
    const Vec3f& hi, bool pairsFound, PreparedSurface* keep, MeshInspector::SearchedPairs* searched)
{
    const RepairPipelineOptions& options = *context.options;
    // Reversed faces and inside-out shells are the mesh pass's to turn; a
    // cavity keeps facing into its solid.
    bool finished = false;
    ShellTurning turning; // of the mesh as it is handed back, when turned last
    if (options.rebuildMode == 0) {
        turning = orientShellsReporting(mesh);
        context.checkDeadline();
    } else {
        finished = keptAsFinishedSolid(mesh, context, pairsFound);
    }

    if (options.rebuildMode == 1 && !finished) {
        context.progress(3, 0.0f, "Rebuilding geometry on the requested voxel grid");
        const std::array<float, 3> spacing = voxelSpacingFor(options, lo, hi, report);
        mesh = rebuiltOnVoxels(mesh, spacing, context);
        report.voxelRebuilt = 1;
        faceOrigin.clear();
        searched = nullptr;
    }

    context.progress(5, 0.0f, "Validating repaired mesh");
    checkRepaired(mesh, report, context, finished, turning, searched);
    if (searched != nullptr) {
        *searched = MeshInspector::SearchedPairs{};
    }
    if (keep != nullptr && options.rebuildMode == 0 && report.voxelRebuilt == 0) {
        // The pairs of the turned mesh: what the rebuild call's finished
        // check would search for again.
        keep->pairsSearched = (report.after.checks & 0x08u) != 0;
        keep->pairsFound = report.after.intersectingPairs != 0 || report.after.overlappingPairs != 0;
    }
    report.geometryChanged = sameAsInput(mesh, input) ? 0 : 1;

    std::unique_ptr<PartStorage> storage = storedGeometry(mesh, input.partId);
    if (options.appearanceMode == 1) {
        context.progress(4, 0.0f, "Transferring base color within this input part");
        transferAppearance(input, mesh, faceOrigin, *storage, context);
    }
    context.checkDeadline();
    if (keep != nullptr && options.rebuildMode == 0) {
        keep->valid = true;
    }
    return storage;
}

// The rebuild call's diagnosis of its input as the surface call made it:
// without the pair counts when this call did not ask for them.
RepairDiagnosis asThisCallDiagnoses(RepairDiagnosis d, const RepairPipelineOptions& options)
{
    if (!(options.checkFlags & 0x08u)) {
        d.intersectingPairs = 0;
        d.overlappingPairs = 0;
        d.checks &= ~0x08u;
    }
    return d;
}

// earlier: what the previous call on the handle prepared, taken when it
// was made from this very part; keep: filled for the next call when this is
// a surface-only repair.
std::unique_ptr<PartStorage> runPart(const RepairMeshView& input, RepairPartReport& report, const CallContext& context,
    DefectStorage* defects, PreparedSurface* earlier, PreparedSurface* keep)
{
    const RepairPipelineOptions& options = *context.options;
    const bool surfaceCall = options.action == 0 && options.rebuildMode == 0 && defects == nullptr;
    const bool reuse = earlier != nullptr && earlier->valid && options.action == 0 && options.rebuildMode == 1 &&
        defects == nullptr && earlier->matches(input, options) &&
        (!(options.checkFlags & 0x08u) || (earlier->before.checks & 0x08u));
    MeshData mesh;
    Vec3f lo, hi;
    std::vector<std::uint32_t> faceOrigin;
    report.partId = input.partId;
    report.inputVertexCount = input.vertexCount;
    bool pairsFound = false;
    // The repaired mesh's check of a surface repair searches the pairs of
    // what is mostly the inspected mesh again.
    MeshInspector::SearchedPairs searched;
    const bool keepSearch = !reuse && defects == nullptr && options.action == 0 && options.rebuildMode == 0 &&
        (options.checkFlags & 0x08u);
    if (reuse) {
        context.progress(1, 0.0f, "Inspecting input after optional vertex merge");
        report.before = asThisCallDiagnoses(earlier->before, options);
        context.progress(2, 0.0f, "Repairing open boundaries");
        mesh = std::move(earlier->mesh);
        faceOrigin = std::move(earlier->faceOrigin);
        lo = earlier->lo;
        hi = earlier->hi;
        pairsFound = earlier->pairsSearched && earlier->pairsFound;
        earlier->clear();
    } else {
        const bool complete =
            prepareSurface(input, report, context, defects, mesh, faceOrigin, lo, hi, keepSearch ? &searched : nullptr);
        if (options.action == 1) {
            report.after = report.before;
            return nullptr;
        }
        if (!complete) {
            keep = nullptr;
        }
    }
    if (!surfaceCall) {
        keep = nullptr;
    }
    if (keep != nullptr) {
        keep->clear();
        keep->partId = input.partId;
        keep->positions.assign(input.positions, input.positions + 3 * input.vertexCount);
        keep->indices.assign(input.indices, input.indices + 3 * input.triangleCount);
        keep->skipVertexMerge = options.skipVertexMerge;
        keep->threadLimit = options.threadLimit;
        keep->gridStep = options.gridStep;
        keep->mesh = mesh;
        keep->faceOrigin = faceOrigin;
        keep->lo = lo;
        keep->hi = hi;
        keep->before = report.before;
    }
    return finishPart(input, report, context, std::move(mesh), std::move(faceOrigin), lo, hi, pairsFound, keep,
        keepSearch ? &searched : nullptr);
}

} // namespace

bool coplanarPair(const Vec3f* a, const Vec3f* b)
{
    double A[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            A[i][k] = a[i][k];
        }
    }
    for (int j = 0; j < 3; ++j) {
        const double B[3] = {b[j][0], b[j][1], b[j][2]};
        if (!std::isfinite(B[0]) || !std::isfinite(B[1]) || !std::isfinite(B[2])) {
            return false;
        }
        if (meshkernel::orient3d(A[0], A[1], A[2], B) != 0) {
            return false;
        }
    }
    return true;
}

RepairDiagnosis diagnose(const MeshData& mesh, const CallContext& context, bool allowIntersectionCheck,
    const MeshInspector::SearchedPairs* earlier, MeshInspector::SearchedPairs* keep, detail::EdgeBuckets* edgesOut)
{
    RepairDiagnosis d{};
    d.vertexCount = mesh.vertices.size();
    d.triangleCount = mesh.triangles.size();
    d.checks = 0x7;
    d.shells = countShells(mesh, context);
    detail::EdgeBuckets edges = detail::bucketTriangleEdges(mesh);
    context.checkDeadline();
    std::uint64_t once = 0, threeOrMore = 0;
    detail::countEdgeUses(edges, once, threeOrMore);
    d.boundaryEdges = once;
    d.nonManifoldEdges = threeOrMore;
    if (edgesOut != nullptr) {
        *edgesOut = std::move(edges);
    }
    if (allowIntersectionCheck && (context.options->checkFlags & 0x08u)) {
        context.progress(1, 0.5f, "Checking triangle intersections");
        if (earlier != nullptr) {
            MeshInspector::countCrossingAndOverlappingPairs(mesh, *earlier, d.intersectingPairs, d.overlappingPairs);
        } else {
            services::PairList crossing, overlapping;
            services::crossingAndOverlappingPairs(mesh, crossing, overlapping);
            d.intersectingPairs = crossing.size();
            d.overlappingPairs = overlapping.size();
            if (keep != nullptr) {
                detail::copyHuge(keep->vertices, mesh.vertices);
                detail::copyHuge(keep->triangles, mesh.triangles);
                keep->crossing = std::move(crossing);
                keep->overlapping = std::move(overlapping);
            }
        }
        d.checks |= 0x08u;
    }
    context.checkDeadline();
    return d;
}

bool PreparedSurface::matches(const RepairMeshView& input, const RepairPipelineOptions& options) const
{
    return input.partId == partId && skipVertexMerge == options.skipVertexMerge &&
        threadLimit == options.threadLimit && gridStep == options.gridStep &&
        input.vertexCount * 3 == positions.size() &&
        input.triangleCount * 3 == indices.size() &&
        std::memcmp(input.positions, positions.data(), positions.size() * sizeof(float)) == 0 &&
        std::memcmp(input.indices, indices.data(), indices.size() * sizeof(std::uint32_t)) == 0;
}

void runParts(const RepairPipelineInput& input, std::vector<RepairPartReport>& reports, const CallContext& context,
    std::vector<std::unique_ptr<DefectStorage>>& defects, std::vector<std::unique_ptr<PartStorage>>& parts,
    PreparedSurface& prepared)
{
    services::MemoryApiScope depth;
    // Only a one-part call hands its state on: one slot, taken or dropped by
    // the next call whatever it does.
    PreparedSurface earlier = std::move(prepared);
    prepared.clear();
    PreparedSurface next;
    const bool single = input.meshCount == 1;
    for (std::uint32_t i = 0; i < input.meshCount; ++i) {
        DefectStorage* storage = defects.empty() ? nullptr : defects[i].get();
        auto part = runPart(input.meshes[i], reports[i], context, storage, single ? &earlier : nullptr,
            single ? &next : nullptr);
        if (part) {
            parts.push_back(std::move(part));
        }
    }
    earlier.clear();
    if (next.valid) {
        prepared = std::move(next);
    }
}

} // namespace hlv::repair_api
