/*
 * Loads and saves a binary project file: a header, an optional preview picture, group records,
 * then data blocks that pair a list of model entries with one mesh or one set of layers. Loading
 * jumps to the offsets in the header, checks counts and values as it goes, and throws on bad data;
 * the outer call turns that into an error code. Saving first collects groups and blocks into
 * members, works out the offsets from them and writes front to back. Read and write methods mirror
 * each other field by field, so a change to one needs the same change in the other.
 */
#include <graph_model/PrmParser.h>

#include "BinaryIo.h"
#include "MappedFile.h"
#include "SafeFileWriter.h"
#include <graph_model/LoadNotes.h>

#include <graph/MeshModel.h>
#include <graph/ModelGroup.h>
#include <graph/PublicFunc.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSlcData.h>
#include <graph/SlcModel.h>

#include <bramesh/Mesh.h>
#include <bramesh/SlcParser.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

namespace graph {

using model::ByteReader;
using model::ByteWriter;

// These types go to and from the file as raw bytes, so a change in their size would change the
// format. The entry size below depends on it too: four 4-byte numbers and a 64-byte matrix make
// 80.
static_assert(sizeof(bramesh::Vector3) == 12 && sizeof(bramesh::Vector2) == 8 && sizeof(bramesh::Matrix4) == 64);

namespace {

constexpr char kMagic[] = "ZQM1.0 Brantel";
constexpr std::size_t kMagicField = 64;
constexpr std::uint64_t kEntryFixed = 80; // four numbers, the name length and the matrix
// Elements copied between two progress reports. The pieces follow each other without a gap, so
// this number is not part of the format.
constexpr std::size_t kPiece = 500;
constexpr const char* kDamaged = "damaged model-project file";

// The text must be followed by zeros up to the end of the field; other bytes after it make the
// file count as foreign.
bool isMagic(std::string_view field)
{
    const std::string_view text(kMagic);
    if (field.substr(0, text.size()) != text)
        return false;
    return std::all_of(field.begin() + text.size(), field.end(), [](char c) { return c == '\0'; });
}

} // namespace

// One data block on its way to the file. Either `mesh` or `slc` is set, and writeModelEntries
// picks the block kind by testing `mesh`. All entries share that data. errorFlag is written for
// mesh blocks only.
struct PrmParser::Block
{
    std::vector<std::shared_ptr<Model>> entries;
    std::shared_ptr<bramesh::Mesh> mesh;
    std::shared_ptr<bramesh::slc_data_t> slc;
    std::int32_t errorFlag = 0;
};

PrmParser::PrmParser(ProgressCallback progress, void* user) : m_progress(progress), m_user(user) {}

PrmParser::~PrmParser() = default;

// Does nothing without a callback or before m_total is set. The product is taken in double, so a
// large position can't overflow.
void PrmParser::report(std::uint64_t position)
{
    if (m_progress && m_total > 0)
        m_progress(static_cast<int>(static_cast<double>(position) * 100.0 / static_cast<double>(m_total)), m_user);
}

// --- loading -------------------------------------------------------------------

int PrmParser::load(const std::string& path, std::vector<std::shared_ptr<Model>>& models)
{
    const model::MappedFile file(path);
    if (!file.isOpen()) {
        std::printf("Fail To Open zqm File(%s)!\n", path.c_str());
        return -1;
    }
    // The reader works on the mapped bytes, so `file` has to be declared first and outlive it.
    ByteReader in(file.bytes(), kDamaged);
    std::vector<std::shared_ptr<Model>> read;
    try {
        // Models go into a local list and reach the caller's only after full success, so a failed
        // load leaves that list unchanged. The return value is not needed, because failures arrive
        // as exceptions.
        loadPrm(in, read);
    } catch (const std::bad_alloc&) {
        std::printf("zqm File(%s): out of memory\n", path.c_str());
        return -1;
    } catch (const std::exception& e) {
        std::printf("zqm File(%s): %s\n", path.c_str(), e.what());
        model::noteReaderRefusal(e.what());
        return -1;
    }
    models.insert(models.end(), read.begin(), read.end());
    return 0;
}

int PrmParser::loadPrm(ByteReader& in, std::vector<std::shared_ptr<Model>>& models)
{
    m_total = in.size();
    // The fields are read in the order savePrm puts them: 64 bytes of magic, four 4-byte numbers
    // and three 8-byte ones, 104 bytes together.
    if (!isMagic(in.bytes(kMagicField)) || in.get<std::uint32_t>() != kVersion)
        throw std::runtime_error("not a model-project file of version 1.0");
    const auto groupCount = in.get<std::uint32_t>();
    const auto blockCount = in.get<std::uint32_t>();
    in.get<std::uint32_t>(); // where the preview begins: it ends at the group records
    const auto groupOffset = in.get<std::uint64_t>();
    const auto blockOffset = in.get<std::uint64_t>();
    in.get<std::uint64_t>();
    // The groups may not overlap the header, nor may the blocks start before the groups. Bytes
    // between header and groups, such as the preview, are jumped over by the seek.
    if (groupOffset < kHeaderSize || blockOffset < groupOffset)
        in.fail();
    report(in.position());

    in.seek(groupOffset);
    std::vector<std::shared_ptr<ModelGroup>> groups;
    readGroupInfo(in, groupCount, groups);
    report(in.position());

    in.seek(blockOffset);
    readModelInfo(in, blockCount, groups, models);
    return 0;
}

std::uint64_t PrmParser::readGroupInfo(ByteReader& in, std::uint32_t count,
                                       std::vector<std::shared_ptr<ModelGroup>>& groups)
{
    const std::uint64_t start = in.position();
    // A group record takes at least 8 bytes, its two numbers with an empty name. The count is
    // checked on that basis before memory is reserved for it.
    in.require(count, 8);
    groups.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The two numbers are read in statements of their own because C++ does not fix the order
        // in which function arguments are evaluated. A group's place in the list is the index that
        // model entries refer to.
        const auto sequence = in.get<std::uint32_t>();
        const auto length = in.get<std::uint32_t>();
        groups.push_back(std::make_shared<ModelGroup>(in.string(length), static_cast<int>(sequence)));
    }
    return in.position() - start;
}

