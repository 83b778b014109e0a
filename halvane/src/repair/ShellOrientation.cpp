#include "ShellOrientation.h"

#include "ConcurrentUnion.h"

#include "EdgeBuckets.h"
#include "HugePages.h"
#include "MeshInspector.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace hlv {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

struct Sheet {
    std::vector<std::uint32_t> faces;
    bool closed = true;
    Vec3f low{std::numeric_limits<float>::max()}, high{-std::numeric_limits<float>::max()};
};

// Per face: its three neighbours across manifold edges (kNone where the
// edge is open or shared by more than two faces) and whether the neighbour
// runs the edge the same way (then one of the two is turned).
struct Adjacency {
    std::vector<std::uint32_t> other;
    std::vector<std::uint8_t> sameWay;
    std::vector<std::uint8_t> open; // per face: one of its edges is not shared by exactly two faces
};

// buckets: bucketTriangleEdges of the mesh. Buckets by lower vertex give the
// half-edges in (edge key, face) order, the order the neighbour slots are
// filled in, without a global sort.
Adjacency adjacencyOf(const MeshData& mesh, const detail::EdgeBuckets& buckets)
{
    const std::size_t T = mesh.triangles.size();
    const auto* entries = buckets.entries.get();
    Adjacency adj;
    detail::reserveHuge(adj.other, 3 * T);
    adj.other.assign(3 * T, kNone);
    adj.sameWay.assign(3 * T, 0);
    adj.open.assign(T, 0);
    std::vector<std::uint8_t> filled(T, 0);
    const auto forward = [&mesh](std::uint64_t h) {
        const auto& idx = mesh.triangles[h / 3].indices;
        return idx[h % 3] < idx[(h % 3 + 1) % 3];
    };
    detail::edgesInBuckets(buckets, 0, detail::bucketCount(buckets), [&](std::uint64_t i, std::uint64_t j) {
        const std::uint64_t h = entries[i].id;
        const auto& idx = mesh.triangles[h / 3].indices;
        if (idx[h % 3] == idx[(h % 3 + 1) % 3]) {
            return; // a collapsed edge is no edge
        }
        const auto x = static_cast<std::uint32_t>(entries[i].id / 3);
        if (j - i == 2 && x != entries[i + 1].id / 3) {
            const auto y = static_cast<std::uint32_t>(entries[i + 1].id / 3);
            const std::uint8_t same = forward(entries[i].id) == forward(entries[i + 1].id) ? 1 : 0;
            adj.other[3 * std::size_t(x) + filled[x]] = y;
            adj.sameWay[3 * std::size_t(x) + filled[x]++] = same;
            adj.other[3 * std::size_t(y) + filled[y]] = x;
            adj.sameWay[3 * std::size_t(y) + filled[y]++] = same;
        } else {
            for (std::uint64_t k = i; k < j; ++k) {
                adj.open[entries[k].id / 3] = 1;
            }
        }
    });
    // Degenerate faces (two equal corners) have fewer than three edges.
    for (std::size_t t = 0; t < T; ++t) {
        const auto& idx = mesh.triangles[t].indices;
        if (idx[0] == idx[1] || idx[1] == idx[2] || idx[0] == idx[2]) {
            adj.open[t] = 1;
        }
    }
    return adj;
}

Vec3f corner(const MeshData& mesh, std::uint32_t t, int k) { return mesh.vertices[mesh.triangles[t].indices[k]]; }

double areaOf(const MeshData& mesh, std::uint32_t t)
{
    const Vec3f a = corner(mesh, t, 0), b = corner(mesh, t, 1), c = corner(mesh, t, 2);
    const double ux = double(b[0]) - a[0], uy = double(b[1]) - a[1], uz = double(b[2]) - a[2];
    const double vx = double(c[0]) - a[0], vy = double(c[1]) - a[1], vz = double(c[2]) - a[2];
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

// Six times the signed volume of a sheet as wound after the flips, about a
// point near the mesh so that far-off coordinates lose no precision.
double volumeOf(const MeshData& mesh, const Sheet& sheet, const std::vector<std::uint8_t>& flip, const double o[3])
{
    double sum = 0.0;
    for (std::uint32_t t : sheet.faces) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            const Vec3f v = corner(mesh, t, k);
            for (int a = 0; a < 3; ++a) {
                p[k][a] = double(v[a]) - o[a];
            }
        }
        const double d = p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) +
                         p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
                         p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
        sum += flip[t] ? -d : d;
    }
    return sum;
}

