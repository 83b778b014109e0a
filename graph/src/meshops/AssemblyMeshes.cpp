/*
 * Settles which part of an assembly owns the volume where parts overlap, and gives the parts of a
 * group one shared bounding box. For the overlaps, assembled mesh parts are grouped and ranked,
 * and each part then has the higher-ranked parts that reach into it subtracted. The models
 * themselves keep their meshes; the cut ones are returned in a map keyed by model.
 */
#include <algorithm>
#include <stdexcept>

#include "graph/AssemblyGeometryCache.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

bool isAssembledMeshPart(const std::shared_ptr<Model>& model)
{
    // The isMeshModel test is what lets meshOf use an unchecked static cast on these parts.
    return model && model->modelGroup() && model->assembledAttr() == ModelAssembledAttr::Assembled &&
           PublicFunc::isMeshModel(model);
}

// Assembly parts by group, in ascending group order, parts in input order.
std::map<std::shared_ptr<ModelGroup>, ModelPtrs> assemblyGroups(const ModelPtrs& models)
{
    std::map<std::shared_ptr<ModelGroup>, ModelPtrs> groups;
    for (const auto& m : models)
        if (isAssembledMeshPart(m))
            groups[m->modelGroup()].push_back(m);
    return groups;
}

// Boxes overlapping strictly on every axis; touching is not overlapping.
bool overlap(const bramesh::AABB& a, const bramesh::AABB& b)
{
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
           a.min.z < b.max.z && b.min.z < a.max.z;
}

std::shared_ptr<RenderMesh> meshOf(const std::shared_ptr<Model>& model)
{
    return std::static_pointer_cast<MeshModel>(model)->getModelMesh();
}

} // namespace

bool PublicFunc::isFullColorAssemblyPart(const std::shared_ptr<Model>& model)
{
    const auto mesh = std::dynamic_pointer_cast<MeshModel>(model);
    return mesh && mesh->colorMode() != ColorMode::Uniform && mesh->getModelMesh() &&
           !mesh->getModelMesh()->isUniform();
}

// A positive number outranks none, and the smaller of two positive numbers wins, so priorities 2,
// 0, 1 sort as 1, 2, 0. Only when neither part has one does a full-colour part go before a plain
// one. Ties return false both ways, which leaves them in input order under the stable sort.
bool PublicFunc::assemblyPartHigherPriority(const std::shared_ptr<Model>& a, const std::shared_ptr<Model>& b)
{
    const int pa = a->assemblyPartPriority();
    const int pb = b->assemblyPartPriority();
    if (pa > 0 || pb > 0)
        return pa > 0 && (pb == 0 || pa < pb);
    return isFullColorAssemblyPart(a) && !isFullColorAssemblyPart(b);
}

void PublicFunc::sortAssemblyParts(ModelList& models)
{
    std::stable_sort(models.begin(), models.end(), &PublicFunc::assemblyPartHigherPriority);
}

void PublicFunc::setAssembledModelsBox(const ModelList& models)
{
    // Unlike assemblyGroups, this takes assembled models of any kind, not just meshes.
    std::map<std::shared_ptr<ModelGroup>, ModelList> groups;
    for (const auto& m : models)
        if (m && m->modelGroup() && m->assembledAttr() == ModelAssembledAttr::Assembled)
            groups[m->modelGroup()].push_back(m);
    const bramesh::Matrix4 scale = Singleton<Scene>::getInstance()->scaleMatrix();
    for (const auto& [group, parts] : groups) {
        const bramesh::AABB box = getModelRealAABB(parts, scale, false);
        for (const auto& part : parts)
            part->setAssemblyBox(box);
    }
}

AssemblyMeshes resolveAssemblyMeshes(const ModelPtrs& models)
{
    AssemblyMeshes result;
    for (auto& [group, listed] : assemblyGroups(models)) {
        ModelPtrs parts = listed;
        PublicFunc::sortAssemblyParts(parts);
        std::vector<bramesh::AABB> boxes;
        boxes.reserve(parts.size());
        for (const auto& p : parts)
            boxes.push_back(PublicFunc::calcAABB(meshOf(p)->vertices(), p->fullTransformedMatrix()));
        if (parts.size() < 2)
            continue;
        // Rank 0 is never cut. Part i loses what it shares with ranks 0 to i-1, whose uncut meshes
        // are used.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto& a = parts[i];
            const std::shared_ptr<RenderMesh> uncut = meshOf(a);
            std::shared_ptr<RenderMesh> current = uncut;
            const bramesh::Matrix4 ma = a->fullTransformedMatrix();
            const bramesh::Matrix4 invA = ma.inverse();
            bramesh::AABB boxA = boxes[i];
            for (std::size_t j = 0; j < i && current->facetCount() > 0; ++j) {
                if (!overlap(boxA, boxes[j]))
                    continue;
                const auto& b = parts[j];
                // The matrix carries b into a's local frame, where the result stays: with a moved
                // by 10 and b by 25 along x, b lands at 15.
                current = MeshBoolean::subtractForSlice(current, {meshOf(b), invA * b->fullTransformedMatrix()});
                if (!current)
                    throw std::runtime_error("Failed to resolve assembly overlap for " + a->fileName());
                // The smaller box lets later parts that only met the removed region be skipped.
                if (current->facetCount() > 0)
                    boxA = PublicFunc::convertRealAABB(current->boundingBox(), ma);
            }
            // No entry means the part is unchanged; a null entry means nothing of it is left.
            if (current != uncut)
                result[a] = current->facetCount() > 0 ? current : nullptr;
        }
    }
    return result;
}

} // namespace graph
