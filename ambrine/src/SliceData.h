#pragma once

#include "ColorSource.h"
#include "LayerData.h"
#include "LayersData.h"

#include "common/SlicerConfig.h"

#include <mutex>

namespace Ambrine {

// One engine run: configuration, layer store, colour data, the drawing's
// image window and the union of the model volumes' boxes.
struct slice_data_t {
    slicer_config_t config{};
    LayersData layers;
    ColorSource* colorData = nullptr; // owned by the driver; null draws without colour look-up
    img_data_t images;
    AABB2i modelsBox;
    std::mutex modelsBoxLock; // parallel slicing workers widen modelsBox
};

} // namespace Ambrine
