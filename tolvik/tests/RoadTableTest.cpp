// Generated broken meshes with known truths through every repair road: the
// worker's mesh-only and voxel roads, the library's whole-file repair and the
// in-process classic repairs.
// A road may refuse (a non-zero code with a reason); what it returns as
// repaired must be a closed, consistently wound solid of the intended volume,
// judged here by an independent edge and volume count and by CGAL.
#include "WorkerSupport.h"

#include "halvane/halvane.h"

#include <BrokenMesh.h>

#include <bramesh/Mesh.h>
#include <meshkernel/SelfIntersections.h>
#include <brarepair/ModelRepairImpl.h>
#include <brarepair/RepairModel.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace tolviktest;

namespace {

// What an outside judge sees of a mesh: positions welded exactly, every
// directed edge met once by its reverse, shells and signed volume.
struct SolidFacts {
    bool closedAndConsistent = true;
    std::size_t shells = 0;
    double volume = 0;
};

// joinEqualPositions false: vertices are told apart by index alone.
SolidFacts factsOf(const repairwire::Mesh& mesh, bool joinEqualPositions = true)
{
    SolidFacts facts;
    std::map<std::array<float, 3>, std::uint32_t> ids;
    std::vector<std::uint32_t> id(mesh.positions.size() / 3);
    for (std::size_t v = 0; v < id.size(); ++v) {
        const std::array<float, 3> p{mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]};
        const std::array<float, 3> key = joinEqualPositions ? p : std::array<float, 3>{float(v), 0.5f, -0.5f};
        id[v] = ids.emplace(key, static_cast<std::uint32_t>(ids.size())).first->second;
    }
    std::vector<std::uint32_t> parent(ids.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const std::function<std::uint32_t(std::uint32_t)> root = [&](std::uint32_t v) {
        return parent[v] == v ? v : parent[v] = root(parent[v]);
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = id[mesh.indices[t + k]], b = id[mesh.indices[t + (k + 1) % 3]];
            ++directed[{a, b}];
            parent[root(a)] = root(b);
            for (int c = 0; c < 3; ++c)
                p[k][c] = mesh.positions[3 * mesh.indices[t + k] + c];
        }
        facts.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) +
                         p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
                         p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                        6.0;
    }
    for (const auto& [edge, uses] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        facts.closedAndConsistent =
            facts.closedAndConsistent && uses == 1 && back != directed.end() && back->second == 1;
    }
    std::vector<std::uint8_t> used(ids.size(), 0);
    for (std::uint32_t i : mesh.indices)
        used[id[i]] = 1;
    for (std::uint32_t v = 0; v < parent.size(); ++v)
        facts.shells += used[v] && root(v) == v ? 1 : 0;
    return facts;
}

void flipFace(repairwire::Mesh& mesh, std::size_t face)
{
    std::swap(mesh.indices[3 * face + 1], mesh.indices[3 * face + 2]);
}

double volumeOf(const repairwire::Mesh& mesh) { return factsOf(mesh).volume; }

repairwire::Mesh sphere(bool inward = false)
{
    repairwire::Mesh mesh;
    appendSphere(mesh, 5, 5, 5, 5, 16, 24, inward);
    return mesh;
}

struct Case {
    const char* name;
    repairwire::Mesh mesh;
    double volume;              // of the intended solid
    std::size_t shells;         // of the intended solid, as the mesh road must keep them
    bool finished;              // a finished solid once reversed faces are turned: every road keeps its triangles
    bool meshRoadRepairs;       // the mesh-only road must repair it
    // What mending the surface gives (repeated, zero-area and stray faces
    // dropped, cracks stitched, holes filled): every road but the classic
    // one returns about this many triangles, with no rebuild. 0: not asked.
    std::size_t surfaceTriangles = 0;
    // The intended shells touch along an edge: only shared indices tell
    // them apart, so the judge does not join equal positions.
    bool shellsTouch = false;
    // Of the intended volume, where the fill cannot know the lost surface
    // exactly (holes on a curved surface). 0: the road's own tolerance.
    double volumeTolerance = 0;
    // No two faces of the result may cross or overlap.
    bool crossingFree = false;
};

// A box whose edge 0 -> 1 (along x at y = z = 0) is split at its middle on
// the side face, and closed by a zero-area face along it: closed and
// manifold, and one face is a needle of no area.
repairwire::Mesh boxWithZeroAreaNeedle()
{
    repairwire::Mesh m = box(10);
    const std::uint32_t mid = static_cast<std::uint32_t>(m.positions.size() / 3);
    m.positions.insert(m.positions.end(), {5.0f, 0.0f, 0.0f});
    // Face 4 is {0, 1, 5}: it becomes {0, mid, 5} and {mid, 1, 5}.
    m.indices[13] = mid;
    m.indices.insert(m.indices.end(), {mid, 1, 5});
    m.indices.insert(m.indices.end(), {0, 1, mid});
    return m;
}

// The bottom's edge from (0, 10, 0) to (10, 10, 0) is split at its middle
// where the side's is not.
repairwire::Mesh boxWithTJunction()
{
    repairwire::Mesh m = box(10);
    const std::uint32_t mid = static_cast<std::uint32_t>(m.positions.size() / 3);
    m.positions.insert(m.positions.end(), {5.0f, 10.0f, 0.0f});
    m.indices.erase(m.indices.begin() + 3, m.indices.begin() + 6); // {0, 3, 2}
    m.indices.insert(m.indices.end(), {0, 3, mid, 0, mid, 2});
    return m;
}

// Single faces hanging off the box's bottom edge from (0, 0, 0) to
// (10, 0, 0), out into the open below and in front of it.
repairwire::Mesh boxWithFins(int fins)
{
    repairwire::Mesh m = box(10);
    for (int k = 0; k < fins; ++k) {
        const std::uint32_t tip = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {5.0f, -4.0f - 2.0f * k, -3.0f + 2.0f * k});
        m.indices.insert(m.indices.end(), {0, 1, tip});
    }
    return m;
}

// A strip of faces hanging off the same bottom edge, out into the open
// below and in front of the box: its faces are joined to each other across
// two-face edges, to the box only at the crowded edge 0 -> 1.
repairwire::Mesh boxWithFinStrip(int faces)
{
    repairwire::Mesh m = box(10);
    const std::uint32_t a = static_cast<std::uint32_t>(m.positions.size() / 3);
    m.positions.insert(m.positions.end(), {0.0f, -4.0f, -3.0f, 10.0f, -4.0f, -3.0f, 5.0f, -8.0f, -6.0f});
    const std::uint32_t strip[3][3] = {{0, 1, a + 1}, {0, a + 1, a}, {a, a + 1, a + 2}};
    for (int k = 0; k < faces; ++k)
        m.indices.insert(m.indices.end(), strip[k], strip[k] + 3);
    return m;
}

// Turned about an oblique axis and moved off the origin: the seam's vertex
// lies on its edge only to float precision.
void rotate(repairwire::Mesh& m)
{
    const double angle = 0.7, k[3] = {0.48, 0.6, 0.64}; // unit axis
    const double c = std::cos(angle), s = std::sin(angle);
    for (std::size_t v = 0; v + 2 < m.positions.size(); v += 3) {
        const double p[3] = {m.positions[v], m.positions[v + 1], m.positions[v + 2]};
        const double kp = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
        const double x[3] = {k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0]};
        for (int a = 0; a < 3; ++a)
            m.positions[v + a] = static_cast<float>(p[a] * c + x[a] * s + k[a] * kp * (1 - c) + 3.25 * (a + 1));
    }
}

