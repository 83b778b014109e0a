/*
 * Checks sliced models built from small nested squares whose areas, boxes and hit points can be
 * worked out by hand. The helpers build layers of contours, wrap them in RenderSlcData and hand
 * that to a SlcModel. The tests then compare volume, point containment, polygon grouping, ray
 * picking and data comparison with those known numbers. Contour direction and contour order both
 * matter: clockwise squares act as holes, and the grouping test refers to contours by their
 * position in the layer.
 */
#include <gtest/gtest.h>

#include "TestScene.h"
#include "bramesh/SlcParser.h"
#include "graph/PublicFunc.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcModel.h"

namespace graph::test {
namespace {

// Gives a closed contour of five points, the first repeated at the end. Clockwise marks a hole:
// square(3, 3, 4, true) runs (3,7), (7,7), (7,3), (3,3), (3,7).
bramesh::SlcContour square(float x0, float y0, float size, bool clockwise)
{
    bramesh::SlcContour c = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    if (clockwise)
        std::reverse(c.begin(), c.end());
    // Closing comes after the reversal so that the repeated point is the first one in either
    // direction.
    c.push_back(c.front());
    return c;
}

// Layers of an outer 10 x 10 square with a 4 x 4 hole, the hole holding a
// 2 x 2 island.
std::shared_ptr<bramesh::slc_data_t> ringWithIsland(int layers)
{
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->minZ = 0.5f;
    data->thickness = 0.1f;
    // The hole is listed before the outer on purpose: index 0 is the hole, 1 the outer and 2 the
    // island, so grouping cannot lean on outers coming first.
    for (int i = 0; i < layers; ++i)
        data->layers.push_back({square(3, 3, 4, true), square(0, 0, 10, false), square(4, 4, 2, false)});
    return data;
}

std::shared_ptr<SlcModel> slcModel(const std::shared_ptr<bramesh::slc_data_t>& data)
{
    auto model = std::make_shared<SlcModel>();
    model->setData(std::make_shared<RenderSlcData>(data));
    return model;
}

class SlcModelTest : public SceneTest
{
};

TEST_F(SlcModelTest, VolumeSubtractsHoles)
{
    // One layer of 10 x 10 at thickness 0.1 gives 100 * 0.1 = 10. The callback gets the vector
    // back through its untyped pointer and is called once, with 0.
    auto single = std::make_shared<bramesh::slc_data_t>();
    single->thickness = 0.1f;
    single->layers.push_back({square(0, 0, 10, false)});
    auto model = slcModel(single);
    std::vector<int> progress;
    EXPECT_NEAR(model->getVolume([](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); }, &progress),
                10.0f, 1e-4f);
    EXPECT_EQ(progress, std::vector<int>{0});

