/*
 * Draws the pin's mesh in a fixed red with depth testing on, its transform passed in the shader
 * parameters; without a model, mesh or function table it does nothing.
 */
#include "graph/DrawingPin.h"

#include "GLAccess.h"
#include "graph/RenderMesh.h"
#include "graph/ShaderManager.h"

namespace graph {

void DrawingPin::render()
{
    auto* gl = glf();
    if (!m_model || !hasMesh() || !gl)
        return;
    gl->glEnable(GL_DEPTH_TEST);
    ModelShaderParam33 param;
    param.ambient = param.diffuse = param.specular = Color(0.9f, 0.0f, 0.0f, 1.0f);
    param.shininess = 128.0f;
    param.modelTransform = m_transform;
    m_mesh->render(DisplayMode::Faces, ColorMode::PerCorner, ColorEffect::None, &param);
}

} // namespace graph
