#pragma once

// The geometric side of the self-intersection check: a sparse uniform grid
// of face boxes, the triangle-against-triangle test with its segment of
// intersection, and the face-against-face test that knows about shared
// vertices and edges.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BRAREPAIR_WIDE_PAIRS 1
#endif

#include "brarepair/RepairMesh.h"

namespace brarepair {

struct Point3i
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    bool operator==(const Point3i& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct Box3
{
    bramesh::Vector3 min{1.0f, 1.0f, 1.0f};
    bramesh::Vector3 max{-1.0f, -1.0f, -1.0f};

    Box3() = default;
    Box3(const bramesh::Vector3& lo, const bramesh::Vector3& hi) : min(lo), max(hi) {}
    bool isNull() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
};

struct HashFunctor
{
    std::size_t operator()(const Point3i& p) const
    {
        const std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(p.x)) * 73856093u ^
                                static_cast<std::uint64_t>(static_cast<std::int64_t>(p.y)) * 19349663u ^
                                static_cast<std::uint64_t>(static_cast<std::int64_t>(p.z)) * 83492791u;
        return static_cast<std::size_t>(h);
    }
};

class SpatialHashTable
{
public:
    // A null box makes the grid span the faces' boxes, grown at both ends of
    // every axis by a hundredth of their diagonal. Faces with non-finite
    // boxes take no part.
    void Set(std::vector<Face>& faces, const Box3& box);
    static void BestDim(std::int64_t elems, const bramesh::Vector3& size, Point3i& dim);
    void add(Face* face);
    void InsertObject(Face* face, const Point3i& cell);
    // Faces whose boxes meet box (closed), each once, skipping visited and
    // tested ones; sets their visited bit.
    int getInBox(const Box3& box, std::vector<Face*>& out);
    // The faces whose boxes meet box (closed), each once and in the order
    // getInBox returns them, but without reading or setting any flag, so
    // several threads may ask at once. The faces' boxes must stand as Set
    // found them: their cells are where Set put them.
    // Faces stored before `from` in their table are passed over unread:
    // a walk that meets each pair once skips the ones it has done.
    template <typename Fn>
    void forEachInBox(const Box3& box, Fn&& fn, const Face* from = nullptr) const
    {
        Point3i lo, hi;
        if (!cellRange(box, lo, hi))
            return;
        const std::uint32_t fromIndex = firstIndexFrom(from);
        for (std::int32_t x = lo.x; x <= hi.x; ++x)
            for (std::int32_t y = lo.y; y <= hi.y; ++y)
                for (std::int32_t z = lo.z; z <= hi.z; ++z) {
                    // A face in several cells counts at the first of them
                    // that this walk reaches. A face sits in no cell below
                    // its first one, so on an axis where the walk is at its
                    // lowest cell this holds already; the face's own cell is
                    // worked out only on the others.
                    auto firstReached = [&](const Face& f) {
                        return (x == lo.x || firstCellOn(f, 0) == x) && (y == lo.y || firstCellOn(f, 1) == y) &&
                               (z == lo.z || firstCellOn(f, 2) == z);
                    };
                    if (!m_start.empty()) {
                        const std::size_t cell = cellIndex(x, y, z);
                        const CellEntry* end = m_cells.data() + m_start[cell + 1];
                        // A cell lists its faces in table order: the ones
                        // before `from` are a prefix.
                        const CellEntry* e = m_cells.data() + m_start[cell];
                        if (fromIndex != 0)
                            e = std::lower_bound(e, end, fromIndex,
                                                 [](const CellEntry& c, std::uint32_t v) { return c.face < v; });
                        for (; e != end; ++e) {
                            Face* f = m_faces + e->face;
                            if (boxesMeet(*f, box) && firstReached(*f))
                                fn(f);
                        }
                    }
                    if (!m_hash.empty()) {
                        auto it = m_hash.find(Point3i{x, y, z});
                        if (it != m_hash.end())
                            for (Face* f : it->second)
                                if (!(f < from) && boxesMeet(*f, box) &&
                                    ((x == lo.x || firstCellOn(*f, 0) == x) && (y == lo.y || firstCellOn(*f, 1) == y) &&
                                     (z == lo.z || firstCellOn(*f, 2) == z)))
                                    fn(f);
                    }
                }
    }

