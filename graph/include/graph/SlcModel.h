#pragma once

// The model kind for sliced contour data: a stack of layers of closed 2D
// contours. Counter-clockwise contours are outer boundaries, clockwise ones
// holes. No surface mesh, repair or facet editing.

#include <memory>

#include "bramesh/Plane.h"

#include "graph/Model.h"

namespace graph {

class RenderSlcData;
struct AABB2f;

class SlcModel : public Model
{
public:
    SlcModel();
    SlcModel(const SlcModel& other);
    ~SlcModel() override;

    std::shared_ptr<Model> duplicate() const override;
    // Throws std::invalid_argument for null data. The first aabb() afterwards
    // returns the data's untransformed box.
    void setData(const std::shared_ptr<RenderSlcData>& data);
    const std::shared_ptr<RenderSlcData>& data() const { return m_data; }
    bool isUnrenderable() const override;

    // Drawn only for pictures and outlines: the live passes draw nothing.
    using Model::renderForImage;
    using Model::renderForStencil;
    void renderForImage(float opacity) override;
    void renderForStencil(const Color& color, float opacity) override;
    void updateDisplayMode(DisplayMode mode) override;
    void clearImageCache() override;

    const bramesh::AABB& aabb() const override;
    bramesh::AABB calcAABB() const;
    bramesh::AABB calcAABB(const bramesh::Matrix4& m) const;
    bramesh::Vector3 modelCenter() const override;
    bramesh::Rect projectRect(const bramesh::Matrix4& view, const double* projection,
                              const int* viewport) const override;
    bool planeIntersect(bramesh::Plane plane) override { return true; }
    bool pointPick(PickInfo& info, const bramesh::Ray& ray, FixMode mode) override;
    bool rectanglePick(std::vector<PickInfo>& picks, const bramesh::Vector2& corner1, const bramesh::Vector2& corner2,
                       const bramesh::Matrix4& view, const double* projection, const int* viewport) override;
    bool isPointInPolygons(const bramesh::Vector2& p, int layer) const;
    bool isIntersectLayerAABB(const bramesh::Vector2& low, const bramesh::Vector2& high, const double* modelView,
                              const double* projection, const int* viewport, const AABB2f& box, int layer) const;
    // Contour areas times the layer thickness; hole contours subtract.
    void updateVolume(ProgressCallback progress, void* user) override;
    bool hasMarkedFacet() override { return false; }
    bool isModelRepaired() override { return false; }
    bool updateMeshData(bool& changed, ProgressCallback progress, void* user) override { return false; }

private:
    float layerZ(int layer) const;

    std::shared_ptr<RenderSlcData> m_data;
};

} // namespace graph
