#pragma once

// The first interface's two log outputs (a file and a C callback) and the
// bridge from the library's internal logger to them.

namespace hlv::api {

// One line to both sinks: the file gets it with a line feed, the callback
// without.
void logDirect(const char* text);
// Bridges the internal logger to the sinks once a sink exists.
void connectLogger();
// The one-time start; failures are only logged, and a failed start is tried
// again by the next call.
void halvaneInitImpl();
bool halvaneInitialized();
// True when a log file or a callback is set.
bool anySinkSet();

} // namespace hlv::api
