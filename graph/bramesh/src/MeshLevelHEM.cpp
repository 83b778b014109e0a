#include "bramesh/MeshLevelHEM.h"

#include <algorithm>
#include <cmath>

#include "bramesh/IntroSort.h"
#include "bramesh/HalfEdgeMesh.h"

namespace bramesh {

namespace {

// Normals closer than about 0.26 degrees count as one direction.
constexpr float kSameDirection = 0.99999f;
constexpr float kSameOffset = 0.0001f;
// How far a vertex may stand in front of a plane that still supports it.
constexpr float kSupportTolerance = 0.005f;
constexpr float kNearlyEqualArea = 1.05f;

// Grows one region from seed over paired sides whose triangles face the
// seed's way; returns its plane and summed area.
MeshLevelHEM::PlaneInfo growRegion(const HalfEdgeMesh& mesh, const std::vector<Vector3>& normals,
                                   std::uint32_t seed, std::vector<bool>& visited,
                                   std::vector<std::uint32_t>& stack)
{
    const Vector3 seedNormal = normals[seed];
    stack.clear();
    stack.push_back(seed);
    visited[seed] = true;
    float areaSum = 0.0f;
    float maxArea = 0.0f;
    std::uint32_t best = seed;
    while (!stack.empty()) {
        const std::uint32_t f = stack.back();
        stack.pop_back();
        const std::uint32_t first = mesh.facets[f].edge;
        const float area = mesh.getFacetRawNormal(first).length() * 0.5f;
        if (area > maxArea)
            best = f;
        std::uint32_t e = first;
        for (int k = 0; k < 3; ++k, e = mesh.edges[e].next) {
            const std::uint32_t pair = mesh.edges[e].pair;
            if (pair == HEMEdge::none)
                continue;
            const std::uint32_t g = mesh.edges[pair].facet;
            if (!visited[g] && seedNormal.dot(normals[g]) > kSameDirection) {
                visited[g] = true;
                stack.push_back(g);
            }
        }
        areaSum += area;
        maxArea = std::max(maxArea, area);
    }
    const Vector3& onPlane = mesh.positions[mesh.edges[mesh.facets[best].edge].toVertex];
    return {Plane(normals[best], onPlane), areaSum};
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
    const auto count = static_cast<std::uint32_t>(std::min(mesh.facets.size(), normals.size()));
    std::vector<bool> visited(count, false);
    std::vector<std::uint32_t> stack;
    for (std::uint32_t s = 0; s < count; ++s) {
        if (!visited[s])
            planes.push_back(growRegion(mesh, normals, s, visited, stack));
    }
}

void MeshLevelHEM::selLargePlanes(std::vector<PlaneInfo>& planes)
{
    float total = 0.0f;
    for (const PlaneInfo& p : planes)
        total += p.area;
    const float threshold = std::max(std::min(0.01f * total, 25.0f), 0.002f * total);
    std::erase_if(planes, [threshold](const PlaneInfo& p) { return p.area < threshold; });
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

bool MeshLevelHEM::getLevelPlane(const HalfEdgeMesh& mesh, const std::vector<Vector3>& normals, Plane& out)
{
    std::vector<PlaneInfo> planes;
    getPlanes(mesh, normals, planes);
    selLargePlanes(planes);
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
        if (supportsAll(p.plane, mesh.positions)) {
            out.normal = p.plane.normal;
            out.d = p.plane.d;
            return true;
        }
    }
    return false;
}

} // namespace bramesh
