#pragma once

// Hole fills checked against the surface round their hole, with a second
// way to fill a loop where the first would cross it.

#include "MeshData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hlv::detail {

using TriangleList = std::vector<std::array<std::uint32_t, 3>>;

// The least-area triangulation is cubic in the loop's length; longer loops
// keep their first fill.
constexpr std::size_t kLeastAreaLoopLimit = 400;

// The faces of each vertex, kept up to date as fills add faces.
struct FillGuard {
    explicit FillGuard(const MeshData& mesh);
    // Takes the faces from firstNew on (and any new vertices) into account.
    void added(const MeshData& mesh, std::size_t firstNew);
    // Whether the fill, added to the mesh, would neither cross nor overlap
    // the faces near its hole or itself, nor use an edge a third time.
    // everyFace: near is every face whose box meets the fill's, not only
    // those the hole's neighbourhood reaches. blocking, when given, takes
    // every surface face the fill would cross, overlap or crowd an edge of.
    bool clean(const MeshData& mesh, const TriangleList& fill, bool everyFace = false,
        std::vector<std::uint32_t>* blocking = nullptr) const;

    std::vector<std::vector<std::uint32_t>> facesOf;
    // Corners closer than this are one corner for the edge count: the
    // tolerance of the coplanar clean-up.
    float weldDistance;
};

// The third corner of the surface's face on each side of the loop (side k
// runs from loop[k] to loop[k + 1]), or -1 where no face holds it.
std::vector<std::int64_t> facesBeyondSides(const std::vector<std::uint32_t>& loop, const MeshData& mesh,
    const FillGuard& guard);

// The triangulation of the loop (kept in its order, so that it winds as
// the loop runs) of least area among those with no face of no area and no
// diagonal the surface already has. False when there is none.
bool triangulateLeastArea(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& out);

// The triangulation of the loop whose sharpest fold (between two of its
// faces, or one of them and the surface's face beyond a side of the loop)
// is least, then of least area, with no face of no area and no diagonal the
// surface already has. False when there is none.
bool triangulateLeastFold(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& out);

// fill is the loop's first fill; where it is not clean it is made again,
// by the least-area triangulation, then the least-fold one; the first of
// them that is clean takes its place and the answer is true. A fill that
// neither makes clean stays as it was. clean, when given, is told whether
// the fill left is clean.
bool fillLoopClear(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& fill, bool* clean = nullptr);

} // namespace hlv::detail