// A 10 mm box whose six sides are meshed as grids of their own, so that
// where a coarse side meets a finer one the coarse side's edge runs past the
// finer side's vertices (T-junctions all along the seam). cells[f] holds the
// grid of side f (bottom, top, front, back, left, right) along its two axes.
repairwire::Mesh gridBox(const std::array<std::array<int, 2>, 6>& cells)
{
    // Each side: a corner and two axes whose cross product points out.
    const int sides[6][3][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                                {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    repairwire::Mesh m;
    std::map<std::array<float, 3>, std::uint32_t> ids;
    const auto vertex = [&](const int side[3][3], int i, int nu, int j, int nv) {
        std::array<float, 3> p{};
        for (int a = 0; a < 3; ++a)
            p[a] = static_cast<float>(10.0 * side[0][a] + 10.0 * i / nu * side[1][a] + 10.0 * j / nv * side[2][a]);
        const auto found = ids.emplace(p, static_cast<std::uint32_t>(ids.size()));
        if (found.second)
            m.positions.insert(m.positions.end(), p.begin(), p.end());
        return found.first->second;
    };
    for (int f = 0; f < 6; ++f) {
        const int nu = cells[f][0], nv = cells[f][1];
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const std::uint32_t a = vertex(sides[f], i, nu, j, nv), b = vertex(sides[f], i + 1, nu, j, nv),
                                    c = vertex(sides[f], i + 1, nu, j + 1, nv), d = vertex(sides[f], i, nu, j + 1, nv);
                m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
            }
    }
    return m;
}

repairwire::Mesh fromBroken(const brokenmesh::Mesh& b)
{
    repairwire::Mesh m;
    for (const brokenmesh::Vec3& p : b.vertices)
        m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
    for (const auto& t : b.triangles)
        m.indices.insert(m.indices.end(), t.begin(), t.end());
    return m;
}


// A cube of `cells` x `cells` squares per side, two triangles each, corners
// shared, wound outward.
repairwire::Mesh gridBox(int cells, float size)
{
    repairwire::Mesh m;
    std::map<std::array<float, 3>, std::uint32_t> ids;
    const auto vertex = [&](std::array<float, 3> p) {
        const auto [it, fresh] = ids.emplace(p, static_cast<std::uint32_t>(ids.size()));
        if (fresh)
            m.positions.insert(m.positions.end(), p.begin(), p.end());
        return it->second;
    };
    const float h = size / cells;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < cells; ++i)
                for (int j = 0; j < cells; ++j) {
                    const auto at = [&](int a, int b) {
                        std::array<float, 3> p{};
                        p[axis] = side * size;
                        p[(axis + 1) % 3] = a * h;
                        p[(axis + 2) % 3] = b * h;
                        return vertex(p);
                    };
                    const std::uint32_t q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                    if (side == 1)
                        m.indices.insert(m.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                    else
                        m.indices.insert(m.indices.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
                }
    return m;
}

// Drops the faces for which `gone` holds.
template <typename Gone> void dropFaces(repairwire::Mesh& m, Gone gone)
{
    std::vector<std::uint32_t> kept;
    for (std::size_t f = 0; f < m.indices.size() / 3; ++f)
        if (!gone(f))
            kept.insert(kept.end(), m.indices.begin() + 3 * f, m.indices.begin() + 3 * f + 3);
    m.indices = kept;
}

// Vertices no face uses: each one a hole's lost inner vertex, which costs
// the hole's fill two triangles against the faces it lost.
std::size_t unusedVertices(const repairwire::Mesh& m)
{
    const std::set<std::uint32_t> used(m.indices.begin(), m.indices.end());
    return m.positions.size() / 3 - used.size();
}

// A C-shaped hole whose arms are two cells wide around a tongue of surface
// one cell wide: the nearest corners across the hole are those across the
// tongue, so a fill that joins nearest corners first lays faces over it.
// cellOf gives the cell (row, column) of a face, or (-1, -1) off the patch.
template <typename CellOf> void cutCShapedHole(repairwire::Mesh& m, CellOf cellOf)
{
    dropFaces(m, [&](std::size_t f) {
        const auto [r, c] = cellOf(f);
        const bool arm = (r == 0 || r == 1 || r == 3 || r == 4) && c >= 0 && c <= 5;
        const bool back = r >= 0 && r <= 4 && (c == 0 || c == 1);
        return arm || back;
    });
}

repairwire::Mesh offMesh(const std::string& name)
{
    std::ifstream in(std::string(TES_TEST_DATA_DIR) + "/off/" + name);
    std::string magic;
    std::size_t vertices = 0, faces = 0, edges = 0;
    in >> magic >> vertices >> faces >> edges;
    repairwire::Mesh m;
    m.positions.resize(3 * vertices);
    for (float& x : m.positions)
        in >> x;
    for (std::size_t f = 0; f < faces; ++f) {
        std::uint32_t n = 0, a = 0, b = 0, c = 0;
        in >> n >> a >> b >> c;
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    EXPECT_TRUE(in && magic == "OFF" && !m.indices.empty()) << name;
    return m;
}

// What the largest piece welded by position encloses, whichever way it is
// wound; with small holes only, about the solid it bounds.
double largestPieceVolume(const repairwire::Mesh& m)
{
    std::map<std::array<float, 3>, std::uint32_t> ids;
    std::vector<std::uint32_t> id(m.positions.size() / 3);
    for (std::size_t v = 0; v < id.size(); ++v)
        id[v] = ids.emplace(std::array<float, 3>{m.positions[3 * v], m.positions[3 * v + 1], m.positions[3 * v + 2]},
                            static_cast<std::uint32_t>(ids.size()))
                    .first->second;
    std::vector<std::uint32_t> parent(ids.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const std::function<std::uint32_t(std::uint32_t)> root = [&](std::uint32_t v) {
        return parent[v] == v ? v : parent[v] = root(parent[v]);
    };
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (int k = 1; k < 3; ++k)
            parent[root(id[m.indices[t + k]])] = root(id[m.indices[t]]);
    std::map<std::uint32_t, std::size_t> faces;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        ++faces[root(id[m.indices[t]])];
    const std::uint32_t largest =
        std::max_element(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    repairwire::Mesh piece;
    piece.positions = m.positions;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        if (root(id[m.indices[t]]) == largest)
            piece.indices.insert(piece.indices.end(), m.indices.begin() + t, m.indices.begin() + t + 3);
    return std::abs(volumeOf(piece));
}

std::vector<Case> cases()
{
    std::vector<Case> table;
    table.push_back({"clean box", box(10), 1000, 1, true, true});
    {
        repairwire::Mesh m = box(10);
        flipFace(m, 4);
        table.push_back({"one flipped face", m, 1000, 1, true, true});
    }
    {
        repairwire::Mesh m = sphere();
        const double v = volumeOf(m);
        for (std::size_t f : {30, 31, 32, 55, 56})
            flipFace(m, f);
        table.push_back({"flipped patch on a sphere", m, v, 1, true, true});
    }
    {
        repairwire::Mesh m;
        appendBox(m, 0, 0, 0, 10, 10, 10, true);
        table.push_back({"inside-out box", m, 1000, 1, true, true});
    }
    {
        repairwire::Mesh m = sphere(true);
        table.push_back({"inside-out sphere", m, -volumeOf(m), 1, true, true});
    }
    {
        repairwire::Mesh m = box(20);
        appendBox(m, 5, 5, 5, 15, 15, 15, true);
        table.push_back({"hollow box keeps its cavity", m, 7000, 2, true, true});
    }
    {
        repairwire::Mesh m = box(20);
        appendBox(m, 5, 5, 5, 15, 15, 15, false); // the cavity wound like an outer wall
        table.push_back({"hollow box with an outward cavity", m, 7000, 2, true, true});
    }
    {
        repairwire::Mesh m = box(30);
        appendBox(m, 5, 5, 5, 25, 25, 25, true);
        appendBox(m, 10, 10, 10, 20, 20, 20, true); // an island in the cavity, inside out
        table.push_back({"island in a cavity", m, 27000 - 8000 + 1000, 3, true, true});
    }
    {
        // A T-junction in the outer wall sends a hollow solid through the
        // voxel rebuild, which must keep the cavity.
        repairwire::Mesh m = box(20);
        const std::uint32_t mid = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {10.0f, 20.0f, 0.0f});
        m.indices.erase(m.indices.begin() + 3, m.indices.begin() + 6); // {0, 3, 2}
        m.indices.insert(m.indices.end(), {0, 3, mid, 0, mid, 2});
        appendBox(m, 5, 5, 5, 15, 15, 15, true);
        table.push_back({"hollow box with a T-junction", m, 7000, 2, false, true, 26});
    }
    {
        repairwire::Mesh m = box(20);
        m.indices.insert(m.indices.end(), m.indices.begin(), m.indices.begin() + 3);
        appendBox(m, 5, 5, 5, 15, 15, 15, true);
        table.push_back({"hollow box with a duplicated face", m, 7000, 2, false, true, 24});
    }
    {
        // A needle: one face split at a point a hair from its edge.
        repairwire::Mesh m = box(10);
        const std::uint32_t p = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {5.0f, 0.0f, 0.001f});
        const std::uint32_t a = m.indices[12], b = m.indices[13], c = m.indices[14]; // {0, 1, 5} on y = 0
        m.indices.erase(m.indices.begin() + 12, m.indices.begin() + 15);
        m.indices.insert(m.indices.end(), {a, b, p, b, c, p, c, a, p});
        table.push_back({"needle face", m, 1000, 1, true, true});
    }
    {
        repairwire::Mesh m = box(10);
        m.indices.resize(m.indices.size() - 3);
        table.push_back({"one hole", m, 1000, 1, false, true});
    }
    {
        // Two triangles of one side gone, and a face elsewhere flipped.
        repairwire::Mesh m = box(10);
        m.indices.erase(m.indices.begin() + 12, m.indices.begin() + 18);
        flipFace(m, 0);
        table.push_back({"hole and flip", m, 1000, 1, false, true});
    }
    table.push_back({"T-junction", boxWithTJunction(), 1000, 1, false, true, 14});
    {
        repairwire::Mesh m = boxWithTJunction();
        rotate(m);
        table.push_back({"rotated T-junction", m, 1000, 1, false, true, 14});
    }
    {
        repairwire::Mesh m = box(10);
        m.indices.insert(m.indices.end(), m.indices.begin(), m.indices.begin() + 3);
        table.push_back({"duplicated face", m, 1000, 1, false, true, 12});
    }
    {
        // Two copies wound alike, one reversed.
        repairwire::Mesh m = box(10);
        for (std::size_t f : {2, 7})
            m.indices.insert(m.indices.end(), m.indices.begin() + 3 * f, m.indices.begin() + 3 * f + 3);
        m.indices.insert(m.indices.end(), {m.indices[30], m.indices[32], m.indices[31]});
        table.push_back({"three duplicated faces, one reversed", m, 1000, 1, false, true, 12});
    }
    table.push_back({"zero-area needle along a split edge", boxWithZeroAreaNeedle(), 1000, 1, false, true, 14});
    {
        repairwire::Mesh m = box(10);
        appendBox(m, 10, 10, 0, 20, 20, 10);
        table.push_back({"boxes sharing one edge", m, 2000, 2, false, true, 24, true});
        // Judged welded by position, as an STL file and most checks see it:
        // each box's copy of the edge must lie apart from the other's.
        table.push_back({"boxes sharing one edge, welded by position", m, 2000, 2, false, true, 24});
        rotate(m);
        table.push_back({"rotated boxes sharing one edge, welded by position", m, 2000, 2, false, true, 24});
    }
    {
        // Closed edge by edge, yet the corner's faces form two fans: each
        // box's copy of the corner must lie apart from the other's.
        repairwire::Mesh m = box(10);
        appendBox(m, 10, 10, 10, 20, 20, 20);
        table.push_back({"boxes sharing one corner, welded by position", m, 2000, 2, false, true, 24});
        rotate(m);
        table.push_back({"rotated boxes sharing one corner, welded by position", m, 2000, 2, false, true, 24});
    }
    {
        // A UV sphere with two quads left out on its equator, and its poles
        // rings of coincident corners (zero-area faces once welded).
        const brokenmesh::Mesh whole = brokenmesh::holedSphere(24, 8, 0);
        const repairwire::Mesh m = fromBroken(brokenmesh::holedSphere(24, 8, 2));
        table.push_back({"holed sphere", m, volumeOf(fromBroken(whole)), 1, false, true, 24 * 24 * 2 - 2 * 24});
    }
    {
        // Every defect the surface steps mend, on one box: a crack, a
        // repeated and a reversed face, a hole and a stray face.
        repairwire::Mesh m = boxWithTJunction();
        m.indices.insert(m.indices.end(), m.indices.begin() + 18, m.indices.begin() + 21);
        m.indices.insert(m.indices.end(), {m.indices[24], m.indices[26], m.indices[25]});
        m.indices.erase(m.indices.begin() + 6, m.indices.begin() + 9); // a top face
        const std::uint32_t s = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {30, 2, 2, 32, 2, 2, 31, 4, 3});
        m.indices.insert(m.indices.end(), {s, s + 1, s + 2});
        table.push_back({"mixed surface defects", m, 1000, 1, false, true, 14});
    }
    {
        // The shared side is split along one diagonal on one box, along the
        // other on the other: no face repeats another, the walls overlap.
        repairwire::Mesh m = box(10);
        appendBox(m, 10, 0, 0, 20, 10, 10);
        table.push_back({"touching boxes", m, 2000, 1, false, true, 20});
        rotate(m);
        table.push_back({"rotated touching boxes", m, 2000, 1, false, true, 20});
    }
    {
        // Top and bottom split along the same diagonal: the walls repeat
        // each other reversed.
        repairwire::Mesh m = box(10);
        appendBox(m, 0, 0, 10, 10, 10, 20);
        table.push_back({"stacked boxes", m, 2000, 1, false, true, 20});
    }
    table.push_back({"fin on a box edge", boxWithFins(1), 1000, 1, false, true, 12});
    table.push_back({"two fins on one edge", boxWithFins(2), 1000, 1, false, true, 12});
    {
        repairwire::Mesh m = boxWithFins(1);
        rotate(m);
        table.push_back({"fin on a rotated box", m, 1000, 1, false, true, 12});
    }
    table.push_back({"fin of two faces", boxWithFinStrip(2), 1000, 1, false, true, 12});
    table.push_back({"fin of three faces", boxWithFinStrip(3), 1000, 1, false, true, 12});
    {
        repairwire::Mesh m = boxWithFinStrip(3);
        rotate(m);
        table.push_back({"fin of three faces on a rotated box", m, 1000, 1, false, true, 12});
    }
    {
        // A 10 mm box standing centred on the top of a 20 x 20 x 10 box: its
        // bottom lies inside the larger top, no corner shared. The union
        // drops both and meshes the top around the footprint's corners:
        // 24 - 4 + 8 triangles.
        repairwire::Mesh m;
        appendBox(m, 0, 0, 0, 20, 20, 10);
        appendBox(m, 5, 5, 10, 15, 15, 20);
        table.push_back({"box standing on a larger box", m, 5000, 1, false, true, 28});
        rotate(m);
        table.push_back({"box standing on a larger rotated box", m, 5000, 1, false, true, 28});
    }
    {
        // A fin beside a hole: the fin goes, the hole is filled.
        repairwire::Mesh m = boxWithFins(1);
        m.indices.erase(m.indices.begin() + 6, m.indices.begin() + 9); // a top face
        table.push_back({"fin and a hole", m, 1000, 1, false, true, 12});
    }
    {
        // A C-shaped hole on a flat side: the corners nearest across the
        // hole lie across the tongue of surface it holds.
        repairwire::Mesh m = gridBox(10, 10);
        const std::size_t faces = m.indices.size() / 3;
        cutCShapedHole(m, [](std::size_t f) {
            // The top side (z = 10) is the sixth block of 100 cells.
            if (f < 500 || f >= 700)
                return std::pair<int, int>{-1, -1};
            const int cell = int(f - 500) / 2;
            return std::pair<int, int>{cell % 10 - 2, cell / 10 - 2};
        });
        table.push_back({"C-shaped hole around a tongue of surface", m, 1000, 1, false, true,
                         faces - 2 * unusedVertices(m), false, 0, true});
    }
    {
        // The same hole on a sphere: the fill is curved in space, and may
        // cross the sphere where it joins corners across the tongue.
        repairwire::Mesh m;
        appendSphere(m, 5, 5, 5, 5, 32, 48);
        const double v = volumeOf(m);
        const std::size_t faces = m.indices.size() / 3;
        cutCShapedHole(m, [](std::size_t f) {
            // After the 48 faces round the north pole, two per quad.
            if (f < 48)
                return std::pair<int, int>{-1, -1};
            const int quad = int(f - 48) / 2;
            return std::pair<int, int>{quad / 48 - 12, quad % 48 - 3};
        });
        table.push_back({"C-shaped hole on a sphere", m, v, 1, false, true, faces - 2 * unusedVertices(m), false,
                         1e-3, true});
    }
    {
        // The C-shaped hole with the faces of its tongue repeated, one of
        // them reversed: found with the repeats still in, the tongue's
        // edges are used four times and the hole's rim is lost in them.
        repairwire::Mesh m = gridBox(10, 10);
        const std::size_t faces = m.indices.size() / 3;
        const auto cellOf = [](std::size_t f) {
            if (f < 500 || f >= 700)
                return std::pair<int, int>{-1, -1};
            const int cell = int(f - 500) / 2;
            return std::pair<int, int>{cell % 10 - 2, cell / 10 - 2};
        };
        std::vector<std::uint32_t> repeats;
        for (std::size_t f = 0; f < faces; ++f)
            if (cellOf(f).first == 2 && cellOf(f).second >= 2)
                repeats.insert(repeats.end(), m.indices.begin() + 3 * f, m.indices.begin() + 3 * f + 3);
        std::swap(repeats[1], repeats[2]);
        cutCShapedHole(m, cellOf);
        m.indices.insert(m.indices.end(), repeats.begin(), repeats.end());
        table.push_back({"C-shaped hole beside repeated faces", m, 1000, 1, false, true,
                         faces - 2 * unusedVertices(m), false, 0, true});
    }
    {
        // CGAL's scanned elephant with 147 holes cut out of it: the intended
        // solid is the closed elephant of the same data set.
        const repairwire::Mesh m = offMesh("elephant-with-holes.off");
        table.push_back({"scanned elephant with 147 holes", m, 0.0462012, 1, false, true, 5522, false, 1e-3, true});
    }
    {
        // The same elephant with two more holes of 105 and 64 faces cut out
        // round its folds (every face within 5% of its diagonal of a
        // vertex): the shortest and the least-area fills of their rims cross
        // the surface round them or use one of its edges again; the fill
        // that folds least against the surface closes them clear of it.
        const repairwire::Mesh m = offMesh("elephant-with-folded-holes.off");
        table.push_back({"scanned elephant with holes round its folds", m, 0.0462012, 1, false, true, 5302, false,
                         2e-2, true});
    }
    {
        // 32-sided caps on a 48-sided wall, all on one circle: closed
        // together with the wall's rims, the caps give way to the wall's
        // 48-gons (96 + 2 x 46 triangles).
        const double prism = 20 * 24 * 100 * std::sin(2 * 3.14159265358979323846 / 48);
        repairwire::Mesh m = fromBroken(brokenmesh::cylinderWithCaps(48, 32));
        table.push_back({"cylinder with 32-sided caps on a 48-sided wall", m, prism, 1, false, true, 188, false, 0,
                         true});
        rotate(m);
        table.push_back({"rotated cylinder with 32-sided caps on a 48-sided wall", m, prism, 1, false, true, 188,
                         false, 0, true});
    }
    {
        // CGAL's cow, a closed scan that crosses itself in a few places:
        // 89 crossing pairs among its 5,804 faces.
        const repairwire::Mesh m = offMesh("cow.off");
        table.push_back({"scanned cow crossing itself", m, volumeOf(m), 1, false, true, 0, false, 1e-3, true});
    }
    {
        // The same cow with two holes (the faces round two corners) and
        // three faces repeated: the intended solid is the closed cow.
        repairwire::Mesh m = offMesh("cow.off");
        const double v = volumeOf(m);
        std::vector<std::uint32_t> repeats;
        for (std::size_t f : {10u, 2000u, 4000u})
            repeats.insert(repeats.end(), m.indices.begin() + 3 * f, m.indices.begin() + 3 * f + 3);
        std::vector<std::uint32_t> kept;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const bool round = std::count_if(m.indices.begin() + t, m.indices.begin() + t + 3,
                                             [](std::uint32_t i) { return i == 700 || i == 2300; }) > 0;
            if (!round)
                kept.insert(kept.end(), m.indices.begin() + t, m.indices.begin() + t + 3);
        }
        m.indices = kept;
        m.indices.insert(m.indices.end(), repeats.begin(), repeats.end());
        table.push_back({"scanned cow crossing itself, with two holes and three repeated faces", m, v, 1, false, true,
                         0, false, 1e-3, true});
    }
    {
        // Assimp's tiny bull (3.2 mm long): a body with open seams under its
        // neck, open eye caps sunk through the head's wall, and a tail tuft
        // of 48 open fans of four faces, every vertex on the fan's rim. The
        // fans and caps go and the body is closed; the intended solid is
        // what the body's own surface encloses.
        const repairwire::Mesh m = offMesh("Wuson.off");
        table.push_back({"tiny bull with open eyes and a tail tuft", m, largestPieceVolume(m), 1, false, true, 0,
                         false, 1e-2, true});
    }
    {
        // A 40 x 40 x 1 plate of 50 x 50 cells a side, one corner of its
        // top pushed down through its bottom: a dent that crosses the far
        // sheet in one place. The intended solid is the flat plate.
        repairwire::Mesh m = gridBox(50, 40);
        std::size_t top = 0;
        float best = 1e30f;
        for (std::size_t v = 0; v < m.positions.size() / 3; ++v) {
            m.positions[3 * v + 2] /= 40.0f;
            const float dx = m.positions[3 * v] - 20.4f, dy = m.positions[3 * v + 1] - 19.6f;
            const float far = dx * dx + dy * dy + (m.positions[3 * v + 2] < 0.5f ? 1e6f : 0.0f);
            if (far < best) {
                best = far;
                top = v;
            }
        }
        m.positions[3 * top + 2] = -0.25f;
        table.push_back({"dent pushed through a plate's far side", m, 1600, 1, false, true, 0, false, 1e-3, true});
    }
    {
        repairwire::Mesh m = box(10);
        appendBox(m, 5, 5, 5, 15, 15, 15);
        table.push_back({"crossing boxes", m, 1875, 1, false, false});
    }
    {
        // The crossing boxes with a plate a fifth of the test's voxel thick
        // through them at a slant: the grid samples the plate in specks
        // where it leaves the solid, which mesh into closed bubbles a voxel
        // or so long. What stands out of the boxes is under 3 mm³.
        repairwire::Mesh m = box(10);
        appendBox(m, 5, 5, 5, 15, 15, 15);
        repairwire::Mesh plate;
        appendBox(plate, -3, 3, 5, 8, 7, 5.2f);
        rotate(plate);
        const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), plate.positions.begin(), plate.positions.end());
        for (std::uint32_t i : plate.indices)
            m.indices.push_back(base + i);
        table.push_back({"rebuild debris beside crossing boxes", m, 1875, 1, false, false});
    }
    {
        repairwire::Mesh m = box(10);
        const std::uint32_t s = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {12, 2, 2, 14, 2, 2, 13, 4, 3});
        m.indices.insert(m.indices.end(), {s, s + 1, s + 2});
        table.push_back({"stray triangle beside a box", m, 1000, 1, false, true, 12});
    }
    {
        repairwire::Mesh m = box(10);
        const std::uint32_t s = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {30, 2, 2, 32, 2, 2, 31, 4, 3});
        m.indices.insert(m.indices.end(), {s, s + 1, s + 2});
        table.push_back({"stray triangle 20 mm away", m, 1000, 1, false, true, 12});
    }
    {
        // A coarse top over finely meshed sides, as CAD exports leave it:
        // the top's two faces take a split for each of the sides' twelve
        // vertices along its edges.
        const repairwire::Mesh m = gridBox({{{4, 4}, {1, 1}, {4, 2}, {2, 4}, {2, 4}, {4, 2}}});
        table.push_back({"coarse top on fine sides", m, 1000, 1, false, true, 110});
        repairwire::Mesh r = m;
        rotate(r);
        table.push_back({"rotated coarse top on fine sides", r, 1000, 1, false, true, 110});
        // Far out on a large tray the float grid is coarser than a
        // millionth of the model's size.
        for (std::size_t k = 0; k < r.positions.size(); ++k)
            r.positions[k] += 700.0f;
        table.push_back({"rotated coarse top on fine sides far out", r, 1000, 1, false, true, 110});
        // 1 km out a step is 0.0625 mm: the 10 mm box spans 160 steps, and
        // its own rounding there moves the volume by up to a few percent.
        for (std::size_t k = 0; k < r.positions.size(); ++k)
            r.positions[k] = static_cast<float>(double(r.positions[k]) - 700.0 + 1000000.0);
        table.push_back({"rotated coarse top on fine sides 1 km out", r, 1000, 1, false, true, 110, false, 0.03});
    }
    return table;
}

