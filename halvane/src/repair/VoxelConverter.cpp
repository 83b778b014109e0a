// The one unit of the repair core that includes OpenVDB's tools: the
// conversion, the extraction and the few grid reads the other stages need.
#include "VoxelConverter.h"

#include "Logger.h"
#include "MemoryApiDepth.h"
#include "ShellOrientation.h"

#include "VdbGrids.h"
#include <openvdb/tools/Composite.h>
#include <openvdb/tools/MeshToVolume.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <openvdb/util/NullInterrupter.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <sstream>
#include <type_traits>

// Turns a triangle mesh into a signed distance grid, turns such a grid back into triangles, and
// samples the grid's gradient at triangle centroids. A conversion settles the voxel transform,
// moves the vertices into index space once, then hands OpenVDB either the full triangle list or,
// when shells nest, one nesting level at a time and combines the resulting grids. The caller's
// stop callback reaches OpenVDB through an interrupter. Exceptions from the guarded OpenVDB calls
// become a logged message and an empty result, except that memory failures are thrown on while
// detail::memoryApiDepth is above zero.
static_assert(std::is_same_v<hlv::FloatGrid, openvdb::FloatGrid>, "the named grid must be OpenVDB's float grid");

namespace hlv {

namespace {

// Triangles of a MeshData read in place, corners in grid index space.
std::vector<openvdb::Vec3d> indexSpacePoints(const MeshData& mesh, const openvdb::math::Transform& xform)
{
    // The points keep the order of the mesh's vertices, so triangle indices address both arrays
    // alike and one converted array serves every nesting level.
    std::vector<openvdb::Vec3d> points(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        points[i] = xform.worldToIndex(openvdb::Vec3d(mesh.vertices[i]));
    }
    return points;
}

// The mesh interface that meshToVolume expects from its adapter argument. It holds references
// only, so the triangle and point vectors must outlive it; the conversion may read it from several
// threads, which works because nothing here is written.
class IndexSpaceMesh {
public:
    IndexSpaceMesh(const std::vector<Triangle>& triangles, const std::vector<openvdb::Vec3d>& points)
        : m_triangles(triangles), m_points(points)
    {
    }
    std::size_t polygonCount() const { return m_triangles.size(); }
    std::size_t pointCount() const { return m_points.size(); }
    std::size_t vertexCount(std::size_t) const { return 3; }
    void getIndexSpacePoint(std::size_t n, std::size_t v, openvdb::Vec3d& pos) const
    {
        pos = m_points[m_triangles[n].indices[v]];
    }

private:
    const std::vector<Triangle>& m_triangles;
    const std::vector<openvdb::Vec3d>& m_points;
};

// The conversion fills every region that cannot be reached from outside,
// so a cavity would come back solid. Shells are converted level by level of
// their nesting instead: the solids at even depths are added, those at odd
// depths (cavities) cut away, outermost first.
openvdb::FloatGrid::Ptr nestedLevelSet(openvdb::util::NullInterrupter& interrupter, const MeshData& mesh,
    const std::vector<std::uint32_t>& depth, const std::vector<openvdb::Vec3d>& points,
    const openvdb::math::Transform& xform, float bandWidth)
{
    // Needs a non-empty depth list with one entry per triangle: max_element is dereferenced
    // unchecked and depth[t] is read for each triangle.
    const std::uint32_t deepest = *std::max_element(depth.begin(), depth.end());
    openvdb::FloatGrid::Ptr result;
    for (std::uint32_t level = 0; level <= deepest; ++level) {
        std::vector<Triangle> faces;
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
            if (depth[t] == level) {
                faces.push_back(mesh.triangles[t]);
            }
        }
        if (faces.empty()) {
            continue;
        }
        const IndexSpaceMesh adapter(faces, points);
        openvdb::FloatGrid::Ptr grid =
            openvdb::tools::meshToVolume<openvdb::FloatGrid>(interrupter, adapter, xform, bandWidth, bandWidth, 0);
        // An interrupted conversion may hand back a partial grid, so it is dropped here rather
        // than combined with the levels already done.
        if (!grid || interrupter.wasInterrupted()) {
            return nullptr;
        }
        // The first level with faces becomes the base and later ones are applied to it in rising
        // order. For a hollow ball with a loose core, level 0 is the outer solid, level 1 cuts the
        // cavity out, and level 2 adds the core back. Done in another order, the cut would remove
        // the core as well. Both operations consume the second grid, which is rebuilt for each
        // level anyway.
        if (!result) {
            result = grid;
        } else if (level % 2 == 1) {
            openvdb::tools::csgDifference(*result, *grid, true);
        } else {
            openvdb::tools::csgUnion(*result, *grid, true);
        }
    }
    return result;
}

// Carries the caller's stop question into OpenVDB and remembers a true answer. Once fired, it
// stays fired without asking again, so worker threads agree on the stop and meshToLevelSet can
// tell an abandoned conversion from a failed one. The callback is held by reference and may be
// called from several threads at once.
class CallbackInterrupter : public openvdb::util::NullInterrupter {
public:
    explicit CallbackInterrupter(const std::function<bool()>& check)
        : m_check(check)
    {
    }
    bool wasInterrupted(int = -1) override
    {
        if (m_fired.load(std::memory_order_relaxed)) {
            return true;
        }
        if (m_check && m_check()) {
            m_fired.store(true, std::memory_order_relaxed);
            return true;
        }
        return false;
    }
    bool fired() const { return m_fired.load(); }

private:
    const std::function<bool()>& m_check;
    std::atomic<bool> m_fired{false};
};

std::string streamed(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

} // namespace

void detail::initializeOpenVdb()
{
    static std::once_flag once;
    // Conversions starting together on different threads wait here for the one initialisation to
    // finish.
    std::call_once(once, [] { openvdb::initialize(); });
}

void detail::convertTrianglesToVec3I(const std::vector<Triangle>& triangles,
    std::vector<std::array<std::uint32_t, 3>>& out)
{
    out.clear();
    out.reserve(triangles.size());
    for (const Triangle& t : triangles) {
        out.push_back({t.indices[0], t.indices[1], t.indices[2]});
    }
}

FloatGridPtr VoxelConverter::meshToLevelSet(const MeshData& mesh, const VoxelParams& params)
{
    return meshToLevelSet(mesh, params, std::function<bool()>());
}

FloatGridPtr VoxelConverter::meshToLevelSet(const MeshData& mesh, const VoxelParams& params,
    const std::function<bool()>& interrupted)
{
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        Logger::error("Cannot convert empty mesh to level set");
        return nullptr;
    }
    detail::initializeOpenVdb();
    float voxelSize = params.voxelSize;
    // The negated comparison also catches NaN, which then falls back to the derived size just as
    // zero and negative values do.
    if (!(voxelSize > 0.0f)) {
        voxelSize = mesh.recommendedVoxelSize(params.voxelSizeFraction);
    }
    openvdb::math::Transform::Ptr xform;
    // The X size alone selects per-axis voxels: once it is positive, voxelSize no longer matters
    // and Y and Z are used as given, so they must be set along with it.
    if (params.voxelSizeX > 0.0f) {
        Logger::info("Converting mesh to level set (anisotropic: " + streamed(params.voxelSizeX) + " x "
            + streamed(params.voxelSizeY) + " x " + streamed(params.voxelSizeZ) + " mm)");
        // Outside the guarded call: a degenerate scale is the caller's error.
        auto map = std::make_shared<openvdb::math::ScaleMap>(
            openvdb::Vec3d(params.voxelSizeX, params.voxelSizeY, params.voxelSizeZ));
        xform = std::make_shared<openvdb::math::Transform>(map);
    } else {
        Logger::info("Converting mesh to level set (voxel size: " + streamed(voxelSize) + ")");
    }

