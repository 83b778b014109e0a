// Writing project files (version 1.0.3): the tables are gathered first, so
// every section's position is known before the header is written.
#include <graph_model/ProjectManagerImpl.h>
#include "ProjectState.h"

#include "BinaryIo.h"

#include <graph/Material.h>
#include <graph/MeshModel.h>
#include <graph/ModelGroup.h>
#include <graph/PublicFunc.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSlcData.h>
#include <graph/RenderSubMesh.h>
#include <graph/SlcModel.h>
#include <graph/Tray.h>

#include <bramesh/SlcParser.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace graph {

using model::ByteWriter;

namespace {

// Fixed bytes per record, without the name that follows it. writeHeader sums these to place the
// sections, so they must match the put calls exactly: a tray is 4 + 8 + 4 = 16, a group 4 * 4 + 8
// = 24.
constexpr std::uint64_t kTrayRecord = 16;
constexpr std::uint64_t kGroupRecord = 24;
constexpr std::uint64_t kMaterialRecord = 16;
constexpr std::uint64_t kModelRecord = 196;
// Six pairs of a 4-byte count and an 8-byte position, 6 * 12 = 72.
constexpr std::uint64_t kMeshHeader = 72;
// Five 4-byte words and five 8-byte positions, 20 + 40 = 60 less the unused word: four words
// besides the positions give 16 + 40 = 56.
constexpr std::uint64_t kSubMeshRecord = 56;
constexpr std::uint64_t kSlcHeader = 32;

// Gives null for a model that is not a contour model or has no contours loaded. The result points
// into the model's own data, so it is usable only while the model keeps that data.
const std::shared_ptr<bramesh::slc_data_t>* contourData(const std::shared_ptr<Model>& model)
{
    const auto* slc = dynamic_cast<const SlcModel*>(model.get());
    if (!slc || !slc->data() || !slc->data()->data())
        return nullptr;
    return &slc->data()->data();
}

// The sub-meshes a mesh block stores: those with facets.
std::vector<const RenderSubMesh*> storedSubMeshes(const RenderMesh& mesh)
{
    std::vector<const RenderSubMesh*> out;
    for (const auto& sub : mesh.subMeshes())
        if (sub && !sub->facets().empty())
            out.push_back(sub.get());
    return out;
}

// Progress value for step k of n between first and last, with the fraction cut to a whole number:
// rangeAt(42, 100, 1, 4) is 42 + int(14.5) = 56. n must not be 0; the caller's loop does not run
// in that case.
float rangeAt(int first, int last, std::size_t k, std::size_t n)
{
    return static_cast<float>(first) +
           static_cast<float>(static_cast<int>(static_cast<float>(k) / static_cast<float>(n) *
                                               static_cast<float>(last - first)));
}

} // namespace

// A null image counts as success and leaves bytes untouched. A buffer that cannot be opened gives
// false, while a failed encoding throws.
bool ProjectManagerImpl::imageToBuffer(const QImage& image, QByteArray& bytes)
{
    if (image.isNull())
        return true;
    bytes.clear();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&buffer, "png", -1)) {
        // The text has to be copied before close(), which resets the device's error string.
        const std::string text = buffer.errorString().toLocal8Bit().toStdString();
        buffer.close();
        throw std::runtime_error(text.empty() ? std::string("failed to encode image") : text);
    }
    return true;
}

// Builds the geometry table. Models that share a mesh or contour set share one entry, keyed by its
// address: two models on mesh M and one on contours C give M number 0 and C number 1. The shared
// pointers kept in state.data hold those addresses valid during the save.
void ProjectManagerImpl::getModelData(SaveState& state)
{
    state.data.clear();
    state.dataIndex.clear();
    for (const auto& model : state.models) {
        SaveState::DataEntry entry;
        const void* key = nullptr;
        if (PublicFunc::isMeshModel(model)) {
            entry.mesh = std::static_pointer_cast<MeshModel>(model)->getModelMesh();
            key = entry.mesh.get();
        } else if (const auto* data = contourData(model)) {
            entry.contours = *data;
            key = entry.contours.get();
        }
        // Also covers a mesh model whose mesh is null. writeModelInfo looks up every model's
        // geometry and relies on it being there.
        if (!key)
            throw std::runtime_error("model without geometry");
        // The number is taken from the size before the push, so it equals the entry's position; a
        // key seen before adds nothing.
        if (state.dataIndex.emplace(key, static_cast<std::uint32_t>(state.data.size())).second)
            state.data.push_back(std::move(entry));
    }
}

