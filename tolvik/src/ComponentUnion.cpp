// The voxel road of the component union: per-component level sets, their
// CSG union, the label grid, the seam mask and the contouring. The only unit
// of the worker that includes OpenVDB.
#include "UnionParts.h"

#include <openvdb/openvdb.h>
#include <openvdb/tools/ChangeBackground.h>
#include <openvdb/tools/Composite.h>
#include <openvdb/tools/MeshToVolume.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <openvdb/util/NullInterrupter.h>

#include <atomic>
#include <cmath>
#include <mutex>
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
    bool wasInterrupted(int = -1) override
    {
        if (!(*progress.load(std::memory_order_acquire))(0.0)) {
            latch.store(true);
            return true;
        }
        return latch.load();
    }
    bool latched() const { return latch.load(); }

private:
    std::atomic<const std::function<bool(double)>*> progress{nullptr};
    std::atomic<bool> latch{false};
};

Point corner(const repairwire::Mesh& m, std::uint32_t f, int k)
{
    const float* p = m.positions.data() + 3 * std::size_t(m.indices[3 * std::size_t(f) + k]);
    return {p[0], p[1], p[2]};
}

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
            const std::uint64_t count = std::uint64_t(std::ceil(2 * (B - A).length()));
            for (std::uint64_t j = 0; j <= count; ++j) {
                if (j % 4096 == 0 && !progress(d))
                    throw Interrupted{};
                const double t = count == 0 ? 0.0 : double(j) / double(count);
                const openvdb::Vec3d P = A + (B - A) * t;
                const openvdb::Coord C(std::int32_t(std::floor(P.x() + 0.5)), std::int32_t(std::floor(P.y() + 0.5)),
                                       std::int32_t(std::floor(P.z() + 0.5)));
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
            result.indices.insert(result.indices.end(), {quad[0], quad[2], quad[1], quad[0], quad[3], quad[2]});
        }
    }
    result.validate();
    return result;
}

openvdb::FloatGrid::Ptr levelSet(const repairwire::Mesh& mesh, const openvdb::math::Transform& transform,
                                 Interrupter& interrupter, bool sheet)
{
    std::vector<openvdb::Vec3s> points(mesh.positions.size() / 3);
    for (std::size_t v = 0; v < points.size(); ++v) {
        const openvdb::Vec3d p = transform.worldToIndex(
            openvdb::Vec3d(mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]));
        points[v] = openvdb::Vec3s(float(p.x()), float(p.y()), float(p.z()));
    }
    std::vector<openvdb::Vec3I> triangles(mesh.indices.size() / 3);
    for (std::size_t t = 0; t < triangles.size(); ++t)
        triangles[t] = openvdb::Vec3I(mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]);
    const openvdb::tools::QuadAndTriangleDataAdapter<openvdb::Vec3s, openvdb::Vec3I> adapter(points, triangles);
    const float width = sheet ? 4.0f : 3.0f;
    return openvdb::tools::meshToVolume<openvdb::FloatGrid>(
        static_cast<openvdb::util::NullInterrupter&>(interrupter), adapter, transform, width, width,
        sheet ? openvdb::tools::UNSIGNED_DISTANCE_FIELD : 0);
}

} // namespace

std::vector<std::array<int, 3>> seamMaskVoxels(const repairwire::Mesh& mesh, double voxelSize,
                                               const std::function<bool(double)>& progress)
{
    openvdb::initialize();
    const auto transform = openvdb::math::Transform::createLinearTransform(voxelSize);
    const auto mask = seamMask(mesh, *transform, progress);
    std::vector<std::array<int, 3>> voxels;
    for (auto it = mask->cbeginValueOn(); it; ++it)
        if (it.isVoxelValue() && *it)
            voxels.push_back({it.getCoord().x(), it.getCoord().y(), it.getCoord().z()});
    return voxels;
}

repairwire::Mesh levelSetContour(const repairwire::Mesh& closed, double voxelSize, double adaptivity)
{
    openvdb::initialize();
    const auto transform = openvdb::math::Transform::createLinearTransform(voxelSize);
    const std::function<bool(double)> go = [](double) { return true; };
    Interrupter interrupter(go);
    const auto grid = levelSet(closed, *transform, interrupter, false);
    return contour(*grid, adaptivity, nullptr);
}

} // namespace detail

