/*
 * Turns a triangle soup into welded points and connected shells, measures each shell and marks the
 * triangles whose winding must be reversed. One construction pass runs the steps in a fixed order,
 * since each reads what the ones before it left in the mesh: welded corners, shell numbers, edge
 * counts, ranges in `order`, then nesting. Nesting is decided by shooting rays from one shell's
 * surface at a box hierarchy that is built for a containing shell when it is first needed. A shell
 * that is open, inconsistently wound, flat or undecided is left unflipped and makes the whole mesh
 * invalid. Long loops report progress, and a refused report leaves the construction by an
 * exception.
 */
#include "tolvikwire/MeshShells.h"

#include "HugePages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace graph::meshshells {

namespace {

// The zero test is true for -0.0f as well, so the pattern 0x80000000 is stored as 0. Without it,
// two corners at the same place could keep different keys and leave a false boundary edge.
std::uint32_t bitsOf(float value)
{
    if (value == 0.0f)
        value = 0.0f; // -0 and +0 weld together
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

Point sub(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point cross(const Point& a, const Point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Four times the squared area.
double areaSquared(const Point& a, const Point& b, const Point& c)
{
    const Point n = cross(sub(b, a), sub(c, a));
    return dot(n, n);
}

// A default box starts with min at +infinity and max at -infinity, so the first point sets both
// bounds without a special case.
void grow(Box& box, const Point& p)
{
    box.min.x = std::min(box.min.x, p.x);
    box.min.y = std::min(box.min.y, p.y);
    box.min.z = std::min(box.min.z, p.z);
    box.max.x = std::max(box.max.x, p.x);
    box.max.y = std::max(box.max.y, p.y);
    box.max.z = std::max(box.max.z, p.z);
}

double diagonal(const Box& box)
{
    const Point d = sub(box.max, box.min);
    return std::sqrt(dot(d, d));
}

// Halves the path while walking up: each visited point is hung on its grandparent, so later
// searches are shorter. That is why a lookup needs `parent` writable.
std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t x)
{
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

// Swapping with an empty temporary gives the memory back at once; clear() would keep the capacity.
template <class T>
void release(std::vector<T>& v)
{
    std::vector<T>().swap(v);
}

} // namespace

std::size_t Mesh::Hash::operator()(const Key& key) const
{
    std::uint64_t h = 0;
    for (std::uint64_t b : {std::uint64_t{key.x}, std::uint64_t{key.y}, std::uint64_t{key.z}})
        h ^= b + 0x9e3779b9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

Mesh::Key Mesh::keyOf(float x, float y, float z)
{
    return {bitsOf(x), bitsOf(y), bitsOf(z)};
}

// The slot count is a power of two, which lets `m_mask` replace a modulo. For 1000 keys, 1000 +
// 333 + 16 = 1349 rounds up to 2048 slots; growth starts beyond 1536 used, so the expected keys
// fit without a rebuild.
PositionTable::PositionTable(std::uint64_t keys) : m_slots(std::bit_ceil(keys + keys / 3 + 16))
{
    m_mask = m_slots.size() - 1;
}

// The wider mask changes where a key belongs, so every used slot is placed anew by its key. The
// numbers move along unchanged, because the caller has already stored them.
void PositionTable::grow()
{
    std::vector<Slot> old(2 * m_slots.size());
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old)
        if (slot.number != None)
            m_slots[find(slot.key)] = slot;
}

// `m_distinctPositions` has to be set before construct() runs, as weld() chooses its path by it.
// The lambda borrows the position array for the duration of the construction.
Mesh::Mesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices, bool findContainment,
           std::function<bool(double)> progressCallback, bool distinctPositions)
    : progress(std::move(progressCallback)), m_distinctPositions(distinctPositions)
{
    const float* data = positions.data();
    construct(positions.size() / 3, indices, findContainment, [data](std::uint64_t i) -> std::array<float, 3> {
        return {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
    });
}

// The comparison is exact, with no tolerance: a very thin triangle still counts as having area
// unless the computed cross product is zero.
bool Mesh::zeroArea(const Point& a, const Point& b, const Point& c)
{
    return areaSquared(a, b, c) == 0.0;
}

bool Mesh::anyZeroArea(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices)
{
    const std::uint64_t vertexCount = positions.size() / 3;
    // The same limits that construct() throws on; here they give false, and they come before any
    // position is read through an index.
    if (vertexCount < 1 || vertexCount > 0xFFFFFFFFull || indices.empty() ||
        indices.size() >= (std::uint64_t{3} << 32) || indices.size() % 3 != 0)
        return false;
    // Looks at vertices no triangle uses too, because weld() also rejects the mesh for those.
    for (float v : positions)
        if (!std::isfinite(v))
            return false;
    for (std::uint32_t i : indices)
        if (i >= vertexCount)
            return false;
    // Welding joins only equal positions (-0 with +0), which gives the same
    // differences and so the same answer as the welded corners.
    const auto at = [&positions](std::uint32_t i) {
        return Point{positions[3 * std::size_t{i}], positions[3 * std::size_t{i} + 1], positions[3 * std::size_t{i} + 2]};
    };
    for (std::size_t t = 0; t < indices.size(); t += 3)
        if (zeroArea(at(indices[t]), at(indices[t + 1]), at(indices[t + 2])))
            return true;
    return false;
}

void Mesh::report(double fraction) const
{
    if (progress && !progress(fraction))
        throw Interrupted{};
}

// The index is widened before it is multiplied: for t = 1431655766, 3 * t is 4294967298, which
// would wrap to 2 in 32 bits.
Point Mesh::centroid(std::uint32_t t) const
{
    const Point& a = points[triangles[3 * std::size_t{t}]];
    const Point& b = points[triangles[3 * std::size_t{t} + 1]];
    const Point& c = points[triangles[3 * std::size_t{t} + 2]];
    return {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
}

void Mesh::construct(std::uint64_t vertexCount, const std::vector<std::uint32_t>& indices, bool findContainment,
                     const Position& position)
{
    // These limits keep numbers apart from None (0xFFFFFFFF): with at most 0xFFFFFFFF vertices or
    // triangles, the highest number in use is 0xFFFFFFFE.
    if (vertexCount < 1 || vertexCount > 0xFFFFFFFFull || indices.empty() ||
        indices.size() >= (std::uint64_t{3} << 32) || indices.size() % 3 != 0)
        throw std::invalid_argument("Invalid shell mesh");
    report(0.0);
    std::vector<std::uint32_t> remap = weld(vertexCount, indices.size() / 3, position);
    Sets sets = connect(vertexCount, indices, remap);
    // From here on `triangles` holds welded numbers, so the map from input vertices is no longer
    // read.
    release(remap);
    measureShells(sets);
    classifyEdges();
    orderTriangles();
    // Without this search each shell keeps depth 0, so settleDepths() judges it as an outer
    // surface by the sign of its volume alone.
    if (findContainment && shells.size() >= 2)
        findNesting();
    settleDepths();
    report(1.0);
    // The hierarchy and the centroids serve the nesting search alone, so their memory goes before
    // the mesh is handed on.
    release(nodes);
    release(centroids);
}

// Bit-identical positions become one point, numbered in order of first
// appearance.
std::vector<std::uint32_t> Mesh::weld(std::uint64_t vertexCount, std::uint64_t triangleCount,
                                      const Position& position)
{
    // The arrays of a large mesh, faulted in page by page, cost as much
    // as the passes that fill them: they ask for huge pages.
    std::vector<std::uint32_t> remap;
    repairwire::reserveHuge(remap, vertexCount);
    remap.resize(vertexCount);
    repairwire::reserveHuge(points, vertexCount);
    // The identity path still checks for finite values and still fills `points`, since all later
    // passes work on `points` and not on the input.
    if (m_distinctPositions) {
        for (std::uint64_t i = 0; i < vertexCount; ++i) {
            if (i % 16384 == 0)
                report(0.1 * static_cast<double>(i) / static_cast<double>(vertexCount));
            const std::array<float, 3> p = position(i);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                throw std::invalid_argument("Non-finite shell vertex");
            remap[i] = static_cast<std::uint32_t>(i);
            points.push_back({p[0], p[1], p[2]});
        }
        return remap;
    }
    // A closed surface has about half as many points as triangles.
    PositionTable table(std::min<std::uint64_t>(vertexCount, triangleCount / 2 + 2));
    for (std::uint64_t i = 0; i < vertexCount; ++i) {
        if (i % 16384 == 0)
            report(0.1 * static_cast<double>(i) / static_cast<double>(vertexCount));
        const std::array<float, 3> p = position(i);
        // Non-finite values must stop here: a NaN would have no order in the comparisons that
        // later split the hierarchy, and would spoil every sum it enters.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            throw std::invalid_argument("Non-finite shell vertex");
        bool added = false;
        // The number offered is the index the point would get in `points`, which keeps numbers
        // dense. Positions P, Q, P give remap 0, 1, 0 and two points.
        remap[i] = table.numberOf(keyOf(p[0], p[1], p[2]), static_cast<std::uint32_t>(points.size()), added);
        if (added)
            points.push_back({p[0], p[1], p[2]});
    }
    return remap;
}

// The welded corners, and the points joined through their triangles.
Mesh::Sets Mesh::connect(std::uint64_t vertexCount, const std::vector<std::uint32_t>& indices,
                         const std::vector<std::uint32_t>& remap)
{
    const std::size_t triangleCount = indices.size() / 3;
    repairwire::reserveHuge(triangles, indices.size());
    triangles.assign(indices.size(), 0);
    repairwire::reserveHuge(triangleShell, triangleCount);
    triangleShell.assign(triangleCount, None);
    repairwire::reserveHuge(flip, triangleCount);
    flip.assign(triangleCount, 0);
    Sets sets;
    repairwire::reserveHuge(sets.parent, points.size());
    sets.parent.resize(points.size());
    for (std::uint32_t i = 0; i < sets.parent.size(); ++i)
        sets.parent[i] = i;
    repairwire::reserveHuge(sets.height, points.size());
    sets.height.assign(points.size(), 0);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        if (t % 16384 == 0)
            report(0.1 + 0.2 * static_cast<double>(t) / static_cast<double>(triangleCount));
        // All three corners are stored before any are joined, because the loop below reads the
        // next corner as well; in a single loop it would still find the 0 from assign().
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t index = indices[3 * t + k];
            if (index >= vertexCount)
                throw std::invalid_argument("Invalid shell index");
            triangles[3 * t + k] = remap[index];
        }
        // Joining goes by points, not by edges, so two pieces that touch in a single point become
        // one shell.
        for (int k = 0; k < 3; ++k) {
            std::uint32_t ra = findRoot(sets.parent, triangles[3 * t + k]);
            std::uint32_t rb = findRoot(sets.parent, triangles[3 * t + (k + 1) % 3]);
            if (ra != rb) {
                // The lower tree goes under the higher one, and a height grows only when both are
                // equal. A tree of height h needs at least 2^h points, so 8 bits are ample for
                // 32-bit point numbers.
                if (sets.height[rb] > sets.height[ra]) {
                    sets.parent[ra] = rb;
                } else {
                    sets.parent[rb] = ra;
                    if (sets.height[ra] == sets.height[rb])
                        ++sets.height[ra];
                }
            }
        }
    }
    release(sets.height);
    return sets;
}

// Shells in order of first appearance, with their measures.
void Mesh::measureShells(Sets& sets)
{
    const std::size_t triangleCount = triangleShell.size();
    std::vector<std::uint32_t> rootShell;
    repairwire::reserveHuge(rootShell, points.size());
    rootShell.assign(points.size(), None);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        if (t % 16384 == 0)
            report(0.3 + 0.12 * static_cast<double>(t) / static_cast<double>(triangleCount));
        // Any corner would do, as connect() has put all three into one set.
        const std::uint32_t r = findRoot(sets.parent, triangles[3 * t]);
        if (rootShell[r] == None) {
            rootShell[r] = static_cast<std::uint32_t>(shells.size());
            Shell shell;
            // Volumes are measured from a point of the shell itself, which keeps the terms small
            // when the model lies far from zero. The sum over a closed, consistently wound shell
            // does not depend on this choice.
            shell.origin = points[triangles[3 * t]];
            shells.push_back(shell);
        }
        // Taken after the push_back, which may move the shells in memory.
        Shell& s = shells[rootShell[r]];
        triangleShell[t] = rootShell[r];
        ++s.triangleCount;
        if (s.firstTriangle == None)
            s.firstTriangle = static_cast<std::uint32_t>(t);
        const Point& A = points[triangles[3 * t]];
        const Point& B = points[triangles[3 * t + 1]];
        const Point& C = points[triangles[3 * t + 2]];
        grow(s.box, A);
        grow(s.box, B);
        grow(s.box, C);
        if (!zeroArea(A, B, C)) {
            s.area += std::sqrt(areaSquared(A, B, C)) / 2.0;
            const Point& O = s.origin;
            // The signed volume of the tetrahedron O, A, B, C. With O at zero and A, B, C at 1 on
            // the x, y and z axes it is +1/6; swapping two corners makes it -1/6.
            const double v = dot(sub(A, O), cross(sub(B, O), sub(C, O))) / 6.0;
            // Compensated summation: `volumeCompensation` carries the low digits that the last
            // addition lost into the next one. The order of these four statements matters, and
            // algebraic simplification would reduce the compensation to zero.
            const double y = v - s.volumeCompensation;
            const double sum = s.volume + y;
            s.volumeCompensation = (sum - s.volume) - y;
            s.volume = sum;
            // The sum of magnitudes shows how much cancelled out in `volume`; orderTriangles()
            // uses it as a scale for rounding noise.
            s.absoluteVolume += std::abs(v);
        } else {
            // One triangle without area is enough to make the shell invalid, so it takes no part
            // in nesting and is not flipped.
            s.solid = false;
            ++s.degenerateTriangles;
            if (s.firstDegenerate == None)
                s.firstDegenerate = static_cast<std::uint32_t>(t);
        }
    }
    release(sets.parent);
}

// Each edge's uses, counted into its shell: one use is a boundary, three or
// more are non-manifold, two running the same way disagree. The uses are
// gathered in buckets by their smaller point (two passes over memory, where a
// sort of every edge takes several), and one bucket's edges are told apart
// by their larger point. A count depends only on which uses share an edge,
// never on their order.
void Mesh::classifyEdges()
{
    struct Use {
        std::uint32_t other;
        std::uint32_t triangle;
        std::uint8_t forward;
    };
    const std::size_t triangleCount = triangleShell.size();
    report(0.43);
    std::vector<std::size_t> first;
    repairwire::reserveHuge(first, points.size() + 1);
    first.assign(points.size() + 1, 0);
    // The second index is the next corner within the same triangle: c = 5 gives 5 - 2 + 0 = 3.
    // Counts are stored one place up, so that the running sum turns bucket sizes 2, 0, 3 into
    // starts 0, 2, 2, 5, where first[p + 1] is also the end of bucket p.
    for (std::size_t c = 0; c < triangles.size(); ++c) {
        const std::uint32_t a = triangles[c], b = triangles[c - c % 3 + (c + 1) % 3];
        ++first[std::min(a, b) + std::size_t{1}];
    }
    for (std::size_t p = 0; p < points.size(); ++p)
        first[p + 1] += first[p];
    std::vector<Use> uses;
    repairwire::reserveHuge(uses, triangles.size());
    uses.resize(triangles.size());
    {
        // A moving copy of the starts; `first` must stay intact, as the loop over the buckets
        // still needs their bounds.
        std::vector<std::size_t> next;
        repairwire::reserveHuge(next, points.size());
        next.assign(first.begin(), first.end() - 1);
        for (std::size_t t = 0; t < triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = triangles[3 * t + k], b = triangles[3 * t + (k + 1) % 3];
                uses[next[std::min(a, b)]++] = {std::max(a, b), static_cast<std::uint32_t>(t),
                                                static_cast<std::uint8_t>(a < b ? 1 : 0)};
            }
    }
    report(0.55);
    for (std::size_t p = 0; p < points.size(); ++p) {
        Use* begin = uses.data() + first[p];
        Use* end = uses.data() + first[p + 1];
        std::sort(begin, end, [](const Use& x, const Use& y) { return x.other < y.other; });
        for (Use* i = begin; i != end;) {
            Use* j = i + 1;
            while (j != end && j->other == i->other)
                ++j;
            // All uses of an edge share its two points and therefore lie in one shell, so the
            // first use can name it.
            Shell& s = shells[triangleShell[i->triangle]];
            const std::ptrdiff_t run = j - i;
            if (run == 1) {
                s.closed = false;
                ++s.boundaryEdges;
            } else if (run >= 3) {
                s.closed = false;
                ++s.nonManifoldEdges;
            } else if (i[0].forward == i[1].forward) {
                // Neighbours with matching winding run along their edge in opposite directions, 4
                // to 7 and 7 to 4, giving `forward` 1 and 0. Equal flags mean that one of the two
                // is turned round.
                s.oriented = false;
                ++s.inconsistentEdges;
            }
            i = j;
        }
    }
    report(0.62);
}

// Shell ranges in `order`, and shells too flat to hold a volume.
void Mesh::orderTriangles()
{
    std::uint32_t total = 0;
    for (Shell& s : shells) {
        s.begin = total;
        total += s.triangleCount;
        s.end = total;
        const double d = diagonal(s.box);
        // A volume no larger than rounding noise has no trustworthy sign. The noise is scaled by
        // size and by the summed magnitudes: a unit cube has a limit near 3e-13 against a volume
        // of 1 and passes, while a sheet folded back on itself has volume 0 and fails.
        if (std::max(d * s.area, s.absoluteVolume) * 2.842170943040401e-14 >= std::abs(s.volume))
            s.solid = false;
    }
    const std::size_t triangleCount = triangleShell.size();
    repairwire::reserveHuge(order, triangleCount);
    order.assign(triangleCount, 0);
    std::vector<std::uint32_t> cursor(shells.size());
    for (std::size_t i = 0; i < shells.size(); ++i)
        cursor[i] = shells[i].begin;
    // Ranges are half-open and keep the triangles in ascending order: shell numbers 0, 1, 0 give
    // order 0, 2, 1 with ranges 0 to 2 and 2 to 3.
    for (std::size_t t = 0; t < triangleCount; ++t)
        order[cursor[triangleShell[t]]++] = static_cast<std::uint32_t>(t);
}

// Each valid shell's parent: the smallest larger valid shell that holds it.
void Mesh::findNesting()
{
    const std::size_t triangleCount = triangleShell.size();
    repairwire::reserveHuge(centroids, triangleCount);
    centroids.resize(triangleCount);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        if (t % 16384 == 0)
            report(0.62 + 0.12 * static_cast<double>(t) / static_cast<double>(triangleCount));
        const Point c = centroid(static_cast<std::uint32_t>(t));
        // Single precision is enough here, as these values only guide the splits in build(); the
        // points that rays start from are computed again in double.
        centroids[t] = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
    }
    for (std::uint32_t k = 0; k < shells.size(); ++k) {
        if (!shells[k].valid())
            continue;
        for (std::uint32_t l = 0; l < shells.size(); ++l) {
            if (l == k || !shells[l].valid())
                continue;
            // These references stay good across containsShell(), which sets a shell's root but
            // does not add shells.
            const Shell& K = shells[k];
            const Shell& L = shells[l];
            // A parent must be strictly larger, so two shells of equal volume do not nest and no
            // chain of parents can close into a ring.
            if (!(std::abs(L.volume) > std::abs(K.volume)))
                continue;
            // A cheap rejection before any hierarchy is built; touching box sides still pass.
            if (!(L.box.min.x <= K.box.min.x && L.box.min.y <= K.box.min.y && L.box.min.z <= K.box.min.z &&
                  K.box.max.x <= L.box.max.x && K.box.max.y <= L.box.max.y && K.box.max.z <= L.box.max.z))
                continue;
            bool decided = true;
            const bool inside = containsShell(l, k, decided);
            if (!decided) {
                // An unclear answer makes the candidate invalid rather than guessing its depth,
                // and it is then passed over as a container for later shells.
                shells[k].solid = false;
                break;
            }
            // Keeps the tightest container, whatever the order of the search: for a shell inside
            // others of volume 1000 and 100, the parent ends as the one with 100.
            if (inside &&
                (shells[k].parent == None || std::abs(shells[shells[k].parent].volume) > std::abs(shells[l].volume)))
                shells[k].parent = l;
        }
        report(0.92);
    }
}

