// Placement tests, marking and the placement scans of the packer.

#include <algorithm>
#include <bit>

#include <emmintrin.h>

#include "packing3D/PackingPro.h"

namespace packing3D {

// Returns 0 when none of the item's solid cells at pos hits a flagged cell, else the longest run
// of hits in the first colliding word. The insertItem scans use that run as a step: if item cells
// 5, 6 and 7 all hit, moving by 1 or 2 along the word still leaves one of them on a flagged cell,
// so a step of 3 misses no free place. m_itemBitArr and m_itemBitRev must have been built by
// createItemBit16Arr for this item, in its present rotation and for the same word direction as
// order.
int PackingPro::isValidSubCPU(const std::shared_ptr<PackItem>&, const i32Vec3_t& pos, PACKORDER order,
                              const BitReader&)
{
    // Only the item's solid cells are read, 16 at a time where the row
    // allows; the overlap's longest run is the same in either bit order, so
    // the result is that of the readers.
    const int stride = (order == ORDER_YXZ || order == ORDER_YZX) ? m_numX : 1;
    // Offsets are summed in 64 bits, so that pos.z times the layer size can't overflow an int on a
    // large grid.
    const std::int64_t base = pos.x + std::int64_t(pos.y) * m_numX + std::int64_t(pos.z) * m_layerCells;
    const unsigned char* flags = m_container.m_flags.data();
    const std::int64_t size = std::int64_t(m_container.m_flags.size());
    const auto& ones = oneCntMap();
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t k = 0; k < m_itemBitArr.size(); ++k) {
        const std::int64_t start = base + m_itemBitArr[k].pos;
        const unsigned want = m_itemBitRev[k];
        unsigned o;
        // The block read needs 16 neighbouring cells inside the flag array. Words that run along
        // y, and words close to the end of the array, take the cell by cell path instead.
        if (stride == 1 && start + 16 <= size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + start));
            // The byte compare is signed, so a flag counts here when it is 1 to 127; markItem
            // writes 1. The mask drops cells that were loaded but don't belong to the item, such
            // as those past the end of a row.
            o = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(v, zero))) & want;
        } else {
            o = 0;
            // Clearing the lowest set bit each round visits just the solid cells: want 0b0101
            // reads c = 0 and then c = 2. Bit c stands for the cell c strides after start.
            for (unsigned bits = want; bits != 0; bits &= bits - 1) {
                const int c = std::countr_zero(bits);
                o |= unsigned(flags[start + std::int64_t(c) * stride] != 0) << c;
            }
        }
        if (o != 0)
            return ones[o];
    }
    return 0;
}

