// Packer set-up, item orders, item bit arrays, material regions, pass set-up
// and results.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "bramesh/IntroSort.h"
#include "packing3D/PackingPro.h"

namespace packing3D {

namespace {
// Converts with truncation toward zero and saturates, because casting an out-of-range float to int
// is undefined. NaN and infinities give 0, so a quotient with a zero divisor ends up as cell 0 for
// the callers below.
int truncToInt(float v)
{
    if (!std::isfinite(v))
        return 0;
    // As a float, 2147483647 rounds to 2147483648, so this catches the first value that int cannot
    // hold.
    if (v >= 2147483647.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return int(v);
}

// Keeps the low 32 bits of the steady clock's tick count, so the random sequence differs between
// runs.
std::uint32_t clockSeed()
{
    return std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}
} // namespace

// Both ends are inclusive, and a must not exceed b.
int Util::random_int(std::mt19937& engine, int a, int b)
{
    return std::uniform_int_distribution<int>(a, b)(engine);
}

// Maps each 16-bit value to the length of its longest run of set bits, not to its number of set
// bits: 0xF00F gives 4, not 8. The table is built on the first call and shared from then on.
const std::array<std::int32_t, 65536>& PackingPro::oneCntMap()
{
    static const std::array<std::int32_t, 65536> table = [] {
        std::array<std::int32_t, 65536> t{};
        for (int v = 0; v < 65536; ++v) {
            int best = 0, run = 0;
            for (int b = 0; b < 16; ++b) {
                run = (v >> b) & 1 ? run + 1 : 0;
                best = std::max(best, run);
            }
            t[std::size_t(v)] = best;
        }
        return t;
    }();
    return table;
}

// Must hold before the material number is used as an index into m_materials.
bool PackingPro::validMaterial(const PackItem& item)
{
    return item.material() >= 0 && item.material() < kMaterialRegions;
}

float PackingPro::fillRateOf(double placed, double denominator)
{
    return denominator > 0.0 ? float(placed / denominator) : 0.0f;
}

PackingPro::PackingPro(ItemList& items, float depthLength, float sizeX, float sizeY, float sizeZ, float cellSize, bool,
                       bool sortNow, bool fixedFirst)
    : m_container(sizeX, sizeY, sizeZ, cellSize), m_packItems(items), m_random(clockSeed())
{
    m_numX = m_container.m_numX;
    m_numY = m_container.m_numY;
    m_numZ = m_container.m_numZ;
    m_layerCells = m_numX * m_numY;
    // A zero or negative cell size falls back to 1 for these two divisions only; the container has
    // already been constructed with the raw value.
    const float cell = cellSize > 0.0f ? cellSize : 1.0f;
    m_preferY = truncToInt(depthLength / cell);
    // The parking gap is 50 length units expressed in cells, so a cell size of 0.5 gives 100.
    m_parkGap = truncToInt(50.0f / cell);
    oneCntMap();
    if (sortNow)
        sortPackItems(m_packDirZ, fixedFirst);
    // Slot n gets a reader for n cells. n is captured by value because the loop variable is gone
    // by the time a slot is called. Slot 0 is not set here.
    for (int n = 1; n < 16; ++n)
        m_getBit[std::size_t(n)] = [n](unsigned char* p, int stride) { return getBitN(p, stride, n); };
}

PackingPro::~PackingPro() = default;

bool PackingPro::fixedFirstOrder(const std::shared_ptr<PackItem>& a, const std::shared_ptr<PackItem>& b)
{
    return a->m_fixed && !b->m_fixed;
}

// Fixed items come first, then materials in ascending order so that each material stays together.
// Within a material, larger word counts and then higher fill rates lead, with the rotation product
// as the tie-break.
bool PackingPro::volumeOrder(const std::shared_ptr<PackItem>& a, const std::shared_ptr<PackItem>& b)
{
    if (a->m_fixed != b->m_fixed)
        return a->m_fixed;
    if (a->material() != b->material())
        return a->material() < b->material();
    if (a->m_wordCount != b->m_wordCount)
        return a->m_wordCount > b->m_wordCount;
    if (a->m_fillRate != b->m_fillRate)
        return a->m_fillRate > b->m_fillRate;
    return a->m_rotAngle * a->m_rotAxis > b->m_rotAngle * b->m_rotAxis;
}

// Compares with tolerances: footprints within 20 percent of each other count as equal and height
// decides. That makes "equal" non-transitive: 100 ties with 115 and 115 with 130, yet 130 goes
// before 100.
bool PackingPro::footprintOrder(const std::shared_ptr<PackItem>& a, const std::shared_ptr<PackItem>& b)
{
    if (a->m_fixed != b->m_fixed)
        return a->m_fixed;
    if (a->material() != b->material())
        return a->material() < b->material();
    // Widened to 64 bits before multiplying, so that large extents do not overflow int.
    const double fa = double(std::int64_t(a->m_sizeX) * a->m_sizeY);
    const double fb = double(std::int64_t(b->m_sizeX) * b->m_sizeY);
    if (fa > 1.2 * fb)
        return true;
    if (fb > 1.2 * fa)
        return false;
    if (a->m_sizeZ != b->m_sizeZ)
        return a->m_sizeZ > b->m_sizeZ;
    const double ra = a->m_fillRate, rb = b->m_fillRate;
    if (ra > 1.1 * rb)
        return true;
    if (rb > 1.1 * ra)
        return false;
    if (a->m_wordCount != b->m_wordCount)
        return a->m_wordCount > b->m_wordCount;
    return a->m_rotAngle * a->m_rotAxis > b->m_rotAngle * b->m_rotAxis;
}

// A non-zero sizeFirst takes precedence, and fixedOnly is then ignored.
void PackingPro::sortPackItems(int sizeFirst, bool fixedOnly)
{
    // The tolerance orders are not strict weak orders: the in-range sort.
    if (sizeFirst != 0)
        bramesh::introSort(m_packItems.begin(), m_packItems.end(), &footprintOrder);
    else if (fixedOnly)
        bramesh::introSort(m_packItems.begin(), m_packItems.end(), &fixedFirstOrder);
    else
        bramesh::introSort(m_packItems.begin(), m_packItems.end(), &volumeOrder);
}

// Packs the lowest bit of n bytes, stride apart, into a word from the top down, so the first cell
// lands in bit 15 and unused low bits stay zero. Bytes 1, 0, 1 give 0xA000. n must not exceed 16.
unsigned short PackingPro::getBitN(const unsigned char* p, int stride, int n)
{
    unsigned int w = 0;
    for (int k = 0; k < n; ++k)
        w |= unsigned(p[std::ptrdiff_t(k) * stride] & 1u) << (15 - k);
    return static_cast<unsigned short>(w);
}

// Cuts the item into runs of at most 16 cells along one axis, and stores for each non-empty run
// its length, bit pattern and cell offset from the item's origin in the container grid. Y is the
// run axis for the two orders that start with Y, otherwise X.
void PackingPro::createItemBit16Arr(const std::shared_ptr<PackItem>& item, PACKORDER order)
{
    const bool yColumns = order == ORDER_YXZ || order == ORDER_YZX;
    const int X = item->m_sizeX, Y = item->m_sizeY, Z = item->m_sizeZ;
    const int L = yColumns ? Y : X;
    const int W = yColumns ? X : Y;
    // Distance in the container's cell array between neighbouring cells of a run: one cell along
    // X, a whole row along Y.
    const int step = yColumns ? m_numX : 1;
    // Length of the short run at the end of each line. An L of 40 gives F = 32 and a tail of 8; an
    // L of 32 gives a tail of 0.
    m_tailBits = L <= 15 ? L : L % 16;
    const int F = L >= 16 ? L - L % 16 : 0;
    m_itemBitArr.clear();
    // Upper bound on the number of runs, since empty ones are dropped. Negative extents are
    // clamped so that they cannot turn into huge unsigned sizes.
    const std::size_t want = std::size_t(std::max(0, Z)) * std::size_t(std::max(0, W)) * std::size_t(L >= 16 ? L / 16 + 1 : 1);
    if (m_itemBitArr.capacity() < want)
        m_itemBitArr.reserve(want);
    std::vector<std::uint32_t> saved;
    // Reorders the item's own voxel table so that a run along Y is contiguous in it. The old table
    // is kept in saved and must be put back before returning, because the item is shared.
    if (yColumns)
        item->convertVoxelTable2YXZ(saved);
    auto run = [&](std::int64_t start, int length, std::int64_t offset) {
        if (length <= 0)
            return;
        const std::uint32_t pattern = item->getBitCnt(start, length) >> 16;
        if (pattern != 0)
            m_itemBitArr.push_back({length, pattern, std::int32_t(offset)});
    };
    const std::int64_t XY = std::int64_t(X) * Y;
    for (int z = 0; z < Z; ++z) {
        for (int w = 0; w < W; ++w) {
            // b is a bit index into the item's table, o a cell index in the container. With m_numX
            // = 100 and m_layerCells = 10000, line w = 2 of layer z = 1 starts at 10200 for X runs
            // and at 10002 for Y runs.
            const std::int64_t b = z * XY + std::int64_t(w) * L;
            const std::int64_t o = yColumns ? w + std::int64_t(z) * m_layerCells
                                            : std::int64_t(w) * m_numX + std::int64_t(z) * m_layerCells;
            if (L <= 15) {
                run(b, L, o);
                continue;
            }
            for (int s = 0; s < F; s += 16)
                run(b + s, 16, o + std::int64_t(s) * step);
            if (L > F)
                run(b + F, L - F, o + std::int64_t(F) * step);
        }
    }
    if (yColumns)
        item->restoreVoxelTable2YXZ(saved);
    const auto& ones = oneCntMap();
    // Puts the longest solid runs first, then the longer cuts. Position breaks remaining ties, so
    // the result does not depend on how std::sort treats equal elements.
    std::sort(m_itemBitArr.begin(), m_itemBitArr.end(), [&](const itemPosVal16_t_Pro& a, const itemPosVal16_t_Pro& b) {
        const int ra = ones[a.val & 0xFFFF], rb = ones[b.val & 0xFFFF];
        if (ra != rb)
            return ra > rb;
        if (a.cnt != b.cnt)
            return a.cnt > b.cnt;
        return a.pos < b.pos;
    });
    // Mirror image of each pattern, for example 0xA000 becomes 0x0005. Entry k belongs to entry k
    // of m_itemBitArr, so this has to follow the sort.
    m_itemBitRev.resize(m_itemBitArr.size());
    for (std::size_t k = 0; k < m_itemBitArr.size(); ++k) {
        std::uint32_t v = m_itemBitArr[k].val & 0xFFFFu, r = 0;
        for (int b = 0; b < 16; ++b)
            r |= ((v >> (15 - b)) & 1u) << b;
        m_itemBitRev[k] = std::uint16_t(r);
    }
}

// ---- Material regions ----

void PackingPro::setContainerMaterial()
{
    // One record per possible material, so the material number can serve as the index while
    // counting. The sort below ends that, which is why each record also stores its materialType.
    m_materials.assign(kMaterialRegions, packmaterial_t{});
    for (const auto& item : m_packItems) {
        if (!validMaterial(*item))
            continue;
        packmaterial_t& rec = m_materials[std::size_t(item->material())];
        rec.materialType = item->material();
        ++rec.itemCount;
        rec.volume += std::uint32_t(item->m_bitCount);
        // The extra cell leaves a margin around the largest extent in any axis, so an item fits
        // its region in either horizontal orientation.
        rec.maxSize = std::max({rec.maxSize, item->m_sizeX + 1, item->m_sizeY + 1, item->m_sizeZ + 1});
    }
    // Ascending volume puts the bulkiest material at the back. That slot is special from here on:
    // it gets no rectangle of its own but takes the cells left over by the others.
    std::stable_sort(m_materials.begin(), m_materials.end(), [](const packmaterial_t& a, const packmaterial_t& b) {
        if (a.volume != b.volume)
            return a.volume < b.volume;
        if (a.maxSize != b.maxSize)
            return a.maxSize < b.maxSize;
        return a.itemCount < b.itemCount;
    });
    m_materials.erase(std::remove_if(m_materials.begin(), m_materials.end(),
                                     [](const packmaterial_t& r) { return r.itemCount <= 0; }),
                      m_materials.end());
    if (m_materials.size() <= 1)
        return;
    float scale = 1.0f;
    // Retries with regions 5 percent smaller each time, at most once per material: three materials
    // try 1.0, 0.95 and 0.90. The container is reset first because setMaterialRegPos writes
    // regions into it as it goes.
    for (std::size_t attempt = 0; attempt < m_materials.size(); ++attempt) {
        m_container.reset();
        adjustMaterialReg(scale);
        if (setMaterialRegPos())
            break;
        scale -= 0.05f;
    }
    packmaterial_t& last = m_materials.back();
    last.pos = {0, 0, 0};
    last.width = m_numX;
    last.depth = m_numY;
    const unsigned int lastWord = unsigned(last.materialType) << 4;
    // Bits 4 to 7 of a cell hold its material number. Cells where they are zero go to the last
    // material and are marked free.
    for (std::size_t c = 0; c < m_container.m_cells.size(); ++c)
        if ((m_container.m_cells[c] & 0xF0u) == 0) {
            m_container.m_cells[c] = lastWord;
            m_container.m_flags[c] = 0;
        }
    // Groups the items in region order while keeping their relative order within a material.
    // Indices into m_packItems taken before the swap no longer refer to the same items.
    ItemList regrouped;
    regrouped.reserve(m_packItems.size());
    for (const auto& rec : m_materials)
        for (const auto& item : m_packItems)
            if (validMaterial(*item) && item->material() == rec.materialType)
                regrouped.push_back(item);
    // Items without a region number keep their place at the end; they are
    // parked, never placed.
    for (const auto& item : m_packItems)
        if (!validMaterial(*item))
            regrouped.push_back(item);
    m_packItems.swap(regrouped);
}

// Gives each material a share of the floor proportional to its volume, in the container's own
// aspect ratio. On a 200 by 100 grid, a quarter of the volume at scale 1 has a target of 5000
// cells: the width is sqrt(5000 / 0.5) = 100 and the depth 50.
void PackingPro::adjustMaterialReg(float scale)
{
    float total = 0.0f;
    for (const auto& r : m_materials)
        total += float(r.volume);
    const float ratio = float(m_numY) / float(m_numX);
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        packmaterial_t& r = m_materials[i];
        if (r.itemCount == 1) {
            r.width = r.depth = r.maxSize + 1;
        } else {
            float target = total > 0.0f ? float(m_layerCells) * (float(r.volume) / total) : 0.0f;
            // The last material is not shrunk, since it takes whatever remains.
            if (i + 1 != m_materials.size())
                target *= scale;
            const int base = truncToInt(std::sqrt(target / ratio));
            // Neither side may drop below maxSize, or the material's largest item would not fit
            // its region.
            r.width = std::max(r.maxSize, base);
            r.depth = std::max(r.maxSize, truncToInt(float(base) * ratio));
        }
        r.pos.x = r.pos.y = -1;
        const unsigned area = unsigned(r.width) * unsigned(r.depth);
        std::printf("%u---", area != 0 ? r.volume / area : 0u);
    }
    // Largest area first, which is the order setMaterialRegPos places them in. The last record is
    // left out of the sort because its position at the back carries meaning.
    if (m_materials.size() > 2)
        std::stable_sort(m_materials.begin(), m_materials.end() - 1, [](const packmaterial_t& a, const packmaterial_t& b) {
            return std::int64_t(a.width) * a.depth > std::int64_t(b.width) * b.depth;
        });
}

// Puts the first region at the origin, then fits the middle ones into a stack of free rectangles.
// Returns false if the rectangles run out first, which makes the caller retry at a smaller scale.
bool PackingPro::setMaterialRegPos()
{
    if (m_materials.empty())
        return true;
    packmaterial_t& last = m_materials.back();
    const int lastArea = last.width * last.depth;
    packmaterial_t& first = m_materials.front();
    first.pos = {0, 0, 0};
    m_container.setMaterial(first.pos, first.width, first.depth, first.materialType);
    if (m_materials.size() <= 2)
        return true;
    std::vector<std::size_t> pending;
    int minSide = m_numY;
    for (std::size_t i = 1; i + 1 < m_materials.size(); ++i) {
        pending.push_back(i);
        minSide = std::min(minSide, m_materials[i].maxSize);
    }
    std::vector<remainReg_t> stack;
    auto push = [&](int x, int y, int w, int d) { stack.push_back({x, y, w, d, w * d}); };
    const int w0 = first.width, d0 = first.depth;
    // The rectangle beside the first region is pushed last and is therefore tried before the strip
    // beyond it.
    push(0, d0, m_numX, m_numY - d0);
    push(w0, 0, m_numX - w0, d0);
    while (!pending.empty() && !stack.empty()) {
        const remainReg_t R = stack.back();
        stack.pop_back();
        // A region may be squeezed by up to about 10 percent of its area, but the rectangle must
        // still take its largest item on both sides. A rectangle that suits no pending region is
        // discarded.
        auto fit = std::find_if(pending.begin(), pending.end(), [&](std::size_t k) {
            const packmaterial_t& M = m_materials[k];
            return double(R.area) > 0.9 * double(M.width) * double(M.depth) && M.maxSize <= std::min(R.width, R.depth);
        });
        if (fit == pending.end())
            continue;
        packmaterial_t& M = m_materials[*fit];
        pending.erase(fit);
        const int a = std::min(M.width * M.depth, R.area);
        int I;
        // The planned depth is kept only if the strip left over is deeper than minSide; otherwise
        // the region takes the full depth and its width is recomputed from the area. A 60 by 30
        // region in a 100 by 50 rectangle with minSide 25 becomes 36 by 50.
        if (R.width > M.width && R.depth > M.depth + minSide) {
            I = M.depth;
            if (R.y + R.depth == m_numY)
                push(R.x, R.y + M.depth, m_numX, R.depth - M.depth);
        } else {
            I = R.depth;
        }
        if (I <= 0)
            I = 1;
        M.width = std::max(a / I, M.maxSize);
        M.depth = I;
        // Raising the width to maxSize can inflate the area; past this limit the depth is cut back
        // to match the area again.
        if (M.width * I > lastArea + a)
            M.depth = M.width > 0 ? a / M.width : I;
        if (R.depth - M.depth > 0)
            push(R.x, R.y + M.depth, R.width, R.depth - M.depth);
        if (m_numX - (R.x + M.width) >= minSide)
            push(R.x + M.width, R.y, m_numX - R.x - M.width, I);
        M.pos = {R.x, R.y, 0};
        m_container.setMaterial(M.pos, M.width, M.depth, M.materialType);
    }
    return pending.empty();
}

// Hands unoccupied columns of the other regions to the last material and marks the rest as
// occupied. Does nothing with fewer than two materials.
void PackingPro::setLastMaterailPlaceFlag()
{
    if (m_materials.size() < 2)
        return;
    m_lastMaterialPlaced = true;
    int xMax = 0, yMax = 0;
    for (std::size_t i = 0; i + 1 < m_materials.size(); ++i) {
        xMax = std::max(xMax, m_materials[i].pos.x + m_materials[i].width);
        yMax = std::max(yMax, m_materials[i].pos.y + m_materials[i].depth);
    }
    const int xTop = std::min(xMax, m_numX - 1), yTop = std::min(yMax, m_numY - 1);
    const unsigned L = unsigned(m_materials.back().materialType);
    auto& cells = m_container.m_cells;
    auto& flags = m_container.m_flags;
    auto region = [&](int x, int y, int z) { return (cells[std::size_t(m_container.index(x, y, z))] >> 4) & 0xFu; };
    auto columnFree = [&](int x, int y) {
        for (int z = 0; z < m_numZ; ++z)
            if (flags[std::size_t(m_container.index(x, y, z))] != 0)
                return false;
        return true;
    };
    for (int y = yTop; y >= 0; --y) {
        for (int x = xTop; x >= 0; --x) {
            const unsigned floor = region(x, y, 0);
            if (floor == L)
                continue;
            // A column counts as free only if its neighbours toward the origin are empty too; at
            // the grid edge the column stands in for the missing neighbour.
            const bool free = columnFree(x, y) && columnFree(x > 0 ? x - 1 : x, y) && columnFree(x, y > 0 ? y - 1 : y);
            if (!free) {
                for (int z = 0; z < m_numZ; ++z)
                    flags[std::size_t(m_container.index(x, y, z))] = 1;
                continue;
            }
            // b is the nearest blocking row below y, or -1 if there is none. With y = 9 and an
            // occupied column at row 4, rows 5 to 9 go to the last material, and cells of other
            // regions in rows 0 to 4 are flagged occupied.
            int b = -1;
            for (int yy = y - 1; yy >= 0 && b < 0; --yy) {
                if (floor != 0) {
                    if (!columnFree(x, yy))
                        b = yy;
                } else {
                    const unsigned r = region(x, yy, 0);
                    if (r != 0 && r != L)
                        b = yy;
                }
            }
            for (int yy = 0; yy <= b; ++yy)
                for (int z = 0; z < m_numZ; ++z) {
                    const unsigned r = region(x, yy, z);
                    if (r != 0 && r != L)
                        flags[std::size_t(m_container.index(x, yy, z))] = 1;
                }
            for (int yy = b + 1; yy <= y; ++yy)
                for (int z = 0; z < m_numZ; ++z) {
                    const std::size_t c = std::size_t(m_container.index(x, yy, z));
                    cells[c] = L << 4;
                    flags[c] = 0;
                }
        }
    }
}

// ---- Pass set-up and results ----

bool PackingPro::insertFixedItems(std::vector<int>& order)
{
    bool marked = false;
    const float v = m_container.m_cellSize;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& item = m_packItems[std::size_t(order[i])];
        if (forceStopped() || !item->m_fixed)
            break;
        const i32Vec3_t pos{truncToInt(item->m_position.x / v), truncToInt(item->m_position.y / v),
                            truncToInt(item->m_position.z / v)};
        // The first argument is the position within order, not the index into m_packItems.
        setVoxelFlag(int(i), item, pos, m_packOrder);
        item->m_pos = pos;
        marked = true;
    }
    return marked;
}

