/*
 * Draws a sliced model's data for the picture and for the stencil pass, and forwards display mode
 * and cache calls to it. Both passes need the data and GL access, then push the matrix stack,
 * apply the transform, switch on a program, draw, and undo this in reverse.
 */
#include "graph/SlcModel.h"

#include "GLAccess.h"
#include "graph/GLWrapper.h"
#include "graph/RenderSlcData.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

namespace graph {

// The contour lists already stand at their layers' heights, so the picture
// is placed by the model's transform alone.
void SlcModel::renderForImage(float)
{
    if (!m_data || !glf())
        return;
    FixedShaderParam param;
    param.color = color();
    param.lighting = true;
    MatrixStack::push();
    transform();
    ShaderManager* shaders = Singleton<ShaderManager>::getInstance();
    // The data is drawn even if the program did not come on; only switching it off depends on the
    // result, and the pop always balances the push.
    const bool active = shaders->useFixedShader(param);
    m_data->renderForImage();
    if (active)
        shaders->unuseFixedShader();
    MatrixStack::pop();
}

void SlcModel::renderForStencil(const Color& colour, float)
{
    if (!isVisible() || !m_data || !glf())
        return;
    MatrixStack::push();
    transform();
    ModelStencilShaderParam33 param;
    param.color = colour;
    param.modelTransform = realTransformedMatrix();
    ShaderManager* shaders = Singleton<ShaderManager>::getInstance();
    const bool active = shaders->useModelStencilShader33(param);
    m_data->render();
    if (active)
        shaders->unuseModelStencilShader33();
    MatrixStack::pop();
}

void SlcModel::updateDisplayMode(DisplayMode mode)
{
    if (m_data)
        m_data->updateDisplayMode(mode);
}

void SlcModel::clearImageCache()
{
    if (m_data)
        m_data->clearImageCache();
}

} // namespace graph
