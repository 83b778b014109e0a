/*
 * Turns mouse, wheel and focus events into camera and model operations on GraphMgr, and paints the
 * 3D picture with its overlays. A press records what it hit, moves choose a gesture and continue
 * it, and the release completes it; they share the left-button flags, the rubber band and a flag
 * that mutes the rest of a cancelled gesture. Positions pass through getGLPos on their way to
 * GraphMgr, whose y axis runs upwards. Each foreground pass rebuilds the marker list that clicks
 * and callouts read.
 */
#include "view/GraphicsScene.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/ModelSubMenu.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"
#include "view/HoleCallouts.h"

#include <graph/MeshDefectData.h>

#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>

#include <cmath>

namespace {

int glInt(double v)
{
    // 12.9 becomes 12 and -0.5 becomes 0.
    return int(v); // truncated toward zero
}

bool isButton(const QGraphicsSceneMouseEvent* e, Qt::MouseButton b)
{
    // During a move button() is empty, so the first test applies and needs this button to be the
    // only one held. On press and release the second test catches the button that changed.
    return e->buttons() == Qt::MouseButtons(b) || e->button() == b;
}

int uiMode()
{
    return int(UiStateMgr::inst().uiMode);
}

int fixMode()
{
    return int(GraphMgr::inst().getFixModelMode());
}

double fontScale()
{
    return double(Utils::fontScaleFactor(int(UiStateMgr::inst().fontSize)));
}

// The panels laid over the viewport (its own children and the main window's
// side pages, repair panel and notes) hide whatever the scene paints under
// them: a callout there shows a bare edge of its box without the text. Their
// rectangles, in viewport pixels, keep the callouts clear. See-through
// containers the size of the view count by their children.
void addCovering(const QWidget* parent, const QWidget* viewport, QVector<QRectF>& out)
{
    // Recurses through the widget tree, starting at the window.
    const QWidget* window = viewport->window();
    const QRect visible = viewport->rect();
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        // Separate windows such as dialogs and hidden widgets do not cover the viewport.
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        // An ancestor holds the viewport rather than covering it; counted by its own rectangle it
        // would block the whole view.
        if (child == viewport || child->isAncestorOf(viewport) || child->testAttribute(Qt::WA_TranslucentBackground)) {
            addCovering(child, viewport, out);
            continue;
        }
        // Child and viewport may sit in different branches, so the position goes up to the shared
        // window and down again.
        const QRect r(viewport->mapFrom(window, child->mapTo(window, QPoint(0, 0))), child->size());
        if (r.intersects(visible))
            out.push_back(QRectF(r));
    }
}

} // namespace

GraphicsScene::GraphicsScene()
    : QGraphicsScene(nullptr)
{
    // Must come before the load below, which reads a built-in picture.
    tesInitImages();
    markerPixmap.load(QStringLiteral(":/defect-marker.png"));
    GraphMgr& graph = GraphMgr::inst();
    UiStateMgr& ui = UiStateMgr::inst();
    // The signals only set a flag, so many changes within one timer period cost a single repaint.
    QObject::connect(&graph, &GraphMgr::sceneUpdated, this, [this] { repaintPending = true; });
    QObject::connect(&ui, &UiStateMgr::uiModeChanged, this, [this] { repaintPending = true; });
    // A switch of the dragging mode in the middle of a drag aborts it, so that no gesture
    // continues under the new mode.
    QObject::connect(&graph, &GraphMgr::draggingModeChanged, this, [this] { cancelLeftGesture(); });
    // About 60 ticks a second.
    repaintTimerId = startTimer(16, Qt::PreciseTimer);
}

QPointF GraphicsScene::getGLPos(QPointF point) const
{
    // In a scene 600 high, y 100 becomes 500.
    return QPointF(point.x(), sceneRect().height() - point.y());
}

bool GraphicsScene::event(QEvent* event)
{
    // Once the cursor has left, no move arrives to clear the hovered hole.
    if (event->type() == QEvent::Leave)
        GraphMgr::inst().resetPreviewedHole();
    return QGraphicsScene::event(event);
}

