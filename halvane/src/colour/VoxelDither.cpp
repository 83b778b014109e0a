/*
 * Shifts the surface of a level set by small noise values so that its voxel crossings are spread
 * out, then tidies single-voxel leftovers. The public overloads all lead to dither, which sets up
 * the noise and an optional mesh lookup, copies the active voxels, plans every new value from the
 * untouched grid and only then writes. The noise comes from a tiled table file or, when none can
 * be loaded, from a hash of the voxel coordinates. Planning runs in parallel, while writing and
 * cleanup are serial because they modify the shared grid.
 */
#include "VoxelDither.h"

#include "LibraryFolder.h"
#include "Logger.h"
#include "NearestTriangle.h"

#include "VdbGrids.h"
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace hlv {
namespace detail {
namespace {

// Shifts, xors and odd multiplications can each be undone, so different inputs give different
// outputs. Unsigned overflow wraps and is part of the result. Zero maps to zero, which is why
// callers add constants or a seed.
std::uint32_t mix(std::uint32_t w)
{
    w ^= w >> 16;
    w *= 0x7feb352du;
    w ^= w >> 15;
    w *= 0x846ca68bu;
    return w;
}

// The remainder in C++ takes the sign of a, so -3 % 32 is -3 and becomes 29 here. m must be
// positive.
std::int32_t positiveModulo(std::int32_t a, std::int32_t m)
{
    const std::int32_t r = a % m;
    return r < 0 ? r + m : r;
}

// Folder of the file that holds this code.
const std::filesystem::path g_libraryFolder = folderOfFileHolding(reinterpret_cast<const void*>(&mix));

const std::filesystem::path& libraryFolder() { return g_libraryFolder; }

} // namespace

// The last shift folds the high bits into the low ones, which the callers depend on when they take
// a remainder or mask the low bits.
std::uint32_t lowbias(std::uint32_t w)
{
    w = mix(w);
    return w ^ (w >> 16);
}

// Depends only on the coordinates and the seed, so threads and repeated runs get the same value.
// Each axis has its own constant, so exchanging x and y normally gives other noise. Negative
// coordinates wrap to unsigned values.
float hashNoise(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed)
{
    const std::uint32_t c = mix(static_cast<std::uint32_t>(x) - 0x7a143595u) ^
        mix(static_cast<std::uint32_t>(y) + 0xc2b2ae35u) ^ mix(static_cast<std::uint32_t>(z) + 0x27d4eb2fu);
    const std::uint32_t k = c ^ seed ^ (c >> 16) ^ 0x9e3779b9u;
    const std::uint32_t q = lowbias(k);
    // Keeping 24 bits makes the conversion to float exact. The result runs from 0 to
    // 16777215/16777216 and never reaches 1.
    return static_cast<float>(q & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

std::string blueNoiseFileName(int n) { return "blue_noise_" + std::to_string(n) + "_1.1_1.bin"; }

// The order is the order of preference: the explicit path, the folders around the library, then
// the working directory. Existence is not tested here; the loader tries each in turn.
std::vector<std::filesystem::path> blueNoiseCandidates(const std::string& explicitPath, int n)
{
    namespace fs = std::filesystem;
    const std::string name = blueNoiseFileName(n);
    std::vector<fs::path> out;
    if (!explicitPath.empty()) {
        out.emplace_back(explicitPath);
    }
    const fs::path& dir = libraryFolder();
    if (!dir.empty()) {
        out.push_back(dir / "resources" / name);
        out.push_back(dir.parent_path() / "resources" / name);
    }
    // With the error code, an unavailable working directory costs two candidates instead of
    // throwing.
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (!ec) {
        out.push_back(cwd / name);
        out.push_back(cwd / "resources" / name);
    }
    return out;
}

std::vector<float> loadBlueNoiseTable(const std::string& explicitPath, int n)
{
    // For n = 32 this is 32768 floats, or 131072 bytes.
    const std::size_t count = std::size_t(n) * std::size_t(n) * std::size_t(n);
    for (const std::filesystem::path& candidate : blueNoiseCandidates(explicitPath, n)) {
        std::ifstream in(candidate, std::ios::binary);
        if (!in) {
            continue;
        }
        std::vector<float> table(count, 0.0f);
        in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(count * sizeof(float)));
        // A file that is too short is passed over and the next candidate is tried. Extra bytes
        // after the table are ignored. The values are taken in the machine's own float layout.
        if (static_cast<std::size_t>(in.gcount()) == count * sizeof(float)) {
            Logger::info("Loaded blue noise table from: " + candidate.string());
            return table;
        }
    }
    Logger::warning("Failed to load blue noise table, using deterministic noise instead.");
    // An empty table is not an error: DitherNoise takes it as the signal to use hashNoise.
    return {};
}

} // namespace detail

namespace {

using openvdb::Coord;

struct ActiveVoxel {
    Coord coord;
    float value;
};

// The planned change of one voxel, stored at the same position as its ActiveVoxel. offset is the
// size of the move without its sign, kept for the statistics.
struct VoxelUpdate {
    Coord coord;
    float value = 0.0f;
    std::uint8_t signChanged = 0;
    float offset = 0.0f;
};

// Hits number the filtered triangles held here, not those of the source mesh. The mesh itself is
// borrowed for its vertices and must outlive the query.
struct MeshNormalQuery {
    const MeshData* mesh = nullptr;
    std::vector<Triangle> triangles; // the ones with valid indices
    detail::LBVH bvh;
    detail::TrianglePlanes planes;
};

bool buildNormalQuery(const MeshData& mesh, MeshNormalQuery& query)
{
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        return false;
    }
    const std::size_t nv = mesh.vertices.size();
    std::vector<Vec3f> lo, hi, centre;
    for (const Triangle& t : mesh.triangles) {
        // A triangle with a bad index would read outside the vertex list, so it is left out of the
        // lookup and the rest still count.
        if (t.indices[0] >= nv || t.indices[1] >= nv || t.indices[2] >= nv) {
            continue;
        }
        const Vec3f& a = mesh.vertices[t.indices[0]];
        const Vec3f& b = mesh.vertices[t.indices[1]];
        const Vec3f& c = mesh.vertices[t.indices[2]];
        Vec3f l, h, m;
        for (int k = 0; k < 3; ++k) {
            l[k] = std::min(a[k], std::min(b[k], c[k]));
            h[k] = std::max(a[k], std::max(b[k], c[k]));
            m[k] = (a[k] + b[k] + c[k]) / 3.0f;
        }
        // The four lists grow together, which keeps box i and centre i matched to triangle i.
        query.triangles.push_back(t);
        lo.push_back(l);
        hi.push_back(h);
        centre.push_back(m);
    }
    query.bvh.build(lo.data(), hi.data(), centre.data(), lo.size(), 8);
    query.planes.build(query.bvh, mesh.vertices, query.triangles);
    query.mesh = &mesh;
    // False when no tree came about, for instance because no triangle was usable; dither then
    // works from gradients alone.
    return !query.bvh.nodes.empty();
}

// The blue-noise tiling: the table with its seeded offsets, anchored at one
// origin so several grids can share it; without a table, hashed noise.
struct DitherNoise {
    std::vector<float> table;
    int n = 32;
    std::uint32_t offsets[3] = {0, 0, 0};
    Coord origin;
    std::uint32_t seed = 0;

    // A table size below 1 becomes 32 before the table is loaded, so the remainders below never
    // divide by zero.
    DitherNoise(const VoxelDitherOptions& options, const Coord& tileOrigin)
        : n(options.tableSize < 1 ? 32 : options.tableSize), origin(tileOrigin), seed(options.seed)
    {
        table = detail::loadBlueNoiseTable(options.tablePath, n);
        if (!table.empty()) {
            const std::uint32_t H = detail::lowbias(options.seed);
            const std::uint32_t un = static_cast<std::uint32_t>(n);
            // The seed shifts the tile along each axis. With n = 32 and H = 0x12345 the offsets
            // are 69 % 32 = 5, 291 % 32 = 3 and 1 % 32 = 1.
            offsets[0] = H % un;
            offsets[1] = (H >> 8) % un;
            offsets[2] = (H >> 16) % un;
        }
    }

    float at(int x, int y, int z) const
    {
        if (table.empty()) {
            // The hash uses the absolute coordinates, so the origin has no effect on this path.
            return detail::hashNoise(x, y, z, seed);
        }
        // With offset 5, origin 12 and n = 32, x = 10 gives 3, while x = -10 gives -17, which
        // wraps to 15.
        const std::int32_t i = detail::positiveModulo(static_cast<std::int32_t>(offsets[0]) + x - origin.x(), n);
        const std::int32_t j = detail::positiveModulo(static_cast<std::int32_t>(offsets[1]) + y - origin.y(), n);
        const std::int32_t k = detail::positiveModulo(static_cast<std::int32_t>(offsets[2]) + z - origin.z(), n);
        // x runs fastest, then y, then z: i = 1, j = 2, k = 3 with n = 32 reads entry (3 * 32 + 2)
        // * 32 + 1 = 3137.
        return table[(std::size_t(k) * std::size_t(n) + std::size_t(j)) * std::size_t(n) + std::size_t(i)];
    }
};

std::vector<ActiveVoxel> activeVoxels(const FloatGrid& grid)
{
    std::vector<ActiveVoxel> voxels;
    voxels.reserve(static_cast<std::size_t>(grid.activeVoxelCount()));
    for (auto it = grid.cbeginValueOn(); it; ++it) {
        voxels.push_back(ActiveVoxel{it.getCoord(), *it});
    }
    return voxels;
}

// Central differences of the distance field, normalised; zero where the
// field is flat. g2 returns the squared length before normalising.
template <typename Accessor>
Vec3f gradientDirection(const Accessor& acc, const Coord& c, double sx, double sy, double sz, float& g2)
{
    const int x = c.x(), y = c.y(), z = c.z();
    // The two neighbours lie two voxels apart, hence the factor 2. Values 0.3 and -0.1 at a
    // spacing of 0.2 give 0.4 / 0.4 = 1. The lower limit prevents a division by zero.
    const float gx = static_cast<float>(
        (double(acc.getValue(Coord(x + 1, y, z))) - double(acc.getValue(Coord(x - 1, y, z)))) /
        std::max(1e-12, 2.0 * sx));
    const float gy = static_cast<float>(
        (double(acc.getValue(Coord(x, y + 1, z))) - double(acc.getValue(Coord(x, y - 1, z)))) /
        std::max(1e-12, 2.0 * sy));
    const float gz = static_cast<float>(
        (double(acc.getValue(Coord(x, y, z + 1))) - double(acc.getValue(Coord(x, y, z - 1)))) /
        std::max(1e-12, 2.0 * sz));
    Vec3f gradN(0.0f, 0.0f, 0.0f);
    g2 = gx * gx + gy * gy + gz * gz;
    if (g2 > 1e-12f) {
        const float gl = std::sqrt(g2);
        gradN = Vec3f(gx / gl, gy / gl, gz / gl);
    }
    return gradN;
}

// For a voxel centre on the surface itself: the nearest face's own normal,
// turned to agree with the field's gradient.
Vec3f faceNormalAlongGradient(const MeshNormalQuery& query, std::int32_t triangle, const Vec3f& gradN, float g2)
{
    const Triangle& t = query.triangles[static_cast<std::size_t>(triangle)];
    const Vec3f& A = query.mesh->vertices[t.indices[0]];
    const Vec3f& B = query.mesh->vertices[t.indices[1]];
    const Vec3f& C = query.mesh->vertices[t.indices[2]];
    const Vec3f f = (B - A).cross(C - A);
    const float L = f.length();
    Vec3f fn(0.0f, 0.0f, 0.0f);
    // L is twice the triangle's area. A face with practically no area yields a zero normal, and
    // planUpdates then falls back to the gradient.
    if (0.5f * L <= 1e-12f) {
        fn = Vec3f(0.0f, 0.0f, 0.0f);
    } else if (L > 1e-8f) {
        fn = f / L;
    } else {
        fn = Vec3f(0.0f, 0.0f, 1.0f);
    }
    // The winding of the mesh may point either way, so the field decides which side is outward.
    // Without a usable gradient the winding stands.
    if (g2 > 1e-12f && gradN.dot(fn) < 0.0f) {
        fn = -fn;
    }
    return fn;
}

// Outward direction from the nearest point of the mesh; zero when no face is
// found.
Vec3f meshNormalAt(const MeshNormalQuery& query, const FloatGrid& grid, const Coord& c, float v, const Vec3f& gradN,
    float g2)
{
    const openvdb::Vec3d wp = grid.indexToWorld(c);
    // The lookup works in world units, where the mesh lives, while the voxel is given in grid
    // indices.
    const Vec3f p(static_cast<float>(wp[0]), static_cast<float>(wp[1]), static_cast<float>(wp[2]));
    detail::NearestHit hit;
    if (!detail::nearestTriangle(query.bvh, query.mesh->vertices, query.triangles, p, hit, &query.planes)) {
        return Vec3f(0.0f, 0.0f, 0.0f);
    }
    const Vec3f d = hit.closest - p;
    const float d2 = d.lengthSqr();
    // Too short a vector has no reliable direction. The negated test also sends a NaN length this
    // way.
    if (!(d2 > 1e-12f)) {
        return faceNormalAlongGradient(query, hit.triangle, gradN, g2);
    }
    Vec3f meshN = d / std::sqrt(d2);
    // The vector runs from the voxel to the surface, which is outward only from inside. For an
    // outside voxel at z = 1.2 above a top face at z = 1 it points down and is turned to (0, 0,
    // 1).
    if (v > 0.0f) {
        meshN = -meshN;
    }
    return meshN;
}

// Half the distance along the normal to the nearest voxel face: the largest
// move that keeps the voxel's crossing within its own cell.
float halfStepAlong(const Vec3f& normal, double sx, double sy, double sz)
{
    // The axis whose face is reached first has the largest ratio. For normal (0.6, 0.8, 0) and
    // voxels of 0.1, the ratios are 6 and 8, so the step is 0.5 / 8 = 0.0625. A zero normal gives
    // zero.
    const float m = std::max({std::fabs(normal[0]) / std::max(float(sx), 1e-12f),
        std::fabs(normal[1]) / std::max(float(sy), 1e-12f), std::fabs(normal[2]) / std::max(float(sz), 1e-12f)});
    return m <= 1e-12f ? 0.0f : 0.5f / m;
}

// Every voxel's new value is worked out from the unchanged grid, in
// parallel; flags marks the voxels that move.
void planUpdates(const FloatGrid& grid, const VoxelDitherOptions& options, const DitherNoise& noise,
    const MeshNormalQuery* query, const std::vector<ActiveVoxel>& voxels, std::vector<VoxelUpdate>& updates,
    std::vector<std::uint8_t>& flags)
{
    const openvdb::Vec3d vs = grid.voxelSize();
    const double sx = vs[0], sy = vs[1], sz = vs[2];
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, voxels.size(), 512),
        [&](const tbb::blocked_range<std::size_t>& range) {
            // An accessor caches its last tree nodes and must not be shared between threads, so
            // each range makes its own.
            auto acc = grid.getConstAccessor();
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                const Coord c = voxels[i].coord;
                const float v = voxels[i].value;
                float g2 = 0.0f;
                const Vec3f gradN = gradientDirection(acc, c, sx, sy, sz, g2);
                const Vec3f meshN = query ? meshNormalAt(*query, grid, c, v, gradN, g2) : Vec3f(0.0f, 0.0f, 0.0f);
                // The mesh normal wins when there is one; the gradient fills in when the mesh is
                // absent or gives no direction.
                const Vec3f normal = meshN.lengthSqr() > 1e-12f ? meshN : gradN;
                if (!(normal.lengthSqr() > 1e-12f)) {
                    // Leaving the flag at 0 keeps this voxel's old value and leaves it out of the
                    // statistics.
                    continue;
                }
                const float a = halfStepAlong(normal, sx, sy, sz);
                if (!(a > 0.0f)) {
                    continue;
                }
                const float t = noise.at(c.x(), c.y(), c.z());
                // Noise of 0.5 means no move, so values from 0 to 1 push either way by up to half
                // of a, scaled by the coefficient. With t = 0.75, a = 0.1 and coefficient 1 the
                // move is 0.025, which takes -0.02 to 0.005 and changes the sign.
                const float delta = (t - 0.5f) * a * options.coefficient;
                const float nv = v + delta;
                // Each index is written by one thread only, so no lock is needed. Exactly zero
                // counts as outside, as in the cleanup steps.
                updates[i] = VoxelUpdate{c, nv, static_cast<std::uint8_t>((v < 0.0f) != (nv < 0.0f)), std::fabs(delta)};
                flags[i] = 1;
            }
        });
}