// Collects the groups that models belong to directly, numbered by first appearance. A parent group
// gets no entry of its own through its children.
void ProjectManagerImpl::getModelGroup(SaveState& state)
{
    state.groups.clear();
    state.groupIndex.clear();
    for (const auto& model : state.models) {
        const auto group = model->modelGroup();
        if (group && state.groupIndex.emplace(group.get(), static_cast<std::int32_t>(state.groups.size())).second)
            state.groups.push_back(group);
    }
}

void ProjectManagerImpl::getModelMaterial(SaveState& state)
{
    state.materials.clear();
    state.materialIndex.clear();
    for (const auto& model : state.models) {
        if (!PublicFunc::isMeshModel(model))
            continue;
        // The mesh is used unchecked, so it must not be null; getModelData throws for such a
        // model.
        const auto& mesh = std::static_pointer_cast<MeshModel>(model)->getModelMesh();
        for (const auto& sub : mesh->subMeshes()) {
            // Sub-meshes without facets count here too, although writeMesh leaves them out. The
            // table can hold an unreferenced material but has one for each sub-mesh that is
            // written.
            const auto material = sub ? sub->material() : nullptr;
            if (material &&
                state.materialIndex.emplace(material.get(), static_cast<std::int32_t>(state.materials.size())).second)
                state.materials.push_back(material);
        }
    }
    state.images.clear();
    state.imageIndex.clear();
    // Runs over the finished material table, so a texture shared by several materials is encoded
    // once. Null textures get no number, which writeModelMaterial expects.
    for (const auto& material : state.materials) {
        const auto& texture = material->texture();
        if (!texture || texture->isNull() || state.imageIndex.count(texture.get()))
            continue;
        QByteArray png;
        imageToBuffer(*texture, png);
        state.imageIndex.emplace(texture.get(), static_cast<std::int32_t>(state.images.size()));
        state.images.push_back(std::move(png));
    }
}

// Works out every section position by adding up sizes, so all tables and the thumbnail must be
// final before this call. With H header bytes, a 100-byte thumbnail and two trays named with 5 and
// 7 bytes, trays start at H + 100 and groups at H + 100 + 32 + 12 = H + 144. The sections must
// then be written in this same order with nothing between them.
std::uint64_t ProjectManagerImpl::writeHeader(ByteWriter& out, SaveState& state)
{
    ProjectHeader header{};
    const std::string text = "#Tessaro 1.0.3 " + PublicFunc::getTimeString();
    // Text longer than the field is cut. Shorter text leaves zeros behind it, since the header was
    // value-initialised.
    std::memcpy(header.text, text.data(), std::min(text.size(), sizeof header.text));
    header.thumbnailSize = static_cast<std::uint32_t>(state.thumbnail.size());
    header.thumbnailPosition = sizeof(ProjectHeader);
    header.trayCount = static_cast<std::uint32_t>(state.trays.size());
    header.trayPosition = sizeof(ProjectHeader) + header.thumbnailSize;
    header.currentTray = static_cast<std::uint32_t>(state.currentTray);
    header.groupCount = static_cast<std::uint32_t>(state.groups.size());
    header.groupPosition = header.trayPosition + kTrayRecord * state.trays.size();
    for (const auto& tray : state.trays)
        header.groupPosition += tray->name().size();
    header.imageCount = static_cast<std::uint32_t>(state.images.size());
    header.imagePosition = header.groupPosition + kGroupRecord * state.groups.size();
    for (const auto& group : state.groups)
        header.imagePosition += group->name().size();
    header.materialCount = static_cast<std::uint32_t>(state.materials.size());
    header.materialPosition = header.imagePosition;
    // Each picture takes a 4-byte length and then its PNG bytes, as writeModelMaterialImage writes
    // them.
    for (const auto& png : state.images)
        header.materialPosition += 4 + static_cast<std::uint64_t>(png.size());
    header.modelCount = static_cast<std::uint32_t>(state.models.size());
    header.modelPosition = header.materialPosition + kMaterialRecord * state.materials.size();
    header.dataCount = static_cast<std::uint32_t>(state.data.size());
    header.dataPosition = header.modelPosition + kModelRecord * state.models.size();
    for (const auto& model : state.models)
        header.dataPosition += model->name().size();
    out.put(header);
    return sizeof header;
}

