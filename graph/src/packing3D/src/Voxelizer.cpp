/*
 * Turns triangle meshes and sliced contours into a bit grid held by a PackItem. A run sizes the
 * grid from a box and a cell size, places the geometry with a matrix and shifts it so the box
 * minimum is the origin, then sets a bit for each cell the surface tests accept. Contour layers
 * also get their interior filled by scan lines, and an optional last step fills each column below
 * its highest solid cell. One atomic flag shared by all runs carries stop requests and is polled
 * between triangles, layers or contours. The Voxelizer entry points forward to CPUVoxelize.
 */
#include "packing3D/Voxelizer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "bramesh/Maths.h"
#include "bramesh/Mesh.h"
#include "bramesh/SlcParser.h"
#include "packing3D/PackItem.h"

namespace packing3D {

// Static, so a request is not tied to one item or one run. Relaxed access is enough because the
// flag publishes no other data.
std::atomic<bool> CPUVoxelize::m_isCPUForceStop{false};

namespace {

bool stopRequested()
{
    return CPUVoxelize::m_isCPUForceStop.load(std::memory_order_relaxed);
}

void clearStop()
{
    CPUVoxelize::m_isCPUForceStop.store(false, std::memory_order_relaxed);
}

bramesh::Vector3 place(const bramesh::Matrix4& m, float x, float y, float z)
{
    // Points are column vectors with the translation in the fourth column. The divide by w handles
    // projective matrices; for an affine one w is 1. The matrix must not give w = 0.
    const float w = m.m[3][0] * x + m.m[3][1] * y + m.m[3][2] * z + m.m[3][3];
    return {(m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3]) / w,
            (m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3]) / w,
            (m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3]) / w};
}

// Grid set-up shared by all overloads; false when the grid cannot be made.
bool setUpGrid(const bramesh::AABB& box, float u, PackItem& item, voxinfo_t& info)
{
    const bramesh::Vector3 extent = box.max - box.min;
    // Stored before the checks, so the item's box size changes even when set-up fails.
    item.m_boxSize = extent;
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (!(u > 0.0f) || !std::isfinite(u))
        return false;
    int n[3];
    for (int a = 0; a < 3; ++a) {
        // Rounds up so the grid covers the box: an extent of 10 with u = 3 gives 4 cells. The
        // count is kept in double and tested against the int limit before the cast, since casting
        // an out-of-range value is undefined.
        const double cells = std::ceil(double(extent[a]) / u);
        if (!std::isfinite(cells) || cells > 2147483647.0)
            return false;
        // A flat box still takes one layer of cells.
        n[a] = std::max(1, int(cells));
    }
    if (!item.init(n[0], n[1], n[2], u))
        return false;
    info.bbox = box;
    info.gridSize[0] = n[0];
    info.gridSize[1] = n[1];
    info.gridSize[2] = n[2];
    info.unit = {u, u, u};
    return true;
}

inline void setCell(std::vector<std::uint32_t>& bits, const voxinfo_t& info, int x, int y, int z)
{
    // The cast on z makes the whole sum 64-bit, so large grids do not overflow int. In a 10 by 4
    // layer, cell (5, 1, 1) is 5 + (1 + 4) * 10 = 55, which is word 1, mask entry 23. There is no
    // bounds check here; callers must pass cells inside the grid.
    const std::int64_t i = x + (y + std::int64_t(z) * info.gridSize[1]) * info.gridSize[0];
    bits[std::size_t(i >> 5)] |= bitMask[i & 31];
}

inline int cellIndex(float v, float u, int n)
{
    // Clamps to 0..n-1 while still in float, so the cast stays in range. With u = 2 and n = 3, a
    // point on the far face at 6 gives 3 and is pulled back to cell 2.
    const float c = std::max(0.0f, v / u);
    return int(std::min(float(n - 1), std::trunc(c)));
}

