#pragma once
// The model manager's readers and writers, one small object per load or
// save, over the model core's render meshes and models. Each works on the
// caller's thread and touches no scene state.

#include <graph/Types.h>
#include <graph_model/FileFailure.h>

#include <bramesh/Matrix4.h>

#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace graph {

class MeshModel;
class RenderMesh;

// Meshes to write, each placed by its matrix; entries without a mesh are skipped.
using ExportModelList = std::vector<std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>>;

class STLParser
{
public:
    explicit STLParser(void* user) : m_user(user) {}
    bool isSTLFile(const std::string& path) const;
    bool isBinary(const std::string& path) const;
    // 0 on success, -1 on failure; an empty pointer gets a new mesh named after the path.
    int loadMesh(std::shared_ptr<RenderMesh>& mesh, const std::string& path, ProgressCallback progress);
    int saveMesh(const std::string& path, const ExportModelList& models, bool binary, ProgressCallback progress,
                 model::FileFailure* failure = nullptr);

private:
    void* m_user;
};

class ObjParser
{
public:
    explicit ObjParser(void* user) : m_user(user) {}
    bool checkFileType(const std::string& path) const;
    int loadMesh(std::shared_ptr<RenderMesh>& mesh, const std::string& path, ProgressCallback progress);
    int saveMesh(const std::string& path, const ExportModelList& models, ProgressCallback progress,
                 model::FileFailure* failure = nullptr);

private:
    void* m_user;
};

class ModelLoadParser
{
public:
    explicit ModelLoadParser(void* user) : m_user(user) {}
    bool isSupportedFile(const std::string& path) const;
    // 0 on success; model::GenericImport::kFlatOrTooSmall when the size
    // check refuses the model, another non-zero code on other failures.
    int loadMesh(std::shared_ptr<RenderMesh>& mesh, const std::string& path, ProgressCallback progress,
                 bool skipSizeCheck);

private:
    void* m_user;
};

class STEPParser
{
public:
    // 0 when the STEP library gave a tree (one model per solid with
    // triangles), 1 when it gave none.
    int loadModels(std::vector<std::shared_ptr<MeshModel>>& models, const QString& path, ProgressCallback progress,
                   void* user);
};

// 3MF. The display mode for new models is given by the caller (read on the
// GUI thread) so a load on a worker thread never creates the scene.
class _3mfParser
{
public:
    explicit _3mfParser(DisplayMode displayMode = DisplayMode::Faces) : m_displayMode(displayMode) {}
    // 0 ok, 1 wrong lib3mf, 2 unreadable, 3 no model; appends to `models`.
    int loadModels(std::vector<std::shared_ptr<MeshModel>>& models, const std::string& path,
                   ProgressCallback progress, void* user);
    // 0 ok, 1 wrong lib3mf, 2 not convertible, 3 write failed.
    int saveModels(const std::vector<std::shared_ptr<MeshModel>>& models, const std::string& path,
                   model::FileFailure* failure = nullptr);
    // Real edge check: true with `ok` set when the mesh is manifold and oriented.
    bool isManifoldAndOriented(const std::shared_ptr<RenderMesh>& mesh, bool& ok);
    // The last file loaded had faulty metadata, which was passed over.
    bool hadMalformedMetadata() const { return m_malformedMetadata; }

private:
    DisplayMode m_displayMode;
    bool m_malformedMetadata = false;
};

} // namespace graph
