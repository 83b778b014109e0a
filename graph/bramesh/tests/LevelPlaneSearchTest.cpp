// The level-plane search over bare triangles against a plain copy of the
// search it replaced (sides paired through growing per-vertex lists,
// every region kept, normals worked out in full at every test): the same
// regions, areas and planes bit for bit, on real and random meshes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "LevelPlaneRegions.h"
#include "MeshFixtures.h"
#include "bramesh/HalfEdgeMesh.h"
#include "bramesh/IntroSort.h"
#include "bramesh/MeshLevelHEM.h"

using namespace bramesh;
using bramesh::test::RawMesh;

namespace {

using PlaneInfo = MeshLevelHEM::PlaneInfo;

// ---- the former search, kept as the oracle ----

std::uint32_t sideEnd(const std::vector<std::uint32_t>& indices, std::uint32_t h)
{
    return indices[3 * (h / 3) + (h + 1) % 3];
}

// Each side scans its end vertex's sides so far for the first unpaired one
// coming back.
std::vector<std::uint32_t> oraclePairs(std::size_t vertexCount, const std::vector<std::uint32_t>& indices)
{
    const std::size_t sides = indices.size() / 3 * 3;
    std::vector<std::vector<std::uint32_t>> out(vertexCount);
    std::vector<std::uint32_t> pair(sides, HEMEdge::none);
    for (std::uint32_t h = 0; h < sides; ++h) {
        const std::uint32_t from = indices[h];
        const std::uint32_t to = sideEnd(indices, h);
        out[from].push_back(h);
        for (std::uint32_t cand : out[to]) {
            if (cand != h && sideEnd(indices, cand) == from && pair[cand] == HEMEdge::none) {
                pair[cand] = h;
                pair[h] = cand;
                break;
            }
        }
    }
    return pair;
}

Vector3 oracleNormal(const std::vector<Vector3>& p, const std::vector<std::uint32_t>& ix, std::uint32_t f)
{
    const Vector3& p0 = p[ix[3 * f]];
    Vector3 n = (p[ix[3 * f + 1]] - p0).cross(p[ix[3 * f + 2]] - p0);
    n.normalise();
    return n;
}

// Area from the second corner, as the half-edge raw normal gives it.
float oracleArea(const std::vector<Vector3>& p, const std::vector<std::uint32_t>& ix, std::uint32_t f)
{
    const Vector3& q0 = p[ix[3 * f + 1]];
    const Vector3& q1 = p[ix[3 * f + 2]];
    const Vector3& q2 = p[ix[3 * f]];
    return (q1 - q0).cross(q2 - q0).length() * 0.5f;
}

std::vector<PlaneInfo> oracleRegions(const std::vector<Vector3>& p, const std::vector<std::uint32_t>& ix)
{
    const std::vector<std::uint32_t> pairs = oraclePairs(p.size(), ix);
    const auto count = static_cast<std::uint32_t>(ix.size() / 3);
    std::vector<bool> visited(count, false);
    std::vector<PlaneInfo> planes;
    std::vector<std::uint32_t> stack;
    for (std::uint32_t s = 0; s < count; ++s) {
        if (visited[s])
            continue;
        const Vector3 seedNormal = oracleNormal(p, ix, s);
        stack = {s};
        visited[s] = true;
        float areaSum = 0, maxArea = 0;
        std::uint32_t best = s;
        while (!stack.empty()) {
            const std::uint32_t f = stack.back();
            stack.pop_back();
            const float area = oracleArea(p, ix, f);
            if (area > maxArea)
                best = f;
            for (std::uint32_t e = 3 * f; e < 3 * f + 3; ++e) {
                if (pairs[e] == HEMEdge::none)
                    continue;
                const std::uint32_t g = pairs[e] / 3;
                if (!visited[g] && seedNormal.dot(oracleNormal(p, ix, g)) > 0.99999f) {
                    visited[g] = true;
                    stack.push_back(g);
                }
            }
            areaSum += area;
            maxArea = std::max(maxArea, area);
        }
        planes.push_back({Plane(oracleNormal(p, ix, best), p[ix[3 * best + 1]]), areaSum});
    }
    float total = 0;
    for (const PlaneInfo& q : planes)
        total += q.area;
    const float threshold = std::max(std::min(0.01f * total, 25.0f), 0.002f * total);
    std::erase_if(planes, [threshold](const PlaneInfo& q) { return q.area < threshold; });
    return planes;
}

bool oracleLevelPlane(const std::vector<Vector3>& p, const std::vector<std::uint32_t>& ix, Plane& out)
{
    std::vector<PlaneInfo> planes = oracleRegions(p, ix);
    MeshLevelHEM::mergePlanes(planes);
    introSort(planes.begin(), planes.end(), [](const PlaneInfo& a, const PlaneInfo& b) {
        if (a.area > 1.05f * b.area)
            return true;
        return b.area <= 1.05f * a.area && a.plane.normal.z < b.plane.normal.z;
    });
    for (const PlaneInfo& q : planes) {
        if (std::none_of(p.begin(), p.end(), [&q](const Vector3& v) { return q.plane.normal.dot(v) + q.plane.d > 0.005f; })) {
            out = q.plane;
            return true;
        }
    }
    return false;
}

// ---- meshes ----

// Binary STL, corners welded where their coordinates are equal.
RawMesh readBinaryStl(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RawMesh m;
    if (bytes.size() < 84)
        return m;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    std::map<std::tuple<float, float, float>, std::uint32_t> ids;
    for (std::uint32_t t = 0; t < count && 84 + 50 * (t + 1) <= bytes.size(); ++t)
        for (int c = 0; c < 3; ++c) {
            float xyz[3];
            std::memcpy(xyz, bytes.data() + 84 + 50 * t + 12 + 12 * c, 12);
            const auto [it, fresh] = ids.try_emplace({xyz[0], xyz[1], xyz[2]}, std::uint32_t(m.vertices.size()));
            if (fresh)
                m.vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
            m.indices.push_back(it->second);
        }
    return m;
}

// A closed slab whose top is a grid tilted by random angles around the
// same-direction tolerance: neighbouring facets just inside and just
// outside it.
RawMesh tiltedSlab(int n, float noise, std::mt19937& rng)
{
    RawMesh m;
    std::uniform_real_distribution<float> jitter(-noise, noise);
    const auto row = std::uint32_t(n + 1);
    for (int layer = 0; layer < 2; ++layer)
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x)
                m.vertices.emplace_back(float(x), float(y), layer == 0 ? 0.0f : 5.0f + jitter(rng));
    const std::uint32_t top = row * row;
    auto quad = [&m](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    };
    for (std::uint32_t y = 0; y < std::uint32_t(n); ++y)
        for (std::uint32_t x = 0; x < std::uint32_t(n); ++x) {
            const std::uint32_t i = y * row + x;
            quad(i, i + row, i + row + 1, i + 1);
            quad(top + i, top + i + 1, top + i + row + 1, top + i + row);
        }
    for (std::uint32_t k = 0; k < std::uint32_t(n); ++k) {
        quad(k, k + 1, top + k + 1, top + k);
        const std::uint32_t b = std::uint32_t(n) * row + k;
        quad(b + 1, b, top + b, top + b + 1);
        quad(k * row + row, k * row, top + k * row, top + k * row + row);
        quad(k * row + std::uint32_t(n), k * row + std::uint32_t(n) + row, top + k * row + std::uint32_t(n) + row,
             top + k * row + std::uint32_t(n));
    }
    return m;
}