float snap(float v)
{
    // Removes rounding noise from unit normal components, so an axis-aligned triangle gets exact 0
    // and 1 values. rasterTriangle branches on the sign of each component, and a stray 1e-7 would
    // otherwise pick a different cell corner.
    if (v > 0.999999f)
        return 1.0f;
    if (v < -0.999999f)
        return -1.0f;
    if (std::fabs(v) < 0.000001f)
        return 0.0f;
    return v;
}

// Conservative triangle/box overlap: plane test plus the edge functions of
// the three axis-aligned projections.
void rasterTriangle(const bramesh::Vector3& P, const bramesh::Vector3& Q, const bramesh::Vector3& R,
                    const voxinfo_t& info, std::vector<std::uint32_t>& bits)
{
    // Vertices must already be relative to the box minimum, because cell (x, y, z) is taken to
    // start at (x*u, y*u, z*u).
    const float u = info.unit.x;
    const bramesh::Vector3 e[3] = {Q - P, R - Q, P - R};
    const bramesh::Vector3 S[3] = {P, Q, R};
    bramesh::Vector3 n = {e[0].y * e[1].z - e[0].z * e[1].y, e[0].z * e[1].x - e[0].x * e[1].z,
                          e[0].x * e[1].y - e[0].y * e[1].x};
    const float nn = n.x * n.x + n.y * n.y + n.z * n.z;
    // A zero-area triangle keeps a zero normal. The plane test then passes every cell in its
    // bounds and the edge tests alone decide.
    if (nn > 0.0f)
        n = n / std::sqrt(nn);
    n = {snap(n.x), snap(n.y), snap(n.z)};

    int lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        const float mn = std::min({P[a], Q[a], R[a]});
        const float mx = std::max({P[a], Q[a], R[a]});
        lo[a] = cellIndex(mn, u, info.gridSize[a]);
        hi[a] = cellIndex(mx, u, info.gridSize[a]);
    }
    // The cell corner farthest along the normal; the opposite corner is {u, u, u} - c. d1 and d2
    // are the plane offsets for these two corners.
    const bramesh::Vector3 c = {n.x > 0 ? u : 0.0f, n.y > 0 ? u : 0.0f, n.z > 0 ? u : 0.0f};
    auto dot = [](const bramesh::Vector3& a, const bramesh::Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const float d1 = dot(n, c - P);
    const float d2 = dot(n, bramesh::Vector3{u, u, u} - c - P);

    float nxy[3][2], dxy[3], nyz[3][2], dyz[3], nzx[3][2], dzx[3];
    for (int k = 0; k < 3; ++k) {
        // The sign follows the normal's component along the projection axis, so the edge normals
        // point into the triangle whichever way it is wound. The max terms move the test to the
        // cell corner farthest inside, so a cell that only touches the edge is kept.
        float s = n.z < 0 ? -1.0f : 1.0f;
        nxy[k][0] = -e[k].y * s;
        nxy[k][1] = e[k].x * s;
        dxy[k] = -(nxy[k][0] * S[k].x + nxy[k][1] * S[k].y) + std::max(0.0f, u * nxy[k][0]) +
                 std::max(0.0f, u * nxy[k][1]);
        s = n.x < 0 ? -1.0f : 1.0f;
        nyz[k][0] = -e[k].z * s;
        nyz[k][1] = e[k].y * s;
        dyz[k] = -(nyz[k][0] * S[k].y + nyz[k][1] * S[k].z) + std::max(0.0f, u * nyz[k][0]) +
                 std::max(0.0f, u * nyz[k][1]);
        s = n.y < 0 ? -1.0f : 1.0f;
        nzx[k][0] = -e[k].x * s;
        nzx[k][1] = e[k].z * s;
        dzx[k] = -(nzx[k][0] * S[k].z + nzx[k][1] * S[k].x) + std::max(0.0f, u * nzx[k][0]) +
                 std::max(0.0f, u * nzx[k][1]);
    }
    for (int z = lo[2]; z <= hi[2]; ++z) {
        const float pz = z * u;
        for (int y = lo[1]; y <= hi[1]; ++y) {
            const float py = y * u;
            for (int x = lo[0]; x <= hi[0]; ++x) {
                const float px = x * u;
                const float np = n.x * px + n.y * py + n.z * pz;
                // The same sign at both corners means the plane misses the cell. For a flat
                // triangle at z = 2.5 with u = 1 and its normal up, d1 = -1.5 and d2 = -2.5: layer
                // 2 gives 0.5 * -0.5 and is kept, layer 1 gives -0.5 * -1.5 and is skipped. A
                // product of zero, where the plane touches a corner, is kept.
                if ((np + d1) * (np + d2) > 0.0f)
                    continue;
                bool in = true;
                // The cell must pass all three edges in the xy, yz and zx projections; the first
                // failure ends the loop.
                for (int k = 0; k < 3 && in; ++k) {
                    if (nxy[k][0] * px + nxy[k][1] * py + dxy[k] < 0.0f)
                        in = false;
                    else if (nyz[k][0] * py + nyz[k][1] * pz + dyz[k] < 0.0f)
                        in = false;
                    else if (nzx[k][0] * pz + nzx[k][1] * px + dzx[k] < 0.0f)
                        in = false;
                }
                if (in)
                    setCell(bits, info, x, y, z);
            }
        }
    }
}