// Depths along the parents, and the windings to reverse.
void Mesh::settleDepths()
{
    for (Shell& s : shells) {
        if (s.parent == None)
            continue;
        std::uint32_t steps = 0;
        for (std::uint32_t a = s.parent; a != None; a = shells[a].parent) {
            // An ancestor may have become undecided after this shell chose its parent. The depth
            // counted through it cannot be relied on, so this shell becomes invalid too.
            if (!shells[a].solid)
                s.solid = false;
            ++steps;
            // Among n shells a chain without a ring has at most n - 1 ancestors. With 3 shells, a
            // third step that still finds a parent proves a ring and would otherwise loop forever.
            if (steps >= shells.size() && shells[a].parent != None)
                throw std::runtime_error("Cyclic shell containment");
        }
        s.depth = steps;
    }
    for (Shell& s : shells) {
        if (s.valid()) {
            // Even depths must have positive volume and odd depths, the cavities, negative. Volume
            // -5 is reversed at depth 0 and kept at depth 1; volume +5 is the other way round.
            s.inverted = (s.volume < 0) != (s.depth % 2 == 1);
        } else {
            valid = false;
            ++invalidShells;
        }
    }
    for (std::size_t t = 0; t < triangleShell.size(); ++t) {
        // Only marks are set: `triangles` keeps its corner order, and the caller applies the
        // reversal.
        if (shells[triangleShell[t]].inverted) {
            flip[t] = 1;
            ++flippedTriangles;
        }
    }
}

