/*
 * Judges a pack by replaying it cell by cell, independently of the packer's own flags. snapshot
 * has to run before the pack, because packing can turn an item's grid in place. checkPlacements
 * then turns the stored cells by each result's transform, moves them to the result's position and
 * enters them in an owner grid, looking at the neighbours first. Problems are reported as
 * non-fatal test failures, so a caller still gets the number of placed parts back.
 */
#pragma once

// Checks a packer's results against the parts as they were before the pack:
// every placed part inside the container, one free cell between the solid
// cells of any two placed parts (diagonals too), parked parts outside, ids
// unique.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "packing3D/PackItem.h"
#include "packing3D/Records.h"

namespace packing3D::test {

// The solid cells are in the part's own coordinates before any turn. The bit count is taken from
// the item, not from the length of the list.
struct Snapshot
{
    int sx = 0, sy = 0, sz = 0;
    std::vector<std::array<int, 3>> cells;
    std::int64_t bitCount = 0;
};

inline std::map<int, Snapshot> snapshot(const std::vector<std::shared_ptr<PackItem>>& items)
{
    std::map<int, Snapshot> out;
    for (const auto& item : items) {
        // The values are assigned by position, so this list must follow the field order of
        // Snapshot.
        Snapshot s{item->m_sizeX, item->m_sizeY, item->m_sizeZ, {}, item->m_bitCount};
        for (int z = 0; z < s.sz; ++z)
            for (int y = 0; y < s.sy; ++y)
                for (int x = 0; x < s.sx; ++x)
                    if (item->getBit(x, y, z))
                        s.cells.push_back({x, y, z});
        // Items need distinct ids, since a second one with the same id would replace the first.
        out[item->m_itemId] = s;
    }
    return out;
}

// The cells of a part turned by the rotation block of transform, moved back
// into the positive octant.
inline std::vector<std::array<int, 3>> turnedCells(const Snapshot& s, const bramesh::Matrix4& t, std::array<int, 3>& size)
{
    const float dims[3] = {float(s.sx), float(s.sy), float(s.sz)};
    // The lower corner of the turned box. For a quarter turn with x' = -y and a part 2 cells deep
    // it is -2 and the upper end is 0, giving size 2; subtracting it moves the part back to start
    // at 0.
    float lo[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = 0.0f;
        float hi = 0.0f;
        for (int j = 0; j < 3; ++j) {
            lo[i] += std::min(0.0f, t.m[i][j] * dims[j]);
            hi += std::max(0.0f, t.m[i][j] * dims[j]);
        }
        size[std::size_t(i)] = int(std::lround(hi - lo[i]));
    }
    std::vector<std::array<int, 3>> out;
    for (const auto& c : s.cells) {
        // Cell centres are turned, not corners. With x' = -y and depth 2, cell y 0 gives -0.5 + 2
        // = 1.5 and so cell 1; its corner would give 2, outside the part.
        const float p[3] = {c[0] + 0.5f, c[1] + 0.5f, c[2] + 0.5f};
        std::array<int, 3> q{};
        for (int i = 0; i < 3; ++i)
            q[std::size_t(i)] = int(std::floor(t.m[i][0] * p[0] + t.m[i][1] * p[1] + t.m[i][2] * p[2] - lo[i]));
        out.push_back(q);
    }
    return out;
}

// Returns the number of placed parts; fills the summed solid cells and the
// extent of the placed boxes.
inline int checkPlacements(const std::map<int, Snapshot>& before, const std::vector<packResult_t>& results, int numX,
                           int numY, int numZ, float cell, std::int64_t* placedCells = nullptr,
                           std::array<int, 3>* extent = nullptr, bool* aboveFloor = nullptr)
{
    std::set<int> ids;
    // Free cells hold -1 because 0 is a valid id.
    std::vector<int> owner(std::size_t(numX) * numY * numZ, -1);
    int placed = 0;
    std::int64_t sum = 0;
    std::array<int, 3> ext{0, 0, 0};
    bool above = false;
    for (const auto& r : results) {
        EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " twice";
        const auto it = before.find(r.id);
        if (it == before.end()) {
            ADD_FAILURE() << "unknown id " << r.id;
            continue;
        }
        // Rounding to the nearest cell absorbs float error; a quotient of 2.9999 would be cut to 2
        // by a plain cast.
        const int px = int(std::lround(r.position.x / cell)), py = int(std::lround(r.position.y / cell)),
                  pz = int(std::lround(r.position.z / cell));
        // A negative x or y means parked. Such a part had its id checked above but adds nothing to
        // the count or the sums.
        if (px < 0 || py < 0)
            continue;
        ++placed;
        sum += it->second.bitCount;
        std::array<int, 3> size{};
        const auto cells = turnedCells(it->second, r.transform, size);
        EXPECT_LE(px + size[0], numX) << "id " << r.id;
        EXPECT_LE(py + size[1], numY) << "id " << r.id;
        EXPECT_LE(pz + size[2], numZ) << "id " << r.id;
        EXPECT_GE(pz, 0);
        // The extent holds exclusive upper ends, measured from the origin over the whole turned
        // boxes.
        ext = {std::max(ext[0], px + size[0]), std::max(ext[1], py + size[1]), std::max(ext[2], pz + size[2])};
        above = above || pz > 0;
        for (const auto& c : cells) {
            const int x = px + c[0], y = py + c[1], z = pz + c[2];
            // The size checks above do not stop the function, so this test guards the owner index
            // below. Returning here or at a spacing failure leaves the optional outputs unwritten.
            if (x < 0 || y < 0 || z < 0 || x >= numX || y >= numY || z >= numZ) {
                ADD_FAILURE() << "id " << r.id << " leaves the container";
                return placed;
            }
            for (int dz = -1; dz <= 1; ++dz)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy, nz = z + dz;
                        if (nx < 0 || ny < 0 || nz < 0 || nx >= numX || ny >= numY || nz >= numZ)
                            continue;
                        const int o = owner[std::size_t(nx + ny * numX + std::int64_t(nz) * numX * numY)];
                        // A part's own cells may touch each other. Foreign cells at x 3 and x 4
                        // fail, at x 3 and x 5 they pass.
                        if (o >= 0 && o != r.id) {
                            ADD_FAILURE() << "ids " << r.id << " and " << o << " closer than one free cell";
                            return placed;
                        }
                    }
            // Just the cell itself is entered, since the margin is already in the search; entering
            // the margin too would demand a wider gap.
            owner[std::size_t(x + y * numX + std::int64_t(z) * numX * numY)] = r.id;
        }
    }
    if (placedCells)
        *placedCells = sum;
    if (extent)
        *extent = ext;
    if (aboveFloor)
        *aboveFloor = above;
    return placed;
}

} // namespace packing3D::test
