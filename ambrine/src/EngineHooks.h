#pragma once

// The few services of the engine driver that the geometry crafts call:
// progress reports, console lines and the run log. The driver installs its
// own; until then progress is dropped, console lines go to standard output
// and log lines are dropped.

#include <functional>

namespace Ambrine {

struct EngineHooks {
    // craft number, craft name, fraction of that craft done; may be called
    // from several threads at once.
    static std::function<void(int, const char*, float)> progress;
    // Prints a console line (printf-style already formatted).
    static std::function<void(const char*)> print;
    // Appends a line to the run log.
    static std::function<void(const char*)> log;
};

// printf-style helpers over the hooks.
void enginePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void engineLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void engineProgress(int craft, const char* name, float fraction);

} // namespace Ambrine