// Tells whether two items, one tried at pos and one at its stored m_pos, overlap in all three of
// their axis projections. The overlapping pixels may belong to different voxels in each plane, so
// true means the shapes may be entangled, while false rules the pair out for isInterLock.
bool PackingPro::projectIntersect(const std::shared_ptr<PackItem>& item, const i32Vec3_t& pos,
                                  const std::shared_ptr<PackItem>& placed)
{
    PackItem& a = *item;
    PackItem& b = *placed;
    // Projections count as ready when their sizes match the item's present size. A half turn keeps
    // the sizes, so code that rotates an item must rebuild its projections itself, as doOnePack
    // and floorSweep do.
    const auto ready = [](PackItem& i) {
        return i.m_projXY.size() == std::size_t(i.m_sizeX) * std::size_t(i.m_sizeY) &&
               i.m_projYZ.size() == std::size_t(i.m_sizeY) * std::size_t(i.m_sizeZ) &&
               i.m_projZX.size() == std::size_t(i.m_sizeZ) * std::size_t(i.m_sizeX);
    };
    if (!ready(a))
        a.getPackItemXYZProject();
    if (!ready(b))
        b.getPackItemXYZProject();
    const i32Vec3_t p = b.m_pos;
    // The common box in grid cells, with exclusive upper ends. Subtracting pos or p from a grid
    // coordinate gives the index within the item's own projection.
    const int x0 = std::max(pos.x, p.x), x1 = std::min(pos.x + a.m_sizeX, p.x + b.m_sizeX);
    const int y0 = std::max(pos.y, p.y), y1 = std::min(pos.y + a.m_sizeY, p.y + b.m_sizeY);
    const int z0 = std::max(pos.z, p.z), z1 = std::min(pos.z + a.m_sizeZ, p.z + b.m_sizeZ);
    // An empty x range needs no test of its own: the XY loop then runs zero times and found stays
    // false. The z range is tested after that loop.
    if (y0 >= y1)
        return false;
    bool found = false;
    // XY pixels are stored as x + y * sizeX, YZ as y + z * sizeY and ZX as z + x * sizeZ. Each
    // item uses its own row length, so the two indices differ even for the same grid cell.
    for (int y = y0; y < y1 && !found; ++y)
        for (int x = x0; x < x1 && !found; ++x)
            found = a.m_projXY[std::size_t((x - pos.x) + (y - pos.y) * a.m_sizeX)] != 0 &&
                    b.m_projXY[std::size_t((x - p.x) + (y - p.y) * b.m_sizeX)] != 0;
    if (!found || z0 >= z1)
        return false;
    found = false;
    for (int z = z0; z < z1 && !found; ++z)
        for (int y = y0; y < y1 && !found; ++y)
            found = a.m_projYZ[std::size_t((y - pos.y) + (z - pos.z) * a.m_sizeY)] != 0 &&
                    b.m_projYZ[std::size_t((y - p.y) + (z - p.z) * b.m_sizeY)] != 0;
    if (!found)
        return false;
    for (int x = x0; x < x1; ++x)
        for (int z = z0; z < z1; ++z)
            if (a.m_projZX[std::size_t((z - pos.z) + (x - pos.x) * a.m_sizeZ)] != 0 &&
                b.m_projZX[std::size_t((z - p.z) + (x - p.x) * b.m_sizeZ)] != 0)
                return true;
    return false;
}

// Looks for marked cells of the placed item next to the box of the item at pos. On each of the six
// sides where the placed item's box sticks out, one slab of the grid is searched for its slot, and
// a single hit gives true. isInterLock asks this last, for items that already have cells inside
// the box.
bool PackingPro::isAroundVoxel(const std::shared_ptr<PackItem>& item, int, const i32Vec3_t& pos, int slot,
                               const std::shared_ptr<PackItem>& placed)
{
    const int X0 = pos.x, Y0 = pos.y, Z0 = pos.z;
    const int X = item->m_sizeX, Y = item->m_sizeY, Z = item->m_sizeZ;
    const int PX0 = placed->m_pos.x, PY0 = placed->m_pos.y, PZ0 = placed->m_pos.z;
    const int PX1 = PX0 + placed->m_sizeX, PY1 = PY0 + placed->m_sizeY, PZ1 = PZ0 + placed->m_sizeZ;
    const unsigned wantSlot = unsigned(slot);
    // Only cells the placed item marked count: an unmarked cell also reads
    // slot 0.
    auto search = [&](int xa, int xb, int ya, int yb, int za, int zb) {
        // The slabs are cut to the grid before indexing, since either box plus its size may reach
        // beyond it.
        xa = std::max(xa, 0), ya = std::max(ya, 0), za = std::max(za, 0);
        xb = std::min(xb, m_numX), yb = std::min(yb, m_numY), zb = std::min(zb, m_numZ);
        for (int z = za; z < zb; ++z)
            for (int y = ya; y < yb; ++y)
                for (int x = xa; x < xb; ++x) {
                    const unsigned w = m_container.m_cells[std::size_t(m_container.index(x, y, z))];
                    // Bit 0 says that the cell is marked and bits 16 to 31 hold the slot, the
                    // layout written by cellWord.
                    if ((w & 1u) != 0 && (w >> 16) == wantSlot)
                        return true;
                }
        return false;
    };
    // With X0 = 10 and PX0 = 8 this searches x = 8 and 9, over the item's y range and the placed
    // item's z range. The y slabs use the item's x range, and the z slabs use its x and y ranges.
    if (PX0 < X0 && search(PX0, X0, Y0, Y0 + Y, PZ0, PZ1))
        return true;
    if (X0 + X < PX1 && search(X0 + X, PX1, Y0, Y0 + Y, PZ0, PZ1))
        return true;
    if (PY0 < Y0 && search(X0, X0 + X, PY0, Y0, PZ0, PZ1))
        return true;
    if (Y0 + Y < PY1 && search(X0, X0 + X, Y0 + Y, PY1, PZ0, PZ1))
        return true;
    if (PZ0 < Z0 && search(X0, X0 + X, Y0, Y0 + Y, PZ0, Z0))
        return true;
    if (Z0 + Z < PZ1 && search(X0, X0 + X, Y0, Y0 + Y, Z0 + Z, PZ1))
        return true;
    return false;
}

