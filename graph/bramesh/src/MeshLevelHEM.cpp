#include "bramesh/MeshLevelHEM.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "bramesh/IntroSort.h"
#include "bramesh/HalfEdgeMesh.h"
#include "bramesh/HugePages.h"
#include "LevelPlaneRegions.h"

namespace bramesh {

namespace {

// Normals closer than about 0.26 degrees count as one direction.
constexpr float kSameDirection = 0.99999f;
constexpr float kSameOffset = 0.0001f;
// How far a vertex may stand in front of a plane that still supports it.
constexpr float kSupportTolerance = 0.005f;
constexpr float kNearlyEqualArea = 1.05f;

// The two adjacency forms the search runs on: a half-edge mesh, or bare
// triangles with the opposite side of each side. Both walk a triangle's
// sides 3f, 3f + 1, 3f + 2 and give the same numbers.
struct HalfEdgeView
{
    const HalfEdgeMesh& mesh;
    const std::vector<Vector3>& normals;
    std::uint32_t facetCount() const
    {
        return static_cast<std::uint32_t>(std::min(mesh.facets.size(), normals.size()));
    }
    const Vector3& normal(std::uint32_t f) const { return normals[f]; }
    std::uint32_t firstSide(std::uint32_t f) const { return mesh.facets[f].edge; }
    std::uint32_t next(std::uint32_t e) const { return mesh.edges[e].next; }
    std::uint32_t pair(std::uint32_t e) const { return mesh.edges[e].pair; }
    std::uint32_t facet(std::uint32_t e) const { return mesh.edges[e].facet; }
    const Vector3& target(std::uint32_t e) const { return mesh.positions[mesh.edges[e].toVertex]; }
    Vector3 rawNormal(std::uint32_t e) const { return mesh.getFacetRawNormal(e); }
    float area(std::uint32_t, std::uint32_t first) const { return rawNormal(first).length() * 0.5f; }
    const std::vector<Vector3>& positions() const { return mesh.positions; }
};

struct PairedSidesView
{
    const std::vector<Vector3>& points;
    const std::vector<std::uint32_t>& indices;
    const std::vector<std::uint32_t>& pairs;
    const std::vector<Vector3>& normals; // as Mesh::generateNormal gives them
    const std::vector<float>& areas;     // areaOf each triangle
    std::uint32_t facetCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }
    const Vector3& normal(std::uint32_t f) const { return normals[f]; }
    std::uint32_t firstSide(std::uint32_t f) const { return 3 * f; }
    std::uint32_t next(std::uint32_t e) const { return e % 3 == 2 ? e - 2 : e + 1; }
    std::uint32_t pair(std::uint32_t e) const { return pairs[e]; }
    std::uint32_t facet(std::uint32_t e) const { return e / 3; }
    const Vector3& target(std::uint32_t e) const { return points[indices[next(e)]]; }
    // As HalfEdgeMesh::getFacetRawNormal.
    Vector3 rawNormal(std::uint32_t e) const
    {
        const std::uint32_t e1 = next(e);
        const Vector3& q0 = target(e);
        const Vector3& q1 = target(e1);
        const Vector3& q2 = target(next(e1));
        return (q1 - q0).cross(q2 - q0);
    }
    // Half the length of rawNormal(3f), the same operations in the same order.
    static float areaOf(const std::vector<Vector3>& points, const std::vector<std::uint32_t>& indices, std::size_t f)
    {
        const Vector3& q0 = points[indices[3 * f + 1]];
        const Vector3& q1 = points[indices[3 * f + 2]];
        const Vector3& q2 = points[indices[3 * f]];
        return (q1 - q0).cross(q2 - q0).length() * 0.5f;
    }
    float area(std::uint32_t f, std::uint32_t) const { return areas[f]; }
    const std::vector<Vector3>& positions() const { return points; }
};

// One grown region: its summed area and the triangle whose plane it takes.
struct Region
{
    float area;
    std::uint32_t best;
    Vector3 seedNormal;
};

// Grows one region from seed over paired sides whose triangles face the
// seed's way.
template <typename View>
Region growRegion(const View& mesh, std::uint32_t seed, std::vector<bool>& visited,
                  std::vector<std::uint32_t>& stack)
{
    const Vector3 seedNormal = mesh.normal(seed);
    stack.clear();
    stack.push_back(seed);
    visited[seed] = true;
    float areaSum = 0.0f;
    float maxArea = 0.0f;
    std::uint32_t best = seed;
    while (!stack.empty()) {
        const std::uint32_t f = stack.back();
        stack.pop_back();
        const std::uint32_t first = mesh.firstSide(f);
        const float area = mesh.area(f, first);
        if (area > maxArea)
            best = f;
        std::uint32_t e = first;
        for (int k = 0; k < 3; ++k, e = mesh.next(e)) {
            const std::uint32_t pair = mesh.pair(e);
            if (pair == HEMEdge::none)
                continue;
            const std::uint32_t g = mesh.facet(pair);
            if (!visited[g] && seedNormal.dot(mesh.normal(g)) > kSameDirection) {
                visited[g] = true;
                stack.push_back(g);
            }
        }
        areaSum += area;
        maxArea = std::max(maxArea, area);
    }
    return {areaSum, best, seedNormal};
}

// The plane a region stands for: the best triangle's, through its second
// corner.
template <typename View>
MeshLevelHEM::PlaneInfo regionPlane(const View& mesh, std::uint32_t seed, const Region& r)
{
    const Vector3& onPlane = mesh.target(mesh.firstSide(r.best));
    // Most regions of a curved surface are their seed alone.
    return {Plane(r.best == seed ? r.seedNormal : mesh.normal(r.best), onPlane), r.area};
}

// The size a plane needs to survive selLargePlanes among planes of summed
// area `total`; it never falls as the total grows.
float sizeThreshold(float total)
{
    return std::max(std::min(0.01f * total, 25.0f), 0.002f * total);
}

void dropSmallPlanes(std::vector<MeshLevelHEM::PlaneInfo>& planes, float total)
{
    const float threshold = sizeThreshold(total);
    std::erase_if(planes, [threshold](const MeshLevelHEM::PlaneInfo& p) { return p.area < threshold; });
}

// Every region, in seed order. With `total` given, the summed area of all
// regions (added in the order selLargePlanes adds them) goes there and a
// region below the threshold of the areas so far is not kept: the final
// total is no smaller, so selLargePlanes would drop it too. A smooth mesh
// is millions of one-triangle regions, nearly all of them dropped.
template <typename View>
void collectPlanes(const View& mesh, std::vector<MeshLevelHEM::PlaneInfo>& planes, float* total)
{
    const std::uint32_t count = mesh.facetCount();
    std::vector<bool> visited(count, false);
    std::vector<std::uint32_t> stack;
    float sum = 0.0f;
    for (std::uint32_t s = 0; s < count; ++s) {
        if (visited[s])
            continue;
        const Region region = growRegion(mesh, s, visited, stack);
        if (total) {
            sum += region.area;
            if (region.area < sizeThreshold(sum))
                continue;
        }
        planes.push_back(regionPlane(mesh, s, region));
    }
    if (total)
        *total = sum;
}

bool supportsAll(const Plane& plane, const std::vector<Vector3>& positions)
{
    for (const Vector3& p : positions)
        if (plane.normal.dot(p) + plane.d > kSupportTolerance)
            return false;
    return true;
}

} // namespace