    // Whether Set built the flat grid and nothing was added since: what
    // forEachPairInCells and placed() need.
    bool flatOnly() const { return !m_start.empty() && m_hash.empty(); }
    std::size_t cellCount() const { return m_start.empty() ? 0 : m_start.size() - 1; }
    // Whether Set entered the face at this index of its table in a cell.
    bool placed(std::size_t face) const { return face < m_placed.size() && m_placed[face] != 0; }
    // Every pair of faces placed by Set whose boxes meet (closed), as
    // fn(lower, higher, cell) with their indices in Set's table, for the
    // cells in [cellBegin, cellEnd): each pair once, at the cell where
    // forEachInBox with the lower face's box (and that face as `from`)
    // reaches the higher one. So a face's partners in forEachInBox order are
    // its pairs as the lower one sorted by cell, then by the partner's index.
    // One pass over each cell instead of a query per face: no search for
    // the query's start in every cell, and a cell's entries read together.
    template <typename Fn>
    void forEachPairInCells(std::size_t cellBegin, std::size_t cellEnd, Fn&& fn) const
    {
        forEachPairInCells(
            cellBegin, cellEnd, fn, [](std::uint32_t) { return std::int32_t(0); }, [](std::uint32_t) { return true; });
    }
    // The same pairs, less those whose faces' groups differ (groupOf(face))
    // and those whose lower face takes none (lowerTakes(face) false): both
    // asked once per face and cell, and the groups compared beside the
    // boxes.
    template <typename Fn, typename GroupOf, typename LowerTakes>
    void forEachPairInCells(std::size_t cellBegin, std::size_t cellEnd, Fn&& fn, GroupOf&& groupOf,
                            LowerTakes&& lowerTakes) const
    {
        const bool wide = widePairs();
        // A cell's entries as columns: a face's box against four others at
        // a time. The surface fills a few cells of the box's grid, which
        // then hold tens of faces each, and the pairs that meet are few of
        // the ones tried: one at a time, the tries cost a mispredicted
        // branch each.
        CellColumns cols;
        const std::size_t sy = static_cast<std::size_t>(m_size.y), sz = static_cast<std::size_t>(m_size.z);
        for (std::size_t cell = cellBegin; cell < cellEnd; ++cell) {
            const std::size_t b = m_start[cell], e = m_start[cell + 1];
            if (e - b < 2)
                continue;
            const std::int32_t at[3] = {static_cast<std::int32_t>(cell / (sy * sz)),
                                        static_cast<std::int32_t>(cell / sz % sy), static_cast<std::int32_t>(cell % sz)};
            // The cell's face records all asked for before the first is read:
            // their misses overlap.
            for (std::size_t k = b; k < e; ++k) {
                const char* record = reinterpret_cast<const char*>(m_faces + m_cells[k].face);
                __builtin_prefetch(record);
                __builtin_prefetch(record + 64);
            }
            // Per entry, a bit for each axis on which this is the face's
            // first cell: a pair counts in the cell where, on every axis,
            // one of the two starts (the later start, as forEachInBox
            // reaches it).
            cols.fill(
                m_faces, m_cells.data() + b, e - b,
                [&](const Face& f) {
                    const Point3i first = cellsOfCorner(f.bboxMin);
                    return std::int32_t(std::max(first.x, 0) == at[0]) | std::int32_t(std::max(first.y, 0) == at[1]) << 1 |
                           std::int32_t(std::max(first.z, 0) == at[2]) << 2;
                },
                groupOf, lowerTakes);
            const std::size_t k = e - b;
            for (std::size_t i = 0; i + 1 < k; ++i) {
                if (!(cols.first[i] & CellColumns::kTakes))
                    continue;
                auto pair = [&](std::size_t j) { fn(m_cells[b + i].face, m_cells[b + j].face, cell); };
#if defined(BRAREPAIR_WIDE_PAIRS)
                if (wide) {
                    cols.meetingAfterWide(i, pair);
                    continue;
                }
#endif
                cols.meetingAfter(i, pair);
            }
        }
    }

