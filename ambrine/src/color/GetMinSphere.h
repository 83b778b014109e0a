#pragma once

// Bounding spheres of colour point ranges, and the split of a range into two
// halves around two far-apart pivots. Stateless: safe on disjoint ranges from
// any number of threads.

#include "color/ColorPoint.h"

#include <cstdint>

namespace Ambrine {

struct min_sphere_t {
    ColorPos3i center;
    int32_t radius = 0;
    int32_t index = -1; // a point on the boundary (first split pivot); -1 none
};

class GetMinSphere {
public:
    // n >= 1. Centre and radius rounded to whole units.
    void get_sphere(const color_point_t* pts, int32_t n, min_sphere_t& sphere) const;
    // The incremental calculation in doubles (n >= 2); r2 is the squared radius.
    void get_sphere(const color_point_t* pts, int32_t n, double center[3], double& r2, int32_t& index) const;

    // Reorders the range into [0, d) and [d, n), each starting with its pivot
    // and the pivot's farthest member; returns d (1 <= d <= n - 1 for n >= 2).
    int32_t split_sphere(color_point_t* pts, int32_t n, const min_sphere_t& sphere) const;
    int32_t split_points(color_point_t* pts, int32_t n, int32_t& fa, int32_t& fb) const;
    int32_t get_farthest_point(const color_point_t* pts, int32_t n, const ColorPos3i& from) const;

    static bool out_of_sphere(const double center[3], double r2, const ColorPos3i& p);
    static double get_dist2(const double center[3], const ColorPos3i& p);

    void get_sphere2(const ColorPos3i& a, const ColorPos3i& b, double center[3], double& r2) const;
    void get_sphere2_1(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c, double center[3], double& r2) const;
    // Degenerate input keeps the given centre (see slove_equations).
    void get_sphere3(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c, double center[3], double& r2) const;
    void get_sphere3_1(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c, const ColorPos3i& d,
                       double center[3], double& r2) const;
    void get_sphere4(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c, const ColorPos3i& d,
                     double center[3], double& r2) const;

    static void make_equation(const ColorPos3i& a, const ColorPos3i& b, double row[4]);
    // Cramer's rule; prints "invalid equations." and returns false when singular.
    static bool slove_equations(const double m[3][4], double x[3]);
};

} // namespace Ambrine