    auto ring = slcModel(ringWithIsland(3));
    // Per layer the net area is 100 - 16 + 4 = 88, so three layers give 26.4. A null progress
    // callback is accepted.
    EXPECT_NEAR(ring->getVolume(nullptr, nullptr), (100 - 16 + 4) * 0.1f * 3, 1e-3f);
}

// At (5, 5) the point lies in two outers and one hole, so it counts as inside; at (3.5, 3.5) one
// outer and one hole cancel out.
TEST_F(SlcModelTest, PointInsideCountsOutersAgainstHoles)
{
    auto model = slcModel(ringWithIsland(1));
    EXPECT_TRUE(model->isPointInPolygons({1, 1}, 0));   // between outer and hole
    EXPECT_FALSE(model->isPointInPolygons({3.5f, 3.5f}, 0)); // in the hole
    EXPECT_TRUE(model->isPointInPolygons({5, 5}, 0));   // on the island
    EXPECT_FALSE(model->isPointInPolygons({5, 5}, 1));  // no such layer
}

TEST_F(SlcModelTest, PolygonTreesAndBoxes)
{
    auto data = ringWithIsland(2);
    RenderSlcData render(data);
    EXPECT_EQ(render.box().min, bramesh::Vector3(0, 0, 0.5f));
    // Two layers of 0.1 above minZ 0.5 put the top at 0.7.
    EXPECT_NEAR(render.box().max.z, 0.7f, 1e-6f);
    const auto& layer = render.layerPolygons()[0];
    // Outer (index 1) holds the hole (index 0); the hole's group holds the island.
    ASSERT_EQ(layer.polygons.size(), 2u);
    // The index of a loop is the position of its contour in the source layer, and 2 is the island.
    ASSERT_EQ(layer.polygons[0].loops.size(), 1u);
    EXPECT_EQ(layer.polygons[0].loops[0].index, 2);
    ASSERT_EQ(layer.polygons[1].loops.size(), 2u);
    EXPECT_EQ(layer.polygons[1].loops[0].index, 0);
    EXPECT_EQ(layer.polygons[1].loops[1].index, 1);
    EXPECT_EQ(layer.box.maxX, 10.0f);

    auto model = slcModel(data);
    EXPECT_EQ(model->aabb().min, render.box().min); // untransformed right after setData
    model->translate({5, 0, 1});
    EXPECT_EQ(model->aabb().min, bramesh::Vector3(5, 0, 1.5f));
}

TEST_F(SlcModelTest, PicksAcrossLayers)
{
    auto model = slcModel(ringWithIsland(10));
    scene()->addModel(model, false);
    PickInfo info;
    // Ten layers fill z 0.5 to 1.5, but the hit is at 1.4, the height at which the last layer
    // starts.
    ASSERT_TRUE(model->pointPick(info, bramesh::Ray({1, 1, 10}, {0, 0, -1}), FixMode::None));
    EXPECT_NEAR(info.hitPoint.z, 0.5f + 9 * 0.1f, 1e-5f);
    EXPECT_EQ(info.hitNormal, bramesh::Vector3(0, 0, 1));
    EXPECT_FALSE(model->pointPick(info, bramesh::Ray({1, 1, 10}, {1, 0, 0}), FixMode::None)); // parallel
    EXPECT_FALSE(model->pointPick(info, bramesh::Ray({3.5f, 3.5f, 10}, {0, 0, -1}), FixMode::None)); // hole

    // Mirroring about the origin puts the layers below z = 0, so the ray now starts at z = -10 and
    // goes up.
    model->mirror(AxisType::Z, bramesh::Vector3::zero);
    ASSERT_TRUE(model->pointPick(info, bramesh::Ray({1, 1, -10}, {0, 0, 1}), FixMode::None));
    // The model-space top face (+z) faces down after the mirror: the sign flips.
    EXPECT_EQ(info.hitNormal.z, -1.0f);
}

TEST_F(SlcModelTest, MissingDataAndLayersAreRejected)
{
    SlcModel model;
    EXPECT_THROW(model.setData(nullptr), std::invalid_argument);
    EXPECT_THROW(RenderSlcData(nullptr), std::invalid_argument);
    RenderSlcData data(ringWithIsland(1));
    LayerPolygon out;
    // Index 5 in data with one layer throws, while the intersection query below answers false for
    // layer 3.
    EXPECT_THROW(data.makeSortedLayerPolygon(out, 5), std::out_of_range);
    auto m = slcModel(ringWithIsland(1));
    double mv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int vp[4] = {0, 0, 10, 10};
    EXPECT_FALSE(m->isIntersectLayerAABB({0, 0}, {1, 1}, mv, mv, vp, AABB2f::empty(), 3));
}

TEST_F(SlcModelTest, SameContourDataComparesEveryPoint)
{
    using PF = PublicFunc;
    auto a = ringWithIsland(2);
    auto b = ringWithIsland(2);
    EXPECT_TRUE(PF::isSlcDataSame(a, b));
    // Moves one corner of the outer contour in the second layer from x = 10 to 10.5.
    b->layers[1][1][2].x += 0.5f; // a point between sampled positions
    EXPECT_FALSE(PF::isSlcDataSame(a, b));
    auto c = ringWithIsland(2);
    // Even a thickness difference of 2e-6 makes the data different.
    c->thickness += 2e-6f;
    EXPECT_FALSE(PF::isSlcDataSame(a, c));

    auto model = slcModel(a);
    scene()->addModel(model, false);
    // Equal content is enough for a match, and the pointer returned is the one the scene's model
    // already uses. A model and its duplicate count as one set of data.
    EXPECT_EQ(PF::getSameSlc(ringWithIsland(2)), a);
    EXPECT_EQ(PF::getSameSlc(b), nullptr);
    EXPECT_TRUE(PF::isSlcModel(model));
    EXPECT_EQ(PF::slcModelDatas({model, model->duplicate()}).size(), 1u);
}

} // namespace
} // namespace graph::test
