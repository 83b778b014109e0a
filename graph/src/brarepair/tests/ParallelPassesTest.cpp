// The passes of the check that run on all cores against a plain reference:
// the faces read and the edges found against the walk one face after the
// other and a map of the edges, the grid's box query against every pair of
// boxes. Meshes are large enough for several blocks of each pass.

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CheckDigest.h"
#include "TestMeshes.h"
#include "brarepair/Intersect.h"
#include "brarepair/ModelRepairImpl.h"

namespace brarepair {
namespace {

using namespace test;
using bramesh::Vector3;

struct Soup
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
};

// A grid of 2 n^2 faces with specks planted at the given face positions,
// each followed (and one preceded) by faces on the speck's own corners:
// a needle along a grid edge (its short side merges), a tiny triangle (it
// collapses into its centre, which moves a corner), and faces that name the
// merged and moved corners before and after the speck.
Soup gridWithSpecks(int n, const std::vector<std::size_t>& at)
{
    Soup s;
    addGrid(s.v, s.t, n, 0.01f);
    std::vector<Tri> out;
    std::size_t next = 0;
    auto vertex = [&](Vector3 p) {
        s.v.push_back(p);
        return static_cast<std::uint32_t>(s.v.size() - 1);
    };
    for (std::size_t i = 0; i < s.t.size(); ++i) {
        if (next < at.size() && at[next] == i) {
            const Tri g = s.t[i];
            const Vector3 p = s.v[g[0]];
            // Needle: p, a point 2e-7 from p, and a far corner.
            const std::uint32_t near = vertex(p + Vector3(0.0f, 2e-7f, 0.0f));
            out.push_back({g[2], near, g[1]});
            out.push_back({g[0], near, g[1]});
            // Tiny triangle away from the grid, then faces on its corners.
            const Vector3 c = p + Vector3(0.003f, 0.003f, 0.005f);
            const std::uint32_t a = vertex(c), b = vertex(c + Vector3(3e-7f, 0.0f, 0.0f)),
                                d = vertex(c + Vector3(0.0f, 4e-7f, 0.0f));
            out.push_back({a, b, d});
            out.push_back({b, g[1], g[2]});
            out.push_back({d, g[2], near});
            out.push_back({a, g[0], g[1]});
            ++next;
        }
        out.push_back(s.t[i]);
    }
    s.t = std::move(out);
    return s;
}

// A grid of 2 n^2 faces in an order of its own.
Soup shuffledGrid(int n, unsigned seed)
{
    Soup grid;
    addGrid(grid.v, grid.t, n);
    std::mt19937 rng(seed);
    std::shuffle(grid.t.begin(), grid.t.end(), rng);
    return grid;
}

// Everything one check leaves, as a digest, the faces counted at init, the
// turned orientation groups and every face's flags.
struct Checked
{
    std::uint64_t digest = 0;
    int removed = 0;
    std::vector<std::vector<std::int32_t>> turned;
    std::vector<std::uint32_t> flags;
};

Checked checkedAs(const Soup& s, bool collapse, bool inTurn, bool recordWalk)
{
    auto mesh = makeMesh(s.v, s.t);
    RepairModel model;
    bramesh::meshCheck_t r;
    testing::internal::CaptureStdout();
    model.clear();
    model.impl().repairMesh.inTurn = inTurn;
    model.impl().orientationRecordWalk = recordWalk;
    model.setMeshPtr(mesh, collapse);
    Checked out;
    out.removed = model.impl().removedAtInit;
    model.checkModel(r, 0, false, nullptr, nullptr, 0, 100);
    const std::string lines = testing::internal::GetCapturedStdout();
    digest::Digest d;
    d.value(digest::checkDigest(r, model.impl(), *mesh));
    d.bytes(lines.data(), lines.find("get shells"));
    out.digest = d.get();
    out.turned = model.impl().antiNormalGroups;
    for (const Face& f : model.impl().repairMesh.faces)
        out.flags.push_back(f.flags);
    return out;
}

std::pair<std::uint64_t, int> checked(const Soup& s, bool collapse, bool inTurn)
{
    const Checked c = checkedAs(s, collapse, inTurn, false);
    return {c.digest, c.removed};
}

TEST(ParallelPasses, FacesReadOnAllCoresAsOneAfterTheOther)
{
    const int n = 110; // 24,200 grid faces: three blocks of the read
    const std::vector<std::vector<std::size_t>> plantings = {
        {}, {0}, {3}, {8191, 8192}, {5, 9000, 17000}, {24199}, {100, 101, 102, 16384},
    };
    for (const auto& at : plantings) {
        const Soup s = gridWithSpecks(n, at);
        for (bool collapse : {false, true}) {
            const auto reference = checked(s, collapse, true);
            const auto found = checked(s, collapse, false);
            std::string where;
            for (std::size_t a : at)
                where += std::to_string(a) + ' ';
            EXPECT_EQ(found.first, reference.first) << "specks at " << where << "collapse " << collapse;
            EXPECT_EQ(found.second, reference.second) << "specks at " << where << "collapse " << collapse;
            if (collapse && !at.empty()) {
                // Each needle merges and each tiny triangle collapses.
                EXPECT_GE(found.second, static_cast<int>(at.size())) << where;
            }
        }
    }
}

// Repeated faces (copies, reversed and turned corners, several copies of
// one face, copies before and after their original in file order) and the
// vertices' face lists, against the walk one face after the other, and the
// faces dropped against a count of the corner sets seen before.
TEST(ParallelPasses, RepeatedFacesDroppedOnAllCoresAsOneAfterTheOther)
{
    Soup grid = shuffledGrid(100, 5);
    const std::size_t base = grid.t.size();
    std::vector<Tri> out;
    for (std::size_t i = 0; i < base; ++i) {
        const Tri g = grid.t[i];
        if (i % 211 == 0)
            out.push_back({g[1], g[0], g[2]}); // reversed, before the original
        out.push_back(g);
        if (i % 89 == 0)
            out.push_back({g[1], g[2], g[0]});
        if (i % 307 == 0)
            for (int k = 0; k < 3; ++k)
                out.push_back({g[2], g[1], g[0]});
    }
    // A fan: many faces on one smallest corner, some of them repeated.
    grid.v.push_back(Vector3(-1.0f, -1.0f, 2.0f));
    const std::uint32_t hub = static_cast<std::uint32_t>(grid.v.size() - 1);
    for (std::uint32_t k = 0; k + 1 < 300; ++k) {
        out.push_back({hub, k, k + 1});
        if (k % 7 == 0)
            out.push_back({k + 1, hub, k});
    }
    grid.t = std::move(out);

    std::set<std::array<std::uint32_t, 3>> seen;
    int repeats = 0;
    for (Tri t : grid.t) {
        std::sort(t.begin(), t.end());
        repeats += seen.insert(t).second ? 0 : 1;
    }
    for (bool collapse : {false, true}) {
        const auto reference = checked(grid, collapse, true);
        const auto found = checked(grid, collapse, false);
        EXPECT_EQ(found.first, reference.first) << "collapse " << collapse;
        EXPECT_EQ(found.second, reference.second) << "collapse " << collapse;
        EXPECT_EQ(found.second, repeats) << "collapse " << collapse;
    }

    // Each vertex lists its live faces once, in ascending order.
    testing::internal::CaptureStdout();
    RepairMesh rm;
    rm.init(makeMesh(grid.v, grid.t), true);
    rm.createTopology();
    testing::internal::GetCapturedStdout();
    std::vector<std::vector<std::uint32_t>> expected(rm.vertices.size());
    for (std::size_t i = 0; i < rm.faces.size(); ++i)
        if (!rm.faces[i].isDeleted())
            for (std::int32_t v : rm.faces[i].vertex)
                expected[static_cast<std::size_t>(v)].push_back(static_cast<std::uint32_t>(i));
    for (std::size_t v = 0; v < rm.vertices.size(); ++v)
        ASSERT_EQ(std::vector<std::uint32_t>(rm.vertices[v].faces.begin(), rm.vertices[v].faces.end()), expected[v])
            << "vertex " << v;
}

// The mesh's per-corner neighbour lists, laid out on all cores block by
// block, against the lists made from each vertex's edges on their own: a
// grid of several blocks of vertices, with a hub on many faces (a list past
// the inline room), vertices on no face, and specks that merge corners.
TEST(ParallelPasses, CornerNeighbourListsAsEachVertexsEdges)
{
    Soup grid = gridWithSpecks(230, {5, 7000, 30000, 51000, 99000});
    grid.v.push_back(Vector3(-1.0f, -1.0f, 2.0f));
    const std::uint32_t hub = static_cast<std::uint32_t>(grid.v.size() - 1);
    for (std::uint32_t k = 0; k + 1 < 40; ++k)
        grid.t.push_back({hub, k, k + 1});
    for (int k = 0; k < 3; ++k)
        grid.v.push_back(Vector3(5.0f, 5.0f, static_cast<float>(k)));
    for (bool collapse : {false, true}) {
        auto mesh = makeMesh(grid.v, grid.t);
        RepairModel model;
        testing::internal::CaptureStdout();
        model.setMeshPtr(mesh, collapse);
        model.impl().createTopology();
        testing::internal::GetCapturedStdout();
        ModelRepairImpl& impl = model.impl();
        ASSERT_GT(impl.repairMesh.vertices.size(), 3u * 16384u);
        ASSERT_EQ(mesh->m_vertexAdjVertexs.size(), impl.repairMesh.faces.size());
        for (std::size_t i = 0; i < impl.repairMesh.faces.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                int vertex = -1;
                std::vector<unsigned> expected;
                ASSERT_TRUE(impl.getVertexAdjVertexs(static_cast<int>(i), k, vertex, expected));
                const bramesh::VertexAdjVertexs& rec = mesh->m_vertexAdjVertexs[i];
                ASSERT_EQ(rec.vertexIdx[k], vertex) << "collapse " << collapse << " face " << i << " corner " << k;
                ASSERT_EQ(rec.adjVertexs[k].toVector(), std::vector<std::uint32_t>(expected.begin(), expected.end()))
                    << "collapse " << collapse << " face " << i << " corner " << k;
            }
    }
}

// Edges against a map of vertex pairs: numbered as the faces first meet
// them (face by face, side by side), each listing its faces in ascending
// order, each face side naming its edge.
void expectEdgesAsAMapNumbersThem(const Soup& s, const char* what)
{
    testing::internal::CaptureStdout();
    RepairMesh rm;
    rm.init(makeMesh(s.v, s.t), true);
    rm.createTopology();
    testing::internal::GetCapturedStdout();
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> ids;
    std::vector<std::vector<std::uint32_t>> facesOf;
    std::vector<std::pair<std::int32_t, std::int32_t>> ends;
    for (std::size_t i = 0; i < rm.faces.size(); ++i) {
        const Face& f = rm.faces[i];
        if (f.isDeleted())
            continue;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = f.vertex[k], b = f.vertex[(k + 1) % 3];
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto [it, fresh] = ids.emplace(key, static_cast<std::int32_t>(facesOf.size()));
            if (fresh) {
                facesOf.emplace_back();
                ends.push_back(key);
            }
            facesOf[static_cast<std::size_t>(it->second)].push_back(static_cast<std::uint32_t>(i));
            ASSERT_EQ(f.edge[k], it->second) << what << ": face " << i << " side " << k;
        }
    }
    ASSERT_EQ(rm.edges.size(), facesOf.size()) << what;
    for (std::size_t e = 0; e < rm.edges.size(); ++e) {
        const Edge& edge = rm.edges[e];
        EXPECT_EQ(edge.id, static_cast<std::int32_t>(e)) << what;
        EXPECT_EQ(edge.vMin, ends[e].first) << what;
        EXPECT_EQ(edge.vMax, ends[e].second) << what;
        EXPECT_EQ(std::vector<std::uint32_t>(edge.faces.begin(), edge.faces.end()), facesOf[e]) << what << ": edge " << e;
    }
}

