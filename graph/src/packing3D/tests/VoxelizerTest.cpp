// Voxelisation against a brute-force triangle/box separating-axis test, on
// generated meshes and real parts; SLC layers, groups, fill-down and stops.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

#include "TestItems.h"
#include "bramesh/SlcParser.h"
#include "packing3D/Voxelizer.h"

using namespace packing3D;

namespace {

using D3 = std::array<double, 3>;

D3 sub(D3 a, D3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
D3 cross(D3 a, D3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double dot(D3 a, D3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Closed triangle against the closed box centre +- half (all 13 axes).
bool overlaps(const D3 tri[3], D3 centre, double half)
{
    // With the box centre moved to the origin, the cube projects onto an axis as the symmetric
    // interval from -r to r, so one radius per axis is enough.
    const D3 v[3] = {sub(tri[0], centre), sub(tri[1], centre), sub(tri[2], centre)};
    auto separated = [&](D3 axis) {
        const double p0 = dot(axis, v[0]), p1 = dot(axis, v[1]), p2 = dot(axis, v[2]);
        // The axis need not be normalised, because the projections and the radius both scale with
        // its length. On the axis (1, 1, 0) with half 0.5, r is 1.
        const double r = half * (std::fabs(axis[0]) + std::fabs(axis[1]) + std::fabs(axis[2]));
        // Strict comparisons count mere contact as overlap. They also make a zero axis harmless:
        // an edge parallel to u gives a zero cross product, the projections and r are all 0, and
        // nothing is separated.
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    const D3 e[3] = {sub(v[1], v[0]), sub(v[2], v[1]), sub(v[0], v[2])};
    const D3 units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const D3& u : units) {
        if (separated(u))
            return false;
        for (const D3& edge : e)
            if (separated(cross(u, edge)))
                return false;
    }
    return !separated(cross(e[0], e[1]));
}

bramesh::Matrix4 turnAndShift(float angle, float tx, float ty, float tz)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // About an oblique axis: Z then X.
    const float cx = std::cos(angle * 0.7f), sx = std::sin(angle * 0.7f);
    // The matrix is a turn about Z by angle times a turn about X by 0.7 * angle, with the shift in
    // the fourth column, where place() reads it. Angle 0 leaves the pure shift.
    return bramesh::Matrix4(c, -s * cx, s * sx, tx, s, c * cx, -c * sx, ty, 0, sx, cx, tz, 0, 0, 0, 1);
}

bramesh::Vector3 place(const bramesh::Matrix4& m, const bramesh::Vector3& p)
{
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

// Lays out rings + 1 rows of vertices from pole to pole and joins neighbouring rows by two
// triangles per quad. With 14 rings and 20 segments that is 300 vertices and 560 triangles. A pole
// is a whole row of practically coincident points, so the mesh also contains triangles without
// area.
std::shared_ptr<bramesh::Mesh> sphereMesh(float r, int rings, int segments)
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const float t = 3.14159265f * float(i) / float(rings), p = 6.2831853f * float(j) / float(segments);
            mesh->m_vertices.push_back({r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // The remainder joins the last column to the first: with 20 segments, j = 19 takes b
            // from column 0, which closes the seam. c and d are the same columns one row further
            // on.
            const std::uint32_t a = std::uint32_t(i * segments + j), b = std::uint32_t(i * segments + (j + 1) % segments);
            const std::uint32_t c = a + std::uint32_t(segments), d = b + std::uint32_t(segments);
            mesh->m_indices.insert(mesh->m_indices.end(), {a, c, b, b, c, d});
        }
    return mesh;
}

// Every cell a triangle surely meets is set; every cell all triangles
// surely miss is clear.
void checkAgainstBruteForce(const std::shared_ptr<bramesh::Mesh>& mesh, const bramesh::Matrix4& m, int cellsAcross)
{
    bramesh::AABB box = bramesh::AABB::invalid;
    std::vector<bramesh::Vector3> placed;
    for (const auto& v : mesh->m_vertices) {
        placed.push_back(place(m, v));
        box.merge(bramesh::AABB(placed.back(), placed.back()));
    }
    const bramesh::Vector3 size = box.getSize();
    const float u = std::max({size.x, size.y, size.z}) / float(cellsAcross);
    auto item = std::make_shared<PackItem>();
    ASSERT_TRUE(Voxelizer::voxelizeMesh(mesh, m, box, u, item, true, false));
    const int nx = item->m_sizeX, ny = item->m_sizeY, nz = item->m_sizeZ;
    // must marks cells that a triangle meets even when the cell is shrunk by eps, may those it
    // meets when the cell is grown by eps. A cell marked in may alone is too close to call in
    // float, and either answer is accepted.
    std::vector<char> must(std::size_t(nx) * ny * nz, 0), may(must.size(), 0);
    const double eps = 1e-3 * u;
    for (std::size_t t = 0; t + 2 < mesh->m_indices.size(); t += 3) {
        D3 tri[3];
        // These start values let the first vertex set both ends. The range is widened by one cell
        // on each side, because a triangle lying on a cell border also touches the neighbour.
        int lo[3] = {1 << 30, 1 << 30, 1 << 30}, hi[3] = {-1, -1, -1};
        for (int k = 0; k < 3; ++k) {
            const auto& p = placed[mesh->m_indices[t + std::size_t(k)]];
            tri[k] = {double(p.x - box.min.x), double(p.y - box.min.y), double(p.z - box.min.z)};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], int(std::floor(tri[k][std::size_t(a)] / u)) - 1);
                hi[a] = std::max(hi[a], int(std::floor(tri[k][std::size_t(a)] / u)) + 1);
            }
        }
        const int n[3] = {nx, ny, nz};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::max(lo[a], 0);
            hi[a] = std::min(hi[a], n[a] - 1);
        }
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x) {
                    const D3 c{(x + 0.5) * u, (y + 0.5) * u, (z + 0.5) * u};
                    // x runs fastest, then y, then z, and the one-argument getBit() below is read
                    // with the same numbering. With nx = ny = 3, cell (1, 2, 1) is 1 + 6 + 9 = 16.
                    const std::size_t i = std::size_t(x + y * nx + std::int64_t(z) * nx * ny);
                    if (overlaps(tri, c, 0.5 * u - eps))
                        must[i] = 1;
                    if (overlaps(tri, c, 0.5 * u + eps))
                        may[i] = 1;
                }
    }
    int missing = 0, extra = 0, set = 0;
    for (std::size_t i = 0; i < must.size(); ++i) {
        const bool bit = item->getBit(std::int64_t(i));
        set += bit;
        missing += must[i] && !bit;
        extra += bit && !may[i];
    }
    // Without this check a mesh whose cells are all undecided could pass with an empty item, since
    // missing would stay 0.
    EXPECT_GT(set, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(extra, 0);
}

