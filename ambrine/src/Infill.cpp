/*
 * Computes, one layer at a time, which area of each part is left hollow. doCraft loads the
 * settings, fetches the nearest roof list through get_upper_roofs and calls get_hollow, which cuts
 * the interior with a grid of cells and limits it to what the hollow above, grown outward, allows.
 * Since a hollow depends on the one above it, a batch of upper layers is worked out from the top
 * down and kept in the roof cache. Results are stored in the part by polygon type, and a stored
 * entry ends the work early.
 */
#include "Infill.h"

#include "Polygon.h"
#include "SliceData.h"
#include "SliceUtils.h"

#include <algorithm>
#include <cmath>

namespace Ambrine {

// get_upper_roofs rewrites both together: the number is the top layer of the batch that filled the
// map.
int Infill::s_topRoofLIdx = 0;
RoofCache Infill::s_roofDatasMap;

InfillBase::InfillBase(int& topRoofLayer, RoofCache& roofCache) : top_roof_layer(topRoofLayer), roof_cache(roofCache) {}

void InfillBase::init_common(const slice_data_t& data, float roofGradient, float cellSize, float spacing,
                             float solidInterval, float solidThickness, float zPrecision, int preCalcCount)
{
    const slicer_config_t& cfg = data.config;
    const float lh = cfg.precision.layerHeight;
    const float tg = SliceUtils::tanDeg(roofGradient);
    general_precision = static_cast<int>(cfg.precision.general * 10000.0f);
    general_min_area = minAreaOf(general_precision);
    // A period of at least 1 keeps the modulus in isInsideSolidLayer valid. With a period of 100
    // and 4 solid layers, layers 96 to 99 of each hundred are solid.
    solid_period = std::max(1, static_cast<int>(std::ceil(solidInterval / lh)));
    solid_layers = static_cast<int>(std::ceil(solidThickness / lh));
    z_step = static_cast<int>(std::max(1.0f, zPrecision / lh));
    // Number of layers in which a cell closes from both sides. A 2 mm cell with 0.05 mm layers and
    // tg 1 takes 2 / 0.1 = 20 layers; roof_step is then 500, and 20 steps cover the half width of
    // 10000.
    roof_layers = static_cast<int>(std::ceil(cellSize / (2.0f * lh / tg)));
    const float step = static_cast<float>(static_cast<int>(lh * 10000.0f)) * (1.0f / tg);
    roof_step = static_cast<int>(std::max(1.0f, step));
    roof_pre_calc_cnt = preCalcCount;
    // make_mask_polys divides by the pitch, so it must not be 0.
    pattern_pitch = std::max<int64_t>(1, static_cast<int>((cellSize + spacing) * 10000.0f));
    const AABB2i& box = data.modelsBox;
    // Widened to 64 bits before the sum, which may not fit in 32. One centre for all models,
    // instead of one per part, lets the cells of different layers line up.
    pattern_origin[0] = (int64_t(box.minX) + box.maxX) / 2;
    pattern_origin[1] = (int64_t(box.minY) + box.maxY) / 2;
}

// The minimal cell is the full one shrunk until its side is about one roof step. For 2 mm and a
// step of 500, s is 19500, the inset is 9750 and a square from -250 to 250 remains. With s at 199
// or less minCell stays empty, and so does a mask made from it.
void makeCells(float cellSize, int roofStep, Path& cell, Path& minCell)
{
    const float hf = cellSize * 0.5f * 10000.0f;
    const int64_t h = static_cast<int64_t>(hf > 0 ? hf + 0.5f : hf - 0.5f);
    cell = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    minCell.clear();
    const int s = static_cast<int>(cellSize * 10000.0f) - roofStep;
    if (s > 199) {
        const Paths shrunk = Polygon::offsetMiter({cell}, -static_cast<int>(static_cast<unsigned>(s) / 2));
        if (!shrunk.empty())
            minCell = shrunk[0];
    }
}

Paths InfillBase::make_mask_polys(const poly_data_t& area, const Path& c) const
{
    Paths out;
    if (c.empty() || area.box.isEmpty())
        return out;
    const int64_t P = pattern_pitch, Ox = pattern_origin[0], Oy = pattern_origin[1];
    // Division truncates toward zero, which can add a cell outside the box but drops none that
    // reaches into it, as long as a cell is no wider than the pitch. With P 20000, origin 0 and a
    // box from -25000 to 25000, the indices run from -1 to 1.
    const int32_t i0 = static_cast<int32_t>((area.box.minX - Ox - P / 2) / P);
    const int32_t i1 = static_cast<int32_t>((P / 2 - Ox + area.box.maxX) / P);
    const int32_t j0 = static_cast<int32_t>((area.box.minY - P / 2 - Oy) / P);
    const int32_t j1 = static_cast<int32_t>((P / 2 + area.box.maxY - Oy) / P);
    if (i1 < i0)
        return out;
    for (int32_t i = i0; i <= i1; ++i)
        for (int32_t j = j0; j <= j1; ++j) {
            Path p = c;
            for (auto& pt : p) {
                pt.X += Ox + i * P;
                pt.Y += Oy + j * P;
            }
            out.push_back(std::move(p));
        }
    return out;
}

poly_data_t& InfillBase::get_raw_hollow(part_data_t& part, slice_data_t& data, int layer, part_poly_type_t key,
                                        bool minimal)
{
    if (poly_data_t* done = part.polys.find(key))
        return *done;
    // Inserted before the interior is known, so that an empty interior also leaves an entry and is
    // not computed again.
    poly_data_t& out = part.polys.insert(key, poly_data_t{});
    const poly_data_t& in = m_interior.get_interior(part, data, layer);
    if (!in.paths.empty()) {
        out.paths = make_raw_holow_polys(in, data, layer, minimal);
        out.box = Polygon::aabb(out.paths);
    }
    return out;
}

// Collects the hollows of the roof layer that belong to the same body, grown to the size they may
// have at this layer. It reads part.uppers, which is filled while the interior is computed, so
// get_raw_hollow has to run first.
Paths InfillBase::get_upper_roof_polys(const part_data_t& part, const poly_data_t& raw, int layer,
                                       const RoofList& roofs, int roofLayer) const
{
    Paths out;
    // One roof step per layer of distance: with a step of 500, a roof 3 layers up is grown by
    // 1500.
    const int c = roof_step * (roofLayer - layer);
    for (const auto& [roofPart, hollow] : roofs) {
        if (!part.uppers.contains(roofPart))
            continue;
        if (c != 0) {
            AABB2i grown = hollow.box;
            if (!grown.isEmpty()) {
                grown.minX -= c;
                grown.minY -= c;
                grown.maxX += c;
                grown.maxY += c;
            }
            // Testing the grown box first spares the costly offset for hollows that cannot reach
            // this part.
            if (!grown.overlaps(raw.box))
                continue;
            Paths g = Polygon::offsetMiter(hollow.paths, c);
            Polygon::optimizePolygons(g, general_precision, general_min_area);
            out.insert(out.end(), g.begin(), g.end());
        } else if (hollow.box.overlaps(raw.box)) {
            out.insert(out.end(), hollow.paths.begin(), hollow.paths.end());
        }
    }
    return out;
}

// Keeps raw cells only where the grown hollow above or a minimal cell reaches. Right under a solid
// area just the minimal cells remain, and they widen further down. The result may be scratch,
// which a later call overwrites, so a caller must copy it or rely on the stored entry.
const poly_data_t& InfillBase::get_hollow(part_data_t& part, slice_data_t& data, int layer, const RoofList& roofs,
                                          int roofLayer)
{
    if (const poly_data_t* done = part.polys.find(part_poly_type_t::hollow))
        return *done;
    const poly_data_t& raw = get_raw_hollow(part, data, layer, part_poly_type_t::raw_hollow, false);
    if (raw.paths.empty())
        return part.polys.insert(part_poly_type_t::hollow, poly_data_t{});
    if (roof_layers == 0)
        return part.polys.insert(part_poly_type_t::hollow, raw);
    const Paths grown = get_upper_roof_polys(part, raw, layer, roofs, roofLayer);
    const poly_data_t& small = get_raw_hollow(part, data, layer, part_poly_type_t::min_raw_hollow, true);
    scratch.paths = Polygon::intersect(raw.paths, Polygon::union_(grown, small.paths));
    scratch.box = Polygon::aabb(scratch.paths);
    // Near the top of a batch the layers above were not considered, so the hollow may be too small
    // to keep. Only roof_layers further down have the cells had room to open fully.
    if (layer + roof_layers <= top_roof_layer)
        part.polys.insert(part_poly_type_t::hollow, scratch);
    return scratch;
}

// Serves the nearest cached roof at or above the layer, or builds a new batch. With 20 roof
// layers, 10 precalculated ones, a z step of 1 and enough layers, layer 0 gives top 30: layers 30
// to 1 are computed, 1 to 10 are cached, and layer 11 starts the next batch.
std::pair<int, const RoofList*> InfillBase::get_upper_roofs(slice_data_t& data, int a)
{
    auto found = roof_cache.lower_bound(a);
    if (found != roof_cache.end())
        return {found->first, &found->second};
    int top = a + roof_layers + roof_pre_calc_cnt + z_step - 1;
    top -= top % z_step;
    top_roof_layer = top;
    roof_cache.clear();
    int index = std::min(top, data.layers.size() - 1);
    if (a >= index)
        return {0, nullptr};
    // Empty for the first layer of the walk, which is therefore treated as if solid material lay
    // above it.
    RoofList previous;
    do {
        RoofList list;
        for (volume_data_t& v : data.layers[index].volumes) {
            if (v.type != volume_type)
                continue;
            // The pair holds a copy, because get_hollow may return scratch.
            for (part_data_t& p : v.parts)
                list.emplace_back(&p, get_hollow(p, data, index, previous, index + z_step));
        }
        if (index <= top_roof_layer - roof_layers)
            roof_cache[index] = list;
        previous = std::move(list);
        index -= z_step;
    } while (index > a);
    if (roof_cache.empty())
        return {0, nullptr};
    return {roof_cache.begin()->first, &roof_cache.begin()->second};
}

void InfillBase::doCraft(slice_data_t& data, int a)
{
    init_vals(data);
    const auto [roofLayer, roofs] = get_upper_roofs(data, a);
    // Without a roof entry the layer number is 0; the empty list keeps that number from being used
    // as a distance.
    static const RoofList none;
    for (volume_data_t& v : data.layers[a].volumes) {
        if (v.type != volume_type)
            continue;
        for (part_data_t& part : v.parts) {
            // A support part may still lack an outline; the exterior derived from its raw region
            // becomes one.
            if (!part.polys.contains(part_poly_type_t::outline)) {
                const poly_data_t exterior = m_interior.get_exterior(part, data, a);
                part.polys.insert(part_poly_type_t::outline, exterior);
            }
            // The return value can be ignored: top_roof_layer lies at least roof_layers above this
            // layer, so the hollow is stored in the part.
            get_hollow(part, data, a, roofs ? *roofs : none, roofLayer);
        }
    }
}

// ---------------------------------------------------------------- model infill

Infill::Infill() : InfillBase(s_topRoofLIdx, s_roofDatasMap) {}

void Infill::doCraft(slice_data_t& data, int layer)
{
    if (data.config.infill.enable)
        InfillBase::doCraft(data, layer);
}

void Infill::init_vals(const slice_data_t& data)
{
    const slicer_config_t& cfg = data.config;
    const auto& in = cfg.infill;
    const float lh = cfg.precision.layerHeight;
    init_common(data, in.roofGradient, in.rectSize, in.rectSpace, in.insideSolidInterval, in.insideSolidThickness,
                cfg.precision.infillZ, in.roofPreCalcCnt);
    volume_type = volume_type_t::model;
    fill_type = static_cast<int>(in.fillType);
    // This fill type hollows the whole interior without cells, so there is no taper. It must
    // follow init_common, which sets roof_layers.
    if (fill_type == 1)
        roof_layers = 0;
    init_base_poly(cfg);
    infill_interior_cfg_t ic;
    ic.precision = static_cast<int>(cfg.precision.infill * 10000.0f);
    ic.zStep = z_step;
    ic.shellThickness = static_cast<int>(10000.0f * in.shellThickness);
    ic.topLayers = static_cast<int>(std::ceil(in.topSolidThickness / lh));
    ic.bottomLayers = static_cast<int>(std::ceil(in.bottomSolidThickness / lh));
    m_interior.init_vals(ic, general_precision, general_precision, cfg.poly2img, volume_type_t::model);
}

void Infill::init_base_poly(const slicer_config_t& cfg)
{
    makeCells(cfg.infill.rectSize, roof_step, cell, min_cell);
}

Paths Infill::make_raw_holow_polys(const poly_data_t& in, const slice_data_t&, int layer, bool minimal)
{
    // Comes before the fill type test, so solid layers interrupt both kinds of fill. As the hollow
    // is empty here, the cells below close toward this layer as toward a roof.
    if (isInsideSolidLayer(layer))
        return {};
    if (fill_type == 1)
        return in.paths;
    return Polygon::intersect(in.paths, make_mask_polys(in, minimal ? min_cell : cell));
}

} // namespace Ambrine
