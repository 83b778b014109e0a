// The staged watertight conversion under a time budget.
#include "WatertightConverter.h"

#include "CornerKey.h"
#include "EdgeCounter.h"
#include "EdgeRuns.h"
#include "HugePages.h"
#include "Logger.h"
#include "MemoryApiDepth.h"
#include "MeshFile.h"
#include "MeshIO.h"
#include "MeshInspector.h"
#include "RimWinding.h"
#include "VoxelConverter.h"
#include "WatertightStages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <unordered_set>

#include <tbb/parallel_sort.h>

namespace hlv {

// Here, not in the voxel unit: the library keeps the one depth its voxel
// module is handed on every call.
thread_local std::int32_t detail::memoryApiDepth = 0;

namespace {

using Clock = WatertightConverter::Clock;

// Cuts fractions off rather than rounding, so 1.9 ms is logged as 1.
long long wholeMs(Clock::duration d)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

std::string num(std::uint64_t v)
{
    return std::to_string(v);
}

// Builds a file name that sorts in dump order: counter 3 with label "stage 1.5" gives
// "03_stage_1_5". Anything but ASCII letters and digits becomes an underscore, which keeps path
// separators out of the name.
std::string dumpStem(std::size_t counter, const std::string& label)
{
    std::ostringstream s;
    s << std::setw(2) << std::setfill('0') << counter << '_';
    for (char c : label) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        s << (keep ? c : '_');
    }
    return s.str();
}

void writeDump(const std::string& folder, std::size_t counter, const std::string& label, const MeshData& mesh,
    const WatertightDiagnosis& d)
{
    std::error_code ec;
    // The error_code form does not throw on failure; without a folder the dump is simply left out.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return;
    }
    const std::filesystem::path base = std::filesystem::path(folder) / dumpStem(counter, label);
    try {
        writeMesh(base.string() + "_mesh.stl", mesh);
    } catch (const std::exception&) {
        // A dump never affects the conversion.
    }
    {
        std::ofstream obj(base.string() + "_holes.obj");
        if (obj) {
            obj << "# boundary loops from WatertightConverter diagnose\n";
            obj << "# loops " << d.boundaryLoops.size() << "\n";
            // OBJ numbers vertices from 1 across the entire file, so this start index carries over
            // from loop to loop. A first loop of 4 vertices is written as "l 1 2 3 4 1", repeating
            // its start to close the line, and the next loop begins at 5.
            std::size_t firstIndex = 1;
            for (std::size_t i = 0; i < d.boundaryLoops.size(); ++i) {
                const BoundaryLoop& l = d.boundaryLoops[i];
                obj << "o loop_" << i << "\n";
                obj << "# shell=" << l.shellId << " vertices=" << l.vertices.size() << " perimeter=" << l.perimeter
                    << " area=" << l.estimatedArea << " small=" << (l.isSmall ? 1 : 0)
                    << " planar=" << (l.isPlanar ? 1 : 0) << "\n";
                for (std::uint32_t v : l.vertices) {
                    if (v < mesh.vertices.size()) {
                        obj << std::setprecision(9);
                        const Vec3f& p = mesh.vertices[v];
                        obj << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
                    }
                }
                if (l.vertices.size() >= 2) {
                    obj << "l";
                    for (std::size_t k = 0; k < l.vertices.size(); ++k) {
                        obj << " " << firstIndex + k;
                    }
                    obj << " " << firstIndex << "\n";
                }
                firstIndex += l.vertices.size();
            }
        }
    }
    std::ofstream csv(base.string() + "_holes.csv");
    if (csv) {
        csv << "boundary_edges," << d.boundaryEdges << "\n";
        csv << "non_manifold_edges," << d.nonManifoldEdges << "\n";
        csv << "loop_count," << d.boundaryLoops.size() << "\n\n";
        csv << "id,shell,vertices,perimeter,estimated_area,is_small,is_planar\n";
        csv << std::setprecision(9);
        for (std::size_t i = 0; i < d.boundaryLoops.size(); ++i) {
            const BoundaryLoop& l = d.boundaryLoops[i];
            csv << i << "," << l.shellId << "," << l.vertices.size() << "," << l.perimeter << "," << l.estimatedArea
                << "," << (l.isSmall ? 1 : 0) << "," << (l.isPlanar ? 1 : 0) << "\n";
        }
    }
}

// Key of a triangle's corners in any order.
std::array<std::uint32_t, 3> sortedCorners(const Triangle& t)
{
    // Sorting drops the winding: (7, 2, 5) and (5, 7, 2) both give (2, 5, 7), and so does a face
    // turned the other way.
    std::array<std::uint32_t, 3> k = {t.indices[0], t.indices[1], t.indices[2]};
    std::sort(k.begin(), k.end());
    return k;
}

// Whether the triangle runs the edge from its smaller to its larger index
// (+1), the other way (-1), or does not hold it (0).
int edgeDirection(const Triangle& t, std::uint32_t lo, std::uint32_t hi)
{
    // Walks the corners cyclically. For the triangle (4, 9, 2), edge 4-9 gives +1, edge 2-9 gives
    // -1 because it runs from 9 to 2, and edge 2-4 gives +1 through the closing step from the last
    // corner to the first.
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
        if (a == lo && b == hi) {
            return 1;
        }
        if (a == hi && b == lo) {
            return -1;
        }
    }
    return 0;
}

} // namespace

WatertightConverter::WatertightConverter() = default;

WatertightConverter::WatertightConverter(const WatertightConfig& config)
    : m_config(config)
{
}

