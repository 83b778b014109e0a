#pragma once

// A part as the packer sees it: a box of X x Y x Z cubic cells, one bit per
// cell. Cell (x, y, z) has index x + y*X + z*X*Y; its bit is bitMask[i & 31]
// of word i >> 5, the first cell of a word in the most significant bit.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"

namespace packing3D {

// Entry k: 0x80000000 >> k.
extern const std::uint32_t bitMask[32];
// Entry k: the k + 1 lowest bits set.
extern const std::uint32_t mask_32[32];

// Grids are refused above this many cells (512 MiB of bits): a bigger
// request means the caller must coarsen the cell.
inline constexpr std::int64_t kMaxVoxelCells = std::int64_t(1) << 32;

// Free-degree values of a cell.
inline constexpr std::uint8_t kSolidDegree = 0x80;

enum PROJECT_PLANE : int { PLANE_XY = 0, PLANE_YZ = 1, PLANE_XZ = 2 };
enum PROJECT_HALFPLANE : int {
    HALF_X_LOW = 0,
    HALF_X_HIGH = 1,
    HALF_Z_HIGH = 2,
    HALF_Z_LOW = 3,
    HALF_Y_LOW = 4,
    HALF_Y_HIGH = 5
};

// One projection onto an axis plane; map index row * cols + column.
struct voxelProject_t
{
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::int32_t plane = 0;
    std::int32_t area = 0;
    std::int32_t cellCount = 0;
    float aspect = 0.0f;
    float fillRatio = 0.0f;
    bramesh::Vector3 center;
    std::vector<std::uint8_t> map;
};

// A cell of a blind region; dir is its open-direction code.
struct blindHole_t
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::uint8_t dir = 0;
};

// Open-direction codes -X, +X, -Y, +Y, -Z, +Z.
inline constexpr std::uint8_t kDirCodes[6] = {1, 2, 4, 8, 16, 32};

class Voxel
{
public:
    enum ROT_AXIS : int { ROT_X = 0, ROT_Y = 1, ROT_Z = 2 };

    Voxel();
    virtual ~Voxel();
    Voxel(const Voxel&) = delete;
    Voxel& operator=(const Voxel&) = delete;

    // Sizes the grid; false when the cell count is over kMaxVoxelCells or
    // the words cannot be allocated (the sizes are stored either way).
    bool init(int sizeX, int sizeY, int sizeZ, float cellSize);
    std::int64_t cellCount() const { return std::int64_t(m_sizeX) * m_sizeY * m_sizeZ; }

    void setBit(std::int64_t index) { m_bits[std::size_t(index >> 5)] |= bitMask[index & 31]; }
    bool getBit(std::int64_t index) const { return (m_bits[std::size_t(index >> 5)] & bitMask[index & 31]) != 0; }
    bool getBit(int x, int y, int z) const
    {
        return getBit(x + std::int64_t(y) * m_sizeX + std::int64_t(z) * m_sizeX * m_sizeY);
    }
    // count (1..32) cells from start, the first in bit 31, the rest 0.
    std::uint32_t getBitCnt(std::int64_t start, int count) const;

    void calFillRate();
    void rotate(ROT_AXIS axis, int angle);
    // Moves every cell (x, y, z) to index map(x, y, z); sizes unchanged.
    void rotTable(const std::function<std::int64_t(int, int, int)>& map);
    void convertVoxelTable2YXZ(std::vector<std::uint32_t>& saved);
    void restoreVoxelTable2YXZ(std::vector<std::uint32_t>& saved);

    // Shape analysis.
    bool fillInner(bool unused = false);
    void getFreeDegree();
    void getFreeDegree2();
    void calProject();
    static void calProjectFromHalf(voxelProject_t& out, const voxelProject_t& a, const voxelProject_t& b, int plane);

    // The free-degree map, one value per cell: kSolidDegree for a solid
    // cell, else 6, 2, 1 or 0 open directions. Derived on demand from the
    // first and last solid cell of every axis line, so a tall grid costs no
    // byte per cell. freeDegreeSize() is 0 until getFreeDegree or
    // getFreeDegree2 ran; indices at or past it read as empty (6).
    std::int64_t freeDegreeSize() const { return m_freeDegreeMode == FreeDegreeMode::None ? 0 : cellCount(); }
    std::uint8_t freeDegree(std::int64_t index) const;
    bool isSolidDegree(std::int64_t index) const
    {
        return index >= 0 && index < freeDegreeSize() && freeDegree(index) == kSolidDegree;
    }

    // Stop request for interior filling; set from another thread.
    void requestStop() { m_stopFlag.store(true, std::memory_order_relaxed); }

    std::int32_t m_sizeX = 0;
    std::int32_t m_sizeY = 0;
    std::int32_t m_sizeZ = 0;
    float m_cellSize = 0.0f;
    float m_fillRate = 0.0f;
    bramesh::Matrix4 m_rotMatrix = bramesh::Matrix4::identity;
    std::int64_t m_bitCount = 0;
    std::uint64_t m_wordCount = 0;
    std::int64_t m_blindCount[6] = {0, 0, 0, 0, 0, 0};
    bramesh::Vector3 m_blindDir = bramesh::Vector3::zero;
    voxelProject_t m_halfProject[6];
    voxelProject_t m_project[3];
    std::vector<std::uint32_t> m_bits;
    std::atomic<bool> m_stopFlag{false};

protected:
    enum class FreeDegreeMode { None, SolidOnly, Full };

    // First and last solid cell of every line along each axis (-1 when the
    // line is empty): lines along X indexed y + z*Y, along Y x + z*X, along
    // Z x + y*X.
    void buildLineExtents();
    int blockedDirections(int x, int y, int z) const;
    // The projections from fresh line extents.
    void calProjectFromLines();
    void fillBlindHole(std::vector<std::pair<std::int64_t, std::uint8_t>>& blind);

    FreeDegreeMode m_freeDegreeMode = FreeDegreeMode::None;
    std::vector<std::int32_t> m_lineX[2];
    std::vector<std::int32_t> m_lineY[2];
    std::vector<std::int32_t> m_lineZ[2];
};

} // namespace packing3D
