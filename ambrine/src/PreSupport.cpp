/*
 * Walks the layers downwards, carrying one running shadow in the last slot of m_cached, with the
 * slots before it used as a queue of earlier shadows. Each step grows the shadow and adds the
 * current layer, writes out the layer whose wait is over, then moves the queue on. The queue lives
 * in the object, so skipping, repeating or reordering layers would pair shadows with the wrong
 * layers.
 */
#include "PreSupport.h"

#include "Polygon.h"
#include "SliceData.h"
#include "SliceUtils.h"

#include <cmath>

namespace Ambrine {

PreSupport::PreSupport(const slicer_config_t& cfg, const model_data_t& models) : m_models(&models)
{
    m_precision = static_cast<int>(cfg.precision.support * 10000.0f);
    const int g = static_cast<int>(cfg.precision.general * 10000.0f);
    m_minArea = static_cast<double>((static_cast<uint32_t>(g) * static_cast<uint32_t>(g)) >> 1);
    m_marginXy = static_cast<int>(cfg.support.overlayMarginXy * 10000.0f);
    m_overlayLayers = SliceUtils::getSupportOverlayLayerCnt(cfg);
    // The horizontal reach gained per layer, rounded to whole units because the offset takes an
    // int.
    const float step = static_cast<float>(static_cast<int>(cfg.precision.layerHeight * 10000.0f)) *
                       SliceUtils::tanDeg(cfg.support.tiltAngle);
    m_tiltStep = static_cast<int>(std::round(step));
    m_cached.assign(static_cast<size_t>(m_overlayLayers) + 1, Paths{});
}

void PreSupport::proc_layer(slice_data_t& data, int layer)
{
    union_layer_polys(data.layers[layer]);
    insert_ready_layer_volume(data, layer);
    shift_cached_multi_polys();
}

void PreSupport::union_layer_polys(const layer_data_t& layer)
{
    Paths& S = m_cached.back();
    // Growing comes before this layer's contours are added, so they start to spread one layer
    // further down.
    if (m_tiltStep > 0)
        S = Polygon::offsetOptimized(S, m_tiltStep, m_precision, m_minArea);
    for (size_t b = 0; b < layer.volumes.size(); ++b) {
        const volume_data_t& v = layer.volumes[b];
        part_poly_type_t key;
        if (v.type == volume_type_t::surface_overlay) {
            key = part_poly_type_t::overlay;
        } else if (v.type == volume_type_t::model) {
            // Relies on volume b belonging to mesh ref b for the leading volumes of a layer.
            if (b < m_models->meshRefs.size()) {
                const tri_mesh_ref_t& ref = m_models->meshRefs[b];
                if (ref.surfaceOverlayXy > 0.0f || ref.surfaceOverlayZ > 0.0f)
                    continue; // its overlay body stands in for it
            }
            key = part_poly_type_t::outline;
        } else {
            continue;
        }
        for (const part_data_t& part : v.parts) {
            const Paths& src = part.polys.at(key).paths;
            Paths grown = m_marginXy != 0 ? Polygon::offsetRound(src, m_marginXy, m_precision) : src;
            Polygon::optimizePolygons(grown, m_precision, m_minArea);
            S.insert(S.end(), grown.begin(), grown.end());
        }
    }
    S = Polygon::union_(S);
}

// Slot 0 holds the shadow of layer a + c, queued c steps ago; the current shadow is appended to
// it. With c = 2, layer 7 is written while layer 5 is processed.
void PreSupport::insert_ready_layer_volume(slice_data_t& data, int a)
{
    const int n = data.layers.size();
    const int c = m_overlayLayers;
    const Paths& S = m_cached.back();
    if (c >= 1) {
        if (a + c < n) {
            m_cached[0].insert(m_cached[0].end(), S.begin(), S.end());
            SliceUtils::insertVolume(data, a + c, m_cached[0], volume_type_t::support, part_poly_type_t::raw_support);
        }
        if (a != 0)
            return;
        // No later call will flush the queue, so layer 0 writes the waiting layers c - 1 down to
        // 1, then itself below.
        for (int i = 1; i <= c - 1; ++i) {
            m_cached[static_cast<size_t>(i)].insert(m_cached[static_cast<size_t>(i)].end(), S.begin(), S.end());
            SliceUtils::insertVolume(data, c - i, m_cached[static_cast<size_t>(i)], volume_type_t::support,
                                     part_poly_type_t::raw_support);
        }
    }
    SliceUtils::insertVolume(data, a, S, volume_type_t::support, part_poly_type_t::raw_support);
}

void PreSupport::shift_cached_multi_polys()
{
    if (m_cached.size() < 2)
        return;
    const size_t c = static_cast<size_t>(m_overlayLayers);
    for (size_t i = 1; i < c; ++i)
        m_cached[i - 1] = std::move(m_cached[i]);
    // Copied, not moved: the last slot goes on as the running shadow.
    m_cached[c - 1] = m_cached.back();
}

} // namespace Ambrine
