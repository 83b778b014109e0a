/*
 * Finds the faces of a triangle mesh whose boxes meet a given box, and decides whether two faces
 * cut or overlap each other. Set files faces in a grid, kept as flat arrays or as a hash of lists,
 * and getInBox reads the cells under a query box, so Set must come first. The pair test splits on
 * how many corner indices two faces have in common and hands each case to plane, edge or segment
 * tests. FaceAgainstFaces holds one face's terms for testing against many and drops clear misses
 * first. The pair tests read the normals and boxes stored in the faces, which must be current.
 */
#include "brarepair/Intersect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <atomic>
#include <limits>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

namespace brarepair {

using bramesh::Vector3;

// ---- SpatialHashTable ----

namespace {

// A NaN or infinite coordinate has no meaningful cell number, so boxes pass through this test
// before they are turned into cells.
bool finiteBox(const Vector3& lo, const Vector3& hi)
{
    return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(lo.z) && std::isfinite(hi.x) &&
           std::isfinite(hi.y) && std::isfinite(hi.z);
}

} // namespace

// Rebuilds the index. With a null box the grid box is measured from the faces, which also
// recomputes their own boxes; a given box is used as it is and the faces' boxes are read as they
// stand, so they must be up to date.
void SpatialHashTable::Set(std::vector<Face>& faces, const Box3& box)
{
    const std::int64_t n = static_cast<std::int64_t>(faces.size());
    // The link to the previous face array goes first, so an early return below does not leave it
    // pointing at faces that may be gone.
    m_faces = nullptr;
    m_count = 0;
    m_placed.clear();
    if (box.isNull()) {
        if (!spanFaces(faces))
            return; // nothing to index
    } else {
        m_bbox = box;
    }
    m_dim = m_bbox.max - m_bbox.min;
    // The extents are tested as well as the corners, because two finite ends can lie further apart
    // than a float can hold: from -3e38 to 3e38 the difference is infinite.
    if (!finiteBox(m_bbox.min, m_bbox.max) || !std::isfinite(m_dim.x) || !std::isfinite(m_dim.y) ||
        !std::isfinite(m_dim.z) || n <= 0) {
        m_bbox = Box3{};
        return;
    }
    BestDim(n, m_dim, m_size);
    // BestDim gives at least one cell on each axis, so these divisors are never zero.
    m_voxel = Vector3(m_dim.x / static_cast<float>(m_size.x), m_dim.y / static_cast<float>(m_size.y),
                      m_dim.z / static_cast<float>(m_size.z));
    // Multiplied in 64 bits: 2000 cells on each axis already make 8e9, too many for a 32-bit
    // product.
    const std::int64_t cellCount =
        static_cast<std::int64_t>(m_size.x) * static_cast<std::int64_t>(m_size.y) * static_cast<std::int64_t>(m_size.z);
    // The flat grid pays for empty cells too, so its size is bounded by the face count. A long
    // thin box can exceed the bound, as BestDim raises short axes to one cell: 100 faces in 1 by
    // 0.0002 by 0.0002 get 1357 by 1 by 1 cells against a limit of 464.
    if (cellCount > 4 * n + 64) {
        // Not a grid sized by BestDim for this face count: one list per
        // occupied cell.
        m_hash.reserve(static_cast<std::size_t>(n));
        for (Face& f : faces)
            if (!f.isDeleted() && finiteBox(f.bboxMin, f.bboxMax))
                add(&f);
        return;
    }
    placeFaces(faces, static_cast<std::size_t>(cellCount));
}

// Each face's box anew, and the grid box as their union grown at both ends
// of every axis by a hundredth of its diagonal (a fiftieth in all); false
// when no face has a finite box.
bool SpatialHashTable::spanFaces(std::vector<Face>& faces)
{
    // The union on all cores: each part's, then the parts' left to right.
    // A minimum keeps the earlier of equal values, so the union is the one a
    // single walk makes, down to the sign of a zero.
    auto unite = [](Box3 a, const Box3& b) {
        // A null box is the neutral element, so a part without a usable face leaves the union
        // unchanged.
        if (b.isNull())
            return a;
        if (a.isNull())
            return b;
        a.min.x = std::min(a.min.x, b.min.x);
        a.min.y = std::min(a.min.y, b.min.y);
        a.min.z = std::min(a.min.z, b.min.z);
        a.max.x = std::max(a.max.x, b.max.x);
        a.max.y = std::max(a.max.y, b.max.y);
        a.max.z = std::max(a.max.z, b.max.z);
        return a;
    };
    m_bbox = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, faces.size(), 16384), Box3{},
        [&](const tbb::blocked_range<std::size_t>& r, Box3 part) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                Face& f = faces[i];
                // The box must be recomputed before it is tested and united. Each index belongs to
                // one range, so no two tasks write the same face.
                f.calBBox();
                if (finiteBox(f.bboxMin, f.bboxMax))
                    part = unite(part, Box3(f.bboxMin, f.bboxMax));
            }
            return part;
        },
        unite);
    if (m_bbox.isNull())
        return false;
    // The growth also gives a flat mesh some thickness, without which the voxel side on that axis
    // would be zero. Faces spanning 3 by 4 by 0 have a diagonal of 5, grow by 0.05 at each end,
    // and get an extent of 0.1 on the flat axis.
    const float d = (m_bbox.max - m_bbox.min).length() / 100.0f;
    m_bbox.min -= Vector3(d, d, d);
    m_bbox.max += Vector3(d, d, d);
    return true;
}

// A face's cell range: its first cell (clamped to the grid) in `lo`, its
// last one on each axis, clamped, in `hi`; false when it enters no cell.
bool SpatialHashTable::cellsOf(const Face& f, Point3i& lo, Point3i& hi) const
{
    if (f.isDeleted() || !finiteBox(f.bboxMin, f.bboxMax))
        return false;
    const Point3i first = cellsOfCorner(f.bboxMin), last = cellsOfCorner(f.bboxMax);
    if (last.x < first.x || last.y < first.y || last.z < first.z)
        return false;
    lo = {std::max(first.x, 0), std::max(first.y, 0), std::max(first.z, 0)};
    hi = {std::min(last.x, m_size.x - 1), std::min(last.y, m_size.y - 1), std::min(last.z, m_size.z - 1)};
    // Clamping turns a range wholly outside the grid into an inverted one. With 10 cells on an
    // axis, a face over cells 12 to 14 gets lo 12 and hi 9 and is turned away here.
    return hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z;
}

