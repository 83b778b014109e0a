/*
 * Supplies the drawing steps common to models: points, edges, hover outline, bounding box and the
 * corner marks around the footprint. Mesh-based passes bind a program or fill a parameter block
 * and then call renderData, which draws the geometry. Box and contour lines are computed here as
 * vertex lists and go through drawLines, which uploads them to a buffer that lives for one call.
 * The matrix stack and GL state are shared with the callers, so the order of state changes
 * matters.
 */
#include "graph/Model.h"

#include "GLAccess.h"
#include "graph/BaseFrame.h"
#include "graph/ColorManager.h"
#include "graph/GLWrapper.h"
#include "graph/HoleStructure.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"
#include "gl/Shaders.h"

namespace graph {

namespace {

using instances::shaders;

// Draws position-only lines from a temporary buffer with the line program.
void drawLines(const std::vector<float>& vertices, const LineShaderParam33& param)
{
    // The buffer has to be bound before glVertexAttribPointer, which records the buffer bound at
    // that moment. The stride of 12 bytes is three floats, and a vertex count of size / 3 makes
    // each pair of vertices one line.
    GLuint buffer = 0;
    graph::glGenBuffers(1, &buffer);
    graph::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(vertices.size() * sizeof(float)), vertices.data(),
                        GL_STATIC_DRAW);
    shaders().useLineShader(param);
    graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    graph::glEnableVertexAttribArray(0);
    glf()->glDrawArrays(GL_LINES, 0, GLsizei(vertices.size() / 3));
    graph::glDisableVertexAttribArray(0);
    graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    graph::glDeleteBuffers(1, &buffer);
    shaders().unuseLineShader();
}

LineShaderParam33 greyLines()
{
    LineShaderParam33 p;
    p.color = Color(0.5f, 0.5f, 0.5f, 0.5f);
    p.ndcWidth = bramesh::Vector2(0.003f, 0.006f);
    return p;
}

} // namespace

// Multiplies onto the current top of the stack, so a caller that needs the old matrix back must
// push first and pop afterwards.
void Model::transform() const
{
    MatrixStack::multiply(realTransformedMatrix());
}

void Model::transform(const bramesh::Matrix4& m) const
{
    MatrixStack::multiply(m);
}

void Model::renderHole(float value)
{
    if (!isVisible())
        return;
    for (const auto& hole : m_holes)
        hole->render(false, value);
}

// The point and edge passes drew with the fixed-function colour and the
// fixed-function matrix; they draw with the fixed program here, placed by
// the model's transform.
void Model::renderFixedPass(DisplayMode mode)
{
    if (!glf())
        return;
    const Color status = statusColor();
    MatrixStack::setColor(Color(status.r, status.g, status.b, 1.0f));
    // beginRender may have turned depth writes off for blending; points and edges need them on
    // again.
    glf()->glDepthMask(GL_TRUE);
    if (mode == DisplayMode::Points)
        glf()->glPointSize(2.0f);
    else
        glf()->glLineWidth(1.0f);
    FixedShaderParam param;
    param.color = MatrixStack::color();
    MatrixStack::push();
    transform();
    // The result tells whether the program was really bound, and only then is it released after
    // the draw.
    const bool active = shaders().useFixedShader(param);
    renderData(mode, nullptr);
    if (active)
        shaders().unuseFixedShader();
    MatrixStack::pop();
}

void Model::renderPoints()
{
    renderFixedPass(DisplayMode::Points);
}

void Model::renderEdges()
{
    renderFixedPass(DisplayMode::Edges);
}

void Model::renderGradualEdges()
{
    const bramesh::AABB& box = aabb();
    LineGradualShaderParam param;
    param.minHeight = box.min.z;
    param.maxHeight = box.max.z;
    const bool hovered = isHovered();
    const bool picked = isPicked();
    // Hover and selection combine: both give 1.0, selection alone 0.95, hover alone 0.85, neither
    // 0.7.
    param.colorFactor = hovered && picked ? 1.0f : hovered ? 0.85f : picked ? 0.95f : 0.7f;
    param.modelTransform = realTransformedMatrix();
    const bool active = shaders().useLineGradualShader(param);
    renderData(DisplayMode::Edges, nullptr);
    if (active)
        shaders().unuseLineGradualShader();
}

