#pragma once

// The layer contours of one SLC file prepared for the view: the stack's box
// and, per layer, a tree of polygons (outer contour with its holes) with
// boxes that the slice-contour model's picks walk. Display lists belong to
// the GL layer.

#include <cstdint>
#include <memory>
#include <vector>

#include "bramesh/AABB.h"

namespace bramesh {
struct slc_data_t;
}

namespace graph {

struct AABB2f
{
    float minX;
    float minY;
    float maxX;
    float maxY;

    static AABB2f empty();
    void merge(const AABB2f& other);
};

struct LayerLoop
{
    std::int32_t index = 0; // the contour's position in its layer
    AABB2f box = AABB2f::empty();
};

struct LayerPolygon
{
    AABB2f box = AABB2f::empty();
    std::vector<LayerLoop> loops; // the first is the outer boundary
};

struct LayerPolygons
{
    AABB2f box = AABB2f::empty();
    std::vector<LayerPolygon> polygons;
};

class RenderSlcData
{
public:
    // Throws std::invalid_argument for null data.
    explicit RenderSlcData(const std::shared_ptr<bramesh::slc_data_t>& data);
    RenderSlcData(const RenderSlcData&) = delete;
    RenderSlcData& operator=(const RenderSlcData&) = delete;
    ~RenderSlcData();

    bool isUnrenderable() const { return m_unrenderable; }
    void setUnrenderable(bool on) { m_unrenderable = on; }
    const bramesh::AABB& box() const { return m_box; }
    const std::shared_ptr<bramesh::slc_data_t>& data() const { return m_data; }
    const std::vector<LayerPolygons>& layerPolygons() const { return m_layerPolygons; }

    void makeSortedLayerPolygon(LayerPolygon& out, int layer) const;
    void makeLayerPolygonTree(const LayerPolygon& sorted, int layer);
    // The child contour lies within the candidate's box and is covered by
    // the candidate contour as a polygon.
    bool isParent(const LayerPolygon& sorted, int layer, int candidate, int child) const;

private:
    void makePolygons();

    bool m_unrenderable = false;
    bramesh::AABB m_box;
    std::shared_ptr<bramesh::slc_data_t> m_data;
    std::vector<LayerPolygons> m_layerPolygons;
};

} // namespace graph