// The flat grid: a count per cell, the cells' starts, then every face
// placed in its cells in table order. Each pass works out a face's cells
// anew from its box: cheaper than the fresh pages of a table of them.
void SpatialHashTable::placeFaces(std::vector<Face>& faces, std::size_t cellCount)
{
    // The cells store indices into this array, so the vector must not be reallocated or reordered
    // while the grid is in use.
    m_faces = faces.data();
    m_count = faces.size();
    // The counting and the filling pass both walk the cells through this one helper. They have to
    // visit exactly the same cells, or the entries would not fit the space counted for them.
    auto eachCell = [&](std::size_t i, auto&& fn) {
        Point3i lo, hi;
        if (!cellsOf(faces[i], lo, hi))
            return;
        for (std::int32_t x = lo.x; x <= hi.x; ++x)
            for (std::int32_t y = lo.y; y <= hi.y; ++y)
                for (std::int32_t z = lo.z; z <= hi.z; ++z)
                    fn(cellIndex(x, y, z));
    };
    // On all cores: the counts by atomic adds, the entries each put in a
    // free place of their cell, then every cell sorted back into table order.
    // A cell's start is its fill mark, which ends at the next cell's start:
    // the starts then move up one place, with no second array of marks.
    bramesh::reserveTouched(m_start, cellCount + 1);
    // One slot more than there are cells, so that the entries of cell c run from m_start[c] up to
    // m_start[c + 1] for the last cell as well.
    m_start.assign(cellCount + 1, 0);
    // An element turns 1 once its face has entered at least one cell; deleted faces, faces without
    // a finite box and faces outside the grid stay 0.
    m_placed.assign(faces.size(), 0);
    const tbb::blocked_range<std::size_t> all(0, faces.size(), 8192);
    tbb::parallel_for(all, [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i)
            eachCell(i, [&](std::size_t cell) {
                // Counted one slot to the right, so that the running sum below leaves in
                // m_start[c] the total of the cells before c. Relaxed order is enough: only the
                // totals matter, and they are read after parallel_for has returned.
                std::atomic_ref<std::size_t>(m_start[cell + 1]).fetch_add(1, std::memory_order_relaxed);
                m_placed[i] = 1;
            });
    });
    // Counts of 2, 0 and 3 stand here as 0, 2, 0, 3 and become 0, 2, 2, 5: the start of each cell,
    // then the number of entries.
    for (std::size_t i = 1; i < m_start.size(); ++i)
        m_start[i] += m_start[i - 1];
    bramesh::reserveTouched(m_cells, m_start.back());
    m_cells.resize(m_start.back()); // left unset: each entry is written below
    tbb::parallel_for(all, [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const CellEntry entry(static_cast<std::uint32_t>(i));
            eachCell(i, [&](std::size_t cell) {
                // fetch_add hands back the old mark, so two tasks filling the same cell get
                // different places. In the example above the marks end as 2, 2, 5, 5.
                m_cells[std::atomic_ref<std::size_t>(m_start[cell]).fetch_add(1, std::memory_order_relaxed)] = entry;
            });
        }
    });
    // Moves the marks up one slot: 2, 2, 5, 5 becomes 2, 2, 2, 5, and the zero set next restores
    // 0, 2, 2, 5. The copy runs backward because source and target overlap; a forward loop would
    // spread the first value over the rest.
    std::copy_backward(m_start.begin(), m_start.end() - 1, m_start.end());
    m_start[0] = 0;
    // The tasks fill a cell in whatever order they run, so without this sort the order of the
    // entries would change from run to run. A face enters a cell once, so the indices in it differ
    // and the order is fully determined.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, cellCount, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t c = r.begin(); c != r.end(); ++c)
            if (m_start[c + 1] - m_start[c] > 1)
                std::sort(m_cells.begin() + static_cast<std::ptrdiff_t>(m_start[c]),
                          m_cells.begin() + static_cast<std::ptrdiff_t>(m_start[c + 1]),
                          [](const CellEntry& x, const CellEntry& y) { return x.face < y.face; });
    });
}

// Chooses cell counts whose product is near the number of elements, with cells close to cubes.
// 1000 elements in a box of 20 by 10 by 5 give a scale of 1 and so 20 by 10 by 5 cells. An axis no
// longer than a ten-thousandth of the diagonal counts as flat and keeps one cell.
void SpatialHashTable::BestDim(std::int64_t elems, const Vector3& size, Point3i& dim)
{
    dim = Point3i{1, 1, 1};
    // Outside the sizing preconditions (no elements, negative or NaN extents)
    // one cell holds everything.
    if (!(elems > 0) || !(size.x >= 0.0f) || !(size.y >= 0.0f) || !(size.z >= 0.0f))
        return;
    double ncell = static_cast<double>(elems);
    if (ncell < 1.0)
        ncell = 1.0;
    const double eps = static_cast<double>(size.length()) * 0.0001;
    const bool sig[3] = {static_cast<double>(size.x) > eps, static_cast<double>(size.y) > eps,
                         static_cast<double>(size.z) > eps};
    const int count = int(sig[0]) + int(sig[1]) + int(sig[2]);
    // Converting a double outside the integer's range is undefined, so the bounds are tested
    // first. The comparisons are negated so that a NaN is caught too; it comes out as the largest
    // value.
    auto clampInt = [](double v) -> std::int32_t {
        if (!(v < 2147483647.0))
            return 2147483647;
        if (!(v > 0.0))
            return 0;
        return static_cast<std::int32_t>(v);
    };
    if (count == 3) {
        const float q = static_cast<float>(ncell) / (size.x * size.y * size.z);
        const double k = std::pow(static_cast<double>(q), 1.0 / 3.0);
        dim.x = clampInt(static_cast<double>(size.x) * k);
        dim.y = clampInt(static_cast<double>(size.y) * k);
        dim.z = clampInt(static_cast<double>(size.z) * k);
    } else if (count == 2) {
        int a = -1, b = -1;
        // Puts the two axes that are not flat into a and b in ascending order; both get set, since
        // exactly two entries of sig are true.
        for (int i = 0; i < 3; ++i)
            if (sig[i])
                (a < 0 ? a : b) = i;
        const float nc = static_cast<float>(ncell);
        const float sa = size[static_cast<std::size_t>(a)], sb = size[static_cast<std::size_t>(b)];
        // Solves da * db = n with da / db = sa / sb. 100 elements on a 4 by 1 rectangle give
        // sqrt(400) = 20 and sqrt(25) = 5 cells.
        const std::int32_t da = clampInt(std::sqrt(nc * sa / sb));
        const std::int32_t db = clampInt(std::sqrt(nc * sb / sa));
        (a == 0 ? dim.x : a == 1 ? dim.y : dim.z) = da;
        (b == 0 ? dim.x : b == 1 ? dim.y : dim.z) = db;
    } else if (count == 1) {
        const std::int32_t v = clampInt(ncell);
        if (sig[0])
            dim.x = v;
        else if (sig[1])
            dim.y = v;
        else
            dim.z = v;
    }
    // Truncation can leave zero cells on a short axis, and Set divides by these counts.
    dim.x = std::max(dim.x, 1);
    dim.y = std::max(dim.y, 1);
    dim.z = std::max(dim.z, 1);
}

