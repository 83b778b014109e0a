// Reading project files: one reader per version over the same sections.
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
#include <graph/RgbaConvert.h>
#include <graph/Singleton.h>
#include <graph/SlcModel.h>
#include <graph/Tray.h>

#include <bramesh/SlcParser.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <stdexcept>

namespace graph {

using model::ByteReader;

namespace {

// The text goes further than the log: openProject catches the exception and passes what() on as
// the reason shown to the user.
[[noreturn]] void fail(const char* text) { throw std::runtime_error(text); }

Color colorFromWord(std::uint32_t word)
{
    Color color(0.0f, 0.0f, 0.0f, 1.0f);
    color.setAsRGBA(word);
    return color;
}

// Throws `text` unless every index is below `limit`.
void checkIndices(const std::vector<std::uint32_t>& indices, std::size_t limit, const char* text)
{
    // An empty list passes for any limit, while a limit of 0 rejects every non-empty list, so
    // indices into an array the mesh does not have are caught too.
    if (std::any_of(indices.begin(), indices.end(), [limit](std::uint32_t i) { return i >= limit; }))
        fail(text);
}

// Progress at a fraction of [first, last], as the reader's ranges count it;
// a fraction outside [0, 1] (none that a sound file gives) counts as the end.
int within(float first, float last, float fraction)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, also
    // becomes 1.
    if (!(fraction >= 0.0f && fraction <= 1.0f))
        fraction = 1.0f;
    // The fraction's share is cut to whole percent: the range 10 to 36 at 0.5 gives 10 + 13 = 23.
    return static_cast<int>(first + static_cast<float>(static_cast<int>(fraction * (last - first))));
}

void requireFinite(bool finite, const char* text)
{
    if (!finite)
        fail(text);
}

} // namespace

std::uint32_t ProjectManagerImpl::parseVersion(const ProjectHeader& header)
{
    const std::string_view text(header.text, strnlen(header.text, sizeof header.text));
    // The space at the end of each prefix is part of the match. Without it "1.0.1" would also
    // accept a header that says 1.0.10. Zero is kept for an unknown header, so no known version
    // may use it.
    static const std::pair<const char*, std::uint32_t> known[] = {{"#Tessaro 1.0.0 ", kVersion100},
                                                                  {"#Tessaro 1.0.1 ", kVersion101},
                                                                  {"#Tessaro 1.0.2 ", kVersion102},
                                                                  {"#Tessaro 1.0.3 ", kVersion103}};
    for (const auto& [prefix, number] : known)
        if (text.substr(0, std::strlen(prefix)) == prefix)
            return number;
    return 0;
}

void ProjectManagerImpl::parseProject_100(ByteReader& in, ReadState& state)
{
    // The sections are read in order of dependence, not of place in the file: materials refer to
    // images, meshes to materials, and model records to trays, groups and data entries. The
    // percent ranges must join up: without stages parseSections ends at 10, where the model data
    // starts.
    parseSections(in, state, false);
    parseModelData(in, state, 10, 90);
    parseModelInfo(in, state, 90, 100);
}

void ProjectManagerImpl::parseProject_101(ByteReader& in, ReadState& state)
{
    parseSections(in, state, false);
    parseModelData(in, state, 10, 90);
    parseModelInfo_101(in, state, 90, 100);
}

void ProjectManagerImpl::parseProject_102(ByteReader& in, ReadState& state)
{
    parseSections(in, state, true);
    // Starts at 32 because parseSections with stages has already reported up to there.
    parseModelData(in, state, 32, 90);
    parseModelInfo_102(in, state, 90, 100);
}

void ProjectManagerImpl::parseProject_103(ByteReader& in, ReadState& state)
{
    parseSections(in, state, true);
    parseModelData(in, state, 32, 90);
    // Version 1.0.3 keeps the model record layout of 1.0.2; among the sections read here, its
    // trays differ, by a sequence number.
    parseModelInfo_102(in, state, 90, 100);
    parseTrailerBlocks(in, state);
}

