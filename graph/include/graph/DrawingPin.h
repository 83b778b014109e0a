#pragma once

// Two marks on a model's surface: the facet picked in facet-picking mode,
// and the pin that stands on a picked point along the surface normal (the
// edit manager turns a model so that the pinned face lies on the plate).

#include <memory>

#include "bramesh/Matrix4.h"
#include "bramesh/Triangle.h"
#include "bramesh/Vector3.h"

namespace bramesh {
class Mesh;
}

namespace graph {

class MeshModel;
class Model;
class RenderMesh;

class VisualTriangle : public bramesh::Triangle
{
public:
    VisualTriangle() : bramesh::Triangle(bramesh::Vector3(), bramesh::Vector3(), bramesh::Vector3()) {}

    void setTriangle(const bramesh::Triangle& triangle);
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }
    const std::shared_ptr<MeshModel>& model() const { return m_model; }
    void setModel(std::shared_ptr<MeshModel> model) { m_model = std::move(model); }

private:
    bool m_shown = true;
    std::shared_ptr<MeshModel> m_model;
};

class DrawingPin
{
public:
    DrawingPin();
    ~DrawingPin();

    void setMesh(const std::shared_ptr<bramesh::Mesh>& mesh);
    // Stands the pin at position along direction (kept as passed).
    void update(const bramesh::Vector3& position, const bramesh::Vector3& direction,
                const std::shared_ptr<Model>& model);
    void setModel(const std::shared_ptr<Model>& model) { m_model = model; }
    const std::shared_ptr<Model>& model() const { return m_model; }
    const bramesh::Vector3& position() const { return m_position; }
    const bramesh::Vector3& direction() const { return m_direction; }
    const bramesh::Matrix4& transform() const { return m_transform; }
    bool isVisible() const { return m_model != nullptr; }
    bool hasMesh() const;
    // GUI thread, view's context current.
    void render();

private:
    bramesh::Vector3 m_position;
    bramesh::Vector3 m_direction{0.0f, 0.0f, 1.0f};
    bramesh::Matrix4 m_transform = bramesh::Matrix4::identity;
    std::shared_ptr<RenderMesh> m_mesh;
    std::shared_ptr<Model> m_model;
};

} // namespace graph
