#pragma once

// The layer contours of one SLC file prepared for the view: the stack's box
// and, per layer, a tree of polygons (outer contour with its holes) with
// boxes that the slice-contour model's picks walk. Display lists belong to
// the GL layer.

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/GLWrapper.h"

#include "bramesh/AABB.h"
#include "bramesh/SlcParser.h"
#include "graph/Types.h"

struct GLUtesselator;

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

// What one display list held: a vertex buffer of position and normal per
// vertex, drawn as one primitive kind.
struct SlcDrawList
{
    unsigned int buffer = 0;
    int count = 0;
    unsigned int mode = 0;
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

    // --- drawing (view's context current) -----------------------------------
    // Builds the lists of the stored display mode when there are none, then
    // draws them with the program the caller bound.
    void render();
    // 0 on success, else the OpenGL error; GL_OUT_OF_MEMORY marks the data
    // unrenderable and throws bad_alloc.
    std::uint32_t updateDisplayMode(DisplayMode mode);
    void renderForImage();
    void clearImageCache();
    DisplayMode displayMode() const { return m_displayMode; }
    const std::vector<SlcDrawList>& displayLists() const { return m_displayLists; }
    const std::vector<SlcDrawList>& imageLists() const { return m_imageLists; }
    std::uint32_t generateShaderList(std::vector<SlcDrawList>& lists, float precision);
    std::uint32_t generatePointList(std::vector<SlcDrawList>& lists, float precision);
    std::uint32_t generateWireframeList(std::vector<SlcDrawList>& lists, float precision);
    // Layers the lists draw at a precision: every step-th and the last.
    std::vector<int> drawnLayers(float precision) const;
    std::uint32_t layerStep(float precision) const;

    void makeSortedLayerPolygon(LayerPolygon& out, int layer) const;
    void makeLayerPolygonTree(const LayerPolygon& sorted, int layer);
    // The child contour lies within the candidate's box and is covered by
    // the candidate contour as a polygon.
    bool isParent(const LayerPolygon& sorted, int layer, int candidate, int child) const;

private:
    void makePolygons();
    void createTessellator();
    void noteGroup();
    void deleteLists(std::vector<SlcDrawList>& lists);
    void drawLists(const std::vector<SlcDrawList>& lists) const;
    std::uint32_t procError(int code, std::vector<SlcDrawList>& lists);
    std::uint32_t generateLineOrPointList(std::vector<SlcDrawList>& lists, float precision, bool loops);
    void renderSurface(const bramesh::SlcLayer& contours, std::vector<double>& scratch, float z, bool top,
                       std::vector<float>& out);
    void renderSide(const bramesh::SlcLayer& contours, float height, float base, std::vector<float>& out);

    bool m_unrenderable = false;
    bramesh::AABB m_box;
    std::shared_ptr<bramesh::slc_data_t> m_data;
    std::vector<LayerPolygons> m_layerPolygons;
    DisplayMode m_displayMode = DisplayMode::Faces;
    std::vector<SlcDrawList> m_displayLists;
    std::vector<SlcDrawList> m_imageLists;
    GLUtesselator* m_tessellator = nullptr;
    GLShareGroup m_glGroup; // share group of the lists
};

} // namespace graph
