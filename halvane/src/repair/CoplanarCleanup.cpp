// Overlapping flat fills in one plane (the rims of a missing annulus, each
// filled on its own) rebuilt as one patch with holes.
#include "Logger.h"
#include "WatertightStages.h"

#include "meshkernel/ConstrainedTriangulation.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <unordered_set>

namespace hlv::detail {

namespace {

// The hash depends on the order of the three indices, so 1,2,3 and 3,1,2 hash differently. Keys
// must go through sortedTriple before they are inserted or looked up.
struct TripleHash {
    std::size_t operator()(const std::array<std::uint32_t, 3>& t) const
    {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t v : t) {
            h = (h ^ v) * 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};

// Gives a triangle one key whatever its winding or first corner: 7,2,5 and 5,7,2 both become
// 2,5,7. Two triangles on the same three vertices but facing opposite ways therefore compare
// equal.
std::array<std::uint32_t, 3> sortedTriple(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::array<std::uint32_t, 3> t = {a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

// Shoelace sum, positive when the points run counterclockwise and negative when clockwise. The
// points (0,0), (2,0), (2,1) give terms 0, 2 and 0, so the area is 1. The products are taken in
// double because large float coordinates nearly cancel here; an empty list gives 0.
double signedArea(const std::vector<std::array<float, 2>>& pts)
{
    double s = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& p = pts[i];
        const auto& q = pts[(i + 1) % pts.size()];
        s += static_cast<double>(p[0]) * q[1] - static_cast<double>(q[0]) * p[1];
    }
    return 0.5 * s;
}

// Casts a ray towards +x and flips the answer at each edge it crosses. For the unit square a point
// on the left side counts as inside and one on the right side as outside, since the crossing must
// lie strictly beyond x.
bool insideEvenOdd(const std::vector<std::array<float, 2>>& poly, float x, float y)
{
    bool inside = false;
    for (std::size_t k = 0, j = poly.size() - 1; k < poly.size(); j = k++) {
        const auto& a = poly[j];
        const auto& b = poly[k];
        // An end exactly at y counts as not above, so a corner the ray passes through is not
        // counted twice. The test also rules out horizontal edges, which keeps the division below
        // from dividing by zero.
        if ((a[1] > y) != (b[1] > y)) {
            const float xAt = a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
            if (x < xAt) {
                inside = !inside;
            }
        }
    }
    return inside;
}

} // namespace

// Writes one point per rim vertex, in rim order, so point i still belongs to loop.vertices[i]. The
// frame may be that of another record: holes are projected in the frame of the fill around them,
// and their offset along its normal is lost.
std::vector<std::array<float, 2>> projectLoopToPatchPlane(const MeshData& mesh, const BoundaryLoop& loop,
    const PatchFillRecord& frame)
{
    std::vector<std::array<float, 2>> out;
    out.reserve(loop.vertices.size());
    for (std::uint32_t v : loop.vertices) {
        const Vec3f d = mesh.vertices[v] - frame.centroid;
        out.push_back({d.dot(frame.axisU), d.dot(frame.axisV)});
    }
    return out;
}

// Appends the triangles of outer minus holes, as mesh vertex indices. Each path that returns false
// does so before anything is appended, so the caller's list is then as it was.
bool triangulatePatchWithHoles(const MeshData& mesh, const PatchFillRecord& outer,
    const std::vector<const PatchFillRecord*>& holes, TriangleList& triangles)
{
    std::vector<std::vector<std::array<double, 2>>> loops;
    std::vector<std::uint32_t> indexMap;
    const auto addLoop = [&](const PatchFillRecord& record, bool isOuter) {
        std::vector<std::array<float, 2>> pts = projectLoopToPatchPlane(mesh, record.loop, outer);
        if (pts.size() < 3) {
            return false;
        }
        std::vector<std::uint32_t> idx = record.loop.vertices;
        const double area = signedArea(pts);
        // The outer rim is made counterclockwise and the holes clockwise, as seen in outer's
        // frame. Points and indices must be reversed together, or indexMap would name the wrong
        // vertices.
        if ((isOuter && !(area > 0.0)) || (!isOuter && area > 0.0)) {
            std::reverse(pts.begin(), pts.end());
            std::reverse(idx.begin(), idx.end());
        }
        std::vector<std::array<double, 2>> loop;
        for (const auto& p : pts) {
            loop.push_back({p[0], p[1]});
        }
        loops.push_back(std::move(loop));
        // The triangulation's indices count through the loops one after another, and indexMap
        // follows the same order. With an outer rim of four vertices and a hole of three, index 5
        // is the hole's second vertex after any reversal.
        indexMap.insert(indexMap.end(), idx.begin(), idx.end());
        return true;
    };
    if (!addLoop(outer, true)) {
        return false;
    }
    for (const PatchFillRecord* hole : holes) {
        if (hole == nullptr || !addLoop(*hole, false)) {
            return false;
        }
    }
    std::vector<std::array<std::uint32_t, 3>> cdt;
    std::string error;
    // An error of the triangulation (crossing rims) leaves the group as it
    // was instead of ending the whole conversion.
    if (!meshkernel::triangulatePolygonWithHoles(loops, cdt, error)) {
        Logger::warning("Stage 2 patch cleanup: triangulation failed: " + error);
        return false;
    }
    if (cdt.empty()) {
        return false;
    }
    // The winding is taken from the first triangle in mesh order that holds the outer rim's first
    // edge. If it runs a to b, the new triangles are flipped; if it runs b to a, or no triangle
    // has the edge, they stay as triangulated.
    bool reverse = false;
    const auto& ov = outer.loop.vertices;
    if (ov.size() >= 2) {
        const std::uint32_t a = ov[0], b = ov[1];
        for (const Triangle& t : mesh.triangles) {
            bool found = false;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t from = t.indices[k], to = t.indices[(k + 1) % 3];
                if ((from == a && to == b) || (from == b && to == a)) {
                    reverse = from == a;
                    found = true;
                    break;
                }
            }
            if (found) {
                break;
            }
        }
    }
    bool any = false;
    for (const auto& t : cdt) {
        const std::uint32_t a = indexMap[t[0]], b = indexMap[t[1]], c = indexMap[t[2]];
        // A rim may pass through one mesh vertex twice, as in 4,7,9,7, since matchRim drops only
        // neighbouring repeats. Two loop positions can then map to the same vertex and leave a
        // triangle without three distinct corners.
        if (a == b || b == c || a == c) {
            continue;
        }
        triangles.push_back(reverse ? std::array<std::uint32_t, 3>{a, c, b} : std::array<std::uint32_t, 3>{a, b, c});
        any = true;
    }
    return any;
}

namespace {

// The vertices each record's positions may match, in index order: one
// pass over the mesh instead of one per position. A vertex more than
// 2 eps away on an axis is off by at least that after rounding, so its
// distance can never come within eps; the boxes reach twice as far so
// that their own rounding cannot cut one off.
std::vector<std::vector<std::uint32_t>> nearVertices(const MeshData& mesh, const std::vector<PatchFillRecord>& records,
    float eps)
{
    const double reach = 4.0 * double(eps);
    std::vector<std::array<double, 6>> boxes(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::array<double, 6>& box = boxes[i];
        // The box starts inside out, so a record without positions keeps a minimum above its
        // maximum and gathers no vertices.
        box = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
        for (const Vec3f& p : records[i].positions) {
            for (int a = 0; a < 3; ++a) {
                box[a] = std::min(box[a], double(p[a]) - reach);
                box[3 + a] = std::max(box[3 + a], double(p[a]) + reach);
            }
        }
    }
    std::vector<std::vector<std::uint32_t>> near(records.size());
    // Vertices run in the outer loop so that each list comes out in ascending index order, which
    // settles ties in matchRim.
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v) {
        const Vec3f& q = mesh.vertices[v];
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::array<double, 6>& box = boxes[i];
            if (double(q[0]) >= box[0] && double(q[0]) <= box[3] && double(q[1]) >= box[1] && double(q[1]) <= box[4]
                && double(q[2]) >= box[2] && double(q[2]) <= box[5]) {
                near[i].push_back(v);
            }
        }
    }
    return near;
}

// The record's rim as mesh vertices: each position's nearest vertex within
// eps, repeats dropped; false when a position has none or fewer than three
// are left.
bool matchRim(const MeshData& mesh, const PatchFillRecord& r, const std::vector<std::uint32_t>& near, float eps2,
    std::vector<std::uint32_t>& loop)
{
    std::vector<std::uint32_t> matched;
    for (const Vec3f& p : r.positions) {
        // Starting from eps2 makes a vertex at exactly eps still count. Since the comparison also
        // accepts equality, the highest index wins among equally near vertices: with coincident
        // vertices 12 and 40, each position there picks 40.
        float best = eps2;
        std::int64_t found = -1;
        for (const std::uint32_t v : near) {
            const float d = (mesh.vertices[v] - p).lengthSqr();
            if (d <= best) {
                best = d;
                found = v;
            }
        }
        if (found < 0) {
            return false;
        }
        matched.push_back(static_cast<std::uint32_t>(found));
    }
    // Neighbouring positions that fell on one vertex collapse to one entry, and the closing repeat
    // goes too: 5,5,8,9,5 becomes 5,8,9. The result is appended, so loop must arrive empty.
    for (std::uint32_t v : matched) {
        if (loop.empty() || loop.back() != v) {
            loop.push_back(v);
        }
    }
    if (loop.size() > 1 && loop.front() == loop.back()) {
        loop.pop_back();
    }
    return loop.size() >= 3;
}

// Keeps the records whose rims still stand in the mesh, their loops and
// frames taken from the mesh's vertices; false when stopped.
bool rimsInMesh(const MeshData& mesh, std::vector<PatchFillRecord>& records, float eps, const StopCheck& stop)
{
    const float eps2 = eps * eps;
    const std::vector<std::vector<std::uint32_t>> near = nearVertices(mesh, records, eps);
    std::vector<PatchFillRecord> kept;
    for (std::size_t i = 0; i < records.size(); ++i) {
        PatchFillRecord& r = records[i];
        // By now earlier records may have been moved into kept, so after a false return the list
        // is not fit for use; the caller gives up at that point.
        if (stop && stop()) {
            return false;
        }
        if (r.positions.size() < 3 || mesh.vertices.empty()) {
            continue;
        }
        std::vector<std::uint32_t> loop;
        if (!matchRim(mesh, r, near[i], eps2, loop)) {
            continue;
        }
        // The stored indices are replaced by those just matched by position. Later steps index
        // mesh.vertices through this loop, so it has to use the current numbering.
        r.loop.vertices = loop;
        std::vector<Vec3f> positions;
        for (std::uint32_t v : loop) {
            positions.push_back(mesh.vertices[v]);
        }
        computePatchFrame(r, positions);
        if (r.valid) {
            kept.push_back(std::move(r));
        }
    }
    records = std::move(kept);
    return true;
}

// The smaller fills lying in O's plane and inside its rim.
void fillsInside(const MeshData& mesh, const std::vector<PatchFillRecord>& records,
    const std::vector<std::size_t>& order, const std::vector<char>& consumed, std::size_t oi,
    const std::vector<std::array<float, 2>>& outerPoly, float eps, std::vector<const PatchFillRecord*>& holes,
    std::vector<std::size_t>& holeIndices)
{
    const PatchFillRecord& O = records[oi];
    for (std::size_t hi : order) {
        if (hi == oi || consumed[hi]) {
            continue;
        }
        const PatchFillRecord& H = records[hi];
        // Strictly smaller, so two fills of equal area never take each other as holes. The
        // absolute value accepts fills wound the opposite way; for unit normals 0.98 allows a tilt
        // of about 11 degrees, and the distance test below is much tighter.
        if (!(H.loop.estimatedArea < O.loop.estimatedArea) || std::fabs(O.normal.dot(H.normal)) < 0.98f) {
            continue;
        }
        bool inside = true;
        for (std::uint32_t v : H.loop.vertices) {
            const Vec3f d = mesh.vertices[v] - O.centroid;
            if (std::fabs(d.dot(O.normal)) > eps || !insideEvenOdd(outerPoly, d.dot(O.axisU), d.dot(O.axisV))) {
                inside = false;
                break;
            }
        }
        if (inside) {
            // The pointers refer into records, which must not be resized or reordered while holes
            // is in use. Both lists grow together, so entry k of each names the same fill.
            holes.push_back(&H);
            holeIndices.push_back(hi);
        }
    }
}

// Largest fill first: each takes the smaller fills inside it as holes of
// one patch. Returns the number of patches; consumed marks their fills.
std::uint64_t rebuildAsPatches(const MeshData& mesh, const std::vector<PatchFillRecord>& records, float eps,
    const StopCheck& stop, std::vector<char>& consumed, TriangleList& replacement)
{
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return records[a].loop.estimatedArea > records[b].loop.estimatedArea;
    });
    std::uint64_t groups = 0;
    for (std::size_t oi : order) {
        if (consumed[oi]) {
            continue;
        }
        // Stopping here ends the search but keeps the patches already built, and the caller still
        // puts them into the mesh.
        if (stop && stop()) {
            break;
        }
        const PatchFillRecord& O = records[oi];
        const auto outerPoly = projectLoopToPatchPlane(mesh, O.loop, O);
        if (outerPoly.size() < 3 || std::fabs(signedArea(outerPoly)) < 1e-12) {
            continue;
        }
        std::vector<const PatchFillRecord*> holes;
        std::vector<std::size_t> holeIndices;
        fillsInside(mesh, records, order, consumed, oi, outerPoly, eps, holes, holeIndices);
        if (holes.empty()) {
            continue;
        }
        TriangleList tris;
        // Fills are marked only once the patch exists. If the largest of three fills with areas 9,
        // 4 and 1 fails, the one of area 4 is tried next and may still take the smallest as its
        // hole.
        if (triangulatePatchWithHoles(mesh, O, holes, tris)) {
            consumed[oi] = 1;
            for (std::size_t hi : holeIndices) {
                consumed[hi] = 1;
            }
            replacement.insert(replacement.end(), tris.begin(), tris.end());
            ++groups;
        }
    }
    return groups;
}

