/*
 * Draws the scene, makes the thumbnails, and turns picks, camera moves and display settings into
 * scene manager calls followed by signals. Thumbnails are not made when they are asked for: the
 * request methods store sizes and flags and emit sceneUpdated, and a later render call makes the
 * images, clears the flags and emits the signal that they are ready. Until then a newer request
 * replaces the stored size, while the trays marked stale add up. A pick fills an update value and
 * a box, and these two decide which signals follow.
 */
#include "core/GraphMgr.h"
#include "core/GraphMgr_p.h"

#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <graph/BaseFrame.h>
#include <graph/EditManager.h>
#include <graph/SceneManager.h>
#include <graph/Tray.h>

#include <algorithm>

using GraphMgrInternal::Change;
using GraphMgrInternal::notify;
// --- rendering and thumbnails ------------------------------------------------------------

void GraphMgr::render(const graph::SupportBoundary& boundary, float value, bool boundaryChanged)
{
    m_sceneMgr->render(boundary, value, boundaryChanged);

    // Tray thumbnails wait while a drag runs: the request flag stays set, and the first render
    // after the drag serves it. The other thumbnails below are made even during a drag.
    if (m_trayThumbRequested && !m_editMgr->isDragging()) {
        m_trayThumbImages.clear();
        const std::vector<graph::TrayPtr> trays = m_sceneMgr->getAllTrays();
        // Drops the images of trays that have left the scene. erase returns the next valid
        // iterator, so the loop steps on by itself only when it keeps an entry.
        for (auto it = m_trayThumbCache.begin(); it != m_trayThumbCache.end();) {
            if (std::find(trays.begin(), trays.end(), it->first) == trays.end())
                it = m_trayThumbCache.erase(it);
            else
                ++it;
        }
        for (const graph::TrayPtr& tray : trays) {
            auto cached = m_trayThumbCache.find(tray);
            // A tray is drawn again if all were asked for, if it was marked stale, or if it has no
            // image yet. With 5 cached trays and 1 of them stale, one image is drawn and four come
            // from the cache.
            if (m_trayThumbAll || m_staleTrays.count(tray) || cached == m_trayThumbCache.end()) {
                QImage image;
                m_sceneMgr->getTrayModelImage(image, tray, m_trayThumbSize);
                cached = m_trayThumbCache.insert_or_assign(tray, Utils::thumbBackgroundMask(image)).first;
            }
            // Added in the order of getAllTrays, cached or not, so the image at an index belongs
            // to the tray at that index.
            m_trayThumbImages.append(cached->second);
        }
        // Cleared before the signal: a directly connected slot may ask for new thumbnails, and
        // clearing afterwards would wipe out its request.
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
        // The choice between picked models and the whole scene needs no reset, because
        // requestReportThumbnails sets it with each request.
        m_reportThumbRequested = false;
        emit reportThumbnailsReady(Utils::thumbBackgroundMask(small), Utils::thumbBackgroundMask(large));
    }

    if (m_doubleThumbRequested) {
        QImage first, second;
        // Two pairs of width and height: the first two values belong to the first image, the last
        // two to the second.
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
    // There is one slot for the size, so two requests before the next render give one image, at
    // the second size.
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
        // The cached images have the old size, so a new size forces all trays to be drawn again
        // although only the current one was asked for.
        if (size != m_trayThumbSize)
            m_trayThumbAll = true;
        // With no current tray nothing is marked, but the request still stands, and render draws
        // at least the trays that have no image yet.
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
    // The way out when the trays concerned cannot be worked out: no models given, or a model whose
    // tray is null or not in the scene's list. Trays marked stale before that need no undoing,
    // since all are drawn and render empties the set.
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
    // The box starts as AABB::zero, and only one wider than 0.0001 in x counts as a packing
    // region: min.x 10 and max.x 60 give 50 and pass. Hovering is kept out, so moving the mouse
    // cannot change the region type or the edit mode.
    if (!hoverOnly && box.max.x - box.min.x > 0.0001f) {
        setPackingRegionType(graph::PackingNozzleCnt::None, false);
        UiStateMgr::inst().setModelEditMode(EditMove, this);
        emit emitGetCustomPackingSize(box);
        emit packingRegionChanged();
    }
    if (update != graph::UpdateType::None) {
        // A hover gets the redraw alone. A click also reports what changed: the value 7 raises
        // modelErrChanged, Redraw raises pickedModelChanged, and other values just redraw.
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
        // Unlike in pointPick, a region ends the call: the answer is true whatever the scene
        // manager returned, and update is not looked at.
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
    // Drawing starts in move mode with the old region replaced by the zero box, so nothing of an
    // earlier one remains.
    if (type == graph::PackingNozzleCnt::Drawn) {
        UiStateMgr::inst().setModelEditMode(EditMove, this);
        m_sceneMgr->setPackingRegionOfScene(bramesh::AABB::zero);
        emit sceneUpdated();
    }
    // Done for every type, so the picks above, which pass None, also turn the camera to the top
    // view.
    m_sceneMgr->setViewMode(graph::ViewMode::Top);
    notify(*this, {Change::SceneUpdated, Change::PackingRegion, Change::SceneUpdated});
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
    // The camera calls from here to setRightView share one pattern: change the view first, then
    // ask for the redraw that shows it. None of them raises projStateUpdated.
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
    // Set before either signal, so a slot that reads the scene at once finds the new viewport.
    m_sceneMgr->setViewport(x, y, width, height);
    emit viewportUpdated();
    emit sceneUpdated();
}

void GraphMgr::setRenderMode(graph::RenderMode mode)
{
    // Read before the set, because afterwards the comparison would find the new mode on both
    // sides. This method raises no sceneUpdated, unlike setModelRenderMode.
    const graph::RenderMode before = m_sceneMgr->getRenderMode();
    m_sceneMgr->setRenderMode(mode, true);
    if (before != mode)
        emit projStateUpdated();
}

graph::RenderMode GraphMgr::getRenderMode() { return m_sceneMgr->getRenderMode(); }

void GraphMgr::setModelRenderMode(graph::ModelRenderMode mode)
{
    // Setting the mode already in use still reaches the scene manager, but listeners hear nothing.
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
    // The scene manager's answer takes the place of the comparison made for the two render modes.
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
    // Neither this call nor setFrameColor raises a signal of its own, unlike setNozzleArea above.
    m_sceneMgr->setBackgroundColor(r, g, b, a, flag);
}

void GraphMgr::setFrameColor(float* first, float* second) { m_sceneMgr->setFrameColor(first, second); }
