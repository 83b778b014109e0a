/*
 * Cuts a triangle mesh by a plane into two meshes and caps the openings of both. PlaneSplit sorts
 * faces by the signed distance of their corners, splits those that straddle the plane and leaves
 * one segment for each in cut_info_t. Seg2Poly chains the segments into closed loops and projects
 * them to 2D, PartPolys groups loops with their holes, and Poly2Tri triangulates the groups and
 * appends the caps. PlaneCut::cutMesh runs the stages in that order, because the later ones read
 * what the earlier ones wrote. Loops carry paired vertex numbers, one for the front mesh and one
 * for the back.
 */
#include "PlaneCut.h"

#include <boost/functional/hash.hpp>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>

#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>

namespace graph {

// The hash works on bit patterns, and 0 and -0 differ there although they compare equal. Without
// the folding step a corner at -0 could miss its twin at 0 in the weld map and get a second
// vertex.
std::size_t vec3_hash_t::operator()(const cut_vec3_t& v) const
{
    std::size_t seed = 0;
    for (const float f : {v.x, v.y, v.z}) {
        const float positive = f + 0.0f; // -0 becomes +0
        std::uint32_t bits;
        std::memcpy(&bits, &positive, sizeof bits);
        boost::hash_combine(seed, bits);
    }
    return seed;
}

// ---- Splitting ------------------------------------------------------------

namespace {

// Gives a position its vertex number in one half. The map's size is read before the insertion, so
// new positions are numbered 0, 1, 2 and so on without gaps. A position already present keeps its
// first number, because emplace doesn't overwrite. Matching is exact, with no tolerance.
std::int32_t weld(cut_weld_map_t& map, const cut_vec3_t& p)
{
    const auto [it, inserted] = map.emplace(p, static_cast<std::int32_t>(map.size()));
    return it->second;
}

// Point where the edge from its back end N to its front end F meets the
// plane; computed from the back end so both faces of an edge agree.
cut_vec3_t crossing(const cut_vec3_t& N, float dN, const cut_vec3_t& F, float dF)
{
    // dN is negative and dF is zero or more, so the divisor is below zero and t lies between 0 and
    // 1. With dN = -1 and dF = 3, t = -1 / -4 = 0.25, a quarter of the way from N to F.
    const float t = dN / (dN - dF);
    return cut_vec3_t{t * (F.x - N.x) + N.x, t * (F.y - N.y) + N.y, t * (F.z - N.z) + N.z};
}

// Turns the weld map into an array. The numbers from weld are dense, so each slot is filled
// exactly once, in whatever order the map is walked.
void buildVertexs(const cut_weld_map_t& map, std::vector<cut_vec3_t>& vexs)
{
    vexs.assign(map.size(), cut_vec3_t{});
    for (const auto& [p, n] : map) {
        vexs[static_cast<std::size_t>(n)] = p;
    }
}

} // namespace

// Welds three corners into one half and adds the triangle unless two of them share a vertex, as
// when a cut point falls on a corner. ib and ic are set even for a dropped triangle, because
// intersectFace needs them for its segment. The vertices of a dropped triangle stay in the map.
void PlaneSplit::addFace(std::vector<std::uint32_t>& indexs, cut_weld_map_t& map, const cut_vec3_t& a,
    const cut_vec3_t& b, const cut_vec3_t& c, std::int32_t& ib, std::int32_t& ic)
{
    const std::int32_t ia = weld(map, a);
    ib = weld(map, b);
    ic = weld(map, c);
    if (ia != ib && ib != ic && ia != ic) {
        indexs.push_back(static_cast<std::uint32_t>(ia));
        indexs.push_back(static_cast<std::uint32_t>(ib));
        indexs.push_back(static_cast<std::uint32_t>(ic));
    }
}

void PlaneSplit::addFace(std::vector<std::uint32_t>& indexs, cut_weld_map_t& map, const cut_vec3_t& a,
    const cut_vec3_t& b, const cut_vec3_t& c)
{
    std::int32_t ib = 0, ic = 0;
    addFace(indexs, map, a, b, c, ib, ic);
}

// Splits a face with corners on both sides. One corner is alone on its side, so the plane cuts off
// a triangle there and leaves a quad, which becomes two triangles in the other half. Only mixed
// faces may be passed, since crossing depends on its two ends having opposite sides, and dists
// must be filled first.
void PlaneSplit::intersectFace(const cut_in_mesh_t& in, std::int32_t face)
{
    const std::int32_t* idx = in.indexs + 3 * std::size_t(face);
    bool isFront[3];
    for (int k = 0; k < 3; ++k) {
        isFront[k] = dists[static_cast<std::size_t>(idx[k])] >= 0.0f;
    }
    // lone stays 0 when corner 0 differs from both others. Front, front, back gives 2, and front,
    // back, front gives 1.
    int lone = 0;
    if (isFront[0] == isFront[1]) {
        lone = 2;
    } else if (isFront[0] == isFront[2]) {
        lone = 1;
    }
    // Taking the other two corners cyclically keeps the input winding: for lone = 2 the order is
    // 2, 0, 1.
    const int li = idx[lone], xi = idx[(lone + 1) % 3], yi = idx[(lone + 2) % 3];
    const cut_vec3_t &L = in.vexs[li], &X = in.vexs[xi], &Y = in.vexs[yi];
    const float dL = dists[std::size_t(li)], dX = dists[std::size_t(xi)], dY = dists[std::size_t(yi)];
    const bool lFront = isFront[lone];
    // The back end has to come first, so the arguments swap with the side of L. A neighbour
    // sharing the edge then computes it from the same ends in the same order, and the exact match
    // in weld finds one vertex.
    const cut_vec3_t qx = lFront ? crossing(X, dX, L, dL) : crossing(L, dL, X, dX);
    const cut_vec3_t qy = lFront ? crossing(Y, dY, L, dL) : crossing(L, dL, Y, dY);
    cut_seg_t seg;
    seg.face = face;
    std::int32_t a = 0, b = 0;
    if (lFront) {
        // The segment follows the cut edge in the direction of the front triangle, here qx to qy.
        // A neighbour with consistent winding meets the shared cut point from its other end, so
        // this front_end is that segment's front_start, which is what linkPolys looks for.
        addFace(front_indexs, front_map, L, qx, qy, a, b);
        seg.front_start = a;
        seg.front_end = b;
        // Here a receives qy and b receives qx. They are assigned crosswise so that back_start is
        // the same point as front_start.
        addFace(back_indexs, back_map, Y, qy, qx, a, b);
        seg.back_start = b;
        seg.back_end = a;
        addFace(back_indexs, back_map, qx, X, Y);
    } else {
        // The quad is now in front, and its triangle Y, qy, qx runs along the cut from qy to qx.
        // The segment therefore starts at qy in both halves.
        addFace(back_indexs, back_map, L, qx, qy, a, b);
        seg.back_start = b;
        seg.back_end = a;
        addFace(front_indexs, front_map, Y, qy, qx, a, b);
        seg.front_start = a;
        seg.front_end = b;
        addFace(front_indexs, front_map, qx, X, Y);
    }
    // The size before the push is the position the new segment will take.
    info_->face_segs[face] = static_cast<std::int32_t>(info_->segs.size());
    info_->segs.push_back(seg);
}

// Fills both halves and adds the cut segments to info. The distances are scaled by the length of
// normal, which needn't be 1: they are used for their sign and as a ratio in crossing, and the
// scale cancels there.
void PlaneSplit::splitMesh(const cut_in_mesh_t& in, const cut_vec3_t& point, const cut_vec3_t& normal,
    cut_out_mesh_t& front, cut_out_mesh_t& back, cut_info_t& info)
{
    info_ = &info;
    dists.resize(in.vex_num);
    for (std::uint32_t i = 0; i < in.vex_num; ++i) {
        const cut_vec3_t& v = in.vexs[i];
        dists[i] = (v.x - point.x) * normal.x + (v.y - point.y) * normal.y + (v.z - point.z) * normal.z;
    }
    for (std::uint32_t f = 0; f < in.face_num; ++f) {
        const std::int32_t* idx = in.indexs + 3 * std::size_t(f);
        // A corner exactly on the plane counts as front. intersectFace repeats this test, and the
        // two must stay alike. A face with distances 0, 0 and -1 is therefore mixed and gets
        // split; its front triangles vanish in addFace if the cut points weld onto its corners.
        const bool a = dists[std::size_t(idx[0])] >= 0.0f, b = dists[std::size_t(idx[1])] >= 0.0f,
                   c = dists[std::size_t(idx[2])] >= 0.0f;
        if (a && b && c) {
            addFace(front_indexs, front_map, in.vexs[idx[0]], in.vexs[idx[1]], in.vexs[idx[2]]);
        } else if (!a && !b && !c) {
            addFace(back_indexs, back_map, in.vexs[idx[0]], in.vexs[idx[1]], in.vexs[idx[2]]);
        } else {
            intersectFace(in, static_cast<std::int32_t>(f));
        }
    }
    // The buffers are moved out and then reset, so the next mesh split by this object is numbered
    // from 0 again.
    front.indexs = std::move(front_indexs);
    back.indexs = std::move(back_indexs);
    buildVertexs(front_map, front.vexs);
    buildVertexs(back_map, back.vexs);
    dists = {};
    front_indexs = {};
    back_indexs = {};
    front_map = {};
    back_map = {};
    info_ = nullptr;
}

// ---- Cut loops ------------------------------------------------------------

void Seg2Poly::markAdjacent(std::int32_t f, std::int32_t g)
{
    // A face has three neighbour slots, with -1 meaning free. g goes into the first free slot of
    // f, and the second loop records the link the other way. If a side has no free slot, the link
    // is left out there.
    for (int s = 0; s < 3; ++s) {
        std::int32_t& slot = face_adjs[3 * std::size_t(f) + std::size_t(s)];
        if (slot < 0) {
            slot = g;
            break;
        }
    }
    for (int s = 0; s < 3; ++s) {
        std::int32_t& slot = face_adjs[3 * std::size_t(g) + std::size_t(s)];
        if (slot < 0) {
            slot = f;
            break;
        }
    }
}

// Signed distance of p from origin along axis. The floats are widened before the subtraction, so
// the difference isn't rounded to float.
double Seg2Poly::getCoord(const cut_vec3_t& p, const cut_vec3_t& origin, const cut_vec3_t& axis)
{
    return (double(p.x) - double(origin.x)) * double(axis.x) + (double(p.y) - double(origin.y)) * double(axis.y) +
        (double(p.z) - double(origin.z)) * double(axis.z);
}

// Pairs faces through edges they walk in opposite directions. Faces (0, 1, 2) and (2, 1, 3) share
// one: the first stores edge 1 to 2, and the second, on its edge 2 to 1, looks up the reverse and
// finds it. Matching is by input vertex number, so faces that meet at duplicated vertices aren't
// linked.
void Seg2Poly::findAdjacents(const cut_in_mesh_t& in)
{
    face_adjs.assign(3 * std::size_t(in.face_num), -1);
    std::multimap<std::pair<std::int32_t, std::int32_t>, std::int32_t> edges;
    for (std::uint32_t f = 0; f < in.face_num; ++f) {
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = in.indexs[3 * std::size_t(f) + std::size_t(k)];
            const std::int32_t b = in.indexs[3 * std::size_t(f) + std::size_t((k + 1) % 3)];
            const auto it = edges.find({b, a});
            if (it != edges.end()) {
                markAdjacent(static_cast<std::int32_t>(f), it->second);
                // A matched edge is used up, so a further face on it waits for a partner of its
                // own.
                edges.erase(it);
            } else {
                edges.emplace(std::make_pair(a, b), static_cast<std::int32_t>(f));
            }
        }
    }
}

