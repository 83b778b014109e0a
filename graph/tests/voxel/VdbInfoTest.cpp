// Voxel groups of a job: copies share a group with offsets, anything that
// changes the voxels opens a new one.
#include "TestApp.h"

#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

#include "graph/BaseFrame.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"

#include "bramesh/SlcParser.h"
#include "common/ConfigParser.h"

#include <gtest/gtest.h>

using namespace graph;

namespace {

// A box from the origin to (sx, sy, sz). Vertices 0 to 3 are the bottom corners, 4 to 7 the top
// ones, and the twelve triangles are wound so that their normals point outwards.
std::shared_ptr<RenderMesh> box(float sx, float sy, float sz)
{
    auto mesh = std::make_shared<RenderMesh>();
    mesh->vertices() = {{0, 0, 0}, {sx, 0, 0}, {sx, sy, 0}, {0, sy, 0}, {0, 0, sz}, {sx, 0, sz}, {sx, sy, sz}, {0, sy, sz}};
    auto sub = mesh->createSubMesh();
    sub->facets() = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                     1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    sub->setColorMode(ColorMode::Uniform);
    mesh->updateBoundingBox();
    return mesh;
}

// Gives each test a known scene and job settings, with one mesh shared by the copies.
class VdbInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        Scene* scene = Singleton<Scene>::getInstance();
        // The scene is one object for the whole process, so models, scale and build plate left by
        // an earlier test are replaced here.
        scene->clearModel();
        scene->setScaleRatio(bramesh::Vector3(1, 1, 1));
        // The build plate supplies the channel compensation that shifts the group transform in y.
        // One test removes the plate to see the shift disappear.
        scene->setFrame(new BaseFrame(MachineType::Standard, {180, 120, 100}, NozzleArea{}, 17.574f, 17.574f, 7, scene));
        Ambrine::ConfigParser().set_default(m_param.sliceConfig);
        // Scaling, contour compensation and white-to-transparent each change the expected numbers,
        // so they start switched off and a test turns on just the one it examines.
        m_param.sliceConfig.size.enable = false;
        m_param.sliceConfig.ContourCompensate.enable = false;
        m_param.sliceConfig.color.isWhiteToTransparent = false;
        m_mesh = box(20, 10, 5);
    }

    // The models hold the same mesh object, colour index 3 and infill index 1. They differ in
    // their translation alone, which is the condition for sharing a group.
    std::shared_ptr<MeshModel> copyAt(float x, float y)
    {
        auto m = std::make_shared<MeshModel>(m_mesh);
        m->setColor(Color(1, 0, 0, 1), 3);
        m->setInfillColorIndex(1);
        m->translate(bramesh::Vector3(x, y, 0));
        return m;
    }

    PrxParam m_param;
    std::shared_ptr<RenderMesh> m_mesh;
};