    const Box3& bbox() const { return m_bbox; }
    const Point3i& size() const { return m_size; }

    // Whether the pass over the cells tests eight boxes at a time (where the
    // processor has AVX2) instead of four; the tests clear it to hold the
    // narrow road too.
    static inline bool s_widePairs = true;
    static bool widePairs()
    {
#if defined(BRAREPAIR_WIDE_PAIRS)
        static const bool has = __builtin_cpu_supports("avx2");
        return s_widePairs && has;
#else
        return false;
#endif
    }

private:
    // One face in one cell of the flat grid: its index alone. A copy of its
    // box beside it made the grid seven times as large, and its fresh pages
    // cost more than reading the records, which the pairs read anyway.
    struct CellEntry
    {
        std::uint32_t face; // index in the table Set was given
        CellEntry() {} // unset: the grid's array is sized, then filled on all cores
        explicit CellEntry(std::uint32_t f) : face(f) {}
    };
    // One cell's entries, a column per bound, and the first-cell bits. Past
    // the entries, a group's worth of bounds that meet nothing (NaN): the
    // last group is tested whole, with no entry-by-entry tail.
    struct CellColumns
    {
        static constexpr std::size_t kPad = 8;
        // Beside the first-cell bits (0-2): the entry takes pairs as the
        // lower face.
        static constexpr std::int32_t kTakes = 8;
        std::vector<float> lo[3], hi[3];
        std::vector<std::int32_t> first, group;
        std::size_t count = 0;

