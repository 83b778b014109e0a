/*
 * Tests the threaded loop, the transfer of UVs, colours and materials between meshes, and the
 * flagging of reversed faces. The sampling tests paint a source, pass it with a target through
 * transferOnto, and check the filled corner arrays and counters. Vertices are sampled before
 * faces, in plain loops or through parallel. Progress callbacks take a fraction and return false
 * to stop, and several tests turn on when that refusal comes.
 */
#include "AppearanceSampling.h"
#include "ReversedFaces.h"
#include "UnionParts.h"

#include "PassMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace repairappearance;

namespace {

using passtest::always;

// A sphere whose corners carry UVs from their longitude and latitude and
// colours from their position; the seam of the longitude runs along -x.
repairwire::Mesh paintedSphere()
{
    repairwire::Mesh m = passtest::icosphere(3, 5);
    for (std::size_t f = 0; f < m.indices.size() / 3; ++f) {
        double lon[3];
        for (int k = 0; k < 3; ++k) {
            const float* p = m.positions.data() + 3 * m.indices[3 * f + k];
            lon[k] = std::atan2(p[1], p[0]);
        }
        // Keep a face on one side of the seam.
        const bool wraps = std::max({lon[0], lon[1], lon[2]}) - std::min({lon[0], lon[1], lon[2]}) > M_PI;
        // atan2 jumps from pi to -pi at the seam. Longitudes 3.0 and -3.0 differ by 6.0, so -3.0
        // becomes 3.28 and the u values are 0.48 and 0.52, not 0.48 and -0.48.
        for (int k = 0; k < 3; ++k) {
            const float* p = m.positions.data() + 3 * m.indices[3 * f + k];
            double u = lon[k];
            if (wraps && u < 0)
                u += 2 * M_PI;
            m.cornerUvs.push_back(float(u / (2 * M_PI)));
            // Rounding can push p[2] / 5 just past 1 at a pole, where acos returns NaN.
            m.cornerUvs.push_back(float(std::acos(std::clamp(p[2] / 5.0, -1.0, 1.0)) / M_PI));
            // Maps coordinates from -5..5 to 0..1, so x = -2 gives 0.3; being linear, the colour
            // can be predicted anywhere.
            for (int c = 0; c < 3; ++c)
                m.cornerColors.push_back(float(0.5 + p[c] / 10));
            m.cornerColors.push_back(1.0f);
        }
    }
    m.materials.resize(1);
    m.materials[0].color = {1, 1, 1, 1};
    return m;
}

struct Transfer {
    repairwire::Mesh target;
    TransferStats stats;
};

// The two phases of the transfer, on one thread or through `parallel`.
Transfer transferOnto(const repairwire::Mesh& source, repairwire::Mesh target, bool threaded)
{
    const Surface surface(source, always, nullptr, true);
    std::vector<Hit> nearest(target.positions.size() / 3);
    // Three corners per face take 3 x 2 UV floats and 3 x 4 colour floats, sized here so that no
    // array has to grow while threads run.
    target.cornerUvs.assign(6 * (target.indices.size() / 3), 0.f);
    target.cornerColors.assign(12 * (target.indices.size() / 3), 0.f);
    target.faceMaterials.assign(target.indices.size() / 3, 0u);
    SamplingCounters counters;
    SamplingContext context{source, surface, target, nearest, nullptr, nullptr, 0.5, counters};
    if (threaded) {
        // Two separate calls keep the phases apart: no face starts before the vertex call has
        // returned.
        EXPECT_TRUE(parallel(nearest.size(), always, [&](std::uint64_t i) { sampleVertex(context, i); }));
        EXPECT_TRUE(parallel(target.indices.size() / 3, always, [&](std::uint64_t f) { sampleFace(context, f); }));
    } else {
        for (std::uint64_t i = 0; i < nearest.size(); ++i)
            sampleVertex(context, i);
        for (std::uint64_t f = 0; f < target.indices.size() / 3; ++f)
            sampleFace(context, f);
    }
    // The target is moved out only after both phases, because the context was built on it.
    Transfer result{std::move(target), {}};
    counters.copyTo(result.stats);
    return result;
}

} // namespace

TEST(Parallel, RunsEveryItemOnceAndReportsOnCallingThread)
{
    const auto caller = std::this_thread::get_id();
    for (std::uint64_t count : {0ull, 1ull, 255ull, 256ull, 100000ull}) {
        std::vector<std::atomic<int>> hits(count);
        // A plain bool is enough only while reports stay on the calling thread; the hit counts are
        // atomic because items may run on several.
        bool foreign = false;
        // Starts outside 0..1, so a missing final report shows up even for a count of zero.
        double last = -1;
        EXPECT_TRUE(parallel(
            count,
            [&](double x) {
                foreign = foreign || std::this_thread::get_id() != caller;
                last = x;
                return true;
            },
            [&](std::uint64_t i) { hits[i].fetch_add(1); }));
        EXPECT_FALSE(foreign);
        EXPECT_EQ(last, 1.0);
        for (const auto& h : hits)
            ASSERT_EQ(h.load(), 1);
    }
}

