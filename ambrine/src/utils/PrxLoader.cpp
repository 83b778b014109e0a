/*
 * Reads a prx job file: its configuration text, textures and placed models, either triangle meshes
 * or layer contours. Each public read opens the file anew through readInit, which loads the fixed
 * header whose offsets lead to the other sections. loadModels parses the JSON model index, decodes
 * the textures and then reads one record per placement, sharing what repeated ids have in common.
 * readingBytes walks the same tables to estimate the memory this takes without decoding pixels.
 * Counts are checked against the file size before anything is allocated, and bad input ends in an
 * exception.
 */
#include "utils/PrxLoader.h"

#include "EngineHooks.h"
#include "ReadingNeed.h"
#include "TriMesh.h"

#include "common/ConfigParser.h"
#include "common/FStream.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace Ambrine {

using nlohmann::json;

// Where the sections lie, as readInit takes it from the start of the file. The offsets count from
// the beginning of the file and are checked only when seek() uses them.
struct PrxLoader::Header {
    uint64_t configOffset = 0;
    int32_t configSize = 0;
    uint64_t modelIndexOffset = 0;
    int32_t modelIndexSize = 0;
    uint64_t modelTableOffset = 0;
    uint64_t textureTableOffset = 0;
};

// The state of one pass over the file, made on the stack by each public read. `models` is not
// owned and is set by loadModels alone, so readModel and the functions below it may run only from
// there.
struct PrxLoader::Context {
    FStream fs{Variant::Engine};
    int64_t fileSize = 0;
    Header header;
    model_data_t* models = nullptr;
    std::vector<uint64_t> modelOffsets;
};

namespace {

// Takes the bytes as they lie in the file, so T must be a plain value type and the file's byte
// order that of the machine. A short read throws because readInit turned on the stream's
// exceptions; no caller checks the stream state.
template <class T>
T readPod(std::istream& in)
{
    T v{};
    in.read(reinterpret_cast<char*>(&v), sizeof v);
    return v;
}

// Copies instead of casting the pointer, since a field may be misaligned: the header has a 64-bit
// value at offset 68. The caller must make sure that the whole value lies inside the buffer.
template <class T>
T readAt(const char* bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

[[noreturn]] void fail(const char* text)
{
    throw std::runtime_error(text);
}

// Refuses a coordinate that cannot become engine units, naming the model.
float checkedCoordinate(float mm, int32_t modelId)
{
    if (!inUnitsRange(mm))
        throw std::runtime_error("prx model " + std::to_string(modelId) + ": coordinate out of range");
    return mm;
}

// A count the file cannot hold fails like the short read it would become,
// before anything of that size is allocated.
void checkCount(const PrxLoader* /*unused*/, int64_t count, int64_t elementBytes, int64_t fileSize)
{
    if (count < 0)
        throw std::length_error("negative prx count");
    // Dividing the file size avoids the overflow that multiplying the count could cause. In a file
    // of 1200 bytes with 12-byte elements, 100 passes and 101 fails.
    if (elementBytes > 0 && count > fileSize / elementBytes)
        throw std::ios_base::failure("prx count beyond the end of the file");
}

// File offsets are unsigned, stream offsets signed; a value above the signed maximum would turn
// negative in the cast. An offset that is merely past the end is caught by the read that follows.
void seek(std::istream& in, uint64_t offset)
{
    if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        throw std::ios_base::failure("prx offset out of range");
    in.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
}

// Keeps the low 32 bits of an integer, so both -1 and 4294967295 give -1. Numbers with a fraction,
// booleans and strings are refused.
int32_t low32(const json& v)
{
    if (!v.is_number_integer())
        throw json::type_error::create(302, "type must be an integer", static_cast<const json*>(nullptr));
    // The JSON library stores non-negative integers as unsigned, so each kind is fetched with its
    // own type before the bits are cut.
    const uint64_t bits = v.is_number_unsigned() ? v.get<uint64_t>() : static_cast<uint64_t>(v.get<int64_t>());
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// Accepts 1.0 but refuses 1, as the parser stores the latter as an integer.
float floatOf(const json& v)
{
    if (!v.is_number_float())
        throw json::type_error::create(302, "type must be a number with a fraction", static_cast<const json*>(nullptr));
    return static_cast<float>(v.get<double>());
}

// Applies the matrix by rows, with the shift in column 3, but adds only the z shift. The x and y
// shifts are left to makeMeshRef as offsets, which lets placements that differ only by them share
// one set of vertices.
Point3i32 transformVertex(float x, float y, float z, const Matrix4f& m, int32_t modelId)
{
    const float tx = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    const float ty = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    const float tz = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
    return {toUnits(checkedCoordinate(tx, modelId)), toUnits(checkedCoordinate(ty, modelId)),
            toUnits(checkedCoordinate(tz, modelId))};
}

struct MeshHeader {
    int32_t vertexCount, colorCount, uvCount, faceGroupCount;
    uint64_t vertexOffset, colorOffset, uvOffset;
};

// Leaves the stream right behind the 40 bytes, where the table of face group offsets begins. A
// caller that wants the table must read it before anything seeks away.
MeshHeader readMeshHeader(std::istream& in)
{
    char b[40];
    in.read(b, 40);
    return {readAt<int32_t>(b, 0), readAt<int32_t>(b, 4), readAt<int32_t>(b, 8), readAt<int32_t>(b, 12),
            readAt<uint64_t>(b, 16), readAt<uint64_t>(b, 24), readAt<uint64_t>(b, 32)};
}

std::vector<Point3i32> readMeshVertices(std::istream& in, const MeshHeader& h, const Matrix4f& m, int32_t modelId,
                                        int64_t fileSize)
{
    checkCount(nullptr, h.vertexCount, 12, fileSize);
    seek(in, h.vertexOffset);
    // The file's floats and the converted points exist side by side until the function returns;
    // meshRecordBytes counts both.
    std::vector<float> raw(static_cast<size_t>(h.vertexCount) * 3);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * 4));
    std::vector<Point3i32> v(static_cast<size_t>(h.vertexCount));
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = transformVertex(raw[3 * k], raw[3 * k + 1], raw[3 * k + 2], m, modelId);
    return v;
}

// Reads one index triple of 12 bytes per face and requires each index to lie in 0 to limit - 1, so
// the lists can later be used to look up vertices, colours or coordinates directly. With a limit
// of 0 only an empty list passes.
std::vector<Triple> readTriples(std::istream& in, uint64_t offset, int32_t faces, int32_t limit, const char* error,
                                int64_t fileSize)
{
    checkCount(nullptr, faces, 12, fileSize);
    seek(in, offset);
    std::vector<Triple> out(static_cast<size_t>(faces));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * 12));
    for (const Triple& t : out)
        for (int32_t i : t)
            if (i < 0 || i >= limit)
                fail(error);
    return out;
}