using TripleSet = std::unordered_set<std::array<std::uint32_t, 3>, TripleHash>;

// The triangles the consumed fills put in, found again by triangulating
// their rims the way they were filled.
TripleSet consumedFillTriangles(const MeshData& mesh, const std::vector<PatchFillRecord>& records,
    const std::vector<char>& consumed)
{
    TripleSet remove;
    TriangleList old;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!consumed[i] || records[i].loop.vertices.size() < 3) {
            continue;
        }
        old.clear();
        // This relies on the same rim and positions giving the same triangles again. It must run
        // while the mesh still has the vertices the rims were matched to.
        if (triangulateShortestDiagonal(records[i].loop.vertices, mesh.vertices, old)) {
            for (const auto& t : old) {
                remove.insert(sortedTriple(t[0], t[1], t[2]));
            }
        }
    }
    return remove;
}

// Drops the listed triangles and appends the new ones; the rest keep their order and the vertices
// are untouched. Matching goes by vertex set alone, so each triangle on a listed triple goes,
// whichever way it faces.
void replaceTriangles(MeshData& mesh, const TripleSet& remove, const TriangleList& replacement)
{
    std::vector<Triangle> next;
    next.reserve(mesh.triangles.size() + replacement.size());
    for (const Triangle& t : mesh.triangles) {
        if (remove.count(sortedTriple(t.indices[0], t.indices[1], t.indices[2])) == 0) {
            next.push_back(t);
        }
    }
    for (const auto& t : replacement) {
        Triangle tri;
        tri.indices[0] = t[0];
        tri.indices[1] = t[1];
        tri.indices[2] = t[2];
        next.push_back(tri);
    }
    mesh.triangles = std::move(next);
    // Stored normals belong to the old triangle list, so they are dropped along with it.
    mesh.normals.clear();
}

} // namespace

