#include "SeamedSolids.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace brokenmesh {

namespace {

using P = std::array<double, 3>;

P add(const P& a, const P& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
P sub(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P scaled(const P& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P cross(const P& a, const P& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The solid before it is placed: corners shared where they coincide (to a
// nanometre), faces wound outward.
class Builder
{
public:
    std::uint32_t vertex(const P& p)
    {
        const std::array<long long, 3> key{std::llround(p[0] * 1e6), std::llround(p[1] * 1e6),
                                           std::llround(p[2] * 1e6)};
        const auto [it, added] = m_ids.emplace(key, static_cast<std::uint32_t>(m_points.size()));
        if (added)
            m_points.push_back(p);
        return it->second;
    }
    void face(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_faces.push_back({a, b, c}); }

    // A flat rectangle from `o` along u and v (u x v points out), on a grid
    // of nu by nv cells, two triangles each.
    void rectangle(const P& o, const P& u, const P& v, int nu, int nv)
    {
        const auto at = [&](int i, int j) {
            return vertex(add(o, add(scaled(u, double(i) / nu), scaled(v, double(j) / nv))));
        };
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const std::uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                face(a, b, c);
                face(a, c, d);
            }
    }

    // Each vertex lying inside an edge that only one face uses splits that
    // face once more.
    std::size_t stitchedTriangles() const
    {
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
        for (const auto& f : m_faces)
            for (int k = 0; k < 3; ++k)
                ++uses[std::minmax(f[k], f[(k + 1) % 3])];
        std::size_t splits = 0;
        for (const auto& [edge, n] : uses) {
            if (n != 1)
                continue;
            const P a = m_points[edge.first], d = sub(m_points[edge.second], a);
            const double length2 = dot(d, d);
            for (std::uint32_t v = 0; v < m_points.size(); ++v) {
                if (v == edge.first || v == edge.second)
                    continue;
                const P w = sub(m_points[v], a);
                const double t = dot(w, d) / length2;
                const P off = sub(w, scaled(d, t));
                if (t > 1e-9 && t < 1 - 1e-9 && dot(off, off) < 1e-18 * length2)
                    ++splits;
            }
        }
        return m_faces.size() + splits;
    }

    // Signed volume of the unplaced solid.
    double volume() const
    {
        double six = 0;
        for (const auto& f : m_faces)
            six += dot(m_points[f[0]], cross(m_points[f[1]], m_points[f[2]]));
        return six / 6;
    }

    Mesh placed(double degrees, const std::array<double, 3>& offset) const
    {
        // A unit axis that no face of the shapes lies square to.
        const P k{1.0 / 3, 2.0 / 3, 2.0 / 3};
        const double angle = degrees * M_PI / 180, c = std::cos(angle), s = std::sin(angle);
        Mesh mesh;
        for (const P& p : m_points) {
            // Rodrigues' rotation, then the move.
            const P turned = add(add(scaled(p, c), scaled(cross(k, p), s)), scaled(k, dot(k, p) * (1 - c)));
            mesh.vertices.push_back({static_cast<float>(turned[0] + offset[0]),
                                     static_cast<float>(turned[1] + offset[1]),
                                     static_cast<float>(turned[2] + offset[2])});
        }
        mesh.triangles = m_faces;
        return mesh;
    }

private:
    std::map<std::array<long long, 3>, std::uint32_t> m_ids;
    std::vector<P> m_points;
    std::vector<std::array<std::uint32_t, 3>> m_faces;
};

// A prism of depth `depth` along y over a profile in the x-z plane that is
// a run of columns standing on z = 0: column i spans x from xs[i] to
// xs[i + 1] and z from 0 to heights[i]. Every flat piece gets a grid of its
// own, so that no two neighbours share their seam's vertices.
void columns(Builder& b, const std::vector<double>& xs, const std::vector<double>& heights, double depth)
{
    const std::size_t n = heights.size();
    int pattern = 0;
    const auto next = [&](int base) { return base + (pattern++ % 3); };
    const P Y{0, depth, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const double w = xs[i + 1] - xs[i], h = heights[i];
        const P X{w, 0, 0}, Z{0, 0, h};
        // The front (y = 0) and back (y = depth) of the column.
        b.rectangle({xs[i], 0, 0}, X, Z, next(1), next(2));
        b.rectangle({xs[i], depth, 0}, Z, X, next(2), next(1));
        // Its top, and the bottom under it.
        b.rectangle({xs[i], 0, h}, X, Y, next(1), next(2));
        b.rectangle({xs[i], 0, 0}, Y, X, next(2), next(1));
    }
    // The walls: the left and right ends, and each rise or drop between two
    // columns.
    b.rectangle({xs[0], 0, 0}, P{0, 0, heights.front()}, Y, next(1), next(2));
    b.rectangle({xs[n], 0, 0}, Y, P{0, 0, heights.back()}, next(2), next(1));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double lo = std::min(heights[i], heights[i + 1]), hi = std::max(heights[i], heights[i + 1]);
        const P o{xs[i + 1], 0, lo}, up{0, 0, hi - lo};
        // Facing -x where the right column is the taller one, else +x.
        if (heights[i + 1] > heights[i])
            b.rectangle(o, up, Y, next(1), next(1));
        else
            b.rectangle(o, Y, up, next(1), next(2));
    }
}

// A 24-sided prism standing on z = 0: each side of the wall on a grid of
// its own height, every other one split down its middle, the caps fans
// over the rim's corners only.
void cylinder(Builder& b, double radius, double height, int sides)
{
    const P centre{0, 0, 0}, top{0, 0, height};
    const auto rim = [&](int i, double z) {
        const double a = 2 * M_PI * (i % sides) / sides;
        return P{radius * std::cos(a), radius * std::sin(a), z};
    };
    for (int i = 0; i < sides; ++i) {
        const P a = rim(i, 0), c = rim(i + 1, 0);
        b.rectangle(a, sub(c, a), top, 1 + i % 2, 1 + i % 3);
        b.face(b.vertex(centre), b.vertex(c), b.vertex(a));
        b.face(b.vertex(top), b.vertex(rim(i, height)), b.vertex(rim(i + 1, height)));
    }
}

// A 48-sided prism standing on z = 0 as a CAD export caps it: each side of
// the wall one rectangle, the bottom cap a fan over each side's halves, the
// top over its thirds, so every rim edge of the wall runs past one or two
// cap vertices. The sides are short (1.3 mm for a 10 mm radius): far out
// the seam vertices lie a few float steps from the wall's corners.
void finelyCappedCylinder(Builder& b, double radius, double height, int sides)
{
    const P centre{0, 0, 0}, top{0, 0, height};
    const auto rim = [&](int i, double z) {
        const double a = 2 * M_PI * (i % sides) / sides;
        return P{radius * std::cos(a), radius * std::sin(a), z};
    };
    const auto along = [&](int i, double t, double z) {
        return t == 1 ? rim(i + 1, z) : add(rim(i, z), scaled(sub(rim(i + 1, z), rim(i, z)), t));
    };
    for (int i = 0; i < sides; ++i) {
        const P a = rim(i, 0), c = rim(i + 1, 0);
        b.rectangle(a, sub(c, a), top, 1, 1);
        for (int k = 0; k < 2; ++k)
            b.face(b.vertex(centre), b.vertex(along(i, (k + 1) / 2.0, 0)), b.vertex(along(i, k / 2.0, 0)));
        for (int k = 0; k < 3; ++k)
            b.face(b.vertex(top), b.vertex(along(i, k / 3.0, height)), b.vertex(along(i, (k + 1) / 3.0, height)));
    }
}

} // namespace

SeamedSolid seamedSolid(SeamedShape shape, double degrees, const std::array<double, 3>& offset)
{
    Builder b;
    SeamedSolid solid;
    switch (shape) {
    case SeamedShape::LBlock:
        solid.name = "L block";
        columns(b, {0, 14, 40}, {30, 12}, 20);
        break;
    case SeamedShape::Cylinder:
        solid.name = "cylinder";
        cylinder(b, 12, 25, 24);
        break;
    case SeamedShape::FinelyCappedCylinder:
        solid.name = "48-sided cylinder";
        finelyCappedCylinder(b, 10, 30, 48);
        break;
    case SeamedShape::Step:
        solid.name = "step";
        columns(b, {0, 15, 30, 45}, {30, 20, 10}, 20);
        break;
    }
    solid.mesh = b.placed(degrees, offset);
    solid.volume = b.volume();
    solid.stitchedTriangles = b.stitchedTriangles();
    return solid;
}

} // namespace brokenmesh
