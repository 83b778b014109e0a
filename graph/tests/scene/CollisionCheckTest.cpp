// Collision of models through the real voxeliser: the records carry copies
// of what the check reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "SceneFixture.h"
#include "ShapeData.h"
#include "bramesh/Mesh.h"
#include "graph/CollisionInfo.h"
#include "graph/CollisionVoxels.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Simple3DObject.h"
#include "graph/VoxelCollision.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;

// Returns null if the mesh cannot be loaded, so a test has to assert the result before using it.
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
        // The voxel checker is global to the process. It is installed after the base fixture is
        // ready and removed before that is torn down, so it does not leak into the next test.
        SceneTest::SetUp();
        setVoxelCollision(makePackingVoxelCollision());
    }
    void TearDown() override
    {
        setVoxelCollision(nullptr);
        SceneTest::TearDown();
    }
    // Takes a snapshot of each model in the given order, so record i belongs to model i. Later
    // changes to a model need new records.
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
    // The flag is raised by hand. It survives because a check of fewer than two records returns
    // without resetting anything.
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
    // In the second case the boxes end at x = 10 and begin at x = 11, a gap of 1. In the third, B
    // and C share 8 to 10 in x and y, while A ends at x = -30.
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
    // The middle of the torus's bounding box lies in its hole, so a cube with edge 2 around it
    // touches no solid.
    const V c = (t.min + t.max) * 0.5f;
    auto inside = boxModel(c - V(1, 1, 1), c + V(1, 1, 1));
    auto infos = records({torus, inside});
    // Without overlapping boxes the pair would be dropped before the voxel stage, and the test
    // would pass without testing it.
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
    // Parts of one group that are still assembled are exempt, although these two overlap from 5 to
    // 10 on each axis.
    makeAssembly({a, b});
    auto infos = records({a, b});
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{false, false}));
    // Both parts have to be marked as taken apart before they are tested against each other. The
    // records are then taken anew, as the old ones hold the earlier state.
    a->setModelAssembled(ModelAssembledAttr::Disassembled);
    b->setModelAssembled(ModelAssembledAttr::Disassembled);
    infos = records({a, b});
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{true, true}));

    // Apart and at different heights, but their support boxes overlap in x, y.
    auto low = boxModel(V(0, 0, 0), V(10, 10, 5));
    auto high = boxModel(V(12, 0, 20), V(22, 10, 25));
    infos = records({low, high});
    // The bodies are 2 apart in x, but the support boxes share x from 9 to 13 and y from -3 to 13.
    // Their heights, up to 5 and from 20, do not meet, which must not matter.
    infos[0].checkBox = bramesh::AABB(V(-3, -3, 0), V(13, 13, 5));
    infos[1].checkBox = bramesh::AABB(V(9, -3, 20), V(25, 13, 25));
    PublicFunc::collisionCheck(infos, 0.0f);
    EXPECT_EQ(flags(infos), (std::vector<bool>{false, false}));
    // One record of the pair asking for the support box is enough; the other keeps its flag unset.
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
    // A new second box is needed because b has moved away. The boxes overlap, and the answer is
    // still false, since without a checker no voxel stage runs.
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
    // Number of vertices before the second part is appended. Each index of that part is raised by
    // it, or its triangles would point into the first cube.
    const auto first = static_cast<std::uint32_t>(mesh->vertices().size());
    for (const V& v : far->vertices())
        mesh->vertices().push_back(v + V(30, 0, 0));
    auto second = mesh->createSubMesh();
    for (const auto& sub : far->subMeshes())
        for (std::uint32_t i : sub->facets())
            second->facets().push_back(first + i);
    mesh->generateNormal();
    // The vertices were changed directly, so the bounds are recomputed before a model is made from
    // the mesh.
    mesh->updateBoundingBox();
    auto twoParts = std::make_shared<MeshModel>(mesh);
    const bramesh::AABB& b = twoParts->aabb();
    // Moves the lowest corner to the origin. The parts then span x from 0 to 10 and from 30 to 40,
    // so the box at 32 to 38 meets just the second and the one at 15 to 25 falls into the gap.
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
    // Scene::collideCheck depends on the same global checker: without one, even the overlapping
    // pair is reported as apart.
    setVoxelCollision(nullptr);
    EXPECT_FALSE(scene()->collideCheck(a, b));
}

