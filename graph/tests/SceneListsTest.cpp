/*
 * Checks scene calls that act on whole lists of models or trays, and how state such as the steep
 * flag, the dirty flag and group names follows from them. The fixture supplies the scene, the
 * selection and the name cache that the tests share. Later tests cover copying a mesh model,
 * choosing its colour, and building models on worker threads before the main thread adds them.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QVariant>

#include "TestScene.h"
#include "bramesh/MeshCheck.h"
#include "graph/ColorManager.h"
#include "graph/ModelGroup.h"

namespace graph::test {
namespace {

class SceneLists : public SceneTest
{
};

TEST_F(SceneLists, AddModelsKeepsTraysAndSetTraysPicksTheCurrentOne)
{
    // This tray is never given to the scene, so a must keep it as it is, while b has none and must
    // not be handed one.
    auto other = std::make_shared<Tray>("B");
    auto a = addCube(1, false);
    auto b = addCube(1, false);
    a->setTray(other);
    cache()->getModelNameSequence("Cube", a); // reserved until it enters the scene
    scene()->addModels({a, b});
    EXPECT_EQ(a->tray(), other);
    EXPECT_EQ(b->tray(), nullptr);
    EXPECT_EQ(scene()->models().size(), 2u);
    EXPECT_EQ(cache()->getModelNameSequence("Cube", nullptr), 0); // reservation dropped
    scene()->addModels({});
    EXPECT_EQ(scene()->models().size(), 2u);

    auto t1 = std::make_shared<Tray>("T1");
    auto t2 = std::make_shared<Tray>("T2");
    // This mark, not the position in the list, decides which tray setTrays makes current.
    t2->setCurrent(true);
    scene()->setTrays({t1, t2});
    EXPECT_EQ(scene()->currentTray(), t2);
    EXPECT_EQ(scene()->currentTrayIndex(), 1);
    // t2 loses its mark and is missing from the next list, yet stays the current tray; the index
    // then reads 0.
    t2->setCurrent(false);
    scene()->setTrays({t1}); // none current: the current tray stays
    EXPECT_EQ(scene()->currentTray(), t2);
    EXPECT_EQ(scene()->currentTrayIndex(), 0);
    scene()->setModelToTray({a, b}, t1);
    EXPECT_EQ(b->tray(), t1);
    EXPECT_TRUE(scene()->clearTrays());
    EXPECT_TRUE(scene()->trays().empty());
}

TEST_F(SceneLists, SteepAndDisplayModeReachEveryModel)
{
    auto a = addCube();
    scene()->showSteep(true);
    EXPECT_TRUE(a->isSteepShown());
    // Added after the flag was set, whereas a was there before, so both ways of receiving it are
    // covered.
    auto b = addCube();
    EXPECT_TRUE(b->isSteepShown()); // added models take the scene's flag
    scene()->removeModel(b);
    EXPECT_FALSE(b->isSteepShown());
    scene()->showSteep(false);
    EXPECT_FALSE(a->isSteepShown());
}

TEST_F(SceneLists, DirtyFlagsAcrossModelsAndScene)
{
    auto a = addCube();
    // Adding the cube has already dirtied things; clearing the scene clears its models too.
    scene()->setDirty(false);
    EXPECT_FALSE(scene()->isDirty());
    EXPECT_FALSE(a->isDirty());
    a->setFileName("x.stl"); // first change after a save marks the project
    EXPECT_TRUE(scene()->isDirty());
    scene()->setDirty(false);
    EXPECT_FALSE(a->isDirty());
}

TEST_F(SceneLists, MeshModelCopiesAndCategoryColours)
{
    auto m = addCube();
    bramesh::meshCheck_t check;
    // The counts 3 and 9 differ on purpose, so the copy reveals which record its original result
    // was taken from.
    check.extraErrorCount = 3;
    m->setCheckResult(check);
    bramesh::meshCheck_t original;
    original.extraErrorCount = 9;
    m->setOriginalCheckResult(original);
    m->setError(ErrorFlag{1});
    const MeshModel copy(*m);
    bramesh::meshCheck_t out;
    const_cast<MeshModel&>(copy).getOriginalCheckResult(out);
    EXPECT_EQ(out.extraErrorCount, 3); // the check result goes into both records
    EXPECT_TRUE(copy.isError());

    auto* colors = Singleton<ColorManager>::getInstance();
    const Color c(0.3f, 0.6f, 0.9f, 1.0f);
    // Material type 3 matches category index 2 below: types count from 1, indices from 0.
    m->setMaterialType(3, "ignored");
    colors->setModelColor_Category(ModelColorType::Defective, ModelColorState::Picked, 2, c);
    picks()->addModel(m, false);
    Color got, second;
    m->getModelColor(DisplayMode::Faces, got, second);
    EXPECT_EQ(got, c);
    EXPECT_EQ(second, Color(0, 0, 0, 1));
    // Black stands for "no category colour", so the status colour falls back to the general one
    // for picked defective models. It also clears the entry in the shared singleton.
    colors->setModelColor_Category(ModelColorType::Defective, ModelColorState::Picked, 2, Color(0, 0, 0, 1));
    EXPECT_EQ(m->statusColor(), colors->getModelPickedColor(ModelColorType::Defective));
}

TEST_F(SceneLists, GroupInfosAndDefaultNames)
{
    auto g = std::make_shared<ModelGroup>("G", 2);
    auto child = std::make_shared<ModelGroup>("C", 0);
    auto m = addCube();
    g->childGroups = {child};
    g->childModels = {m};
    std::vector<std::shared_ptr<ModelGroup>> groups;
    std::vector<ModelPtr> models;
    EXPECT_EQ(g->getGroupInfos(groups, models), nullptr);
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_EQ(models.size(), 1u);
    g->deleteChildModel(models[0]);
    EXPECT_TRUE(g->childModels.empty());

    m->setModelGroup(g);
    // The cache is rebuilt from the groups of the scene's models, which is why m joins g first. G
    // carries number 2, so 3 comes next.
    cache()->resetGroupNameCache(scene()->models());
    EXPECT_EQ(cache()->getGroupNameSequence("G"), 3);
    cache()->clearGroupDefName({g}); // not a reference name: entry erased
    EXPECT_EQ(cache()->getGroupNameSequence("G"), 0);
    g->setRefName(true);
    // The entry was erased above, so it has to be rebuilt before the reference name can be seen to
    // protect it.
    cache()->resetGroupNameCache(scene()->models());
    cache()->clearGroupDefName({g});
    EXPECT_EQ(cache()->getGroupNameSequence("G"), 3);
}

} // namespace
} // namespace graph::test

namespace graph::test {
namespace {

TEST_F(SceneLists, ModelPointersTravelInQVariants)
{
    auto m = addCube();
    // The type is spelled out because QVariant hands back a value only for a matching type.
    const QVariant v = QVariant::fromValue<ModelPtr>(m);
    EXPECT_EQ(v.value<ModelPtr>(), m);
}

TEST_F(SceneLists, ModelsBuiltOnWorkerThreadsWhileTheSceneChanges)
{
    // Sized up front, so each worker writes a slot of its own and no lock is needed.
    std::vector<std::shared_ptr<MeshModel>> built(4);
    std::vector<std::thread> workers;
    // The index is captured by value; by reference, a worker would read the counter while the loop
    // advances it.
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&, i] {
            auto m = std::make_shared<MeshModel>(Simple3DObject::makeSphere(1, 16, 16));
            m->setColor(Color(0.1f * float(i), 0.5f, 0.5f, 1), 0);
            m->translate({float(i), 0, 0});
            built[std::size_t(i)] = m;
        });
    for (int i = 0; i < 50; ++i) {
        scene()->setRenderMode(i % 2 ? RenderMode::HoleEdit : RenderMode::Normal, true);
        scene()->getBoundingBox(false);
    }
    // The slots may be read only after the workers have finished.
    for (auto& w : workers)
        w.join();
    // The last round, i = 49, leaves HoleEdit set.
    scene()->setRenderMode(RenderMode::Normal, true);
    for (const auto& m : built) {
        ASSERT_NE(m, nullptr);
        scene()->addModel(m, false);
    }
    EXPECT_EQ(scene()->getModel().size(), 4u);
    EXPECT_TRUE(scene()->isDirty());
}

} // namespace
} // namespace graph::test