// One contour edge in its layer plane, tested like a triangle edge.
void rasterSegment(const bramesh::Vector3& P0, const bramesh::Vector3& P1, const voxinfo_t& info,
                   std::vector<std::uint32_t>& bits)
{
    const float u = info.unit.x;
    int lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = cellIndex(std::min(P0[a], P1[a]), u, info.gridSize[a]);
        hi[a] = cellIndex(std::max(P0[a], P1[a]), u, info.gridSize[a]);
    }
    const float dx = P1.x - P0.x, dy = P1.y - P0.y, dz = P1.z - P0.z;
    // Edge offsets as in rasterTriangle, but with no sign flip, so the xy test keeps cells that
    // touch the line or lie to the left of the direction P0 to P1. For a level segment dz is 0,
    // and the yz and zx tests add nothing beyond the height test below.
    const float Dxy = std::max(0.0f, -dy * u) + std::max(0.0f, dx * u) + dy * P0.x - dx * P0.y;
    const float Dyz = std::max(0.0f, -dz * u) + std::max(0.0f, dy * u) + dz * P0.y - dy * P0.z;
    const float Dzx = std::max(0.0f, dz * u) + std::max(0.0f, -dx * u) - dz * P0.x + dx * P0.z;
    for (int z = lo[2]; z <= hi[2]; ++z) {
        const float pz = z * u;
        // Keeps a layer only if P0.z lies between its bottom and top, both included. This also
        // drops segments outside the box in height, which cellIndex has pulled into an end layer:
        // with u = 2 and 3 layers, z = 9 maps to layer 2, where (6 - 9) * (4 - 9) = 15 rejects it.
        if ((pz + u - P0.z) * (pz - P0.z) > 0.0f)
            continue;
        for (int y = lo[1]; y <= hi[1]; ++y) {
            const float py = y * u;
            for (int x = lo[0]; x <= hi[0]; ++x) {
                const float px = x * u;
                if (-dy * px + dx * py + Dxy < 0.0f || -dz * py + dy * pz + Dyz < 0.0f ||
                    dz * px - dx * pz + Dzx < 0.0f)
                    continue;
                setCell(bits, info, x, y, z);
            }
        }
    }
}

std::vector<bramesh::Vector3> placeVertices(const bramesh::Mesh& mesh, const bramesh::Matrix4& matrix,
                                            const bramesh::Vector3& boxMin)
{
    std::vector<bramesh::Vector3> out;
    out.reserve(mesh.m_vertices.size());
    // Keeps the mesh's vertex order and count, so the mesh indices apply to the result unchanged.
    for (const auto& v : mesh.m_vertices)
        out.push_back(place(matrix, v.x, v.y, v.z) - boxMin);
    return out;
}