// Trays, groups, images and materials; `withStages` reports after each
// (1.0.2 on), else once after the materials.
void ProjectManagerImpl::parseSections(ByteReader& in, ReadState& state, bool withStages)
{
    if (state.version == kVersion103)
        parseTrays_103(in, state);
    else
        parseTrays(in, state);
    // An index out of range falls back to the first tray. That tray exists, because parseTrays
    // fails on an empty list.
    const std::size_t current = state.header.currentTray < state.trays.size() ? state.header.currentTray : 0;
    state.trays[current]->setCurrent(true);
    if (withStages)
        report(10);
    parseModelGroup(in, state);
    if (withStages)
        report(12);
    parseModelMaterialImage(in, state);
    if (withStages)
        report(24);
    parseModelMaterial(in, state);
    report(withStages ? 32 : 10);
}

// Reads each fixed record with its name right behind it, then the next record. Like the other
// section readers it returns the number of bytes it went through.
std::uint64_t ProjectManagerImpl::parseTrays(ByteReader& in, ReadState& state)
{
    in.seek(state.header.trayPosition);
    const std::uint64_t start = in.position();
    const bool withSequence = state.version == kVersion103;
    // The fixed part is 4 bytes of name length and 8 of position, 12 in all, plus 4 for the
    // sequence number in 1.0.3. Names come on top, so this is the least the section can take.
    in.require(state.header.trayCount, withSequence ? 16 : 12);
    for (std::uint32_t i = 0; i < state.header.trayCount; ++i) {
        const auto length = in.get<std::uint32_t>();
        in.get<std::uint64_t>(); // the name follows the record wherever this says
        const std::int32_t sequence = withSequence ? in.get<std::int32_t>() : 0;
        auto tray = std::make_shared<Tray>(in.string(length));
        if (withSequence)
            tray->setSequence(sequence);
        // Cleared on every tray, so that parseSections marks exactly one as current.
        tray->setCurrent(false);
        state.trays.push_back(std::move(tray));
    }
    if (state.trays.empty())
        fail("invalid tray");
    return in.position() - start;
}

// Needs no code of its own, because parseTrays looks at state.version to decide on the sequence
// field.
std::uint64_t ProjectManagerImpl::parseTrays_103(ByteReader& in, ReadState& state) { return parseTrays(in, state); }

// Works in three passes: read all groups, check the parent chains, then link. A group may name a
// parent that comes later in the file, so no link can be made while reading, and none is made
// before the chains are known to end.
std::uint64_t ProjectManagerImpl::parseModelGroup(ByteReader& in, ReadState& state)
{
    const std::uint32_t count = state.header.groupCount;
    if (count == 0)
        return 0;
    in.seek(state.header.groupPosition);
    const std::uint64_t start = in.position();
    // The fixed part is four 4-byte fields and one 8-byte position, 24 bytes, with the name
    // following.
    in.require(count, 24);
    std::vector<std::int32_t> parents;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto assembled = in.get<std::uint32_t>();
        const auto parent = in.get<std::int32_t>();
        const auto sequence = in.get<std::int32_t>();
        const auto length = in.get<std::uint32_t>();
        in.get<std::uint64_t>();
        auto group = std::make_shared<ModelGroup>(in.string(length), sequence);
        group->assembledGroup = assembled == 1;
        // A parent of -1 means a top-level group; other negative values are refused. The cast
        // matters: compared directly with the unsigned count, -1 would turn into 4294967295 and
        // every top-level group would fail.
        if (parent < -1 || parent >= static_cast<std::int64_t>(count))
            fail("invalid parent group id");
        parents.push_back(parent);
        state.groups.push_back(std::move(group));
    }
    // A parent chain longer than the group count has come round again.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t at = parents[i];
        // With parents {1, 0}, starting from group 0, the walk visits 1, 0 and 1 again, and fails
        // when steps reaches the count of 2. An honest chain of 3 groups takes at most 2 steps
        // before it meets -1. A group that is its own parent is caught the same way.
        for (std::uint32_t steps = 0; at >= 0; ++steps, at = parents[static_cast<std::size_t>(at)])
            if (steps >= count)
                fail("invalid parent group id");
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (parents[i] < 0)
            continue;
        const auto& parent = state.groups[static_cast<std::size_t>(parents[i])];
        state.groups[i]->parent = parent;
        parent->childGroups.push_back(state.groups[i]);
    }
    return in.position() - start;
}