namespace {

// One conversion's state: budget, dumps and the patch records.
struct OrientationCounts {
    // sampled counts triangles with a non-zero vote, and components counts patches, single
    // triangles included. All four are filled during Stage 4d and only reported, except that
    // flippedTriangles also decides whether normals are dropped and small shells purged.
    std::uint64_t sampled = 0, components = 0, flippedComponents = 0, flippedTriangles = 0;
};

// Per triangle: its normal's dot with the field's gradient, its area, and
// its vote (+1 agrees, -1 disagrees, 0 too weak to say).
struct FieldVotes {
    std::vector<float> dot, area;
    std::vector<signed char> vote;
};

// The field is negative inside, so its gradient points outward and a positive dot means the
// triangle already faces outward. Votes need a dot beyond tau: with tau 0.2, a dot of 0.5 votes
// +1, -0.7 votes -1 and -0.1 abstains. gradients must hold one entry per triangle. sampled is
// added to, not reset.
FieldVotes voteAgainstField(const MeshData& mesh, const std::vector<Vec3f>& gradients, float tau,
    std::uint64_t& sampled)
{
    const std::size_t n = mesh.triangles.size();
    FieldVotes votes{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f), std::vector<signed char>(n, 0)};
    std::vector<float>& dot = votes.dot;
    std::vector<float>& area = votes.area;
    std::vector<signed char>& vote = votes.vote;
    for (std::size_t t = 0; t < n; ++t) {
        const Triangle& tri = mesh.triangles[t];
        const Vec3f c = (mesh.vertices[tri.indices[1]] - mesh.vertices[tri.indices[0]])
                            .cross(mesh.vertices[tri.indices[2]] - mesh.vertices[tri.indices[0]]);
        const float len = c.length();
        area[t] = len / 2.0f;
        // Slivers have no dependable normal and keep vote 0. The negated comparisons also turn
        // away NaN from bad coordinates.
        if (!(area[t] > 1e-12f) || !(len > 1e-12f)) {
            continue;
        }
        const Vec3f nrm = c / len;
        // A zero gradient marks a triangle that sampleCentroidGradients could not sample or did
        // not reach, so it abstains.
        if (!(nrm.lengthSqr() > 1e-12f) || !(gradients[t].lengthSqr() > 1e-12f)) {
            continue;
        }
        dot[t] = nrm.dot(gradients[t]);
        vote[t] = dot[t] > tau ? 1 : (dot[t] < -tau ? -1 : 0);
        sampled += vote[t] != 0 ? 1 : 0;
    }
    return votes;
}

// Per triangle and edge slot (0-1, 1-2, 0-2): the triangle across that edge
// where exactly two triangles hold it, else -1.
using AcrossEdges = std::vector<std::array<std::int64_t, 3>>;

// Walks the edge table run by run, which relies on entries with equal keys lying next to each
// other, and links the two triangles of each run of exactly two. The slot order must match the
// ends array in growPatch, which uses the slot number to find the edge's vertices again.
AcrossEdges acrossTwoFaceEdges(const MeshData& mesh)
{
    const std::size_t n = mesh.triangles.size();
    detail::EdgeTable table;
    detail::buildEdgeTable(mesh, table);
    AcrossEdges across;
    detail::reserveHuge(across, n);
    across.assign(n, {-1, -1, -1});
    // Expects a key that belongs to the triangle: slot 2 is chosen by elimination, without a test
    // of its own.
    const auto slotOf = [&](std::uint32_t t, std::uint64_t key) {
        const Triangle& tri = mesh.triangles[t];
        if (edgeKey(tri.indices[0], tri.indices[1]) == key) {
            return 0;
        }
        return edgeKey(tri.indices[1], tri.indices[2]) == key ? 1 : 2;
    };
    for (std::size_t i = 0; i < table.entries.size();) {
        std::size_t j = i + 1;
        while (j < table.entries.size() && table.entries[j].key == table.entries[i].key) {
            ++j;
        }
        // A run of one is an open edge and a run of three or more has no single neighbour across
        // it; both stay -1, so patches end there. The triangle comparison below keeps a face that
        // holds an edge twice from becoming its own neighbour.
        if (j - i == 2) {
            const auto& a = table.entries[i];
            const auto& b = table.entries[i + 1];
            if (a.triangle != b.triangle) {
                across[a.triangle][slotOf(a.triangle, a.key)] = b.triangle;
                across[b.triangle][slotOf(b.triangle, b.key)] = a.triangle;
            }
        }
        i = j;
    }
    return across;
}

// The patch reached from s across two-face edges, with each triangle's
// winding relative to s in rel (0 same, 1 opposite).
void growPatch(const MeshData& mesh, const AcrossEdges& across, std::size_t s, std::vector<signed char>& rel,
    std::vector<std::uint32_t>& stack, std::vector<std::uint32_t>& patch)
{
    // rel doubles as the visited mark. Entries start at -1 and are set before a triangle goes on
    // the stack, so a triangle is pushed once and belongs to one patch, also across calls that
    // share rel. The caller passes the stack and patch buffers in so that their storage is reused
    // from seed to seed.
    rel[s] = 0;
    stack.assign(1, static_cast<std::uint32_t>(s));
    patch.clear();
    while (!stack.empty()) {
        const std::uint32_t u = stack.back();
        stack.pop_back();
        patch.push_back(u);
        const Triangle& tu = mesh.triangles[u];
        const std::uint32_t ends[3][2] = {{tu.indices[0], tu.indices[1]}, {tu.indices[1], tu.indices[2]},
            {tu.indices[0], tu.indices[2]}};
        for (int e = 0; e < 3; ++e) {
            const std::int64_t w = across[u][e];
            if (w < 0 || rel[static_cast<std::size_t>(w)] >= 0) {
                continue;
            }
            const std::uint32_t lo = std::min(ends[e][0], ends[e][1]);
            const std::uint32_t hi = std::max(ends[e][0], ends[e][1]);
            const int ku = edgeDirection(tu, lo, hi);
            const int kw = edgeDirection(mesh.triangles[static_cast<std::size_t>(w)], lo, hi);
            // The neighbour stays unassigned here, so turnPatches can still start a patch of its
            // own from it.
            if (ku == 0 || kw == 0) {
                continue;
            }
            // Two faces wound alike run their shared edge in opposite directions. With u = (0, 1,
            // 2), a neighbour (1, 0, 3) has direction -1 against +1 and takes u's value; a
            // neighbour (0, 1, 3) has +1 as well and takes the opposite one. On a patch that
            // cannot be wound consistently, the first path to reach a triangle decides.
            rel[static_cast<std::size_t>(w)] = static_cast<signed char>(ku != kw ? rel[u] : 1 - rel[u]);
            stack.push_back(static_cast<std::uint32_t>(w));
        }
    }
}

