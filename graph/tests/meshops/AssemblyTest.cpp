#include <gtest/gtest.h>

#include "MeshopsFixtures.h"
#include "bramesh/SlcParser.h"
#include "graph/AssemblyGeometryCache.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"
#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

namespace graph {
namespace {

using namespace meshopstest;

class Assemblies : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MeshBoolean::init("")); }

    // A cube part of the shared assembly, placed at x.
    std::shared_ptr<MeshModel> part(const char* name, float x, float edge = 2.0f, int priority = 0,
                                    bool textured = false)
    {
        auto mesh = cube(edge);
        if (textured) {
            mesh->colors() = {0xff0000ffu};
            mesh->subMeshes()[0]->colorIndices().assign(mesh->subMeshes()[0]->facets().size(), 0);
            mesh->subMeshes()[0]->setColorMode(ColorMode::PerCorner);
        }
        auto model = std::make_shared<MeshModel>(mesh);
        model->setFileName(name);
        model->setInitMatrix(translation(x, 0, 0));
        model->setModelGroup(group);
        model->setModelAssembled(ModelAssembledAttr::Assembled);
        model->setAssemblyPartPriority(priority);
        model->setColorMode(textured ? ColorMode::PerCorner : ColorMode::Uniform, false);
        return model;
    }

    static double volume(const std::shared_ptr<RenderMesh>& mesh)
    {
        MeshBoolean job;
        job.addMesh({mesh, bramesh::Matrix4::identity}, BooleanChannelFirst);
        job.doBoolean(BooleanUnion);
        return job.resultVolume();
    }

    std::shared_ptr<ModelGroup> group = std::make_shared<ModelGroup>("assembly", 1);
};

TEST_F(Assemblies, PriorityDecidesWhoKeepsTheSharedVolume)
{
    struct Case
    {
        const char* name;
        int priorityA, priorityB;
        bool texturedA, texturedB;
        const char* cut; // the part that loses the shared volume
    };
    const Case cases[] = {
        {"textured beats single colour", 0, 0, false, true, "a"},
        {"priority 1 beats priority 2", 2, 1, false, false, "a"},
        {"priority 1 beats a textured part", 0, 1, true, false, "a"},
        {"priority 1 beats priority 0", 1, 0, false, false, "b"},
        {"first listed wins without priorities", 0, 0, false, false, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = part("a", 0.0f, 2.0f, c.priorityA, c.texturedA);
        auto b = part("b", 1.0f, 2.0f, c.priorityB, c.texturedB);
        const AssemblyMeshes result = resolveAssemblyMeshes({a, b});
        ASSERT_EQ(result.size(), 1u);
        const auto& loser = std::string(c.cut) == "a" ? a : b;
        ASSERT_EQ(result.begin()->first, loser);
        ASSERT_TRUE(result.begin()->second);
        EXPECT_NEAR(volume(result.begin()->second), 4.0, 1e-5); // 8 minus the shared 4
        // In the part's own coordinates: the cut side moved by one unit.
        const auto box = result.begin()->second->boundingBox();
        EXPECT_FLOAT_EQ(box.getSize().x, 1.0f);
    }
}

TEST_F(Assemblies, EdgeCases)
{
    {
        // Boxes touching on one face: nothing to cut.
        auto a = part("a", 0.0f);
        auto b = part("b", 2.0f);
        EXPECT_TRUE(resolveAssemblyMeshes({a, b}).empty());
    }
    {
        // Wholly inside a higher part: nothing remains.
        auto big = part("big", 0.0f, 4.0f, 1);
        auto small = part("small", 1.0f, 1.0f, 2);
        const auto result = resolveAssemblyMeshes({small, big});
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result.begin()->first, small);
        EXPECT_EQ(result.begin()->second, nullptr);
    }
    {
        // Three parts: the lowest is cut by both higher ones with their uncut meshes.
        auto p1 = part("p1", 0.0f, 2.0f, 1);
        auto p2 = part("p2", 1.0f, 2.0f, 2);
        auto p3 = part("p3", 1.5f, 2.0f, 3);
        const auto result = resolveAssemblyMeshes({p3, p2, p1});
        ASSERT_EQ(result.size(), 2u);
        EXPECT_NEAR(volume(result.at(p2)), 4.0, 1e-5);
        EXPECT_NEAR(volume(result.at(p3)), 0.5 * 4.0, 1e-5); // only x from 3 to 3.5 survives
    }
    {
        // One part and models without a group: nothing.
        auto lone = part("lone", 0.0f);
        auto free = std::make_shared<MeshModel>(cube(2.0f));
        EXPECT_TRUE(resolveAssemblyMeshes({lone, free}).empty());
    }
}