std::uint32_t Mesh::build(std::uint32_t begin, std::uint32_t end)
{
    // The node is addressed by number throughout, because the recursive calls append to `nodes`
    // and may move it. Taking the place before the children are built also puts a parent ahead of
    // them.
    const std::uint32_t index = static_cast<std::uint32_t>(nodes.size());
    nodes.push_back(Node{});
    ++builtNodes;
    if (builtNodes % 2048 == 0)
        report(0.75 + 0.15 * static_cast<double>(builtNodes) / static_cast<double>(triangleShell.size() + 1));
    Box box;
    // Two boxes with different tasks: the one over the corners bounds the triangles for the ray
    // test, the one over the centroids shows along which axis they spread most.
    Box centres;
    for (std::uint32_t i = begin; i < end; ++i) {
        const std::uint32_t t = order[i];
        for (int k = 0; k < 3; ++k)
            grow(box, points[triangles[3 * std::size_t{t} + k]]);
        const auto& c = centroids[t];
        grow(centres, {c[0], c[1], c[2]});
    }
    nodes[index].box = box;
    nodes[index].begin = begin;
    nodes[index].end = end;
    // A leaf keeps left and right at None, by which rayInside() knows it. A split range has at
    // least 13 triangles, giving halves of 6 and 7, so no child is empty.
    if (end - begin <= 12)
        return index;
    const double ex = centres.max.x - centres.min.x;
    const double ey = centres.max.y - centres.min.y;
    const double ez = centres.max.z - centres.min.z;
    int axis = ey > ex ? 1 : 0;
    if (ez > std::max(ex, ey))
        axis = 2;
    const std::uint32_t mid = begin + (end - begin) / 2;
    // Partitions by count and does not sort fully. Even when all centroids coincide the halves
    // stay balanced, which bounds the recursion depth. The triangles move only within this range,
    // so the shell's slice of `order` keeps the same members.
    std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                     [this, axis](std::uint32_t a, std::uint32_t b) { return centroids[a][axis] < centroids[b][axis]; });
    const std::uint32_t left = build(begin, mid);
    const std::uint32_t right = build(mid, end);
    nodes[index].left = left;
    nodes[index].right = right;
    return index;
}

