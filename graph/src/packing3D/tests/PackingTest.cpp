// The packer: containers, records, item orders, bit arrays, placement tests,
// material regions, and the searches under property tests.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "PackCheck.h"
#include "TestItems.h"
#include "packing3D/Container.h"
#include "packing3D/PackingPro.h"

using namespace packing3D;
using test::boxItem;
using test::packItem;

namespace {

// Collects progress reports. The function is static so that it fits a plain callback pointer, and
// the user argument leads it back to the object, which must outlive the pack.
struct Reports
{
    std::vector<packProgress_t> seen;
    static void record(packProgress_t p, void* user) { static_cast<Reports*>(user)->seen.push_back(p); }
};

} // namespace

TEST(Container, CellCountsAndRegions)
{
    // 0.3f is slightly above 0.3, so 4.5 / 0.3 comes out just below 15. ContainerPro drops the
    // fraction and gets 14, while Container arrives at 15; the two grids are not interchangeable
    // for the same sizes.
    EXPECT_EQ(ContainerPro(4.5f, 4.5f, 1.0f, 0.3f).m_numX, 14);
    EXPECT_EQ(Container(4.5f, 4.5f, 1.0f, 0.3f).m_numX, 15);
    // 0.9 / 0.5 is 1.8 and becomes one layer; the full 1.0 of the next line is needed for two.
    EXPECT_EQ(ContainerPro(1, 1, 0.9f, 0.5f).m_numZ, 1);
    EXPECT_EQ(ContainerPro(1, 1, 1.0f, 0.5f).m_numZ, 2);
    // A cell size of 0 must give a grid of one cell instead of a division by zero.
    const ContainerPro zero(10, 10, 10, 0.0f);
    EXPECT_EQ(zero.m_cellCount, 1);
    // Over the cap: a one-cell grid that says so, never an overflowed size.
    const ContainerPro huge(1e5f, 1e5f, 1e5f, 0.1f);
    // These sizes ask for a million cells per axis, 10^18 in total, so valid() has to be consulted
    // before such a grid is used.
    EXPECT_FALSE(huge.valid());
    EXPECT_EQ(huge.m_cells.size(), 1u);

    struct Case { i32Vec3_t pos; int width, depth, region; int written; };
    // The cases in turn: a start at x -1 writes nothing; width 5 from x 8 is cut to columns 8 and
    // 9, one row in three layers, so 6 cells; width 0 writes nothing; a 2 x 2 area with region 15
    // fills 4 cells in each of three layers, so 12.
    for (const Case c : {Case{{-1, 3, 0}, 4, 4, 2, 0}, Case{{8, 0, 0}, 5, 1, 2, 2 * 3}, Case{{0, 0, 0}, 0, 5, 2, 0},
                         Case{{2, 2, 0}, 2, 2, 15, 4 * 3}}) {
        ContainerPro box(10, 6, 3, 1.0f);
        // This cell lies outside what the four cases write, and its value equals none of the
        // region values, so it does not enter the count.
        box.m_cells[0] = 0x30003u;
        box.setMaterial(c.pos, c.width, c.depth, c.region);
        int written = 0;
        // The region number sits four bits up in the cell. The shift binds tighter than the
        // comparison, so each cell adds 1 when its whole word equals the shifted region.
        for (const auto w : box.m_cells)
            written += w == unsigned(c.region) << 4;
        EXPECT_EQ(written, c.written);
    }
    ContainerPro box(10, 6, 3, 1.0f);
    box.m_cells[5] = 0x30013u;
    box.setMaterial({0, 0, 0}, 10, 6, 0);
    // Writing region 0 clears the entire word, the other bits included, not just the region
    // number.
    EXPECT_EQ(box.m_cells[5], 0u);
    box.m_flags[7] = 1;
    box.reset();
    // reset clears the occupancy flags but keeps the grid's dimensions, so a container can be used
    // again without being rebuilt.
    EXPECT_EQ(box.m_flags[7], 0);
    EXPECT_EQ(box.m_numX, 10);
}