// Finds the first movable item that fits the container and returns the order index to continue
// from, or -1 if there is none. Without fixed items, the found item is placed at the origin and
// the next index is returned, which may equal order.size(). start is written only on success.
int PackingPro::getStartPackItem(std::vector<int>& order, bool fixedPlaced, int& start)
{
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto& item = m_packItems[std::size_t(order[k])];
        if (item->m_fixed)
            continue;
        if (item->m_sizeX < m_numX && item->m_sizeY < m_numY && item->m_sizeZ < m_numZ && validMaterial(*item)) {
            start = int(k);
            if (fixedPlaced)
                return int(k);
            item->m_pos = {0, 0, 0};
            setVoxelFlag(int(k), item, item->m_pos, m_packOrder);
            return int(k) + 1;
        }
        // Items that cannot be placed are parked at negative coordinates. With a gap of 50, a 10
        // by 20 item at k = 3 goes to x = -60, y = -33.
        item->m_pos = {-(item->m_sizeX + m_parkGap), -(m_parkGap / 5) - item->m_sizeY - int(k), 0};
    }
    return -1;
}

// Results follow order, not m_packItems. Item positions must be final by now, since the floor map
// is rebuilt from them too.
void PackingPro::setResult(std::vector<int>& order)
{
    m_results.assign(order.size(), packResult_t{});
    for (std::size_t j = 0; j < order.size(); ++j) {
        const auto& item = m_packItems[std::size_t(order[j])];
        packResult_t& r = m_results[j];
        r.id = item->m_itemId;
        r.position = {float(item->m_pos.x) * item->m_cellSize, float(item->m_pos.y) * item->m_cellSize,
                      float(item->m_pos.z) * item->m_cellSize};
        r.transform = item->m_transform;
    }
    getContainZ0();
}