// Answers from the record ids alone and writes down every call, so two walks
// over the same records can be compared call for call.
class RecordingCollision : public VoxelCollision
{
public:
    // Calls written one after another as plain floats. Each begins with -1, which no id can be,
    // followed by nine floats for size and overlap, then five for the anchor and five for each
    // candidate.
    std::vector<float> log;

    std::shared_ptr<Item> voxelizeMesh(const std::shared_ptr<bramesh::Mesh>&, const bramesh::Matrix4&,
                                       const bramesh::AABB&, float) override
    {
        // An empty item, since the answers depend on ids alone. It must not be null, because
        // allPairsCheck writes to it at once.
        return std::make_shared<Item>();
    }
    std::shared_ptr<Item> voxelizeSlc(const std::shared_ptr<bramesh::slc_data_t>&, const bramesh::Matrix4&,
                                      const bramesh::AABB&, float) override
    {
        return nullptr;
    }
    void setForceStop(bool) override {}
    bool isCollide(const V& size, float, const Item& item, const std::vector<std::shared_ptr<Item>>& candidates,
                   const V& overlapMin, const V& overlapMax, std::vector<std::uint8_t>& hits) override
    {
        const auto note = [&](const Item& i) {
            log.insert(log.end(), {float(i.id), float(i.fixed), i.position.x, i.position.y, i.position.z});
        };
        log.insert(log.end(), {-1.0f, size.x, size.y, size.z, overlapMin.x, overlapMin.y, overlapMin.z,
                               overlapMax.x, overlapMax.y, overlapMax.z});
        note(item);
        // The return value and the hits are independent on purpose. Anchor 5 with candidate 6
        // gives (35 + 18) % 4 = 1, no hit, yet 5 % 5 = 0 makes the call return true. The anchor is
        // then flagged and the candidate is not.
        bool any = item.id % 5 == 0;
        hits.clear();
        for (const auto& c : candidates) {
            note(*c);
            // For example, anchor 1 and candidate 3 give 7 + 9 = 16, divisible by 4, so this is a
            // hit. The order of hits has to match that of the candidates.
            hits.push_back((item.id * 7 + c->id * 3) % 4 == 0);
            any = any || hits.back();
        }
        return any;
    }
};

