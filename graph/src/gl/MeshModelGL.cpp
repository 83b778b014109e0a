/*
 * Draws a model's mesh for the screen, for images, for the stencil and as a flat-coloured
 * projection. The public overloads for screen, image and projection forward to one pass each,
 * which sets depth and blend state, fills a shader parameter block and hands it to the mesh. Two
 * sources of transparency meet here: the opacity given by the caller and the alpha of the model's
 * own colour. The choice between blending, drawing back and front faces separately, and mixing
 * with white in advance depends on both.
 */
#include "graph/MeshModel.h"

#include "GLAccess.h"
#include "graph/ColorManager.h"
#include "graph/GLWrapper.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

// Back faces first when the preview is transparent, so the front faces
// blend over them.
void renderPreviewSurface(const std::shared_ptr<RenderMesh>& mesh, DisplayMode mode, ColorMode colorMode,
                          ColorEffect effect, ModelShaderParam33& param, bool forImage)
{
    // For an image the mesh's thumbnail path is used, and mode and effect have no influence.
    auto draw = [&] {
        if (forImage)
            mesh->renderForThumb(colorMode, &param);
        else
            mesh->render(mode, colorMode, effect, &param);
    };
    if (!param.transparentPreview) {
        draw();
        return;
    }
    QOpenGLFunctions_3_3_Core* gl = glf();
    // The two draws below change both the culling switch and the culled side, so the caller's
    // values are saved here and put back at the end.
    const GLboolean culling = gl->glIsEnabled(GL_CULL_FACE);
    GLint cullMode = GL_BACK;
    gl->glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    gl->glEnable(GL_CULL_FACE);
    gl->glCullFace(GL_FRONT);
    draw();
    gl->glCullFace(GL_BACK);
    draw();
    gl->glCullFace(GLenum(cullMode));
    if (!culling)
        gl->glDisable(GL_CULL_FACE);
}

void blendTowardsWhite(ModelShaderParam33& param, const Color& c)
{
    const Color w(c.r * c.a + 1 - c.a, c.g * c.a + 1 - c.a, c.b * c.a + 1 - c.a, 1.0f);
    param.ambient = w;
    param.diffuse = w;
    param.specular = w;
    param.transparentPreview = false;
}

// toGLMatrix writes doubles while the parameters hold floats, hence the intermediate array, which
// serves both matrices in turn.
void setOwnMatrices(ModelShaderParam33& param, const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView)
{
    param.useOwnMatrices = true;
    double gl[16];
    PublicFunc::toGLMatrix(projection, gl);
    for (int i = 0; i < 16; ++i)
        param.projectMatrix[i] = float(gl[i]);
    PublicFunc::toGLMatrix(modelView, gl);
    for (int i = 0; i < 16; ++i)
        param.mvMatrix[i] = float(gl[i]);
}

} // namespace

// Only a uniformly coloured model can be translucent. The tolerance treats an opacity of 0.9995 as
// opaque, while 0.99 counts as translucent; a colour alpha below 1 is enough by itself.
bool MeshModel::isTranslucent(float opacity) const
{
    return colorMode() == ColorMode::Uniform && (opacity - 1.0f < -0.001f || color().a < 1.0f);
}

// Translucency normally means blending. The exception is the case blendTowardsWhite serves: its
// colour is already mixed, so blending is withheld unless the pure transparent effect is on.
bool MeshModel::blendFor(bool translucent) const
{
    if (colorMode() == ColorMode::Uniform && color().a < 1.0f && infillColorIndex() == 6)
        return isPureTransparentEffect() && translucent;
    return translucent;
}

void MeshModel::render(DisplayMode mode, ColorEffect effect, float opacity)
{
    renderWithMesh(m_mesh, mode, effect, opacity);
}

void MeshModel::beginRender(DisplayMode, bool blend)
{
    QOpenGLFunctions_3_3_Core* gl = glf();
    gl->glEnable(GL_DEPTH_TEST);
    if (blend) {
        // With depth writes off, a translucent surface does not hide what is drawn behind it
        // later.
        gl->glDepthMask(GL_FALSE);
        gl->glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
        // 0.5 = 0.75, where the colour factors would give 0.5.
        gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl->glDisable(GL_BLEND);
        gl->glDepthMask(GL_TRUE);
    }
}

