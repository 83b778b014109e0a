#include "FinStrips.h"

#include "EdgeRuns.h"

#include <algorithm>

namespace hlv {

std::uint64_t dropFinStrips(MeshData& mesh, std::vector<std::uint32_t>* origin)
{
    using detail::FaceEdgeUse;
    using detail::Sets;
    const std::size_t faces = mesh.triangles.size();
    const std::vector<FaceEdgeUse> uses = detail::sortedEdgeUses(mesh);
    const auto runEnd = [&uses](std::size_t b) { return detail::runEnd(uses, b); };

    // Strips: faces joined across two-face edges. Each strip notes whether
    // it has an open and a crowded edge.
    Sets strips(faces);
    for (std::size_t b = 0; b < uses.size();) {
        const std::size_t e = runEnd(b);
        if (e - b == 2) {
            strips.join(uses[b].face, uses[b + 1].face);
        }
        b = e;
    }
    std::vector<std::uint32_t> strip(faces), size(faces, 0);
    std::vector<std::uint8_t> open(faces, 0), crowded(faces, 0);
    for (std::size_t f = 0; f < faces; ++f) {
        strip[f] = strips.root(static_cast<std::uint32_t>(f));
        ++size[strip[f]];
    }
    bool any = false;
    for (std::size_t b = 0; b < uses.size();) {
        const std::size_t e = runEnd(b);
        for (std::size_t u = b; u < e; ++u) {
            open[strip[uses[u].face]] |= e - b == 1;
            crowded[strip[uses[u].face]] |= e - b > 2;
        }
        any = any || e - b > 2;
        b = e;
    }
    if (!any) {
        return 0;
    }
    // The shells the strips hang in, joined at shared corners: a strip must
    // be the smaller part of its shell.
    Sets shells(mesh.vertices.size());
    for (const Triangle& t : mesh.triangles) {
        shells.join(t.indices[1], t.indices[0]);
        shells.join(t.indices[2], t.indices[0]);
    }
    std::vector<std::uint32_t> shellFaces(mesh.vertices.size(), 0);
    for (const Triangle& t : mesh.triangles) {
        ++shellFaces[shells.root(t.indices[0])];
    }
    // Single faces are the one-face fin step's; a strip of two or more with
    // an open and a crowded edge is a candidate.
    std::vector<std::uint8_t> candidate(faces, 0);
    for (std::size_t f = 0; f < faces; ++f) {
        const std::uint32_t s = strip[f];
        candidate[s] = size[s] >= 2 && open[s] && crowded[s] &&
                       2 * size[s] < shellFaces[shells.root(mesh.triangles[f].indices[0])];
    }
    const auto isCandidate = [&](std::uint32_t f) { return candidate[strip[f]] != 0; };

    // Turning one strip down changes what the others' edges keep: repeat
    // until every remaining candidate closes its edges.
    std::vector<std::uint8_t> onHole(mesh.vertices.size(), 0);
    for (bool rejected = true; rejected;) {
        rejected = false;
        std::fill(onHole.begin(), onHole.end(), 0);
        for (std::size_t b = 0; b < uses.size();) {
            const std::size_t e = runEnd(b);
            std::size_t kept = 0;
            for (std::size_t u = b; u < e; ++u) {
                kept += isCandidate(uses[u].face) ? 0 : 1;
            }
            // A crowded edge must keep exactly two faces: fewer would open
            // what stays (or drop every sheet), more would leave it crowded.
            if (e - b > 2 && kept != e - b && kept != 2) {
                for (std::size_t u = b; u < e; ++u) {
                    if (isCandidate(uses[u].face)) {
                        candidate[strip[uses[u].face]] = 0;
                        rejected = true;
                    }
                }
            }
            if (kept == 1) {
                // An open edge of what stays: a hole, whose corners no
                // dropped strip may touch.
                const std::uint64_t key = uses[b].key;
                onHole[static_cast<std::uint32_t>(key >> 32)] = 1;
                onHole[static_cast<std::uint32_t>(key & 0xffffffffu)] = 1;
            }
            b = e;
        }
        for (std::size_t f = 0; f < faces && !rejected; ++f) {
            if (!isCandidate(static_cast<std::uint32_t>(f))) {
                continue;
            }
            for (std::uint32_t v : mesh.triangles[f].indices) {
                if (onHole[v]) {
                    candidate[strip[f]] = 0;
                    rejected = true;
                }
            }
        }
    }

    std::uint64_t dropped = 0;
    std::vector<std::uint8_t> keep(faces);
    for (std::size_t f = 0; f < faces; ++f) {
        keep[f] = isCandidate(static_cast<std::uint32_t>(f)) ? 0 : 1;
        dropped += keep[f] ? 0 : 1;
    }
    detail::keepFaces(mesh, keep, origin);
    return dropped;
}

} // namespace hlv
