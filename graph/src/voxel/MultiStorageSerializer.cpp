/*
 * Turns one voxel group's task into a single binary file and back. Writing takes two passes:
 * calculateLayout fixes the offsets and the total size from the element counts, then
 * writeDataToMemory and writeStorageData copy the header, paths, layout table and mesh blocks to
 * those offsets in a mapped file. Reading goes through Reader in the same order: header, paths,
 * table, then block by block. Both directions share the record sizes and the field order of
 * StorageLayout, so a change on the writing side has to be matched on the reading side.
 */
#include "MultiStorageSerializer.h"

#include <QDebug>
#include <QFile>

#include <cstring>
#include <limits>

namespace graph {

namespace {

using Layout = MultiStorageSerializer::StorageLayout;

// Copies the raw bytes of one value. memcpy is needed because fields can land on unaligned
// addresses: the header's 64-bit sizes start at byte 116, and 68-byte submesh records push later
// ones off an 8-byte boundary. Nothing is byte-swapped, so the little-endian format relies on a
// little-endian host.
template <typename T>
void put(std::uint8_t* base, std::uint64_t offset, T value)
{
    std::memcpy(base + offset, &value, sizeof(T));
}

template <typename T>
void putArray(std::uint8_t* base, std::uint64_t offset, const std::vector<T>& v)
{
    // The data() of an empty vector may be null, which memcpy does not accept even for zero bytes.
    if (!v.empty())
        std::memcpy(base + offset, v.data(), v.size() * sizeof(T));
}

// Adds up one index list over the submeshes. The member pointer picks the list, so the same loop
// sizes the vertex, normal, uv and colour index areas.
std::uint64_t sumIndices(const VelmoraAdapterStorage& s, std::vector<std::uint32_t> ColorSubMeshInput::*member)
{
    std::uint64_t n = 0;
    for (const auto& sub : s.subMeshes)
        n += (sub.*member).size();
    return n;
}

} // namespace

// Lays the sections of one storage end to end, each starting where the one before stops. Only
// blockOffset is absolute; the other offsets count from the start of the block. Counts are single
// values, not vertices: 9 position and 9 normal values put normalsOffset at 36 and colorsOffset at
// 72. With no colours or uvs and one submesh, the submesh table also starts at 72 and the vertex
// indices at 72 + 68 = 140.
MultiStorageSerializer::StorageLayout
MultiStorageSerializer::calculateStorageLayout(const VelmoraAdapterStorage& s, std::uint64_t blockOffset)
{
    StorageLayout l;
    l.blockOffset = blockOffset;
    l.positionsOffset = 0;
    l.positionsCount = s.positions.size();
    l.positionsBytes = 4 * l.positionsCount;
    l.normalsOffset = l.positionsOffset + l.positionsBytes;
    l.normalsCount = s.normals.size();
    l.normalsBytes = 4 * l.normalsCount;
    l.colorsOffset = l.normalsOffset + l.normalsBytes;
    l.colorsCount = s.colors.size();
    l.colorsBytes = 4 * l.colorsCount;
    l.uvsOffset = l.colorsOffset + l.colorsBytes;
    l.uvsCount = s.uvs.size();
    l.uvsBytes = 4 * l.uvsCount;
    l.subMeshesCount = s.subMeshes.size();
    l.subMeshesTableOffset = l.uvsOffset + l.uvsBytes;
    l.subMeshesTableBytes = kSubMeshRecordSize * l.subMeshesCount;
    l.vertexIndexAreaOffset = l.subMeshesTableOffset + l.subMeshesTableBytes;
    // Index lists are pooled by kind, so an area is sized by the sum over the submeshes. The
    // submesh records say which slice belongs to whom.
    l.vertexIndexCount = sumIndices(s, &ColorSubMeshInput::indices);
    l.vertexIndexBytes = 4 * l.vertexIndexCount;
    l.normalIndexAreaOffset = l.vertexIndexAreaOffset + l.vertexIndexBytes;
    l.normalIndexCount = sumIndices(s, &ColorSubMeshInput::normalIndices);
    l.normalIndexBytes = 4 * l.normalIndexCount;
    l.uvIndexAreaOffset = l.normalIndexAreaOffset + l.normalIndexBytes;
    l.uvIndexCount = sumIndices(s, &ColorSubMeshInput::uvIndices);
    l.uvIndexBytes = 4 * l.uvIndexCount;
    l.colorIndexAreaOffset = l.uvIndexAreaOffset + l.uvIndexBytes;
    l.colorIndexCount = sumIndices(s, &ColorSubMeshInput::colorIndices);
    l.colorIndexBytes = 4 * l.colorIndexCount;
    l.materialsCount = s.materials.size();
    l.materialsTableOffset = l.colorIndexAreaOffset + l.colorIndexBytes;
    l.materialsTableBytes = kMaterialRecordSize * l.materialsCount;
    l.texturesCount = s.textures.size();
    l.texturesTableOffset = l.materialsTableOffset + l.materialsTableBytes;
    l.texturesTableBytes = kTextureRecordSize * l.texturesCount;
    l.textureDataOffset = l.texturesTableOffset + l.texturesTableBytes;
    l.textureDataBytes = 0;
    // Textures vary in size, so their bytes are summed one by one instead of being derived from a
    // count and a record size.
    for (const auto& t : s.textures)
        l.textureDataBytes += t.pixels.size();
    l.blockSize = l.textureDataOffset + l.textureDataBytes;
    return l;
}

// Places the storage blocks after the header, strings and layout table. With paths of 5 and 6
// bytes, stringBytes is 5 + 6 + 2 = 13 and the table starts at 148 + 13 = 161; two storages take
// 624 bytes of table, so the first block starts at 785.
MultiStorageSerializer::LayoutInfo MultiStorageSerializer::calculateLayout(const CalcTaskData& task)
{
    LayoutInfo info;
    // Lengths are taken from the UTF-8 form because a non-ASCII character takes more bytes than
    // QString counts. The 2 is for the terminating NUL of each path.
    info.stringBytes = std::uint64_t(task.sdfPath.toUtf8().size()) + std::uint64_t(task.colorPath.toUtf8().size()) + 2;
    info.tableOffset = kHeaderSize + info.stringBytes;
    info.storageCount = task.storages.size();
    info.tableBytes = kLayoutRecordSize * info.storageCount;
    std::uint64_t offset = info.tableOffset + info.tableBytes;
    for (const auto& s : task.storages) {
        info.storageLayouts.push_back(calculateStorageLayout(s, offset));
        offset += info.storageLayouts.back().blockSize;
    }
    info.totalSize = offset;
    return info;
}

// Fills one block at the offsets calculateStorageLayout chose for the same storage. The base must
// be the start of the whole file, since blockOffset is added here.
void MultiStorageSerializer::writeStorageData(std::uint8_t* base, const StorageLayout& l,
                                              const VelmoraAdapterStorage& s)
{
    std::uint8_t* block = base + l.blockOffset;
    putArray(block, l.positionsOffset, s.positions);
    putArray(block, l.normalsOffset, s.normals);
    putArray(block, l.colorsOffset, s.colors);
    putArray(block, l.uvsOffset, s.uvs);
    // These count elements already written to each index area, not bytes. Submeshes with 6 and 3
    // vertex indices get the records (0, 6) and (6, 3), and the second list is copied to 4 * 6 =
    // 24 bytes into the area.
    std::uint64_t vertex = 0, normal = 0, uv = 0, colour = 0;
    std::uint64_t entry = l.subMeshesTableOffset;
    for (const auto& sub : s.subMeshes) {
        const std::uint64_t fields[8] = {vertex, sub.indices.size(),   normal, sub.normalIndices.size(),
                                         uv,     sub.uvIndices.size(), colour, sub.colorIndices.size()};
        std::memcpy(block + entry, fields, sizeof(fields));
        // The eight 64-bit fields fill bytes 0 to 63, so the material index ends the record at 68
        // bytes, which is kSubMeshRecordSize.
        put<std::int32_t>(block, entry + 64, sub.materialIndex);
        putArray(block, l.vertexIndexAreaOffset + 4 * vertex, sub.indices);
        putArray(block, l.normalIndexAreaOffset + 4 * normal, sub.normalIndices);
        putArray(block, l.uvIndexAreaOffset + 4 * uv, sub.uvIndices);
        putArray(block, l.colorIndexAreaOffset + 4 * colour, sub.colorIndices);
        // The totals move on only after the record and the four copies, which need the start
        // positions of this submesh.
        vertex += sub.indices.size();
        normal += sub.normalIndices.size();
        uv += sub.uvIndices.size();
        colour += sub.colorIndices.size();
        entry += kSubMeshRecordSize;
    }
    entry = l.materialsTableOffset;
    for (const auto& m : s.materials) {
        const float c[4] = {m.color.r, m.color.g, m.color.b, m.color.a};
        std::memcpy(block + entry, c, sizeof(c));
        put<std::int32_t>(block, entry + 16, m.textureIndex);
        entry += kMaterialRecordSize;
    }
    entry = l.texturesTableOffset;
    // Texture records hold pixel offsets relative to textureDataOffset, not to the block, and
    // readStorage resolves them the same way.
    std::uint64_t pixels = 0;
    for (const auto& t : s.textures) {
        put<std::uint64_t>(block, entry, pixels);
        put<std::uint64_t>(block, entry + 8, t.pixels.size());
        put<std::uint32_t>(block, entry + 16, t.width);
        put<std::uint32_t>(block, entry + 20, t.height);
        put<std::uint32_t>(block, entry + 24, t.channels);
        put<std::uint32_t>(block, entry + 28, t.textureFlag);
        putArray(block, l.textureDataOffset + pixels, t.pixels);
        pixels += t.pixels.size();
        entry += kTextureRecordSize;
    }
}

// Needs totalSize writable bytes at base and a layout computed from this same, unchanged task; the
// copies take their lengths from the task but their places from the layout. The literal offsets
// are the header format and are repeated in readCalcTask.
bool MultiStorageSerializer::writeDataToMemory(std::uint8_t* base, const LayoutInfo& layout,
                                               const CalcTaskData& task)
{
    std::memcpy(base, "MSLF", 4);
    put<std::uint32_t>(base, 4, 1);
    put<std::uint64_t>(base, 8, layout.totalSize);
    put<std::uint64_t>(base, 16, layout.storageCount);
    put<std::uint32_t>(base, 24, task.groupIndex);
    put<float>(base, 28, task.voxelSizeX);
    put<float>(base, 32, task.voxelSizeY);
    put<float>(base, 36, task.layerHeight);
    put<float>(base, 40, task.colorThickness);
    put<float>(base, 44, task.ditherCoefficient);
    put<std::uint32_t>(base, 48, task.ditherSeed);
    std::memcpy(base + 52, task.transform.data(), 64);
    put<std::uint64_t>(base, 116, layout.headerSize);
    put<std::uint64_t>(base, 124, layout.stringBytes);
    put<std::uint64_t>(base, 132, layout.tableOffset);
    put<std::uint64_t>(base, 140, layout.tableBytes);
    const QByteArray sdf = task.sdfPath.toUtf8();
    const QByteArray colour = task.colorPath.toUtf8();
    std::uint64_t at = kHeaderSize;
    // The extra byte copies the NUL that QByteArray keeps after its data. The reader finds the end
    // of each path by it.
    std::memcpy(base + at, sdf.constData(), std::size_t(sdf.size()) + 1);
    at += std::uint64_t(sdf.size()) + 1;
    std::memcpy(base + at, colour.constData(), std::size_t(colour.size()) + 1);
    // Each StorageLayout goes out as raw memory: 39 fields of 8 bytes make the 312-byte record.
    // The declaration order is therefore the file format, and swapping two fields would change it
    // without tripping the size assertion.
    for (std::size_t i = 0; i < layout.storageLayouts.size(); ++i)
        std::memcpy(base + layout.tableOffset + kLayoutRecordSize * i, &layout.storageLayouts[i], kLayoutRecordSize);
    for (std::size_t i = 0; i < layout.storageLayouts.size(); ++i)
        writeStorageData(base, layout.storageLayouts[i], task.storages[i]);
    return true;
}

// Writes the task to the path through a memory map and returns false, with a debug line, if
// opening, resizing or mapping fails. The layout comes first because the file must have its final
// size before it can be mapped.
bool MultiStorageSerializer::serializeToFile(const CalcTaskData& task, const QString& path)
{
    const LayoutInfo layout = calculateLayout(task);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        qDebug() << "[MultiSerializer] Failed to open file:" << path;
        return false;
    }
    // The file is opened without truncation, so this sets the exact length for an existing longer
    // file as well. The sections leave no gaps, so old content is overwritten throughout. The size
    // is at least 150 bytes, the header and two NULs, so the mapping is not empty.
    if (!file.resize(qint64(layout.totalSize))) {
        qDebug() << "[MultiSerializer] Failed to resize file";
        file.close();
        return false;
    }
    file.close();
    if (!file.open(QIODevice::ReadWrite)) {
        qDebug() << "[MultiSerializer] Failed to reopen file";
        return false;
    }
    uchar* base = file.map(0, qint64(layout.totalSize));
    if (!base) {
        qDebug() << "[MultiSerializer] Failed to map file";
        file.close();
        return false;
    }
    writeDataToMemory(base, layout, task);
    file.unmap(base);
    file.close();
    qDebug() << "[MultiSerializer] Successfully wrote" << layout.totalSize << "bytes to" << path;
    return true;
}

