#pragma once

// Builds the raw support region of every layer, from the top layer down:
// the shadow of everything above, grown by the overlay margin and by the
// tilt step per layer of descent, emitted the overlay depth lower.

#include "LayerData.h"

#include "common/SlicerConfig.h"

#include <vector>

namespace Ambrine {

struct slice_data_t;
struct model_data_t;

class PreSupport {
public:
    PreSupport(const slicer_config_t& cfg, const model_data_t& models);

    // Exactly once per layer, from the last layer down to 0, after the
    // layer's overlay volume was inserted.
    void proc_layer(slice_data_t& data, int layer);

    void union_layer_polys(const layer_data_t& layer);
    void insert_ready_layer_volume(slice_data_t& data, int layer);
    void shift_cached_multi_polys();

    int overlayLayers() const { return m_overlayLayers; }
    int tiltStep() const { return m_tiltStep; }

private:
    int m_precision = 0;
    double m_minArea = 0.0;
    int m_marginXy = 0;
    int m_overlayLayers = 0;
    int m_tiltStep = 0;
    std::vector<Paths> m_cached;
    const model_data_t* m_models = nullptr;
};

} // namespace Ambrine
