/*
 * Draws the platform around the models: floor with grid, box edges, axes with letters, occupied
 * bands and tinted box faces. The vertex functions build lists on the CPU, and draw() sends each
 * list through the same shader in a short-lived buffer. Floor and bands are built around the
 * origin; edges, back strip and fences are built from a corner and shifted by half the size when
 * drawn. render() is the entry point: it refreshes the state, draws the layers in a fixed order
 * without writing depth, and puts back the switches it changed.
 */
#include "graph/BaseFrame.h"

#include <cmath>

#include "GLAccess.h"
#include "graph/GLWrapper.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

using Vertices = std::vector<vertices>;

// Adds six vertices, two triangles sharing the diagonal from (x0, y1) to (x1, y0). With x0 < x1
// and y0 < y1 both run clockwise seen from above; swapping one pair of bounds reverses that.
void quad(Vertices& v, float x0, float y0, float x1, float y1, float z, const Color& c)
{
    auto p = [&](float x, float y) { v.push_back({x, y, z, c.r, c.g, c.b, c.a}); };
    p(x0, y0);
    p(x0, y1);
    p(x1, y0);
    p(x0, y1);
    p(x1, y1);
    p(x1, y0);
}

void line(Vertices& v, const bramesh::Vector3& a, const bramesh::Vector3& b, const Color& c)
{
    v.push_back({a.x, a.y, a.z, c.r, c.g, c.b, c.a});
    v.push_back({b.x, b.y, b.z, c.r, c.g, c.b, c.a});
}

// The offsets sit in the fourth column, the same cells renderAxis() overwrites to place its
// letters.
bramesh::Matrix4 translation(float x, float y, float z)
{
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

void draw(const Vertices& v, GLenum mode, const bramesh::Matrix4& transform)
{
    // An empty list returns before any GL call, so the vertex functions can answer "nothing to
    // show" with an empty vector.
    if (v.empty())
        return;
    GLuint buffer = 0;
    graph::glGenBuffers(1, &buffer);
    graph::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(v.size() * sizeof(vertices)), v.data(), GL_STATIC_DRAW);
    FloorClipShaderParam param;
    param.modelTransform = transform;
    ShaderManager* shaders = Singleton<ShaderManager>::getInstance();
    shaders->useFloorClipShader(param);
    // The stride of 28 bytes is seven floats, three for the position and four for the colour, so
    // the colour starts at byte 12. A change to the vertex struct has to be carried over to these
    // numbers.
    graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
    graph::glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(12));
    graph::glEnableVertexAttribArray(0);
    graph::glEnableVertexAttribArray(1);
    // A context that rejects this width raises an error and keeps its old width. Reading the error
    // straight after takes it off, so a later check does not blame another call.
    glf()->glLineWidth(5.0f);
    glf()->glGetError(); // wide lines are optional in a core profile
    glf()->glDrawArrays(mode, 0, GLsizei(v.size()));
    graph::glDisableVertexAttribArray(0);
    graph::glDisableVertexAttribArray(1);
    graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    shaders->unuseFloorClipShader();
    graph::glDeleteBuffers(1, &buffer);
}

} // namespace

// Shared measures of the floor grid, centred on the origin. A width of 110 with step 10 gives n =
// 11 and h = 10 * 10 / 2 = 50, so the outermost lines lie at -50 and 50. A depth of 200 with a
// first channel of 30 puts yBot at -100 + 30 - 10 = -80 and yTop at 90.
BaseFrame::Grid BaseFrame::grid() const
{
    Grid g;
    g.s = m_gridStep;
    g.n = g.s > 0.0f ? int(std::floor(m_size.x / g.s)) : 0;
    g.h = float(g.n - 1) * g.s / 2.0f;
    g.yBot = -m_size.y / 2.0f + m_firstChannelWidth - g.s;
    g.yTop = m_size.y / 2.0f - g.s;
    return g;
}

