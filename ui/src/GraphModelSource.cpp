/*
 * Answers questions about models by asking the GraphMgr singleton, and the opacity question by
 * asking ConfigMgr. Callers see models as opaque shared handles: the list methods hand them out,
 * and the per-model methods cast them back before passing them on. The object holds no state, so
 * each answer reflects the facade at the time of the call.
 */
#include "GraphModelSource.h"

#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"

namespace {

// The handles are the facade's model pointers seen as opaque.
graph::ModelPtr modelOf(const ModelTracking::ModelHandle& handle)
{
    // Two casts are needed: the first drops const, the second restores the type. The second is
    // unchecked, so a handle must have come from handles() or point to a graph::Model.
    return std::static_pointer_cast<graph::Model>(std::const_pointer_cast<void>(handle));
}

std::vector<ModelTracking::ModelHandle> handles(const graph::ModelPtrs& models)
{
    return std::vector<ModelTracking::ModelHandle>(models.begin(), models.end());
}

} // namespace

int GraphModelSource::getPickedModelCnt()
{
    return GraphMgr::inst().getPickedModelCnt();
}

std::vector<ModelTracking::ModelHandle> GraphModelSource::getPickedModelList()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getPickedModelList(models);
    return handles(models);
}

std::vector<ModelTracking::ModelHandle> GraphModelSource::getModelList()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    return handles(models);
}

double GraphModelSource::modelAlpha(const ModelTracking::ModelHandle& model)
{
    return GraphMgr::inst().getModelColor(modelOf(model)).alphaF();
}

bool GraphModelSource::isPureTransparentEffect(const ModelTracking::ModelHandle& model)
{
    return GraphMgr::inst().isPureTransparentEffect(modelOf(model));
}

bool GraphModelSource::isInGroup(const ModelTracking::ModelHandle& model)
{
    // The pointer starts null, and a group filled in by the facade is what makes the answer true.
    graph::ModelGroupPtr group;
    GraphMgr::inst().getModelGroup(modelOf(model), group);
    return group != nullptr;
}

int GraphModelSource::modelAssembledAttr(const ModelTracking::ModelHandle& model)
{
    return static_cast<int>(GraphMgr::inst().modelAssembledAttr(modelOf(model)));
}

double GraphModelSource::semiTransparentOpacity()
{
    return ConfigMgr::semiTransparentOpacity();
}

void GraphModelSource::install()
{
    // A function-local static outlives the call, so the stored address stays valid; a repeated
    // call installs the same object again.
    static GraphModelSource source;
    ModelTracking::setSource(&source);
}
