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
    std::int32_t faceCount = 0;
    // True for every shell found; false once a boundary loop is found in it.
    bool isValid = false;
    bool isNoise = false;
    // Position in the check's shell list (sorted by faceCount, area, volume,
    // each largest first); face shell ids, holes and intersections use it.
    std::int32_t index = 0;
    std::vector<std::vector<std::uint32_t>> holeLists;

    shell_t() = default;
    shell_t(const shell_t&) = default;
    shell_t& operator=(const shell_t&) = default;
};

// One boundary loop.
struct hole_t
{
    std::int32_t shellId = 0;
    // 0 the outline of an open flat surface, 1 a hole, 2 a stitch hole.
    std::int32_t type = 0;
    std::int32_t reserved = 0;
    std::vector<std::uint32_t> vertexIds;
    std::vector<Vector3> points;

    hole_t() = default;
    hole_t(const hole_t&) = default;
    hole_t& operator=(const hole_t&) = default;
};

struct intersectface_t
{
    std::int32_t faceId = 0;
    std::vector<std::int32_t> intersectFaces;
};

struct meshCheck_t
{
    // 2: self-intersections or a hole loop of more than 3 points; 1: other
    // defects; 0: clean. Assigned last by the check.
    std::int32_t errLevel = 0;
    std::vector<shell_t> shells;
    std::vector<std::vector<std::int32_t>> antiNormalFaces;
    std::vector<std::vector<intersectface_t>> intersectFaces; // indexed by shell id
    std::vector<std::int32_t> overlapFaces;
    std::vector<hole_t> holes;
    std::vector<std::int32_t> isolatedFaces;
    std::vector<std::int32_t> deletedFaces;
    std::int32_t extraErrorCount = 0;
    std::int32_t faceCount = 0;
    bool isChecked = false;

    meshCheck_t() = default;
    meshCheck_t(const meshCheck_t&) = default;
    meshCheck_t& operator=(const meshCheck_t& other);

    // Empties every list and zeroes the level and counters; the checked
    // flag stays as it is.
    void clear()
    {
        errLevel = 0;
        shells.clear();
        antiNormalFaces.clear();
        intersectFaces.clear();
        overlapFaces.clear();
        holes.clear();
        isolatedFaces.clear();
        deletedFaces.clear();
        extraErrorCount = 0;
        faceCount = 0;
    }
};

} // namespace bramesh