// Decides whether placing the item at pos would hook it into an item placed before. It reads the
// grid inside the item's box, where other items can sit in the item's empty voxels. A neighbour
// found under two different freeDegree values blocks the place at once; the others go through
// projectIntersect and isAroundVoxel. Slots are positions in order, so order must not change while
// a pass is running.
bool PackingPro::isInterLock(std::vector<int>& order, int slot, const std::shared_ptr<PackItem>& item,
                             const i32Vec3_t& pos)
{
    const std::size_t n = order.size();
    std::vector<int> region(n, -1);
    std::vector<unsigned char> seen(n, 0);
    // The item's own slot is marked as seen, so that it can't be listed as its own neighbour.
    if (slot >= 0 && std::size_t(slot) < n)
        seen[std::size_t(slot)] = 1;
    std::vector<int> list;
    const int X = item->m_sizeX, Y = item->m_sizeY, Z = item->m_sizeZ;
    std::int64_t local = 0;
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y) {
            // The cells are read without a bounds test, so the whole box must lie inside the grid.
            // The scans ensure this by ending at the box limit minus the item size.
            const std::int64_t row = m_container.index(pos.x, pos.y + y, pos.z + z);
            for (int x = 0; x < X; ++x, ++local) {
                const unsigned w = m_container.m_cells[std::size_t(row + x)];
                if ((w & 1u) == 0)
                    continue;
                // Solid voxels of the item say nothing about nesting. What counts is which empty
                // part of the item the neighbour's cell lies in.
                const int d = item->freeDegree(local);
                if (d == kSolidDegree)
                    continue;
                const std::size_t s = w >> 16;
                // Skips a slot that order doesn't have, because s is used below to index region,
                // seen and order.
                if (s >= n)
                    continue;
                // The first cell of a slot fixes its value. If slot 4 was first met with degree 1
                // and turns up later with degree 2, it reaches into two different parts of the
                // item and the place is refused.
                if (region[s] < 0)
                    region[s] = d;
                else if (region[s] != d)
                    return true;
                if (seen[s] == 0) {
                    list.push_back(int(s));
                    seen[s] = 1;
                }
            }
        }
    // Neighbours whose projections don't meet the item's in all three planes are dropped before
    // the grid search below.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](int s) {
                                  return !projectIntersect(item, pos, m_packItems[std::size_t(order[std::size_t(s)])]);
                              }),
               list.end());
    for (const int s : list) {
        const auto& placed = m_packItems[std::size_t(order[std::size_t(s)])];
        // A negative x or y marks a parked item, which isn't in the grid and can't hook anything.
        if (placed->m_pos.x < 0 || placed->m_pos.y < 0)
            continue;
        if (isAroundVoxel(item, 0, pos, s, placed))
            return true;
    }
    return false;
}

