// Duplicate and array, orientation, layout and primitive shapes.

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <map>
#include <thread>

#include "EditFixture.h"
#include "bramesh/Maths.h"
#include "graph/EditLayout.h"
#include "graph/EditManagerImpl.h"
#include "graph/LayoutCommands.h"
#include "graph/MeshBoolean.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace graph::test {
namespace {

// A layout that places blocks to the right of everything placed and packs
// the 3D layout as a row along x; it remembers the thread it ran on.
class RowLayout : public EditLayout
{
public:
    // Puts the left edge of the new models one spacing beyond the right edge of the placed ones,
    // leaving y and z alone. With placed models ending at x = 10, a spacing of 3 and a block
    // starting at 0, the offset is 10 + 3 - 0 = 13.
    void getOptimalPos(bramesh::Vector3& offset, const ModelList& placed, const ModelList& toPlace,
                       float spacing) override
    {
        const auto box = PublicFunc::getModelAABB(toPlace);
        const auto all = PublicFunc::getModelAABB(placed);
        offset = bramesh::Vector3(all.max.x + spacing - box.min.x, 0, 0);
    }
    // Offsets are 100, 101, 102 and so on along x, whatever the spacing or the sizes, so the
    // results are easy to tell from those of the other methods.
    void makeMinAreaLayout(std::vector<bramesh::Vector3>& offsets, const ModelList&, const ModelList& toPlace,
                           float) override
    {
        for (std::size_t i = 0; i < toPlace.size(); ++i)
            offsets.emplace_back(100.0f + float(i), 0, 0);
    }
    // Positions depend on the index and the spacing alone: with a spacing of 3 the first is {3, 1,
    // 0} and the second {6, 1, 0}. The hole replacement test relies on the first of these.
    void makeHighFixLayout(std::vector<bramesh::Vector3>& positions, const ModelList& toPlace, const ModelList&,
                           float spacing) override
    {
        for (std::size_t i = 0; i < toPlace.size(); ++i)
            positions.emplace_back(spacing * float(i + 1), 1, 0);
    }
    // Walks the models in list order with a cursor x that grows by each model's width plus the
    // spacing. Each result is a complete placement, not an offset to add to the old one.
    std::map<std::shared_ptr<Model>, bramesh::Matrix4> auto3DLayout(const ModelList& models, float spacing,
                                                                   bool, LayoutMethod, const bramesh::AABB&,
                                                                   ProgressCallback progress, void* user) override
    {
        lastThread = QThread::currentThread();
        lastSpacing = spacing;
        std::map<std::shared_ptr<Model>, bramesh::Matrix4> out;
        float x = 0;
        for (const auto& m : models) {
            bramesh::Matrix4 shift = bramesh::Matrix4::identity;
            // Translation sits in the last column. A model whose box starts at x = 30 gets -30
            // when the cursor is at 0, and the z entry likewise brings its lowest point to 0.
            shift[0][3] = x - m->aabb().min.x;
            shift[2][3] = -m->aabb().min.z;
            // The shift stands on the left so that it acts after the model's own transform, in the
            // same space as the box it was computed from.
            out[m] = shift * m->fullTransformedMatrix();
            x += m->aabb().getSize().x + spacing;
        }
        if (progress)
            progress(50, user);
        return out;
    }
    // The factory makes the layout objects out of the test's reach, so what they saw is kept in
    // statics. The spacing needs no atomic as long as tests read it after joining the worker,
    // because the join orders the write before the read.
    static inline std::atomic<QThread*> lastThread{nullptr};
    static inline float lastSpacing = 0;
};

class CopyLayoutTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // The factory ignores its arguments and makes a new RowLayout on every call. It is global
        // state, which is why TearDown clears it before the base class cleans up.
        EditLayout::setFactory([](float, float, int, const bramesh::Matrix4&) { return std::make_unique<RowLayout>(); });
    }
    void TearDown() override
    {
        EditLayout::setFactory(nullptr);
        EditTest::TearDown();
    }
    EditManagerImpl edit;
};

