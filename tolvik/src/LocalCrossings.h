#pragma once
// A closed shell that crosses itself in a few places only (as scans often
// do) is mended on its surface: the crossing faces go, the library's mesh
// pass fills the gaps without crossings, and the result is kept only when an
// outside check finds it closed, uncrossed and of the input's volume.

#include "MeshQuery.h"

#include <tolvikwire/RepairWire.h>

#include <cstdint>
#include <functional>

namespace tolvik {

// Whether the mesh pass left one closed, consistently wound shell whose only
// defect is a few crossing pairs for its face count. Whole shells through
// one another, or a shell cut through widely, are for the rebuild.
bool fewLocalCrossings(const RepairDiagnosis& after);

// 1: `output` is the mended mesh and `after` the library's check of it;
// 0: not mended; any other value is the library's stop status.
// `options` are the mesh pass's; `remainingMs` gives each call its budget.
// `original`, the pass's input where given, tells the pass's hole fills
// (faces it has not) from the input's own. Where fills are among the
// crossing faces, the mended solid may differ more in volume (a hole's fill
// is only the pass's guess of its surface), and when mending round the
// crossings fails, the crossing fills go whole with what they cross, so
// that their holes are filled again from their rims.
int mendLocalCrossings(RepairPipelineHandle* handle, const repairwire::Mesh& mesh,
                       const RepairPipelineOptions& options, const std::function<std::uint32_t()>& remainingMs,
                       repairwire::Mesh& output, RepairDiagnosis& after, const repairwire::Mesh* original = nullptr);

} // namespace tolvik