TEST(Parallel, FirstExceptionIsRethrownAndStopIsHonoured)
{
    // The exception must reach the caller with its type kept, whichever thread ran item 777.
    EXPECT_THROW(parallel(100000, always,
                          [](std::uint64_t i) {
                              if (i == 777)
                                  throw std::runtime_error("item");
                          }),
                 std::runtime_error);
    std::atomic<std::uint64_t> ran{0};
    EXPECT_FALSE(parallel(1000000, [](double) { return false; },
                          [&](std::uint64_t) {
                              // With the sleep, all items together need at least 20 seconds of
                              // work, leaving time for the refusal to take effect. Some items may
                              // still run, so the test asks only for fewer than all.
                              ran.fetch_add(1);
                              std::this_thread::sleep_for(std::chrono::microseconds(20));
                          }));
    EXPECT_LT(ran.load(), 1000000u);
    // A refused final report is the answer.
    EXPECT_FALSE(parallel(10, [](double x) { return x < 1.0; }, [](std::uint64_t) {}));
}

TEST(AppearanceSampling, OneThreadAndManyGiveTheSameOutput)
{
    const repairwire::Mesh source = paintedSphere();
    const repairwire::Mesh target = componentunion::detail::levelSetContour(passtest::icosphere(3, 5), 0.1, 0.0);
    ASSERT_GT(target.indices.size() / 3, 20000u);
    const Transfer one = transferOnto(source, target, false);
    const Transfer many = transferOnto(source, target, true);
    // Floats are compared exactly: thread order may not change the result. A NaN would fail too,
    // as it never equals itself.
    EXPECT_EQ(one.target.cornerUvs, many.target.cornerUvs);
    EXPECT_EQ(one.target.cornerColors, many.target.cornerColors);
    EXPECT_EQ(one.target.faceMaterials, many.target.faceMaterials);
    EXPECT_EQ(one.stats.seamFaces, many.stats.seamFaces);
    EXPECT_EQ(one.stats.directionalFaces, many.stats.directionalFaces);
    // Colours follow position: each corner's colour matches where it lies.
    double worst = 0;
    for (std::size_t f = 0; f < target.indices.size() / 3; ++f)
        for (int k = 0; k < 3; ++k) {
            const float* p = target.positions.data() + 3 * target.indices[3 * f + k];
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::fabs(many.target.cornerColors[12 * f + 4 * k + c] - (0.5 + p[c] / 10)));
        }
    // Colour changes by 0.1 per unit of length, so 0.02 allows an offset of 0.2 units along an
    // axis.
    EXPECT_LT(worst, 0.02);
    // Faces whose corners fall on different source faces went the
    // directional way.
    EXPECT_GT(many.stats.directionalFaces, 0u);
    for (float uv : many.target.cornerUvs)
        ASSERT_TRUE(std::isfinite(uv));
}

TEST(AppearanceSampling, ColoursAreClampedAndUvsAreNot)
{
    repairwire::Mesh source = passtest::cube(10);
    source = passtest::soup(source);
    // All corners get the same values, so interpolation gives them back wherever a target corner
    // lands.
    for (std::size_t c = 0; c < source.indices.size(); ++c) {
        source.cornerUvs.insert(source.cornerUvs.end(), {1.5f, -0.25f});
        source.cornerColors.insert(source.cornerColors.end(), {1.2f, -0.1f, 0.5f, 1.0f});
    }
    const repairwire::Mesh target = passtest::cube(10);
    const Transfer t = transferOnto(source, target, true);
    for (std::size_t f = 0; f < 12; ++f)
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(t.target.cornerUvs[6 * f + 2 * k], 1.5f);
            EXPECT_FLOAT_EQ(t.target.cornerUvs[6 * f + 2 * k + 1], -0.25f);
            // Clamping yields the bounds themselves, so these compare exactly, while the UVs are
            // allowed rounding error.
            EXPECT_EQ(t.target.cornerColors[12 * f + 4 * k], 1.0f);
            EXPECT_EQ(t.target.cornerColors[12 * f + 4 * k + 1], 0.0f);
        }
    // A source without materials gives no material.
    for (std::uint32_t m : t.target.faceMaterials)
        EXPECT_EQ(m, 0xFFFFFFFFu);
}

TEST(ReversedFaces, FlagsTheFlippedFace)
{
    repairwire::Mesh m = passtest::cube(10);
    std::vector<std::uint8_t> reversed;
    ASSERT_TRUE(sdkReversedFaces(m, always, reversed));
    EXPECT_EQ(reversed, std::vector<std::uint8_t>(12, 0));
    // Swapping two corners reverses the winding of face 5 without moving a vertex. The vector
    // still holds 12 flags from the first call, so they must be replaced, not appended to.
    std::swap(m.indices[3 * 5 + 1], m.indices[3 * 5 + 2]);
    ASSERT_TRUE(sdkReversedFaces(m, always, reversed));
    std::vector<std::uint8_t> expected(12, 0);
    expected[5] = 1;
    EXPECT_EQ(reversed, expected);
    // A refusal at the end still fills the flags.
    reversed.clear();
    EXPECT_FALSE(sdkReversedFaces(m, [](double x) { return x < 1.0; }, reversed));
    EXPECT_EQ(reversed, expected);
    // A refusal at the start leaves them alone; an empty predicate throws.
    reversed.clear();
    EXPECT_FALSE(sdkReversedFaces(m, [](double) { return false; }, reversed));
    EXPECT_TRUE(reversed.empty());
    EXPECT_THROW(sdkReversedFaces(m, {}, reversed), std::bad_function_call);
}