bool Mesh::rayBox(const Box& box, const Point& origin, const Point& direction)
{
    // Starting at 0 drops boxes behind the origin. Along x with direction 1 from 0, a box from 2
    // to 4 gives the interval 2 to 4, while one from -4 to -2 leaves the far end at -2 and is
    // rejected.
    double nearT = 0.0;
    double farT = std::numeric_limits<double>::infinity();
    const double mins[3] = {box.min.x, box.min.y, box.min.z};
    const double maxs[3] = {box.max.x, box.max.y, box.max.z};
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double t1 = (mins[axis] - o[axis]) / d[axis];
        const double t2 = (maxs[axis] - o[axis]) / d[axis];
        const double lo = std::fmin(t1, t2);
        const double hi = std::fmax(t1, t2);
        if (!std::isnan(lo))
            nearT = std::max(nearT, lo);
        if (!std::isnan(hi))
            farT = std::min(farT, hi);
        if (nearT > farT)
            return false;
    }
    return farT > 0.0;
}

// Gives 1 for inside, 0 for outside and -1 when the ray meets the surface too close to an edge or
// to its origin to be counted. The shell's hierarchy must have been built before.
int Mesh::rayInside(std::uint32_t shellIndex, const Point& origin, const Point& direction) const
{
    const Shell& shell = shells[shellIndex];
    const double eps = std::max(1e-12 * diagonal(shell.box), 1e-14);
    const double dirLength2 = dot(direction, direction);
    std::uint64_t tests = 0;
    int crossings = 0;
    std::vector<std::uint32_t> stack{shell.root};
    while (!stack.empty()) {
        const Node& node = nodes[stack.back()];
        stack.pop_back();
        if (!rayBox(node.box, origin, direction))
            continue;
        if (node.left != None) {
            stack.push_back(node.left);
            stack.push_back(node.right);
            continue;
        }
        for (std::uint32_t i = node.begin; i < node.end; ++i) {
            // Skips the very first test and then reports once per 16384, so that a long ray query
            // can still be stopped.
            if (tests++ % 16384 == 0 && tests > 1)
                report(0.92);
            const std::size_t t = order[i];
            const Point& A = points[triangles[3 * t]];
            const Point& B = points[triangles[3 * t + 1]];
            const Point& C = points[triangles[3 * t + 2]];
            const Point e1 = sub(B, A), e2 = sub(C, A);
            const Point p = cross(direction, e2);
            const double det = dot(e1, p);
            // The ray runs almost parallel to the triangle. The limit scales with the lengths
            // involved, so it does not depend on the size of the model.
            if (std::abs(det) <= 1e-14 * std::sqrt(dirLength2 * dot(e1, e1) * dot(e2, e2)))
                continue;
            const Point s = sub(origin, A);
            // u and v place the hit within the triangle, t2 places it along the ray in multiples
            // of `direction`; a negative t2 lies behind the origin.
            const double u = dot(s, p) / det;
            const Point q = cross(s, e1);
            const double v = dot(direction, q) / det;
            const double t2 = dot(e2, q) / det;
            // The bounds are slightly wider than the triangle, so a hit that rounding pushes just
            // past an edge reaches the unclear case below instead of being lost.
            if (u < -1e-10 || v < -1e-10 || u + v > 1.0000000001 || t2 < -eps)
                continue;
            // A hit on a shared edge could count for both neighbours: two crossings for one
            // passage through the surface, which would turn the parity round. The whole ray is
            // given up instead.
            if (u <= 1e-10 || v <= 1e-10 || 1.0 - u - v <= 1e-10 || std::abs(t2) <= eps)
                return -1;
            ++crossings;
        }
    }
    // From the centre of a cube a ray crosses once, giving 1; from outside it crosses twice or not
    // at all, giving 0.
    return crossings % 2;
}

