#pragma once

#include "ColorSource.h"
#include "LayerData.h"
#include "LayersData.h"

#include "common/SlicerConfig.h"

#include <map>
#include <mutex>

namespace Ambrine {

// One engine run: configuration, layer store, colour data, the drawing's
// image window and the union of the model volumes' boxes.
struct slice_data_t {
    slicer_config_t config{};
    LayersData layers;
    ColorSource* colorData = nullptr; // owned by the driver; null draws without colour look-up
    img_data_t images;
    // The infill pattern is laid from modelsBox, which holds the volumes
    // as sliced, before each model is moved to its place.
    AABB2i modelsBox;
    // Each model's volumes at its place (meshes by their index, SLC models
    // by -1 - theirs), as the layers are drawn: the parts of the raster the
    // run may cover.
    std::map<int, AABB2i> placedBoxes;
    std::mutex modelsBoxLock; // parallel slicing workers widen the boxes
};

} // namespace Ambrine
