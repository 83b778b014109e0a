// A plain solid rebuilt on voxels keeps its volume: each shape and voxel
// size of the table goes through the repair pipeline's rebuild and is
// judged by this file's own closedness and volume counts, not by the
// pipeline's report.
#include "RebuiltVolume.h"
#include "RepairPipeline.h"
#include "RepairShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using hlv::MeshData;
using hlv::Vec3f;

namespace {

// Bit 0 of a corner's number picks x, bit 1 y and bit 2 z, so corner 5 is (size, 0, size). The
// faces share corners by index and wind outward for a positive size, as closedAndConsistent and a
// positive volumeOf require.
MeshData box(float size)
{
    MeshData m;
    for (int i = 0; i < 8; ++i) {
        m.addVertex(i & 1 ? size : 0.0f, i & 2 ? size : 0.0f, i & 4 ? size : 0.0f);
    }
    const unsigned f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
        {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& t : f) {
        m.addTriangle(t[0], t[1], t[2]);
    }
    return m;
}

MeshData torus(float major, float minor, int around, int across)
{
    MeshData m;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            const double u = 2 * pi * i / around, v = 2 * pi * j / across;
            const double r = major + minor * std::cos(v);
            m.addVertex(float(r * std::cos(u)), float(r * std::sin(u)), float(minor * std::sin(v)));
        }
    }
    // The modulus joins the last ring to the first: with 192 by 64 points, at(192, 0) is 0 and not
    // 12288, one past the last vertex.
    const auto at = [&](int i, int j) { return unsigned((i % around) * across + j % across); };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            m.addTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            m.addTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return m;
}

// Every edge used once in each direction: closed and consistently wound.
bool closedAndConsistent(const MeshData& m)
{
    std::vector<std::uint64_t> directed;
    directed.reserve(3 * m.triangles.size());
    for (const auto& t : m.triangles) {
        for (int k = 0; k < 3; ++k) {
            directed.push_back(std::uint64_t(t.indices[k]) << 32 | t.indices[(k + 1) % 3]);
        }
    }
    std::sort(directed.begin(), directed.end());
    // Once sorted, equal neighbours mean two triangles run along an edge in the same direction, as
    // beside a flipped face. An empty mesh fails as well.
    if (directed.empty() || std::adjacent_find(directed.begin(), directed.end()) != directed.end()) {
        return false;
    }
    for (const std::uint64_t e : directed) {
        // Swapping the halves turns edge 3 to 7 into 7 to 3; if that is missing, the edge lies on
        // an open rim. Indices are compared, not positions, so coincident but separate vertices
        // count as open.
        if (!std::binary_search(directed.begin(), directed.end(), e << 32 | e >> 32)) {
            return false;
        }
    }
    return true;
}

// Divergence theorem in long double about the origin; written apart from
// the library's own sum.
long double volumeOf(const MeshData& m)
{
    long double v = 0;
    for (const auto& t : m.triangles) {
        const Vec3f& a = m.vertices[t.indices[0]];
        const Vec3f& b = m.vertices[t.indices[1]];
        const Vec3f& c = m.vertices[t.indices[2]];
        // Each term is six times the signed volume of the tetrahedron from the origin to the
        // triangle. In box(10) the six triangles on planes through the origin give 0 and the other
        // six 1000 each, so 6000 / 6 = 1000.
        v += (long double)a.x() * ((long double)b.y() * c.z() - (long double)b.z() * c.y())
            - (long double)a.y() * ((long double)b.x() * c.z() - (long double)b.z() * c.x())
            + (long double)a.z() * ((long double)b.x() * c.y() - (long double)b.y() * c.x());
    }
    return v / 6;
}

struct Shape {
    const char* name;
    std::function<MeshData()> make;
    float voxel; // 0: the default share of the diagonal
};

class RebuiltVolume : public ::testing::TestWithParam<Shape> {};