// Each block starts with its entries, but models can't be made until the data behind them is read,
// so the entries wait in `infos`. Afterwards `made` and `infos` match by position. Groups have to
// be read before this, as the group indices are checked against them.
std::uint64_t PrmParser::readModelInfo(ByteReader& in, std::uint32_t blocks,
                                       const std::vector<std::shared_ptr<ModelGroup>>& groups,
                                       std::vector<std::shared_ptr<Model>>& models)
{
    const std::uint64_t start = in.position();
    in.require(blocks, 8);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const auto kind = in.get<std::uint32_t>();
        const auto count = in.get<std::uint32_t>();
        if (kind > 1)
            throw std::runtime_error("unknown data block kind");
        in.require(count, kEntryFixed);
        std::vector<PrmModelInfo> infos(count);
        for (PrmModelInfo& info : infos) {
            info.sequence = in.get<std::uint32_t>();
            info.colorType = in.get<std::uint32_t>();
            info.groupIndex = in.get<std::int32_t>();
            info.name = in.string(in.get<std::uint32_t>());
            info.matrix = in.get<bramesh::Matrix4>();
            if (!model::finiteFloats(&info.matrix, 1))
                throw std::runtime_error("invalid placement matrix");
            // Checked before the cast to the enum further down, so no value outside its range gets
            // there.
            if (info.colorType >= static_cast<std::uint32_t>(kModelColorTypeCount))
                throw std::runtime_error("invalid display colour type");
            // -1 stands for no group. The cast to an unsigned size comes only after the sign test,
            // since -1 would turn into a huge number.
            if (info.groupIndex < -1 || (info.groupIndex >= 0 && static_cast<std::size_t>(info.groupIndex) >= groups.size()))
                throw std::runtime_error("invalid group index");
        }
        report(in.position());

        std::vector<std::shared_ptr<Model>> made;
        if (kind == 0) {
            const auto vertices = in.get<std::uint32_t>();
            const auto indices = in.get<std::uint32_t>();
            const auto error = in.get<std::int32_t>();
            if (error < 0 || error > 2)
                throw std::runtime_error("invalid error flag");
            auto mesh = std::make_shared<bramesh::Mesh>();
            // Checks all vertex indices, so it has to come before the normals and the bounding box
            // are worked out.
            readMeshData(in, vertices, indices, *mesh);
            mesh->generateNormal();
            mesh->updateBoundingBox();
            mesh->originalMeshInfo();
            // All entries of the block show the same mesh, but each gets its own RenderMesh and
            // MeshModel, so placement, name and colour type stay separate.
            for (std::uint32_t i = 0; i < count; ++i) {
                auto render = std::make_shared<RenderMesh>();
                render->fromMesh(mesh);
                PublicFunc::calcMeshLevelPlane(render);
                auto model = std::make_shared<MeshModel>(render);
                model->setError(ErrorFlag{error});
                made.push_back(model);
            }
        } else {
            auto data = std::make_shared<bramesh::slc_data_t>();
            data->minZ = in.get<float>();
            data->thickness = in.get<float>();
            // Beyond being finite, both heights are held to the limit for contours.
            if (!model::finiteFloats(&data->minZ, 1, bramesh::kMaxContourMm) ||
                !model::finiteFloats(&data->thickness, 1, bramesh::kMaxContourMm))
                throw std::runtime_error("invalid layer height");
            readSlcData(in, in.get<std::uint32_t>(), *data);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto model = std::make_shared<SlcModel>();
                model->setData(std::make_shared<RenderSlcData>(data));
                made.push_back(model);
            }
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const PrmModelInfo& info = infos[i];
            const auto& model = made[i];
            model->setSequence(static_cast<int>(info.sequence));
            model->setColorType(static_cast<ModelColorType>(info.colorType));
            model->setModelGroup(info.groupIndex < 0 ? nullptr : groups[static_cast<std::size_t>(info.groupIndex)]);
            model->setName(info.name);
            // The file holds the full placement at the time of saving. It becomes the initial
            // matrix and the further transformation starts at identity, so the model appears where
            // it was saved.
            model->setInitMatrix(info.matrix);
            model->setTransformedMatrix(bramesh::Matrix4::identity);
            models.push_back(model);
            report(in.position());
        }
    }
    return in.position() - start;
}

