// The faster free-rectangle list must not move a single model: the lists
// it builds, and the spots the placement beside models that stay picks
// wherever the first rule's spot is clear and inside the frame, are
// compared, bit for bit, with those of the list as first written
// (PlainPlacement.h), on the after-load placement of many files and on
// seeded splits of every kind.

#include <cstring>
#include <random>

#include "LayoutFixture.h"
#include "PlainPlacement.h"

namespace graph::test {
namespace {

bool sameBits(const V3& a, const V3& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(float)) == 0;
}

bool sameBits(const std::vector<Rectangle>& a, const std::vector<Rectangle>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Rectangle)) == 0);
}

// --- the placement of a load of many files, one file after the other ----------------

// Whether the block moved by offset keeps, support box to support box, the
// spacing from every other model (boxes that touch overlap by the collision
// check's rule).
bool clearOf(const ModelLayout& lay, const ModelPtrs& others, const ModelPtrs& block, const V3& offset, float i)
{
    const V3 d = lay.scaleMatrix * offset - lay.scaleMatrix * V3(0, 0, 0);
    bramesh::AABB b = plain::supportBox(block, lay.scaleMatrix);
    b.min += d;
    b.max += d;
    for (const auto& m : others) {
        const bramesh::AABB o = plain::supportBox(ModelPtrs{m}, lay.scaleMatrix);
        if (b.min.x - i < o.max.x - 1e-3f && b.max.x + i > o.min.x + 1e-3f && b.min.y - i < o.max.y - 1e-3f &&
            b.max.y + i > o.min.y + 1e-3f)
            return false;
    }
    return true;
}

bool clearInside(const ModelLayout& lay, const ModelPtrs& others, const ModelPtrs& block, const V3& offset, float i)
{
    const V3 d = lay.scaleMatrix * offset - lay.scaleMatrix * V3(0, 0, 0);
    const bramesh::AABB b = plain::supportBox(block, lay.scaleMatrix);
    const float x0 = b.min.x + d.x, x1 = b.max.x + d.x, y0 = b.min.y + d.y, y1 = b.max.y + d.y;
    const bool inside = x0 >= -lay.width / 2 - 0.0025f && x1 <= lay.width / 2 + 0.0025f &&
                        y0 >= -lay.depth / 2 - 0.0025f && y1 <= lay.depth / 2 + 0.0025f;
    return inside && clearOf(lay, others, block, offset, i);
}

enum class Start { Origin, Scattered };

struct RoadCase
{
    const char* name;
    int files;
    int modelsPerFile;
    float minSize, maxSize; // sphere diameters, mm
    Start start;
    bool supportOffsets;
    bool scaled;
    bool expectMoved;
};

class PlacementRoad : public LayoutTest, public ::testing::WithParamInterface<RoadCase>
{
};

