/*
 * Stores a solid as a packed grid of bits, one per cell, and derives from it the data that packing
 * reads. Cells run x first, then y, then z, with the lowest index in the top bit of a word. The
 * derived data rest on line extents, the first and last solid cell on each axis-parallel line:
 * free degrees, projections and the filling of cavities all read them. After a change to the bits
 * or sizes the extents must be rebuilt before they are read, which calProject and getFreeDegree
 * do. fillInner closes hidden cells, passes narrow pockets to fillBlindHole and refreshes fill
 * rate, extents and projections.
 */
#include "packing3D/Voxel.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <bit>
#include <climits>
#include <cmath>
#include <new>

#include "bramesh/IntroSort.h"

namespace packing3D {

namespace {
// Entry k selects cell k of a word counted from the top bit: entry 0 is 0x80000000 and entry 31 is
// 1.
constexpr std::array<std::uint32_t, 32> makeBitMask()
{
    std::array<std::uint32_t, 32> t{};
    for (int k = 0; k < 32; ++k)
        t[k] = 0x80000000u >> k;
    return t;
}
// Entry k has the k + 1 lowest bits set, so entry 4 is 0x1F. Entry 31 is written out because
// shifting a 32-bit value by 32 is undefined.
constexpr std::array<std::uint32_t, 32> makeMask32()
{
    std::array<std::uint32_t, 32> t{};
    for (int k = 0; k < 32; ++k)
        t[k] = k == 31 ? 0xFFFFFFFFu : ((1u << (k + 1)) - 1u);
    return t;
}
constexpr auto kBitMask = makeBitMask();
constexpr auto kMask32 = makeMask32();

// Calls fn(index) for every set bit below n, in index order.
template <typename Fn>
void forEachSetBit(const std::vector<std::uint32_t>& bits, std::int64_t n, Fn&& fn)
{
    // Stops at the grid's last used word, or earlier if the vector is shorter, so a spare word at
    // the end is not visited.
    const std::int64_t words = std::min<std::int64_t>(std::int64_t(bits.size()), (n + 31) >> 5);
    for (std::int64_t w = 0; w < words; ++w) {
        std::uint32_t word = bits[std::size_t(w)];
        while (word != 0) {
            // The top bit is the lowest index, so counting leading zeros yields cells in ascending
            // order. In word 2, three leading zeros mean cell 67.
            const int lead = std::countl_zero(word);
            const std::int64_t i = (w << 5) + lead;
            // The last word can reach beyond n, and bits there are not cells.
            if (i >= n)
                return;
            fn(i);
            word &= ~(0x80000000u >> lead);
        }
    }
}
// Calls fn(x) for every set bit of the row [rowStart, rowStart + X), x
// ascending.
template <typename Fn>
void forEachSetInRow(const std::vector<std::uint32_t>& bits, std::int64_t rowStart, int X, Fn&& fn)
{
    // Rows need not start on a word boundary, so the first and last words are masked. For rowStart
    // 40 and X 30, word 1 loses its top 8 bits (cells 32 to 39) and word 2 keeps its top 6 (cells
    // 64 to 69). There is no bounds check: the row must lie inside the grid.
    const std::int64_t end = rowStart + X;
    std::int64_t w = rowStart >> 5;
    while ((w << 5) < end) {
        std::uint32_t word = bits[std::size_t(w)];
        const std::int64_t base = w << 5;
        if (base < rowStart)
            word &= 0xFFFFFFFFu >> (rowStart - base);
        if (base + 32 > end)
            word &= ~(0xFFFFFFFFu >> (end - base));
        while (word != 0) {
            const int lead = std::countl_zero(word);
            fn(int(base + lead - rowStart));
            word &= ~(0x80000000u >> lead);
        }
        ++w;
    }
}
} // namespace

// Cell i is tested with bitMask[i & 31] in word i >> 5. The scans by leading zeros and the runs of
// getBitCnt depend on this top-down order.
const std::uint32_t bitMask[32] = {
    kBitMask[0],  kBitMask[1],  kBitMask[2],  kBitMask[3],  kBitMask[4],  kBitMask[5],  kBitMask[6],  kBitMask[7],
    kBitMask[8],  kBitMask[9],  kBitMask[10], kBitMask[11], kBitMask[12], kBitMask[13], kBitMask[14], kBitMask[15],
    kBitMask[16], kBitMask[17], kBitMask[18], kBitMask[19], kBitMask[20], kBitMask[21], kBitMask[22], kBitMask[23],
    kBitMask[24], kBitMask[25], kBitMask[26], kBitMask[27], kBitMask[28], kBitMask[29], kBitMask[30], kBitMask[31]};
// A run of n low ones is mask_32[n - 1], so n must be 1 to 32.
const std::uint32_t mask_32[32] = {
    kMask32[0],  kMask32[1],  kMask32[2],  kMask32[3],  kMask32[4],  kMask32[5],  kMask32[6],  kMask32[7],
    kMask32[8],  kMask32[9],  kMask32[10], kMask32[11], kMask32[12], kMask32[13], kMask32[14], kMask32[15],
    kMask32[16], kMask32[17], kMask32[18], kMask32[19], kMask32[20], kMask32[21], kMask32[22], kMask32[23],
    kMask32[24], kMask32[25], kMask32[26], kMask32[27], kMask32[28], kMask32[29], kMask32[30], kMask32[31]};

Voxel::Voxel() = default;
Voxel::~Voxel() = default;

// Sets the dimensions and reserves the bits. A negative size, too many cells or a failed
// allocation returns false, but the sizes are already stored by then, so the result has to be
// checked before the grid is used.
bool Voxel::init(int sizeX, int sizeY, int sizeZ, float cellSize)
{
    m_sizeX = sizeX;
    m_sizeY = sizeY;
    m_sizeZ = sizeZ;
    m_cellSize = cellSize;
    if (sizeX < 0 || sizeY < 0 || sizeZ < 0)
        return false;
    const std::int64_t n = cellCount();
    if (n > kMaxVoxelCells)
        return false;
    // Rounds up to whole words and adds one spare: 100 cells take 4 words plus 1, so 5.
    const std::uint64_t words = std::uint64_t((n + 31) / 32) + 1;
    try {
        m_bits.resize(words, 0u);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    m_wordCount = words;
    // In full mode freeDegree reads the extents, so their arrays have to match the new dimensions.
    if (m_freeDegreeMode == FreeDegreeMode::Full)
        buildLineExtents();
    return true;
}

// Returns the bits of count cells from start, not their number. The first cell ends up in the top
// bit and unused low bits are 0. The count must be 1 to 32, and the run must lie within the stored
// words.
std::uint32_t Voxel::getBitCnt(std::int64_t start, int count) const
{
    const std::int64_t e = start + count;
    const std::int64_t w0 = start >> 5;
    const int o0 = int(start & 31);
    const std::int64_t w1 = e >> 5;
    const int o1 = int(e & 31);
    // The run fits in one word. One that ends exactly on a word boundary belongs here too, since
    // the two-word path would index mask_32 with -1.
    if (w1 == w0 || (o1 == 0 && w1 == w0 + 1)) {
        const std::uint32_t m = mask_32[count - 1] << (32 - o0 - count);
        return (m_bits[std::size_t(w0)] & m) << o0;
    }
    // Joins the tail of one word to the head of the next. For start 28 and count 8, the last 4
    // bits of word 0 move to the top and the first 4 of word 1 follow them. Here o0 is at least 1,
    // so the shift by 32 - o0 stays below 32.
    const std::uint32_t first = (m_bits[std::size_t(w0)] & mask_32[31 - o0]) << o0;
    const std::uint32_t second = (m_bits[std::size_t(w1)] & (mask_32[o1 - 1] << (32 - o1))) >> (32 - o0);
    return first | second;
}

void Voxel::calFillRate()
{
    const std::int64_t n = cellCount();
    std::int64_t count = 0;
    const std::int64_t full = std::min<std::int64_t>(n >> 5, std::int64_t(m_bits.size()));
    for (std::int64_t w = 0; w < full; ++w)
        count += std::popcount(m_bits[std::size_t(w)]);
    // Counts just the used top bits of a partly filled last word. With n = 70, two words are full
    // and the mask keeps the top 6 bits of the third.
    if ((n & 31) != 0 && full < std::int64_t(m_bits.size()))
        count += std::popcount(m_bits[std::size_t(full)] & ~mask_32[31 - (n & 31)]);
    m_bitCount = count;
    m_fillRate = n > 0 ? float(m_bitCount) / float(n) : 0.0f;
}

// Moves each solid cell to the index that map returns. The old indexes are decoded with m_sizeX
// and m_sizeY, so the caller must not change the sizes until this returns.
void Voxel::rotTable(const std::function<std::int64_t(int, int, int)>& map)
{
    const std::int64_t n = cellCount();
    std::vector<std::uint32_t> saved(m_bits.size(), 0u);
    // The swap leaves m_bits zeroed at the same length, so writing new cells cannot disturb the
    // ones still to be read.
    saved.swap(m_bits);
    const std::int64_t X = m_sizeX;
    const std::int64_t XY = X * m_sizeY;
    forEachSetBit(saved, n, [&](std::int64_t o) {
        const int z = int(o / XY);
        const std::int64_t r = o - z * XY;
        const int y = int(r / X);
        const int x = int(r - y * X);
        setBit(map(x, y, z));
    });
}

// Turns the grid by a quarter, half or three-quarter turn. m_rotMatrix describes this one turn and
// is not accumulated over calls. Another angle resets the matrix and changes nothing else.
void Voxel::rotate(ROT_AXIS axis, int angle)
{
    m_rotMatrix = bramesh::Matrix4::identity;
    if (angle != 90 && angle != 180 && angle != 270)
        return;
    if (axis != ROT_X && axis != ROT_Y && axis != ROT_Z) {
        calProject();
        return;
    }
    const std::int64_t X = m_sizeX, Y = m_sizeY, Z = m_sizeZ;
    std::int64_t nx = X, ny = Y, nz = Z;
    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // map takes an old cell to its new index, using the strides of the turned grid. The matrix
    // holds the pure rotation, while the terms such as Y - 1 - y also shift the result back to
    // coordinates from 0.
    std::function<std::int64_t(int, int, int)> map;
    auto set = [&](std::initializer_list<float> rows) {
        auto it = rows.begin();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = *it++;
    };
    if (axis == ROT_X) {
        if (angle == 90) {
            ny = Z, nz = Y;
            map = [=](int x, int y, int z) { return x + (Z - 1 - z) * X + std::int64_t(y) * X * Z; };
            set({1, 0, 0, 0, 0, -1, 0, 1, 0});
        } else if (angle == 180) {
            map = [=](int x, int y, int z) { return x + (Y - 1 - y) * X + (Z - 1 - z) * X * Y; };
            set({1, 0, 0, 0, -1, 0, 0, 0, -1});
        } else {
            ny = Z, nz = Y;
            map = [=](int x, int y, int z) { return x + std::int64_t(z) * X + (Y - 1 - y) * X * Z; };
            set({1, 0, 0, 0, 0, 1, 0, -1, 0});
        }
    } else if (axis == ROT_Y) {
        if (angle == 90) {
            nx = Z, nz = X;
            map = [=](int x, int y, int z) { return z + std::int64_t(y) * Z + (X - 1 - x) * Z * Y; };
            set({0, 0, 1, 0, 1, 0, -1, 0, 0});
        } else if (angle == 180) {
            map = [=](int x, int y, int z) { return (X - 1 - x) + std::int64_t(y) * X + (Z - 1 - z) * X * Y; };
            set({-1, 0, 0, 0, 1, 0, 0, 0, -1});
        } else {
            nx = Z, nz = X;
            map = [=](int x, int y, int z) { return (Z - 1 - z) + std::int64_t(y) * Z + std::int64_t(x) * Z * Y; };
            set({0, 0, -1, 0, 1, 0, 1, 0, 0});
        }
    } else {
        if (angle == 90) {
            nx = Y, ny = X;
            // New x is Y - 1 - y and new y is x. In a 4x3 layer, cell (2, 1) goes to (1, 2) in a
            // 3x4 layer, index 1 + 2 * 3 = 7.
            map = [=](int x, int y, int z) { return (Y - 1 - y) + std::int64_t(x) * Y + std::int64_t(z) * X * Y; };
            set({0, -1, 0, 1, 0, 0, 0, 0, 1});
        } else if (angle == 180) {
            map = [=](int x, int y, int z) { return (X - 1 - x) + (Y - 1 - y) * X + std::int64_t(z) * X * Y; };
            set({-1, 0, 0, 0, -1, 0, 0, 0, 1});
        } else {
            nx = Y, ny = X;
            map = [=](int x, int y, int z) { return y + (X - 1 - x) * Y + std::int64_t(z) * X * Y; };
            set({0, 1, 0, -1, 0, 0, 0, 0, 1});
        }
    }
    // The order matters: the cells are decoded with the old sizes, then the new sizes are stored,
    // and calProject needs the new sizes to rebuild extents and projections.
    rotTable(map);
    m_sizeX = int(nx);
    m_sizeY = int(ny);
    m_sizeZ = int(nz);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_rotMatrix.m[i][j] = r[i][j];
    calProject();
}

// Rewrites the grid so that y runs fastest within a layer, leaving the former bits in saved. The
// sizes do not change, so code that expects x first misreads the grid until restoreVoxelTable2YXZ
// is called.
void Voxel::convertVoxelTable2YXZ(std::vector<std::uint32_t>& saved)
{
    if (&saved != &m_bits)
        saved = m_bits;
    // This second copy allows saved to be m_bits itself, which the fill below would otherwise wipe
    // before it is read.
    std::vector<std::uint32_t> source = saved;
    std::fill(m_bits.begin(), m_bits.end(), 0u);
    const std::int64_t X = m_sizeX, Y = m_sizeY;
    const std::int64_t XY = X * Y;
    forEachSetBit(source, cellCount(), [&](std::int64_t i) {
        const std::int64_t z = i / XY;
        const std::int64_t r = i - z * XY;
        const std::int64_t y = r / X;
        const std::int64_t x = r - y * X;
        // In a 4x3 layer, cell (2, 1) moves from index 6 to 1 + 2 * 3 = 7. The z layers keep their
        // places.
        setBit(y + x * Y + z * XY);
    });
}

void Voxel::restoreVoxelTable2YXZ(std::vector<std::uint32_t>& saved)
{
    if (&saved == &m_bits)
        return;
    m_bits = saved;
    // Swapping with an empty vector releases the backup's memory, which clear() need not do. The
    // backup serves for one restore.
    std::vector<std::uint32_t>().swap(saved);
}

// Records the lowest and highest solid coordinate on each line along X, Y and Z, with -1 for an
// empty line. X lines are indexed y + z*Y, Y lines x + z*X and Z lines x + y*X.
void Voxel::buildLineExtents()
{
    const int X = m_sizeX, Y = m_sizeY, Z = m_sizeZ;
    m_lineX[0].assign(std::size_t(std::int64_t(Y) * Z), -1);
    m_lineX[1].assign(std::size_t(std::int64_t(Y) * Z), -1);
    m_lineY[0].assign(std::size_t(std::int64_t(X) * Z), -1);
    m_lineY[1].assign(std::size_t(std::int64_t(X) * Z), -1);
    m_lineZ[0].assign(std::size_t(std::int64_t(X) * Y), -1);
    m_lineZ[1].assign(std::size_t(std::int64_t(X) * Y), -1);
    if (X == 0 || Y == 0 || Z == 0)
        return;
    for (int z = 0; z < Z; ++z) {
        std::int32_t* y0 = m_lineY[0].data() + std::int64_t(z) * X;
        std::int32_t* y1 = m_lineY[1].data() + std::int64_t(z) * X;
        for (int y = 0; y < Y; ++y) {
            const std::size_t kx = std::size_t(y + std::int64_t(z) * Y);
            std::int32_t* z0 = m_lineZ[0].data() + std::int64_t(y) * X;
            std::int32_t* z1 = m_lineZ[1].data() + std::int64_t(y) * X;
            int first = -1, last = -1;
            // Cells arrive in ascending x, y and z, so the first write to a line is its minimum
            // and the last write its maximum. One pass therefore serves the three axes.
            forEachSetInRow(m_bits, (std::int64_t(z) * Y + y) * X, X, [&](int x) {
                if (first < 0)
                    first = x;
                last = x;
                if (y0[x] < 0)
                    y0[x] = y;
                y1[x] = y;
                if (z0[x] < 0)
                    z0[x] = z;
                z1[x] = z;
            });
            m_lineX[0][kx] = first;
            m_lineX[1][kx] = last;
        }
    }
}

// Counts in how many of the six axis directions a solid cell lies beyond (x, y, z), from 0 to 6.
// The strict comparisons leave the cell itself out. On an X line with solids from 2 to 9, x = 5
// adds 2 and x = 1 adds 1.
int Voxel::blockedDirections(int x, int y, int z) const
{
    int b = 0;
    const std::size_t kx = std::size_t(y + std::int64_t(z) * m_sizeY);
    const std::size_t ky = std::size_t(x + std::int64_t(z) * m_sizeX);
    const std::size_t kz = std::size_t(x + std::int64_t(y) * m_sizeX);
    b += m_lineX[0][kx] >= 0 && m_lineX[0][kx] < x;
    // An empty line holds -1, which never exceeds a coordinate, so the upper tests need no extra
    // check.
    b += m_lineX[1][kx] > x;
    b += m_lineY[0][ky] >= 0 && m_lineY[0][ky] < y;
    b += m_lineY[1][ky] > y;
    b += m_lineZ[0][kz] >= 0 && m_lineZ[0][kz] < z;
    b += m_lineZ[1][kz] > z;
    return b;
}

// Rates how open an empty cell is, computed on demand from the extents instead of a stored table.
// Indexes outside the grid and grids without a degree mode give 6.
std::uint8_t Voxel::freeDegree(std::int64_t index) const
{
    if (m_freeDegreeMode == FreeDegreeMode::None || index < 0 || index >= cellCount())
        return 6;
    if (getBit(index))
        return kSolidDegree;
    if (m_freeDegreeMode == FreeDegreeMode::SolidOnly)
        return 6;
    const std::int64_t XY = std::int64_t(m_sizeX) * m_sizeY;
    const int z = int(index / XY);
    const std::int64_t r = index - z * XY;
    const int y = int(r / m_sizeX);
    const int x = int(r - std::int64_t(y) * m_sizeX);
    const int b = blockedDirections(x, y, z);
    // Up to three blocked directions count as fully free. Beyond that the number of open
    // directions is returned: 4 blocked gives 2, 5 gives 1, and 6 gives 0 for an enclosed cell.
    return std::uint8_t(b <= 3 ? 6 : 6 - b);
}

// Switches to full degrees and takes the extents from the present bits; call it again if cells
// change afterwards.
void Voxel::getFreeDegree()
{
    m_freeDegreeMode = FreeDegreeMode::Full;
    buildLineExtents();
}

void Voxel::getFreeDegree2()
{
    // Raises the mode only from None, so a grid already in full mode keeps its finer degrees.
    if (m_freeDegreeMode == FreeDegreeMode::None)
        m_freeDegreeMode = FreeDegreeMode::SolidOnly;
}

// Fills the empty cells that are blocked in the six axis directions, then the small pockets with
// one open direction. Returns false if a stop was requested, leaving the bits unchanged.
bool Voxel::fillInner(bool)
{
    // exchange also consumes the request, so the next call can run normally. The flag is looked at
    // again before each z layer.
    if (m_stopFlag.exchange(false, std::memory_order_relaxed))
        return false;
    const int X = m_sizeX, Y = m_sizeY, Z = m_sizeZ;
    // The ray tests read the grid as it was on entry: the line extents are
    // taken first and the filled cells go to a copy.
    const FreeDegreeMode oldMode = m_freeDegreeMode;
    buildLineExtents();
    std::vector<std::uint32_t> filled = m_bits;
    std::vector<std::pair<std::int64_t, std::uint8_t>> blind;
    for (int z = 0; z < Z; ++z) {
        if (m_stopFlag.exchange(false, std::memory_order_relaxed)) {
            // Nothing has changed yet; the extents go back to what the
            // free-degree map showed.
            m_freeDegreeMode = oldMode;
            buildLineExtents();
            return false;
        }
        const std::int32_t* y0 = m_lineY[0].data() + std::int64_t(z) * X;
        const std::int32_t* y1 = m_lineY[1].data() + std::int64_t(z) * X;
        for (int y = 0; y < Y; ++y) {
            const std::int64_t rowBase = std::int64_t(z) * X * Y + std::int64_t(y) * X;
            const std::size_t kx = std::size_t(y + std::int64_t(z) * Y);
            const int xFirst = m_lineX[0][kx], xLast = m_lineX[1][kx];
            const std::int32_t* z0 = m_lineZ[0].data() + std::int64_t(y) * X;
            const std::int32_t* z1 = m_lineZ[1].data() + std::int64_t(y) * X;
            for (int x = 0; x < X; ++x) {
                const std::int64_t i = rowBase + x;
                // A direction is open when no solid cell lies that way on the line; an empty line
                // is open both ways.
                const bool openMX = !(xFirst >= 0 && xFirst < x);
                const bool openPX = !(xLast > x);
                // At most one open direction matters: skip early when the
                // X line alone leaves two open.
                if (openMX && openPX)
                    continue;
                const bool openMY = !(y0[x] >= 0 && y0[x] < y);
                const bool openPY = !(y1[x] > y);
                const bool openMZ = !(z0[x] >= 0 && z0[x] < z);
                const bool openPZ = !(z1[x] > z);
                const int open = openMX + openPX + openMY + openMZ + openPY + openPZ;
                if (open > 1 || getBit(i))
                    continue;
                if (open == 0) {
                    filled[std::size_t(i >> 5)] |= bitMask[i & 31];
                    continue;
                }
                // Exactly one direction is open here, so the code has one bit set: 1 and 2 for -X
                // and +X, 4 and 8 for -Y and +Y, 16 and 32 for -Z and +Z. The scan runs in index
                // order, which leaves blind sorted as fillBlindHole needs.
                const std::uint8_t code = openMX ? 1 : openPX ? 2 : openMY ? 4 : openPY ? 8 : openMZ ? 16 : 32;
                blind.emplace_back(i, code);
            }
        }
    }
    // The swap has to come first, because fillBlindHole writes its pocket cells into m_bits and
    // not into the copy.
    m_bits.swap(filled);
    fillBlindHole(blind);
    // Fill rate, extents and projections are refreshed only after both filling steps, so that they
    // describe the final grid.
    calFillRate();
    m_freeDegreeMode = FreeDegreeMode::Full;
    buildLineExtents();
    calProjectFromLines();
    return true;
}

// Gathers pocket cells with the same open direction into flat connected regions and fills those
// that are small enough. blind must be sorted by cell index, because neighbours are found by
// binary search. m_blindCount and m_blindDir then tell where the filling took place.
void Voxel::fillBlindHole(std::vector<std::pair<std::int64_t, std::uint8_t>>& blind)
{
    for (auto& c : m_blindCount)
        c = 0;
    std::int64_t counts[6] = {0, 0, 0, 0, 0, 0};
    // 625 model units of cells; a cell size of 0 fills every pocket.
    const float t = 625.0f / m_cellSize;
    // At cell size 2.5 the limit is 250 cells. The range check keeps infinite or huge quotients
    // out of the integer cast.
    const std::int64_t threshold = std::isfinite(t) && t < 9.0e18f ? std::int64_t(t) : INT64_MAX;
    const int X = m_sizeX, Y = m_sizeY, Z = m_sizeZ;
    const std::int64_t XY = std::int64_t(X) * Y;
    auto find = [&](std::int64_t index) -> std::uint8_t* {
        auto it = std::lower_bound(blind.begin(), blind.end(), index,
                                   [](const std::pair<std::int64_t, std::uint8_t>& e, std::int64_t v) { return e.first < v; });
        return it != blind.end() && it->first == index ? &it->second : nullptr;
    };
    std::vector<blindHole_t> stack;
    std::vector<std::int64_t> cells;
    for (auto& entry : blind) {
        // Bit 0x80 marks a cell as visited; the direction codes use only the six lowest bits.
        if (entry.second == 0 || (entry.second & 0x80) != 0)
            continue;
        const std::uint8_t code = entry.second;
        entry.second |= 0x80;
        blindHole_t seed;
        seed.z = int(entry.first / XY);
        const std::int64_t r = entry.first - seed.z * XY;
        seed.y = int(r / X);
        seed.x = int(r - std::int64_t(seed.y) * X);
        seed.dir = code;
        stack.assign(1, seed);
        cells.clear();
        // The region lies in the plane across its open axis.
        const bool alongX = (code & 3) != 0;
        const bool alongY = (code & 12) != 0;
        while (!stack.empty()) {
            const blindHole_t c = stack.back();
            stack.pop_back();
            cells.push_back(c.x + std::int64_t(c.y) * X + std::int64_t(c.z) * XY);
            int nb[4][3];
            if (alongX) {
                const int t[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
                std::copy(&t[0][0], &t[0][0] + 12, &nb[0][0]);
            } else if (alongY) {
                const int t[4][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
                std::copy(&t[0][0], &t[0][0] + 12, &nb[0][0]);
            } else {
                const int t[4][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
                std::copy(&t[0][0], &t[0][0] + 12, &nb[0][0]);
            }
            for (const auto& d : nb) {
                const int x = c.x + d[0], y = c.y + d[1], z = c.z + d[2];
                // Without this test a step over the edge would produce a valid index in the
                // neighbouring row or layer.
                if (x < 0 || y < 0 || z < 0 || x >= X || y >= Y || z >= Z)
                    continue;
                std::uint8_t* b = find(x + std::int64_t(y) * X + std::int64_t(z) * XY);
                // A neighbour joins only if it is a pocket cell, not yet visited and open in the
                // same direction.
                if (b == nullptr || (*b & 0x80) != 0 || (*b & code) == 0)
                    continue;
                *b |= 0x80;
                // The cell is marked before it is pushed, so it cannot enter the stack twice.
                stack.push_back({x, y, z, code});
            }
        }
        const std::int64_t k = std::int64_t(cells.size());
        // A region exactly at the limit stays open. The count is kept by direction, where the
        // position of the code's single bit gives the slot: 8 goes to slot 3, which is +Y.
        if (k < threshold) {
            for (const std::int64_t i : cells)
                setBit(i);
            counts[std::countr_zero(unsigned(code))] += k;
        }
    }
    const int axisSize[6] = {X, X, Y, Y, Z, Z};
    std::pair<std::int64_t, int> pairs[6];
    for (int d = 0; d < 6; ++d) {
        // Directions with filled cells get the axis length on top: 40 cells filled along an axis
        // of 12 count as 52. Directions without any stay at 0.
        if (counts[d] > 0)
            counts[d] += axisSize[d];
        m_blindCount[d] = counts[d];
        pairs[d] = {counts[d], d};
    }
    // Largest count first; on a tie the higher slot wins, so +Z goes before -X.
    std::sort(std::begin(pairs), std::end(pairs), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    // If nothing was filled, m_blindDir keeps the value it had.
    if (pairs[0].first > 0) {
        static const bramesh::Vector3 units[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        m_blindDir = units[pairs[0].second];
    }
}

// Use this after the bits or sizes have changed; calProjectFromLines alone trusts the extents it
// finds.
void Voxel::calProject()
{
    buildLineExtents();
    calProjectFromLines();
}

// Builds six half projections, two for each axis, and merges the pairs into the three full ones.
// It reads line extents instead of scanning cells, so they must be current.
void Voxel::calProjectFromLines()
{
    const int X = m_sizeX, Y = m_sizeY, Z = m_sizeZ;
    // Map shape per half: rows, cols, plane.
    const int shape[6][3] = {{Z, Y, 1}, {Z, Y, 1}, {Y, X, 0}, {Y, X, 0}, {X, Z, 2}, {X, Z, 2}};
    // Integer halves: a size of 10 has its middle slice at 5, and so has 11.
    const int hx = X / 2, hy = Y / 2, hz = Z / 2;
    for (int h = 0; h < 6; ++h) {
        voxelProject_t& p = m_halfProject[h];
        p.rows = shape[h][0];
        p.cols = shape[h][1];
        p.plane = shape[h][2];
        p.area = p.rows * p.cols;
        p.cellCount = 0;
        p.map.assign(std::size_t(std::max<std::int64_t>(0, std::int64_t(p.rows) * p.cols)), 0);
        std::int64_t sumCol = 0, sumRow = 0;
        if (X > 0 && Y > 0 && Z > 0) {
            // A half sees a line when its first solid cell lies at or below
            // the middle slice (low half) or its last at or above it.
            const std::vector<std::int32_t>* lines;
            int middle;
            bool low;
            switch (h) {
            case HALF_X_LOW: lines = &m_lineX[0], middle = hx, low = true; break;
            case HALF_X_HIGH: lines = &m_lineX[1], middle = hx, low = false; break;
            case HALF_Z_HIGH: lines = &m_lineZ[1], middle = hz, low = false; break;
            case HALF_Z_LOW: lines = &m_lineZ[0], middle = hz, low = true; break;
            case HALF_Y_LOW: lines = &m_lineY[0], middle = hy, low = true; break;
            default: lines = &m_lineY[1], middle = hy, low = false; break;
            }
            for (int row = 0; row < p.rows; ++row)
                for (int col = 0; col < p.cols; ++col) {
                    // Line index per plane: YZ y + z*Y, XY x + y*X, XZ x + z*X.
                    std::size_t k;
                    if (p.plane == 1)
                        k = std::size_t(col + std::int64_t(row) * Y);
                    else if (p.plane == 0)
                        k = std::size_t(col + std::int64_t(row) * X);
                    else
                        k = std::size_t(row + std::int64_t(col) * X);
                    const int v = (*lines)[k];
                    // With the middle at 5, a line solid from 6 to 9 shows only in the high half,
                    // while one whose single cell is at 5 shows in both. A line that starts above
                    // the middle also ends above it, so no solid line is missing from both halves.
                    if (v < 0 || (low ? v > middle : v < middle))
                        continue;
                    p.map[std::size_t(std::int64_t(row) * p.cols + col)] = 1;
                    ++p.cellCount;
                    sumCol += col;
                    sumRow += row;
                }
        }
        // The centre is the mean cell index, in cells rather than model units, and is stored on
        // the matching grid axes. The guard avoids a division by zero for an empty half.
        if (p.cellCount > 0) {
            const float mc = float(double(sumCol) / p.cellCount);
            const float mr = float(double(sumRow) / p.cellCount);
            if (p.plane == 0)
                p.center = {mc, mr, 0.0f};
            else if (p.plane == 1)
                p.center = {0.0f, mc, mr};
            else
                p.center = {mr, 0.0f, mc};
        }
        if (p.rows != 0)
            p.aspect = float(p.cols) / float(p.rows);
        if (p.rows != 0 && p.cols != 0)
            p.fillRatio = float(p.cellCount) / float(p.area);
    }
    // The merge reads rows, cols and area from its target, so they are set before the call.
    voxelProject_t& xy = m_project[PLANE_XY];
    xy.rows = Y, xy.cols = X, xy.plane = 0, xy.area = X * Y;
    calProjectFromHalf(xy, m_halfProject[HALF_Z_HIGH], m_halfProject[HALF_Z_LOW], 0);
    voxelProject_t& yz = m_project[PLANE_YZ];
    yz.rows = Z, yz.cols = Y, yz.plane = 1, yz.area = Y * Z;
    calProjectFromHalf(yz, m_halfProject[HALF_X_LOW], m_halfProject[HALF_X_HIGH], 1);
    voxelProject_t& xz = m_project[PLANE_XZ];
    xz.rows = X, xz.cols = Z, xz.plane = 2, xz.area = X * Z;
    calProjectFromHalf(xz, m_halfProject[HALF_Y_LOW], m_halfProject[HALF_Y_HIGH], 2);
}

// Forms the union of two half maps, which gives the full outline along that axis. The halves must
// have the target's row and column layout, since cells are matched by their index alone.
void Voxel::calProjectFromHalf(voxelProject_t& out, const voxelProject_t& a, const voxelProject_t& b, int plane)
{
    const std::int64_t cells = std::max<std::int64_t>(0, std::int64_t(out.rows) * out.cols);
    out.map.assign(std::size_t(cells), 0);
    out.cellCount = 0;
    std::int64_t sumCol = 0, sumRow = 0;
    for (int r = 0; r < out.rows; ++r) {
        for (int c = 0; c < out.cols; ++c) {
            const std::size_t i = std::size_t(std::int64_t(r) * out.cols + c);
            // A cell beyond the end of a half's map counts as empty instead of being read.
            const bool inA = i < a.map.size() && a.map[i] == 1;
            const bool inB = i < b.map.size() && b.map[i] == 1;
            if (inA || inB) {
                out.map[i] = 1;
                ++out.cellCount;
                sumCol += c;
                sumRow += r;
            }
        }
    }
    if (out.cellCount > 0 && plane >= 0 && plane <= 2) {
        const float mc = float(double(sumCol) / out.cellCount);
        const float mr = float(double(sumRow) / out.cellCount);
        if (plane == 0)
            out.center = {mc, mr, 0.0f};
        else if (plane == 1)
            out.center = {0.0f, mc, mr};
        else
            out.center = {mr, 0.0f, mc};
    }
    if (out.rows != 0)
        out.aspect = float(out.cols) / float(out.rows);
    if (out.area != 0)
        out.fillRatio = float(out.cellCount) / float(out.area);
}

} // namespace packing3D
