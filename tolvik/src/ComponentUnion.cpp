// The voxel road of the component union: per-component level sets, their
// CSG union, the label grid, the seam mask and the contouring. The only unit
// of the worker that includes OpenVDB.
#include "UnionParts.h"

#include "VdbGrids.h"
#include <openvdb/tools/ChangeBackground.h>
#include <openvdb/tools/Composite.h>
#include <openvdb/tools/MeshToVolume.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <openvdb/util/NullInterrupter.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace repairappearance::componentunion {

namespace detail {

namespace {

// Polled by the mesh-to-volume conversion from its own worker threads as
// well as from the calling thread: the stop answer is latched for all.
// Handed over as OpenVDB's interrupter base, the conversion is libopenvdb's
// compiled one; with this type it would be compiled again here.
class Interrupter : public openvdb::util::NullInterrupter {
public:
    // Published with release: the pool threads that poll it learn of it
    // through the task hand-off only.
    explicit Interrupter(const std::function<bool(double)>& report)
    {
        progress.store(&report, std::memory_order_release);
    }
    // Once any thread has been told to stop, each later poll also returns true, even if the report
    // function would by then say go on. The value 0.0 is only a placeholder for the poll.
    bool wasInterrupted(int = -1) override
    {
        if (!(*progress.load(std::memory_order_acquire))(0.0)) {
            latch.store(true);
            return true;
        }
        return latch.load();
    }
    // Lets the caller tell a finished conversion from one cut short, which may still hand back a
    // grid.
    bool latched() const { return latch.load(); }

private:
    std::atomic<const std::function<bool(double)>*> progress{nullptr};
    std::atomic<bool> latch{false};
};

// Returns corner k (0 to 2) of face f. The face number is widened before the multiplication, so 3
// * f cannot wrap at 32 bits.
Point corner(const repairwire::Mesh& m, std::uint32_t f, int k)
{
    const float* p = m.positions.data() + 3 * std::size_t(m.indices[3 * std::size_t(f) + k]);
    return {p[0], p[1], p[2]};
}

// Walks each triangle edge that has no neighbour, or whose neighbour's normal agrees by less than
// 0.75, and switches on the voxels around it. Building the neighbour table takes the first 0.3 of
// the progress, the walk the rest. Smooth edges leave no mark, so flat areas stay free for coarse
// meshing.
openvdb::BoolGrid::Ptr seamMask(const repairwire::Mesh& mesh, const openvdb::math::Transform& transform,
                                const std::function<bool(double)>& progress)
{
    auto surface = std::make_unique<Surface>(mesh, [&](double x) { return progress(0.3 * x); }, nullptr, true);
    openvdb::BoolGrid::Ptr mask = openvdb::BoolGrid::create(false);
    mask->setTransform(transform.copy());
    auto access = mask->getAccessor();
    const std::uint32_t F = std::uint32_t(mesh.indices.size() / 3);
    for (std::uint32_t c = 0; c < F; ++c) {
        const double d = 0.3 + 0.7 * double(c) / double(F);
        if (c % 256 == 0 && !progress(d))
            throw Interrupted{};
        const Point p0 = corner(mesh, c, 0), p1 = corner(mesh, c, 1), p2 = corner(mesh, c, 2);
        const Point u{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, v{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
        const Point n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t across = surface->neighbour(c, k);
            if (across != Surface::none && surface->normalAgreement(across, n) >= 0.75)
                continue;
            const Point a = corner(mesh, c, k), b = corner(mesh, c, (k + 1) % 3);
            const openvdb::Vec3d A = transform.worldToIndex(openvdb::Vec3d(a.x, a.y, a.z));
            const openvdb::Vec3d B = transform.worldToIndex(openvdb::Vec3d(b.x, b.y, b.z));
            // Two steps per voxel of edge length, so no voxel along the edge is jumped over: a
            // length of 2.3 voxels gives ceil(4.6) = 5 steps of 0.46. An edge of zero length gives
            // count 0 and one sample at A.
            const std::uint64_t count = std::uint64_t(std::ceil(2 * (B - A).length()));
            for (std::uint64_t j = 0; j <= count; ++j) {
                // A single long edge can take many samples, so the stop is polled inside the edge
                // as well as between faces.
                if (j % 4096 == 0 && !progress(d))
                    throw Interrupted{};
                const double t = count == 0 ? 0.0 : double(j) / double(count);
                const openvdb::Vec3d P = A + (B - A) * t;
                // Rounds to the nearest voxel, also below zero: 2.6 becomes 3 and -1.6 becomes -2.
                // A plain cast would pull negative values towards zero.
                const openvdb::Coord C(std::int32_t(std::floor(P.x() + 0.5)), std::int32_t(std::floor(P.y() + 0.5)),
                                       std::int32_t(std::floor(P.z() + 0.5)));
                // Each sample marks a block of 5 x 5 x 5 voxels, two on either side of the centre
                // one.
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dz = -2; dz <= 2; ++dz)
                            access.setValueOn(C.offsetBy(dx, dy, dz), true);
            }
        }
    }
    return mask;
}

// The mesher winds its polygons inward (negative volume for a level set
// that is negative inside); the result is wound outward, each quad split
// along its q0-q2 diagonal.
repairwire::Mesh contour(const openvdb::FloatGrid& grid, double adaptivity, const openvdb::BoolGrid::Ptr& mask)
{
    // Meshes the zero level of the distance field. Adaptivity 0 merges nothing; larger values let
    // flat regions share bigger polygons, except where the mask is on.
    openvdb::tools::VolumeToMesh mesher(0.0, adaptivity, true);
    if (mask)
        mesher.setAdaptivityMask(mask->treePtr());
    mesher(grid);
    repairwire::Mesh result;
    result.positions.reserve(3 * mesher.pointListSize());
    for (std::size_t i = 0; i < mesher.pointListSize(); ++i) {
        const openvdb::Vec3s& p = mesher.pointList()[i];
        result.positions.insert(result.positions.end(), {p.x(), p.y(), p.z()});
    }
    std::size_t indexCount = 0;
    // Three indices per triangle and six per quad, so 10 triangles and 4 quads reserve 54.
    for (std::size_t i = 0; i < mesher.polygonPoolListSize(); ++i)
        indexCount += 3 * mesher.polygonPoolList()[i].numTriangles() + 6 * mesher.polygonPoolList()[i].numQuads();
    result.indices.reserve(indexCount);
    for (std::size_t i = 0; i < mesher.polygonPoolListSize(); ++i) {
        const openvdb::tools::PolygonPool& pool = mesher.polygonPoolList()[i];
        for (std::size_t t = 0; t < pool.numTriangles(); ++t) {
            const openvdb::Vec3I& tri = pool.triangle(t);
            result.indices.insert(result.indices.end(), {tri[0], tri[2], tri[1]});
        }
        for (std::size_t q = 0; q < pool.numQuads(); ++q) {
            const openvdb::Vec4I& quad = pool.quad(q);
            // Swapping the last two corners flips the winding. A quad 0, 1, 2, 3 becomes the
            // triangles 0, 2, 1 and 0, 3, 2, which run the same way round as the flipped triangles
            // above.
            result.indices.insert(result.indices.end(), {quad[0], quad[2], quad[1], quad[0], quad[3], quad[2]});
        }
    }
    result.validate();
    return result;
}

// Converts a mesh to a narrow-band distance grid. A closed mesh gives signed distances, negative
// inside; a sheet has no inside, so it gets unsigned ones, which addComponent must shift before
// they can join a union.
openvdb::FloatGrid::Ptr levelSet(const repairwire::Mesh& mesh, const openvdb::math::Transform& transform,
                                 Interrupter& interrupter, bool sheet)
{
    std::vector<openvdb::Vec3s> points(mesh.positions.size() / 3);
    for (std::size_t v = 0; v < points.size(); ++v) {
        // The adapter expects points in index space, where one unit is one voxel, so they are
        // transformed here and not by the conversion.
        const openvdb::Vec3d p = transform.worldToIndex(
            openvdb::Vec3d(mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]));
        points[v] = openvdb::Vec3s(float(p.x()), float(p.y()), float(p.z()));
    }
    std::vector<openvdb::Vec3I> triangles(mesh.indices.size() / 3);
    for (std::size_t t = 0; t < triangles.size(); ++t)
        triangles[t] = openvdb::Vec3I(mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]);
    // The adapter refers to both vectors without copying them, so they have to stay alive and
    // unchanged until the conversion returns.
    const openvdb::tools::QuadAndTriangleDataAdapter<openvdb::Vec3s, openvdb::Vec3I> adapter(points, triangles);
    // A sheet gets one voxel more because addComponent later subtracts one: 4 - 1 leaves the same
    // outer band of 3 voxels that closed shells have.
    const float width = sheet ? 4.0f : 3.0f;
    return openvdb::tools::meshToVolume<openvdb::FloatGrid>(
        static_cast<openvdb::util::NullInterrupter&>(interrupter), adapter, transform, width, width,
        sheet ? openvdb::tools::UNSIGNED_DISTANCE_FIELD : 0);
}

} // namespace

