/*
 * Runs render meshes against a live GL context and checks how their vertex buffers, defect buffers
 * and textures are built, reused and released. Each test builds a small scene from the fixture's
 * squares or from one repeated triangle, updates or draws it, then judges the result by pixels
 * read back, buffer contents, or the counters of GL buffer calls and retired objects. The counters
 * are shared by the whole process, so tests compare snapshots taken before and after a step, not
 * absolute values. Output printed while building or drawing is captured to keep it out of the test
 * log.
 */
#include <thread>

#include <gtest/gtest.h>

#include <QImage>

#include "GLDrawFixture.h"
#include "graph/MeshDefectData.h"
#include "graph/ShaderManager.h"

using namespace graph;
using namespace graph::test;

namespace {

// n facets all on one triangle: the buffers' sizes without a big mesh.
std::shared_ptr<RenderMesh> repeatedTriangle(std::size_t facets)
{
    auto mesh = std::make_shared<RenderMesh>("repeated");
    mesh->vertices() = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    auto sub = mesh->createSubMesh();
    sub->facets().resize(facets * 3);
    // Corner i takes vertex i % 3, so each facet reads 0, 1, 2 and the parent keeps three vertices
    // however many facets are asked for.
    for (std::size_t i = 0; i < sub->facets().size(); ++i)
        sub->facets()[i] = std::uint32_t(i % 3);
    mesh->generateNormal();
    return mesh;
}

// Vertex count of each current buffer in the order the build made them, so a split shows up as
// more than one entry.
std::vector<std::int32_t> counts(const RenderSubMesh& sub)
{
    std::vector<std::int32_t> c;
    for (const auto& [name, count] : sub.currentIds().ids)
        c.push_back(count);
    return c;
}

// Sums the live counters into one value. Two equal sums mean that no buffer was created, filled,
// partly updated or deleted in between.
std::uint64_t bufferWork()
{
    const GLBufferCalls& c = glBufferCalls();
    return c.gen + c.data + c.subData + c.del;
}

Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);

} // namespace

class GLBuffers : public GLDrawTest
{
};

