#pragma once

class QJsonObject;
class QString;

namespace tes::log {

// Packs what support needs into one zip at `destination` (extension .zip in
// any case; its folder must exist): the folder "Tessaro-diagnostics" with a
// snapshot of the log files, "slice-failures" with the failure summaries
// and "environment.json" (the caller's `context` plus "slice_diagnostics").
// Nothing is written to the destination unless the whole export succeeds;
// an earlier file there is replaced atomically. Runs on a worker thread;
// false with `error` set on failure.
bool exportDiagnosticLogs(const QString& destination, const QJsonObject& context, QString& error);

} // namespace tes::log