TEST(ParallelPasses, EdgesAsAMapNumbersThem)
{
    // A grid in shuffled face order, with fins (a third and fourth face on
    // grid edges), repeated and reversed faces, and specks.
    Soup grid = shuffledGrid(90, 7);
    const std::size_t base = grid.t.size();
    for (std::size_t i = 0; i < base; i += 97) {
        const Tri g = grid.t[i];
        grid.v.push_back(grid.v[g[0]] + Vector3(0.0f, 0.0f, 1.0f));
        const std::uint32_t top = static_cast<std::uint32_t>(grid.v.size() - 1);
        grid.t.push_back({g[0], g[1], top});
        grid.t.push_back({g[1], g[0], top});
        if (i % 3 == 0)
            grid.t.push_back(g);
        if (i % 5 == 0)
            grid.t.push_back({g[2], g[1], g[0]});
    }
    expectEdgesAsAMapNumbersThem(grid, "grid with fins and repeats");

    Soup spheres;
    addSphere(spheres.v, spheres.t, 60, 120);
    addCube(spheres.v, spheres.t, Vector3(3.0f, 0.0f, 0.0f));
    addSphere(spheres.v, spheres.t, 40, 80, 0.5f, Vector3(0.0f, 3.0f, 0.0f));
    expectEdgesAsAMapNumbersThem(spheres, "spheres and a cube");

    expectEdgesAsAMapNumbersThem(gridWithSpecks(100, {0, 9000, 19999}), "grid with specks");
}

