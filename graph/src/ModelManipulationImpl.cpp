/*
 * Turns pointer movement into moves, rotations and scalings of the picked models, with handles and
 * number labels to match. beginDrag creates a command for the current mode, drag cancels it, gives
 * it the total change since the press and starts it again, and endDrag cancels the preview and
 * hands the command to the command manager. Rotating also needs pickRotateAxis beforehand, since
 * it chooses the ring that beginDrag reads. In packing mode with nothing picked, translating draws
 * a rectangle instead of moving models. The view scale matrix links shown and model coordinates,
 * and toModel undoes it.
 */
#include "graph/ModelManipulationImpl.h"

#include <cassert>
#include <cmath>

#include <QString>

#include "bramesh/Ray.h"
#include "graph/BaseFrame.h"
#include "graph/ColorManager.h"
#include "graph/Command.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/TransformCommands.h"

namespace graph {

namespace {

PickContainer& picks() { return *Singleton<PickContainer>::getInstance(); }

// The offset goes in the last column, so the matrix acts on column vectors.
bramesh::Matrix4 translationOf(const bramesh::Vector3& t)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = t.x;
    m[1][3] = t.y;
    m[2][3] = t.z;
    return m;
}

// Gives the scale factors of a matrix that scales without rotating.
bramesh::Vector3 diagonal(const bramesh::Matrix4& m)
{
    return bramesh::Vector3(m[0][0], m[1][1], m[2][2]);
}

bramesh::Vector3 times(const bramesh::Vector3& a, const bramesh::Vector3& b)
{
    return bramesh::Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
}

// Euler angles of the rings: X in the YZ plane, Y in the XZ plane, Z flat.
const bramesh::Vector3 kRingTurn[3] = {{0.0f, -90.0f, 0.0f}, {-90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
const Color kRingColour[3] = {{1.0f, 0.3f, 0.3f, 1.0f}, {0.3f, 1.0f, 0.3f, 1.0f}, {0.3f, 0.3f, 1.0f, 1.0f}};
const Color kHighlight{1.0f, 1.0f, 0.0f, 1.0f};

// An axis is a bit mask: 1, 2 and 4 give ring 0, 1 and 2. Anything else, including 0 for no axis,
// gives -1.
int ringIndex(int axis)
{
    return axis == 1 ? 0 : axis == 2 ? 1 : axis == 4 ? 2 : -1;
}

} // namespace

// --- rings -------------------------------------------------------------------------

RotateCircle::RotateCircle(float radius) : m_radius(radius), m_arc(radius > 0.0f ? radius : 1.0f, 0.0f)
{
    // Arc and rings stay hidden until showAngleArc and show are called. The arc is built with
    // radius 1 when the given radius is not positive.
    m_arc.visible = false;
    for (int i = 0; i < 3; ++i) {
        m_rings[i] = std::make_unique<Circle>(radius, m_size);
        m_rings[i]->rotation = kRingTurn[i];
        m_rings[i]->visible = false;
        m_rings[i]->color = kRingColour[i];
    }
}

// A mask of 0 means all three rings, not none; hide is there for that. A mask of 4 leaves only the
// flat Z ring.
void RotateCircle::show(int mask)
{
    for (int i = 0; i < 3; ++i)
        m_rings[i]->visible = mask == 0 || (mask & (1 << i)) != 0;
    m_redraw = true;
}

void RotateCircle::hide()
{
    for (auto& ring : m_rings)
        ring->visible = false;
    m_arc.visible = false;
    m_redraw = true;
}

bool RotateCircle::isShown() const
{
    return m_rings[0]->visible || m_rings[1]->visible || m_rings[2]->visible;
}

// Changes of up to 0.001 are dropped, so calling this on each refresh does not force a redraw.
void RotateCircle::setRadius(float radius)
{
    if (std::fabs(radius - m_radius) <= 0.001f)
        return;
    m_radius = radius;
    for (auto& ring : m_rings)
        ring->setRadius(radius);
    m_arc.setRadius(radius);
    m_redraw = true;
}

void RotateCircle::setSize(float size)
{
    if (std::fabs(size - m_size) <= 0.001f)
        return;
    m_size = size;
    for (auto& ring : m_rings)
        ring->setSize(size);
    m_redraw = true;
}

void RotateCircle::showAngleArc()
{
    m_arc.visible = true;
    m_redraw = true;
}

void RotateCircle::hideAngleArc()
{
    m_arc.visible = false;
    m_redraw = true;
}

// The ring stays owned by m_rings; the pointer is null while no axis is picked.
Circle* RotateCircle::highlighted()
{
    const int i = ringIndex(m_axis);
    return i < 0 ? nullptr : m_rings[i].get();
}

// Returns the mask of the nearest visible ring under the pointer, or 0. It also records that axis,
// which the angle methods and beginDrag depend on.
int RotateCircle::pointPick(const bramesh::Vector2& point, const bramesh::Matrix4& modelView,
                            const double* projection, const int* viewport)
{
    if (!isShown())
        return 0;
    // Putting the centre into the matrix gives a ray in coordinates where the rings lie around the
    // origin.
    const bramesh::Matrix4 local = modelView * translationOf(m_center);
    const bramesh::Ray ray = PublicFunc::getRay(point, local, projection, viewport);
    int axis = 0;
    float nearest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        Circle& ring = *m_rings[i];
        ring.position = m_center;
        // The angle reading projects through these; keep them current
        // without waiting for a frame.
        bramesh::Matrix3 r = ring.rotationMatrix();
        PublicFunc::toGLMatrix(local * bramesh::Matrix4(r), ring.modelView);
        std::copy(projection, projection + 16, ring.projection);
        if (!ring.visible)
            continue;
        ring.buildMesh();
        const auto [hit, distance] = ring.pointPick(ray);
        // While axis is 0 nothing has been hit, so the starting value of nearest is not compared.
        // Hits on ring 0 at distance 30 and on ring 2 at 20 give axis 4.
        if (hit && (axis == 0 || distance < nearest)) {
            axis = 1 << i;
            nearest = distance;
        }
    }
    if (axis != m_axis) {
        m_axis = axis;
        m_redraw = true;
    }
    return axis;
}

void RotateCircle::getIntersectPointAndDegree(const bramesh::Vector2& point, bramesh::Vector3& out, float& angle)
{
    if (Circle* ring = highlighted())
        ring->getIntersectPointAndDegree(point, out, angle);
}

// Begin and last angle are made equal, so setEndAngleArc counts the turn from the press. Without a
// picked ring the angle is 0.
float RotateCircle::setBeginAngleArc(const bramesh::Vector2& point, bramesh::Vector3& out)
{
    float a = 0.0f;
    getIntersectPointAndDegree(point, out, a);
    m_beginAngle = m_lastAngle = a;
    m_arc.setDegree(0.0f);
    m_redraw = true;
    return a;
}

// Follows the pointer across the point where the readings wrap. With a begin angle of 0 and a last
// angle of 350, a reading of 10 lies more than 180 below, so it becomes 370. Going backwards, with
// a begin angle of 20 and a last angle of 10, a reading of 350 becomes -10.
float RotateCircle::setEndAngleArc(const bramesh::Vector2& point, bramesh::Vector3& out)
{
    // Starting from the last angle leaves the turn unchanged when no ring is picked.
    float c = m_lastAngle;
    getIntersectPointAndDegree(point, out, c);
    const float a = m_beginAngle, b = m_lastAngle;
    if (b - a > 0.001f && c < b - 180.0f - 0.001f)
        c += 360.0f;
    else if (b - a < -0.001f && c > b + 180.0f + 0.001f)
        c -= 360.0f;
    m_lastAngle = c;
    // One full turn is taken off for drawing: 370 from a begin angle of 0 is drawn as 10, while
    // m_lastAngle and the return value keep 370.
    float d = c - a;
    if (d >= 360.0f - 0.001f)
        d -= 360.0f;
    else if (d <= -360.0f + 0.001f)
        d += 360.0f;
    m_arc.setDegree(d);
    m_redraw = true;
    return c;
}

Color RotateCircle::getRotateAxisColor() const
{
    const int i = ringIndex(m_axis);
    return i < 0 ? Color(0.0f, 0.0f, 0.0f, 1.0f) : kHighlight;
}

// Brings the rings and the arc into line with the centre and the picked axis. Adding the begin
// angle to the arc's Z turn makes it start where the pointer was pressed.
void RotateCircle::applyColours()
{
    for (int i = 0; i < 3; ++i) {
        m_rings[i]->color = (1 << i) == m_axis ? kHighlight : kRingColour[i];
        m_rings[i]->position = m_center;
    }
    m_arc.position = m_center;
    const int i = ringIndex(m_axis);
    if (i >= 0) {
        m_arc.color = kHighlight;
        m_arc.rotation = kRingTurn[i];
        m_arc.rotation.z += m_beginAngle;
    }
}

// Lists the 12 edges as point pairs: four at each of the two heights and four uprights. An edge
// takes two points of three floats, hence the 72 reserved.
std::vector<float> ScaleBox::edgeVertices(const bramesh::AABB& b)
{
    const float x0 = b.min.x, y0 = b.min.y, z0 = b.min.z, x1 = b.max.x, y1 = b.max.y, z1 = b.max.z;
    std::vector<float> v;
    v.reserve(72);
    auto edge = [&](float ax, float ay, float az, float bx, float by, float bz) {
        v.insert(v.end(), {ax, ay, az, bx, by, bz});
    };
    for (float z : {z0, z1}) {
        edge(x0, y0, z, x0, y1, z);
        edge(x0, y1, z, x1, y1, z);
        edge(x1, y1, z, x1, y0, z);
        edge(x1, y0, z, x0, y0, z);
    }
    edge(x0, y0, z0, x0, y0, z1);
    edge(x0, y1, z0, x0, y1, z1);
    edge(x1, y1, z0, x1, y1, z1);
    edge(x1, y0, z0, x1, y0, z1);
    return v;
}

// --- the manipulator -------------------------------------------------------------------

ModelManipulationImpl::ModelManipulationImpl(Scene* scene)
    : m_scene(scene), m_arrow(bramesh::Vector3(0.0f, 0.0f, 0.0f), bramesh::Vector3(0.0f, 0.0f, 0.0f))
{
    m_scaleBox.shown = false;
}

ModelManipulationImpl::~ModelManipulationImpl() = default;

// A null argument selects the shared scene instead of leaving the manipulator without one.
void ModelManipulationImpl::setScene(Scene* scene)
{
    m_scene = scene ? scene : Singleton<Scene>::getInstance();
}

bool ModelManipulationImpl::packingMode() const
{
    return m_scene && m_scene->packingRegionType() == PackingNozzleCnt::Drawn;
}

bool ModelManipulationImpl::active() const
{
    return m_scene && (!picks().getModel().empty() || packingMode());
}

// The drawn rectangle stands in only while nothing is picked; a picked model takes precedence even
// in packing mode.
bramesh::AABB ModelManipulationImpl::pickedBox() const
{
    if (picks().getModel().empty() && packingMode())
        return m_packingBox;
    return picks().getModelAABB();
}

// With a view scale of 2, a shown point at x = 10 is x = 5 in model units. m_scene must be set.
bramesh::Vector3 ModelManipulationImpl::toModel(const bramesh::Vector3& p) const
{
    return PublicFunc::transformPoint(m_scene->scaleMatrix().inverse(), p);
}

// Reads the pointer on the horizontal plane through the bottom of the picked box, or at height 0
// in packing mode.
bramesh::Vector3 ModelManipulationImpl::onXYPlane(const bramesh::Vector2& point) const
{
    const float height = packingMode() ? 0.0f : pickedBox().min.z;
    return m_scene->getPointOnXYPlane(point, height, false).position;
}

// Takes the viewport depth of the box's centre and maps the pointer back into the scene at that
// depth, which gives drag a height to read.
bramesh::Vector3 ModelManipulationImpl::onXZPlane(const bramesh::Vector2& point) const
{
    const bramesh::AABB b = pickedBox();
    const bramesh::Vector3 w = m_scene->sceneToViewport((b.min + b.max) * 0.5f);
    return m_scene->viewportToScene(int(point.x), int(point.y), w.z);
}

// The mode is stored before the rings are touched, because showRotateCircle returns at once unless
// m_mode is Rotating.
void ModelManipulationImpl::setDraggingMode(const DraggingMode& mode)
{
    const DraggingMode old = m_mode;
    m_mode = mode;
    if (!active())
        return;
    if (mode == DraggingMode::Rotating)
        showRotateCircle();
    else if (old == DraggingMode::Rotating)
        m_rings.hide();
}

void ModelManipulationImpl::update()
{
    if (m_mode == DraggingMode::Rotating)
        showRotateCircle();
}

void ModelManipulationImpl::showRotateCircle()
{
    if (m_mode != DraggingMode::Rotating || !m_scene)
        return;
    const bramesh::AABB b = pickedBox();
    float plate = 0.0f;
    if (m_scene->frame())
        plate = std::max(m_scene->frame()->frameSize().x, m_scene->frame()->frameSize().y);
    const float ringSize = Singleton<ColorManager>::getInstance()->rotationBallRadius;
    // The larger of a sixth of the plate's longer side and the box's half diagonal plus ringSize.
    // A plate of 240 gives 40, a diagonal of 100 with a ringSize of 5 gives 55, so the radius is
    // 55. Without a frame the box alone decides.
    m_rings.setRadius(std::max(plate / 6.0f, (b.max - b.min).length() / 2.0f + ringSize));
    m_rings.setCenter((b.min + b.max) * 0.5f);
    const auto models = picks().getModel();
    // One SLC model in the selection is enough to leave just the flat Z ring, mask 4.
    const bool slc = std::any_of(models.begin(), models.end(), PublicFunc::isSlcModel);
    m_rings.show(slc ? 4 : 0);
}

void ModelManipulationImpl::hideRotateCircle()
{
    if (m_mode == DraggingMode::Rotating)
        m_rings.hide();
}

bool ModelManipulationImpl::needRereaderRotateCircle() const
{
    return m_mode == DraggingMode::Rotating && m_rings.needRedraw();
}

// Must find a ring before a rotating drag can begin, as beginDrag takes its axis from here.
bool ModelManipulationImpl::pickRotateAxis(const bramesh::Vector2& point, const bramesh::Matrix4& scale)
{
    assert(m_scene && "m_mainScene");
    // The assert is gone in builds with NDEBUG, so the null scene is tested again.
    if (!m_scene || m_mode != DraggingMode::Rotating || !m_rings.isShown())
        return false;
    double projection[16];
    m_scene->getProjection(projection);
    int viewport[4];
    m_scene->getViewport(viewport);
    m_pickedAxis = m_rings.pointPick(point, m_scene->modelViewMatrix() * scale, projection, viewport);
    return m_pickedAxis != 0;
}

// Records the press position and creates the command that drag updates and endDrag hands on.
void ModelManipulationImpl::beginDrag(const bramesh::Vector2& point)
{
    if (!active())
        return;
    m_lastPointer = m_pressPointer = point;
    const auto models = picks().getModel();
    switch (m_mode) {
    case DraggingMode::Translating: {
        // With nothing picked in packing mode no command is made; drag then updates the rectangle,
        // arrow and labels alone.
        if (!packingMode() || !models.empty())
            m_move = std::make_unique<MoveCommand>(models, bramesh::Vector3(0.0f, 0.0f, 0.0f));
        bramesh::Vector3 p = onXYPlane(point);
        p.z = 0.0f;
        // Kept in model units, the same units as the offset that drag gives the command.
        m_start = m_last = toModel(p);
        m_verticalStarted = false;
        // Starts 0.01 wide and deep, so the rectangle is not empty before the first drag.
        if (packingMode() && models.empty())
            m_packingBox = bramesh::AABB(m_start, m_start + bramesh::Vector3(0.01f, 0.01f, 0.0f));
        // The arrow is placed in shown coordinates, so the box is converted before its centre is
        // taken.
        const bramesh::AABB shown = PublicFunc::convertRealAABB(pickedBox(), m_scene->scaleMatrix());
        m_arrow.position = (shown.min + shown.max) * 0.5f;
        m_arrow.offset = bramesh::Vector3(0.0f, 0.0f, 0.0f);
        m_arrow.visible = true;
        m_arrow.dirty = true;
        break;
    }
    case DraggingMode::Rotating: {
        const int axis = m_rings.axis();
        // No ring was picked, so no command is created.
        if (axis != 1 && axis != 2 && axis != 4)
            break;
        m_rings.showAngleArc();
        bramesh::Vector3 at;
        m_rings.setBeginAngleArc(point, at);
        const bramesh::Vector3 dir = axis == 1   ? bramesh::Vector3(-1.0f, 0.0f, 0.0f)
                                     : axis == 2 ? bramesh::Vector3(0.0f, 1.0f, 0.0f)
                                                 : bramesh::Vector3(0.0f, 0.0f, 1.0f);
        m_rotate = std::make_unique<RotateCommand>(models, dir, 0.0f);
        // Stays off for the previews during the drag; endDrag turns it on for the final command.
        m_rotate->finishOnStart = false;
        m_rotate->afterStates.clear();
        break;
    }
    case DraggingMode::Scaling:
        m_scaleBox.box = pickedBox();
        m_scaleBox.shown = true;
        m_scale = std::make_unique<ScaleCommand>(models, bramesh::Vector3(1.0f, 1.0f, 1.0f));
        break;
    default:
        break;
    }
}

void ModelManipulationImpl::drag(const bramesh::Vector2& point, bool vertical)
{
    if (!active())
        return;
    switch (m_mode) {
    case DraggingMode::Translating: {
        if (!m_move && !packingMode())
            return;
        bramesh::Vector3 offset;
        if (!vertical) {
            const bramesh::Vector3 p = toModel(onXYPlane(point));
            // A horizontal move keeps the height reached by an earlier vertical one.
            offset = bramesh::Vector3(p.x - m_start.x, p.y - m_start.y, m_last.z - m_start.z);
            m_last = bramesh::Vector3(p.x, p.y, m_last.z);
        } else {
            const float q = toModel(onXZPlane(point)).z;
            // The first vertical event just sets the reference height, so switching to vertical
            // does not make the model jump. A first q of 3 gives dz = 0; a next q of 5 with the
            // pointer's y rising gives a step of 2 and dz = 2.
            if (!m_verticalStarted) {
                m_start.z = m_last.z = q;
                m_verticalStarted = true;
            }
            const float step = std::fabs(q - m_last.z);
            const float dz = (m_last.z - m_start.z) + (point.y - m_lastPointer.y > 0.001f ? step : -step);
            offset = bramesh::Vector3(m_last.x - m_start.x, m_last.y - m_start.y, dz);
            m_last.z = q;
        }
        if (m_move) {
            // The offset is a total since the press, so the previous preview is cancelled first;
            // otherwise the two would add up.
            m_move->cancel();
            m_move->offset = offset;
            m_move->start();
        }
        // Taking min and max keeps the corners in order for a drag in any direction: a start of
        // (10, 10) and an offset of (-4, 3) give (6, 10) to (10.01, 13.01).
        if (packingMode() && picks().getModel().empty())
            m_packingBox = bramesh::AABB(
                bramesh::Vector3(std::min(m_start.x, m_start.x + offset.x), std::min(m_start.y, m_start.y + offset.y), 0.0f),
                bramesh::Vector3(std::max(m_start.x, m_start.x + offset.x) + 0.01f,
                                 std::max(m_start.y, m_start.y + offset.y) + 0.01f, 0.0f));
        // Converts back to shown units for the arrow. With z cleared, arrow and labels show the
        // horizontal part alone, even in a vertical move.
        bramesh::Vector3 v = times(diagonal(m_scene->scaleMatrix()), offset);
        v.z = 0.0f;
        updateTranslateText(v);
        m_arrow.offset = v;
        m_arrow.dirty = true;
        break;
    }
    case DraggingMode::Rotating: {
        if (!m_rotate)
            return;
        bramesh::Vector3 at;
        const float end = m_rings.setEndAngleArc(point, at);
        // The end angle can lie more than a full turn away: 370 from a begin angle of 0 becomes 10
        // here.
        float a = end - m_rings.beginAngle();
        if (a > 360.0f)
            a -= 360.0f;
        else if (a < -360.0f)
            a += 360.0f;
        m_rotate->cancel();
        // The command takes radians, so 90 degrees becomes about 1.5708; the label keeps degrees.
        m_rotate->angle = a * 0.017453292f;
        m_rotate->afterStates.clear();
        m_rotate->start();
        updateRotateText(at + m_rings.center(), a);
        break;
    }
    case DraggingMode::Scaling: {
        if (!m_scale)
            return;
        m_scale->cancel();
        const float d = point.y - m_pressPointer.y;
        // Growing and shrinking mirror each other: d = 50 gives 1.5 and d = -50 gives 1 / 1.5,
        // about 0.667. The factor therefore can't turn negative, and 0.001 is its lower bound.
        float f = d >= -0.001f ? 1.0f + 0.01f * d : 1.0f / (1.0f + 0.01f * std::fabs(d));
        f = std::max(f, 0.001f);
        m_scale->factor = bramesh::Vector3(f, f, f);
        m_scale->start();
        // Read after start, and before updateScalingText, which takes its sizes from this box.
        m_scaleBox.box = pickedBox();
        updateScalingText();
        break;
    }
    default:
        break;
    }
    // The next vertical move takes its direction from the change in y since this point.
    m_lastPointer = point;
}

// Cancels the preview before the command goes to the manager. release() gives up ownership and
// leaves the pointer null, which drag tests before using it.
void ModelManipulationImpl::endDrag()
{
    if (!active())
        return;
    CommandManager* commands = Singleton<CommandManager>::getInstance();
    switch (m_mode) {
    case DraggingMode::Translating:
        if (m_move) {
            m_move->cancel();
            // A move that changes nothing never enters the history.
            if (m_move->canApply())
                commands->callCommand(m_move.release(), true);
            // Deletes a command that was not handed on; after release there is nothing left to
            // delete.
            m_move.reset();
        }
        m_arrow.offset = bramesh::Vector3(0.0f, 0.0f, 0.0f);
        m_arrow.visible = false;
        m_arrow.dirty = true;
        break;
    case DraggingMode::Rotating:
        if (m_rotate) {
            m_rotate->cancel();
            m_rotate->finishOnStart = true;
            m_rotate->afterStates.clear();
            commands->callCommand(m_rotate.release(), true);
        }
        m_rings.hideAngleArc();
        break;
    case DraggingMode::Scaling:
        if (m_scale) {
            m_scale->cancel();
            commands->callCommand(m_scale.release(), true);
        }
        m_scaleBox.shown = false;
        break;
    default:
        break;
    }
    clearTexts();
}

// An index outside 0 to 2 gives an empty text.
TextInfo ModelManipulationImpl::textInfo(int index) const
{
    return index >= 0 && index < 3 ? m_texts[index] : TextInfo{};
}

void ModelManipulationImpl::clearTexts()
{
    for (auto& t : m_texts)
        t = TextInfo{};
}

namespace {

void place(TextInfo& text, const bramesh::Vector3& window)
{
    text.x = int(window.x);
    text.y = int(window.y);
}

void tint(TextInfo& text, const Color& c)
{
    text.color[0] = c.r;
    text.color[1] = c.g;
    text.color[2] = c.b;
}

} // namespace

// Takes v in shown units. The number comes from its model-unit equivalent, the position from v
// itself. Axes that moved by 0.001 or less are passed over.
void ModelManipulationImpl::updateTranslateText(const bramesh::Vector3& v)
{
    static const char* kFormat[3] = {"X = %1mm", "Y = %1mm", "Z = %1mm"};
    const bramesh::Vector3 model = toModel(v);
    const float vs[3] = {v.x, v.y, v.z};
    const float ms[3] = {model.x, model.y, model.z};
    const bramesh::Vector3 anchors[3] = {bramesh::Vector3(v.x + 2.0f, 2.0f, -3.0f),
                                         bramesh::Vector3(2.0f, v.y + 2.0f, -3.0f), bramesh::Vector3(0.0f, 0.0f, v.z)};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(vs[i]) <= 0.001f)
            continue;
        // In packing mode the numbers are side lengths of the rectangle, so a drag of -4 along X
        // reads 4.00.
        const float value = packingMode() ? std::fabs(ms[i]) : ms[i];
        m_texts[i].text = QString::fromUtf8(kFormat[i]).arg(double(value), 0, 'f', 2);
        tint(m_texts[i], m_arrow.axisColors[i]);
        place(m_texts[i], m_scene->sceneToViewport(m_arrow.position + anchors[i]));
    }
}

