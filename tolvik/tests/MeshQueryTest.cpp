// The owned copy of the library's defect details.
#include "MeshQuery.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Turns the outcome of building a query into a string, so that refusals and successes fit in one
// table. Just std::invalid_argument is caught; another exception type escapes and fails the
// calling test.
std::string failure(const RepairDefectsView& view)
{
    try {
        hlv::MeshQuery query(view);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "accepted";
}

TEST(MeshQuery, CopiesAndChecksTheView)
{
    const std::uint32_t reversed[] = {2, 5};
    const std::uint32_t intersecting[] = {1};
    const RepairBoundaryEdge edges[] = {{0, 1, 3}, {1, 4, 3}, {0, 4, 6}};
    // The first hole borrows the three edges above with a last field of 1. The second has a null
    // pointer and a count of zero, which is accepted and gives an empty group.
    const RepairHoleView holes[] = {{edges, 3, 1}, {nullptr, 0, 0}};
    RepairDefectsView view{};
    view.structSize = 64;
    view.kinds = 0x1F;
    view.reversedFaces = reversed;
    view.reversedFaceCount = 2;
    view.intersectingFaces = intersecting;
    view.intersectingFaceCount = 1;
    view.holes = holes;
    view.holeCount = 2;

    const hlv::MeshQuery query(view);
    EXPECT_EQ(query.reversedFaces, (std::vector<std::uint32_t>{2, 5}));
    EXPECT_EQ(query.intersectingFaces, (std::vector<std::uint32_t>{1}));
    ASSERT_EQ(query.boundaryGroups.size(), 2u);
    ASSERT_EQ(query.boundaryGroups[0].size(), 3u);
    EXPECT_EQ(query.boundaryGroups[0][1].highVertex, 4u);
    EXPECT_EQ(query.boundaryGroups[0][2].face, 6u);
    EXPECT_TRUE(query.boundaryGroups[1].empty());

    const struct {
        const char* name;
        void (*change)(RepairDefectsView&);
        const char* message;
    } cases[] = {
        {"record size", [](RepairDefectsView& v) { v.structSize = 56; }, "Invalid defect snapshot"},
        {"no detail bit", [](RepairDefectsView& v) { v.kinds = 0x0F; }, "Invalid defect snapshot"},
        {"reversed list without pointer", [](RepairDefectsView& v) { v.reversedFaces = nullptr; }, "Invalid defect snapshot"},
        {"holes without pointer", [](RepairDefectsView& v) { v.holes = nullptr; }, "Invalid defect snapshot"},
        {"empty lists without pointers", [](RepairDefectsView& v) {
             // A null pointer is refused while its count is nonzero, so pointer and count are
             // cleared together here.
             v.reversedFaces = nullptr;
             v.reversedFaceCount = 0;
             v.holes = nullptr;
             v.holeCount = 0;
         }, "accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy is shallow and shares the arrays above. Starting from the accepted view each
        // time gives a refusal a single cause.
        RepairDefectsView changed = view;
        c.change(changed);
        EXPECT_EQ(failure(changed), c.message);
    }
    // badClosed has 2 as its last field where the accepted holes have 1 and 0; noEdges claims two
    // edges behind a null pointer.
    const RepairHoleView badClosed[] = {{edges, 3, 2}};
    const RepairHoleView noEdges[] = {{nullptr, 2, 0}};
    for (const RepairHoleView* bad : {badClosed, noEdges}) {
        RepairDefectsView changed = view;
        changed.holes = bad;
        changed.holeCount = 1;
        EXPECT_EQ(failure(changed), "Invalid boundary group");
    }
}

} // namespace