    openvdb::FloatGrid::Ptr grid;
    try {
        if (!xform) {
            // A size too small for a transform fails like the conversion.
            xform = openvdb::math::Transform::createLinearTransform(voxelSize);
        }
        const std::vector<openvdb::Vec3d> points = indexSpacePoints(mesh, *xform);
        CallbackInterrupter interrupter(interrupted);
        const std::vector<std::uint32_t> depth = shellNestingDepths(mesh);
        // An empty depth list selects the direct conversion of all triangles in one go; otherwise
        // the levels are converted separately.
        if (depth.empty()) {
            const IndexSpaceMesh adapter(mesh.triangles, points);
            grid = openvdb::tools::meshToVolume<openvdb::FloatGrid>(interrupter, adapter, *xform, params.bandWidth,
                params.bandWidth, 0);
        } else {
            grid = nestedLevelSet(interrupter, mesh, depth, points, *xform, params.bandWidth);
        }
        // Asked before the null check below because nestedLevelSet returns null for a stop and for
        // a failed level alike.
        if (interrupter.fired()) {
            return nullptr; // the caller asked for it and reports it
        }
    } catch (const std::bad_alloc&) {
        // Inside a memory-API call the exception has to reach the outer caller, so it is rethrown;
        // elsewhere it ends as a log line and null. The handler after this one does the same for
        // other exceptions that threadsOrMemoryGone recognises.
        if (detail::memoryApiDepth > 0) {
            throw;
        }
        Logger::error("meshToLevelSet failed: std::bad_alloc");
        return nullptr;
    } catch (const std::exception& e) {
        if (detail::memoryApiDepth > 0 && detail::threadsOrMemoryGone(e)) {
            throw;
        }
        Logger::error(std::string("meshToLevelSet failed: ") + e.what());
        return nullptr;
    }
    if (!grid) {
        return nullptr;
    }
    grid->setName("MeshLevelSet");
    // Tags the values as signed distances, the class that OpenVDB's level set tools look for.
    grid->setGridClass(openvdb::GRID_LEVEL_SET);
    Logger::info("Level set created with " + std::to_string(grid->activeVoxelCount()) + " active voxels");
    return grid;
}

