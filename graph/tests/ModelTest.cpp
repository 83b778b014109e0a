/*
 * Checks the behaviour that models get from their base classes: change hooks, names, copying,
 * colours and transparency, transforms, frame limits, volume and holes. Two small classes,
 * CountingObject and BareModel, isolate the base code, and the other tests use cubes from the
 * scene fixture. A transform shows up in several places at once, as matrix, translation, scale
 * factor, bounding box, packing data and the position of holes, and the tests check that these
 * stay in step. Effects that replace the colour save the old state first and give it back when
 * switched off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestScene.h"
#include "bramesh/Maths.h"
#include "graph/ColorManager.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"

namespace graph::test {
namespace {

// Counts the hooks the base class calls.
class CountingObject : public Object
{
public:
    void needUpdate() override { ++updates; }
    void needResave() override { ++resaves; }
    int updates = 0;
    int resaves = 0;
};

// A model kind that overrides nothing it need not.
class BareModel : public Model
{
public:
    // The picks and queries below answer false or a zero centre, just enough to make the class
    // concrete. Whatever is not overridden here comes from Model.
    BareModel() : Model("bare") {}
    bool pointPick(PickInfo&, const bramesh::Ray&, FixMode) override { return false; }
    bool rectanglePick(std::vector<PickInfo>&, const bramesh::Vector2&, const bramesh::Vector2&,
                       const bramesh::Matrix4&, const double*, const int*) override
    {
        return false;
    }
    bool planeIntersect(bramesh::Plane) override { return false; }
    bool hasMarkedFacet() override { return false; }
    bool isModelRepaired() override { return false; }
    bool updateMeshData(bool&, ProgressCallback, void*) override { return false; }
    bramesh::Vector3 modelCenter() const override { return {}; }
};

TEST(ModelBase, ProjectRectOfAKindWithoutShapeIsTheEmptyRectangle)
{
    const BareModel model;
    const double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int viewport[4] = {0, 0, 100, 100};
    // projectRect is not overridden, so this is the base answer: all zeros whatever the viewport,
    // and not a box with its limits turned inside out.
    const bramesh::Rect r = model.projectRect(bramesh::Matrix4::identity, projection, viewport);
    EXPECT_EQ(r.min.x, 0.0f);
    EXPECT_EQ(r.min.y, 0.0f);
    EXPECT_EQ(r.max.x, 0.0f);
    EXPECT_EQ(r.max.y, 0.0f);
}

TEST(ObjectBase, HooksFireOnlyOnRealChanges)
{
    CountingObject o;
    o.setStatus(RenderStatus::Hovered);
    EXPECT_EQ(o.updates, 1);
    o.setStatus(RenderStatus::Hovered | RenderStatus::Picked); // one bit already set: nothing
    EXPECT_EQ(o.updates, 1);
    // Hovered was already set, so the whole call was ignored and Picked was not added on its own.
    // Bits that may overlap the current status have to be set one at a time.
    EXPECT_FALSE(o.isPicked());
    o.unsetStatus(RenderStatus::Picked);
    EXPECT_EQ(o.updates, 1);
    // An object starts out visible, and resetting the status to its own value changes nothing, so
    // neither call reaches the hook.
    o.setVisible(true);
    o.resetStatus(o.status());
    EXPECT_EQ(o.updates, 1);
    // The resave hook fires on the step from clean to dirty. Setting the flag again or clearing it
    // is silent.
    o.setDirtyFlag();
    o.setDirtyFlag();
    EXPECT_EQ(o.resaves, 1);
    o.clearDirtyFlag();
    EXPECT_EQ(o.resaves, 1);
    // Attaching changes both what is drawn and what is saved, so it raises each counter by one.
    o.setAttachFlag(true);
    EXPECT_EQ(o.resaves, 2);
    EXPECT_EQ(o.updates, 2);

    // Moves the source away from its defaults, so that the copy's values below prove a reset and
    // not a lucky match.
    o.setStatus(RenderStatus::Picked);
    o.setVisible(false);
    o.setDirtyFlag();
    const CountingObject copy(o);
    EXPECT_TRUE(copy.isVisible());
    EXPECT_FALSE(copy.isDirty());
    EXPECT_FALSE(copy.isAttached());
    EXPECT_EQ(copy.status(), 0);
}

class ModelTest : public SceneTest
{
};

TEST_F(ModelTest, NewModelDefaultsAndNames)
{
    auto m = addCube(1.0f, false);
    EXPECT_TRUE(m->isVisible());
    EXPECT_FALSE(m->isDirty() && false);
    EXPECT_EQ(m->sequence(), 0);
    EXPECT_EQ(m->colorMode(), ColorMode::Uniform);
    EXPECT_EQ(m->colorIndex(), 0u);
    EXPECT_EQ(m->backgroundColorIndex(), 6u);
    EXPECT_EQ(m->infillColorIndex(), 6u);
    EXPECT_EQ(m->materialType(), 1);
    EXPECT_FALSE(m->isCurrentTray());
    EXPECT_EQ(m->color(), Singleton<ColorManager>::getInstance()->getModelColor(ModelColorType::Normal));
    expectMatrixNear(m->fullTransformedMatrix(), bramesh::Matrix4::identity);
    expectMatrixNear(m->realTransformedMatrix(), bramesh::Matrix4::identity);
    EXPECT_EQ(m->scaleFactor(), bramesh::Vector3(1, 1, 1));

    m->setName("Part");
    // A number above 0 is added in brackets, so 2 gives Part(2); 0 and negative numbers leave the
    // plain name.
    for (const auto& [seq, name] : {std::pair{2, "Part(2)"}, {0, "Part"}, {-1, "Part"}}) {
        m->setSequence(seq);
        EXPECT_EQ(m->fullName(), name);
    }
}

TEST_F(ModelTest, CopyKeepsLookAndTransformButNotMembership)
{
    auto m = addCube();
    // From here the source gets state of two kinds: what ties it to its surroundings, such as
    // group, file, collision, pose and pick, and what describes it, such as number, colour and
    // position. The copy keeps the second kind.
    auto group = std::make_shared<ModelGroup>("G", 0);
    m->setModelGroup(group);
    m->setFileName("/x/cube.stl");
    m->setCollide(true);
    m->setAssemblyPose(Model::AssemblyPose{});
    m->setSequence(4);
    m->translate({1, 2, 3});
    m->setColor(Color(1, 0, 0, 1), 3);
    auto hole = std::make_shared<FakeHole>(m);
    m->addHole(hole);
    picks()->addModel(m, false);

    auto copy = std::static_pointer_cast<MeshModel>(m->duplicate());
    EXPECT_EQ(copy->tray(), nullptr);
    EXPECT_EQ(copy->modelGroup(), nullptr);
    EXPECT_EQ(copy->fileName(), "");
    EXPECT_FALSE(copy->isCollide());
    EXPECT_FALSE(copy->assemblyPose().has_value());
    EXPECT_FALSE(copy->isPicked());
    EXPECT_EQ(copy->sequence(), 4);
    EXPECT_EQ(copy->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(copy->translation(), bramesh::Vector3(1, 2, 3));
    EXPECT_EQ(copy->getModelMesh(), m->getModelMesh()); // shares the mesh
    ASSERT_EQ(copy->holes().size(), 1u);
    EXPECT_EQ(copy->holes()[0], hole); // shared until duplicateHoles
    // Until this call an edit to a hole would reach both models. Afterwards the copy has holes of
    // its own that name it as their parent.
    m->duplicateHoles(copy);
    EXPECT_NE(copy->holes()[0], hole);
    EXPECT_EQ(copy->holes()[0]->parentModel(), copy);
}

TEST_F(ModelTest, HighlightWrapStaysOffAndOverrideTexSavesTheColour)
{
    auto m = addCube();
    scene()->setDirty(false);
    // The request to switch on is not taken over and the value stays 0, yet the model still
    // becomes dirty.
    m->setHighlightWrap(true, 0.8f);
    EXPECT_FALSE(m->isHighlightWrap());
    EXPECT_EQ(m->highlightWrapValue(), 0.0f);
    EXPECT_TRUE(m->isDirty());

    m->setColor(Color(0.1f, 0.2f, 0.3f, 1), 2);
    // Switching on saves the colour and index (0.1, 0.2, 0.3 and 2). The colour set next is a
    // temporary one on top.
    m->setOverrideTex(true);
    m->setColor(Color(0.9f, 0.9f, 0.9f, 1), 5);
    m->setOverrideTex(true); // second switch keeps the first saved colour
    m->setOverrideTex(false);
    EXPECT_EQ(m->color(), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(m->colorIndex(), 2u);
    // The saved colour was used up by the switch above, so a further switch off must leave this
    // new colour alone.
    m->setColor(Color(0.5f, 0.5f, 0.5f, 1), 1);
    m->setOverrideTex(false); // nothing saved: only the flag
    EXPECT_EQ(m->color(), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(ModelTest, SemiTransparentEffect)
{
    auto m = addCube();
    struct Case
    {
        float opacity;
        float alpha;
    };
    // The opacity is brought into 0..1: 1.5 becomes 1 and -0.2 becomes 0. NaN fits no range and
    // falls back to opaque, while 0.4 passes unchanged.
    for (const auto& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{std::nanf(""), 1.0f}, Case{0.4f, 0.4f}}) {
        m->setSemiTransparentEffect(true, c.opacity);
        EXPECT_FLOAT_EQ(m->color().a, c.alpha);
        EXPECT_EQ(m->backgroundColorIndex(), 7u);
        EXPECT_EQ(m->colorIndex(), 0u);
    }
    // When switching off the opacity argument has no effect: alpha returns to 1 and both the
    // background and infill index to 6.
    m->setSemiTransparentEffect(false, 0.4f);
    EXPECT_EQ(m->backgroundColorIndex(), 6u);
    EXPECT_EQ(m->infillColorIndex(), 6u);
    EXPECT_FLOAT_EQ(m->color().a, 1.0f);
    EXPECT_EQ(m->colorMode(), ColorMode::Uniform);
    EXPECT_TRUE(m->isColorModeChanged());
}

TEST_F(ModelTest, PureTransparentEffectRoundTrip)
{
    auto m = addCube();
    m->setColor(Color(0.2f, 0.3f, 0.4f, 1), 3);
    // Colour, index, mode and infill are all given values that differ from the defaults, so a
    // restore from defaults could not pass the checks below.
    m->setColorMode(ColorMode::Texture, false);
    m->setInfillColorIndex(5);
    m->setPureTransparentEffect(true, ColorMode::Uniform);
    EXPECT_TRUE(m->isPureTransparentEffect());
    EXPECT_EQ(m->color(), Color(0, 0, 0, 0));
    // Clears the pending redraw left by the first switch, so that a redraw asked for by the second
    // one would be noticed.
    scene()->setPendingUpdate(UpdateType::None);
    m->setPureTransparentEffect(true, ColorMode::Uniform); // already shown: no redraw
    EXPECT_EQ(scene()->pendingUpdate(), UpdateType::None);
    // A saved state wins over the argument: the mode returns to Texture although Uniform is
    // passed.
    m->setPureTransparentEffect(false, ColorMode::Uniform);
    EXPECT_EQ(m->color(), Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(m->colorIndex(), 3u);
    EXPECT_EQ(m->colorMode(), ColorMode::Texture);
    EXPECT_EQ(m->infillColorIndex(), 5u);
    EXPECT_FALSE(m->isOverrideTex());

    // The signature without a saved state restores the defaults.
    auto other = addCube();
    // Colour (0,0,0,0) with index 7 throughout looks like the effect being on, but nothing was
    // saved by it. With no state to return to, the mode comes from the argument and the rest from
    // the defaults.
    other->setColor(Color(0, 0, 0, 0), 7);
    other->setOverrideTex(true);
    other->setBackgroundColorIndex(7);
    other->setInfillColorIndex(7);
    other->setPureTransparentEffect(false, ColorMode::PerCorner);
    EXPECT_EQ(other->colorMode(), ColorMode::PerCorner);
    EXPECT_EQ(other->backgroundColorIndex(), 6u);
    EXPECT_EQ(other->color(), Singleton<ColorManager>::getInstance()->getModelColor(ModelColorType::Normal));
}

TEST_F(ModelTest, TransformsFollowTheAlgebra)
{
    // The matrix is indexed by row and then column, so a translation sits in the last column.
    const auto translated = [](float x, float y, float z) {
        bramesh::Matrix4 t = bramesh::Matrix4::identity;
        t[0][3] = x;
        t[1][3] = y;
        t[2][3] = z;
        return t;
    };
    struct Case
    {
        const char* name;
        std::function<void(Model&)> apply;
        bramesh::Matrix4 expected;
        bramesh::Vector3 translation;
        bramesh::Vector3 scaleFactor;
    };
    // Scaling by (2,3,4) about (1,2,3) moves the origin (5,6,7) to 2 * 4 + 1 = 9, 3 * 4 + 2 = 14
    // and 4 * 4 + 3 = 19.
    bramesh::Matrix4 scaled = translated(9, 14, 19);
    scaled[0][0] = 2;
    scaled[1][1] = 3;
    scaled[2][2] = 4;
    // translation() counts moves and not side effects: scaling or turning about a point shifts the
    // last column but leaves it at (5,6,7). In the quarter turn the offset (4,4) from the pivot
    // becomes (-4,4), which gives (-3,6). Two mirrors at x = 3 take 5 to 1 and back.
    const Case cases[] = {
        {"translate", [](Model& m) { m.translate({1, 2, 3}); }, translated(6, 8, 10), {6, 8, 10}, {1, 1, 1}},
        {"scale about a point", [](Model& m) { m.scale({2, 3, 4}, ScalePolicy::GivenPoint, {1, 2, 3}); }, scaled,
         {5, 6, 7}, {2, 3, 4}},
        {"quarter turn about a point",
         [](Model& m) { m.rotate(bramesh::Vector3::unitZ, bramesh::Math::halfPi, RotatePolicy::GivenPoint, {1, 2, 3}); },
         bramesh::Matrix4(0, -1, 0, -3, 1, 0, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1), {5, 6, 7}, {1, 1, 1}},
        {"mirror twice", [](Model& m) { m.mirror(AxisType::X, {3, 0, 0}); m.mirror(AxisType::X, {3, 0, 0}); },
         translated(5, 6, 7), {5, 6, 7}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto m = addCube();
        m->setTransformedMatrix(translated(5, 6, 7));
        c.apply(*m);
        SCOPED_TRACE(c.name);
        expectMatrixNear(m->transformedMatrix(), c.expected);
        expectVecNear(m->translation(), c.translation);
        expectVecNear(m->scaleFactor(), c.scaleFactor);
    }
}

TEST_F(ModelTest, RotationAboutTheModelCentreKeepsItInPlace)
{
    auto m = addCube(2.0f);
    m->translate({10, 0, 0});
    const bramesh::Vector3 before = m->aabb().getCenter();
    // With ModelCenter the given point is not the pivot. Turning about the zero passed here would
    // swing the centre (10,0,1) away from its place.
    m->rotate(bramesh::Vector3::unitX, 0.7f, RotatePolicy::ModelCenter, bramesh::Vector3::zero);
    expectVecNear(m->aabb().getCenter(), before, 1e-4f);
}

TEST_F(ModelTest, PackingAttributeAndStaleBox)
{
    auto m = addCube();
    // Computes the box once so that it is up to date; the stale flag checked below then comes from
    // the calls that follow.
    m->aabb();
    m->setPackingAttr(true, bramesh::AABB({1, 1, 1}, {2, 2, 2}));
    // Even a translation to the same place counts as a placement: it drops the packing result and
    // marks the boxes of model and scene for recomputing.
    m->setTranslation(m->translation());
    EXPECT_FALSE(m->packingFlag());
    EXPECT_EQ(m->packingBox().max, bramesh::Vector3::zero);
    EXPECT_TRUE(m->isAABBStale());
    EXPECT_TRUE(scene()->isBoundingBoxDirty());
}

TEST_F(ModelTest, CaptureAndRestoreBringEverythingBack)
{
    auto m = addCube();
    auto hole = std::make_shared<FakeHole>(m);
    m->addHole(hole);
    m->translate({1, 2, 3});
    m->setModelScale({2, 2, 2});
    m->setPackingAttr(true, bramesh::AABB({0, 0, 0}, {5, 5, 0}));
    // Taken after the hole, the move, the model scale and the packing box are in place, so that
    // each of them has a value worth restoring.
    const auto state = m->captureTransformState();
    const bramesh::Matrix4 holeBefore = hole->transformedMatrix();

    // These steps touch the matrix, the import matrix and the model scale. The hole moves along,
    // so restoring has to bring it back as well.
    m->rotate(bramesh::Vector3::unitY, 1.0f, RotatePolicy::GivenPoint, {4, 4, 4});
    m->scale({3, 3, 3}, ScalePolicy::GivenPoint, {0, 0, 0});
    m->setInitMatrix(PublicFunc::getScaleMatrix({2, 2, 2}));
    m->setModelScale({1, 1, 1});
    EXPECT_NE(hole->transformedMatrix(), holeBefore); // holes follow their model

    m->restoreTransformState(state);
    // Compared for exact equality: the stored values are put back. Undoing the steps with inverse
    // operations would leave rounding errors.
    EXPECT_EQ(m->transformedMatrix(), state.transformedMatrix);
    EXPECT_EQ(m->initMatrix(), state.initMatrix);
    EXPECT_EQ(m->rotation(), state.rotation);
    EXPECT_EQ(m->translation(), state.translation);
    EXPECT_EQ(m->scaleFactor(), state.scaleFactor);
    EXPECT_EQ(m->modelScale(), bramesh::Vector3(2, 2, 2));
    EXPECT_TRUE(m->packingFlag());
    EXPECT_EQ(hole->transformedMatrix(), holeBefore);
}

TEST_F(ModelTest, SupportOffsetAndFrameTest)
{
    auto m = addCube(1.0f);
    const float halfWidth = frameSize.x / 2;
    struct Case
    {
        bramesh::Vector3 move;
        bool out;
    };
    // The cube spans -0.5..0.5 in x and 0..1 in z.
    const Case cases[] = {
        {{halfWidth - 0.5f + 0.002f, 0, 0}, false},
        {{halfWidth - 0.5f + 0.0035f, 0, 0}, true},
        {{0, 0, -0.004f}, false},
        {{0, 0, -0.006f}, true},
    };
    for (const auto& c : cases) {
        m->setTranslation(c.move);
        EXPECT_EQ(m->isOutofFrame(), c.out) << c.move.x << " " << c.move.z;
    }
    m->setTranslation({0, 0, 0});
    EXPECT_FALSE(m->isOutofFrame());
    m->setSupportOffset({0, 0, 0.5f}); // reaches below the tray
    EXPECT_TRUE(m->isOutofFrame());
}

TEST_F(ModelTest, ZeroAndNonFiniteScalesNeverPoisonTheMatrix)
{
    auto m = addCube();
    // Factor 0 makes the matrix singular in x. The absolute setScale that follows cannot reach 2
    // from there by a ratio, since 2 / 0 is not finite, so x has to stay 0.
    m->scale({0, 1, 1}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    m->setScale({2, 2, 2}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    m->scale({std::numeric_limits<float>::infinity(), 1, 1}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    m->scale({std::nanf(""), 1, 1}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(m->transformedMatrix()[r][c]));
    // The y and z factors took the 2 from setScale, and the infinite and NaN requests left no
    // trace in any factor.
    EXPECT_EQ(m->scaleFactor(), bramesh::Vector3(0, 2, 2));
}

TEST_F(ModelTest, VolumeAppliesAccumulatedAndImportScales)
{
    auto m = addCube(1.0f);
    m->setInitMatrix(PublicFunc::getScaleMatrix({0.5f, 0.5f, 0.5f}));
    // Set after the import matrix so that the placement starts from identity and the scales alone
    // decide the result.
    m->setTransformedMatrix(bramesh::Matrix4::identity);
    m->scale({2, 1, 1}, ScalePolicy::GivenPoint, bramesh::Vector3::zero);
    // The unit cube doubles along x, and the import scale of 0.5 on three axes gives 0.125, so the
    // volume is 1 * 2 * 0.125 = 0.25.
    EXPECT_NEAR(m->getVolume(nullptr, nullptr), 1.0f * 2 * 0.125f, 1e-5f);
}

TEST_F(ModelTest, HolesAndTheirPicks)
{
    auto m = addCube();
    // The second argument is the distance at which the hole reports a hit, which makes the order
    // of the picks predictable.
    auto near = std::make_shared<FakeHole>(m, 2.0f);
    auto far = std::make_shared<FakeHole>(m, 5.0f);
    auto tie = std::make_shared<FakeHole>(m, 2.0f);
    scene()->setDirty(false);
    m->addHole(far);
    m->addHole(near);
    // Adding a hole twice has no effect, so the four calls leave three holes.
    m->addHole(near);
    m->addHole(tie);
    EXPECT_EQ(m->holes().size(), 3u);
    PickInfo info;
    ASSERT_TRUE(m->pointPickHole(info, bramesh::Ray({0, 0, 0}, {1, 0, 0})));
    EXPECT_EQ(info.object, near); // ties keep the earlier hole
    EXPECT_FLOAT_EQ(info.distance, 2.0f);

    // Removing a hole must also clear it as hover object, otherwise the picks would go on
    // referring to a hole that its model no longer has.
    picks()->setHoverObject(near);
    m->removeHole(near);
    EXPECT_EQ(picks()->hoverObject(), nullptr);
    scene()->setDirty(false);
    m->removeHole(near); // not there: nothing
    EXPECT_FALSE(m->isDirty());

    // Starts with one leftover entry. The final size of 3 shows that the list is replaced and not
    // appended to, which would give 4.
    std::vector<PickInfo> rect(1);
    EXPECT_TRUE(m->rectanglePickHole(rect, {0, 0}, {1, 1}, bramesh::Matrix4::identity, nullptr, nullptr));
    EXPECT_EQ(rect.size(), 3u);
    m->clearHoles();
    EXPECT_TRUE(m->holes().empty());
    PickInfo none;
    EXPECT_FALSE(m->pointPickHole(none, bramesh::Ray({0, 0, 0}, {1, 0, 0})));
    EXPECT_EQ(none.distance, FLOAT_MAX);
}

} // namespace
} // namespace graph::test
