/*
 * Turns a sub-mesh's facets, edges or its parent's vertices into OpenGL vertex buffers and draws
 * them in the shaded, thumbnail and stencil passes. updateRenderId is the gate: it compares the
 * requested mode, colours and mesh revision with the key stored beside the cached buffers and
 * rebuilds them on a mismatch. The shaded and thumbnail draws pass through it, while the stencil
 * draw reuses whatever faces were cached last. Defect flags and silhouette outlines live in
 * separate buffers, made when a draw first needs them. Buffer names belong to one context share
 * group, so they are deleted under that group or handed over to it through retireBuffers.
 */
#include "graph/RenderSubMesh.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>

#include <QImage>

#include "GLAccess.h"
#include "graph/GLWrapper.h"
#include "graph/Material.h"
#include "graph/MeshDefectData.h"
#include "graph/RenderMesh.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"
#include "gl/Shaders.h"

namespace graph {

// One allowance shared by the sub-meshes, counted in bytes, which here equals corners.
// updateDefectBuffer spends it and beginDefectFrame refills it, so a large model's flags are
// spread over several frames.
std::int64_t RenderSubMesh::s_defectUploadBudget = RenderSubMesh::kDefectUploadBudget;

namespace {

using instances::shaders;

// The effect compared here is the one updateRenderId settled on, not the one the caller asked for,
// so changing an effect that has no influence on the buffers does not rebuild them.
bool sameKey(const RenderSubMesh::RenderIds& ids, DisplayMode d, ColorMode c, ColorEffect e, std::uint64_t revision,
             bool textured)
{
    return ids.displayMode == d && ids.colorMode == c && ids.effect == e && ids.revision == revision
           && ids.textured == textured;
}

// A missing material, a material without a texture and a texture with a null image all count as
// having no picture.
bool hasTexturePicture(const std::shared_ptr<Material>& m)
{
    return m && m->texture() && !m->texture()->isNull();
}

// Clears pending errors, then names the buffers; an error here is printed
// and returned, or raised as bad_alloc when the driver ran out of memory.
std::uint32_t generateNames(std::vector<GLuint>& names, std::size_t records)
{
    glf()->glGetError();
    // Rounds up to whole buffers. With a limit of N records per buffer, 2.5 N records need three
    // buffers; zero records need none, and then no name is generated and 0 is returned.
    const std::size_t count = (records + RenderSubMesh::VertexCountPreId - 1) / RenderSubMesh::VertexCountPreId;
    names.assign(count, 0);
    if (count)
        graph::glGenBuffers(int(count), names.data());
    const GLenum error = glf()->glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("OpenGL Error, ErrorCode = %d, ErrorString = %s\n", int(error), glErrorText(error));
        if (error == GL_OUT_OF_MEMORY)
            throw std::bad_alloc();
        return error;
    }
    return 0;
}

// Record count of buffer i. The last buffer takes what the full ones leave: for 2.5 N records in
// three buffers the counts are N, N and 0.5 N. Since each buffer is drawn by its own call, the
// limit has to be a multiple of three for facets and of two for edges, or a primitive would be cut
// at the seam.
std::size_t recordsIn(std::size_t i, std::size_t buffers, std::size_t total)
{
    return i + 1 < buffers ? RenderSubMesh::VertexCountPreId : total - RenderSubMesh::VertexCountPreId * (buffers - 1);
}

} // namespace

// Gathers the names of both cached sets, the defect buffer and the outline before deciding who
// deletes them, because the destructor may run on a thread without a suitable context.
RenderSubMesh::~RenderSubMesh()
{
    std::vector<unsigned int> names;
    for (const auto& [name, count] : m_current.ids)
        names.push_back(name);
    for (const auto& [name, count] : m_spare.ids)
        names.push_back(name);
    if (m_defectBuffer)
        names.push_back(m_defectBuffer);
    takeOutlineNames(names);
    if (names.empty())
        return;
    // Only a context of the group that made them may delete them; a mesh
    // released on a loader or repair thread leaves them to that group's next
    // frame.
    if (m_glGroup.get() && m_glGroup.get() == currentShareGroup() && glf()) {
        for (unsigned int name : names) {
            graph::glDeleteBuffers(1, &name);
            std::printf("delete buffer: %d\n", int(name));
        }
        return;
    }
    retireBuffers(m_glGroup.get(), std::move(names));
}

