// Classic repairs with their accept and restore brackets, shells to parts,
// orientation and the whole-file repair.

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ModelManagerImpl.h"
#include "RepairBudget.h"
#include "LoadedLibrary.h"
#include "TestScene.h"
#include "bramesh/SlcParser.h"
#include "graph/GraphFactory.h"
#include "graph/Material.h"
#include "graph/ModelGroup.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcModel.h"
#include "logging/PrivateTempDir.h"

namespace graph::test {
namespace {

// Runs the model manager's repairs on small meshes and checks both the return codes and what
// happens to the models in the scene. A classic repair is staged on its model first;
// updateMeshData then accepts it, putting in the new mesh and name, while recoverMeshData drops
// it. Splitting into parts, orientation and the whole-file repair return their results through
// output arguments or files instead. The fixture gives each test a new manager, a temporary folder
// and a list of progress values, which the callback reaches through a global pointer.
const QString kRepairData = QStringLiteral(TES_TEST_DATA_DIR);

// The progress callback ignores its user argument and finds the running test's list here. The
// pointer is set in SetUp and cleared in TearDown, so it does not outlive the fixture whose member
// it points to.
std::vector<int>* g_repairPercents = nullptr;
void recordRepairPercent(int percent, void*)
{
    // Without a running fixture the pointer is null and the value is dropped.
    if (g_repairPercents)
        g_repairPercents->push_back(percent);
}

// Cubes of 2 mm side, 10 mm apart along x, in one render mesh.
std::shared_ptr<RenderMesh> separateCubes(int count)
{
    auto mesh = std::make_shared<RenderMesh>("cubes");
    auto sub = mesh->createSubMesh();
    for (int c = 0; c < count; ++c) {
        // The side grows with the index: four cubes measure 2, 3, 4 and 5 mm, so a part can be
        // told by its size. Centres lie 10 mm apart, so the cubes do not touch: the last two span
        // 18 to 22 and 27.5 to 32.5 along x.
        auto cube = Simple3DObject::makeCubic(2.0f + c);
        // Taken before this cube's vertices are appended. The cube counts its indices from 0, so
        // each one is shifted by the number of vertices already in the shared list.
        const auto base = static_cast<std::uint32_t>(mesh->vertices().size());
        for (const auto& v : cube->vertices())
            mesh->vertices().push_back(v + bramesh::Vector3(10.0f * c, 0.0f, 0.0f));
        // All cubes go into one sub-mesh, so nothing but their lack of shared vertices separates
        // the shells.
        for (const auto& s : cube->subMeshes())
            for (std::uint32_t i : s->facets())
                sub->facets().push_back(base + i);
    }
    mesh->generateNormal();
    mesh->updateBoundingBox();
    return mesh;
}

class ModelRepairTest : public SceneTest
{
protected:
    // The base fixture is set up first. A failed assertion in here is fatal, so the test body does
    // not run without a usable temporary folder.
    void SetUp() override
    {
        SceneTest::SetUp();
        g_repairPercents = &percents;
        std::string error;
        const auto base = tes::log::privateTempDir(error);
        dir = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "modelrepair-XXXXXX").string()));
        ASSERT_TRUE(dir->isValid());
    }
    void TearDown() override
    {
        // Cleared first, so that a late progress call cannot write into a list that is about to be
        // destroyed. Whatever a test left staged is then dropped before the base fixture's own
        // teardown.
        g_repairPercents = nullptr;
        mgr->recoverMeshData();
        SceneTest::TearDown();
    }

    // Returns the first model of the file after adding it to the scene, or null if nothing was
    // loaded, so callers assert on the result before using it. The load code is checked with
    // EXPECT because a fatal assertion needs a function that returns void.
    std::shared_ptr<MeshModel> loadToScene(const QString& path)
    {
        std::vector<ModelPtr> models;
        bool isError = false;
        EXPECT_EQ(mgr->loadModel(models, isError, path, nullptr, nullptr, 0, 100, {}), 0);
        if (models.empty())
            return nullptr;
        scene()->addModel(models.front(), false);
        return PublicFunc::modelToMeshModel(models.front());
    }

    // Held through the interface. Tests that need checkModelErr or calcOrientationComplexity cast
    // to the implementation class.
    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
    std::unique_ptr<QTemporaryDir> dir;
    std::vector<int> percents;
};

