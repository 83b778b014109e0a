// Size checks over printable units and the information records.

#include <memory>

#include "ModelManagerImpl.h"
#include "TestScene.h"
#include "bramesh/SlcParser.h"
#include "graph/GraphFactory.h"
#include "graph/ModelGroup.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcModel.h"

namespace graph::test {
namespace {

// Builds boxes of known size in the test scene and compares the manager's size checks, information
// records and sums with values worked out by hand. Tests call the manager through its interface,
// and the size checks take no model, so a box must be in the scene before they run. GoogleTest
// makes a new fixture for each test, so no manager is carried over from one to the next.
class ModelInfoTest : public SceneTest
{
protected:
    std::shared_ptr<MeshModel> addBox(const bramesh::Vector3& size, bool toScene = true)
    {
        auto model = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(size.x, size.y, size.z));
        if (toScene)
            scene()->addModel(model, false);
        return model;
    }

    // Gives each member the same group and the assembled flag. The members must already be in the
    // scene, as only addBox puts them there.
    std::shared_ptr<ModelGroup> assemble(const std::vector<std::shared_ptr<MeshModel>>& members)
    {
        auto g = std::make_shared<ModelGroup>("Group", 0);
        for (const auto& m : members) {
            m->setModelGroup(g);
            m->setModelAssembled(ModelAssembledAttr::Assembled);
        }
        return g;
    }

    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
};

TEST_F(ModelInfoTest, SizeLimitsOfOneModel)
{
    struct Case
    {
        float thickness;
        bool invalid;
        bool error;
    };
    const Case cases[] = {
        {1.40f, true, false},
        {0.70f, true, true},
        {1.402f, false, false},
        {0.701f, true, true},
        {0.75f, true, false},
    };
    // The scene is emptied for each row, or a thin box from an earlier row would still count. The
    // rows place the invalid limit between 1.40 and 1.402 and the error limit between 0.701 and
    // 0.75, so 0.75 is invalid but not yet an error.
    for (const Case& c : cases) {
        scene()->clearModel();
        addBox({10.0f, 10.0f, c.thickness});
        EXPECT_EQ(mgr->invalidModelSize(false), c.invalid) << c.thickness;
        EXPECT_EQ(mgr->errorModelSize(false), c.error) << c.thickness;
    }
}

TEST_F(ModelInfoTest, AssembledModelsAreMeasuredTogether)
{
    // Two plates of 1 mm that together span 20 mm each way.
    auto a = addBox({20.0f, 20.0f, 1.0f});
    auto b = addBox({1.0f, 20.0f, 20.0f});
    b->translate({10.0f, 0.0f, 0.0f});
    // Measured alone, each plate has a side of 1, which is under the invalid limit but over the
    // error limit.
    EXPECT_TRUE(mgr->invalidModelSize(false));
    EXPECT_FALSE(mgr->errorModelSize(false));
    assemble({a, b});
    EXPECT_FALSE(mgr->invalidModelSize(false));
    EXPECT_FALSE(mgr->errorModelSize(false));
}

TEST_F(ModelInfoTest, PickedChecksWithNothingPicked)
{
    // A thickness of 0.5 fails the check over the scene, so the two false results come from the
    // empty pick set and not from the box.
    addBox({10.0f, 10.0f, 0.5f});
    EXPECT_TRUE(mgr->errorModelSize(false));
    EXPECT_FALSE(mgr->errorModelSize(true));
    EXPECT_FALSE(mgr->invalidModelSize(true));
}

TEST_F(ModelInfoTest, MeshModelInfo)
{
    auto m = addBox({10.0f, 20.0f, 30.0f});
    m->setName("box.stl");
    ModelInfo info;
    // With false as the last argument, area and volume stay at 0; the second call, with true,
    // fills them in the same record.
    mgr->getModelInfo(m, info, false);
    EXPECT_EQ(info.name, "box.stl");
    EXPECT_EQ(info.type, "mesh");
    // A box has 6 sides of 2 triangles each, hence 12.
    EXPECT_EQ(info.facetCount, 12);
    EXPECT_EQ(info.vertexCount, static_cast<int>(m->getModelMesh()->vertices().size()));
    EXPECT_EQ(info.area, 0.0f);
    EXPECT_EQ(info.volume, 0.0f);
    expectVecNear(info.aabb.getSize(), {10.0f, 20.0f, 30.0f}, 1e-4f);
    expectVecNear(info.scale, {1.0f, 1.0f, 1.0f});
    mgr->getModelInfo(m, info, true);
    EXPECT_NEAR(info.area, 2 * (200.0f + 600.0f + 300.0f), 0.05f);
    EXPECT_NEAR(info.volume, 6000.0f, 0.5f);
}

TEST_F(ModelInfoTest, ContourModelInfoKeepsMeshFields)
{
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->thickness = 0.1f;
    data->layers.resize(7);
    auto slc = std::make_shared<SlcModel>();
    slc->setData(std::make_shared<RenderSlcData>(data));
    ModelInfo info;
    // Marker values that a contour model must leave alone, since it has no mesh to count.
    info.vertexCount = 5;
    info.facetCount = 6;
    info.area = 7.0f;
    mgr->getModelInfo(slc, info, false);
    EXPECT_EQ(info.type, "slc");
    EXPECT_EQ(info.vertexCount, 5);
    EXPECT_EQ(info.facetCount, 6);
    EXPECT_EQ(info.area, 7.0f);
    EXPECT_FLOAT_EQ(info.layerThickness, 0.1f);
    EXPECT_EQ(info.layerCount, 7);

    // Starting at -1 shows that the call writes the 0 itself.
    int facets = -1;
    EXPECT_TRUE(mgr->getModelsTriCnt({slc}, facets));
    EXPECT_EQ(facets, 0);
    ModelPtr asModel = slc;
    EXPECT_EQ(mgr->getFacetArea(asModel, 0), 0.0f);
}

TEST_F(ModelInfoTest, SumsOverModels)
{
    auto a = addBox({10.0f, 10.0f, 10.0f});
    auto b = addBox({10.0f, 10.0f, 10.0f});
    b->translate({30.0f, 0.0f, 0.0f});
    int facets = 0, vertices = 0;
    float area = 0;
    EXPECT_TRUE(mgr->getModelsInfo({a, b}, facets, vertices, area));
    EXPECT_EQ(facets, 24);
    EXPECT_NEAR(area, 1200.0f, 0.1f);
    ModelsInfo sums;
    mgr->getModelsInfo({a, b}, sums);
    EXPECT_EQ(sums.modelCount, 2u);
    EXPECT_EQ(sums.countSum, 2);
    EXPECT_EQ(sums.facetCount, 24);
    EXPECT_NEAR(sums.volume, 2000.0f, 0.5f);
    // The cubes are 10 wide and 30 apart, so together they span 30 + 10 = 40.
    EXPECT_NEAR(sums.aabb.getSize().x, 40.0f, 1e-3f);
    ModelPtr asModel = a;
    // One facet is half of a 10 by 10 side, hence 50.
    EXPECT_NEAR(mgr->getFacetArea(asModel, 0), 50.0f, 1e-3f);
}

} // namespace
} // namespace graph::test