namespace {

// A view of the file bytes that does not own them; the memory must outlive it. Offsets are
// absolute within the file.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // Written as a subtraction because offset + bytes could wrap around for large values from the
    // file. With a size of 100, offset 90 and 20 bytes fail since 20 is more than the 10 left. A
    // range of zero bytes at the very end passes.
    bool has(std::uint64_t offset, std::uint64_t bytes) const
    {
        return offset <= m_size && bytes <= m_size - offset;
    }
    // Does no range check of its own, so the caller must have covered the offset with has or an
    // equivalent test. The copy allows for unaligned fields.
    template <typename T>
    T get(std::uint64_t offset) const
    {
        T v;
        std::memcpy(&v, m_data + offset, sizeof(T));
        return v;
    }
    template <typename T>
    bool array(std::uint64_t offset, std::uint64_t count, std::vector<T>& out) const
    {
        // The division comes first so that count * sizeof(T) cannot wrap to a small number and
        // pass has. The vector is resized only after both tests, so a false count causes no
        // allocation.
        if (count > std::numeric_limits<std::uint64_t>::max() / sizeof(T) || !has(offset, count * sizeof(T)))
            return false;
        out.resize(std::size_t(count));
        if (count)
            std::memcpy(out.data(), m_data + offset, std::size_t(count) * sizeof(T));
        return true;
    }
    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Always returns false, so a caller can record the reason and leave in one statement. A null error
// pointer means the reason is not wanted.
bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

// Offset and length inside a block of `blockSize` bytes.
bool inBlock(std::uint64_t offset, std::uint64_t bytes, std::uint64_t blockSize)
{
    return offset <= blockSize && bytes <= blockSize - offset;
}

// Here first and count are elements within a pooled index area. For an area of 9, first 6 with
// count 3 is accepted and count 4 is refused. The area itself must already have been checked
// against the file, as readStorage does.
bool readIndexRange(const Reader& r, std::uint64_t areaAbs, std::uint64_t areaCount, std::uint64_t first,
                    std::uint64_t count, std::vector<std::uint32_t>& out)
{
    if (first > areaCount || count > areaCount - first)
        return false;
    return r.array(areaAbs + 4 * first, count, out);
}

// Checks from the outside in: the block against the file, the areas against the block, then the
// records against their areas. Values are copied into s on the way, so a failure can leave it
// partly filled.
bool readStorage(const Reader& r, const Layout& l, VelmoraAdapterStorage& s, QString* error)
{
    if (!r.has(l.blockOffset, l.blockSize))
        return fail(error, "storage block outside the file");
    const std::uint64_t size = l.blockSize;
    const std::uint64_t base = l.blockOffset;
    // The byte length is stored next to the count although it follows from it, so the two must
    // agree. The limit on count is tested first to keep count * unit from wrapping.
    const auto area = [&](std::uint64_t offset, std::uint64_t count, std::uint64_t unit, std::uint64_t bytes) {
        return count <= std::numeric_limits<std::uint64_t>::max() / unit && bytes == count * unit &&
               inBlock(offset, bytes, size);
    };
    if (!area(l.positionsOffset, l.positionsCount, 4, l.positionsBytes) ||
        !area(l.normalsOffset, l.normalsCount, 4, l.normalsBytes) ||
        !area(l.colorsOffset, l.colorsCount, 4, l.colorsBytes) || !area(l.uvsOffset, l.uvsCount, 4, l.uvsBytes) ||
        !area(l.subMeshesTableOffset, l.subMeshesCount, MultiStorageSerializer::kSubMeshRecordSize,
              l.subMeshesTableBytes) ||
        !area(l.vertexIndexAreaOffset, l.vertexIndexCount, 4, l.vertexIndexBytes) ||
        !area(l.normalIndexAreaOffset, l.normalIndexCount, 4, l.normalIndexBytes) ||
        !area(l.uvIndexAreaOffset, l.uvIndexCount, 4, l.uvIndexBytes) ||
        !area(l.colorIndexAreaOffset, l.colorIndexCount, 4, l.colorIndexBytes) ||
        !area(l.materialsTableOffset, l.materialsCount, MultiStorageSerializer::kMaterialRecordSize,
              l.materialsTableBytes) ||
        !area(l.texturesTableOffset, l.texturesCount, MultiStorageSerializer::kTextureRecordSize,
              l.texturesTableBytes) ||
        !inBlock(l.textureDataOffset, l.textureDataBytes, size))
        return fail(error, "storage area outside its block");
    // Positions and normals take three values per element, colours four and uvs two, so 10
    // position values are refused.
    if (l.positionsCount % 3 || l.normalsCount % 3 || l.colorsCount % 4 || l.uvsCount % 2)
        return fail(error, "array length not a whole number of elements");
    if (!r.array(base + l.positionsOffset, l.positionsCount, s.positions) ||
        !r.array(base + l.normalsOffset, l.normalsCount, s.normals) ||
        !r.array(base + l.colorsOffset, l.colorsCount, s.colors) || !r.array(base + l.uvsOffset, l.uvsCount, s.uvs))
        return fail(error, "array outside the file");
    // The table has been shown to fit in the block, so this count is bounded by the file size
    // divided by 68. The same reasoning covers the material and texture tables below.
    s.subMeshes.resize(std::size_t(l.subMeshesCount));
    for (std::uint64_t i = 0; i < l.subMeshesCount; ++i) {
        const std::uint64_t e = base + l.subMeshesTableOffset + MultiStorageSerializer::kSubMeshRecordSize * i;
        ColorSubMeshInput& sub = s.subMeshes[std::size_t(i)];
        if (!readIndexRange(r, base + l.vertexIndexAreaOffset, l.vertexIndexCount, r.get<std::uint64_t>(e),
                            r.get<std::uint64_t>(e + 8), sub.indices) ||
            !readIndexRange(r, base + l.normalIndexAreaOffset, l.normalIndexCount, r.get<std::uint64_t>(e + 16),
                            r.get<std::uint64_t>(e + 24), sub.normalIndices) ||
            !readIndexRange(r, base + l.uvIndexAreaOffset, l.uvIndexCount, r.get<std::uint64_t>(e + 32),
                            r.get<std::uint64_t>(e + 40), sub.uvIndices) ||
            !readIndexRange(r, base + l.colorIndexAreaOffset, l.colorIndexCount, r.get<std::uint64_t>(e + 48),
                            r.get<std::uint64_t>(e + 56), sub.colorIndices))
            return fail(error, "submesh indices outside their area");
        // The triangle count is not stored in the record; it is derived from the vertex indices,
        // so 9 indices give 3 triangles.
        sub.triangleCount = sub.indices.size() / 3;
        sub.materialIndex = r.get<std::int32_t>(e + 64);
    }
    s.materials.resize(std::size_t(l.materialsCount));
    for (std::uint64_t i = 0; i < l.materialsCount; ++i) {
        const std::uint64_t e = base + l.materialsTableOffset + MultiStorageSerializer::kMaterialRecordSize * i;
        ColorMaterialInput& m = s.materials[std::size_t(i)];
        m.color = Color(r.get<float>(e), r.get<float>(e + 4), r.get<float>(e + 8), r.get<float>(e + 12));
        m.textureIndex = r.get<std::int32_t>(e + 16);
    }
    s.textures.resize(std::size_t(l.texturesCount));
    for (std::uint64_t i = 0; i < l.texturesCount; ++i) {
        const std::uint64_t e = base + l.texturesTableOffset + MultiStorageSerializer::kTextureRecordSize * i;
        ColorTextureInput& t = s.textures[std::size_t(i)];
        const std::uint64_t offset = r.get<std::uint64_t>(e);
        const std::uint64_t bytes = r.get<std::uint64_t>(e + 8);
        t.width = r.get<std::uint32_t>(e + 16);
        t.height = r.get<std::uint32_t>(e + 20);
        t.channels = r.get<std::uint32_t>(e + 24);
        t.textureFlag = r.get<std::uint32_t>(e + 28);
        if (!inBlock(offset, bytes, l.textureDataBytes))
            return fail(error, "texture pixels outside the texture data");
        // Pixels are packed at one byte per channel with no row padding: a 2 by 2 texture with 4
        // channels must have 16 bytes.
        if (std::uint64_t(t.width) * t.height * t.channels != bytes)
            return fail(error, "texture size does not match its pixels");
        if (!r.array(base + l.textureDataOffset + offset, bytes, t.pixels))
            return fail(error, "texture pixels outside the file");
    }
    return true;
}

} // namespace

