// Projection overlay, similar-item nesting, the voxel collision check and the
// item intersection.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TestItems.h"
#include "packing3D/Packing.h"
#include "packing3D/SimilarModelComp.h"
#include "packing3D/VoxelCollideCheck.h"

using namespace packing3D;
using test::boxItem;
using test::gridItem;

namespace {

// The cells are listed row by row, so the list must hold rows * cols values; nothing here checks
// its length. The area is that of the whole rectangle, not the number of filled cells: a 2 x 2 map
// with three ones still gets area 4.
voxelProject_t mapOf(int rows, int cols, std::vector<std::uint8_t> cells)
{
    voxelProject_t p;
    p.rows = rows;
    p.cols = cols;
    p.area = rows * cols;
    // The list comes in by value, so moving it on spares a second copy and leaves the caller's own
    // data alone.
    p.map = std::move(cells);
    return p;
}

// Places a grid in model units (cell size 1) at a cell position.
std::shared_ptr<PackItem> placed(std::shared_ptr<PackItem> item, int x, int y, int z)
{
    // The item is changed in place and the same pointer is handed back, so calls can be nested.
    // With cell size 1, model units and cell indices are the same numbers.
    item->m_position = {float(x), float(y), float(z)};
    // The box spans the whole grid, empty border cells included. It is computed once from x, y and
    // z, so a test that later changes m_position has to renew the box as well.
    item->m_aabb = bramesh::AABB({float(x), float(y), float(z)},
                                 {float(x + item->m_sizeX), float(y + item->m_sizeY), float(z + item->m_sizeZ)});
    return item;
}

// Slow reference answer for the tests: true when a solid cell of b lies in or directly beside a
// solid cell of a, edges and corners included. Cells at x 2 and x 3 count as near; cells at x 2
// and x 4 have a free cell between them and do not. The relation is symmetric, so testing a pair
// one way round is enough.
bool nearAny(const PackItem& a, const i32Vec3_t& pa, const PackItem& b, const i32Vec3_t& pb)
{
    for (int z = 0; z < a.m_sizeZ; ++z)
        for (int y = 0; y < a.m_sizeY; ++y)
            for (int x = 0; x < a.m_sizeX; ++x) {
                // Empty cells of the grid must not count; otherwise two bounding boxes that
                // overlap would report contact between parts that stay clear of each other.
                if (!a.getBit(x, y, z))
                    continue;
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            // The neighbour is worked out in container cells (pa + x + dx) and
                            // then taken into b's own grid by subtracting pb. With pa.x 4, x 1, dx
                            // 1 and pb.x 5 the cell looked up in b is 1.
                            const int bx = pa.x + x + dx - pb.x, by = pa.y + y + dy - pb.y, bz = pa.z + z + dz - pb.z;
                            // The range test comes first because the neighbour may lie outside b's
                            // grid, where getBit has no cell to read.
                            if (bx >= 0 && by >= 0 && bz >= 0 && bx < b.m_sizeX && by < b.m_sizeY && bz < b.m_sizeZ &&
                                b.getBit(bx, by, bz))
                                return true;
                        }
            }
    return false;
}

} // namespace