// All quads share one height, so their order in the list is their layering: floor first, bars on
// top. In repair view the list ends after the grey floor quad.
std::vector<vertices> BaseFrame::floorVertices(bool underside) const
{
    Vertices v;
    const float f = m_floorHeight;
    const float x = m_size.x, y = m_size.y;
    Color floor(floorColor.r, floorColor.g, floorColor.b, underside ? 0.0f : 1.0f);
    if (repairView)
        floor = Color(0.4f, 0.4f, 0.4f, 0.0f);
    quad(v, -x / 2, -y / 2, x / 2, y / 2, f, floor);
    if (repairView)
        return v;
    const Grid g = grid();
    const Color& c = lineColor;
    if (g.h > 0.0f) {
        // Bars are 0.6 wide and placed in mirrored pairs from the centre outwards; at cx = 0 the
        // two coincide. The bar at g.h itself is left to the border quads below.
        for (float cx = 0.0f; cx < g.h; cx += g.s) {
            quad(v, cx - 0.3f, g.yBot - 0.3f, cx + 0.3f, g.yTop + 0.3f, f, c);
            quad(v, -cx - 0.3f, g.yBot - 0.3f, -cx + 0.3f, g.yTop + 0.3f, f, c);
        }
    }
    auto horizontal = [&](float cy) { quad(v, -g.h - 0.3f, cy - 0.3f, g.h + 0.3f, cy + 0.3f, f, c); };
    horizontal(g.yBot);
    // A running float sum decides where the last bar falls.
    for (float cy = -y / 2 + m_firstChannelWidth; cy < g.yTop; cy += g.s)
        horizontal(cy);
    // Left, top and right border. The loops above stop short of these positions, so without these
    // quads the grid would be open on three sides.
    quad(v, -g.h - 0.3f, g.yBot, -g.h + 0.3f, g.yTop, f, c);
    quad(v, -g.h, g.yTop - 0.3f, g.h, g.yTop + 0.3f, f, c);
    quad(v, g.h - 0.3f, g.yBot, g.h + 0.3f, g.yTop, f, c);
    return v;
}

// Seen from below, only the four floor edges remain; otherwise the four top edges and four
// uprights are added, giving 24 vertices instead of 8. Coordinates start at the box corner.
std::vector<vertices> BaseFrame::frameEdgeVertices(bool underside) const
{
    Vertices v;
    const float x = m_size.x, y = m_size.y, z = m_size.z, f = m_floorHeight;
    const float grey = repairView ? 1.0f : 0.4f;
    const Color c(grey, grey, grey, 0.5f);
    using V = bramesh::Vector3;
    if (!underside) {
        line(v, V(0, 0, z), V(x, 0, z), c);
        line(v, V(x, 0, z), V(x, y, z), c);
        line(v, V(x, y, z), V(0, y, z), c);
        line(v, V(0, y, z), V(0, 0, z), c);
        line(v, V(0, 0, f), V(0, 0, z), c);
        line(v, V(x, 0, f), V(x, 0, z), c);
        line(v, V(x, y, f), V(x, y, z), c);
        line(v, V(0, y, f), V(0, y, z), c);
    }
    line(v, V(x, 0, f), V(x, y, f), c);
    line(v, V(x, y, f), V(0, y, f), c);
    line(v, V(0, 0, f), V(0, y, f), c);
    line(v, V(x, 0, f), V(0, 0, f), c);
    return v;
}

// Fills the gap between the grid's top line and the back edge. For a depth of 200 and step 10 it
// spans 190 to 200 from the corner, which renderFrame() shifts to 90 to 100, starting exactly at
// yTop.
std::vector<vertices> BaseFrame::backStripVertices() const
{
    Vertices v;
    const Grid g = grid();
    const float x = m_size.x, y = m_size.y;
    quad(v, x / 2 - g.h - 0.3f, y - g.s, x / 2 + g.h + 0.3f, y, m_floorHeight, Color(0.0f, 0.596f, 0.894f, 1.0f));
    return v;
}

// Empty in repair view, and on a Standard machine without a fast area width. Otherwise it holds
// one translucent band per set channel, followed by the separator bars.
std::vector<vertices> BaseFrame::occupiedFloorVertices() const
{
    Vertices v;
    if (repairView)
        return v;
    if (m_machineType == MachineType::Standard && fastAreaWidth <= 0.0f)
        return v;
    const float x = m_size.x, y = m_size.y, f = m_floorHeight;
    const float b = m_machineType == MachineType::Standard ? fastAreaWidth : m_channelWidth;
    const Color band(0.06f, 0.39f, 0.71f, 0.2f);
    const float first = -y / 2 + m_firstChannelWidth;
    for (int i = 0; i < kMaxChannels; ++i) {
        if (!m_channels[i])
            continue;
        // Channel 0 has its own width and reaches from the front edge to first; the others follow
        // in steps of b. For depth 200, first channel 30 and b = 20, channel 0 covers -100 to -70,
        // channel 1 covers -70 to -50 and channel 2 covers -50 to -30.
        if (i == 0)
            quad(v, -x / 2, -y / 2, x / 2, first, f, band);
        else
            quad(v, -x / 2, first + float(i - 1) * b, x / 2, first + float(i) * b, f, band);
    }
    const Grid g = grid();
    const Color lines = m_machineType == MachineType::Standard ? lineColor : Color(0.588f, 0.298f, 0.0f, 0.2f);
    auto bar = [&](int i) {
        const float cy = first + float(i) * m_channelWidth;
        quad(v, -g.h - 0.3f, cy - 0.3f, g.h + 0.3f, cy + 0.3f, f, lines);
    };
    bar(0);
    // Together with bar(0) this marks the boundaries between neighbouring channels: four channels
    // have bars 0, 1 and 2. Bar 0 is drawn whatever the channel count.
    for (int i = 1; i <= m_channelCount - 2; ++i)
        bar(i);
    return v;
}

