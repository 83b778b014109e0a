#pragma once

// Surface description of a render sub-mesh: base colour, its print-effect
// colour, an optional texture picture (always RGBA8888, first row at the
// bottom in OpenGL order) with its print-effect counterpart, and the wrap
// modes. A copy shares the pictures with its source.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/Color.h"
#include "graph/Types.h"

class QImage;

namespace graph {

class Material
{
public:
    enum WrapType : std::int32_t { Repeat = 0, MirroredRepeat = 1, ClampToEdge = 2 };

    // Pictures over this many pixels on a side are refused before decoding.
    static constexpr int kMaxTextureSide = 16384;

    Material() = default;
    explicit Material(const std::string& name) : m_name(name) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const Color& color() const { return m_color; }
    const Color& printEffectColor() const { return m_printEffectColor; }
    // Stores the colour and its print-effect conversion (quantised to 8 bits).
    void setColor(const Color& color);

    const std::shared_ptr<QImage>& texture() const { return m_texture; }
    const std::shared_ptr<QImage>& printEffectTexture() const { return m_printEffectTexture; }
    bool isTextureAvailable() const;
    // Installs the picture itself (converted in place to RGBA8888 when it is
    // in another format); a null or empty picture leaves no texture.
    void setTexture(const std::shared_ptr<QImage>& picture);
    // Decodes encoded bytes (format: a Qt format name or null). Pictures
    // larger than kMaxTextureSide on a side, unreadable or empty data leave
    // the material without texture; returns whether a texture was installed.
    bool setTexture(const std::vector<unsigned char>& data, const char* format);
    // Installs the picture (RGBA8888) with a print effect worked out from it
    // elsewhere, by printEffectOf; a null effect leaves the texture
    // unavailable until it is installed. Lets a reader convert beside other
    // work.
    void setTexture(const std::shared_ptr<QImage>& picture, const std::shared_ptr<QImage>& printEffect);
    void generatePrintEffectTexture();
    // The print effect of a picture: the colour conversion, or a copy where
    // the conversion fails.
    static std::shared_ptr<QImage> printEffectOf(const QImage& picture);
    void reset();

    void setWrapType(WrapType u, WrapType v)
    {
        m_wrapTypeU = u;
        m_wrapTypeV = v;
    }
    WrapType wrapTypeU() const { return m_wrapTypeU; }
    WrapType wrapTypeV() const { return m_wrapTypeV; }

    // The OpenGL textures of one share group (opaque outside the GL code).
    struct TextureCache;
    // Binds the picture of the effect (print effect when non-zero) on
    // texture unit 0 of the current context, uploading it for the context's
    // share group when needed. Nothing without a current context.
    void useMaterial(ColorEffect effect);
    // Deletes the retired textures (and buffers) of the current context's
    // share group; the scene calls it at the start of every frame.
    static void releaseUnusedTextures();
    static std::size_t retiredTextureCount();
    // The texture name of the effect's slot in the present cache, 0 if none.
    unsigned int textureName(ColorEffect effect) const;

private:
    std::string m_name;
    Color m_color;
    Color m_printEffectColor;
    std::shared_ptr<QImage> m_texture;
    std::shared_ptr<QImage> m_printEffectTexture;
    WrapType m_wrapTypeU = Repeat;
    WrapType m_wrapTypeV = Repeat;
    std::shared_ptr<TextureCache> m_textureCache;
};

} // namespace graph
