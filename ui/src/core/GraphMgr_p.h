#pragma once

// Shared by the files that define GraphMgr; not part of its interface.

#include "core/GraphMgr.h"

#include <graph/BaseFrame.h>

#include <initializer_list>

namespace GraphMgrInternal {

inline graph::NozzleArea defaultZones()
{
    graph::NozzleArea area;
    area.valid = 0.0f; // the plate keeps its default zones
    return area;
}

// What a facade call tells its listeners after it changed the scene: each
// one a signal, except Check, which asks the collision check for a new pass.
enum class Change {
    Check,
    SceneUpdated,
    ProjState,
    ProjLoaded,
    ProjectReplaced,
    ProjNew,
    ModelCount,       // the scene's model count at that moment
    PickedModel,
    PickedMoved,
    PickedRotated,
    PickedScaled,
    PickedContour,
    ModelsContour,    // the models handed to notify
    AllModelsContour, // every model of the scene at that moment
    ModelsImage,      // the models handed to notify
    Groups,
    ModelShown,
    ModelName,
    ModelErr,
    ModelAppearance,
    CurrentTray,
    TrayCnt,
    TrayModel,
    CurrentTrayImage,
    TrayImage,
    Snap,
    PackingRegion,
};

// Raises the changes in the order given: listeners such as the tray list
// and the thumbnails rely on the order each call has always kept.
void notify(GraphMgr& facade, std::initializer_list<Change> changes, const graph::ModelPtrs& models = {});

} // namespace GraphMgrInternal
