/*
 * Turns the outlines of the participating models into one merged overlay body per layer.
 * proc_layer_raw first stores the sideways-grown outlines on the parts; layer_body then unites
 * outlines over nearby layers and over the models, and insert_body cleans the result and adds it
 * to the layer. The raw step has to be finished for the neighbouring layers before a body is
 * computed, because the body reads them.
 */
#include "SurfaceOverlay.h"

#include "Polygon.h"
#include "SliceData.h"
#include "SliceUtils.h"

#include <cmath>
#include <exception>

namespace Ambrine {

// The address of `models` is kept, so it has to outlive this object. The layer range is fixed here
// from data.layers, which therefore needs its final size already.
SurfaceOverlay::SurfaceOverlay(const slice_data_t& data, const model_data_t& models)
    : m_layerHeight(data.config.precision.layerHeight),
      m_precision(static_cast<int>(data.config.precision.general * 10000.0f)),
      m_firstLayer(SliceUtils::getRaftNonRepeatedLayerCnt(data.config) +
                   SliceUtils::getSurfaceOverlayExtraLowerCnt(data.config, models)),
      m_endLayer(data.layers.size() - SliceUtils::getSurfaceOverlayExtraUpperCnt(data.config, models) -
                 SliceUtils::getSupportOverlayLayerCnt(data.config)),
      m_models(&models)
{
}

bool SurfaceOverlay::participates(int model) const
{
    const tri_mesh_ref_t& ref = m_models->meshRefs[static_cast<size_t>(model)];
    return ref.surfaceOverlayXy > 0.0f || ref.surfaceOverlayZ > 0.0f;
}

void SurfaceOverlay::proc_layer_raw(slice_data_t& data, int layer)
{
    layer_data_t& l = data.layers[layer];
    // Volume i of a layer belongs to mesh i. A model with just a z overlay is skipped, as its
    // plain outline serves later.
    for (size_t i = 0; i < m_models->meshRefs.size() && i < l.volumes.size(); ++i) {
        const float xy = m_models->meshRefs[i].surfaceOverlayXy;
        if (!(xy > 0.0f))
            continue;
        const int d = static_cast<int>(xy * 10000.0f);
        for (part_data_t& part : l.volumes[i].parts) {
            Paths grown = Polygon::offsetRound(part.polys.at(part_poly_type_t::outline).paths, d, m_precision);
            Polygon::optimizePolygons(grown, m_precision);
            poly_data_t& key = part.polys.insert(part_poly_type_t::overlay_outline, poly_data_t{});
            // The box has to be taken before the move takes the paths out of `grown`.
            key.box = Polygon::aabb(grown);
            key.paths = std::move(grown);
        }
    }
}

Paths SurfaceOverlay::get_volume_overlay_outline(slice_data_t& data, int a, int model) const
{
    const tri_mesh_ref_t& ref = m_models->meshRefs[static_cast<size_t>(model)];
    // Rounded up: 0.5 at a layer height of 0.2 gives g = 3, so layer 10 gathers layers 7 to 13,
    // cut to the model range.
    const int g = static_cast<int>(std::ceil(ref.surfaceOverlayZ / m_layerHeight));
    const int end = std::min(m_endLayer, a + g + 1);
    const int start = std::max(m_firstLayer, a - g);
    Paths out;
    const part_poly_type_t key = ref.surfaceOverlayXy > 0.0f ? part_poly_type_t::overlay_outline
                                                               : part_poly_type_t::outline;
    for (int L = start; L < end; ++L) {
        const layer_data_t& layer = data.layers[L];
        for (const part_data_t& part : layer.volumes.at(static_cast<size_t>(model)).parts) {
            const Paths& p = part.polys.at(key).paths;
            out.insert(out.end(), p.begin(), p.end());
        }
        // Merging after each further layer keeps the list short. The paths of a single layer are
        // returned unmerged.
        if (L > start)
            out = Polygon::union_(out);
    }
    return out;
}

Paths SurfaceOverlay::layer_body(slice_data_t& data, int a) const
{
    Paths result;
    for (size_t i = 0; i < m_models->meshRefs.size(); ++i) {
        if (!participates(static_cast<int>(i)))
            continue;
        Paths b = get_volume_overlay_outline(data, a, static_cast<int>(i));
        result = result.empty() ? std::move(b) : Polygon::union_(result, b);
    }
    return result;
}

void SurfaceOverlay::insert_body(slice_data_t& data, int a, const Paths& body)
{
    if (body.empty())
        return;
    Paths cleaned = body;
    Polygon::optimizePolygons(cleaned, m_precision);
    SliceUtils::insertVolume(data, a, cleaned, volume_type_t::surface_overlay, part_poly_type_t::overlay,
                             &m_insertLock);
}

void SurfaceOverlay::proc_layer(slice_data_t& data, int a)
{
    insert_body(data, a, layer_body(data, a));
}

void SurfaceOverlay::proc_layers(slice_data_t& data, int firstLayer, int endLayer)
{
    const int n = endLayer - firstLayer;
    if (n <= 0)
        return;
    std::vector<Paths> bodies(static_cast<size_t>(n));
    std::exception_ptr error;
    std::mutex errorLock;
#pragma omp parallel for schedule(dynamic, 1)
    for (int k = 0; k < n; ++k) {
        // Each iteration writes its own slot, so only the error needs a lock. An exception may not
        // leave an OpenMP loop; the first one is kept and rethrown before the insertions start, so
        // a failed group gets no overlay volume.
        try {
            bodies[static_cast<size_t>(k)] = layer_body(data, firstLayer + k);
        } catch (...) {
            std::lock_guard<std::mutex> guard(errorLock);
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
    for (int k = n - 1; k >= 0; --k) // top down, as the pass visits them
        insert_body(data, firstLayer + k, bodies[static_cast<size_t>(k)]);
}

} // namespace Ambrine