bool triangleInRange(const bramesh::Mesh& mesh, std::size_t i, std::size_t vertexCount)
{
    // Reads three indices from i on, so i + 2 must be inside the index list; callers ensure this
    // by rounding the count down to a multiple of three.
    return mesh.m_indices[i] < vertexCount && mesh.m_indices[i + 1] < vertexCount && mesh.m_indices[i + 2] < vertexCount;
}

// One SLC layer's segments and scan-line fill; false on a stop request
// when stopPerContour is set.
bool voxelizeLayer(const Contours& layer, float z, const bramesh::Matrix4& matrix, const bramesh::Vector3& boxMin,
                   const voxinfo_t& info, std::vector<std::uint32_t>& bits, bool stopPerContour)
{
    for (const auto& contour : layer) {
        // Fewer than two points make no segment.
        if (contour.size() < 2)
            continue;
        if (stopPerContour && stopRequested()) {
            // The request is consumed here, so it does not also stop the next run.
            clearStop();
            return false;
        }
        // Joins neighbouring points only. The last point is not linked back to the first, so a
        // closed outline has to repeat its first point to get its closing edge here.
        for (std::size_t j = 0; j + 1 < contour.size(); ++j) {
            const bramesh::Vector3 p0 = place(matrix, contour[j].x, contour[j].y, z) - boxMin;
            const bramesh::Vector3 p1 = place(matrix, contour[j + 1].x, contour[j + 1].y, z) - boxMin;
            rasterSegment(p0, p1, info, bits);
        }
    }
    // Receives the untransformed contours, because fillLayer applies the matrix itself. The
    // segments above mark the border cells and this adds those between them.
    CPUVoxelize::fillLayer(bits, info, layer, matrix, boxMin, z);
    return true;
}

} // namespace

void CPUVoxelize::isForceStop(bool stop)
{
    // Sets the flag rather than querying it. Passing false withdraws a request that no run has
    // consumed yet.
    std::printf("CPUVoxelize: Force stop----%d\n", stop ? 1 : 0);
    m_isCPUForceStop.store(stop, std::memory_order_relaxed);
}

void CPUVoxelize::fillZVoxel2Max(std::shared_ptr<PackItem>& item, std::vector<std::uint32_t>& bits,
                                 const voxinfo_t& info)
{
    const int nx = info.gridSize[0], ny = info.gridSize[1], nz = info.gridSize[2];
    for (int x = 0; x < nx; ++x) {
        for (int y = 0; y < ny; ++y) {
            // Stays -1 for an empty column, and the fill loop below then does nothing.
            int top = -1;
            for (int z = nz - 1; z >= 0; --z)
                if (item->getBit(x, y, z)) {
                    top = z;
                    break;
                }
            // The top cell is already solid, so the fill stops just under it: with solid cells at
            // 2 and 5, cells 0 to 4 are set and any gap between them closes.
            for (int z = 0; z < top; ++z)
                setCell(bits, info, x, y, z);
        }
    }
}