// The repair view overrides the caller: it forces faces, ignores translucency and turns culling
// off, so that both sides of the surface are drawn.
void MeshModel::renderWithMesh(const std::shared_ptr<RenderMesh>& mesh, DisplayMode mode, ColorEffect effect,
                               float opacity)
{
    if (!mesh || !isVisible() || !glf())
        return;
    const Scene* scene = Singleton<Scene>::getInstance();
    const bool repairView = scene->renderMode() == RenderMode::RepairView;
    if (repairView)
        mode = DisplayMode::Faces;
    const bool translucent = isTranslucent(opacity) && !repairView;
    const bool blend = blendFor(translucent);
    beginRender(mode, blend);
    QOpenGLFunctions_3_3_Core* gl = glf();
    const GLboolean culling = gl->glIsEnabled(GL_CULL_FACE);
    if (repairView)
        gl->glDisable(GL_CULL_FACE);

    switch (mode) {
    case DisplayMode::Points:
        renderPoints();
        break;
    case DisplayMode::Edges:
        renderEdges();
        break;
    case DisplayMode::GradualEdges:
        renderGradualEdges();
        break;
    case DisplayMode::BoundingBox: {
        const Color c = color();
        MatrixStack::setColor(Color(c.r, c.g, c.b, 1.0f));
        renderBoundingBox();
        break;
    }
    default: {
        const ColorManager* colours = Singleton<ColorManager>::getInstance();
        ModelShaderParam33 param;
        const Color base = effect == ColorEffect::None ? color() : printPreviewColor();
        param.ambient = base;
        param.diffuse = base;
        param.specular = base;
        param.shininess = 16.0f;
        const Color c = color();
        // Needs a colour alpha below 1; a reduced opacity argument alone does not cause the
        // two-sided draw.
        param.transparentPreview = !repairView && colorMode() == ColorMode::Uniform && c.a < 1.0f
                                   && scene->modelRenderMode() == ModelRenderMode::Normal;
        param.showDefects = repairView;
        param.showOverhang = m_steepShown;
        param.overhangSin = m_steepSin;
        param.overhangColor = colours->getSteepSurfaceColor();
        param.floorColorFlag = true;
        param.colorOnFloor = colours->getTouchFloorSurfaceColor();
        param.modelTransform = realTransformedMatrix();
        param.highlightWrap = m_highlightWrapOn;
        // Maps the level linearly and in reverse: 0 gives 1.0, 1 gives 0.5 and 2 gives 0.0.
        param.highlightWrapValue = float((2.0 - double(m_highlightWrapLevel)) * 0.5);
        param.colorEffect = effect;
        if (translucent) {
            param.colorOnFloor.a = opacity;
            param.overhangColor.a = opacity;
            param.ambient.a = opacity;
            param.diffuse.a = opacity;
        }
        // Must follow the alpha writes above, which would otherwise replace the opaque alpha that
        // the mixing sets.
        if (param.transparentPreview && infillColorIndex() == 6 && !isPureTransparentEffect())
            blendTowardsWhite(param, c);
        renderPreviewSurface(mesh, mode, colorMode(), effect, param, false);
        break;
    }
    }
    // Culling can only have been switched off in this method, so it is enough to enable it again
    // if it was on at entry.
    if (culling)
        gl->glEnable(GL_CULL_FACE);
}

void MeshModel::renderForImage(float opacity)
{
    renderForImageWithMesh(m_mesh, opacity);
}

void MeshModel::renderForImage(const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView, float opacity)
{
    renderForImageWithMesh(m_mesh, projection, modelView, opacity);
}

void MeshModel::renderForImageWithMesh(const std::shared_ptr<RenderMesh>& mesh, float opacity)
{
    renderForImagePass(mesh, nullptr, nullptr, opacity);
}

void MeshModel::renderForImageWithMesh(const std::shared_ptr<RenderMesh>& mesh, const bramesh::Matrix4& projection,
                                       const bramesh::Matrix4& modelView, float opacity)
{
    renderForImagePass(mesh, &projection, &modelView, opacity);
}

