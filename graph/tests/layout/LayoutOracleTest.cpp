// The least-area layout keeps its free list free of rectangles covered by
// another one. That must not move a single part: over many seeded inputs
// (identical parts, mixed sizes with groups, support offsets and parts that
// stay, footprints larger than the tray, a scaled tray, the unbounded
// overflow of the lane layout) its placements are compared, bit for bit, with
// those of the search that kept every rectangle, kept here as the oracle.

#include <array>
#include <random>

#include "LayoutFixture.h"
#include "PlainPlacement.h"
#include "bramesh/IntroSort.h"

namespace graph::test {
namespace {

// --- the oracle: the placement loop as it was, over the whole list ---------------

constexpr float kTol = 0.001f;

// A rectangle may be up to kTol too small and still fit: a width of 9.9995 takes a part 10 wide,
// since -0.0005 is above -0.001.
bool fitsOld(const Rectangle& r, float w, float h)
{
    return r.width() - w >= -kTol && r.height() - h >= -kTol;
}

// Scans the whole list for the lowest key among the rectangles that fit, and returns -1 if none
// does. The strict comparison lets the first of equal keys win (keys 5, 3, 3 give index 1), so the
// order of the list decides ties and must match between the two searches.
int bestFitOld(const std::vector<Rectangle>& freeList, float w, float h)
{
    int best = -1;
    for (std::size_t k = 0; k < freeList.size(); ++k) {
        if (fitsOld(freeList[k], w, h) && (best < 0 || freeList[k].key < freeList[best].key))
            best = static_cast<int>(k);
    }
    return best;
}

bramesh::AABB supportBoxOld(const ModelPtrs& group, const bramesh::Matrix4& scale)
{
    return plain::supportBox(group, scale);
}

// Half of FLOAT_MAX is the threshold, so an edge still counts as unbounded after arithmetic has
// moved it a little off the maximum.
bool unboundedOld(float v) { return v >= FLOAT_MAX * 0.5f; }

// Places a part that fits no free rectangle directly above or to the right of the occupied
// boundary b, grows b to cover it and hands the strip left over beside it to the free list.
// extentX is how far right the layout would reach with the part on the right, extentY how far up
// with the part above.
Rectangle placeOutsideOld(ModelLayout& lay, std::vector<Rectangle>& freeList, Rectangle& b, float w, float h,
                          float i, float extentX, float extentY, float limitX, float limitY)
{
    bool above;
    // The part goes where the smaller extent results, unless only the other side stays within its
    // limit. With limits 90 and 60 and extents 80 and 70, above would be the smaller, but 70
    // exceeds 60 while 80 is within 90, so the part goes to the right.
    if (extentX > extentY)
        above = !(extentX <= limitX && extentY > limitY);
    else
        above = extentX > limitX && extentY <= limitY;
    Rectangle p;
    Rectangle left;
    if (above) {
        p = Rectangle(b.minX, b.maxY + i, b.minX + w, b.maxY + i + h);
        // The old edges are saved because b is overwritten before the leftover strip is worked out
        // from them.
        const float oldMaxX = b.maxX;
        const float oldMaxY = b.maxY;
        // Take b as 0 to 50 by 0 to 20, a part 10 high and spacing 2. A width of 30 puts the part
        // at y 22 to 32 and leaves the strip x 32 to 50 beside it. A width of 70 widens b to 70
        // instead and leaves x 52 to 70, y 0 to 20, beside the old content.
        if (b.maxX > p.maxX) {
            b.maxY = p.maxY;
            left = Rectangle(p.maxX + i, oldMaxY + i, b.maxX, p.maxY);
        } else {
            b.maxX = p.maxX;
            b.maxY = p.maxY;
            left = Rectangle(oldMaxX + i, b.minY, p.maxX, oldMaxY);
        }
    } else {
        p = Rectangle(b.maxX + i, b.minY, b.maxX + i + w, b.minY + h);
        const float oldMaxX = b.maxX;
        const float oldMaxY = b.maxY;
        // The same two cases turned on their side: the strip lies above a part lower than b, or
        // above the old content if the part is higher.
        if (b.maxY > p.maxY) {
            b.maxX = p.maxX;
            left = Rectangle(oldMaxX + i, p.maxY + i, p.maxX, b.maxY);
        } else {
            b.maxX = p.maxX;
            b.maxY = p.maxY;
            left = Rectangle(b.minX, oldMaxY + i, oldMaxX, p.maxY);
        }
    }
    // A strip narrower than the spacing comes out with a negative size and is dropped: a boundary
    // ending at 31 beside a part ending at 30 gives 32 to 31 with spacing 2.
    if (left.width() > 0.0f && left.height() > 0.0f)
        lay.updateRemainingRectangle(freeList, {left});
    return p;
}

// Places the groups one by one in the order given, so the caller must sort them first. Each group
// takes the best free rectangle, else a place in the unbounded direction, else one outside the
// boundary. freeList and boundary are changed as it goes, and result receives one offset per
// model.
void oracleLayout(ModelLayout& lay, std::map<ModelPtr, V3>& result, std::vector<Rectangle>& freeList,
                  Rectangle& boundary, const std::vector<ModelPtrs>& groups, float i)
{
    std::vector<ModelPtrs> bySize = groups;
    // Only this copy is sorted by size; its last group supplies the size passed to
    // removeSmallRectangle. groups must not be empty, because back() is read.
    bramesh::introSort(bySize.begin(), bySize.end(), ModelSortSizeFunc);
    const V3 smallSize = supportBoxOld(bySize.back(), lay.scaleMatrix).getSize();
    const Rectangle smallest(0.0f, 0.0f, smallSize.x, smallSize.y);
    const bramesh::Matrix4 back = lay.scaleMatrix.inverse();
    // The area taken from the free list is the part grown by the spacing on each side, so what
    // remains already keeps the distance: with spacing 2, a part from 0 to 10 blocks -2 to 12.
    const auto used = [i](const Rectangle& p) { return Rectangle(p.minX - i, p.minY - i, p.maxX + i, p.maxY + i); };
    float unboundedRight = -FLOAT_MAX;
    for (const auto& g : groups) {
        const bramesh::AABB box = supportBoxOld(g, lay.scaleMatrix);
        const float w = box.getSize().x;
        const float h = box.getSize().y;
        Rectangle placed;
        const int k = bestFitOld(freeList, w, h);
        if (k >= 0) {
            const Rectangle r = freeList[k];
            placed = Rectangle(r.minX, r.minY, r.minX + w, r.minY + h);
            std::vector<Rectangle> remnants;
            lay.splitRemainingRectangle(freeList, remnants, used(placed));
            lay.updateRemainingRectangle(freeList, remnants);
        } else if (unboundedOld(boundary.maxX) || unboundedOld(boundary.maxY)) {
            // The part goes to the right of all bounded free rectangles, and no further left than
            // the start of any unbounded one.
            float x0 = boundary.minX;
            for (const auto& f : freeList)
                x0 = std::max(x0, unboundedOld(f.maxX) ? f.minX : f.maxX);
            // Keeps successive overflow parts apart: after one that ended at 120, the next starts
            // at 122 or later with spacing 2. The initial -FLOAT_MAX makes this step harmless for
            // the first.
            x0 = std::max(x0, unboundedRight + i);
            placed = Rectangle(x0, boundary.minY, x0 + w, boundary.minY + h);
            unboundedRight = placed.maxX;
            std::vector<Rectangle> remnants;
            lay.splitRemainingRectangle(freeList, remnants, used(placed));
            lay.updateRemainingRectangle(freeList, remnants);
        } else {
            // The limits are half the tray's size, as its origin is in the middle: 90 and 60 for
            // 180 x 120. Both extents are computed from the boundary before the call changes it.
            placed = placeOutsideOld(lay, freeList, boundary, w, h, i, boundary.maxX + i + w, boundary.maxY + i + h,
                                     lay.width / 2, lay.depth / 2);
            lay.removeSmallRectangle(freeList, smallest, boundary);
        }
        const V3 c = box.getCenter();
        const float px = (placed.minX + placed.maxX) * 0.5f;
        const float py = (placed.minY + placed.maxY) * 0.5f;
        // The shift is measured in scaled space, from the centre of the box to the centre of its
        // place and from its underside to zero. The inverse turns it into an offset for the
        // unscaled model: 10.2 at a scale of 1.02 becomes 10. All members of a group get the same
        // one.
        const V3 d = back * V3(px - c.x, py - c.y, -box.min.z);
        for (const auto& m : g)
            result[m] = d;
    }
}

// --- inputs ------------------------------------------------------------------------

enum class Kind { SameParts, Cubes, Mixed, Overflow };

// One run covers the seeds from firstSeed up to, but not including, firstSeed + seeds.
struct Case
{
    Kind kind;
    unsigned firstSeed;
    int seeds;
};

class LayoutOracle : public LayoutTest, public ::testing::WithParamInterface<Case>
{
protected:
    // All random choices draw from this one generator, so adding, removing or reordering a draw
    // changes every input that follows it for the same seed.
    std::mt19937 rng;
    float uni(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Parts of a few sizes, many copies each, some with support offsets, some
    // grouped, some staying put; now and then one larger than the tray.
    void makeParts(Kind kind, ModelPtrs& all, ModelPtrs& toArrange)
    {
        // 330 cubes of 2 mm: the whole list then holds over 8,000 entries.
        if (kind == Kind::Cubes) {
            for (int k = 0; k < 330; ++k)
                all.push_back(box({uni(-90, 90), uni(-60, 60), 0}, V3(2, 2, 2), false));
            toArrange = all;
            return;
        }
        const int count = kind == Kind::SameParts ? pick(30, 150) : pick(5, 140);
        std::vector<V3> sizes;
        const int shapes = kind == Kind::SameParts ? 1 : pick(1, 6);
        for (int s = 0; s < shapes; ++s) {
            if (kind == Kind::SameParts)
                sizes.push_back(pick(0, 1) ? V3(2, 2, 2) : V3(uni(0.5f, 6), uni(0.5f, 6), uni(0.5f, 6)));
            else
                sizes.push_back(V3(std::round(uni(1, 30)), std::round(uni(1, 25)), uni(0.5f, 20)));
        }
        // Only Mixed inputs can get this size, about one in four of them, and parts then pick it
        // as often as any other size in the list.
        if (kind == Kind::Mixed && pick(0, 3) == 0)
            sizes.push_back(V3(uni(150, 260), uni(90, 160), 3));
        for (int k = 0; k < count; ++k) {
            const V3 s = sizes[static_cast<std::size_t>(pick(0, static_cast<int>(sizes.size()) - 1))];
            auto m = box({uni(-90, 90), uni(-60, 60), uni(0, 4)}, s, false);
            if (kind != Kind::SameParts && pick(0, 4) == 0)
                m->setSupportOffset(V3(std::round(uni(0, 3)), std::round(uni(0, 3)), 0));
            all.push_back(m);
        }
        if (kind != Kind::SameParts) {
            // Pairs start at least 5 apart, so no part ends up in two groups, and the bound keeps
            // both members inside the list.
            for (int k = 0; k + 2 < count; k += pick(5, 15))
                makeGroup(ModelPtrs(all.begin() + k, all.begin() + k + 2));
        }
        // Parts that stay are obstacles; they may overlap, the list copes.
        for (const auto& m : all) {
            // Identical and grouped parts are always arranged. Of the others, about one in seven
            // stays.
            if (kind == Kind::SameParts || m->modelGroup() || pick(0, 6) != 0)
                toArrange.push_back(m);
        }
        // The oracle reads the last group, so there must be at least one part to arrange.
        if (toArrange.empty())
            toArrange.push_back(all.front());
    }
};

TEST_P(LayoutOracle, PlacesEveryPartWhereTheSearchOverTheWholeListDid)
{
    const Case c = GetParam();
    for (unsigned seed = c.firstSeed; seed < c.firstSeed + static_cast<unsigned>(c.seeds); ++seed) {
        // Seeding afresh makes each input independent of the seeds before it, so a reported seed
        // can be rerun alone.
        rng.seed(seed);
        ModelPtrs all, toArrange;
        makeParts(c.kind, all, toArrange);
        float spacing = std::array<float, 4>{0.001f, 1.0f, 2.0f, 3.5f}[static_cast<std::size_t>(pick(0, 3))];
        bool scaled = pick(0, 4) == 0;
        if (c.kind == Kind::Cubes) {
            spacing = 2.0f;
            scaled = false;
        }
        const bramesh::Matrix4 scale = scaled ? bramesh::Matrix4(1.02f, 0, 0, 0, 0, 0.98f, 0, 0, 0, 0, 1.01f, 0, 0, 0, 0, 1)
                                              : bramesh::Matrix4::identity;
        ModelLayout lay(180.0f, 120.0f, 3, scale);

        std::vector<ModelPtrs> allGroups = lay.groupModels(all);
        std::vector<ModelPtrs> groups = lay.groupModels(toArrange);
        // Both searches place groups in list order, so they must be given the same sorted list.
        bramesh::introSort(allGroups.begin(), allGroups.end(), ModelSortHighFunc);
        bramesh::introSort(groups.begin(), groups.end(), ModelSortHighFunc);
        std::vector<Rectangle> freeList;
        Rectangle boundary;
        if (c.kind == Kind::Overflow) {
            std::vector<std::vector<Rectangle>> lanes;
            std::vector<Rectangle> bounds;
            lay.initRemainRectangle(lanes, freeList, allGroups, groups, bounds, spacing);
            // An infinite boundary from the tray's lower left corner, inset by the spacing (-88,
            // -58 for spacing 2), sends parts that fit nowhere into the unbounded branch. The
            // lanes and bounds filled above are not used further.
            boundary = Rectangle(spacing - 90.0f, spacing - 60.0f, FLOAT_MAX, FLOAT_MAX);
            boundary.key = -FLOAT_MAX;
        } else {
            lay.initRemainRectangle(freeList, allGroups, groups, boundary, spacing);
        }
        // Copied before either search runs, since both change their list and boundary.
        std::vector<Rectangle> oracleList = freeList;
        Rectangle oracleBoundary = boundary;
        std::map<ModelPtr, V3> expected, got;
        oracleLayout(lay, expected, oracleList, oracleBoundary, groups, spacing);
        lay.makeMinAreaLayout(got, freeList, boundary, groups, spacing);

        ASSERT_EQ(got.size(), expected.size()) << "seed " << seed;
        for (const auto& [m, d] : expected) {
            const V3 g = got.at(m);
            // Compared without a tolerance: one different choice of rectangle, or a changed order
            // of float operations, can show up here. The first mismatch ends the run for this
            // case.
            ASSERT_TRUE(g.x == d.x && g.y == d.y && g.z == d.z)
                << "seed " << seed << ": (" << g.x << ", " << g.y << ", " << g.z << ") where the oracle has ("
                << d.x << ", " << d.y << ", " << d.z << ")";
        }
        EXPECT_TRUE(boundary.minX == oracleBoundary.minX && boundary.minY == oracleBoundary.minY &&
                    boundary.maxX == oracleBoundary.maxX && boundary.maxY == oracleBoundary.maxY)
            << "seed " << seed;

        // The public form gives the same offsets, in the order of the parts.
        if (c.kind != Kind::Overflow) {
            // This call gets the unsorted parts and builds its own start state. It takes no
            // boundary, so the Overflow set-up can't be passed to it.
            std::vector<V3> offsets;
            lay.makeMinAreaLayout(offsets, all, toArrange, spacing);
            ASSERT_EQ(offsets.size(), toArrange.size());
            for (std::size_t k = 0; k < toArrange.size(); ++k)
                EXPECT_TRUE(offsets[k] == expected.at(toArrange[k])) << "seed " << seed << " part " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LayoutOracle,
                         ::testing::Values(Case{Kind::SameParts, 1, 40}, Case{Kind::Cubes, 1, 1}, Case{Kind::Mixed, 1000, 150},
                                           Case{Kind::Overflow, 5000, 100}));

} // namespace
} // namespace graph::test
