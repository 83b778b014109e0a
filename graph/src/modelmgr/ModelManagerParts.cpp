// Selected shells of a model become models of their own.

#include "ModelManagerImpl.h"

#include "ModelManagerErrors.h"
#include "graph/DataCache.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

// Group, placement, display, material and colour of a new part, taken
// from the model it lies on.
void placeLike(const ModelPtr& part, const ModelPtr& from)
{
    // The sequence is looked up by the part's name, so setName() has to come before placeLike(),
    // as it does in shellsToParts().
    part->setSequence(Singleton<DataCache>::getInstance()->getModelNameSequence(part->name(), part));
    part->setModelGroup(from->modelGroup());
    part->clearDirtyFlag();
    // The whole placement of the source goes into the initial matrix and the transformed matrix
    // restarts at identity, so no share of it is held twice.
    part->setInitMatrix(from->fullTransformedMatrix());
    part->setTransformedMatrix(bramesh::Matrix4::identity);
    part->updateDisplayMode(Singleton<Scene>::getInstance()->displayMode());
    part->setMaterialType(from->materialType(), std::string());
    part->setColor(from->color(), 0);
}

std::string partName(const std::string& source)
{
    // A name that already carries the tag is kept as it is, so parts taken from a part do not pile
    // up tags.
    if (source.find("_cvt.") != std::string::npos)
        return source;
    const auto dot = source.find_last_of('.');
    // Without a dot in the name the suffix is empty; for "Cube.STL" it is "stl" and the result
    // ends in "_cvt.stl".
    const std::string suffix = dot == std::string::npos ? std::string() : PublicFunc::toLower(source.substr(dot + 1));
    return PublicFunc::getBaseName(source) + "_cvt." + suffix;
}

} // namespace

// Returns 1 when the model is no mesh model, 3 when a shell yields no part and 0 at the end. The
// parts are gathered in a local list first, so 1 and 3 leave the caller's list as it was.
int ModelManagerImpl::shellsToParts(std::vector<ModelPtr>& parts, ModelPtr& model, const std::vector<int>& shells,
                                    brarepair::RepairCB cb, void* user)
{
    auto source = PublicFunc::modelToMeshModel(model);
    if (!source)
        return 1;
    return runGuarded([&] {
        std::vector<ModelPtr> made;
        const std::size_t n = shells.size();
        bramesh::meshCheck_t sourceCheck;
        source->getCheckResult(sourceCheck);
        for (std::size_t i = 0; i < n; ++i) {
            ModelPtr part;
            source->shellToPart(part, shells[i], nullptr, nullptr);
            auto meshPart = PublicFunc::modelToMeshModel(part);
            // An index that names no shell fails the call; no part is kept.
            if (!meshPart)
                return 3;
            meshPart->setNewPart(true);
            meshPart->setName(partName(source->name()));
            placeLike(meshPart, model);
            meshPart->setOriginalCheckResult(bramesh::meshCheck_t());
            meshPart->setCheckResult(sourceCheck);
            meshPart->setModelChanged(true);
            made.push_back(meshPart);
            // Extraction reports up to 45: four shells give 11, 22, 33 and 45. An empty shell list
            // skips the loop, so n is not zero here.
            if (cb)
                cb(static_cast<int>(double(i + 1) / double(n) * 45.0), user);
        }
        PublicFunc::updateSameModels(model, 0);
        const auto sharing = PublicFunc::sameMeshModels(model);
        if (sharing.empty()) {
            parts = made;
        } else {
            // Every part is followed by one replica for each sharing model, placed like that
            // model: two parts and three sharing models append eight entries.
            for (const auto& p : made) {
                parts.push_back(p);
                auto part = PublicFunc::modelToMeshModel(p);
                bramesh::meshCheck_t partCheck;
                part->getCheckResult(partCheck);
                for (const auto& s : sharing) {
                    auto replica = PublicFunc::modelToMeshModel(part->duplicate());
                    replica->setNewPart(true);
                    replica->setCheckResult(partCheck);
                    replica->setOriginalCheckResult(partCheck);
                    s->setCheckResult(sourceCheck);
                    if (auto sm = PublicFunc::modelToMeshModel(s))
                        sm->setModelChanged(true);
                    replica->setModelChanged(true);
                    placeLike(replica, s);
                    parts.push_back(replica);
                }
            }
        }
        if (cb)
            cb(50, user);
        return 0;
    });
}

} // namespace graph