// Decodes the pictures one after another and starts the print effect of each as a task, so effects
// can be worked out while the rest of the file is read. images and printEffects grow together and
// must keep the same indices.
std::uint64_t ProjectManagerImpl::parseModelMaterialImage(ByteReader& in, ReadState& state)
{
    const std::uint32_t count = state.header.imageCount;
    if (count == 0)
        return 0;
    in.seek(state.header.imagePosition);
    const std::uint64_t start = in.position();
    in.require(count, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto size = in.get<std::uint32_t>();
        if (size == 0) {
            std::printf("invliad image size\n");
            fail("invalid image size");
        }
        const std::string_view bytes = in.bytes(size);
        // fromRawData does not copy: the array points straight into the reader's bytes, which must
        // stay in place until the picture is decoded below.
        QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size is known from the image's header: a picture too large
        // to be a texture is refused before its pixels are decoded.
        const QSize dimensions = reader.size();
        // An invalid size is also what Qt gives for a format that cannot tell its size without
        // decoding, so such pictures are refused as well.
        if (!dimensions.isValid() || dimensions.width() > Material::kMaxTextureSide ||
            dimensions.height() > Material::kMaxTextureSide)
            fail("invalid image size");
        auto image = std::make_shared<QImage>();
        if (!reader.read(image.get()) || image->isNull())
            fail("invalid image data");
        // Has to be done before the task starts, since the task may read the image on another
        // thread.
        if (image->format() != QImage::Format_RGBA8888)
            *image = image->convertToFormat(QImage::Format_RGBA8888);
        // With both policies allowed, the library may put the work off until get() is called in
        // openProject. The lambda holds its own shared pointer, so the image lives as long as the
        // task needs it.
        state.printEffects.push_back(std::async(std::launch::async | std::launch::deferred,
                                                [image] { return Material::printEffectOf(*image); }));
        state.images.push_back(std::move(image));
    }
    return in.position() - start;
}

std::uint64_t ProjectManagerImpl::parseModelMaterial(ByteReader& in, ReadState& state)
{
    const std::uint32_t count = state.header.materialCount;
    if (count == 0)
        return 0;
    in.seek(state.header.materialPosition);
    const std::uint64_t start = in.position();
    // Four 4-byte fields make 16 bytes; a material has no name behind it.
    in.require(count, 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto word = in.get<std::uint32_t>();
        const auto image = in.get<std::int32_t>();
        const auto wrapU = in.get<std::uint32_t>();
        const auto wrapV = in.get<std::uint32_t>();
        auto material = std::make_shared<Material>();
        // A word of 0 leaves the material's default colour in place.
        if (word != 0)
            material->setColor(colorFromWord(word));
        if (image >= 0) {
            if (static_cast<std::size_t>(image) >= state.images.size()) {
                std::printf("Invalid texture image index\n");
                fail("Invalid texture image index");
            }
            // The picture is set without its effect, which may still be in work. The pair recorded
            // below lets openProject set the texture again with the effect once it is ready. A
            // negative index means no texture.
            material->setTexture(state.images[static_cast<std::size_t>(image)], nullptr);
            state.awaitingEffect.emplace_back(material, static_cast<std::size_t>(image));
        }
        // Checked before the casts, so that no number beyond ClampToEdge becomes a WrapType.
        if (wrapU > Material::ClampToEdge || wrapV > Material::ClampToEdge)
            fail("invalid wrap type");
        material->setWrapType(static_cast<Material::WrapType>(wrapU), static_cast<Material::WrapType>(wrapV));
        state.materials.push_back(std::move(material));
    }
    return in.position() - start;
}

