/*
 * Fans each draw call out to the submeshes in stored order, passing the same parameter object
 * along. For defect display, it also tells each submesh where its facets start within the whole
 * mesh.
 */
#include "graph/RenderMesh.h"

#include "graph/MeshDefectData.h"
#include "graph/RenderSubMesh.h"
#include "graph/ShaderManager.h"

namespace graph {

void RenderMesh::render(DisplayMode displayMode, ColorEffect effect)
{
    for (const auto& sub : m_subMeshes)
        sub->render(displayMode, ColorMode::SubMesh, effect, nullptr);
}

void RenderMesh::render(DisplayMode displayMode, ColorMode colorMode, ColorEffect effect, ShaderParam* param)
{
    auto* model = dynamic_cast<ModelShaderParam33*>(param);
    std::shared_ptr<const MeshDefectData> defects;
    if (model && model->showDefects)
        defects = defectData();
    // Running triangle index: with 300 facet entries in the first submesh, the second starts at
    // 100. It must be stored in the parameters before that submesh draws.
    std::uint64_t base = 0;
    for (const auto& sub : m_subMeshes) {
        if (model) {
            model->defectData = defects;
            model->defectFacetBase = base;
        }
        sub->render(displayMode, colorMode, effect, param);
        base += sub->facets().size() / 3;
    }
}

void RenderMesh::renderForThumb(ColorMode colorMode, ShaderParam* param)
{
    for (const auto& sub : m_subMeshes)
        sub->renderForThumb(colorMode, param);
}

void RenderMesh::renderForStencil(ShaderParam* param)
{
    for (const auto& sub : m_subMeshes)
        sub->renderForStencil(param);
}

} // namespace graph