// Lists the coordinates of the voxels that seamMask switches on for a grid of this voxel size. A
// stop leaves as Interrupted, thrown by seamMask, and not as a short list.
std::vector<std::array<int, 3>> seamMaskVoxels(const repairwire::Mesh& mesh, double voxelSize,
                                               const std::function<bool(double)>& progress)
{
    openvdb::initialize();
    const auto transform = openvdb::math::Transform::createLinearTransform(voxelSize);
    const auto mask = seamMask(mesh, *transform, progress);
    std::vector<std::array<int, 3>> voxels;
    // Tiles are passed over, since their coordinate would stand for a whole block of voxels and
    // not for one.
    for (auto it = mask->cbeginValueOn(); it; ++it)
        if (it.isVoxelValue() && *it)
            voxels.push_back({it.getCoord().x(), it.getCoord().y(), it.getCoord().z()});
    return voxels;
}

// Converts a mesh to a level set and straight back to a surface, with no stop and no time limit.
// The mesh must be closed, because the signed conversion needs an inside.
repairwire::Mesh levelSetContour(const repairwire::Mesh& closed, double voxelSize, double adaptivity)
{
    openvdb::initialize();
    const auto transform = openvdb::math::Transform::createLinearTransform(voxelSize);
    // The interrupter keeps only the address of this function, so it has to be a named object that
    // outlives the conversion; a lambda passed directly would become a temporary that dies too
    // early.
    const std::function<bool(double)> go = [](double) { return true; };
    Interrupter interrupter(go);
    const auto grid = levelSet(closed, *transform, interrupter, false);
    return contour(*grid, adaptivity, nullptr);
}

} // namespace detail