// Pairs of faces that cross or overlap, corners welded by position first
// (an STL file shares none).
std::size_t crossingPairs(const repairwire::Mesh& mesh)
{
    std::map<std::array<float, 3>, std::uint32_t> ids;
    std::vector<float> xyz;
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i : mesh.indices) {
        const std::array<float, 3> p{mesh.positions[3 * i], mesh.positions[3 * i + 1], mesh.positions[3 * i + 2]};
        const auto [it, fresh] = ids.emplace(p, static_cast<std::uint32_t>(ids.size()));
        if (fresh)
            xyz.insert(xyz.end(), p.begin(), p.end());
        indices.push_back(it->second);
    }
    return meshkernel::selfIntersectingPairs(xyz.data(), xyz.size() / 3, indices.data(), indices.size() / 3).size();
}

// A surface repair keeps the intended volume to this fraction.
double surfaceTolerance(const Case& c) { return c.volumeTolerance > 0 ? c.volumeTolerance : 1e-4; }

struct RoadOutcome {
    bool repaired = false;
    std::string why; // when it did not
};

class Roads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // A road's result must be the intended solid; a refusal must say why.
    // onSurface: the road never rebuilds, so its result keeps the exact
    // solid whatever the case.
    RoadOutcome judge(const Case& c, const char* road, const WorkerResult& r, bool keepShells, bool onSurface = false)
    {
        RoadOutcome outcome;
        if (!r.finished) {
            ADD_FAILURE() << c.name << " / " << road << ": did not finish";
            return outcome;
        }
        if (r.exitCode != 0) {
            EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.name << " / " << road << ": refused (" << r.exitCode
                                                    << ") without a reason";
            outcome.why = r.err.trimmed().toStdString();
            return outcome;
        }
        repairwire::Mesh out;
        repairwire::readMesh(path("out.vmr"), out);
        // A surface repair keeps the exact solid; a rebuild on the test's
        // coarse grid only to the voxel error.
        const bool surface = c.surfaceTriangles != 0 || c.finished;
        outcome.repaired =
            judgeMesh(c, road, out, keepShells, surface || onSurface ? surfaceTolerance(c) : 0.02, surface);
        return outcome;
    }

    // surfaceRoad: the road must mend the case on its surface, keeping about
    // the triangles a surface repair gives.
    bool judgeMesh(const Case& c, const char* road, const repairwire::Mesh& out, bool keepShells, double tolerance,
                   bool surfaceRoad = false)
    {
        SCOPED_TRACE(std::string(c.name) + " / " + road);
        const SolidFacts facts = factsOf(out, !c.shellsTouch);
        const bool volume = std::abs(facts.volume - c.volume) <= tolerance * c.volume;
        // CGAL joins equal points, and so sees touching shells as one
        // non-manifold surface: such cases are judged by the count above.
        const bool cgal = c.shellsTouch || cgalClosedSolid(out);
        const bool shells = !keepShells || facts.shells == c.shells;
        const bool kept = !c.finished || out.indices.size() == c.mesh.indices.size();
        const std::size_t triangles = out.indices.size() / 3;
        const std::size_t slack = std::max<std::size_t>(4, c.surfaceTriangles / 50);
        const bool near = !surfaceRoad || c.surfaceTriangles == 0 ||
                          (triangles + slack >= c.surfaceTriangles && triangles <= c.surfaceTriangles + slack);
        EXPECT_TRUE(facts.closedAndConsistent);
        EXPECT_TRUE(volume) << facts.volume << " for " << c.volume;
        EXPECT_TRUE(cgal);
        EXPECT_TRUE(shells) << facts.shells << " shells for " << c.shells;
        EXPECT_TRUE(kept) << "a finished solid keeps its triangles: " << triangles;
        EXPECT_TRUE(near) << triangles << " triangles where mending the surface gives " << c.surfaceTriangles;
        const std::size_t crossing = c.crossingFree ? crossingPairs(out) : 0;
        EXPECT_EQ(crossing, 0u) << "crossing or overlapping pairs";
        return facts.closedAndConsistent && volume && cgal && shells && kept && near && crossing == 0;
    }

    QTemporaryDir dir;
};

