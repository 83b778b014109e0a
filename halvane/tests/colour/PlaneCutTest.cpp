/*
 * Cuts small block-shaped meshes with horizontal planes and checks the result by topology, volume
 * and loop area, not by exact triangles. CellMesh builds the input from a text map, and sections
 * runs the split, the loop linking and the nesting one after the other so that loops and parts can
 * be looked at. PlaneCut::cutMesh is then tested as a whole: its two halves must be closed and
 * their volumes must match the height of the plane. The remaining tests cover a plane that misses,
 * empty input, progress values and the point hash.
 */
#include "PlaneCut.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

using graph::cut_vec3_t;

// Closed mesh of the union of unit cells (z from 0 to `layers`), faces
// where an occupied cell meets an empty one, outward, shared corners.
struct CellMesh {
    std::vector<cut_vec3_t> vexs;
    std::vector<std::int32_t> indexs;

    CellMesh(const std::vector<std::string>& rows, int layers)
    {
        // A sorted set gives the same cell order, and so the same vertex and triangle order, on
        // every run. Cells that touch only along an edge would put four faces on that edge, which
        // closedAndConsistent does not accept; the maps in these tests avoid it.
        std::set<std::array<int, 3>> cells;
        for (int y = 0; y < int(rows.size()); ++y) {
            for (int x = 0; x < int(rows[y].size()); ++x) {
                if (rows[y][x] == '#') {
                    for (int z = 0; z < layers; ++z) {
                        cells.insert({x, y, z});
                    }
                }
            }
        }
        std::map<std::array<int, 3>, std::int32_t> ids;
        // Gives each lattice corner one index, however many faces use it. The next free index is
        // the current size of vexs, so the vertex must be pushed exactly when the corner is new. A
        // single cell ends up with 8 vertices, not 24.
        const auto id = [&](std::array<int, 3> p) {
            const auto [it, added] = ids.emplace(p, std::int32_t(vexs.size()));
            if (added) {
                vexs.push_back(cut_vec3_t{float(p[0]), float(p[1]), float(p[2])});
            }
            return it->second;
        };
        for (const auto& c : cells) {
            for (int a = 0; a < 3; ++a) {
                for (const int s : {-1, 1}) {
                    std::array<int, 3> n = c;
                    n[a] += s;
                    if (cells.count(n)) {
                        continue;
                    }
                    // Taking u and v in cyclic order after a makes u cross v point along +a. The
                    // square p0, p1, p2, p3 is therefore counterclockwise seen from the +a side.
                    const int u = (a + 1) % 3, v = (a + 2) % 3;
                    std::array<int, 3> p0 = c;
                    if (s > 0) {
                        p0[a] += 1;
                    }
                    std::array<int, 3> p1 = p0, p2 = p0, p3 = p0;
                    p1[u] += 1;
                    p2[u] += 1;
                    p2[v] += 1;
                    p3[v] += 1;
                    const std::int32_t i0 = id(p0), i1 = id(p1), i2 = id(p2), i3 = id(p3);
                    // The face on the low side must look the other way, so both of its triangles
                    // swap their last two corners.
                    if (s > 0) {
                        indexs.insert(indexs.end(), {i0, i1, i2, i0, i2, i3});
                    } else {
                        indexs.insert(indexs.end(), {i0, i2, i1, i0, i3, i2});
                    }
                }
            }
        }
    }

    // The view only points into the two vectors, so the CellMesh must outlive it and must not
    // change meanwhile. The second count is in triangles: a single cell has 36 indices and reports
    // 12.
    graph::cut_in_mesh_t view() const
    {
        return graph::cut_in_mesh_t{std::uint32_t(vexs.size()), std::uint32_t(indexs.size() / 3), vexs.data(),
            indexs.data()};
    }
};

// Every undirected edge used by exactly two triangles, in opposite
// directions.
bool closedAndConsistent(const graph::cut_out_mesh_t& m)
{
    // Counts each edge by direction. A count of 2 means a doubled or flipped triangle, and a
    // missing reverse edge means a hole. A mesh without triangles passes.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::size_t t = 0; t + 2 < m.indexs.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            ++directed[{m.indexs[t + k], m.indexs[t + (k + 1) % 3]}];
        }
    }
    for (const auto& [e, n] : directed) {
        if (n != 1) {
            return false;
        }
        const auto back = directed.find({e.second, e.first});
        if (back == directed.end() || back->second != 1) {
            return false;
        }
    }
    return true;
}