using namespace detail;

namespace {

// A step either lets the run go on (no answer) or ends it with the answer
// `rebuild` gives: 0 declined, 1 rebuilt, 2 stopped.
using Answer = std::optional<unsigned>;
constexpr unsigned declined = 0;
constexpr unsigned rebuilt = 1;
constexpr unsigned stopped = 2;

using FaceKeys = std::unordered_set<TriangleKey, TriangleHash, TriangleEqual>;

// The state the steps of one rebuild share: the budget clock, the progress
// that only goes up, the library handle, the shells and the grids built
// component by component. Holds references to itself: never copied.
class UnionRun {
public:
    // Keeps references to the source, the progress function and the stats, so all three must
    // outlive the run.
    UnionRun(const repairwire::Mesh& source, double voxelSize, std::uint32_t budgetMs,
             const std::function<bool(double)>& progress, Stats& stats)
        : m_source(source), m_voxelSize(voxelSize), m_budgetMs(budgetMs), m_progress(progress), m_stats(stats)
    {
    }
    UnionRun(const UnionRun&) = delete;
    UnionRun& operator=(const UnionRun&) = delete;

    unsigned run(repairwire::Mesh& output);

private:
    // Reports v, or the highest value so far if v is lower, and returns false once the budget is
    // spent or the caller asks to stop. The steps below turn that false into stopped.
    bool timed(double v);
    std::function<bool(double)> scaled(double base, double span);
    // Runs the library on one mesh within the time that is left and returns its status. Callers
    // read 4 and 5 as stopped and other non-zero values as a failure.
    int runLibrary(const repairwire::Mesh& mesh, int action);

    Answer screenShells();
    Answer findCrossings();
    Answer listComponents();
    Answer tryIndependentRepair(repairwire::Mesh& output);
    Answer uniteComponents();
    // Replaces mesh with its repaired form, or leaves the open faces and sets sheet.
    Answer closeOpenShell(std::size_t i, repairwire::Mesh& mesh, bool& sheet);
    Answer keyFaces(const repairwire::Mesh& mesh, FaceKeys& keys);
    Answer gatherCaps(const FaceKeys& keys, const repairwire::Mesh& mesh, repairwire::Mesh& caps);
    Answer judgeCaps(const repairwire::Mesh& caps, bool& accepted);
    Answer addComponent(std::size_t i, const repairwire::Mesh& mesh, bool sheet);
    Answer labelNearerVoxels(std::size_t i, const openvdb::FloatGrid& grid);
    Answer contourAdaptively(repairwire::Mesh& candidate);
    Answer markSeams(openvdb::BoolGrid& mask);
    Answer contourUniformly(repairwire::Mesh& candidate);
    void finish(repairwire::Mesh& candidate, repairwire::Mesh& output);

    const repairwire::Mesh& m_source;
    const double m_voxelSize;
    const std::uint32_t m_budgetMs;
    const std::function<bool(double)>& m_progress;
    Stats& m_stats;
    const Clock m_clock;
    std::atomic<double> m_reported{0.0};
    std::mutex m_reporting;
    // Polls for a stop without moving the progress; the argument is ignored. It serves loops and
    // calls that have no progress range of their own.
    const std::function<bool(double)> m_current = [this](double) { return timed(m_reported.load()); };
    // Handed to the library for all its runs. After the progress has passed 0.1 this value no
    // longer shows: at 0.72 the caller is told 0.72 again.
    const std::function<bool(double)> m_constant = [this](double) { return timed(0.1); };

