/*
 * Builds the camera's view matrix and the frustum's projection, which is cached and rebuilt only
 * when marked dirty. Panning and zooming leave the camera alone: they accumulate in a separate
 * matrix that projectMatrix applies after the projection, in normalised screen coordinates from -1
 * to 1.
 */
#include "graph/Camera.h"

#include <algorithm>
#include <cmath>

#include "graph/PublicFunc.h"

namespace graph {

namespace {

bramesh::Matrix4 translation(float x, float y, float z)
{
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

bramesh::Matrix4 scaling(float x, float y, float z)
{
    return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
}

} // namespace

Camera::Camera(const bramesh::Vector3& position, const bramesh::Vector3& target, const bramesh::Vector3& up)
    : m_position(position), m_target(target), m_up(up)
{
    m_viewMatrix.lookAt(m_position, m_target, m_up);
}

void Camera::setPosition(const bramesh::Vector3& position)
{
    m_viewMatrix.lookAt(position, m_target, m_up);
    m_position = position;
}

// The cotangent of 22.5 degrees, about 2.414. As the near distance with top and bottom at 1 and
// -1, it gives a vertical field of view of 45 degrees.
const float Frustum::ctan225 = 1.0f / std::tan(0.3926990817f);

Frustum::Frustum(ProjectionMode mode) : m_mode(mode) {}

void Frustum::setProjectMode(ProjectionMode mode)
{
    m_mode = mode;
    m_dirty = true;
}

void Frustum::setWindowSize(float width, float height)
{
    // The negated comparisons also reject NaN; a refused size keeps the previous window.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height))
        return;
    m_width = width;
    m_height = height;
    // The height is fixed at 2 and the width follows the aspect: 1600 x 800 gives -2 to 2.
    m_left = -width / height;
    m_right = width / height;
    m_bottom = -1.0f;
    m_top = 1.0f;
    m_near = ctan225;
    m_dirty = true;
}

void Frustum::setFar(float far)
{
    if (far != m_far || std::isnan(far) || std::isnan(m_far)) {
        m_far = far;
        m_dirty = true;
    }
}

const bramesh::Matrix4& Frustum::projection() const
{
    if (!m_dirty)
        return m_projection;
    // Both modes divide by f - n, so far must differ from near.
    const float l = m_left, r = m_right, b = m_bottom, t = m_top, n = m_near, f = m_far;
    bramesh::Matrix4 p = bramesh::Matrix4::identity;
    if (m_mode == ProjectionMode::Perspective) {
        p[0][0] = 2 * n / (r - l);
        p[0][2] = (r + l) / (r - l);
        p[1][1] = 2 * n / (t - b);
        p[1][2] = (t + b) / (t - b);
        p[2][2] = -(f + n) / (f - n);
        p[2][3] = -2 * f * n / (f - n);
        // Puts -z into w, so the later division shrinks things with distance.
        p[3][2] = -1;
        p[3][3] = 0;
    } else if (m_mode == ProjectionMode::Orthographic) {
        p[0][0] = 2 / (r - l);
        p[0][3] = -(r + l) / (r - l);
        p[1][1] = 2 / (t - b);
        p[1][3] = -(t + b) / (t - b);
        p[2][2] = -2 / (f - n);
        p[2][3] = -(f + n) / (f - n);
        p[3][3] = 1;
    }
    m_projection = p;
    m_dirty = false;
    return m_projection;
}

void Frustum::projectMatrix(double* out) const
{
    PublicFunc::toGLMatrix(m_viewAdjust * projection(), out);
}

bool Frustum::hasWindow() const
{
    return m_width > 0.0f && m_height > 0.0f;
}

void Frustum::adjust(const bramesh::Matrix4& m)
{
    // The new step goes on the left, so it acts on the picture as already panned and zoomed.
    m_viewAdjust = m * m_viewAdjust;
    m_dirty = true;
}

void Frustum::translate(float x0, float y0, float x1, float y1)
{
    if (!hasWindow())
        return;
    // Window pixels become a range of 2: dragging 250 across a width of 1000 shifts by 0.5.
    adjust(translation(2 * (x1 - x0) / m_width, 2 * (y1 - y0) / m_height, 0));
}

void Frustum::mouseScale(float x, float y, float factor)
{
    if (!hasWindow())
        return;
    const float px = 2 * x / m_width - 1;
    const float py = 2 * y / m_height - 1;
    // Read right to left: move the cursor point to the origin, scale, move back, so that point
    // stays put. At x = 750 of 1000, px is 0.5 and remains 0.5 under any factor.
    adjust(translation(px, py, 0) * scaling(factor, factor, 1) * translation(-px, -py, 0));
}

void Frustum::zoomToFit(const bramesh::Rect& rect)
{
    const bramesh::Vector2 size = rect.getSize();
    // No area, no window or a reversed rectangle: the scale would be
    // infinite or negative.
    if (!hasWindow() || !(size.x > 0.0f) || !(size.y > 0.0f))
        return;
    const bramesh::Vector2 c = rect.getCenter();
    const float nx = 2 * c.x / m_width - 1;
    const float ny = 2 * c.y / m_height - 1;
    // The smaller ratio keeps the whole rectangle visible: 200 x 400 in a 1000 x 800 window gives
    // min(5, 2) = 2.
    const float s = std::min(m_width / size.x, m_height / size.y);
    if (!std::isfinite(s) || !std::isfinite(nx) || !std::isfinite(ny))
        return;
    // Centring comes first; scaling first would leave the centre off by the unscaled offset.
    adjust(scaling(s, s, 1) * translation(-nx, -ny, 0));
}

} // namespace graph
