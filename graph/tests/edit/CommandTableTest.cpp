// One table over every command: start then cancel restores the scene, and
// start, cancel, start gives the first start's result.

#include <functional>

#include "EditFixture.h"
#include "graph/ModelCommands.h"
#include "graph/TrayCommands.h"

namespace graph::test {
namespace {

// The shared pointers keep the objects of a test alive after a command has taken them out of the
// scene. All but fresh start in the scene; fresh is the model that the add, duplicate and replace
// cases bring in.
struct World
{
    std::shared_ptr<MeshModel> a, b, c, fresh;
    std::shared_ptr<Tray> first, second;
};

// The maker is a function because the rows are built when the tests are registered, long before
// there are any models. Each test calls it with the World it has just built, so no command is
// shared between tests.
struct CommandCase
{
    const char* name;
    std::function<Command*(World&)> make;
    float tol; // 0: exact (snapshot commands and bookkeeping)
    // When set, expectSameScene looks trays up by address instead of by position, and it leaves
    // the current tray out of the comparison.
    bool trayOrderMayDiffer = false;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandTable : public EditTest, public ::testing::WithParamInterface<CommandCase>
{
protected:
    // Gives the commands something to disturb: a is turned and b is scaled, so the reset commands
    // have real work and matrices that are not identity must come back. Putting just b and c in
    // the assembly means that deleting b leaves a group of one part.
    World build()
    {
        World w;
        w.first = scene()->currentTray();
        w.a = addBox("a", {10, 10, 5});
        w.b = addBox("b", {-40, 0, 20}, {20, 10, 5});
        w.c = addBox("c", {0, -30, 2}, {4, 4, 4});
        group({w.b, w.c}, true, "Asm");
        w.fresh = addBox("fresh", {50, 50, 0}, {5, 5, 5}, false);
        w.a->rotate(bramesh::Vector3::unitX, 0.4f, RotatePolicy::ModelCenter, bramesh::Vector3::zero);
        w.b->scale(bramesh::Vector3(1.5f, 1.0f, 0.5f), ScalePolicy::ModelCenter, bramesh::Vector3::zero);
        // The tray's name is the one the AddTray and SetTrayName rows ask for, so both commands
        // meet a name already in use.
        w.second = std::make_shared<Tray>("Tray");
        w.second->setSequence(1);
        scene()->addTray(w.second);
        pick({w.a, w.b, w.c});
        return w;
    }
};

TEST_P(CommandTable, CancelRestoresAndStartRepeats)
{
    const CommandCase& c = GetParam();
    World w = build();
    const SceneState before = captureScene();
    // Made after the snapshot, so any change the constructor itself makes to the scene shows up as
    // a difference after cancel.
    Command* cmd = c.make(w);
    cmd->start();
    const SceneState first = captureScene();
    cmd->cancel();
    expectSameScene(before, captureScene(), c.tol, c.trayOrderMayDiffer);
    cmd->start();
    // Models, trays and groups are compared by address, so a second start has to bring back the
    // objects of the first one. A command that made new copies on each start would fail here.
    expectSameScene(first, captureScene(), c.tol, c.trayOrderMayDiffer);
    cmd->cancel();
    expectSameScene(before, captureScene(), c.tol, c.trayOrderMayDiffer);
    // This command never went to the manager, so the test owns it and frees it in its cancelled
    // state.
    delete cmd;
}

// Runs the same rows through callCommand, undo and redo, so the recording is tested along with the
// command. The test does not delete the command after handing it over.
TEST_P(CommandTable, RecordedThroughTheManagerUndoesAndRedoes)
{
    const CommandCase& c = GetParam();
    World w = build();
    const SceneState before = captureScene();
    ASSERT_TRUE(commands()->callCommand(c.make(w), true));
    const SceneState after = captureScene();
    ASSERT_TRUE(commands()->undo());
    expectSameScene(before, captureScene(), c.tol, c.trayOrderMayDiffer);
    ASSERT_TRUE(commands()->redo());
    expectSameScene(after, captureScene(), c.tol, c.trayOrderMayDiffer);
}

const bramesh::Vector3 kZ(0, 0, 1);

// Row names become part of the test names, so they must be unique and made of letters, digits or
// underscores. PositionPlatformTarget has the widest tolerance because it works near -200, where
// neighbouring floats are about 1.5e-5 apart: a single rounding step would already exceed 1e-5 but
// stays inside 3e-5.
INSTANTIATE_TEST_SUITE_P(
    Every, CommandTable,
    ::testing::Values(
        CommandCase{"Add", [](World& w) { return new AddCommand({w.fresh}); }, 0},
        CommandCase{"Duplicate", [](World& w) { return new DuplicateCommand({w.fresh}); }, 0},
        CommandCase{"Delete", [](World& w) { return new DeleteCommand({w.a}); }, 0},
        CommandCase{"DeleteLeavingOnePart", [](World& w) { return new DeleteCommand({w.b}); }, 0},
        CommandCase{"Replace", [](World& w) { return new ReplaceModelCommand({w.fresh}, {w.a, w.c}); }, 0},
        CommandCase{"ReplaceHole", [](World& w) { return new ReplaceHoleModelCommand({w.fresh}, {w.a}); }, 0},
        CommandCase{"ReplaceTranslation",
                    [](World& w) {
                        return new ReplaceTranslationCommand({w.a, w.b}, {{1, 2, 3}, {-4, 5, 6}});
                    },
                    1e-5f},
        CommandCase{"Move", [](World& w) { return new MoveCommand({w.a, w.b}, {1.5f, -2, 3}); }, 1e-5f},
        CommandCase{"PositionReset", [](World& w) { return new PositionResetCommand({w.a, w.b}); }, 1e-5f},
        CommandCase{"PositionCenter", [](World& w) { return new PositionCenterCommand({w.a, w.b}, 0); }, 1e-5f},
        CommandCase{"PositionCenterAndPlatform",
                    [](World& w) { return new PositionCenterAndPlatformCommand({w.a, w.b}, 0); }, 1e-5f},
        CommandCase{"PositionPlatform", [](World& w) { return new PositionPlatformCommand({w.a, w.b, w.c}); },
                    1e-5f},
        CommandCase{"PositionPlatformTarget",
                    [](World& w) { return new PositionPlatformCommand({w.a, w.b}, {-200, -200, 0}); }, 3e-5f},
        CommandCase{"PositionCenterAndPlatform2",
                    [](World& w) { return new PositionCenterAndPlatformCommand2({w.a, w.c}); }, 1e-5f},
        CommandCase{"RotateOne", [](World& w) { return new RotateCommand({w.a}, {1, 1, 0}, 1.1f); }, 0},
        CommandCase{"RotateMany", [](World& w) { return new RotateCommand({w.a, w.b}, kZ, 0.7f); }, 0},
        CommandCase{"RotationReset", [](World& w) { return new RotationResetCommand({w.a, w.b}); }, 0},
        CommandCase{"Scale", [](World& w) { return new ScaleCommand({w.a, w.b}, {2, 0.5f, 3}); }, 1e-5f},
        CommandCase{"ScaleReset", [](World& w) { return new ScaleResetCommand({w.a, w.b}); }, 1e-5f},
        CommandCase{"Level", [](World& w) { return new LevelModelCommand(w.a, {1, 0, 0}, 0.3f); }, 1e-5f},
        CommandCase{"AddTray", [](World&) { return new AddTrayCmd("Tray"); }, 0},
        CommandCase{"RemoveTray", [](World& w) { return new RemoveTrayCmd(w.first); }, 0, true},
        CommandCase{"SetTrayName", [](World& w) { return new SetTrayNameCmd(w.second, "Tray", -1); }, 0},
        CommandCase{"MoveModelToTray", [](World& w) { return new MoveModelToTrayCmd(w.second, {w.a, w.c}); }, 0},
        CommandCase{"ModelSetName", [](World& w) { return new ModelSetNameCmd(w.a, "b"); }, 0},
        CommandCase{"DeleteFacet", [](World& w) { return new DeleteFacetCmd(w.a); }, 0},
        CommandCase{"AddFacet", [](World& w) { return new AddFacetCmd(w.a, _Triangle{}); }, 0}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace graph::test