// Turns the part of the patch that the area-weighted votes say faces
// inward; returns how many triangles turned.
std::uint64_t turnPatch(MeshData& mesh, const FieldVotes& votes, const std::vector<signed char>& rel,
    const std::vector<std::uint32_t>& patch)
{
    // Each vote is restated as evidence about the seed by negating the dots of triangles wound
    // against it. Take a seed of area 3 with dot 0.9 and an opposite neighbour of area 1 with dot
    // -0.8: the sum is 2.7 + 0.8 = 3.5, so the seed stands and the neighbour turns. A negative sum
    // turns the seed's side instead. Either way the patch ends up wound consistently as far as rel
    // describes it.
    double sum = 0.0, total = 0.0;
    for (std::uint32_t t : patch) {
        if (votes.vote[t] != 0 && votes.area[t] > 1e-12f) {
            sum += static_cast<double>(rel[t] == 1 ? -votes.dot[t] : votes.dot[t]) * votes.area[t];
            total += votes.area[t];
        }
    }
    std::uint64_t flipped = 0;
    // Without a single usable vote the patch is left as it was, mixed windings included.
    if (total > 1e-12) {
        const signed char flipRel = sum < 0.0 ? 0 : 1;
        for (std::uint32_t t : patch) {
            if (rel[t] == flipRel) {
                // Exchanging the last two corners reverses the winding while corner 0 stays in
                // place.
                std::swap(mesh.triangles[t].indices[1], mesh.triangles[t].indices[2]);
                ++flipped;
            }
        }
    }
    return flipped;
}

// Runs the stages on the caller's mesh in place and leaves its findings in the owning converter:
// the last diagnosis, the orientation field and the final edge counts. Owner, configuration and
// mesh are held by reference and must outlive the object, which convert() ensures by keeping it on
// its stack.
class Conversion {
public:
    Conversion(WatertightConverter& owner, const WatertightConfig& config, MeshData& mesh)
        : m_owner(owner)
        , m_config(config)
        , m_mesh(mesh)
    {
        // Calls that arrive through the memory API never write dump files, whatever the
        // environment says.
        if (detail::memoryApiDepth == 0) {
            if (const char* dir = std::getenv("HLV_WATERTIGHT_DEBUG_DIR")) {
                m_debugDir = dir;
            }
        }
        // Zero and negative budgets mean no limit: m_hasDeadline stays false, and m_stop and
        // timedOut() then answer false without looking at the time.
        m_budget = std::max(0, config.timeBudgetMs);
        m_start = now();
        m_hasDeadline = m_budget >= 1;
        m_deadline = m_start + std::chrono::milliseconds(m_budget);
        // The lambda captures this, so a copied or moved Conversion would carry a check that still
        // points at the first object. Stages that do long work of their own receive it as their
        // stop check.
        m_stop = [this] { return m_hasDeadline && now() >= m_deadline; };
    }

    bool run();

private:
    // Every time reading goes through here, so that start, deadline and comparisons share one
    // clock even when the owner supplies its own.
    Clock::time_point now() const { return m_owner.clock ? m_owner.clock() : Clock::now(); }
    const Clock::time_point* deadline() const { return m_hasDeadline ? &m_deadline : nullptr; }
    float diagonal() const { return m_mesh.boundingBoxDiagonal(); }

    void progress(const std::string& text, float fraction)
    {
        if (m_owner.progressCallback) {
            m_owner.progressCallback(text, fraction);
        }
    }

    // True when the budget is spent; the first time it logs the warning.
    bool timedOut(const std::string& stage)
    {
        if (!m_hasDeadline || now() < m_deadline) {
            return false;
        }
        if (!m_warned) {
            m_warned = true;
            Logger::warning("Watertight timeout at " + stage + " after " + std::to_string(wholeMs(now() - m_start))
                + "ms (budget=" + std::to_string(m_budget) + "ms); stop watertight and continue voxel stage");
        }
        return true;
    }

    // Without a diagnosis passed in, the mesh is diagnosed just for the dump; with dumps off, the
    // early return spares that cost. Pass one only if it describes the mesh as it stands.
    void dump(const std::string& label, const WatertightDiagnosis* d = nullptr)
    {
        if (m_debugDir.empty()) {
            return;
        }
        const std::size_t counter = m_dumpCounter++;
        if (d != nullptr) {
            writeDump(m_debugDir, counter, label, m_mesh, *d);
        } else {
            writeDump(m_debugDir, counter, label, m_mesh, m_owner.diagnose(m_mesh));
        }
    }

    std::size_t fill(const std::vector<BoundaryLoop>& loops)
    {
        // The loops must come from a diagnosis of the current mesh, since they name vertices by
        // index. Which of them were filled is added to m_records, and these collect over all fill
        // stages until Stage 4c compares the patches.
        std::vector<std::size_t> filled;
        const std::size_t n = m_owner.fillSmallHoles(m_mesh, loops, deadline(), &filled);
        detail::recordFilledPatches(m_mesh, loops, filled, m_records);
        return n;
    }

    // What the fill stages leave for the later ones.
    struct FillState {
        bool closed = false;
        std::size_t boundaryEdges = 0;
        // The edge tally after the fill, kept while no later step changes
        // the mesh, so that the post-check need not count the same edges
        // again.
        detail::EdgeUseTally afterFill;
        // Any step added after the first fill that changes the mesh must clear this, or
        // postCheck() reports edge counts of an earlier state.
        bool afterFillCurrent = false;
    };

    // The stages below that return a bool return false where the run ends
    // (out of time, or closed early); run() then reports success.
    void mergeCloseVertices();
    void preStage2();
    void turnFacesBesideRims(std::vector<std::uint64_t>& openEdges);
    bool stitchBoundary(const std::vector<std::uint64_t>& openEdges);
    bool dropFacesHungByCorners();
    void takeBackPinchingPairs(MeshData unstitched, const std::vector<BoundaryLoop>& rims,
        const std::vector<std::uint64_t>& openEdges, const std::vector<detail::StitchPair>& pairs,
        const std::vector<std::uint64_t>& stitchedEdges, float d);
    bool turnClosedShells();
    bool fillHoles(FillState& state);
    void recoverOpenEndpoints(FillState& state);
    bool refillRounds(FillState& state);
    bool recoveryRounds(FillState& state);
    void closeRemainingBoundary(FillState& state);
    void orientAgainstField();
    void orientByField(OrientationCounts& counts);
    void turnPatches(const AcrossEdges& across, const FieldVotes& votes, OrientationCounts& counts);
    bool postCheck(FillState& state);