// Files the face in the hash under each cell its box reaches. The caller has already turned away
// deleted faces and boxes that are not finite. Set adds the faces one after another, so each list
// keeps table order, like the cells of the flat grid.
void SpatialHashTable::add(Face* face)
{
    const Vector3 lo3 = face->bboxMin - m_bbox.min;
    const Vector3 hi3 = face->bboxMax - m_bbox.min;
    const Point3i lo{truncCell(lo3.x / m_voxel.x), truncCell(lo3.y / m_voxel.y), truncCell(lo3.z / m_voxel.z)};
    const Point3i hi{truncCell(hi3.x / m_voxel.x), truncCell(hi3.y / m_voxel.y), truncCell(hi3.z / m_voxel.z)};
    if (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z)
        return;
    for (std::int32_t x = lo.x; x <= hi.x; ++x)
        for (std::int32_t y = lo.y; y <= hi.y; ++y)
            for (std::int32_t z = lo.z; z <= hi.z; ++z)
                InsertObject(face, Point3i{x, y, z});
}

void SpatialHashTable::InsertObject(Face* face, const Point3i& cell)
{
    m_hash[cell].push_back(face);
}

// Gives the cells under a query box, clamped to the grid. False means there is nothing to visit:
// no index has been filled, or the box lies outside the grid, which leaves an inverted range after
// clamping.
bool SpatialHashTable::cellRange(const Box3& box, Point3i& lo, Point3i& hi) const
{
    if (m_start.empty() && m_hash.empty())
        return false;
    const Vector3 lo3 = box.min - m_bbox.min;
    const Vector3 hi3 = box.max - m_bbox.min;
    lo = {truncCell(lo3.x / m_voxel.x), truncCell(lo3.y / m_voxel.y), truncCell(lo3.z / m_voxel.z)};
    hi = {truncCell(hi3.x / m_voxel.x), truncCell(hi3.y / m_voxel.y), truncCell(hi3.z / m_voxel.z)};
    lo.x = std::max(lo.x, 0);
    lo.y = std::max(lo.y, 0);
    lo.z = std::max(lo.z, 0);
    hi.x = std::min(hi.x, m_size.x - 1);
    hi.y = std::min(hi.y, m_size.y - 1);
    hi.z = std::min(hi.z, m_size.z - 1);
    return !(hi.x < lo.x || hi.y < lo.y || hi.z < lo.z);
}

// Collects the faces whose boxes meet the query box, touching included. The call changes the
// faces: each one returned keeps kVisited, and a later query passes it over until that flag is
// cleared, so the caller has to reset it between independent queries.
int SpatialHashTable::getInBox(const Box3& box, std::vector<Face*>& out)
{
    out.clear();
    Point3i lo, hi;
    if (!cellRange(box, lo, hi))
        return 0;
    for (std::int32_t x = lo.x; x <= hi.x; ++x)
        for (std::int32_t y = lo.y; y <= hi.y; ++y)
            for (std::int32_t z = lo.z; z <= hi.z; ++z)
                forEachInCell(Point3i{x, y, z}, [&](Face* f) {
                    // A face lies in each cell its box reaches, so one spanning eight cells would
                    // otherwise be returned up to eight times. Faces marked kFaceTested are left
                    // out as well, which lets a caller exclude those it has dealt with.
                    if ((f->flags & (kVisited | kFaceTested)) != 0)
                        return;
                    // Sharing a cell only means being near, so the boxes themselves are compared.
                    // A face that fails here gets no mark and is simply compared again in the next
                    // cell.
                    if (!(f->bboxMax.x >= box.min.x && box.max.x >= f->bboxMin.x && f->bboxMax.y >= box.min.y &&
                          box.max.y >= f->bboxMin.y && f->bboxMax.z >= box.min.z && box.max.z >= f->bboxMin.z))
                        return;
                    out.push_back(f);
                    f->flags |= kVisited;
                });
    return static_cast<int>(out.size());
}

// ---- TriangleIntersects ----

using TI = TriangleIntersects<Vector3>;

