#pragma once

// Shared by the files that define GraphMgr; not part of its interface.

#include <graph/BaseFrame.h>

namespace GraphMgrInternal {

inline graph::NozzleArea defaultZones()
{
    graph::NozzleArea area;
    area.valid = 0.0f; // the plate keeps its default zones
    return area;
}

} // namespace GraphMgrInternal