// Every face the grid's box query returns against every pair of boxes that
// meet: each once, none missing, on a soup of faces of many sizes.
TEST(ParallelPasses, BoxQueryFindsEveryMeetingBoxOnce)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-5.0f, 5.0f);
    std::uniform_real_distribution<float> size(0.0f, 1.0f);
    Points points;
    std::vector<Face> faces;
    for (int i = 0; i < 3000; ++i) {
        const Vector3 c(pos(rng), pos(rng), pos(rng) * 0.2f);
        const float s = i % 50 == 0 ? 4.0f : size(rng) * size(rng);
        points.push_back(c);
        points.push_back(c + Vector3(s, 0.0f, 0.0f));
        points.push_back(c + Vector3(0.0f, s * 0.5f, s));
    }
    for (int i = 0; i < 3000; ++i)
        faces.emplace_back(&points, 3 * i, 3 * i + 1, 3 * i + 2);
    faces[17].flags |= kDeleted;
    SpatialHashTable table;
    table.Set(faces, Box3{});
    auto meets = [](const Face& a, const Face& b) {
        return a.bboxMax.x >= b.bboxMin.x && b.bboxMax.x >= a.bboxMin.x && a.bboxMax.y >= b.bboxMin.y &&
               b.bboxMax.y >= a.bboxMin.y && a.bboxMax.z >= b.bboxMin.z && b.bboxMax.z >= a.bboxMin.z;
    };
    for (std::size_t i = 0; i < faces.size(); i += 7) {
        std::multiset<std::size_t> found;
        table.forEachInBox(Box3(faces[i].bboxMin, faces[i].bboxMax),
                           [&](Face* f) { found.insert(static_cast<std::size_t>(f - faces.data())); });
        std::multiset<std::size_t> expected;
        for (std::size_t j = 0; j < faces.size(); ++j)
            if (!faces[j].isDeleted() && meets(faces[i], faces[j]))
                expected.insert(j);
        ASSERT_EQ(found, expected) << "face " << i;
        // Faces before `from` are passed over.
        std::multiset<std::size_t> after;
        table.forEachInBox(Box3(faces[i].bboxMin, faces[i].bboxMax),
                           [&](Face* f) { after.insert(static_cast<std::size_t>(f - faces.data())); }, &faces[i]);
        std::multiset<std::size_t> expectedAfter;
        for (std::size_t j : expected)
            if (j >= i)
                expectedAfter.insert(j);
        ASSERT_EQ(after, expectedAfter) << "face " << i;
    }
}