namespace {

// Takes over poly if it has at least four entries. The first entry is repeated at the end, so a
// triangle needs four. A rejected poly isn't moved from.
bool acceptPoly(cut_poly_t& poly, std::vector<cut_poly_t>& polys)
{
    if (poly.front.size() < 4) {
        return false;
    }
    polys.push_back(std::move(poly));
    return true;
}

// Skips a point whose front number repeats the last one, such as the end of one segment and the
// start of the next. The lists grow together, so equal positions in them stay paired.
void appendPoint(cut_poly_t& poly, std::int32_t front, std::int32_t back)
{
    if (!poly.front.empty() && poly.front.back() == front) {
        return;
    }
    poly.front.push_back(front);
    poly.back.push_back(back);
}

} // namespace

// Starts at an unused segment and steps to the neighbouring cut face whose front_start equals the
// current front_end. A path that returns to its first segment becomes a loop; one that can't go on
// is handed to open. findAdjacents must have run on the same mesh, and a segment ends up in one
// path only.
void Seg2Poly::linkPolys(const cut_info_t& info, std::vector<Path>& open, std::vector<cut_poly_t>& polys)
{
    const std::vector<cut_seg_t>& segs = info.segs;
    std::vector<std::uint8_t> used(segs.size(), 0);
    for (std::size_t s = 0; s < segs.size(); ++s) {
        if (used[s]) {
            continue;
        }
        Path path{static_cast<std::int32_t>(s)};
        used[s] = 1;
        bool closed = false;
        for (;;) {
            // c refers into segs rather than into path, so it stays valid when path grows below.
            const cut_seg_t& c = segs[static_cast<std::size_t>(path.back())];
            bool extended = false;
            for (int slot = 0; slot < 3 && !extended && !closed; ++slot) {
                const std::int32_t nf = face_adjs[3 * std::size_t(c.face) + std::size_t(slot)];
                if (nf < 0) {
                    continue;
                }
                const auto it = info.face_segs.find(nf);
                // The plane didn't split this neighbour, so it has no segment.
                if (it == info.face_segs.end()) {
                    continue;
                }
                const std::int32_t t = it->second;
                if (segs[std::size_t(t)].front_start != c.front_end) {
                    continue;
                }
                // Back at the start. Segments 0 to 1, 1 to 2 and 2 to 0 give the loop 0, 1, 2, 0,
                // whose closing entry comes from the last front_end. Segments of zero length add
                // nothing.
                if (t == static_cast<std::int32_t>(s)) {
                    cut_poly_t poly;
                    poly.front.push_back(segs[s].front_start);
                    poly.back.push_back(segs[s].back_start);
                    for (const std::int32_t p : path) {
                        const cut_seg_t& q = segs[std::size_t(p)];
                        if (q.front_end != poly.front.back()) {
                            poly.front.push_back(q.front_end);
                            poly.back.push_back(q.back_end);
                        }
                    }
                    // A loop that is too short leaves closed false; unless another neighbour
                    // extends it, its path goes to open.
                    closed = acceptPoly(poly, polys);
                } else if (!used[std::size_t(t)]) {
                    path.push_back(t);
                    used[std::size_t(t)] = 1;
                    extended = true;
                }
            }
            if (closed) {
                break;
            }
            if (!extended) {
                open.push_back(std::move(path));
                break;
            }
        }
    }
}