// An open strip bent around an axis, each column of facets turned from the
// last by a random angle between 0.1 and 0.9 degrees: neighbours just
// inside and outside the same-direction tolerance, and chains whose ends
// lie further apart than it while each link is within it.
RawMesh bentStrip(int columns, int rows, std::mt19937& rng)
{
    RawMesh m;
    std::uniform_real_distribution<double> step(0.1 * M_PI / 180, 0.9 * M_PI / 180);
    double angle = 0;
    for (int c = 0; c <= columns; ++c, angle += step(rng))
        for (int r = 0; r <= rows; ++r)
            m.vertices.emplace_back(float(50 * std::cos(angle)), float(50 * std::sin(angle)), float(r));
    const auto row = std::uint32_t(rows + 1);
    for (std::uint32_t c = 0; c < std::uint32_t(columns); ++c)
        for (std::uint32_t r = 0; r < std::uint32_t(rows); ++r) {
            const std::uint32_t i = c * row + r;
            m.indices.insert(m.indices.end(), {i, i + row, i + row + 1, i, i + row + 1, i + 1});
        }
    return m;
}

// Triangles in random order: the sides of a triangle's neighbours come
// far apart, so many sides wait at once.
void shuffleTriangles(RawMesh& m, std::mt19937& rng)
{
    std::vector<std::uint32_t> order(m.indices.size() / 3);
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<std::uint32_t> out;
    for (std::uint32_t t : order)
        out.insert(out.end(), m.indices.begin() + 3 * t, m.indices.begin() + 3 * t + 3);
    m.indices = std::move(out);
}