// Checks the rules that mesh and contour placements share; each caller tests the range of
// surfaceColorMode itself beforehand. A colour index runs from 1 to 7, and -1 stands for no colour
// in the background and infill.
void checkModelRefValid(const prx_model_ref_t& r)
{
    auto index = [](int32_t c) { return c >= 1 && c <= 7; };
    if (r.surfaceColorMode == 2 && !index(r.surfaceColor))
        fail("invalid model surface color");
    if (r.backgroundColor != -1 && !index(r.backgroundColor))
        fail("invalid model background color");
    if (r.infillColor != -1 && !index(r.infillColor))
        fail("invalid model infill color");
    // Background and infill must be given together or both be absent, and absent is allowed only
    // when surfaceColorMode is not 0. Background 3 with infill -1 is refused; -1 with -1 passes in
    // mode 1.
    const bool both = index(r.backgroundColor) && index(r.infillColor);
    const bool none = r.backgroundColor == -1 && r.infillColor == -1 && r.surfaceColorMode != 0;
    if (!both && !none)
        fail("unsupported model color mode");
    // Written as a negated range so that NaN, for which every comparison is false, is refused as
    // well.
    if (!(r.surfaceOverlayXy >= 0.0f && r.surfaceOverlayXy <= 5.0f))
        fail("surface overlay xy is out of range");
    if (!(r.surfaceOverlayZ >= 0.0f && r.surfaceOverlayZ <= 5.0f))
        fail("surface overlay z is out of range");
}

void copyColors(model_color_t& to, const prx_model_ref_t& r)
{
    to.surfaceColorMode = r.surfaceColorMode;
    to.surfaceColor = r.surfaceColor;
    to.backgroundColor = r.backgroundColor;
    to.infillColor = r.infillColor;
    to.surfaceOverlayXy = r.surfaceOverlayXy;
    to.surfaceOverlayZ = r.surfaceOverlayZ;
}

