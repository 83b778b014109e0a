#include "graph/RenderSubMesh.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "graph/Color.h"
#include "graph/Material.h"
#include "graph/RenderMesh.h"

namespace graph {

namespace {

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", -1);
    return bytes;
}

bool hasTexturePicture(const std::shared_ptr<Material>& m)
{
    return m && m->texture() && !m->texture()->isNull();
}

} // namespace

RenderSubMesh::CornerLayout RenderSubMesh::cornerLayout(ColorMode colorMode, ColorEffect effect) const
{
    CornerLayout layout;
    layout.textured = colorMode == ColorMode::Texture && hasCoordsIndices() && hasTexturePicture(m_material);
    layout.perCorner = !layout.textured && colorMode == ColorMode::PerCorner && hasColorIndices();
    layout.simulated = layout.perCorner && effect != ColorEffect::None;
    layout.stride = layout.textured ? 8 : layout.perCorner ? 10 : 6;
    return layout;
}

void RenderSubMesh::fillCorners(const CornerLayout& layout, std::size_t first, std::size_t n, float* out) const
{
    const RenderMesh& mesh = *m_parentMesh;
    const std::vector<std::uint32_t>& colours = layout.simulated ? mesh.simulationColors() : mesh.colors();
    const auto& vertices = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& vertexNormals = mesh.vertexNormals();
    const auto& coords = mesh.coords();
    auto at = [](const std::vector<bramesh::Vector3>& a, std::uint32_t i) {
        return i < a.size() ? a[i] : bramesh::Vector3();
    };
    for (std::size_t k = 0; k < n; ++k, out += layout.stride) {
        const std::size_t corner = first + k;
        const bramesh::Vector3 p = at(vertices, m_facets[corner]);
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        const bramesh::Vector3 nrm =
            layout.textured ? at(vertexNormals, m_facets[corner])
                            : at(normals, corner < m_normalIndices.size() ? m_normalIndices[corner] : 0xFFFFFFFFu);
        out[3] = nrm.x;
        out[4] = nrm.y;
        out[5] = nrm.z;
        if (layout.textured) {
            const std::uint32_t c = m_coordsIndices[corner];
            const bramesh::Vector2 uv = c < coords.size() ? coords[c] : bramesh::Vector2();
            out[6] = uv.x;
            out[7] = uv.y;
        } else if (layout.perCorner) {
            const std::uint32_t c = m_colorIndices[corner];
            Color colour(1.0f, 1.0f, 1.0f, 1.0f);
            if (c < colours.size())
                colour.setAsRGBA(colours[c]);
            out[6] = colour.r;
            out[7] = colour.g;
            out[8] = colour.b;
            out[9] = colour.a;
        }
    }
}

void RenderSubMesh::prepareCorners()
{
    if (!m_parentMesh)
        return;
    const CornerLayout layout = cornerLayout(m_colorMode, ColorEffect::None);
    auto prepared = std::make_unique<PreparedCorners>();
    prepared->revision = m_parentMesh->defectRevision();
    prepared->textured = layout.textured;
    prepared->perCorner = layout.perCorner;
    prepared->simulated = layout.simulated;
    prepared->data.resize(m_facets.size() * layout.stride);
    fillCorners(layout, 0, m_facets.size(), prepared->data.data());
    std::lock_guard<std::mutex> lock(m_preparedMutex);
    m_prepared = std::move(prepared);
}

bool RenderSubMesh::hasPreparedCorners() const
{
    std::lock_guard<std::mutex> lock(m_preparedMutex);
    return m_prepared != nullptr;
}

std::unique_ptr<RenderSubMesh::PreparedCorners> RenderSubMesh::takePreparedCorners()
{
    std::lock_guard<std::mutex> lock(m_preparedMutex);
    return std::move(m_prepared);
}

bool RenderSubMesh::isSameTexture(const std::shared_ptr<Material>& other) const
{
    if (!m_material || !other)
        return false;
    const auto& a = m_material->texture();
    const auto& b = other->texture();
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    if (a->size() != b->size() || a->format() != b->format())
        return false;
    return pngBytes(*a) == pngBytes(*b);
}

} // namespace graph
