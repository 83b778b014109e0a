#pragma once

// The state of one slice run: the geometry half's slice record (configuration,
// layer store, image set, models box) together with the run's colour data,
// which the record's drawing reaches through its ColorSource pointer.
// Destroyed in reverse order: the layer store stops its thread first.

#include "SliceData.h"
#include "driver/ColorData.h"

namespace Ambrine {

struct SliceRunState {
    SliceRunState() { data.colorData = &colorData; }
    SliceRunState(const SliceRunState&) = delete;
    SliceRunState& operator=(const SliceRunState&) = delete;

    ColorData colorData;
    slice_data_t data;
};

} // namespace Ambrine