TEST_F(VdbInfoTest, CopiesShareOneGroupWithOffsets)
{
    auto a = copyAt(0, 0), b = copyAt(30, 0), c = copyAt(0, -40);
    a->setFileName("/models/part.stl");
    PrxParser parser;
    parser.getVdbInfo(m_param, {a, b, c});
    const VdbInfo& info = m_param.vdbInfo;
    ASSERT_EQ(info.groupCount, 1);
    ASSERT_EQ(info.offsets.size(), 1u);
    ASSERT_EQ(info.offsets[0].size(), 3u);
    // Offsets come out of float matrix arithmetic, so they are compared within 1e-4 per axis.
    const auto near = [](const bramesh::Vector3& v, float x, float y, float z) {
        return std::abs(v.x - x) < 1e-4f && std::abs(v.y - y) < 1e-4f && std::abs(v.z - z) < 1e-4f;
    };
    EXPECT_TRUE(near(info.offsets[0][0], 0, 0, 0));
    // Offsets are measured from the first model of the group, which therefore has offset zero
    // itself.
    EXPECT_TRUE(near(info.offsets[0][1], 30, 0, 0));
    EXPECT_TRUE(near(info.offsets[0][2], 0, -40, 0));
    EXPECT_EQ(info.names, (std::vector<std::string>{"/models/part.stl"}));
    EXPECT_EQ(info.infillColorIndices, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(info.surfaceColorIndices, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(info.transparentEffects, (std::vector<bool>{false}));
    ASSERT_EQ(info.storages.size(), 1u);
    // Eight corners of three floats. The geometry is stored once for the group, however many
    // copies it has.
    EXPECT_EQ(info.storages[0].positions.size(), 24u);
    EXPECT_EQ(info.storages[0].subMeshes.size(), 1u);

    // The transform: the first model's full matrix, moved by half the
    // channel compensation along y.
    const float t = 0.5f * Singleton<Scene>::getInstance()->getChannelCompensate();
    // Were the shift zero, the matrix comparison below would pass without testing it.
    EXPECT_NE(t, 0.0f);
    const bramesh::Matrix4 f = a->fullTransformedMatrix();
    const bramesh::Matrix4& m = info.matrices[0];
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(m[r][col], f[r][col] + (r == 1 && col == 3 ? t : 0.0f), 1e-5f) << r << "," << col;

    // Scaled jobs scale both the transform and the offsets.
    m_param.sliceConfig.size.enable = true;
    m_param.sliceConfig.size.scaleX = 2.0f;
    m_param.sliceConfig.size.scaleY = 0.5f;
    m_param.sliceConfig.size.scaleZ = 1.0f;
    // The same parser and job are used again, and the second call replaces the first result.
    // Offset 30 becomes 30 * 2 = 60 and -40 becomes -40 * 0.5 = -20.
    parser.getVdbInfo(m_param, {a, b, c});
    EXPECT_TRUE(near(m_param.vdbInfo.offsets[0][1], 60, 0, 0));
    EXPECT_TRUE(near(m_param.vdbInfo.offsets[0][2], 0, -20, 0));
    EXPECT_NEAR(m_param.vdbInfo.matrices[0][0][0], 2.0f, 1e-6f);
    EXPECT_NEAR(m_param.vdbInfo.matrices[0][1][1], 0.5f, 1e-6f);
}

TEST_F(VdbInfoTest, WhatSplitsGroups)
{
    PrxParser parser;
    // A copy turned about z is voxelised on its own.
    auto a = copyAt(0, 0), b = copyAt(40, 0);
    // A quarter turn. A group keeps one matrix and a list of translations, so a turned copy cannot
    // be described by an offset.
    b->rotate(bramesh::Vector3(0, 0, 1), 1.5707964f, RotatePolicy::ModelCenter, bramesh::Vector3(0, 0, 0));
    parser.getVdbInfo(m_param, {a, b});
    EXPECT_EQ(m_param.vdbInfo.groupCount, 2);

    // Other colours, another group.
    auto c = copyAt(40, 0);
    c->setColor(Color(0, 0, 1, 1), 4);
    parser.getVdbInfo(m_param, {a, c});
    EXPECT_EQ(m_param.vdbInfo.groupCount, 2);
    EXPECT_EQ(m_param.vdbInfo.surfaceColorIndices, (std::vector<std::int32_t>{3, 4}));

    // Parts of an assembly stand alone even with equal meshes.
    auto group = std::make_shared<ModelGroup>("assembly", 0);
    auto p = copyAt(0, 0), q = copyAt(30, 0);
    for (auto& part : {p, q}) {
        // The parts use one mesh and the same colours, and would otherwise share a group as the
        // plain copies do.
        part->setModelGroup(group);
        part->setModelAssembled(ModelAssembledAttr::Assembled);
    }
    parser.getVdbInfo(m_param, {p, q});
    EXPECT_EQ(m_param.vdbInfo.groupCount, 2);
    for (const auto& offsets : m_param.vdbInfo.offsets)
        EXPECT_EQ(offsets.size(), 1u);
}

TEST_F(VdbInfoTest, PolishingSplitsCopies)
{
    // A translucent shell of a group around one copy puts that copy in the
    // polishing set; its twin outside the shell is not.
    auto group = std::make_shared<ModelGroup>("set", 0);
    // After the move the shell spans -10 to 50 in x and y and 0 to 30 in z. The first copy, 20 x
    // 10 x 5 at the origin, lies inside it, while the second starts at x = 100.
    auto shell = std::make_shared<MeshModel>(box(60, 60, 30));
    shell->setColor(Color(1, 1, 1, 0.5f), 0);
    shell->translate(bramesh::Vector3(-10, -10, 0));
    auto inside = copyAt(0, 0), outside = copyAt(100, 0);
    for (auto& m : std::vector<std::shared_ptr<Model>>{shell, inside, outside})
        m->setModelGroup(group);
    PrxParser parser;
    parser.getVdbInfo(m_param, {inside, outside});
    // The shell belongs to the model group but is not in the list passed here, so it has no effect
    // and the copies stay together.
    EXPECT_EQ(m_param.vdbInfo.groupCount, 1);
    parser.getVdbInfo(m_param, {shell, inside, outside});
    // The shell, the polished copy and the unpolished copy each form a group.
    EXPECT_EQ(m_param.vdbInfo.groupCount, 3);
}

TEST_F(VdbInfoTest, ColourSettingsOfAGroup)
{
    auto a = copyAt(0, 0);
    a->setInfillColorIndex(2);
    // Different box sizes keep the three models in separate groups, so each position in the lists
    // below belongs to one model.
    auto textured = std::make_shared<MeshModel>(box(5, 5, 5));
    textured->setColorMode(ColorMode::Texture, false);
    textured->setInfillColorIndex(3);
    auto noIndex = std::make_shared<MeshModel>(box(6, 5, 5));
    noIndex->setColor(Color(0, 1, 0, 1), 0);
    PrxParser parser;
    parser.getVdbInfo(m_param, {a, textured, noIndex});
    ASSERT_EQ(m_param.vdbInfo.groupCount, 3);
    // The third model has no infill index set and gets 6. Surface index 0 on the third model and
    // the textured model without an index both come out as 1.
    EXPECT_EQ(m_param.vdbInfo.infillColorIndices, (std::vector<std::int32_t>{2, 3, 6}));
    EXPECT_EQ(m_param.vdbInfo.surfaceColorIndices, (std::vector<std::int32_t>{3, 1, 1}));

    m_param.sliceConfig.color.isWhiteToTransparent = true;
    parser.getVdbInfo(m_param, {a, textured, noIndex});
    // With white-to-transparent on, 7 replaces the infill index of each group, even where a model
    // has its own.
    EXPECT_EQ(m_param.vdbInfo.infillColorIndices, (std::vector<std::int32_t>{7, 7, 7}));
}

TEST_F(VdbInfoTest, ContourCompensation)
{
    struct Case {
        const char* name;
        float width;
        float add;
        float factor;
    };
    // The factor is (width + add) / width: (20 + 0.2) / 20 = 1.01. Adding -25 to 20 would give a
    // negative size, and a width of 0 a division by zero; both fall back to 1.
    const Case cases[] = {
        {"0.2 mm on 20 mm", 20.0f, 0.2f, 1.01f},
        {"shrinking past zero", 20.0f, -25.0f, 1.0f},
        {"flat in x", 0.0f, 0.2f, 1.0f},
    };
    m_param.sliceConfig.ContourCompensate.enable = true;
    m_param.sliceConfig.ContourCompensate.y = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_param.sliceConfig.ContourCompensate.x = c.add;
        auto m = std::make_shared<MeshModel>(box(c.width, 10, 5));
        PrxParser parser;
        parser.getVdbInfo(m_param, {m});
        ASSERT_EQ(m_param.vdbInfo.groupCount, 1);
        EXPECT_NEAR(m_param.vdbInfo.matrices[0][0][0], c.factor, 1e-6f);
        // A bad factor would also spoil the translation, where a NaN or infinity shows up.
        EXPECT_TRUE(std::isfinite(m_param.vdbInfo.matrices[0][0][3]));
    }
}

TEST_F(VdbInfoTest, SliceContourModelsMakeNoGroups)
{
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->minZ = 0.0f;
    data->thickness = 0.1f;
    data->layers = {{{{0, 0}, {4, 0}, {4, 4}, {0, 0}}}};
    auto slc = std::make_shared<SlcModel>();
    slc->setData(std::make_shared<RenderSlcData>(data));
    PrxParser parser;
    // Old values are planted so that the empty result proves the call clears the job's group data,
    // even when it finds no mesh to add.
    m_param.vdbInfo.groupCount = 4;
    m_param.vdbInfo.names = {"stale"};
    parser.getVdbInfo(m_param, {slc});
    EXPECT_EQ(m_param.vdbInfo.groupCount, 0);
    EXPECT_TRUE(m_param.vdbInfo.names.empty());
    EXPECT_TRUE(m_param.vdbInfo.storages.empty());
    EXPECT_TRUE(m_param.vdbInfo.offsets.empty());
}

TEST_F(VdbInfoTest, WithoutABuildPlateTheTransformHasNoShift)
{
    Scene* scene = Singleton<Scene>::getInstance();
    // This undoes the plate from SetUp. Without one the compensation counts as zero and the matrix
    // keeps the model's own y translation.
    scene->setFrame(nullptr);
    auto a = copyAt(0, 0);
    PrxParser parser;
    parser.getVdbInfo(m_param, {a});
    const bramesh::Matrix4 f = a->fullTransformedMatrix();
    EXPECT_NEAR(m_param.vdbInfo.matrices[0][1][3], f[1][3], 1e-6f);
}

} // namespace
