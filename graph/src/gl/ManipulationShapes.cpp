/*
 * Draws the manipulation aids: a ring that rays and cursor positions can be tested against, an
 * angle made of two lines, an arrow, and a set of axis arrows showing an offset. The ring keeps
 * its torus until a size changes, while lines and arrow heads go through temporary buffers created
 * and deleted in each draw. Circle::render() also stores the matrices that its cursor functions
 * read, so it has to run, with the ring visible, before them.
 */
#include "graph/ManipulationShapes.h"

#include <cmath>
#include <limits>

#include "GLAccess.h"
#include "bramesh/Maths.h"
#include "graph/GLWrapper.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"
#include "gl/Shaders.h"

namespace graph {

namespace {

Scene& scene()
{
    return *Singleton<Scene>::getInstance();
}

using instances::shaders;

// Removes rounding noise from unit-vector components: 0.9999995 becomes 1 and 0.0000005 becomes 0,
// so directions along an axis come out exact.
float snap(float v)
{
    if (v > 0.999999f)
        return 1.0f;
    if (v < -0.999999f)
        return -1.0f;
    if (std::fabs(v) < 1e-6f)
        return 0.0f;
    return v;
}

bramesh::Vector3 snapped(bramesh::Vector3 v)
{
    const float len2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (len2 > 0.0f) {
        const float len = std::sqrt(len2);
        v = bramesh::Vector3(v.x / len, v.y / len, v.z / len);
    }
    return bramesh::Vector3(snap(v.x), snap(v.y), snap(v.z));
}

bramesh::Matrix4 translation(const bramesh::Vector3& p)
{
    return {1, 0, 0, p.x, 0, 1, 0, p.y, 0, 0, 1, p.z, 0, 0, 0, 1};
}

bramesh::Matrix4 scaling(const bramesh::Vector3& s)
{
    return {s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1};
}

bramesh::Matrix4 axisRotation(const bramesh::Vector3& axis, float degrees)
{
    bramesh::Matrix3 r;
    r.fromAngleAxis(axis, degrees * bramesh::Math::deg2Rad);
    return bramesh::Matrix4(r);
}

// The rightmost factor acts first: a point turns about z, then y, then x, and moves to the
// position last. With two or more non-zero angles another order generally gives another result.
bramesh::Matrix4 eulerPlacement(const bramesh::Vector3& position, const bramesh::Vector3& degrees)
{
    return translation(position) * axisRotation({1, 0, 0}, degrees.x) * axisRotation({0, 1, 0}, degrees.y)
           * axisRotation({0, 0, 1}, degrees.z);
}

// Lines from a temporary buffer with the line program.
void drawLineBuffer(const float* vertices, int count, const Color& colour, const bramesh::Matrix4& transform,
                    const bramesh::Vector2& width)
{
    GLuint buffer = 0;
    graph::glGenBuffers(1, &buffer);
    graph::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(count * 12), vertices, GL_STATIC_DRAW);
    LineShaderParam33 param;
    param.color = colour;
    param.modelTransform = transform;
    param.ndcWidth = width;
    shaders().useLineShader(param);
    graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    graph::glEnableVertexAttribArray(0);
    glf()->glDrawArrays(GL_LINES, 0, count);
    graph::glDisableVertexAttribArray(0);
    graph::glDeleteBuffers(1, &buffer);
    graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    shaders().unuseLineShader();
}

} // namespace

// --- Circle --------------------------------------------------------------------

Circle::Circle(float radius, float size) : m_radius(radius), m_size(size) {}

Circle::~Circle() = default;

void Circle::setRadius(float radius)
{
    // Differences up to 0.001 are dropped, which spares a mesh rebuild; larger ones only set
    // dirty, and buildMesh() remakes the torus at the next draw.
    if (std::fabs(radius - m_radius) > 0.001f) {
        m_radius = radius;
        dirty = true;
    }
}

void Circle::setSize(float size)
{
    if (std::fabs(size - m_size) > 0.001f) {
        m_size = size;
        dirty = true;
    }
}

// The vector's direction is the axis and its length the angle in degrees: (0, 0, 90) turns 90
// degrees about z. This differs from eulerPlacement(), which takes three separate angles. A zero
// vector has no axis, so it yields the identity.
bramesh::Matrix3 Circle::rotationMatrix() const
{
    const float angle = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z);
    if (angle == 0.0f)
        return bramesh::Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1);
    bramesh::Matrix3 r;
    r.fromAngleAxis(snapped(rotation), angle * bramesh::Math::deg2Rad);
    return r;
}

bramesh::Matrix4 Circle::placement() const
{
    // The scene scale is applied last and so scales the position too: with a ratio of 2, a ring at
    // x = 5 is centred at x = 10.
    return scaling(scene().scaleRatio()) * translation(position) * bramesh::Matrix4(rotationMatrix());
}

void Circle::buildMesh()
{
    if (!m_mesh || dirty) {
        m_mesh = Simple3DObject::makeTorus(m_radius, m_size, 16, 48);
        dirty = false;
    }
}

