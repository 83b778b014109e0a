#pragma once

// The build volume cut into cubic cells: one 32-bit cell word and one flag
// byte per cell, index x + y*numX + z*numX*numY. Cell word: bits 0-3
// occupancy (bit 0: taken by an item or its one-cell margin), bits 4-7 the
// material region (0 none), bits 16-31 the slot of the occupying item.

#include <cstdint>
#include <vector>

#include "packing3D/Records.h"

namespace packing3D {

// Region numbers fit bits 4-7 of a cell word.
inline constexpr int kMaterialRegions = 16;

// Grids are refused above this many cells; the counts are int32.
inline constexpr std::int64_t kMaxContainerCells = 2147483647;

namespace detail {
struct ContainerGrid
{
    ContainerGrid(float extentX, float extentY, float extentZ, float cellSize, bool roundUp);

    void reset();
    // Writes region*16 into every cell of the columns from pos over width
    // x depth, clipped to the grid; nothing when pos is negative.
    void setMaterial(i32Vec3_t pos, int width, int depth, int region);
    std::int64_t index(int x, int y, int z) const
    {
        return x + std::int64_t(y) * m_numX + std::int64_t(z) * m_numX * m_numY;
    }
    // False when the requested grid was over kMaxContainerCells or could
    // not be allocated; the grid is then a single cell.
    bool valid() const { return m_valid; }

    float m_extentX = 0.0f;
    float m_extentY = 0.0f;
    float m_extentZ = 0.0f;
    std::int32_t m_numX = 1;
    std::int32_t m_numY = 1;
    std::int32_t m_numZ = 1;
    std::int32_t m_cellCount = 1;
    float m_cellSize = 0.0f;
    std::vector<unsigned int> m_cells;
    std::vector<unsigned char> m_flags;
    bool m_valid = true;
};
} // namespace detail

// x and y cells rounded up: the collision check and the item intersection.
class Container : public detail::ContainerGrid
{
public:
    Container(float extentX, float extentY, float extentZ, float cellSize)
        : ContainerGrid(extentX, extentY, extentZ, cellSize, true)
    {
    }
};

// x and y cells rounded down: the packer's build volume.
class ContainerPro : public detail::ContainerGrid
{
public:
    ContainerPro(float extentX, float extentY, float extentZ, float cellSize)
        : ContainerGrid(extentX, extentY, extentZ, cellSize, false)
    {
    }
};

} // namespace packing3D
