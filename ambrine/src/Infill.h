#pragma once

// Per-layer hollowing: the hollow of every part of one volume kind is its
// interior cut by a pattern of cells, closed off toward every roof above at
// a fixed gradient. A process-wide roof cache outlives the per-layer craft
// objects; the model craft and the support crafts keep separate caches.

#include "InfillInterior.h"
#include "LayerData.h"

#include <map>
#include <utility>
#include <vector>

namespace Ambrine {

struct slice_data_t;

using RoofList = std::vector<std::pair<part_data_t*, poly_data_t>>;
using RoofCache = std::map<int, RoofList>;

class InfillBase {
public:
    InfillBase(int& topRoofLayer, RoofCache& roofCache);

    void doCraft(slice_data_t& data, int layer);

    virtual void init_vals(const slice_data_t& data) = 0;
    virtual Paths make_raw_holow_polys(const poly_data_t& interior, const slice_data_t& data, int layer,
                                       bool minimal) = 0;

    poly_data_t& get_raw_hollow(part_data_t& part, slice_data_t& data, int layer, part_poly_type_t key, bool minimal);
    const poly_data_t& get_hollow(part_data_t& part, slice_data_t& data, int layer, const RoofList& roofs,
                                  int roofLayer);
    // The roof entry for a layer: (roof layer, list); null list when none.
    std::pair<int, const RoofList*> get_upper_roofs(slice_data_t& data, int layer);
    Paths get_upper_roof_polys(const part_data_t& part, const poly_data_t& rawHollow, int layer,
                               const RoofList& roofs, int roofLayer) const;
    Paths make_mask_polys(const poly_data_t& area, const Path& cell) const;

    InfillInterior& interior() { return m_interior; }
    int roofStep() const { return roof_step; }

protected:
    ~InfillBase() = default; // used by value only
    // Parameters shared by every hollowing craft, from its configuration group.
    void init_common(const slice_data_t& data, float roofGradient, float cellSize, float spacing,
                     float solidInterval, float solidThickness, float zPrecision, int preCalcCount);

    int general_precision = 0;
    double general_min_area = 0.0;
    int solid_period = 1;
    int solid_layers = 0;
    int z_step = 1;
    int roof_layers = 0;
    int roof_step = 1;
    int roof_pre_calc_cnt = 0;
    int64_t pattern_pitch = 1;
    int64_t pattern_origin[2] = {0, 0};
    poly_data_t scratch;
    InfillInterior m_interior;
    volume_type_t volume_type = volume_type_t::model;
    int& top_roof_layer;
    RoofCache& roof_cache;

    bool isInsideSolidLayer(int layer) const { return layer % solid_period >= solid_period - solid_layers; }
};

// Square cells of `cellSize` mm and the minimal cell the roof taper ends at.
void makeCells(float cellSize, int roofStep, Path& cell, Path& minCell);

class Infill final : public InfillBase {
public:
    Infill();
    void doCraft(slice_data_t& data, int layer);
    void init_vals(const slice_data_t& data) override;
    Paths make_raw_holow_polys(const poly_data_t& interior, const slice_data_t& data, int layer, bool minimal) override;
    void init_base_poly(const slicer_config_t& cfg);

    static int s_topRoofLIdx;
    static RoofCache s_roofDatasMap;

private:
    int fill_type = 0;
    Path cell;
    Path min_cell;
};

} // namespace Ambrine
