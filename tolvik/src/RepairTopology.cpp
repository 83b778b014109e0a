/*
 * Cleans a repair mesh by welding equal positions, dropping faces that have no area or repeat
 * another, and collapsing very short edges. clean() validates the input and hands it to one
 * TopologyPass, which works on its own copy of the corner indices and a keep flag per face. The
 * caller's arrays stay untouched until commit() replaces them, after the planned result has been
 * checked as shells. Progress is reported between steps, and a refusal there throws Interrupted,
 * which clean() turns into false. Parallel steps are arranged so that thread timing does not
 * change the result.
 */
#include "RepairTopology.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace repairappearance::topology {

namespace {

// Serial loops over faces report progress once per this many faces, which keeps an interruption
// prompt without a predicate call for each face.
constexpr std::uint32_t pollEvery = 16384;
// Two limits apply to short edges: this one bounds the raw list, where an edge can appear once per
// face using it, and the next one bounds the list after sorting and removing repeats.
constexpr std::size_t candidatesCollected = 24576;
constexpr std::size_t candidatesProcessed = 8192;
// The weld and the face scan run on all cores in fixed blocks, whose results
// are joined in block order: the same as one pass in order.
constexpr std::uint32_t scanBlock = 65536;
constexpr int weldPartBits = 6;

// Rounds up, so a partial block counts: 65536 items give 1 block, 65537 give 2 and 0 give none.
std::size_t blocksOf(std::uint32_t n) { return (std::size_t(n) + scanBlock - 1) / scanBlock; }

// Calls body(block, begin, end) for each block, with end exclusive. For n = 100000 the calls cover
// 0 to 65536 and 65536 to 100000. Block borders depend on n alone, not on the number of threads,
// so per-block results can be joined the same way each time. Blocks run concurrently, so a body
// must write only to slots belonging to its block or its items.
template <class Body>
void eachBlock(std::uint32_t n, const Body& body)
{
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocksOf(n), 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t b = r.begin(); b != r.end(); ++b)
            body(b, std::uint32_t(b * scanBlock), std::uint32_t(std::min<std::size_t>(n, (b + 1) * scanBlock)));
    });
}

// Equal positions fall in the same part of the weld.
std::uint32_t weldPartOf(const graph::meshshells::Mesh::Key& key)
{
    // Each coordinate is widened to 64 bits before the multiplication so that the high bits of the
    // product survive; the part number is taken from the high end.
    const std::uint64_t h = (std::uint64_t{key.x} * 0x9E3779B97F4A7C15ull) ^
                            (std::uint64_t{key.y} * 0xC2B2AE3D27D4EB4Full) ^
                            (std::uint64_t{key.z} * 0x165667B19E3779F9ull);
    // Keeping the top six bits gives a part from 0 to 63, which fits the single byte per vertex
    // that verticesByWeldPart stores.
    return std::uint32_t((h ^ (h >> 31)) >> (64 - weldPartBits));
}

struct Vec {
    double x, y, z;
};

Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec at(const std::vector<float>& positions, std::uint32_t v)
{
    const float* p = positions.data() + 3 * std::size_t(v);
    return {p[0], p[1], p[2]};
}

// The cross product is left unnormalised: its length is twice the face's area and its direction
// follows the winding. It is zero when two corners coincide or all three lie on a line, which is
// how the pass recognises a face without area.
Vec faceNormal(const std::vector<float>& positions, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const Vec A = at(positions, a);
    return cross(sub(at(positions, b), A), sub(at(positions, c), A));
}


// Joining is left to the callers, which write parent[higher root] = lower root. The root of a set
// is therefore its lowest vertex number, the same choice the exact weld makes.
struct UnionFind {
    std::vector<std::uint32_t> parent;
    explicit UnionFind(std::size_t n) : parent(n)
    {
        for (std::size_t i = 0; i < n; ++i)
            parent[i] = std::uint32_t(i);
    }
    // Each step points x at its grandparent, which halves the path for later lookups without
    // recursion. It writes to parent, so it must not run from several threads at once.
    std::uint32_t find(std::uint32_t x)
    {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    }
};

// Shared state of one clean-up run. The steps run in this order: weld, pick
// the collapse tolerance, scan faces, drop repeated faces, collapse short
// edges, check the result's shells, commit.
class TopologyPass {
public:
    // The mesh, progress predicate and statistics are held by reference and must outlive the pass.
    // m_positions refers to the mesh's own array, so it shows the new positions once commit() has
    // moved them in, while the two counts keep describing the input.
    TopologyPass(repairwire::Mesh& mesh, const std::function<bool(double)>& progress, TopologyStats& stats)
        : m_mesh(mesh), m_positions(mesh.positions), m_progress(progress), m_stats(stats),
          m_vertexCount(std::uint32_t(mesh.positions.size() / 3)),
          m_faceCount(std::uint32_t(mesh.indices.size() / 3))
    {
    }

    bool run(const float* spacing);

private:
    // lo is declared before hi because hi is initialised from it. Both begin inverted, so the
    // first finite coordinate replaces them.
    struct Bounds {
        double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
        double hi[3] = {-lo[0], -lo[1], -lo[2]};
        double largestGap = 0;
    };
    struct Result {
        std::vector<std::uint32_t> faces; // input face of each kept face
        std::vector<std::uint32_t> indices;
    };
    // The sorted corners let two planned faces be compared as vertex sets, whatever their winding
    // or starting corner.
    struct Rewrite {
        std::uint32_t face;
        std::uint32_t corners[3];
        std::uint32_t sorted[3];
    };

