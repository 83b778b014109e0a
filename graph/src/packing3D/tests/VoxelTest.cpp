// The voxel grid, its shape analysis and the pack item.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "TestItems.h"
#include "packing3D/PackItem.h"

using namespace packing3D;
using packing3D::test::gridItem;

namespace {

// Blocked directions of an empty cell by walking the rays.
int bruteBlocked(const Voxel& v, int x, int y, int z)
{
    const int d[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    int blocked = 0;
    for (const auto& s : d) {
        int cx = x + s[0], cy = y + s[1], cz = z + s[2];
        while (cx >= 0 && cy >= 0 && cz >= 0 && cx < v.m_sizeX && cy < v.m_sizeY && cz < v.m_sizeZ) {
            if (v.getBit(cx, cy, cz)) {
                ++blocked;
                break;
            }
            cx += s[0], cy += s[1], cz += s[2];
        }
    }
    return blocked;
}

// Reads cells through getBit, so unused bits at the end of the last word do not affect a
// comparison.
std::vector<bool> cells(const Voxel& v)
{
    std::vector<bool> out;
    for (std::int64_t i = 0; i < v.cellCount(); ++i)
        out.push_back(v.getBit(i));
    return out;
}

} // namespace

TEST(VoxelGrid, WordCountAndBitLayout)
{
    struct Case { int x, y, z; std::uint64_t words; };
    // The expected count is one word more than the cells fill: 27 cells fit in one word and get
    // two, 48 fit in two and get three.
    for (const Case c : {Case{3, 3, 3, 2}, Case{4, 4, 2, 2}, Case{4, 4, 3, 3}, Case{1, 1, 1, 2}}) {
        Voxel v;
        ASSERT_TRUE(v.init(c.x, c.y, c.z, 1.0f));
        EXPECT_EQ(v.m_wordCount, c.words) << c.x << "x" << c.y << "x" << c.z;
        EXPECT_EQ(v.m_bits.size(), c.words);
    }
    Voxel v;
    v.init(8, 8, 1, 1.0f);
    v.setBit(0);
    v.setBit(31);
    v.setBit(32);
    // Cell 0 is the highest bit of its word and cell 31 the lowest; cell 32 starts the next word
    // at the top again.
    EXPECT_EQ(v.m_bits[0], 0x80000001u);
    EXPECT_EQ(v.m_bits[1], 0x80000000u);
}

TEST(VoxelGrid, InitOverTheCapFailsInsteadOfUndersizing)
{
    Voxel v;
    // 3000^3 cells overflow 32 bits; the grid must refuse, not wrap.
    EXPECT_FALSE(v.init(3000, 3000, 3000, 0.1f));
    EXPECT_TRUE(v.m_bits.empty());
    EXPECT_FALSE(v.init(-1, 5, 5, 1.0f));
}

TEST(VoxelGrid, RunExtraction)
{
    Voxel v;
    v.init(64, 1, 1, 1.0f);
    std::mt19937 rng(7);
    for (int i = 0; i < 64; ++i)
        if (rng() % 2)
            v.setBit(i);
    // Every run against the cell-by-cell answer.
    for (int start = 0; start < 64; ++start)
        for (int count = 1; count <= 32 && start + count <= 64; ++count) {
            // The run is left-aligned and zero-padded: cells 1, 0, 1 with count 3 give 0xA0000000.
            // Runs such as 20+32 straddle two words.
            std::uint32_t want = 0;
            for (int k = 0; k < count; ++k)
                if (v.getBit(start + k))
                    want |= 0x80000000u >> k;
            ASSERT_EQ(v.getBitCnt(start, count), want) << start << "+" << count;
        }
    EXPECT_EQ(v.getBitCnt(0, 32), v.m_bits[0]);
    EXPECT_EQ(v.getBitCnt(32, 32), v.m_bits[1]);
}

TEST(VoxelGrid, QuarterTurnsMoveCellsAndRestore)
{
    auto item = gridItem(3, 2, 1, 1.0f, [](int x, int y, int) { return x == 2 && y == 0; });
    // PackItem has its own rotate with size limits, so the base turn is named explicitly. The cell
    // at (2, 0) of a 3 x 2 layer lands at (1, 2): new x is 2 - 1 - y and new y is old x.
    item->Voxel::rotate(Voxel::ROT_Z, 90);
    EXPECT_EQ(item->m_sizeX, 2);
    EXPECT_EQ(item->m_sizeY, 3);
    EXPECT_TRUE(item->getBit(1, 2, 0));
    EXPECT_EQ(item->m_rotMatrix.m[0][1], -1.0f);

    std::mt19937 rng(3);
    auto shape = gridItem(5, 3, 4, 1.0f, [&](int, int, int) { return rng() % 3 == 0; });
    const auto start = cells(*shape);
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 4; ++k)
            shape->Voxel::rotate(Voxel::ROT_AXIS(axis), 90);
        EXPECT_EQ(cells(*shape), start) << "axis " << axis;
        shape->Voxel::rotate(Voxel::ROT_AXIS(axis), 180);
        shape->Voxel::rotate(Voxel::ROT_AXIS(axis), 180);
        EXPECT_EQ(cells(*shape), start);
        shape->Voxel::rotate(Voxel::ROT_AXIS(axis), 90);
        shape->Voxel::rotate(Voxel::ROT_AXIS(axis), 270);
        EXPECT_EQ(cells(*shape), start);
        EXPECT_EQ(shape->m_sizeX, 5);
        EXPECT_EQ(shape->m_sizeZ, 4);
    }
    // Other angles and axes leave the cells.
    shape->Voxel::rotate(Voxel::ROT_Z, 45);
    shape->Voxel::rotate(Voxel::ROT_AXIS(7), 90);
    EXPECT_EQ(cells(*shape), start);
    // A turn that moves nothing must report identity, because m_rotMatrix gets multiplied into a
    // running transform, as in the accumulation check further down.
    EXPECT_EQ(shape->m_rotMatrix, bramesh::Matrix4::identity);
}

