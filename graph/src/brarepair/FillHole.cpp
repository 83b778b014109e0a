/*
 * Closes holes in a repair mesh by adding triangles along their boundary loops. The FillHole
 * constructor turns the accepted holes into loops of records; fillAllHole then closes each loop,
 * either with a minimum-weight triangulation that uses the existing points or with an advancing
 * front that may insert new ones, and finally smooths the inserted points. The mesh is shared and
 * changed in place: new faces, points and vertices are appended, so counts taken before the fill
 * separate old from new. ModelRepairImpl::fixAllHole drives the process and enters the new faces
 * in their shells.
 */
#include "brarepair/FillHole.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <bramesh/Maths.h>
#include <bramesh/Plane.h>

#include "brarepair/ModelRepairImpl.h"

namespace brarepair {

using bramesh::Vector3;

namespace {

// A front corner up to this angle is closed with one triangle; a wider one gets a new point and
// two triangles.
constexpr float kEarAngle = 1.658063f;  // 95 degrees
// Upper limit for the angle at the front corner in each of the two triangles made with a new
// point.
constexpr float kWideAngle = 2.356194f; // 135 degrees

float triangleArea(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return (b - a).cross(c - a).length() * 0.5f;
}

Vector3 unit(Vector3 v)
{
    v.normalise();
    return v;
}

} // namespace

// m_startPositions records the point count before any filling, and later code treats points from
// that index on as new. The loops are built here, before faces are added, so they describe the
// original boundary. stop may be null.
FillHole::FillHole(RepairMesh& mesh, const std::vector<bramesh::hole_t>& holes, const std::atomic<bool>* stop)
    : m_mesh(&mesh), m_startPositions(mesh.points.size()), m_stop(stop)
{
    createHoleEdgeDoubleList(holes);
}

Vector3 FillHole::pos(std::int32_t vertex) const
{
    return at(m_mesh->points, at(m_mesh->vertices, vertex).pointIndex);
}

// A hole is taken whole or not at all: one unusable edge drops it, because a loop with a gap could
// not be closed.
void FillHole::createHoleEdgeDoubleList(const std::vector<bramesh::hole_t>& holes)
{
    for (const bramesh::hole_t& hole : holes) {
        if (hole.type != 1)
            continue;
        HoleLoop loop;
        bool dropped = false;
        bool sameWay = false;
        const std::size_t n = hole.vertexIds.size();
        for (std::size_t i = 0; i < n && !dropped; ++i) {
            const std::int32_t u = static_cast<std::int32_t>(hole.vertexIds[i]);
            const std::int32_t w = static_cast<std::int32_t>(hole.vertexIds[(i + 1) % n]);
            const unsigned eid = m_mesh->getEdgeId(at(m_mesh->vertices, u).edges, u, w);
            // This value is how getEdgeId reports that two vertices share no edge.
            if (eid == 0xFFFFFFFFu) {
                dropped = true;
                break;
            }
            const Edge& e = m_mesh->edges[eid];
            int found = -1, count = 0;
            for (std::uint32_t f : e.faces) {
                const Face& face = at(m_mesh->faces, f);
                if (face.shellId == hole.shellId && !face.isDeleted()) {
                    found = static_cast<int>(f);
                    ++count;
                }
            }
            // An open boundary edge has exactly one live face of the hole's shell. None means the
            // edge belongs elsewhere, two or more that it is not open.
            if (count != 1) {
                dropped = true;
                break;
            }
            _s_holeEdge rec;
            rec.vertexId = u;
            rec.edgeId = static_cast<std::int32_t>(eid);
            rec.faceId = found;
            loop.push_back(rec);
            const Face& face = m_mesh->faces[static_cast<std::size_t>(found)];
            // Neighbouring faces must run along their shared edge in opposite directions. If the
            // existing face has u before w, as the loop does, new faces built in loop order would
            // face the wrong way, so the loop is reversed below. For example, a face (5, 7, 9)
            // beside a loop going 5, 7 makes the loop run 7, 5.
            for (int k = 0; k < 3; ++k)
                if (face.vertex[k] == u && face.vertex[(k + 1) % 3] == w)
                    sameWay = true;
        }
        if (dropped)
            continue;
        if (sameWay)
            std::reverse(loop.begin(), loop.end());
        m_loops.push_back(std::move(loop));
        m_loopShellIds.push_back(hole.shellId);
    }
}

// Returns the number of holes closed. Smoothing follows only in mode 1, because the minimum-weight
// fill of mode 0 adds no points that could be moved.
int FillHole::fillAllHole(int mode, bool refine)
{
    const int count = triangulateHoles(mode, refine);
    if (mode == 1 && refine)
        refineNewAddFace();
    return count;
}

// Mode 0 uses the minimum-weight fill throughout and leaves loops of more than 99 points open and
// uncounted. Other modes use it for 3 or 4 points and send the remaining loops to the advancing
// front.
int FillHole::triangulateHoles(int mode, bool)
{
    int count = 0;
    for (std::size_t i = 0; i < m_loops.size(); ++i) {
        HoleLoop& loop = m_loops[i];
        const int shellId = m_loopShellIds[i];
        if (mode == 0) {
            // The limit bounds the run time: the fill tries each triple of loop points and scans
            // the loop for each one, so the work grows with the fourth power of the size.
            if (loop.size() <= 99) {
                fillHoleMinArea(loop, shellId);
                ++count;
            }
        } else if (loop.size() == 3 || loop.size() == 4) {
            fillHoleMinArea(loop, shellId);
            ++count;
        } else if (fillHoleAFM(loop, shellId)) {
            ++count;
        }
    }
    return count;
}

// The order of a, b and c decides which way the face looks. The id is the face's future index, so
// it must be read from the size before the face is added.
int FillHole::addNewFace(int a, int b, int c, int shellId)
{
    Face f(&m_mesh->points, a, b, c);
    f.calNormal();
    f.calGirth();
    f.calArea();
    f.calBBox();
    const int id = static_cast<int>(m_mesh->faces.size());
    f.id = id;
    f.shellId = shellId;
    m_mesh->addNewFace(f, id);
    m_addedFaces.push_back(m_mesh->faces.back());
    return id;
}

// ---- minimum weight ----

bool FillHole::fillHoleMinArea(HoleLoop& loop, int shellId)
{
    // Fewer than 3 points leave nothing to close and count as success. Three points give one
    // triangle, four a choice between two diagonals, and more go through the tables.
    const std::size_t n = loop.size();
    if (n < 3)
        return true;
    if (n == 3) {
        addNewFace(loop[0].vertexId, loop[1].vertexId, loop[2].vertexId, shellId);
        return true;
    }
    if (n == 4) {
        const int c = loop[0].vertexId, d = loop[1].vertexId, g = loop[2].vertexId, l = loop[3].vertexId;
        const Vector3 pc = pos(c), pd = pos(d), pg = pos(g), pl = pos(l);
        const float acdg = triangleArea(pc, pd, pg), acdl = triangleArea(pc, pd, pl);
        const float acgl = triangleArea(pc, pg, pl);
        float adgl = triangleArea(pd, pg, pl);
        if (std::isnan(adgl))
            adgl = 0.0f;
        // A quad can be cut along d-l or c-g. The code finds the largest of the four possible
        // triangles and takes the diagonal that avoids it: areas cdg 4, dgl 2, cdl 1 and cgl 1
        // lead to d-l. Ties for the largest can fall through to c-g in the last branch.
        if (acdg > acdl && acdg > acgl && acdg > adgl) {
            addNewFace(d, g, l, shellId);
            addNewFace(c, d, l, shellId);
        } else if (acdl > acgl && acdl > adgl) {
            addNewFace(c, d, g, shellId);
            addNewFace(c, g, l, shellId);
        } else if (acgl > adgl) {
            addNewFace(d, g, l, shellId);
            addNewFace(c, d, l, shellId);
        } else {
            addNewFace(c, d, g, shellId);
            addNewFace(c, g, l, shellId);
        }
        return true;
    }
    // W[i][k] is the best cost of closing the chain from i to k, and O[i][k] the point that forms
    // the triangle with both ends. O starts at 0 because -1 is reserved for a chain that cannot be
    // closed.
    std::vector<std::vector<weightDihedralArea_t>> W(n, std::vector<weightDihedralArea_t>(n));
    std::vector<std::vector<int>> O(n, std::vector<int>(n, 0));
    minAreaAndDihedral(loop, W, O);
    trianleHoleMinArea(loop, shellId, O, 0, static_cast<int>(n) - 1);
    return true;
}

void FillHole::minAreaAndDihedral(const HoleLoop& loop, std::vector<std::vector<weightDihedralArea_t>>& W,
                                  std::vector<std::vector<int>>& O)
{
    const int n = static_cast<int>(loop.size());
    if (n < 3)
        return;
    // Goes by chain length j, since a chain's cost is made of two shorter ones. With n = 5 the
    // order is 0-2, 1-3, 2-4, then 0-3, 1-4, then 0-4.
    for (int j = 2; j <= n - 1; ++j)
        for (int i = 0; i <= n - 1 - j; ++i) {
            const int k = i + j;
            // Equal to the forbidden weight in calWeight. Angles are in radians and stay far below
            // 180, and only a strictly better result is accepted, so a forbidden split cannot win
            // and split remains -1.
            weightDihedralArea_t best{180.0f, FLT_MAX};
            int split = -1;
            for (int m = i + 1; m <= k - 1; ++m) {
                const weightDihedralArea_t w = calWeight(loop, O, i, m, k);
                // A chain is rated by its sharpest fold, not by a sum; the total area decides only
                // between equal angles.
                const float angle = std::max({w.dihedral, W[i][m].dihedral, W[m][k].dihedral});
                const float area = w.area + W[i][m].area + W[m][k].area;
                if (angle < best.dihedral || (angle == best.dihedral && area < best.area)) {
                    best = {angle, area};
                    split = m;
                }
            }
            W[i][k] = best;
            O[i][k] = split;
        }
}

// Weight of the triangle i, m, k: its largest fold against the neighbours known so far, and its
// area. It reads O for the shorter chains, so those entries must be final.
weightDihedralArea_t FillHole::calWeight(const HoleLoop& loop, const std::vector<std::vector<int>>& O, int i, int m,
                                         int k)
{
    const weightDihedralArea_t forbidden{180.0f, FLT_MAX};
    const int n = static_cast<int>(loop.size());
    const int vi = loop[i].vertexId, vm = loop[m].vertexId, vk = loop[k].vertexId;
    const auto& edgesOfI = at(m_mesh->vertices, vi).edges;
    const auto& edgesOfK = at(m_mesh->vertices, vk).edges;
    // If all three sides are mesh edges already, the triangle would add no new connection and
    // could cover a face that exists.
    if (m_mesh->getEdgeId(edgesOfI, vi, vm) != 0xFFFFFFFFu && m_mesh->getEdgeId(edgesOfI, vi, vk) != 0xFFFFFFFFu &&
        m_mesh->getEdgeId(edgesOfK, vk, vm) != 0xFFFFFFFFu)
        return forbidden;
    const Vector3 Pi = pos(vi), Pm = pos(vm), Pk = pos(vk);
    for (int t = 0; t < n; ++t) {
        if (t == i || t == m || t == k)
            continue;
        // Another loop point lying on the triangle would be covered by it, so this choice is
        // refused.
        if (isPntInTriangle(pos(loop[t].vertexId), Pi, Pm, Pk))
            return forbidden;
    }
    if (O[i][m] == -1 || O[m][k] == -1)
        return forbidden;
    auto otherOfFace = [&](int point, int a, int b) {
        const Face& f = at(m_mesh->faces, loop[point].faceId);
        for (int c = 0; c < 3; ++c)
            if (f.vertex[c] != a && f.vertex[c] != b)
                return f.vertex[c];
        return f.vertex[0];
    };
    // The neighbour across side i-m supplies the fourth point of the fold. When m follows i
    // directly, that point comes from the face stored in the loop record; otherwise the neighbour
    // is the triangle already chosen for that chain, whose tip is O[i][m].
    int w = (m == i + 1) ? otherOfFace(i, vi, vm) : loop[O[i][m]].vertexId;
    float a = std::max(0.0f, getDihedralAngle(Pi, Pm, Pk, pos(w)));
    w = (k == m + 1) ? otherOfFace(m, vm, vk) : loop[O[m][k]].vertexId;
    a = std::max(a, getDihedralAngle(Pm, Pk, Pi, pos(w)));
    // For the triangle over the full chain, side k-i is the edge that closes the loop, so it is
    // measured as well. For a shorter chain that side is inside the hole and is measured by the
    // triangle beyond it.
    if (i == 0 && k == n - 1) {
        w = otherOfFace(k, vk, vi);
        a = std::max(a, getDihedralAngle(Pk, Pi, Pm, pos(w)));
    }
    return {a, triangleArea(Pi, Pm, Pk)};
}

// Emits the triangle chosen for the chain b to e, recurses into b to c and loops on c to e. For
// five points with O[0][4] = 2 the triangles are (0, 2, 4), (0, 1, 2) and (2, 3, 4).
bool FillHole::trianleHoleMinArea(const HoleLoop& loop, int shellId, const std::vector<std::vector<int>>& O, int b,
                                  int e)
{
    while (b + 1 < e) {
        int c = O[b][e];
        // Covers chains without a valid split: it borrows the first split inside the range found
        // among shorter chains from b, and gives up if there is none.
        if (!(b < c && c < e)) {
            c = -1;
            for (int j = e - 1, tries = 0; j >= 0 && tries < e; --j, ++tries) {
                const int v = O[b][j];
                if (b < v && v < e) {
                    c = v;
                    break;
                }
            }
            if (c < 0)
                return false;
        }
        addNewFace(loop[b].vertexId, loop[c].vertexId, loop[e].vertexId, shellId);
        trianleHoleMinArea(loop, shellId, O, b, c);
        b = c;
    }
    return true;
}

// Angle between the normals of the two triangles that meet at edge a-b, with c and d as their
// tips. Zero means they lie flat, and the value grows towards pi as they fold together.
float FillHole::getDihedralAngle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    const Vector3 n1 = unit((b - a).cross(c - b));
    const Vector3 n2 = unit((a - b).cross(d - a));
    return bramesh::Math::ACos(n1.dot(n2));
}

