// The edit manager's own operations: the frame, picked-model transforms,
// placing, names and colours.

#include <cmath>
#include <cstring>
#include <limits>

#include "EditFixture.h"
#include "bramesh/Maths.h"
#include "bramesh/Matrix3.h"
#include "graph/EditManagerImpl.h"
#include "graph/PublicFunc.h"
#include "graph/SlcModel.h"

namespace graph::test {
namespace {

class EditManagerTest : public EditTest
{
protected:
    EditManagerImpl edit;
};

TEST_F(EditManagerTest, AddDeleteReplaceRefuseEmptyLists)
{
    EXPECT_FALSE(edit.addModel({}, true));
    EXPECT_FALSE(edit.deleteModel({}));
    EXPECT_FALSE(edit.replaceModel({}, {}));
    EXPECT_FALSE(edit.canUndo());
    EXPECT_FALSE(edit.undo()) << "an empty stack";

    auto before = addBox("before", {0, 0, 0});
    auto a = addBox("a", {20, 0, 0}, {10, 10, 10}, false);
    auto b = addBox("b", {40, 0, 0}, {10, 10, 10}, false);
    picks()->addModel(before, true);
    ASSERT_EQ(picks()->getPickMode(), PickMode::Single);
    EXPECT_TRUE(edit.addModel({a, b}, true));
    // Adding with picking on extends the selection even though the mode is Single, and the mode is
    // Single again afterwards.
    EXPECT_TRUE(before->isPicked()) << "earlier picks stay";
    EXPECT_TRUE(a->isPicked());
    EXPECT_TRUE(b->isPicked());
    EXPECT_EQ(picks()->getPickMode(), PickMode::Single);
    EXPECT_EQ(scene()->models().size(), 3u);

    auto c = addBox("c", {60, 0, 0}, {10, 10, 10}, false);
    // An empty list of models to replace is accepted as long as there is something to put in. The
    // call then works like an add, and one undo takes it back.
    EXPECT_TRUE(edit.replaceModel({c}, {}));
    EXPECT_EQ(scene()->models().size(), 4u);
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(scene()->models().size(), 3u);
    EXPECT_TRUE(edit.deleteModel({a}));
    EXPECT_EQ(scene()->models().size(), 2u);
}

TEST_F(EditManagerTest, PickedSizePositionAndCount)
{
    // The -1 values are markers: with nothing picked the calls return 0 and leave the outputs
    // untouched.
    float x = -1, y = -1, z = -1;
    EXPECT_EQ(edit.getPickedModelSize(x, y, z), 0u);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(edit.getPickedModelPosition(x, y, z), 0u);
    EXPECT_EQ(z, -1.0f);

    auto a = addBox("a", {0, 0, 5}, {10, 10, 10});
    auto b = addBox("b", {20, 0, 0}, {10, 10, 8});
    pick({a, b});
    EXPECT_EQ(edit.getPickedModelSize(x, y, z), 2u);
    // This is the size of the common box: x from 0 to 30, y from 0 to 10, and z from b's 0 to a's
    // 15.
    expectVecNear({x, y, z}, {30, 10, 15});
    EXPECT_EQ(edit.getPickedModelPosition(x, y, z), 2u);
    // The position is the centre of that common box in x and y, but its lowest point in z.
    expectVecNear({x, y, z}, {15, 5, 0});

    picks()->clearModel();
    auto p1 = addBox("p1", {0, 50, 0});
    auto p2 = addBox("p2", {5, 50, 0});
    auto p3 = addBox("p3", {10, 50, 0});
    group({p1, p2, p3}, true);
    pick({p1, p2, p3});
    // Three assembled parts count as one model here, while the size query below still reports
    // three.
    EXPECT_EQ(edit.getPickedModelCount(), 1u);
    EXPECT_EQ(edit.getPickedModelSize(x, y, z), 3u);
}

TEST_F(EditManagerTest, StepMovesFollowTheView)
{
    auto m = addBox("m", {0, 0, 0});
    pick({m});
    const float halfPi = bramesh::Math::halfPi;
    struct Case
    {
        const char* name;
        bramesh::Vector3 axis;
        float angle;
        MoveDirection direction;
        bramesh::Vector3 expected;
    };
    // Steps are named as seen on screen, so they are turned back through the view. With a quarter
    // turn about z the view carries world x onto screen y, so Front, which is +y unturned, becomes
    // +x in the world. Seen upside down, Up becomes -z and Front becomes -y.
    const Case cases[] = {
        {"unturned left", {0, 0, 1}, 0, MoveDirection::Left, {-0.1f, 0, 0}},
        {"unturned right", {0, 0, 1}, 0, MoveDirection::Right, {0.1f, 0, 0}},
        {"unturned front", {0, 0, 1}, 0, MoveDirection::Front, {0, 0.1f, 0}},
        {"unturned back", {0, 0, 1}, 0, MoveDirection::Back, {0, -0.1f, 0}},
        {"unturned up", {0, 0, 1}, 0, MoveDirection::Up, {0, 0, 0.1f}},
        {"unturned down", {0, 0, 1}, 0, MoveDirection::Down, {0, 0, -0.1f}},
        {"quarter turn front", {0, 0, 1}, halfPi, MoveDirection::Front, {0.1f, 0, 0}},
        {"quarter turn left", {0, 0, 1}, halfPi, MoveDirection::Left, {0, 0.1f, 0}},
        {"quarter turn back front", {0, 0, 1}, -halfPi, MoveDirection::Front, {-0.1f, 0, 0}},
        {"half turn left", {0, 0, 1}, 2 * halfPi, MoveDirection::Left, {0.1f, 0, 0}},
        {"upside down up", {1, 0, 0}, 2 * halfPi, MoveDirection::Up, {0, 0, -0.1f}},
        {"upside down front", {1, 0, 0}, 2 * halfPi, MoveDirection::Front, {0, -0.1f, 0}},
        {"upside down back", {1, 0, 0}, 2 * halfPi, MoveDirection::Back, {0, 0.1f, 0}},
    };
    for (const auto& c : cases) {
        bramesh::Matrix3 r;
        r.fromAngleAxis(c.axis, c.angle);
        scene()->setViewMatrix(bramesh::Matrix4(r));
        // The model is not put back between cases, so each step is measured against its own
        // starting point.
        const auto before = m->translation();
        ASSERT_TRUE(edit.translatePickedModel(c.direction, 0.1f)) << c.name;
        const auto moved = m->translation() - before;
        EXPECT_NEAR(moved.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(moved.y, c.expected.y, 1e-6f) << c.name;
        EXPECT_NEAR(moved.z, c.expected.z, 1e-6f) << c.name;
    }
    scene()->setViewMatrix(bramesh::Matrix4::identity);
}

// Moves and deletes are undone from what the commands keep, never from a copy
// of the mesh: each row's undo leaves the same model and mesh objects, the
// same mesh bytes and bit-identical placements as before the edits.
TEST_F(EditManagerTest, UndoOfMovesAndDeleteKeepsTheModelItsMeshAndPlacement)
{
    // Keeps the address to check that the mesh object is the same one, and copies of its contents
    // to check that nobody wrote to it in between.
    struct MeshBytes
    {
        const RenderMesh* mesh = nullptr;
        std::vector<bramesh::Vector3> vertices;
        std::vector<std::uint32_t> facets;
    };
    const auto bytesOf = [](const MeshModel& m) {
        MeshBytes b;
        b.mesh = m.getModelMesh().get();
        b.vertices = m.getModelMesh()->vertices();
        for (const auto& sub : m.getModelMesh()->subMeshes())
            b.facets.insert(b.facets.end(), sub->facets().begin(), sub->facets().end());
        return b;
    };
    const auto expectSameMesh = [](const MeshBytes& a, const MeshBytes& b) {
        EXPECT_EQ(a.mesh, b.mesh) << "the mesh object itself comes back";
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        // Compares the raw bytes, which also tells 0.0 from -0.0. The size check before it is
        // needed because memcmp reads as many bytes from b as a holds.
        EXPECT_EQ(0, std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(bramesh::Vector3)));
        EXPECT_EQ(a.facets, b.facets);
    };
    enum class Step { MoveX, MoveY, Delete, Undo, Redo };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int stepsUndone; // the state the steps leave: the one after this many leading edits
    };
    // In the last row three undos lead back to the start and two redos repeat the moves but not
    // the delete, so the expected state is the one after two edits.
    const Case cases[] = {
        {"two moves undone", {Step::MoveX, Step::MoveY, Step::Undo, Step::Undo}, 0},
        {"two moves, one undone", {Step::MoveX, Step::MoveY, Step::Undo}, 1},
        {"two moves, a delete undone", {Step::MoveX, Step::MoveY, Step::Delete, Step::Undo}, 2},
        {"two moves and a delete all undone",
         {Step::MoveX, Step::MoveY, Step::Delete, Step::Undo, Step::Undo, Step::Undo},
         0},
        {"undone and redone to the second move",
         {Step::MoveX, Step::MoveY, Step::Delete, Step::Undo, Step::Undo, Step::Undo, Step::Redo, Step::Redo},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearAllStacks();
        // Iterates over a copy, because removeModel changes the list that models() refers to. The
        // cases share one test, so the fixture does not clean up between them.
        for (const auto& m : std::vector<std::shared_ptr<Model>>(scene()->models()))
            scene()->removeModel(m);
        auto a = addBox("a", {0, 0, 0});
        auto b = addBox("b", {30, 0, 0}, {10, 20, 5});
        pick({a});
        // Entry 0 is the scene before any edit, and each move appends one. The delete appends
        // none, so a case can expect only a state in which both boxes are present.
        std::vector<SceneState> states{captureScene()};
        const MeshBytes meshA = bytesOf(*a), meshB = bytesOf(*b);
        for (const Step step : c.steps) {
            switch (step) {
            case Step::MoveX:
                ASSERT_TRUE(edit.translatePickedModel(5, 0, 0));
                states.push_back(captureScene());
                break;
            case Step::MoveY:
                ASSERT_TRUE(edit.translatePickedModel(0, 7, 0));
                states.push_back(captureScene());
                break;
            case Step::Delete:
                ASSERT_TRUE(edit.deletePickedModel());
                EXPECT_EQ(scene()->models().size(), 1u);
                break;
            case Step::Undo:
                ASSERT_TRUE(edit.undo());
                break;
            case Step::Redo:
                ASSERT_TRUE(edit.redo());
                break;
            }
        }
        ASSERT_LT(std::size_t(c.stepsUndone), states.size());
        expectSameScene(states[std::size_t(c.stepsUndone)], captureScene(), 0.0f);
        expectSameMesh(meshA, bytesOf(*a));
        expectSameMesh(meshB, bytesOf(*b));
    }
}

TEST_F(EditManagerTest, PickedTransformsNeedAPickAndSaneFactors)
{
    EXPECT_FALSE(edit.deletePickedModel());
    EXPECT_FALSE(edit.translatePickedModel(1, 0, 0));
    EXPECT_FALSE(edit.rotatePickedModel(0, 0, 1, 90));
    EXPECT_FALSE(edit.centerPickedModel());
    EXPECT_FALSE(edit.scalePickedModel(2, 2, 2));
    EXPECT_FALSE(edit.resetPickedModelPosition());
    EXPECT_FALSE(edit.resetPickedModelRotation());
    EXPECT_FALSE(edit.resetPickedModelScale());
    EXPECT_FALSE(edit.platformPickedModel({}));
    EXPECT_FALSE(edit.canUndo());

    auto m = addBox("m", {0, 0, 0});
    pick({m});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Covers zero, negative, not-a-number, infinite and negative zero factors. NaN makes every
    // ordering comparison false, so a check that rejects only factors below or equal to zero would
    // let it through.
    const bramesh::Vector3 refused[] = {{0, 1, 1}, {1, -2, 1}, {1, 1, nan}, {inf, 1, 1}, {1, 1, -0.0f}};
    for (const auto& f : refused) {
        EXPECT_FALSE(edit.scalePickedModel(f.x, f.y, f.z));
        EXPECT_FALSE(edit.canUndo());
    }
    EXPECT_FALSE(edit.translatePickedModel(0, 0, 0)) << "a zero move is refused";
    EXPECT_FALSE(edit.canUndo());

    EXPECT_TRUE(edit.scalePickedModel(2, 1, 1));
    expectVecNear(m->scaleFactor(), {2, 1, 1});
    EXPECT_TRUE(edit.rotatePickedModel(0, 0, 1, 90));
    // The first undo takes back the rotation and the second the scale, after which the factors are
    // 1 again.
    EXPECT_TRUE(edit.undo());
    EXPECT_TRUE(edit.undo());
    expectVecNear(m->scaleFactor(), {1, 1, 1});
    EXPECT_FALSE(edit.restoreModelState(true));
    EXPECT_FALSE(edit.restoreModelState(false));
    EXPECT_TRUE(edit.canRedo()) << "restoreModelState records nothing";
}

TEST_F(EditManagerTest, LevelLaysTheLargestFaceDown)
{
    auto m = addBox("m", {0, 0, 10}, {20, 10, 1});
    m->rotate(bramesh::Vector3::unitX, 1.0f, RotatePolicy::ModelCenter, bramesh::Vector3::zero);
    EXPECT_EQ(edit.levelModel(m), -1) << "no largest face known yet";
    // levelModel relies on a plane stored with the mesh and does not compute it, so the call above
    // returned -1 and the same call now succeeds.
    PublicFunc::calcMeshLevelPlane(m->getModelMesh()); // as the loader does
    EXPECT_EQ(edit.levelModel(m), 0);
    EXPECT_NEAR(m->aabb().min.z, 0, 1e-4f);
    EXPECT_NEAR(m->aabb().getSize().z, 1, 1e-3f) << "lying on a large face";
    EXPECT_TRUE(edit.undo());
    EXPECT_NEAR(m->aabb().getSize().z, PublicFunc::getModelAABB({m}).getSize().z, 1e-6f);
    // Turned by 1 radian about x, the 10 by 1 profile is 10 sin 1 + cos 1, about 8.96 high. Lying
    // flat it is 1, so 5 separates the two states clearly.
    EXPECT_GT(m->aabb().getSize().z, 5);
    EXPECT_EQ(edit.levelModel(nullptr), -1);
}

TEST_F(EditManagerTest, PlacingOperations)
{
    EXPECT_FALSE(edit.centerAndPlatformModel({}));
    EXPECT_FALSE(edit.centerAndPlatformModel2({}));
    EXPECT_FALSE(edit.putModelInViewport({}));
    auto a = addBox("a", {10, 10, 5});
    EXPECT_TRUE(edit.putModelInViewport({a}));
    // The box centre goes to -200 in x and y. Its z of 5 is half the height of 10, so the box has
    // also come down from z = 5 to the plate.
    expectVecNear(a->aabb().getCenter(), {-200, -200, 5}, 1e-4f);
    EXPECT_TRUE(edit.centerAndPlatformModel({a}));
    expectVecNear(a->aabb().getCenter(), {0, 0, 5}, 1e-4f);
}

TEST_F(EditManagerTest, NamesAndColours)
{
    auto cube = addBox("Cube", {0, 0, 0});
    auto other = addBox("Other", {20, 0, 0});
    // Giving a model the name it already has, or passing no model, changes nothing and must not
    // leave an undo step.
    edit.setModelName(other, "Other");
    edit.setModelName(nullptr, "x");
    EXPECT_FALSE(edit.canUndo());
    edit.setModelName(other, "Cube");
    // The name is already taken by the first box, so the renamed one is told apart by a number.
    EXPECT_EQ(other->fullName(), "Cube(1)");
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(other->fullName(), "Other");

    const Color red{1, 0, 0, 1};
    edit.setPickedModelColor(red, 3, false); // nothing picked
    pick({cube});
    edit.setPickedModelColor(red, 3, false);
    EXPECT_EQ(cube->colorIndex(), 3u);
    EXPECT_NE(other->colorIndex(), 3u);
    EXPECT_FALSE(edit.canUndo()) << "colours are set without undo";
}

TEST_F(EditManagerTest, LabelModeAndPreviewHole)
{
    struct Case
    {
        LabelAddMode mode;
        bool kept;
    };
    // A new hole is set for each mode because the reset may have dropped the last one. Only Placed
    // protects the hole from the reset.
    for (const auto& c : {Case{LabelAddMode::None, false}, Case{LabelAddMode::Placing, false},
                          Case{LabelAddMode::Placed, true}}) {
        scene()->setPreviewHole(std::make_shared<FakeHole>());
        edit.setLabelAddMode(c.mode);
        EXPECT_EQ(scene()->labelAddMode(), c.mode);
        edit.resetPreviewHole();
        EXPECT_EQ(scene()->previewHole() != nullptr, c.kept);
    }
    edit.setLabelAddMode(LabelAddMode::None);
}

// A manipulator that records what the edit manager asks of it.
class RecordingManipulation : public ModelManipulation
{
public:
    DraggingMode draggingMode() const override { return mode; }
    void setScene(Scene*) override {}
    void setDraggingMode(const DraggingMode& m) override { mode = m; }
    // Logs just the x coordinate, cut to a whole number, so the positions in the test differ in x
    // wherever they must be told apart.
    void beginDrag(const bramesh::Vector2& p) override { log.push_back("begin " + std::to_string(int(p.x))); }
    void drag(const bramesh::Vector2& p, bool) override { log.push_back("drag " + std::to_string(int(p.x))); }
    void endDrag() override { log.push_back("end"); }
    void update() override { log.push_back("update"); }
    TextInfo textInfo(int index) const override { return TextInfo{index, 0, QString("t%1").arg(index), {}}; }
    DraggingMode mode = DraggingMode::None;
    // The manager makes and owns its manipulators through the factory, so the test cannot reach
    // one. A static log gathers the calls of all of them and must be cleared before use.
    static inline std::vector<std::string> log;
};

TEST_F(EditManagerTest, DragStates)
{
    RecordingManipulation::log.clear();
    EditManagerImpl::setManipulationFactory([] { return std::make_unique<RecordingManipulation>(); });
    {
        EditManagerImpl dragger;
        auto m = addBox("m", {0, 0, 0});
        pick({m});
        dragger.beginDragPickedModel(5, 5); // mode None: nothing
        dragger.dragPickedModel(6, 6, false);
        EXPECT_FALSE(dragger.isDragging());

        dragger.setDraggingMode(DraggingMode::Translating);
        EXPECT_NE(scene()->modelManipulation(), nullptr);
        // Setting a mode does not start a drag. Until beginDragPickedModel is called, movements
        // are ignored.
        dragger.dragPickedModel(9, 9, false); // not armed
        dragger.beginDragPickedModel(5, 5);
        dragger.dragPickedModel(5, 5, false); // never left the press point
        EXPECT_FALSE(dragger.isDragging());
        dragger.dragPickedModel(7, 5, false);
        EXPECT_TRUE(dragger.isDragging());
        TextInfo a, b, c;
        dragger.getDragTextInfo(a, b, c);
        // The three texts are filled from indices 0, 1 and 2, and the recording manipulator
        // answers index 2 with t2.
        EXPECT_EQ(c.text, "t2");
        dragger.setDraggingMode(DraggingMode::Translating); // same mode: the drag goes on
        EXPECT_TRUE(dragger.isDragging());
        dragger.setDraggingMode(DraggingMode::Rotating); // another mode ends it
        EXPECT_FALSE(dragger.isDragging());
        dragger.undo();
        dragger.setDraggingMode(DraggingMode::None);
        EXPECT_EQ(scene()->modelManipulation(), nullptr);
        // What is absent matters as much as what is there: the moves to 6, made without a mode, to
        // 9, made before the press, and to 5, made at the press point, never reached the
        // manipulator. Setting the same mode again did not end the drag either, since there is a
        // single end.
        EXPECT_EQ(RecordingManipulation::log,
                  (std::vector<std::string>{"begin 5", "drag 7", "end", "update"}));
    }
    EditManagerImpl::setManipulationFactory(nullptr);
}

} // namespace
} // namespace graph::test
