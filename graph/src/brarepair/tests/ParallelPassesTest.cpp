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

// Everything one check leaves, as a digest, and the faces counted at init.
std::pair<std::uint64_t, int> checked(const Soup& s, bool collapse, bool inTurn)
{
    auto mesh = makeMesh(s.v, s.t);
    RepairModel model;
    bramesh::meshCheck_t r;
    testing::internal::CaptureStdout();
    model.clear();
    model.impl().repairMesh.inTurn = inTurn;
    model.setMeshPtr(mesh, collapse);
    const int removed = model.impl().removedAtInit;
    model.checkModel(r, 0, false, nullptr, nullptr, 0, 100);
    const std::string lines = testing::internal::GetCapturedStdout();
    digest::Digest d;
    d.value(digest::checkDigest(r, model.impl(), *mesh));
    d.bytes(lines.data(), lines.find("get shells"));
    return {d.get(), removed};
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

} // namespace
} // namespace brarepair