TEST_F(GLBuffers, LargeSubMeshesSplitAt2700000Vertices)
{
    struct Case
    {
        std::size_t facets;
        std::vector<std::int32_t> buffers;
    };
    // The limit falls on a facet boundary: 900000 facets * 3 corners = 2700000 fill one buffer
    // exactly, and one facet more puts its 3 corners into a second buffer. With no facets the
    // update still returns 0 but leaves no buffers.
    const Case cases[] = {
        {0, {}},
        {1, {3}},
        {900000, {2700000}},
        {900001, {2700000, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facets);
        auto mesh = repeatedTriangle(c.facets);
        auto& sub = *mesh->subMeshes()[0];
        // Google Test allows one stdout capture at a time, so each one has to be ended before the
        // next begins.
        testing::internal::CaptureStdout();
        EXPECT_EQ(sub.updateRenderId(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None), 0u);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(counts(sub), c.buffers);
    }
    // Points: every vertex of the parent, whatever the facets.
    auto mesh = repeatedTriangle(5);
    auto& sub = *mesh->subMeshes()[0];
    sub.updateRenderId(DisplayMode::Points, ColorMode::Uniform, ColorEffect::None);
    // Five facets have 15 corners, but the count is 3 because points come from the parent's
    // vertices.
    EXPECT_EQ(counts(sub), std::vector<std::int32_t>{3});
    // No parent: nothing to build.
    RenderSubMesh orphan;
    EXPECT_EQ(orphan.updateRenderId(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None), 0xFFFFFFFFu);
}

TEST_F(GLBuffers, UnchangedKeysReuseTheBuffersAndANewParentRebuilds)
{
    auto mesh = fullViewSquare();
    auto sub = mesh->subMeshes()[0];
    testing::internal::CaptureStdout();
    sub->updateRenderId(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None);
    // Taken after the first build, so the three repeats below have to add nothing at all.
    const std::uint64_t before = bufferWork();
    for (int i = 0; i < 3; ++i)
        sub->updateRenderId(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None);
    EXPECT_EQ(bufferWork(), before);
    mesh->invalidateDefects(); // any facet edit moves the revision
    sub->updateRenderId(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None);
    EXPECT_GT(bufferWork(), before);
    const std::uint64_t rebuilt = bufferWork();
    // Same vertices and normals as the first mesh, so the parent itself is what differs when the
    // rebuild is checked.
    auto other = std::make_shared<RenderMesh>("other");
    other->vertices() = mesh->vertices();
    other->normals() = mesh->normals();
    sub->setParentMesh(other.get());
    sub->updateRenderId(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None);
    EXPECT_GT(bufferWork(), rebuilt);
    // The sub-mesh was given a bare pointer and `other` is destroyed before `mesh` at the end of
    // the scope, so the first parent is put back while both still exist.
    sub->setParentMesh(mesh.get());
    testing::internal::GetCapturedStdout();
}

TEST_F(GLBuffers, PerCornerColoursAndTheirPrintEffectSwapWithoutBufferWork)
{
    auto mesh = fullViewSquare();
    // Index 0 is red in the normal colours and blue in the simulation colours. All corners use
    // index 0, so the centre pixel tells which array was drawn.
    mesh->colors() = {red.getAsRGBA(), green.getAsRGBA()};
    mesh->simulationColors() = {blue.getAsRGBA(), blue.getAsRGBA()};
    auto sub = mesh->subMeshes()[0];
    sub->setColorMode(ColorMode::PerCorner);
    sub->colorIndices() = {0, 0, 0, 0, 0, 0};

    ModelShaderParam33 param;
    // Clearing first keeps the colour of the previous draw from satisfying the next pixel check.
    auto draw = [&](ColorEffect effect) {
        ctx->clear();
        param.colorEffect = effect;
        mesh->render(DisplayMode::Faces, ColorMode::PerCorner, effect, &param);
    };
    testing::internal::CaptureStdout();
    draw(ColorEffect::None);
    EXPECT_TRUE(near(at(128, 128), red));
    // Read after the first draw, so the one extra generation expected below belongs to the print
    // effect's own set.
    const std::uint64_t gens = glBufferCalls().gen;
    draw(ColorEffect::PrintEffect);
    EXPECT_TRUE(near(at(128, 128), blue));
    EXPECT_EQ(glBufferCalls().gen, gens + 1); // the spare set, once
    EXPECT_FALSE(sub->spareIds().ids.empty());
    // Both sets exist by now. The eight draws that follow should just exchange the current and the
    // spare set, with no upload.
    const std::uint64_t before = bufferWork();
    for (int i = 0; i < 4; ++i) {
        draw(ColorEffect::None);
        EXPECT_TRUE(near(at(128, 128), red));
        draw(ColorEffect::PrintEffect);
        EXPECT_TRUE(near(at(128, 128), blue));
    }
    EXPECT_EQ(bufferWork(), before);
    testing::internal::GetCapturedStdout();
}

TEST_F(GLBuffers, ColourIndexBeyondTheArrayDrawsWhite)
{
    auto mesh = fullViewSquare();
    mesh->colors() = {red.getAsRGBA()};
    auto sub = mesh->subMeshes()[0];
    sub->setColorMode(ColorMode::PerCorner);
    // The colour array has one entry, so index 7 lies past its end and must fall back to white
    // instead of reading beyond the array.
    sub->colorIndices() = {7, 7, 7, 7, 7, 7};
    ModelShaderParam33 param;
    testing::internal::CaptureStdout();
    // ColorMode::SubMesh leaves the choice to the mode set on the sub-mesh itself, here PerCorner.
    mesh->render(DisplayMode::Faces, ColorMode::SubMesh, ColorEffect::None, &param);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(near(at(128, 128), white));
}

TEST_F(GLBuffers, TextureOrientationAndWrap)
{
    auto mesh = fullViewSquare();
    auto sub = mesh->subMeshes()[0];
    auto material = std::make_shared<Material>("checker");
    // First row is the bottom row in OpenGL order.
    auto picture = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
    picture->setPixel(0, 0, qRgb(255, 0, 0));
    picture->setPixel(1, 0, qRgb(0, 255, 0));
    picture->setPixel(0, 1, qRgb(0, 0, 255));
    picture->setPixel(1, 1, qRgb(255, 255, 255));
    material->setTexture(picture);
    // With linear filtering, pixel 20 (u about 0.08) lies outside the first texel centre at 0.25,
    // where a repeating wrap would mix in the opposite edge. Clamping keeps the four sampled
    // corners pure under either filter.
    material->setWrapType(Material::ClampToEdge, Material::ClampToEdge);
    sub->setMaterial(material);
    sub->setColorMode(ColorMode::Texture);
    ModelShaderParam33 param;
    testing::internal::CaptureStdout();
    mesh->render(DisplayMode::Faces, ColorMode::SubMesh, ColorEffect::None, &param);
    testing::internal::GetCapturedStdout();
    // One pixel in each quarter of the view, so a picture flipped or mirrored on either axis fails
    // at least two of these checks.
    EXPECT_TRUE(near(at(20, 20), red));
    EXPECT_TRUE(near(at(235, 20), green));
    EXPECT_TRUE(near(at(20, 235), blue));
    EXPECT_TRUE(near(at(235, 235), white));
    ASSERT_NE(material->textureName(ColorEffect::None), 0u);
    GLint wrap = 0;
    // glGetTexParameteriv reads the texture bound to the target, so the material's texture is
    // bound before the query.
    ctx->gl()->glBindTexture(GL_TEXTURE_2D, material->textureName(ColorEffect::None));
    ctx->gl()->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);

    // A wrap change is applied on the next use without a new upload.
    const unsigned int name = material->textureName(ColorEffect::None);
    material->setWrapType(Material::MirroredRepeat, Material::Repeat);
    material->useMaterial(ColorEffect::None);
    EXPECT_EQ(material->textureName(ColorEffect::None), name);
    // No new bind here: the query relies on the material's texture still being bound after
    // useMaterial.
    ctx->gl()->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_MIRRORED_REPEAT);

    // Without a usable picture the material's colour is drawn.
    auto plain = std::make_shared<Material>("plain");
    // The sub-mesh stays in Texture mode, so green can come only from the fallback to the
    // material's colour.
    plain->setColor(green);
    sub->setMaterial(plain);
    ctx->clear();
    testing::internal::CaptureStdout();
    mesh->render(DisplayMode::Faces, ColorMode::SubMesh, ColorEffect::None, &param);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(near(at(128, 128), green));
}