// Joins leftover paths end to end, in either direction, over three passes: equal vertex numbers,
// then ends closer than 0.001, then closer than 0.1. The constants below are squared distances.
// Faces that adjacency couldn't link across duplicated input vertices still weld to one front
// vertex, so the first pass can join their paths exactly.
void Seg2Poly::linkUnclosedPaths(const cut_out_mesh_t& front, const std::vector<cut_seg_t>& segs,
    std::vector<Path>& open, std::vector<cut_poly_t>& polys)
{
    const auto head = [&](const Path& p) { return segs[std::size_t(p.front())].front_start; };
    const auto tail = [&](const Path& p) { return segs[std::size_t(p.back())].front_end; };
    for (int pass = 1; pass <= 3; ++pass) {
        const auto match = [&](std::int32_t a, std::int32_t b) {
            if (pass == 1) {
                return a == b;
            }
            const cut_vec3_t d = front.vexs[std::size_t(a)] - front.vexs[std::size_t(b)];
            return d.dot(d) < (pass == 2 ? 1e-6f : 0.01f);
        };
        // Marks paths taken into a chain during this pass. It starts afresh each time, so the
        // paths of a chain that didn't close are free again for the wider tolerance.
        std::vector<std::uint8_t> used(open.size(), 0);
        // Chain entries: path number and direction (true forward).
        const auto makePoly = [&](const std::vector<std::pair<std::size_t, bool>>& chain) {
            cut_poly_t poly;
            for (const auto& [pi, forward] : chain) {
                const Path& p = open[pi];
                if (forward) {
                    const cut_seg_t& first = segs[std::size_t(p.front())];
                    appendPoint(poly, first.front_start, first.back_start);
                    for (const std::int32_t s : p) {
                        appendPoint(poly, segs[std::size_t(s)].front_end, segs[std::size_t(s)].back_end);
                    }
                } else {
                    // A reversed path is walked from its last segment and takes front_end before
                    // front_start, so its points come out in opposite order.
                    const cut_seg_t& last = segs[std::size_t(p.back())];
                    appendPoint(poly, last.front_end, last.back_end);
                    for (auto it = p.rbegin(); it != p.rend(); ++it) {
                        appendPoint(poly, segs[std::size_t(*it)].front_start, segs[std::size_t(*it)].back_start);
                    }
                }
            }
            // An emptied path counts as consumed, in this pass and in later ones.
            for (const auto& entry : chain) {
                open[entry.first].clear();
            }
            // Ends matched by distance can have different numbers. The first pair is then
            // repeated, since a loop has to end with its first entry.
            if (!poly.front.empty() && poly.front.front() != poly.front.back()) {
                poly.front.push_back(poly.front.front());
                poly.back.push_back(poly.back.front());
            }
            acceptPoly(poly, polys);
        };
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (open[i].empty() || used[i]) {
                continue;
            }
            std::vector<std::pair<std::size_t, bool>> chain{{i, true}};
            std::int32_t h = head(open[i]), t = tail(open[i]);
            if (match(h, t)) {
                makePoly(chain);
                continue;
            }
            for (std::size_t j = i + 1; j < open.size();) {
                if (open[j].empty() || used[j]) {
                    ++j;
                    continue;
                }
                const Path& pj = open[j];
                bool matched = true;
                // h and t are the chain's free ends, and pj can join either one in either
                // direction. For a chain from 4 to 7 and a path from 7 to 9 the third test
                // matches, and t becomes 9.
                if (match(tail(pj), h)) {
                    chain.insert(chain.begin(), {j, true});
                    h = head(pj);
                } else if (match(head(pj), h)) {
                    chain.insert(chain.begin(), {j, false});
                    h = tail(pj);
                } else if (match(head(pj), t)) {
                    chain.push_back({j, true});
                    t = tail(pj);
                } else if (match(tail(pj), t)) {
                    chain.push_back({j, false});
                    t = head(pj);
                } else {
                    matched = false;
                }
                if (!matched) {
                    ++j;
                    continue;
                }
                used[j] = 1;
                if (match(h, t)) {
                    makePoly(chain);
                    break;
                }
                // The chain has a new free end, so paths passed over earlier may fit now and the
                // scan starts again. used keeps absorbed paths out.
                j = i + 1;
            }
        }
    }
}

