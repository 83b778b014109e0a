#include "FinStrips.h"

#include "EdgeRuns.h"

#include <algorithm>

namespace hlv {

namespace {

using detail::FaceEdgeUse;
using detail::Sets;

class FinStripPass {
public:
    explicit FinStripPass(MeshData& mesh)
        : m_mesh(mesh), m_faces(mesh.triangles.size()), m_uses(detail::sortedEdgeUses(mesh)), m_strip(m_faces),
          m_size(m_faces, 0), m_open(m_faces, 0), m_crowded(m_faces, 0), m_candidate(m_faces, 0)
    {
    }

    std::uint64_t run(std::vector<std::uint32_t>* origin)
    {
        if (!findStrips()) {
            return 0;
        }
        markCandidates();
        settleCandidates();
        return dropCandidates(origin);
    }

private:
    std::size_t runEnd(std::size_t b) const { return detail::runEnd(m_uses, b); }
    bool isCandidate(std::uint32_t f) const { return m_candidate[m_strip[f]] != 0; }

    // Strips: faces joined across two-face edges. Each strip notes whether
    // it has an open and a crowded edge; false when no edge is crowded.
    bool findStrips()
    {
        Sets strips(m_faces);
        for (std::size_t b = 0; b < m_uses.size();) {
            const std::size_t e = runEnd(b);
            if (e - b == 2) {
                strips.join(m_uses[b].face, m_uses[b + 1].face);
            }
            b = e;
        }
        for (std::size_t f = 0; f < m_faces; ++f) {
            m_strip[f] = strips.root(static_cast<std::uint32_t>(f));
            ++m_size[m_strip[f]];
        }
        bool any = false;
        for (std::size_t b = 0; b < m_uses.size();) {
            const std::size_t e = runEnd(b);
            for (std::size_t u = b; u < e; ++u) {
                m_open[m_strip[m_uses[u].face]] |= e - b == 1;
                m_crowded[m_strip[m_uses[u].face]] |= e - b > 2;
            }
            any = any || e - b > 2;
            b = e;
        }
        return any;
    }

    // The shells the strips hang in, joined at shared corners: a strip must
    // be the smaller part of its shell. Single faces are the one-face fin
    // step's; a strip of two or more with an open and a crowded edge is a
    // candidate.
    void markCandidates()
    {
        Sets shells(m_mesh.vertices.size());
        for (const Triangle& t : m_mesh.triangles) {
            shells.join(t.indices[1], t.indices[0]);
            shells.join(t.indices[2], t.indices[0]);
        }
        std::vector<std::uint32_t> shellFaces(m_mesh.vertices.size(), 0);
        for (const Triangle& t : m_mesh.triangles) {
            ++shellFaces[shells.root(t.indices[0])];
        }
        for (std::size_t f = 0; f < m_faces; ++f) {
            const std::uint32_t s = m_strip[f];
            m_candidate[s] = m_size[s] >= 2 && m_open[s] && m_crowded[s] &&
                             2 * m_size[s] < shellFaces[shells.root(m_mesh.triangles[f].indices[0])];
        }
    }

    // Turning one strip down changes what the others' edges keep: repeat
    // until every remaining candidate closes its edges.
    void settleCandidates()
    {
        std::vector<std::uint8_t> onHole(m_mesh.vertices.size(), 0);
        for (bool rejected = true; rejected;) {
            std::fill(onHole.begin(), onHole.end(), 0);
            rejected = rejectUnbalancedEdges(onHole);
            rejected = rejected || rejectStripsOnHoles(onHole);
        }
    }

    // Also marks in onHole the corners of every edge left open.
    bool rejectUnbalancedEdges(std::vector<std::uint8_t>& onHole)
    {
        bool rejected = false;
        for (std::size_t b = 0; b < m_uses.size();) {
            const std::size_t e = runEnd(b);
            std::size_t kept = 0;
            for (std::size_t u = b; u < e; ++u) {
                kept += isCandidate(m_uses[u].face) ? 0 : 1;
            }
            // A crowded edge must keep exactly two faces: fewer would open
            // what stays (or drop every sheet), more would leave it crowded.
            if (e - b > 2 && kept != e - b && kept != 2) {
                for (std::size_t u = b; u < e; ++u) {
                    if (isCandidate(m_uses[u].face)) {
                        m_candidate[m_strip[m_uses[u].face]] = 0;
                        rejected = true;
                    }
                }
            }
            if (kept == 1) {
                // An open edge of what stays: a hole, whose corners no
                // dropped strip may touch.
                const std::uint64_t key = m_uses[b].key;
                onHole[static_cast<std::uint32_t>(key >> 32)] = 1;
                onHole[static_cast<std::uint32_t>(key & 0xffffffffu)] = 1;
            }
            b = e;
        }
        return rejected;
    }

    bool rejectStripsOnHoles(const std::vector<std::uint8_t>& onHole)
    {
        bool rejected = false;
        for (std::size_t f = 0; f < m_faces && !rejected; ++f) {
            if (!isCandidate(static_cast<std::uint32_t>(f))) {
                continue;
            }
            for (std::uint32_t v : m_mesh.triangles[f].indices) {
                if (onHole[v]) {
                    m_candidate[m_strip[f]] = 0;
                    rejected = true;
                }
            }
        }
        return rejected;
    }

    std::uint64_t dropCandidates(std::vector<std::uint32_t>* origin)
    {
        std::uint64_t dropped = 0;
        std::vector<std::uint8_t> keep(m_faces);
        for (std::size_t f = 0; f < m_faces; ++f) {
            keep[f] = isCandidate(static_cast<std::uint32_t>(f)) ? 0 : 1;
            dropped += keep[f] ? 0 : 1;
        }
        detail::keepFaces(m_mesh, keep, origin);
        return dropped;
    }

    MeshData& m_mesh;
    const std::size_t m_faces;
    const detail::EdgeUseList m_uses;
    std::vector<std::uint32_t> m_strip, m_size;
    std::vector<std::uint8_t> m_open, m_crowded;
    std::vector<std::uint8_t> m_candidate;
};

} // namespace

std::uint64_t dropFinStrips(MeshData& mesh, std::vector<std::uint32_t>* origin)
{
    return FinStripPass(mesh).run(origin);
}

} // namespace hlv
