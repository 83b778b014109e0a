/*
 * Mends stray triangles that face against their sheet by flipping the edge such a fold shares with
 * a neighbour. Folds are collected by comparing triangle normals with their shell's normal, their
 * number and area are bounded, and then they are flipped one by one. Connectivity is judged on the
 * welded triangles, while attributes are read from the source and results go to a separate output.
 * Face numbers index source and shells alike, so both must list faces in the same order. One fold
 * that cannot be flipped fails the whole call.
 */
#include "SheetFolds.h"

#include "Projection.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace repairappearance::sheets::folds {

namespace {

using graph::meshshells::Interrupted;

double length(const Point& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }
double dot(const Point& a, const graph::meshshells::Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The key ignores direction: (7, 3) and (3, 7) give the same value. Which way a face runs the edge
// must be compared separately.
std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t lo = std::min(a, b), hi = std::max(a, b);
    return (std::uint64_t{lo} << 32) | hi;
}

void check(const std::function<bool(double)>& progress, double fraction)
{
    // A refusal leaves as an exception, which keeps it apart from a false result, meaning folds
    // that could not be mended.
    if (progress && !progress(fraction))
        throw Interrupted{};
}

// Steeper than 36.87 degrees from the sheet's side, or facing away.
bool steep(const Point& n, const graph::meshshells::Point& sheetNormal)
{
    // Needs a sheet normal of length 1, as 0.8 is the cosine of 36.87 degrees. A zero n gives 0 >
    // 0 and is not steep, so shapeFits tests for zero length separately.
    return 0.8 * length(n) > dot(n, sheetNormal);
}

struct Record {
    std::uint32_t face;
    std::uint32_t corner;
};

double roundHalfAway(double value)
{
    return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
}

} // namespace

// cornersA[i] and cornersB[i] must name the same end of the shared edge. The material is read from
// faceA alone, so both faces need the same one, which pairAcross has checked beforehand.
bool chartCompatible(const repairwire::Mesh& mesh, std::uint32_t faceA, std::uint32_t faceB,
                     const std::uint32_t cornersA[2], const std::uint32_t cornersB[2])
{
    if (!mesh.cornerColors.empty()) {
        for (int i = 0; i < 2; ++i) {
            const float* ca = mesh.cornerColors.data() + 4 * (3 * std::size_t{faceA} + cornersA[i]);
            const float* cb = mesh.cornerColors.data() + 4 * (3 * std::size_t{faceB} + cornersB[i]);
            for (int channel = 0; channel < 4; ++channel)
                if (!(std::abs(static_cast<double>(ca[channel] - cb[channel])) <= 1e-6))
                    return false;
        }
    }
    if (mesh.cornerUvs.empty())
        return true;
    const std::uint32_t m = mesh.faceMaterials.empty() ? 0 : mesh.faceMaterials[faceA];
    const repairwire::Material* material = m < mesh.materials.size() ? &mesh.materials[m] : nullptr;
    bool agree = true;
    for (int axis = 0; axis < 2; ++axis) {
        const auto uv = [&](std::uint32_t face, std::uint32_t corner) {
            return static_cast<double>(mesh.cornerUvs[2 * (3 * std::size_t{face} + corner) + axis]);
        };
        const double d0 = uv(faceA, cornersA[0]) - uv(faceB, cornersB[0]);
        const double d1 = uv(faceA, cornersA[1]) - uv(faceB, cornersB[1]);
        const std::uint32_t wrap = axis == 0 ? (material ? material->wrapU : 1) : (material ? material->wrapV : 1);
        // With wrap 0 the coordinates may differ by a whole number, but by the same one at both
        // ends: d0 = 1.000002 with d1 = 0.999999 fits shift 1, d0 = 1 with d1 = 2 does not.
        const double shift = (material == nullptr || wrap != 0) ? 0.0 : roundHalfAway(d0);
        if (!(std::abs(d0 - shift) <= 1e-5 && std::abs(d1 - shift) <= 1e-5))
            agree = false;
    }
    if (agree)
        return true;
    // Differing coordinates still pass on a nearly uniform texture, where the jump hardly shows. A
    // channel spanning 100 to 108 passes, 100 to 109 fails. Without pixels the mismatch is
    // accepted.
    if (material != nullptr && !material->pixels.empty()) {
        std::uint8_t low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < material->pixels.size(); ++i) {
            const int channel = static_cast<int>(i % 4);
            const std::uint8_t value = material->pixels[i];
            low[channel] = std::min(low[channel], value);
            high[channel] = std::max(high[channel], value);
            if (high[channel] - low[channel] >= 9)
                return false;
        }
        return true;
    }
    return true;
}