// Builds a 2D frame in the cutting plane and fills pts for the loops. Nesting depends on shape
// alone, so it doesn't matter where the origin lies or which way the axes turn.
void Seg2Poly::genPoint2(const cut_out_mesh_t& front, const cut_vec3_t& normal, cut_poly_data_t& data)
{
    if (data.polys.empty()) {
        return;
    }
    const cut_vec3_t origin = front.vexs[std::size_t(data.polys[0].front[0])];
    cut_vec3_t far = origin;
    float best = 0.0f;
    for (const cut_poly_t& poly : data.polys) {
        for (const std::int32_t v : poly.front) {
            const cut_vec3_t d = front.vexs[std::size_t(v)] - origin;
            const float d2 = d.dot(d);
            if (d2 > best) {
                best = d2;
                far = front.vexs[std::size_t(v)];
            }
            // A point at distance 1 or more gives a good direction, so the search ends there. In
            // smaller sections the farthest point is used.
            if (best >= 1.0f) {
                break;
            }
        }
        if (best >= 1.0f) {
            break;
        }
    }
    cut_vec3_t u = far - origin;
    if (u.length() > 0.0f) {
        u.normalise();
    }
    // The length of normal carries over into v. Without scaling, the 2D shapes would be stretched
    // along that axis.
    cut_vec3_t v = normal.cross(u);
    if (v.length() > 0.0f) {
        v.normalise();
    }
    data.origin = origin;
    data.axis_u = u;
    data.axis_v = v;
    for (cut_poly_t& poly : data.polys) {
        poly.pts.resize(poly.front.size());
        for (std::size_t i = 0; i < poly.front.size(); ++i) {
            const cut_vec3_t& p = front.vexs[std::size_t(poly.front[i])];
            poly.pts[i] = cut_pt2_t{getCoord(p, origin, u), getCoord(p, origin, v)};
        }
    }
}