TEST_P(RebuiltVolume, PlainSolidKeepsItsVolumeWithinOneInTenThousand)
{
    const Shape& s = GetParam();
    const MeshData input = s.make();
    ASSERT_TRUE(closedAndConsistent(input));
    const long double intended = volumeOf(input);
    // An inside-out input would give a negative volume, and the value is the divisor of the
    // relative error below.
    ASSERT_GT(intended, 0);
    hlv::RepairConfig config;
    config.voxelParams.voxelSize = s.voxel;
    hlv::RepairPipeline pipeline(config);
    MeshData out;
    const hlv::RepairResult r = pipeline.repair(input, out);
    ASSERT_EQ(r.status, 0) << r.message;
    // An input handed back unchanged would pass the volume check with no error at all, so the
    // triangle count must have grown.
    ASSERT_GT(out.triangles.size(), input.triangles.size()) << "not rebuilt on voxels";
    EXPECT_TRUE(closedAndConsistent(out));
    const long double error = (volumeOf(out) - intended) / intended;
    EXPECT_LT(std::fabs((double)error), 1e-4) << s.name << " at " << r.voxelSize << " mm: " << 100 * (double)error
                                              << " %";
}

INSTANTIATE_TEST_SUITE_P(Shapes, RebuiltVolume,
    ::testing::Values(Shape{"sphere", [] { return hlvtest::icosphere(5, 10.0f); }, 0.0f},
        Shape{"sphere", [] { return hlvtest::icosphere(5, 10.0f); }, 0.1f},
        Shape{"cube", [] { return box(10.0f); }, 0.0f}, Shape{"cube", [] { return box(10.0f); }, 0.1f},
        Shape{"torus", [] { return torus(10.0f, 3.0f, 192, 64); }, 0.0f},
        Shape{"torus", [] { return torus(10.0f, 3.0f, 192, 64); }, 0.1f}),
    [](const ::testing::TestParamInfo<Shape>& i) {
        // Test names allow no dot and must be unique. Any positive voxel gets the same suffix, so
        // a shape name can stand in the table once with 0 and once with a positive size.
        return std::string(i.param.name) + (i.param.voxel > 0 ? "_at_0_1mm" : "_at_default");
    });

// Two boxes through each other count their shared block twice: their
// signed volume is no volume to keep, and the rebuild returns the union.
TEST(RebuiltVolume, CrossingShellsAreNotDrivenToTheirDoubleCount)
{
    MeshData m = box(10.0f);
    const MeshData second = box(10.0f);
    // The second box gets three new vertices per triangle, the first at 8, 9 and 10, so its faces
    // touch by position only. That is why the input is not checked with closedAndConsistent here.
    for (const auto& t : second.triangles) {
        const auto base = static_cast<unsigned>(m.vertices.size());
        for (unsigned k : t.indices) {
            m.addVertex(second.vertices[k] + Vec3f(5.0f, 5.0f, 5.0f));
        }
        m.addTriangle(base, base + 1, base + 2);
    }
    hlv::RepairConfig config;
    config.voxelParams.voxelSize = 0.1f;
    hlv::RepairPipeline pipeline(config);
    MeshData out;
    ASSERT_EQ(pipeline.repair(m, out).status, 0);
    EXPECT_TRUE(closedAndConsistent(out));
    // The boxes overlap in a 5 by 5 by 5 block, counted once in the union. The tolerance is about
    // 9.4, so the double count of 2000 would fail.
    const double unionVolume = 2000.0 - 125.0;
    EXPECT_NEAR((double)volumeOf(out), unionVolume, 0.005 * unionVolume);
}

TEST(MatchVolume, DeclinesAGapLargerThanHalfAVoxelOverTheSurface)
{
    MeshData m = box(10.0f);
    const MeshData before = m;
    // The box has a surface of 600, and half a voxel over it is 30: a gap of 100 is declined, one
    // of 10 is accepted. A declined call must leave the vertices exactly equal, and the second
    // call starts from them.
    EXPECT_FALSE(hlv::matchVolume(m, 1100.0, 0.1));
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        EXPECT_EQ(m.vertices[i], before.vertices[i]);
    }
    EXPECT_TRUE(hlv::matchVolume(m, 1010.0, 0.1));
    EXPECT_NEAR((double)volumeOf(m), 1010.0, 1010.0 * 1e-6);
}

} // namespace