// The pass over the cells against the query of each face: the same pairs,
// each once, in the order the lower face's query returns its partners once
// they are sorted by cell and partner, and against every pair of boxes that
// meet. Two soups: one spread out, and one crowded into a corner of its
// grid (the spread faces set the grid), so that cells hold tens of faces,
// many of them touching exactly on a bound. Each with the boxes tested
// four at a time and, where the processor can, eight.
class PairsCellByCell : public ::testing::TestWithParam<std::tuple<bool, bool>>
{
protected:
    void TearDown() override { SpatialHashTable::s_widePairs = true; }
};

TEST_P(PairsCellByCell, AreEachFacesQuery)
{
    const bool crowded = std::get<0>(GetParam());
    SpatialHashTable::s_widePairs = std::get<1>(GetParam());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-3.0f, 3.0f);
    std::uniform_real_distribution<float> size(0.0f, 1.0f);
    std::uniform_int_distribution<int> step(0, 7);
    Points points;
    std::vector<Face> faces;
    for (int i = 0; i < 2500; ++i) {
        // Some boxes flat on an axis, some spanning many cells, some on
        // cell borders (lattice corners).
        Vector3 c(pos(rng), pos(rng), pos(rng));
        float s = i % 40 == 0 ? 3.0f : size(rng) * size(rng);
        if (i % 3 == 0)
            c = Vector3(std::round(c.x * 4.0f) / 4.0f, std::round(c.y * 4.0f) / 4.0f, std::round(c.z * 4.0f) / 4.0f);
        if (crowded && i % 10 != 0) {
            // On a lattice of eighths in a unit cube: corners shared exactly.
            c = Vector3(step(rng) / 8.0f, step(rng) / 8.0f, step(rng) / 8.0f);
            s = (1 + step(rng)) / 8.0f;
        }
        points.push_back(c);
        points.push_back(c + Vector3(s, i % 4 == 1 ? 0.0f : s * 0.3f, 0.0f));
        points.push_back(c + Vector3(0.0f, s * 0.5f, i % 5 == 2 ? 0.0f : s));
        faces.emplace_back(&points, 3 * i, 3 * i + 1, 3 * i + 2);
    }
    faces[3].flags |= kDeleted;
    faces[1000].flags |= kDeleted;
    SpatialHashTable table;
    table.Set(faces, Box3{});
    ASSERT_TRUE(table.flatOnly());
    std::vector<std::vector<std::pair<std::size_t, std::uint32_t>>> byCells(faces.size());
    table.forEachPairInCells(0, table.cellCount(), [&](std::uint32_t a, std::uint32_t b, std::size_t cell) {
        ASSERT_LT(a, b);
        byCells[a].emplace_back(cell, b);
    });
    auto meets = [](const Face& a, const Face& b) {
        return a.bboxMax.x >= b.bboxMin.x && b.bboxMax.x >= a.bboxMin.x && a.bboxMax.y >= b.bboxMin.y &&
               b.bboxMax.y >= a.bboxMin.y && a.bboxMax.z >= b.bboxMin.z && b.bboxMax.z >= a.bboxMin.z;
    };
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(table.placed(i), !faces[i].isDeleted()) << "face " << i;
        std::vector<std::uint32_t> queried;
        table.forEachInBox(Box3(faces[i].bboxMin, faces[i].bboxMax), [&](Face* f) {
            if (f != &faces[i])
                queried.push_back(static_cast<std::uint32_t>(f - faces.data()));
        }, &faces[i]);
        if (faces[i].isDeleted())
            queried.clear(); // a deleted face's box still asks; it never does in the check
        std::sort(byCells[i].begin(), byCells[i].end());
        std::vector<std::uint32_t> paired;
        for (const auto& p : byCells[i])
            paired.push_back(p.second);
        ASSERT_EQ(paired, queried) << "face " << i;
        std::vector<std::uint32_t> expected;
        for (std::size_t j = i + 1; j < faces.size() && !faces[i].isDeleted(); ++j)
            if (!faces[j].isDeleted() && meets(faces[i], faces[j]))
                expected.push_back(static_cast<std::uint32_t>(j));
        std::sort(paired.begin(), paired.end());
        ASSERT_EQ(paired, expected) << "face " << i;
        pairs += paired.size();
    }
    EXPECT_GT(pairs, faces.size()) << "the soup has pairs to find";

    // With groups and faces that take no pairs as the lower one: exactly the
    // pairs above of one group whose lower face takes them, at their cells.
    auto groupOf = [](std::uint32_t f) { return static_cast<std::int32_t>(f % 7 == 0 ? 1 : f % 3); };
    auto takes = [](std::uint32_t f) { return f % 5 != 2; };
    std::vector<std::vector<std::pair<std::size_t, std::uint32_t>>> filtered(faces.size());
    table.forEachPairInCells(
        0, table.cellCount(),
        [&](std::uint32_t a, std::uint32_t b, std::size_t cell) {
            ASSERT_LT(a, b);
            filtered[a].emplace_back(cell, b);
        },
        groupOf, takes);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        std::vector<std::pair<std::size_t, std::uint32_t>> expected;
        for (const auto& p : byCells[i])
            if (takes(static_cast<std::uint32_t>(i)) && groupOf(static_cast<std::uint32_t>(i)) == groupOf(p.second))
                expected.push_back(p);
        std::sort(filtered[i].begin(), filtered[i].end());
        ASSERT_EQ(filtered[i], expected) << "face " << i;
        kept += expected.size();
    }
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, pairs);
}