void GraphicsScene::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != repaintTimerId) {
        QGraphicsScene::timerEvent(event);
        return;
    }
    // In repair mode the overlay is also polled, so it gets repainted without a sceneUpdated
    // signal.
    const bool due = repaintPending || (uiMode() == UiModeRepair && GraphMgr::inst().defectOverlayPending());
    if (due) {
        update();
        repaintPending = false;
    }
}

void GraphicsScene::focusOutEvent(QFocusEvent* event)
{
    // The release may go elsewhere once focus is lost, so the gesture is closed here. The model
    // drag is ended first, because cancelLeftGesture resets only the scene's own state.
    if (leftPressed || draggingModels || regionDragging) {
        GraphMgr::inst().endDragPickedModel();
        cancelLeftGesture();
    }
    QGraphicsScene::focusOutEvent(event);
}

void GraphicsScene::cancelLeftGesture()
{
    // With nothing running the flag below must stay clear, or it would swallow the moves of a
    // later drag.
    if (!(leftPressed || draggingModels || regionDragging || painter.isDrawingRect()))
        return;
    // Stays set until the left button's release, its next press or a move without it; until then
    // the rest of the gesture is ignored.
    leftGestureCancelled = true;
    draggingModels = false;
    regionDragging = false;
    pressHitModel = false;
    pressedMarkerModel.reset();
    painter.endDrawRect();
    repaintPending = true;
}

void GraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (left) {
        // Clears what an earlier gesture may have left behind if its release never arrived.
        leftPressed = false;
        leftGestureCancelled = false;
    }
    movedSincePress = false;
    pressedMarkerModel.reset();

    if (left) {
        // Markers are tested before the scene's items and the models, since they are painted over
        // the picture. Such a press is used up here and can only become a marker click.
        if (std::shared_ptr<graph::Model> model = defectMarkerAt(event->scenePos())) {
            pressedMarkerModel = std::move(model);
            leftPressed = true;
            event->accept();
            return;
        }
    }

    // The scene's items come first; the 3D picture gets the press only if none of them accepts it.
    QGraphicsScene::mousePressEvent(event);
    if (!event->isAccepted() && left) {
        GraphMgr& graph = GraphMgr::inst();
        const QPointF p = getGLPos(event->scenePos());
        const int mode = uiMode();
        // An exact comparison: Ctrl together with Shift does not count as Ctrl.
        const bool control = event->modifiers() == Qt::ControlModifier;
        // Repair with fix mode 0 or 2 picks models as the default mode does, with facet
        // highlighting switched on as well.
        const bool rf = mode == UiModeRepair && (fixMode() == 0 || fixMode() == 2);
        if (mode == UiModeDefault || rf) {
            graph.setPickMode(control ? graph::PickMode::Multiple : graph::PickMode::Single);
            if (rf)
                graph.enableFacetHighlight(true);
            // Remembered for the whole gesture: after a miss a left drag opens the rubber band,
            // and a plain click clears the selection on release.
            pressHitModel = graph.pointPick(glInt(p.x()), glInt(p.y()), false);
            if (!pressHitModel)
                emit graph.whiteSpaceClicked();
        } else if (mode == UiModeRepair) {
            graph.enableFacetHighlight(true);
            if (control) {
                graph.setPickMode(graph::PickMode::Multiple);
            } else {
                graph.setPickMode(graph::PickMode::Single);
                graph.highlightPickedFacet(glInt(p.x()), glInt(p.y()));
            }
        }
    }
    if (left)
        leftPressed = true;
}

void GraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // While the button is still held the cancelled gesture stays muted. A move without it means
    // the release was missed, so the state is reset and the move handled normally.
    if (leftGestureCancelled) {
        if (event->buttons() & Qt::LeftButton) {
            event->accept();
            return;
        }
        leftPressed = false;
        leftGestureCancelled = false;
    }
    // A press on a marker never turns into a drag, however far the mouse moves.
    if (pressedMarkerModel) {
        event->accept();
        return;
    }
    movedSincePress = true;
    QGraphicsScene::mouseMoveEvent(event);
    // When no drag takes the move, it falls through to the hover pick below.
    if (!event->isAccepted() && doDrag(event))
        return;
    const int mode = uiMode();
    if (mode == UiModeDefault || mode == UiModeRepair) {
        GraphMgr& graph = GraphMgr::inst();
        const QPointF p = getGLPos(event->scenePos());
        graph.enableFacetHighlight(false);
        graph.pointPick(glInt(p.x()), glInt(p.y()), true);
    }
}

