// Edge cases of the individual commands.

#include <cmath>
#include <limits>

#include "EditFixture.h"
#include "bramesh/Maths.h"
#include "graph/MeshBoolean.h"
#include "graph/ModelCommands.h"
#include "graph/PublicFunc.h"
#include "graph/TrayCommands.h"

namespace graph::test {
namespace {

class MoveRules : public EditTest
{
};

// canApply refuses a zero or non-finite offset, and refuses a step that leaves an assembled part
// without shared volume with its partner. Models outside an assembly, and assemblies moved whole,
// have no partner to lose.
TEST_F(MoveRules, CanApplyKeepsAssemblyPartsJoined)
{
    MeshBoolean::init("");
    auto p = addBox("p", {0, 0, 0});
    auto q = addBox("q", {5, 0, 0}); // shares 5 x 10 x 10 with p
    auto loose = addBox("loose", {50, 50, 0});
    group({p, q}, true);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        ModelList models;
        bramesh::Vector3 offset;
        bool expected;
    };
    // p spans x 0 to 10 and q spans 5 to 15. A step of 1 in x leaves 6 x 10 x 10 shared, and the
    // diagonal step 6 x 9 x 9. A step of -5 leaves p ending at x = 5, where q begins: the faces
    // touch but share no volume, so it is refused. The offset of 500 shows that the frame size
    // plays no part in this check.
    const Case cases[] = {
        {"zero offset", {loose}, {0, 0, 0}, false},
        {"zero offset of a part", {p}, {0, 0, 0}, false},
        {"infinite offset", {loose}, {inf, 0, 0}, false},
        {"NaN offset", {loose}, {0, nan, 0}, false},
        {"plain model anywhere", {loose}, {500, 0, 0}, true},
        {"small step keeps overlap", {p}, {1, 0, 0}, true},
        {"step out of the partner", {p}, {-20, 0, 0}, false},
        {"left only touching", {p}, {-5, 0, 0}, false},
        {"whole assembly anywhere", {p, q}, {-300, 0, 0}, true},
        {"diagonal step still inside", {p}, {1, 1, 1}, true},
    };
    for (const auto& c : cases) {
        MoveCommand cmd(c.models, c.offset);
        EXPECT_EQ(cmd.canApply(), c.expected) << c.name;
    }
    // A part moved on its own is no longer held to its partners.
    p->setModelAssembled(ModelAssembledAttr::Disassembled);
    // The same offset of -300 would part p from q, yet it is allowed now that p is marked as
    // disassembled.
    EXPECT_TRUE(MoveCommand({p}, {-300, 0, 0}).canApply());
}

// Mirrored parts (the mirror command's negative scale) overlap like any
// other: a step that keeps 500 mm^3 shared is allowed, one that parts them
// is refused.
TEST_F(MoveRules, MirroredAssemblyPartsStillOverlap)
{
    MeshBoolean::init("");
    struct Case
    {
        const char* name;
        // Applies to whichever parts are mirrored, q included.
        AxisType pAxis;
        bool mirrorP, mirrorQ;
        bramesh::Vector3 offset;
        bool expected;
    };
    const Case cases[] = {
        {"partner mirrored in x, small step", AxisType::X, false, true, {1, 0, 0}, true},
        {"moved part mirrored in x, small step", AxisType::X, true, false, {1, 0, 0}, true},
        {"both mirrored in y, small step", AxisType::Y, true, true, {0, 1, 0}, true},
        {"moved part mirrored in z, step out", AxisType::Z, true, false, {-20, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = addBox("p", {0, 0, 0});
        auto q = addBox("q", {5, 0, 0}); // shares 5 x 10 x 10 with p
        group({p, q}, true);
        // Mirroring about its own box centre leaves a box where it was, so the parts still share 5
        // x 10 x 10 before the step. What changes is the winding of the triangles, which a mirror
        // along one axis reverses.
        if (c.mirrorP)
            p->mirror(c.pAxis, p->aabb().getCenter());
        if (c.mirrorQ)
            q->mirror(c.pAxis, q->aabb().getCenter());
        EXPECT_EQ(MoveCommand({p}, c.offset).canApply(), c.expected);
        // Both parts leave the scene so that the next case does not find them in the same place.
        scene()->removeModel(p);
        scene()->removeModel(q);
    }
}

// The drop distance belongs to a unit, not to a single model. Picked members of a group fall
// together by the height of their lowest bottom, while a model on its own, a disassembled part or
// an unpicked member falls by its own.
TEST_F(MoveRules, DropUnitsKeepGroupsTogether)
{
    auto a = addBox("a", {0, 0, 5});
    auto b = addBox("b", {20, 0, 8});
    auto solo = addBox("solo", {40, 0, 3});
    auto part = addBox("part", {60, 0, 4});
    auto partner = addBox("partner", {70, 0, 9});
    auto unpicked = addBox("unpicked", {90, 0, 6});
    // The mate starts at z = 2 and is neither picked nor passed to the command. If its bottom
    // counted, unpicked would fall by 2 and stop at 4 instead of reaching the plate.
    auto unpickedMate = addBox("mate", {110, 0, 2}, {10, 10, 10}, true);
    group({a, b}, false);
    group({part, partner}, true, "Asm");
    // Only part gets the mark; partner stays assembled. So part falls by its own 4, and partner
    // also falls by 4, from 9 to 5.
    part->setModelAssembled(ModelAssembledAttr::Disassembled);
    group({unpicked, unpickedMate}, false, "Other");
    // The selection has to be in place before the command runs, because the outcome depends on it:
    // unpicked is given to the command but left out here.
    pick({a, b, solo, part, partner});
    PositionPlatformCommand cmd({a, b, solo, part, partner, unpicked});
    cmd.start();
    struct Case
    {
        std::shared_ptr<MeshModel> model;
        float bottom;
    };
    const Case cases[] = {
        {a, 0}, {b, 3},         // both down by 5: relative heights kept
        {solo, 0},              // alone
        {part, 0},              // moved on its own: drops alone
        {partner, 5},           // drops with the picked members of its assembly (part's bottom was 4)
        {unpicked, 0},          // no picked member of its group: its own box, never +3.4e38
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.model->aabb().min.z, c.bottom, 1e-5f) << c.model->name();
    // Undo brings back the starting height, also for a model that was not picked.
    cmd.cancel();
    EXPECT_NEAR(unpicked->aabb().min.z, 6, 1e-5f);
}

// Moves two boxes as a pair and looks at their joint box. It starts at x 10 to 40, y -10 to 20 and
// z 2 to 15, so its centre is (25, 5) and its bottom is 2.
TEST_F(MoveRules, PlacementTargetsAndCentres)
{
    auto a = addBox("a", {10, 10, 5});
    auto b = addBox("b", {30, -10, 2});
    struct Case
    {
        const char* name;
        // A factory instead of a finished command, so that each command is built when its case
        // runs, after the previous one was undone.
        std::function<Command*()> make;
        // The loop checks x and y; the height is covered by bottom.
        bramesh::Vector3 centre; // of the joint box afterwards
        float bottom;
    };
    // Fractions of a target are cut off, not rounded: -200.9 becomes -200 and 13.99 becomes 13.
    // The target's z of 7 has no effect, as the pair still ends on the plate. The case that keeps
    // heights leaves the bottom at 2, the start of b.
    const Case cases[] = {
        {"target truncates toward zero",
         [&] { return new PositionPlatformCommand({a, b}, {-200.9f, 13.99f, 7}); }, {-200, 13, 0}, 0},
        {"viewport target", [&] { return new PositionPlatformCommand({a, b}, {-200, -200, 0}); }, {-200, -200, 0}, 0},
        {"centre and drop each", [&] { return new PositionCenterAndPlatformCommand2({a, b}); }, {0, 0, 0}, 0},
        {"centre keeps heights", [&] { return new PositionCenterCommand({a, b}, 0); }, {0, 0, 0}, 2},
        {"centre and lowest to the plate", [&] { return new PositionCenterAndPlatformCommand({a, b}, 0); },
         {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Command> cmd(c.make());
        cmd->start();
        const auto box = PublicFunc::getModelAABB({a, b});
        EXPECT_NEAR(box.getCenter().x, c.centre.x, 1e-4f) << c.name;
        EXPECT_NEAR(box.getCenter().y, c.centre.y, 1e-4f) << c.name;
        EXPECT_NEAR(box.min.z, c.bottom, 1e-5f) << c.name;
        // Puts both boxes back, so each case starts from the same placement.
        cmd->cancel();
    }
}

class RotateRules : public EditTest
{
};

// start ends by pushing the turned selection back into the frame, which spans x -90 to 90, y -60
// to 60 and z 0 to 100. A zero angle isolates that step, so the shifts seen here come from it
// alone.
TEST_F(RotateRules, FinishKeepsTheSelectionInTheFrame)
{
    // Frame 180 x 120 x 100, scale ratio 1.
    struct Case
    {
        const char* name;
        bramesh::Vector3 minCorner, size;
        bramesh::Vector3 supportOffset;
        bramesh::AABB expected; // joint box with support margins, after the finish
    };
    // Past +x, a box at 85 to 95 moves back by 5. With a margin of 1, the third box counts as y
    // -63 to -51 and z -1 to 11, so it moves by 3 in y and 1 in z. The box 200 wide cannot fit
    // into 180, so its x is left alone while y is still corrected from 58 to 50.
    const Case cases[] = {
        {"below the plate", {0, 0, -3}, {10, 10, 10}, {0, 0, 0}, {{0, 0, 0}, {10, 10, 10}}},
        {"past +x", {85, 0, 0}, {10, 10, 10}, {0, 0, 0}, {{80, 0, 0}, {90, 10, 10}}},
        {"past -y with margin", {0, -62, 0}, {10, 10, 10}, {1, 1, 1}, {{-1, -60, 0}, {11, -48, 12}}},
        {"wider than the frame stays in x", {-150, 58, 2}, {200, 10, 10}, {0, 0, 0}, {{-150, 50, 2}, {50, 60, 12}}},
        {"above the top", {0, 0, 95}, {10, 10, 10}, {0, 0, 0}, {{0, 0, 90}, {10, 10, 100}}},
    };
    for (const auto& c : cases) {
        auto m = addBox(c.name, c.minCorner, c.size);
        m->setSupportOffset(c.supportOffset);
        RotateCommand cmd({m}, {0, 0, 1}, 0.0f);
        cmd.start();
        bramesh::AABB box = m->aabb();
        // The expected boxes include the support margin, so the model's own box is widened by it
        // before comparing.
        PublicFunc::aabbOffset(box, c.supportOffset);
        expectVecNear(box.min, c.expected.min, 1e-4f);
        expectVecNear(box.max, c.expected.max, 1e-4f);
        ASSERT_EQ(cmd.afterStates.size(), 1u);
        scene()->removeModel(m);
    }
}

// A single model keeps its centre, and its box goes from 10 x 4 to 4 x 10. Several models turn as
// one rigid set about the centre of their joint box.
TEST_F(RotateRules, OneModelTurnsAboutItsOwnCentreSeveralAboutTheirJointCentre)
{
    auto a = addBox("a", {0, 0, 0}, {10, 4, 2});
    auto b = addBox("b", {30, 0, 0}, {10, 4, 2});
    const auto centreA = a->aabb().getCenter();
    RotateCommand one({a}, {0, 0, 1}, bramesh::Math::halfPi);
    one.start();
    expectVecNear(a->aabb().getCenter(), centreA, 1e-4f);
    expectVecNear(a->aabb().getSize(), {4, 10, 2}, 1e-4f);
    // Undone so that the joint turn starts from two unturned boxes.
    one.cancel();

    const auto joint = PublicFunc::getModelAABB({a, b}).getCenter();
    RotateCommand both({a, b}, {0, 0, 1}, bramesh::Math::halfPi);
    both.start();
    expectVecNear(PublicFunc::getModelAABB({a, b}).getCenter(), joint, 1e-4f);
    // The centres start 30 apart in x, so after a quarter turn they are 30 apart in y. The sign
    // depends on the direction of the turn, hence the absolute value.
    const float gap = b->aabb().getCenter().y - a->aabb().getCenter().y;
    EXPECT_NEAR(std::fabs(gap), 30.0f, 1e-4f) << "relative placement turned with them";
}

TEST_F(RotateRules, ResetRotationAndScale)
{
    auto a = addBox("a", {0, 0, 0}, {10, 4, 2});
    // Turned directly on the model, not through a command, so the reset has to work from the
    // model's present rotation.
    a->rotate(bramesh::Vector3::unitZ, bramesh::Math::halfPi, RotatePolicy::ModelCenter, bramesh::Vector3::zero);
    RotationResetCommand reset({a});
    reset.start();
    const auto r = a->rotation();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(r[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
    expectVecNear(a->aabb().getSize(), {10, 4, 2}, 1e-4f);

    auto s = addBox("s", {20, 0, 3}, {2, 2, 2});
    // Scaling by 2 about the bottom centre keeps the bottom at 3. About the box centre at z = 4 it
    // would sink to 2.
    ScaleCommand twice({s}, {2, 2, 2});
    twice.start();
    EXPECT_NEAR(s->aabb().min.z, 3, 1e-5f) << "scaled about the bottom centre";
    expectVecNear(s->scaleFactor(), {2, 2, 2});
    twice.cancel();
    expectVecNear(s->scaleFactor(), {1, 1, 1});
    EXPECT_NEAR(s->aabb().min.z, 3, 1e-5f);

    // The factors differ per axis, so an undo that restored a single uniform factor would fail
    // below.
    s->scale({3, 1, 0.5f}, ScalePolicy::ModelCenter, bramesh::Vector3::zero);
    ScaleResetCommand unscale({s});
    unscale.start();
    expectVecNear(s->scaleFactor(), {1, 1, 1});
    unscale.cancel();
    expectVecNear(s->scaleFactor(), {3, 1, 0.5f});
}

// Starts at z = 20, well above the plate, so the drop to zero has to come from the command. Undo
// must restore the whole matrix, not just the height.
TEST_F(RotateRules, LevelLaysTheModelOnThePlate)
{
    auto m = addBox("m", {0, 0, 20}, {10, 4, 2});
    const auto before = m->captureTransformState();
    LevelModelCommand level(m, {1, 0, 0}, 0.8f);
    level.start();
    EXPECT_NEAR(m->aabb().min.z, 0, 1e-5f);
    level.cancel();
    expectMatrixNear(m->transformedMatrix(), before.transformedMatrix);
}

class DeleteRules : public EditTest
{
};

// Deleting a leaves b alone, so b loses its group and its assembly mark. Deleting c leaves d and
// e, which is still a group. The second start and cancel check that a redo followed by an undo
// gives the same result again.
TEST_F(DeleteRules, LastMemberLeftAloneLosesItsGroupUntilUndo)
{
    auto a = addBox("a", {0, 0, 0});
    auto b = addBox("b", {20, 0, 0});
    auto c = addBox("c", {40, 0, 0});
    auto d = addBox("d", {60, 0, 0});
    auto e = addBox("e", {80, 0, 0});
    auto pair = group({a, b}, true, "Pair");
    auto trio = group({c, d, e}, false, "Trio");
    pick({a, b});
    DeleteCommand del({a, c});
    del.start();
    EXPECT_EQ(b->modelGroup(), nullptr);
    EXPECT_EQ(b->assembledAttr(), ModelAssembledAttr::None);
    EXPECT_EQ(d->modelGroup(), trio);
    EXPECT_EQ(e->modelGroup(), trio);
    EXPECT_FALSE(a->isPicked());
    EXPECT_EQ(a->modelGroup(), pair) << "deleted models keep their links";
    del.cancel();
    EXPECT_EQ(b->modelGroup(), pair);
    EXPECT_EQ(b->assembledAttr(), ModelAssembledAttr::Assembled);
    EXPECT_FALSE(a->isPicked()) << "undo does not pick";
    del.start();
    EXPECT_EQ(b->modelGroup(), nullptr);
    del.cancel();
    EXPECT_EQ(b->modelGroup(), pair);
}

// The current tray changes between the deletion and its undo. The model joins the tray that is
// current at the undo, not the one it was deleted from.
TEST_F(DeleteRules, UndoneDeletionLandsOnTheCurrentTray)
{
    auto a = addBox("a", {0, 0, 0});
    auto other = std::make_shared<Tray>("Tray");
    other->setSequence(1);
    scene()->addTray(other);
    DeleteCommand del({a});
    del.start();
    scene()->setCurrentTray(other);
    del.cancel();
    EXPECT_EQ(a->tray(), other);
}

TEST_F(DeleteRules, TranslationReplacementRestoresEarlierTranslations)
{
    auto a = addBox("a", {0, 0, 0});
    a->setTranslation({7, 8, 9});
    ReplaceTranslationCommand cmd({a}, {{1, 2, 3}});
    cmd.start();
    expectVecNear(a->translation(), {1, 2, 3});
    cmd.cancel();
    expectVecNear(a->translation(), {7, 8, 9});
    // The list holds one translation per model. With a list of another length the command changes
    // nothing and does not throw.
    ReplaceTranslationCommand uneven({a}, {});
    uneven.start();
    expectVecNear(a->translation(), {7, 8, 9});
}

class TrayRules : public EditTest
{
protected:
    std::shared_ptr<Tray> tray(const std::string& name, int sequence)
    {
        // The number is set before the tray joins the scene. The tray does not become the current
        // one; a test that needs that sets it itself.
        auto t = std::make_shared<Tray>(name);
        t->setSequence(sequence);
        scene()->addTray(t);
        return t;
    }
};

// m is added while second is current, so removing second has to find m another tray. Undo returns
// the tray and its model, but neither its old place in the list nor its role as current tray.
TEST_F(TrayRules, RemovalAndItsUndo)
{
    auto first = scene()->currentTray();
    auto second = tray("Tray", 1);
    auto third = tray("Tray", 2);
    scene()->setCurrentTray(second);
    auto m = addBox("m", {0, 0, 0});
    RemoveTrayCmd remove(second);
    remove.start();
    EXPECT_EQ(scene()->currentTray(), first);
    EXPECT_EQ(m->tray(), first);
    remove.cancel();
    EXPECT_EQ(scene()->trays(), (std::vector<std::shared_ptr<Tray>>{first, third, second})) << "comes back last";
    EXPECT_EQ(scene()->currentTray(), first);
    EXPECT_FALSE(second->isCurrent());
    EXPECT_EQ(m->tray(), second);
}

// The scene keeps its last tray, so start removes nothing. cancel must notice that, or the tray
// would be in the list twice.
TEST_F(TrayRules, RefusedRemovalOfTheOnlyTrayLeavesTheListOnUndo)
{
    auto only = scene()->currentTray();
    RemoveTrayCmd remove(only);
    remove.start();
    remove.cancel();
    EXPECT_EQ(scene()->trays(), (std::vector<std::shared_ptr<Tray>>{only}));
}

// Undo takes away the tray that is current, so the scene has to fall back to the remaining one.
TEST_F(TrayRules, UndoingTheAdditionOfTheCurrentTray)
{
    auto first = scene()->currentTray();
    AddTrayCmd add("Tray");
    add.start();
    scene()->setCurrentTray(add.tray());
    add.cancel();
    EXPECT_EQ(scene()->currentTray(), first);
    EXPECT_EQ(scene()->trays().size(), 1u);
}

TEST_F(TrayRules, NewTrayNumbers)
{
    // The fixture's tray is "Tray" with sequence 0.
    struct Case
    {
        std::vector<int> used;
        int expected;
    };
    // A new tray takes the lowest free number for its name: 0 and 2 in use give 1, and a lone 1
    // gives 0.
    const Case cases[] = {{{0, 1}, 2}, {{1}, 0}, {{}, 0}, {{0, 2}, 1}};
    for (const auto& c : cases) {
        // Starts each case with a single tray of an unrelated name, so that plates from the
        // previous case do not count.
        scene()->setProjNewTray("Other");
        for (int n : c.used)
            tray("Plate", n);
        // The number is settled in the constructor; start is not needed to read it.
        AddTrayCmd add("Plate");
        EXPECT_EQ(add.tray()->sequence(), c.expected);
    }
}

TEST_F(TrayRules, RenamingAndMovingModels)
{
    auto a = scene()->currentTray();
    auto b = tray("B", 0);
    auto c = tray("C", 0);
    // c already holds the name C with number 0, so b becomes number 1. A tray with number 0 shows
    // its name without a suffix.
    SetTrayNameCmd rename(b, "C", -1);
    rename.start();
    EXPECT_EQ(b->fullName(), "C(1)");
    rename.cancel();
    EXPECT_EQ(b->fullName(), "B");

    auto m1 = addBox("m1", {0, 0, 0});
    auto m2 = addBox("m2", {20, 0, 0});
    // The two models come from different trays, so undo has to remember a tray for each model, not
    // one for the whole move.
    m2->setTray(b);
    MoveModelToTrayCmd move(c, {m1, m2});
    move.start();
    EXPECT_EQ(m1->tray(), c);
    EXPECT_EQ(m2->tray(), c);
    move.cancel();
    EXPECT_EQ(m1->tray(), a);
    EXPECT_EQ(m2->tray(), b);
}

TEST_F(TrayRules, ModelNames)
{
    auto cube = addBox("Cube", {0, 0, 0});
    auto other = addBox("Ball", {20, 0, 0});
    // A number other than 0 shows that undo restores the old number along with the old name.
    other->setSequence(3);
    ModelSetNameCmd rename(other, "Cube");
    rename.start();
    EXPECT_EQ(other->fullName(), "Cube(1)");
    rename.cancel();
    EXPECT_EQ(other->name(), "Ball");
    EXPECT_EQ(other->sequence(), 3);
    EXPECT_EQ(cube->fullName(), "Cube");
}

} // namespace
} // namespace graph::test
