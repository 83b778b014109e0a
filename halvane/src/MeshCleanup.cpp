// Clean-up operations of MeshData: small shells, close vertices, winding.

#include "ConcurrentUnion.h"
#include "EdgeBuckets.h"
#include "HugePages.h"
#include "Logger.h"
#include "MeshData.h"
#include "WeldCells.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string>

namespace hlv {

namespace {

// Coordinates of a grid cell, counted in weld distances. With 64 bits, even the end cells at about
// 4e18 have room for the neighbour search to add or subtract one.
struct CellKey {
    std::int64_t x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const
    {
        // FNV-1a fed with whole 64-bit words instead of bytes: three rounds for each key, as this
        // runs for up to 27 cells in a search.
        std::uint64_t h = 14695981039346656037ull;
        for (std::int64_t w : {k.x, k.y, k.z}) {
            h = (h ^ static_cast<std::uint64_t>(w)) * 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};

// Floor of a float as a cell coordinate; NaN and huge values land in end
// cells instead of overflowing the conversion.
std::int64_t cellCoord(float v)
{
    // Well under the int64 maximum of about 9.22e18, so the casts below are defined and a
    // neighbour offset of one still fits.
    constexpr float limit = 4.0e18f;
    const float f = std::floor(v);
    // True only for NaN. It has to be caught here, since NaN would fail both limit tests below and
    // reach the cast, which is undefined for it.
    if (!(f == f)) {
        return 0;
    }
    if (f > limit) {
        return static_cast<std::int64_t>(limit);
    }
    if (f < -limit) {
        return -static_cast<std::int64_t>(limit);
    }
    return static_cast<std::int64_t>(f);
}

// Uniform grid of representatives; each cell keeps its members in insertion
// order as a linked list through m_next. Cells live in a flat
// open-addressing table: the 27-cell search is most of the work.
class WeldGrid {
public:
    // Room in the cell table for searchCount vertices, in the list of
    // representatives for vertexCount.
    WeldGrid(float distance, std::size_t searchCount, std::size_t vertexCount)
        : m_inv(1.0f / distance)
        , m_dist2(distance * distance)
    {
        // The capacity must be a power of two: find() wraps with a mask and m_shift is taken from
        // its trailing zeros. Starting at 16 also gives the filter at least one word. A
        // searchCount of 100 gives 128 slots.
        std::size_t cap = 16;
        while (cap < searchCount) {
            cap *= 2;
        }
        resize(cap);
        m_next.reserve(vertexCount);
        m_positions.reserve(vertexCount);
    }

    // Cells are one weld distance wide, which is why findOrAdd looks just one cell to each side.
    // With a distance of 0.5, x = 1.3 scales to 2.6 and falls in cell 2, while x = -0.2 falls in
    // cell -1.
    CellKey cellOf(const Vec3f& p) const
    {
        return CellKey{cellCoord(p.x() * m_inv), cellCoord(p.y() * m_inv), cellCoord(p.z() * m_inv)};
    }

    // Index of the first representative within the distance of p, or the
    // index p gets as a new representative.
    std::uint32_t findOrAdd(const Vec3f& p) { return findOrAdd(p, cellOf(p)); }
    // c must be cellOf(p). The scan order is fixed (x, y, z offsets, then insertion order) and the
    // first representative in reach wins, even if a nearer one follows, so results depend on the
    // order in which points are added.
    std::uint32_t findOrAdd(const Vec3f& p, const CellKey& c)
    {
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const CellKey k{c.x + dx, c.y + dy, c.z + dz};
                    const std::uint64_t h = mixed(k);
                    // The low bits of h pick one filter bit. A set bit may belong to another cell,
                    // so find() still has to compare keys.
                    if (!(m_filter[(h & m_filterMask) >> 6] & (std::uint64_t(1) << (h & 63)))) {
                        continue; // surely empty: spares a probe of the big table
                    }
                    const std::size_t slot = find(k, h);
                    for (std::uint32_t r = m_heads[slot]; r != kNone; r = m_next[r]) {
                        const Vec3f d = m_positions[r] - p;
                        // Compares squares to save a root. A point exactly at the distance is
                        // joined; one with a NaN coordinate fails the test against everything and
                        // becomes its own representative.
                        if (d.x() * d.x() + d.y() * d.y() + d.z() * d.z() <= m_dist2) {
                            return r;
                        }
                    }
                }
            }
        }
        const auto index = static_cast<std::uint32_t>(m_positions.size());
        // Both arrays grow together, so one index serves for the position and for its link.
        m_positions.push_back(p);
        m_next.push_back(kNone);
        const std::uint64_t hc = mixed(c);
        std::size_t slot = find(c, hc);
        if (m_heads[slot] == kNone) {
            // The filter bit has to be set along with the head: without it later searches would
            // skip this cell and miss its members.
            m_filter[(hc & m_filterMask) >> 6] |= std::uint64_t(1) << (hc & 63);
            m_keys[slot] = c;
            m_heads[slot] = index;
            m_tails[slot] = index;
            // Keeps the table at most half full, so that probes stay short and find() always meets
            // an empty slot to stop at. With 16 slots the ninth cell triggers it (18 > 16).
            // Growing moves the cells, so slot is stale afterwards.
            if (++m_cells * 2 > m_keys.size()) {
                grow();
            }
        } else {
            // Appending at the tail keeps the list in insertion order, on which the choice of the
            // first match rests.
            m_next[m_tails[slot]] = index;
            m_tails[slot] = index;
        }
        return index;
    }

