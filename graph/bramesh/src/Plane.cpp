#include "bramesh/Plane.h"

namespace bramesh {

Vector3 Plane::projectVector(const Vector3& v) const
{
    // (I - n n^T) v, row by row, as the matrix form the callers were tuned on.
    const Vector3& n = normal;
    return {(1.0f - n.x * n.x) * v.x + (-n.x * n.y) * v.y + (-n.x * n.z) * v.z,
            (-n.y * n.x) * v.x + (1.0f - n.y * n.y) * v.y + (-n.y * n.z) * v.z,
            (-n.z * n.x) * v.x + (-n.z * n.y) * v.y + (1.0f - n.z * n.z) * v.z};
}

} // namespace bramesh