// Written serially, in the voxels' order, once every value is known.
void applyUpdates(FloatGrid& grid, const std::vector<VoxelUpdate>& updates, const std::vector<std::uint8_t>& flags,
    VoxelDitherStats& stats)
{
    auto acc = grid.getAccessor();
    for (std::size_t i = 0; i < updates.size(); ++i) {
        if (!flags[i]) {
            continue;
        }
        const VoxelUpdate& u = updates[i];
        acc.setValue(u.coord, u.value);
        ++stats.processed;
        if (u.signChanged) {
            ++stats.signChanged;
        }
        if (u.offset > stats.maxAbsDisplacement) {
            stats.maxAbsDisplacement = u.offset;
        }
    }
}

const Coord kFaceNeighbours[6] = {Coord(-1, 0, 0), Coord(1, 0, 0), Coord(0, -1, 0), Coord(0, 1, 0), Coord(0, 0, -1),
    Coord(0, 0, 1)};

// Inside voxels with no inside face neighbour go outside, at one voxel.
std::size_t removeIsolatedInside(FloatGrid& grid, float h)
{
    auto acc = grid.getAccessor();
    // Coordinates are gathered first so that the tree does not change under the iterator. Two
    // isolated voxels can never touch by a face, so the order of the later writes does not matter.
    std::vector<Coord> isolated;
    for (auto it = grid.cbeginValueOn(); it; ++it) {
        if (!(*it < 0.0f)) {
            continue;
        }
        const Coord c = it.getCoord();
        bool alone = true;
        for (const Coord& f : kFaceNeighbours) {
            // Inactive neighbours count too, so a voxel next to the negative interior beyond the
            // active band is not alone.
            if (acc.getValue(c + f) < 0.0f) {
                alone = false;
                break;
            }
        }
        if (alone) {
            isolated.push_back(c);
        }
    }
    for (const Coord& c : isolated) {
        acc.setValue(c, h);
    }
    return isolated.size();
}

