/*
 * Finds the closed corner loops round a set of removed faces, enlarging the set until its border
 * is simple. Each pass collects the directed border edges into a table of next corners and checks
 * that each corner on it has one edge in and one out. Faces at spots that break this are added to
 * the region and the pass is repeated; otherwise the loops are walked from the table. Two helpers
 * build the mesh without the removed faces and measure a face's signed volume.
 */
#include "RegionRims.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace hlv::detail {

namespace {

// Matches the edge in either direction, since a neighbour may run along it the same way or the
// opposite way.
bool holdsEdge(const Triangle& t, std::uint32_t a, std::uint32_t b)
{
    bool hasA = false, hasB = false;
    for (std::uint32_t v : t.indices) {
        hasA = hasA || v == a;
        hasB = hasB || v == b;
    }
    return hasA && hasB;
}

using NextCorner = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;

// The loop from start, each corner followed by its one next corner.
std::vector<std::uint32_t> walk(const NextCorner& next, std::uint32_t start, std::size_t most)
{
    std::vector<std::uint32_t> rim;
    std::uint32_t v = start;
    for (std::size_t steps = 0; steps < most; ++steps) {
        rim.push_back(v);
        v = next.at(v).front();
        if (v == start) {
            return rim;
        }
    }
    return {};
}

} // namespace

bool regionRims(const MeshData& mesh, const FillGuard& around, std::vector<std::uint8_t>& removed,
    std::vector<std::uint32_t>& region, std::vector<std::vector<std::uint32_t>>& rims, bool oneRim)
{
    constexpr int kTidyRounds = 8;
    rims.clear();
    // Rounds 0 to 8 make nine passes at most. On a false return, faces absorbed so far stay in
    // region and removed.
    for (int round = 0; round <= kTidyRounds; ++round) {
        NextCorner next;
        std::vector<std::uint32_t> absorb; // faces beyond crowded edges and round pinched corners
        std::size_t edges = 0;
        for (std::uint32_t f : region) {
            const Triangle& t = mesh.triangles[f];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
                std::vector<std::uint32_t> beyond;
                for (std::uint32_t g : around.facesOf[a]) {
                    if (!removed[g] && holdsEdge(mesh.triangles[g], a, b)) {
                        beyond.push_back(g);
                    }
                }
                // With no face beyond, the edge is inside the region or on the mesh's own open
                // border, and gives no rim edge.
                if (beyond.size() > 1) {
                    absorb.insert(absorb.end(), beyond.begin(), beyond.end());
                } else if (beyond.size() == 1) {
                    next[a].push_back(b);
                    ++edges;
                }
            }
        }
        std::unordered_map<std::uint32_t, int> incoming;
        for (const auto& [v, to] : next) {
            for (std::uint32_t w : to) {
                ++incoming[w];
            }
        }
        for (const auto& [v, uses] : incoming) {
            if (uses != 1 || next.count(v) == 0) {
                absorb.insert(absorb.end(), around.facesOf[v].begin(), around.facesOf[v].end());
            }
        }
        // Two rims touching at corner 5 give next[5] two entries, say 6 and 9, and the walk could
        // not tell which to follow. Taking in the faces round 5 removes the choice.
        for (const auto& [v, to] : next) {
            if (to.size() != 1 || incoming.count(v) == 0) {
                absorb.insert(absorb.end(), around.facesOf[v].begin(), around.facesOf[v].end());
            }
        }
        if (absorb.empty()) {
            if (edges < 3) {
                return false;
            }
            // The first rim starts where the table does; the rest by their
            // least corner, so that the fills come in one order every run.
            std::vector<std::uint32_t> starts{next.begin()->first};
            if (!oneRim) {
                for (const auto& [v, to] : next) {
                    starts.push_back(v);
                }
                std::sort(starts.begin() + 1, starts.end());
            }
            // The first start appears again in the sorted part, and a rim has many corners in
            // starts; seen keeps each rim from being walked twice.
            std::unordered_set<std::uint32_t> seen;
            std::size_t walked = 0;
            for (std::uint32_t s : starts) {
                if (seen.count(s) != 0) {
                    continue;
                }
                std::vector<std::uint32_t> rim = walk(next, s, edges);
                if (rim.size() < 3) {
                    return false;
                }
                seen.insert(rim.begin(), rim.end());
                walked += rim.size();
                rims.push_back(std::move(rim));
            }
            // Under oneRim only one loop is walked, so a second one shows up here: loops of 4 and
            // 3 edges give 4 walked of 7, hence false. For a single triangle taken from a closed
            // surface, 3 equals 3.
            return walked == edges;
        }
        // Appended only after the scan of region has ended, as growing it would invalidate that
        // loop's iterators. A face can be in absorb several times; the mark lets it in once.
        for (std::uint32_t g : absorb) {
            if (!removed[g]) {
                removed[g] = 1;
                region.push_back(g);
            }
        }
    }
    return false;
}

MeshData meshWithout(const MeshData& mesh, const std::vector<std::uint8_t>& removed)
{
    MeshData out;
    // Vertices left without a face are kept, so corner indices, those in the rims included, still
    // fit the new mesh. removed needs an entry for each face.
    out.vertices = mesh.vertices;
    out.normals = mesh.normals;
    out.triangles.reserve(mesh.triangles.size());
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        if (!removed[f]) {
            out.triangles.push_back(mesh.triangles[f]);
        }
    }
    return out;
}

double sixVolume(const std::vector<Vec3f>& p, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    using Exact = openvdb::math::Vec3<double>;
    // Widened to double before multiplying. Corners (1,0,0), (0,1,0), (0,0,1) give 1, for a
    // tetrahedron of volume 1/6; swapping two corners flips the sign.
    const Exact x(p[a]), y(p[b]), z(p[c]);
    return x.dot(y.cross(z));
}

} // namespace hlv::detail