// The all-pairs walk the check had before its sweep, kept as the reference.
void allPairsCheck(std::vector<CollisionInfo>& infos)
{
    // Only two records of the same group can be exempt, and they are unless both are taken apart.
    // Records without a group are always tested.
    const auto mayCollide = [](const CollisionInfo& a, const CollisionInfo& b) {
        if (!a.group || a.group != b.group)
            return true;
        return a.assembled == ModelAssembledAttr::Disassembled && b.assembled == ModelAssembledAttr::Disassembled;
    };
    const auto overlapOf = [](const bramesh::AABB& a, const bramesh::AABB& b) {
        return bramesh::AABB(V(std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y), std::max(a.min.z, b.min.z)),
                             V(std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y), std::min(a.max.z, b.max.z)));
    };
    const std::size_t n = infos.size();
    if (n < 2)
        return;
    // Used without a null check, so a checker has to be installed before this walk is called.
    const auto checker = voxelCollision();
    std::vector<std::shared_ptr<VoxelCollision::Item>> items(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!infos[i].mesh)
            continue;
        items[i] = checker->voxelizeMesh(infos[i].mesh, infos[i].transform, infos[i].box, 0.2f);
        items[i]->transform = infos[i].transform;
        items[i]->position = infos[i].box.min;
        // The id is the record's index in 16 bits, which holds for fewer than 65536 records; the
        // trays here have at most 401.
        items[i]->id = std::uint16_t(i);
    }
    // Results of an earlier check are wiped before either stage. From here on flags are only
    // raised.
    for (auto& r : infos)
        r.collides = false;
    // Support boxes are compared in x and y without any voxels, so this stage also covers records
    // that have no mesh.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if ((infos[i].useCheckBox || infos[j].useCheckBox) && mayCollide(infos[i], infos[j]) &&
                infos[i].checkBox.intersectAndContain_2D(infos[j].checkBox))
                infos[i].collides = infos[j].collides = true;
    for (std::size_t k = 0; k < n; ++k) {
        if (!items[k])
            continue;
        const bramesh::AABB& anchorBox = infos[k].box;
        std::vector<std::shared_ptr<VoxelCollision::Item>> candidates;
        std::vector<std::size_t> indexOf;
        bramesh::AABB candidateBox = bramesh::AABB::invalid;
        // Candidates are taken from later records only, so a pair is tested once, with the lower
        // index as the anchor.
        for (std::size_t l = k + 1; l < n; ++l) {
            if (!items[l] || !mayCollide(infos[k], infos[l]) || !anchorBox.intersect(infos[l].box))
                continue;
            items[l]->fixed = true;
            // Positions are set afresh for every anchor, because an earlier anchor may have
            // shifted this item into its own frame.
            items[l]->position = infos[l].box.min;
            candidates.push_back(items[l]);
            indexOf.push_back(l);
            candidateBox.merge(infos[l].box);
        }
        if (candidates.empty())
            continue;
        items[k]->fixed = false;
        items[k]->position = anchorBox.min;
        // The anchor's box cut with the box around all candidates together, not with each one.
        // With several candidates it can therefore contain space that belongs to none of them.
        bramesh::AABB range = overlapOf(anchorBox, candidateBox);
        bramesh::AABB frame = anchorBox;
        frame.merge(candidateBox);
        // The lowest corner of the common frame becomes the origin. Anchor, candidates and overlap
        // range all have to be shifted by it, or they would no longer lie in the same space.
        const V origin = frame.min;
        items[k]->position -= origin;
        for (auto& c : candidates)
            c->position -= origin;
        range.min -= origin;
        range.max -= origin;
        // The added 0.4 is twice the voxel size of 0.2 passed to the call.
        const V size = frame.max - frame.min + V(0.4f, 0.4f, 0.4f);
        std::vector<std::uint8_t> hits;
        // A true answer flags the anchor even if no candidate is hit. A candidate that is already
        // flagged stays so, and a hit list that is too short counts as no hit.
        if (checker->isCollide(size, 0.2f, *items[k], candidates, range.min, range.max, hits)) {
            infos[k].collides = true;
            for (std::size_t m = 0; m < indexOf.size(); ++m)
                if (!infos[indexOf[m]].collides)
                    infos[indexOf[m]].collides = m < hits.size() && hits[m] != 0;
        }
    }
}

