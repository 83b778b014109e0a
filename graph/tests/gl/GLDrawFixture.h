#pragma once

// Drawing set-up shared by the GL tests: the shared context, a scene whose
// camera looks along +y at the origin from 1000 mm, and a light that shines
// straight at the camera-facing side with no ambient part, so flat colours
// come out unchanged.

#include <memory>

#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/GLWrapper.h"
#include "graph/Light.h"
#include "graph/Material.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph::test {

// Half the visible height at 1000 mm with a 45-degree view.
constexpr float kHalfView = 414.2136f;

class GLDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx = &sharedContext();
        ASSERT_TRUE(ctx->isValid());
        Scene* s = Singleton<Scene>::getInstance();
        s->setViewMatrix(bramesh::Matrix4::identity);
        s->setRenderMode(RenderMode::Normal, true);
        s->setModelRenderMode(ModelRenderMode::Normal);
        Light* light = s->light();
        saved = *light;
        light->ambient = Color(0, 0, 0, 1);
        light->diffuse = Color(1, 1, 1, 1);
        light->direction = bramesh::Vector3(0, 0, 1);
        ctx->clear();
        auto* gl = ctx->gl();
        gl->glDisable(GL_BLEND);
        gl->glDisable(GL_CULL_FACE);
        gl->glEnable(GL_DEPTH_TEST);
        gl->glDepthMask(GL_TRUE);
        gl->glDisable(GL_STENCIL_TEST);
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        RenderSubMesh::beginDefectFrame();
    }

    void TearDown() override
    {
        *Singleton<Scene>::getInstance()->light() = saved;
        Singleton<Scene>::getInstance()->setRenderMode(RenderMode::Normal, true);
    }

    Color at(int x, int y) { return ctx->pixel(x, y); }

    GLTestContext* ctx = nullptr;
    Light saved{nullptr};
};

// A square facing the camera (normal -y) in the plane y = depth, from
// (x0, z0) to (x1, z1), as two facets with texture coordinates 0..1.
// The scene's view: scaled, then turned about x (90 looks from above with
// y up, -90 from below).
inline void setView(float scale, float xDegrees)
{
    bramesh::Matrix3 r;
    r.fromAngleAxis(bramesh::Vector3(1, 0, 0), xDegrees * 0.017453292f);
    bramesh::Matrix4 m(r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] *= scale;
    Singleton<Scene>::getInstance()->setViewMatrix(m);
}

// Pixels per millimetre at the origin for a view scale.
inline float pixelsPerMm(float scale)
{
    return scale * 128.0f / kHalfView;
}

inline std::shared_ptr<RenderMesh> facingSquare(float x0, float z0, float x1, float z1, float depth = 0.0f)
{
    auto mesh = std::make_shared<RenderMesh>("square");
    mesh->vertices() = {{x0, depth, z0}, {x1, depth, z0}, {x1, depth, z1}, {x0, depth, z1}};
    mesh->coords() = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto sub = mesh->createSubMesh();
    sub->facets() = {0, 1, 2, 0, 2, 3};
    sub->coordsIndices() = sub->facets();
    mesh->generateNormal();
    mesh->generateVertexNormal();
    mesh->updateBoundingBox();
    return mesh;
}

inline std::shared_ptr<RenderMesh> fullViewSquare(float depth = 0.0f)
{
    return facingSquare(-kHalfView, -kHalfView, kHalfView, kHalfView, depth);
}

} // namespace graph::test
