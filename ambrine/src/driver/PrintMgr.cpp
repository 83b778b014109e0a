/*
 * Sends the engine's text to stdout and the log file, and turns the progress of the separate
 * stages into one rising figure. Other parts of the engine reach it through the hooks set by
 * install_hooks. Printing and progress each have their own locks: ProgressMgr prints while it
 * holds the progress lock, so the order is progress, then stdout, then log file. Code that holds
 * one of the later locks must not ask for an earlier one.
 */
#include "driver/PrintMgr.h"

#include "EngineHooks.h"
#include "color/ColorConsole.h"
#include "driver/RunRecords.h"

#include "common/SlicerConfig.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace Ambrine {

namespace {

// Lock order: stdout before the log file.
std::mutex s_stdoutMutex;
std::mutex s_logFileMutex;
QFile s_logFile;
// Shared by printf and write_logf and guarded by s_stdoutMutex. A longer text is cut to 4095
// characters in the log, while printf still puts all of it on stdout.
char s_buf[4096];

// The caller holds s_logFileMutex. Text is dropped while no log is open, and the flush hands each
// piece to the system at once, so it does not wait in QFile's buffer if the process dies.
void writeLogLocked(const char* text)
{
    if (s_logFile.isOpen()) {
        s_logFile.write(text);
        s_logFile.flush();
    }
}

// The text goes in as an argument, so a percent sign in it is not taken for a format.
void printLine(const char* text) { PrintMgr::printf("%s", text); }

// The per-layer work (drawing, halftoning, layer files) is most of a run: it
// carries its share, so the figure follows the work to the end.
constexpr int kStages = 6;
constexpr float kLayerWeight = 1000;

// `progress` is the sum of the finished stages' shares and `preOutput` the last figure printed,
// which may lie further on while a stage is running.
struct Progress {
    std::mutex lock;
    // Weights of 0.02 mm layers until init() sees the run's.
    float timeFactor[kStages] = {15, 1, 100, 300, 200, kLayerWeight};
    // 616 is the sum of the other five weights: 15 + 1 + 100 + 300 + 200.
    float totalFactor = 616 + kLayerWeight;
    float progress = 0;
    float preOutput = 0;
    std::clock_t startTime = 0;
    ProgressMgr::Callback callback = nullptr;
    void* callbackData = nullptr;
};

Progress& progressState()
{
    static Progress s;
    return s;
}

} // namespace

void PrintMgr::printf(const char* format, ...)
{
    std::lock_guard<std::mutex> out(s_stdoutMutex);
    va_list args;
    va_start(args, format);
    // vprintf uses up `args`, so the second formatting, for the log, needs its own copy.
    va_list copy;
    va_copy(copy, args);
    std::vprintf(format, args);
    std::fflush(stdout);
    va_end(args);
    std::vsnprintf(s_buf, sizeof s_buf, format, copy);
    va_end(copy);
    std::lock_guard<std::mutex> log(s_logFileMutex);
    writeLogLocked(s_buf);
}

void PrintMgr::write_log(const char* text)
{
    std::lock_guard<std::mutex> log(s_logFileMutex);
    writeLogLocked(text);
}

void PrintMgr::write_logf(const char* format, ...)
{
    // Nothing goes to stdout here; the lock is taken because it guards s_buf.
    std::lock_guard<std::mutex> out(s_stdoutMutex);
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_buf, sizeof s_buf, format, args);
    va_end(args);
    std::lock_guard<std::mutex> log(s_logFileMutex);
    writeLogLocked(s_buf);
}