// Compares bytes and not values: NaN equals itself if its bits agree, while 0 and -0 differ. The
// empty case is answered first, as data() may then be null.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Random trays on a coarse grid, so boxes touch, nest and tie on their
// lowest x; some inverted, some with NaN or infinite bounds; groups of
// assembled and taken-apart parts; support boxes on some records; records
// without geometry. The flags and every voxel call equal the all-pairs walk.
TEST(CollisionSweep, SameCallsAndFlagsAsTheAllPairsWalk)
{
    const auto recorder = std::make_shared<RecordingCollision>();
    setVoxelCollision(recorder);
    // The fixed seed repeats the same trays on every run, so a failing tray number can be looked
    // at again.
    std::mt19937 random(7);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // One draw in a hundred each gives NaN, plus and minus infinity. The rest are multiples of
    // 0.5: a span of 4 yields 0, 0.5, 1 or 1.5, so equal coordinates are frequent.
    const auto coordinate = [&](int span) {
        const int r = int(random() % 100);
        if (r == 0)
            return nan;
        if (r == 1)
            return inf;
        if (r == 2)
            return -inf;
        return float(int(random() % span)) * 0.5f;
    };
    // Edges are whole numbers from 0 to 7, so flat boxes occur. The swap inverts about one box in
    // fifteen, and the last step may overwrite hi.x with NaN after that.
    const auto box = [&](int span) {
        V lo(coordinate(span), coordinate(span), coordinate(span));
        V hi = lo + V(float(random() % 8), float(random() % 8), float(random() % 8));
        if (random() % 15 == 0)
            std::swap(lo, hi);
        if (random() % 40 == 0)
            hi.x = nan;
        return bramesh::AABB(lo, hi);
    };
    // One empty mesh serves all records, because the recorder never looks at geometry. It only has
    // to be non-null for a record to take part in the voxel stage.
    const auto dummyMesh = std::make_shared<bramesh::Mesh>();
    int collided = 0;
    for (int tray = 0; tray < 60; ++tray) {
        // The first fifty trays have 2 to 41 records, the last ten 2 to 401.
        const std::size_t n = 2 + random() % (tray < 50 ? 40 : 400);
        // About a quarter of the trays squeeze everything into a span of 4, where most boxes meet.
        // The others use 40 to 239 and leave many apart.
        const int span = int(random() % 4 == 0 ? 4 : 40 + random() % 200);
        std::vector<std::shared_ptr<ModelGroup>> groups;
        for (int g = 0; g < 4; ++g)
            groups.push_back(std::make_shared<ModelGroup>("Group", g));
        std::vector<CollisionInfo> infos(n);
        for (auto& r : infos) {
            r.box = box(span);
            r.checkBox = random() % 3 == 0 ? box(span) : r.box;
            r.useCheckBox = random() % 4 == 0;
            if (random() % 10 != 0)
                r.mesh = dummyMesh;
            if (random() % 3 == 0)
                r.group = groups[random() % groups.size()];
            r.assembled = random() % 2 ? ModelAssembledAttr::Disassembled : ModelAssembledAttr::Assembled;
            // Random flags from before the check: it has to reset them, or leftovers would show up
            // as differences.
            r.collides = random() % 2 == 0;
        }
        auto expected = infos;
        recorder->log.clear();
        allPairsCheck(expected);
        // Copied before the log is cleared for the second walk, as both walks write into the same
        // recorder.
        const std::vector<float> expectedLog = recorder->log;
        recorder->log.clear();
        PublicFunc::collisionCheck(infos, 0.0f);
        SCOPED_TRACE(tray);
        // The logs have to agree in order as well as content, so the check must visit anchors and
        // list candidates as the reference does. On failure the two lengths are printed.
        EXPECT_TRUE(sameBits(recorder->log, expectedLog)) << recorder->log.size() << " " << expectedLog.size();
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(infos[i].collides, expected[i].collides) << i;
            collided += expected[i].collides;
        }
    }
    // The table reaches both answers.
    EXPECT_GT(collided, 100);
    setVoxelCollision(nullptr);
}

// A mesh of axis-aligned cubes, each given by its lowest corner and edge.
std::shared_ptr<bramesh::Mesh> cubesMesh(const std::vector<std::pair<V, float>>& cubes)
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    for (const auto& [corner, edge] : cubes) {
        const auto cube = Simple3DObject::makeCuboid(edge, edge, edge);
        // Starts higher than any vertex, so the first one sets the minimum. Subtracting it makes
        // the placement independent of where makeCuboid puts its origin.
        V low(1e30f, 1e30f, 1e30f);
        for (const V& p : cube->vertices())
            low = V(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        // Vertices already in the mesh. The cube's indices count from 0 and are raised by this
        // number.
        const auto first = std::uint32_t(mesh->m_vertices.size());
        for (const V& p : cube->vertices())
            mesh->m_vertices.push_back(p - low + corner);
        for (const std::uint32_t i : cube->allFacets())
            mesh->m_indices.push_back(first + i);
    }
    return mesh;
}

// Builds a record without reading the model's geometry. The model only gives the record its
// identity, while the mesh and the box computed from its vertices can be chosen freely, so the
// same model can appear with different contents.
CollisionInfo meshRecord(const std::shared_ptr<Model>& name, const std::shared_ptr<bramesh::Mesh>& mesh)
{
    CollisionInfo info;
    info.model = name;
    info.mesh = mesh;
    info.box = bramesh::AABB::invalid;
    for (const V& p : mesh->m_vertices)
        info.box.merge(bramesh::AABB(p, p));
    info.checkBox = info.box;
    return info;
}