// `decided` is only ever cleared here, so the caller must pass it in as true; when it comes back
// false, the returned false has no meaning.
bool Mesh::containsShell(std::uint32_t container, std::uint32_t candidate, bool& decided)
{
    // Built once per container and reused for every further candidate.
    if (shells[container].root == None) {
        const std::uint32_t root = build(shells[container].begin, shells[container].end);
        shells[container].root = root;
    }
    const Shell& c = shells[candidate];
    // Two places on the candidate's surface, its first triangle and the middle of its range: for a
    // range from 10 to 15 that is order[12].
    const Point testPoints[2] = {centroid(c.firstTriangle), centroid(order[c.begin + (c.end - c.begin) / 2])};
    static const Point directions[5] = {
        {1.0, 0.173, 0.337}, {0.411, 1.0, 0.219}, {0.137, 0.351, 1.0}, {1.0, 0.517, 0.731}, {0.617, 1.0, 0.433}};
    int answers[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        int votes = 0;
        int answer = -1;
        for (const Point& direction : directions) {
            const int r = rayInside(container, testPoints[i], direction);
            if (r < 0)
                continue;
            // Clear rays from one point must agree. A single contradiction ends the search, as a
            // majority would only hide the doubt.
            if (votes > 0 && r != answer) {
                decided = false;
                return false;
            }
            ++votes;
            answer = r;
            if (votes == 3)
                break;
        }
        // Three agreeing rays end the loop early, and two are enough after all five directions
        // have been tried. One clear ray could not be checked against another.
        if (votes < 2) {
            decided = false;
            return false;
        }
        answers[i] = answer;
    }
    // One point inside and one outside means the candidate is not wholly on either side, as when
    // the two surfaces cut through each other.
    if (answers[0] != answers[1]) {
        decided = false;
        return false;
    }
    return answers[0] == 1;
}

} // namespace graph::meshshells