// Cheap tests come first: the bounding box widened by g, then the distance to the plane, then the
// containment test on the projected point. The comparisons are negated so that NaN counts as
// outside.
bool FillHole::isPntInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c)
{
    const double g = 0.005;
    for (std::size_t i = 0; i < 3; ++i) {
        const double lo = std::min({a[i], b[i], c[i]}), hi = std::max({a[i], b[i], c[i]});
        if (!(p[i] >= lo - g && p[i] <= hi + g))
            return false;
    }
    const Vector3 n = unit((b - a).cross(c - a));
    // A unit normal has length 1; a value near zero means the triangle has no usable area, so no
    // plane to project onto.
    if (!(n.squaredLength() >= 1.0000001e-6f))
        return false;
    const Vector3 proj = Util::getMapPntOnPlane(p, a, n);
    if (!(static_cast<double>((proj - p).length()) < 0.005))
        return false;
    return Util::isPointInTriangle(proj, a, b, c);
}

// ---- advancing front ----

float FillHole::calAdjAngle(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return bramesh::Math::ACos(unit(a - b).dot(unit(c - b)));
}

float FillHole::calAdjAngle(const _s_holeEdge& p, _s_holeEdge& c, const _s_holeEdge& q)
{
    c.angle = calAdjAngle(pos(p.vertexId), pos(c.vertexId), pos(q.vertexId));
    return c.angle;
}

