#include "Logger.h"

#include <cstdio>

namespace hlv {

LogLevel Logger::s_minLevel = LogLevel::Info;
bool Logger::s_consoleEnabled = true;
std::mutex Logger::s_mutex;
Logger::Sink Logger::s_callback;
Logger::Host Logger::s_forward{};

Logger::Host Logger::host() { return {&Logger::log, &Logger::enableConsole, &Logger::setCallback}; }

// Set once, when the module is loaded and before any of its code logs.
void Logger::forwardTo(const Host& host) { s_forward = host; }

void Logger::setCallback(Sink sink)
{
    if (s_forward.setCallback) {
        s_forward.setCallback(std::move(sink));
        return;
    }
    std::lock_guard<std::mutex> lock(s_mutex);
    // Swap, then let the old sink die while still locked, so it is never
    // called again once this returns.
    Sink old = std::move(s_callback);
    s_callback = std::move(sink);
    old = nullptr;
}

void Logger::enableConsole(bool on)
{
    if (s_forward.enableConsole) {
        s_forward.enableConsole(on);
        return;
    }
    std::lock_guard<std::mutex> lock(s_mutex);
    s_consoleEnabled = on;
}

void Logger::log(LogLevel level, const std::string& message)
{
    if (s_forward.log) {
        s_forward.log(level, message);
        return;
    }
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_minLevel > level) {
        return;
    }
    if (s_consoleEnabled) {
        static const char* const prefixes[] = {"[DEBUG] ", "[INFO]  ", "[WARN]  ", "[ERROR] "};
        std::FILE* out = level >= LogLevel::Warning ? stderr : stdout;
        std::fputs(prefixes[static_cast<int>(level)], out);
        std::fwrite(message.data(), 1, message.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    }
    if (s_callback) {
        s_callback(level, message);
    }
}

} // namespace hlv