TEST(PackerSetUp, TablesAndConversions)
{
    const auto& ones = PackingPro::oneCntMap();
    // The entries are lengths of runs of neighbouring ones, not numbers of set bits:
    // 0b0111000011010000 has six ones but gives 3, and 0xF0F0 has eight but gives 4.
    EXPECT_EQ(ones[0], 0);
    EXPECT_EQ(ones[0xFFFF], 16);
    EXPECT_EQ(ones[0b0111000011010000], 3);
    EXPECT_EQ(ones[0x8001], 1);
    EXPECT_EQ(ones[0x7FFE], 14);
    EXPECT_EQ(ones[0xF0F0], 4);
    std::vector<std::shared_ptr<PackItem>> none;
    struct Case { float cell, depth; int gap, prefer; };
    // The first two cases show that a cell size of 0 or below is treated as 1. The others divide
    // by the cell size and drop the fraction: the gap is 50 / 3 = 16 and the preferred y is 9 / 3
    // = 3.
    for (const Case c : {Case{0.0f, 7.5f, 50, 7}, Case{-1.0f, 7.5f, 50, 7}, Case{2.0f, 10.0f, 25, 5}, Case{3.0f, 9.0f, 16, 3}}) {
        PackingPro p(none, c.depth, 100, 100, 100, c.cell, false, false, false);
        EXPECT_EQ(p.m_parkGap, c.gap) << c.cell;
        EXPECT_EQ(p.m_preferY, c.prefer) << c.cell;
    }
    // One byte per cell, with every third one set at the start, so that a reader stepping by 3
    // sees ones and a reader stepping by 1 sees a single one.
    unsigned char flags[32] = {};
    flags[0] = flags[3] = flags[6] = 1;
    PackingPro p(none, 0, 10, 10, 10, 1.0f, false, false, false);
    // The table index is the number of flags to read and the second argument the step. Seven flags
    // at 0, 3, 6 up to 18 give 1110000, packed from the top bit down: 0xE000. Three flags at 0, 1
    // and 2 give 100, which is 0x8000.
    EXPECT_EQ(p.m_getBit[7](flags, 3), 0xE000);
    EXPECT_EQ(p.m_getBit[3](flags, 1), 0x8000);
}

TEST(PackerSetUp, ItemOrders)
{
    auto a = boxItem(10, 10, 2), b = boxItem(17, 7, 9); // footprints 100 and 119
    EXPECT_TRUE(PackingPro::footprintOrder(b, a));
    EXPECT_FALSE(PackingPro::footprintOrder(a, b));
    auto c = boxItem(11, 11, 1); // 121 beats 100 whatever the heights
    EXPECT_TRUE(PackingPro::footprintOrder(c, a));
    EXPECT_FALSE(PackingPro::footprintOrder(a, c));
    auto fixed = boxItem(1, 1, 1);
    // A fixed item must come first in both orders, even one of a single cell against a much larger
    // part.
    fixed->m_fixed = true;
    {
        auto mixed = test::randomItems(4, 20, 5);
        mixed[13]->m_fixed = mixed[17]->m_fixed = true;
        // The packer sorts a list of its own. The two fixed items move from places 13 and 17 to
        // the front there, while the caller's vector keeps its order.
        PackingPro sorted(mixed, 0, 50, 50, 50, 1.0f, false, true, true);
        EXPECT_TRUE(sorted.m_packItems[0]->m_fixed && sorted.m_packItems[1]->m_fixed);
        EXPECT_FALSE(mixed[0]->m_fixed && mixed[1]->m_fixed); // the caller's order stays
    }
    EXPECT_TRUE(PackingPro::footprintOrder(fixed, c));
    EXPECT_TRUE(PackingPro::volumeOrder(fixed, c));
    // Just one slice of this item is solid, 100 of 1000 cells, against a completely filled box of
    // 64 cells. The larger grid still goes first.
    auto big = test::packItem(10, 10, 10, [](int x, int, int) { return x == 0; });
    auto full = boxItem(4, 4, 4);
    EXPECT_TRUE(PackingPro::volumeOrder(big, full)); // more words beat a higher fill rate

    // Sorting by the tolerance orders stays in range on many near-equal items.
    auto items = test::randomItems(21, 300, 6);
    // An order that treats nearly equal sizes as ties need not be transitive, and std::sort may
    // leave its range when given such an order. Many items of similar size make that situation
    // likely.
    PackingPro packer(items, 0, 50, 50, 50, 1.0f, false, false, false);
    packer.sortPackItems(1, false);
    EXPECT_EQ(packer.m_packItems.size(), 300u);
    packer.sortPackItems(0, true);
    EXPECT_EQ(packer.m_packItems.size(), 300u);
}