    WatertightConverter& m_owner;
    const WatertightConfig& m_config;
    MeshData& m_mesh;
    std::string m_debugDir;
    std::size_t m_dumpCounter = 0;
    int m_budget = 0;
    Clock::time_point m_start;
    Clock::time_point m_deadline;
    bool m_hasDeadline = false;
    bool m_warned = false;
    detail::StopCheck m_stop;
    std::vector<detail::PatchFillRecord> m_records;
};

// Removes faces with a repeated corner and all but the first of the faces on the same three
// corners. Sorting works on keys only, and the survivors are then copied in their first order, so
// the result keeps the triangle sequence of the input.
void Conversion::preStage2()
{
    const std::size_t total = m_mesh.triangles.size();
    // Sorted by corner key, then by position: the first of each run of equal
    // keys is the triangle met first in order, the one kept.
    std::vector<detail::CornerKey> keyed;
    detail::reserveHuge(keyed, total);
    for (std::size_t i = 0; i < total; ++i) {
        const Triangle& t = m_mesh.triangles[i];
        // Degenerate faces get no key, so their keep entry stays 0 and they are dropped with the
        // duplicates.
        if (t.indices[0] == t.indices[1] || t.indices[1] == t.indices[2] || t.indices[0] == t.indices[2]) {
            continue;
        }
        keyed.push_back({sortedCorners(t), static_cast<std::uint32_t>(i)});
    }
    tbb::parallel_sort(keyed.begin(), keyed.end());
    std::vector<std::uint8_t> keep(total, 0);
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        // If face 0 is (1, 2, 3) and face 4 is (3, 2, 1), both have the key (1, 2, 3); face 0
        // comes first in the run and is kept, even though face 4 is wound the other way.
        if (i == 0 || keyed[i].corners != keyed[i - 1].corners) {
            keep[keyed[i].face] = 1;
            ++distinct;
        }
    }
    keyed.clear();
    keyed.shrink_to_fit();
    std::vector<Triangle> kept;
    detail::reserveHuge(kept, distinct);
    for (std::size_t i = 0; i < total; ++i) {
        if (keep[i]) {
            kept.push_back(m_mesh.triangles[i]);
        }
    }
    const std::size_t removed = total - kept.size();
    if (removed > 0) {
        // Left untouched when nothing was removed, so a mesh without such faces keeps its normals.
        m_mesh.triangles = std::move(kept);
        m_mesh.normals.clear();
    }
    Logger::info("Pre-Stage 2: checked " + num(total) + " tris, seen=" + num(distinct) + ", removed "
        + num(removed));
    if (removed > 0) {
        Logger::info("Pre-Stage: removed " + num(removed) + " degenerate/duplicate triangles");
    }
}

// Guards and reports the orientation pass. A spent budget skips it, and the log line is written
// even when no triangle could be sampled.
void Conversion::orientAgainstField()
{
    if (!m_config.enableNormalOrientation) {
        return;
    }
    if (timedOut("Stage 4d")) {
        return;
    }
    const Clock::time_point t0 = now();
    OrientationCounts counts;
    if (!m_mesh.vertices.empty() && !m_mesh.triangles.empty()) {
        orientByField(counts);
    }
    Logger::info("Stage 4d: VDB normal orientation in " + std::to_string(wholeMs(now() - t0)) + "ms, sampled="
        + num(counts.sampled) + ", components=" + num(counts.components) + ", flippedComponents="
        + num(counts.flippedComponents) + ", flippedTriangles=" + num(counts.flippedTriangles));
    // Small shells are purged only if the orientation turned something.
    if (counts.flippedTriangles > 0 && m_config.purgeSmallShellsAfterOrientation) {
        if (timedOut("Stage 4d")) {
            return;
        }
        const SmallShellParams tiny{0.0005f, 0.0005f, 0.0002f, 0.00005f};
        const std::size_t removed = m_mesh.removeSmallShells(tiny);
        if (removed > 0) {
            // The stored field was built from the mesh with those shells still in it, so it no
            // longer matches.
            m_owner.orientationField.reset();
            Logger::info("Stage 4d: purged " + num(removed) + " small shell(s) after VDB normal orientation");
        }
    }
}

// Each patch of consistently wound triangles faces the way the distance
// field's gradient says, by the area-weighted vote of its triangles.
void Conversion::orientByField(OrientationCounts& counts)
{
    MeshData& mesh = m_mesh;
    if (m_stop()) {
        Logger::warning("Stage 4d: skip VDB normal orientation because watertight timeout is reached");
        return;
    }
    VoxelParams params;
    // voxelSize stays at its default 0, so the conversion derives the size from this fraction of
    // the diagonal: a ratio of 0.002 on a diagonal of 100 gives voxels of 0.2. The lower bound
    // keeps a zero or negative ratio from asking for a voxel size of zero.
    params.voxelSizeFraction = std::max(1e-5f, m_config.normalOrientationVoxelRatio);
    const FloatGridPtr grid = VoxelConverter::meshToLevelSet(mesh, params, m_stop);
    // Kept with the owner after the run; later steps that change the surface reset it.
    m_owner.orientationField = grid;
    if (!grid) {
        // The conversion returns null for a stop and for a failure alike, so the stop check is
        // asked again to pick the message.
        Logger::warning(m_stop() ? "Stage 4d: skip VDB normal orientation because watertight timeout is reached"
                                 : "Stage 4d: VDB normal orientation skipped, SDF build failed");
        return;
    }
    std::vector<Vec3f> gradients;
    // A stop here does not return. Triangles not reached have zero gradients and cast no vote, and
    // turnPatches asks the stop check at its first seed, so with the deadline still past nothing
    // is turned.
    if (!detail::sampleCentroidGradients(*grid, mesh, gradients, m_stop, 16384)) {
        Logger::warning("Stage 4d: VDB normal orientation stopped by timeout while sampling");
    }
    // A negative threshold would count disagreement as agreement: at -0.5, a dot of -0.1 would
    // vote +1.
    const float tau = std::max(0.0f, m_config.normalOrientationMinDot);
    const FieldVotes votes = voteAgainstField(mesh, gradients, tau, counts.sampled);
    const AcrossEdges across = acrossTwoFaceEdges(mesh);
    turnPatches(across, votes, counts);
    if (counts.flippedTriangles > 0) {
        mesh.normals.clear();
    }
}