namespace {

// Sets tiny plane distances to exactly zero, so that the sign products and the counts of zeros in
// the tests below treat such a corner as lying in the plane. With an eps of 1e-8, 5e-9 becomes 0
// and 2e-8 stays.
float snapDistance(float d, double eps)
{
    return std::fabs(static_cast<double>(d)) < eps ? 0.0f : d;
}

// The crossing test of two projected edges, with a margin on every bound.
bool edgeEdgeTest(const Vector3& P0, const Vector3& P1, const Vector3& Q0, const Vector3& Q1, std::uint64_t i0,
                  std::uint64_t i1)
{
    const double eps = 1e-8;
    const float Ax = P1[i0] - P0[i0], Ay = P1[i1] - P0[i1];
    const float Bx = Q0[i0] - Q1[i0], By = Q0[i1] - Q1[i1];
    const float Cx = P0[i0] - Q0[i0], Cy = P0[i1] - Q0[i1];
    // The crossing lies at d / f along P and e / f along Q; comparing d and e with f avoids the
    // division. For P from (0,0) to (2,0) and Q from (1,-1) to (1,1), f is 4 and d and e are both
    // 2, so they cross at their midpoints.
    const double f = Ay * Bx - Ax * By;
    const double d = By * Cx - Bx * Cy;
    const double e = Ax * Cy - Ay * Cx;
    // The margin leaves out edges that only meet at an end, where d or e is 0 or equals f. For a
    // negative f the same bounds are mirrored. Parallel edges have f = 0 and never count, even
    // when they overlap.
    if (f > 0.0)
        return eps <= d && d <= f - eps && eps <= e && e <= f - eps;
    if (f < 0.0)
        return -eps >= d && d >= f + eps && -eps >= e && e >= f + eps;
    return false;
}

// Finds where the two edges leaving VTX0 meet the other triangle's plane, both as a coordinate on
// the chosen axis and as a point. The share of the edge comes from the distances: D0 = 1 and D1 =
// -3 give 1/4 of the way. D0 must differ from D1 and D2, which compute_intervals_isectline sees to
// by its choice of VTX0.
void isect2(const Vector3& VTX0, const Vector3& VTX1, const Vector3& VTX2, float VV0, float VV1, float VV2, float D0,
            float D1, float D2, float& isect0, float& isect1, Vector3& isectpoint0, Vector3& isectpoint1)
{
    float tmp = D0 / (D0 - D1);
    isect0 = VV0 + (VV1 - VV0) * tmp;
    isectpoint0 = VTX0 + (VTX1 - VTX0) * tmp;
    tmp = D0 / (D0 - D2);
    isect1 = VV0 + (VV2 - VV0) * tmp;
    isectpoint1 = VTX0 + (VTX2 - VTX0) * tmp;
}

} // namespace

// Picks the two axes to project on by dropping the one where the normal is largest, so that the
// triangle does not collapse to a line. A normal of (0,0,1) keeps x and y. The projection may
// mirror the winding, which the tests using it allow for.
void TI::axesOf(const V& N, std::uint64_t& i0, std::uint64_t& i1)
{
    const float ax = std::fabs(N.x), ay = std::fabs(N.y), az = std::fabs(N.z);
    if (ax > ay) {
        if (ax > az) {
            i0 = 1;
            i1 = 2;
        } else {
            i0 = 0;
            i1 = 1;
        }
    } else {
        if (az > ay) {
            i0 = 0;
            i1 = 1;
        } else {
            i0 = 0;
            i1 = 2;
        }
    }
}

bool TI::edge_against_tri_edge(const V& V0, const V& V1, const V& U0, const V& U1, const V& U2, std::uint64_t i0,
                               std::uint64_t i1)
{
    return edgeEdgeTest(V0, V1, U0, U1, i0, i1) || edgeEdgeTest(V0, V1, U1, U2, i0, i1) ||
           edgeEdgeTest(V0, V1, U2, U0, i0, i1);
}

// Compares the signs of the point's distances to the three edge lines with each other, so either
// winding works. A point on an edge line gives a zero product and counts as outside.
bool TI::point_in_tri(const V& P, const V& U0, const V& U1, const V& U2, std::uint64_t i0, std::uint64_t i1)
{
    auto lineDist = [&](const V& A, const V& B) {
        const float a = B[i1] - A[i1];
        const float b = -(B[i0] - A[i0]);
        const float c = -a * A[i0] - b * A[i1];
        return a * P[i0] + b * P[i1] + c;
    };
    const float d0 = lineDist(U0, U1), d1 = lineDist(U1, U2), d2 = lineDist(U2, U0);
    return d0 * d1 > 0.0f && d0 * d2 > 0.0f;
}

bool TI::coplanar_tri_tri(const V& N, const V& V0, const V& V1, const V& V2, const V& U0, const V& U1, const V& U2)
{
    std::uint64_t i0, i1;
    axesOf(N, i0, i1);
    if (edge_against_tri_edge(V0, V1, U0, U1, U2, i0, i1) || edge_against_tri_edge(V1, V2, U0, U1, U2, i0, i1) ||
        edge_against_tri_edge(V2, V0, U0, U1, U2, i0, i1))
        return true;
    // With no edges crossing, the triangles are either apart or one holds the other, so one corner
    // of each is enough to tell.
    return point_in_tri(V0, U0, U1, U2, i0, i1) || point_in_tri(U0, V0, V1, V2, i0, i1);
}

// For a segment lying in the triangle's plane, with N that plane's normal. Both ends are tested
// for being inside, because a segment wholly within the triangle crosses no edge.
bool TI::coplanar_edge_tri(const V& P0, const V& P1, const V& U0, const V& U1, const V& U2, const V& N)
{
    std::uint64_t i0, i1;
    axesOf(N, i0, i1);
    return edge_against_tri_edge(P0, P1, U0, U1, U2, i0, i1) || point_in_tri(P0, U0, U1, U2, i0, i1) ||
           point_in_tri(P1, U0, U1, U2, i0, i1);
}

// The callers pass as P0 the corner the faces share, which is a corner of T, and as Q the edge of
// T opposite it. Such a segment can leave T's interior only through that edge, so one edge test
// and the far end P1 are enough.
bool TI::coplanar_edge_edge(const V& P0, const V& P1, const V& Q0, const V& Q1, const V& T0, const V& T1,
                            const V& T2, const V& N)
{
    std::uint64_t i0, i1;
    axesOf(N, i0, i1);
    return edgeEdgeTest(P0, P1, Q0, Q1, i0, i1) || point_in_tri(P1, T0, T1, T2, i0, i1);
}