void Circle::renderMesh()
{
    buildMesh();
    CircleShaderParam33 param;
    param.color = color;
    param.modelTransform = placement();
    shaders().useCircleShader(param);
    m_mesh->render(DisplayMode::Faces, ColorMode::Uniform, ColorEffect::None, &param);
    shaders().unuseCircleShader();
}

void Circle::render()
{
    if (!visible)
        return;
    renderMesh();
    double mv[16];
    scene().getMvProjectMatrix(mv, projection);
    bramesh::Matrix4 view;
    PublicFunc::fromGLMatrix(mv, view);
    PublicFunc::toGLMatrix(view * placement(), modelView);
}

// Turns the ray into the ring's unrotated frame instead of rotating the mesh, then rotates the hit
// back and measures from the original ray origin. It does not build the mesh, so before the first
// draw it returns false with distance 0.
std::pair<bool, float> Circle::pointPick(const bramesh::Ray& ray)
{
    const bramesh::Matrix3 r = rotationMatrix();
    const bramesh::Matrix4 inverse(r.inverse(0.001f));
    const bramesh::Ray local = PublicFunc::transformRay(ray, inverse);
    if (!m_mesh)
        return {false, 0.0f};
    float distance = std::numeric_limits<float>::max();
    bramesh::Vector3 point, normal;
    int facet = -1;
    if (!m_mesh->pointPick(local, distance, point, normal, facet))
        return {false, distance};
    const bramesh::Vector3 hit = r * point;
    const bramesh::Vector3 d(ray.origin.x - hit.x, ray.origin.y - hit.y, ray.origin.z - hit.z);
    return {true, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)};
}

// Unprojects the cursor at depths 0 and 1 into the ring's own frame and cuts the line between them
// with the plane z = 0. The crossing is then moved to the radius: (3, 4, 0) with radius 10 gives
// (6, 8, 0).
bramesh::Vector3 Circle::getIntersectPointOnPlane(const bramesh::Vector2& cursor)
{
    int viewport[4];
    scene().getViewport(viewport);
    double nx, ny, nz, fx, fy, fz;
    PublicFunc::unProject(cursor.x, cursor.y, 0.0, modelView, projection, viewport, &nx, &ny, &nz);
    PublicFunc::unProject(cursor.x, cursor.y, 1.0, modelView, projection, viewport, &fx, &fy, &fz);
    double m = -1.0;
    // Avoids dividing by almost zero when the line runs parallel to the plane; otherwise nz = 10
    // and fz = -10 give m = 0.5.
    if (std::fabs(float(nz) - float(fz)) > 0.001f)
        m = (0.0 - nz) / (fz - nz);
    const bramesh::Vector3 p(float(nx + (fx - nx) * m), float(ny + (fy - ny) * m), 0.0f);
    const bramesh::Vector3 d = snapped(p);
    return bramesh::Vector3(m_radius * d.x, m_radius * d.y, m_radius * d.z);
}

void Circle::getIntersectPointAndDegree(const bramesh::Vector2& cursor, bramesh::Vector3& point, float& degree)
{
    const bramesh::Vector3 q = getIntersectPointOnPlane(cursor);
    float a;
    if (std::fabs(q.x) <= 0.001f) {
        a = q.y > 0.001f ? 90.0f : -90.0f;
    } else {
        // atan covers only -90 to 90 degrees, so the sign of x picks the correction: (1, -1) gives
        // -45 + 360 = 315, and (-1, 1) gives 180 - 45 = 135.
        a = std::atan(q.y / q.x) * bramesh::Math::rad2Deg;
        if (q.x > 0.001f && a < -0.001f)
            a += 360.0f;
        else if (q.x < -0.001f)
            a = 180.0f + a;
    }
    degree = a;
    point = rotationMatrix() * q;
}

// --- AngleShape ----------------------------------------------------------------

AngleShape::AngleShape(float radius, float degree) : m_radius(radius), m_degree(degree) {}

void AngleShape::setRadius(float radius)
{
    if (!(radius > 0.0f))
        return;
    if (std::fabs(radius - float(m_radius)) > 0.001f)
        m_radius = radius;
}

void AngleShape::setDegree(float degree)
{
    if (std::fabs(degree - float(m_degree)) > 0.001f)
        m_degree = degree;
}

void AngleShape::beginRender()
{
    // Without the depth test the angle draws over whatever is already there; render() turns both
    // states on again afterwards, whatever they were before.
    if (QOpenGLFunctions_3_3_Core* gl = glf()) {
        gl->glDisable(GL_DEPTH_TEST);
        gl->glDisable(GL_BLEND);
    }
    matrix = eulerPlacement(position, rotation);
}

