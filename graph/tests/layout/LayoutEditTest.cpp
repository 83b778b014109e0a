// The layout behind the editing code's seam: failures leave the tray as it
// was, and the selection changes of a picked-only layout land with the
// matrices.

#include <stdexcept>

#include "LayoutFixture.h"
#include "graph/EditManagerImpl.h"

namespace graph::test {
namespace {

class LayoutEdit : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        EditLayout::setFactory(nullptr);
        installModelLayout();
    }
    void TearDown() override
    {
        EditLayout::setFactory(nullptr);
        LayoutTest::TearDown();
    }
    EditManagerImpl edit;
};

// An exception during the run no longer commits what was done so far as an
// ordinary undo step: nothing moves, nothing is recorded, the caller hears.
TEST_F(LayoutEdit, AnExceptionAppliesAndRecordsNothing)
{
    for (int k = 0; k < 5; ++k)
        box({float(k) * 30 - 70, 10, 3}, {10, 8, 5});
    const auto before = captureScene();
    struct Thrower
    {
        static void at7(int percent, void*)
        {
            if (percent >= 7)
                throw std::runtime_error("stopped");
        }
    };
    for (LayoutMethod method : {LayoutMethod::Region, LayoutMethod::MinY}) {
        EXPECT_EQ(edit.layoutModels(1.0f, false, method, bramesh::AABB::zero, &Thrower::at7, nullptr), 3);
        EXPECT_FALSE(edit.canUndo());
        expectSameScene(before, captureScene(), 0);
    }
}

TEST_F(LayoutEdit, PickedOnlyLayoutUnpicksTheMembersOfAFixedGroup)
{
    auto a = box({0, 0, 0}, {5, 5, 5});
    auto b = box({10, 0, 0}, {5, 5, 5});
    auto moving = box({-40, 20, 4}, {6, 6, 6});
    makeGroup({a, b});
    pick({a, moving});
    const auto boxA = a->aabb();
    EXPECT_EQ(edit.layoutModels(1.0f, true, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr), 0);
    ASSERT_TRUE(edit.canUndo());
    EXPECT_FALSE(a->isPicked()) << "its group became one fixed box";
    EXPECT_TRUE(moving->isPicked());
    expectVecNear(a->aabb().min, boxA.min, 1e-4f);
    EXPECT_NEAR(moving->aabb().min.z, 0.0f, 1e-4f);
}

} // namespace
} // namespace graph::test