INSTANTIATE_TEST_SUITE_P(ParallelPasses, PairsCellByCell, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& p) {
                             return std::string(std::get<0>(p.param) ? "Crowded" : "Spread") +
                                    (std::get<1>(p.param) ? "Wide" : "Narrow");
                         });

// One connected sheet, an n x n grid whose corners are moved by up to two
// grid steps on a coarse lattice, so that it folds through itself: pairs
// that share a corner or an edge, touch at a place two corners share, lie in
// one plane (a flat band) and overlap, cross, have no area (three corners in
// a row); then repeats of faces (either way round) and long faces between
// far corners, which span many cells.
Soup foldedSheet(unsigned seed, int n)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> jitter(-2, 2), height(0, 2);
    Soup s;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const int z = j < n / 3 ? 0 : height(rng);
            s.v.push_back(Vector3(0.5f * static_cast<float>(2 * i + jitter(rng)),
                                  0.5f * static_cast<float>(2 * j + jitter(rng)), 0.5f * static_cast<float>(z)));
        }
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            s.t.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            s.t.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    const std::size_t grid = s.t.size();
    std::uniform_int_distribution<std::size_t> face(0, grid - 1);
    std::uniform_int_distribution<int> corner(0, n);
    for (std::size_t k = 0; k < grid / 20; ++k) {
        const Tri r = s.t[face(rng)];
        s.t.push_back(k % 2 ? Tri{r[0], r[2], r[1]} : r);
    }
    for (std::size_t k = 0; k < grid / 50; ++k) {
        const Tri r = s.t[face(rng)];
        s.t.push_back({r[0], r[1], at(corner(rng), corner(rng))});
    }
    return s;
}