bool PrintMgr::set_log_dir(const QString& dir)
{
    std::lock_guard<std::mutex> log(s_logFileMutex);
    if (s_logFile.isOpen())
        return false;
    s_logFile.setFileName(dir + "/output.log");
    return s_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void PrintMgr::close_log()
{
    std::lock_guard<std::mutex> log(s_logFileMutex);
    s_logFile.close();
}

void PrintMgr::install_hooks()
{
    EngineHooks::print = printLine;
    EngineHooks::log = PrintMgr::write_log;
    EngineHooks::progress = [](int craft, const char* name, float fraction) {
        ProgressMgr::update(craft, name, fraction);
    };
    setColorConsoleSink(printLine);
    setColorLogSink(PrintMgr::write_log);
}

void print_qt_msg(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const QString line = "Qt Message: " + message + "\n";
    PrintMgr::write_log(line.toLocal8Bit().constData());
}

void ProgressMgr::init(const opt_data_t&, const slicer_config_t& config)
{
    Progress& s = progressState();
    std::lock_guard<std::mutex> lock(s.lock);
    // Weights that follow the number of layers scale with r. At a layer height of 0.04, r is 0.5,
    // so stages 2, 4 and 5 weigh 50, 100 and 500, while stages 0 and 3 keep 15 and 300. The layer
    // height must not be zero.
    const float r = 0.02f / config.precision.layerHeight;
    const float sizeWeight = config.size.enable ? 1.0f : 0.0f;
    s.timeFactor[0] = 15;
    s.timeFactor[1] = sizeWeight;
    s.timeFactor[2] = 100 * r;
    s.timeFactor[3] = 300;
    s.timeFactor[4] = 200 * r;
    s.timeFactor[5] = kLayerWeight * r;
    s.totalFactor = ((100 * r + 15 + sizeWeight) + 300) + 200 * r + kLayerWeight * r;
    s.progress = 0;
    s.preOutput = 0;
}

void ProgressMgr::set_callback(Callback callback, void* user)
{
    Progress& s = progressState();
    std::lock_guard<std::mutex> lock(s.lock);
    // update() and finish() call the callback with the lock held, so it must not call back into
    // ProgressMgr: the mutex is not recursive.
    s.callback = callback;
    s.callbackData = user;
}

void ProgressMgr::start(int, const char* name)
{
    Progress& s = progressState();
    {
        std::lock_guard<std::mutex> lock(s.lock);
        // There is one start time for all stages; a later start() replaces it.
        s.startTime = std::clock();
    }
    PrintMgr::printf("%s start!\n", name);
}

void ProgressMgr::update(int stage, const char*, float fraction)
{
    if (stage < 0 || stage >= kStages)
        return;
    Progress& s = progressState();
    std::lock_guard<std::mutex> lock(s.lock);
    // A stage reporting in many rounded pieces may sum past its share: the
    // figure never runs ahead of the stage's end.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // Half of stage 2 at the default weights, with stages 0 and 1 finished, gives 50 / 1616 + 16 /
    // 1616, about 0.041.
    const float p = fraction * s.timeFactor[stage] / s.totalFactor + s.progress;
    // Steps under half a percent are not shown, and neither is a figure behind the last one, so
    // late reports from other threads cannot move it back.
    if (double(p) - double(s.preOutput) < 0.005)
        return;
    if (s.callback)
        s.callback(p, s.callbackData);
    PrintMgr::printf("progress: %g\n", double(p));
    s.preOutput = p;
}

void ProgressMgr::finish(int stage, const char* name)
{
    if (stage < 0 || stage >= kStages)
        return;
    Progress& s = progressState();
    std::lock_guard<std::mutex> lock(s.lock);
    // The share is added on each call, so a stage must be finished only once.
    s.progress += s.timeFactor[stage] / s.totalFactor;
    // Rounding must neither take the figure back nor leave it short of 1.
    if (stage == kStages - 1)
        s.progress = 1.0f;
    s.progress = std::max(s.progress, s.preOutput);
    if (s.callback)
        s.callback(s.progress, s.callbackData);
    PrintMgr::printf("progress: %g\n", double(s.progress));
    // std::clock counts the processor time of the whole process, so with several threads at work
    // the figure can exceed the time that passed.
    const double ms = double(std::clock() - s.startTime) * 1000.0 / CLOCKS_PER_SEC;
    PrintMgr::printf("%s finished! %dms\n", name, int(ms));
    s.preOutput = s.progress;
}

float ProgressMgr::progress()
{
    Progress& s = progressState();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.progress;
}

} // namespace Ambrine
