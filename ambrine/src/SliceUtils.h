#pragma once

// The vertical layout of a run (raft, lower extended, model, upper extended
// and support-overlay layers) and the bookkeeping of layer volumes.

#include "LayerData.h"
#include "ModelData.h"

#include "common/SlicerConfig.h"

#include <mutex>
#include <vector>

namespace Ambrine {

struct slice_data_t;

class SliceUtils {
public:
    static int getRaftNonRepeatedLayerCnt(const slicer_config_t& cfg);
    static int getRaftRepeatedLayerCnt(const slicer_config_t& cfg);
    static int getSupportOverlayLayerCnt(const slicer_config_t& cfg);
    static int getSurfaceOverlayExtraLowerCnt(const slicer_config_t& cfg, const model_data_t& models);
    static int getSurfaceOverlayExtraUpperCnt(const slicer_config_t& cfg, const model_data_t& models);
    static int getMaxSurfaceOverlayLayerCnt(const slicer_config_t& cfg, const model_data_t& models);
    static int getSliceRelatedLowerCnt(const slicer_config_t& cfg);
    static int getSliceRelatedUpperCnt(const slicer_config_t& cfg);
    static int getSliceInfillRelatedUpperCnt(const slicer_config_t& cfg);

    // thicknesses: every layer's height (units); planes: the slicing plane of
    // every model layer, 0 for extended layers. Prints "maxZ: %d".
    static void getSliceHeights(const slicer_config_t& cfg, const model_data_t& models,
                                std::vector<int>& thicknesses, std::vector<int>& planes);
    static void initExtandedLayers(slice_data_t& data, const model_data_t& models,
                                   const std::vector<int>& thicknesses);

    // Appends a volume (even without parts) split into connected regions.
    static void insertVolume(slice_data_t& data, int layer, const Paths& paths, volume_type_t type,
                             part_poly_type_t key, std::mutex* lock = nullptr);
    static void pushPartPolys(const part_data_t& part, part_poly_type_t key, bool reverse, Paths& out);
    static void setIdentity(Matrix4f& m);

    // ceil(cellSize / ((lh + lh) * (1 / tan(gradient)))): layers over which a
    // cell of that size closes at that gradient.
    static int roofTerm(float cellSize, float gradientDeg, float layerHeight);
    static float tanDeg(float degrees);
};

} // namespace Ambrine