// The box of what is left after a cut follows the part's turn or mirror,
// so the later, higher parts still cut it: a 2 mm cube overlapped by 0.5 mm
// on each side keeps 4 mm^3 however it is placed.
TEST_F(Assemblies, TurnedOrMirroredPartIsCutByEveryHigherPart)
{
    auto placed = [](std::initializer_list<float> rows) {
        bramesh::Matrix4 m = bramesh::Matrix4::identity;
        auto v = rows.begin();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m[r][c] = *v++;
        return m;
    };
    struct Case
    {
        const char* name;
        bramesh::Matrix4 matrix; // puts the cube onto [0, 2]^3
    };
    const Case cases[] = {
        {"unturned", bramesh::Matrix4::identity},
        {"180 degrees about z", placed({-1, 0, 0, 2, 0, -1, 0, 2, 0, 0, 1, 0})},
        {"90 degrees about z", placed({0, -1, 0, 2, 1, 0, 0, 0, 0, 0, 1, 0})},
        {"mirrored in x", placed({-1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0})},
        {"mirrored in y", placed({1, 0, 0, 0, 0, -1, 0, 2, 0, 0, 1, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto left = part("left", -1.5f, 2.0f, 1);
        auto right = part("right", 1.5f, 2.0f, 2);
        auto middle = part("middle", 0.0f, 2.0f, 3);
        middle->setInitMatrix(c.matrix);
        const auto result = resolveAssemblyMeshes({middle, left, right});
        ASSERT_EQ(result.size(), 1u);
        ASSERT_TRUE(result.at(middle));
        EXPECT_NEAR(volume(result.at(middle)), 4.0, 1e-5);
    }
}

TEST_F(Assemblies, FailedCutNamesThePart)
{
    auto a = part("a.stl", 0.0f);
    auto b = part("b.stl", 1.0f);
    b->getModelMesh()->subMeshes()[0]->facets().resize(33); // open: no Boolean on it
    try {
        resolveAssemblyMeshes({a, b});
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to resolve assembly overlap for b.stl");
    }
}

TEST_F(Assemblies, PrintJobContoursComeFromTheResolvedParts)
{
    auto a = part("a", 0.0f);
    auto b = part("b", 1.0f);
    auto out = std::make_shared<bramesh::slc_data_t>();
    PrxParam param;
    PrxParser(nullptr, nullptr).getSliceData(out, param, {a, b}, 0.5f, true);
    ASSERT_EQ(out->layers.size(), 4u);
    for (const auto& layer : out->layers) {
        // b keeps only x 2..3: the contours cover 2 x 2 plus 1 x 2.
        ASSERT_EQ(layer.size(), 2u);
        double area = 0;
        for (const auto& contour : layer) {
            double twice = 0;
            for (std::size_t i = 0; i + 1 < contour.size(); ++i)
                twice += double(contour[i].x) * contour[i + 1].y - double(contour[i + 1].x) * contour[i].y;
            area += std::abs(twice) / 2;
        }
        EXPECT_NEAR(area, 6.0, 1e-3);
    }
}

} // namespace
} // namespace graph
