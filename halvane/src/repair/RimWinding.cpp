/*
 * Finds the faces that disagree with most of their sheet and reverses those whose connected piece
 * touches an open edge. One edge table is built up front; from each unvisited face a flood across
 * paired edges collects a sheet and gives every face a winding relative to the seed. The less
 * common winding is then split into connected pieces, and the pieces on a rim are turned in the
 * mesh.
 */
#include "RimWinding.h"

#include "MeshInspector.h"

#include <cstdint>
#include <vector>

namespace hlv::detail {

namespace {

// Must differ from 0 and 1, since the winding array doubles as the visited mark.
constexpr std::uint8_t kUnseen = 2;

// The faces of one sheet from seed, each given its winding against the
// seed's (0 the same, 1 turned); false where some face would need both.
bool windSheet(std::uint32_t seed, const CornerEdgeUses& edges, std::vector<std::uint8_t>& winding,
    std::vector<std::uint32_t>& sheet)
{
    bool oneWay = true;
    sheet.assign(1, seed);
    winding[seed] = 0;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        const std::uint32_t t = sheet[i];
        for (std::uint32_t c = 3 * t; c < 3 * t + 3; ++c) {
            const std::uint32_t p = edges.partner[c];
            if (p == CornerEdgeUses::kNoPartner || p / 3 == t) {
                continue;
            }
            // Neighbours agree when they run the shared edge in opposite directions. From a face
            // with winding 1, an edge run the same way by both gives 1 ^ 1 = 0.
            const auto wants = static_cast<std::uint8_t>(winding[t] ^ (edges.opposed[c] ? 0 : 1));
            if (winding[p / 3] == kUnseen) {
                winding[p / 3] = wants;
                sheet.push_back(p / 3);
            } else if (winding[p / 3] != wants) {
                // The walk goes on after a conflict so that the whole sheet is marked and no later
                // seed restarts in its remainder.
                oneWay = false;
            }
        }
    }
    return oneWay;
}

// Turns the pieces of the sheet's faces of winding `against` that reach an
// open edge; returns the faces turned.
std::size_t turnPiecesOnRims(const std::vector<std::uint32_t>& sheet, std::uint8_t against,
    const CornerEdgeUses& edges, const std::vector<std::uint8_t>& winding, std::vector<std::uint8_t>& pieced,
    MeshData& mesh)
{
    std::size_t turned = 0;
    std::vector<std::uint32_t> piece;
    for (const std::uint32_t seed : sheet) {
        if (winding[seed] != against || pieced[seed]) {
            continue;
        }
        bool onRim = false;
        piece.assign(1, seed);
        pieced[seed] = 1;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const std::uint32_t t = piece[i];
            for (std::uint32_t c = 3 * t; c < 3 * t + 3; ++c) {
                onRim = onRim || edges.uses[c] == 1;
                const std::uint32_t p = edges.partner[c];
                if (p != CornerEdgeUses::kNoPartner && winding[p / 3] == against && !pieced[p / 3]) {
                    pieced[p / 3] = 1;
                    piece.push_back(p / 3);
                }
            }
        }
        if (!onRim) {
            continue;
        }
        for (const std::uint32_t t : piece) {
            std::swap(mesh.triangles[t].indices[1], mesh.triangles[t].indices[2]);
        }
        turned += piece.size();
    }
    return turned;
}

} // namespace

std::size_t turnReversedRimFaces(MeshData& mesh)
{
    // Later swaps leave this table's corner order stale, but a turned face is not walked again:
    // its sheet and piece are already marked.
    const CornerEdgeUses edges = cornerEdgeUses(mesh.triangles, mesh.vertices.size());
    if (edges.singles == 0) {
        return 0;
    }
    const std::size_t T = mesh.triangles.size();
    std::vector<std::uint8_t> winding(T, kUnseen), pieced(T, 0);
    std::vector<std::uint32_t> sheet;
    std::size_t turned = 0;
    for (std::uint32_t seed = 0; seed < T; ++seed) {
        if (winding[seed] != kUnseen || !windSheet(seed, edges, winding, sheet)) {
            continue;
        }
        std::size_t turnedOnes = 0;
        for (const std::uint32_t t : sheet) {
            turnedOnes += winding[t];
        }
        if (2 * turnedOnes == sheet.size()) {
            continue;
        }
        // The seed's own side can be the minority: with 7 of 10 faces at winding 1, 14 < 10 fails
        // and the 3 faces at 0 are candidates.
        const std::uint8_t against = 2 * turnedOnes < sheet.size() ? 1 : 0;
        turned += turnPiecesOnRims(sheet, against, edges, winding, pieced, mesh);
    }
    return turned;
}

} // namespace hlv::detail
