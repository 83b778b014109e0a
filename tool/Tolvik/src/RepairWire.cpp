/*
 * Moves triangle meshes and inspection snapshots between memory and files, using one stream method
 * per record for both directions, so the order of its calls is the file layout. Reading bounds
 * each element count by the bytes left before allocating, and both directions end in validate(),
 * which throws on inconsistent data. Writing goes to a temporary file that replaces the target
 * only after streaming, validation, the caller's hook and the flush have succeeded. Mesh::copy
 * builds an owned mesh from borrowed views, and Views exposes an owned mesh as borrowed pointers
 * again.
 */
#include "tolvikwire/RepairWire.h"

#include "HugePages.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace repairwire {

namespace {

// Write piece of 64 MiB, which fits the int length handed to writeRawData however large the array
// is.
constexpr std::int64_t chunkBytes = std::int64_t{1} << 26;
// Read chunk: small enough to stay in the cache between the two copies.
constexpr std::size_t bounceBytes = std::size_t{1} << 20;

// Clamped at zero, so callers can divide the result or cast it to unsigned without meeting a
// negative number. A stream without a device is rejected.
std::int64_t bytesLeft(QDataStream& stream)
{
    QIODevice* device = stream.device();
    require(device != nullptr);
    return std::max<std::int64_t>(0, device->bytesAvailable());
}

void requireOk(QDataStream& stream)
{
    require(stream.status() == QDataStream::Ok);
}

// Largest count a reader accepts for one element type, before the bytes
// left are looked at.
template <class T>
constexpr std::int64_t countLimit()
{
    // Each limit keeps count * sizeof(T) below 2^64: for 12-byte elements, 0x1555555555555555 * 12
    // = 0xFFFFFFFFFFFFFFFC.
    if constexpr (sizeof(T) == 1)
        return INT64_MAX;
    else if constexpr (sizeof(T) == 12)
        return 0x1555555555555555LL;
    else
        return (std::int64_t{1} << 62) - 1;
}

// Fills `values` with `count` elements read from the stream. The elements
// go from a small reused buffer straight into reserved memory: resizing
// first would write every byte twice (zeros, then the data).
template <class T>
void readElements(QDataStream& stream, std::vector<T>& values, std::size_t count)
{
    values.clear();
    if (values.capacity() < count) {
        // The swapped-out block is freed at the end of this statement, so the old and new
        // allocations never exist together.
        std::vector<T>().swap(values); // the old elements need not move
        values.reserve(count);
        adviseHugePages(values.data(), count * sizeof(T));
    }
    const std::size_t bufferCount = std::min<std::size_t>(count, bounceBytes / sizeof(T));
    const std::unique_ptr<T[]> buffer(new T[bufferCount]); // left uninitialised: read into at once
    // For 600000 floats the buffer holds 262144, so the passes take 262144, 262144 and 75712. A
    // zero count skips the loop and leaves the vector empty. The capacity arranged above means
    // insert never reallocates here.
    for (std::size_t left = count; left > 0;) {
        const std::size_t part = std::min(left, bufferCount);
        const int bytes = static_cast<int>(part * sizeof(T));
        require(stream.readRawData(reinterpret_cast<char*>(buffer.get()), bytes) == bytes);
        values.insert(values.end(), buffer.get(), buffer.get() + part);
        left -= part;
    }
}

} // namespace

std::string writeFailure(QFileDevice& file)
{
    // Qt keeps the system's text only when a write call fails outright; one
    // that wrote part of its bytes first leaves "Unknown error", or no error
    // at all. One byte more, written alone, fails outright for the same
    // reason (the file is discarded anyway). The text comes from
    // qt_error_string, which also names ENOSPC.
    if (file.isOpen() && file.isWritable()) {
        // Writes the terminating zero of the empty literal. QFileDevice buffers writes, so the
        // flush is what carries the byte to the system and brings out the error.
        file.write("", 1);
        file.flush();
    }
    const QString reason = file.errorString();
    // A full disk gets the same wording here as after a failed rename in writeFile, instead of the
    // system's own text.
    if (reason == qt_error_string(ENOSPC))
        return writeFailedPrefix + std::string(diskFullReason);
    return writeFailedPrefix + (reason.isEmpty() ? std::string("unknown error") : reason.toStdString());
}