// Stores the direction from the vertex to the average of its edge neighbours, a measure of which
// way the surface bends there. A vertex without edges gets zero, which avoids dividing by zero.
Vector3 FillHole::getLapacianCoord(_s_holeEdge& c, const _s_holeEdge&, const _s_holeEdge&)
{
    const Vertex& v = at(m_mesh->vertices, c.vertexId);
    const Vector3 P = pos(c.vertexId);
    if (v.edges.empty()) {
        c.lapCoord = Vector3::zero;
        return c.lapCoord;
    }
    Vector3 sum;
    for (std::uint32_t eid : v.edges) {
        const Edge& e = at(m_mesh->edges, eid);
        sum += pos(e.vMin == c.vertexId ? e.vMax : e.vMin);
    }
    c.lapCoord = unit(sum / static_cast<float>(v.edges.size()) - P);
    return c.lapCoord;
}

// A corner is convex when its neighbours lie on the side away from the face normals. At the tip of
// a pyramid the normals average upwards and the neighbours are below, so the product is negative.
// A flat spot gives 0 and also counts as convex.
void FillHole::calHolePntConvex(_s_holeEdge& c, const _s_holeEdge& p, const _s_holeEdge& q)
{
    getLapacianCoord(c, p, q);
    Vector3 mean;
    for (std::uint32_t fid : at(m_mesh->vertices, c.vertexId).faces) {
        const Face& f = at(m_mesh->faces, fid);
        if (!f.isDeleted())
            mean += f.normal;
    }
    c.convex = unit(mean).dot(c.lapCoord) <= 0.0f;
}