    std::vector<Vec3f>& positions() { return m_positions; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The second multiplication spreads the key into the high bits, from which find() takes the
    // slot.
    static std::uint64_t mixed(const CellKey& k) { return CellKeyHash()(k) * 0x9E3779B97F4A7C15ull; }

    // The slot holding the cell, or the empty slot where it would go.
    std::size_t find(const CellKey& k, std::uint64_t h) const
    {
        // The slot comes from the top bits of h and the filter bit from the low ones, so cells
        // that share a filter bit need not share a slot. With 16 slots m_shift is 60, leaving the
        // top four bits.
        std::size_t s = static_cast<std::size_t>(h >> m_shift);
        while (m_heads[s] != kNone && !(m_keys[s] == k)) {
            s = (s + 1) & (m_keys.size() - 1);
        }
        return s;
    }

    // Empties the table; grow() must put its cells back afterwards. m_cells, m_next and
    // m_positions are left alone.
    void resize(std::size_t cap)
    {
        m_keys.assign(cap, CellKey{0, 0, 0});
        m_heads.assign(cap, kNone);
        m_tails.assign(cap, kNone);
        m_shift = 64 - std::countr_zero(cap);
        // Four filter bits per slot, a small table that stays in cache.
        m_filter.assign(cap / 16, 0);
        // cap / 16 words of 64 bits make cap * 4 bits: 16 slots have one word and the mask 63.
        m_filterMask = cap * 4 - 1;
    }

    void grow()
    {
        // Only the cell table is rebuilt. Lists are linked by representative index, not by slot,
        // so moving a cell's head and tail carries its whole list along unchanged.
        std::vector<CellKey> keys = std::move(m_keys);
        std::vector<std::uint32_t> heads = std::move(m_heads);
        std::vector<std::uint32_t> tails = std::move(m_tails);
        resize(keys.size() * 2);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (heads[i] != kNone) {
                const std::uint64_t h = mixed(keys[i]);
                m_filter[(h & m_filterMask) >> 6] |= std::uint64_t(1) << (h & 63);
                const std::size_t s = find(keys[i], h);
                m_keys[s] = keys[i];
                m_heads[s] = heads[i];
                m_tails[s] = tails[i];
            }
        }
    }