// Gives isect2 as its first corner one that lies apart from the other two, so that its divisors
// are not zero: distances 1, 2 and -3 pick VERT2. The three corners must not all be strictly on
// one side, which the caller rules out beforehand. Returns true, with the outputs unset, when all
// three distances are zero.
bool TI::compute_intervals_isectline(const V& VERT0, const V& VERT1, const V& VERT2, float VV0, float VV1, float VV2,
                                     float D0, float D1, float D2, float D0D1, float D0D2, float& isect0,
                                     float& isect1, V& isectpoint0, V& isectpoint1)
{
    if (D0D1 > 0.0f)
        isect2(VERT2, VERT0, VERT1, VV2, VV0, VV1, D2, D0, D1, isect0, isect1, isectpoint0, isectpoint1);
    else if (D0D2 > 0.0f)
        isect2(VERT1, VERT0, VERT2, VV1, VV0, VV2, D1, D0, D2, isect0, isect1, isectpoint0, isectpoint1);
    else if (D1 * D2 > 0.0f || D0 != 0.0f)
        isect2(VERT0, VERT1, VERT2, VV0, VV1, VV2, D0, D1, D2, isect0, isect1, isectpoint0, isectpoint1);
    else if (D1 != 0.0f)
        isect2(VERT1, VERT0, VERT2, VV1, VV0, VV2, D1, D0, D2, isect0, isect1, isectpoint0, isectpoint1);
    else if (D2 != 0.0f)
        isect2(VERT2, VERT0, VERT1, VV2, VV0, VV1, D2, D0, D1, isect0, isect1, isectpoint0, isectpoint1);
    else
        return true;
    return false;
}

// The overlap of two intervals runs from the larger lower end to the smaller upper one: for [2,6]
// and [1,4] it takes A's point at 2 and B's point at 4. The caller sorted the numbers but not the
// points, and smallest1 and smallest2 say which point belongs to the lower end. The intervals must
// overlap.
void TI::getIntersectPnt(V& isectpt1, V& isectpt2, const V& A1, const V& A2, const float isect1[2], int smallest1,
                         const V& B1, const V& B2, const float isect2v[2], int smallest2)
{
    if (isect2v[0] < isect1[0]) {
        isectpt1 = smallest1 == 0 ? A1 : A2;
        if (isect2v[1] < isect1[1])
            isectpt2 = smallest2 == 0 ? B2 : B1;
        else
            isectpt2 = smallest1 == 0 ? A2 : A1;
    } else {
        isectpt1 = smallest2 == 0 ? B1 : B2;
        if (isect2v[1] > isect1[1])
            isectpt2 = smallest1 == 0 ? A2 : A1;
        else
            isectpt2 = smallest2 == 0 ? B2 : B1;
    }
}

// Tests two triangles by their corners' distances to each other's plane, then by the intervals
// they cut from the line where the planes meet. Many returns leave coplanar as it came in, so the
// caller must set it to false first. The two points are written only on the last path, when
// wantPoints is set.
bool TI::tri_tri_intersect_with_isectline(const V& V0, const V& V1, const V& V2, const V& N1, const V& U0,
                                          const V& U1, const V& U2, const V& N2, bool& coplanar, V& isectpt1,
                                          V& isectpt2, bool wantPoints)
{
    const double eps = 1e-8;
    const float d1 = -N1.dot(V0);
    const float du0 = snapDistance(N1.dot(U0) + d1, eps);
    const float du1 = snapDistance(N1.dot(U1) + d1, eps);
    const float du2 = snapDistance(N1.dot(U2) + d1, eps);
    const float du0du1 = du0 * du1, du0du2 = du0 * du2;
    // Both products positive means all three corners are strictly on one side. A corner snapped to
    // zero makes a product zero and keeps the pair in play.
    if (du0du1 > 0.0f && du0du2 > 0.0f)
        return false;
    const float d2 = -N2.dot(U0);
    const float dv0 = snapDistance(N2.dot(V0) + d2, eps);
    const float dv1 = snapDistance(N2.dot(V1) + d2, eps);
    const float dv2 = snapDistance(N2.dot(V2) + d2, eps);
    const float dv0dv1 = dv0 * dv1, dv0dv2 = dv0 * dv2;
    if (dv0dv1 > 0.0f && dv0dv2 > 0.0f)
        return false;

    const int zeroV = int(dv0 == 0.0f) + int(dv1 == 0.0f) + int(dv2 == 0.0f);
    const int zeroU = int(du0 == 0.0f) + int(du1 == 0.0f) + int(du2 == 0.0f);
    if (zeroV == 3 || zeroU == 3) {
        coplanar = true;
        return coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
    }
    // With unit normals this is an angle under about 0.26 degrees. The direction of the common
    // line, a cross product, is then too short to rely on, so the pair is either treated as lying
    // in one plane, if a corner is on it, or as apart.
    if (std::fabs(static_cast<double>(N1.dot(N2))) > 0.99999) {
        if (zeroV > 0 || zeroU > 0) {
            coplanar = true;
            return coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
        }
        return false;
    }
    // Two corners in the other plane put a whole edge there, and that edge is all the triangle has
    // in that plane, so a flat test of the edge decides the pair.
    if (zeroV == 2) {
        if (dv0 == 0.0f && dv1 == 0.0f)
            return coplanar_edge_tri(V0, V1, U0, U1, U2, N2);
        if (dv1 == 0.0f && dv2 == 0.0f)
            return coplanar_edge_tri(V1, V2, U0, U1, U2, N2);
        return coplanar_edge_tri(V2, V0, U0, U1, U2, N2);
    }
    if (zeroU == 2) {
        if (du0 == 0.0f && du1 == 0.0f)
            return coplanar_edge_tri(U0, U1, V0, V1, V2, N1);
        if (du1 == 0.0f && du2 == 0.0f)
            return coplanar_edge_tri(U1, U2, V0, V1, V2, N1);
        return coplanar_edge_tri(U2, U0, V0, V1, V2, N1);
    }
    // A single corner in the other plane settles the pair only if it falls inside the other
    // triangle. Otherwise the opposite edge may still pass through the plane, and the interval
    // test goes on.
    if (zeroV == 1) {
        const V& P = dv0 == 0.0f ? V0 : (dv1 == 0.0f ? V1 : V2);
        std::uint64_t i0, i1;
        axesOf(N2, i0, i1);
        if (point_in_tri(P, U0, U1, U2, i0, i1))
            return true;
    }
    if (zeroU == 1) {
        const V& P = du0 == 0.0f ? U0 : (du1 == 0.0f ? U1 : U2);
        std::uint64_t i0, i1;
        axesOf(N1, i0, i1);
        if (point_in_tri(P, V0, V1, V2, i0, i1))
            return true;
    }

    const V D = N1.cross(N2);
    // Positions along the common line are compared by one coordinate alone. Taking the axis where
    // the direction is largest keeps their order and spreads the values as far apart as possible.
    float maxv = std::fabs(D.x);
    std::size_t index = 0;
    if (std::fabs(D.y) > maxv) {
        maxv = std::fabs(D.y);
        index = 1;
    }
    if (std::fabs(D.z) > maxv)
        index = 2;
    const float vp0 = V0[index], vp1 = V1[index], vp2 = V2[index];
    const float up0 = U0[index], up1 = U1[index], up2 = U2[index];
    float isect1[2], isect2v[2];
    V pA1, pA2, pB1, pB2;
    coplanar = compute_intervals_isectline(V0, V1, V2, vp0, vp1, vp2, dv0, dv1, dv2, dv0dv1, dv0dv2, isect1[0],
                                           isect1[1], pA1, pA2);
    if (coplanar)
        return coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
    coplanar = compute_intervals_isectline(U0, U1, U2, up0, up1, up2, du0, du1, du2, du0du1, du0du2, isect2v[0],
                                           isect2v[1], pB1, pB2);
    if (coplanar)
        return coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
    int smallest1 = 0, smallest2 = 0;
    // Sorts the interval and remembers the swap, since pA1 and pA2 stay where they are and
    // getIntersectPnt needs to match them up again.
    if (isect1[0] > isect1[1]) {
        std::swap(isect1[0], isect1[1]);
        smallest1 = 1;
    }
    if (isect2v[0] > isect2v[1]) {
        std::swap(isect2v[0], isect2v[1]);
        smallest2 = 1;
    }
    // Intervals that only meet at an end, such as [0,2] and [2,5], do not count as an
    // intersection.
    if (isect2v[0] >= isect1[1] || isect1[0] >= isect2v[1])
        return false;
    if (!wantPoints)
        return true;
    getIntersectPnt(isectpt1, isectpt2, pA1, pA2, isect1, smallest1, pB1, pB2, isect2v, smallest2);
    // The two arrays run in step: dist[k] belongs to the corner onPlane[k]. If an end of the
    // common segment is a corner lying in the other plane, the pair is reported as not
    // intersecting. Calls without wantPoints have returned before this check, so the two modes can
    // answer differently.
    const V* onPlane[6] = {&V2, &V1, &V0, &U2, &U1, &U0};
    const float dist[6] = {dv2, dv1, dv0, du2, du1, du0};
    for (int k = 0; k < 6; ++k)
        if (dist[k] == 0.0f && (isectpt1 == *onPlane[k] || isectpt2 == *onPlane[k]))
            return false;
    return true;
}