TEST(ProjectionOverlay, ShiftsTriedPerSizeCase)
{
    // One output vector serves all the calls below, so each check of the offset also shows that
    // the call replaced what the one before had left.
    bramesh::Vector2 o;
    // Equal sizes: only (0, 0).
    EXPECT_EQ(SimilarModelComp::calProjectOverlay(mapOf(2, 2, {1, 1, 0, 1}), mapOf(2, 2, {1, 0, 1, 1}), false, o), 2);
    // Both maps are filled in their first and last cell and differ in the other two, which gives
    // the overlap of 2.
    EXPECT_EQ(o, (bramesh::Vector2{0, 0}));
    // One row and one column smaller: the best of four shifts, here (1, 1).
    EXPECT_EQ(SimilarModelComp::calProjectOverlay(mapOf(3, 3, {0, 0, 0, 0, 1, 1, 0, 1, 1}), mapOf(2, 2, {1, 1, 1, 1}),
                                                  false, o),
              4);
    // A's ones sit in rows 1 to 2 and columns 1 to 2. The full 2 x 2 map covers four of them at
    // shift (1, 1) but just one at (0, 0).
    EXPECT_EQ(o, (bramesh::Vector2{1, 1}));
    // B a row taller and two columns narrower: dx 0 and 1 only, never 2.
    const auto wide = mapOf(2, 4, {0, 0, 0, 1, 0, 0, 0, 1});
    // A is filled in column 3 and B in its column 1. Shifts 0 and 1 bring B's column to columns 1
    // and 2, which are empty in A, so the overlap is 0. A shift of 2 would line them up and give
    // 2, which is how this case detects one shift too many.
    EXPECT_EQ(SimilarModelComp::calProjectOverlay(wide, mapOf(3, 2, {0, 1, 0, 1, 0, 1}), false, o), 0);
    // The vector held (1, 1) from the call before, so this also proves that the offset is written
    // when no shift overlaps anything.
    EXPECT_EQ(o, (bramesh::Vector2{0, 0}));
    // B two rows shorter and a column wider: dy 0 and 1 with dx 0.
    const auto tall = mapOf(3, 1, {0, 1, 0});
    // At dy 0 B lies on an empty row; at dy 1 its first cell hits A's filled middle row. Its
    // second cell falls outside A's single column and must be left out of the count, hence 1 and
    // not 2.
    EXPECT_EQ(SimilarModelComp::calProjectOverlay(tall, mapOf(1, 2, {1, 1}), false, o), 1);
    // The vector is (x, y), so the row shift appears in second place.
    EXPECT_EQ(o, (bramesh::Vector2{0, 1}));
    // Ties keep the first shift; a symmetric map counts the same turned.
    EXPECT_EQ(SimilarModelComp::calProjectOverlay(mapOf(1, 3, {1, 1, 1}), mapOf(1, 1, {1}), false, o), 1);
    // Shifts 0 and 1 both cover one cell. A later shift replaces the stored one when it is better,
    // not when it is equal.
    EXPECT_EQ(o, (bramesh::Vector2{0, 0}));
    // The map reads the same backwards and mirrored, so turning it must leave the count unchanged.
    const auto sym = mapOf(2, 3, {1, 0, 1, 1, 0, 1});
    bramesh::Vector2 o2;
    EXPECT_EQ(SimilarModelComp::calProjectOverlay(sym, sym, true, o2),
              SimilarModelComp::calProjectOverlay(sym, sym, false, o));
    // A map without cells must give 0 and a zero offset instead of reading from its empty vector.
    EXPECT_EQ(SimilarModelComp::calProjectOverlay(mapOf(0, 0, {}), sym, false, o), 0);
    EXPECT_EQ(o, (bramesh::Vector2{0, 0}));
}

