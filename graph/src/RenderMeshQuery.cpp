// Comparison and picking of RenderMesh.

#include <algorithm>
#include <cmath>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include "bramesh/Maths.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Ray.h"
#include "graph/Material.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "FacetIndex.h"

namespace graph {

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Box = bg::model::box<Point>;
using Triangle2 = bg::model::polygon<Point, false, false>; // counter-clockwise, open

// The tolerance is absolute, so it only helps near zero: from 16 upwards neighbouring floats lie
// more than 1e-6 apart and two values must be identical to pass. NaN equals nothing, itself
// included.
bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

bool nearlyEqual(const bramesh::Vector3& a, const bramesh::Vector3& b)
{
    return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y) && nearlyEqual(a.z, b.z);
}

// Two missing materials count as equal, one missing does not. The tests run from cheap to dear:
// pointer, colour and wrap modes, and the texture contents last.
bool sameMaterial(const RenderSubMesh& a, const RenderSubMesh& b)
{
    const auto ma = a.material();
    const auto mb = b.material();
    if (!ma || !mb)
        return !ma && !mb;
    if (ma == mb)
        return true;
    if (ma->color() != mb->color() || ma->wrapTypeU() != mb->wrapTypeU() || ma->wrapTypeV() != mb->wrapTypeV())
        return false;
    // Colour and wrap modes already agree here, so two untextured materials are the same and a
    // textured one never matches an untextured one.
    if (!ma->texture() || !mb->texture())
        return !ma->texture() && !mb->texture();
    return a.isSameTexture(mb);
}

bool sameSubMesh(const RenderSubMesh& a, const RenderSubMesh& b)
{
    // Index lists are compared element by element, so the same facets listed in another order
    // count as different. The material comes last because it may have to encode two images.
    return a.colorMode() == b.colorMode() && a.facets() == b.facets() && a.colorIndices() == b.colorIndices() &&
           a.coordsIndices() == b.coordsIndices() && sameMaterial(a, b);
}

} // namespace

bool RenderMesh::isSame(const std::shared_ptr<RenderMesh>& other) const
{
    if (!other)
        return false;
    if (other.get() == this)
        return true;
    // Equal sizes are also what lets the loops below index both meshes with one counter.
    if (m_subMeshes.size() != other->m_subMeshes.size() || m_vertices.size() != other->m_vertices.size() ||
        m_normals.size() != other->m_normals.size() || m_colors.size() != other->m_colors.size() ||
        m_coords.size() != other->m_coords.size())
        return false;
    // Differing bounds reject most unequal meshes of equal size before the long loops start.
    if (!nearlyEqual(m_boundingBox.min, other->m_boundingBox.min) || !nearlyEqual(m_boundingBox.max, other->m_boundingBox.max))
        return false;
    // The whole geometry and every attribute: a sample would let a file with
    // the same shape but other colours take this mesh and lose its own.
    for (std::size_t i = 0; i < m_subMeshes.size(); ++i) {
        // Sub-meshes are paired by position; the same set in another order does not match.
        if (!sameSubMesh(*m_subMeshes[i], *other->m_subMeshes[i]))
            return false;
    }
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        if (!nearlyEqual(m_vertices[i], other->m_vertices[i]))
            return false;
    }
    // Colours are packed integers, so they are compared exactly, without a tolerance.
    if (m_colors != other->m_colors)
        return false;
    for (std::size_t i = 0; i < m_coords.size(); ++i) {
        if (!nearlyEqual(m_coords[i].x, other->m_coords[i].x) || !nearlyEqual(m_coords[i].y, other->m_coords[i].y))
            return false;
    }
    return true;
}

