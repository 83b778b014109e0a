/*
 * Repairs a model one component at a time: every component is cut out and diagnosed, clean ones
 * are kept, the others are rebuilt on voxels or mended, and the pieces are joined, cleaned and
 * inspected again. One clock and one library handle serve the whole run, and a step that cannot go
 * on ends it with a status for the caller. Library options carry over from pass to pass, so the
 * steps depend on their order. The triangle key, its hash and its equality identify triangles by
 * corner positions, whatever their vertex numbers.
 */
#include "UnionParts.h"

#include "VoxelShells.h"
#include "tolvikwire/MeshShells.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

namespace repairappearance::componentunion::detail {

repairwire::Mesh subset(const repairwire::Mesh& mesh, const std::vector<std::uint32_t>& faces)
{
    repairwire::Mesh result;
    const std::size_t V = mesh.positions.size() / 3;
    // Source vertex to new vertex, 0xFFFFFFFF while unseen; a vertex shared by many faces is
    // looked up by position just once.
    std::vector<std::uint32_t> remap(V, 0xFFFFFFFFu);
    // Neither the corners nor the source's vertices can be outnumbered by distinct positions, so
    // the smaller count is enough: 2 faces of a 1000-vertex mesh ask for 6.
    graph::meshshells::PositionTable welded(std::min<std::uint64_t>(3 * faces.size(), V));
    result.indices.reserve(3 * faces.size());
    for (std::uint32_t f : faces) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = mesh.indices[3 * std::size_t(f) + k];
            if (remap[v] == 0xFFFFFFFFu) {
                const float* p = mesh.positions.data() + 3 * std::size_t(v);
                bool inserted = false;
                // The number offered is the current point count. A new position takes it and is
                // appended below; a known one returns its earlier number, so two source vertices
                // at one place end up as one.
                remap[v] = welded.numberOf(graph::meshshells::Mesh::keyOf(p[0], p[1], p[2]),
                                           std::uint32_t(result.positions.size() / 3), inserted);
                if (inserted)
                    result.positions.insert(result.positions.end(), p, p + 3);
            }
            result.indices.push_back(remap[v]);
        }
    }
    result.validate();
    return result;
}

// Sorting the corners makes the key independent of the starting corner and of the winding: two
// coincident faces that look opposite ways share a key.
TriangleKey triangleKey(const repairwire::Mesh& mesh, std::uint32_t face)
{
    std::array<std::array<float, 3>, 3> corners;
    for (int k = 0; k < 3; ++k) {
        const float* p = mesh.positions.data() + 3 * std::size_t(mesh.indices[3 * std::size_t(face) + k]);
        corners[k] = {p[0], p[1], p[2]};
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) {
        // A tie hands the decision to the next coordinate: (1, 2, 5) goes before (1, 3, 0).
        for (int i = 0; i < 3; ++i) {
            if (a[i] < b[i])
                return true;
            if (b[i] < a[i])
                return false;
        }
        return false;
    });
    TriangleKey key;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            key[3 * k + i] = corners[k][i];
    return key;
}

std::size_t TriangleHash::operator()(const TriangleKey& key) const
{
    std::uint64_t h = 0;
    for (float f : key) {
        // +0 and -0 compare equal but differ in their bits. Both hash as 0 here, since keys that
        // TriangleEqual calls equal must have equal hashes.
        const std::uint64_t v = f == 0.0f ? 0 : std::bit_cast<std::uint32_t>(f);
        h ^= v + 0x9E3779B9ull + (h << 6) + (h >> 2);
    }
    return std::size_t(h);
}