// Random corners over few vertices on a coarse lattice: shared, repeated
// and one-way sides, degenerate and coplanar triangles.
RawMesh soup(int triangles, int vertices, std::mt19937& rng)
{
    RawMesh m;
    std::uniform_int_distribution<int> coord(0, 3);
    for (int v = 0; v < vertices; ++v)
        m.vertices.emplace_back(float(coord(rng)), float(coord(rng)), float(coord(rng)));
    std::uniform_int_distribution<std::uint32_t> corner(0, std::uint32_t(vertices - 1));
    for (int i = 0; i < 3 * triangles; ++i)
        m.indices.push_back(corner(rng));
    return m;
}

// Bit for bit, so that a not-a-number matches itself and -0 does not match 0.
std::array<std::uint32_t, 4> bits(const Plane& p)
{
    const float f[4] = {p.normal.x, p.normal.y, p.normal.z, p.d};
    std::array<std::uint32_t, 4> out;
    std::memcpy(out.data(), f, sizeof f);
    return out;
}

std::uint32_t bits(float f)
{
    std::uint32_t out;
    std::memcpy(&out, &f, sizeof f);
    return out;
}

void expectSameSearch(const RawMesh& m, const std::string& name)
{
    SCOPED_TRACE(name);
    const std::vector<std::uint32_t> pairs = pairOppositeSides(m.vertices.size(), m.indices);
    ASSERT_EQ(pairs, oraclePairs(m.vertices.size(), m.indices));

    const std::vector<PlaneInfo> want = oracleRegions(m.vertices, m.indices);
    const std::vector<PlaneInfo> got = detail::largeTrianglePlanes(m.vertices, m.indices);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_TRUE(bits(got[i].plane) == bits(want[i].plane) && bits(got[i].area) == bits(want[i].area))
            << "region " << i << ": area " << got[i].area << " against " << want[i].area << ", d " << got[i].plane.d
            << " against " << want[i].plane.d << ", normal z " << got[i].plane.normal.z << " against "
            << want[i].plane.normal.z;
    }

    Plane oracle({7, 7, 7}, Vector3::zero), bare = oracle, halfEdge = oracle;
    const bool found = oracleLevelPlane(m.vertices, m.indices, oracle);
    EXPECT_EQ(MeshLevelHEM::getLevelPlane(m.vertices, m.indices, bare), found);
    EXPECT_EQ(bits(bare), bits(oracle));
    // The half-edge form with the same unit normals agrees.
    const HalfEdgeMesh hem(m.vertices, m.indices);
    std::vector<Vector3> normals;
    for (std::uint32_t f = 0; f < m.indices.size() / 3; ++f)
        normals.push_back(oracleNormal(m.vertices, m.indices, f));
    EXPECT_EQ(MeshLevelHEM::getLevelPlane(hem, normals, halfEdge), found);
    EXPECT_EQ(bits(halfEdge), bits(oracle));
}

} // namespace