void VoxelConverter::levelSetToMesh(const FloatGrid& grid, MeshData& out, double isovalue)
{
    out.clear();
    std::vector<openvdb::Vec3s> points;
    std::vector<openvdb::Vec3I> triangles;
    std::vector<openvdb::Vec4I> quads;
    try {
        // Adaptivity 0.0 asks for a uniform surface, which arrives as quads; the loop below
        // therefore reads only the quad list.
        openvdb::tools::volumeToMesh(grid, points, triangles, quads, isovalue, 0.0, true);
    } catch (const std::bad_alloc&) {
        if (detail::memoryApiDepth > 0) {
            throw;
        }
        Logger::error("volumeToMesh failed: std::bad_alloc");
        out.clear();
        return;
    } catch (const std::exception& e) {
        if (detail::memoryApiDepth > 0 && detail::threadsOrMemoryGone(e)) {
            throw;
        }
        Logger::error(std::string("volumeToMesh failed: ") + e.what());
        out.clear();
        return;
    }
    // Each quad gives at most two triangles, so 100 quads reserve room for 200.
    out.reserve(points.size(), quads.size() * 2);
    for (const openvdb::Vec3s& p : points) {
        out.vertices.push_back(p);
    }
    for (const openvdb::Vec4I& q : quads) {
        out.addTriangle(q[0], q[1], q[2]);
        // A quad splits along its diagonal 0-2 into (0, 1, 2) and (0, 2, 3), both keeping the
        // quad's winding. An invalid fourth index marks a three-cornered face, which is complete
        // after the first triangle.
        if (q[3] != openvdb::util::INVALID_IDX) {
            out.addTriangle(q[0], q[2], q[3]);
        }
    }
    Logger::info("Extracted mesh: " + std::to_string(out.vertices.size()) + " vertices, "
        + std::to_string(out.triangles.size()) + " triangles");
}

std::array<double, 3> detail::gridVoxelSize(const FloatGrid& grid)
{
    const openvdb::Vec3d v = grid.voxelSize();
    return {v[0], v[1], v[2]};
}

std::uint64_t detail::gridActiveVoxelCount(const FloatGrid& grid)
{
    return grid.activeVoxelCount();
}

