/*
 * Makes a torus with a sharp fold, and cuts a hole into a closed mesh, one edge of whose rim is
 * then made very short. The cut drops faces but leaves the vertex numbers alone, so the rim can be
 * found afterwards as the edges that one face uses, and moving two of its points carries the
 * neighbouring faces along.
 */
#include "PinchedRims.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace brokenmesh {

namespace {

double distance(const Vec3& a, const Vec3& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double diagonalOf(const Mesh& m)
{
    Vec3 lo = m.vertices.front(), hi = lo;
    for (const Vec3& p : m.vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return distance(lo, hi);
}

// Moves the two points to `gap` apart about their midpoint.
void pinch(Vec3& a, Vec3& b, double gap)
{
    const Vec3 mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    // Half the gap over the present distance: points 4 apart with a gap of 1 give s = 0.125 and a
    // half of length 0.5. The points must not coincide.
    const float s = float(gap / 2 / distance(a, b));
    const Vec3 half{(a.x - b.x) * s, (a.y - b.y) * s, (a.z - b.z) * s};
    a = {mid.x + half.x, mid.y + half.y, mid.z + half.z};
    b = {mid.x - half.x, mid.y - half.y, mid.z - half.z};
}

} // namespace

Mesh creasedTorus(int ring, int tube, float gap)
{
    const double R = 40.0, r = 12.0, pi = 3.14159265358979323846;
    Mesh m;
    for (int i = 0; i < ring; ++i) {
        const double u = 2 * pi * i / ring;
        for (int j = 0; j < tube; ++j) {
            const double v = 2 * pi * j / tube;
            const double d = R + r * std::cos(v);
            double z = r * std::sin(v);
            // Only z changes: both rows keep their distance from the axis, so they stay just
            // inside the crest row j = 0 at radius 52.
            if (j == 1 || j == tube - 1)
                z = (j == 1 ? 0.5 : -0.5) * gap;
            m.vertices.push_back({float(d * std::cos(u)), float(d * std::sin(u)), float(z)});
        }
    }
    // Wrapping both indices joins the last ring and row to the first, which closes the surface
    // without doubled vertices.
    const auto id = [&](int i, int j) { return static_cast<std::uint32_t>((i % ring) * tube + (j % tube)); };
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j) {
            m.triangles.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            m.triangles.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return m;
}

Mesh pinchedRimHole(const Mesh& closed, Vec3 centre, float radius, float edgeGap)
{
    const double reach = radius * diagonalOf(closed);
    Mesh out;
    out.vertices = closed.vertices;
    for (const auto& t : closed.triangles) {
        double nearest = distance(closed.vertices[t[0]], centre);
        for (std::uint32_t v : t)
            nearest = std::min(nearest, distance(closed.vertices[v], centre));
        if (nearest > reach)
            out.triangles.push_back(t);
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (const auto& t : out.triangles)
        for (int k = 0; k < 3; ++k)
            ++uses[{std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3])}];
    std::pair<std::uint32_t, std::uint32_t> farthest{0, 0};
    double height = -1;
    for (const auto& [e, n] : uses) {
        // Twice the height of the edge's midpoint, sign dropped: an edge from z = -5 to z = 5
        // scores 0.
        const double z = std::abs(double(out.vertices[e.first].z) + out.vertices[e.second].z);
        if (n == 1 && z > height) {
            height = z;
            farthest = e;
        }
    }
    // The height is still -1 when no edge is used just once; then no point is moved.
    if (height >= 0)
        pinch(out.vertices[farthest.first], out.vertices[farthest.second], edgeGap);
    return out;
}

} // namespace brokenmesh
