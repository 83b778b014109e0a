/*
 * Pushes apart vertices that lie almost, but not exactly, on one another, moving them in place in
 * the caller's mesh. The run has a fixed order: tolerance, near pairs, faces around the paired
 * vertices, a copy of the starting positions, then one pair after another. The last step needs the
 * others, as each trial move is judged by those faces and that copy. False comes back only when
 * the progress callback asks to stop; pairs that could not be separated are counted in the stats
 * instead.
 */
#include "ComponentUnion.h"

#include <cmath>
#include <unordered_map>

namespace repairappearance {

namespace {

struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell&) const = default;
};

// Folds the three coordinates in one after another, so their order matters. Two cells may still
// share a hash; Cell's equality then tells them apart.
struct CellHash {
    std::size_t operator()(const Cell& c) const
    {
        std::uint64_t seed = 0;
        for (std::int64_t v : {c.x, c.y, c.z})
            seed ^= std::uint64_t(v) + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
        return std::size_t(seed);
    }
};

struct V3 {
    double x, y, z;
};
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Finding one pair more than this ends the search, and no vertex is moved.
constexpr std::size_t pairLimit = 8192;

// Vertex pairs closer than the tolerance are found on a grid of cells the
// tolerance wide, then each pair that shares no face is pushed apart by
// moving one of its two vertices along the line between them, as long as
// that flips no face around it.
class ContactSeparation {
public:
    ContactSeparation(repairwire::Mesh& mesh, const std::function<bool(double)>& progress,
                      ContactSeparationStats& stats)
        : m_mesh(mesh), m_P(mesh.positions), m_progress(progress), m_stats(stats)
    {
    }

    bool run();

private:
    enum class Search { Done, Stopped, TooMany };

    V3 at(std::uint32_t v) const { return V3{m_P[3 * std::size_t(v)], m_P[3 * std::size_t(v) + 1], m_P[3 * std::size_t(v) + 2]}; }
    V3 startAt(std::uint32_t v) const
    {
        return V3{m_start[3 * std::size_t(v)], m_start[3 * std::size_t(v) + 1], m_start[3 * std::size_t(v) + 2]};
    }
    V3 normal(std::uint32_t f, bool initial) const;
    bool measureTolerance();
    Search findNearPairs();
    bool gatherFacesOfPairs();
    bool shareAFace(std::uint32_t a, std::uint32_t b);
    void separatePair(std::uint32_t a, std::uint32_t b);
    bool tryMove(std::uint32_t v, double scale, const V3& d, std::uint32_t a, std::uint32_t b);

    repairwire::Mesh& m_mesh;
    std::vector<float>& m_P;
    const std::function<bool(double)>& m_progress;
    ContactSeparationStats& m_stats;
    std::uint32_t m_n = 0;
    V3 m_lo{};
    double m_tol = 0;
    double m_tol2 = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_pairs;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_facesOf;
    std::vector<float> m_start;
};

// The tolerance is a millionth of the box's diagonal; false when there is
// none to work with (a point, or coordinates that are not finite).
bool ContactSeparation::measureTolerance()
{
    m_n = std::uint32_t(m_P.size() / 3);
    V3 lo = at(0), hi = at(0);
    for (std::uint32_t v = 1; v < m_n; ++v) {
        const V3 p = at(v);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const V3 diag = sub(hi, lo);
    m_lo = lo;
    m_tol = std::sqrt(dot(diag, diag)) * 1e-6;
    if (!(m_tol > 0) || !std::isfinite(m_tol))
        return false;
    m_tol2 = m_tol * m_tol;
    return true;
}

// Each vertex against those before it in its own and the 26 cells around.
ContactSeparation::Search ContactSeparation::findNearPairs()
{
    std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells;
    auto cellOf = [&](const V3& p) {
        // Cells are counted from the box's low corner. With a tolerance of a millionth of the
        // diagonal, an index reaches about 1,000,000 at most, far within 64 bits.
        return Cell{std::int64_t(std::floor((p.x - m_lo.x) / m_tol)), std::int64_t(std::floor((p.y - m_lo.y) / m_tol)),
                    std::int64_t(std::floor((p.z - m_lo.z) / m_tol))};
    };
    for (std::uint32_t c = 0; c < m_n; ++c) {
        if (c % 8192 == 0 && !m_progress(0.35 * c / m_n))
            return Search::Stopped;
        const V3 p = at(c);
        const Cell cell = cellOf(p);
        // Points within one tolerance of each other differ by at most one cell on each axis, so
        // these 27 cells hold every candidate.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = cells.find({cell.x + dx, cell.y + dy, cell.z + dz});
                    if (it == cells.end())
                        continue;
                    for (std::uint32_t s : it->second) {
                        const V3 d = sub(at(s), p);
                        const double d2 = dot(d, d);
                        // Exactly coincident vertices are passed over: there is no line between
                        // them to move along.
                        if (d2 > 0 && d2 <= m_tol2) {
                            if (m_pairs.size() >= pairLimit)
                                return Search::TooMany;
                            m_pairs.emplace_back(s, c);
                        }
                    }
                }
        // Entered only after its own search, so a vertex never meets itself and each pair is found
        // once, lower index first.
        cells[cell].push_back(c);
    }
    return Search::Done;
}