// Returns a closed ring, with the first corner repeated at the end. The default runs
// counter-clockwise; a clockwise ring serves as a hole.
std::vector<bramesh::Vector2> square(float x0, float y0, float x1, float y1, bool clockwise = false)
{
    if (clockwise)
        return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

} // namespace

TEST(Voxelizer, GeneratedMeshesMatchTheBruteForceTest)
{
    struct Case { float angle; int cells; };
    for (const Case c : {Case{0.0f, 12}, Case{0.4f, 17}, Case{1.3f, 23}})
        checkAgainstBruteForce(sphereMesh(10.0f, 14, 20), turnAndShift(c.angle, 3, -2, 5), c.cells);
    // Axis-aligned faces exercise the snapped normals.
    auto cube = std::make_shared<bramesh::Mesh>();
    // With 7 cells over a side of 4, a cell measures about 0.571 and the faces lie on the outer
    // borders of the grid, where contact and rounding decide the result.
    cube->m_vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 4}, {4, 0, 4}, {4, 4, 4}, {0, 4, 4}};
    cube->m_indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    checkAgainstBruteForce(cube, bramesh::Matrix4::identity, 7);
}

TEST(Voxelizer, RealPartsMatchTheBruteForceTest)
{
    for (const char* name : {"prusa-shapes/bunny.stl", "prusa-shapes/torus.stl", "prusa-shapes/M3_hex_nut.stl",
                             "sphereWithHole.stl", "Spider_binary.stl"}) {
        SCOPED_TRACE(name);
        auto mesh = test::readStl(test::dataPath(name));
        ASSERT_FALSE(mesh->m_indices.empty());
        checkAgainstBruteForce(mesh, turnAndShift(0.6f, 1, 2, 3), 30);
    }
}

