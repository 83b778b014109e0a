// Sheet rebuild: open sheets become thin closed solids carrying their corner
// attributes; anything else is left alone.
#include "WireSupport.h"

#include "SheetRebuild.h"
#include "tolvikwire/MeshShells.h"

#include <gtest/gtest.h>

using namespace tolviktest;
using repairappearance::sheets::rebuild;
using repairappearance::sheets::Stats;

namespace {

repairwire::Mesh square(float offset = 0)
{
    repairwire::Mesh m;
    m.positions = {offset, 0, 0, offset + 10, 0, 0, offset + 10, 10, 0, offset, 10, 0};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST(SheetRebuild, OpenSquare)
{
    repairwire::Mesh out;
    Stats stats;
    ASSERT_EQ(rebuild(square(), out, {}, stats), 1);
    EXPECT_EQ(stats.components, 1u);
    EXPECT_EQ(stats.thickness, 0.002);
    EXPECT_EQ(out.vertexCount(), 8u);
    EXPECT_EQ(out.triangleCount(), 12u);
    const graph::meshshells::Mesh shells(out.positions, out.indices, true);
    EXPECT_TRUE(shells.valid);
    EXPECT_GT(shells.shells[0].volume, 0);
    EXPECT_NEAR(shells.shells[0].volume, 100 * 0.002, 1e-6);
}

TEST(SheetRebuild, NotApplicableTable)
{
    const struct {
        const char* name;
        repairwire::Mesh mesh;
    } cases[] = {
        {"closed cube", box()},
        {"sheet beside a cube", [] {
             repairwire::Mesh m = square(20);
             appendBox(m, 0, 0, 0, 5, 5, 5);
             return m;
         }()},
        {"steep triangle", [] {
             repairwire::Mesh m;
             // A flat strip and one triangle tilted 60 degrees from it.
             m.positions = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 15, 8.66f};
             m.indices = {0, 1, 2, 0, 2, 3, 3, 2, 4};
             return m;
         }()},
        {"too many triangles", [] {
             repairwire::Mesh m = square();
             m.indices.reserve(300006);
             while (m.indices.size() <= 300002)
                 m.indices.insert(m.indices.end(), {0, 1, 2});
             return m;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh out = box(3);
        const repairwire::Mesh before = out;
        Stats stats;
        stats.components = 7;
        EXPECT_EQ(rebuild(c.mesh, out, {}, stats), 0);
        EXPECT_TRUE(out == before) << "output untouched";
        EXPECT_EQ(stats.components, 0u);
    }
}

TEST(SheetRebuild, TwoSheetsAndAttributes)
{
    repairwire::Mesh m = square();
    repairwire::Mesh second = square(20);
    // The second sheet faces -z.
    m.positions.insert(m.positions.end(), second.positions.begin(), second.positions.end());
    m.indices.insert(m.indices.end(), {4, 6, 5, 4, 7, 6});
    // An isolated vertex no face uses.
    m.positions.insert(m.positions.end(), {50, 50, 50});
    for (std::size_t k = 0; k < m.indices.size(); ++k) {
        m.cornerUvs.insert(m.cornerUvs.end(), {static_cast<float>(k), static_cast<float>(k) + 0.5f});
        m.cornerColors.insert(m.cornerColors.end(), {static_cast<float>(k) / 16, 0, 0, 1});
    }
    m.faceMaterials = {0, 0, 1, 1};
    m.materials.resize(2);

    repairwire::Mesh out;
    Stats stats;
    ASSERT_EQ(rebuild(m, out, {}, stats), 1);
    EXPECT_EQ(stats.components, 2u);
    EXPECT_EQ(out.triangleCount(), 24u);
    EXPECT_EQ(out.vertexCount(), 18u);
    // The isolated vertex: two coinciding copies.
    EXPECT_EQ(out.positions[3 * 16 + 2], 50.0f);
    EXPECT_EQ(out.positions[3 * 17 + 2], 50.0f);
    // Top of face 1 and its bottom carry the source corners 0,1,2 and 0,2,1.
    const auto uv = [&](std::size_t face, int corner) { return out.cornerUvs[2 * (3 * face + corner)]; };
    EXPECT_EQ(uv(2, 0), 3.0f);
    EXPECT_EQ(uv(2, 1), 4.0f);
    EXPECT_EQ(uv(3, 1), 5.0f); // bottom: corner 2 second
    EXPECT_EQ(out.faceMaterials[0], 0u);
    EXPECT_EQ(out.faceMaterials[4], 1u);
    // The second sheet is offset along -z: its top copy lies below.
    EXPECT_LT(out.positions[3 * 8 + 2], 0.0f);
    EXPECT_TRUE(graph::meshshells::Mesh(out.positions, out.indices, true).valid);
    // Every wall corner repeats corners of its source face.
    for (std::size_t k = 0; k < out.indices.size(); ++k)
        EXPECT_LT(out.cornerColors[4 * k], 1.0f);
}

TEST(SheetRebuild, StopsWhenAsked)
{
    repairwire::Mesh out = box(3);
    const repairwire::Mesh before = out;
    Stats stats;
    EXPECT_EQ(rebuild(square(), out, [](double f) { return f < 0.5; }, stats), 2);
    EXPECT_TRUE(out == before);
}

} // namespace
