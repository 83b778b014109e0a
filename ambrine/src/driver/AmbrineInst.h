#pragma once

// The slice run driver: one run from the configuration to the last layer
// file on the engine's main thread, with the layer image thread drawing,
// halftoning and writing each finished layer. Every failure is an exception;
// the stages that must be told apart print their "ambrine_error:" line first.

#include "TriMesh.h"
#include "color/SystemLimits.h"
#include "utils/ImageList.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Ambrine {

struct model_data_t;
struct opt_data_t;
struct slice_data_t;
struct slicer_config_t;
struct SliceRunState;
struct ConfigFallback;

using ProgressCallback = void (*)(float progress, void* user);

class AmbrineInst {
public:
    void do_slice(const opt_data_t& options, ProgressCallback callback, void* user);

    // Refuses (std::invalid_argument) settings the engine cannot run with:
    // colour voxels outside 0.01..1 mm or wider than the colour shell, and
    // nozzle counts that are not a multiple of 8.
    static void validateConfig(const slicer_config_t& config);
    // Each profile value the engine did not take as written (key, text read,
    // value used), on stderr and in the run's log.
    static void reportFallbacks(const std::vector<ConfigFallback>& fallbacks);
    static void getVdbImages(ImageMap& images, BoxMap& boxes, const QString& path);
    // Pre-processing's groups of layers (highest, lowest), from the top down:
    // threads + 1 layers each, every layer in exactly one group.
    static std::vector<std::pair<int, int>> preProcGroups(int layers, int threads);
    // What reading the models and slicing them into `layers` layers need at
    // most, held against the room under the limits before each.
    static limits::Need readingNeed(const opt_data_t& options);
    static limits::Need slicingNeed(const model_data_t& models, const slicer_config_t& config, int layers);

private:
    void loadConfig(const opt_data_t& options, slicer_config_t& config);
    void load_model(const opt_data_t& options, bool fromJobFile, const slicer_config_t& config,
                    const MemoryHold& hold, model_data_t& models);
    void prepare_proc(model_data_t& models, SliceRunState& run);
    void prev_proc(const opt_data_t& options, model_data_t& models, slice_data_t& data);
    void post_proc(int slicerType, ImageMap images, BoxMap boxes, const opt_data_t& options,
                   model_data_t& models, slice_data_t& data);
    void prepare_layer_polys(model_data_t& models, slice_data_t& data, int first, int count,
                             const std::vector<int>& heights, const std::vector<int>& heights2);
    void proc_support(slice_data_t& data, int layer);

    uint64_t m_seed = 0; // the run's halftoning seed unless AMBRINE_SEED is set
};

} // namespace Ambrine
