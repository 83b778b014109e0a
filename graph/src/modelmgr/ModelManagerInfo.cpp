// Size checks and model information: read-only services for the slice check
// and the information panels.

#include "ModelManagerImpl.h"

#include <map>

#include "bramesh/SlcParser.h"
#include "graph/MeshModel.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"

namespace graph {

namespace {

// A model that is not assembled is a unit of its own; assembled models form
// one unit per group (an assembled model without a group is not checked).
bool anyUnitTooSmall(bool picked, float limit)
{
    // Both sources yield a plain list, and entries may be null, which the loop below skips.
    const std::vector<ModelPtr> models = picked ? Singleton<PickContainer>::getInstance()->getModel()
                                                : Singleton<Scene>::getInstance()->getModel();
    std::vector<std::vector<ModelPtr>> units;
    // Keyed by the address of the group, so the order of units can vary between runs. That does
    // not change the answer, since one small unit is enough for true.
    std::map<ModelGroup*, std::vector<ModelPtr>> groups;
    for (const auto& m : models) {
        if (!m)
            continue;
        // The assembled parts are measured together because a tiny part, such as a pin, is
        // acceptable when the whole assembly is large enough.
        if (m->assembledAttr() != ModelAssembledAttr::Assembled)
            units.push_back({m});
        else if (auto g = m->modelGroup())
            groups[g.get()].push_back(m);
    }
    for (auto& [group, list] : groups)
        units.push_back(std::move(list));
    for (const auto& unit : units) {
        // One box per unit, so the size tested is that of the whole group and not of its parts.
        const bramesh::Vector3 size = PublicFunc::getModelAABB(unit).getSize();
        // One short axis is enough. The margin counts sizes just above the limit as too small:
        // with 1.4 an extent of 1.4005 fails and 1.402 passes. With no units the answer is false.
        for (float extent : {size.x, size.y, size.z})
            if (extent - limit <= 0.001f)
                return true;
    }
    return false;
}

} // namespace

bool ModelManagerImpl::invalidModelSize(bool picked)
{
    // This limit is the larger one, so whatever errorModelSize reports is reported here too. A
    // caller that tells the two cases apart has to ask errorModelSize first.
    return anyUnitTooSmall(picked, 1.4f);
}

bool ModelManagerImpl::errorModelSize(bool picked)
{
    return anyUnitTooSmall(picked, 0.7f);
}

// Writes only what the model can supply and leaves the other fields as they came, so the caller
// should pass a fresh record. The flag withAreas controls the volume as well as the area.
void ModelManagerImpl::getModelInfo(const ModelPtr& model, ModelInfo& info, bool withAreas)
{
    if (!model)
        return;
    info.name = model->name();
    if (auto mesh = PublicFunc::modelToMeshModel(model)) {
        info.type = "mesh";
        const auto& rm = mesh->getModelMesh();
        if (rm) {
            info.facetCount = static_cast<int>(rm->facetCount());
            info.vertexCount = static_cast<int>(rm->vertices().size());
        }
        if (withAreas)
            info.area = mesh->calcMeshArea();
    } else {
        info.type = "slc";
        // A model without contour data still counts as slc; its layer fields then keep their
        // previous values.
        if (auto slc = PublicFunc::modelToSlcModel(model); slc && slc->data() && slc->data()->data()) {
            const auto& data = *slc->data()->data();
            info.layerThickness = data.thickness;
            info.layerCount = static_cast<int>(data.layers.size());
        }
    }
    info.aabb = model->aabb();
    info.translation = model->translation();
    info.rotation = model->rotation();
    info.scale = model->scaleFactor();
    // The volume can come out negative, and only its size is of interest here.
    if (withAreas)
        info.volume = std::abs(model->getVolume(nullptr, nullptr));
}

// Adds to the sums already in info, so a reused record must be reset first. modelCount is the
// length of the list, null entries included.
void ModelManagerImpl::getModelsInfo(const std::vector<ModelPtr>& models, ModelsInfo& info)
{
    info.modelCount = static_cast<std::uint32_t>(models.size());
    for (const auto& m : models) {
        ModelInfo one;
        getModelInfo(m, one, true);
        info.countSum += one.modelCount;
        info.vertexCount += one.vertexCount;
        info.facetCount += one.facetCount;
        info.area += one.area;
        info.volume += one.volume;
    }
    info.aabb = PublicFunc::getModelAABB(models);
}

// Unlike the other overload this one zeroes its outputs first. The result is true even if no model
// had a mesh, so it says nothing about whether anything was counted.
bool ModelManagerImpl::getModelsInfo(const std::vector<ModelPtr>& models, int& facetCount, int& vertexCount,
                                     float& area)
{
    facetCount = 0;
    vertexCount = 0;
    area = 0.0f;
    for (const auto& m : models) {
        auto mesh = PublicFunc::modelToMeshModel(m);
        if (!mesh || !mesh->getModelMesh())
            continue;
        facetCount += static_cast<int>(mesh->getModelMesh()->facetCount());
        vertexCount += static_cast<int>(mesh->getModelMesh()->vertices().size());
        area += mesh->calcMeshArea();
    }
    return true;
}

bool ModelManagerImpl::getModelsTriCnt(const std::vector<ModelPtr>& models, int& facetCount)
{
    facetCount = 0;
    for (const auto& m : models) {
        auto mesh = PublicFunc::modelToMeshModel(m);
        if (mesh && mesh->getModelMesh())
            facetCount += static_cast<int>(mesh->getModelMesh()->facetCount());
    }
    return true;
}

// A result of 0 can also mean that the model has no mesh, as with slc models.
float ModelManagerImpl::getFacetArea(ModelPtr& model, const int& facet)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    return mesh ? mesh->calcFacetArea(facet) : 0.0f;
}

} // namespace graph