// Winding number of point q about a closed sheet (sum of solid angles).
double windingNumber(const MeshData& mesh, const Sheet& sheet, const std::vector<std::uint8_t>& flip, const double q[3])
{
    return windingNumberAbout(mesh, sheet.faces, &flip, q);
}

// The point at which a sheet is tested for lying inside others.
void middleOfLargestFace(const MeshData& mesh, const Sheet& sheet, double q[3])
{
    std::uint32_t largest = sheet.faces.front();
    double best = -1.0;
    for (std::uint32_t t : sheet.faces) {
        const double a = areaOf(mesh, t);
        if (a > best) {
            best = a;
            largest = t;
        }
    }
    for (int a = 0; a < 3; ++a) {
        q[a] = (double(corner(mesh, largest, 0)[a]) + corner(mesh, largest, 1)[a] + corner(mesh, largest, 2)[a]) / 3.0;
    }
}

bool boxInside(const Sheet& inner, const Sheet& outer)
{
    for (int a = 0; a < 3; ++a) {
        if (inner.low[a] < outer.low[a] || inner.high[a] > outer.high[a]) {
            return false;
        }
    }
    return true;
}

// The connected sheets across manifold edges, each face's turn relative to
// its sheet's seed in flip, and the number of manifold edges whose faces
// disagree whatever is turned. Their boxes are left to boundSheets: only
// the nesting tests read them.
std::vector<Sheet> growSheets(const MeshData& mesh, const detail::EdgeBuckets& buckets, std::vector<std::uint8_t>& flip,
    std::size_t& conflicts)
{
    const std::size_t T = mesh.triangles.size();
    const Adjacency adj = adjacencyOf(mesh, buckets);
    flip.assign(T, 0);
    std::vector<std::uint8_t> seen(T, 0);
    std::vector<Sheet> sheets;
    for (std::size_t seed = 0; seed < T; ++seed) {
        if (seen[seed]) {
            continue;
        }
        Sheet sheet;
        const std::size_t conflictsBefore = conflicts;
        seen[seed] = 1;
        sheet.faces.push_back(static_cast<std::uint32_t>(seed));
        for (std::size_t pos = 0; pos < sheet.faces.size(); ++pos) {
            const std::uint32_t g = sheet.faces[pos];
            sheet.closed = sheet.closed && !adj.open[g];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t o = adj.other[3 * std::size_t(g) + k];
                if (o == kNone) {
                    continue;
                }
                const std::uint8_t want = flip[g] ^ adj.sameWay[3 * std::size_t(g) + k];
                if (!seen[o]) {
                    seen[o] = 1;
                    flip[o] = want;
                    sheet.faces.push_back(o);
                } else if (flip[o] != want && g < o) {
                    ++conflicts;
                }
            }
        }
        sheet.closed = sheet.closed && conflicts == conflictsBefore;
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

// Each sheet's box; a large sheet's faces in parts on all cores. A NaN
// never enters a bound, so the parts give the box of one pass in any order
// (up to the sign of a zero, which the nesting tests' comparisons ignore).
void boundSheets(const MeshData& mesh, std::vector<Sheet>& sheets)
{
    struct Box {
        Vec3f low{std::numeric_limits<float>::max()}, high{-std::numeric_limits<float>::max()};
    };
    const auto extend = [&mesh](Box box, const std::uint32_t* first, const std::uint32_t* last) {
        for (const std::uint32_t* g = first; g != last; ++g) {
            for (int k = 0; k < 3; ++k) {
                const Vec3f v = corner(mesh, *g, k);
                for (int a = 0; a < 3; ++a) {
                    box.low[a] = std::min(box.low[a], v[a]);
                    box.high[a] = std::max(box.high[a], v[a]);
                }
            }
        }
        return box;
    };
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, sheets.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t s = r.begin(); s != r.end(); ++s) {
            Sheet& sheet = sheets[s];
            const std::uint32_t* faces = sheet.faces.data();
            const Box box = tbb::parallel_reduce(
                tbb::blocked_range<std::size_t>(0, sheet.faces.size(), 1 << 15), Box{},
                [&](const tbb::blocked_range<std::size_t>& part, const Box& b) {
                    return extend(b, faces + part.begin(), faces + part.end());
                },
                [](Box a, const Box& b) {
                    for (int k = 0; k < 3; ++k) {
                        a.low[k] = std::min(a.low[k], b.low[k]);
                        a.high[k] = std::max(a.high[k], b.high[k]);
                    }
                    return a;
                });
            sheet.low = box.low;
            sheet.high = box.high;
        }
    });
}

