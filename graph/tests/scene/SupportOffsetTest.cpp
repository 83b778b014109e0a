/*
 * Checks how far the scene widens its models in x and y for supports, and the boundary boxes that
 * follow from it. A test adds box models to the scene, calls updateSupportOffsets() with a
 * boundary and reads the offset stored in each model. That offset is the margin, plus layers times
 * layer height times the tangent of the tilt, plus the wrap thickness; parts of an assembly share
 * their largest one. supportBoundaryAABB() reads the stored offsets, so they must be updated
 * first, while transformedSupportBoundaryAABB() is given the boundary and works them out for a
 * trial transform. The last test goes through the installed SupportGeometry instead of calling the
 * scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "graph/SupportGeometry.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;

class SupportOffsetTest : public SceneTest
{
};

// One row of the table: a box from minZ to maxZ under a boundary, and the x and y offset in
// millimetres that it must get.
struct OffsetCase
{
    const char* name;
    SupportBoundary boundary;
    float minZ, maxZ;
    float expected;
};

TEST_F(SupportOffsetTest, OneModelTable)
{
    SupportBoundary off;
    SupportBoundary fixedOnly;
    // Only the margin is set here, so no layers can add to it.
    fixedOnly.enabled = true;
    fixedOnly.marginXy = 1.5f;
    // supportOn() takes margin, tilt in degrees, layer height, height factor and raft layers. A 10
    // mm box at 0.1 mm counts 10 / 0.1 - 1 = 99 layers, so at 45 degrees without margin it gets
    // 9.9 mm; with factor 2 it counts 20 / 0.1 - 1 = 199 layers and gets 19.9 mm.
    const OffsetCase cases[] = {
        // 0.5 mm + 101 layers (99 of the model, 2 raft) of a 45-degree slope.
        {"worked example", supportOn(0.5f, 45.0f, 0.1f, 1.0f, 2), 0.0f, 10.0f, 10.6f},
        {"disabled", off, 0.0f, 10.0f, 0.0f},
        {"fixed margin as render(1.5) builds it", fixedOnly, 0.0f, 10.0f, 1.5f},
        {"no layer height: margin only", supportOn(0.5f, 45.0f, 0.0f, 1.0f, 5), 0.0f, 10.0f, 0.5f},
        {"model below the plate counts no layer", supportOn(0.5f, 45.0f, 0.1f), -10.0f, -1.0f, 0.5f},
        {"no tilt: margin only", supportOn(0.5f, 0.0f, 0.1f, 1.0f, 2), 0.0f, 10.0f, 0.5f},
        // Height factor 2 doubles the layers: 199 + 0.
        {"height factor", supportOn(0.0f, 45.0f, 0.1f, 2.0f), 0.0f, 10.0f, 19.9f},
        {"height factor <= 0 counts as 1", supportOn(0.0f, 45.0f, 0.1f, -3.0f), 0.0f, 10.0f, 9.9f},
        {"negative raft layers add nothing", supportOn(0.0f, 45.0f, 0.1f, 1.0f, -40), 0.0f, 10.0f, 9.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row must be measured alone, because one model can change the layer count of the
        // others, as the wrap test below shows.
        scene()->clearModel();
        auto m = boxModel(V(0, 0, c.minZ), V(10, 10, c.maxZ));
        scene()->addModel(m, false);
        scene()->updateSupportOffsets(c.boundary);
        EXPECT_NEAR(m->supportOffset().x, c.expected, 1e-4f);
        // The offset is horizontal and the same in both directions, so x and y are compared
        // exactly.
        EXPECT_EQ(m->supportOffset().x, m->supportOffset().y);
        EXPECT_EQ(m->supportOffset().z, 0.0f);
    }
}

TEST_F(SupportOffsetTest, WrapAddsItsThicknessAndReachesBelowTheLowestBottom)
{
    // Disabled boundary: only the wrap thickness, truncated to 0.0001 mm.
    auto wrapped = wrappedBox(V(0, 0, 0), V(10, 10, 10), 0.123456f);
    scene()->addModel(wrapped, false);
    scene()->updateSupportOffsets(SupportBoundary{});
    EXPECT_NEAR(wrapped->supportOffset().x, 0.1234f, 1e-6f);

    // A 0.25 mm wrap over 0.1 mm layers reaches 3 layers below: every model
    // counts 3 more layers, also the one without wrap.
    scene()->clearModel();
    auto plain = boxModel(V(20, 0, 0), V(30, 10, 10));
    auto wrap = wrappedBox(V(0, 0, 0), V(10, 10, 10), 0.25f);
    scene()->addModel(plain, false);
    scene()->addModel(wrap, false);
    scene()->updateSupportOffsets(supportOn(0.0f, 45.0f, 0.1f));
    EXPECT_NEAR(plain->supportOffset().x, (99 + 3) * 0.1f, 1e-4f);
    // The wrapped box counts three layers for its own wrap on top of the shared three: 105 layers
    // give 10.5 mm, and the thickness makes it 10.75 mm.
    EXPECT_NEAR(wrap->supportOffset().x, (99 + 3 + 3) * 0.1f + 0.25f, 1e-4f);
}

TEST_F(SupportOffsetTest, AssemblyPartsShareTheirLargestOffset)
{
    // Heights 2.1 and 3.6 mm give 20 and 35 layers: 2.0 and 3.5 mm.
    auto a = boxModel(V(0, 0, 0), V(5, 5, 2.1f));
    auto b = boxModel(V(5, 0, 0), V(10, 5, 3.6f));
    auto loose = boxModel(V(40, 0, 0), V(45, 5, 2.1f));
    makeAssembly({a, b});
    for (auto& m : {a, b, loose})
        scene()->addModel(m, false);
    scene()->updateSupportOffsets(supportOn(0.0f, 45.0f, 0.1f));
    EXPECT_NEAR(a->supportOffset().x, 3.5f, 1e-4f);
    EXPECT_NEAR(b->supportOffset().y, 3.5f, 1e-4f);
    EXPECT_NEAR(loose->supportOffset().x, 2.0f, 1e-4f);

    // The boundary box of a part is its whole assembly's box, grown.
    const bramesh::AABB box = scene()->supportBoundaryAABB({a}, 1.0f);
    // Both parts together span x from 0 to 10. The shared offset of 3.5 and the extra 1.0 move
    // that to -4.5 and 14.5, while z isn't grown.
    EXPECT_NEAR(box.min.x, -4.5f, 1e-4f);
    EXPECT_NEAR(box.max.x, 14.5f, 1e-4f);
    EXPECT_NEAR(box.max.z, 3.6f, 1e-4f);
}

TEST_F(SupportOffsetTest, OnlyTheCurrentTrayIsRecomputed)
{
    auto here = boxModel(V(0, 0, 0), V(5, 5, 5));
    scene()->addModel(here, false);
    auto other = std::make_shared<Tray>("Other");
    auto there = boxModel(V(0, 0, 0), V(5, 5, 5));
    scene()->addModel(there, false);
    // Both boxes are alike, so an offset of 0 instead of 2 can only come from the other tray.
    there->setTray(other);
    scene()->updateSupportOffsets(supportOn(2.0f, 0.0f, 0.1f));
    EXPECT_NEAR(here->supportOffset().x, 2.0f, 1e-5f);
    EXPECT_EQ(there->supportOffset().x, 0.0f);
}

TEST_F(SupportOffsetTest, BoundaryBoxes)
{
    // Without models there is nothing to enclose, and the result is the invalid box.
    EXPECT_EQ(scene()->supportBoundaryAABB({}, 0.0f).min.x, bramesh::AABB::invalid.min.x);

    auto a = boxModel(V(0, 0, 0), V(10, 10, 10));
    auto b = boxModel(V(20, -5, 0), V(30, 5, 4));
    auto c = boxModel(V(-30, -30, 0), V(-25, -25, 2));
    // The two parts lie far apart, so a box that covered just the given part would differ clearly
    // from the assembly's.
    makeAssembly({b, c}, "B");
    for (auto& m : {a, b, c})
        scene()->addModel(m, false);
    const SupportBoundary boundary = supportOn(0.5f, 30.0f, 0.2f, 1.0f, 1);
    scene()->updateSupportOffsets(boundary);

    // The identity transform gives the box of the stored offsets.
    for (const auto& given : std::vector<std::vector<std::shared_ptr<Model>>>{{a}, {b}, {a, c}}) {
        const bramesh::AABB stored = scene()->supportBoundaryAABB(given, 0.0f);
        const bramesh::AABB moved =
            scene()->transformedSupportBoundaryAABB(given, boundary, bramesh::Matrix4::identity);
        EXPECT_NEAR(stored.min.x, moved.min.x, 1e-4f);
        EXPECT_NEAR(stored.min.y, moved.min.y, 1e-4f);
        EXPECT_NEAR(stored.max.x, moved.max.x, 1e-4f);
        EXPECT_NEAR(stored.max.y, moved.max.y, 1e-4f);
        EXPECT_NEAR(stored.max.z, moved.max.z, 1e-4f);
    }

    // Doubling a's height doubles its layer count; no model changes.
    bramesh::Matrix4 tall = bramesh::Matrix4::identity;
    // Scales z alone: 20 mm at 0.2 mm gives 99 layers, and the raft adds one.
    tall[2][2] = 2.0f;
    const V before = a->supportOffset();
    const bramesh::AABB grown = scene()->transformedSupportBoundaryAABB({a}, boundary, tall);
    EXPECT_EQ(a->supportOffset().x, before.x);
    EXPECT_NEAR(grown.max.z, 20.0f, 1e-4f);
    // The widening per layer is rounded to whole steps of 0.0001 mm before it is multiplied:
    // tan(30) x 2000 gives 1155. A hundred layers and the margin of 5000 make 120500 steps, or
    // 12.05 mm.
    const float slope = std::round(std::tan(30.0f * 3.1415927f / 180.0f) * 2000.0f);
    EXPECT_NEAR(grown.max.x - 10.0f, (5000.0f + (99 + 1) * slope) / 10000.0f, 1e-4f);

    // A quarter turn about z keeps a true box (its corners all turn).
    bramesh::Matrix3 r;
    r.fromAngleAxis(V(0, 0, 1), 3.1415927f / 2);
    const bramesh::AABB turned = scene()->transformedSupportBoundaryAABB({b}, boundary, bramesh::Matrix4(r));
    // Turning just the min and max corners would not do: (20, -5) goes to (5, 20) and (30, 5) to
    // (-5, 30), which leaves min.x above max.x.
    EXPECT_LT(turned.min.x, turned.max.x);
    EXPECT_LT(turned.min.y, turned.max.y);
}

TEST_F(SupportOffsetTest, TheSceneGeometryMeasuresAssembliesWhole)
{
    auto a = boxModel(V(0, 0, 0), V(5, 5, 2));
    auto b = boxModel(V(5, 0, 0), V(10, 5, 3));
    makeAssembly({a, b});
    scene()->addModel(a, false);
    scene()->addModel(b, false);
    // The installed geometry is shared beyond this test, so the test takes it out again at the
    // end.
    SupportGeometry::install(makeSceneSupportGeometry());
    const SupportBoundary boundary = supportOn(1.0f, 0.0f, 0.1f);
    SupportGeometry::instance().updateSupportOffsets(boundary);
    EXPECT_NEAR(a->supportOffset().x, 1.0f, 1e-5f);
    const bramesh::AABB box = SupportGeometry::instance().supportBoundaryAABB({a}, 0.0f);
    // Asked for one part, it still measures both: the assembly ends at x = 10 and the margin adds
    // 1.
    EXPECT_NEAR(box.max.x, 11.0f, 1e-4f);
    // The two boxes differ by 1 mm at the left, which pins the frame's limit between -91 and -90.
    EXPECT_TRUE(SupportGeometry::instance().isRealAABBInFrame(bramesh::AABB(V(-90, 0, 0), V(0, 1, 1))));
    EXPECT_FALSE(SupportGeometry::instance().isRealAABBInFrame(bramesh::AABB(V(-91, 0, 0), V(0, 1, 1))));
    SupportGeometry::install(nullptr);
}

} // namespace
} // namespace graph::test