TEST(PackerBits, ColumnWordsOfTheWorkedExample)
{
    // Twenty cells along x are split into one full word of 16 and a tail of 4, with two solid
    // cells in each.
    auto row = test::gridItem(20, 1, 1, 1.0f, [](int x, int, int) { return x == 2 || x == 3 || x == 18 || x == 19; });
    std::vector<std::shared_ptr<PackItem>> items{row};
    PackingPro p(items, 0, 40, 40, 40, 1.0f, false, false, false);
    p.createItemBit16Arr(row, ORDER_XYZ);
    EXPECT_EQ(p.m_tailBits, 4);
    ASSERT_EQ(p.m_itemBitArr.size(), 2u);
    EXPECT_EQ(p.m_itemBitArr[0].cnt, 16);
    // The first cell of a word is the top bit, so cells 2 and 3 give 0x2000 + 0x1000.
    EXPECT_EQ(p.m_itemBitArr[0].val, 0x3000u);
    EXPECT_EQ(p.m_itemBitArr[0].pos, 0);
    EXPECT_EQ(p.m_itemBitArr[1].cnt, 4);
    // Cells 18 and 19 are places 2 and 3 of the tail. A short word is aligned to the top as well,
    // so its value equals that of the first word although cnt is 4.
    EXPECT_EQ(p.m_itemBitArr[1].val, 0x3000u);
    EXPECT_EQ(p.m_itemBitArr[1].pos, 16);

    // A Y column read leaves the grid as it was; offsets step by the row.
    auto col = test::gridItem(2, 17, 2, 1.0f, [](int x, int y, int z) { return x == 1 && z == 1 && (y == 0 || y == 16); });
    const auto bits = col->m_bits;
    p.createItemBit16Arr(col, ORDER_YXZ);
    EXPECT_EQ(col->m_bits, bits);
    EXPECT_EQ(p.m_tailBits, 1);
    ASSERT_EQ(p.m_itemBitArr.size(), 2u);
    // pos is an offset in the container's flag array of 40 x 40 x 40: 1 for x and 1600 for one
    // layer. The second word starts 16 rows further on, which adds 16 * 40.
    EXPECT_EQ(p.m_itemBitArr[0].pos, 1 + 40 * 40);
    EXPECT_EQ(p.m_itemBitArr[1].pos, 1 + 16 * 40 + 40 * 40);
    auto empty = test::gridItem(3, 3, 3, 1.0f, [](int, int, int) { return false; });
    p.createItemBit16Arr(empty, ORDER_XYZ);
    // An item without solid cells yields an empty array, and the two words of the previous call
    // must be gone.
    EXPECT_TRUE(p.m_itemBitArr.empty());
}

TEST(PackerPlacement, CollisionTestMatchesBruteForce)
{
    std::mt19937 rng(4);
    for (int round = 0; round < 40; ++round) {
        // Lengths of up to 35 cells give columns of one, two or three words, with tails of varying
        // length.
        const int sx = 1 + int(rng() % 35), sy = 1 + int(rng() % 20), sz = 1 + int(rng() % 4);
        auto item = test::gridItem(sx, sy, sz, 1.0f, [&](int, int, int) { return rng() % 3 == 0; });
        std::vector<std::shared_ptr<PackItem>> items{item};
        PackingPro p(items, 0, 40, 40, 6, 1.0f, false, false, false);
        // About one flag in 23 is set, sparse enough that both free and blocked positions can come
        // up.
        for (auto& f : p.m_container.m_flags)
            f = rng() % 23 == 0;
        for (const PACKORDER order : {ORDER_XYZ, ORDER_YXZ, ORDER_YZX, ORDER_ZYX}) {
            // Has to run before the tests below: it fills the packer's word array and tail length
            // for this item and this order, and isValidSubCPU works on those.
            p.createItemBit16Arr(item, order);
            // The upper limits keep the whole part inside the container; at 35 cells wide, x can
            // be 0 to 5.
            const i32Vec3_t pos{int(rng() % unsigned(40 - sx + 1)), int(rng() % unsigned(40 - sy + 1)),
                                int(rng() % unsigned(6 - sz + 1))};
            bool hit = false;
            for (int z = 0; z < sz; ++z)
                for (int y = 0; y < sy; ++y)
                    for (int x = 0; x < sx; ++x)
                        hit = hit || (item->getBit(x, y, z) &&
                                      p.m_container.m_flags[std::size_t(p.m_container.index(pos.x + x, pos.y + y, pos.z + z))]);
            // The reader is chosen by the length of the tail. The second call passes an empty
            // function, and both ways must return the same number, not merely agree on hit or
            // free.
            const int withReader = p.isValidSubCPU(item, pos, order, p.m_getBit[std::size_t(p.m_tailBits)]);
            const int without = p.isValidSubCPU(item, pos, order, {});
            EXPECT_EQ(withReader != 0, hit);
            EXPECT_EQ(withReader, without);
            // 0 means the position is free; a hit returns a positive number no larger than the 16
            // cells of a word.
            EXPECT_LE(withReader, 16);
        }
    }
}