TEST_F(GLBuffers, DefectBytesUploadWithinTheFrameBudget)
{
    auto mesh = repeatedTriangle(1000000);
    auto& sub = *mesh->subMeshes()[0];
    auto record = std::make_shared<MeshDefectData>();
    // The record has one flag byte per facet, while the buffer has one per corner: 1000000 facets
    // become 3000000 bytes.
    record->faceFlags.assign(1000000, 2);
    ModelShaderParam33 param;
    param.defectData = record;
    std::vector<bool> complete;
    for (int frame = 0; frame < 5; ++frame) {
        RenderSubMesh::beginDefectFrame();
        complete.push_back(sub.updateDefectBuffer(param));
    }
    // Three frames are not enough and the fourth finishes. With equal steps that means at least
    // 750000 but fewer than 1000000 bytes a frame. Once complete, further calls keep returning
    // true.
    EXPECT_EQ(complete, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(sub.defectUploaded(), 3000000u);

    // A record shorter than base + facets is never ready.
    struct Short
    {
        std::size_t bytes;
        std::uint64_t base;
    };
    // Needed are base + 1000000 bytes: 999999 is one short, a base of 1 makes 1000000 one short,
    // and a base of 20 starts beyond a 10-byte record, where an unsigned size - base would wrap to
    // a huge number.
    for (const Short s : {Short{999999, 0}, Short{1000000, 1}, Short{10, 20}}) {
        auto shorter = std::make_shared<MeshDefectData>();
        shorter->faceFlags.assign(s.bytes, 1);
        ModelShaderParam33 p;
        p.defectData = shorter;
        p.defectFacetBase = s.base;
        RenderSubMesh::beginDefectFrame();
        EXPECT_FALSE(sub.updateDefectBuffer(p)) << s.bytes << " bytes from " << s.base;
    }
}

TEST_F(GLBuffers, DefectStripesAlternateSixPixelsWide)
{
    auto mesh = fullViewSquare();
    auto record = std::make_shared<MeshDefectData>();
    // The record is stamped with the mesh's current revision before it is handed over; the
    // assertion below confirms that the mesh took it.
    record->geometryVersion = mesh->defectRevision();
    record->faceFlags = {1 | 4, 1 | 4};
    mesh->setDefectData(record);
    ASSERT_EQ(mesh->defectData(), record);
    ModelShaderParam33 param;
    param.showDefects = true; // black surface under the stripes
    testing::internal::CaptureStdout();
    mesh->render(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None, &param);
    testing::internal::GetCapturedStdout();
    // The black surface contributes nothing, so what remains is 0.6 of the stripe colour, for
    // example 0.6 * 240 / 255 = 0.565 in red.
    const Color reversed(0.6f * 240 / 255, 0.6f * 75 / 255, 0.6f * 78 / 255, 1);
    const Color crossing(0.6f * 185 / 255, 0.6f * 64 / 255, 0.6f * 212 / 255, 1);
    for (int x : {3, 40, 101, 200}) {
        for (int y : {2, 77, 150}) {
            // Stripes run diagonally because x and y are added, using pixel centres. Pixel (3, 2)
            // gives 6 / 6 = 1, an odd stripe in the crossing colour; (200, 77) gives 278 / 6 =
            // 46.3, stripe 46, even and so reversed.
            const int stripe = int((x + 0.5f + y + 0.5f) / 6.0f) % 2;
            const Color p = at(x, y);
            EXPECT_TRUE(near(p, stripe == 0 ? reversed : crossing, 0.02f))
                << x << "," << y << " " << p.r << " " << p.g << " " << p.b;
        }
    }
    ctx->save("defect-stripes");
}

TEST_F(GLBuffers, BuffersReleasedOnAWorkerWaitForTheirGroupsNextFrame)
{
    auto mesh = fullViewSquare();
    testing::internal::CaptureStdout();
    // The sub-mesh is reached through the mesh each time and not kept in a local pointer, which
    // would hold its buffers alive past the reset on the worker.
    mesh->subMeshes()[0]->updateRenderId(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None);
    testing::internal::GetCapturedStdout();
    const unsigned int name = mesh->subMeshes()[0]->currentIds().ids.at(0).first;
    ASSERT_TRUE(ctx->gl()->glIsBuffer(name));
    const std::size_t retiredBefore = retiredBufferCount();
    const std::uint64_t deletesBefore = glBufferCalls().del;
    // Moving the pointer makes the worker the last owner, so the mesh is destroyed on a thread
    // with no current context. The lambda is mutable because reset() changes its captured copy.
    std::thread worker([m = std::move(mesh)]() mutable { m.reset(); });
    // Joining first means the counters are read after the worker has finished with them.
    worker.join();
    EXPECT_EQ(glBufferCalls().del, deletesBefore); // no GL call on the worker
    EXPECT_EQ(retiredBufferCount(), retiredBefore + 1);
    EXPECT_TRUE(ctx->gl()->glIsBuffer(name));
    // Despite its name this also deletes retired buffers, as the checks below show. It needs a
    // context of their share group to be current.
    Material::releaseUnusedTextures(); // the next frame of the group
    EXPECT_EQ(retiredBufferCount(), retiredBefore);
    EXPECT_FALSE(ctx->gl()->glIsBuffer(name));
}

TEST_F(GLBuffers, ATexturedMaterialDrawnInTwoShareGroups)
{
    auto mesh = fullViewSquare();
    auto material = std::make_shared<Material>("two groups");
    auto picture = std::make_shared<QImage>(4, 4, QImage::Format_RGBA8888);
    picture->fill(QColor(255, 0, 0));
    material->setTexture(picture);
    auto sub = mesh->subMeshes()[0];
    sub->setMaterial(material);
    sub->setColorMode(ColorMode::Texture);
    ModelShaderParam33 param;
    testing::internal::CaptureStdout();
    mesh->render(DisplayMode::Faces, ColorMode::SubMesh, ColorEffect::None, &param);
    EXPECT_TRUE(near(at(128, 128), red));
    const unsigned int first = material->textureName(ColorEffect::None);
    ASSERT_NE(first, 0u);
    const std::size_t retired = Material::retiredTextureCount();
    {
        // From here to doneCurrent() the second context is the current one, so useMaterial and
        // reset act in its group.
        GLTestContext other(64, 64); // a group of its own
        ASSERT_TRUE(other.isValid());
        ASSERT_NE(other.context()->shareGroup(), ctx->context()->shareGroup());
        // Programs live in the first group; the texture cache follows the
        // context it is used in.
        material->useMaterial(ColorEffect::None);
        const unsigned int second = material->textureName(ColorEffect::None);
        // Compared with 0 and not with `first`: names are numbered per share group, so both
        // textures may have the same number.
        EXPECT_NE(second, 0u);
        EXPECT_TRUE(other.gl()->glIsTexture(second));
        // The old texture has to wait, since deleting its name with this context current would
        // address an object of the wrong group.
        EXPECT_EQ(Material::retiredTextureCount(), retired + 1); // the first group's textures
        material->useMaterial(ColorEffect::None); // same group again: nothing new retired
        EXPECT_EQ(material->textureName(ColorEffect::None), second);
        EXPECT_EQ(Material::retiredTextureCount(), retired + 1);
        material->reset(); // second group current: deleted at once
        EXPECT_FALSE(other.gl()->glIsTexture(second));
        EXPECT_EQ(Material::retiredTextureCount(), retired + 1);
        other.doneCurrent();
    }
    // The first group must be current again before its retired texture can be queried and deleted.
    ctx->makeCurrent();
    EXPECT_TRUE(ctx->gl()->glIsTexture(first));
    Material::releaseUnusedTextures();
    EXPECT_EQ(Material::retiredTextureCount(), retired);
    EXPECT_FALSE(ctx->gl()->glIsTexture(first));
    testing::internal::GetCapturedStdout();
}

namespace {

// The bytes of every face buffer of `sub`, in order.
std::vector<char> bufferBytes(QOpenGLFunctions_3_3_Core* gl, const RenderSubMesh& sub, std::size_t stride)
{
    std::vector<char> bytes;
    for (const auto& [name, count] : sub.currentIds().ids) {
        const std::size_t size = std::size_t(count) * stride * sizeof(float);
        // `stride` counts floats, not bytes. The write position is kept as an offset because
        // resize may move the storage.
        const std::size_t at = bytes.size();
        bytes.resize(at + size);
        gl->glBindBuffer(GL_ARRAY_BUFFER, name);
        gl->glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size), bytes.data() + at);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    return bytes;
}

enum class Layout { Plain, PerCorner, Textured };

// Two faces with distinct corners, colours and texture positions in the
// sub-mesh's own colour source for `layout`.
std::shared_ptr<RenderMesh> layoutSquare(Layout layout)
{
    auto mesh = fullViewSquare();
    mesh->colors() = {red.getAsRGBA(), green.getAsRGBA(), blue.getAsRGBA()};
    auto sub = mesh->subMeshes()[0];
    // The second facet takes the colours in reverse order, so swapped corners or facets change the
    // bytes.
    sub->colorIndices() = {0, 1, 2, 2, 1, 0};
    auto material = std::make_shared<Material>("checker");
    auto picture = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
    picture->fill(qRgb(10, 20, 30));
    material->setTexture(picture);
    sub->setMaterial(material);
    sub->setColorMode(layout == Layout::Plain       ? ColorMode::Uniform
                      : layout == Layout::PerCorner ? ColorMode::PerCorner
                                                    : ColorMode::Texture);
    return mesh;
}

// Floats per corner in the buffer for each layout; it has to match what the build writes, or
// bufferBytes reads the wrong length.
std::size_t strideOf(Layout layout) { return layout == Layout::Textured ? 8 : layout == Layout::PerCorner ? 10 : 6; }

} // namespace

