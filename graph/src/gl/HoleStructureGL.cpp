/*
 * Draws a hole's mesh as faces in the hole colour, with the world transform handed over twice: in
 * the shader parameters and on the matrix stack.
 */
#include "graph/HoleStructure.h"

#include "graph/ColorManager.h"
#include "graph/GLWrapper.h"
#include "graph/RenderMesh.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

namespace graph {

void HoleStructure::render(bool useHoleColorOnFloor, float /*opacity*/)
{
    if (!isVisible() || !m_mesh)
        return;
    const bramesh::Matrix4 world = realTransformedMatrix();
    const Color colour = holeColor();
    ModelShaderParam param;
    param.ambient = colour;
    param.diffuse = colour;
    param.specular = colour;
    param.shininess = 128.0f;
    param.showOverhang = false;
    param.overhangSin = 0.0f;
    param.overhangColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    param.colorOnFloor =
        useHoleColorOnFloor ? colour : Singleton<ColorManager>::getInstance()->getTouchFloorSurfaceColor();
    param.modelTransform = world;
    // The early return lies above this push, so each push meets its pop() below and the stack
    // keeps its depth.
    MatrixStack::push();
    MatrixStack::multiply(world);
    ShaderManager& shaders = *Singleton<ShaderManager>::getInstance();
    // The mesh is drawn whether or not the shader was taken into use; the result only decides if
    // it has to be released.
    const bool active = shaders.useModelShader(param);
    m_mesh->render(DisplayMode::Faces, ColorEffect::None);
    if (active)
        shaders.unuseModelShader();
    MatrixStack::pop();
}

} // namespace graph