TEST_F(ModelRepairTest, HoleFillIsStagedThenAcceptedUnderAFixedName)
{
    auto model = loadToScene(kRepairData + "/stl/sphereWithHole.stl");
    ASSERT_TRUE(model);
    // Holding the shared pointer keeps the old mesh alive, so the later pointer comparisons cannot
    // be fooled by a new mesh at a reused address.
    const auto before = model->getModelMesh();
    const auto facetsBefore = before->facetCount();
    int done = 0;
    ModelPtr asModel = model;
    ASSERT_EQ(mgr->repairAllHole(asModel, bramesh::HOLEFIX_MOD(0), done, nullptr, nullptr), 0);
    EXPECT_EQ(done, 1);
    // Nothing changes on the model until the repair is accepted.
    EXPECT_EQ(model->getModelMesh(), before);
    // The flag is already true while the model still shows its old mesh: it tells that a repair is
    // staged, not that the mesh was exchanged.
    EXPECT_TRUE(model->isModelRepaired());

    std::vector<ModelPtr> updated;
    EXPECT_EQ(mgr->updateMeshData(updated, nullptr, nullptr), 0);
    ASSERT_EQ(updated.size(), 1u);
    // Accepting puts another mesh object in place rather than editing the old one. The face count
    // grows because closing the hole adds faces, and the name takes its suffix at this point, not
    // when the repair was staged.
    EXPECT_NE(model->getModelMesh(), before);
    EXPECT_GT(model->getModelMesh()->facetCount(), facetsBefore);
    EXPECT_EQ(model->name(), "sphereWithHole_fixed.stl");

    // The accepted mesh has no hole left.
    bramesh::meshCheck_t check;
    auto impl = dynamic_cast<ModelManagerImpl*>(mgr.get());
    impl->checkModelErr(model->getModelMesh()->toMesh(), check, 0, false, true, nullptr, nullptr);
    EXPECT_TRUE(check.holes.empty());
}

// Every (colour, texture coordinate) a sub-mesh shows at each vertex position.
using Looks = std::multimap<std::tuple<std::size_t, float, float, float>, std::pair<std::uint32_t, bramesh::Vector2>>;

// The key is the sub-mesh index with the exact float position, so a lookup succeeds just for
// vertices a repair left where they were. A multimap is needed because several triangles meet at
// one position and may show different colours or texture coordinates there, as on a texture seam.
Looks looksOf(const RenderMesh& mesh)
{
    Looks looks;
    for (std::size_t k = 0; k < mesh.subMeshes().size(); ++k) {
        const auto& sub = *mesh.subMeshes()[k];
        // The corner lists run in parallel: entry i of the facets, colour indices and texture
        // indices describes the same corner. A missing list yields a fixed default, so two meshes
        // that both lack it compare equal; the test compares the presence of the lists separately.
        for (std::size_t i = 0; i < sub.facets().size(); ++i) {
            const auto& v = mesh.vertices()[sub.facets()[i]];
            looks.insert({{k, v.x, v.y, v.z},
                          {sub.hasColorIndices() ? mesh.colors()[sub.colorIndices()[i]] : 0u,
                           sub.hasCoordsIndices() ? mesh.coords()[sub.coordsIndices()[i]] : bramesh::Vector2()}});
        }
    }
    return looks;
}

// Reverses the winding of triangle t of sub-mesh k with its corner lists.
void flipTriangle(RenderSubMesh& sub, std::size_t t)
{
    // Swapping the second and third corner reverses the winding and keeps the first in place: for
    // t = 2 entries 7 and 8 change places. Colour and texture indices must move with their
    // corners. A list of another length than the facets, such as an absent one, is left alone.
    for (auto* list : {&sub.facets(), &sub.coordsIndices(), &sub.colorIndices()})
        if (list->size() == sub.facets().size())
            std::swap((*list)[3 * t + 1], (*list)[3 * t + 2]);
}

void dropTriangle(RenderSubMesh& sub, std::size_t t)
{
    // The count is saved before the first erase, because erasing from the facets changes the
    // length the other lists are measured against. For t = 2 the entries 6, 7 and 8 go, from every
    // list that has one entry per corner.
    const std::size_t corners = sub.facets().size();
    for (auto* list : {&sub.coordsIndices(), &sub.colorIndices(), &sub.facets()})
        if (list->size() == corners)
            list->erase(list->begin() + std::ptrdiff_t(3 * t), list->begin() + std::ptrdiff_t(3 * t + 3));
}

