/*
 * Holds a pin's render mesh and computes the transform that places it, from a position and a
 * direction measured against the +Z axis.
 */
#include "graph/DrawingPin.h"

#include <cmath>

#include "bramesh/Matrix3.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"

namespace graph {

void VisualTriangle::setTriangle(const bramesh::Triangle& triangle)
{
    m_normal = triangle.getNormal();
    for (int i = 0; i < 3; ++i)
        m_vertices[i] = triangle.getVertex(i);
}

DrawingPin::DrawingPin() = default;
DrawingPin::~DrawingPin() = default;

void DrawingPin::setMesh(const std::shared_ptr<bramesh::Mesh>& mesh)
{
    // A null mesh removes the current one, after which hasMesh is false.
    if (!mesh) {
        m_mesh.reset();
        return;
    }
    auto render = std::make_shared<RenderMesh>("drawingpin");
    render->fromMesh(mesh);
    m_mesh = std::move(render);
}

bool DrawingPin::hasMesh() const
{
    return m_mesh && !m_mesh->vertices().empty();
}

void DrawingPin::update(const bramesh::Vector3& position, const bramesh::Vector3& direction,
                        const std::shared_ptr<Model>& model)
{
    m_position = position;
    m_direction = direction;
    m_model = model;
    bramesh::Vector3 d = direction;
    const float length = d.length();
    // A zero direction stays zero instead of being divided by its length.
    if (length > 0.0f)
        d = d * (1.0f / length);
    // Snaps tiny rounding errors away: 0.9999995 becomes 1 and 0.0000005 becomes 0, so a direction
    // along an axis is exact.
    for (float* c : {&d.x, &d.y, &d.z}) {
        if (*c > 0.999999f)
            *c = 1.0f;
        else if (*c < -0.999999f)
            *c = -1.0f;
        else if (std::fabs(*c) < 0.000001f)
            *c = 0.0f;
    }
    bramesh::Matrix3 r;
    r.makeupMatrix(bramesh::Vector3(0.0f, 0.0f, 1.0f), d);
    m_transform = bramesh::Matrix4(r);
    // The translation goes into the fourth column, after the assignment above has replaced the
    // whole matrix.
    m_transform[0][3] = position.x;
    m_transform[1][3] = position.y;
    m_transform[2][3] = position.z;
}

} // namespace graph