void CPUVoxelize::fillLayer(std::vector<std::uint32_t>& bits, const voxinfo_t& info, const Contours& contours,
                            const bramesh::Matrix4& matrix, const bramesh::Vector3& boxMin, float z)
{
    const float u = info.unit.x;
    // The layer's height under the same matrix that places its segments.
    const float h = matrix.m[2][2] * z + matrix.m[2][3];
    Contours placed;
    placed.reserve(contours.size());
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    std::vector<std::pair<bramesh::Vector2, bramesh::Vector2>> bounds;
    for (const auto& contour : contours) {
        std::vector<bramesh::Vector2> pts;
        pts.reserve(contour.size());
        // An empty contour leaves these inverted limits as they are, so it does not widen the
        // overall bounds. It is still pushed, which keeps placed and bounds matched by index.
        bramesh::Vector2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
        for (const auto& p : contour) {
            const bramesh::Vector3 q = place(matrix, p.x, p.y, z);
            pts.push_back({q.x, q.y});
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        minX = std::min(minX, lo.x);
        minY = std::min(minY, lo.y);
        maxX = std::max(maxX, hi.x);
        maxY = std::max(maxY, hi.y);
        placed.push_back(std::move(pts));
        bounds.emplace_back(lo, hi);
    }
    if (placed.empty() || !(u > 0.0f))
        return;
    const int nx = info.gridSize[0], ny = info.gridSize[1], nz = info.gridSize[2];
    const float lf = std::floor((h - boxMin.z) / u);
    // Clamped before the cast to int. A height below the box goes to layer 0, and one at or above
    // the top gives nz and is dropped.
    const int layer = lf <= 0.0f ? 0 : (lf >= float(nz) ? nz : int(lf));
    if (layer >= nz)
        return;
    std::vector<bramesh::Vector2> crossings;
    // Scan lines start one cell above the lowest contour point, not on a grid line, and are one
    // cell apart. With box minimum 0, u = 1, minY = 0.25 and maxY = 3, the lines are y = 1.25 and
    // 2.25, which fill rows 1 and 2; row 0 is left to the segment pass.
    for (float y = minY + u; y < maxY; y += u) {
        crossings.clear();
        // Reaches one cell past the contours on both sides, so neither end of the line lies on an
        // outline.
        const bramesh::Vector2 a{minX - u, y}, b{maxX + u, y};
        for (std::size_t k = 0; k < placed.size(); ++k)
            bramesh::Math::intersect(a, b, placed[k], bounds[k].first, bounds[k].second, y, crossings);
        // Crossings of all contours share one list, so pairing them in x order leaves holes open.
        // An outer contour crossed at 0 and 10 with a hole crossed at 3 and 5 gives the spans 0 to
        // 3 and 5 to 10.
        std::sort(crossings.begin(), crossings.end(),
                  [](const bramesh::Vector2& p, const bramesh::Vector2& q) { return p.x < q.x; });
        // An odd count is only reported. The pair loop below stops before an unmatched last
        // crossing.
        if (crossings.size() % 2 != 0)
            std::printf("points size error: %d\n", int(crossings.size()));
        const float rf = std::floor((y - boxMin.y) / u);
        if (rf >= float(ny))
            continue;
        const int row = rf <= 0.0f ? 0 : int(rf);
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Takes only the cells that lie wholly inside the span. With u = 1, crossings at 1.3
            // and 4.6 give 2 and 4, so cells 2 and 3 are set; the end is exclusive and clamped to
            // the grid width.
            const float x0 = std::ceil((crossings[k].x - boxMin.x) / u);
            const float x1 = std::floor((crossings[k + 1].x - boxMin.x) / u);
            const int from = int(std::max(0.0f, x0));
            const int to = int(std::min(float(nx), x1));
            for (int x = from; x < to; ++x)
                setCell(bits, info, x, row, layer);
        }
    }
}

bool CPUVoxelize::voxelizeMesh(const std::shared_ptr<bramesh::Mesh>& mesh, const bramesh::Matrix4& matrix,
                               const bramesh::AABB& box, const float& cellSize, std::shared_ptr<PackItem>& item,
                               bool fillDown)
{
    voxinfo_t info;
    if (!item || !setUpGrid(box, cellSize, *item, info)) {
        std::printf("voxel----init failed\n");
        return false;
    }
    // A null mesh counts as success once the grid has been set up.
    if (!mesh)
        return true;
    info.triangleCount = std::uint32_t(mesh->m_indices.size() / 3);
    const std::vector<bramesh::Vector3> placed = placeVertices(*mesh, matrix, box.min);
    bool result = true;
    // Leaves out one or two trailing indices that do not form a triangle.
    const std::size_t count = mesh->m_indices.size() - mesh->m_indices.size() % 3;
    for (std::size_t i = 0; i < count; i += 3) {
        // Leaves the loop instead of returning, so a stopped run still does the downward fill on
        // its partial grid and clears the flag below before reporting false.
        if (stopRequested()) {
            result = false;
            break;
        }
        // A triangle that refers to a missing vertex is skipped and the rest of the mesh is still
        // used.
        if (!triangleInRange(*mesh, i, placed.size()))
            continue;
        rasterTriangle(placed[mesh->m_indices[i]], placed[mesh->m_indices[i + 1]], placed[mesh->m_indices[i + 2]], info,
                       item->m_bits);
    }
    if (fillDown)
        fillZVoxel2Max(item, item->m_bits, info);
    // Also consumes a request that arrives after the last triangle was polled; the result is then
    // still true.
    if (stopRequested())
        clearStop();
    return result;
}

