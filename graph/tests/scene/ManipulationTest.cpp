/*
 * Drives moving, scaling and rotating through pointer positions and checks the model, the
 * on-screen texts and the undo stack together. A test picks a model, sets the dragging mode, then
 * runs beginDrag, one or more drag calls and endDrag; the texts are read before endDrag, which
 * clears them. Pointer positions mostly come from projecting scene points, so the camera and the
 * view must be set first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "graph/Command.h"
#include "graph/ModelManipulationImpl.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;
using V2 = bramesh::Vector2;

class ManipulationTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene()->setViewPort(0, 0, 800, 600);
        scene()->createCamera();
        scene()->setView(ViewMode::Top);
        // Starts with an empty undo stack, so canUndo and undo in a test speak only of that test's
        // own drags.
        Singleton<CommandManager>::getInstance()->clearCommand();
        manip.setScene(scene());
    }
    void TearDown() override
    {
        scene()->setScaleRatio(V(1, 1, 1));
        scene()->setPackingRegionType(PackingNozzleCnt::None, true);
        scene()->setViewMatrix(bramesh::Matrix4::identity);
        SceneTest::TearDown();
    }
    // Takes a point in scene coordinates, with the scale ratio already applied, and drops the
    // depth. A model point at x 5 under ratio 1.05 must therefore be passed as 5 * 1.05.
    V2 window(const V& p) const
    {
        const V w = scene()->sceneToViewport(p);
        return V2(w.x, w.y);
    }
    CommandManager& commands() { return *Singleton<CommandManager>::getInstance(); }
    ModelManipulationImpl manip;
};

TEST_F(ManipulationTest, MoveShowsModelMillimetres)
{
    auto m = boxModel(V(0, 0, 0), V(10, 10, 10));
    scene()->addModel(m, false);
    picks()->addModel(m, false);
    ASSERT_TRUE(scene()->setScaleRatio(V(1.05f, 1.05f, 1.0f)));
    manip.setDraggingMode(DraggingMode::Translating);
    manip.beginDrag(window(V(5 * 1.05f, 5 * 1.05f, 0)));
    // The pointer travels 10 * 1.05 = 10.5 in the scene. The arrow keeps that distance, while the
    // text and the model use it divided by the ratio, 10.
    manip.drag(window(V(15 * 1.05f, 5 * 1.05f, 0)), false);
    EXPECT_EQ(manip.textInfo(0).text.toStdString(), "X = 10.00mm");
    EXPECT_TRUE(manip.textInfo(1).text.isEmpty());
    EXPECT_NEAR(manip.arrow().offset.x, 10.5f, 0.02f);
    EXPECT_NEAR(m->aabb().min.x, 10.0f, 0.02f);
    manip.endDrag();
    EXPECT_TRUE(manip.textInfo(0).text.isEmpty());
    EXPECT_NEAR(m->aabb().min.x, 10.0f, 0.02f);
    ASSERT_TRUE(commands().undo());
    EXPECT_NEAR(m->aabb().min.x, 0.0f, 1e-4f);
}

TEST_F(ManipulationTest, MoveWithoutChangeLeavesNoUndoEntry)
{
    auto m = boxModel(V(0, 0, 0), V(10, 10, 10));
    scene()->addModel(m, false);
    picks()->addModel(m, false);
    manip.setDraggingMode(DraggingMode::Translating);
    const V2 p = window(V(5, 5, 0));
    manip.beginDrag(p);
    manip.drag(p, false);
    manip.endDrag();
    EXPECT_FALSE(commands().canUndo());
    EXPECT_EQ(m->aabb().min.x, 0.0f);
}

TEST_F(ManipulationTest, ScaleFactorsFollowThePointer)
{
    auto m = boxModel(V(0, 0, 0), V(10, 10, 10));
    scene()->addModel(m, false);
    picks()->addModel(m, false);
    manip.setDraggingMode(DraggingMode::Scaling);
    struct Case
    {
        float dy, size;
    };
    // Starting from size 10, a dy of 100 doubles the box and -100 halves it. The huge negative
    // pull still leaves 0.01, a factor of 0.001, so the size never collapses to zero.
    for (const Case c : {Case{100, 20}, Case{-100, 5}, Case{-1e7f, 0.01f}, Case{0, 10}}) {
        SCOPED_TRACE(c.dy);
        manip.beginDrag(V2(400, 300));
        EXPECT_TRUE(manip.scaleBox().shown);
        manip.drag(V2(400, 300 + c.dy), false);
        const V size = m->aabb().max - m->aabb().min;
        EXPECT_NEAR(size.x, c.size, c.size * 1e-3f);
        EXPECT_EQ(manip.textInfo(2).text.toStdString(),
                  QStringLiteral("Z = %1mm").arg(double(size.z), 0, 'f', 2).toStdString());
        manip.endDrag();
        EXPECT_FALSE(manip.scaleBox().shown);
        // The undo brings the size back to 10, from which the next case starts. It must succeed
        // even for a dy of 0, whereas a move without change has nothing to undo.
        ASSERT_TRUE(commands().undo());
        EXPECT_NEAR((m->aabb().max - m->aabb().min).x, 10.0f, 1e-3f);
    }
}

TEST_F(ManipulationTest, RingsFollowTheModeAndTheSelection)
{
    auto m = boxModel(V(0, 0, 0), V(10, 10, 10));
    scene()->addModel(m, false);
    manip.setDraggingMode(DraggingMode::Rotating);
    EXPECT_FALSE(manip.isRotateCircleShown()); // nothing picked
    picks()->addModel(m, false);
    manip.setDraggingMode(DraggingMode::Rotating);
    EXPECT_TRUE(manip.isRotateCircleShown());
    EXPECT_NEAR(manip.rings().center().x, 5.0f, 1e-4f);
    // A sixth of the frame width gives 30, half the box diagonal plus 0.8 gives about 9.46, and
    // the larger one wins.
    EXPECT_NEAR(manip.rings().radius(), std::max(180.0f / 6, std::sqrt(300.0f) / 2 + 0.8f), 1e-3f);
    manip.setDraggingMode(DraggingMode::Translating);
    EXPECT_FALSE(manip.isRotateCircleShown());

    RotateCircle rings(10.0f);
    rings.show(0);
    EXPECT_TRUE(rings.ring(0).visible && rings.ring(1).visible && rings.ring(2).visible);
    rings.show(7);
    EXPECT_TRUE(rings.ring(0).visible && rings.ring(1).visible && rings.ring(2).visible);
    // The argument is a bit mask with 1, 2 and 4 for rings 0, 1 and 2; 0 shows all three, just as
    // 7 does.
    rings.show(4);
    EXPECT_FALSE(rings.ring(0).visible || rings.ring(1).visible);
    EXPECT_TRUE(rings.ring(2).visible);
    rings.render(); // clears nothing without a context
    const bool before = rings.needRedraw();
    rings.setRadius(10.0005f);
    EXPECT_EQ(rings.radius(), 10.0f);
    EXPECT_EQ(rings.needRedraw(), before);
    EXPECT_EQ(rings.getRotateAxisColor(), Color(0, 0, 0, 1));
}

TEST_F(ManipulationTest, RingPickAndAngles)
{
    // Seen from above, the Z ring lies in the view plane; the other two are
    // edge-on lines through the centre, so pick off the axes.
    auto m = boxModel(V(-5, -10, 0), V(5, 10, 10));
    scene()->addModel(m, false);
    picks()->addModel(m, false);
    manip.setDraggingMode(DraggingMode::Rotating);
    const float r = manip.rings().radius();
    const V c = manip.rings().center();
    auto at = [&](float degrees) {
        const float a = degrees * 0.017453292f;
        return window(c + V(r * std::cos(a), r * std::sin(a), 0));
    };
    EXPECT_FALSE(manip.pickRotateAxis(window(c + V(r * 0.5f, r * 0.3f, 0)), scene()->scaleMatrix()));
    ASSERT_TRUE(manip.pickRotateAxis(at(45), scene()->scaleMatrix()));
    EXPECT_EQ(manip.rings().axis(), 4);
    EXPECT_TRUE(manip.needRereaderRotateCircle());

    // A quarter turn of the pointer around the ring turns the model by 90.
    manip.beginDrag(at(45));
    manip.drag(at(135), false);
    EXPECT_NEAR(m->aabb().max.x - m->aabb().min.x, 20.0f, 0.1f);
    EXPECT_EQ(manip.textInfo(2).text.left(5).toStdString(), "90.00");
    // One and a half turns: the angle runs past 360 and is shown reduced.
    for (float d : {225.0f, 315.0f, 405.0f, 495.0f, 585.0f})
        manip.drag(at(d), false);
    EXPECT_NEAR(manip.rings().arcSweep(), 180.0f, 0.5f);
    EXPECT_NEAR(m->aabb().max.y - m->aabb().min.y, 20.0f, 0.1f);
    manip.endDrag();
    EXPECT_TRUE(commands().canUndo());
    EXPECT_FALSE(manip.rings().isAngleArcShown());
}

TEST_F(ManipulationTest, PackingRegionDragWithoutSelection)
{
    scene()->setPackingRegionType(PackingNozzleCnt::Drawn, true);
    manip.setDraggingMode(DraggingMode::Translating);
    manip.beginDrag(window(V(10, 10, 0)));
    manip.drag(window(V(-20, 30, 0)), false);
    // The texts give the drawn region's side lengths without sign: x from 10 to -20 reads 30.
    EXPECT_EQ(manip.textInfo(0).text.toStdString(), "X = 30.00mm");
    EXPECT_EQ(manip.textInfo(1).text.toStdString(), "Y = 20.00mm");
    manip.endDrag();
    EXPECT_FALSE(commands().canUndo());
}

TEST(ScaleBoxTest, TwelveEdgesEvenForAnEmptyBox)
{
    // 12 edges * 2 ends * 3 coordinates = 72 floats. The lower rectangle takes the first 8
    // vertices, or 24 floats, so index 26 below is the z of the first upper vertex.
    EXPECT_EQ(ScaleBox::edgeVertices(bramesh::AABB::zero).size(), 72u);
    const auto v = ScaleBox::edgeVertices(bramesh::AABB(V(0, 0, 0), V(1, 2, 3)));
    EXPECT_EQ(v[3], 0.0f);
    EXPECT_EQ(v[4], 2.0f);
    EXPECT_EQ(v[26], 3.0f); // the top rectangle starts at z1
}

} // namespace
} // namespace graph::test