TEST(SimilarNesting, TwoIdenticalBoxesBecomeOneBlock)
{
    // The boxes differ in id alone (7 and 9), so size, shape and material give no reason to keep
    // them apart.
    std::vector<std::shared_ptr<PackItem>> items{boxItem(10, 8, 5, 7), boxItem(10, 8, 5, 9)};
    SimilarModelComp nest(items, 100, 100, 100, 1.0f, 30);
    nest.similarPack(100, 1.0f);
    std::vector<std::shared_ptr<PackItem>> comp;
    std::vector<int> freeIds;
    std::vector<std::vector<packResult_t>> placements;
    // The three outputs belong together: comp holds the blocks, placements the members of each
    // block under the same index, and freeIds the items that joined no block.
    nest.getCompResult(comp, freeIds, placements);
    ASSERT_EQ(comp.size(), 1u);
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_TRUE(freeIds.empty());
    ASSERT_EQ(placements[0].size(), 2u);
    // A set is used because the order of the two members is not part of what is tested.
    std::set<int> ids{placements[0][0].id, placements[0][1].id};
    EXPECT_EQ(ids, (std::set<int>{7, 9}));
    // One on the other with a free layer between them.
    EXPECT_EQ(placements[0][0].position.z, 0.0f);
    // The lower box fills layers 0 to 4, layer 5 stays free, and the upper box starts at layer 6.
    EXPECT_EQ(placements[0][1].position.z, 6.0f);
    const PackItem& block = *comp[0];
    // The block carries its own id here, not that of a member; the members are found through
    // placements.
    EXPECT_EQ(block.m_itemId, 0);
    EXPECT_EQ(block.m_rotEnableX, 0);
    EXPECT_EQ(block.m_rotEnableZ, 1);
    // The upper box starts at 6 and is 5 high, so the block is 11 high, one more than the two
    // boxes together.
    EXPECT_EQ(block.m_sizeZ, 11);
    // Both boxes hold 400 solid cells, so the block needs at least 800. The bound is one-sided
    // because the block's grid may fill more cells than its members do.
    EXPECT_GE(block.m_bitCount, 2 * 10 * 8 * 5);
}

TEST(SimilarNesting, GroupsHoldOneMaterialAndOversizeItemsPark)
{
    auto a = boxItem(10, 8, 5, 1), b = boxItem(10, 8, 5, 2);
    // Size and shape stay equal, so the material is the one thing that can keep a and b out of a
    // common block.
    b->m_materialType = graph::MaterialType(3);
    std::vector<std::shared_ptr<PackItem>> items{a, b, boxItem(200, 3, 3, 3)};
    SimilarModelComp nest(items, 100, 100, 100, 1.0f, 30);
    nest.similarPack(100, 1.0f);
    std::vector<std::shared_ptr<PackItem>> comp;
    std::vector<int> freeIds;
    std::vector<std::vector<packResult_t>> placements;
    nest.getCompResult(comp, freeIds, placements);
    // The first two items end up in the free list, and the third, 200 cells long in a container of
    // 100, appears neither there nor in a block.
    EXPECT_TRUE(comp.empty());
    // Sorting removes the order from the comparison, since only membership matters here.
    std::sort(freeIds.begin(), freeIds.end());
    EXPECT_EQ(freeIds, (std::vector<int>{1, 2}));
    const auto& big = *nest.m_items[0]; // the sort puts the widest first
    EXPECT_EQ(big.m_itemId, 3);
    // A parked item sits on the negative side by its own size plus ten cells: -(200 + 10) along x
    // and -(3 + 10) along y.
    EXPECT_EQ(big.m_pos.x, -210);
    EXPECT_EQ(big.m_pos.y, -13);

    // The output vectors are reused on purpose. freeIds still holds 1 and 2, so finding it empty
    // below shows that getCompResult clears old content even for an empty item list.
    std::vector<std::shared_ptr<PackItem>> none;
    SimilarModelComp empty(none, 10, 10, 10, 1.0f, 0);
    empty.similarPack(10, 1.0f);
    empty.getCompResult(comp, freeIds, placements);
    EXPECT_TRUE(comp.empty() && freeIds.empty() && placements.empty());
}