// Parses a complete file image. The header and paths are checked before the task is touched; after
// that it is reset and filled step by step, so its content is meaningful only when the result is
// true.
bool readCalcTask(const std::uint8_t* data, std::size_t size, CalcTaskData& task, QString* error)
{
    const Reader r(data, size);
    // The size test runs first and short-circuits, so the null pointer that readCalcTaskFile
    // passes for an empty file is not read.
    if (!r.has(0, MultiStorageSerializer::kHeaderSize) || std::memcmp(data, "MSLF", 4) != 0)
        return fail(error, "not an MSLF task file");
    if (r.get<std::uint32_t>(4) != 1)
        return fail(error, "unsupported MSLF version");
    // Catches a file that was cut short or has bytes appended.
    if (r.get<std::uint64_t>(8) != size)
        return fail(error, "file size differs from the header");
    const std::uint64_t count = r.get<std::uint64_t>(16);
    const std::uint64_t stringBytes = r.get<std::uint64_t>(124);
    const std::uint64_t tableOffset = r.get<std::uint64_t>(132);
    const std::uint64_t tableBytes = r.get<std::uint64_t>(140);
    // Limiting count to size / 312 keeps the product in the next comparison from wrapping. The
    // table must start right after the strings, as calculateLayout places it.
    if (r.get<std::uint64_t>(116) != MultiStorageSerializer::kHeaderSize ||
        tableOffset != MultiStorageSerializer::kHeaderSize + stringBytes || !r.has(tableOffset, 0) ||
        count > size / MultiStorageSerializer::kLayoutRecordSize ||
        tableBytes != count * MultiStorageSerializer::kLayoutRecordSize || !r.has(tableOffset, tableBytes))
        return fail(error, "inconsistent header");
    // Two NUL-terminated strings filling exactly the string bytes.
    const char* strings = reinterpret_cast<const char*>(data + MultiStorageSerializer::kHeaderSize);
    const void* firstEnd = std::memchr(strings, 0, std::size_t(stringBytes));
    if (!firstEnd)
        return fail(error, "unterminated path");
    const std::size_t sdfLength = std::size_t(static_cast<const char*>(firstEnd) - strings);
    const std::size_t rest = std::size_t(stringBytes) - sdfLength - 1;
    const void* secondEnd = std::memchr(strings + sdfLength + 1, 0, rest);
    // The second NUL has to be the last string byte. With paths of 5 and 6 bytes, stringBytes is
    // 13, sdfLength is 5 and rest is 7; the second NUL is at index 12, and 12 + 1 matches 13. The
    // second path is then rest - 1 = 6 bytes long.
    if (!secondEnd || static_cast<const char*>(secondEnd) - strings + 1 != std::ptrdiff_t(stringBytes))
        return fail(error, "unterminated path");
    task = CalcTaskData();
    task.sdfPath = QString::fromUtf8(strings, int(sdfLength));
    task.colorPath = QString::fromUtf8(strings + sdfLength + 1, int(rest - 1));
    task.groupIndex = r.get<std::uint32_t>(24);
    task.voxelSizeX = r.get<float>(28);
    task.voxelSizeY = r.get<float>(32);
    task.layerHeight = r.get<float>(36);
    task.colorThickness = r.get<float>(40);
    task.ditherCoefficient = r.get<float>(44);
    task.ditherSeed = r.get<std::uint32_t>(48);
    std::memcpy(task.transform.data(), data + 52, 64);
    // Tracks where the next block must start. If the first starts at 785 and is 184 bytes long,
    // the second must start at 969, so gaps and overlaps are refused.
    std::uint64_t expected = tableOffset + tableBytes;
    task.storages.resize(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        Layout l;
        std::memcpy(&l, data + tableOffset + MultiStorageSerializer::kLayoutRecordSize * i, sizeof(l));
        if (l.blockOffset != expected)
            return fail(error, "storage blocks out of order");
        if (!readStorage(r, l, task.storages[std::size_t(i)], error))
            return false;
        // readStorage has confirmed that the block lies inside the file, so this sum stays within
        // size.
        expected += l.blockSize;
    }
    if (expected != size)
        return fail(error, "file size differs from its blocks");
    return true;
}

// Maps the file read-only and parses it in place. Strings and arrays are copied into the task, so
// nothing in it points to the mapping once it is removed.
bool readCalcTaskFile(const QString& path, CalcTaskData& task, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, "cannot open the task file");
    const qint64 size = file.size();
    // An empty file cannot be mapped, so it goes to the parser as zero bytes and gets the same
    // error as a file too short for a header.
    if (size <= 0)
        return readCalcTask(nullptr, 0, task, error);
    const uchar* base = file.map(0, size);
    if (!base)
        return fail(error, "cannot map the task file");
    const bool ok = readCalcTask(base, std::size_t(size), task, error);
    file.unmap(const_cast<uchar*>(base));
    return ok;
}

} // namespace graph
