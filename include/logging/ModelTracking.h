#pragma once

#include "logging/EventTracker.h"

#include <QString>

#include <memory>
#include <vector>

// Usage events 19 to 24: the material selector chosen for models and the
// transparency details of the models a preview, estimate, save or send acts
// on. GUI thread only.
namespace ModelTracking {

// A model is an opaque shared handle here (the UI passes its
// std::shared_ptr<graph::Model>); its identity is its control block.
using ModelHandle = std::shared_ptr<const void>;

// What the events need to know of the models; the UI implements it over
// the graph facade and the default slicer profile.
class ModelSource {
public:
    virtual ~ModelSource() = default;
    virtual int getPickedModelCnt() = 0;
    virtual std::vector<ModelHandle> getPickedModelList() = 0;
    virtual std::vector<ModelHandle> getModelList() = 0; // models of the current tray
    virtual double modelAlpha(const ModelHandle& model) = 0; // alpha of the model's colour
    virtual bool isPureTransparentEffect(const ModelHandle& model) = 0;
    virtual bool isInGroup(const ModelHandle& model) = 0;
    virtual int modelAssembledAttr(const ModelHandle& model) = 0; // 1 assembled, 2 disassembled
    virtual double semiTransparentOpacity() = 0;
};

// Installs the source (not owned; null removes it) and the tracker the
// events go to (EventTracker::instance() when null). Without a source the
// functions do nothing.
void setSource(ModelSource* source, EventTracker* tracker = nullptr);

void selectorChosen(const QString& selector);
void colorEdited(const QString& selector);
void transparencyAction(ModelCheckEvent event, bool pickedOnly);

} // namespace ModelTracking
