#include "FinStrips.h"

#include <algorithm>
#include <numeric>

namespace hlv {

namespace {

struct Use {
    std::uint64_t key;
    std::uint32_t face;
    bool operator<(const Use& o) const { return key != o.key ? key < o.key : face < o.face; }
};

class Sets {
public:
    explicit Sets(std::size_t n) : m_parent(n) { std::iota(m_parent.begin(), m_parent.end(), 0u); }
    std::uint32_t root(std::uint32_t x)
    {
        while (m_parent[x] != x) {
            x = m_parent[x] = m_parent[m_parent[x]];
        }
        return x;
    }
    void join(std::uint32_t a, std::uint32_t b) { m_parent[root(a)] = root(b); }

private:
    std::vector<std::uint32_t> m_parent;
};

} // namespace

std::uint64_t dropFinStrips(MeshData& mesh, std::vector<std::uint32_t>* origin)
{
    const std::size_t faces = mesh.triangles.size();
    std::vector<Use> uses;
    uses.reserve(faces * 3);
    for (std::size_t f = 0; f < faces; ++f) {
        const std::uint32_t* i = mesh.triangles[f].indices;
        for (int k = 0; k < 3; ++k) {
            if (i[k] != i[(k + 1) % 3]) {
                uses.push_back({edgeKey(i[k], i[(k + 1) % 3]), static_cast<std::uint32_t>(f)});
            }
        }
    }
    std::sort(uses.begin(), uses.end());
    const auto runEnd = [&uses](std::size_t b) {
        std::size_t e = b + 1;
        while (e < uses.size() && uses[e].key == uses[b].key) {
            ++e;
        }
        return e;
    };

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
    std::size_t out = 0;
    for (std::size_t f = 0; f < faces; ++f) {
        if (isCandidate(static_cast<std::uint32_t>(f))) {
            ++dropped;
            continue;
        }
        mesh.triangles[out] = mesh.triangles[f];
        if (origin) {
            (*origin)[out] = (*origin)[f];
        }
        ++out;
    }
    mesh.triangles.resize(out);
    if (origin) {
        origin->resize(out);
    }
    return dropped;
}

} // namespace hlv