    std::optional<graph::meshshells::Mesh> m_shells;
    bool m_anyOpen = false;
    // Holds the address of m_constant, which is declared earlier and is therefore destroyed later.
    std::unique_ptr<Library> m_library;
    RepairDiagnosis m_whole{};
    // Filled together with m_limit, and only when some shell is open; judgeCaps is their reader.
    std::vector<VisibleSample> m_samples;
    double m_limit = 0;
    // Face numbers of each shell, indexed like m_shells->shells. The same index serves as
    // component number in the labels and in the guide.
    std::vector<std::vector<std::uint32_t>> m_lists;
    openvdb::math::Transform::Ptr m_transform;
    // The component number of each voxel, or -1 where no component has claimed it.
    openvdb::Int32Grid::Ptr m_labels;
    // Null until the first component is added.
    openvdb::FloatGrid::Ptr m_united;
};

// Raised atomically: the conversion's worker threads report too.
bool UnionRun::timed(double v)
{
    double current = m_reported.load();
    // A failed exchange reloads current, so the loop ends as soon as this thread has stored v or
    // another has stored something at least as high. With 0.5 stored, a report of 0.3 changes
    // nothing.
    while (v > current && !m_reported.compare_exchange_weak(current, v)) {
    }
    // Checked before the callback, so a spent budget stops the run without another report.
    if (m_clock.elapsedMs() >= m_budgetMs)
        return false;
    // One thread at a time calls the callback. The value is read again under the lock, so the
    // reported numbers never go down even when threads arrive out of order.
    const std::lock_guard<std::mutex> lock(m_reporting);
    return m_progress(m_reported.load());
}

// Maps a step's own 0 to 1 onto its share of the whole: scaled(0.16, 0.54) turns 0.5 into 0.43.
// The result refers to this run and must not outlive it.
std::function<bool(double)> UnionRun::scaled(double base, double span)
{
    return std::function<bool(double)>([this, base, span](double x) { return timed(base + span * x); });
}

int UnionRun::runLibrary(const repairwire::Mesh& mesh, int action)
{
    const repairwire::Views view(mesh);
    // Callers pass 1 when they want only the diagnosis in reports and 0 when they want repaired
    // parts. The other options stay as the calling steps have set them.
    m_library->options.action = action;
    const std::uint32_t left = m_clock.left(m_budgetMs);
    // With no time left the library is not started; 4 makes the callers stop, as they do for that
    // status from the library itself.
    return left == 0 ? 4 : m_library->run(&view.mesh(), 1, left);
}

// The order of the steps is fixed: each one fills members that later ones read, from the shells
// through the library, the face lists and the united grid to the labels. An empty answer means go
// on; the first real answer ends the run.
unsigned UnionRun::run(repairwire::Mesh& output)
{
    try {
        if (const Answer answer = screenShells())
            return *answer;
        if (const Answer answer = findCrossings())
            return *answer;
        if (const Answer answer = listComponents())
            return *answer;
        if (const Answer answer = tryIndependentRepair(output))
            return *answer;
        if (const Answer answer = uniteComponents())
            return *answer;
        if (!timed(0.72))
            return stopped;
        repairwire::Mesh candidate;
        // When any shell was kept as a sheet, adaptive meshing is skipped; adaptiveAccepted is
        // then not set and contourUniformly does the meshing.
        if (m_stats.surfaceShells == 0)
            if (const Answer answer = contourAdaptively(candidate))
                return *answer;
        // No later step calls the library, so its memory is given back before the uniform contour,
        // which yields the larger mesh.
        m_library.reset();
        if (const Answer answer = contourUniformly(candidate))
            return *answer;
        finish(candidate, output);
        return rebuilt;
    } catch (const graph::meshshells::Interrupted&) {
        return stopped;
    } catch (const Interrupted&) {
        return stopped;
    }
}

// Every shell must be a consistently wound, manifold, positive solid or an
// open sheet outside all others for the union to stand for the model.
Answer UnionRun::screenShells()
{
    const std::uint64_t V = m_source.positions.size() / 3;
    auto position = [&](std::uint64_t v) {
        const float* p = m_source.positions.data() + 3 * v;
        return std::array<float, 3>{p[0], p[1], p[2]};
    };
    // A zero-area face makes its shell unfit for the union below: such a
    // model is turned down before its shells are built.
    if (!timed(0.0))
        return stopped;
    if (graph::meshshells::Mesh::anyZeroArea(m_source.positions, m_source.indices))
        return declined;
    // Takes the first 0.08 of the progress; a stop during the build arrives as an exception, which
    // run turns into stopped.
    m_shells.emplace(V, m_source.indices, position, true, scaled(0, 0.08));
    const std::size_t n = m_shells->shells.size();
    // A single shell has nothing to be united with, and more than 1024 are turned down before any
    // grid is built.
    if (n < 2 || n > 1024)
        return declined;
    for (const auto& shell : m_shells->shells) {
        // Written as a negation so that a volume that is not a number is declined too.
        if (!shell.oriented || shell.nonManifoldEdges || shell.degenerateTriangles || !(shell.volume > 0))
            return declined;
        // Declines a valid shell at depth 1 or 3, while depths 0 and 2 pass. Added to a union as a
        // solid of its own, a shell nested at an odd depth would vanish in the one around it.
        if (shell.valid() && shell.depth % 2 == 1)
            return declined;
        // One open shell is enough to make listComponents gather the visibility samples.
        m_anyOpen = m_anyOpen || !shell.closed;
    }
    return std::nullopt;
}

// Shells that neither cross nor overlap need no union.
Answer UnionRun::findCrossings()
{
    m_library = std::make_unique<Library>(&m_constant);
    if (!timed(0.08))
        return stopped;
    m_library->options.skipVertexMerge = 1;
    // Asks for the crossing and overlap counts. The same bit is tested in the answer below, so
    // that counts that were never taken are not read as zero.
    m_library->options.checkFlags = 0x08;
    const int status = runLibrary(m_source, 1);
    if (!timed(0.12) || status == 4 || status == 5)
        return stopped;
    if (status != 0 || !m_library->result.reports || m_library->result.partCount < 1)
        return declined;
    // Kept for tryIndependentRepair, which needs the diagnosis of the whole model.
    m_whole = m_library->result.reports[0].before;
    if (!(m_whole.checks & 0x08u) || (m_whole.intersectingPairs == 0 && m_whole.overlappingPairs == 0))
        return declined;
    return std::nullopt;
}

Answer UnionRun::listComponents()
{
    const std::size_t n = m_shells->shells.size();
    const std::uint32_t F = std::uint32_t(m_source.indices.size() / 3);
    m_stats.components = n;
    m_stats.guide.faceComponents = m_shells->triangleShell;
    // All components start as solids; closeOpenShell sets the entry to 1 for a shell that stays a
    // sheet.
    m_stats.guide.surfaceComponents.assign(n, 0);
    if (m_anyOpen &&
        !visibleSourceSamples(m_source, m_stats.guide.faceComponents, scaled(0.12, 0.04), m_samples, m_limit))
        return stopped;
    m_lists.resize(n);
    // Turns the face-to-shell table round: shells {0, 1, 0} give the lists {0, 2} and {1}. Faces
    // stay in ascending order within each list.
    for (std::uint32_t f = 0; f < F; ++f)
        m_lists[m_shells->triangleShell[f]].push_back(f);
    return std::nullopt;
}

// Components that can be repaired one by one keep their own surfaces; the
// stats of a declined attempt are dropped.
Answer UnionRun::tryIndependentRepair(repairwire::Mesh& output)
{
    Stats scratch = m_stats;
    // Uses the same range, 0.16 to 0.70, as uniteComponents. After a declined attempt the progress
    // therefore stands still until the union has caught up with it.
    const unsigned independent = repairIndependent(m_source, output, m_lists, m_whole, m_voxelSize,
                                                   m_clock.left(m_budgetMs), scaled(0.16, 0.54), scratch);
    if (independent == 1) {
        m_stats = std::move(scratch);
        return rebuilt;
    }
    if (independent == 2)
        return stopped;
    return std::nullopt;
}

Answer UnionRun::uniteComponents()
{
    openvdb::initialize();
    m_transform = openvdb::math::Transform::createLinearTransform(m_voxelSize);
    // The background of -1 means no component, since component numbers start at 0.
    m_labels = openvdb::Int32Grid::create(-1);
    m_labels->setTransform(m_transform->copy());
    const std::size_t n = m_shells->shells.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With 4 shells, the third one (i = 2) starts at 0.16 + 0.54 * 0.5 = 0.43.
        if (!timed(0.16 + 0.54 * double(i) / double(n)))
            return stopped;
        repairwire::Mesh mesh = subset(m_source, m_lists[i]);
        bool sheet = false;
        if (!m_shells->shells[i].closed)
            if (const Answer answer = closeOpenShell(i, mesh, sheet))
                return answer;
        if (const Answer answer = addComponent(i, mesh, sheet))
            return answer;
    }
    return std::nullopt;
}