// Signed volume (positive for an outward closed mesh).
double volume(const graph::cut_out_mesh_t& m)
{
    double v = 0.0;
    for (std::size_t t = 0; t + 2 < m.indexs.size(); t += 3) {
        const cut_vec3_t &a = m.vexs[m.indexs[t]], &b = m.vexs[m.indexs[t + 1]], &c = m.vexs[m.indexs[t + 2]];
        // Adds the signed tetrahedra between the origin and each triangle. The parts outside the
        // solid cancel only when the mesh is closed, so check closedness first.
        v += double(a.dot(b.cross(c))) / 6.0;
    }
    return v;
}

// Shoelace sum over x and y. It has no closing term because the loop repeats its first point at
// the end; without that repeat the last edge would be lost.
double signedArea(const graph::cut_poly_t& p)
{
    double a = 0.0;
    for (std::size_t k = 1; k < p.pts.size(); ++k) {
        a += p.pts[k - 1].x * p.pts[k].y - p.pts[k].x * p.pts[k - 1].y;
    }
    return 0.5 * a;
}

// Each entry of parts lists indices into data.polys, the outer loop first and its holes after it.
struct Sections {
    graph::cut_out_mesh_t front, back;
    graph::cut_poly_data_t data;
    std::vector<std::vector<std::int32_t>> parts;
};

Sections sections(const CellMesh& mesh, float z)
{
    Sections s;
    graph::cut_info_t info;
    graph::PlaneSplit split;
    split.splitMesh(mesh.view(), cut_vec3_t{0, 0, z}, cut_vec3_t{0, 0, 1}, s.front, s.back, info);
    graph::Seg2Poly linker;
    // Needs the info filled by splitMesh and the front mesh of the same call, since the loops
    // refer to vertices of that mesh.
    linker.genPolys(mesh.view(), s.front, cut_vec3_t{0, 0, 1}, info, s.data);
    graph::PartPolys nesting;
    nesting.genParts(s.data.polys, s.parts);
    return s;
}

TEST(PlaneCut, CubeGivesOneCounterclockwiseLoopAndTwoClosedHalves)
{
    const CellMesh cube({"#"}, 1);
    const Sections s = sections(cube, 0.5f);
    ASSERT_EQ(s.data.polys.size(), 1u);
    const graph::cut_poly_t& loop = s.data.polys[0];
    EXPECT_EQ(loop.front.front(), loop.front.back());
    EXPECT_EQ(loop.front.size(), loop.pts.size());
    EXPECT_GT(signedArea(loop), 0.99); // counterclockwise seen from above
    for (const std::int32_t v : loop.front) {
        EXPECT_FLOAT_EQ(s.front.vexs[std::size_t(v)].z, 0.5f);
    }
    EXPECT_EQ(s.parts, (std::vector<std::vector<std::int32_t>>{{0}}));

    graph::PlaneCut cut;
    graph::cut_out_mesh_t front, back;
    cut.cutMesh(cube.view(), cut_vec3_t{0, 0, 0.5f}, cut_vec3_t{0, 0, 1}, front, back);
    EXPECT_TRUE(closedAndConsistent(front));
    EXPECT_TRUE(closedAndConsistent(back));
    EXPECT_NEAR(volume(front), 0.5, 1e-5);
    EXPECT_NEAR(volume(back), 0.5, 1e-5);
    // The front half lies on the side the plane normal points to. The bounds need no tolerance, as
    // 0.5 is exact in float.
    for (const cut_vec3_t& p : front.vexs) {
        EXPECT_GE(p.z, 0.5f);
    }
    for (const cut_vec3_t& p : back.vexs) {
        EXPECT_LE(p.z, 0.5f);
    }
}