    // Stops the pass by throwing, so no caller has to test a result. An empty predicate never
    // interrupts.
    void report(double fraction) const
    {
        if (m_progress && !m_progress(fraction))
            throw graph::meshshells::Interrupted{};
    }
    // Returns the predicate's last answer instead of throwing, because the work is over by then.
    // After a commit the mesh has been replaced whatever the answer.
    bool finish() const { return m_progress ? m_progress(1.0) : true; }
    // There is nothing to restore, since changes so far exist only in m_work and m_keep. The flag
    // tells the caller that the result was discarded, as the return value alone does not.
    bool rollBack()
    {
        m_stats.rolledBack = true;
        return finish();
    }

    std::vector<std::uint32_t> weldExactPositions(Bounds& bounds);
    std::vector<std::uint32_t> verticesByWeldPart(std::vector<std::size_t>& partStart, Bounds& bounds);
    void chooseCollapseTolerance(const float* spacing, const Bounds& bounds);
    std::vector<Triangle> scanFaces(const std::vector<std::uint32_t>& remap);
    std::vector<std::uint32_t> weldAndCheckFaces(const std::vector<std::uint32_t>& remap);
    graph::meshshells::Mesh::Key keyAt(std::uint32_t v) const
    {
        const float* p = m_positions.data() + 3 * std::size_t(v);
        return graph::meshshells::Mesh::keyOf(p[0], p[1], p[2]);
    }
    void dropRepeatedFaces(std::vector<Triangle>& triangles);
    void limitShortEdges();
    void collapseShortEdges();
    void collectIncidentFaces();
    bool tryCollapse(std::uint32_t keeper, std::uint32_t removed);
    bool membersStayWithinTolerance(std::uint32_t keeper, std::uint32_t removed, double& farthest2);
    bool linkAllowsCollapse(std::uint32_t keeper, std::uint32_t removed);
    bool planRewrites(std::uint32_t keeper, std::uint32_t removed);
    Result gatherKeptFaces() const;
    bool resultShellsAreValid(const std::vector<std::uint32_t>& indices, std::size_t& resultShells);
    bool mergesApartShells(std::size_t resultShells);
    void commit(Result& result);

    // Fits the 0 to 1 progress of an inner step into this pass's own scale: with base 0.55 and
    // span 0.3, an inner 0.5 is reported as 0.7. The returned function always yields true, because
    // a refusal leaves through the exception in report().
    std::function<bool(double)> mapped(double base, double span) const
    {
        return [this, base, span](double x) {
            report(base + span * x);
            return true;
        };
    }
    std::array<float, 3> position(std::uint64_t v) const
    {
        const float* p = m_positions.data() + 3 * v;
        return {p[0], p[1], p[2]};
    }

    repairwire::Mesh& m_mesh;
    const std::vector<float>& m_positions;
    const std::function<bool(double)>& m_progress;
    TopologyStats& m_stats;
    const std::uint32_t m_vertexCount;
    const std::uint32_t m_faceCount;
    // Squared, so lengths can be compared without a square root.
    double m_tol2 = 0;
    bool m_changed = false;

    std::vector<std::uint32_t> m_work; // welded corners, rewritten by collapses
    // One byte per face, so threads may clear flags of different faces at the same time; the
    // packed bits of a vector<bool> would not allow that.
    std::vector<std::uint8_t> m_keep;
    // Each pair holds welded vertices with the lower number first, so an edge seen from both of
    // its faces gives the same pair.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_candidates;

    // Collapse state: incident faces and welded members per surviving root.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_incident;
    // A list is created when its vertex first passes the direct distance test, and an empty one
    // stands for the vertex alone.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_members;
    // Scratch lists kept as members to reuse their storage between candidates.
    // linkAllowsCollapse() fills them, and planRewrites() and tryCollapse() then read m_faces and
    // m_shared, so the three must run in that order for the same edge.
    std::vector<std::uint32_t> m_faces, m_shared, m_keeperLink, m_removedLink, m_opposite, m_common;
    std::vector<Rewrite> m_rewrites;
};

bool TopologyPass::run(const float* spacing)
{
    report(0.0);
    Bounds bounds;
    std::vector<std::uint32_t> remap = weldExactPositions(bounds);
    // Must follow the weld, which counts the vertices that fell on an earlier position.
    m_stats.positionsDistinct = m_stats.exactWelds == 0;
    chooseCollapseTolerance(spacing, bounds);
    std::vector<Triangle> triangles = scanFaces(remap);
    // Swapping with an empty vector gives the memory back at once, before the next large arrays
    // are allocated; clear() would keep the capacity.
    std::vector<std::uint32_t>().swap(remap);

    report(0.2);
    dropRepeatedFaces(triangles);
    std::vector<Triangle>().swap(triangles);
    limitShortEdges();
    // Exact welds alone do not set m_changed. If no face was dropped and there is no short edge,
    // the mesh is left as it came, even where several vertices share a position.
    if (!m_changed && m_candidates.empty())
        return finish();

    collapseShortEdges();
    // Reached with nothing changed when each candidate was rejected and no face had been dropped
    // earlier.
    if (!m_changed)
        return finish();

    Result result = gatherKeptFaces();
    if (result.faces.empty())
        return rollBack();
    std::size_t resultShells = 0;
    // The shell count is filled in by the first check and used by the second, which runs only if
    // the first one passes.
    if (!resultShellsAreValid(result.indices, resultShells) || mergesApartShells(resultShells))
        return rollBack();
    commit(result);
    return finish();
}