// An open shell is closed by the library when the caps it adds stay out of
// sight of the model's surface; otherwise it joins the union as a thin sheet.
Answer UnionRun::closeOpenShell(std::size_t i, repairwire::Mesh& mesh, bool& sheet)
{
    // Needed twice: its faces tell caps from original surface, and it takes the place of the
    // repaired mesh if the caps are rejected.
    repairwire::Mesh unrepaired = mesh;
    FaceKeys keys;
    if (const Answer answer = keyFaces(unrepaired, keys))
        return answer;
    if (!m_current(0))
        return stopped;
    const int status = runLibrary(mesh, 0);
    if (!m_current(0) || status == 4 || status == 5)
        return stopped;
    const RepairPipelineResult& r = m_library->result;
    // A repair that leaves boundary edges gives no closed solid to convert, so the whole rebuild
    // is declined.
    if (status != 0 || !r.reports || !r.parts || r.partCount < 1 || r.reports[0].after.boundaryEdges > 0)
        return declined;
    repairwire::Mesh repaired;
    repaired.copy(r.parts[0]);
    mesh = std::move(repaired);
    // Counted before the caps are judged, so shells that end up as sheets are included.
    ++m_stats.locallyRepaired;

    repairwire::Mesh caps;
    if (const Answer answer = gatherCaps(keys, mesh, caps))
        return answer;
    const std::uint64_t capTriangles = caps.indices.size() / 3;
    // A repair that added no faces has nothing to judge and is taken as it is.
    bool accepted = true;
    if (capTriangles > 0)
        if (const Answer answer = judgeCaps(caps, accepted))
            return answer;
    // Rejected caps would alter the visible shape, so the shell goes back to its open faces.
    // Raising surfaceShells also switches off adaptive meshing for the whole run.
    if (!accepted) {
        ++m_stats.surfaceShells;
        m_stats.rejectedCapTriangles += capTriangles;
        m_stats.guide.surfaceComponents[i] = 1;
        mesh = std::move(unrepaired);
        sheet = true;
    } else {
        auto& guideCaps = m_stats.guide.caps;
        const std::uint32_t base = std::uint32_t(guideCaps.positions.size() / 3);
        guideCaps.positions.insert(guideCaps.positions.end(), caps.positions.begin(), caps.positions.end());
        // Cap indices start at 0 for each shell and are shifted behind the points already
        // gathered: with 6 points present, 0, 1, 2 become 6, 7, 8.
        for (std::uint32_t v : caps.indices)
            guideCaps.indices.push_back(v + base);
        // One entry per cap triangle, the count that transfer requires of its guide.
        m_stats.guide.capComponents.insert(m_stats.guide.capComponents.end(), capTriangles, std::uint32_t(i));
    }
    return std::nullopt;
}

