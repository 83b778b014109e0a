// VRML geometry nodes to flat triangle lists, in the node's own coordinates.

#include "VrmlNode.h"

#include <graph_model/LoadNotes.h>

#include <cmath>

namespace VRMLWrapper {
namespace {

constexpr int kSegments = 20;
constexpr double kPi = 3.14159265358979323846;

void push(NODE& n, double x, double y, double z)
{
    n.polyRep.insert(n.polyRep.end(), {x, y, z});
}

// A circle about the y axis, with corner 0 on +z and angles growing towards +x: at r = 1, corner 5
// is at (1, y, 0). Corner kSegments comes round to corner 0, which closes the fans.
struct Ring
{
    double r;
    double a(int i) const { return i * 2.0 * kPi / kSegments; }
    void at(NODE& n, int i, double y) const { push(n, r * std::sin(a(i)), y, r * std::cos(a(i))); }
};

// Corners run i - 1, centre, i so that the cap faces down, away from the solid.
void bottomCap(NODE& n, const Ring& ring, double h)
{
    for (int i = 1; i <= kSegments; ++i) {
        ring.at(n, i - 1, -h / 2);
        push(n, 0, -h / 2, 0);
        ring.at(n, i, -h / 2);
    }
}

} // namespace

void NODE::sliceBox(NODE& n)
{
    // Half extents, as the box is centred on the origin: a size of 2 gives corners at -1 and 1.
    // Each row below holds the two triangles of one face, in the order +z, -z, +y, -y, +x, -x.
    const double X = n.size[0] / 2.0, Y = n.size[1] / 2.0, Z = n.size[2] / 2.0;
    const double c[12][9] = {
        {X, Y, Z, -X, Y, Z, -X, -Y, Z},     {X, Y, Z, -X, -Y, Z, X, -Y, Z},
        {-X, -Y, -Z, -X, Y, -Z, X, Y, -Z},  {X, -Y, -Z, -X, -Y, -Z, X, Y, -Z},
        {X, Y, Z, X, Y, -Z, -X, Y, -Z},     {X, Y, Z, -X, Y, -Z, -X, Y, Z},
        {X, -Y, Z, -X, -Y, Z, -X, -Y, -Z},  {X, -Y, Z, -X, -Y, -Z, X, -Y, -Z},
        {X, Y, Z, X, -Y, Z, X, -Y, -Z},     {X, Y, Z, X, -Y, -Z, X, Y, -Z},
        {-X, Y, Z, -X, Y, -Z, -X, -Y, -Z},  {-X, Y, Z, -X, -Y, -Z, -X, -Y, Z}};
    for (const auto& t : c) {
        n.polyRep.insert(n.polyRep.end(), t, t + 9);
    }
}

void NODE::sliceCone(NODE& n)
{
    const Ring ring{n.bottomRadius};
    const double h = n.height;
    bottomCap(n, ring, h);
    // The side runs the other way round from the cap, j + 1 before j, so that it faces outward.
    // Cap and side give 20 triangles each.
    for (int j = 0; j < kSegments; ++j) {
        ring.at(n, j + 1, -h / 2);
        push(n, 0, h / 2, 0);
        ring.at(n, j, -h / 2);
    }
}

void NODE::sliceCylinder(NODE& n)
{
    const Ring ring{n.radius};
    const double h = n.height;
    bottomCap(n, ring, h);
    for (int j = 1; j <= kSegments; ++j) {
        ring.at(n, j, h / 2);
        push(n, 0, h / 2, 0);
        ring.at(n, j - 1, h / 2);
    }
    for (int k = 0; k < kSegments; ++k) {
        ring.at(n, k + 1, -h / 2);
        ring.at(n, k, h / 2);
        ring.at(n, k, -h / 2);
        ring.at(n, k + 1, -h / 2);
        ring.at(n, k + 1, h / 2);
        ring.at(n, k, h / 2);
    }
}

// Triangles wind counter-clockwise seen from outside, like the other
// primitives, so the sphere's normals point outward.
void NODE::sliceSphere(NODE& n)
{
    // Indices count from the start of n.point, so both point and triIndex must be empty on entry.
    // The sphere gets 2 poles and 30 rings of 32 points, 962 in all, and 1920 triangles.
    const float r = n.radius;
    n.point.insert(n.point.end(), {0.f, r, 0.f});
    for (int i = 0; i < 30; ++i) {
        const double phi = (i + 1) * kPi / 31.0;
        // Odd rings are turned by half a step, so a point sits between two neighbours of the ring
        // above.
        const double shift = (i % 2 == 1) ? 0.5 : 0.0;
        for (int j = 0; j < 32; ++j) {
            const double theta = (j + shift) * 2.0 * kPi / 32.0;
            n.point.insert(n.point.end(), {static_cast<float>(r * std::sin(phi) * std::sin(theta)),
                                           static_cast<float>(r * std::cos(phi)),
                                           static_cast<float>(r * std::sin(phi) * std::cos(theta))});
        }
    }
    n.point.insert(n.point.end(), {0.f, -r, 0.f});
    // The modulo closes a ring: R(0, 32) is 1 again, the first point after the pole. The last ring
    // ends at R(29, 31) = 960, which puts the south pole at 961.
    auto R = [](int i, int k) { return 1 + 32 * i + (k % 32); };
    // Swaps the last two corners; the calls below list them clockwise as seen from outside.
    auto tri = [&n](int a, int b, int c) { n.triIndex.insert(n.triIndex.end(), {a, c, b}); };
    for (int k = 0; k < 32; ++k) {
        tri(0, R(0, k + 1), R(0, k));
    }
    for (int i = 0; i < 29; ++i) {
        // On an even ring the point below the gap between k and k + 1 has number k, on an odd ring
        // k + 1, because the half-step shift changes sides.
        const int t = i % 2;
        for (int k = 0; k < 32; ++k) {
            tri(R(i, k), R(i, k + 1), R(i + 1, k + t));
            tri(R(i, k + 1), R(i + 1, k + 1 + t), R(i + 1, k + t));
        }
    }
    for (int k = 0; k < 32; ++k) {
        tri(961, R(29, k), R(29, k + 1));
    }
    getPolyRep(n);
}

namespace {

// Indices past the points spoil the node; the file is refused with them
// named, as the file numbers them (from 0).
template <class Indices>
void noteMissingPoints(const Indices& indices, std::size_t points)
{
    graph::model::MissingVertexList missing;
    for (const auto idx : indices) {
        if (idx >= 0 && static_cast<std::size_t>(idx) >= points) {
            missing.add(std::uint64_t(idx));
        }
    }
    missing.note();
}

// Checks a face set against its points and colours; true when sound.
bool checkFaceSet(const NODE& n, std::size_t points, const NODE* colorNode, std::size_t colors)
{
    const auto& ci = n.coordIndex;
    const auto& cl = n.colorIndex;
    std::size_t inFace = 0;
    std::size_t face = 0;
    for (std::size_t i = 0; i < ci.size(); ++i) {
        if (ci[i] == -1) {
            // Catches closed faces with fewer than three corners, and also two -1 in a row, which
            // close a face with none.
            if (inFace < 3) {
                return false;
            }
            // With one colour index per corner, the two lists must close their faces at the same
            // positions.
            if (colorNode && n.colorPerVertex && !cl.empty() && (i >= cl.size() || cl[i] != -1)) {
                return false;
            }
            inFace = 0;
            ++face;
            continue;
        }
        if (ci[i] < 0 || static_cast<std::size_t>(ci[i]) >= points) {
            return false;
        }
        if (colorNode) {
            long long c = 0;
            // Without a colour list the colour number is the point index, or the face number when
            // colours go by face. A list that is too short yields -1, which the range test
            // refuses.
            if (n.colorPerVertex) {
                c = cl.empty() ? ci[i] : (i < cl.size() ? cl[i] : -1);
            } else {
                c = cl.empty() ? static_cast<long long>(face) : (face < cl.size() ? cl[face] : -1);
            }
            if (c < 0 || static_cast<std::size_t>(c) >= colors) {
                return false;
            }
        }
        ++inFace;
    }
    // The last face may leave out its -1; an empty list is sound too and yields no triangles.
    return inFace == 0 || inFace >= 3;
}

void faceSetPolyRep(NODE& n)
{
    n.polyRep.clear();
    n.polyColors.clear();
    if (!n.valid) {
        return;
    }
    const NODE* coord = n.getChildNodeByName("Coordinate");
    const NODE* colorNode = n.getChildNodeByName("Color");
    if (!coord || coord->point.size() % 3 != 0) {
        n.valid = false;
        return;
    }
    const std::size_t points = coord->point.size() / 3;
    std::size_t colors = 0;
    if (colorNode) {
        if (colorNode->color.size() % 3 != 0) {
            n.valid = false;
            return;
        }
        for (float c : colorNode->color) {
            // Written as a negation so that NaN, for which both comparisons are false, is refused
            // as well.
            if (!(c >= 0.f && c <= 1.f)) {
                n.valid = false;
            }
        }
        if (n.colorPerVertex && !n.colorIndex.empty() && n.colorIndex.size() < n.coordIndex.size()) {
            n.valid = false;
        }
        colors = colorNode->color.size() / 3;
    }
    if (!n.valid || !checkFaceSet(n, points, colorNode, colors)) {
        noteMissingPoints(n.coordIndex, points);
        n.valid = false;
        return;
    }
    const auto& ci = n.coordIndex;
    auto colorOf = [&](std::size_t pos, std::size_t face) -> std::size_t {
        if (n.colorPerVertex) {
            return n.colorIndex.empty() ? ci[pos] : n.colorIndex[pos];
        }
        return n.colorIndex.empty() ? face : n.colorIndex[face];
    };
    // With a Color node, polyColors grows in step with polyRep, three values per corner.
    auto corner = [&](std::size_t pos, std::size_t face) {
        const float* p = &coord->point[std::size_t(ci[pos]) * 3];
        n.polyRep.insert(n.polyRep.end(), {double(p[0]), double(p[1]), double(p[2])});
        if (colorNode) {
            const float* c = &colorNode->color[colorOf(pos, face) * 3];
            n.polyColors.insert(n.polyColors.end(), {c[0], c[1], c[2]});
        }
    };
    std::size_t start = 0;
    std::size_t face = 0;
    // Runs one past the end to flush a last face without -1. A face becomes a fan about its first
    // corner: 4 5 6 7 -1 gives 4 5 6 and 4 6 7.
    for (std::size_t i = 0; i <= ci.size(); ++i) {
        if (i < ci.size() && ci[i] != -1) {
            continue;
        }
        for (std::size_t t = start + 2; t < i; ++t) {
            corner(start, face);
            corner(t - 1, face);
            corner(t, face);
        }
        start = i + 1;
        ++face;
    }
}

} // namespace

void NODE::getPolyRep(NODE& n)
{
    if (n.name == "IndexedFaceSet") {
        faceSetPolyRep(n);
        return;
    }
    auto expand = [&n](const std::vector<float>& pts) {
        // Indices come from the file: one outside the points spoils the node.
        for (std::int32_t idx : n.triIndex) {
            if (idx < 0 || std::size_t(idx) * 3 + 2 >= pts.size()) {
                noteMissingPoints(n.triIndex, pts.size() / 3);
                n.valid = false;
                n.polyRep.clear();
                return;
            }
        }
        // A second pass, so that a bad index is found before a single corner is added.
        for (std::int32_t idx : n.triIndex) {
            const float* p = &pts[std::size_t(idx) * 3];
            n.polyRep.insert(n.polyRep.end(), {double(p[0]), double(p[1]), double(p[2])});
        }
    };
    if (n.name == "Sphere") {
        expand(n.point);
        return;
    }
    for (const NODE* c : n.children) {
        if (c->name == "Coordinate" && !n.triIndex.empty()) {
            expand(c->point);
        }
    }
}

void NODE::matmultiply(double* out, const double* a, const double* b)
{
    // The product is built apart, so out may be the same array as a or b.
    double r[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) {
                s += a[i * 4 + k] * b[k * 4 + j];
            }
            r[i * 4 + j] = s;
        }
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = r[i];
    }
}

// The axis is normalised first: a non-unit axis would skew the geometry, and
// a zero axis gives no rotation.
void NODE::matrotate(double* m, double angle, double x, double y, double z)
{
    for (int i = 0; i < 16; ++i) {
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
    const double len = std::sqrt(x * x + y * y + z * z);
    // Also true for NaN; the matrix then stays the identity set above.
    if (!(len > 0.0) || !std::isfinite(len)) {
        return;
    }
    x /= len;
    y /= len;
    z /= len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    // Laid out for row vectors, v times m: a quarter turn about z makes row 0 equal (0, 1, 0), so
    // x goes to y. In matmultiply's order, a is then applied before b.
    const double rows[3][3] = {{x * x + (y * y + z * z) * c, x * y * t + z * s, x * z * t - y * s},
                               {x * y * t - z * s, y * y + (x * x + z * z) * c, y * z * t + x * s},
                               {x * z * t + y * s, y * z * t - x * s, z * z + (x * x + y * y) * c}};
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            m[r * 4 + k] = rows[r][k];
        }
    }
}

} // namespace VRMLWrapper
