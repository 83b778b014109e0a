#pragma once

// The result records of a triangle-mesh check. Plain values; copies are deep.

#include <cstdint>
#include <vector>

#include "bramesh/Vector3.h"

namespace bramesh {

// One connected set of faces.
struct shell_t
{
    std::vector<std::int32_t> faces;
    float volume = 0.0f; // signed; positive when the faces point outward
    float area = 0.0f;
    std::int32_t faceNum = 0;
    bool isClosed = false;
    bool isNoise = false;
    // Position in the check's shell list (sorted by faceNum, area, volume,
    // each largest first); face shell ids, holes and intersections use it.
    std::uint32_t id = 0;

    shell_t() = default;
    shell_t(const shell_t&) = default;
    shell_t& operator=(const shell_t&) = default;
};

// One boundary loop.
struct hole_t
{
    std::int32_t shellId = 0;
    // 0 a boundary contour that is no hole, 1 a hole, 2 a narrow gap.
    std::int32_t type = 0;
    std::vector<std::uint32_t> vertexs;
    std::vector<Vector3> points;

    hole_t() = default;
    hole_t(const hole_t&) = default;
    hole_t& operator=(const hole_t&) = default;
};

struct intersectface_t
{
    std::int32_t faceIdx = 0;
    std::vector<std::int32_t> faces;
};

struct meshCheck_t
{
    // 2: self-intersections or a hole loop of more than 3 points; 1: other
    // defects; 0: clean. Assigned last by the check.
    std::int32_t errLevel = 0;
    std::vector<shell_t> shells;
    std::vector<std::vector<std::int32_t>> antiNormals;
    std::vector<std::vector<intersectface_t>> intersectFaces; // indexed by shell id
    std::vector<std::int32_t> overlapFaces;
    std::vector<hole_t> holes;
    std::vector<std::int32_t> isolateFaces;
    std::vector<std::int32_t> delFaces;
    std::int32_t errNum = 0;
    std::int32_t faceNum = 0;
    bool isChecked = false;

    meshCheck_t() = default;
    meshCheck_t(const meshCheck_t&) = default;
    meshCheck_t& operator=(const meshCheck_t& other);
};

} // namespace bramesh
