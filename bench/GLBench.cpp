// Frame time of the model drawing under the machine's OpenGL (llvmpipe
// under Xvfb here): N copies of a 100k-triangle mesh with and without
// outlines, and one 5M-triangle textured mesh, each beside a pass-through
// program drawing the same buffers (the floor). Also the first frame of the
// 5M mesh, which builds its buffers. Run with QT_QPA_PLATFORM=xcb under a
// display (bench/run_all.sh uses xvfb-run). Then a closed model of 1.5M
// triangles: its shaded drawing beside the outline pass of a picked model
// alone (the stencil mark and the widened silhouette), and the first outline
// frame, which builds what the outline draws from.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

#include "graph/BaseFrame.h"
#include "graph/GLWrapper.h"
#include "graph/Light.h"
#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

using namespace graph;
using Clock = std::chrono::steady_clock;

namespace {

// A grid of quads bent into a wave: side x side quads, 2 side^2 triangles,
// with texture coordinates.
std::shared_ptr<RenderMesh> grid(int side, float size, bool textured)
{
    auto mesh = std::make_shared<RenderMesh>("grid");
    auto& v = mesh->vertices();
    auto& uv = mesh->coords();
    // A side of n quads needs n + 1 points, so 224 quads a side give 225 * 225 = 50,625 vertices.
    v.reserve(std::size_t(side + 1) * (side + 1));
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            const float x = size * (float(i) / side - 0.5f), y = size * (float(j) / side - 0.5f);
            // The wave swings by 0.05 of the size around a lift of 0.06, so z stays positive: for
            // size 60 it lies between 0.6 and 6.6.
            v.emplace_back(x, y, 0.05f * size * std::sin(x * 0.2f) * std::cos(y * 0.2f) + 0.06f * size);
            uv.emplace_back(float(i) / side, float(j) / side);
        }
    auto sub = mesh->createSubMesh();
    auto& f = sub->facets();
    f.reserve(std::size_t(side) * side * 6);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // Vertices were added row by row, so the one above is side + 1 further on. For side
            // 224, j = 1, i = 2 this gives a = 227, b = 228, c = 452, d = 453. Both triangles
            // share the diagonal a-d and run counter-clockwise seen from above.
            const std::uint32_t a = std::uint32_t(j * (side + 1) + i), b = a + 1, c = a + side + 1, d = c + 1;
            f.insert(f.end(), {a, b, d, a, d, c});
        }
    if (textured) {
        // There is one texture coordinate per vertex, added in the same order, so the vertex
        // indices serve as texture indices too.
        sub->coordsIndices() = f;
        auto material = std::make_shared<Material>("checker");
        auto picture = std::make_shared<QImage>(256, 256, QImage::Format_RGBA8888);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                picture->setPixel(x, y, ((x / 32 + y / 32) % 2) ? qRgb(220, 40, 40) : qRgb(240, 240, 240));
        material->setTexture(picture);
        sub->setMaterial(material);
        sub->setColorMode(ColorMode::Texture);
    }
    // These steps work from the finished geometry, so they come after the last vertex and facet
    // are in.
    mesh->generateNormal();
    mesh->generateVertexNormal();
    mesh->updateBoundingBox();
    return mesh;
}

// A closed sphere of rings x segments quads with welded vertices.
std::shared_ptr<RenderMesh> sphere(int rings, int segments, float radius)
{
    auto mesh = std::make_shared<RenderMesh>("sphere");
    auto& v = mesh->vertices();
    // The vertex order carries the index arithmetic below: the north pole is 0, then come rings -
    // 1 rows of segments vertices, and the south pole is last.
    v.emplace_back(0.0f, 0.0f, radius);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double t = M_PI * r / rings, p = 2 * M_PI * s / segments;
            v.emplace_back(float(radius * std::sin(t) * std::cos(p)), float(radius * std::sin(t) * std::sin(p)),
                           float(radius * std::cos(t)));
        }
    v.emplace_back(0.0f, 0.0f, -radius);
    // The remainder joins the last column to the first, which closes the sphere without a doubled
    // seam: with 1224 segments, at(2, 1224) and at(2, 0) are both 1225. It holds for r from 1 to
    // rings - 1; the poles have indices of their own.
    const auto at = [&](int r, int s) { return std::uint32_t(1 + (r - 1) * segments + (s % segments)); };
    const std::uint32_t south = std::uint32_t(v.size() - 1);
    auto sub = mesh->createSubMesh();
    auto& f = sub->facets();
    for (int s = 0; s < segments; ++s)
        f.insert(f.end(), {0u, at(1, s), at(1, s + 1)});
    // The quads lie between neighbouring rows, so this loop stops one row short and the two fans
    // close the ends. Together they make 2 * segments * (rings - 1) triangles: 2 * 1224 * 611 =
    // 1,495,728.
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s)
            f.insert(f.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r, s + 1)});
    for (int s = 0; s < segments; ++s)
        f.insert(f.end(), {at(rings - 1, s), south, at(rings - 1, s + 1)});
    mesh->generateNormal();
    mesh->generateVertexNormal();
    mesh->updateBoundingBox();
    return mesh;
}

