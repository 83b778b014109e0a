/*
 * Moves each command between an undo deque and a redo deque, which own it until it is deleted or
 * popped by a caller. A new command goes on the undo side and wipes the redo side; undo and redo
 * take the newest entry, run its cancel or start, and shift it across. CommandManager keeps a
 * fixed row of such stacks and looks up the current one from the scene on every call.
 */
#include "graph/Command.h"

#include <algorithm>
#include <new>
#include <utility>

#include "graph/DataCache.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

CommandStack::~CommandStack()
{
    clearCommand();
}

CommandStack::CommandStack(CommandStack&& other) noexcept
    : m_undo(std::move(other.m_undo)), m_redo(std::move(other.m_redo))
{
    // A moved-from deque has unspecified contents, and a pointer left in it would be deleted by
    // both destructors.
    other.m_undo.clear();
    other.m_redo.clear();
}

void CommandStack::deleteAll(std::deque<Command*>& list)
{
    while (!list.empty()) {
        Command* c = list.back();
        list.pop_back();
        delete c;
    }
}

bool CommandStack::callCommand(Command* command, bool run)
{
    if (!command)
        return false;
    if (run)
        command->start();
    m_undo.push_back(command);
    // The undone commands belong to a state that the new command has replaced, so they can no
    // longer be redone.
    deleteAll(m_redo);
    return true;
}

Command* CommandStack::popUndoCommand()
{
    if (m_undo.empty())
        return nullptr;
    Command* c = m_undo.back();
    m_undo.pop_back();
    return c;
}

Command* CommandStack::popRedoCommand()
{
    if (m_redo.empty())
        return nullptr;
    Command* c = m_redo.back();
    m_redo.pop_back();
    return c;
}

bool CommandStack::undo()
{
    if (m_undo.empty())
        return false;
    Command* c = m_undo.back();
    DataCache* cache = Singleton<DataCache>::getInstance();
    DataCache::NameSnapshot snapshot;
    // What may run out of memory here comes before cancel(), so returning false leaves the command
    // unreverted and still on the undo list.
    try {
        snapshot = cache->snapshotNames();
        m_redo.push_back(c);
    } catch (const std::bad_alloc&) {
        return false;
    }
    try {
        c->cancel();
    } catch (...) {
        // The command sits on both lists at this point; dropping the redo entry leaves it with one
        // owner, still undoable.
        popRedoCommand();
        throw;
    }
    m_undo.pop_back();
    cache->ensureNamesUnique(snapshot);
    return true;
}

bool CommandStack::redo()
{
    if (m_redo.empty())
        return false;
    Command* c = m_redo.back();
    DataCache* cache = Singleton<DataCache>::getInstance();
    DataCache::NameSnapshot snapshot;
    try {
        snapshot = cache->snapshotNames();
        m_undo.push_back(c);
    } catch (const std::bad_alloc&) {
        return false;
    }
    try {
        c->start();
    } catch (...) {
        popUndoCommand();
        throw;
    }
    m_redo.pop_back();
    cache->ensureNamesUnique(snapshot);
    return true;
}

void CommandStack::clearCommand()
{
    deleteAll(m_undo);
    deleteAll(m_redo);
}

CommandManager::CommandManager()
{
    m_stacks.reserve(kStackCount);
    for (int i = 0; i < kStackCount; ++i)
        m_stacks.emplace_back();
}

CommandStack* CommandManager::commandStack()
{
    const Scene* scene = Singleton<Scene>::getInstance();
    int index = 0;
    if (scene->ownCommandHistory())
        index = static_cast<int>(scene->renderMode());
    // Stack 0 serves scenes without their own history and any render mode outside the row.
    if (index < 0 || index >= kStackCount)
        index = 0;
    return &m_stacks[static_cast<std::size_t>(index)];
}

bool CommandManager::callCommand(Command* command, bool run)
{
    return commandStack()->callCommand(command, run);
}

bool CommandManager::undo()
{
    return commandStack()->undo();
}

bool CommandManager::redo()
{
    return commandStack()->redo();
}

bool CommandManager::canUndo()
{
    return commandStack()->canUndo();
}

bool CommandManager::canRedo()
{
    return commandStack()->canRedo();
}

void CommandManager::clearCommand()
{
    commandStack()->clearCommand();
}

} // namespace graph
