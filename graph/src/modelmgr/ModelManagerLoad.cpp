// Loading model files into ready-to-place models (not yet in the scene).

#include "ModelManagerImpl.h"

#include <cstdio>
#include <exception>
#include <ios>
#include <new>
#include <stdexcept>

#include <QFile>
#include <QFileInfo>

#include <graph_model/GenericImport.h>
#include <graph_model/LoadNotes.h>
#include "ModelManagerErrors.h"
#include <graph_model/ModelParsers.h>
#include <graph_model/PrmParser.h>
#include "bramesh/SlcParser.h"
#include "graph/DataCache.h"
#include "graph/MeshEdge.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"

namespace graph {

namespace {

float largestExtent(const bramesh::AABB& box)
{
    const bramesh::Vector3 size = box.getSize();
    return std::max(size.x, std::max(size.y, size.z));
}

// The unit question scales the longest side to this length.
constexpr float kScaledLongestMm = 30.0f;

// Thin along one axis hints at metres or inches, but a part already as long
// as the scaled size is a plate, sign or coin drawn in millimetres: scaling
// it "up" would shrink it.
bool looksDrawnInMetresOrInches(const bramesh::AABB& box)
{
    const bramesh::Vector3 size = box.getSize();
    const bool thin = size.x < 5.0f || size.y < 5.0f || size.z < 5.0f;
    // Both conditions must hold: a part of 4 x 20 x 10 leads to the question, while a plate of 4 x
    // 40 x 10 does not because its longest side already exceeds 30.
    return thin && largestExtent(box) < kScaledLongestMm;
}

int nameSequence(const std::string& name, const ModelPtr& model)
{
    return Singleton<DataCache>::getInstance()->getModelNameSequence(name, model);
}

DisplayMode sceneDisplayMode()
{
    return Singleton<Scene>::getInstance()->displayMode();
}

} // namespace

// Returns 0 on success, 1 when the file cannot be read or holds no faces, and 4 for an unknown
// extension. Models are appended only after reading has succeeded, so those failures leave the
// caller's list as it was. isError is separate: it tells that a loaded mesh has errors, not that
// the load failed.
int ModelManagerImpl::loadModel(std::vector<ModelPtr>& models, bool& isError, const QString& path,
                                brarepair::RepairCB cb, void* user, int startPercent, int finalPercent,
                                std::function<bool(const QString&)> askScaleUp)
{
    isError = false;
    loadNotes.clear();
    const std::string name = QFileInfo(path).fileName().toStdString();
    const std::string utf8 = path.toStdString();
    processCB = cb;
    // Lower-cased so that PART.STL and part.stl take the same branch.
    const std::string ext = PublicFunc::toLower(PublicFunc::getFileExt(utf8));
    // Passes percents straight to the caller, already in the caller's scale, whereas convertCB
    // maps a parser's own 0 to 100 into the current range.
    const auto report = [&](int percent) {
        if (cb)
            cb(percent, user);
    };

    const bool stlObj = ext == "stl" || ext == "obj";
    const bool generic = ext == "ply" || ext == "fbx" || ext == "gltf" || ext == "glb" || ext == "wrl" || ext == "vrml";

    if (stlObj || generic) {
        // The two groups differ in their percent points only.
        const int readEnd = stlObj ? static_cast<int>(0.7 * finalPercent) : 70;
        // For STL and OBJ the points follow finalPercent: with 50, as for the first of two files,
        // reading ends at 35, the edges at 45 and the load at 50.
        const int edgeEnd = stlObj ? static_cast<int>(0.9 * finalPercent) : 90;
        const int afterEdges = stlObj ? static_cast<int>(0.95 * finalPercent) : 95;
        const int afterModel = stlObj ? static_cast<int>(0.96 * finalPercent) : 96;
        const int finalReport = stlObj ? finalPercent : 100;
        beginPercent = stlObj ? startPercent : 0;
        endPercent = readEnd;

        auto mesh = std::make_shared<RenderMesh>(name);
        int rc = -1;
        // The generic reader gets the path in the file system's encoding and learns whether the
        // scale question may be asked; the STL and OBJ readers get UTF-8.
        if (ext == "stl")
            rc = STLParser(user).loadMesh(mesh, utf8, &ModelManagerImpl::convertCB);
        else if (ext == "obj")
            rc = ObjParser(user).loadMesh(mesh, utf8, &ModelManagerImpl::convertCB);
        else
            rc = ModelLoadParser(user).loadMesh(mesh, QFile::encodeName(path).toStdString(),
                                                &ModelManagerImpl::convertCB, static_cast<bool>(askScaleUp));
        // Noted before the failure test below, so the caller can still learn the reason after a
        // return of 1.
        if (rc == model::GenericImport::kFlatOrTooSmall)
            loadNotes.push_back(LoadNote::FlatOrTooSmall);
        if (rc != 0 || !mesh) {
            std::printf("Fail To Load Model From File(%s)!\n", utf8.c_str());
            std::fflush(stdout);
            return 1;
        }
        // A text file under a mesh extension reads without error but holds
        // nothing to print; it must not enter the scene as a clean part.
        if (mesh->facetCount() == 0) {
            std::printf("File (%s) has no faces!\n", utf8.c_str());
            std::fflush(stdout);
            model::noteLoadFault(model::LoadFault::NoFaces);
            return 1;
        }

        // The question comes last in the condition, so the user is asked only when a callback
        // exists and the size looks suspicious. Scaling has to happen before the search for an
        // equal mesh, which must compare the final vertices.
        if (askScaleUp && looksDrawnInMetresOrInches(mesh->boundingBox()) && askScaleUp(path)) {
            const float m = largestExtent(mesh->boundingBox());
            if (m > 0.0f) {
                // One factor for all axes keeps the proportions: a longest side of 0.02 gives 30 /
                // 0.02 = 1500.
                const float factor = kScaledLongestMm / m;
                for (auto& v : mesh->vertices())
                    v = v * factor;
                // The vertices were changed in place, so the stored box still has the old size
                // until this call.
                mesh->updateBoundingBox();
            }
        }

        // The next phase begins where reading ended. Both bounds must be set before extractEdge
        // starts to report.
        beginPercent = endPercent;
        endPercent = edgeEnd;
        bool sharedError = false;
        bramesh::meshCheck_t unusedCheck;
        // If an equal mesh is already loaded, the new model shares it, which saves memory and
        // skips the edge and level plane work. Its known error state is taken over through
        // sharedError.
        auto same = PublicFunc::getSameMesh(mesh, sharedError, unusedCheck);
        if (same) {
            mesh = same;
            isError = sharedError;
        } else {
            MeshEdge().extractEdge(mesh, &ModelManagerImpl::convertCB, user);
            report(endPercent);
            PublicFunc::calcMeshLevelPlane(mesh);
        }

        report(afterEdges);
        auto model = std::make_shared<MeshModel>(mesh);
        report(afterModel);
        // A fresh check overrides what the shared mesh reported. Without one, a shared mesh keeps
        // its known error state and a new mesh is taken as having none.
        if (checkErrAuto) {
            isError = isMeshError(model);
        } else {
            if (same)
                model->setCheckResult(bramesh::meshCheck_t());
            else
                isError = false;
            model->setModelChanged(true);
        }
        model->setColorMode(mesh->isUniform() ? ColorMode::Uniform : ColorMode::SubMesh, false);
        model->setName(name);
        model->setFileName(utf8);
        model->setSequence(nameSequence(name, model));
        // Flag value 1 stands for errors and 2 for none; the 3MF branch below tests for the same
        // 1.
        model->setError(ErrorFlag{isError ? 1 : 2});
        model->updateDisplayMode(sceneDisplayMode());
        model->setSourceKind(0);
        models.push_back(model);
        lastModelFile = path;
        report(finalReport);
    } else if (ext == "3mf" || ext == "step" || ext == "stp") {
        const bool step = ext != "3mf";
        std::vector<std::shared_ptr<MeshModel>> loaded;
        int rc;
        if (step) {
            rc = STEPParser().loadModels(loaded, path, cb, user);
        } else {
            _3mfParser parser(sceneDisplayMode());
            rc = parser.loadModels(loaded, utf8, cb, user);
            // Malformed metadata does not make the load fail, so it is passed on as a note beside
            // the models.
            if (rc == 0 && parser.hadMalformedMetadata())
                loadNotes.push_back(LoadNote::MalformedMetadata);
        }
        if (rc != 0) {
            std::printf("Fail To Load Models From File(%s)!\n", utf8.c_str());
            std::fflush(stdout);
            return 1;
        }
        if (askScaleUp && !loaded.empty()) {
            // The box covers all parts, so there is one question and one factor for the file.
            // Judging parts singly could scale a small screw differently from its housing.
            bramesh::AABB box = loaded.front()->aabb();
            for (const auto& m : loaded)
                box.merge(m->aabb());
            if (looksDrawnInMetresOrInches(box) && askScaleUp(path)) {
                const float m = largestExtent(box);
                if (m > 0.0f) {
                    const float f = kScaledLongestMm / m;
                    // The scale goes into each model's initial matrix and not into the vertices,
                    // so the meshes stay as they were read. A longest side of 0.6 gives f = 50.
                    bramesh::Matrix4 scale = bramesh::Matrix4::identity;
                    scale[0][0] = f;
                    scale[1][1] = f;
                    scale[2][2] = f;
                    for (const auto& model : loaded)
                        model->setInitMatrix(scale * model->initMatrix());
                }
            }
        }
        for (const auto& model : loaded)
            PublicFunc::calcMeshLevelPlane(model->getModelMesh());

        if (!step) {
            // Any model with errors marks the whole file, not only the last one.
            bool anyError = false;
            for (const auto& model : loaded) {
                bool modelError = false;
                if (checkErrAuto) {
                    modelError = isMeshError(model);
                } else {
                    model->setModelChanged(true);
                }
                // Named after the file, as the other mesh files are: a 3MF
                // object's own name is often empty or generic.
                model->setName(name);
                model->setFileName(utf8);
                model->setSequence(nameSequence(name, model));
                // Marks the parts of one file as belonging together. The size checks then measure
                // them by group, and leave such a model out while it has no group.
                if (loaded.size() > 1)
                    model->setModelAssembled(ModelAssembledAttr::Assembled);
                model->setSourceKind(0);
                models.push_back(model);
                // An error flag already on the model counts as well as the fresh check, so errors
                // can be reported even with automatic checking off.
                if (modelError || model->errorFlag().value == 1)
                    anyError = true;
            }
            isError = anyError;
            report(100);
            lastModelFile = path;
        } else {
            // A lone STEP part is named after the file. Several parts keep their own names, and
            // their sequence numbers are then counted per part name. No mesh check runs for STEP,
            // so isError stays false.
            if (loaded.size() == 1) {
                const auto& model = loaded.front();
                model->setName(name);
                model->setFileName(utf8);
                model->setSequence(nameSequence(name, model));
                model->setSourceKind(2);
                models.push_back(model);
            } else {
                for (const auto& model : loaded) {
                    model->setSequence(nameSequence(model->name(), model));
                    model->setModelAssembled(ModelAssembledAttr::Assembled);
                    model->setSourceKind(2);
                    models.push_back(model);
                }
            }
            lastModelFile = path;
        }
    } else if (ext == "slc") {
        beginPercent = 0;
        endPercent = 90;
        auto data = std::make_shared<bramesh::slc_data_t>();
        int rc = 1;
        // The reader may throw on a stream error, for example when a file ends too early. This
        // turns it into the same failure as a bad return code.
        try {
            rc = bramesh::SlcParser::loadSlc(*data, utf8, &ModelManagerImpl::convertCB, user);
        } catch (const std::ios_base::failure&) {
            rc = 1;
        }
        if (rc != 0)
            return 1;
        report(95);
        // Equal contour data is shared before the render data is built on it, so a second copy of
        // the same file does not keep its own layers.
        if (auto same = PublicFunc::getSameSlc(data))
            data = same;
        report(98);
        auto model = std::make_shared<SlcModel>();
        model->setData(std::make_shared<RenderSlcData>(data));
        model->setName(name);
        model->setSequence(nameSequence(name, model));
        model->setColorMode(ColorMode::Uniform, false);
        model->updateDisplayMode(sceneDisplayMode());
        model->setSourceKind(1);
        lastModelFile = path;
        models.push_back(model);
        report(100);
    } else {
        std::printf("Unsupport File Type(%s)!\n", ext.c_str());
        std::fflush(stdout);
        return 4;
    }
    std::printf("Load Model success\n");
    std::fflush(stdout);
    return 0;
}

// Returns 0 even if files fail. A failed file simply has no entry, so models can be shorter than
// paths and the two must not be matched by index.
int ModelManagerImpl::loadModels(std::vector<std::vector<ModelPtr>>& models, bool& isError, const QStringList& paths,
                                 brarepair::RepairCB cb, void* user)
{
    const int n = static_cast<int>(paths.size());
    loadNotes.clear();
    // With no paths the call ends here, before the division by n, and leaves models and isError as
    // the caller passed them.
    if (n == 0)
        return 0;
    // Whole-number division: three files get steps of 33, so the last range ends at 99.
    const int step = 100 / n;
    bool anyError = false;
    std::vector<LoadNote> notes;
    for (int i = 0; i < n; ++i) {
        std::vector<ModelPtr> list;
        bool fileError = false;
        // The empty function switches the scale question off, so a batch does not stop to ask. The
        // notes must be copied right after each call because the next one clears them.
        loadModel(list, fileError, paths[i], cb, user, i * step, (i + 1) * step, {});
        notes.insert(notes.end(), loadNotes.begin(), loadNotes.end());
        anyError = anyError || fileError;
        if (!list.empty())
            models.push_back(std::move(list));
    }
    // Reports every file, not only the last one.
    isError = anyError;
    // Puts the collected notes where lastLoadNotes reads them, replacing those of the last file
    // alone.
    loadNotes = std::move(notes);
    return 0;
}

// Every nonzero parser result becomes 1, so callers see only 0 or 1.
int ModelManagerImpl::loadPrm(std::vector<ModelPtr>& models, const QString& path, brarepair::RepairCB cb, void* user)
{
    processCB = cb;
    // Any exception is a failure: a damaged file must not look loaded.
    return runGuarded([&] { return PrmParser(cb, user).load(path.toStdString(), models) != 0 ? 1 : 0; }, 1, 1, 1);
}

// Has to agree with the extension tests in loadModel: an entry added only here would be offered to
// the user and then end with code 4.
QStringList ModelManagerImpl::getSupprotedMeshExt()
{
    return {"stl", "obj", "3mf", "step", "stp", "ply", "fbx", "glb", "gltf", "wrl", "vrml"};
}

// Shorter than the full list by more than STEP: ply, fbx, glb, gltf, wrl and vrml are left out
// too.
QStringList ModelManagerImpl::getSupprotedMeshExtExceptStep()
{
    return {"stl", "obj", "3mf"};
}

QStringList ModelManagerImpl::getSupportedSlcExt()
{
    return {"slc"};
}

// These files go through loadPrm; loadModel answers 4 for them.
QStringList ModelManagerImpl::getSupprotedPrmExt()
{
    return {"zqm"};
}

void ModelManagerImpl::removeUnrenderableModel()
{
    Scene* scene = Singleton<Scene>::getInstance();
    for (const auto& m : scene->getModel())
        if (m && m->isUnrenderable())
            scene->removeModel(m);
}

} // namespace graph
