#pragma once

#include <logging/ModelTracking.h>

// What the usage events need to know of the models, answered by the graph
// facade; installed once at start-up.
class GraphModelSource : public ModelTracking::ModelSource
{
public:
    int getPickedModelCnt() override;
    std::vector<ModelTracking::ModelHandle> getPickedModelList() override;
    std::vector<ModelTracking::ModelHandle> getModelList() override;
    double modelAlpha(const ModelTracking::ModelHandle& model) override;
    bool isPureTransparentEffect(const ModelTracking::ModelHandle& model) override;
    bool isInGroup(const ModelTracking::ModelHandle& model) override;
    int modelAssembledAttr(const ModelTracking::ModelHandle& model) override;
    double semiTransparentOpacity() override;

    // Installs one source for the whole run.
    static void install();
};