Answer UnionRun::keyFaces(const repairwire::Mesh& mesh, FaceKeys& keys)
{
    const std::uint32_t faces = std::uint32_t(mesh.indices.size() / 3);
    keys.reserve(faces);
    for (std::uint32_t f = 0; f < faces; ++f) {
        if (f % 8192 == 0 && !m_current(0))
            return stopped;
        keys.insert(triangleKey(mesh, f));
    }
    return std::nullopt;
}

// The faces the repair added, unwelded.
Answer UnionRun::gatherCaps(const FaceKeys& keys, const repairwire::Mesh& mesh, repairwire::Mesh& caps)
{
    const std::uint32_t repairedFaces = std::uint32_t(mesh.indices.size() / 3);
    for (std::uint32_t f = 0; f < repairedFaces; ++f) {
        if (f % 8192 == 0 && !m_current(0))
            return stopped;
        // Any face whose key is not among the original ones counts as a cap.
        if (keys.count(triangleKey(mesh, f)))
            continue;
        // Point numbers are 32 bits wide, so the list is refused before a number could reach
        // 0xFFFFFFFF.
        repairwire::require(caps.positions.size() / 3 + 3 < 0xFFFFFFFFull);
        for (int k = 0; k < 3; ++k) {
            const float* p = mesh.positions.data() + 3 * std::size_t(mesh.indices[3 * std::size_t(f) + k]);
            // Pushed before the point itself, so the current point count is exactly the new
            // point's number.
            caps.indices.push_back(std::uint32_t(caps.positions.size() / 3));
            caps.positions.insert(caps.positions.end(), p, p + 3);
        }
    }
    return std::nullopt;
}