    float m_inv;
    float m_dist2;
    std::vector<CellKey> m_keys;
    std::vector<std::uint32_t> m_heads;
    std::vector<std::uint32_t> m_tails;
    std::vector<std::uint64_t> m_filter;
    std::uint64_t m_filterMask = 0;
    std::size_t m_cells = 0;
    int m_shift = 0;
    std::vector<std::uint32_t> m_next;
    std::vector<Vec3f> m_positions;
};

// Representative of every vertex, as findOrAdd in vertex order gives them.
// A lone vertex (no other one comes near, found in parallel first) is out
// of every search's reach: only the others are welded, in vertex order
// among themselves, and the representatives of both kinds then take their
// places in vertex order, block by block on all cores.
std::vector<std::uint32_t> weldAll(float distance, const std::vector<Vec3f>& vertices, std::vector<Vec3f>& representatives)
{
    const std::size_t n = vertices.size();
    // Used for cellOf alone, which only reads, so all threads can share it; hence the smallest
    // table.
    const WeldGrid probe(distance, 1, 0);
    detail::OverwriteVector<detail::WeldCell> cells;
    // Reserved before the resize, so that the huge-page hint is in place when the loop below first
    // writes the pages.
    detail::reserveHuge(cells, n);
    cells.resize(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const CellKey c = probe.cellOf(vertices[i]);
            cells[i] = detail::WeldCell{c.x, c.y, c.z};
        }
    });
    // 1 lone, 2 the first of a searched representative, 0 welded to an
    // earlier one.
    std::vector<std::uint8_t> starts = detail::loneInWeldCells(cells);
    // Vertices still to be searched. Their number also bounds the representatives the grid can
    // gain, so it sizes both of its parts.
    const auto searched = static_cast<std::size_t>(std::count(starts.begin(), starts.end(), std::uint8_t(0)));
    std::vector<std::uint32_t> remap(n);
    std::size_t firstCount = 0; // searched representatives so far
    if (searched != 0) {
        WeldGrid grid(distance, searched, searched);
        // Runs serially because each result depends on the representatives added before it.
        for (std::size_t i = 0; i < n; ++i) {
            if (starts[i] == 0) {
                const detail::WeldCell& c = cells[i];
                remap[i] = grid.findOrAdd(vertices[i], CellKey{c.x, c.y, c.z});
                // The grid numbers its representatives from 0 upwards, so an index equal to the
                // count so far can only be a new one. Results 0, 0, 1 mark the three vertices 2,
                // 0, 2.
                if (remap[i] == firstCount) {
                    starts[i] = 2;
                    ++firstCount;
                }
            }
        }
    }
    constexpr std::size_t block = 1 << 14;
    const std::size_t blocks = (n + block - 1) / block;
    std::vector<std::size_t> base(blocks + 1, 0);
    tbb::parallel_for(std::size_t(0), blocks, [&](std::size_t b) {
        // Each block stores its count one place further on, so the running sum turns base[b] into
        // the number of representatives before block b. Counts of 5, 3 and 4 become 0, 5, 8, 12,
        // and the last entry is the total.
        base[b + 1] = static_cast<std::size_t>(std::count_if(starts.begin() + b * block,
            starts.begin() + std::min(n, (b + 1) * block), [](std::uint8_t s) { return s != 0; }));
    });
    std::partial_sum(base.begin(), base.end(), base.begin());
    representatives.clear();
    representatives.resize(base[blocks]);
    // From the grid's index of a searched representative to its final place among all
    // representatives. Each entry is written by the one vertex that founded it, so blocks don't
    // collide.
    std::vector<std::uint32_t> placeOfFirst(firstCount);
    tbb::parallel_for(std::size_t(0), blocks, [&](std::size_t b) {
        auto place = static_cast<std::uint32_t>(base[b]);
        for (std::size_t i = b * block, end = std::min(n, (b + 1) * block); i < end; ++i) {
            if (starts[i] == 0) {
                continue;
            }
            if (starts[i] == 2) {
                // Must come before remap[i] is overwritten below, as it still holds the grid's
                // index here.
                placeOfFirst[remap[i]] = place;
            }
            representatives[place] = vertices[i];
            remap[i] = place++;
        }
    });
    if (firstCount != 0) {
        // A separate pass, because a vertex's representative may sit in another block whose place
        // was not yet known. Take a lone A, then B, then C close to B: the grid gives B and C
        // index 0, the places are A 0 and B 1, so C ends up with 1.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, block), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                if (starts[i] == 0) {
                    remap[i] = placeOfFirst[remap[i]];
                }
            }
        });
    }
    return remap;
}

// Shell of each triangle, as the root of its corners' set. Which member
// stands for a set does not matter: callers number the shells in the order
// their triangles first appear.
template <typename Corner>
std::vector<std::int32_t> shellRoots(std::size_t n, const std::vector<Triangle>& tris, Corner corner)
{
    // corner must give ids below n. The reading loop may start only when all unions are done,
    // which the first parallel_for ensures by returning after its last block.
    detail::ConcurrentUnion sets(n);
    const auto vertex = [&corner](const Triangle& t, int k) { return static_cast<std::uint32_t>(corner(t, k)); };
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, tris.size(), 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            sets.unite(vertex(tris[i], 0), vertex(tris[i], 1), vertex(tris[i], 2));
        }
    });
    std::vector<std::int32_t> roots(tris.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, tris.size(), 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            // All three corners are in one set by now, so the first one speaks for the triangle.
            roots[i] = static_cast<std::int32_t>(sets.root(vertex(tris[i], 0)));
        }
    });
    return roots;
}

