/*
 * Prepares models for printing and writes the job file and its task file, or slices the models
 * into contours. savePrx() runs in a fixed order: cut assembly overlaps, order the parts, adjust
 * the settings, encode textures, number the geometries, then write. A Job carries the texture
 * indices and geometry ids from the preparing steps to the writing step. The assembly resolver is
 * shared by all parsers behind a mutex. Errors leave as exceptions, and progress goes to a
 * callback.
 */
#include "slice/PrxParser.h"

#include "PrxFileWriter.h"
#include "slice/PrxParam.h"
#include "slice/PrxTaskFile.h"

#include "graph/AssemblyGeometryCache.h"
#include "graph/Material.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"
#include "graph/PickInfo.h"
#include "graph/SliceData.h"
#include "graph/Slicer.h"

#include "bramesh/SlcParser.h"

#include "common/ConfigParser.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace graph {

static_assert(sizeof(bramesh::Vector3) == 12 && sizeof(bramesh::Vector2) == 8,
              "render mesh arrays are written as packed floats");

namespace {

// Guards s_resolver, which can be replaced while another thread prepares models.
std::mutex s_resolverMutex;
// Cuts the overlaps of assembly parts once the Booleans are installed;
// until then the parts are written as they stand.
std::map<std::shared_ptr<Model>, std::shared_ptr<RenderMesh>> resolveWhenAvailable(const ModelList& models)
{
    // The probe runs a union without any input, only to learn whether Booleans work. The empty map
    // returned otherwise tells prepareAssemblyModels() to keep every model unchanged.
    MeshBoolean probe;
    if (!probe.doBoolean(BooleanUnion))
        return {};
    return resolveAssemblyMeshes(models);
}

PrxParser::AssemblyResolver s_resolver = resolveWhenAvailable;

// The geometry object a stored model record is written from.
const void* geometryOf(const Model& model)
{
    if (const auto* mesh = dynamic_cast<const MeshModel*>(&model))
        return mesh->getModelMesh().get();
    if (const auto* slc = dynamic_cast<const SlcModel*>(&model))
        return slc->data() ? slc->data()->data().get() : nullptr;
    return nullptr;
}

std::int32_t fileWrap(Material::WrapType wrap)
{
    switch (wrap) {
    case Material::ClampToEdge:
        return 0;
    case Material::MirroredRepeat:
        return 2;
    default:
        return 1;
    }
}

bool isAssemblyPart(const Model& model)
{
    return model.modelGroup() && model.assembledAttr() == ModelAssembledAttr::Assembled;
}

bool isFullColorPart(const Model& model)
{
    return model.colorMode() != ColorMode::Uniform;
}

// A priority above 0 is explicit, and the smaller number wins: 1 beats 2, and 2 beats 0. When
// neither part has one, a part whose colour mode is not Uniform beats a Uniform one. Equal parts
// compare false both ways, as a sort needs.
bool assemblyPartHigherPriority(const Model& p, const Model& q)
{
    const int a = p.assemblyPartPriority();
    const int b = q.assemblyPartPriority();
    if (a > 0)
        return a < b || b <= 0;
    if (b > 0)
        return false;
    return isFullColorPart(p) && !isFullColorPart(q);
}

} // namespace

struct PrxParser::Job {
    prx::Sections sections;
    // Position of a material's image in sections.textures. The raw keys stay valid because
    // savePrx() holds the models until the file is written.
    std::map<const Material*, std::int32_t> textures;
    // Record number of each geometry, in order of first appearance.
    std::map<const void*, std::int32_t> ids;
};

PrxParser::PrxParser(ProcessCallback callback, void* user) : m_callback(callback), m_user(user) {}

PrxParser::~PrxParser() = default;

void PrxParser::setProcessCB(ProcessCallback callback, void* user)
{
    m_callback = callback;
    m_user = user;
}

