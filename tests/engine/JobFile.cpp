/*
 * Builds a complete job file in memory, working out each section's absolute offset before writing
 * any bytes. jobFile sizes the sections in file order, lets meshRecord lay out each mesh from its
 * given start, and then joins a 96-byte header to the pieces. Offsets are sums of sizes, so the
 * concatenation order must match the order in which they were added up.
 */
#include "JobFile.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace enginetest {

namespace {

template <class T>
void put(QByteArray& b, T v)
{
    // Copies the value's bytes in host order, so the argument's type decides the field width; the
    // casts at the call sites are part of the format.
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void putTriples(QByteArray& b, const std::vector<Tri>& t)
{
    for (const Tri& tri : t)
        for (int32_t i : tri)
            put(b, i);
}

QByteArray meshRecord(const JobMesh& m, uint64_t start)
{
    // Offsets count from the start of the file. The fixed head is five int32 and three uint64, 44
    // bytes, followed by one 8-byte offset per group. For cubeMesh at start 1000: vertices 1052,
    // colours, uvs and the group record all 1148 (no colours or uvs), data 1188.
    const uint64_t groups = m.groups.size();
    const uint64_t vOff = start + 44 + 8 * groups;
    const uint64_t cOff = vOff + 12 * m.vertices.size();
    const uint64_t uOff = cOff + 4 * m.colors.size();
    const uint64_t recOff = uOff + 8 * m.uvs.size();
    const uint64_t dataOff = recOff + 40 * groups;
    QByteArray data, recs;
    for (const JobGroup& g : m.groups) {
        const uint64_t fOff = dataOff + uint64_t(data.size());
        putTriples(data, g.faces);
        // An absent index list is marked by offset 0. The offset must be taken before the triples
        // are appended.
        const uint64_t ciOff = g.colorIdx.empty() ? 0 : dataOff + uint64_t(data.size());
        putTriples(data, g.colorIdx);
        const uint64_t uiOff = g.uvIdx.empty() ? 0 : dataOff + uint64_t(data.size());
        putTriples(data, g.uvIdx);
        const uint64_t mOff = dataOff + uint64_t(data.size());
        put(data, g.materialType);
        put(data, int32_t(0)); // blend: mix
        put(data, 1.0f);       // alpha
        // The tail depends on the type: type 0 makes the material 16 bytes, type 2 makes it 24,
        // and others stop at 12.
        if (g.materialType == 0)
            put(data, g.color);
        if (g.materialType == 2) {
            put(data, g.texture);
            put(data, int32_t(1)); // wrap: repeat
            put(data, int32_t(1));
        }
        // Only the face count is stored, so a non-empty colorIdx or uvIdx needs one triple per
        // face.
        put(recs, int32_t(g.faces.size()));
        put(recs, int32_t(1));
        put(recs, fOff);
        put(recs, ciOff);
        put(recs, uiOff);
        put(recs, mOff);
    }
    QByteArray b;
    put(b, int32_t(0));
    put(b, int32_t(m.vertices.size()));
    put(b, int32_t(m.colors.size()));
    put(b, int32_t(m.uvs.size()));
    put(b, int32_t(groups));
    put(b, vOff);
    put(b, cOff);
    put(b, uOff);
    for (uint64_t g = 0; g < groups; ++g)
        put(b, recOff + 40 * g);
    for (const auto& v : m.vertices)
        for (float c : v)
            put(b, c);
    for (uint32_t c : m.colors)
        put(b, c);
    for (const auto& uv : m.uvs) {
        put(b, uv.first);
        put(b, uv.second);
    }
    return b + recs + data;
}

std::string indexEntry(const JobEntry& e)
{
    // The matrix is written row by row, with dx and dy as the fourth and eighth of its 16 numbers.
    return "{\"backgroundColor\":" + std::to_string(e.backgroundColor) + ",\"id\":" + std::to_string(e.id) +
           ",\"infillColor\":" + std::to_string(e.infillColor) + ",\"matrix\":[1.0,0.0,0.0," + std::to_string(e.dx) +
           ",0.0,1.0,0.0," + std::to_string(e.dy) + ",0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0],\"surfaceColor\":" +
           std::to_string(e.surfaceColor) + ",\"surfaceColorMode\":" + std::to_string(e.surfaceColorMode) +
           ",\"surfaceOverlayXy\":0.0,\"surfaceOverlayZ\":0.0,\"type\":0}";
}

} // namespace

JobMesh cubeMesh(float s, std::array<float, 3> o)
{
    JobMesh m;
    // Bits 0, 1 and 2 of the index select x, y and z, so vertex 5 is the corner at (s, 0, s) from
    // o. The face table relies on this numbering.
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({o[0] + s * float(i & 1), o[1] + s * float((i >> 1) & 1), o[2] + s * float((i >> 2) & 1)});
    JobGroup g;
    g.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
               {1, 3, 7}, {1, 7, 5}, {3, 2, 6}, {3, 6, 7}, {2, 0, 4}, {2, 4, 6}};
    m.groups.push_back(g);
    return m;
}