TEST(VoxelGrid, TurnMatchesItsMatrix)
{
    // Each turn moves a cell centre as its matrix does, up to a shift.
    for (int axis = 0; axis < 3; ++axis)
        for (int angle : {90, 180, 270}) {
            auto g = gridItem(4, 3, 2, 1.0f, [](int x, int y, int z) { return x == 1 && y == 2 && z == 0; });
            g->Voxel::rotate(Voxel::ROT_AXIS(axis), angle);
            const auto& m = g->m_rotMatrix;
            const float c[3] = {1.5f, 2.5f, 0.5f};
            float r[3];
            for (int i = 0; i < 3; ++i)
                r[i] = m.m[i][0] * c[0] + m.m[i][1] * c[1] + m.m[i][2] * c[2];
            // Shift back into the positive octant of the turned box.
            const float box[3] = {4, 3, 2};
            // A -1 in column j sends that side to the negative half, so its length is added back.
            // For 90 degrees about Z, x is -2.5 + 3 = 0.5 and y is 1.5, which is cell (0, 1, 0).
            float shift[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (m.m[i][j] < 0)
                        shift[i] += box[j];
            // Without this count, a turn that lost the cell would run no checks and pass.
            int found = 0;
            for (int z = 0; z < g->m_sizeZ; ++z)
                for (int y = 0; y < g->m_sizeY; ++y)
                    for (int x = 0; x < g->m_sizeX; ++x)
                        if (g->getBit(x, y, z)) {
                            ++found;
                            EXPECT_FLOAT_EQ(x + 0.5f, r[0] + shift[0]) << axis << "/" << angle;
                            EXPECT_FLOAT_EQ(y + 0.5f, r[1] + shift[1]) << axis << "/" << angle;
                            EXPECT_FLOAT_EQ(z + 0.5f, r[2] + shift[2]) << axis << "/" << angle;
                        }
            EXPECT_EQ(found, 1);
        }
}

TEST(VoxelGrid, FillRateAndYMajorRoundTrip)
{
    auto g = gridItem(2, 2, 2, 1.0f, [](int x, int y, int z) { return x + y + z == 1; });
    g->calFillRate();
    EXPECT_EQ(g->m_bitCount, 3);
    EXPECT_FLOAT_EQ(g->m_fillRate, 0.375f);

    std::mt19937 rng(11);
    auto r = gridItem(7, 5, 3, 1.0f, [&](int, int, int) { return rng() % 2 == 0; });
    const auto before = r->m_bits;
    std::vector<std::uint32_t> saved;
    r->convertVoxelTable2YXZ(saved);
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // In the converted table y runs fastest: cell (2, 1, 1) moves from index 2 + 7 +
                // 35 = 44 to 1 + 10 + 35 = 46.
                const std::int64_t xm = x + y * 7 + z * 35, ym = y + x * 5 + z * 35;
                const bool was = (before[std::size_t(xm >> 5)] & bitMask[xm & 31]) != 0;
                ASSERT_EQ(r->getBit(ym), was);
            }
    r->restoreVoxelTable2YXZ(saved);
    EXPECT_EQ(r->m_bits, before);
    EXPECT_TRUE(saved.empty());
}

