/*
 * Checks hlv::applyVoxelDither by running it on small level sets and comparing the grid it changes
 * in place with a rebuilt or precomputed reference. Because the grid builders are deterministic, a
 * test can build the same grid twice and put any difference down to the dither call. The tests
 * cover the off switches, repeatability, the size of the offsets, the choice of noise source and
 * the cleanup of single voxels. The table tests also change the process's working directory, since
 * part of the table search starts there.
 */
#include "../TestSupport.h"
#include "VoxelConverter.h"
#include "VoxelDither.h"

#include "VdbGrids.h"
#include <tbb/global_control.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

using openvdb::Coord;

openvdb::FloatGrid::Ptr ditherCubeLevelSet(float voxel = 0.1f)
{
    hlv::detail::initializeOpenVdb();
    hlv::VoxelParams params;
    params.voxelSize = voxel;
    return hlv::VoxelConverter::meshToLevelSet(hlvtest::cube(2.0f, hlv::Vec3f(-1, -1, -1)), params);
}

// Collects the active values in tree order, without their coordinates. Comparing two results with
// == is therefore an exact float comparison that means something only for grids of the same
// topology.
std::vector<float> values(const openvdb::FloatGrid& g)
{
    std::vector<float> out;
    for (auto it = g.cbeginValueOn(); it; ++it) {
        out.push_back(*it);
    }
    return out;
}

hlv::VoxelDitherOptions options(float coefficient, std::uint32_t seed = 1)
{
    hlv::VoxelDitherOptions o;
    o.enabled = true;
    o.coefficient = coefficient;
    o.seed = seed;
    // With cleanup off, a voxel's change is its noise offset alone; tests of the cleanup turn it
    // back on.
    o.cleanup = false;
    return o;
}

void writeTable(const std::filesystem::path& path, const std::vector<float>& table)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Headerless floats in host byte order; a table of edge 4 is 64 floats, or 256 bytes.
    out.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size() * sizeof(float)));
}

