// Open rims that cross each other in one plane, closed together by the
// surface mending: caps meshed with other sides than their wall on the
// wall's circle give way to the wall's rims; caps that only touch, sit
// inside the rim or off its plane are left to the other steps.
#include "MeshInspector.h"
#include "SurfaceMending.h"

#include "BrokenMesh.h"
#include "SeamedSolids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using hlv::MeshData;

namespace coplanarrimstest {

// The generator's cylinder with each cap vertex moved by `move`.
MeshData cylinder(int wallSides, int capSides, const std::function<void(brokenmesh::Vec3&)>& move)
{
    brokenmesh::Mesh b = brokenmesh::cylinderWithCaps(wallSides, capSides);
    for (std::size_t v = 2 * std::size_t(wallSides); v < b.vertices.size(); ++v) {
        move(b.vertices[v]);
    }
    MeshData m;
    for (const auto& p : b.vertices) {
        m.addVertex(p.x, p.y, p.z);
    }
    for (const auto& t : b.triangles) {
        m.addTriangle(t[0], t[1], t[2]);
    }
    return m;
}

std::size_t openEdges(const MeshData& m)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (const hlv::Triangle& t : m.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::size_t open = 0;
    for (const auto& [edge, n] : uses) {
        open += n == 1 ? 1 : 0;
    }
    return open;
}

TEST(CoplanarRims, CrossingRimsInOnePlaneAreClosedTogetherTable)
{
    const auto stay = [](brokenmesh::Vec3&) {};
    struct Case {
        const char* name;
        MeshData mesh;
        std::uint64_t dropped; // cap faces that give way
        std::size_t faces;     // after the mending
    };
    const Case cases[] = {
        // 32 + 32 cap faces go; each 48-gon rim takes 46 faces.
        {"32-sided caps on a 48-sided wall", cylinder(48, 32, stay), 64, 96 + 2 * 46},
        {"48-sided caps on a 32-sided wall", cylinder(32, 48, stay), 96, 64 + 2 * 30},
        // Same sides: the caps' corners are the wall's, the weld closes it.
        {"48-sided caps on a 48-sided wall", cylinder(48, 48, stay), 0, 96 + 2 * 48},
        // Inside the rim: an annulus gap, no rim crossing.
        {"smaller caps inside the rims", cylinder(48, 32, [](brokenmesh::Vec3& p) { p.x *= 0.5f, p.y *= 0.5f; }), 0,
         96 + 2 * 32},
        // Out of the rims' plane.
        {"caps a millimetre above the rims", cylinder(48, 32, [](brokenmesh::Vec3& p) { p.z += 1; }), 0, 96 + 2 * 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData welded = c.mesh;
        welded.mergeCloseVertices(hlv::mendingWeldTolerance(welded));
        const std::size_t before = welded.triangles.size();
        std::vector<std::uint32_t> origin(before);
        for (std::uint32_t f = 0; f < before; ++f) {
            origin[f] = f;
        }
        const hlv::SurfaceMendStats stats = hlv::mendSurface(welded, &origin);
        EXPECT_EQ(stats.rimFaces, c.dropped);
        EXPECT_EQ(welded.triangles.size(), c.faces);
        ASSERT_EQ(origin.size(), welded.triangles.size());
        if (c.dropped == 0) {
            continue;
        }
        EXPECT_EQ(openEdges(welded), 0u);
        hlv::TrianglePairList crossing, overlapping;
        hlv::MeshInspector::detectCrossingAndOverlappingPairs(welded, crossing, overlapping);
        EXPECT_EQ(crossing.size() + overlapping.size(), 0u);
        // The wall's faces keep their sources; each new face takes a cap's.
        const std::size_t wallFaces = before - c.dropped;
        for (std::size_t f = 0; f < welded.triangles.size(); ++f) {
            if (f < wallFaces) {
                EXPECT_EQ(origin[f], f);
            } else {
                EXPECT_GE(origin[f], wallFaces);
            }
        }
    }
}

// A cylinder whose caps run past the wall's corners on each side (a seam
// of T-junctions, not crossing rims), re-centred from its placement as the
// model manager sends it, with the float step of that placement: the seams
// are split, and no cap gives way to a rim, wherever it lies. 1 km out a
// side spans 21 steps of 0.0625 mm, its cap vertices 7 steps from the ends.
TEST(CoplanarRims, SeamsOfAFinelyCappedCylinderAreSplitBeforeAnyRimIsClosedTable)
{
    const double diagonal = 1000000.0 / std::sqrt(3.0);
    const struct {
        const char* name;
        double degrees;
        std::array<double, 3> offset;
    } placements[] = {
        {"at the origin", 16.0, {0.0, 0.0, 0.0}},
        {"100 m along x", 18.3, {100000.0, 0.0, 0.0}},
        {"1 km diagonally, turned 16 degrees", 16.0, {diagonal, diagonal, diagonal}},
        {"1 km along z, turned 60 degrees", 60.0, {0.0, 0.0, 1000000.0}},
    };
    for (const auto& placement : placements) {
        SCOPED_TRACE(placement.name);
        const brokenmesh::SeamedSolid solid = brokenmesh::seamedSolid(
            brokenmesh::SeamedShape::FinelyCappedCylinder, placement.degrees, placement.offset);
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        float largest = 0;
        for (const auto& v : solid.mesh.vertices) {
            const float p[3] = {v.x, v.y, v.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], double(p[a]));
                hi[a] = std::max(hi[a], double(p[a]));
                largest = std::max(largest, std::abs(p[a]));
            }
        }
        MeshData m;
        for (const auto& v : solid.mesh.vertices) {
            m.addVertex(static_cast<float>(v.x - (lo[0] + hi[0]) / 2), static_cast<float>(v.y - (lo[1] + hi[1]) / 2),
                static_cast<float>(v.z - (lo[2] + hi[2]) / 2));
        }
        for (const auto& t : solid.mesh.triangles) {
            m.addTriangle(t[0], t[1], t[2]);
        }
        const double grid = double(std::nextafter(largest, std::numeric_limits<float>::infinity())) - largest;
        m.mergeCloseVertices(hlv::mendingWeldTolerance(m));
        // The wall's two rims of 48 edges, the caps' of 96 and 144.
        ASSERT_EQ(openEdges(m), 2u * 48 + 96 + 144) << "the seams are open";
        const hlv::SurfaceMendStats stats = hlv::mendSurface(m, nullptr, grid);
        EXPECT_EQ(stats.edgeSplits, 144u);
        EXPECT_EQ(stats.rimFaces, 0u) << "a cap gave way to the wall's rim";
        EXPECT_EQ(m.triangles.size(), solid.stitchedTriangles);
        EXPECT_EQ(openEdges(m), 0u);
    }
}

} // namespace coplanarrimstest
