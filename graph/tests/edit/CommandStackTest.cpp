// The undo and redo lists, the per-mode stacks and name re-uniquing.

#include <stdexcept>

#include "EditFixture.h"
#include "graph/ModelCommands.h"

namespace graph::test {
namespace {

// Counts its calls into a shared log and can throw on demand.
struct Probe : Command
{
    // The log is not owned and must outlive the probe, since the destructor writes to it as well.
    explicit Probe(std::vector<std::string>* log, std::string id) : log(log), id(std::move(id)) {}
    ~Probe() override { log->push_back("~" + id); }
    void start() override
    {
        // Throws before logging, so a failed start leaves no entry; cancel works the same way.
        if (throwOnStart)
            throw std::runtime_error("start");
        log->push_back("start " + id);
    }
    void cancel() override
    {
        if (throwOnCancel)
            throw std::runtime_error("cancel");
        log->push_back("cancel " + id);
    }
    std::vector<std::string>* log;
    std::string id;
    bool throwOnStart = false;
    bool throwOnCancel = false;
};

using Log = std::vector<std::string>;

TEST(CommandStack, RecordsUndoesAndRedoesInOrder)
{
    // Declared outside the stack's scope, so it is still there when the stack deletes its commands
    // and they log that.
    Log log;
    {
        CommandStack stack;
        // A null command is refused and not recorded, and undo and redo on an empty stack return
        // false.
        EXPECT_FALSE(stack.callCommand(nullptr, true));
        EXPECT_FALSE(stack.undo());
        EXPECT_FALSE(stack.redo());
        EXPECT_TRUE(stack.callCommand(new Probe(&log, "a"), true));
        EXPECT_TRUE(stack.callCommand(new Probe(&log, "b"), false)); // recorded only
        EXPECT_TRUE(stack.undo());
        EXPECT_TRUE(stack.undo());
        EXPECT_FALSE(stack.canUndo());
        EXPECT_TRUE(stack.redo());
        EXPECT_TRUE(stack.canRedo());
        // Recording after an undo drops what could have been redone.
        EXPECT_TRUE(stack.callCommand(new Probe(&log, "c"), true));
        EXPECT_FALSE(stack.canRedo());
        EXPECT_EQ(stack.undoCount(), 2u);
    }
    // In the log, c starts before b is deleted: the redo list is dropped only after the new
    // command has started. When the stack goes, the newest command is deleted first.
    EXPECT_EQ(log, (Log{"start a", "cancel b", "cancel a", "start a", "start c", "~b", "~c", "~a"}));
}

// A thousand commands can be undone without any being dropped at the old end, and clearing removes
// the redo list too.
TEST(CommandStack, ThousandCommandsAllUndoneInReverse)
{
    Log log;
    CommandStack stack;
    for (int i = 0; i < 1000; ++i)
        stack.callCommand(new Probe(&log, std::to_string(i)), false);
    log.clear();
    int undone = 0;
    while (stack.undo())
        ++undone;
    EXPECT_EQ(undone, 1000);
    ASSERT_EQ(log.size(), 1000u);
    EXPECT_EQ(log.front(), "cancel 999");
    EXPECT_EQ(log.back(), "cancel 0");
    stack.clearCommand();
    EXPECT_FALSE(stack.canRedo());
}

TEST(CommandStack, ThrowingCommandsKeepTheListsConsistent)
{
    Log log;
    CommandStack stack;
    auto* bad = new Probe(&log, "bad");
    bad->throwOnStart = true;
    // Run and undone, so that there is one entry in the redo list which the failing command could
    // wrongly drop.
    stack.callCommand(new Probe(&log, "a"), true);
    stack.undo();
    EXPECT_THROW(stack.callCommand(bad, true), std::runtime_error);
    // Not recorded, and the redo list is untouched.
    EXPECT_EQ(stack.undoCount(), 0u);
    EXPECT_EQ(stack.redoCount(), 1u);
    // A command whose start threw was not taken over by the stack, so the test still owns it.
    delete bad;

    auto* stubborn = new Probe(&log, "stubborn");
    stubborn->throwOnCancel = true;
    stack.callCommand(stubborn, false);
    // A failed undo leaves the command on the undo list, where it can be tried again; a failed
    // redo leaves it on the redo list in the same way. Recording stubborn has already dropped a
    // from the redo list, hence the count of 0.
    EXPECT_THROW(stack.undo(), std::runtime_error);
    EXPECT_EQ(stack.undoCount(), 1u);
    EXPECT_EQ(stack.redoCount(), 0u);

    stubborn->throwOnCancel = false;
    stubborn->throwOnStart = true;
    EXPECT_TRUE(stack.undo());
    EXPECT_THROW(stack.redo(), std::runtime_error);
    EXPECT_EQ(stack.undoCount(), 0u);
    EXPECT_EQ(stack.redoCount(), 1u);
}

class CommandManagerTest : public EditTest
{
};

// Switching to another mode with its own history hides the commands of the first one. They are
// there again on the way back, and what was undone in the other mode cannot be redone here.
TEST_F(CommandManagerTest, EachRenderModeKeepsItsOwnHistory)
{
    static Log log; // the probes outlive the test body on the shared stacks
    log.clear();
    commands()->callCommand(new Probe(&log, "normal"), false);
    scene()->setRenderMode(RenderMode::RepairView, true);
    EXPECT_FALSE(commands()->canUndo());
    commands()->callCommand(new Probe(&log, "repair"), false);
    EXPECT_TRUE(commands()->undo());
    EXPECT_FALSE(commands()->undo());
    scene()->setRenderMode(RenderMode::Normal, true);
    EXPECT_TRUE(commands()->canUndo());
    EXPECT_FALSE(commands()->canRedo());
    EXPECT_TRUE(commands()->undo());
    EXPECT_EQ(log, (Log{"cancel repair", "cancel normal"}));

    // Without its own history a mode works on stack 0.
    scene()->setRenderMode(RenderMode::RepairView, false);
    // There is something to redo because the normal command, undone just above, sits on stack 0.
    EXPECT_TRUE(commands()->canRedo());
    EXPECT_EQ(commands()->commandStack(), (scene()->setRenderMode(RenderMode::Normal, true), commands()->commandStack()));
}

// Clearing in the hole mode empties that mode's stack, while the command recorded in normal mode
// can still be undone.
TEST_F(CommandManagerTest, ClearTouchesOnlyTheActiveStack)
{
    static Log log;
    commands()->callCommand(new Probe(&log, "normal"), false);
    scene()->setRenderMode(RenderMode::HoleEdit, true);
    commands()->callCommand(new Probe(&log, "hole"), false);
    commands()->clearCommand();
    EXPECT_FALSE(commands()->canUndo());
    scene()->setRenderMode(RenderMode::Normal, true);
    EXPECT_TRUE(commands()->canUndo());
}

// Two models want the same name after the undo. The one in the scene keeps it, and the one coming
// back is given the next number.
TEST_F(CommandManagerTest, UndoneDeletionIsRenumberedWhenItsNameWasTaken)
{
    auto a = addBox("Cube", {0, 0, 0});
    commands()->callCommand(new DeleteCommand({a}), true);
    // A new model takes the freed name outside the history, as a load does.
    auto b = addBox("Cube", {20, 0, 0}, {10, 10, 10}, false);
    // The deleted cube no longer holds its name, so the cache hands out 0 and b shows as plain
    // Cube.
    b->setSequence(cache()->getModelNameSequence("Cube", b));
    scene()->addModel(b, false);
    ASSERT_EQ(b->fullName(), "Cube");
    ASSERT_TRUE(commands()->undo());
    EXPECT_EQ(b->fullName(), "Cube") << "the model that kept its name keeps it";
    EXPECT_EQ(a->fullName(), "Cube(1)");
    // Another round of redo and undo must leave a at number 1 and not count up to 2.
    ASSERT_TRUE(commands()->redo());
    ASSERT_TRUE(commands()->undo());
    EXPECT_EQ(a->fullName(), "Cube(1)");
}

} // namespace
} // namespace graph::test