// Six times the signed volume of each closed sheet as wound so far, 0 for
// the others.
std::vector<double> closedVolumes(const MeshData& mesh, const std::vector<Sheet>& sheets,
    const std::vector<std::uint8_t>& flip)
{
    Vec3f low, high;
    mesh.computeBoundingBox(low, high);
    const double origin[3] = {0.5 * (double(low[0]) + high[0]), 0.5 * (double(low[1]) + high[1]),
        0.5 * (double(low[2]) + high[2])};
    std::vector<double> volume(sheets.size(), 0.0);
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (sheets[s].closed) {
            volume[s] = volumeOf(mesh, sheets[s], flip, origin);
        }
    }
    return volume;
}

// How many closed sheets hold sheet s, each tested at the middle of s's
// largest face, with the holders wound as flip has them now. The probe
// point is taken only once a holder is to be tested.
int nestingDepth(const MeshData& mesh, const std::vector<Sheet>& sheets, const std::vector<double>& volume,
    const std::vector<std::uint8_t>& flip, std::size_t s, std::uint64_t& budget, bool* nested)
{
    const Sheet& sheet = sheets[s];
    double q[3] = {0.0, 0.0, 0.0};
    bool pointTaken = false;
    int depth = 0;
    for (std::size_t o = 0; o < sheets.size(); ++o) {
        if (o == s || !sheets[o].closed || volume[o] == 0.0 || !boxInside(sheet, sheets[o]) ||
            budget < sheets[o].faces.size()) {
            continue;
        }
        budget -= sheets[o].faces.size();
        if (nested) {
            *nested = true;
        }
        if (!pointTaken) {
            middleOfLargestFace(mesh, sheet, q);
            pointTaken = true;
        }
        if (std::abs(windingNumber(mesh, sheets[o], flip, q)) > 0.75) {
            ++depth;
        }
    }
    return depth;
}

// Turns each grown sheet to face out of the solid, or into it where the
// sheet bounds a cavity (then marked in cavity); open sheets keep the winding
// of most of their area.
// nested: set when a shell was tested for lying inside another.
void turnSheets(const MeshData& mesh, const std::vector<Sheet>& sheets, std::vector<std::uint8_t>& flip,
    std::vector<std::uint8_t>* cavity, bool* nested)
{
    const std::vector<double> volume = closedVolumes(mesh, sheets, flip);
    // Nesting costs a pass over the holding shell per test; past this many
    // face visits (thousands of bubbles in a huge shell) a shell is taken
    // as not nested. A count, not a clock, so results never depend on speed.
    std::uint64_t budget = 300000000ull;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const Sheet& sheet = sheets[s];
        bool turn = false;
        if (sheet.closed && volume[s] != 0.0) {
            const bool outward = nestingDepth(mesh, sheets, volume, flip, s, budget, nested) % 2 == 0;
            if (cavity && !outward) {
                for (std::uint32_t t : sheet.faces) {
                    (*cavity)[t] = 1;
                }
            }
            turn = outward ? volume[s] < 0.0 : volume[s] > 0.0;
        } else {
            double kept = 0.0, turned = 0.0;
            for (std::uint32_t t : sheet.faces) {
                (flip[t] ? turned : kept) += areaOf(mesh, t);
            }
            turn = turned > kept;
        }
        if (turn) {
            for (std::uint32_t t : sheet.faces) {
                flip[t] ^= 1;
            }
        }
    }
}

