#pragma once

// The coloured band a mesh model may carry around its surface: outlines
// grown sideways by surfaceOverlayXy, merged over surfaceOverlayZ of layers
// above and below, inserted as one `surface_overlay` volume per layer.

#include "LayerData.h"

#include <mutex>

namespace Ambrine {

struct slice_data_t;
struct model_data_t;

class SurfaceOverlay {
public:
    SurfaceOverlay(const slice_data_t& data, const model_data_t& models);

    // Key overlay_outline on the parts of the participating models of one
    // model layer; layers may run in parallel.
    void proc_layer_raw(slice_data_t& data, int layer);
    // Computes and inserts the overlay volume of one layer. Not for parallel
    // use: it appends to a layer that neighbours read (see proc_layers).
    void proc_layer(slice_data_t& data, int layer);
    // A group of layers: bodies computed in parallel, then inserted one
    // after the other, so no layer grows while another thread reads it.
    void proc_layers(slice_data_t& data, int firstLayer, int endLayer);

    Paths get_volume_overlay_outline(slice_data_t& data, int layer, int model) const;
    Paths layer_body(slice_data_t& data, int layer) const;
    void insert_body(slice_data_t& data, int layer, const Paths& body);

    int firstLayer() const { return m_firstLayer; }
    int endLayer() const { return m_endLayer; }

private:
    bool participates(int model) const;

    float m_layerHeight = 0.0f;
    int m_precision = 0;
    int m_firstLayer = 0;
    int m_endLayer = 0;
    std::mutex m_insertLock;
    const model_data_t* m_models = nullptr;
};

} // namespace Ambrine
