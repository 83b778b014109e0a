/*
 * Formats printf-style text and routes it. Console lines go to the calling thread's capture string
 * while one is installed, otherwise to the console sink or, without one, to stdout. Log lines
 * bypass the capture and are dropped while no log sink is set.
 */
#include "color/ColorConsole.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace Ambrine {

namespace {

std::atomic<ColorConsoleSink> s_sink{nullptr};
std::atomic<ColorConsoleSink> s_logSink{nullptr};
thread_local std::string* t_capture = nullptr;

void emitLine(const std::string& line)
{
    if (ColorConsoleSink sink = s_sink.load()) {
        sink(line.c_str());
    } else {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
}

std::string formatLine(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // This pass only measures; it uses up the copy, so `args` is still fresh for the real pass. A
    // negative result gives an empty line.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(size_t(n > 0 ? n : 0), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    return line;
}

} // namespace

void setColorConsoleSink(ColorConsoleSink sink) { s_sink.store(sink); }

void setColorLogSink(ColorConsoleSink sink) { s_logSink.store(sink); }

void colorLogPrintf(const char* format, ...)
{
    ColorConsoleSink sink = s_logSink.load();
    if (!sink)
        return;
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    sink(line.c_str());
}

void colorConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    if (t_capture)
        *t_capture += line;
    else
        emitLine(line);
}

// Captures nest: the enclosing one comes back on destruction, so they must end in reverse order on
// their own thread.
ColorConsoleCapture::ColorConsoleCapture(std::string* into) : m_previous(t_capture) { t_capture = into; }

ColorConsoleCapture::~ColorConsoleCapture() { t_capture = m_previous; }

void colorConsoleEmit(const std::string& text)
{
    if (!text.empty())
        emitLine(text);
}

} // namespace Ambrine