bool CPUVoxelize::voxelizeMesh(const std::shared_ptr<bramesh::slc_data_t>& slc, const bramesh::Matrix4& matrix,
                               const bramesh::AABB& box, const float& cellSize, std::shared_ptr<PackItem>& item,
                               bool fillDown)
{
    voxinfo_t info;
    if (!item || !setUpGrid(box, cellSize, *item, info))
        return false;
    if (!slc)
        return true;
    std::uint32_t points = 0;
    for (const auto& layer : slc->layers)
        for (const auto& contour : layer)
            points += std::uint32_t(contour.size());
    info.triangleCount = points;
    // Layers carry no height of their own; it is counted up from minZ. With minZ = 0.5 and
    // thickness 0.2 the third layer is at 0.9. An empty layer still has to advance z.
    float z = slc->minZ;
    for (const auto& layer : slc->layers) {
        // Polled once per layer. A stop returns at once, so unlike the single-mesh overload there
        // is no downward fill, and the layers done so far stay in the item.
        if (stopRequested()) {
            clearStop();
            return false;
        }
        // The result can be ignored, since with per-contour stops turned off voxelizeLayer always
        // returns true.
        voxelizeLayer(layer, z, matrix, box.min, info, item->m_bits, false);
        z += slc->thickness;
    }
    if (fillDown)
        fillZVoxel2Max(item, item->m_bits, info);
    return true;
}

bool CPUVoxelize::voxelizeMeshSub(const std::shared_ptr<bramesh::Mesh>& mesh,
                                  const std::vector<bramesh::Vector3>& placed, const voxinfo_t& info,
                                  std::vector<std::uint32_t>& bits, std::shared_ptr<PackItem>& item, bool fillDown)
{
    // Adds one mesh to a grid that may already hold other parts. placed must come from this same
    // mesh, shifted by the minimum of the box that info describes. A null mesh adds no triangles
    // but still reaches the downward fill.
    if (mesh) {
        const std::size_t count = mesh->m_indices.size() - mesh->m_indices.size() % 3;
        for (std::size_t i = 0; i < count; i += 3) {
            if (stopRequested()) {
                std::printf("CPU Force Stop------1\n");
                clearStop();
                return false;
            }
            if (!triangleInRange(*mesh, i, placed.size()))
                continue;
            rasterTriangle(placed[mesh->m_indices[i]], placed[mesh->m_indices[i + 1]], placed[mesh->m_indices[i + 2]],
                           info, bits);
        }
    }
    if (fillDown)
        fillZVoxel2Max(item, bits, info);
    return true;
}

bool CPUVoxelize::voxelizeSlcDataSub(const std::shared_ptr<bramesh::slc_data_t>& slc,
                                     const std::vector<Contours>& layers, const bramesh::Matrix4& matrix,
                                     const bramesh::Vector3& boxMin, const voxinfo_t& info,
                                     std::vector<std::uint32_t>& bits, std::shared_ptr<PackItem>& item, bool fillDown)
{
    // Without slice data the start height and thickness are both 0, so every layer lands at height
    // 0.
    float z = slc ? slc->minZ : 0.0f;
    const float thickness = slc ? slc->thickness : 0.0f;
    for (const auto& layer : layers) {
        // Stops are polled per contour here, and voxelizeLayer has already cleared the flag when
        // it returns false.
        if (!voxelizeLayer(layer, z, matrix, boxMin, info, bits, true))
            return false;
        z += thickness;
    }
    if (fillDown)
        fillZVoxel2Max(item, bits, info);
    return true;
}