// Without segments data is left untouched and no caps follow. Otherwise the order matters:
// linkPolys needs the adjacency, linkUnclosedPaths needs its leftovers, and genPoint2 needs the
// finished loops.
void Seg2Poly::genPolys(const cut_in_mesh_t& in, const cut_out_mesh_t& front, const cut_vec3_t& normal,
    cut_info_t& info, cut_poly_data_t& data)
{
    if (info.segs.empty()) {
        return;
    }
    findAdjacents(in);
    std::vector<Path> open;
    linkPolys(info, open, data.polys);
    linkUnclosedPaths(front, info.segs, open, data.polys);
    genPoint2(front, normal, data);
}

// ---- Nesting --------------------------------------------------------------

namespace {

namespace bg = boost::geometry;
using Point2 = bg::model::d2::point_xy<double>;
using Ring = bg::model::ring<Point2>; // clockwise, closed

// Shoelace sum over a closed loop, so no wrap-around term is needed. For the square (0,0), (1,0),
// (1,1), (0,1), (0,0) the terms are 0, -2, 0 and 0, giving an area of 1. fabs removes the turning
// direction.
double polyArea(const cut_poly_t& p)
{
    if (p.pts.size() < 4) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t k = 1; k < p.pts.size(); ++k) {
        sum += (p.pts[k - 1].x + p.pts[k].x) * (p.pts[k - 1].y - p.pts[k].y);
    }
    return std::fabs(0.5 * sum);
}

