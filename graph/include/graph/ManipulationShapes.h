#pragma once

// The drawn shapes of the manipulators: the rotation ring (a thin torus
// that can be picked and turns a cursor into an angle), the angle sector
// shown while rotating, and the axis arrows shown while moving. Plain value
// types, drawn on the GUI thread with the view's context current; the
// manipulators write their public fields directly.

#include <memory>
#include <utility>

#include "bramesh/Matrix3.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Ray.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"

namespace graph {

class RenderMesh;

class Circle
{
public:
    Circle(float radius, float size);
    ~Circle();

    void setRadius(float radius);
    void setSize(float size);
    float radius() const { return m_radius; }
    float size() const { return m_size; }
    bool isDirty() const { return dirty; }
    const std::shared_ptr<RenderMesh>& mesh() const { return m_mesh; }

    void render();
    void renderMesh();
    // Builds the band mesh the picks test (also without a frame drawn).
    void buildMesh();
    // The ray is relative to the ring's centre, without the scene's scale
    // ratio. Distance from the ray origin on a hit.
    std::pair<bool, float> pointPick(const bramesh::Ray& ray);
    // The point of the centre circle towards the cursor (window pixels), in
    // the ring's own coordinates.
    bramesh::Vector3 getIntersectPointOnPlane(const bramesh::Vector2& cursor);
    void getIntersectPointAndDegree(const bramesh::Vector2& cursor, bramesh::Vector3& point, float& degree);
    // The ring's rotation: axis = rotation / |rotation|, angle |rotation|
    // degrees.
    bramesh::Matrix3 rotationMatrix() const;

    // Direction is the axis, length the angle in degrees.
    bramesh::Vector3 rotation;
    bramesh::Vector3 position;
    Color color;
    bool visible = true;
    bool dirty = true;
    double modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

private:
    bramesh::Matrix4 placement() const;

    float m_radius;
    float m_size;
    std::shared_ptr<RenderMesh> m_mesh;
};

class AngleShape
{
public:
    AngleShape(float radius, float degree);

    // The radius must be above 0; other values are ignored.
    void setRadius(float radius);
    void setDegree(float degree);
    double radius() const { return m_radius; }
    double degree() const { return m_degree; }
    void beginRender();
    void render();

    bool visible = true;
    bramesh::Vector3 position;
    bramesh::Vector3 rotation; // Euler angles in degrees about x, y, z
    Color color;
    bramesh::Matrix4 matrix = bramesh::Matrix4::identity;

    // Segment vertices (x, y, z) of the two lines.
    void segmentVertices(float out[12]) const;

private:
    double m_radius;
    double m_degree;
};

class Arrow
{
public:
    explicit Arrow(double length);

    void beginRender();
    void render();

    bool visible = true;
    float length;
    bramesh::Vector3 position;
    bramesh::Vector3 rotation; // Euler angles in degrees; the arrow points along its rotated z
    Color color;
    bramesh::Matrix4 matrix = bramesh::Matrix4::identity;
};

class AxisArrow
{
public:
    enum Index { PlusX = 0, MinusX, PlusY, MinusY, PlusZ, MinusZ, Count };

    AxisArrow(const bramesh::Vector3& offset, const bramesh::Vector3& position);

    // Recomputes the arrows when dirty, then draws the visible ones.
    void render();
    void update();

    bramesh::Vector3 position;
    bramesh::Vector3 offset;
    Arrow arrows[Count];
    Color axisColors[3];
    bool visible = false;
    bool dirty = true;
};

} // namespace graph