// Averages the live face normals and, at convex corners, mixes in the normal of the triangle that
// p, c and q would form. It reads c.angle and c.convex, so both must be up to date.
void FillHole::calVertexNormalAngleAverage(_s_holeEdge& c, const _s_holeEdge& p, const _s_holeEdge& q)
{
    const Vertex& v = at(m_mesh->vertices, c.vertexId);
    Vector3 sum;
    float count = 0.0f;
    for (std::uint32_t fid : v.faces) {
        const Face& f = at(m_mesh->faces, fid);
        if (f.isDeleted())
            continue;
        sum += f.normal;
        count += 1.0f;
    }
    if (v.faces.size() == 1) {
        c.normal = unit(sum);
        return;
    }
    const Vector3 P = pos(c.vertexId);
    const Vector3 T = unit((P - pos(p.vertexId)).cross(pos(q.vertexId) - P));
    if (c.convex) {
        // The sharper the corner, the more the future triangle counts: weight 1 at 60 degrees, 0.5
        // at 120 and 0.1 at 150.
        const float w = c.angle < kEarAngle ? 1.0f : (c.angle < kWideAngle ? 0.5f : 0.1f);
        sum += T * w;
        count += w;
    }
    c.normal = count > 0.0f ? unit(sum / count) : Vector3::zero;
}