// The point arrives in model units and is scaled before it is projected to the window. The angle
// is in degrees, shown with two decimals and a degree sign.
void ModelManipulationImpl::updateRotateText(const bramesh::Vector3& point, float angle)
{
    const int slot = m_rings.axis() == 1 ? 0 : m_rings.axis() == 2 ? 1 : m_rings.axis() == 4 ? 2 : -1;
    if (slot < 0)
        return;
    m_texts[slot].text = QStringLiteral("%1").arg(double(angle), 0, 'f', 2) + QChar(0x00B0);
    tint(m_texts[slot], m_rings.getRotateAxisColor());
    place(m_texts[slot], m_scene->sceneToViewport(times(point, diagonal(m_scene->scaleMatrix()))));
}

// Sizes stay in model units while the anchors are scaled. With a view scale of 2, a box from x = 0
// to x = 10 is labelled "X = 10.00mm", and that label is anchored at x = 10, the middle of the
// shown edge.
void ModelManipulationImpl::updateScalingText()
{
    const bramesh::AABB& b = m_scaleBox.box;
    const bramesh::Vector3 s = diagonal(m_scene->scaleMatrix());
    const bramesh::Vector3 size = b.max - b.min;
    const float sizes[3] = {size.x, size.y, size.z};
    const bramesh::Vector3 anchors[3] = {
        bramesh::Vector3(s.x * (b.min.x + b.max.x) / 2, s.y * b.min.y, s.z * b.max.z),
        bramesh::Vector3(s.x * b.min.x, s.y * (b.min.y + b.max.y) / 2, s.z * b.max.z),
        bramesh::Vector3(s.x * b.min.x, s.y * b.min.y, s.z * (b.min.z + b.max.z) / 2)};
    static const char* kFormat[3] = {"X = %1mm", "Y = %1mm", "Z = %1mm"};
    for (int i = 0; i < 3; ++i) {
        m_texts[i].text = QString::fromUtf8(kFormat[i]).arg(double(sizes[i]), 0, 'f', 2);
        tint(m_texts[i], m_arrow.axisColors[i]);
        place(m_texts[i], m_scene->sceneToViewport(anchors[i]));
    }
}

void ModelManipulationImpl::render()
{
    if (!active())
        return;
    switch (m_mode) {
    case DraggingMode::Translating:
        m_arrow.render();
        break;
    case DraggingMode::Rotating:
        // Fetched on each render so that a changed setting shows; setSize ignores an unchanged
        // value.
        m_rings.setSize(Singleton<ColorManager>::getInstance()->rotationBallRadius);
        m_rings.render();
        break;
    case DraggingMode::Scaling:
        m_scaleBox.render();
        break;
    default:
        break;
    }
}

} // namespace graph
