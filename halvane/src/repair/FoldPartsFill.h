#pragma once

// A hole whose rim runs round a sharp fold: every fill of the whole rim
// bevels the fold, and the bevel's ends cut through the faces where the
// rim crosses it. The rim is split along the fold into parts that each lie
// on one side of it, and each part is filled on its own.

#include "CrossingFreeFill.h"

namespace hlv::detail {

// loop: the hole's rim, oriented for its fill. A rim that runs round a
// fold in two flat arcs, one on either side: a fill of the whole rim that
// is clean may still bevel the fold, where the two arcs' own fills restore
// it. True when those fills are clean against every face near them; fill
// then holds them. False leaves fill as it was.
bool fillFlatSidesOfFold(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& fill);

// True when a split of the rim between two of its corners where the
// surface folds, into parts filled as fillLoopClear fills a rim (a part
// that is still not clean split once more), gives a fill that is clean
// against every face near it; fill then holds it. False leaves fill as it
// was.
bool fillLoopInParts(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& fill);

} // namespace hlv::detail
