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

// The digests of shared data (a mesh placed many times, a texture on many
// faces) by where the run holds it, each made once per run.
using PartDigests = std::map<const void*, QByteArray>;

// Values go in as their bytes: every type given here is without padding.
class SeedDigest {
public:
    explicit SeedDigest(PartDigests& parts) : m_parts(parts) {}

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
    // Shared data goes in by the digest of what it holds, made at its first
    // use: a mesh placed twice, a texture on two faces, and two equal copies
    // of either (the estimate report's job holds copies where the saved job
    // shares) draw the same halftone, and a mesh placed many times is read
    // once.
    template <class DigestContent>
    void addShared(const void* shared, DigestContent&& digestContent)
    {
        auto it = m_parts.find(shared);
        if (it == m_parts.end()) {
            SeedDigest part(m_parts);
            digestContent(part);
            it = m_parts.emplace(shared, part.m_hash.result()).first;
        }
        m_hash.addData(it->second);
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
    PartDigests& m_parts;
};

void addColours(SeedDigest& digest, const model_color_t& c)
{
    for (int32_t v : {c.surfaceColorMode, c.surfaceColor, c.backgroundColor, c.infillColor})
        digest.add(v);
    digest.add(c.surfaceOverlayXy);
    digest.add(c.surfaceOverlayZ);
}

// The pixels the engine samples, not the file bytes they were decoded from.
void addImage(SeedDigest& digest, const QImage& image)
{
    digest.add(int32_t(image.width()));
    digest.add(int32_t(image.height()));
    digest.add(int32_t(image.format()));
    const size_t rowBytes = size_t(image.width()) * size_t(image.depth()) / 8;
    for (int y = 0; y < image.height(); ++y)
        digest.addRaw(image.constScanLine(y), rowBytes);
}

void addTexture(SeedDigest& digest, const texture_2d_t& texture)
{
    digest.add(texture.wrapU);
    digest.add(texture.wrapV);
    const QImage* image = texture.image.get();
    digest.add(char(image ? 1 : 0));
    if (image)
        digest.addShared(image, [image](SeedDigest& part) { addImage(part, *image); });
}

void addMeshData(SeedDigest& digest, const TriMeshData& data)
{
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

void addMesh(SeedDigest& digest, const TriMesh& mesh)
{
    digest.addList(mesh.vertices);
    const TriMeshData* data = mesh.data.get();
    digest.add(char(data ? 1 : 0));
    if (data)
        digest.addShared(data, [data](SeedDigest& part) { addMeshData(part, *data); });
}

void addMeshRef(SeedDigest& digest, const tri_mesh_ref_t& ref)
{
    addColours(digest, ref);
    digest.add(ref.offsetX);
    digest.add(ref.offsetY);
    const TriMesh* mesh = ref.mesh.get();
    digest.add(char(mesh ? 1 : 0));
    if (mesh)
        digest.addShared(mesh, [mesh](SeedDigest& part) { addMesh(part, *mesh); });
}

void addSlc(SeedDigest& digest, const SlcData& slc)
{
    digest.add(slc.firstZ);
    digest.add(slc.thickness);
    digest.add(uint64_t(slc.layers.size()));
    for (const SlcData::Layer& layer : slc.layers) {
        digest.add(uint64_t(layer.size()));
        for (const SlcData::Contour& contour : layer)
            digest.addList(contour);
    }
}

void addSlcRef(SeedDigest& digest, const slc_ref_t& ref)
{
    addColours(digest, ref);
    digest.add(ref.matrix);
    const SlcData* slc = ref.slc.get();
    digest.add(char(slc ? 1 : 0));
    if (slc)
        digest.addShared(slc, [slc](SeedDigest& part) { addSlc(part, *slc); });
}

} // namespace

uint64_t jobSeed(const slicer_config_t& config, const model_data_t& models, const opt_data_t& options,
                 const ImageMap* images, const BoxMap* boxes)
{
    PartDigests parts;
    SeedDigest digest(parts);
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