QByteArray pngImage(int w, int h, uint32_t argb)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(argb);
    QByteArray bytes;
    // The buffer writes straight into bytes and must be open before save.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QByteArray jobFile(const std::string& config, const std::vector<JobEntry>& entries, const std::vector<JobMesh>& meshes,
                   const std::vector<QByteArray>& textures, const JobExtras& extras)
{
    std::string index = "[";
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (i > 0)
            index += ',';
        index += indexEntry(entries[i]);
    }
    index += "]";
    // Header size: the 16-byte tag plus 80 bytes of offsets and sizes. Adding a header field moves
    // this.
    const uint64_t thumbnailOff = 96;
    const uint64_t previewOff = thumbnailOff + uint64_t(extras.thumbnail.size());
    const uint64_t configOff = previewOff + uint64_t(extras.preview.size());
    const uint64_t printInfoOff = configOff + config.size();
    const uint64_t texOff = printInfoOff + extras.printInfo.size();
    QByteArray tex, texRecs;
    put(tex, int32_t(textures.size()));
    // Texture records follow the count and offset table. With two textures of 10 bytes, they start
    // at texOff + 20 and texOff + 34, each led by a 4-byte length.
    const uint64_t recOff = texOff + 4 + 8 * textures.size();
    for (const QByteArray& t : textures) {
        put(tex, recOff + uint64_t(texRecs.size()));
        put(texRecs, int32_t(t.size()));
        texRecs += t;
    }
    tex += texRecs;
    const uint64_t indexOff = texOff + uint64_t(tex.size());
    const uint64_t tableOff = indexOff + index.size();
    QByteArray table, recs;
    put(table, int32_t(meshes.size()));
    const uint64_t next = tableOff + 4 + 8 * meshes.size();
    for (const JobMesh& m : meshes) {
        put(table, next + uint64_t(recs.size()));
        // The start passed here must equal the offset just put in the table, since the record's
        // inner offsets build on it.
        recs += meshRecord(m, next + uint64_t(recs.size()));
    }
    QByteArray b(16, '\0');
    std::memcpy(b.data(), "prx4.0", 6);
    put(b, thumbnailOff);
    put(b, int32_t(extras.thumbnail.size()));
    put(b, previewOff);
    put(b, int32_t(extras.preview.size()));
    put(b, configOff);
    put(b, int32_t(config.size()));
    put(b, printInfoOff);
    put(b, uint64_t(extras.printInfo.size()));
    put(b, indexOff);
    put(b, int32_t(index.size()));
    put(b, tableOff);
    put(b, texOff);
    return b + extras.thumbnail + extras.preview + QByteArray::fromStdString(config) +
           QByteArray::fromStdString(extras.printInfo) + tex + QByteArray::fromStdString(index) + table + recs;
}

} // namespace enginetest