// One box face as two triangles, in coordinates from the box corner. Left, Right, Top, Front and
// Back are wound counter-clockwise seen from outside, while Bottom is wound like Top and faces up,
// which matters once face culling is on. An unknown value gives an empty list, which draw()
// ignores.
std::vector<vertices> BaseFrame::fenceVertices(Fence fence) const
{
    const float x = m_size.x, y = m_size.y, z = m_size.z, f = m_floorHeight;
    const Color c(0.5f, 0.0f, 0.0f, 0.25f);
    using V = bramesh::Vector3;
    std::vector<V> p;
    switch (fence) {
    case Left:
        p = {V(0, 0, f), V(0, 0, z), V(0, y, f), V(0, 0, z), V(0, y, z), V(0, y, f)};
        break;
    case Right:
        p = {V(x, 0, f), V(x, y, f), V(x, 0, z), V(x, y, f), V(x, y, z), V(x, 0, z)};
        break;
    case Top:
        p = {V(0, 0, z), V(x, 0, z), V(0, y, z), V(x, 0, z), V(x, y, z), V(0, y, z)};
        break;
    case Bottom:
        p = {V(0, 0, f), V(x, 0, f), V(0, y, f), V(x, 0, f), V(x, y, f), V(0, y, f)};
        break;
    case Front:
        p = {V(0, 0, f), V(x, 0, f), V(0, 0, z), V(x, 0, f), V(x, 0, z), V(0, 0, z)};
        break;
    case Back:
        p = {V(0, y, f), V(0, y, z), V(x, y, f), V(0, y, z), V(x, y, z), V(x, y, f)};
        break;
    default:
        break;
    }
    Vertices v;
    for (const V& q : p)
        v.push_back({q.x, q.y, q.z, c.r, c.g, c.b, c.a});
    return v;
}

// The state is updated even when no GL functions are available; in that case nothing is drawn and
// the dirty flag is not cleared here.
void BaseFrame::render(const bramesh::AABB& modelsBox, bool underside)
{
    updateState(modelsBox);
    QOpenGLFunctions_3_3_Core* gl = glf();
    if (!gl)
        return;
    GLboolean depthMask = GL_TRUE;
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLboolean blend = gl->glIsEnabled(GL_BLEND);
    const GLboolean depthTest = gl->glIsEnabled(GL_DEPTH_TEST);
    // The clear has to come before depth writes are turned off, since glClear leaves the depth
    // buffer alone while the mask is false. With writes off, the platform cannot hide what is
    // drawn later, and its coplanar layers do not fight each other.
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glDepthMask(GL_FALSE);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The scene's colours must be in place before the floor and band lists are built from them.
    // Without a scene the previous colours stay in use.
    if (m_scene)
        m_scene->getFrameColor(floorColor, lineColor);
    renderFloor(underside);
    renderFrame(underside);
    renderAxis();
    renderOccupiedFloor();
    if (m_fences[Left])
        renderLeftFence();
    if (m_fences[Right])
        renderRightFence();
    if (m_fences[Top])
        renderTopFence();
    if (m_fences[Bottom])
        renderBottomFence();
    if (m_fences[Front])
        renderFrontFence();
    if (m_fences[Back])
        renderBackFence();
    // The depth mask, blending and depth test return to what the caller had. The blend function
    // and line width stay as this pass set them.
    gl->glDepthMask(depthMask);
    blend ? gl->glEnable(GL_BLEND) : gl->glDisable(GL_BLEND);
    depthTest ? gl->glEnable(GL_DEPTH_TEST) : gl->glDisable(GL_DEPTH_TEST);
    dirty = false;
}