namespace {
// Writes word and flag 1 into the cell of every solid voxel and into its 26
// neighbours inside the grid. The neighbours of a voxel whose six face
// neighbours are all solid need no writes of their own: every empty cell
// next to the item is also next to a solid voxel with an empty face
// neighbour, and every solid cell writes itself.
void markItem(detail::ContainerGrid& c, const PackItem& item, const i32Vec3_t& pos, unsigned word)
{
    const int X = item.m_sizeX, Y = item.m_sizeY, Z = item.m_sizeZ;
    // Counts voxels in step with the loops, so i equals x + y * X + z * X * Y. It must advance for
    // empty voxels too, which is why it sits in the loop header.
    std::int64_t i = 0;
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x, ++i) {
                if (!item.getBit(i))
                    continue;
                const int gx = pos.x + x, gy = pos.y + y, gz = pos.z + z;
                // A voxel outside the grid is skipped whole, along with its neighbours, even if
                // some of those would lie inside.
                if (gx < 0 || gy < 0 || gz < 0 || gx >= c.m_numX || gy >= c.m_numY || gz >= c.m_numZ)
                    continue;
                // The bounds tests must come first: at x = 0, i - 1 would be the last voxel of the
                // row before and not a neighbour.
                if (x > 0 && x + 1 < X && y > 0 && y + 1 < Y && z > 0 && z + 1 < Z && item.getBit(i - 1) &&
                    item.getBit(i + 1) && item.getBit(i - X) && item.getBit(i + X) &&
                    item.getBit(i - std::int64_t(X) * Y) && item.getBit(i + std::int64_t(X) * Y)) {
                    const std::size_t own = std::size_t(c.index(gx, gy, gz));
                    c.m_cells[own] = word;
                    c.m_flags[own] = 1;
                    continue;
                }
                // The rim keeps items apart. A later item that passes isValidSubCPU has no solid
                // voxel on a flagged cell, so at least one empty cell stays between the two
                // shapes, diagonals included. Its own rim may take over words from an older rim,
                // but it can't reach the older item's solid cells.
                for (int cz = std::max(gz - 1, 0); cz <= std::min(gz + 1, c.m_numZ - 1); ++cz)
                    for (int cy = std::max(gy - 1, 0); cy <= std::min(gy + 1, c.m_numY - 1); ++cy) {
                        const std::int64_t row = c.index(0, cy, cz);
                        for (int cx = std::max(gx - 1, 0); cx <= std::min(gx + 1, c.m_numX - 1); ++cx) {
                            c.m_cells[std::size_t(row + cx)] = word;
                            c.m_flags[std::size_t(row + cx)] = 1;
                        }
                    }
            }
}

unsigned cellWord(int slot, const PackItem& item)
{
    // An item without a valid material is stored with 0. For slot 5 and material 2 the word is 5
    // << 16 | 2 << 4 | 3 = 0x50023. The slot has to fit in 16 bits, or its upper bits are lost.
    const int material = PackingPro::validMaterial(item) ? item.material() : 0;
    return (unsigned(slot) << 16) | (unsigned(material) << 4) | 3u;
}
} // namespace

// Books a placed item: it updates the used extents, adds the voxels to the count that the fill
// rate is made from, and marks the grid. The extents are exclusive ends, so an item of height 5 at
// z = 3 gives 8. It doesn't set m_pos; the insert methods do that right after the call.
void PackingPro::setVoxelFlag(int slot, const std::shared_ptr<PackItem>& item, const i32Vec3_t& pos, PACKORDER order)
{
    const int X = item->m_sizeX, Y = item->m_sizeY, Z = item->m_sizeZ;
    if (order == ORDER_XYZ || order == ORDER_YXZ) {
        m_curMaxZ = std::max(m_curMaxZ, pos.z + Z);
        m_maxBottomZ = std::max(m_maxBottomZ, pos.z);
        // In the orders that fill layer by layer, one item above the floor makes the whole floor
        // count as used. On a 100 x 80 grid the first item with z > 0 sets the extents to 100 and
        // 80, and they stay there for the rest of the pass because m_maxBottomZ doesn't fall
        // before resetPass.
        if (m_maxBottomZ > 0) {
            m_curMaxY = m_numY;
            m_curMaxX = m_numX;
        } else {
            m_curMaxY = std::max(m_curMaxY, pos.y + Y);
            m_curMaxX = std::max(m_curMaxX, pos.x + X);
        }
    } else if (order == ORDER_YZX || order == ORDER_ZYX) {
        m_curMaxZ = std::max(m_curMaxZ, pos.z + Z);
        m_curMaxY = std::max(m_curMaxY, pos.y + Y);
        m_curMaxX = std::max(m_curMaxX, pos.x + X);
    }
    m_placedVoxelNum += item->m_bitCount;
    markItem(m_container, *item, pos, cellWord(slot, *item));
}