// Each unassigned triangle seeds one patch, which is grown and judged before the next begins.
// Triangles are only turned inside their own finished patch, so growPatch always compares windings
// that have not been touched in this pass.
void Conversion::turnPatches(const AcrossEdges& across, const FieldVotes& votes, OrientationCounts& counts)
{
    const std::size_t n = m_mesh.triangles.size();
    std::vector<signed char> rel(n, -1); // -1: unassigned
    std::vector<std::uint32_t> stack, patch;
    for (std::size_t s = 0; s < n; ++s) {
        if (rel[s] >= 0) {
            continue;
        }
        // Patches turned before the stop stay turned; the rest keep their winding. The remainder
        // test keeps the clock from being read at every seed.
        if (s % 16384 == 0 && m_stop()) {
            Logger::warning("Stage 4d: VDB normal orientation stopped by timeout while voting");
            break;
        }
        growPatch(m_mesh, across, s, rel, stack, patch);
        ++counts.components;
        const std::uint64_t flipped = turnPatch(m_mesh, votes, rel, patch);
        if (flipped > 0) {
            ++counts.flippedComponents;
            counts.flippedTriangles += flipped;
        }
    }
}

void Conversion::mergeCloseVertices()
{
    const float d = diagonal();
    // The merge distance scales with the model, so a diagonal of 200 gives 0.0002. A zero or NaN
    // diagonal falls back to a small fixed distance.
    float eps = 1e-6f * d;
    if (!(eps > 0.0f)) {
        eps = 1e-7f;
    }
    const Clock::time_point t0 = now();
    const std::size_t merged = m_mesh.mergeCloseVertices(eps);
    if (merged > 0) {
        Logger::info("Pre-Stage: merge " + num(merged) + " vertices in " + std::to_string(wholeMs(now() - t0))
            + "ms");
    }
}

// A hole's fill takes its winding from a face on its rim and is judged
// against the faces there: faces turned beside a rim are turned back before
// anything is filled, and the rims traced again as they then run, so the
// fills and their cut-backs work as on rims wound like the rest.
void Conversion::turnFacesBesideRims(std::vector<std::uint64_t>& openEdges)
{
    const Clock::time_point t0 = now();
    const std::size_t turned = detail::turnReversedRimFaces(m_mesh);
    // With nothing turned, the open edges and diagnosis from Stage 0 still hold and are kept.
    if (turned == 0) {
        return;
    }
    m_mesh.normals.clear();
    // Both are renewed together because stitchBoundary reads the open edges and the traced rims as
    // descriptions of one and the same mesh.
    openEdges.clear();
    m_owner.lastDiagnosis = detail::diagnoseMesh(m_mesh, m_config, m_stop, &openEdges);
    Logger::info("Stage 0: turned " + num(turned) + " faces wound against their sheet beside open rims in "
        + std::to_string(wholeMs(now() - t0)) + "ms");
}

// Stage 0b: near-coincident boundary vertices.
bool Conversion::stitchBoundary(const std::vector<std::uint64_t>& openEdges)
{
    MeshData& mesh = m_mesh;
    std::unordered_set<std::uint32_t> boundaryVertices;
    // An edge key packs one vertex index into the upper 32 bits and the other into the lower 32:
    // the key of edge 5-9 gives back 5 and 9.
    for (std::uint64_t k : openEdges) {
        boundaryVertices.insert(static_cast<std::uint32_t>(k >> 32));
        boundaryVertices.insert(static_cast<std::uint32_t>(k & 0xffffffffu));
    }
    if (!boundaryVertices.empty()) {
        const float d = diagonal();
        // The search distance follows the diagonal: at 100, vertices are paired within 0.06.
        const std::vector<detail::StitchPair> pairs =
            detail::findStitchPairs(mesh, boundaryVertices, 6e-4f * d, m_stop);
        if (!pairs.empty()) {
            // Kept only where the weld may have to be taken back.
            MeshData unstitched;
            const bool selfWelded =
                detail::weldsASimpleRimToItself(m_owner.lastDiagnosis.boundaryLoops, openEdges, pairs);
            // Copying the mesh is costly, so it happens only when a rim is welded to itself, the
            // one case in which takeBackPinchingPairs may be called.
            if (selfWelded) {
                unstitched = mesh;
            }
            detail::weldStitchPairs(mesh, pairs, 1e-6f * d);
            std::ostringstream eps;
            eps << std::fixed << std::setprecision(6) << 6e-4f * d;
            Logger::info("Stitching: " + num(pairs.size()) + " boundary vertex pairs merged (eps=" + eps.str() + ")");
            if (timedOut("Stage 0b")) {
                return false;
            }
            // Moved out before the next line replaces the diagnosis; the take-back still needs the
            // rims as they were before the weld.
            const std::vector<BoundaryLoop> rims = std::move(m_owner.lastDiagnosis.boundaryLoops);
            std::vector<std::uint64_t> stitchedEdges;
            m_owner.lastDiagnosis = detail::diagnoseMesh(mesh, m_config, m_stop, &stitchedEdges);
            if (selfWelded && !m_owner.lastDiagnosis.isWatertight) {
                takeBackPinchingPairs(std::move(unstitched), rims, openEdges, pairs, stitchedEdges, d);
            }
            // Read only after a possible take-back, which replaces the diagnosis along with the
            // mesh.
            if (m_owner.lastDiagnosis.isWatertight) {
                Logger::info("Watertight after stitching");
                dump("stage_0b_after_stitching", &m_owner.lastDiagnosis);
                mesh.fixWindingOrder();
                // False ends the run as a success: the fills, the field orientation and the
                // post-check are all passed over.
                return false;
            }
            Logger::info("After stitching: " + num(m_owner.lastDiagnosis.boundaryEdges) + " boundary edges, "
                + num(m_owner.lastDiagnosis.boundaryLoops.size()) + " holes");
            dump("stage_0b_after_stitching", &m_owner.lastDiagnosis);
        }
    }
    return !timedOut("Stage 0b");
}

