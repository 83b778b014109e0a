/*
 * Prepares the shapes that hollow out support material and runs the configured craft on one layer.
 * Settings are scaled to integers, 10000 to one configuration unit of length, and turned into grid
 * cells or posts, which make_raw_holow_polys lays over the support region. Grid cells mark the
 * holes, whereas posts mark the material that stays; solid support adds just an outline. A craft
 * object lives for one runSupportCraft call, so the roof state is kept in statics of SupportBase.
 */
#include "Support.h"

#include "Polygon.h"
#include "SliceData.h"

#include <algorithm>
#include <cmath>

namespace Ambrine {

int SupportBase::s_topRoofLIdx = 0;
RoofCache SupportBase::s_roofDatasMap;

SupportBase::SupportBase() : InfillBase(s_topRoofLIdx, s_roofDatasMap)
{
    volume_type = volume_type_t::support;
}

void SupportBase::init_support_interior(const slice_data_t& data, float shellThickness, float topSolid,
                                        float bottomSolid)
{
    const slicer_config_t& cfg = data.config;
    const float lh = cfg.precision.layerHeight;
    volume_type = volume_type_t::support;
    infill_interior_cfg_t ic;
    ic.precision = static_cast<int>(cfg.precision.hollow * 10000.0f);
    ic.zStep = z_step;
    ic.shellThickness = static_cast<int>(10000.0f * shellThickness);
    // Rounding up keeps the solid part from coming out too thin: 1.0 at a layer height of 0.3
    // gives 3.33, so 4 layers.
    ic.topLayers = static_cast<int>(std::ceil(topSolid / lh));
    ic.bottomLayers = static_cast<int>(std::ceil(bottomSolid / lh));
    m_interior.init_vals(ic, general_precision, static_cast<int>(cfg.precision.support * 10000.0f), cfg.poly2img,
                         volume_type_t::support);
}

// ---------------------------------------------------------------- grid

void GridSupport::init_vals(const slice_data_t& data)
{
    const slicer_config_t& cfg = data.config;
    const auto& g = cfg.gridSupport;
    init_common(data, g.roofGradient, g.rectSize, g.rectSpace, g.insideSolidInterval, g.insideSolidThickness,
                cfg.precision.supportZ, g.roofPreCalcCnt);
    init_base_poly(cfg);
    init_support_interior(data, g.shellThickness, g.topSolidThickness, g.bottomSolidThickness);
}

void GridSupport::init_base_poly(const slicer_config_t& cfg)
{
    makeCells(cfg.gridSupport.rectSize, roof_step, cell, min_cell);
}

Paths GridSupport::make_raw_holow_polys(const poly_data_t& in, const slice_data_t&, int layer, bool minimal)
{
    // Bracing layers get no hollow at all, which leaves them solid.
    if (isInsideSolidLayer(layer))
        return {};
    return Polygon::intersect(in.paths, make_mask_polys(in, minimal ? min_cell : cell));
}

// ---------------------------------------------------------------- posts

namespace {
int64_t roundHalfAway(float v)
{
    // The cast truncates toward zero, so the half is added away from zero first: 2.5 becomes 3 and
    // -2.5 becomes -3.
    return static_cast<int64_t>(v > 0 ? v + 0.5f : v - 0.5f);
}
} // namespace

void PostSupport::init_vals(const slice_data_t& data)
{
    const slicer_config_t& cfg = data.config;
    const auto& p = cfg.postSupport;
    init_common(data, p.roofGradient, p.postSpace, p.postSize, p.insideSolidInterval, p.insideSolidThickness,
                cfg.precision.supportZ, p.roofPreCalcCnt);
    init_base_poly(cfg);
    init_solid_base_poly(cfg);
    init_support_interior(data, p.shellThickness, p.topSolidThickness, p.bottomSolidThickness);
}

// The post is a square of half side H around the origin with a V notch in the middle of each side.
// With postSize 2, gapRatio 0.25 and gapAngle 90, H is 10000, R 7500, D 2500 and F 7500, so the
// lower notch runs from (-2500, -10000) over (0, -7500) to (2500, -10000).
void PostSupport::init_base_poly(const slicer_config_t& cfg)
{
    const auto& p = cfg.postSupport;
    const float r = p.gapRatio;
    const int64_t H = roundHalfAway(p.postSize * 0.5f * 10000.0f);
    const int64_t R = roundHalfAway((1.0f - r) * static_cast<float>(H));
    const float halfAngle = p.gapAngle / 2.0f * 3.1415927f / 180.0f;
    const int64_t D = roundHalfAway(r * static_cast<float>(H) / std::tan(halfAngle));
    // A narrow gap angle can make D larger than H; the clamp stops the notch tip at the centre, so
    // opposite notches cannot cross.
    const int64_t F = std::max<int64_t>(0, H - D);
    post = {{-H, -H}, {R - H, -H}, {0, -F},     {H - R, -H}, {H, -H},  {H, R - H}, {F, 0},  {H, H - R},
            {H, H},   {H - R, H},  {0, F},      {R - H, H},  {-H, H},  {-H, H - R}, {-F, 0}, {-H, R - H}};
    // Growing by G / 2 leaves two faces that were postSpace apart roughly roof_step apart. Below
    // 200 units grown_post stays empty.
    const int G = static_cast<int>(p.postSpace * 10000.0f) - roof_step;
    grown_post.clear();
    if (G >= 200) {
        const Paths g = Polygon::offsetMiter({post}, static_cast<int>(static_cast<unsigned>(G) / 2));
        if (!g.empty())
            grown_post = g[0];
    }
}

void PostSupport::init_solid_base_poly(const slicer_config_t& cfg)
{
    const auto& p = cfg.postSupport;
    const float r = p.gapRatio;
    const int64_t H = roundHalfAway(p.postSize * 0.5f * 10000.0f);
    const int64_t S = roundHalfAway(p.postSpace * 10000.0f);
    const int64_t R = roundHalfAway((1.0f - r) * static_cast<float>(H));
    const float halfAngle = p.gapAngle / 2.0f * 3.1415927f / 180.0f;
    const int64_t D = roundHalfAway(r * static_cast<float>(H) / std::tan(halfAngle));
    const int64_t F = std::max<int64_t>(0, H - D);
    // The outline of `post` plus two arms of width R and length S: one to the right along the
    // lower edge, one upward along the left edge. With posts S apart, two arms are enough, since
    // the gaps to the left and below are bridged by the neighbours' arms.
    solid_post = {{-H, -H},    {R - H, -H}, {0, -F},     {H - R, -H},    {S + H, -H}, {S + H, R - H},
                  {H, R - H},  {F, 0},      {H, H - R},  {H, H},         {H - R, H},  {0, F},
                  {R - H, H},  {R - H, S + H}, {-H, S + H}, {-H, H - R}, {-F, 0},     {-H, R - H}};
    const int G = static_cast<int>(p.postSpace * 10000.0f) - roof_step;
    grown_solid_post.clear();
    if (G >= 200) {
        const Paths g = Polygon::offsetMiter({solid_post}, static_cast<int>(static_cast<unsigned>(G) / 2));
        if (!g.empty())
            grown_solid_post = g[0];
    }
}

Paths PostSupport::make_raw_holow_polys(const poly_data_t& in, const slice_data_t&, int layer, bool minimal)
{
    const bool bracing = isInsideSolidLayer(layer);
    // Here the shape is what remains, so it is subtracted from the region, and a grown shape gives
    // a smaller hollow.
    const Path& shape = bracing ? (minimal ? grown_solid_post : solid_post) : (minimal ? grown_post : post);
    return Polygon::difference(in.paths, make_mask_polys(in, shape));
}

// ---------------------------------------------------------------- solid

void SolidSupport::init_vals(const slice_data_t& data)
{
    const slicer_config_t& cfg = data.config;
    general_precision = static_cast<int>(cfg.precision.general * 10000.0f);
    general_min_area = minAreaOf(general_precision);
    init_support_interior(data, 0.0f, 0.0f, 0.0f);
}

void SolidSupport::doCraft(slice_data_t& data, int layer)
{
    init_vals(data);
    for (volume_data_t& v : data.layers[layer].volumes) {
        if (v.type != volume_type_t::support)
            continue;
        for (part_data_t& part : v.parts) {
            // A part that already has an outline is left alone, so running the layer again does
            // not replace it.
            if (part.polys.contains(part_poly_type_t::outline))
                continue;
            const poly_data_t exterior = m_interior.get_exterior(part, data, layer);
            part.polys.insert(part_poly_type_t::outline, exterior);
        }
    }
}

void runSupportCraft(slice_data_t& data, int layer)
{
    if (!data.config.support.enable)
        return;
    switch (data.config.support.type) {
    case support_type_t::Grid: {
        GridSupport craft;
        craft.doCraft(data, layer);
        break;
    }
    case support_type_t::Post: {
        PostSupport craft;
        craft.doCraft(data, layer);
        break;
    }
    case support_type_t::Solid: {
        SolidSupport craft;
        craft.doCraft(data, layer);
        break;
    }
    }
}

} // namespace Ambrine
