// Scaling the picked models to the largest size that fits.

#include "EditFixture.h"
#include "graph/EditManagerImpl.h"
#include "graph/PublicFunc.h"
#include "graph/ScaleMaximizeCommand.h"
#include "graph/SupportGeometry.h"

namespace graph::test {
namespace {

// Tests scaling to the largest fit, first on the command itself and then through the edit manager.
// prepare() works out the factors and may refuse; execute() needs a successful prepare(), applies
// the factors, centres the result in x and y and sets its bottom on zero. A refusal or a rejected
// result must leave the matrices as they were. The support geometry is installed through a static
// call, so a test that replaces it must put it back.
class ScaleToFit : public EditTest
{
};

TEST_F(ScaleToFit, FactorsFillTheRoom)
{
    const bramesh::Vector3 room(100, 100, 100);
    struct Case
    {
        const char* name;
        bramesh::Vector3 size;
        bool uniform;
        float margin;
        bramesh::Vector3 factors;
    };
    // Per axis the factor is (100 - 2 * margin) / size: a margin of 5 gives 90 / 10 = 9, and 0.01
    // gives 99.98 / 10 = 9.998. Uniform scaling takes the smallest, 100 / 20 = 5 for the size 20,
    // 10, 5.
    const Case cases[] = {
        {"cube, uniform", {10, 10, 10}, true, 0, {10, 10, 10}},
        {"limited by x", {20, 10, 5}, true, 0, {5, 5, 5}},
        {"each axis", {20, 10, 5}, false, 0, {5, 10, 20}},
        {"negative margin is 0.01", {10, 10, 10}, true, -3, {9.998f, 9.998f, 9.998f}},
        {"margin 5", {10, 10, 10}, true, 5, {9, 9, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts off centre and above zero, so the position checks below show that execute() moves
        // the model as well as scaling it.
        auto m = addBox(c.name, {30, -40, 7}, c.size);
        ScaleMaximizeCommand cmd({m}, room, c.uniform, c.margin);
        ASSERT_TRUE(cmd.prepare(SupportBoundary{}));
        ASSERT_TRUE(cmd.execute());
        expectVecNear(cmd.scaleFactors(), c.factors, 1e-3f);
        const auto box = m->aabb();
        EXPECT_NEAR(box.getCenter().x, 0, 1e-3f);
        EXPECT_NEAR(box.getCenter().y, 0, 1e-3f);
        EXPECT_NEAR(box.min.z, 0, 1e-4f);
        scene()->removeModel(m);
    }
}

TEST_F(ScaleToFit, FlatSelections)
{
    // A flat model: size z = 0. Uniform takes its factor from x and y;
    // independent axes keep z at 1.
    auto flat = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(10, 20, 1));
    flat->scale({1, 1, 0}, ScalePolicy::ModelCenter, bramesh::Vector3::zero);
    scene()->addModel(flat, false);
    ScaleMaximizeCommand uniform({flat}, {100, 100, 100}, true, 0);
    ASSERT_TRUE(uniform.prepare(SupportBoundary{}));
    EXPECT_NEAR(uniform.scaleFactors().x, 5, 1e-4f);
    // The uniform command was only prepared, so the model still measures 10 by 20 and the factors
    // are 100 / 10 and 100 / 20.
    ScaleMaximizeCommand each({flat}, {100, 100, 100}, false, 0);
    ASSERT_TRUE(each.prepare(SupportBoundary{}));
    expectVecNear(each.scaleFactors(), {10, 5, 1}, 1e-4f);
}

TEST_F(ScaleToFit, RefusalsChangeNothing)
{
    auto m = addBox("m", {0, 0, 0});
    m->setSupportOffset({60, 60, 0}); // margins alone wider than the room
    const auto before = m->transformedMatrix();
    ScaleMaximizeCommand tooWide({m}, {100, 100, 100}, true, 0);
    EXPECT_FALSE(tooWide.prepare(SupportBoundary{}));
    EXPECT_FALSE(tooWide.execute()) << "no successful prepare";
    EXPECT_EQ(m->transformedMatrix(), before);
    m->setSupportOffset({0, 0, 0});
    // 60 on each side takes 120 from a room of 100, so nothing is left to scale into.
    ScaleMaximizeCommand noRoom({m}, {100, 100, 100}, true, 60);
    EXPECT_FALSE(noRoom.prepare(SupportBoundary{}));
    ScaleMaximizeCommand none({}, {100, 100, 100}, true, 0);
    EXPECT_FALSE(none.prepare(SupportBoundary{}));
}

// A frame test that refuses everything: execute backs off 32 times, then
// leaves the models and the flags exactly as they were.
class RefusingGeometry : public SupportGeometry
{
public:
    bool isRealAABBInFrame(const bramesh::AABB&) const override
    {
        ++calls;
        return false;
    }
    // Mutable because the overridden test is const and still has to count its calls.
    mutable int calls = 0;
};

TEST_F(ScaleToFit, RejectedResultsRestoreEverything)
{
    auto m = addBox("m", {0, 0, 0});
    auto geometry = std::make_unique<RefusingGeometry>();
    // The move empties geometry, so this pointer is the only way to the counter. Read it before
    // install(nullptr) replaces the object.
    auto* probe = geometry.get();
    SupportGeometry::install(std::move(geometry));
    scene()->setDirty(false);
    const auto before = m->captureTransformState();
    ScaleMaximizeCommand cmd({m}, {100, 100, 100}, true, 0);
    ASSERT_TRUE(cmd.prepare(SupportBoundary{}));
    EXPECT_FALSE(cmd.execute());
    EXPECT_EQ(probe->calls, 32);
    EXPECT_EQ(m->transformedMatrix(), before.transformedMatrix);
    EXPECT_FALSE(scene()->isDirty());
    EXPECT_FALSE(m->isDirty());
    SupportGeometry::install(nullptr);
}

TEST_F(ScaleToFit, ThroughTheEditManagerWithExactUndo)
{
    EditManagerImpl edit;
    EXPECT_FALSE(edit.maximizePickedModel(true, 0, SupportBoundary{}));
    // a is raised by 3, so the joint box is 30 x 15 x 13. The room of 176 x 116 x 96 allows
    // factors of about 5.87, 7.73 and 7.38, and x is the smallest.
    auto a = addBox("a", {0, 0, 3}, {10, 10, 10});
    auto b = addBox("b", {20, 5, 0}, {10, 10, 10});
    pick({a, b});
    const auto before = captureScene();
    ASSERT_TRUE(edit.maximizePickedModel(true, 2, SupportBoundary{}));
    const auto after = captureScene();
    const auto box = PublicFunc::getModelAABB({a, b});
    // Frame 180 x 120 x 100 less 2 mm a side: x limits, 176 / 30.
    EXPECT_NEAR(box.getSize().x, 176.0f, 1e-2f);
    EXPECT_NEAR(box.getSize().z, 13.0f * 176.0f / 30.0f, 1e-2f);
    EXPECT_NEAR(box.min.z, 0, 1e-4f);
    ASSERT_TRUE(edit.undo());
    // With a tolerance of 0, undo and redo must restore the very same values, not values
    // recomputed with an inverse factor.
    expectSameScene(before, captureScene(), 0);
    ASSERT_TRUE(edit.redo());
    expectSameScene(after, captureScene(), 0);
}

} // namespace
} // namespace graph::test