// Totals of one shell. The bounds start inside out, so the first corner replaces both ends.
struct ShellStats {
    std::size_t triangleCount = 0;
    float area = 0.0f;
    Vec3f boundsMin{FLT_MAX, FLT_MAX, FLT_MAX};
    Vec3f boundsMax{-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

} // namespace

// Drops small shells and returns how many. The shell with the most triangles is the main one and
// always stays; the others are judged against it. Shells are joined by shared vertex indices, not
// by position, so duplicated vertices split a surface into several shells. Indices must be in
// range.
std::size_t MeshData::removeSmallShells(const SmallShellParams& params)
{
    if (triangles.empty()) {
        return 0;
    }
    const auto roots = shellRoots(vertices.size(), triangles,
        [](const Triangle& t, int k) { return static_cast<std::int32_t>(t.indices[k]); });

    // Shells numbered in first-seen order.
    constexpr std::uint32_t unseen = 0xFFFFFFFFu;
    // Indexed by root, which is a vertex index, hence one entry per vertex.
    std::vector<std::uint32_t> shellIndex(vertices.size(), unseen);
    std::vector<std::uint32_t> shellOf(triangles.size());
    std::vector<ShellStats> stats;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        std::uint32_t& index = shellIndex[roots[i]];
        if (index == unseen) {
            index = static_cast<std::uint32_t>(stats.size());
            stats.emplace_back();
        }
        shellOf[i] = index;
        ShellStats& s = stats[index];
        const Triangle& t = triangles[i];
        const Vec3f& p0 = vertices[t.indices[0]];
        const Vec3f& p1 = vertices[t.indices[1]];
        const Vec3f& p2 = vertices[t.indices[2]];
        ++s.triangleCount;
        // Half the length of the cross product of two edges is the triangle's area.
        s.area += 0.5f * (p1 - p0).cross(p2 - p0).length();
        for (const Vec3f* p : {&p0, &p1, &p2}) {
            for (int a = 0; a < 3; ++a) {
                s.boundsMin[a] = std::min(s.boundsMin[a], (*p)[a]);
                s.boundsMax[a] = std::max(s.boundsMax[a], (*p)[a]);
            }
        }
    }

    std::size_t mainShell = 0;
    for (std::size_t r = 1; r < stats.size(); ++r) {
        // Strictly greater, so that of equally large shells the first one seen is the main one.
        if (stats[r].triangleCount > stats[mainShell].triangleCount) {
            mainShell = r;
        }
    }
    const ShellStats& main = stats[mainShell];
    // Slack for the box test, relative to the main shell's size: a diagonal of 50 allows 0.005.
    const float tol = 0.0001f * (main.boundsMax - main.boundsMin).length();
    const auto total = static_cast<float>(triangles.size());

    std::vector<char> removed(stats.size(), 0);
    std::size_t shellsRemoved = 0;
    std::size_t trisRemoved = 0;
    for (std::size_t r = 0; r < stats.size(); ++r) {
        if (r == mainShell) {
            continue;
        }
        const ShellStats& s = stats[r];
        const float fraction = static_cast<float>(s.triangleCount) / total;
        // A main shell without area would mean dividing by zero; the ratio then counts as 0.
        const float ratio = main.area > 0.0f ? s.area / main.area : 0.0f;
        bool outside = false;
        for (int a = 0; a < 3; ++a) {
            // One side sticking out of the main box is enough. Only boxes are compared, so a shell
            // in a hollow of the main shape also counts as enclosed.
            outside = outside || s.boundsMin[a] < main.boundsMin[a] - tol || s.boundsMax[a] > main.boundsMax[a] + tol;
        }
        // An outside shell must be small by both measures to go, an enclosed one by either. Say
        // the limits are 0.05 for triangles and 0.01 for area in both cases: a shell with 20 of
        // 1000 triangles (0.02) and an area ratio of 0.03 stays if outside and goes if enclosed.
        const bool drop = outside
            ? (fraction < params.minOutsideTriangleFraction && ratio < params.minOutsideAreaRatio)
            : (fraction < params.minEnclosedTriangleFraction || ratio < params.minEnclosedAreaRatio);
        if (drop) {
            removed[r] = 1;
            ++shellsRemoved;
            trisRemoved += s.triangleCount;
        }
    }
    // Leaves before anything is changed, so the normals stay valid too.
    if (shellsRemoved == 0) {
        return 0;
    }