// Same bookkeeping as setVoxelFlag, but the extents follow the items in all three directions,
// without the full floor rule for items that lie higher up.
void PackingPro::setVoxelFlagSimilar(int slot, const std::shared_ptr<PackItem>& item, const i32Vec3_t& pos)
{
    m_curMaxZ = std::max(m_curMaxZ, pos.z + item->m_sizeZ);
    m_curMaxY = std::max(m_curMaxY, pos.y + item->m_sizeY);
    m_curMaxX = std::max(m_curMaxX, pos.x + item->m_sizeX);
    m_placedVoxelNum += item->m_bitCount;
    markItem(m_container, *item, pos, cellWord(slot, *item));
}

// Quick test of the one cell under the item's lowest corner, made before the full voxel test. A
// marked cell rejects the place even if the item's own corner voxel is empty. An unmarked cell
// with region 0 takes an item of any material; otherwise the material must match.
bool PackingPro::candidateFree(const std::shared_ptr<PackItem>& item, int x, int y, int z) const
{
    const unsigned w = m_container.m_cells[std::size_t(m_container.index(x, y, z))];
    if ((w & 1u) != 0)
        return false;
    const int region = int((w >> 4) & 0xFu);
    return region == 0 || region == item->material();
}

// Puts an item that found no place outside the grid, at negative x and y. With a gap of 10, a size
// of 20 x 8 and yGap 2 the position is (-30, -10, 0). The sign is what isInterLock tests, and
// m_hasModelOuter tells the searches that this pass left an item out.
void PackingPro::park(const std::shared_ptr<PackItem>& item, int yGap)
{
    item->m_pos = {-(m_parkGap + item->m_sizeX), -yGap - item->m_sizeY, 0};
    m_hasModelOuter = true;
}

void PackingPro::parkRest(std::vector<int>& order, int from)
{
    // Items a stopped pass never reached must not keep an older pass's
    // places: the result of this pass would overlap.
    for (std::size_t i = std::size_t(std::max(from, 0)); i < order.size(); ++i) {
        const auto& item = m_packItems[std::size_t(order[i])];
        if (!item->m_fixed)
            park(item, m_parkGap / 5);
    }
}

void PackingPro::report(PackProgressCallback callback, void* user, float progress, int iteration, int itemNum) const
{
    if (callback != nullptr)
        callback(packProgress_t{progress, iteration, itemNum}, user);
}

