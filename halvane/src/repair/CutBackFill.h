#pragma once

// The last surface fill of a hole whose every fill crosses its own shell
// (a large hole on a coarse part, whose missing surface wrapped a thin
// wall), or crowds the edges of the faces round its rim or overlaps them (a
// scan's hole round a sharp fold): the faces the fill crosses go with it,
// the rims left are filled again, and so on for a few rounds while the
// region stays small. The shell loses the piece of it the fill could not
// pass, not its closure.

#include "MeshData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace hlv::detail {

struct CutBack {
    std::size_t facesTaken = 0; // of the surface, the fill left in the hole not counted
    std::size_t rimsFilled = 0;
    // The fill crossed no face away from its rim: its own crowded edges or
    // overlapping faces called for the cut.
    bool nearItsRim = false;
    // Why a fill it was tried on was not cut back; empty where it was not
    // tried (no fill of some size, or one only crossing faces).
    std::string declined;
};

// fillLeft: the fill left in the hole (in the mesh). blocking: the faces it
// crosses, by their sorted corners (faceCorners). keep: corners whose faces
// must stay (open rims). Only a fill of some size is cut back: one that
// crosses a face none of its corners touch, or that, as it stands in the
// mesh, holds an edge of more than two faces or overlaps a face. True when
// every rim round the grown region is filled clean against every face near
// it and its shell keeps most of its volume: the mesh then holds those
// fills in place of the region. False leaves the mesh as it was.
bool fillCutBack(const std::vector<std::array<std::uint32_t, 3>>& fillLeft,
    const std::vector<std::array<std::uint32_t, 3>>& blocking, MeshData& mesh,
    const std::unordered_set<std::uint32_t>& keep, CutBack* done = nullptr);

} // namespace hlv::detail
