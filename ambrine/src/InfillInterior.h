#pragma once

// Which region of a part lies deep enough inside its body to be hollowed:
// at least the shell thickness inside the outline and the top and bottom
// solid thicknesses away from every upper and lower surface of the same
// connected body. Also turns a support part's raw region into its outline.
// Results are stored in the part and computed once.

#include "LayerData.h"

#include "common/SlicerConfig.h"

#include <functional>
#include <vector>

namespace Ambrine {

struct slice_data_t;

struct infill_interior_cfg_t {
    int precision = 0;
    int zStep = 1;
    int shellThickness = 0;
    int topLayers = 0;
    int bottomLayers = 0;
};

class InfillInterior {
public:
    using PartMap = FlatMap<part_data_t*, int>;

    void init_vals(const infill_interior_cfg_t& cfg, int generalPrecision, int partPrecision,
                   const config_poly2img_t& canvas, volume_type_t volumeType);

    poly_data_t& get_exterior(part_data_t& part, slice_data_t& data, int layer);
    poly_data_t& get_raw_interior(part_data_t& part, slice_data_t& data, int layer);
    poly_data_t& pre_interior_and_find_uppers(part_data_t& part, slice_data_t& data, int layer);
    poly_data_t& get_interior(part_data_t& part, slice_data_t& data, int layer);

    std::vector<PartMap> get_upper_part_maps(part_data_t& part, slice_data_t& data, int layer);
    std::vector<PartMap> get_lower_part_maps(const PartMap& lower0, slice_data_t& data, int layer);
    void intersect_parts(poly_data_t& poly, const PartMap& parts) const;
    PartMap intersect_lower0(poly_data_t& poly, part_data_t& part, slice_data_t& data, int layer);
    PartMap intersect_lower0_aabb(poly_data_t& poly, slice_data_t& data, int lower);
    PartMap intersect_lower0_map(poly_data_t& poly, slice_data_t& data, int lower, const PartMap& links);

    int growDistance() const { return m_growDistance; }

private:
    int up(int layer) const { return (layer + m_zStep) - (layer + m_zStep) % m_zStep; }
    Paths overlapCleaned(const Paths& a, const Paths& b) const;
    // Unites the overlaps of `poly` with the regions `pick` gives for the
    // lower layer's parts (null: part left out); returns the parts that gave one.
    PartMap overlap_lower0(poly_data_t& poly, slice_data_t& data, int lower,
                           const std::function<const poly_data_t*(part_data_t&)>& pick);

    int m_generalPrecision = 0;
    int m_partPrecision = 0;
    int m_growDistance = 0;
    double m_generalMinArea = 0.0;
    int m_interiorPrecision = 0;
    double m_interiorMinArea = 0.0;
    int m_zStep = 1;
    int m_shellThickness = 0;
    int m_topLayers = 0;
    int m_bottomLayers = 0;
    volume_type_t m_volumeType = volume_type_t::model;
};

// (precision squared as a 32-bit unsigned) halved: the crafts' minimal area.
double minAreaOf(int precision);

} // namespace Ambrine