// The turn per face that orientShells applies, and the number of manifold
// edges whose faces disagree whatever is turned.
std::vector<std::uint8_t> plan(const MeshData& mesh, std::size_t& conflicts, bool* nested = nullptr)
{
    conflicts = 0;
    if (nested) {
        *nested = false;
    }
    std::vector<std::uint8_t> flip;
    std::vector<Sheet> sheets = growSheets(mesh, detail::bucketTriangleEdges(mesh), flip, conflicts);
    boundSheets(mesh, sheets);
    turnSheets(mesh, sheets, flip, nullptr, nested);
    return flip;
}

} // namespace

double windingNumberAbout(const MeshData& mesh, const std::vector<std::uint32_t>& faces,
    const std::vector<std::uint8_t>* flip, const double q[3])
{
    const double total = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, faces.size(), 4096), 0.0,
        [&](const tbb::blocked_range<std::size_t>& range, double acc) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                const std::uint32_t t = faces[i];
                const bool turned = flip != nullptr && (*flip)[t];
                double p[3][3];
                double len[3];
                for (int k = 0; k < 3; ++k) {
                    const Vec3f v = corner(mesh, t, turned && k > 0 ? 3 - k : k);
                    for (int a = 0; a < 3; ++a) {
                        p[k][a] = double(v[a]) - q[a];
                    }
                    len[k] = std::sqrt(p[k][0] * p[k][0] + p[k][1] * p[k][1] + p[k][2] * p[k][2]);
                }
                const double det = p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) +
                                   p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
                                   p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
                const auto dot = [&](int x, int y) {
                    return p[x][0] * p[y][0] + p[x][1] * p[y][1] + p[x][2] * p[y][2];
                };
                const double den = len[0] * len[1] * len[2] + dot(0, 1) * len[2] + dot(1, 2) * len[0] + dot(2, 0) * len[1];
                acc += 2.0 * std::atan2(det, den);
            }
            return acc;
        },
        [](double x, double y) { return x + y; });
    return total / (4.0 * 3.14159265358979323846);
}

std::size_t misorientedFaces(const MeshData& mesh)
{
    std::size_t conflicts = 0;
    const std::vector<std::uint8_t> flip = plan(mesh, conflicts);
    return conflicts + static_cast<std::size_t>(std::count(flip.begin(), flip.end(), std::uint8_t(1)));
}

std::vector<std::uint8_t> cavityFaces(const MeshData& mesh)
{
    return cavityFaces(mesh, detail::bucketTriangleEdges(mesh));
}

std::vector<std::uint8_t> cavityFaces(const MeshData& mesh, const detail::EdgeBuckets& buckets)
{
    std::vector<std::uint8_t> cavity(mesh.triangles.size(), 0);
    std::size_t conflicts = 0;
    std::vector<std::uint8_t> flip;
    std::vector<Sheet> sheets = growSheets(mesh, buckets, flip, conflicts);
    // A cavity is a closed sheet inside another closed one: below two closed
    // sheets there is none, and the turns are all that is left to work out,
    // which no caller of this reads.
    const auto closed = std::count_if(sheets.begin(), sheets.end(), [](const Sheet& s) { return s.closed; });
    if (closed >= 2) {
        boundSheets(mesh, sheets);
        turnSheets(mesh, sheets, flip, &cavity, nullptr);
    }
    return cavity;
}