// A mesh edited in place keeps its model, matrix and box: the kept voxels
// must not answer for it.
TEST_F(CollisionCheckTest, KeptVoxelsFollowTheMeshContent)
{
    CollisionVoxels kept;
    const auto a = boxModel(V(0, 0, 0), V(10, 10, 10));
    const auto b = boxModel(V(0, 0, 0), V(1, 1, 1));
    const auto solid = cubesMesh({{V(0, 0, 0), 10.0f}});
    // One cube through the solid's corner, then moved off it; both meshes
    // span (9, 9, 9)-(15, 15, 15).
    const auto inside = cubesMesh({{V(9, 9, 9), 2.0f}, {V(13, 9, 9), 2.0f}, {V(13, 13, 13), 2.0f}});
    const auto outside = cubesMesh({{V(9, 13, 13), 2.0f}, {V(13, 9, 9), 2.0f}, {V(13, 13, 13), 2.0f}});
    std::vector<CollisionInfo> infos{meshRecord(a, solid), meshRecord(b, inside)};
    // Looks at two of the box's bounds, to make sure that the box could not give the change away.
    ASSERT_TRUE(sameBits(std::vector<float>{infos[1].box.min.x, infos[1].box.max.z},
                         std::vector<float>{meshRecord(b, outside).box.min.x, meshRecord(b, outside).box.max.z}));
    PublicFunc::collisionCheck(infos, 0.0f, &kept);
    EXPECT_EQ(flags(infos), (std::vector<bool>{true, true}));
    EXPECT_EQ(kept.voxelised(), 2);

    // Fresh copies of unchanged meshes: nothing voxelised again.
    const auto copyOf = [](const std::shared_ptr<bramesh::Mesh>& m) {
        auto c = std::make_shared<bramesh::Mesh>();
        c->m_vertices = m->m_vertices;
        c->m_indices = m->m_indices;
        return c;
    };
    // The copies have other addresses but equal contents. Two reuses and nothing voxelised show
    // that kept voxels are found by content and not by mesh pointer.
    infos = {meshRecord(a, copyOf(solid)), meshRecord(b, copyOf(inside))};
    PublicFunc::collisionCheck(infos, 0.0f, &kept);
    EXPECT_EQ(flags(infos), (std::vector<bool>{true, true}));
    EXPECT_EQ(kept.voxelised(), 0);
    EXPECT_EQ(kept.reused(), 2);

    // Model a is unchanged and reused. Model b has the same box with other vertices, so exactly
    // one voxelisation is expected.
    infos = {meshRecord(a, solid), meshRecord(b, outside)};
    PublicFunc::collisionCheck(infos, 0.0f, &kept);
    EXPECT_EQ(flags(infos), (std::vector<bool>{false, false}));
    EXPECT_EQ(kept.voxelised(), 1);

    // Another model of the same mesh and box does not take the first one's voxels.
    std::vector<CollisionInfo> fresh{meshRecord(a, solid), meshRecord(boxModel(V(0, 0, 0), V(1, 1, 1)), inside)};
    PublicFunc::collisionCheck(fresh, 0.0f, &kept);
    EXPECT_EQ(flags(fresh), (std::vector<bool>{true, true}));
    EXPECT_EQ(kept.reused(), 1);
}

