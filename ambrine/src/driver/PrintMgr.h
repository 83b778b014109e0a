#pragma once

// The engine's console: every line the main program reads goes through
// PrintMgr::printf to stdout and to `output.log`; ProgressMgr weighs the run's
// stages into one "progress:" figure.

#include <QtGlobal>

class QString;
class QMessageLogContext;

namespace Ambrine {

struct opt_data_t;
struct slicer_config_t;

class PrintMgr {
public:
    // stdout (flushed) and the log file; callable from any thread.
    static void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void write_log(const char* text);
    static void write_logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Opens dir/output.log (truncated); false when already open or unopenable.
    static bool set_log_dir(const QString& dir);
    // Closes the log; for tests that run several engine runs in one process.
    static void close_log();
    // Routes the geometry crafts' and the colour half's console and log
    // lines through this printer.
    static void install_hooks();
};

// Qt message handler: the message goes to the log only.
void print_qt_msg(QtMsgType type, const QMessageLogContext& context, const QString& message);

enum class craft_type_t : int { load = 0, size = 1, slice = 2, initColor = 3, preProc = 4, postProc = 5 };

class ProgressMgr {
public:
    using Callback = void (*)(float progress, void* user);
    static void init(const opt_data_t& options, const slicer_config_t& config);
    static void set_callback(Callback callback, void* user);
    static void start(int stage, const char* name);
    // fraction of the stage done, 0..1; thread-safe.
    static void update(int stage, const char* name, float fraction);
    static void finish(int stage, const char* name);
    static float progress();
};

} // namespace Ambrine