std::string writeFailureReason(const std::string& text)
{
    // The last prefix counts, so text wrapped around the message earlier on is ignored. The result
    // runs to the end of that line and is empty when there is no prefix.
    const std::size_t at = text.rfind(writeFailedPrefix);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + std::strlen(writeFailedPrefix);
    const std::size_t end = text.find('\n', from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

[[noreturn]] void fail()
{
    throw std::runtime_error("Invalid repair mesh data");
}

// A run-time check that stays active in release builds, unlike assert. A failure unwinds as the
// runtime_error that writeFile catches.
void require(bool condition)
{
    if (!condition)
        fail();
}

// Layout is a 64-bit count followed by the elements as they lie in memory. Only the count goes
// through QDataStream's byte order, so writer and reader must share endianness and element layout.
// Reading replaces the old contents; writing leaves the vector unchanged.
template <class T>
void array(QDataStream& stream, std::vector<T>& values, bool reading)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (reading) {
        qint64 count = -1;
        stream >> count;
        requireOk(stream);
        require(count >= 0 && count <= countLimit<T>());
        // Dividing the bytes left avoids overflow in count * sizeof(T) and stops a corrupt count
        // before memory is reserved. With 100 bytes left, 25 floats pass and 26 fail.
        require(count <= bytesLeft(stream) / static_cast<std::int64_t>(sizeof(T)));
        readElements(stream, values, static_cast<std::size_t>(count));
    } else {
        stream << static_cast<qint64>(values.size());
        const char* data = reinterpret_cast<const char*>(values.data());
        std::int64_t remaining = static_cast<std::int64_t>(values.size() * sizeof(T));
        while (remaining > 0) {
            // 150 MiB goes out as 64, 64 and 22 MiB. An empty vector writes its count alone.
            const int part = static_cast<int>(std::min(remaining, chunkBytes));
            require(stream.writeRawData(data, part) == part);
            data += part;
            remaining -= part;
        }
    }
    requireOk(stream);
}

// The template body lives in this source file, so other source files can link only to the element
// types instantiated here. A new element type needs its own line.
template void array<float>(QDataStream&, std::vector<float>&, bool);
template void array<std::uint32_t>(QDataStream&, std::vector<std::uint32_t>&, bool);
template void array<std::uint8_t>(QDataStream&, std::vector<std::uint8_t>&, bool);
template void array<RepairBoundaryEdge>(QDataStream&, std::vector<RepairBoundaryEdge>&, bool);

namespace {

// The bits travel as a signed 32-bit value and come back unchanged: 0xFFFFFFFF is stored as -1 and
// read as 0xFFFFFFFF. Stream status is left for the caller to check.
void streamU32(QDataStream& stream, std::uint32_t& value, bool reading)
{
    if (reading) {
        qint32 v = 0;
        stream >> v;
        value = static_cast<std::uint32_t>(v);
    } else {
        stream << static_cast<qint32>(value);
    }
}

void streamI32(QDataStream& stream, std::int32_t& value, bool reading)
{
    if (reading) {
        qint32 v = 0;
        stream >> v;
        value = v;
    } else {
        stream << static_cast<qint32>(value);
    }
}

} // namespace

// Changing the order or type of a call changes the format for reader and writer alike. When
// reading fails midway, the mesh keeps whatever was already filled in.
void Mesh::stream(QDataStream& s, bool reading)
{
    // Writing stores the constant; reading overwrites it with the file's value, so the comparison
    // below matters only for reading.
    std::int32_t magic = meshMagic;
    streamI32(s, magic, reading);
    requireOk(s);
    require(magic == meshMagic);
    array(s, positions, reading);
    array(s, indices, reading);
    array(s, cornerUvs, reading);
    array(s, cornerColors, reading);
    array(s, uniformColor, reading);
    array(s, faceMaterials, reading);
    std::uint32_t count = static_cast<std::uint32_t>(materials.size());
    if (!reading)
        require(materials.size() <= 0x7FFFFFFFu);
    streamU32(s, count, reading);
    requireOk(s);
    if (reading) {
        // A material takes at least 32 bytes: two empty arrays of 8 bytes each and four 32-bit
        // fields. With 64 bytes left, at most 2 materials are accepted before resize allocates
        // them.
        require(count <= static_cast<std::uint64_t>(bytesLeft(s)) / 32);
        materials.resize(count);
    }
    for (Material& m : materials) {
        array(s, m.color, reading);
        array(s, m.pixels, reading);
        streamU32(s, m.width, reading);
        streamI32(s, m.height, reading);
        streamU32(s, m.wrapU, reading);
        streamU32(s, m.wrapV, reading);
    }
    requireOk(s);
    // When writing, this runs after the bytes have been streamed. A throw still leaves the target
    // file alone, because writeFile has not renamed yet.
    validate();
}

// Shared gate for read, written, copied and viewed meshes. It throws at the first broken rule and
// changes nothing.
void Mesh::validate() const
{
    // Three floats per vertex and at most 2^32 - 1 vertices, so a 32-bit index can address each of
    // them.
    require(!positions.empty() && positions.size() % 3 == 0 &&
            positions.size() < std::uint64_t{3} << 32);
    require(!indices.empty() && indices.size() < std::uint64_t{1} << 32 && indices.size() % 3 == 0);
    // UVs and colours belong to triangle corners, not vertices: one triangle has 3 indices, hence
    // 6 UV floats and 12 colour values.
    require(cornerUvs.empty() || cornerUvs.size() == 2 * indices.size());
    require(cornerColors.empty() || cornerColors.size() == 4 * indices.size());
    require(uniformColor.empty() || uniformColor.size() == 4);
    // Without a per-face list nothing could choose between several materials, so at most one is
    // allowed.
    if (faceMaterials.empty())
        require(materials.size() <= 1);
    else
        require(faceMaterials.size() == indices.size() / 3);
    // Reduced to one maximum per array, so that the loops vectorise.
    std::uint32_t highestIndex = 0;
    for (std::uint32_t index : indices)
        highestIndex = std::max(highestIndex, index);
    require(highestIndex < positions.size() / 3);
    // noMaterial + 1 wraps to 0, and m < count is m + 1 <= count.
    std::uint32_t highestMaterialPlusOne = 0;
    for (std::uint32_t material : faceMaterials)
        highestMaterialPlusOne = std::max(highestMaterialPlusOne, material + 1u);
    // With 2 materials, index 1 gives 2 and passes, while index 2 gives 3 and fails. Faces that
    // all carry noMaterial give 0, which passes even with no materials.
    require(highestMaterialPlusOne <= materials.size());
    for (const Material& m : materials) {
        require(m.color.empty() || m.color.size() == 4);
        if (m.pixels.empty())
            continue;
        // Accepts widths 1 to 0x1FFFFFFF; zero wraps to 0xFFFFFFFF and fails. The upper bound
        // keeps a row of 4-byte pixels below 2^31 bytes and the size product below within 64 bits.
        require(m.width - 1u <= 0x1FFFFFFEu);
        require(m.height >= 1);
        require(!cornerUvs.empty());
        // Pixels are stored without row padding, so a 2 by 3 image must have exactly 24 bytes.
        require(std::uint64_t{m.width} * static_cast<std::uint64_t>(m.height) * 4 == m.pixels.size());
    }
}

// Copies everything the view points to, so the mesh does not depend on the caller's memory
// afterwards. A null optional array leaves the matching member untouched, so start from an empty
// mesh.
void Mesh::copy(const RepairMeshView& view)
{
    require(view.positions != nullptr && view.indices != nullptr);
    // Checked before the sizes are used in pointer arithmetic. The largest triangle count,
    // 0x55555555, gives 0xFFFFFFFF corners, which still meets the index limit in validate().
    require(view.vertexCount < (std::uint64_t{1} << 32) && view.triangleCount < 0x55555556u);
    const std::size_t cornerCount = static_cast<std::size_t>(view.triangleCount) * 3;
    positions.assign(view.positions, view.positions + view.vertexCount * 3);
    indices.assign(view.indices, view.indices + cornerCount);
    if (view.cornerUvs)
        cornerUvs.assign(view.cornerUvs, view.cornerUvs + 2 * cornerCount);
    if (view.cornerColors)
        cornerColors.assign(view.cornerColors, view.cornerColors + 4 * cornerCount);
    if (view.uniformColor)
        uniformColor.assign(view.uniformColor, view.uniformColor + 4);
    if (view.faceMaterials)
        faceMaterials.assign(view.faceMaterials, view.faceMaterials + view.triangleCount);
    require(view.materialCount == 0 || view.materials != nullptr);
    materials.resize(view.materialCount);
    for (std::uint32_t i = 0; i < view.materialCount; ++i) {
        const RepairMaterialView& source = view.materials[i];
        Material& m = materials[i];
        if (source.color)
            m.color.assign(source.color, source.color + 4);
        if (!source.texture)
            continue;
        const RepairTextureView& t = *source.texture;
        m.width = t.width;
        m.height = static_cast<std::int32_t>(t.height);
        m.wrapU = t.wrapU;
        m.wrapV = t.wrapV;
        // Height is kept as a signed 32-bit value, so anything above 0x7FFFFFFF would turn
        // negative. Refusing zero also keeps rows - 1 from wrapping below.
        require(t.height != 0 && t.height <= 0x7FFFFFFFu);
        const std::uint64_t row = std::uint64_t{t.width} * 4;
        // A stride of zero means tightly packed rows.
        const std::uint64_t stride = t.rowStride == 0 ? row : t.rowStride;
        require(stride >= row);
        const std::uint64_t rows = t.height;
        // Overflow-free form of byteSize >= row + stride * (rows - 1).
        require(t.byteSize >= row && (rows == 1 || (t.byteSize - row) / stride >= rows - 1));
        require(t.pixels != nullptr || row == 0);
        // Row padding is dropped: width 2, height 3 and stride 16 need a source of at least 8 + 2
        // * 16 = 40 bytes and become 24 bytes.
        m.pixels.resize(static_cast<std::size_t>(row * rows));
        for (std::uint64_t y = 0; y < rows && row > 0; ++y)
            std::memcpy(m.pixels.data() + y * row, t.pixels + y * stride, static_cast<std::size_t>(row));
    }
    validate();
}

// Holds pointers into the mesh, which must outlive this object and keep its vectors unresized.
// Both view vectors get their full size up front, so the addresses taken below stay valid.
Views::Views(const Mesh& mesh)
    : materials_(mesh.materials.size(), RepairMaterialView{}),
      textures_(mesh.materials.size(), RepairTextureView{})
{
    mesh.validate();
    mesh_.partId = 0;
    mesh_.positions = mesh.positions.data();
    mesh_.vertexCount = mesh.positions.size() / 3;
    mesh_.indices = mesh.indices.data();
    mesh_.triangleCount = mesh.indices.size() / 3;
    // An empty vector's data() need not be null, so absence is turned into nullptr explicitly, the
    // form Mesh::copy tests for.
    mesh_.cornerUvs = mesh.cornerUvs.empty() ? nullptr : mesh.cornerUvs.data();
    mesh_.cornerColors = mesh.cornerColors.empty() ? nullptr : mesh.cornerColors.data();
    mesh_.faceMaterials = mesh.faceMaterials.empty() ? nullptr : mesh.faceMaterials.data();
    mesh_.uniformColor = mesh.uniformColor.empty() ? nullptr : mesh.uniformColor.data();
    mesh_.materials = materials_.empty() ? nullptr : materials_.data();
    mesh_.materialCount = static_cast<std::uint32_t>(materials_.size());
    for (std::size_t i = 0; i < mesh.materials.size(); ++i) {
        const Material& m = mesh.materials[i];
        materials_[i].color = m.color.empty() ? nullptr : m.color.data();
        if (m.pixels.empty())
            continue;
        RepairTextureView& t = textures_[i];
        t.pixels = m.pixels.data();
        t.byteSize = m.pixels.size();
        t.width = m.width;
        t.height = static_cast<std::uint32_t>(m.height);
        t.rowStride = 0;
        t.wrapU = m.wrapU;
        t.wrapV = m.wrapV;
        materials_[i].texture = &t;
    }
}

namespace {

template <class Record>
void readFile(const QString& path, Record& record)
{
    // A file that cannot be opened raises the same error as malformed contents. Bytes after the
    // record are not examined.
    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    QDataStream stream(&file);
    stream.setVersion(streamVersion);
    record.stream(stream, true);
}

// Written to a private file beside the target and renamed over it, so a
// reader sees the old file or the whole new one. Not synced to disk: the
// file only hands a mesh between two processes of this machine, and a sync
// of a large mesh took several times as long as writing it.
template <class Record>
std::int64_t writeFile(const QString& path, Record& record, const std::function<void()>& beforeCommit)
{
    // Sharing the target's directory keeps the rename within one file system, where it can replace
    // the target in a single step.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) // removed again unless renamed below
        throw std::runtime_error(writeFailure(file));
    {
        QDataStream stream(&file);
        stream.setVersion(streamVersion);
        try {
            record.stream(stream, false);
        } catch (const std::runtime_error&) {
            // Invalid data and failed writes both arrive as runtime_error from require. Stream and
            // file status tell them apart: a write failure gets the system's reason, while a
            // validation error is passed on unchanged.
            if (stream.status() == QDataStream::WriteFailed || file.error() != QFileDevice::NoError)
                throw std::runtime_error(writeFailure(file));
            throw;
        }
    }
    if (beforeCommit)
        beforeCommit(); // may throw: the temporary file is then removed
    // Buffered bytes may reach the disk only now, so a full disk can first show up here. This has
    // to be settled before the rename exposes the file.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw std::runtime_error(writeFailure(file));
    const QByteArray from = QFile::encodeName(file.fileName());
    const QByteArray to = QFile::encodeName(path);
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(writeFailure(file));
    // On POSIX, std::rename replaces an existing target, whereas QFile::rename refuses to.
    if (std::rename(from.constData(), to.constData()) != 0)
        throw std::runtime_error(writeFailedPrefix + std::string(errno == ENOSPC ? diskFullReason : std::strerror(errno)));
    // Every earlier throw leaves auto-removal on, so the temporary file goes away with the object.
    // After the rename its old name is no longer this object's to delete.
    file.setAutoRemove(false);
    return QFileInfo(path).size();
}

} // namespace

void readMesh(const QString& path, Mesh& mesh)
{
    readFile(path, mesh);
}

// The mesh is non-const only because stream() serves both directions; writing does not modify it.
// Returns the size of the finished file in bytes.
std::int64_t writeMesh(const QString& path, Mesh& mesh, const std::function<void()>& beforeCommit)
{
    return writeFile(path, mesh, beforeCommit);
}

} // namespace repairwire