// Where the weld pinched a hole's rim into what no fill closes, the mesh
// goes back to its state before the weld and only the other pairs are
// welded: the fills then meet that hole as it was.
void Conversion::takeBackPinchingPairs(MeshData unstitched, const std::vector<BoundaryLoop>& rims,
    const std::vector<std::uint64_t>& openEdges, const std::vector<detail::StitchPair>& pairs,
    const std::vector<std::uint64_t>& stitchedEdges, float d)
{
    // Compares the rims before the weld with the diagnosis after it and returns the pairs worth
    // keeping. m_mesh must still be the welded mesh at this point.
    const std::vector<detail::StitchPair> kept = detail::pairsOnClosingRims(
        unstitched.vertices, rims, openEdges, pairs, m_mesh, m_owner.lastDiagnosis, stitchedEdges);
    // No pair was rejected, so the welded mesh and its diagnosis stand.
    if (kept.size() == pairs.size()) {
        return;
    }
    m_mesh = std::move(unstitched);
    // The pairs name vertices of the unwelded mesh, so they can be applied again only after that
    // mesh has been put back.
    detail::weldStitchPairs(m_mesh, kept, 1e-6f * d);
    Logger::info("Stitching: " + num(pairs.size() - kept.size())
        + " pairs taken back, their rims pinched into what no fill closes");
    // stitchBoundary goes on with this diagnosis, which has to describe the restored mesh.
    m_owner.lastDiagnosis = detail::diagnoseMesh(m_mesh, m_config, m_stop);
}

// A face whose every edge is open, whose edges make a rim of their own and
// which shares a corner with the rest stands alone in a hole (a scan's or a
// cut's leftover): filled as that rim, it only gets its own reverse laid on
// it, two faces on one place. Gone, its corners are points on the hole's
// rim, filled with the hole. False when nothing is left to fill.
bool Conversion::dropFacesHungByCorners()
{
    std::vector<std::array<std::uint32_t, 3>> rims; // three-edge rims, by their sorted corners
    for (const BoundaryLoop& loop : m_owner.lastDiagnosis.boundaryLoops) {
        if (loop.vertices.size() == 3) {
            std::array<std::uint32_t, 3> c{loop.vertices[0], loop.vertices[1], loop.vertices[2]};
            std::sort(c.begin(), c.end());
            rims.push_back(c);
        }
    }
    if (rims.empty()) {
        return true;
    }
    std::sort(rims.begin(), rims.end());
    // Counts how many faces use each vertex. A lone triangle uses its corners once each, a sum of
    // 3, and is kept as a separate piece; if one corner also belongs to one other face the sum is
    // 4, and the face counts as hung in a hole.
    std::vector<std::uint32_t> uses(m_mesh.vertices.size(), 0);
    for (const Triangle& t : m_mesh.triangles) {
        for (std::uint32_t v : t.indices) {
            ++uses[v];
        }
    }
    std::vector<std::uint8_t> keep(m_mesh.triangles.size(), 1);
    std::size_t dropped = 0;
    for (std::size_t f = 0; f < m_mesh.triangles.size(); ++f) {
        const std::uint32_t* i = m_mesh.triangles[f].indices;
        std::array<std::uint32_t, 3> c{i[0], i[1], i[2]};
        std::sort(c.begin(), c.end());
        // A rim's edges are open: the face on its three corners is their one face.
        if (uses[i[0]] + uses[i[1]] + uses[i[2]] > 3 && std::binary_search(rims.begin(), rims.end(), c)) {
            keep[f] = 0;
            ++dropped;
        }
    }
    // If every face qualified, dropping them would leave an empty mesh, so nothing is dropped.
    if (dropped == 0 || dropped == m_mesh.triangles.size()) {
        return true;
    }
    detail::keepFaces(m_mesh, keep, nullptr);
    m_mesh.normals.clear();
    // Triangle numbers have shifted, and Stage 1 addresses triangles through the diagnosis'
    // shells, so it is taken again.
    m_owner.lastDiagnosis = detail::diagnoseMesh(m_mesh, m_config, m_stop);
    Logger::info("Stage 0c: " + num(dropped) + " faces standing alone in a hole, held by their corners, dropped; "
        + num(m_owner.lastDiagnosis.boundaryEdges) + " boundary edges, "
        + num(m_owner.lastDiagnosis.boundaryLoops.size()) + " holes");
    // The drop alone can close the mesh when the dropped faces held its only open edges.
    if (m_owner.lastDiagnosis.isWatertight) {
        m_mesh.fixWindingOrder();
        return false;
    }
    return !timedOut("Stage 0c");
}

// Stage 1: closed shells turned outward.
bool Conversion::turnClosedShells()
{
    progress("Fixing winding order", 0.2f);
    const Clock::time_point t1 = now();
    std::uint64_t flipped = 0;
    for (const ShellDiagnosis& s : m_owner.lastDiagnosis.shells) {
        // With outward winding a closed shell has positive signed volume, so a negative one is
        // inside out and every one of its faces is turned. For an open shell the volume does not
        // settle the side, and it is left alone here. The triangle numbers are valid because each
        // earlier step that changed the mesh after Stage 0 also renewed the diagnosis.
        if (s.isClosed && s.signedVolume < 0.0) {
            for (std::uint32_t t : s.triangles) {
                std::swap(m_mesh.triangles[t].indices[1], m_mesh.triangles[t].indices[2]);
                ++flipped;
            }
        }
    }
    if (flipped > 0) {
        m_mesh.normals.clear();
    }
    Logger::info("Stage 1: fixWindingOrder in " + std::to_string(wholeMs(now() - t1)) + "ms, flipped "
        + num(flipped) + " triangles");
    dump("stage_1_after_closed_shell_winding");
    if (timedOut("Stage 1")) {
        return false;
    }
    Logger::info("Stage 1b: open-boundary winding fix skipped (disabled by default)");
    dump("stage_1b_after_open_boundary_winding");
    if (timedOut("Stage 1b")) {
        return false;
    }
    if (timedOut("Stage 1.5")) {
        return false;
    }
    dump("stage_1_5_after_nested_loop_merge");
    return !timedOut("Stage 1.5");
}

