#pragma once

// One face group of a render mesh: the facets sharing one material and one
// colour source, as index lists into the parent's arrays. A per-corner
// index list counts only when it is exactly as long as the facet list.

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/Types.h"

namespace graph {

class Material;
class RenderMesh;

class RenderSubMesh
{
public:
    RenderSubMesh() = default;
    explicit RenderSubMesh(RenderMesh* parent) : m_parentMesh(parent) {}

    ColorMode colorMode() const { return m_colorMode; }
    void setColorMode(ColorMode mode) { m_colorMode = mode; }
    std::vector<std::uint32_t>& facets() { return m_facets; }
    const std::vector<std::uint32_t>& facets() const { return m_facets; }
    std::vector<std::uint32_t>& normalIndices() { return m_normalIndices; }
    const std::vector<std::uint32_t>& normalIndices() const { return m_normalIndices; }
    std::vector<std::uint32_t>& coordsIndices() { return m_coordsIndices; }
    const std::vector<std::uint32_t>& coordsIndices() const { return m_coordsIndices; }
    std::vector<std::uint32_t>& colorIndices() { return m_colorIndices; }
    const std::vector<std::uint32_t>& colorIndices() const { return m_colorIndices; }
    std::vector<std::uint32_t>& edges() { return m_edges; }
    const std::vector<std::uint32_t>& edges() const { return m_edges; }
    std::shared_ptr<Material> material() const { return m_material; }
    void setMaterial(const std::shared_ptr<Material>& material) { m_material = material; }
    RenderMesh* parentMesh() const { return m_parentMesh; }
    // A new parent asks for the GPU buffers to be rebuilt on the next draw.
    void setParentMesh(RenderMesh* parent);
    bool buffersNeedRebuild() const { return m_buffersNeedRebuild; }

    bool hasColorIndices() const { return m_colorIndices.size() == m_facets.size(); }
    bool hasCoordsIndices() const { return m_coordsIndices.size() == m_facets.size(); }

    // Same size, same pixel format and identical PNG encodings.
    bool isSameTexture(const std::shared_ptr<Material>& other) const;

private:
    RenderMesh* m_parentMesh = nullptr;
    std::shared_ptr<Material> m_material;
    ColorMode m_colorMode = ColorMode::Uniform;
    std::vector<std::uint32_t> m_facets;
    std::vector<std::uint32_t> m_normalIndices;
    std::vector<std::uint32_t> m_coordsIndices;
    std::vector<std::uint32_t> m_colorIndices;
    std::vector<std::uint32_t> m_edges;
    bool m_buffersNeedRebuild = true;
};

} // namespace graph