namespace inspectionwire {

using repairwire::require;

void Snapshot::stream(QDataStream& s, bool reading)
{
    qint32 magic = repairwire::snapshotMagic;
    qint32 kindBits = static_cast<qint32>(kinds);
    // The order here is the order in the file and must match the assignments in the reading
    // branch.
    qint64 counts[8] = {vertexCount, triangleCount, boundaryEdges, nonManifoldEdges,
                        shells, intersectingPairs, overlappingPairs, overlapTriangles};
    if (reading) {
        s >> magic >> kindBits;
        for (qint64& c : counts)
            s >> c;
        // Status and magic are checked before any member is assigned, so a truncated header or a
        // foreign file leaves the snapshot as it was.
        require(s.status() == QDataStream::Ok);
        require(magic == repairwire::snapshotMagic);
        kinds = static_cast<std::uint32_t>(kindBits);
        vertexCount = counts[0];
        triangleCount = counts[1];
        boundaryEdges = counts[2];
        nonManifoldEdges = counts[3];
        shells = counts[4];
        intersectingPairs = counts[5];
        overlappingPairs = counts[6];
        overlapTriangles = counts[7];
    } else {
        s << magic << kindBits;
        for (qint64 c : counts)
            s << c;
        require(s.status() == QDataStream::Ok);
    }
    repairwire::array(s, reversedFaces, reading);
    repairwire::array(s, intersectingFaces, reading);
    if (reading) {
        qint32 count = 0;
        s >> count;
        require(s.status() == QDataStream::Ok);
        const std::uint32_t holeCount = static_cast<std::uint32_t>(count);
        // A valid hole takes at least 24 bytes: 4 for closed, 8 for the edge count and 12 for the
        // one edge validate() demands.
        require(holeCount <= static_cast<std::uint64_t>(std::max<qint64>(0, s.device()->bytesAvailable())) / 24);
        holes.resize(holeCount);
    } else {
        require(holes.size() <= 0x7FFFFFFFu);
        s << static_cast<qint32>(holes.size());
    }
    for (Hole& hole : holes) {
        qint32 closedValue = static_cast<qint32>(hole.closed);
        if (reading) {
            s >> closedValue;
            hole.closed = static_cast<std::uint32_t>(closedValue);
        } else {
            s << closedValue;
        }
        repairwire::array(s, hole.edges, reading);
    }
    require(s.status() == QDataStream::Ok);
    validate();
}

namespace {

// Strictly ascending order also rules out duplicates and means only the last face needs a range
// check. With 10 triangles, 2, 5, 9 passes and 2, 5, 5 fails.
void requireSortedFaces(const std::vector<std::uint32_t>& faces, std::int64_t triangles)
{
    for (std::size_t i = 1; i < faces.size(); ++i)
        require(faces[i - 1] < faces[i]);
    require(faces.empty() || static_cast<std::int64_t>(faces.back()) < triangles);
}

} // namespace

void Snapshot::validate() const
{
    require((kinds & 0x10u) != 0);
    // Accepts 1 to 0xFFFFFFFF in one comparison: zero and negative counts wrap to huge unsigned
    // values and fail.
    require(static_cast<std::uint64_t>(vertexCount) - 1 <= 0xFFFFFFFEull);
    require(static_cast<std::uint64_t>(triangleCount) - 1 <= 0xFFFFFFFEull);
    require(overlapTriangles <= triangleCount);
    requireSortedFaces(reversedFaces, triangleCount);
    requireSortedFaces(intersectingFaces, triangleCount);
    std::uint64_t edgeTotal = 0;
    for (const Hole& hole : holes) {
        require(hole.closed <= 1);
        require(!hole.edges.empty());
        for (const RepairBoundaryEdge& e : hole.edges) {
            // The strict order excludes an edge from a vertex to itself and leaves only highVertex
            // to check against the vertex count.
            require(e.lowVertex < e.highVertex);
            require(static_cast<std::int64_t>(e.highVertex) < vertexCount);
            require(static_cast<std::int64_t>(e.face) < triangleCount);
        }
        edgeTotal += hole.edges.size();
    }
    // A triangle has three edges, so 4 triangles allow at most 12 hole edges, summed over all
    // holes.
    require(edgeTotal <= 3 * static_cast<std::uint64_t>(triangleCount));
}

void readSnapshot(const QString& path, Snapshot& snapshot)
{
    repairwire::readFile(path, snapshot);
}

// Takes the same temporary-file route as a mesh, so an invalid snapshot or a throwing hook leaves
// the existing target in place.
std::int64_t writeSnapshot(const QString& path, Snapshot& snapshot, const std::function<void()>& beforeCommit)
{
    return repairwire::writeFile(path, snapshot, beforeCommit);
}

} // namespace inspectionwire