Ring toRing(const cut_poly_t& p)
{
    Ring r;
    for (const cut_pt2_t& q : p.pts) {
        r.push_back(Point2(q.x, q.y));
    }
    // The loops turn either way; the test wants the geometric answer.
    bg::correct(r);
    return r;
}

} // namespace

// P is the child's box and Q the parent's. The box test is cheap and spares the polygon test for
// pairs that can't nest. covered_by also accepts a child that touches the parent's border.
bool PartPolys::isParent(const std::vector<cut_poly_t>& polys, std::int32_t parent, std::int32_t child) const
{
    const cut_aabb_t& P = aabbs[std::size_t(child)];
    const cut_aabb_t& Q = aabbs[std::size_t(parent)];
    if (!(P.min_x >= Q.min_x && Q.max_x >= P.max_x && P.min_y >= Q.min_y && Q.max_y >= P.max_y)) {
        return false;
    }
    return bg::covered_by(toRing(polys[std::size_t(child)]), toRing(polys[std::size_t(parent)]));
}

// A part is an outer loop followed by its direct holes. A loop inside a hole is solid again, so it
// starts a part of its own. For loop 0 around 1 around 2, part {2} is added first and then {0, 1}.
void PartPolys::tree2parts(std::int32_t root, std::vector<std::vector<std::int32_t>>& parts)
{
    std::vector<std::int32_t> part{root};
    for (const std::int32_t c : children[std::size_t(root)]) {
        part.push_back(c);
        for (const std::int32_t g : children[std::size_t(c)]) {
            tree2parts(g, parts);
        }
    }
    parts.push_back(std::move(part));
}

void PartPolys::tree2parts(std::vector<std::vector<std::int32_t>>& parts)
{
    for (std::size_t r = 0; r < parents.size(); ++r) {
        if (parents[r] < 0) {
            tree2parts(static_cast<std::int32_t>(r), parts);
        }
    }
}