// Applies to every parser. An empty resolver switches the step off; calls already running keep the
// copy they took.
void PrxParser::setAssemblyResolver(AssemblyResolver resolver)
{
    std::lock_guard lock(s_resolverMutex);
    s_resolver = std::move(resolver);
}

// The callback may throw to stop the job, as the estimate report does, so each report is a point
// where the work can end.
void PrxParser::report(int percent) const
{
    if (m_callback)
        m_callback(percent, m_user);
}

void PrxParser::throwExcept(const std::string& message)
{
    throw std::runtime_error(QString::fromStdString(message).toLocal8Bit().toStdString());
}

// Returns false only when the buffer cannot be opened; a failed encoding throws. A null image
// counts as success with empty bytes.
bool PrxParser::imageToBuffer(const QImage& image, QByteArray& bytes)
{
    bytes.clear();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    // A job without a picture keeps the section empty.
    if (image.isNull())
        return true;
    if (!image.save(&buffer, "PNG"))
        throwExcept(buffer.errorString().isEmpty() ? "PNG encoding failed" : buffer.errorString().toStdString());
    return true;
}

bool PrxParser::hasThinTintedShell(const ModelList& models)
{
    return std::any_of(models.begin(), models.end(),
                       [](const std::shared_ptr<Model>& m) { return m && m->infillColorIndex() == 7; });
}

// Changes param in place, so savePrx() passes its own copy. Without a model of infill index 7
// nothing is touched.
void PrxParser::configureTransparency(PrxParam& param, const ModelList& models)
{
    if (!hasThinTintedShell(models))
        return;
    auto& config = param.sliceConfig;
    // One index 7 model without the pure transparent effect is enough to turn transparency off for
    // the whole job. When all of them have the effect, the settings stay as they are.
    const bool opaqueShell = std::any_of(models.begin(), models.end(), [](const std::shared_ptr<Model>& m) {
        return m && m->infillColorIndex() == 7 && !m->isPureTransparentEffect();
    });
    if (opaqueShell) {
        config.transparent.enable = false;
        config.transparent.transparency = 0.0f;
        config.transparent.isInnerColor = false;
        config.transparent.isUniform = false;
    }
    // The coefficient is set to 0 only when dithering was off; a job that already dithers keeps
    // its own value.
    if (!config.dither.enable) {
        config.dither.enable = true;
        config.dither.ditherCoefficient = 0.0f;
    }
}