// Tilts the vertex normal by at most 0.4 towards or away from the given direction, depending on
// convexity. If the two are perpendicular, the factor is 0 and the normal stays as it is.
Vector3 FillHole::getVertNewNormal(const _s_holeEdge& c, const Vector3& direction)
{
    Vector3 d = unit(direction);
    if (!c.convex)
        d = -d;
    const float m = 0.4f * std::fabs(d.dot(c.normal));
    return unit(c.normal + d * m);
}

// Places the new front point at distance g from c, the mean length of the two adjoining loop
// edges, so new triangles keep roughly the size of the boundary.
Vector3 FillHole::genNewPnt1(const _s_holeEdge& c, const _s_holeEdge& p, const _s_holeEdge& q)
{
    const Vector3 P = pos(c.vertexId), Pp = pos(p.vertexId), Pq = pos(q.vertexId);
    const Vector3 D = ((Pp - P) + (Pq - P)) / 2.0f;
    const float g = ((Pp - P).length() + (Pq - P).length()) / 2.0f;
    // Beyond about 175 degrees the directions to p and q nearly cancel and D has no useful
    // heading. The average direction to the other neighbours, which point back into the surface,
    // is used instead, and the step goes the opposite way.
    if (c.angle > 3.05f) {
        Vector3 sum;
        int n = 0;
        for (std::uint32_t eid : at(m_mesh->vertices, c.vertexId).edges) {
            const Edge& e = at(m_mesh->edges, eid);
            const std::int32_t other = e.vMin == c.vertexId ? e.vMax : e.vMin;
            if (other == p.vertexId || other == q.vertexId)
                continue;
            sum += pos(other) - P;
            ++n;
        }
        const Vector3 avg = n > 0 ? sum / static_cast<float>(n) : D;
        const bramesh::Plane plane(c.normal, P);
        const Vector3 u = unit(plane.projectVector(avg));
        return P - u * g;
    }
    const Vector3 tilted = getVertNewNormal(c, D);
    const bramesh::Plane plane(tilted, P);
    const Vector3 t = unit(plane.projectVector(D));
    return c.convex ? P + t * g : P - t * g;
}

// Flattens the loop onto the plane through P with unit normal N and reports whether a loop edge
// would cut a side of the triangle c, p, q. P must be the position of c, since c is taken as the
// origin of the projection.
bool FillHole::isProjectInvalid(const HoleLoop& loop, const _s_holeEdge& c, const _s_holeEdge& p,
                                const _s_holeEdge& q, const Vector3& P, const Vector3& N)
{
    auto project = [&](std::int32_t v) {
        const Vector3 d = pos(v) - P;
        return d - N * N.dot(d);
    };
    const Vector3 pc = Vector3::zero, pp = project(p.vertexId), pq = project(q.vertexId);
    auto sameSide = [](const Vector3& s1, const Vector3& s2, const Vector3& t1, const Vector3& t2) {
        // The strict comparison makes a point exactly on the line count as not on the same side,
        // so touching segments can be reported as crossing.
        const Vector3 d = s2 - s1;
        return d.cross(t1 - s1).dot(d.cross(t2 - s1)) > 0.0f;
    };
    auto crossing = [&](const Vector3& a, const Vector3& b, const Vector3& s, const Vector3& t) {
        return !(sameSide(a, b, s, t) || sameSide(s, t, a, b));
    };
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i < n; ++i) {
        const _s_holeEdge& a = loop[i];
        const _s_holeEdge& b = loop[(i + 1) % n];
        auto isTri = [&](std::int32_t v) { return v == c.vertexId || v == p.vertexId || v == q.vertexId; };
        // Edges that share a corner with the triangle touch it by nature and would be false hits.
        if (isTri(a.vertexId) || isTri(b.vertexId))
            continue;
        const Vector3 pa = project(a.vertexId), pb = project(b.vertexId);
        if (crossing(pa, pb, pc, pp) || crossing(pa, pb, pc, pq) || crossing(pa, pb, pp, pq))
            return true;
    }
    return false;
}