// Random moves, undos (the move taken back), in-place mesh edits, models
// added and removed, group changes and a record twice, on models of which
// several share a mesh: every answer through the kept voxels equals a fresh
// full check of the same records, and each voxel call gets the same items
// in the same places.
TEST_F(CollisionCheckTest, KeptVoxelsAnswerAsAFreshCheck)
{
    std::mt19937 random(59);
    const auto shared = Simple3DObject::makeCuboid(3.0f, 3.0f, 3.0f);
    const auto tall = Simple3DObject::makeCuboid(1.0f, 1.0f, 6.0f);
    std::vector<std::shared_ptr<Model>> models;
    // Puts the lowest corner on a whole-number grid, x and y from 0 to 11 and z from 0 to 2.
    // Models of edge 2 or 3 in so little room overlap often.
    const auto place = [&](std::shared_ptr<Model> m) {
        m->translate(V(float(random() % 12), float(random() % 12), float(random() % 3)) - m->aabb().min);
        models.push_back(std::move(m));
    };
    // Every third model, 8 of 24, uses a common mesh: four share the cube and four the tall box.
    // An edit of either mesh then changes several models at once.
    for (int i = 0; i < 24; ++i)
        place(i % 3 == 2 ? std::make_shared<MeshModel>(i % 2 ? tall : shared) : std::shared_ptr<Model>(boxModel(V(0, 0, 0), V(2, 2, 2))));
    // Moves that can be taken back, latest first. The entries hold shared pointers, so undoing a
    // move of a model that was since removed is still valid; it just has no effect on the records.
    std::vector<std::pair<std::shared_ptr<Model>, V>> moves;
    CollisionVoxels kept;
    int reused = 0, voxelised = 0, singleMoves = 0;
    for (int step = 0; step < 120; ++step) {
        const int op = int(random() % 10);
        auto& m = models[random() % models.size()];
        bool single = false;
        if (op < 4) {
            // Steps of 0.75 in x and 0.5 in y, at most 2.25 and 1.5 either way. A move of zero is
            // possible.
            const V d(float(int(random() % 7) - 3) * 0.75f, float(int(random() % 7) - 3) * 0.5f, 0.0f);
            m->translate(d);
            moves.emplace_back(m, d);
            single = true;
        } else if (op < 6 && !moves.empty()) {
            moves.back().first->translate(V(0, 0, 0) - moves.back().second);
            moves.pop_back();
            single = true;
        } else if (op == 6) {
            // An edit of a shared mesh in place: every model of it changes.
            for (V& p : (step % 2 ? tall : shared)->vertices())
                p = V(p.x * 1.1f, p.y, p.z);
        } else if (op == 7 && models.size() > 4) {
            // The size guard keeps at least four models, which the accesses to records 0, 1 and 2
            // below rely on.
            models.erase(models.begin() + long(random() % models.size()));
        } else if (op == 8) {
            place(std::shared_ptr<Model>(boxModel(V(0, 0, 0), V(1.5f, 1.5f, 1.5f))));
        } else {
            // Reached by op 9, and also when there is nothing to undo or too few models to remove
            // one.
            m->rotate(V(0, 0, 1), 0.3f, RotatePolicy::ModelCenter, V(0, 0, 0));
            single = true;
        }
        auto infos = records(models);
        // The group is set in the records alone, so it lasts for this step. Two records change
        // their group without any change to their geometry.
        if (step % 5 == 0) {
            auto group = std::make_shared<ModelGroup>("Group", 1);
            infos[0].group = infos[1].group = group;
        }
        // The same model twice in one check, so two records ask for the same kept voxels at once.
        if (step % 7 == 0)
            infos.push_back(infos[2]);
        // Copied before the first check, because collisionCheck writes its flags into the records
        // it is given.
        auto reference = infos;
        PublicFunc::collisionCheck(infos, 0.0f, &kept);
        PublicFunc::collisionCheck(reference, 0.0f);
        ASSERT_EQ(flags(infos), flags(reference)) << "step " << step << " op " << op;
        reused += kept.reused();
        voxelised += kept.voxelised();
        // When one model moved, at most one may need new voxels. Steps with a doubled record and
        // the steps right after them are left out, as are checks that reused nothing, such as the
        // very first.
        if (single && step % 7 != 0 && step % 7 != 1 && kept.reused() > 0) {
            EXPECT_LE(kept.voxelised(), 1) << "step " << step;
            ++singleMoves;
        }
    }
    // 10 * voxelised / 2 is five times the voxelisations: with 100 of them, more than 500 reuses
    // are needed. This fails if the cache still answers correctly but hardly ever reuses.
    EXPECT_GT(reused, 10 * voxelised / 2);
    // Makes sure that the limit of one voxelisation above was really checked often enough.
    EXPECT_GT(singleMoves, 20);

    // The same voxel calls, with the same ids and places, as without the cache.
    const auto recorder = std::make_shared<RecordingCollision>();
    setVoxelCollision(recorder);
    // A new cache, because the old one holds items made by the real voxeliser and these calls go
    // to the recorder.
    CollisionVoxels recorded;
    for (int step = 0; step < 6; ++step) {
        // One model moves per step and the others stay, so the cache has something to reuse while
        // the calls must still match.
        models[std::size_t(step) % models.size()]->translate(V(0.5f, 0, 0));
        auto infos = records(models);
        auto reference = infos;
        recorder->log.clear();
        PublicFunc::collisionCheck(infos, 0.0f, &recorded);
        const auto withCache = recorder->log;
        recorder->log.clear();
        PublicFunc::collisionCheck(reference, 0.0f);
        EXPECT_TRUE(sameBits(withCache, recorder->log)) << "step " << step;
        EXPECT_EQ(flags(infos), flags(reference));
    }
    // Equal logs would prove little if the cache had never been used.
    EXPECT_GT(recorded.reused(), 0);
}

} // namespace
} // namespace graph::test