void Model::renderOutline(ModelShaderParam33* param)
{
    if (!param || !isHovered() || !glf())
        return;
    QOpenGLFunctions_3_3_Core* gl = glf();
    gl->glClearStencil(0);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glEnable(GL_STENCIL_TEST);
    gl->glEnable(GL_DEPTH_TEST);
    // The first pass writes 1 to the stencil for each pixel the faces cover, even where the depth
    // test fails, so the full silhouette is marked.
    gl->glStencilFunc(GL_ALWAYS, 1, 0xffff);
    gl->glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    renderData(DisplayMode::Faces, param);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glStencilFunc(GL_NOTEQUAL, 1, 0xffff);
    // Wide lines now pass only outside the silhouette, leaving a rim around it. Replacing on pass
    // sets the pixel to 1, so overlapping lines colour it once.
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    gl->glLineWidth(6.0f);
    gl->glGetError(); // wide lines are optional in a core profile
    ModelStencilShaderParam33 stencil;
    stencil.color = Singleton<ColorManager>::getInstance()->getModelHoverColor(m_colorType);
    renderData(DisplayMode::Faces, &stencil);
}

void Model::renderBoundingBox()
{
    if (!glf())
        return;
    glf()->glDepthMask(GL_TRUE);
    const bramesh::AABB& b = aabb();
    const float x0 = b.min.x, y0 = b.min.y, z0 = b.min.z, x1 = b.max.x, y1 = b.max.y, z1 = b.max.z;
    // Twelve edges as 24 vertices: the bottom ring, the four uprights, then the top ring.
    const std::vector<float> v = {
        x0, y0, z0, x1, y0, z0, x1, y0, z0, x1, y1, z0, x1, y1, z0, x0, y1, z0, x0, y1, z0, x0, y0, z0,
        x0, y0, z0, x0, y0, z1, x1, y0, z0, x1, y0, z1, x1, y1, z0, x1, y1, z1, x0, y1, z0, x0, y1, z1,
        x0, y0, z1, x1, y0, z1, x1, y0, z1, x1, y1, z1, x1, y1, z1, x0, y1, z1, x0, y1, z1, x0, y0, z1,
    };
    drawLines(v, greyLines());
    glf()->glDepthMask(GL_FALSE);
}

std::vector<float> Model::contourVertices(const bramesh::Vector3& offset) const
{
    bramesh::AABB box;
    if (m_assembledAttr == ModelAssembledAttr::Assembled) {
        box = m_assemblyBox;
    } else {
        const Scene* scene = Singleton<Scene>::getInstance();
        box = PublicFunc::convertRealAABB(m_aabb, scene->scaleMatrix());
    }
    const float p0x = box.min.x - offset.x, p0y = box.min.y - offset.y;
    const float p1x = box.max.x + offset.x, p1y = box.max.y + offset.y;
    // Each corner gets two strokes a quarter as long as the widened side. A box from 0 to 100 with
    // offset 2 runs from -2 to 102, and its strokes are 104 / 4 = 26 long.
    const float fx = (box.max.x - box.min.x + 2 * offset.x) / 4;
    const float fy = (box.max.y - box.min.y + 2 * offset.y) / 4;
    const float z = -0.1f;
    return {
        p0x, p0y, z, p0x + fx, p0y, z, p0x, p0y, z, p0x, p0y + fy, z,
        p0x, p1y, z, p0x + fx, p1y, z, p0x, p1y, z, p0x, p1y - fy, z,
        p1x, p1y, z, p1x - fx, p1y, z, p1x, p1y, z, p1x, p1y - fy, z,
        p1x, p0y, z, p1x - fx, p0y, z, p1x, p0y, z, p1x, p0y + fy, z,
    };
}

void Model::renderContour(const bramesh::Vector3& offset)
{
    // An offset of zero on all three axes means no contour; one non-zero component is enough to
    // draw it.
    if (!isVisible() || !isCurrentTray() || (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f) || !glf())
        return;
    glf()->glEnable(GL_DEPTH_TEST);
    drawLines(contourVertices(offset), greyLines());
}

} // namespace graph