// Returns the number of groups rebuilt; at 0 the mesh is unchanged. The records are taken by value
// because matching them to the mesh rewrites and filters the list.
std::uint64_t cleanupCoplanarPatchOverlaps(MeshData& mesh, std::vector<PatchFillRecord> records, const StopCheck& stop)
{
    if (records.size() < 2) {
        return 0;
    }
    // The tolerance follows the model's size: a diagonal of 200 gives 0.002. Below a diagonal of
    // 0.1 the floor of 1e-6 takes over.
    const float eps = std::max(1e-6f, 1e-5f * mesh.boundingBoxDiagonal());
    if (!rimsInMesh(mesh, records, eps, stop) || records.size() < 2) {
        return 0;
    }
    // One flag per record, by index, so it can be sized only after rimsInMesh has filtered the
    // list, and the list must keep its order from here on.
    std::vector<char> consumed(records.size(), 0);
    TriangleList replacement;
    const std::uint64_t groups = rebuildAsPatches(mesh, records, eps, stop, consumed, replacement);
    if (groups == 0) {
        return 0;
    }
    replaceTriangles(mesh, consumedFillTriangles(mesh, records, consumed), replacement);
    Logger::info("Stage 2 patch cleanup: rebuilt " + std::to_string(groups) + " coplanar overlap groups, replacement tris="
        + std::to_string(replacement.size()));
    return groups;
}

} // namespace hlv::detail
