/*
 * Formats console and log lines into a fixed buffer and passes them, like progress reports, to
 * replaceable callbacks, skipping a callback that is empty.
 */
#include "EngineHooks.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Ambrine {

namespace {
std::mutex s_printLock;

void printToStdout(const char* text)
{
    // Keeps lines from several threads whole, one after another.
    std::lock_guard<std::mutex> lock(s_printLock);
    std::fputs(text, stdout);
    std::fflush(stdout);
}
} // namespace

std::function<void(int, const char*, float)> EngineHooks::progress;
std::function<void(const char*)> EngineHooks::print = printToStdout;
std::function<void(const char*)> EngineHooks::log;

void enginePrintf(const char* format, ...)
{
    char buf[4096];
    va_list args;
    va_start(args, format);
    // Text beyond 4095 characters is cut off, still with a terminating zero.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (EngineHooks::print)
        EngineHooks::print(buf);
}

void engineLogf(const char* format, ...)
{
    // Checked first, so an uninstalled log costs no formatting.
    if (!EngineHooks::log)
        return;
    char buf[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    EngineHooks::log(buf);
}

void engineProgress(int craft, const char* name, float fraction)
{
    if (EngineHooks::progress)
        EngineHooks::progress(craft, name, fraction);
}

} // namespace Ambrine
