#pragma once

// The last step of every layer on the layer image thread: hands the layer
// (with the layers above and below) to the run's colour image instance, which
// halftones it and writes its printer file and archive, repeats the bottom
// layer for the raft, and prints the per-layer "CMImage:" line or, after the
// last layer, the ink statistics block.

#include "color/HalftoneTypes.h"
#include "color/SystemLimits.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Ambrine {

class CMImgInst;
struct opt_data_t;
struct slice_data_t;
struct slicer_config_t;

class Export {
public:
    explicit Export(const opt_data_t& options) : m_options(options) {}

    // Throws std::runtime_error "convert rgb to cmyk failed." when a layer
    // file could not be made; exceptions of the halftoner pass through.
    // Several layers may be in flight: a failure may show at a later
    // layer's call or at finish(). `committed` runs once the layer's files
    // are whole and its line is printed, in layer order.
    // `type` and `colour` are the layer's drawn images; they are copied on
    // the halftoner's thread (see waitImagesTaken).
    void doCraft(slice_data_t& data, const QImage& type, const QImage& colour, int layer,
                 const OpacityParams& opacity, std::function<void()> committed = nullptr);
    void init_cmImg(const slicer_config_t& config, int lastLayer);
    static void print_cmImg_info(int layer, int lastLayer);
    // Commits every layer in flight.
    static void finish();
    // Waits for the layers in flight and removes their files.
    static void abandon();
    // Waits until the layers in flight up to `layer` no longer read the
    // slice record's images.
    static void waitImagesTaken(int layer);

    // Layer files halftoned at once and the workers of each: as many layers
    // as the memory budget holds, at most one per core, at least one; the
    // cores shared between them. `shared` is the team of the image thread
    // and of the colour staging. Under an address-space limit
    // (`addressRoom`, the bytes left for the layers) every thread's stack
    // counts as well: fewer layers and threads, down to one of each.
    struct InFlight {
        int layers = 1;
        int threads = 1;
        int shared = 1;
    };
    // The raster and the part of it the run's layers may cover (its box,
    // in pixels): the halftoner and the drawing touch the box's rows and
    // columns only. A colour part is no larger than the largest group of
    // models that may touch (the part box; the whole box when not given),
    // and its diffusion is as large as that.
    struct Footprint {
        int width = 0;
        int height = 0;
        int boxWidth = 0;
        int boxHeight = 0;
        int partWidth = 0;
        int partHeight = 0;
    };
    // What one layer in flight takes, the colour stage included: the
    // halftoner's raster and box state and the layer's drawn images, and
    // per worker the diffusion of a part as large as the box. `mapped`
    // counts address space, `resident` the pages the box touches.
    struct LayerCost {
        uint64_t mapped = 0;
        uint64_t resident = 0;
        uint64_t perThread = 0; // both
    };
    static LayerCost layerCost(const Footprint& footprint);
    // What the run takes besides its layers in flight: two spare image sets
    // and what the layer store and the colour data still take while it runs.
    static uint64_t reserveMapped(const Footprint& footprint);
    static uint64_t reserveResident(const Footprint& footprint);
    // `budgetBytes` holds the layers' resident bytes; under a thread limit
    // (`threadRoom`, the threads that may still start) the plan's threads
    // must start too.
    static InFlight inFlight(const LayerCost& cost, int cores, uint64_t budgetBytes,
                             std::optional<uint64_t> addressRoom = std::nullopt, uint64_t stackBytes = 0,
                             std::optional<int> threadRoom = std::nullopt);
    // The threads a plan starts besides those already running: the image
    // thread and the colour staging with their teams, and each layer's
    // drawer with its team and its halftoner's workers (and, with several
    // layers in flight, its halftoner's thread with its team).
    static int threadsOf(const InFlight& plan);
    // The run's plan for its footprint, made once per run from the cores the
    // process may run on, the memory budget and the room under the limits.
    // Throws limits::OutOfRoom when not even one layer fits the room left.
    // `roots` and `addressLimit` stand in for the system's (tests).
    // `growth` is what the colour data may still take while the layers
    // run: the plan leaves room for it, though an estimate alone does not
    // end the run (the layers watch the room as they go).
    static InFlight plan(const Footprint& footprint, const limits::SystemRoots& roots = {},
                         std::optional<uint64_t> addressLimit = std::nullopt, uint64_t growth = 0);
    // AMBRINE_MEMORY_BUDGET_MB when set, else half the available memory, at
    // most 4 GiB; either no more than the room under the process's
    // control-group limit less `reserve`, the default also no more than the
    // room under its address-space limit less `reserve`.
    static uint64_t memoryBudget(uint64_t reserve = 0, const limits::SystemRoots& roots = {},
                                 std::optional<uint64_t> addressLimit = std::nullopt);

    // "%1/cm-%2.tzl"
    static QString layerFilePath(const QString& outputDir, int fileNumber);
    // Drops the run's colour image instance so a process can run again.
    static void reset();
    // The seed the run's halftoning draws from unless AMBRINE_SEED is set
    // (see jobSeed); reset() clears it.
    static void setJobSeed(uint64_t seed);

private:
    const opt_data_t& m_options;
    static std::unique_ptr<CMImgInst> s_cmImg;
    static std::optional<InFlight> s_plan;
    static uint64_t s_jobSeed;
};

} // namespace Ambrine