// Reads the meshes and slice data that model records refer to by entry number. first and last are
// the percent range for the whole section, and each entry gets an equal share of it whatever its
// size.
std::uint64_t ProjectManagerImpl::parseModelData(ByteReader& in, ReadState& state, int first, int last)
{
    const std::uint32_t count = state.header.dataCount;
    in.seek(state.header.dataPosition);
    // Set here as well, so that it also holds a position when there are no entries.
    state.dataEnd = in.position();
    if (count == 0)
        return 0;
    const std::uint64_t start = in.position();
    in.require(count, 4);
    for (std::uint32_t k = 0; k < count; ++k) {
        // With the range 10 to 90 and 3 entries, the shares are 10 to 36, 36 to 63 and 63 to 90.
        // The end of one share uses the same formula as the start of the next, so progress has no
        // gaps and does not go back.
        const float a = static_cast<float>(first) + static_cast<float>(static_cast<int>(
                                                        static_cast<float>(k) / static_cast<float>(count) * static_cast<float>(last - first)));
        const float b = static_cast<float>(first) + static_cast<float>(static_cast<int>(
                                                        static_cast<float>(k + 1) / static_cast<float>(count) * static_cast<float>(last - first)));
        const auto type = in.get<std::uint32_t>();
        if (type == 0) {
            // The entry is added before parsing, when the list size is still the index the new
            // mesh will get. Mesh, slice, mesh gives {0,0}, {1,0}, {0,1}.
            state.entries.push_back({0, state.meshes.size()});
            parseMesh(in, state, a, b);
        } else if (type == 1) {
            state.entries.push_back({1, state.slcs.size()});
            parseSlc(in, state, a, b);
        } else {
            fail("invliad model data type");
        }
    }
    state.dataEnd = in.position();
    return in.position() - start;
}