// Narrows the search box to the grid and to the region of the item's material, then hands over to
// the scan for the given order. The caller's box isn't changed. False means that nothing was
// marked, so the caller must turn the item, park it or enlarge the box.
bool PackingPro::insertItem(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                            i32Vec3_t& box, PACKORDER kind)
{
    if (!validMaterial(*item))
        return false;
    i32Vec3_t b{std::min(box.x, m_numX), std::min(box.y, m_numY), std::min(box.z, m_numZ)};
    int startX = 0, startY = 0;
    if (regionCount() >= 2) {
        const auto it = std::find_if(m_materials.begin(), m_materials.end(),
                                     [&](const packmaterial_t& r) { return r.materialType == item->material(); });
        if (it != m_materials.end()) {
            startX = it->pos.x;
            startY = it->pos.y;
            if (startX < 0 || startY < 0)
                return false;
            // The scans end at b.x minus the item size. A region at x = 10 with width 20 gives b.x
            // = 31, so an item 5 wide can start at 26 at the latest.
            b.x = std::min(b.x, it->pos.x + it->width + 1);
            b.y = std::min(b.y, it->pos.y + it->depth + 1);
        }
        if (!m_lastMaterialPlaced && item->material() == m_materials.back().materialType)
            setLastMaterailPlaceFlag();
    }
    switch (kind) {
    case ORDER_XYZ:
        return insertItemXYZ(order, position, item, b, startX, startY);
    case ORDER_YXZ:
        return insertItemYXZ(order, position, item, b, startX, startY);
    case ORDER_YZX:
        return insertItemYZX(order, position, item, b, startX, startY);
    case ORDER_ZYX:
        return insertItemZYX(order, position, item, b, startX, startY);
    // ORDER_LIMIT and the two Z0 orders have no scan here. Their sweeps choose one of the four
    // scans or call their own insert methods.
    default:
        return false;
    }
}

// First fit scan with z outermost and x innermost, so an item goes to the lowest layer that takes
// it, then to the smallest y. The three tests run in a fixed order, from a single cell through the
// solid voxels to the whole box, and setVoxelFlag runs once all have passed.
bool PackingPro::insertItemXYZ(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                               const i32Vec3_t& box, int startX, int startY)
{
    const int sx = item->m_sizeX, sy = item->m_sizeY, sz = item->m_sizeZ;
    const BitReader& reader = m_getBit[std::size_t(m_tailBits & 15)];
    for (int z = 0; z <= box.z - sz; ++z)
        for (int y = startY; y <= box.y - sy; ++y)
            for (int x = startX; x <= box.x - sx;) {
                if (forceStopped())
                    return false;
                const i32Vec3_t p{x, y, z};
                if (!candidateFree(item, x, y, z)) {
                    ++x;
                    continue;
                }
                // The run was counted along x, which is also the direction of the innermost loop;
                // that makes a jump of skip cells valid here.
                if (const int skip = isValidSubCPU(item, p, ORDER_XYZ, reader)) {
                    x += skip;
                    continue;
                }
                if (isInterLock(order, position, item, p)) {
                    ++x;
                    continue;
                }
                setVoxelFlag(position, item, p, ORDER_XYZ);
                item->m_pos = p;
                return true;
            }
    return false;
}

// Like insertItemXYZ, but y is innermost, so a layer fills along y before x advances. The item's
// words must run along y for the skip to be right. A stop is noticed once per layer here and not
// at each place.
bool PackingPro::insertItemYXZ(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                               const i32Vec3_t& box, int startX, int startY)
{
    const int sx = item->m_sizeX, sy = item->m_sizeY, sz = item->m_sizeZ;
    const BitReader& reader = m_getBit[std::size_t(m_tailBits & 15)];
    for (int z = 0; z <= box.z - sz; ++z) {
        if (forceStopped())
            return false;
        for (int x = startX; x <= box.x - sx; ++x)
            for (int y = startY; y <= box.y - sy;) {
                const i32Vec3_t p{x, y, z};
                if (!candidateFree(item, x, y, z)) {
                    ++y;
                    continue;
                }
                if (const int skip = isValidSubCPU(item, p, ORDER_YXZ, reader)) {
                    y += skip;
                    continue;
                }
                if (isInterLock(order, position, item, p)) {
                    ++y;
                    continue;
                }
                setVoxelFlag(position, item, p, ORDER_YXZ);
                item->m_pos = p;
                return true;
            }
    }
    return false;
}

