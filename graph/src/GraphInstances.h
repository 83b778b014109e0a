#pragma once

// The process-wide objects the graph sources work on, defined once: a unity
// build compiles several sources as one.

#include "graph/Command.h"
#include "graph/DataCache.h"
#include "graph/PickContainer.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph::instances {

inline Scene* scene() { return Singleton<Scene>::getInstance(); }
inline PickContainer* picks() { return Singleton<PickContainer>::getInstance(); }
inline DataCache* cache() { return Singleton<DataCache>::getInstance(); }
inline CommandManager* commands() { return Singleton<CommandManager>::getInstance(); }

// Runs a command and keeps it on the undo stack.
inline bool record(Command* command) { return commands()->callCommand(command, true); }

} // namespace graph::instances