    constexpr std::uint32_t unset = 0xFFFFFFFFu;
    // Vertices are renumbered in the order the kept triangles first use them. Those no kept
    // triangle uses disappear, including ones that had no triangle before.
    std::vector<std::uint32_t> remap(vertices.size(), unset);
    std::vector<Vec3f> newVertices;
    newVertices.reserve(vertices.size());
    std::vector<Triangle> newTriangles;
    newTriangles.reserve(triangles.size() - trisRemoved);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (removed[shellOf[i]]) {
            continue;
        }
        Triangle t = triangles[i];
        for (std::uint32_t& idx : t.indices) {
            if (remap[idx] == unset) {
                remap[idx] = static_cast<std::uint32_t>(newVertices.size());
                newVertices.push_back(vertices[idx]);
            }
            idx = remap[idx];
        }
        newTriangles.push_back(t);
    }
    const std::size_t verticesDropped = vertices.size() - newVertices.size();
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // Normals are stored by vertex index and no longer match the new numbering.
    normals.clear();
    Logger::info("removeSmallShells: removed " + std::to_string(shellsRemoved) + " shell(s), "
        + std::to_string(trisRemoved) + " tri, " + std::to_string(verticesDropped) + " vert");
    return shellsRemoved;
}

// Welds vertices within eps and returns how many went away; at 0 the mesh is untouched. Points
// keep the position of their representative, without averaging, and chains don't run on: with eps
// 1, points at x = 0, 0.8 and 1.6 leave 0 and 1.6, as the third is compared with 0 and not with
// the merged 0.8.
std::size_t MeshData::mergeCloseVertices(float eps)
{
    if (vertices.empty()) {
        return 0;
    }
    const std::size_t n = vertices.size();
    std::vector<Vec3f> newVertices;
    const std::vector<std::uint32_t> remap = weldAll(eps, vertices, newVertices);
    const std::size_t merged = n - newVertices.size();
    if (merged == 0) {
        return 0;
    }
    std::size_t degenerate = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // Works on a copy while compacting in place: kept is at most i, so no unread triangle is
        // overwritten.
        Triangle t = triangles[i];
        for (std::uint32_t& idx : t.indices) {
            idx = remap[idx];
        }
        // A triangle with two corners welded together has collapsed to a line or a point.
        if (t.indices[0] == t.indices[1] || t.indices[1] == t.indices[2] || t.indices[0] == t.indices[2]) {
            ++degenerate;
            continue;
        }
        triangles[kept++] = t;
    }
    triangles.resize(kept);
    vertices = std::move(newVertices);
    normals.clear();
    Logger::info("mergeCloseVertices: merged " + std::to_string(merged) + " vertices (eps="
        + std::to_string(eps) + "), removed " + std::to_string(degenerate) + " degenerate triangles");
    return merged;
}