void RenderSubMesh::setParentMesh(RenderMesh* parent)
{
    if (parent != m_parentMesh) {
        // An impossible revision makes the key comparison fail, so the next updateRenderId
        // rebuilds from the new parent. The old names stay in the sets until then, because
        // deleting them needs a current context, which is not certain here.
        m_current.revision = ~std::uint64_t(0);
        m_spare.revision = ~std::uint64_t(0);
        // Drops corners prepared from the former parent; the returned pointer is discarded and
        // frees them.
        takePreparedCorners();
        std::vector<unsigned int> names;
        // The outline has no revision in a key: updateOutlineIds reuses it for as long as its
        // element name is set. It must therefore be given up here, or the silhouette of the former
        // parent would be drawn.
        takeOutlineNames(names);
        if (!names.empty())
            retireBuffers(m_glGroup.get(), std::move(names));
    }
    m_parentMesh = parent;
}

// Scene::beginRender calls this at the start of a frame. Without the refill, uploads would stop
// for good once the budget was spent.
void RenderSubMesh::beginDefectFrame()
{
    s_defectUploadBudget = kDefectUploadBudget;
}

// Moves ownership of the outline names to the caller, who must delete or retire them. Names that
// are 0 are left out, and the cleared record makes updateOutlineIds build afresh.
void RenderSubMesh::takeOutlineNames(std::vector<unsigned int>& names)
{
    for (unsigned int name : {m_outline.positions, m_outline.elements})
        if (name)
            names.push_back(name);
    m_outline = OutlineIds();
}

// Needs a current context of the group that made the names; updateRenderId ensures this by calling
// noteGroup first.
void RenderSubMesh::deleteIds(RenderIds& ids)
{
    for (const auto& [name, count] : ids.ids) {
        graph::glDeleteBuffers(1, &name);
        std::printf("delete buffer: %d\n", int(name));
    }
    ids.ids.clear();
}

// Must run before cached names are used or deleted: the same number may denote an unrelated buffer
// in another share group. After a change of group the caches are empty and the defect upload
// starts again from its first byte.
void RenderSubMesh::noteGroup()
{
    QObject* group = currentShareGroup();
    if (m_glGroup.get() == group)
        return;
    // Names of another group cannot be used here; the old group deletes
    // them at its next frame.
    std::vector<unsigned int> names;
    for (auto* ids : {&m_current, &m_spare}) {
        for (const auto& [name, count] : ids->ids)
            names.push_back(name);
        ids->ids.clear();
        ids->revision = ~std::uint64_t(0);
    }
    if (m_defectBuffer)
        names.push_back(m_defectBuffer);
    takeOutlineNames(names);
    m_defectBuffer = 0;
    m_defectSource.reset();
    m_defectUploaded = 0;
    m_defectSize = 0;
    if (m_glGroup.get())
        retireBuffers(m_glGroup.get(), std::move(names));
    m_glGroup = GLShareGroup(group);
}

