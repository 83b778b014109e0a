/*
 * Turns prepared sections, mesh views and contours into the bytes of the job file. The calls
 * follow the file order: writeSections(), beginModelTable(), one record call per model, then
 * fillModelTable(). Offsets are absolute and worked out from sizes before the data is written, so
 * each size formula must change together with the matching write. Only the model table is patched
 * afterwards. Arrays go out directly from the caller's memory, which must stay valid during the
 * call.
 */
#include "PrxFileWriter.h"

#include "bramesh/SlcParser.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace graph::prx {

namespace {

// Contour points are written by viewing Vector2 as two floats; padding would shift the rest of the
// file.
static_assert(sizeof(float) == 4 && sizeof(bramesh::Vector2) == 8);

// Fixed-size little-endian fields into a small buffer (x86-64 stores them so).
class Bytes {
public:
    // The argument type sets the field width, which is why callers cast: an int where 64 bits are
    // expected would move every later field.
    template <typename T>
    Bytes& put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_data.append(raw, sizeof(T));
        return *this;
    }
    Bytes& put(const char* data, std::size_t size)
    {
        m_data.append(data, size);
        return *this;
    }
    void writeTo(std::ostream& out) const { out.write(m_data.data(), static_cast<std::streamsize>(m_data.size())); }

private:
    std::string m_data;
};

template <typename T>
void writeArray(std::ostream& out, const T* data, std::uint64_t count)
{
    // With a count of zero the pointer is not used, so views may leave it null.
    if (count > 0)
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count * sizeof(T)));
}

std::int32_t checkedCount(std::uint64_t count)
{
    // Counts are stored as signed 32-bit numbers. 2147483647 still fits; one more throws here
    // instead of turning negative in the file.
    if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::runtime_error("prx: count exceeds the file format");
    return static_cast<std::int32_t>(count);
}

std::uint64_t position(std::ostream& out)
{
    return static_cast<std::uint64_t>(static_cast<std::streamoff>(out.tellp()));
}

// Bytes after the 12-byte material head. They must equal what writeGroupData() puts there: one
// 4-byte colour, or three 4-byte texture fields.
std::uint64_t materialDataSize(FaceMaterial type)
{
    switch (type) {
    case FaceMaterial::Solid:
        return 4;
    case FaceMaterial::VertexColor:
        return 0;
    case FaceMaterial::Texture:
        return 12;
    }
    return 0;
}

// Null when the material needs no corner indices or the view has none. The size sum, the record
// and the data writer all ask here, so they agree on whether the array exists.
const std::uint32_t* cornerIndices(const FaceGroupView& group)
{
    if (group.materialType == FaceMaterial::VertexColor)
        return group.colorIndices;
    if (group.materialType == FaceMaterial::Texture)
        return group.uvIndices;
    return nullptr;
}

// The 40-byte face group record of a group whose data starts at `faces`.
void putGroupRecord(Bytes& records, const FaceGroupView& group, std::uint64_t faces)
{
    // Three 4-byte indices make 12 bytes per triangle. With faces at 1000 and 2 triangles, the
    // corners start at 1024 and the material at 1048, or at 1024 when there are no corners.
    const std::uint64_t corners = faces + 12 * group.triangleCount;
    const bool hasCorners = cornerIndices(group) != nullptr;
    const std::uint64_t material = corners + (hasCorners ? 12 * group.triangleCount : 0);
    const bool colorCorners = hasCorners && group.materialType == FaceMaterial::VertexColor;
    const bool uvCorners = hasCorners && group.materialType == FaceMaterial::Texture;
    // An absent corner array is marked by offset 0, and at most one of the two corner offsets is
    // set.
    records.put(checkedCount(group.triangleCount))
        .put(std::int32_t{1})
        .put(faces)
        .put(colorCorners ? corners : std::uint64_t{0})
        .put(uvCorners ? corners : std::uint64_t{0})
        .put(material);
}

// Face indices, corner indices when the material uses them, the material.
void writeGroupData(std::ostream& out, const FaceGroupView& group)
{
    writeArray(out, group.facets, 3 * group.triangleCount);
    if (const std::uint32_t* corners = cornerIndices(group))
        writeArray(out, corners, 3 * group.triangleCount);
    Bytes material;
    // The 12-byte head shared by all material types; the type at its start tells how many bytes
    // follow.
    material.put(static_cast<std::int32_t>(group.materialType)).put(std::int32_t{0}).put(1.0f);
    if (group.materialType == FaceMaterial::Solid)
        material.put(group.color);
    else if (group.materialType == FaceMaterial::Texture)
        material.put(group.textureIndex).put(group.wrapU).put(group.wrapV);
    material.writeTo(out);
}

} // namespace

