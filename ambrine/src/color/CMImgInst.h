#pragma once

// The colour image generator of one engine run: keeps the run's colour
// settings and its halftoners, and halftones each layer into its printer
// file. Several layer files may be in flight at once, each on a halftoner of
// its own; they are committed (archive renamed, figures added, the caller
// told) strictly in the order they were submitted. Driven from one thread.

#include "color/ColorRecords.h"
#include "color/ColourInkCache.h"
#include "color/HalftoneTypes.h"
#include "color/JobThread.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QString;

namespace Ambrine {

class ErrorDiffusion;

// A halftoner reported that it could not make a layer file (its
// "ambrine_error:" line is printed).
struct LayerFileFailed : std::runtime_error {
    LayerFileFailed() : std::runtime_error("convert rgb to cmyk failed.") {}
};

class CMImgInst {
public:
    // Reads the tone table once; a missing or short one only disables tone
    // correction. Halftoner errors (bad layout) pass through.
    CMImgInst(const cmBasicData_t& basic, const cmInkControl_t& ink);
    ~CMImgInst();
    CMImgInst(const CMImgInst&) = delete;
    CMImgInst& operator=(const CMImgInst&) = delete;

    // Layer files halftoned at once (at least 1), each with `threads`
    // workers. Before the first layer.
    void setLayersInFlight(int layers, int threads);
    int layersInFlight() const { return int(m_slots.size()); }
    // Fixes the run's seed of every halftoner.
    void seed(uint64_t runSeed);

    // One layer file, start to end: submit and commit.
    bool genColorMaterialImg(int layer, const slcColorData_t& images, const QString& path,
                             const OpacityParams& opacity, colorManager_type_t type);

    // Starts one layer file; its halftoner copies the images on its own
    // thread (see waitImagesTaken). When
    // every halftoner is busy it first commits the oldest file. `committed`
    // runs on this thread once the file is committed. A failure of any file
    // throws here or in drain(), with std::runtime_error "convert rgb to
    // cmyk failed." when the halftoner reported one; the caller then
    // abandons the rest.
    void submit(int layer, int64_t fileNumber, const slcColorData_t& images, const QString& path,
                const OpacityParams& opacity, colorManager_type_t type, std::function<void()> committed);
    // Commits every file in flight, in order.
    void drain();
    // Waits until every file in flight of a layer up to `layer` has copied
    // its images: before the caller draws over them.
    void waitImagesTaken(int layer);
    // Waits for the files in flight and removes what they wrote; nothing of
    // them is committed.
    void abandon();

    // Copies the ink usage committed so far.
    void getMaterialUsage(evaluateResult_t& result) const;

    ErrorDiffusion& halftoner() { return *m_slots.front().halftoner; }

    cmBasicData_t basic;
    cmInkControl_t ink;

private:
    struct Slot {
        std::unique_ptr<ErrorDiffusion> halftoner;
        std::future<bool> result;
        std::future<void> taken;
        int layer = 0;
        std::function<void()> committed;
        std::string console; // its console lines, printed when committed
        // Halftones the slot's files when several are in flight; last, so
        // it ends before the halftoner goes.
        std::unique_ptr<JobThread> worker;
    };
    std::unique_ptr<ErrorDiffusion> makeHalftoner() const;
    void commitOldest();

    std::vector<Slot> m_slots;
    std::deque<size_t> m_inFlight; // slot indices, oldest first
    size_t m_nextSlot = 0;
    int m_threads = 0;
    // Made before the first halftoner, shared by all of them.
    std::shared_ptr<ColourInkCache> m_inkCache = std::make_shared<ColourInkCache>();
    evaluateResult_t m_usage;
    int32_t m_raftCalls = 0;
};

} // namespace Ambrine
