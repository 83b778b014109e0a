#include "graph/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graph/BaseFrame.h"
#include "graph/Camera.h"
#include "graph/DataCache.h"
#include "graph/HoleStructure.h"
#include "graph/Light.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/ModelManipulation.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"

namespace graph {

namespace {

void applySteep(const std::shared_ptr<Model>& model, bool on)
{
    if (auto mesh = PublicFunc::modelToMeshModel(model))
        mesh->showSteep(on);
}

} // namespace

Scene::Scene()
{
    std::printf("Scene, viewport(%i, %i, %i, %i)\n", m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

Scene::~Scene()
{
    delete m_frame;
    delete m_light;
}

void Scene::initialize(MachineType machine, const bramesh::Vector3& frameSize, const NozzleArea& area, float a,
                       float b, int c)
{
    if (!m_light)
        m_light = new Light(nullptr);
    m_light->ambient = Color(0.5f, 0.5f, 0.5f, 1.0f);
    m_light->diffuse = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_light->specular = Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_light->direction = bramesh::Vector3(1.0f, 1.0f, 1.0f);
    if (!m_frame)
        m_frame = new BaseFrame(machine, frameSize, area, a, b, c, this);
}

void Scene::destroy()
{
    delete m_frame;
    m_frame = nullptr;
    clearModel();
    delete m_light;
    m_light = nullptr;
}

void Scene::setViewPort(int x, int y, int width, int height)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = std::max(height, 1);
    if (m_frustum)
        m_frustum->setWindowSize(float(m_viewport[2]), float(m_viewport[3]));
    std::printf("Scene, viewport(%i, %i, %i, %i)\n", m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

void Scene::createCamera()
{
    m_camera = std::make_unique<Camera>(bramesh::Vector3(0.0f, -1000.0f, 0.0f), bramesh::Vector3(0.0f, 1000.0f, 0.0f),
                                        bramesh::Vector3(0.0f, 0.0f, 1.0f));
    m_frustum = std::make_unique<Frustum>(ProjectionMode::Perspective);
    m_frustum->setFar(2000.0f);
    m_frustum->setWindowSize(float(m_viewport[2]), float(m_viewport[3]));
}

void Scene::getMvProjectMatrix(double* modelView, double* projection) const
{
    if (!m_camera || !m_frustum) {
        PublicFunc::toGLMatrix(bramesh::Matrix4::identity, modelView);
        PublicFunc::toGLMatrix(bramesh::Matrix4::identity, projection);
        return;
    }
    PublicFunc::toGLMatrix(m_camera->getViewMatrix() * m_viewMatrix, modelView);
    m_frustum->projectMatrix(projection);
}

void Scene::getViewport(int* viewport) const
{
    std::copy(m_viewport, m_viewport + 4, viewport);
}

void Scene::setFrame(BaseFrame* frame)
{
    if (m_frame != frame)
        delete m_frame;
    m_frame = frame;
    if (m_frame) {
        m_frame->setScene(this);
        m_frame->repairView = m_renderMode == RenderMode::RepairView;
    }
}

float Scene::getChannelCompensate() const
{
    return m_frame ? m_frame->channelCompensate() : 0.0f;
}

void Scene::setModelManipulation(ModelManipulation* manipulation)
{
    m_manipulation = manipulation;
    if (manipulation)
        manipulation->setScene(this);
}

void Scene::prepareAddedModel(const std::shared_ptr<Model>& model)
{
    applySteep(model, m_showSteep);
    model->updateDisplayMode(m_displayMode);
}

void Scene::markModelsChanged()
{
    m_boundingBoxDirty = true;
    if (m_frame)
        m_frame->dirty = true;
    m_dirty = true;
}

void Scene::addModel(std::shared_ptr<Model> model, bool preview)
{
    if (!model)
        return;
    auto& list = preview ? m_previewModels : m_models;
    if (std::find(list.begin(), list.end(), model) != list.end())
        return;
    prepareAddedModel(model);
    model->setTray(m_currentTray);
    list.push_back(model);
    if (!preview)
        Singleton<DataCache>::getInstance()->releaseModelName(model);
    markModelsChanged();
    m_cameraUpdateNeeded = true;
}

void Scene::addModels(const std::vector<std::shared_ptr<Model>>& models)
{
    if (models.empty())
        return;
    m_models.insert(m_models.end(), models.begin(), models.end());
    auto* cache = Singleton<DataCache>::getInstance();
    for (const auto& model : models)
        cache->releaseModelName(model);
    for (const auto& model : m_models)
        prepareAddedModel(model);
    markModelsChanged();
    m_cameraUpdateNeeded = true;
}

void Scene::removeModel(std::shared_ptr<Model> model)
{
    auto it = std::find(m_models.begin(), m_models.end(), model);
    if (!model || it == m_models.end())
        return;
    applySteep(model, false);
    auto* picks = Singleton<PickContainer>::getInstance();
    picks->removeModel(model, true);
    if (picks->hoverObject() == model)
        picks->setHoverObject(nullptr);
    markModelsChanged();
    m_models.erase(std::find(m_models.begin(), m_models.end(), model));
    m_cameraUpdateNeeded = true;
}

void Scene::clearModel()
{
    if (m_models.empty())
        return;
    for (const auto& model : m_models)
        applySteep(model, false);
    m_packingBoxes.clear();
    m_models.clear();
    markModelsChanged();
    m_cameraUpdateNeeded = true;
}

void Scene::clearPreviewModel()
{
    if (m_previewModels.empty())
        return;
    for (const auto& model : m_previewModels)
        applySteep(model, false);
    m_packingBoxes.clear();
    m_previewModels.clear();
    markModelsChanged();
}

std::vector<std::shared_ptr<Model>> Scene::getModel() const
{
    return getTrayModel(m_currentTray);
}

std::vector<std::shared_ptr<Model>> Scene::getTrayModel(const std::shared_ptr<Tray>& tray) const
{
    std::vector<std::shared_ptr<Model>> out;
    for (const auto& model : m_models) {
        if (model->tray() == tray)
            out.push_back(model);
    }
    return out;
}

const bramesh::AABB& Scene::getBoundingBox(bool includeWrap)
{
    if ((includeWrap || m_boundingBoxDirty) && m_renderMode != RenderMode::NoBoundaryCheck) {
        std::vector<std::shared_ptr<Model>> models;
        for (const auto& model : m_models) {
            if (!model->tray() || model->tray()->isCurrent())
                models.push_back(model);
        }
        m_boundingBox = PublicFunc::getModelRealAABB(models, m_scaleMatrix, includeWrap);
    }
    m_boundingBoxDirty = false;
    return m_boundingBox;
}

void Scene::needUpdateModelAABB()
{
    m_boundingBoxDirty = true;
    if (m_frame)
        m_frame->dirty = true;
}

void Scene::setTrays(const std::vector<std::shared_ptr<Tray>>& trays)
{
    if (&trays != &m_trays)
        m_trays = trays;
    for (const auto& tray : m_trays) {
        if (tray->isCurrent()) {
            m_currentTray = tray;
            break;
        }
    }
}

void Scene::addTray(const std::shared_ptr<Tray>& tray)
{
    m_trays.push_back(tray);
    m_dirty = true;
}

bool Scene::removeTray(const std::shared_ptr<Tray>& tray)
{
    auto it = std::find(m_trays.begin(), m_trays.end(), tray);
    if (m_trays.size() <= 1 || it == m_trays.end())
        return false;
    m_trays.erase(it);
    if (tray == m_currentTray) {
        m_currentTray = m_trays.front();
        m_currentTray->setCurrent(true);
    }
    for (const auto& model : m_models) {
        if (model->tray() == tray)
            model->setTray(m_currentTray);
    }
    return true;
}

bool Scene::clearTrays()
{
    m_trays.clear();
    return true;
}

bool Scene::setProjNewTray(const std::string& name)
{
    m_trays.clear();
    auto tray = std::make_shared<Tray>(name);
    tray->setSequence(Singleton<DataCache>::getInstance()->getTrayNameSequence(name, nullptr));
    tray->setCurrent(true);
    m_currentTray = tray;
    m_trays.push_back(tray);
    return true;
}

bool Scene::setCurrentTray(const std::shared_ptr<Tray>& tray)
{
    if (tray == m_currentTray)
        return false;
    if (m_currentTray)
        m_currentTray->setCurrent(false);
    if (tray)
        tray->setCurrent(true);
    m_currentTray = tray;
    markModelsChanged();
    return true;
}

int Scene::currentTrayIndex() const
{
    auto it = std::find(m_trays.begin(), m_trays.end(), m_currentTray);
    return it == m_trays.end() ? 0 : int(it - m_trays.begin());
}

void Scene::setModelToCurrentTray(const std::vector<std::shared_ptr<Model>>& models)
{
    setModelToTray(models, m_currentTray);
}

void Scene::setModelToTray(const std::vector<std::shared_ptr<Model>>& models, const std::shared_ptr<Tray>& tray)
{
    for (const auto& model : models)
        model->setTray(tray);
}

void Scene::setDirty(bool dirty)
{
    m_dirty = dirty;
    if (!dirty) {
        for (const auto& model : m_models)
            model->clearDirtyFlag();
    }
}

bool Scene::isDirty() const
{
    return m_dirty || std::any_of(m_models.begin(), m_models.end(), [](const auto& m) { return m->isDirty(); });
}

UpdateType Scene::needRerender(const UpdateType& kind)
{
    const UpdateType stored = m_renderMode == RenderMode::Normal ? UpdateType::Redraw : kind;
    m_pendingUpdate = stored;
    return stored;
}

void Scene::setRenderMode(const RenderMode& mode, bool ownHistory)
{
    if (mode == m_renderMode)
        return;
    m_renderMode = mode;
    m_ownCommandHistory = ownHistory;
    if (m_frame) {
        if (mode == RenderMode::NoBoundaryCheck)
            m_frame->disableBoundaryCheck();
        else
            m_frame->enableBoundaryCheck();
    }
    m_pendingUpdate = mode == RenderMode::Normal ? UpdateType::Redraw : UpdateType::ModeRedraw;
}

void Scene::setModelRenderMode(const ModelRenderMode& mode)
{
    if (mode == m_modelRenderMode)
        return;
    m_modelRenderMode = mode;
    m_pendingUpdate = m_renderMode == RenderMode::Normal ? UpdateType::Redraw : UpdateType::ModeRedraw;
}

void Scene::setDisplayMode(DisplayMode mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    for (const auto& model : m_models)
        model->updateDisplayMode(mode);
}

void Scene::setBackgroundColor(const Color& colour, bool plainFloor)
{
    m_backgroundColor = colour;
    if (m_frame)
        m_frame->repairView = plainFloor;
}

void Scene::setFrameColor(const Color& floor, const Color& lines)
{
    m_frameFloorColor = floor;
    m_frameLineColor = lines;
}

void Scene::getFrameColor(Color& floor, Color& lines) const
{
    floor = m_frameFloorColor;
    lines = m_frameLineColor;
}

void Scene::showSteep(bool on)
{
    m_showSteep = on;
    for (const auto& model : m_models)
        applySteep(model, on);
}

void Scene::setPreviewHole(std::shared_ptr<HoleStructure> hole)
{
    m_previewHole = std::move(hole);
}

std::shared_ptr<HoleStructure> Scene::previewHole() const
{
    return m_previewHole;
}

bool Scene::setScaleRatio(const bramesh::Vector3& ratio)
{
    if (std::fabs(ratio.x - m_scaleRatio.x) <= 0.001f && std::fabs(ratio.y - m_scaleRatio.y) <= 0.001f &&
        std::fabs(ratio.z - m_scaleRatio.z) <= 0.001f)
        return false;
    m_scaleRatio = ratio;
    m_scaleMatrix = PublicFunc::getScaleMatrix(ratio);
    needUpdateModelAABB();
    return true;
}

bool Scene::isAABBInFrame(const bramesh::AABB& box) const
{
    if (!m_frame)
        return false;
    bramesh::AABB b = box;
    PublicFunc::getModelScaleAABB(b, false);
    const bramesh::Vector3& s = m_frame->frameSize();
    return b.min.x >= -s.x / 2 - 0.0025f && b.max.x <= s.x / 2 + 0.0025f && b.min.y >= -s.y / 2 - 0.0025f &&
           b.max.y <= s.y / 2 + 0.0025f && b.min.z >= -0.005f && b.max.z <= s.z + 0.005f;
}

} // namespace graph
