#pragma once

// The support crafts: the raw support region of each layer minus the models,
// cleaned and grown, plus (except for solid support) a hollow that saves
// material: a grid of square holes or notched posts with bracing layers.

#include "Infill.h"

namespace Ambrine {

class SupportBase : public InfillBase {
public:
    SupportBase();

    static int s_topRoofLIdx;
    static RoofCache s_roofDatasMap;

protected:
    ~SupportBase() = default;
    void init_support_interior(const slice_data_t& data, float shellThickness, float topSolid, float bottomSolid);
};

class GridSupport final : public SupportBase {
public:
    void init_vals(const slice_data_t& data) override;
    Paths make_raw_holow_polys(const poly_data_t& interior, const slice_data_t& data, int layer, bool minimal) override;
    void init_base_poly(const slicer_config_t& cfg);

private:
    Path cell;
    Path min_cell;
};

class PostSupport final : public SupportBase {
public:
    void init_vals(const slice_data_t& data) override;
    Paths make_raw_holow_polys(const poly_data_t& interior, const slice_data_t& data, int layer, bool minimal) override;
    void init_base_poly(const slicer_config_t& cfg);
    void init_solid_base_poly(const slicer_config_t& cfg);

    const Path& postShape() const { return post; }
    const Path& solidPostShape() const { return solid_post; }
    const Path& grownPostShape() const { return grown_post; }

private:
    Path post;
    Path grown_post;
    Path solid_post;
    Path grown_solid_post;
};

class SolidSupport final : public SupportBase {
public:
    void doCraft(slice_data_t& data, int layer);
    void init_vals(const slice_data_t& data) override;
    Paths make_raw_holow_polys(const poly_data_t&, const slice_data_t&, int, bool) override { return {}; }
};

// Runs the configured support craft on one layer when support is enabled.
void runSupportCraft(slice_data_t& data, int layer);

} // namespace Ambrine
