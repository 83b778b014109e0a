#pragma once

// The eye and the projection of the 3D view. The camera gives the view
// matrix; the frustum gives the projection (perspective or orthographic)
// followed by a zoom-and-pan matrix that acts in normalised device
// coordinates. Viewport points are pixels from the bottom-left corner.

#include <cstdint>

#include "bramesh/Matrix4.h"
#include "bramesh/Rect.h"
#include "bramesh/Vector3.h"
#include "graph/Types.h"

namespace graph {

class Camera
{
public:
    Camera(const bramesh::Vector3& position, const bramesh::Vector3& target, const bramesh::Vector3& up);

    void setPosition(const bramesh::Vector3& position);
    const bramesh::Vector3& position() const { return m_position; }
    const bramesh::Vector3& target() const { return m_target; }
    const bramesh::Vector3& up() const { return m_up; }
    const bramesh::Matrix4& getViewMatrix() const { return m_viewMatrix; }

private:
    bramesh::Vector3 m_position;
    bramesh::Vector3 m_target;
    bramesh::Vector3 m_up;
    bramesh::Matrix4 m_viewMatrix;
};

class Frustum
{
public:
    // cot(22.5 degrees): the near distance of a 45-degree vertical view
    // whose near window is 2 high.
    static const float ctan225;

    explicit Frustum(ProjectionMode mode);

    void setProjectMode(ProjectionMode mode);
    ProjectionMode projectMode() const { return m_mode; }
    // A size without area (or not finite) is ignored: the matrices would
    // not be finite.
    void setWindowSize(float width, float height);
    void setFar(float far);
    // viewAdjust times the projection, 16 doubles in OpenGL column order.
    void projectMatrix(double* out) const;
    void translate(float x0, float y0, float x1, float y1);
    void mouseScale(float x, float y, float factor);
    // A rectangle without area leaves the view as it is.
    void zoomToFit(const bramesh::Rect& rect);

    bool isDirty() const { return m_dirty; }
    float left() const { return m_left; }
    float right() const { return m_right; }
    float bottom() const { return m_bottom; }
    float top() const { return m_top; }
    float nearDistance() const { return m_near; }
    float farDistance() const { return m_far; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    const bramesh::Matrix4& viewAdjust() const { return m_viewAdjust; }
    // The projection without the view adjustment (recomputed when dirty).
    const bramesh::Matrix4& projection() const;

private:
    void adjust(const bramesh::Matrix4& m);
    bool hasWindow() const;

    mutable bool m_dirty = false;
    ProjectionMode m_mode;
    float m_left = 1.0f;
    float m_right = 1.0f;
    float m_bottom = 1.0f;
    float m_top = 1.0f;
    float m_near = 0.1f;
    float m_far = 1.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    mutable bramesh::Matrix4 m_projection = bramesh::Matrix4::identity;
    bramesh::Matrix4 m_viewAdjust = bramesh::Matrix4::identity;
};

} // namespace graph