// Expects the reader just behind the error flag; both counts stand there already and are passed
// in. The name comes first, then the vertices, then the indices.
std::uint64_t PrmParser::readMeshData(ByteReader& in, std::uint32_t vertices, std::uint32_t indices,
                                      bramesh::Mesh& mesh)
{
    const std::uint64_t start = in.position();
    mesh.m_name = in.string(in.get<std::uint32_t>());
    if (indices % 3 != 0)
        throw std::runtime_error("index count is no whole number of triangles");
    in.require(vertices, 12);
    mesh.m_vertices.resize(vertices);
    // Copies the raw bytes in pieces, reporting after each: 1200 vertices go as 500, 500 and 200.
    // Writing through a char pointer is allowed for any object type.
    for (std::size_t done = 0; done < vertices; done += kPiece) {
        const std::size_t n = std::min<std::size_t>(kPiece, vertices - done);
        const std::string_view piece = in.bytes(n * 12);
        std::copy(piece.begin(), piece.end(), reinterpret_cast<char*>(mesh.m_vertices.data() + done));
        report(in.position());
    }
    if (!model::finiteFloats(mesh.m_vertices))
        throw std::runtime_error("vertex coordinate not a finite number");
    in.require(indices, 4);
    mesh.m_indices.resize(indices);
    for (std::size_t done = 0; done < indices; done += kPiece) {
        const std::size_t n = std::min<std::size_t>(kPiece, indices - done);
        const std::string_view piece = in.bytes(n * 4);
        std::copy(piece.begin(), piece.end(), reinterpret_cast<char*>(mesh.m_indices.data() + done));
        report(in.position());
    }
    // With no vertices any index is out of range, so a mesh with indices alone is refused.
    if (std::any_of(mesh.m_indices.begin(), mesh.m_indices.end(), [&](std::uint32_t i) { return i >= vertices; }))
        throw std::runtime_error("vertex index out of range");
    return in.position() - start;
}

