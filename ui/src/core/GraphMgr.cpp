#include "core/GraphMgr.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "core/CollisionCheck.h"
#include "core/FacadeSources.h"
#include "core/ModelColorSource.h"
#include "core/UiStateMgr.h"
#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"
#include "util/Utils.h"

#include <logging/EventTracker.h>

#include <graph/BaseFrame.h>
#include <graph/CollisionInfo.h>
#include <graph/DefectOverlay.h>
#include <graph/EditManager.h>
#include <graph/GraphFactory.h>
#include <graph/MaterialManager.h>
#include <graph/MeshModel.h>
#include <graph/ModelManager.h>
#include <graph/SliceInfo.h>
#include <slice/PrxParam.h>
#include <graph/ModelGroup.h>
#include <graph/ProjectManager.h>
#include <graph/SceneManager.h>
#include <graph/Tray.h>

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <unordered_set>

namespace {

class DefaultFactory : public GraphMgr::Factory
{
public:
    graph::SceneManager* createSceneManager() override { return m_factory.createSceneManager(); }
    graph::MaterialManager* createMaterialManager() override { return m_factory.createMaterialManager(); }
    graph::ModelManager* createModelManager() override { return m_factory.createModelManager(); }
    graph::ProjectManager* createProjectManager() override { return m_factory.createProjectManager(); }
    graph::EditManager* createEditManager() override { return m_factory.createEditManager(); }

private:
    graph::GraphFactory m_factory;
};

GraphMgr::Factory*& installedFactory()
{
    static GraphMgr::Factory* factory = nullptr;
    return factory;
}

// What the colour panels read of the facade.
class FacadeColorSource : public ModelColorSource
{
public:
    explicit FacadeColorSource(GraphMgr& facade) : m_facade(facade)
    {
        connect(&facade, &GraphMgr::pickedModelChanged, this, &ModelColorSource::pickedModelChanged);
    }
    int pickedModelCount() const override { return m_facade.getPickedModelCnt(); }
    QColor pickedModelColor() const override
    {
        graph::ModelPtrs picked;
        m_facade.getPickedModelList(picked);
        return picked.empty() ? QColor() : m_facade.getModelColor(picked.front());
    }
    void setDefaultModelColor(const QColor& colour) override { m_facade.setDefaultModelColor(colour); }

private:
    GraphMgr& m_facade;
};

graph::NozzleArea defaultZones()
{
    graph::NozzleArea area;
    area.valid = 0.0f; // the plate keeps its default zones
    return area;
}

bool samePointers(const graph::ModelPtrs& a, const graph::ModelPtrs& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

void GraphMgr::installFactory(Factory* factory)
{
    delete installedFactory();
    installedFactory() = factory;
}

GraphMgr::GraphMgr()
{
    qRegisterMetaType<graph::ModelPtr>("ModelPtr");
    qRegisterMetaType<graph::ProjectPtr>("ProjectPtr");
    qRegisterMetaType<std::vector<graph::ModelLayoutOrient>>("ModelLayoutOrients");
    qRegisterMetaType<graph::ModelLayoutOrient2>("ModelLayoutOrient2");
    qRegisterMetaType<graph::ModelPtrs>("ModelPtrs");
    qRegisterMetaType<std::vector<graph::ModelPtrs>>("ModelPtrsList");
    qRegisterMetaType<graph::SliceInfo>("SliceInfo");
    qRegisterMetaType<graph::TrayPtr>("TrayPtr");
    qRegisterMetaType<std::vector<graph::TrayPtr>>("TrayPtrs");
    qRegisterMetaType<bramesh::AABB>("bramesh::AABB");
    qRegisterMetaType<CollisionResult>("CollisionResult");

    m_factory.reset(installedFactory() ? installedFactory() : new DefaultFactory());
    installedFactory() = nullptr;
    m_sceneMgr = m_factory->createSceneManager();
    m_materialMgr = m_factory->createMaterialManager();
    m_modelMgr = m_factory->createModelManager();
    m_projectMgr = m_factory->createProjectManager();
    m_editMgr = m_factory->createEditManager();

    const DatMachine& machine = DataMgr::machine(MachineNotConnected);
    const QString pinPath = QDir(PathMgr::inst().modelDir).filePath(QStringLiteral("drawingpin.stl"));
    m_sceneMgr->initialize(graph::MachineType::Standard, machine.sizeX, machine.sizeY, machine.sizeZ, defaultZones(),
                           machine.channelWidth, machine.lastChannelWidth, machine.channelCnt, pinPath);
    m_sceneMgr->setFrameFastAreaWidth(machine.fastAreaWidth);
    m_sceneMgr->setSlcPrecision(ConfigMgr::general().slcPrecision);

    using T = graph::ModelColorType;
    m_materialMgr->setPlatformModelColor(0.83f, 0.84f, 0.88f, 1.0f);
    QString named = ConfigMgr::general().defaultColor;
    QColor defaultColour(named.isEmpty() ? QStringLiteral("#ff7030a0") : named);
    if (!defaultColour.isValid())
        defaultColour = QColor(QStringLiteral("#ff7030a0"));
    m_materialMgr->setModelColor(T::Normal, float(defaultColour.redF()), float(defaultColour.greenF()),
                                 float(defaultColour.blueF()), float(defaultColour.alphaF()));
    updateColors_Category();
    m_materialMgr->setModelHoverColor(T::Normal, 0.5372549f, 0.8666667f, 0.99215686f, 1.0f);
    m_materialMgr->setPickedModelColor(T::Normal, 0.0f, 0.29411766f, 1.0f, 1.0f);
    m_materialMgr->setPickedModelHoverColor(T::Normal, 0.3f, 0.7f, 1.0f, 1.0f);
    m_materialMgr->setModelColor(T::Secondary, 0.1f, 0.19f, 0.8f, 1.0f);
    m_materialMgr->setModelHoverColor(T::Secondary, 0.1f, 0.47f, 0.9f, 1.0f);
    m_materialMgr->setPickedModelColor(T::Secondary, 0.2f, 0.8f, 0.9f, 1.0f);
    m_materialMgr->setPickedModelHoverColor(T::Secondary, 0.2f, 0.8f, 0.9f, 1.0f);
    m_materialMgr->setModelColor(T::Defective, 0.0f, 0.29f, 0.9f, 1.0f);
    m_materialMgr->setModelHoverColor(T::Defective, 0.0f, 0.57f, 1.0f, 1.0f);
    m_materialMgr->setPickedModelColor(T::Defective, 0.3f, 0.7f, 1.0f, 1.0f);
    m_materialMgr->setPickedModelHoverColor(T::Defective, 0.3f, 0.7f, 1.0f, 1.0f);
    m_materialMgr->setModelOutlineColor(1.0f, 1.0f, 0.0f, 1.0f);
    m_materialMgr->setHoleColor(0.0f, 1.0f, 0.0f, 1.0f);
    m_materialMgr->setHoleHoverColor(0.0f, 0.0f, 1.0f, 1.0f);
    m_materialMgr->setHolePickedColor(1.0f, 0.0f, 0.0f, 1.0f);
    m_materialMgr->setPickedHoleHoverColor(1.0f, 0.0f, 1.0f, 1.0f);
    using S = graph::ModelColorState;
    m_materialMgr->setModelFixModeColor(S::Normal, 0.0f, 0.29f, 0.9f, 1.0f);
    m_materialMgr->setModelFixModeColor(S::Hovered, 0.0f, 0.57f, 1.0f, 1.0f);
    m_materialMgr->setModelFixModeColor(S::Picked, 0.3f, 0.7f, 1.0f, 1.0f);
    m_materialMgr->setModelFixModeColor(S::PickedHovered, 0.3f, 0.7f, 1.0f, 1.0f);

    m_editMgr->initialize(PathMgr::inst().booleanModulePath);

    // Loads finished on a worker thread reach these slots queued, so the
    // models enter the scene on the GUI thread.
    connect(this, &GraphMgr::_modelLoaded, this, &GraphMgr::onLoadModel);
    connect(this, &GraphMgr::_modelsLoaded, this, &GraphMgr::onLoadModels);
    connect(this, &GraphMgr::_projectLoaded, this, &GraphMgr::onLoadProject);

    // The colour panels follow the facade from here on.
    ModelColorSource::set(new FacadeColorSource(*this));
    // So do the prompt centre and the estimate dialogs.
    registerFacadeSources(*this);
}

void GraphMgr::needCheck()
{
    CollisionCheck::inst().needCheck();
}

void GraphMgr::refreshSupportOffsets()
{
    m_sceneMgr->updateSupportOffsets(ConfigMgr::getSupportBoundary());
}

// --- core --------------------------------------------------------------------------------

void GraphMgr::uninitialize()
{
    m_editMgr->uninitialize();
    CollisionCheck::inst().exit(1000);
}

bool GraphMgr::isDirty()
{
    return m_projectMgr->isDirty();
}

void GraphMgr::setDirty(bool dirty)
{
    m_projectMgr->setDirty(dirty);
    emit projStateUpdated();
}

void GraphMgr::updateColors_Category()
{
    static const float stateFactor[graph::kModelColorStateCount] = {1.0f, 1.2f, 1.4f, 1.5f};
    const QColor base(QStringLiteral("#7030a0"));
    int h = 0, s = 0, l = 0, a = 0;
    base.getHsl(&h, &s, &l, &a);
    for (int k = 0; k < graph::kMaterialTypeCount; ++k) {
        for (int t = 0; t < graph::kModelColorTypeCount; ++t) {
            for (int st = 0; st < graph::kModelColorStateCount; ++st) {
                float light = float(l) * stateFactor[st];
                if (!(k == 0 && t == 2))
                    light += 20.0f * float(t);
                const int lightness = std::min(255, int(light));
                m_materialMgr->setModelColor_Category(graph::ModelColorType(t), graph::ModelColorState(st), k,
                                                      QColor::fromHsl(h, s, lightness, a).toRgb());
            }
        }
    }
}

void GraphMgr::setDefaultModelColor(const QColor& colour)
{
    m_materialMgr->setModelColor(graph::ModelColorType::Normal, float(colour.redF()), float(colour.greenF()),
                                 float(colour.blueF()), float(colour.alphaF()));
}

// --- rendering and thumbnails ------------------------------------------------------------

void GraphMgr::render(const graph::SupportBoundary& boundary, float value, bool boundaryChanged)
{
    m_sceneMgr->render(boundary, value, boundaryChanged);

    if (m_trayThumbRequested && !m_editMgr->isDragging()) {
        m_trayThumbImages.clear();
        const std::vector<graph::TrayPtr> trays = m_sceneMgr->getAllTrays();
        for (auto it = m_trayThumbCache.begin(); it != m_trayThumbCache.end();) {
            if (std::find(trays.begin(), trays.end(), it->first) == trays.end())
                it = m_trayThumbCache.erase(it);
            else
                ++it;
        }
        for (const graph::TrayPtr& tray : trays) {
            auto cached = m_trayThumbCache.find(tray);
            if (m_trayThumbAll || m_staleTrays.count(tray) || cached == m_trayThumbCache.end()) {
                QImage image;
                m_sceneMgr->getTrayModelImage(image, tray, m_trayThumbSize);
                cached = m_trayThumbCache.insert_or_assign(tray, Utils::thumbBackgroundMask(image)).first;
            }
            m_trayThumbImages.append(cached->second);
        }
        m_trayThumbRequested = false;
        m_trayThumbAll = false;
        m_staleTrays.clear();
        emit trayImagesFinished();
    }

    if (m_modelThumbRequested) {
        QImage image;
        m_sceneMgr->getModelImage(image, m_modelThumbSize[0], m_modelThumbSize[1], 0.1f, false);
        m_modelThumb = Utils::thumbBackgroundMask(image);
        m_modelThumbRequested = false;
        emit modelThumbFinished();
    }

    if (m_reportThumbRequested) {
        QImage small, large;
        if (m_reportThumbFromPicked) {
            m_sceneMgr->getPickedModelsImage(small, 280, 280, 0.1f, false, true);
            m_sceneMgr->getPickedModelsImage(large, 800, 600, 0.1f, false, true);
        } else {
            m_sceneMgr->getModelImage(small, 280, 280, 0.1f, true);
            m_sceneMgr->getModelImage(large, 800, 600, 0.1f, true);
        }
        m_reportThumbRequested = false;
        emit reportThumbnailsReady(Utils::thumbBackgroundMask(small), Utils::thumbBackgroundMask(large));
    }

    if (m_doubleThumbRequested) {
        QImage first, second;
        const auto& s = m_doubleThumbSizes;
        if (m_doubleThumbFromPicked) {
            m_sceneMgr->getPickedModelsImage(first, s[0], s[1], 0.1f, false, false);
            m_sceneMgr->getPickedModelsImage(second, s[2], s[3], 0.1f, false, false);
            m_doubleThumbFromPicked = false;
        } else {
            m_sceneMgr->getModelImage(first, s[0], s[1], 0.1f, false);
            m_sceneMgr->getModelImage(second, s[2], s[3], 0.1f, false);
        }
        m_modelThumbDouble[0] = Utils::thumbBackgroundMask(first);
        m_modelThumbDouble[1] = Utils::thumbBackgroundMask(second);
        m_doubleThumbRequested = false;
        emit modelThumbDoubleFinished();
    }
}

void GraphMgr::updateModelThumb(int width, int height)
{
    m_modelThumbSize = {width, height};
    m_modelThumbRequested = true;
    emit sceneUpdated();
}

void GraphMgr::requestReportThumbnails(bool fromPicked)
{
    m_reportThumbFromPicked = fromPicked;
    m_reportThumbRequested = true;
    emit sceneUpdated();
}

void GraphMgr::updateModelThumbDouble(int w1, int h1, int w2, int h2, bool fromPicked)
{
    m_doubleThumbSizes = {w1, h1, w2, h2};
    m_doubleThumbFromPicked = fromPicked;
    m_doubleThumbRequested = true;
    emit sceneUpdated();
}

void GraphMgr::updateTrayModelThumb(int size, bool currentOnly)
{
    if (currentOnly) {
        if (size != m_trayThumbSize)
            m_trayThumbAll = true;
        if (graph::TrayPtr current = m_sceneMgr->getCurrentTray())
            m_staleTrays.insert(current);
    } else {
        m_trayThumbAll = true;
    }
    m_trayThumbSize = size;
    m_trayThumbRequested = true;
    emit sceneUpdated();
}

void GraphMgr::updateTrayModelThumbsForModels(int size, const graph::ModelPtrs& models)
{
    const auto everyTray = [&] {
        m_trayThumbSize = size;
        m_trayThumbRequested = true;
        m_trayThumbAll = true;
        emit sceneUpdated();
    };
    if (models.empty())
        return everyTray();
    const std::vector<graph::TrayPtr> trays = m_sceneMgr->getAllTrays();
    for (const graph::ModelPtr& model : models) {
        graph::TrayPtr tray = m_sceneMgr->getModelTray(model);
        if (!tray || std::find(trays.begin(), trays.end(), tray) == trays.end())
            return everyTray();
        m_staleTrays.insert(tray);
    }
    if (size != m_trayThumbSize)
        m_trayThumbAll = true;
    m_trayThumbSize = size;
    m_trayThumbRequested = true;
    emit sceneUpdated();
}

// --- picking --------------------------------------------------------------------------------

bool GraphMgr::pointPick(int x, int y, bool hoverOnly)
{
    graph::UpdateType update = graph::UpdateType::None;
    bramesh::AABB box = bramesh::AABB::zero;
    const bool result = m_sceneMgr->pointPick(update, box, x, y, hoverOnly);
    if (!hoverOnly && box.max.x - box.min.x > 0.0001f) {
        setPackingRegionType(graph::PackingNozzleCnt::None, false);
        UiStateMgr::inst().setModelEditMode(EditMove, this);
        emit emitGetCustomPackingSize(box);
        emit packingRegionChanged();
    }
    if (update != graph::UpdateType::None) {
        if (!hoverOnly) {
            if (int(update) == 7)
                emit modelErrChanged();
            else if (update == graph::UpdateType::Redraw)
                emit pickedModelChanged();
        }
        emit sceneUpdated();
    }
    return result;
}

bool GraphMgr::rectanglePick(int x1, int y1, int x2, int y2)
{
    graph::UpdateType update = graph::UpdateType::None;
    bramesh::AABB box = bramesh::AABB::zero;
    bool result = m_sceneMgr->rectanglePick(update, x1, y1, x2, y2, box);
    if (box.max.x - box.min.x > 0.0001f) {
        setPackingRegionType(graph::PackingNozzleCnt::None, false);
        UiStateMgr::inst().setModelEditMode(EditMove, this);
        emit emitGetCustomPackingSize(box);
        emit packingRegionChanged();
        return true;
    }
    if (update != graph::UpdateType::None) {
        if (update == graph::UpdateType::Redraw)
            emit pickedModelChanged();
        emit sceneUpdated();
    }
    return result;
}

void GraphMgr::setPackingRegionType(graph::PackingNozzleCnt type, bool flag)
{
    m_sceneMgr->setPackingRegionType(type, flag);
    if (type == graph::PackingNozzleCnt::Drawn) {
        UiStateMgr::inst().setModelEditMode(EditMove, this);
        m_sceneMgr->setPackingRegionOfScene(bramesh::AABB::zero);
        emit sceneUpdated();
    }
    m_sceneMgr->setViewMode(graph::ViewMode::Top);
    emit sceneUpdated();
    emit packingRegionChanged();
    emit sceneUpdated();
}

graph::PackingNozzleCnt GraphMgr::getPackingRegionType() { return m_sceneMgr->getPackingRegionType(); }
bool GraphMgr::pointPickPickedModel(int x, int y) { return m_sceneMgr->pointPickPickedModel(x, y); }
bool GraphMgr::pointPickPlatform(int x, int y) { return m_sceneMgr->pointPickPlatform(x, y); }
void GraphMgr::setHoverObject(const graph::ModelPtr& model) { m_sceneMgr->setHoverObject(model); }

void GraphMgr::clearPickedModel()
{
    m_sceneMgr->clearPickedModels();
    emit pickedModelChanged();
    emit sceneUpdated();
}

void GraphMgr::setPickMode(graph::PickMode mode) { m_sceneMgr->setPickMode(mode); }
void GraphMgr::enableFacetHighlight(bool on) { m_sceneMgr->enableFacetHighlight(on); }
void GraphMgr::enableFacetPick(bool on) { m_sceneMgr->enableFacetPick(on); }

void GraphMgr::highlightPickedFacet(int x, int y)
{
    m_sceneMgr->highlightPickedFacet(float(x), float(y));
    emit pickedFacetChanged();
    emit sceneUpdated();
}

// --- camera, views, display -------------------------------------------------------------------

void GraphMgr::yaw(float angle)
{
    m_sceneMgr->yaw(angle);
    emit sceneUpdated();
}

void GraphMgr::pitch(float angle)
{
    m_sceneMgr->pitch(angle);
    emit sceneUpdated();
}

void GraphMgr::translate(int x1, int y1, int x2, int y2)
{
    m_sceneMgr->translate(float(x1), float(y1), float(x2), float(y2));
    emit sceneUpdated();
}

void GraphMgr::mouseScale(int x, int y, float factor)
{
    m_sceneMgr->mouseScale(float(x), float(y), factor);
    emit sceneUpdated();
}

void GraphMgr::scaleToFit(const graph::ModelPtrs& models)
{
    m_sceneMgr->scaleToFit(models);
    emit sceneUpdated();
}

void GraphMgr::scaleToTray()
{
    m_sceneMgr->scaleToTray();
    emit sceneUpdated();
}

void GraphMgr::scaleToFitWindow(int x1, int y1, int x2, int y2)
{
    m_sceneMgr->scaleToFitWindow(x1, y1, x2, y2);
    emit sceneUpdated();
}

void GraphMgr::setTopView()
{
    m_sceneMgr->setViewMode(graph::ViewMode::Top);
    emit sceneUpdated();
}

void GraphMgr::setBottomView()
{
    m_sceneMgr->setViewMode(graph::ViewMode::Bottom);
    emit sceneUpdated();
}

void GraphMgr::setFrontView()
{
    m_sceneMgr->setViewMode(graph::ViewMode::Front);
    emit sceneUpdated();
}

void GraphMgr::setBackView()
{
    m_sceneMgr->setViewMode(graph::ViewMode::Back);
    emit sceneUpdated();
}

void GraphMgr::setLeftView()
{
    m_sceneMgr->setViewMode(graph::ViewMode::Left);
    emit sceneUpdated();
}

void GraphMgr::setRightView()
{
    m_sceneMgr->setViewMode(graph::ViewMode::Right);
    emit sceneUpdated();
}

graph::ViewMode GraphMgr::getViewMode() { return m_sceneMgr->getViewMode(); }

void GraphMgr::setScaleRatio(float x, float y, float z)
{
    if (m_sceneMgr->setScaleRatio(x, y, z))
        emit sceneUpdated();
}

void GraphMgr::setViewport(int x, int y, int width, int height)
{
    m_sceneMgr->setViewport(x, y, width, height);
    emit viewportUpdated();
    emit sceneUpdated();
}

void GraphMgr::setRenderMode(graph::RenderMode mode)
{
    const graph::RenderMode before = m_sceneMgr->getRenderMode();
    m_sceneMgr->setRenderMode(mode, true);
    if (before != mode)
        emit projStateUpdated();
}

graph::RenderMode GraphMgr::getRenderMode() { return m_sceneMgr->getRenderMode(); }

void GraphMgr::setModelRenderMode(graph::ModelRenderMode mode)
{
    const graph::ModelRenderMode before = m_sceneMgr->getModelRenderMode();
    m_sceneMgr->setModelRenderMode(mode);
    if (before != mode) {
        emit displayModeChanged();
        emit sceneUpdated();
    }
}

graph::ModelRenderMode GraphMgr::getModelRenderMode() { return m_sceneMgr->getModelRenderMode(); }

void GraphMgr::setProjectionMode(graph::ProjectionMode mode)
{
    if (m_sceneMgr->setProjectionMode(mode)) {
        emit displayModeChanged();
        emit sceneUpdated();
    }
}

graph::ProjectionMode GraphMgr::getProjectionMode() { return m_sceneMgr->projectionMode(); }

void GraphMgr::setSlcPrecision(float precision)
{
    m_sceneMgr->setSlcPrecision(precision);
    emit sceneUpdated();
}

void GraphMgr::setNozzleArea(const graph::NozzleArea& area)
{
    m_sceneMgr->setNozzleArea(area);
    emit sceneUpdated();
}

void GraphMgr::setBackgroundColor(float r, float g, float b, float a, bool flag)
{
    m_sceneMgr->setBackgroundColor(r, g, b, a, flag);
}

void GraphMgr::setFrameColor(float* first, float* second) { m_sceneMgr->setFrameColor(first, second); }

// --- scene queries -----------------------------------------------------------------------------

int GraphMgr::getModelCnt() { return m_sceneMgr->getModelCount(); }
int GraphMgr::getAllModelCnt() { return m_sceneMgr->getAllModelCount(); }
void GraphMgr::getModelList(graph::ModelPtrs& out) { out = m_sceneMgr->getModels(); }
void GraphMgr::getAllModelList(graph::ModelPtrs& out) { out = m_sceneMgr->getAllModels(); }
void GraphMgr::getPickedModelList(graph::ModelPtrs& out) { out = m_sceneMgr->getPickedModel(); }
void GraphMgr::getAllPickedModelList(graph::ModelPtrs& out) { out = m_sceneMgr->getAllPickedModel(); }
int GraphMgr::getPickedModelCnt() { return int(m_editMgr->getPickedModelCount()); }
void GraphMgr::getPickedModelPos(float& x, float& y, float& z) { m_editMgr->getPickedModelPosition(x, y, z); }
void GraphMgr::getPickedModelSize(float& x, float& y, float& z) { m_editMgr->getPickedModelSize(x, y, z); }
bool GraphMgr::isGroupModelPicked() { return m_sceneMgr->pickedGroupModel(); }
bool GraphMgr::isModelPicked(const graph::ModelPtr& model) { return model && m_sceneMgr->isModelPicked(model); }
bool GraphMgr::isModelShown(const graph::ModelPtr& model) { return model && m_sceneMgr->isModelShown(model); }
bool GraphMgr::hasModelHide() { return m_sceneMgr->hasModelHide(); }
bool GraphMgr::hasSlc() { return m_sceneMgr->hasSlcModel(); }
bool GraphMgr::isMeshModel(const graph::ModelPtr& model) { return m_editMgr->isMeshModel(model); }

void GraphMgr::getModelAabb(const graph::ModelPtrs& models, float* min, float* max)
{
    m_sceneMgr->getModelsAABB(models, min[0], min[1], min[2], max[0], max[1], max[2]);
}

bool GraphMgr::getModelViewportCenter(const graph::ModelPtr& model, float& x, float& y)
{
    return m_sceneMgr->getModelViewportCenter(model, x, y);
}

std::vector<graph::HoleAnnotation> GraphMgr::holeAnnotations() const { return m_sceneMgr->holeAnnotations(); }
bool GraphMgr::defectOverlayPending() const { return m_sceneMgr->defectOverlayPending(); }

int GraphMgr::getSliceLayerCnt(const graph::ModelPtrs& models, float zScale, float extraHeight, int extraLayers,
                               float layerHeight, float unused)
{
    return m_sceneMgr->getSliceLayerCnt(models, zScale, extraHeight, extraLayers, layerHeight, unused);
}

bool GraphMgr::isModelInPlatform(const graph::ModelPtrs& models)
{
    const graph::SupportBoundary boundary = ConfigMgr::getSupportBoundary();
    bool centred = false;
    return m_sceneMgr->isModelInFrame(centred, models, boundary);
}

bool GraphMgr::isModelOutofViewport(const graph::ModelPtrs& models) { return m_sceneMgr->isModelOutOfViewport(models); }

bool GraphMgr::isModelListInPlatformOrCenter(const graph::ModelPtrs& models)
{
    bool centred = true;
    const bool inFrame = m_sceneMgr->isModelInFrame(centred, models, ConfigMgr::getSupportBoundary());
    if (!centred && !inFrame)
        return false;
    return m_sceneMgr->isModelOnPlatform(models);
}

// --- trays ----------------------------------------------------------------------------------------

void GraphMgr::setBaseFrame(DatMachine machine)
{
    const graph::MachineType type = machine.id == MachineTS270 ? graph::MachineType::FastArea
                                                               : graph::MachineType::Standard;
    m_sceneMgr->setBaseFrame(type, machine.sizeX, machine.sizeY, machine.sizeZ, defaultZones(), machine.channelWidth,
                             machine.lastChannelWidth, float(machine.channelCnt));
    m_sceneMgr->setFrameFastAreaWidth(machine.fastAreaWidth);
    emit trayCntChanged();
    emit sceneUpdated();
}

int GraphMgr::getTrayCnt() { return m_sceneMgr->getTrayCount(); }
int GraphMgr::getTrayModelCnt(const graph::TrayPtr& tray) { return m_sceneMgr->getTrayModelCount(tray); }
std::vector<graph::TrayPtr> GraphMgr::getAllTrays() { return m_sceneMgr->getAllTrays(); }

graph::TrayPtr GraphMgr::getTray(int index)
{
    const std::vector<graph::TrayPtr>& trays = m_sceneMgr->getAllTrays();
    if (trays.empty())
        return nullptr;
    if (index >= 0 && index < int(trays.size()))
        return trays[std::size_t(index)];
    return trays.front();
}

graph::TrayPtr GraphMgr::getCurrentTray() { return m_sceneMgr->getCurrentTray(); }
std::string GraphMgr::getCurrentTrayName() { return m_sceneMgr->getCurrentTrayName(); }
bool GraphMgr::isCurrentTray(const graph::TrayPtr& tray) { return m_sceneMgr->isCurrentTray(tray); }

bool GraphMgr::modelInCurrentTray(const graph::ModelPtr& model)
{
    return model && m_sceneMgr->modelInCurrentTray(model);
}

void GraphMgr::setCurrentTray(const graph::TrayPtr& tray)
{
    if (!m_sceneMgr->setCurrentTray(tray))
        return;
    needCheck();
    emit currentTrayChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

graph::TrayPtr GraphMgr::addTray(const std::string& name)
{
    graph::TrayPtr tray = m_sceneMgr->addTray(name);
    emit projLoaded();
    emit projStateUpdated();
    return tray;
}

void GraphMgr::removeTray(const graph::TrayPtr& tray)
{
    m_sceneMgr->removeTray(tray);
    emit projLoaded();
    emit trayCntChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::setPickedModelToTray(const graph::TrayPtr& tray)
{
    m_sceneMgr->setPickedModelToTray(tray);
    needCheck();
    emit trayModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::setPickedModelToNewTray(const std::string& name)
{
    graph::TrayPtr tray = m_sceneMgr->addTray(name);
    m_sceneMgr->setPickedModelToTray(tray);
    needCheck();
    emit projLoaded();
    emit trayModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    emit trayImageChanged();
}

bool GraphMgr::setTrayName(const graph::TrayPtr& tray, const std::string& name)
{
    if (!m_sceneMgr->setTrayName(tray, name))
        return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::setTrayNameSequence(const graph::TrayPtr& tray, const std::string& name, int sequence)
{
    const bool result = m_sceneMgr->setTrayNameSequence(tray, name, sequence);
    emit projStateUpdated();
    emit sceneUpdated();
    return result;
}

// The scene answers whether a tray already has the base name; the tray list
// asks the opposite.
bool GraphMgr::isTrayNameFirst(const std::string& name) { return !m_sceneMgr->isTrayNameFirst(name); }
std::vector<std::string> GraphMgr::getTrayNames() { return m_sceneMgr->getTrayNames(); }
std::string GraphMgr::getTrayName(const graph::TrayPtr& tray) { return m_sceneMgr->getTrayName(tray); }

void GraphMgr::projNewTrays(const std::string& name)
{
    m_sceneMgr->setProjNewTray(name);
    emit projLoaded();
    emit sceneUpdated();
}

// --- placing, transforming, layout -----------------------------------------------------------------

void GraphMgr::movePickedModel(float dx, float dy, float dz)
{
    if (!m_editMgr->translatePickedModel(dx, dy, dz))
        return;
    needCheck();
    emit pickedModelMoved();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::movePickedModel(graph::MoveDirection direction, float distance)
{
    if (!m_editMgr->translatePickedModel(direction, distance))
        return;
    needCheck();
    emit pickedModelMoved();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::rotatePickedModel(float x, float y, float z, float angle)
{
    if (!m_editMgr->rotatePickedModel(x, y, z, angle))
        return;
    needCheck();
    emit pickedModelMoved();
    emit pickedModelRotated();
    emit pickedModelScaled();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::scalePickedModel(float x, float y, float z)
{
    if (!m_editMgr->scalePickedModel(x, y, z))
        return;
    needCheck();
    emit pickedModelScaled();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::arrayPickedModel(int countX, int countY, int countZ, float gapX, float gapY, float gapZ, bool preview)
{
    graph::ModelList copies;
    const int code = m_editMgr->arrayPickedModel(copies, countX, countY, countZ, gapX, gapY, gapZ, preview);
    if (code != 0 || preview)
        return;
    needCheck();
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit projStateUpdated();
    emit modelsContourChanged(copies);
    emit sceneUpdated();
    emit trayModelChanged();
}

void GraphMgr::clearPreviewModel()
{
    if (m_editMgr->deletePreviewModel() == 0)
        emit sceneUpdated();
}

void GraphMgr::deleteModelList(const graph::ModelPtrs& models)
{
    if (!m_editMgr->deleteModel(models))
        return;
    needCheck();
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit projStateUpdated();
    emit sceneUpdated();
    emit modelsImageChanged(models);
}

void GraphMgr::centerAndPlatformModelList(const graph::ModelPtrs& models)
{
    if (!m_editMgr->centerAndPlatformModel(models))
        return;
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::centerAndPlatformModelList2(const graph::ModelPtrs& models)
{
    if (!m_editMgr->centerAndPlatformModel2(models))
        return;
    needCheck();
    emit projStateUpdated();
    emit trayImageChanged();
    emit modelsContourChanged(models);
    emit sceneUpdated();
}

void GraphMgr::putModelInViewport(const graph::ModelPtrs& models)
{
    if (!m_editMgr->putModelInViewport(models))
        return;
    needCheck();
    emit projStateUpdated();
    emit trayImageChanged();
    emit modelsContourChanged(models);
    emit sceneUpdated();
}

void GraphMgr::layoutModelList(const graph::ModelPtrs& models)
{
    refreshSupportOffsets();
    if (m_editMgr->layoutModel(models) == 0) {
        needCheck();
        emit projStateUpdated();
        emit modelsContourChanged(models);
        emit sceneUpdated();
    }
    emit trayImageChanged();
}

void GraphMgr::levelModel(const graph::ModelPtr& model)
{
    if (m_editMgr->levelModel(model) != 0)
        return;
    needCheck();
    emit projStateUpdated();
    emit sceneUpdated();
    emit trayImageChanged();
}

int GraphMgr::layoutAllModel(float spacing, bool pickedOnly, graph::LayoutMethod method, const bramesh::AABB& region,
                             graph::ProgressCallback progress, void* user)
{
    refreshSupportOffsets();
    const int code = m_editMgr->layoutModels(spacing, pickedOnly, method, region, progress, user);
    if (code != 0)
        return code;
    needCheck();
    if (m_editMgr->getPickedModelCount() > 0)
        emit pickedModelMoved();
    emit projStateUpdated();
    if (pickedOnly)
        emit pickedModelContourChanged();
    else
        emit modelsContourChanged(m_sceneMgr->getModels());
    emit sceneUpdated();
    emit currentTrayImageChanged();
    return 0;
}

void GraphMgr::snapModel()
{
    if (!m_editMgr->rotateModelByDrawingPin(true))
        return;
    emit snapChanged();
    needCheck();
    emit projStateUpdated();
    emit trayImageChanged();
    emit sceneUpdated();
}

void GraphMgr::beginDragPickedModel(int x, int y)
{
    m_editMgr->beginDragPickedModel(x, y);
    needCheck();
}

void GraphMgr::dragPickedModel(int x, int y, bool shift)
{
    const bool wasDragging = m_editMgr->isDragging();
    graph::ModelPtrs before;
    if (!wasDragging)
        before = m_sceneMgr->getPickedModel();
    m_editMgr->dragPickedModel(x, y, shift);
    if (!wasDragging && !samePointers(before, m_sceneMgr->getPickedModel())) {
        emit pickedModelChanged();
        emit pickedModelContourChanged();
    }
    needCheck();
    switch (m_editMgr->getDraggingMode()) {
    case graph::DraggingMode::Scaling: emit pickedModelScaled(); break;
    case graph::DraggingMode::Rotating:
        emit pickedModelRotated();
        emit pickedModelScaled();
        break;
    case graph::DraggingMode::Translating:
        if (m_sceneMgr->getPackingRegionType() != graph::PackingNozzleCnt::Drawn)
            emit pickedModelMoved();
        break;
    default: break;
    }
    emit projStateUpdated();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::endDragPickedModel()
{
    const bool wasDragging = m_editMgr->isDragging();
    const graph::DraggingMode mode = m_editMgr->getDraggingMode();
    m_editMgr->endDragPickedModel();
    if (!wasDragging)
        return;
    needCheck();
    if (mode == graph::DraggingMode::Rotating) {
        emit pickedModelMoved();
        emit pickedModelRotated();
        emit pickedModelScaled();
        emit sceneUpdated();
    }
    emit pickedModelContourChanged();
    emit projStateUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::setDraggingMode(graph::DraggingMode mode)
{
    if (mode == m_editMgr->getDraggingMode()) {
        m_editMgr->setDraggingMode(mode);
    } else {
        endDragPickedModel();
        m_editMgr->setDraggingMode(mode);
        emit draggingModeChanged();
    }
    emit sceneUpdated();
}

void GraphMgr::getDragText(std::vector<graph::TextInfo>& out)
{
    graph::TextInfo texts[3];
    m_editMgr->getDragTextInfo(texts[0], texts[1], texts[2]);
    for (const graph::TextInfo& text : texts) {
        if (!text.text.isNull())
            out.push_back(text);
    }
}

bool GraphMgr::canUndoEdit() { return m_editMgr->canUndo(); }
bool GraphMgr::canRedoEdit() { return m_editMgr->canRedo(); }
void GraphMgr::setLabelAddMode(graph::LabelAddMode mode) { m_editMgr->setLabelAddMode(mode); }

void GraphMgr::resetPreviewedHole()
{
    m_editMgr->resetPreviewHole();
    emit sceneUpdated();
}

// --- groups, names, assembly, selection, visibility ----------------------------------------------------

void GraphMgr::createGroup(const graph::ModelPtrs& models, const QString& name, bool byUser)
{
    graph::ModelGroupPtr group = m_editMgr->groupCreate(models, name.toStdString(), false);
    if (byUser && group)
        setPickedModel(models);
    needCheck();
    emit groupsChanged();
    emit projStateUpdated();
}

void GraphMgr::deleteGroups(const std::vector<graph::ModelGroupPtr>& groups)
{
    for (const graph::ModelGroupPtr& group : groups)
        m_editMgr->groupDestroy(group);
    needCheck();
    emit groupsChanged();
    emit trayModelChanged();
    emit pickedModelContourChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::removeFromGroup(const graph::ModelPtrs& models)
{
    for (const graph::ModelPtr& model : models) {
        if (graph::ModelGroupPtr group = m_editMgr->getModelGroup(model))
            m_editMgr->groupRemoveModels(group, graph::ModelList{model});
    }
    needCheck();
    emit groupsChanged();
    emit pickedModelChanged();
    emit sceneUpdated();
    emit projStateUpdated();
}

void GraphMgr::setGroupName(const graph::ModelGroupPtr& group, const QString& name)
{
    m_editMgr->groupSetName(group, name.toStdString());
    emit groupsNameChanged();
}

void GraphMgr::setModelName(const graph::ModelPtr& model, const QString& name)
{
    m_editMgr->setModelName(model, name.toStdString());
    emit modelNameChanged();
}

void GraphMgr::setGroupRefName(const graph::ModelGroupPtr& group, bool ref)
{
    if (group)
        group->setRefName(ref);
}

void GraphMgr::setAssemblyPartPriority(const graph::ModelPtr& model, int priority)
{
    if (!m_editMgr->setAssemblyPartPriority(model, priority))
        return;
    emit groupsChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    emit modelsImageChanged(m_editMgr->assemblyPartOrder(m_editMgr->getModelGroup(model)));
    emit currentTrayImageChanged();
}

void GraphMgr::assembledModel(const graph::ModelPtrs& models)
{
    m_editMgr->assembledModel(models);
    needCheck();
    emit trayModelChanged();
    emit pickedModelChanged();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
}

void GraphMgr::disAssembledModel(const graph::ModelPtrs& models)
{
    m_editMgr->disAssembledModel(models);
    needCheck();
    emit pickedModelChanged();
    emit modelShownChanged();
    emit trayModelChanged();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
}

void GraphMgr::setPickedModel(graph::ModelPtrs models)
{
    graph::UpdateType update = graph::UpdateType::None;
    if (!m_sceneMgr->pickModels(update, models))
        return;
    emit pickedModelChanged();
    emit sceneUpdated();
}

void GraphMgr::setModelsPicked(const graph::ModelPtrs& models, bool picked)
{
    m_sceneMgr->setModelPicked(models, picked);
    emit pickedModelChanged();
    emit sceneUpdated();
}

void GraphMgr::setModelsShown(const graph::ModelPtrs& models, bool shown)
{
    m_sceneMgr->setModelShown(models, shown);
    emit modelShownChanged();
    emit sceneUpdated();
}

void GraphMgr::setModelsShownByUser(graph::ModelPtrs models, bool shown)
{
    if (models.empty())
        return;
    const graph::ModelPtrs all = m_sceneMgr->getAllModels();
    const std::unordered_set<graph::ModelPtr> present(all.begin(), all.end());
    models.erase(std::remove_if(models.begin(), models.end(),
                                [&](const graph::ModelPtr& m) { return !m || !present.count(m); }),
                 models.end());
    if (models.empty())
        return;
    emit manualModelVisibilityRequested();
    m_sceneMgr->setModelShown(models, shown);
    emit modelShownChanged();
    emit sceneUpdated();
}

graph::ModelGroupPtr GraphMgr::getParentGroup(const graph::ModelGroupPtr& group)
{
    return m_editMgr->getParentGroup(group);
}

void GraphMgr::getGroupModels(const graph::ModelGroupPtr& group, graph::ModelPtrs& out)
{
    out = m_editMgr->groupGetModels(group);
}

graph::ModelPtrs GraphMgr::assemblyPartOrder(const graph::ModelGroupPtr& group)
{
    return m_editMgr->assemblyPartOrder(group);
}

QString GraphMgr::getGroupName(const graph::ModelGroupPtr& group)
{
    return QString::fromStdString(m_editMgr->groupGetName(group));
}

int GraphMgr::getModelLevel(const graph::ModelPtr& model) { return m_editMgr->getModelLevel(model); }
int GraphMgr::getGroupLevel(const graph::ModelGroupPtr& group) { return m_editMgr->getGroupLevel(group); }

void GraphMgr::getModelGroup(const graph::ModelPtr& model, graph::ModelGroupPtr& out)
{
    out = m_editMgr->getModelGroup(model);
}

graph::ModelAssembledAttr GraphMgr::modelAssembledAttr(const graph::ModelPtr& model)
{
    return m_editMgr->modelAssembledAttr(model);
}

bool GraphMgr::pickedModelsGroupState(bool plainGrouping) { return m_editMgr->pickedModelsGroupState(plainGrouping); }
int GraphMgr::getGroupState(const graph::ModelPtrs& models) { return m_editMgr->getGroupState(models); }

void GraphMgr::getAssembleAttrModels(std::vector<graph::ModelPtrs>& out, const graph::ModelPtrs& models)
{
    m_editMgr->getAssembleAttrModels(out, models);
}

// --- colours and effects -----------------------------------------------------------------------------

void GraphMgr::setPickedModelColor(const graph::Color& colour, unsigned index)
{
    m_editMgr->setPickedModelColor(colour, index, false);
    emit modelAppearanceChanged();
    emit currentTrayImageChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::setModelsColorMode(const graph::ModelPtrs& models, const std::vector<graph::ColorMode>& modes,
                                  bool flag)
{
    m_sceneMgr->setModelsColorMode(models, modes, flag);
    emit modelsImageChanged(models);
    emit projStateUpdated();
    emit sceneUpdated();
}

graph::ColorMode GraphMgr::getModelColorMode(const graph::ModelPtr& model)
{
    return m_sceneMgr->getModelColorMode(model);
}

graph::ColorMode GraphMgr::getModelSrcColorMode(const graph::ModelPtr& model)
{
    return m_sceneMgr->getModelSrcColorMode(model);
}

void GraphMgr::setPickedModelBGColorIndex(unsigned index)
{
    m_sceneMgr->setPickedModelBGColorIndex(index);
    emit projStateUpdated();
    emit sceneUpdated();
}

unsigned GraphMgr::getPickedModelBGColorIndex(bool& same) { return m_sceneMgr->getPickedModelBGColorIndex(same); }

void GraphMgr::setPickedModelInfillColorIndex(unsigned index)
{
    m_sceneMgr->setPickedModelInfillColorIndex(index);
    emit projStateUpdated();
    emit sceneUpdated();
}

unsigned GraphMgr::getPickedModelInfillColorIndex(bool& same)
{
    return m_sceneMgr->getPickedModelInfillColorIndex(same);
}

void GraphMgr::setOverrideTex(const graph::ModelPtrs& models, bool on) { m_sceneMgr->setOverrideTex(models, on); }
bool GraphMgr::isOverrideTex(const graph::ModelPtr& model) { return m_sceneMgr->isOverrideTex(model); }

bool GraphMgr::isPureTransparentEffect(const graph::ModelPtr& model)
{
    return model && m_sceneMgr->isPureTransparentEffect(model);
}

void GraphMgr::setPureTransparentEffect(const graph::ModelPtrs& models, bool on, bool clearOverride)
{
    if (models.empty())
        return;
    m_sceneMgr->setPureTransparentEffect(models, on);
    if (!on && clearOverride)
        m_sceneMgr->setOverrideTex(models, false);
    emit modelAppearanceChanged();
    emit modelsImageChanged(models);
    emit currentTrayImageChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::setPickedModelSemiTransparentEffect(bool on)
{
    const graph::ModelPtrs picked = m_sceneMgr->getPickedModel();
    if (picked.empty())
        return;
    m_sceneMgr->setModelsSemiTransparentEffect(picked, on, ConfigMgr::semiTransparentOpacity());
    emit modelAppearanceChanged();
    emit modelsImageChanged(picked);
    emit currentTrayImageChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::setModelsHighlightWrap(const graph::ModelPtrs& models, bool on, float value)
{
    m_sceneMgr->setModelsHighlightWrap(models, on, value);
    emit projStateUpdated();
    emit sceneUpdated();
}

bool GraphMgr::modelsUseTransparentMaterial(const graph::ModelPtrs& models)
{
    return m_sceneMgr->modelsUseTransparentMaterial(models);
}

bool GraphMgr::getHighlightWrapValue(float& value) { return m_sceneMgr->getHighlightWrapValue(value); }

bool GraphMgr::getModelHighlightWrapValue(float& value, const graph::ModelPtr& model)
{
    return m_sceneMgr->getModelHighlightWrapValue(value, model);
}

int GraphMgr::highlightWrap(const graph::ModelPtrs& models) { return m_sceneMgr->highlightWrap(models); }

// --- packing region, new project, selection edits, undo ---------------------------------------------------

void GraphMgr::initPackingRegionStatus()
{
    m_sceneMgr->setPackingRegionType(graph::PackingNozzleCnt::None, false);
    emit emitGetCustomPackingSize(bramesh::AABB::zero);
    UiStateMgr::inst().setModelEditMode(EditMove, this);
    emit packingRegionChanged();
}

void GraphMgr::setPackingRegionOfScene(const bramesh::AABB& box)
{
    m_sceneMgr->setPackingRegionOfScene(box);
    emit sceneUpdated();
}

void GraphMgr::clearValidPackingRegion()
{
    m_sceneMgr->clearValidPackingRegion();
    emit sceneUpdated();
}

void GraphMgr::newProj()
{
    m_projectMgr->clearProject();
    m_projectMgr->newProject();
    initPackingRegionStatus();
    emit projectReplaced();
    emit modelCountChanged(0);
    emit pickedModelChanged();
    emit projStateUpdated();
    emit projNewChanged();
    m_projectMgr->setDirty(false);
    emit projStateUpdated();
    emit sceneUpdated();
    emit trayImageChanged();
}

void GraphMgr::pickAll()
{
    graph::UpdateType update = graph::UpdateType::None;
    m_sceneMgr->pickAll(update);
    if (update == graph::UpdateType::Redraw)
        emit pickedModelChanged();
    if (update != graph::UpdateType::None)
        emit sceneUpdated();
}

void GraphMgr::undoEdit()
{
    const int before = m_sceneMgr->getModelCount();
    if (!m_editMgr->undo())
        return;
    needCheck();
    emit projLoaded();
    const int after = m_sceneMgr->getModelCount();
    if (after != before)
        emit modelCountChanged(after);
    emit pickedModelChanged();
    emit projStateUpdated();
    emit trayCntChanged();
    emit trayModelChanged();
    emit modelsContourChanged(m_sceneMgr->getModels());
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::redoEdit()
{
    const int before = m_sceneMgr->getModelCount();
    if (!m_editMgr->redo())
        return;
    needCheck();
    emit projLoaded();
    const int after = m_sceneMgr->getModelCount();
    if (after != before)
        emit modelCountChanged(after);
    emit pickedModelChanged();
    emit projStateUpdated();
    emit trayCntChanged();
    emit trayModelChanged();
    emit modelsContourChanged(m_sceneMgr->getModels());
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::centerPickedModel()
{
    if (!m_editMgr->centerPickedModel())
        return;
    needCheck();
    emit pickedModelMoved();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::deletePickedModel()
{
    if (!m_editMgr->deletePickedModel())
        return;
    needCheck();
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit pickedModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

int GraphMgr::duplicatePickedModel(bool keepGroup)
{
    graph::ModelList copies;
    const int code = m_editMgr->duplicatePickedModel(copies, keepGroup);
    if (code != 0)
        return code;
    needCheck();
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit projStateUpdated();
    emit modelsContourChanged(copies);
    emit sceneUpdated();
    emit currentTrayImageChanged();
    return code;
}

void GraphMgr::maximizePickedModel(bool uniform)
{
    if (!m_editMgr->maximizePickedModel(uniform, 0.1f, ConfigMgr::getSupportBoundary()))
        return;
    needCheck();
    emit pickedModelScaled();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::moveModelsToBase(const graph::ModelPtrs& models)
{
    if (!m_editMgr->platformPickedModel(models))
        return;
    needCheck();
    emit pickedModelMoved();
    emit projStateUpdated();
    emit sceneUpdated();
    emit modelsImageChanged(models);
}

void GraphMgr::resetPickedModelPos()
{
    if (!m_editMgr->resetPickedModelPosition())
        return;
    needCheck();
    emit pickedModelMoved();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::resetPickedModelRotation()
{
    if (!m_editMgr->resetPickedModelRotation())
        return;
    needCheck();
    emit pickedModelRotated();
    emit pickedModelScaled();
    emit projStateUpdated();
    emit pickedModelContourChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

void GraphMgr::resetPickedModelSize()
{
    if (!m_editMgr->resetPickedModelScale())
        return;
    needCheck();
    emit pickedModelScaled();
    emit projStateUpdated();
    emit sceneUpdated();
    emit currentTrayImageChanged();
}

// --- collision, platform, model state ----------------------------------------------------------------------

void GraphMgr::collisionModelInfos(std::vector<graph::CollisionInfo>& infos)
{
    m_sceneMgr->collisionModelInfos(infos, ConfigMgr::getSupportBoundary());
}

void GraphMgr::collisionCheck(std::vector<graph::CollisionInfo>& infos)
{
    m_sceneMgr->collisionCheck(infos, 0.0f);
}

void GraphMgr::applyModelCollision(const CollisionResult& result) { m_sceneMgr->setModelCollision(result); }

void GraphMgr::notifyModelCollision(const CollisionResult& result)
{
    emit collisionCheckEnd(result);
    emit sceneUpdated();
}

void GraphMgr::setViewPlatform(bool visible)
{
    m_sceneMgr->setViewPlatform(visible);
    emit sceneUpdated();
}

// The scene keeps the contours of dragged models itself; nothing to forward.
void GraphMgr::updateModelsContour(const graph::ModelPtrs&, float, bool) {}

void GraphMgr::restoreModelState(bool pickedOnly)
{
    if (!m_editMgr->restoreModelState(pickedOnly))
        return;
    needCheck();
    emit pickedModelRotated();
    emit projStateUpdated();
    emit sceneUpdated();
}

// --- mesh check and repair ------------------------------------------------------------------------------------

void GraphMgr::setFixModelMode(graph::FixMode mode)
{
    m_sceneMgr->setFixModelMode(mode);
    emit sceneUpdated();
}

graph::FixMode GraphMgr::getFixModelMode() { return m_sceneMgr->getFixModelMode(); }


// --- model files, slicing and estimates ------------------------------------------------------------------------

namespace {

// Asks whether a model that looks too small was drawn in metres or inches.
class SmallModelDlg : public BrtBaseDlg
{
public:
    SmallModelDlg(QWidget* parent, const QString& path)
        : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
    {
        setObjectName(QStringLiteral("smallColorModelDialog"));
        setWindowTitle(QStringLiteral("Object is too small"));
        setFixedWidth(400);

        QPixmap icon(56, 56);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor orange(QStringLiteral("#ff981f"));
            p.setPen(QPen(orange, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p.drawEllipse(QRect(2, 2, 52, 52));
            p.setPen(QPen(orange, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(28, 15, 28, 32);
            p.drawPoint(28, 40);
        }
        m_icon.setPixmap(icon);

        m_message.setObjectName(QStringLiteral("smallColorModelMessage"));
        m_message.setTextFormat(Qt::PlainText);
        m_message.setWordWrap(true);
        m_message.setAlignment(Qt::AlignCenter);
        m_message.setText(QStringLiteral("The object in file %1 appears to be defined in meters or inches. Tessaro uses "
                                         "millimeters internally. Scale proportionally so the longest side is 30 mm? "
                                         "Otherwise, printing may suffer from color distortion, loss of detail, or "
                                         "model detachment.")
                              .arg(QFileInfo(path).fileName()));

        m_no.setObjectName(QStringLiteral("smallColorModelNo"));
        m_no.setText(QStringLiteral("No"));
        m_no.setDefault(true);
        m_no.setStyleSheet(QStringLiteral("QPushButton{background:white;color:#333;border:1px solid #ddd;border-radius:"
                                          "4px;padding:5px 12px;min-height:24px;}QPushButton:hover{background:#f5f5f5;}"
                                          "QPushButton:focus{border-color:#00a0e9;}"));
        m_yes.setObjectName(QStringLiteral("smallColorModelYes"));
        m_yes.setText(QStringLiteral("Yes"));
        m_yes.setAutoDefault(false);

        auto* row = new QHBoxLayout();
        row->setSpacing(20);
        row->addStretch();
        row->addWidget(&m_no);
        row->addWidget(&m_yes);
        row->addStretch();
        mainLayout()->setContentsMargins(40, 18, 40, 20);
        mainLayout()->setSpacing(10);
        mainLayout()->addWidget(&m_icon, 0, Qt::AlignHCenter);
        mainLayout()->addWidget(&m_message);
        mainLayout()->addLayout(row);

        connect(&m_yes, &QPushButton::clicked, this, [this] {
            track(ModelCheckEvent::ObjectSmallWindowTrue);
            accept();
        });
        connect(&m_no, &QPushButton::clicked, this, [this] {
            track(ModelCheckEvent::ObjectSmallWindowFalse);
            reject();
        });

        ensurePolished();
        adjustSize();
        m_message.setMinimumHeight(m_message.heightForWidth(m_message.width()));
        adjustSize();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        BrtBaseDlg::showEvent(event);
        if (!m_shown) {
            m_shown = true;
            track(ModelCheckEvent::ObjectSmallWindow);
        }
    }

private:
    static void track(ModelCheckEvent event)
    {
        if (auto* tracker = EventTracker::instance())
            tracker->track(event);
    }

    QLabel m_icon;
    QLabel m_message;
    QPushButton m_no;
    PellPushButton m_yes;
    bool m_shown = false;
};

bool askScaleUpHere(const QString& path)
{
    SmallModelDlg dialog(QApplication::activeWindow(), path);
    return dialog.exec() == QDialog::Accepted;
}

// The loading worker waits while the user answers on the application thread.
bool askScaleUp(const QString& path)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return askScaleUpHere(path);
    bool answer = false;
    QMetaObject::invokeMethod(app, [&answer, path] { answer = askScaleUpHere(path); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace

QStringList GraphMgr::getModelExtList() { return m_modelMgr->getSupprotedMeshExt(); }
QStringList GraphMgr::getSlcExtList() { return m_modelMgr->getSupportedSlcExt(); }
QStringList GraphMgr::getPrmExtList() { return m_modelMgr->getSupprotedPrmExt(); }
QStringList GraphMgr::getProjExtList() { return m_projectMgr->getSupprotedProjectExt(); }

int GraphMgr::loadModel(const QString& path, graph::ModelPtrs& models, bool autoLayout, bool batch,
                        graph::ProgressCallback progress, void* user)
{
    bool hasError = false;
    const int code = m_modelMgr->loadModel(models, hasError, path, progress, user, 0, 100, &askScaleUp);
    if (batch || code != 0)
        return code;
    emit _modelLoaded(models, autoLayout, path);
    emit trayImageChanged();
    return code;
}

std::vector<graph::LoadNote> GraphMgr::lastLoadNotes() const
{
    return m_modelMgr->lastLoadNotes();
}

void GraphMgr::loadModelsDone(const QStringList& paths, const std::vector<graph::ModelPtrs>& lists, bool autoLayout)
{
    emit _modelsLoaded(lists, autoLayout, paths);
    emit trayImageChanged();
}

void GraphMgr::autoPlatformLoadedModel(const graph::ModelPtrs& models)
{
    emit modelLoaded(models);
}

int GraphMgr::loadProj(const QString& path, graph::ProgressCallback progress, void* user)
{
    graph::ProjectPtr project;
    const int code = m_projectMgr->openProject(project, path, progress, user);
    if (code == 0)
        emit _projectLoaded(project);
    return code;
}

int GraphMgr::loadPrm(const QString& path, graph::ModelPtrs& models, bool autoLayout,
                      graph::ProgressCallback progress, void* user)
{
    const int code = m_modelMgr->loadPrm(models, path, progress, user);
    if (code != 0)
        return code;
    emit _modelLoaded(models, autoLayout, QString());
    return 0;
}

void GraphMgr::onLoadModel(graph::ModelPtrs models, bool autoLayout, QString fileName)
{
    m_editMgr->addModel(models, false);
    if (!fileName.isEmpty())
        emit _assembledModelLoaded(models, fileName);
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit projStateUpdated();
    if (autoLayout)
        emit modelLoaded(models);
    emit modelsContourChanged(models);
    emit sceneUpdated();
    needCheck();
}

void GraphMgr::onLoadModels(std::vector<graph::ModelPtrs> lists, bool autoLayout, QStringList fileNames)
{
    graph::ModelPtrs all;
    for (const graph::ModelPtrs& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    m_editMgr->addModel(all, false);
    if (!fileNames.isEmpty())
        emit _assembledModelsLoaded(lists, fileNames);
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit projStateUpdated();
    if (autoLayout) {
        for (const graph::ModelPtrs& list : lists)
            emit modelLoaded(list);
    }
    emit modelsContourChanged(all);
    emit sceneUpdated();
    needCheck();
}

void GraphMgr::onLoadProject(graph::ProjectPtr project)
{
    if (!UiStateMgr::inst().setUiMode(UiModeDefault, this))
        return;
    m_projectMgr->clearProject();
    graph::ModelPtrs models;
    m_projectMgr->applyProject(project, models);
    emit projectReplaced();
    emit projLoaded();
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit pickedModelChanged();
    m_projectMgr->setDirty(false);
    emit projStateUpdated();
    emit trayModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    needCheck();
}

// The writers commit through a temporary file, so after a failure the file
// at the path is still the user's earlier one: it stays.
bool GraphMgr::saveModel(const QString& path, graph::ProgressCallback progress, void* user)
{
    const graph::ModelPtrs models = m_sceneMgr->getModels();
    return m_modelMgr->saveMesh(path, models, true, progress, user) == 0;
}

bool GraphMgr::saveProj(const QString& path, const QImage& thumbnail, graph::ProgressCallback progress, void* user)
{
    if (m_projectMgr->saveProject(path, thumbnail, progress, user) != 0)
        return false;
    emit projStateUpdated();
    return true;
}

bool GraphMgr::saveProj(const QImage& thumbnail, graph::ProgressCallback progress, void* user)
{
    if (m_projectMgr->saveProject(thumbnail, progress, user) != 0)
        return false;
    emit projStateUpdated();
    return true;
}

bool GraphMgr::savePrm(const QString& path, graph::ProgressCallback progress, void* user)
{
    return m_modelMgr->savePrm(path, QString(), progress, user) == 0;
}

bool GraphMgr::savePrx(graph::PrxParam& param, graph::ProgressCallback progress, void* user)
{
    return m_modelMgr->saveModelPrx(param, m_sceneMgr->getModels(), progress, user) == 0;
}

namespace {
// Hands the task's stop flag to the manager for one run and takes it back.
class SliceAbortScope
{
public:
    SliceAbortScope(graph::ModelManager& manager, const std::atomic<bool>* flag) : m_manager(manager)
    {
        m_manager.setSliceAbortFlag(flag);
    }
    ~SliceAbortScope() { m_manager.setSliceAbortFlag(nullptr); }
    SliceAbortScope(const SliceAbortScope&) = delete;
    SliceAbortScope& operator=(const SliceAbortScope&) = delete;

private:
    graph::ModelManager& m_manager;
};
} // namespace

int GraphMgr::saveZqx(const graph::PrxParam& param, graph::ProgressCallback progress, void* user,
                      const std::atomic<bool>* abort)
{
    const SliceAbortScope scope(*m_modelMgr, abort);
    return m_modelMgr->saveZqx(param, m_sceneMgr->getModels(), false, progress, user);
}

int GraphMgr::estimateSlice(const graph::PrxParam& param, bool pickedOnly, graph::ProgressCallback progress,
                            void* user, const std::atomic<bool>* abort)
{
    const graph::ModelPtrs models = pickedOnly ? m_sceneMgr->getPickedModel() : m_sceneMgr->getModels();
    const SliceAbortScope scope(*m_modelMgr, abort);
    return m_modelMgr->saveZqx(param, models, false, progress, user);
}

bool GraphMgr::abortSlice() { return m_modelMgr->abortSlice() == 0; }
int GraphMgr::getCurrLayer(int& layer) { return m_modelMgr->getCurrLayer(layer); }
void GraphMgr::clearCurrLayer() { m_modelMgr->clearCurrLayer(); }

int GraphMgr::getEstimateResult(std::vector<std::int64_t>& usage, std::vector<int>& channels,
                                std::vector<int>& intervals)
{
    return m_modelMgr->getEstimateResult(usage, channels, intervals);
}

QString GraphMgr::getProjectName() { return m_projectMgr->getProjectName(); }

QString GraphMgr::getSceneName()
{
    return m_projectMgr->isNew() ? m_modelMgr->getLastModelFile() : m_projectMgr->getProjectName();
}

bool GraphMgr::isProjNew() { return m_projectMgr->isNew(); }

// --- queries answered by the model manager ------------------------------------------------------------------

int GraphMgr::getPickedSlcCnt()
{
    int count = 0;
    for (const graph::ModelPtr& model : m_sceneMgr->getPickedModel()) {
        if (m_modelMgr->getModelType(model) == 1)
            ++count;
    }
    return count;
}

QColor GraphMgr::getModelColor(const graph::ModelPtr& model) { return m_modelMgr->getModelColor(model); }

QString GraphMgr::getModelName(const graph::ModelPtr& model)
{
    return QString::fromStdString(m_modelMgr->getModelName(model));
}

QString GraphMgr::getModelRealName(const graph::ModelPtr& model)
{
    return QString::fromStdString(m_modelMgr->getModelRealName(model));
}

bool GraphMgr::errorModelSize(bool selectedOnly) { return m_modelMgr->errorModelSize(selectedOnly); }
bool GraphMgr::invalidModelSize(bool selectedOnly) { return m_modelMgr->invalidModelSize(selectedOnly); }

void GraphMgr::getModelInfo(const graph::ModelPtr& model, graph::ModelInfo& info, bool withAreas)
{
    m_modelMgr->getModelInfo(model, info, withAreas);
}

// --- mesh check and repair ------------------------------------------------------------------------------------

int GraphMgr::checkModelErrAfterRepair(const graph::ModelPtr& model, int mode, graph::ProgressCallback progress,
                                       void* user)
{
    m_modelMgr->setCheckResult(model, bramesh::meshCheck_t{});
    bramesh::meshCheck_t check{};
    return m_modelMgr->checkModelErr(model, check, mode, false, progress, user);
}

int GraphMgr::delShell(const graph::ModelPtr& model, const std::vector<int>& shells,
                       graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    m_editMgr->clearCurrentCommandStack();
    m_sceneMgr->delShell(model, shells, progress, user);
    const int code = checkModelErrAfterRepair(model, 1, progress, user);
    emit sceneUpdated();
    return code;
}

int GraphMgr::checkModelsErr(const graph::ModelPtrs& models, graph::ProgressCallback progress, void* user)
{
    const int code = m_modelMgr->checkModelsErr(models, progress, user);
    emit modelErrChanged();
    emit modelShownChanged();
    return code;
}

int GraphMgr::checkModelErr(const graph::ModelPtr& model, bramesh::meshCheck_t& check,
                            graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    const int code = m_modelMgr->checkModelErr(model, check, 0, false, progress, user);
    emit modelErrChanged();
    emit modelShownChanged();
    return code;
}

int GraphMgr::repairModelAuto(graph::ModelPtr model, graph::ProgressCallback progress, void* user,
                              const graph::RepairOptions& options)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    const int code =
        m_modelMgr->repairModelAuto(model, bramesh::HOLEFIX_MOD(0), 0.0f, done, progress, user, options);
    if (code != 0)
        return code;
    if (m_editMgr->isMeshModel(model)) {
        m_modelMgr->updateMeshDisplay(model);
        m_editMgr->clearCurrentCommandStack();
        emit modelShownChanged();
        emit sceneUpdated();
    }
    m_projectMgr->setDirty(true);
    emit projStateUpdated();
    needCheck();
    emit modelErrChanged();
    emit trayModelChanged();
    emit projStateUpdated();
    return 0;
}

namespace {

struct RepairProgress
{
    std::uint64_t finished = 0;
    std::uint64_t count = 0;
    graph::ProgressCallback callback = nullptr;
    void* user = nullptr;
};

void mapRepairProgress(int percent, void* user)
{
    auto* p = static_cast<RepairProgress*>(user);
    if (p->callback && p->count > 0)
        p->callback(int((p->finished * 100 + std::uint64_t(std::max(percent, 0))) / p->count), p->user);
}

} // namespace

int GraphMgr::repairModelsAuto(const graph::ModelPtrs& models, graph::ProgressCallback progress, void* user,
                               const graph::RepairOptions& options)
{
    if (models.empty())
        return 1;
    RepairProgress record{0, models.size(), progress, user};
    for (const graph::ModelPtr& model : models) {
        if (options.cancelFlag && options.cancelFlag->load())
            return 1001;
        const int code = repairModelAuto(model, &mapRepairProgress, &record, options);
        if (code != 0)
            return code;
        ++record.finished;
    }
    return 0;
}

bool GraphMgr::hasPendingRepair(const graph::ModelPtr& model) const { return m_modelMgr->hasPendingRepair(model); }

bool GraphMgr::showRepairBefore(const graph::ModelPtrs& models, bool before)
{
    if (models.empty())
        return false;
    bool changed = false;
    for (const graph::ModelPtr& model : models) {
        if (m_modelMgr->showRepairBefore(model, before)) {
            m_modelMgr->updateMeshDisplay(model);
            changed = true;
        }
    }
    if (!changed)
        return false;
    needCheck();
    emit modelErrChanged();
    emit trayModelChanged();
    emit sceneUpdated();
    emit currentTrayImageChanged();
    emit projStateUpdated();
    return true;
}

void GraphMgr::prepareRepairPreview(const graph::ModelPtrs& models) { m_sceneMgr->prepareAssemblyPreview(models); }

bool GraphMgr::finishRepairReview(const graph::ModelPtrs& models, bool keep)
{
    QElapsedTimer clock;
    clock.start();
    bool changed = false;
    for (const graph::ModelPtr& model : models) {
        // The side kept may be the one not on view (restoring, or keeping
        // while the state before repair is compared): the display follows.
        if (m_modelMgr->finishRepairReview(model, keep)) {
            m_modelMgr->updateMeshDisplay(model);
            changed = true;
        }
    }
    if (changed) {
        m_editMgr->clearCurrentCommandStack();
        m_projectMgr->setDirty(true);
        emit projStateUpdated();
        needCheck();
        emit modelErrChanged();
        emit trayModelChanged();
        emit sceneUpdated();
        emit currentTrayImageChanged();
        emit projStateUpdated();
    }
    qInfo().noquote() << "[RepairReview] finish keep" << (keep ? "true" : "false") << "elapsed_ms"
                      << clock.elapsed();
    return changed;
}

int GraphMgr::repairVDB(const graph::ModelPtrs& models, const QString& folder, graph::ProgressCallback progress,
                        void* user)
{
    return m_modelMgr->repairVDB(models, folder, progress, user);
}

void GraphMgr::getVdbCheckResult(const graph::ModelPtr& model, graph::VdbDiagnoseResult& result)
{
    result = m_modelMgr->getVdbCheckResult(model);
}

int GraphMgr::updateMeshData(graph::ModelPtrs& models, graph::ProgressCallback progress, void* user)
{
    const int code = m_modelMgr->updateMeshData(models, progress, user);
    m_editMgr->clearCurrentCommandStack();
    emit modelNameChanged();
    emit modelErrChanged();
    emit sceneUpdated();
    return code;
}

int GraphMgr::repairShells(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairShells(model, done, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::repairAllAnti(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairAllAnti(model, done, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::repairStitch(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairStitch(model, done, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::repairAllHole(const graph::ModelPtr& model, bramesh::HOLEFIX_MOD method,
                            graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairAllHole(model, method, done, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::repairIntersectFace(const graph::ModelPtr& model, bool removeAll, graph::ProgressCallback progress,
                                  void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairIntersectFace(model, done, removeAll, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::convertShellsToParts(graph::ModelPtr model, const std::vector<int>& shells,
                                   graph::ProgressCallback progress, void* user)
{
    graph::ModelPtrs parts;
    int code = m_modelMgr->shellsToParts(parts, model, shells, progress, user);
    if (parts.empty()) {
        if (progress)
            progress(100, user);
        return code;
    }
    for (const graph::ModelPtr& part : parts)
        m_modelMgr->isMeshError(part);
    m_editMgr->addModel(parts, false);
    code = checkModelErrAfterRepair(model, 1, progress, user);
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit projStateUpdated();
    emit sceneUpdated();
    emit currentTrayImageChanged();
    if (progress)
        progress(100, user);
    return code;
}
