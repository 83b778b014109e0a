/*
 * Turns the passes' fractions into throttled progress lines on stdout and answers each call with
 * go on or stop, from the time budget and the cancel file. The pass callbacks are thin wrappers
 * that fix a stage and a text and end in the one progress function, which serialises its callers
 * on the run's mutex. Beside it a watch thread polls the parent process and the resident memory,
 * and a process-wide gate shared with the output's commit decides whether the memory budget may
 * still end the process.
 */
#include "WorkerProgress.h"

#include "ThreadStart.h"

#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace tolvik {

Progress::Progress(std::uint32_t budget, QString cancelPath) : cancelFile(std::move(cancelPath)), budgetMs(budget)
{
    timer.start();
}

std::int64_t Progress::elapsedMs() const
{
    return clock ? clock() : timer.elapsed();
}

std::uint32_t Progress::remainingMs() const
{
    // Signed 64-bit arithmetic keeps an overrun negative instead of wrapping: a budget of 1000 at
    // 1200 ms gives -200, answered as 1.
    const std::int64_t left = static_cast<std::int64_t>(budgetMs) - elapsedMs();
    return left < 1 ? 1u : static_cast<std::uint32_t>(left);
}

bool Progress::cancelFileExists() const
{
    return !cancelFile.isEmpty() && QFileInfo::exists(cancelFile);
}

int Progress::stopCode()
{
    std::lock_guard<std::mutex> lock(mutex);
    return cancelled ? 5 : 4;
}

int progress(std::uint32_t stage, float fraction, const char* text, void* user)
{
    Progress& run = *static_cast<Progress*>(user);
    std::lock_guard<std::mutex> lock(run.mutex);
    // Stage 6 is held back as a finished stage 5 while the appearance transfer is still to come;
    // the transfer clears imagesPending before it reports 6 itself.
    if (stage == 6 && run.imagesPending) {
        stage = 5;
        fraction = 1.0f;
        text = "Geometry rebuilt";
    }
    const std::int64_t e = run.elapsedMs();
    // The file is looked up at most every 100 ms, which keeps frequent callbacks cheap; the start
    // value of -1000 makes the first call poll at once.
    if (e - run.lastCancelPollMs >= 100) {
        run.cancelled = run.cancelFileExists();
        run.lastCancelPollMs = e;
    }
    const double scaled = fraction * 100.0f; // in f32, as the fraction came
    // The clamp keeps the cast within int32. The cast truncates, so 0.257 gives 25, while NaN or
    // infinity gives -1.
    const std::int32_t percent =
        std::isfinite(fraction) ? static_cast<std::int32_t>(std::fmax(-2e9, std::fmin(2e9, scaled))) : -1;
    // A line goes out for a new stage, a new whole percent or after 250 ms without one, so 0.251
    // followed at once by 0.259 prints a single line.
    if (static_cast<std::int32_t>(stage) != run.lastStage || percent != run.lastPercent || e - run.lastPrintMs >= 250) {
        std::string line = text ? text : "";
        for (char& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        std::printf("REPAIR_PROGRESS %u %.6f %lld %s\n", stage, static_cast<double>(fraction),
                    static_cast<long long>(e), line.c_str());
        std::fflush(stdout);
        run.lastStage = static_cast<std::int32_t>(stage);
        run.lastPercent = percent;
        run.lastPrintMs = e;
    }
    if (run.cancelled || e >= run.budgetMs)
        run.stopRequested.store(true);
    return run.stopRequested.load() ? 1 : 0;
}

std::function<bool(double)> passCallback(Progress& run, std::uint32_t stage, const char* text)
{
    return [&run, stage, text](double fraction) {
        // progress answers 1 for stop while the passes expect true for go on, hence the comparison
        // with 0.
        return progress(stage, static_cast<float>(fraction), text, &run) == 0;
    };
}

std::function<bool(double)> sheetCallback(Progress& run)
{
    return passCallback(run, 2, "Closing open sheet surfaces");
}

std::function<bool(double)> unionCallback(Progress& run)
{
    return passCallback(run, 3, "Preserving component surfaces");
}

std::function<bool(double)> shellCallback(Progress& run)
{
    return passCallback(run, 5, "Repairing candidate topology and shells");
}

std::function<bool(double)> appearanceCallback(Progress& run)
{
    return [&run](double fraction) {
        const std::int32_t phase = fraction < 0.1 ? 11 : fraction < 0.55 ? 12 : 13; // NaN gives 13
        {
            // This lock must end with its block: progress takes the same non-recursive mutex and
            // would deadlock if called with it held.
            std::lock_guard<std::mutex> lock(run.mutex);
            if (phase != run.lastPhase) {
                std::printf("REPAIR_PHASE %d %lld\n", phase, static_cast<long long>(run.elapsedMs()));
                std::fflush(stdout);
                run.lastPhase = phase;
            }
        }
        return progress(4, static_cast<float>(fraction), "Projecting original appearance", &run) == 0;
    };
}

} // namespace tolvik

