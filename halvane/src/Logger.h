#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace hlv {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The repair library's one logger. Callers pass finished lines; the logger
// adds the level prefix on the console and hands the bare line to the sink.
// The sink runs under the logger's lock: it must not log or reconfigure.
class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void setCallback(Sink sink);
    static void enableConsole(bool on);
    static void log(LogLevel level, const std::string& message);

    // A second copy of the logger (the voxel module's) hands everything to
    // the library's through these, so there is one console state and sink.
    struct Host {
        void (*log)(LogLevel level, const std::string& message);
        void (*enableConsole)(bool on);
        void (*setCallback)(Sink sink);
    };
    static Host host();
    static void forwardTo(const Host& host);

    static void debug(const std::string& message) { log(LogLevel::Debug, message); }
    static void info(const std::string& message) { log(LogLevel::Info, message); }
    static void warning(const std::string& message) { log(LogLevel::Warning, message); }
    static void error(const std::string& message) { log(LogLevel::Error, message); }

private:
    static LogLevel s_minLevel;
    static bool s_consoleEnabled;
    static std::mutex s_mutex;
    static Sink s_callback;
    static Host s_forward;
};

} // namespace hlv
