/*
 * Runs the halftoning of layers in slots, each with its own halftoner, and commits the results in
 * the order of submission. submit goes round the slots and starts a job on the slot's worker
 * thread, or does the work itself when there is one slot. commitOldest then waits for the oldest
 * job, prints its captured console text, renames its archive and books its usage. The queue and
 * the totals are changed on the calling thread, while a job works on its slot's halftoner and
 * console text. drain commits everything in flight, abandon throws it away.
 */
#include "color/CMImgInst.h"

#include "color/OmpTeam.h"

#include "color/ColorConsole.h"
#include "color/ErrorSufaceDiffusion.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <stdexcept>

#include <omp.h>

namespace Ambrine {

CMImgInst::CMImgInst(const cmBasicData_t& basicData, const cmInkControl_t& inkControl)
    : basic(basicData), ink(inkControl)
{
    m_slots.emplace_back();
    m_slots.front().halftoner = makeHalftoner();
    m_usage = m_slots.front().halftoner->materialUsage(); // sized, all zero
}

// Running jobs hold references into the slots, so they must have ended before the slots are
// destroyed.
CMImgInst::~CMImgInst() { abandon(); }

std::unique_ptr<ErrorDiffusion> CMImgInst::makeHalftoner() const
{
    auto h = std::make_unique<ErrorSufaceDiffusion>(basic, ink);
    h->loadCMYKLinearTable(QString::fromLocal8Bit(basic.toneTable.c_str()));
    h->setDeferred(true);
    h->setThreads(m_threads);
    h->setInkCache(m_inkCache);
    // Further halftoners take over the run seed of the first one, so the slots do not differ in
    // it. The very first has none to copy from.
    if (!m_slots.empty() && m_slots.front().halftoner)
        h->random().seed(m_slots.front().halftoner->random().runSeed());
    return h;
}

void CMImgInst::setLayersInFlight(int layers, int threads)
{
    // Must come before the resize, which may move or destroy slots that running jobs still point
    // to.
    drain();
    m_threads = threads;
    m_slots.front().halftoner->setThreads(threads);
    m_slots.resize(size_t(std::max(1, layers)));
    for (Slot& s : m_slots)
        if (!s.halftoner)
            s.halftoner = makeHalftoner();
    m_nextSlot = 0;
}

void CMImgInst::seed(uint64_t runSeed)
{
    for (Slot& s : m_slots)
        s.halftoner->random().seed(runSeed);
}

bool CMImgInst::genColorMaterialImg(int layer, const slcColorData_t& images, const QString& path,
                                    const OpacityParams& opacity, colorManager_type_t type)
{
    // Layers above 0 are numbered after the repeated raft layers: layer 3 with 5 repeats becomes
    // file 8. Other layers take the current raft call count.
    const int64_t file = layer > 0 ? int64_t(layer) + basic.raftRepeatedLayerCnt : int64_t(m_raftCalls);
    try {
        submit(layer, file, images, path, opacity, type, nullptr);
        drain();
    } catch (const LayerFileFailed&) {
        return false;
    }
    return true;
}

void CMImgInst::submit(int layer, int64_t fileNumber, const slcColorData_t& images, const QString& path,
                       const OpacityParams& opacity, colorManager_type_t type, std::function<void()> committed)
{
    Slot& slot = m_slots[m_nextSlot];
    // Round robin: the slot to use holds the oldest file in flight, if any.
    while (slot.result.valid())
        commitOldest();
    ErrorDiffusion& h = *slot.halftoner;
    h.setFileNumber(fileNumber);
    slot.committed = std::move(committed);
    slot.layer = layer;
    if (m_slots.size() == 1) {
        // Nothing to overlap with: on this thread, as a plain call.
        std::promise<bool> done;
        try {
            h.takeImages(layer, images);
            done.set_value(h.halftoneTaken(layer, path, opacity, type));
        } catch (...) {
            done.set_exception(std::current_exception());
        }
        slot.result = done.get_future();
        slot.taken = std::future<void>();
    } else {
        auto taken = std::make_shared<std::promise<void>>();
        slot.taken = taken->get_future();
        std::string* console = &slot.console;
        const int threads = std::max(1, m_threads);
        if (!slot.worker)
            slot.worker = std::make_unique<JobThread>(threads);
        slot.result = slot.worker->run([&h, taken, console, layer, images, path, opacity, type, threads] {
            // The halftoner's OpenMP loops share the cores with the other
            // layers in flight, as its workers do.
            useOmpThreads(threads);
            ColorConsoleCapture capture(console);
            try {
                h.takeImages(layer, images);
            } catch (...) {
                // Set on failure too, so that waitImagesTaken is released at once. The exception
                // itself is left to the job's result.
                taken->set_value();
                throw;
            }
            taken->set_value();
            return h.halftoneTaken(layer, path, opacity, type);
        });
    }
    m_inFlight.push_back(m_nextSlot);
    m_nextSlot = (m_nextSlot + 1) % m_slots.size();
}

void CMImgInst::commitOldest()
{
    Slot& slot = m_slots[m_inFlight.front()];
    // Leaves the queue before anything can throw, so a failed layer is not met again by drain or
    // abandon.
    m_inFlight.pop_front();
    std::function<void()> committed = std::move(slot.committed);
    slot.committed = nullptr;
    ErrorDiffusion& h = *slot.halftoner;
    const auto speak = [&] {
        colorConsoleEmit(slot.console);
        slot.console.clear();
    };
    // get() leaves the future empty, failed or not: the slot is free again.
    bool written = false;
    try {
        written = slot.result.get();
    } catch (...) {
        // A layer that failed after packing must not leave its half-named
        // archive; a name already committed is no longer there to remove.
        if (!h.pendingArchive().isEmpty())
            QFile::remove(h.pendingArchive());
        speak();
        throw;
    }
    speak();
    if (!written) {
        if (!h.pendingArchive().isEmpty())
            QFile::remove(h.pendingArchive());
        throw LayerFileFailed();
    }
    if (!h.pendingArchive().isEmpty() && !ErrorDiffusion::renameArchive(h.pendingArchive(), h.finalArchive())) {
        colorConsolePrintf("ambrine_error: SAVE_TZL_FAILED\n");
        throw std::runtime_error("rename failed: " + h.finalArchive().toStdString());
    }
    // Booked only after the rename, so a layer whose archive did not get its final name adds
    // nothing to the usage.
    h.commitFigures(h.lastFigures(), m_usage, m_raftCalls);
    if (committed)
        committed();
}

void CMImgInst::waitImagesTaken(int layer)
{
    // Waits until the jobs up to this layer have finished taking their images, not until they are
    // halftoned. Layers run inside submit have no valid future and are skipped.
    for (size_t k : m_inFlight) {
        Slot& slot = m_slots[k];
        if (slot.layer <= layer && slot.taken.valid())
            slot.taken.wait();
    }
}

void CMImgInst::drain()
{
    while (!m_inFlight.empty())
        commitOldest();
}

// Still waits for each job, but commits nothing: no callback, no usage, no console text, and the
// pending archive is removed. Job exceptions are swallowed because the destructor calls this.
void CMImgInst::abandon()
{
    while (!m_inFlight.empty()) {
        Slot& slot = m_slots[m_inFlight.front()];
        m_inFlight.pop_front();
        slot.committed = nullptr;
        try {
            slot.result.get();
        } catch (...) {
        }
        slot.console.clear();
        // Whether the layer was written or not, its archive is not committed.
        const QString& pending = slot.halftoner->pendingArchive();
        if (!pending.isEmpty())
            QFile::remove(pending);
    }
}

void CMImgInst::getMaterialUsage(evaluateResult_t& result) const { result = m_usage; }

} // namespace Ambrine