std::uint64_t ProjectManagerImpl::writeTrays(ByteWriter& out, const SaveState& state)
{
    const std::uint64_t start = out.position();
    for (const auto& tray : state.trays) {
        out.put(static_cast<std::uint32_t>(tray->name().size()));
        // The name's position in the file. Only the length is written so far, leaving 12 bytes of
        // the record: for one at 1000, position() is 1004 and the name starts at 1016. Adding a
        // field changes this 12 and kTrayRecord together.
        out.put(static_cast<std::uint64_t>(out.position() + 12));
        out.put(static_cast<std::int32_t>(tray->sequence()));
        out.bytes(tray->name());
    }
    return out.position() - start;
}

std::uint64_t ProjectManagerImpl::writeModelGroup(ByteWriter& out, const SaveState& state)
{
    const std::uint64_t start = out.position();
    for (const auto& group : state.groups) {
        // The index is complete by now, so a parent may stand later in the table than its child.
        // No parent, or one outside the table, becomes -1.
        const auto parent = group->parent ? state.groupIndex.find(group->parent.get()) : state.groupIndex.end();
        out.put(static_cast<std::uint32_t>(group->assembledGroup ? 1 : 0));
        out.put(parent == state.groupIndex.end() ? std::int32_t{-1} : parent->second);
        out.put(static_cast<std::int32_t>(group->sequence()));
        out.put(static_cast<std::uint32_t>(group->name().size()));
        // 16 of the 24 record bytes are out, so the name follows 8 bytes on, right after this
        // position.
        out.put(static_cast<std::uint64_t>(out.position() + 8));
        out.bytes(group->name());
    }
    return out.position() - start;
}

std::uint64_t ProjectManagerImpl::writeModelMaterialImage(ByteWriter& out, const SaveState& state)
{
    const std::uint64_t start = out.position();
    // Pictures carry no number in the file; their order is what material records refer to.
    for (const auto& png : state.images) {
        out.put(static_cast<std::uint32_t>(png.size()));
        out.bytes(png.constData(), static_cast<std::uint64_t>(png.size()));
    }
    return out.position() - start;
}

std::uint64_t ProjectManagerImpl::writeModelMaterial(ByteWriter& out, const SaveState& state)
{
    const std::uint64_t start = out.position();
    for (const auto& material : state.materials) {
        std::int32_t image = -1;
        // The same test as in getModelMaterial, so a usable texture has a number unless the tables
        // are out of date, and that throws instead of writing a wrong reference.
        if (const auto& texture = material->texture(); texture && !texture->isNull()) {
            const auto it = state.imageIndex.find(texture.get());
            if (it == state.imageIndex.end())
                throw std::runtime_error("Invalid material image index");
            image = it->second;
        }
        out.put(material->color().getAsRGBA());
        out.put(image);
        out.put(static_cast<std::uint32_t>(material->wrapTypeU()));
        out.put(static_cast<std::uint32_t>(material->wrapTypeV()));
    }
    return out.position() - start;
}

