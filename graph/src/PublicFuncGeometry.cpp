// Level planes, polygon tests, areas and tetrahedron volumes of PublicFunc.

#include <cmath>

#include "bramesh/Matrix3.h"
#include "bramesh/Mesh.h"
#include "bramesh/MeshLevelHEM.h"
#include "bramesh/Plane.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

#include <algorithm>

namespace graph {

namespace {

// The half-edge search follows every index; a broken facet list gets the
// default plane instead.
bool indicesInRange(const bramesh::Mesh& mesh)
{
    // An empty index list passes, as all_of is true when there is nothing to test.
    const std::size_t n = mesh.m_vertices.size();
    return std::all_of(mesh.m_indices.begin(), mesh.m_indices.end(), [n](std::uint32_t i) { return i < n; });
}

} // namespace

// Finds the plane in the mesh's own coordinates and stores it on the mesh.
// calcMeshModelLevelPlane() answers the same question with the model's matrix applied.
void PublicFunc::calcMeshLevelPlane(std::shared_ptr<RenderMesh> mesh)
{
    if (!mesh)
        return;
    // The search needs positions, sides and face normals only: toMesh()
    // would also copy the positions and build the repair bookkeeping, most
    // of the time of opening a large project.
    const std::vector<bramesh::Vector3>& vertices = mesh->vertices();
    // One sub-mesh (the common case) is searched in place; several are
    // joined into one index list.
    std::vector<std::uint32_t> joined;
    const auto& subs = mesh->subMeshes();
    if (subs.size() != 1) {
        std::size_t count = 0;
        for (const auto& sub : subs)
            count += sub->facets().size();
        joined.reserve(count);
        for (const auto& sub : subs)
            joined.insert(joined.end(), sub->facets().begin(), sub->facets().end());
    }
    // May refer to joined, so joined has to stay alive until the search is over.
    const std::vector<std::uint32_t>& indices = subs.size() == 1 ? subs.front()->facets() : joined;
    bramesh::Plane plane(bramesh::Vector3::negativeUnitZ, bramesh::Vector3::zero);
    plane.d = 0.0f;
    const std::size_t n = vertices.size();
    const bool inRange = std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
    // The range test comes first, and the short circuit keeps the search from running on a bad
    // index. The default is written again so that nothing a failed search left in plane survives.
    if (!inRange || !bramesh::MeshLevelHEM::getLevelPlane(vertices, indices, plane)) {
        plane.normal = bramesh::Vector3::negativeUnitZ;
        plane.d = 0.0f;
    }
    plane.normal.normalise(); // unit length, components snapped; d keeps its scale
    mesh->setMaxPlane(plane);
}

// The result goes to out in transformed coordinates; the plane stored on the mesh is not touched.
// A model without a mesh gets the downward normal with d at 0.
void PublicFunc::calcMeshModelLevelPlane(const MeshModel& model, bramesh::Plane& out)
{
    const auto& mesh = model.getModelMesh();
    if (!mesh) {
        out.normal = bramesh::Vector3::negativeUnitZ;
        out.d = 0.0f;
        return;
    }
    const auto maths = mesh->toMesh();
    const bramesh::Matrix4 m = model.fullTransformedMatrix();
    // The vertices are transformed before the search, because the model's rotation and scale can
    // change which plane is found.
    for (auto& v : maths->m_vertices)
        v = transformPoint(m, v);
    if (!indicesInRange(*maths) || !bramesh::MeshLevelHEM::getLevelPlane(maths->m_vertices, maths->m_indices, out)) {
        out.normal = bramesh::Vector3::negativeUnitZ;
        out.d = 0.0f;
    }
}

// Winding number test. The edge from the last point back to the first is not visited, so the
// polygon must repeat its first point at the end. For the closed square from (0,0) to (4,4),
// listed counter-clockwise, and p = (1,1), only the right edge counts, with a cross product of 12,
// so winding is 1 and p is inside.
bool PublicFunc::isPointInPolygon(const bramesh::Vector2& p, const std::vector<bramesh::Vector2>& polygon)
{
    int winding = 0;
    for (std::size_t i = 1; i < polygon.size(); ++i) {
        const bramesh::Vector2& a = polygon[i - 1];
        const bramesh::Vector2& b = polygon[i];
        const float cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // Each edge includes its lower end and excludes its upper one, so a vertex level with p is
        // not counted twice and horizontal edges never count.
        if (a.y <= p.y && p.y < b.y && cross > 0.0f)
            ++winding;
        else if (b.y <= p.y && p.y < a.y && cross < 0.0f)
            --winding;
    }
    return winding != 0;
}

// Sign of the shoelace sum, with y pointing up. (0,0), (0,1), (1,0) sums to -1 and is clockwise.
// Fewer than three points, or a sum of zero, gives false.
bool PublicFunc::isPolygonClockwise(const std::vector<bramesh::Vector2>& polygon)
{
    const std::size_t n = polygon.size();
    if (n < 3)
        return false;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const bramesh::Vector2& a = polygon[i];
        // The modulo closes the outline, so the first point need not be repeated; if it is, the
        // extra edge adds zero.
        const bramesh::Vector2& b = polygon[(i + 1) % n];
        sum += double(a.x) * b.y - double(a.y) * b.x;
    }
    return sum < 0.0;
}

float PublicFunc::calcPolygonArea(const std::vector<bramesh::Vector2>& polygon)
{
    const std::size_t n = polygon.size();
    if (n < 3)
        return 0.0f;
    // Triangles fan out from the first point, and working relative to it keeps the products small
    // when the polygon lies far from the origin. Their signed areas also cancel correctly for
    // concave outlines.
    const bramesh::Vector2& p0 = polygon[0];
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const bramesh::Vector2 a = polygon[i] - p0;
        const bramesh::Vector2 b = polygon[i + 1] - p0;
        sum += double(a.x) * b.y - double(a.y) * b.x;
    }
    // The absolute value makes the direction of the points irrelevant. A square of side 2 sums to
    // 4 + 4 = 8, hence an area of 4.
    return float(std::fabs(sum) * 0.5);
}

// The volume is signed: swapping two corners flips it. The origin followed by the unit points on
// x, y and z gives -1/6, and with the first two swapped it gives 1/6. Four points in one plane
// give 0.
float PublicFunc::calcTetraVolume(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c,
                                  const bramesh::Vector3& d)
{
    const bramesh::Vector3 r0 = a - b, r1 = b - c, r2 = c - d;
    const bramesh::Matrix3 m(r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z);
    return m.determinant() / 6.0f;
}

} // namespace graph