// Hands out unblocked loop indices, smallest angle first and the earlier wave on a tie, then -1
// when they run out. The list is rebuilt only after updateHoleList clears it, because the indices
// go stale as soon as the loop changes.
int FillHole::getAdvanceFrontPnt(const HoleLoop& loop)
{
    if (m_candidates.empty()) {
        for (std::size_t i = 0; i < loop.size(); ++i)
            if (!loop[i].blocked)
                m_candidates.push_back(i);
        std::stable_sort(m_candidates.begin(), m_candidates.end(), [&](std::size_t a, std::size_t b) {
            // NaN would break the ordering that the sort requires, so such points are moved to the
            // end.
            const float fa = std::isnan(loop[a].angle) ? FLT_MAX : loop[a].angle;
            const float fb = std::isnan(loop[b].angle) ? FLT_MAX : loop[b].angle;
            if (fa != fb)
                return fa < fb;
            return loop[a].waveId < loop[b].waveId;
        });
        m_cursor = 0;
    }
    if (m_cursor >= m_candidates.size())
        return -1;
    return static_cast<int>(m_candidates[m_cursor++]);
}

// The order matters: the normal depends on the angle and on the convex flag computed before it.
void FillHole::refreshPoint(HoleLoop& loop, std::size_t i, bool withNormal)
{
    const std::size_t n = loop.size();
    _s_holeEdge& c = loop[i];
    const _s_holeEdge& p = loop[(i + n - 1) % n];
    const _s_holeEdge& q = loop[(i + 1) % n];
    calAdjAngle(p, c, q);
    calHolePntConvex(c, p, q);
    if (withNormal)
        calVertexNormalAngleAverage(c, p, q);
}

// Mode 0 removes the point at at_, mode 1 replaces it with the record. Blocked points become free
// again, since a changed front may make them usable.
void FillHole::updateHoleList(HoleLoop& loop, std::size_t at_, int mode, const _s_holeEdge* record)
{
    for (_s_holeEdge& e : loop)
        e.blocked = false;
    m_candidates.clear();
    m_cursor = 0;
    // Must be read before the erase, which removes this record.
    const std::int32_t nextWave = loop[at_].waveId + 1;
    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(at_));
    if (mode == 1 && record)
        loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(at_), *record);
    const std::size_t n = loop.size();
    if (n == 0)
        return;
    // p sits just before the changed place; refresh p, (k,) q in order.
    std::size_t start = (at_ + n - 1) % n;
    // Removal leaves two changed neighbours, replacement also the new point between them. The
    // indices wrap: deleting index 5 of 6 refreshes 4 and then 0.
    const int count = mode == 1 ? 3 : 2;
    for (int s = 0; s < count && s < static_cast<int>(n); ++s) {
        const std::size_t i = (start + static_cast<std::size_t>(s)) % n;
        const _s_holeEdge& prev = loop[(i + n - 1) % n];
        const _s_holeEdge& next = loop[(i + 1) % n];
        // Other points get a new angle and convex flag but keep the normal they had.
        const bool normal = loop[i].waveId == nextWave || prev.waveId == next.waveId;
        refreshPoint(loop, i, normal);
    }
}