TEST_F(Roads, EveryRoadRepairsOrRefusesWithAReason)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh in = c.mesh;
        repairwire::writeMesh(path("in.vmr"), in);
        const WorkerResult meshOnly = runWorker({path("in.vmr"), path("out.vmr"), "--mesh-only"});
        const RoadOutcome meshRoad = judge(c, "mesh-only", meshOnly, true, true);
        if (c.meshRoadRepairs) {
            EXPECT_TRUE(meshRoad.repaired) << meshRoad.why;
        }
        if (meshOnly.exitCode == 6) {
            EXPECT_TRUE(meshOnly.err.startsWith("Mesh repair left topology/intersection defects.\nLeft: "))
                << meshOnly.err.toStdString();
        }

        // A coarse grid keeps the rebuilds quick; an exact solid then
        // keeps its volume to the voxel error only.
        const WorkerResult voxel = runWorker({path("in.vmr"), path("out.vmr"), "--voxel-mm", "0.5"});
        const RoadOutcome voxelRoad = judge(c, "voxel", voxel, true);
        if (!meshRoad.repaired) {
            EXPECT_TRUE(voxelRoad.repaired) << "the voxel road repairs what the mesh road refuses: " << voxelRoad.why;
        }
        if (c.finished || c.surfaceTriangles != 0) {
            EXPECT_TRUE(voxel.out.contains("REPAIR_MESH_PASS status=0 finished=1")) << voxel.out.toStdString();
        }
    }
}