// Takes the smallest x first, then the lowest z, then y. This keeps the used width small, which is
// what doPackDirZ scores its passes by.
bool PackingPro::insertItemYZX(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                               const i32Vec3_t& box, int startX, int startY)
{
    const int sx = item->m_sizeX, sy = item->m_sizeY, sz = item->m_sizeZ;
    const BitReader& reader = m_getBit[std::size_t(m_tailBits & 15)];
    for (int x = startX; x <= box.x - sx; ++x)
        for (int z = 0; z <= box.z - sz; ++z)
            for (int y = startY; y <= box.y - sy;) {
                if (forceStopped())
                    return false;
                const i32Vec3_t p{x, y, z};
                if (!candidateFree(item, x, y, z)) {
                    ++y;
                    continue;
                }
                if (const int skip = isValidSubCPU(item, p, ORDER_YZX, reader)) {
                    y += skip;
                    continue;
                }
                if (isInterLock(order, position, item, p)) {
                    ++y;
                    continue;
                }
                setVoxelFlag(position, item, p, ORDER_YZX);
                item->m_pos = p;
                return true;
            }
    return false;
}

// Scans upwards in z within each x, y column. The words run along x, so the length of a hit says
// nothing about the next free z and is used as yes or no.
bool PackingPro::insertItemZYX(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                               const i32Vec3_t& box, int startX, int startY)
{
    const int sx = item->m_sizeX, sy = item->m_sizeY, sz = item->m_sizeZ;
    const BitReader none;
    for (int x = startX; x <= box.x - sx; ++x)
        for (int y = startY; y <= box.y - sy; ++y)
            for (int z = 0; z <= box.z - sz; z += 2) {
                if (forceStopped())
                    return false;
                const i32Vec3_t p{x, y, z};
                if (!candidateFree(item, x, y, z) || isValidSubCPU(item, p, ORDER_ZYX, none) != 0 ||
                    isInterLock(order, position, item, p))
                    continue;
                setVoxelFlag(position, item, p, ORDER_ZYX);
                item->m_pos = p;
                return true;
            }
    return false;
}

// One pass over the order from start on, with one attempt per item; an item that doesn't fit is
// parked and the pass goes on. The result is true even when items were parked, so callers have to
// look at m_hasModelOuter.
bool PackingPro::packingSub(std::vector<int>& order, int start, int iteration, i32Vec3_t box,
                            PackProgressCallback callback, void* user)
{
    const double size = double(order.size());
    for (int i = std::max(start, 0); i < int(order.size()); ++i) {
        const auto& item = m_packItems[std::size_t(order[std::size_t(i)])];
        if (item->m_fixed)
            continue;
        if (forceStopped()) {
            parkRest(order, i);
            break;
        }
        // The words depend on the item's rotation and on the scan direction, so they're built anew
        // right before each insert.
        createItemBit16Arr(item, m_packOrder);
        if (!insertItem(order, i, item, box, m_packOrder))
            park(item, m_parkGap / 5);
        // Finished steps over all passes: with 10 items, iteration 2, i = 4 and 60 total steps the
        // progress is (20 + 4) / 60 = 0.4.
        report(callback, user, m_totalSteps > 0 ? float((size * iteration + i) / m_totalSteps) : 0.0f, iteration, i + 1);
    }
    return true;
}