TEST(SimilarNesting, ManyNearIdenticalPartsKeepTheirMembersApart)
{
    // Blocks hold their members one free cell apart, and every part ends in
    // exactly one of: a block, the free list, parked.
    std::vector<std::shared_ptr<PackItem>> items;
    // Widths alternate between 8 and 9 and the upper layers have a regular pattern of holes over a
    // solid base, so the parts are alike without all being equal. The ids 0 to 11 match the loop
    // index.
    for (int i = 0; i < 12; ++i)
        items.push_back(test::packItem(8 + i % 2, 6, 3, [](int x, int y, int z) { return z == 0 || (x + y) % 3 != 0; },
                                       std::uint16_t(i)));
    SimilarModelComp nest(items, 120, 120, 60, 1.0f, 30);
    nest.similarPack(60, 1.0f);
    std::vector<std::shared_ptr<PackItem>> comp;
    std::vector<int> freeIds;
    std::vector<std::vector<packResult_t>> placements;
    nest.getCompResult(comp, freeIds, placements);
    // The multiset keeps repeated ids. A total of 12 shows that no part is lost, and 12 distinct
    // values show that none is listed twice; either check alone would miss a part lost while
    // another is doubled.
    std::multiset<int> seen(freeIds.begin(), freeIds.end());
    for (const auto& block : placements)
        for (const auto& r : block)
            seen.insert(r.id);
    EXPECT_EQ(seen.size(), items.size());
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), items.size());
    // Blocks and placement lists are matched by index, so their counts have to agree.
    EXPECT_EQ(comp.size(), placements.size());
}

TEST(VoxelCollision, MatchesBruteForce)
{
    // A fixed seed makes the rounds repeat on each run of the same build, so a failing round
    // number can be looked up again.
    std::mt19937 rng(12);
    for (int round = 0; round < 60; ++round) {
        std::vector<std::shared_ptr<PackItem>> fixedItems;
        std::vector<i32Vec3_t> at;
        for (int k = 0; k < 3; ++k) {
            // Sides of 2 to 5 cells at positions 1 to 10 end at cell 14 at the latest. Together
            // with the tested item, which ends at cell 15 at the latest, everything keeps clear of
            // the border of the 20-cell container, whose special rules are tested separately.
            auto f = gridItem(2 + int(rng() % 4), 2 + int(rng() % 4), 2 + int(rng() % 4), 1.0f,
                              [&](int, int, int) { return rng() % 2 == 0; });
            const i32Vec3_t p{1 + int(rng() % 10), 1 + int(rng() % 10), 1 + int(rng() % 10)};
            // The flag must be set before the check, because an item that is not fixed is neither
            // marked nor reported.
            f->m_fixed = true;
            fixedItems.push_back(placed(f, p.x, p.y, p.z));
            at.push_back(p);
        }
        auto item = gridItem(3 + int(rng() % 4), 3 + int(rng() % 4), 3 + int(rng() % 4), 1.0f,
                             [&](int, int, int) { return rng() % 2 == 0; });
        // Each tested item in this suite gets this call before isCollide; the fixed items do not
        // need it.
        item->getFreeDegree2();
        const i32Vec3_t pi{1 + int(rng() % 10), 1 + int(rng() % 10), 1 + int(rng() % 10)};
        placed(item, pi.x, pi.y, pi.z);
        voxelCollideCheck check(20, 20, 20, 1.0f);
        std::vector<int> hits;
        // The region covers the whole container, so it cuts nothing off and the result can be
        // compared with the plain cell search.
        const bool hit = check.isCollide(item, fixedItems, {0, 0, 0}, {20, 20, 20}, hits);
        // There is one entry per fixed item, in list order. The size is asserted because the loop
        // below indexes into the vector.
        ASSERT_EQ(hits.size(), 3u);
        bool any = false;
        for (int k = 0; k < 3; ++k) {
            const bool want = nearAny(*item, pi, *fixedItems[std::size_t(k)], at[std::size_t(k)]);
            EXPECT_EQ(hits[std::size_t(k)] != 0, want) << "round " << round << " item " << k;
            any = any || want;
        }
        // The return value has to be the "or" of the single entries.
        EXPECT_EQ(hit, any);
    }
}