// Outside voxels whose six face neighbours are all active and inside take
// their neighbours' mean.
std::size_t fillEnclosedGaps(FloatGrid& grid)
{
    auto acc = grid.getAccessor();
    std::vector<std::pair<Coord, float>> gaps;
    for (auto it = grid.cbeginValueOn(); it; ++it) {
        if (*it < 0.0f) {
            continue;
        }
        const Coord c = it.getCoord();
        bool gap = true;
        float sum = 0.0f;
        for (const Coord& f : kFaceNeighbours) {
            float nvalue = 0.0f;
            // Unlike the isolation test, this one needs active neighbours: an inactive one rules
            // the gap out even if its value is negative.
            if (!acc.probeValue(c + f, nvalue) || !(nvalue < 0.0f)) {
                gap = false;
                break;
            }
            sum += nvalue;
        }
        if (gap) {
            // The mean of six negative values is negative, so the voxel goes inside. Four times
            // -0.1 and twice -0.2 give -0.8 / 6, about -0.133.
            gaps.emplace_back(c, sum / 6.0f);
        }
    }
    for (const auto& [c, value] : gaps) {
        acc.setValue(c, value);
    }
    return gaps.size();
}

// All overloads end here. A null mesh means gradient normals, and a null origin anchors the tiling
// to the grid itself. Disabled options or a coefficient that is not above zero return empty
// statistics and leave the grid untouched.
VoxelDitherStats dither(FloatGrid& grid, const VoxelDitherOptions& options, const MeshData* mesh,
    const Coord* givenOrigin)
{
    VoxelDitherStats stats;
    if (options.enabled != true || !(options.coefficient > 0.0f)) {
        return stats;
    }
    const openvdb::Vec3d vs = grid.voxelSize();
    // The smallest voxel edge, used as the outside distance for voxels that cleanup removes.
    const float h = static_cast<float>(std::min(vs[0], std::min(vs[1], vs[2])));
    // The lowest corner of the active region makes the table pattern follow the model when it
    // shifts by whole voxels.
    const Coord origin = givenOrigin ? *givenOrigin : grid.evalActiveVoxelBoundingBox().min();
    const DitherNoise noise(options, origin);

    MeshNormalQuery query;
    // Any mode other than 0 asks for mesh normals.
    const bool useMesh = mesh && options.normalMode != 0 && buildNormalQuery(*mesh, query);

    const std::vector<ActiveVoxel> voxels = activeVoxels(grid);
    std::vector<VoxelUpdate> updates(voxels.size());
    std::vector<std::uint8_t> flags(voxels.size(), 0);
    // Applying values while planning would let moved voxels leak into their neighbours' gradients,
    // so the two passes must stay separate.
    planUpdates(grid, options, noise, useMesh ? &query : nullptr, voxels, updates, flags);
    applyUpdates(grid, updates, flags, stats);

    if (options.cleanup) {
        // Removal comes first and affects the filling: an outside voxel enclosed by six inside
        // ones that are themselves isolated is not filled, because those six have just gone
        // outside.
        stats.isolatedRemoved = removeIsolatedInside(grid, h);
        stats.gapsFilled = fillEnclosedGaps(grid);
    }
    return stats;
}

} // namespace

VoxelDitherStats applyVoxelDither(FloatGrid& grid, const VoxelDitherOptions& options)
{
    return dither(grid, options, nullptr, nullptr);
}

VoxelDitherStats applyVoxelDither(FloatGrid& grid, const VoxelDitherOptions& options, const MeshData& mesh)
{
    return dither(grid, options, &mesh, nullptr);
}

VoxelDitherStats applyVoxelDither(FloatGrid& grid, const VoxelDitherOptions& options, const MeshData* mesh)
{
    return dither(grid, options, mesh, nullptr);
}

// Passing the same origin, seed and table for several grids makes the table pattern continue from
// one to the next.
VoxelDitherStats applyVoxelDither(FloatGrid& grid, const VoxelDitherOptions& options, const MeshData* mesh,
    const openvdb::math::Coord& origin)
{
    return dither(grid, options, mesh, &origin);
}

} // namespace hlv