TEST(Voxelizer, FillDownAndEmptyMeshes)
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    // One horizontal triangle high in the box.
    mesh->m_vertices = {{0.1f, 0.1f, 7.5f}, {2.9f, 0.1f, 7.5f}, {0.1f, 2.9f, 7.5f}};
    mesh->m_indices = {0, 1, 2};
    const bramesh::AABB box({0, 0, 0}, {3, 3, 8});
    auto plain = std::make_shared<PackItem>(), down = std::make_shared<PackItem>();
    ASSERT_TRUE(Voxelizer::voxelizeMesh(mesh, bramesh::Matrix4::identity, box, 1.0f, plain, true, false));
    ASSERT_TRUE(Voxelizer::voxelizeMesh(mesh, bramesh::Matrix4::identity, box, 1.0f, down, true, true));
    EXPECT_EQ(plain->m_boxSize, (bramesh::Vector3{3, 3, 8}));
    EXPECT_FALSE(plain->getBit(0, 0, 3));
    for (int z = 0; z <= 7; ++z)
        EXPECT_TRUE(down->getBit(0, 0, z)) << z;
    // Cell (2, 2) starts at x + y = 4, while the triangle's long edge runs along x + y = 3.
    EXPECT_FALSE(down->getBit(2, 2, 0)); // the column never reached by the triangle

    auto empty = std::make_shared<PackItem>();
    EXPECT_TRUE(Voxelizer::voxelizeMesh(std::make_shared<bramesh::Mesh>(), bramesh::Matrix4::identity, box, 1.0f, empty,
                                        true, true));
    empty->calFillRate();
    EXPECT_EQ(empty->m_bitCount, 0);
    // A cell size that makes no grid fails cleanly.
    EXPECT_FALSE(Voxelizer::voxelizeMesh(mesh, bramesh::Matrix4::identity, box, 0.0f, empty, true, false));
    // About 1e8 cells along each axis make 1e24 in all, more than a 64-bit count can hold.
    EXPECT_FALSE(Voxelizer::voxelizeMesh(mesh, bramesh::Matrix4::identity, bramesh::AABB({0, 0, 0}, {1e6f, 1e6f, 1e6f}),
                                         0.01f, empty, true, false));
}

TEST(Voxelizer, StopRequestsEndTheWorkAndAreCleared)
{
    auto mesh = sphereMesh(20.0f, 120, 400); // 96k triangles
    bramesh::AABB box({-20, -20, -20}, {20, 20, 20});
    auto item = std::make_shared<PackItem>();
    // The request is made before the call, so the call must honour a pending stop instead of
    // resetting it on entry, and must clear it by the time it returns.
    Voxelizer::isForceStop(true);
    EXPECT_FALSE(Voxelizer::voxelizeMesh(mesh, bramesh::Matrix4::identity, box, 0.5f, item, true, false));
    EXPECT_FALSE(CPUVoxelize::m_isCPUForceStop.load());
    item->calFillRate();
    EXPECT_EQ(item->m_bitCount, 0);

    // From another thread while the work runs.
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        // The flag is set over and over until done, so a request can meet the work at whichever
        // stage it has reached; that stage differs from run to run.
        while (!done.load())
            CPUVoxelize::m_isCPUForceStop.store(true);
    });
    const bool ok = Voxelizer::voxelizeMesh(mesh, bramesh::Matrix4::identity, box, 0.2f, item, true, true);
    done = true;
    stopper.join();
    // The thread may have set the flag again after the call returned, so it is cleared only once
    // the thread has ended. done has to be set before join(), or the loop would not finish.
    Voxelizer::isForceStop(false);
    EXPECT_FALSE(ok);

    Voxelizer::isForceStop(true);
    std::vector<std::shared_ptr<bramesh::Mesh>> meshes{mesh};
    EXPECT_FALSE(Voxelizer::voxelizeMesh(meshes, {}, {bramesh::Matrix4::identity}, box, 1.0f, item, true, false));
    EXPECT_FALSE(CPUVoxelize::m_isCPUForceStop.load());
    auto slc = std::make_shared<bramesh::slc_data_t>();
    slc->thickness = 1.0f;
    slc->layers = {{square(0, 0, 4, 4)}};
    Voxelizer::isForceStop(true);
    EXPECT_FALSE(Voxelizer::voxelizeMesh(slc, bramesh::Matrix4::identity, bramesh::AABB({0, 0, 0}, {4, 4, 1}), 1.0f,
                                         item, true, false));
    EXPECT_FALSE(CPUVoxelize::m_isCPUForceStop.load());
}

TEST(Voxelizer, SlcLayersAreSolidAroundTheirHoles)
{
    auto slc = std::make_shared<bramesh::slc_data_t>();
    // The layers lie at 0.5, 1.5 and 2.5, the middles of the three cell layers.
    slc->minZ = 0.5f;
    slc->thickness = 1.0f;
    for (int k = 0; k < 3; ++k)
        slc->layers.push_back({square(0.2f, 0.2f, 9.8f, 9.8f), square(3.2f, 3.2f, 6.8f, 6.8f, true)});
    auto item = std::make_shared<PackItem>();
    ASSERT_TRUE(Voxelizer::voxelizeMesh(slc, bramesh::Matrix4::identity, bramesh::AABB({0, 0, 0}, {10, 10, 3}), 1.0f,
                                        item, true, false));
    for (int z = 0; z < 3; ++z) {
        EXPECT_TRUE(item->getBit(1, 1, z));
        EXPECT_TRUE(item->getBit(1, 5, z));
        EXPECT_TRUE(item->getBit(8, 5, z));
        // The hole spans 3.2 to 6.8, so cell 5 lies wholly inside it, while cells 1 and 8 of the
        // same row are solid on either side.
        EXPECT_FALSE(item->getBit(5, 5, z)) << "hole at layer " << z;
    }
}