// A closed shell that crosses itself in a few places only is mended on its
// surface by the default road, not rebuilt on voxels into millions of faces;
// so is the tiny bull once its open fans and eye caps are gone.
TEST_F(Roads, DefaultRoadMendsLocalCrossingsOnTheSurface)
{
    const std::set<std::string> local = {"scanned cow crossing itself",
                                         "scanned cow crossing itself, with two holes and three repeated faces",
                                         "dent pushed through a plate's far side",
                                         "tiny bull with open eyes and a tail tuft"};
    std::size_t seen = 0;
    for (const Case& c : cases()) {
        if (local.count(c.name) == 0)
            continue;
        ++seen;
        SCOPED_TRACE(c.name);
        EXPECT_GT(crossingPairs(c.mesh), 0u);
        repairwire::Mesh in = c.mesh;
        repairwire::writeMesh(path("in.vmr"), in);
        const WorkerResult r = runWorker({path("in.vmr"), path("out.vmr")});
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        repairwire::Mesh out;
        repairwire::readMesh(path("out.vmr"), out);
        judgeMesh(c, "default", out, true, surfaceTolerance(c));
        EXPECT_LE(out.indices.size(), 3 * c.mesh.indices.size()) << "rebuilt rather than mended";
    }
    EXPECT_EQ(seen, local.size());
}

