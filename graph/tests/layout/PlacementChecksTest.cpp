// What the program places beside the models on the tray passes its own
// checks: no two support boxes meet (edges included, as the collision check
// counts them), and a block goes past the frame only where no clear spot
// inside it was to be had. Spheres of a load, at once and one at a time,
// duplicates, and a gap narrower than the block at the occupied area's edge.
// A load placed at once ends where the same files opened one after another
// end: the files not placed yet stand in nobody's way. When the load ends
// no model stands past the frame that has a clear spot inside it, and no
// more than one at a time leaves there.

#include <algorithm>
#include <random>
#include <sstream>

#include "LayoutFixture.h"
#include "ClearSpot.h"
#include "graph/EditManagerImpl.h"
#include "graph/SupportBoundary.h"

namespace graph::test {
namespace {

enum class Road { AtOnce, OneAtATime, Duplicates, NarrowEdge, MixedAtOnce };

struct ChecksCase
{
    const char* name;
    Road road;
    int count;
    // Whether every model ends inside the frame.
    bool allInside;
    unsigned seed = 13;
};

class PlacementChecks : public LayoutTest, public ::testing::WithParamInterface<ChecksCase>
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        EditLayout::setFactory(nullptr);
        installModelLayout();
        // The program's default profile: supports on, 2 mm margins, 3
        // degrees of tilt over 0.015 mm layers.
        boundary.enabled = true;
        boundary.marginXy = 2.0f;
        boundary.marginZ = 2.0f;
        boundary.tiltAngle = 3.0f;
        boundary.layerHeight = 0.015f;
    }
    void TearDown() override
    {
        EditLayout::setFactory(nullptr);
        LayoutTest::TearDown();
    }

    std::shared_ptr<MeshModel> sphere(float diameter)
    {
        auto m = std::make_shared<MeshModel>(Simple3DObject::makeSphere(0.5f * diameter, 120, 60));
        scene()->addModel(m, false);
        return m;
    }
    bramesh::AABB supportBox(const ModelPtr& m) const { return scene()->supportBoundaryAABB({m}, 0.0f); }
    bool inFrame(const ModelPtr& m) const { return scene()->isRealAABBInFrame(supportBox(m)); }

    // Whether the block of size (w, h) fits somewhere inside the frame on a
    // 1 mm grid, its support box grown by the spacing clear of every other
    // model but those still to be placed.
    bool clearSpotInside(const ModelPtrs& block, float spacing, const ModelPtrs& pending = {}) const
    {
        std::vector<bramesh::AABB> others;
        for (const auto& m : scene()->getModel())
            if (std::find(block.begin(), block.end(), m) == block.end() &&
                std::find(pending.begin(), pending.end(), m) == pending.end())
                others.push_back(supportBox(m));
        const bramesh::AABB b = scene()->supportBoundaryAABB(block, 0.0f);
        const float w = b.getSize().x, h = b.getSize().y;
        for (float x0 = -90.0f; x0 + w <= 90.0f; x0 += 1.0f)
            for (float y0 = -60.0f; y0 + h <= 60.0f; y0 += 1.0f) {
                const bool free = std::none_of(others.begin(), others.end(), [&](const bramesh::AABB& o) {
                    return x0 - spacing < o.max.x && x0 + w + spacing > o.min.x && y0 - spacing < o.max.y &&
                           y0 + h + spacing > o.min.y;
                });
                if (free)
                    return true;
            }
        return false;
    }

    // Places one block as the program does and checks it against the frame.
    void place(const ModelPtrs& block, const ModelPtrs& pending = {})
    {
        edit.centerAndPlatformModel(block);
        scene()->updateSupportOffsets(boundary);
        const bool room = clearSpotInside(block, 2.0f, pending);
        if (pending.empty())
            edit.layoutModel(block);
        else
            edit.layoutModel(block, pending);
        for (const auto& m : block)
            if (!inFrame(m))
                outsideWithRoom += room ? 1 : 0;
    }