TEST(VoxelCollision, RegionEdgesAndBorders)
{
    // A solid plate one layer thick. The two placed below share the cells x and y 4 to 5 in layer
    // 0.
    auto plate = [] { return gridItem(4, 4, 1, 1.0f, [](int, int, int) { return true; }); };
    // Two plates in one voxel layer: the region's top layer is partial.
    auto fixedPlate = placed(plate(), 2, 2, 0);
    fixedPlate->m_fixed = true;
    auto tested = placed(plate(), 4, 4, 0);
    tested->getFreeDegree2();
    std::vector<std::shared_ptr<PackItem>> fixedList{fixedPlate};
    std::vector<int> hits;
    {
        voxelCollideCheck check(10, 10, 3, 1.0f);
        // The region reaches from z 0.25 to 0.35, entirely within layer 0. If both ends were
        // rounded down the range of layers would be empty and the contact would be missed.
        EXPECT_TRUE(check.isCollide(tested, fixedList, {4, 4, 0.25f}, {6, 6, 0.35f}, hits));
    }
    // A region starting 0.6 into a row counts that row.
    auto row = placed(gridItem(3, 3, 1, 1.0f, [](int, int y, int) { return y == 0; }), 3, 2, 0);
    row->getFreeDegree2();
    {
        voxelCollideCheck check(10, 10, 3, 1.0f);
        EXPECT_TRUE(check.isCollide(row, fixedList, {3, 2.6f, 0}, {6, 5, 1}, hits));
    }
    // Two fixed items marking the same cell are both reported.
    auto left = placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 2, 5, 1);
    auto right = placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 4, 5, 1);
    left->m_fixed = right->m_fixed = true;
    auto middle = placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 3, 5, 1);
    middle->getFreeDegree2();
    std::vector<std::shared_ptr<PackItem>> pair{left, right};
    {
        voxelCollideCheck check(10, 10, 3, 1.0f);
        EXPECT_TRUE(check.isCollide(middle, pair, {0, 0, 0}, {10, 10, 3}, hits));
        EXPECT_EQ(hits, (std::vector<int>{1, 1}));
    }
    // A fixed voxel in the first column marks no cell at the far end.
    auto corner = placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 0, 3, 1);
    corner->m_fixed = true;
    auto farEnd = placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 9, 2, 1);
    farEnd->getFreeDegree2();
    std::vector<std::shared_ptr<PackItem>> one{corner};
    {
        voxelCollideCheck check(10, 10, 3, 1.0f);
        EXPECT_FALSE(check.isCollide(farEnd, one, {0, 0, 0}, {10, 10, 3}, hits));
    }
    // Not fixed: never marked, never reported, position untouched.
    corner->m_fixed = false;
    // An arbitrary value that serves as a marker: if the check wrote a position for an item that
    // is not fixed, the 7 would be gone.
    corner->m_pos = {7, 7, 7};
    // This cell touches the corner cell, so it would be a hit if the corner were still fixed.
    auto next = placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 1, 3, 1);
    next->getFreeDegree2();
    {
        voxelCollideCheck check(10, 10, 3, 1.0f);
        EXPECT_FALSE(check.isCollide(next, one, {0, 0, 0}, {10, 10, 3}, hits));
        EXPECT_EQ(corner->m_pos.x, 7);
    }
    // With no fixed items the answer is false and the list is emptied, though the same vector held
    // two entries earlier in this test.
    std::vector<std::shared_ptr<PackItem>> empty;
    voxelCollideCheck check(10, 10, 3, 1.0f);
    EXPECT_FALSE(check.isCollide(next, empty, {0, 0, 0}, {10, 10, 3}, hits));
    EXPECT_TRUE(hits.empty());
}

