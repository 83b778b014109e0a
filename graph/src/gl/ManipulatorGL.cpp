// Drawing of the rotation rings and the scale box.

#include "graph/ModelManipulationImpl.h"

#include "GLAccess.h"
#include "graph/GLWrapper.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

namespace graph {

// Returns with the depth test off, unlike ScaleBox::render(), which leaves it on; whatever draws
// next has to set the state it needs.
void RotateCircle::render()
{
    auto* gl = glf();
    if (!isShown() || !gl)
        return;
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    applyColours();
    m_arc.render();
    for (auto& ring : m_rings)
        ring->render();
    gl->glDisable(GL_DEPTH_TEST);
    // Cleared only after a real draw; the early return leaves the flag as it was.
    m_redraw = false;
}

void ScaleBox::render()
{
    auto* gl = glf();
    if (!shown || !gl)
        return;
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
    // The edges are built afresh on each draw with the scene scale already worked into the box, so
    // no model transform is set below.
    const auto v = edgeVertices(
        PublicFunc::convertRealAABB(box, Singleton<Scene>::getInstance()->scaleMatrix()));
    GLuint buffer = 0;
    graph::glGenBuffers(1, &buffer);
    graph::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    LineShaderParam33 param;
    param.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    param.ndcWidth = bramesh::Vector2(0.004f, 0.008f);
    ShaderManager& shaders = *Singleton<ShaderManager>::getInstance();
    shaders.useLineShader(param);
    graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    graph::glEnableVertexAttribArray(0);
    // Three floats make a vertex and two vertices a line, so 72 floats would give 24 vertices, or
    // 12 edges.
    gl->glDrawArrays(GL_LINES, 0, GLsizei(v.size() / 3));
    graph::glDisableVertexAttribArray(0);
    graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    graph::glDeleteBuffers(1, &buffer);
    shaders.unuseLineShader();
    gl->glEnable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace graph
