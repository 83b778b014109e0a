#pragma once

// Exact orientation tests on double coordinates. Only the sign is exact;
// callers that need "exactly zero" (coplanar, collinear) read it from here.
namespace meshkernel {

// Sign of the volume of (a, b, c, d): +1 when d lies below the plane through
// a, b, c seen counter-clockwise from above, -1 above, 0 on it.
int orient3d(const double a[3], const double b[3], const double c[3], const double d[3]);

// Sign of the area of (a, b, c): +1 counter-clockwise, -1 clockwise, 0 collinear.
int orient2d(const double a[2], const double b[2], const double c[2]);

} // namespace meshkernel
