/*
 * Connects the parser classes to the format code in graph::model. Loading fills MeshData and
 * converts it to RenderMesh; saving converts back into a list of placed meshes. Single-mesh
 * loaders share loadInto, while the STEP and 3MF loaders build one MeshModel per mesh. Each
 * material cache lives for one call, so it serves the meshes of that load or save and carries
 * nothing into the next.
 */
#include <graph_model/ModelParsers.h>

#include <graph_model/GenericImport.h>
#include <graph_model/ObjFormat.h>
#include <graph_model/RenderMeshConvert.h>
#include "StepImport.h"
#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>

#include <utility>

namespace graph {
namespace {

// Null meshes are dropped, so the result can be shorter than the input and positions in the two
// lists need not match.
std::vector<model::PlacedMesh> toPlaced(const ExportModelList& models)
{
    std::vector<model::PlacedMesh> out;
    model::ReverseMaterialCache cache;
    for (const auto& [mesh, matrix] : models) {
        if (mesh) {
            out.push_back({model::fromRenderMesh(*mesh, cache), matrix});
        }
    }
    return out;
}

// Loads into a local MeshData first, so a failed load neither creates nor changes the caller's
// mesh. An existing mesh is filled in place; a null one is created with the path as its name.
template <typename LoadFn>
int loadInto(std::shared_ptr<RenderMesh>& mesh, const std::string& path, LoadFn load)
{
    model::MeshData data;
    // The reader's own code: callers tell some refusals apart.
    if (const int rc = load(data); rc != 0) {
        return rc;
    }
    if (!mesh) {
        mesh = std::make_shared<RenderMesh>(path);
    }
    model::MaterialCache cache;
    model::toRenderMesh(std::move(data), *mesh, cache);
    return 0;
}

// The caller passes the cache in so that all models of one file go through the same one.
std::shared_ptr<MeshModel> makeModel(const model::MeshData& data, model::MaterialCache& cache)
{
    auto mesh = std::make_shared<RenderMesh>(data.name);
    model::toRenderMesh(data, *mesh, cache);
    return std::make_shared<MeshModel>(mesh);
}

} // namespace

bool STLParser::isSTLFile(const std::string& path) const { return model::StlFormat::isStlFile(path); }
bool STLParser::isBinary(const std::string& path) const { return model::StlFormat::isBinary(path); }

int STLParser::loadMesh(std::shared_ptr<RenderMesh>& mesh, const std::string& path, ProgressCallback progress)
{
    return loadInto(mesh, path, [&](model::MeshData& d) { return model::StlFormat::load(path, d, progress, m_user); });
}

int STLParser::saveMesh(const std::string& path, const ExportModelList& models, bool binary, ProgressCallback progress,
                        model::FileFailure* failure)
{
    // toPlaced pairs each mesh with its matrix; the vertices are not transformed here.
    return model::StlFormat::save(path, toPlaced(models), binary, progress, m_user, failure);
}

bool ObjParser::checkFileType(const std::string& path) const { return model::ObjFormat::checkFileType(path); }

int ObjParser::loadMesh(std::shared_ptr<RenderMesh>& mesh, const std::string& path, ProgressCallback progress)
{
    return loadInto(mesh, path, [&](model::MeshData& d) { return model::ObjFormat::load(path, d, progress, m_user); });
}

int ObjParser::saveMesh(const std::string& path, const ExportModelList& models, ProgressCallback progress,
                        model::FileFailure* failure)
{
    return model::ObjFormat::save(path, toPlaced(models), progress, m_user, failure);
}

bool ModelLoadParser::isSupportedFile(const std::string& path) const
{
    return model::GenericImport::isSupportedFile(path);
}

// kFlatOrTooSmall comes back unchanged through loadInto, so a caller can recognise it and load
// again with skipSizeCheck set.
int ModelLoadParser::loadMesh(std::shared_ptr<RenderMesh>& mesh, const std::string& path, ProgressCallback progress,
                              bool skipSizeCheck)
{
    return loadInto(mesh, path, [&](model::MeshData& d) {
        return model::GenericImport::load(path, d, progress, m_user, skipSizeCheck);
    });
}

// Empties models first, then returns the reader's code along with whatever meshes it delivered, so
// a non-zero code does not imply an empty list.
int STEPParser::loadModels(std::vector<std::shared_ptr<MeshModel>>& models, const QString& path,
                           ProgressCallback progress, void* user)
{
    models.clear();
    std::vector<std::shared_ptr<model::MeshData>> meshes;
    const int rc = model::StepImport().loadMeshes(meshes, path, progress, user);
    // Every mesh is checked before a model is built: one bad position refuses the whole file with
    // 1 and leaves models empty, even if the reader reported success.
    for (const auto& m : meshes) {
        if (!model::checkPositionsFinite(*m)) {
            return 1;
        }
    }
    model::MaterialCache cache;
    for (const auto& m : meshes) {
        auto modelPtr = makeModel(*m, cache);
        modelPtr->setColorMode(m->isUniform() ? ColorMode::Uniform : ColorMode::Texture, false);
        models.push_back(std::move(modelPtr));
    }
    return rc;
}

// Appends to models without clearing it, unlike the STEP loader. As there, meshes the reader
// delivered are added whatever its return code.
int _3mfParser::loadModels(std::vector<std::shared_ptr<MeshModel>>& models, const std::string& path,
                           ProgressCallback progress, void* user)
{
    std::vector<model::PlacedMesh> placed;
    // Reset for each load so the flag of an earlier file does not linger.
    m_malformedMetadata = false;
    const int rc = model::ThreeMfFormat::load(path, placed, progress, user, &m_malformedMetadata);
    model::MaterialCache cache;
    for (const model::PlacedMesh& pm : placed) {
        auto m = makeModel(*pm.mesh, cache);
        m->updateDisplayMode(m_displayMode);
        m->setError(ErrorFlag{pm.manifoldAndOriented ? 2 : 1});
        // The placement stays a matrix on the model; the vertices keep their own coordinates.
        m->setInitMatrix(pm.matrix);
        m->setColorMode(pm.mesh->isUniform() ? ColorMode::Uniform : ColorMode::SubMesh, false);
        models.push_back(std::move(m));
    }
    return rc;
}

// Null models and models without a mesh are skipped, so the format code may receive an empty list.
int _3mfParser::saveModels(const std::vector<std::shared_ptr<MeshModel>>& models, const std::string& path,
                           model::FileFailure* failure)
{
    std::vector<model::PlacedMesh> placed;
    model::ReverseMaterialCache cache;
    for (const auto& m : models) {
        if (m && m->getModelMesh()) {
            // Uses the model's full transform, so what is saved is its current placement and not
            // just the initial matrix from loading.
            placed.push_back({model::fromRenderMesh(*m->getModelMesh(), cache), m->fullTransformedMatrix()});
        }
    }
    return model::ThreeMfFormat::save(path, placed, failure);
}

// ok and the return value agree on each path, and a null mesh gives false. The whole mesh is
// converted back to MeshData for this test, so the cost grows with its size.
bool _3mfParser::isManifoldAndOriented(const std::shared_ptr<RenderMesh>& mesh, bool& ok)
{
    if (!mesh) {
        ok = false;
        return false;
    }
    model::ReverseMaterialCache cache;
    ok = model::isManifoldAndOriented(*model::fromRenderMesh(*mesh, cache));
    return ok;
}

} // namespace graph