TEST(VoxelShape, HollowCubeBecomesSolid)
{
    // The shell has 64 - 8 = 56 cells around a closed 2 x 2 x 2 hollow; 1 + 4 + 16 below indexes
    // cell (1, 1, 1), which starts out empty.
    auto g = gridItem(4, 4, 4, 1.0f, [](int x, int y, int z) {
        return x == 0 || y == 0 || z == 0 || x == 3 || y == 3 || z == 3;
    });
    ASSERT_TRUE(g->fillInner(false));
    EXPECT_EQ(g->m_bitCount, 64);
    EXPECT_FLOAT_EQ(g->m_fillRate, 1.0f);
    EXPECT_EQ(g->freeDegree(1 + 4 + 16), kSolidDegree);
}

TEST(VoxelShape, CupPocketsFollowTheThreshold)
{
    // 5 x 5 x 4 cup: closed bottom and sides, 3 x 3 opening, depth 3.
    auto cup = [](float cell) {
        return gridItem(5, 5, 4, cell, [](int x, int y, int z) {
            return z == 0 || x == 0 || y == 0 || x == 4 || y == 4;
        });
    };
    struct Case { float cell; bool filled; };
    // The two cases differ in cell size alone, and the same pocket is filled at 1 but kept at 100,
    // so the limit works on physical size and not on a count of cells.
    for (const Case c : {Case{1.0f, true}, Case{100.0f, false}}) {
        auto g = cup(c.cell);
        // A marker value, so the second case can tell an untouched field from one that was reset.
        g->m_blindDir = {0.5f, 0.5f, 0.5f};
        ASSERT_TRUE(g->fillInner(false));
        if (c.filled) {
            EXPECT_EQ(g->m_bitCount, 100);
            EXPECT_EQ(g->m_blindCount[5], 9 * 3 + 4);
            EXPECT_EQ(g->m_blindDir, (bramesh::Vector3{0, 0, 1}));
        } else {
            EXPECT_EQ(g->m_bitCount, 100 - 27);
            for (const auto n : g->m_blindCount)
                EXPECT_EQ(n, 0);
            EXPECT_EQ(g->m_blindDir, (bramesh::Vector3{0.5f, 0.5f, 0.5f}));
        }
    }
}

