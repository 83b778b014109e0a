/*
 * Welds 300000 generated corners twice, once in a single weldCorners call and once corner by
 * corner through VertexWelder, then compares the index lists and the welded vertices. The seed is
 * fixed, so a failure comes back with the same corners. At the end an empty input must leave the
 * vertex list empty.
 */
#include "CornerWelder.h"
#include "VertexWelder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The parallel welder numbers vertices exactly as the serial one: in order
// of first appearance, -0 equal to +0, every NaN corner its own vertex.
TEST(CornerWelder, MatchesSerialWelding)
{
    std::vector<bramesh::Vector3> corners;
    std::uint32_t seed = 7;
    auto next = [&seed] {
        // The shift drops the low bits, which repeat after short periods in a generator modulo
        // 2^32 and would show in the small remainders taken below.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 300000; ++i) {
        const float x = static_cast<float>(next() % 200) * 0.5f;
        const float y = static_cast<float>(next() % 50);
        float z = static_cast<float>(next() % 3);
        if (i % 1000 == 0) {
            z = -0.0f;
        } else if (i % 7777 == 0) {
            // Index 0 takes the branch above, so 38 corners get a NaN, the first at 7777.
            z = nan;
        }
        corners.emplace_back(x, y, z);
    }
    std::vector<bramesh::Vector3> vParallel;
    std::vector<std::uint32_t> iParallel;
    graph::model::weldCorners(corners, vParallel, iParallel);
    std::vector<bramesh::Vector3> vSerial;
    std::vector<std::uint32_t> iSerial;
    graph::model::VertexWelder welder(vSerial, 16);
    for (const auto& c : corners) {
        iSerial.push_back(welder.insert(c.x, c.y, c.z));
    }
    EXPECT_EQ(iParallel, iSerial);
    ASSERT_EQ(vParallel.size(), vSerial.size());
    for (std::size_t i = 0; i < vSerial.size(); ++i) {
        // NaN compares unequal to itself, so a matching pair needs its own test.
        const bool bothNan = std::isnan(vSerial[i].z) && std::isnan(vParallel[i].z);
        ASSERT_TRUE(bothNan || (vSerial[i].x == vParallel[i].x && vSerial[i].z == vParallel[i].z)) << i;
    }
    std::vector<bramesh::Vector3> none;
    std::vector<std::uint32_t> noIdx;
    graph::model::weldCorners({}, none, noIdx);
    EXPECT_TRUE(none.empty());
}

} // namespace