TEST_F(CopyLayoutTest, DuplicateNamesAndPlacement)
{
    auto cube = addBox("Cube", {0, 0, 0}, {10, 10, 10});
    ModelList copies;
    EXPECT_EQ(edit.duplicatePickedModel(copies, false), 1) << "nothing picked";
    EXPECT_TRUE(copies.empty());
    pick({cube});
    ASSERT_EQ(edit.duplicatePickedModel(copies, false), 0);
    ASSERT_EQ(copies.size(), 1u);
    // Kept in its own pointer because the next call refills copies, and front() is then expected
    // to be the newer copy.
    const auto first = copies.front();
    EXPECT_EQ(first->fullName(), "Cube\xE3\x80\x90\xE5\xA4\x8D\xE5\x88\xB6\xE3\x80\x91");
    // The cube ends at x = 10, and RowLayout adds the spacing of 3 it is given, which makes 13.
    EXPECT_NEAR(first->aabb().min.x, 13, 1e-4f) << "beside the block, 3 mm apart";
    // The copy stands at x = 13 although this matrix is identity, so its placement is not held in
    // transformedMatrix.
    EXPECT_EQ(first->transformedMatrix(), bramesh::Matrix4::identity);
    picks()->clearModel();
    pick({std::static_pointer_cast<MeshModel>(first)});
    ASSERT_EQ(edit.duplicatePickedModel(copies, false), 0);
    // A copy of a copy does not collect a second suffix; the number goes inside the existing one.
    // The literal is split before the 2 because a hex escape takes in every hex digit that
    // follows, so the 2 would otherwise become part of the escape.
    EXPECT_EQ(copies.front()->fullName(), "Cube\xE3\x80\x90\xE5\xA4\x8D\xE5\x88\xB6" "2\xE3\x80\x91");
    EXPECT_TRUE(edit.undo());
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(scene()->models().size(), 1u);
}

TEST_F(CopyLayoutTest, DuplicateKeepsGroupsAndAssemblies)
{
    auto a = addBox("a", {0, 0, 0});
    auto b = addBox("b", {20, 0, 0});
    auto g = group({a, b}, false, "Group");
    pick({a, b});
    ModelList copies;
    ASSERT_EQ(edit.duplicatePickedModel(copies, false), 0);
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_NE(copies[0]->modelGroup(), nullptr);
    EXPECT_NE(copies[0]->modelGroup(), g);
    EXPECT_EQ(copies[0]->modelGroup(), copies[1]->modelGroup());
    // The fixture makes groups with sequence 0, so a positive number shows that the copied group
    // was told apart from its source.
    EXPECT_GT(copies[0]->modelGroup()->sequence(), 0);
    EXPECT_EQ(a->modelGroup(), g);

    // One part from the part list keeps its group.
    picks()->clearModel();
    auto p = addBox("p", {0, 40, 0});
    auto q = addBox("q", {5, 40, 0});
    auto asmGroup = group({p, q}, true, "Asm");
    p->setModelAssembled(ModelAssembledAttr::Disassembled);
    q->setModelAssembled(ModelAssembledAttr::Disassembled);
    pick({p});
    ASSERT_EQ(edit.duplicatePickedModel(copies, true), 0);
    // Here the copy joins the very same group object, unlike the whole-group copy above, which got
    // a new one.
    EXPECT_EQ(copies.front()->modelGroup(), asmGroup);
    // Without the part list a lone disassembled part's copy leaves the assembly.
    ASSERT_EQ(edit.duplicatePickedModel(copies, false), 0);
    EXPECT_EQ(copies.front()->modelGroup(), nullptr);
    EXPECT_EQ(copies.front()->assembledAttr(), ModelAssembledAttr::None);
}

