/*
 * Keeps a colour and a texture, each with a print-effect counterpart made by RgbaConvert. The
 * texture setters first drop the old images and the cache, so a new picture is not paired with the
 * old effect. Encoded data is checked by size, decoded, flipped and then passed to the setter for
 * a ready picture.
 */
#include "graph/Material.h"

#include <cstdio>
#include <limits>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "graph/RgbaConvert.h"
#include "graph/Singleton.h"
#include "logging/Log.h"

namespace graph {

void Material::setColor(const Color& color)
{
    m_color = color;
    std::uint32_t converted = 0;
    // The conversion works on packed bytes, so the print-effect colour has 8-bit precision.
    Singleton<RgbaConvert>::getInstance()->convertFromUniform(color.getAsRGBA(), converted);
    m_printEffectColor.setAsRGBA(converted);
}

bool Material::isTextureAvailable() const
{
    return m_texture && m_printEffectTexture && !m_texture->isNull() && !m_printEffectTexture->isNull();
}

void Material::setTexture(const std::shared_ptr<QImage>& picture)
{
    // Holds its own reference: picture may refer to m_texture itself, which reset empties.
    const std::shared_ptr<QImage> hold = picture;
    reset();
    if (!hold || hold->isNull())
        return;
    m_texture = hold;
    // Converts the shared image in place, so other holders of this picture see the new format too.
    if (m_texture->format() != QImage::Format_RGBA8888)
        *m_texture = m_texture->convertToFormat(QImage::Format_RGBA8888);
    generatePrintEffectTexture();
}

bool Material::setTexture(const std::vector<unsigned char>& data, const char* format)
{
    // The length is passed on as an int, so larger data is refused.
    if (data.empty() || data.size() > std::size_t(std::numeric_limits<int>::max())) {
        reset();
        return false;
    }
    // fromRawData does not copy; data must stay alive while the reader is in use, which it does
    // within this call.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), int(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Textures come from model files: read the size from the header and
    // refuse huge pictures before any pixel memory is taken.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxTextureSide || size.height() > kMaxTextureSide) {
        TES_LOG(warning, "render", "Texture refused: size {}x{} unknown or above {} pixels", size.width(),
                size.height(), kMaxTextureSide);
        reset();
        return false;
    }
    QImage image;
    if (!reader.read(&image)) {
        reset();
        return false;
    }
    // Flips the picture vertically: the first row becomes the last.
    setTexture(std::make_shared<QImage>(image.mirrored(false, true)));
    return m_texture != nullptr;
}

void Material::setTexture(const std::shared_ptr<QImage>& picture, const std::shared_ptr<QImage>& printEffect)
{
    const std::shared_ptr<QImage> hold = picture;
    reset();
    if (!hold || hold->isNull())
        return;
    // Unlike the overload for a single picture, this one converts no format and derives no effect.
    m_texture = hold;
    m_printEffectTexture = printEffect;
}

void Material::generatePrintEffectTexture()
{
    if (!m_texture)
        return;
    m_printEffectTexture = printEffectOf(*m_texture);
}

std::shared_ptr<QImage> Material::printEffectOf(const QImage& picture)
{
    auto effect = std::make_shared<QImage>();
    if (!Singleton<RgbaConvert>::getInstance()->convertFromImage(picture, *effect)) {
        // Falls back to a plain copy of the picture, so the result is never null.
        effect = std::make_shared<QImage>(picture.copy());
        std::printf("Material::generatePrintEffectTexture convert image failed\n");
    }
    return effect;
}

// Clears the texture side only; both colours stay.
void Material::reset()
{
    m_textureCache.reset();
    m_texture.reset();
    m_printEffectTexture.reset();
}

} // namespace graph
