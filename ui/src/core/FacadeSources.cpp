/*
 * Wires the prompt and estimate singletons to the facade, so that their code can query the scene
 * without calling GraphMgr itself. Each query runs straight through to the facade when it is made,
 * with nothing cached here, while facade signals are passed on by PromptEvents. The GraphMgr
 * constructor calls this as its last step, when the managers behind the queries already exist.
 */
#include "core/FacadeSources.h"

#include "core/GraphMgr.h"
#include "core/PromptSources.h"
#include "popup/EstimateSources.h"
#include "util/Utils.h"

#include <graph/MeshDefectData.h>
#include <graph/Model.h>

void registerFacadeSources(GraphMgr& facade)
{
    // The closures copy this pointer and stay in the singletons after the function returns, so the
    // facade must outlive every call made through them.
    GraphMgr* g = &facade;
    PromptSources& prompt = PromptSources::inst();
    prompt.currentTray = [g] { return g->getCurrentTray(); };
    prompt.modelList = [g](std::vector<PromptModel>& out) { g->getModelList(out); };
    // Enum answers cross over as plain int here, so the receiving side depends on their numeric
    // values; reordering the enum would change the meaning without a compile error.
    prompt.defectLevel = [g](const PromptModel& model) {
        graph::VdbDiagnoseResult result;
        g->getVdbCheckResult(model, result);
        return int(result.status);
    };
    prompt.modelGroup = [g](const PromptModel& model) {
        PromptGroup group;
        g->getModelGroup(model, group);
        return group;
    };
    prompt.groupName = [g](const PromptGroup& group) { return g->getGroupName(group); };
    prompt.assembledAttr = [g](const PromptModel& model) { return int(g->modelAssembledAttr(model)); };
    prompt.modelName = [g](const PromptModel& model) { return Utils::displayModelName(g->getModelName(model)); };
    prompt.assembleUnits = [g](std::vector<std::vector<PromptModel>>& out, const std::vector<PromptModel>& models) {
        g->getAssembleAttrModels(out, models);
    };
    prompt.inPlatform = [g](const std::vector<PromptModel>& models) { return g->isModelInPlatform(models); };
    prompt.pureTransparent = [g](const PromptModel& model) { return g->isPureTransparentEffect(model); };
    prompt.colorMode = [g](const PromptModel& model) { return int(g->getModelColorMode(model)); };
    prompt.modelColor = [g](const PromptModel& model) { return g->getModelColor(model); };

    PromptEvents* events = &PromptEvents::inst();
    // Signal is connected to signal, with no slot between. Registering the same facade a second
    // time would add a second set of connections and deliver each event twice.
    QObject::connect(g, &GraphMgr::modelErrChanged, events, &PromptEvents::modelErrChanged);
    QObject::connect(g, &GraphMgr::modelCountChanged, events, &PromptEvents::modelCountChanged);
    QObject::connect(g, &GraphMgr::modelAppearanceChanged, events, &PromptEvents::modelAppearanceChanged);
    QObject::connect(g, &GraphMgr::trayModelChanged, events, &PromptEvents::trayModelChanged);
    QObject::connect(g, &GraphMgr::projStateUpdated, events, &PromptEvents::projStateUpdated);
    QObject::connect(g, &GraphMgr::currentTrayChanged, events, &PromptEvents::currentTrayChanged);
    QObject::connect(g, &GraphMgr::collisionCheckEnd, events, &PromptEvents::collisionCheckEnd);

    EstimateSources& estimate = EstimateSources::inst();
    estimate.estimateResult = [g](std::vector<std::int64_t>& dots, std::vector<int>& channels,
                                  std::vector<int>& passes) { g->getEstimateResult(dots, channels, passes); };
    estimate.currLayer = [g](int& current) { return g->getCurrLayer(current); };
    estimate.currentTrayName = [g] { return g->getCurrentTrayName(); };
}
