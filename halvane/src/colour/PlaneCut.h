/*
 * Declares the data and the stages of a plane cut. Vertex numbers tie them together: a cut point
 * has one number in the front mesh and another in the back mesh, and both travel from cut_seg_t
 * through cut_poly_t to the caps. PlaneCut is the entry point and creates the stage objects for
 * one cut at a time. Input arrays are borrowed, while results go into vectors supplied by the
 * caller.
 */
#pragma once

// Plane cut of a closed triangle mesh: both halves, the cross-section
// loops and the caps that close each half.

#include "CapTessellator.h"
#include "CutVector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace graph {

// Borrowed arrays, which must stay alive for the whole cut. The indices are read without range
// checks, so they must lie between 0 and vex_num - 1.
struct cut_in_mesh_t {
    std::uint32_t vex_num = 0;
    std::uint32_t face_num = 0;
    const cut_vec3_t* vexs = nullptr;
    const std::int32_t* indexs = nullptr; // three per face
};

struct cut_out_mesh_t {
    std::vector<cut_vec3_t> vexs;
    std::vector<std::uint32_t> indexs;
};

// Where the plane crosses one input face. The front_ numbers belong to the front mesh and the
// back_ numbers to the back mesh; both starts are the same point in space, and so are both ends.
struct cut_seg_t {
    std::int32_t face = 0;
    std::int32_t front_start = 0;
    std::int32_t front_end = 0;
    std::int32_t back_start = 0;
    std::int32_t back_end = 0;
};

// face_segs leads from an input face to its position in segs. Faces that weren't split have no
// entry.
struct cut_info_t {
    std::unordered_map<std::int32_t, std::int32_t> face_segs;
    std::vector<cut_seg_t> segs;
};

struct cut_pt2_t {
    double x = 0.0;
    double y = 0.0;
};

// The three lists run in parallel: front[i], back[i] and pts[i] describe the same point. pts is
// empty until genPoint2 has run.
struct cut_poly_t {
    std::vector<std::int32_t> front; // last entry repeats the first
    std::vector<std::int32_t> back;
    std::vector<cut_pt2_t> pts;
};

// The frame in which pts are measured, set only when there is at least one loop.
struct cut_poly_data_t {
    cut_vec3_t origin;
    cut_vec3_t axis_u;
    cut_vec3_t axis_v;
    std::vector<cut_poly_t> polys;
};

struct cut_aabb_t {
    double min_x, min_y, max_x, max_y;
};

// Equal floats hash alike (-0 and +0 too).
struct vec3_hash_t {
    std::size_t operator()(const cut_vec3_t& v) const;
};

using cut_weld_map_t = std::unordered_map<cut_vec3_t, std::int32_t, vec3_hash_t>;

class PlaneSplit {
public:
    void splitMesh(const cut_in_mesh_t& in, const cut_vec3_t& point, const cut_vec3_t& normal,
        cut_out_mesh_t& front, cut_out_mesh_t& back, cut_info_t& info);
    // ib and ic return the welded numbers of b and c.
    static void addFace(std::vector<std::uint32_t>& indexs, cut_weld_map_t& map, const cut_vec3_t& a,
        const cut_vec3_t& b, const cut_vec3_t& c, std::int32_t& ib, std::int32_t& ic);
    static void addFace(std::vector<std::uint32_t>& indexs, cut_weld_map_t& map, const cut_vec3_t& a,
        const cut_vec3_t& b, const cut_vec3_t& c);

private:
    void intersectFace(const cut_in_mesh_t& in, std::int32_t face);

    // Signed distance for each input vertex, valid while splitMesh runs.
    std::vector<float> dists;
    std::vector<std::uint32_t> front_indexs, back_indexs;
    cut_weld_map_t front_map, back_map;
    // Borrowed from the caller of splitMesh and null outside that call.
    cut_info_t* info_ = nullptr;
};

class Seg2Poly {
public:
    void genPolys(const cut_in_mesh_t& in, const cut_out_mesh_t& front, const cut_vec3_t& normal,
        cut_info_t& info, cut_poly_data_t& data);
    void markAdjacent(std::int32_t f, std::int32_t g);
    static double getCoord(const cut_vec3_t& p, const cut_vec3_t& origin, const cut_vec3_t& axis);

private:
    using Path = std::vector<std::int32_t>;
    void findAdjacents(const cut_in_mesh_t& in);
    void linkPolys(const cut_info_t& info, std::vector<Path>& open, std::vector<cut_poly_t>& polys);
    void linkUnclosedPaths(const cut_out_mesh_t& front, const std::vector<cut_seg_t>& segs,
        std::vector<Path>& open, std::vector<cut_poly_t>& polys);
    void genPoint2(const cut_out_mesh_t& front, const cut_vec3_t& normal, cut_poly_data_t& data);

    // Three entries per input face, with -1 for a free slot.
    std::vector<std::int32_t> face_adjs;
};

class PartPolys {
public:
    struct idx_area_t {
        std::int32_t idx;
        double area;
    };
    void genParts(const std::vector<cut_poly_t>& polys, std::vector<std::vector<std::int32_t>>& parts);
    bool isParent(const std::vector<cut_poly_t>& polys, std::int32_t parent, std::int32_t child) const;
    void tree2parts(std::vector<std::vector<std::int32_t>>& parts);

private:
    void tree2parts(std::int32_t root, std::vector<std::vector<std::int32_t>>& parts);

    std::vector<idx_area_t> idx_areas;
    std::vector<cut_aabb_t> aabbs;
    // Index of the directly enclosing loop, or -1 for an outermost one.
    std::vector<std::int32_t> parents;
    std::vector<std::vector<std::int32_t>> children;
};

class Poly2Tri {
public:
    explicit Poly2Tri(unsigned windingRule);
    void genTris(const cut_poly_data_t& data, const std::vector<std::vector<std::int32_t>>& parts,
        cut_out_mesh_t& front, cut_out_mesh_t& back);

private:
    void triangulate(const std::vector<cut_poly_t>& polys, const std::vector<std::int32_t>& part,
        cut_out_mesh_t& front, cut_out_mesh_t& back);
    void procNewVexs(const std::vector<double>& created, cut_out_mesh_t& front, cut_out_mesh_t& back);
    void insertIndexs(cut_out_mesh_t& front, cut_out_mesh_t& back);

    // Both lists lead from the tessellator's point numbers to mesh vertices, so they must keep the
    // same length and order.
    std::vector<std::int32_t> front_idxs;
    std::vector<std::uint32_t> back_idxs;
    std::vector<double> coords;
    std::vector<int> contour_ends;
    // Three point numbers per triangle, local to the current part until insertIndexs translates
    // them.
    std::vector<int> tris;
    CapTessellator tess;
};

class PlaneCut {
public:
    using CallBack = std::function<void(std::int32_t, void*)>;

    PlaneCut() = default;
    void setCallBack(CallBack fn, void* user, std::int32_t begin, std::int32_t end);
    void callBack(float fraction) const;
    void cutMesh(const cut_in_mesh_t& in, const cut_vec3_t& point, const cut_vec3_t& normal,
        cut_out_mesh_t& front, cut_out_mesh_t& back);
    static void clearInfo(cut_info_t& info);

private:
    CallBack call_back;
    void* user_data = nullptr;
    // The default range makes callBack report percentages from 0 to 100.
    std::int32_t progress_begin = 0;
    std::int32_t progress_end = 100;
};

} // namespace graph
