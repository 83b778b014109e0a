/*
 * Keeps three corners and a normal that is recomputed whenever the corners are set or transformed.
 */
#include "bramesh/Triangle.h"

#include <cassert>

#include "bramesh/Matrix4.h"

namespace bramesh {

Triangle::Triangle(const Vector3& v0, const Vector3& v1, const Vector3& v2)
    : m_vertices{v0, v1, v2}
{
    calculateNormal();
}

void Triangle::calculateNormal()
{
    // The edges run 0 to 1 and 1 to 2, so corners listed counter-clockwise give a normal facing
    // the viewer.
    const Vector3 a = m_vertices[1] - m_vertices[0];
    const Vector3 b = m_vertices[2] - m_vertices[1];
    m_normal = a.cross(b);
    m_normal.normalise();
}

const Vector3& Triangle::getVertex(int index) const
{
    assert(index < 3 && index >= 0);
    return m_vertices[index];
}

void Triangle::transform(const Matrix4& matrix)
{
    for (Vector3& v : m_vertices)
        v = matrix * v;
    calculateNormal();
}

} // namespace bramesh
