#pragma once

// Ball tree over the colour points of one grid column: answers "is a point
// within r of p" and "colour of the nearest point within r" (also with an
// inner and an outer radius). Queries are const and thread-safe once built.

#include "color/BlockArray.h"
#include "color/ColorPoint.h"
#include "color/GetMinSphere.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ambrine {

struct color_point_tree_node_t {
    ColorPos3i center;
    uint32_t radius = 0; // bit 31: leaf
    int32_t left = 0;    // leaf: first point; parent: first child node
    int32_t right = 0;   // leaf: one past the last point; parent: second child node
};

struct color_point_find_ret_t {
    int32_t state = 0; // 0 nothing yet, 1 within the inner radius, 2 only within the outer
};

class ColorPointTree {
public:
    static constexpr uint32_t LeafFlag = 0x80000000u;
    static constexpr int32_t MaxLeafPoints = 32;

    std::vector<color_point_tree_node_t> nodes; // post-order; root last
    std::vector<color_point_t> points;
    std::unique_ptr<BlockArray<color_point_t, 15>> extra_points;
    GetMinSphere sphere;

    ColorPointTree() = default;
    ColorPointTree(ColorPointTree&&) noexcept = default;
    ColorPointTree& operator=(ColorPointTree&&) noexcept = default;
    ColorPointTree(const ColorPointTree& other);
    ColorPointTree& operator=(const ColorPointTree& other);

    void add_point(const color_point_t& p);
    // Once, after the last add_point.
    void build_tree();
    // In place of build_tree for a tree asked only find_color: whether
    // points lie within a radius does not depend on the tree's shape, so
    // spheres around boxes split at the median stand in for the minimal
    // spheres, at a fraction of the cost. find_nearest_color would still be
    // right but could pick another of two equally near points.
    void build_presence_tree();

    bool find_color(const ColorPos3i& p, int32_t r) const;
    // 1 within r1, else 2 within r2, else 0.
    int32_t find_color(const ColorPos3i& p, int32_t r1, int32_t r2) const;
    bool find_nearest_color(const ColorPos3i& p, int32_t r, uint32_t& color) const;
    // 1 with color of the nearest within r1; 2 (color untouched) when only r2 holds points; 0.
    int32_t find_nearest_color(const ColorPos3i& p, int32_t r1, int32_t r2, uint32_t& color) const;

private:
    const color_point_tree_node_t& root() const { return nodes.back(); }
    // A node's children, the nearer centre first, with their squared distances.
    struct Children {
        const color_point_tree_node_t* nearNode;
        const color_point_tree_node_t* farNode;
        int64_t nearDist;
        int64_t farDist;
    };
    static bool enters(const color_point_tree_node_t& child, int64_t d2, int64_t reach);
    Children orderChildren(const color_point_tree_node_t& node, const ColorPos3i& p) const;

    bool find_color(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r) const;
    int32_t find_color(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r1, int32_t r2) const;
    bool find_color_leaf(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r) const;
    int32_t find_color_leaf(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r1, int32_t r2) const;
    int32_t find_color_child(const color_point_tree_node_t& node, int64_t d2, const ColorPos3i& p, int32_t r1,
                             int32_t r2) const;
    void find_nearest(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t& best, int32_t& dist) const;
    void find_nearest(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r1, int32_t r2,
                      int32_t& dist, uint32_t& color, color_point_find_ret_t& ret) const;
    void find_nearest_leaf(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t& best,
                           int32_t& dist) const;
    void find_nearest_leaf(const color_point_tree_node_t& node, const ColorPos3i& p, int32_t r1, int32_t r2,
                           int32_t& dist, uint32_t& color, color_point_find_ret_t& ret) const;

    void gather_points();
    int32_t insert_box_node(int32_t begin, int32_t end, bool isRoot);
    int32_t insert_leaf_node(int32_t begin, int32_t end, bool isRoot);
    int32_t insert_parent_node(int32_t begin, int32_t end, bool isRoot);
    int32_t insert_child(int32_t begin, int32_t end);
};

} // namespace Ambrine
