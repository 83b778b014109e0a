#pragma once

// Finds the defects of a triangle mesh through the repair worker's inspect
// mode, without changing the mesh.

#include <cstdint>
#include <memory>
#include <vector>

#include "bramesh/Vector3.h"
#include "graph/MeshDefectData.h"
#include <tolvikclient/RepairOptions.h>

namespace graph {

// True when both results were written. `detailed` adds the shell analysis
// and lets an out-of-memory condition escape as std::bad_alloc.
bool inspectWithVelmora(const std::vector<bramesh::Vector3>& vertices, const std::vector<std::uint32_t>& indices,
                        std::uint64_t geometryVersion, VdbDiagnoseResult& result,
                        std::shared_ptr<const MeshDefectData>& defects, const RepairOptions& options, bool detailed);

} // namespace graph