std::uint64_t PrmParser::readSlcData(ByteReader& in, std::uint32_t layers, bramesh::slc_data_t& data)
{
    const std::uint64_t start = in.position();
    data.fileName = in.string(in.get<std::uint32_t>());
    // Each layer takes at least the 4 bytes of its contour count, and each contour the 4 bytes of
    // its point count. The checks come before the resize calls, which would otherwise trust the
    // numbers in the file.
    in.require(layers, 4);
    data.layers.resize(layers);
    for (bramesh::SlcLayer& layer : data.layers) {
        const auto contours = in.get<std::uint32_t>();
        in.require(contours, 4);
        layer.resize(contours);
        for (bramesh::SlcContour& contour : layer) {
            in.array(contour, in.get<std::uint32_t>());
            // Checked contour by contour, so bad data stops the load before the layers behind it
            // are read.
            if (!bramesh::isSaneContour(contour))
                throw std::runtime_error("contour point not a finite number or out of range");
            report(in.position());
        }
    }
    return in.position() - start;
}

// --- saving --------------------------------------------------------------------

int PrmParser::save(const std::string& path, const std::vector<std::shared_ptr<Model>>& models,
                    const std::string& previewPath, model::FileFailure* failure)
{
    // The preview is read before the target is touched: a missing preview
    // must not cost the user an earlier file of that name.
    std::string preview;
    if (!previewPath.empty()) {
        std::ifstream image(previewPath, std::ios::binary);
        if (!image) {
            const std::string text = "fail to open bmp file (" + previewPath + ")";
            std::printf("%s\n", text.c_str());
            throw std::runtime_error(text);
        }
        preview.assign(std::istreambuf_iterator<char>(image), std::istreambuf_iterator<char>());
        // A read error midway would leave a cut-off picture, so it is treated like a file that
        // can't be opened.
        if (image.bad()) {
            const std::string text = "fail to open bmp file (" + previewPath + ")";
            std::printf("%s\n", text.c_str());
            throw std::runtime_error(text);
        }
    }
    model::SafeFileWriter file(path);
    if (!file.isOpen()) {
        std::printf("Fail To Open prm File(%s)!\n", path.c_str());
        file.tellFailure(failure);
        return -1;
    }
    ByteWriter out(file);
    savePrm(out, models, preview);
    // The writes before this are not checked one by one; the result of the commit decides whether
    // the save worked.
    if (!file.commit()) {
        std::printf("Fail To Write prm File(%s)!\n", path.c_str());
        file.tellFailure(failure);
        return -1;
    }
    return 0;
}

int PrmParser::savePrm(ByteWriter& out, const std::vector<std::shared_ptr<Model>>& models, const std::string& preview)
{
    // The order counts: the size is worked out from the groups and blocks that the first two calls
    // collect.
    modelGroups(models);
    splitModels(models);
    m_total = calcWriteSize();

    // The layout is known in advance, so the header goes first and the
    // file is written front to back.
    std::uint64_t groupBytes = 0;
    // Each record is 8 bytes plus the name. Groups named "A" and "Base" take 9 + 12 = 21 bytes, so
    // the blocks start 21 bytes behind groupOffset.
    for (const auto& group : m_groups)
        groupBytes += 8 + group->name().size();
    const std::uint64_t groupOffset = kHeaderSize + preview.size();
    const std::uint64_t blockOffset = groupOffset + groupBytes;
    char magic[kMagicField] = {};
    // The text is copied without its closing zero; the array starts out zeroed, which gives the
    // padding isMagic asks for.
    std::copy(std::begin(kMagic), std::end(kMagic) - 1, magic);
    out.bytes(magic, sizeof magic);
    out.put(m_version);
    out.put(static_cast<std::uint32_t>(m_groups.size()));
    out.put(static_cast<std::uint32_t>(m_meshBlocks.size() + m_slcBlocks.size()));
    out.put(static_cast<std::uint32_t>(kHeaderSize));
    out.put(groupOffset);
    out.put(blockOffset);
    // The loader reads this number and does not use it.
    out.put(std::uint64_t{0});

    writePreview(out, preview);
    report(out.position());
    writeGroupInfo(out);
    report(out.position());
    writeModelInfo(out);
    return 0;
}

