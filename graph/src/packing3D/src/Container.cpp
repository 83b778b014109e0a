/*
 * Builds the cell grid from model extents and rewrites its contents. A grid that is too large or
 * cannot be allocated becomes a single cell with m_valid false, so callers test that flag instead
 * of catching an exception.
 */
#include "packing3D/Container.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace packing3D::detail {

namespace {
// truncate wins over roundUp. For q = 10.5 rounding up gives 11, the other two modes 10; results
// below 1 become 1, so an axis is never empty.
int cellsOf(float q, bool roundUp, bool truncate)
{
    // A zero cell size makes the quotient infinite or NaN, which has no integer value.
    if (!std::isfinite(q))
        return 1;
    const float r = truncate ? std::trunc(q) : (roundUp ? std::ceil(q) : std::floor(q));
    if (r < 1.0f)
        return 1;
    if (r > 2147483647.0f)
        return 2147483647;
    return int(r);
}
} // namespace

ContainerGrid::ContainerGrid(float extentX, float extentY, float extentZ, float cellSize, bool roundUp)
    : m_extentX(extentX), m_extentY(extentY), m_extentZ(extentZ), m_cellSize(cellSize)
{
    m_numX = cellsOf(extentX / cellSize, roundUp, false);
    m_numY = cellsOf(extentY / cellSize, roundUp, false);
    // Z truncates whatever roundUp says, so a partial top layer is not counted.
    m_numZ = cellsOf(extentZ / cellSize, roundUp, true);
    const std::int64_t n = std::int64_t(m_numX) * m_numY * m_numZ;
    // An oversized request throws the same exception as a failed allocation, so both reach the one
    // fallback below.
    try {
        if (n > kMaxContainerCells)
            throw std::bad_alloc();
        m_cells.assign(std::size_t(n), 0u);
        m_flags.assign(std::size_t(n), 0u);
        m_cellCount = std::int32_t(n);
    } catch (const std::bad_alloc&) {
        m_valid = false;
        m_numX = m_numY = m_numZ = 1;
        m_cellCount = 1;
        m_cells.assign(1, 0u);
        m_flags.assign(1, 0u);
    }
}

// Also wipes the region words written by setMaterial, which has to run again afterwards.
void ContainerGrid::reset()
{
    std::fill(m_cells.begin(), m_cells.end(), 0u);
    std::fill(m_flags.begin(), m_flags.end(), 0u);
}

// Overwrites whole columns over the full height and leaves m_flags alone. A negative x or y, the
// default of packmaterial_t, means the region has no place yet.
void ContainerGrid::setMaterial(i32Vec3_t pos, int width, int depth, int region)
{
    if (pos.x < 0 || pos.y < 0)
        return;
    const int xEnd = std::min(pos.x + width, m_numX);
    const int yEnd = std::min(pos.y + depth, m_numY);
    // The region number sits in bits 4 to 7: region 3 gives 0x30.
    const unsigned int word = unsigned(region & 0xF) << 4;
    for (int z = 0; z < m_numZ; ++z)
        for (int y = pos.y; y < yEnd; ++y)
            for (int x = pos.x; x < xEnd; ++x)
                m_cells[std::size_t(index(x, y, z))] = word;
}

} // namespace packing3D::detail
