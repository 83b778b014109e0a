/*
 * Checks how ConfigMgr turns a slicer profile into the support boundary, above all its raft layer
 * count. The first two tests pass hand-built configs straight to supportBoundaryOf, so they need
 * no profile on disk. The last two create an application in a scratch home and call the getters,
 * which depend on the engine folder that PathMgr names. Those two change process-wide state and so
 * run inside runIsolated.
 */
#include "back/ConfigMgr.h"

#include "TestSupport.h"
#include "back/PathMgr.h"
#include "common/ConfigParser.h"

#include <limits>

namespace {

using uitest::runIsolated;
using uitest::ScratchHome;

Ambrine::slicer_config_t defaults()
{
    Ambrine::slicer_config_t cfg{};
    Ambrine::ConfigParser(Ambrine::Variant::Program).set_default(cfg);
    return cfg;
}

// A post-support profile whose raft count is 4 + 2 + 4 layers.
Ambrine::slicer_config_t postProfile(int raftLayers)
{
    Ambrine::slicer_config_t cfg = defaults();
    cfg.support.enable = true;
    cfg.support.type = Ambrine::support_type_t::Post;
    // With these figures 1.0 / 0.25 gives 4 layers for the solid top and 0.5 / 0.25 gives 2 for
    // supportZ; the remaining 4 belong to the roof. All three values are exact in binary, so the
    // two divisions leave no rounding error.
    cfg.precision.layerHeight = 0.25f;
    cfg.precision.supportZ = 0.5f;
    cfg.postSupport.topSolidThickness = 1.0f;
    cfg.postSupport.postSpace = 1.0f;
    cfg.postSupport.roofGradient = 60.0f;
    cfg.raft.layerCnt = raftLayers;
    return cfg;
}

struct RaftCase
{
    const char* name;
    Ambrine::slicer_config_t cfg;
    std::int64_t raftLayers;
};

TEST(ConfigProfileTest, RaftLayerCount)
{
    std::vector<RaftCase> cases;
    // The configured layerCnt acts as an upper limit: with 100 the computed 10 stands, with 6 the
    // limit wins, min(10, 6) = 6.
    cases.push_back({"post support", postProfile(100), 10});
    cases.push_back({"post support, fewer raft layers", postProfile(6), 6});
    Ambrine::slicer_config_t solid = defaults();
    solid.raft.layerCnt = 5;
    cases.push_back({"solid support", solid, 1});
    Ambrine::slicer_config_t noRaft = postProfile(0);
    cases.push_back({"no raft", noRaft, 0});
    Ambrine::slicer_config_t negativeRaft = postProfile(-3);
    // A negative limit must end at 0, not pass through as -3.
    cases.push_back({"negative raft", negativeRaft, 0});
    Ambrine::slicer_config_t off = postProfile(100);
    off.support.enable = false;
    cases.push_back({"support off", off, 0});
    Ambrine::slicer_config_t steep = postProfile(100);
    steep.postSupport.roofGradient = 90.0f; // the float tangent comes out negative
    cases.push_back({"vertical roof", steep, 0});
    Ambrine::slicer_config_t flat = postProfile(100);
    flat.postSupport.roofGradient = 0.0f;
    // The solid top and supportZ alone would give 4 + 2 = 6, yet 0 is expected: a roof without
    // slope voids the whole count, not just its own share.
    cases.push_back({"flat roof", flat, 0});
    Ambrine::slicer_config_t noHeight = postProfile(100);
    noHeight.precision.layerHeight = 0.0f;
    cases.push_back({"zero layer height", noHeight, 0});
    Ambrine::slicer_config_t nanHeight = postProfile(100);
    // NaN compares false with everything, so a test such as height <= 0 would let it through, and
    // converting a NaN result to an integer is undefined in C++.
    nanHeight.precision.layerHeight = std::numeric_limits<float>::quiet_NaN();
    cases.push_back({"layer height not a number", nanHeight, 0});
    Ambrine::slicer_config_t grid = postProfile(100);
    grid.support.type = Ambrine::support_type_t::Grid;
    grid.gridSupport.topSolidThickness = 1.0f;
    grid.gridSupport.rectSize = 1.0f;
    grid.gridSupport.rectSpace = 4.0f;
    grid.gridSupport.roofGradient = 60.0f;
    cases.push_back({"grid support uses the rectangle size", grid, 10});
    // The earlier push_back copied grid, so that case keeps its spacing of 4.0 and only the next
    // one sees 0.1.
    grid.gridSupport.rectSpace = 0.1f;
    cases.push_back({"grid spacing does not count", grid, 10});
    Ambrine::slicer_config_t unknownKind = postProfile(100);
    unknownKind.support.type = static_cast<Ambrine::support_type_t>(7);
    cases.push_back({"unknown support kind", unknownKind, 0});

    for (const RaftCase& c : cases)
        EXPECT_EQ(ConfigMgr::supportBoundaryOf(c.cfg).raftLayerCnt, c.raftLayers) << c.name;
}

TEST(ConfigProfileTest, BoundaryFields)
{
    Ambrine::slicer_config_t cfg = postProfile(100);
    cfg.support.enable = false;
    cfg.support.overlayMarginXy = 3.0f;
    cfg.support.overlayMarginZ = 1.0f;
    cfg.support.tiltAngle = 7.0f;
    cfg.size.enable = false;
    cfg.size.scaleZ = 1.5f;
    // With size.enable off the stored 1.5 must be ignored and scaleZ read as 1.0; the last check
    // switches it on and gets 1.5.
    const graph::SupportBoundary off = ConfigMgr::supportBoundaryOf(cfg);
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.marginXy, 3.0f); // filled even with support off
    EXPECT_EQ(off.marginZ, 1.0f);
    EXPECT_EQ(off.tiltAngle, 7.0f);
    EXPECT_EQ(off.layerHeight, 0.25f);
    EXPECT_EQ(off.scaleZ, 1.0f);
    EXPECT_EQ(off.raftLayerCnt, 0);
    cfg.size.enable = true;
    EXPECT_EQ(ConfigMgr::supportBoundaryOf(cfg).scaleZ, 1.5f);
}