// A classic repair keeps the model's appearance: its sub-meshes with their
// materials (and textures) and colour modes, and the colour and texture
// coordinate of every corner; the faces it adds take their neighbours' look.
TEST_F(ModelRepairTest, ClassicRepairsKeepTexturesAndColours)
{
    struct Case
    {
        const char* file;
        bool flip; // else a hole
        bool turnsBack; // the flip repair restores the loaded winding (not on a lone tetrahedron)
    };
    const Case cases[] = {
        {"sphere_logo.3mf", true, true},
        {"sphere_logo.3mf", false, false},
        {"pyramid_vertexcolor.3mf", true, false},
        {"pyramid_vertexcolor.3mf", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.flip ? " flipped" : " with a hole"));
        // The file is loaded twice because the damage is done in place: one model stays as the
        // reference, the other is broken and repaired. This relies on the two loads not sharing a
        // mesh.
        auto original = loadToScene(kRepairData + "/3mf/" + c.file);
        auto model = loadToScene(kRepairData + "/3mf/" + c.file);
        ASSERT_TRUE(original && model);
        const ColorMode modeBefore = model->colorMode();
        ASSERT_NE(modeBefore, ColorMode::Uniform);
        const auto damaged = model->getModelMesh();
        auto& first = *damaged->subMeshes().front();
        ASSERT_TRUE(first.hasCoordsIndices() || first.hasColorIndices());
        const std::size_t triangles = first.facets().size() / 3;
        // One triangle: on a small model two would be the larger part, and
        // the repair would turn the rest instead.
        if (c.flip)
            flipTriangle(first, triangles / 2);
        else
            dropTriangle(first, triangles / 2);
        // The winding or the set of faces has just changed, so the normals are computed anew
        // before the repair sees the mesh.
        damaged->generateNormal();

        int done = 0;
        ModelPtr asModel = model;
        if (c.flip)
            ASSERT_EQ(mgr->repairAllAnti(asModel, done, nullptr, nullptr), 0);
        else
            ASSERT_EQ(mgr->repairAllHole(asModel, bramesh::HOLEFIX_MOD(0), done, nullptr, nullptr), 0);
        std::vector<ModelPtr> updated;
        ASSERT_EQ(mgr->updateMeshData(updated, nullptr, nullptr), 0);
        ASSERT_EQ(updated.size(), 1u);
        const auto repaired = model->getModelMesh();
        ASSERT_NE(repaired, damaged);
        EXPECT_EQ(model->colorMode(), modeBefore);

        const auto& want = *original->getModelMesh();
        // The sub-meshes are compared by index, so their number must match before the loop, and
        // their order must survive the repair.
        ASSERT_EQ(repaired->subMeshes().size(), want.subMeshes().size());
        for (std::size_t k = 0; k < want.subMeshes().size(); ++k) {
            const auto& got = *repaired->subMeshes()[k];
            const auto& was = *want.subMeshes()[k];
            EXPECT_EQ(got.colorMode(), was.colorMode()) << "sub-mesh " << k;
            EXPECT_EQ(got.hasCoordsIndices(), was.hasCoordsIndices()) << "sub-mesh " << k;
            EXPECT_EQ(got.hasColorIndices(), was.hasColorIndices()) << "sub-mesh " << k;
            // Fatal, unlike the checks above it, because the next lines read the repaired material
            // whenever the reference has one.
            ASSERT_EQ(got.material() != nullptr, was.material() != nullptr) << "sub-mesh " << k;
            if (was.material()) {
                EXPECT_EQ(got.material()->texture() != nullptr, was.material()->texture() != nullptr);
                EXPECT_EQ(got.material()->color(), was.material()->color());
            }
        }
        if (c.turnsBack) { // the mesh that was loaded, look and all
            EXPECT_TRUE(repaired->isSame(original->getModelMesh()));
        }
        if (!c.flip) {
            EXPECT_GT(repaired->facetCount(), damaged->facetCount());
        }
        // The comparison runs from the repaired mesh to the reference: each repaired corner must
        // sit on a position the reference had in the same sub-mesh. That covers the faces added
        // over a hole too, which therefore have to reuse existing vertices.
        const Looks wanted = looksOf(want);
        const Looks got = looksOf(*repaired);
        int matched = 0;
        for (const auto& [where, look] : got) {
            const auto range = wanted.equal_range(where);
            ASSERT_NE(range.first, range.second) << "a corner where the model had none";
            bool found = false;
            // One matching look at the position is enough, since a seam vertex has several.
            // Colours must be equal, texture coordinates may differ by less than 1e-6.
            for (auto it = range.first; it != range.second && !found; ++it)
                found = it->second.first == look.first && std::fabs(it->second.second.x - look.second.x) < 1e-6f &&
                        std::fabs(it->second.second.y - look.second.y) < 1e-6f;
            EXPECT_TRUE(found) << "corner at " << std::get<1>(where) << ", " << std::get<2>(where) << ", "
                               << std::get<3>(where);
            matched += found;
        }
        EXPECT_EQ(std::size_t(matched), got.size());
        // Both models leave the scene, so that the next case's accept again finds a single
        // repaired model.
        scene()->removeModel(original);
        scene()->removeModel(model);
    }
}

