#pragma once
// Turns a few folded-over triangles of a sheet back by edge flips before the
// sheet is thickened.

#include "tolvikwire/MeshShells.h"
#include "tolvikwire/RepairWire.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace repairappearance::sheets::folds {

// True with count 0: nothing folded, output untouched. True with count > 0:
// output is the source with `count` faces rewritten. False: the folds cannot
// be repaired (count 0). A false answer of `progress` throws
// graph::meshshells::Interrupted.
bool retriangulate(const repairwire::Mesh& source, const graph::meshshells::Mesh& shells,
                   const std::vector<graph::meshshells::Point>& normals, repairwire::Mesh& output,
                   std::uint64_t& count, const std::function<bool(double)>& progress);

// Whether the attributes of two faces agree along their shared edge;
// cornersA[i] of faceA and cornersB[i] of faceB are the same vertex.
bool chartCompatible(const repairwire::Mesh& mesh, std::uint32_t faceA, std::uint32_t faceB,
                     const std::uint32_t cornersA[2], const std::uint32_t cornersB[2]);

} // namespace repairappearance::sheets::folds