TEST_F(CopyLayoutTest, ArrayOffsetsOrderAndNames)
{
    auto cube = addBox("Cube", {0, 0, 0}, {20, 10, 10});
    pick({cube});
    struct Case
    {
        int cx, cy;
        float gapX;
        std::vector<bramesh::Vector3> offsets;
    };
    // The step is the cube's size plus the gap: 20 + 5 = 25 along x. A negative gap keeps that
    // distance and reverses the direction, giving -25 and -50. In the 2 by 2 case y runs fastest,
    // and the first cell is the original itself, so three copies result. A single cell or a zero
    // count yields no copies but still returns 0.
    const Case cases[] = {
        {3, 1, 5, {{25, 0, 0}, {50, 0, 0}}},
        {3, 1, -5, {{-25, 0, 0}, {-50, 0, 0}}},
        {2, 2, 0, {{0, 10, 0}, {20, 0, 0}, {20, 10, 0}}},
        {1, 1, 5, {}},
        {0, 3, 5, {}},
    };
    for (const auto& c : cases) {
        ModelList copies;
        ASSERT_EQ(edit.arrayPickedModel(copies, c.cx, c.cy, 1, c.gapX, 0, 0, false), 0);
        ASSERT_EQ(copies.size(), c.offsets.size());
        for (std::size_t i = 0; i < copies.size(); ++i)
            expectVecNear(copies[i]->aabb().min - cube->aabb().min, c.offsets[i], 1e-4f);
        // Undone only when the case made copies, so that every case starts again from the lone
        // cube.
        if (!copies.empty())
            edit.undo();
    }
    ModelList copies;
    ASSERT_EQ(edit.arrayPickedModel(copies, 3, 1, 1, 1, 0, 0, false), 0);
    EXPECT_EQ(copies[0]->fullName(), "Cube(1)");
    EXPECT_EQ(copies[1]->fullName(), "Cube(2)");
    edit.undo();

    const bool couldUndo = edit.canUndo();
    ModelList untouched;
    // The last argument asks for a preview: the one extra cell goes to the scene's preview models,
    // while the caller's list and the undo history stay as they were.
    ASSERT_EQ(edit.arrayPickedModel(untouched, 2, 1, 1, 1, 0, 0, true), 0);
    EXPECT_TRUE(untouched.empty());
    EXPECT_EQ(scene()->previewModels().size(), 1u);
    EXPECT_TRUE(scene()->previewModels().front()->isArrayPreview());
    EXPECT_EQ(edit.canUndo(), couldUndo) << "a preview records nothing";
    EXPECT_EQ(edit.deletePreviewModel(), 0);
    EXPECT_TRUE(scene()->previewModels().empty());
}

TEST_F(CopyLayoutTest, OrientationKeepsTheLowestPoint)
{
    auto m = addBox("m", {0, 0, 3}, {10, 4, 2});
    // The chosen direction already points where it should, so there is nothing to turn: the call
    // returns false and records no command.
    EXPECT_FALSE(edit.orientModels(std::vector<ModelLayoutOrient>{{{m}, {0, 0, -1}, {0, 0, -1}}}));
    EXPECT_FALSE(edit.canUndo());
    // Turning the +x side down swaps length and height, so the size goes from 10, 4, 2 to 2, 4,
    // 10, while the lowest point stays at z = 3.
    ASSERT_TRUE(edit.orientModels(std::vector<ModelLayoutOrient>{{{m}, {1, 0, 0}, {0, 0, -1}}}));
    EXPECT_NEAR(m->aabb().min.z, 3, 1e-4f);
    expectVecNear(m->aabb().getSize(), {2, 4, 10}, 1e-4f);
    EXPECT_TRUE(edit.undo());
    expectVecNear(m->aabb().getSize(), {10, 4, 2}, 1e-4f);

    ModelLayoutOrient2 record;
    bramesh::Matrix3 r;
    r.fromAngleAxis(bramesh::Vector3::unitY, bramesh::Math::halfPi);
    record.modelLists = {{m}};
    record.rotations = {bramesh::Matrix4(r)};
    // This form takes finished rotations instead of pairs of directions, and it also sets the
    // model down: the lowest point goes from 3 to 0.
    ASSERT_TRUE(edit.orientModels(record));
    EXPECT_NEAR(m->aabb().min.z, 0, 1e-4f);
    EXPECT_TRUE(edit.undo());
    EXPECT_NEAR(m->aabb().min.z, 0, 1e-4f) << "undo leaves it on the plate too";
    EXPECT_FALSE(edit.orientModels(ModelLayoutOrient2{}));
}