// Two blocks joined by a rod thinner than the voxels, one shell, crossing
// itself where a vertex of a block's top is pushed through its floor: the
// rebuild loses the rod and gives two solids, which is no repair of the
// part. The default road refuses it with that cause and writes nothing,
// as soon as the rebuilt shells are counted: the rest of the clean-up
// (faces turned, the mesh compacted) never runs.
TEST_F(Roads, VoxelRebuildThatSplitsAOnePieceModelIsRefused)
{
    brokenmesh::Mesh part =
        brokenmesh::blockPart({{0, 0, 0, 10, 10, 10}, {10, 4, 4, 20, 5, 5}, {20, 0, 0, 30, 10, 10}}, {1, 1, 1});
    part.vertices[brokenmesh::nearestVertex(part, {5, 5, 10})].z = -3;
    repairwire::Mesh m = fromBroken(part);
    ASSERT_GT(crossingPairs(m), 0u);
    repairwire::writeMesh(path("in.vmr"), m);
    const WorkerResult r = runWorker({path("in.vmr"), path("out.vmr"), "--voxel-mm", "2.5"});
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.out.contains("voxel_rebuilt=1")) << r.out.toStdString();
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Voxel rebuild split the model into 2 shells.")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("out.vmr")));
    const QString early = lineOf(r.out, "REPAIR_SHELLS_SPLIT");
    ASSERT_FALSE(early.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(early, "early"), 1);
    EXPECT_EQ(field(early, "components_after"), 2);
    EXPECT_TRUE(lineOf(r.out, "REPAIR_SHELLS").isEmpty()) << r.out.toStdString();
}

