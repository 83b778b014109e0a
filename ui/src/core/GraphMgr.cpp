/*
 * Gives the user interface one object through which to query and change the scene, and turns
 * changes into Qt signals. The constructor obtains five managers from a factory, configures the
 * scene and its colours, then hooks up the sources that other parts of the interface read. Most
 * methods after that forward to one manager, and those that alter something visible also emit,
 * either directly or through notify. Collision checking is shared with CollisionCheck, which takes
 * its snapshots, runs the test and applies the results through methods of this class.
 */
#include "core/GraphMgr.h"
#include "core/GraphMgr_p.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "core/CollisionCheck.h"
#include "core/FacadeSources.h"
#include "core/ModelColorSource.h"
#include "core/UiStateMgr.h"

#include <graph/BaseFrame.h>
#include <graph/CollisionInfo.h>
#include <graph/DefectOverlay.h>
#include <graph/EditManager.h>
#include <graph/GraphFactory.h>
#include <graph/MaterialManager.h>
#include <graph/MeshModel.h>
#include <graph/ModelManager.h>
#include <graph/SliceInfo.h>
#include <graph/ProjectManager.h>
#include <graph/SceneManager.h>
#include <graph/Tray.h>

#include <QDir>

#include <algorithm>

using GraphMgrInternal::Change;
using GraphMgrInternal::notify;
namespace {

// Used when no other factory was installed. The wrapped factory is a member, so it lives as long
// as the facade holds this object.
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

// Returns a reference to the pointer itself, so callers can assign to it. It is null until
// installFactory runs, and null again once a facade has taken the factory over.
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
        // With nothing picked the answer is an invalid QColor, which callers can tell from a real
        // colour with isValid(). With several models picked, the first in the list decides.
        return picked.empty() ? QColor() : m_facade.getModelColor(picked.front());
    }
    void setDefaultModelColor(const QColor& colour) override { m_facade.setDefaultModelColor(colour); }

private:
    GraphMgr& m_facade;
};

} // namespace

namespace GraphMgrInternal {

// Carries out the changes in the order listed, so directly connected slots finish with one change
// before the next is announced. The models argument matters only to ModelsContour and ModelsImage.
// Check may emit too: on the GUI thread with fewer than two models, needCheck answers at once, so
// collisionCheckEnd and sceneUpdated go out before the rest of the list.
void notify(GraphMgr& facade, std::initializer_list<Change> changes, const graph::ModelPtrs& models)
{
    for (const Change change : changes) {
        switch (change) {
        case Change::Check: CollisionCheck::inst().needCheck(); break;
        case Change::SceneUpdated: emit facade.sceneUpdated(); break;
        case Change::ProjState: emit facade.projStateUpdated(); break;
        case Change::ProjLoaded: emit facade.projLoaded(); break;
        case Change::ProjectReplaced: emit facade.projectReplaced(); break;
        case Change::ProjNew: emit facade.projNewChanged(); break;
        case Change::ModelCount: emit facade.modelCountChanged(facade.getModelCnt()); break;
        case Change::PickedModel: emit facade.pickedModelChanged(); break;
        case Change::PickedMoved: emit facade.pickedModelMoved(); break;
        case Change::PickedRotated: emit facade.pickedModelRotated(); break;
        case Change::PickedScaled: emit facade.pickedModelScaled(); break;
        case Change::PickedContour: emit facade.pickedModelContourChanged(); break;
        case Change::ModelsContour: emit facade.modelsContourChanged(models); break;
        // Fetches the list itself and ignores the models argument, so callers may leave that
        // empty.
        case Change::AllModelsContour: {
            graph::ModelPtrs all;
            facade.getModelList(all);
            emit facade.modelsContourChanged(all);
            break;
        }
        case Change::ModelsImage: emit facade.modelsImageChanged(models); break;
        case Change::Groups: emit facade.groupsChanged(); break;
        case Change::ModelShown: emit facade.modelShownChanged(); break;
        case Change::ModelName: emit facade.modelNameChanged(); break;
        case Change::ModelErr: emit facade.modelErrChanged(); break;
        case Change::ModelAppearance: emit facade.modelAppearanceChanged(); break;
        case Change::CurrentTray: emit facade.currentTrayChanged(); break;
        case Change::TrayCnt: emit facade.trayCntChanged(); break;
        case Change::TrayModel: emit facade.trayModelChanged(); break;
        case Change::CurrentTrayImage: emit facade.currentTrayImageChanged(); break;
        case Change::TrayImage: emit facade.trayImageChanged(); break;
        case Change::Snap: emit facade.snapChanged(); break;
        case Change::PackingRegion: emit facade.packingRegionChanged(); break;
        }
    }
}

} // namespace GraphMgrInternal

// Takes ownership, and deletes a factory still waiting from an earlier call. It has to run before
// the facade is constructed, because the constructor looks at the installed factory just once.
void GraphMgr::installFactory(Factory* factory)
{
    delete installedFactory();
    installedFactory() = factory;
}

