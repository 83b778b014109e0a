#pragma once

// One face group of a render mesh: the facets sharing one material and one
// colour source, as index lists into the parent's arrays. A per-corner
// index list counts only when it is exactly as long as the facet list.

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "graph/GLWrapper.h"

#include "graph/Types.h"

namespace graph {

class Material;
class RenderMesh;
class ShaderParam;
class ModelShaderParam33;
struct MeshDefectData;

class RenderSubMesh
{
public:
    // One buffer set and the key it was built for.
    struct RenderIds
    {
        DisplayMode displayMode = DisplayMode::Faces;
        ColorMode colorMode = ColorMode::SubMesh;
        ColorEffect effect = ColorEffect::None;
        std::uint64_t revision = 0;
        bool textured = false;
        std::vector<std::pair<std::uint32_t, std::int32_t>> ids; // buffer name, vertex count
    };

    static constexpr std::size_t VertexCountPreId = 2700000;
    static constexpr std::int64_t kDefectUploadBudget = 786432;
    // Defect bytes still to be uploaded in this frame, over all sub-meshes.
    static std::int64_t s_defectUploadBudget;

    RenderSubMesh() = default;
    explicit RenderSubMesh(RenderMesh* parent) : m_parentMesh(parent) {}
    RenderSubMesh(const RenderSubMesh&) = delete;
    RenderSubMesh& operator=(const RenderSubMesh&) = delete;
    // Deletes the buffers with a context of their share group current,
    // otherwise hands them to that group's next frame.
    virtual ~RenderSubMesh();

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

    // --- drawing (view's context current) -----------------------------------
    void render(DisplayMode displayMode, ColorMode colorMode, ColorEffect effect, ShaderParam* param);
    // 0 when the buffers are ready, 0xFFFFFFFF without a parent, else the
    // OpenGL error of a failed build (GL_OUT_OF_MEMORY throws bad_alloc).
    std::uint32_t updateRenderId(DisplayMode displayMode, ColorMode colorMode, ColorEffect effect);
    void renderShader(const std::vector<std::pair<std::uint32_t, std::int32_t>>& ids, ColorMode colorMode,
                      ShaderParam* param);
    void renderForThumb(ColorMode colorMode, ShaderParam* param);
    void renderForStencil(ShaderParam* param);
    // True when the defect bytes of the parameters' record are all on the
    // GPU; uploads at most the frame's remaining budget.
    bool updateDefectBuffer(const ModelShaderParam33& param);
    static void beginDefectFrame();
    std::uint32_t generatePointRenderID(std::vector<std::pair<std::uint32_t, std::int32_t>>& ids);
    std::uint32_t generateEdgeRenderID(std::vector<std::pair<std::uint32_t, std::int32_t>>& ids);
    std::uint32_t generateShaderRenderID(ColorMode colorMode, std::vector<std::pair<std::uint32_t, std::int32_t>>& ids,
                                         ColorEffect effect);

    // Builds, on any thread and before the mesh is shared, the corner records
    // the first face draw in the sub-mesh's own colour source will upload, so
    // that the view's thread only copies them (a rebuilt mesh has millions of
    // corners). The next face buffer build takes them, used or not; a build
    // for another layout or after a geometry change fills its own.
    void prepareCorners();
    bool hasPreparedCorners() const;

    // What the outline pass draws from: the used positions once each and,
    // per facet, its three corners each followed by the far corner of the
    // neighbour across the edge it starts (the corner itself where the edge
    // has no single neighbour), so that only edges that can lie on the
    // silhouette get widened. Built at the first outline of a face buffer
    // set and dropped with it.
    struct OutlineIds
    {
        std::uint32_t positions = 0;
        std::uint32_t elements = 0;
        std::int64_t count = 0; // element count, six per facet
    };
    const OutlineIds& outlineIds() const { return m_outline; }
    // The element table the outline uploads, over `used`: the facets'
    // vertices in first-use order, where vertexCount stands for every index
    // past the parent's vertices (a zero position, as in the face buffers).
    static std::vector<std::uint32_t> outlineElements(const std::vector<std::uint32_t>& facets,
                                                      std::size_t vertexCount, std::vector<std::uint32_t>& used);

    const RenderIds& currentIds() const { return m_current; }
    const RenderIds& spareIds() const { return m_spare; }
    std::uint32_t defectBuffer() const { return m_defectBuffer; }
    const std::shared_ptr<const MeshDefectData>& defectSource() const { return m_defectSource; }
    std::uint64_t defectUploaded() const { return m_defectUploaded; }
    std::uint64_t defectSize() const { return m_defectSize; }

    bool hasColorIndices() const { return m_colorIndices.size() == m_facets.size(); }
    bool hasCoordsIndices() const { return m_coordsIndices.size() == m_facets.size(); }

    // Same size, same pixel format and identical PNG encodings.
    bool isSameTexture(const std::shared_ptr<Material>& other) const;

private:
    struct PreparedCorners
    {
        std::uint64_t revision = 0;
        bool textured = false;
        bool perCorner = false;
        bool simulated = false; // per-corner colours of the print effect
        std::vector<float> data;
    };
    struct CornerLayout
    {
        bool textured = false;
        bool perCorner = false;
        bool simulated = false;
        std::size_t stride = 6;
    };

    CornerLayout cornerLayout(ColorMode colorMode, ColorEffect effect) const;
    // Writes the records of corners [first, first + n) to `out`.
    void fillCorners(const CornerLayout& layout, std::size_t first, std::size_t n, float* out) const;
    std::unique_ptr<PreparedCorners> takePreparedCorners();

    void deleteIds(RenderIds& ids);
    // Builds the outline buffers when missing; false when they cannot be had.
    bool updateOutlineIds();
    // Forgets the outline buffers, handing their names to `names`.
    void takeOutlineNames(std::vector<unsigned int>& names);
    // Buffers made in another share group are handed back to it.
    void noteGroup();

    std::uint32_t m_defectBuffer = 0;
    std::shared_ptr<const MeshDefectData> m_defectSource;
    std::uint64_t m_defectUploaded = 0;
    std::uint64_t m_defectSize = 0;
    RenderMesh* m_parentMesh = nullptr;
    std::shared_ptr<Material> m_material;
    ColorMode m_colorMode = ColorMode::Uniform;
    std::vector<std::uint32_t> m_facets;
    std::vector<std::uint32_t> m_normalIndices;
    std::vector<std::uint32_t> m_coordsIndices;
    std::vector<std::uint32_t> m_colorIndices;
    std::vector<std::uint32_t> m_edges;
    RenderIds m_current;
    RenderIds m_spare;
    OutlineIds m_outline;
    GLShareGroup m_glGroup; // share group of the buffers
    mutable std::mutex m_preparedMutex;
    std::unique_ptr<PreparedCorners> m_prepared;
};

} // namespace graph
