#include "driver/RunFiles.h"

#include "TriMesh.h"
#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include "common/ConfigParser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace Ambrine {

namespace {

// Values go in as their bytes: every type given here is without padding.
class SeedDigest {
public:
    void addRaw(const void* data, size_t bytes)
    {
        const char* p = static_cast<const char*>(data);
        for (constexpr size_t chunk = size_t(1) << 30; bytes > 0;) {
            const size_t n = std::min(bytes, chunk);
            m_hash.addData(p, int(n));
            p += n;
            bytes -= n;
        }
    }
    template <class T>
    void add(const T& value)
    {
        addRaw(&value, sizeof value);
    }
    template <class T>
    void addList(const std::vector<T>& list)
    {
        add(uint64_t(list.size()));
        addRaw(list.data(), list.size() * sizeof(T));
    }
    void addBytes(const char* role, const QByteArray& bytes)
    {
        m_hash.addData(QByteArray(role) + ':' + QByteArray::number(bytes.size()) + ':');
        m_hash.addData(bytes);
    }
    // What a file holds, never where it lies: the same job copied to another
    // folder (the GUI slices every estimate into a new one) must draw the
    // same halftone. The role and the size go first, so no two lists of
    // files give the same byte stream.
    void addFile(const char* role, const QString& path)
    {
        m_hash.addData(QByteArray(role) + ':');
        if (path.isEmpty()) {
            m_hash.addData(QByteArrayLiteral("none;"));
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_hash.addData(QByteArrayLiteral("unreadable;"));
            return;
        }
        m_hash.addData(QByteArray::number(file.size()) + ':');
        m_hash.addData(&file);
    }
    // Shared data (a mesh placed many times, a texture on many faces) is
    // digested once; later uses name the first.
    bool seenBefore(const void* shared)
    {
        const auto [it, added] = m_seen.emplace(shared, m_seen.size());
        add(uint64_t(it->second));
        add(char(added ? 1 : 0));
        return !added;
    }
    uint64_t seed() const
    {
        const QByteArray bytes = m_hash.result();
        uint64_t seed = 0;
        for (int i = 0; i < 8; ++i)
            seed |= uint64_t(uint8_t(bytes[i])) << (8 * i);
        return seed;
    }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    std::map<const void*, size_t> m_seen;
};

void addColours(SeedDigest& digest, const model_color_t& c)
{
    for (int32_t v : {c.surfaceColorMode, c.surfaceColor, c.backgroundColor, c.infillColor})
        digest.add(v);
    digest.add(c.surfaceOverlayXy);
    digest.add(c.surfaceOverlayZ);
}

// The pixels the engine samples, not the file bytes they were decoded from.
void addTexture(SeedDigest& digest, const texture_2d_t& texture)
{
    digest.add(texture.wrapU);
    digest.add(texture.wrapV);
    const QImage* image = texture.image.get();
    if (!image) {
        digest.add(int32_t(-1));
        return;
    }
    if (digest.seenBefore(image))
        return;
    digest.add(int32_t(image->width()));
    digest.add(int32_t(image->height()));
    digest.add(int32_t(image->format()));
    const size_t rowBytes = size_t(image->width()) * size_t(image->depth()) / 8;
    for (int y = 0; y < image->height(); ++y)
        digest.addRaw(image->constScanLine(y), rowBytes);
}

void addMeshData(SeedDigest& digest, const TriMeshData& data)
{
    if (digest.seenBefore(&data))
        return;
    digest.addList(data.colors);
    digest.addList(data.uvs);
    digest.add(uint64_t(data.groups.size()));
    for (const tri_face_group_t& group : data.groups) {
        digest.addList(group.faces);
        digest.addList(group.colorIdx);
        digest.addList(group.texIdx);
        digest.add(uint64_t(group.materials.size()));
        for (const material_t& m : group.materials) {
            digest.add(m.type);
            digest.add(m.blendMethod);
            digest.add(m.alpha);
            digest.add(m.color);
            addTexture(digest, m.texture);
        }
    }
}

void addMeshRef(SeedDigest& digest, const tri_mesh_ref_t& ref)
{
    addColours(digest, ref);
    digest.add(ref.offsetX);
    digest.add(ref.offsetY);
    if (!ref.mesh) {
        digest.add(int32_t(-1));
        return;
    }
    if (digest.seenBefore(ref.mesh.get()))
        return;
    digest.addList(ref.mesh->vertices);
    if (ref.mesh->data)
        addMeshData(digest, *ref.mesh->data);
}

void addSlcRef(SeedDigest& digest, const slc_ref_t& ref)
{
    addColours(digest, ref);
    digest.add(ref.matrix);
    if (!ref.slc) {
        digest.add(int32_t(-1));
        return;
    }
    if (digest.seenBefore(ref.slc.get()))
        return;
    digest.add(ref.slc->firstZ);
    digest.add(ref.slc->thickness);
    digest.add(uint64_t(ref.slc->layers.size()));
    for (const SlcData::Layer& layer : ref.slc->layers) {
        digest.add(uint64_t(layer.size()));
        for (const SlcData::Contour& contour : layer)
            digest.addList(contour);
    }
}

} // namespace

uint64_t jobSeed(const slicer_config_t& config, const model_data_t& models, const opt_data_t& options,
                 const ImageMap* images, const BoxMap* boxes)
{
    SeedDigest digest;
    digest.addBytes("config", QByteArray::fromStdString(ConfigParser(Variant::Engine).valueBytes(config)));
    digest.add(uint64_t(models.meshRefs.size()));
    for (const tri_mesh_ref_t& ref : models.meshRefs)
        addMeshRef(digest, ref);
    digest.add(uint64_t(models.slcRefs.size()));
    for (const slc_ref_t& ref : models.slcRefs)
        addSlcRef(digest, ref);
    digest.addFile("rgb", options.rgbPath);
    digest.addFile("cmyk", options.cmykPath);
    digest.addFile("table", options.tablePath);
    digest.addFile("colorbin", options.colorbinPath);
    if (images) {
        digest.add(uint64_t(images->size()));
        for (const auto& [layer, files] : *images) {
            digest.add(int32_t(layer));
            for (const QString& file : files)
                digest.addFile("image", file);
            const auto box = boxes ? boxes->find(layer) : BoxMap::const_iterator();
            digest.add(boxes && box != boxes->end() ? box->second : std::array<int, 4>{0, 0, 0, 0});
        }
    }
    return digest.seed();
}

int removeLeftovers(const QString& outputDir, int fileCount)
{
    static const QRegularExpression leftover(QStringLiteral("^cm-(\\d+)\\.(tzl|zip\\.part|zip)$"));
    int removed = 0;
    const QDir dir(outputDir);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = leftover.match(entry.fileName());
        if (!m.hasMatch() || entry.isSymLink() || !entry.isFile())
            continue;
        bool numbered = false;
        const qlonglong number = m.captured(1).toLongLong(&numbered);
        if (m.captured(2) == QLatin1String("zip") && numbered && number < fileCount)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
        else
            PrintMgr::write_logf("remove leftover %s failed\n", entry.filePath().toUtf8().constData());
    }
    if (removed > 0)
        PrintMgr::write_logf("removed %d files of an earlier run\n", removed);
    return removed;
}

} // namespace Ambrine
