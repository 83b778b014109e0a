/*
 * Takes copies of models for an estimate, and runs the estimate by writing a job file with
 * PrxParser and slicing that file with the engine. While the file is being written, relay() serves
 * both progress and cancelling: it throws Cancelled, which runEstimateReport() turns into the
 * return value 1. Between the stages the flag is read directly, and during slicing the engine
 * holds a pointer to it.
 */
#include "slice/EstimateReport.h"

#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"
#include "slice/BraEngine.h"
#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

#include <map>
#include <stdexcept>

namespace graph {

std::vector<std::shared_ptr<Model>> snapshotEstimateModels(const std::vector<std::shared_ptr<Model>>& models)
{
    std::vector<std::shared_ptr<Model>> copies;
    // Models that share a group must share its copy too, so the copies are looked up by the
    // address of the source group.
    std::map<const ModelGroup*, std::shared_ptr<ModelGroup>> groupCopies;
    for (const auto& source : models) {
        std::shared_ptr<Model> copy;
        if (source && PublicFunc::isMeshModel(source))
            copy = PublicFunc::modelToMeshModel(source)->snapshotForEstimate();
        else if (source)
            copy = source->duplicate();
        // A null entry in the input also ends here, so the result matches the input one to one and
        // holds no null.
        if (!copy)
            throw std::runtime_error("Cannot snapshot model for estimate report");
        copy->setFileName(source->fileName());
        copy->setAssemblyPartPriority(source->assemblyPartPriority());
        copy->setDirtyFlag();
        copy->setVisible(source->isVisible());
        if (const std::shared_ptr<ModelGroup> group = source->modelGroup()) {
            // The first lookup inserts an empty pointer; through the reference the new group lands
            // in the map for the next model.
            std::shared_ptr<ModelGroup>& groupCopy = groupCopies[group.get()];
            if (!groupCopy) {
                groupCopy = std::make_shared<ModelGroup>(group->name(), group->sequence());
                groupCopy->assembledRoot = group->assembledRoot;
                groupCopy->assembledGroup = group->assembledGroup;
            }
            copy->setModelGroup(groupCopy);
            groupCopy->childModels.push_back(copy);
        } else {
            copy->setModelGroup(nullptr);
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

namespace {

// Not derived from std::exception, so handlers for that type let it pass.
struct Cancelled {};

struct Relay {
    const std::atomic<bool>* cancel;
    void (*progress)(int, void*);
    void* user;
};

void relay(int percent, void* data)
{
    const Relay& r = *static_cast<const Relay*>(data);
    // The flag is tested even when no progress function is set, so cancelling does not depend on
    // one.
    if (r.cancel->load())
        throw Cancelled{};
    if (r.progress)
        r.progress(percent, r.user);
}

} // namespace

int runEstimateReport(const PrxParam& param, const std::vector<std::shared_ptr<Model>>& models,
                      const std::atomic<bool>& cancel, EstimateReportResult& result,
                      void (*progress)(int percent, void* user), void* user)
{
    const auto& config = param.sliceConfig;
    // These values are set before the first cancel check, so they are filled even when 1 is
    // returned.
    result.actualLayerHeight = config.color.actualLayerHeight;
    result.layerHeight = config.precision.layerHeight;
    result.dpiX = config.color.dpiX;
    result.machineType = param.machineType;
    if (cancel)
        return 1;
    if (progress)
        progress(0, user);
    Relay r{&cancel, progress, user};
    try {
        PrxParser writer(relay, &r);
        writer.savePrx(param, models);
    } catch (const Cancelled&) {
        return 1;
    }
    if (cancel)
        return 1;
    Ambrine::BraEngine engine;
    engine.setAbortFlag(&cancel);
    // 10 is the last percentage savePrx() reports.
    engine.setCallback(progress, user, 10, 100);
    const int sliced = engine.slice(param.paths);
    // Tested before the engine's own code, so a cancelled run returns 1 whatever slice() returned.
    if (cancel)
        return 1;
    if (sliced != 0)
        return sliced;
    engine.getEstimateResult(result.cmykwtsResult, result.channelResult, result.channelIntervalResult);
    int layer = 0;
    result.totalLayers = engine.sliceCurrentLayer(layer);
    return 0;
}

} // namespace graph