void PackingPro::getContainZ0()
{
    std::vector<unsigned int> map(std::size_t(std::max(0, m_layerCells)), 0u);
    for (const auto& item : m_packItems) {
        const i32Vec3_t p = item->m_pos;
        // Skips parked items, which have negative coordinates, and items that start above the
        // floor.
        if (p.x < 0 || p.y < 0 || p.z > 0 || item->m_sizeY <= 0)
            continue;
        for (int j = 0; j < item->m_sizeY && p.y + j < m_numY; ++j)
            for (int i = 0; i < item->m_sizeX && p.x + i < m_numX; ++i)
                if (item->m_sizeZ > 0 && item->getBit(i + std::int64_t(item->m_sizeX) * j))
                    map[std::size_t(p.x + i + std::int64_t(m_numX) * (p.y + j))] = 2;
    }
    m_floorMap.swap(map);
}

const std::vector<packResult_t>& PackingPro::getResult(float& fillRate, float& height,
                                                       std::vector<unsigned int>& floorMap,
                                                       std::vector<packmaterial_t>& materials)
{
    fillRate = m_bestFillRate;
    materials = m_materials;
    height = float(m_height) * m_container.m_cellSize;
    // The swap hands the floor map over and leaves the caller's old vector in m_floorMap, so
    // another setResult is needed before the map can be fetched again. The returned reference
    // points at m_results, which the next setResult overwrites.
    floorMap.swap(m_floorMap);
    return m_results;
}

} // namespace packing3D
