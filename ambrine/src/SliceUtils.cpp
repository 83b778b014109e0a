/*
 * Works out the vertical stack of layers for a run and files sliced contours as layer volumes.
 * From bottom to top the stack holds non-repeated raft, lower overlay, model, upper overlay and
 * support overlay layers. getSliceHeights and initExtandedLayers derive it from the same count
 * functions, so both must get the same configuration and models. Configured lengths are divided by
 * the layer height and rounded up, whereas mesh boxes hold integers, 10000 to one unit of
 * configured length.
 */
#include "SliceUtils.h"

#include "EngineHooks.h"
#include "Polygon.h"
#include "SliceData.h"

#include <algorithm>
#include <cmath>

namespace Ambrine {

namespace {

// A started layer counts as a whole one: 0.25 at a layer height of 0.1 gives 3. The layer height
// must be above zero.
int ceilLayers(float mm, float lh)
{
    return static_cast<int>(std::ceil(mm / lh));
}

// One mesh reference measured in layers: where its box begins and ends, and how far its surface
// overlay reaches beyond either end.
struct OverlayExtent {
    int bottom;
    int top;
    int depth;
};

// Box ends are rounded to the nearest layer, overlay depths upwards. At a layer height of 0.1 the
// unit is 1000, so a top of 2600 becomes layer 3. Entries follow the order of meshRefs; SLC
// references have none.
std::vector<OverlayExtent> overlayExtents(const slicer_config_t& cfg, const model_data_t& models)
{
    const float lh = cfg.precision.layerHeight;
    const float unit = lh * 10000.0f;
    std::vector<OverlayExtent> out;
    for (const auto& ref : models.meshRefs) {
        out.push_back({static_cast<int>(std::round(static_cast<float>(ref.box[0].z) / unit)),
                       static_cast<int>(std::round(static_cast<float>(ref.box[1].z) / unit)),
                       ceilLayers(ref.surfaceOverlayZ, lh)});
    }
    return out;
}

} // namespace

float SliceUtils::tanDeg(float degrees)
{
    return std::tan(degrees * 3.1415927f / 180.0f);
}

// Each side of the cell moves in by lh / tan(gradient) per layer, hence lh + lh for two sides. A
// cell of 5 at 45 degrees and a layer height of 0.2 gives 5 / 0.4 = 12.5, so 13 layers. Steeper
// gradients need more.
int SliceUtils::roofTerm(float cellSize, float gradientDeg, float lh)
{
    return static_cast<int>(std::ceil(cellSize / ((lh + lh) * (1.0f / tanDeg(gradientDeg)))));
}

// Counts the raft layers that differ from one another because a support roof closes within them.
// The cap by layerCnt keeps getRaftRepeatedLayerCnt from going negative: a need of 14 in a raft of
// 20 leaves 6 repeated layers, in a raft of 10 it leaves none. Without support the whole raft is
// repeated.
int SliceUtils::getRaftNonRepeatedLayerCnt(const slicer_config_t& cfg)
{
    int x = 0;
    const float lh = cfg.precision.layerHeight;
    if (cfg.support.enable) {
        switch (cfg.support.type) {
        case support_type_t::Solid:
            x = 1;
            break;
        case support_type_t::Post:
            x = roofTerm(cfg.postSupport.postSpace, cfg.postSupport.roofGradient, lh) +
                ceilLayers(cfg.postSupport.topSolidThickness, lh) + ceilLayers(cfg.precision.supportZ, lh);
            break;
        case support_type_t::Grid:
            x = roofTerm(cfg.gridSupport.rectSize, cfg.gridSupport.roofGradient, lh) +
                ceilLayers(cfg.gridSupport.topSolidThickness, lh) + ceilLayers(cfg.precision.supportZ, lh);
            break;
        }
    }
    return std::min(cfg.raft.layerCnt, x);
}

int SliceUtils::getRaftRepeatedLayerCnt(const slicer_config_t& cfg)
{
    return cfg.raft.layerCnt - getRaftNonRepeatedLayerCnt(cfg);
}

int SliceUtils::getSupportOverlayLayerCnt(const slicer_config_t& cfg)
{
    return cfg.support.enable ? ceilLayers(cfg.support.overlayMarginZ, cfg.precision.layerHeight) : 0;
}

// Layers needed below the lowest model bottom so that every overlay fits. Bottoms 0 and 5 with
// depths 2 and 8 reach -2 and -3, so the result is 3: the deepest overlay alone does not decide
// it.
int SliceUtils::getSurfaceOverlayExtraLowerCnt(const slicer_config_t& cfg, const model_data_t& models)
{
    const auto ext = overlayExtents(cfg, models);
    if (ext.empty())
        return 0;
    int minBottom = ext[0].bottom;
    int minReach = ext[0].bottom - ext[0].depth;
    for (const auto& e : ext) {
        minBottom = std::min(minBottom, e.bottom);
        minReach = std::min(minReach, e.bottom - e.depth);
    }
    return minBottom - minReach;
}

// Mirror of the lower count: tops 50 and 45 with depths 2 and 10 reach 52 and 55, which gives 5
// extra layers.
int SliceUtils::getSurfaceOverlayExtraUpperCnt(const slicer_config_t& cfg, const model_data_t& models)
{
    const auto ext = overlayExtents(cfg, models);
    if (ext.empty())
        return 0;
    int maxTop = ext[0].top;
    int maxReach = ext[0].top + ext[0].depth;
    for (const auto& e : ext) {
        maxTop = std::max(maxTop, e.top);
        maxReach = std::max(maxReach, e.top + e.depth);
    }
    return maxReach - maxTop;
}

// The largest depth regardless of where the mesh stands, so it can exceed both extra counts above.
int SliceUtils::getMaxSurfaceOverlayLayerCnt(const slicer_config_t& cfg, const model_data_t& models)
{
    int d = 0;
    for (const auto& e : overlayExtents(cfg, models))
        d = std::max(d, e.depth);
    return d;
}

int SliceUtils::getSliceInfillRelatedUpperCnt(const slicer_config_t& cfg)
{
    if (!cfg.infill.enable)
        return 0;
    const float lh = cfg.precision.layerHeight;
    return roofTerm(cfg.infill.rectSize, cfg.infill.roofGradient, lh) + cfg.infill.roofPreCalcCnt +
           ceilLayers(cfg.infill.topSolidThickness, lh) + ceilLayers(cfg.precision.infillZ, lh);
}

// Infill and support look up through the same layers, so the larger need wins and they are not
// added: 12 and 9 give 12. Solid support adds no need of its own.
int SliceUtils::getSliceRelatedUpperCnt(const slicer_config_t& cfg)
{
    int n = getSliceInfillRelatedUpperCnt(cfg);
    const float lh = cfg.precision.layerHeight;
    const int sz = ceilLayers(cfg.precision.supportZ, lh);
    if (cfg.support.enable && cfg.support.type == support_type_t::Post) {
        const auto& p = cfg.postSupport;
        n = std::max(n, roofTerm(p.postSpace, p.roofGradient, lh) + p.roofPreCalcCnt +
                            ceilLayers(p.topSolidThickness, lh) + sz);
    } else if (cfg.support.enable && cfg.support.type == support_type_t::Grid) {
        const auto& g = cfg.gridSupport;
        n = std::max(n, roofTerm(g.rectSize, g.roofGradient, lh) + g.roofPreCalcCnt +
                            ceilLayers(g.topSolidThickness, lh) + sz);
    }
    return n;
}

// Downwards there is no roof to close, so just the vertical gap and the bottom solid layers count.
int SliceUtils::getSliceRelatedLowerCnt(const slicer_config_t& cfg)
{
    const float lh = cfg.precision.layerHeight;
    int n = cfg.infill.enable
                ? ceilLayers(cfg.precision.infillZ, lh) + ceilLayers(cfg.infill.bottomSolidThickness, lh)
                : 0;
    const int sz = ceilLayers(cfg.precision.supportZ, lh);
    if (cfg.support.enable && cfg.support.type == support_type_t::Post)
        n = std::max(n, sz + ceilLayers(cfg.postSupport.bottomSolidThickness, lh));
    else if (cfg.support.enable && cfg.support.type == support_type_t::Grid)
        n = std::max(n, sz + ceilLayers(cfg.gridSupport.bottomSolidThickness, lh));
    return n;
}

// Model planes lie at mid-layer. With H = 1000 and a highest box top of 2600, M is 3 and the
// planes are 500, 1500 and 2500.
void SliceUtils::getSliceHeights(const slicer_config_t& cfg, const model_data_t& models,
                                 std::vector<int>& thicknesses, std::vector<int>& planes)
{
    const int H = static_cast<int>(cfg.precision.layerHeight * 10000.0f);
    int maxZ = 0;
    // A reference whose model has a non-zero type does not raise maxZ; one without a model entry
    // does.
    for (size_t i = 0; i < models.meshRefs.size(); ++i)
        if (i >= models.meshModels.size() || models.meshModels[i].type == 0)
            maxZ = std::max(maxZ, models.meshRefs[i].box[1].z);
    enginePrintf("maxZ: %d\n", maxZ);
    // Rounding to nearest suits the mid-layer planes: a top of 2400 gives two layers, as a third
    // plane at 2500 would pass above the mesh.
    double m = H > 0 ? std::round(static_cast<double>(maxZ) / H) : 0.0;
    const int M = m > 0 ? static_cast<int>(m) : 0;
    // Repeated raft layers are not part of this stack; getRaftRepeatedLayerCnt tells how many
    // there are.
    const int R = getRaftNonRepeatedLayerCnt(cfg);
    const int L = getSurfaceOverlayExtraLowerCnt(cfg, models);
    const int U = getSurfaceOverlayExtraUpperCnt(cfg, models);
    const int S = getSupportOverlayLayerCnt(cfg);
    const int T = R + L + M + U + S;
    thicknesses.assign(static_cast<size_t>(T), H);
    planes.resize(static_cast<size_t>(T), 0);
    const int F = R + L;
    for (int i = F; i < F + M; ++i)
        planes[static_cast<size_t>(i)] = (i - F) * H + H / 2;
}

// Sets the thickness of the layers around the model range and leaves that range untouched. With 20
// layers, lower 5 and upper 4, it fills 0 to 4 and 16 to 19. The tests against T and 0 clip a
// range longer than the stack.
void SliceUtils::initExtandedLayers(slice_data_t& data, const model_data_t& models,
                                    const std::vector<int>& thicknesses)
{
    const slicer_config_t& cfg = data.config;
    const int lower = getRaftNonRepeatedLayerCnt(cfg) + getSurfaceOverlayExtraLowerCnt(cfg, models);
    const int upper = getSurfaceOverlayExtraUpperCnt(cfg, models) + getSupportOverlayLayerCnt(cfg);
    const int T = static_cast<int>(thicknesses.size());
    for (int i = 0; i < lower && i < T; ++i)
        data.layers[i].thickness = thicknesses[static_cast<size_t>(i)];
    for (int i = T - 1; i >= T - upper && i >= 0; --i)
        data.layers[i].thickness = thicknesses[static_cast<size_t>(i)];
}

// Each connected region becomes a part with its own box, stored under key. The lock covers
// modelsBox alone: the append to the layer runs outside it, so two threads must not insert into
// the same layer at once.
void SliceUtils::insertVolume(slice_data_t& data, int layer, const Paths& paths, volume_type_t type,
                              part_poly_type_t key, std::mutex* lock)
{
    volume_data_t volume;
    volume.type = type;
    for (Paths& region : Polygon::split(paths)) {
        part_data_t part;
        poly_data_t poly;
        // The box has to be taken before the move below empties region.
        poly.box = Polygon::aabb(region);
        poly.paths = std::move(region);
        volume.box.widen(poly.box);
        part.polys.insert(key, poly);
        volume.parts.push_back(std::move(part));
    }
    if (type == volume_type_t::model && !volume.box.isEmpty()) {
        // A lock passed in replaces modelsBoxLock, so threads working on the same data must agree
        // on one mutex.
        std::lock_guard<std::mutex> guard(lock ? *lock : data.modelsBoxLock);
        data.modelsBox.widen(volume.box);
    }
    data.layers[layer].volumes.push_back(std::move(volume));
}

// Appends to out without clearing it, and adds nothing when the part lacks the key. Reversing the
// point order flips the winding, which turns an outline into a hole for orientation-based fills.
void SliceUtils::pushPartPolys(const part_data_t& part, part_poly_type_t key, bool reverse, Paths& out)
{
    const poly_data_t* poly = part.polys.find(key);
    if (!poly)
        return;
    for (const Path& p : poly->paths)
        out.push_back(reverse ? Path(p.rbegin(), p.rend()) : p);
}

void SliceUtils::setIdentity(Matrix4f& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

} // namespace Ambrine