// Makes one placement of a mesh that other placements may share, so the offsets and the moved box
// go into the reference and the mesh itself stays untouched.
tri_mesh_ref_t makeMeshRef(const std::shared_ptr<TriMesh>& mesh, const prx_model_ref_t& r)
{
    // The cast turns a negative mode into a large number, so one comparison refuses both ends of
    // the range.
    if (static_cast<uint32_t>(r.surfaceColorMode) > 2)
        fail("invalid mesh model surface color mode");
    checkModelRefValid(r);
    tri_mesh_ref_t ref;
    copyColors(ref, r);
    ref.mesh = mesh;
    // Truncated, as the offsets always were; the box moved by them must stay in range too.
    const float offsetX = checkedCoordinate(r.matrix[0][3], r.id);
    const float offsetY = checkedCoordinate(r.matrix[1][3], r.id);
    // There are 10000 units to the millimetre: a shift of 2.5 becomes 25000.
    ref.offsetX = static_cast<int32_t>(offsetX * 10000.0f);
    ref.offsetY = static_cast<int32_t>(offsetY * 10000.0f);
    ref.box[0] = mesh->box[0];
    ref.box[1] = mesh->box[1];
    // The sums are tested in 64 bits first, because the 32-bit additions below could overflow,
    // which is undefined for signed integers. A mesh without vertices keeps its box as it is.
    if (!mesh->vertices.empty()) {
        auto fits = [](int64_t v) {
            return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        };
        for (int k = 0; k < 2; ++k)
            if (!fits(int64_t{ref.box[k].x} + ref.offsetX) || !fits(int64_t{ref.box[k].y} + ref.offsetY))
                throw std::runtime_error("prx model " + std::to_string(r.id) + ": coordinate out of range");
        ref.box[0].x += ref.offsetX;
        ref.box[1].x += ref.offsetX;
        ref.box[0].y += ref.offsetY;
        ref.box[1].y += ref.offsetY;
    }
    return ref;
}

// Keeps the whole matrix with the placement. The contours are not transformed on loading, which is
// why readSlcModel can share them by id alone. Mode 0, allowed for meshes, is refused here.
slc_ref_t makeSlcRef(const std::shared_ptr<const SlcData>& slc, const prx_model_ref_t& r)
{
    if (r.surfaceColorMode != 1 && r.surfaceColorMode != 2)
        fail("invalid slc model surface color mode");
    checkModelRefValid(r);
    slc_ref_t ref;
    copyColors(ref, r);
    ref.slc = slc;
    ref.matrix = r.matrix;
    return ref;
}

void readInit(PrxLoader::Context& ctx, const QString& path);

} // namespace

// ---------------------------------------------------------------- mesh ids

PrxMeshId::PrxMeshId(const prx_model_ref_t& ref) : id(ref.id)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = ref.matrix[r][c];
    // With the x and y shifts cleared, placements that differ only in these compare equal and find
    // the same mesh in m_meshInstances. The z shift stays, since it is already part of the
    // vertices.
    m[0][3] = 0.0f;
    m[1][3] = 0.0f;
}