// The check's intersecting and overlapping faces against a walk with the
// grid's query one face after the other (lists, their order, flags) and
// against every pair of faces put to the face-against-face routine.
TEST(ParallelPasses, IntersectingFacesAgainstEveryPair)
{
    struct Case
    {
        const char* name;
        Soup soup;
        bool collapse;
    };
    std::vector<Case> cases;
    cases.push_back({"folded sheet", foldedSheet(1, 30), true});
    cases.push_back({"folded sheet, no collapse", foldedSheet(2, 30), false});
    cases.push_back({"larger folded sheet", foldedSheet(3, 60), true});
    {
        Soup s;
        addSphere(s.v, s.t, 40, 80);
        addSphere(s.v, s.t, 30, 60, 0.6f, Vector3(0.7f, 0.0f, 0.0f)); // two shells crossing
        addGrid(s.v, s.t, 30, 0.05f);                                  // a sheet through both
        const Soup lattice = foldedSheet(4, 12);
        const std::uint32_t base = static_cast<std::uint32_t>(s.v.size());
        for (const Vector3& p : lattice.v)
            s.v.push_back(p * 0.3f - Vector3(0.9f, 0.9f, 0.9f));
        for (const Tri& t : lattice.t)
            s.t.push_back({base + t[0], base + t[1], base + t[2]});
        cases.push_back({"shells, a grid and a folded sheet", s, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelRepairImpl impl;
        testing::internal::CaptureStdout();
        impl.setMeshPtr(makeMesh(c.soup.v, c.soup.t), c.collapse);
        impl.createTopology();
        impl.checkShells();
        impl.checkIntersectFaces();
        testing::internal::GetCapturedStdout();
        std::vector<Face>& faces = impl.repairMesh.faces;
        auto processed = [&](const Face& F) {
            return !F.isDeleted() && !(F.shellId >= 0 && static_cast<std::size_t>(F.shellId) < impl.shells.size() &&
                                       impl.shells[static_cast<std::size_t>(F.shellId)].faceCount == 1);
        };
        // The walk: each face's query in turn, the lists filled as it goes.
        SpatialHashTable table;
        table.Set(faces, Box3{});
        std::vector<std::vector<std::int32_t>> inter(faces.size());
        std::vector<std::vector<std::uint32_t>> over(faces.size());
        std::vector<std::int32_t> interIds, overIds;
        std::set<std::pair<std::size_t, std::size_t>> walked;
        auto add = [](auto& list, auto v) {
            if (std::find(list.begin(), list.end(), v) == list.end())
                list.push_back(v);
        };
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const Face& F = faces[i];
            if (!processed(F)) {
                EXPECT_EQ(F.flags & (kVisited | kFaceTested), 0u) << "face " << i;
                continue;
            }
            bool self = false;
            const FaceAgainstFaces routine(F, true);
            table.forEachInBox(Box3(F.bboxMin, F.bboxMax), [&](Face* C) {
                const std::size_t k = static_cast<std::size_t>(C - faces.data());
                if (k == i)
                    self = true;
                if (k <= i || C->shellId != F.shellId)
                    return;
                bool coplanar = false;
                if (!routine.test(*C, coplanar))
                    return;
                walked.insert({i, k});
                if (coplanar && F.normal.dot(C->normal) > 0.0f) {
                    add(over[i], static_cast<std::uint32_t>(C->id));
                    add(over[k], static_cast<std::uint32_t>(F.id));
                }
                add(inter[i], C->id);
                add(inter[k], F.id);
            }, &F);
            EXPECT_EQ(F.flags & (kVisited | kFaceTested), kFaceTested | (self ? kVisited : 0u)) << "face " << i;
            if (!inter[i].empty())
                interIds.push_back(static_cast<std::int32_t>(i));
            if (!over[i].empty())
                overIds.push_back(static_cast<std::int32_t>(i));
        }
        for (std::size_t i = 0; i < faces.size(); ++i) {
            ASSERT_EQ(std::vector<std::int32_t>(faces[i].intersectFaces.begin(), faces[i].intersectFaces.end()), inter[i])
                << "face " << i;
            ASSERT_EQ(std::vector<std::uint32_t>(faces[i].overlapFaces.begin(), faces[i].overlapFaces.end()), over[i])
                << "face " << i;
        }
        EXPECT_EQ(impl.intersectFaceIds, interIds);
        EXPECT_EQ(impl.overlapFaceIds, overIds);
        // Every pair, without the grid: boxes that meet, the routine.
        std::set<std::pair<std::size_t, std::size_t>> everyPair;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const Face& F = faces[i];
            if (!processed(F))
                continue;
            const FaceAgainstFaces routine(F, true);
            for (std::size_t k = i + 1; k < faces.size(); ++k) {
                const Face& C = faces[k];
                if (C.isDeleted() || C.shellId != F.shellId || !(F.bboxMax.x >= C.bboxMin.x && C.bboxMax.x >= F.bboxMin.x &&
                                                                 F.bboxMax.y >= C.bboxMin.y && C.bboxMax.y >= F.bboxMin.y &&
                                                                 F.bboxMax.z >= C.bboxMin.z && C.bboxMax.z >= F.bboxMin.z))
                    continue;
                bool coplanar = false;
                if (routine.test(C, coplanar))
                    everyPair.insert({i, k});
            }
        }
        EXPECT_EQ(walked, everyPair);
        EXPECT_GT(interIds.size(), 10u) << "the case has intersections to find";
        EXPECT_FALSE(overIds.empty()) << "the case has overlaps to find";
    }
}