TEST(Voxelizer, ScaledSlcFillsTheLayerOfItsOutline)
{
    auto slc = std::make_shared<bramesh::slc_data_t>();
    slc->minZ = 0.5f;
    slc->thickness = 1.0f;
    for (int k = 0; k < 3; ++k)
        slc->layers.push_back({square(0.2f, 0.2f, 9.8f, 9.8f)});
    // Heights doubled: layer k lies at 1 + 2k.
    const bramesh::Matrix4 m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    auto item = std::make_shared<PackItem>();
    ASSERT_TRUE(Voxelizer::voxelizeMesh(slc, m, bramesh::AABB({0, 0, 0}, {10, 10, 6}), 1.0f, item, true, false));
    for (int k = 0; k < 3; ++k) {
        // Cell 0 is crossed by the outline at x = 0.2, whereas cell 5 can be set only by the fill.
        // Checking both at one height shows that the doubled z reaches outline and fill alike.
        EXPECT_TRUE(item->getBit(0, 5, 1 + 2 * k)) << "outline of layer " << k;
        EXPECT_TRUE(item->getBit(5, 5, 1 + 2 * k)) << "inside of layer " << k;
    }
    EXPECT_FALSE(item->getBit(5, 5, 0));
    EXPECT_FALSE(item->getBit(5, 5, 2));

    // Outlines reaching past the box stay inside the grid.
    auto wide = std::make_shared<bramesh::slc_data_t>();
    wide->thickness = 1.0f;
    wide->minZ = 5.0f;
    wide->layers = {{square(-5, -5, 25, 25)}};
    auto small = std::make_shared<PackItem>();
    EXPECT_TRUE(Voxelizer::voxelizeMesh(wide, bramesh::Matrix4::identity, bramesh::AABB({0, 0, 0}, {4, 4, 2}), 1.0f,
                                        small, true, false));
    // The layer lies above the grid: nothing is written, not even past it.
    small->calFillRate();
    EXPECT_EQ(small->m_bitCount, 0);
    // 4 x 4 x 2 = 32 cells take exactly one 32-bit word, so the second word lies past the last
    // cell, and comparing both words reveals a write beyond the grid.
    EXPECT_EQ(small->m_bits, (std::vector<std::uint32_t>{0u, 0u}));
}

TEST(Voxelizer, GroupsTakeOnePlacementPerMember)
{
    auto tri = std::make_shared<bramesh::Mesh>();
    tri->m_vertices = {{0.2f, 0.2f, 0.5f}, {0.8f, 0.2f, 0.5f}, {0.2f, 0.8f, 0.5f}};
    tri->m_indices = {0, 1, 2};
    auto noLayers = std::make_shared<bramesh::slc_data_t>();
    auto slc = std::make_shared<bramesh::slc_data_t>();
    slc->minZ = 0.5f;
    slc->thickness = 1.0f;
    slc->layers = {{square(0.2f, 0.2f, 1.8f, 1.8f)}};
    const bramesh::Matrix4 shiftA(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const bramesh::Matrix4 skipped(1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1);
    const bramesh::Matrix4 shiftB(1, 0, 0, 0, 0, 1, 0, 6, 0, 0, 1, 2, 0, 0, 0, 1);
    auto item = std::make_shared<PackItem>();
    // Placements go to the meshes first, then to the SLC models in order, and a model without
    // layers still uses up its entry: tri gets shiftA, noLayers gets skipped, slc gets shiftB.
    ASSERT_TRUE(Voxelizer::voxelizeMesh({tri}, {noLayers, slc}, {shiftA, skipped, shiftB},
                                        bramesh::AABB({0, 0, 0}, {8, 8, 4}), 1.0f, item, true, false));
    EXPECT_TRUE(item->getBit(5, 0, 0));
    // The SLC model uses the third placement, not the one of the empty model.
    EXPECT_TRUE(item->getBit(0, 6, 2));
    EXPECT_FALSE(item->getBit(0, 5, 0));
}