// A budget is what is left at one reading of the clock: never a wrapped
// difference when the time runs out between a check and a subtraction.
TEST(RepairBudget, RemainingTimeNeverWraps)
{
    struct Case
    {
        std::uint32_t budgetMs;
        qint64 elapsedMs;
        std::uint32_t left;
    };
    // 1000 ms with 1001 elapsed must give 0, where a plain unsigned subtraction would give
    // 4294967295. An elapsed time beyond 32 bits gives 0 as well, and a negative one counts as no
    // time, so -3 leaves 1000 and not 1003. The largest budget less 1 ms shows that the full
    // unsigned range is kept.
    const Case cases[] = {
        {1000, 0, 1000},     {1000, 999, 1},         {1000, 1000, 0},        {1000, 1001, 0},
        {1000, 5000000000LL, 0}, {1000, -3, 1000},   {0xFFFFFFFFu, 1, 0xFFFFFFFEu}, {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remainingMs(c.budgetMs, c.elapsedMs), c.left) << c.budgetMs << " after " << c.elapsedMs;
}

TEST_F(ModelRepairTest, RestoreDropsTheStagedRepair)
{
    auto model = loadToScene(kRepairData + "/stl/sphereWithHole.stl");
    ASSERT_TRUE(model);
    const auto before = model->getModelMesh();
    int done = 0;
    ModelPtr asModel = model;
    ASSERT_EQ(mgr->repairAllHole(asModel, bramesh::HOLEFIX_MOD(0), done, nullptr, nullptr), 0);
    // Dropping the repair clears the flag and leaves mesh and name as loaded. A later accept is no
    // error: it returns 0 with an empty list.
    mgr->recoverMeshData();
    EXPECT_FALSE(model->isModelRepaired());
    EXPECT_EQ(model->getModelMesh(), before);
    std::vector<ModelPtr> updated;
    EXPECT_EQ(mgr->updateMeshData(updated, nullptr, nullptr), 0);
    EXPECT_TRUE(updated.empty());
    EXPECT_EQ(model->name(), "sphereWithHole.stl");
}

TEST_F(ModelRepairTest, RepairsRefuseOtherModels)
{
    auto slc = std::make_shared<SlcModel>();
    // Preset to a value no repair here would produce, to show that a refusal leaves the counter
    // unwritten. A slice model and a null model both get code 1, whereas repairMesh on a list
    // holding just the slice model returns 0.
    int done = 7;
    ModelPtr asModel = slc;
    EXPECT_EQ(mgr->repairShells(asModel, done, nullptr, nullptr), 1);
    EXPECT_EQ(mgr->repairAllAnti(nullptr, done, nullptr, nullptr), 1);
    EXPECT_EQ(done, 7);
    EXPECT_EQ(mgr->repairMesh({asModel}, nullptr, nullptr), 0);
    EXPECT_TRUE(mgr->checkProjErr({asModel}));
}

TEST_F(ModelRepairTest, FixedNames)
{
    struct Case
    {
        const char* name;
        const char* fixed;
    };
    // The suffix goes before the extension, which is lowered to "stl"; a name that already has the
    // suffix does not get a second one; a name without an extension ends in a bare dot.
    const Case cases[] = {{"cube.STL", "cube_fixed.stl"}, {"cube_fixed.stl", "cube_fixed.stl"}, {"cube", "cube_fixed."}};
    for (const Case& c : cases) {
        scene()->clearModel();
        auto model = addCube(4.0f);
        model->setName(c.name);
        // The mesh is staged directly, without a repair run, so the case tests nothing but the
        // accept and its naming. The scene is cleared for each case, which keeps models of earlier
        // cases out of the accept.
        model->stageClassicRepair(Simple3DObject::makeCubic(5.0f));
        std::vector<ModelPtr> updated;
        EXPECT_EQ(mgr->updateMeshData(updated, nullptr, nullptr), 0);
        EXPECT_EQ(model->name(), c.fixed);
    }
    scene()->clearModel();
    percents.clear();
    std::vector<ModelPtr> updated;
    // With nothing in the scene the accept still succeeds and reports 100 once, so a caller
    // waiting for the end of the progress gets it.
    EXPECT_EQ(mgr->updateMeshData(updated, recordRepairPercent, nullptr), 0);
    EXPECT_TRUE(updated.empty());
    EXPECT_EQ(percents, std::vector<int>{100});
}

TEST_F(ModelRepairTest, ShellsBecomePartsWhereTheyWere)
{
    auto source = std::make_shared<MeshModel>(separateCubes(4));
    source->setName("part.OBJ");
    source->translate({20.0f, 5.0f, 0.0f});
    scene()->addModel(source, false);
    std::vector<ModelPtr> parts;
    ModelPtr asModel = source;
    ASSERT_EQ(mgr->shellsToParts(parts, asModel, {0, 1, 2, 3}, recordRepairPercent, nullptr), 0);
    ASSERT_EQ(parts.size(), 4u);
    // The first four values fit 45 * k / 4 cut to whole numbers: 11.25, 22.5, 33.75 and 45 give
    // 11, 22, 33 and 45. The call then closes at 50, not at 100.
    EXPECT_EQ(percents, (std::vector<int>{11, 22, 33, 45, 50}));
    std::set<int> sequences;
    for (const auto& p : parts) {
        EXPECT_EQ(p->name(), "part_cvt.obj");
        sequences.insert(p->sequence());
        auto mesh = PublicFunc::modelToMeshModel(p);
        EXPECT_TRUE(mesh->isNewPart());
        EXPECT_EQ(mesh->getModelMesh()->facetCount(), 12u);
    }
    // A set holds no duplicates, so four entries mean that the four parts have different sequence
    // numbers.
    EXPECT_EQ(sequences.size(), 4u);
    // Equal face counts keep the mesh's order; each part lies where its
    // shell was under the source's transform.
    for (int i = 0; i < 4; ++i) {
        const auto box = parts[i]->aabb();
        EXPECT_NEAR(box.getSize().x, 2.0f + i, 1e-4f);
        // The source was moved by 20 along x, and cube i is centred at 10 * i. For i = 3 the part
        // starts at 20 + 30 - 2.5 = 47.5 and is 5 wide.
        EXPECT_NEAR(box.min.x, 20.0f + 10.0f * i - (2.0f + i) / 2, 1e-3f);
    }

    // A part whose index names no shell fails the call; nothing comes back.
    std::vector<ModelPtr> none;
    // Shell 0 exists, shell 9 does not. The call returns 3 and hands back no part at all, not even
    // the valid one.
    EXPECT_EQ(mgr->shellsToParts(none, asModel, {0, 9}, nullptr, nullptr), 3);
    EXPECT_TRUE(none.empty());

    // Restoring removes the parts from the scene and keeps the source.
    for (const auto& p : parts)
        scene()->addModel(p, false);
    mgr->recoverMeshData();
    EXPECT_EQ(scene()->getModel(), std::vector<ModelPtr>{source});
}

TEST_F(ModelRepairTest, PartsAreReplicatedForSharingModels)
{
    auto source = std::make_shared<MeshModel>(separateCubes(3));
    source->setName("gear.STL");
    scene()->addModel(source, false);
    // The duplicates are placed 40 and 80 mm further along y, so the y centre of a part tells
    // which of the three models it belongs to.
    auto twin1 = PublicFunc::modelToMeshModel(source->duplicate());
    auto twin2 = PublicFunc::modelToMeshModel(source->duplicate());
    twin1->translate({0.0f, 40.0f, 0.0f});
    twin2->translate({0.0f, 80.0f, 0.0f});
    scene()->addModel(twin1, false);
    scene()->addModel(twin2, false);
    std::vector<ModelPtr> parts;
    ModelPtr asModel = source;
    ASSERT_EQ(mgr->shellsToParts(parts, asModel, {0, 1, 2}, nullptr, nullptr), 0);
    ASSERT_EQ(parts.size(), 9u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->name(), "gear_cvt.stl");
        // Three shells in three models make nine parts, ordered by shell first and by model within
        // a shell. Part 4 is thus shell 1 of the first twin, centred at y = 40.
        const float y = parts[i]->aabb().min.y + parts[i]->aabb().getSize().y / 2;
        EXPECT_NEAR(y, 40.0f * (i % 3), 1e-3f) << i;
    }
    EXPECT_EQ(mgr->shellsToParts(parts, asModel, {}, nullptr, nullptr), 0);
    // The output list starts with one entry to show that a refused model, code 1, leaves the list
    // as it was. An empty index list, one line up, is accepted with code 0.
    std::vector<ModelPtr> untouched{source};
    ModelPtr slc = std::make_shared<SlcModel>();
    EXPECT_EQ(mgr->shellsToParts(untouched, slc, {0}, recordRepairPercent, nullptr), 1);
    EXPECT_EQ(untouched.size(), 1u);
}