TEST(LevelPlaneSearch, RealMeshesMatchTheFormerSearch)
{
    const std::string dir = TES_TEST_DATA_DIR "/stl/";
    for (const char* file : {"Wuson.stl", "Spider_binary.stl", "3DSMaxExport.STL", "prusa-shapes/M3_hex_nut.stl",
                             "prusa-shapes/M3x10_screw.stl", "prusa-shapes/bunny.stl", "prusa-shapes/cone.stl",
                             "prusa-shapes/cylinder.stl", "prusa-shapes/sphere.stl", "prusa-shapes/torus.stl",
                             "prusa-shapes/box.stl", "prusa-shapes/pyramid.stl"}) {
        RawMesh m = readBinaryStl(dir + file);
        ASSERT_FALSE(m.indices.empty()) << file;
        expectSameSearch(m, file);
        std::mt19937 rng(11);
        shuffleTriangles(m, rng);
        expectSameSearch(m, std::string(file) + " shuffled");
    }
}

TEST(LevelPlaneSearch, RandomMeshesMatchTheFormerSearch)
{
    std::mt19937 rng(2026);
    // Tilts of a 1 x 1 facet: 0.0005 is about 0.03 degrees, 0.02 about 1.1.
    for (float noise : {0.0f, 0.0005f, 0.002f, 0.005f, 0.01f, 0.02f}) {
        RawMesh slab = tiltedSlab(60, noise, rng);
        expectSameSearch(slab, "slab, tilt " + std::to_string(noise));
        shuffleTriangles(slab, rng);
        expectSameSearch(slab, "shuffled slab, tilt " + std::to_string(noise));
    }
    for (int k = 0; k < 4; ++k) {
        RawMesh strip = bentStrip(300, 3, rng);
        expectSameSearch(strip, "bent strip " + std::to_string(k));
        shuffleTriangles(strip, rng);
        expectSameSearch(strip, "shuffled bent strip " + std::to_string(k));
    }
    // Large enough that the waiting sides' table grows many times.
    RawMesh big = tiltedSlab(200, 0.004f, rng);
    shuffleTriangles(big, rng);
    expectSameSearch(big, "shuffled 160k-triangle slab");

    for (const auto& [triangles, vertices] : {std::pair{50, 4}, std::pair{400, 6}, std::pair{5000, 40},
                                              std::pair{30000, 3000}})
        expectSameSearch(soup(triangles, vertices, rng), "soup " + std::to_string(triangles));

    // Huge coordinates overflow the squares; a not-a-number makes every
    // region count; a vertex no triangle uses still has to be supported.
    RawMesh huge = test::box({0, 0, 0}, {3e19f, 2e19f, 1e19f});
    expectSameSearch(huge, "huge box");
    RawMesh nan = tiltedSlab(10, 0.02f, rng); // small regions first, dropped early
    nan.vertices[nan.vertices.size() - 1].z = std::numeric_limits<float>::quiet_NaN();
    expectSameSearch(nan, "slab with a not-a-number corner");
    // Tiny triangles whose squared sides fall to subnormals or to zero,
    // and large ones.
    for (float scale : {1e-12f, 1e-17f, 1e-21f, 1e12f}) {
        RawMesh scaled = tiltedSlab(12, 0.01f, rng);
        for (Vector3& v : scaled.vertices)
            v = Vector3(v.x * scale, v.y * scale, v.z * scale);
        expectSameSearch(scaled, "slab scaled by " + std::to_string(scale));
    }
    RawMesh stray = tiltedSlab(10, 0.0f, rng);
    stray.vertices.emplace_back(5.0f, 5.0f, -1.0f);
    expectSameSearch(stray, "slab with a stray vertex below");
}