namespace {

// Not normalised: its length is twice the triangle's area, which is why findFolds adds half of it.
Point weldedNormal(const graph::meshshells::Mesh& shells, std::size_t t)
{
    const auto& A = shells.points[shells.triangles[3 * t]];
    const auto& B = shells.points[shells.triangles[3 * t + 1]];
    const auto& C = shells.points[shells.triangles[3 * t + 2]];
    const Point u{B.x - A.x, B.y - A.y, B.z - A.z}, v{C.x - A.x, C.y - A.y, C.z - A.z};
    return Point{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// The triangles that face against their sheet, and the folded area per
// shell; false when a steep triangle still faces the sheet's way, which no
// flip mends.
bool findFolds(const graph::meshshells::Mesh& shells, const std::vector<graph::meshshells::Point>& normals,
               const std::function<bool(double)>& progress, std::vector<std::uint32_t>& folds,
               std::vector<double>& foldedArea)
{
    const std::size_t triangleCount = shells.triangles.size() / 3;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        if (t % 16384 == 0)
            check(progress, static_cast<double>(t) / static_cast<double>(triangleCount));
        const Point n = weldedNormal(shells, t);
        const auto& sheetNormal = normals[shells.triangleShell[t]];
        const double d = dot(n, sheetNormal);
        // For a normal of length 1, d = 0.9 passes, d = 0.5 ends the search with false and d =
        // -0.9 is recorded as a fold. A triangle without area compares 0 > 0 and is passed over.
        if (0.8 * length(n) > d) {
            if (d >= 0)
                return false;
            folds.push_back(static_cast<std::uint32_t>(t));
            foldedArea[shells.triangleShell[t]] += length(n) / 2;
        }
    }
    return true;
}

// Only a few small folds are taken for stray flips; more are a shape.
bool foldsAreFew(const repairwire::Mesh& source, const graph::meshshells::Mesh& shells,
                 const std::vector<std::uint32_t>& folds, const std::vector<double>& foldedArea)
{
    const std::size_t I = source.indices.size();
    const std::size_t limit = I < 600 ? 1 : std::min<std::size_t>(I / 300, 32);
    if (folds.size() > limit)
        return false;
    for (std::size_t s = 0; s < shells.shells.size(); ++s)
        if (foldedArea[s] > 0.01 * shells.shells[s].area)
            return false;
    return true;
}

// One fold t with its neighbour nb across t's edge (ka, kb): the shared edge
// is flipped to run from t's far corner kc to nb's far corner kd.
struct Flip {
    // ka, kb and kc are corner numbers in t; kd and j are corner numbers in nb, whose shared edge
    // starts at j. The three arrays run in parallel: entries 0 to 2 become face t, 3 to 5 become
    // nb.
    std::uint32_t t, nb, ka, kb, kc, kd, j;
    std::uint32_t newCorners[6];
    std::uint32_t newWelded[6];
    Hit hits[6];
};

// Reads the source throughout and only writes to output, which must hold a copy of the source
// before the first flip. The edge map is not rebuilt after a flip; instead m_modified bars both
// changed faces from later pairs.
class FoldFlipper {
public:
    // The shell decomposition's points are the source welded by exact
    // position, so its triangle corners serve as welded vertex ids.
    FoldFlipper(const repairwire::Mesh& source, const graph::meshshells::Mesh& shells,
                const std::vector<graph::meshshells::Point>& normals, repairwire::Mesh& output)
        : m_source(source), m_shells(shells), m_normals(normals), m_output(output), m_welded(shells.triangles),
          m_modified(shells.triangles.size() / 3, 0)
    {
        const std::size_t triangleCount = shells.triangles.size() / 3;
        m_edges.reserve(source.indices.size());
        for (std::uint32_t f = 0; f < triangleCount; ++f)
            for (std::uint32_t k = 0; k < 3; ++k)
                m_edges[edgeKey(m_welded[3 * f + k], m_welded[3 * f + (k + 1) % 3])].push_back({f, k});
    }

    // Flips fold t across the first of its edges that takes it.
    bool flipFold(std::uint32_t t)
    {
        const auto& sheetNormal = m_normals[m_shells.triangleShell[t]];
        for (std::uint32_t h = 0; h < 3; ++h) {
            Flip flip;
            // The order is fixed: each test uses what the one before stored in flip, and write
            // needs the corners, welded ids and hits complete.
            if (pairAcross(t, h, flip) && shapeFits(flip, sheetNormal) && projectsOntoNeighbour(flip)) {
                write(flip);
                return true;
            }
        }
        return false;
    }

private:
    Point position(std::uint32_t v) const
    {
        const float* p = m_source.positions.data() + 3 * std::size_t{v};
        return Point{p[0], p[1], p[2]};
    }
    std::uint32_t corner(std::uint32_t face, std::uint32_t k) const { return m_source.indices[3 * std::size_t{face} + k]; }
    std::uint32_t weldedCorner(std::uint32_t face, std::uint32_t k) const { return m_welded[3 * std::size_t{face} + k]; }

    // The untouched neighbour across edge h of t, with the same material,
    // running the edge the other way, whose flipped edge is not there yet.
    bool pairAcross(std::uint32_t t, std::uint32_t h, Flip& flip) const
    {
        const std::uint32_t ka = h, kb = (h + 1) % 3, kc = (h + 2) % 3;
        const auto found = m_edges.find(edgeKey(weldedCorner(t, ka), weldedCorner(t, kb)));
        if (found == m_edges.end() || found->second.size() != 2)
            return false;
        const Record& other = found->second[0].face == t ? found->second[1] : found->second[0];
        const std::uint32_t nb = other.face, j = other.corner;
        // Source corners and edge records no longer describe a rewritten face. Of two folds
        // sharing a neighbour, the later one must find another edge.
        if (m_modified[t] || m_modified[nb])
            return false;
        if (!m_source.faceMaterials.empty() && m_source.faceMaterials[t] != m_source.faceMaterials[nb])
            return false;
        // If both faces ran the edge the same way, their windings would disagree and the new pair
        // could not keep its outer edges' directions.
        if (weldedCorner(nb, j) != weldedCorner(t, kb) || weldedCorner(nb, (j + 1) % 3) != weldedCorner(t, ka))
            return false;
        const std::uint32_t kd = (j + 2) % 3;
        if (weldedCorner(nb, kd) == weldedCorner(t, kc))
            return false;
        // A second copy of an existing edge would let too many faces meet there. Edges flipped
        // away keep their key, so they are refused too.
        if (m_edges.count(edgeKey(weldedCorner(t, kc), weldedCorner(nb, kd))))
            return false;
        flip = Flip{t, nb, ka, kb, kc, kd, j, {}, {}, {}};
        return true;
    }

    // Both new triangles face the sheet's way, the neighbour's look carries
    // over the shared edge, and the pair's area barely grows.
    bool shapeFits(Flip& flip, const graph::meshshells::Point& sheetNormal) const
    {
        const std::uint32_t t = flip.t, nb = flip.nb, j = flip.j;
        const Point nNb = topology::normal(m_source.positions, m_source.indices.data() + 3 * std::size_t{nb});
        // The neighbour supplies the plane and the attributes, so a fold cannot be mended against
        // another fold.
        if (steep(nNb, sheetNormal))
            return false;
        const std::uint32_t cornersT[2] = {flip.ka, flip.kb};
        const std::uint32_t cornersNb[2] = {(j + 1) % 3, j};
        if (!chartCompatible(m_source, t, nb, cornersT, cornersNb))
            return false;
        const std::uint32_t a = corner(t, flip.ka), b = corner(t, flip.kb), c = corner(t, flip.kc),
                            d = corner(nb, flip.kd);
        // The outer edges c-a, a-d, d-b and b-c keep their direction, and the new edge runs d to c
        // in t1 and c to d in t2, so the surrounding faces still match.
        const std::uint32_t t1[3] = {c, a, d};
        const std::uint32_t t2[3] = {c, d, b};
        const Point n1 = topology::normal(m_source.positions, t1);
        const Point n2 = topology::normal(m_source.positions, t2);
        if (!(length(n1) > 0) || !(length(n2) > 0) || steep(n1, sheetNormal) || steep(n2, sheetNormal))
            return false;
        const Point nT = topology::normal(m_source.positions, m_source.indices.data() + 3 * std::size_t{t});
        // With a (0,0), b (4,0), c (2,1) and d (2,4), t has length 4 and nb 16. The new pair has 6
        // + 6 = 12, under 1.01 * 20 = 20.2.
        if (length(n1) + length(n2) > 1.01 * (length(nNb) + length(nT)))
            return false;
        const std::uint32_t newCorners[6] = {c, a, d, c, d, b};
        std::copy(newCorners, newCorners + 6, flip.newCorners);
        return true;
    }

    // Every new corner lies on the neighbour's plane within its triangle (a
    // little slack), so its attributes can be taken from there.
    bool projectsOntoNeighbour(Flip& flip) const
    {
        const std::uint32_t nb = flip.nb;
        double longest2 = 0;
        for (std::uint32_t k = 0; k < 3; ++k) {
            const Point p = position(corner(nb, k)), q = position(corner(nb, (k + 1) % 3));
            const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            longest2 = std::max(longest2, dx * dx + dy * dy + dz * dz);
        }
        const std::uint32_t wa = weldedCorner(flip.t, flip.ka), wb = weldedCorner(flip.t, flip.kb),
                            wc = weldedCorner(flip.t, flip.kc), wd = weldedCorner(nb, flip.kd);
        const std::uint32_t newWelded[6] = {wc, wa, wd, wc, wd, wb};
        std::copy(newWelded, newWelded + 6, flip.newWelded);
        bool projects = true;
        for (int i = 0; i < 6 && projects; ++i) {
            flip.hits[i] = planar(m_source, nb, position(flip.newCorners[i]));
            const double w[3] = {flip.hits[i].w0, flip.hits[i].w1, flip.hits[i].w2};
            // Both sides are squared, so 0.0025 allows 5 percent of the longest edge: 0.2 for an
            // edge of 4. Since a, b and d sit on nb's own corners, this in effect decides whether
            // c lies over nb.
            projects = flip.hits[i].distance2 <= 0.0025 * longest2;
            for (double weight : w)
                projects = projects && std::isfinite(weight) && weight >= -0.005 && weight <= 1.005;
        }
        return projects;
    }

    // T1 replaces t, T2 replaces nb; attributes come from nb.
    void write(const Flip& flip)
    {
        const std::uint32_t t = flip.t, nb = flip.nb;
        const std::uint32_t faces[2] = {t, nb};
        for (int f = 0; f < 2; ++f) {
            for (int k = 0; k < 3; ++k) {
                const int i = 3 * f + k;
                const std::size_t target = 3 * std::size_t{faces[f]} + k;
                m_output.indices[target] = flip.newCorners[i];
                // 3 stands for no match. Welded ids are compared because t and nb may use
                // different source vertices at one position. a, b and d match a corner of nb; c
                // does not and gets interpolated.
                std::uint32_t same = 3;
                for (std::uint32_t m = 0; m < 3; ++m)
                    if (weldedCorner(nb, m) == flip.newWelded[i])
                        same = m;
                carry(m_source.cornerUvs, m_output.cornerUvs, 2, nb, same, flip.hits[i], target);
                carry(m_source.cornerColors, m_output.cornerColors, 4, nb, same, flip.hits[i], target);
            }
        }
        m_modified[t] = m_modified[nb] = 1;
        // Entering the key keeps a later flip from creating the same edge again.
        m_edges[edgeKey(weldedCorner(t, flip.kc), weldedCorner(nb, flip.kd))].push_back({t, 0});
    }

    // A corner on one of nb's own corners copies it; any other is
    // interpolated at its projection.
    static void carry(const std::vector<float>& from, std::vector<float>& to, int width, std::uint32_t nb,
                      std::uint32_t same, const Hit& hit, std::size_t target)
    {
        if (from.empty())
            return;
        for (int e = 0; e < width; ++e) {
            double value;
            if (same < 3) {
                value = from[width * (3 * std::size_t{nb} + same) + e];
            } else {
                // In the example at shapeFits, with nb's corners ordered b, a, d, the weights of c
                // are 0.375, 0.375 and 0.25.
                value = hit.w0 * from[width * (3 * std::size_t{nb}) + e] +
                        hit.w1 * from[width * (3 * std::size_t{nb} + 1) + e] +
                        hit.w2 * from[width * (3 * std::size_t{nb} + 2) + e];
            }
            const float stored = static_cast<float>(value);
            repairwire::require(std::isfinite(stored));
            to[width * target + e] = stored;
        }
    }

    const repairwire::Mesh& m_source;
    const graph::meshshells::Mesh& m_shells;
    const std::vector<graph::meshshells::Point>& m_normals;
    repairwire::Mesh& m_output;
    const std::vector<std::uint32_t>& m_welded;
    std::vector<std::uint8_t> m_modified;
    std::unordered_map<std::uint64_t, std::vector<Record>> m_edges;
};

} // namespace

// On true, a count of 0 means there was nothing to flip and output was not written, so the caller
// has to look at both. On false, output may already hold flips made before the failing fold,
// though count is 0.
bool retriangulate(const repairwire::Mesh& source, const graph::meshshells::Mesh& shells,
                   const std::vector<graph::meshshells::Point>& normals, repairwire::Mesh& output,
                   std::uint64_t& count, const std::function<bool(double)>& progress)
{
    count = 0;
    if (source.indices.size() < 3)
        return true;
    std::vector<double> foldedArea(shells.shells.size(), 0.0);
    std::vector<std::uint32_t> folds;
    if (!findFolds(shells, normals, progress, folds, foldedArea))
        return false;
    if (folds.empty())
        return true;
    if (!foldsAreFew(source, shells, folds, foldedArea))
        return false;
    FoldFlipper flipper(source, shells, normals, output);
    // The copy has to precede the flips, since write replaces just the corners of two faces.
    output = source;
    for (std::uint32_t t : folds) {
        check(progress, 0.5);
        if (!flipper.flipFold(t)) {
            count = 0;
            return false;
        }
        // Each flip rewrites two faces, so three folds give 6.
        count += 2;
    }
    return true;
}

} // namespace repairappearance::sheets::folds
