#pragma once

// Records the packer shares with its items, containers and callers.

#include <cstdint>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"

namespace packing3D {

// A cell position (an item's grid origin) or a cell extent.
struct i32Vec3_t
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};

// The placement of one item as callers receive it. position: the item's
// cell position times its cell size, model units; negative x or y: parked.
struct packResult_t
{
    std::int32_t id = 0;
    bramesh::Vector3 position;
    bramesh::Matrix4 transform; // all zero until filled
};

// Handed by value to the progress callback.
struct packProgress_t
{
    float progress = 0.0f;
    std::int32_t iteration = 0;
    std::int32_t itemNum = 0;
};

using PackProgressCallback = void (*)(packProgress_t, void*);

// Axis order in which a pass scans the container.
enum PACKORDER : std::int32_t {
    ORDER_XYZ = 0,
    ORDER_YXZ = 1,
    ORDER_YZX = 2,
    ORDER_ZYX = 3,
    ORDER_LIMIT = 4,
    ORDER_Z0YX = 5,
    ORDER_Z0XY = 6
};

// One material region: a rectangle of whole floor columns.
struct packmaterial_t
{
    std::int32_t itemCount = 0;
    std::uint32_t volume = 0;
    std::int32_t maxSize = 0;
    std::int32_t width = 0;
    std::int32_t depth = 0;
    i32Vec3_t pos{-1, -1, 0};
    std::int32_t materialType = 1;
};

// A free floor rectangle during the region layout.
struct remainReg_t
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t depth = 0;
    std::int32_t area = 0;
};

} // namespace packing3D