// Adds point X with the faces (p, c, X) and (c, q, X), then puts X in the place of c. The loop
// keeps its length, and only the front moves inward.
void FillHole::insert2face(HoleLoop& loop, int shellId, std::size_t at_, const Vector3& X)
{
    const std::size_t n = loop.size();
    // Copies, not references, because updateHoleList erases from the loop at the end.
    const _s_holeEdge c = loop[at_];
    const std::size_t pi = (at_ + n - 1) % n;
    const _s_holeEdge q = loop[(at_ + 1) % n];
    const std::int32_t p = loop[pi].vertexId;
    m_mesh->points.push_back(X);
    const std::uint32_t k = static_cast<std::uint32_t>(m_mesh->points.size() - 1);
    m_mesh->vertices.emplace_back(k, static_cast<std::int32_t>(k));
    const int kid = static_cast<int>(m_mesh->vertices.size() - 1);
    const int f1 = addNewFace(p, c.vertexId, kid, shellId);
    const int f2 = addNewFace(c.vertexId, q.vertexId, kid, shellId);
    loop[pi].edgeId = static_cast<std::int32_t>(m_mesh->getEdgeId(at(m_mesh->vertices, p).edges, p, kid));
    loop[pi].faceId = f1;
    _s_holeEdge rec;
    rec.waveId = c.waveId + 1;
    rec.vertexId = kid;
    rec.edgeId = static_cast<std::int32_t>(m_mesh->getEdgeId(at(m_mesh->vertices, kid).edges, kid, q.vertexId));
    rec.faceId = f2;
    updateHoleList(loop, at_, 1, &rec);
}

bool FillHole::fillHoleAFM(HoleLoop& loop, int shellId)
{
    // Each step cuts off a corner, which shortens the loop, or inserts a point, which advances it.
    // A false result means the hole is not closed, yet faces added up to then stay in the mesh.
    const std::size_t n0 = loop.size();
    for (std::size_t i = 0; i < n0; ++i)
        loop[i].blocked = false;
    for (std::size_t i = 0; i < n0; ++i)
        refreshPoint(loop, i, true);
    m_candidates.clear();
    m_cursor = 0;
    // Insertions do not shorten the loop, so the step count needs a cap to guarantee an end.
    const long long bound = static_cast<long long>(kFrontStepsPerPoint) * static_cast<long long>(n0 + 1);
    long long iter = 0;
    while (loop.size() > 2) {
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            return false;
        const std::size_t n = loop.size();
        if (n == 3) {
            const Vector3 Pa = pos(loop[0].vertexId), Pb = pos(loop[1].vertexId), Pc = pos(loop[2].vertexId);
            const Vector3 N = unit((Pb - Pa).cross(Pc - Pa));
            // The last three points are wound to agree with the stored normal of the middle one.
            if (N.dot(loop[1].normal) >= 0.0f)
                addNewFace(loop[0].vertexId, loop[1].vertexId, loop[2].vertexId, shellId);
            else
                addNewFace(loop[2].vertexId, loop[1].vertexId, loop[0].vertexId, shellId);
            loop.clear();
            break;
        }
        if (++iter > bound)
            return false;
        std::printf("cont = %d ********** hole size =%d addfaceSize=%d \n", static_cast<int>(iter),
                    static_cast<int>(n), static_cast<int>(m_addedFaces.size()));
        const int ci = getAdvanceFrontPnt(loop);
        // No candidate is left, so the angle limit is given up: the first corner whose triangle
        // agrees with its normal and crosses nothing is cut. If there is none, the fill fails.
        if (ci < 0) {
            bool cut = false;
            for (std::size_t a = 0; a < n; ++a) {
                const _s_holeEdge& p = loop[(a + n - 1) % n];
                const _s_holeEdge& q = loop[(a + 1) % n];
                const Vector3 Pa = pos(loop[a].vertexId), Pp = pos(p.vertexId), Pq = pos(q.vertexId);
                const Vector3 N = unit((Pa - Pp).cross(Pq - Pp));
                if (N.dot(loop[a].normal) < 0.0f || isProjectInvalid(loop, loop[a], p, q, Pa, N))
                    continue;
                addNewFace(p.vertexId, loop[a].vertexId, q.vertexId, shellId);
                updateHoleList(loop, a, 0, nullptr);
                cut = true;
                break;
            }
            if (!cut)
                return false;
            continue;
        }
        const std::size_t c = static_cast<std::size_t>(ci);
        const _s_holeEdge& p = loop[(c + n - 1) % n];
        const _s_holeEdge& q = loop[(c + 1) % n];
        const _s_holeEdge& cur = loop[c];
        const Vector3 P = pos(cur.vertexId), Pp = pos(p.vertexId), Pq = pos(q.vertexId);
        // Reads cur, p and q, which refer into the loop, so it must run before the loop is
        // changed.
        auto secondLine = [&]() {
            std::printf("cont = %d ********** vid=%d, pre=%d, next=%d ***** PrewavePntId=%d \xA3\xAC"
                        "curWaveId = %d, nextWaveId = %d\n",
                        static_cast<int>(iter), cur.vertexId, p.vertexId, q.vertexId, p.waveId, cur.waveId,
                        q.waveId);
        };
        if (cur.angle <= kEarAngle) {
            const Vector3 N = unit((P - Pp).cross(Pq - Pp));
            if (N.dot(cur.normal) >= 0.0f && !isProjectInvalid(loop, cur, p, q, P, N)) {
                secondLine();
                addNewFace(p.vertexId, cur.vertexId, q.vertexId, shellId);
                updateHoleList(loop, c, 0, nullptr);
                continue;
            }
            // Keeps the corner out until the next change of the loop clears the flag.
            loop[c].blocked = true;
            continue;
        }
        const Vector3 X = genNewPnt1(cur, p, q);
        const Vector3 N1 = unit((P - Pp).cross(X - Pp));
        const Vector3 N2 = unit((Pq - P).cross(X - P));
        // Both new triangles must agree with the corner's normal and cross no loop edge. The
        // negated comparisons also reject a NaN normal.
        if (!(N1.dot(cur.normal) >= 0.0f) || !(N2.dot(cur.normal) >= 0.0f) ||
            isProjectInvalid(loop, cur, p, q, P, N1) || isProjectInvalid(loop, cur, p, q, P, N2)) {
            loop[c].blocked = true;
            continue;
        }
        // Passes on to the next candidate without blocking this corner.
        if (calAdjAngle(Pp, P, X) > kWideAngle || calAdjAngle(X, P, Pq) > kWideAngle)
            continue;
        secondLine();
        insert2face(loop, shellId, c, X);
    }
    return true;
}

