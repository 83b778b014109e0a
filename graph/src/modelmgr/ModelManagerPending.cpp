// The worker-based check and the automatic repair wait for the repair
// worker's wire records; until then they store nothing and fail openly.

#include "ModelManagerImpl.h"

namespace graph {

bool ModelManagerImpl::checkVdbModel(const ModelPtr&, const RepairOptions&, bool)
{
    return false;
}

int ModelManagerImpl::checkVdbModelWithProgress(ModelPtr model, brarepair::RepairCB, void*)
{
    vdbCheckDone = false;
    checkVdbModel(model, RepairOptions(), false);
    vdbCheckDone = true;
    return 0;
}

int ModelManagerImpl::checkVdbModelThread(ModelPtr)
{
    return 0;
}

void ModelManagerImpl::onTaskFinished()
{
    vdbCheckDone = true;
}

int ModelManagerImpl::repairModelAuto(ModelPtr&, bramesh::HOLEFIX_MOD, float, int&, brarepair::RepairCB, void*,
                                      RepairOptions)
{
    return 1;
}

} // namespace graph
