/*
 * Checks the triangulator by measuring its output: the triangles' areas must add up to the area
 * that the winding rule fills, whichever way the polygon was cut. The helpers build square
 * contours as flat x, y, z triples and sum signed areas over input and created vertices alike.
 * Further tests cover the points made where contours cross, the unrolling of fans and strips into
 * triangles, and separate tessellators running on several threads.
 */
#include <GL/glu.h>

#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bramesh/GluPoly2Tri.h"

using namespace bramesh;

namespace {

// Sum of the triangles' signed areas in the xy plane.
double area(const std::vector<double>& v, const std::vector<double>& created, const std::vector<int>& tris)
{
    const int n = static_cast<int>(v.size() / 3);
    // Indices from n up name created vertices: with 8 input vertices, index 9 reads created from
    // element 3.
    auto at = [&](int i, int k) { return i < n ? v[3 * i + k] : created[3 * (i - n) + k]; };
    double sum = 0;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const int a = tris[t], b = tris[t + 1], c = tris[t + 2];
        sum += 0.5 * ((at(b, 0) - at(a, 0)) * (at(c, 1) - at(a, 1)) - (at(c, 0) - at(a, 0)) * (at(b, 1) - at(a, 1)));
    }
    return sum;
}

std::vector<double> square(double x0, double y0, double size, bool ccw)
{
    std::vector<double> s{x0, y0, 0, x0 + size, y0, 0, x0 + size, y0 + size, 0, x0, y0 + size, 0};
    if (!ccw) {
        // Swapping the second and fourth corners reverses the winding and keeps the starting
        // corner. Their z values are both 0 and need no swap.
        std::swap(s[3], s[9]);
        std::swap(s[4], s[10]);
    }
    return s;
}

std::vector<double> concat(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(GluPoly2Tri, Cases)
{
    struct Case {
        const char* name;
        unsigned rule;
        std::vector<double> vertices;
        std::vector<int> contours;
        std::size_t triangles; // 0: not checked
        double area;
    };
    // With the hole cut out, the area is 100 - 16 = 84. A ring with 8 vertices and one hole takes
    // 8 + 2 - 2 = 8 triangles.
    const Case cases[] = {
        {"square", GLU_TESS_WINDING_ODD, square(0, 0, 10, true), {4}, 2, 100},
        {"hole, odd", GLU_TESS_WINDING_ODD, concat(square(0, 0, 10, true), square(3, 3, 4, true)), {4, 4}, 8, 84},
        {"reversed hole, odd", GLU_TESS_WINDING_ODD, concat(square(0, 0, 10, true), square(3, 3, 4, false)), {4, 4}, 8, 84},
        {"same-wound hole, non-zero fills it", GLU_TESS_WINDING_NONZERO,
         concat(square(0, 0, 10, true), square(3, 3, 4, true)), {4, 4}, 0, 100},
        {"empty contour first", GLU_TESS_WINDING_ODD, square(0, 0, 10, true), {0, 4}, 2, 100},
    };
    for (const Case& c : cases) {
        GluPoly2Tri tess(c.rule);
        std::vector<double> created;
        std::vector<int> tris;
        // getIndex returns true on an error, hence EXPECT_FALSE.
        EXPECT_FALSE(tess.getIndex(c.vertices.data(), static_cast<int>(c.vertices.size() / 3), c.contours, created, tris))
            << c.name;
        if (c.triangles) {
            EXPECT_EQ(tris.size(), 3 * c.triangles) << c.name;
        }
        EXPECT_TRUE(created.empty()) << c.name;
        // No vertices were created, so each index has to name an input vertex.
        for (int i : tris)
            EXPECT_LT(i, static_cast<int>(c.vertices.size() / 3)) << c.name;
        EXPECT_NEAR(std::fabs(area(c.vertices, created, tris)), c.area, 1e-9) << c.name;
    }
}

TEST(GluPoly2Tri, CrossingContoursCreateBlendedVertices)
{
    // Two overlapping squares: their edges cross twice.
    const std::vector<double> v = concat(square(0, 0, 10, true), square(5, 5, 10, true));
    GluPoly2Tri tess(GLU_TESS_WINDING_NONZERO);
    std::vector<p2t_vex_info_t> info;
    std::vector<int> tris;
    EXPECT_FALSE(tess.getIndex(v.data(), 8, {4, 4}, info, tris));
    // The edges cross at (10, 5) and (5, 10).
    ASSERT_EQ(info.size(), 2u);
    for (const p2t_vex_info_t& n : info) {
        EXPECT_NEAR(n.weight[0] + n.weight[1] + n.weight[2] + n.weight[3], 1.0, 1e-6);
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k) {
            // Blending the four named input vertices by their weights must give back the position
            // of the created point.
            x += n.weight[k] * v[3 * n.vexIdx[k]];
            y += n.weight[k] * v[3 * n.vexIdx[k] + 1];
        }
        EXPECT_NEAR(x, n.vex[0], 1e-9);
        EXPECT_NEAR(y, n.vex[1], 1e-9);
    }
    bool usesCreated = false;
    for (int i : tris)
        usesCreated |= i >= 8;
    EXPECT_TRUE(usesCreated);

    // Same with bare coordinates: indices 8 and 9 name the new points.
    std::vector<double> created;
    std::vector<int> tris2;
    EXPECT_FALSE(tess.getIndex(v.data(), 8, {4, 4}, created, tris2));
    // Two points with three coordinates each.
    ASSERT_EQ(created.size(), 6u);
    // The union covers 100 + 100 - 25 = 175. Without fabs here, the triangles must also come out
    // counter-clockwise.
    EXPECT_NEAR(area(v, created, tris2), 175.0, 1e-9);
}

TEST(GluPoly2Tri, FanAndStripConversion)
{
    // The leading nines must survive, since convertIndex appends to what the vector holds.
    std::vector<int> tris{9, 9, 9};
    // Each list holds runs of a count followed by that many indices, fans in the first and strips
    // in the second. The run of two, 7 and 8, is too short for a triangle and yields none. Every
    // second strip triangle swaps its first two indices, 2, 1, 3 instead of 1, 2, 3, which keeps
    // the winding the same.
    GluPoly2Tri::convertIndex(tris, {5, 0, 1, 2, 3, 4, 2, 7, 8}, {5, 0, 1, 2, 3, 4});
    EXPECT_EQ(tris, (std::vector<int>{9, 9, 9, 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 1, 2, 2, 1, 3, 2, 3, 4}));
}

TEST(GluPoly2Tri, ThreadsTriangulateAtOnce)
{
    // Each thread checks its own results; shared state would mix them up.
    constexpr int kThreads = 8;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            GluPoly2Tri tess(GLU_TESS_WINDING_ODD);
            // A different size for each thread makes a result that strays between threads show up
            // as a wrong area.
            const double size = 10 + t;
            const std::vector<double> v = concat(square(0, 0, size, true), square(1, 1, 2, true));
            for (int i = 0; i < 300; ++i) {
                std::vector<double> created;
                std::vector<int> tris;
                const bool error = tess.getIndex(v.data(), 8, {4, 4}, created, tris);
                // Eight triangles give 24 indices, and the hole of 2 by 2 takes 4 off the area.
                // Each thread counts in its own slot, so no lock is needed.
                if (error || tris.size() != 24 || std::fabs(area(v, created, tris) - (size * size - 4)) > 1e-9)
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    // The counts may be read only after every thread has been joined.
    for (auto& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}