TEST(VoxelShape, FreeDegreesMatchTheRayTest)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 4; ++round) {
        auto g = gridItem(9, 7, 6, 1.0f, [&](int, int, int) { return rng() % 5 == 0; });
        g->getFreeDegree();
        for (int z = 0; z < 6; ++z)
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) {
                    const std::int64_t i = x + y * 9 + z * 63;
                    int want = kSolidDegree;
                    if (!g->getBit(i)) {
                        const int b = bruteBlocked(*g, x, y, z);
                        // Up to three blocked directions still count as fully free; beyond that
                        // the open ones are counted, so 4 blocked gives 2 and 6 blocked gives 0.
                        want = b <= 3 ? 6 : 6 - b;
                    }
                    ASSERT_EQ(g->freeDegree(i), want) << x << "," << y << "," << z;
                }
        // Turned, the values travel with their cells.
        std::vector<int> before;
        for (std::int64_t i = 0; i < g->cellCount(); ++i)
            before.push_back(g->freeDegree(i));
        g->Voxel::rotate(Voxel::ROT_Y, 90);
        g->Voxel::rotate(Voxel::ROT_Y, 270);
        for (std::int64_t i = 0; i < g->cellCount(); ++i)
            ASSERT_EQ(g->freeDegree(i), before[std::size_t(i)]);
    }
    auto two = gridItem(2, 2, 2, 1.0f, [](int x, int y, int z) { return x == 0 && y == 0 && z < 2; });
    two->getFreeDegree2();
    EXPECT_EQ(two->freeDegreeSize(), 8);
    int solid = 0, open = 0;
    // The right-hand side adds 1 when the value is solid or 6 and 0 otherwise, so an unexpected
    // value makes the totals fall short of 8.
    for (std::int64_t i = 0; i < 8; ++i)
        (two->freeDegree(i) == kSolidDegree ? solid : open) += two->freeDegree(i) == kSolidDegree || two->freeDegree(i) == 6;
    EXPECT_EQ(solid, 2);
    EXPECT_EQ(open, 6);
}

TEST(VoxelShape, HalfProjectionsShareTheMiddleSlice)
{
    // Of five slices the middle one is 5 / 2 = 2, and its cell is seen by both halves.
    auto g = gridItem(5, 1, 1, 1.0f, [](int x, int, int) { return x == 2; });
    g->calProject();
    EXPECT_EQ(g->m_halfProject[HALF_X_LOW].cellCount, 1);
    EXPECT_EQ(g->m_halfProject[HALF_X_HIGH].cellCount, 1);
    // Column x = 0 has 3 cells and row y = 0 has 4, sharing the corner: 6 of 12 positions, hence
    // the ratio 0.5.
    auto l = gridItem(4, 3, 2, 1.0f, [](int x, int y, int z) { return z == 0 && (x == 0 || y == 0); });
    l->calProject();
    const voxelProject_t& xy = l->m_project[PLANE_XY];
    EXPECT_EQ(xy.rows, 3);
    EXPECT_EQ(xy.cols, 4);
    EXPECT_EQ(xy.cellCount, 6);
    EXPECT_FLOAT_EQ(xy.fillRatio, 0.5f);
    EXPECT_FLOAT_EQ(xy.aspect, 4.0f / 3.0f);
    // The centre averages cell indices, not cell middles: 6 / 6 = 1, where middles would give 1.5.
    EXPECT_FLOAT_EQ(xy.center.x, (0 + 1 + 2 + 3 + 0 + 0) / 6.0f);
    // Of two layers the middle slice is z = 1: the high half sees nothing.
    EXPECT_EQ(l->m_halfProject[HALF_Z_LOW].cellCount, 6);
    EXPECT_EQ(l->m_halfProject[HALF_Z_HIGH].cellCount, 0);
}

TEST(VoxelShape, StopRequestLeavesTheGrid)
{
    auto g = gridItem(4, 4, 4, 1.0f, [](int x, int y, int z) {
        return x == 0 || y == 0 || z == 0 || x == 3 || y == 3 || z == 3;
    });
    const auto before = g->m_bits;
    // A request made before the run must still count, so fillInner may not drop it on entry. The
    // stopped run uses it up, which is why the second call succeeds.
    g->requestStop();
    EXPECT_FALSE(g->fillInner(false));
    EXPECT_EQ(g->m_bits, before);
    EXPECT_EQ(g->freeDegreeSize(), 0);
    EXPECT_TRUE(g->fillInner(false));
}

