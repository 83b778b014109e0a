#pragma once

// Level-plane search: the largest flat region of a mesh whose plane supports
// the whole mesh, so that the model can be laid on it. Z is up: between
// planes of nearly equal area the one facing further down wins.

#include <cstdint>
#include <vector>

#include "bramesh/Plane.h"

namespace bramesh {

class HalfEdgeMesh;

class MeshLevelHEM
{
public:
    struct PlaneInfo
    {
        Plane plane;
        float area = 0.0f; // summed area of the region
    };

    // normals: one unit normal per triangle. Returns false and leaves out
    // untouched when no large flat region supports the mesh (no vertex more
    // than 0.005 in front of it).
    static bool getLevelPlane(const HalfEdgeMesh& mesh, const std::vector<Vector3>& normals, Plane& out);
    // The same search over bare triangles (every index below the number of
    // positions) with the unit normals Mesh::generateNormal gives, without
    // building the half-edge structure; the side pairs are found on a
    // second thread while the normals are worked out.
    static bool getLevelPlane(const std::vector<Vector3>& positions, const std::vector<std::uint32_t>& indices,
                              Plane& out);

    // Regions of triangles whose normals lie within about 0.26 degrees of
    // the region's seed, in seed order.
    static void getPlanes(const HalfEdgeMesh& mesh, const std::vector<Vector3>& normals,
                          std::vector<PlaneInfo>& planes);
    // Drops planes below max(min(1% of the total, 25), 0.2% of the total).
    static void selLargePlanes(std::vector<PlaneInfo>& planes);
    // Merges coplanar regions, sorts by area (largest first) and drops the
    // planes of zero area.
    static void mergePlanes(std::vector<PlaneInfo>& planes);

private:
    // Merges and orders planes selLargePlanes has kept; the first that
    // supports every position wins.
    static bool bestSupportingPlane(std::vector<PlaneInfo>& planes, const std::vector<Vector3>& positions,
                                    Plane& out);
};

} // namespace bramesh