// The faces around each vertex of a pair, each face once, in face order.
bool ContactSeparation::gatherFacesOfPairs()
{
    for (auto [a, b] : m_pairs) {
        // Makes empty entries, so that the face loop below collects faces for the paired vertices
        // only.
        m_facesOf[a];
        m_facesOf[b];
    }
    const std::uint32_t F = std::uint32_t(m_mesh.indices.size() / 3);
    for (std::uint32_t f = 0; f < F; ++f) {
        if (f % 16384 == 0 && !m_progress(0.35 + 0.2 * f / F))
            return false;
        for (int k = 0; k < 3; ++k) {
            const auto it = m_facesOf.find(m_mesh.indices[3 * std::size_t(f) + k]);
            // Faces come in rising order, so a face that names a vertex twice is caught by looking
            // at the last entry.
            if (it != m_facesOf.end() && (it->second.empty() || it->second.back() != f))
                it->second.push_back(f);
        }
    }
    return true;
}

V3 ContactSeparation::normal(std::uint32_t f, bool initial) const
{
    const std::uint32_t* t = m_mesh.indices.data() + 3 * std::size_t(f);
    const V3 A = initial ? startAt(t[0]) : at(t[0]);
    const V3 B = initial ? startAt(t[1]) : at(t[1]);
    const V3 C = initial ? startAt(t[2]) : at(t[2]);
    return cross(sub(B, A), sub(C, A));
}

bool ContactSeparation::shareAFace(std::uint32_t a, std::uint32_t b)
{
    bool adjacent = false;
    for (std::uint32_t f : m_facesOf[a])
        for (int c = 0; c < 3; ++c)
            if (m_mesh.indices[3 * std::size_t(f) + c] == b)
                adjacent = true;
    return adjacent;
}

// Moves v by scale times d; kept when v stays within the tolerance of where
// it started, no face around it flips or collapses, and the pair ends up
// apart. Otherwise v goes back.
bool ContactSeparation::tryMove(std::uint32_t v, double scale, const V3& d, std::uint32_t a, std::uint32_t b)
{
    float* p = m_P.data() + 3 * std::size_t(v);
    const float saved[3] = {p[0], p[1], p[2]};
    p[0] = float(double(p[0]) + scale * d.x);
    p[1] = float(double(p[1]) + scale * d.y);
    p[2] = float(double(p[2]) + scale * d.z);
    // Measured on the stored floats, so the rounding of a tiny step counts, and from the start, so
    // that several pairs moving the same vertex cannot add up to a drift beyond the tolerance.
    const V3 moved = sub(at(v), startAt(v));
    bool ok = dot(moved, moved) <= m_tol2;
    for (std::uint32_t face : m_facesOf[v]) {
        if (!ok)
            break;
        const V3 now = normal(face, false);
        // A positive dot product means the face has turned by less than 90 degrees from its start.
        // A face without area at the start fails this, so its vertices stay put.
        ok = dot(now, now) > 0 && dot(now, normal(face, true)) > 0;
    }
    const V3 apart = sub(at(b), at(a));
    // 1.21 is 1.1 squared, the same gap at which separatePair takes a pair as already apart.
    if (ok && dot(apart, apart) > 1.21 * m_tol2) {
        m_stats.maxDisplacementMm = std::max(m_stats.maxDisplacementMm, std::sqrt(dot(moved, moved)));
        ++m_stats.separated;
        return true;
    }
    p[0] = saved[0];
    p[1] = saved[1];
    p[2] = saved[2];
    return false;
}

// b moves away from a first; failing that, a away from b.
void ContactSeparation::separatePair(std::uint32_t a, std::uint32_t b)
{
    if (shareAFace(a, b))
        return;
    const V3 d = sub(at(b), at(a));
    const double dist2 = dot(d, d);
    const double dist = std::sqrt(dist2);
    // An earlier pair may have moved one of these vertices and opened the gap already.
    if (dist > 1.1 * m_tol)
        return;
    if (dist2 == 0) {
        ++m_stats.unresolved;
        return;
    }
    // Aims at a gap of 1.5 tolerances: for a pair 0.8 tolerances apart the step is 0.7, and
    // scaling d by step / dist gives the move that length.
    const double step = 1.5 * m_tol - dist;
    bool done = false;
    for (int attempt = 0; attempt < 2 && !done; ++attempt) {
        const std::uint32_t v = attempt == 0 ? b : a;
        const double sign = attempt == 0 ? 1.0 : -1.0;
        done = tryMove(v, sign * step / dist, d, a, b);
    }
    if (!done)
        ++m_stats.unresolved;
}

bool ContactSeparation::run()
{
    if (m_P.size() < 3 || !measureTolerance())
        return true;
    switch (findNearPairs()) {
    case Search::Stopped:
        return false;
    case Search::TooMany:
        // Stands for the whole search, whatever the number of pairs; the mesh is untouched.
        m_stats.unresolved = 1;
        return true;
    case Search::Done:
        break;
    }
    if (m_pairs.empty())
        return m_progress(1.0);
    if (!gatherFacesOfPairs())
        return false;
    m_start = m_P;
    const std::size_t K = m_pairs.size();
    for (std::size_t k = 0; k < K; ++k) {
        // A stop here keeps the moves made so far.
        if (!m_progress(0.55 + 0.45 * double(k) / double(K)))
            return false;
        const auto [a, b] = m_pairs[k];
        separatePair(a, b);
    }
    return m_progress(1.0);
}

} // namespace

bool separateNearContacts(repairwire::Mesh& mesh, const std::function<bool(double)>& progress,
                          ContactSeparationStats& stats)
{
    stats = ContactSeparationStats{};
    return ContactSeparation(mesh, progress, stats).run();
}

} // namespace repairappearance
