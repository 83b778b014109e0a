#pragma once

// One triangle by value: its unit normal, then its three corners in the
// winding order of the face they came from. The normal always follows the
// corners.

#include "bramesh/Vector3.h"

namespace bramesh {

class Matrix4;

class Triangle
{
public:
    // All zero.
    Triangle() = default;
    Triangle(const Vector3& v0, const Vector3& v1, const Vector3& v2);

    // (v1 - v0) x (v2 - v1), normalised and snapped; zero when degenerate.
    void calculateNormal();
    // Precondition: 0 <= index < 3.
    const Vector3& getVertex(int index) const;
    const Vector3& getNormal() const { return m_normal; }
    // Moves the corners as points and recomputes the normal, so a mirror
    // flips it.
    void transform(const Matrix4& matrix);

protected: // derived facet records fill these directly
    Vector3 m_normal;
    Vector3 m_vertices[3];
};

} // namespace bramesh