TEST_F(ModelRepairTest, MinimumProjectionPerGroup)
{
    auto a = addCube(10.0f);
    auto b = addCube(10.0f);
    auto c = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(40.0f, 2.0f, 20.0f));
    scene()->addModel(c, false);
    std::vector<ModelLayoutOrient> orients;
    ModelLayoutOrient2 orient2;
    ASSERT_EQ(mgr->calcModelLayoutOrientation(orients, orient2, {a, b, c}, OrientMinProjection, recordRepairPercent,
                                              nullptr),
              0);
    // This mode answers through orient2, with one rotation and one model list per group, and
    // leaves the list of directions empty.
    EXPECT_TRUE(orients.empty());
    ASSERT_EQ(orient2.rotations.size(), 3u);
    ASSERT_EQ(orient2.modelLists.size(), 3u);
    EXPECT_EQ(percents.back(), 100);
    for (std::size_t i = 1; i < percents.size(); ++i)
        EXPECT_GE(percents[i], percents[i - 1]);
    // Looks at everything before the final report, so 100 comes once and last. If the final value
    // were the only one, the range would be empty and its end would be that 100, which fails the
    // check.
    EXPECT_LE(*std::max_element(percents.begin(), percents.end() - 1), 99);
    // The last row of every rotation is (0, 0, 0, 1), without translation.
    for (const auto& m : orient2.rotations) {
        EXPECT_FLOAT_EQ(m[3][3], 1.0f);
        EXPECT_FLOAT_EQ(m[0][3], 0.0f);
    }
    // The turn found shows the least top view there is (a cube face, the
    // plate's 20 x 2 end), not a tilt whose box of two corners was thin.
    // A box of sides s turned by R covers the sum over its axes i of
    // |R[2][i]| times the face across axis i.
    const bramesh::Vector3 sides[] = {{10, 10, 10}, {10, 10, 10}, {40, 2, 20}};
    // With the plate's 40 mm side upright, |R[2][0]| is 1 and the other two terms vanish, leaving
    // 2 * 20 = 40. Left unturned it would cover 40 * 2 = 80. The tolerance is 2 percent, 0.8 for
    // the plate and 2 for a cube.
    const double least[] = {100.0, 100.0, 40.0};
    for (std::size_t i = 0; i < 3; ++i) {
        const bramesh::Matrix4& r = orient2.rotations[i];
        const auto& s = sides[i];
        const double area = std::fabs(r[2][0]) * s.y * s.z + std::fabs(r[2][1]) * s.x * s.z +
                            std::fabs(r[2][2]) * s.x * s.y;
        EXPECT_NEAR(area, least[i], 0.02 * least[i]) << "group " << i;
    }
}