// The counts come first, then the name and the arrays in the fixed order of the reads below; the
// 8-byte positions between the counts are read only to step over them. The material section must
// have been read before, since sub-meshes look up state.materials.
std::uint64_t ProjectManagerImpl::parseMesh(ByteReader& in, ReadState& state, float first, float last)
{
    const std::uint64_t start = in.position();
    const auto nameLength = in.get<std::uint32_t>();
    in.get<std::uint64_t>();
    const auto vertexCount = in.get<std::uint32_t>();
    in.get<std::uint64_t>();
    const auto normalCount = in.get<std::uint32_t>();
    in.get<std::uint64_t>();
    const auto colorCount = in.get<std::uint32_t>();
    in.get<std::uint64_t>();
    const auto coordCount = in.get<std::uint32_t>();
    in.get<std::uint64_t>();
    const auto subMeshCount = in.get<std::uint32_t>();
    in.get<std::uint64_t>();

    auto mesh = std::make_shared<RenderMesh>(in.string(nameLength));
    in.array(mesh->vertices(), vertexCount);
    requireFinite(model::finiteFloats(mesh->vertices()), "invalid vertex coordinate");
    in.array(mesh->normals(), normalCount);
    in.array(mesh->colors(), colorCount);
    in.array(mesh->coords(), coordCount);
    // A failed conversion is only printed and loading goes on.
    if (!mesh->colors().empty() &&
        !Singleton<RgbaConvert>::getInstance()->convertFromColorArray(mesh->colors(), mesh->simulationColors()))
        std::printf("ProjectManagerImpl::parseMesh convertFromColorArray fail\n");
    // A sub-mesh record holds four 4-byte fields and five 8-byte positions, 56 bytes, before its
    // index arrays.
    in.require(subMeshCount, 56);
    // One part more than there are sub-meshes, because the shared arrays above count as the first.
    // With 3 sub-meshes the step is 0.25, and the loop reports 0.5, 0.75 and 1.
    const float step = static_cast<float>(1.0 / (static_cast<double>(subMeshCount) + 1.0));
    report(within(first, last, step));

    // The level plane needs the positions and facets only: it starts once the
    // last sub-mesh's facets are in and runs while the rest of the mesh
    // (texture corners, colour indices, edges) is read. Until then the
    // facet lists may still move; afterwards this thread writes only other
    // fields. On a failure the future's end waits for it.
    std::future<void> level;
    const auto startLevel = [&level, &mesh] {
        if (!level.valid())
            level = std::async(std::launch::async | std::launch::deferred,
                               [mesh] { PublicFunc::calcMeshLevelPlane(mesh); });
    };
    for (std::uint32_t s = 0; s < subMeshCount; ++s) {
        const auto materialIndex = in.get<std::int32_t>();
        const auto n = in.get<std::uint32_t>();
        const auto colorMode = in.get<std::uint32_t>();
        const auto facetPosition = in.get<std::uint64_t>();
        const auto normalPosition = in.get<std::uint64_t>();
        const auto colorPosition = in.get<std::uint64_t>();
        const auto coordPosition = in.get<std::uint64_t>();
        const auto edgeCount = in.get<std::uint32_t>();
        in.get<std::uint64_t>();
        // Created even when there are no facets, so sub-meshes keep their number and order from
        // the file. For an empty one nothing more is read: its edge count and material are passed
        // over.
        auto sub = mesh->createSubMesh();
        if (n != 0) {
            if (n % 3 != 0)
                fail("invalid facet index count");
            if (colorMode > static_cast<std::uint32_t>(ColorMode::Texture))
                fail("invalid colour mode");
            sub->setColorMode(static_cast<ColorMode>(colorMode));
            in.array(sub->facets(), n);
            // Checked before startLevel can run, so the level plane works only with facets that
            // point at existing vertices.
            checkIndices(sub->facets(), vertexCount, "invalid facet index");
            if (s + 1 == subMeshCount)
                startLevel();
            // The positions serve only to tell which arrays are present: one is there if its
            // position lies beyond that of the array before it. With facets at 1000, normals at
            // 2200, colours at 2200 and coordinates at 3400, normals and coordinates are read and
            // colours are not.
            if (normalPosition > facetPosition) {
                in.array(sub->normalIndices(), n);
                checkIndices(sub->normalIndices(), normalCount, "invalid normal index");
            }
            if (colorPosition > normalPosition) {
                in.array(sub->colorIndices(), n);
                checkIndices(sub->colorIndices(), colorCount, "invalid colour index");
            }
            if (coordPosition > colorPosition) {
                in.array(sub->coordsIndices(), n);
                checkIndices(sub->coordsIndices(), coordCount, "invalid texture coordinate index");
            }
            if (edgeCount != 0) {
                in.array(sub->edges(), edgeCount);
                checkIndices(sub->edges(), vertexCount, "invalid edge index");
            }
            // Unlike the indices above, a material index out of range is no error; the sub-mesh
            // then gets no material here.
            if (materialIndex >= 0 && static_cast<std::size_t>(materialIndex) < state.materials.size())
                sub->setMaterial(state.materials[static_cast<std::size_t>(materialIndex)]);
        }
        report(within(first, last, step * static_cast<float>(s + 2)));
    }
    // The level plane and the vertex normals read the same arrays and write
    // apart: on a large mesh each takes a good part of the open.
    startLevel();
    mesh->updateBoundingBox();
    mesh->generateVertexNormal();
    // Must come before the mesh is handed on, as the task may still be writing to it. It also
    // rethrows an exception from the task, so a failed calculation fails the load.
    level.get();
    state.meshes.push_back(std::move(mesh));
    return in.position() - start;
}