namespace {

// Shells by shared vertices, numbered in the order of their first face.
struct ShellNumbering {
    std::vector<std::uint32_t> shellOf;    // per face
    std::vector<std::uint32_t> shellFaces; // per shell: its face count
};

ShellNumbering numberShells(const MeshData& mesh)
{
    const std::size_t T = mesh.triangles.size();
    const std::size_t V = mesh.vertices.size();
    // United on all cores; the numbering in order of first faces depends
    // only on which faces share a piece.
    detail::ConcurrentUnion pieces(V);
    constexpr std::size_t grain = 1 << 14;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, T, grain), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t t = r.begin(); t != r.end(); ++t) {
            const Triangle& tri = mesh.triangles[t];
            pieces.unite(tri.indices[0], tri.indices[1]);
            pieces.unite(tri.indices[0], tri.indices[2]);
        }
    });
    ShellNumbering out;
    out.shellOf.resize(T);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, T, grain), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t t = r.begin(); t != r.end(); ++t) {
            out.shellOf[t] = pieces.root(mesh.triangles[t].indices[0]);
        }
    });
    std::vector<std::uint32_t> shellOfRoot(V, kNone);
    for (std::size_t t = 0; t < T; ++t) {
        std::uint32_t& s = shellOfRoot[out.shellOf[t]];
        if (s == kNone) {
            s = static_cast<std::uint32_t>(out.shellFaces.size());
            out.shellFaces.push_back(0);
        }
        out.shellOf[t] = s;
        ++out.shellFaces[s];
    }
    return out;
}

// Each shell's faces in listing order and its bounding box.
std::vector<Sheet> gatherShells(const MeshData& mesh, const ShellNumbering& numbering)
{
    std::vector<Sheet> shells(numbering.shellFaces.size());
    for (std::size_t s = 0; s < shells.size(); ++s) {
        shells[s].faces.reserve(numbering.shellFaces[s]);
    }
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        Sheet& sheet = shells[numbering.shellOf[t]];
        sheet.faces.push_back(static_cast<std::uint32_t>(t));
        for (int k = 0; k < 3; ++k) {
            const Vec3f v = corner(mesh, static_cast<std::uint32_t>(t), k);
            for (int a = 0; a < 3; ++a) {
                sheet.low[a] = std::min(sheet.low[a], v[a]);
                sheet.high[a] = std::max(sheet.high[a], v[a]);
            }
        }
    }
    return shells;
}

// Per shell, how many holders enclose it; empty when none is nested.
// Counts, not clocks, bound the work, so results never depend on speed:
// past them (a soup of countless pieces) shells are taken as not nested.
// Every shell pair looked at spends one unit of the pair budget, holder or
// not; only the holders among them need a test.
std::vector<std::uint32_t> enclosingHolders(
    const MeshData& mesh, const std::vector<Sheet>& shells, const std::vector<std::uint32_t>& holders)
{
    std::uint64_t pairBudget = 100000000ull, faceBudget = 300000000ull;
    const std::vector<std::uint8_t> unturned(mesh.triangles.size(), 0);
    std::vector<std::uint32_t> depth(shells.size(), 0);
    bool nested = false;
    for (std::size_t s = 0; s < shells.size(); ++s) {
        const Sheet& sheet = shells[s];
        bool pointTaken = false;
        double q[3] = {0, 0, 0};
        const std::uint64_t looked = std::min<std::uint64_t>(shells.size(), pairBudget);
        pairBudget -= looked;
        for (const std::uint32_t o : holders) {
            if (o >= looked) {
                break;
            }
            // A holder is a solid of some size around this shell.
            // A copy of this very shell (same box) holds nothing.
            if (o == s || !boxInside(sheet, shells[o]) || boxInside(shells[o], sheet) ||
                faceBudget < shells[o].faces.size()) {
                continue;
            }
            if (!pointTaken) {
                middleOfLargestFace(mesh, sheet, q);
                pointTaken = true;
            }
            faceBudget -= shells[o].faces.size();
            if (std::abs(windingNumber(mesh, shells[o], unturned, q)) > 0.5) {
                ++depth[s];
                nested = true;
            }
        }
    }
    if (!nested) {
        return {};
    }
    return depth;
}

} // namespace

