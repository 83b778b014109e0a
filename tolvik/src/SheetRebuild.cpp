/*
 * Turns a model of open sheets into thin closed slabs. rebuildOrDecline refuses sheets with the
 * wrong topology, finds one unit normal per sheet, lets folds::retriangulate turn folded faces
 * back, then welds the vertices, offsets the points to both sides and writes front, back and
 * walls. These steps share one numbering: point u of the weld becomes 2u in front and 2u + 1
 * behind, so adding 1 to a front point gives its back. The finished slab is measured again and
 * handed over only if it is closed and unflipped. A false answer from the callback travels up as
 * Interrupted, which rebuild turns into 2.
 */
#include "SheetRebuild.h"

#include "Projection.h"
#include "SheetFolds.h"
#include "tolvikwire/MeshShells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace repairappearance::sheets {

namespace {

using graph::meshshells::Interrupted;
using graph::meshshells::None;
using Shells = graph::meshshells::Mesh;

// from and to are front points, in the direction the face runs along the edge. fromCorner and
// toCorner are that face's corners (0 to 2) at those points, kept so that a wall can copy their
// attributes.
struct WallEdge {
    std::uint32_t from, to, face, fromCorner, toCorner;
};

// Maps a sub-step's own 0 to 1 onto a slice of the whole run: with offset 0.3 and scale 0.08, a p
// of 0.5 is reported as 0.34. The returned function refers to the caller's progress, which must
// outlive it.
std::function<bool(double)> scaled(const std::function<bool(double)>& progress, double offset, double scale)
{
    return [&progress, offset, scale](double p) {
        if (progress && !progress(offset + scale * p))
            throw Interrupted{};
        return true;
    };
}

// Takes a fraction of the whole run, not of a step. An empty callback means the run cannot be
// stopped.
void check(const std::function<bool(double)>& progress, double fraction)
{
    if (progress && !progress(fraction))
        throw Interrupted{};
}

// The plain cross product, not brought to unit length: its length is twice the triangle's area,
// which gives averageShellNormals its weighting without a further factor.
graph::meshshells::Point faceNormal(const Shells& shells, std::size_t t)
{
    const auto& A = shells.points[shells.triangles[3 * t]];
    const auto& B = shells.points[shells.triangles[3 * t + 1]];
    const auto& C = shells.points[shells.triangles[3 * t + 2]];
    const double ux = B.x - A.x, uy = B.y - A.y, uz = B.z - A.z;
    const double vx = C.x - A.x, vy = C.y - A.y, vz = C.z - A.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

// Each open sheet's area-weighted normal, unit length; false when one has
// none (its faces cancel out).
bool averageShellNormals(const Shells& shells, std::size_t triangles, const std::function<bool(double)>& progress,
                         std::vector<graph::meshshells::Point>& normals)
{
    for (std::size_t t = 0; t < triangles; ++t) {
        if (t % 16384 == 0)
            check(progress, 0.2 + 0.1 * static_cast<double>(t) / static_cast<double>(triangles));
        const auto n = faceNormal(shells, t);
        // Sums on top of what the entry holds, so the caller must pass one zeroed entry per sheet.
        auto& sum = normals[shells.triangleShell[t]];
        sum.x += n.x;
        sum.y += n.y;
        sum.z += n.z;
    }
    for (auto& n : normals) {
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Written as a negation so that a NaN length is refused as well as a zero one.
        if (!(length > 0))
            return false;
        n = {n.x / length, n.y / length, n.z / length};
    }
    return true;
}

// Offsetting along one normal per sheet only stays free of folds when every
// face leans less than about 37 degrees from it.
bool facesFollowShellNormals(const Shells& shells, std::size_t faces,
                             const std::vector<graph::meshshells::Point>& normals)
{
    for (std::size_t t = 0; t < faces; ++t) {
        const auto n = faceNormal(shells, t);
        const auto& N = normals[shells.triangleShell[t]];
        // 0.8 is the cosine of about 36.9 degrees. Scaling it by the face normal's length avoids a
        // division, so a face without area passes (0 > 0 is false). Against N = (0, 0, 1), n = (3,
        // 0, 4) passes with 4 > 4 false, while n = (4, 0, 3) fails with 4 > 3.
        if (0.8 * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) > n.x * N.x + n.y * N.y + n.z * N.z)
            return false;
    }
    return true;
}

// The bounding box and the widest float step among the coordinates, which
// bound how thin the slab may be.
struct Extent {
    double low[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    // Starts as the negative of low, which must therefore be declared first. The box begins inside
    // out, so the first vertex sets both ends.
    double high[3] = {-low[0], -low[1], -low[2]};
    double gap = 0;
};

Extent measureExtent(const repairwire::Mesh& source, const std::function<bool(double)>& progress)
{
    Extent e;
    const std::size_t vertices = source.positions.size() / 3;
    for (std::size_t v = 0; v < vertices; ++v) {
        if (v % 16384 == 0)
            check(progress, 0.4 + 0.05 * static_cast<double>(v) / static_cast<double>(vertices));
        for (int a = 0; a < 3; ++a) {
            const float c = source.positions[3 * v + a];
            e.low[a] = std::min(e.low[a], static_cast<double>(c));
            e.high[a] = std::max(e.high[a], static_cast<double>(c));
            const float magnitude = std::fabs(c);
            // The distance from the coordinate's magnitude to the next larger float, about
            // 0.000061 at 1000. The largest one counts, because the offset has to survive rounding
            // at the farthest coordinate too.
            e.gap = std::max(e.gap,
                             static_cast<double>(std::nextafter(magnitude, std::numeric_limits<float>::infinity())) -
                                 static_cast<double>(magnitude));
        }
    }
    return e;
}

// Half the slab's thickness: well above float resolution and the model's
// scale, never under a micrometre.
double halfThickness(const Extent& e)
{
    const double dx = e.high[0] - e.low[0], dy = e.high[1] - e.low[1], dz = e.high[2] - e.low[2];
    const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The largest of three lower bounds wins. With coordinates up to 1000 and a diagonal of 200
    // they are about 0.00098, 0.002 and 0.001, so the half thickness is 0.002.
    return std::max({16.0 * e.gap, 1e-5 * diagonal, 0.001});
}

// Vertices welded by exact position; points numbered by first appearance.
struct Weld {
    std::vector<std::uint32_t> unique;      // per vertex: its point
    std::vector<std::uint32_t> firstVertex; // per point: its first vertex
};

Weld weldPoints(const repairwire::Mesh& source, const std::function<bool(double)>& progress)
{
    const std::size_t vertices = source.positions.size() / 3;
    Weld weld;
    weld.unique.resize(vertices);
    graph::meshshells::PositionTable table(vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        if (v % 16384 == 0)
            check(progress, 0.45 + 0.05 * static_cast<double>(v) / static_cast<double>(vertices));
        const float* p = source.positions.data() + 3 * v;
        bool added = false;
        // The number offered for a new point is the current count of points, and firstVertex grows
        // only when it was taken, which keeps the two in step. Positions A, B, A, C give unique 0,
        // 1, 0, 2 and firstVertex 0, 1, 3.
        weld.unique[v] =
            table.numberOf(Shells::keyOf(p[0], p[1], p[2]), static_cast<std::uint32_t>(weld.firstVertex.size()), added);
        if (added)
            weld.firstVertex.push_back(static_cast<std::uint32_t>(v));
    }
    return weld;
}

// The sheet each point lies on; None for a point no face uses.
std::vector<std::uint32_t> pointShells(const Weld& weld, const repairwire::Mesh& working, const Shells& shells)
{
    // The weld was made from the source's vertices but is looked up here with the working mesh's
    // indices, so turning folds back must not renumber vertices.
    const std::size_t faces = working.indices.size() / 3;
    std::vector<std::uint32_t> pointShell(weld.firstVertex.size(), None);
    for (std::size_t t = 0; t < faces; ++t)
        for (int k = 0; k < 3; ++k)
            pointShell[weld.unique[working.indices[3 * t + k]]] = shells.triangleShell[t];
    return pointShell;
}

// Each point twice, moved by h along its sheet's normal and against it:
// point u becomes 2u (front) and 2u + 1 (back).
void offsetPoints(const repairwire::Mesh& source, const Weld& weld, const std::vector<std::uint32_t>& pointShell,
                  const std::vector<graph::meshshells::Point>& normals, double h,
                  const std::function<bool(double)>& progress, repairwire::Mesh& out)
{
    const std::size_t uniqueCount = weld.firstVertex.size();
    out.positions.reserve(6 * uniqueCount);
    for (std::size_t u = 0; u < uniqueCount; ++u) {
        if (u % 16384 == 0)
            check(progress, 0.5 + 0.05 * static_cast<double>(u) / static_cast<double>(uniqueCount));
        const float* p = source.positions.data() + 3 * std::size_t{weld.firstVertex[u]};
        // A point without a sheet keeps a zero normal, so both its copies stay in place. It is
        // still written, as skipping it would shift the numbers of the points after it.
        graph::meshshells::Point N{0, 0, 0};
        if (pointShell[u] != None)
            N = normals[pointShell[u]];
        const double P[3] = {p[0], p[1], p[2]};
        const double n[3] = {N.x, N.y, N.z};
        // Added in double and rounded to float once. As h is at least 16 of the widest float
        // steps, the two copies of a point on a sheet stay apart after rounding.
        for (int a = 0; a < 3; ++a)
            out.positions.push_back(static_cast<float>(P[a] + h * n[a]));
        for (int a = 0; a < 3; ++a)
            out.positions.push_back(static_cast<float>(P[a] - h * n[a]));
    }
}

// Adds the slab's triangles, each with the corner attributes and material
// of the sheet's face it comes from.
class SlabWriter {
public:
    // Which attributes exist is settled once from the working mesh, so the output has the same
    // optional arrays. Both meshes are held by reference and must outlive the writer.
    SlabWriter(const repairwire::Mesh& working, repairwire::Mesh& out)
        : m_working(working), m_out(out), m_uvs(!working.cornerUvs.empty()), m_colors(!working.cornerColors.empty()),
          m_materials(!working.faceMaterials.empty())
    {
    }