// The outline pass of one picked model as the scene draws it: mark the
// model in the stencil, then its widened silhouette outside the mark.
void outlinePass(const std::shared_ptr<MeshModel>& m, QOpenGLFunctions_3_3_Core* gl)
{
    gl->glClearStencil(0);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glEnable(GL_STENCIL_TEST);
    gl->glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    // The middle action is the one taken when the depth test fails, and with GL_NEVER below that
    // is every fragment. The mark is thus written for the model's whole silhouette, hidden parts
    // included.
    gl->glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // No fragment passes, so the marking pass leaves the depth buffer as the shaded drawing left
    // it.
    gl->glDepthFunc(GL_NEVER);
    m->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDepthFunc(GL_LESS);
    // With the depth test off the outline shows even where something stands in front of it.
    gl->glDisable(GL_DEPTH_TEST);
    // Pixels marked 1 are rejected, so of the widened shape just the rim outside the model is
    // left.
    gl->glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
    // A drawn rim pixel is itself set to 1, so triangles that overlap there paint it once.
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    m->renderForStencil(bramesh::Vector2(0.01f, 0.01f), Color(1, 0.6f, 0, 1), 1.0f);
    // The depth test is back on and its function is GL_LESS again for the next drawing. The
    // stencil function and action keep their last values, which have no effect while the test is
    // off.
    gl->glDisable(GL_STENCIL_TEST);
    gl->glEnable(GL_DEPTH_TEST);
}

// Needs gl to be set and passThrough linked before its methods run, and the OpenGL context to be
// current throughout. In main it is declared after the context, so it is destroyed before it.
struct Bench
{
    QOpenGLFunctions_3_3_Core* gl = nullptr;
    QOpenGLShaderProgram passThrough;

    template <typename F>
    double frameMs(int frames, F draw)
    {
        // One untimed draw comes first, so buffers built on first use do not enter the mean;
        // glFinish then waits until that work is done before the clock starts.
        draw();
        gl->glFinish();
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            draw();
            // OpenGL calls may return before the drawing is done. Waiting in each frame makes the
            // time cover the drawing and not just the handing over of commands.
            gl->glFinish();
        }
        // The result is the mean over the timed frames, clears included, so frames must be above
        // zero: 50 ms over 5 frames gives 10.
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    }

    // The same buffers with the least program: position only, one colour.
    void drawFloor(const std::vector<std::shared_ptr<MeshModel>>& models)
    {
        // The scene gives its matrices in double and Qt keeps float. data() exposes Qt's own
        // column-by-column storage, so the elements are copied across in OpenGL's order.
        double mv[16], proj[16];
        Singleton<Scene>::getInstance()->getMvProjectMatrix(mv, proj);
        QMatrix4x4 view, projection;
        for (int i = 0; i < 16; ++i) {
            view.data()[i] = float(mv[i]);
            projection.data()[i] = float(proj[i]);
        }
        passThrough.bind();
        for (const auto& m : models) {
            const bramesh::Matrix4 t = m->realTransformedMatrix();
            // Read from right to left: model to world, world to eye, eye to clip space. The
            // QMatrix4x4 constructor reads its array row by row, unlike the data() copies above.
            passThrough.setUniformValue("MVP", projection * view * QMatrix4x4(t.data()));
            for (const auto& sub : m->getModelMesh()->subMeshes()) {
                // These are the buffers that the shaded drawing uses, so the callers time the
                // shaded case first and the floor after it.
                const auto& ids = sub->currentIds();
                // The stride is the byte distance from one corner to the next and must match how
                // the buffer was filled. Textured is tested first, so it gives 32 whatever the
                // colour mode is. The position sits at offset 0 in each layout.
                const int stride = ids.textured ? 32 : ids.colorMode == ColorMode::PerCorner ? 40 : 24;
                for (const auto& [name, count] : ids.ids) {
                    gl->glBindBuffer(GL_ARRAY_BUFFER, name);
                    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
                    gl->glEnableVertexAttribArray(0);
                    // The buffers are drawn without an index list, so count is a number of
                    // corners, three to a triangle.
                    gl->glDrawArrays(GL_TRIANGLES, 0, count);
                    gl->glDisableVertexAttribArray(0);
                }
            }
        }
        passThrough.release();
    }
};