// Returns 0 when the cache fits or the rebuild succeeds, 0xFFFFFFFF without a parent mesh, and
// otherwise the OpenGL error code. It can also throw bad_alloc from generateNames.
std::uint32_t RenderSubMesh::updateRenderId(DisplayMode displayMode, ColorMode colorMode, ColorEffect effect)
{
    if (!m_parentMesh)
        return 0xFFFFFFFFu;
    noteGroup();
    ColorEffect usedEffect = ColorEffect::None;
    bool textured = false;
    bool perCorner = false;
    if (displayMode == DisplayMode::Faces && colorMode == ColorMode::PerCorner) {
        if (hasColorIndices()) {
            perCorner = true;
            // The effect matters only if there is one simulated colour for each original colour.
            // Otherwise usedEffect stays None, and both settings share the same buffers.
            if (m_parentMesh->simulationColors().size() == m_parentMesh->colors().size())
                usedEffect = effect;
        }
    } else if (colorMode == ColorMode::Texture && hasCoordsIndices() && hasTexturePicture(m_material)) {
        textured = true;
    }
    const std::uint64_t revision = m_parentMesh->defectRevision();
    // An empty set is never a hit, so a build that failed is tried again at the next call even
    // though its key was stored.
    if (!m_current.ids.empty() && sameKey(m_current, displayMode, colorMode, usedEffect, revision, textured))
        return 0;
    bool keepSpare = false;
    if (perCorner) {
        // Per-corner faces keep two variants, one for each effect seen last. Switching the effect
        // back and forth then swaps the two sets instead of refilling them.
        if (!m_spare.ids.empty() && sameKey(m_spare, displayMode, colorMode, usedEffect, revision, textured)) {
            std::swap(m_current, m_spare);
            return 0;
        }
        // The current set is still valid for this revision but has another effect, so it moves to
        // the spare place. The swap brings the outdated spare into m_current, where the deleteIds
        // below removes it before the new build.
        if (m_current.displayMode == DisplayMode::Faces && m_current.colorMode == ColorMode::PerCorner
            && m_current.revision == revision && !m_current.ids.empty()) {
            std::swap(m_current, m_spare);
            keepSpare = true;
        }
    }
    if (!keepSpare)
        deleteIds(m_spare);
    deleteIds(m_current);
    {
        // The rebuild may follow a change of geometry, so the outline goes too; the next stencil
        // pass makes it again from the present vertices.
        std::vector<unsigned int> outline;
        takeOutlineNames(outline);
        for (unsigned int name : outline)
            graph::glDeleteBuffers(1, &name);
    }
    std::uint32_t result = 0;
    if (displayMode == DisplayMode::Points)
        result = generatePointRenderID(m_current.ids);
    else if (displayMode == DisplayMode::Edges || displayMode == DisplayMode::GradualEdges)
        result = generateEdgeRenderID(m_current.ids);
    else
        result = generateShaderRenderID(colorMode, m_current.ids, usedEffect);
    // The key is written after the build. If generateNames throws, the old key remains, but its
    // set has already been emptied and cannot be taken for a hit.
    m_current.displayMode = displayMode;
    m_current.colorMode = colorMode;
    m_current.effect = usedEffect;
    m_current.revision = revision;
    m_current.textured = textured;
    return result;
}

namespace {

// Position-only buffers of `total` records; position(i) gives record i.
template <typename Position>
std::uint32_t buildPositionBuffers(std::vector<std::pair<std::uint32_t, std::int32_t>>& ids, std::size_t total,
                                   Position position)
{
    std::vector<GLuint> names;
    // Leaves before anything is added to ids, so a failure gives an empty set rather than a
    // partial one.
    if (const std::uint32_t error = generateNames(names, total))
        return error;
    std::size_t offset = 0;
    std::vector<float> data;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t n = recordsIn(i, names.size(), total);
        // Three floats a record give the 12-byte stride that render passes for points and edges.
        // The vector is reused, so later buffers seldom allocate again.
        data.resize(n * 3);
        for (std::size_t k = 0; k < n; ++k) {
            const bramesh::Vector3 v = position(offset + k);
            data[3 * k] = v.x;
            data[3 * k + 1] = v.y;
            data[3 * k + 2] = v.z;
        }
        graph::glBindBuffer(GL_ARRAY_BUFFER, names[i]);
        graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(data.size() * sizeof(float)), nullptr, GL_STATIC_DRAW);
        graph::glBufferSubData(GL_ARRAY_BUFFER, 0, std::ptrdiff_t(data.size() * sizeof(float)), data.data());
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
        ids.emplace_back(names[i], std::int32_t(n));
        offset += n;
    }
    return 0;
}

} // namespace

