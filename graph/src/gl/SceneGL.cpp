// The scene's frame: the plate, support contours, models with their
// outlines (stencil passes), the pin, the manipulator and the defect overlay.

#include "graph/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "GLAccess.h"
#include "graph/AssemblyGeometryCache.h"
#include "graph/BaseFrame.h"
#include "graph/Camera.h"
#include "graph/ColorManager.h"
#include "graph/DefectOverlay.h"
#include "graph/DrawingPin.h"
#include "graph/Material.h"
#include "graph/MeshDefectData.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/ModelManipulation.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

using ModelVec = std::vector<std::shared_ptr<Model>>;

// Belonging to a group is not enough: the part must also be marked as assembled, and other group
// members are drawn like single models.
bool isAssemblyPart(const std::shared_ptr<Model>& model)
{
    return model->modelGroup() && model->assembledAttr() == ModelAssembledAttr::Assembled;
}

const ColorManager& colours()
{
    return *Singleton<ColorManager>::getInstance();
}

// The assembly members of model's group among the list, in part order.
ModelVec assemblyMembers(const std::shared_ptr<Model>& model, const ModelVec& all)
{
    ModelVec members;
    for (const auto& m : all) {
        if (m->modelGroup() == model->modelGroup() && isAssemblyPart(m))
            members.push_back(m);
    }
    PublicFunc::sortAssemblyParts(members);
    return members;
}

// Outline widths in normalised device units: relative to the viewport's
// shorter side.
bramesh::Vector2 outlineWidth(const int* viewport, float pixels)
{
    // The lower bound of 1 avoids a division by zero for an empty viewport. For 1920 by 1080, 6
    // pixels give 6 / 1080, about 0.0056, on both axes.
    const float m = float(std::max(1, std::min(viewport[2], viewport[3])));
    return bramesh::Vector2(pixels / m, pixels / m);
}

// Besides clearing the buffer this turns the test off and restores neutral operations, so drawing
// after an outline pass is neither clipped nor recorded by the stencil.
void resetStencil(QOpenGLFunctions_3_3_Core* gl)
{
    gl->glClearStencil(0);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glStencilFunc(GL_ALWAYS, 0, 0xFF);
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    gl->glDisable(GL_STENCIL_TEST);
}

} // namespace