std::uint64_t ProjectManagerImpl::writeModelInfo(ByteWriter& out, const SaveState& state)
{
    const std::uint64_t start = out.position();
    const std::size_t count = state.models.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& model = state.models[i];
        const bool isMesh = PublicFunc::isMeshModel(model);
        // The key must be formed as in getModelData: the address of the mesh or of the contour
        // data. dataIndex.at throws if the geometry was not collected.
        const void* key = isMesh ? static_cast<const void*>(std::static_pointer_cast<MeshModel>(model)->getModelMesh().get())
                                 : static_cast<const void*>(contourData(model)->get());
        const auto group = model->modelGroup();
        std::int32_t tray = -1;
        if (const auto own = model->tray()) {
            const auto it = std::find(state.trays.begin(), state.trays.end(), own);
            // -1 means the model has no tray; a tray missing from the saved list falls back to
            // number 0.
            tray = it == state.trays.end() ? 0 : static_cast<std::int32_t>(it - state.trays.begin());
        }
        const std::string name = model->name();
        // Contour models are 1, mesh models with source kind 2 are 2, and other mesh models are 0.
        const std::uint32_t kind = !isMesh ? 1 : model->sourceKind() == 2 ? 2 : 0;
        out.put(state.dataIndex.at(key));
        out.put(static_cast<std::int32_t>(model->sequence()));
        out.put(static_cast<std::uint32_t>(name.size()));
        // 12 bytes of the record precede this field: for a record at 5000, position() is 5012 and
        // the name starts at 5012 + 196 - 12 = 5196.
        out.put(static_cast<std::uint64_t>(out.position() + kModelRecord - 12));
        out.put(kind);
        out.put(model->color().getAsRGBA());
        out.put(static_cast<std::uint32_t>(model->colorMode()));
        out.put(static_cast<std::uint32_t>(model->isOverrideTex() ? 1 : 0));
        out.put(model->colorIndex());
        out.put(model->backgroundColorIndex());
        out.put(model->infillColorIndex());
        out.put(static_cast<std::uint32_t>(model->assembledAttr()));
        out.put(group ? state.groupIndex.at(group.get()) : std::int32_t{-1});
        out.put(tray);
        out.put(model->fullTransformedMatrix());
        out.put(model->originalMatrix());
        out.put(static_cast<std::uint32_t>(model->isHighlightWrap() ? 1 : 0));
        out.put(model->highlightWrapValue());
        out.bytes(name);
        // Models cover 32 to 42 of the progress: the first of four reports 32 + int(2.5) = 34.
        report(32 + static_cast<int>(static_cast<float>(i + 1) / static_cast<float>(count) * 10.0f));
    }
    // Reached even with no models, and it is where writeModelData's range begins.
    report(42);
    return out.position() - start;
}

std::uint64_t ProjectManagerImpl::writeModelData(ByteWriter& out, const SaveState& state)
{
    const std::uint64_t start = out.position();
    const std::size_t count = state.data.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Each entry gets an equal slice of 42 to 100, and the next slice starts where this one
        // ends: two entries get 42 to 71 and 71 to 100.
        const float a = rangeAt(42, 100, k, count);
        const float b = rangeAt(42, 100, k + 1, count);
        const auto& entry = state.data[k];
        if (entry.mesh) {
            // The type word precedes the block and is not part of kMeshHeader or kSlcHeader, whose
            // positions count from behind it.
            out.put(std::uint32_t{0});
            writeMesh(out, state, *entry.mesh, a, b);
        } else {
            out.put(std::uint32_t{1});
            writeSlc(out, *entry.contours, a, b);
        }
    }
    return out.position() - start;
}

