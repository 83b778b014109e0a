// Pack items from models, packing entries and result matrices, the 3D auto
// layout drivers and the projected area.

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "LayoutFixture.h"
#include <graph_model/ModelParsers.h>
#include "bramesh/Matrix3.h"
#include "graph/EditManagerImpl.h"
#include "graph/Simple3DObject.h"
#include "graph/SupportBoundary.h"
#include "graph/VoxelCollision.h"
#include "packing3D/PackItem.h"
#include "packing3D/Records.h"

namespace graph::test {
namespace {

// Collects progress percentages in the order they arrive. The callback is static so that it can be
// passed as a plain function pointer, and the user pointer must be the address of a Reports that
// outlives the run.
struct Reports
{
    std::vector<int> values;
    static void record(int percent, void* user) { static_cast<Reports*>(user)->values.push_back(percent); }
};

// Builds a counter-clockwise turn about Z with the translation in the last column, so a point is
// turned first and then moved. A turn of 90 degrees takes the +X side of a box to +Y, which the
// quarter-turn test relies on.
bramesh::Matrix4 turnZ(float degrees, const V3& at = V3(0, 0, 0))
{
    bramesh::Matrix3 r;
    r.fromAngleAxis(V3(0, 0, 1), degrees * 3.14159265f / 180.0f);
    bramesh::Matrix4 m(r);
    m[0][3] = at.x;
    m[1][3] = at.y;
    m[2][3] = at.z;
    return m;
}

// Gives the tests a one-lane layout of a 180 x 120 tray without scaling. The tray is centred on
// the origin, so it runs from -90 to 90 in x and from -60 to 60 in y.
class Layout3D : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        layout3 = std::make_unique<ModelLayout>(180.0f, 120.0f, 1, bramesh::Matrix4::identity);
    }
    std::unique_ptr<ModelLayout> layout3;
};

