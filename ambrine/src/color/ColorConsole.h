#pragma once

// Where the colour half prints its console lines ("ambrine_error: ..."). The
// engine's console printer installs itself here so the lines also reach the
// run log; until then they go to stdout.

namespace Ambrine {

using ColorConsoleSink = void (*)(const char* line);

// nullptr restores plain stdout.
void setColorConsoleSink(ColorConsoleSink sink);
void colorConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Per-layer diagnostics (timings, conversion details): the run log only,
// never the console the main program reads. Dropped until a sink is set.
void setColorLogSink(ColorConsoleSink sink);
void colorLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Ambrine