TEST(PackerPlacement, MarkingKeepsAOneCellMargin)
{
    auto a = boxItem(2, 2, 2, 0), b = boxItem(2, 2, 2, 1);
    std::vector<std::shared_ptr<PackItem>> items{a, b};
    PackingPro p(items, 0, 10, 10, 10, 1.0f, false, false, false);
    p.setVoxelFlag(0, a, {0, 0, 0}, ORDER_XYZ);
    // Solid cells are counted, not the flagged margin around them.
    EXPECT_EQ(p.m_placedVoxelNum, 8);
    EXPECT_EQ(p.m_curMaxX, 2);
    // The margin reaches x = 2 and no further, and wraps into no other row.
    EXPECT_EQ(p.m_container.m_flags[std::size_t(p.m_container.index(2, 0, 0))], 1);
    EXPECT_EQ(p.m_container.m_flags[std::size_t(p.m_container.index(3, 0, 0))], 0);
    EXPECT_EQ(p.m_container.m_flags[std::size_t(p.m_container.index(9, 9, 9))], 0);
    p.createItemBit16Arr(b, ORDER_XYZ);
    // The first part fills x 0 to 1. At x 2 the second would touch it, and x 3 leaves exactly one
    // free cell. The margin lives in the flags, so the words of the tested part carry none.
    EXPECT_NE(p.isValidSubCPU(b, {2, 0, 0}, ORDER_XYZ, {}), 0);
    EXPECT_EQ(p.isValidSubCPU(b, {3, 0, 0}, ORDER_XYZ, {}), 0);
    EXPECT_NE(p.isValidSubCPU(b, {2, 2, 2}, ORDER_XYZ, {}), 0); // diagonal
    // Above the floor the whole floor counts as used in the XYZ orders.
    p.setVoxelFlag(1, b, {5, 5, 2}, ORDER_XYZ);
    EXPECT_EQ(p.m_curMaxX, 10);
    EXPECT_EQ(p.m_curMaxY, 10);
    // Deep inside a solid block every cell is taken too: a small part must
    // not find room there.
    auto block = boxItem(6, 6, 6, 2);
    PackingPro solid(items, 0, 10, 10, 10, 1.0f, false, false, false);
    // The block covers cells 1 to 6 on each axis and its margin 0 to 7, so all 512 cells counted
    // below must be flagged, the inner ones included.
    solid.setVoxelFlag(0, block, {1, 1, 1}, ORDER_XYZ);
    int free = 0;
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                free += solid.m_container.m_flags[std::size_t(solid.m_container.index(x, y, z))] == 0;
    EXPECT_EQ(free, 0);
    PackingPro q(items, 0, 10, 10, 10, 1.0f, false, false, false);
    q.setVoxelFlag(0, b, {5, 5, 2}, ORDER_YZX);
    // In this order the extent follows the part: 5 + 2 = 7, not the full width of 10 seen above.
    EXPECT_EQ(q.m_curMaxX, 7);
    q.setVoxelFlag(1, a, {0, 0, 6}, ORDER_Z0YX);
    // The floor order leaves the height alone. It stays at the 2 + 2 = 4 of the first part
    // although this one would reach 8.
    EXPECT_EQ(q.m_curMaxZ, 4);
    // The voxel count grows by 8 per part in either order.
    EXPECT_EQ(q.m_placedVoxelNum, 16);
}

TEST(PackerPlacement, NeighbourSlabsCountOnlyMarkedCells)
{
    // A post in the far corner of a 10 x 10 x 3 box, placed first (slot 0).
    auto post = test::packItem(10, 10, 3, [](int x, int y, int) { return x >= 8 && y >= 8; }, 0);
    // At (1, 1) this probe covers rows 1 to 3, which the post does not reach. At (1, 7) it covers
    // rows 7 to 9 and shares rows 8 and 9 with the post.
    auto probe = boxItem(3, 3, 3, 1);
    std::vector<std::shared_ptr<PackItem>> items{post, probe};
    PackingPro p(items, 0, 20, 20, 10, 1.0f, false, false, false);
    post->m_pos = {0, 0, 0};
    p.setVoxelFlag(0, post, post->m_pos, ORDER_XYZ);
    // Around the probe at (1, 1) only empty cells of the post's box lie in
    // the slabs: an unmarked cell also reads slot 0, but must not count.
    EXPECT_FALSE(p.isAroundVoxel(probe, 0, {1, 1, 0}, 0, post));
    EXPECT_TRUE(p.isAroundVoxel(probe, 0, {1, 7, 0}, 0, post));
}

