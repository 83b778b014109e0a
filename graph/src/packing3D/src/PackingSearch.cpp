// The searches of the packer: one greedy pass, simulated annealing, the flat
// layout mode, the Z-direction search and the driver.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "packing3D/PackingPro.h"

namespace packing3D {

namespace {
// Slots live in bits 16-31 of a cell word.
constexpr std::size_t kMaxPassItems = 65536;

// Volume of the box spanned by the used extents, the base of the fill rate. It's zero as long as
// nothing has been placed.
double passVolume(const PackingPro& p)
{
    return double(p.m_curMaxX) * double(p.m_curMaxY) * double(p.m_curMaxZ);
}
} // namespace

// Brings the shared state back to an empty grid before a pass. Item positions and rotations aren't
// touched: positions from an older pass stay until the item is placed or parked, and turns add up
// from pass to pass.
void PackingPro::resetPass()
{
    m_placedVoxelNum = 0;
    m_container.reset();
    // The regions must be set up after the container reset, the same order that doPackDirZ
    // follows.
    if (regionCount() >= 2)
        setContainerMaterial();
    m_curMaxX = m_curMaxY = m_curMaxZ = 0;
    // A stale bottom height would make the next pass count the whole floor.
    m_maxBottomZ = 0;
    m_hasModelOuter = false;
}

// Gives each movable item a random turn, limited to the axes it's allowed to use. Long items are
// more likely to get a turn that lays them down. The turn starts from the item's present rotation,
// and projections are stale afterwards, so the passes rebuild them after this call.
void PackingPro::initOneSoultion(std::vector<int>& order)
{
    for (const int index : order) {
        const auto& item = m_packItems[std::size_t(index)];
        if (item->m_fixed)
            continue;
        const int r0 = nextRand();
        const bool eX = item->m_rotEnableX != 0, eY = item->m_rotEnableY != 0, eZ = item->m_rotEnableZ != 0;
        if (!eX && !eY && !eZ)
            continue;
        // The value isn't used, but the draw moves the random sequence on; without it the later
        // draws of nextRand would shift and a run would give a different layout.
        nextRand();
        const int k = Util::random_int(m_random, 1, 3);
        const int r2 = nextRand();
        int axis = r0 % 3;
        const int pct = r2 % 100;
        // k is 1 to 3, which gives 90, 180 or 270 degrees.
        int angle = 90 * k;
        const int sx = item->m_sizeX, sy = item->m_sizeY, sz = item->m_sizeZ;
        auto turnAngle = [&] { return nextRand() % 2 == 1 ? 90 : 270; };
        // Tall means more than 1.2 times both other sides: 10 x 10 x 13 is tall, 10 x 10 x 12
        // isn't. A turn about Z would leave such an item standing, so in 80 of 100 cases it's
        // replaced by a quarter turn about another axis. The next two branches do the same for
        // items that are long in y or x.
        if (sz > int(1.2 * sx) && sz > int(1.2 * sy)) {
            if (axis == Voxel::ROT_Z && pct < 80 && (item->m_rotEnableX == 1 || item->m_rotEnableY == 1)) {
                axis = nextRand() % 2;
                angle = turnAngle();
            }
        } else if (sy > int(1.2 * sx) && sy > int(1.2 * sz)) {
            if (axis == Voxel::ROT_X && pct < 80 && (item->m_rotEnableY == 1 || item->m_rotEnableZ == 1)) {
                axis = nextRand() % 2 + 1;
                angle = turnAngle();
            }
        } else if (sx > int(1.2 * sy)) {
            if (axis == Voxel::ROT_Y && pct < 80 && (item->m_rotEnableX == 1 || item->m_rotEnableZ == 1)) {
                axis = nextRand() % 2 == 0 ? Voxel::ROT_Z : Voxel::ROT_X;
                angle = turnAngle();
            }
        }
        // The axis chosen so far may be locked for this item. These branches swap a locked axis
        // for an allowed one, by a draw when two are left. With all three allowed the choice
        // stands.
        if (eX && eY && !eZ) {
            if (axis == Voxel::ROT_Z)
                axis = nextRand() % 2 == 0 ? Voxel::ROT_Y : Voxel::ROT_X;
        } else if (eX && eZ && !eY) {
            if (axis == Voxel::ROT_Y)
                axis = nextRand() % 2 == 0 ? Voxel::ROT_Z : Voxel::ROT_X;
        } else if (eY && eZ && !eX) {
            if (axis == Voxel::ROT_X)
                axis = nextRand() % 2 == 0 ? Voxel::ROT_Z : Voxel::ROT_Y;
        } else if (eX && !eY && !eZ) {
            axis = Voxel::ROT_X;
        } else if (eY && !eX && !eZ) {
            axis = Voxel::ROT_Y;
        } else if (eZ && !eX && !eY) {
            axis = Voxel::ROT_Z;
            // A half turn about Z keeps the footprint, so for an item that is longer in x one draw
            // in ten becomes a quarter turn, which swaps its sides.
            if (angle == 180 && pct < 10 && sx > sy)
                angle = turnAngle();
        }
        item->rotate(Voxel::ROT_AXIS(axis), angle, m_numX, m_numY, m_numZ);
    }
}

// Makes a neighbouring solution by swapping places in the order, in place. Fixed items keep their
// index in both variants.
void PackingPro::genNewSultion(std::vector<int>& order)
{
    const int n = int(order.size());
    if (n == 0)
        return;
    auto fixedAt = [&](int i) { return m_packItems[std::size_t(order[std::size_t(i)])]->m_fixed; };
    // With several regions, swaps stay inside a run of equal material, so the groups keep their
    // sequence. A run is a stretch of neighbouring entries; e is its last index, included.
    if (regionCount() >= 2) {
        int s = 0;
        while (s < n) {
            const int material = m_packItems[std::size_t(order[std::size_t(s)])]->material();
            int e = s;
            while (e + 1 < n && m_packItems[std::size_t(order[std::size_t(e + 1)])]->material() == material)
                ++e;
            for (int j = s; j < e; ++j) {
                const int r = Util::random_int(m_random, j, e);
                if (r != j && !fixedAt(j) && !fixedAt(r))
                    std::swap(order[std::size_t(j)], order[std::size_t(r)]);
            }
            s = e + 1;
        }
        return;
    }
    // Without regions, only the middle fifth starts a swap, with a partner from its own index to
    // the end. With 20 items, positions 8 to 11 swap with 8 to 19, so the first 8 keep their
    // places and the early part of the layout stays similar.
    const int lo = int(0.4 * n), hi = int(0.6 * n);
    for (int i = lo; i < hi; ++i) {
        if (fixedAt(i))
            continue;
        const int j = Util::random_int(m_random, i, n - 1);
        if (j != i && !fixedAt(j))
            std::swap(order[std::size_t(i)], order[std::size_t(j)]);
    }
}

// One complete pass: empty grid, optional random turns, projections, fixed items, then the sweep
// for m_packOrder. The outcome is left in the items' positions, the extents, m_placedVoxelNum and
// m_hasModelOuter, all of which the next pass overwrites. Callers therefore have to store it with
// setResult before they run another one.
bool PackingPro::doOnePack(std::vector<int>& order, int iteration, bool shuffle, PackProgressCallback callback,
                           void* user)
{
    resetPass();
    if (shuffle)
        initOneSoultion(order);
    // Must follow the turns. projectIntersect rebuilds a projection when its size is wrong, and a
    // 180 degree turn changes the content but not the size.
    for (const int index : order)
        m_packItems[std::size_t(index)]->getPackItemXYZProject();
    int startItem = -1;
    // The fixed items go into the grid while the arguments are evaluated, so movable items are
    // packed around them.
    const int start = getStartPackItem(order, insertFixedItems(order), startItem);
    // Nothing movable is left, which counts as a finished pass.
    if (start < 0 || start >= int(order.size()))
        return true;
    if (m_packOrder == ORDER_Z0XY)
        packingSubZ0XY(order, start, iteration, callback, user);
    else if (m_packOrder == ORDER_Z0YX)
        packingSubZ0YX(order, start, iteration, callback, user);
    else
        packingSub(order, start, iteration, {m_numX, m_numY, m_numZ}, callback, user);
    return true;
}

// Searches for the best fill in a + 1 passes. Pass 0 uses the order and rotations as given and
// sets the first best. The first half of the rest tries random turns with the order unchanged; the
// second half also changes the order and may accept a worse pass for a while. A stop ends either
// loop, with the best result already stored.
bool PackingPro::doSAPack(int a, std::vector<int>& order, PackProgressCallback callback, void* user)
{
    doOnePack(order, 0, false, callback, user);
    setResult(order);
    float curFill = fillRateOf(double(m_placedVoxelNum), passVolume(*this));
    m_bestFillRate = curFill;
    m_height = m_curMaxZ;
    int refX = m_curMaxX, accX = m_curMaxX;
    bool lastOuter = m_hasModelOuter;
    // cur is the order being tried and acc the last accepted one. Both hold just the order;
    // rotations live in the items and carry over from pass to pass.
    std::vector<int> cur = order, acc = order;
    // Stores the pass that has just run. It reads the items and extents of that pass, so it has to
    // be called before the next doOnePack.
    auto newBest = [&](float fill) {
        setResult(cur);
        m_bestFillRate = fill;
        m_height = m_curMaxZ;
        lastOuter = m_hasModelOuter;
        refX = m_curMaxX;
    };
    int n = 0;
    if (a >= 2) {
        for (; n < a / 2; ++n) {
            if (stopped())
                break;
            doOnePack(cur, n + 1, true, callback, user);
            const float fill = fillRateOf(double(m_placedVoxelNum), passVolume(*this));
            // Once a best without parked items exists, a pass that had to park something can't
            // replace it, whatever its fill.
            if (m_hasModelOuter && !lastOuter) {
                std::printf("[PackPro] ------cur has outer model and last not\n");
                continue;
            }
            // With equal fill the narrower layout wins.
            if (fill > m_bestFillRate || (fill == m_bestFillRate && refX > m_curMaxX)) {
                newBest(fill);
                acc = cur;
                curFill = fill;
                accX = refX = m_curMaxX;
            }
        }
    }
    // The second half starts from the best order of the first.
    cur = acc;
    for (; n < a; ++n) {
        if (stopped())
            break;
        // T falls in a straight line: with a = 10 it is 0.5 at n = 5 and 0.1 at n = 9. Late passes
        // are thus less likely to accept a loss.
        const float T = float(a - n) * 0.1f;
        genNewSultion(cur);
        doOnePack(cur, n + 1, true, callback, user);
        const float fill = fillRateOf(double(m_placedVoxelNum), passVolume(*this));
        std::printf("[PackPro] fill=%f cur=%f x=%d y=%d z=%d\n", fill, curFill, m_curMaxX, m_curMaxY, m_curMaxZ);
        float nextFill = curFill;
        if (m_hasModelOuter && !lastOuter) {
            std::printf("[PackPro] ------cur has outer model and last not\n");
        } else if (fill > curFill || (fill == m_bestFillRate && refX > m_curMaxX)) {
            acc = cur;
            accX = m_curMaxX;
            m_height = m_curMaxZ;
            nextFill = fill;
            refX = m_curMaxX;
            if (fill > m_bestFillRate) {
                newBest(fill);
                std::printf("set best i = %d z = %d -- fillRate=%f\n", n, m_curMaxZ, fill);
            }
        } else {
            const int r = nextRand();
            // Chance of taking a pass that is no better. With a = 10 and n = 5 the divisor is
            // 0.05, so a fill lower by 0.02 gives exp(-0.4), about 0.67; at n = 9 the divisor is
            // 0.01 and the chance drops to about 0.14. An equal fill gives 1.
            const float p = std::exp((fill - curFill) / (T / float(a)));
            const float v = float(r) * 4.656613e-10f;
            std::printf("old solution p=%f----- randV=%f\n", p, v);
            if (p > v) {
                std::printf("set to tmp solution p=%f----- randV=%f\n", p, v);
                acc = cur;
                accX = m_curMaxX;
                nextFill = fill;
                if (fill > m_bestFillRate || (fill == m_bestFillRate && refX > accX)) {
                    newBest(fill);
                    std::printf("set best i = %d z = %d -- fillRate=%f\n", n, m_curMaxZ, fill);
                }
            } else {
                // Refused: the next neighbour is made from the accepted order again, and nextFill
                // still holds the accepted fill.
                cur = acc;
                m_curMaxX = accX;
            }
        }
        curFill = nextFill;
    }
    std::printf("[PackPro] best fill rate %f\n", m_bestFillRate);
    return true;
}

// Packs with a given floor order. It filters the items, turns some to suit the grid, then runs one
// pass or the annealing search and stores the best result. False means that there is nothing to
// pack or that the grid isn't allocated for its size; items left outside still give true.
bool PackingPro::doPack_2DLayout(int iterations, bramesh::AABB, PACKORDER floorOrder, PackProgressCallback callback,
                                 void* user)
{
    const int X = m_numX, Y = m_numY, Z = m_numZ;
    const int L = std::max({X, Y, Z});
    if (m_packItems.empty() || L <= 0 || std::int64_t(m_container.m_cells.size()) < std::int64_t(Z) * m_layerCells)
        return false;
    m_lastMaterialPlaced = false;
    m_floorMap.resize(std::size_t(m_layerCells), 0u);
    std::vector<int> selection;
    for (std::size_t k = 0; k < m_packItems.size(); ++k) {
        const auto& item = m_packItems[k];
        // Refuses items longer than the longest grid side, items too high that can't be tipped,
        // and items of an invalid material. The count is capped because a slot has 16 bits in the
        // cell word.
        if (item->m_sizeX > L || item->m_sizeY > L || item->m_sizeZ > L ||
            (item->m_rotEnableX == 0 && item->m_rotEnableY == 0 && item->m_sizeZ > Z) || !validMaterial(*item) ||
            selection.size() >= kMaxPassItems) {
            // Refused items are spread along y by their index: item 3 of size 20 x 8 goes to (-30,
            // -21, 0). They don't enter selection, so no pass moves them.
            item->m_pos = {-10 - item->m_sizeX, -10 - int(k) - item->m_sizeY, 0};
            continue;
        }
        // Turns an item that is too long for one grid direction: on a 100 x 200 grid an item of
        // 150 x 50 becomes 50 x 150. Locking Z afterwards stops the random turns and the retries
        // of floorSweep from undoing it.
        if (item->m_rotEnableZ != 0 && ((item->m_sizeX > X && item->m_sizeY <= X) ||
                                        (item->m_sizeY >= Y && item->m_sizeX <= Y))) {
            item->rotate(Voxel::ROT_Z, 90, X, Y, Z);
            item->enableRotZ(false);
        }
        // Items that fit either way round are laid with the short side along x, and locked for the
        // same reason.
        if (!item->m_fixed && item->m_sizeX < X && item->m_sizeY < X && item->m_sizeX < Y && item->m_sizeY < Y &&
            item->m_sizeX > item->m_sizeY && item->m_rotEnableZ != 0) {
            item->rotate(Voxel::ROT_Z, 90, X, Y, Z);
            item->enableRotZ(false);
        }
        selection.push_back(int(k));
    }
    // doOnePack picks its sweep from m_packOrder, so the member is swapped for this call and put
    // back once the passes are done.
    const PACKORDER saved = m_packOrder;
    m_packOrder = floorOrder;
    const int m = int(selection.size());
    if (iterations > 1) {
        // One pass for the start solution plus one per iteration, each with m items, to match the
        // iteration numbers that doSAPack reports.
        m_totalSteps = (iterations + 1) * m;
        doSAPack(iterations, selection, callback, user);
    } else {
        m_totalSteps = m;
        doOnePack(selection, 0, true, callback, user);
        setResult(selection);
        m_bestFillRate = fillRateOf(double(m_placedVoxelNum), passVolume(*this));
        m_height = m_curMaxZ;
    }
    m_packOrder = saved;
    report(callback, user, 1.0f, iterations, m);
    return true;
}

// ---- Z-direction search ----

bool PackingPro::packingSubLimitReg(std::vector<int>& order, int start, i32Vec3_t& box, PACKORDER kind)
{
    // Pass inside a given box for doPackDirZ. It ends at the first item that finds no place, since
    // that caller doesn't store a pass with m_hasModelOuter set. Items after that point may keep
    // older positions for the same reason.
    const int j = int(double(order.size()) * 0.75);
    const int halfZ = int(double(box.z) * 0.5);
    int turns = 0;
    for (int i = std::max(start, 0); i < int(order.size());) {
        const auto& item = m_packItems[std::size_t(order[std::size_t(i)])];
        if (item->m_fixed) {
            ++i;
            continue;
        }
        if (forceStopped()) {
            parkRest(order, i);
            break;
        }
        bool placed;
        if (kind == ORDER_LIMIT) {
            // Words along y serve both scans used below, ORDER_YXZ and ORDER_YZX, so one build is
            // enough.
            createItemBit16Arr(item, ORDER_YZX);
            // Applies to the last quarter of the order, from item 16 on in an order of 20. When
            // the full width is already in use, an item lower than half the box is placed layer by
            // layer instead, because filling by x can't save width any more.
            if (i > j && item->m_sizeZ < halfZ && m_curMaxX == box.x) {
                placed = insertItem(order, i, item, box, ORDER_YXZ);
                std::printf("[PackPro] limit pass item %d across y: %s\n", i, placed ? "placed" : "not placed");
            } else {
                placed = insertItem(order, i, item, box, ORDER_YZX);
            }
        } else {
            createItemBit16Arr(item, kind);
            placed = insertItem(order, i, item, box, kind);
        }
        if (!placed) {
            // Up to three quarter turns about Z. The item keeps its index, and the next round
            // rebuilds its words; the projections are rebuilt here because isInterLock reads them.
            if (i > 0 && turns < 3 && item->m_rotEnableZ != 0) {
                item->rotate(Voxel::ROT_Z, 90, m_numX, m_numY, m_numZ);
                item->getPackItemXYZProject();
                ++turns;
                continue;
            }
            park(item, kind == ORDER_LIMIT ? m_parkGap / 5 : m_parkGap / 2);
            break;
        }
        turns = 0;
        if (m_hasModelOuter)
            break;
        ++i;
    }
    return !m_hasModelOuter;
}

// The counterpart of doOnePack for a limited box, with the same order of steps. It gives false
// when an item didn't fit, and true when there was nothing to place.
bool PackingPro::doOnePackLimitReg(std::vector<int>& order, bool shuffle, i32Vec3_t& box, PACKORDER kind)
{
    resetPass();
    if (shuffle)
        initOneSoultion(order);
    for (const int index : order)
        m_packItems[std::size_t(index)]->getPackItemXYZProject();
    int startItem = -1;
    const int start = getStartPackItem(order, insertFixedItems(order), startItem);
    if (startItem >= 0 && start < int(order.size()))
        return packingSubLimitReg(order, start, box, kind);
    return true;
}

// Chooses how deep in y the Z-direction search may go. An area with a real footprint gives the
// full grid depth; otherwise the depth is one or two times m_preferY, or the whole grid, depending
// on the longest item and on a volume estimate.
void PackingPro::getItemsMaxY(std::vector<int>& order, bramesh::AABB area)
{
    m_limitX = m_numX;
    const bramesh::Vector3 s = area.getSize();
    if (s.x - 0.01f > 0.001f && s.y - 0.01f > 0.001f) {
        m_limitY = m_numY;
    } else {
        int L = 0;
        double V = 0.0;
        for (const int index : order) {
            const auto& item = m_packItems[std::size_t(index)];
            L = std::max({L, item->m_sizeX, item->m_sizeY});
            V += double(item->m_bitCount);
        }
        const double layer = double(m_numX) * double(m_numZ);
        // Depth needed at a fill of 0.4 over the full width and height. With a 100 x 100 layer and
        // 410000 solid voxels that is 1025000 / 10000, cut to 102. If d is 60 and no item is
        // longer than 120, the limit becomes 120.
        const double need = layer > 0.0 ? std::floor(std::floor(V / 0.4) / layer) : 0.0;
        const int d = m_preferY;
        if (L > 2 * d || need > 2.0 * d)
            m_limitY = m_numY;
        else if (L > d || need > d)
            m_limitY = 2 * d;
        else
            m_limitY = d;
        for (const int index : order) {
            const auto& item = m_packItems[std::size_t(index)];
            // Items as long as L are laid along y, the direction the limit was chosen for, and
            // locked about Z so that later random turns can't put them across the width.
            if (item->m_sizeX == L && item->m_rotEnableZ != 0) {
                item->rotate(Voxel::ROT_Z, 90, m_numX, m_numY, m_numZ);
                item->enableRotZ(false);
            } else if (item->m_sizeY == L) {
                item->enableRotZ(false);
            }
        }
    }
    std::printf("-------maxY = %d \n", m_limitY);
}

// Packs into a box that starts small and grows as needed. Each round tries all open items in the
// present box; if one fails, the next round first enlarges the box by the size of the first open
// item. The result is the number of parked items, -1 if the box grew beyond bestArea, or -2 if
// there was nothing to place. The final size goes back through box.
int PackingPro::packingSubAdjustMod(std::vector<int>& order, int, int start, i32Vec3_t& box, int bestArea)
{
    const int size = int(order.size());
    if (start >= size)
        return -2;
    // Items are placed out of sequence, so a flag per position is needed and not just an index.
    // Positions before start count as done.
    std::vector<unsigned char> handled(std::size_t(size), 0);
    for (int p = 0; p < start; ++p)
        handled[std::size_t(p)] = 1;
    int done = start, parked = 0;
    int bx = box.x, by = box.y, bz = box.z;
    bool grow = false;
    while (!forceStopped() && done + parked < size) {
        if (grow) {
            for (int p = start; p < size && grow; ++p) {
                if (handled[std::size_t(p)])
                    continue;
                const auto& item = m_packItems[std::size_t(order[std::size_t(p)])];
                if (item->m_fixed) {
                    handled[std::size_t(p)] = 1;
                    ++done;
                    continue;
                }
                int nx = bx, ny = by;
                // Depth grows first, up to m_limitY, then width. With by = 1, a limit of 50 and an
                // item of 20 x 10, by becomes 12; once by is 50, the width grows by 21 instead.
                if (by < m_limitY)
                    ny = std::min(by + item->m_sizeY + 1, m_limitY);
                else
                    nx = std::min(bx + item->m_sizeX + 1, m_limitX);
                if (nx > m_numX || ny > m_numY) {
                    park(item, m_parkGap / 5);
                    handled[std::size_t(p)] = 1;
                    ++parked;
                    continue;
                }
                bx = nx;
                by = ny;
                bz = m_numZ;
                grow = false;
            }
            // This trial already needs more floor than the best one, so it's given up with items
            // still open. The product is formed in 64 bits.
            if (bestArea > 0 && std::int64_t(bx) * by > bestArea) {
                box = {bx, by, bz};
                return -1;
            }
            grow = false;
        }
        for (int p = start; p < size; ++p) {
            if (handled[std::size_t(p)])
                continue;
            const auto& item = m_packItems[std::size_t(order[std::size_t(p)])];
            if (item->m_fixed) {
                handled[std::size_t(p)] = 1;
                ++done;
                continue;
            }
            if (forceStopped())
                break;
            createItemBit16Arr(item, ORDER_XYZ);
            i32Vec3_t b{bx, by, bz};
            if (insertItem(order, p, item, b, ORDER_XYZ)) {
                handled[std::size_t(p)] = 1;
                ++done;
            } else if ((bx == m_numX && by == m_numY) || (bx == m_limitX && by == m_limitY)) {
                // The box is as large as it may get, so growing can't help and the item is parked.
                // Otherwise the item stays open for the next round.
                park(item, m_parkGap / 5);
                handled[std::size_t(p)] = 1;
                ++parked;
                std::printf("packing adjust ----------- out container\n");
            } else {
                grow = true;
            }
        }
    }
    // After a stop, items not yet placed are parked, so that positions from an earlier trial don't
    // mix with this one.
    if (forceStopped())
        for (int p = start; p < size; ++p)
            if (!handled[std::size_t(p)]) {
                const auto& item = m_packItems[std::size_t(order[std::size_t(p)])];
                if (!item->m_fixed) {
                    park(item, m_parkGap / 5);
                    ++parked;
                }
            }
    box = {bx, by, bz};
    return parked;
}

// Searches for the narrowest layout in two phases. Trials with a growing box find a first width;
// then passes with that width as the limit try to reduce it further. Each better layout is stored
// at once, so a stop leaves the best one found so far.
bool PackingPro::doPackDirZ(std::vector<int>& order, int n, bramesh::AABB area, PackProgressCallback callback,
                            void* user)
{
    const auto t0 = std::chrono::steady_clock::now();
    m_placedVoxelNum = 0;
    m_container.reset();
    if (regionCount() >= 2)
        setContainerMaterial();
    getItemsMaxY(order, area);
    m_curMaxX = m_curMaxY = m_curMaxZ = 0;
    m_hasModelOuter = false;
    m_bestFillRate = 0.0f;
    const int size = int(order.size());
    std::printf("doPackDirZ-----start -----totalNum: %i, itemListSize: %i\n", n, size);
    enum class Mode { A, B, C };
    // The mode affects how progress is reported; the search itself is the same for all three.
    const Mode mode = n <= 1 ? Mode::A : (n <= 5 ? Mode::B : Mode::C);
    if (mode == Mode::A)
        m_totalSteps = size;
    // A quarter of the iterations goes to the trials, but at least 5: n = 40 gives 10 and n = 8
    // gives 5.
    const int c = std::max(int(0.25 * n), 5);
    int storedT = 0;
    const double nn = std::max(n, 1);
    // Maps 0 to 1 onto 0.1 to 1.0, because doPack has already reported 0.1 before it calls this
    // search.
    auto fractionOf = [](double ratio) { return float(ratio) * 0.9f + 0.1f; };
    auto reportAdjust = [&](int r) {
        if (callback == nullptr)
            return;
        float f;
        switch (mode) {
        case Mode::A:
            f = fractionOf(double(r) / (c + 1));
            report(callback, user, f, r, int(float(m_totalSteps) * f));
            break;
        case Mode::B: {
            f = fractionOf(double(r) / (c + n));
            int t = int(float(r) * f);
            // Holds the trials to the first half of the step count: with n = 4, a t of 3 or more
            // becomes 2. storedT keeps the last step so that the passes count on from there.
            if (t >= 0.5 * n + 1)
                t = int(0.5 * n);
            storedT = t;
            report(callback, user, f, t, r);
            break;
        }
        case Mode::C:
            f = fractionOf(double(r) / nn);
            report(callback, user, f, r, r);
            break;
        }
    };
    auto reportPass = [&](int i) {
        if (callback == nullptr)
            return;
        float f;
        switch (mode) {
        case Mode::A:
            f = fractionOf(double(i) / nn);
            report(callback, user, f, i, int(float(m_totalSteps) * f));
            break;
        case Mode::B:
            f = fractionOf(double(c + i) / (c + n));
            report(callback, user, f, std::min(int(float(i) * f) + storedT, n), i);
            break;
        case Mode::C:
            f = fractionOf(double(i) / nn);
            report(callback, user, f, i, i);
            break;
        }
    };
    std::printf("doPackDirZ set-up %.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());

    int bestArea = -1, bestX = 0, bestZ = -1, trials = 0;
    for (int r = 0; r < c; ++r) {
        if (stopped())
            break;
        resetPass();
        // Fixed items can go in before the random turns, because initOneSoultion leaves them
        // alone. The first trial keeps the rotations as they are.
        const bool fixedPlaced = insertFixedItems(order);
        if (r > 0)
            initOneSoultion(order);
        for (const int index : order)
            m_packItems[std::size_t(index)]->getPackItemXYZProject();
        int startItem = -1;
        const int start = getStartPackItem(order, fixedPlaced, startItem);
        trials = r + 1;
        if (startItem < 0) {
            reportAdjust(r);
            break;
        }
        // The box starts one cell beyond the fixed items, or at 1 x 1 without any, and
        // packingSubAdjustMod enlarges it from there.
        i32Vec3_t box{m_curMaxX + 1, m_curMaxY + 1, m_numZ};
        const int k = packingSubAdjustMod(order, startItem, start, box, bestArea);
        if (k >= 0) {
            const float fill = fillRateOf(double(m_placedVoxelNum), double(box.x) * box.y * box.z);
            // A smaller width wins over any fill; the fill decides between equal widths. bestArea
            // then becomes the bound at which later trials are given up.
            if (bestArea < 0 || box.x < bestX || (box.x == bestX && fill > m_bestFillRate)) {
                setResult(order);
                m_bestFillRate = fill;
                bestZ = m_curMaxZ;
                bestX = box.x;
                bestArea = box.x * box.y;
                std::printf("[PackPro] adjust trial %d: box %d x %d fill %f\n", r, box.x, box.y, fill);
            }
        }
        reportAdjust(r);
    }
    std::printf("[PackPro] adjust trials done: %d\n", trials);
    std::vector<int> W = order;
    int w = m_curMaxX;
    bool alternate = false;
    // Passes continue the count of the trials: for n = 40 they run from 10 to 39. If the trials
    // already used up n, as with n = 4 and 5 trials, the passes start again at 0.
    for (int i = trials < n ? trials : 0; i < n && !stopped(); ++i) {
        m_curMaxX = m_curMaxY = m_curMaxZ = 0;
        // A pass that places everything can't be wider than bestX, as the scans keep items inside
        // the box, so the stored width doesn't grow.
        i32Vec3_t box{bestX, m_limitY, m_numZ};
        bool flag;
        // After an improvement the same order and rotations are tried once more with ORDER_LIMIT.
        // This variant also accepts an equal fill at an equal width, while the normal pass needs a
        // smaller width for a tie.
        if (alternate) {
            doOnePackLimitReg(W, false, box, ORDER_LIMIT);
            flag = w >= m_curMaxX;
        } else {
            doOnePackLimitReg(W, i != c, box, ORDER_YZX);
            flag = w > m_curMaxX;
        }
        if (m_hasModelOuter) {
            std::printf("[PackPro] ------iter = %d has outer model and last not\n", i);
            // Before this point, failed passes differ by their random turns alone; later ones also
            // get a changed order.
            if (i > 80)
                genNewSultion(W);
            reportPass(i);
            continue;
        }
        // Height and depth are constants here, so with the same items placed a better fill means a
        // smaller width.
        const float tmp = fillRateOf(double(m_placedVoxelNum), double(m_curMaxX) * m_numZ * m_limitY);
        if (tmp > m_bestFillRate || (tmp == m_bestFillRate && flag)) {
            bestX = m_curMaxX;
            setResult(W);
            m_bestFillRate = tmp;
            bestZ = m_curMaxZ;
            m_height = m_curMaxZ;
            w = m_curMaxX;
            alternate = !alternate;
            std::printf("[PackPro] pass %d: width %d fill %f\n", i, bestX, tmp);
        } else {
            alternate = false;
        }
        reportPass(i);
    }
    std::printf("doPackDirZ-----end %.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    // bestZ is still -1 if no layout was stored; the height is then 0.
    m_height = std::max(bestZ, 0);
    return true;
}

// Turns an item according to its m_blindDir and may then lock it, so that the random turns keep
// that direction. The direction has to equal an axis exactly; a slanted one, or one along +Z, gets
// no turn here.
void PackingPro::rotBlindDir2Z(const std::shared_ptr<PackItem>& item)
{
    const bramesh::Vector3 d = item->m_blindDir;
    int axis = -1, angle = 0;
    if (item->m_rotEnableX != 0 && d == bramesh::Vector3{1, 0, 0})
        axis = Voxel::ROT_Y, angle = 90;
    else if (item->m_rotEnableX != 0 && d == bramesh::Vector3{-1, 0, 0})
        axis = Voxel::ROT_Y, angle = 270;
    else if (item->m_rotEnableY != 0 && d == bramesh::Vector3{0, 1, 0})
        axis = Voxel::ROT_X, angle = 270;
    else if (item->m_rotEnableY != 0 && d == bramesh::Vector3{0, -1, 0})
        axis = Voxel::ROT_X, angle = 90;
    else if (item->m_rotEnableZ != 0 && d == bramesh::Vector3{0, 0, -1})
        axis = Voxel::ROT_Z, angle = 180;
    // If the turn was refused, the item isn't locked either, so later passes can still turn it.
    if (axis >= 0 && !item->rotate(Voxel::ROT_AXIS(axis), angle, m_numX, m_numY, m_numZ))
        return;
    int nonZero = 0;
    for (const auto count : item->m_blindCount)
        nonZero += count != 0;
    // Locks X and Y for items that aren't tall: 10 x 10 x 11 passes since 12 > 11, while 10 x 10 x
    // 13 stays free to be tipped. Turns about Z remain allowed.
    if (nonZero <= 1 && 1.2 * item->m_sizeX > item->m_sizeZ && 1.2 * item->m_sizeY > item->m_sizeZ) {
        item->enableRotX(false);
        item->enableRotY(false);
    }
}

// Entry point of the packer: it sorts and filters the items, applies the starting turns and then
// runs one of three searches. Mode 1 takes the Z-direction search; other modes run a single pass
// for fewer than two iterations, or else the annealing. True means that the search ran, not that
// all items found a place.
bool PackingPro::doPack(int iterations, int mode, bramesh::AABB box, PackProgressCallback callback, void* user)
{
    const int largest = std::max({m_numX, m_numY, m_numZ});
    if (m_packItems.empty() || largest <= 0 ||
        std::int64_t(m_container.m_cells.size()) < std::int64_t(m_layerCells) * m_numZ)
        return false;
    m_packDirZ = mode;
    // Sorting comes before order is built, because order holds indices into m_packItems and they
    // would point to other items after a later sort.
    sortPackItems(mode, false);
    m_lastMaterialPlaced = false;
    setContainerMaterial();
    m_floorMap.resize(std::size_t(m_layerCells), 0u);
    std::vector<int> order;
    for (std::size_t i = 0; i < m_packItems.size(); ++i) {
        const auto& item = m_packItems[i];
        std::printf("[PackPro] item %zu: %d x %d x %d, %llu words\n", i, item->m_sizeX, item->m_sizeY, item->m_sizeZ,
                    static_cast<unsigned long long>(item->m_wordCount));
        if (item->m_sizeX > largest || item->m_sizeY > largest || item->m_sizeZ > largest ||
            (item->m_rotEnableX == 0 && item->m_rotEnableY == 0 && item->m_sizeZ > m_numZ) || !validMaterial(*item) ||
            order.size() >= kMaxPassItems) {
            item->m_pos = {-10 - item->m_sizeX, -10 - int(i) - item->m_sizeY, 0};
            continue;
        }
        if (((item->m_sizeX > m_numX && item->m_sizeY <= m_numX) || (item->m_sizeY >= m_numY && item->m_sizeX <= m_numY)) &&
            item->m_rotEnableZ != 0) {
            item->rotate(Voxel::ROT_Z, 90, m_numX, m_numY, m_numZ);
            item->enableRotZ(false);
        }
        order.push_back(int(i));
    }
    // Runs after the filter, so refused items keep their rotation, and before any search, so that
    // its locks hold for all passes.
    for (const int index : order) {
        const auto& item = m_packItems[std::size_t(index)];
        if (!item->m_fixed && item->m_blindDir != bramesh::Vector3::zero)
            rotBlindDir2Z(item);
    }
    report(callback, user, 0.1f, 0, 0);
    const int n = int(order.size());
    if (mode == 1) {
        doPackDirZ(order, iterations, box, callback, user);
    } else if (iterations < 2) {
        m_totalSteps = n;
        // The single pass uses random turns as well, so its result depends on the random state.
        doOnePack(order, 0, true, callback, user);
        setResult(order);
        m_bestFillRate = fillRateOf(double(m_placedVoxelNum), passVolume(*this));
        m_height = m_curMaxZ;
    } else {
        m_totalSteps = (iterations + 1) * n;
        doSAPack(iterations, order, callback, user);
    }
    report(callback, user, 1.0f, iterations, n);
    return true;
}

// ---- Nested similar items ----

bool PackingPro::insertOneSimilarItem(std::vector<int>&, const std::shared_ptr<PackItem>& item, int slot,
                                      const i32Vec3_t& offset, PROJECT_PLANE)
{
    // x and y are given by the offset and aren't searched, so a footprint that leaves the grid is
    // refused at once.
    if (offset.x < 0 || offset.y < 0 || offset.x + item->m_sizeX > m_numX || offset.y + item->m_sizeY > m_numY)
        return false;
    const BitReader none;
    // Moves the item up until its solid voxels are free, which lets similar shapes nest closely.
    // Regions and interlocking aren't tested here. The strict bound keeps the top layer empty: a
    // height of 5 in a grid of 10 allows z from 0 to 4.
    for (int z = 0; z + item->m_sizeZ < m_numZ; ++z) {
        if (forceStopped())
            return false;
        const i32Vec3_t p{offset.x, offset.y, z};
        if (isValidSubCPU(item, p, ORDER_XYZ, none) == 0) {
            setVoxelFlagSimilar(slot, item, p);
            item->m_pos = p;
            return true;
        }
    }
    return false;
}

// Nests a group of similar items one after the other, at their given x and y offsets, and returns
// the places in model units. The grid isn't cleared here, so cells marked before the call still
// block. It succeeds when at least two items were placed, but results is filled in either case.
bool PackingPro::doOneSimilarPack(std::vector<similarItem_t>& group, PROJECT_PLANE plane,
                                  std::vector<packResult_t>& results, std::vector<similarItem_t>& rejected,
                                  PackProgressCallback callback, void* user)
{
    m_curMaxX = m_curMaxY = m_curMaxZ = 0;
    rejected.clear();
    std::vector<similarItem_t> placed;
    std::vector<int> unused;
    for (std::size_t k = 0; k < group.size(); ++k) {
        // Members not reached before a stop end up neither in placed nor in rejected.
        if (forceStopped())
            break;
        const similarItem_t& member = group[k];
        createItemBit16Arr(member.item, ORDER_XYZ);
        // Of this offset, x and y are used; the height comes from the scan. The item id serves as
        // the slot in the cell word.
        const i32Vec3_t offset{member.offsetX, member.offsetY, member.offsetZ};
        if (insertOneSimilarItem(unused, member.item, member.item->m_itemId, offset, plane))
            placed.push_back(member);
        else
            rejected.push_back(member);
        report(callback, user, float(double(k) / double(group.size())), 1, int(k) + 1);
    }
    results.clear();
    for (const similarItem_t& member : placed) {
        const auto& item = (member.index >= 0 && std::size_t(member.index) < m_packItems.size())
                               ? m_packItems[std::size_t(member.index)]
                               : member.item;
        packResult_t r;
        r.id = item->m_itemId;
        // Cell positions become lengths by multiplying with the item's cell size: cell 12 at a
        // size of 0.5 gives 6.
        r.position = {float(item->m_pos.x) * item->m_cellSize, float(item->m_pos.y) * item->m_cellSize,
                      float(item->m_pos.z) * item->m_cellSize};
        r.transform = item->m_transform;
        results.push_back(r);
    }
    return placed.size() >= 2;
}

} // namespace packing3D