// Numbers the groups in the order in which models first name them. emplace succeeds for a new
// group only, and the list's size just before the push is its index, so index and position always
// agree. m_groups also keeps the groups alive while the map holds their plain addresses.
void PrmParser::modelGroups(const std::vector<std::shared_ptr<Model>>& models)
{
    m_groups.clear();
    m_groupIndex.clear();
    for (const auto& model : models) {
        const auto group = model ? model->modelGroup() : nullptr;
        if (group && m_groupIndex.emplace(group.get(), static_cast<std::int32_t>(m_groups.size())).second)
            m_groups.push_back(group);
    }
}

// Gives each mesh model a block of its own, while slice models that share one data object share a
// block. Models without data, or of neither type, are left out. Mesh blocks are written first, so
// a list of slice then mesh loads as mesh then slice.
void PrmParser::splitModels(const std::vector<std::shared_ptr<Model>>& models)
{
    m_meshBlocks.clear();
    m_slcBlocks.clear();
    std::map<const bramesh::slc_data_t*, std::size_t> slcBlock;
    for (const auto& model : models) {
        if (const auto mesh = std::dynamic_pointer_cast<MeshModel>(model)) {
            if (!mesh->getModelMesh())
                continue;
            Block block;
            block.entries.push_back(model);
            block.mesh = mesh->getModelMesh()->toMesh();
            block.mesh->m_name.clear();
            block.errorFlag = mesh->errorFlag().value;
            m_meshBlocks.push_back(std::move(block));
        } else if (const auto slc = std::dynamic_pointer_cast<SlcModel>(model)) {
            if (!slc->data() || !slc->data()->data())
                continue;
            const auto& data = slc->data()->data();
            // The map stores positions, not pointers, because m_slcBlocks moves its elements as it
            // grows.
            const auto [it, added] = slcBlock.emplace(data.get(), m_slcBlocks.size());
            if (added) {
                m_slcBlocks.emplace_back();
                m_slcBlocks.back().slc = data;
            }
            m_slcBlocks[it->second].entries.push_back(model);
        }
    }
}

// Feeds m_total, the base of the progress figures; no offset in the file is taken from it. The
// sums follow the write methods below, so a new field there has to be added here too.
std::uint64_t PrmParser::calcWriteSize() const
{
    std::uint64_t total = kHeaderSize;
    for (const auto& group : m_groups)
        total += group->name().size() + 8;
    auto entries = [](const Block& block) {
        // The 8 bytes are the block's kind and entry count. A mesh block with one entry "cube", 8
        // vertices and 36 indices comes to 80 + 8 + 4 here and 96 + 144 + 16 below, together 348.
        std::uint64_t size = kEntryFixed * block.entries.size() + 8;
        for (const auto& model : block.entries)
            size += model->name().size();
        return size;
    };
    for (const Block& block : m_meshBlocks)
        total += entries(block) + block.mesh->m_name.size() + 12 * block.mesh->m_vertices.size() +
                 4 * block.mesh->m_indices.size() + 16;
    for (const Block& block : m_slcBlocks) {
        // Here the 16 bytes are the lowest height, the thickness, the layer count and the length
        // of the file name.
        total += entries(block) + block.slc->fileName.size() + 16;
        for (const auto& layer : block.slc->layers) {
            total += 4;
            for (const auto& contour : layer)
                total += 4 + 8 * contour.size();
        }
    }
    return total;
}

std::uint64_t PrmParser::writePreview(ByteWriter& out, const std::string& preview)
{
    out.bytes(preview);
    return preview.size();
}