// Shared by both image overloads; the matrices are null when the caller supplies none, and they
// take effect only as a pair. Zero specular and shininess keep highlights out of the picture.
void MeshModel::renderForImagePass(const std::shared_ptr<RenderMesh>& mesh, const bramesh::Matrix4* projection,
                                   const bramesh::Matrix4* modelView, float opacity)
{
    if (!mesh || !isVisible() || !glf())
        return;
    const bool translucent = isTranslucent(opacity);
    beginRender(DisplayMode::Faces, blendFor(translucent));
    const Color c = color();
    ModelShaderParam33 param;
    param.ambient = c;
    param.diffuse = c;
    param.specular = Color(0, 0, 0, 0);
    param.shininess = 0.0f;
    param.transparentPreview = colorMode() == ColorMode::Uniform && c.a < 1.0f;
    param.showOverhang = false;
    param.overhangSin = m_steepSin;
    param.floorColorFlag = false;
    param.modelTransform = realTransformedMatrix();
    param.highlightWrap = m_highlightWrapOn;
    param.highlightWrapValue = float((2.0 - double(m_highlightWrapLevel)) * 0.5);
    if (projection && modelView)
        setOwnMatrices(param, *projection, *modelView);
    if (translucent) {
        // The colour's own alpha wins over the argument: alpha 0.4 with opacity 0.8 is drawn at
        // 0.4. The other branch is reached only when the colour is opaque and the opacity alone
        // makes the model translucent.
        if (param.transparentPreview) {
            param.colorOnFloor.a = c.a;
            param.overhangColor.a = c.a;
            param.ambient.a = c.a;
            param.diffuse.a = c.a;
            if (infillColorIndex() == 6 && !isPureTransparentEffect())
                blendTowardsWhite(param, c);
        } else {
            param.colorOnFloor.a = opacity;
            param.overhangColor.a = opacity;
            param.ambient.a = opacity;
            param.diffuse.a = opacity;
        }
    }
    renderPreviewSurface(mesh, DisplayMode::Faces, colorMode(), ColorEffect::None, param, true);
}

// The model's transform is multiplied onto the matrix stack for the duration of the draw, so the
// push and pop must stay paired around it. The unnamed float is ignored.
void MeshModel::renderForStencil(const Color& colour, float)
{
    if (!isVisible() || !m_mesh)
        return;
    MatrixStack::push();
    transform();
    ModelStencilShaderParam33 param;
    param.color = colour;
    param.modelTransform = realTransformedMatrix();
    m_mesh->renderForStencil(&param);
    MatrixStack::pop();
}

// Differs from the other overload in passing a width to the shader and leaving the matrix stack
// alone.
void MeshModel::renderForStencil(const bramesh::Vector2& ndcWidth, const Color& colour, float)
{
    if (!isVisible() || !m_mesh)
        return;
    ModelStencilShaderParam33 param;
    param.color = colour;
    param.modelTransform = realTransformedMatrix();
    param.ndcWidth = ndcWidth;
    m_mesh->renderForStencil(&param);
}

void MeshModel::renderProjectionImage(const Color& colour)
{
    renderProjectionPass(nullptr, nullptr, colour);
}

void MeshModel::renderProjectionImage(const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView,
                                      const Color& colour)
{
    renderProjectionPass(&projection, &modelView, colour);
}

// Paints the whole mesh in the given colour: uniform mode ignores per-part colours here, and
// blending is off, so the nearest surface simply replaces what lies behind it.
void MeshModel::renderProjectionPass(const bramesh::Matrix4* projection, const bramesh::Matrix4* modelView,
                                     const Color& colour)
{
    if (!m_mesh || !isVisible() || !glf())
        return;
    QOpenGLFunctions_3_3_Core* gl = glf();
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    gl->glDepthMask(GL_TRUE);
    ModelShaderParam33 param;
    param.ambient = colour;
    param.diffuse = colour;
    param.specular = Color(0, 0, 0, 0);
    param.shininess = 0.0f;
    param.overhangSin = m_steepSin;
    param.modelTransform = realTransformedMatrix();
    if (projection && modelView)
        setOwnMatrices(param, *projection, *modelView);
    m_mesh->renderForThumb(ColorMode::Uniform, &param);
}

void MeshModel::renderData(DisplayMode mode, ShaderParam* param)
{
    if (!m_mesh)
        return;
    // The dynamic type of param selects the path. A null param makes the cast yield null and so
    // takes the ordinary render, which the fixed and gradual edge passes rely on after binding
    // their own program.
    if (auto* stencil = dynamic_cast<ModelStencilShaderParam33*>(param))
        m_mesh->renderForStencil(stencil);
    else
        m_mesh->render(mode, colorMode(), ColorEffect::None, param);
}

} // namespace graph