// The lowest-numbered vertex at a position wins. Each part of the
// positions is welded alone, in vertex order: the numbers are those of one
// table filled in order.
std::vector<std::uint32_t> TopologyPass::weldExactPositions(Bounds& bounds)
{
    std::vector<std::size_t> partStart;
    const std::vector<std::uint32_t> order = verticesByWeldPart(partStart, bounds);
    report(0.04);
    std::vector<std::uint32_t> remap(m_vertexCount);
    const std::size_t parts = partStart.size() - 1;
    std::vector<std::uint64_t> welds(parts, 0);
    // Equal positions share a part, so no two tasks can meet the same position and the tables need
    // no locks. Each task writes its own entry of welds and the remap entries of its own vertices.
    tbb::parallel_for(std::size_t(0), parts, [&](std::size_t part) {
        const std::size_t begin = partStart[part], end = partStart[part + 1];
        // A closed surface has about half as many vertices as faces.
        const double share = double(end - begin) / std::max<double>(1, m_vertexCount);
        // The estimate scales the expected vertex count by the part's share. With 6000 vertices,
        // 2000 faces and 94 vertices in the part, the share is 0.0157, times 1002 gives 15.7, so
        // the table is made for 16 rather than 94.
        graph::meshshells::PositionTable table(
            std::min<std::uint64_t>(end - begin, std::uint64_t(share * (m_faceCount / 2 + 2)) + 1));
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t v = order[k];
            bool added = false;
            remap[v] = table.numberOf(keyAt(v), v, added);
            // When added comes back false the position was already in the table, so this vertex
            // counts as a weld.
            welds[part] += added ? 0 : 1;
        }
    });
    for (std::uint64_t w : welds)
        m_stats.exactWelds += w;
    report(0.08);
    return remap;
}

// The vertices grouped by weld part, each part in vertex order, with the
// parts' starts; and the positions' bounds. The gap above a float grows with
// its size, so the largest gap is the one above the largest finite
// magnitude; NaN and infinity have none.
std::vector<std::uint32_t> TopologyPass::verticesByWeldPart(std::vector<std::size_t>& partStart, Bounds& bounds)
{
    // A counting sort in two parallel passes: the first counts vertices per block and part, the
    // serial loop between them turns the counts into starting offsets, and the second drops each
    // vertex into its place.
    constexpr std::uint32_t parts = 1u << weldPartBits;
    const std::size_t blocks = blocksOf(m_vertexCount);
    std::vector<std::uint8_t> partOf(m_vertexCount);
    std::vector<std::size_t> at(blocks * parts, 0);
    std::vector<Bounds> blockBounds(blocks);
    // A value of -1 means that the block has seen no finite coordinate. If that holds for all
    // blocks, the largest gap stays 0.
    std::vector<float> largest(blocks, -1);
    eachBlock(m_vertexCount, [&](std::size_t b, std::uint32_t begin, std::uint32_t end) {
        Bounds& box = blockBounds[b];
        for (std::uint32_t i = begin; i < end; ++i) {
            partOf[i] = std::uint8_t(weldPartOf(keyAt(i)));
            ++at[b * parts + partOf[i]];
            const float* p = m_positions.data() + 3 * std::size_t(i);
            for (int a = 0; a < 3; ++a) {
                // The current bound comes first on purpose: std::min and std::max return their
                // first argument when the comparison fails, so a NaN coordinate leaves the bound
                // alone.
                box.lo[a] = std::min(box.lo[a], double(p[a]));
                box.hi[a] = std::max(box.hi[a], double(p[a]));
                const float m = std::fabs(p[a]);
                if (m > largest[b] && m <= std::numeric_limits<float>::max())
                    largest[b] = m;
            }
        }
    });
    float top = -1;
    for (std::size_t b = 0; b < blocks; ++b) {
        for (int a = 0; a < 3; ++a) {
            bounds.lo[a] = std::min(bounds.lo[a], blockBounds[b].lo[a]);
            bounds.hi[a] = std::max(bounds.hi[a], blockBounds[b].hi[a]);
        }
        top = std::max(top, largest[b]);
    }
    // For a largest magnitude of 100 the next float is 2^-17 away, about 0.0000076.
    if (top >= 0)
        bounds.largestGap = double(std::nextafter(top, std::numeric_limits<float>::infinity())) - top;
    partStart.assign(parts + 1, 0);
    std::size_t next = 0;
    for (std::uint32_t part = 0; part < parts; ++part) {
        partStart[part] = next;
        // exchange() stores the running offset in the slot and returns the count that was there.
        // If part 0 has counts 3 and 2 in two blocks and part 1 starts with 1, the slots become 0,
        // 3 and 5. Going through the blocks inside each part is what keeps a part in vertex order.
        for (std::size_t b = 0; b < blocks; ++b)
            next += std::exchange(at[b * parts + part], next);
    }
    partStart[parts] = next;
    std::vector<std::uint32_t> order(m_vertexCount);
    // Each block advances only its own row of offsets, so the increments need no atomics and no
    // two blocks write the same place in order.
    eachBlock(m_vertexCount, [&](std::size_t b, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            order[at[b * parts + partOf[i]]++] = i;
    });
    return order;
}