// Where mending a few local crossings fails (here the tip of a box's top
// pushed far out through its floor: filled, the gap keeps crossing or loses
// volume), the mesh road has no rebuild to fall back on and refuses with what
// its pass left, writing nothing.
TEST_F(Roads, MeshRoadRefusesCrossingsItCannotMend)
{
    repairwire::Mesh m = gridBox(10, 10);
    std::size_t moved = 0;
    for (std::size_t v = 0; v < m.positions.size() / 3; ++v)
        if (m.positions[3 * v] == 5 && m.positions[3 * v + 1] == 5 && m.positions[3 * v + 2] == 10) {
            m.positions[3 * v + 2] = -20;
            ++moved;
        }
    ASSERT_EQ(moved, 1u);
    const std::size_t crossing = crossingPairs(m);
    ASSERT_GT(crossing, 0u);
    ASSERT_LE(crossing, m.indices.size() / 3 / 20) << "few enough for the mending to try";
    repairwire::writeMesh(path("in.vmr"), m);
    const WorkerResult r = runWorker({path("in.vmr"), path("out.vmr"), "--mesh-only"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("Mesh repair left topology/intersection defects.\nLeft: "))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("intersecting triangle pairs")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out.vmr")));
}

// The library's watertight converter, as its C interface hands it out: a
// case that mending the surface repairs comes back closed and outward with
// its own triangles.
TEST_F(Roads, WatertightConverterMendsSurfaceDefects)
{
    halvane_init();
    for (const Case& c : cases()) {
        if (c.surfaceTriangles == 0)
            continue;
        SCOPED_TRACE(c.name);
        HalvaneMesh out{};
        ASSERT_EQ(halvane_watertight_mesh(c.mesh.positions.data(), c.mesh.positions.size() / 3, c.mesh.indices.data(),
                                          c.mesh.indices.size() / 3, &out),
                  0);
        repairwire::Mesh result;
        result.positions.assign(out.xyz, out.xyz + 3 * out.vertexCount);
        result.indices.assign(out.indices, out.indices + 3 * out.triangleCount);
        halvane_free_mesh(&out);
        judgeMesh(c, "watertight", result, true, surfaceTolerance(c), true);
    }
}

// The library's whole-file repair keeps a finished solid as it stands (its
// triangles, its cavities), turning only reversed faces, instead of
// re-meshing it on a fine voxel grid.
TEST_F(Roads, WholeFileRepairKeepsFinishedAndMendedSolids)
{
    halvane_init();
    for (const Case& c : cases()) {
        if (!c.finished)
            continue;
        SCOPED_TRACE(c.name);
        writeStl(c.mesh, path("in.stl").toStdString());
        ASSERT_EQ(halvane_repair(path("in.stl").toUtf8().constData(), path("out.stl").toUtf8().constData()), 0);
        judgeMesh(c, "halvane_repair", readStl(path("out.stl").toStdString()), true, 1e-6);
    }
    // What mending the surface repairs is returned so, not rebuilt. An STL
    // file cannot keep two shells that touch on an edge apart.
    for (const Case& c : cases()) {
        if (c.surfaceTriangles == 0 || c.shellsTouch)
            continue;
        SCOPED_TRACE(c.name);
        writeStl(c.mesh, path("in.stl").toStdString());
        ASSERT_EQ(halvane_repair(path("in.stl").toUtf8().constData(), path("out.stl").toUtf8().constData()), 0);
        judgeMesh(c, "halvane_repair", readStl(path("out.stl").toStdString()), true, surfaceTolerance(c), true);
    }
    // A stray triangle beside a closed box is dropped, not rebuilt into
    // slivers of its own.
    for (const Case& c : cases()) {
        if (std::string(c.name) != "stray triangle beside a box")
            continue;
        writeStl(c.mesh, path("in.stl").toStdString());
        ASSERT_EQ(halvane_repair(path("in.stl").toUtf8().constData(), path("out.stl").toUtf8().constData()), 0);
        const repairwire::Mesh out = readStl(path("out.stl").toStdString());
        EXPECT_EQ(out.indices.size(), 36u);
        EXPECT_EQ(factsOf(out).shells, 1u);
        EXPECT_NEAR(factsOf(out).volume, 1000, 1e-6);
        EXPECT_TRUE(factsOf(out).closedAndConsistent);
    }
}

// The in-process classic road as the model manager runs it, one command
// after another: each repair follows a fresh check of the mesh the previous
// one wrote back. What it leaves counts as repaired when a last check finds
// nothing left (open or shared edges, holes, inverted groups, crossing or
// overlapping faces; several shells are no defect); otherwise the road has
// refused, and the defects left are its reason.
struct ClassicOutcome {
    bool repaired = false;
    std::string left;
    repairwire::Mesh out;
};

ClassicOutcome classicRoad(const repairwire::Mesh& in)
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    for (std::size_t v = 0; v + 2 < in.positions.size(); v += 3)
        mesh->m_vertices.push_back({in.positions[v], in.positions[v + 1], in.positions[v + 2]});
    mesh->m_indices = in.indices;
    mesh->generateNormal();
    mesh->initRepair();
    brarepair::RepairModel model;
    bramesh::meshCheck_t last;
    auto check = [&] {
        last = bramesh::meshCheck_t{};
        model.clear();
        model.setMeshPtr(mesh, true);
        model.checkModel(last, 2, false, nullptr, nullptr, 0, 100);
    };
    const std::function<bool(brarepair::RepairModel&)> steps[] = {
        [](brarepair::RepairModel& m) { return m.repairShells(nullptr, nullptr); },
        [](brarepair::RepairModel& m) { return m.repairAllAntiNormals(nullptr, nullptr); },
        [](brarepair::RepairModel& m) { return m.repairStitch(nullptr, nullptr); },
        [](brarepair::RepairModel& m) { return m.repairAllHole(bramesh::HOLEFIX_ADVANCING_FRONT, nullptr, nullptr); },
        [](brarepair::RepairModel& m) { return m.repairIntersectFace(true, nullptr, nullptr); },
    };
    testing::internal::CaptureStdout();
    for (const auto& step : steps) {
        check();
        step(model);
    }
    check();
    testing::internal::GetCapturedStdout();

    ClassicOutcome outcome;
    const brarepair::ModelRepairImpl& impl = model.impl();
    std::size_t inverted = 0, crossing = 0;
    for (const auto& g : last.antiNormalFaces)
        inverted += g.size();
    for (const auto& perShell : last.intersectFaces)
        crossing += perShell.size();
    const std::pair<const char*, std::size_t> left[] = {
        {"open edges", impl.boundaryEdges.size()}, {"shared edges", impl.multiFaceEdges.size()},
        {"holes", last.holes.size()},              {"inverted faces", inverted},
        {"crossing faces", crossing},              {"overlapping faces", last.overlapFaces.size()},
    };
    for (const auto& [what, n] : left)
        if (n > 0)
            outcome.left += (outcome.left.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    outcome.repaired = outcome.left.empty();
    for (const auto& p : mesh->m_vertices)
        outcome.out.positions.insert(outcome.out.positions.end(), {p.x, p.y, p.z});
    for (std::size_t f = 0; f < mesh->m_indices.size() / 3; ++f)
        if (f >= mesh->m_faceFlags.size() || !mesh->m_faceFlags[f].test(bramesh::FACE_DELETED))
            outcome.out.indices.insert(outcome.out.indices.end(), mesh->m_indices.begin() + 3 * f,
                                       mesh->m_indices.begin() + 3 * f + 3);
    return outcome;
}

// The classic check sees defects inside one shell only, and judges winding
// by neighbours alone. It passes as repaired what it cannot see: a face wound
// against neighbours that meet it at right angles (a box built of two
// triangles per side), a shell inside out as a whole, a cavity wound like an
// outer wall, shells that touch or cross one another. Those cases stand here
// with that reason; every other case must come out as the intended solid.
TEST_F(Roads, ClassicRoadRepairsOrLeavesItsDefectsNamed)
{
    const char* const kAcrossRightAngles = "a reversed face between faces at right angles is not seen";
    const char* const kWholeShell = "a shell wound inside out as a whole is not seen";
    const char* const kBetweenShells = "shells touching or crossing one another are not seen";
    // The road stops short here, and its last check names what is left.
    const std::string kUnwelded = "corners that coincide without a shared index are not joined: seams stay open";
    const std::string kFinStrip = "a fin of several faces stays: its open outline is no hole the fill can close";
    const std::string kSeamRun = "a seam where a coarse face meets finer ones along whole edges stays open";
    const std::string kLeftOpen = "holes on a curved or folded rim, or whose corners are not welded, stay open";
    const std::string kCrossingsCut = "crossing faces are cut out and the gaps they leave stay open";
    // Per case: empty when the road repairs it, else why its result is not
    // the intended solid.
    const std::map<std::string, std::string> unseen = {
        {"clean box", ""},
        {"one flipped face", kAcrossRightAngles},
        {"flipped patch on a sphere", ""},
        {"inside-out box", kWholeShell},
        {"inside-out sphere", kWholeShell},
        {"hollow box keeps its cavity", ""},
        {"hollow box with an outward cavity", kWholeShell},
        {"island in a cavity", kWholeShell},
        {"hollow box with a T-junction", ""},
        {"hollow box with a duplicated face", ""},
        {"needle face", ""},
        {"one hole", ""},
        {"hole and flip", kAcrossRightAngles},
        {"T-junction", ""},
        {"rotated T-junction", ""},
        {"duplicated face", ""},
        {"three duplicated faces, one reversed", ""},
        {"zero-area needle along a split edge", ""},
        {"boxes sharing one edge", ""},
        {"boxes sharing one edge, welded by position", kBetweenShells},
        {"rotated boxes sharing one edge, welded by position", kBetweenShells},
        {"boxes sharing one corner, welded by position", kBetweenShells},
        {"rotated boxes sharing one corner, welded by position", kBetweenShells},
        {"holed sphere", kUnwelded},
        {"mixed surface defects", ""},
        {"stray triangle 20 mm away", ""},
        {"touching boxes", kBetweenShells},
        {"rotated touching boxes", kBetweenShells},
        {"stacked boxes", kBetweenShells},
        {"fin on a box edge", ""},
        {"two fins on one edge", ""},
        {"fin on a rotated box", ""},
        {"fin and a hole", ""},
        {"fin of two faces", kFinStrip},
        {"fin of three faces", kFinStrip},
        {"fin of three faces on a rotated box", kFinStrip},
        {"box standing on a larger box", kBetweenShells},
        {"box standing on a larger rotated box", kBetweenShells},
        {"crossing boxes", kBetweenShells},
        {"rebuild debris beside crossing boxes", kBetweenShells},
        {"stray triangle beside a box", ""},
        {"coarse top on fine sides", kSeamRun},
        {"rotated coarse top on fine sides", kSeamRun},
        {"rotated coarse top on fine sides far out", kSeamRun},
        {"rotated coarse top on fine sides 1 km out", kSeamRun},
        {"C-shaped hole around a tongue of surface", kLeftOpen},
        {"C-shaped hole on a sphere", ""},
        {"C-shaped hole beside repeated faces", kLeftOpen},
        {"scanned elephant with 147 holes", kLeftOpen},
        {"scanned cow crossing itself", kCrossingsCut},
        {"scanned cow crossing itself, with two holes and three repeated faces", kCrossingsCut},
        {"dent pushed through a plate's far side", kCrossingsCut},
        {"tiny bull with open eyes and a tail tuft", kLeftOpen},
        {"scanned elephant with holes round its folds", kLeftOpen},
        {"cylinder with 32-sided caps on a 48-sided wall", kLeftOpen},
        {"rotated cylinder with 32-sided caps on a 48-sided wall", kLeftOpen},
    };
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto expected = unseen.find(c.name);
        if (expected == unseen.end()) {
            ADD_FAILURE() << "no expectation for this case";
            continue;
        }
        const ClassicOutcome classic = classicRoad(c.mesh);
        if (expected->second == kUnwelded || expected->second == kFinStrip || expected->second == kSeamRun ||
            expected->second == kLeftOpen || expected->second == kCrossingsCut) {
            EXPECT_FALSE(classic.repaired) << "the classic road now repairs this case: " << expected->second;
            EXPECT_FALSE(classic.left.empty());
            continue;
        }
        // On every other case of the table the road's last check finds
        // nothing left; a road that stops short must name what it left.
        EXPECT_TRUE(classic.repaired) << classic.left;
        if (!classic.repaired)
            continue;
        if (expected->second.empty()) {
            judgeMesh(c, "classic", classic.out, true, surfaceTolerance(c));
        } else {
            const SolidFacts facts = factsOf(classic.out);
            const bool intended = facts.closedAndConsistent && facts.shells == c.shells &&
                                  std::abs(facts.volume - c.volume) <= 1e-4 * c.volume;
            EXPECT_FALSE(intended) << "the classic road now repairs this case: " << expected->second;
        }
    }
}

} // namespace