void PrxParser::getSliceData(const std::shared_ptr<bramesh::slc_data_t>& out, const PrxParam& param,
                             const ModelList& models, float layerThickness, bool keepContours)
{
    // Uses the same overlap cutting as savePrx().
    const ModelList prepared = prepareAssemblyModels(models);
    const float minZ = PublicFunc::getModelAABB(prepared).min.z;
    report(5);
    // No models: an unbounded box, and nothing to slice.
    if (!std::isfinite(minZ) || std::abs(minZ) > 1e5f)
        return;
    slice_data_t sliced;
    // Heights are passed as whole 1/10000 steps, so a minZ of 1.5 becomes 15000. The values 5 and
    // 80 match the progress reported before and after this call.
    PrxConsume(m_callback, m_user)
        .getSliceData(prepared, param, sliced, 5.0f, 80.0f, layerThickness, int(minZ * 10000.0f), keepContours);
    // A null out still runs the slicing and its progress but keeps no contours. Without layers,
    // out is left untouched.
    if (sliced.layers.empty() || !out)
        return;
    out->minZ = minZ;
    out->thickness = layerThickness;
    out->fileName = "slc";
    bramesh::Vector3 lo(FLOAT_MAX, FLOAT_MAX, FLOAT_MAX), hi(FLOAT_MIN, FLOAT_MIN, FLOAT_MIN);
    const std::size_t count = sliced.layers.size();
    for (std::size_t i = 0; i < count; ++i) {
        bramesh::SlcLayer contours;
        for (const auto& volume : sliced.layers[i].volumes) {
            // Only volumes of type 0, and within them only polygons whose first value is 0, add
            // contours.
            if (volume.type != 0)
                continue;
            for (const auto& part : volume.parts)
                for (std::size_t e = 0; e < part.polys.size(); ++e) {
                    if (part.polys[e].first != 0)
                        continue;
                    for (const auto& path : part.polys[e].second.paths) {
                        bramesh::SlcContour contour;
                        contour.reserve(path.size() + 1);
                        for (const auto& p : path) {
                            // Back from 1/10000 steps: 25000 becomes 2.5.
                            const bramesh::Vector2 v(float(p.X) / 10000.0f, float(p.Y) / 10000.0f);
                            lo.x = std::min(lo.x, v.x);
                            lo.y = std::min(lo.y, v.y);
                            hi.x = std::max(hi.x, v.x);
                            hi.y = std::max(hi.y, v.y);
                            contour.push_back(v);
                        }
                        // Repeating the first point closes the contour, so a path of 4 points
                        // gives 5; the reserve above allows for it.
                        if (!contour.empty())
                            contour.push_back(contour.front());
                        contours.push_back(std::move(contour));
                    }
                }
        }
        // Added even when no contour was found, so layer numbers still match the sliced layers.
        out->layers.push_back(std::move(contours));
        // Covers 80 to 90: after 5 of 10 layers it reports 85.
        report(80 + int(float(i + 1) * 100.0f / float(count) * 0.1f));
    }
    out->aabb = bramesh::AABB(lo, hi);
}

ModelList PrxParser::prepareAssemblyModels(const ModelList& models) const
{
    AssemblyResolver resolver;
    {
        // The lock covers only the copy. Cutting meshes can take long, and holding the mutex
        // during it would block setAssemblyResolver().
        std::lock_guard lock(s_resolverMutex);
        resolver = s_resolver;
    }
    if (!resolver)
        return models;
    const auto resolved = resolver(models);
    ModelList prepared;
    prepared.reserve(models.size());
    for (const auto& model : models) {
        // The map gives three outcomes. A model without an entry is kept as it is, an entry with a
        // mesh replaces it by a new MeshModel built from the original and that mesh, and a null
        // entry drops it. The result can therefore be shorter than the input, but its order is
        // kept.
        const auto it = resolved.find(model);
        if (it == resolved.end()) {
            prepared.push_back(model);
        } else if (it->second) {
            const auto mesh = PublicFunc::modelToMeshModel(model);
            if (mesh)
                prepared.push_back(std::make_shared<MeshModel>(*mesh, it->second));
        }
    }
    return prepared;
}

ModelList PrxParser::orderedSliceModels(const ModelList& models)
{
    ModelList ordered = models;
    // The list positions held by each group's assembled parts. Sorting only redistributes parts
    // among these positions, so other models do not move: parts of priority 1 and 2 at positions 0
    // and 2 swap, and the model at position 1 stays.
    std::map<const ModelGroup*, std::vector<std::size_t>> positions;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (ordered[i] && isAssemblyPart(*ordered[i]))
            positions[ordered[i]->modelGroup().get()].push_back(i);
    }
    for (const auto& [group, places] : positions) {
        ModelList parts;
        for (std::size_t slot : places)
            parts.push_back(ordered[slot]);
        // The highest priority part last; equal parts keep their order.
        std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
            return assemblyPartHigherPriority(*b, *a);
        });
        for (std::size_t k = 0; k < places.size(); ++k)
            ordered[places[k]] = parts[k];
    }
    return ordered;
}