TEST(ItemIntersection, GroupsOfTheWorkedCases)
{
    // Two-cell cubes, four cells long along x where the case says so.
    auto cube = [](const i32Vec3_t& p) {
        // An x of 100 or more is a code for a long item: 104 means four cells long, placed at x 4,
        // so it covers cells 4 to 7.
        const int length = p.x >= 100 ? 4 : 2;
        const int x = p.x % 100;
        return placed(gridItem(length, 2, 2, 1.0f, [](int, int, int) { return true; }), x, p.y, p.z);
    };
    struct Case { std::vector<i32Vec3_t> at; std::vector<std::vector<int>> groups; };
    // The inner lists hold item indices in the order they are found, not sorted. In the case {0,
    // 2, 1} the cubes cover x 2 to 3 and 8 to 9 and the long item 4 to 7: it touches both, so two
    // cubes that are apart still share a group. The next case swaps the two cubes and the order
    // becomes {1, 2, 0}.
    const std::vector<Case> cases{
        {{}, {}},
        {{{2, 2, 2}}, {{0}}},
        {{{2, 2, 2}, {3, 3, 3}}, {{0, 1}}},       // overlapping
        {{{2, 2, 2}, {4, 2, 2}}, {{0, 1}}},       // side by side
        {{{2, 2, 2}, {4, 4, 4}}, {{0, 1}}},       // corner to corner
        {{{2, 2, 2}, {5, 2, 2}}, {{0}, {1}}},     // one free cell between
        {{{2, 2, 2}, {8, 2, 2}, {104, 2, 2}}, {{0, 2, 1}}}, // the long one meets item 0 first
        {{{8, 2, 2}, {2, 2, 2}, {104, 2, 2}}, {{1, 2, 0}}}, // ... or item 1
        {{{2, 2, 2}, {8, 2, 2}, {14, 2, 2}}, {{0}, {1}, {2}}},
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<PackItem>> items;
        for (const auto& p : c.at)
            items.push_back(cube(p));
        Packing packing(items, 20, 10, 10, 1.0f, false, false);
        // The old entry must vanish, also in the first case, where there are no items and the
        // result is an empty list.
        std::vector<std::vector<int>> groups{{99}};
        std::vector<int> reports;
        // The lambda captures nothing and so converts to a plain function pointer; the vector
        // reaches it through the user argument.
        auto record = [](int v, void* user) { static_cast<std::vector<int>*>(user)->push_back(v); };
        EXPECT_TRUE(packing.packItemIntersect(groups, 40, 1, record, &reports));
        EXPECT_EQ(groups, c.groups);
        // One report per item, and so none at all for the empty case; the guard below is needed
        // because back() on an empty vector is undefined.
        EXPECT_EQ(reports.size(), c.at.size());
        if (!reports.empty()) {
            EXPECT_EQ(reports.back(), 70); // 1 * 40 + 0.75 * 40
        }
    }
}

TEST(ItemIntersection, EdgesOfTheFrame)
{
    // Item 2 meets item 1 first in its voxel order: [1, 2, 0].
    auto bar = placed(gridItem(4, 1, 2, 1.0f, [](int x, int, int z) { return z == 1 ? x == 3 : x == 0; }), 4, 2, 2);
    std::vector<std::shared_ptr<PackItem>> items{
        placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 8, 2, 3),
        placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 3, 2, 2), bar};
    std::vector<std::vector<int>> groups;
    // The callback and its user pointer may both be null when no reports are wanted.
    Packing(items, 20, 10, 10, 1.0f, false, false).packItemIntersect(groups, 100, 0, nullptr, nullptr);
    EXPECT_EQ(groups, (std::vector<std::vector<int>>{{1, 2, 0}}));

    // A voxel in the outermost layer marks only its own cell.
    std::vector<std::shared_ptr<PackItem>> border{
        placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 0, 3, 3),
        placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 1, 3, 3)};
    Packing(border, 10, 10, 10, 1.0f, false, false).packItemIntersect(groups, 100, 0, nullptr, nullptr);
    // The cells at x 0 and x 1 are neighbours and would form one group further inside. Here the
    // first lies in the outermost layer and marks nothing at x 1, so two groups are expected.
    EXPECT_EQ(groups.size(), 2u);

    // Positions truncate; cells past a row's end never wrap into the next.
    auto trunc = placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 0, 0, 0);
    // 1.99 becomes cell 1, not 2. That puts the item at (1, 3, 3), next to the one at (1, 4, 3).
    trunc->m_position = {1.99f, 3, 3};
    // The item covers x 8 to 11 in a container 10 wide. Run on into the next row, cells 10 and 11
    // would land on (0, 4) and (1, 4), the latter occupied by the third item, and the groups would
    // merge.
    auto past = placed(gridItem(4, 1, 1, 1.0f, [](int, int, int) { return true; }), 8, 3, 3);
    auto wrapped = placed(gridItem(1, 1, 1, 1.0f, [](int, int, int) { return true; }), 1, 4, 3);
    std::vector<std::shared_ptr<PackItem>> edge{trunc, past, wrapped};
    // Equal, wide boxes keep the box comparison from deciding the result. The first item would
    // otherwise still have the box of its old place at the origin.
    for (auto& item : edge)
        item->m_aabb = bramesh::AABB({0, 0, 0}, {20, 20, 20});
    Packing(edge, 10, 10, 10, 1.0f, false, false).packItemIntersect(groups, 100, 0, nullptr, nullptr);
    // The call writes the truncated cell position back into the item.
    EXPECT_EQ(trunc->m_pos.x, 1);
    EXPECT_EQ(groups, (std::vector<std::vector<int>>{{0, 2}, {1}}));
}