// Orders first by id, then by the matrix entries that shape the vertices. The comparison is exact,
// so even a tiny difference in one entry makes another mesh.
bool PrxMeshId::operator<(const PrxMeshId& o) const
{
    if (id != o.id)
        return id < o.id;
    // The ten entries leave out {0, 3} and {1, 3}, the shifts that the constructor sets to zero.
    static constexpr int order[10][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                                         {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    for (const auto& rc : order) {
        const float a = m[rc[0]][rc[1]];
        const float b = o.m[rc[0]][rc[1]];
        if (a < b)
            return true;
        if (b < a)
            return false;
    }
    return false;
}

// ---------------------------------------------------------------- loader

PrxLoader::PrxLoader() = default;
PrxLoader::~PrxLoader() = default;

namespace {

// Opens the file, notes its size for the later count checks and decodes the fixed header. It must
// run before any other helper uses the context.
void readInit(PrxLoader::Context& ctx, const QString& path)
{
    // From here on a failed read or seek throws, which the code below relies on. A file shorter
    // than the 96-byte header therefore fails at the read and not at the format check.
    ctx.fs.exceptions(std::ios::badbit | std::ios::failbit);
    ctx.fs.open(path, 1);
    ctx.fs.seekg(0, std::ios::end);
    ctx.fileSize = ctx.fs.tellg();
    ctx.fs.seekg(0, std::ios::beg);
    char h[96];
    ctx.fs.read(h, 96);
    if (std::memcmp(h, "prx4.", 5) != 0)
        fail("unsupported prx file format");
    ctx.header.configOffset = readAt<uint64_t>(h, 40);
    ctx.header.configSize = readAt<int32_t>(h, 48);
    ctx.header.modelIndexOffset = readAt<uint64_t>(h, 68);
    ctx.header.modelIndexSize = readAt<int32_t>(h, 76);
    ctx.header.modelTableOffset = readAt<uint64_t>(h, 80);
    ctx.header.textureTableOffset = readAt<uint64_t>(h, 88);
}

std::string readText(PrxLoader::Context& ctx, uint64_t offset, int32_t size)
{
    if (size < 0)
        throw std::ios_base::failure("negative prx section size");
    checkCount(nullptr, size, 1, ctx.fileSize);
    seek(ctx.fs, offset);
    // The extra byte stays zero and ends the text when the section itself holds no zero byte.
    std::string buf(static_cast<size_t>(size) + 1, '\0');
    ctx.fs.read(buf.data(), size);
    return std::string(buf.c_str()); // up to the first zero byte
}

} // namespace

// Needs nothing from loadModels and leaves the loader's members alone, so the configuration can be
// read first and then passed to loadModels.
void PrxLoader::loadConfig(const QString& path, slicer_config_t& cfg, std::vector<ConfigFallback>* fallbacks)
{
    Context ctx;
    readInit(ctx, path);
    const std::string text = readText(ctx, ctx.header.configOffset, ctx.header.configSize);
    std::istringstream in(text);
    ConfigParser(Variant::Engine).load(in, cfg, fallbacks);
}

// Returns the placements in the order of the file. That order matters, because the colour rule
// below depends on whether an entry's position is odd or even.
std::vector<prx_model_ref_t> PrxLoader::parseModelIndex(const std::string& text, const slicer_config_t& cfg)
{
    // The job file's reader allows nesting up to 32 levels.
    // The depth handed to an opening bracket is that of its parent, so a level
    // opened at depth 32 is the 33rd even when it stays empty.
    const json root = json::parse(text, [](int depth, json::parse_event_t event, json&) {
        const bool opens =
            event == json::parse_event_t::array_start || event == json::parse_event_t::object_start;
        if (depth > 32 || (opens && depth >= 32))
            throw json::out_of_range::create(406, "nesting deeper than 32 levels", static_cast<const json*>(nullptr));
        return true;
    });
    if (!root.is_array())
        throw json::type_error::create(302, "type must be array", static_cast<const json*>(nullptr));
    // Sized once up front, so entry i of the array fills refs[i].
    std::vector<prx_model_ref_t> refs(root.size());
    for (size_t i = 0; i < root.size(); ++i) {
        const json& o = root[i];
        if (!o.is_object())
            throw json::type_error::create(302, "type must be object", static_cast<const json*>(nullptr));
        prx_model_ref_t& r = refs[i];
        r.id = low32(o.at("id"));
        r.type = low32(o.at("type"));
        r.surfaceColorMode = low32(o.at("surfaceColorMode"));
        r.surfaceColor = low32(o.at("surfaceColor"));
        r.surfaceOverlayXy = floatOf(o.at("surfaceOverlayXy"));
        r.surfaceOverlayZ = floatOf(o.at("surfaceOverlayZ"));
        const json& m = o.at("matrix");
        if (!m.is_array())
            throw json::type_error::create(302, "matrix must be an array", static_cast<const json*>(nullptr));
        // The 16 numbers run row by row: k = 7 lands in row 1, column 3, the y shift. Fewer than
        // 16 make at() throw; further ones are ignored.
        for (int k = 0; k < 16; ++k)
            r.matrix[k / 4][k % 4] = floatOf(m.at(static_cast<size_t>(k)));
        // Without transparency each entry's own colours are read. With it they are read only when
        // isInnerColor is set, and then for positions 1, 3, 5 and so on; the other entries get 7
        // for both and may lack the two keys.
        const bool readColors = !cfg.transparent.enable || (cfg.transparent.isInnerColor && i % 2 == 1);
        if (readColors) {
            r.backgroundColor = low32(o.at("backgroundColor"));
            r.infillColor = low32(o.at("infillColor"));
        } else {
            r.backgroundColor = 7;
            r.infillColor = 7;
        }
        enginePrintf("infillColor: %d\n", r.infillColor);
    }
    return refs;
}

// Reads the index, the model offsets, the textures and then the models. Textures come before
// models because materials refer to them by position in m_textures. The members that hold shared
// data are keyed by position or id alone and are not cleared here, so one loader object should
// serve one file.
void PrxLoader::loadModels(const QString& path, const slicer_config_t& cfg, model_data_t& models)
{
    Context ctx;
    ctx.models = &models;
    readInit(ctx, path);
    const std::vector<prx_model_ref_t> refs =
        parseModelIndex(readText(ctx, ctx.header.modelIndexOffset, ctx.header.modelIndexSize), cfg);

    seek(ctx.fs, ctx.header.modelTableOffset);
    const int32_t modelCount = readPod<int32_t>(ctx.fs);
    checkCount(this, modelCount, 8, ctx.fileSize);
    ctx.modelOffsets.resize(static_cast<size_t>(modelCount));
    // The 8LL makes the product 64 bits wide; as an int it could overflow for a large count.
    ctx.fs.read(reinterpret_cast<char*>(ctx.modelOffsets.data()), modelCount * 8LL);

    seek(ctx.fs, ctx.header.textureTableOffset);
    const int32_t textureCount = readPod<int32_t>(ctx.fs);
    checkCount(this, textureCount, 8, ctx.fileSize);
    std::vector<uint64_t> textureOffsets(static_cast<size_t>(textureCount));
    ctx.fs.read(reinterpret_cast<char*>(textureOffsets.data()), textureCount * 8LL);
    for (uint64_t offset : textureOffsets) {
        seek(ctx.fs, offset);
        const int32_t size = readPod<int32_t>(ctx.fs);
        checkCount(this, size, 1, ctx.fileSize);
        // The encoded bytes live for one round of the loop, so only one texture at a time exists
        // in both its encoded and its decoded form.
        QByteArray bytes(size, '\0');
        ctx.fs.read(bytes.data(), size);
        auto image = std::make_shared<QImage>(decodeTexture(bytes));
        if (image->isNull())
            fail("prx load texture failed.");
        m_textures.push_back(std::move(image));
    }

    for (const prx_model_ref_t& ref : refs) {
        if (ref.id < 0 || ref.id >= modelCount)
            fail("invalid prx model id");
        // readModel works from the current stream position, so each placement seeks to its record,
        // even when an earlier one with the same id has been read.
        seek(ctx.fs, ctx.modelOffsets[static_cast<size_t>(ref.id)]);
        readModel(ctx, ref);
    }
}

// Returns a null image for bytes that Qt cannot decode, which loadModels turns into an error. A
// failed conversion throws bad_alloc instead, so that lack of memory is not reported as a broken
// texture.
QImage PrxLoader::decodeTexture(const QByteArray& bytes)
{
    // QBuffer needs an array it may modify. The copy shares its data with `bytes` until one of
    // them is written to, so the encoded texture is not duplicated.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // In place where Qt can (the forms PNG and JPEG decode to in colour):
    // a second full copy of a large texture was what ran out.
    image.convertTo(QImage::Format_RGBA8888);
    if (image.format() != QImage::Format_RGBA8888)
        throw std::bad_alloc(); // no memory for the converted texture
    return image;
}

// The stream must stand at the start of a model record, whose first number selects a mesh (0) or
// contours (1). The entry is added only after the record has been read, so each list of models
// grows in step with its list of references.
void PrxLoader::readModel(Context& ctx, const prx_model_ref_t& ref)
{
    if (ref.type != 0)
        fail("invalid prx modelRef type");
    const int32_t kind = readPod<int32_t>(ctx.fs);
    opt_model_t entry;
    entry.type = 0;
    if (kind == 0) {
        readMeshModel(ctx, ref);
        entry.format = 0;
        ctx.models->meshModels.push_back(entry);
    } else if (kind == 1) {
        readSlcModel(ctx, ref);
        entry.format = 1;
        ctx.models->slcModels.push_back(entry);
    } else {
        fail("invalid prx model type");
    }
}

namespace {

// Reads the part of a material that depends on its type, starting right behind the alpha value.
// The group's index lists must already be filled, since types 1 and 2 are refused when the list
// they rely on is empty.
void readFaceGroupMaterialData(std::istream& in, material_t& mat, const tri_face_group_t& group,
                               const std::vector<std::shared_ptr<QImage>>& textures)
{
    switch (mat.type) {
    case 0:
        mat.color = readPod<uint32_t>(in);
        break;
    case 1:
        if (group.colorIdx.empty())
            fail("the number of color index is 0, when using vertex color material");
        break;
    case 2: {
        if (group.texIdx.empty())
            fail("the number of texcoord index is 0, when using texture material");
        const int32_t index = readPod<int32_t>(in);
        mat.texture.wrapU = readPod<int32_t>(in);
        mat.texture.wrapV = readPod<int32_t>(in);
        if (index < 0 || index >= static_cast<int32_t>(textures.size()))
            fail("invalid prx texture id");
        // Materials share the decoded image through the pointer, so a texture used by many groups
        // is held once.
        mat.texture.image = textures[static_cast<size_t>(index)];
        break;
    }
    default:
        fail("invalid prx material type");
    }
}

// The record is 32 bytes long and followed directly by its material offsets. These are read before
// the first call of readTriples, which moves the stream elsewhere.
tri_face_group_t readFaceGroup(std::istream& in, uint64_t offset, const MeshHeader& h,
                               const std::vector<std::shared_ptr<QImage>>& textures, int64_t fileSize)
{
    seek(in, offset);
    char rec[32];
    in.read(rec, 32);
    const int32_t faceCount = readAt<int32_t>(rec, 0);
    const int32_t materialCount = readAt<int32_t>(rec, 4);
    const uint64_t faceOffset = readAt<uint64_t>(rec, 8);
    const uint64_t colorIndexOffset = readAt<uint64_t>(rec, 16);
    const uint64_t uvIndexOffset = readAt<uint64_t>(rec, 24);
    checkCount(nullptr, materialCount, 8, fileSize);
    std::vector<uint64_t> materialOffsets(static_cast<size_t>(materialCount));
    in.read(reinterpret_cast<char*>(materialOffsets.data()), materialCount * 8LL);
    if (materialCount == 0)
        fail("the number of materils is 0");
    tri_face_group_t g;
    g.faces = readTriples(in, faceOffset, faceCount, h.vertexCount, "invalid prx vertex index", fileSize);
    // An offset of 0 means that the group has no such list. A list that is present has one triple
    // per face, so it runs parallel to `faces`.
    if (colorIndexOffset != 0)
        g.colorIdx = readTriples(in, colorIndexOffset, faceCount, h.colorCount, "invalid prx color index", fileSize);
    if (uvIndexOffset != 0)
        g.texIdx = readTriples(in, uvIndexOffset, faceCount, h.uvCount, "invalid prx texture coord index", fileSize);
    // Materials come last because checking them needs colorIdx and texIdx.
    for (uint64_t mo : materialOffsets) {
        seek(in, mo);
        material_t mat;
        mat.type = readPod<int32_t>(in);
        mat.blendMethod = readPod<int32_t>(in);
        mat.alpha = readPod<float>(in);
        readFaceGroupMaterialData(in, mat, g, textures);
        if (mat.blendMethod < 0 || mat.blendMethod > 2)
            fail("invalid prx material blend method");
        if (!(mat.alpha >= 0.0f && mat.alpha <= 1.0f))
            fail("invalid prx material alpha");
        g.materials.push_back(std::move(mat));
    }
    return g;
}

} // namespace

// Shares as much as possible between placements. An equal key reuses the whole mesh; a known id
// under another transform gets new vertices but the same face data; a new id is read in full. If
// id 5 is placed at x = 0, at x = 30 and once rotated, the first two share one mesh and the third
// shares only its faces, colours and coordinates.
void PrxLoader::readMeshModel(Context& ctx, const prx_model_ref_t& ref)
{
    const PrxMeshId key(ref);
    std::shared_ptr<TriMesh> mesh;
    if (auto it = m_meshInstances.find(key); it != m_meshInstances.end()) {
        mesh = it->second;
    } else if (auto dt = m_meshData.find(ref.id); dt != m_meshData.end()) {
        const MeshHeader h = readMeshHeader(ctx.fs);
        // The table of group offsets behind the header is passed over, as the face data for this
        // id is already held.
        std::vector<Point3i32> vertices = readMeshVertices(ctx.fs, h, ref.matrix, ref.id, ctx.fileSize);
        mesh = std::make_shared<TriMesh>(vertices, dt->second);
    } else {
        const MeshHeader h = readMeshHeader(ctx.fs);
        checkCount(this, h.faceGroupCount, 8, ctx.fileSize);
        std::vector<uint64_t> groupOffsets(static_cast<size_t>(h.faceGroupCount));
        // Must come before readMeshVertices, which seeks away from the table.
        ctx.fs.read(reinterpret_cast<char*>(groupOffsets.data()), h.faceGroupCount * 8LL);
        std::vector<Point3i32> vertices = readMeshVertices(ctx.fs, h, ref.matrix, ref.id, ctx.fileSize);
        std::vector<uint32_t> colors;
        std::vector<std::pair<float, float>> uvs;
        if (h.colorCount != 0) {
            checkCount(this, h.colorCount, 4, ctx.fileSize);
            seek(ctx.fs, h.colorOffset);
            colors.resize(static_cast<size_t>(h.colorCount));
            ctx.fs.read(reinterpret_cast<char*>(colors.data()), h.colorCount * 4LL);
        }
        if (h.uvCount != 0) {
            checkCount(this, h.uvCount, 8, ctx.fileSize);
            seek(ctx.fs, h.uvOffset);
            uvs.resize(static_cast<size_t>(h.uvCount));
            ctx.fs.read(reinterpret_cast<char*>(uvs.data()), h.uvCount * 8LL);
        }
        std::vector<tri_face_group_t> groups;
        for (uint64_t go : groupOffsets)
            groups.push_back(readFaceGroup(ctx.fs, go, h, m_textures, ctx.fileSize));
        auto data =
            std::make_shared<const TriMeshData>(std::move(colors), std::move(uvs), std::move(groups), m_hold);
        // Stored only after the whole record has been read and checked, so later placements with
        // this id can use it without checking the faces again.
        m_meshData.emplace(ref.id, data);
        mesh = std::make_shared<TriMesh>(vertices, data);
    }
    // Every placement adds its own reference, even when the mesh is shared.
    ctx.models->meshRefs.push_back(makeMeshRef(mesh, ref));
    // For a key that is already present, emplace changes nothing.
    m_meshInstances.emplace(key, mesh);
}

// Contours are looked up by id alone, since each placement carries its own matrix and the points
// stay as they are in the file.
void PrxLoader::readSlcModel(Context& ctx, const prx_model_ref_t& ref)
{
    std::shared_ptr<const SlcData> slc;
    if (auto it = m_slcData.find(ref.id); it != m_slcData.end()) {
        slc = it->second;
    } else {
        auto data = std::make_shared<SlcData>();
        // These four reads follow the order of the fields in the file, so they must not be
        // rearranged.
        data->firstZ = readPod<float>(ctx.fs);
        data->thickness = readPod<float>(ctx.fs);
        const int32_t layers = readPod<int32_t>(ctx.fs);
        const uint64_t offset = readPod<uint64_t>(ctx.fs);
        checkCount(this, layers, 4, ctx.fileSize);
        seek(ctx.fs, offset);
        data->layers.resize(static_cast<size_t>(layers));
        // Layers lie one after another without offsets: a contour count, then for each contour its
        // point count and points of 8 bytes. Each step starts where the last one ended, so nothing
        // may be skipped. The check uses 4 bytes per contour because even an empty one takes up
        // its count.
        for (auto& layer : data->layers) {
            const int32_t contours = readPod<int32_t>(ctx.fs);
            checkCount(this, contours, 4, ctx.fileSize);
            layer.resize(static_cast<size_t>(contours));
            for (auto& contour : layer) {
                const int32_t points = readPod<int32_t>(ctx.fs);
                checkCount(this, points, 8, ctx.fileSize);
                contour.resize(static_cast<size_t>(points));
                ctx.fs.read(reinterpret_cast<char*>(contour.data()), points * 8LL);
            }
        }
        slc = data;
        m_slcData.emplace(ref.id, slc);
    }
    ctx.models->slcRefs.push_back(makeSlcRef(slc, ref));
}

namespace {

// A count within what the file can hold, else 0: the reading refuses it
// before allocating.
uint64_t heldCount(int64_t count, int64_t elementBytes, int64_t fileSize)
{
    // Where checkCount throws, this gives 0, so the estimate can go on past a bad count.
    // elementBytes must not be 0.
    return count < 0 || count > fileSize / elementBytes ? 0 : uint64_t(count);
}

// The textures kept, and the most their decoding takes at once.
std::pair<uint64_t, uint64_t> textureTableBytes(PrxLoader::Context& ctx)
{
    seek(ctx.fs, ctx.header.textureTableOffset);
    const uint64_t count = heldCount(readPod<int32_t>(ctx.fs), 8, ctx.fileSize);
    std::vector<uint64_t> offsets(count);
    ctx.fs.read(reinterpret_cast<char*>(offsets.data()), std::streamsize(count * 8));
    uint64_t kept = 0, peak = 0;
    for (uint64_t offset : offsets) {
        seek(ctx.fs, offset);
        const uint64_t size = heldCount(readPod<int32_t>(ctx.fs), 1, ctx.fileSize);
        QByteArray encoded(qsizetype(size), '\0');
        ctx.fs.read(encoded.data(), std::streamsize(size));
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The reader takes the size from the image's header, so no pixels are decoded for the
        // estimate.
        const QSize pixels = reader.size();
        // While a texture is decoded, the earlier ones are already held. If 40 MB are kept and the
        // next texture takes 30 MB to decode and 10 MB to keep, the peak becomes 70 MB and the
        // kept sum 50 MB.
        peak = std::max(peak, kept + reading::textureBytes(pixels, reader.imageFormat(), size));
        kept += reading::textureBytes(pixels, QImage::Format_RGBA8888, 0);
    }
    return {kept, peak};
}

// A mesh record's need: its vertices and, the first time its id is read,
// its face groups, colours and texture coordinates with the adjacency.
uint64_t meshRecordBytes(PrxLoader::Context& ctx, bool verticesOnly)
{
    const MeshHeader h = readMeshHeader(ctx.fs);
    const uint64_t vertices = heldCount(h.vertexCount, 12, ctx.fileSize);
    // Twelve bytes per vertex for the floats read and twelve for the converted points: 1000
    // vertices count as 24000 bytes.
    if (verticesOnly)
        return 2 * vertices * 12;
    const uint64_t groups = heldCount(h.faceGroupCount, 8, ctx.fileSize);
    std::vector<uint64_t> offsets(groups);
    ctx.fs.read(reinterpret_cast<char*>(offsets.data()), std::streamsize(groups * 8));
    uint64_t bytes = 0;
    for (uint64_t offset : offsets) {
        seek(ctx.fs, offset);
        char rec[32];
        ctx.fs.read(rec, 32);
        const uint64_t faces = heldCount(readAt<int32_t>(rec, 0), 12, ctx.fileSize);
        // The vertex indices are always there; the colour and texture lists count when their
        // offsets are not 0, the same rule as in readFaceGroup. This gives 1 to 3 lists.
        const int lists = 1 + (readAt<uint64_t>(rec, 16) != 0) + (readAt<uint64_t>(rec, 24) != 0);
        bytes += reading::indexedMeshBytes(0, faces, lists, 0, 0);
    }
    return bytes + reading::indexedMeshBytes(vertices, 0, 0, heldCount(h.colorCount, 4, ctx.fileSize),
                                              heldCount(h.uvCount, 8, ctx.fileSize));
}

} // namespace

// Estimates the most memory that loadModels will hold, following its order: textures first, then
// meshes. It lets no std::exception out, so a damaged file gives a smaller figure and not an
// error.
uint64_t PrxLoader::readingBytes(const QString& path)
{
    // Declared outside the try block so that the sums reached before an exception still count in
    // the result.
    uint64_t textures = 0, peak = 0, meshes = 0;
    try {
        Context ctx;
        readInit(ctx, path);
        std::tie(textures, peak) = textureTableBytes(ctx);
        const json index = json::parse(readText(ctx, ctx.header.modelIndexOffset, ctx.header.modelIndexSize));
        seek(ctx.fs, ctx.header.modelTableOffset);
        const uint64_t models = heldCount(readPod<int32_t>(ctx.fs), 8, ctx.fileSize);
        std::vector<uint64_t> offsets(models);
        ctx.fs.read(reinterpret_cast<char*>(offsets.data()), std::streamsize(models * 8));
        // As loadModels shares them: one mesh per id, its vertices again for
        // each other placement but a move in x and y.
        std::map<int32_t, std::vector<PrxMeshId>> read;
        for (const json& entry : index) {
            prx_model_ref_t ref;
            ref.id = low32(entry.at("id"));
            for (int k = 0; k < 16; ++k)
                ref.matrix[k / 4][k % 4] = floatOf(entry.at("matrix").at(size_t(k)));
            // loadModels stops with an error at such an id, so nothing after it would be read.
            if (ref.id < 0 || uint64_t(ref.id) >= models)
                break;
            const PrxMeshId key(ref);
            std::vector<PrxMeshId>& placed = read[ref.id];
            // Two keys are the same when neither sorts before the other, which is also how the map
            // in readMeshModel compares them.
            const bool known = placed.end() != std::find_if(placed.begin(), placed.end(), [&](const PrxMeshId& k) {
                                   return !(k < key) && !(key < k);
                               });
            if (known)
                continue;
            seek(ctx.fs, offsets[size_t(ref.id)]);
            // An empty `placed` means that the id is new and its face data counts too; later
            // placements under another transform add only their vertices.
            if (readPod<int32_t>(ctx.fs) == 0)
                meshes += meshRecordBytes(ctx, !placed.empty());
            placed.push_back(key);
        }
    } catch (const std::exception&) {
        // What was counted so far; the reading says what is wrong.
    }
    // Decoding ends before the meshes are read, so the two needs do not add up. With a peak of 70
    // MB and 50 MB of textures kept, 10 MB of meshes leave the result at 70 MB, while 40 MB raise
    // it to 90 MB.
    return std::max(peak, textures + meshes);
}

} // namespace Ambrine