    // Whether the model's support box fits inside the frame somewhere the
    // spacing from every other support box.
    bool roomFor(const ModelPtr& m, float spacing) const
    {
        std::vector<bramesh::AABB> others;
        for (const auto& o : scene()->getModel())
            if (o != m)
                others.push_back(supportBox(o));
        return layouttest::clearSpotFor(supportBox(m).getSize(), others, 180.0f, 120.0f, spacing);
    }
    int outside() const
    {
        const auto models = scene()->getModel();
        return int(std::count_if(models.begin(), models.end(), [this](const ModelPtr& m) { return !inFrame(m); }));
    }
    // The load's files: ten bars of 40 x 10 x 10, ten cubes of 15 mm, five
    // spheres of 25 mm and a bar of 170 x 8 x 8, each standing where its file
    // puts it.
    ModelPtrs mixedShapes()
    {
        ModelPtrs all;
        for (int k = 0; k < 10; ++k)
            all.push_back(box({0, 0, 0}, {40, 10, 10}));
        for (int k = 0; k < 10; ++k)
            all.push_back(box({0, 0, 0}, {15, 15, 15}));
        for (int k = 0; k < 5; ++k)
            all.push_back(sphere(25.0f));
        all.push_back(box({0, 0, 0}, {170, 8, 8}));
        return all;
    }

    std::string overlaps(int& pairs) const
    {
        std::ostringstream out;
        const auto models = scene()->getModel();
        pairs = 0;
        for (std::size_t a = 0; a < models.size(); ++a)
            for (std::size_t b = a + 1; b < models.size(); ++b)
                if (supportBox(models[a]).intersectAndContain_2D(supportBox(models[b]))) {
                    ++pairs;
                    out << " " << a << "/" << b;
                }
        return out.str();
    }

    SupportBoundary boundary;
    EditManagerImpl edit;
    int outsideWithRoom = 0;
};