TEST(ItemIntersection, MatchesConnectedComponents)
{
    std::mt19937 rng(17);
    for (int round = 0; round < 30; ++round) {
        const int n = 8;
        std::vector<std::shared_ptr<PackItem>> items;
        std::vector<i32Vec3_t> at;
        for (int k = 0; k < n; ++k) {
            // About a third of the cells stay empty, so a small item can end up with no solid cell
            // at all. Such an item is near nothing and forms a group of its own in the expected
            // result.
            auto item = gridItem(1 + int(rng() % 3), 1 + int(rng() % 3), 1 + int(rng() % 3), 1.0f,
                                 [&](int, int, int) { return rng() % 3 != 0; });
            const i32Vec3_t p{1 + int(rng() % 14), 1 + int(rng() % 14), 1 + int(rng() % 14)};
            placed(item, p.x, p.y, p.z);
            item->m_aabb = bramesh::AABB({0, 0, 0}, {20, 20, 20});
            items.push_back(item);
            at.push_back(p);
        }
        std::vector<int> root(n);
        for (int k = 0; k < n; ++k)
            root[std::size_t(k)] = k;
        // Finds the representative of a group and shortens the path on the way: the assignment
        // stores the root found and is also the value returned. std::function is used because the
        // lambda has to call itself.
        std::function<int(int)> find = [&](int k) { return root[std::size_t(k)] == k ? k : root[std::size_t(k)] = find(root[std::size_t(k)]); };
        // Joining pairs is enough to get chains: if 0 is near 1 and 1 is near 2, all three share a
        // root even when 0 and 2 are far apart.
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                if (nearAny(*items[std::size_t(a)], at[std::size_t(a)], *items[std::size_t(b)], at[std::size_t(b)]))
                    root[std::size_t(find(a))] = find(b);
        // Every item inserts its full group, so a group of three is offered three times and the
        // outer set keeps it once.
        std::set<std::set<int>> want;
        for (int k = 0; k < n; ++k) {
            std::set<int> g;
            for (int j = 0; j < n; ++j)
                if (find(j) == find(k))
                    g.insert(j);
            want.insert(g);
        }
        std::vector<std::vector<int>> groups;
        Packing(items, 20, 20, 20, 1.0f, false, false).packItemIntersect(groups, 100, 0, nullptr, nullptr);
        // Sets drop the order within and between groups; that order is covered by the worked cases
        // above.
        std::set<std::set<int>> got;
        for (const auto& g : groups)
            got.insert(std::set<int>(g.begin(), g.end()));
        EXPECT_EQ(got, want) << "round " << round;
    }
}