TEST(PlaneCut, RingAndIslandNestIntoParts)
{
    const CellMesh ring({"#####", "#...#", "#...#", "#...#", "#####"}, 2);
    const Sections r = sections(ring, 0.5f);
    ASSERT_EQ(r.data.polys.size(), 2u);
    ASSERT_EQ(r.parts.size(), 1u);
    ASSERT_EQ(r.parts[0].size(), 2u);
    // The outer loop (area 25) leads its part; the hole turns the other way.
    const auto& outer = r.data.polys[std::size_t(r.parts[0][0])];
    const auto& hole = r.data.polys[std::size_t(r.parts[0][1])];
    EXPECT_NEAR(signedArea(outer), 25.0, 1e-4);
    EXPECT_NEAR(signedArea(hole), -9.0, 1e-4);

    const CellMesh island({"#######", "#.....#", "#.....#", "#..#..#", "#.....#", "#.....#", "#######"}, 2);
    const Sections i = sections(island, 0.5f);
    ASSERT_EQ(i.data.polys.size(), 3u);
    ASSERT_EQ(i.parts.size(), 2u);
    // The island's part comes before the ring's.
    ASSERT_EQ(i.parts[0].size(), 1u);
    EXPECT_NEAR(std::fabs(signedArea(i.data.polys[std::size_t(i.parts[0][0])])), 1.0, 1e-4);
    ASSERT_EQ(i.parts[1].size(), 2u);
    EXPECT_NEAR(std::fabs(signedArea(i.data.polys[std::size_t(i.parts[1][0])])), 49.0, 1e-4);

    for (const CellMesh* m : {&ring, &island}) {
        graph::PlaneCut cut;
        graph::cut_out_mesh_t front, back;
        cut.cutMesh(m->view(), cut_vec3_t{0, 0, 1.25f}, cut_vec3_t{0, 0, 1}, front, back);
        EXPECT_TRUE(closedAndConsistent(front));
        EXPECT_TRUE(closedAndConsistent(back));
        // The ring has 25 - 9 = 16 cells in a layer and the island map 24 + 1 = 25. The plane at
        // 1.25 leaves 0.75 of the height of 2 in front, so the ring splits into 12 and 20.
        const double total = m == &ring ? 16.0 * 2 : 25.0 * 2;
        EXPECT_NEAR(volume(front), total * 0.75 / 2.0, 1e-3);
        EXPECT_NEAR(volume(back), total * 1.25 / 2.0, 1e-3);
    }
}

// Neither loop contains the other, so each must lead a part of its own and not be taken as a hole.
TEST(PlaneCut, SideBySideLoopsAreTwoRootParts)
{
    const CellMesh two({"#.#"}, 1);
    const Sections s = sections(two, 0.5f);
    ASSERT_EQ(s.data.polys.size(), 2u);
    EXPECT_EQ(s.parts, (std::vector<std::vector<std::int32_t>>{{0}, {1}}));
}

TEST(PlaneCut, PlaneMissingTheMeshAndEmptyInput)
{
    const CellMesh cube({"#"}, 1);
    graph::PlaneCut cut;
    graph::cut_out_mesh_t front, back;
    // The plane lies above the cube, so the whole mesh must come out behind it, with its corners
    // still shared.
    cut.cutMesh(cube.view(), cut_vec3_t{0, 0, 5}, cut_vec3_t{0, 0, 1}, front, back);
    EXPECT_TRUE(front.indexs.empty());
    EXPECT_EQ(back.indexs.size(), cube.indexs.size());
    EXPECT_EQ(back.vexs.size(), 8u);
    EXPECT_TRUE(closedAndConsistent(back));

    const graph::cut_in_mesh_t none{};
    // Leftover vertices in front, and the cube still held in back, show that empty input clears
    // both outputs.
    front.vexs.resize(3);
    cut.cutMesh(none, cut_vec3_t{0, 0, 0}, cut_vec3_t{0, 0, 1}, front, back);
    EXPECT_TRUE(front.vexs.empty());
    EXPECT_TRUE(back.indexs.empty());
}

TEST(PlaneCut, ProgressReportsInItsRange)
{
    const CellMesh cube({"#"}, 1);
    graph::PlaneCut cut;
    std::vector<std::int32_t> seen;
    int token = 0;
    // The callback holds references to seen and token, so both must live until cutMesh returns.
    // The last report must reach the upper bound of 20.
    cut.setCallBack(
        [&](std::int32_t value, void* user) {
            EXPECT_EQ(user, &token);
            seen.push_back(value);
        },
        &token, 10, 20);
    graph::cut_out_mesh_t front, back;
    cut.cutMesh(cube.view(), cut_vec3_t{0, 0, 0.5f}, cut_vec3_t{0, 0, 1}, front, back);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{13, 16, 18, 20}));
}

// Equal points must hash alike, or a hash table would store one corner twice. The two zeros
// compare equal but differ in their sign bit, so hashing the raw bits would break this.
TEST(PlaneCut, HashTreatsSignedZerosAlike)
{
    graph::vec3_hash_t h;
    EXPECT_EQ(h(cut_vec3_t{0.0f, -0.0f, 1.0f}), h(cut_vec3_t{-0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE((cut_vec3_t{0.0f, -0.0f, 1.0f} == cut_vec3_t{-0.0f, 0.0f, 1.0f}));
}

} // namespace
