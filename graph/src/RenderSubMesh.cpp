#include "graph/RenderSubMesh.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "graph/Material.h"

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

} // namespace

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