bool TriangleEqual::operator()(const TriangleKey& a, const TriangleKey& b) const
{
    for (int i = 0; i < 9; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

bool clean(const RepairDiagnosis& d)
{
    // All three check bits are required, because a zero count means nothing if its check did not
    // run: checks of 0x09 lack 0x2 and fail even with four zeros.
    return (d.checks & 0x0Bu) == 0x0Bu && d.boundaryEdges == 0 && d.nonManifoldEdges == 0 &&
           d.intersectingPairs == 0 && d.overlappingPairs == 0;
}

namespace {

// Nonzero tells the library to cancel. The library's own fraction is dropped, and an exception
// from the callback becomes a cancel rather than unwinding through the library's frames.
int libraryProgress(std::uint32_t, float, const char*, void* user)
{
    try {
        const auto* stop = static_cast<const std::function<bool(double)>*>(user);
        return (*stop)(0.0) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

} // namespace

// The function behind `stop` is kept by address and called during runs, so it has to outlive them.
// If init fails, the throw leaves no handle to release, as the destructor does not run.
Library::Library(const std::function<bool(double)>* stop)
{
    handle = repair_pipeline_init();
    if (!handle)
        throw std::bad_alloc();
    options.structSize = sizeof(RepairPipelineOptions);
    options.progress = &libraryProgress;
    options.userData = const_cast<std::function<bool(double)>*>(stop);
}

Library::~Library() { repair_pipeline_deinit(handle); }

// Only the time budget is written into the options here; action, rebuild mode and the rest stay as
// the previous pass left them, so each pass must set what it relies on.
int Library::run(const RepairMeshView* views, std::uint32_t count, std::uint32_t budgetLeftMs)
{
    RepairPipelineInput input{};
    input.structSize = sizeof(RepairPipelineInput);
    input.abiVersion = 1;
    input.meshes = views;
    input.meshCount = count;
    options.timeBudgetMs = budgetLeftMs;
    // Cleared first, so that a failed run cannot leave the previous pass's reports to be read as
    // its own.
    result = RepairPipelineResult{};
    result.structSize = sizeof(RepairPipelineResult);
    return repair_pipeline_process(handle, &input, &options, &result);
}

namespace {

// One run of the independent-components road. A step that returns a value
// ends the run with it: 0 declined (the caller goes on with another road),
// 2 stopped or out of time, 1 done.
class IndependentRepair {
public:
    // The clock starts with the object, so splitting the mesh already counts against the budget.
    // Source, components, progress and stats are held by reference and must outlive the run.
    IndependentRepair(const repairwire::Mesh& source, const std::vector<std::vector<std::uint32_t>>& components,
                      double voxelSize, std::uint32_t budgetMs, const std::function<bool(double)>& progress,
                      Stats& stats)
        : m_source(source), m_components(components), m_voxelSize(voxelSize), m_budgetMs(budgetMs),
          m_progress(progress), m_stats(stats), m_n(components.size())
    {
    }
    // m_stop refers to this object.
    IndependentRepair(const IndependentRepair&) = delete;
    IndependentRepair& operator=(const IndependentRepair&) = delete;

    unsigned run(const RepairDiagnosis& wholeDiagnosis, repairwire::Mesh& output)
    {
        if (!splitParts())
            return 2;
        Library library(&m_stop);
        m_library = &library;
        std::vector<RepairDiagnosis> diagnoses;
        if (const auto ended = inspectParts(wholeDiagnosis, diagnoses))
            return *ended;
        repairwire::Mesh joined;
        std::vector<std::uint32_t> faceComponent;
        for (std::size_t i = 0; i < m_n; ++i) {
            if (const auto ended = repairPart(i, diagnoses[i]))
                return *ended;
            if (!appendPart(i, joined, faceComponent))
                return 0;
        }
        // The road pays off only with both kinds present: three clean parts and one rebuilt go on,
        // three clean and one mended at the surface are declined. The counts add to the caller's
        // stats, so they have to come in at zero.
        if (m_stats.preserved == 0 || m_stats.rebuilt == 0)
            return 0;
        // The lookup owns the pre-clean joined mesh and its surface.
        auto owner = std::make_shared<Ownership>();
        // Copied before mendJoined, which may collapse edges: the component list has one entry per
        // face of the mesh as joined, and would no longer match the faces afterwards.
        owner->mesh = joined;
        owner->components = std::move(faceComponent);
        if (const auto ended = mendJoined(joined))
            return *ended;
        if (const auto ended = checkJoined(joined))
            return *ended;
        keepComponentLookup(std::move(owner));
        // The parts carry positions and indices only, so the colour has to be put back from the
        // source.
        joined.uniformColor = m_source.uniformColor;
        output = std::move(joined);
        // Output is already filled at this point, yet a stop here still gives 2: the caller has to
        // go by the returned value.
        return timed(1.0) ? 1 : 2;
    }

private:
    // Members are destroyed in reverse order, so the surface goes before the mesh it was built on.
    struct Ownership {
        repairwire::Mesh mesh;
        std::vector<std::uint32_t> components;
        std::unique_ptr<Surface> surface;
    };

    // False both when time is up and when the caller says stop; the steps treat the two alike and
    // end with 2. Once time is up the callback is not asked.
    bool timed(double value) const { return m_clock.elapsedMs() < m_budgetMs && m_progress(value); }

    int runPipeline(const RepairMeshView* v, std::uint32_t count)
    {
        // The callers read 4 as stopped, so a run that never started ends like one that was cut
        // short.
        int status = 4;
        // The clock is read again after the callback, which may use up time itself: the library
        // would take a budget of 0 as five minutes.
        if (m_clock.elapsedMs() < m_budgetMs && m_progress(0.05) && m_clock.elapsedMs() < m_budgetMs)
            status = m_library->run(v, count, m_clock.left(m_budgetMs));
        return status;
    }

    bool splitParts()
    {
        m_parts.reserve(m_n);
        for (std::size_t i = 0; i < m_n; ++i) {
            if (!timed(0.03 * double(i) / double(m_n)))
                return false;
            m_parts.push_back(subset(m_source, m_components[i]));
        }
        // Views are made once all parts are in place. Each sits behind its own pointer, so it does
        // not move as m_views grows, while the records copied from them form the plain array the
        // library takes.
        for (std::size_t i = 0; i < m_n; ++i) {
            m_views.push_back(std::make_unique<repairwire::Views>(m_parts[i]));
            m_partViews.push_back(m_views.back()->mesh());
            m_partViews.back().partId = i;
        }
        return true;
    }

    // The road fits only when the parts' own intersections and overlaps are
    // exactly the whole model's: none runs between two parts.
    std::optional<unsigned> inspectParts(const RepairDiagnosis& wholeDiagnosis, std::vector<RepairDiagnosis>& diagnoses)
    {
        m_library->options.action = 1;
        // No merge is needed, since subset has already welded each part. This and the check flag
        // stay set for the repair runs that follow.
        m_library->options.skipVertexMerge = 1;
        m_library->options.checkFlags = 0x08;
        const int status = runPipeline(m_partViews.data(), std::uint32_t(m_n));
        if (!timed(0.1) || status == 4 || status == 5)
            return 2;
        if (status != 0)
            return 0;
        if (m_library->result.partCount != m_n || !m_library->result.reports)
            return 0;
        diagnoses.resize(m_n);
        std::uint64_t intersections = 0, overlaps = 0;
        for (std::size_t i = 0; i < m_n; ++i) {
            diagnoses[i] = m_library->result.reports[i].before;
            // Without this check the part's counts are unknown and the sums below could not be
            // compared.
            if (!(diagnoses[i].checks & 0x08u))
                return 0;
            intersections += diagnoses[i].intersectingPairs;
            overlaps += diagnoses[i].overlappingPairs;
        }
        // Parts with 3 and 2 crossings match a whole model with 5; a whole with 6 has a pair
        // running between two parts, and the road is declined. It is also declined when there is
        // nothing crossing at all.
        if ((intersections == 0 && overlaps == 0) || intersections != wholeDiagnosis.intersectingPairs ||
            overlaps != wholeDiagnosis.overlappingPairs)
            return 0;
        return std::nullopt;
    }

    // A clean part stays as it is; one with crossings is rebuilt on voxels,
    // any other mended at the surface.
    std::optional<unsigned> repairPart(std::size_t i, const RepairDiagnosis& d)
    {
        // Parts share the range from 0.1 to 0.75: four of them start at 0.1, 0.2625, 0.425 and
        // 0.5875.
        const double at = 0.1 + 0.65 * double(i) / double(m_n);
        if (!timed(at))
            return 2;
        if (clean(d)) {
            ++m_stats.preserved;
            return std::nullopt;
        }
        // A part with 12 boundary edges and no other defect is mended with spacing 0; a single
        // non-manifold edge is enough to send it to voxels.
        const bool voxel = d.nonManifoldEdges || d.intersectingPairs || d.overlappingPairs;
        RepairPipelineOptions& options = m_library->options;
        options.action = 0;
        options.rebuildMode = voxel ? 1 : 0;
        options.appearanceMode = 0;
        const float spacing = voxel ? float(m_voxelSize) : 0.0f;
        for (float& s : options.voxelSpacing)
            s = spacing;
        const int status = runPipeline(&m_partViews[i], 1);
        if (!timed(at) || status == 4 || status == 5)
            return 2;
        const RepairPipelineResult& r = m_library->result;
        // One part that does not come out clean declines the whole road; there is no falling back
        // to its unrepaired form.
        if (status != 0 || r.partCount != 1 || !r.parts || !r.reports || !clean(r.reports[0].after))
            return 0;
        repairwire::Mesh repaired;
        // Copied out because the next run clears the result record.
        repaired.copy(r.parts[0]);
        if (voxel) {
            // The rebuilt shells are cleaned like every voxel result.
            ShellStats shellStats;
            // The original part is still needed here as the source that tiny shells are compared
            // with, so m_parts[i] is replaced only afterwards.
            if (!postprocessVoxelShells(m_parts[i], repaired, options.voxelSpacing, d.shells,
                                        [&](double) { return timed(at); }, shellStats))
                return 2;
            ++m_stats.rebuilt;
        } else {
            ++m_stats.locallyRepaired;
        }
        m_parts[i] = std::move(repaired);
        return std::nullopt;
    }

    // Moves part i into joined, each of its faces tagged with i; false when
    // the vertices no longer fit 32-bit indices.
    bool appendPart(std::size_t i, repairwire::Mesh& joined, std::vector<std::uint32_t>& faceComponent)
    {
        repairwire::Mesh& part = m_parts[i];
        const std::uint64_t base = joined.positions.size() / 3;
        // With exactly 0xFFFFFFFF vertices the highest index is 0xFFFFFFFE, which keeps 0xFFFFFFFF
        // free as the marker for none.
        if (base + part.positions.size() / 3 > 0xFFFFFFFFull)
            return false;
        joined.positions.insert(joined.positions.end(), part.positions.begin(), part.positions.end());
        for (std::uint32_t v : part.indices)
            joined.indices.push_back(std::uint32_t(v + base));
        faceComponent.insert(faceComponent.end(), part.indices.size() / 3, std::uint32_t(i));
        // Swapping with an empty vector gives the memory back, which clear() need not do, so the
        // parts shrink away as the joined mesh grows.
        std::vector<float>().swap(part.positions);
        std::vector<std::uint32_t>().swap(part.indices);
        return true;
    }

    // Where rebuilt and preserved parts meet: the topology pass, then the
    // near contacts pulled apart.
    std::optional<unsigned> mendJoined(repairwire::Mesh& joined)
    {
        const float spacing[3] = {float(m_voxelSize), float(m_voxelSize), float(m_voxelSize)};
        TopologyStats topologyStats;
        if (!topology::clean(joined, spacing, [&](double) { return timed(0.76); }, topologyStats))
            return 2;
        std::printf("REPAIR_INDEPENDENT_TOPOLOGY collapsed=%llu rejected=%llu committed=%u rolled_back=%u\n",
                    static_cast<unsigned long long>(topologyStats.collapsedEdges),
                    static_cast<unsigned long long>(topologyStats.rejectedEdges), unsigned(topologyStats.committed),
                    unsigned(topologyStats.rolledBack));
        std::fflush(stdout);

        ContactSeparationStats contacts;
        if (!separateNearContacts(joined, [&](double) { return timed(0.78); }, contacts))
            return 2;
        std::printf("REPAIR_INDEPENDENT_CONTACTS separated=%llu unresolved=%llu max_displacement_mm=%.9g\n",
                    static_cast<unsigned long long>(contacts.separated),
                    static_cast<unsigned long long>(contacts.unresolved), contacts.maxDisplacementMm);
        std::fflush(stdout);
        // A contact that could not be pulled apart declines the road, before the last inspection
        // is paid for.
        if (contacts.unresolved != 0)
            return 0;
        return std::nullopt;
    }

    std::optional<unsigned> checkJoined(const repairwire::Mesh& joined)
    {
        const repairwire::Views joinedView(joined);
        m_library->options.action = 1;
        // Merging is turned on again: subset welded within each part only, so equal points of two
        // parts may still be separate.
        m_library->options.skipVertexMerge = 0;
        m_library->options.rebuildMode = 0;
        const int status = runPipeline(&joinedView.mesh(), 1);
        if (!timed(0.8) || status == 4 || status == 5)
            return 2;
        const RepairPipelineResult& r = m_library->result;
        if (status == 0 && r.partCount == 1 && r.reports && clean(r.reports[0].before))
            return std::nullopt;
        if (status == 0 && r.reports) {
            const RepairDiagnosis& d = r.reports[0].before;
            std::printf("REPAIR_INDEPENDENT_REJECTED boundary=%llu non_manifold=%llu intersections=%llu "
                        "overlaps=%llu\n",
                        static_cast<unsigned long long>(d.boundaryEdges),
                        static_cast<unsigned long long>(d.nonManifoldEdges),
                        static_cast<unsigned long long>(d.intersectingPairs),
                        static_cast<unsigned long long>(d.overlappingPairs));
            std::fflush(stdout);
        }
        return 0;
    }

    // The appearance pass asks which part a point of the result came from.
    void keepComponentLookup(std::shared_ptr<Ownership> owner)
    {
        owner->surface = std::make_unique<Surface>(owner->mesh, [&](double) { return timed(0.95); }, nullptr, false);
        // The lambda shares ownership, so mesh, surface and list live on in the stats after this
        // object is gone. The answer is the part's index in the components list, or 0xFFFFFFFF
        // where no face is found.
        m_stats.guide.componentAt = [owner](double x, double y, double z) -> std::uint32_t {
            const Hit h = owner->surface->find({x, y, z}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, 0xFFFFFFFFu);
            return h.face == 0xFFFFFFFFu ? 0xFFFFFFFFu : owner->components[h.face];
        };
        m_stats.used = 1;
    }

    const repairwire::Mesh& m_source;
    const std::vector<std::vector<std::uint32_t>>& m_components;
    const double m_voxelSize;
    const std::uint32_t m_budgetMs;
    const std::function<bool(double)>& m_progress;
    Stats& m_stats;
    const std::size_t m_n;
    const Clock m_clock;
    // The library keeps this member's address for its callback, which is why the object may not be
    // copied.
    const std::function<bool(double)> m_stop = [this](double) { return timed(0.05); };
    // Points at a local of run() and is valid only during that call.
    Library* m_library = nullptr;
    std::vector<repairwire::Mesh> m_parts;
    std::vector<std::unique_ptr<repairwire::Views>> m_views;
    std::vector<RepairMeshView> m_partViews;
};

} // namespace

// Each call has its own clock, parts and library handle. Only faces listed in `components` reach
// the output; a face in none of them is lost.
unsigned repairIndependent(const repairwire::Mesh& source, repairwire::Mesh& output,
                           const std::vector<std::vector<std::uint32_t>>& components,
                           const RepairDiagnosis& wholeDiagnosis, double voxelSize, std::uint32_t budgetMs,
                           const std::function<bool(double)>& progress, Stats& stats)
{
    return IndependentRepair(source, components, voxelSize, budgetMs, progress, stats).run(wholeDiagnosis, output);
}

} // namespace repairappearance::componentunion::detail