TEST_F(ModelRepairTest, DirectionsAndWeights)
{
    auto mesh = addCube(10.0f);
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->thickness = 0.1f;
    // One layer with two closed squares, each repeating its first point at the end. The weight of
    // 2 below equals the number of contours, as the cube's weight of 12 equals its number of
    // triangles.
    data->layers.push_back({{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}}});
    auto slc = std::make_shared<SlcModel>();
    slc->setData(std::make_shared<RenderSlcData>(data));
    auto* impl = dynamic_cast<ModelManagerImpl*>(mgr.get());
    EXPECT_EQ(impl->calcOrientationComplexity(slc, OrientMinArea), 2);
    EXPECT_EQ(impl->calcOrientationComplexity(slc, OrientMinSpan), 0);
    EXPECT_EQ(impl->calcOrientationComplexity(mesh, OrientMinArea), 12);

    std::vector<ModelLayoutOrient> orients;
    ModelLayoutOrient2 orient2;
    EXPECT_EQ(mgr->calcModelLayoutOrientation(orients, orient2, {mesh, slc}, OrientMinSpan, recordRepairPercent, nullptr),
              0);
    // In this mode the slice model has weight 0 and gets no direction, so the cube's entry stands
    // alone. With OrientMinArea further down both models get one, in the order they were passed.
    ASSERT_EQ(orients.size(), 1u);
    EXPECT_EQ(orients.front().models, std::vector<ModelPtr>{mesh});
    expectVecNear(orients.front().target, {0, 0, 1});
    EXPECT_TRUE(orient2.rotations.empty());

    orients.clear();
    EXPECT_EQ(mgr->calcModelLayoutOrientation(orients, orient2, {mesh, slc}, OrientMinArea, nullptr, nullptr), 0);
    ASSERT_EQ(orients.size(), 2u);
    expectVecNear(orients[1].target, {0, 1, 0});

    // Nothing weighs anything: the range is shared evenly, no NaN percent.
    percents.clear();
    orients.clear();
    EXPECT_EQ(mgr->calcModelLayoutOrientation(orients, orient2, {slc, slc}, OrientMinSpan, recordRepairPercent, nullptr),
              0);
    for (int p : percents) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }

    // An empty list leaves both outputs as they were.
    orients.assign(1, ModelLayoutOrient{});
    EXPECT_EQ(mgr->calcModelLayoutOrientation(orients, orient2, {}, OrientMinArea, nullptr, nullptr), 0);
    EXPECT_EQ(orients.size(), 1u);
}