// A shell's boundary edges found block by block on all cores against the
// walk in turn and an independent count: a grid of several blocks of faces,
// in an order of its own, with holes cut at block seams and fins on inner
// edges (three faces in two shells: a boundary edge of both).
TEST(ParallelPasses, ShellBoundaryOnAllCoresAsTheWalkInTurn)
{
    Soup s = shuffledGrid(190, 7); // 72,200 faces: five blocks of the search
    const std::size_t gridFaces = s.t.size();
    // Holes: runs of faces dropped at and across block seams.
    std::vector<Tri> kept;
    for (std::size_t i = 0; i < gridFaces; ++i) {
        const bool cut = (i >= 16380 && i < 16390) || (i >= 40000 && i < 40003) || i == 65535 || i == 70000;
        if (!cut)
            kept.push_back(s.t[i]);
    }
    // Fins: a face up from an inner edge of the grid.
    for (std::size_t i : {100u, 30000u, 50001u}) {
        const Tri g = kept[i];
        s.v.push_back(s.v[g[0]] + Vector3(0.0f, 0.0f, 1.0f));
        kept.push_back({g[1], g[0], static_cast<std::uint32_t>(s.v.size() - 1)});
    }
    s.t = std::move(kept);

    for (bool collapse : {false, true})
        EXPECT_EQ(checked(s, collapse, false).first, checked(s, collapse, true).first) << "collapse " << collapse;

    auto mesh = makeMesh(s.v, s.t);
    RepairModel model;
    bramesh::meshCheck_t r;
    testing::internal::CaptureStdout();
    model.setMeshPtr(mesh, false);
    model.checkModel(r, 0, false, nullptr, nullptr, 0, 100);
    testing::internal::GetCapturedStdout();
    ModelRepairImpl& impl = model.impl();
    ASSERT_GE(impl.shells.size(), 2u);
    ASSERT_GE(impl.shells[0].faces.size(), 65536u) << "the large shell takes the search on all cores";
    // Independently: the edges with exactly one face in the shell, each in
    // the order the shell's faces first meet it.
    auto& rm = impl.repairMesh;
    auto expectedBoundary = [&] {
        std::vector<std::uint32_t> expected;
        std::set<std::uint32_t> met;
        for (std::int32_t fid : impl.shells[0].faces)
            for (std::int32_t e : rm.faces[static_cast<std::size_t>(fid)].edge) {
                const auto& faces = rm.edges[static_cast<std::size_t>(e)].faces;
                const auto inShell = std::count_if(faces.begin(), faces.end(), [&](std::uint32_t g) {
                    return rm.faces[g].shellId == impl.shells[0].index;
                });
                if (inShell == 1 && met.insert(static_cast<std::uint32_t>(e)).second)
                    expected.push_back(static_cast<std::uint32_t>(e));
            }
        return expected;
    };
    std::vector<std::uint32_t> found;
    impl.getShellBoundaryEdge(0, found);
    EXPECT_EQ(found, expectedBoundary());
    // The outer rim, the holes' rims and the fins' edges.
    EXPECT_GT(found.size(), 4u * 190u);

    // Two neighbours listed in the shell but marked as two other shells':
    // their shared side, on the boundary of each one's own shell, is not on
    // this shell's.
    Face& stray = rm.faces[static_cast<std::size_t>(impl.shells[0].faces[30000])];
    const auto& across = rm.edges[static_cast<std::size_t>(stray.edge[0])].faces;
    ASSERT_EQ(across.size(), 2u);
    Face& next = rm.faces[across[0] == static_cast<std::uint32_t>(stray.id) ? across[1] : across[0]];
    const std::int32_t strayShell = stray.shellId, nextShell = next.shellId;
    stray.shellId = impl.shells[1].index;
    next.shellId = 1000;
    impl.getShellBoundaryEdge(0, found);
    EXPECT_EQ(found, expectedBoundary());
    stray.shellId = strayShell;
    next.shellId = nextShell;

    // A side naming an edge that is not there throws, as the walk in turn
    // always has, wherever in the shell it is met.
    const std::int32_t edge = stray.edge[1];
    stray.edge[1] = static_cast<std::int32_t>(rm.edges.size());
    EXPECT_THROW(impl.getShellBoundaryEdge(0, found), std::out_of_range);
    stray.edge[1] = edge;
}

// The orientation walk fills again the table the shell walk leaves it: faces
// deleted between the two (the face count unchanged) must not be reached
// through the shell walk's links. The groups and marks against the walk
// from the face records.
TEST(ParallelPasses, OrientationWalkFillsTheShellWalksTableAgain)
{
    Soup s;
    addSphere(s.v, s.t, 60, 120);
    addCube(s.v, s.t, Vector3(3.0f, 0.0f, 0.0f));
    // Two bands of the sphere turned inside out.
    for (std::size_t i = 1200; i < 1800; ++i)
        std::swap(s.t[i][1], s.t[i][2]);
    for (std::size_t i = 7000; i < 7300; ++i)
        std::swap(s.t[i][1], s.t[i][2]);
    std::vector<std::vector<std::int32_t>> groups[2];
    std::vector<std::uint32_t> flags[2];
    for (int recordWalk : {0, 1}) {
        RepairModel model;
        testing::internal::CaptureStdout();
        model.clear();
        ModelRepairImpl& impl = model.impl();
        impl.orientationRecordWalk = recordWalk == 1;
        model.setMeshPtr(makeMesh(s.v, s.t), true);
        impl.createTopology();
        impl.markEdgeDefects();
        impl.checkShells();
        // Faces inside each band and across its borders.
        for (unsigned id : {1300u, 1301u, 1799u, 1800u, 7150u, 5000u})
            impl.repairMesh.deleteFace(id);
        impl.checkNormal();
        testing::internal::GetCapturedStdout();
        groups[recordWalk] = impl.antiNormalGroups;
        for (const Face& f : impl.repairMesh.faces)
            flags[recordWalk].push_back(f.flags);
        for (const auto& g : groups[recordWalk])
            for (std::int32_t id : g)
                EXPECT_FALSE(impl.repairMesh.faces[static_cast<std::size_t>(id)].isDeleted()) << "face " << id;
    }
    EXPECT_FALSE(groups[0].empty());
    EXPECT_EQ(groups[0], groups[1]);
    EXPECT_EQ(flags[0], flags[1]);
}