TEST(PackerRegions, WorkedLayout)
{
    // A: material 2, 2 items, 100 cells, largest side 4; B: material 3, 3
    // items, 200 cells, side 5; C: material 4, 4 items, 700 cells, side 7.
    auto with = [](std::shared_ptr<PackItem> item, int material) {
        item->m_materialType = graph::MaterialType(material);
        return item;
    };
    std::vector<std::shared_ptr<PackItem>> items{
        with(boxItem(7, 7, 7), 4), with(boxItem(4, 4, 4), 2), with(boxItem(5, 5, 5), 3), with(boxItem(7, 7, 7), 4),
        with(boxItem(4, 3, 3), 2), with(boxItem(5, 5, 2), 3), with(boxItem(7, 1, 1), 4), with(boxItem(5, 5, 1), 3),
        with(boxItem(7, 1, 1), 4)};
    PackingPro p(items, 0, 50, 40, 20, 1.0f, false, false, false);
    p.setContainerMaterial();
    ASSERT_EQ(p.m_materials.size(), 3u);
    // The regions come out as B, A, C, neither in the order of the material numbers nor in that of
    // the input.
    const packmaterial_t& B = p.m_materials[0];
    const packmaterial_t& A = p.m_materials[1];
    EXPECT_EQ(B.materialType, 3);
    EXPECT_EQ(B.width, 22);
    EXPECT_EQ(B.depth, 17);
    EXPECT_EQ(A.materialType, 2);
    // A starts where B ends, at x 22, and has the same depth, so the two form one strip 32 wide
    // and 17 deep.
    EXPECT_EQ(A.pos.x, 22);
    EXPECT_EQ(A.width, 10);
    EXPECT_EQ(A.depth, 17);
    EXPECT_EQ(p.m_materials[2].width, 50);
    // Reads the region number from the bits above the lowest four. Layer 3 is an arbitrary choice
    // that also shows the regions reach above the floor.
    auto region = [&](int x, int y) { return (p.m_container.m_cells[std::size_t(p.m_container.index(x, y, 3))] >> 4) & 15u; };
    EXPECT_EQ(region(5, 5), 3u);
    EXPECT_EQ(region(25, 5), 2u);
    // x 40 lies beyond the strip and y 30 behind it; both belong to C, which takes what the other
    // two leave over.
    EXPECT_EQ(region(40, 5), 4u);
    EXPECT_EQ(region(5, 30), 4u);
    // Items grouped by region in region order.
    EXPECT_EQ(int(p.m_packItems[0]->m_materialType), 3);
    EXPECT_EQ(int(p.m_packItems.back()->m_materialType), 4);
}

TEST(PackerRegions, MaterialsPackIntoTheirRegions)
{
    auto items = test::randomItems(31, 24, 5);
    // The materials 1, 2 and 3 are dealt out in turn, eight items each.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->m_materialType = graph::MaterialType(1 + int(i % 3));
    // Taken before doPack, which may turn the items.
    const auto before = test::snapshot(items);
    PackingPro p(items, 0, 40, 40, 30, 1.0f, false, false, false);
    p.setRandomSeed(5);
    ASSERT_TRUE(p.doPack(1, 0, bramesh::AABB(), nullptr, nullptr));
    float fill, height;
    std::vector<unsigned> floor;
    std::vector<packmaterial_t> regions;
    const auto results = p.getResult(fill, height, floor, regions);
    EXPECT_EQ(regions.size(), 3u);
    // Placing a single part is enough to pass here; the point is that whatever is placed keeps its
    // distance and stays inside.
    EXPECT_GT(test::checkPlacements(before, results, p.m_numX, p.m_numY, p.m_numZ, 1.0f), 0);
}

TEST(PackerRegions, MaterialOutsideTheTableIsParked)
{
    auto items = test::randomItems(8, 6, 4);
    // The region field of a cell has four bits, so neither 21 nor -3 can be stored there. Items
    // with such a material are parked instead of packed.
    items[2]->m_materialType = graph::MaterialType(21);
    items[4]->m_materialType = graph::MaterialType(-3);
    PackingPro p(items, 0, 30, 30, 30, 1.0f, false, false, false);
    p.setRandomSeed(1);
    ASSERT_TRUE(p.doPack(1, 0, bramesh::AABB(), nullptr, nullptr));
    EXPECT_LT(items[2]->m_pos.x, 0);
    EXPECT_LT(items[4]->m_pos.x, 0);
    for (const auto w : p.getContainer().m_cells)
        EXPECT_LT(w >> 4 & 15u, 16u);
    float fill, height;
    std::vector<unsigned> floor;
    std::vector<packmaterial_t> regions;
    // The two items are missing from the results altogether, so a caller cannot expect one result
    // per item here.
    for (const auto& r : p.getResult(fill, height, floor, regions))
        EXPECT_TRUE(r.id != 2 && r.id != 4);
}

