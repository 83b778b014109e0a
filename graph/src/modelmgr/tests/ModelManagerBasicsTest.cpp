// The manager's construction, its interface cast and the small queries.

#include <memory>

#include <QCoreApplication>
#include <QMetaType>

#include "ModelManagerImpl.h"
#include "RepairPipelineAdapter.h"
#include "TestScene.h"
#include "graph/GraphFactory.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/RenderMesh.h"
#include "graph/SlcModel.h"

namespace graph::test {
namespace {

// Checks the manager's Qt side, the factory's shared instance and the small queries on mesh and
// contour models. Most tests build models in the scene, call the fixture's own manager through its
// interface and compare the answer with the model's state. The factory test instead looks at the
// instance that the factory hands out. The repair test follows a model from a published result,
// through the before view, to the end of the review.
class ModelManagerBasics : public SceneTest
{
protected:
    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
};

TEST_F(ModelManagerBasics, InterfaceCastYieldsTheFactoryObject)
{
    auto* impl = dynamic_cast<ModelManagerImpl*>(mgr.get());
    ASSERT_NE(impl, nullptr);
    // The cast starts from a plain QObject pointer, so it succeeds only if the class declares the
    // interface to Qt's meta-object system.
    QObject* object = impl;
    EXPECT_EQ(qobject_cast<ModelManager*>(object), mgr.get());
    // Qt looks these types up by their name as text, so the registered spelling must match
    // exactly.
    EXPECT_NE(QMetaType::type("ModelPtr"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("brarepair::RepairCB"), QMetaType::UnknownType);
    // The two invokables are offered with one, two and three arguments.
    const QMetaObject* meta = impl->metaObject();
    // indexOfMethod compares normalized signatures, so the strings must have no spaces after the
    // commas. It returns -1 when nothing matches.
    EXPECT_GE(meta->indexOfMethod("checkVdbModelWithProgress(ModelPtr)"), 0);
    EXPECT_GE(meta->indexOfMethod("checkVdbModelWithProgress(ModelPtr,brarepair::RepairCB)"), 0);
    EXPECT_GE(meta->indexOfMethod("checkVdbModelWithProgress(ModelPtr,brarepair::RepairCB,void*)"), 0);
    EXPECT_GE(meta->indexOfMethod("checkVdbModelThread(ModelPtr)"), 0);
}

TEST_F(ModelManagerBasics, TheFactoryHandsOutTheOneManager)
{
    ModelManager* one = GraphFactory().createModelManager();
    ASSERT_NE(dynamic_cast<ModelManagerImpl*>(one), nullptr);
    // Separate factory objects must give the same pointer, so the instance can't belong to any one
    // factory.
    EXPECT_EQ(GraphFactory().createModelManager(), one);
    GraphFactory factory;
    EXPECT_EQ(factory.createModelManager(), one);
    EXPECT_EQ(factory.createModelManager(), one);
}

TEST_F(ModelManagerBasics, ColourChannelsAreTruncatedAndRangeChecked)
{
    struct Case
    {
        Color color;
        bool valid;
        int r, g, b, a;
    };
    // Channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 127. One channel
    // outside 0 to 1 makes the whole colour invalid, and the zeros in those rows are never
    // compared.
    const Case cases[] = {
        {Color(1.0f, 0.5f, 0.0f, 1.0f), true, 255, 127, 0, 255},
        {Color(0.2f, 0.4f, 0.6f, 0.8f), true, 51, 102, 153, 204},
        {Color(1.5f, 0.0f, 0.0f, 1.0f), false, 0, 0, 0, 0},
        {Color(0.0f, -0.5f, 0.0f, 1.0f), false, 0, 0, 0, 0},
    };
    auto model = addCube(10.0f);
    for (const Case& c : cases) {
        model->setColor(c.color, 0);
        const QColor q = mgr->getModelColor(model);
        EXPECT_EQ(q.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(q.red(), c.r);
            EXPECT_EQ(q.green(), c.g);
            EXPECT_EQ(q.blue(), c.b);
            EXPECT_EQ(q.alpha(), c.a);
        }
    }
    EXPECT_FALSE(mgr->getModelColor(nullptr).isValid());
}

// Ending a review lets go of the side not kept, and its memory goes back to
// the system at once: nothing but the model held it.
TEST_F(ModelManagerBasics, EndingARepairReviewReleasesTheSideLetGo)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep" : "restore");
        auto model = addCube(10.0f);
        // Weak pointers watch both meshes without owning them, so the test itself doesn't keep
        // either one alive.
        std::weak_ptr<RenderMesh> former = model->getModelMesh();
        std::weak_ptr<RenderMesh> repaired;
        {
            // This owning pointer must go out of scope before the review ends, or the repaired
            // mesh would still have an owner and could not expire.
            std::shared_ptr<RenderMesh> mesh = Simple3DObject::makeCubic(1);
            repaired = mesh;
            VdbDiagnoseResult clean;
            clean.checked = true;
            model->publishRepairResult(mesh, clean, true);
        }
        ASSERT_TRUE(mgr->hasPendingRepair(model));
        // The former mesh is on show when the review ends, so keeping the repair also has to bring
        // the repaired mesh back.
        ASSERT_TRUE(mgr->showRepairBefore(model, true));
        // The count carries on from one pass of the loop to the next, so only its growth is
        // compared.
        const std::uint64_t releases = repairmemory::releaseCount();
        ASSERT_TRUE(mgr->finishRepairReview(model, keep));
        EXPECT_EQ(repairmemory::releaseCount(), releases + 1);
        // Keeping the repair drops the former mesh; restoring drops the repaired one.
        const std::weak_ptr<RenderMesh>& letGo = keep ? former : repaired;
        EXPECT_TRUE(letGo.expired()) << letGo.use_count() << " owners left";
        EXPECT_EQ(model->getModelMesh(), keep ? repaired.lock() : former.lock());
        // A review that has ended releases nothing more.
        EXPECT_FALSE(mgr->finishRepairReview(model, keep));
        EXPECT_EQ(repairmemory::releaseCount(), releases + 1);
    }
}

TEST_F(ModelManagerBasics, NullModelsAreHarmless)
{
    EXPECT_EQ(mgr->getHoleCount(nullptr), 0);
    // The result is 0 here and also when a real model is removed below, so it can't tell the two
    // cases apart.
    EXPECT_EQ(mgr->removeMesh(nullptr), 0);
    EXPECT_EQ(mgr->getModelName(nullptr), "");
    EXPECT_EQ(mgr->getModelRealName(nullptr), "");
    EXPECT_FALSE(mgr->isModelChanged(nullptr));
    EXPECT_FALSE(mgr->hasPendingRepair(nullptr));
    EXPECT_FALSE(mgr->showRepairBefore(nullptr, true));
    EXPECT_FALSE(mgr->finishRepairReview(nullptr, true));
}

TEST_F(ModelManagerBasics, KindsHolesNamesAndRemoval)
{
    auto mesh = addCube(10.0f);
    mesh->setName("cube.stl");
    auto slc = std::make_shared<SlcModel>();
    scene()->addModel(slc, false);
    EXPECT_EQ(mgr->getModelType(mesh), 0);
    EXPECT_EQ(mgr->getModelType(slc), 1);
    // Only the contour model is returned, although the scene also holds a mesh.
    EXPECT_EQ(mgr->getSlcModel(), std::vector<ModelPtr>{slc});

    EXPECT_TRUE(mgr->getHoleModels().empty());
    mesh->addHole(std::make_shared<FakeHole>(mesh));
    EXPECT_EQ(mgr->getHoleCount(mesh), 1);
    EXPECT_EQ(mgr->getHoleModels(), std::vector<ModelPtr>{mesh});

    EXPECT_EQ(mgr->getModelRealName(mesh), "cube.stl");
    EXPECT_EQ(mgr->getModelName(mesh), mesh->fullName());
    mesh->setFileName("/a/cube.stl");
    // The list has one entry per model in the order given, with an empty string for the model
    // without a file name, so positions still match the input.
    EXPECT_EQ(mgr->getModelsFileName({mesh, slc}), (std::vector<std::string>{"/a/cube.stl", ""}));

    EXPECT_EQ(mgr->removeMesh(mesh), 0);
    EXPECT_EQ(scene()->getModel(), std::vector<ModelPtr>{slc});
}

TEST_F(ModelManagerBasics, ChangedFlagOnlyForMeshModels)
{
    auto mesh = addCube(10.0f);
    auto slc = std::make_shared<SlcModel>();
    mgr->setModelChanged(mesh, true);
    EXPECT_TRUE(mgr->isModelChanged(mesh));
    mgr->setModelChanged(mesh, false);
    EXPECT_FALSE(mgr->isModelChanged(mesh));
    // Setting the flag on a contour model has no effect, and reading it back gives false.
    mgr->setModelChanged(slc, true);
    EXPECT_FALSE(mgr->isModelChanged(slc));
}

TEST_F(ModelManagerBasics, PickedScaleIsStoredApartFromTheTransform)
{
    auto a = addCube(10.0f);
    auto b = addCube(10.0f);
    // Only the first cube is picked; the second shows that the update leaves other models at scale
    // 1.
    picks()->addModel(a, false);
    // The matrix is taken before the update, because the scale of 2 must show up in getModelScale
    // but not in the transform.
    const bramesh::Matrix4 before = a->fullTransformedMatrix();
    mgr->updatePickedModelScale(2.0f, 2.0f, 2.0f);
    float x = 0, y = 0, z = 0;
    mgr->getModelScale(a, x, y, z);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 2.0f);
    expectMatrixNear(a->fullTransformedMatrix(), before);
    mgr->getModelScale(b, x, y, z);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(ModelManagerBasics, ExtensionLists)
{
    // QStringList equality depends on order, so moving an entry fails the test just as adding or
    // removing one does.
    EXPECT_EQ(mgr->getSupprotedMeshExt(),
              QStringList({"stl", "obj", "3mf", "step", "stp", "ply", "fbx", "glb", "gltf", "wrl", "vrml"}));
    // This list leaves out more than the two step endings: ply, fbx, glb, gltf, wrl and vrml are
    // missing as well.
    EXPECT_EQ(mgr->getSupprotedMeshExtExceptStep(), QStringList({"stl", "obj", "3mf"}));
    EXPECT_EQ(mgr->getSupportedSlcExt(), QStringList({"slc"}));
    EXPECT_EQ(mgr->getSupprotedPrmExt(), QStringList({"zqm"}));
}


} // namespace
} // namespace graph::test