std::vector<std::uint32_t> shellNestingDepths(const MeshData& mesh)
{
    const ShellNumbering numbering = numberShells(mesh);
    // Only a shell of four faces or more holds another one: without two
    // shells and such a holder nothing nests, and a soup of single faces
    // (a million shells) is answered without a million face lists.
    std::vector<std::uint32_t> holders;
    for (std::size_t s = 0; s < numbering.shellFaces.size(); ++s) {
        if (numbering.shellFaces[s] >= 4) {
            holders.push_back(static_cast<std::uint32_t>(s));
        }
    }
    if (numbering.shellFaces.size() < 2 || holders.empty()) {
        return {};
    }
    const std::vector<std::uint32_t> depth = enclosingHolders(mesh, gatherShells(mesh, numbering), holders);
    if (depth.empty()) {
        return {};
    }
    std::vector<std::uint32_t> faceDepth(mesh.triangles.size());
    for (std::size_t t = 0; t < faceDepth.size(); ++t) {
        faceDepth[t] = depth[numbering.shellOf[t]];
    }
    return faceDepth;
}

namespace {

std::size_t applyTurns(MeshData& mesh, const std::vector<std::uint8_t>& flip)
{
    std::size_t turned = 0;
    for (std::size_t t = 0; t < flip.size(); ++t) {
        if (flip[t]) {
            std::swap(mesh.triangles[t].indices[1], mesh.triangles[t].indices[2]);
            ++turned;
        }
    }
    if (turned > 0) {
        mesh.normals.clear();
    }
    return turned;
}

} // namespace

std::size_t orientShells(MeshData& mesh)
{
    std::size_t conflicts = 0;
    return applyTurns(mesh, plan(mesh, conflicts));
}

// Planning the turned mesh again meets the same sheets in the same order,
// each face now unturned, and each closed sheet's volume exactly negated
// where it was turned (swapping two corners negates every determinant term
// exactly): nothing more to turn, and the same disagreeing edges. Only the
// nesting test may differ, as its probe point sums the corners in their
// new order, so a mesh whose shells were tested for nesting is planned
// again.
ShellTurning orientShellsReporting(MeshData& mesh)
{
    ShellTurning turning;
    bool nested = false;
    const std::vector<std::uint8_t> flip = plan(mesh, turning.conflicts, &nested);
    turning.turned = applyTurns(mesh, flip);
    turning.exact = !nested;
    return turning;
}

std::size_t misorientedFacesAfter(const MeshData& mesh, const ShellTurning& turning)
{
    return turning.exact ? turning.conflicts : misorientedFaces(mesh);
}

namespace {

bool isFreeOfCrossingPairs(const MeshData& mesh)
{
    // Overlapping and crossing pairs from one walk of one hierarchy.
    TrianglePairList crossing, overlapping;
    MeshInspector::detectCrossingAndOverlappingPairs(mesh, crossing, overlapping);
    return crossing.empty() && overlapping.empty();
}

} // namespace

bool isFinishedSolid(const MeshData& mesh)
{
    if (mesh.triangles.empty()) {
        return false;
    }
    std::uint64_t nonManifold = 0, boundary = 0;
    MeshInspector::detectBadEdges(mesh, nonManifold, boundary);
    return nonManifold == 0 && boundary == 0 && isFinishedSolidWithSoundEdges(mesh);
}

bool isFinishedSolidWithSoundEdges(const MeshData& mesh)
{
    if (mesh.triangles.empty() || misorientedFaces(mesh) != 0) {
        return false;
    }
    return isFreeOfCrossingPairs(mesh);
}

bool isFinishedSolid(const MeshData& mesh, const ShellTurning& turning, bool edgesSound)
{
    if (mesh.triangles.empty()) {
        return false;
    }
    if (!edgesSound) {
        std::uint64_t nonManifold = 0, boundary = 0;
        MeshInspector::detectBadEdges(mesh, nonManifold, boundary);
        if (nonManifold != 0 || boundary != 0) {
            return false;
        }
    }
    if (misorientedFacesAfter(mesh, turning) != 0) {
        return false;
    }
    return isFreeOfCrossingPairs(mesh);
}

} // namespace hlv