std::string modelIndexJson(const std::vector<IndexEntry>& entries)
{
    if (entries.empty())
        return {};
    nlohmann::json array = nlohmann::json::array();
    for (const IndexEntry& entry : entries) {
        nlohmann::json matrix = nlohmann::json::array();
        for (float value : entry.matrix)
            matrix.push_back(static_cast<double>(value));
        array.push_back({{"backgroundColor", entry.backgroundColor},
                         {"id", entry.id},
                         {"infillColor", entry.infillColor},
                         {"matrix", std::move(matrix)},
                         {"surfaceColor", entry.surfaceColor},
                         {"surfaceColorMode", entry.surfaceColorMode},
                         {"surfaceOverlayXy", 0.0},
                         {"surfaceOverlayZ", 0.0},
                         {"type", 0}});
    }
    return array.dump();
}

float compensationFactor(float compensation, float extent, float scale)
{
    const float scaled = extent * scale;
    // An extent of 10 at scale 1 with compensation 0.2 gives 10.2 / 10 = 1.02. An extent of 0
    // divides by zero, and a compensation of -10 gives 0; both end as 1.
    const float factor = (compensation + scaled) / scaled;
    if (!std::isfinite(factor) || factor <= 0.001f)
        return 1.0f;
    return factor;
}

std::uint64_t textureSectionSize(const Sections& sections)
{
    // A count, one 8-byte offset per texture, then a 4-byte length before each image. Two images
    // of 100 and 50 bytes take 4 + 16 + 104 + 54 = 178.
    std::uint64_t size = 4 + 8 * static_cast<std::uint64_t>(sections.textures.size());
    for (const QByteArray& png : sections.textures)
        size += 4 + static_cast<std::uint64_t>(png.size());
    return size;
}

std::uint64_t writeSections(std::ostream& out, const Sections& s)
{
    // Each section begins where the one before it ends, so this chain must keep the same order as
    // the writes below.
    const std::uint64_t thumbnailOffset = kHeaderSize;
    const std::uint64_t previewOffset = thumbnailOffset + static_cast<std::uint64_t>(s.thumbnail.size());
    const std::uint64_t configOffset = previewOffset + static_cast<std::uint64_t>(s.preview.size());
    const std::uint64_t printInfoOffset = configOffset + s.config.size();
    const std::uint64_t textureOffset = printInfoOffset + s.printInfo.size();
    const std::uint64_t modelIndexOffset = textureOffset + textureSectionSize(s);
    const std::uint64_t modelTableOffset = modelIndexOffset + s.modelIndex.size();

    // The rest of the array is zero, and all 16 bytes are written.
    char magic[16] = "prx4.0";
    Bytes header;
    // The fields add up to 96 bytes, which is kHeaderSize. A field added or widened here must
    // change that constant, or every offset is wrong. The print information has a 64-bit length,
    // the other lengths are 32-bit.
    header.put(magic, sizeof(magic))
        .put(thumbnailOffset)
        .put(checkedCount(static_cast<std::uint64_t>(s.thumbnail.size())))
        .put(previewOffset)
        .put(checkedCount(static_cast<std::uint64_t>(s.preview.size())))
        .put(configOffset)
        .put(checkedCount(s.config.size()))
        .put(printInfoOffset)
        .put(static_cast<std::uint64_t>(s.printInfo.size()))
        .put(modelIndexOffset)
        .put(checkedCount(s.modelIndex.size()))
        .put(modelTableOffset)
        .put(textureOffset);
    header.writeTo(out);

    out.write(s.thumbnail.constData(), s.thumbnail.size());
    out.write(s.preview.constData(), s.preview.size());
    out.write(s.config.data(), static_cast<std::streamsize>(s.config.size()));
    out.write(s.printInfo.data(), static_cast<std::streamsize>(s.printInfo.size()));

    Bytes textures;
    textures.put(checkedCount(s.textures.size()));
    // The first image record follows the offset list. With the section at 500 and two textures it
    // starts at 520, and a first image of 100 bytes puts the second at 624.
    std::uint64_t record = textureOffset + 4 + 8 * static_cast<std::uint64_t>(s.textures.size());
    for (const QByteArray& png : s.textures) {
        textures.put(record);
        record += 4 + static_cast<std::uint64_t>(png.size());
    }
    textures.writeTo(out);
    for (const QByteArray& png : s.textures) {
        Bytes size;
        size.put(checkedCount(static_cast<std::uint64_t>(png.size()))).writeTo(out);
        out.write(png.constData(), png.size());
    }
    out.write(s.modelIndex.data(), static_cast<std::streamsize>(s.modelIndex.size()));
    // This offset is calculated, not read from the stream, so the model table has to be written
    // directly after this call.
    return modelTableOffset;
}