namespace tessaro {

namespace {

// The budget check and the output's commit exclude each other: a check that
// comes late must not end the process after the output was replaced.
struct BudgetGate
{
    std::mutex mutex;
    std::uint64_t budget = 0;
    bool committed = false;
};

BudgetGate& gate()
{
    static auto* g = new BudgetGate(); // the watch thread may still read it during exit
    return *g;
}

// Under the gate's lock.
void endWhenOverBudget(std::uint64_t budget)
{
    if (budget == 0)
        return;
    const std::uint64_t resident = ParentProcessWatch::residentBytes();
    // An unreadable size comes back as 0 and counts as within the budget.
    if (resident != 0 && resident > budget) {
        std::fputs("Repair process exceeded its memory budget.\n", stderr);
        std::fflush(stderr);
        _exit(3);
    }
}

void watch(std::atomic<bool>* stop, std::mutex* sleepMutex, std::condition_variable* wake, long long parent,
           std::uint64_t budget)
{
    while (!stop->load()) {
        // Expects the pid of the direct parent: an orphan gets another getppid, and signal 0 tests
        // for existence without sending anything.
        if (static_cast<long long>(getppid()) != parent ||
            (kill(static_cast<pid_t>(parent), 0) != 0 && errno == ESRCH))
            _exit(130);
        if (budget != 0) {
            std::lock_guard<std::mutex> lock(gate().mutex);
            if (!gate().committed)
                endWhenOverBudget(budget);
        }
        std::unique_lock<std::mutex> lock(*sleepMutex);
        wake->wait_for(lock, std::chrono::milliseconds(100), [stop] { return stop->load(); });
    }
}

} // namespace

std::uint64_t ParentProcessWatch::residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    // statm counts pages: 25600 resident pages of 4096 bytes make 104857600 bytes.
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * static_cast<std::uint64_t>(page) : 0;
}

void ParentProcessWatch::commitWithinBudget(const std::function<void()>& commit)
{
    // Held through the whole commit, so a budget check of the watch waits until committed is set.
    // A commit that throws leaves it false and the budget in force.
    std::lock_guard<std::mutex> lock(gate().mutex);
    endWhenOverBudget(gate().budget);
    commit();
    gate().committed = true;
}

ParentProcessWatch::ParentProcessWatch(long long expectedParent, std::uint64_t budgetBytes)
{
    {
        std::lock_guard<std::mutex> lock(gate().mutex);
        gate().budget = budgetBytes;
    }
    try {
        // The thread works on pointers to these members, which is why the destructor joins it
        // before they go.
        thread_ = std::thread(watch, &stop_, &sleepMutex_, &wake_, expectedParent, budgetBytes);
    } catch (const std::system_error&) {
        throw ThreadStartFailure();
    }
}

ParentProcessWatch::~ParentProcessWatch()
{
    {
        // Set under the sleep's lock: the thread then either sees it before
        // it sleeps or is woken.
        const std::lock_guard<std::mutex> lock(sleepMutex_);
        stop_.exchange(true);
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

} // namespace tessaro