std::uint32_t RenderSubMesh::generatePointRenderID(std::vector<std::pair<std::uint32_t, std::int32_t>>& ids)
{
    const auto& vertices = m_parentMesh->vertices();
    return buildPositionBuffers(ids, vertices.size(), [&](std::size_t i) { return vertices[i]; });
}

// Two successive entries of m_edges form one line. An index beyond the vertices yields a default
// vector instead of being skipped, because dropping one record would pair up the wrong ends in the
// lines that follow.
std::uint32_t RenderSubMesh::generateEdgeRenderID(std::vector<std::pair<std::uint32_t, std::int32_t>>& ids)
{
    const auto& vertices = m_parentMesh->vertices();
    return buildPositionBuffers(ids, m_edges.size(), [&](std::size_t i) {
        const std::uint32_t index = m_edges[i];
        return index < vertices.size() ? vertices[index] : bramesh::Vector3();
    });
}

std::uint32_t RenderSubMesh::generateShaderRenderID(ColorMode colorMode,
                                                    std::vector<std::pair<std::uint32_t, std::int32_t>>& ids,
                                                    ColorEffect effect)
{
    // The layout's stride counts floats, whereas renderShader works in bytes: 6, 8 or 10 floats
    // correspond to its 24, 32 and 40. The two must be changed together.
    const CornerLayout layout = cornerLayout(colorMode, effect);
    const std::size_t stride = layout.stride;
    const std::size_t total = m_facets.size();
    // Takes the prepared corners whether or not they fit, so they are used at most once and freed
    // on return. They are accepted only if revision, layout and exact size match; otherwise the
    // corners are computed here.
    std::unique_ptr<PreparedCorners> prepared = takePreparedCorners();
    if (prepared && (prepared->revision != m_parentMesh->defectRevision() || prepared->textured != layout.textured ||
                     prepared->perCorner != layout.perCorner || prepared->simulated != layout.simulated ||
                     prepared->data.size() != total * stride))
        prepared.reset();

    std::vector<GLuint> names;
    if (const std::uint32_t error = generateNames(names, total))
        return error;
    std::vector<float> data;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t n = recordsIn(i, names.size(), total);
        const float* records = nullptr;
        if (prepared) {
            // The prepared corners are one continuous block, so buffer i begins after offset
            // records of stride floats and is uploaded without a copy.
            records = prepared->data.data() + offset * stride;
        } else {
            data.resize(n * stride);
            fillCorners(layout, offset, n, data.data());
            records = data.data();
        }
        graph::glBindBuffer(GL_ARRAY_BUFFER, names[i]);
        graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(n * stride * sizeof(float)), records, GL_STATIC_DRAW);
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
        ids.emplace_back(names[i], std::int32_t(n));
        offset += n;
    }
    std::printf("generate shader id\n");
    return 0;
}

