/*
 * Exercises holes and text labels that sit on a model, from their parameters through the cutter
 * mesh and its placement to the label laid onto a curved surface. Setting parameters builds the
 * mesh, and the scene's render mode decides which kinds are built, so a test sets the mode before
 * it sets them. A matrix then places the mesh at a surface point along a normal. For labels with a
 * parent, calcMeshNormal replaces the flat row of characters by one that follows the parent's
 * surface. Render mode, scale ratio and collision check are global, and the fixture puts them back
 * after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MeshopsFixtures.h"
#include "bramesh/Mesh.h"
#include "bramesh/Ray.h"
#include "graph/ColorManager.h"
#include "graph/HoleStructure.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/PickInfo.h"
#include "graph/Scene.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"

namespace graph {
namespace {

using namespace meshopstest;

// The one scene of the process, so a mode or scale set through it stays in force for later tests
// until it is reset.
Scene& scene()
{
    return *Singleton<Scene>::getInstance();
}

class Holes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Done once for the suite, because the label tests need real character outlines to
        // measure.
        ASSERT_TRUE(useShippedBoldFont());
    }
    void SetUp() override { mode(RenderMode::Normal); }
    // Runs after a failed ASSERT as well, so a test that stops half way does not hand its mode or
    // scale to the next.
    void TearDown() override
    {
        mode(RenderMode::Normal);
        scene().setScaleRatio({1, 1, 1});
        // Tests install lambdas that capture a local counter by reference. Left in place, such a
        // check would write to a variable that no longer exists.
        HoleStructure::setCollideCheck(nullptr);
    }
    static void mode(RenderMode m) { scene().setRenderMode(m, true); }
};

// As the tables below use it, shape 0 is round, 1 square and 2 tapered. The bottom size makes a
// difference for the tapered one.
HoleParam holeParam(std::uint32_t shape, float size, float bottom, float depth)
{
    HoleParam p;
    p.shape = shape;
    p.size = size;
    p.bottomSize = bottom;
    p.depth = depth;
    return p;
}

HoleParam labelParam(const std::string& text, float size, float depth, bool raised)
{
    HoleParam p;
    p.text = text;
    p.size = size;
    p.depth = depth;
    p.raised = raised;
    return p;
}

bramesh::Vector3 extent(const RenderMesh& mesh)
{
    return mesh.boundingBox().max - mesh.boundingBox().min;
}

// Compares element by element with an absolute tolerance, and a failure prints the row and column.
// Rotations leave rounding errors that an exact comparison would trip over.
void expectMatrixNear(const bramesh::Matrix4& a, const bramesh::Matrix4& b, float tol = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], tol) << r << "," << c;
}

TEST_F(Holes, SetParamChangesAndFirstBuild)
{
    HoleStructure hole;
    // The default mesh is a cylinder of radius 1.
    EXPECT_NEAR(extent(*hole.mesh()).x, 2.0f, 1e-4f);
    // Parameters equal to the defaults still build the real mesh once.
    EXPECT_TRUE(hole.setParam(HoleParam{}));
    // The width falls from 2 to 1: the placeholder has radius 1, the built cutter radius 0.5, so
    // that the placement matrix can scale it by the diameter.
    EXPECT_NEAR(extent(*hole.mesh()).x, 1.0f, 1e-4f);
    const auto built = hole.mesh();
    EXPECT_TRUE(hole.isDirty());

    struct Case
    {
        const char* name;
        HoleParam param;
        bool changed;
    };
    // A new direction alone is no change: setParam returns false, keeps the mesh and does not even
    // store the value, so param().direction stays 0 and not 3.
    HoleParam onlyDirection;
    onlyDirection.direction = 3;
    HoleParam nan;
    // NaN compares unequal even to itself, so a parameter set holding one counts as changed.
    nan.size = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"only direction differs", onlyDirection, false},
        {"text", labelParam("X", 0.5f, 0.5f, true), true},
        {"NaN size", nan, true},
        {"NaN size again", nan, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoleStructure h;
        // Uses up the first build, which returns true for any parameters and would hide whether
        // the case itself is a change.
        ASSERT_TRUE(h.setParam(HoleParam{}));
        const auto before = h.mesh();
        EXPECT_EQ(h.setParam(c.param), c.changed);
        EXPECT_EQ(h.mesh() != before, c.changed);
        EXPECT_EQ(h.param().direction, c.changed ? c.param.direction : 0u);
    }
}

TEST_F(Holes, CutterMeshes)
{
    // Radius and height are those of the mesh before placement. Where built is false the
    // placeholder stays, with radius 1 and height 1.
    struct Case
    {
        const char* name;
        RenderMode mode;
        HoleParam param;
        bool built;
        float radius, height;
    };
    // Round and square cutters are unit meshes whatever their size; tapered ones carry their real
    // measures. Narrowing from 4 to 2 over depth 5 changes the radius by 0.2 per unit, so 2 units
    // above the surface it is 2 + 2 x 0.2 = 2.4 and the height is 5 + 2 = 7. Widening from 2 to 4
    // over depth 1 comes to a point after 1 unit, which fits the height of 2.
    const Case cases[] = {
        {"round", RenderMode::Normal, holeParam(0, 5, 5, 4), true, 0.5f, 1.0f},
        {"square", RenderMode::Normal, holeParam(1, 5, 5, 4), true, 0.5f, 1.0f},
        {"tapered outside hole editing", RenderMode::Normal, holeParam(2, 4, 2, 5), false, 1.0f, 1.0f},
        {"tapered narrowing", RenderMode::HoleEdit, holeParam(2, 4, 2, 5), true, 2.4f, 7.0f},
        {"tapered widening", RenderMode::HoleEdit, holeParam(2, 2, 4, 1), true, 2.0f, 2.0f},
        {"tapered equal sizes", RenderMode::HoleEdit, holeParam(2, 2, 2, 3), true, 1.0f, 5.0f},
        {"tapered no depth", RenderMode::HoleEdit, holeParam(2, 4, 2, 0), true, 2.0f, 2.0f},
        {"unknown shape", RenderMode::HoleEdit, holeParam(7, 4, 2, 0), false, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede setParam, as the same tapered parameters build nothing in Normal mode.
        mode(c.mode);
        HoleStructure hole;
        const auto before = hole.mesh();
        hole.setParam(c.param);
        EXPECT_EQ(hole.mesh() != before, c.built);
        const auto e = extent(*hole.mesh());
        EXPECT_NEAR(e.x, 2 * c.radius, 0.01f);
        EXPECT_NEAR(e.z, c.height, 1e-4f);
    }
}

TEST_F(Holes, PlacementMatrices)
{
    HoleStructure hole;
    hole.setParam(holeParam(0, 5, 5, 4));
    hole.setPosition({10, 20, 30});
    hole.setNormal({0, 0, 1});
    // Size 5 scales x and y. The z scale is the depth of 4 plus 2 above the surface, and the
    // offset is 30 - 4 = 26, so the unit height covers z 26 to 32.
    expectMatrixNear(hole.placementMatrix(),
                     bramesh::Matrix4(5, 0, 0, 10, 0, 5, 0, 20, 0, 0, 6, 26, 0, 0, 0, 1));
    // The unit cylinder's top lands 2 above the surface point.
    const auto [mesh, full] = hole.getMeshInfo();
    EXPECT_NEAR((full * bramesh::Vector3(0, 0, 1)).z, 32.0f, 1e-4f);

    mode(RenderMode::LabelEdit);
    HoleStructure label;
    label.setParam(labelParam("A", 2, 3, true));
    label.setPosition({1, 2, 3});
    label.setNormal({0, 0, -1});
    // A normal pointing straight down is a case of its own: y is negated while z keeps its
    // direction. The size of 2 does not show up in the matrix, as the characters are already built
    // to size.
    expectMatrixNear(label.placementMatrix(), bramesh::Matrix4(1, 0, 0, 1, 0, -1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1));
    label.setNormal({0, 1, 0});
    const auto m = label.placementMatrix();
    // Its characters extend along the normal, based on the surface point.
    EXPECT_NEAR((m * bramesh::Vector3(0, 0, 1)).y, 3.0f, 1e-4f);
    EXPECT_NEAR(m[0][3], 1.0f, 1e-5f);
}

TEST_F(Holes, PositionRotationAndTransform)
{
    // Set before the position, which is given in scaled units and stored divided by the ratio: 10,
    // 20, 30 becomes 5, 10, 15.
    scene().setScaleRatio({2, 2, 2});
    HoleStructure hole;
    hole.setParam(holeParam(1, 4, 4, 2));
    hole.setPosition({10, 20, 30});
    EXPECT_EQ(hole.position(), bramesh::Vector3(5, 10, 15));
    hole.setNormal({0, 0, 1});

    // Follows the middle of the placed mesh. A turn about the normal must leave it where it is,
    // although the matrix changes.
    const auto centre = [&hole] {
        const auto [mesh, full] = hole.getMeshInfo();
        return full * mesh->boundingBox().getCenter();
    };
    const auto before = hole.transformedMatrix();
    const auto c0 = centre();
    // A quarter turn maps the square onto itself, so the matrix and not the outline has to show
    // that something happened.
    hole.rotate(1.5707963f);
    EXPECT_NE(hole.transformedMatrix(), before);
    const auto c1 = centre();
    EXPECT_NEAR((c1 - c0).length(), 0.0f, 1e-4f);
    hole.rotate(-1.5707963f);
    expectMatrixNear(hole.transformedMatrix(), before);

    const auto world = hole.realTransformedMatrix();
    hole.transform(translation(10, 0, 0));
    // The shift of 10 is in unscaled units and comes out as 20 with the ratio of 2. It goes into
    // the matrix, so position() keeps its value.
    EXPECT_NEAR(hole.realTransformedMatrix()[0][3] - world[0][3], 20.0f, 1e-4f);
    EXPECT_EQ(hole.position(), bramesh::Vector3(5, 10, 15));
}

TEST_F(Holes, Colours)
{
    // Four different red values tell which colour was chosen. Outside the two editing modes the
    // result is plain black, whatever the status.
    auto& colours = *Singleton<ColorManager>::getInstance();
    colours.holeColor = Color(0.1f, 0, 0, 1);
    colours.holeHoverColor = Color(0.2f, 0, 0, 1);
    colours.holePickedColor = Color(0.3f, 0, 0, 1);
    colours.pickedHoleHoverColor = Color(0.4f, 0, 0, 1);
    struct Case
    {
        RenderMode mode;
        bool picked, hovered;
        float red;
    };
    const Case cases[] = {
        {RenderMode::Normal, true, true, 0.0f},       {RenderMode::HoleEdit, false, false, 0.1f},
        {RenderMode::HoleEdit, false, true, 0.2f},    {RenderMode::LabelEdit, true, false, 0.3f},
        {RenderMode::LabelEdit, true, true, 0.4f},    {RenderMode::RepairView, false, true, 0.0f},
    };
    for (const auto& c : cases) {
        mode(c.mode);
        HoleStructure hole;
        if (c.picked)
            hole.setStatus(RenderStatus::Picked);
        // Hovered is added to Picked and does not replace it; otherwise the combined case would
        // give 0.2 instead of 0.4.
        if (c.hovered)
            hole.setStatus(RenderStatus::Hovered);
        EXPECT_EQ(hole.holeColor(), Color(c.red, 0, 0, 1));
    }
}

TEST_F(Holes, PointPick)
{
    HoleStructure hole;
    hole.setParam(holeParam(1, 4, 4, 2)); // a cube of side 4 from z -2 to 2
    hole.setPosition({0, 0, 0});
    hole.setNormal({0, 0, 1});
    PickInfo info;
    // A marker value: a ray that misses must leave the caller's pick info untouched, so that an
    // earlier hit survives.
    info.distance = 123.0f;
    EXPECT_FALSE(hole.pointPick(info, bramesh::Ray({10, 10, 10}, {0, 0, -1})));
    EXPECT_EQ(info.distance, 123.0f);
    // Coming down from z 10, the ray meets the top face at z 2, which is the 2 units the cutter
    // stands out above its surface point.
    ASSERT_TRUE(hole.pointPick(info, bramesh::Ray({0.5f, 0.5f, 10}, {0, 0, -1})));
    EXPECT_NEAR(info.hitPoint.z, 2.0f, 1e-4f);
    EXPECT_EQ(info.hitNormal, bramesh::Vector3(0, 0, 1));
}

TEST_F(Holes, DuplicateAndWeakParent)
{
    std::weak_ptr<Model> gone;
    std::shared_ptr<HoleStructure> survivor;
    {
        auto model = std::make_shared<MeshModel>(cube(10.0f));
        auto hole = std::make_shared<HoleStructure>();
        hole->setParam(holeParam(0, 2, 2, 3));
        hole->setParentModel(model);
        model->addHole(hole);
        // Cleared after the hole is added, so the flag checked below can come from setNormal
        // alone.
        model->clearDirtyFlag();
        hole->setNormal({0, 0, 1});
        EXPECT_TRUE(model->isDirty()); // a change reaches the parent
        auto other = std::make_shared<MeshModel>(cube(5.0f));
        auto copy = hole->duplicate(other);
        EXPECT_EQ(copy->parentModel(), other);
        // The copy shares the mesh object with the original instead of building its own, and it
        // starts out clean.
        EXPECT_EQ(copy->mesh(), hole->mesh());
        expectMatrixNear(copy->placementMatrix(), hole->placementMatrix());
        EXPECT_TRUE(copy->charMeshes().empty());
        EXPECT_FALSE(copy->isDirty());
        gone = model;
        // Keeps the hole alive beyond the block. The model owns its holes, so a hole owning its
        // model in return would form a cycle and neither would ever be freed.
        survivor = hole;
    }
    // The model is freed though its hole lives on.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(survivor->parentModel(), nullptr);
}

// --- labels ---------------------------------------------------------------------------------

double centreX(const bramesh::Mesh& m)
{
    return 0.5 * (m.m_boundingBox.min.x + m.m_boundingBox.max.x);
}

TEST_F(Holes, AttachedLabelLayout)
{
    mode(RenderMode::LabelEdit);
    auto model = std::make_shared<MeshModel>(cube(10.0f));
    HoleStructure label;
    label.setParentModel(model);
    ASSERT_TRUE(label.setParam(labelParam("AB", 2, 2, true)));
    const auto& chars = label.charMeshes();
    ASSERT_EQ(chars.size(), 2u);
    const double w0 = chars[0]->m_boundingBox.max.x - chars[0]->m_boundingBox.min.x;
    const double w1 = chars[1]->m_boundingBox.max.x - chars[1]->m_boundingBox.min.x;
    // Distance between the two centres: half of each width plus a margin of 0.2 on either side.
    // The row is centred on x 0, which puts the centres at minus and plus half of it.
    const double span = w0 * 0.5 + w1 * 0.5 + 2 * 0.2;
    EXPECT_NEAR(centreX(*chars[0]), -span / 2, 1e-4);
    EXPECT_NEAR(centreX(*chars[1]), span / 2, 1e-4);
    // Depth 2: the relief reaches 2.2.
    EXPECT_NEAR(label.mesh()->boundingBox().max.z, 2.2f, 1e-4f);
    EXPECT_NEAR(label.mesh()->boundingBox().min.z, 0.0f, 1e-4f);
    EXPECT_NEAR(label.mesh()->boundingBox().min.y + label.mesh()->boundingBox().max.y, 0.0f, 1e-3f);
    // The label mesh is the characters put together without merging vertices, so the counts add up
    // exactly.
    EXPECT_EQ(label.mesh()->vertices().size(), chars[0]->m_vertices.size() + chars[1]->m_vertices.size());

    // Rebuilding keeps one mesh per character.
    label.getLabelMesh();
    EXPECT_EQ(label.charMeshes().size(), 2u);

    // A leading space takes the zero box; a later one the first
    // character's box.
    ASSERT_TRUE(label.setParam(labelParam(" A ", 2, 2, true)));
    const auto& spaced = label.charMeshes();
    ASSERT_EQ(spaced.size(), 3u);
    // A space has no geometry but keeps its place in the list, so index and character position
    // stay in step.
    EXPECT_TRUE(spaced[0]->m_vertices.empty());
    EXPECT_TRUE(spaced[2]->m_vertices.empty());
    // Centres: A sits 0.4 (gap) right of the zero-width space; the second
    // space, as wide as the first (0), another 0.5 w_A + 0.4 further.
    const double wa = spaced[1]->m_boundingBox.max.x - spaced[1]->m_boundingBox.min.x;
    const double total = 0.4 + 0.5 * wa + 0.5 * wa + 0.4;
    // With equal distances on both sides the terms cancel: 0.4 + w/2 minus half of 0.8 + w is 0,
    // so A stands in the middle.
    EXPECT_NEAR(centreX(*spaced[1]), 0.4 + 0.5 * wa - total / 2, 1e-4);

    // Emptying the text is a change too and must clear both the character list and the old mesh.
    ASSERT_TRUE(label.setParam(labelParam("", 2, 2, true)));
    EXPECT_TRUE(label.charMeshes().empty());
    EXPECT_TRUE(label.mesh()->vertices().empty());
}

TEST_F(Holes, LabelWithoutParentStandsUpright)
{
    mode(RenderMode::LabelEdit);
    HoleStructure label;
    ASSERT_TRUE(label.setParam(labelParam("AB", 2, 1, true)));
    ASSERT_EQ(label.charMeshes().size(), 2u);
    const auto& box = label.mesh()->boundingBox();
    // Without a parent the depth of 1 runs along y, exactly from 0 to 1 with no extra 0.2, and the
    // letters stand up along z.
    EXPECT_NEAR(box.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(box.max.y, 1.0f, 1e-4f);
    EXPECT_GT(box.max.z - box.min.z, 1.0f);
    ASSERT_TRUE(label.setParam(labelParam("", 2, 1, true)));
    EXPECT_TRUE(label.mesh()->vertices().empty());
}

// Holds the sphere as well as the label, because the label refers to its parent weakly. Without
// this pointer the sphere would be gone when the helper returns.
struct Conformed
{
    std::shared_ptr<MeshModel> sphere;
    std::shared_ptr<HoleStructure> label;
};

// A label on top of a sphere of radius r centred at (0, 0, r).
Conformed labelOnSphere(float r, const std::string& text, bool raised, float size = 5.0f, float depth = 1.0f)
{
    Conformed c;
    c.sphere = std::make_shared<MeshModel>(Simple3DObject::makeSphere(r, 96, 96));
    c.sphere->translate({0, 0, r});
    c.label = std::make_shared<HoleStructure>();
    // Comes before setParam: the characters are laid out differently with and without a parent.
    c.label->setParentModel(c.sphere);
    c.label->setPosition({0, 0, 2 * r});
    c.label->setNormal({0, 0, 1});
    c.label->setParam(labelParam(text, size, depth, raised));
    return c;
}

// Filled by the progress callback. It lives for the whole process, so a test clears it before the
// run it wants to check.
std::vector<int> s_holeProgress;
void recordHoleProgress(int p, void*)
{
    s_holeProgress.push_back(p);
}

TEST_F(Holes, LabelConformsOntoASphere)
{
    mode(RenderMode::LabelEdit);
    struct Case
    {
        bool raised;
        float inner, outer; // radial extent of each character's base and top
    };
    const float r = 20.0f;
    // The 0.2 overlap always reaches across the surface. With radius 20 and depth 1 a raised label
    // spans 19.8 to 21, a sunk one 19 to 20.2.
    const Case cases[] = {{true, r - 0.2f, r + 1.0f}, {false, r - 1.0f, r + 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raised ? "raised" : "sunk");
        auto s = labelOnSphere(r, "TES", c.raised);
        s_holeProgress.clear();
        // Each capture has to be ended by GetCapturedStdout before the next one begins, which also
        // holds for the blocks below that drop the text.
        testing::internal::CaptureStdout();
        EXPECT_EQ(s.label->calcMeshNormal(0, 100, recordHoleProgress, nullptr), 0);
        const std::string trace = testing::internal::GetCapturedStdout();
        EXPECT_NE(trace.find("-----offsetDepth: "), std::string::npos);
        EXPECT_EQ(s_holeProgress, (std::vector<int>{50, 75, 95, 100}));
        // The conformed mesh holds the characters one after the other,
        // each turned to the surface under it.
        const bramesh::Vector3 centre(0, 0, r);
        const auto& all = s.label->mesh()->vertices();
        // Start of the current character within the joined vertex list. It moves on by each
        // character's count, which works as long as none was dropped; the last check of the loop
        // body confirms that.
        std::size_t vertices = 0;
        for (const auto& ch : s.label->charMeshes()) {
            const std::size_t count = ch->m_vertices.size();
            ASSERT_LE(vertices + count, all.size());
            bramesh::Vector3 mid;
            for (std::size_t i = 0; i < count; ++i)
                mid += all[vertices + i] * (1.0f / float(count));
            // Heights along the sphere's radius through the character.
            const bramesh::Vector3 up = (mid - centre).normalisedCopy();
            float lo = 1e9f, hi = -1e9f;
            for (std::size_t i = 0; i < count; ++i) {
                const float d = (all[vertices + i] - centre).dot(up);
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            vertices += count;
            EXPECT_NEAR(lo, c.inner, 0.1f);
            EXPECT_NEAR(hi, c.outer, 0.1f);
        }
        const auto [mesh, full] = s.label->getMeshInfo();
        // The conformed vertices are already in their final place, so any matrix other than
        // identity would place them twice.
        EXPECT_EQ(full, bramesh::Matrix4::identity);
        EXPECT_EQ(mesh->vertices().size(), vertices);
    }
}

TEST_F(Holes, ConformingFailuresAndDroppedCharacters)
{
    mode(RenderMode::LabelEdit);
    // Characters beyond a small sphere find no surface.
    {
        auto s = labelOnSphere(3.0f, "WIDE LABEL", true, 3.0f, 0.5f);
        testing::internal::CaptureStdout();
        const int dropped = s.label->calcMeshNormal(10, 20, recordHoleProgress, nullptr);
        testing::internal::GetCapturedStdout();
        // The result is the number of characters dropped. Zero means that all were placed and -1
        // that nothing was done.
        EXPECT_GT(dropped, 0);
        EXPECT_LT(dropped, 9);
        std::size_t kept = 0;
        for (const auto& ch : s.label->charMeshes())
            kept += ch->m_vertices.size();
        // Dropped characters stay in charMeshes and are missing from the joined mesh alone, so the
        // two counts no longer agree.
        EXPECT_LT(s.label->mesh()->vertices().size(), kept);
    }
    // Progress of a sub-range.
    {
        auto s = labelOnSphere(20.0f, "A", true);
        s_holeProgress.clear();
        testing::internal::CaptureStdout();
        s.label->calcMeshNormal(10, 20, recordHoleProgress, nullptr);
        testing::internal::GetCapturedStdout();
        // The fixed marks of 50, 75, 95 and 100 percent are mapped onto 10 to 20 and cut to whole
        // numbers: 17.5 gives 17 and 19.5 gives 19.
        EXPECT_EQ(s_holeProgress, (std::vector<int>{15, 17, 19, 20}));
    }
    // A zero normal, and a collision that never clears, fail and leave the
    // label as it was.
    {
        auto s = labelOnSphere(20.0f, "A", true);
        s.label->setNormal({0, 0, 0});
        const auto before = s.label->mesh();
        EXPECT_EQ(s.label->calcMeshNormal(0, 100, nullptr, nullptr), -1);
        EXPECT_EQ(s.label->mesh(), before);
    }
    // On the sphere's shoulder, where the label stays inside the sphere's
    // box for a while as it moves out.
    auto onShoulder = [] {
        auto s = labelOnSphere(20.0f, "A", true);
        // About 14.14, so the point lies 45 degrees down from the top, still at distance 20 from
        // the centre.
        const float c = 20.0f * std::sqrt(0.5f);
        s.label->setPosition({c, 0.0f, 20.0f + c});
        s.label->setNormal({std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)});
        return s;
    };
    {
        auto s = onShoulder();
        int asked = 0;
        HoleStructure::setCollideCheck([&asked](const auto&, const auto&) {
            ++asked;
            return true;
        });
        const auto before = s.label->mesh();
        EXPECT_EQ(s.label->calcMeshNormal(0, 100, nullptr, nullptr), -1);
        EXPECT_EQ(s.label->mesh(), before);
        // It gives up once the label has left the sphere's box.
        EXPECT_GT(asked, 10);
        // Each collision moves the label out by 0.3 along the normal, about 0.21 in x. From 14.14
        // to the box edge at 20 that takes some 28 steps, and the bounds leave room for the size
        // of the letter.
        EXPECT_LT(asked, 40);
    }
    // Two collisions move the label out by 0.6 before it is laid down.
    {
        auto s = onShoulder();
        int asked = 0;
        HoleStructure::setCollideCheck([&asked](const auto&, const auto& fixed) {
            EXPECT_TRUE(fixed);
            // True for the first two calls and false from the third on, which ends the search.
            return ++asked <= 2;
        });
        testing::internal::CaptureStdout();
        EXPECT_EQ(s.label->calcMeshNormal(0, 100, nullptr, nullptr), 0);
        const std::string trace = testing::internal::GetCapturedStdout();
        // Taking off the two steps of 0.3 leaves 1.2, which equals the depth of 1 plus the 0.2
        // overlap.
        EXPECT_NE(trace.find("-----offsetDepth: 1.80000-----"), std::string::npos) << trace;
    }
    // Holes and labels without a parent are not conformed.
    {
        HoleStructure hole;
        hole.setParentModel(std::make_shared<MeshModel>(cube(10.0f)));
        // Zero here means that nothing was dropped, so callers need not treat such objects as
        // failures.
        EXPECT_EQ(hole.calcMeshNormal(0, 100, recordHoleProgress, nullptr), 0);
        HoleStructure lone;
        lone.setParam(labelParam("A", 2, 1, true));
        EXPECT_EQ(lone.calcMeshNormal(0, 100, nullptr, nullptr), 0);
    }
}

TEST_F(Holes, ZeroTiltAxisKeepsTheCharacterItsSize)
{
    mode(RenderMode::LabelEdit);
    // One character on the slope of a sphere, its normal straight up: the
    // hit lies on the line through the label's centre along the normal,
    // while the surface there is tilted by about 24 degrees.
    auto s = labelOnSphere(20.0f, "I", true);
    // The z value puts the point on the sphere: 8 squared plus 336 is 400, the radius squared. The
    // slope there has a sine of 8 / 20. The normal stays straight up, as the helper set it.
    s.label->setPosition({8.0f, 0.0f, 20.0f + std::sqrt(400.0f - 64.0f)});
    const auto& ch = *s.label->charMeshes()[0];
    const auto before = ch.m_boundingBox.max - ch.m_boundingBox.min;
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.label->calcMeshNormal(0, 100, nullptr, nullptr), 0);
    testing::internal::GetCapturedStdout();
    const auto& box = s.label->mesh()->boundingBox();
    const auto after = box.max - box.min;
    // A character that was tilted with the slope, stretched or collapsed would change the extents
    // of its box, so equal sizes on all three axes rule that out.
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
    EXPECT_NEAR(after.z, before.z, 0.01f);
}

TEST_F(Holes, HoleThroughACube)
{
    ASSERT_TRUE(MeshBoolean::init("unused"));
    HoleStructure hole;
    hole.setParam(holeParam(0, 6, 6, 21)); // diameter 6 from z -1 to 22
    // The middle of the cube's top face. The cutter stands out beyond both ends, so none of its
    // end faces coincides with a face of the cube.
    hole.setPosition({10, 10, 20});
    hole.setNormal({0, 0, 1});
    const auto [cutter, matrix] = hole.getMeshInfo();
    MeshBoolean job;
    ASSERT_TRUE(job.addMesh({cube(20.0f), bramesh::Matrix4::identity}, BooleanChannelFirst));
    ASSERT_TRUE(job.addMesh({cutter, matrix}, BooleanChannelSecond));
    ASSERT_TRUE(job.doBoolean(BooleanSubtractAB));
    const double expected = 8000.0 - M_PI * 9.0 * 20.0;
    // The allowance of one percent, about 74 of 7434.5, covers the cutter being a many-sided
    // prism, which removes a little less than a true cylinder.
    EXPECT_NEAR(job.resultVolume(), expected, expected * 0.01);
}

} // namespace
} // namespace graph