TEST_P(PlacementChecks, NoSupportBoxesMeetAndBlocksStayInsideWhereThereIsRoom)
{
    const ChecksCase c = GetParam();
    std::mt19937 rng(c.seed);
    std::vector<float> diameters;
    for (int k = 0; k < c.count; ++k)
        diameters.push_back(std::uniform_real_distribution<float>(10.0f, 30.0f)(rng));
    ModelPtrs all;
    int oneAtATime = -1;
    switch (c.road) {
    case Road::AtOnce: {
        // The same files opened one after another, for the placements to
        // match.
        std::vector<bramesh::AABB> oneByOne;
        for (float d : diameters) {
            all.push_back(sphere(d));
            place({all.back()});
        }
        for (const auto& m : all)
            oneByOne.push_back(m->aabb());
        scene()->updateSupportOffsets(boundary);
        oneAtATime = outside();
        scene()->clearModel();
        all.clear();
        outsideWithRoom = 0;
        // Every file stands at the tray centre; each is placed in turn, then
        // the whole load.
        for (float d : diameters)
            all.push_back(sphere(d));
        for (std::size_t k = 0; k < all.size(); ++k)
            place({all[k]}, ModelPtrs(all.begin() + std::ptrdiff_t(k) + 1, all.end()));
        for (std::size_t k = 0; k < all.size(); ++k) {
            const bramesh::AABB b = all[k]->aabb();
            EXPECT_TRUE(b.min.x == oneByOne[k].min.x && b.min.y == oneByOne[k].min.y &&
                        b.max.x == oneByOne[k].max.x && b.max.y == oneByOne[k].max.y)
                << "file " << k << " at (" << b.getCenter().x << ", " << b.getCenter().y << "), one at a time at ("
                << oneByOne[k].getCenter().x << ", " << oneByOne[k].getCenter().y << ")";
        }
        place(all);
        break;
    }
    case Road::MixedAtOnce: {
        all = mixedShapes();
        for (std::size_t k = 0; k < all.size(); ++k)
            place({all[k]}, ModelPtrs(all.begin() + std::ptrdiff_t(k) + 1, all.end()));
        scene()->updateSupportOffsets(boundary);
        oneAtATime = outside();
        place(all);
        break;
    }
    case Road::OneAtATime:
        for (float d : diameters) {
            all.push_back(sphere(d));
            place({all.back()});
        }
        break;
    case Road::Duplicates: {
        auto source = sphere(20.0f);
        all.push_back(source);
        edit.centerAndPlatformModel({source});
        pick({source});
        for (int k = 0; k < c.count; ++k) {
            scene()->updateSupportOffsets(boundary);
            const bool room = clearSpotInside({source}, 3.0f);
            ModelList copies;
            ASSERT_EQ(edit.duplicatePickedModel(copies, false), 0);
            ASSERT_EQ(copies.size(), 1u);
            scene()->updateSupportOffsets(boundary);
            if (!inFrame(copies.front()))
                outsideWithRoom += room ? 1 : 0;
            all.push_back(copies.front());
        }
        break;
    }
    case Road::NarrowEdge: {
        // A free strip 20 mm wide at the top of the occupied area, between
        // two tall models, for a block 30 mm wide: its edge spot would run
        // into the right-hand model. Boxes without supports.
        boundary = SupportBoundary{};
        box({-32, -30, 0}, {20, 60, 5});
        box({-10, -30, 0}, {20, 40, 5});
        box({12, -30, 0}, {20, 60, 5});
        auto wide = box({100, 100, 0}, {30, 10, 5});
        edit.layoutModel({wide});
        break;
    }
    }
    scene()->updateSupportOffsets(boundary);
    int pairs = 0;
    const std::string which = overlaps(pairs);
    EXPECT_EQ(pairs, 0) << "support boxes meet:" << which;
    EXPECT_EQ(outsideWithRoom, 0) << "blocks past the frame although a clear spot inside it was free";
    if (c.road != Road::Duplicates) {
        std::string withRoom;
        for (const auto& m : scene()->getModel())
            if (!inFrame(m) && roomFor(m, 2.0f))
                withRoom += " " + std::to_string(m->aabb().getSize().x);
        EXPECT_EQ(withRoom, "") << "models past the frame with a clear spot inside it when the load ends";
    }
    if (oneAtATime >= 0) {
        EXPECT_LE(outside(), oneAtATime) << "more models past the frame than one file at a time leaves";
    }
    int inside = 0;
    for (const auto& m : scene()->getModel())
        inside += inFrame(m) ? 1 : 0;
    if (c.allInside) {
        EXPECT_EQ(std::size_t(inside), scene()->getModel().size()) << "models past the frame";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PlacementChecks,
    ::testing::Values(ChecksCase{"spheres12AtOnce", Road::AtOnce, 12, true},
                      ChecksCase{"spheres12OneAtATime", Road::OneAtATime, 12, true},
                      ChecksCase{"spheres25AtOnce", Road::AtOnce, 25, false},
                      ChecksCase{"spheres25OneAtATime", Road::OneAtATime, 25, false},
                      ChecksCase{"spheres12AtOnceSeed8", Road::AtOnce, 12, true, 8},
                      ChecksCase{"spheres25AtOnceSeed8", Road::AtOnce, 25, false, 8},
                      // Where the whole load, centred as one block, left two
                      // of seven off the tray with room and one at a time three.
                      ChecksCase{"spheres25AtOnceSeed119", Road::AtOnce, 25, false, 119},
                      ChecksCase{"spheres25AtOnceSeed14", Road::AtOnce, 25, false, 14},
                      // Seven off the tray, six with room; one at a time eight.
                      ChecksCase{"mixedShapesAtOnce", Road::MixedAtOnce, 26, false},
                      // The copies fill the tray around the source at its centre.
                      ChecksCase{"duplicates20", Road::Duplicates, 20, false},
                      ChecksCase{"narrowEdgeRectangle", Road::NarrowEdge, 1, true}),
    [](const ::testing::TestParamInfo<ChecksCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace graph::test