namespace graph::test {
namespace {

// Counts what the check asks of the checker; every box overlaps every other.
class CountingCollision : public VoxelCollision
{
public:
    int voxelised = 0;
    int tested = 0;
    std::shared_ptr<Item> voxelizeMesh(const std::shared_ptr<bramesh::Mesh>&, const bramesh::Matrix4&,
                                       const bramesh::AABB&, float) override
    {
        ++voxelised;
        return std::make_shared<Item>();
    }
    std::shared_ptr<Item> voxelizeSlc(const std::shared_ptr<bramesh::slc_data_t>&, const bramesh::Matrix4&,
                                      const bramesh::AABB&, float) override
    {
        return nullptr;
    }
    void setForceStop(bool) override {}
    bool isCollide(const V&, float, const Item&, const std::vector<std::shared_ptr<Item>>& candidates, const V&,
                   const V&, std::vector<std::uint8_t>& hits) override
    {
        // One call covers one anchor with all its candidates, so this counts anchors and not
        // pairs.
        ++tested;
        // Reports a hit for each candidate; the list must have the candidates' length to be read
        // in step with them.
        hits.assign(candidates.size(), 1);
        return true;
    }
};

} // namespace

TEST(CollisionStop, AStopEndsTheCheckBetweenItsSteps)
{
    const auto counter = std::make_shared<CountingCollision>();
    setVoxelCollision(counter);
    const auto mesh = std::make_shared<bramesh::Mesh>();
    // Six records with the same box, so each overlaps all others. Unstopped, that makes 6
    // voxelisations but 5 tests, because the last record has no later one to be tested against.
    std::vector<CollisionInfo> base(6);
    for (auto& r : base) {
        r.mesh = mesh;
        r.box = bramesh::AABB(V(0, 0, 0), V(1, 1, 1));
        r.checkBox = r.box;
    }
    struct Case
    {
        const char* name;
        int stopAfterVoxelised; // -1: never, else once this many are voxelised
        int stopAfterTested;    // -1: never, else once this many anchors are tested
        int voxelised;
        int tested;
    };
    // In the third case the stop comes after two voxelisations and no test may follow. In the
    // last, all six are voxelised and the check ends after two anchors.
    const Case cases[] = {
        {"never stopped", -1, -1, 6, 5},
        {"stopped before the first voxelisation", 0, -1, 0, 0},
        {"stopped among the voxelisations", 2, -1, 2, 0},
        {"stopped among the voxel tests", -1, 2, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counter->voxelised = counter->tested = 0;
        auto infos = base;
        // A cache per case: voxels kept from an earlier case would lower the count of
        // voxelisations.
        CollisionVoxels cache;
        // The check asks this between its steps, and it reads the live counters. With a limit of 0
        // it is true from the first question, so nothing is voxelised at all.
        PublicFunc::collisionCheck(infos, 0.0f, &cache, [&] {
            return (c.stopAfterVoxelised >= 0 && counter->voxelised >= c.stopAfterVoxelised) ||
                   (c.stopAfterTested >= 0 && counter->tested >= c.stopAfterTested);
        });
        EXPECT_EQ(counter->voxelised, c.voxelised);
        EXPECT_EQ(counter->tested, c.tested);
    }
    // Without a stop the answer is the plain check's.
    auto stoppable = base, plain = base;
    // Neither a missing cache nor a stop that never comes may change the flags.
    PublicFunc::collisionCheck(stoppable, 0.0f, nullptr, [] { return false; });
    PublicFunc::collisionCheck(plain, 0.0f);
    for (std::size_t i = 0; i < base.size(); ++i)
        EXPECT_EQ(stoppable[i].collides, plain[i].collides) << i;
    setVoxelCollision(nullptr);
}

} // namespace graph::test