TEST_F(CopyLayoutTest, DrawingPinTurnTakesTheWholeGroup)
{
    auto a = addBox("a", {0, 0, 0}, {10, 4, 2});
    auto b = addBox("b", {20, 0, 0}, {10, 4, 2});
    group({a, b}, false);
    const auto centre = PublicFunc::getModelAABB({a, b}).getCenter();
    ModelOrientationCommand3 turn(a, {0, 0, 1}, bramesh::Math::halfPi);
    turn.start();
    expectVecNear(PublicFunc::getModelAABB({a, b}).getCenter(), centre, 1e-4f);
    // The box centres start 20 apart along x, at 5 and 25. After a quarter turn about the common
    // centre they are 20 apart along y. If only a had turned, or each about its own centre, the y
    // distance would stay 0. The absolute value leaves the sense of the turn open.
    EXPECT_NEAR(std::fabs(b->aabb().getCenter().y - a->aabb().getCenter().y), 20, 1e-4f);
    turn.cancel();
    EXPECT_NEAR(a->aabb().min.x, 0, 1e-4f);
}

TEST_F(CopyLayoutTest, LayoutModelMovesOnlyWhenThereIsSomewhereToGo)
{
    auto a = addBox("a", {0, 0, 0});
    auto b = addBox("b", {0, 20, 0});
    EXPECT_EQ(edit.layoutModel({}), -1);
    EXPECT_EQ(edit.layoutModel({b}), 0);
    // The blocks end at x = 10 and b lands at 12, so a gap of 2 reaches the layout here, not the 3
    // used for duplicates.
    EXPECT_NEAR(b->aabb().min.x, 12, 1e-4f);
    EditLayout::setFactory(nullptr);
    // Without a factory there is no layout to ask, and the call reports -1 just as it does for an
    // empty list.
    EXPECT_EQ(edit.layoutModel({b}), -1);
}

// The callback is a plain function pointer, so the list to fill travels through user. The list has
// no lock; the test reads it only after the worker has been joined.
void onProgress(int percent, void* user)
{
    static_cast<std::vector<int>*>(user)->push_back(percent);
}

TEST_F(CopyLayoutTest, AutoLayoutFromAWorkerLandsOnTheGuiThread)
{
    // QCoreApplication keeps references to argc and argv, so they are declared before app and
    // outlive it. The application is created only if none exists, because a process may have just
    // one.
    int argc = 1;
    char name[] = "editing_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    auto a = addBox("a", {30, 30, 4});
    auto b = addBox("b", {-50, 10, 2});
    // Gives b an initial matrix that is not identity, so undo has to restore the initial matrix as
    // well as the transform.
    b->setInitMatrix(bramesh::Matrix4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));
    const auto before = captureScene();
    std::vector<int> progress;
    std::atomic<int> result{-1};
    std::thread worker([&] {
        result = edit.layoutModels(0.0f, false, LayoutMethod::Region, bramesh::AABB::zero, onProgress, &progress);
    });
    // The join would never return if the worker waited for this thread to apply the layout, so
    // returning here shows that the result was queued without blocking.
    worker.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_NE(RowLayout::lastThread.load(), QThread::currentThread()) << "packed on the worker";
    // The requested spacing was 0, and the layout received 0.3 instead.
    EXPECT_FLOAT_EQ(RowLayout::lastSpacing, 0.3f);
    // RowLayout reports the 50 and the manager adds the 100. Both arrive before the queued result
    // has been applied.
    EXPECT_EQ(progress, (std::vector<int>{50, 100}));
    EXPECT_FALSE(edit.canUndo()) << "nothing applied before the GUI thread runs its queue";
    expectSameScene(before, captureScene(), 0);
    // Runs the queued call on this thread. Only from here on may the models and the undo history
    // differ from before.
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit.canUndo());
    EXPECT_EQ(a->transformedMatrix(), bramesh::Matrix4::identity);
    EXPECT_NEAR(a->aabb().min.z, 0, 1e-4f);
    ASSERT_TRUE(edit.undo());
    expectSameScene(before, captureScene(), 0);
    ASSERT_TRUE(edit.redo());
    EXPECT_EQ(b->transformedMatrix(), bramesh::Matrix4::identity);

    picks()->clearModel();
    progress.clear();
    clearAllStacks();
    // Restricted to picked models while nothing is picked, the call still succeeds and reports
    // 100. The missing 50 shows that the layout was not run, and the stacks were emptied just
    // before so that canUndo speaks for this call alone.
    EXPECT_EQ(edit.layoutModels(1, true, LayoutMethod::Region, bramesh::AABB::zero, onProgress, &progress), 0);
    EXPECT_EQ(progress, (std::vector<int>{100}));
    EXPECT_FALSE(edit.canUndo());
}

