// Groups and assemblies through the edit manager.

#include "EditFixture.h"
#include "bramesh/Maths.h"
#include "bramesh/Matrix3.h"
#include "graph/EditManagerImpl.h"
#include "graph/GroupCommands.h"
#include "graph/PublicFunc.h"

namespace graph::test {
namespace {

// Exercises groups and assemblies from two starting points: groups made by the edit manager, which
// records them for undo, and groups set up by the fixture's group(), which leaves no undo record.
// The two matrix helpers build the poses that the cases start from or expect. A typical case makes
// a group, edits it, checks attributes, poses, names or trays, then undoes the edit and compares
// with values saved earlier. Spreading and plate placement are also called directly, without the
// edit manager.
bramesh::Matrix4 diag(float a, float b, float c)
{
    return bramesh::Matrix4(a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, 1);
}

// Matrices act on column vectors here, so the offset sits in the last column of the first three
// rows.
bramesh::Matrix4 translation(float x, float y, float z)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

TEST(AssemblyPose, KeepsSizeDropsRotationAndPosition)
{
    bramesh::Matrix3 quarter;
    quarter.fromAngleAxis(bramesh::Vector3::unitZ, bramesh::Math::halfPi);
    // Read from right to left: scale by 2, quarter turn about z, then a shift of 10 in x. Only the
    // scale may survive in the expected pose.
    const bramesh::Matrix4 turned = translation(10, 0, 0) * bramesh::Matrix4(quarter) * diag(2, 2, 2);
    struct Case
    {
        const char* name;
        bramesh::Matrix4 a, b, c, expected;
    };
    // A mirror comes out as a flip of all three axes. diag(-1, 1, 1) equals a half turn about x
    // times diag(-1, -1, -1), and dropping the turn leaves the second factor. In the scaled import
    // the 3 is passed in twice but must appear only once in the result.
    const Case cases[] = {
        {"moved, turned, scaled by 2", bramesh::Matrix4::identity, turned, bramesh::Matrix4::identity,
         diag(2, 2, 2)},
        {"mirrored in x", bramesh::Matrix4::identity, diag(-1, 1, 1), bramesh::Matrix4::identity, diag(-1, -1, -1)},
        {"mirror of a scaled import", diag(3, 1, 1), diag(-1, 1, 1), diag(3, 1, 1), diag(-3, -1, -1)},
        {"plain", bramesh::Matrix4::identity, bramesh::Matrix4::identity, bramesh::Matrix4::identity,
         bramesh::Matrix4::identity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMatrixNear(assemblyPosePreservingSize(c.a, c.b, c.c), c.expected);
    }
}

// googletest builds a new fixture for each test, so every test gets its own edit manager,
// constructed after the EditTest base.
class GroupsTest : public EditTest
{
protected:
    EditManagerImpl edit;
};

TEST_F(GroupsTest, PlatePlacementOfAnAssembly)
{
    struct Case
    {
        float ratio;
        // The shift is in units before the scene ratio. The joint box has its centre at (30, 5)
        // and its bottom at 5, so reaching the origin takes (-30, -5, -5) at ratio 1 and half of
        // that at ratio 2.
        bramesh::Vector3 expected;
    };
    // The joint box (support offsets included) runs from (10, 0, 5) to
    // (50, 10, 15) in scaled units.
    for (const auto& c : {Case{1, {-30, -5, -5}}, Case{2, {-15, -2.5f, -2.5f}}}) {
        scene()->setScaleRatio({c.ratio, c.ratio, c.ratio});
        // Dividing by the ratio keeps the scaled boxes the same in both rounds: p covers 11 to 29
        // in x, and its support offset of 1 widens that to 10 to 30.
        auto p = addBox("p", {11 / c.ratio, 1 / c.ratio, 6 / c.ratio}, {18 / c.ratio, 8 / c.ratio, 8 / c.ratio});
        auto q = addBox("q", {31 / c.ratio, 1 / c.ratio, 6 / c.ratio}, {18 / c.ratio, 8 / c.ratio, 8 / c.ratio});
        p->setSupportOffset({1, 1, 1});
        q->setSupportOffset({1, 1, 1});
        group({p, q}, true);
        const auto before = p->translation();
        placeAssembliesInFrame({p, q});
        expectVecNear(p->translation() - before, c.expected, 1e-4f);
        scene()->removeModel(p);
        scene()->removeModel(q);
    }
    scene()->setScaleRatio({1, 1, 1});
    scene()->setScaleRatio({1, 0, 1}); // refused ratios leave the scene's matrix usable
    auto r = addBox("r", {10, 0, 5});
    auto s = addBox("s", {20, 0, 5});
    group({r, s}, true);
    const auto before = r->translation();
    placeAssembliesInFrame({r, s});
    if (scene()->scaleMatrix()[1][1] == 0.0f)
        expectVecNear(r->translation(), before);
}

TEST_F(GroupsTest, CreatingGroupsAndTheirNames)
{
    auto a = addBox("a", {0, 0, 0});
    auto b = addBox("b", {20, 0, 0});
    auto c = addBox("c", {40, 0, 0});
    auto d = addBox("d", {60, 0, 0});
    auto e = addBox("e", {80, 0, 0});
    auto f = addBox("f", {100, 0, 0});
    EXPECT_EQ(edit.groupCreate({a}, "Group", false), nullptr);
    EXPECT_FALSE(edit.canUndo());
    group({c, d}, false, "Group");
    auto two = group({e, f}, false, "Group");
    // Group and Group(2) are now taken, so the groupCreate() below fills the gap and its group is
    // called Group(1).
    two->setSequence(2);
    auto g = edit.groupCreate({a, b}, "Group", false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(edit.groupGetName(g), "Group(1)");
    EXPECT_EQ(edit.groupGetModels(g), (ModelList{a, b}));
    EXPECT_EQ(edit.getModelLevel(a), 1);
    EXPECT_EQ(edit.getGroupLevel(g), 0);
    EXPECT_EQ(edit.groupGetName(nullptr), "");
    EXPECT_EQ(edit.groupSetName(nullptr, "x"), -1);
    EXPECT_TRUE(edit.canUndo());
    // Drops the record left by groupCreate(), so that the canUndo() below speaks for
    // groupSetName() alone.
    clearAllStacks();
    EXPECT_EQ(edit.groupSetName(g, "Group"), 0);
    EXPECT_FALSE(edit.canUndo()) << "same base name records nothing";
    auto g2 = addBox("g", {120, 0, 0});
    auto h2 = addBox("h", {140, 0, 0});
    auto renamed = group({g2, h2}, false, "Other");
    EXPECT_EQ(edit.groupSetName(renamed, "Group"), 0);
    EXPECT_EQ(renamed->fullName(), "Group(3)") << "above the highest number issued, past scene names";
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(renamed->fullName(), "Other");
    // The rename to Group(3) was the only record since the stacks were cleared; addBox() and the
    // fixture's group() add none, so a second undo finds nothing.
    EXPECT_FALSE(edit.undo());
}

TEST_F(GroupsTest, AssemblyCreationAndUndo)
{
    auto p = addBox("p", {0, 0, 0});
    auto q = addBox("q", {5, 0, 0});
    bramesh::Matrix3 quarter;
    quarter.fromAngleAxis(bramesh::Vector3::unitZ, bramesh::Math::halfPi);
    p->setTransformedMatrix(translation(10, 0, 0) * bramesh::Matrix4(quarter) * diag(2, 2, 2));
    // Saved before grouping. Undo has to give these back bit for bit, which is why they are
    // compared with EXPECT_EQ and not with a tolerance.
    const auto pInit = p->initMatrix();
    const auto pTransformed = p->transformedMatrix();
    const auto qTransformed = q->transformedMatrix();
    auto g = edit.groupCreate({p, q}, "Asm", true);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->assembledGroup);
    EXPECT_EQ(p->assembledAttr(), ModelAssembledAttr::Assembled);
    // The two parts are placed as one body: it is their joint box that is centred in x and y and
    // stands on z = 0, not the box of either part.
    const auto box = PublicFunc::getModelAABB({p, q});
    EXPECT_NEAR(box.getCenter().x, 0, 1e-4f);
    EXPECT_NEAR(box.getCenter().y, 0, 1e-4f);
    EXPECT_NEAR(box.min.z, 0, 1e-4f);
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(p->initMatrix(), pInit);
    EXPECT_EQ(p->transformedMatrix(), pTransformed);
    EXPECT_EQ(q->transformedMatrix(), qTransformed);
    EXPECT_EQ(p->modelGroup(), nullptr);
    EXPECT_FALSE(p->assemblyPose().has_value());

    // Another tray, or a part that is not a mesh, makes a normal group.
    auto other = std::make_shared<Tray>("Tray");
    other->setSequence(1);
    scene()->addTray(other);
    q->setTray(other);
    auto normal = edit.groupCreate({p, q}, "Asm", true);
    EXPECT_FALSE(normal->assembledGroup);
}

TEST_F(GroupsTest, RemovingDissolvesWhatIsLeftAlone)
{
    auto a = addBox("a", {0, 0, 0});
    auto b = addBox("b", {5, 0, 0});
    auto c = addBox("c", {10, 0, 0});
    auto g = group({a, b, c}, true);
    c->setAssemblyPartPriority(2);
    EXPECT_EQ(edit.groupRemoveModels(nullptr, {a}), -1);
    EXPECT_EQ(edit.groupRemoveModels(g, {}), -1);
    // Taking out a and b leaves c alone, and a single part does not stay a group: c also loses its
    // group, its attribute and the priority 2 set above. One undo must restore all three parts
    // together with that priority.
    EXPECT_EQ(edit.groupRemoveModels(g, {a, b}), 0);
    EXPECT_EQ(c->modelGroup(), nullptr);
    EXPECT_EQ(c->assembledAttr(), ModelAssembledAttr::None);
    EXPECT_EQ(c->assemblyPartPriority(), 0);
    EXPECT_TRUE(edit.undo());
    for (const auto& m : {a, b, c}) {
        EXPECT_EQ(m->modelGroup(), g);
        EXPECT_EQ(m->assembledAttr(), ModelAssembledAttr::Assembled);
    }
    EXPECT_EQ(c->assemblyPartPriority(), 2);
}

TEST_F(GroupsTest, PartPriorities)
{
    std::vector<std::shared_ptr<MeshModel>> parts;
    // The size is read before the push, so the boxes stand at x = 0, 5, 10, 15 and 20.
    for (const char* n : {"a", "b", "c", "d", "e"})
        parts.push_back(addBox(n, {float(parts.size()) * 5, 0, 0}));
    auto g = group(parts, true);
    // Spells each part as name plus priority in assembly order, so one string checks the order and
    // the numbers together.
    const auto names = [&] {
        std::string s;
        for (const auto& m : edit.assemblyPartOrder(g))
            s += m->name() + std::to_string(m->assemblyPartPriority());
        return s;
    };
    EXPECT_EQ(names(), "a0b0c0d0e0");
    // The first priority set in a group numbers all its parts: c takes 1, and a, b, d, e keep
    // their order and take 2 to 5.
    EXPECT_TRUE(edit.setAssemblyPartPriority(parts[2], 1));
    EXPECT_EQ(names(), "c1a2b3d4e5");
    // 1 is the priority c already has, while 0 and 6 lie outside the range 1 to 5 of a group of
    // five.
    for (int refused : {1, 0, 6})
        EXPECT_FALSE(edit.setAssemblyPartPriority(parts[2], refused)) << refused;
    // Moving c from 1 to 4 shifts a, b and d down by one to 1, 2 and 3; e keeps 5.
    EXPECT_TRUE(edit.setAssemblyPartPriority(parts[2], 4));
    EXPECT_EQ(names(), "a1b2d3c4e5");
    EXPECT_TRUE(edit.undo());
    // Two undos suffice because the refused calls recorded nothing. The second one returns to the
    // state without numbers, where all priorities are 0.
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(names(), "a0b0c0d0e0");
}

TEST_F(GroupsTest, StateQueries)
{
    auto plain = addBox("m", {0, 0, 0});
    auto p1 = addBox("p1", {20, 0, 0});
    auto p2 = addBox("p2", {25, 0, 0});
    auto g = group({p1, p2}, true);
    // Expected answers: 1 when all parts are assembled, also for an empty list; 2 when all are
    // disassembled; 0 for a mixture or for a model outside any assembly.
    EXPECT_EQ(edit.getGroupState({}), 1);
    EXPECT_EQ(edit.getGroupState({p1, p2}), 1);
    p2->setModelAssembled(ModelAssembledAttr::Disassembled);
    EXPECT_EQ(edit.getGroupState({p1, p2}), 0);
    EXPECT_EQ(edit.getGroupState({p2}), 2);
    EXPECT_EQ(edit.getGroupState({plain}), 0);
    p2->setModelAssembled(ModelAssembledAttr::Assembled);
    // The vector starts with one entry to show that the call appends: plain models land at index 1
    // and the assembled parts at index 2.
    std::vector<ModelList> split{{plain}};
    edit.getAssembleAttrModels(split, {plain, p1, p2});
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[1], (ModelList{plain}));
    EXPECT_EQ(split[2], (ModelList{p1, p2}));
    EXPECT_FALSE(edit.pickedModelsGroupState(true));
    EXPECT_EQ(edit.modelAssembledAttr(p1), ModelAssembledAttr::Assembled);
    (void)g;
}

TEST_F(GroupsTest, DisassemblyAndDissolving)
{
    auto p = addBox("p", {0, 0, 0});
    auto q = addBox("q", {5, 0, 0});
    // Moved before grouping, so (30, 40, 2) is the place p held on joining and the one disassembly
    // must return it to.
    p->setTransformedMatrix(translation(30, 40, 2));
    auto g = edit.groupCreate({p, q}, "Asm", true);
    const auto assembledP = p->fullTransformedMatrix();
    clearAllStacks();
    // Both have stored poses: back to where they stood when they joined.
    EXPECT_EQ(edit.disAssembledModel({p, q}), 0);
    // Disassembled parts remain members of the group. Only the attribute and the placement change,
    // so the group can be assembled again later.
    EXPECT_EQ(p->modelGroup(), g);
    EXPECT_EQ(p->assembledAttr(), ModelAssembledAttr::Disassembled);
    expectMatrixNear(p->fullTransformedMatrix(), translation(30, 40, 2));
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(p->assembledAttr(), ModelAssembledAttr::Assembled);
    expectMatrixNear(p->fullTransformedMatrix(), assembledP);

    // Dissolving an assembly whose parts have poses.
    EXPECT_EQ(edit.groupDestroy(nullptr), -1);
    // The undo above has put both parts back in the assembled state. Dissolving drops their stored
    // poses too, and its undo has to bring those back along with the group.
    EXPECT_EQ(edit.groupDestroy(g), 0);
    EXPECT_EQ(p->modelGroup(), nullptr);
    EXPECT_FALSE(p->assemblyPose().has_value());
    EXPECT_EQ(q->assembledAttr(), ModelAssembledAttr::None);
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(p->modelGroup(), g);
    EXPECT_TRUE(p->assemblyPose().has_value());

    // A normal group is dissolved in place.
    auto a = addBox("a", {60, 0, 0});
    auto b = addBox("b", {80, 0, 0});
    auto plain = group({a, b}, false);
    const auto aMatrix = a->fullTransformedMatrix();
    EXPECT_EQ(edit.groupDestroy(plain), 0);
    EXPECT_EQ(a->modelGroup(), nullptr);
    EXPECT_EQ(a->fullTransformedMatrix(), aMatrix);
}

TEST_F(GroupsTest, SpreadingPartsWithFewerOffsetsMovesOnlyThoseThatHaveOne)
{
    auto p = addBox("p", {0, 0, 0});
    auto q = addBox("q", {5, 0, 0});
    group({p, q}, true);
    const auto qBefore = q->translation();
    // Two parts but a single offset: p moves by 10 from (5, 5, 0) to (15, 5, 0), and q, with no
    // entry at index 1, must stay put. The command is run by start() and cancel() directly, so
    // nothing reaches the undo stack.
    DisAssembledCmd spread({p, q}, {p, q}, {{10, 0, 0}});
    spread.start();
    expectVecNear(p->translation(), {15, 5, 0});
    expectVecNear(q->translation(), qBefore);
    EXPECT_EQ(p->assembledAttr(), ModelAssembledAttr::Disassembled);
    spread.cancel();
    expectVecNear(p->translation(), {5, 5, 0});
    EXPECT_EQ(p->assembledAttr(), ModelAssembledAttr::Assembled);
}

TEST_F(GroupsTest, ReassemblyMovesPartsToTheTrayOfTheCommand)
{
    auto p = addBox("p", {0, 0, 0});
    auto q = addBox("q", {5, 0, 0});
    edit.groupCreate({p, q}, "Asm", true);
    edit.disAssembledModel({p, q});
    auto first = scene()->currentTray();
    auto other = std::make_shared<Tray>("Tray");
    other->setSequence(1);
    scene()->addTray(other);
    // q changes tray between disassembly and reassembly, while p stays on the first tray, where
    // both must end up.
    q->setTray(other);
    EXPECT_EQ(edit.assembledModel({p, q}), 0);
    EXPECT_EQ(q->tray(), first);
    EXPECT_EQ(q->assembledAttr(), ModelAssembledAttr::Assembled);
    // Creation and disassembly are on the stack as well. One undo may take back only the
    // reassembly, so q returns to the other tray and is still disassembled.
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(q->tray(), other);
    EXPECT_EQ(q->assembledAttr(), ModelAssembledAttr::Disassembled);
}

} // namespace
} // namespace graph::test