    // corners names, for a, b and c in that order, the corner of the source face whose attributes
    // each one takes. It needs three entries, or the corner arrays fall out of step with the
    // indices.
    void emit(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::size_t face,
              std::initializer_list<std::uint32_t> corners)
    {
        m_out.indices.insert(m_out.indices.end(), {a, b, c});
        for (std::uint32_t k : corners) {
            const std::size_t corner = 3 * face + k;
            if (m_uvs)
                m_out.cornerUvs.insert(m_out.cornerUvs.end(), m_working.cornerUvs.begin() + 2 * corner,
                                       m_working.cornerUvs.begin() + 2 * corner + 2);
            if (m_colors)
                m_out.cornerColors.insert(m_out.cornerColors.end(), m_working.cornerColors.begin() + 4 * corner,
                                          m_working.cornerColors.begin() + 4 * corner + 4);
        }
        if (m_materials)
            m_out.faceMaterials.push_back(m_working.faceMaterials[face]);
    }

private:
    const repairwire::Mesh& m_working;
    repairwire::Mesh& m_out;
    const bool m_uvs, m_colors, m_materials;
};

// Boundary edges in first-seen order, so that the walls come out the
// same on every run: each record with its count of uses.
using SheetEdges = std::vector<std::pair<WallEdge, std::uint32_t>>;

// The front and back face of every sheet face, and the sheet's edges.
SheetEdges writeFrontAndBack(SlabWriter& writer, const repairwire::Mesh& working,
                             const std::vector<std::uint32_t>& unique, const std::function<bool(double)>& progress)
{
    const std::size_t faces = working.indices.size() / 3;
    // Finds an edge's place in the list. The map itself is not walked, so its unspecified order
    // cannot reach the output.
    std::unordered_map<std::uint64_t, std::uint32_t> edgeSlot;
    SheetEdges edges;
    edgeSlot.reserve(3 * faces);
    const auto record = [&](std::uint32_t from, std::uint32_t to, std::uint32_t face, std::uint32_t fc, std::uint32_t tc) {
        // The smaller number goes in the upper half, so 4 to 6 and 6 to 4 share a key and
        // neighbouring faces count the same edge.
        const std::uint64_t key = (std::uint64_t{std::min(from, to)} << 32) | std::max(from, to);
        const auto [it, added] = edgeSlot.emplace(key, static_cast<std::uint32_t>(edges.size()));
        if (added)
            edges.push_back({{from, to, face, fc, tc}, 1});
        else
            ++edges[it->second].second;
    };
    for (std::size_t f = 0; f < faces; ++f) {
        if (f % 16384 == 0)
            check(progress, 0.55 + 0.15 * static_cast<double>(f) / static_cast<double>(faces));
        const std::uint32_t a = unique[working.indices[3 * f]], b = unique[working.indices[3 * f + 1]],
                            c = unique[working.indices[3 * f + 2]];
        writer.emit(2 * a, 2 * b, 2 * c, f, {0, 1, 2});
        // The back swaps b and c, and their corners with them, so that it faces away from the
        // front.
        writer.emit(2 * a + 1, 2 * c + 1, 2 * b + 1, f, {0, 2, 1});
        const auto face = static_cast<std::uint32_t>(f);
        // Front edges are enough, since the back has the same ones with 1 added.
        record(2 * a, 2 * b, face, 0, 1);
        record(2 * b, 2 * c, face, 1, 2);
        record(2 * c, 2 * a, face, 2, 0);
    }
    return edges;
}

// Two triangles along each boundary edge join the front to the back.
void writeWalls(SlabWriter& writer, const SheetEdges& edges, const std::function<bool(double)>& progress)
{
    for (std::size_t k = 1; k <= edges.size(); ++k) {
        if (k == 1 || (k - 1) % 16384 == 0)
            check(progress, 0.7 + 0.1 * static_cast<double>(k) / static_cast<double>(edges.size()));
        const auto& [e, count] = edges[k - 1];
        // An edge used twice lies inside the sheet and needs no wall.
        if (count != 1)
            continue;
        // The walls run to-from in front and from-to behind, against the faces they meet, which
        // keeps the winding consistent. An edge from 6 to 10 gives (6, 7, 11) and (6, 11, 10).
        // Back points reuse the front's corners.
        writer.emit(e.from, e.from + 1, e.to + 1, e.face, {e.fromCorner, e.fromCorner, e.toCorner});
        writer.emit(e.from, e.to + 1, e.to, e.face, {e.fromCorner, e.toCorner, e.toCorner});
    }
}

int rebuildOrDecline(const repairwire::Mesh& source, repairwire::Mesh& result,
                     const std::function<bool(double)>& progress, Stats& stats)
{
    // Lets through at most 100000 triangles, which are 300000 indices.
    if (source.indices.size() > 300002)
        return 0;
    const Shells shells(source.positions, source.indices, false, scaled(progress, 0.0, 0.2));
    // One unsuitable sheet declines the whole model.
    for (const auto& shell : shells.shells)
        if (shell.closed || !shell.oriented || shell.nonManifoldEdges != 0 || shell.degenerateTriangles != 0)
            return 0;
    std::vector<graph::meshshells::Point> normals(shells.shells.size());
    if (!averageShellNormals(shells, source.indices.size() / 3, progress, normals))
        return 0;

    repairwire::Mesh folded;
    std::uint64_t rewritten = 0;
    if (!folds::retriangulate(source, shells, normals, folded, rewritten, scaled(progress, 0.3, 0.08)))
        return 0;
    std::optional<Shells> refolded;
    if (rewritten > 0) {
        refolded.emplace(folded.positions, folded.indices, false, scaled(progress, 0.38, 0.02));
        // The normals still come from the source and are looked up by sheet number, so the
        // repaired mesh must have as many sheets.
        if (refolded->shells.size() != shells.shells.size())
            return 0;
    }
    const repairwire::Mesh& working = rewritten > 0 ? folded : source;
    const Shells& workingShells = rewritten > 0 ? *refolded : shells;
    if (!facesFollowShellNormals(workingShells, working.indices.size() / 3, normals))
        return 0;

    const Extent extent = measureExtent(source, progress);
    const Weld weld = weldPoints(source, progress);
    // Keeps 2u + 1 within 32 bits: the largest u let through is 2147483646, whose back is
    // 4294967293.
    if (weld.firstVertex.size() > 2147483647u)
        return 0;
    const std::vector<std::uint32_t> pointShell = pointShells(weld, working, workingShells);
    const double h = halfThickness(extent);

    repairwire::Mesh out;
    out.materials = working.materials;
    out.uniformColor = working.uniformColor;
    offsetPoints(source, weld, pointShell, normals, h, progress, out);
    SlabWriter writer(working, out);
    // The inner call is an argument and so runs first: front and back triangles precede the walls
    // in the output.
    writeWalls(writer, writeFrontAndBack(writer, working, weld.unique, progress), progress);
    out.validate();

    const Shells closed(out.positions, out.indices, true, scaled(progress, 0.8, 0.2));
    if (!closed.valid || closed.flippedTriangles != 0)
        return 0;
    // The last chance to stop, placed before stats and result are changed.
    check(progress, 1.0);
    stats.components = workingShells.shells.size();
    stats.retriangulatedFaces = rewritten;
    stats.thickness = 2 * h;
    result = std::move(out);
    return 1;
}

} // namespace

int rebuild(const repairwire::Mesh& source, repairwire::Mesh& output, const std::function<bool(double)>& progress,
            Stats& stats)
{
    stats = Stats{};
    try {
        // Filled apart and copied on success, so a declined or stopped run leaves stats at its
        // defaults. Exceptions other than Interrupted pass through to the caller.
        Stats filled;
        const int result = rebuildOrDecline(source, output, progress, filled);
        if (result == 1)
            stats = filled;
        return result;
    } catch (const Interrupted&) {
        return 2;
    }
}

} // namespace repairappearance::sheets