// Stage 2 and its rounds.
bool Conversion::fillHoles(FillState& state)
{
    progress("Filling small holes", 0.3f);
    std::size_t small = 0;
    for (const BoundaryLoop& l : m_owner.lastDiagnosis.boundaryLoops) {
        small += l.isSmall ? 1 : 0;
    }
    const std::size_t large = m_owner.lastDiagnosis.boundaryLoops.size() - small;
    // The loops date from before Stage 1, but turning faces moves no vertex, so their indices
    // still hold. All loops are passed on, large ones too; the small count above only serves the
    // log.
    const std::size_t filled = fill(m_owner.lastDiagnosis.boundaryLoops);
    dump("stage_2_after_small_holes");
    if (timedOut("Stage 2")) {
        return false;
    }
    // After a fill the edges are tallied afresh, and an edge used by one face is a boundary edge.
    // If nothing was filled, the count from the diagnosis is reused.
    if (filled > 0) {
        state.afterFill = detail::tallyEdgeUses(m_mesh.triangles, m_mesh.vertices.size());
        state.afterFillCurrent = true;
        state.boundaryEdges = state.afterFill.singles;
    } else {
        state.boundaryEdges = m_owner.lastDiagnosis.boundaryEdges;
    }
    Logger::info("Stage 2: " + num(filled) + "/" + num(small) + " small holes filled, " + num(large)
        + " large skipped, " + num(state.boundaryEdges) + " boundary edges after fill");
    state.closed = state.boundaryEdges == 0;

    if (!state.closed) {
        recoverOpenEndpoints(state);
    }
    // Refilling makes sense only after this stage filled something. The edge count is tested as
    // well because recoverOpenEndpoints can bring it to zero without setting closed; the line
    // after this block then catches up.
    if (!state.closed && filled > 0 && state.boundaryEdges > 0 && !refillRounds(state)) {
        return false;
    }
    state.closed = state.closed || state.boundaryEdges == 0;
    if (!state.closed && m_config.enableRecoveryRounds && m_config.recoveryRounds >= 1) {
        return recoveryRounds(state);
    }
    return true;
}

// Stage 2a.
void Conversion::recoverOpenEndpoints(FillState& state)
{
    const float d = diagonal();
    // Both distances are relative to the diagonal and equal those of the Stage 0b stitching.
    const std::size_t welded = detail::recoverOpenBoundaryEndpoints(m_mesh, 6e-4f * d, 1e-6f * d);
    if (welded > 0) {
        state.afterFillCurrent = false;
        // The weld has changed the rims, so the loops are traced again before they are filled.
        const WatertightDiagnosis D = detail::diagnoseMesh(m_mesh, m_config, m_stop);
        const std::size_t refilled = fill(D.boundaryLoops);
        state.boundaryEdges = m_mesh.countBoundaryEdges();
        Logger::info("Stage 2a: welded " + num(welded) + " open-boundary endpoint pairs, refilled="
            + num(refilled) + ", boundary=" + num(state.boundaryEdges));
        dump("stage_2a_after_open_boundary_recovery");
    }
}

// Stage 2b: the holes the fills themselves opened.
bool Conversion::refillRounds(FillState& state)
{
    // A round ends the loop when no rim is left, nothing was filled or no edge is open; otherwise
    // it goes on up to the configured count. Each round diagnoses anew because the previous fill
    // changed the mesh. Only a spent budget returns false.
    for (int r = 0; r < m_config.refillRounds; ++r) {
        if (timedOut("Stage 2b")) {
            return false;
        }
        const WatertightDiagnosis D = detail::diagnoseMesh(m_mesh, m_config, m_stop);
        if (D.boundaryLoops.empty()) {
            break;
        }
        // Cleared before the fill, whatever it then manages to do, so the tally is never trusted
        // after an attempt.
        state.afterFillCurrent = false;
        const std::size_t n = fill(D.boundaryLoops);
        dump("stage_2b_" + std::to_string(r) + "_after_refill");
        if (timedOut("Stage 2b")) {
            return false;
        }
        if (n == 0) {
            break;
        }
        state.boundaryEdges = m_mesh.countBoundaryEdges();
        Logger::info("Stage 2b[" + std::to_string(r) + "]: filled " + num(n) + " new holes, "
            + num(state.boundaryEdges) + " boundary edges remain");
        if (state.boundaryEdges == 0) {
            break;
        }
    }
    return true;
}

// Stage 2c: stitch the remaining rims a little wider, then fill again.
bool Conversion::recoveryRounds(FillState& state)
{
    // Each round collects the vertices of all open loops, stitches those close together, diagnoses
    // again and fills what remains. The second diagnosis is needed because stitching alters the
    // loops. Running out of rounds or of progress still returns true, so the later stages get
    // their turn.
    for (int r = 0; r < m_config.recoveryRounds; ++r) {
        if (timedOut("Stage 2c")) {
            return false;
        }
        const WatertightDiagnosis D = detail::diagnoseMesh(m_mesh, m_config, m_stop);
        if (D.boundaryLoops.empty()) {
            break;
        }
        std::unordered_set<std::uint32_t> S;
        for (const BoundaryLoop& l : D.boundaryLoops) {
            S.insert(l.vertices.begin(), l.vertices.end());
        }
        if (S.empty()) {
            state.closed = state.boundaryEdges == 0;
            break;
        }
        state.afterFillCurrent = false;
        // A ratio of 0.001 on a diagonal of 100 gives a reach of 0.1; the floor keeps it positive
        // for tiny models or a zero ratio.
        const float eps = std::max(1e-7f, m_config.recoveryStitchRatio * diagonal());
        const std::size_t merged = detail::stitchBoundaryVertices(m_mesh, S, eps, eps / 2.0f, m_stop);
        const WatertightDiagnosis D2 = detail::diagnoseMesh(m_mesh, m_config, m_stop);
        const std::size_t refilled = fill(D2.boundaryLoops);
        dump("stage_2c_" + std::to_string(r) + "_after_recovery");
        if (timedOut("Stage 2c")) {
            return false;
        }
        state.boundaryEdges = m_mesh.countBoundaryEdges();
        Logger::info("Stage 2c[" + std::to_string(r) + "]: mergedPairs=" + num(merged) + ", refilled="
            + num(refilled) + ", boundary=" + num(state.boundaryEdges));
        if (state.boundaryEdges == 0) {
            state.closed = true;
            break;
        }
        // Nothing merged and nothing filled means the next round would meet the same mesh and do
        // the same again.
        if (merged == 0 && refilled == 0) {
            break;
        }
    }
    return true;
}