void PrxParser::placementMatrix(const PrxParam& param, const Model& model, float out[16])
{
    const auto& config = param.sliceConfig;
    float fx = 1.0f;
    float fy = 1.0f;
    if (config.ContourCompensate.enable) {
        const auto group = model.modelGroup();
        // A grouped model uses the box of its whole group, so all parts get the same factor and
        // still fit together. Each part's own box would scale them differently.
        const bramesh::Vector3 extent =
            group ? PublicFunc::getGroupModelsAABB(group).getSize() : model.aabb().getSize();
        const float sx = config.size.enable ? config.size.scaleX : 1.0f;
        const float sy = config.size.enable ? config.size.scaleY : 1.0f;
        fx = prx::compensationFactor(config.ContourCompensate.x, extent.x, sx);
        fy = prx::compensationFactor(config.ContourCompensate.y, extent.y, sy);
    }
    // Added to the second row times the last row. For a last row of 0, 0, 0, 1 this changes only
    // element 7, the y translation.
    const float ty = Singleton<Scene>::getInstance()->getChannelCompensate() / 2.0f;
    const bramesh::Matrix4 m = model.realTransformedMatrix();
    for (int c = 0; c < 4; ++c) {
        // The factors also multiply the translation, so the compensation scales about the origin
        // and not about the model's centre.
        out[c] = fx * m.m[0][c];
        out[4 + c] = fy * m.m[1][c] + ty * m.m[3][c];
        out[8 + c] = m.m[2][c];
        out[12 + c] = m.m[3][c];
    }
}

void PrxParser::convertTextures(Job& job, const ModelList& models)
{
    const std::size_t n = models.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (const auto mesh = PublicFunc::modelToMeshModel(models[k]); mesh && mesh->getModelMesh()) {
            for (const auto& sub : mesh->getModelMesh()->subMeshes()) {
                const auto material = sub ? sub->material() : nullptr;
                // Materials are the key, so one shared by several submeshes is encoded once.
                if (!material || !material->texture() || job.textures.count(material.get()))
                    continue;
                QByteArray png;
                imageToBuffer(*material->texture(), png);
                // The size before push_back() is the index of the new image, so the map entry has
                // to be made first.
                job.textures.emplace(material.get(), static_cast<std::int32_t>(job.sections.textures.size()));
                job.sections.textures.push_back(std::move(png));
            }
        }
        if (m_callback)
            report(2 + static_cast<int>(static_cast<double>(k + 1) / static_cast<double>(n) * 6));
    }
}

