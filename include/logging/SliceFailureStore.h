#pragma once

class QString;

// Keeps the last snapshot of every failed slice job as a bounded JSON file
// "failure_<job id>.json" in the folder "diagnostics" of the log folder, so a
// failure can be examined after the program has closed. Snapshots come from
// the job records' sink; a writer thread writes them atomically under a lock
// file shared with other running instances, and keeps the folder to 10 files,
// 1 MiB and 7 days. Problems are logged as warnings in category
// "slice.diagnostic.store"; nothing throws.
namespace tes::slice {

// (Re)opens the store and installs the snapshot sink; false for an empty
// folder or when the writer cannot start.
bool initializeSliceFailureStore(const QString& logDirectory, const QString& applicationVersion);
// Removes the sink, writes what is queued and waits for the writer to end.
void shutdownSliceFailureStore();
// Waits until the queue is written, then copies the valid summaries into
// "slice-failures" under `destinationDirectory` (created only when a first
// summary is copied). True also when there is nothing to copy.
bool exportSliceFailures(const QString& destinationDirectory, QString& error);

namespace detail {
// For tests: while held, the writer takes nothing from the queue (a shutdown
// still writes it all). Released again by the next initialisation.
void holdSliceFailureWriter(bool held);
} // namespace detail

} // namespace tes::slice