// Returns true when the move was used up. A gesture already running is continued first, so
// changing modifier keys midway does not switch it; only then is a new one chosen, and the order
// of the tests decides between them.
bool GraphicsScene::doDrag(QGraphicsSceneMouseEvent* event)
{
    GraphMgr& graph = GraphMgr::inst();
    const int mode = uiMode();
    const bool canDrag =
        (mode == UiModeDefault || mode == UiModeRepair) && int(UiStateMgr::inst().modelEditMode) < 3;
    const bool region4 = graph.getPackingRegionType() == graph::PackingNozzleCnt::Drawn;
    const QPointF cur = getGLPos(event->scenePos());
    const QPointF prev = getGLPos(event->lastScenePos());
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods == Qt::ShiftModifier;
    const bool left = isButton(event, Qt::LeftButton);
    const bool middle = isButton(event, Qt::MiddleButton);
    const bool right = isButton(event, Qt::RightButton);

    // mouseMoveEvent tested this before calling the base class; a cancel raised during that call
    // is caught here.
    if (leftGestureCancelled)
        return true;
    if (draggingModels) {
        graph.dragPickedModel(glInt(cur.x()), glInt(cur.y()), shift);
        return true;
    }
    if (painter.isDrawingRect()) {
        if (regionDragging)
            graph.dragPickedModel(glInt(cur.x()), glInt(cur.y()), shift);
        painter.moveRect(cur);
        update();
        return true;
    }
    if (left && (mods == Qt::ControlModifier || mods == Qt::AltModifier)) {
        const bool control = mods == Qt::ControlModifier;
        // The band starts at the previous position, so the first step of the movement belongs to
        // it.
        painter.beginDrawRect(prev, control ? DragRectPick : DragRectZoom);
        painter.moveRect(cur);
        // With a drawn packing region, Ctrl+drag also runs a drag in GraphMgr beside the band.
        // regionDragging records this, so later moves feed both and the release ends both.
        if (region4 && control && !regionDragging) {
            graph.setPickMode(graph::PickMode::Append);
            graph.beginDragPickedModel(glInt(prev.x()), glInt(prev.y()));
            regionDragging = true;
            graph.setPackingRegionOfScene(bramesh::AABB::zero);
        }
        return true;
    }
    // This takes every remaining left drag that began on empty ground, so the left-button tests
    // below are reached only after a press on a model.
    if (left && !pressHitModel) {
        painter.beginDrawRect(prev, DragRectPick);
        painter.moveRect(cur);
        return true;
    }
    if (left && canDrag && graph.getPickedModelCnt() >= 1 && !region4) {
        // The cursor must still be over a model when the drag begins; otherwise the move is left
        // to the hover pick.
        if (!graph.pointPick(glInt(cur.x()), glInt(cur.y()), false))
            return false;
        // If the pick itself led to a cancel, no new drag may start after it.
        if (leftGestureCancelled)
            return true;
        graph.setPickMode(graph::PickMode::Append);
        graph.beginDragPickedModel(glInt(cur.x()), glInt(cur.y()));
        graph::ModelPtrs picked;
        graph.getPickedModelList(picked);
        graph.updateModelsContour(picked, 0.0f, true);
        // Set last, once GraphMgr's drag has begun; from the next move on the branch at the top
        // takes over.
        draggingModels = true;
        return true;
    }
    if (middle || (right && shift)) {
        graph.translate(glInt(cur.x()), glInt(cur.y()), glInt(prev.x()), glInt(prev.y()));
        return true;
    }
    // 50 pixels to the right turn the yaw by 10. The pitch difference is taken the other way
    // round, so moving up lowers it. Left with Shift turns the view only when models cannot be
    // dragged.
    if (!region4 && ((left && shift && !canDrag) || (right && !shift))) {
        graph.yaw(float(0.2 * (cur.x() - prev.x())));
        graph.pitch(float(0.2 * (prev.y() - cur.y())));
        return true;
    }
    return false;
}

void GraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (left) {
        leftPressed = false;
        // The base class still gets the release so that its items can let go of the mouse, but no
        // click or pick follows.
        if (leftGestureCancelled) {
            leftGestureCancelled = false;
            QGraphicsScene::mouseReleaseEvent(event);
            event->accept();
            return;
        }
        if (pressedMarkerModel) {
            // Taken out of the member before the signal is emitted, so a slot that leads back into
            // the scene finds no pressed marker.
            std::shared_ptr<graph::Model> pressed = std::move(pressedMarkerModel);
            pressedMarkerModel.reset();
            // Looked up afresh, because repaints rebuild the list in between. The click counts
            // only if the release is on the same model's marker.
            std::shared_ptr<graph::Model> released = defectMarkerAt(event->scenePos());
            if (released && released == pressed)
                emit GraphMgr::inst().defectMarkerClicked(released);
            event->accept();
            return;
        }
    }
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->isAccepted())
        return;

    GraphMgr& graph = GraphMgr::inst();
    const int mode = uiMode();
    if (left) {
        const bool control = event->modifiers() == Qt::ControlModifier;
        // Only a click on empty ground released exactly where it was pressed clears the selection;
        // a rubber band or Ctrl leaves it alone.
        if ((mode == UiModeDefault || (mode == UiModeRepair && fixMode() == 0)) && !control && !pressHitModel
            && event->scenePos() == event->buttonDownScenePos(Qt::LeftButton))
            graph.clearPickedModel();
        if (draggingModels || regionDragging) {
            graph.endDragPickedModel();
            draggingModels = false;
            regionDragging = false;
        }
        // Snapping needs a click on a model without any move in between, so dragging a model in
        // this mode does not trigger it.
        if (mode == UiModeDefault && UiStateMgr::inst().modelRotateMode == RotateBaseFace && pressHitModel
            && !movedSincePress)
            graph.snapModel();
        if (painter.isDrawingRect()) {
            // False for a band of no extent, which picks and zooms nothing. The corners are still
            // valid after the call.
            if (painter.endDrawRect()) {
                const QPointF a = painter.rectStart(), b = painter.rectEnd();
                if (painter.rectKind() == DragRectZoom)
                    graph.scaleToFitWindow(glInt(a.x()), glInt(a.y()), glInt(b.x()), glInt(b.y()));
                else
                    graph.rectanglePick(glInt(a.x()), glInt(a.y()), glInt(b.x()), glInt(b.y()));
                update();
            }
        }
    } else if (event->button() == Qt::RightButton && event->scenePos() == event->buttonDownScenePos(Qt::RightButton)
               && !TaskMgr::inst().isBusy() && mode == UiModeDefault) {
        // Right drags turn or pan the view, so the menu opens only if the button came up where it
        // went down, and not while a task is busy.
        openModelMenu(getGLPos(event->scenePos()), event->modifiers());
    }
    movedSincePress = false;
}

void GraphicsScene::openModelMenu(const QPointF& glPos, Qt::KeyboardModifiers modifiers)
{
    GraphMgr& graph = GraphMgr::inst();
    graph.setPickMode(modifiers == Qt::ControlModifier ? graph::PickMode::Multiple : graph::PickMode::Single);
    // Picks before the two queries below, so the menu is opened for the selection this click
    // leaves behind.
    graph.pointPick(glInt(glPos.x()), glInt(glPos.y()), false);
    const bool onPicked = graph.pointPickPickedModel(glInt(glPos.x()), glInt(glPos.y()));
    const bool onPlatform = graph.pointPickPlatform(glInt(glPos.x()), glInt(glPos.y()));
    ModelSubMenu menu(MainWndPtr::get());
    menu.exec(onPicked, onPlatform);
}

void GraphicsScene::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    QGraphicsScene::wheelEvent(event);
    if (!event->isAccepted() && event->orientation() == Qt::Vertical) {
        const QPointF p = getGLPos(event->scenePos());
        // Qt reports 120 per notch of a common wheel. One notch scales by 1.1, two by 1.21 and one
        // backwards by about 0.91; finer steps from touchpads scale in proportion.
        const float exponent = float(event->delta()) / 120.0f;
        GraphMgr::inst().mouseScale(glInt(p.x()), glInt(p.y()), std::pow(1.1f, exponent));
    }
    // Accepted in every case, so the view does not scroll as well.
    event->accept();
}