// The orientation check skips the walk where the links are the shell walk's
// own (every group a whole shell), and walks every group but the largest
// where the groups are found apart: what it leaves (groups, marks, the whole
// check's records) against the walk from the face records, on meshes where
// each way holds and where it does not (groups of one size, groups by the
// hundred, faces joined only by the record walk).
TEST(ParallelPasses, OrientationAsTheWalkFromTheRecords)
{
    struct Case
    {
        const char* what;
        Soup soup;
        bool turns; // the walk turns a group
    };
    std::vector<Case> cases;
    {
        Soup s; // three clean shells, one of them large
        addSphere(s.v, s.t, 60, 120);
        addCube(s.v, s.t, Vector3(3.0f, 0.0f, 0.0f));
        addSphere(s.v, s.t, 8, 16, 0.5f, Vector3(0.0f, 3.0f, 0.0f));
        cases.push_back({"clean shells", s, false});
        for (std::size_t i = 1200; i < 1800; ++i)
            std::swap(s.t[i][1], s.t[i][2]);
        cases.push_back({"a band turned inside out", s, true});
        // Flaps on two edges (faces of three-face edges take the record
        // walk), one of them inside a turned patch.
        for (std::size_t at : {std::size_t(1500), std::size_t(4000)}) {
            const Tri f = s.t[at];
            s.v.push_back(s.v[f[0]] * 1.2f);
            s.t.push_back({f[1], f[0], static_cast<std::uint32_t>(s.v.size() - 1)});
        }
        for (std::size_t i = 5000; i < 5040; ++i)
            std::swap(s.t[i][1], s.t[i][2]);
        cases.push_back({"flaps and turned patches", s, true});
        // Every fifth face turned: groups by the hundred.
        for (std::size_t i = 0; i < s.t.size(); i += 5)
            std::swap(s.t[i][1], s.t[i][2]);
        cases.push_back({"faces turned throughout", s, true});
    }
    {
        // Two turned faces whose only link is an edge they share with a
        // flap: the record walk joins them.
        Soup s;
        addSphere(s.v, s.t, 60, 120);
        const Tri a = s.t[3000];
        std::size_t b = 0;
        for (std::size_t j = 0; j < s.t.size(); ++j) {
            const Tri& t = s.t[j];
            const bool hasA0 = t[0] == a[0] || t[1] == a[0] || t[2] == a[0];
            const bool hasA1 = t[0] == a[1] || t[1] == a[1] || t[2] == a[1];
            if (j != 3000 && hasA0 && hasA1)
                b = j;
        }
        ASSERT_NE(b, 0u);
        for (std::size_t j : {std::size_t(3000), b})
            std::swap(s.t[j][1], s.t[j][2]);
        s.v.push_back((s.v[a[0]] + s.v[a[1]]) * 0.5f * 1.1f);
        s.t.push_back({a[0], a[1], static_cast<std::uint32_t>(s.v.size() - 1)});
        cases.push_back({"two turned faces joined by a flap's edge", s, true});
    }
    {
        Soup s; // one half turned: two groups of one size
        addSphere(s.v, s.t, 40, 80);
        for (std::size_t i = 0; i < s.t.size() / 2; ++i)
            std::swap(s.t[i][1], s.t[i][2]);
        cases.push_back({"half turned", s, true});
    }
    {
        Soup s; // two cubes on one edge: the shells part there
        addCube(s.v, s.t);
        addCube(s.v, s.t, Vector3(1.0f, 1.0f, 0.0f));
        cases.push_back({"cubes on one edge", s, false});
    }
    {
        // A sheet folded sharply back on itself, its faces all one way
        // round: one shell, two orientation groups.
        Soup s;
        addGrid(s.v, s.t, 20, 0.1f);
        for (Vector3& p : s.v)
            if (p.x > 1.0f)
                p = Vector3(1.0f - (p.x - 1.0f) * std::cos(0.1f), p.y, (p.x - 1.0f) * std::sin(0.1f));
        cases.push_back({"a sheet folded back", s, false});
    }
    cases.push_back({"repeats and long faces", foldedSheet(7, 60), false});
    for (const Case& c : cases) {
        const Checked found = checkedAs(c.soup, true, false, false);
        const Checked walked = checkedAs(c.soup, true, false, true);
        EXPECT_EQ(found.turned, walked.turned) << c.what;
        EXPECT_EQ(found.flags, walked.flags) << c.what;
        EXPECT_EQ(found.digest, walked.digest) << c.what;
        if (c.turns) {
            EXPECT_FALSE(walked.turned.empty()) << c.what;
        }
    }
}

} // namespace
} // namespace brarepair