        template <typename FirstBits, typename GroupOf, typename LowerTakes>
        void fill(const Face* faces, const CellEntry* entries, std::size_t n, FirstBits&& firstBits,
                  GroupOf&& groupOf, LowerTakes&& lowerTakes)
        {
            count = n;
            if (first.size() < n + kPad) {
                for (int a = 0; a < 3; ++a) {
                    lo[a].resize(n + kPad);
                    hi[a].resize(n + kPad);
                }
                first.resize(n + kPad);
                group.resize(n + kPad);
            }
            for (std::size_t k = n; k < n + kPad; ++k) {
                for (int a = 0; a < 3; ++a)
                    lo[a][k] = hi[a][k] = std::numeric_limits<float>::quiet_NaN();
                first[k] = 0;
                group[k] = 0;
            }
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint32_t index = entries[k].face;
                const Face& f = faces[index];
                for (int a = 0; a < 3; ++a) {
                    lo[a][k] = f.bboxMin[static_cast<std::size_t>(a)];
                    hi[a][k] = f.bboxMax[static_cast<std::size_t>(a)];
                }
                first[k] = firstBits(f) | (lowerTakes(index) ? kTakes : 0);
                group[k] = groupOf(index);
            }
        }
        // fn(from + k) for every lane k set in a group's mask, in order.
        template <typename Fn>
        static void forEachLane(unsigned mask, std::size_t from, Fn& fn)
        {
            for (; mask; mask &= mask - 1)
                fn(from + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
        // fn(j) for every j after i, in order, whose box meets i's (closed),
        // that is first here on every axis where i is not, and whose group
        // is i's.
        template <typename Fn>
        void meetingAfter(std::size_t i, Fn&& fn) const;
#if defined(BRAREPAIR_WIDE_PAIRS)
        // The same, eight at a time.
        template <typename Fn>
        [[gnu::target("avx2")]] void meetingAfterWide(std::size_t i, Fn&& fn) const;
#endif
    };
    static bool boxesMeet(const Face& f, const Box3& b)
    {
        return f.bboxMax.x >= b.min.x && b.max.x >= f.bboxMin.x && f.bboxMax.y >= b.min.y && b.max.y >= f.bboxMin.y &&
               f.bboxMax.z >= b.min.z && b.max.z >= f.bboxMin.z;
    }
    std::size_t cellIndex(std::int32_t x, std::int32_t y, std::int32_t z) const
    {
        return (static_cast<std::size_t>(x) * static_cast<std::size_t>(m_size.y) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(m_size.z) +
               static_cast<std::size_t>(z);
    }
    // The index in the table of Set of the first face not before `from`
    // (0 for none or one before the table, past the end for one after it).
    std::uint32_t firstIndexFrom(const Face* from) const
    {
        const std::uintptr_t addr = reinterpret_cast<std::uintptr_t>(from), base = reinterpret_cast<std::uintptr_t>(m_faces);
        if (!from || !m_faces || addr <= base)
            return 0;
        const std::uintptr_t k = (addr - base + sizeof(Face) - 1) / sizeof(Face);
        return k >= m_count ? static_cast<std::uint32_t>(m_count) : static_cast<std::uint32_t>(k);
    }
    // Truncation toward zero that stays defined for values outside int range.
    static std::int32_t truncCell(float v)
    {
        if (!(v > -2.0e9f))
            return std::numeric_limits<std::int32_t>::min() / 2;
        if (!(v < 2.0e9f))
            return std::numeric_limits<std::int32_t>::max() / 2;
        return static_cast<std::int32_t>(v);
    }
    // The cell on one axis of a box corner, before the clamp to the grid.
    std::int32_t cellOn(float v, int axis) const
    {
        return truncCell(axis == 0   ? (v - m_bbox.min.x) / m_voxel.x
                         : axis == 1 ? (v - m_bbox.min.y) / m_voxel.y
                                     : (v - m_bbox.min.z) / m_voxel.z);
    }
    // The cell of a box corner on every axis, before the clamp to the grid:
    // cellOn of each coordinate, the three divisions in one.
    Point3i cellsOfCorner(const bramesh::Vector3& v) const
    {
#if defined(__SSE2__)
        alignas(16) float q[4];
        _mm_store_ps(q, _mm_div_ps(_mm_sub_ps(_mm_setr_ps(v.x, v.y, v.z, 0.0f),
                                              _mm_setr_ps(m_bbox.min.x, m_bbox.min.y, m_bbox.min.z, 0.0f)),
                                   _mm_setr_ps(m_voxel.x, m_voxel.y, m_voxel.z, 1.0f)));
        return {truncCell(q[0]), truncCell(q[1]), truncCell(q[2])};
#else
        return {cellOn(v.x, 0), cellOn(v.y, 1), cellOn(v.z, 2)};
#endif
    }
    // The coordinate on one axis of the lowest cell a face was entered in.
    std::int32_t firstCellOn(const Face& f, int axis) const
    {
        return cellOn(axis == 0 ? f.bboxMin.x : axis == 1 ? f.bboxMin.y : f.bboxMin.z, axis);
    }
    // The clamped cell range of a query; false when it is empty.
    bool cellRange(const Box3& box, Point3i& lo, Point3i& hi) const;
    template <typename Fn>
    void forEachInCell(const Point3i& c, Fn&& fn) const
    {
        if (!m_start.empty()) {
            const std::size_t i = cellIndex(c.x, c.y, c.z);
            for (std::size_t k = m_start[i]; k < m_start[i + 1]; ++k)
                fn(m_faces + m_cells[k].face);
        }
        if (!m_hash.empty()) {
            auto it = m_hash.find(c);
            if (it != m_hash.end())
                for (Face* f : it->second)
                    fn(f);
        }
    }

    // The steps of Set.
    bool spanFaces(std::vector<Face>& faces);
    bool cellsOf(const Face& f, Point3i& lo, Point3i& hi) const;
    void placeFaces(std::vector<Face>& faces, std::size_t cellCount);

    Box3 m_bbox;
    bramesh::Vector3 m_dim;
    Point3i m_size;
    bramesh::Vector3 m_voxel;
    // The faces entered by Set, cell by cell in x, y, z order and within a
    // cell in the order entered: one flat array instead of a list per cell.
    // Entries outside the grid are left out, as no query reaches them.
    std::vector<std::size_t> m_start;
    std::vector<CellEntry> m_cells;
    std::vector<std::uint8_t> m_placed; // per face of the table: in a cell
    // The table Set was given and its length.
    Face* m_faces = nullptr;
    std::size_t m_count = 0;
    // Faces entered one by one after Set, in insertion order per cell.
    std::unordered_map<Point3i, std::vector<Face*>, HashFunctor> m_hash;
};

template <typename Fn>
void SpatialHashTable::CellColumns::meetingAfter(std::size_t i, Fn&& fn) const
{
    const std::int32_t missing = ~first[i] & 7;
    std::size_t j = i + 1;
#if defined(__SSE2__)
    // The comparisons are ordered, as the scalar ones: a NaN meets nothing.
    const __m128 aLo[3] = {_mm_set1_ps(lo[0][i]), _mm_set1_ps(lo[1][i]), _mm_set1_ps(lo[2][i])};
    const __m128 aHi[3] = {_mm_set1_ps(hi[0][i]), _mm_set1_ps(hi[1][i]), _mm_set1_ps(hi[2][i])};
    const __m128i need = _mm_set1_epi32(missing);
    const __m128i own = _mm_set1_epi32(group[i]);
    // The group that runs past the entries reads the padding, which meets
    // nothing.
    for (; j < count; j += 4) {
        __m128 meet = _mm_and_ps(_mm_cmpge_ps(_mm_loadu_ps(&hi[0][j]), aLo[0]),
                                 _mm_cmple_ps(_mm_loadu_ps(&lo[0][j]), aHi[0]));
        for (int a = 1; a < 3; ++a)
            meet = _mm_and_ps(meet, _mm_and_ps(_mm_cmpge_ps(_mm_loadu_ps(&hi[a][j]), aLo[a]),
                                               _mm_cmple_ps(_mm_loadu_ps(&lo[a][j]), aHi[a])));
        const __m128i firstOk = _mm_and_si128(
            _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&first[j])), need), need),
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&group[j])), own));
        forEachLane(static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(meet, _mm_castsi128_ps(firstOk)))), j, fn);
    }
