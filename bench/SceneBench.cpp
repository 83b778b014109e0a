// Scene figures: frame time with 200 models (50 picked and outlined), model
// pictures at 280 x 280 and 800 x 600, the collision check of 100 models.
// Run under X (QT_QPA_PLATFORM=xcb) with a 3.3 core context.

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include "ShapeData.h"
#include "graph/BaseFrame.h"
#include "graph/CollisionInfo.h"
#include "graph/GLWrapper.h"
#include "graph/MeshModel.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"
#include "graph/VoxelCollision.h"

using namespace graph;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setStencilBufferSize(8);
    format.setDepthBufferSize(24);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    // Everything below that touches OpenGL needs this context to be current, so the bench ends
    // with code 1 when it can't be had.
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::printf("no OpenGL 3.3 core context\n");
        return 1;
    }
    initOpenGLFunctions();
    Singleton<ShaderManager>::getInstance()->initialize();
    Scene& scene = *Singleton<Scene>::getInstance();
    scene.initialize(MachineType::Standard, bramesh::Vector3(400, 300, 200), NozzleArea{}, 17.574f, 14.556f, 6);
    scene.setProjNewTray("Tray");
    // There is no window to draw to, so frames go to this framebuffer, which matches the
    // viewport's size. The depth and stencil attachment must be asked for, as the default format
    // has none.
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject target(1280, 800, fboFormat);
    target.bind();
    scene.setViewPort(0, 0, 1280, 800);
    scene.setView(ViewMode::Default);

    const char* names[] = {"bunny.stl", "torus.stl", "cone.stl", "sphere.stl", "cylinder.stl", "M3_hex_nut.stl"};
    std::vector<std::shared_ptr<RenderMesh>> meshes;
    std::size_t triangles = 0;
    for (const char* n : names)
        if (auto m = test::loadShapeMesh(n))
            meshes.push_back(m);
    std::vector<std::shared_ptr<Model>> models;
    for (int i = 0; i < 200; ++i) {
        // The models take the loaded meshes in turn and share them: with all six loaded, models 0,
        // 6 and 12 use the same one.
        auto model = std::make_shared<MeshModel>(meshes[std::size_t(i) % meshes.size()]);
        const bramesh::Vector3 size = model->aabb().max - model->aabb().min;
        // Scales the longest side to 14, so a 28 x 14 x 7 shape gets k = 0.5.
        const float k = 14.0f / std::max({size.x, size.y, size.z});
        model->scale(bramesh::Vector3(k, k, k), ScalePolicy::ModelCenter, bramesh::Vector3());
        // The box is read again because scaling moved its lowest corner, which the placement below
        // subtracts.
        const bramesh::AABB b = model->aabb();
        // Puts the lowest corner on a grid of 20 columns 18 apart and 10 rows 27 apart, standing
        // on z = 0. Model 47 is in column 7, row 2, so its corner lands at -54, -81. Sides of at
        // most 14 leave a gap of 4 or more between neighbours.
        model->translate(bramesh::Vector3(-180.0f + float(i % 20) * 18.0f - b.min.x,
                                          -135.0f + float(i / 20) * 27.0f - b.min.y, -b.min.z));
        model->setColor(Color(0.3f + 0.003f * float(i), 0.5f, 0.7f, 1.0f), 0);
        scene.addModel(model, false);
        models.push_back(model);
        // Shared meshes are counted once per model, since each model is drawn.
        triangles += meshes[std::size_t(i) % meshes.size()]->facetCount();
    }
    auto* picks = Singleton<PickContainer>::getInstance();
    picks->setPickMode(PickMode::Append);
    // Picks every fourth model, 0 to 196, so the picked ones are spread over the whole grid.
    for (int i = 0; i < 50; ++i)
        picks->addModel(models[std::size_t(i) * 4], false);

    auto* gl = context.functions();
    // One frame is drawn and finished before the clock starts, so first-use work stays out of the
    // average.
    scene.render(0.0f, true);
    gl->glFinish();
    const int frames = 30;
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i)
        scene.render(0.0f, false);
    // OpenGL calls may return before the drawing is done; waiting here, inside the timed span,
    // makes the figure include it.
    gl->glFinish();
    const auto t1 = Clock::now();
    std::printf("frame, 200 models (%zu triangles), 50 picked and outlined, 1280 x 800: %.2f ms per frame\n",
                triangles, ms(t0, t1) / frames);

    for (const auto& [w, h] : {std::pair{280, 280}, std::pair{800, 600}}) {
        // An untimed picture at each size first, so one-time setup for that size is not measured.
        scene.getModelImage(scene.getModel(), w, h, 0.9f, false);
        const int n = 10;
        const auto a = Clock::now();
        for (int i = 0; i < n; ++i)
            scene.getModelImage(scene.getModel(), w, h, 0.9f, false);
        const auto b = Clock::now();
        std::printf("getModelImage %d x %d of 200 models: %.2f ms\n", w, h, ms(a, b) / n);
    }

    setVoxelCollision(makePackingVoxelCollision());
    std::vector<CollisionInfo> records;
    for (int i = 0; i < 100; ++i) {
        // Pairs of neighbours overlap: every second model moves onto the next.
        if (i % 2 == 1)
            models[std::size_t(i)]->translate(bramesh::Vector3(-10.0f, 0.0f, 0.0f));
        // Recorded after the move, so the shifted place is what gets checked. Model 1 now starts
        // at x = -172, while model 0 starts at -180 and can reach -166.
        records.push_back(CollisionInfo::fromModel(models[std::size_t(i)]));
    }
    // Building the records is left out of the time; the check leaves its results in their collides
    // flags.
    const auto c0 = Clock::now();
    PublicFunc::collisionCheck(records, 0.0f);
    const auto c1 = Clock::now();
    // Counts models, not pairs: an overlapping pair with both flagged adds two.
    int colliding = 0;
    for (const auto& r : records)
        colliding += r.collides ? 1 : 0;
    std::printf("collision check of 100 models (0.2 mm voxels): %.1f ms, %d colliding\n", ms(c0, c1), colliding);
    // The picks and the scene are reached through singletons, not locals, so they are emptied
    // while the context still exists.
    picks->reset();
    scene.clearModel();
    return 0;
}