using namespace detail;

unsigned rebuild(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize, std::uint32_t budgetMs,
                 const std::function<bool(double)>& progress, Stats& stats)
{
    stats = Stats{};
    const Clock clock;
    std::atomic<double> reported{0.0};
    std::mutex reporting;
    // Raised atomically: the conversion's worker threads report too.
    auto timed = [&](double v) {
        double current = reported.load();
        while (v > current && !reported.compare_exchange_weak(current, v)) {
        }
        if (clock.elapsedMs() >= budgetMs)
            return false;
        const std::lock_guard<std::mutex> lock(reporting);
        return progress(reported.load());
    };
    auto scaled = [&](double base, double span) {
        return std::function<bool(double)>([&timed, base, span](double x) { return timed(base + span * x); });
    };
    const std::function<bool(double)> current = [&](double) { return timed(reported.load()); };
    const std::function<bool(double)> constant = [&](double) { return timed(0.1); };

    try {
        const std::uint64_t V = source.positions.size() / 3;
        auto position = [&](std::uint64_t v) {
            const float* p = source.positions.data() + 3 * v;
            return std::array<float, 3>{p[0], p[1], p[2]};
        };
        // A zero-area face makes its shell unfit for the union below: such a
        // model is turned down before its shells are built.
        if (!timed(0.0))
            return 2;
        if (graph::meshshells::Mesh::anyZeroArea(source.positions, source.indices))
            return 0;
        const graph::meshshells::Mesh shells(V, source.indices, position, true, scaled(0, 0.08));
        const std::size_t n = shells.shells.size();
        if (n < 2 || n > 1024)
            return 0;
        bool anyOpen = false;
        for (const auto& shell : shells.shells) {
            if (!shell.oriented || shell.nonManifoldEdges || shell.degenerateTriangles || !(shell.volume > 0))
                return 0;
            if (shell.valid() && shell.depth % 2 == 1)
                return 0;
            anyOpen = anyOpen || !shell.closed;
        }

        auto library = std::make_unique<Library>(&constant);
        if (!timed(0.08))
            return 2;
        auto inspect = [&](const repairwire::Mesh& mesh) {
            const repairwire::Views view(mesh);
            library->options.action = 1;
            const std::uint32_t left = clock.left(budgetMs);
            return left == 0 ? 4 : library->run(&view.mesh(), 1, left);
        };
        library->options.skipVertexMerge = 1;
        library->options.checkFlags = 0x08;
        int status = inspect(source);
        if (!timed(0.12) || status == 4 || status == 5)
            return 2;
        if (status != 0 || !library->result.reports || library->result.partCount < 1)
            return 0;
        const RepairDiagnosis whole = library->result.reports[0].before;
        if (!(whole.checks & 0x08u) || (whole.intersectingPairs == 0 && whole.overlappingPairs == 0))
            return 0;

        const std::uint32_t F = std::uint32_t(source.indices.size() / 3);
        stats.components = n;
        stats.guide.faceComponents = shells.triangleShell;
        stats.guide.surfaceComponents.assign(n, 0);
        std::vector<VisibleSample> samples;
        double limit = 0;
        if (anyOpen && !visibleSourceSamples(source, stats.guide.faceComponents, scaled(0.12, 0.04), samples, limit))
            return 2;

        std::vector<std::vector<std::uint32_t>> lists(n);
        for (std::uint32_t f = 0; f < F; ++f)
            lists[shells.triangleShell[f]].push_back(f);

        {
            Stats scratch = stats;
            const unsigned independent =
                repairIndependent(source, output, lists, whole, voxelSize, clock.left(budgetMs), scaled(0.16, 0.54),
                                  scratch);
            if (independent == 1) {
                stats = std::move(scratch);
                return 1;
            }
            if (independent == 2)
                return 2;
        }

        openvdb::initialize();
        const openvdb::math::Transform::Ptr transform = openvdb::math::Transform::createLinearTransform(voxelSize);
        openvdb::Int32Grid::Ptr labels = openvdb::Int32Grid::create(-1);
        labels->setTransform(transform->copy());
        openvdb::FloatGrid::Ptr united;
        const float vs = float(voxelSize);

        for (std::size_t i = 0; i < n; ++i) {
            if (!timed(0.16 + 0.54 * double(i) / double(n)))
                return 2;
            repairwire::Mesh mesh = subset(source, lists[i]);
            bool sheet = false;
            if (!shells.shells[i].closed) {
                repairwire::Mesh unrepaired = mesh;
                std::unordered_set<TriangleKey, TriangleHash, TriangleEqual> keys;
                const std::uint32_t faces = std::uint32_t(unrepaired.indices.size() / 3);
                keys.reserve(faces);
                for (std::uint32_t f = 0; f < faces; ++f) {
                    if (f % 8192 == 0 && !current(0))
                        return 2;
                    keys.insert(triangleKey(unrepaired, f));
                }
                if (!current(0))
                    return 2;
                {
                    const repairwire::Views view(mesh);
                    library->options.action = 0;
                    const std::uint32_t left = clock.left(budgetMs);
                    status = left == 0 ? 4 : library->run(&view.mesh(), 1, left);
                }
                if (!current(0) || status == 4 || status == 5)
                    return 2;
                const RepairPipelineResult& r = library->result;
                if (status != 0 || !r.reports || !r.parts || r.partCount < 1 || r.reports[0].after.boundaryEdges > 0)
                    return 0;
                repairwire::Mesh repaired;
                repaired.copy(r.parts[0]);
                mesh = std::move(repaired);
                ++stats.locallyRepaired;

                repairwire::Mesh caps;
                const std::uint32_t repairedFaces = std::uint32_t(mesh.indices.size() / 3);
                for (std::uint32_t f = 0; f < repairedFaces; ++f) {
                    if (f % 8192 == 0 && !current(0))
                        return 2;
                    if (keys.count(triangleKey(mesh, f)))
                        continue;
                    repairwire::require(caps.positions.size() / 3 + 3 < 0xFFFFFFFFull);
                    for (int k = 0; k < 3; ++k) {
                        const float* p = mesh.positions.data() + 3 * std::size_t(mesh.indices[3 * std::size_t(f) + k]);
                        caps.indices.push_back(std::uint32_t(caps.positions.size() / 3));
                        caps.positions.insert(caps.positions.end(), p, p + 3);
                    }
                }
                const std::uint64_t capTriangles = caps.indices.size() / 3;
                bool accepted = true;
                if (capTriangles > 0) {
                    const Surface capSurface(caps, current, nullptr, false);
                    VisibilityStats visibility;
                    if (!visibilityDeviation(capSurface, samples, n, limit, voxelSize, current, visibility,
                                             0xFFFFFFFFu, false, nullptr))
                        return 2;
                    accepted = visibility.projected != 0 && visibility.worstFraction <= 0.01;
                }
                if (!accepted) {
                    ++stats.surfaceShells;
                    stats.rejectedCapTriangles += capTriangles;
                    stats.guide.surfaceComponents[i] = 1;
                    mesh = std::move(unrepaired);
                    sheet = true;
                } else {
                    const std::uint32_t base = std::uint32_t(stats.guide.caps.positions.size() / 3);
                    stats.guide.caps.positions.insert(stats.guide.caps.positions.end(), caps.positions.begin(),
                                                      caps.positions.end());
                    for (std::uint32_t v : caps.indices)
                        stats.guide.caps.indices.push_back(v + base);
                    stats.guide.capComponents.insert(stats.guide.capComponents.end(), capTriangles,
                                                     std::uint32_t(i));
                }
            }

            Interrupter interrupter(current);
            openvdb::FloatGrid::Ptr grid = levelSet(mesh, *transform, interrupter, sheet);
            if (sheet && grid && !interrupter.latched()) {
                std::uint64_t steps = 0;
                for (auto it = grid->tree().beginValueOn(); it; ++it) {
                    if (steps++ % 16384 == 0 && !current(0))
                        return 2;
                    it.setValue(*it - vs);
                }
                openvdb::tools::changeBackground(grid->tree(), 3 * vs, true, 32);
                grid->setGridClass(openvdb::GRID_LEVEL_SET);
            }
            if (interrupter.latched() || !grid || !current(0))
                return 2;

            {
                auto labelAccess = labels->getAccessor();
                std::unique_ptr<openvdb::FloatGrid::ConstAccessor> unionAccess;
                if (united)
                    unionAccess = std::make_unique<openvdb::FloatGrid::ConstAccessor>(united->getConstAccessor());
                std::uint64_t steps = 0;
                for (auto it = grid->cbeginValueOn(); it; ++it) {
                    if (steps++ % 16384 == 0 && !current(0))
                        return 2;
                    if (!it.isVoxelValue())
                        continue;
                    const openvdb::Coord xyz = it.getCoord();
                    if (unionAccess && unionAccess->getValue(xyz) <= *it)
                        continue;
                    labelAccess.setValue(xyz, std::int32_t(i));
                }
            }
            if (united)
                openvdb::tools::csgUnion(*united, *grid, true, false);
            else
                united = grid;
        }

        if (!timed(0.72))
            return 2;
        repairwire::Mesh candidate;
        if (stats.surfaceShells == 0) {
            openvdb::BoolGrid::Ptr mask = seamMask(source, *transform, scaled(0.72, 0.02));
            {
                auto maskAccess = mask->getAccessor();
                const auto labelAccess = labels->getConstAccessor();
                std::uint64_t steps = 0;
                for (auto it = united->cbeginValueOn(); it; ++it) {
                    if (steps++ % 16384 == 0 && !current(0))
                        return 2;
                    if (!it.isVoxelValue() || std::fabs(*it) > 2 * vs)
                        continue;
                    const openvdb::Coord xyz = it.getCoord();
                    const std::int32_t L = labelAccess.getValue(xyz);
                    if (L < 0)
                        continue;
                    bool seam = stats.guide.surfaceComponents[std::size_t(L)] == 1;
                    const openvdb::Coord around[6] = {xyz.offsetBy(1, 0, 0), xyz.offsetBy(-1, 0, 0),
                                                      xyz.offsetBy(0, 1, 0), xyz.offsetBy(0, -1, 0),
                                                      xyz.offsetBy(0, 0, 1), xyz.offsetBy(0, 0, -1)};
                    for (const openvdb::Coord& c : around) {
                        const std::int32_t other = labelAccess.getValue(c);
                        if (other >= 0 && other != L)
                            seam = true;
                    }
                    if (!seam)
                        continue;
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dz = -1; dz <= 1; ++dz)
                                maskAccess.setValueOn(xyz.offsetBy(dx, dy, dz), true);
                }
            }
            candidate = contour(*united, 0.05, mask);
            mask.reset();
            stats.adaptiveTriangles = candidate.indices.size() / 3;
            if (!timed(0.77))
                return 2;
            const float spacing[3] = {vs, vs, vs};
            TopologyStats topologyStats;
            if (!topology::clean(candidate, spacing, current, topologyStats))
                return 2;
            if (!current(0))
                return 2;
            library->options.skipVertexMerge = 1;
            library->options.appearanceMode = 0;
            status = inspect(candidate);
            if (!timed(0.82) || status == 4 || status == 5)
                return 2;
            const RepairPipelineResult& r = library->result;
            if (status == 0 && r.partCount == 1 && r.reports) {
                const RepairDiagnosis& d = r.reports[0].before;
                stats.boundary = d.boundaryEdges;
                stats.nonManifold = d.nonManifoldEdges;
                stats.intersections = d.intersectingPairs;
                stats.overlaps = d.overlappingPairs;
                stats.adaptiveAccepted = clean(d) ? 1 : 0;
            }
        }
        library.reset();
        if (!stats.adaptiveAccepted) {
            candidate = contour(*united, 0.0, nullptr);
            if (!timed(0.87))
                return 2;
        }
        united.reset();
        candidate.uniformColor = source.uniformColor;
        stats.guide.componentAt = [labels](double x, double y, double z) -> std::uint32_t {
            const openvdb::Vec3d p = labels->transform().worldToIndex(openvdb::Vec3d(x, y, z));
            const openvdb::Coord c(std::int32_t(std::floor(p.x() + 0.5)), std::int32_t(std::floor(p.y() + 0.5)),
                                   std::int32_t(std::floor(p.z() + 0.5)));
            const std::int32_t label = labels->tree().getValue(c);
            return label >= 0 ? std::uint32_t(label) : 0xFFFFFFFFu;
        };
        output = std::move(candidate);
        return 1;
    } catch (const graph::meshshells::Interrupted&) {
        return 2;
    } catch (const Interrupted&) {
        return 2;
    }
}

} // namespace repairappearance::componentunion
