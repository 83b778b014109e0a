/*
 * Carries out the edits on models: moving, laying out, dragging, grouping, colouring, picking and
 * undo. A method hands the request to the edit or scene manager and then sends signals, by emit or
 * through notify() with a list of Change values and, where needed, the models concerned. Two kinds
 * of result are in use, a bool where true means something changed and an int where 0 means
 * success, so each test has to fit its call. Loaded files are centred before they are laid out,
 * while models still waiting for their turn are kept out of the reckoning.
 */
#include "core/GraphMgr.h"
#include "core/GraphMgr_p.h"

#include "back/ConfigMgr.h"
#include "core/CollisionCheck.h"

#include <graph/EditManager.h>
#include <graph/ModelGroup.h>
#include <graph/SceneManager.h>
#include <graph/Tray.h>

#include <algorithm>
#include <unordered_set>

using GraphMgrInternal::Change;
using GraphMgrInternal::notify;
namespace {

// Order counts: {a, b} and {b, a} are different. The size test must come first, since std::equal
// with three iterators reads as many elements from `b` as `a` has and would run past a shorter
// one.
bool samePointers(const graph::ModelPtrs& a, const graph::ModelPtrs& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

// --- placing, transforming, layout -----------------------------------------------------------------

void GraphMgr::movePickedModel(float dx, float dy, float dz)
{
    // False from the manager means nothing moved, so no signal goes out and no collision check is
    // started. The other bool calls tested this way follow the same rule.
    if (!m_editMgr->translatePickedModel(dx, dy, dz))
        return;
    notify(*this, {Change::Check, Change::PickedMoved, Change::ProjState, Change::PickedContour, Change::SceneUpdated,
                   Change::CurrentTrayImage});
}

void GraphMgr::movePickedModel(graph::MoveDirection direction, float distance)
{
    if (!m_editMgr->translatePickedModel(direction, distance))
        return;
    notify(*this, {Change::Check, Change::PickedMoved, Change::ProjState, Change::PickedContour, Change::SceneUpdated,
                   Change::CurrentTrayImage});
}

void GraphMgr::rotatePickedModel(float x, float y, float z, float angle)
{
    if (!m_editMgr->rotatePickedModel(x, y, z, angle))
        return;
    // Scaled is on the list although no scale factor changes: turning a 10 by 20 box by 90 degrees
    // around z gives a bounding box of 20 by 10, so a display of the size has to be refreshed too.
    notify(*this, {Change::Check, Change::PickedMoved, Change::PickedRotated, Change::PickedScaled, Change::ProjState,
                   Change::PickedContour, Change::SceneUpdated, Change::CurrentTrayImage});
}

void GraphMgr::scalePickedModel(float x, float y, float z)
{
    if (!m_editMgr->scalePickedModel(x, y, z))
        return;
    notify(*this, {Change::Check, Change::PickedScaled, Change::ProjState, Change::PickedContour, Change::SceneUpdated,
                   Change::CurrentTrayImage});
}

void GraphMgr::arrayPickedModel(int countX, int countY, int countZ, float gapX, float gapY, float gapZ, bool preview)
{
    graph::ModelList copies;
    // The manager fills `copies` with the new models, which notify() then gets so that the contour
    // change names them and not the originals.
    const int code = m_editMgr->arrayPickedModel(copies, countX, countY, countZ, gapX, gapY, gapZ, preview);
    // A preview ends here even when it succeeded. Its copies are temporary and must not show up as
    // a changed model count or project state.
    if (code != 0 || preview)
        return;
    notify(*this, {Change::Check, Change::ModelCount, Change::ProjState, Change::ModelsContour, Change::SceneUpdated,
                   Change::TrayModel}, copies);
}

void GraphMgr::clearPreviewModel()
{
    // An int result, so 0 is the success case; written like the bool tests around it, the
    // condition would be the wrong way round.
    if (m_editMgr->deletePreviewModel() == 0)
        emit sceneUpdated();
}

void GraphMgr::deleteModelList(const graph::ModelPtrs& models)
{
    // The caller's list still holds the handles after the deletion, which is why it can be passed
    // to notify() below.
    if (!m_editMgr->deleteModel(models))
        return;
    notify(*this, {Change::Check, Change::ModelCount, Change::ProjState, Change::SceneUpdated, Change::ModelsImage},
           models);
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
    notify(*this, {Change::Check, Change::ProjState, Change::TrayImage, Change::ModelsContour, Change::SceneUpdated},
           models);
}

void GraphMgr::putModelInViewport(const graph::ModelPtrs& models)
{
    if (!m_editMgr->putModelInViewport(models))
        return;
    notify(*this, {Change::Check, Change::ProjState, Change::TrayImage, Change::ModelsContour, Change::SceneUpdated},
           models);
}

void GraphMgr::layoutModelList(const graph::ModelPtrs& models)
{
    // Has to come before the layout, so that the manager works with refreshed support offsets.
    refreshSupportOffsets();
    // The models placed now must leave the waiting set first, or the manager would get them both
    // as models to place and as models to disregard. With A, B and C waiting and A given, the call
    // becomes layoutModel({A}, {B, C}).
    for (const graph::ModelPtr& model : models)
        m_unplacedLoad.erase(model);
    if (m_editMgr->layoutModel(models, graph::ModelPtrs(m_unplacedLoad.begin(), m_unplacedLoad.end())) == 0) {
        notify(*this, {Change::Check, Change::ProjState, Change::ModelsContour, Change::SceneUpdated}, models);
    }
    // Outside the condition on purpose: in placeLoadedModelList the models may have been centred
    // just before, and centerAndPlatformModelList does not announce the tray picture. Even a
    // failed layout can thus leave an outdated picture.
    emit trayImageChanged();
}

// Recognises the closing list of a load that repeats models already placed one by one. For the
// lists {A}, {B} and {A, B}, the first two have a single model and answer false; for the third
// both models are in `placed`, so the frame test decides.
bool GraphMgr::keepsFilePlacement(const graph::ModelPtrs& models, const std::set<graph::ModelPtr>& placed)
{
    // An empty list or a single model has no mutual placement worth keeping and goes through the
    // normal layout.
    if (models.size() < 2)
        return false;
    for (const graph::ModelPtr& model : models) {
        // One model that has not been placed yet is enough to send the whole list to the layout.
        if (!placed.count(model))
            return false;
    }
    // Needed as an output argument for the call below; its value is not used afterwards.
    bool centred = false;
    return !m_sceneMgr->isModelInFrame(centred, models, ConfigMgr::getSupportBoundary());
}

void GraphMgr::placeLoadedModelList(const graph::ModelPtrs& models)
{
    // Leaves before any signal, because nothing has been moved.
    if (keepsFilePlacement(models, m_placedLoad))
        return;
    centerAndPlatformModelList(models);
    layoutModelList(models);
    // Recorded after the layout whatever its outcome. Being a set, it takes a model that comes up
    // again without a duplicate.
    m_placedLoad.insert(models.begin(), models.end());
}

std::size_t GraphMgr::layoutModelLists(const std::vector<graph::ModelPtrs>& lists,
                                       const std::function<bool(std::size_t)>& next)
{
    // Per list the view would repaint the whole tray, the tray pictures be
    // drawn again and the collision check start over: work that grows with
    // the square of the file count, for pictures nobody sees.
    CollisionCheck::inst().dropResults();
    // Read once so that all lists of the run are laid out against the same boundary, even if the
    // setting changes while `next` runs.
    const graph::SupportBoundary boundary = ConfigMgr::getSupportBoundary();
    bool moved = false;
    // The vector keeps the order in which models were laid out, for the signal at the end; `seen`
    // keeps out a model that occurs in more than one list.
    graph::ModelPtrs laidOut;
    std::set<graph::ModelPtr> seen;
    // Plays the part that m_placedLoad has in placeLoadedModelList, but lasts for this call only.
    // The member sets are neither read nor changed by this method.
    std::set<graph::ModelPtr> handled;
    // The lists not placed yet still lie where their files put them; each
    // list goes beside what was on the tray and the lists before it, as if
    // the files had been opened one after another.
    std::set<graph::ModelPtr> unplaced;
    for (const graph::ModelPtrs& models : lists)
        unplaced.insert(models.begin(), models.end());
    std::size_t placed = 0;
    for (; placed < lists.size(); ++placed) {
        // An empty `next` means the run is not interrupted; calling an empty std::function would
        // throw, hence the test. If next(3) answers false with five lists, lists 0 to 2 are done
        // and 3 is returned.
        if (next && !next(placed))
            break;
        const graph::ModelPtrs& models = lists[placed];
        // Done even for a list that is then passed over, so that its models do not count as
        // waiting for the lists after it.
        for (const graph::ModelPtr& model : models)
            unplaced.erase(model);
        // The continue still advances `placed`, so a list that was passed over is part of the
        // returned number.
        if (keepsFilePlacement(models, handled))
            continue;
        handled.insert(models.begin(), models.end());
        // The |= matters: its right side runs for every list. Written as moved = moved || ..., the
        // centring would be skipped from the first success on.
        moved |= m_editMgr->centerAndPlatformModel(models);
        // Repeated for each list, after the centring and before the layout, because the models
        // have just been moved.
        m_sceneMgr->updateSupportOffsets(boundary);
        // On failure `moved` keeps what the centring reported, and the models are left out of
        // `laidOut` but remain in `handled`.
        if (m_editMgr->layoutModel(models, graph::ModelPtrs(unplaced.begin(), unplaced.end())) != 0)
            continue;
        moved = true;
        for (const graph::ModelPtr& model : models) {
            if (seen.insert(model).second)
                laidOut.push_back(model);
        }
    }
    // Also true if models were centred but no layout succeeded; `laidOut` is then empty, yet the
    // check and the scene update are still needed.
    if (moved)
        notify(*this, {Change::Check, Change::ProjState, Change::ModelsContour, Change::SceneUpdated}, laidOut);
    // Follows the number of lists gone through and not `moved`, so it is sent even if no model
    // changed its place. It is left out when there were no lists or `next` stopped the run at
    // once.
    if (placed > 0)
        emit trayImageChanged();
    return placed;
}

void GraphMgr::levelModel(const graph::ModelPtr& model)
{
    // Again 0 for success, so every other code returns without a signal.
    if (m_editMgr->levelModel(model) != 0)
        return;
    notify(*this, {Change::Check, Change::ProjState, Change::SceneUpdated, Change::TrayImage});
}

int GraphMgr::layoutAllModel(float spacing, bool pickedOnly, graph::LayoutMethod method, const bramesh::AABB& region,
                             graph::ProgressCallback progress, void* user)
{
    refreshSupportOffsets();
    const int code = m_editMgr->layoutModels(spacing, pickedOnly, method, region, progress, user);
    if (code != 0)
        return code;
    needCheck();
    // Even a layout of all models can move picked ones, so the selection is tested and not
    // `pickedOnly`.
    if (m_editMgr->getPickedModelCount() > 0)
        emit pickedModelMoved();
    emit projStateUpdated();
    // The contour signal follows the scope of the layout: the picked models alone, or the
    // manager's whole list from getModels().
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
    notify(*this, {Change::Snap, Change::Check, Change::ProjState, Change::TrayImage, Change::SceneUpdated});
}

void GraphMgr::beginDragPickedModel(int x, int y)
{
    m_editMgr->beginDragPickedModel(x, y);
    needCheck();
}

void GraphMgr::dragPickedModel(int x, int y, bool shift)
{
    // Must be read before the manager call, which may itself start the dragging. Read afterwards,
    // the first step of a drag could not be told from the later ones.
    const bool wasDragging = m_editMgr->isDragging();
    graph::ModelPtrs before;
    // The selection is copied for the first step only, which spares every later mouse move a copy
    // of the list.
    if (!wasDragging)
        before = m_sceneMgr->getPickedModel();
    m_editMgr->dragPickedModel(x, y, shift);
    // The first step of a drag can change what is picked. Listeners hear of that before the
    // signals about the movement, so they already have the right selection when those arrive.
    if (!wasDragging && !samePointers(before, m_sceneMgr->getPickedModel())) {
        emit pickedModelChanged();
        emit pickedModelContourChanged();
    }
    needCheck();
    switch (m_editMgr->getDraggingMode()) {
    case graph::DraggingMode::Scaling: emit pickedModelScaled(); break;
    case graph::DraggingMode::Rotating:
        // A rotation can change the bounding box and with it the displayed size, so the scaled
        // signal goes along, as in rotatePickedModel.
        emit pickedModelRotated();
        emit pickedModelScaled();
        break;
    case graph::DraggingMode::Translating:
        // With the region type Drawn, a translating drag sends no pickedModelMoved; project, scene
        // and tray picture are still announced below.
        if (m_sceneMgr->getPackingRegionType() != graph::PackingNozzleCnt::Drawn)
            emit pickedModelMoved();
        break;
    default: break;
    }
    notify(*this, {Change::ProjState, Change::SceneUpdated, Change::CurrentTrayImage});
}

void GraphMgr::endDragPickedModel()
{
    // Both values are taken before the manager ends the drag, since they describe the drag that is
    // about to finish.
    const bool wasDragging = m_editMgr->isDragging();
    const graph::DraggingMode mode = m_editMgr->getDraggingMode();
    // Called even if no drag was under way, so the manager can drop what beginDragPickedModel set
    // up. A click without movement thus ends without signals.
    m_editMgr->endDragPickedModel();
    if (!wasDragging)
        return;
    needCheck();
    if (mode == graph::DraggingMode::Rotating) {
        notify(*this, {Change::PickedMoved, Change::PickedRotated, Change::PickedScaled, Change::SceneUpdated});
    }
    // The contour waits for the end of the drag. dragPickedModel announces it only for a changed
    // selection, not for every mouse move.
    notify(*this, {Change::PickedContour, Change::ProjState, Change::CurrentTrayImage});
}

void GraphMgr::setDraggingMode(graph::DraggingMode mode)
{
    if (mode == m_editMgr->getDraggingMode()) {
        // The manager still gets the call when the mode is the same, but a running drag goes on
        // and no mode change is announced.
        m_editMgr->setDraggingMode(mode);
    } else {
        // Has to run before the new mode is set: endDragPickedModel reads the current mode to
        // choose its signals, and after the switch it would take a finished rotation for something
        // else.
        endDragPickedModel();
        m_editMgr->setDraggingMode(mode);
        emit draggingModeChanged();
    }
    emit sceneUpdated();
}

void GraphMgr::getDragText(std::vector<graph::TextInfo>& out)
{
    // Room for the three texts the manager can fill in. Those whose text is still null are dropped
    // below, so a call may add nothing to `out`.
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
    // The new group's models become the selection only if the user asked for the group and the
    // manager really returned one. Otherwise the selection stays as it is.
    if (byUser && group)
        setPickedModel(models);
    notify(*this, {Change::Check, Change::Groups, Change::ProjState});
}

void GraphMgr::deleteGroups(const std::vector<graph::ModelGroupPtr>& groups)
{
    for (const graph::ModelGroupPtr& group : groups)
        m_editMgr->groupDestroy(group);
    // One announcement after the loop covers all groups, so the collision check is not asked for
    // again with each of them.
    notify(*this, {Change::Check, Change::Groups, Change::TrayModel, Change::PickedContour, Change::ProjState,
                   Change::SceneUpdated});
}

void GraphMgr::removeFromGroup(const graph::ModelPtrs& models)
{
    for (const graph::ModelPtr& model : models) {
        // The group is looked up for each model, so the list may span several groups, and models
        // without a group are skipped.
        if (graph::ModelGroupPtr group = m_editMgr->getModelGroup(model))
            m_editMgr->groupRemoveModels(group, graph::ModelList{model});
    }
    notify(*this, {Change::Check, Change::Groups, Change::PickedModel, Change::SceneUpdated, Change::ProjState});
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
    // A null group is ignored. The flag is set on the group itself, without a manager and without
    // a signal.
    if (group)
        group->setRefName(ref);
}

void GraphMgr::setAssemblyPartPriority(const graph::ModelPtr& model, int priority)
{
    if (!m_editMgr->setAssemblyPartPriority(model, priority))
        return;
    notify(*this, {Change::Groups, Change::ProjState, Change::SceneUpdated});
    // Carries the part order of the whole group and not just the given model, because a new
    // priority concerns its neighbours as well.
    emit modelsImageChanged(m_editMgr->assemblyPartOrder(m_editMgr->getModelGroup(model)));
    emit currentTrayImageChanged();
}

void GraphMgr::assembledModel(const graph::ModelPtrs& models)
{
    m_editMgr->assembledModel(models);
    notify(*this, {Change::Check, Change::TrayModel, Change::PickedModel, Change::ProjState, Change::PickedContour,
                   Change::SceneUpdated});
}

void GraphMgr::disAssembledModel(const graph::ModelPtrs& models)
{
    m_editMgr->disAssembledModel(models);
    notify(*this, {Change::Check, Change::PickedModel, Change::ModelShown, Change::TrayModel, Change::ProjState,
                   Change::PickedContour, Change::SceneUpdated});
}

void GraphMgr::setPickedModel(graph::ModelPtrs models)
{
    // Filled in by the manager but not evaluated; the return value alone decides whether the
    // signals are sent.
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
    // A list put together earlier may contain models that have since been deleted, so it is
    // compared with the current scene. The hash set avoids searching all models again for each
    // entry.
    const graph::ModelPtrs all = m_sceneMgr->getAllModels();
    const std::unordered_set<graph::ModelPtr> present(all.begin(), all.end());
    // The null test comes first and the set is asked only for real models. remove_if moves the
    // kept entries to the front in their order and erase cuts off the rest: {A, null, B} becomes
    // {A, B}.
    models.erase(std::remove_if(models.begin(), models.end(),
                                [&](const graph::ModelPtr& m) { return !m || !present.count(m); }),
                 models.end());
    // Tested a second time because the filter may have removed everything; a request without
    // models must not count as a manual visibility change.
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
    notify(*this, {Change::ModelAppearance, Change::CurrentTrayImage, Change::ProjState, Change::SceneUpdated});
}

void GraphMgr::setModelsColorMode(const graph::ModelPtrs& models, const std::vector<graph::ColorMode>& modes,
                                  bool flag)
{
    m_sceneMgr->setModelsColorMode(models, modes, flag);
    notify(*this, {Change::ModelsImage, Change::ProjState, Change::SceneUpdated}, models);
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
    // A null model gives false without reaching the scene manager.
    return model && m_sceneMgr->isPureTransparentEffect(model);
}

void GraphMgr::setPureTransparentEffect(const graph::ModelPtrs& models, bool on, bool clearOverride)
{
    // Without models there is nothing to announce, so the project is not reported as changed.
    if (models.empty())
        return;
    m_sceneMgr->setPureTransparentEffect(models, on);
    // Calls the manager directly, since one notify() below announces the effect and the cleared
    // override together.
    if (!on && clearOverride)
        m_sceneMgr->setOverrideTex(models, false);
    notify(*this, {Change::ModelAppearance, Change::ModelsImage, Change::CurrentTrayImage, Change::ProjState,
                   Change::SceneUpdated}, models);
}

void GraphMgr::setPickedModelSemiTransparentEffect(bool on)
{
    // A single copy of the selection serves both the change and the announcement, so both concern
    // the same models. The opacity comes from the settings at the moment of the call.
    const graph::ModelPtrs picked = m_sceneMgr->getPickedModel();
    if (picked.empty())
        return;
    m_sceneMgr->setModelsSemiTransparentEffect(picked, on, ConfigMgr::semiTransparentOpacity());
    notify(*this, {Change::ModelAppearance, Change::ModelsImage, Change::CurrentTrayImage, Change::ProjState,
                   Change::SceneUpdated}, picked);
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

// --- selection edits, undo ---------------------------------------------------------------------

void GraphMgr::pickAll()
{
    graph::UpdateType update = graph::UpdateType::None;
    m_sceneMgr->pickAll(update);
    // Redraw brings both signals, None brings neither, and any other value updates the scene
    // without reporting a new selection.
    if (update == graph::UpdateType::Redraw)
        emit pickedModelChanged();
    if (update != graph::UpdateType::None)
        emit sceneUpdated();
}

void GraphMgr::undoEdit()
{
    // Counted before the step, because modelCountChanged is sent only if the number is different
    // afterwards.
    const int before = m_sceneMgr->getModelCount();
    if (!m_editMgr->undo())
        return;
    needCheck();
    // An undo step can touch any part of the project, so listeners are told to read it anew, and
    // the list below covers selection, trays, contours and scene without looking at what the step
    // did.
    emit projLoaded();
    const int after = m_sceneMgr->getModelCount();
    if (after != before)
        emit modelCountChanged(after);
    notify(*this, {Change::PickedModel, Change::ProjState, Change::TrayCnt, Change::TrayModel,
                   Change::AllModelsContour, Change::SceneUpdated, Change::CurrentTrayImage});
}

void GraphMgr::redoEdit()
{
    // Mirrors undoEdit signal for signal. A change to the announcements in one belongs in the
    // other too, or undo and redo leave the panels in different states.
    const int before = m_sceneMgr->getModelCount();
    if (!m_editMgr->redo())
        return;
    needCheck();
    emit projLoaded();
    const int after = m_sceneMgr->getModelCount();
    if (after != before)
        emit modelCountChanged(after);
    notify(*this, {Change::PickedModel, Change::ProjState, Change::TrayCnt, Change::TrayModel,
                   Change::AllModelsContour, Change::SceneUpdated, Change::CurrentTrayImage});
}

void GraphMgr::centerPickedModel()
{
    if (!m_editMgr->centerPickedModel())
        return;
    notify(*this, {Change::Check, Change::PickedMoved, Change::ProjState, Change::PickedContour, Change::SceneUpdated,
                   Change::CurrentTrayImage});
}

void GraphMgr::deletePickedModel()
{
    if (!m_editMgr->deletePickedModel())
        return;
    notify(*this, {Change::Check, Change::ModelCount, Change::PickedModel, Change::ProjState, Change::SceneUpdated,
                   Change::CurrentTrayImage});
}

int GraphMgr::duplicatePickedModel(bool keepGroup)
{
    graph::ModelList copies;
    const int code = m_editMgr->duplicatePickedModel(copies, keepGroup);
    // On failure the code goes back unannounced, and whatever is in `copies` is dropped with the
    // local list.
    if (code != 0)
        return code;
    notify(*this, {Change::Check, Change::ModelCount, Change::ProjState, Change::ModelsContour, Change::SceneUpdated,
                   Change::CurrentTrayImage}, copies);
    return code;
}

void GraphMgr::maximizePickedModel(bool uniform)
{
    // The boundary is read from the settings at each call, so a changed support setting applies to
    // the next maximize.
    if (!m_editMgr->maximizePickedModel(uniform, 0.1f, ConfigMgr::getSupportBoundary()))
        return;
    notify(*this, {Change::Check, Change::PickedScaled, Change::ProjState, Change::PickedContour, Change::SceneUpdated,
                   Change::CurrentTrayImage});
}

void GraphMgr::moveModelsToBase(const graph::ModelPtrs& models)
{
    // Works on the list it is given, despite the manager call's name, so the images announced
    // below belong to `models` and not necessarily to the selection.
    if (!m_editMgr->platformPickedModel(models))
        return;
    notify(*this, {Change::Check, Change::PickedMoved, Change::ProjState, Change::SceneUpdated, Change::ModelsImage},
           models);
}

void GraphMgr::resetPickedModelPos()
{
    if (!m_editMgr->resetPickedModelPosition())
        return;
    notify(*this, {Change::Check, Change::PickedMoved, Change::ProjState, Change::PickedContour, Change::SceneUpdated,
                   Change::CurrentTrayImage});
}

void GraphMgr::resetPickedModelRotation()
{
    if (!m_editMgr->resetPickedModelRotation())
        return;
    // Resetting a rotation can change the bounding box just as rotating does, which is why the
    // scaled signal is included.
    notify(*this, {Change::Check, Change::PickedRotated, Change::PickedScaled, Change::ProjState,
                   Change::PickedContour, Change::SceneUpdated, Change::CurrentTrayImage});
}

void GraphMgr::resetPickedModelSize()
{
    if (!m_editMgr->resetPickedModelScale())
        return;
    notify(*this, {Change::Check, Change::PickedScaled, Change::ProjState, Change::SceneUpdated,
                   Change::CurrentTrayImage});
}