// Below the finest voxel spacing, above the float resolution of the model.
void TopologyPass::chooseCollapseTolerance(const float* spacing, const Bounds& bounds)
{
    // Takes the finest usable spacing; a null pointer and entries that are zero, negative or not
    // finite are ignored. With a finest spacing of 0.1, a largest magnitude of 100 and a diagonal
    // of 100, the floor is max(0.00003, 0.0001) = 0.0001 and the ceiling is 0.0002, so the
    // tolerance is 0.0001. The ceiling wins when the two conflict.
    const double* lo = bounds.lo;
    const double* hi = bounds.hi;
    double s = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a)
        if (spacing && spacing[a] > 0 && std::isfinite(spacing[a]))
            s = std::min(s, double(spacing[a]));
    const double d = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                               (hi[2] - lo[2]) * (hi[2] - lo[2]));
    double tol = std::min(0.002 * s, std::max(4 * bounds.largestGap, 0.000001 * d));
    // Without a usable spacing the ceiling is infinite, and the gap above the largest float is
    // infinite too, so this case falls back to the diagonal alone.
    if (!std::isfinite(tol))
        tol = 0.000001 * d;
    m_stats.toleranceMm = tol;
    m_tol2 = tol * tol;
}

// Welds each face's corners, drops zero-area faces and collects the sorted
// corners of the rest and their edges within the tolerance.
std::vector<Triangle> TopologyPass::scanFaces(const std::vector<std::uint32_t>& remap)
{
    const std::vector<std::uint32_t> kept = weldAndCheckFaces(remap);
    report(0.14);
    // Running sums of the kept counts give each block its own output range. Counts of 65000 and
    // 40000 give starts 0 and 65000 and a total of 105000, so blocks can write in parallel and the
    // list still comes out in face order.
    std::vector<std::size_t> start(kept.size() + 1, 0);
    for (std::size_t b = 0; b < kept.size(); ++b)
        start[b + 1] = start[b] + kept[b];
    std::vector<Triangle> triangles(start.back());
    eachBlock(m_faceCount, [&](std::size_t b, std::uint32_t begin, std::uint32_t end) {
        Triangle* out = triangles.data() + start[b];
        for (std::uint32_t f = begin; f < end; ++f) {
            if (!m_keep[f])
                continue;
            const std::uint32_t* t = m_work.data() + 3 * std::size_t(f);
            // Sorts a copy, because the order in m_work carries the winding that later steps and
            // the final mesh need.
            std::uint32_t sorted[3] = {t[0], t[1], t[2]};
            std::sort(sorted, sorted + 3);
            *out++ = {sorted[0], sorted[1], sorted[2], f};
        }
    });
    return triangles;
}

// Each face's corners welded, zero-area faces marked, and the short edges
// listed in face order up to the limit; the kept faces of each block.
std::vector<std::uint32_t> TopologyPass::weldAndCheckFaces(const std::vector<std::uint32_t>& remap)
{
    // The mesh's own indices stay as they were: mergesApartShells() compares against them later,
    // and a roll-back relies on them.
    m_work = m_mesh.indices;
    m_keep.assign(m_faceCount, 1);
    const std::size_t blocks = blocksOf(m_faceCount);
    std::vector<std::uint32_t> kept(blocks, 0);
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> shortEdges(blocks);
    std::vector<std::uint64_t> seen(blocks, 0);
    eachBlock(m_faceCount, [&](std::size_t b, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t f = begin; f < end; ++f) {
            std::uint32_t* t = m_work.data() + 3 * std::size_t(f);
            for (int k = 0; k < 3; ++k)
                t[k] = remap[t[k]];
            // Computed after the remap, so a face whose corners were distinct vertices at one
            // position is caught here as well.
            const Vec n = faceNormal(m_positions, t[0], t[1], t[2]);
            if (dot(n, n) == 0) {
                m_keep[f] = 0;
                continue;
            }
            ++kept[b];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = t[k], c = t[(k + 1) % 3];
                const Vec e = sub(at(m_positions, c), at(m_positions, a));
                if (dot(e, e) > m_tol2)
                    continue;
                // seen keeps counting after the list is full, so a cut-off can be reported. Giving
                // each block the full limit is enough, because no block can contribute more than
                // that to the joined list.
                if (seen[b]++ < candidatesCollected)
                    shortEdges[b].emplace_back(std::min(a, c), std::max(a, c));
            }
        }
    });
    std::uint64_t total = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        // The last block may be shorter: with 100000 faces, block 1 holds 34464.
        const std::uint32_t faces = std::min<std::uint32_t>(m_faceCount - std::uint32_t(b * scanBlock), scanBlock);
        m_stats.removedDegenerateFaces += faces - kept[b];
        m_changed = m_changed || kept[b] != faces;
        total += seen[b];
        // Joining in block order makes the retained candidates the first ones in face order,
        // whichever thread finished first.
        for (const auto& edge : shortEdges[b])
            if (m_candidates.size() < candidatesCollected)
                m_candidates.push_back(edge);
    }
    if (total > candidatesCollected)
        m_stats.candidateLimit = true;
    return kept;
}