void RenderSubMesh::render(DisplayMode displayMode, ColorMode colorMode, ColorEffect effect, ShaderParam* param)
{
    if (!m_parentMesh || !glf())
        return;
    // SubMesh means the sub-mesh's own mode. It is resolved before updateRenderId so that the
    // stored key holds the real mode.
    if (colorMode == ColorMode::SubMesh)
        colorMode = m_colorMode;
    // The result can be ignored: after a failure the set is empty and the loops below draw
    // nothing.
    updateRenderId(displayMode, colorMode, effect);
    if (displayMode == DisplayMode::Faces) {
        renderShader(m_current.ids, colorMode, param);
        return;
    }
    for (const auto& [name, count] : m_current.ids) {
        graph::glBindBuffer(GL_ARRAY_BUFFER, name);
        graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        graph::glEnableVertexAttribArray(0);
        glf()->glDrawArrays(displayMode == DisplayMode::Points ? GL_POINTS : GL_LINES, 0, count);
        graph::glDisableVertexAttribArray(0);
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void RenderSubMesh::renderShader(const std::vector<std::pair<std::uint32_t, std::int32_t>>& ids, ColorMode colorMode,
                                 ShaderParam* param)
{
    // The cast also accepts derived parameter types, for which the defect upload still advances.
    // The exact type test further down decides whether the shader is chosen here; if not, the draw
    // uses the program already bound.
    auto* model = dynamic_cast<ModelShaderParam33*>(param);
    bool defectReady = false;
    if (model && model->showDefects)
        defectReady = updateDefectBuffer(*model);
    const bool perCorner = colorMode == ColorMode::PerCorner && hasColorIndices();
    // A material without a picture (a STEP face style, an OBJ colour without
    // texture coordinates) still gives its colour, as it does in print.
    const bool textured =
        colorMode == ColorMode::Texture && m_material
        && (m_material->isTextureAvailable() || hasCoordsIndices() || !hasTexturePicture(m_material));
    bool active = false;
    // The parameters serve the model's next sub-meshes too, which take the
    // model's colour unless they have a material of their own.
    std::optional<std::array<Color, 3>> modelColours;
    if (model && typeid(*param) == typeid(ModelShaderParam33)) {
        model->renderMode = 0;
        model->textureFlag = false;
        if (perCorner) {
            model->renderMode = 1;
        } else if (textured) {
            if (m_material->isTextureAvailable()) {
                model->textureFlag = true;
                m_material->useMaterial(model->colorEffect);
            } else {
                const Color c = model->colorEffect != ColorEffect::None ? m_material->printEffectColor()
                                                                         : m_material->color();
                // Saves the model's colours before the material overwrites them; they are put back
                // after the loop.
                modelColours = std::array<Color, 3>{model->ambient, model->diffuse, model->specular};
                model->ambient = c;
                model->diffuse = c;
                model->specular = c;
            }
            model->renderMode = 2;
        }
        model->defectBufferReady = defectReady;
        active = shaders().useModelShader33(*model);
    }
    // The buffers must have been built with texture coordinates as well; m_current.textured
    // records that, since the material can change after the build.
    const bool texturedLayout = textured && m_material->isTextureAvailable() && m_current.textured;
    // Attributes 0 and 1 take six floats, 24 bytes. Texture coordinates add two floats, making 32,
    // and a per-corner colour adds four, making 40.
    const int stride = perCorner ? 40 : texturedLayout ? 32 : 24;
    // Number of corners drawn by the earlier buffers. The defect buffer is not split and holds one
    // byte per corner, so this count is also the byte offset where the next buffer's flags begin.
    std::size_t first = 0;
    for (const auto& [name, count] : ids) {
        graph::glDisableVertexAttribArray(4);
        if (defectReady) {
            graph::glBindBuffer(GL_ARRAY_BUFFER, m_defectBuffer);
            // The flags are not normalised, so a stored 3 reaches the shader as 3.0 and not as
            // 3/255.
            graph::glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1, reinterpret_cast<const void*>(first));
            graph::glEnableVertexAttribArray(4);
        }
        graph::glBindBuffer(GL_ARRAY_BUFFER, name);
        graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        graph::glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
        graph::glEnableVertexAttribArray(0);
        graph::glEnableVertexAttribArray(1);
        if (perCorner) {
            graph::glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
            graph::glEnableVertexAttribArray(2);
        } else if (texturedLayout) {
            graph::glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
            graph::glEnableVertexAttribArray(3);
        }
        glf()->glDrawArrays(GL_TRIANGLES, 0, count);
        graph::glDisableVertexAttribArray(4);
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
        for (unsigned int a = 0; a < 4; ++a)
            graph::glDisableVertexAttribArray(a);
        first += std::size_t(count);
    }
    if (active)
        shaders().unuseModelShader33();
    if (modelColours) {
        model->ambient = (*modelColours)[0];
        model->diffuse = (*modelColours)[1];
        model->specular = (*modelColours)[2];
    }
}

// Returns true once the flags of the whole sub-mesh are on the card. Until then the faces are
// drawn with defectBufferReady false, and each call adds another piece as far as the budget
// allows.
bool RenderSubMesh::updateDefectBuffer(const ModelShaderParam33& param)
{
    const std::shared_ptr<const MeshDefectData>& record = param.defectData;
    if (!record)
        return false;
    const std::uint64_t bytes = record->faceFlags.size();
    const std::uint64_t base = param.defectFacetBase;
    const std::uint64_t corners = m_facets.size();
    // Testing bytes against base first keeps the unsigned subtraction from wrapping. With base 100
    // and 30 corners, ten facets need flags 100 to 109, so the record must hold at least 110.
    if (bytes < base || bytes - base < corners / 3)
        return false;
    // Another record or corner count restarts the upload. m_defectSource shares ownership of the
    // record, so a new record cannot turn up at the same address and be mistaken for it.
    if (record != m_defectSource || corners != m_defectSize) {
        m_defectSource = record;
        m_defectSize = corners;
        m_defectUploaded = 0;
        if (!m_defectBuffer)
            graph::glGenBuffers(1, &m_defectBuffer);
        graph::glBindBuffer(GL_ARRAY_BUFFER, m_defectBuffer);
        graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(corners), nullptr, GL_STATIC_DRAW);
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (m_defectUploaded < m_defectSize && s_defectUploadBudget > 0) {
        const std::uint64_t m = std::min<std::uint64_t>(m_defectSize - m_defectUploaded, std::uint64_t(s_defectUploadBudget));
        std::vector<std::uint8_t> chunk(m);
        // Repeats a facet's flag for its three corners. A piece may end inside a facet: after 4
        // uploaded corners the next index is 4 / 3 = 1, still the second facet, whose first corner
        // is already there.
        for (std::uint64_t j = 0; j < m; ++j)
            chunk[j] = record->faceFlags[base + (m_defectUploaded + j) / 3];
        graph::glBindBuffer(GL_ARRAY_BUFFER, m_defectBuffer);
        graph::glBufferSubData(GL_ARRAY_BUFFER, std::ptrdiff_t(m_defectUploaded), std::ptrdiff_t(m), chunk.data());
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_defectUploaded += m;
        s_defectUploadBudget -= std::int64_t(m);
    }
    // A sub-mesh without corners is complete at once, as both counts are 0.
    return m_defectUploaded == m_defectSize;
}

// Shares m_current with the normal view, so a thumbnail taken while edges or points are shown
// replaces their buffers, and the next frame builds them again.
void RenderSubMesh::renderForThumb(ColorMode colorMode, ShaderParam* param)
{
    if (!m_parentMesh || !glf())
        return;
    if (colorMode == ColorMode::SubMesh)
        colorMode = m_colorMode;
    updateRenderId(DisplayMode::Faces, colorMode, ColorEffect::None);
    const auto ids = m_current.ids;
    if (!ids.empty())
        renderShader(ids, colorMode, param);
}

// Builds the outline buffers once and keeps them until takeOutlineNames clears them. False tells
// renderForStencil to fall back to the shaded buffers.
bool RenderSubMesh::updateOutlineIds()
{
    if (m_outline.elements)
        return true;
    if (!m_parentMesh)
        return false;
    const auto& vertices = m_parentMesh->vertices();
    std::vector<std::uint32_t> used;
    const std::vector<std::uint32_t> elements = outlineElements(m_facets, vertices.size(), used);
    // glDrawElements takes its count as a GLsizei, so a longer list could not be drawn in one
    // call.
    if (elements.empty() || elements.size() > std::size_t(std::numeric_limits<GLsizei>::max()))
        return false;
    // Slot i belongs to vertex used[i], and the elements refer to slots. An index beyond the
    // vertices leaves its slot at zero, so the later slots keep their places.
    std::vector<float> positions(used.size() * 3, 0.0f);
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i] < vertices.size()) {
            const bramesh::Vector3& v = vertices[used[i]];
            positions[3 * i] = v.x;
            positions[3 * i + 1] = v.y;
            positions[3 * i + 2] = v.z;
        }
    }
    QOpenGLFunctions_3_3_Core* gl = glf();
    gl->glGetError();
    GLuint names[2] = {0, 0};
    graph::glGenBuffers(2, names);
    GLint elementBinding = 0;
    // The element binding is part of the bound vertex array's state, so it is remembered and
    // restored; otherwise this upload would change the array used by other drawing.
    gl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBinding);
    graph::glBindBuffer(GL_ARRAY_BUFFER, names[0]);
    graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(positions.size() * sizeof(float)), positions.data(),
                        GL_STATIC_DRAW);
    graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    graph::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, names[1]);
    graph::glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::ptrdiff_t(elements.size() * sizeof(std::uint32_t)),
                        elements.data(), GL_STATIC_DRAW);
    graph::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elementBinding));
    if (gl->glGetError() != GL_NO_ERROR) {
        // Short of memory the pass draws as it always did.
        graph::glDeleteBuffers(2, names);
        return false;
    }
    // The names are stored only after success, so a non-zero element name means that both buffers
    // are filled.
    m_outline.positions = names[0];
    m_outline.elements = names[1];
    m_outline.count = std::int64_t(elements.size());
    return true;
}

