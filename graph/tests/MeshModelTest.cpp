/*
 * Checks MeshModel on unit cubes placed in a test scene: its hash codes, measurements, picking,
 * snapshots, error state and the sharing of one mesh between models. The RepairReview tests follow
 * a repair from publishRepairResult, which swaps in the repaired mesh, through showRepairBefore,
 * which flips between the two states, to finishRepairReview, which settles on one. Defect data,
 * repair reviews and diagnosis results are tied to a mesh's revision, so invalidateDefects makes
 * them lapse.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "TestScene.h"
#include "bramesh/Maths.h"
#include "bramesh/MeshCheck.h"
#include "graph/Material.h"
#include "graph/MeshDefectData.h"
#include "graph/PublicFunc.h"
#include "graph/RenderSubMesh.h"

namespace graph::test {
namespace {

class MeshModelTest : public SceneTest
{
};

TEST_F(MeshModelTest, HashCodesFollowMeshColourAndPlacement)
{
    auto a = addCube();
    auto b = std::static_pointer_cast<MeshModel>(a->duplicate());
    EXPECT_EQ(a->shapeDitherHashCode(), b->shapeDitherHashCode());
    // The duplicate shares the mesh and had the same hash, so the move alone makes the difference:
    // placement is part of this hash.
    b->translate({0, 0, 1});
    EXPECT_NE(a->shapeDitherHashCode(), b->shapeDitherHashCode());
    // The hash follows the identity of the mesh object, so equal geometry in a separate mesh does
    // not give equal codes.
    auto fresh = addCube(); // same geometry, its own mesh object
    EXPECT_NE(a->getMeshModelHashCode(), fresh->getMeshModelHashCode());

    auto c = std::static_pointer_cast<MeshModel>(a->duplicate());
    // Adding 1e-8 to 0.2f lands on the next float, about 1.5e-8 higher. The codes must still
    // agree, so the colour cannot be hashed from its raw bits.
    c->setColor(Color(0.2f + 1e-8f, 0.4f, 0.7f, 1), 0);
    a->setColor(Color(0.2f, 0.4f, 0.7f, 1), 0);
    EXPECT_EQ(a->getMeshModelHashCode(), c->getMeshModelHashCode());
    // -0.0f and 0.0f compare equal but differ in their sign bit, so they too must give one code.
    c->setColor(Color(-0.0f, 0.4f, 0.7f, 1), 0);
    a->setColor(Color(0.0f, 0.4f, 0.7f, 1), 0);
    EXPECT_EQ(a->getMeshModelHashCode(), c->getMeshModelHashCode());
    c->setInfillColorIndex(3);
    EXPECT_NE(a->getMeshModelHashCode(), c->getMeshModelHashCode());
    EXPECT_NE(a->shapeDitherHashCode(), 0u);
}

TEST_F(MeshModelTest, AreaVolumeAndLevelNormal)
{
    auto m = addCube(1.0f);
    // The unit cube becomes a 2 x 1 x 1 box. Its area is 2 * (2 * 1) + 2 * (2 * 1) + 2 * (1 * 1) =
    // 10.
    m->scale({2, 1, 1}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    EXPECT_NEAR(m->calcMeshArea(), 10.0f, 1e-4f);
    // Turning must not change the area. The tolerance is wider here because the rotated corners
    // carry rounding errors.
    m->rotate(bramesh::Vector3::unitZ, 0.3f, RotatePolicy::GivenPoint, bramesh::Vector3::zero);
    EXPECT_NEAR(m->calcMeshArea(), 10.0f, 1e-3f);
    EXPECT_NEAR(m->calcFacetArea(0), 1.0f, 1e-4f); // bottom facet: half of 2 x 1

    auto inward = std::make_shared<RenderMesh>();
    auto cube = Simple3DObject::makeCubic(2);
    inward->vertices() = cube->vertices();
    auto& f = inward->createSubMesh()->facets();
    f = cube->allFacets();
    // Swapping two corners of a triangle reverses its winding, so this cube of side 2 faces
    // inwards. Its volume must still come out as +8 and not -8.
    for (std::size_t i = 0; i < f.size(); i += 3)
        std::swap(f[i + 1], f[i + 2]);
    inward->updateBoundingBox();
    auto model = std::make_shared<MeshModel>(inward);
    // The counter travels through the untyped user pointer. It ends at 12, one progress call for
    // each of the cube's facets.
    int calls = 0;
    EXPECT_NEAR(model->getVolume([](int, void* user) { ++*static_cast<int*>(user); }, &calls), 8.0f, 1e-4f);
    EXPECT_EQ(calls, 12);

    auto uniform = addCube(1.0f);
    PublicFunc::calcMeshLevelPlane(uniform->getModelMesh());
    uniform->scale({2, 2, 2}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    EXPECT_EQ(uniform->maxAreaPlaneNormal(), bramesh::Vector3(0, 0, -1));
    // The sides facing x and z now both measure 2 while those facing y measure 1. The tie goes to
    // the bottom side, as it does among the six equal sides above.
    auto stretched = addCube(1.0f);
    stretched->scale({1, 2, 1}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    EXPECT_EQ(stretched->maxAreaPlaneNormal(), bramesh::Vector3(0, 0, -1));
}

TEST_F(MeshModelTest, PointPickInSceneCoordinates)
{
    auto m = addCube(2.0f);
    // The cube now spans 9..11 in x and its top lies at z = 2. A ray falling from z = 10 hits it
    // after 8 units, at scene coordinates and not at those of the mesh.
    m->translate({10, 0, 0});
    PickInfo info;
    info.kind = 42;
    ASSERT_TRUE(m->pointPick(info, bramesh::Ray({10.5f, 0.5f, 10}, {0, 0, -1}), FixMode::None));
    expectVecNear(info.hitPoint, {10.5f, 0.5f, 2});
    EXPECT_EQ(info.hitNormal, bramesh::Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(info.distance, 8.0f);
    EXPECT_EQ(info.kind, 42); // the caller's fields stay
    // A miss leaves the largest distance, so a search for the nearest hit can compare it without a
    // special case.
    PickInfo miss;
    EXPECT_FALSE(m->pointPick(miss, bramesh::Ray({0, 0, 10}, {0, 0, -1}), FixMode::None));
    EXPECT_EQ(miss.distance, FLOAT_MAX);
    m->setVisible(false);
    EXPECT_FALSE(m->pointPick(info, bramesh::Ray({10.5f, 0.5f, 10}, {0, 0, -1}), FixMode::None));
}

TEST_F(MeshModelTest, SnapshotSharesNothing)
{
    auto m = addCube();
    auto material = std::make_shared<Material>("paint");
    m->getModelMesh()->subMeshes()[0]->setMaterial(material);
    // An estimate may outlive later edits, so mesh and material are separate objects in the
    // snapshot. The tray is the exception: it is the same one.
    const auto snap = m->snapshotForEstimate();
    EXPECT_NE(snap->getModelMesh(), m->getModelMesh());
    EXPECT_NE(snap->getModelMesh()->subMeshes()[0]->material(), material);
    EXPECT_EQ(snap->tray(), m->tray());
    // Written after the snapshot was taken; a shared vertex buffer would show the new corner in
    // both.
    m->getModelMesh()->vertices()[0] = {9, 9, 9};
    EXPECT_NE(snap->getModelMesh()->vertices()[0], m->getModelMesh()->vertices()[0]);
    EXPECT_EQ(snap->aabb().max.z, 1.0f);
}

TEST_F(MeshModelTest, ErrorStateAndFacetOperations)
{
    auto m = addCube();
    m->setError(ErrorFlag{1});
    EXPECT_EQ(m->colorType(), ModelColorType::Defective);
    EXPECT_TRUE(m->isError());
    // Flag 2 brings the normal colour back, so the defective look depends on the value and not on
    // a flag being set at all.
    m->setError(ErrorFlag{2});
    EXPECT_EQ(m->colorType(), ModelColorType::Normal);

    std::vector<int> reported;
    // Three shells share the first 50 percent: 1 * 50 / 3 = 16, 2 * 50 / 3 = 33, 3 * 50 / 3 = 50.
    // One closing report repeats 50.
    m->deleteShell({1, 2, 3}, [](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); }, &reported);
    EXPECT_EQ(reported, (std::vector<int>{16, 33, 50, 50}));
    bool changed = false;
    std::vector<std::uint32_t> marked;
    m->deletdMarkedFacet(marked);
    m->isModelChanged(changed);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(m->hasMarkedFacet());
}

TEST_F(MeshModelTest, SameMeshSearchAndSharing)
{
    using PF = PublicFunc;
    auto a = addCube();
    a->setError(ErrorFlag{1});
    // Built on the mesh of a, so two models hold one mesh. modelMeshes lists that mesh once, and
    // sameMeshModels(a) leaves a itself out.
    auto b = std::make_shared<MeshModel>(a->getModelMesh());
    scene()->addModel(b, false);
    EXPECT_EQ(PF::modelMeshes({a, b}).size(), 1u);
    EXPECT_EQ(PF::sameMeshModels(a), PF::ModelList{b});

    bool defects = false;
    bramesh::meshCheck_t unused;
    // The argument is a new mesh object with the geometry of a's mesh. The search answers the mesh
    // already in the scene, and the flag reports the error set on a.
    EXPECT_EQ(PF::getSameMesh(Simple3DObject::makeCubic(1), defects, unused), a->getModelMesh());
    EXPECT_TRUE(defects);
    // Cleared so that the next call has to leave it false by itself; a search without a match
    // reports no defects.
    defects = false;
    EXPECT_EQ(PF::getSameMesh(Simple3DObject::makeCubic(2), defects, unused), nullptr);
    EXPECT_FALSE(defects);

    // Same geometry, other colours: never shared.
    auto coloured = Simple3DObject::makeCubic(1);
    coloured->colors() = {0xff0000ffu};
    coloured->subMeshes()[0]->setColorMode(ColorMode::PerCorner);
    // One colour index per corner: 12 facets * 3 corners = 36.
    coloured->subMeshes()[0]->colorIndices().assign(36, 0);
    EXPECT_EQ(PF::getSameMesh(coloured, defects, unused), nullptr);

    // Another tray's meshes are not found.
    auto other = std::make_shared<Tray>("B");
    scene()->addTray(other);
    // The search covers the current tray, so switching trays hides the mesh although it is still
    // in the scene. The first tray is made current again for the checks below.
    scene()->setCurrentTray(other);
    EXPECT_EQ(PF::getSameMesh(Simple3DObject::makeCubic(1), defects, unused), nullptr);
    scene()->setCurrentTray(scene()->trays().front());

    // Starts as true so that the false expected below has to come from isModelChanged. With 2 as
    // second argument the sharing model stays unmarked, with 0 it is marked as changed.
    bool changed = true;
    b->setModelChanged(false);
    PF::updateSameModels(a, 2);
    b->isModelChanged(changed);
    EXPECT_FALSE(changed);
    PF::updateSameModels(a, 0);
    b->isModelChanged(changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(PF::modelToSlcModel(a), nullptr);
    EXPECT_TRUE(PF::isMeshModel(a));
}

// Supplies a model with an original mesh that has two recorded holes, a repaired mesh to publish,
// and a diagnosis that was carried out and found no holes.
class RepairReview : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        model = addCube();
        original = model->getModelMesh();
        auto defects = std::make_shared<MeshDefectData>();
        // Defect data counts for the mesh revision it was made for. Without this match the holes
        // would be stale and publishing would record no repaired holes.
        defects->geometryVersion = original->defectRevision();
        defects->holes.resize(2);
        defects->holeOrder = {1, 0};
        original->setDefectData(defects);
        repaired = Simple3DObject::makeCubic(1);
        clean.checked = true;
        clean.holes = 0;
    }
    std::shared_ptr<MeshModel> model;
    std::shared_ptr<RenderMesh> original;
    std::shared_ptr<RenderMesh> repaired;
    VdbDiagnoseResult clean;
};

TEST_F(RepairReview, PublishFlipAndFinish)
{
    // The last argument asks for a review: the repaired mesh is shown at once, while the original
    // is kept for a way back.
    model->publishRepairResult(repaired, clean, true);
    EXPECT_TRUE(model->hasPendingRepair());
    EXPECT_EQ(model->getModelMesh(), repaired);
    EXPECT_EQ(model->errorFlag().value, 2);
    const auto holes = repaired->repairedHoleData();
    ASSERT_NE(holes, nullptr);
    EXPECT_EQ(holes->kindMask, 2u);
    EXPECT_EQ(holes->holes.size(), 2u);

    // The answer tells whether the shown state changed, so asking twice for the same state gives
    // true and then false.
    EXPECT_TRUE(model->showRepairBefore(true));
    EXPECT_FALSE(model->showRepairBefore(true));
    EXPECT_EQ(model->getModelMesh(), original);

    // A second repair is reviewed against the mesh before the first.
    EXPECT_TRUE(model->showRepairBefore(false));
    // The mesh from the first repair is not the way back for the second. Rejecting the result
    // returns to the original across both repairs.
    model->publishRepairResult(Simple3DObject::makeCubic(1), clean, true);
    EXPECT_TRUE(model->finishRepairReview(false));
    EXPECT_EQ(model->getModelMesh(), original);
    EXPECT_FALSE(model->hasPendingRepair());
    // Finishing ended the review, so there is nothing left to keep or restore.
    EXPECT_FALSE(model->finishRepairReview(true));
}

// Keeping the result, whichever state is shown, leaves no repaired-hole
// record on the kept mesh; restoring drops the repaired mesh altogether.
TEST_F(RepairReview, KeepingEndsTheRepairedHoleRecord)
{
    struct Case
    {
        const char* what;
        bool showBefore;
        bool keep;
    } cases[] = {{"kept while repaired shown", false, true},
                 {"kept while before shown", true, true},
                 {"restored", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Finishing uses up the review and may alter the repaired mesh, so each round starts with
        // a fresh model and fresh meshes.
        SetUp();
        model->publishRepairResult(repaired, clean, true);
        ASSERT_NE(repaired->repairedHoleData(), nullptr);
        if (c.showBefore) {
            ASSERT_TRUE(model->showRepairBefore(true));
        }
        ASSERT_TRUE(model->finishRepairReview(c.keep));
        EXPECT_EQ(model->getModelMesh(), c.keep ? repaired : original);
        if (c.keep) {
            EXPECT_EQ(repaired->repairedHoleData(), nullptr);
        }
        EXPECT_NE(original->defectData(), nullptr) << "the former mesh keeps its own defects";
        TearDown();
    }
}

TEST_F(RepairReview, GeometryChangeEndsTheReview)
{
    model->publishRepairResult(repaired, clean, true);
    // The review compares two fixed states. Once the repaired mesh counts as changed, flipping
    // back would lose that change, so the review ends and flips are refused.
    repaired->invalidateDefects();
    EXPECT_FALSE(model->hasPendingRepair());
    EXPECT_FALSE(model->showRepairBefore(true));
}

TEST_F(RepairReview, StaleDefectsGiveNoRepairedHoleRecordAndStaleVdbResultsAreHidden)
{
    // Raises the original's revision past the one stored in its defect data, so the two holes are
    // not carried over to the repaired mesh.
    original->invalidateDefects();
    model->publishRepairResult(repaired, clean, false);
    EXPECT_EQ(repaired->repairedHoleData(), nullptr);
    EXPECT_FALSE(model->hasPendingRepair());

    VdbDiagnoseResult result;
    result.holes = 4;
    model->setVdbCheckResult(result);
    VdbDiagnoseResult out;
    model->getVdbCheckResult(out);
    EXPECT_EQ(out.holes, 4);
    model->getModelMesh()->invalidateDefects(); // mesh replaced or edited since
    // The same variable still holds 4 from the call before, so the 0 shows that a stale result is
    // actively overwritten.
    model->getVdbCheckResult(out);
    EXPECT_EQ(out.holes, 0);
}

TEST_F(RepairReview, SnapshotsRaceWithReviewSwapsSafely)
{
    model->publishRepairResult(repaired, clean, true);
    std::atomic<bool> stop{false};
    // Takes snapshots while the main thread swaps the shown mesh; a snapshot must find one of the
    // two meshes and never a null in between.
    std::thread worker([&] {
        while (!stop)
            EXPECT_NE(model->snapshotForEstimate()->getModelMesh(), nullptr);
    });
    // Even rounds show the former mesh and odd rounds the repaired one. As the repaired one is
    // shown at first, each of the 200 calls is a real swap.
    for (int i = 0; i < 200; ++i)
        model->showRepairBefore(i % 2 == 0);
    stop = true;
    // The worker uses locals by reference, and a std::thread destroyed while still joinable ends
    // the program, so it is joined before the test returns.
    worker.join();
}

} // namespace
} // namespace graph::test