std::uint64_t ProjectManagerImpl::writeMesh(ByteWriter& out, const SaveState& state, const RenderMesh& mesh,
                                            float first, float last)
{
    const std::uint64_t start = out.position();
    const std::string name = mesh.name();
    const auto subs = storedSubMeshes(mesh);
    std::uint64_t at = start + kMeshHeader;
    // Writes a count and the array's position, then moves at past that array. The calls must keep
    // the order in which the arrays are written below. For a block at 1000 with a 4-byte name and
    // 10 vertices, the name is at 1072, vertices at 1076 and normals at 1196.
    auto field = [&](std::uint64_t count, std::uint64_t elementSize) {
        out.put(static_cast<std::uint32_t>(count));
        out.put(at);
        at += count * elementSize;
    };
    field(name.size(), 1);
    field(mesh.vertices().size(), 12);
    field(mesh.normals().size(), 12);
    field(mesh.colors().size(), 4);
    field(mesh.coords().size(), 8);
    // Nothing follows this field in the header, so its size of 0 is harmless; at is then the start
    // of the first sub-mesh record.
    field(subs.size(), 0);
    out.bytes(name);
    out.array(mesh.vertices());
    out.array(mesh.normals());
    out.array(mesh.colors());
    out.array(mesh.coords());
    // One share for the vertex arrays and one per sub-mesh: three sub-meshes give 0.25 after the
    // arrays and 4 * 0.25 = 1 after the last.
    const float step = 1.0f / static_cast<float>(subs.size() + 1);
    const auto progress = [&](float fraction) {
        report(static_cast<int>(first + static_cast<float>(static_cast<int>(fraction * (last - first)))));
    };
    progress(step);

    for (std::size_t s = 0; s < subs.size(); ++s) {
        const RenderSubMesh& sub = *subs[s];
        const std::size_t n = sub.facets().size();
        std::int32_t material = -1;
        if (const auto own = sub.material()) {
            const auto it = state.materialIndex.find(own.get());
            if (it == state.materialIndex.end()) {
                std::printf("Invalid material index\n");
                throw std::runtime_error("Invalid material index");
            }
            material = it->second;
        }
        // An index array is stored only if it has one element per facet element; any other size
        // counts as absent.
        const bool normals = sub.normalIndices().size() == n;
        const bool colors = sub.colorIndices().size() == n;
        const bool coords = sub.coordsIndices().size() == n;
        const std::uint64_t facetAt = out.position() + kSubMeshRecord;
        // Facets and indices are all counted as n elements of 4 bytes, so each present array lies
        // 4 * n after the one before it. An absent array repeats the previous position. With n =
        // 300, facets at 2000 and only colors present, normalAt is 2000, while colorAt, coordAt
        // and, without edges, edgeAt are 3200.
        const std::uint64_t normalAt = facetAt + (normals ? 4 * n : 0);
        const std::uint64_t colorAt = normalAt + (colors ? 4 * n : 0);
        const std::uint64_t coordAt = colorAt + (coords ? 4 * n : 0);
        const std::uint64_t edgeAt = coordAt + (sub.edges().empty() ? 0 : 4 * n);
        out.put(material);
        out.put(static_cast<std::uint32_t>(n));
        out.put(static_cast<std::uint32_t>(sub.colorMode()));
        out.put(facetAt);
        out.put(normalAt);
        out.put(colorAt);
        out.put(coordAt);
        out.put(static_cast<std::uint32_t>(sub.edges().size()));
        out.put(edgeAt);
        // The write order must follow the positions above: facets, normals, colors, coords, edges.
        out.array(sub.facets());
        if (normals)
            out.array(sub.normalIndices());
        if (colors) {
            out.array(sub.colorIndices());
            for (std::size_t i = 0; i < std::min<std::size_t>(10, n); ++i)
                std::printf("color index %d: %d\n", static_cast<int>(i), static_cast<int>(sub.colorIndices()[i]));
        }
        if (coords)
            out.array(sub.coordsIndices());
        out.array(sub.edges());
        progress(step * static_cast<float>(s + 2));
    }
    return out.position() - start;
}

std::uint64_t ProjectManagerImpl::writeSlc(ByteWriter& out, const bramesh::slc_data_t& data, float first,
                                           float last)
{
    const std::uint64_t start = out.position();
    out.put(data.minZ);
    out.put(data.thickness);
    out.put(static_cast<std::uint32_t>(data.fileName.size()));
    // Positions count from the block's start, so they hold whatever is already written: the name
    // follows the 32-byte header and the layers follow the name.
    out.put(start + kSlcHeader);
    out.put(static_cast<std::uint32_t>(data.layers.size()));
    out.put(start + kSlcHeader + data.fileName.size());
    out.bytes(data.fileName);
    const std::size_t layers = data.layers.size();
    for (std::size_t k = 0; k < layers; ++k) {
        // Layers have no position table. Each is a contour count, then per contour a point count
        // and its points, so a reader has to go through them in order.
        out.put(static_cast<std::uint32_t>(data.layers[k].size()));
        for (const auto& contour : data.layers[k]) {
            out.put(static_cast<std::uint32_t>(contour.size()));
            out.array(contour);
        }
        report(static_cast<int>(first + static_cast<float>(static_cast<int>(
                                            static_cast<float>(k) / static_cast<float>(layers) * (last - first)))));
    }
    return out.position() - start;
}

} // namespace graph
