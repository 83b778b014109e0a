#pragma once

// Undoable edits. A command captures what it needs for both directions when
// it is built (or on its first start), so start and cancel can alternate any
// number of times. Each render mode of the scene keeps its own pair of undo
// and redo lists; undo and redo renumber names that collide afterwards.
// GUI thread (or the one worker of the automatic layout); no locks.

#include <deque>
#include <vector>

namespace graph {

class Command
{
public:
    virtual ~Command() = default;
    // Performs the change; also the redo.
    virtual void start() = 0;
    // Takes the change back.
    virtual void cancel() = 0;
};

class CommandStack
{
public:
    CommandStack() = default;
    ~CommandStack();
    CommandStack(const CommandStack&) = delete;
    CommandStack& operator=(const CommandStack&) = delete;
    CommandStack(CommandStack&& other) noexcept;
    CommandStack& operator=(CommandStack&&) = delete;

    // Records the command (performing it first when run is true); the stack
    // owns it from then on and the redo list is emptied. False for null.
    // When start() throws, nothing is recorded and the caller keeps it.
    bool callCommand(Command* command, bool run);
    bool undo();
    bool redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void clearCommand();
    std::size_t undoCount() const { return m_undo.size(); }
    std::size_t redoCount() const { return m_redo.size(); }

private:
    Command* popUndoCommand();
    Command* popRedoCommand();
    static void deleteAll(std::deque<Command*>& list);

    std::deque<Command*> m_undo;
    std::deque<Command*> m_redo;
};

class CommandManager
{
public:
    static constexpr int kStackCount = 6;

    CommandManager();
    CommandManager(const CommandManager&) = delete;
    CommandManager& operator=(const CommandManager&) = delete;

    // The stack of the scene's render mode when that mode keeps its own
    // history, else stack 0; looked up on every call.
    CommandStack* commandStack();
    bool callCommand(Command* command, bool run);
    bool undo();
    bool redo();
    bool canUndo();
    bool canRedo();
    // Clears the active stack only.
    void clearCommand();

private:
    std::vector<CommandStack> m_stacks;
};

} // namespace graph
