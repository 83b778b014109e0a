#include "LogSinks.h"
#include "RepairServices.h"

#include "halvane/halvane.h"

#include "Logger.h"


#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace hlv::api {
namespace {

// Two callers may start the library or log at once (the main program
// repairs and exports from different threads), so the start runs under a
// once flag and the sinks under a lock.
std::recursive_mutex g_sinkMutex;
std::FILE* g_logFile = nullptr;
HalvaneLogCallback g_logCallback = nullptr;
std::atomic<bool> g_initialized{false};
std::mutex g_connectMutex;
std::atomic<bool> g_loggerConnected{false};
std::once_flag g_initOnce;

const char* levelPrefix(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "[DEBUG] ";
    case LogLevel::Info:
        return "[INFO]  ";
    case LogLevel::Warning:
        return "[WARN]  ";
    case LogLevel::Error:
        return "[ERROR] ";
    }
    return "";
}

void loggerBridge(LogLevel level, const std::string& message)
{
    const std::string line = std::string(levelPrefix(level)) + message;
    logDirect(line.c_str());
}

} // namespace

void logDirect(const char* text)
{
    std::lock_guard<std::recursive_mutex> lock(g_sinkMutex);
    if (g_logFile) {
        std::fputs(text, g_logFile);
        std::fputc('\n', g_logFile);
        std::fflush(g_logFile);
    }
    if (g_logCallback) {
        g_logCallback(text);
    }
}

bool anySinkSet()
{
    std::lock_guard<std::recursive_mutex> lock(g_sinkMutex);
    return g_logFile != nullptr || g_logCallback != nullptr;
}

void connectLogger()
{
    // Never under the sink lock: the bridge takes it while the logger holds
    // its own, so holding both here in the other order could deadlock.
    std::lock_guard<std::mutex> lock(g_connectMutex);
    if (g_loggerConnected || !anySinkSet()) {
        return;
    }
    try {
        Logger::setCallback(&loggerBridge);
        g_loggerConnected = true;
    } catch (...) {
        logDirect("[WARN] Failed to connect logger");
    }
}

bool halvaneInitialized() { return g_initialized; }

void halvaneInitImpl()
{
    if (g_initialized) {
        return;
    }
    try {
        // An exception leaves the once flag unset, so the next call tries again.
        std::call_once(g_initOnce, [] {
            logDirect("halvane_init: start");
            logDirect("halvane_init: openvdb::initialize...");
            hlv::repair_api::services::initializeVoxelLibrary();
            logDirect("halvane_init: openvdb OK");
            g_initialized = true;
            connectLogger();
            logDirect("halvane_init: done");
        });
    } catch (const std::exception& e) {
        logDirect((std::string("halvane_init EXCEPTION: ") + e.what()).c_str());
    } catch (...) {
        logDirect("halvane_init: UNKNOWN EXCEPTION");
    }
}

} // namespace hlv::api

extern "C" {

void halvane_init(void) { hlv::api::halvaneInitImpl(); }

void halvane_set_log_callback(HalvaneLogCallback callback)
{
    {
        std::lock_guard<std::recursive_mutex> lock(hlv::api::g_sinkMutex);
        hlv::api::g_logCallback = callback;
    }
    if (hlv::api::g_initialized) {
        hlv::api::connectLogger();
    }
}

void halvane_set_log_file(const char* path)
{
    {
        std::lock_guard<std::recursive_mutex> lock(hlv::api::g_sinkMutex);
        if (hlv::api::g_logFile) {
            std::fclose(hlv::api::g_logFile);
            hlv::api::g_logFile = nullptr;
        }
        if (path) {
            hlv::api::g_logFile = std::fopen(path, "w");
            if (hlv::api::g_logFile) {
                std::fputs("Halvane log started\n", hlv::api::g_logFile);
                std::fflush(hlv::api::g_logFile);
            }
        }
    }
    if (hlv::api::g_initialized) {
        hlv::api::connectLogger();
    }
}

const char* halvane_get_version(void) { return "2.0.0"; }

const char* halvane_get_build_id(void) { return "2.0.0+7f3a19c2d6b4"; }

int halvane_check_compatibility(const char* version, const char* buildId)
{
    if (!version || !buildId) {
        return -1;
    }
    if (std::strcmp(version, halvane_get_version()) != 0) {
        return 1;
    }
    if (std::strcmp(buildId, halvane_get_build_id()) != 0) {
        return 2;
    }
    return 0;
}

} // extern "C"
