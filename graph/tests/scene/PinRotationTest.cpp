/*
 * Checks turning a model so that the face under the drawing pin lies on the tray, and dragging
 * while a packing region is being drawn. The cases share one scene and one CommandManager, so the
 * fixture empties the command history before a case and resets facet picking and the pin after it.
 * The pin cases read the result of rotateModelByDrawingPin from the model's bounding box and the
 * undo history. The drag case converts scene points to window pixels and reads the distance back
 * from the drag texts.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "graph/Command.h"
#include "graph/DrawingPin.h"
#include "graph/EditManagerImpl.h"
#include "graph/LayoutCommands.h"
#include "graph/ModelManipulationImpl.h"

#include <cmath>

namespace graph::test {
namespace {

using V = bramesh::Vector3;

class PinRotationTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The history is a singleton, so commands left by an earlier case would otherwise decide
        // the canUndo checks.
        Singleton<CommandManager>::getInstance()->clearCommand();
    }
    void TearDown() override
    {
        // The picking flag and the pin sit in the scene, not in the fixture. The first case counts
        // on picking being off at its start, and OnlyMeshModelsUnderAShownPin on there being no
        // pin.
        scene()->enableFacetPick(false);
        scene()->resetDrawingPin();
        SceneTest::TearDown();
    }
};

TEST_F(PinRotationTest, LaysThePinnedFaceOnTheTray)
{
    EditManagerImpl edit;
    auto m = boxModel(V(0, 0, 0), V(10, 20, 30));
    scene()->addModel(m, false);
    // The pin stands on the +x face.
    scene()->updateDrawingPin(V(10, 10, 15), V(1, 0, 0), m);
    EXPECT_FALSE(edit.rotateModelByDrawingPin(true)); // facet picking is off
    EXPECT_TRUE(scene()->isDrawingPinShown());

    scene()->enableFacetPick(true);
    ASSERT_TRUE(edit.rotateModelByDrawingPin(true));
    // A successful turn takes the pin away, so the last part of this case has to place a new one.
    EXPECT_FALSE(scene()->isDrawingPinShown());
    const bramesh::AABB b = m->aabb();
    EXPECT_NEAR(b.max.z - b.min.z, 10.0f, 1e-3f); // the x extent now stands up
    // Turning about the box centre alone would leave the lowest point at 15 - 5 = 10; the model is
    // also set down on the plate.
    EXPECT_NEAR(b.min.z, 0.0f, 1e-3f);

    // Undo turns it back and hides the picked facet.
    scene()->setPickedFacet(bramesh::Triangle(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)), m);
    // Shown by hand so that undo has a visible facet to hide.
    scene()->showPickedFacet(true);
    ASSERT_TRUE(Singleton<CommandManager>::getInstance()->undo());
    EXPECT_FALSE(scene()->pickedFacet().isShown());
    EXPECT_NEAR(m->aabb().max.z - m->aabb().min.z, 30.0f, 1e-3f);

    // Without recording: turned, nothing to undo.
    scene()->updateDrawingPin(V(5, 20, 15), V(0, 1, 0), m);
    ASSERT_TRUE(edit.rotateModelByDrawingPin(false));
    EXPECT_NEAR(m->aabb().max.z - m->aabb().min.z, 20.0f, 1e-3f);
    // The first turn has already been undone, so a command recorded by the second would be the one
    // undo finds.
    EXPECT_FALSE(Singleton<CommandManager>::getInstance()->canUndo());
}

TEST_F(PinRotationTest, OnlyMeshModelsUnderAShownPin)
{
    EditManagerImpl edit;
    // Picking is on, so the refusal below does not come from the check met in the first case.
    scene()->enableFacetPick(true);
    EXPECT_FALSE(edit.rotateModelByDrawingPin(true)); // no pin shown
}

} // namespace
} // namespace graph::test

namespace graph::test {
namespace {

TEST_F(PinRotationTest, DrawingAPackingRegionDragsWithoutASelection)
{
    // The factory is static and used by managers made later. It is set before the manager is
    // created and cleared after the inner block has destroyed it.
    EditManagerImpl::setManipulationFactory([] { return std::make_unique<ModelManipulationImpl>(); });
    {
        EditManagerImpl edit;
        // Viewport, camera and view together decide the projection, so they are set before the
        // first call of window().
        scene()->setViewPort(0, 0, 800, 600);
        scene()->createCamera();
        scene()->setView(ViewMode::Top);
        auto window = [](const V& p) {
            const V w = scene()->sceneToViewport(p);
            return std::pair<int, int>(int(std::lround(w.x)), int(std::lround(w.y)));
        };
        edit.setDraggingMode(DraggingMode::Translating);
        const auto a = window(V(0, 0, 0));
        const auto b = window(V(30, 20, 0));
        TextInfo x, y, z;
        // Nothing picked and no region being drawn: no drag.
        edit.beginDragPickedModel(a.first, a.second);
        edit.dragPickedModel(b.first, b.second, false);
        edit.getDragTextInfo(x, y, z);
        EXPECT_TRUE(x.text.isEmpty());
        edit.endDragPickedModel();

        scene()->setPackingRegionType(PackingNozzleCnt::Drawn, true);
        edit.beginDragPickedModel(a.first, a.second);
        edit.dragPickedModel(b.first, b.second, false);
        edit.getDragTextInfo(x, y, z);
        // Drops the four leading characters, such as "X = ", and the last two: from 11 characters
        // the 5 in between remain.
        auto value = [](const QString& text) { return text.mid(4, text.size() - 6).toDouble(); };
        EXPECT_TRUE(x.text.startsWith("X = ")) << x.text.toStdString();
        // Both ends were rounded to whole pixels, so the distance matches 30 only within a
        // tolerance.
        EXPECT_NEAR(value(x.text), 30.0, 0.5);
        EXPECT_NEAR(value(y.text), 20.0, 0.5);
        edit.endDragPickedModel();
        EXPECT_FALSE(Singleton<CommandManager>::getInstance()->canUndo());
        edit.setDraggingMode(DraggingMode::None);
        scene()->setPackingRegionType(PackingNozzleCnt::None, true);
        scene()->setViewMatrix(bramesh::Matrix4::identity);
    }
    EditManagerImpl::setManipulationFactory(nullptr);
}

} // namespace
} // namespace graph::test