namespace {
// Common pass of the two floor orders, where insert tries places at z = 0. An item that doesn't
// fit is turned by 90 degrees and tried again, up to three times, so with the first attempt all
// four directions get a chance. The bits order must give words in the direction that insert passes
// to isValidSubCPU.
template <typename Insert>
bool floorSweep(PackingPro& p, std::vector<int>& order, int start, int iteration, PackProgressCallback callback,
                void* user, PACKORDER bits, Insert insert)
{
    const double size = double(order.size());
    int retries = 0;
    for (int i = std::max(start, 0); i < int(order.size());) {
        const auto& item = p.m_packItems[std::size_t(order[std::size_t(i)])];
        if (item->m_fixed) {
            ++i;
            continue;
        }
        if (p.m_forceStop.load(std::memory_order_relaxed)) {
            p.parkRest(order, i);
            break;
        }
        p.createItemBit16Arr(item, bits);
        if (!insert(order, i, item)) {
            // The first item in the order gets no retry. The counter also rises when the item
            // can't be turned, which keeps the loop finite.
            if (i > 0 && retries < 3) {
                if (item->m_rotEnableZ != 0 && item->rotate(Voxel::ROT_Z, 90, p.m_numX, p.m_numY, p.m_numZ))
                    item->getPackItemXYZProject();
                ++retries;
                // Leaves i as it is, so the next round rebuilds the words for the turned item
                // before trying again.
                continue;
            }
            item->m_pos = {-(p.m_parkGap + item->m_sizeX), -(p.m_parkGap / 5) - item->m_sizeY, 0};
            p.m_hasModelOuter = true;
        }
        if (callback != nullptr)
            callback(packProgress_t{p.m_totalSteps > 0 ? float((size * iteration + i) / p.m_totalSteps) : 0.0f,
                                    iteration, i + 1},
                     user);
        // Each item starts with a fresh set of retries.
        retries = 0;
        ++i;
    }
    return true;
}
} // namespace

bool PackingPro::packingSubZ0YX(std::vector<int>& order, int start, int iteration, PackProgressCallback callback,
                                void* user)
{
    return floorSweep(*this, order, start, iteration, callback, user, ORDER_YXZ,
                      [this](std::vector<int>& o, int i, const std::shared_ptr<PackItem>& item) {
                          return insertItemZ0YX(o, i, item);
                      });
}

bool PackingPro::packingSubZ0XY(std::vector<int>& order, int start, int iteration, PackProgressCallback callback,
                                void* user)
{
    return floorSweep(*this, order, start, iteration, callback, user, ORDER_XYZ,
                      [this](std::vector<int>& o, int i, const std::shared_ptr<PackItem>& item) {
                          return insertItemZ0XY(o, i, item);
                      });
}

// Floor scan with x outermost, so the item lands at the smallest x that has room. The height is
// checked up front because z isn't scanned, and a refused item is left to floorSweep.
bool PackingPro::insertItemZ0YX(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item)
{
    if (!validMaterial(*item) || item->m_sizeZ > m_numZ)
        return false;
    const BitReader none;
    // The strict comparison leaves the last column free: an item 10 wide on a grid of 20 can start
    // at 0 to 9 and end at 19 at most.
    for (int x = 0; x + item->m_sizeX < m_numX; ++x)
        for (int y = 0; y + item->m_sizeY < m_numY; ++y) {
            if (forceStopped())
                return false;
            const i32Vec3_t p{x, y, 0};
            if (!candidateFree(item, x, y, 0) || isValidSubCPU(item, p, ORDER_YXZ, none) != 0 ||
                isInterLock(order, position, item, p))
                continue;
            setVoxelFlag(position, item, p, ORDER_YXZ);
            item->m_pos = p;
            return true;
        }
    return false;
}

// The same floor scan with y outermost, which fills the rows closest to y = 0 first. Its words run
// along x, matching the ORDER_XYZ that packingSubZ0XY gives to floorSweep.
bool PackingPro::insertItemZ0XY(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item)
{
    if (!validMaterial(*item) || item->m_sizeZ > m_numZ)
        return false;
    const BitReader none;
    for (int y = 0; y + item->m_sizeY < m_numY; ++y)
        for (int x = 0; x + item->m_sizeX < m_numX; ++x) {
            if (forceStopped())
                return false;
            const i32Vec3_t p{x, y, 0};
            if (!candidateFree(item, x, y, 0) || isValidSubCPU(item, p, ORDER_XYZ, none) != 0 ||
                isInterLock(order, position, item, p))
                continue;
            setVoxelFlag(position, item, p, ORDER_XYZ);
            item->m_pos = p;
            return true;
        }
    return false;
}

} // namespace packing3D