namespace {

// The generator's million-triangle torus with the defects the surface steps
// mend (holes, repeated faces, T-junction cracks, reversed faces and
// patches), one road per test so that each keeps its own time limit.
class LargeRoads : public Roads {
protected:
    void SetUp() override
    {
        Roads::SetUp();
        const brokenmesh::Mesh closed = brokenmesh::wavyTorus(1000000);
        brokenmesh::Manifest manifest;
        const unsigned defects = brokenmesh::Holes | brokenmesh::DuplicateFaces | brokenmesh::Cracks |
                                 brokenmesh::FlippedFaces | brokenmesh::FlippedPatches;
        const brokenmesh::Mesh broken = brokenmesh::breakMesh(closed, defects, brokenmesh::Options{}, manifest);
        ASSERT_GT(manifest.holes + manifest.duplicates + manifest.cracks, 0);
        const repairwire::Mesh whole = fromBroken(closed);
        large = Case{"1M torus with surface defects", fromBroken(broken), volumeOf(whole), 1, false, true,
                     closed.triangles.size(), false, 0, true};
    }

    Case large{"", {}, 0, 0, false, false};
};

TEST_F(LargeRoads, MeshOnlyWorkerMendsOnTheSurface)
{
    repairwire::writeMesh(path("in.vmr"), large.mesh);
    const WorkerResult r = runWorker({path("in.vmr"), path("out.vmr"), "--mesh-only"});
    EXPECT_TRUE(judge(large, "mesh-only", r, true, true).repaired) << r.err.toStdString();
}

TEST_F(LargeRoads, DefaultWorkerNeedsNoRebuild)
{
    repairwire::writeMesh(path("in.vmr"), large.mesh);
    const WorkerResult r = runWorker({path("in.vmr"), path("out.vmr")});
    EXPECT_TRUE(judge(large, "default", r, true).repaired) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("REPAIR_MESH_PASS status=0 finished=1"));
}

TEST_F(LargeRoads, WholeFileRepairMendsOnTheSurface)
{
    halvane_init();
    writeStl(large.mesh, path("in.stl").toStdString());
    ASSERT_EQ(halvane_repair(path("in.stl").toUtf8().constData(), path("out.stl").toUtf8().constData()), 0);
    judgeMesh(large, "halvane_repair", readStl(path("out.stl").toStdString()), true, 1e-4, true);
}

TEST_F(LargeRoads, WatertightConverterMendsOnTheSurface)
{
    halvane_init();
    HalvaneMesh out{};
    ASSERT_EQ(halvane_watertight_mesh(large.mesh.positions.data(), large.mesh.positions.size() / 3,
                                      large.mesh.indices.data(), large.mesh.indices.size() / 3, &out),
              0);
    repairwire::Mesh result;
    result.positions.assign(out.xyz, out.xyz + 3 * out.vertexCount);
    result.indices.assign(out.indices, out.indices + 3 * out.triangleCount);
    halvane_free_mesh(&out);
    judgeMesh(large, "watertight", result, true, 1e-4, true);
}

} // namespace