// Draws the silhouette from the buffers left by the last render and never rebuilds them. The scene
// therefore renders a model's faces before it asks for the outline; with points or edges cached
// nothing is drawn.
void RenderSubMesh::renderForStencil(ShaderParam* param)
{
    if (m_current.ids.empty() || m_current.displayMode != DisplayMode::Faces || !glf())
        return;
    // Widening every facet's edges costs several times the shaded drawing of
    // a large model; the outline buffers widen only the silhouette's.
    if (param && typeid(*param) == typeid(ModelStencilShaderParam33) &&
        shaders().useModelOutlineShader33(*static_cast<ModelStencilShaderParam33*>(param))) {
        if (updateOutlineIds()) {
            QOpenGLFunctions_3_3_Core* gl = glf();
            GLint elementBinding = 0;
            gl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBinding);
            graph::glBindBuffer(GL_ARRAY_BUFFER, m_outline.positions);
            graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            graph::glEnableVertexAttribArray(0);
            graph::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_outline.elements);
            // This primitive takes six indices per triangle, the corners interleaved with the
            // neighbouring vertices, which lets a geometry shader tell silhouette edges from inner
            // ones.
            gl->glDrawElements(GL_TRIANGLES_ADJACENCY, GLsizei(m_outline.count), GL_UNSIGNED_INT, nullptr);
            graph::glDisableVertexAttribArray(0);
            graph::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elementBinding));
            graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
            shaders().unuseModelOutlineShader33();
            return;
        }
        shaders().unuseModelOutlineShader33();
    }
    bool active = false;
    if (param && typeid(*param) == typeid(ModelStencilShaderParam33))
        active = shaders().useModelStencilShader33(*static_cast<ModelStencilShaderParam33*>(param));
    // The stride has to match the way m_current was built, though only attributes 0 and 1 are
    // read. Colours or texture coordinates are stepped over: per-corner records are 40 bytes
    // apart, of which 24 are used.
    int stride = 24;
    if (m_current.colorMode == ColorMode::Texture)
        stride = hasCoordsIndices() && hasTexturePicture(m_material) ? 32 : 24;
    else if (m_current.colorMode == ColorMode::PerCorner)
        stride = hasColorIndices() ? 40 : 24;
    for (const auto& [name, count] : m_current.ids) {
        graph::glBindBuffer(GL_ARRAY_BUFFER, name);
        graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        graph::glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
        graph::glEnableVertexAttribArray(0);
        graph::glEnableVertexAttribArray(1);
        glf()->glDrawArrays(GL_TRIANGLES, 0, count);
        graph::glDisableVertexAttribArray(0);
        graph::glDisableVertexAttribArray(1);
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (active)
        shaders().unuseModelStencilShader33();
}

} // namespace graph