namespace {

std::string makeModelIndexJson(const PrxParam& param, const ModelList& models, std::map<const void*, std::int32_t>& ids)
{
    const auto& config = param.sliceConfig;
    const bool whiteToTransparent = config.color.isWhiteToTransparent;
    std::vector<prx::IndexEntry> entries;
    for (const auto& model : models) {
        const void* geometry = model ? geometryOf(*model) : nullptr;
        if (!geometry)
            continue;
        prx::IndexEntry entry;
        // emplace() leaves an existing entry alone, so a second model with the same geometry gets
        // the same id, with its own matrix and colours. New ids run 0, 1, 2 in list order, which
        // writeJobFile() depends on.
        entry.id = ids.emplace(geometry, static_cast<std::int32_t>(ids.size())).first->second;
        if (model->colorMode() == ColorMode::Uniform) {
            // Mode 2 stores a colour index and mode 1 a packed RGBA colour, taken when the index
            // is 0. Models that are not Uniform keep mode 0 and colour 0.
            entry.surfaceColorMode = model->colorIndex() != 0 ? 2 : 1;
            entry.surfaceColor = model->colorIndex() != 0 ? model->colorIndex() : model->color().getAsRGBA();
        }
        entry.backgroundColor = whiteToTransparent ? 7u : model->backgroundColorIndex();
        entry.infillColor = whiteToTransparent ? 7u : model->infillColorIndex();
        std::printf("ContourCompensate: enable = %d, x = %.5f, y = %.5f, z = %.5f\n",
                    int(config.ContourCompensate.enable), config.ContourCompensate.x, config.ContourCompensate.y,
                    config.ContourCompensate.z);
        PrxParser::placementMatrix(param, *model, entry.matrix);
        entries.push_back(entry);
    }
    return prx::modelIndexJson(entries);
}

prx::FaceGroupView faceGroup(const Model& model, const RenderSubMesh& sub, const std::map<const Material*, std::int32_t>& textures)
{
    prx::FaceGroupView group;
    // The view only points into the submesh's arrays, so the mesh must outlive the write.
    group.facets = sub.facets().data();
    group.triangleCount = sub.facets().size() / 3;
    const ColorMode modelMode = model.colorMode();
    const ColorMode subMode = sub.colorMode();
    const auto material = sub.material();
    const bool wantsTexture =
        modelMode == ColorMode::Texture || (modelMode == ColorMode::SubMesh && subMode == ColorMode::Texture);
    const bool wantsVertexColor =
        modelMode == ColorMode::PerCorner || (modelMode == ColorMode::SubMesh && subMode == ColorMode::PerCorner);
    // A group is textured only if corner indices, material and image are all there. If one is
    // missing it falls through to a solid colour, because a mode that wants a texture does not
    // also want vertex colours.
    if (wantsTexture && sub.hasCoordsIndices() && material && material->texture()) {
        const auto it = textures.find(material.get());
        // convertTextures() has entered every textured material of the same list, so a miss means
        // the two steps saw different data. Throwing avoids a group with a wrong image.
        if (it == textures.end())
            PrxParser::throwExcept("invalid texture id");
        group.materialType = prx::FaceMaterial::Texture;
        group.uvIndices = sub.coordsIndices().data();
        group.textureIndex = it->second;
        group.wrapU = fileWrap(material->wrapTypeU());
        group.wrapV = fileWrap(material->wrapTypeV());
    } else if (wantsVertexColor && sub.hasColorIndices()) {
        group.materialType = prx::FaceMaterial::VertexColor;
        group.colorIndices = sub.colorIndices().data();
    } else {
        // materialType keeps its default, Solid. The material's colour comes before the model's.
        group.color = material ? material->color().getAsRGBA() : model.color().getAsRGBA();
    }
    return group;
}

// Call it only for models with a non-null geometryOf(), because the data pointers are used here
// without a test.
void writeModel(std::ostream& out, const Model& model, const std::map<const Material*, std::int32_t>& textures)
{
    if (const auto* slcModel = dynamic_cast<const SlcModel*>(&model)) {
        prx::writeSlcRecord(out, *slcModel->data()->data());
        return;
    }
    const auto& mesh = *dynamic_cast<const MeshModel&>(model).getModelMesh();
    prx::MeshView view;
    // The cast relies on the size check at the top: Vector3 is exactly three floats.
    view.vertices = reinterpret_cast<const float*>(mesh.vertices().data());
    view.vertexCount = mesh.vertices().size();
    view.colors = mesh.colors().data();
    view.colorCount = mesh.colors().size();
    view.uvs = reinterpret_cast<const float*>(mesh.coords().data());
    view.uvCount = mesh.coords().size();
    for (const auto& sub : mesh.subMeshes()) {
        if (sub)
            view.groups.push_back(faceGroup(model, *sub, textures));
    }
    prx::writeMeshRecord(out, view);
}

} // namespace

