#pragma once
// Nearest-point and plane projections on mesh triangles, shared by the fold
// repair and the appearance transfer (pure functions, safe on any thread).

#include "tolvikwire/MeshShells.h"
#include "tolvikwire/RepairWire.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace repairappearance {

struct Point {
    double x = 0, y = 0, z = 0;
};

// Vector arithmetic on points, for the passes' own files to take by name.
namespace pointmath {
inline Point sub(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point add(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point scale(const Point& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point cross(const Point& a, const Point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
} // namespace pointmath

struct Hit {
    std::uint32_t face = graph::meshshells::None;
    double distance2 = std::numeric_limits<double>::infinity();
    double w0 = 0, w1 = 0, w2 = 0;
};

// Projection of the point onto the face's plane (weights not clamped);
// falls back to `closest` on a face without a plane.
Hit planar(const repairwire::Mesh& mesh, std::uint32_t face, const Point& point);
// Closest point of triangle a, b, c to the point.
Hit closest(const Point& point, const Point& a, const Point& b, const Point& c, std::uint32_t face);

namespace topology {

// Exact position equality, -0 and +0 equal.
using PositionKey = graph::meshshells::Mesh::Key;
using PositionHash = graph::meshshells::Mesh::Hash;

// (B - A) x (C - A) in f64; its length is twice the area.
Point normal(const std::vector<float>& positions, const std::uint32_t* triangle);

} // namespace topology

} // namespace repairappearance