// Turns closed shells whose signed volume is negative, and returns the number of triangles
// flipped. Open shells are left as they are, since the volume is no guide to their outside.
// Vertices keep their positions and numbering; the weld serves only to find neighbours.
std::size_t MeshData::fixWindingOrder()
{
    if (triangles.empty()) {
        return 0;
    }
    float w = 0.000001f * boundingBoxDiagonal();
    // The distance must be positive, as the grid divides by it. Written this way the test also
    // catches NaN besides the zero of a mesh shrunk to a point. A diagonal of 200 gives 0.0002.
    if (!(w > 0.0f)) {
        w = 0.0000001f;
    }
    // Connectivity comes from welded positions, so per-face duplicated
    // vertices still make one shell.
    std::size_t idCount = 0;
    std::vector<std::uint32_t> canonical;
    {
        std::vector<Vec3f> representatives;
        canonical = weldAll(w, vertices, representatives);
        idCount = representatives.size();
    }
    // Maps a corner to its welded id, below idCount, for both the shell search and the edge
    // buckets.
    auto corner = [&](const Triangle& t, int k) { return static_cast<std::int32_t>(canonical[t.indices[k]]); };
    const auto roots = shellRoots(idCount, triangles, corner);

    // Faces with an edge (of welded corners) that no other face uses.
    std::vector<std::uint8_t> openFace(triangles.size(), 0);
    {
        // Each triangle gives three edges, numbered h: h = 5 is triangle 1, from corner 2 back to
        // corner 0.
        const detail::EdgeBuckets edges = detail::bucketEdges(idCount, 3 * triangles.size(),
            [&](std::uint64_t h, std::uint32_t& a, std::uint32_t& b) {
                const Triangle& t = triangles[h / 3];
                a = static_cast<std::uint32_t>(corner(t, int(h % 3)));
                b = static_cast<std::uint32_t>(corner(t, int((h % 3 + 1) % 3)));
            });
        const auto* entries = edges.entries.get();
        detail::forEachEdge(edges, [&](std::uint64_t first, std::uint64_t last) {
            // A run of one entry is an edge with a single face. Edges with three or more faces
            // don't make a shell open.
            if (last - first == 1) {
                // Atomic because a face with several open edges may be marked by more than one
                // thread at once.
                std::atomic_ref<std::uint8_t>(openFace[entries[first].id / 3]).store(1, std::memory_order_relaxed);
            }
        });
    }

    // Per shell, in first-seen order: is it open, and its triangles.
    constexpr std::uint32_t unseen = 0xFFFFFFFFu;
    std::vector<std::uint32_t> shellIndex(idCount, unseen);
    std::vector<std::uint32_t> shellOf(triangles.size());
    std::vector<std::uint32_t> shellSize;
    std::vector<char> shellOpen;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        std::uint32_t& s = shellIndex[roots[i]];
        if (s == unseen) {
            s = static_cast<std::uint32_t>(shellSize.size());
            shellSize.push_back(0);
            shellOpen.push_back(0);
        }
        shellOf[i] = s;
        ++shellSize[s];
        // One open face is enough to open the whole shell.
        if (openFace[i]) {
            shellOpen[s] = 1;
        }
    }

    std::size_t closed = 0;
    std::vector<double> volume(shellSize.size(), 0.0);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (shellOpen[shellOf[i]]) {
            continue;
        }
        const Triangle& t = triangles[i];
        const Vec3f& p0 = vertices[t.indices[0]];
        // Six times the signed volume of the tetrahedron between the origin and the triangle. In a
        // closed shell these add up to its volume wherever the origin lies, positive when corners
        // run counter-clockwise seen from outside. Corners (1,0,0), (0,1,0), (0,0,1) give 1, so
        // 1/6; swapping two gives -1/6.
        const float triple = p0.dot(vertices[t.indices[1]].cross(vertices[t.indices[2]]));
        volume[shellOf[i]] += static_cast<double>(triple) / 6.0;
    }
    std::size_t flipped = 0;
    for (std::size_t s = 0; s < shellSize.size(); ++s) {
        closed += shellOpen[s] ? 0 : 1;
        // Adds the shell's triangles, not one per shell. The condition must match the one in the
        // swapping loop, or the returned count would be off.
        flipped += (!shellOpen[s] && volume[s] < 0.0) ? shellSize[s] : 0;
    }
    if (flipped > 0) {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, triangles.size(), 1 << 14),
            [&](const tbb::blocked_range<std::size_t>& r) {
                for (std::size_t i = r.begin(); i != r.end(); ++i) {
                    const std::uint32_t s = shellOf[i];
                    if (!shellOpen[s] && volume[s] < 0.0) {
                        // Exchanging two corners reverses the direction of the face. Each triangle
                        // is touched by one iteration only, so no locking is needed.
                        std::swap(triangles[i].indices[1], triangles[i].indices[2]);
                    }
                }
            });
    }
    if (flipped > 0 || closed > 0) {
        Logger::info("fixWindingOrder: " + std::to_string(shellSize.size()) + " shells (" + std::to_string(closed)
            + " closed), flipped " + std::to_string(flipped) + " triangles");
    }
    if (flipped > 0) {
        // Normals computed for the old winding would point the wrong way.
        normals.clear();
    }
    return flipped;
}

} // namespace hlv