// Runs the body with the working directory set to a folder of its own.
class InFolder {
public:
    // The old directory is saved before the change. The working directory belongs to the whole
    // process, so code on other threads sees the switch too.
    explicit InFolder(const std::filesystem::path& dir) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~InFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

// A field that grows along x: the normal is +x everywhere inside.
openvdb::FloatGrid::Ptr rampGrid(float h)
{
    auto g = openvdb::FloatGrid::create(3.0f * h);
    g->setTransform(openvdb::math::Transform::createLinearTransform(h));
    auto acc = g->getAccessor();
    for (int x = -4; x <= 4; ++x) {
        for (int y = 0; y < 10; ++y) {
            for (int z = 0; z < 10; ++z) {
                // The 0.3 keeps the zero crossing off the samples: x = -1 holds -0.7h and x = 0
                // holds 0.3h, so an axis offset of at most h/4 flips no sign.
                acc.setValue(Coord(x, y, z), (float(x) + 0.3f) * h);
            }
        }
    }
    return g;
}

TEST(VoxelDither, DisabledOptionsLeaveTheGridAlone)
{
    auto g = ditherCubeLevelSet();
    ASSERT_TRUE(g);
    const auto before = values(*g);
    hlv::VoxelDitherOptions off = options(1.0f);
    off.enabled = false;
    const auto s1 = hlv::applyVoxelDither(*g, off);
    // A coefficient of zero or below must act as a switch too, even with enabled set.
    const auto s2 = hlv::applyVoxelDither(*g, options(0.0f));
    const auto s3 = hlv::applyVoxelDither(*g, options(-1.0f));
    for (const auto& s : {s1, s2, s3}) {
        EXPECT_EQ(s.processed, 0u);
        EXPECT_EQ(s.signChanged, 0u);
        EXPECT_EQ(s.isolatedRemoved, 0u);
        EXPECT_EQ(s.gapsFilled, 0u);
        EXPECT_EQ(s.maxAbsDisplacement, 0.0f);
    }
    EXPECT_EQ(values(*g), before);
}

TEST(VoxelDither, SameInputsGiveBitIdenticalGridsOnAnyThreadCount)
{
    const hlv::MeshData mesh = hlvtest::cube(2.0f, hlv::Vec3f(-1, -1, -1));
    hlv::VoxelDitherOptions o = options(1.0f, 42);
    o.cleanup = true;
    o.normalMode = 2;
    auto a = ditherCubeLevelSet();
    auto b = ditherCubeLevelSet();
    auto c = ditherCubeLevelSet();
    hlv::VoxelDitherStats sa, sb;
    {
        // The limit lasts only as long as this object, so the scope must close before the second
        // run for that one to use the default thread count.
        tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        sa = hlv::applyVoxelDither(*a, o, mesh);
    }
    sb = hlv::applyVoxelDither(*b, o, mesh);
    EXPECT_EQ(values(*a), values(*b));
    EXPECT_EQ(sa.processed, sb.processed);
    EXPECT_EQ(sa.signChanged, sb.signChanged);
    EXPECT_GT(sa.processed, 1000u);
    EXPECT_GT(sa.signChanged, 0u);
    // At most half of half the voxel extent along a diagonal normal.
    EXPECT_LE(sa.maxAbsDisplacement, 0.1f * std::sqrt(3.0f) / 4.0f + 1e-6f);
    // Only the seed differs from the earlier runs, so it alone must account for the different
    // values.
    o.seed = 43;
    hlv::applyVoxelDither(*c, o, mesh);
    EXPECT_NE(values(*a), values(*c));
}

TEST(VoxelDither, AxisNormalOffsetsStayWithinAQuarterVoxel)
{
    const float h = 0.2f;
    auto g = rampGrid(h);
    const auto before = rampGrid(h);
    const auto stats = hlv::applyVoxelDither(*g, options(1.0f, 9));
    EXPECT_GT(stats.processed, 0u);
    auto acc = g->getConstAccessor();
    auto old = before->getConstAccessor();
    float lo = 1.0f, hi = -1.0f;
    // Border voxels are left out: they have neighbours that read the background 3h, which would
    // tilt the gradient away from x. The 448 voxels visited have all six face neighbours set by
    // the ramp.
    for (int x = -3; x <= 3; ++x) {
        for (int y = 1; y < 9; ++y) {
            for (int z = 1; z < 9; ++z) {
                const float d = acc.getValue(Coord(x, y, z)) - old.getValue(Coord(x, y, z));
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
        }
    }
    // With h = 0.2 the offsets must lie within 0.05 either way, and some must pass 0.025 on both
    // sides.
    EXPECT_GE(lo, -h / 4 - 1e-6f);
    EXPECT_LT(hi, h / 4 + 1e-6f);
    EXPECT_LT(lo, -h / 8); // the offsets use the range
    EXPECT_GT(hi, h / 8);
}

TEST(VoxelDither, ConstantFieldWithoutMeshIsNotTouched)
{
    auto g = openvdb::FloatGrid::create(1.0f);
    g->setTransform(openvdb::math::Transform::createLinearTransform(0.1));
    g->getAccessor().setValue(Coord(0, 0, 0), 1.0f); // neighbours read the background: zero gradient
    const auto stats = hlv::applyVoxelDither(*g, options(1.0f));
    EXPECT_EQ(stats.processed, 0u);
    EXPECT_EQ(g->tree().getValue(Coord(0, 0, 0)), 1.0f);
}

TEST(VoxelDither, TableLookupOrderAndFallback)
{
    hlvtest::TempDir dir;
    const int n = 4;
    const std::string name = hlv::detail::blueNoiseFileName(n);
    EXPECT_EQ(name, "blue_noise_4_1.1_1.bin");
    // Declared after the temporary folder and so destroyed first: the process leaves the folder
    // before that object goes.
    InFolder cwd(dir.path());
    const auto candidates = hlv::detail::blueNoiseCandidates(dir.file("explicit.bin"), n);
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_EQ(candidates[0], std::filesystem::path(dir.file("explicit.bin")));
    // Beside this program (the library's code is linked into it), then in
    // that folder's parent.
    const auto self = std::filesystem::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(candidates[1], self / "resources" / name);
    EXPECT_EQ(candidates[2], self.parent_path() / "resources" / name);
    EXPECT_EQ(candidates[3], dir.path() / name);
    EXPECT_EQ(candidates[4], dir.path() / "resources" / name);

    // Constant tables tell which file was read: the offset of every voxel
    // is (t - 0.5) * a.
    const float h = 0.2f;
    const std::size_t cells = n * n * n;
    // At h = 0.2 the tables 0.9, 0.1 and 0.3 give offsets of 0.04, -0.04 and -0.02, far enough
    // apart for the 1e-6 tolerance to identify the file.
    writeTable(dir.path() / "explicit.bin", std::vector<float>(cells, 0.9f));
    writeTable(dir.path() / name, std::vector<float>(cells, 0.1f));
    writeTable(dir.path() / "resources" / name, std::vector<float>(cells, 0.3f));
    const auto offsetWith = [&](const std::string& path, hlvtest::LogCapture& log) {
        auto g = rampGrid(h);
        hlv::VoxelDitherOptions o = options(1.0f);
        o.tableSize = n;
        o.tablePath = path;
        hlv::applyVoxelDither(*g, o);
        // The ramp holds 0.3h at x = 0, so subtracting it leaves the offset. The voxel is an
        // interior one, with its normal exactly along x.
        return g->tree().getValue(Coord(0, 5, 5)) - 0.3f * h;
    };
    {
        hlvtest::LogCapture log;
        EXPECT_NEAR(offsetWith(dir.file("explicit.bin"), log), 0.4f * 0.5f * h, 1e-6f);
        EXPECT_TRUE(log.has(hlv::LogLevel::Info, "Loaded blue noise table from: " + dir.file("explicit.bin")));
    }
    {
        hlvtest::LogCapture log;
        // The file directly in the working directory wins over the one in its resources folder.
        // This relies on no table of that name lying beside the program or in the parent's
        // resources folder, as those are searched earlier.
        EXPECT_NEAR(offsetWith("", log), -0.4f * 0.5f * h, 1e-6f);
    }
    // A short file is passed over.
    hlvtest::writeBytes(dir.file("short.bin"), std::string(cells * 4 - 1, '\0'));
    std::filesystem::remove(dir.path() / name);
    {
        hlvtest::LogCapture log;
        EXPECT_NEAR(offsetWith(dir.file("short.bin"), log), -0.2f * 0.5f * h, 1e-6f);
        EXPECT_TRUE(log.has(hlv::LogLevel::Info,
            "Loaded blue noise table from: " + (dir.path() / "resources" / name).string()));
    }
    // No table: a warning each call and the hash noise.
    std::filesystem::remove(dir.path() / "resources" / name);
    {
        hlvtest::LogCapture log;
        auto g = rampGrid(h);
        hlv::VoxelDitherOptions o = options(1.0f, 5);
        o.tableSize = n;
        const auto stats = hlv::applyVoxelDither(*g, o);
        EXPECT_GT(stats.processed, 0u);
        EXPECT_TRUE(log.has(hlv::LogLevel::Warning,
            "Failed to load blue noise table, using deterministic noise instead."));
        // The arguments are the voxel's coordinates followed by the seed 5; the noise then scales
        // to an offset just as a table value does.
        const float t = hlv::detail::hashNoise(0, 5, 5, 5);
        EXPECT_NEAR(g->tree().getValue(Coord(0, 5, 5)) - 0.3f * h, (t - 0.5f) * 0.5f * h, 1e-6f);
    }
}

TEST(VoxelDither, TilingFollowsTheOriginAndHashNoiseDoesNot)
{
    hlvtest::TempDir dir;
    const int n = 4;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> table(n * n * n);
    // The cells must differ, as a constant table would hide any shift of the tiling.
    for (float& t : table) {
        t = u(rng);
    }
    writeTable(dir.path() / "t.bin", table);
    hlv::VoxelDitherOptions o = options(1.0f, 11);
    o.tableSize = n;
    o.tablePath = dir.file("t.bin");
    auto a = rampGrid(0.2f), b = rampGrid(0.2f), c = rampGrid(0.2f);
    hlv::applyVoxelDither(*a, o, nullptr, Coord(1, 2, 3));
    // Whole table edges are added, giving (5, 2, -5). Since -5 and 3 name the same cell modulo 4,
    // the wrap must be a floored one; plain % would give -1.
    hlv::applyVoxelDither(*b, o, nullptr, Coord(1 + n, 2, 3 - 2 * n));
    hlv::applyVoxelDither(*c, o, nullptr, Coord(2, 2, 3));
    EXPECT_EQ(values(*a), values(*b));
    EXPECT_NE(values(*a), values(*c));

    InFolder cwd(dir.path()); // no table of edge 4 anywhere
    hlv::VoxelDitherOptions hashed = options(1.0f, 11);
    hashed.tableSize = n;
    auto d = rampGrid(0.2f), e = rampGrid(0.2f);
    hlv::applyVoxelDither(*d, hashed, nullptr, Coord(0, 0, 0));
    // The origin moves by amounts that are not multiples of the edge, so equal grids show that the
    // hash ignores it.
    hlv::applyVoxelDither(*e, hashed, nullptr, Coord(1, 7, 3));
    EXPECT_EQ(values(*d), values(*e));
}

TEST(VoxelDither, IsolatedInsideVoxelAndOutsideGap)
{
    const float h = 0.1f;
    // Background and block share one value, which leaves the centre as the only voxel of the other
    // sign.
    const auto block = [&](float fill, float centre) {
        auto g = openvdb::FloatGrid::create(fill);
        g->setTransform(openvdb::math::Transform::createLinearTransform(h));
        auto acc = g->getAccessor();
        for (int x = -2; x <= 2; ++x) {
            for (int y = -2; y <= 2; ++y) {
                for (int z = -2; z <= 2; ++z) {
                    acc.setValue(Coord(x, y, z), fill);
                }
            }
        }
        acc.setValue(Coord(0, 0, 0), centre);
        return g;
    };
    // The coefficient must be above zero or the call does nothing, cleanup included; this one
    // keeps the offsets below 1e-7, so the signs stay as built.
    hlv::VoxelDitherOptions o = options(1e-6f);
    o.cleanup = true;
    auto lone = block(1.0f, -1.0f);
    const auto s1 = hlv::applyVoxelDither(*lone, o);
    EXPECT_EQ(s1.isolatedRemoved, 1u);
    // A removed voxel becomes exactly one voxel size outside, not its neighbours' 1.0, whereas the
    // filled gap below ends near their -1.0.
    EXPECT_EQ(lone->tree().getValue(Coord(0, 0, 0)), h);

    auto gap = block(-1.0f, 1.0f);
    const auto s2 = hlv::applyVoxelDither(*gap, o);
    EXPECT_EQ(s2.gapsFilled, 1u);
    EXPECT_NEAR(gap->tree().getValue(Coord(0, 0, 0)), -1.0f, 1e-5f);
}

TEST(VoxelDither, HashNoiseValues)
{
    // The hash is part of the file contract between runs: fixed values.
    EXPECT_EQ(hlv::detail::lowbias(0), 0u);
    const float t = hlv::detail::hashNoise(1, -2, 3, 7);
    EXPECT_GE(t, 0.0f);
    // One is excluded, so t - 0.5 stays in [-0.5, 0.5).
    EXPECT_LT(t, 1.0f);
    EXPECT_NE(hlv::detail::hashNoise(1, -2, 3, 7), hlv::detail::hashNoise(1, -2, 3, 8));
    EXPECT_EQ(hlv::detail::hashNoise(1, -2, 3, 7), t);
}

} // namespace
