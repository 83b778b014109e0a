/*
 * Builds each primitive of Simple3DObject and checks vertex and facet counts, a closed surface and
 * outward winding. Two helpers judge the mesh from its indices and corners alone: one pairs up
 * directed edges, the other sums signed tetrahedra. Sizes that make no solid must throw.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Simple3DObject.h"

namespace graph {
namespace {

using S = Simple3DObject;

// Every edge used exactly twice, once in each direction.
bool isClosedAndConsistent(const RenderMesh& mesh)
{
    // A facet a, b, c adds the directed edges ab, bc and ca. The neighbour across ab must run
    // through it as ba, so a count above 1 means two facets wound against each other, and a
    // missing twin means a hole.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    const auto f = mesh.allFacets();
    for (std::size_t i = 0; i < f.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{f[i + k], f[i + (k + 1) % 3]}];
    for (const auto& [e, n] : edges) {
        if (n != 1)
            return false;
        const auto twin = edges.find({e.second, e.first});
        if (twin == edges.end() || twin->second != 1)
            return false;
    }
    return true;
}

float signedVolume(const RenderMesh& mesh)
{
    // Each facet forms a tetrahedron with a fixed point, signed by the side it faces. For a closed
    // surface the sum is the enclosed volume wherever that point lies, and a positive sum means
    // that the facets face outwards.
    const auto f = mesh.allFacets();
    const auto& v = mesh.vertices();
    float sum = 0;
    for (std::size_t i = 0; i < f.size(); i += 3)
        sum += PublicFunc::calcTetraVolume(v[f[i]], v[f[i + 1]], v[f[i + 2]], bramesh::Vector3(0, 0, 0.1f));
    return sum;
}

struct Case
{
    const char* name;
    std::function<std::shared_ptr<RenderMesh>()> make;
    std::size_t vertices;
    std::size_t triangles;
    bool degenerateAllowed;
};

TEST(Primitives, CountsClosedOutwardPositiveVolume)
{
    // With n sides a cylinder, flat frustum or prism has two rings and two centres: 2n + 2
    // vertices and 4n facets, so 32 gives 66 and 128. A sphere has (stacks - 1) * slices + 2
    // vertices, so 4 x 4 gives 14. Too few segments are raised to 4, but a prism keeps its 3. The
    // cone has the counts of a full frustum and is excused from the edge check.
    const Case cases[] = {
        {"cube", [] { return S::makeCubic(1); }, 8, 12, false},
        {"cuboid", [] { return S::makeCuboid(2, 3, 4); }, 8, 12, false},
        {"cylinder 3 raised to 4", [] { return S::makeCylinder(1, 2, 3); }, 10, 16, false},
        {"cylinder 32", [] { return S::makeCylinder(0.5f, 1, 32); }, 66, 128, false},
        {"sphere 4x4", [] { return S::makeSphere(1, 4, 4); }, 14, 24, false},
        {"sphere stacks 2 raised", [] { return S::makeSphere(1, 4, 2); }, 14, 24, false},
        {"sphere 80", [] { return S::makeSphere(3, 80, 80); }, 79 * 80 + 2, 2 * 79 * 80, false},
        {"frustum flat", [] { return S::makeFrustum(1, 2, 3, 5, false, false); }, 12, 20, false},
        {"frustum round", [] { return S::makeFrustum(1, 2, 3, 5, true, true); }, 22, 40, false},
        {"frustum round top", [] { return S::makeFrustum(1, 2, 3, 8, true, false); }, 4 * 8 + 1 + 9, 7 * 8 + 8 + 16, false},
        {"cone", [] { return S::makeFrustum(0, 2, 3, 16, false, false); }, 34, 64, true},
        {"torus", [] { return S::makeTorus(10, 1, 16, 48); }, 768, 1536, false},
        {"prism 3", [] { return S::makePrism(1, 2, 3); }, 8, 12, false},
        {"prism 7", [] { return S::makePrism(1, 2, 7); }, 16, 28, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.make();
        ASSERT_EQ(mesh->subMeshes().size(), 1u);
        EXPECT_EQ(mesh->subMeshes()[0]->colorMode(), ColorMode::Uniform);
        EXPECT_EQ(mesh->vertices().size(), c.vertices);
        EXPECT_EQ(mesh->facetCount(), c.triangles);
        if (!c.degenerateAllowed) {
            EXPECT_TRUE(isClosedAndConsistent(*mesh));
        }
        EXPECT_GT(signedVolume(*mesh), 0.0f);
        EXPECT_FALSE(mesh->normals().empty());
    }
}

TEST(Primitives, UnitCubeAndPrismTables)
{
    const auto cube = S::makeCubic(1);
    EXPECT_NEAR(signedVolume(*cube), 1.0f, 1e-5f);
    EXPECT_EQ(cube->boundingBox().min, bramesh::Vector3(-0.5f, -0.5f, 0));
    EXPECT_EQ(cube->boundingBox().max, bramesh::Vector3(0.5f, 0.5f, 1));
    const auto prism = S::makePrism(1, 2, 3);
    // Vertices 0 and 4 are the centres of the two ends, with the rings 1 to 3 and 5 to 7 around
    // them. The first six facets are the end fans, the last six the sides.
    const std::vector<std::uint32_t> expected = {0, 1, 2, 0, 2, 3, 0, 3, 1, 4, 5, 6, 4, 6, 7, 4, 7, 5,
                                                 1, 5, 2, 2, 7, 3, 3, 6, 1, 5, 1, 6, 6, 3, 7, 7, 2, 5};
    EXPECT_EQ(prism->allFacets(), expected);
    // The prism of height 2 is centred on z = 0, unlike the cube above, which stands on it.
    EXPECT_EQ(prism->boundingBox().min.z, -1.0f);
}

TEST(Primitives, RejectsBadSizes)
{
    EXPECT_THROW(S::makeCubic(0), std::invalid_argument);
    EXPECT_THROW(S::makeCuboid(1, -1, 1), std::invalid_argument);
    // Two sides enclose no area. Unlike the segment counts of round shapes, the side count of a
    // prism is refused and not raised.
    EXPECT_THROW(S::makePrism(1, 1, 2), std::invalid_argument);
}

} // namespace
} // namespace graph