// ---- Intersect ----

namespace {

// Distance of p from the plane of a face whose normal's product with its
// first corner is `offset`, with tiny ones taken as zero.
float planeDistance(const Face& f, float offset, const Vector3& p)
{
    const float d = f.normal.dot(p) - offset;
    return std::fabs(static_cast<double>(d)) < 5e-8 ? 0.0f : d;
}

float planeDistance(const Face& f, const Vector3& p)
{
    return planeDistance(f, f.normal.dot(f.getFacePointVal(0)), p);
}

} // namespace

// Corners are matched by index, not by position, so two corners at the same place with different
// indices do not count as shared. The normals are read as stored in the faces.
bool Intersect::isFaceFaceIntersection(const Face& A, const Face& B, bool& coplanar)
{
    coplanar = false;
    // Counts matching index pairs: none for separate faces, 1 for a shared corner, 2 for a shared
    // edge, 3 for the same triangle. Repeated indices can give more: (1,1,2) against (1,1,3) gives
    // 4. Only the first two matches are remembered.
    int n = 0;
    int s0a = -1, s0b = -1, s1a = -1, s1b = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (A.vertex[i] == B.vertex[j]) {
                if (n == 0) {
                    s0a = i;
                    s0b = j;
                } else if (n == 1) {
                    s1a = i;
                    s1b = j;
                }
                ++n;
            }
    (void)s1b;
    // A face without a position for every corner throws here, as reading
    // the corners would; they are read only by the cases that use them.
    if (!A.cornersInRange() || !B.cornersInRange())
        Face::outOfRange();
    if (n == 2 || n > 3) {
        // A shared edge (or more matches, from repeated indices).
        if (std::fabs(static_cast<double>(A.normal.dot(B.normal))) <= 0.999)
            return false;
        const std::int32_t sv0 = A.vertex[s0a], sv1 = A.vertex[s1a];
        // Finds the corner that is not on the shared edge; when repeated indices leave none,
        // corner 0 stands in.
        auto oppositeOf = [](const Face& f, std::int32_t u, std::int32_t w) {
            for (int k = 0; k < 3; ++k)
                if (f.vertex[k] != u && f.vertex[k] != w)
                    return f.getFacePointVal(k);
            return f.getFacePointVal(0);
        };
        const Vector3 pA = oppositeOf(A, sv0, sv1), pB = oppositeOf(B, sv0, sv1);
        const Vector3 s0 = at(*A.points, sv0), s1 = at(*A.points, sv1);
        if (planeDistance(A, pB) == 0.0f || planeDistance(B, pA) == 0.0f) {
            // Both cross products are perpendicular to the shared edge, and they point the same
            // way when both opposite corners are on the same side of it, which means one face is
            // folded over the other. For the edge from (0,0,0) to (1,0,0), corners (0,1,0) and
            // (0,2,0) give a product of 2; moving the second to (0,-2,0) gives -2, an ordinary
            // flat neighbour.
            const Vector3 cA = (pA - s0).cross(pA - s1), cB = (pB - s0).cross(pB - s1);
            if (cA.dot(cB) > 0.0f) {
                coplanar = true;
                return true;
            }
        }
        return false;
    }
    const Vector3 a0 = A.getFacePointVal(0), a1 = A.getFacePointVal(1), a2 = A.getFacePointVal(2);
    const Vector3 b0 = B.getFacePointVal(0), b1 = B.getFacePointVal(1), b2 = B.getFacePointVal(2);
    if (n == 0) {
        // The points are not used, but asking for them turns on the routine's last check, which
        // drops pairs whose common segment ends at a corner lying in the other plane.
        Vector3 p, q;
        return TI::tri_tri_intersect_with_isectline(a0, a1, a2, A.normal, b0, b1, b2, B.normal, coplanar, p, q, true);
    }
    if (n == 3) {
        std::printf("no point-------------overlay\n");
        coplanar = true;
        return true;
    }
    if (n == 1) {
        const Vector3 S = A.getFacePointVal(s0a);
        const Vector3 pA1 = A.getFacePointVal((s0a + 1) % 3), pA2 = A.getFacePointVal((s0a + 2) % 3);
        const Vector3 pB1 = B.getFacePointVal((s0b + 1) % 3), pB2 = B.getFacePointVal((s0b + 2) % 3);
        const float offsetA = A.normal.dot(a0), offsetB = B.normal.dot(b0);
        const float dA1 = planeDistance(B, offsetB, pA1), dA2 = planeDistance(B, offsetB, pA2);
        const float dB1 = planeDistance(A, offsetA, pB1), dB2 = planeDistance(A, offsetA, pB2);
        // If the two free corners of one face are strictly on one side of the other's plane, that
        // face reaches the plane at the shared corner only, and a shared corner alone is no
        // intersection.
        if (dA1 * dA2 > 0.0f || dB1 * dB2 > 0.0f)
            return false;
        if (dA1 * dA2 == 0.0f) {
            if (dA1 == 0.0f && dA2 == 0.0f) {
                // Both faces in one plane: either may be the inner one.
                const bool r = TI::coplanar_edge_tri(pA1, pA2, b0, b1, b2, B.normal) ||
                               TI::coplanar_edge_tri(pB1, pB2, a0, a1, a2, A.normal);
                if (r)
                    coplanar = true;
                return r;
            }
            // S lies in B's plane already, so with pA1 in it the whole edge from S to pA1 does,
            // and a flat test in that plane applies. A miss is not final: the segment tests at the
            // end still run.
            if (dA1 == 0.0f && dB2 != 0.0f) {
                if (TI::coplanar_edge_edge(S, pA1, pB1, pB2, b0, b1, b2, B.normal))
                    return true;
            } else if (dA2 == 0.0f && dB1 != 0.0f) {
                if (TI::coplanar_edge_edge(S, pA2, pB1, pB2, b0, b1, b2, B.normal))
                    return true;
            }
        } else if (dB1 * dB2 == 0.0f) {
            // The same cases with the roles exchanged: corners of B in A's plane.
            if (dB1 == 0.0f && dB2 == 0.0f) {
                if (TI::coplanar_edge_tri(pB1, pB2, a0, a1, a2, A.normal)) {
                    coplanar = true;
                    return true;
                }
                return false;
            }
            if (dB1 == 0.0f) {
                if (TI::coplanar_edge_edge(S, pB1, pA1, pA2, a0, a1, a2, A.normal))
                    return true;
            } else {
                if (TI::coplanar_edge_edge(S, pB2, pA1, pA2, a0, a1, a2, A.normal))
                    return true;
            }
        }
        // The common segment starts at the shared corner and ends where the edge opposite that
        // corner, in one face or the other, passes through the other face. Testing those two edges
        // is therefore enough.
        return intersectionOfSegment2Triangle(pA1, pA2, B) || intersectionOfSegment2Triangle(pB1, pB2, A);
    }
    return false;
}