void GraphicsScene::drawBackground(QPainter* painter, const QRectF&)
{
    const graph::SupportBoundary boundary = ConfigMgr::getSupportBoundary();
    const float margin = boundary.enabled ? boundary.marginXy : 0.0f;
    // This runs on every repaint, so the configuration is synced only when the effective margin
    // differs from the stored one. A disabled boundary counts as margin 0.
    const bool changed = margin != ConfigMgr::general().supportMarginXy;
    if (changed) {
        ConfigMgr::general().supportMarginXy = margin;
        ConfigMgr::syncGeneral();
    }
    // The 3D picture is raw OpenGL between the painter's own drawing.
    painter->beginNativePainting();
    GraphMgr::inst().render(boundary, 0.1f, changed);
    painter->endNativePainting();
}

void GraphicsScene::drawForeground(QPainter* painter, const QRectF&)
{
    // The parameter hides the member of the same name, hence this->. Markers must be drawn before
    // the callouts, which treat the marker list as obstacles.
    this->painter.draw(painter, sceneRect());
    drawDefectMarkers(painter);
    drawHoleAnnotations(painter);
}

void GraphicsScene::drawDefectMarkers(QPainter* painter)
{
    // Emptied before the early return, so no invisible marker can be clicked outside repair mode.
    defectMarkers.clear();
    if (uiMode() != UiModeRepair || markerPixmap.isNull())
        return;
    const double side = 38.0 * fontScale();
    const QRectF scene = sceneRect();
    GraphMgr& graph = GraphMgr::inst();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    graph::ModelPtrs models;
    graph.getModelList(models);
    for (const graph::ModelPtr& model : models) {
        if (!graph.isModelShown(model))
            continue;
        graph::VdbDiagnoseResult result;
        // Preset so that a model for which the call fills in nothing counts as unchecked.
        result.checked = false;
        result.reversedFaces = result.badEdges = result.holes = result.overlaps = result.intersections = 0;
        graph.getVdbCheckResult(model, result);
        // Bad edges or overlaps alone bring up no marker.
        if (!result.checked || (result.reversedFaces <= 0 && result.holes <= 0 && result.intersections <= 0))
            continue;
        float x = 0.0f, y = 0.0f;
        if (!graph.getModelViewportCenter(model, x, y))
            continue;
        // Centred on the model, with y flipped: at side 38, centre (200, 150) and height 600 the
        // square starts at (181, 431).
        const QRectF square(x - side / 2.0, scene.height() - y - side / 2.0, side, side);
        if (!square.intersects(scene))
            continue;
        painter->drawPixmap(square, markerPixmap, QRectF(markerPixmap.rect()));
        defectMarkers.push_back(DefectMarkerInfo{square, model});
    }
    painter->restore();
}

std::shared_ptr<graph::Model> GraphicsScene::defectMarkerAt(const QPointF& point) const
{
    // Backwards, because later markers are painted on top and should win where two overlap.
    for (int i = defectMarkers.size() - 1; i >= 0; --i) {
        if (defectMarkers[i].rectangle.contains(point))
            return defectMarkers[i].model;
    }
    return nullptr;
}

void GraphicsScene::drawHoleAnnotations(QPainter* painter)
{
    if (uiMode() != UiModeRepair)
        return;
    paintHoleAnnotations(painter, sceneRect(), fontScale(), TextMgr::get(TextId::Holes),
                         GraphMgr::inst().holeAnnotations(), holeCalloutObstacles());
}

QVector<QRectF> GraphicsScene::holeCalloutObstacles() const
{
    QVector<QRectF> obstacles;
    obstacles.reserve(defectMarkers.size());
    for (const DefectMarkerInfo& marker : defectMarkers)
        obstacles.push_back(marker.rectangle);
    // Only the first view is considered; without one the markers are the sole obstacles.
    const QList<QGraphicsView*> shown = views();
    // The search starts at the window, since side pages lie over the viewport without being its
    // children.
    if (!shown.isEmpty() && shown.front()->viewport())
        addCovering(shown.front()->viewport()->window(), shown.front()->viewport(), obstacles);
    return obstacles;
}