// Faces on the same three vertices, in either winding: the lowest face stays.
// Faces are bucketed by their lowest vertex on all cores and each bucket
// sorted alone; faces and their numbers make the order total, so which
// faces go does not depend on the order the buckets were filled in. The
// buckets hold face positions, not copies: a second face list beside the
// input would cost 160 MB at 10M faces, this one 40 MB. Bucketing in place
// instead saves as much but runs three times slower, each move waiting on
// the load before it.
void TopologyPass::dropRepeatedFaces(std::vector<Triangle>& triangles)
{
    const std::size_t T = triangles.size();
    // Counts are stored one place to the right, so the running sum leaves end[v] as the start of
    // bucket v; filling then moves it to the end. For lowest vertices 0, 0 and 2 among three
    // vertices, the counts 0, 2, 0, 1 become 0, 2, 2, 3 and, after filling, 2, 2, 3, 3.
    std::vector<std::uint32_t> end(std::size_t(m_vertexCount) + 1, 0);
    // Relaxed increments suffice: only the totals matter, and parallel_for returns after all its
    // tasks have finished.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, T, 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i)
            std::atomic_ref<std::uint32_t>(end[triangles[i].a + 1]).fetch_add(1, std::memory_order_relaxed);
    });
    for (std::uint32_t v = 0; v < m_vertexCount; ++v)
        end[v + 1] += end[v];
    std::vector<std::uint32_t> bucketed(T);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, T, 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            // fetch_add returns the old value, so each triangle gets a different slot of its
            // bucket. The order within a bucket varies from run to run until the sort below
            // settles it.
            const std::uint32_t at =
                std::atomic_ref<std::uint32_t>(end[triangles[i].a]).fetch_add(1, std::memory_order_relaxed);
            bucketed[at] = static_cast<std::uint32_t>(i);
        }
    });
    report(0.24);
    // end[v] is now where bucket v ends, and bucket v starts where v - 1 ends.
    const Triangle* const face = triangles.data();
    std::atomic<std::uint64_t> removed{0};
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, m_vertexCount, 1 << 12),
                      [&](const tbb::blocked_range<std::uint32_t>& r) {
                          std::uint64_t here = 0;
                          for (std::uint32_t v = r.begin(); v != r.end(); ++v) {
                              const auto first = bucketed.begin() + (v == 0 ? 0 : end[v - 1]),
                                         last = bucketed.begin() + end[v];
                              if (last - first < 2)
                                  continue;
                              std::sort(first, last,
                                        [face](std::uint32_t x, std::uint32_t y) { return face[x] < face[y]; });
                              // Repeats stand next to each other after the sort, so comparing with
                              // the predecessor finds them all: if faces 4, 9 and 12 use the same
                              // vertices, 9 and 12 go. The lowest vertex needs no test, as the
                              // bucket already fixes it.
                              for (auto i = first + 1; i != last; ++i) {
                                  const Triangle &before = face[i[-1]], &t = face[*i];
                                  if (before.b == t.b && before.c == t.c) {
                                      m_keep[t.face] = 0;
                                      ++here;
                                  }
                              }
                          }
                          removed.fetch_add(here, std::memory_order_relaxed);
                      });
    m_stats.removedDuplicateFaces += removed.load();
    m_changed = m_changed || removed.load() != 0;
    report(0.28);
}

// Sorting puts repeats side by side for unique() and fixes the order in which collapses are tried.
// The statistic is taken before the cut to 8192, so it can exceed the number of edges tried.
void TopologyPass::limitShortEdges()
{
    std::sort(m_candidates.begin(), m_candidates.end());
    m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end()), m_candidates.end());
    m_stats.shortEdges = m_candidates.size();
    if (m_candidates.size() > candidatesProcessed) {
        m_candidates.resize(candidatesProcessed);
        m_stats.candidateLimit = true;
    }
}

// Candidates name vertices as they were after the weld, so both ends are first looked up for their
// surviving root. With candidates (3,7) and (7,9), collapsing 7 into 3 turns the second into
// (3,9), which is then judged by the distance from 3 to 9. A rejected edge is counted and not
// tried again.
void TopologyPass::collapseShortEdges()
{
    UnionFind sets(m_vertexCount);
    collectIncidentFaces();
    m_members.max_load_factor(1.0f);
    const std::size_t E = m_candidates.size();
    for (std::size_t k = 0; k < E; ++k) {
        report(0.38 + 0.17 * double(k) / double(E));
        const std::uint32_t ra = sets.find(m_candidates[k].first), rb = sets.find(m_candidates[k].second);
        // Earlier collapses have already merged both ends, so nothing is left of this edge.
        if (ra == rb)
            continue;
        const std::uint32_t keeper = std::min(ra, rb), removed = std::max(ra, rb);
        if (!tryCollapse(keeper, removed)) {
            ++m_stats.rejectedEdges;
            continue;
        }
        // Recorded only after success, since a rejected vertex must remain its own root.
        sets.parent[removed] = keeper;
    }
    m_incident.clear();
    m_members.clear();
}