// Stages 2d and 2e on what is still open, then Stage 4c: overlapping
// coplanar fills.
void Conversion::closeRemainingBoundary(FillState& state)
{
    if (!state.closed) {
        // The limits grow with the model: at a diagonal of 100, Stage 2d is given 1.0 and Stage
        // 2e, run only if edges are still open, is given 0.5.
        const std::size_t n = detail::fillSmallGlobalBoundaryLoops(m_mesh, 0.01f * diagonal(), m_stop);
        if (n > 0) {
            state.afterFillCurrent = false;
            state.boundaryEdges = m_mesh.countBoundaryEdges();
            dump("stage_2d_after_global_boundary_loop_fill");
            state.closed = state.boundaryEdges == 0;
        }
    }
    if (!state.closed) {
        const std::uint64_t n = detail::remeshSmallBoundaryComponents(m_mesh, 0.005f * diagonal(), m_stop);
        if (n > 0) {
            state.afterFillCurrent = false;
            state.boundaryEdges = m_mesh.countBoundaryEdges();
            dump("stage_2e_after_local_boundary_remesh");
        }
    }
    // An overlap takes two patches, so fewer records need no check. This runs for closed meshes
    // too, since overlapping fills can be closed as well.
    if (m_records.size() >= 2) {
        const std::uint64_t n = detail::cleanupCoplanarPatchOverlaps(m_mesh, m_records, m_stop);
        if (n > 0) {
            state.afterFillCurrent = false;
            state.boundaryEdges = m_mesh.countBoundaryEdges();
            dump("stage_4c_after_patch_cleanup");
        }
    }
}

// The edge counts of the result, with a last small-patch fallback where
// edges are still open; the run's own result.
bool Conversion::postCheck(FillState& state)
{
    MeshData& mesh = m_mesh;
    std::uint64_t nm = 0, b = 0;
    // The tally of the first fill is reused only if no later step has cleared its flag:
    // overcrowded stands for the non-manifold edges and singles for the open ones. In other cases
    // the edges are counted from the mesh.
    if (state.afterFillCurrent && !mesh.vertices.empty() && !mesh.triangles.empty()) {
        nm = state.afterFill.overcrowded;
        b = state.afterFill.singles;
    } else {
        MeshInspector::detectBadEdges(mesh, nm, b);
    }
    Logger::info("Post-check: boundaryEdges=" + num(b) + ", nonManifoldEdges=" + num(nm)
        + " (non-manifold is soft at watertight stage)");
    if (b > 0) {
        const std::uint64_t accepted = detail::runSmallOpenBoundaryFallback(mesh, 0.006f * diagonal(), m_stop);
        if (accepted > 0) {
            // The accepted patches are not part of the surface the field was built from, so the
            // field is dropped and the edges are counted again.
            m_owner.orientationField.reset();
            std::uint64_t nm2 = 0, b2 = 0;
            MeshInspector::detectBadEdges(mesh, nm2, b2);
            Logger::info("Stage 5b fallback: accepted " + num(accepted) + " small open-boundary patch(es), boundary "
                + num(b) + " -> " + num(b2));
            b = b2;
            nm = nm2;
            dump("stage_5b_after_open_boundary_fallback");
        }
    }
    dump("stage_5_post_check");
    // Set only here, so the two counts below mean something just for runs that got this far; a run
    // that ended earlier leaves it false.
    m_owner.edgesCounted = true;
    m_owner.nonManifoldEdges = nm;
    m_owner.boundaryEdges = b;
    if (b > 0) {
        Logger::info("Geometric repair done, " + num(b) + " boundary edges remain");
        // The one path on which the conversion reports failure. With the gate off, open edges are
        // only logged and the voxel stage takes the mesh as it is.
        if (m_config.boundaryHardGate) {
            Logger::warning("Watertight conversion failed hard gate: boundary edges must be zero before std voxel stage");
            return false;
        }
        return true;
    }
    Logger::info("Watertight conversion successful");
    return true;
}

// Runs the stages in a fixed order: clean up, diagnose, stitch, drop stray faces, wind closed
// shells, fill, close what is left, orient by the field, count. Each stage relies on the diagnosis
// or state left by the one before it, so they cannot be reordered freely. A spent budget ends the
// run with true and leaves the mesh as far as it got, because the voxel stage goes on with it.
bool Conversion::run()
{
    progress("Diagnosing watertightness", 0.0f);
    if (!m_config.skipVertexMerge) {
        mergeCloseVertices();
    }
    if (timedOut("Pre-Stage")) {
        return true;
    }
    preStage2();
    dump("after_pre_stage_2");
    if (timedOut("Pre-Stage 2")) {
        return true;
    }

    const Clock::time_point t0 = now();
    progress("Analyzing mesh topology", 0.1f);
    // The open edges found here serve the stitching below: nothing changes
    // the mesh in between.
    std::vector<std::uint64_t> openEdges;
    m_owner.lastDiagnosis = detail::diagnoseMesh(m_mesh, m_config, m_stop, &openEdges);
    Logger::info("Stage 0: diagnose in " + std::to_string(wholeMs(now() - t0)) + "ms");
    dump("stage_0_diagnose", &m_owner.lastDiagnosis);
    if (timedOut("Stage 0")) {
        return true;
    }
    // A mesh closed from the start still gets its winding fixed and checked against the field, but
    // there is nothing to fill and no post-check, so edgesCounted stays false.
    if (m_owner.lastDiagnosis.isWatertight) {
        Logger::info("Already watertight");
        m_mesh.fixWindingOrder();
        orientAgainstField();
        return true;
    }
    turnFacesBesideRims(openEdges);
    Logger::info("Non-watertight: " + num(m_owner.lastDiagnosis.boundaryEdges) + " boundary edges, "
        + num(m_owner.lastDiagnosis.boundaryLoops.size()) + " holes");
    if (!stitchBoundary(openEdges)) {
        return true;
    }
    if (!dropFacesHungByCorners() || !turnClosedShells()) {
        return true;
    }
    // A mesh the fills close goes straight to Stage 4c.
    FillState state;
    if (!fillHoles(state)) {
        return true;
    }
    closeRemainingBoundary(state);

    // Turning faces changes no undirected edge, but the pass is not ours to
    // trust with the tally.
    if (m_config.enableNormalOrientation) {
        state.afterFillCurrent = false;
    }
    orientAgainstField();
    dump("stage_4d_after_vdb_normal_orientation");
    if (timedOut("Post-check")) {
        return true;
    }
    return postCheck(state);
}

} // namespace

bool WatertightConverter::convert(MeshData& mesh)
{
    // Clears the results of an earlier run on the same converter, so that a run ending early does
    // not leave an old field or old edge counts looking current.
    orientationField.reset();
    edgesCounted = false;
    Conversion conversion(*this, m_config, mesh);
    return conversion.run();
}

} // namespace hlv
