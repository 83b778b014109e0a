/*
 * Binds a material's picture as a 2D texture and keeps its GL name between draws. useMaterial
 * picks the cache for the current share group, uploads the image when the cached copy is stale,
 * then brings the wrap modes up to date. A cache destroyed while another group is current cannot
 * delete its names, so its destructor parks them in a shared list. The next useMaterial or
 * releaseUnusedTextures call in the owning group deletes them.
 */
#include "graph/Material.h"

#include <mutex>
#include <new>
#include <vector>

#include <QImage>
#include <QOpenGLContext>
#include <QPointer>

#include "GLAccess.h"
#include "graph/GLWrapper.h"

namespace graph {

namespace {

struct RetiredTextures
{
    QPointer<QObject> group;
    GLuint names[2];
};

// Held for every access to retiredTextures, because a cache's destructor runs on whichever thread
// drops the last reference.
std::mutex retiredTextureMutex;
std::vector<RetiredTextures> retiredTextures;

} // namespace

// Slot 0 belongs to the plain picture, slot 1 to the print effect picture. Copying is disabled
// because two copies would delete the same names twice.
struct Material::TextureCache
{
    // Turns null when the group object is destroyed; there is then nothing left to delete.
    QPointer<QObject> shareGroup;
    GLuint textureIds[2] = {0, 0};
    qint64 cacheKeys[2] = {0, 0};
    GLint appliedWrapU[2] = {-1, -1};
    GLint appliedWrapV[2] = {-1, -1};

    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();
};

Material::TextureCache::~TextureCache()
{
    if (shareGroup.isNull() || (textureIds[0] == 0 && textureIds[1] == 0))
        return;
    if (shareGroup.data() == currentShareGroup() && glf()) {
        glf()->glDeleteTextures(2, textureIds);
        return;
    }
    // An exception leaving a destructor would terminate the program, so a failed allocation is
    // caught here.
    try {
        std::lock_guard<std::mutex> lock(retiredTextureMutex);
        retiredTextures.push_back({shareGroup, {textureIds[0], textureIds[1]}});
    } catch (const std::bad_alloc&) {
        // No room to remember them: the names are dropped undeleted.
    }
}

std::size_t Material::retiredTextureCount()
{
    std::lock_guard<std::mutex> lock(retiredTextureMutex);
    return retiredTextures.size();
}

void Material::releaseUnusedTextures()
{
    QObject* group = currentShareGroup();
    if (!group)
        return;
    releaseRetiredBuffers();
    std::lock_guard<std::mutex> lock(retiredTextureMutex);
    // Compacts in place: entries of other living groups move down to keep, while those of dead
    // groups and of the current one are passed over and cut off by the erase.
    auto keep = retiredTextures.begin();
    for (auto it = retiredTextures.begin(); it != retiredTextures.end(); ++it) {
        if (it->group.isNull())
            continue;
        if (it->group.data() == group) {
            if (glf())
                glf()->glDeleteTextures(2, it->names);
            continue;
        }
        if (keep != it)
            *keep = *it;
        ++keep;
    }
    retiredTextures.erase(keep, retiredTextures.end());
}

void Material::useMaterial(ColorEffect effect)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QOpenGLFunctions_3_3_Core* gl = glf();
    if (!context || !gl)
        return;
    releaseUnusedTextures();
    graph::glActiveTexture(GL_TEXTURE0);
    const bool printEffect = effect != ColorEffect::None;
    const std::shared_ptr<QImage>& picture = printEffect ? m_printEffectTexture : m_texture;
    if (!picture || picture->isNull())
        return;
    QObject* group = context->shareGroup();
    // Texture names are valid only within their share group, so a changed or destroyed group gets
    // a new cache. The old one is destroyed once nobody else holds it.
    if (!m_textureCache || m_textureCache->shareGroup.isNull() || m_textureCache->shareGroup.data() != group) {
        m_textureCache = std::make_shared<TextureCache>();
        m_textureCache->shareGroup = group;
    }
    TextureCache& cache = *m_textureCache;
    const int slot = printEffect ? 1 : 0;
    bool bound = false;
    if (cache.textureIds[slot] != 0) {
        if (gl->glIsTexture(cache.textureIds[slot]) && cache.cacheKeys[slot] == picture->cacheKey()) {
            gl->glBindTexture(GL_TEXTURE_2D, cache.textureIds[slot]);
            bound = true;
        } else {
            gl->glDeleteTextures(1, &cache.textureIds[slot]);
            cache.textureIds[slot] = 0;
        }
    }
    if (!bound) {
        gl->glGenTextures(1, &cache.textureIds[slot]);
        gl->glBindTexture(GL_TEXTURE_2D, cache.textureIds[slot]);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->width(), picture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, picture->constBits());
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The key changes when the image is modified, which is how a later call notices that this
        // upload is stale.
        cache.cacheKeys[slot] = picture->cacheKey();
        cache.appliedWrapU[slot] = -1;
        cache.appliedWrapV[slot] = -1;
    }
    // Wrap modes are stored in the texture object, so they are sent again only after a change or a
    // new upload.
    if (cache.appliedWrapU[slot] == m_wrapTypeU && cache.appliedWrapV[slot] == m_wrapTypeV)
        return;
    const bool core = context->format().profile() == QSurfaceFormat::CoreProfile;
    auto glWrap = [core](WrapType w) -> GLint {
        switch (w) {
        case MirroredRepeat:
            return GL_MIRRORED_REPEAT;
        case ClampToEdge:
            return core ? GL_CLAMP_TO_EDGE : 0x2900; // GL_CLAMP outside the core profile
        default:
            return GL_REPEAT;
        }
    };
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(m_wrapTypeU));
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(m_wrapTypeV));
    cache.appliedWrapU[slot] = m_wrapTypeU;
    cache.appliedWrapV[slot] = m_wrapTypeV;
}

// Makes no GL call; the result is 0 until useMaterial has filled the slot for that effect.
unsigned int Material::textureName(ColorEffect effect) const
{
    if (!m_textureCache)
        return 0;
    return m_textureCache->textureIds[effect != ColorEffect::None ? 1 : 0];
}

} // namespace graph