GraphMgr::GraphMgr()
{
    // Queued connections copy their arguments through Qt's meta-type system, so the types are
    // registered before any worker thread can emit a signal that carries them.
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

    // Ownership moves to m_factory, and the slot is then cleared. Without the clearing, a later
    // installFactory would delete the object that m_factory still holds.
    m_factory.reset(installedFactory() ? installedFactory() : new DefaultFactory());
    installedFactory() = nullptr;
    m_sceneMgr = m_factory->createSceneManager();
    m_materialMgr = m_factory->createMaterialManager();
    m_modelMgr = m_factory->createModelManager();
    m_projectMgr = m_factory->createProjectManager();
    m_editMgr = m_factory->createEditManager();

    // The scene starts with the dimensions and channel data of the MachineNotConnected entry.
    const DatMachine& machine = DataMgr::machine(MachineNotConnected);
    const QString pinPath = QDir(PathMgr::inst().modelDir).filePath(QStringLiteral("drawingpin.stl"));
    m_sceneMgr->initialize(graph::MachineType::Standard, machine.sizeX, machine.sizeY, machine.sizeZ,
                           GraphMgrInternal::defaultZones(), machine.channelWidth, machine.lastChannelWidth,
                           machine.channelCnt, pinPath);
    m_sceneMgr->setFrameFastAreaWidth(machine.fastAreaWidth);
    m_sceneMgr->setSlcPrecision(ConfigMgr::general().slcPrecision);

    using T = graph::ModelColorType;
    m_materialMgr->setPlatformModelColor(0.83f, 0.84f, 0.88f, 1.0f);
    // The configured colour may be empty or unreadable, and both cases end in the same fallback.
    // Its text is in #AARRGGBB form: ff is full alpha, and 70, 30, a0 are 112, 48 and 160, which
    // reach the material manager as about 0.44, 0.19, 0.63 and 1.0.
    QString named = ConfigMgr::general().defaultColor;
    QColor defaultColour(named.isEmpty() ? QStringLiteral("#ff7030a0") : named);
    if (!defaultColour.isValid())
        defaultColour = QColor(QStringLiteral("#ff7030a0"));
    m_materialMgr->setModelColor(T::Normal, float(defaultColour.redF()), float(defaultColour.greenF()),
                                 float(defaultColour.blueF()), float(defaultColour.alphaF()));
    // The category colours come from a fixed base inside that method, so the configured default
    // colour does not influence them.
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
    // These four colours repeat the ones set for T::Defective above, state by state. To keep the
    // two sets alike, change them together.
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

// May be called from any thread. Each call outdates the checks requested before it, so a burst of
// calls ends with only the newest result applied.
void GraphMgr::needCheck()
{
    CollisionCheck::inst().needCheck();
}

// Hands the scene the current boundary from ConfigMgr. The platform tests and the collision
// snapshot further down read the boundary afresh on each call and do not rely on this one.
void GraphMgr::refreshSupportOffsets()
{
    m_sceneMgr->updateSupportOffsets(ConfigMgr::getSupportBoundary());
}

// --- core --------------------------------------------------------------------------------

void GraphMgr::uninitialize()
{
    m_editMgr->uninitialize();
    // Waits at most one second for the worker. The stop is final: CollisionCheck ignores every
    // later needCheck.
    CollisionCheck::inst().exit(1000);
}

bool GraphMgr::isDirty()
{
    return m_projectMgr->isDirty();
}

// Emits even when the flag already had this value, so listeners must cope with repeated notices.
void GraphMgr::setDirty(bool dirty)
{
    m_projectMgr->setDirty(dirty);
    emit projStateUpdated();
}

// Fills the colour table for each material, colour type and state by varying only the lightness of
// one base colour; hue and saturation stay fixed. The base #7030a0 has lightness 104. For type 1
// in state 3 that gives 104 * 1.5 + 20 = 176.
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
                // Each colour type is 20 lighter than the one before, except that type 2 of
                // material 0 gets no offset and so equals type 0. In state 0 it stays at 104,
                // where other materials get 144.
                if (!(k == 0 && t == 2))
                    light += 20.0f * float(t);
                // QColor::fromHsl accepts lightness only up to 255 and returns an invalid colour
                // beyond that, so larger sums are capped.
                const int lightness = std::min(255, int(light));
                m_materialMgr->setModelColor_Category(graph::ModelColorType(t), graph::ModelColorState(st), k,
                                                      QColor::fromHsl(h, s, lightness, a).toRgb());
            }
        }
    }
}

// Changes only the Normal type in its plain state. Nothing is written to the configuration and no
// signal is emitted, and the constructor's fallback for invalid colours does not apply here.
void GraphMgr::setDefaultModelColor(const QColor& colour)
{
    m_materialMgr->setModelColor(graph::ModelColorType::Normal, float(colour.redF()), float(colour.greenF()),
                                 float(colour.blueF()), float(colour.alphaF()));
}