void PrxParser::writeJobFile(Job& job, const std::string& path, const ModelList& models)
{
    const QString target = QString::fromLocal8Bit(path.c_str());
    // A unique sibling, created exclusively; renamed over the job file only
    // once every byte is written.
    QTemporaryFile temporary(target + ".part-XXXXXX");
    // The file is reopened by name and then renamed, so Qt must not delete it; the catch block
    // below does the cleanup instead.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        throwExcept("open file failed: " + path);
    const QString temporaryPath = temporary.fileName();
    // Closed so that the stream can open the same file by name; some platforms refuse a second
    // writer.
    temporary.close();
    try {
        std::fstream out;
        // Set before open() so that any failed write, such as on a full disk, throws and reaches
        // the cleanup instead of leaving a short file.
        out.exceptions(std::ios::badbit | std::ios::failbit);
        try {
            out.open(temporaryPath.toLocal8Bit().toStdString(), std::ios::out | std::ios::binary | std::ios::trunc);
        } catch (const std::ios::failure&) {
            throwExcept("open file failed: " + path);
        }
        std::printf("textureSize: %d\n", static_cast<int>(prx::textureSectionSize(job.sections)));
        prx::writeSections(out, job.sections);
        std::printf("write Texture: %d\n", static_cast<int>(prx::textureSectionSize(job.sections)));
        const std::uint64_t table = prx::beginModelTable(out, static_cast<std::int32_t>(job.ids.size()));
        std::vector<std::uint64_t> offsets;
        // Erasing from a copy writes each geometry once, at the first model that uses it.
        // makeModelIndexJson() numbered the ids over the same list in the same order, so the
        // offset at position n belongs to id n. Reordering the models between the two steps would
        // break this link.
        auto pending = job.ids;
        for (const auto& model : models) {
            const void* geometry = model ? geometryOf(*model) : nullptr;
            if (!geometry || pending.erase(geometry) == 0)
                continue;
            offsets.push_back(static_cast<std::uint64_t>(static_cast<std::streamoff>(out.tellp())));
            writeModel(out, *model, job.textures);
        }
        prx::fillModelTable(out, table, offsets);
        // Closed explicitly, because the last buffered bytes are written here and a failure must
        // throw before the rename. The destructor would hide it.
        out.close();
        // QTemporaryFile creates files that only the owner can read; the finished job has to be
        // readable by others too.
        QFile::setPermissions(temporaryPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        std::filesystem::rename(temporaryPath.toLocal8Bit().toStdString(), path);
    } catch (...) {
        // The stream was a local of the try block and is already closed, so the file can be
        // removed.
        QFile::remove(temporaryPath);
        // An older job file at this path does not describe this job.
        QFile::remove(target);
        throw;
    }
}

ModelList PrxParser::savePrx(const PrxParam& param, const ModelList& models)
{
    // The file about to be replaced must not outlive a failed or cancelled
    // write: the print road would take it for this job's.
    QFile::remove(param.paths.jobFile);
    const ModelList ordered = orderedSliceModels(prepareAssemblyModels(models));
    // A copy, so the adjusted transparency and dither settings do not reach the caller.
    PrxParam job = param;
    configureTransparency(job, ordered);
    Job state;
    std::ostringstream config;
    // Saved after configureTransparency(), so the file holds the adjusted settings.
    Ambrine::ConfigParser().save(config, job.sliceConfig);
    state.sections.config = config.str();
    imageToBuffer(job.thumbnail, state.sections.thumbnail);
    imageToBuffer(job.previewImage, state.sections.preview);
    state.sections.printInfo = PrxTaskFile::printInformation(job, m_magic);
    report(2);
    convertTextures(state, ordered);
    try {
        // Also fills state.ids, which writeJobFile() needs for the model count and the records, so
        // it has to come first.
        state.sections.modelIndex = makeModelIndexJson(job, ordered, state.ids);
    } catch (const std::exception& e) {
        std::printf("PrxParser::makeModelIndexJson exception, %s\n", e.what());
        throwExcept(e.what());
    }
    writeJobFile(state, job.paths.jobFile.toLocal8Bit().toStdString(), ordered);
    // Comes after the job file has its final name; if that write throws, no task file is written
    // for it.
    PrxTaskFile::write(job);
    report(10);
    // The caller gets the list as written, with overlaps cut and parts ordered, which may differ
    // from the models passed in.
    return ordered;
}

void PrxParser::saveTsk(const PrxParam& param)
{
    // Takes the settings as given; the transparency adjustment of savePrx() is not applied here.
    PrxTaskFile::write(param);
}


} // namespace graph