TEST_F(CopyLayoutTest, HoleReplacementTakesTwoUndoSteps)
{
    auto old = addBox("old", {0, 0, 0});
    old->setTranslation({7, 0, 0});
    old->addHole(std::make_shared<FakeHole>(old));
    auto piece = addBox("piece", {0, 0, 0}, {10, 10, 10}, false);
    piece->setTranslation({4, 4, 0});
    // The outer list runs parallel to the replaced models: entry 0 holds the pieces that take the
    // place of old.
    std::vector<ModelList> results{{piece}};
    edit.replaceSplitedHoleModels({old}, results);
    EXPECT_EQ(scene()->models(), (ModelList{piece}));
    // This is RowLayout's first fixed position for a spacing of 3. The placing is a command of its
    // own, so the first undo takes back just the move and the second brings back old with its
    // hole.
    expectVecNear(piece->translation(), {3, 1, 0});
    ASSERT_TRUE(edit.undo());
    expectVecNear(piece->translation(), {4, 4, 0}); // its earlier translation, not zero
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(scene()->models(), (ModelList{old}));
    EXPECT_EQ(old->holes().size(), 1u);
    std::vector<ModelList> none;
    // With no results there is nothing to put in, so the original must stay in the scene.
    edit.replaceSplitedHoleModels({old}, none);
    EXPECT_EQ(scene()->models(), (ModelList{old}));
}

// Every edge used exactly twice, once in each direction.
void expectClosed(const std::shared_ptr<RenderMesh>& mesh)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    const auto& v = mesh->vertices();
    // Vertices may be repeated per facet: key them by position.
    std::map<std::tuple<float, float, float>, std::uint32_t> ids;
    const auto id = [&](std::uint32_t i) {
        // emplace leaves an existing entry alone and returns it, so a position seen before keeps
        // its first number and a new one gets the next. Positions must match exactly: a seam whose
        // two sides were computed slightly differently counts as open.
        return ids.emplace(std::make_tuple(v[i].x, v[i].y, v[i].z), std::uint32_t(ids.size())).first->second;
    };
    for (const auto& sub : mesh->subMeshes()) {
        const auto& idx = sub->facets();
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            // Stores directed edges, with the third corner wrapping back to the first: facet 0, 1,
            // 2 gives 0-1, 1-2 and 2-0. Counts run over all sub-meshes together, so joins between
            // them must close too.
            for (int e = 0; e < 3; ++e)
                ++edges[{id(idx[t + e]), id(idx[t + (e + 1) % 3])}];
        }
    }
    // Without this check an empty mesh would pass, since the loop below would have nothing to look
    // at.
    ASSERT_FALSE(edges.empty());
    for (const auto& [edge, count] : edges) {
        // A count of 2 means that two facets run along the edge in the same direction, so one is
        // flipped or doubled. A missing reverse edge means a hole.
        EXPECT_EQ(count, 1);
        const auto back = edges.find({edge.second, edge.first});
        ASSERT_NE(back, edges.end());
        EXPECT_EQ(back->second, 1);
    }
}