void drawModels(const std::vector<std::shared_ptr<MeshModel>>& models, bool outlines, QOpenGLFunctions_3_3_Core* gl)
{
    // The shaded faces are drawn before any outline work, so the outlines end up on top of them.
    for (const auto& m : models)
        m->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    if (!outlines)
        return;
    // The scene's single outline pass: mark the silhouettes, then the
    // widened outline outside them.
    gl->glClearStencil(0);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glEnable(GL_STENCIL_TEST);
    gl->glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    gl->glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl->glDepthFunc(GL_NEVER);
    // Every model is marked before any outline is drawn. Marking and outlining one model at a time
    // would let an outline run across a neighbour that is not marked yet.
    for (const auto& m : models)
        m->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
    // Colour writes must be on again before the outline, and also for the next frame, since
    // glClear obeys the colour mask.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDepthFunc(GL_LESS);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Outlines of neighbours that overlap are painted once, because the first one to draw a pixel
    // marks it.
    for (const auto& m : models)
        m->renderForStencil(bramesh::Vector2(0.01f, 0.01f), Color(1, 0.6f, 0, 1), 1.0f);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this attribute when the application object is made, so it has to be set before app.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    // Set before the application and any context exist, so a context made without a format of its
    // own also gets the 3.3 core profile with depth and stencil.
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    // Nothing below can run without a current context, so a failure ends the program with 1 before
    // anything is measured.
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::printf("no OpenGL 3.3 core context (run under a display with QT_QPA_PLATFORM=xcb)\n");
        return 1;
    }
    QOpenGLFramebufferObjectFormat fboFormat;
    // A framebuffer object has a colour buffer alone by default. Without this attachment neither
    // the depth test nor the stencil mark of the outlines would have a buffer to work on.
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject fbo(1280, 800, fboFormat);
    // From here on all drawing goes to this 1280 x 800 target and not to the offscreen surface.
    fbo.bind();
    std::fflush(stdout);
    // Function addresses are looked up for the current context, so this follows makeCurrent and
    // comes before the shaders, which need those functions.
    initOpenGLFunctions();
    Singleton<ShaderManager>::getInstance()->initialize();
    Scene* scene = Singleton<Scene>::getInstance();
    scene->initialize(MachineType::Standard, bramesh::Vector3(400, 300, 200), NozzleArea{}, 17.574f, 14.556f, 6);
    scene->setViewPort(0, 0, 1280, 800);
    scene->createCamera();
    bramesh::Matrix4 view = bramesh::Matrix4::identity;
    // The view only enlarges by 2, with no turn or shift.
    view[0][0] = view[1][1] = view[2][2] = 2.0f;
    scene->setViewMatrix(view);

    Bench bench;
    bench.gl = context.versionFunctions<QOpenGLFunctions_3_3_Core>();
    // The size must agree with the framebuffer and with the scene's viewport, or the floor and the
    // shaded case would cover different numbers of pixels.
    bench.gl->glViewport(0, 0, 1280, 800);
    bench.gl->glEnable(GL_DEPTH_TEST);
    bench.gl->glClearColor(0.1f, 0.1f, 0.1f, 1);
    bench.passThrough.addShaderFromSourceCode(QOpenGLShader::Vertex, "#version 330 core\n"
                                                                     "layout(location = 0) in vec3 P;\n"
                                                                     "uniform mat4 MVP;\n"
                                                                     "void main() { gl_Position = MVP * vec4(P, 1.0); }\n");
    bench.passThrough.addShaderFromSourceCode(QOpenGLShader::Fragment, "#version 330 core\n"
                                                                       "out vec4 C;\n"
                                                                       "void main() { C = vec4(0.7, 0.7, 0.7, 1.0); }\n");
    // Linking needs both shaders attached. The vertex shader fixes the position at location 0, the
    // attribute that drawFloor feeds.
    bench.passThrough.link();

    std::printf("GL frame times, 1280 x 800, %s\n",
                reinterpret_cast<const char*>(bench.gl->glGetString(GL_RENDERER)));
    std::printf("%-36s %12s %12s %8s\n", "case", "shaded ms", "floor ms", "ratio");
    auto base = grid(224, 60.0f, false); // 100,352 triangles
    for (int copies : {1, 50, 200}) {
        std::vector<std::shared_ptr<MeshModel>> models;
        // The smallest square that holds all copies: 1 gives 1, 50 gives 8 and 200 gives 15 to a
        // row.
        const int across = int(std::ceil(std::sqrt(double(copies))));
        for (int i = 0; i < copies; ++i) {
            auto m = std::make_shared<MeshModel>(base);
            m->setColor(Color(0.3f, 0.6f, 0.9f, 1), 0);
            // The integer division shifts the grid around the origin. With 8 to a row, i = 10 is
            // column 2, row 1, so x = (2 - 4) * 12 = -24 and y = (1 - 4) * 12 = -36.
            m->translate(bramesh::Vector3(float(i % across - across / 2) * 12.0f, float(i / across - across / 2) * 12.0f, 0));
            // The scale brings the 60-wide grid down to 10.8, less than the pitch of 12, so
            // neighbours do not touch.
            m->scale(bramesh::Vector3(0.18f, 0.18f, 0.18f), ScalePolicy::ModelCenter, bramesh::Vector3());
            models.push_back(m);
        }
        for (bool outlines : {false, true}) {
            const double shaded = bench.frameMs(5, [&] { drawModels(models, outlines, bench.gl); });
            // The floor is measured again beside each shaded case, although outlines do not change
            // it, so both figures of a row come from the same moment.
            const double floor = bench.frameMs(5, [&] { bench.drawFloor(models); });
            char name[64];
            std::snprintf(name, sizeof name, "%d x 100k%s", copies, outlines ? ", outlines" : "");
            std::printf("%-36s %12.1f %12.1f %8.2f\n", name, shaded, floor, shaded / floor);
            std::fflush(stdout);
        }
    }
    {
        auto big = grid(1582, 120.0f, true); // 5,005,448 triangles
        auto model = std::make_shared<MeshModel>(big);
        model->setColorMode(ColorMode::SubMesh, false);
        std::vector<std::shared_ptr<MeshModel>> models{model};
        // This is the first time the model is drawn. It must be timed before frameMs, whose
        // untimed first draw would otherwise take in the building of the buffers.
        const auto start = Clock::now();
        model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
        bench.gl->glFinish();
        const double first = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double shaded = bench.frameMs(3, [&] { drawModels(models, false, bench.gl); });
        const double floor = bench.frameMs(3, [&] { bench.drawFloor(models); });
        std::printf("%-36s %12.1f %12.1f %8.2f\n", "5M textured", shaded, floor, shaded / floor);
        std::printf("%-36s %12.1f\n", "5M textured, first frame (buffers)", first);
    }
    {
        auto round = sphere(612, 1224, 40.0f); // 1,495,728 triangles
        auto model = std::make_shared<MeshModel>(round);
        model->setColor(Color(0.3f, 0.6f, 0.9f, 1), 0);
        // The faces are drawn and finished before the clock starts, so the first outline time
        // leaves out the buffers of the shaded drawing.
        model->render(DisplayMode::Faces, ColorEffect::None, 1.0f);
        bench.gl->glFinish();
        const auto start = Clock::now();
        // Timed by hand for the same reason as the first frame above: frameMs would hide the
        // set-up in its untimed draw.
        outlinePass(model, bench.gl);
        bench.gl->glFinish();
        const double first = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double shaded = bench.frameMs(3, [&] { model->render(DisplayMode::Faces, ColorEffect::None, 1.0f); });
        const double outline = bench.frameMs(3, [&] { outlinePass(model, bench.gl); });
        // This case needs its own heading, as its second figure is the outline pass, and its ratio
        // is outline over shaded where the rows above have shaded over floor.
        std::printf("%-36s %12s %12s %8s\n", "1.5M closed, picked", "shaded ms", "outline ms", "ratio");
        std::printf("%-36s %12.1f %12.1f %8.2f\n", "", shaded, outline, outline / shaded);
        std::printf("%-36s %12.1f\n", "1.5M closed, first outline frame", first);
    }
    return 0;
}