// Caps are accepted when they barely move what the model shows.
Answer UnionRun::judgeCaps(const repairwire::Mesh& caps, bool& accepted)
{
    const Surface capSurface(caps, m_current, nullptr, false);
    VisibilityStats visibility;
    if (!visibilityDeviation(capSurface, m_samples, m_shells->shells.size(), m_limit, m_voxelSize, m_current,
                             visibility, 0xFFFFFFFFu, false, nullptr))
        return stopped;
    // If no sample was projected, the fraction says nothing about the caps and they are rejected.
    // Otherwise a worst fraction of 0.008 passes and 0.02 does not.
    accepted = visibility.projected != 0 && visibility.worstFraction <= 0.01;
    return std::nullopt;
}

// A sheet's unsigned distance, moved in by a voxel, is a level set of a
// slab around it.
Answer UnionRun::addComponent(std::size_t i, const repairwire::Mesh& mesh, bool sheet)
{
    const float vs = float(m_voxelSize);
    Interrupter interrupter(m_current);
    openvdb::FloatGrid::Ptr grid = levelSet(mesh, *m_transform, interrupter, sheet);
    if (sheet && grid && !interrupter.latched()) {
        std::uint64_t steps = 0;
        for (auto it = grid->tree().beginValueOn(); it; ++it) {
            if (steps++ % 16384 == 0 && !m_current(0))
                return stopped;
            // With voxels of 0.5, a voxel on the sheet goes from 0 to -0.5 and one at distance 0.5
            // goes to 0. The zero level thus lies one voxel to each side, and the slab is two
            // voxels thick.
            it.setValue(*it - vs);
        }
        // The voxels outside the band still hold the old background of 4 voxels. Lowering it to 3
        // matches the grids of closed shells, with which this one is combined.
        openvdb::tools::changeBackground(grid->tree(), 3 * vs, true, 32);
        grid->setGridClass(openvdb::GRID_LEVEL_SET);
    }
    // An interrupted conversion can return an incomplete grid, so the latch is checked along with
    // the pointer.
    if (interrupter.latched() || !grid || !m_current(0))
        return stopped;
    // Must come before the union: it compares the new grid with the old union, and csgUnion
    // changes the one and empties the other.
    if (const Answer answer = labelNearerVoxels(i, *grid))
        return answer;
    if (m_united)
        openvdb::tools::csgUnion(*m_united, *grid, true, false);
    else
        m_united = grid;
    return std::nullopt;
}

// Each voxel is labelled with the component nearest to it so far.
Answer UnionRun::labelNearerVoxels(std::size_t i, const openvdb::FloatGrid& grid)
{
    auto labelAccess = m_labels->getAccessor();
    // Stays null for the first component, which then labels all its active voxels.
    std::unique_ptr<openvdb::FloatGrid::ConstAccessor> unionAccess;
    if (m_united)
        unionAccess = std::make_unique<openvdb::FloatGrid::ConstAccessor>(m_united->getConstAccessor());
    std::uint64_t steps = 0;
    for (auto it = grid.cbeginValueOn(); it; ++it) {
        if (steps++ % 16384 == 0 && !m_current(0))
            return stopped;
        if (!it.isVoxelValue())
            continue;
        const openvdb::Coord xyz = it.getCoord();
        // The distances are signed, so inside two solids the voxel goes to the one it lies deeper
        // in: -0.6 takes it over from -0.3. On a tie the earlier component keeps it.
        if (unionAccess && unionAccess->getValue(xyz) <= *it)
            continue;
        labelAccess.setValue(xyz, std::int32_t(i));
    }
    return std::nullopt;
}

// Adaptive meshing away from the seams where components meet, kept only
// when the library finds the result clean.
Answer UnionRun::contourAdaptively(repairwire::Mesh& candidate)
{
    const float vs = float(m_voxelSize);
    // Starts with the sharp and open edges of the source itself; markSeams then adds the places
    // where components meet.
    openvdb::BoolGrid::Ptr mask = seamMask(m_source, *m_transform, scaled(0.72, 0.02));
    if (const Answer answer = markSeams(*mask))
        return answer;
    candidate = contour(*m_united, 0.05, mask);
    mask.reset();
    // Counted on the mesher's own output, before topology::clean runs on it.
    m_stats.adaptiveTriangles = candidate.indices.size() / 3;
    if (!timed(0.77))
        return stopped;
    const float spacing[3] = {vs, vs, vs};
    TopologyStats topologyStats;
    if (!topology::clean(candidate, spacing, m_current, topologyStats))
        return stopped;
    if (!m_current(0))
        return stopped;
    m_library->options.skipVertexMerge = 1;
    m_library->options.appearanceMode = 0;
    const int status = runLibrary(candidate, 1);
    if (!timed(0.82) || status == 4 || status == 5)
        return stopped;
    const RepairPipelineResult& r = m_library->result;
    // A failed check does not decline the rebuild: adaptiveAccepted is left alone, and
    // contourUniformly then replaces the candidate.
    if (status == 0 && r.partCount == 1 && r.reports) {
        const RepairDiagnosis& d = r.reports[0].before;
        m_stats.boundary = d.boundaryEdges;
        m_stats.nonManifold = d.nonManifoldEdges;
        m_stats.intersections = d.intersectingPairs;
        m_stats.overlaps = d.overlappingPairs;
        m_stats.adaptiveAccepted = clean(d) ? 1 : 0;
    }
    return std::nullopt;
}