bool detail::sampleCentroidGradients(const FloatGrid& grid, const MeshData& mesh, std::vector<Vec3f>& gradients,
    const std::function<bool()>& interrupted, std::size_t pollEvery)
{
    // Zero is the mark for "no sample": triangles that are skipped, or not reached before a stop,
    // keep it.
    gradients.assign(mesh.triangles.size(), Vec3f(0.0f, 0.0f, 0.0f));
    const openvdb::math::Transform& xform = grid.transform();
    const openvdb::Vec3d vs = grid.voxelSize();
    // A central difference spans two voxels, hence the factor 2: at voxel size 0.5 the divisor is
    // 1.0. The lower bound keeps the division finite.
    const double dx = 2.0 * std::max(1e-9, std::fabs(vs[0]));
    const double dy = 2.0 * std::max(1e-9, std::fabs(vs[1]));
    const double dz = 2.0 * std::max(1e-9, std::fabs(vs[2]));
    // Blocks of `pollEvery` triangles, the interruption asked before each
    // (the callback is then asked from several threads at once).
    const std::size_t n = mesh.triangles.size();
    // The block count rounds up. With 40000 triangles and blocks of 16384 there are 3 blocks, the
    // last running from 32768 to 40000 because its end is clamped to n.
    const std::size_t block = pollEvery > 0 ? pollEvery : 16384;
    std::atomic<bool> stopped{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, (n + block - 1) / block, 1),
        [&](const tbb::blocked_range<std::size_t>& blocks) {
            // An accessor caches the tree nodes it last visited and must not be shared between
            // threads, so each task makes its own.
            auto acc = grid.getConstAccessor();
            for (std::size_t b = blocks.begin(); b != blocks.end(); ++b) {
                // The shared flag makes the other tasks quit at their next block once one of them
                // has seen the stop; a block already begun is finished.
                if (stopped.load(std::memory_order_relaxed)
                    || (pollEvery > 0 && interrupted && interrupted())) {
                    stopped.store(true, std::memory_order_relaxed);
                    return;
                }
                const std::size_t end = std::min(n, (b + 1) * block);
                for (std::size_t t = b * block; t < end; ++t) {
                    const Triangle& tri = mesh.triangles[t];
                    const openvdb::Vec3d p0(mesh.vertices[tri.indices[0]]);
                    const openvdb::Vec3d p1(mesh.vertices[tri.indices[1]]);
                    const openvdb::Vec3d p2(mesh.vertices[tri.indices[2]]);
                    const openvdb::Vec3d c = (p0 + p1 + p2) / 3.0;
                    const openvdb::Vec3d idx = xform.worldToIndex(c);
                    // Adding 0.5 before floor rounds to the nearest voxel on both sides of zero:
                    // 2.6 becomes 3 and -1.2 becomes -1. A plain cast would truncate toward zero.
                    const openvdb::Coord ijk(static_cast<std::int32_t>(std::floor(idx[0] + 0.5)),
                        static_cast<std::int32_t>(std::floor(idx[1] + 0.5)),
                        static_cast<std::int32_t>(std::floor(idx[2] + 0.5)));
                    const double gx = (acc.getValue(ijk.offsetBy(1, 0, 0)) - acc.getValue(ijk.offsetBy(-1, 0, 0))) / dx;
                    const double gy = (acc.getValue(ijk.offsetBy(0, 1, 0)) - acc.getValue(ijk.offsetBy(0, -1, 0))) / dy;
                    const double gz = (acc.getValue(ijk.offsetBy(0, 0, 1)) - acc.getValue(ijk.offsetBy(0, 0, -1))) / dz;
                    const double len = std::sqrt(gx * gx + gy * gy + gz * gz);
                    // Where the neighbours hold equal values, as far outside the band, the length
                    // is about zero and normalising would divide by it.
                    if (len > 1e-9) {
                        gradients[t] = Vec3f(float(gx / len), float(gy / len), float(gz / len));
                    }
                }
            }
        });
    if (stopped.load()) {
        return false;
    }
    return true;
}

} // namespace hlv