// Finds the smallest loop around each loop and turns the resulting trees into parts. The members
// are working storage for one call and are emptied at the end.
void PartPolys::genParts(const std::vector<cut_poly_t>& polys, std::vector<std::vector<std::int32_t>>& parts)
{
    const std::size_t n = polys.size();
    idx_areas.clear();
    for (std::size_t i = 0; i < n; ++i) {
        idx_areas.push_back(idx_area_t{static_cast<std::int32_t>(i), polyArea(polys[i])});
    }
    // Ascending area makes the first container found the tightest one. The stable sort keeps loops
    // of equal area in index order, so results are repeatable.
    std::stable_sort(idx_areas.begin(), idx_areas.end(),
        [](const idx_area_t& a, const idx_area_t& b) { return a.area < b.area; });
    // The boxes start inside out, so the first point sets all four sides.
    aabbs.assign(n, cut_aabb_t{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX});
    for (std::size_t i = 0; i < n; ++i) {
        for (const cut_pt2_t& p : polys[i].pts) {
            cut_aabb_t& b = aabbs[i];
            b.min_x = std::min(b.min_x, p.x);
            b.min_y = std::min(b.min_y, p.y);
            b.max_x = std::max(b.max_x, p.x);
            b.max_y = std::max(b.max_y, p.y);
        }
    }
    parents.assign(n, -1);
    // The search looks only at later entries, so parent links run one way along the sorted list
    // and can't form a cycle. For nested areas 1, 4 and 9, the loop of 1 gets the loop of 4 as
    // parent and stops before 9.
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            if (isParent(polys, idx_areas[b].idx, idx_areas[a].idx)) {
                parents[std::size_t(idx_areas[a].idx)] = idx_areas[b].idx;
                break;
            }
        }
    }
    children.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        if (parents[i] >= 0) {
            children[std::size_t(parents[i])].push_back(static_cast<std::int32_t>(i));
        }
    }
    tree2parts(parts);
    idx_areas.clear();
    aabbs.clear();
    parents.clear();
    children.clear();
}

// ---- Caps -----------------------------------------------------------------

Poly2Tri::Poly2Tri(unsigned windingRule) : tess(windingRule) {}

// Triangulates one outer loop with its holes. tris, front_idxs and back_idxs stay filled for
// insertIndexs and are emptied at the start of the next call.
void Poly2Tri::triangulate(const std::vector<cut_poly_t>& polys, const std::vector<std::int32_t>& part,
    cut_out_mesh_t& front, cut_out_mesh_t& back)
{
    front_idxs.clear();
    back_idxs.clear();
    tris.clear();
    for (const std::int32_t pi : part) {
        const cut_poly_t& poly = polys[std::size_t(pi)];
        // The repeated last entry is skipped, because a GLU contour closes itself.
        for (std::size_t e = 0; e + 1 < poly.front.size(); ++e) {
            front_idxs.push_back(poly.front[e]);
            back_idxs.push_back(static_cast<std::uint32_t>(poly.back[e]));
            const cut_vec3_t& p = front.vexs[std::size_t(poly.front[e])];
            coords.insert(coords.end(), {double(p.x), double(p.y), double(p.z)});
        }
        // Ends are running totals: loops of 4 and 3 points give 4 and 7.
        contour_ends.push_back(static_cast<int>(front_idxs.size()));
    }
    std::vector<double> created;
    tess.getIndex(coords.data(), static_cast<int>(front_idxs.size()), contour_ends, created, tris);
    if (!created.empty()) {
        procNewVexs(created, front, back);
    }
    // procNewVexs reads coords, so they can't be cleared any earlier.
    coords.clear();
    contour_ends.clear();
}

