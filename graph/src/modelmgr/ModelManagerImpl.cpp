/*
 * Creates the single model manager and answers small questions about models. The queries read
 * either the model passed in or the models of the scene and the pick container, and cope with a
 * null model by giving an empty or zero answer. Progress of inner operations passes through
 * convertCB, which fits it into the range set by three static members. Since those are shared by
 * the whole process, two operations cannot use different ranges at the same time.
 */
#include "ModelManagerImpl.h"

#include <cmath>
#include <cstdio>
#include <map>

#include <QMetaType>

#include "graph/GraphFactory.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"
#include "slice/BraEngine.h"

// Has to stand at global scope, outside namespace graph, and before the qRegisterMetaType call
// that uses it.
Q_DECLARE_METATYPE(brarepair::RepairCB)

namespace graph {

brarepair::RepairCB ModelManagerImpl::processCB = nullptr;
// With 0 and 100 convertCB passes percentages on unchanged.
int ModelManagerImpl::beginPercent = 0;
int ModelManagerImpl::endPercent = 100;

// The program has one model manager (its repair state and engine run are the
// process's); every call hands out that one, and it is never destroyed.
ModelManager* GraphFactory::createModelManager()
{
    // The language runs this initialiser once, even when several threads call at the same time. If
    // the constructor throws, the rethrow leaves the static uninitialised, so the next call tries
    // again.
    static ModelManagerImpl* const one = [] {
        try {
            return new ModelManagerImpl();
        } catch (...) {
            std::printf("Exception When New ModelManagerImpl!");
            std::fflush(stdout);
            throw;
        }
    }();
    return one;
}

ModelManagerImpl::ModelManagerImpl() : QObject(nullptr), parser(nullptr, nullptr)
{
    // Registered by name so that signals and slots carrying these types can be queued between
    // threads; Qt refuses to queue an argument type it does not know.
    qRegisterMetaType<ModelPtr>("ModelPtr");
    qRegisterMetaType<brarepair::RepairCB>("brarepair::RepairCB");
}

ModelManagerImpl::~ModelManagerImpl()
{
    // The exchange leaves null behind, so whoever swaps the pointer out first is the one that
    // deletes it; deleting null does nothing.
    delete engine.exchange(nullptr);
}

void ModelManagerImpl::convertCB(int percent, void* user)
{
    if (!processCB)
        return;
    // Maps 0 to 100 onto beginPercent to endPercent: with 20 and 60, a percent of 50 gives 50 * 40
    // / 100 + 20 = 40. The fraction is cut off afterwards.
    const float mapped = static_cast<float>(percent) * static_cast<float>(endPercent - beginPercent) / 100.0f +
                         static_cast<float>(beginPercent);
    processCB(static_cast<int>(mapped), user);
}

// --- small queries -------------------------------------------------------------

int ModelManagerImpl::removeMesh(const ModelPtr& model)
{
    if (model)
        Singleton<Scene>::getInstance()->removeModel(model);
    return 0;
}

std::vector<ModelPtr> ModelManagerImpl::getSlcModel()
{
    std::vector<ModelPtr> out;
    for (const auto& m : Singleton<Scene>::getInstance()->getModel())
        if (m && PublicFunc::isSlcModel(m))
            out.push_back(m);
    return out;
}

std::vector<ModelPtr> ModelManagerImpl::getHoleModels()
{
    std::vector<ModelPtr> out;
    for (const auto& m : Singleton<Scene>::getInstance()->getModel())
        if (m && !m->holes().empty())
            out.push_back(m);
    return out;
}

QString ModelManagerImpl::getLastModelFile()
{
    return lastModelFile;
}

int ModelManagerImpl::getModelType(const ModelPtr& model)
{
    // A null model counts as type 0, the same as a mesh.
    return model && PublicFunc::isSlcModel(model) ? 1 : 0;
}

int ModelManagerImpl::getHoleCount(const ModelPtr& model)
{
    return model ? static_cast<int>(model->holes().size()) : 0;
}

std::string ModelManagerImpl::getModelName(const ModelPtr& model)
{
    return model ? model->fullName() : std::string();
}

std::string ModelManagerImpl::getModelRealName(const ModelPtr& model)
{
    return model ? model->name() : std::string();
}

int ModelManagerImpl::getModelMaterialType(const ModelPtr& model, std::string& /*text*/)
{
    return model ? model->materialType() : 0;
}

std::vector<std::string> ModelManagerImpl::getModelsFileName(const std::vector<ModelPtr>& models)
{
    std::vector<std::string> out;
    out.reserve(models.size());
    // A null entry yields an empty string, so result i still belongs to models[i].
    for (const auto& m : models)
        out.push_back(m ? m->fileName() : std::string());
    return out;
}

QColor ModelManagerImpl::getModelColor(const ModelPtr& model)
{
    if (!model)
        return QColor();
    const Color c = model->color();
    // Truncated toward zero; an out-of-range channel gives an invalid colour.
    const auto channel = [](float v) { return static_cast<int>(v * 255.0f); };
    // 0.5 becomes 127 and 1.0 becomes 255, while 1.01 becomes 257 and makes the whole colour
    // invalid instead of being clamped.
    const int r = channel(c.r), g = channel(c.g), b = channel(c.b), a = channel(c.a);
    for (int v : {r, g, b, a})
        if (v < 0 || v > 255)
            return QColor();
    return QColor(r, g, b, a);
}

bool ModelManagerImpl::isModelChanged(const ModelPtr& model)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (!mesh)
        return false;
    bool changed = false;
    mesh->isModelChanged(changed);
    return changed;
}

void ModelManagerImpl::setModelChanged(const ModelPtr& model, bool changed)
{
    if (auto mesh = PublicFunc::modelToMeshModel(model))
        mesh->setModelChanged(changed);
}

void ModelManagerImpl::getModelScale(const ModelPtr& model, float& x, float& y, float& z)
{
    // x, y and z keep the caller's values for a null model, so they should be initialised before
    // the call.
    if (!model)
        return;
    const bramesh::Vector3 s = model->modelScale();
    x = s.x;
    y = s.y;
    z = s.z;
}

void ModelManagerImpl::updatePickedModelScale(float x, float y, float z)
{
    // All picked models get the same three factors, whatever their scale was before.
    for (const auto& m : Singleton<PickContainer>::getInstance()->getModel())
        if (m)
            m->setModelScale(bramesh::Vector3{x, y, z});
}

} // namespace graph

#include "moc_ModelManagerImpl.cpp"