void Scene::applyViewport()
{
    if (auto* gl = glf())
        gl->glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

// A value of 0 or less switches the boundary off. A value of 3 gives a margin of 3 in x and y,
// leaves z unscaled and adds no pad to the contour.
void Scene::render(float supportValue, bool frameChanged)
{
    SupportBoundary boundary;
    boundary.enabled = supportValue > 0.0f;
    boundary.marginXy = supportValue;
    boundary.scaleZ = 1.0f;
    render(boundary, 0.0f, frameChanged);
}

// Draws one whole frame. The order matters: beginRender clears the buffers and applies a pending
// camera change before the matrices are read, and the overlay comes after the models it belongs
// to.
void Scene::render(const SupportBoundary& boundary, float pad, bool frameChanged)
{
    assert(m_camera && "drawing needs the camera made by initialize");
    auto* gl = glf();
    if (!gl || !m_camera)
        return;
    if (frameChanged && m_frame)
        m_frame->dirty = true;
    updateSupportOffsets(boundary);
    const ModelVec models = getModel();
    beginRender();
    const bramesh::AABB occupied = supportBoundaryAABB(models, 0.0f);
    if (m_frame) {
        const bramesh::Matrix4 m = m_viewMatrix * m_camera->getViewMatrix();
        m_frame->render(occupied, m[1][1] < 0.0f);
    }
    renderModel(pad);
    renderPin();
    if (m_manipulation && m_renderMode == RenderMode::Normal)
        m_manipulation->render();
    m_defectOverlay->render(*this, models);
    gl->glFlush();
    m_pendingUpdate = UpdateType::None;
}

void Scene::beginRender()
{
    auto* gl = glf();
    if (!gl)
        return;
    // Both calls belong at the start of the frame, with the context current: the second one
    // refills the upload budget that the sub-meshes spend while they are drawn.
    Material::releaseUnusedTextures();
    RenderSubMesh::beginDefectFrame();
    gl->glGetError();
    gl->glDisable(GL_BLEND);
    resetStencil(gl);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glClearColor(m_backgroundColor.r, m_backgroundColor.g, m_backgroundColor.b, m_backgroundColor.a);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A camera change is only flagged when it happens and is applied here once, however many
    // requests came in since the last frame.
    if (m_cameraUpdateNeeded) {
        updateCamera();
        m_cameraUpdateNeeded = false;
    }
}

void Scene::renderModel(float pad)
{
    applyPreparedAssemblyPreview();
    if (m_models.empty())
        return;
    ModelVec opaque, transparent;
    classifyModels(opaque, transparent);
    // Preview meshes are used for shaded faces in the normal mode. In other modes the map is
    // emptied, so renderModelSurface finds no entry and draws the models' own meshes.
    if (m_renderMode == RenderMode::Normal && m_displayMode == DisplayMode::Faces)
        m_previewMeshes = m_viewAssembly->updateAsync(getModel());
    else
        m_previewMeshes.clear();

    for (const auto& model : m_models) {
        const bramesh::Vector3& o = model->supportOffset();
        model->renderContour(bramesh::Vector3(o.x + pad, o.y + pad, o.z));
    }
    const bool translucentView = m_modelRenderMode == ModelRenderMode::Transparent;
    // Opaque models go first, so that the transparent ones drawn later have something behind them
    // to show through.
    renderModel(opaque, m_displayMode, translucentView);
    for (const auto& model : opaque)
        model->renderHole(1.0f);
    renderModel(transparent, m_displayMode, translucentView);
    for (const auto& model : transparent)
        model->renderHole(0.3f);
    renderModel(m_previewModels, m_displayMode, true);

    // What follows adds outlines on top of surfaces that are already drawn, which applies only to
    // shaded faces in the normal mode.
    if (m_renderMode != RenderMode::Normal || m_displayMode != DisplayMode::Faces)
        return;
    // A picked part of a partly picked assembly gets its own outline.
    for (const auto& p : Singleton<PickContainer>::getInstance()->getModel()) {
        if (!p->modelGroup() || p->tray() != m_currentTray || !p->isVisible() || !isAssemblyPart(p) ||
            p->isOutofFrame() || p->isCollide() || p->isError())
            continue;
        auto mesh = PublicFunc::modelToMeshModel(p);
        if (!mesh)
            continue;
        bramesh::meshCheck_t check;
        mesh->getCheckResult(check);
        if (check.errLevel != 0)
            continue;
        // One visible, unpicked part of the same group on this tray is enough. If the whole
        // assembly is picked, no extra outline is drawn for its parts.
        const bool otherUnpicked = std::any_of(m_models.begin(), m_models.end(), [&](const auto& m) {
            return m != p && m->tray() == m_currentTray && m->modelGroup() == p->modelGroup() && m->isVisible() &&
                   isAssemblyPart(m) && !m->isPicked();
        });
        if (otherUnpicked)
            renderModelStencil({p}, pickedOutlineColor(p), DisplayMode::Faces, false, true);
    }
}

// Draws a list in two stages, surfaces and then outlines. surfacesDrawn tells the outline passes
// whether to colour the models themselves or only mark where they are.
void Scene::renderModel(const ModelVec& models, DisplayMode mode, bool translucent)
{
    ModelVec normal, hovered, picked, error, pickedError, wrap, pickedWrap;
    classifyModelsByStatus(models, normal, hovered, picked, error, pickedError, wrap, pickedWrap);

    // Sorting by depth is done when each model has one uniform, partly transparent colour. A
    // single opaque or otherwise coloured model in the list switches it off.
    const bool sort = !translucent && m_renderMode != RenderMode::RepairView && !models.empty() &&
                      std::all_of(models.begin(), models.end(), [](const auto& m) {
                          return m->colorMode() == ColorMode::Uniform && m->color().a < 1.0f;
                      });
    const bool anyPart = std::any_of(models.begin(), models.end(), isAssemblyPart);
    bool surfacesDrawn = false;
    // In these cases the surfaces of every status are drawn together first. Sorting needs them in
    // one list, and preview meshes and assembly offsets are applied by renderModelSurface but not
    // by the outline passes, which call the model's render directly.
    if (sort || !m_previewMeshes.empty() || anyPart) {
        ModelVec all;
        for (const ModelVec* c : {&normal, &hovered, &picked, &error, &pickedError, &wrap, &pickedWrap})
            all.insert(all.end(), c->begin(), c->end());
        if (sort)
            sortByDepth(all, m_camera->getViewMatrix() * m_viewMatrix);
        for (const auto& model : all)
            renderModelSurface(model, mode, translucent);
        surfacesDrawn = true;
    } else {
        // Only normal models are drawn here; the others get their surface from the first step of
        // their own outline pass.
        for (const auto& model : normal)
            renderModelSurface(model, mode, translucent);
    }

    const ColorManager& c = colours();
    const Color& pickedColour =
        m_renderMode == RenderMode::RepairView ? Color::green : c.getModelPickedColor(ModelColorType::Normal);
    renderModelStencil(picked, pickedColour, mode, translucent, surfacesDrawn);
    renderModelStencil(hovered, c.getModelHoverColor(ModelColorType::Normal), mode, translucent, surfacesDrawn);
    renderModelStencilPE(pickedWrap, mode, translucent, true, surfacesDrawn);
    renderModelStencil(wrap, c.getModelTranspaeentWrapColor(), mode, translucent, surfacesDrawn);
    renderModelStencil(error, c.getModelErrorColor(), mode, translucent, surfacesDrawn);
    renderModelStencilPE(pickedError, mode, translucent, false, surfacesDrawn);
}

// Runs draw with a polygon offset that depends on the part's place in its assembly, so coinciding
// faces of neighbouring parts do not flicker. Models outside an assembly, or missing from the
// list, are drawn without a change of state.
void Scene::drawWithAssemblyOffset(const std::shared_ptr<Model>& model, const ModelVec& all,
                                   const std::function<void()>& draw)
{
    auto* gl = glf();
    if (!gl || !isAssemblyPart(model)) {
        draw();
        return;
    }
    const ModelVec members = assemblyMembers(model, all);
    const auto it = std::find(members.begin(), members.end(), model);
    if (it == members.end()) {
        draw();
        return;
    }
    // With three members the units are -6, -4 and -2 for places 0, 1 and 2. A factor of 0 keeps
    // the shift independent of the facet's slope.
    const int n = int(members.size());
    const int i = int(it - members.begin());
    const GLboolean wasOn = gl->glIsEnabled(GL_POLYGON_OFFSET_FILL);
    GLfloat factor = 0.0f, units = 0.0f;
    gl->glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    gl->glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    gl->glEnable(GL_POLYGON_OFFSET_FILL);
    // Later parts in the order sit nearer, so shared faces show one part.
    gl->glPolygonOffset(0.0f, -2.0f * float(n - i));
    draw();
    // The former offset and switch are put back, because the contours, holes and outlines of the
    // frame share this state.
    gl->glPolygonOffset(factor, units);
    if (!wasOn)
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
}

void Scene::renderModelSurface(const std::shared_ptr<Model>& model, DisplayMode mode, bool translucent)
{
    const float alpha = translucent ? 0.3f : model->color().a;
    const auto entry = m_previewMeshes.find(model);
    drawWithAssemblyOffset(model, m_models, [&] {
        // A model without an entry draws its own mesh. An entry that holds no mesh means that the
        // model contributes nothing to the preview, so nothing is drawn for it.
        if (entry == m_previewMeshes.end()) {
            model->render(mode, m_colorEffect, alpha);
        } else if (entry->second) {
            if (auto mesh = PublicFunc::modelToMeshModel(model))
                mesh->renderWithMesh(entry->second, mode, m_colorEffect, alpha);
        }
    });
}

// Marks the models' pixels with 1 in the stencil, then draws them again widened wherever the
// stencil is not 1, which leaves just the rim. The models of one call share the stencil, so no rim
// appears where they overlap on screen.
void Scene::renderModelStencil(const ModelVec& models, const Color& colour, DisplayMode mode, bool translucent,
                               bool surfacesDrawn)
{
    auto* gl = glf();
    if (models.empty() || !gl)
        return;
    const bool depthWasOn = surfacesDrawn && gl->glIsEnabled(GL_DEPTH_TEST);
    gl->glClearStencil(0);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    gl->glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    gl->glEnable(GL_STENCIL_TEST);
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean depthMask = GL_TRUE;
    GLint depthFunc = GL_LESS;
    // The surfaces are already on screen, so this step may only write the stencil. With GL_NEVER
    // every fragment fails the depth test, and the second stencil operation, GL_REPLACE, still
    // writes the 1, while colour and depth stay untouched.
    if (surfacesDrawn) {
        gl->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        gl->glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl->glDepthFunc(GL_NEVER);
    }
    for (const auto& model : models)
        model->render(mode, m_colorEffect, translucent ? 0.3f : model->color().a);
    if (surfacesDrawn) {
        gl->glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        gl->glDepthMask(depthMask);
        gl->glDepthFunc(GLenum(depthFunc));
    }
    // Without the depth test the rim also shows where other models stand in front.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
    // A rim pixel is set to 1 as soon as it is drawn, so overlapping widened facets colour it
    // once.
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    const bramesh::Vector2 width = outlineWidth(m_viewport, 6.0f);
    for (const auto& model : models)
        model->renderForStencil(width, colour, 1.0f);
    resetStencil(gl);
    if (depthWasOn)
        gl->glEnable(GL_DEPTH_TEST);
}

// Draws two rings around picked models that also have an error or a wrap state: the picked colour
// inside and the state's colour outside. The marking step works as in renderModelStencil.
void Scene::renderModelStencilPE(const ModelVec& models, DisplayMode mode, bool translucent, bool wrap,
                                 bool surfacesDrawn)
{
    auto* gl = glf();
    if (models.empty() || !gl)
        return;
    gl->glClearStencil(0);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    gl->glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    gl->glEnable(GL_STENCIL_TEST);
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLint depthFunc = GL_LESS;
    if (surfacesDrawn) {
        gl->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        gl->glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl->glDepthFunc(GL_NEVER);
    }
    for (const auto& model : models)
        model->render(mode, m_colorEffect, translucent ? 0.3f : model->color().a);
    if (surfacesDrawn) {
        gl->glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        gl->glDepthFunc(GLenum(depthFunc));
    }
    gl->glDisable(GL_DEPTH_TEST);
    gl->glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    const bramesh::Vector2 inner = outlineWidth(m_viewport, 4.0f);
    for (const auto& model : models)
        model->renderForStencil(inner, pickedOutlineColor(model), 1.0f);
    // The inner ring has set its pixels to 1, so this wider pass fills only what lies beyond it:
    // widened by 8 against 4, the outer half stays visible. Drawing the wide ring first would
    // leave no room for the inner one.
    const bramesh::Vector2 outer = outlineWidth(m_viewport, 8.0f);
    const Color& ring = wrap ? colours().getModelTranspaeentWrapColor() : colours().getModelErrorColor();
    for (const auto& model : models)
        model->renderForStencil(outer, ring, 1.0f);
    resetStencil(gl);
}

// Draws the given models with the caller's matrices, for a picture instead of the view. It has its
// own assembly cache, so a picture of other models does not disturb the view's preview, and
// assembly places are counted within the given list.
void Scene::renderModelForImage(const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView,
                                const ModelVec& models)
{
    applyPreparedAssemblyPreview();
    std::map<std::shared_ptr<Model>, std::shared_ptr<RenderMesh>> meshes;
    if (m_renderMode == RenderMode::Normal)
        meshes = m_imageAssembly->updateAsync(models);
    ModelVec opaque, transparent;
    for (const auto& model : models)
        (std::fabs(1.0f - model->color().a) <= 0.001f ? opaque : transparent).push_back(model);
    sortByDepth(transparent, modelView);
    auto draw = [&](const std::shared_ptr<Model>& model, float alpha) {
        const auto entry = meshes.find(model);
        drawWithAssemblyOffset(model, models, [&] {
            if (entry == meshes.end()) {
                model->renderForImage(projection, modelView, alpha);
            } else if (entry->second) {
                if (auto mesh = PublicFunc::modelToMeshModel(model))
                    mesh->renderForImageWithMesh(entry->second, projection, modelView, alpha);
            }
        });
    };
    for (const auto& model : opaque)
        draw(model, 1.0f);
    for (const auto& model : transparent)
        draw(model, model->color().a);
}

// Tells whether the repair view still has defect data to bring to the screen, which takes several
// frames when the upload exceeds the budget of one.
bool Scene::defectOverlayPending() const
{
    if (m_renderMode != RenderMode::RepairView)
        return false;
    if (m_defectOverlay->pending())
        return true;
    for (const auto& model : m_models) {
        // Models that are not shown are skipped: their flags are uploaded only when they are
        // drawn, so counting them could keep this true without end.
        if (model->tray() != m_currentTray || !model->isVisible())
            continue;
        auto mesh = PublicFunc::modelToMeshModel(model);
        if (!mesh || !mesh->getModelMesh())
            continue;
        const auto record = mesh->getModelMesh()->defectData();
        if (!record || record->faceFlags.empty())
            continue;
        for (const auto& sub : mesh->getModelMesh()->subMeshes()) {
            // An empty sub-mesh has nothing to upload, and its unset source must not be read as
            // pending.
            if (sub->facets().empty())
                continue;
            // Pending while the buffer belongs to another record or is incomplete. With 300
            // corners and 200 uploaded, another frame is needed.
            if (sub->defectSource() != record || sub->defectUploaded() < sub->facets().size())
                return true;
        }
    }
    return false;
}

} // namespace graph