std::uint64_t ProjectManagerImpl::parseSlc(ByteReader& in, ReadState& state, float first, float last)
{
    const std::uint64_t start = in.position();
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->minZ = in.get<float>();
    data->thickness = in.get<float>();
    // Both values are held to the same limit as contour coordinates, besides having to be finite.
    requireFinite(model::finiteFloats(&data->minZ, 1, bramesh::kMaxContourMm) &&
                      model::finiteFloats(&data->thickness, 1, bramesh::kMaxContourMm),
                  "invalid layer height");
    const auto nameLength = in.get<std::uint32_t>();
    in.get<std::uint64_t>();
    const auto layers = in.get<std::uint32_t>();
    in.get<std::uint64_t>();
    data->fileName = in.string(nameLength);
    // Each layer takes at least the 4 bytes of its contour count. The check comes before the
    // resize, which would otherwise allocate for whatever count the file claims. The contours
    // below are handled alike.
    in.require(layers, 4);
    data->layers.resize(layers);
    for (std::uint32_t k = 0; k < layers; ++k) {
        const auto contours = in.get<std::uint32_t>();
        in.require(contours, 4);
        auto& layer = data->layers[k];
        layer.resize(contours);
        for (auto& contour : layer) {
            // Each contour is stored as its length followed by its data; the length is read while
            // the arguments are evaluated, so before the array.
            in.array(contour, in.get<std::uint32_t>());
            requireFinite(bramesh::isSaneContour(contour), "invalid contour point");
        }
        // Counts the layers before this one: 4 layers over 10 to 36 report 10, 16, 23 and 29.
        report(within(first, last, static_cast<float>(k) / static_cast<float>(layers)));
    }
    state.slcs.push_back(std::move(data));
    return in.position() - start;
}

std::uint64_t ProjectManagerImpl::parseModelInfo(ByteReader& in, ReadState& state, int first, int last)
{
    return parseModelRecords(in, state, kVersion100, first, last);
}

std::uint64_t ProjectManagerImpl::parseModelInfo_101(ByteReader& in, ReadState& state, int first, int last)
{
    return parseModelRecords(in, state, kVersion101, first, last);
}

std::uint64_t ProjectManagerImpl::parseModelInfo_102(ByteReader& in, ReadState& state, int first, int last)
{
    return parseModelRecords(in, state, kVersion102, first, last);
}

