#pragma once

// The process-wide shader programs, defined once for the drawing sources: a
// unity build compiles several of them as one.

#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

namespace graph::instances {

inline ShaderManager& shaders() { return *Singleton<ShaderManager>::getInstance(); }

} // namespace graph::instances