bool CPUVoxelize::voxelizeMesh(const std::vector<std::shared_ptr<bramesh::Mesh>>& meshes,
                               const std::vector<std::shared_ptr<bramesh::slc_data_t>>& slcs,
                               const std::vector<bramesh::Matrix4>& matrices, const bramesh::AABB& box,
                               const float& cellSize, std::shared_ptr<PackItem>& item, bool fillDown)
{
    voxinfo_t info;
    if (!item || !setUpGrid(box, cellSize, *item, info)) {
        std::printf("voxel----init failed\n");
        return false;
    }
    // A missing placement counts as the identity.
    auto matrixAt = [&](std::size_t k) { return k < matrices.size() ? matrices[k] : bramesh::Matrix4::identity; };
    std::vector<bramesh::Vector3> placed;
    // Parts share one grid and one box, and their bits accumulate. A stop in one part ends the
    // whole run and leaves the earlier parts' cells set.
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        placed.clear();
        if (meshes[i])
            placed = placeVertices(*meshes[i], matrixAt(i), box.min);
        // Works on a copy, so the triangle count of one part does not carry over to the next.
        voxinfo_t sub = info;
        sub.triangleCount = meshes[i] ? std::uint32_t(meshes[i]->m_indices.size() / 3) : 0;
        // With fillDown set, the columns are filled after each part. Repeating this is harmless,
        // because the outcome depends only on the highest solid cell so far.
        if (!voxelizeMeshSub(meshes[i], placed, sub, item->m_bits, item, fillDown))
            return false;
    }
    for (std::size_t k = 0; k < slcs.size(); ++k) {
        if (!slcs[k] || slcs[k]->layers.empty())
            continue;
        voxinfo_t sub = info;
        sub.triangleCount = 0;
        // Matrices are listed for the meshes first and the slices after them: with 2 meshes,
        // slcs[0] uses matrices[2]. Null entries still take up their slot, so the lists must not
        // be compacted separately.
        if (!voxelizeSlcDataSub(slcs[k], slcs[k]->layers, matrixAt(meshes.size() + k), box.min, sub, item->m_bits, item,
                                fillDown))
            return false;
    }
    return true;
}

bool Voxelizer::voxelizeMesh(const std::shared_ptr<bramesh::Mesh>& mesh, const bramesh::Matrix4& matrix,
                             const bramesh::AABB& box, const float& cellSize, std::shared_ptr<PackItem>& item, bool,
                             bool fillDown)
{
    // The unnamed bool parameter is ignored, here and in the two overloads below.
    return CPUVoxelize::voxelizeMesh(mesh, matrix, box, cellSize, item, fillDown);
}

bool Voxelizer::voxelizeMesh(const std::shared_ptr<bramesh::slc_data_t>& slc, const bramesh::Matrix4& matrix,
                             const bramesh::AABB& box, const float& cellSize, std::shared_ptr<PackItem>& item, bool,
                             bool fillDown)
{
    return CPUVoxelize::voxelizeMesh(slc, matrix, box, cellSize, item, fillDown);
}

bool Voxelizer::voxelizeMesh(const std::vector<std::shared_ptr<bramesh::Mesh>>& meshes,
                             const std::vector<std::shared_ptr<bramesh::slc_data_t>>& slcs,
                             const std::vector<bramesh::Matrix4>& matrices, const bramesh::AABB& box,
                             const float& cellSize, std::shared_ptr<PackItem>& item, bool, bool fillDown)
{
    return CPUVoxelize::voxelizeMesh(meshes, slcs, matrices, box, cellSize, item, fillDown);
}

void Voxelizer::isForceStop(bool stop)
{
    // Sets the same shared flag, so a request made through either class reaches whichever run
    // polls it next.
    CPUVoxelize::isForceStop(stop);
}

} // namespace packing3D
