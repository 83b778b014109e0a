/*
 * Turns pointer drags into moves, rotations and scalings of the picked models, and draws the
 * shapes that go with them. ModelManipulationImpl holds the arrow, the rings and the box by value,
 * and m_mode says which kind of drag is current. beginDrag, drag and endDrag belong together in
 * that order and share the stored pointer positions, points and commands. RotateCircle keeps its
 * own angles and highlighted axis, while ScaleBox is plain data with a draw call.
 */
#pragma once

// The scene's drag manipulator: an arrow for moving, three rotation rings
// with an angle arc, and a scale box, each drag one undoable command applied
// live and handed to the command manager when the drag ends.

#include <memory>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/ManipulationShapes.h"
#include "graph/ModelManipulation.h"

namespace graph {

class MoveCommand;
class RotateCommand;
class ScaleCommand;

// Picking and showing use the same codes, but 0 differs: pointPick returns 0 for no ring, while
// show(0) shows all three. Passing a pick result of 4 to show leaves the Z ring; passing a miss
// does not hide anything. Codes add up, so 5 is X and Z.
class RotateCircle
{
public:
    explicit RotateCircle(float radius);

    // Bits 1, 2, 4 select the X, Y and Z rings; 0 shows all.
    void show(int mask);
    void hide();
    bool isShown() const;
    void setRadius(float radius);
    void setSize(float size);
    float radius() const { return m_radius; }
    float size() const { return m_size; }
    void setCenter(const bramesh::Vector3& centre) { m_center = centre; }
    const bramesh::Vector3& center() const { return m_center; }
    void showAngleArc();
    void hideAngleArc();
    bool isAngleArcShown() const { return m_arc.visible; }
    // 1, 2, 4 for the ring under the point, 0 for none; ties keep X, then Y.
    int pointPick(const bramesh::Vector2& point, const bramesh::Matrix4& modelView, const double* projection,
                  const int* viewport);
    void getIntersectPointAndDegree(const bramesh::Vector2& point, bramesh::Vector3& out, float& angle);
    float setBeginAngleArc(const bramesh::Vector2& point, bramesh::Vector3& out);
    // Unwrapped so a rotation can run past a full turn.
    float setEndAngleArc(const bramesh::Vector2& point, bramesh::Vector3& out);
    Color getRotateAxisColor() const;
    int axis() const { return m_axis; }
    bool needRedraw() const { return m_redraw; }
    float beginAngle() const { return m_beginAngle; }
    float arcSweep() const { return float(m_arc.degree()); }
    // Takes an array index from 0 to 2, unchecked, not one of the codes 1, 2, 4: code 4 would read
    // past the array.
    const Circle& ring(int i) const { return *m_rings[i]; }
    void render();

private:
    Circle* highlighted();
    void applyColours();

    bool m_redraw = true;
    // Has no initialiser here, unlike its neighbours, so the constructor must set it.
    float m_radius;
    float m_size = 0.5f;
    bramesh::Vector3 m_center;
    int m_axis = 0;
    AngleShape m_arc;
    std::unique_ptr<Circle> m_rings[3];
    float m_beginAngle = 0.0f;
    // An unwrapped sweep depends on the previous angle as well as the new one: going from 350 to
    // 10 degrees is 20 forward, not 340 back.
    float m_lastAngle = 0.0f;
};

// Corners are repeated, not indexed: 12 edges with two ends each give 24 vertices, so each of the
// 8 corners comes three times.
class ScaleBox
{
public:
    // The 24 line vertices of the box's 12 edges, as drawn.
    static std::vector<float> edgeVertices(const bramesh::AABB& box);
    void render();

    bool shown = true;
    bramesh::AABB box = bramesh::AABB::zero;
};

class ModelManipulationImpl : public ModelManipulation
{
public:
    explicit ModelManipulationImpl(Scene* scene = nullptr);
    // Must be defined where the three command classes are complete, because the unique_ptr members
    // delete them and this header only declares their names.
    ~ModelManipulationImpl() override;

    DraggingMode draggingMode() const override { return m_mode; }
    void setScene(Scene* scene) override;
    void setDraggingMode(const DraggingMode& mode) override;
    void beginDrag(const bramesh::Vector2& point) override;
    void drag(const bramesh::Vector2& point, bool vertical) override;
    void endDrag() override;
    void update() override;
    TextInfo textInfo(int index) const override;
    void render() override;
    bool pickRotateAxis(const bramesh::Vector2& point, const bramesh::Matrix4& scale) override;
    bool needRereaderRotateCircle() const override;
    bool isRotateCircleShown() const override { return m_rings.isShown(); }
    void showRotateCircle() override;
    void hideRotateCircle() override;

    const RotateCircle& rings() const { return m_rings; }
    const AxisArrow& arrow() const { return m_arrow; }
    const ScaleBox& scaleBox() const { return m_scaleBox; }

private:
    bool active() const;
    bool packingMode() const;
    bramesh::AABB pickedBox() const;
    bramesh::Vector3 toModel(const bramesh::Vector3& p) const;
    // A window point alone fits a whole line of points in depth; fixing the plane is what picks
    // one of them.
    bramesh::Vector3 onXYPlane(const bramesh::Vector2& point) const;
    bramesh::Vector3 onXZPlane(const bramesh::Vector2& point) const;
    void updateTranslateText(const bramesh::Vector3& v);
    void updateRotateText(const bramesh::Vector3& point, float angle);
    void updateScalingText();
    void clearTexts();

    // Null until setScene when the constructor got no scene. The pointer is raw, so the scene must
    // outlive its use here.
    Scene* m_scene = nullptr;
    DraggingMode m_mode = DraggingMode::None;
    AxisArrow m_arrow;
    RotateCircle m_rings{0.0f};
    ScaleBox m_scaleBox;
    bramesh::Vector2 m_lastPointer;
    bramesh::Vector2 m_pressPointer;
    // Each pointer is the sole owner of its command, so passing a finished command on means giving
    // up ownership here.
    std::unique_ptr<MoveCommand> m_move;
    std::unique_ptr<RotateCommand> m_rotate;
    std::unique_ptr<ScaleCommand> m_scale;
    TextInfo m_texts[3];
    bool m_verticalStarted = false;
    bramesh::Vector3 m_start;
    bramesh::Vector3 m_last;
    bramesh::AABB m_packingBox = bramesh::AABB::zero;
    int m_pickedAxis = 0;
};

} // namespace graph