void MeshLevelHEM::getPlanes(const HalfEdgeMesh& mesh, const std::vector<Vector3>& normals,
                             std::vector<PlaneInfo>& planes)
{
    collectPlanes(HalfEdgeView{mesh, normals}, planes, nullptr);
}

void MeshLevelHEM::selLargePlanes(std::vector<PlaneInfo>& planes)
{
    float total = 0.0f;
    for (const PlaneInfo& p : planes)
        total += p.area;
    dropSmallPlanes(planes, total);
}

void MeshLevelHEM::mergePlanes(std::vector<PlaneInfo>& planes)
{
    for (std::size_t i = 0; i < planes.size(); ++i) {
        if (!(planes[i].area > 0.0f))
            continue;
        for (std::size_t j = i + 1; j < planes.size(); ++j) {
            PlaneInfo& other = planes[j];
            if (other.area > 0.0f && planes[i].plane.normal.dot(other.plane.normal) > kSameDirection
                && std::fabs(planes[i].plane.d - other.plane.d) < kSameOffset) {
                planes[i].area += other.area;
                other.area = 0.0f;
            }
        }
    }
    std::sort(planes.begin(), planes.end(), [](const PlaneInfo& a, const PlaneInfo& b) { return a.area > b.area; });
    const auto firstEmpty =
        std::find_if(planes.begin(), planes.end(), [](const PlaneInfo& p) { return !(p.area > 0.0f); });
    planes.erase(firstEmpty, planes.end());
}

