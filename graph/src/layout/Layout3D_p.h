#pragma once
// Helpers the 3D layout's pass and its floor retry share.

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"

namespace graph::layout3d {

inline constexpr float kTiny = 0.000001f;
// The least gap between support boxes of models the spacing leaves no room
// for: the overlap rule needs them apart, not the spacing apart.
inline constexpr float kNarrowGap = 0.1f;

inline bramesh::Matrix4 translation(const bramesh::Vector3& t)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = t.x;
    m[1][3] = t.y;
    m[2][3] = t.z;
    return m;
}

inline void extendXY(bramesh::AABB& box, float ox, float oy)
{
    box.min.x -= ox;
    box.min.y -= oy;
    box.max.x += ox;
    box.max.y += oy;
}

} // namespace graph::layout3d