#endif
    for (; j < count; ++j)
        if ((first[j] & missing) == missing && group[j] == group[i] && hi[0][j] >= lo[0][i] && hi[0][i] >= lo[0][j] &&
            hi[1][j] >= lo[1][i] && hi[1][i] >= lo[1][j] && hi[2][j] >= lo[2][i] && hi[2][i] >= lo[2][j])
            fn(j);
}

#if defined(BRAREPAIR_WIDE_PAIRS)
template <typename Fn>
[[gnu::target("avx2")]] void SpatialHashTable::CellColumns::meetingAfterWide(std::size_t i, Fn&& fn) const
{
    const std::int32_t missing = ~first[i] & 7;
    // Ordered comparisons, as the narrow ones: a NaN (the padding) meets
    // nothing.
    const __m256 aLo[3] = {_mm256_set1_ps(lo[0][i]), _mm256_set1_ps(lo[1][i]), _mm256_set1_ps(lo[2][i])};
    const __m256 aHi[3] = {_mm256_set1_ps(hi[0][i]), _mm256_set1_ps(hi[1][i]), _mm256_set1_ps(hi[2][i])};
    const __m256i need = _mm256_set1_epi32(missing);
    const __m256i own = _mm256_set1_epi32(group[i]);
    for (std::size_t j = i + 1; j < count; j += 8) {
        __m256 meet = _mm256_and_ps(_mm256_cmp_ps(_mm256_loadu_ps(&hi[0][j]), aLo[0], _CMP_GE_OQ),
                                    _mm256_cmp_ps(_mm256_loadu_ps(&lo[0][j]), aHi[0], _CMP_LE_OQ));
        for (int a = 1; a < 3; ++a)
            meet = _mm256_and_ps(meet, _mm256_and_ps(_mm256_cmp_ps(_mm256_loadu_ps(&hi[a][j]), aLo[a], _CMP_GE_OQ),
                                                     _mm256_cmp_ps(_mm256_loadu_ps(&lo[a][j]), aHi[a], _CMP_LE_OQ)));
        const __m256i firstOk = _mm256_and_si256(
            _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&first[j])), need),
                               need),
            _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&group[j])), own));
        forEachLane(static_cast<unsigned>(_mm256_movemask_ps(_mm256_and_ps(meet, _mm256_castsi256_ps(firstOk)))), j,
                    fn);
    }
}
#endif