// Corner records laid out ahead of the first draw (off the view's thread)
// must give the very buffers the draw would have filled itself, and must not
// be used once the geometry or the drawn layout differs from theirs.
TEST_F(GLBuffers, PreparedCornersGiveTheBuffersTheDrawWouldFill)
{
    struct Case
    {
        const char* name;
        Layout prepared, drawn;
        bool moveGeometry; // geometry edited between preparing and drawing
    };
    // In the first three rows the prepared records fit the draw. In the last two they are out of
    // date or of another layout, so the build has to fill the buffers afresh.
    const Case cases[] = {
        {"plain", Layout::Plain, Layout::Plain, false},
        {"per-corner colours", Layout::PerCorner, Layout::PerCorner, false},
        {"textured", Layout::Textured, Layout::Textured, false},
        {"geometry moved after preparing", Layout::PerCorner, Layout::PerCorner, true},
        {"drawn in another colour source", Layout::PerCorner, Layout::Plain, false},
    };
    auto* gl = ctx->gl();
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two identical meshes, of which just `ahead` is prepared; `fresh` supplies the reference
        // bytes.
        auto ahead = layoutSquare(c.prepared);
        auto fresh = layoutSquare(c.prepared);
        ahead->prepareCorners();
        EXPECT_TRUE(ahead->subMeshes()[0]->hasPreparedCorners());
        if (c.moveGeometry) {
            for (auto* mesh : {ahead.get(), fresh.get()}) {
                // Vertex 2 belongs to both facets, so records laid out before the move would
                // differ from the reference in each of them.
                mesh->vertices()[2] = {0.5f, 0.0f, 0.25f};
                mesh->generateNormal();
            }
        }
        const ColorMode mode = c.drawn == Layout::Plain       ? ColorMode::Uniform
                               : c.drawn == Layout::PerCorner ? ColorMode::PerCorner
                                                              : ColorMode::Texture;
        for (auto* mesh : {ahead.get(), fresh.get()})
            ASSERT_EQ(mesh->subMeshes()[0]->updateRenderId(DisplayMode::Faces, mode, ColorEffect::None), 0u);
        EXPECT_FALSE(ahead->subMeshes()[0]->hasPreparedCorners()); // taken by the build, used or not
        const auto expected = bufferBytes(gl, *fresh->subMeshes()[0], strideOf(c.drawn));
        // Guards against two empty results comparing equal. Six corners of 10 floats give 240
        // bytes for per-corner colours, and 6 floats give 144 for plain.
        ASSERT_EQ(expected.size(), 6 * strideOf(c.drawn) * sizeof(float));
        EXPECT_EQ(bufferBytes(gl, *ahead->subMeshes()[0], strideOf(c.drawn)), expected);
    }
    testing::internal::GetCapturedStdout();
}