// Finds the nearest facet in front of the ray's origin by testing them one after another. On a
// miss, distance is left at the largest float, and point, normal and facet keep the caller's
// values.
bool RenderMesh::pointPick(const bramesh::Ray& ray, float& distance, bramesh::Vector3& point,
                           bramesh::Vector3& normal, int& facet) const
{
    distance = std::numeric_limits<float>::max();
    // A ray that misses the bounding box cannot hit a facet, which spares the loop over the whole
    // mesh.
    if (!bramesh::Math::intersects(ray, m_boundingBox).first)
        return false;
    bool hit = false;
    int global = 0;
    for (const auto& sub : m_subMeshes) {
        const auto& f = sub->facets();
        // The facet number runs on across sub-meshes, and the increment sits in the loop header so
        // that skipped facets are counted too. With 4 facets in the first sub-mesh, the third
        // facet of the second one is number 6.
        for (std::size_t i = 0; i + 2 < f.size(); i += 3, ++global) {
            if (!detail::validFacet(m_vertices, f, i))
                continue;
            const auto& a = m_vertices[f[i]];
            const auto& b = m_vertices[f[i + 1]];
            const auto& c = m_vertices[f[i + 2]];
            const auto [isHit, t] = bramesh::Math::intersects(ray, a, b, c);
            // Hits at or behind the origin are dropped. Because an equal distance is dropped as
            // well, the first of two coinciding facets wins.
            if (!isHit || t <= 0.0f || t >= distance)
                continue;
            hit = true;
            distance = t;
            facet = global;
            normal = bramesh::Math::calculateFaceNormal(a, b, c);
            normal.normalise();
        }
    }
    // Computed once from the final distance, which is measured in lengths of ray.direction and not
    // necessarily in model units.
    if (hit)
        point = ray.origin + ray.direction * distance;
    return hit;
}

// Answers only whether some facet touches the screen rectangle and stops at the first that does.
// The pick list is left untouched, and depth is ignored, so a facet hidden behind others counts
// too.
bool RenderMesh::rectanglePick(std::vector<PickInfo>&, const bramesh::Matrix4& modelView, const double* projection,
                               const int* viewport, const bramesh::Vector2& corner1,
                               const bramesh::Vector2& corner2) const
{
    const bramesh::Rect projected = PublicFunc::projectRect(m_boundingBox, modelView, projection, viewport);
    // The corners may come from a drag in either direction; ordering them gives a proper box.
    const double lx = std::min(corner1.x, corner2.x), hx = std::max(corner1.x, corner2.x);
    const double ly = std::min(corner1.y, corner2.y), hy = std::max(corner1.y, corner2.y);
    if (lx > projected.max.x || hx < projected.min.x || ly > projected.max.y || hy < projected.min.y)
        return false;
    const Box selection(Point(lx, ly), Point(hx, hy));
    double mv[16];
    PublicFunc::toGLMatrix(modelView, mv);
    Triangle2 triangle;
    auto& ring = triangle.outer();
    ring.reserve(3);
    for (const auto& sub : m_subMeshes) {
        const auto& f = sub->facets();
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            if (!detail::validFacet(m_vertices, f, i))
                continue;
            // The ring refers to the triangle's own outer ring and is reused, so the previous
            // facet's points must go first.
            ring.clear();
            for (int k = 0; k < 3; ++k) {
                const auto& v = m_vertices[f[i + k]];
                double x = 0, y = 0, z = 0;
                PublicFunc::Project(v.x, v.y, v.z, mv, projection, viewport, &x, &y, &z);
                ring.emplace_back(x, y);
            }
            // Most facets lie beside the selection: their screen box tells
            // without asking Boost.Geometry. The slack keeps touching facets,
            // which Boost's tolerant comparisons accept.
            constexpr double slack = 1e-3;
            // The initializer-list form of std::minmax returns values, so the bindings do not
            // refer to temporaries.
            const auto [minX, maxX] = std::minmax({ring[0].x(), ring[1].x(), ring[2].x()});
            const auto [minY, maxY] = std::minmax({ring[0].y(), ring[1].y(), ring[2].y()});
            if (maxX < lx - slack || minX > hx + slack || maxY < ly - slack || minY > hy + slack)
                continue;
            // Back faces project clockwise; the ring is declared counter-clockwise.
            const double area = (ring[1].x() - ring[0].x()) * (ring[2].y() - ring[0].y()) -
                                (ring[2].x() - ring[0].x()) * (ring[1].y() - ring[0].y());
            // For (0,0), (0,1), (1,0) the area is 0*0 - 1*1 = -1; swapping the last two points
            // makes it +1 and the ring counter-clockwise.
            if (area < 0.0)
                std::swap(ring[1], ring[2]);
            // True also when the facet lies wholly inside the selection or encloses it, not only
            // when their borders cross.
            if (bg::intersects(triangle, selection))
                return true;
        }
    }
    return false;
}

} // namespace graph