// Positions change in place, so repeated passes let a move spread across neighbouring points.
void FillHole::refineNewAddFace()
{
    for (int pass = 0; pass < 5; ++pass)
        for (std::size_t v = m_startPositions; v < m_mesh->vertices.size(); ++v)
            adjustVertPos(static_cast<std::uint32_t>(v), 0.001f);
}

// Moves the vertex almost fully to the weighted mean of its neighbours; a lambda of 0.001 keeps
// 0.1 percent of the old position. The weight is the distance, times 1.5 for points from before
// the fill: an old neighbour at 2 weighs 3, a new one at 1 weighs 1.
void FillHole::adjustVertPos(std::uint32_t vertex, float lambda)
{
    Vertex& v = at(m_mesh->vertices, vertex);
    Vector3& P = at(m_mesh->points, v.pointIndex);
    Vector3 sum;
    float W = 0.0f;
    for (std::uint32_t eid : v.edges) {
        const Edge& e = at(m_mesh->edges, eid);
        const std::int32_t other = e.vMin == static_cast<std::int32_t>(vertex) ? e.vMax : e.vMin;
        const std::uint32_t otherIndex = at(m_mesh->vertices, other).pointIndex;
        const Vector3 Q = at(m_mesh->points, otherIndex);
        float w = (Q - P).length();
        if (otherIndex < m_startPositions)
            w *= 1.5f;
        sum += Q * w;
        W += w;
    }
    // The total is 0 without edges or when the neighbours coincide with the point; it then stays
    // put and no division by zero occurs.
    if (W > 0.0f)
        P = (sum / W) * (1.0f - lambda) + P * lambda;
    // The faces around the vertex changed shape, so their stored normals have to follow.
    for (std::uint32_t fid : v.faces)
        at(m_mesh->faces, fid).calNormal();
}

// ---- the hole repair ----

bool ModelRepairImpl::fixAllHole(bramesh::HOLEFIX_MOD mode, RepairCB cb, void* user)
{
    // Faces from this index on are the ones added by the fill, which is how the loop below finds
    // them.
    const std::size_t before = repairMesh.faces.size();
    {
        FillHole filler(repairMesh, holes, &forceStop);
        filler.fillAllHole(static_cast<int>(mode), true);
    }
    if (cb)
        cb(20, user);
    for (std::size_t i = before; i < repairMesh.faces.size(); ++i) {
        const std::int32_t s = repairMesh.faces[i].shellId;
        // addNewFace does not touch the shells' face lists, so they are extended here. A face
        // whose shell id is out of range stays in the mesh without an entry.
        if (s >= 0 && static_cast<std::size_t>(s) < shells.size())
            shells[static_cast<std::size_t>(s)].faces.push_back(static_cast<std::int32_t>(i));
    }
    return true;
}

} // namespace brarepair
