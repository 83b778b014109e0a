/*
 * Derives the region of a part that may be hollowed, by insetting its exterior and then
 * intersecting it with the insets of connected parts above and below. get_interior drives this:
 * pre_interior_and_find_uppers handles the next sampled layer and records links to the parts it
 * overlaps, the upper maps follow those links, and the lower maps search them backwards. Layers
 * are sampled at multiples of the z step. Each stage is stored in the part, so the order in which
 * parts are asked for matters little, but the links must exist before the maps are built.
 */
#include "InfillInterior.h"

#include "Polygon.h"
#include "SliceData.h"

#include <algorithm>

namespace Ambrine {

// A precision of 100 gives 5000. The unsigned product wraps modulo 2^32, so 65536 gives 0.
double minAreaOf(int precision)
{
    return static_cast<double>((static_cast<uint32_t>(precision) * static_cast<uint32_t>(precision)) >> 1);
}

void InfillInterior::init_vals(const infill_interior_cfg_t& cfg, int generalPrecision, int partPrecision,
                               const config_poly2img_t& canvas, volume_type_t volumeType)
{
    m_generalPrecision = generalPrecision;
    m_partPrecision = partPrecision;
    const int pitchX = static_cast<int>(canvas.sizeX / static_cast<float>(canvas.pixelX) * 10000.0f);
    const int pitchY = static_cast<int>(canvas.sizeY / static_cast<float>(canvas.pixelY) * 10000.0f);
    // Supports are grown by the part precision plus the larger pixel pitch. A canvas of 192 mm on
    // 3840 pixels has a pitch of 500 units, which with a precision of 100 makes 600.
    m_growDistance = partPrecision + std::max(pitchX, pitchY);
    m_generalMinArea = minAreaOf(generalPrecision);
    m_interiorPrecision = cfg.precision;
    m_interiorMinArea = minAreaOf(cfg.precision);
    // Used as a divisor and modulus in the layer arithmetic, hence at least 1.
    m_zStep = std::max(1, cfg.zStep);
    m_shellThickness = cfg.shellThickness;
    m_topLayers = cfg.topLayers;
    m_bottomLayers = cfg.bottomLayers;
    m_volumeType = volumeType;
}

// Callers test the result after cleaning, so an overlap that cleaning removes does not link two
// parts.
Paths InfillInterior::overlapCleaned(const Paths& a, const Paths& b) const
{
    Paths ov = Polygon::intersect(a, b);
    Polygon::optimizePolygons(ov, m_interiorPrecision, m_interiorMinArea);
    return ov;
}

// For a part without a raw support region this is its outline, which must already exist. Otherwise
// the region is cut by the model outlines of the same layer, shrunk slightly and then grown, and
// the result is stored as support.
poly_data_t& InfillInterior::get_exterior(part_data_t& part, slice_data_t& data, int layer)
{
    const poly_data_t* raw = part.polys.find(part_poly_type_t::raw_support);
    if (!raw)
        return part.polys.at(part_poly_type_t::outline);
    if (poly_data_t* done = part.polys.find(part_poly_type_t::support))
        return *done;
    poly_data_t& sup = part.polys.insert(part_poly_type_t::support, *raw);
    if (sup.paths.empty())
        return sup;
    Paths models;
    for (const volume_data_t& v : data.layers[layer].volumes) {
        if (v.type != volume_type_t::model || !v.box.overlaps(sup.box))
            continue;
        for (const part_data_t& p : v.parts) {
            const poly_data_t& o = p.polys.at(part_poly_type_t::outline);
            if (o.box.overlaps(sup.box))
                models.insert(models.end(), o.paths.begin(), o.paths.end());
        }
    }
    Polygon::optimizePolygons(models, m_partPrecision, m_generalMinArea);
    // Cutting comes before growing, so the finished support reaches back over the edge of the
    // model by the growth less the small inset. Growing first would leave a gap there.
    sup.paths = Polygon::difference(sup.paths, models);
    sup.paths = Polygon::offsetSplitOptimized(sup.paths, m_generalPrecision / -4, m_generalPrecision, m_generalMinArea);
    sup.paths = Polygon::offsetOptimized(sup.paths, m_growDistance, m_partPrecision, m_generalMinArea);
    // Until here the box of the raw region served as the filter; after the growth it would be too
    // small.
    sup.box = Polygon::aabb(sup.paths);
    return sup;
}

poly_data_t& InfillInterior::get_raw_interior(part_data_t& part, slice_data_t& data, int layer)
{
    if (poly_data_t* done = part.polys.find(part_poly_type_t::raw_interior))
        return *done;
    const Paths exterior = get_exterior(part, data, layer).paths;
    poly_data_t& key = part.polys.insert(part_poly_type_t::raw_interior, poly_data_t{});
    key.paths = exterior;
    // An empty exterior leaves the default box, which overlaps no real box, so the part drops out
    // of the later box tests.
    if (!key.paths.empty()) {
        Polygon::optimizePolygons(key.paths, m_interiorPrecision, m_interiorMinArea);
        key.paths = Polygon::offsetSplitOptimized(key.paths, -m_shellThickness, m_interiorPrecision, m_interiorMinArea);
        key.box = Polygon::aabb(key.paths);
    }
    return key;
}

// Does two jobs in one pass: it stores the overlap with the next sampled layer and fills
// part.uppers with the parts that overlap. With a z step of 3, layer 4 looks at layer 6 and layer
// 6 at layer 9. In the topmost layers there is nothing to look at, so both stay empty.
poly_data_t& InfillInterior::pre_interior_and_find_uppers(part_data_t& part, slice_data_t& data, int layer)
{
    if (poly_data_t* done = part.polys.find(part_poly_type_t::pre_interior))
        return *done;
    poly_data_t& key = part.polys.insert(part_poly_type_t::pre_interior, poly_data_t{});
    const int count = data.layers.size();
    const int u = up(layer);
    if (u >= count)
        return key;
    const poly_data_t& r = get_raw_interior(part, data, layer);
    Paths collection;
    for (volume_data_t& v : data.layers[u].volumes) {
        if (v.type != m_volumeType || !v.box.overlaps(r.box))
            continue;
        for (part_data_t& q : v.parts) {
            const poly_data_t& rq = get_raw_interior(q, data, u);
            if (!r.box.overlaps(rq.box))
                continue;
            Paths ov = overlapCleaned(r.paths, rq.paths);
            if (ov.empty())
                continue;
            collection.insert(collection.end(), ov.begin(), ov.end());
            part.uppers.insert(&q, u);
        }
    }
    // The links above are recorded even where the region stays empty, since the maps of other
    // parts follow them. With 100 layers and 5 top layers, layer 94 passes and layer 95 does not.
    // Supports skip the bottom test.
    if ((m_volumeType == volume_type_t::support || layer >= m_bottomLayers) && layer + m_topLayers < count) {
        key.paths = Polygon::union_(collection);
        key.box = Polygon::aabb(key.paths);
    }
    return key;
}

// Entry i holds the parts reached after i + 1 steps upward. Each step first makes sure the parts
// of the previous entry have their own links.
std::vector<InfillInterior::PartMap> InfillInterior::get_upper_part_maps(part_data_t& part, slice_data_t& data,
                                                                         int layer)
{
    const int count = data.layers.size();
    // Adding half a z step rounds the number of steps to the nearest. Layer 10 with 5 top layers
    // and a z step of 2 gives (15 + 1 - 10) / 2 = 3.
    const int c = (std::min(count - 1, layer + m_topLayers) + m_zStep / 2 - layer) / m_zStep;
    std::vector<PartMap> maps;
    if (c <= 0)
        return maps;
    maps.resize(static_cast<size_t>(c));
    maps[0] = part.uppers;
    for (int i = 1; i < c; ++i) {
        const PartMap& prev = maps[static_cast<size_t>(i - 1)];
        for (size_t e = 0; e < prev.size(); ++e) {
            part_data_t* q = prev.entry(e).first;
            pre_interior_and_find_uppers(*q, data, prev.entry(e).second);
            q->uppers.forEach([&](part_data_t* p, int l) { maps[static_cast<size_t>(i)].insert(p, l); });
        }
    }
    return maps;
}

// Links point upward only, so each step down scans the whole layer for parts whose uppers appear
// in the previous entry. If the chain ends early the remaining maps stay empty, and
// intersect_parts then clears the region: no body below means a surface is near.
std::vector<InfillInterior::PartMap> InfillInterior::get_lower_part_maps(const PartMap& lower0, slice_data_t& data,
                                                                         int layer)
{
    const int c = (layer + m_zStep / 2 - std::max(0, layer - m_bottomLayers)) / m_zStep;
    std::vector<PartMap> maps;
    if (c <= 0)
        return maps;
    maps.resize(static_cast<size_t>(c));
    maps[0] = lower0;
    for (int i = 1; i < c; ++i) {
        const PartMap& prev = maps[static_cast<size_t>(i - 1)];
        if (prev.empty())
            break;
        int d = prev.entry(0).second;
        if (d < m_zStep)
            break;
        d -= m_zStep;
        for (volume_data_t& v : data.layers[d].volumes) {
            if (v.type != m_volumeType)
                continue;
            for (part_data_t& p : v.parts) {
                pre_interior_and_find_uppers(p, data, d);
                bool linked = false;
                p.uppers.forEach([&](part_data_t* q, int) { linked = linked || prev.contains(q); });
                if (linked)
                    maps[static_cast<size_t>(i)].insert(&p, d);
            }
        }
    }
    // The first entry was needed to start the search, but intersect_lower0 has already applied it
    // to the region.
    maps[0].clear();
    return maps;
}

void InfillInterior::intersect_parts(poly_data_t& poly, const PartMap& parts) const
{
    Paths collection;
    parts.forEach([&](part_data_t* p, int) {
        // Present for parts in the maps, since linking two parts computes the raw interior of
        // both.
        const poly_data_t& r = p->polys.at(part_poly_type_t::raw_interior);
        if (r.box.overlaps(poly.box))
            collection.insert(collection.end(), r.paths.begin(), r.paths.end());
    });
    if (collection.empty()) {
        poly.paths.clear();
    } else {
        poly.paths = Polygon::intersect(poly.paths, collection);
        Polygon::optimizePolygons(poly.paths, m_interiorPrecision, m_interiorMinArea);
    }
    poly.box = Polygon::aabb(poly.paths);
}

// Restricts the region to the nearest sampled layer below and returns the parts found there, from
// which get_lower_part_maps continues.
InfillInterior::PartMap InfillInterior::intersect_lower0(poly_data_t& poly, part_data_t& part, slice_data_t& data,
                                                         int layer)
{
    if (m_bottomLayers == 0 || (m_volumeType == volume_type_t::model && layer < m_bottomLayers))
        return {};
    PartMap links;
    // Decides how a lower part can be recognised as connected. With a z step of 3, layer 6 looks
    // down to layer 3, whose uppers lie in layer 6, so the part itself is the link. Layer 7 looks
    // down to layer 6, and both have their uppers in layer 9, so shared uppers are the link.
    if (part.uppers.empty() || part.uppers.entry(0).second != layer + m_zStep)
        links = part.uppers;
    else
        links.insert(&part, layer);
    // The largest multiple of the z step strictly below the layer: for a step of 3, layer 6 gives
    // 3 and layer 7 gives 6. Layer 0 gives -3 and has nothing below.
    const int lower = layer - ((layer + m_zStep - 1) % m_zStep + 1);
    if (lower < 0)
        return {};
    // With no recorded links, overlapping boxes have to do.
    return links.empty() ? intersect_lower0_aabb(poly, data, lower) : intersect_lower0_map(poly, data, lower, links);
}

InfillInterior::PartMap InfillInterior::intersect_lower0_aabb(poly_data_t& poly, slice_data_t& data, int lower)
{
    return overlap_lower0(poly, data, lower, [&](part_data_t& p) -> const poly_data_t* {
        const poly_data_t& rp = get_raw_interior(p, data, lower);
        return rp.box.overlaps(poly.box) ? &rp : nullptr;
    });
}

InfillInterior::PartMap InfillInterior::intersect_lower0_map(poly_data_t& poly, slice_data_t& data, int lower,
                                                             const PartMap& links)
{
    return overlap_lower0(poly, data, lower, [&](part_data_t& p) -> const poly_data_t* {
        pre_interior_and_find_uppers(p, data, lower);
        bool linked = false;
        p.uppers.forEach([&](part_data_t* q, int) { linked = linked || links.contains(q); });
        return linked ? &p.polys.at(part_poly_type_t::raw_interior) : nullptr;
    });
}

InfillInterior::PartMap InfillInterior::overlap_lower0(poly_data_t& poly, slice_data_t& data, int lower,
                                                       const std::function<const poly_data_t*(part_data_t&)>& pick)
{
    PartMap result;
    Paths collection;
    for (volume_data_t& v : data.layers[lower].volumes) {
        if (v.type != m_volumeType)
            continue;
        for (part_data_t& p : v.parts) {
            const poly_data_t* rp = pick(p);
            if (!rp)
                continue;
            Paths ov = overlapCleaned(rp->paths, poly.paths);
            if (ov.empty())
                continue;
            collection.insert(collection.end(), ov.begin(), ov.end());
            result.insert(&p, lower);
        }
    }
    // Replaced only after the loop, because pick and the overlaps read the original region.
    poly.paths = Polygon::union_(collection);
    poly.box = Polygon::aabb(poly.paths);
    return result;
}

poly_data_t& InfillInterior::get_interior(part_data_t& part, slice_data_t& data, int layer)
{
    if (poly_data_t* done = part.polys.find(part_poly_type_t::interior))
        return *done;
    const poly_data_t pre = pre_interior_and_find_uppers(part, data, layer);
    poly_data_t& key = part.polys.insert(part_poly_type_t::interior, pre);
    if (key.paths.empty())
        return key;
    std::vector<PartMap> maps = get_upper_part_maps(part, data, layer);
    // Starts with the farthest layer and skips entry 0, whose overlap the pre-interior already
    // contains. An empty region cannot grow back, so the loop stops there.
    for (size_t i = maps.size(); i-- > 1;) {
        intersect_parts(key, maps[i]);
        if (key.paths.empty())
            break;
    }
    PartMap lower0 = intersect_lower0(key, part, data, layer);
    if (!key.paths.empty()) {
        std::vector<PartMap> lowers = get_lower_part_maps(lower0, data, layer);
        for (size_t i = lowers.size(); i-- > 1;) {
            intersect_parts(key, lowers[i]);
            if (key.paths.empty())
                break;
        }
    }
    return key;
}

} // namespace Ambrine