TEST_P(PlacementRoad, EveryFileGoesWhereThePlainListPutIt)
{
    const RoadCase c = GetParam();
    std::mt19937 rng(7);
    const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<ModelPtrs> files;
    ModelPtrs all;
    for (int f = 0; f < c.files; ++f) {
        ModelPtrs file;
        for (int k = 0; k < c.modelsPerFile; ++k) {
            auto m = std::make_shared<MeshModel>(Simple3DObject::makeSphere(0.5f * uni(c.minSize, c.maxSize), 24, 12));
            if (c.start == Start::Scattered)
                m->translate(V3(uni(-120, 120), uni(-80, 80), uni(0, 10)));
            if (c.supportOffsets) {
                const float v = 0.3f + 0.037f * m->aabb().getSize().z;
                m->setSupportOffset(V3(v, v, 0));
            }
            scene()->addModel(m, false);
            file.push_back(m);
            all.push_back(m);
        }
        files.push_back(file);
    }
    files.push_back(all); // the whole run is placed last
    const bramesh::Matrix4 scale = c.scaled ? bramesh::Matrix4(1.013f, 0, 0, 0, 0, 0.987f, 0, 0, 0, 0, 1.0f, 0, 0, 0, 0, 1)
                                            : bramesh::Matrix4::identity;
    ModelLayout lay(180.0f, 120.0f, 0, scale);
    int beside = 0;
    int moved = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const ModelPtrs& file = files[f];
        // Centred on the tray first, as the load does.
        const bramesh::AABB box = PublicFunc::getModelAABB(file);
        for (const auto& m : file)
            m->translate(V3(-box.getCenter().x, -box.getCenter().y, -box.min.z));
        ModelPtrs others;
        for (const auto& m : all) {
            if (std::find(file.begin(), file.end(), m) == file.end())
                others.push_back(m);
        }
        V3 expected, got;
        plain::getOptimalPos(lay, expected, others, file, 2.0f);
        lay.getOptimalPos(got, others, file, 2.0f);
        // Where the first spot rule put a file clear of the others and inside
        // the frame it stays; elsewhere the file must land clear of them.
        if (clearInside(lay, others, file, expected, 2.0f)) {
            ASSERT_TRUE(sameBits(got, expected)) << "file " << f << ": (" << got.x << ", " << got.y << ", " << got.z
                                                 << ") where the plain list gave (" << expected.x << ", "
                                                 << expected.y << ", " << expected.z << ")";
        } else {
            ASSERT_TRUE(clearOf(lay, others, file, got, 2.0f)) << "file " << f << " lands on another";
            ++moved;
        }
        for (const auto& m : file)
            m->translate(got);
        const bramesh::AABB placed = PublicFunc::getModelAABB(file);
        if (placed.max.x > 90.0f || placed.min.x < -90.0f || placed.max.y > 60.0f || placed.min.y < -60.0f)
            ++beside;
    }
    if (c.expectMoved) {
        EXPECT_GT(moved, 0) << "the case is meant to meet spots the first rule got wrong";
    }
    if (c.files * c.modelsPerFile * c.maxSize * c.maxSize > 3.0f * 180.0f * 120.0f) {
        EXPECT_GT(beside, 0) << "the case is meant to run off the tray";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loads, PlacementRoad,
    ::testing::Values(RoadCase{"spheres12", 12, 1, 10, 30, Start::Origin, false, false, false},
                      RoadCase{"spheres18", 18, 1, 10, 30, Start::Origin, false, false, true},
                      RoadCase{"spheres18SupportOffsets", 18, 1, 10, 30, Start::Origin, true, false, true},
                      RoadCase{"spheres25ScatteredScaled", 25, 1, 10, 30, Start::Scattered, true, true, true},
                      RoadCase{"pairs20", 20, 2, 6, 24, Start::Scattered, false, false, true},
                      RoadCase{"spheres60OffTheTray", 60, 1, 20, 40, Start::Origin, true, false, true}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// --- the list itself, split after split -----------------------------------------------

enum class Cuts { Scattered, Repeated, Grid, WithNaN };

struct ListCase
{
    const char* name;
    Cuts cuts;
    int count;
    unsigned seeds;
};

class PlacementList : public LayoutTest, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(PlacementList, EverySplitLeavesThePlainSequence)
{
    const ListCase c = GetParam();
    for (unsigned seed = 1; seed <= c.seeds; ++seed) {
        std::mt19937 rng(seed);
        const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        std::vector<Rectangle> cuts;
        for (int k = 0; k < c.count; ++k) {
            float x, y, w, h;
            switch (c.cuts) {
            case Cuts::Grid: // touching edges and exact copies of the same rectangles
                x = -90.0f + 12.0f * float(k % 15);
                y = -60.0f + 12.0f * float((k / 15) % 10);
                w = h = 10.0f + 2.0f * float(k % 2);
                break;
            case Cuts::Repeated: // a few boxes again and again
                rng.seed(seed * 131u + static_cast<unsigned>(k % 7));
                [[fallthrough]];
            default:
                x = uni(-95, 85);
                y = uni(-65, 55);
                w = uni(1, 30);
                h = uni(1, 30);
            }
            cuts.emplace_back(x, y, x + w, y + h);
        }
        if (c.cuts == Cuts::WithNaN)
            cuts[cuts.size() / 2].maxX = std::nanf("");
        std::vector<Rectangle> expected{Rectangle(-90, -60, 90, 60)};
        std::vector<Rectangle> got = expected;
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            std::vector<Rectangle> re, rg;
            plain::split(expected, re, cuts[k]);
            layout.splitRemainingRectangle(got, rg, cuts[k]);
            ASSERT_TRUE(sameBits(rg, re)) << "seed " << seed << " cut " << k << ": remnants differ";
            plain::update(expected, re);
            layout.updateRemainingRectangle(got, rg);
            ASSERT_TRUE(sameBits(got, expected)) << "seed " << seed << " cut " << k << ": " << got.size()
                                                 << " rectangles where the plain list has " << expected.size();
        }
        // A merge of nothing still sorts: a list given out of order comes back
        // as the plain sort leaves it.
        std::reverse(got.begin(), got.end());
        std::reverse(expected.begin(), expected.end());
        plain::update(expected, {});
        layout.updateRemainingRectangle(got, {});
        ASSERT_TRUE(sameBits(got, expected)) << "seed " << seed << ": the sort differs";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlacementList,
                         ::testing::Values(ListCase{"scattered", Cuts::Scattered, 60, 30},
                                           ListCase{"repeated", Cuts::Repeated, 80, 20},
                                           ListCase{"grid", Cuts::Grid, 75, 1},
                                           ListCase{"withNaN", Cuts::WithNaN, 40, 10}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace graph::test

namespace graph::test {
namespace {

// --- boxes that line up -----------------------------------------------------------------

// Models side by side in rows: every row multiplies the copies the plain list
// keeps (45 boxes give a list of hundreds, 105 one of tens of thousands).
// Past its exact length the list is built without them: no two equal
// rectangles, each one free, and the spot found for a new model is free.
struct RowsCase
{
    const char* name;
    int boxes;
    float size, pitch;
};

class PlacementRows : public LayoutTest, public ::testing::WithParamInterface<RowsCase>
{
};

TEST_P(PlacementRows, TheListStaysFreeOfCopiesAndEverySpotIsFree)
{
    const RowsCase c = GetParam();
    std::vector<bramesh::AABB> boxes;
    ModelPtrs existing;
    bramesh::AABB occupied = bramesh::AABB::invalid;
    const int perRow = 15;
    for (int k = 0; k < c.boxes; ++k) {
        const V3 at(-90.0f + c.pitch * float(k % perRow), -60.0f + c.pitch * float(k / perRow), 0.0f);
        const V3 size(c.size + float(k % 2), c.size + float(k % 2), 5.0f);
        existing.push_back(box(at, size, false));
        boxes.push_back(existing.back()->aabb());
        occupied.merge(boxes.back());
    }
    const Rectangle o(occupied.min.x, occupied.min.y, occupied.max.x, occupied.max.y);
    const std::vector<Rectangle> list = layout.freeRectanglesAround(o, boxes);
    ASSERT_FALSE(list.empty());
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Rectangle& r = list[k];
        EXPECT_TRUE(r.minX >= o.minX - 1e-3f && r.maxX <= o.maxX + 1e-3f && r.minY >= o.minY - 1e-3f &&
                    r.maxY <= o.maxY + 1e-3f)
            << str(r) << " leaves the occupied area";
        for (const auto& b : boxes) {
            const bool cut = r.minX < b.max.x - 1e-3f && r.maxX > b.min.x + 1e-3f && r.minY < b.max.y - 1e-3f &&
                             r.maxY > b.min.y + 1e-3f;
            ASSERT_FALSE(cut) << str(r) << " covers a model";
        }
        for (std::size_t j = k + 1; j < list.size() && c.boxes > 60; ++j)
            ASSERT_FALSE(sameRect(list[j], r, 0.0f)) << "a copy of " << str(r);
    }
    // Where the exact list is short enough it is the plain one.
    if (c.boxes <= 60) {
        std::vector<Rectangle> expected{o};
        for (const auto& b : boxes) {
            std::vector<Rectangle> remnants;
            plain::split(expected, remnants, Rectangle(b.min.x, b.min.y, b.max.x, b.max.y));
            plain::update(expected, remnants);
        }
        EXPECT_TRUE(sameBits(list, expected));
    }
    // The next build shares the first cuts and starts from the list the last
    // one kept; it must be the list a build from nothing gives.
    std::vector<bramesh::AABB> moved = boxes;
    const std::size_t from = moved.size() * 2 / 3;
    for (std::size_t k = from; k < moved.size(); ++k) {
        moved[k].min.x += 0.37f;
        moved[k].max.x += 0.37f;
    }
    const std::vector<Rectangle> resumed = layout.freeRectanglesAround(o, moved);
    const Rectangle elsewhere(o.minX - 1.0f, o.minY, o.maxX, o.maxY);
    (void)layout.freeRectanglesAround(elsewhere, {boxes.front()});
    EXPECT_TRUE(sameBits(resumed, layout.freeRectanglesAround(o, moved))) << "a resumed build differs";

    auto m = box({0, 0, 0}, V3(c.size, c.size, 5.0f), false);
    V3 offset;
    layout.getOptimalPos(offset, existing, {m}, 2.0f);
    m->translate(offset);
    const bramesh::AABB placed = m->aabb();
    for (const auto& b : boxes) {
        const bool hit = placed.min.x < b.max.x - 1e-3f && placed.max.x > b.min.x + 1e-3f &&
                         placed.min.y < b.max.y - 1e-3f && placed.max.y > b.min.y + 1e-3f;
        ASSERT_FALSE(hit) << "the new model lands on one that stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Aligned, PlacementRows,
                         ::testing::Values(RowsCase{"touching45", 45, 10, 12}, RowsCase{"touching150", 150, 10, 12},
                                           RowsCase{"gaps300", 300, 6, 12}, RowsCase{"tight600", 600, 4, 6}),
                         [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace graph::test