bool MeshLevelHEM::bestSupportingPlane(std::vector<PlaneInfo>& planes, const std::vector<Vector3>& positions,
                                       Plane& out)
{
    mergePlanes(planes);
    if (planes.empty())
        return false;

    // Clearly larger first; within 5% the one facing further down. Not a
    // strict weak order for chains of near-equal areas: the standard
    // introsort's comparisons decide, in a copy that cannot overrun.
    introSort(planes.begin(), planes.end(), [](const PlaneInfo& a, const PlaneInfo& b) {
        if (a.area > kNearlyEqualArea * b.area)
            return true;
        return b.area <= kNearlyEqualArea * a.area && a.plane.normal.z < b.plane.normal.z;
    });
    for (const PlaneInfo& p : planes) {
        if (supportsAll(p.plane, positions)) {
            out.normal = p.plane.normal;
            out.d = p.plane.d;
            return true;
        }
    }
    return false;
}

namespace {

// The regions selLargePlanes keeps, found with the early drop. A total that
// is not a number keeps every plane: then the search runs again in full.
template <typename View>
void largePlanes(const View& mesh, std::vector<MeshLevelHEM::PlaneInfo>& planes)
{
    float total = 0.0f;
    collectPlanes(mesh, planes, &total);
    if (std::isnan(total)) {
        planes.clear();
        collectPlanes(mesh, planes, nullptr);
        MeshLevelHEM::selLargePlanes(planes);
        return;
    }
    dropSmallPlanes(planes, total);
}

} // namespace

bool MeshLevelHEM::getLevelPlane(const HalfEdgeMesh& mesh, const std::vector<Vector3>& normals, Plane& out)
{
    std::vector<PlaneInfo> planes;
    largePlanes(HalfEdgeView{mesh, normals}, planes);
    return bestSupportingPlane(planes, mesh.positions, out);
}

std::vector<MeshLevelHEM::PlaneInfo> detail::largeTrianglePlanes(const std::vector<Vector3>& positions,
                                                                 const std::vector<std::uint32_t>& indices)
{
    // The side pairs, and the unit normals with the areas, are independent:
    // on two cores each takes one. Without a thread to spare, the pairs
    // follow. The areas are worked out here so that the region growing,
    // which waits for the pairs, has less left to do.
    auto pairing = std::async(std::launch::async | std::launch::deferred,
                              [&] { return pairOppositeSides(positions.size(), indices); });
    std::vector<Vector3> normals;
    std::vector<float> areas;
    const std::size_t count = indices.size() / 3;
    reserveFresh(normals, count);
    reserveFresh(areas, count);
    for (std::size_t f = 0; f < count; ++f) {
        const Vector3& p0 = positions[indices[3 * f]];
        Vector3 n = (positions[indices[3 * f + 1]] - p0).cross(positions[indices[3 * f + 2]] - p0);
        n.normalise();
        normals.push_back(n);
        areas.push_back(PairedSidesView::areaOf(positions, indices, f));
    }
    const std::vector<std::uint32_t> pairs = pairing.get();
    std::vector<MeshLevelHEM::PlaneInfo> planes;
    largePlanes(PairedSidesView{positions, indices, pairs, normals, areas}, planes);
    return planes;
}

bool MeshLevelHEM::getLevelPlane(const std::vector<Vector3>& positions, const std::vector<std::uint32_t>& indices,
                                 Plane& out)
{
    std::vector<PlaneInfo> planes = detail::largeTrianglePlanes(positions, indices);
    return bestSupportingPlane(planes, positions, out);
}

} // namespace bramesh