// Checks how a model list becomes packing entries. Entries are numbered by the first appearance of
// a model or group: with A and B grouped in the list A, C, B, entry 0 holds positions 0 and 2 and
// entry 1 holds C. A group with a single listed member, and parts taken apart from their group,
// stay entries of their own without a substitute box.
TEST(PackingGroups, GroupPackingModelsTable)
{
    auto mk = [] { return std::make_shared<MeshModel>(Simple3DObject::makeCuboid(1, 1, 1)); };
    struct Case
    {
        const char* name;
        int groupOf[4]; // -1 none; 0 or 1 group; 10 + g: taken apart part of group g
        int count;
        // The key is the entry number and the value holds the positions in the model list that the
        // entry stands for.
        std::map<int, std::vector<int>> groups;
        // Positions that went into a group box, listed group after group rather than sorted: two
        // interleaved groups give 0, 2, 1, 3.
        std::vector<int> merged;
        std::size_t boxes;
    };
    const std::vector<Case> cases = {
        {"three alone", {-1, -1, -1}, 3, {{0, {0}}, {1, {1}}, {2, {2}}}, {}, 0},
        {"A C B with A, B grouped", {0, -1, 0}, 3, {{0, {0, 2}}, {1, {1}}}, {0, 2}, 1},
        {"a group of one", {0, -1}, 2, {{0, {0}}, {1, {1}}}, {}, 0},
        {"taken apart parts", {10, 10}, 2, {{0, {0}}, {1, {1}}}, {}, 0},
        {"two groups", {1, 0, 1, 0}, 4, {{0, {0, 2}}, {1, {1, 3}}}, {0, 2, 1, 3}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New groups for each case, so that members added by an earlier row cannot change what a
        // later one sees.
        std::vector<std::shared_ptr<ModelGroup>> groups{std::make_shared<ModelGroup>("G0", 0),
                                                        std::make_shared<ModelGroup>("G1", 1)};
        ModelPtrs models;
        for (int k = 0; k < c.count; ++k) {
            auto m = mk();
            m->translate(V3(float(k) * 3, 0, 0));
            const int g = c.groupOf[k];
            // The remainder picks the group for both encodings: 0 and 10 both mean group 0, and
            // the test against 10 below decides whether the part also counts as taken apart.
            if (g >= 0)
                m->setModelGroup(groups[g % 10]);
            if (g >= 10)
                m->setModelAssembled(ModelAssembledAttr::Disassembled);
            models.push_back(m);
        }
        // The expected entries are the same for both values of the flag.
        for (bool flag : {false, true}) {
            std::map<int, packingModelAttr> items;
            std::map<int, std::vector<int>> groupIndex;
            std::vector<int> merged;
            ModelPtrs boxes;
            PublicFunc::getGroupPackingModels(items, models, groupIndex, merged, boxes, flag);
            EXPECT_EQ(groupIndex, c.groups);
            EXPECT_EQ(merged, c.merged);
            ASSERT_EQ(boxes.size(), c.boxes);
            ASSERT_EQ(items.size(), c.groups.size());
            for (const auto& [n, positions] : c.groups) {
                EXPECT_EQ(items[n].matrix, bramesh::Matrix4::identity);
                // An entry for one model carries that model itself; an entry for several carries
                // one of the substitute boxes.
                if (positions.size() == 1)
                    EXPECT_EQ(items[n].model, models[positions[0]]);
                else
                    EXPECT_TRUE(std::find(boxes.begin(), boxes.end(), items[n].model) != boxes.end());
            }
        }
    }
    std::map<int, packingModelAttr> items;
    std::map<int, std::vector<int>> groupIndex;
    std::vector<int> merged;
    ModelPtrs boxes;
    PublicFunc::getGroupPackingModels(items, {}, groupIndex, merged, boxes, false);
    EXPECT_TRUE(items.empty() && groupIndex.empty());
}

// The first box is a flat area and the second a body: the result takes the overlap in x and y and
// keeps the body's height. In "overlap", x runs from max(0, 90) to min(100, 110) and y from max(0,
// -10) to min(100, 10), giving 90 to 100 and 0 to 10, with z still 0 to 5. No mesh is made where
// the overlap has no width or the body no height.
TEST(PackingGroups, IntersectBoxes)
{
    struct Case
    {
        const char* name;
        bramesh::AABB a, b;
        // Taken off each side in x and y but not in z: 10 to 30 with an inset of 1 becomes 11 to
        // 29, while 10 to 12 shrinks to nothing and gives null.
        float inset;
        bool made;
        bramesh::AABB expected;
    };
    const std::vector<Case> cases = {
        {"touch along an edge", {{0, 0, 0}, {10, 10, 0}}, {{10, 0, 0}, {20, 10, 5}}, 0, false, {}},
        {"apart", {{0, 0, 0}, {10, 10, 0}}, {{20, 0, 0}, {30, 10, 5}}, 0, false, {}},
        {"inside", {{0, 0, 0}, {100, 100, 0}}, {{10, 20, 2}, {30, 40, 7}}, 0, true, {{10, 20, 2}, {30, 40, 7}}},
        {"overlap", {{0, 0, 0}, {100, 100, 0}}, {{90, -10, 0}, {110, 10, 5}}, 0, true, {{90, 0, 0}, {100, 10, 5}}},
        {"flat b", {{0, 0, 0}, {100, 100, 0}}, {{10, 20, 2}, {30, 40, 2}}, 0, false, {}},
        {"inset", {{0, 0, 0}, {100, 100, 0}}, {{10, 20, 0}, {30, 40, 5}}, 1, true, {{11, 21, 0}, {29, 39, 5}}},
        {"inset eats it", {{0, 0, 0}, {100, 100, 0}}, {{10, 20, 0}, {12, 40, 5}}, 1, false, {}},
        {"truncated to 1/10000",
         {{0, 0, 0}, {100, 100, 0}},
         {{1.00007f, 2.00003f, 0}, {3, 4, 1}},
         0,
         true,
         {{1.0000f, 2.0000f, 0}, {3, 4, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ModelLayout::getIntersectAABB(c.a, c.b, c.inset);
        ASSERT_EQ(m != nullptr, c.made);
        if (!m)
            continue;
        const auto box = m->aabb();
        expectVecNear(box.min, c.expected.min, 2e-4f);
        expectVecNear(box.max, c.expected.max, 2e-4f);
        EXPECT_EQ(m->materialType(), 0);
    }
}

// The turn search returns a rotation about Z and writes the turned model's box into its second
// argument. The first two models keep the identity, while long rods lying aslant must come back
// nearly parallel to an axis.
TEST_F(Layout3D, TurnSearchThresholdAndDiagonalParts)
{
    ModelPtr small = box({0, 0, 0}, {9, 11, 3});
    bramesh::AABB b;
    EXPECT_EQ(layout3->rotModel2MinBox(small, b, 10.0f), bramesh::Matrix4::identity);
    expectVecNear(b.max, V3(9, 11, 3));
    ModelPtr square = box({0, 0, 0}, {10, 10, 3});
    EXPECT_EQ(layout3->rotModel2MinBox(square, b, 10.0f), bramesh::Matrix4::identity) << "no turn is strictly smaller";

    for (float angle : {30.0f, 45.0f, 117.5f}) {
        SCOPED_TRACE(angle);
        auto rod = box({-30, -2, 0}, {60, 4, 3});
        rod->setTransformedMatrix(turnZ(angle) * rod->transformedMatrix());
        ModelPtr m = rod;
        const bramesh::Matrix4 r = layout3->rotModel2MinBox(m, b, 10.0f);
        const auto size = b.getSize();
        // One degree is about 0.0175 rad, so a 60 mm rod left a degree off adds about 60 x 0.0175
        // = 1.05 mm to its 4 mm width. The limit is therefore near 5.06 mm, and the rod may end up
        // along either axis.
        EXPECT_NEAR(std::max(size.x, size.y), 60.0f, 1.2f);
        EXPECT_LT(std::min(size.x, size.y), 4.0f + 60.0f * 0.0175f + 0.01f) << "parallel to an axis within a degree";
        // The result must be a pure turn about Z: no shift in x, and the vertical axis left as it
        // was.
        EXPECT_EQ(r[0][3], 0.0f);
        EXPECT_EQ(r[2][2], 1.0f);
    }
}

// Follows single models into pack items. The position in an item is the model's box minimum minus
// the packing origin, and sizes are counted in cells, which are 1 mm at this interval. The cases
// cover a fixed item, the effect of a support offset, the rotations allowed for a free item, and
// the filling of the bottom layer.
TEST_F(Layout3D, PackItemsFixedTurnedIdsAndBaseLayers)
{
    DatPackingPara para;
    para.partInterval = 1.0f;
    // The tray's low corner at (-90, -60), moved in by 0.1 on both axes.
    const V3 origin(-89.9f, -59.9f, 0.0f);
    auto floating = box({10, 10, 5}, {4, 4, 4});
    auto floatingWithOffset = box({30, 10, 5}, {4, 4, 4});
    floatingWithOffset->setSupportOffset({2, 0, 0});
    // Nothing is picked in this test, so in this mode the models count as obstacles that must keep
    // their place.
    layout3->pickedOnly = true;
    auto item = std::make_shared<packing3D::PackItem>();
    packingModelAttr a{floating, bramesh::Matrix4::identity};
    ASSERT_TRUE(layout3->getPackItemFromModel(a, 70000, item, para, origin));
    EXPECT_TRUE(item->m_fixed) << "not picked in picked-only mode";
    expectVecNear(item->m_position, V3(10 + 89.9f, 10 + 59.9f, 5), 1e-3f);
    // The item id has 16 bits, so 70000 wraps to 70000 - 65536 = 4464; ids above 65535 do not
    // survive the conversion.
    EXPECT_EQ(item->m_itemId, static_cast<std::uint16_t>(70000));
    EXPECT_EQ(item->m_sizeZ, 95) << "up to the frame's top";
    item = std::make_shared<packing3D::PackItem>();
    packingModelAttr b{floatingWithOffset, bramesh::Matrix4::identity};
    ASSERT_TRUE(layout3->getPackItemFromModel(b, 1, item, para, origin));
    EXPECT_NEAR(item->m_position.z, 0.0f, 1e-6f) << "a support offset reaches the floor";
    // The offset widens the item on both sides: 4 mm plus twice 2 mm gives 8 cells.
    EXPECT_EQ(item->m_sizeX, 8);

    layout3->pickedOnly = false;
    auto plain = box({0, 0, 0}, {4, 4, 4});
    item = std::make_shared<packing3D::PackItem>();
    packingModelAttr c{plain, bramesh::Matrix4::identity};
    ASSERT_TRUE(layout3->getPackItemFromModel(c, 2, item, para, origin));
    EXPECT_FALSE(item->m_fixed);
    EXPECT_FALSE(item->isEnableRotX());
    // A free item may be turned about Z alone; tipping it over would change the orientation the
    // user chose for printing.
    EXPECT_FALSE(item->isEnableRotY());
    EXPECT_EQ(item->m_rotEnableZ, 1);
    // A ring leaves the columns of its hole empty; a support offset above
    // 0.000001 in either direction sets the whole bottom layer.
    std::shared_ptr<RenderMesh> torus;
    STLParser parser(nullptr);
    ASSERT_EQ(parser.loadMesh(torus, std::string(TES_TEST_DATA_DIR) + "/stl/prusa-shapes/torus.stl", nullptr), 0);
    auto ring = std::make_shared<MeshModel>(torus);
    scene()->addModel(ring, false);
    // The second row sits exactly at the limit and must behave like no offset. The third has an
    // offset in y alone, which is enough to fill the layer.
    for (const auto& [offset, full] : std::vector<std::pair<V3, bool>>{{V3(0, 0, 0), false},
                                                                        {V3(0.000001f, 0.000001f, 0), false},
                                                                        {V3(0, 0.5f, 0), true}}) {
        SCOPED_TRACE(offset.y);
        ring->setSupportOffset(offset);
        item = std::make_shared<packing3D::PackItem>();
        packingModelAttr r{ring, bramesh::Matrix4::identity};
        ASSERT_TRUE(layout3->getPackItemFromModel(r, 3, item, para, origin));
        // A full bottom layer has as many set cells as its bounding rectangle; the hole of the
        // ring makes the count smaller.
        EXPECT_EQ(item->getProjectionXYCnt(0) == item->m_sizeX * item->m_sizeY, full);
    }
    // The caller has to supply the item object: a null pointer makes the call fail instead of
    // allocating one.
    std::shared_ptr<packing3D::PackItem> none;
    EXPECT_FALSE(layout3->getPackItemFromModel(c, 4, none, para, origin));
}

// The range from 10 to 50 is split over four entries, (50 - 10) / 4 = 10 each, and a step is
// reported even for the entry with an empty mesh. That entry is missing from the items, so three
// remain, and the last item worked on has id 3.
TEST_F(Layout3D, PackItemProgressOnePerEntryEvenWhenAnItemFails)
{
    DatPackingPara para;
    std::map<int, packingModelAttr> idMap;
    for (int k = 0; k < 4; ++k) {
        ModelPtr m = k == 2 ? ModelPtr(std::make_shared<MeshModel>(std::make_shared<RenderMesh>()))
                            : ModelPtr(box({float(k) * 10, 0, 0}, {4, 4, 4}));
        idMap[k] = packingModelAttr{m, bramesh::Matrix4::identity};
    }
    Reports r;
    std::vector<std::shared_ptr<packing3D::PackItem>> items;
    layout3->getPackItems(items, idMap, para, V3(0, 0, 0), 10, 50, &Reports::record, &r);
    EXPECT_EQ(r.values, (std::vector<int>{20, 30, 40, 50}));
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(layout3->currentItem->m_itemId, 3);
}

// Turns packing results into model matrices. A model without a result is parked beside the tray,
// and a placed one lands at the origin plus its position and support offset. A result outside the
// container moves its model once, guarded by the model's flag in inLayout.
TEST_F(Layout3D, ResultMatricesAndTheParkingMove)
{
    auto m = box({0, 0, 0}, {10, 20, 5});
    ModelPtrs models{m};
    DatPackingPara para;
    const V3 c(300, 200, 0);
    const V3 o(-149.9f, -99.9f, 0);
    {
        std::map<int, packingModelAttr> idMap{{0, {m, bramesh::Matrix4::identity}}};
        std::map<int, std::vector<int>> groupMap{{0, {0}}};
        std::map<ModelPtr, bramesh::Matrix4> out;
        layout3->setModelResultMatrix(models, idMap, out, {}, para, c, o, groupMap);
        ASSERT_EQ(out.count(m), 1u);
        const bramesh::Matrix4 f = m->fullTransformedMatrix();
        // The box runs from 0 to 10 in x, so a shift of -210 puts its right side at -200. That is
        // 50 beyond the left edge of a container 300 wide, which lies at -150.
        EXPECT_NEAR(out[m][0][3] - f[0][3], -210.0f, 1e-4f);
        EXPECT_NEAR(out[m][1][3] - f[1][3], -135.0f, 1e-4f);
        EXPECT_EQ(out[m][2][3], f[2][3]);
    }
    {
        // Entry 0 was dropped; entry 1 has no result: parked all the same.
        auto other = box({0, 0, 0}, {1, 1, 1});
        ModelPtrs two{other, m};
        std::map<int, packingModelAttr> idMap{{1, {m, bramesh::Matrix4::identity}}};
        std::map<int, std::vector<int>> groupMap{{1, {1}}};
        std::map<ModelPtr, bramesh::Matrix4> out;
        layout3->setModelResultMatrix(two, idMap, out, {}, para, c, o, groupMap);
        ASSERT_EQ(out.count(m), 1u);
        EXPECT_NEAR(out[m][0][3] - m->fullTransformedMatrix()[0][3], -210.0f, 1e-4f);
        EXPECT_EQ(out.count(other), 0u);
    }
    {
        // A placed result: the entry's box lands with its minimum at O + p.
        m->setSupportOffset({1, 2, 0});
        std::map<int, packingModelAttr> idMap{{0, {m, bramesh::Matrix4::identity}}};
        std::map<int, std::vector<int>> groupMap{{0, {0}}};
        packing3D::packResult_t r;
        r.id = 0;
        r.position = V3(5, 6, 0);
        r.transform = bramesh::Matrix4::identity;
        std::map<ModelPtr, bramesh::Matrix4> out;
        // The flag has to be set before a result outside the container may move the model; the
        // later steps set it again when they need another such move.
        layout3->inLayout[m] = true;
        layout3->setModelResultMatrix(models, idMap, out, {r}, para, c, o, groupMap);
        const auto box = PublicFunc::calcAABB(std::static_pointer_cast<MeshModel>(m)->getModelMesh()->vertices(), out[m]);
        expectVecNear(box.min, V3(o.x + 5 + 1, o.y + 6 + 2, 0), 1e-3f);
        // The call uses up the group map, so the steps below fill it again before each further
        // call.
        EXPECT_TRUE(groupMap.empty());

        // Beside the container: moved once, the flag cleared; a second miss leaves it.
        r.position = V3(-20, 6, 0);
        groupMap = {{0, {0}}};
        out.clear();
        layout3->setModelResultMatrix(models, idMap, out, {r}, para, c, o, groupMap);
        EXPECT_FALSE(layout3->inLayout[m]);
        // The mesh is 10 wide and centred on its own origin, so its low side is at -5. Putting
        // that side at -149.9 - 20 + 1 takes a translation of -163.9.
        EXPECT_NEAR(out[m][0][3], o.x - 20 + 1 - (-5), 1e-3f);
        groupMap = {{0, {0}}};
        out.clear();
        layout3->setModelResultMatrix(models, idMap, out, {r}, para, c, o, groupMap);
        // With the flag already cleared, the same result leaves the model at its present full
        // matrix.
        EXPECT_EQ(out[m], m->fullTransformedMatrix());

        // With a region, a result below -0.001 is set down relative to the tray.
        para.region = bramesh::AABB(V3(-50, -40, 0), V3(0, 0, 0));
        layout3->inLayout[m] = true;
        r.position = V3(-30, 6, 0);
        groupMap = {{0, {0}}};
        out.clear();
        layout3->setModelResultMatrix(models, idMap, out, {r}, para, c, o, groupMap);
        const auto moved = PublicFunc::calcAABB(std::static_pointer_cast<MeshModel>(m)->getModelMesh()->vertices(), out[m]);
        // The position is first taken relative to the region's low corner and then moved back by
        // half the container. In x that is -30 + 50 - 150 = -130, and in y 6 + 40 - 100 = -54,
        // each added to the origin.
        EXPECT_NEAR(moved.min.x - 1, o.x + (-30 + 50 - 150), 1e-3f);
        EXPECT_NEAR(moved.min.y - 2, o.y + (6 + 40 - 100), 1e-3f);
    }
}

// A quarter turn brings the grid's padding (up to a cell past the geometry
// on its maximum sides) to a minimum side: the geometry keeps its place in
// the turned grid instead of sliding into the clearance.
TEST_F(Layout3D, QuarterTurnedResultsKeepTheGridPadding)
{
    auto m = box({0, 0, 0}, {4.5f, 2, 1});
    DatPackingPara para;
    const V3 o(-89.9f, -59.9f, 0);
    auto item = std::make_shared<packing3D::PackItem>();
    packingModelAttr attr{m, bramesh::Matrix4::identity};
    ASSERT_TRUE(layout3->getPackItemFromModel(attr, 0, item, para, o));
    // A width of 4.5 mm is rounded up to 5 cells, which leaves 0.5 mm of empty padding on the +X
    // side. The depth of 2 mm fills its cells exactly, so no padding arises in y.
    ASSERT_EQ(item->m_sizeX, 5);
    std::map<int, packingModelAttr> idMap{{0, attr}};
    const auto mesh = m->getModelMesh();
    // The shift is the padding that reaches a minimum side. Turned by 90 degrees the +X side
    // becomes +Y, a maximum side, so nothing shifts. Turned by -90 it becomes the low Y side and
    // the geometry starts 0.5 higher; turned by 180 it becomes the low X side.
    for (const auto& [degrees, shift] : std::vector<std::pair<float, V3>>{{0, V3(0, 0, 0)},
                                                                         {90, V3(0, 0, 0)},
                                                                         {-90, V3(0, 0.5f, 0)},
                                                                         {180, V3(0.5f, 0, 0)}}) {
        SCOPED_TRACE(degrees);
        packing3D::packResult_t r;
        r.id = 0;
        r.position = V3(10, 20, 0);
        // The extra translation of (3, 4) must not show in the result: the place comes from the
        // result's position, and the expected values below leave the translation out.
        r.transform = turnZ(degrees, V3(3, 4, 0));
        std::map<int, std::vector<int>> groupMap{{0, {0}}};
        std::map<ModelPtr, bramesh::Matrix4> out;
        layout3->inLayout[m] = true;
        layout3->setModelResultMatrix({m}, idMap, out, {r}, para, V3(180, 120, 0), o, groupMap);
        const auto placed = PublicFunc::calcAABB(mesh->vertices(), out[m]);
        expectVecNear(placed.min, o + r.position + shift, 1e-3f);
    }
}

// Covers which models become entries when only picked ones may move. Unpicked models on the tray
// stay as obstacles, one crossing the edge is replaced by the part of its box that lies inside,
// and an unpicked one outside is dropped.
TEST_F(Layout3D, PickedOnlyEntries)
{
    // The tray is the packing area.
    bramesh::AABB area(V3(-90, -60, 0), V3(90, 60, 0));
    auto onTray = box({0, 0, 0}, {10, 10, 10});
    auto overEdge = box({85, 0, 0}, {10, 10, 10});
    auto away = box({200, 200, 0}, {5, 5, 5});
    auto pickedOne = box({-50, 0, 0}, {5, 5, 5});
    auto g1 = box({300, 0, 0}, {5, 5, 5});
    auto g2 = box({310, 0, 0}, {5, 5, 5});
    auto g3 = box({320, 0, 0}, {5, 5, 5});
    makeGroup({g1, g2, g3});
    pick({pickedOne, g2});
    // The group map holds positions in this list, which is why the picked group member g2 appears
    // as 5.
    ModelPtrs models{onTray, overEdge, away, pickedOne, g1, g2, g3};
    std::map<int, packingModelAttr> idMap;
    std::map<int, std::vector<int>> groupMap;
    ModelPtrs substitutes;
    ModelLayout run(180, 120, 1, bramesh::Matrix4::identity);
    run.pickedOnly = true;
    run.getPackingIDMapForPicked(idMap, models, groupMap, area, substitutes);
    // The four entries are the model on the tray, the clipped obstacle, the picked single model
    // and the picked group member. The model at (200, 200) and the two unpicked members get none.
    ASSERT_EQ(groupMap.size(), 4u);
    EXPECT_EQ(idMap[0].model, onTray) << "an unpicked model on the tray stays as a fixed entry";
    ASSERT_NE(idMap[1].model, overEdge);
    const auto obstacle = idMap[1].model->aabb();
    // The box from 85 to 95 is cut at the tray's edge, leaving 85 to 90. The full height of 10 is
    // kept, so the obstacle still blocks the space above.
    expectVecNear(obstacle.min, V3(85, 0, 0), 2e-4f);
    expectVecNear(obstacle.max, V3(90, 10, 10), 2e-4f);
    EXPECT_EQ(groupMap[1], std::vector<int>{1});
    EXPECT_EQ(idMap[2].model, pickedOne);
    EXPECT_EQ(idMap[3].model, g2) << "a group away from the area lists only its picked member";
    EXPECT_EQ(groupMap[3], std::vector<int>{5});
    EXPECT_EQ(substitutes.size(), 1u);
}

// Groups touching the tray enter as one box each. The first is wholly picked and may move. The
// second has one unpicked member, so its picked member d is reported as unpicked and the group
// stays together. The part taken apart follows its own selection and gets its own entry.
TEST_F(Layout3D, PickedGroupsBecomeBoxEntries)
{
    bramesh::AABB area(V3(-90, -60, 0), V3(90, 60, 0));
    auto a = box({0, 0, 0}, {5, 5, 5});
    auto b = box({10, 0, 0}, {5, 5, 5});
    auto c = box({20, 0, 0}, {5, 5, 5});
    auto d = box({-40, 0, 0}, {5, 5, 5});
    auto e = box({-30, 0, 0}, {5, 5, 5});
    auto part = box({-20, 0, 0}, {5, 5, 5});
    makeGroup({a, b, c});
    makeGroup({d, e, part});
    part->setModelAssembled(ModelAssembledAttr::Disassembled);
    pick({a, b, c, d, part});
    ModelPtrs models{a, b, c, d, e, part};
    ModelLayout run(180, 120, 1, bramesh::Matrix4::identity);
    // The public driver is checked first for the unpicked list; below, a new layout object is
    // asked for the entry map directly, with the picked-only mode set by hand.
    run.compute3DLayout(models, 1.0f, true, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr);
    EXPECT_EQ(run.unpickedModels().size(), 1u) << "d: its group lies inside the area with e unpicked";

    std::map<int, packingModelAttr> idMap;
    std::map<int, std::vector<int>> groupMap;
    ModelPtrs substitutes;
    ModelLayout again(180, 120, 1, bramesh::Matrix4::identity);
    again.pickedOnly = true;
    again.getPackingIDMapForPicked(idMap, models, groupMap, area, substitutes);
    ASSERT_EQ(groupMap.size(), 3u);
    EXPECT_EQ(groupMap[0], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(groupMap[1], (std::vector<int>{3, 4}));
    EXPECT_EQ(groupMap[2], (std::vector<int>{5})) << "a taken apart part is an entry of its own";
    EXPECT_EQ(idMap[2].model, part);
    EXPECT_EQ(substitutes.size(), 2u);
    EXPECT_EQ(again.unpickedModels(), ModelPtrs{d});
    EXPECT_TRUE(d->isPicked()) << "the selection itself is left to the caller";
    expectVecNear(idMap[0].model->aabb().min, V3(0, 0, 0), 1e-4f);
    // One box spans the three members: 0 to 5, 10 to 15 and 20 to 25 give 0 to 25 in x.
    expectVecNear(idMap[0].model->aabb().max, V3(25, 5, 5), 1e-4f);
}

// Runs the whole one-lane driver: progress, placement on the floor, a single undo command,
// picked-only runs and an empty list. The driver gets a copy of the list, so the test's own vector
// keeps its models for the checks.
TEST_F(Layout3D, AutoLayoutProgressUndoAndFixedModels)
{
    ModelPtrs models;
    for (int k = 0; k < 4; ++k)
        models.push_back(box({float(k) * 25 - 50, 30, 3}, {10 + float(k), 8, 6 - float(k)}));
    Reports r;
    ModelPtrs list = models;
    const auto before = captureScene();
    layout3->Auto3DLayout(list, 1.0f, false, LayoutMethod::Region, bramesh::AABB::zero, &Reports::record, &r);
    // The four steps from 20 to 50 come from making one item per model; the marks around them
    // belong to the driver's other stages. The second 50 is a report of its own, so removing
    // repeated values would break the expected order.
    EXPECT_EQ(r.values, (std::vector<int>{5, 10, 20, 30, 40, 50, 50, 80}));
    for (const auto& m : models) {
        // A layout resets this matrix to the identity even though the model has moved, so
        // placement is checked through the box.
        EXPECT_EQ(m->transformedMatrix(), bramesh::Matrix4::identity);
        EXPECT_NEAR(m->aabb().min.z, 0.0f, 1e-4f);
        EXPECT_GE(m->aabb().min.x, -90.0f);
        EXPECT_LE(m->aabb().max.y, 60.0f);
    }
    ASSERT_TRUE(commands()->undo());
    expectSameScene(before, captureScene(), 0);

    // Picked-only: the unpicked model keeps its place, but is in the command.
    pick({std::static_pointer_cast<MeshModel>(models[0])});
    const auto fixedBox = models[1]->aabb();
    list = models;
    layout3->Auto3DLayout(list, 1.0f, true, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr);
    expectVecNear(models[1]->aabb().min, fixedBox.min, 1e-4f);
    // The unpicked model's box stays put, yet its transformed matrix was reset as well. The
    // command therefore has to cover it too, or undo would not bring back the original split
    // between its matrices.
    EXPECT_EQ(models[1]->transformedMatrix(), bramesh::Matrix4::identity);
    ASSERT_TRUE(commands()->undo());
    expectSameScene(before, captureScene(), 0);

    // Nothing to lay out: no command.
    list.clear();
    layout3->Auto3DLayout(list, 1.0f, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr);
    EXPECT_FALSE(commands()->undo());
}

// Lanes divide the tray's depth: 60 mm each for two and 40 mm for three, so boxes 100 deep fit in
// none. Each lane maps its progress into its own share of 100.
TEST_F(Layout3D, LaneProgress)
{
    for (int lanes : {2, 3}) {
        SCOPED_TRACE(lanes);
        // Scene and undo stacks are emptied for each lane count, so the undo at the end can only
        // belong to the run of this pass.
        scene()->clearModel();
        clearAllStacks();
        ModelLayout layout(180, 120, lanes, bramesh::Matrix4::identity);
        ModelPtrs models;
        // Too deep for any lane: they remain after every lane. They start
        // off the tray, so the run has no model on it to keep.
        for (int k = 0; k < 4; ++k)
            models.push_back(box({float(k) * 80 - 160, 70, 0}, {70, 100, 4}));
        Reports r;
        layout.Auto3DLayout(models, 1.0f, false, LayoutMethod::MinY, bramesh::AABB::zero, &Reports::record, &r);
        if (lanes == 2) {
            ASSERT_FALSE(r.values.empty());
            EXPECT_EQ(r.values.front(), 5);
            EXPECT_TRUE(std::find(r.values.begin(), r.values.end(), 25) != r.values.end());
            // Lane 1 covers 50 to 100, so its marks at 50, 80 and 90 percent come out as 75, 90
            // and 95.
            EXPECT_EQ(std::vector<int>(r.values.end() - 5, r.values.end()), (std::vector<int>{75, 90, 95, 100, 100}));
        } else {
            // With three lanes a share is the whole number 33, so the 90 percent mark of lane 1 is
            // 33 + 29.7 = 62.7 and is reported as 62. Exact thirds would give 63, which the next
            // check rules out.
            EXPECT_TRUE(std::find(r.values.begin(), r.values.end(), 62) != r.values.end()) << "100 / 3 x 0.9 truncates";
            EXPECT_TRUE(std::find(r.values.begin(), r.values.end(), 63) == r.values.end());
        }
        EXPECT_TRUE(commands()->undo());
    }
}

TEST_F(Layout3D, ARunThatWouldLeaveFewerOnTheTrayKeepsTheModelsWhereTheyWere)
{
    // Too deep for a lane of half the tray: the lane layout would set all
    // four beside the tray, two of which stand on it, clear.
    ModelLayout layout(180, 120, 2, bramesh::Matrix4::identity);
    // The four boxes begin at x = -160, -80, 0 and 80 and are 70 wide. The second and third lie
    // within -90 to 90, while the first ends at the left edge and the last runs past the right
    // one.
    ModelPtrs models;
    for (int k = 0; k < 4; ++k)
        models.push_back(box({float(k) * 80 - 160, -50, 0}, {70, 100, 4}));
    std::vector<bramesh::AABB> boxes;
    for (const auto& m : models)
        boxes.push_back(m->aabb());
    ModelPtrs list = models;
    layout.Auto3DLayout(list, 1.0f, false, LayoutMethod::MinY, bramesh::AABB::zero, nullptr, nullptr);
    for (std::size_t k = 0; k < models.size(); ++k)
        expectVecNear(models[k]->aabb().min, boxes[k].min, 1e-4f);
    // A refused layout leaves no command behind, so the user's next undo does not hit an empty
    // step.
    EXPECT_FALSE(commands()->undo());
}

// In a picked-only run with nothing picked, the one model, far off the tray, yields no entry. The
// lane still reports its whole share, 100 / 3 = 33 in whole numbers, so the progress does not
// stall.
TEST_F(Layout3D, EmptyLaneReportsItsShare)
{
    ModelLayout layout(180, 120, 3, bramesh::Matrix4::identity);
    pick({});
    auto m = box({500, 500, 0}, {5, 5, 5});
    ModelPtrs models{m};
    Reports r;
    layout.Auto3DLayout(models, 1.0f, true, LayoutMethod::MinY, bramesh::AABB::zero, &Reports::record, &r);
    ASSERT_FALSE(r.values.empty());
    EXPECT_EQ(r.values.front(), 33) << "an empty entry map in lane 0";
}

TEST_F(Layout3D, ScaledTrayAndRegion)
{
    // The tray matrix scales by 2, so 200 x 100 is 100 x 50 in model units. Its low corner is
    // (-50, -25), and the inset of 0.1 gives -49.9 and -24.9.
    ModelLayout scaled(200, 100, 1, PublicFunc::getScaleMatrix(V3(2, 2, 1)));
    auto m = box({30, 20, 0}, {5, 5, 5});
    auto placed = scaled.compute3DLayout({m}, 1.0f, false, LayoutMethod::RegionFill, bramesh::AABB::zero, nullptr,
                                         nullptr);
    ASSERT_EQ(placed.size(), 1u);
    // compute3DLayout returns matrices and leaves applying them to the caller, so the box is
    // worked out from the vertices and the returned matrix.
    const auto b = PublicFunc::calcAABB(m->getModelMesh()->vertices(), placed[m]);
    EXPECT_NEAR(b.min.x, -49.9f, 1e-3f) << "tray 100 x 50 in model units, origin 0.1 in";
    EXPECT_NEAR(b.min.y, -24.9f, 1e-3f);

    ModelLayout region(180, 120, 1, bramesh::Matrix4::identity);
    const bramesh::AABB r(V3(10, 10, 0), V3(60, 50, 0));
    placed = region.compute3DLayout({m}, 1.0f, false, LayoutMethod::Region, r, nullptr, nullptr);
    const auto inRegion = PublicFunc::calcAABB(m->getModelMesh()->vertices(), placed[m]);
    EXPECT_NEAR(inRegion.min.x, 10.1f, 1e-3f);
    EXPECT_NEAR(inRegion.min.y, 10.1f, 1e-3f);
    const bramesh::AABB thin(V3(0, -100, 0), V3(0.0001f, 100, 0));
    placed = region.compute3DLayout({m}, 1.0f, false, LayoutMethod::Region, thin, nullptr, nullptr);
    EXPECT_NEAR(PublicFunc::calcAABB(m->getModelMesh()->vertices(), placed[m]).min.x, -89.9f, 1e-3f)
        << "a region 0.0001 wide stands for the whole tray";

    // The zero in z makes the tray matrix impossible to invert, and the layout throws instead of
    // dividing by it.
    ModelLayout flat(180, 120, 1, PublicFunc::getScaleMatrix(V3(1, 1, 0)));
    EXPECT_THROW(flat.compute3DLayout({m}, 1.0f, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr),
                 std::invalid_argument)
        << "a scale factor near 0 fails the layout";
}

// A part too large to voxelise at 0.1 mm under a 300 mm frame fails alone.
TEST_F(Layout3D, OversizedItemFailsAloneAtFineIntervals)
{
    // The tray is 10 x 10 under a 300 mm frame. At 0.1 mm the huge part alone would need 3000 x
    // 3000 columns, while the two small ones are within reach.
    scene()->setFrame(new BaseFrame(MachineType::Standard, V3(10, 10, 300), NozzleArea{}, 17.574f, 17.574f, 7, scene()));
    auto huge = box({0, 0, 0}, {300, 300, 20});
    auto a = box({100, 100, 0}, {3, 3, 3});
    auto b = box({200, 100, 0}, {3, 3, 2});
    ModelLayout layout(10, 10, 1, bramesh::Matrix4::identity);
    auto placed = layout.compute3DLayout({huge, a, b}, 0.1f, false, LayoutMethod::Region, bramesh::AABB::zero,
                                         nullptr, nullptr);
    // The failed part has a matrix as well: a failure parks the model and does not drop it from
    // the result.
    ASSERT_EQ(placed.size(), 3u);
    for (const auto& m : {a, b}) {
        const auto box = PublicFunc::calcAABB(m->getModelMesh()->vertices(), placed[m]);
        EXPECT_GE(box.min.x, -5.0f);
        EXPECT_LE(box.max.x, 5.0f);
        EXPECT_NEAR(box.min.z, 0.0f, 1e-3f);
    }
    // The tray's left edge is at -5 and the gap to parked models is 50, so the part's right side
    // ends at -55.
    const auto parked = PublicFunc::calcAABB(huge->getModelMesh()->vertices(), placed[huge]);
    EXPECT_NEAR(parked.max.x, -(5 + 50), 1e-2f) << "parked beside the tray";
}

// The count is the number of 1 mm columns covered in the top view. A 10 x 6 plate covers 60, and
// where its sides fall between cells one more row and column may be touched, hence the upper limit
// of 11 x 7 = 77. Height plays no part, so plate and prism must agree exactly.
TEST_F(Layout3D, ProjectedArea)
{
    bramesh::Matrix4 id = bramesh::Matrix4::identity;
    EXPECT_EQ(layout3->getProjectionArea({}, id), 0);
    auto plate = box({0, 0, 0}, {10, 6, 1});
    auto prism = box({20, 0, 0}, {10, 6, 30});
    EXPECT_EQ(layout3->getProjectionArea({plate}, id), layout3->getProjectionArea({prism}, id));
    const int one = layout3->getProjectionArea({plate}, id);
    EXPECT_GE(one, 60);
    EXPECT_LE(one, 11 * 7);
    auto stacked = box({0, 0, 5}, {10, 6, 1});
    EXPECT_EQ(layout3->getProjectionArea({plate, stacked}, id), one) << "covered columns count once";
    // A quarter turn swaps the sides, 6 x 10 in place of 10 x 6, so the same limits apply.
    bramesh::Matrix4 turn = turnZ(90);
    const int turned = layout3->getProjectionArea({plate}, turn);
    EXPECT_GE(turned, 60);
    EXPECT_LE(turned, 11 * 7);
    // The voxeliser gives a flat box one layer of cells: never more than the
    // box's X cells by one row.
    bramesh::Matrix4 squash = PublicFunc::getScaleMatrix(V3(1, 0, 1));
    EXPECT_LE(layout3->getProjectionArea({plate}, squash), 10);
}

// Tilted candidates count the columns of the real top view: a box of
// a x b x c turned by t about X covers a (b |cos t| + c |sin t|) mm^2,
// give or take a ring of 1 mm cells around its outline.
TEST_F(Layout3D, ProjectedAreaOfTiltedModelsFollowsTheTopView)
{
    struct Shape
    {
        const char* name;
        V3 size;
    };
    const Shape shapes[] = {{"10 mm cube", {10, 10, 10}}, {"plate", {30, 20, 2}}};
    // All alive at once: the layout caches meshes by model address.
    std::vector<std::shared_ptr<MeshModel>> models;
    for (const auto& shape : shapes)
        models.push_back(box({0, 0, 0}, shape.size));
    for (std::size_t i = 0; i < models.size(); ++i) {
        const Shape& shape = shapes[i];
        const auto& model = models[i];
        for (const float degrees : {0.0f, 15.0f, 30.0f, 45.0f, 60.0f, 75.0f, 90.0f, 135.0f}) {
            SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(degrees));
            const float t = degrees * 3.14159265f / 180.0f;
            bramesh::Matrix3 r;
            r.fromAngleAxis(V3(1, 0, 0), t);
            bramesh::Matrix4 tilt(r);
            const double a = shape.size.x;
            // The absolute values keep the depth positive past 90 degrees. The plate at 60 degrees
            // has a depth of 20 x 0.5 + 2 x 0.866 = 11.73 and so an area of about 352.
            const double depth = shape.size.y * std::fabs(std::cos(t)) + shape.size.z * std::fabs(std::sin(t));
            const double area = a * depth;
            // The outline's length plus its four corner cells, one cell wide. For the plate at 60
            // degrees this is about 87, so counts from about 265 to 439 pass.
            const double ring = 2.0 * (a + depth) + 4.0;
            const int count = layout3->getProjectionArea({model}, tilt);
            EXPECT_GE(count, area - ring) << "area " << area;
            EXPECT_LE(count, area + ring) << "area " << area;
        }
    }
}

// A layout started from a worker thread computes there but must not touch the scene: its result is
// queued and applied when the GUI thread handles events. The order of the checks shows this: scene
// unchanged after the join, changed after the events, restored by one undo.
TEST_F(Layout3D, WorkerRunAppliesOnTheGuiThreadWithOneUndo)
{
    int argc = 1;
    char name[] = "layout_tests";
    char* argv[] = {name, nullptr};
    // The application refers to argc and argv, which are declared before it and so outlive it. One
    // is made only if the process has none, since Qt allows a single instance.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    // The factory is global state: it is cleared before the installation and again at the end, so
    // other tests do not inherit this one.
    EditLayout::setFactory(nullptr);
    installModelLayout();
    EditManagerImpl edit;
    for (int k = 0; k < 6; ++k)
        box({float(k) * 40 - 100, float(k) * 7, 2}, {12, 9, 4 + float(k)});
    auto g1 = box({60, 40, 0}, {6, 6, 6});
    auto g2 = box({70, 40, 0}, {6, 6, 3});
    makeGroup({g1, g2});
    const auto before = captureScene();
    // Starts at -1 so that a call that never set the result cannot pass for the success value 0.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = edit.layoutModels(1.0f, false, LayoutMethod::Region, bramesh::AABB::zero,
                                                        nullptr, nullptr); });
    worker.join();
    EXPECT_EQ(result.load(), 0);
    expectSameScene(before, captureScene(), 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit.canUndo());
    // The group moves rigidly (the packer may give it a quarter turn).
    EXPECT_NEAR((g2->aabb().getCenter() - g1->aabb().getCenter()).length(), std::hypot(10.0f, 1.5f), 1e-3f);
    EXPECT_NEAR(g1->aabb().min.z, 0.0f, 1e-4f);
    EXPECT_NEAR(g2->aabb().min.z, 0.0f, 1e-4f);
    ASSERT_TRUE(edit.undo());
    expectSameScene(before, captureScene(), 0);
    EditLayout::setFactory(nullptr);
}

// Seeded sets of real and generated parts with groups and support offsets:
// after the 3D layout no two models share a voxel and one undo restores
// both matrices of every model.
class Layout3DProperty : public LayoutTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(Layout3DProperty, NoSharedVoxelsAndOneUndo)
{
    // The seed is the test parameter, so the sequence of random numbers behind a failing set can
    // be produced again.
    std::mt19937 rng(GetParam());
    const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<std::shared_ptr<RenderMesh>> shapes;
    for (const char* name : {"cone", "cylinder", "pyramid", "sphere", "torus", "M3_hex_nut", "bunny"}) {
        std::shared_ptr<RenderMesh> mesh;
        STLParser parser(nullptr);
        ASSERT_EQ(parser.loadMesh(mesh, std::string(TES_TEST_DATA_DIR) + "/stl/prusa-shapes/" + name + ".stl", nullptr), 0);
        shapes.push_back(mesh);
    }
    std::vector<std::shared_ptr<MeshModel>> models;
    for (int k = 0; k < 24; ++k) {
        std::shared_ptr<MeshModel> m;
        if (k % 2 == 0) {
            // Even positions take the seven loaded shapes in turn. Twelve models use them, so the
            // first five shapes appear twice and two models share one mesh.
            m = std::make_shared<MeshModel>(shapes[std::size_t(k / 2) % shapes.size()]);
            const float s = uni(0.3f, 0.8f);
            m->scale(V3(s, s, s), ScalePolicy::GivenPoint, m->aabb().getCenter());
            m->rotate(V3(0, 0, 1), uni(0, 3.1f), RotatePolicy::GivenPoint, m->aabb().getCenter());
            scene()->addModel(m, false);
        } else {
            m = box({0, 0, 0}, {uni(2, 20), uni(2, 15), uni(1, 12)});
        }
        m->translate(V3(uni(-80, 80), uni(-50, 50), uni(0, 8)));
        // Positions 0, 5, 10, 15 and 20 get a support offset. Position 5 is also in the second
        // group below, so a grouped model with an offset is covered.
        if (k % 5 == 0)
            m->setSupportOffset(V3(uni(0, 2), uni(0, 2), 0));
        models.push_back(m);
    }
    makeGroup({models[1], models[3]});
    makeGroup({models[5], models[7], models[9]});
    // Taken after the groups and offsets are in place, because undo must bring back exactly this
    // state.
    const auto before = captureScene();
    ModelPtrs all(models.begin(), models.end());
    ModelLayout layout(180, 120, 1, bramesh::Matrix4::identity);
    const float interval = 1.0f;
    layout.Auto3DLayout(all, interval, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr);
    ASSERT_TRUE(commands()->canUndo());

    // A separate collision check with cells of a quarter of the spacing, 0.25 mm, finer than the 1
    // mm cells used for packing. It tests the real shapes, so boxes may overlap as long as the
    // bodies do not.
    auto checker = makePackingVoxelCollision();
    const float voxel = interval / 4;
    std::vector<std::shared_ptr<VoxelCollision::Item>> items;
    for (const auto& m : models) {
        items.push_back(checker->voxelizeMesh(m->getModelMesh()->toMesh(), m->fullTransformedMatrix(), m->aabb(), voxel));
        ASSERT_TRUE(items.back());
    }
    int pairs = 0;
    for (std::size_t a = 0; a < models.size(); ++a) {
        for (std::size_t b = a + 1; b < models.size(); ++b) {
            const auto ba = models[a]->aabb();
            const auto bb = models[b]->aabb();
            // Pairs whose boxes are at least the spacing apart in x or y cannot share a voxel and
            // are skipped, which saves the costly test.
            const bool near = ba.min.x < bb.max.x + interval && bb.min.x < ba.max.x + interval &&
                              ba.min.y < bb.max.y + interval && bb.min.y < ba.max.y + interval;
            if (!near)
                continue;
            ++pairs;
            // Both items are placed relative to the low corner of their common box, so the grid
            // needs to cover no more than the pair. One item is free and the other fixed, as the
            // checker tests a moving item against fixed ones.
            bramesh::AABB u = ba;
            u.merge(bb);
            items[a]->id = 0;
            items[a]->fixed = false;
            items[a]->position = ba.min - u.min;
            items[b]->id = 1;
            items[b]->fixed = true;
            items[b]->position = bb.min - u.min;
            std::vector<std::uint8_t> hits;
            const V3 size = u.getSize();
            // Two extra cells on each axis leave room for geometry that rounds up past the common
            // box.
            EXPECT_FALSE(checker->isCollide(size + V3(2 * voxel, 2 * voxel, 2 * voxel), voxel, *items[a], {items[b]},
                                            V3(0, 0, 0), size, hits))
                << models[a]->name() << " " << a << " and " << b << " boxes " << ba.min.x << "," << ba.min.y << " - "
                << ba.max.x << "," << ba.max.y << " / " << bb.min.x << "," << bb.min.y << " - " << bb.max.x << ","
                << bb.max.y;
        }
    }
    // Recorded with the test result, so one can see whether a seed produced enough close
    // neighbours to make the check mean something.
    RecordProperty("neighbouring pairs", pairs);
    ASSERT_TRUE(commands()->undo());
    expectSameScene(before, captureScene(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Layout3DProperty, ::testing::Values(11u, 12u, 13u));

} // namespace
} // namespace graph::test

namespace graph::test {
namespace {

// Spheres of 14,160 triangles on the 180 x 120 tray with the support margins
// of the program's default profile (2 mm plus 3 degrees of slope over 15 um
// layers: about 3 mm for a 20 mm sphere), as a user lays them out with the
// default 3 mm spacing.
class Layout3DSpheres : public Layout3D
{
protected:
    // Diameters of 10 to 30 mm in a seeded order, as the load bench uses;
    // or copies of the 20 mm sphere.
    ModelPtrs spheres(int count, bool mixed)
    {
        ModelPtrs out;
        for (int k = 0; k < count; ++k) {
            // The factor 37 and the modulus 21 have no common divisor, so 21 spheres in a row take
            // every step from 0 to 20 once, in a mixed order that begins 0, 16, 11. The diameter
            // is 10 mm plus the step, so step 10 is the 20 mm sphere.
            const int step = mixed ? (k * 37) % 21 : 10;
            auto& mesh = m_meshes[step];
            // Meshes are built once per step and shared by the models. A sphere of 120 by 60
            // divisions has 2 x 120 x 59 = 14,160 triangles.
            if (!mesh)
                mesh = Simple3DObject::makeSphere(5.0f + 0.5f * float(step), 120, 60);
            auto m = std::make_shared<MeshModel>(mesh);
            scene()->addModel(m, false);
            out.push_back(m);
        }
        SupportBoundary b;
        b.enabled = true;
        b.marginXy = 2.0f;
        b.marginZ = 2.0f;
        b.tiltAngle = 3.0f;
        b.layerHeight = 0.015f;
        // The offsets are worked out for the models in the scene, so this comes after all spheres
        // have been added.
        scene()->updateSupportOffsets(b);
        return out;
    }
    // Tallest first in rows from the tray's low corner, boxes 0.5 mm apart:
    // every sphere on the tray and clear.
    static void rows(const ModelPtrs& models)
    {
        ModelPtrs order = models;
        std::stable_sort(order.begin(), order.end(),
                         [](const ModelPtr& a, const ModelPtr& b) { return footprint(a).getSize().y > footprint(b).getSize().y; });
        // The cursor holds the low corner of the next box and the depth of the current row. A box
        // that would pass x = 90 starts a new row, which is moved up by the deepest box so far
        // plus 0.5.
        float x = -90.0f, y = -60.0f, row = 0.0f;
        for (const auto& m : order) {
            const bramesh::AABB f = footprint(m);
            const V3 s = f.getSize();
            if (x + s.x > 90.0f) {
                x = -90.0f;
                y += row + 0.5f;
                row = 0.0f;
            }
            // The move is relative to the footprint's low corner, so the box including its support
            // margin lands on the cursor, not the sphere itself.
            m->translate(V3(x - f.min.x, y - f.min.y, -f.min.z));
            x += s.x + 0.5f;
            row = std::max(row, s.y);
        }
    }
    // Models inside the tray frame whose support boxes meet no other's: the
    // program's frame and overlap rules.
    static int clearOnTray(const ModelPtrs& models, std::string* why = nullptr)
    {
        int n = 0;
        for (const auto& m : models) {
            // When two boxes on the tray meet, both models lose their place in the count, so a
            // single overlap costs two. The optional string collects the low corners of the models
            // that fail, for the test's message.
            bool clear = !m->isOutofFrame();
            for (const auto& o : models)
                if (clear && o != m && footprint(m).intersectAndContain_2D(footprint(o)))
                    clear = false;
            if (clear)
                ++n;
            else if (why)
                *why += " " + std::to_string(footprint(m).min.x) + "," + std::to_string(footprint(m).min.y);
        }
        return n;
    }
    // Largest first, each at the lowest then leftmost spot where its support
    // box stays on the tray and clear of those placed: the count a plain
    // greedy placement reaches under the same rule.
    static int greedyLargestFirst(const ModelPtrs& models, float gap)
    {
        // Works on sizes alone and leaves the models where they are, so it can run before the
        // layout it is compared with.
        std::vector<V3> sizes;
        for (const auto& m : models)
            sizes.push_back(footprint(m).getSize());
        std::stable_sort(sizes.begin(), sizes.end(), [](const V3& a, const V3& b) { return a.x * a.y > b.x * b.y; });
        std::vector<bramesh::AABB> placed;
        for (const V3& s : sizes) {
            // A lowest and leftmost spot touches the tray's edge or a placed box on each axis, so
            // these coordinates are enough to try. Sorting them makes the first free pair the
            // lowest and then the leftmost.
            std::vector<float> xs{-90.0f}, ys{-60.0f};
            for (const auto& p : placed) {
                xs.push_back(p.max.x + gap);
                ys.push_back(p.max.y + gap);
            }
            std::sort(xs.begin(), xs.end());
            std::sort(ys.begin(), ys.end());
            bool done = false;
            for (float y : ys) {
                for (float x : xs) {
                    const bramesh::AABB c(V3(x, y, 0), V3(x + s.x, y + s.y, 0));
                    if (c.max.x > 90.0f || c.max.y > 60.0f)
                        continue;
                    bool free = true;
                    for (const auto& p : placed)
                        free = free && !c.intersectAndContain_2D(p);
                    if (free) {
                        placed.push_back(c);
                        done = true;
                        break;
                    }
                }
                // A box without a free spot is simply left out, and smaller ones after it still
                // get their try.
                if (done)
                    break;
            }
        }
        return int(placed.size());
    }
    // Models beside the tray: no two support boxes meet.
    static int besideHeaped(const ModelPtrs& models)
    {
        // Counts pairs rather than models, and a pair only if both lie off the tray; overlaps on
        // the tray are the concern of clearOnTray.
        int n = 0;
        for (std::size_t a = 0; a < models.size(); ++a)
            for (std::size_t b = a + 1; b < models.size(); ++b)
                if (models[a]->isOutofFrame() && models[b]->isOutofFrame() &&
                    footprint(models[a]).intersectAndContain_2D(footprint(models[b])))
                    ++n;
        return n;
    }
    // Spheres of 10 to 30 mm from a fixed seed at the lowest resolution
    // whose boxes are those of 14,160 triangles, loaded at once as the
    // program places a load: each file beside those before it, then the
    // whole run.
    ModelPtrs loadSeeded(EditManagerImpl& edit, unsigned seed, int count)
    {
        std::mt19937 rng(seed);
        ModelPtrs out;
        for (int k = 0; k < count; ++k) {
            auto m = std::make_shared<MeshModel>(
                Simple3DObject::makeSphere(0.5f * std::uniform_real_distribution<float>(10.0f, 30.0f)(rng), 24, 12));
            scene()->addModel(m, false);
            out.push_back(m);
        }
        SupportBoundary b;
        b.enabled = true;
        b.marginXy = 2.0f;
        b.marginZ = 2.0f;
        b.tiltAngle = 3.0f;
        b.layerHeight = 0.015f;
        // Runs once more than there are models: the passes up to size() - 1 place one file each,
        // and the last hands over the whole list. With 50 spheres that makes 51 passes.
        for (std::size_t k = 0; k <= out.size(); ++k) {
            const ModelPtrs block = k < out.size() ? ModelPtrs{out[k]} : out;
            edit.centerAndPlatformModel(block);
            scene()->updateSupportOffsets(b);
            // The second list names the models not yet placed, which are the ones after the
            // current one. The std::min keeps the begin iterator within the vector on the last
            // pass, where the list is empty.
            edit.layoutModel(block, ModelPtrs(out.begin() + std::ptrdiff_t(std::min(k + 1, out.size())), out.end()));
        }
        scene()->updateSupportOffsets(b);
        return out;
    }
    static int meetingPairs(const ModelPtrs& models)
    {
        // Unlike besideHeaped, this counts meeting boxes wherever the models stand, on the tray or
        // off it.
        int n = 0;
        for (std::size_t a = 0; a < models.size(); ++a)
            for (std::size_t b = a + 1; b < models.size(); ++b)
                n += footprint(models[a]).intersectAndContain_2D(footprint(models[b])) ? 1 : 0;
        return n;
    }
    std::map<int, std::shared_ptr<RenderMesh>> m_meshes;
};

// In these cases the whole set is known or expected to fit, so the layout has to keep all of it.
// With margins of about 3 mm a 20 mm sphere needs some 26 mm, which gives six by four places on
// the tray, enough for 21.
TEST_F(Layout3DSpheres, EverySphereThatFitsStaysOnTheTrayAndClear)
{
    struct Case
    {
        const char* name;
        int count;
        bool mixed;
        bool startOnTray;
        int lanes; // 0: the whole tray at once
    };
    for (const Case c : {Case{"25 spheres of 10 to 30 mm", 25, true, true, 0},
                         Case{"21 spheres of 20 mm", 21, false, false, 0},
                         Case{"21 spheres of 20 mm from rows", 21, false, true, 0},
                         Case{"21 spheres of 20 mm in two lanes", 21, false, false, 2}}) {
        SCOPED_TRACE(c.name);
        scene()->clearModel();
        ModelPtrs models = spheres(c.count, c.mixed);
        if (c.startOnTray) {
            rows(models);
            // Proves that the set fits at all: the simple rows already hold every sphere clear, so
            // a smaller count after the layout is the layout's own loss.
            ASSERT_EQ(clearOnTray(models), c.count);
        }
        ModelPtrs list = models;
        ModelLayout lanes(180.0f, 120.0f, c.lanes, bramesh::Matrix4::identity);
        if (c.lanes > 0)
            lanes.Auto3DLayout(list, 3.0f, false, LayoutMethod::MinY, bramesh::AABB::zero, nullptr, nullptr);
        else
            layout3->Auto3DLayout(list, 3.0f, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr);
        std::string why;
        EXPECT_EQ(clearOnTray(models, &why), c.count) << why;
        for (const auto& m : models)
            EXPECT_NEAR(m->aabb().min.z, 0.0f, 1e-3f);
    }
}

// Fifty mixed spheres are more than the tray holds. The layout must keep at least as many as a
// plain greedy placement and put the others beside the tray without heaping them.
TEST_F(Layout3DSpheres, MoreThanTheTrayHoldsKeepsAGreedyCountAndSetsTheRestApart)
{
    ModelPtrs models = spheres(50, true);
    // The gap of 0.1 is tighter than the 3 mm asked of the layout below, so reaching this count
    // may require the layout to go under the requested spacing.
    const int greedy = greedyLargestFirst(models, 0.1f);
    RecordProperty("greedy largest first", greedy);
    // Guards the comparison: a greedy count that came out very low would make the check on the
    // layout worthless.
    ASSERT_GE(greedy, 20);
    ModelPtrs list = models;
    layout3->Auto3DLayout(list, 3.0f, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr);
    const int kept = clearOnTray(models);
    RecordProperty("kept on the tray", kept);
    EXPECT_GE(kept, greedy);
    // The rest lie off the tray, each on a spot of its own.
    EXPECT_EQ(std::count_if(models.begin(), models.end(), [](const ModelPtr& m) { return m->isOutofFrame(); }),
              50 - kept);
    EXPECT_EQ(besideHeaped(models), 0);
    for (const auto& m : models)
        EXPECT_NEAR(m->aabb().min.z, 0.0f, 1e-3f);
}

} // namespace
} // namespace graph::test

namespace graph::test {
namespace {

// Giving the layout more models must not make it keep fewer: it loads the same seed with 50 and
// then 100 spheres and compares the counts.
TEST_F(Layout3DSpheres, AHundredSpheresKeepAtLeastWhatFiftyOfThemKeep)
{
    // Largest first, 100 of the seeded spheres filled the tray with the
    // large ones and kept fewer than the load had left (19), so nothing
    // moved, where the first 50 alone kept 24.
    EditLayout::setFactory(nullptr);
    installModelLayout();
    EditManagerImpl edit;
    ModelPtrs fifty = loadSeeded(edit, 119, 50);
    ASSERT_EQ(edit.layoutModels(3.0f, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr), 0);
    const int keptOfFifty = clearOnTray(fifty);
    RecordProperty("kept of 50", keptOfFifty);
    EXPECT_GE(keptOfFifty, 24);
    for (const float spacing : {3.0f, 0.3f}) {
        SCOPED_TRACE(spacing);
        // The 50 spheres of the first part, or the models of the previous spacing, are removed
        // with their commands, so each pass loads into an empty scene.
        scene()->clearModel();
        clearAllStacks();
        const ModelPtrs models = loadSeeded(edit, 119, 100);
        const int loaded = clearOnTray(models);
        const auto before = captureScene();
        // Loading records commands of its own. They are dropped here so that the one undo below
        // takes back the layout and leads to the captured state.
        clearAllStacks();
        EXPECT_EQ(edit.layoutModels(spacing, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr), 0);
        const int kept = clearOnTray(models);
        RecordProperty(spacing > 1.0f ? "kept of 100 at 3 mm" : "kept of 100 at 0.3 mm", kept);
        // Two lower limits hold together: what the first 50 spheres kept, and what already stood
        // clear on the tray after loading. The second stops a layout from making a good load
        // worse.
        EXPECT_GE(kept, std::max(keptOfFifty, loaded));
        EXPECT_EQ(meetingPairs(models), 0);
        ASSERT_TRUE(commands()->undo());
        expectSameScene(before, captureScene(), 0);
    }
    EditLayout::setFactory(nullptr);
}

TEST_F(Layout3DSpheres, ALayoutThatWouldKeepFewerMovesNothingAndSaysSo)
{
    // Boxes set 0.05 mm apart, nine by six: the layouts keep models at least
    // 0.1 mm apart and fit eight by five. The models stay, no command is
    // recorded, and the result says why.
    EditLayout::setFactory(nullptr);
    installModelLayout();
    EditManagerImpl edit;
    ModelPtrs models;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 9; ++col)
            models.push_back(box({-90.0f + col * 19.98f, -60.0f + row * 19.98f, 0}, {19.93f, 19.93f, 5}));
    ASSERT_EQ(clearOnTray(models), 54);
    const auto before = captureScene();
    // The result differs from the 0 of an applied layout, so a caller can tell a deliberate
    // refusal from a success that moved nothing.
    EXPECT_EQ(edit.layoutModels(3.0f, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr),
              EditManager::kLayoutKept);
    expectSameScene(before, captureScene(), 0);
    EXPECT_FALSE(commands()->canUndo());
    EditLayout::setFactory(nullptr);
}

} // namespace
} // namespace graph::test
