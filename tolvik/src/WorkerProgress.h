#pragma once
// The worker's run context, its progress callback (progress lines, cancel
// file, time budget) and the watchdog that ends the process when the parent
// is gone or the memory budget is passed.

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tolvik {

struct Progress {
    Progress(std::uint32_t budget, QString cancelPath);

    QElapsedTimer timer;
    QString cancelFile;
    std::uint32_t budgetMs = 0;
    std::int32_t lastStage = -1;
    std::int32_t lastPercent = -1;
    std::int64_t lastPrintMs = -1000;
    std::int64_t lastCancelPollMs = -1000;
    bool cancelled = false;
    bool imagesPending = false;
    std::int32_t lastPhase = -1;

    // Passes may report from pool threads: every field above is touched
    // under this lock, and a stop answer, once given, stays given.
    std::mutex mutex;
    std::atomic<bool> stopRequested{false};
    // Seam for tests: the elapsed milliseconds of the run.
    std::function<std::int64_t()> clock;

    std::int64_t elapsedMs() const;
    // Milliseconds left of the budget, at least 1 (the library reads 0 as
    // five minutes).
    std::uint32_t remainingMs() const;
    bool timeSpent() const { return elapsedMs() >= budgetMs; }
    bool cancelFileExists() const;
    // 5 when the cancel file was seen, else 4.
    int stopCode();
};

// The worker's RepairProgressCallback: 1 asks the caller to stop.
int progress(std::uint32_t stage, float fraction, const char* text, void* user);

// The run's pass callbacks: true to go on.
std::function<bool(double)> passCallback(Progress& run, std::uint32_t stage, const char* text);
std::function<bool(double)> sheetCallback(Progress& run);
std::function<bool(double)> unionCallback(Progress& run);
std::function<bool(double)> shellCallback(Progress& run);
std::function<bool(double)> appearanceCallback(Progress& run);

} // namespace tolvik

namespace tessaro {

// Ends the process with 130 when the expected parent is gone, and with 3
// when the resident size passes a non-zero budget. Polls every 100 ms; a
// stop wakes the poll's sleep, so that the run's end waits for no poll.
class ParentProcessWatch {
public:
    ParentProcessWatch(long long expectedParent, std::uint64_t budgetBytes);
    ~ParentProcessWatch();
    ParentProcessWatch(const ParentProcessWatch&) = delete;
    ParentProcessWatch& operator=(const ParentProcessWatch&) = delete;

    // Resident size of this process in bytes, or 0 when unreadable.
    static std::uint64_t residentBytes();

    // Runs `commit`, the output's atomic write, so that the budget never ends
    // the process during or after it: the budget is checked first (ending the
    // process with 3 as the watch does), and once the commit has returned the
    // watch no longer ends the process for the budget. Without a watch it
    // only runs `commit`.
    static void commitWithinBudget(const std::function<void()>& commit);

private:
    std::atomic<bool> stop_{false};
    std::mutex sleepMutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

} // namespace tessaro