// Reads the corners and the plane offset of one face once, for use against many others. With
// routineOnly set, m_inRange stays false and test passes each pair straight to
// Intersect::isFaceFaceIntersection.
FaceAgainstFaces::FaceAgainstFaces(const Face& a, bool routineOnly)
    : m_a(a), m_inRange(!routineOnly && a.cornersInRange())
{
    // A face without a position for every corner leaves each pair to the
    // routine, which throws as it always has.
    if (!m_inRange)
        return;
    for (int k = 0; k < 3; ++k)
        m_corner[k] = a.getFacePointVal(k);
    // Taken from corner 0, as the routine does it, so that the distances here are the same and the
    // early exits agree with its answers.
    m_offset = a.normal.dot(m_corner[0]);
}

// Returns early only with false, by conditions under which the routine would return false as well;
// a true result, and a true coplanar, comes from the routine. A change to the routine's thresholds
// or cases must be carried over here.
bool FaceAgainstFaces::test(const Face& B, bool& coplanar) const
{
    coplanar = false;
    int n = 0;
    int s0a = -1, s0b = -1, s1a = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m_a.vertex[i] == B.vertex[j]) {
                if (n == 0) {
                    s0a = i;
                    s0b = j;
                } else if (n == 1) {
                    s1a = i;
                }
                ++n;
            }
    // Must come before the points of B are read, as the accesses below do no range check of their
    // own.
    if (n == 0 || n == 3 || !m_inRange || !B.cornersInRange())
        return Intersect::isFaceFaceIntersection(m_a, B, coplanar);
    // (Every corner of B has a position: tested above.)
    const Points& pos = *B.points;
    const Vector3& b0 = pos[static_cast<std::size_t>(B.vertex[0])];
    if (n != 1) {
        // A shared edge: faces at a real angle never intersect.
        if (std::fabs(static_cast<double>(m_a.normal.dot(B.normal))) <= 0.999)
            return false;
        if (n > 3)
            return Intersect::isFaceFaceIntersection(m_a, B, coplanar);
        // Nearly flat: folded only where a corner opposite the edge lies in
        // the other face's plane.
        const std::int32_t u = m_a.vertex[s0a], w = m_a.vertex[s1a];
        // Each search stops at 3 when repeated indices leave no opposite corner, and corner 0 is
        // then used, as in the routine.
        int kA = 0, kB = 0;
        while (kA < 3 && (m_a.vertex[kA] == u || m_a.vertex[kA] == w))
            ++kA;
        while (kB < 3 && (B.vertex[kB] == u || B.vertex[kB] == w))
            ++kB;
        const Vector3& pA = m_corner[kA < 3 ? kA : 0];
        const Vector3& pB = pos[static_cast<std::size_t>(B.vertex[kB < 3 ? kB : 0])];
        // The routine finds a fold only if at least one of these distances is zero, so two nonzero
        // ones settle the pair.
        if (planeDistance(m_a, m_offset, pB) != 0.0f && planeDistance(B, B.normal.dot(b0), pA) != 0.0f)
            return false;
        return Intersect::isFaceFaceIntersection(m_a, B, coplanar);
    }
    // One shared vertex: the other corners of each face against the other's
    // plane, as the routine reads them.
    const Vector3& pA1 = m_corner[(s0a + 1) % 3];
    const Vector3& pA2 = m_corner[(s0a + 2) % 3];
    const Vector3& pB1 = pos[static_cast<std::size_t>(B.vertex[(s0b + 1) % 3])];
    const Vector3& pB2 = pos[static_cast<std::size_t>(B.vertex[(s0b + 2) % 3])];
    // This face's plane first: its terms are at hand, and on a smooth
    // surface it parts most pairs alone.
    const float dB1 = planeDistance(m_a, m_offset, pB1), dB2 = planeDistance(m_a, m_offset, pB2);
    if (dB1 * dB2 > 0.0f)
        return false;
    // B's plane is worked out only for pairs the first plane did not part. The routine rejects on
    // either plane, so the order does not change the result.
    const float offsetB = B.normal.dot(b0);
    const float dA1 = planeDistance(B, offsetB, pA1), dA2 = planeDistance(B, offsetB, pA2);
    if (dA1 * dA2 > 0.0f)
        return false;
    return Intersect::isFaceFaceIntersection(m_a, B, coplanar);
}

