/*
 * Measures the volume of a triangle mesh and shifts its vertices along their normals until that
 * volume meets a target. Each round measures volume, area and vertex normals afresh, turns the
 * remaining gap into one offset and applies it to the vertices. The original positions are kept
 * aside, so a failed attempt can be undone.
 */
#include "RebuiltVolume.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace hlv {

namespace {

// The subtraction is done in doubles, so a mesh far from zero keeps its digits in the products
// formed later.
openvdb::math::Vec3<double> at(const MeshData& mesh, std::uint32_t i, const openvdb::math::Vec3<double>& origin)
{
    const Vec3f& p = mesh.vertices[i];
    return openvdb::math::Vec3<double>(p.x(), p.y(), p.z()) - origin;
}

struct Measure {
    double volume = 0.0;
    double area = 0.0;
    std::vector<openvdb::math::Vec3<double>> normals; // area-weighted, not unit
};

Measure measure(const MeshData& mesh)
{
    using V3 = openvdb::math::Vec3<double>;
    Measure m;
    m.normals.assign(mesh.vertices.size(), V3(0.0));
    const V3 origin = mesh.vertices.empty() ? V3(0.0) : at(mesh, 0, V3(0.0));
    for (const Triangle& t : mesh.triangles) {
        const V3 a = at(mesh, t.indices[0], origin), b = at(mesh, t.indices[1], origin),
                 c = at(mesh, t.indices[2], origin);
        // The length of n is twice the face's area, hence the 0.5 below; adding n unscaled weights
        // a vertex normal by area.
        const V3 n = (b - a).cross(c - a);
        m.volume += a.dot(b.cross(c)) / 6.0;
        m.area += 0.5 * n.length();
        for (std::uint32_t i : t.indices) {
            m.normals[i] += n;
        }
    }
    return m;
}

} // namespace

double signedVolume(const MeshData& mesh)
{
    using V3 = openvdb::math::Vec3<double>;
    if (mesh.vertices.empty()) {
        return 0.0;
    }
    const V3 origin = at(mesh, 0, V3(0.0));
    double volume = 0.0;
    for (const Triangle& t : mesh.triangles) {
        volume += at(mesh, t.indices[0], origin).dot(at(mesh, t.indices[1], origin).cross(at(mesh, t.indices[2], origin)));
    }
    return volume / 6.0;
}

bool matchVolume(MeshData& mesh, double target, double voxelSize, double tolerance)
{
    // Written as a negation so that a NaN target is declined too.
    if (!(target > 0.0) || mesh.triangles.empty()) {
        return false;
    }
    const std::vector<Vec3f> original = mesh.vertices;
    // An offset d changes the volume by about d times the area; where the
    // normals of a coarse mesh do not stand on its faces, the change each
    // round measured is the better slope for the next.
    double slope = 0.0, lastVolume = 0.0, lastOffset = 0.0;
    for (int round = 0; round < 6; ++round) {
        const Measure m = measure(mesh);
        const double gap = target - m.volume;
        if (std::fabs(gap) <= tolerance * target) {
            return true;
        }
        if (round == 0) {
            // Nothing has moved yet, so returning here leaves the mesh untouched. With voxel size
            // 0.1 and area 100, a gap above 5 is declined.
            if (!(m.area > 0.0) || std::fabs(gap) > 0.5 * voxelSize * m.area) {
                return false;
            }
            slope = m.area;
        } else if (lastOffset != 0.0) {
            // For example, a gap of 2 over area 100 gives offset 0.02. If the volume then grew by
            // only 1.6, the slope becomes 80, and the remaining 0.4 gives 0.005. A slope far from
            // the area is not taken, as it could throw the vertices far off.
            const double measured = (m.volume - lastVolume) / lastOffset;
            if (measured > 0.1 * m.area && measured < 10.0 * m.area) {
                slope = measured;
            }
        }
        const double offset = gap / slope;
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            const double length = m.normals[v].length();
            // A vertex in no face, or whose face normals cancel, has no direction to move in and
            // stays put.
            if (!(length > 0.0)) {
                continue;
            }
            const openvdb::math::Vec3<double> step = m.normals[v] * (offset / length);
            Vec3f& p = mesh.vertices[v];
            p = Vec3f(static_cast<float>(p.x() + step.x()), static_cast<float>(p.y() + step.y()),
                static_cast<float>(p.z() + step.z()));
        }
        lastVolume = m.volume;
        lastOffset = offset;
    }
    // The last round moved the vertices after measuring, so the volume is taken anew, with a
    // tolerance ten times wider.
    if (std::fabs(target - signedVolume(mesh)) <= 10.0 * tolerance * target) {
        return true;
    }
    mesh.vertices = original;
    return false;
}

} // namespace hlv