// Gives points created by the tessellator a vertex in both halves and renumbers tris to match.
// Entries of tris below count refer to input points, and the others to created points.
void Poly2Tri::procNewVexs(const std::vector<double>& created, cut_out_mesh_t& front, cut_out_mesh_t& back)
{
    const int count = static_cast<int>(front_idxs.size());
    std::unordered_map<cut_vec3_t, int, vec3_hash_t> known;
    for (int i = 0; i < count; ++i) {
        // Created points are compared as floats, the precision the meshes store, so one that
        // rounds onto an existing point reuses it.
        known.emplace(cut_vec3_t{float(coords[3 * std::size_t(i)]), float(coords[3 * std::size_t(i) + 1]),
                          float(coords[3 * std::size_t(i) + 2])},
            i);
    }
    std::vector<int> number(created.size() / 3);
    for (std::size_t k = 0; k < number.size(); ++k) {
        const cut_vec3_t p{float(created[3 * k]), float(created[3 * k + 1]), float(created[3 * k + 2])};
        const auto it = known.find(p);
        if (it != known.end()) {
            number[k] = it->second;
            continue;
        }
        const int id = static_cast<int>(front_idxs.size());
        // The new vertex usually has different numbers in the two meshes, so both are recorded
        // before the pushes change the sizes.
        front_idxs.push_back(static_cast<std::int32_t>(front.vexs.size()));
        back_idxs.push_back(static_cast<std::uint32_t>(back.vexs.size()));
        front.vexs.push_back(p);
        back.vexs.push_back(p);
        known.emplace(p, id);
        number[k] = id;
    }
    // With count = 7, an entry of 8 means created point 1 and becomes number[1].
    for (int& t : tris) {
        if (t >= count) {
            t = number[std::size_t(t - count)];
        }
    }
}

void Poly2Tri::insertIndexs(cut_out_mesh_t& front, cut_out_mesh_t& back)
{
    const std::size_t n = tris.size();
    back.indexs.reserve(back.indexs.size() + n);
    front.indexs.reserve(front.indexs.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        back.indexs.push_back(back_idxs[std::size_t(tris[i])]);
    }
    // Walking the list backwards reverses the winding, so the two caps face opposite ways.
    // Triangles 0, 1, 2 and 3, 4, 5 become 5, 4, 3 and 2, 1, 0, which are still groups of three.
    for (std::size_t i = n; i-- > 0;) {
        front.indexs.push_back(static_cast<std::uint32_t>(front_idxs[std::size_t(tris[i])]));
    }
}

// insertIndexs has to follow each triangulate, because the next part overwrites the lists.
void Poly2Tri::genTris(const cut_poly_data_t& data, const std::vector<std::vector<std::int32_t>>& parts,
    cut_out_mesh_t& front, cut_out_mesh_t& back)
{
    for (const auto& part : parts) {
        triangulate(data.polys, part, front, back);
        insertIndexs(front, back);
    }
}

// ---- Driver ---------------------------------------------------------------

void PlaneCut::setCallBack(CallBack fn, void* user, std::int32_t begin, std::int32_t end)
{
    call_back = std::move(fn);
    user_data = user;
    progress_begin = begin;
    progress_end = end;
}

// Maps a fraction of the work into the caller's range, dropping decimals. With a range of 10 to
// 50, 0.3 reports 10 + 12 = 22.
void PlaneCut::callBack(float fraction) const
{
    if (call_back) {
        const float span = static_cast<float>(progress_end - progress_begin) * fraction;
        call_back(progress_begin + static_cast<std::int32_t>(span), user_data);
    }
}

void PlaneCut::clearInfo(cut_info_t& info)
{
    info.face_segs.clear();
    info.segs.clear();
}

// Front receives the side that normal points to. The inner blocks free a stage's working storage
// before the next one starts.
void PlaneCut::cutMesh(const cut_in_mesh_t& in, const cut_vec3_t& point, const cut_vec3_t& normal, cut_out_mesh_t& front,
    cut_out_mesh_t& back)
{
    cut_info_t info;
    {
        PlaneSplit split;
        split.splitMesh(in, point, normal, front, back, info);
    }
    callBack(0.3f);
    cut_poly_data_t data;
    {
        Seg2Poly linker;
        linker.genPolys(in, front, normal, info, data);
    }
    clearInfo(info);
    callBack(0.6f);
    std::vector<std::vector<std::int32_t>> parts;
    {
        PartPolys nesting;
        nesting.genParts(data.polys, parts);
    }
    callBack(0.8f);
    // Under the odd rule a point inside an outer loop and its hole is enclosed twice and stays
    // empty, whichever way the loops turn.
    Poly2Tri caps(GLU_TESS_WINDING_ODD);
    caps.genTris(data, parts, front, back);
    callBack(1.0f);
}

} // namespace graph
