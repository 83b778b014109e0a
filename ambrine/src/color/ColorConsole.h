#pragma once

// Where the colour half prints its console lines ("ambrine_error: ..."). The
// engine's console printer installs itself here so the lines also reach the
// run log; until then they go to stdout.

#include <string>

namespace Ambrine {

using ColorConsoleSink = void (*)(const char* line);

// nullptr restores plain stdout.
void setColorConsoleSink(ColorConsoleSink sink);
void colorConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Holds the console lines of the calling thread's colour work in `into`
// while it lives: a layer halftoned ahead of its turn speaks when it is
// committed, in layer order, or not at all when it is abandoned.
class ColorConsoleCapture {
public:
    explicit ColorConsoleCapture(std::string* into);
    ~ColorConsoleCapture();
    ColorConsoleCapture(const ColorConsoleCapture&) = delete;
    ColorConsoleCapture& operator=(const ColorConsoleCapture&) = delete;

private:
    std::string* m_previous;
};
// Prints captured lines through the console sink.
void colorConsoleEmit(const std::string& text);

// Per-layer diagnostics (timings, conversion details): the run log only,
// never the console the main program reads. Dropped until a sink is set.
void setColorLogSink(ColorConsoleSink sink);
void colorLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Ambrine