void BaseFrame::renderFloor(bool underside)
{
    draw(floorVertices(underside), GL_TRIANGLES, bramesh::Matrix4::identity);
}

void BaseFrame::renderFrame(bool underside)
{
    // Moves the corner of the box to minus half its size, so that edges and strip line up with the
    // floor, which is already centred.
    const bramesh::Matrix4 corner = translation(-m_size.x / 2, -m_size.y / 2, 0);
    draw(frameEdgeVertices(underside), GL_LINES, corner);
    if (!underside && !repairView)
        draw(backStripVertices(), GL_TRIANGLES, corner);
}

void BaseFrame::renderAxis()
{
    const float x = m_size.x, y = m_size.y, z = m_size.z;
    // The arms are 5 percent of the box diagonal: a box of 200 by 100 by 200 has a diagonal of 300
    // and gets arms of 15.
    const float length = 0.05f * std::sqrt(x * x + y * y + z * z);
    const bramesh::Vector3 origin(-x / 2 + 3.82f, -y / 2 + 3.82f, 1.0f);
    const Color cx(0.99f, 0.35f, 0.36f, 1.0f), cy(0.22f, 0.88f, 0.70f, 1.0f), cz(0.17f, 0.60f, 1.0f, 1.0f);
    using V = bramesh::Vector3;
    Vertices axes;
    line(axes, V(0, 0, 0), V(length, 0, 0), cx);
    line(axes, V(0, 0, 0), V(0, length, 0), cy);
    line(axes, V(0, 0, 0), V(0, 0, length), cz);
    draw(axes, GL_LINES, translation(origin.x, origin.y, origin.z));

    // Letters turn with the view: the inverse view rotation, placed at the
    // letter's centre.
    const bramesh::Matrix4 inverse =
        (m_scene ? m_scene->getViewMatrix() : bramesh::Matrix4::identity).inverse();
    // Takes over only the upper 3 by 3 part of the inverse view. The view's own translation is
    // replaced by the letter's centre, and the bottom row is reset to that of an affine matrix.
    auto letter = [&](const V& centre, const Vertices& strokes) {
        bramesh::Matrix4 m = inverse;
        m[0][3] = centre.x;
        m[1][3] = centre.y;
        m[2][3] = centre.z;
        m[3][0] = m[3][1] = m[3][2] = 0.0f;
        m[3][3] = 1.0f;
        draw(strokes, GL_LINES, m);
    };
    // Strokes lie in the plane y = 0 of the letter's own axes, 1.6 wide and 2 high around its
    // centre. The centres sit just beyond the arm tips, 1 further for X and Y and 2 for Z.
    Vertices lx, ly, lz;
    line(lx, V(-0.8f, 0, 1), V(0.8f, 0, -1), cx);
    line(lx, V(0.8f, 0, 1), V(-0.8f, 0, -1), cx);
    line(ly, V(-0.8f, 0, 1), V(0, 0, 0), cy);
    line(ly, V(0.8f, 0, 1), V(-0.8f, 0, -1), cy);
    line(lz, V(-0.8f, 0, 1), V(0.8f, 0, 1), cz);
    line(lz, V(0.8f, 0, 1), V(-0.8f, 0, -1), cz);
    line(lz, V(-0.8f, 0, -1), V(0.8f, 0, -1), cz);
    letter(origin + V(length + 1, 0, 0), lx);
    letter(origin + V(0, length + 1, 0), ly);
    letter(origin + V(0, 0, length + 2), lz);
}

void BaseFrame::renderOccupiedFloor()
{
    draw(occupiedFloorVertices(), GL_TRIANGLES, bramesh::Matrix4::identity);
}

// Uses the same half-size shift as renderFrame(), so the tinted faces meet the box edges.
void BaseFrame::renderFence(Fence fence)
{
    draw(fenceVertices(fence), GL_TRIANGLES, translation(-m_size.x / 2, -m_size.y / 2, 0));
}

void BaseFrame::renderLeftFence()
{
    renderFence(Left);
}

void BaseFrame::renderRightFence()
{
    renderFence(Right);
}

void BaseFrame::renderTopFence()
{
    renderFence(Top);
}

void BaseFrame::renderBottomFence()
{
    renderFence(Bottom);
}

void BaseFrame::renderFrontFence()
{
    renderFence(Front);
}

void BaseFrame::renderBackFence()
{
    renderFence(Back);
}

} // namespace graph