TEST(PackerDriver, ParksAndTurnsBeforeTheSearch)
{
    {
        // 90 cells along x do not fit into 80, but a turn about Z gives 40 by 90, which fits
        // exactly. The item has to end up with further Z turns switched off.
        auto wide = boxItem(90, 40, 20, 0);
        std::vector<std::shared_ptr<PackItem>> items{wide};
        PackingPro p(items, 0, 80, 90, 50, 1.0f, false, false, false);
        p.setRandomSeed(2);
        ASSERT_TRUE(p.doPack(1, 0, bramesh::AABB(), nullptr, nullptr));
        EXPECT_EQ(wide->m_rotEnableZ, 0);
    }
    {
        // The part fits as it stands, 80 deep in a depth of 80, and is still turned so that its
        // long side lies along x. The item's own sizes change, which a caller must expect after a
        // pack.
        auto deep = boxItem(40, 80, 20, 0);
        deep->enableRotX(false);
        deep->enableRotY(false);
        std::vector<std::shared_ptr<PackItem>> items{deep};
        PackingPro p(items, 0, 100, 80, 50, 1.0f, false, false, false);
        p.setRandomSeed(2);
        ASSERT_TRUE(p.doPack(1, 0, bramesh::AABB(), nullptr, nullptr));
        EXPECT_EQ(deep->m_sizeX, 80);
        EXPECT_EQ(deep->m_sizeY, 40);
    }
    {
        // 120 cells exceed every side of the container, so no turn helps the first part. The
        // second could lie down, but its turns about X and Y are switched off, which leaves it 60
        // high in a height of 50.
        auto tall = boxItem(5, 5, 120, 0), high = boxItem(5, 5, 60, 1);
        high->enableRotX(false);
        high->enableRotY(false);
        std::vector<std::shared_ptr<PackItem>> items{tall, high};
        PackingPro p(items, 0, 100, 100, 50, 1.0f, false, false, false);
        Reports reports;
        ASSERT_TRUE(p.doPack(1, 0, bramesh::AABB(), &Reports::record, &reports));
        EXPECT_LT(tall->m_pos.x, 0);
        EXPECT_LT(high->m_pos.x, 0);
        ASSERT_FALSE(reports.seen.empty());
        // The closing report counts no item when everything is parked.
        EXPECT_EQ(reports.seen.back().itemNum, 0);
    }
    {
        // One part: the pass places only the start item, whose extents the
        // floor order leaves at 0; the fill rate is 0, not NaN.
        std::vector<std::shared_ptr<PackItem>> one{boxItem(3, 3, 3, 0)};
        PackingPro p(one, 0, 20, 20, 10, 1.0f, false, false, false);
        ASSERT_TRUE(p.doPack_2DLayout(1, bramesh::AABB(), ORDER_Z0XY, nullptr, nullptr));
        EXPECT_EQ(p.m_bestFillRate, 0.0f);
    }
    std::vector<std::shared_ptr<PackItem>> none;
    PackingPro empty(none, 0, 10, 10, 10, 1.0f, false, false, false);
    // An empty item list makes both entry points return false instead of reporting an empty
    // success.
    EXPECT_FALSE(empty.doPack(1, 0, bramesh::AABB(), nullptr, nullptr));
    EXPECT_FALSE(empty.doPack_2DLayout(1, bramesh::AABB(), ORDER_Z0XY, nullptr, nullptr));
}

namespace {

struct ModeCase
{
    int mode;
    int iterations;
};

class PackerModes : public ::testing::TestWithParam<ModeCase>
{
};

} // namespace

