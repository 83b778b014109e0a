// The worker's appearance transfer driver: which target arrays it sets,
// its checks, and stops.
#include "WireSupport.h"

#include "AppearanceTransfer.h"

#include "PassMeshes.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

using namespace tolviktest;
using repairappearance::transfer;

namespace {

using passtest::always;

repairwire::Mesh coloured()
{
    repairwire::Mesh m = box(10);
    for (std::size_t k = 0; k < m.indices.size(); ++k)
        m.cornerColors.insert(m.cornerColors.end(), {0.5f, 0.25f, 0.125f, 1.0f});
    m.uniformColor = {1, 1, 1, 1};
    repairwire::Material plain;
    plain.color = {0.2f, 0.2f, 0.2f, 1};
    m.materials = {plain};
    return m;
}

std::string failure(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "none";
}

TEST(AppearanceTransfer, TargetArrays)
{
    // A source without UVs empties the target's; colours are set per corner.
    repairwire::Mesh target = box(10);
    target.cornerUvs.assign(target.indices.size() * 2, 0.5f);
    repairappearance::TransferStats stats;
    ASSERT_TRUE(transfer(coloured(), target, always, &stats, 1.0, true, nullptr));
    EXPECT_TRUE(target.cornerUvs.empty());
    ASSERT_EQ(target.cornerColors.size(), target.indices.size() * 4);
    EXPECT_FLOAT_EQ(target.cornerColors[1], 0.25f);
    EXPECT_EQ(target.faceMaterials.size(), 12u);
    EXPECT_EQ(target.materials.size(), 1u);
    EXPECT_EQ(target.uniformColor, coloured().uniformColor);
    EXPECT_GT(stats.uniquePositions, 0u);

    // A source without colours leaves the target's colours as they were.
    repairwire::Mesh plainTarget = coloured();
    plainTarget.cornerColors.assign(plainTarget.indices.size() * 4, 0.75f);
    ASSERT_TRUE(transfer(box(10), plainTarget, always, nullptr, 1.0, false, nullptr));
    EXPECT_FLOAT_EQ(plainTarget.cornerColors[0], 0.75f);
    EXPECT_TRUE(plainTarget.uniformColor.empty()); // copied from the source

    // Target equal to source: no material or uniform colour copy.
    repairwire::Mesh self = coloured();
    ASSERT_TRUE(transfer(self, self, always, nullptr, 1.0, true, nullptr));
    EXPECT_EQ(self.materials.size(), 1u);
    EXPECT_EQ(self.uniformColor.size(), 4u);
}

TEST(AppearanceTransfer, ChecksAndStops)
{
    repairwire::Mesh nanSource = coloured();
    nanSource.positions[4] = std::numeric_limits<float>::quiet_NaN();
    repairwire::Mesh target = box(10);
    EXPECT_EQ(failure([&] { transfer(nanSource, target, always, nullptr, 1.0, false, nullptr); }),
              "Invalid repair mesh data");

    repairappearance::ProjectionGuide guide;
    guide.componentAt = [](double, double, double) { return 0u; };
    guide.faceComponents.assign(11, 0); // one short of the source's faces
    EXPECT_EQ(failure([&] { transfer(coloured(), target, always, nullptr, 1.0, false, &guide); }),
              "Invalid repair mesh data");

    const repairwire::Mesh before = target;
    EXPECT_FALSE(transfer(coloured(), target, [](double) { return false; }, nullptr, 1.0, false, nullptr));
    EXPECT_TRUE(target == before);
    EXPECT_FALSE(transfer(coloured(), target, [](double f) { return f < 0.3; }, nullptr, 1.0, false, nullptr));
}

} // namespace
