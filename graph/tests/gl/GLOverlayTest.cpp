/*
 * Draws small synthetic models with hole records offscreen and checks the overlay by its pixels,
 * its callout list and the GL state it leaves behind. The fixture puts the shared scene into the
 * repair view under a plain scaling view matrix, so a model position maps to a pixel by one
 * factor. A frame draws the models first and then the overlay, which works against the picture and
 * depth they left. Callouts and long line sets take several frames, so some tests repeat frames
 * until a condition holds.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "GLDrawFixture.h"
#include "graph/DefectOverlay.h"
#include "graph/MeshDefectData.h"
#include "graph/MeshModel.h"

using namespace graph;
using namespace graph::test;

namespace {

// Also written into the fixture's view matrix; the pixel positions the tests expect hold only
// while both use this value.
constexpr float kScale = 2.0f;
const float kPixelsPerMm = kScale * 128.0f / kHalfView;

// Maps a model coordinate to a pixel on either axis: 0 gives the middle, 128, and the result is
// rounded to the nearest pixel.
int px(float mm)
{
    return int(std::lround(128 + mm * kPixelsPerMm));
}

// The dull uniform grey of 0.2 is what the tests compare against: a pixel still at 0.2 shows that
// no line was drawn there.
std::shared_ptr<MeshModel> squareModel(float half, float depth)
{
    auto model = std::make_shared<MeshModel>(facingSquare(-half, -half, half, half, depth));
    model->setColor(Color(0.2f, 0.2f, 0.2f, 1), 0);
    model->setColorMode(ColorMode::Uniform, false);
    return model;
}

// A square hole outline of half-width h in front of the surface, an anchor
// at (0, 60) with its face, centre at the origin.
HoleDefect squareHole(float h)
{
    HoleDefect hole;
    // A smaller y is nearer to the viewer, so the outline lies just in front of a surface at depth
    // 0 and does not compete with it in the depth test.
    const float y = -0.01f;
    const bramesh::Vector3 c[4] = {{-h, y, -h}, {h, y, -h}, {h, y, h}, {-h, y, h}};
    for (int i = 0; i < 4; ++i) {
        // Segments are stored as pairs of points, so every corner goes in twice. The modulo closes
        // the loop: the fourth pair runs from corner 3 back to corner 0, eight points in all.
        hole.edgeSegments.push_back(c[i]);
        hole.edgeSegments.push_back(c[(i + 1) % 4]);
    }
    hole.anchorPoints = {{0, y, 60}};
    hole.anchorFaces = {{bramesh::Vector3(-10, 0, 55), bramesh::Vector3(10, 0, 55), bramesh::Vector3(0, 0, 70)}};
    hole.center = bramesh::Vector3(0, 0, 0);
    return hole;
}

// Stamps the record with the mesh's own current defect revision, so it has to be built after the
// mesh has its final geometry.
void attach(const std::shared_ptr<MeshModel>& model, std::vector<HoleDefect> holes)
{
    auto record = std::make_shared<MeshDefectData>();
    record->geometryVersion = model->getModelMesh()->defectRevision();
    record->faceFlags.assign(2, 0);
    record->holes = std::move(holes);
    model->getModelMesh()->setDefectData(record);
}

} // namespace

class GLOverlay : public GLDrawTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; the view matrix and render mode set here then replace
        // whatever it left in the shared scene.
        GLDrawTest::SetUp();
        bramesh::Matrix4 v = bramesh::Matrix4::identity;
        v[0][0] = v[1][1] = v[2][2] = kScale;
        Singleton<Scene>::getInstance()->setViewMatrix(v);
        Singleton<Scene>::getInstance()->setRenderMode(RenderMode::RepairView, true);
    }

    // The two lists differ on purpose: what is drawn fills the colour and depth buffers, while the
    // overlay is told of the second list alone. A test can thus draw a covering model the overlay
    // knows nothing about. Output is captured around the model drawing and released before the
    // overlay runs, since gtest allows one stdout capture at a time.
    void frame(DefectOverlay& overlay, const std::vector<std::shared_ptr<MeshModel>>& drawn,
               const DefectOverlay::ModelPtrs& models)
    {
        ctx->clear();
        testing::internal::CaptureStdout();
        for (const auto& m : drawn)
            m->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
        testing::internal::GetCapturedStdout();
        overlay.render(*Singleton<Scene>::getInstance(), models);
    }

    // Frames until the condition holds or ten seconds pass.
    template <typename Condition>
    bool until(DefectOverlay& overlay, const std::vector<std::shared_ptr<MeshModel>>& drawn,
               const DefectOverlay::ModelPtrs& models, Condition done)
    {
        // The deadline makes a condition that never comes true fail the test instead of hanging
        // it. The condition is checked after a frame, so the overlay has had a chance to act
        // before the first check.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            frame(overlay, drawn, models);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(GLOverlay, NothingOutsideTheRepairView)
{
    auto model = squareModel(150, 0);
    attach(model, {squareHole(50)});
    Singleton<Scene>::getInstance()->setRenderMode(RenderMode::Normal, true);
    DefectOverlay overlay;
    frame(overlay, {model}, {model});
    EXPECT_TRUE(overlay.annotations().empty());
    EXPECT_FALSE(overlay.pending());
    // This pixel lies on the hole's right edge at x = 50, where a line would show in the repair
    // view.
    EXPECT_TRUE(near(at(px(50), 128), Color(0.2f, 0.2f, 0.2f, 1)));
}

TEST_F(GLOverlay, HoleLinesAndACalloutConfirmedByAQuery)
{
    auto model = squareModel(150, 0);
    attach(model, {squareHole(50)});
    DefectOverlay overlay;
    DefectOverlay::ModelPtrs models{model};
    const auto start = std::chrono::steady_clock::now();
    frame(overlay, {model}, models);
    EXPECT_TRUE(overlay.pending());
    // Not before 140 ms: checkable only while that time has not passed (the
    // first frame compiles its shaders, which a loaded machine may stretch).
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(140)) {
        EXPECT_TRUE(overlay.annotations().empty());
    }
    // The line: 60 % of #ffbd3e over the surface.
    const Color line(0.4f * 0.2f + 0.6f * 1.0f, 0.4f * 0.2f + 0.6f * 189 / 255.0f, 0.4f * 0.2f + 0.6f * 62 / 255.0f, 1);
    EXPECT_TRUE(near(at(px(50), 128), line, 0.03f));
    // Halfway between the centre and the edge: the outline is drawn as lines, and the inside of
    // the hole keeps the surface colour.
    EXPECT_TRUE(near(at(px(25), 128), Color(0.2f, 0.2f, 0.2f, 1)));

    ASSERT_TRUE(until(overlay, {model}, models,
                      [&] { return !overlay.annotations().empty() && !overlay.annotations()[0].provisional; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
    const HoleAnnotation& a = overlay.annotations()[0];
    EXPECT_EQ(a.model, model);
    EXPECT_EQ(a.holeIndex, 0);
    EXPECT_FALSE(a.repaired);
    EXPECT_NEAR(a.position[0], 128.0f, 1.0f); // the confirmed anchor
    EXPECT_NEAR(a.position[1], 128 + 60 * kPixelsPerMm, 1.0f);
    // The radius matches the anchor's distance of 60 from the hole's centre, not the corners'
    // distance of about 70.7.
    EXPECT_NEAR(a.radius, 60 * kPixelsPerMm, 1.0f);
    // Still: nothing more to do.
    frame(overlay, {model}, models);
    EXPECT_FALSE(overlay.pending());
    ctx->save("defect-overlay");
}

TEST_F(GLOverlay, HiddenAnchorsKeepAProvisionalCallout)
{
    auto model = squareModel(150, 0);
    attach(model, {squareHole(50)});
    auto cover = std::make_shared<MeshModel>(facingSquare(-40, 40, 40, 100, -50)); // hides the anchor face
    cover->setColor(Color(0.5f, 0.5f, 0.5f, 1), 0);
    DefectOverlay overlay;
    DefectOverlay::ModelPtrs models{model};
    ASSERT_TRUE(until(overlay, {model, cover}, models, [&] { return !overlay.annotations().empty(); }));
    // Five more frames give a confirmation time to arrive; the callout must still be provisional
    // after them.
    for (int i = 0; i < 5; ++i)
        frame(overlay, {model, cover}, models);
    ASSERT_EQ(overlay.annotations().size(), 1u);
    EXPECT_TRUE(overlay.annotations()[0].provisional);
    EXPECT_NEAR(overlay.annotations()[0].position[1], 128.0f, 1.0f); // at the centre
}

TEST_F(GLOverlay, LinesOverTheBudgetFinishOverFrames)
{
    // 40000 tiny segments far left, then one long segment through the
    // middle: the budget (32768 segments a frame) reaches it only in the
    // second frame.
    auto model = squareModel(150, 0);
    // Order matters here: this hole stands first in the record and uses up the first frame's
    // budget. The 7,232 segments left over and the single long one fit easily into the second
    // frame.
    HoleDefect many;
    for (int i = 0; i < 40000; ++i) {
        const float z = -100 + float(i % 200);
        many.edgeSegments.push_back({-140, -0.01f, z});
        many.edgeSegments.push_back({-140, -0.01f, z + 0.5f});
    }
    HoleDefect last;
    last.value = 1; // no callout
    last.edgeSegments = {{0, -0.01f, -100}, {0, -0.01f, 100}};
    many.value = 1;
    attach(model, {many, last});
    DefectOverlay overlay;
    frame(overlay, {model}, {model});
    EXPECT_TRUE(overlay.pending());
    EXPECT_TRUE(near(at(128, px(30)), Color(0.2f, 0.2f, 0.2f, 1)));
    frame(overlay, {model}, {model});
    EXPECT_FALSE(near(at(128, px(30)), Color(0.2f, 0.2f, 0.2f, 1)));
}

TEST_F(GLOverlay, SavedStateIsRestored)
{
    auto model = squareModel(150, 0);
    attach(model, {squareHole(50)});
    DefectOverlay overlay;
    auto* gl = ctx->gl();
    ctx->clear();
    testing::internal::CaptureStdout();
    model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    testing::internal::GetCapturedStdout();
    // The values set from here on are ones a blended line pass would have to change, so a state
    // that is not put back shows up below. Green writes alone are off, which tells a restored mask
    // from one merely reset to all true.
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_CULL_FACE);
    gl->glDepthFunc(GL_LESS);
    gl->glDepthMask(GL_TRUE);
    gl->glBlendFunc(GL_ONE, GL_ZERO);
    gl->glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    gl->glUseProgram(0);
    overlay.render(*Singleton<Scene>::getInstance(), {model});
    EXPECT_FALSE(gl->glIsEnabled(GL_BLEND));
    EXPECT_TRUE(gl->glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(gl->glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLint value = 0;
    gl->glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    gl->glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_ONE);
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    GLboolean mask[4];
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[1], GL_FALSE);
    // The context is shared with the tests that follow, so the unusual state is taken back by
    // hand.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDisable(GL_CULL_FACE);
    gl->glDepthFunc(GL_LESS);
}