// --- scene queries -----------------------------------------------------------------------------

int GraphMgr::getModelCnt() { return m_sceneMgr->getModelCount(); }
int GraphMgr::getAllModelCnt() { return m_sceneMgr->getAllModelCount(); }
// This getter and the three after it replace the contents of the caller's list; they do not
// append.
void GraphMgr::getModelList(graph::ModelPtrs& out) { out = m_sceneMgr->getModels(); }
void GraphMgr::getAllModelList(graph::ModelPtrs& out) { out = m_sceneMgr->getAllModels(); }
void GraphMgr::getPickedModelList(graph::ModelPtrs& out) { out = m_sceneMgr->getPickedModel(); }
void GraphMgr::getAllPickedModelList(graph::ModelPtrs& out) { out = m_sceneMgr->getAllPickedModel(); }
// The count comes from the edit manager, while the picked lists above come from the scene manager.
int GraphMgr::getPickedModelCnt() { return int(m_editMgr->getPickedModelCount()); }
void GraphMgr::getPickedModelPos(float& x, float& y, float& z) { m_editMgr->getPickedModelPosition(x, y, z); }
void GraphMgr::getPickedModelSize(float& x, float& y, float& z) { m_editMgr->getPickedModelSize(x, y, z); }
bool GraphMgr::isGroupModelPicked() { return m_sceneMgr->pickedGroupModel(); }
// A null model counts as not picked, and the scene is not asked.
bool GraphMgr::isModelPicked(const graph::ModelPtr& model) { return model && m_sceneMgr->isModelPicked(model); }
bool GraphMgr::isModelShown(const graph::ModelPtr& model) { return model && m_sceneMgr->isModelShown(model); }
bool GraphMgr::hasModelHide() { return m_sceneMgr->hasModelHide(); }
bool GraphMgr::hasSlc() { return m_sceneMgr->hasSlcModel(); }
bool GraphMgr::isMeshModel(const graph::ModelPtr& model) { return m_editMgr->isMeshModel(model); }

void GraphMgr::getModelAabb(const graph::ModelPtrs& models, float* min, float* max)
{
    // Both min and max must point to at least three floats, in x, y, z order.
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
    // Only the frame test counts here; the value of centred is dropped.
    return m_sceneMgr->isModelInFrame(centred, models, boundary);
}

bool GraphMgr::isModelOutofViewport(const graph::ModelPtrs& models) { return m_sceneMgr->isModelOutOfViewport(models); }

bool GraphMgr::isModelListInPlatformOrCenter(const graph::ModelPtrs& models)
{
    bool centred = true;
    const bool inFrame = m_sceneMgr->isModelInFrame(centred, models, ConfigMgr::getSupportBoundary());
    // Being either centred or inside the frame is enough to go on, and only failing both ends
    // here. Centred models outside the frame therefore still reach the platform test, which has
    // the last word.
    if (!centred && !inFrame)
        return false;
    return m_sceneMgr->isModelOnPlatform(models);
}

// --- collision, platform, model state ----------------------------------------------------------------------

void GraphMgr::collisionModelInfos(std::vector<graph::CollisionInfo>& infos)
{
    // CollisionCheck calls this before a check and again before applying its result, and compares
    // the two lists by index. An unchanged scene must therefore yield its records in the same
    // order, or the result is discarded and the check requested again.
    m_sceneMgr->collisionModelInfos(infos, ConfigMgr::getSupportBoundary());
}

// Called on CollisionCheck's worker thread with a copy of the records; the caller reads the
// outcome from their collides fields afterwards. The stopped callback locks CollisionCheck's
// mutex, so it must not be invoked with that mutex held.
void GraphMgr::collisionCheck(std::vector<graph::CollisionInfo>& infos, const std::function<bool()>& stopped)
{
    // An empty std::function throws when called, so without a callback the overload that takes
    // none is used.
    if (stopped)
        m_sceneMgr->collisionCheck(infos, 0.0f, stopped);
    else
        m_sceneMgr->collisionCheck(infos, 0.0f);
}

// CollisionCheck calls this while holding its mutex, which is not recursive. Anything here that
// led back to needCheck or dropResults on the same thread would deadlock, which is why the signals
// are left to notifyModelCollision.
void GraphMgr::applyModelCollision(const CollisionResult& result) { m_sceneMgr->setModelCollision(result); }

void GraphMgr::notifyModelCollision(const CollisionResult& result)
{
    // CollisionCheck has released its mutex by now, so slots on these signals may request a new
    // check.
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
    // When the edit manager returns false, no check is requested and nothing is announced.
    if (!m_editMgr->restoreModelState(pickedOnly))
        return;
    // Check comes first, so a result computed for the old placement is already outdated when the
    // other listeners react.
    notify(*this, {Change::Check, Change::PickedRotated, Change::ProjState, Change::SceneUpdated});
}

#include "moc_GraphMgr.cpp"