// Enters the candidates' endpoints as keys first, so the scan over all faces stores lists for
// those vertices only. Collapses pick their roots from these same endpoints, so no other vertex
// will need a list.
void TopologyPass::collectIncidentFaces()
{
    m_incident.max_load_factor(1.0f);
    m_incident.reserve(2 * m_candidates.size());
    for (auto [a, b] : m_candidates) {
        m_incident[a];
        m_incident[b];
    }
    if (m_incident.empty())
        return;
    for (std::uint32_t f = 0; f < m_faceCount; ++f) {
        if (f % pollEvery == 0)
            report(0.28 + 0.1 * f / m_faceCount);
        if (!m_keep[f])
            continue;
        for (int k = 0; k < 3; ++k) {
            // A kept face has area and thus three different corners, so it is added at most once
            // to a given vertex's list.
            auto it = m_incident.find(m_work[3 * std::size_t(f) + k]);
            if (it != m_incident.end())
                it->second.push_back(f);
        }
    }
}

// Collapses `removed` into `keeper` when the merged vertex stays within the
// tolerance of every vertex welded into either, the edge's link is a disk
// and no rewritten face flips, vanishes or repeats another.
bool TopologyPass::tryCollapse(std::uint32_t keeper, std::uint32_t removed)
{
    // All tests come before the first change to m_work, m_keep or the incident lists, so a
    // rejected collapse leaves the working faces exactly as they were.
    double farthest2 = 0;
    if (!membersStayWithinTolerance(keeper, removed, farthest2))
        return false;
    if (!linkAllowsCollapse(keeper, removed) || !planRewrites(keeper, removed))
        return false;

    for (const Rewrite& r : m_rewrites)
        std::copy(r.corners, r.corners + 3, m_work.data() + 3 * std::size_t(r.face));
    // The two faces on the edge would have two equal corners after the collapse. They stay listed
    // in m_faces, so code reading incident lists must check m_keep.
    m_keep[m_shared[0]] = 0;
    m_keep[m_shared[1]] = 0;
    m_incident[keeper] = m_faces;
    std::vector<std::uint32_t>().swap(m_incident[removed]);
    // Holding this reference across the next lookup is allowed: inserting into an unordered_map
    // may rehash it but does not move its elements.
    auto& keeperMembers = m_members[keeper];
    auto& removedMembers = m_members[removed];
    keeperMembers.insert(keeperMembers.end(), removedMembers.begin(), removedMembers.end());
    std::vector<std::uint32_t>().swap(removedMembers);
    ++m_stats.collapsedEdges;
    m_stats.removedDegenerateFaces += 2;
    m_stats.maxDisplacementMm = std::max(m_stats.maxDisplacementMm, std::sqrt(farthest2));
    m_changed = true;
    return true;
}

// Measures from the keeper, which never moves, to each vertex merged so far; this stops a chain of
// short edges from drifting. With tolerance 1 and vertices 0, 1 and 2 at 0, 0.8 and 1.6 on a line,
// vertex 1 goes into 0, but 2 is then refused at distance 1.6 although it was only 0.8 from vertex
// 1.
bool TopologyPass::membersStayWithinTolerance(std::uint32_t keeper, std::uint32_t removed, double& farthest2)
{
    const Vec K = at(m_positions, keeper);
    {
        // Tests the two roots themselves first, which avoids creating member lists for pairs that
        // are already too far apart.
        const Vec e = sub(at(m_positions, removed), K);
        if (dot(e, e) > m_tol2)
            return false;
    }
    auto& keeperMembers = m_members[keeper];
    if (keeperMembers.empty())
        keeperMembers.push_back(keeper);
    auto& removedMembers = m_members[removed];
    if (removedMembers.empty())
        removedMembers.push_back(removed);
    double m = 0;
    for (const auto* list : {&keeperMembers, &removedMembers})
        for (std::uint32_t v : *list) {
            const Vec e = sub(at(m_positions, v), K);
            m = std::max(m, dot(e, e));
        }
    farthest2 = m;
    return !(m > m_tol2);
}