TEST(ConfigProfileTest, QueriesReadTheShippedProfile)
{
    runIsolated([] {
        ScratchHome scratch;
        // The application is created after the scratch home and so is destroyed before it.
        auto app = uitest::makeApp();
        const graph::SupportBoundary boundary = ConfigMgr::getSupportBoundary();
        EXPECT_TRUE(boundary.enabled);
        EXPECT_FLOAT_EQ(boundary.marginXy, 1.5f);
        EXPECT_FLOAT_EQ(boundary.layerHeight, 0.25f);
        EXPECT_FLOAT_EQ(boundary.scaleZ, 1.02f);
        EXPECT_EQ(boundary.raftLayerCnt, 8); // post spacing clamps to 0.5 on loading
        EXPECT_FLOAT_EQ(ConfigMgr::getSupportMarginXy(), 1.5f);
        EXPECT_FLOAT_EQ(ConfigMgr::semiTransparentOpacity(), 0.3f);
    });
}

TEST(ConfigProfileTest, MissingProfile)
{
    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        // point the layout at an empty resources folder
        PathMgr::inst().engineDir = scratch.temp() + "/no-engine";
        EXPECT_THROW(ConfigMgr::getSupportBoundary(), std::runtime_error);
        // The opacity has a fallback, so the same missing folder that makes the boundary getters
        // throw yields 0.02 here instead of the shipped 0.3.
        EXPECT_FLOAT_EQ(ConfigMgr::semiTransparentOpacity(), 0.02f); // the default, with a warning
        EXPECT_THROW(ConfigMgr::getSupportMarginXy(), std::runtime_error);
    });
}

} // namespace
