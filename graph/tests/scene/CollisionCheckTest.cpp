// Collision of models through the real voxeliser: the records carry copies
// of what the check reads.

#include <gtest/gtest.h>

#include <filesystem>

#include "SceneFixture.h"
#include "ShapeData.h"
#include "bramesh/Mesh.h"
#include "graph/CollisionInfo.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Simple3DObject.h"
#include "graph/VoxelCollision.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;

std::shared_ptr<MeshModel> loadShape(const char* name)
{
    auto mesh = loadShapeMesh(name);
    return mesh ? std::make_shared<MeshModel>(mesh) : nullptr;
}

class CollisionCheckTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        setVoxelCollision(makePackingVoxelCollision());
    }
    void TearDown() override
    {
        setVoxelCollision(nullptr);
        SceneTest::TearDown();
    }
    static std::vector<CollisionInfo> records(const std::vector<std::shared_ptr<Model>>& models)
    {
        std::vector<CollisionInfo> infos;
        for (const auto& m : models)
            infos.push_back(CollisionInfo::fromModel(m));
        return infos;
    }
    static std::vector<bool> flags(const std::vector<CollisionInfo>& infos)
    {
        std::vector<bool> out;
        for (const auto& r : infos)
            out.push_back(r.collides);
        return out;
    }
};

TEST_F(CollisionCheckTest, FewerThanTwoRecordsAreLeftAlone)
{
    auto infos = records({boxModel(V(0, 0, 0), V(5, 5, 5))});
    infos[0].collides = true;
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_TRUE(infos[0].collides);
    std::vector<CollisionInfo> none;
    PublicFunc::collisionCheck(none, 0.0f);
}

TEST_F(CollisionCheckTest, VoxelStageCases)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<V, V>> boxes;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"overlapping", {{V(0, 0, 0), V(10, 10, 10)}, {V(5, 5, 5), V(15, 15, 15)}}, {true, true}},
        {"apart", {{V(0, 0, 0), V(10, 10, 10)}, {V(11, 0, 0), V(21, 10, 10)}}, {false, false}},
        // Only B and C meet; A has no candidate.
        {"three, two meet",
         {{V(-40, 0, 0), V(-30, 10, 10)}, {V(0, 0, 0), V(10, 10, 10)}, {V(8, 8, 0), V(18, 18, 10)}},
         {false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Model>> models;
        for (const auto& [lo, hi] : c.boxes)
            models.push_back(boxModel(lo, hi));
        auto infos = records(models);
        PublicFunc::collisionCheck(infos, 0.0f);
        EXPECT_EQ(flags(infos), c.expected);
    }
}

TEST_F(CollisionCheckTest, BoxesMeetButTheVoxelsDoNot)
{
    // A small cube in the hole of a torus: the boxes overlap, the solids
    // stay apart.
    auto torus = loadShape("torus.stl");
    ASSERT_TRUE(torus);
    const bramesh::AABB t = torus->aabb();
    const V c = (t.min + t.max) * 0.5f;
    auto inside = boxModel(c - V(1, 1, 1), c + V(1, 1, 1));
    auto infos = records({torus, inside});
    ASSERT_TRUE(infos[0].box.intersect(infos[1].box));
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{false, false}));
    // Moved onto the ring itself, they collide.
    auto onRing = boxModel(V(c.x, t.min.y, c.z) - V(1, 0, 1), V(c.x, t.min.y, c.z) + V(1, 2, 1));
    infos = records({torus, onRing});
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{true, true}));
}

TEST_F(CollisionCheckTest, GroupsAndSupportBoxes)
{
    auto a = boxModel(V(0, 0, 0), V(10, 10, 10));
    auto b = boxModel(V(5, 5, 5), V(15, 15, 15));
    makeAssembly({a, b});
    auto infos = records({a, b});
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{false, false}));
    a->setModelAssembled(ModelAssembledAttr::Disassembled);
    b->setModelAssembled(ModelAssembledAttr::Disassembled);
    infos = records({a, b});
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{true, true}));

    // Apart and at different heights, but their support boxes overlap in x, y.
    auto low = boxModel(V(0, 0, 0), V(10, 10, 5));
    auto high = boxModel(V(12, 0, 20), V(22, 10, 25));
    infos = records({low, high});
    infos[0].checkBox = bramesh::AABB(V(-3, -3, 0), V(13, 13, 5));
    infos[1].checkBox = bramesh::AABB(V(9, -3, 20), V(25, 13, 25));
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{false, false}));
    infos[1].useCheckBox = true;
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{true, true}));
}

TEST_F(CollisionCheckTest, RecordsAreCopiesAndNoCheckerMeansNoVoxelStage)
{
    auto a = boxModel(V(0, 0, 0), V(10, 10, 10));
    auto b = boxModel(V(5, 5, 5), V(15, 15, 15));
    auto infos = records({a, b});
    // The live model moves away after the records were taken: the check
    // sees the state the records hold.
    b->translate(V(100, 0, 0));
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{true, true}));

    setVoxelCollision(nullptr);
    infos = records({a, boxModel(V(5, 5, 5), V(15, 15, 15))});
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{false, false}));
}

// A record holds the positions and the corners of every sub-mesh: a model
// whose second sub-mesh alone reaches the other model collides with it.
TEST_F(CollisionCheckTest, EverySubMeshTakesPart)
{
    auto mesh = Simple3DObject::makeCuboid(10, 10, 10);
    const auto far = Simple3DObject::makeCuboid(10, 10, 10);
    const auto first = static_cast<std::uint32_t>(mesh->vertices().size());
    for (const V& v : far->vertices())
        mesh->vertices().push_back(v + V(30, 0, 0));
    auto second = mesh->createSubMesh();
    for (const auto& sub : far->subMeshes())
        for (std::uint32_t i : sub->facets())
            second->facets().push_back(first + i);
    mesh->generateNormal();
    mesh->updateBoundingBox();
    auto twoParts = std::make_shared<MeshModel>(mesh);
    const bramesh::AABB& b = twoParts->aabb();
    twoParts->translate(V(0, 0, 0) - b.min);

    auto infos = records({twoParts, boxModel(V(32, 2, 2), V(38, 8, 20))});
    ASSERT_TRUE(infos[0].mesh);
    EXPECT_EQ(infos[0].mesh->m_vertices.size(), mesh->vertices().size());
    EXPECT_EQ(infos[0].mesh->m_indices, mesh->allFacets());
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{true, true}));
    // Between the parts: the bounding boxes meet, the voxels do not.
    infos = records({twoParts, boxModel(V(15, 2, 2), V(25, 8, 8))});
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{false, false}));
}

TEST_F(CollisionCheckTest, SceneTestOfTwoModels)
{
    auto a = boxModel(V(0, 0, 0), V(10, 10, 10));
    auto b = boxModel(V(5, 5, 5), V(15, 15, 15));
    auto far = boxModel(V(30, 0, 0), V(40, 10, 10));
    EXPECT_TRUE(scene()->collideCheck(a, b));
    EXPECT_FALSE(scene()->collideCheck(a, far));
    setVoxelCollision(nullptr);
    EXPECT_FALSE(scene()->collideCheck(a, b));
}

} // namespace
} // namespace graph::test