TEST_F(CopyLayoutTest, PrimitivesAreClosedWithTheirBoxes)
{
    ModelList out;
    edit.createBox(out, 10, 20, 30);
    edit.createCylinder(out, 5, 8, 0.5f);
    edit.createCone(out, 10, 5, 10, 0.5f);
    edit.createPrism(out, 5, 4, 6);
    edit.createSphere(out, 5, 0.5f);
    edit.createBox(out, 1, 1, 1);
    ASSERT_EQ(out.size(), 6u);
    const char* names[] = {"Box.stl", "Cylinder.stl", "Cone.stl", "Prism.stl", "Sphere.stl", "Box.stl"};
    // Shapes stand on z = 0 and are centred in x and y, except the sphere, which is centred on the
    // origin in z as well.
    const bramesh::AABB boxes[] = {{{-5, -10, 0}, {5, 10, 30}}, {{-5, -5, 0}, {5, 5, 8}},
                                   {{-10, -10, 0}, {10, 10, 10}}, {{-5, -5, 0}, {5, 5, 4}},
                                   {{-5, -5, -5}, {5, 5, 5}}, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(out[i]->name(), names[i]);
        const auto box = out[i]->aabb();
        EXPECT_NEAR(box.min.z, boxes[i].min.z, 1e-4f);
        EXPECT_NEAR(box.max.z, boxes[i].max.z, 1e-4f);
        EXPECT_NEAR(box.max.x, boxes[i].max.x, 1e-4f);
        // A hexagon with a corner on the x axis reaches only sin 60, about 0.866 of its radius, in
        // y. For the prism of radius 5 that is 4.33, just above the limit of 4.3.
        EXPECT_GE(box.max.y, boxes[i].max.y * 0.86f); // polygons touch their circle at their corners
        expectClosed(PublicFunc::modelToMeshModel(out[i])->getModelMesh());
    }
    EXPECT_NE(out[0]->sequence(), out[5]->sequence()) << "equal names told apart by their numbers";
    EXPECT_FALSE(edit.canUndo()) << "primitives are announced like loaded models";

    // Each call breaks one rule: a zero or negative size, a cone with both radii zero, a prism of
    // two sides, a rounded box whose width of 2 is used up by two corners of radius 1, or one
    // without height. None may add anything to the list.
    ModelList refused;
    edit.createBox(refused, 0, 1, 1);
    edit.createBox(refused, 1, -1, 1);
    edit.createCylinder(refused, 0, 1, 0.5f);
    edit.createCone(refused, 0, 0, 1, 0.5f);
    edit.createPrism(refused, 1, 1, 2);
    edit.createSphere(refused, -1, 0.5f);
    edit.createRoundedBox(refused, 2, 10, 5, 1, 0.5f);
    edit.createRoundedBox(refused, 20, 10, 0, 1, 0.5f);
    EXPECT_TRUE(refused.empty());
}

TEST_F(CopyLayoutTest, RoundedBox)
{
    ASSERT_TRUE(edit.initialize(QString()));
    ModelList out;
    edit.createRoundedBox(out, 20, 10, 5, 1, 0.5f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->name(), "Rounded Box.stl");
    const auto box = out[0]->aabb();
    expectVecNear(box.min, {-10, -5, 0}, 1e-3f);
    expectVecNear(box.max, {10, 5, 5}, 1e-3f);
    expectClosed(PublicFunc::modelToMeshModel(out[0])->getModelMesh());
    // The four rounded edges take (4 - pi) r^2 h off the block, less the
    // little the 40-sided corners keep.
    const float volume = out[0]->getVolume(nullptr, nullptr);
    // The expected volume is 1000 - 0.858 * 5, about 995.71. Replacing a circle of radius 1 by a
    // 40-sided polygon changes the area by about 0.013, or 0.065 over the height of 5, so 0.2 is
    // ample, while an unrounded block would miss by 4.3.
    EXPECT_NEAR(volume, 1000.0f - (4.0f - 3.14159265f) * 5.0f, 0.2f);
}

} // namespace
} // namespace graph::test