TEST(VoxelShape, StopFromAnotherThreadEndsALongFill)
{
    // A tall grid takes long enough to be caught running.
    auto g = gridItem(400, 400, 400, 1.0f, [](int x, int y, int z) {
        return x == 0 || y == 0 || z == 0 || x == 399 || y == 399 || z == 399;
    });
    const auto before = g->m_bits;
    std::atomic<bool> done{false};
    // Repeating the request until the fill returns spares the test from having to hit the right
    // moment. The flag is atomic because both threads use it.
    std::thread stopper([&] {
        while (!done.load())
            g->requestStop();
    });
    const bool ok = g->fillInner(false);
    done = true;
    // Joined before the checks below, because the thread holds references to g and done, and
    // destroying a joinable thread would end the program.
    stopper.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(g->m_bits, before);
}

TEST(PackItem, GuardedTurnsKeepTheBookkeeping)
{
    auto item = packing3D::test::boxItem(10, 4, 3);
    // The turned box would be 4 x 10 x 3, with y equal to its limit of 10, and the turn is
    // expected to be refused. A refusal must leave both the size and the transform as they were.
    EXPECT_FALSE(item->rotate(Voxel::ROT_Z, 90, 12, 10, 10));
    EXPECT_EQ(item->m_sizeX, 10);
    EXPECT_EQ(item->m_transform, bramesh::Matrix4::identity);
    EXPECT_TRUE(item->rotate(Voxel::ROT_Z, 180, 12, 10, 10));
    EXPECT_EQ(item->m_sizeX, 10);
    EXPECT_TRUE(item->rotate(Voxel::ROT_Z, 0, 12, 10, 10));
    // Axis and angle describe the latest accepted turn, and one of 0 degrees counts: it replaces
    // the 180 recorded just before.
    EXPECT_EQ(item->m_rotAxis, 2);
    EXPECT_EQ(item->m_rotAngle, 0);

    auto y = packing3D::test::boxItem(3, 4, 5);
    y->rotate(Voxel::ROT_Y, 90, 100, 100, 100);
    y->rotate(Voxel::ROT_Y, 270, 100, 100, 100);
    EXPECT_EQ(y->m_transform, bramesh::Matrix4::identity);
    // The angle is that of the last turn, not a sum, even though the two turns cancel in the
    // transform.
    EXPECT_EQ(y->m_rotAngle, 270);

    auto b = packing3D::test::boxItem(3, 4, 5);
    b->m_blindDir = {0, 0, 1};
    // The pocket direction has to turn with the cells: 90 degrees about X takes +z to -y.
    b->rotate(Voxel::ROT_X, 90, 100, 100, 100);
    EXPECT_EQ(b->m_blindDir, (bramesh::Vector3{0, -1, 0}));

    // The accumulated transform is the product of the turns, last first.
    auto t = packing3D::test::boxItem(3, 4, 5);
    bramesh::Matrix4 want = bramesh::Matrix4::identity;
    std::mt19937 rng(9);
    for (int k = 0; k < 12; ++k) {
        const auto axis = Voxel::ROT_AXIS(rng() % 3);
        const int angle = 90 * int(1 + rng() % 3);
        ASSERT_TRUE(t->rotate(axis, angle, 100, 100, 100));
        // m_rotMatrix holds just the latest turn, and multiplying from the left applies it after
        // the earlier ones. Quarter-turn entries are 0, 1 and -1, so the products stay exact and
        // can be compared without a tolerance.
        want = t->m_rotMatrix * want;
    }
    EXPECT_EQ(t->m_transform, want);
}

TEST(PackItem, FootprintCountAndPermissions)
{
    auto l = gridItem(2, 2, 1, 1.0f, [](int x, int y, int) { return x == 0 || y == 0; });
    EXPECT_EQ(l->getProjectionXYCnt(), 3);
    // Three stacked cells share one footprint cell. The count works on a plain gridItem, without
    // fillInner having run.
    auto column = gridItem(1, 1, 3, 1.0f, [](int, int, int) { return true; });
    EXPECT_EQ(column->getProjectionXYCnt(), 1);
    PackItem item;
    EXPECT_TRUE(item.isEnableRotX());
    item.enableRotX(false);
    EXPECT_FALSE(item.isEnableRotX());
    EXPECT_EQ(item.material(), 1);
}