// Exactly two faces share the edge, in opposite directions, and the two
// endpoints' links meet only in those faces' third corners.
bool TopologyPass::linkAllowsCollapse(std::uint32_t keeper, std::uint32_t removed)
{
    // Merges both incident lists into one sorted list without repeats, so a face touching both
    // ends is examined once.
    const auto& keeperFaces = m_incident[keeper];
    const auto& removedFaces = m_incident[removed];
    m_faces.assign(keeperFaces.begin(), keeperFaces.end());
    m_faces.insert(m_faces.end(), removedFaces.begin(), removedFaces.end());
    std::sort(m_faces.begin(), m_faces.end());
    m_faces.erase(std::unique(m_faces.begin(), m_faces.end()), m_faces.end());

    m_shared.clear();
    m_keeperLink.clear();
    m_removedLink.clear();
    m_opposite.clear();
    // Counts the shared faces in which the edge runs from keeper to removed. With keeper 3 and
    // removed 5, face (3,5,9) counts and face (5,3,8) does not; exactly one of two means that the
    // windings agree across the edge.
    int forward = 0;
    for (std::uint32_t f : m_faces) {
        if (!m_keep[f])
            continue;
        const std::uint32_t* t = m_work.data() + 3 * std::size_t(f);
        int ik = -1, ir = -1;
        for (int c = 0; c < 3; ++c) {
            if (t[c] == keeper)
                ik = c;
            if (t[c] == removed)
                ir = c;
        }
        for (int c = 0; c < 3; ++c) {
            if (t[c] == keeper || t[c] == removed)
                continue;
            if (ik >= 0)
                m_keeperLink.push_back(t[c]);
            if (ir >= 0)
                m_removedLink.push_back(t[c]);
            if (ik >= 0 && ir >= 0)
                m_opposite.push_back(t[c]);
        }
        if (ik >= 0 && ir >= 0) {
            m_shared.push_back(f);
            if ((ik + 1) % 3 == ir)
                ++forward;
        }
    }
    // Both set_intersection and the final comparison need sorted lists without repeats.
    auto unique = [](std::vector<std::uint32_t>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique(m_keeperLink);
    unique(m_removedLink);
    unique(m_opposite);
    m_common.clear();
    std::set_intersection(m_keeperLink.begin(), m_keeperLink.end(), m_removedLink.begin(), m_removedLink.end(),
                          std::back_inserter(m_common));
    // Two distinct opposite corners rule out a pair of faces lying on the same three vertices.
    // Requiring the common link to equal them rules out a pinch: if both ends also had an edge to
    // vertex 20 outside these faces, the collapse would fold those two edges into one.
    return m_shared.size() == 2 && forward == 1 && m_opposite.size() == 2 && m_common == m_opposite;
}

// Plans the faces around the merged vertex without touching m_work. It reads m_shared[0] and
// m_shared[1], so it may run only after linkAllowsCollapse() has accepted the edge.
bool TopologyPass::planRewrites(std::uint32_t keeper, std::uint32_t removed)
{
    m_rewrites.clear();
    for (std::uint32_t f : m_faces) {
        if (!m_keep[f] || f == m_shared[0] || f == m_shared[1])
            continue;
        const std::uint32_t* t = m_work.data() + 3 * std::size_t(f);
        Rewrite r{f, {t[0], t[1], t[2]}, {}};
        for (auto& c : r.corners)
            if (c == removed)
                c = keeper;
        const Vec before = faceNormal(m_positions, t[0], t[1], t[2]);
        const Vec after = faceNormal(m_positions, r.corners[0], r.corners[1], r.corners[2]);
        // A normal that turns by 90 degrees or more counts as a flip. Faces that do not use the
        // removed vertex keep their normal and pass.
        if (dot(after, after) == 0 || dot(after, before) <= 0)
            return false;
        std::copy(r.corners, r.corners + 3, r.sorted);
        std::sort(r.sorted, r.sorted + 3);
        // Comparing with the faces planned here is enough, because a repeat of a rewritten face
        // would also contain the keeper and so be in m_faces.
        for (const Rewrite& o : m_rewrites)
            if (std::equal(o.sorted, o.sorted + 3, r.sorted))
                return false;
        m_rewrites.push_back(r);
    }
    return true;
}

// Walks the faces in input order and takes the corners from m_work, where welds and collapses are
// already applied. The vertices keep their input numbers until commit().
TopologyPass::Result TopologyPass::gatherKeptFaces() const
{
    Result result;
    for (std::uint32_t f = 0; f < m_faceCount; ++f)
        if (m_keep[f]) {
            result.faces.push_back(f);
            result.indices.insert(result.indices.end(), m_work.begin() + 3 * std::size_t(f),
                                  m_work.begin() + 3 * std::size_t(f) + 3);
        }
    return result;
}

bool TopologyPass::resultShellsAreValid(const std::vector<std::uint32_t>& indices, std::size_t& resultShells)
{
    // Built with the full input vertex count, because these indices still refer to the input
    // positions. Its progress fills the range from 0.55 to 0.85, and an interruption here leaves
    // the mesh as it was.
    graph::meshshells::Mesh result(m_vertexCount, indices, [this](std::uint64_t v) { return position(v); },
                                   false, mapped(0.55, 0.3));
    for (const auto& shell : result.shells) {
        // Totals over all shells, recorded even if the result is then rolled back, so they show
        // why it was refused.
        m_stats.degenerateAfter += shell.degenerateTriangles;
        m_stats.boundaryAfter += shell.boundaryEdges;
        m_stats.nonManifoldAfter += shell.nonManifoldEdges;
        m_stats.inconsistentAfter += shell.inconsistentEdges;
    }
    resultShells = result.shells.size();
    return result.valid;
}

// Never merge shells that were apart: fewer result shells than the input's
// vertex-connected parts with area means a collapse joined two of them.
bool TopologyPass::mergesApartShells(std::size_t resultShells)
{
    // Counts pieces joined by shared vertex numbers in the untouched input, leaving out faces
    // without area so that they neither link pieces nor count as one.
    UnionFind input(m_vertexCount);
    std::vector<std::uint8_t> used(m_vertexCount, 0);
    for (std::uint32_t f = 0; f < m_faceCount; ++f) {
        if (f % pollEvery == 0)
            report(0.85 + 0.05 * f / m_faceCount);
        const std::uint32_t* t = m_mesh.indices.data() + 3 * std::size_t(f);
        const Vec n = faceNormal(m_positions, t[0], t[1], t[2]);
        if (dot(n, n) == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            used[t[c]] = 1;
        for (int c = 1; c < 3; ++c) {
            const std::uint32_t x = input.find(t[0]), y = input.find(t[c]);
            if (x != y)
                input.parent[std::max(x, y)] = std::min(x, y);
        }
    }
    std::size_t components = 0;
    // Only marked vertices are ever joined, so the root of a used vertex is itself used and each
    // piece is counted once.
    for (std::uint32_t v = 0; v < m_vertexCount; ++v)
        if (used[v] && input.find(v) == v)
            ++components;
    // The cheap count settles the usual case. Only when the result has fewer shells are those of
    // the input built and counted: with 2 result shells and 3 pieces, 2 source shells with area
    // accept the result and 3 reject it.
    if (resultShells >= components)
        return false;
    graph::meshshells::Mesh source(m_vertexCount, m_mesh.indices, [this](std::uint64_t v) { return position(v); },
                                   false, mapped(0.9, 0.05));
    std::size_t withArea = 0;
    for (const auto& shell : source.shells)
        if (shell.area > 0)
            ++withArea;
    return resultShells < withArea;
}

// Carries the kept faces' appearance along and drops unused vertices.
void TopologyPass::commit(Result& result)
{
    // At least one face is left, because run() rolls back an empty result, so the progress
    // division below is well defined.
    const std::size_t K = result.faces.size();
    std::vector<float> uvs, colors;
    std::vector<std::uint32_t> materials;
    if (!m_mesh.cornerUvs.empty())
        uvs.reserve(6 * K);
    if (!m_mesh.cornerColors.empty())
        colors.reserve(12 * K);
    for (std::size_t j = 0; j < K; ++j) {
        if (j % pollEvery == 0)
            report(0.95 + 0.04 * double(j) / double(K));
        // Appearance is stored per face, with 6 UV and 12 colour floats each, and is looked up by
        // the input face number. Welded or collapsed vertices therefore need no blending, and an
        // array that was empty stays empty.
        const std::size_t f = result.faces[j];
        if (!m_mesh.cornerUvs.empty())
            uvs.insert(uvs.end(), m_mesh.cornerUvs.begin() + 6 * f, m_mesh.cornerUvs.begin() + 6 * f + 6);
        if (!m_mesh.cornerColors.empty())
            colors.insert(colors.end(), m_mesh.cornerColors.begin() + 12 * f,
                          m_mesh.cornerColors.begin() + 12 * f + 12);
        if (!m_mesh.faceMaterials.empty())
            materials.push_back(m_mesh.faceMaterials[f]);
    }
    // The table is first a marker, with all bits set for unused and 0 for used, and then holds the
    // new numbers. Each vertex is visited once, so the new number 0 cannot be mistaken for a mark.
    // If vertices 2, 5 and 6 are used they become 0, 1 and 2, keeping their order.
    std::vector<std::uint32_t> renumber(m_vertexCount, 0xFFFFFFFFu);
    for (std::uint32_t v : result.indices)
        renumber[v] = 0;
    std::vector<float> newPositions;
    std::uint32_t next = 0;
    for (std::uint32_t v = 0; v < m_vertexCount; ++v)
        if (renumber[v] == 0) {
            renumber[v] = next++;
            newPositions.insert(newPositions.end(), m_positions.begin() + 3 * std::size_t(v),
                                m_positions.begin() + 3 * std::size_t(v) + 3);
        }
    for (std::uint32_t& v : result.indices)
        v = renumber[v];
    // The last point where a refusal can throw, placed before the first array is replaced so that
    // an interruption never leaves a half-written mesh.
    report(0.99);
    // m_positions refers to this array, so all reads through it by input vertex number have to be
    // finished before this move.
    m_mesh.positions = std::move(newPositions);
    m_mesh.indices = std::move(result.indices);
    m_mesh.cornerUvs = std::move(uvs);
    m_mesh.cornerColors = std::move(colors);
    m_mesh.faceMaterials = std::move(materials);
    m_stats.committed = true;
    m_mesh.validate();
}

} // namespace

// Returns false when the progress predicate stopped the work or refused at the end, and true
// otherwise, including after a roll-back. The statistics tell whether a new mesh was committed.
bool clean(repairwire::Mesh& mesh, const float* spacing, const std::function<bool(double)>& progress,
           TopologyStats& stats)
{
    stats = TopologyStats{};
    // An empty mesh has nothing to clean; the wire validation would refuse it.
    if (mesh.positions.size() < 3 || mesh.indices.size() < 3)
        return true;
    // Comes before the pass because the pass uses the mesh's indices to address its arrays without
    // checking them.
    mesh.validate();
    // Only the interruption is handled here; any other exception passes on to the caller.
    try {
        return TopologyPass(mesh, progress, stats).run(spacing);
    } catch (const graph::meshshells::Interrupted&) {
        return false;
    }
}

} // namespace repairappearance::topology