// Near the surface, voxels whose label differs from a neighbour's (or that
// belong to a sheet) and the ring around them are meshed at full detail.
Answer UnionRun::markSeams(openvdb::BoolGrid& mask)
{
    const float vs = float(m_voxelSize);
    auto maskAccess = mask.getAccessor();
    const auto labelAccess = m_labels->getConstAccessor();
    std::uint64_t steps = 0;
    for (auto it = m_united->cbeginValueOn(); it; ++it) {
        if (steps++ % 16384 == 0 && !m_current(0))
            return stopped;
        // Only voxels near the surface shape the mesh: with a voxel size of 0.5, values beyond 1.0
        // on either side are skipped.
        if (!it.isVoxelValue() || std::fabs(*it) > 2 * vs)
            continue;
        const openvdb::Coord xyz = it.getCoord();
        const std::int32_t L = labelAccess.getValue(xyz);
        // Has to precede the lookup below, where the label serves as an index.
        if (L < 0)
            continue;
        bool seam = m_stats.guide.surfaceComponents[std::size_t(L)] == 1;
        const openvdb::Coord around[6] = {xyz.offsetBy(1, 0, 0), xyz.offsetBy(-1, 0, 0), xyz.offsetBy(0, 1, 0),
                                          xyz.offsetBy(0, -1, 0), xyz.offsetBy(0, 0, 1), xyz.offsetBy(0, 0, -1)};
        for (const openvdb::Coord& c : around) {
            const std::int32_t other = labelAccess.getValue(c);
            // A neighbour without a label is no seam; it only marks the edge of the labelled band.
            if (other >= 0 && other != L)
                seam = true;
        }
        if (!seam)
            continue;
        // Marks the voxel and its 26 neighbours.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                    maskAccess.setValueOn(xyz.offsetBy(dx, dy, dz), true);
    }
    return std::nullopt;
}

Answer UnionRun::contourUniformly(repairwire::Mesh& candidate)
{
    // Also runs when adaptive meshing was never tried, so a candidate exists in either case.
    // Adaptivity 0 keeps full detail everywhere and needs no mask.
    if (!m_stats.adaptiveAccepted) {
        candidate = contour(*m_united, 0.0, nullptr);
        if (!timed(0.87))
            return stopped;
    }
    // Freed on both paths, as only the labels are needed from here on.
    m_united.reset();
    return std::nullopt;
}

// The label grid outlives the run in the guide, which maps a point of the
// result to the component it came from.
void UnionRun::finish(repairwire::Mesh& candidate, repairwire::Mesh& output)
{
    // The contour holds only points and faces, so the colour has to be carried over from the
    // source.
    candidate.uniformColor = m_source.uniformColor;
    // The function owns a share of the label grid, which therefore lives as long as the guide
    // does.
    m_stats.guide.componentAt = [labels = m_labels](double x, double y, double z) -> std::uint32_t {
        const openvdb::Vec3d p = labels->transform().worldToIndex(openvdb::Vec3d(x, y, z));
        const openvdb::Coord c(std::int32_t(std::floor(p.x() + 0.5)), std::int32_t(std::floor(p.y() + 0.5)),
                               std::int32_t(std::floor(p.z() + 0.5)));
        // Looks the voxel up from the root of the tree without an accessor. An accessor caches its
        // path and could not be shared by threads that call this function at the same time.
        const std::int32_t label = labels->tree().getValue(c);
        return label >= 0 ? std::uint32_t(label) : 0xFFFFFFFFu;
    };
    output = std::move(candidate);
}

} // namespace

unsigned rebuild(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize, std::uint32_t budgetMs,
                 const std::function<bool(double)>& progress, Stats& stats)
{
    // Cleared first because the run adds to its counters and appends caps to the guide, so values
    // from an earlier call would mix in.
    stats = Stats{};
    UnionRun unionRun(source, voxelSize, budgetMs, progress, stats);
    return unionRun.run(output);
}

} // namespace repairappearance::componentunion