std::uint64_t beginModelTable(std::ostream& out, std::int32_t modelCount)
{
    // The offsets begin after the 4-byte model count.
    const std::uint64_t table = position(out) + 4;
    Bytes count;
    count.put(modelCount).writeTo(out);
    // Placeholders rather than a seek past the end, which not every stream allows.
    const std::vector<std::uint64_t> placeholders(static_cast<std::size_t>(std::max(modelCount, 0)));
    writeArray(out, placeholders.data(), placeholders.size());
    return table;
}

void fillModelTable(std::ostream& out, std::uint64_t tableOffset, const std::vector<std::uint64_t>& recordOffsets)
{
    // The end is remembered because later writes must continue after the records, not after the
    // table. recordOffsets may not be longer than the reserved table, or it overwrites the first
    // record; entries beyond a shorter list stay 0.
    const std::streampos end = out.tellp();
    out.seekp(static_cast<std::streamoff>(tableOffset));
    writeArray(out, recordOffsets.data(), recordOffsets.size());
    out.seekp(end);
}

std::uint64_t writeMeshRecord(std::ostream& out, const MeshView& mesh)
{
    const std::uint64_t start = position(out);
    const std::uint64_t groupCount = mesh.groups.size();
    // Exactly one offset per face group, so a mesh without groups keeps its
    // vertex array where vertexOffset says.
    const std::uint64_t vertexOffset = start + 44 + 8 * groupCount;
    // A vertex takes 12 bytes, a colour 4 and a texture coordinate 8. For a record at 1000 with
    // one group, 3 vertices and no colours, the vertices start at 1052, and colours and
    // coordinates both at 1088.
    const std::uint64_t colorOffset = vertexOffset + 12 * mesh.vertexCount;
    const std::uint64_t uvOffset = colorOffset + 4 * mesh.colorCount;
    const std::uint64_t groupRecords = uvOffset + 8 * mesh.uvCount;

    std::vector<std::uint64_t> groupOffsets(groupCount);
    std::vector<std::uint64_t> dataOffsets(groupCount);
    // The data of all groups follows the last 40-byte record, so its position is known before any
    // record is built.
    std::uint64_t data = groupRecords + 40 * groupCount;
    for (std::uint64_t i = 0; i < groupCount; ++i) {
        const FaceGroupView& group = mesh.groups[i];
        groupOffsets[i] = groupRecords + 40 * i;
        dataOffsets[i] = data;
        // Two solid triangles take 24 + 12 + 4 = 40 bytes; with a texture and its corner indices
        // they take 48 + 12 + 12 = 72.
        data += 12 * group.triangleCount * (cornerIndices(group) ? 2 : 1) + 12 + materialDataSize(group.materialType);
    }

    Bytes head;
    // Five 4-byte fields and three 8-byte offsets make the 44 bytes counted in vertexOffset. The
    // leading 0 marks a mesh record, where writeSlcRecord() puts 1.
    head.put(std::int32_t{0})
        .put(checkedCount(mesh.vertexCount))
        .put(checkedCount(mesh.colorCount))
        .put(checkedCount(mesh.uvCount))
        .put(checkedCount(groupCount))
        .put(vertexOffset)
        .put(colorOffset)
        .put(uvOffset);
    for (std::uint64_t offset : groupOffsets)
        head.put(offset);
    head.writeTo(out);
    writeArray(out, mesh.vertices, 3 * mesh.vertexCount);
    writeArray(out, mesh.colors, mesh.colorCount);
    writeArray(out, mesh.uvs, 2 * mesh.uvCount);

    // All records go out before any group data, as dataOffsets assumes.
    Bytes records;
    for (std::uint64_t i = 0; i < groupCount; ++i)
        putGroupRecord(records, mesh.groups[i], dataOffsets[i]);
    records.writeTo(out);
    for (const FaceGroupView& group : mesh.groups)
        writeGroupData(out, group);
    return start;
}

std::uint64_t writeSlcRecord(std::ostream& out, const bramesh::slc_data_t& slc)
{
    const std::uint64_t start = position(out);
    Bytes head;
    // The last field points just past this 24-byte head, to the first layer.
    head.put(std::int32_t{1})
        .put(slc.minZ)
        .put(slc.thickness)
        .put(checkedCount(slc.layers.size()))
        .put(start + 24);
    head.writeTo(out);
    // Layers and contours carry only counts, no offsets, so they can only be read in sequence. An
    // empty layer still writes its count of 0 and keeps its place.
    for (const bramesh::SlcLayer& layer : slc.layers) {
        Bytes count;
        count.put(checkedCount(layer.size())).writeTo(out);
        for (const bramesh::SlcContour& contour : layer) {
            Bytes points;
            points.put(checkedCount(contour.size())).writeTo(out);
            writeArray(out, reinterpret_cast<const float*>(contour.data()), 2 * contour.size());
        }
    }
    return start;
}

} // namespace graph::prx