template <typename V>
struct TriangleIntersects;

template <>
struct TriangleIntersects<bramesh::Vector3>
{
    using V = bramesh::Vector3;
    static bool tri_tri_intersect_with_isectline(const V& V0, const V& V1, const V& V2, const V& N1, const V& U0,
                                                 const V& U1, const V& U2, const V& N2, bool& coplanar,
                                                 V& isectpt1, V& isectpt2, bool wantPoints);
    static bool coplanar_tri_tri(const V& N, const V& V0, const V& V1, const V& V2, const V& U0, const V& U1,
                                 const V& U2);
    static bool coplanar_edge_tri(const V& P0, const V& P1, const V& U0, const V& U1, const V& U2, const V& N);
    static bool coplanar_edge_edge(const V& P0, const V& P1, const V& Q0, const V& Q1, const V& T0, const V& T1,
                                   const V& T2, const V& N);
    static bool edge_against_tri_edge(const V& V0, const V& V1, const V& U0, const V& U1, const V& U2,
                                      std::uint64_t i0, std::uint64_t i1);
    static bool point_in_tri(const V& P, const V& U0, const V& U1, const V& U2, std::uint64_t i0, std::uint64_t i1);
    static bool compute_intervals_isectline(const V& VERT0, const V& VERT1, const V& VERT2, float VV0, float VV1,
                                            float VV2, float D0, float D1, float D2, float D0D1, float D0D2,
                                            float& isect0, float& isect1, V& isectpoint0, V& isectpoint1);
    static void getIntersectPnt(V& isectpt1, V& isectpt2, const V& A1, const V& A2, const float isect1[2],
                                int smallest1, const V& B1, const V& B2, const float isect2[2], int smallest2);
    // Projection axes of a plane with normal N.
    static void axesOf(const V& N, std::uint64_t& i0, std::uint64_t& i1);
};

struct Intersect
{
    static bool isFaceFaceIntersection(const Face& a, const Face& b, bool& coplanar);
    static bool intersectionOfSegment2Triangle(const bramesh::Vector3& p, const bramesh::Vector3& q, const Face& face);
    static bool intersectionOfLine2Triangle(const Face& face, const bramesh::Vector3& origin,
                                            const bramesh::Vector3& direction);
    static bool intersectionOfLine2Box(const Box3& box, const bramesh::Vector3& origin,
                                       const bramesh::Vector3& direction, bramesh::Vector3& hit);
};

// isFaceFaceIntersection with its first face fixed, for a walk that tests
// one face against many: that face's corners and plane are read once. Most
// partners of a face in a mesh are its neighbours, and most of those are
// decided by the routine's first rejection (faces on a shared edge at a real
// angle, or a face wholly on one side of the other's plane beside a shared
// vertex); those are answered here by the same arithmetic, every other pair
// by the routine itself, so each answer and its `coplanar` are the routine's.
class FaceAgainstFaces
{
public:
    // routineOnly (the tests' reference) puts every pair to the routine.
    explicit FaceAgainstFaces(const Face& a, bool routineOnly = false);
    bool test(const Face& b, bool& coplanar) const;

private:
    const Face& m_a;
    bool m_inRange = false; // false also for routineOnly
    bramesh::Vector3 m_corner[3];
    float m_offset = 0.0f; // the normal's product with the first corner
};

} // namespace brarepair