void AngleShape::segmentVertices(float out[12]) const
{
    const float theta = float(double(bramesh::Math::deg2Rad) * m_degree);
    const float r = float(m_radius);
    // Two lines from the origin, one along x and one at the angle: radius 2 and 90 degrees end at
    // (2, 0, 0) and about (0, 2, 0).
    const float v[12] = {0, 0, 0, r, 0, 0, 0, 0, 0, r * std::cos(theta), r * std::sin(theta), 0};
    std::copy(v, v + 12, out);
}

void AngleShape::render()
{
    if (!visible || !glf())
        return;
    beginRender();
    float v[12];
    segmentVertices(v);
    drawLineBuffer(v, 4, color, matrix, bramesh::Vector2(0.006f, 0.006f));
    glf()->glEnable(GL_DEPTH_TEST);
    glf()->glEnable(GL_BLEND);
}

// --- Arrow ---------------------------------------------------------------------

Arrow::Arrow(double l) : length(float(l)) {}

void Arrow::beginRender()
{
    matrix = eulerPlacement(position, rotation);
}

void Arrow::render()
{
    if (!visible || !glf())
        return;
    beginRender();
    // The last 2 units belong to the head: at length 10 the shaft ends at z = 8, the cone's base
    // sits there and its tip reaches 10.
    const float shaft[6] = {0, 0, 0, 0, 0, length - 2.0f};
    drawLineBuffer(shaft, 2, color, matrix, bramesh::Vector2(0.005f, 0.01f));

    float head[17 * 3] = {0, 0, 2};
    for (int i = 0; i < 16; ++i) {
        const float a = float(i) * 6.2831855f * 0.0625f;
        head[3 * (i + 1)] = std::cos(a);
        head[3 * (i + 1) + 1] = std::sin(a);
        head[3 * (i + 1) + 2] = 0.0f;
    }
    unsigned int indices[48];
    for (unsigned int i = 1; i <= 16; ++i) {
        indices[3 * (i - 1)] = 0;
        indices[3 * (i - 1) + 1] = i;
        // Closes the fan around the tip, vertex 0: for i = 16 the remainder is 0, so the last
        // triangle returns to rim vertex 1.
        indices[3 * (i - 1) + 2] = (i % 16) + 1;
    }
    GLuint buffers[2] = {0, 0};
    graph::glGenBuffers(2, buffers);
    graph::glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    graph::glBufferData(GL_ARRAY_BUFFER, sizeof(head), head, GL_STATIC_DRAW);
    // The element buffer binding is stored in the bound vertex array; drawing the shaft above has
    // already ensured one through glVertexAttribPointer().
    graph::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    graph::glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    CircleShaderParam33 param;
    param.color = color;
    param.modelTransform = matrix * translation(bramesh::Vector3(0, 0, length - 2.0f));
    shaders().useCircleShader(param);
    graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    graph::glEnableVertexAttribArray(0);
    glf()->glDrawElements(GL_TRIANGLES, 48, GL_UNSIGNED_INT, nullptr);
    graph::glDisableVertexAttribArray(0);
    graph::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    graph::glDeleteBuffers(2, buffers);
    graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    shaders().unuseCircleShader();
}

// --- AxisArrow -----------------------------------------------------------------

AxisArrow::AxisArrow(const bramesh::Vector3& o, const bramesh::Vector3& p)
    : position(p), offset(o), arrows{Arrow(1.0), Arrow(1.0), Arrow(1.0), Arrow(1.0), Arrow(1.0), Arrow(1.0)},
      axisColors{Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)}
{
    // The order is plus then minus for x, y and z, matching slots 2 * axis and 2 * axis + 1 in
    // update(); an unrotated arrow points along z.
    const bramesh::Vector3 rotations[Count] = {{0, 90, 0}, {0, -90, 0}, {-90, 0, 0}, {90, 0, 0}, {0, 0, 0}, {180, 0, 0}};
    for (int i = 0; i < Count; ++i) {
        arrows[i].rotation = rotations[i];
        arrows[i].color = axisColors[i / 2];
    }
}

// An offset of (3, 0, -2) shows arrow 0 with length 3 and arrow 5 with length 2; components within
// 0.001 of zero show none.
void AxisArrow::update()
{
    for (Arrow& a : arrows)
        a.visible = false;
    const float components[3] = {offset.x, offset.y, offset.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float c = components[axis];
        if (c > 0.001f) {
            arrows[2 * axis].visible = true;
            arrows[2 * axis].length = c;
        } else if (c < -0.001f) {
            arrows[2 * axis + 1].visible = true;
            arrows[2 * axis + 1].length = -c;
        }
    }
    dirty = false;
}

void AxisArrow::render()
{
    if (!visible || !glf())
        return;
    // A changed offset reaches the arrows only if dirty is set as well, while position is copied
    // on each draw.
    if (dirty)
        update();
    glf()->glDisable(GL_DEPTH_TEST);
    glf()->glDisable(GL_BLEND);
    for (Arrow& a : arrows) {
        a.position = position;
        a.render();
    }
    glf()->glEnable(GL_DEPTH_TEST);
    glf()->glEnable(GL_BLEND);
}

} // namespace graph