TEST_F(ModelRepairTest, WholeFileRepairNamesAndProgress)
{
    const QString folder = dir->filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two files of one base name in different folders, and one listed twice.
    ASSERT_TRUE(QDir().mkpath(dir->filePath("a")));
    ASSERT_TRUE(QDir().mkpath(dir->filePath("b")));
    // Both names come down to the base "Part", as "Part.A.stl" is cut at its first dot. The second
    // output therefore needs a number to keep it from overwriting the first.
    ASSERT_TRUE(QFile::copy(kRepairData + "/stl/prusa-shapes/box.stl", dir->filePath("a/Part.A.stl")));
    ASSERT_TRUE(QFile::copy(kRepairData + "/stl/prusa-shapes/pyramid.stl", dir->filePath("b/Part.stl")));
    auto first = std::make_shared<MeshModel>(Simple3DObject::makeCubic(1.0f));
    auto second = std::make_shared<MeshModel>(Simple3DObject::makeCubic(1.0f));
    auto again = std::make_shared<MeshModel>(Simple3DObject::makeCubic(1.0f));
    first->setFileName(dir->filePath("a/Part.A.stl").toStdString());
    second->setFileName(dir->filePath("b/Part.stl").toStdString());
    again->setFileName(first->fileName());
    // The repair library comes with the first repair, not before.
    EXPECT_FALSE(tes::test::isLoaded("libHalvane"));
    // Three models are passed but two files are repaired, because the first and second model name
    // the same file. The progress shows it: 50 and 100 close the shares of two files.
    EXPECT_EQ(mgr->repairVDB({first, again, second}, folder, recordRepairPercent, nullptr), 0);
    EXPECT_TRUE(tes::test::isLoaded("libHalvane"));
    EXPECT_EQ(percents, (std::vector<int>{15, 50, 30, 100}));
    EXPECT_TRUE(QFile::exists(folder + "/Part_fixed.glb"));
    EXPECT_TRUE(QFile::exists(folder + "/Part_fixed_2.glb"));
    std::vector<ModelPtr> back;
    bool isError = false;
    EXPECT_EQ(mgr->loadModel(back, isError, folder + "/Part_fixed.glb", nullptr, nullptr, 0, 100, {}), 0);

    percents.clear();
    // An empty list succeeds without any progress report, unlike accepting repairs in an empty
    // scene, which reports 100.
    EXPECT_EQ(mgr->repairVDB({}, folder, recordRepairPercent, nullptr), 0);
    EXPECT_TRUE(percents.empty());
}

} // namespace
} // namespace graph::test