TEST_P(PackerModes, FiftyPartsKeepEveryInvariant)
{
    const ModeCase c = GetParam();
    // The seed depends on the mode alone, so runs of one mode with different iteration counts
    // start from the same parts.
    auto items = test::randomItems(1000 + std::uint32_t(c.mode), 50, 8);
    // One part stays where it stands; the others keep clear of it.
    items[7]->m_fixed = true;
    items[7]->m_position = {30.0f, 30.0f, 0.0f};
    const auto before = test::snapshot(items);
    PackingPro p(items, 40, 50, 50, 50, 1.0f, false, false, false);
    p.setRandomSeed(77);
    Reports reports;
    ASSERT_TRUE(p.doPack(c.iterations, c.mode, bramesh::AABB(), &Reports::record, &reports));
    float fill = 0, height = 0;
    std::vector<unsigned> floor;
    std::vector<packmaterial_t> regions;
    const auto results = p.getResult(fill, height, floor, regions);
    // Each part gets a result, the parked ones too; checkPlacements tells them apart by their
    // position.
    EXPECT_EQ(results.size(), 50u);
    for (const auto& r : results)
        if (r.id == 7) {
            // A fixed part must come back at exactly the given position and without a turn.
            EXPECT_EQ(r.position, (bramesh::Vector3{30, 30, 0}));
            EXPECT_EQ(r.transform, bramesh::Matrix4::identity);
        }
    std::int64_t placedCells = 0;
    std::array<int, 3> ext{};
    bool above = false;
    const int placed = test::checkPlacements(before, results, p.m_numX, p.m_numY, p.m_numZ, 1.0f, &placedCells, &ext, &above);
    EXPECT_GT(placed, 25);
    EXPECT_GT(fill, 0.0f);
    EXPECT_LE(fill, 1.0f);
    EXPECT_GT(height, 0.0f);
    // For mode 1 fill and height get just the range checks above; the exact formula below is
    // applied to the other modes.
    if (c.mode != 1) {
        // Placed cells over the box the XYZ scan claims.
        const double box = above ? double(p.m_numX) * p.m_numY * ext[2] : double(ext[0]) * ext[1] * ext[2];
        EXPECT_FLOAT_EQ(fill, float(double(placedCells) / box));
        EXPECT_FLOAT_EQ(height, float(ext[2]));
    }
    // Reports: 0.1 first, the totals last, all fractions in range.
    ASSERT_GE(reports.seen.size(), 2u);
    EXPECT_FLOAT_EQ(reports.seen.front().progress, 0.1f);
    EXPECT_EQ(reports.seen.front().itemNum, 0);
    EXPECT_FLOAT_EQ(reports.seen.back().progress, 1.0f);
    EXPECT_EQ(reports.seen.back().iteration, c.iterations);
    EXPECT_EQ(reports.seen.back().itemNum, 50);
    for (const auto& r : reports.seen) {
        EXPECT_GE(r.progress, 0.0f);
        EXPECT_LE(r.progress, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PackerModes,
                         ::testing::Values(ModeCase{0, 1}, ModeCase{2, 1}, ModeCase{2, 4}, ModeCase{1, 1}, ModeCase{1, 6}),
                         [](const auto& info) {
                             // Test names must be unique within a suite. Modes 1 and 2 each appear
                             // twice, so the iteration count has to be part of the name.
                             return "mode" + std::to_string(info.param.mode) + "_iter" + std::to_string(info.param.iterations);
                         });

TEST(PackerModes, SameSeedSameResult)
{
    std::vector<std::vector<packResult_t>> runs;
    for (int run = 0; run < 2; ++run) {
        // The parts are built anew for each run, because a pack changes positions and may turn the
        // items; reusing them would give the second run a different start.
        auto items = test::randomItems(55, 30, 7);
        PackingPro p(items, 40, 40, 40, 40, 1.0f, false, false, false);
        p.setRandomSeed(1234);
        ASSERT_TRUE(p.doPack(6, 2, bramesh::AABB(), nullptr, nullptr));
        float fill, height;
        std::vector<unsigned> floor;
        std::vector<packmaterial_t> regions;
        runs.push_back(p.getResult(fill, height, floor, regions));
    }
    // Asserted first, since the loop indexes both lists by the length of one.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[0][i].id, runs[1][i].id);
        EXPECT_EQ(runs[0][i].position, runs[1][i].position);
        EXPECT_EQ(runs[0][i].transform, runs[1][i].transform);
    }
}

TEST(PackerModes, StopsFromAnotherThreadEndCleanly)
{
    for (const bool force : {false, true})
        for (const int mode : {1, 2}) {
            SCOPED_TRACE(std::string(force ? "force stop, mode " : "stop, mode ") + std::to_string(mode));
            auto items = test::randomItems(99, 40, 8);
            const auto before = test::snapshot(items);
            PackingPro p(items, 40, 50, 50, 50, 1.0f, false, false, false);
            p.setRandomSeed(3);
            std::atomic<bool> done{false};
            // Written by the callback and read by the stopping thread, so it has to be atomic.
            std::atomic<int> reports{0};
            auto count = [](packProgress_t, void* user) { ++*static_cast<std::atomic<int>*>(user); };
            // The thread waits for 60 reports or for done. Without done it would spin forever if
            // the pack ended with fewer reports, and the join would not return.
            std::thread stopper([&] {
                // Let the search start, then ask it to end.
                while (!done.load() && reports.load() < 60)
                    std::this_thread::yield();
                force ? p.forceStopPacking() : p.stopPacking();
            });
            // The iteration count is set very high so that the stop request, not the count, ends
            // the search. A stopped pack still returns true.
            ASSERT_TRUE(p.doPack(100000, mode, bramesh::AABB(), count, &reports));
            done = true;
            stopper.join();
            float fill, height;
            std::vector<unsigned> floor;
            std::vector<packmaterial_t> regions;
            // A search that was cut short must still hand out a valid layout, so the same spacing
            // and border checks apply.
            test::checkPlacements(before, p.getResult(fill, height, floor, regions), p.m_numX, p.m_numY, p.m_numZ, 1.0f);
        }
}

TEST(PackerFlatLayout, ThirtyPartsLieOnTheFloor)
{
    for (const PACKORDER order : {ORDER_Z0XY, ORDER_Z0YX})
        for (const int iterations : {1, 4}) {
            auto items = test::randomItems(300 + std::uint32_t(order), 30, 9);
            // With turns about X and Y switched off the parts keep their height and can turn about
            // Z alone, as suits a flat layout.
            for (auto& item : items) {
                item->enableRotX(false);
                item->enableRotY(false);
            }
            const auto before = test::snapshot(items);
            PackingPro p(items, 40, 90, 90, 11, 1.0f, false, false, false);
            p.setRandomSeed(8);
            Reports reports;
            ASSERT_TRUE(p.doPack_2DLayout(iterations, bramesh::AABB(), order, &Reports::record, &reports));
            float fill, height;
            std::vector<unsigned> floor;
            std::vector<packmaterial_t> regions;
            const auto results = p.getResult(fill, height, floor, regions);
            EXPECT_EQ(results.size(), 30u);
            // The floor is large enough for all 30 parts, so any parked one is an error here.
            EXPECT_EQ(test::checkPlacements(before, results, p.m_numX, p.m_numY, p.m_numZ, 1.0f), 30);
            for (const auto& r : results)
                EXPECT_EQ(r.position.z, 0.0f);
            EXPECT_GT(fill, 0.0f);
            EXPECT_LE(height, 9.0f);
            // The floor map holds 2 exactly under bottom cells.
            ASSERT_EQ(floor.size(), std::size_t(p.m_layerCells));
            int under = 0;
            // The map has one entry per floor cell of the container, hence the size check against
            // a single layer.
            for (const auto v : floor)
                under += v == 2;
            EXPECT_GT(under, 0);
            // The floor order applies during the call; afterwards the packer has to be back at
            // ORDER_XYZ.
            EXPECT_EQ(p.m_packOrder, ORDER_XYZ);
            ASSERT_FALSE(reports.seen.empty());
            EXPECT_FLOAT_EQ(reports.seen.back().progress, 1.0f);
            EXPECT_EQ(reports.seen.back().itemNum, 30);
        }
}

TEST(PackerFlatLayout, OversizeItemsParkInAStaggeredRow)
{
    auto items = test::randomItems(5, 4, 4);
    // 200 cells fit along no axis. The next part is 20 high in a height of 10 and may not be laid
    // down.
    items.push_back(boxItem(200, 3, 3, 4));
    items.push_back(boxItem(3, 3, 20, 5));
    items.back()->enableRotX(false);
    items.back()->enableRotY(false);
    PackingPro p(items, 0, 30, 30, 10, 1.0f, false, false, false);
    ASSERT_TRUE(p.doPack_2DLayout(1, bramesh::AABB(), ORDER_Z0XY, nullptr, nullptr));
    // Parked parts must not turn the fill rate into infinity or NaN.
    EXPECT_TRUE(std::isfinite(p.m_bestFillRate));
    // The x position is -10 minus the part's length of 200.
    EXPECT_EQ(items[4]->m_pos.x, -210);
    // The y position is -10, minus the part's index, minus its depth of 3. The index shifts each
    // parked part by one more cell, so these two stand at -17 and -18.
    EXPECT_EQ(items[4]->m_pos.y, -10 - 4 - 3);
    EXPECT_EQ(items[5]->m_pos.y, -10 - 5 - 3);
}