// Builds the models from their records, given the layout rather than the file's version, since
// 1.0.3 files use the 1.0.2 layout. A record is read and checked in full before its model is made,
// so groups are not linked to a model from a bad record. Trays, groups and data entries must
// already be in state.
std::uint64_t ProjectManagerImpl::parseModelRecords(ByteReader& in, ReadState& state, std::uint32_t layout,
                                                     int first, int last)
{
    const std::uint32_t count = state.header.modelCount;
    if (count == 0)
        return 0;
    in.seek(state.header.modelPosition);
    const std::uint64_t start = in.position();
    // Twelve 4-byte fields, one 8-byte position and two 64-byte matrices make 184. The highlight
    // pair adds 8 for 192, and the texture override 4 more for 196.
    const std::uint64_t recordSize = layout == kVersion100 ? 184 : layout == kVersion101 ? 192 : 196;
    in.require(count, recordSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto dataIndex = in.get<std::uint32_t>();
        const auto sequence = in.get<std::int32_t>();
        const auto nameLength = in.get<std::uint32_t>();
        in.get<std::uint64_t>();
        const auto kind = in.get<std::uint32_t>();
        const auto word = in.get<std::uint32_t>();
        const auto colorMode = in.get<std::uint32_t>();
        // Sits in the middle of the record, so reading it for an older layout would shift every
        // field after it.
        const std::uint32_t overrideTex = layout >= kVersion102 ? in.get<std::uint32_t>() : 0;
        const auto colorIndex = in.get<std::uint32_t>();
        const auto background = in.get<std::uint32_t>();
        const auto infill = in.get<std::uint32_t>();
        const auto assembled = in.get<std::uint32_t>();
        const auto groupIndex = in.get<std::int32_t>();
        const auto trayIndex = in.get<std::int32_t>();
        const auto fullMatrix = in.get<bramesh::Matrix4>();
        const auto originalMatrix = in.get<bramesh::Matrix4>();
        std::uint32_t highlight = 0;
        float highlightValue = 0.0f;
        if (layout >= kVersion101) {
            highlight = in.get<std::uint32_t>();
            highlightValue = in.get<float>();
        }
        const std::string name = in.string(nameLength);

        requireFinite(model::finiteFloats(&fullMatrix, 1) && model::finiteFloats(&originalMatrix, 1),
                      "invalid model matrix");
        if (dataIndex >= state.entries.size())
            fail("invalid model id");
        if (kind > 2)
            fail("invlaid model type");
        // number counts within the entry's own kind, not over all entries. With entries {0,0},
        // {1,0}, {0,1}, dataIndex 2 leads to meshes[1].
        const auto [type, number] = state.entries[dataIndex];
        // The kind must name an entry of its own type.
        if (kind == 1 && type != 1)
            fail("invalid slc id");
        if (kind != 1 && type != 0)
            fail("invalid mesh id");
        // Any negative index means no group, and likewise for the tray below.
        if (groupIndex >= 0 && static_cast<std::size_t>(groupIndex) >= state.groups.size())
            fail("invalid group id");
        if (trayIndex >= 0 && static_cast<std::size_t>(trayIndex) >= state.trays.size())
            fail("invalid tray id");
        if (colorMode > static_cast<std::uint32_t>(ColorMode::Texture))
            fail("invalid colour mode");
        if (assembled > static_cast<std::uint32_t>(ModelAssembledAttr::Disassembled))
            fail("invalid assembled attribute");

        std::shared_ptr<Model> model;
        if (kind == 1) {
            auto slc = std::make_shared<SlcModel>();
            // Records with the same dataIndex are given the same slice data or mesh pointer, so
            // entries are not read again for each model.
            slc->setData(std::make_shared<RenderSlcData>(state.slcs[number]));
            model = slc;
        } else {
            model = std::make_shared<MeshModel>(state.meshes[number]);
        }
        model->setSourceKind(static_cast<int>(kind));
        model->setSequence(sequence);
        model->setName(name);
        // Only a stored 1 switches the highlight on. For the older layout the setter is not
        // called, so the model keeps its default.
        if (layout >= kVersion101)
            model->setHighlightWrap(highlight == 1, highlightValue);
        model->setColor(colorFromWord(word), colorIndex);
        model->setColorMode(static_cast<ColorMode>(colorMode), false);
        if (layout >= kVersion102)
            model->setOverrideTex(overrideTex != 0);
        model->setBackgroundColorIndex(background);
        model->setInfillColorIndex(infill);
        model->setModelAssembled(static_cast<ModelAssembledAttr>(assembled));
        if (groupIndex >= 0) {
            // The link is made from both ends: the model gets its group, and the group lists the
            // model as a child.
            const auto& group = state.groups[static_cast<std::size_t>(groupIndex)];
            model->setModelGroup(group);
            group->childModels.push_back(model);
        }
        if (trayIndex >= 0)
            model->setTray(state.trays[static_cast<std::size_t>(trayIndex)]);
        model->setInitMatrix(fullMatrix);
        model->setOriginalMatrix(originalMatrix);
        state.models.push_back(std::move(model));
        // Uses the number of models before this one: 4 models over 90 to 100 report 90, 92, 95 and
        // 97. The final 100 comes from openProject.
        report(first + static_cast<int>(static_cast<float>(i) / static_cast<float>(count) *
                                         static_cast<float>(last - first)));
    }
    return in.position() - start;
}

} // namespace graph
