/*
 * Runs the mesh code on STL models read from the test data instead of hand-made shapes. Each test
 * builds its meshes through loadAsciiStl, which welds corners and then computes the box and
 * normals, and goes on to compare meshes, measure and pick them through a MeshModel in the scene,
 * or search for the level plane. Expected values come from relations that hold for any shape, such
 * as area growing with the square of the scale, or from a second route through the maths mesh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "TestScene.h"
#include "bramesh/HalfEdgeMesh.h"
#include "bramesh/Mesh.h"
#include "bramesh/MeshLevelHEM.h"
#include "graph/PublicFunc.h"

namespace graph::test {
namespace {

// The ASCII STL test models (Assimp's, see tests/data/stl/LICENSE) with
// equal corners welded, the way the file readers hand meshes over.
std::shared_ptr<RenderMesh> loadAsciiStl(const std::string& name)
{
    // A file that cannot be opened yields an empty mesh rather than an error, so the callers check
    // for facets or vertices, or expect a positive area or a hit.
    std::ifstream in(std::string(TES_TEST_DATA_DIR) + "/stl/" + name);
    auto mesh = std::make_shared<RenderMesh>(name);
    auto& facets = mesh->createSubMesh()->facets();
    std::map<std::tuple<float, float, float>, std::uint32_t> index;
    std::string word;
    while (in >> word) {
        // Every other word is skipped, including the facet normals in the file; generateNormal
        // below works them out from the corners.
        if (word != "vertex")
            continue;
        float x, y, z;
        in >> x >> y >> z;
        // The candidate index is the current vertex count, so a vertex must be appended exactly
        // when the key is new. With 5 vertices stored, a new corner gets index 5, and a later
        // corner with equal coordinates gets 5 again without adding a vertex.
        const auto [it, inserted] = index.try_emplace({x, y, z}, std::uint32_t(mesh->vertices().size()));
        if (inserted)
            mesh->vertices().emplace_back(x, y, z);
        facets.push_back(it->second);
    }
    // Both read the finished lists, so they have to come after the loop.
    mesh->updateBoundingBox();
    mesh->generateNormal();
    return mesh;
}

class RealMesh : public SceneTest
{
};

TEST_F(RealMesh, LoadedTwiceIsTheSameMeshUntilAColourDiffers)
{
    for (const char* file : {"Spider_ascii.stl", "sphereWithHole.stl"}) {
        SCOPED_TRACE(file);
        auto a = loadAsciiStl(file);
        auto b = loadAsciiStl(file);
        ASSERT_GT(a->facetCount(), 0u);
        EXPECT_TRUE(a->isSame(b));
        // Zero length is allowed because a collapsed facet has no direction.
        for (const auto& n : a->normals())
            EXPECT_TRUE(n.length() == 0.0f || std::fabs(n.length() - 1.0f) < 1e-5f);

        b->colors() = {0xff0000ffu};
        b->subMeshes()[0]->setColorMode(ColorMode::PerCorner);
        // Per-corner colouring takes one index for each corner, so the list is as long as the
        // facet list, and every entry points at the single colour.
        b->subMeshes()[0]->colorIndices().assign(b->subMeshes()[0]->facets().size(), 0);
        EXPECT_FALSE(a->isSame(b));

        RenderMesh back;
        back.fromMesh(a->toMesh());
        EXPECT_EQ(back.allFacets(), a->allFacets());
        // The maths mesh carries one normal per facet, so equal counts show that the way back
        // shares equal normals again.
        EXPECT_EQ(back.normals().size(), a->normals().size());
    }
}

TEST_F(RealMesh, AreaAndVolumeScaleWithTheModel)
{
    auto model = std::make_shared<MeshModel>(loadAsciiStl("Spider_ascii.stl"));
    scene()->addModel(model, false);
    const float area = model->calcMeshArea();
    const float volume = model->getVolume(nullptr, nullptr);
    EXPECT_GT(area, 0.0f);
    EXPECT_GT(volume, 0.0f);
    // Doubling each axis multiplies areas by 4 and volumes by 8. The tolerances are relative to
    // the expected values, since the size of the model is not fixed here.
    model->scale({2, 2, 2}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    EXPECT_NEAR(model->calcMeshArea(), 4 * area, 4 * area * 1e-4f);
    EXPECT_NEAR(model->getVolume(nullptr, nullptr), 8 * volume, 8 * volume * 1e-4f);
}

TEST_F(RealMesh, PickFromAboveHitsTheTopAndBoxesAgree)
{
    auto mesh = loadAsciiStl("sphereWithHole.stl");
    auto model = std::make_shared<MeshModel>(mesh);
    scene()->addModel(model, false);
    model->translate({5, 5, 0});
    const bramesh::AABB box = model->aabb();
    // The model's box includes its translation, while the mesh's own box stays in mesh
    // coordinates, so the two differ by 5 in x.
    EXPECT_NEAR(box.min.x, mesh->boundingBox().min.x + 5, 1e-5f);
    const bramesh::Vector3 c = box.getCenter();
    PickInfo info;
    // Straight down through the centre: the hole may be there; a ray just
    // beside it hits the upper surface.
    const bool hit = model->pointPick(info, bramesh::Ray({c.x + 0.3f, c.y + 0.3f, box.max.z + 10}, {0, 0, -1}),
                                      FixMode::None);
    ASSERT_TRUE(hit);
    EXPECT_LE(info.hitPoint.z, box.max.z + 1e-4f);
    EXPECT_GT(info.hitPoint.z, c.z);
    EXPECT_GT(info.hitNormal.z, 0.0f);
    PublicFunc::calcMeshLevelPlane(mesh);
    EXPECT_NEAR(mesh->maxPlane().normal.length(), 1.0f, 1e-5f);
}

// The level plane comes from the render mesh's own arrays, bit for bit the
// plane of the full maths mesh the search once went through (project files
// store it).
TEST_F(RealMesh, LevelPlaneEqualsTheOneOfTheMathsMesh)
{
    // Each file runs with and without the extra sub-mesh, as the two take different ways through
    // the search.
    for (const auto& [file, secondSubMesh] : {std::pair{"Spider_ascii.stl", true}, std::pair{"Spider_ascii.stl", false},
                                              std::pair{"sphereWithHole.stl", true},
                                              std::pair{"sphereWithHole.stl", false}}) {
        SCOPED_TRACE(file);
        SCOPED_TRACE(secondSubMesh);
        auto mesh = loadAsciiStl(file);
        ASSERT_GT(mesh->vertices().size(), 3u);
        // A second sub-mesh: the sides of all sub-meshes are searched
        // together; one alone is searched in place.
        if (secondSubMesh)
            mesh->createSubMesh()->facets() = {0, 2, 1};
        const auto maths = mesh->toMesh();
        maths->generateNormal();
        // The downward plane through the origin is the fallback, and it is restored below when the
        // search fails, whatever the search has written into it by then.
        bramesh::Plane expected(bramesh::Vector3::negativeUnitZ, bramesh::Vector3::zero);
        expected.d = 0.0f;
        if (!bramesh::MeshLevelHEM::getLevelPlane(bramesh::HalfEdgeMesh(maths->m_vertices, maths->m_indices),
                                                  maths->m_normals, expected)) {
            expected.normal = bramesh::Vector3::negativeUnitZ;
            expected.d = 0.0f;
        }
        // Normalising comes after the search and leaves d as it is; a different order could change
        // the last bits.
        expected.normal.normalise();
        PublicFunc::calcMeshLevelPlane(mesh);
        // Bytes are compared because == would treat 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&mesh->maxPlane().normal, &expected.normal, sizeof(expected.normal)), 0);
        EXPECT_EQ(std::memcmp(&mesh->maxPlane().d, &expected.d, sizeof(expected.d)), 0);
    }
}

} // namespace
} // namespace graph::test