// Goes from cheap to costly: the segment's box against the face's box, then the line against that
// box, then the triangle itself. It relies on the box stored in the face.
bool Intersect::intersectionOfSegment2Triangle(const Vector3& p, const Vector3& q, const Face& face)
{
    const Vector3 lo{std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)};
    const Vector3 hi{std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)};
    if (!(hi.x >= face.bboxMin.x && face.bboxMax.x >= lo.x && hi.y >= face.bboxMin.y && face.bboxMax.y >= lo.y &&
          hi.z >= face.bboxMin.z && face.bboxMax.z >= lo.z))
        return false;
    Vector3 hit;
    if (!intersectionOfLine2Box(Box3(face.bboxMin, face.bboxMax), p, q - p, hit))
        return false;
    // The box test follows the direction without regard to where the segment ends, so the hit is
    // held against the segment's own box.
    if (hit.x < lo.x || hit.x > hi.x || hit.y < lo.y || hit.y > hi.y || hit.z < lo.z || hit.z > hi.z)
        return false;
    return intersectionOfLine2Triangle(face, p, q - p);
}

// The Moller-Trumbore test, limited to the stretch from origin to origin + direction, so the
// length of direction matters. A line parallel to the plane, with det near zero, never hits.
bool Intersect::intersectionOfLine2Triangle(const Face& face, const Vector3& origin, const Vector3& direction)
{
    Vector3 dir = direction;
    // The direction gets unit length here, so t below is a distance and can be compared with len.
    const float len = dir.normalise();
    const Vector3 P0 = face.getFacePointVal(0);
    const Vector3 e1 = face.getFacePointVal(1) - P0, e2 = face.getFacePointVal(2) - P0;
    const Vector3 p = dir.cross(e2);
    const float det = e1.dot(p);
    const Vector3 t0 = origin - P0;
    const float u = t0.dot(p);
    const Vector3 q = t0.cross(e1);
    const float v = dir.dot(q);
    // u and v are still scaled by det, so their bounds turn round with its sign; this rejects most
    // misses before any division.
    if (static_cast<double>(det) > 1e-8) {
        if (u < 0.0f || u > det || v < 0.0f || u + v > det)
            return false;
    } else if (static_cast<double>(det) < -1e-8) {
        if (u > 0.0f || u < det || v > 0.0f || u + v < det)
            return false;
    } else {
        return false;
    }
    const float t = e2.dot(q) / det;
    if (t < 0.0f || t > len)
        return false;
    const float bu = u / det, bv = v / det;
    // Strict bounds: a hit on an edge or corner of the triangle passes the tests above with u or v
    // at 0, and is dropped here.
    return bu > 0.0f && bv > 0.0f && bu + bv < 1.0f;
}

// Finds where a ray enters a box. An origin inside the box, or on its surface, is itself the hit.
// A box behind the origin is a miss, while the far end of the ray is left unbounded.
bool Intersect::intersectionOfLine2Box(const Box3& box, const Vector3& origin, const Vector3& direction, Vector3& hit)
{
    bool inside = true;
    float candidate[3] = {0, 0, 0};
    bool hasPlane[3] = {false, false, false};
    for (std::size_t i = 0; i < 3; ++i) {
        if (origin[i] < box.min[i]) {
            candidate[i] = box.min[i];
            hasPlane[i] = true;
            inside = false;
        } else if (origin[i] > box.max[i]) {
            candidate[i] = box.max[i];
            hasPlane[i] = true;
            inside = false;
        }
    }
    if (inside) {
        hit = origin;
        return true;
    }
    float tmax[3];
    // For each axis where the origin is outside, the distance to the nearer box plane in units of
    // direction; -1 marks an axis that has no such plane or along which the ray does not move.
    for (std::size_t i = 0; i < 3; ++i)
        tmax[i] = (hasPlane[i] && direction[i] != 0.0f) ? (candidate[i] - origin[i]) / direction[i] : -1.0f;
    // The ray is in the box only after passing the last of these planes, so the largest value
    // counts. From (0,0,0) along (1,1,0) into x 1 to 3, y 2 to 4, z -1 to 1, the values are 1, 2
    // and -1; y is picked and the hit is (2,2,0).
    std::size_t pick = 0;
    if (tmax[1] > tmax[pick])
        pick = 1;
    if (tmax[2] > tmax[pick])
        pick = 2;
    if (tmax[pick] < 0.0f)
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i == pick) {
            // Copied rather than computed, so rounding cannot move the hit off the plane it lies
            // on.
            hit[i] = candidate[i];
            continue;
        }
        hit[i] = origin[i] + tmax[pick] * direction[i];
        if (hit[i] < box.min[i] || hit[i] > box.max[i])
            return false;
    }
    return true;
}

} // namespace brarepair