std::uint64_t PrmParser::writeGroupInfo(ByteWriter& out)
{
    const std::uint64_t start = out.position();
    for (const auto& group : m_groups) {
        // A negative sequence number survives the way through the unsigned type: -1 is stored as
        // 0xFFFFFFFF and cast back to int on loading.
        out.put(static_cast<std::uint32_t>(group->sequence()));
        out.put(static_cast<std::uint32_t>(group->name().size()));
        out.bytes(group->name());
    }
    return out.position() - start;
}

// Writes the part common to both kinds of block. It relies on modelGroups having run over the same
// models, since `at` throws for a group that is not in the index.
std::uint64_t PrmParser::writeModelEntries(ByteWriter& out, const Block& block)
{
    const std::uint64_t start = out.position();
    out.put(static_cast<std::uint32_t>(block.mesh ? 0 : 1));
    out.put(static_cast<std::uint32_t>(block.entries.size()));
    for (const auto& model : block.entries) {
        const auto group = model->modelGroup();
        const std::string name = model->name();
        out.put(static_cast<std::uint32_t>(model->sequence()));
        out.put(static_cast<std::uint32_t>(model->colorType()));
        out.put(group ? m_groupIndex.at(group.get()) : std::int32_t{-1});
        out.put(static_cast<std::uint32_t>(name.size()));
        out.bytes(name);
        // Stores the whole placement as one matrix; the split between initial and later
        // transformation is not kept.
        out.put(model->fullTransformedMatrix());
    }
    report(out.position());
    return out.position() - start;
}

// The counts and the error flag go out before writeMeshData because the loader needs them before
// it calls readMeshData. The same holds for the layer count and readSlcData. The number of blocks
// written must equal the sum that savePrm put in the header.
std::uint64_t PrmParser::writeModelInfo(ByteWriter& out)
{
    const std::uint64_t start = out.position();
    for (const Block& block : m_meshBlocks) {
        writeModelEntries(out, block);
        out.put(static_cast<std::uint32_t>(block.mesh->m_vertices.size()));
        out.put(static_cast<std::uint32_t>(block.mesh->m_indices.size()));
        out.put(block.errorFlag);
        writeMeshData(out, *block.mesh);
    }
    for (const Block& block : m_slcBlocks) {
        writeModelEntries(out, block);
        out.put(block.slc->minZ);
        out.put(block.slc->thickness);
        out.put(static_cast<std::uint32_t>(block.slc->layers.size()));
        writeSlcData(out, *block.slc);
    }
    return out.position() - start;
}

std::uint64_t PrmParser::writeMeshData(ByteWriter& out, const bramesh::Mesh& mesh)
{
    const std::uint64_t start = out.position();
    out.put(static_cast<std::uint32_t>(mesh.m_name.size()));
    out.bytes(mesh.m_name);
    // Vertices and indices go out without counts of their own, so they must match the two numbers
    // written just before the call.
    for (std::size_t done = 0; done < mesh.m_vertices.size(); done += kPiece) {
        out.array(mesh.m_vertices.data() + done, std::min(kPiece, mesh.m_vertices.size() - done));
        report(out.position());
    }
    for (std::size_t done = 0; done < mesh.m_indices.size(); done += kPiece) {
        out.array(mesh.m_indices.data() + done, std::min(kPiece, mesh.m_indices.size() - done));
        report(out.position());
    }
    return out.position() - start;
}

// Contour and point counts stand directly before what they count, so empty layers and contours are
// kept as a 0 and the layer numbering does not shift.
std::uint64_t PrmParser::writeSlcData(ByteWriter& out, const bramesh::slc_data_t& data)
{
    const std::uint64_t start = out.position();
    out.put(static_cast<std::uint32_t>(data.fileName.size()));
    out.bytes(data.fileName);
    for (const auto& layer : data.layers) {
        out.put(static_cast<std::uint32_t>(layer.size()));
        for (const auto& contour : layer) {
            out.put(static_cast<std::uint32_t>(contour.size()));
            out.array(contour);
            report(out.position());
        }
    }
    return out.position() - start;
}

} // namespace graph
