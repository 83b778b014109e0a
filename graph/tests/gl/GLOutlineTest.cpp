// The outline (stencil) pass widens only the edges that can lie on the
// silhouette; its picture is checked against the pass that widens every
// facet's edges, on real meshes seen from several sides.

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "GLDrawFixture.h"
#include <graph_model/MeshData.h>
#include <graph_model/RenderMeshConvert.h>
#include <graph_model/StlFormat.h>
#include "graph/MeshModel.h"
#include "graph/ShaderManager.h"

using namespace graph;
using namespace graph::test;

namespace outlinetest {

const std::filesystem::path kData = TES_TEST_DATA_DIR;

std::shared_ptr<MeshModel> loadModel(const std::filesystem::path& path)
{
    graph::model::MeshData data;
    if (graph::model::StlFormat::load(path.string(), data, nullptr, nullptr) != 0)
        return nullptr;
    auto mesh = std::make_shared<RenderMesh>(path.stem().string());
    graph::model::MaterialCache materials;
    graph::model::toRenderMesh(data, *mesh, materials);
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColor(Color(0.2f, 0.4f, 0.6f, 1), 0);
    model->setColorMode(ColorMode::Uniform, false);
    const bramesh::AABB box = model->aabb();
    const bramesh::Vector3 centre = (box.min + box.max) * 0.5f;
    model->translate(bramesh::Vector3(-centre.x, -centre.y, -centre.z));
    return model;
}

enum class Road
{
    Silhouette, // the pass as the model draws it
    EveryEdge,  // the stencil program over the face buffers
};

// One outline pass; returns the primitives the geometry stage put out.
GLuint outlinePass(GLTestContext& ctx, MeshModel& model, Road road, const bramesh::Vector2& width)
{
    auto* gl = ctx.gl();
    ctx.clear();
    model.render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    gl->glClearStencil(0);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glEnable(GL_STENCIL_TEST);
    gl->glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    gl->glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl->glDepthFunc(GL_NEVER);
    model.render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDepthFunc(GL_LESS);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    GLuint query = 0;
    gl->glGenQueries(1, &query);
    gl->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    const Color ring(1, 0.5f, 0, 1);
    if (road == Road::Silhouette) {
        model.renderForStencil(width, ring, 1.0f);
    } else {
        ModelStencilShaderParam33 param;
        param.color = ring;
        param.modelTransform = model.realTransformedMatrix();
        param.ndcWidth = width;
        ShaderManager* shaders = Singleton<ShaderManager>::getInstance();
        EXPECT_TRUE(shaders->useModelStencilShader33(param));
        for (const auto& sub : model.getModelMesh()->subMeshes())
            sub->renderForStencil(nullptr); // no program of its own: the bound one
        shaders->unuseModelStencilShader33();
    }
    gl->glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    gl->glDeleteQueries(1, &query);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glEnable(GL_DEPTH_TEST);
    return primitives;
}

bool isRing(QRgb p)
{
    return qRed(p) > 240 && qGreen(p) > 100 && qGreen(p) < 150 && qBlue(p) < 20;
}

} // namespace outlinetest

using namespace outlinetest;

class GLOutline : public GLDrawTest
{
};

TEST_F(GLOutline, OnlyTheSilhouetteIsWidenedForTheSamePicture)
{
    struct Case
    {
        const char* file;
        float xDegrees;
    };
    // A closed scan, an open sphere (its hole's rim has no neighbours) and a
    // model of many thin parts; from the front, from above and aslant.
    const Case cases[] = {
        {"stl/Wuson.stl", 0.0f},           {"stl/Wuson.stl", 90.0f},
        {"stl/Wuson.stl", 35.0f},          {"stl/sphereWithHole.stl", 0.0f},
        {"stl/sphereWithHole.stl", 60.0f}, {"stl/Spider_binary.stl", 20.0f},
    };
    for (const Case& c : cases) {
        const std::string name = std::filesystem::path(c.file).stem().string() + "-" +
                                 std::to_string(int(c.xDegrees));
        SCOPED_TRACE(name);
        auto model = loadModel(outlinetest::kData / c.file);
        ASSERT_TRUE(model);
        const bramesh::AABB box = model->aabb();
        const bramesh::Vector3 size = box.max - box.min;
        setView(600.0f / std::max({size.x, size.y, size.z}), c.xDegrees);
        const bramesh::Vector2 width(6.0f / 256, 6.0f / 256);
        testing::internal::CaptureStdout();
        const GLuint every = outlinePass(*ctx, *model, Road::EveryEdge, width);
        const QImage reference = ctx->image();
        ctx->save("outline-every-edge-" + name);
        const GLuint silhouette = outlinePass(*ctx, *model, Road::Silhouette, width);
        const QImage picture = ctx->image();
        testing::internal::GetCapturedStdout();
        ctx->save("outline-" + name);
        EXPECT_NE(model->getModelMesh()->subMeshes().front()->outlineIds().elements, 0u);
        int ring = 0, missing = 0, extra = 0, other = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const bool was = isRing(reference.pixel(x, y)), is = isRing(picture.pixel(x, y));
                ring += was;
                missing += was && !is;
                extra += is && !was;
                if (!was && !is && reference.pixel(x, y) != picture.pixel(x, y))
                    ++other;
            }
        EXPECT_GT(ring, 200);
        // Nothing outside the reference's ring; of it at most the corner
        // wedges where the silhouette turns (no band has round ends).
        EXPECT_EQ(extra, 0);
        EXPECT_EQ(other, 0);
        EXPECT_LE(missing, ring / 40 + 4) << "of " << ring;
        // The cost: a small share of the bands every edge would get.
        EXPECT_LT(silhouette * 4, every) << silhouette << " of " << every;
    }
}

TEST(OutlineElements, NeighboursAcrossEachEdge)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> facets;
        std::size_t vertexCount;
        std::vector<std::uint32_t> used;
        std::vector<std::uint32_t> elements;
    };
    const Case cases[] = {
        // Two facets over the diagonal 0-2: each sees the other's far corner
        // there; the outer edges have no neighbour (the corner repeated).
        {"a quad", {0, 1, 2, 0, 2, 3}, 4, {0, 1, 2, 3}, {0, 0, 1, 1, 2, 3, 0, 1, 2, 2, 3, 3}},
        // The same with the second facet turned the other way round.
        {"a quad, one facet reversed", {0, 1, 2, 2, 0, 3}, 4, {0, 1, 2, 3}, {0, 0, 1, 1, 2, 3, 2, 1, 0, 0, 3, 3}},
        // Vertices compacted in first-use order; an index past the vertices
        // is one zero position.
        {"compacted, one index out of range", {7, 3, 99}, 8, {7, 3, 8}, {0, 0, 1, 1, 2, 2}},
        // Three facets on one edge: no single neighbour, always widened.
        {"a fin", {0, 1, 2, 1, 0, 3, 0, 1, 4}, 5, {0, 1, 2, 3, 4},
         {0, 0, 1, 1, 2, 2, 1, 1, 0, 0, 3, 3, 0, 0, 1, 1, 4, 4}},
        {"nothing", {}, 0, {}, {}},
        {"a stray index pair", {0, 1}, 2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> used;
        EXPECT_EQ(RenderSubMesh::outlineElements(c.facets, c.vertexCount, used), c.elements);
        EXPECT_EQ(used, c.used);
    }
}
